/*
 * Checks how players come into a play and change state in it: construction, the snap, taking the
 * ball, engaging and falling, choosing a job, and running routes. Plays are loaded from small
 * hand-made records, players are built from numbered slots of those records, and the shared driver
 * state in g is then set by hand before one step is called and its flags, jobs and timers are read
 * back. The play must be loaded before a player is made from it. Random results are predicted with
 * a copy of the seeded simulation generator, and routines that a test needs to observe are
 * replaced by lambdas. Boundaries are tested on both sides, such as 630 against 631 units.
 */
#include "players.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "formation.h"
#include "game_driver.h"
#include "movement.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "test_made_players.h"

namespace {

using namespace sim;
using test::Command;
using test::Record;

class Players : public MadePlayers {};

TEST_F(Players, ConstructorsJoinTheirTeams) {
  LoadPlay(1, 1, {});
  LoadPlay(0, 0, {});
  SimulationRandom.Seed(5);
  // The copy is taken after seeding and before any player exists, so it yields the same numbers
  // the constructors will draw. It must be asked in the order the players are made: the offensive
  // player first, then the defender.
  RandomGenerator expect = SimulationRandom;
  OPLAYER& o = Make<OPLAYER>(0);
  DPLAYER& d = Make<DPLAYER>(0);
  EXPECT_EQ(o.pursuitKind, expect.Random(3));
  EXPECT_EQ(d.pursuitKind, expect.Random(3));
  // Equal draw counts prove that the two constructors drew twice in all. An extra draw would shift
  // the later random results of the simulation even if both pursuit kinds still matched.
  EXPECT_EQ(SimulationRandom.DrawCount(), expect.DrawCount());
  EXPECT_EQ(o.team, 1);
  EXPECT_EQ(d.team, 0);
  EXPECT_EQ(d.coverageKind, 1);
  EXPECT_EQ(o.id, 100);
  EXPECT_EQ(o.positionCode, 16u);
  // Team 1 attacks toward -y here: its players face heading 128.
  const bool minusY = g.situation.Team(1).direction == 0;
  EXPECT_EQ((o.sideFlags & kSideAttacksMinusY) != 0, minusY);
  EXPECT_EQ(o.heading, minusY ? 128 : 0);
  // The team bit is set for team 0 and clear for team 1, the opposite of what the team number
  // might suggest.
  EXPECT_EQ((d.anim.flags & AnimState::kTeamBit) != 0, true);
  EXPECT_EQ((o.anim.flags & AnimState::kTeamBit) != 0, false);
}

// The adjustment needs a keyboard offence, a computer defence and a scrimmage play together; the
// last four rows each break one of these and keep 50, 50 and 95. Down 3 or a ball near the goal
// costs the offence a tenth and gives the defence a tenth. A repeated play that has gained more
// than 5 yards costs a further tenth for each earlier use.
TEST_F(Players, TheSituationAdjustsARatingsAgainstAComputerDefence) {
  LoadPlay(1, 1, {});
  LoadPlay(0, 0, {});
  PlayRef called;
  // The slot number links the called play to the drive history: entries with play 7 count as
  // repeats, while {2, 20} is ignored despite its 20 yards.
  called.planSlot = 7;
  g.personnel[1].calledPlay = &called;
  struct Case {
    int offenceController, defenceController, down, yardLine, kind;
    std::vector<std::pair<uint8_t, int16_t>> history;
    // Worked through for the fourth row: a tenth for the down and two for the repeats leave 70
    // percent, so strength goes from 50 to 35 and speed from 95 to 66.5, rounded to 67. The fifth
    // row loses the two repeats alone: 40 and 76.
    int offenceRating, defenceRating, offenceSpeed;
  } cases[] = {
      {kControllerKeyboard1, kControllerComputer, 3, 30, kFieldScrimmage, {}, 45, 55, 86},
      {kControllerKeyboard1, kControllerComputer, 0, 97, kFieldScrimmage, {}, 45, 55, 86},  // within 5 yards
      {kControllerKeyboard1, kControllerComputer, 0, 30, kFieldScrimmage, {}, 50, 50, 95},
      // The same play has gained 7 yards in two of the last ten.
      {kControllerKeyboard1, kControllerComputer, 3, 30, kFieldScrimmage, {{7, 3}, {2, 20}, {7, 4}}, 35, 55, 67},
      {kControllerKeyboard1, kControllerComputer, 0, 30, kFieldScrimmage, {{7, 3}, {7, 4}}, 40, 50, 76},
      // 5 yards is not more than 5.
      {kControllerKeyboard1, kControllerComputer, 3, 30, kFieldScrimmage, {{7, 5}}, 45, 55, 86},
      {kControllerComputer, kControllerComputer, 3, 30, kFieldScrimmage, {{7, 9}}, 50, 50, 95},
      {kControllerKeyboard1, kControllerKeyboard2, 3, 30, kFieldScrimmage, {{7, 9}}, 50, 50, 95},
      {kControllerComputer, kControllerKeyboard1, 3, 30, kFieldScrimmage, {}, 50, 50, 95},
      {kControllerKeyboard1, kControllerComputer, 3, 30, kFieldPunt, {}, 50, 50, 95},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    SetSideController(1, c.offenceController);
    SetSideController(0, c.defenceController);
    g.situation.PlaceBall(c.yardLine);
    g.situation.down = (uint8_t)c.down;
    g.lineUp.playKind = c.kind;
    // The ring outlives a case, so without clearing it the gains of earlier rows would count as
    // repeats in later ones.
    g.driveRing[1].Clear();
    for (auto [play, yards] : c.history) g.driveRing[1].Add(play, yards);
    // The players are made only now because the ratings are adjusted during construction; changing
    // the situation afterwards would not show in the values read below.
    OPLAYER& o = Make<OPLAYER>(1);
    DPLAYER& d = Make<DPLAYER>(1);
    EXPECT_EQ(o.ratings[kStrength], c.offenceRating);
    EXPECT_EQ(d.ratings[kStrength], c.defenceRating);
    EXPECT_EQ(o.ratings[kSpeed], c.offenceSpeed);
    // The starting speed has to follow the adjusted rating, not the 95 he had before it.
    EXPECT_EQ(o.startSpeed, c.offenceSpeed);
    // A raised rating stays capped at 100.
    EXPECT_LE(d.ratings[kSpeed], 100);
  }
}

TEST_F(Players, AHeldPlayerDoesNotThink) {
  LoadPlay(0, 0, {});
  int thoughts = 0;
  g.routines.jobs[kJobManCoverage] = [&](PLAYER&) { ++thoughts; };
  DPLAYER& d = Make<DPLAYER>(0);
  g.play.live = true;
  d.job = kJobManCoverage;
  // A looping sequence would move on to other frames by itself, so an unchanged frame below shows
  // that the hold stops the animation as well as the job.
  d.anim.SetSequenceLoop(34);
  d.stateFlags |= kStateHeld;
  const uint8_t frame = d.anim.frame;
  d.Think();
  EXPECT_EQ(thoughts, 0);
  EXPECT_EQ(d.anim.frame, frame);
  // The complement is computed as an int, so it is cast back to the width of the flag byte.
  d.stateFlags &= (uint8_t)~kStateHeld;
  d.Think();
  EXPECT_EQ(thoughts, 1);
}

TEST_F(Players, DefendersNearTheLineHesitateAtTheSnap) {
  // Slot 0 has a chain left after the snap, slot 1 none.
  LoadPlay(0, 0, {Record{0, 1025, 0, 0, {{{21, {1}}}}}, Record{0, 1025, 0, 0, {{}}}});
  int setJob = kJobZoneCoverage;
  // Stands in for the command step that StartPlay runs: it gives the job under test and moves past
  // the current command, leaving the chain finished. The lambda reads setJob by reference, so the
  // loop can change it from case to case.
  g.routines.defensiveCommands = [&](DPLAYER& d) {
    d.job = setJob;
    if (d.logic.Current()) d.logic.Next();
  };
  struct Case {
    int slot, job;
    int16_t dy, dx;
    // Depth decides for a pursuer, who waits at 630 units and not at 631. A bump defender also has
    // a sideways limit, 300 waiting and 301 not. Man coverage does not wait even at 300 deep.
    bool waits;
  } cases[] = {
      {1, kJobZoneCoverage, 630, 0, false},  // deep zone, chain done
      {1, kJobManCoverage, 300, 0, false},
      {1, kJobPursue, 630, 0, true},
      {1, kJobPursue, 631, 0, false},
      {1, kJobBumpCoverage, 100, 300, true},
      {1, kJobBumpCoverage, 100, 301, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job * 1000 + c.dy);
    setJob = c.job;
    DPLAYER& d = Make<DPLAYER>(c.slot);
    d.anim.SetSequence(62);
    d.y = (int16_t)(g.situation.ballSpot + c.dy);
    d.x = (int16_t)(g.situation.ballX + c.dx);
    d.StartPlay();
    EXPECT_EQ(d.job, c.job);
    EXPECT_EQ(d.waiting != 0, c.waits);
    if (c.waits) {
      // The hesitation lasts five ticks; the timer is looked at only for those who wait, since the
      // others never start it here.
      EXPECT_EQ(d.waitTimer.duration, 5);
    }
  }
  // A zone defender with commands left waits.
  setJob = kJobZoneCoverage;
  // This version leaves the chain where it is, so slot 0 still has its command when StartPlay
  // decides about waiting. With the earlier lambda the same defender would count as done.
  g.routines.defensiveCommands = [&](DPLAYER& d) { d.job = setJob; };
  DPLAYER& d = Make<DPLAYER>(0);
  d.anim.SetSequence(62);
  d.y = g.situation.ballSpot;
  d.StartPlay();
  EXPECT_EQ(d.waiting, 1);
  // On the ground he does not.
  DPLAYER& down = Make<DPLAYER>(0);
  // Sequence 11 is one of the three that FallDown picks from, which is what marks him as being on
  // the ground.
  down.anim.SetSequence(11);
  down.y = g.situation.ballSpot;
  down.StartPlay();
  EXPECT_EQ(down.waiting, 0);
}

TEST_F(Players, TheSnapStartsTheOffence) {
  LoadPlay(1, 1,
           {Record{kRoleSnapper, 18, 0, 0, {{}}}, Record{kRoleSnapTaker, 32, 0, -90, {{{27, {2}}, {8, {}}}}},
            Record{0, 16, 50, 0, {{}}}, Record{0, 17, 100, 0, {{{3, {4}}}}}, Record{0, 128, 400, 0, {{{12, {}}}}}},
           0, 0x03);
  int blocks = 0;
  // Only command 3 is handed to this routine, with its argument 4. Command 12 of the fifth player
  // gives its job without it, which is why the count stays at one below.
  g.routines.blockCommand = [&](PLAYER& p, int16_t arg) {
    ++blocks;
    p.job = kJobRunBlock;
    EXPECT_EQ(arg, 4);
  };
  std::vector<OPLAYER*> o;
  // Slots are made in record order, so o[0] is the snapper and o[1] the snap taker named in the
  // line-up next.
  for (int i = 0; i < 5; ++i) o.push_back(&Make<OPLAYER>(i));
  g.lineUp.snapper = o[0];
  g.lineUp.snapTaker = o[1];
  g.lineUp.playKind = kFieldScrimmage;
  for (OPLAYER* p : o) p->StartPlay();
  EXPECT_EQ(o[0]->anim.sequence, 60);
  EXPECT_EQ(o[0]->job, kJobPassBlock);  // an empty chain on a pass play
  EXPECT_EQ(o[1]->job, kJobEaseOff);
  EXPECT_EQ(o[1]->offenceFlags2 & kOff2Passer, 0) << "the handoff comes first";
  EXPECT_EQ(o[2]->job, kJobPassBlock);
  EXPECT_EQ(blocks, 1);
  // The job chosen inside the block routine must survive the rest of StartPlay.
  EXPECT_EQ(o[3]->job, kJobRunBlock);
  EXPECT_EQ(o[4]->job, kJobBlock);

  // A player named by a pre-snap foul only blocks straight ahead.
  g.lineUp.preSnapFoul = o[4];
  // Starting him a second time swaps his own chain, which began with command 12, for a single
  // block command with argument 4; the next step then runs off its end and gives null.
  o[4]->StartPlay();
  ASSERT_NE(o[4]->logic.Current(), nullptr);
  EXPECT_EQ(LogicCursor::Code(o[4]->logic.Current()), kLogicBlock);
  EXPECT_EQ(LogicCursor::Arg(o[4]->logic.Current(), 0), 4);
  EXPECT_EQ(o[4]->logic.Next(), nullptr);
}

TEST_F(Players, TakingTheBall) {
  LoadPlay(1, 1, {Record{0, 66, 0, 0, {{{45, {}}}}}, Record{0, 128, 0, 0, {{{27, {2}}}}}, Record{0, 65, 0, 0, {{}}}});
  LoadPlay(0, 0, {});
  int watchEnds = 0;
  g.routines.endPassWatch = [&] { ++watchEnds; };
  OPLAYER& spiker = Make<OPLAYER>(0);
  OPLAYER& giver = Make<OPLAYER>(1);
  OPLAYER& runner = Make<OPLAYER>(2);
  DPLAYER& d = Make<DPLAYER>(0);
  // Taking the ball looks at the current command of the after-snap chain, so the chains have to be
  // open first. The spiker stands on 45, the giver on 27, and the runner has none.
  for (OPLAYER* p : {&spiker, &giver, &runner}) p->logic.OpenChain(1);
  ASSERT_TRUE(spiker.TakeBall());
  EXPECT_EQ(g.ball.carrier, &spiker);
  EXPECT_NE(spiker.offenceFlags2 & kOff2TimedPassOrSpike, 0);
  // The pass watch goes on while the man with the ball still has a spike or a handoff to carry
  // out; it ends once the runner, with no command left, takes it.
  EXPECT_EQ(watchEnds, 0);
  ASSERT_TRUE(giver.TakeBall());
  EXPECT_NE(giver.offenceFlags & kOffHandoff, 0);
  EXPECT_EQ(watchEnds, 0);
  // Naming the runner as target lets the test see that the take clears the pointer, so no later
  // step waits for a handoff already made.
  g.lineUp.handoffTarget = &runner;
  ASSERT_TRUE(runner.TakeBall());
  EXPECT_EQ(g.lineUp.handoffTarget, nullptr);
  EXPECT_EQ(watchEnds, 1);
  // Held by a defender, or on the ground, he cannot take it; his marks
  // stay as they were.
  ASSERT_TRUE(Engage(&d, &spiker));
  // The marks are wiped first, since a refused take that still set the spike mark would otherwise
  // go unnoticed.
  spiker.offenceFlags2 = 0;
  EXPECT_FALSE(spiker.TakeBall());
  EXPECT_EQ(spiker.offenceFlags2, 0);
  EXPECT_EQ(d.Disengage(), &spiker);
  runner.stateFlags |= kStateGround;
  EXPECT_FALSE(runner.TakeBall());
}

// Engaging makes an unequal pair: the first argument leads and the second is held. Only the leader
// may break the pair, and doing so frees the held man and clears his steered flag; calling it on
// the held man or with no partner is a broken invariant.
TEST_F(Players, EngagingKnockingDownAndGettingUp) {
  LoadPlay(1, 1, {});
  LoadPlay(0, 0, {});
  OPLAYER& a = Make<OPLAYER>(0);
  OPLAYER& mate = Make<OPLAYER>(1);
  DPLAYER& b = Make<DPLAYER>(0);
  a.jersey = 77;
  a.turn = 5;
  ASSERT_TRUE(Engage(&b, &a));
  EXPECT_NE(b.stateFlags & kStateLeads, 0);
  EXPECT_NE(a.stateFlags & kStateHeld, 0);
  EXPECT_EQ(b.partnerJersey, 77);
  EXPECT_EQ(a.turn, 0);
  // A leader who already has a partner cannot take a second one, so the attempt fails and the
  // first pair stays as it was.
  EXPECT_FALSE(Engage(&b, &mate));
  EXPECT_THROW(a.Disengage(), AssertFailure);
  a.stateFlags |= kStateSteered;
  EXPECT_EQ(b.Disengage(), &a);
  EXPECT_EQ(a.stateFlags & (kStateHeld | kStateSteered), 0);
  EXPECT_THROW(b.Disengage(), AssertFailure);

  // Knock-down time: 10 + random(3) + (100 - agility) / 10, + 5 with a
  // hitter, + 3 when either is his side's controlled player.
  a.ratings[kAgility] = 40;
  SimulationRandom.Seed(9);
  // The copy is advanced once per call of SetKnockDownTime to stay in step with the real
  // generator; leaving out one draw would spoil the second expectation.
  RandomGenerator r = SimulationRandom;
  a.SetKnockDownTime(&b);
  // An agility of 40 adds (100 - 40) / 10 = 6, and the hitter adds 5, so the time is 21 plus the
  // draw.
  EXPECT_EQ(a.knockDownTimer.duration, 10 + r.Random(3) + 6 + 5);
  g.sides[1].controlled = &a;
  a.SetKnockDownTime(nullptr);
  EXPECT_EQ(a.knockDownTimer.duration, 10 + r.Random(3) + 6 + 3);
  g.sides[1].controlled = nullptr;
  a.FallDown();
  EXPECT_NE(a.stateFlags & kStateFalling, 0);
  const int fall = a.anim.sequence;
  EXPECT_TRUE(fall == 11 || fall == 12 || fall == 13) << fall;

  // Down with his time run out, he stays down while a standing player is
  // within 90 units.
  a.stateFlags |= kStateGround;
  // A zero-length timer is already over, so from here the nearness of standing players alone
  // decides whether he gets up.
  a.knockDownTimer.Start(0);
  a.x = 0;
  a.y = 0;
  mate.x = 90;
  mate.y = 0;
  // The opponent is moved far off, leaving the teammate as the only one who can keep him down.
  // Exactly 90 units still counts as near, and 91 does not.
  b.x = 5000;
  EXPECT_FALSE(a.GetUpCheck());
  mate.stateFlags |= kStateGround;  // the fallen never hold him down
  EXPECT_TRUE(a.GetUpCheck());
  EXPECT_EQ(a.stateFlags & (kStateGround | kStateFalling), 0);
  mate.stateFlags = 0;
  mate.x = 91;
  // The successful check above cleared his ground flag, so it has to be set again for the last
  // case.
  a.stateFlags |= kStateGround;
  EXPECT_TRUE(a.GetUpCheck());
}

TEST_F(Players, DecidingAJobAndWaiting) {
  LoadPlay(1, 1, {});
  LoadPlay(0, 0, {});
  OPLAYER& o = Make<OPLAYER>(0);
  OPLAYER& mate = Make<OPLAYER>(1);
  DPLAYER& d = Make<DPLAYER>(0);
  g.ball.carrier = &o;
  // The set flag is raised so that the test can see DecideJob drop it when he becomes the carrier.
  o.stateFlags |= kStateSet;
  o.DecideJob();
  mate.DecideJob();
  d.DecideJob();
  EXPECT_EQ(o.job, kJobCarrier);
  EXPECT_EQ(o.stateFlags & kStateSet, 0);
  EXPECT_EQ(mate.job, kJobBlock);
  EXPECT_EQ(d.job, kJobPursue);
  g.ball.carrier = nullptr;
  g.ball.holdState = kHoldDead;
  d.DecideJob();
  EXPECT_EQ(d.job, kJobEaseOff);
  g.ball.holdState = kHoldLoose;
  g.play.ballState = kBallFumbled;
  // Starting from 0 makes the change visible: a fumble sends him after the ball with pursuit kind
  // 2, whatever the constructor drew.
  d.pursuitKind = 0;
  d.DecideJob();
  EXPECT_EQ(d.job, kJobPursue);
  EXPECT_EQ(d.pursuitKind, 2);

  d.velocityX = 30;
  d.acceleration = 40;
  d.StartWait(3);
  EXPECT_FALSE(d.WaitDone());
  EXPECT_EQ(d.velocityX, 0) << "he brakes while he waits";
  // The clock is moved by hand instead of stepping the game. Three ticks finish a wait of three,
  // and asking again afterwards still answers yes.
  GameTickCounter += 3;
  EXPECT_TRUE(d.WaitDone());
  EXPECT_TRUE(d.WaitDone());

  // The reaction delay: at zero his chain is done and he decides again.
  d.reactionDelay = 2;
  d.job = kJobManCoverage;
  d.ReactionTick();
  EXPECT_EQ(d.job, kJobManCoverage);
  d.ReactionTick();
  EXPECT_EQ(d.job, kJobPursue);
  EXPECT_EQ(d.reactionDelay, 0);
}

TEST_F(Players, BlitzersAndTheLine) {
  LoadPlay(1, 1,
           {Record{kRoleSnapper, 18, 0, 0, {{}}}, Record{kRoleSnapTaker, 32, 0, -200, {{{8, {}}}}},
            Record{0, 16, -120, 0, {{}}}, Record{0, 16, 130, 0, {{}}}, Record{0, 17, -240, 0, {{}}},
            Record{0, 17, 250, 0, {{}}}, Record{0, 129, 330, 10, {{}}}, Record{0, 16, 600, -400, {{}}},
            Record{0, 128, -800, -90, {{}}}, Record{0, 128, 800, -90, {{}}}, Record{0, 66, 0, -500, {{}}}});
  LoadPlay(0, 0,
           {Record{0, 512, 0, 300, {{{34, {}}, {33, {}}}}}, Record{0, 512, 0, 300, {{{33, {}}, {34, {}}}}},
            Record{0, 512, 0, 300, {{{12, {}}}}}});
  std::vector<OPLAYER*> o;
  for (int i = 0; i < kOnField; ++i) o.push_back(&Make<OPLAYER>(i));
  std::vector<DPLAYER*> d;
  for (int i = 0; i < kOnField; ++i) d.push_back(&Make<DPLAYER>(i));
  g.lineUp.playKind = kFieldScrimmage;
  // The flag is set beforehand because this defender's chain has neither 33 nor 34; the phase
  // start must take it away again.
  d[2]->defenceFlags = kDefDelayedStance;
  // Finds the snapper and snap taker by their roles, reads the defenders' chains and measures the
  // line. The order of commands matters: 34 before 33 gives a delayed stance with a fake blitz,
  // while 33 before 34 gives the delayed stance alone.
  StartPlayPhase(g, 0);
  EXPECT_EQ(g.lineUp.snapper, o[0]);
  EXPECT_EQ(g.lineUp.snapTaker, o[1]);
  EXPECT_EQ(d[0]->defenceFlags & (kDefDelayedStance | kDefFakeBlitz), kDefDelayedStance | kDefFakeBlitz);
  EXPECT_EQ(d[1]->defenceFlags & (kDefDelayedStance | kDefFakeBlitz), kDefDelayedStance);
  EXPECT_EQ(d[2]->defenceFlags & kDefDelayedStance, 0);
  // The line: the end linemen (boxes -240 and 250 about the ball, placed
  // on the field narrowed by a tenth), widened by 210.
  const int sign = g.situation.AttackSign();
  // Which of the two end linemen is on the left depends on the direction of attack, so the smaller
  // and larger x are taken rather than fixed players.
  const int16_t left = std::min(o[4]->x, o[5]->x), right = std::max(o[4]->x, o[5]->x);
  EXPECT_LT(left, g.situation.ballX);
  EXPECT_GT(right, g.situation.ballX);
  EXPECT_EQ(g.lineUp.boxLeft, left - 210);
  EXPECT_EQ(g.lineUp.boxRight, right + 210);
  EXPECT_EQ(o[0]->passBlockKind, 0);
  EXPECT_EQ(o[2]->passBlockKind, 1);
  EXPECT_EQ(o[3]->passBlockKind, 1);
  EXPECT_EQ(o[4]->passBlockKind, 2);
  EXPECT_EQ(o[5]->passBlockKind, 2);
  EXPECT_EQ(o[6]->passBlockKind, 2);  // a skill player
  // He has the same position code as o[2] and o[3], yet 400 units of depth puts him in kind 2.
  EXPECT_EQ(o[7]->passBlockKind, 2);  // off the line
  EXPECT_FALSE(IsPassPlay(g)) << "before the snap his open chain has no pass";
  o[1]->logic.OpenChain(1);
  EXPECT_TRUE(IsPassPlay(g));
  EXPECT_TRUE(OutsideTackleBox(g, (int16_t)(g.lineUp.boxRight + 1)));
  // The edge itself still belongs to the box; one unit further is outside.
  EXPECT_FALSE(OutsideTackleBox(g, g.lineUp.boxRight));

  // Two snappers are a broken invariant.
  o[2]->logic.AttachRecord(o[0]->logic.Record());
  EXPECT_THROW(FindRolePlayer(g, 1, kRoleSnapper), AssertFailure);
  EXPECT_THROW(StartPlayPhase(g, 2), AssertFailure);

  // Reaction delays: one tick per 150 units from the ball, and one.
  g.ball.x = 0;
  g.ball.y = 0;
  g.ball.z = 0;
  o[0]->x = 0;
  o[0]->y = 0;
  o[1]->x = 300;
  o[1]->y = 400;  // 500 away
  g.lineUp.events.fumblesPossible = true;
  UpdateReactionDelays(g);
  EXPECT_EQ(o[0]->reactionDelay, 1);
  // 300 across and 400 deep make 500 units; 500 / 150 gives 3 whole steps, and one more makes 4. A
  // man on the ball gets just the one.
  EXPECT_EQ(o[1]->reactionDelay, 4);
  EXPECT_FALSE(g.lineUp.events.fumblesPossible);

  PrepareSnap(g);
  EXPECT_TRUE(g.lineUp.events.preSnapPhase);
  EXPECT_EQ(g.lineUp.preSnapY, g.situation.ballSpot - 270 * sign);
  EXPECT_FALSE(AllOffenceSet(g));
  // A single man who is not ready is enough to hold up the offence, so the flag is given to all of
  // them.
  for (OPLAYER* p : o) p->offenceFlags |= kOffReady;
  EXPECT_TRUE(AllOffenceSet(g));
}

TEST_F(Players, RoutesAfterTheSnap) {
  LoadPlay(1, 1,
           {Record{0, 128, 0, -100, {{Command{2, {0, 200}}, Command{2, {300, 200}}}}},
            Record{0, 128, 600, -100, {{Command{46, {600, 900}}}}}, Record{0, 16, 0, -300, {{Command{3, {1}}}}}});
  LoadPlay(0, 0, {Record{0, 512, 0, 300, {{}}}});
  OPLAYER& a = Make<OPLAYER>(0);
  OPLAYER& b = Make<OPLAYER>(1);
  OPLAYER& c = Make<OPLAYER>(2);
  DPLAYER& d = Make<DPLAYER>(0);
  for (PLAYER* p : {(PLAYER*)&a, (PLAYER*)&b, (PLAYER*)&c}) p->logic.OpenChain(1);
  g.lineUp.playKind = kFieldScrimmage;
  g.play.live = true;
  // Standing on his first point: the next "Move to" and no stop.
  const FieldPoint first = FormationPoint(g, 0, 200, true);
  a.x = first.x;
  a.y = first.y;
  a.velocityY = 30;
  OffenceMoveTo(a);
  // An unchanged speed shows that he runs through a point when another "Move to" follows, instead
  // of braking there.
  EXPECT_EQ(a.velocityY, 30);
  ASSERT_NE(a.logic.Current(), nullptr);
  EXPECT_EQ(LogicCursor::Arg(a.logic.Current(), 0), 300);
  // Short of the second point he is steered at it; on it he stops.
  OffenceMoveTo(a);
  EXPECT_TRUE(a.stateFlags & kStateSteered);
  const FieldPoint second = FormationPoint(g, 300, 200, true);
  a.x = second.x;
  a.y = second.y;
  a.acceleration = 90;
  OffenceMoveTo(a);
  EXPECT_EQ(a.logic.Current(), nullptr);
  EXPECT_FALSE(a.Moving());
  // "Block, move to": a free opponent within 359 makes him block.
  d.x = b.x;
  d.y = (int16_t)(b.y + 300);
  b.nearestFree = &d;
  OffenceBlockMoveTo(b);
  EXPECT_EQ(b.job, kJobBlock);
  // A route leg on any other command is a broken invariant.
  EXPECT_THROW(OffenceMoveTo(c), AssertFailure);
  // On a kickoff before the kick nobody runs past his kicker.
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kicker = &c;
  g.play.ballState = kBallCarried;
  // The earlier block left a job and perhaps a steering mark behind; both are cleared so that the
  // kickoff checks see only what the next call does.
  b.stateFlags = 0;
  b.job = 0;
  // Multiplying by the attack sign puts him 200 units ahead of the kicker whichever way the team
  // plays. There he is braked, and from 200 behind he is steered on.
  b.y = (int16_t)(c.y + 200 * g.situation.AttackSign());
  b.velocityY = 10;
  b.acceleration = 90;
  OffenceBlockMoveTo(b);
  EXPECT_FALSE(b.stateFlags & kStateSteered);
  EXPECT_FALSE(b.Moving());
  b.y = (int16_t)(c.y - 200 * g.situation.AttackSign());
  OffenceBlockMoveTo(b);
  EXPECT_TRUE(b.stateFlags & kStateSteered);
}

// How a man named as the ball's target takes it: a handoff or pitch
// receiver goes on at once; a holder catching the long snap of a field
// goal keeps his hold for the kick, and a punter catching his snap goes
// on into his punt.
TEST_F(Players, ASnapReceiverTakesTheSnapByThePlay) {
  struct Case {
    int playKind;
    int32_t ballState;
    int sequence;
    bool keepsSequence;
  } cases[] = {
      {kFieldGoal, kBallSnapped, 90, true},
      {kFieldPunt, kBallSnapped, 71, false},
      {kFieldScrimmage, kBallPitchInAir, 21, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playKind);
    // Line-up, ball and players are rebuilt, so a ball taken in one case cannot affect the next.
    Fresh();
    LoadPlay(1, 1, {Record{0, 66, 0, 0, {{}}}});
    OPLAYER& taker = Make<OPLAYER>(0);
    taker.logic.OpenChain(1);
    g.lineUp.playKind = c.playKind;
    // A pitch has no snap taker here, while all three cases name him as target; the play kind and
    // ball state are what separate a hold from going on.
    g.lineUp.snapTaker = c.ballState == kBallSnapped ? &taker : nullptr;
    g.lineUp.handoffTarget = &taker;
    g.play.ballState = c.ballState;
    taker.anim.SetSequenceHold(c.sequence);
    taker.velocityY = 30;  // a moving man's idle sequence is not his stance
    ASSERT_TRUE(taker.TakeBall());
    EXPECT_EQ(taker.anim.sequence == c.sequence, c.keepsSequence) << taker.anim.sequence;
  }
}

}  // namespace
