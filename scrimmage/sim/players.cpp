/*
 * Takes a player from construction to the play itself: his constructor joins him to a side,
 * InitFromSlot loads his ratings, LineUp puts him on his spot from chain 0 and StartPlay moves him
 * to chain 1 and gives him a first job. OPLAYER and DPLAYER run the PLAYER step first in most
 * overrides, then add what their side needs. Ball, line-up and situation are shared through the
 * GameDriver that game() reaches by way of the team, so JoinTeam has to come before the rest.
 * Waits, falls and paired blocks are kept as flags, timers and partner pointers on the players
 * themselves.
 */
#include "players.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "think.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kPlayerModule[] = "Player";
constexpr char kOffenceModule[] = "Oplayer";

// A defender this near the line hesitates at the snap.
constexpr int16_t kHesitateWithin = 630;
constexpr uint16_t kHesitateTicks = 5;
constexpr int16_t kBumpHesitateAcross = 300;
// Standing players this near keep a fallen one down.
constexpr int32_t kGetUpClearance = 90;

// Low byte first, whatever the byte order of the host.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

int Clamp100(int v) { return std::clamp(v, 0, 100); }

// The foul record: depth, roles, position code; chain 0 one box without
// commands; chain 1 one box holding "Block" 4.
void BuildFoulRecord(uint8_t* r, uint16_t positionCode) {
  std::memset(r, 0, 24);
  Put16(r + 2, positionCode);
  uint8_t* p = r + 4;
  Put16(p, 1);  // chain 0: one box at (0, 0), no commands
  p += 2 + 6;
  Put16(p, 1);  // chain 1: one box with one command
  Put16(p + 2 + 4, 1);
  uint8_t* c = p + 2 + 6;
  c[0] = kLogicBlock;
  c[1] = 1;
  Put16(c + 2, 4);
}

}  // namespace

// ---- PLAYER --------------------------------------------------------------------------

PLAYER::PLAYER() : DISPLAY_OBJECT(DisplayKind::Player) {
  pursuitKind = SimulationRandom.Random(3);
  // Kept apart because DecideJob overwrites pursuitKind on a fumble.
  style = pursuitKind;
  steer.avoidTimer.Start(0);
  waitTimer.Start(0);
  knockDownTimer.Start(0);
  holdTimer.Start(0);
}

// The check fails for a player who has not been through JoinTeam, which sets both pointers.
GameDriver& PLAYER::game() const {
  SIM_CHECK(kPlayerModule, fieldTeam && fieldTeam->driver);
  return *fieldTeam->driver;
}

void PLAYER::JoinTeam(GameDriver& g, int teamIndex) {
  team = teamIndex & 1;
  fieldTeam = &g.sides[team];
  fieldTeam->driver = &g;
  if (g.situation.Team(team).direction == 0) sideFlags |= kSideAttacksMinusY;
  anim.Init(team == 0);
  // Headings count 256 to the circle, so 128 is half a turn from +y.
  if (sideFlags & kSideAttacksMinusY) heading = 128;
}

