// Transition effects: frame sizes and places, the slide's end, multi-cell
// series, twinkles without glints and the blocking timer.
#include "fx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "golden/golden.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "requester.h"
#include "uitest_archive.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// The bounding box of the pixels of one colour on the screen.
RECT boxOf(int colour) {
  // Starts inside out, so the first matching pixel sets all four edges. With no match right stays
  // -1, which the twinkle test looks for. The edges are inclusive, hence the + 1 in the width
  // checks.
  RECT r{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (vm_dstptr[y * 640 + x] == colour) {
        if (x < r.left) r.left = x;
        if (y < r.top) r.top = y;
        if (x > r.right) r.right = x;
        if (y > r.bottom) r.bottom = y;
      }
  return r;
}

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    dir = uitest::useArchiveFolder("fx_test");
    keepFx = fReqFXOn;
    fReqFXOn = 1;
    // The plain background must be in buffer 1 before anything is drawn, since the effects below
    // are told to restore from that buffer.
    std::memset(vm_dstptr, 3, 640 * 480);
    CFX::prepareBkgnd(1, nullptr);
    uitest::ArchiveBuilder a;
    a.cell("PANEL", 256, 128, 77);
    a.cell("ANIM05", 10, 10, 50);
    a.cell("ANIM06", 10, 10, 51);
    a.cell("ANIM07", 10, 10, 52);
    // There is no ANIM08, so a series that starts at ANIM05 meets a gap after ANIM07.
    a.cell("ANIM09", 10, 10, 53);
    a.write(dir, "FX");
    bmp.SetFilename("FX");
    bmp.SetCellName("PANEL");
    ASSERT_TRUE(bmp.LoadCell(0));
  }
  void TearDown() override { fReqFXOn = keepFx; }
  std::string dir;
  CBOABitmap bmp;
  int keepFx = 1;
};

TEST_F(Effects, ZoomInGrowsInEightFramesToItsPlace) {
  CFXZoom z(&bmp, 0, 320, 240, 100, 80, 1);
  int widths[8], n = 0, more = 1;
  while (more && n < 20) {
    more = z.Step(nullptr);
    RECT b = boxOf(77);
    // Frames past the eighth would all land in the last slot and stay inside the array. The limit
    // of 20 ends a zoom that never finishes, and the count check then fails.
    widths[n < 8 ? n : 7] = b.right - b.left + 1;
    ++n;
    if (!more) {
      EXPECT_EQ(b.left, 100);
      EXPECT_EQ(b.top, 80);
    }
  }
  EXPECT_EQ(n, 8);
  EXPECT_EQ(widths[0], 2);    // 256 / 128
  EXPECT_EQ(widths[3], 16);   // 256 / 16
  EXPECT_EQ(widths[7], 256);  // full size
  EXPECT_EQ(z.Step(nullptr), 0);
}

TEST_F(Effects, ZoomWithEffectsOffDrawsOneFullFrame) {
  fReqFXOn = 0;
  CFXZoom z(&bmp, 0, 320, 240, 100, 80, 1);
  EXPECT_EQ(z.Step(nullptr), 0);
  RECT b = boxOf(77);
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.right - b.left + 1, 256);
}

TEST_F(Effects, ZoomOutShrinksTowardsItsEnd) {
  CFXZoom z(&bmp, 1, 100, 80, 320, 240, 1);
  int n = 0;
  while (z.Step(nullptr)) ++n;
  EXPECT_EQ(n + 1, 8);
  RECT b = boxOf(77);
  EXPECT_EQ(b.right - b.left + 1, 2);
}

TEST_F(Effects, SpinInTakesTenFramesAndSpinOutEndsWithASliver) {
  EXPECT_EQ(CFXSpinY::cosTable(0), 1024);
  EXPECT_EQ(CFXSpinY::cosTable(63), 19);
  CFXSpinY in(&bmp, 0, 100, 80, 100, 80, 1);
  int frames = 0;
  while (in.Step(nullptr)) ++frames;
  EXPECT_EQ(frames, 10);
  RECT full = boxOf(77);
  EXPECT_EQ(full.right - full.left + 1, 256);
  // Starts over the full panel left by the first spin. The box shrinks to a sliver only if the
  // wider frames have been wiped from the screen.
  CFXSpinY out(&bmp, 1, 100, 80, 100, 80, 1);
  frames = 0;
  while (out.Step(nullptr)) ++frames;
  EXPECT_EQ(frames, 9);
  RECT sliver = boxOf(77);
  EXPECT_EQ(sliver.right - sliver.left + 1, 256 * 7 / 1024);
}

