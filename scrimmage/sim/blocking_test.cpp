#include "blocking.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field_tick.h"
#include "game_driver.h"
#include "movement.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "test_plays.h"
#include "test_squads.h"

namespace sim {
namespace {

class Blocking : public SquadField {
 protected:
  // The blocker and the defender of a contact at the line, facing each
  // other: the offence's guard in pass protection and a defensive lineman
  // pursuing with pursuit kind 0.
  void SetUp() override {
    SquadField::SetUp();
    SnappedAgo(5);
  }
  OPLAYER& Guard(int16_t x = 0) {
    OPLAYER& o = AddO(x, -30, 16);
    o.job = kJobPassBlock;
    o.heading = 0;
    return o;
  }
  DPLAYER& Tackle(int16_t x = 0) {
    DPLAYER& d = AddD(x, 60, 257);
    d.job = kJobPursue;
    d.pursuitKind = 0;
    d.heading = 128;
    return d;
  }
};

TEST(BlockStrings, EveryStringHasFourToEightLettersFromAToL) {
  for (int kind = 0; kind < 4; ++kind)
    for (int def = 0; def < 5; ++def) {
      const char* s = BlockString(kind, def);
      const size_t n = std::strlen(s);
      EXPECT_GE(n, 4u) << kind << "/" << def;
      EXPECT_LE(n, 8u) << kind << "/" << def;
      for (size_t i = 0; i < n; ++i) EXPECT_TRUE(s[i] >= 'a' && s[i] <= 'l') << s;
    }
  EXPECT_STREQ(BlockString(0, 0), "ceggbdkf");
  EXPECT_STREQ(BlockString(3, 4), "hjdg");
}

TEST(BlockStrings, PassBlockIndexByStrengthDifference) {
  struct Case {
    int d;
    char letter;
  } cases[] = {{100, 'c'}, {41, 'c'}, {40, 'e'}, {28, 'e'}, {27, 'g'}, {15, 'g'}, {14, 'g'}, {2, 'g'},
               {1, 'b'},   {-11, 'b'}, {-12, 'd'}, {-24, 'd'}, {-25, 'k'}, {-37, 'k'}, {-38, 'f'}, {-500, 'f'}};
  for (const Case& c : cases) EXPECT_EQ(OutcomeLetter("ceggbdkf", c.d), c.letter) << "d = " << c.d;
  // Four letters: steps of 40; the last index is clamped.
  EXPECT_EQ(OutcomeLetter("hjdg", 40), 'j');
  EXPECT_EQ(OutcomeLetter("hjdg", 41), 'h');
  EXPECT_EQ(OutcomeLetter("hjdg", -200), 'g');
}

TEST(BlockStrings, OpenFieldThresholdsInOrder) {
  struct Case {
    int set, g;
    char letter;
  } cases[] = {{0, 25, 'h'}, {0, 24, 'i'}, {0, 15, 'b'}, {0, 13, 'd'}, {0, 6, 'k'}, {0, 0, 'j'}, {0, -1, 'a'},
               {3, 5, 'h'},  {3, -35, 'j'}, {3, -36, 'a'}, {4, -1, 'j'}, {4, -2, 'a'}, {2, -3, 'd'}};
  for (const Case& c : cases) EXPECT_EQ(OpenFieldLetter(c.set, c.g), c.letter) << c.set << " " << c.g;
  EXPECT_EQ(OpenFieldSet(0, 0), 1);
  EXPECT_EQ(OpenFieldSet(0, 3), 4);
  EXPECT_EQ(OpenFieldSet(4, 0), 3);
  EXPECT_EQ(OpenFieldSet(2, 4), 0);
}

TEST_F(Blocking, PositionClassesAndPowers) {
  struct Case {
    uint32_t code;
    int positionClass;
    int power;  // strength 50
  } cases[] = {{16, 0, 78}, {18, 0, 78}, {257, 0, 60}, {32, 4, 21}, {2048, 4, 30}, {4096, 4, 30},
               {128, 3, 44}, {1024, 3, 40}, {66, 2, 52}, {1025, 2, 45}, {65, 2, 62}, {512, 2, 50}};
  for (const Case& c : cases) {
    OPLAYER& p = AddO(0, 0, c.code);
    EXPECT_EQ(PositionClass(p), c.positionClass) << c.code;
    EXPECT_EQ(BlockPower(p), c.power) << c.code;
  }
}

TEST_F(Blocking, PassBlockOutcomeFollowsTheStrengthDifference) {
  for (uint16_t seed = 1; seed <= 60; ++seed) {
    ClearSquads();
    OPLAYER& o = Guard();
    DPLAYER& d = Tackle();
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    // 65 + r + 50 hands - 50 - 100 acceleration - 20.
    const int diff = o.BlockStrength(false) + probe.Random(40) + 50 - d.BlockStrength(false) - 100 - 20;
    EXPECT_EQ(BlockOutcome(o, d), OutcomeLetter("ceggbdkf", diff)) << seed;
    EXPECT_EQ(o.lastBlockOpponent, &d);
    EXPECT_EQ(o.blockCount, 0);
  }
}

TEST_F(Blocking, RunBlockerMeetingTheSameManAgainLosesFiftyEachTime) {
  OPLAYER& o = Guard();
  o.job = kJobRunBlock;
  DPLAYER& d = Tackle();
  d.ratings[kAcceleration] = 0;  // the pursuer's rating against a run block
  SimulationRandom.Seed(7);
  for (int meeting = 0; meeting < 4; ++meeting) {
    RandomGenerator probe = SimulationRandom;
    int diff = o.BlockStrength(true) + probe.Random(40) + o.ratings[kAcceleration] - d.BlockStrength(false) - 0 - 20;
    diff -= 50 * meeting;
    EXPECT_EQ(BlockOutcome(o, d), OutcomeLetter("hcidbkj", diff)) << meeting;
    EXPECT_EQ(o.blockCount, meeting);
  }
  // A new man starts the count again.
  DPLAYER& other = Tackle(90);
  BlockOutcome(o, other);
  EXPECT_EQ(o.blockCount, 0);
  EXPECT_EQ(o.lastBlockOpponent, &other);
}

TEST_F(Blocking, CutBlockTurnsIntoASlipOnTheThirdMeeting) {
  for (uint16_t seed = 1; seed <= 30; ++seed) {
    ClearSquads();
    OPLAYER& o = Guard();
    o.job = kJobCutBlock;
    o.ratings[kStrength] = 100;  // power 120 against 60: chance 90
    DPLAYER& d = Tackle();
    SimulationRandom.Seed(seed);
    for (int meeting = 0; meeting < 2; ++meeting) {
      RandomGenerator probe = SimulationRandom;
      probe.Random(40);
      const char expected = probe.Random(100) < 90 ? 'b' : 'j';
      EXPECT_EQ(BlockOutcome(o, d), expected) << seed << " " << meeting;
    }
    EXPECT_EQ(BlockOutcome(o, d), 'j') << seed;
    EXPECT_EQ(BlockOutcome(o, d), 'j') << seed;
  }
}

TEST_F(Blocking, OtherJobsAndPatternRunnersSlipFree) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  o.job = kJobGetOpen;
  const uint16_t before = SimulationRandom.DrawCount();
  EXPECT_EQ(BlockOutcome(o, d), 'j');
  o.job = kJobBlock;
  o.sideFlags |= kSideRunsPattern;
  g.lineUp.events.passWatch = true;
  EXPECT_EQ(BlockOutcome(o, d), 'j');
  EXPECT_EQ(SimulationRandom.DrawCount(), before);
}

TEST_F(Blocking, KickoffsAndPlayersDownfieldUseTheOpenFieldTable) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  g.lineUp.playKind = kFieldKick;
  SimulationRandom.Seed(3);
  RandomGenerator probe = SimulationRandom;
  const int gv = probe.Random(11) + BlockPower(o) - BlockPower(d) - 5;
  EXPECT_EQ(BlockOutcome(o, d), OpenFieldLetter(OpenFieldSet(0, 0), gv));
  g.lineUp.playKind = kFieldScrimmage;
  o.y = 1000;  // more than 900 past the line
  probe = SimulationRandom;
  const int gv2 = probe.Random(11) + BlockPower(o) - BlockPower(d) - 5;
  EXPECT_EQ(BlockOutcome(o, d), OpenFieldLetter(OpenFieldSet(0, 0), gv2));
}

