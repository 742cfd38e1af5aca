#include "toss.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game_driver.h"
#include "headless_services.h"
#include "io/files.h"
#include "scrimmage/base/frame/random.h"
#include "tests/temp_dir.h"

namespace {

using namespace sim;

TEST(Toss, TheWinnerOfTheCall) {
  EXPECT_EQ(TossWinner(0, 0), 0);
  EXPECT_EQ(TossWinner(1, 1), 0);
  EXPECT_EQ(TossWinner(0, 1), 1);
  EXPECT_EQ(TossWinner(1, 0), 1);
  EXPECT_EQ(TossRecordFor(0), 1);
  EXPECT_EQ(TossRecordFor(1), 0);
  // At the second half the team of the record chooses: the team that did
  // not choose at the opening toss.
  EXPECT_EQ(SecondHalfChooser(TossRecordFor(0)), 1);
  EXPECT_EQ(SecondHalfChooser(TossRecordFor(1)), 0);
}

TEST(Toss, EachAnswerSetsPossessionDefenceAndGoals) {
  struct Case {
    int chooser, choice, other;
    int kicker;          // possession
    int chooserDefendsSouth;
  } cases[] = {
      // Receive, the other team picks North (0) or South (1).
      {0, kTossReceive, 0, 1, 1},
      {0, kTossReceive, 1, 1, 0},
      {1, kTossReceive, 1, 0, 0},
      // Kick.
      {0, kTossKick, 0, 0, 1},
      {1, kTossKick, 1, 1, 0},
      // A goal, the other team answers Receive (0) or Kick (1).
      {0, kTossDefendNorth, 0, 0, 0},
      {0, kTossDefendNorth, 1, 1, 0},
      {1, kTossDefendSouth, 0, 1, 1},
      {1, kTossDefendSouth, 1, 0, 1},
  };
  for (const Case& c : cases) {
    GameSituation s;
    ApplyTossAnswers(s, c.chooser, c.choice, c.other);
    const std::string what = std::to_string(c.chooser) + " " + std::to_string(c.choice) + " " +
                             std::to_string(c.other);
    EXPECT_EQ(s.offence, c.kicker) << what;
    EXPECT_EQ(s.defence, 1 - c.kicker) << what;
    EXPECT_EQ(s.Team(c.chooser).direction, c.chooserDefendsSouth) << what;
    EXPECT_EQ(s.Team(1 - c.chooser).direction, 1 - c.chooserDefendsSouth) << what;
  }
}

TEST(Toss, AComputersSecondAnswer) {
  for (uint16_t seed : {0, 5, 11}) {
    RandomGenerator r;
    r.Seed(seed);
    RandomGenerator peek = r;
    // The goal after receive or kick: one draw of the simulation generator.
    EXPECT_EQ(ComputerSecondAnswer(kTossKick, r), peek.Random(2));
    // Receive or kick after a goal: Receive, no draw.
    EXPECT_EQ(ComputerSecondAnswer(kTossDefendSouth, r), 0);
    EXPECT_EQ(r.DrawCount(), peek.DrawCount());
  }
}

TEST(Toss, TheRecordInTheSavedGame) {
  ridgeback::test::TempDir dir;
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g(frame, presentation);
  const std::string path = dir.file("toss");
  for (int16_t record : {0, 1}) {
    g.tossRecord = record;
    {
      ADOSFILE f;
      ASSERT_TRUE(f.create(path.c_str()));
      ASSERT_TRUE(SaveTossRecord(g, f));
    }
    g.tossRecord = (int16_t)(1 - record);
    ADOSFILE f;
    ASSERT_TRUE(f.open(path.c_str()));
    ASSERT_TRUE(LoadTossRecord(g, f));
    EXPECT_EQ(g.tossRecord, record);
  }
  // Cut, and a value no toss makes: refused, the record kept.
  const struct {
    const char* bytes;
    size_t n;
  } bad[] = {{"\x01", 1}, {"", 0}, {"\x02\x00", 2}, {"\xff\xff", 2}};
  for (const auto& b : bad) {
    ridgeback::test::writeFile(path, std::string(b.bytes, b.n));
    g.tossRecord = 1;
    ADOSFILE f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_FALSE(LoadTossRecord(g, f)) << b.n;
    EXPECT_EQ(g.tossRecord, 1);
  }
}

}  // namespace