TEST_F(Effects, SlideStopsExactlyAtItsEndAndRestoresBehindIt) {
  CFXSlide s(&bmp, 640, 0, 200, 0, 1, 2);
  int steps = 0;
  RECT r;
  while (s.Step(&r)) {
    ++steps;
    EXPECT_EQ(s.getCurX(), 640 - 2 * steps);
  }
  EXPECT_EQ(s.getCurX(), 200);
  // From 640 to 200 in steps of 2 takes 220 moves; the last one returns 0 and is not counted.
  EXPECT_EQ(steps, 219);
  RECT b = boxOf(77);
  EXPECT_EQ(b.left, 200);
  EXPECT_EQ(b.right, 455);
  // Column 460 was under the panel at x = 206, which reached to 461, so a 3 here shows that the
  // background came back.
  EXPECT_EQ(vm_dstptr[10 * 640 + 460], 3);  // the strip left behind is background again
}

TEST_F(Effects, SlideFromLeftOfTheScreenShowsTheRightPartFirst) {
  CFXSlide s(&bmp, -250, 0, 0, 0, 1, 2);
  s.Step(nullptr);
  RECT b = boxOf(77);
  EXPECT_EQ(b.left, 0);
  // One step of 2 takes x from -250 to -248. That leaves 256 - 248 = 8 columns on the screen, 0 to
  // 7.
  EXPECT_EQ(b.right, 256 - 248 - 1);
}

TEST_F(Effects, MultiCellSeriesStopsAtTheFirstMissingNumber) {
  CBOABitmap first;
  first.SetFilename("FX");
  first.SetCellName("ANIM05");
  ASSERT_TRUE(first.LoadCell(0));
  CFXAnimate a(&first, 1, 1, -1, -1);
  EXPECT_EQ(a.getCellCount(), 3);
  int frames = 0;
  while (a.Step(nullptr)) ++frames;
  // Played once, three cells give two nonzero steps and a last one that returns 0.
  EXPECT_EQ(frames, 2);
}

TEST_F(Effects, TwinkleWithoutGlintsNeverDraws) {
  CRequester r;
  CGadget* g = add_boolean(&r);
  (void)g;
  CFXTwinkle t(&r, &bmp, 1);
  EXPECT_EQ(t.getGlintCount(), 0);
  std::memset(vm_dstptr, 3, 640 * 480);
  for (int i = 0; i < 50; ++i) {
    RECT u;
    // With nothing to draw Step still returns 1, so the effect does not count as finished.
    EXPECT_EQ(t.Step(&u), 1);
  }
  EXPECT_EQ(boxOf(77).right, -1);
}

TEST_F(Effects, BlockingTimerWhoseEffectsFinishAtOnceTicksOnce) {
  // With effects off the zoom is done in its first step, so Start has nothing to wait for and
  // should return within two intervals of 50 ms.
  fReqFXOn = 0;
  auto* z = new CFXZoom(&bmp, 0, 0, 0, 10, 10, 1);
  CFXTimer t(50, 0x01 | 0x20);
  t.addEffect(z);
  DWORD before = GetTickCount();
  t.Start();
  EXPECT_TRUE(t.isStopped());
  EXPECT_LT(GetTickCount() - before, 100u);
  EXPECT_EQ(z->getStepValue(), 0);
}

// The scaler pixel by pixel: each screen pixel's source pixel, clear (0)
// pixels leaving the screen as it was.
void scaledByHand(unsigned char* screen, const unsigned char* bits, int bx, int by, int bw, int bh, int pitch, int x,
                  int y, int64_t fx, int64_t fy) {
  // Source size divided by the 16.16 factor, cut off at the source size so that a factor below 1
  // does not enlarge: 250 columns at 98304 (1.5) give 166, and at 32768 they would stay 250.
  int64_t dw = std::min<int64_t>(bw * 65536 / fx, bw), dh = std::min<int64_t>(bh * 65536 / fy, bh);
  for (int64_t j = 0; j < dh; ++j)
    for (int64_t i = 0; i < dw; ++i) {
      int64_t px = x + i, py = y + j;
      if (px < 0 || px >= 640 || py < 0 || py >= 480) continue;
      unsigned char v = bits[(by + (j * fy >> 16)) * pitch + bx + (i * fx >> 16)];
      if (v) screen[py * 640 + px] = v;
    }
}