TEST_F(Blocking, AfterSixtyTicksNewContactsOnlyBump) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  SnappedAgo(61);
  BlockContact(o, d);
  EXPECT_EQ(o.lastBlockOpponent, nullptr) << "no outcome is drawn";
  EXPECT_EQ(d.anim.sequence, 74) << "he bumps the standing blocker";
  EXPECT_TRUE(d.stateFlags & kStateStumbling);
  // Within 60 ticks the contact is a block.
  ClearSquads();
  OPLAYER& o2 = Guard();
  DPLAYER& d2 = Tackle();
  SnappedAgo(60);
  BlockContact(o2, d2);
  EXPECT_EQ(o2.lastBlockOpponent, &d2);
  // On a kickoff the time does not matter.
  ClearSquads();
  OPLAYER& o3 = Guard();
  DPLAYER& d3 = Tackle();
  g.lineUp.playKind = kFieldKick;
  SnappedAgo(200);
  const uint16_t before = SimulationRandom.DrawCount();
  BlockContact(o3, d3);
  EXPECT_GT(SimulationRandom.DrawCount(), before) << "the open-field table is drawn";
  EXPECT_NE(d3.anim.sequence, 74);
}

TEST_F(Blocking, DefenderNotFacingTheBlockerIsNotBlocked) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  d.heading = 0;  // facing away
  const uint16_t before = SimulationRandom.DrawCount();
  BlockContact(o, d);
  EXPECT_FALSE(d.Engaged());
  EXPECT_EQ(SimulationRandom.DrawCount(), before);
}

