/*
 * Moves the man with the ball, whether the computer or a person steers him, and carries out
 * handoffs, pitches and the scorer's celebration. A computer carrier goes through Run to RunSteer,
 * which weighs nearby players in a steering histogram and narrows the choice by run kind, sideline
 * and clock. CarrierTick applies the boundary, end-zone and slowing rules. HandoffCommand turns
 * the ball handler and starts the exchange animation, and Exchange finishes it using the target
 * left in the line-up state. InstallCarrier puts the handlers in the driver's routine table; the
 * state they share lives in the GameDriver.
 */
#include "carrier.h"

#include <algorithm>
#include <cstdlib>

#include "blocking.h"
#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "summary.h"
#include "movement.h"
#include "passing.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kModule[] = "Run";
constexpr char kOffenceModule[] = "Oplayer";
constexpr char kPlayerModule[] = "Player";

constexpr int kCommandMoveTo = 2;
constexpr int kCommandPlayerRef = 1;
constexpr int kCommandFakeHandoff = 28;
// ShouldGoOut also uses this as the distance at which a fast enough defender is a threat, so
// changing it alters sideline behaviour as well as script skipping.
constexpr int kMoveToReach = 449;

// Steering profiles.
constexpr int8_t kAheadClose[] = {-20, -20, -20, -19, -19, -18, -17, -16};
// The first value of a row lands on the centre bin and each later one on both sides of it, so a
// row of eight covers 15 bins. Negative rows push the runner off a heading and positive rows draw
// him toward one.
constexpr int8_t kAheadNear[] = {-17, -16, -15, -14, -13, -13, -12, -12};
constexpr int8_t kAheadMid[] = {-11, -10, -10, -10, -9, -8, -7};
constexpr int8_t kAheadFar[] = {-4, -3, -2};
constexpr int8_t kBesideClose[] = {20, 19, 18, 17, 16, 15, 14, 13};
constexpr int8_t kBesideNear[] = {15, 14, 13, 12, 11, 10, 9, 8};
constexpr int8_t kBesideMid[] = {10, 9, 8, 7, 6, 5, 4};
constexpr int8_t kBesideFar[] = {4, 2, 1};
constexpr int8_t kMateNear[] = {3, 2, 1};
constexpr int8_t kMateFar[] = {6, 4, 3, 3, 3, 2, 1};
constexpr int8_t kHeadingBias[] = {5, 4, 3, 2, 1};
constexpr int8_t kStraightBias[] = {10, 8, 7, 6, 5, 4, 3, 3};

// Sideline margin in yards by surface: grass, wet, frozen, turf.
constexpr int kMargin[4] = {5, 6, 7, 4};

constexpr int kWaveJump = 113;
constexpr int kShouts[] = {51, 52, 53, 76, 77, 78, 87, 88};

template <size_t N>
int Count(const int8_t (&)[N]) {
  return (int)N;
}

bool IsControlled(const PLAYER& p) { return p.fieldTeam && p.fieldTeam->controlled == &p; }
int AbsDelta(int a, int b) { return std::abs(HeadingDelta((uint8_t)a, (uint8_t)b)); }
int ToGoal(const PLAYER& p) { return kGoalLine - p.y * p.ForwardSign(); }
bool Scrimmage(const GameDriver& g) { return g.lineUp.playKind == kFieldScrimmage; }
// Callers pass a magnitude; the sign that leads toward the nearer sideline comes from the side of
// the field he is on.
int Outward(const PLAYER& p, int c) { return p.OnFarSide() ? c : -c; }

// The profile rows by distance; under 270 only when he is not engaged.
void AheadProfile(SteeringHistogram& h, int r, int d, bool engaged, bool halve) {
  // An engaged defender inside 270 falls through to the next row, so his centre weight is -17
  // instead of -20.
  if (d < 270 && !engaged)
    h.Add(r, kAheadClose, Count(kAheadClose), halve);
  else if (d < 540)
    h.Add(r, kAheadNear, Count(kAheadNear), halve);
  else if (d < 1350)
    h.Add(r, kAheadMid, Count(kAheadMid), halve);
  else
    h.Add(r, kAheadFar, Count(kAheadFar), halve);
}

