/*
 * Checks the rules of GameSituation by setting its public fields, calling one or two methods and
 * comparing the resulting state. Each test starts from a fixture with fifteen-minute quarters and
 * team 0 attacking toward +y, and game time passes only when the test moves the global tick
 * counter. Quarters and downs count from zero throughout, so quarter 3 is the fourth and down 0 is
 * the first. The saved record is checked byte by byte, then read back, then damaged one field at a
 * time.
 */
#include "situation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game_setup.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/test_support.h"

namespace {

using namespace sim;

class Situation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is global and the clocks run on it, so it must be reset or a test would begin at
    // the tick where the last one ended.
    GameTickCounter = 0;
    setup.quarterMinutes = 15;
    // The assignment replaces the whole situation, both scores included, so the directions have to
    // be set after it.
    s = GameSituation(&setup);
    s.Team(0).direction = 1;  // team 0 attacks toward +y
    s.Team(1).direction = 0;
    s.offence = 0;
    s.defence = 1;
  }
  // Game time runs: seven ticks to a clock second.
  static void RunSeconds(int seconds) { GameTickCounter = (uint16_t)(GameTickCounter + 7 * seconds); }

  // The situation keeps only a pointer to the setup. Declared first, the setup is destroyed last,
  // and a test can change it later and have the change seen.
  GameSetup setup;
  GameSituation s;
};

TEST_F(Situation, FieldUnitsAndYardLines) {
  EXPECT_EQ(UnitsToYards(45), 1);
  EXPECT_EQ(UnitsToYards(44), 0);
  EXPECT_EQ(UnitsToYards(900), 10);
  EXPECT_EQ(UnitsToYards(-100), 0);  // integer division: toward zero
  EXPECT_EQ(YardLineY(1, 0), -4500);
  // 30 * 90 - 4500 = -1800; for the other direction the same yard line is mirrored to 1800.
  EXPECT_EQ(YardLineY(1, 30), -1800);
  EXPECT_EQ(YardLineY(0, 30), 1800);
  // The goal line itself belongs to the end zone, so 4500 is inside and 4499 is not.
  EXPECT_TRUE(InOwnEndZone(-4500, 1));
  EXPECT_FALSE(InOwnEndZone(4500, 1));
  EXPECT_TRUE(InOwnEndZone(4600, 0));
  EXPECT_FALSE(InOwnEndZone(4499, 0));
}

// The spot is only 100 units past the series start, far short of the 900 for a first down, so the
// new series can come only from the play kind.
TEST_F(Situation, AKickoffAlwaysStartsANewSeries) {
  s.PlaceBall(30);
  s.down = 2;
  s.ballSpot = (int16_t)(s.seriesStart + 100);
  s.playKind = kPlayKickoff;
  EXPECT_TRUE(s.CheckFirstDown());
  EXPECT_EQ(s.down, 0);
  EXPECT_EQ(s.seriesStart, s.ballSpot);
}

TEST_F(Situation, GoalToGoAtTheOwn95) {
  for (int team : {0, 1}) {
    s.offence = team;
    s.defence = 1 - team;
    // The own 95 is at 95 * 90 - 4500 = 4050 for team 0. Ten yards on would be 4950, past the goal
    // line, so the line to gain stops at 4500, 450 units away.
    s.PlaceBall(95);
    EXPECT_EQ(s.LineToGain(), team == 0 ? 4500 : -4500);
    EXPECT_TRUE(s.GoalToGo());
    EXPECT_EQ(s.YardsToGo(), 5);
    EXPECT_EQ(s.DistanceToGoal(), 450);
    EXPECT_EQ(s.DistanceToGain(), 450);
  }
}

TEST_F(Situation, FirstDownAtExactlyTenYards) {
  struct Case {
    int team;
    int gain;
    bool first;
  } cases[] = {{0, 900, true}, {0, 899, false}, {1, 900, true}, {1, 899, false}, {0, 1500, true}, {0, -20, false}};
  for (const Case& c : cases) {
    s.offence = c.team;
    s.defence = 1 - c.team;
    s.playKind = kPlayScrimmage;
    // PlaceBall has to move the series start along with the spot, otherwise each case would be
    // measured from the one before it.
    s.PlaceBall(20);
    s.down = 1;
    // AttackSign turns the gain into the team's own direction: team 0 goes from -2700 to -1800 on
    // a gain of 900, team 1 from 2700 to 1800.
    s.ballSpot = (int16_t)(s.ballSpot + c.gain * s.AttackSign());
    EXPECT_EQ(s.CheckFirstDown(), c.first) << c.team << " " << c.gain;
    // A failed check leaves the down alone; moving on to the next down is the work of NextDown.
    EXPECT_EQ(s.down, c.first ? 0 : 1);
  }
}