TEST_F(Blocking, LockedDriveByStrength) {
  // "e": the blocker drives the defender; a pass blocker drives him outward.
  OPLAYER& o = Guard(-100);
  DPLAYER& d = Tackle(-100);
  ASSERT_TRUE(Engage(&d, &o));
  ApplyOutcome(o, d, 'e');
  EXPECT_EQ(d.holdHeading, 64) << "left of the ball: toward -x";
  EXPECT_TRUE(d.anim.sequence == 37 || d.anim.sequence == 39);
  // k = 65 - 50 = 15: 6 x 15 + 180 over 3 to 5 ticks.
  const int t = (32 - 0) / 13 + 3;
  EXPECT_EQ(d.holdSpeed, (6 * 15 + 180) / t);
  EXPECT_EQ(d.holdTimer.duration, t);
}

TEST_F(Blocking, KnockDownsAndFalls) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  ASSERT_TRUE(Engage(&d, &o));
  ApplyOutcome(o, d, 'c');
  EXPECT_EQ(d.anim.sequence, 45);
  EXPECT_EQ(d.heading, 0) << "turned round";
  ClearSquads();
  OPLAYER& o2 = Guard();
  DPLAYER& d2 = Tackle();
  ASSERT_TRUE(Engage(&d2, &o2));
  ApplyOutcome(o2, d2, 'h');
  EXPECT_FALSE(d2.Engaged());
  EXPECT_TRUE(d2.stateFlags & kStateFalling);
  ClearSquads();
  OPLAYER& o3 = Guard();
  DPLAYER& d3 = Tackle();
  ASSERT_TRUE(Engage(&d3, &o3));
  ApplyOutcome(o3, d3, 'a');
  EXPECT_FALSE(d3.Engaged());
  EXPECT_TRUE(o3.stateFlags & kStateFalling);
  EXPECT_EQ(o3.heading, 0) << "away from the defender";
}

TEST_F(Blocking, LeadBlockerAheadOfTheCarrierStepsAside) {
  OPLAYER& carrier = AddO(0, -200, 66);
  OPLAYER& lead = AddO(-20, 0, 65);
  g.ball.carrier = &carrier;
  DPLAYER& behind = AddD(-20, -400);
  lead.blockTarget = &behind;
  EXPECT_TRUE(LeadBlock(lead));
  EXPECT_EQ(lead.steer.heading, 64);
  // A target ahead of him: he blocks.
  DPLAYER& ahead = AddD(-20, 300);
  lead.blockTarget = &ahead;
  EXPECT_FALSE(LeadBlock(lead));
  // Too far from the carrier.
  lead.blockTarget = &behind;
  lead.y = 500;
  EXPECT_FALSE(LeadBlock(lead));
}

