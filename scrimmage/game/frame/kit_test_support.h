// Test helpers of the in-game screens: a working folder with the shipped
// "File.dat" (fonts and interface art), the test screen in the action
// game's drawing rules and palette, the module's window procedure for keys,
// mouse clicks and the exit message, and both sides' controllers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/dirty.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "scrimmage/base/frame/sound.h"
#include "menu.h"
#include "scrimmage/base/frame/palettes.h"
#include "platform/sound.h"
#include "pointer.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/golden/golden.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

namespace kittest {

// What the action module's window procedure does with input: keys into the
// host's key queue, mouse clicks into the controls' queue, the exit message
// into the exit request.
inline LRESULT ModuleProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const int x = GET_X_LPARAM(lp), y = (int)(short)HIWORD(lp);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: vm_setkey((int)wp, (int)(lp >> 16)); return 0;
    case WM_MOUSEMOVE:
      mouse_x = (int16_t)x;
      mouse_y = (int16_t)y;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouse_x = (int16_t)x;
      mouse_y = (int16_t)y;
      mouse_button1 = 1;
      PushMouseEvent(x, y, 1, 0, 0);
      return 0;
    case WM_LBUTTONUP:
      mouse_button1 = 0;
      PushMouseEvent(x, y, 0, 0, 0);
      return 0;
    case WM_USER + 2000: NextModule = (int32_t)wp; return 0;
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

inline std::vector<uint8_t> greyPalette() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) p[3 * (size_t)i] = p[3 * (size_t)i + 1] = p[3 * (size_t)i + 2] = (uint8_t)(i / 4);
  return p;
}

class KitScreen : public scrtest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    std::filesystem::copy_file(std::string(RIDGEBACK_DATA_DIR) + "/File.dat", dir_ + "/File.dat");
    golden::OpenTestScreen();
    sModule = 3;
    oldProc_ = (WNDPROC)GetWindowLongPtrA(hwndApp, GWL_WNDPROC);
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)ModuleProc);
    SetFocus(hwndApp);
    WaitForMessageQueueToEmpty(0);
    while (vm_getkey()) {
    }
    uint8_t pal[kPaletteFileBytes];
    if (LoadPalette(pal, "arcade.pal"))
      UsePalette(pal);
    else
      UsePalette(greyPalette().data());
    std::memset(vm_buffptr, 0, 640 * 480);
    std::memset(vm_backptr1, 0, 640 * 480);
    vm_dstptr = vm_srcptr = vm_buffptr;
    full_clip();
    vm_clip = 1;
    ResetPointers();
    InitControls();
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
    NextModule = -1;
    // The interface colours as a fresh program has them (screens map their own).
    std::fill(UIColors, UIColors + kUIColours, 0);
    ScreenGame() = ScreenGameState{};
    ActiveSide = 0;
    CurrentRegion = CurrentRegionState{};
    ResetDirtyRects();
    mouse_button1 = mouse_button2 = 0;
  }
  void TearDown() override {
    for (int vk = 1; vk < 256; ++vk)
      if (GetAsyncKeyState(vk)) PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    WaitForMessageQueueToEmpty(0);
    platform::headless::clearScript();
    FreeMenu();
    UnloadRequesterArt();
    FreeInterfaceShapes();
    FreeDirtyRects();
    ResetPointers();
    InitControls();
    ShowGame(nullptr);
    NextModule = -1;
    // The interface colours as a fresh program has them (screens map their own).
    std::fill(UIColors, UIColors + kUIColours, 0);
    ScreenGame() = ScreenGameState{};
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)oldProc_);
    sModule = 1;
    WorkFolder::TearDown();
  }

  // Script lines relative to now (virtual ms).
  static void at(int ms, const std::string& event) {
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + (uint64_t)ms) + " " + event);
  }
  unsigned char pixel(int x, int y) const { return vm_buffptr[y * 640 + x]; }
  // Where the buffer differs from the back page.
  struct Area {
    int left = 640, top = 480, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
  };
  Area changed() const {
    Area b;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (vm_buffptr[y * 640 + x] != vm_backptr1[y * 640 + x]) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  bool asBackdrop() const { return std::memcmp(vm_buffptr, vm_backptr1, 640 * 480) == 0; }
  // A part of the drawing buffer against tests/golden/<name>.png.
  ::testing::AssertionResult golden(const char* name, int x, int y, int w, int h) {
    std::vector<uint8_t> crop((size_t)w * h);
    for (int r = 0; r < h; ++r) std::memcpy(&crop[(size_t)r * w], vm_buffptr + (y + r) * 640 + x, (size_t)w);
    return golden::MatchesGolden(name, w, h, crop.data(), BufferHeader.bmiColors);
  }
  // The field's palette of a grass field between two teams, and a stretch
  // of striped grass with its yard lines in the buffer and the back page.
  void fieldBackdrop() {
    FieldLook& look = CurrentFieldLook();
    look = FieldLook{};
    look.shown = true;
    for (int t = 0; t < 2; ++t)
      for (int part = 0; part < 6; ++part)
        for (int c = 0; c < 3; ++c) look.team[t].uniform[part][c] = (uint8_t)(t ? 50 - 8 * c : 10 + 15 * c);
    LoadFieldPalette();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int band = ((y + x / 8) / 48) & 1;
        uint8_t c = (uint8_t)(band ? 150 : 156);
        if ((y + x / 8) % 48 == 0) c = 32;
        vm_buffptr[y * 640 + x] = c;
      }
    std::memcpy(vm_backptr1, vm_buffptr, 640 * 480);
  }
  // With the build's waves and the sound on: what fn plays, mixed (16-bit
  // stereo at 22,050 Hz), with its sounds played out to their end.
  std::vector<int16_t> soundOf(const std::function<void()>& fn) {
    if (!std::filesystem::exists("Waves22"))
      std::filesystem::create_directory_symlink(std::string(RIDGEBACK_RUN_DIR) + "/Waves22", "Waves22");
    work("Setup.ini", "[Shell]\r\nSound=On\r\n[Arcade]\r\nSoundVol=5\r\n");
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    Settings.InitializeFile("Setup.ini");
    fAppActive = 1;
    GameSound.Init(22);
    platform::sound::startRecording((dir_ + "/mix.wav").c_str());
    fn();
    Sleep(1500);
    std::vector<int16_t> mixed = platform::sound::recordedSamples();
    platform::sound::stopRecording();
    GameSound.Shutdown();
    fAppActive = 0;
    return mixed;
  }
  // Fills the buffer and the back page with a picture to draw over.
  void backdrop() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Field-like stripes in the palette's greys and blues.
        uint8_t c = (uint8_t)(((x / 40 + y / 40) & 1) ? 40 : 44);
        if ((y % 60) == 0) c = 32;
        vm_buffptr[y * 640 + x] = c;
      }
    std::memcpy(vm_backptr1, vm_buffptr, 640 * 480);
  }

  WNDPROC oldProc_ = nullptr;
};

}  // namespace kittest
