// Seeded games of the shipped leagues against the professional figures the
// simulation reaches: fewer games than the benchmark's, so each band is
// widened by its own width on both sides.
#include "game_bands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "box_check.h"
#include "game_driver.h"
#include "headless_services.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

class GameBands : public shipped::ShippedFolder {
 protected:
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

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
    std::remove("game.out");
    GameDriver g(frame, presentation);
    const CheckedGame c = PlayCheckedGame(g, frame, (uint16_t)(1 + k), [&totals](GameDriver& d) { totals.Watch(d); });
    ASSERT_TRUE(c.played) << "game " << k + 1 << ": " << c.error;
    EXPECT_TRUE(c.problems.empty()) << "game " << k + 1 << ": " << c.problems.front();
    totals.Add(c.block);
  }
  ASSERT_EQ(totals.teamGames, 2 * kGames);
  for (const Band& band : ActionGameBands(totals)) {
    std::printf("%s\n", band.Row().c_str());
    if (band.held) {
      EXPECT_TRUE(band.Inside(1.0)) << band.Row();
    }
  }
}

}  // namespace