void BesideProfile(SteeringHistogram& h, int r, int d, bool engaged) {
  // The caller passes the heading opposite the defender, so these positive weights pull the runner
  // away from him. The bands are tighter than those of AheadProfile: at 600 units the mid row
  // applies, starting at 10.
  if (d < 270 && !engaged)
    h.Add(r, kBesideClose, Count(kBesideClose), false);
  else if (d < 450)
    h.Add(r, kBesideNear, Count(kBesideNear), false);
  else if (d < 720)
    h.Add(r, kBesideMid, Count(kBesideMid), false);
  else
    h.Add(r, kBesideFar, Count(kBesideFar), false);
}

}  // namespace

void SteeringHistogram::Add(int offset, const int8_t* values, int n, bool halve) {
  // The cast wraps negative offsets into the upper bins: -20 becomes 236 and lands in bin 29. The
  // index wraps at 32 in the same way, so a profile near straight ahead spreads across both ends
  // of the array.
  const int centre = (uint8_t)offset >> 3;
  for (int i = 0; i < n; ++i) {
    // The shift rounds toward minus infinity, so -17 halves to -9 while 3 halves to 1 and 1
    // vanishes.
    const int v = halve ? (values[i] >> 1) : values[i];
    bins[(centre + i) & 31] = (int16_t)(bins[(centre + i) & 31] + v);
    // The centre value must go in once only; without this test it would be counted twice.
    if (i) bins[(centre - i) & 31] = (int16_t)(bins[(centre - i) & 31] + v);
  }
}

int SteeringHistogram::ChooseBest(int c, int w) const {
  int best = (int8_t)(uint8_t)(c - w);
  int bestValue = At(best);
  // Candidates start at c - w and step by one bin, with c + w itself left out. For c = 0 and w =
  // 24 they are -24, -16, -8, 0, 8 and 16; with w = 2 only c - 2 remains, which makes the centre
  // practically an order.
  for (int o = c - w + 8; (int8_t)(uint8_t)o < (int8_t)(uint8_t)(c + w); o += 8) {
    const int v = At(o);
    // A tie draws from the simulation's random stream, so changing the candidates or their order
    // also shifts later draws in the game.
    if (v > bestValue || (v == bestValue && SimulationRandom.Random(2) != 0)) {
      best = (int8_t)(uint8_t)o;
      bestValue = v;
    }
  }
  return best;
}

int SidelineMargin(const GameDriver& g) { return kMargin[g.setup.weather.surface & 3]; }
int InnerLine(const GameDriver& g) { return kSideline - SidelineMargin(g) * kUnitsPerYard; }
// The margin is halved in whole yards before the conversion: 5 on grass gives 2 and 7 on frozen
// ground gives 3.
int OuterLine(const GameDriver& g) { return kSideline - (SidelineMargin(g) / 2) * kUnitsPerYard; }

void Run(PLAYER& p) {
  GameDriver& g = p.game();
  p.ChooseAnimation();
  PLAYER* c = g.ball.carrier;
  if (c != &p) {
    // A man who no longer has the ball only changes his job here. With the ball loose he pursues,
    // since there is no carrier to block for.
    p.job = (c && c->team == p.team) ? kJobBlock : kJobPursue;
    return;
  }
  // YardsPastLine returns field units, not yards, as the divisions by kUnitsPerYard in CarrierTick
  // show. The new kind is stored in the play, so he stays in daylight running even if he drops
  // back behind this depth.
  if (p.YardsPastLine() > 180) g.play.runKind = kRunDaylight;
  RunSteer(p, p.ForwardHeading(), g.play.runKind);
}

