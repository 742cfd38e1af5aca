// Before the snap: the offence sets, goes in motion and takes its stances
// once the cadence has begun; the defence lines up over its men, creeps in
// its delayed stances and the box linemen get down.
#include <cstdlib>

#include "carrier.h"
#include "checks.h"
#include "decisions.h"
#include "formation.h"
#include "game_driver.h"
#include "movement.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kMotionModule = "Motion";

enum : uint8_t {
  kCmdMoveTo = 2,
  kCmdMotionUntilSnap = 9,
  kCmdStopAndSet = 10,
  kCmdReverseMotion = 11,
};

constexpr int kFalseStart = 260;
constexpr int16_t kMotionWide = 1950;
// A man this near the ball's x goes in motion by his team's direction.
constexpr int kMotionCentre = 30;
// Deeper than this a skill player's stance is held on its first frame.
constexpr int kStanceDepth = 630;
constexpr int kBoxLinemanDepth = 270;
constexpr int kBoxLinemanMargin = 90;
constexpr int kLineUpOverMan = 180;
constexpr int kCreepSpeed = 10;
constexpr int kCreepDepth = 270;

bool AtEnd(const PLAYER& p) { return SequenceHeld(p); }
bool Rising(const PLAYER& p) { return (p.anim.sequence == 84 || p.anim.sequence == 30) && !AtEnd(p); }
uint8_t Backward(const PLAYER& p) { return (uint8_t)(p.ForwardHeading() + 128); }

// Behind the motion line, 3 yards behind the ball on his side.
bool BehindMotionLine(const OPLAYER& p) { return (p.y - p.game().lineUp.preSnapY) * p.ForwardSign() <= 0; }

// The working point on the side of the ball he stands on.
bool WorkOnHisSide(const OPLAYER& p) {
  const int16_t bx = p.game().situation.ballX;
  return (p.workX >= bx) == (p.x >= bx);
}

void BecomeMotionMan(OPLAYER& p) {
  PLAYER*& m = p.game().lineUp.motionMan;
  if (!m) m = &p;
}

void ClearMotionMan(OPLAYER& p) {
  PLAYER*& m = p.game().lineUp.motionMan;
  if (m == &p) m = nullptr;
}

void MarkFinalSide(OPLAYER& p) {
  if (p.OutsideTackleBox() && WorkOnHisSide(p)) p.offenceFlags2 |= kOff2MotionOutside;
}

// Not started: from behind the motion line a leg to (x, his y), else back
// to the line first.
bool StartLeg(OPLAYER& p, int16_t x) {
  if (!BehindMotionLine(p)) {
    p.Head(Backward(p));
    return false;
  }
  p.workX = x;
  p.workY = p.y;
  p.offenceFlags |= kOffFirstLeg;
  return true;
}

void MotionCommand(OPLAYER& p, const uint8_t* c) {
  GameDriver& g = p.game();
  const FieldPoint work{p.workX, p.workY};
  switch (LogicCursor::Code(c)) {
    case kCmdMoveTo:
      BecomeMotionMan(p);
      if (!p.GoTo(p.BoxPoint(c))) return;
      ClearMotionMan(p);
      if (const uint8_t* next = p.logic.Next(); !next || LogicCursor::Code(next) != kCmdMoveTo) p.Brake();
      return;
    case kCmdMotionUntilSnap:
      if (!(p.offenceFlags & kOffFirstLeg)) {
        if (!BehindMotionLine(p)) {
          p.Head(Backward(p));
          return;
        }
        const int across = p.x - g.situation.ballX;
        const bool toLeft =
            across >= kMotionCentre || (std::abs(across) < kMotionCentre && (p.sideFlags & kSideAttacksMinusY));
        g.lineUp.motionMan = &p;
        StartLeg(p, toLeft ? -kMotionWide : kMotionWide);
        return;
      }
      MarkFinalSide(p);
      if (!p.GoTo(work)) return;
      p.offenceFlags &= (uint8_t)~kOffFirstLeg;
      p.logic.Next();
      return;
    case kCmdStopAndSet:
      if (!(p.offenceFlags & kOffFirstLeg)) {
        StartLeg(p, p.BoxPoint(c).x);
        return;
      }
      if (!p.GoTo(work)) return;
      p.offenceFlags &= (uint8_t)~kOffFirstLeg;
      p.logic.Next();
      return;
    case kCmdReverseMotion:
      if (!(p.offenceFlags & (kOffFirstLeg | kOffSecondLeg))) {
        StartLeg(p, p.BoxPoint(c).x);
        return;
      }
      if (!(p.offenceFlags & kOffSecondLeg)) {
        BecomeMotionMan(p);
        if (!p.GoTo(work)) return;
        ClearMotionMan(p);
        p.workX = p.heading >= 128 ? -kMotionWide : kMotionWide;
        p.workY = p.y;
        p.offenceFlags |= kOffSecondLeg;
        return;
      }
      MarkFinalSide(p);
      if (!p.GoTo(work)) return;
      p.offenceFlags &= (uint8_t)~(kOffFirstLeg | kOffSecondLeg);
      p.logic.Next();
      return;
    default: AssertFailed(kMotionModule, __LINE__);
  }
}

