// Word wrapping, wrapped text in its modes and the player tag.
#include "text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fonts.h"
#include "vosk/host/host.h"
#include "player_tag.h"
#include "tests/golden/golden.h"
#include "vm/vm.h"

namespace {

// Copies each line out as a string for comparing. The array holds 64 lines, so max may not exceed
// that.
std::vector<std::string> wrap(const char* text, int width, int max = 64, bool measure = false) {
  TextLine lines[64];
  int n = WrapText(text, width, lines, max, measure);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(lines[i].start, lines[i].end);
  return out;
}

// Gives each test a cleared screen and one loaded font, so that what was drawn can be read back
// from the pixels.
class WrappedText : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    sModule = 3;
    // Empties the font slots first, so the font added next does not depend on what earlier tests
    // loaded.
    for (int s = 1; s <= 5; ++s) FreeFont(s);
    slot_ = AddFont((std::string(RIDGEBACK_DATA_DIR) + "/qxsmall.fon").c_str());
    ASSERT_NE(slot_, 0);
    ASSERT_TRUE(UseFontSlot(slot_));
    std::memset(vm_dstptr, 0, 640 * 480);
    full_clip();
    vm_clip = 1;
    vm_mode = kTextTransparent;
    // Not zero, because span takes any nonzero byte as painted and the cleared screen is zero.
    vm_fgcolor = 100;
  }
  void TearDown() override {
    for (int s = 1; s <= 5; ++s) FreeFont(s);
    sModule = 1;
  }
  // The first and last painted column of a row band, -1 when none.
  std::pair<int, int> span(int y0, int y1) const {
    int lo = -1, hi = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 640; ++x)
        if (vm_dstptr[y * 640 + x]) {
          if (lo < 0 || x < lo) lo = x;
          if (x > hi) hi = x;
        }
    return {lo, hi};
  }
  int slot_ = 0;
};

}  // namespace

TEST(WrapText, BreaksAtBlanksNewlinesAndOverflows) {
  struct {
    const char* text;
    int width, max;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcd efgh", 6, 64, {"abcd", "efgh"}},
      {"abcdefghij", 6, 64, {"abcdef", "ghij"}},
      {"one two three", 7, 64, {"one two", "three"}},
      {"abc   def", 4, 64, {"abc", "def"}},       // blanks before the break dropped
      {"abc\n\ndef", 10, 64, {"abc", "", "def"}},  // newlines end lines, empty ones too
      {"abc\n   def", 10, 64, {"abc", "def"}},     // leading blanks of a line skipped
      {"abcdef ghi", 6, 64, {"abcdef", "ghi"}},    // the blank that overflows
      {"a b c d", 1, 2, {"a", "b"}},               // at most max lines
      {"abc", 0, 64, {"a", "b", "c"}},             // a character a line, however narrow
      {"\x02" "abcdef\x01", 6, 64, {"\x02" "abcdef\x01"}},  // colour bytes take no room
      {"", 6, 64, {}},
  };
  for (auto& c : cases) EXPECT_EQ(wrap(c.text, c.width, c.max), c.lines) << c.text;
  TextLine lines[2];
  EXPECT_EQ(WrapText(nullptr, 6, lines, 2, false), 0);
  EXPECT_EQ(WrapText("abc", 6, lines, 0, false), 0);
}

TEST_F(WrappedText, PixelsInTheCurrentFont) {
  const int w = StringWidth("Fourth");
  // The width takes "Fourth d" exactly, so the o overflows and the break falls back to the blank.
  // In the next check the text exactly fills the width and stays whole: only a greater width
  // breaks.
  EXPECT_EQ(wrap("Fourth down", w + StringWidth(" d"), 64, true), (std::vector<std::string>{"Fourth", "down"}));
  EXPECT_EQ(wrap("Fourth down", StringWidth("Fourth down"), 64, true), (std::vector<std::string>{"Fourth down"}));
}

