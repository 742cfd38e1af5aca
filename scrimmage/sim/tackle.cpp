/*
 * Decides what comes of opposing players running into each other, and carries a tackle through to
 * its spot, statistics and summary. Hit, installed as the contact hook, sorts a contact by the
 * state of the ball. TackleAttempt takes its outcome from TackleChance, then ends the play, knocks
 * the ball loose or leaves the tackler on the ground. The later steps share the two men recorded
 * in lineUp and the TackleState in carry. TackleSpotAndStats must run before TackleText, which
 * reads the sack flag and the final position it leaves.
 */
#include "tackle.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "blocking.h"
#include "carrier.h"
#include "checks.h"
#include "game_driver.h"
#include "summary.h"
#include "movement.h"
#include "passing.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kModule[] = "Tackle";
constexpr char kHitModule[] = "Hit";

constexpr int kWaveFirstTackle = 161;
constexpr int kTackleWaves = 5;
constexpr int kRainConditions = 3;

// Foul types of the contacts.
constexpr int kFoulBeforeSnap = 259;
constexpr int kFoulKickCatch = 267;

// The tackle chance's carrier modifier by his tenth of (agility +
// strength) / 2.
constexpr int kEvasion[10] = {7, 4, 1, -2, -5, -8, -11, -14, -17, -20};
// Indexed by the number of the attempt, which TackleChance raises before reading the table: the
// first attempt adds 5, the second 30, the third 60.
constexpr int kAttemptBonus[4] = {0, 5, 30, 60};
constexpr int kLungeChance[3] = {75, 50, 25};

bool IsControlled(const PLAYER& p) { return p.fieldTeam && p.fieldTeam->controlled == &p; }
bool Held(const PLAYER& p) { return (p.anim.flags & AnimState::kHeld) != 0; }
// Both arguments are cut to eight bits, so a sum such as a heading plus 64 wraps round the circle
// of 256 steps: 230 + 64 becomes 38.
int AbsDelta(int a, int b) { return std::abs(HeadingDelta((uint8_t)a, (uint8_t)b)); }
bool Scrimmage(const GameDriver& g) { return g.lineUp.playKind == kFieldScrimmage; }
int ToGoal(const PLAYER& p) { return kGoalLine - p.y * p.ForwardSign(); }
void AtLeast(int32_t& weight, int w) { weight = std::max(weight, w); }
bool InsideTheBox(const PLAYER& p) { return !p.OutsideTackleBox(); }
// A carrier other than the quarterback still in the crowd at the line.
bool InTheCrowd(const GameDriver& g, const PLAYER& p) {
  return Scrimmage(g) && &p != g.lineUp.snapTaker && p.YardsPastLine() < 450 && InsideTheBox(p);
}

std::string Tag(const PLAYER& p) { return PlayerTag(&p); }

void Flag(GameDriver& g, int type, PLAYER& p) {
  if (g.routines.flagOnPlayer) g.routines.flagOnPlayer(type, p);
}

bool IsDiveSequence(int s) { return s == 15 || s == 53 || s == 54; }

}  // namespace

void ResetTackle(GameDriver& g) {
  g.lineUp.tackler = g.lineUp.tackled = nullptr;
  g.carry.tackle = TackleState();
}

// A play that is already over is left alone, so its ending is not replaced. Clearing
// fumblesPossible makes TackleChance skip its fumble roll from here on.
void EndTackle(GameDriver& g) {
  if (g.play.playOver) return;
  g.lineUp.events.fumblesPossible = false;
  EndPlayWith(g, kEndingTackled, 0);
}

bool IsTackleComplete(const GameDriver& g) {
  const PLAYER* t = g.lineUp.tackler;
  const PLAYER* v = g.lineUp.tackled;
  if (!t || !v) return false;
  return Held(*t) && ((v->stateFlags & kStateHeld) || Held(*v));
}

// The spot becomes fixed even when the point is rejected for lying behind it. The forward sign
// lets one test serve both directions: for a team attacking toward -y, a move from 300 to 250
// gives -50 * -1 = 50 and is accepted.
void SetForwardProgressSpot(GameDriver& g, FieldPoint point) {
  TackleState& t = g.carry.tackle;
  t.spotFixed = true;
  const PLAYER* v = g.lineUp.tackled;
  const int sign = v ? v->ForwardSign() : g.situation.AttackSign();
  if ((point.y - t.spot.y) * sign >= 0) t.spot = point;
}

// ---- contacts -------------------------------------------------------------------------

