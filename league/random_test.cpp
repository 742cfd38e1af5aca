/*
 * Pins the generator's exact output, since the callers rely on the order and the number of draws.
 * Some tests run the real table from a known state; others use scriptDraws to choose the raw
 * values that RandomNext returns.
 */
#include "random.h"

#include <gtest/gtest.h>

#include <vector>

#include "testutil.h"

namespace {

std::vector<int16_t> draws(int n) {
  std::vector<int16_t> v;
  for (int i = 0; i < n; ++i) v.push_back(RandomNext());
  return v;
}

TEST(Random, FirstDrawAfterInit) {
  RandomInit();
  // The start table holds 55853 at index 55 and 4062 at index 24; the sum, 59915, replaces entry
  // 55.
  uint16_t want = (uint16_t)(55853 + 4062);
  EXPECT_EQ((uint16_t)RandomNext(), want);
  EXPECT_EQ(RandomTable[55], want);
  EXPECT_EQ(RandomK, 0);
  EXPECT_EQ(RandomJ, 25);
  EXPECT_EQ(RandomDrawCount(), 1);
  // The second draw: table[0] + table[25].
  EXPECT_EQ((uint16_t)RandomNext(), (uint16_t)(56611 + 19854));
}

TEST(Random, SeedsRepeatAndSeedZeroIsTheStartState) {
  SeedRandom(1234);
  auto a = draws(200);
  SeedRandom(1234);
  EXPECT_EQ(draws(200), a);
  SeedRandom(1235);
  EXPECT_NE(draws(200), a);
  SeedRandom(0);
  auto z = draws(50);
  RandomInit();
  EXPECT_EQ(draws(50), z);
  // A seed is that many discarded draws.
  SeedRandom(7);
  auto s = draws(10);
  RandomInit();
  draws(7);
  EXPECT_EQ(draws(10), s);
  EXPECT_EQ(RandomLastSeed, 7);
}

TEST(Random, SeedIsTakenAs16Bits) {
  SeedRandom(65536 + 3);
  auto a = draws(5);
  SeedRandom(3);
  EXPECT_EQ(draws(5), a);
}

TEST(Random, DrawCounterWraps) {
  RandomInit();
  // The counter has 16 bits, so 65538 draws leave it at 2.
  for (int i = 0; i < 65536 + 2; ++i) RandomNext();
  EXPECT_EQ(RandomDrawCount(), 2);
}

TEST(Random, RangeAndPercentDraws) {
  struct Case {
    int16_t raw;
    int32_t abs, range16, percent;
  } cases[] = {
      {0, 0, 1, 1},          {5, 5, 6, 6},         {-5, 5, 6, 6},        {99, 99, 4, 100},
      {100, 100, 5, 1},      {-32768, 32768, 3, 69}, {32767, 32767, 2, 68}, {-1, 1, 2, 2},
  };
  // Each function draws once, so the script is set again before each call. For -32768 the size is
  // 32768, which needs 32 bits; 32768 % 6 + 1 is 3 and 32768 % 100 + 1 is 69.
  for (auto& c : cases) {
    leaguetest::scriptDraws({c.raw});
    EXPECT_EQ(RandomAbs(), c.abs) << c.raw;
    leaguetest::scriptDraws({c.raw});
    EXPECT_EQ(RandomRange(1, 6), c.range16) << c.raw;
    leaguetest::scriptDraws({c.raw});
    EXPECT_EQ(RandomPercent(), c.percent) << c.raw;
  }
}

TEST(Random, RangeOfOneValueMakesNoDraw) {
  RandomInit();
  EXPECT_EQ(RandomRange(5, 5), 5);
  // An extra draw here would shift all later results.
  EXPECT_EQ(RandomDrawCount(), 0);
}

TEST(Random, RangesHoldOverManyDraws) {
  SeedRandom(99);
  for (int i = 0; i < 100000; ++i) {
    int32_t r = RandomRange(1, 6);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    int32_t p = RandomPercent();
    ASSERT_GE(p, 1);
    ASSERT_LE(p, 100);
    int32_t a = RandomAbs();
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 32768);
  }
}

TEST(Random, ScriptedDrawsComeOutInOrder) {
  std::vector<int16_t> want = {1, -2, 300, -32768, 32767, 0, 17, 4242};
  leaguetest::scriptDraws(want);
  EXPECT_EQ(draws((int)want.size()), want);
}

}  // namespace