int SidelineGap(PLAYER& p, uint8_t a) {
  GameDriver& g = p.game();
  const FieldTeam& other = g.sides[(p.team + 1) & 1];
  if (std::abs(p.x) > InnerLine(g) || !other.onField) return 0;
  PLAYER *right = nullptr, *left = nullptr;
  int dr = 0, dl = 0;
  for (PLAYER* o : other.players) {
    if (!o) continue;
    const int d = Distance(p.Position(), o->Position());
    // Only defenders within 900 units and 55 heading steps of the run's direction can form the
    // gap, and the nearest on each side is kept. One level with him in x belongs to neither side.
    if (d >= 900 || AbsDelta(HeadingTo(p.Position(), o->Position()), a) > 55) continue;
    if (o->x > p.x && (!right || d < dr)) {
      right = o;
      dr = d;
    } else if (o->x < p.x && (!left || d < dl)) {
      left = o;
      dl = d;
    }
  }
  // The two must be more than 450 apart across the field. A gap lying exactly along the base
  // heading also returns 0, so callers treat it like no gap and keep their own choice.
  if (!right || !left || std::abs(right->x - left->x) <= 450) return 0;
  const FieldPoint mid{(int16_t)((right->x + left->x) / 2), right->y};
  return HeadingDelta(HeadingTo(p.Position(), mid), a);
}

bool WantsClockStop(PLAYER& p) {
  GameDriver& g = p.game();
  if (!Scrimmage(g) || g.setup.Practice() || !g.situation.OutOfBoundsStopsClock() ||
      g.situation.gameClock.Seconds() <= 5)
    return false;
  // An offensive runner must first be past the line; a returner has no such condition.
  if (p.offence && p.YardsPastLine() < 1) return false;
  const int d = g.situation.Team(p.team).total - g.situation.Team(p.team + 1).total;
  // Level or up to 14 points behind he wants the clock stopped, further behind he does not. A
  // leading side wants it only when the quarter value is 1 and less than 4500 units remain to the
  // goal.
  if (d >= -14 && d <= 0) return true;
  if (d < -14) return false;
  return g.situation.quarter == 1 && ToGoal(p) < 4500;
}

bool ShouldGoOut(PLAYER& p) {
  GameDriver& g = p.game();
  if (ToGoal(p) <= 450 || std::abs(p.x) < 600) return false;
  const int s = g.situation.gameClock.Seconds();
  const bool reachedGain = p.YardsPastLine() >= g.situation.DistanceToGain();
  // Outside the last 1 to 9 seconds, leaving the field needs a free defender within 450, and near
  // the goal that defender must also be ahead of him. From third down on, the offence must have
  // reached the gain as well. RunSteer asks only after WantsClockStop has required more than 5
  // seconds, so through it the branch below sees 6 to 9.
  if (s < 1 || s > 9) {
    const PLAYER* nf = p.nearestFree;
    if (!nf || Distance(p.Position(), nf->Position()) > 450) return false;
    if (ToGoal(p) <= 900 && nf->AheadOf(p) <= 0) return false;
    if (!p.offence || g.situation.down <= 2) return true;
    return reachedGain;
  }
  const FieldTeam& other = g.sides[(p.team + 1) & 1];
  bool threatened = false;
  for (const PLAYER* o : other.players) {
    if (!o) continue;
    const int d = Distance(p.Position(), o->Position());
    // A threat is either close and at most 9 slower than the runner, or within 899 across the
    // field and level with or ahead of him at whatever depth.
    if ((d < kMoveToReach && o->topSpeed > p.topSpeed - 10) || (std::abs(o->x - p.x) <= 899 && o->AheadOf(p) >= 0)) {
      threatened = true;
      break;
    }
  }
  if (!threatened) return false;
  if (!p.offence || g.situation.down < 4) return true;
  return reachedGain;
}