TEST_F(Effects, ScaledDrawsMatchThePixelByPixelScalerAtTheEdges) {
  // A patterned picture with clear pixels, seen through a window onto it.
  const int pitch = 300, rows = 90;
  std::vector<unsigned char> bits((size_t)pitch * rows);
  // Every seventh byte is clear; the rest run from 1 to 251, so none of them is clear by accident.
  for (size_t k = 0; k < bits.size(); ++k) bits[k] = k % 7 == 0 ? 0 : (unsigned char)(k * 31 % 251 + 1);
  // The cases cross the screen's edges and try unusual factors. Shrunk by 128 the 70 rows come to
  // 0 and nothing is drawn. A factor of 0 counts as 1, so all 70 rows repeat the first source row.
  struct Case {
    int x, y;
    int32_t sx, sy;
  } cases[] = {{100, 80, 65536, 65536},   {-37, -5, 65536, 65536},  {590, 450, 65536, 65536},
               {10, 10, 2 << 16, 4 << 16}, {-101, 400, 3 << 16, 65536}, {620, -20, 65536, 5 << 16},
               {50, 60, 98304, 40000},     {-3, 0, -(2 << 16), 0},   {200, 100, 128 << 16, 128 << 16},
               {0, 0, 1000000, 65536}};
  std::vector<unsigned char> want(640 * 480);
  for (const Case& c : cases) {
    for (size_t k = 0; k < want.size(); ++k) want[k] = (unsigned char)(k % 5 + 200);
    std::memcpy(vm_dstptr, want.data(), want.size());
    CFXBitmap b(bits.data(), 13, 7, 250, 70, pitch);
    b.DrawScaled(c.x, c.y, c.sx, c.sy);
    int64_t fx = c.sx < 0 ? -(int64_t)c.sx : c.sx, fy = c.sy < 0 ? -(int64_t)c.sy : c.sy;
    scaledByHand(want.data(), bits.data(), 13, 7, 250, 70, pitch, c.x, c.y, fx ? fx : 1, fy ? fy : 1);
    EXPECT_EQ(std::memcmp(vm_dstptr, want.data(), want.size()), 0) << c.x << "," << c.y << " " << c.sx << "/" << c.sy;
  }
}

TEST_F(Effects, BackgroundBuffersKeepWhatWasSaved) {
  std::memset(vm_dstptr, 9, 640 * 480);
  // (15, 15) lies inside this rectangle and must come back as 9; (25, 25) lies outside and keeps
  // the 4 drawn later.
  RECT part{10, 10, 20, 20};
  CFX::prepareBkgnd(3, &part);
  EXPECT_EQ(vm_backptr3[15 * 640 + 15], 9);
  std::memset(vm_dstptr, 4, 640 * 480);
  CFX::blitBkgnd(3, &part);
  EXPECT_EQ(vm_dstptr[15 * 640 + 15], 9);
  EXPECT_EQ(vm_dstptr[25 * 640 + 25], 4);
  EXPECT_EQ(CFX::getBkgndRect(3)->left, 10);
}

}  // namespace

namespace {

// An effect that counts its steps and finishes after three.
class Counter : public CFX {
 public:
  int Step(RECT* r) override {
    ++steps;
    if (r) *r = RECT{0, 0, 0, 0};
    return steps < 3;
  }
  int steps = 0;
};

TEST(EffectTimer, WindowTimerStepsFromTheMessageLoopUntilStopped) {
  golden::OpenTestScreen();
  auto* timer = new CFXTimer(50, 0x10);
  Counter c;
  timer->addEffect(&c);
  timer->Start();
  EXPECT_EQ(CFXTimer::registered(), 1);
  MSG msg;
  // Three ticks of 50 ms need about 150 ms. The loop gives up after 40 waits of 20 ms, so a timer
  // that never fires fails the test instead of hanging it.
  for (int i = 0; i < 40 && c.steps < 3; ++i) {
    Sleep(20);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Finished with option 0x10: the timer deleted itself and left its slot.
  EXPECT_EQ(c.steps, 3);
  EXPECT_EQ(CFXTimer::registered(), 0);
}

TEST(EffectTimer, DisabledEffectsAreNotStepped) {
  // Not started: Tick is called by hand, so the result does not depend on time.
  CFXTimer t(10, 0);
  Counter a, b;
  b.Disable();
  t.addEffect(&a);
  t.addEffect(&b);
  t.Tick();
  EXPECT_EQ(a.steps, 1);
  EXPECT_EQ(b.steps, 0);
  t.removeEffect(&a);
  EXPECT_EQ(t.count(), 1);
}

// Paints its square into the screen buffer and hands it back as its area.
class Painter : public CFX {
 public:
  int Step(RECT* r) override {
    for (int y = 50; y < 200; ++y) std::memset(vm_dstptr + y * 640 + 50, 40, 150);
    if (r) *r = RECT{50, 50, 200, 200};
    return 1;
  }
};

TEST(EffectTimer, AnEffectUnderTheSoftwareCursorReachesTheWindow) {
  golden::OpenTestScreen();
  std::memset(vm_dstptr, 3, 640 * 480);
  update(nullptr);
  int keep = fSWCursorOn;
  fSWCursorOn = 1;
  // The cursor is drawn at a point inside the square that Painter fills from 50 to 199, so the two
  // overlap.
  drawCursor(100, 100);
  CFXTimer t(10, 0);
  Painter p;
  t.addEffect(&p);
  t.Tick();
  // p was declared after t and is destroyed first, so it has to leave the timer before that.
  t.removeEffect(&p);
  fSWCursorOn = keep;
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.pixels[180 * 640 + 180], 40) << "the effect away from the cursor";
  EXPECT_EQ(f.pixels[60 * 640 + 60], 40);
  int x = 0, y = 0;
  CursorLastPosition(&x, &y);
  EXPECT_EQ(x, 100);
}

}  // namespace
