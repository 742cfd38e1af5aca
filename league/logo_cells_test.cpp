/*
 * Pins the logo cell table, the helmet cell arithmetic and the colour ramps to values worked out
 * by hand. What is tested is constexpr functions and tables without state, so the tests can run in
 * any order. A change to the table or to the rounding of the ramp shows up here as a changed
 * number.
 */
#include "logo_cells.h"

#include <gtest/gtest.h>

#include <set>

using namespace logocells;

namespace {

TEST(LogoCells, TableMapsEveryLogoToItsCell) {
  EXPECT_EQ(LogoCell(19), 0);
  EXPECT_EQ(LogoCell(0), 0);
  EXPECT_EQ(LogoCell(34), 33);
  EXPECT_EQ(LogoCell(33), kGenericCell);
  EXPECT_EQ(LogoCell(kOtherPlayerLogo), kOtherPlayerCell);
  EXPECT_EQ(LogoCell(kAllStarHomeLogo), 30);
  EXPECT_EQ(LogoCell(kAllStarRoadLogo), 31);
  EXPECT_EQ(LogoCell(1), 16);
  EXPECT_EQ(LogoCell(5), 25);
  EXPECT_EQ(LogoCell(30), 12);
  EXPECT_EQ(kLogoCellTable[kLogoCount], -1);
  EXPECT_EQ(LogoCell(-1), -1);
  EXPECT_EQ(LogoCell(35), -1);
  // Every cell 0-33 pictures a logo; only cell 0 serves two.
  std::multiset<int> cells;
  // A multiset keeps repeats, so 35 logos over 34 cells must leave one cell counted twice: logos 0
  // and 19 both give cell 0.
  for (int logo = 0; logo < kLogoCount; ++logo) cells.insert(LogoCell(logo));
  for (int cell = 0; cell < kCellCount; ++cell) EXPECT_EQ(cells.count(cell), cell == 0 ? 2u : 1u) << cell;
  static_assert(LogoCell(19) == 0 && LogoCell(34) == 33, "usable in constant expressions");
}

// Logo 31 has cell 30, so its frames start at 30 x 12 = 360. The last frame of logo 34 is 33 x 12
// + 11 = 407, one below the cell count.
TEST(LogoCells, TurningHelmetsTakeTwelveCellsPerLogo) {
  EXPECT_EQ(TurnCell(31, 0), 360);
  EXPECT_EQ(TurnCell(32, 0), 372);
  EXPECT_EQ(TurnCell(33, 0), 384);
  EXPECT_EQ(TurnCell(34, 0), 396);
  EXPECT_EQ(TurnCell(34, 11), 407);
  EXPECT_EQ(kTurnCellCount, 408);
  EXPECT_EQ(TurnCell(40, 0), -1);
}

TEST(LogoCells, RampOfOneEntryKeepsTheFullColour) {
  const uint8_t c[3] = {63, 0, 17};
  RampRgb e = RampEntry(c, 0, 1);
  EXPECT_EQ(e.r, 252);
  EXPECT_EQ(e.g, 0);
  EXPECT_EQ(e.b, 68);
}

TEST(LogoCells, RampOfElevenEntriesRunsTowardsHalfBrightness) {
  // component x (1 - i / 11 x 0.5) x 4, truncated.
  struct Case {
    uint8_t component;
    int want[11];
  };
  // Entry 10 of component 63 is 252 x 12 / 22 = 137.45, kept as 137.
  const Case cases[] = {
      {63, {252, 240, 229, 217, 206, 194, 183, 171, 160, 148, 137}},
      {33, {132, 126, 120, 114, 108, 102, 96, 90, 84, 78, 72}},
      {22, {88, 84, 80, 76, 72, 68, 64, 60, 56, 52, 48}},
      {1, {4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases)
    for (int i = 0; i < 11; ++i) EXPECT_EQ(RampComponent(k.component, i, 11), k.want[i]) << (int)k.component << " " << i;
}

TEST(LogoCells, FillRampWritesOnlyItsEntries) {
  uint8_t pal[768];
  // The filler 7 differs from each value checked inside the range, so a write to a neighbouring
  // entry would show.
  for (uint8_t& b : pal) b = 7;
  const uint8_t c[3] = {63, 32, 0};
  FillRamp(c, 214, 219, pal);
  EXPECT_EQ(pal[3 * 213], 7);
  EXPECT_EQ(pal[3 * 220], 7);
  EXPECT_EQ(pal[3 * 214], 252);
  EXPECT_EQ(pal[3 * 214 + 1], 128);
  EXPECT_EQ(pal[3 * 214 + 2], 0);
  // Last of six: 63 x 4 x 7/12.
  EXPECT_EQ(pal[3 * 219], 147);
  // 32 x 4 x 7/12 is 74.67, truncated to 74.
  EXPECT_EQ(pal[3 * 219 + 1], 74);
}

TEST(LogoCells, ScreenRangesLieInTheTeamPartOfThePalette) {
  // Each range must start right after the one before it. The outer bounds may be wider than the
  // ramps: the home set-up ramps end at 221 within 214-229.
  auto check = [](const ColourRamp* r, int n, int lo, int hi) {
    for (int k = 0; k < n; ++k) {
      EXPECT_GE(r[k].first, lo);
      EXPECT_LE(r[k].last, hi);
      EXPECT_LE(r[k].first, r[k].last);
      if (k) { EXPECT_EQ(r[k].first, r[k - 1].last + 1); }
    }
  };
  for (int s = 0; s < 2; ++s) {
    check(kSetupPanelRamps[s], 2, s ? 230 : 214, s ? 245 : 229);
    check(kPregameRamps[s], 4, s ? 214 : 182, s ? 240 : 208);
    check(kMatchupHelmetRamps[s], 4, s ? 182 : 214, s ? 208 : 240);
    check(kControllerRamps[s], 2, s ? 214 : 182, s ? 245 : 213);
    check(kResultsRamps[s], 2, s ? 214 : 182, s ? 245 : 213);
  }
  EXPECT_EQ(kPregameRamps[0][1].colour, 6);
  EXPECT_EQ(kMatchupHelmetRamps[0][0].first, 214);
}

}  // namespace