void RunSteer(PLAYER& p, uint8_t a, int kind) {
  GameDriver& g = p.game();
  SIM_CHECK(kModule, g.ball.carrier == &p);
  // More than a quarter turn off the base heading, he stops and turns first; the histogram is used
  // only once he faces roughly the right way.
  if (AbsDelta(p.heading, a) > 64) {
    p.Brake();
    p.TurnToward(a);
    return;
  }
  SteeringHistogram h;
  const FieldTeam& other = g.sides[(p.team + 1) & 1];
  bool near = false;
  const PLAYER* nearest = nullptr;
  int nearestDistance = 0;
  for (const PLAYER* o : other.players) {
    if (!o) continue;
    const int d = Distance(p.Position(), o->Position());
    if (d < 2250) {
      near = true;
      // Once one defender is inside 2250, every defender is measured at his true distance below.
      // The nearest man matters only when nobody is that close, so the scan may stop early.
      break;
    }
    if (!nearest || d < nearestDistance) {
      nearest = o;
      nearestDistance = d;
    }
  }
  bool added = false;
  const int outer = OuterLine(g);
  for (const PLAYER* o : other.players) {
    if (!o) continue;
    int d;
    if (near)
      d = Distance(p.Position(), o->Position());
    else if (o == nearest)
      d = 1800;
    else
      continue;
    const int r = HeadingDelta(HeadingTo(p.Position(), o->Position()), a);
    if (d < 2250 && std::abs(r) < 48) {
      // Weights are halved for a man more than 24 steps off the path or beyond 1800 units.
      // Defenders outside the 48-step cone count only within 900, and then as a pull toward the
      // opposite heading.
      AheadProfile(h, r, d, o->Engaged(), std::abs(r) > 24 || d > 1800);
      added = true;
    } else if (d < 900 && std::abs(p.x) < outer) {
      BesideProfile(h, r + 128, d, o->Engaged());
      added = true;
    }
  }
  if (g.situation.playKind == kPlayKickoff && p.fieldTeam->onField) {
    for (const PLAYER* o : p.fieldTeam->players) {
      if (!o || o == &p) continue;
      const int d = Distance(p.Position(), o->Position());
      const int r = HeadingDelta(HeadingTo(p.Position(), o->Position()), a);
      // On kickoffs the runner is drawn toward teammates ahead, but not those within 540, whom he
      // would run into.
      if (d <= 540 || d >= 2250 || std::abs(r) >= 48) continue;
      const bool halve = std::abs(r) > 24 || d > 1800;
      if (d < 1350)
        h.Add(r, kMateNear, Count(kMateNear), halve);
      else
        h.Add(r, kMateFar, Count(kMateFar), halve);
      added = true;
    }
  }
  // Favouring the present heading damps flicker between lanes. With nobody weighed only the
  // straight bias remains, so he returns to the base heading.
  if (added) h.Add(HeadingDelta(p.heading, a), kHeadingBias, Count(kHeadingBias), false);
  h.Add(0, kStraightBias, Count(kStraightBias), false);

  int c = 0;
  int w = kind != kRunDaylight ? 24 : (near ? 40 : 24);
  if (std::abs(p.x) > 1770) {
    if (std::abs(p.x) > outer) {
      // Past the outer line the run kind is dropped and a zero width bypasses the histogram, so he
      // runs straight up the sideline unless the clock case sends him out.
      kind = kRunDaylight;
      w = 0;
    } else {
      w = 16;
    }
  }
  auto gap = [&] {
    if (const int off = SidelineGap(p, a)) {
      c = off;
      w = 2;
    }
  };
  // Across from the snap spot: the ball itself is in his hands.
  const int fromBall = p.x - g.situation.ballX;
  uint32_t& flags = g.play.result.runFlags;
  switch (kind) {
    case kRunDaylight:
      if (const int off = SidelineGap(p, a)) {
        c = off;
        w = 2;
      } else if (WantsClockStop(p)) {
        if (std::abs(p.x) < 1950) {
          // Zero width makes this offset final, so defenders are ignored on the way out. Nearer
          // the line ShouldGoOut decides, and the angle flattens from 56 to 16 to 0 as he crosses
          // the inner and outer lines.
          c = Outward(p, 48);
          w = 0;
        } else if (ShouldGoOut(p)) {
          c = Outward(p, std::abs(p.x) < InnerLine(g) ? 56 : (std::abs(p.x) < outer ? 16 : 0));
          w = 0;
        }
      }
      break;
    case kRunInside:
      flags |= 0x40;
      if (std::abs(fromBall) > 630) {
        // These signs are the reverse of Outward, turning a runner who has strayed over 630 from
        // the snap spot back inside.
        c = p.OnFarSide() ? -56 : 56;
        w = 8;
      }
      break;
    case kRunOutside:
      if (std::abs(fromBall) < 630) {
        c = 56;
        w = 8;
      } else if (std::abs(fromBall) < 1260) {
        c = 32;
      }
      c = Outward(p, c);
      gap();
      break;
    case kRunRight:
    case kRunLeft: {
      flags |= kind == kRunRight ? 0x100 : 0x80;
      int dir = kind == kRunRight ? 1 : -1;
      if (p.sideFlags & kSideAttacksMinusY) dir = -dir;
      // Distance is measured along the called side, so a runner on the wrong side of the snap spot
      // is negative and gets the sharp angle too. Attacking plus y on a run right, 700 to the
      // right gives 32, negated to -32; with width 24 the histogram then picks among -56 to -16.
      const int along = fromBall * dir;
      if (along >= 630) {
        c = along < 1260 ? 32 : 0;
      } else {
        c = 56;
        w = 8;
      }
      if (kind == kRunRight) c = -c;
      gap();
      break;
    }
    default: SIM_CHECK(kModule, false);
  }
  const int offset = w == 0 ? c : h.ChooseBest(c, w);
  p.Head((uint8_t)(a + offset));
}

