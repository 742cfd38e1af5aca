/*
 * Carries a pass from the choice of a receiver to the catch. A play command fills the check-off
 * list, the passer reads it tick by tick (CheckOffStep for the computer, UserPassing for a
 * person), and Throw records the decision in g.passing.pass. ThrowStep then plays the throwing
 * animation and calls Release on a fixed frame, which launches the ball, and FlightCatchTick
 * follows the flight and settles who gets it. InstallPassing hooks these routines into the driver.
 * ResetPassing has to run between plays, as the shared state holds pointers to players.
 */
#include "passing.h"

#include <algorithm>
#include <cstdlib>

#include "ball.h"
#include "blocking.h"
#include "carrier.h"
#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kCheckModule[] = "Check";
constexpr char kPassModule[] = "Pass";
constexpr char kCatchModule[] = "Catch";
constexpr char kOffenceModule[] = "Oplayer";

constexpr int kCommandPlayerRef = 1;
constexpr int kCommandMoveTo = 2;
constexpr int kCommandFakePass = 29;
constexpr int kCommandThrowFake = 30;
constexpr int kCommandHandoff = 27;
constexpr int kCommandFakeHandoff = 28;
constexpr int kCommandRunDepth = 100;
constexpr int kCommandRunHeading = 101;

constexpr int kWavePass = 181;
constexpr int kRainConditions = 3;
// Beyond the 2370 limit that FlightCatchTick sets for landing points, so a ball thrown here is
// offered to nobody.
constexpr int kThrowAwayX = 2580;
// Indexed by the entry in the check-off list, not by the order of reading, so a receiver keeps his
// shape when the read comes back to him.
constexpr int kMarkerShapes[kCheckOffSize] = {16, 5, 30, 18, 14};

bool IsControlled(const PLAYER& p) { return p.fieldTeam && p.fieldTeam->controlled == &p; }
bool Held(const PLAYER& p) { return (p.anim.flags & AnimState::kHeld) != 0; }
// Headings run 256 to the turn, so 64 is a right angle. The casts wrap sums such as heading + 128
// back onto the circle.
int AbsDelta(int a, int b) { return std::abs(HeadingDelta((uint8_t)a, (uint8_t)b)); }
// Positive toward the goal the player attacks; ForwardSign lets one threshold serve both
// directions of play.
int Ahead(const PLAYER& p, FieldPoint point) { return (point.y - p.y) * p.ForwardSign(); }
// The mask lets a caller pass team + 1 for the other side: 1 + 1 becomes 0.
bool PersonAtControls(const GameDriver& g, int team) { return !ComputerSide(g, team & 1); }
bool IsLob(int kind) { return kind == kFlightLob; }
// Also carries the aim of a throw without a receiver: ChooseThrowAwaySpot writes landX and landY
// before the throw, and LeadPoint reads them back through here.
FieldPoint LandingPoint(const GameDriver& g) { return {g.ball.landX, g.ball.landY}; }
bool BallFlyingFree(const GameDriver& g) { return !g.ball.carrier && g.ball.holdState == kHoldFlying && g.ball.inFlight; }
PLAYER* SlotPlayer(FieldTeam& side, int slot) {
  for (PLAYER* o : side.players)
    if (o && o->formationSlot == slot) return o;
  return nullptr;
}

// The player's cursor copy on a command his chain holds.
LogicCursor CursorAt(const PLAYER& p, const uint8_t* command) {
  // The walk runs on a copy, so the player's own chain does not advance. If the command is not
  // ahead of him, the copy stops at the end of the chain.
  LogicCursor cursor = p.logic;
  for (const uint8_t* c = cursor.Current(); c && c != command; c = cursor.Next()) {
  }
  return cursor;
}

int Range(const PLAYER& passer, int kind) { return FlightRange(kind, passer.ratings[kStrength]); }

}  // namespace

// ---- the check-off list ---------------------------------------------------------------

void StartCheckOff(PLAYER& p, const uint8_t* command) {
  GameDriver& g = p.game();
  SIM_CHECK(kCheckModule, command && LogicCursor::Code(command) == kLogicPass);
  CheckOff& k = g.passing.checkOff;
  const int n = LogicCursor::Arg(command, 0);
  SIM_CHECK(kCheckModule, n >= 0 && n <= kCheckOffSize);
  // The pass command is followed by n player references. A formation slot without a player leaves
  // a null entry, and the later receivers keep their places.
  LogicCursor cursor = CursorAt(p, command);
  for (int i = 0; i < n; ++i) {
    const uint8_t* ref = cursor.Next();
    SIM_CHECK(kCheckModule, ref && LogicCursor::Code(ref) == kCommandPlayerRef);
    k.receivers[i] = SlotPlayer(*p.fieldTeam, LogicCursor::Arg(ref, 0));
  }
  for (int i = n; i < kCheckOffSize; ++i) k.receivers[i] = nullptr;
  k.count = (int16_t)n;
  // Starting past the end makes the first CurrentReceiver wrap to entry 0, and a person's first
  // NextReceiver press lands on entry 0 too.
  k.readIndex = (int16_t)n;
  k.alternate = 0;
  k.readTimer.Start((uint16_t)(p.ratings[kIntelligence] / 2));
  k.reads = 0;
  k.savedCount = k.count;
  // ReadOnTheRun takes the list back from this copy after the live one has been emptied.
  std::copy(std::begin(k.receivers), std::end(k.receivers), k.saved);
}

void StartPointWatch(GameDriver& g, FieldPoint point) {
  CheckOff& k = g.passing.checkOff;
  k.count = 1;
  // The one null entry stands for a spot instead of a man. The count of 1 keeps the watch in
  // force, but CurrentReceiver must not be called on such a list.
  k.receivers[0] = nullptr;
  k.readIndex = 0;
  k.alternate = 0;
  k.watched = point;
}

void ClearCheckOff(GameDriver& g) {
  g.passing.checkOff.count = 0;
  g.passing.checkOff.alternate = 0;
}

void EndCheckOff(GameDriver& g) {
  CheckOff& k = g.passing.checkOff;
  // The routes are skipped while the count still bounds the list; clearing it first would leave
  // the receivers on their patterns.
  for (int i = 0; i < k.count; ++i)
    if (k.receivers[i]) SkipRoute(*k.receivers[i]);
  ClearCheckOff(g);
}

bool IsInCheckOff(const GameDriver& g, const PLAYER& p) {
  const CheckOff& k = g.passing.checkOff;
  for (int i = 0; i < k.count; ++i)
    if (k.receivers[i] == &p) return true;
  return false;
}

bool IsPassWatching(GameDriver& g, const PLAYER& p) {
  // This query also writes: once the pass watch is off it empties the list, whichever player is
  // asked about.
  if (!g.lineUp.events.passWatch) g.passing.checkOff.count = 0;
  return g.ball.carrier == &p && g.passing.checkOff.count != 0;
}

// An index past the end starts a new round at entry 0. The list must not be empty and the chosen
// entry must hold a player.
PLAYER* CurrentReceiver(GameDriver& g) {
  CheckOff& k = g.passing.checkOff;
  SIM_CHECK(kCheckModule, k.count != 0);
  if (k.readIndex >= k.count) {
    k.readIndex = 0;
    k.alternate = 0;
  }
  PLAYER* r = k.receivers[k.alternate ? k.readIndex : 0];
  SIM_CHECK(kCheckModule, r != nullptr);
  return r;
}