TEST_F(Situation, FourthDownTurnsTheBallOver) {
  s.PlaceBall(40);
  // The own 40 is at -900, so the spot is -600: 300 units gained, too few for a first down.
  const int16_t spot = (int16_t)(s.ballSpot + 300);
  s.ballSpot = spot;
  for (int d = 0; d < 3; ++d) s.NextDown();
  EXPECT_EQ(s.down, 3);
  EXPECT_EQ(s.offence, 0);
  // The fourth call finds down 3 and swaps offence and defence. The ball stays where it is and a
  // new series starts there.
  s.NextDown();
  EXPECT_EQ(s.offence, 1);
  EXPECT_EQ(s.defence, 0);
  EXPECT_EQ(s.down, 0);
  EXPECT_EQ(s.ballSpot, spot);
  EXPECT_EQ(s.seriesStart, spot);
  // Team 1 attacks toward -y: its line to gain lies ten yards lower.
  EXPECT_EQ(s.LineToGain(), spot - 900);
}

// Quarters 4, 5 and 9 all go to entry 4, which ends with 6 + 3 + 1 = 10 points, while the total is
// 22.
TEST_F(Situation, ScoresByPeriodWithOvertimeInTheLastEntry) {
  const struct {
    uint8_t quarter;
    int points;
    int entry;
  } cases[] = {{0, 7, 0}, {1, 3, 1}, {3, 2, 3}, {4, 6, 4}, {5, 3, 4}, {9, 1, 4}};
  int total = 0;
  int entries[5] = {};
  for (const auto& c : cases) {
    s.quarter = c.quarter;
    s.AddScore(1, c.points);
    total += c.points;
    entries[c.entry] += c.points;
  }
  EXPECT_EQ(s.Team(1).total, total);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Team(1).points[i], entries[i]) << i;
  EXPECT_EQ(s.Team(0).total, 0);
}

TEST_F(Situation, SwapEndsTwiceRestores) {
  s.PlaceBall(35);
  // The spot is moved off the series start so that the two are seen to be mirrored separately:
  // -1350 + 123 = -1227 becomes 1227.
  s.ballSpot = (int16_t)(s.ballSpot + 123);
  s.ballX = -278;
  GameSituation before = s;
  s.SwapEnds();
  EXPECT_EQ(s.Team(0).direction, 0);
  EXPECT_EQ(s.Team(1).direction, 1);
  EXPECT_EQ(s.ballSpot, -before.ballSpot);
  EXPECT_EQ(s.ballX, 278);
  s.SwapEnds();
  EXPECT_EQ(s.Team(0).direction, before.Team(0).direction);
  EXPECT_EQ(s.Team(1).direction, before.Team(1).direction);
  EXPECT_EQ(s.ballSpot, before.ballSpot);
  EXPECT_EQ(s.seriesStart, before.seriesStart);
  EXPECT_EQ(s.ballX, before.ballX);
}

TEST_F(Situation, PossessionTimeAndPractice) {
  s.ResetGameClock();
  EXPECT_EQ(s.gameClock.Seconds(), 900);
  s.gameClock.Run();
  RunSeconds(40);
  s.UpdatePossessionTime();
  EXPECT_EQ(s.possessionTime[0], 40);
  // Bringing the time of possession up to date also stops the clock, which is why the test runs it
  // again before each further stretch.
  EXPECT_FALSE(s.gameClock.IsRunning());
  s.SetPossession(1);
  s.gameClock.Run();
  RunSeconds(25);
  s.SetPossession(1);  // the same team: nothing
  // The clock still running shows that no time was credited here, as crediting would have stopped
  // it.
  EXPECT_TRUE(s.gameClock.IsRunning());
  s.SetPossession(0);
  EXPECT_EQ(s.possessionTime[1], 25);
  // The mark is the clock reading up to which time has been credited: 900 - 40 - 25 = 835.
  EXPECT_EQ(s.possessionMark, 900 - 65);

  // In practice the update neither stops the clock nor credits the five seconds.
  setup.mode = kModePractice;
  s.gameClock.Run();
  RunSeconds(5);
  s.UpdatePossessionTime();
  EXPECT_TRUE(s.gameClock.IsRunning());
  EXPECT_EQ(s.possessionTime[0], 40);
}

