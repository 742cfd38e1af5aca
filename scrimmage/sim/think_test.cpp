/*
 * Runs single players through Think on small made-up plays and checks what each tick leaves
 * behind: sequence, frame, job, steering, velocity and place in the command chain. A test loads a
 * play, makes the player from it, puts him in a chosen sequence and then calls Think one tick at a
 * time. The driver's routines are replaced with counting lambdas, so a dispatch shows as a call
 * without the real blocking or passing code. Tests that loop over cases mostly call Fresh() and
 * build the player again, because jobs, flags and cursors change as he ticks.
 */
#include "think.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_driver.h"
#include "movement.h"
#include "passing.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "test_made_players.h"

namespace {

using namespace sim;
using test::Command;
using test::Record;

class Ticks : public MadePlayers {
 protected:
  void SetUp() override {
    MadePlayers::SetUp();
    LoadPlay(0, 0, {});
  }
  // An offensive player of the given code whose after-snap chain is one
  // box of these commands, standing at the ball, the play live.
  OPLAYER& Offence(uint16_t code, std::vector<Command> after, uint8_t roles = 0) {
    // The play has to be loaded before the player is made from its record 0, and his chain is
    // opened only once he exists.
    LoadPlay(1, 1, {Record{roles, code, 0, 0, {after}}});
    OPLAYER& o = Make<OPLAYER>(0);
    o.logic.OpenChain(1);
    o.x = g.situation.ballX;
    o.y = g.situation.ballSpot;
    o.heading = o.ForwardHeading();
    o.ApplyMovementRatings(g.movement);
    // Kick tests that need the ball dead set this back to false after calling here.
    g.play.live = true;
    return o;
  }
  // Gives -1 once the chain has run out, so a test can tell a command still waiting from one
  // consumed as the last of its chain.
  int CurrentCode(const PLAYER& p) {
    const uint8_t* c = p.logic.Current();
    return c ? LogicCursor::Code(c) : -1;
  }
};

// The kicker waits in sequence 21, and the change to 68 is the start of his approach. The held
// case sets both the button and its was-down bit, so only a fresh press counts. The free kick
// keeps sequence 21 and makes the play live in the same tick.
TEST_F(Ticks, AKickerWaitsForHisSidesButton) {
  struct Case {
    int controller;
    uint16_t input;
    int32_t kickKind;
    int sequence;  // after the tick
    bool live;
  } cases[] = {
      {kControllerComputer, 0, kKickoff, 68, false},          // a computer kicker goes at once
      {kControllerKeyboard1, 0, kKickoff, 21, false},         // a person's waits
      {kControllerKeyboard1, kCtlButton1 | kCtlWasButton1, kKickoff, 21, false},  // held, not pressed
      {kControllerKeyboard1, kCtlButton1, kKickoff, 68, false},
      {kControllerComputer, 0, kKickFree, 21, true},          // a free kick goes live without the approach
  };
  for (const Case& c : cases) {
    Fresh();
    OPLAYER& k = Offence(kCodeK, {}, kRoleKicker);
    g.play.live = false;
    g.lineUp.playKind = kFieldKick;
    g.lineUp.kickKind = c.kickKind;
    g.lineUp.kicker = &k;
    g.play.kickoffNotKicked = true;
    k.anim.SetSequenceHold(21);
    SetSideController(k.team, c.controller);
    g.input.side[k.team] = c.input;
    k.Think();
    EXPECT_EQ(k.anim.sequence, c.sequence) << c.controller << " " << c.input;
    EXPECT_EQ(g.play.live, c.live) << c.controller << " " << c.input;
    // The side goes back to the computer with no input, so one case's controls do not reach the
    // next.
    SetSideController(k.team, kControllerComputer);
    g.input.side[k.team] = 0;
  }
}

TEST_F(Ticks, TheApproachEndsInTheKickoffsSnap) {
  OPLAYER& k = Offence(kCodeK, {}, kRoleKicker);
  g.play.live = false;
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kicker = &k;
  k.anim.SetSequence(68);
  int ticks = 0;
  // The limit of 100 keeps a kick that never goes live from hanging the test; the count must then
  // equal the full length of sequence 68.
  while (!g.play.live && ticks < 100) {
    k.Think();
    ++ticks;
  }
  EXPECT_TRUE(g.play.live);
  EXPECT_EQ(ticks, SequenceFrames(68));
}

TEST_F(Ticks, TheReceivingTeamStandsAndFacesForwardUntilTheKick) {
  LoadPlay(1, 1, {});
  Make<OPLAYER>(0).x = 2000;  // far from him
  DPLAYER& d = Make<DPLAYER>(0);
  d.ApplyMovementRatings(g.movement);
  g.lineUp.playKind = kFieldKick;
  g.play.kickoffNotKicked = true;
  g.play.live = true;
  d.anim.SetSequenceLoop(34);
  d.velocityX = 60;
  // A quarter turn off forward, as a heading is one byte and 64 is a quarter of 256; the cast
  // keeps the sum wrapping.
  d.heading = (uint8_t)(d.ForwardHeading() + 64);
  const uint8_t frame = d.anim.frame;
  bool stopped = false;
  for (int i = 0; i < 60; ++i) {
    d.Think();
    Move(d);
    EXPECT_EQ(d.anim.frame, frame) << "his animation stands still";
    // Noted before the heading check, so the tick on which he comes to rest is already free to
    // turn him.
    if (!d.Moving()) stopped = true;
    if (!stopped) {
      EXPECT_EQ(d.heading, (uint8_t)(d.ForwardHeading() + 64)) << "he turns only once stopped";
    }
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(d.heading, d.ForwardHeading());
  g.play.kickoffNotKicked = false;
  d.Think();
  EXPECT_NE(d.anim.frame, frame);
}

// The same snap taker is run with and without the passer flag. With it, the end of sequence 56
// sets him and sends him backward while his heading stays as it was; without it he stands still
// and is not set.
TEST_F(Ticks, APassersSnapEndsInTheDropWithoutTurning) {
  for (bool passer : {true, false}) {
    Fresh();
    OPLAYER& q = Offence(kCodeQB, {{kLogicPass, {1}}, {1, {1}}}, kRoleSnapTaker);
    q.offenceFlags2 = passer ? kOff2Passer : 0;
    q.anim.SetSequence(56);
    for (int i = 0; i < 100 && !(q.anim.flags & AnimState::kHeld); ++i) q.anim.Advance();
    const uint8_t heading = q.heading;
    q.anim.flags &= (uint8_t)~AnimState::kHeld;  // the tick's advance reaches the end
    q.anim.frame = (uint8_t)(q.anim.frameCount - 1);
    q.Think();
    EXPECT_EQ(q.heading, heading);
    EXPECT_EQ((q.stateFlags & kStateSet) != 0, passer);
    if (passer) {
      // Multiplying by the forward sign makes backward negative whichever way his team attacks.
      EXPECT_LT(q.velocityY * q.ForwardSign(), 0) << "straight back";
      EXPECT_EQ(q.velocityX, 0);
    } else {
      EXPECT_FALSE(q.Moving());
    }
  }
}

// The ticks go on until he leaves sequence 60, so a second exchange on a later frame would show as
// a count of 2.
TEST_F(Ticks, TheSnapIsMadeAtTheSnappersThirdFrameOnce) {
  OPLAYER& c = Offence(kCodeC, {}, kRoleSnapper);
  int snaps = 0;
  g.routines.snapExchange = [&](OPLAYER& p) {
    EXPECT_EQ(&p, &c);
    ++snaps;
  };
  c.anim.SetSequence(60);
  for (int i = 0; i < 40; ++i) {
    c.Think();
    if (c.anim.sequence != 60) break;
  }
  EXPECT_EQ(snaps, 1);
}

// The change of job happens before the job is dispatched: the block routine's count stays 0 in all
// five cases, even though he enters the tick as a blocker.
TEST_F(Ticks, ABlockerOnAKickTurnsIntoAPursuerWhenTheBallIsInTheAir) {
  struct Case {
    int32_t playKind, kickKind, ballState, holdState;
    bool carried;
    int32_t job;
  } cases[] = {
      {kFieldPunt, kKickoff, kBallPuntInAir, kHoldFlying, false, kJobPursue},
      {kFieldKick, kKickoff, kBallKickoffInAir, kHoldFlying, false, kJobPursue},
      {kFieldKick, kKickSquib, kBallCarried, kHoldLoose, false, kJobPursue},
      {kFieldKick, kKickSquib, kBallCarried, kHoldLoose, true, kJobBlock},
      {kFieldPunt, kKickoff, kBallCarried, kHoldFlying, true, kJobBlock},
  };
  for (const Case& c : cases) {
    Fresh();
    OPLAYER& o = Offence(kCodeG, {});
    int blocks = 0;
    g.routines.jobs[kJobBlock] = [&](PLAYER&) { ++blocks; };
    o.anim.SetSequenceLoop(18);
    o.job = kJobBlock;
    g.lineUp.playKind = c.playKind;
    g.lineUp.kickKind = c.kickKind;
    g.play.ballState = c.ballState;
    g.ball.holdState = c.holdState;
    g.ball.vx = 1 << 16;  // still rolling
    g.ball.carrier = c.carried ? &o : nullptr;
    if (c.carried) o.job = kJobBlock;
    o.Think();
    // A man with the ball becomes the carrier whatever the kick, so the job column counts only in
    // the rows without a carrier.
    EXPECT_EQ(o.job, c.carried ? kJobCarrier : c.job) << c.playKind << " " << c.ballState;
    EXPECT_EQ(blocks, 0);
    // The ball must not go on pointing at this case's player when the next case makes another.
    g.ball.carrier = nullptr;
  }
  // Otherwise a blocker blocks.
  Fresh();
  OPLAYER& o = Offence(kCodeG, {});
  int blocks = 0;
  g.routines.jobs[kJobBlock] = [&](PLAYER&) { ++blocks; };
  o.anim.SetSequenceLoop(18);
  o.job = kJobBlock;
  o.Think();
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(o.job, kJobBlock);
}

TEST_F(Ticks, CommandsForTheCarrierWaitForTheBall) {
  const uint8_t kCarrierOnly[] = {kLogicTimedPass, kLogicPass, kLogicRun, kLogicHandoff, 28};
  for (uint8_t code : kCarrierOnly) {
    Fresh();
    OPLAYER& o = Offence(kCodeHB, {{code, {1}}, {1, {0}}});
    int calls = 0;
    // Every command routine counts, as does the carrier's job, so a dispatch to the wrong routine
    // shows up too.
    for (auto& r : g.routines.offenceCommands) r = [&](OPLAYER&) { ++calls; };
    g.routines.jobs[kJobCarrier] = [&](PLAYER&) { ++calls; };
    o.anim.SetSequenceLoop(34);
    o.velocityY = 40;
    o.acceleration = 10;
    for (int i = 0; i < 3; ++i) o.Think();
    EXPECT_EQ(CurrentCode(o), code) << "not consumed";
    EXPECT_EQ(calls, 0) << (int)code;
    // Three ticks at 10 each bring 40 down to 10.
    EXPECT_EQ(o.velocityY, 10) << "he brakes";
    // With the ball the command acts.
    g.ball.carrier = &o;
    o.Think();
    EXPECT_EQ(calls, 1) << (int)code;
    if (code == kLogicRun) {
      EXPECT_EQ(o.job, kJobCarrier);
      EXPECT_EQ(g.play.runKind, 0);
      EXPECT_EQ(CurrentCode(o), 1) << "the run step moves on";
    }
    g.ball.carrier = nullptr;
  }
  // A pass to a box is stepped over with its companion.
  Fresh();
  // One tick passes both box commands and stops at 36 without calling the routine; the next tick
  // runs 36, which sets the look flag and ends the chain.
  OPLAYER& o = Offence(kCodeWR, {{kLogicPassToBox, {100, 200}}, {kLogicPassCompanion, {}}, {36, {}}});
  int calls = 0;
  g.routines.offenceCommands[kLogicPassToBox] = [&](OPLAYER&) { ++calls; };
  o.anim.SetSequenceLoop(34);
  o.Think();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(CurrentCode(o), 36);
  o.Think();
  EXPECT_TRUE(o.offenceFlags & kOffLookForPass);
  EXPECT_EQ(CurrentCode(o), -1);
}

TEST_F(Ticks, RunKindsFromTheRunCommand) {
  // A "Run" argument k gives kind k - 1; kind 5 is taken as 1, and a kind
  // above it is a broken invariant.
  struct Case {
    int16_t arg;
    int kind;  // -1: the fatal report
  } cases[] = {{1, 0}, {2, 1}, {5, 4}, {6, 1}, {7, -1}};
  for (const Case& c : cases) {
    Fresh();
    OPLAYER& o = Offence(kCodeHB, {{kLogicRun, {c.arg}}});
    o.anim.SetSequenceLoop(34);
    g.ball.carrier = &o;
    if (c.kind < 0) {
      // The broken invariant leaves Think as an exception, so no run kind is checked here.
      EXPECT_THROW(o.Think(), AssertFailure);
    } else {
      o.Think();
      EXPECT_EQ(g.play.runKind, c.kind) << c.arg;
    }
    g.ball.carrier = nullptr;
  }
}

// Each command is checked by the steering it sets on one tick and by whether the cursor has moved
// on once its end condition is met.
TEST_F(Ticks, TheInternalRouteCommands) {
  // 100: the snap taker runs straight to the depth; one inside the box and
  // near the ball first goes wide.
  {
    OPLAYER& q = Offence(kCodeQB, {{100, {-450}}}, kRoleSnapTaker);
    g.lineUp.snapTaker = &q;
    q.anim.SetSequenceLoop(34);
    q.Think();
    // A negative depth lies behind the ball: -450 times the forward sign is added to the ball's
    // spot, and his own x is kept.
    EXPECT_EQ(q.steer.heading, HeadingTo(q.Position(), {q.x, (int16_t)(g.situation.ballSpot - 450 * q.ForwardSign())}));
    q.y = (int16_t)(g.situation.ballSpot - 450 * q.ForwardSign());
    q.Think();
    EXPECT_EQ(CurrentCode(q), -1);
  }
  Fresh();
  {
    OPLAYER& b = Offence(kCodeHB, {{100, {900}}});
    b.y = (int16_t)(g.situation.ballSpot - 300 * b.ForwardSign());
    b.x = (int16_t)(g.situation.ballX + 60);
    // The box reaches 400 to each side, so he is inside it at 60 and at 300 across; only his
    // distance from the ball differs between the two ticks.
    g.lineUp.boxLeft = (int16_t)(g.situation.ballX - 400);
    g.lineUp.boxRight = (int16_t)(g.situation.ballX + 400);
    b.anim.SetSequenceLoop(34);
    b.Think();
    EXPECT_EQ(b.steer.heading, HeadingTo(b.Position(), {1950, b.y})) << "wide first";
    b.x = (int16_t)(g.situation.ballX + 300);  // 270 across: now straight on
    b.Think();
    EXPECT_EQ(b.steer.heading, HeadingTo(b.Position(), {b.x, (int16_t)(g.situation.ballSpot + 900 * b.ForwardSign())}));
  }
  // 101: the heading in the team's frame, mirrored on the left.
  struct Case {
    int16_t across;  // in the team's frame, + his right
    int16_t heading;
  } cases[] = {{300, 192}, {-300, 192}, {300, 32}, {-300, 32}};
  for (const Case& c : cases) {
    Fresh();
    OPLAYER& r = Offence(kCodeWR, {{101, {c.heading}}, {36, {}}});
    const int sign = r.ForwardSign();
    r.x = (int16_t)(g.situation.ballX + c.across * sign);
    r.anim.SetSequenceLoop(34);
    r.Think();
    // With a forward sign of -1, 192 turns to 320, which wraps to 64; on the left that is negated
    // to 192 again. With a sign of +1 the left gives 64.
    uint8_t h = (uint8_t)c.heading;
    if (sign < 0) h = (uint8_t)(h + 128);
    if (c.across < 0) h = (uint8_t)-h;
    EXPECT_EQ(r.steer.heading, h) << c.across << " " << c.heading;
    // Heading 192 turned and mirrored points at his own sideline.
    if (c.heading == 192) {
      FieldPoint step = r.Position();
      StepAlongHeading(&step, r.steer.heading, 100);
      EXPECT_GT(std::abs(step.x - g.situation.ballX), std::abs(r.x - g.situation.ballX));
    }
    r.x = 2041;
    r.Think();
    EXPECT_EQ(CurrentCode(r), 36) << "out of the field's inside: the next command";
  }
  // A passer leads him along the heading he will run, on either side.
  for (const Case& c : cases) {
    Fresh();
    OPLAYER& r = Offence(kCodeWR, {{101, {c.heading}}, {36, {}}});
    r.x = (int16_t)(g.situation.ballX + c.across * r.ForwardSign());
    r.velocityY = (int16_t)(40 * r.ForwardSign());
    // Taken before the tick, while his velocity still points straight ahead, so the prediction has
    // to come from the waiting route command. One heading step of difference is allowed.
    const FieldPoint ahead = PredictPosition(r, 8);
    r.anim.SetSequenceLoop(34);
    r.Think();
    EXPECT_LE(std::abs(HeadingDelta(HeadingTo(r.Position(), ahead), r.steer.heading)), 1)
        << c.across << " " << c.heading;
  }
  // 102: toward a team-mate until within 359.
  Fresh();
  // Argument 1 picks the team-mate, here the player made from record 1.
  LoadPlay(1, 1, {Record{0, kCodeHB, 0, 0, {{{102, {1}}, {36, {}}}}}, Record{0, kCodeQB, 0, 0, {{}}}});
  OPLAYER& b = Make<OPLAYER>(0);
  OPLAYER& q = Make<OPLAYER>(1);
  b.logic.OpenChain(1);
  g.play.live = true;
  b.anim.SetSequenceLoop(34);
  // Both stand at y 0, so the distance is the gap in x: 400 keeps the command, 358 is just within
  // the limit and ends it.
  b.x = 0, b.y = 0, q.x = 400, q.y = 0;
  b.Think();
  EXPECT_EQ(b.steer.runAt, &q);
  EXPECT_EQ(CurrentCode(b), 102);
  q.x = 358;
  b.Think();
  EXPECT_EQ(CurrentCode(b), 36);
}

TEST_F(Ticks, AnUndefinedSequenceBeforeTheSnapIsReported) {
  OPLAYER& o = Offence(kCodeWR, {});
  g.play.live = false;
  o.anim.SetSequence(0);
  try {
    o.Think();
    FAIL() << "no report";
  } catch (const AssertFailure& e) {
    // The text is checked as well, since other broken invariants throw the same type.
    EXPECT_NE(std::string(e.what()).find("bad aseq = "), std::string::npos) << e.what();
  }
}

// Whether he steps forward depends on the job and, for run defence, on the pursuit kind: 0 goes
// ahead, 1 does not. The steering appears only on the last frame of sequence 30.
TEST_F(Ticks, ADefenderRisingFromHisStanceTakesHisFirstSteps) {
  struct Case {
    int32_t job, pursuit;
    bool ahead;
  } cases[] = {{kJobRunDefence, 0, true},  {kJobRunDefence, 1, false}, {kJobBlitz, 2, true},
               {kJobPassRush, 0, true},    {kJobPassRush2, 0, true},   {kJobManCoverage, 0, false}};
  LoadPlay(1, 1, {});
  Make<OPLAYER>(0);
  DPLAYER& d = Make<DPLAYER>(0);
  d.ApplyMovementRatings(g.movement);
  g.play.live = true;
  for (const Case& c : cases) {
    d.job = c.job;
    d.pursuitKind = c.pursuit;
    // One defender serves all cases, so the sequence is cleared to make 30 a change each time.
    d.anim.sequence = -1;
    d.anim.SetSequence(30);
    d.stateFlags = 0;
    d.Think();
    EXPECT_FALSE(d.stateFlags & kStateSteered) << "he brakes while it plays";
    while (d.anim.frame + 1 < d.anim.frameCount) d.anim.Advance();
    d.anim.frame = (uint8_t)(d.anim.frameCount - 2);
    // Cleared so that a steered flag seen afterwards can only come from the next tick.
    d.stateFlags = 0;
    d.Think();  // now on its last frame
    EXPECT_EQ((d.stateFlags & kStateSteered) != 0, c.ahead) << c.job << " " << c.pursuit;
    if (c.ahead) {
      EXPECT_EQ(d.steer.heading, d.ForwardHeading());
    }
  }
}

// The chain takes one command a tick. Block only sets the job, 35 goes to the defence routine, and
// 40 sets the catching job and runs it in the same tick.
TEST_F(Ticks, ADefendersCommandsAndJobs) {
  LoadPlay(1, 1, {});
  Make<OPLAYER>(0);
  LoadPlay(0, 0, {Record{0, kCodeLB, 0, 0, {{{kLogicBlock, {5}}, {35, {}}, {40, {}}}}}});
  DPLAYER& d = Make<DPLAYER>(0);
  d.logic.OpenChain(1);
  g.play.live = true;
  d.anim.SetSequenceLoop(34);
  std::vector<int> read;
  g.routines.defenceCommand = [&](DPLAYER& p) {
    read.push_back(LogicCursor::Code(p.logic.Current()));
    // The routine itself moves the cursor on; without this the third tick would find 35 again
    // instead of 40.
    p.logic.Next();
    return true;
  };
  int catches = 0;
  g.routines.jobs[kJobFieldKick] = [&](PLAYER&) { ++catches; };
  d.Think();
  EXPECT_EQ(d.job, kJobBlock);
  d.Think();
  EXPECT_EQ(read, std::vector<int>{35});
  d.Think();
  EXPECT_EQ(d.job, kJobFieldKick);
  EXPECT_EQ(catches, 1);
  d.Think();
  EXPECT_EQ(catches, 2) << "the catch job runs before anything else";
}

}  // namespace