// The false-start jumper, the illegal-motion man and the offside jumper
// go early: a mobile one at his nearest free opponent, one still down
// rises first.
void JumpEarly(PLAYER& p) {
  if (p.IsAnimSetB()) {
    if (p.nearestFree)
      p.GoToward(p.nearestFree);
    else
      p.Brake();
  } else if (!Rising(p)) {
    Rise(p);
  }
}

bool JumpsEarly(const PLAYER& p) {
  const GameDriver& g = p.game();
  return g.lineUp.events.preSnapPhase && g.routines.jumpsEarly && g.routines.jumpsEarly(p);
}

bool FacesForward(PLAYER& p) {
  p.Brake();
  return p.TurnToward(p.ForwardHeading());
}

// A lineman within 270 units of the line and within the tackle box widened
// by 90.
bool IsBoxLineman(const DPLAYER& p) {
  const GameDriver& g = p.game();
  return !p.Skill() && std::abs(p.y - g.situation.ballSpot) <= kBoxLinemanDepth &&
         p.x >= g.lineUp.boxLeft - kBoxLinemanMargin && p.x <= g.lineUp.boxRight + kBoxLinemanMargin;
}

}  // namespace

void OffencePreSnap(OPLAYER& p) {
  GameDriver& g = p.game();
  const PlaySetupState& s = g.lineUp;
  if (!s.events.cadenceStarted) return;
  if (JumpsEarly(p)) {
    JumpEarly(p);
    if (g.routines.flagOnPlayer) g.routines.flagOnPlayer(kFalseStart, p);
    return;
  }
  if (!p.Skill()) {
    p.anim.SetSequence(31);
    if (AtEnd(p)) p.offenceFlags |= kOffReady;
    return;
  }
  if (Rising(p)) return;
  const uint8_t* c = p.logic.Current();
  const bool mayRun = c && (s.events.preSnapPhase || LogicCursor::Code(c) == kCmdMoveTo);
  if (p.anim.sequence == 31) {
    if (!AtEnd(p)) return;
    if (mayRun)
      Rise(p);
    else if (FacesForward(p))
      p.offenceFlags |= kOffReady;
    return;
  }
  if (mayRun) {
    p.ChooseAnimation();
    MotionCommand(p, c);
    return;
  }
  if (!FacesForward(p)) return;
  const bool kicks = &p == s.kicker || (s.playKind == kFieldPunt && &p == s.snapTaker);
  if (kicks || p.OutsideTackleBox()) {
    p.offenceFlags |= kOffReady;
  } else if (std::abs(p.y - g.situation.ballSpot) <= kStanceDepth) {
    p.anim.SetSequence(31);
  } else {
    p.anim.SetSequenceHold(31);
  }
}

void DefencePreSnap(DPLAYER& p) {
  GameDriver& g = p.game();
  const PlaySetupState& s = g.lineUp;
  PlayerRoutines& r = g.routines;
  if (r.defenceAudible) r.defenceAudible(p);
  if (p.fieldTeam->controlled == &p && p.IsAnimSetB() && !IsBoxLineman(p)) {
    p.ChooseAnimation();
    if (g.input.side[p.team] & kCtlButton2)
      p.Brake();
    else if (r.userSteer)
      r.userSteer(p);
    return;
  }
  if (!s.events.cadenceStarted) return;
  if (JumpsEarly(p)) {
    if (p.IsAnimSetB()) JumpEarly(p);
    return;
  }
  const PLAYER* man = p.manAssignment;
  if (man && !(p.defenceFlags & (kDefZone | kDefKeysOn))) {
    FieldPoint point = p.Position();
    if (man->Moving() || man->OutsideTackleBox()) point.x = man->x;
    if (std::abs(point.x - p.x) < kLineUpOverMan || p.GoTo(point)) FacesForward(p);
    p.ChooseAnimation();
    return;
  }
  const bool boxLineman = IsBoxLineman(p);
  if (!(p.defenceFlags & kDefDelayedStance) || boxLineman) {
    FacesForward(p);
    if (!boxLineman) return;
    if (p.stanceStep == 0) {
      p.defenceTimer.Start((uint16_t)SimulationRandom.Random(5));
      p.stanceStep = 1;
    } else if (p.stanceStep == 1 && p.defenceTimer.Expired()) {
      p.anim.SetSequence(32);
      p.stanceStep = 2;
    } else if (p.anim.sequence == 32 && AtEnd(p)) {
      Rise(p);
    }
    return;
  }
  // The delayed stance: held a while, then, deep enough, he creeps on
  // until it has played to its last frame, where it holds again.
  p.TurnToward(p.ForwardHeading());
  if (AtEnd(p)) {
    if (!p.defenceTimer.Expired() || -p.YardsPastLine() <= kCreepDepth) {
      p.Brake();
      return;
    }
    p.anim.flags &= (uint8_t)~AnimState::kHeld;
  }
  p.Accelerate(p.ForwardHeading(), kCreepSpeed);
  if (p.anim.frameCount > 0 && p.anim.frame + 1 >= p.anim.frameCount) {
    p.anim.frame = 0;
    p.anim.flags |= AnimState::kHeld;
    p.defenceTimer.Start((uint16_t)(30 + SimulationRandom.Random(10)));
  }
}

}  // namespace sim