// Reads the offence flag and the team, so it runs after the derived constructor. Ratings are
// copied afresh from the record before they are adjusted, so a second call does not compound the
// adjustment.
void PLAYER::InitFromSlot(int slot) {
  SIM_CHECK(kPlayerModule, slot >= 0 && slot < kOnField);
  GameDriver& g = game();
  const OnFieldRecord& r = g.personnel[team].records[slot];
  id = r.id;
  jersey = r.jersey;
  energyLevel = r.energyLevel;
  identity[0] = r.identity[0];
  identity[1] = r.identity[1];
  std::memcpy(ratings, r.ratings, sizeof ratings);
  formationSlot = (uint8_t)slot;
  // Without an attached record he keeps the position code he already has.
  if (logic.Attached()) positionCode = logic.RecordPositionCode();
  hitWeight = 0;
  readCount = 0;
  readDelay = 0;
  reactionDelay = 0;
  decided = 0;
  topSpeed = acceleration = baseAcceleration = 0;
  velocityX = velocityY = 0;
  turnRate = 0;
  turn = 0;

  // Against a computer defence a person's offence plays harder downs and
  // plays the defence has seen work weaker.
  int c = 0;
  const GameSituation& s = g.situation;
  if (g.lineUp.playKind == kFieldScrimmage && ComputerSide(g, s.defence) &&
      !ComputerSide(g, s.offence)) {
    // AttackSign turns the spot into the offence's own direction, so the distance comes out the
    // same whichever way it attacks.
    const int toGoal = kGoalLine - s.ballSpot * s.AttackSign();
    const int e = (s.down == 3 || toGoal <= 5 * kUnitsPerYard) ? 10 : 0;
    if (!offence) {
      c = e;
    } else {
      c = -e;
      const PlayRef* called = g.personnel[s.offence].calledPlay;
      if (called && called->planSlot >= 0) {
        int gained = 0;
        const int n = g.driveRing[s.offence].Appearances((uint8_t)called->planSlot, &gained);
        // Third down, a play seen twice with 8 gained: c = -(10 + 20) = -30, and a rating of 70
        // becomes 70 - 21 = 49. A gain of exactly 5 does not count.
        if (n > 0 && gained > 5) c = -(e + 10 * n);
      }
    }
  }
  // The division drops the fraction: 75 at -10 percent loses 7 and becomes 68. The clamp matters
  // for raises, where 95 at +10 percent would give 104.
  if (c != 0)
    for (uint8_t& rating : ratings) rating = (uint8_t)Clamp100(rating + rating * c / 100);
  // Taken after the adjustment, so it holds the adjusted speed.
  startSpeed = ratings[kSpeed];
}

void PLAYER::LineUp() {
  logic.OpenChain(0);
  // The formation spot is the point of his first box, an offset from the
  // ball in a frame where the offence attacks toward +y.
  GameDriver& g = game();
  // With sign -1, the ball at (100, 500) and a box of (40, -60), he stands at (60, 560), still
  // behind the ball for an offence attacking toward -y.
  const int sign = g.situation.AttackSign();
  x = (int16_t)(g.situation.ballX + sign * logic.BoxX());
  y = (int16_t)(g.situation.ballSpot + sign * logic.BoxY());
  if (g.routines.placeOnSpot) g.routines.placeOnSpot(*this);
}

void PLAYER::StartPlay() {
  GameDriver& g = game();
  // The foul comes first and returns early, so a fouling player ignores an audible.
  if (g.lineUp.preSnapFoul == this) {
    BuildFoulRecord(foulRecord, (uint16_t)positionCode);
    logic.AttachRecord(foulRecord);
    logic.OpenChain(1);
    return;
  }
  // Opened before the audible is asked for, so chain 1 stands when the routine is empty or returns
  // false.
  logic.OpenChain(1);
  LogicPosition audible;
  if ((fieldTeam->flags & FieldTeam::kAudibleInForce) && g.routines.audibleChain &&
      g.routines.audibleChain(*this, &audible))
    logic.Restore(audible);
}

void PLAYER::PickBlockTarget(PLAYER* nearest) {
  if ((job == kJobBlock || job == kJobPassBlock) && game().routines.pickBlockTarget)
    game().routines.pickBlockTarget(*this, nearest);
}

// Both refusals come before the first write, so a false return leaves the ball and line-up as they
// were. A man paired with a teammate can still take it.
bool PLAYER::TakeBall() {
  if (Down()) return false;
  if (Engaged() && partner && partner->team != team) return false;
  GameDriver& g = game();
  waiting = 0;
  g.ball.carrier = this;
  g.lineUp.events.throwAwaySlot = false;
  g.lineUp.checkOffReceiver = nullptr;
  g.lineUp.handoffTarget = nullptr;
  g.play.catchTimer.Start(0);  // a handoff or a pick-up ends the grace of a catch
  if (fieldTeam->arcade == kLevelAdvanced && g.routines.followBall) g.routines.followBall(*fieldTeam);
  return true;
}

void PLAYER::DecideJob() {
  GameDriver& g = game();
  waiting = 0;
  stateFlags &= (uint8_t)~kStateSet;
  const PLAYER* carrier = g.ball.carrier;
  if (carrier && carrier->team == team) {
    job = carrier == this ? kJobCarrier : kJobBlock;
    if (carrier == this) SetRunKind(g, 0);
    return;
  }
  if (!carrier && (g.ball.holdState == kHoldDead || g.ball.holdState == kHoldDeadBouncing)) {
    job = kJobEaseOff;
    return;
  }
  // Reached by both teams: the side without the ball, and everyone while a live ball has no
  // carrier.
  job = kJobPursue;
  if (g.play.ballState == kBallFumbled) pursuitKind = 2;
}