class RunBlocks : public Blocking {
 protected:
  // Three line blockers at the hole, A at its centre, B left and C right.
  void Line(int dirA, int dirB, int dirC) {
    a = &AddO(0, -60, 17);
    b = &AddO(-180, -60, 16);
    c = &AddO(180, -60, 16);
    for (auto [p, dir] : {std::pair{a, dirA}, std::pair{b, dirB}, std::pair{c, dirC}}) {
      p->job = kJobRunBlock;
      p->runBlockDirection = (int16_t)dir;
    }
  }
  OPLAYER *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(RunBlocks, FirstBlockerTakesTheManOnHisDriveSide) {
  Line(1, 1, 1);
  DPLAYER& d1 = AddD(60, 60, 257);
  DPLAYER& d2 = AddD(-120, 60, 257);
  AssignRunBlocks(g, {0, 0});
  EXPECT_EQ(a->blockTarget, &d1);
  EXPECT_TRUE(d1.defenceFlags & kDefRunBlockTarget);
  EXPECT_EQ(b->blockTarget, &d2) << "the second takes his nearest free man";
}

TEST_F(RunBlocks, SecondBlockerTakesTheNearManWhenTheFirstDrivesTheOtherWay) {
  Line(-1, 1, 1);
  DPLAYER& d1 = AddD(60, 60, 257);
  DPLAYER& d2 = AddD(-120, 60, 257);
  AssignRunBlocks(g, {0, 0});
  EXPECT_EQ(b->blockTarget, &d1);
  EXPECT_EQ(a->blockTarget, &d2);
  EXPECT_EQ(b->runBlockDirection, 1) << "D1 lies right of B";
  EXPECT_EQ(a->runBlockDirection, -1) << "D2 lies left of A";
}

TEST_F(RunBlocks, ThirdBlockerWhenNeitherFirstNorSecondDrivesRight) {
  Line(-1, -1, 1);
  // D1 right of A, D2 left of A but right of B.
  DPLAYER& d1 = AddD(60, 60, 257);
  DPLAYER& d2 = AddD(-120, 60, 257);
  AssignRunBlocks(g, {0, 0});
  // D2 lies on A's drive side; B drives left (D1 is right of him), C
  // drives right but D1 lies left of C: no one takes D1 first, so A takes D2.
  EXPECT_EQ(a->blockTarget, &d2);
  EXPECT_NE(b->blockTarget, &d2);
  (void)d1;
}

TEST_F(RunBlocks, ThirdBlockerDrivingTheManTakesHim) {
  Line(-1, -1, -1);
  DPLAYER& d1 = AddD(60, 60, 257);
  AssignRunBlocks(g, {0, 0});
  EXPECT_EQ(c->blockTarget, &d1) << "D1 lies left of C, who drives left";
  EXPECT_EQ(a->blockTarget, nullptr) << "A takes a D2 there is not";
}

TEST_F(RunBlocks, NoManOnAnyDriveSideLeavesTheNearestToTheFirst) {
  Line(-1, -1, 1);
  DPLAYER& d1 = AddD(60, 60, 257);
  AssignRunBlocks(g, {0, 0});
  EXPECT_EQ(a->blockTarget, &d1);
  EXPECT_EQ(a->runBlockDirection, -1) << "within 90 across: his direction stays";
}

TEST_F(RunBlocks, PassPlayHasNoPointOfAttack) {
  FieldPoint p{1, 1};
  g.lineUp.playKind = kFieldPunt;
  EXPECT_FALSE(FindPointOfAttack(g, &p));
  g.lineUp.playKind = kFieldScrimmage;
  g.lineUp.snapTarget = nullptr;
  EXPECT_FALSE(FindPointOfAttack(g, &p));
}

TEST_F(Blocking, BlockCommandSetsTheJobByArgument) {
  struct Case {
    int16_t argument;
    int job;
    int direction;
  } cases[] = {{1, kJobPassBlock, 0}, {2, kJobRunBlock, -1}, {3, kJobRunBlock, 1},
               {4, kJobRunBlock, 0}, {5, kJobBlock, 0},    {6, kJobCutBlock, 0}};
  for (const Case& c : cases) {
    OPLAYER& p = AddO(0, 0, 16);
    p.runBlockDirection = 0;
    SetBlockJob(p, c.argument);
    EXPECT_EQ(p.job, c.job) << c.argument;
    EXPECT_EQ(p.runBlockDirection, c.direction) << c.argument;
    // Argument 7 keeps the job.
    SetBlockJob(p, 7);
    EXPECT_EQ(p.job, c.job);
  }
  // A team attacking toward -y stores the direction negated in field x.
  DPLAYER& d = AddD(0, 0);
  SetBlockJob(d, 2);
  EXPECT_EQ(d.runBlockDirection, 1);
}


TEST_F(Blocking, ABumpCoverManWhoWinsTheJamByMoreThanThreeKnocksTheReceiverDown) {
  int knocked = 0;
  for (uint16_t seed = 1; seed <= 300; ++seed) {
    ClearSquads();
    OPLAYER& wr = AddO(900, 0, 128);
    wr.ratings[kStrength] = wr.ratings[kAgility] = 0;
    wr.heading = 0;
    DPLAYER& cb = AddD(900, 60, 1024);
    cb.ratings[kStrength] = cb.ratings[kAgility] = 100;
    cb.job = kJobBumpCoverage;
    cb.heading = 128;
    ASSERT_TRUE(Engage(&cb, &wr));
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    const int f = 20 - probe.Random(11) + 5;  // e = 200 / 10
    const bool wins = probe.Random(100) < 4 + f / 3;
    Shed(cb, wr);
    EXPECT_EQ(cb.job, kJobManCoverage);
    if (wins) {
      EXPECT_TRUE(wr.stateFlags & kStateFalling) << seed << ": letter a, the receiver falls";
      ++knocked;
    } else {
      EXPECT_FALSE(wr.Down()) << seed;
      EXPECT_FALSE(cb.Engaged()) << seed << ": he lets go";
    }
  }
  EXPECT_GT(knocked, 0);
}

TEST_F(Blocking, RunBlockersWithoutATargetBlockTheMostDangerousMan) {
  OPLAYER& o = Guard();
  o.job = kJobRunBlock;
  o.blockTarget = nullptr;
  RunBlock(o);
  EXPECT_EQ(o.job, kJobBlock);
  // A run blocker whose man is nearer the ball than he is switches to job 2.
  DPLAYER& d = Tackle();
  o.job = kJobRunBlock;
  o.blockTarget = &d;
  o.y = 200;  // beyond his man, seen from the ball
  RunBlock(o);
  EXPECT_EQ(o.job, kJobBlock);
  // When the defence has the ball he pursues.
  o.job = kJobRunBlock;
  g.ball.carrier = &d;
  RunBlock(o);
  EXPECT_EQ(o.job, kJobPursue);
}

TEST_F(Blocking, TargetsNearestFirstWithinTheWindow) {
  OPLAYER& qb = AddO(0, -300, 32);
  g.ball.carrier = &qb;  // the point of interest
  OPLAYER& o = Guard();
  o.job = kJobBlock;
  DPLAYER& near = Tackle(30);
  DPLAYER& far = Tackle(-200);
  far.y = 400;
  DPLAYER& behind = AddD(0, -700, 1024);  // beyond the carrier: outside the window
  SortPlayersByDistance(g, o.Position(), 0);
  ChooseBlockTarget(o);
  EXPECT_EQ(o.blockTarget, &near);
  EXPECT_EQ(near.blockersAssigned, 1);
  // The second blocker takes the man nobody blocks yet.
  OPLAYER& o2 = Guard(20);
  o2.job = kJobBlock;
  SortPlayersByDistance(g, o2.Position(), 0);
  ChooseBlockTarget(o2);
  EXPECT_EQ(o2.blockTarget, &far);
  EXPECT_EQ(behind.blockersAssigned, 0);
  // A pass blocker takes an unengaged man within 180 at once.
  OPLAYER& p = Guard(-40);
  near.blockersAssigned = far.blockersAssigned = 0;
  SortPlayersByDistance(g, p.Position(), 0);
  ChoosePassBlockTarget(p);
  EXPECT_EQ(p.blockTarget, &near);
}

// Blockers choose their men afresh every tick: a count that stayed from the
// ticks before would send the second blocker, tick after tick, to the man
// the first one already has.
TEST_F(Blocking, TheBlockersOfATickAreCountedForThatTickOnly) {
  OPLAYER& qb = AddO(0, -300, 32);
  g.ball.carrier = &qb;  // the point of interest
  OPLAYER& a = Guard();
  OPLAYER& b = Guard(20);
  a.job = b.job = kJobBlock;
  DPLAYER& near = Tackle(30);
  DPLAYER& far = Tackle(-200);
  far.y = 400;
  for (int tick = 0; tick < 6; ++tick) {
    ClearBlockerCounts(g);
    for (OPLAYER* o : {&a, &b}) {
      SortPlayersByDistance(g, o->Position(), 0);
      ChooseBlockTarget(*o);
    }
    EXPECT_EQ(a.blockTarget, &near) << "tick " << tick;
    EXPECT_EQ(b.blockTarget, &far) << "tick " << tick;
  }
  // The tick itself starts from nobody chosen.
  near.blockersAssigned = far.blockersAssigned = 200;
  g.lineUp.setUp = true;
  MoveEverything(g);
  g.lineUp.setUp = false;
  EXPECT_LE(near.blockersAssigned + far.blockersAssigned, 2);
  g.ball.carrier = nullptr;
}

TEST_F(Blocking, AControlledDefenderBreaksAwayByTheControls) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  g.sides[1].controlled = &d;
  g.input.side[1] = 0;
  EXPECT_FALSE(BreakAway(d, o)) << "no direction held";
  // The headless camera's heading is 0: "up" is heading 0, and the
  // blocker lies at heading 128 from him, more than 80 away; "right" (192)
  // is within 80.
  g.input.side[1] = kCtlUp;
  EXPECT_TRUE(BreakAway(d, o));
  g.input.side[1] = kCtlRight;
  EXPECT_FALSE(BreakAway(d, o));
  // "Down" points at the blocker: no break-away.
  g.input.side[1] = kCtlDown;
  EXPECT_FALSE(BreakAway(d, o));
  g.input.side[1] = 0;
}


