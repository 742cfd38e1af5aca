/*
 * Checks the golden comparison itself with one small picture: a match, then one changed pixel, one
 * changed colour, another size and a missing file, with the failures explained in their messages.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A 4 x 2 picture of four colours, kept as golden_selftest.png.
void picture(uint8_t* px, RGBQUAD* pal) {
  for (int i = 0; i < 8; ++i) px[i] = (uint8_t)(i % 4);
  for (int i = 0; i < 256; ++i) pal[i] = {(BYTE)i, (BYTE)(255 - i), 0, 0};
}

TEST(Golden, MatchesMismatchesAndMissingFiles) {
  // With the variable set the calls below would rewrite the golden files and succeed.
  unsetenv("RIDGEBACK_UPDATE_GOLDEN");
  uint8_t px[8];
  RGBQUAD pal[256];
  picture(px, pal);
  EXPECT_TRUE(golden::MatchesGolden("golden_selftest", 4, 2, px, pal));

  px[5] = 3;
  ::testing::AssertionResult pixels = golden::MatchesGolden("golden_selftest", 4, 2, px, pal);
  EXPECT_FALSE(pixels);
  std::string msg = pixels.message();
  EXPECT_NE(msg.find("tests/golden/golden_selftest.png"), std::string::npos) << msg;
  EXPECT_NE(msg.find("golden_selftest.actual.png"), std::string::npos) << msg;
  // Pixel 5 of a picture 4 wide is column 1, row 1.
  EXPECT_NE(msg.find("(1, 1)"), std::string::npos) << msg;
  px[5] = 1;

  pal[2].rgbRed = 7;
  ::testing::AssertionResult colours = golden::MatchesGolden("golden_selftest", 4, 2, px, pal);
  EXPECT_FALSE(colours);
  EXPECT_NE(std::string(colours.message()).find("palette entry 2"), std::string::npos);

  // 2 x 4 is eight pixels too: the size alone must fail it.
  EXPECT_FALSE(golden::MatchesGolden("golden_selftest", 2, 4, px, pal));
  ::testing::AssertionResult missing = golden::MatchesGolden("no_such_golden_frame", 4, 2, px, pal);
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("RIDGEBACK_UPDATE_GOLDEN=1"), std::string::npos);
}

}  // namespace