void Hit(PLAYER& a, PLAYER& b) {
  GameDriver& g = a.game();
  SIM_CHECK(kHitModule, a.team != b.team);
  PlaySetupState& s = g.lineUp;
  if (!g.play.live) {
    Flag(g, kFoulBeforeSnap, a.offence ? b : a);
    return;
  }
  // A flag here does not end the handling; the contact goes on below like any other. The landing
  // point must be within 180 units, two yards, of the returner.
  if (g.play.returnerSetUp && IsKickLoose(g)) {
    PLAYER* r = &a == s.kickReturner ? &a : (&b == s.kickReturner ? &b : nullptr);
    if (r && (g.ball.carrier == r || r->IsAnimSetB()) &&
        Distance(r->Position(), {g.ball.landX, g.ball.landY}) < 180)
      Flag(g, kFoulKickCatch, r == &a ? b : a);
  }
  // With a carrier, his own team takes the off role, which stays right after a turnover. While a
  // kick is loose there is no carrier, so the side listed as the defence takes it.
  if (g.ball.carrier || IsKickLoose(g)) {
    const int offTeam = g.ball.carrier ? g.ball.carrier->team : g.situation.defence;
    PLAYER& off = a.team == offTeam ? a : b;
    PLAYER& def = a.team == offTeam ? b : a;
    if (off.IsUpright() && def.IsUpright()) BlockContact(off, def);
    return;
  }
  if (IsPassLoose(g)) {
    if (g.ball.PassArriving() && (s.passTarget == &a || s.passTarget == &b)) {
      PLAYER& target = s.passTarget == &a ? a : b;
      HitReceiver(&target == &a ? b : a, target);
    } else if (a.job == kJobThrow || b.job == kJobThrow) {
      PLAYER& thrower = a.job == kJobThrow ? a : b;
      HitPasser(&thrower == &a ? b : a, thrower);
    } else if (g.routines.watchPassContact) {
      g.routines.watchPassContact(a, b);
    }
  }
  MomentumShare(a, b);
}

void TackleAttempt(PLAYER& tackler, PLAYER& carrier) {
  GameDriver& g = tackler.game();
  SIM_CHECK(kModule, g.ball.carrier == &carrier);
  TackleState& t = g.carry.tackle;
  // A made tackle clears possible, so a second man arriving cannot replace the recorded tackler or
  // the spot.
  if (g.play.playOver || !t.possible) return;
  if (carrier.offence && PassEscape(carrier)) return;
  if (!Engage(&tackler, &carrier)) return;
  int r;
  // This miss is settled without TackleChance, so it draws no random number and does not raise the
  // attempt count.
  if (tackler.IsAnimSetD() && g.play.sinceSnap.Elapsed() < 12 && carrier.YardsPastLine() < -90)
    r = kTackleMissed;
  else
    r = TackleChance(tackler, carrier);
  // A carrier who has reached the opponents' end zone has scored; a ball
  // knocked loose there would leave his carry's touchdown in the box score
  // without the points.
  if (r == kTackleFumble && carrier.InEndZoneOf((carrier.team + 1) & 1)) r = kTackleMade;
  if (r == kTackleMade) {
    t.possible = false;
    g.lineUp.tackler = &tackler;
    g.lineUp.tackled = &carrier;
    // Taken before TackleAnimation gives the men their shared momentum, so TackleSpotAndStats can
    // later compare where he was hit with where he ended up.
    t.spot = carrier.Position();
    EndTackle(g);
    TackleAnimation(tackler, carrier);
    return;
  }
  // Unlike a made tackle, this leaves possible set and records no tackler, so the play is not
  // ended here.
  if (r == kTackleFumble) {
    const uint8_t h = (uint8_t)SimulationRandom.Random(256);
    g.ball.FumbleBounce(g, carrier.Position(), h);
    EvFumble(g, carrier);
    TackleAnimation(tackler, carrier);
    return;
  }
  carrier.velocityX = carrier.velocityY = 0;
  tackler.Disengage();
  if (!tackler.IsAnimSetD()) {
    tackler.SetKnockDownTime(nullptr);
    tackler.turn = 0;
    tackler.stateFlags |= kStateFalling;
    // Nearly equal headings mean a tackler coming from behind, and more than 96 steps apart means
    // one from the front. With the carrier at 0 and the tackler at 128 the difference is 128, so
    // he dives nine times in ten. Anything from 32 to 96 is a side contact, and the sign picks the
    // sequence.
    const int e = AbsDelta(carrier.heading, tackler.heading);
    if (e < 32) {
      Dive(tackler);
    } else if (e > 96) {
      if (SimulationRandom.Random(100) < 90)
        Dive(tackler);
      else
        tackler.anim.SetSequence(11);
    } else {
      tackler.anim.SetSequence(HeadingDelta(carrier.heading, tackler.heading) < 0 ? 13 : 12);
      g.presentation.PlayBlockSound();
    }
  }
  tackler.stateFlags |= kStateGround;
  // On his next attempt TackleChance sees this flag and gives him the tackle without the final
  // roll.
  tackler.sideFlags |= kSideTackleResolved;
  AtLeast(tackler.hitWeight, 2);
}

