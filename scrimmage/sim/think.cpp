/*
 * Gives an offence or defence player one tick of thought. OffenceThink and DefenceThink advance
 * the animation and choose by whether the play is live and by the sequence number; sequences with
 * steps of their own finish the tick there. A free player goes on to OffenceAct or DefenceAct,
 * where kneeling, celebrating and user control come before the play's logic. That logic runs the
 * current command of his chain and falls back on his job once the chain is spent. Commands, jobs
 * and user control mostly call entries of the driver's routines table, which may be empty, and
 * share the state of the play through GameDriver.
 */
#include "think.h"

#include <cstdlib>

#include "ball.h"
#include "carrier.h"
#include "checks.h"
#include "decisions.h"
#include "formation.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "play_events.h"
#include "scrimmage/base/frame/controls.h"
#include "vosk/twoplayer/multiplayer.h"

namespace sim {

namespace {

constexpr const char* kOffenceModule = "Oplayer";
constexpr const char* kRunModule = "Run";

// Command codes the dispatch reads itself.
enum : uint8_t {
  kCmdMoveTo = 2,
  kCmdWait = 4,
  kCmdPursuitIs = 15,
  kCmdLookForPass = 36,
  kCmdStopLooking = 37,
  kCmdPunt = 38,
  kCmdKick = 39,
  kCmdCatchKickoff = 40,
  kCmdOnsideLeft = 41,
  kCmdOnsideRight = 42,
  kCmdSquib = 43,
  kCmdBlockMoveTo = 46,
  kCmdToDepth = 100,
  kCmdOnHeading = 101,
  kCmdToMate = 102,
};

constexpr int kWhistleWave = 149;
// A man in the set position has left it once turned this far.
constexpr int kSetTurn = 8;
// Command 100: the snap taker this near the line runs straight; the
// others first go this far across.
constexpr int kDepthNearLine = 180;
constexpr int kDepthAcross = 270;
// Only a direction to run in: RunToDepth stops steering here once he is kDepthAcross from the ball
// or otherwise wide enough, well short of this x.
constexpr int16_t kDepthWide = 1950;
// The comparison is strict, so a distance of 358 counts as reached and 359 does not.
constexpr int32_t kMateReached = 359;

bool AtEnd(const PLAYER& p) { return SequenceHeld(p); }
// Frames count from 0: with a frameCount of 8 this holds from frame 7. A sequence without frames
// has no last frame.
bool OnLastFrame(const PLAYER& p) { return p.anim.frameCount > 0 && p.anim.frame + 1 >= p.anim.frameCount; }
bool IsCarrier(const PLAYER& p) { return p.game().ball.carrier == &p; }
bool Controlled(const PLAYER& p) { return p.fieldTeam && p.fieldTeam->controlled == &p; }

// A job number outside the table, or one with no routine set, does nothing this tick; callers need
// not check first.
void RunJob(PLAYER& p, int job) {
  if (job >= 0 && job < kJobRoutines && p.game().routines.jobs[job]) p.game().routines.jobs[job](p);
}

// With no routine set the snap is never ready, and players held in sequences 58, 71 and 90 keep
// waiting.
bool SnapReady(GameDriver& g) { return g.routines.snapReady && g.routines.snapReady(); }


// The set position is left once he is past the line, turned away from
// forward or moving forward.
void LeaveSetPosition(OPLAYER& p) {
  if (!(p.stateFlags & kStateSet)) return;
  // The sign turns field velocity into progress: with a forward sign of -1, a velocityY of -5
  // gives 5, which is forward.
  const bool forward = p.velocityY * p.ForwardSign() > 0;
  if (p.YardsPastLine() > 0 || std::abs(HeadingDelta(p.heading, p.ForwardHeading())) > kSetTurn || forward)
    p.stateFlags &= (uint8_t)~kStateSet;
}

// Clears the flag as well as setting it, so a player who is not the passer cannot keep a set
// position from earlier.
void TakePasserSet(OPLAYER& p) {
  if (p.offenceFlags2 & kOff2Passer)
    p.stateFlags |= kStateSet;
  else
    p.stateFlags &= (uint8_t)~kStateSet;
}

// The sequence number decides who owns the tick. Throwing, exchanging, snapping and kicking are
// handled here and return; only a player in animation set B, and not stuck on the ground, reaches
// OffenceAct through the default case.
void OffenceAfterSnap(OPLAYER& p) {
  GameDriver& g = p.game();
  PlaySetupState& s = g.lineUp;
  PlayerRoutines& r = g.routines;
  LeaveSetPosition(p);
  switch (p.anim.sequence) {
    case 0:
    case 91:
    case 92:
    case 93:  // throwing
      if (r.throwStep) r.throwStep(p);
      return;
    case 4:  // handoff or pitch motion
      if (r.exchangeStep) r.exchangeStep(p);
      return;
    case 31:  // stance
      if (!p.WaitDone() || !AtEnd(p)) return;
      // The man the snap is meant for stays in his stance until he carries the ball; the others
      // rise, or choose an animation if the stance is at frame 0.
      if (&p == s.snapTarget && !IsCarrier(p))
        p.Brake();
      else if (p.anim.frame != 0)
        Rise(p);
      else
        p.ChooseAnimation();
      return;
    case 35:  // throwing a fake
      if (AtEnd(p)) p.ChooseAnimation();
      p.Brake();
      return;
    case 55:
      p.anim.SetSequence(56);
      return;
    case 56:
      if (!AtEnd(p)) return;
      // Comes before ChooseAnimation, so the set flag already matches his role when the next
      // animation is chosen.
      TakePasserSet(p);
      // The passer's drop: straight back at his top speed, without turning.
      if (p.offenceFlags2 & kOff2Passer) p.Accelerate((uint8_t)(p.ForwardHeading() + 128), p.topSpeed);
      p.ChooseAnimation();
      return;
    case 57:
      p.anim.SetSequenceHold(58);
      return;
    case 58:
      // Sequence 58 has no other way out here: he holds it until the snap is ready.
      if (SnapReady(g)) {
        TakePasserSet(p);
        p.ChooseAnimation();
      }
      return;
    case 60:  // snapping
      p.Brake();
      if (AtEnd(p)) p.ChooseAnimation();
      if (p.anim.frame == 3 && r.snapExchange) r.snapExchange(p);
      return;
    case 67: {  // kicking
      if (p.anim.frame == 2) {
        // The kick routines are told whether the kicker's side has a nonzero arcade setting.
        const bool meter = p.fieldTeam->arcade != 0;
        if (s.playKind == kFieldKick) {
          // Frame 2 is the moment of the kick and ends the tick whether or not a kick was made. A
          // field goal also needs the ball in the snap taker's hands; if he does not carry it, the
          // kicker swings through without calling the kick routine.
          if (r.kickoffKick) r.kickoffKick(p, meter);
        } else if (s.playKind == kFieldGoal && s.snapTaker && g.ball.carrier == s.snapTaker) {
          if (r.fieldGoalKick) r.fieldGoalKick(p, meter);
          s.snapTaker->ChooseAnimation();
        }
        return;
      }
      if (AtEnd(p))
        p.ChooseAnimation();
      else
        p.Brake();
      return;
    }
    case 70:  // punting
      if (p.anim.frame == 4) {
        if (r.puntKick) r.puntKick(p);
        return;
      }
      if (AtEnd(p))
        p.ChooseAnimation();
      else
        p.Brake();
      return;
    case 71:
    case 90:  // punter and holder waiting for the snap
      if (p.anim.frame == 0) {
        // The animation waits on frame 0 with its held flag set; clearing the flag lets it run on
        // from there.
        if (SnapReady(g)) p.anim.flags &= (uint8_t)~AnimState::kHeld;
        return;
      }
      if (!AtEnd(p)) return;
      // Headings are bytes with 256 steps to the circle, so adding 128 reverses one: 200 + 128
      // wraps to 72. In sequence 71 he turns to face away from forward.
      if (p.anim.sequence == 71) p.TurnToward((uint8_t)(p.ForwardHeading() + 128));
      // A holder with the ball keeps his pose until the kick is under way; choosing an animation
      // sooner would break it off.
      if (IsCarrier(p) && p.anim.sequence == 90 && !g.play.kickUnderWay) return;
      p.ChooseAnimation();
      return;
    default:
      if (!p.IsAnimSetB()) {
        RunSequence(p);
        return;
      }
      // A man on the ground who may not get up yet spends the tick braking and never reaches his
      // commands or his job.
      if ((p.stateFlags & kStateGround) && !p.GetUpCheck()) {
        p.Brake();
        p.ChooseAnimation();
        return;
      }
      OffenceAct(p);
  }
}

// The kicker of a kickoff waits for his side's button; a computer side's
// kicker goes at once, and so does every kicker of a two-player game
// played without frame sync, whose control words are always clear.
void KickerBeforeKick(OPLAYER& p) {
  GameDriver& g = p.game();
  const bool unsynced = AMultiPlayer.IsActive() && !AMultiPlayer.FrameSync();
  if (!ComputerSide(g, p.team) && !unsynced) {
    const uint16_t w = g.input.side[p.team];
    // Only a fresh press counts: the button must be down and its Was bit clear, so one held over
    // from earlier does not start the kick.
    if (!(w & kCtlButton1) || (w & kCtlWasButton1)) return;
  }
  // A free kick opens the play at once. Otherwise he starts sequence 68, and OffenceBeforeSnap
  // opens the play when that approach ends.
  if (g.lineUp.kickKind == kKickFree) {
    StartPlayPhase(g, 1);
    p.ChooseAnimation();
    return;
  }
  g.presentation.PlaySound(kWhistleWave);
  p.anim.SetSequence(68);
}

// Chooses by sequence like OffenceAfterSnap, but accepts only the sequences listed; another one is
// reported through BadSequence.
void OffenceBeforeSnap(OPLAYER& p) {
  GameDriver& g = p.game();
  const PlaySetupState& s = g.lineUp;
  switch (p.anim.sequence) {
    case 18:
    case 21:
    case 30:
    case 31:
    case 33:
    case 34:
    case 84:
      if (s.playKind == kFieldKick && g.play.kickoffNotKicked && &p == s.kicker) {
        KickerBeforeKick(p);
        return;
      }
      SIM_CHECK(kOffenceModule, !p.Down());
      OffencePreSnap(p);
      return;
    case 49:
    case 72:
    case 74:
      RunSequence(p);
      return;
    case 55:
    case 57:
    case 71:
    case 90:
      // The ready flag is raised before the cadence routine runs, so that routine finds this
      // player already counted as ready.
      p.offenceFlags |= kOffReady;
      if (g.routines.cadence) g.routines.cadence(p);
      return;
    case 68:  // the kicker's approach
      if (AtEnd(p)) {
        StartPlayPhase(g, 1);
        p.ChooseAnimation();
      }
      return;
    default:
      BadSequence(p, kOffenceModule);
  }
}

// "Stop and wait for" its ticks.
void WaitCommand(PLAYER& p, const uint8_t* c) {
  // The chain moves on at once, but RunLogic and DefenceAct test WaitDone before reading a
  // command, so the next one starts only after these ticks.
  p.StartWait((uint16_t)LogicCursor::Arg(c, 0));
  p.logic.Next();
}

// "Run": the carrier takes the run kind of its argument and runs a step.
void RunCommand(PLAYER& p, const uint8_t* c) {
  p.job = kJobCarrier;
  // The argument counts from 1: 1 gives kind 0, and 6 gives 5, which SetRunKind turns into 1. The
  // kind is set before the carrier's routine runs, so its first step already uses it.
  SetRunKind(p.game(), LogicCursor::Arg(c, 0) - 1);
  RunJob(p, kJobCarrier);
  p.logic.Next();
}

// The first steps of both sides' dispatch: the touchback kneel and the
// scorer's celebration take the tick.
bool KneelsOrCelebrates(PLAYER& p) {
  GameDriver& g = p.game();
  PlayerRoutines& r = g.routines;
  if (r.touchbackKneel && r.touchbackKneel(p)) return true;
  if (&p != g.lineUp.scorer) return false;
  if (r.celebrate) r.celebrate(p);
  // The scorer's tick is used up even when no celebration routine is set.
  return true;
}

// The next command once a route point is reached; a stop unless the next
// is another "Move to".
void DefenceMoveTo(DPLAYER& p, const uint8_t* c) {
  p.ChooseAnimation();
  if (!p.GoTo(p.BoxPoint(c))) return;
  // Looking at the next command before braking lets a route of several points run through its
  // corners without stopping at each.
  const uint8_t* next = p.logic.Next();
  if (!next || LogicCursor::Code(next) != kCmdMoveTo) p.Brake();
}

// Command 100: to a depth forward of the line, from wide enough out.
void RunToDepth(OPLAYER& p, const uint8_t* c) {
  GameDriver& g = p.game();
  const int16_t line = g.situation.ballSpot;
  const int16_t ballX = g.situation.ballX;
  // kOffWorkPoint marks that the target is fixed. Until then the start conditions are tested again
  // each tick; afterwards he keeps to the stored point even if the conditions change.
  if (!(p.offenceFlags & kOffWorkPoint)) {
    const bool straight = &p == g.lineUp.snapTaker || std::abs(p.y - line) <= kDepthNearLine ||
                          p.OutsideTackleBox() || std::abs(p.x - ballX) >= kDepthAcross;
    if (!straight) {
      // Runs level, keeping his own y, toward the side of the ball he is already on; a man exactly
      // at the ball's x goes to the plus side. With the ball at x 0, one starting at -100 heads
      // for -1950 and turns upfield by -270.
      p.GoTo({(int16_t)(p.x >= ballX ? kDepthWide : -kDepthWide), p.y});
      return;
    }
    p.workX = p.x;
    p.workY = (int16_t)(line + LogicCursor::Arg(c, 0) * p.ForwardSign());
    p.offenceFlags |= kOffWorkPoint;
  }
  if (!p.GoTo({p.workX, p.workY})) return;
  p.offenceFlags &= (uint8_t)~kOffWorkPoint;
  p.logic.Next();
}

// Command 101: on a heading given in the team's frame, mirrored on the
// left, until he leaves the field's inside.
void RunOnHeading(OPLAYER& p, const uint8_t* c) {
  GameDriver& g = p.game();
  if (!(p.offenceFlags & kOffWorkPoint)) {
    uint8_t h = (uint8_t)LogicCursor::Arg(c, 0);
    if (p.sideFlags & kSideAttacksMinusY) h = (uint8_t)(h + 128);
    // Negating a heading mirrors it across the field's long axis. Argument 32 becomes 224 left of
    // the ball for the side attacking +y. For the other side it first becomes 160, and then 96 for
    // a man at a greater x than the ball, which is his left.
    if ((p.x - g.situation.ballX) * p.ForwardSign() < 0) h = (uint8_t)-h;
    p.motionHeading = h;
    p.offenceFlags |= kOffWorkPoint;
  }
  if (IsInsideField(p.Position())) {
    p.Head(p.motionHeading);
    return;
  }
  // Cleared before the chain moves on, because commands 100 and 101 share this flag; left set, the
  // next of them would use a stale point or heading.
  p.offenceFlags &= (uint8_t)~kOffWorkPoint;
  p.logic.Next();
}

// Command 102: toward the team-mate of a formation slot.
void RunToMate(OPLAYER& p, const uint8_t* c) {
  const int slot = LogicCursor::Arg(c, 0);
  SIM_CHECK(kOffenceModule, slot >= 0 && slot < kOnField && p.fieldTeam->players[slot]);
  PLAYER* mate = p.fieldTeam->players[slot];
  if (Distance(p.Position(), mate->Position()) < kMateReached) {
    p.logic.Next();
    return;
  }
  p.GoToward(mate);
}

// The first switch screens commands that need the ball; the second carries them out. Some cases
// leave the chain where it is, and the same command is then read again next tick.
void OffenceCommand(OPLAYER& p, const uint8_t* c) {
  GameDriver& g = p.game();
  PlayerRoutines& r = g.routines;
  const uint8_t code = LogicCursor::Code(c);
  p.ChooseAnimation();
  switch (code) {
    case kLogicTimedPass:
    case kLogicPass:
    case kLogicRun:
    case kLogicHandoff:
    case 28:
      // Without the ball he brakes and stays on this command, so it can still run once he becomes
      // the carrier.
      if (!IsCarrier(p)) {
        p.Brake();
        p.ChooseAnimation();
        return;
      }
      break;
    case kLogicPassToBox:
      if (!IsCarrier(p)) {
        // Here a man without the ball does not wait: he skips the pass, together with its
        // companion command if that follows, and goes on with his chain next tick.
        const uint8_t* next = p.logic.Next();
        if (next && LogicCursor::Code(next) == kLogicPassCompanion) p.logic.Next();
        return;
      }
      break;
    default: break;
  }
  switch (code) {
    case kCmdMoveTo: OffenceMoveTo(p); return;
    case kCmdBlockMoveTo: OffenceBlockMoveTo(p); return;
    case kLogicBlock:
      if (r.blockCommand) r.blockCommand(p, LogicCursor::ArgCount(c) > 0 ? LogicCursor::Arg(c, 0) : 0);
      return;
    case kCmdWait: WaitCommand(p, c); return;
    case kLogicRun: RunCommand(p, c); return;
    case kCmdPursuitIs:
      // Only an undecided player becomes a pursuer; a job already taken stays, though the pursuit
      // kind is stored either way. The argument counts from 1.
      if (p.job == kJobUndecided) p.job = kJobPursue;
      p.pursuitKind = LogicCursor::Arg(c, 0) - 1;
      p.logic.Next();
      return;
    case kCmdLookForPass:
      p.offenceFlags |= kOffLookForPass;
      p.logic.Next();
      return;
    case kCmdStopLooking:
      p.offenceFlags &= (uint8_t)~kOffLookForPass;
      p.logic.Next();
      return;
    case kCmdPunt:
      if (IsCarrier(p)) {
        p.anim.SetSequence(70);
        p.logic.Next();
      } else {
        p.Brake();
        p.TurnToward(p.ForwardHeading());
      }
      return;
    case kCmdKick:
    case kCmdOnsideLeft:
    case kCmdOnsideRight:
    case kCmdSquib:
      // Only the motion starts here; the ball is kicked when OffenceAfterSnap sees frame 2 of
      // sequence 67.
      p.anim.SetSequence(67);
      p.logic.Next();
      return;
    case kLogicDownBall:
      p.anim.SetSequence(59);
      if (r.downBall) r.downBall(p);
      p.logic.Next();
      return;
    case kCmdToDepth: RunToDepth(p, c); return;
    case kCmdOnHeading: RunOnHeading(p, c); return;
    case kCmdToMate: RunToMate(p, c); return;
    case kLogicPassToBox:
    case kLogicTimedPass:
    case kLogicPass:
    case 29:
    case kLogicSpike:
    case kLogicHandoff:
    case 28:
    case 30:
      if (r.offenceCommands[code]) r.offenceCommands[code](p);
      return;
    // Other codes make him decide on a job, and the chain is not moved on here.
    default: p.DecideJob();
  }
}

// While a punt or kickoff flies, or a squib lies loose with nobody on it,
// the kicking team's blockers go after the ball.
bool CoverageSwitch(OPLAYER& p) {
  const GameDriver& g = p.game();
  const bool kickInAir = g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir;
  const bool squibLoose = g.lineUp.playKind == kFieldKick && g.lineUp.kickKind == kKickSquib && !g.ball.carrier &&
                          g.ball.holdState == kHoldLoose && !g.ball.AtRest();
  if (!kickInAir && !squibLoose) return false;
  // OffenceJob has already read the old job, so the block is skipped this tick and the pursuit
  // starts with the next.
  p.job = kJobPursue;
  return true;
}

void OffenceJob(OPLAYER& p) {
  GameDriver& g = p.game();
  switch (p.job) {
    // Deciding takes the whole tick; the chosen job runs from the next one.
    case kJobUndecided:
      p.DecideJob();
      p.ChooseAnimation();
      return;
    case kJobBlock:
      if (!CoverageSwitch(p)) RunJob(p, kJobBlock);
      return;
    case kJobCarrier:
      RunJob(p, kJobCarrier);
      // A quarterback still behind the line reads his receivers again.
      if (p.positionCode == 32 && p.fieldTeam->arcade != kLevelAdvanced && IsCarrier(p) && p.YardsPastLine() <= 0 &&
          g.lineUp.events.passWatch && g.routines.readOnTheRun)
        g.routines.readOnTheRun(p);
      return;
    case kJobCutBlock:
      p.ChooseAnimation();
      p.job = kJobBlock;
      return;
    case kJobPursue:
    case kJobPassBlock:
    case kJobRunBlock:
    case kJobGetOpen:
    case kJobEaseOff:
      RunJob(p, p.job);
      return;
    default: p.ChooseAnimation();
  }
}

void DefenceCommand(DPLAYER& p, const uint8_t* c) {
  GameDriver& g = p.game();
  switch (LogicCursor::Code(c)) {
    case kCmdMoveTo: DefenceMoveTo(p, c); return;
    case kLogicBlock:
      // The job is only noted here; its routine runs from DefenceJob once no command is left in
      // the chain.
      p.job = kJobBlock;
      p.logic.Next();
      p.ChooseAnimation();
      return;
    case kCmdWait: WaitCommand(p, c); return;
    case kLogicRun:
      if (IsCarrier(p)) {
        RunCommand(p, c);
      } else {
        p.Brake();
        p.ChooseAnimation();
      }
      return;
    case kCmdCatchKickoff:
      // The chain is not moved on: from the next tick DefenceAct sees this job before it reads
      // commands and keeps running it.
      p.job = kJobFieldKick;
      RunJob(p, kJobFieldKick);
      return;
    default:
      // The routine returns whether it dealt with the command; if it did not, or none is set, he
      // stops.
      if (!g.routines.defenceCommand || !g.routines.defenceCommand(p)) {
        p.Brake();
        p.ChooseAnimation();
      }
  }
}

void DefenceJob(DPLAYER& p) {
  switch (p.job) {
    case kJobUndecided:
      p.DecideJob();
      p.ChooseAnimation();
      return;
    case kJobBlock:
    case kJobCarrier:
    case kJobPursue:
    case kJobRunDefence:
    case kJobBlitz:
    case kJobPassRush:
    case kJobPassRush2:
    case kJobManCoverage:
    case kJobZoneCoverage:
    case kJobBumpCoverage:
    case kJobBallInAir:
    case kJobKeyOn:
    case kJobEaseOff:
      RunJob(p, p.job);
      return;
    default:
      p.Brake();
      p.ChooseAnimation();
  }
}

// The carrier with nothing left in his chain runs to daylight.
void CarrierRuns(PLAYER& p) {
  // A man already running as carrier is left alone, so the run kind chosen by a Run command is not
  // reset to 0.
  if (!IsCarrier(p) || p.job == kJobCarrier) return;
  p.job = kJobCarrier;
  SetRunKind(p.game(), 0);
}

}  // namespace

// Kind 5 is folded into 1 before the range check, leaving 0 to 4. The play holds a single run
// kind, so a later call replaces the earlier one.
void SetRunKind(GameDriver& g, int kind) {
  if (kind == 5) kind = 1;
  SIM_CHECK(kRunModule, kind >= 0 && kind <= 4);
  g.play.runKind = kind;
}

void OffenceThink(OPLAYER& p) {
  // A held player is moved by his leader and does nothing of his own.
  if (p.stateFlags & kStateHeld) return;
  // The animation moves first, so the frame tests below see this tick's frame.
  p.anim.Advance();
  if (p.game().play.live)
    OffenceAfterSnap(p);
  else
    OffenceBeforeSnap(p);
}

// The order is the priority: kneel or celebration, a throw in progress, then the user or the
// play's logic. A controlled player never reaches RunLogic here, even if no control routine is
// set.
void OffenceAct(OPLAYER& p) {
  GameDriver& g = p.game();
  PlayerRoutines& r = g.routines;
  if (KneelsOrCelebrates(p)) return;
  if (p.job == kJobThrow) {
    if (r.throwStep) r.throwStep(p);
    return;
  }
  if (!Controlled(p)) {
    RunLogic(p);
    return;
  }
  if (IsCarrier(p) && g.lineUp.events.passWatch) {
    if (r.userPassing) r.userPassing(p);
    return;
  }
  if (r.userControl) r.userControl(p);
}

void RunLogic(OPLAYER& p) {
  GameDriver& g = p.game();
  PlayerRoutines& r = g.routines;
  // Tested before the wait, so the target of a loose pass goes after the ball even while a wait
  // command is still counting.
  if (IsPassLoose(g) && &p == g.lineUp.passTarget) {
    if (r.trackPass) r.trackPass(p);
    return;
  }
  if (!p.WaitDone()) return;
  if (p.job == kJobReadReceivers) {
    RunJob(p, kJobReadReceivers);
    return;
  }
  if (const uint8_t* c = p.logic.Current()) {
    OffenceCommand(p, c);
    return;
  }
  // Reached only with the chain spent. The new job runs in this same tick through OffenceJob,
  // unless he has the ball, in which case CarrierRuns replaces it.
  if (g.lineUp.events.passWatch && p.job != kJobGetOpen && r.inCheckOff && r.inCheckOff(p)) {
    SIM_CHECK(kOffenceModule, g.play.live);
    p.job = kJobGetOpen;
    p.offenceFlags |= kOffLookForPass;
    p.ChooseAnimation();
  }
  CarrierRuns(p);
  OffenceJob(p);
}

void DefenceThink(DPLAYER& p) {
  if (p.stateFlags & kStateHeld) return;
  GameDriver& g = p.game();
  // The receiving team stands and faces forward until the kickoff is kicked.
  if (g.lineUp.playKind == kFieldKick && g.play.kickoffNotKicked) {
    // He turns only once Brake returns true.
    if (p.Brake()) p.TurnToward(p.ForwardHeading());
    return;
  }
  p.anim.Advance();
  const int seq = p.anim.sequence;
  if (!g.play.live) {
    if (seq == 49 || seq == 72 || seq == 74)
      RunSequence(p);
    else
      DefencePreSnap(p);
    return;
  }
  if (seq == 57) {
    p.ChooseAnimation();
    return;
  }
  if (p.IsAnimSetB()) {
    p.GetUpCheck();
    DefenceAct(p);
    return;
  }
  if (seq == 30) {  // rising from his stance: the first steps
    if (AtEnd(p) || OnLastFrame(p)) {
      // Rushers, and run defenders of pursuit kind 0, use the end of the rise to start forward;
      // the others stay put until their animation changes.
      const bool ahead = (p.job == kJobRunDefence && p.pursuitKind == 0) || p.job == kJobBlitz ||
                         p.job == kJobPassRush || p.job == kJobPassRush2;
      if (ahead)
        p.Head(p.ForwardHeading());
      else
        p.Brake();
    } else {
      p.Brake();
    }
    if (AtEnd(p)) p.ChooseAnimation();
    return;
  }
  RunSequence(p);
}

void DefenceAct(DPLAYER& p) {
  GameDriver& g = p.game();
  PlayerRoutines& r = g.routines;
  if (KneelsOrCelebrates(p)) return;
  if (&p == g.lineUp.kickReturner && r.returnerDecisions && r.returnerDecisions(p)) return;
  if (g.lineUp.playKind == kFieldScrimmage && Controlled(p) && p.YardsPastLine() > 0) p.Slow(20, g.movement);
  // Unlike on offence, the user's routine may decline by returning false, and the controlled
  // defender then follows his commands and job like the rest.
  if (Controlled(p) && r.userControl && r.userControl(p)) return;
  if (!p.WaitDone()) return;
  if (p.job == kJobFieldKick) {
    RunJob(p, kJobFieldKick);
    return;
  }
  const bool kickInAir = g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir;
  // Comes before the chain, so while a punt or kickoff is in the air the wedge can take the tick
  // ahead of the man's own commands.
  if (kickInAir && r.wedgeRun && r.wedgeRun(p)) return;
  if (const uint8_t* c = p.logic.Current()) {
    DefenceCommand(p, c);
    return;
  }
  CarrierRuns(p);
  DefenceJob(p);
}

}  // namespace sim
