// The flood fill of the drawing buffer.
#include "fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/mono.h"
#include "kit_test_support.h"

using namespace kittest;

namespace {

// Starts each test with a 640 by 480 buffer of colour 20, and points vm_srcptr at another page so
// that a fill failing to restore it is noticed.
class Filling : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    std::memset(vm_buffptr, 20, 640 * 480);
    vm_dstptr = vm_buffptr;
    vm_srcptr = vm_backptr1;
  }
  void outline(int x, int y, int w, int h, uint8_t c) {
    for (int i = x; i < x + w; ++i) vm_buffptr[y * 640 + i] = vm_buffptr[(y + h - 1) * 640 + i] = c;
    for (int j = y; j < y + h; ++j) vm_buffptr[j * 640 + x] = vm_buffptr[j * 640 + x + w - 1] = c;
  }
  int count(uint8_t c, int x0 = 0, int y0 = 0, int x1 = 639, int y1 = 479) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += vm_buffptr[y * 640 + x] == c;
    return n;
  }
};

}  // namespace

TEST_F(Filling, TheInsideOfAnOutlineAndNothingElse) {
  // Colours above 127 are included because a signed comparison of pixels would fail on them.
  struct {
    uint8_t area, border, fill;
  } colours[] = {{20, 5, 9}, {200, 5, 9}, {20, 250, 201}};
  for (auto& c : colours) {
    std::memset(vm_buffptr, c.area, 640 * 480);
    outline(100, 100, 50, 40, c.border);
    outline(120, 110, 10, 10, c.border);  // an island inside
    FloodFill(110, 105, c.fill);
    // The inside is 48 by 38, or 1824 pixels, less the whole 10 by 10 island: 1724.
    EXPECT_EQ(count(c.fill), 48 * 38 - 100) << (int)c.area;
    // The side columns count two rows fewer because the corners belong to the top and bottom: 176
    // for the outline and 36 for the island.
    EXPECT_EQ(count(c.border), 2 * 50 + 2 * 38 + 2 * 10 + 2 * 8);
    EXPECT_EQ(vm_buffptr[115 * 640 + 125], c.area);  // inside the island
    EXPECT_EQ(vm_buffptr[99 * 640 + 110], c.area);   // outside
    EXPECT_EQ(vm_srcptr, vm_backptr1);
  }
}

TEST_F(Filling, UpToEveryEdgeOfTheClipRectangle) {
  vm_clip = 0;  // the rectangle holds either way
  vm_lclip = 200;
  vm_tclip = 100;
  vm_rclip = 299;
  vm_bclip = 199;
  FloodFill(250, 150, 7);
  // Clip bounds are inclusive, so 200 to 299 is 100 columns and 100 to 199 is 100 rows.
  EXPECT_EQ(count(7), 100 * 100);
  EXPECT_EQ(count(7, 200, 100, 299, 199), 100 * 100);
  // The right edge is painted as the left one is.
  EXPECT_EQ(vm_buffptr[150 * 640 + 299], 7);
  EXPECT_EQ(vm_buffptr[150 * 640 + 300], 20);
  EXPECT_EQ(vm_buffptr[150 * 640 + 200], 7);
  EXPECT_EQ(vm_buffptr[150 * 640 + 199], 20);
  EXPECT_EQ(vm_buffptr[199 * 640 + 250], 7);
  EXPECT_EQ(vm_buffptr[200 * 640 + 250], 20);
  // A seed outside the rectangle paints nothing.
  FloodFill(100, 150, 8);
  EXPECT_EQ(count(8), 0);
  full_clip();
}

TEST_F(Filling, ASeedOfTheFillColourChangesNothing) {
  const std::string before(reinterpret_cast<const char*>(vm_buffptr), 640 * 480);
  full_clip();
  unsigned char* source = vm_srcptr;
  FloodFill(10, 10, 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vm_buffptr), 640 * 480), before);
  EXPECT_EQ(vm_srcptr, source);
}

TEST_F(Filling, AFillThatNeedsMoreThanItsStackStopsWithALine) {
  // Bars on the even rows joined by teeth on the odd ones: every bar leaves
  // a point for each tooth above and below it waiting.
  full_clip();
  // Each bar touches 320 teeth above and 320 below, so the first leaves 640 points and each later
  // one adds about 638 more. Six bars leave 3830 waiting, and the seventh passes 4100.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) vm_buffptr[y * 640 + x] = (y % 2 == 0 || x % 2 == 0) ? 20 : 3;
  const int area = count(20);
  mono.init(MONO::MONO_CONSOLE, 0);
  testing::internal::CaptureStdout();
  FloodFill(0, 240, 9);
  const std::string out = testing::internal::GetCapturedStdout();
  mono.reset();
  EXPECT_NE(out.find("more than 4100 points"), std::string::npos) << out;
  const int painted = count(9);
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, area);
  // The stack is emptied after an overflow too, so the next fill is not affected.
  EXPECT_EQ(FillStackDepth(), 0);
  // The same area in a smaller rectangle fills whole, without a line.
  std::memset(vm_buffptr, 20, 640 * 480);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) vm_buffptr[y * 640 + x] = (y % 2 == 0 || x % 2 == 0) ? 20 : 3;
  vm_rclip = 39;
  vm_bclip = 19;
  FloodFill(0, 10, 9);
  // Of the 800 pixels, the 10 odd rows each have 20 closed odd columns, leaving 600. Ten bars of
  // 40 points at most stay far below the stack's limit.
  EXPECT_EQ(count(9), 20 * 40 - 10 * 20);
  full_clip();
}

TEST(FillStack, PushAndPopLastInFirstOut) {
  int16_t x, y;
  // The stack outlives a single test, so anything left on it is drained before the order is
  // checked.
  while (PopFillPoint(&x, &y)) {
  }
  // The negative coordinate checks that the sign survives storage as two bytes.
  EXPECT_TRUE(PushFillPoint(1, -2));
  EXPECT_TRUE(PushFillPoint(300, 400));
  ASSERT_TRUE(PopFillPoint(&x, &y));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);
  ASSERT_TRUE(PopFillPoint(&x, &y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, -2);
  EXPECT_FALSE(PopFillPoint(&x, &y));
  // Exactly kFillStackPoints pushes succeed; the refusal must come on the next one, not earlier.
  for (int i = 0; i < kFillStackPoints; ++i) ASSERT_TRUE(PushFillPoint(i, i));
  EXPECT_FALSE(PushFillPoint(0, 0));
  while (PopFillPoint(&x, &y)) {
  }
}