// Draws come in the order lunge, evasive move, fumble, tackle, each only when its conditions ask
// for it, so moving one shifts every later result of the same seed. The call also counts the
// attempt and may start an evasive move, so it is not a mere query.
int TackleChance(PLAYER& tackler, PLAYER& carrier) {
  GameDriver& g = tackler.game();
  TackleState& t = g.carry.tackle;
  bool lunge = tackler.IsAnimSetD();
  if (!lunge && carrier.Moving() && (tackler.job == kJobPursue || tackler.job == kJobRunDefence))
    lunge = SimulationRandom.Random(100) < kLungeChance[std::clamp<int>(tackler.pursuitKind, 0, 2)];
  bool juke = false;
  if (IsControlled(carrier)) {
    juke = carrier.IsAnimSetE();
  } else if (!carrier.IsAnimSetD()) {
    const int agile = (carrier.ratings[kAgility] + carrier.ratings[kStrength]) / 2;
    // The draw stands first in the condition, so it is spent even when the carrier's job then
    // rules the move out. An average rating of 65 gives a 30 percent chance, and 95 or more gives
    // none.
    if (SimulationRandom.Random(100) < 95 - agile && carrier.job != kJobReadReceivers && carrier.job != kJobThrow) {
      StartEvasiveMove(carrier);
      juke = true;
    }
  }
  // Restarted by the events that give a player the ball.
  const bool grace = !g.play.catchTimer.Expired();
  if (g.lineUp.events.fumblesPossible && g.setup.Rule(kRuleFumbles) && !grace) {
    // Hands of 60 against strength 80 give e = 10 and h = 10 + 20 = 30, a 2 percent chance after
    // the division by 15. An h below 15 cannot cause a fumble.
    const int e = (100 - carrier.ratings[kHands]) / 4;
    const int f = (lunge && juke) ? e * 7 / 5 : ((lunge || juke) ? e * 6 / 5 : e);
    int h = f + tackler.ratings[kStrength] / 4;
    const GameWeather& w = g.setup.weather;
    if (w.conditions == kRainConditions)
      h += 7;
    else if (w.temperature < 37)
      h += 7;
    else if (w.temperature < 50)
      h += 5;
    if (carrier.positionCode == 32 && IsControlled(carrier)) h *= 2;
    if (SimulationRandom.Random(100) < h / 15) return kTackleFumble;
  }
  // Returning before the count means a miss in the grace uses up no attempt. For an offensive
  // carrier the grace only rules out the fumble above.
  if (grace && !carrier.offence) return kTackleMissed;
  ++t.attempts;
  if (carrier.IsAnimSetD() || !t.rolls || (tackler.sideFlags & kSideTackleResolved) || t.attempts > 3)
    return kTackleMade;
  // Ratings of 70 and 60 average 65, which picks entry 6, or -11. A tackler averaging 60 then
  // starts from 60 - 11 + 30 = 79.
  const int i = std::clamp((carrier.ratings[kAgility] + carrier.ratings[kStrength]) / 2 / 10, 0, 9);
  int chance = (tackler.ratings[kHands] + tackler.ratings[kStrength]) / 2 + kEvasion[i] + 30;
  if (Scrimmage(g) && &carrier == g.lineUp.snapTaker && carrier.YardsPastLine() > 0) chance += 30;
  const int from = HeadingTo(tackler.Position(), carrier.Position());
  chance += AbsDelta(carrier.heading, from) <= 96 ? 5 : -5;
  if (juke) chance -= 12;
  if (lunge) chance -= 8;
  // This scales whatever has been added so far, so its place matters: 79 becomes 118 against a
  // standing carrier, and the halving below would bring that to 59.
  if (!carrier.Moving()) chance += chance / 2;
  if (carrier.offence && carrier.YardsPastLine() < 0) {
    // A carrier who is not his team's controlled man gets the halving against any tackler. A
    // controlled one gets it only against a controlled tackler in AnimSetD.
    if (!IsControlled(carrier) || (IsControlled(tackler) && tackler.IsAnimSetD())) chance -= chance / 2;
  }
  if (InTheCrowd(g, carrier) &&
      (tackler.job == kJobBlitz || tackler.job == kJobPassRush || tackler.job == kJobPassRush2))
    chance -= 20;
  // The clamp comes before the bonus, so even a hopeless tackler keeps 5 percent on the first
  // attempt.
  chance = std::clamp(chance, 0, 100);
  return SimulationRandom.Random(100) < chance + kAttemptBonus[std::min<int>(t.attempts, 3)] ? kTackleMade
                                                                                             : kTackleMissed;
}