TEST_F(WrappedText, LeftCentredAndRightAndOnlyTheLinesThatFit) {
  const int fh = FontHeight(), width = 200;
  const int lw = StringWidth("Kick");
  // Where DrawString puts the same text.
  auto at = [&](int x) {
    // Cleared before drawing so that only this text is measured, and again afterwards so that the
    // wrapped text starts on an empty screen.
    std::memset(vm_dstptr, 0, 640 * 480);
    DrawString("Kick", x, 10);
    auto s = span(10, 10 + fh);
    std::memset(vm_dstptr, 0, 640 * 480);
    return s;
  };
  struct {
    int mode, x;
  } places[] = {{kWrapLeft, 100}, {kWrapCentred, 100 + (width - lw + 1) / 2}, {kWrapRight, 100 + width - lw},
                {7, 100 + width - lw}};
  for (auto& p : places) {
    auto expected = at(p.x);
    EXPECT_EQ(DrawWrappedText("Kick", 100, 10, width, fh, 1, p.mode), 1);
    EXPECT_EQ(span(10, 10 + fh), expected) << p.mode;
  }
  // Three lines, room for two: two drawn, one every font height + gap.
  std::memset(vm_dstptr, 0, 640 * 480);
  // The second line starts at fh + 3 and ends exactly at the height, 2 * fh + 3, which still fits;
  // the third would need 3 * fh + 6.
  EXPECT_EQ(DrawWrappedText("one\ntwo\nthree", 0, 0, width, 2 * fh + 3, 3, kWrapLeft), 2);
  EXPECT_GE(span(0, fh).first, 0);
  // The rows of the gap must stay unpainted, which shows that the gap lies between the lines.
  EXPECT_EQ(span(fh, fh + 3).first, -1);
  EXPECT_GE(span(fh + 3, 2 * fh + 3).first, 0);
  EXPECT_EQ(span(2 * fh + 3, 480).first, -1);
  EXPECT_EQ(vm_fgcolor, 100);
}

TEST_F(WrappedText, ColourBytesSwitchTheColourAndAreNotDrawn) {
  SetWrappedTextColours(201, 202);
  DrawWrappedText("I\x02I\x03I\x01I", 0, 0, 300, 40, 1, kWrapLeft);
  // Goes through the columns from left to right, takes the first painted pixel of each and notes a
  // colour only when it changes. Four letters thus give four entries, with the last back at the
  // starting 100.
  std::vector<int> colours;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 20; ++y)
      if (int c = vm_dstptr[y * 640 + x]) {
        if (colours.empty() || colours.back() != c) colours.push_back(c);
        break;
      }
  EXPECT_EQ(colours, (std::vector<int>{100, 201, 202, 100}));
  // The plain text is as wide: the bytes take no room.
  std::memset(vm_dstptr, 0, 640 * 480);
  DrawWrappedText("IIII", 0, 0, 300, 40, 1, kWrapLeft);
  auto plain = span(0, 20);
  std::memset(vm_dstptr, 0, 640 * 480);
  DrawWrappedText("I\x02I\x03I\x01I", 0, 0, 300, 40, 1, kWrapLeft);
  EXPECT_EQ(span(0, 20), plain);
  // The two colours are module state, so the usual pair is put back for whatever draws next.
  SetWrappedTextColours(253, 254);
}

TEST_F(WrappedText, ModeZeroWritesTheLinesIntoItsBuffer) {
  const std::string fourth = "Fourth";
  const int width = StringWidth("Fourth");
  // "Fourth" and "down" with CR LF each make 8 + 6 = 14. The height of 0 does not matter, since
  // this mode checks only the buffer's room.
  EXPECT_EQ(DrawWrappedText("Fourth down", 0, 0, width, 0, 0, kWrapToBuffer), 14);
  EXPECT_STREQ(WrappedTextBuffer(), "Fourth\r\ndown\r\n");
  // A text longer than the buffer stops at whole lines inside it.
  std::string words;
  // Each line takes 62 bytes in the buffer with its CR LF. 33 of them make 2046 of the 2048 bytes;
  // a 34th would not fit, so the result is a multiple of 62.
  for (int i = 0; i < 64; ++i) words += std::string(60, (char)('a' + i % 26)) + "\n";
  const int n = DrawWrappedText(words.c_str(), 0, 0, 10000, 0, 0, kWrapToBuffer);
  EXPECT_LT(n, (int)kWrappedTextBufferSize);
  EXPECT_EQ((size_t)n, std::strlen(WrappedTextBuffer()));
  EXPECT_EQ(n % 62, 0);
  // An empty text must still write the closing zero, or the lines of the call before would remain
  // readable.
  EXPECT_EQ(DrawWrappedText("", 0, 0, 100, 0, 0, kWrapToBuffer), 0);
  EXPECT_STREQ(WrappedTextBuffer(), "");
}

TEST(PlayerTag, SideAndTwoDigitsOfTheLineupPlace) {
  EXPECT_STREQ(PlayerTag(true, 7), "o07");
  EXPECT_STREQ(PlayerTag(false, 10), "d10");
  char b[kPlayerTagBytes];
  // With a buffer of the caller's the result is that buffer, so such a tag is not overwritten by
  // later calls that use the module's own.
  EXPECT_EQ(PlayerTag(false, 0, b), b);
  EXPECT_STREQ(b, "d00");
  // Only the last two digits are kept: 123 becomes 23.
  EXPECT_STREQ(PlayerTag(true, 123), "o23");
  // Both calls return the same address, so a tag from the module buffer must be used or copied
  // before the next such call.
  EXPECT_EQ(PlayerTag(true, 1), PlayerTag(false, 2));  // one module buffer
}
