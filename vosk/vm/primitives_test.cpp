/*
 * Runs the pixel, block, line, rectangle and page functions on plain memory and checks the
 * resulting bytes. The fixture owns two 640 x 480 arrays, and vm_ResetDrawingState points the
 * source and destination at the first, so tests that need separate pages aim a pointer at the
 * second. Tests that try several cases on a clean page call SetUp again between them. The reset
 * list, file loading and memory helpers are checked here too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen.h"
#include "vm.h"

namespace {

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arrays must have their full size before the reset takes the address of the first one.
    screen.assign(640 * 480, 0);
    other.assign(640 * 480, 0);
    vm_ResetDrawingState(screen.data());
  }
  int at(int x, int y) const { return screen[(size_t)y * 640 + x]; }
  // Looks at the whole page, so an exact count also proves that nothing was drawn elsewhere.
  int count(int c) const {
    int n = 0;
    for (auto v : screen) n += v == c;
    return n;
  }
  // The second array is not known to the drawing code until a test assigns it to one of the page
  // pointers.
  std::vector<unsigned char> screen, other;
};

TEST_F(Primitives, ResetSetsTheDefaults) {
  // The settings are spoiled first, so the checks cannot pass on values left from SetUp.
  vm_clip = 0;
  vm_rclip = 5;
  vm_mode = 7;
  vm_fill = 0;
  vm_fcolor = vm_lcolor = vm_fgcolor = 9;
  vm_mc_fgcolor[3] = 4;
  vm_dstptr = nullptr;
  vm_txtptr = screen.data();
  hookSizeBmp = hookSizeShadow;
  vm_ResetDrawingState(screen.data());
  EXPECT_EQ(vm_dstptr, screen.data());
  EXPECT_EQ(vm_srcptr, screen.data());
  EXPECT_EQ(vm_scrnptr, screen.data());
  EXPECT_EQ(vm_buffptr, screen.data());
  EXPECT_EQ(vm_backptr1, vm_BackgroundBuffer(1));
  // The extra pointer shares background page 1 with vm_backptr1.
  EXPECT_EQ(vm_extraptr, vm_BackgroundBuffer(1));
  EXPECT_EQ(vm_backptr4, vm_BackgroundBuffer(4));
  EXPECT_EQ(vm_width, 640);
  EXPECT_EQ(vm_height, 480);
  EXPECT_EQ(vm_scaninc, 640);
  EXPECT_EQ(vm_scrnsize, 307200);
  EXPECT_EQ(vm_clip, 1);
  EXPECT_EQ(vm_rclip, 639);
  EXPECT_EQ(vm_bclip, 479);
  EXPECT_EQ(vm_fill, 1);
  EXPECT_EQ(vm_mode, 1);
  // The OR is 0 only if all five colours are 0.
  EXPECT_EQ(vm_fcolor | vm_lcolor | vm_fgcolor | vm_bgcolor | vm_mc_fgcolor[3], 0);
  EXPECT_EQ(vm_txtptr, nullptr);
  EXPECT_EQ(hookSizeBmp, &hookSizeBmp1);
  EXPECT_EQ(scrnbase[1], 640);
  // Entry 480 lies after the last screen row and is expected to be 0, not 307200.
  EXPECT_EQ(scrnbase[480], 0);
}

TEST_F(Primitives, GetPixSignExtends) {
  screen[5 * 640 + 3] = 200;
  // 200 does not fit a signed byte, so it reads as 200 - 256 = -56, while 127 is the largest value
  // that stays positive.
  EXPECT_EQ(vm_getpix(3, 5), -56);
  EXPECT_EQ(GetPix(3, 5), -56);
  screen[0] = 127;
  EXPECT_EQ(vm_getpix(0, 0), 127);
}

TEST_F(Primitives, SetPixHonoursClipAndScreen) {
  // With clipping on, (50,50) is still inside and (50,51) is not. With it off, the screen edges
  // alone decide.
  struct Case {
    int clip, x, y, wrote;
  } cases[] = {
      {1, 10, 10, 1}, {1, 100, 10, 0}, {1, 50, 50, 1}, {1, 50, 51, 0},
      {0, 100, 10, 1}, {0, 640, 10, 0}, {0, -1, 0, 0}, {0, 0, 480, 0},
  };
  for (const Case& c : cases) {
    vm_clip = c.clip;
    vm_lclip = 0;
    vm_tclip = 0;
    vm_rclip = 50;
    vm_bclip = 50;
    EXPECT_EQ(vm_setpix(c.x, c.y, 7), c.wrote) << c.clip << " " << c.x << "," << c.y;
  }
}

TEST_F(Primitives, RectanglesNotWhollyOnScreenAreDropped) {
  vm_fcolor = 5;
  vm_lcolor = 5;
  // Right end 649, a negative x, bottom row 480 and a width of 0: each call breaks one rule, and
  // none may leave a pixel.
  vm_rect(630, 10, 20, 5);
  vm_rect(-1, 10, 5, 5);
  vm_rect(10, 476, 5, 5);
  vm_rect(10, 10, 0, 5);
  EXPECT_EQ(count(5), 0);
}

TEST_F(Primitives, RectangleFillAndOutline) {
  // A 5 x 5 area has 25 pixels: 16 on the border and 9 inside.
  struct Case {
    int fill, fcolor, lcolor, filled, outlined;
  } cases[] = {
      {1, 5, 5, 25, 0},   // equal colours: the area only
      {1, 5, 6, 9, 16},   // filled, then the outline over it
      {0, 5, 6, 0, 16},   // outline only
  };
  for (const Case& c : cases) {
    // Clears the page and restores the defaults, so the counts of one case do not include the case
    // before.
    SetUp();
    vm_fill = c.fill;
    vm_setcolor(c.fcolor, c.lcolor);
    vm_rect(10, 10, 5, 5);
    if (c.fcolor == c.lcolor)
      EXPECT_EQ(count(5), c.filled + c.outlined);
    else {
      EXPECT_EQ(count(5), c.filled);
      EXPECT_EQ(count(6), c.outlined);
    }
    EXPECT_EQ(at(9, 9), 0);
    EXPECT_EQ(at(15, 15), 0);
  }
}

TEST_F(Primitives, RectangleEdgesAreClampedToTheClip) {
  vm_lclip = 20;
  vm_tclip = 20;
  vm_rclip = 29;
  vm_bclip = 29;
  vm_setcolor(3, 3);
  vm_rect(10, 10, 15, 15);  // 10..24 clamped to 20..24
  // Five columns by five rows remain.
  EXPECT_EQ(count(3), 25);
  EXPECT_EQ(at(20, 20), 3);
  EXPECT_EQ(at(24, 24), 3);
  EXPECT_EQ(at(19, 20), 0);
}

TEST_F(Primitives, LineEndsAreClampedSoTheLineTurns) {
  vm_lcolor = 4;
  vm_rclip = 99;
  vm_bclip = 99;
  vm_line(10, 10, 200, 50);  // becomes (10,10)-(99,50)
  EXPECT_EQ(at(10, 10), 4);
  EXPECT_EQ(at(99, 50), 4);
  for (int y = 0; y < 480; ++y)
    for (int x = 100; x < 640; ++x) ASSERT_EQ(at(x, y), 0);
  // The clamped line's slope: at x = 54 it is near row 30, not row 19.
  int row = -1;
  for (int y = 0; y < 100; ++y)
    if (at(54, y) == 4) row = y;
  // 44 columns along a line that falls 40 rows in 89 columns is about 20 rows down, near row 30.
  // The slope of the unclamped line would give row 19.
  EXPECT_NEAR(row, 30, 1);
}

TEST_F(Primitives, LinesAreGapFreeAndInclusive) {
  vm_lcolor = 9;
  vm_line(0, 0, 100, 37);
  for (int x = 0; x <= 100; ++x) {
    int hits = 0;
    // On a flat line each column holds exactly one pixel: none would be a gap, two a doubled step.
    for (int y = 0; y < 40; ++y) hits += at(x, y) == 9;
    EXPECT_EQ(hits, 1) << x;
  }
  SetUp();
  vm_lcolor = 9;
  // 80 rows against 20 columns, so here the rows are counted. The ends are given right to left to
  // exercise the swap.
  vm_line(30, 80, 10, 0);  // steep, drawn from the left end
  for (int y = 0; y <= 80; ++y) {
    int hits = 0;
    for (int x = 0; x < 40; ++x) hits += at(x, y) == 9;
    EXPECT_EQ(hits, 1) << y;
  }
  EXPECT_EQ(at(10, 0), 9);
  EXPECT_EQ(at(30, 80), 9);
}

TEST_F(Primitives, HorizontalLinesAndTheirClip) {
  vm_lcolor = 2;
  vm_lclip = 10;
  vm_rclip = 20;
  vm_clip = 0;  // DrawHLine uses the rectangle anyway
  // The ends are given in reverse and cut to 10 to 20, which leaves 11 pixels.
  DrawHLine(25, 0, 5);
  EXPECT_EQ(count(2), 11);
  EXPECT_EQ(at(10, 5), 2);
  EXPECT_EQ(at(21, 5), 0);
  DrawHLine(0, 5, 6);  // wholly left of the clip
  EXPECT_EQ(count(2), 11);
  horzLine(0, 9, 7, 8);
  vertLine(3, 10, 14, 8);
  // Ten pixels from the horizontal line and five from the vertical one, as both include their
  // ends. The line colour must be 2 again afterwards.
  EXPECT_EQ(count(8), 15);
  EXPECT_EQ(vm_lcolor, 2);
}

TEST_F(Primitives, AliasLineStraightCases) {
  aliasLine(10, 10, 10, 50, 0);
  // Entry 1 of ramp 0 is 209 and stays in vm_lcolor. Rows 10 to 50 make 41 pixels.
  EXPECT_EQ(vm_lcolor, 209);
  EXPECT_EQ(count(209), 41);
  SetUp();
  vm_lcolor = 1;
  // Ramp 8 holds only zeros: nothing is drawn, yet vm_lcolor still changes to 0.
  aliasLine(10, 10, 10, 50, 8);
  EXPECT_EQ(count(0), 640 * 480);
  EXPECT_EQ(vm_lcolor, 0);
}

TEST_F(Primitives, AliasLineUsesTheRampColours) {
  // 50 rows over 190 columns is steeper than 1/32, so ramp 1 itself is used, whose colours run
  // from 209 to 214.
  aliasLine(10, 10, 200, 60, 1);
  int drawn = 0;
  for (auto v : screen) {
    if (!v) continue;
    ++drawn;
    EXPECT_GE(v, 209);
    EXPECT_LE(v, 214);
  }
  EXPECT_GE(drawn, 191);
  // Every column along the line gets its pixel.
  for (int x = 10; x <= 200; ++x) {
    int hits = 0;
    for (int y = 0; y < 80; ++y) hits += at(x, y) != 0;
    // In this ramp the two halves are never 0 at the same phase, so a column whose own pixel is
    // skipped still gets the neighbour.
    EXPECT_GE(hits, 1) << x;
  }
}

TEST_F(Primitives, CopiesOnOneBufferDoNothing) {
  screen[100] = 7;
  vm_copy(0, 0, 640, 1);
  EXPECT_EQ(screen[100], 7);
  // Reading still comes from screen, so from here the copies have two different pages to work
  // with.
  vm_dstptr = other.data();
  vm_copy(90, 0, 20, 1);
  EXPECT_EQ(other[100], 7);
  // Wiped so that the 7 found next must come from CopyScreenWidth.
  other[100] = 0;
  CopyScreenWidth(0, 1);
  EXPECT_EQ(other[100], 7);
}

TEST_F(Primitives, BlocksMoveAndSkip) {
  // The 0 in the second row tests that a zero byte is drawn like any other when it is not the key.
  unsigned char mem[12] = {1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 12};
  vm_put(mem, 5, 5, 4, 3);
  EXPECT_EQ(at(5, 5), 1);
  EXPECT_EQ(at(8, 7), 12);
  unsigned char back[12] = {};
  vm_get(back, 5, 5, 4, 3);
  EXPECT_EQ(0, std::memcmp(back, mem, 12));
  vm_cls(99);
  vm_transput(mem, 5, 5, 4, 3, 6);
  EXPECT_EQ(at(5, 6), 0);   // 0 is drawn: only the given colour is skipped
  EXPECT_EQ(at(6, 6), 99);  // 6 skipped
  // Takes a 2 x 2 piece from (1,1) of a picture 4 wide: its corners are mem[5] = 6 and mem[10] =
  // 11.
  vm_putex(100, 100, mem, 1, 1, 2, 2, 4);
  EXPECT_EQ(at(100, 100), 6);
  EXPECT_EQ(at(101, 101), 11);
  vm_transputex(200, 200, mem, 0, 0, 4, 1, 4, 1);
  EXPECT_EQ(at(200, 200), 99);
  EXPECT_EQ(at(201, 200), 2);
  vm_put(mem, 300, 300, 0, 3);
  EXPECT_EQ(at(300, 300), 99);
  EXPECT_EQ(vm_getsize(4, 3), 12);
}

TEST_F(Primitives, KeyedAndWholeRowCopiesMatchByteByByte) {
  // Widths about the 32-byte runs, a strip of a wider picture and whole
  // screen rows, with the key scattered through the source.
  std::vector<unsigned char> src(700 * 60);
  // Every fifth byte is the key 9, so runs of 32 bytes mix skipped and copied pixels.
  for (size_t k = 0; k < src.size(); ++k) src[k] = k % 5 == 0 ? 9 : (unsigned char)(k * 13 % 256);
  // Widths 31, 32 and 33 lie on both sides of the wide loop's limit. The cases 640 wide reach the
  // single-block copy, one of them starting at x = 5 so its rows run on into the next line.
  struct Case {
    int x, y, sx, sy, w, h, pitch;
  } cases[] = {{3, 4, 0, 0, 31, 3, 31}, {17, 9, 2, 1, 32, 4, 40}, {600, 470, 5, 2, 33, 10, 700},
               {1, 2, 3, 4, 71, 5, 700}, {0, 7, 0, 3, 640, 20, 640}, {5, 0, 1, 0, 640, 2, 640}};
  for (const Case& c : cases)
    for (int keyed = 0; keyed < 2; ++keyed) {
      for (size_t k = 0; k < screen.size(); ++k) screen[k] = (unsigned char)(k % 3 + 100);
      std::vector<unsigned char> want = screen;
      for (int r = 0; r < c.h; ++r)
        for (int i = 0; i < c.w; ++i) {
          unsigned char v = src[(size_t)(c.sy + r) * c.pitch + c.sx + i];
          size_t to = (size_t)(c.y + r) * 640 + c.x + i;
          // Builds the expected page one byte at a time. The size test keeps rows that run past
          // the page end out of the model.
          if (to < want.size() && !(keyed && v == 9)) want[to] = v;
        }
      if (keyed)
        vm_transputex(c.x, c.y, src.data(), c.sx, c.sy, c.w, c.h, c.pitch, 9);
      else
        vm_putex(c.x, c.y, src.data(), c.sx, c.sy, c.w, c.h, c.pitch);
      EXPECT_TRUE(screen == want) << c.x << "," << c.y << " " << c.w << "x" << c.h << (keyed ? " keyed" : "");
    }
  // Whole rows put from the screen itself one row lower go row by row, as before.
  for (size_t k = 0; k < screen.size(); ++k) screen[k] = (unsigned char)(k / 640);
  // Source and destination overlap, so row 0 goes to row 1, which is then read for row 2, and so
  // on. Rows 0 to 3 all end up 0; a copy taken at once would give 0, 0, 1, 2.
  vm_putex(0, 1, screen.data(), 0, 0, 640, 3, 640);
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(at(7, y), 0) << y;
}

TEST_F(Primitives, MoveRunsInReadingOrder) {
  screen[0] = 5;
  vm_move(0, 0, 1, 0, 10, 1);  // overlapping: the first byte spreads
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(at(x, 0), 5) << x;
}

TEST_F(Primitives, Clears) {
  vm_cls(3);
  EXPECT_EQ(count(3), 640 * 480);
  vm_clear(10, 2, 4);
  // Two rows of 640 pixels; row 12 must keep the earlier colour.
  EXPECT_EQ(count(4), 1280);
  EXPECT_EQ(at(0, 10), 4);
  EXPECT_EQ(at(639, 11), 4);
  EXPECT_EQ(at(0, 12), 3);
}

TEST_F(Primitives, PageSelection) {
  unsigned char *scr = screen.data(), *buf = other.data();
  vm_scrnptr = scr;
  vm_buffptr = buf;
  struct Case {
    // Lambdas without captures convert to plain function pointers, so calls that need a page
    // number fit the same table.
    void (*fn)();
    unsigned char* src;
    unsigned char* dst;
  } cases[] = {
      {to_scrn, buf, scr},
      {to_buff, scr, buf},
      {all_buff, buf, buf},
      {[] { to_back(2); }, buf, vm_backptr2},
      {[] { from_back(3); }, vm_backptr3, buf},
      {[] { back_to_buff(4); }, vm_backptr4, buf},
  };
  for (const Case& c : cases) {
    // Set to null first, so both pointers must have been written by the function under test.
    vm_srcptr = vm_dstptr = nullptr;
    c.fn();
    EXPECT_EQ(vm_srcptr, c.src);
    EXPECT_EQ(vm_dstptr, c.dst);
  }
  vm_dstptr = scr;
  // Page 5 does not exist: the destination stays, but the source still moves to the buffer.
  to_back(5);
  EXPECT_EQ(vm_dstptr, scr);
  EXPECT_EQ(vm_srcptr, buf);
  vm_srcptr = scr;
  from_back(0);
  EXPECT_EQ(vm_srcptr, scr);
  back_to_scrn(0);
  EXPECT_EQ(vm_dstptr, scr);
}

TEST_F(Primitives, WholeBufferCopies) {
  vm_buffptr = other.data();
  // Each copy carries a mark that the next check needs: screen to buffer, buffer to screen, buffer
  // to background page 1 and back. The order of the steps therefore matters.
  screen[1000] = 1;
  front_to_back();
  EXPECT_EQ(other[1000], 1);
  other[2000] = 2;
  back_to_front();
  EXPECT_EQ(screen[2000], 2);
  set_back();
  EXPECT_EQ(vm_backptr1[2000], 2);
  vm_backptr1[3000] = 3;
  fix_back();
  EXPECT_EQ(other[3000], 3);
  EXPECT_EQ(vm_dstptr, other.data());
}

int order[3], calls = 0;
// Stores only the first three calls, as the array ends there, but goes on counting for the test
// with 100 entries.
void note(int n) {
  if (calls < 3) order[calls] = n;
  ++calls;
}
void first() { note(1); }
void second() { note(2); }
void third() { note(3); }

TEST_F(Primitives, ResetListRunsLastAddedFirst) {
  ASSERT_EQ(vm_add_reset(first), 1);
  ASSERT_EQ(vm_add_reset(second), 1);
  ASSERT_EQ(vm_add_reset(third), 1);
  vm_reset();
  EXPECT_EQ(order[0], 3);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 1);
  // order and calls are shared by all runs, so the count is cleared before each new one.
  calls = 0;
  vm_reset();  // emptied
  EXPECT_EQ(calls, 0);
  // The list takes 100 entries, the same function repeatedly if need be. The next one is refused
  // with 0, and the 100 already there still run.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(vm_add_reset(first), 1) << i;
  EXPECT_EQ(vm_add_reset(first), 0);
  calls = 0;
  vm_reset();
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(vm_init(0), 1);
}

TEST_F(Primitives, GlassRectangleRemapsTheScreen) {
  // The inverted table makes the lookup visible: 7 becomes 248, while untouched zeros become the
  // given colour 42.
  for (int i = 0; i < 256; ++i) remapPal[i] = (unsigned char)(255 - i);
  screen[10 * 640 + 10] = 7;
  vm_setcolor(1, 1);
  vm_glass_rect(10, 10, 3, 3, 42);
  EXPECT_EQ(at(10, 10), 248);
  EXPECT_EQ(at(11, 11), 42);
  // The rectangle covers x = 10 to 12, so column 13 is outside.
  EXPECT_EQ(at(13, 10), 0);
  vm_setcolor(1, 9);
  vm_glass_rect(20, 20, 3, 3, 42);
  EXPECT_EQ(at(20, 20), 9);  // outline over the glass
  EXPECT_EQ(at(21, 21), 42);
}

TEST_F(Primitives, LoadReadsWholeFiles) {
  std::string path = ::testing::TempDir() + "vm_load_test.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("hello", f);
  std::fclose(f);
  char* block = static_cast<char*>(vm_load(path.c_str(), nullptr));
  ASSERT_TRUE(block);
  EXPECT_EQ(0, std::memcmp(block, "hello", 5));
  vm_free(block);
  char mine[8] = {};
  EXPECT_EQ(vm_load(path.c_str(), mine), mine);
  EXPECT_EQ(0, std::memcmp(mine, "hello", 5));
  // A failed load into the caller's own block still returns that block, so the pointer does not
  // tell whether the file was read. Without a block the result is null.
  EXPECT_EQ(vm_load("/no/such/file", mine), mine);
  EXPECT_EQ(vm_load("/no/such/file", nullptr), nullptr);
  std::remove(path.c_str());
  char* h = vm_hmalloc(100, 65536);
  ASSERT_TRUE(h);
  vm_hfree(h);
  vm_free(nullptr);
}

TEST_F(Primitives, ClipHelpers) {
  vm_clip = 0;
  vm_fill = 0;
  vm_rclip = 3;
  full_clip();
  EXPECT_EQ(vm_clip, 1);
  EXPECT_EQ(vm_rclip, 639);
  // full_clip turns clipping on and opens the window but leaves the fill setting alone;
  // full_screen also switches filling on.
  EXPECT_EQ(vm_fill, 0);
  full_screen();
  EXPECT_EQ(vm_fill, 1);
}

}  // namespace
