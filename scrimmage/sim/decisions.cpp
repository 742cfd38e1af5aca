/*
 * Picks the animation sequence that fits a player's state and decides what follows when a special
 * sequence ends. The two choosers test their conditions in a fixed priority, and the first match
 * wins. RunSequence switches on the sequence number in p.anim and mostly waits for the held flag;
 * it then starts a follow-up sequence or hands back through ChooseAnimation. Men joined in a
 * tackle or block are tied through partner and stateFlags, where kStateLeads marks the one who
 * acts for the pair.
 */
#include "decisions.h"

#include <cstdio>

#include "carrier.h"
#include "checks.h"
#include "game_driver.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kPlayerModule = "Player";

bool AtEnd(const PLAYER& p) { return SequenceHeld(p); }
bool Playing(const PLAYER& p) { return !AtEnd(p); }
bool IsCarrier(const PLAYER& p) { return p.game().ball.carrier == &p; }

void Hold(PLAYER& p, int s) { p.anim.SetSequenceHold(s); }
void Loop(PLAYER& p, int s) { p.anim.SetSequenceLoop(s); }

// The carrier's own choice: standing with the ball or running with it; an
// evasive move that is still playing goes on.
void CarrierChoice(PLAYER& p) {
  if (p.IsAnimSetE() && Playing(p)) return;
  if (p.Moving())
    Loop(p, 5);
  else
    Hold(p, 2);
}

// Both the leader and the held man of a pair on the ground.
void PairDown(PLAYER& p) {
  SIM_CHECK(kPlayerModule, (p.stateFlags & kStateLeads) && p.partner);
  p.stateFlags |= kStateGround;
  p.partner->stateFlags |= kStateGround;
}

// The timer is tested first, so GetUpCheck is not called before it runs out. Sequence 47 then
// leads to the release of the pair in RunSequence.
void GetUpFromPair(PLAYER& p) {
  if (p.knockDownTimer.Expired() && p.GetUpCheck()) p.anim.SetSequence(47);
}

}  // namespace

bool SequenceHeld(const PLAYER& p) { return (p.anim.flags & AnimState::kHeld) != 0; }

// AssertFailed has to leave by an exception or an exit, because the header promises that this
// function does not return.
void BadSequence(const PLAYER& p, const char* module) {
  char tag[4];
  char text[96];
  std::snprintf(text, sizeof text, "bad aseq = %s, player %s", p.anim.SequenceName(), p.GetTag(tag));
  AssertFailed(module, __LINE__, text);
}

void OffenceChooseAnimation(OPLAYER& p) {
  const GameDriver& g = p.game();
  const int stand = p.Skill() ? 21 : 33;
  const int run = p.Skill() ? 34 : 18;
  // In a dead play neither a collision nor the ball is looked at, only whether he moves.
  if (!g.play.live) {
    if (p.Moving())
      Loop(p, run);
    else
      Hold(p, stand);
    return;
  }
  // Stands above the set F test, so a collision cuts into a sequence of that set that is still
  // playing. The carrier is exempt.
  if ((p.stateFlags & kStateCollided) && !IsCarrier(p)) {
    p.anim.SetSequence(17);
    return;
  }
  if (p.IsAnimSetF() && Playing(p)) return;
  if (!p.Moving()) {
    if (IsCarrier(p))
      CarrierChoice(p);
    else
      Hold(p, stand);
    return;
  }
  // The set flag outranks both the job and the ball: a moving man who has it shows 1 even if he is
  // the carrier.
  if (p.stateFlags & kStateSet)
    Loop(p, 1);
  else if (p.job == kJobReadReceivers)
    Loop(p, 3);
  else if (IsCarrier(p))
    CarrierChoice(p);
  else
    Loop(p, run);
}

void DefenceChooseAnimation(DPLAYER& p) {
  const GameDriver& g = p.game();
  const int stand = p.Skill() ? 21 : 33;
  // Unlike in the offence's chooser, no test of g.play.live comes before this, so a collision
  // shows in a dead play too.
  if ((p.stateFlags & kStateCollided) && !IsCarrier(p)) {
    p.anim.SetSequence(17);
    return;
  }
  if (p.IsAnimSetF() && Playing(p)) return;
  if (IsCarrier(p)) {
    CarrierChoice(p);
    return;
  }
  if (p.Moving()) {
    Loop(p, p.Skill() ? 34 : 18);
    return;
  }
  const bool kickInAir = g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir;
  if (&p == g.lineUp.kickReturner && kickInAir && g.play.fairCatchSignalled && !p.InEndZoneOf(p.team)) {
    Loop(p, 36);
    return;
  }
  // Leaves the stances 61 and 62 to a man who stands still in a dead play and is not the
  // controlled one.
  if (g.play.live || (p.fieldTeam && p.fieldTeam->controlled == &p)) {
    Hold(p, stand);
    return;
  }
  Hold(p, (p.defenceFlags & kDefDelayedStance) ? 61 : 62);
}