// Entry 0 is looked at again between the others: a list of three is read 0, 1, 0, 2, 0 and then
// starts over. With kLinkReceiverCheckoff the alternation stays on after the first step, which
// gives 0, 1, 2.
void AdvanceRead(GameDriver& g) {
  CheckOff& k = g.passing.checkOff;
  if ((g.setup.linkOptions & kLinkReceiverCheckoff) && k.alternate) {
    ++k.readIndex;
  } else {
    k.alternate = (int16_t)!k.alternate;
    if (k.alternate) ++k.readIndex;
  }
}

PLAYER* NearestReceiverTo(GameDriver& g, FieldPoint point) {
  CheckOff& k = g.passing.checkOff;
  PLAYER* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < k.count; ++i) {
    PLAYER* r = k.receivers[i];
    if (!r) continue;
    const int d = Distance(r->Position(), point);
    if (!best || d < bestDistance) {
      best = r;
      bestDistance = d;
    }
  }
  // The eligible men of the offence are tried only when the list holds no player. The result is
  // null if that finds nobody either.
  if (best) return best;
  for (PLAYER* r : g.sides[g.situation.offence].players) {
    if (!r || !(static_cast<OPLAYER*>(r)->offenceFlags2 & kOff2Eligible)) continue;
    const int d = Distance(r->Position(), point);
    if (!best || d < bestDistance) {
      best = r;
      bestDistance = d;
    }
  }
  return best;
}

void EndPassWatch(GameDriver& g) {
  EventFlags& e = g.lineUp.events;
  // A repeated call does nothing, so the defence reacts once per watch. The flag is cleared before
  // the reaction step, which therefore finds the watch over.
  if (!e.passWatch) return;
  e.passWatch = false;
  e.throwAwaySlot = false;
  g.lineUp.checkOffReceiver = nullptr;
  if (g.routines.defenceReactionStep) g.routines.defenceReactionStep();
}

// ---- the computer quarterback ---------------------------------------------------------

bool IsOpen(PLAYER& passer, PLAYER* r) {
  GameDriver& g = passer.game();
  if (!r) return false;
  auto& o = static_cast<OPLAYER&>(*r);
  // With an audible in force, the test itself marks the receiver as looking for the pass, and the
  // mark stays. A long-pass audible holds it back until he is more than 540 past the line.
  if (!(o.offenceFlags & kOffLookForPass) && (r->fieldTeam->flags & FieldTeam::kAudibleInForce)) {
    const bool longPass = (r->fieldTeam->flags & FieldTeam::kLongPassAudible) != 0;
    if (!(longPass && r->YardsPastLine() <= 540)) o.offenceFlags |= kOffLookForPass;
  }
  if (!(o.offenceFlags & kOffLookForPass)) return false;
  if (r->Down() || r->Engaged()) return false;
  const FieldPoint p = LeadPoint(g, passer, CanBullet(passer, r) ? kFlightBullet : kFlightLob, r);
  // He must be moving roughly toward the lead point: 72 of 256 is about 101 degrees.
  if (AbsDelta(r->heading, HeadingTo(r->Position(), p)) > 72) return false;
  if (Ahead(passer, p) < 270) return false;
  PLAYER* d = TeamNearestPlayer(g, (r->team + 1) & 1, p, nullptr);
  if (!d) return true;
  // The nearest opponent has to be at least 30 units farther from the lead point than the
  // receiver. With the receiver 200 away, an opponent at 229 covers him and one at 230 does not.
  return Distance(d->Position(), p) >= Distance(r->Position(), p) + 30;
}

bool CanBullet(PLAYER& passer, PLAYER* r) {
  GameDriver& g = passer.game();
  if (!r) return false;
  // Range is tested against where the receiver is now, while the 2250 limit below is tested
  // against the lead point.
  if (Distance(passer.Position(), r->Position()) > Range(passer, kFlightBullet)) return false;
  const PLAYER* o = passer.nearestFree;
  if (!o) return true;
  const FieldPoint lead = LeadPoint(g, passer, kFlightBullet, r);
  if (Distance(passer.Position(), lead) <= 2250) return true;
  if (AbsDelta(HeadingTo(passer.Position(), r->Position()), passer.ForwardHeading()) > 42) return true;
  const int toOpponent = HeadingTo(r->Position(), o->Position());
  const int toPasser = HeadingTo(r->Position(), passer.Position());
  // Seen from the receiver, an opponent within 48, about 67 degrees, of the line back to the
  // passer blocks a flat throw, and the callers then choose a lob.
  return AbsDelta(toOpponent, toPasser) > 48;
}

void ChooseThrowAwaySpot(PLAYER& p) {
  GameDriver& g = p.game();
  CheckOff& k = g.passing.checkOff;
  FieldPoint spot{kThrowAwayX, g.situation.ballSpot};
  for (int i = 0; i < k.count; ++i) {
    PLAYER* r = k.receivers[i];
    if (!r) continue;
    const FieldPoint side{(int16_t)(r->x < 0 ? -kThrowAwayX : kThrowAwayX), r->y};
    // The loop goes on after a match, so with several receivers in lob range the last one in the
    // list decides the spot.
    if (Distance(p.Position(), side) <= Range(p, kFlightLob)) spot = side;
  }
  // A spot at least 270 ahead keeps the direction within a right angle of forward, so PassToPoint
  // reports a pass and not a pitch.
  if (Ahead(p, spot) < 270) spot.y = (int16_t)(p.y + 270 * p.ForwardSign());
  g.ball.landX = spot.x;
  g.ball.landY = spot.y;
}

// The rolls form a ladder: throw the ball away, wait, let DecideJob choose, and last throw to the
// receiver although he may be covered. Being forced removes only the waiting step.
void ReadDecision(PLAYER& p, PLAYER* r, bool forced) {
  GameDriver& g = p.game();
  CheckOff& k = g.passing.checkOff;
  // Reads are counted only when the other side is on the field; the third one is forced.
  if (g.sides[(p.team + 1) & 1].onField && ++k.reads >= 3) forced = true;
  if (SimulationRandom.Random(100) < 25 || p.DistanceToOwnGoal(p.team) < 450) {
    ChooseThrowAwaySpot(p);
    ThrowTo(p, nullptr);
    return;
  }
  if (SimulationRandom.Random(100) >= 70 && !forced) {
    k.readTimer.Start((uint16_t)(p.ratings[kIntelligence] / 8 + 10));
    return;
  }
  // Intelligence raises the chance of DecideJob: at 60 the bound is 45 * 40 / 64 = 28 and rolls
  // above it keep the ball, while at 100 the bound is 0.
  if (SimulationRandom.Random(100) > 45 * (100 - p.ratings[kIntelligence]) / 64) {
    p.DecideJob();
    return;
  }
  const FieldPoint lead = LeadPoint(g, p, CanBullet(p, r) ? kFlightBullet : kFlightLob, r);
  if (Ahead(p, lead) >= 270) {
    ThrowTo(p, r);
    return;
  }
  ChooseThrowAwaySpot(p);
  ThrowTo(p, nullptr);
}