void PLAYER::ReactionTick() {
  if (reactionDelay <= 0) return;
  // A delay of 3 counts to 2, then 1, and the third call acts. At 0 the test above stops it from
  // acting again.
  if (--reactionDelay > 0) return;
  logic.RunToEnd();
  DecideJob();
}

void PLAYER::StartWait(uint16_t ticks) {
  waiting = 1;
  waitTimer.Start(ticks);
  Brake();
  ChooseAnimation();
}

// The tick on which the timer runs out still brakes and picks an animation, yet returns true.
// DecideJob and TakeBall cut a wait short by clearing waiting and leave the timer alone.
bool PLAYER::WaitDone() {
  if (waiting) {
    if (waitTimer.Expired()) waiting = 0;
    Brake();
    ChooseAnimation();
  }
  return !waiting;
}

void PLAYER::SetKnockDownTime(const PLAYER* hitter) {
  // Agility 60 gives 14 to 16 ticks. A hitter adds 5, and a controlled player on either end adds 3
  // once, for 22 to 24.
  int ticks = SimulationRandom.Random(3) + 10 + (100 - ratings[kAgility]) / 10;
  const bool controlled = fieldTeam && fieldTeam->controlled == this;
  const bool hitterControlled = hitter && hitter->fieldTeam && hitter->fieldTeam->controlled == hitter;
  if (controlled || hitterControlled) ticks += 3;
  if (hitter) ticks += 5;
  knockDownTimer.Start((uint16_t)ticks);
}

void PLAYER::FallDown() {
  static const int kFalls[3] = {12, 13, 11};
  anim.SetSequence(kFalls[SimulationRandom.Random(3)]);
  // Only the falling flag is set here; GetUpCheck acts on the ground flag, so it does not raise
  // him while he is still falling.
  stateFlags |= kStateFalling;
  SetKnockDownTime(nullptr);
}

namespace {

// Nobody standing is near enough to keep him down.
bool ClearToRise(GameDriver& g, const PLAYER& p) {
  for (int i = 0; i < g.play.playerCount; ++i) {
    const PLAYER* o = g.play.players[i];
    // Men on the ground are passed over, but one who is still falling counts as standing.
    if (!o || o == &p || (o->stateFlags & kStateGround)) continue;
    const int32_t dx = o->x - p.x, dy = o->y - p.y;
    // Squares are compared to avoid a root. The limit is inclusive: an offset of (54, 72) is
    // exactly 90 away and keeps him down.
    if (dx * dx + dy * dy <= kGetUpClearance * kGetUpClearance) return false;
  }
  return true;
}

}  // namespace

// True means he is not on the ground, whether he just rose or never was there. A leader raises his
// partner with him: the partner's spot must be clear too if he is down, but the partner's own
// timer is not asked.
bool PLAYER::GetUpCheck() {
  if (!(stateFlags & kStateGround)) return true;
  GameDriver& g = game();
  if (!knockDownTimer.Expired() || !ClearToRise(g, *this)) return false;
  if ((stateFlags & kStateLeads) && partner && (partner->stateFlags & kStateGround) && !ClearToRise(g, *partner))
    return false;
  stateFlags &= (uint8_t)~(kStateFalling | kStateGround);
  if ((stateFlags & kStateLeads) && partner) partner->stateFlags &= (uint8_t)~(kStateFalling | kStateGround);
  return true;
}

bool Engage(PLAYER* leader, PLAYER* held) {
  if (!leader || !held || leader == held) return false;
  // Tested for both men before anything is written, so a refusal leaves no half-made pair. The two
  // partner pointers must always mirror each other, which Disengage relies on.
  if (leader->Engaged() || held->Engaged() || leader->Down() || held->Down()) return false;
  leader->stateFlags |= kStateLeads;
  leader->partner = held;
  leader->partnerJersey = held->jersey;
  held->stateFlags |= kStateHeld;
  held->partner = leader;
  leader->turn = 0;
  held->turn = 0;
  return true;
}