TEST_F(Blocking, PassBlockersDropToTheirDepthFirst) {
  struct Case {
    uint8_t kind;
    int16_t depth;
  } cases[] = {{0, 90}, {1, 150}, {2, 210}};
  for (const Case& k : cases) {
    ClearSquads();
    g.lineUp.events.passWatch = true;
    OPLAYER& o = Guard();
    o.passBlockKind = k.kind;
    o.y = (int16_t)(-k.depth);  // not yet below -depth
    PassBlock(o);
    EXPECT_FALSE(o.offenceFlags2 & kOff2DropDone) << (int)k.kind;
    EXPECT_LT(o.velocityY, 0) << "backing up";
    EXPECT_EQ(o.anim.sequence, 14);
    o.y = (int16_t)(-k.depth - 1);
    o.velocityY = 0;
    PassBlock(o);
    EXPECT_TRUE(o.offenceFlags2 & kOff2DropDone) << (int)k.kind;
  }
  // Once the pass watch is over he decides his job again.
  OPLAYER& o = Guard();
  o.offenceFlags2 |= kOff2DropDone;
  g.lineUp.events.passWatch = false;
  PassBlock(o);
  EXPECT_EQ(o.job, kJobPursue) << "nobody of his side carries the ball";
}

TEST_F(Blocking, APassBlockerSlidesIntoTheRushersLane) {
  // The passer 600 behind the line, the rusher straight ahead of him at the
  // line; the blocker stands 60 to one side of that lane, 400 in front of
  // the passer. His slide must close the gap, on either side.
  for (int16_t side : {-60, 60}) {
    ClearSquads();
    g.lineUp.events.passWatch = true;
    OPLAYER& qb = AddO(0, -600, 32);
    g.ball.carrier = &qb;
    OPLAYER& o = Guard(side);
    o.y = -200;
    o.offenceFlags2 |= kOff2DropDone;
    o.velocityX = o.velocityY = 0;
    DPLAYER& d = Tackle();
    o.blockTarget = &d;
    PassBlock(o);
    EXPECT_NE(o.velocityX, 0) << side;
    EXPECT_LT(o.velocityX * side, 0) << "blocker at x " << side << " slides toward x 0";
  }
  g.ball.carrier = nullptr;
}

