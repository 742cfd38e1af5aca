/*
 * Checks the draws against the league's own generator and against second instances drawn in step,
 * since an equal start and an equal number of draws must give equal values.
 */
#include "random.h"

#include <gtest/gtest.h>

#include "league/random.h"

TEST(RandomGenerator, StartsFromTheLeagueTableAndDrawsAsTheLeagueDoes) {
  RandomGenerator g;
  RandomInit();
  // The cast turns draws from 32768 up negative, so that they compare as signed 16-bit values.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ((int16_t)g.Next(), RandomNext()) << i;
  EXPECT_EQ(g.DrawCount(), 1000);
  // The first draw: values[55] + values[24] of the start table.
  RandomGenerator h;
  EXPECT_EQ(h.Next(), (uint16_t)(RandomStartTable[55] + RandomStartTable[24]));
}

TEST(RandomGenerator, SeededAlikeTheyAgree) {
  for (uint16_t seed : {0, 1, 63, 64, 1000, 65535}) {
    RandomGenerator a, b;
    a.Seed(seed);
    b.Next();  // whatever came before does not matter
    b.Seed(seed);
    EXPECT_EQ(a.DrawCount(), seed);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(a.Next(), b.Next()) << seed << " draw " << i;
  }
  // Seeding with another's draw count stands where that one stands.
  RandomGenerator master, slave;
  for (int i = 0; i < 777; ++i) master.Next();
  slave.Seed(master.DrawCount());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(master.Next(), slave.Next());
}

TEST(RandomGenerator, RangesAndChances) {
  RandomGenerator g;
  for (int n : {-5, 0, 1}) {
    EXPECT_EQ(g.Random(n), 0);
    EXPECT_EQ(Random(g, n), 0);
  }
  EXPECT_EQ(g.DrawCount(), 0);  // consumed nothing
  RandomGenerator ref;
  for (int i = 0; i < 2000; ++i) {
    // n runs from 2 to 301, and ref draws once for each call, so a skipped or extra draw would
    // upset the comparison.
    int n = 2 + i % 300;
    int v = g.Random(n);
    ASSERT_EQ(v, (ref.Next() & 0x7FFF) % n);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, n);
  }
  for (int i = 0; i < 5000; ++i) {
    // 100 x 41 is 4100, above any 12-bit draw, and no draw is below 0.
    ASSERT_TRUE(g.Chance(100));
    ASSERT_FALSE(g.Chance(0));
  }
  RandomGenerator c, r2;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(c.Chance(50), (r2.Next() & 0xFFF) < 2050);
}

TEST(RandomGenerator, TwoInstancesAreApart) {
  // Seeding resets these globals, so earlier draws do not matter; ten seeding draws and one more
  // make 11.
  SimulationRandom.Seed(10);
  PresentationRandom.Seed(10);
  uint16_t a = SimulationRandom.Next();
  PresentationRandom.Next();
  PresentationRandom.Next();
  EXPECT_EQ(SimulationRandom.DrawCount(), 11);
  EXPECT_EQ(PresentationRandom.DrawCount(), 12);
  RandomGenerator check;
  check.Seed(10);
  EXPECT_EQ(check.Next(), a);
}
