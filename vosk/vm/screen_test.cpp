/*
 * Draws into the 640 x 480 buffer, presents it and reads the result back from the headless
 * platform as a frame of 8-bit pixels, palette and 32-bit colours. The fixture opens the test
 * screen and resets the palette before each test, and some tests run the same steps again in each
 * screen mode. Mode, module and cursor switches are globals shared by the tests, so a test that
 * changes them sets them back at its end or leaves sModule to TearDown. Offscreen drawing and
 * mirroring are checked directly in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "headless.h"
#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

// The twenty static colours of a Windows palette, as red, green, blue. The first ten sit at the
// bottom of the table and the last ten at the top.
const unsigned char kStatic[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128},   {128, 0, 128}, {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
    {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Maps 0-9 to themselves and 10-19 to 246-255: k = 10 gives 246 and k = 19 gives 255.
int staticIndex(int k) { return k < 10 ? k : 236 + k; }

class Screen : public ::testing::Test {
 protected:
  // Also called by hand inside the screen mode loops, so that each mode starts from the same
  // surface and palette.
  void SetUp() override {
    golden::OpenTestScreen();
    ASSERT_TRUE(pucOsbBuffer);
    // Start from the host's own palette every time.
    SetupPaletteAgain();
  }
  // Some tests set sModule to 3, which changes how palette values are read; left standing, it
  // would alter the results of the tests after it.
  void TearDown() override { sModule = 1; }

  static void SetupPaletteAgain() {
    for (int k = 0; k < 20; ++k) {
      int i = staticIndex(k);
      // RGBQUAD stores blue first and PALETTEENTRY red first, hence the reversed indices here and
      // the straight ones below.
      BufferHeader.bmiColors[i] = {kStatic[k][2], kStatic[k][1], kStatic[k][0], 0};
      LogicalPalette.palPalEntry[i] = {kStatic[k][0], kStatic[k][1], kStatic[k][2], 0};
    }
    for (int i = 10; i < 246; ++i) {
      BufferHeader.bmiColors[i] = {0, 0, 0, 0};
      LogicalPalette.palPalEntry[i] = {0, 0, 0, 0};
    }
    // The header's colours have no effect on the existing section until they are loaded into it.
    osbMain.RealizePalette();
  }

  // 256 colour bands: 16 x 16 blocks of 40 x 30 pixels, colour = block.
  static void drawAllColours() {
    // Colour 17, for example, fills the block at (40, 30). The 16 x 16 blocks cover the surface
    // exactly, so a change to any entry is visible in the frame.
    for (int c = 0; c < 256; ++c) {
      vm_setcolor(c, c);
      vm_rect((c % 16) * 40, (c / 16) * 30, 40, 30);
    }
  }

  // Red rises, green falls and blue stays at 77, so exchanged red and green channels show up as
  // wrong values.
  static std::vector<unsigned char> ramp(int scale) {
    std::vector<unsigned char> rgb(768);
    for (int i = 0; i < 256; ++i) {
      rgb[3 * i] = (unsigned char)(i * scale);
      rgb[3 * i + 1] = (unsigned char)(255 - i);
      rgb[3 * i + 2] = 77;
    }
    return rgb;
  }
};

TEST_F(Screen, ModulesChangeOnlyTheMiddleEntries) {
  std::vector<unsigned char> rgb = ramp(1);
  // Offers all 256 entries; the loops below check that 10-245 took the new values and the static
  // ones at both ends did not.
  vm_setpalentries(0, 256, rgb.data(), 1, 1);
  for (int k = 0; k < 20; ++k) {
    int i = staticIndex(k);
    EXPECT_EQ(LogicalPalette.palPalEntry[i].peRed, kStatic[k][0]) << i;
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbGreen, kStatic[k][1]) << i;
  }
  for (int i = 10; i < 246; ++i) {
    EXPECT_EQ(LogicalPalette.palPalEntry[i].peRed, i);
    // The flags argument of the call, 1, arrives in each changed entry.
    EXPECT_EQ(LogicalPalette.palPalEntry[i].peFlags, 1);
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbRed, i);
    EXPECT_EQ(BufferHeader.bmiColors[i].rgbGreen, 255 - i);
  }
  // Raw or not, outside the action game values are taken as they are.
  vm_setpalentries(0, 256, rgb.data(), 0, 0);
  EXPECT_EQ(LogicalPalette.palPalEntry[100].peRed, 100);
  EXPECT_EQ(LogicalPalette.palPalEntry[0].peRed, 0);
}

TEST_F(Screen, TheActionGameSetsSixBitValues) {
  sModule = 3;
  std::vector<unsigned char> rgb(768);
  // Values repeat every 64 entries, so they all fit in six bits.
  for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (unsigned char)(i % 64);
  vm_palselect(rgb.data(), 0, 0);
  EXPECT_EQ(LogicalPalette.palPalEntry[0].peRed, 0);
  EXPECT_EQ(LogicalPalette.palPalEntry[1].peRed, 4);
  // Each value is multiplied by 4, so the largest, 63, becomes 252.
  EXPECT_EQ(LogicalPalette.palPalEntry[63].peRed, 252);
  // Here 254 % 64 is 62, giving 248: in this module the entries next to the ends are changed as
  // well.
  EXPECT_EQ(LogicalPalette.palPalEntry[254].peRed, (254 % 64) * 4);
  EXPECT_EQ(LogicalPalette.palPalEntry[255].peRed, 255);  // static
  EXPECT_EQ(BufferHeader.bmiColors[5].rgbBlue, 20);
  // The call above overwrote static entries such as 5. Without this reset, the check that entry 5
  // still has red 128 would find 20.
  SetupPaletteAgain();
  vm_palselect(rgb.data(), 1, 1);  // raw: 8-bit values into 10-245
  EXPECT_EQ(LogicalPalette.palPalEntry[5].peRed, 128);
  EXPECT_EQ(LogicalPalette.palPalEntry[20].peRed, 20);
  EXPECT_EQ(LogicalPalette.palPalEntry[250].peRed, 0);
}

TEST_F(Screen, StaticColoursStayWhenAModuleSetsItsPalette) {
  golden::InEachScreenMode([&] {
    SetUp();
    // The bands are drawn before the palette changes: their indices stay and take on the new
    // colours.
    drawAllColours();
    std::vector<unsigned char> rgb = ramp(1);
    vm_setpalentries(0, 256, rgb.data(), 1, 1);  // the whole table offered
    vm_realizepalette();
    grBlit(nullptr);
    platform::headless::Frame f;
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    for (int k = 0; k < 20; ++k) {
      int i = staticIndex(k);
      EXPECT_EQ(f.palette[i].rgbRed, kStatic[k][0]) << i;
      EXPECT_EQ(f.palette[i].rgbGreen, kStatic[k][1]) << i;
      EXPECT_EQ(f.palette[i].rgbBlue, kStatic[k][2]) << i;
    }
    EXPECT_TRUE(golden::PresentedFrameMatches("palette_module_statics"));
  });
}

TEST_F(Screen, ActionGamePaletteFrame) {
  golden::InEachScreenMode([&] {
    SetUp();
    sModule = 3;
    drawAllColours();
    std::vector<unsigned char> rgb(768);
    for (int i = 0; i < 256; ++i) {
      rgb[3 * i] = (unsigned char)(i / 4);
      rgb[3 * i + 1] = (unsigned char)(63 - i / 4);
      // Multiplying by 7 makes blue jump from entry to entry, so neighbouring bands differ
      // clearly.
      rgb[3 * i + 2] = (unsigned char)((i * 7) % 64);
    }
    vm_palselect(rgb.data(), 0, 0);
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("palette_action_game"));
  });
}

TEST_F(Screen, UpdateShowsTheWholeSurfaceOrOneRectangle) {
  vm_cls(0);
  // Puts a picture of colour 0 on the window first. The next clear changes the buffer alone, so
  // any 12 found later came through the rectangle.
  update(nullptr);
  vm_cls(12);
  RECT r{100, 50, 110, 60};
  update(&r);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  int shown = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.pixels[(size_t)y * f.width + x] == 12) {
        ++shown;
        EXPECT_TRUE(x >= 100 && x < 110 && y >= 50 && y < 60) << x << "," << y;
      }
  // The rectangle is 10 x 10 with right and bottom exclusive, so exactly 100 pixels may change.
  EXPECT_EQ(shown, 100);
  update(nullptr);
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.pixels[(size_t)300 * f.width + 300], 12);
}

TEST_F(Screen, FullScreenFlipsThroughTheBackBuffer) {
  ASSERT_EQ(DDInitialize(hwndApp, 1), 1);
  iDrawType = 2;
  EXPECT_EQ(DDGetDisplayMode(), 8);
  EXPECT_EQ(DDSetDisplayMode(0), 0);  // no 16 bits here: 8 it is
  EXPECT_EQ(DDGetDisplayMode(), 8);
  std::vector<unsigned char> rgb = ramp(1);
  vm_palselect(rgb.data(), 0, 0);
  vm_cls(77);
  grBlit(nullptr);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.pixels[1000], 77);
  EXPECT_EQ(f.palette[77].rgbRed, 77);
  // Entry 250 is static green. The ramp offered 5 for it, so 255 shows that it was left alone.
  EXPECT_EQ(f.palette[250].rgbGreen, 255);

  // With another window in front, a rectangle update shows nothing.
  HWND other = golden::MakeOtherWindow(0, 0, 10, 10);
  ASSERT_TRUE(other);
  SetActiveWindow(other);
  // The frame's number tells whether a new picture was made, even if its pixels would look the
  // same.
  uint64_t before = f.number;
  grBlitRect(nullptr, 0, 0, 10, 10);
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.number, before);
  SetActiveWindow(hwndApp);
  vm_cls(78);
  grBlitRect(nullptr, 0, 0, 10, 10);
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_GT(f.number, before);
  EXPECT_EQ(f.pixels[0], 78);
  // The buffer is 78 throughout, but column 20 lies outside the 10 wide rectangle and still shows
  // the earlier flip.
  EXPECT_EQ(f.pixels[20], 77);  // no flip: only the rectangle
  if (other) DestroyWindow(other);
  // Type 99 makes blits do nothing while the full-screen surfaces are taken down.
  iDrawType = 99;
  DDCleanup();
  iDrawType = 0;
  EXPECT_EQ(DDGetDC(1), nullptr);
  EXPECT_EQ(DDSetCooperative(1), 0);
}

TEST_F(Screen, OffscreenDrawCopiesOneFrameOfAStrip) {
  // A strip of two 4 x 2 frames side by side, 8 bits, two colours.
  std::vector<unsigned char> dib(40 + 8 + 16, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 8;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 2;
  std::memcpy(dib.data(), &h, 40);
  // The pixels follow 40 bytes of header and two 4-byte colours, so they start at byte 48.
  unsigned char* px = dib.data() + 48;
  for (int i = 0; i < 16; ++i) px[i] = (unsigned char)(i % 8 < 4 ? 1 : 2);
  px[4] = 0;  // transparent
  vm_cls(9);
  // Frame 1 starts at strip column 4. Its first pixel is 0, so the 9 beneath stays at (10, 10),
  // and row 12 is below the two-row frame.
  osbMain.Draw(dib.data(), 10, 10, 4, 2, 1);
  EXPECT_EQ(pucOsbBuffer[10 * 640 + 10], 9);
  EXPECT_EQ(pucOsbBuffer[10 * 640 + 11], 2);
  EXPECT_EQ(pucOsbBuffer[11 * 640 + 13], 2);
  EXPECT_EQ(pucOsbBuffer[12 * 640 + 10], 9);
  // Two columns and one row fall outside, so (0, 0) gets the frame's column 2 of row 1 and column
  // 2 of the buffer is untouched.
  osbMain.Draw(dib.data(), -2, -1, 4, 2, 0);  // cut at the buffer's edge
  EXPECT_EQ(pucOsbBuffer[0], 1);
  EXPECT_EQ(pucOsbBuffer[2], 9);
  osbMain.DrawDib(dib.data(), 4, 0, 4, 2, 100, 100);
  EXPECT_EQ(pucOsbBuffer[100 * 640 + 100], 9);
  EXPECT_EQ(pucOsbBuffer[100 * 640 + 101], 2);
}

// The window's 32-bit pixels are the palette's colours of the frame's
// 8-bit pixels, shown whole or stretched into part of the window.
TEST_F(Screen, TheWindowShowsThePalettesColours) {
  auto colour = [](const RGBQUAD& q) { return ((uint32_t)q.rgbRed << 16) | ((uint32_t)q.rgbGreen << 8) | q.rgbBlue; };
  golden::InEachScreenMode([&] {
    SetUp();
    sModule = 3;
    // The factor 13 alone repeats every second row, as 1280 * 13 is a multiple of 256. The shifted
    // term breaks that, so a picture moved by two rows is noticed.
    for (int i = 0; i < 640 * 480; ++i) pucOsbBuffer[i] = (unsigned char)(i * 13 + (i >> 9));
    std::vector<unsigned char> rgb(768);
    for (int i = 0; i < 256; ++i) rgb[3 * i] = (unsigned char)(i / 4), rgb[3 * i + 1] = (unsigned char)(63 - i / 4), rgb[3 * i + 2] = (unsigned char)((i * 7) % 64);
    vm_palselect(rgb.data(), 0, 0);
    grBlit(nullptr);
    platform::headless::Frame f;
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    ASSERT_EQ(f.rgb.size(), f.pixels.size());
    ASSERT_EQ(f.width, 640);
    int wrong = 0;
    // Mismatches are counted and checked once, which keeps a failure from printing a message for
    // each of 307200 pixels.
    for (size_t i = 0; i < f.pixels.size(); ++i) wrong += f.rgb[i] != colour(f.palette[f.pixels[i]]);
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < 640 * 480; i += 997) EXPECT_EQ(f.pixels[(size_t)i], pucOsbBuffer[i]) << i;
  });
  // Stretched: half the frame's size into the window's corner.
  HDC wdc = GetDC(hwndApp);
  // Halving takes every second column and row, so window pixel (x, y) must equal buffer pixel (2x,
  // 2y).
  ASSERT_TRUE(StretchBlt(wdc, 0, 0, 320, 240, hdcOsbBuffer, 0, 0, 640, 480, SRCCOPY));
  ReleaseDC(hwndApp, wdc);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  int wrong = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const size_t i = (size_t)y * 640 + x;
      wrong += f.rgb[i] != colour(f.palette[f.pixels[i]]);
      wrong += f.pixels[i] != pucOsbBuffer[(2 * y) * 640 + 2 * x];
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Screen, StretchedCopyMirrors) {
  OffscreenBuffer other(8, 2);
  ASSERT_TRUE(other.GetPixels());
  for (int x = 0; x < 4; ++x) pucOsbBuffer[x] = (unsigned char)(x + 1);
  // A width of -4 turns 1, 2, 3, 4 into 4, 3, 2, 1 at columns 0-3.
  osbMain.CopyStretch(0, 0, 4, 1, other.GetHdc(), 0, 0, -4, 1);
  EXPECT_EQ(other.GetPixels()[0], 4);
  EXPECT_EQ(other.GetPixels()[3], 1);
  osbMain.CopyStretch(0, 0, 4, 1, other.GetHdc(), 0, 1, 8, 1);  // stretched twice as wide
  // Each source pixel is doubled, so row 1 reads 1, 1, 2, 2, 3, 3, 4, 4. Rows of this buffer are 8
  // bytes apart.
  EXPECT_EQ(other.GetPixels()[8 + 1], 1);
  EXPECT_EQ(other.GetPixels()[8 + 7], 4);
  osbMain.Copy(1, 0, 2, 1, other.GetHdc(), 6, 0);
  EXPECT_EQ(other.GetPixels()[6], 2);
  EXPECT_EQ(other.GetPixels()[7], 3);
}

}  // namespace

namespace {

// Runs until the queue is empty; painting asked for by the blits takes place in these dispatches.
void pumpAll() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

}  // namespace

TEST_F(Screen, AFrameOfManyBlitsAndACursorMoveIsShownOnce) {
  for (int type : {0, 2}) {
    SCOPED_TRACE(type);
    if (type == 2) { ASSERT_EQ(DDInitialize(hwndApp, 1), 1); }
    iDrawType = type;
    ShowWindow(hwndApp, SW_SHOW);
    vm_cls(0);
    grBlit(nullptr);
    pumpAll();
    platform::headless::Frame f;
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    // number counts the pictures made and presents the times one was shown; the test needs both,
    // as many pictures should end in one showing.
    uint64_t presents = f.presents, pictures = f.number;
    for (int i = 0; i < 50; ++i) {
      vm_setcolor(20 + i, 20 + i);
      vm_rect(i * 12, 100 + i * 4, 10, 10);
      RECT r{i * 12, 100 + i * 4, i * 12 + 10, 100 + i * 4 + 10};
      update(&r);
    }
    fExitting = 0;
    fSWCursorOn = 1;
    drawCursor(300, 300);
    drawCursor(310, 305);
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    // Fifty updates and two cursor moves each make a picture, so the count grows by more than 50
    // although nothing has been shown yet.
    EXPECT_GT(f.number, pictures + 50);
    EXPECT_EQ(f.presents, presents) << "shown before the pass of the loop";
    EXPECT_EQ(f.pixels[(size_t)(100 + 49 * 4) * 640 + 49 * 12], 20 + 49);
    pumpAll();
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    EXPECT_EQ(f.presents, presents + 1);
    pumpAll();  // nothing new: nothing shown
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    EXPECT_EQ(f.presents, presents + 1);
    fSWCursorOn = 0;
    if (type == 2) {
      iDrawType = 99;
      DDCleanup();
    }
    iDrawType = 0;
  }
}

TEST_F(Screen, TheCursorLeavesThePlaceItWasShownAt) {
  fExitting = 0;
  fSWCursorOn = 1;
  SetCursorPicture(nullptr);
  SetCursorOffset(0, 0);
  vm_cls(30);
  grBlit(nullptr);
  // Pixel (201, 205) is row 5, column 1 of the built-in arrow, where its colour is 255. The window
  // must show it while the buffer is back to 30.
  drawCursor(200, 200);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_NE(f.pixels[(size_t)205 * 640 + 201], 30);  // the arrow's edge
  EXPECT_EQ(pucOsbBuffer[(size_t)205 * 640 + 201], 30);
  // The second move also redraws the first place from the restored buffer, so colour 30 returns
  // there without a full blit.
  drawCursor(400, 100);
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.pixels[(size_t)205 * 640 + 201], 30);
  EXPECT_NE(f.pixels[(size_t)105 * 640 + 401], 30);
  int x = 0, y = 0;
  CursorLastPosition(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 100);
  drawCursor(639, 479);  // kept 5 pixels inside the screen
  CursorLastPosition(&x, &y);
  EXPECT_EQ(x, 635);
  EXPECT_EQ(y, 475);
  fSWCursorOn = 0;
}

// Whether drawCursor(-1, -1) left the window and the buffer alone.
bool cursorWithoutPositionDrawsNothing() {
  golden::OpenTestScreen();
  std::memset(pucOsbBuffer, 9, 640 * 480);
  grBlit(nullptr);
  platform::headless::Frame before, after;
  if (!platform::headless::lastFrame(&before)) return false;
  fExitting = 0;
  fSWCursorOn = 1;
  // Both values are below 1, so the last position is used; it is still (0, 0), and drawCursor
  // returns before drawing.
  drawCursor(-1, -1);
  if (!platform::headless::lastFrame(&after) || after.number != before.number || after.pixels != before.pixels)
    return false;
  // Starting from -1 shows that the zeros were written by the call.
  int x = -1, y = -1;
  CursorLastPosition(&x, &y);
  return x == 0 && y == 0 && pucOsbBuffer[0] == 9;
}

TEST(ScreenDeathTest, TheCursorBeforeAnyPositionDrawsNothing) {
  // A process of its own: the cursor's last position starts unknown there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(cursorWithoutPositionDrawsNothing() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