void TackleAnimation(PLAYER& tackler, PLAYER& victim) {
  GameDriver& g = tackler.game();
  int16_t vx, vy;
  tackler.CombinedVelocity(victim, &vx, &vy);
  tackler.velocityX = vx;
  tackler.velocityY = vy;
  tackler.turn = 0;
  AtLeast(tackler.hitWeight, 2);
  AtLeast(victim.hitWeight, 2);
  // The sound is picked with PresentationRandom, which leaves the SimulationRandom sequence
  // untouched.
  g.presentation.PlaySound(kWaveFirstTackle + PresentationRandom.Random(kTackleWaves));
  const bool victimRising = victim.anim.sequence == 20 && victim.anim.frame < 5;
  // When either man is diving, or the victim is early in sequence 20, both go down separately with
  // the same velocity instead of sharing one of the paired sequences below.
  if (tackler.IsAnimSetD() || victim.IsAnimSetD() || victimRising) {
    if (tackler.stateFlags & kStateLeads) tackler.Disengage();
    AtLeast(tackler.hitWeight, 3);
    AtLeast(victim.hitWeight, 3);
    if (!tackler.IsAnimSetD()) Dive(tackler);
    if (victim.anim.sequence == 20) {
      victim.anim.frame = (uint8_t)(victim.anim.frameCount ? victim.anim.frameCount - 1 : 0);
      victim.anim.flags |= AnimState::kHeld;
    } else if (!victim.IsAnimSetD()) {
      Dive(victim);
    }
    victim.velocityX = tackler.velocityX;
    victim.velocityY = tackler.velocityY;
    victim.turn = 0;
    return;
  }
  tackler.SetKnockDownTime(&victim);
  tackler.stateFlags |= kStateFalling;
  const int e = HeadingDelta(victim.heading, tackler.heading);
  int sequence;
  if (std::abs(e) <= 31) {
    sequence = 22;
  } else if (std::abs(e) < 97) {
    const int motion = HeadingTo({0, 0}, {vx, vy});
    const bool second = AbsDelta(motion, (uint8_t)(victim.heading + 64)) <= 32 || InTheCrowd(g, victim);
    sequence = e >= 0 ? (second ? 86 : 26) : (second ? 88 : 28);
  } else {
    const int h = ToGoal(victim) < 449 ? 50 : (Scrimmage(g) ? 10 : 30);
    sequence = 24;
    if (SimulationRandom.Random(100) < h) {
      sequence = 82;
      victim.hitWeight = 4;
    }
  }
  tackler.anim.SetSequence(sequence);
  tackler.heading = victim.heading;
}

void HitPasser(PLAYER& hitter, PLAYER& passer) {
  GameDriver& g = hitter.game();
  SIM_CHECK(kModule, !g.ball.carrier && passer.job == kJobThrow);
  // Engage is tested last because it acts on both men; a contact that fails an earlier test leaves
  // them unattached.
  if (passer.IsAnimSetA() && passer.anim.frame > 1 && !Held(passer) && Engage(&hitter, &passer)) {
    passer.ChooseAnimation();
    TackleAnimation(hitter, passer);
  }
}

void HitReceiver(PLAYER& hitter, PLAYER& receiver) {
  GameDriver& g = hitter.game();
  const FieldPoint land{g.ball.landX, g.ball.landY};
  if (AbsDelta(hitter.heading, HeadingTo(hitter.Position(), receiver.Position())) > 32) return;
  if (&receiver != g.lineUp.passTarget || &receiver != g.lineUp.catchAttempter) return;
  if (Distance(hitter.Position(), land) >= 360 || Distance(receiver.Position(), land) >= 360) return;
  if (!Engage(&hitter, &receiver)) return;
  receiver.ChooseAnimation();
  TackleAnimation(hitter, receiver);
}

// ---- the end of the play --------------------------------------------------------------

