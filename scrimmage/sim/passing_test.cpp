/*
 * Drives the passing code on a small field of hand-placed players and compares the outcome with
 * numbers worked out in the test. Most tests call one function directly after setting the ball,
 * the check-off list and the ratings by hand; the thrown-pass tests instead run whole ticks from
 * the throw to the catch. Where chance decides, a test seeds the shared generator, copies it, and
 * draws from the copy in the order the code is expected to draw, so a changed number or order of
 * draws breaks it. Distances run at 90 to the yard, with the line of scrimmage at y = 0 and the
 * offence heading toward +y.
 */
#include "passing.h"

#include <gtest/gtest.h>

#include <vector>

#include "ball.h"
#include "game_driver.h"
#include "movement.h"
#include "play_events.h"
#include "scrimmage/base/frame/random.h"
#include "tackle.h"
#include "test_squads.h"

namespace sim {
namespace {

// Shared setup for the passing tests. SetUp runs once per test, so tests that loop over cases or
// seeds call ClearSquads, and where needed ResetPassing, to start each round afresh.
class Passing : public SquadField {
 protected:
  void SetUp() override {
    SquadField::SetUp();
    SnappedAgo(20);
    ResetPassing(g);
    g.lineUp.events.passWatch = true;
  }
  // The passer is both the ball's carrier and the snap taker, already in the reading job, so a
  // test can call a reading or throwing function at once.
  OPLAYER& Quarterback(int16_t x, int16_t y) {
    OPLAYER& q = AddO(x, y, 32);
    q.heading = 0;
    q.job = kJobReadReceivers;
    g.ball.carrier = &q;
    g.lineUp.snapTaker = &q;
    return q;
  }
  // Fills the check-off list without a "Pass" command. The read index starts one past the last
  // entry, and the first read from there is expected to be the first receiver listed.
  void List(std::initializer_list<PLAYER*> receivers) {
    CheckOff& k = g.passing.checkOff;
    k.count = 0;
    for (PLAYER* r : receivers) k.receivers[k.count++] = r;
    k.readIndex = k.count;
    k.alternate = 0;
  }
  // A pass in the air toward a point, from a passer.
  void PassInAir(PLAYER& passer, FieldPoint land, int kind = kFlightLob) {
    g.ball.carrier = nullptr;
    g.ball.holdState = kHoldFlying;
    g.ball.inFlight = true;
    g.ball.flightKind = kind;
    g.ball.landX = land.x;
    g.ball.landY = land.y;
    g.ball.flightHeading = HeadingTo(passer.Position(), land);
    // Ticks gone equal the whole flight, so the ball counts as arriving now and a catch can be
    // tried at once. A test that needs time left lowers tickCount afterwards.
    g.ball.flightTicks = 20;
    g.ball.tickCount = 20;
    g.play.ballState = kBallPassInAir;
    // The passer stays on record as the ball's player, which the tests of a passer catching his
    // own pass and of the passer's side rely on.
    g.play.ballPlayer = &passer;
  }
};

TEST_F(Passing, AQuarterbackNearOrPastTheLineRuns) {
  // The limit is two yards behind the line: at -179 he takes the carrier's job, at exactly -180 he
  // is still a passer.
  struct Case {
    int16_t y;
    bool runs;
  } cases[] = {{-179, true}, {-100, true}, {50, true}, {-180, false}, {-400, false}};
  for (const Case& k : cases) {
    ClearSquads();
    OPLAYER& q = Quarterback(0, k.y);
    OPLAYER& wr = AddO(900, 900, 128);
    List({&wr});
    CheckOffStep(q);
    EXPECT_EQ(q.job == kJobCarrier, k.runs) << k.y << " job " << q.job;
  }
}

TEST_F(Passing, ReadingOrderWithAndWithoutTheCheckOffOption) {
  OPLAYER& q = Quarterback(0, -500);
  OPLAYER* r[4];
  for (int i = 0; i < 4; ++i) r[i] = &AddO((int16_t)(300 * i - 450), 600, 128);
  // Without the option the first receiver is looked at again between the others, 0 1 0 2 0 3 0,
  // and then the round starts over, which puts two looks at him side by side. With it the list is
  // a plain cycle.
  struct Case {
    bool option;
    std::vector<int> order;
  } cases[] = {{false, {0, 1, 0, 2, 0, 3, 0, 0, 1}}, {true, {0, 1, 2, 3, 0, 1, 2}}};
  for (const Case& k : cases) {
    if (k.option)
      g.setup.linkOptions |= kLinkReceiverCheckoff;
    else
      g.setup.linkOptions &= (uint8_t)~kLinkReceiverCheckoff;
    // Listing them again puts the read index and the alternation back to the start, so the second
    // case does not carry on from where the first stopped.
    List({r[0], r[1], r[2], r[3]});
    for (size_t i = 0; i < k.order.size(); ++i) {
      EXPECT_EQ(CurrentReceiver(g), r[k.order[i]]) << "option " << k.option << " read " << i;
      AdvanceRead(g);
    }
  }
  (void)q;
}

TEST_F(Passing, InsideHisFiveAQuarterbackWhoMustDecideThrowsItAway) {
  for (uint16_t seed = 1; seed <= 30; ++seed) {
    ClearSquads();
    ResetPassing(g);
    // His goal line is at -4500, so this is one unit inside the five yards (450) in which the rule
    // applies.
    OPLAYER& q = Quarterback(0, -4500 + 449);
    OPLAYER& wr = AddO(900, -3000, 128);
    List({&wr});
    SimulationRandom.Seed(seed);
    ReadDecision(q, &wr, false);
    EXPECT_EQ(q.job, kJobThrow) << seed;
    // No receiver is aimed at, yet one is still recorded as the pass target, so the two fields
    // must not be taken for the same thing.
    EXPECT_EQ(g.passing.pass.aimed, nullptr);
    EXPECT_TRUE(g.passing.pass.withoutReceiver);
    EXPECT_EQ(g.lineUp.passTarget, &wr) << "the nearest listed receiver";
    EXPECT_EQ(std::abs(g.ball.landX), 2580) << "toward the sideline";
  }
  // At midfield a read that is neither forced nor thrown away waits.
  int waited = 0;
  for (uint16_t seed = 1; seed <= 60; ++seed) {
    ClearSquads();
    ResetPassing(g);
    OPLAYER& q = Quarterback(0, -500);
    OPLAYER& wr = AddO(900, 600, 128);
    List({&wr});
    SimulationRandom.Seed(seed);
    // The copy holds the same state as the shared generator, so its draws foretell those
    // ReadDecision will make without using them up.
    RandomGenerator probe = SimulationRandom;
    // Order matters: the first draw is for throwing the ball away, the second for waiting. Only
    // seeds that pass both limits, 25 and 70, must wait; the other outcomes are not checked here.
    const int away = probe.Random(100), wait = probe.Random(100);
    ReadDecision(q, &wr, false);
    if (away >= 25 && wait >= 70) {
      EXPECT_EQ(q.job, kJobReadReceivers) << seed;
      // Integer arithmetic: 50 / 8 is 6, so the next read comes after 16 ticks.
      EXPECT_EQ(g.passing.checkOff.readTimer.duration, 50 / 8 + 10);
      ++waited;
    }
  }
  // Without this the loop could pass with no seed ever reaching the checks above.
  EXPECT_GT(waited, 0);
}

TEST_F(Passing, ThirdReadIsForced) {
  OPLAYER& q = Quarterback(0, -500);
  OPLAYER& wr = AddO(900, 600, 128);
  List({&wr});
  g.passing.checkOff.reads = 2;
  for (uint16_t seed = 1; seed <= 60; ++seed) {
    // Job and read count are put back for each seed, since the decision before has changed the
    // job. Two reads already made turn this one into the third, although forced is passed as
    // false.
    q.job = kJobReadReceivers;
    g.passing.checkOff.reads = 2;
    SimulationRandom.Seed(seed);
    ReadDecision(q, &wr, false);
    EXPECT_NE(q.job, kJobReadReceivers) << "a forced read never waits: " << seed;
  }
}

TEST_F(Passing, ShortPassesHaveNoErrorButKeepTheRange) {
  OPLAYER& q = Quarterback(0, 0);
  q.anim.SetSequence(0);  // standing
  const uint16_t before = SimulationRandom.DrawCount();
  const FieldPoint p = PassInaccuracy(q, kFlightBullet, {300, 900});
  // The draw count shows that no error was even rolled. At exactly 900 there are no draws; one
  // unit farther costs two.
  EXPECT_EQ(SimulationRandom.DrawCount(), before) << "no error within 10 yards";
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 900);
  PassInaccuracy(q, kFlightBullet, {0, 901});
  EXPECT_EQ(SimulationRandom.DrawCount(), before + 2);
  // The range: strength 50 throws a bullet 1350 + 3150 / 2.
  struct Case {
    uint32_t code;
    bool onTheRun;
    // Strength 50 gives 1350 + 1575 = 2925. Running leaves 75 percent of it, 2193; position code
    // 128 leaves 60 percent, 1755; both together 45 percent, 1316.
    int range;
  } cases[] = {{32, false, 2925}, {32, true, 2925 * 75 / 100}, {128, false, 2925 * 60 / 100},
               {128, true, 2925 * 45 / 100}};
  for (const Case& k : cases) {
    q.positionCode = k.code;
    q.anim.SetSequence(k.onTheRun ? 91 : 0);
    // 700 is under 10 yards and under the shortest range in the table, so neither the error nor
    // the limit may move it.
    const FieldPoint limited = PassInaccuracy(q, kFlightBullet, {0, 700});
    EXPECT_EQ(limited.y, 700) << "within the range";
    // 5000 is beyond every range in the table, so the throw must come down at the range itself.
    // The tolerance of 2 allows for rounding.
    const FieldPoint sideways = PassInaccuracy(q, kFlightBullet, {5000, 0});
    EXPECT_NEAR(Distance(q.Position(), sideways), k.range, 2) << k.code << " " << k.onTheRun;
  }
}

TEST_F(Passing, ABulletBecomesALobWithARusherInTheLane) {
  OPLAYER& q = Quarterback(0, -500);
  q.ratings[kStrength] = 100;  // bullets to 4500
  // 2500 from the passer: inside the 4500 a bullet carries, but beyond the 2250 within which a
  // rusher does not matter.
  OPLAYER& wr = AddO(0, 2000, 128);
  DPLAYER& rusher = AddD(0, 0, 257);
  q.nearestFree = &rusher;
  EXPECT_FALSE(CanBullet(q, &wr)) << "in the lane";
  rusher.x = -2000;
  rusher.y = 1500;
  EXPECT_TRUE(CanBullet(q, &wr)) << "out of the lane";
  rusher.x = 0;
  rusher.y = 0;
  // A receiver within 2250 or wide of the passer's heading gets a bullet.
  wr.y = 1500;
  // The rusher is back in the lane, but the receiver is now only 2000 away, so the short distance
  // alone allows the bullet.
  EXPECT_TRUE(CanBullet(q, &wr));
  wr.x = 2000;
  wr.y = 1000;  // 38 steps off his heading: in the lane
  EXPECT_FALSE(CanBullet(q, &wr));
  // Still about 2350 away, so it is the angle and not the distance that lets the bullet through
  // here.
  wr.x = 2300;
  wr.y = 0;  // wide: 60 steps off
  EXPECT_TRUE(CanBullet(q, &wr));
  // Beyond the bullet's range: a lob.
  q.ratings[kStrength] = 0;
  // Strength 0 leaves a bullet 1350, and this receiver is 2500 away. With no free rusher set, the
  // range alone refuses it.
  wr.x = 0;
  wr.y = 2000;
  q.nearestFree = nullptr;
  EXPECT_FALSE(CanBullet(q, &wr));
  EXPECT_FALSE(CanBullet(q, nullptr));
}

TEST_F(Passing, NoDivingCatchOutOfBounds) {
  struct Case {
    int16_t x, y;
    uint8_t heading;
    // Heading 0 is +y, 64 is -x, 128 is -y and 192 is +x. What counts is where the dive carries
    // him, not where he starts: at x = 2000 a dive straight outward fails, while one at 232,
    // mostly upfield, stays in until he starts from 2200. The same holds at the end lines.
    bool catches;
  } cases[] = {{2000, 0, 192, false}, {2000, 0, 0, true},   {2000, 0, 232, true},  {2200, 0, 232, false},
               {-2000, 0, 64, false}, {1900, 0, 192, true}, {0, 5000, 0, false},   {0, 5000, 128, true},
               {0, -5000, 128, false}};
  for (const Case& k : cases) {
    ClearSquads();
    OPLAYER& passer = AddO(0, -500, 32);
    OPLAYER& wr = AddO(k.x, k.y, 128);
    wr.heading = k.heading;
    wr.anim.SetSequence(54);
    PassInAir(passer, wr.Position());
    EXPECT_EQ(TryCatch(g, &wr), k.catches) << k.x << "," << k.y << " heading " << (int)k.heading;
  }
}

TEST_F(Passing, WithInterceptionsOffADefenderNeverCatches) {
  for (int rule = 0; rule < 2; ++rule) {
    ClearSquads();
    if (rule)
      g.setup.groundRules |= kRuleInterceptions;
    else
      g.setup.groundRules &= (uint8_t)~kRuleInterceptions;
    // Set for both rounds, so the interception rule is the only thing that differs between them.
    g.lineUp.events.fumblesPossible = true;
    OPLAYER& passer = AddO(0, -500, 32);
    DPLAYER& cb = AddD(200, 900, 1024);
    PassInAir(passer, cb.Position());
    EXPECT_EQ(TryCatch(g, &cb), rule == 1);
  }
}

TEST_F(Passing, ALinemanNeverCatchesAPass) {
  OPLAYER& passer = AddO(0, -500, 32);
  for (uint32_t code : {16u, 17u, 18u}) {
    OPLAYER& t = AddO(0, 300, code);
    PassInAir(passer, t.Position());
    EXPECT_FALSE(TryCatch(g, &t)) << code;
    EXPECT_EQ(g.ball.carrier, nullptr);
  }
  // The same spot and the same kind of pass as for the linemen, so only the position code explains
  // the catch.
  OPLAYER& te = AddO(0, 300, 129);
  PassInAir(passer, te.Position());
  EXPECT_TRUE(TryCatch(g, &te));
  // Nor does the passer catch his own pass.
  ClearSquads();
  OPLAYER& p2 = AddO(0, -500, 32);
  PassInAir(p2, p2.Position());
  EXPECT_FALSE(TryCatch(g, &p2));
}

TEST_F(Passing, SnapsAndPitchesMuffByTheirKind) {
  g.lineUp.events.fumblesPossible = true;
  OPLAYER& p = AddO(0, -300, 4096);
  p.ratings[kHands] = 5;  // catch hands 0: c = 10
  struct Case {
    int kind;
    int play;
    // The chance of a muff in a hundred: a draw below c loses the ball. For the pitch c is 10 / 2
    // = 5, so a draw of 4 is muffed and a draw of 5 is held.
    int c;
  } cases[] = {{kFlightPitch, kFieldScrimmage, 5}, {kFlightSnap, kFieldScrimmage, 2}, {kFlightSnap, kFieldPunt, 1}};
  for (const Case& k : cases) {
    g.ball.flightKind = k.kind;
    g.lineUp.playKind = k.play;
    int muffs = 0;
    for (uint16_t seed = 1; seed <= 400; ++seed) {
      SimulationRandom.Seed(seed);
      RandomGenerator probe = SimulationRandom;
      const bool muff = probe.Random(100) < k.c;
      // With no second player there is no contest, and one draw decides.
      const int r = ResolveCatch(g, &p, nullptr);
      EXPECT_EQ(r, muff ? kCatchNone : kCatchFirst) << k.kind << " " << seed;
      muffs += r == kCatchNone;
    }
    EXPECT_GT(muffs, 0) << k.kind;
  }
  // Rain and cold add to c.
  g.ball.flightKind = kFlightPitch;
  // The loop above ends on a punt, so the play kind has to be put back before the weather case.
  g.lineUp.playKind = kFieldScrimmage;
  g.setup.weather.conditions = 3;
  for (uint16_t seed = 1; seed <= 100; ++seed) {
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    const bool muff = probe.Random(100) < 6;  // (10 + 2) / 2
    EXPECT_EQ(ResolveCatch(g, &p, nullptr), muff ? kCatchNone : kCatchFirst) << seed;
  }
  // Without fumbles possible nothing is muffed.
  g.lineUp.events.fumblesPossible = false;
  for (uint16_t seed = 1; seed <= 100; ++seed) {
    SimulationRandom.Seed(seed);
    EXPECT_EQ(ResolveCatch(g, &p, nullptr), kCatchFirst);
  }
}

// Sets up a two-man contest in which the hands ratings add nothing, so the margin is the bare
// draw, 20 - r, plus the adjustments under test.
class ContestedCatch : public Passing {
 protected:
  // A lob to the line of scrimmage (no depth bonus): a receiver and a
  // defender without hands, the nearer side ahead.
  void Contest(bool offenceNearer, int savedJob) {
    ClearSquads();
    passer = &AddO(0, -900, 32);
    receiver = &AddO(0, offenceNearer ? 50 : 100, 128);
    defender = &AddD(0, offenceNearer ? 100 : 50, 1024);
    receiver->ratings[kHands] = defender->ratings[kHands] = 0;
    // A saved job means the defender has left that coverage to go for the ball; 0 means he is
    // still in zone coverage and not reacting.
    defender->job = savedJob ? kJobBallInAir : kJobZoneCoverage;
    defender->savedJob = savedJob;
    PassInAir(*passer, {0, 0});
    // A contesting defender would halve a positive margin, so he is cleared here and set only by
    // the test that wants him.
    g.lineUp.contestingDefender = nullptr;
  }
  OPLAYER* passer = nullptr;
  OPLAYER* receiver = nullptr;
  DPLAYER* defender = nullptr;
};

TEST_F(ContestedCatch, CoverageAdjustsTheMargin) {
  g.setup.groundRules |= kRuleInterceptions;
  for (uint16_t seed = 1; seed <= 200; ++seed) {
    // The offence ahead: a catch when 20 - r, less 3 after a man-coverage
    // defender left his man, is above 11.
    for (int saved : {0, (int)kJobManCoverage, (int)kJobZoneCoverage}) {
      // The players are rebuilt for each case and the seed is set after that, so the copied
      // generator and ResolveCatch start from the same state.
      Contest(true, saved);
      SimulationRandom.Seed(seed);
      RandomGenerator probe = SimulationRandom;
      int v = 20 - probe.Random(41);
      // With r = 6 the margin is 14, a catch; after man coverage it is 11, which is not above 11,
      // so nobody catches it.
      if (saved == kJobManCoverage) v -= 3;
      EXPECT_EQ(ResolveCatch(g, receiver, defender), v > 11 ? kCatchFirst : kCatchNone) << seed << " " << saved;
    }
    // The defence ahead: a knock-down below 0 (hard below -10); a zone
    // defender reacting takes 3 more, any other reacting one gives 3 back.
    for (int saved : {0, (int)kJobManCoverage, (int)kJobZoneCoverage}) {
      Contest(false, saved);
      SimulationRandom.Seed(seed);
      RandomGenerator probe = SimulationRandom;
      int v = 20 - probe.Random(41);
      if (saved == kJobManCoverage) v -= 3;
      int expected = kCatchNone;
      if (v < 0) {
        // The sign is tested before this adjustment. After man coverage r = 18 gives 2 - 3 = -1, a
        // knock-down, and it stays one although the 3 given back makes the margin 2 again. For a
        // zone defender r = 28 gives -8 - 3 = -11, a hard knock-down.
        if (saved) v += saved == kJobZoneCoverage ? -3 : 3;
        // The lowest draw gives -20, so only a reacting zone defender at -23 gets below -22. The
        // second number is drawn in that case alone, which keeps the copy in step with the code.
        if (v < -22 && probe.Random(100) < 50)
          expected = kCatchSecond;
        else
          expected = v < -10 ? kKnockDownHard : kKnockDown;
      }
      EXPECT_EQ(ResolveCatch(g, receiver, defender), expected) << seed << " " << saved;
    }
  }
}

TEST_F(ContestedCatch, AContestingDefenderHalvesAPositiveMargin) {
  for (uint16_t seed = 1; seed <= 200; ++seed) {
    Contest(true, 0);
    g.lineUp.contestingDefender = defender;
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    int v = 20 - probe.Random(41);
    // The best margin here is 20, halved to 10 and so not above 11: the expected result is no
    // catch for every seed. A margin at or below zero is left as it is.
    if (v > 0) v /= 2;
    EXPECT_EQ(ResolveCatch(g, receiver, defender), v > 11 ? kCatchFirst : kCatchNone) << seed;
  }
}

TEST_F(ContestedCatch, AContestTheOffenceWinsIsCaughtByTheOffence) {
  // A bullet to the line: the nearest receiver stands beside the landing
  // point, a second one short of it on the passer's side, so the offence's
  // best by the flight is not its nearest man; the defender stands beyond.
  g.setup.groundRules |= kRuleInterceptions;
  int catches = 0;
  for (uint16_t seed = 1; seed <= 200; ++seed) {
    ClearSquads();
    passer = &AddO(0, -900, 32);
    receiver = &AddO(100, 0, 128);
    // 150 from the landing point against the receiver's 100, but the ball passes him first.
    OPLAYER& shortMan = AddO(0, -150, 128);
    defender = &AddD(0, 160, 1024);
    receiver->ratings[kHands] = shortMan.ratings[kHands] = defender->ratings[kHands] = 0;
    defender->job = kJobZoneCoverage;
    PassInAir(*passer, {0, 0}, kFlightBullet);
    g.lineUp.contestingDefender = nullptr;
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    const int v = 20 - probe.Random(41);
    const int r = ResolveCatch(g, receiver, defender);
    // The margin must be taken as the offence being ahead: r up to 8 leaves at least 12 and is a
    // catch by the first player passed in. Anything else is no catch, never a knock-down.
    EXPECT_EQ(r, v > 11 ? kCatchFirst : kCatchNone) << seed;
    catches += r == kCatchFirst;
  }
  EXPECT_GT(catches, 0);
}

TEST_F(Passing, PredictedPositionFollowsTheRouteBudget) {
  OPLAYER& wr = AddO(0, 0, 128);
  wr.heading = 0;
  wr.velocityY = 20;
  // No route: straight on along his heading for s x (t - t / 4).
  const FieldPoint p = PredictPosition(wr, 8);
  EXPECT_EQ(p.x, 0);
  // A quarter of the time is taken off: 8 ticks count as 6, so he covers 120.
  EXPECT_EQ(p.y, 20 * (8 - 2));
  // Above 10 ticks at least half his top speed.
  wr.velocityY = 1;
  const FieldPoint q = PredictPosition(wr, 12);
  // His speed of 1 is below half his top speed, so the half is used, over 12 - 3 = 9 ticks.
  EXPECT_EQ(q.y, wr.topSpeed / 2 * (12 - 3));
  // Standing with no route: where he stands.
  wr.velocityY = 0;
  // 4 ticks is too short for the minimum speed to apply, so a standing man stays put.
  const FieldPoint r = PredictPosition(wr, 4);
  EXPECT_EQ(r.y, 0);
}

TEST_F(Passing, TheEndOfThePassWatchClearsTheSelection) {
  OPLAYER& q = Quarterback(0, -500);
  g.lineUp.checkOffReceiver = &q;
  g.lineUp.events.throwAwaySlot = true;
  int reactions = 0;
  // Counts the defence's reactions, to show that ending a watch that is already over does not set
  // them off again.
  g.routines.defenceReactionStep = [&] { ++reactions; };
  EndPassWatch(g);
  EXPECT_FALSE(g.lineUp.events.passWatch);
  EXPECT_FALSE(g.lineUp.events.throwAwaySlot);
  EXPECT_EQ(g.lineUp.checkOffReceiver, nullptr);
  EXPECT_EQ(reactions, 1);
  EndPassWatch(g);
  EXPECT_EQ(reactions, 1) << "once";
  // And the passer no longer watches.
  g.passing.checkOff.count = 2;
  EXPECT_FALSE(IsPassWatching(g, q));
  // The question has a side effect: once the watch is over, asking also empties the check-off
  // list.
  EXPECT_EQ(g.passing.checkOff.count, 0);
}


class ThrownPasses : public Passing {
 protected:
  // The quarterback with the ball throws a lob to a receiver standing 10
  // yards downfield facing him; the pass is followed tick by tick until
  // somebody holds the ball or 60 ticks have gone.
  PLAYER* ThrowAndFollow(OPLAYER& q, OPLAYER& wr) {
    g.play.ballState = kBallCarried;
    g.play.ballPlayer = &q;
    g.lineUp.events.fumblesPossible = true;
    Throw(q, &wr, false, false);
    EXPECT_EQ(q.job, kJobThrow);
    EXPECT_EQ(g.lineUp.passTarget, &wr);
    // The passer is still the carrier during his throwing motion, so a carrier alone does not end
    // the loop; the pass must also have been thrown. The result is null if nobody has the ball
    // after 60 ticks.
    for (int t = 0; t < 60 && !(g.ball.carrier && g.play.forwardPassThrown); ++t) RunTick(g);
    return g.ball.carrier;
  }
};

TEST_F(ThrownPasses, ACompletionToAnOpenReceiver) {
  int completions = 0;
  for (uint16_t seed = 1; seed <= 20; ++seed) {
    ClearSquads();
    ResetPassing(g);
    g.play.result = PlayResult();
    // Left over from the last seed, this flag would stop the follow loop before its first tick,
    // with the passer still holding the ball.
    g.play.forwardPassThrown = false;
    g.lineUp.events.passWatch = true;
    OPLAYER& q = Quarterback(0, -500);
    OPLAYER& wr = AddO(0, 400, 128);
    wr.heading = 128;
    SimulationRandom.Seed(seed);
    PLAYER* holder = ThrowAndFollow(q, wr);
    EXPECT_TRUE(g.play.forwardPassThrown) << seed;
    // A miss is not a failure for a single seed; the total after the loop asks for at least 16
    // catches in 20.
    if (holder == &wr) {
      ++completions;
      EXPECT_EQ(g.play.ballState, kBallCaught);
      EXPECT_EQ(g.play.result.player1, &q);
      EXPECT_EQ(g.play.result.player2, &wr);
      EXPECT_TRUE(g.play.result.playType & kPlayTypePass);
      EXPECT_TRUE(g.play.result.detail & kDetailShortCatch) << "4 yards past the line";
      EXPECT_EQ(q.job == kJobEaseOff || q.job == kJobBlock, true) << "the passer's throw is over";
    }
  }
  EXPECT_GT(completions, 15) << "good hands on an open man";
}

TEST_F(ThrownPasses, ADefenderOnTheSpotInterceptsOnlyWithTheRuleOn) {
  int picks[2] = {};
  for (int rule = 0; rule < 2; ++rule) {
    if (rule)
      g.setup.groundRules |= kRuleInterceptions;
    else
      g.setup.groundRules &= (uint8_t)~kRuleInterceptions;
    for (uint16_t seed = 1; seed <= 30; ++seed) {
      ClearSquads();
      ResetPassing(g);
      g.play.result = PlayResult();
      g.play.forwardPassThrown = false;
      g.lineUp.events.passWatch = true;
      OPLAYER& q = Quarterback(0, -500);
      OPLAYER& wr = AddO(0, 400, 128);
      wr.heading = 128;
      // The receiver is held where he is: the defender alone reaches.
      DPLAYER& cb = AddD(0, 400, 1024);
      cb.heading = 128;
      cb.ratings[kHands] = 100;
      // Moved 500 beyond the spot before the throw, which leaves the defender alone there.
      wr.y = 900;
      SimulationRandom.Seed(seed);
      g.play.ballState = kBallCarried;
      g.play.playOver = false;
      g.play.sinceSnap.Start(0);  // just snapped: the play is not stalled
      g.play.ballPlayer = &q;
      g.lineUp.events.fumblesPossible = true;
      Throw(q, &wr, false, false);
      // Has to come after Throw, which sets its own target for the receiver.
      g.passing.pass.target = cb.Position();
      g.passing.pass.aimed = nullptr;  // at the point where the defender stands
      for (int t = 0; t < 60 && (!g.ball.carrier || g.ball.carrier == &q); ++t) {
        // He is put back before every tick, because he would otherwise run to the ball and contest
        // it.
        wr.velocityX = wr.velocityY = 0;
        wr.x = 0;
        wr.y = 900;
        RunTick(g);
      }
      if (g.ball.carrier == &cb) {
        ++picks[rule];
        EXPECT_EQ(g.play.ballState, kBallIntercepted);
        EXPECT_TRUE(g.play.result.detail & kDetailInterception);
        EXPECT_TRUE(g.play.turnover);
      }
    }
  }
  EXPECT_EQ(picks[0], 0);
  EXPECT_GT(picks[1], 0);
}


TEST_F(Passing, ReachingForTheBallBySpotAndTime) {
  struct Case {
    int16_t distance;  // from the landing point, straight ahead of him
    int ticks;
    int relative;  // his heading minus the flight's
    // Close to the ball, at 100, he reaches with 3 ticks left or fewer; at 300 he starts with 4.
    // In the far cases a difference near a quarter turn picks 77 or 78 by its side, and other
    // angles pick 79 or 80 by their sign, with 0 going to 79.
    int sequence;  // -1 none
  } cases[] = {{100, 3, 128, 76}, {100, 3, 0, 85}, {100, 2, 128, 85}, {100, 4, 128, -1},
               {300, 4, 64, 77},  {300, 4, -64, 78}, {300, 4, 0, 79}, {300, 4, -10, 80}, {300, 4, -110, 80}, {300, 4, 110, 79}, {300, 4, -56, 78},
               {300, 5, 64, -1}};
  for (const Case& k : cases) {
    ClearSquads();
    OPLAYER& passer = AddO(0, -900, 32);
    OPLAYER& p = AddO(0, 0, 128);
    // His heading is 0, so the flight's is the negated difference, wrapped to a byte: 64 becomes
    // 192 and -64 becomes 64.
    const uint8_t flight = (uint8_t)(0 - k.relative);  // the flight heading that gives the difference
    p.heading = 0;  // facing +y, the landing point ahead of him
    PassInAir(passer, {0, k.distance});
    g.ball.flightHeading = flight;
    // Leaves exactly k.ticks to go: for 3 of the 20 ticks, 17 are gone.
    g.ball.tickCount = (int16_t)(g.ball.flightTicks - k.ticks);
    // A known starting sequence: finding 34 again afterwards means that no reach was begun.
    p.anim.SetSequence(34);
    ReachForBall(p, false);
    EXPECT_EQ(p.anim.sequence, k.sequence == -1 ? 34 : k.sequence)
        << k.distance << " " << k.ticks << " " << k.relative;
  }
}

// A pass thrown behind the passer is a pitch: only his own side can catch
// it; the other side neither catches nor knocks it down, and falls on it
// only once it is loose.
TEST_F(Passing, APassThrownBackIsCaughtOnlyByThePassersSide) {
  g.setup.groundRules |= kRuleInterceptions;
  g.lineUp.events.fumblesPossible = true;
  for (bool mate : {true, false}) {
    int caught = 0;
    for (uint16_t seed = 1; seed <= 40; ++seed) {
      ClearSquads();
      SimulationRandom.Seed(seed);
      OPLAYER& passer = AddO(0, -300, 32);
      // The defender stands about 28 from the landing point and the back about 57, so nearness and
      // hands would favour the defender; only the rule for pitches keeps him off the ball.
      DPLAYER& cb = AddD(400, -760, 1024);
      cb.ratings[kHands] = 99;
      cb.anim.SetSequence(21);
      OPLAYER* back = nullptr;
      if (mate) {
        back = &AddO(460, -820, 128);
        back->ratings[kHands] = 99;
        back->anim.SetSequence(21);
      }
      PassInAir(passer, {420, -780});
      // PassInAir marks a forward pass, so the state is changed to a pitch afterwards. The flight
      // kind stays a lob, which leaves the ball state to tell the two apart.
      g.play.ballState = kBallPitchInAir;
      EXPECT_FALSE(TryCatch(g, &cb)) << seed;
      // The direct try above and the tick's own choice of catcher are separate ways to a catch,
      // and both must refuse the defender.
      FlightCatchTick(g);
      EXPECT_NE(g.ball.carrier, &cb) << seed;
      EXPECT_NE(g.play.ballState, kBallIntercepted) << seed;
      EXPECT_NE(g.ball.holdState, kHoldDead) << "not knocked down, seed " << seed;
      if (g.ball.carrier) {
        EXPECT_EQ(g.ball.carrier, back) << seed;
        // A caught pitch goes on as a plain carry, unlike a forward pass, which becomes
        // kBallCaught.
        EXPECT_EQ(g.play.ballState, kBallCarried) << seed;
        ++caught;
      }
    }
    if (mate)
      EXPECT_GT(caught, 20);
    else
      EXPECT_EQ(caught, 0);
  }
}

}  // namespace
}  // namespace sim