void CheckOffStep(PLAYER& p) {
  GameDriver& g = p.game();
  CheckOff& k = g.passing.checkOff;
  g.lineUp.events.throwAwaySlot = false;
  if (g.ball.carrier != &p || k.count == 0) {
    p.job = kJobBlock;
    p.ChooseAnimation();
    return;
  }
  PLAYER* r = CurrentReceiver(g);
  const bool open = IsOpen(p, r);
  bool safe = open;
  if (!safe) {
    const PLAYER* o = p.nearestFree;
    safe = !o || o->Engaged() || Distance(p.Position(), o->Position()) > 539;
    if (!safe) {
      const int toHim = HeadingTo(p.Position(), o->Position());
      const int hisDistance = Distance(p.Position(), o->Position());
      // A teammate in set B shields the passer if he is nearer than the opponent and within 32, or
      // 45 degrees, of the opponent's direction.
      for (PLAYER* m : p.fieldTeam->players) {
        if (!m || m == &p || !m->IsAnimSetB()) continue;
        if (Distance(p.Position(), m->Position()) < hisDistance &&
            AbsDelta(HeadingTo(p.Position(), m->Position()), toHim) <= 32) {
          safe = true;
          break;
        }
      }
    }
  }
  p.ChooseAnimation();
  bool dropping = false;
  if (const uint8_t* c = p.logic.Current(); c && LogicCursor::Code(c) == kCommandMoveTo) {
    dropping = true;
    // Consecutive move commands are run through without stopping; he brakes only when the next
    // command is of another kind or there is none.
    if (p.GoTo(p.BoxPoint(c))) {
      const uint8_t* next = p.logic.Next();
      if (!next || LogicCursor::Code(next) != kCommandMoveTo) p.Brake();
    }
  } else {
    p.Brake();
  }
  // The order matters: near the line he gives up reading before any throw, an open man gets the
  // ball even during the drop, and pressure and the read timer count only once the drop is over.
  if (p.YardsPastLine() >= -179) {
    p.DecideJob();
  } else if (open) {
    ThrowTo(p, r);
  } else if (!dropping) {
    if (std::abs(p.x) > 1950 || !safe) {
      ReadDecision(p, r, true);
    } else if (k.readTimer.Expired()) {
      ReadDecision(p, r, false);
    } else {
      if (k.glanceTimer.Expired()) {
        ++k.glanceIndex;
        k.glanceTimer.Start(5);
      }
      // The index stops at the last entry instead of wrapping. It can also come from an earlier
      // play with a longer list, since ResetPassing keeps it. The count is at least 1 here, as the
      // bounds of the clamp require.
      k.glanceIndex = (int16_t)std::clamp<int>(k.glanceIndex, 0, k.count - 1);
      p.Brake();
      if (PLAYER* q = k.receivers[k.glanceIndex]) p.TurnToward(HeadingTo(p.Position(), q->Position()));
    }
  }
  // The decisions above may have changed the job. A passer who now runs starts in this same tick,
  // and only one who is still reading moves on to the next entry.
  if (p.job == kJobCarrier)
    Run(p);
  else if (p.job == kJobReadReceivers)
    AdvanceRead(g);
}

void ReadOnTheRun(PLAYER& p) {
  GameDriver& g = p.game();
  CheckOff& k = g.passing.checkOff;
  // The live list may have been emptied since the snap; the saved one lets him go on looking while
  // he runs. With nothing saved there is nobody to read.
  if (k.count == 0) {
    if (k.savedCount == 0) return;
    k.count = k.savedCount;
    std::copy(std::begin(k.saved), std::end(k.saved), k.receivers);
  }
  PLAYER* r = CurrentReceiver(g);
  if (IsOpen(p, r)) ThrowTo(p, r);
  AdvanceRead(g);
}

// ---- a person's passer ----------------------------------------------------------------

void NextReceiver(PLAYER& p) {
  // With two receivers, presses step through entry 0, entry 1, entry 0, the throw-away spot,
  // nothing, and entry 0 again. throwAwaySlot tells the two states without a receiver apart: when
  // it is set button 1 throws the ball away, otherwise it makes him dive.
  GameDriver& g = p.game();
  SIM_CHECK(kCheckModule, g.play.live && IsControlled(p));
  CheckOff& k = g.passing.checkOff;
  EventFlags& e = g.lineUp.events;
  if (k.readIndex < k.count) {
    AdvanceRead(g);
  } else if (e.throwAwaySlot) {
    e.throwAwaySlot = false;
  } else {
    k.readIndex = 0;
    k.alternate = 0;
    if (k.count) e.throwAwaySlot = true;
  }
  if (k.readIndex < k.count) {
    const int entry = k.alternate ? k.readIndex : 0;
    PLAYER* r = k.receivers[entry];
    g.lineUp.checkOffReceiver = r;
    if (r) {
      g.presentation.PlaceCatchZone(r, kMarkerShapes[entry]);
    } else {
      k.watched = LandingPoint(g);
      g.presentation.PlaceCatchZone(nullptr, 0);
    }
  } else {
    g.lineUp.checkOffReceiver = nullptr;
    ChooseThrowAwaySpot(p);
    g.presentation.PlaceCatchZone(nullptr, 0);
  }
}

void UserPassing(PLAYER& p) {
  GameDriver& g = p.game();
  p.ChooseAnimation();
  const uint16_t word = g.input.side[p.team & 1];
  // True only on the pass in which the button goes down, so holding it does not throw twice. The
  // lob asked for below is provisional, as Release picks the kind from the same button.
  if ((word & (kCtlButton1 | kCtlWasButton1)) == kCtlButton1) {
    if (g.lineUp.checkOffReceiver || g.lineUp.events.throwAwaySlot)
      Throw(p, g.lineUp.checkOffReceiver, false, false);
    else
      UserDive(p);
  }
  if ((word & (kCtlButton2 | kCtlWasButton2)) == kCtlButton2) NextReceiver(p);
  UserSteer(p);
  // Facing the receiver gives way to steering: it applies only while no direction is held.
  if (g.lineUp.checkOffReceiver && !(word & kCtlDirections))
    p.TurnToward(HeadingTo(p.Position(), g.lineUp.checkOffReceiver->Position()));
}

// ---- throwing -------------------------------------------------------------------------

void StartTimedPass(PLAYER& p, FieldPoint point, bool bullet, bool fake) {
  GameDriver& g = p.game();
  SIM_CHECK(kPassModule, !IsControlled(p));
  PassState& s = g.passing.pass;
  s.decided = true;
  s.byPerson = false;
  s.kind = bullet ? kFlightBullet : kFlightLob;
  s.fake = fake;
  // With nobody aimed at, Release throws to the fixed point. The passTarget below is just the
  // nearest receiver, whose route is skipped when the ball leaves.
  s.aimed = nullptr;
  s.target = s.fakePoint = point;
  p.job = kJobThrow;
  g.lineUp.passTarget = NearestReceiverTo(g, point);
}

// Only records the decision and switches the job; the ball stays in his hands until ThrowStep
// reaches the release frame. He must be the carrier.
void Throw(PLAYER& p, PLAYER* receiver, bool bullet, bool fake) {
  GameDriver& g = p.game();
  SIM_CHECK(kPassModule, g.ball.carrier == &p);
  PassState& s = g.passing.pass;
  s.decided = true;
  s.byPerson = IsControlled(p);
  s.kind = bullet ? kFlightBullet : kFlightLob;
  s.fake = fake;
  s.aimed = receiver;
  s.target = LeadPoint(g, p, s.kind, receiver);
  p.job = kJobThrow;
  if (receiver) {
    g.lineUp.passTarget = receiver;
  } else {
    g.lineUp.passTarget = NearestReceiverTo(g, s.target);
    // ResolveCatch lowers the chance of an interception from 50 to 25 for such a throw. The flag
    // stays set until ResetPassing.
    s.withoutReceiver = true;
  }
}

// CanBullet is false for a null receiver, so a throw-away is a lob.
void ThrowTo(PLAYER& p, PLAYER* receiver) { Throw(p, receiver, CanBullet(p, receiver), false); }