// Only the leader may call this; the check fails for the held man. The pointer is saved first
// because both links are cleared, and the caller gets the freed man back.
PLAYER* PLAYER::Disengage() {
  SIM_CHECK(kPlayerModule, (stateFlags & kStateLeads) && partner && (partner->stateFlags & kStateHeld));
  PLAYER* held = partner;
  stateFlags &= (uint8_t)~kStateLeads;
  partner = nullptr;
  held->stateFlags &= (uint8_t)~(kStateHeld | kStateSteered);
  held->partner = nullptr;
  return held;
}

int16_t PLAYER::StepToward(int16_t from, int16_t to) const {
  if (from == to) return 0;
  const GameDriver& g = game();
  const int limit = (g.ball.carrier == this && g.lineUp.events.carrierInMesh) ? g.movement.speed : acceleration;
  const int d = to - from;
  // The clamp stops him from overshooting: from 50 to 0 with a limit of 20 the steps are -20, -20,
  // -10. The limit must not be negative, since std::clamp needs its low bound below or equal to
  // its high one.
  return (int16_t)std::clamp(d, -limit, limit);
}

bool PLAYER::Brake() {
  turn = 0;
  if (!Moving()) return true;
  // Each axis slows by itself, so the direction can swing: (30, 10) with a limit of 10 becomes
  // (20, 0). With the acceleration of 0 that InitFromSlot leaves, the velocity does not change.
  velocityX = (int16_t)(velocityX + StepToward(velocityX, 0));
  velocityY = (int16_t)(velocityY + StepToward(velocityY, 0));
  return !Moving();
}

// ---- OPLAYER -------------------------------------------------------------------------

OPLAYER::OPLAYER(GameDriver& g) {
  offence = true;
  JoinTeam(g, g.situation.offence);
}

void OPLAYER::LineUp() {
  PLAYER::LineUp();
  ChooseAnimation();
}

void OPLAYER::StartPlay() {
  PLAYER::StartPlay();
  GameDriver& g = game();
  PlaySetupState& s = g.lineUp;
  const bool kickOrPunt = s.playKind == kFieldKick || s.playKind == kFieldPunt;
  job = (this == s.snapTaker && !kickOrPunt) ? kJobEaseOff : kJobBlock;
  // A lineman whose chain holds nothing more takes his block from the called play, replacing the
  // job set above. A pass category with a type of 0x0003 means pass block; with 0x0103 the high
  // byte is set and he run blocks.
  if (!Skill() && !logic.Current() && logic.AtEnd()) {
    if (fieldTeam->play.category & kCategoryPass && (fieldTeam->play.type >> 8) == 0) {
      job = kJobPassBlock;
    } else {
      job = kJobRunBlock;
      runBlockDirection = 0;
    }
  }
  if (const uint8_t* c = logic.Current(); c && LogicCursor::Code(c) == kLogicBlock) {
    SIM_CHECK(kOffenceModule, LogicCursor::ArgCount(c) >= 1);
    if (g.routines.blockCommand) g.routines.blockCommand(*this, LogicCursor::Arg(c, 0));
  }
  if (this == s.snapTaker) {
    // Handoff is in the list although it sets no flag: when it is the command found, he is not
    // marked as a passer.
    static const uint8_t kGiveUp[] = {kLogicTimedPass, kLogicPass, kLogicSpike, kLogicHandoff};
    const uint8_t* c = logic.FindCommand(kGiveUp, 4);
    if (c && LogicCursor::Code(c) != kLogicHandoff) offenceFlags2 |= kOff2Passer;
  }
  if (this == s.snapper) anim.SetSequence(60);
  // On a punt the snap taker kicks, so s.kicker is consulted only for the other two kinds.
  const bool kicks = (s.playKind == kFieldKick && this == s.kicker) || (s.playKind == kFieldPunt && this == s.snapTaker) ||
                     (s.playKind == kFieldGoal && this == s.kicker);
  if (kicks && g.routines.kickSetup) g.routines.kickSetup(*this);
}

void OPLAYER::PickBlockTarget(PLAYER* nearest) {
  PLAYER::PickBlockTarget(nearest);
  if (job == kJobGetOpen && game().routines.pickOpenPoint) game().routines.pickOpenPoint(*this);
}