TEST_F(Blocking, AFinishedDriveMeetsAgain) {
  OPLAYER& o = Guard();
  DPLAYER& d = Tackle();
  ASSERT_TRUE(Engage(&d, &o));
  d.holdTimer.Start(2);
  d.holdHeading = 0;
  d.holdSpeed = 20;
  DriveBlock(d);
  EXPECT_TRUE(d.Engaged()) << "driving while the timer runs";
  EXPECT_NE(d.velocityY, 0);
  GameTickCounter = (uint16_t)(GameTickCounter + 2);
  d.velocityX = d.velocityY = 0;
  DriveBlock(d);
  EXPECT_EQ(o.lastBlockOpponent, &d) << "released, the blocker meets him again";
}


class PointOfAttack : public RunBlocks {
 protected:
  // The offence's play: the quarterback (slot 0) hands off to the back in
  // slot 1, who runs from a box 300 left of the ball; the fullback (slot 2)
  // leads with "Block" 4 from 400 behind the line, after a "Move to".
  void LoadRun(bool pass) {
    using test::Command;
    std::vector<test::Record> records(11);
    records[0] = {0, 32, 0, -200, {{pass ? Command{8, {1}} : Command{27, {}}, Command{1, {1}}}}};
    records[1] = {0, 66, -300, -450, {{Command{12, {2}}}}};
    records[2] = {0, 65, -60, -400, {{Command{2, {-60, -300}}, Command{3, {4}}}}};
    ASSERT_TRUE(test::WritePlay(file("RUN.PLY"), test::Payload(1, 0, 0, records)));
    g.sides[0].play.LoadFile("RUN.PLY");
    qb = &AddO(0, -200, 32);
    back = &AddO(-300, -450, 66);
    lead = &AddO(-60, -400, 65);
    for (int slot = 0; slot < 3; ++slot) {
      PLAYER* p = g.sides[0].players[slot];
      p->logic.Attach(g.sides[0].play, slot);
      p->logic.OpenChain(0);
    }
    g.lineUp.snapTarget = qb;
  }
  OPLAYER *qb = nullptr, *back = nullptr, *lead = nullptr;
};

