/*
 * Draws text with small fonts built in memory, then with the shipped font files, and reads single
 * pixels back from the source buffer. The hand-made fonts are a few pixels in size, so each
 * expected position can be worked out from the glyph rows. Font and drawing state are global and
 * SetUp clears only the screen: the check without a font has to run before any test that selects
 * one, and tests that change the mode set it back to 1. The image vectors must outlive the
 * drawing, since the selected font points into them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

// A font image: header, offset table, width table, glyph data.
std::vector<unsigned char> makeFont(int type, int width, int height, int baseline, int first,
                                    const std::vector<std::vector<unsigned char>>& glyphs,
                                    const std::vector<int>& widths) {
  // Each glyph takes two bytes of offset and one of width after the 17-byte header. Table
  // positions are stored as one byte with a zero high byte, so 17 + 3 * count must stay below 256.
  int count = (int)glyphs.size();
  std::vector<unsigned char> img(17 + 3 * count, 0);
  std::memcpy(img.data(), "FNX:", 4);
  img[4] = (unsigned char)type;
  img[6] = (unsigned char)width;
  img[7] = (unsigned char)height;
  img[8] = (unsigned char)baseline;
  img[9] = (unsigned char)first;
  img[10] = (unsigned char)count;
  size_t offs = 17, wids = 17 + 2 * count, data = wids + count;
  img[11] = (unsigned char)offs;
  img[13] = (unsigned char)wids;
  img[15] = (unsigned char)data;
  for (int i = 0; i < count; ++i) {
    // Offsets count from the start of the glyph data, not of the image, and are taken before the
    // glyph is appended.
    size_t at = img.size() - data;
    img[offs + 2 * i] = (unsigned char)at;
    img[offs + 2 * i + 1] = (unsigned char)(at >> 8);
    img[wids + i] = (unsigned char)widths[i];
    img.insert(img.end(), glyphs[i].begin(), glyphs[i].end());
  }
  return img;
}

// 'A' (3 x 3: .#. / #.# / ###) and 'B' (solid), space 2 wide; proportional.
std::vector<unsigned char> tinyFont() {
  // 35 glyphs from code 32 on, so 'A' (65) is index 33 and 'B' index 34. The codes between have
  // width 0 and no data. The top bits hold the pixels: 0x40 is .#., 0xA0 is #.# and 0xE0 is ###.
  return makeFont(1, 3, 3, 2, 32,
                  {{0, 0, 0}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                   {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {0x40, 0xA0, 0xE0}, {0xE0, 0xE0, 0xE0}},
                  {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3});
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::vector<unsigned char> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// Gives each test a cleared screen and ways to look into the buffer, which is taken to be 640 x
// 480.
class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    golden::UseTestPalette();
    vm_cls(0);
  }
  static int at(int x, int y) { return pucOsbBuffer[y * 640 + x]; }
  static int count(int c) {
    int n = 0;
    for (int i = 0; i < 640 * 480; ++i) n += pucOsbBuffer[i] == c;
    return n;
  }
  // Right-most column holding colour c, or -1.
  static int rightmost(int c) {
    int r = -1;
    for (int i = 0; i < 640 * 480; ++i)
      if (pucOsbBuffer[i] == c) r = std::max(r, i % 640);
    return r;
  }
};

TEST_F(Font, NothingIsMeasuredBeforeAFontIsChosen) {
  // Relies on running first in the process: a font chosen by an earlier test would still be
  // selected.
  EXPECT_EQ(vm_str_width("ABC"), 0);
  int w = 7;
  EXPECT_EQ(vm_charsize('A', &w, nullptr), 0);
  EXPECT_EQ(w, 7);
  vm_str("AB", 10, 10);
  EXPECT_EQ(count(0), 640 * 480);
}

TEST_F(Font, SelectRefusesOtherImages) {
  std::vector<unsigned char> font = tinyFont();
  ASSERT_EQ(vm_fontselect(font.data()), 1);
  unsigned char bad[17] = {'F', 'N', 'T', ':'};
  EXPECT_EQ(vm_fontselect(bad), 0);
  EXPECT_EQ(vm_font_hgt, 3);  // unchanged
  EXPECT_EQ(vm_fontcheck(font.data(), (long)font.size()), 1);
  // One byte less cuts off the last row of 'B'.
  EXPECT_EQ(vm_fontcheck(font.data(), (long)font.size() - 1), 0);
  EXPECT_EQ(vm_fontcheck(bad, sizeof bad), 0);
}

TEST_F(Font, TransparentModeSkipsTheSpace) {
  std::vector<unsigned char> font = tinyFont();
  vm_fontselect(font.data());
  vm_cls(50);
  vm_mode = 1;
  vm_fgcolor = 10;
  vm_bgcolor = 99;
  // 'A' covers x 100 to 102, the space 103 and 104, and 'B' starts at 105.
  vm_str("A B", 100, 100);
  EXPECT_EQ(at(101, 100), 10);  // top of A
  EXPECT_EQ(at(100, 100), 50);
  EXPECT_EQ(at(103, 101), 50);  // the space: untouched
  EXPECT_EQ(at(104, 101), 50);
  EXPECT_EQ(at(105, 101), 10);  // B from x 105
  EXPECT_EQ(at(107, 102), 10);
  EXPECT_EQ(count(99), 0);
  EXPECT_EQ(vm_str_width("A B"), 8);
}

TEST_F(Font, OpaqueModePaintsTheCells) {
  std::vector<unsigned char> font = tinyFont();
  vm_fontselect(font.data());
  vm_mode = 0;
  vm_fgcolor = 10;
  vm_bgcolor = 99;
  vm_lcolor = 1;
  vm_str("A", 100, 100);
  // Drawing the background leaves the line colour changed to the background colour.
  EXPECT_EQ(vm_lcolor, 99);
  EXPECT_EQ(at(100, 100), 99);
  EXPECT_EQ(at(103, 100), 99);  // the background line is width + 1 long
  // The hole in the middle row of 'A' shows the background.
  EXPECT_EQ(at(101, 101), 99);
  EXPECT_EQ(at(101, 100), 10);
  // SetUp does not reset the mode, so the next test would inherit 0.
  vm_mode = 1;
}

TEST_F(Font, BoldIsOnePixelWiderPerCharacter) {
  std::vector<unsigned char> font = tinyFont();
  vm_fontselect(font.data());
  vm_fgcolor = 10;
  vm_mode = 1;
  vm_str("AB", 100, 100);
  int plain = rightmost(10) - 100 + 1;
  vm_cls(0);
  vm_mode = 1 | 2;
  vm_str("AB", 100, 100);
  int bold = rightmost(10) - 100 + 1;
  // Plain text is 3 + 3 = 6 wide. In bold 'B' starts one pixel later and its last column is
  // doubled, which makes 8.
  EXPECT_EQ(bold, plain + 2);
  vm_mode = 1;
}

TEST_F(Font, ModeBitsTable) {
  std::vector<unsigned char> font = tinyFont();
  vm_fontselect(font.data());
  // Each case draws 'A' at 100, 100 and looks at one pixel.
  struct Case {
    int mode;
    int x, y, want;
  } cases[] = {
      {1 | 8, 101, 102, 10},  // underline row 2 is set anyway
      {1 | 8, 101, 101, 0},   // row 1 is not the baseline
      {1 | 4, 102, 100, 10},  // italic: row 0 starts height/2 = 1 to the right
      {1 | 4, 101, 102, 10},  // ... and one left after row 1
      {1 | 16, 101, 100, 10}, // dither: x + y odd
      {1 | 16, 100, 101, 10},
      {1 | 16, 100, 102, 0},
      {1 | 16 | 2, 101, 102, 10}, // with bold the even ones move right
  };
  for (const Case& c : cases) {
    // The last case's pixels would otherwise still be there.
    vm_cls(0);
    vm_mode = c.mode;
    vm_fgcolor = 10;
    vm_str("A", 100, 100);
    EXPECT_EQ(at(c.x, c.y), c.want) << c.mode << " " << c.x << "," << c.y;
  }
  vm_mode = 1;
}

TEST_F(Font, MulticolourGlyphs) {
  // Type 2 is fixed width with one byte a pixel: a single row of two pixels, 3 and 200.
  std::vector<unsigned char> font = makeFont(2, 2, 1, 0, 65, {{3, 200}}, {2});
  ASSERT_EQ(vm_fontselect(font.data()), 1);
  vm_mc_fgcolor[3] = 44;
  vm_fgcolor = 10;
  vm_mode = 1;
  vm_str("A", 10, 10);
  // 3 goes through the colour table, 200 is used as it is, and the foreground colour comes back
  // unchanged.
  EXPECT_EQ(at(10, 10), 44);
  EXPECT_EQ(at(11, 10), 200);
  EXPECT_EQ(vm_fgcolor, 10);
  vm_mc_fgcolor[3] = 0;
}

TEST_F(Font, CharSizeOfCodesOutsideTheFont) {
  std::vector<unsigned char> font = tinyFont();
  vm_fontselect(font.data());
  int w = -1, h = -1;
  // 31 is one below the first code of the font.
  EXPECT_EQ(vm_charsize(31, &w, &h), 0);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(vm_charsize('A', &w, &h), 1);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 3);
  // Only 'A' counts: code 1 lies before the font and 'Z' (90) after its last code, 66.
  EXPECT_EQ(vm_str_width("A\x01Z"), 3);
  vm_str(nullptr, 0, 0);
}

TEST_F(Font, ShippedFonts) {
  golden::InEachScreenMode([&] {
    // Called again so that each run of this function starts on a cleared screen.
    SetUp();
    const char* names[] = {"PEMED.FNX", "PESMALL.FNX"};
    int y = 10;
    // Keeps the font bytes in memory while the text is drawn, as vm_fontselect does not copy them.
    std::vector<std::vector<unsigned char>> images;
    for (const char* name : names) {
      images.push_back(readFile(std::string(RIDGEBACK_DATA_DIR) + "/" + name));
      std::vector<unsigned char>& img = images.back();
      ASSERT_FALSE(img.empty()) << name;
      // Checked before it is selected, because vm_fontselect takes no size.
      ASSERT_EQ(vm_fontcheck(img.data(), (long)img.size()), 1) << name;
      ASSERT_EQ(vm_fontselect(img.data()), 1) << name;
      EXPECT_GT(vm_str_width("PLAY NOT FOUND"), 40) << name;
      // The small font's text fits a 120-pixel plan slot.
      EXPECT_LT(vm_str_width("PLAY NOT FOUND"), name[2] == 'S' ? 120 : 160) << name;
      const struct {
        int mode, fg, bg;
        const char* text;
      } lines[] = {
          {1, 255, 0, "PLAY NOT FOUND  Custom Plays: 12"},
          {1, 10, 0, "The quick brown fox jumps over the lazy dog"},
          {0, 255, 248, "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
          {1 | 2, 14, 0, "Bold: Offense Defense"},
          {1 | 4, 12, 0, "Italic: Stock Plays"},
          {1 | 8, 249, 0, "Underline: Special Plays"},
      };
      for (const auto& l : lines) {
        vm_mode = l.mode;
        vm_fgcolor = l.fg;
        vm_bgcolor = l.bg;
        // A shadow pass one pixel down, as the play editor draws its text.
        if (l.mode == 1 && l.fg == 255) {
          // The shadow goes first, so that the text drawn afterwards lies on top of it.
          vm_fgcolor = 2;
          vm_str(l.text, 11, y + 1);
          vm_fgcolor = l.fg;
        }
        vm_str(l.text, 10, y);
        // Rows follow the font's own height plus 4 pixels, so a changed height moves every line
        // below it in the compared frame.
        y += vm_font_hgt + 4;
      }
      y += 10;
    }
    vm_mode = 1;
    // One frame holds the text of both fonts, so it is shown and compared once, after the loop.
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("font_shipped"));
  });
}

}  // namespace