void ThrowStep(PLAYER& p) {
  GameDriver& g = p.game();
  PassState& s = g.passing.pass;
  const bool carrier = g.ball.carrier == &p;
  auto finish = [&] {
    p.job = &p == g.lineUp.snapTaker ? kJobEaseOff : kJobBlock;
    p.ChooseAnimation();
  };
  const int seq = p.anim.sequence;
  // Sequences 91 to 93 throw on the run and release on frame 2; sequence 0 throws standing and
  // releases on frame 3. Both need him to be still the carrier, and both end once the animation is
  // held.
  if (seq == 91 || seq == 92 || seq == 93) {
    if (Held(p))
      finish();
    else if (p.anim.frame == 2 && carrier)
      Release(p);
  } else if (seq == 0) {
    if (Held(p)) {
      finish();
    } else {
      p.Brake();
      p.TurnToward(HeadingTo(p.Position(), s.target));
      if (p.anim.frame == 3 && carrier) Release(p);
    }
  } else {
    const int d = HeadingDelta(HeadingTo(p.Position(), s.target), p.heading);
    const int speed = TsHypot(p.velocityX, p.velocityY);
    if (s.decided && !(p.stateFlags & kStateSet) && speed >= p.topSpeed / 2 && std::abs(d) < 32) {
      // Within 16 of his heading he throws straight on; farther off the sign picks the side, so 20
      // gives 92 and -20 gives 93.
      p.anim.SetSequence(std::abs(d) < 16 ? 91 : (d < 0 ? 93 : 92));
      p.turn = 0;
    } else if (p.Moving()) {
      p.Brake();
      p.ChooseAnimation();
    } else {
      p.Brake();
      p.TurnToward(HeadingTo(p.Position(), s.target));
      if (std::abs(d) <= 15) p.anim.SetSequence(0);
    }
  }
  // A throw on the run can start only in the first step after the decision. From then on he
  // brakes, turns to within 15 of the target and throws standing.
  s.decided = false;
}

void CheckBatter(PLAYER& passer, uint8_t a) {
  GameDriver& g = passer.game();
  g.lineUp.batter = nullptr;
  PLAYER* o = passer.nearestFree;
  if (!o) return;
  if (AbsDelta(HeadingTo(passer.Position(), o->Position()), a) > 32) return;
  if (Distance(passer.Position(), o->Position()) >= 540) return;
  // The man must face against the throw, at least 96 of 256 or 135 degrees from its direction,
  // besides standing near its line. FlightCatchTick then lets him bat the ball in the first ticks
  // of the flight.
  if (AbsDelta(o->heading, a) < 96 || !o->IsAnimSetB() || o->Engaged()) return;
  g.lineUp.batter = o;
  o->turn = 0;
  o->anim.SetSequence(16);
}

void Release(PLAYER& p) {
  GameDriver& g = p.game();
  PassState& s = g.passing.pass;
  if (s.byPerson) {
    const uint16_t word = g.input.side[p.team & 1];
    // A person chooses by holding: a button down now and on the previous reading gives a lob, one
    // already let go gives a bullet.
    s.kind = (word & kCtlButton1) && (word & kCtlWasButton1) ? kFlightLob : kFlightBullet;
  }
  if (s.kind == kFlightBullet || s.fake) CheckBatter(p, HeadingTo(p.Position(), s.target));
  if (s.fake) {
    g.ball.fakeX = s.fakePoint.x;
    g.ball.fakeY = s.fakePoint.y;
    // On a fake the ball stays with the passer. A defender whose intelligence is below the roll
    // gets a read delay of 2, so clever ones are fooled less often; pursuers are not affected.
    for (PLAYER* d : g.sides[(p.team + 1) & 1].players)
      if (d && d->decided && d->job != kJobPursue)
        d->readDelay = (uint8_t)(d->ratings[kIntelligence] < SimulationRandom.Random(100) ? 2 : 0);
  } else if (!g.play.playOver) {
    if (s.aimed)
      PassToReceiver(p, s.kind, *s.aimed);
    else
      PassToPoint(p, s.kind, s.target);
    // Comes after the throw because PassToReceiver predicts the lead point from the very route
    // that is skipped here.
    if (g.lineUp.passTarget) SkipRoute(*g.lineUp.passTarget);
  }
  g.lineUp.events.throwAwaySlot = false;
  g.lineUp.checkOffReceiver = nullptr;
}

bool HurriedThrow(PLAYER& p, PLAYER* receiver) {
  GameDriver& g = p.game();
  SIM_CHECK(kPassModule, g.ball.carrier == &p);
  PassState& s = g.passing.pass;
  if (receiver) {
    s.fake = false;
    s.target = LeadPoint(g, p, s.kind, receiver);
  }
  s.decided = false;
  s.aimed = nullptr;
  s.byPerson = false;
  s.kind = kFlightLob;
  p.Brake();
  const uint8_t h = HeadingTo(p.Position(), s.target);
  p.TurnToward(h);
  // More than a quarter turn away he cannot get the ball off. The caller gets false, though the
  // pass state is already rewritten and the turn begun.
  if (AbsDelta(h, p.heading) > 64) return false;
  // The throw falls short: a target 1200 away gives d = 900, and the ball goes 270 plus
  // Random(631) units. At 270 or less the target is kept.
  const int d = Distance(p.Position(), s.target) * 3 / 4;
  if (d > 270) {
    FieldPoint at = p.Position();
    StepAlongHeading(&at, h, 270 + SimulationRandom.Random(d - 269));
    s.target = at;
  }
  p.job = kJobThrow;
  p.anim.SetSequence(0);
  p.anim.frame = 1;
  // Released at once, without waiting for the frame that ThrowStep would ask for.
  Release(p);
  return true;
}

bool PassEscape(PLAYER& p) {
  GameDriver& g = p.game();
  if (g.ball.carrier != &p) return false;
  const bool reading = p.job == kJobReadReceivers && !IsControlled(p);
  if (p.job != kJobThrow && !reading) return false;
  const int other = (p.team + 1) & 1;
  // The points the other side is ahead by. A person leading the computer by 10 escapes with 25 -
  // 10 = 15 percent; the computer trailing a person by 7 escapes with 37 instead of 30.
  const int s = g.situation.Team(other).total - g.situation.Team(p.team).total;
  const bool otherComputer = !PersonAtControls(g, other);
  int b;
  if (PersonAtControls(g, p.team))
    b = (otherComputer && s < 0) ? s + 25 : 25;
  else
    b = (otherComputer || s < 1) ? 30 : s + 30;
  if (SimulationRandom.Random(100) >= b) return false;
  if (SimulationRandom.Random(100) < 90) {
    return HurriedThrow(p, reading ? CurrentReceiver(g) : nullptr);
  }
  g.ball.FumbleBounce(g, p.Position(), (uint8_t)(p.heading - 128));
  EvFumble(g, p);
  return true;
}

int PassSpeed(int kind, int d) {
  // Launch angles in 65536ths of a turn: 33.75 degrees for a lob, 22.5 for a bullet. The result is
  // the horizontal speed that covers d under a gravity of 20: for d = 900 about 116 as a lob and
  // 147 as a bullet. The products are 64-bit so that a long distance does not overflow.
  const uint16_t a = IsLob(kind) ? 6144 : 4096;
  const int64_t num = (int64_t)d * TsCos(a) * 20;
  const int64_t den = (int64_t)TsSin(a) * 2;
  return TsSqrt((int32_t)std::min<int64_t>(num / den, INT32_MAX));
}