FieldPoint TackleSpotAndStats(GameDriver& g) {
  PLAYER* tackler = g.lineUp.tackler;
  PLAYER* v = g.lineUp.tackled;
  SIM_CHECK(kModule, tackler && v);
  TackleState& t = g.carry.tackle;
  // Here the tackler leads the pair, so the tackled man's position is worked out from his.
  // Sequence 82 puts them on one point, while 86 and 88 set the victim 90 units off to one side or
  // the other.
  if (tackler->stateFlags & kStateLeads) {
    const int s = tackler->anim.sequence;
    if (s == 82) {
      v->x = tackler->x;
      v->y = tackler->y;
    } else if ((s == 86 || s == 88) && std::abs(tackler->x) <= 2399) {
      FieldPoint at = tackler->Position();
      StepAlongHeading(&at, (uint8_t)(tackler->heading + (s == 86 ? 96 : -96)), 90);
      v->x = at.x;
      v->y = at.y;
    }
  } else if (IsDiveSequence(v->anim.sequence) && std::abs(v->x) <= 2399) {
    FieldPoint at = v->Position();
    StepAlongHeading(&at, v->heading, 90);
    v->x = at.x;
    v->y = at.y;
  }
  // A man who ended up behind the spot is put back on it, and one who was carried forward moves it
  // with him, unless it was fixed.
  if (t.spotFixed || (v->y - t.spot.y) * v->ForwardSign() < 0) {
    v->x = t.spot.x;
    v->y = t.spot.y;
  } else {
    t.spot = v->Position();
  }
  if (g.play.touchbackRule || v->InEndZoneOf((v->team + 1) & 1)) return t.spot;
  if (uint8_t* rec = g.stats.PlayerStat(*tackler, statcat::kTackles)) AddStatField(rec, statf::kCount, 1);
  const int y = v->YardsGained(g.situation.ballSpot);
  // Only the man who took the snap can be sacked, and only for a loss. A sack also counts as a
  // tackle, credited just above.
  if (v == g.lineUp.snapTaker && IsPassWatching(g, *v) && y < 0) {
    v->sideFlags |= kSideSacked;
    g.play.highlight += 10;
    if (uint8_t* rec = g.stats.PlayerStat(*tackler, statcat::kSacks)) AddStatField(rec, statf::kCount, 1);
    if (uint8_t* rec = g.stats.PlayerStat(*v, statcat::kPassing)) {
      AddStatField(rec, statf::kTimesSacked, 1);
      AddStatField(rec, statf::kSackYards, -y);
    }
  }
  if (v->InEndZoneOf(v->team))
    if (uint8_t* rec = g.stats.PlayerStat(*tackler, statcat::kSafeties)) AddStatField(rec, statf::kCount, 1);
  return t.spot;
}

void TackleText(GameDriver& g) {
  PLAYER* tackler = g.lineUp.tackler;
  PLAYER* v = g.lineUp.tackled;
  SIM_CHECK(kModule, tackler && v);
  if (g.play.touchbackRule || v->InEndZoneOf((v->team + 1) & 1)) return;
  PlayResult& r = g.play.result;
  if (v->sideFlags & kSideSacked) {
    char gain[48];
    v->GainText(g.situation.ballSpot, gain);
    BeginSummaryText(g, "%s is sacked by ", Tag(*v).c_str());
    AddSummaryText(g, "%s for %s.\x05 ", Tag(*tackler).c_str(), gain);
    r.player3 = tackler;
    SetResultPlayer(r.playerC, tackler);
    r.player1 = v;
    SetResultPlayer(r.playerA, v);
    r.detail |= kDetailSack;
    r.playType |= kPlayTypePass;
    // The loss in field units, a positive number.
    r.yards = -(v->y - g.situation.ballSpot) * v->ForwardSign();
    return;
  }
  BeginSummaryText(g, "%s ", Tag(*v).c_str());
  AddSummaryText(g, "is tackled by %s.\x05 ", Tag(*tackler).c_str());
  // From scrimmage the runner is player2 and the tackler player3; on other plays the tackler is
  // stored as player2.
  if (Scrimmage(g)) {
    r.player2 = v;
    SetResultPlayer(r.playerB, v);
    r.player3 = tackler;
    SetResultPlayer(r.playerC, tackler);
  } else {
    r.player2 = tackler;
    SetResultPlayer(r.playerB, tackler);
  }
}

void InstallTackle(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.hit = [](PLAYER& p, PLAYER& o) { Hit(p, o); };
}

}  // namespace sim