bool OPLAYER::TakeBall() {
  GameDriver& g = game();
  PlaySetupState& s = g.lineUp;
  // Saved because the switch below marks his plan before it is known whether he can take the ball;
  // a refusal puts both back.
  const uint8_t flags = offenceFlags, flags2 = offenceFlags2;
  // What he will do with the ball decides how he takes it.
  static const uint8_t kPlans[] = {kLogicTimedPass, kLogicPass, kLogicHandoff, kLogicDownBall, kLogicSpike};
  const uint8_t* c = logic.FindCommand(kPlans, 5);
  const uint8_t code = c ? LogicCursor::Code(c) : 0;
  bool timedNow = false, checkOff = false;
  switch (code) {
    case kLogicTimedPass:
      if (fieldTeam->arcade == kLevelAdvanced)
        timedNow = true;
      else
        offenceFlags2 |= kOff2TimedPassOrSpike;
      break;
    case kLogicPass: checkOff = true; break;
    case kLogicHandoff: offenceFlags |= kOffHandoff; break;
    case kLogicDownBall: offenceFlags2 |= kOff2DownBall; break;
    case kLogicSpike: offenceFlags2 |= kOff2TimedPassOrSpike; break;
    default: break;
  }
  // The snap names its receiver the handoff target only for its catch; how
  // the snap taker takes it is the punt and fake field goal rule below (a
  // holder keeps his hold for the kick).
  const bool handedTo = s.handoffTarget == this && g.play.ballState != kBallSnapped &&
                        !(offenceFlags & kOffHandoffFake);
  // This clears handoffTarget, which is why handedTo is worked out before it.
  if (!PLAYER::TakeBall()) {
    offenceFlags = flags;
    offenceFlags2 = flags2;
    return false;
  }
  if (timedNow && g.routines.startTimedPass) g.routines.startTimedPass(*this);
  if (checkOff && g.routines.startCheckOff) g.routines.startCheckOff(*this);
  if (handedTo || (this == s.snapTaker && (s.playKind == kFieldPunt || s.playKind == kFieldFakeGoal))) ChooseAnimation();
  if (g.routines.recomputeMesh) g.routines.recomputeMesh(*this);
  const bool keepsWatch = code == kLogicHandoff || code == kLogicTimedPass || code == kLogicSpike || checkOff;
  // Only a plan that still gives the ball up by pass, spike or handoff keeps the watch; downing
  // the ball or having no plan ends it.
  if (!keepsWatch && g.routines.endPassWatch) g.routines.endPassWatch();
  return true;
}

void OPLAYER::Think() { OffenceThink(*this); }

void OPLAYER::ChooseAnimation() {
  if (game().routines.offenceAnimation) game().routines.offenceAnimation(*this);
}

// ---- DPLAYER -------------------------------------------------------------------------

DPLAYER::DPLAYER(GameDriver& g) {
  offence = false;
  JoinTeam(g, g.situation.defence);
  defenceTimer.Start(0);
}

void DPLAYER::LineUp() {
  PLAYER::LineUp();
  ChooseAnimation();
  // Read after the base call, so it includes any move placeOnSpot made.
  lineUpY = y;
  // The flag has to be set before LineUp for the delay to be drawn.
  if (defenceFlags & kDefDelayedStance) defenceTimer.Start((uint16_t)SimulationRandom.Random(40));
}

void DPLAYER::StartPlay() {
  PLAYER::StartPlay();
  GameDriver& g = game();
  // A default that defensiveCommands may replace, so the tests below must follow that call.
  job = kJobPursue;
  if (g.routines.defensiveCommands) g.routines.defensiveCommands(*this);
  // Exactly 630 from the ball along the field still hesitates; 631 does not.
  if (std::abs(y - g.situation.ballSpot) > kHesitateWithin || !IsUpright()) return;
  // A cover man with nothing left to do and a bump man split wide go at
  // once.
  if ((job == kJobManCoverage || job == kJobZoneCoverage) && logic.AtEnd()) return;
  if (job == kJobBumpCoverage && std::abs(x - g.situation.ballX) > kBumpHesitateAcross) return;
  StartWait(kHesitateTicks);
}

void DPLAYER::Think() { DefenceThink(*this); }

void DPLAYER::ChooseAnimation() {
  if (game().routines.defenceAnimation) game().routines.defenceAnimation(*this);
}

}  // namespace sim