FieldPoint LeadPoint(GameDriver& g, const PLAYER& passer, int kind, PLAYER* r) {
  if (!r) return LandingPoint(g);
  FieldPoint point = r->Position();
  // Flight time depends on the point and the point on the flight time, so the estimate is refined
  // three times from the receiver's present position. The time is at least 2, which also covers a
  // speed of zero.
  for (int i = 0; i < 3; ++i) {
    const int d = Distance(passer.Position(), point);
    const int v = PassSpeed(kind, d);
    const int t = v < 1 ? 2 : std::max(d / v, 2);
    point = PredictPosition(*r, t);
  }
  return ClampInsideField(point);
}

FieldPoint PredictPosition(PLAYER& p, int t) {
  GameDriver& g = p.game();
  int s = TsHypot(p.velocityX, p.velocityY);
  if (t > 10) s = std::max<int>(s, p.topSpeed / 2);
  // A quarter of the time is taken off: at speed 40 and t = 8 he covers 40 * 6 = 240 units. Beyond
  // 10 ticks he is credited with at least half his top speed, so a standing receiver is still led.
  int budget = s * (t - t / 4);
  FieldPoint at = p.Position();
  uint8_t h = p.heading;
  bool stepped = false;
  if (p.logic.Attached()) {
    LogicPosition saved;
    // The loop walks the player's real chain, so the position must be restored on the way out. An
    // early return from the loop would cost him part of his route.
    p.logic.Save(&saved);
    for (const uint8_t* c = p.logic.Current(); c && budget > 0; c = p.logic.Next()) {
      const int code = LogicCursor::Code(c);
      FieldPoint wp;
      if (code == kCommandMoveTo) {
        wp = p.BoxPoint(c);
      } else if (code == kCommandRunDepth) {
        wp = {at.x, (int16_t)(g.situation.ballSpot + LogicCursor::Arg(c, 0) * p.ForwardSign())};
      } else if (code == kCommandRunHeading) {
        int mh = LogicCursor::Arg(c, 0);
        if (p.sideFlags & kSideAttacksMinusY) mh += 128;
        if ((p.x - g.situation.ballX) * p.ForwardSign() < 0) mh = -mh;  // the left of the ball in his frame
        h = (uint8_t)mh;
        // A run on a heading has no end point, so it uses up the whole budget and no later command
        // counts.
        StepAlongHeading(&at, h, budget);
        budget = 0;
        stepped = true;
        break;
      } else if (code == 4 || code == kCommandThrowFake || code == 36 || code == 37) {
        // These commands do not change the predicted path and are stepped over. SkipRoute passes
        // over the same codes, and the two lists should stay in step.
        continue;
      } else {
        break;
      }
      const int d = Distance(at, wp);
      const int step = std::min(d, budget);
      if (d > 0) h = HeadingTo(at, wp);
      StepAlongHeading(&at, h, step);
      budget -= step;
      stepped = true;
    }
    p.logic.Restore(saved);
  }
  // Distance left after the last waypoint is run on along the last heading. A player who neither
  // moves nor had a waypoint stays where he is.
  if ((stepped || p.Moving()) && budget > 0) StepAlongHeading(&at, h, budget);
  return ClampInsideField(at);
}

void SkipRoute(PLAYER& p) {
  if (!p.logic.Attached()) return;
  // Moves the player's own cursor to the first command that is not part of a pattern, or to the
  // end of the chain.
  for (const uint8_t* c = p.logic.Current(); c; c = p.logic.Next()) {
    const int code = LogicCursor::Code(c);
    if (code != kCommandMoveTo && code != 4 && code != kCommandThrowFake && code != 36 && code != 37 &&
        code != kCommandRunDepth && code != kCommandRunHeading)
      return;
  }
}

FieldPoint PassInaccuracy(PLAYER& passer, int kind, FieldPoint point) {
  GameDriver& g = passer.game();
  const bool quarterback = passer.positionCode == 32;
  // Relies on ThrowStep, which uses sequence 0 for the standing throw alone.
  const bool onTheRun = passer.anim.sequence != 0;
  const int b = std::abs(point.y - passer.y);
  if (b > 900) {
    int e = (passer.ratings[kIntelligence] + passer.ratings[kDiscipline]) / (quarterback ? 2 : 4);
    if (onTheRun) e -= 10;
    if (!PersonAtControls(g, passer.team)) e += 10;
    e = std::clamp(e, 0, 100);
    // For a standing quarterback run by a person, with ratings 60 and 80, e is 70. At b = 1800
    // that gives 83 * 450 / 100 = 373, halved to 186, and the miss is 186 plus Random(187) units
    // in a random direction. Even e = 100 leaves an error.
    const int err = ((100 - e / 4) * (b / 4) / 100) / 2;
    const int len = err + SimulationRandom.Random(err + 1);
    StepAlongHeading(&point, (uint8_t)SimulationRandom.Random(256), len);
  }
  int f = quarterback ? 100 : 60;
  // Running costs a quarter of the reach: 100 percent becomes 75, and 60 becomes 45. A point
  // beyond the reach is pulled back along the line of the throw.
  if (onTheRun) f = f / 2 + f / 4;
  const int h = Range(passer, kind) * f / 100;
  if (Distance(passer.Position(), point) > h) {
    FieldPoint at = passer.Position();
    StepAlongHeading(&at, HeadingTo(passer.Position(), point), h);
    point = at;
  }
  return point;
}

void PassToReceiver(PLAYER& passer, int kind, PLAYER& receiver) {
  GameDriver& g = passer.game();
  g.play.result.player2 = &receiver;
  FieldPoint point = LeadPoint(g, passer, kind, &receiver);
  // With no opposing side on the field the ball goes exactly to the lead point.
  if (g.sides[(passer.team + 1) & 1].onField) point = PassInaccuracy(passer, kind, point);
  PassToPoint(passer, kind, ClampInsideField(point));
}

void PassToPoint(PLAYER& passer, int kind, FieldPoint point) {
  GameDriver& g = passer.game();
  g.presentation.PlaySound(kWavePass);
  // Both belong to the previous flight; FlightCatchTick fills them only while they are null.
  g.lineUp.catchAttempter = nullptr;
  g.lineUp.contestingDefender = nullptr;
  const uint8_t h = HeadingTo(passer.Position(), point);
  // 24 and 16 are the launch angles of PassSpeed divided by 256 (6144 and 4096). They must agree,
  // or the receiver is led for a different flight.
  g.ball.PassFlight(g, kind, passer.Position(), IsLob(kind) ? 24 : 16, h, Distance(passer.Position(), point));
  if (AbsDelta(h, passer.ForwardHeading()) > 71)
    EvPitch(g, passer);
  else
    EvPass(g, passer, false);
}

// ---- commands -------------------------------------------------------------------------

