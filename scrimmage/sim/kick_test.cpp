#include "kick.h"

#include <gtest/gtest.h>

#include <set>

#include "game_driver.h"
#include "headless_services.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"

namespace {

using namespace sim;

TEST(Kick, EstimateFromTheOpponentsTwenty) {
  // Spot 2700 toward the goal: 30 yards to the end line, e 50, f 28, so
  // power 28 + random(14) from the generator given, heading straight on.
  std::set<int> powers;
  for (uint16_t seed = 0; seed < 200; ++seed) {
    RandomGenerator r;
    r.Seed(seed);
    // Copied before the call, so both generators start from the same state: peek yields the draw
    // that EstimateKick is about to make, and equal draw counts afterwards show that it made no
    // other.
    RandomGenerator peek = r;
    const KickRecord k = EstimateKick(2700, 0, r);
    EXPECT_EQ(k.power, 28 + peek.Random(14));
    EXPECT_EQ(r.DrawCount(), peek.DrawCount()) << "one draw";
    EXPECT_EQ(k.direction, 0);
    EXPECT_EQ(k.zero, 0);
    powers.insert(k.power);
  }
  // The set is ordered, so its ends are the lowest and highest power seen. They pin both limits of
  // the draw: 28 + 0 and 28 + 13 = 41.
  EXPECT_EQ(*powers.begin(), 28);
  EXPECT_EQ(*powers.rbegin(), 41);
  // (6030 - 2700) / 90 = 37, seven yards more than the 30 the estimate works with, which measures
  // to the end line at 5400.
  EXPECT_EQ(FieldGoalDistance(2700), 37);
}

TEST(Kick, EstimateClampsTheYards) {
  struct Case {
    int16_t spot;
    int lowest, highest;
  } cases[] = {
      {5300, 26, 37},   // 1 yard: as 10 (e 16, f 26, top 37)
      {-4500, 30, 46},  // 110 yards: as 60 (e 100, f 30, top 46)
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    // The wider range has 17 values (30 to 46), and both of its ends must turn up among these
    // seeds for the checks below to hold.
    for (uint16_t seed = 0; seed < 400; ++seed) {
      RandomGenerator r;
      r.Seed(seed);
      seen.insert(EstimateKick(c.spot, 0, r).power);
    }
    EXPECT_EQ(*seen.begin(), c.lowest) << c.spot;
    EXPECT_EQ(*seen.rbegin(), c.highest) << c.spot;
  }
  // A ball on the left hash aims right of straight on, and the other way.
  RandomGenerator r;
  // Only the headings are compared, so the unseeded generator does no harm: the draw goes into the
  // power alone.
  const uint8_t left = EstimateKick(2700, -278, r).direction;
  const uint8_t right = EstimateKick(2700, 278, r).direction;
  EXPECT_EQ(left, (uint8_t)(TsAtan2(2700, -278) >> 8));
  EXPECT_EQ(right, (uint8_t)(TsAtan2(2700, 278) >> 8));
  EXPECT_NE(left, right);
}

// Pins the edges of the judgement: a height of 340 at the line is good and 339 short, 269 across
// is good and 270 wide. Height and across are taken where the flight crosses 5400, not at either
// tick. A flight already past the line on the previous tick is left undecided, and a motion flag
// makes the kick short even when it crosses high and central, as in the last case.
TEST(Kick, JudgedAtTheEndLine) {
  struct Case {
    const char* what;
    KickFlight flight;
    bool plusY;
    int16_t result;
  } cases[] = {
      {"high and inside", {0, 5410, 340, 0, 5390, 340, false, false}, true, kKickGood},
      {"at the crossbar", {0, 5410, 339, 0, 5390, 339, false, false}, true, kKickShort},
      {"inside the upright", {269, 5410, 500, 269, 5390, 500, false, false}, true, kKickGood},
      {"past the upright", {270, 5410, 500, 270, 5390, 500, false, false}, true, kKickWide},
      {"past the left upright", {-270, 5410, 500, -270, 5390, 500, false, false}, true, kKickWide},
      // Halfway between 300 and 380 high: 340 at the line.
      {"interpolated height", {0, 5420, 380, 0, 5380, 300, false, false}, true, kKickGood},
      {"interpolated just under", {0, 5420, 378, 0, 5380, 300, false, false}, true, kKickShort},
      // Across from 250 to 290 over the line: 270 at it.
      {"interpolated across", {290, 5420, 500, 250, 5380, 500, false, false}, true, kKickWide},
      {"toward -y", {0, -5410, 400, 0, -5390, 400, false, false}, false, kKickGood},
      {"landing on the line", {0, 5400, 400, 0, 5400, 400, false, false}, true, kKickGood},
      {"not yet there", {0, 5399, 400, 0, 5380, 400, false, false}, true, kKickUndecided},
      {"crossed before", {0, 5450, 400, 0, 5420, 400, false, false}, true, kKickUndecided},
      {"bouncing", {0, 5000, 0, 0, 4990, 10, true, false}, true, kKickShort},
      {"rolling", {0, 5410, 400, 0, 5390, 400, false, true}, true, kKickShort},
  };
  for (const Case& c : cases) {
    KickState state;
    state.inFlight = 1;
    EXPECT_EQ(JudgeKickInFlight(state, c.flight, c.plusY), c.result) << c.what;
    EXPECT_EQ(state.result, c.result) << c.what;
  }
  // Once decided it stays; a kick not in flight is not judged.
  KickState decided;
  decided.inFlight = 1;
  decided.result = kKickWide;
  // The flight passed in would be good, so only the earlier result holds it back. The return value
  // reports a decision made on this tick, hence undecided here although the state still says wide.
  EXPECT_EQ(JudgeKickInFlight(decided, cases[0].flight, true), kKickUndecided);
  EXPECT_EQ(decided.result, kKickWide);
  KickState grounded;
  EXPECT_EQ(JudgeKickInFlight(grounded, cases[0].flight, true), kKickUndecided);
  EXPECT_EQ(grounded.result, kKickUndecided);
}

TEST(Kick, BlockedOnlyOnAFieldGoalInFlight) {
  KickState state;
  state.inFlight = 1;
  MarkKickBlocked(state, true);
  EXPECT_EQ(state.result, kKickBlocked);
  // The first call left a result in the state, and a decided kick may not be marked again.
  EXPECT_THROW(MarkKickBlocked(state, true), AssertFailure) << "already decided";
  KickState punt;
  punt.inFlight = 1;
  EXPECT_THROW(MarkKickBlocked(punt, false), AssertFailure);
  KickState onTheTee;
  EXPECT_THROW(MarkKickBlocked(onTheTee, true), AssertFailure);
}

// The automatic-kick flag counts in mode 1 only: the same flagged state is estimated in mode 1 but
// still gets the meter in mode 2.
TEST(Kick, WhoGetsTheMeter) {
  KickState fresh, automatic;
  automatic.automaticKick = 1;
  struct Case {
    bool unattended;
    int mode;
    const KickState* state;
    bool estimated;
  } cases[] = {
      {true, 2, &fresh, true},       {false, 0, &fresh, true},      {false, 1, &fresh, false},
      {false, 1, &automatic, true},  {false, 2, &automatic, false}, {false, 2, &fresh, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KickIsEstimated(c.unattended, c.mode, *c.state), c.estimated) << c.unattended << c.mode;
}

TEST(Kick, MeterFormulas) {
  // A bar 100 rows high with its bottom at row 200; a press on the first
  // frame comes after two steps of -2.
  EXPECT_EQ(MeterPower(200, 200, 100), 17);
  // Integer division: 4 x 28 / 100 is 1, so this press gives 18.
  EXPECT_EQ(MeterPower(200, 196, 100), 17 + 4 * 28 / 100);
  EXPECT_EQ(MeterPower(200, 150, 100), 31);
  EXPECT_EQ(MeterPower(200, 100, 100), 45);
  // The slider 40 right of a track 100 wide each side: g = 40 x 34798 /
  // 100 / 16 = 869 for a field goal, / 10 = 1391 for a punt.
  EXPECT_EQ(MeterDirection(2700, 0, 340, 300, 100, true), (uint8_t)(TsAtan2(2700, -869) >> 8));
  EXPECT_EQ(MeterDirection(2700, 0, 340, 300, 100, false), (uint8_t)(TsAtan2(2700, -1391) >> 8));
  EXPECT_EQ(MeterDirection(2700, 0, 300, 300, 100, true), 0);
  // The mirrored slider gives g = -869, and across - g turns that into +869: moving the slider
  // left of centre raises the across value.
  EXPECT_EQ(MeterDirection(2700, 0, 260, 300, 100, true), (uint8_t)(TsAtan2(2700, 869) >> 8));
}

// The frame's side of the meter, counted.
class MeterFrame : public HeadlessFrameServices {
 public:
  // Keeps the request for the test to inspect, then hands back the scripted record and ending.
  int KickMeter(const KickMeterRequest& q, KickRecord* out) override {
    ++asked;
    last = q;
    *out = answer;
    return end;
  }
  int asked = 0;
  int end = kMeterKicked;
  KickRecord answer;
  KickMeterRequest last;
};

// The services are fixture members, so they outlive the GameDriver that each test builds as a
// local.
class MeterDriver : public ::testing::Test {
 protected:
  MeterFrame frame;
  HeadlessPresentationServices presentation;
};

TEST_F(MeterDriver, AnUnattendedKickAsksForNoScreen) {
  HeadlessFrameServices headless;
  GameDriver g(headless, presentation);
  g.sides[0].arcade = 2;
  g.situation.Team(0).direction = 1;
  g.situation.ballSpot = 2700;
  SimulationRandom.Seed(9);
  // Taken after seeding and before RunKickMeter, which draws its estimate from the shared
  // SimulationRandom.
  RandomGenerator peek = SimulationRandom;
  KickRecord k;
  EXPECT_EQ(RunKickMeter(g, 0, true, &k), kMeterKicked);
  const KickRecord expected = EstimateKick(2700, 0, peek);
  EXPECT_EQ(k.power, expected.power);
  EXPECT_EQ(k.direction, expected.direction);
}

TEST_F(MeterDriver, ATeamAttackingSouthTurnsTheHeading) {
  GameDriver g(frame, presentation);
  g.setup.mode = kModeExhibition;
  g.sides[1].arcade = 2;
  g.situation.Team(1).direction = 0;
  g.situation.ballSpot = -2700;  // 2700 toward the -y goal
  g.situation.ballX = 278;
  frame.answer.power = 30;
  frame.answer.direction = 5;
  KickRecord k;
  EXPECT_EQ(RunKickMeter(g, 1, false, &k), kMeterKicked);
  EXPECT_EQ(frame.asked, 1);
  EXPECT_EQ(frame.last.spotTowardGoal, 2700);
  // Both field values are negated for a team attacking -y: spot -2700 becomes 2700 and across 278
  // becomes -278.
  EXPECT_EQ(frame.last.across, -278);
  EXPECT_FALSE(frame.last.timeLimit);
  EXPECT_EQ(k.power, 30);
  // The panel answers in the kicking team's frame; the half turn of 128 is added afterwards,
  // giving 133.
  EXPECT_EQ(k.direction, 5 + 128);
}

TEST_F(MeterDriver, TheTimeLimitOfModeOne) {
  GameDriver g(frame, presentation);
  g.setup.mode = kModeExhibition;
  g.sides[0].arcade = 1;
  g.situation.Team(0).direction = 1;
  g.situation.ballSpot = 2700;
  frame.end = kMeterTimedOut;
  SimulationRandom.Seed(3);
  RandomGenerator peek = SimulationRandom;
  KickRecord k;
  EXPECT_EQ(RunKickMeter(g, 0, true, &k), kMeterTimedOut);
  EXPECT_TRUE(frame.last.timeLimit);
  EXPECT_EQ(frame.asked, 1);
  // The scripted answer has power 0, so a match with the estimate shows that a time-out does not
  // use the panel's record.
  EXPECT_EQ(k.power, EstimateKick(2700, 0, peek).power) << "the estimate made before the meter";
  EXPECT_EQ(g.kick.automaticKick, 1);
  // A further kick in the same play is estimated at once.
  EXPECT_EQ(RunKickMeter(g, 0, true, &k), kMeterKicked);
  // The frame is still set to time out, yet the call above returned kMeterKicked and the count
  // stays at 1: the panel was not asked again.
  EXPECT_EQ(frame.asked, 1);
  // The next play's set-up clears it.
  g.kick.Clear();
  // With the flag cleared the panel is asked again, this time ending in a normal kick.
  frame.end = kMeterKicked;
  RunKickMeter(g, 0, true, &k);
  EXPECT_EQ(frame.asked, 2);
}

TEST_F(MeterDriver, TheMetersKeysQueueTheirScreens) {
  GameDriver g(frame, presentation);
  g.setup.mode = kModeExhibition;
  g.sides[0].arcade = 2;
  g.situation.Team(0).direction = 1;
  for (int end : {kMeterGameSettings, kMeterRestartPractice, kMeterDetailOptions}) {
    // Reset on each pass, so a command left by the previous ending cannot satisfy the check.
    g.meterCommand = 0;
    frame.end = end;
    KickRecord k;
    EXPECT_EQ(RunKickMeter(g, 0, true, &k), end);
    EXPECT_EQ(g.meterCommand, end);
  }
}

}  // namespace