void CarrierTick(GameDriver& g) {
  PlayState& s = g.play;
  PLAYER* c = g.ball.carrier;
  // This comes before the playOver test, so the out-of-bounds flag is recorded even on a play that
  // has already ended.
  if (c && (std::abs(c->x) >= kSideline || std::abs(c->y) > 5399)) {
    if (g.routines.endCarrierOutOfBounds) g.routines.endCarrierOutOfBounds(*c);
    s.result.result |= kResultOutOfBounds;
  }
  if (s.playOver) return;
  if (!c) {
    if (g.ball.holdState == kHoldFlying)
      FlightCatchTick(g);
    else
      g.ball.LooseBallTick(g);
    return;
  }
  if (s.sinceSnap.Elapsed() > 800 && g.routines.endStalledPlay) g.routines.endStalledPlay(*c);
  if (c->InEndZoneOf((c->team + 1) & 1) && g.routines.endCarrierInEndZone) g.routines.endCarrierInEndZone(*c);
  // Once he leaves his own end zone the touchback is lost for the play, and TouchbackKneel refuses
  // from then on.
  if (!c->InEndZoneOf(c->team)) s.touchbackRule = false;
  if (g.lineUp.events.passWatch && c->YardsPastLine() > 0) {
    // Defenders hold back their delayed reaction while the pass watch is on, as ReadsRun in
    // coverage.cpp shows, so crossing the line is what releases them.
    EndPassWatch(g);
    if (c == g.lineUp.snapTaker) {
      char tag[4];
      BeginSummaryText(g, "%s keeps the ball.\x05 ", PlayerTag(*c, tag));
    }
  }
  // This can only clear the flag: a carrier who has left the mesh is not put back in it here.
  if (g.lineUp.events.carrierInMesh) g.lineUp.events.carrierInMesh = c->BackInMesh();
  const bool scrimmage = Scrimmage(g);
  if (ToGoal(*c) < 900 || (scrimmage && c->offence && c->YardsPastLine() > 900)) g.presentation.SetCrowdExcited(true);
  int percent = 0;
  if (scrimmage && c->offence && c->YardsPastLine() <= 0) {
    const int t = s.sinceSnap.Elapsed();
    // Holding the ball behind the line costs speed gradually: 1 percent at 51 since the snap, 9 at
    // 85 and 10 from 86 on.
    percent = t <= 50 ? 0 : (t < 86 ? (t - 50) / 4 + 1 : 10);
  } else if (scrimmage && c->offence) {
    const int yards = c->YardsPastLine() / kUnitsPerYard;
    if (yards >= 10) {
      g.carry.tackle.rolls = false;
      // A scrimmage gain of 10 yards slows him by 5 percent, rising to the cap of 16 at 32 yards.
      // The cleared rolls flag is not restored if he loses ground.
      percent = std::min(yards / 2, 16);
    }
  } else {
    const int yards = ToGoal(*c) / kUnitsPerYard;
    // Returns and other runs tire with nearness to the goal: 50 yards out costs 15 percent and 80
    // or more costs nothing.
    if (yards > 0 && yards < 80) percent = (80 - yards) / 2;
  }
  if (percent > 0) c->Slow(percent, g.movement);
}