void RunSequence(PLAYER& p) {
  GameDriver& g = p.game();
  PlaySetupState& s = g.lineUp;
  const int seq = p.anim.sequence;
  switch (seq) {
    case 11:
    case 12:
    case 13:  // falls
      p.Brake();
      if (!AtEnd(p)) return;
      SIM_CHECK(kPlayerModule, !(p.stateFlags & kStateLeads));
      // He keeps his fall sequence on the ground until the timer has run out and GetUpCheck
      // agrees; 19 then ends in ChooseAnimation.
      p.stateFlags |= kStateGround;
      if (p.knockDownTimer.Expired() && p.GetUpCheck()) p.anim.SetSequence(19);
      return;
    case 15:
    case 53:
    case 54: {  // dives
      // The pair of a made tackle stays down where the dive ends: the play
      // waits for both to lie still. (Side flag 0x40 only says that a
      // tackler has tried; a made tackle records the pair.)
      const bool inTackle = s.tackler && s.tackled && (&p == s.tackler || &p == s.tackled);
      if (inTackle) {
        p.Brake();
        return;
      }
      if (Playing(p)) {
        p.turn = 0;  // keeps his heading
        return;
      }
      p.Brake();
      // A man still marked as diving lies there until GetUpCheck agrees. Without the mark he rises
      // at once and the check is not called.
      if ((p.sideFlags & kSideDiving) && !p.GetUpCheck()) {
        p.stateFlags |= kStateGround;
        return;
      }
      p.stateFlags &= (uint8_t)~(kStateFalling | kStateGround);
      p.sideFlags &= (uint8_t)~kSideDiving;
      p.anim.SetSequence(20);
      return;
    }
    case 59:  // kneeling
      p.Brake();
      return;
    case 16:
    case 19:
    case 20:
    case 30:
    case 84:  // reach, get up, rise
      p.Brake();
      if (AtEnd(p)) p.ChooseAnimation();
      return;
    case 22:
    case 24:
    case 26:
    case 28:
    case 82:
    case 86:
    case 88:  // tackles
    case 41:
    case 43:
    case 45:  // knocked down or turned round in a block
      if (seq >= 41 && seq <= 45) p.Brake();
      if (!AtEnd(p)) return;
      if (seq < 41 && &p == s.tackler) {
        p.Brake();
        return;
      }
      // The ground flag keeps PairDown from running again while they lie there; later calls only
      // try GetUpFromPair.
      if (!(p.stateFlags & kStateGround)) PairDown(p);
      GetUpFromPair(p);
      return;
    case 31:
    case 32:  // stances
      p.Brake();
      if (AtEnd(p)) Rise(p);
      return;
    case 37:
    case 39:
    case 51:  // locked in a block
      // Steps back one or two frames from the end and lifts the hold, so that the block keeps
      // moving: from frame 9 it goes on at 8 or 7. The frame is unsigned, so the floor of 0 keeps
      // 1 less 2 from wrapping to 255.
      if (AtEnd(p)) {
        const int back = 1 + SimulationRandom.Random(2);
        p.anim.flags &= (uint8_t)~AnimState::kHeld;
        p.anim.frame = (uint8_t)(p.anim.frame >= back ? p.anim.frame - back : 0);
      }
      // Both routines are optional. Without canBreakAway, or while it refuses, the block goes on
      // through holdDrive if that is set.
      if (g.routines.canBreakAway && g.routines.canBreakAway(p)) {
        p.ChooseAnimation();
        p.Disengage();
      } else if (g.routines.holdDrive) {
        g.routines.holdDrive(p);
      }
      return;
    case 47:  // getting up from a block or a tackle
      p.Brake();
      if (AtEnd(p)) {
        p.ChooseAnimation();
        if (p.stateFlags & kStateLeads) p.Disengage();
      }
      return;
    case 49:
    case 72:
    case 74:  // spinning off a block
      if (!AtEnd(p)) return;
      // The two change places while they are still paired, so the spinner comes out where the
      // other man stood. After 72 the other man also takes over the spinner's heading.
      if (PLAYER* o = p.partner) {
        std::swap(p.x, o->x);
        std::swap(p.y, o->y);
        if (seq == 72) o->heading = p.heading;
      }
      p.stateFlags &= (uint8_t)~kStateStumbling;
      p.ChooseAnimation();
      if (p.stateFlags & kStateLeads) p.Disengage();
      return;
    case 63:
    case 65:
    case 66:  // celebrations
      p.Brake();
      if (AtEnd(p)) g.play.celebration = false;
      return;
    case 64:  // the celebration with a spike
      p.Brake();
      if (p.anim.frame == 7 && g.ball.carrier == &p) g.ball.DeadBounce(g, p.Position());
      // If nobody carries the ball any more, the celebration lasts until the ball is dead and at
      // rest.
      if (AtEnd(p) && (g.ball.carrier || ((g.ball.holdState == kHoldDead || g.ball.holdState == kHoldDeadBouncing) &&
                                          g.ball.AtRest())))
        g.play.celebration = false;
      return;
    default:
      BadSequence(p, kPlayerModule);
  }
}

}  // namespace sim
