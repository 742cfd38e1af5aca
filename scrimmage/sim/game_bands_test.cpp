// Seeded games of the shipped leagues against the professional figures the
// simulation reaches: fewer games than the benchmark's, so each band is
// widened by its own width on both sides.
#include "game_bands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "box_check.h"
#include "game_driver.h"
#include "headless_services.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

class GameBands : public shipped::ShippedFolder {
 protected:
  // Both services are members of the fixture, so they outlive the driver that each test makes as a
  // local and that keeps references to them.
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

// The rows are checked by hand: 40 points over 2 team games print as 20.0, and 57 completions in
// 100 attempts as 57.0.
TEST(GameBandsTable, TheRangesAndTheHeldBands) {
  GameTotals t;
  t.teamGames = 2;
  t.points = 40;
  t.attempts = 100;
  t.completions = 57;
  const std::vector<Band> bands = ActionGameBands(t);
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands[0].Row(), "| points | 20.0 | 17.0-21.0 |");
  EXPECT_EQ(bands[1].Value(), "57.0");
  // The band 17-21 is 4 wide, so a widening of 1 lets in 13 to 25 and still keeps out 12.9 and
  // 25.1. A band of 0-0 has no width to widen by, so 1.0 stays outside it.
  struct Case {
    Band band;
    double widen;
    bool inside;
  } cases[] = {
      {{"a", 17.0, 17, 21}, 0, true},   {{"a", 21.0, 17, 21}, 0, true},    {{"a", 16.9, 17, 21}, 0, false},
      {{"a", 13.0, 17, 21}, 1, true},   {{"a", 12.9, 17, 21}, 1, false},   {{"a", 25.1, 17, 21}, 1, false},
      {{"a", 0.0, 0, 0}, 1, true},      {{"a", 1.0, 0, 0}, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.band.Inside(c.widen), c.inside) << c.band.value << " widened " << c.widen;
  int held = 0;
  for (const Band& b : bands) held += b.held;
  EXPECT_GE(held, 3);
}

TEST_F(GameBands, SeededGamesStayInsideTheWidenedBands) {
  constexpr int kGames = 10;
  const handoff::LdiBlock all = AllRulesOn();
  GameTotals totals;
  for (int k = 0; k < kGames; ++k) {
    GameInSide home, road;
    PairingOfGame(k, &home, &road);
    ASSERT_TRUE(WriteOneGameIn("game.in", home, road, 2, &all));
    // Results are appended to game.out, so an old file is removed to leave this game's block alone
    // in it.
    std::remove("game.out");
    GameDriver g(frame, presentation);
    const CheckedGame c = PlayCheckedGame(g, frame, (uint16_t)(1 + k), [&totals](GameDriver& d) { totals.Watch(d); });
    ASSERT_TRUE(c.played) << "game " << k + 1 << ": " << c.error;
    EXPECT_TRUE(c.problems.empty()) << "game " << k + 1 << ": " << c.problems.front();
    totals.Add(c.block);
  }
  // Each game adds both sides, so ten games make 20 team games. A miss here would spoil the
  // averages below.
  ASSERT_EQ(totals.teamGames, 2 * kGames);
  for (const Band& band : ActionGameBands(totals)) {
    std::printf("%s\n", band.Row().c_str());
    if (band.held) {
      EXPECT_TRUE(band.Inside(1.0)) << band.Row();
    }
  }
}

// A touchdown as the second quarter runs out (seed 354, the 179th pairing)
// still has its try before the half ends, and so has every other
// touchdown but the one that ends an overtime.
TEST_F(GameBands, ATouchdownAsTheClockRunsOutStillHasItsTry) {
  const handoff::LdiBlock all = AllRulesOn();
  GameInSide home, road;
  PairingOfGame(178, &home, &road);
  ASSERT_TRUE(WriteOneGameIn("game.in", home, road, 2, &all));
  std::remove("game.out");
  struct Play {
    int quarter;
    bool tryPlay, touchdown, clockOut;
  };
  std::vector<Play> plays;
  GameDriver g(frame, presentation);
  const CheckedGame c = PlayCheckedGame(g, frame, 354, [&plays](GameDriver& d) {
    // The observer already installed is kept and called first; replacing it outright would cut the
    // box check off from the plays.
    auto box = d.playObserver;
    d.playObserver = [&plays, box, &d](const PlayResult& r, const int16_t before[2], int16_t s0, int16_t s1) {
      if (box) box(r, before, s0, s1);
      // A rise of exactly 6 for either side marks a touchdown, unless the play is itself a try.
      const bool six = s0 - before[0] == 6 || s1 - before[1] == 6;
      plays.push_back({d.situation.quarter, d.play.tryPlay, six && !d.play.tryPlay,
                       d.situation.gameClock.Seconds() == 0});
    };
  });
  ASSERT_TRUE(c.played) << c.error;
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  int atTheHalf = 0;
  for (size_t i = 0; i < plays.size(); ++i) {
    // Quarters count from 0, so a value above 3 is overtime, where a touchdown may end the game
    // without a try. Index 1 below is the second quarter.
    if (!plays[i].touchdown || plays[i].quarter > 3) continue;
    atTheHalf += plays[i].clockOut && plays[i].quarter == 1;
    // This must stop the test before plays[i + 1] is read past the end.
    ASSERT_LT(i + 1, plays.size()) << "the game ended on a touchdown in quarter " << plays[i].quarter + 1;
    EXPECT_TRUE(plays[i + 1].tryPlay) << "play " << i + 2 << " follows a touchdown";
    EXPECT_EQ(plays[i + 1].quarter, plays[i].quarter) << "play " << i + 2 << " is the try";
  }
  EXPECT_EQ(atTheHalf, 1) << "the seed's game no longer scores as the half runs out: pick another";
}

}  // namespace