// ---- a person's player ----------------------------------------------------------------

void UserSteer(PLAYER& p) {
  GameDriver& g = p.game();
  const uint16_t dirs = g.input.side[p.team & 1] & kCtlDirections;
  if (dirs)
    p.TurnAndRun(ControlHeading(dirs, SteeringHeading(g, p.team)), p.topSpeed);
  else
    p.Brake();
}

void UserDive(PLAYER& p) {
  GameDriver& g = p.game();
  const uint16_t dirs = g.input.side[p.team & 1] & kCtlDirections;
  if (dirs) {
    p.TurnToward(ControlHeading(dirs, SteeringHeading(g, p.team)));
    // The pending turn is applied at once, because the dive should leave along the held direction
    // instead of turning during the animation.
    p.heading = (uint8_t)(p.heading + p.turn);
    p.turn = 0;
    Dive(p);
  } else {
    p.turn = 0;
    p.anim.SetSequence(16);
  }
}

bool UserControl(PLAYER& p) {
  if (!IsControlled(p)) return false;
  GameDriver& g = p.game();
  p.ChooseAnimation();
  const uint16_t word = g.input.side[p.team & 1];
  // Comparing against both bits fires only on the tick the button goes down; holding it does not
  // repeat the dive.
  if ((word & (kCtlButton1 | kCtlWasButton1)) == kCtlButton1) UserDive(p);
  if (g.ball.carrier == &p && (word & (kCtlButton2 | kCtlWasButton2)) == kCtlButton2) StartEvasiveMove(p);
  UserSteer(p);
  return true;
}

bool SkipNearMoveTo(PLAYER& p) {
  if (!p.logic.Attached()) return false;
  bool skipped = false;
  // Several nearby points in a row are skipped together, and the loop ends at the first other
  // command, a farther point or the end of the chain.
  for (const uint8_t* c = p.logic.Current();
       c && LogicCursor::Code(c) == kCommandMoveTo && Distance(p.Position(), p.BoxPoint(c)) < kMoveToReach;
       c = p.logic.Next())
    skipped = true;
  return skipped;
}

void StartEvasiveMove(PLAYER& p) {
  SkipNearMoveTo(p);
  if (const PLAYER* o = p.nearestFree) {
    const int diff = HeadingDelta(p.heading, HeadingTo(p.Position(), o->Position()));
    // The side of the move depends on which side the nearest free man is. With nobody within 72
    // steps of his heading, a simulation draw picks the move.
    if (std::abs(diff) <= 72) {
      p.anim.SetSequence(diff < 0 ? 7 : 8);
      return;
    }
  }
  p.anim.SetSequence(SimulationRandom.Random(2) == 0 ? 10 : 9);
}