TEST_F(PointOfAttack, TheRunnersBoxAtTheLineAndTheLeadBlocker) {
  LoadRun(false);
  FieldPoint at{0, 0};
  ASSERT_TRUE(FindPointOfAttack(g, &at));
  EXPECT_EQ(at.x, -300) << "the box of the back who is handed the ball";
  EXPECT_EQ(at.y, g.situation.ballSpot);
  // The line at the hole, a defender on A's drive side and one at the
  // second level: A takes his man, the lead blocker the linebacker.
  Line(1, 1, 1);
  for (OPLAYER* p : {a, b, c}) p->x = (int16_t)(p->x - 300);
  DPLAYER& d1 = AddD(-240, 60, 257);
  DPLAYER& backer = AddD(-300, 500, 512);
  AssignRunBlocks(g, at);
  EXPECT_EQ(a->blockTarget, &d1);
  EXPECT_EQ(lead->job, kJobRunBlock);
  EXPECT_EQ(lead->blockTarget, &backer);
  EXPECT_EQ(back->job, kJobUndecided) << "the runner is no blocker";
}

TEST_F(PointOfAttack, APassPlayHasNone) {
  LoadRun(true);
  FieldPoint at{0, 0};
  EXPECT_FALSE(FindPointOfAttack(g, &at));
}

}  // namespace
}  // namespace sim