// The limits are inclusive: 120 seconds in the second quarter, 300 from the fourth on. The
// two-minute rule holds at 120 in the second quarter and from the fourth on, and never in the
// first or third.
TEST_F(Situation, ClockStopsOutOfBoundsAndTwoMinutes) {
  const struct {
    uint8_t quarter;
    int16_t seconds;
    bool outOfBounds;
    bool twoMinutes;
  } cases[] = {{0, 60, false, false},  {1, 121, false, false}, {1, 120, true, true},  {2, 10, false, false},
               {3, 301, false, false}, {3, 300, true, false},  {3, 120, true, true},  {4, 300, true, false},
               {5, 100, true, true}};
  for (const auto& c : cases) {
    s.quarter = c.quarter;
    s.gameClock.Set(c.seconds);
    EXPECT_EQ(s.OutOfBoundsStopsClock(), c.outOfBounds) << (int)c.quarter << " " << c.seconds;
    EXPECT_EQ(s.InsideTwoMinutes(), c.twoMinutes) << (int)c.quarter << " " << c.seconds;
  }
}

TEST_F(Situation, QuartersAndTheHalfKickoff) {
  setup.quarterMinutes = 6;
  s.SetupHalfKickoff();
  EXPECT_EQ(s.playKind, kPlayKickoff);
  EXPECT_EQ(s.pendingPlayKind, kPlayKickoff);
  EXPECT_EQ(s.ballSpot, -4500 + 30 * 90);
  EXPECT_EQ(s.gameClock.Seconds(), 360);
  EXPECT_THROW(s.NextQuarter(), AssertFailure);  // time left on the clock
  // Quarter and clock are set by hand, so the check does not depend on what the refused call left
  // behind.
  s.quarter = 0;
  s.gameClock.Set(0);
  s.NextQuarter();
  EXPECT_EQ(s.quarter, 1);
  EXPECT_EQ(s.gameClock.Seconds(), 360);
}

TEST_F(Situation, FieldGoalRange) {
  s.PlaceBall(50);  // midfield
  EXPECT_TRUE(s.InFieldGoalRange(0));
  EXPECT_FALSE(s.InFieldGoalRange(1));
  s.PlaceBall(70);  // 20 yards past midfield
  EXPECT_TRUE(s.InFieldGoalRange(20));
  EXPECT_FALSE(s.InFieldGoalRange(21));
  // In the own half the rounding of (units + 45) / 90 goes toward zero:
  // the own 40 counts as 9 yards short of midfield.
  s.PlaceBall(40);
  // The own 40 is at -900, and (-900 + 45) / 90 = -9.5 is cut to -9.
  EXPECT_TRUE(s.InFieldGoalRange(-9));
  EXPECT_FALSE(s.InFieldGoalRange(-8));
}

TEST_F(Situation, CopyFromLeavesClocksAndPossession) {
  s.PlaceBall(25);
  s.quarter = 2;
  s.down = 3;
  s.AddScore(0, 7);
  s.playKind = kPlayTry;
  s.pendingPlayKind = kPlayKickoff;
  // These two values must not reach the copy, which keeps the zeros it was built with.
  s.possessionTime[0] = 99;
  s.gameClock.Set(321);
  GameSituation snap(&setup);
  snap.CopyFrom(s);
  EXPECT_EQ(snap.quarter, 2);
  EXPECT_EQ(snap.down, 3);
  EXPECT_EQ(snap.ballSpot, s.ballSpot);
  EXPECT_EQ(snap.playKind, kPlayTry);
  EXPECT_EQ(snap.pendingPlayKind, kPlayKickoff);
  EXPECT_EQ(snap.Team(0).total, 7);
  EXPECT_EQ(snap.Team(0).direction, 1);
  EXPECT_EQ(snap.possessionTime[0], 0);
  EXPECT_EQ(snap.gameClock.Seconds(), 0);
}