void Dive(PLAYER& p) {
  GameDriver& g = p.game();
  if (g.ball.carrier == &p)
    p.anim.SetSequence(53);
  else if (!g.ball.carrier && g.ball.holdState == kHoldFlying)
    p.anim.SetSequence(54);
  else
    p.anim.SetSequence(15);
  // The sound uses the presentation's own random stream, so it does not disturb the draws that
  // decide the play.
  g.presentation.PlaySound(kWaveJump + PresentationRandom.Random(2));
}

void Rise(PLAYER& p) { p.anim.SetSequence(p.Skill() ? 84 : 30); }

bool TouchbackKneel(PLAYER& p) {
  GameDriver& g = p.game();
  if (g.ball.carrier != &p || !g.play.turnover || !g.play.touchbackRule || p.fieldTeam->arcade > kLevelStandard)
    return false;
  p.anim.SetSequence(59);
  if (g.routines.downBall) g.routines.downBall(p);
  return true;
}

bool Celebrate(PLAYER& p) {
  GameDriver& g = p.game();
  if (g.lineUp.scorer != &p) return false;
  SIM_CHECK(kPlayerModule, g.lineUp.scorer == &p);
  p.ChooseAnimation();
  // A hit ends the celebration for good, since the flag is cleared as well as the running stopped.
  if (p.stateFlags & kStateCollided) {
    g.play.celebration = false;
    p.Brake();
    return true;
  }
  if (std::abs(p.y) <= 4679) {
    p.TurnAndRun(p.ForwardHeading(), p.topSpeed);
    return true;
  }
  p.Brake();
  if (p.TurnToward((uint8_t)(p.ForwardHeading() + 128))) {
    // Seven of the ten entries are 64, so that dance comes up 70 percent of the time. The draw
    // must match the table's length.
    static constexpr int kDances[10] = {66, 65, 63, 64, 64, 64, 64, 64, 64, 64};
    p.anim.SetSequence(kDances[SimulationRandom.Random(10)]);
    g.presentation.PlaySound(kShouts[PresentationRandom.Random(8)]);
  }
  return true;
}

// ---- the exchange ---------------------------------------------------------------------

void HandoffCommand(OPLAYER& p) {
  GameDriver& g = p.game();
  const uint8_t* c = p.logic.Current();
  SIM_CHECK(kOffenceModule, c && g.ball.carrier == &p);
  const bool fake = LogicCursor::Code(c) == kCommandFakeHandoff;
  if (fake)
    p.offenceFlags |= kOffHandoffFake;
  else
    p.offenceFlags &= (uint8_t)~kOffHandoffFake;
  // The command is followed by a player reference naming the receiver's formation slot. It is only
  // peeked at, because the cursor must stay here until the turn is done.
  const uint8_t* ref = p.logic.PeekNext();
  SIM_CHECK(kOffenceModule, ref && LogicCursor::Code(ref) == kCommandPlayerRef);
  PLAYER* target = nullptr;
  const int slot = LogicCursor::Arg(ref, 0);
  for (PLAYER* o : p.fieldTeam->players)
    if (o && o->formationSlot == slot) target = o;
  SIM_CHECK(kOffenceModule, target != nullptr);
  g.lineUp.handoffTarget = target;
  if (fake) {
    for (PLAYER* d : g.sides[(p.team + 1) & 1].players)
      if (d && d->job == kJobPursue && d->decided)
        d->readDelay = (uint8_t)(d->ratings[kIntelligence] < SimulationRandom.Random(100) ? 2 : 0);
  }
  g.lineUp.lastHandoffTarget = target;
  p.Brake();
  const uint8_t toward = HeadingTo(p.Position(), target->Position());
  p.TurnToward(toward);
  if (AbsDelta(p.heading, toward) <= 15) {
    p.anim.SetSequence(4);
    // Two steps pass both the command and its player reference. Until he faces within 15 steps of
    // the target the cursor stays put and this command runs again.
    p.logic.Next();
    p.logic.Next();
  }
}