bool BallCommand(OPLAYER& p) {
  GameDriver& g = p.game();
  const uint8_t* c = p.logic.Current();
  if (!c) return false;
  const int code = LogicCursor::Code(c);
  const bool carrier = g.ball.carrier == &p;
  switch (code) {
    case kLogicPass: {
      if (!carrier) break;
      StartCheckOff(p, c);
      const int n = LogicCursor::Arg(c, 0);
      // One step for the pass command and one for each of its n references. StartCheckOff has to
      // run first, since it searches from the current command.
      for (int i = 0; i <= n; ++i) p.logic.Next();
      p.job = kJobReadReceivers;
      return true;
    }
    case kLogicPassToBox: {
      const uint8_t* next = p.logic.PeekNext();
      SIM_CHECK(kOffenceModule, next && LogicCursor::Code(next) == kLogicPassCompanion);
      const FieldPoint box = p.BoxPoint(c);
      p.logic.Next();
      p.logic.Next();
      // Both commands are used up even if he does not have the ball, so his chain goes on without
      // a throw.
      if (carrier) StartTimedPass(p, box, LogicCursor::Arg(next, 0) == 1, false);
      return true;
    }
    case kLogicTimedPass: {
      if (!carrier) break;
      const uint8_t* next = p.logic.PeekNext();
      SIM_CHECK(kOffenceModule, next && LogicCursor::Code(next) == kLogicPassToBox);
      p.StartWait((uint16_t)LogicCursor::Arg(c, 0));
      p.logic.Next();
      return true;
    }
    case kCommandFakePass:
      StartTimedPass(p, p.BoxPoint(c), true, true);
      p.logic.Next();
      return true;
    case kCommandThrowFake: {
      p.anim.SetSequence(35);
      p.logic.Next();
      PLAYER* o = p.nearestFree;
      // Only an opponent ahead of him and closer than 630 falls for it. At intelligence 50 he
      // waits 700 / 100 = 7 beyond the length of the sequence, at 100 nothing extra.
      if (o && o->AheadOf(p) >= 0 && Distance(p.Position(), o->Position()) < 630) {
        o->waiting = 1;
        o->waitTimer.Start((uint16_t)((1400 - 14 * o->ratings[kIntelligence]) / 100 + SequenceFrames(35)));
      }
      return true;
    }
    case kLogicSpike: {
      if (!carrier) break;
      FieldPoint at = p.Position();
      at.y = (int16_t)(at.y + 90 * p.ForwardSign());
      StartTimedPass(p, at, true, false);
      p.logic.Next();
      return true;
    }
    case kCommandHandoff:
    case kCommandFakeHandoff:
      if (!carrier) break;
      HandoffCommand(p);
      return true;
    default: return false;
  }
  // Commands only the carrier acts on wait for the ball.
  p.Brake();
  p.ChooseAnimation();
  return true;
}

// ---- receivers ------------------------------------------------------------------------

void PickGetOpenPoint(OPLAYER& p) {
  GameDriver& g = p.game();
  if (p.offenceFlags & kOffScramblePoint) return;
  const PLAYER* first = nullptr;
  FieldPoint at{0, 0};
  // Expects the player list sorted by distance from this receiver, nearest last: the break at 900
  // ends the search for good. The nearest two opponents in reach are averaged into one point to
  // run from.
  for (int i = g.play.playerCount - 1; i >= 0; --i) {
    const PLAYER* o = g.play.players[i];
    if (o == &p) continue;
    if (Distance(p.Position(), o->Position()) >= 900) break;
    if (o->team == p.team) continue;
    if (!first) {
      first = o;
      at = o->Position();
    } else {
      at = {(int16_t)((at.x + o->x) / 2), (int16_t)((at.y + o->y) / 2)};
      break;
    }
  }
  if (!first) return;
  // Adding 124 and a roll of up to 8 turns the direction to the opponents into one almost straight
  // away from them. The turn is then limited to 32, or 45 degrees, per choice.
  const int c = HeadingDelta((uint8_t)(HeadingTo(p.Position(), at) + SimulationRandom.Random(9) + 124), p.heading);
  const int turn = std::min(std::abs(c), 32);
  const uint8_t h = (uint8_t)(p.heading + (c < 0 ? -turn : turn));
  p.heading = h;
  FieldPoint point = p.Position();
  StepAlongHeading(&point, h, 630);
  const int back = (uint8_t)(p.ForwardHeading() + 128);
  const int past = (point.y - g.situation.ballSpot) * p.ForwardSign();
  // A path leading back toward the passer is moved to 720 past the ball spot. The wider cone of 64
  // does so only for points less than 450 past it.
  if ((AbsDelta(h, back) <= 32 && past < 720) || (AbsDelta(h, back) <= 64 && past < 450))
    point.y = (int16_t)(g.situation.ballSpot + 720 * p.ForwardSign());
  point = ClampInsideField(point);
  p.workX = point.x;
  p.workY = point.y;
  p.offenceFlags |= kOffScramblePoint;
}

void LookForPass(OPLAYER& p) {
  GameDriver& g = p.game();
  if (!g.lineUp.events.passWatch) {
    p.DecideJob();
    p.ChooseAnimation();
    return;
  }
  if (p.offenceFlags & kOffScramblePoint) {
    // Reaching the point clears the flag, which lets PickGetOpenPoint choose a new one.
    if (p.GoTo({p.workX, p.workY})) p.offenceFlags &= (uint8_t)~kOffScramblePoint;
    p.ChooseAnimation();
    return;
  }
  p.anim.SetSequenceLoop(36);
  p.Brake();
  uint8_t h;
  if (BallFlyingFree(g))
    h = (uint8_t)(g.ball.flightHeading - 128);
  else if (g.ball.carrier)
    h = HeadingTo(p.Position(), g.ball.carrier->Position());
  else
    h = HeadingTo(p.Position(), g.ball.Position());
  p.TurnToward(h);
}

void ReachForBall(PLAYER& p, bool dive) {
  GameDriver& g = p.game();
  if (!BallFlyingFree(g) || g.ball.TicksToGo() > 5 || p.IsAnimSetF()) return;
  const FieldPoint land = LandingPoint(g);
  const int b = Distance(p.Position(), land);
  const int t = g.ball.TicksToGo();
  const int c = HeadingDelta(p.heading, g.ball.flightHeading);
  // Close to the spot he reaches in the last three ticks, with sequence 76 on the third if the
  // ball comes at him from the front and 85 otherwise.
  if (b <= 179) {
    if (t == 3 && std::abs(c) > 96)
      p.anim.SetSequence(76);
    else if (t <= 3)
      p.anim.SetSequence(85);
    return;
  }
  const uint8_t toLand = HeadingTo(p.Position(), land);
  if (AbsDelta(toLand, p.heading) > 32) return;
  if (b > 539) {
    const bool deep = p.YardsPastLine() > 450;
    const bool facingUp = p.YardsPastLine() > 0 && AbsDelta(p.heading, p.ForwardHeading()) <= 31;
    // The dive is tried on the one tick when five are left, and only beyond 539 units; nearer than
    // that the dive flag has no effect.
    if (dive && b < 900 && t == 5 && (deep || facingUp)) {
      p.heading = toLand;
      p.turn = 0;
      Dive(p);
    }
    return;
  }
  if (t == 4) {
    if (std::abs(c) >= 32 && std::abs(c) <= 96)
      p.anim.SetSequence(c < 0 ? 78 : 77);
    else
      p.anim.SetSequence(c < 0 ? 80 : 79);
  }
}

void TrackPass(PLAYER& p) {
  GameDriver& g = p.game();
  if (BallFlyingFree(g)) {
    const FieldPoint land = LandingPoint(g);
    const int a = Distance(p.Position(), land);
    if (g.ball.TicksToGo() <= 5 && a < 900) {
      bool dive = false;
      if (&p == g.lineUp.landingReceiver) {
        const int base = a <= 179 ? 50 : (a < 540 ? 25 : 15);
        // At 600 units and agility 80 the chance is 15 + 12 = 27 percent. Only the man picked for
        // the landing point rolls; the others reach without diving.
        dive = SimulationRandom.Random(100) < base + p.ratings[kAgility] * 3 / 20;
      }
      ReachForBall(p, dive);
      // Returns before GoTo and ChooseAnimation could replace sequence 54.
      if (p.anim.sequence == 54) return;
    }
    // Others stop within 360 units and leave the spot to the landing receiver, who runs right up
    // to it.
    if ((&p != g.lineUp.landingReceiver && a < 360) || p.GoTo(land)) {
      p.Brake();
      if (!p.IsAnimSetG()) p.TurnToward((uint8_t)(g.ball.flightHeading - 128));
    }
  } else {
    p.Brake();
  }
  p.ChooseAnimation();
}