TEST_F(Situation, SaveAndLoadTheRecord) {
  s.ResetGameClock();
  s.gameClock.Run();
  RunSeconds(100);
  s.quarter = 2;
  s.PlaceBall(62);
  s.down = 2;
  s.ballX = -200;
  s.playKind = kPlayScrimmage;
  s.pendingPlayKind = kPlayTry;
  s.AddScore(1, 10);
  s.Team(0).timeouts = 1;
  s.Team(1).timeoutTaken = 1;
  s.playClock.Set(3);  // saved as 8
  scrtest::MemoryFile file;
  ASSERT_TRUE(s.Save(file));
  ASSERT_EQ(file.data.size(), 60u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(file.data.data());
  EXPECT_EQ(GetLe16(b + 0), 100);   // team 0's time of possession
  EXPECT_EQ(GetLe16(b + 4), 800);   // the game clock
  EXPECT_EQ(b[6], 2);               // quarter
  EXPECT_EQ(b[7], 2);               // down
  EXPECT_EQ(b[56], 1);              // the game clock was running
  EXPECT_EQ(b[57], 0);
  EXPECT_EQ(GetLe16(b + 58), 8);    // the play clock, at least 8
  EXPECT_TRUE(s.gameClock.IsRunning());  // it goes on counting

  GameSituation back(&setup);
  // The same position serves writing and reading, so the file has to be rewound before the load.
  file.pos = 0;
  ASSERT_TRUE(back.Load(file));
  EXPECT_EQ(back.restored, 1);
  EXPECT_EQ(back.gameClock.Seconds(), 800);
  EXPECT_TRUE(back.gameClock.IsRunning());
  EXPECT_FALSE(back.playClock.IsRunning());
  EXPECT_EQ(back.playClock.Seconds(), 8);
  EXPECT_EQ(back.possessionMark, 800);
  EXPECT_EQ(back.ballSpot, s.ballSpot);
  EXPECT_EQ(back.ballX, -200);
  EXPECT_EQ(back.pendingPlayKind, kPlayTry);
  EXPECT_EQ(back.Team(1).total, 10);
  // The ten points were scored while the quarter was 2, so they sit in entry 2.
  EXPECT_EQ(back.Team(1).points[2], 10);
  EXPECT_EQ(back.Team(0).timeouts, 1);
  EXPECT_EQ(back.Team(1).timeoutTaken, 1);
  EXPECT_EQ(back.Team(0).direction, 1);
  scrtest::MemoryFile again;
  back.gameClock.Stop();
  ASSERT_TRUE(back.Save(again));
  // Only bytes 8 to 55 are compared. The clocks, quarter and down lie before them, and the running
  // flags, one of which the Stop above has changed, come after.
  EXPECT_EQ(again.data.substr(8, 48), file.data.substr(8, 48));
}

TEST_F(Situation, DamagedRecordsAreRefused) {
  s.ResetGameClock();
  s.PlaceBall(30);
  uint8_t good[kSituationRecordBytes];
  s.SaveRecord(good);
  struct Case {
    const char* what;
    int offset;
    int width;
    int32_t value;
  } cases[] = {
      {"down 4", 7, 1, 4},
      {"quarter 5 in a game that may end tied", 6, 1, 5},
      {"ball spot past the goal line", 8, 2, 4501},
      {"series start past the goal line", 10, 2, -4501},
      {"ball outside the hash marks", 12, 2, 279},
      {"team with the ball 2", 22, 4, 2},
      {"other team the same", 26, 4, 0},
      {"negative game clock", 4, 2, -1},
  };
  for (const Case& c : cases) {
    uint8_t bad[kSituationRecordBytes];
    // Each case starts from the good record and alters one field, so a refusal can come only from
    // that field.
    std::memcpy(bad, good, sizeof bad);
    // The value is written low byte first: -4501 in two bytes becomes 6B, EE.
    for (int i = 0; i < c.width; ++i) bad[c.offset + i] = (uint8_t)((uint32_t)c.value >> (8 * i));
    GameSituation t(&setup);
    // A marker value: it must survive the refusal, which shows that nothing was taken over from
    // the bad record.
    t.ballSpot = 77;
    const char* why = nullptr;
    EXPECT_FALSE(t.LoadRecord(bad, &why)) << c.what;
    EXPECT_NE(why, nullptr) << c.what;
    EXPECT_EQ(t.ballSpot, 77) << c.what;
    EXPECT_EQ(t.restored, 0) << c.what;
  }
  // Overtime goes on in a game that may not end tied.
  uint8_t overtime[kSituationRecordBytes];
  std::memcpy(overtime, good, sizeof overtime);
  // Byte 6 is the quarter. Quarter 5 was refused above, and 7 is accepted here only because the
  // setup now says playoff.
  overtime[6] = 7;
  setup.playoff = true;
  GameSituation t(&setup);
  EXPECT_TRUE(t.LoadRecord(overtime));
  // A cut record.
  scrtest::MemoryFile cut(std::string(reinterpret_cast<char*>(good), 59));
  // 59 bytes are one short of a record.
  EXPECT_FALSE(t.Load(cut));
}

}  // namespace