void Exchange(OPLAYER& p) {
  GameDriver& g = p.game();
  PLAYER* target = g.lineUp.handoffTarget;
  p.Brake();
  if (target) p.TurnToward(HeadingTo(p.Position(), target->Position()));
  if (p.anim.flags & AnimState::kHeld) {
    p.ChooseAnimation();
    return;
  }
  // The ball moves only on frame 2 and only while he still holds it; a fake plays the same
  // animation and keeps it.
  if (p.anim.frame != 2 || g.ball.carrier != &p || !target || (p.offenceFlags & kOffHandoffFake)) return;
  // From 270 units on it is a pitch through the air, below that a hand-to-hand exchange.
  if (Distance(p.Position(), target->Position()) >= 270) {
    g.ball.Exchange(g, p, *target);
    return;
  }
  if (target->TakeBall()) {
    EvHandoff(g, p, *target);
    return;
  }
  if (g.lineUp.events.fumblesPossible && g.setup.Rule(kRuleFumbles)) {
    // A failed handoff bounces on toward the target, off by up to 4 heading steps either way. When
    // fumbles are off or not possible, the ball simply stays with him.
    const uint8_t h = (uint8_t)(HeadingTo(p.Position(), target->Position()) + SimulationRandom.Random(9) - 4);
    g.ball.FumbleBounce(g, p.Position(), h);
    EvFumble(g, p);
  }
}

// ---- the sides ------------------------------------------------------------------------

void FollowBall(FieldTeam& side) {
  if (!side.onField || !side.driver) return;
  GameDriver& g = *side.driver;
  PLAYER* c = g.ball.carrier;
  if (!c || !g.play.live || c->anim.sequence == 60) return;
  // Before the kick the ball is with the kicker or the punter, and control must not jump to him
  // for merely holding it.
  if (g.play.kickoffNotKicked && c == g.lineUp.kicker) return;
  if (g.play.puntNotKicked && c == g.lineUp.snapTaker) return;
  if (side.arcade == kLevelBasic) return;
  if (side.controlled == c || c->team != side.team) return;
  if (c->offence) {
    const auto& o = static_cast<const OPLAYER&>(*c);
    // During a handoff, a spike or a downed ball the holder is following his own command, so
    // control is not moved to him.
    if ((o.offenceFlags & kOffHandoff) || (o.offenceFlags2 & (kOff2TimedPassOrSpike | kOff2DownBall))) return;
    g.lineUp.checkOffReceiver = nullptr;
    ClearCheckOff(g);
  }
  side.controlled = c;
  c->logic.RunToEnd();
}

void InstallCarrier(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.jobs[kJobCarrier] = [](PLAYER& p) { Run(p); };
  r.exchangeStep = [](OPLAYER& p) { Exchange(p); };
  r.touchbackKneel = [](PLAYER& p) { return TouchbackKneel(p); };
  r.celebrate = [](PLAYER& p) { Celebrate(p); };
  r.userControl = [](PLAYER& p) { return UserControl(p); };
  r.userSteer = [](PLAYER& p) { UserSteer(p); };
  // Both codes share one handler, which tells the fake by its code.
  r.offenceCommands[27] = r.offenceCommands[28] = [](OPLAYER& p) { HandoffCommand(p); };
  // The driver is captured by reference although the table belongs to it, so a copied driver would
  // still call back into the first one until installed again.
  r.carrierTick = [&g] { CarrierTick(g); };
  r.followBall = [](FieldTeam& side) { FollowBall(side); };
}

}  // namespace sim