void RefreshLandingReceiver(GameDriver& g) {
  g.lineUp.landingReceiver = nullptr;
  if (!IsPassLoose(g)) return;
  g.lineUp.landingReceiver = TeamNearestPlayer(g, g.situation.offence, LandingPoint(g), nullptr);
}

// ---- catches --------------------------------------------------------------------------

bool CanReach(const GameDriver& g, const PLAYER& p) {
  const int d = Distance(p.Position(), LandingPoint(g));
  // Set D extends the reach by half. FlightCatchTick and ResolveCatch both use this test, so they
  // agree on who is in the play.
  return d < (p.IsAnimSetD() ? 270 : 180);
}

bool TryCatch(GameDriver& g, PLAYER* p) {
  if (!p) return false;
  if (IsPassLoose(g) && PassInAirThrower(g) == p) return false;
  if (IsPlaceKickLoose(g)) return false;
  if (std::abs(p->x) > 2370 || std::abs(p->y) > 5370) return false;
  if (p->IsAnimSetD()) {
    // In set D near the edge a catch is refused if he is heading out. Heading 64 points to -x and
    // 192 to +x; the cone widens from 32 to 64 beyond 2130, and the same scheme follows for y.
    if (std::abs(p->x) > 1950) {
      const int out = p->x < 0 ? 64 : 192;
      if (AbsDelta(p->heading, out) <= (std::abs(p->x) > 2130 ? 64 : 32)) return false;
    }
    if (std::abs(p->y) > 4950) {
      const int out = p->y < 0 ? 128 : 0;
      if (AbsDelta(p->heading, out) <= (std::abs(p->y) > 5130 ? 64 : 32)) return false;
    }
  } else if (!p->IsAnimSetB()) {
    const int s = p->anim.sequence;
    const bool snap = g.ball.flightKind == kFlightSnap;
    if (s != 90 && s != 71 && !(snap && s == 31)) return false;
  }
  // A pitch is caught only by the pitcher's side: the other side can
  // only fall on it once it is loose.
  if (g.play.ballState == kBallPitchInAir && g.play.ballPlayer && p->team != g.play.ballPlayer->team) return false;
  if (p->team != g.situation.offence) {
    // After a fair catch signal only the returner, once set up, may take the ball.
    if (g.play.fairCatchSignalled && !(p == g.lineUp.kickReturner && g.play.returnerSetUp)) return false;
    if (IsPassLoose(g) && !(g.setup.Rule(kRuleInterceptions) && g.lineUp.events.fumblesPossible)) return false;
  } else if (!p->Skill()) {
    return false;
  }
  // TakeBall can still refuse; the catch is reported only after it succeeds.
  if (!p->TakeBall()) return false;
  EvCatch(g, *p);
  return true;
}

int ResolveCatch(GameDriver& g, PLAYER* first, PLAYER* second) {
  const int kind = g.ball.flightKind;
  const GameWeather& w = g.setup.weather;
  if (kind == kFlightSnap || kind == kFlightPitch) {
    // Hands of 60 give 4, and rain makes it 6. Halving gives 3 percent for a pitch and 1 for a
    // snap, or 0 outside a normal scrimmage. Below 37 degrees both cold penalties add up to 3.
    int c = (100 - first->CatchHands()) / 10;
    if (w.conditions == kRainConditions) {
      c += 2;
    } else {
      if (w.temperature < 50) c += 1;
      if (w.temperature < 37) c += 2;
    }
    c /= 2;
    if (kind == kFlightSnap) {
      c /= 2;
      if (g.lineUp.playKind != kFieldScrimmage) c /= 2;
    }
    if (g.lineUp.events.fumblesPossible && SimulationRandom.Random(100) < c) return kCatchNone;
    return kCatchFirst;
  }
  if (!second) {
    const int h = first->CatchHands();
    const int hands = first->IsAnimSetD() ? h * 12 / 10 : h * 14 / 10;
    // With hands of 50 outside set D the sum is 70 + 25 = 95, so a roll of 61 or more drops the
    // ball.
    if (hands - SimulationRandom.Random(76) + 25 <= 34) return kCatchNone;
    int limit = 100;
    if (IsPassLoose(g)) {
      if (first->team != g.situation.offence)
        limit = 50;
      else if (first == g.lineUp.snapTaker)
        limit = 20;
    }
    return SimulationRandom.Random(100) < limit ? kCatchFirst : kCatchNone;
  }
  SIM_CHECK(kCatchModule, first && second);
  const FieldPoint land = LandingPoint(g);
  const bool bullet = kind == kFlightBullet;
  const int offence = g.situation.offence;
  PLAYER* best[2] = {nullptr, nullptr};  // [0] offence, [1] defence
  int bestH[2] = {0, 0};
  int behind[2] = {0, 0};
  const int fx = TsSin((uint16_t)(g.ball.flightHeading << 8));
  const int fy = TsCos((uint16_t)(g.ball.flightHeading << 8));
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* q = g.play.players[i];
    if (Distance(q->Position(), land) >= 360 || !CanReach(g, *q)) continue;
    const int side = q->team == offence ? 0 : 1;
    // Along the flight: -sin for x, as the headings turn toward -x.
    const int along = (int)(((int64_t)(q->x - land.x) * -fx + (int64_t)(q->y - land.y) * fy) >> 14);
    const int h = bullet ? along : Distance(q->Position(), land);
    if (along < 0) ++behind[side];
    if (!best[side] || h < bestH[side]) {
      best[side] = q;
      bestH[side] = h;
    }
  }
  if (!best[0]) best[0] = first->team == offence ? first : second;
  if (!best[1]) best[1] = first->team == offence ? second : first;
  int e = best[0]->ratings[kHands];
  int f = best[1]->ratings[kHands];
  if (PersonAtControls(g, offence)) e -= e / 10;
  if (PersonAtControls(g, offence + 1)) f -= f / 10;
  // A tie counts for the defence.
  const bool offenceAhead = bestH[0] < bestH[1];
  if (bullet) {
    if (offenceAhead)
      e = behind[1] > 0 ? e + e * 5 * (3 - behind[1]) / 100 : e + e * 15 / 100;
    else
      f = behind[0] > 0 ? f + f * 5 * (2 - behind[0]) / 100 : f + f * 15 / 100;
  } else {
    if (offenceAhead)
      e += e * 15 / 100;
    else
      f += f * 15 / 100;
    if (best[0]->IsAnimSetD())
      e += 5;
    else if (best[0]->IsAnimSetH())
      e += 3;
    if (best[1]->IsAnimSetD())
      f += 4;
    else if (best[1]->IsAnimSetH())
      f += 2;
  }
  const int m = 20 - SimulationRandom.Random(41) + e - f;
  const int sign = g.situation.AttackSign();
  const int r = std::clamp((land.y - g.situation.ballSpot) * sign / kUnitsPerYard, 0, 50);
  // Depth shrinks the margin: 20 yards give t = 35, so a margin of 30 becomes 65 * 30 / 100 = 19.
  // A contesting defender halves that to 9, short of the 12 needed for a catch.
  int t = r + r * 75 / 100;
  if (PersonAtControls(g, offence)) t += t / 2;
  if (best[0] == g.lineUp.snapTaker) t *= 2;
  t = std::clamp(t, 0, 100);
  int v = (100 - t) * m / 100;
  if (v > 0 && g.lineUp.contestingDefender) v /= 2;
  auto* d = static_cast<DPLAYER*>(best[1]);
  // The team is tested first, so the defender's own fields are read only for a man of the defence.
  const bool reacting = best[1]->team != offence && d->job == kJobBallInAir;
  if (reacting && d->savedJob == kJobManCoverage) v -= 3;
  // The offence's catch is its nearest man's (first): the second is the
  // defence's, and handing him the ball gave away passes the offence won.
  if (v > 11 && offenceAhead) return kCatchFirst;
  if (v < 0 && !offenceAhead) {
    if (reacting) v += d->savedJob == kJobZoneCoverage ? -3 : 3;
    const int catcher = best[1] == first ? kCatchFirst : kCatchSecond;
    // A clear win gives the defender only a chance of the catch. If that roll fails, the pass can
    // still be knocked down below.
    if (v < -22) {
      const int chance = g.passing.pass.withoutReceiver ? 25 : 50;
      if (SimulationRandom.Random(100) < chance) return catcher;
    }
    if (!best[1]->IsAnimSetD()) return v < -10 ? kKnockDownHard : kKnockDown;
  }
  return kCatchNone;
}

