#include "gif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using pagegif::Picture;

Picture Pattern(int w, int h, int colours, uint32_t seed) {
  Picture p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < colours; ++i) p.colours.push_back((uint32_t)(i * 0x010203 + 7) & 0xFFFFFF);
  uint32_t s = seed;
  for (int i = 0; i < w * h; ++i) {
    s = s * 1103515245u + 12345u;
    // Runs and noise, so that codes of every length are used.
    p.pixels.push_back((uint8_t)((i / 7) % 3 == 0 ? (s >> 16) % colours : (i / 13) % colours));
  }
  return p;
}

TEST(Gif, WrittenPicturesReadBackTheSame) {
  struct Case {
    int w, h, colours;
  } cases[] = {{1, 1, 2}, {3, 2, 2}, {16, 16, 4}, {128, 128, 8}, {200, 150, 16}, {400, 300, 256}, {64, 1, 3}};
  for (auto& c : cases) {
    Picture p = Pattern(c.w, c.h, c.colours, (uint32_t)(c.w * 31 + c.h));
    Picture back;
    ASSERT_TRUE(pagegif::DecodeGif(pagegif::EncodeGif(p), &back)) << c.w << "x" << c.h;
    EXPECT_EQ(back.width, c.w);
    EXPECT_EQ(back.height, c.h);
    EXPECT_EQ(back.pixels, p.pixels) << c.w << "x" << c.h;
    for (size_t i = 0; i < p.colours.size(); ++i) EXPECT_EQ(back.colours[i], p.colours[i]);
  }
}

// The last code can fill the code table to a new width: the end code that
// follows is then one bit wider, as the reader expects it.
TEST(Gif, PlainPicturesOfEverySizeReadBack) {
  for (int n = 1; n <= 64; ++n) {
    Picture p;
    p.width = p.height = n;
    p.colours = {0xFFFFFF, 0x000000};
    p.pixels.assign((size_t)n * n, 0);
    Picture back;
    EXPECT_TRUE(pagegif::DecodeGif(pagegif::EncodeGif(p), &back)) << n << "x" << n;
  }
}

TEST(Gif, DamagedBytesAreRefused) {
  std::string good = pagegif::EncodeGif(Pattern(20, 20, 4, 3));
  Picture back;
  for (size_t cut : {size_t(0), size_t(5), size_t(13), size_t(30), good.size() - 2, good.size() - 1})
    EXPECT_FALSE(pagegif::DecodeGif(good.substr(0, cut), &back)) << cut;
  EXPECT_TRUE(pagegif::DecodeGif(good, &back));
}

TEST(Gif, TheBackgroundRepeatsWithoutASeam) {
  Picture p = pagegif::PageBackground();
  ASSERT_EQ(p.width, 128);
  ASSERT_EQ(p.height, 128);
  // Across each edge the bands go on: a pixel and its neighbour over the
  // seam belong to the same band shade more often than not, as inside.
  auto band = [&](int x, int y) {
    uint8_t c = p.pixels[(size_t)(y % 128) * 128 + (x % 128)];
    return c == 0 || c == 1 || c == 2 || c == 6 ? 0 : 1;
  };
  int across = 0, inside = 0;
  for (int y = 0; y < 128; ++y) {
    across += band(127, y) == band(128, y);
    inside += band(63, y) == band(64, y);
  }
  EXPECT_EQ(across, inside);
  std::set<uint8_t> used(p.pixels.begin(), p.pixels.end());
  EXPECT_EQ(used.size(), 8u);
  Picture back;
  ASSERT_TRUE(pagegif::DecodeGif(pagegif::EncodeGif(p), &back));
  EXPECT_EQ(back.pixels, p.pixels);
}

}  // namespace

TEST(Gif, EveryPagePictureRepeatsWithoutASeam) {
  for (const char* kind : {"turf", "chalk", "leather", "yards", "none"}) {
    Picture p;
    ASSERT_TRUE(pagegif::PagePicture(kind, &p)) << kind;
    ASSERT_GT(p.width, 0);
    ASSERT_EQ(p.pixels.size(), (size_t)p.width * p.height) << kind;
    Picture back;
    ASSERT_TRUE(pagegif::DecodeGif(pagegif::EncodeGif(p), &back)) << kind;
    EXPECT_EQ(back.pixels, p.pixels) << kind;
    // Neighbours that differ across a line between columns x - 1 and x
    // (rows alike): the seam (x = 0, the last column against the first)
    // differs no more than the busiest line inside the tile.
    auto columnLine = [&](int x) {
      int n = 0;
      for (int y = 0; y < p.height; ++y)
        n += p.pixels[(size_t)y * p.width + (x + p.width - 1) % p.width] != p.pixels[(size_t)y * p.width + x];
      return n;
    };
    auto rowLine = [&](int y) {
      int n = 0;
      for (int x = 0; x < p.width; ++x)
        n += p.pixels[(size_t)((y + p.height - 1) % p.height) * p.width + x] != p.pixels[(size_t)y * p.width + x];
      return n;
    };
    int columns = 0, rows = 0;
    for (int x = 1; x < p.width; ++x) columns = std::max(columns, columnLine(x));
    for (int y = 1; y < p.height; ++y) rows = std::max(rows, rowLine(y));
    EXPECT_LE(columnLine(0), columns) << kind;
    EXPECT_LE(rowLine(0), rows) << kind;
  }
  Picture p;
  EXPECT_FALSE(pagegif::PagePicture("plaid", &p));
}
