/*
 * Checks the start-up code through the program's own globals: stored option values, the settings
 * file, path shortening, mouse mapping, and the main window with its palette and drawn cursor. The
 * tests set globals such as szRunDir and iDrawType before they call the code that reads them, and
 * some leave them changed. The main window outlives the test that creates it, so the cursor test
 * makes one only when hwndApp is still null. Drawing is judged by reading back the last frame of
 * the headless platform.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "headless.h"
#include "tests/temp_dir.h"

using ridgeback::test::TempDir;

namespace {

}  // namespace

// The getters give back what fits the stored width, not what was passed in. 255 comes back as -1,
// the same value as the start state, and 0x1FF keeps 0xFF, which is -1 as a signed byte. A seed of
// 0 counts as no seed.
TEST(Glue, StartValuesAndWidths) {
  Glue g;
  EXPECT_EQ(g.GetExitFlag(), 0);
  EXPECT_EQ(g.GetNumSeasons(), 1);
  EXPECT_EQ(g.GetCD(), -1);
  EXPECT_EQ(g.GetHaveMouse(), 1);
  EXPECT_FALSE(g.GetSimSeason());
  EXPECT_EQ(g.ASeedIsSet(), 0);

  g.SetExitFlag(-1);
  EXPECT_EQ(g.GetExitFlag(), -1);
  g.SetCD(255);
  EXPECT_EQ(g.GetCD(), -1);
  g.SetCD(3);
  EXPECT_EQ(g.GetCD(), 3);
  g.SetNumSeasons(0x1FF);  // only the low byte is kept
  EXPECT_EQ(g.GetNumSeasons(), -1);
  g.SetSeed(77);
  EXPECT_EQ(g.ASeedIsSet(), 1);
  g.SetSeed(0);
  EXPECT_EQ(g.ASeedIsSet(), 0);
}

TEST(Ini, DefaultsWhenMissingAndValuesWritten) {
  TempDir d;
  // The trailing backslash is needed because file names are appended to szRunDir directly.
  std::snprintf(szRunDir, sizeof szRunDir, "%s\\", d.path.c_str());
  Ini ini;
  ini.InitializeFile("Setup.ini");
  char buf[64];
  ini.GetString("Overall", "Screen", "Std", buf, sizeof buf);
  EXPECT_STREQ(buf, "Std");
  int v = 0;
  ini.GetInt("Shell", "MusicVol", 5, &v);
  EXPECT_EQ(v, 5);
  // Reading defaults must not create the file; only a set does.
  EXPECT_FALSE(std::filesystem::exists(d.path + "/Setup.ini"));

  int neg = -5;
  ini.SetInt("Shell", "SoundVol", &neg);
  // The section is written as "overall" and read below as "Overall", so names have to match
  // without regard to case.
  ini.SetString("overall", "Screen", "Window");
  // The file is read straight after the sets, with no closing call between, so each set has to
  // reach the disk by itself.
  std::string text = d.read("Setup.ini");
  EXPECT_NE(text.find("SoundVol=-5"), std::string::npos) << text;

  // A second object has to load from the file, which rules out values merely remembered by the
  // first.
  Ini again;
  again.InitializeFile("Setup.ini");
  again.GetInt("SHELL", "soundvol", 1, &v);
  EXPECT_EQ(v, -5);
  again.GetString("Overall", "SCREEN", "Std", buf, sizeof buf);
  EXPECT_STREQ(buf, "Window");
}

TEST(FixPath, MakesPathsRelativeToTheRunFolder) {
  std::snprintf(szRunDir, sizeof szRunDir, "%s", "/home/coach/run\\");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/home/coach/run\\leagues\\nfl.lge", "leagues\\nfl.lge"},
      {"/home/coach/run", ""},
      {"/home/coach/run\\", ""},
      {"/elsewhere/nfl.lge", "/elsewhere/nfl.lge"},
      {"/home/coach/ru", "/home/coach/ru"},
      {"/HOME/coach/run\\x", "/HOME/coach/run\\x"},  // byte comparison
      {"/home/coach/runner\\x", "/home/coach/runner\\x"},
      {"C:\\home\\coach\\run\\plans", "plans"},
      {"c:/home/coach/run/plans/OFF.PLN", "plans/OFF.PLN"},
      {"C:\\home\\coach", "C:\\home\\coach"},
      {"D:\\home\\coach\\run\\plans", "D:\\home\\coach\\run\\plans"},
  };
  for (auto& c : cases) {
    char out[260];
    EXPECT_STREQ(FixPath(out, c.in), c.out) << c.in;
  }
  // Source and destination are the same buffer here, so the shortened text moves down over itself.
  char inPlace[260] = "/home/coach/run\\a.txt";
  EXPECT_STREQ(FixPath(inPlace, inPlace), "a.txt");
}

TEST(Display, MouseCoordinatesAreClampedToTheScreen) {
  iDrawType = 0;
  ulXOffset = ulYOffset = 0;
  struct Case {
    int x, y, ex, ey;
  } cases[] = {{-5, -7, 0, 0}, {700, 500, 639, 479}, {320, 240, 320, 240}, {639, 479, 639, 479}};
  for (auto& c : cases) {
    TranslateMouseCoords(c.x, c.y);
    EXPECT_EQ(mouse_x, c.ex);
    EXPECT_EQ(mouse_y, c.ey);
  }
  iDrawType = 7;  // an unknown draw type leaves the values
  mouse_x = 12;
  TranslateMouseCoords(400, 400);
  EXPECT_EQ(mouse_x, 12);
}

TEST(Display, MainWindowPaletteKeepsTheStaticColours) {
  // A null previous instance makes CreateMainWindow register its window classes.
  ASSERT_EQ(CreateMainWindow(nullptr, nullptr), 1);
  ASSERT_NE(hwndApp, nullptr);
  char title[64];
  GetWindowTextA(hwndApp, title, sizeof title);
  EXPECT_STREQ(title, "Tallgrass Ridgeback '98");
  ASSERT_NE(pucOsbBuffer, nullptr);
  const RGBQUAD& c1 = BufferHeader.bmiColors[1];
  EXPECT_EQ(c1.rgbRed, 128);
  EXPECT_EQ(c1.rgbGreen, 0);
  const RGBQUAD& c247 = BufferHeader.bmiColors[247];
  EXPECT_EQ(c247.rgbRed, 160);
  EXPECT_EQ(c247.rgbBlue, 164);
  // A negative height means the rows run from the top down, so row 0 is the top of the screen.
  EXPECT_EQ(BufferHeader.bmiHeader.biHeight, -480);
  EXPECT_EQ(osbMain.GetWidth(), 640);

  // Every 800th check hides the drawn cursor while the system cursor shows
  // over the window.
  fCursorOn = 1;
  fSWCursorOn = 1;
  SetCursorPos(100, 100);
  for (int i = 0; i < 799; ++i) doMouseOverAppCheck();
  EXPECT_EQ(fSWCursorOn, 1);
  doMouseOverAppCheck();
  EXPECT_EQ(fSWCursorOn, 0);
}

TEST(Display, CursorPictureStandsAtItsOffset) {
  if (!hwndApp) {
    ASSERT_EQ(CreateMainWindow(nullptr, nullptr), 1);
  }
  iDrawType = 0;
  fExitting = 0;
  fSWCursorOn = 1;
  std::memset(pucOsbBuffer, 0, 640 * 480);
  static unsigned char pic[32 * 32];
  // Value 6 acts as see-through: the picture covers columns 90 to 121, yet column 100 below still
  // shows the buffer's 0.
  std::memset(pic, 6, sizeof pic);
  pic[0] = 200;  // the picture's top-left pixel only
  SetCursorPicture(pic);
  SetCursorOffset(-10, 0);
  drawCursor(100, 100);
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  // The offset is added to the position: 100 - 10 puts the marked pixel in column 90.
  EXPECT_EQ(f.pixels[100 * 640 + 90], 200);
  EXPECT_EQ(f.pixels[100 * 640 + 100], 0);
  EXPECT_EQ(pucOsbBuffer[100 * 640 + 90], 0);  // the buffer is left as it was
  // Column 3 - 10 = -7 puts the marked pixel off the screen. Column 0 then shows the picture's
  // eighth column, which is see-through.
  drawCursor(3, 50);  // partly off the left edge
  ASSERT_TRUE(platform::headless::lastFrame(&f));
  EXPECT_EQ(f.pixels[50 * 640], 0);
  SetCursorOffset(0, 0);
  SetCursorPicture(nullptr);
}
