#include "tools/iconart/iconart_core.h"

#include <gtest/gtest.h>

namespace {

// The icon at every theme size: clear corners, a brown ball in the middle,
// white laces on it where there is room, and soft edges, not a hard cut.
TEST(IconArt, AFootballAtEverySize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    std::vector<uint8_t> px = iconart::DrawFootball(size);
    ASSERT_EQ(px.size(), (size_t)size * size * 4);
    auto at = [&](int x, int y) { return &px[((size_t)y * size + x) * 4]; };
    for (int c : {0, size - 1}) {
      EXPECT_EQ(at(c, 0)[3], 0) << size;
      EXPECT_EQ(at(c, size - 1)[3], 0) << size;
    }
    int leather = 0, white = 0, partial = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint8_t* p = at(x, y);
        if (p[3] == 255 && p[0] > p[1] + 40 && p[1] > p[2]) ++leather;
        if (p[3] == 255 && p[0] > 220 && p[1] > 220 && p[2] > 200) ++white;
        if (p[3] > 0 && p[3] < 255) ++partial;
      }
    EXPECT_GT(leather, size * size / 6) << size;
    // At the smallest sizes the laces blend into the leather.
    if (size >= 32) {
      EXPECT_GT(white, 0) << size;
    }
    EXPECT_GT(partial, size / 2) << size;
  }
}

}  // namespace