void FlightCatchTick(GameDriver& g) {
  BALL& ball = g.ball;
  PlaySetupState& s = g.lineUp;
  if (!BallFlyingFree(g)) return;
  const int kind = ball.flightKind;
  const bool pass = kind == kFlightBullet || kind == kFlightLob;
  // With hands of 50 a pass within 120 units is batted with 15 percent chance a tick, 50 of 100
  // times 30 of 100, for the first three ticks.
  if (PLAYER* b = s.batter; b && ball.tickCount < 3 && SimulationRandom.Random(100) < b->ratings[kHands]) {
    const int d = Distance(b->Position(), ball.Position());
    if ((kind == kFlightPunt || kind == kFlightFieldGoal) && d < 270) {
      const int chance = PersonAtControls(g, b->team) ? 5 : 20;
      if (SimulationRandom.Random(100) < chance) {
        ball.BlockKick(g, *b);
        return;
      }
    } else if (pass && d < 120 && SimulationRandom.Random(100) < 30) {
      ball.BatPass(g, *b);
      return;
    }
  }
  const bool arrival = ball.TicksToGo() == 0;
  if (arrival && g.play.fairCatchSignalled) g.sides[g.situation.defence].EndScripts(nullptr);
  const FieldPoint land = LandingPoint(g);
  if (std::abs(land.x) > 2370 || std::abs(land.y) > 5370) return;
  if (pass && ball.TicksToGo() > 1) {
    PLAYER* q = NearestPlayer(g, land, nullptr);
    if (q && Distance(q->Position(), land) < 269) {
      // These are set once per flight, by the first tick that finds a man close enough;
      // ResolveCatch later uses the defender to halve the offence's margin.
      if (!s.catchAttempter && std::abs(land.y - g.situation.ballSpot) > 450) s.catchAttempter = q;
      if (q->team != g.situation.offence && !s.contestingDefender && ball.TicksToGo() > 2) s.contestingDefender = q;
    }
  }
  if (!arrival) return;
  EndCheckOff(g);
  if (kind == kFlightSnap || kind == kFlightPitch) {
    PLAYER* h = s.handoffTarget;
    if (h && Distance(h->Position(), land) < 209 && ResolveCatch(g, h, nullptr) == kCatchFirst) TryCatch(g, h);
    return;
  }
  // The sort puts the nearest player last, so if the last one cannot reach the ball there is no
  // catch to settle.
  SortPlayersByDistance(g, land, 0);
  const int n = g.play.playerCount;
  if (n == 0 || !CanReach(g, *g.play.players[n - 1])) return;
  const bool kickInAir = g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir;
  // The side a ball is meant for: the receiving team on punts and kickoffs, the offence otherwise.
  // Its nearest man becomes first.
  const int favoured = kickInAir ? g.situation.defence : g.situation.offence;
  PLAYER* first = nullptr;
  PLAYER* second = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    PLAYER* q = g.play.players[i];
    if (!CanReach(g, *q)) break;
    if (q->team == favoured && !first) first = q;
    if (q->team != favoured && !second) second = q;
  }
  // A pass thrown backward is a pitch: nobody contests it or knocks it
  // down as a forward pass.
  if (g.play.ballState == kBallPitchInAir) {
    const PLAYER* pitcher = g.play.ballPlayer;
    if (first && (!pitcher || first->team != pitcher->team)) first = nullptr;
    second = nullptr;
    if (!first) return;
  }
  int result;
  if (first)
    result = ResolveCatch(g, first, pass ? second : nullptr);
  else if (pass)
    result = ResolveCatch(g, second, nullptr);
  else
    return;
  // ResolveCatch was given the other side's man as its first player, so he must take that place
  // before the result is applied.
  if (!first) {
    first = second;
    second = nullptr;
  }
  // The result only names who gets the chance; TryCatch can still refuse him, and the ball then
  // stays loose.
  switch (result) {
    case kCatchFirst: TryCatch(g, first); break;
    case kCatchSecond: TryCatch(g, second); break;
    case kKnockDown:
    case kKnockDownHard:
      if (second) ball.BatPass(g, *second);
      break;
    default: break;
  }
}

void ResetPassing(GameDriver& g) {
  CheckOff& k = g.passing.checkOff;
  // The players of the last play are gone: nothing of their lists stays.
  const int16_t glance = k.glanceIndex;
  const GameTimer glanceTimer = k.glanceTimer;
  k = CheckOff();
  k.glanceIndex = glance;
  k.glanceTimer = glanceTimer;
  g.passing.pass = PassState();
}

void InstallPassing(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.jobs[kJobReadReceivers] = [](PLAYER& p) { CheckOffStep(p); };
  r.jobs[kJobGetOpen] = [](PLAYER& p) {
    // Checked before the cast, which is valid only for a player of the offence.
    SIM_CHECK(kOffenceModule, p.offence);
    LookForPass(static_cast<OPLAYER&>(p));
  };
  r.throwStep = [](OPLAYER& p) { ThrowStep(p); };
  r.trackPass = [](OPLAYER& p) { TrackPass(p); };
  r.userPassing = [](OPLAYER& p) { UserPassing(p); };
  // The captured driver is held by reference, so it has to outlive the routines stored here.
  r.inCheckOff = [&g](const OPLAYER& p) { return IsInCheckOff(g, p); };
  r.readOnTheRun = [](OPLAYER& p) { ReadOnTheRun(p); };
  for (int code : {(int)kLogicPassToBox, (int)kLogicTimedPass, (int)kLogicPass, kCommandFakePass, (int)kLogicSpike,
                   kCommandThrowFake})
    r.offenceCommands[code] = [](OPLAYER& p) { BallCommand(p); };
  r.pickOpenPoint = [](OPLAYER& p) { PickGetOpenPoint(p); };
  r.endPassWatch = [&g] { EndPassWatch(g); };
  r.landingReceiver = [&g] { RefreshLandingReceiver(g); };
  r.startCheckOff = [](OPLAYER& p) {
    static const uint8_t kPass[] = {kLogicPass};
    if (const uint8_t* c = p.logic.FindCommand(kPass, 1)) StartCheckOff(p, c);
  };
  r.startTimedPass = [&g](OPLAYER& p) {
    // A person at the Advanced level throws his timed pass himself: the
    // box is watched for him.
    static const uint8_t kBox[] = {kLogicPassToBox};
    if (const uint8_t* c = p.logic.FindCommand(kBox, 1)) StartPointWatch(g, p.BoxPoint(c));
  };
}

}  // namespace sim
