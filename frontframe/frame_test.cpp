// The frame's clocks and music rotation, the frame input, the colour
// routines and the window procedure in its three builds.
#include "frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frame_input.h"
#include "frame_testutil.h"
#include "io/joystick.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/random.h"
#include "sound/music.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"

using frontendtest::FrontEnd;
using frontendtest::pump;

namespace {

// A requester with a keyboard handler that keeps what reaches it.
std::vector<std::string> keys;
int keepKey(CKeyboardEvent* e) {
  keys.push_back(e->getEvent() == kEvChar ? std::string("char ") + e->getChar()
                                          : "key " + std::to_string(e->getKeyCode()));
  return 1;
}

class WindowProcedure : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    frontendtest::writeRequesterFile(file("req_new.req"),
                                     {R"({"number": 20, "gadgets": [{"number": 5, "x": 10, "y": 10, "width": 100,
                                          "height": 30, "text": "press", "images": {"normal": "drawn"}}]})"});
    OpenRequesterFiles();
    r_ = LoadRequester(kLoadScreen, 20, nullptr, nullptr, nullptr);
    r_->setKeyboardHandler(keepKey);
    r_->setHandleFunc([](int16_t n) { keys.push_back("gadget " + std::to_string(n)); });
    keys.clear();
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
    SetFrameModule(FrameModule::Concourse);
    drain();
  }
  void TearDown() override {
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
    SetFrameModule(FrameModule::Concourse);
    AMultiPlayer.SetStatus(0);
    FrontEnd::TearDown();
  }
  LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return LeagueWndProc(hwndApp, msg, wp, lp); }
  // Takes the queue's messages, dispatching all but the module's end.
  std::vector<UINT> drain() {
    std::vector<UINT> seen;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      seen.push_back(m.message);
      if (m.message != WM_QX_MODULE_EXIT) DispatchMessageA(&m);
    }
    return seen;
  }
  static bool has(const std::vector<UINT>& v, UINT m) { return std::find(v.begin(), v.end(), m) != v.end(); }
  CRequester* r_ = nullptr;
};

}  // namespace

TEST(Clock, RunningClockGrowsAcrossTheTickCountsWrap) {
  DWORD a = TickClock();
  // Move the virtual tick count to just before its wrap and across it.
  DWORD now = GetTickCount();
  platform::headless::advance(0xFFFFFFFFu - now - 50);
  DWORD b = TickClock();
  platform::headless::advance(100);
  EXPECT_LT(GetTickCount(), 1000u) << "the tick count wrapped";
  DWORD c = TickClock();
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);
  EXPECT_GE(c - b, 100u);
  EXPECT_LT(c - b, 110u);
}

TEST(Clock, FramesLieAtLeastSixtySixMillisecondsApart) {
  std::vector<uint64_t> frames;
  DWORD start = TickClock();
  while (TickClock() - start < 1000) {
    FrameTick(TheFrameInput);
    if (FrameMusic.lastFrame && (frames.empty() || frames.back() != FrameMusic.lastFrame))
      frames.push_back(FrameMusic.lastFrame);
  }
  ASSERT_GE(frames.size(), 10u);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i] - frames[i - 1], (uint64_t)kFrameMs) << i;
  EXPECT_LE(frames.size(), 16u);
}

TEST(MusicRotation, EveryThemeOnceInACycle) {
  SeedRandom(7);
  MusicCycle m{};
  EXPECT_EQ(m.track, 0) << "the first theme of a load is theme 0, not marked";
  // Five themes ending clear the cycle: after theme 0 the first cycle draws
  // four, every later cycle all five, none twice.
  std::vector<std::set<int>> cycles(1);
  for (int i = 0; i < 24; ++i) {
    MusicCycleNext(m);
    ASSERT_GE(m.track, 0);
    ASSERT_LE(m.track, 4);
    if (m.count == 0) cycles.emplace_back();
    EXPECT_TRUE(cycles.back().insert(m.track).second) << "draw " << i << " repeats " << m.track;
  }
  ASSERT_GE(cycles.size(), 4u);
  EXPECT_EQ(cycles[0].size(), 4u);
  for (size_t c = 1; c + 1 < cycles.size(); ++c) EXPECT_EQ(cycles[c].size(), 5u) << c;
}

TEST_F(FrontEnd, FrameInputKeysButtonsAndJoysticks) {
  auto poll = [](int16_t asButtons) {
    mouse_button1 = mouse_button2 = 0;
    TheFrameInput.Poll(asButtons);
  };
  while (vm_getkey()) {
  }
  sWinMouseL = sWinMouseR = 0;
  poll(1);
  EXPECT_EQ(akey, 0);
  EXPECT_EQ(skey, 0);

  struct Case {
    int vk;
    int akey;
  } cases[] = {{VK_F5, 0}, {VK_F1, 0}, {VK_OEM_COMMA, ','}, {VK_OEM_PERIOD, '.'}, {VK_OEM_MINUS, '-'},
               {'Q', 'Q'}, {VK_RETURN, VK_RETURN}, {VK_ESCAPE, VK_ESCAPE}};
  for (auto& c : cases) {
    vm_setkey(c.vk, 0);
    poll(0);
    EXPECT_EQ(akey, c.akey) << c.vk;
    EXPECT_NE(skey, 0) << c.vk;
  }
  // Enter counts as button 1 only with keys as buttons.
  vm_setkey(VK_RETURN, 0);
  poll(0);
  EXPECT_EQ(mouse_button1, 0);
  vm_setkey(VK_RETURN, 0);
  poll(1);
  EXPECT_EQ(mouse_button1, 1);

  // Ctrl held: button 2 with keys as buttons, not without.
  SetFocus(hwndApp);
  platform::headless::addScriptLine("+0 keydown CTRL");
  pump(5);
  poll(0);
  EXPECT_EQ(mouse_button2, 0);
  poll(1);
  EXPECT_EQ(mouse_button2, 1);
  platform::headless::addScriptLine("+0 keyup CTRL");
  pump(5);
  poll(1);
  EXPECT_EQ(mouse_button2, 0);

  // A joystick's button 1 alone gives button 1; the mouse kept its state.
  platform::headless::addScriptLine("+0 joy 0 32768 32768 1");
  pump(5);
  initJoy();
  sWinMouseL = 0;
  poll(0);
  EXPECT_EQ(mouse_button1, 1);
  EXPECT_TRUE(TheFrameInput.Button(0, 1));
  EXPECT_FALSE(TheFrameInput.Button(0, 2));
  platform::headless::addScriptLine("+0 joy 0 32768 32768 2");
  pump(5);
  poll(0);
  EXPECT_EQ(mouse_button1, 0);
  EXPECT_EQ(mouse_button2, 1);
  platform::headless::addScriptLine("+0 joyoff 0");
  pump(5);
  initJoy();
}

TEST(Colours, RampsAndComparisons) {
  const unsigned char from[3] = {200, 100, 0}, black[3] = {0, 0, 0};
  unsigned char ramp[15];
  WorkPalette::MakeRamp(ramp, from, black, 5);
  const unsigned char want[15] = {200, 100, 0, 150, 75, 0, 100, 50, 0, 50, 25, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(ramp, ramp + 15), std::vector<unsigned char>(want, want + 15));
  unsigned char untouched[3 * 256];
  std::fill(std::begin(untouched), std::end(untouched), 7);
  for (int n : {1, 256, 0, -3}) {
    WorkPalette::MakeRamp(untouched, from, black, n);
    EXPECT_TRUE(std::all_of(std::begin(untouched), std::end(untouched), [](unsigned char v) { return v == 7; })) << n;
  }
  WorkPalette::MakeRamp(nullptr, from, black, 5);  // nothing

  const unsigned char a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_FALSE(SameColor(a, b));
  EXPECT_TRUE(SameColor(a, a));
  unsigned char c[3] = {};
  EXPECT_EQ(CopyColor(c, b), 4);
  EXPECT_TRUE(SameColor(c, b));
}

TEST(Colours, WorkPaletteHoldsOneBlock) {
  WorkPalette p;
  unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
  p.SetEntries(10, 2, rgb);  // no block: nothing
  p.Select();
  auto* block = (unsigned char*)vm_hmalloc(768, 0);
  std::fill(block, block + 768, 0);
  p.Set(block);
  p.SetEntries(10, 2, rgb);
  EXPECT_EQ(p.Block()[30], 1);
  EXPECT_EQ(p.Block()[35], 6);
  p.Free();
  EXPECT_EQ(p.Block(), nullptr);
  p.Free();
}

TEST_F(WindowProcedure, KeysAndCharactersReachTheScreenRightButtonDownDoesNot) {
  send(WM_KEYDOWN, 'K', MAKELPARAM(1, 0x25));
  send(WM_CHAR, 'k', MAKELPARAM(1, 0x25));
  EXPECT_EQ(keys, (std::vector<std::string>{"key 75", "char k"}));
  // The key went into the host's key ring too.
  EXPECT_EQ(vm_getkey() >> 8, 0x25);
  // F1 does not: help opens once, through the toolkit's keys.
  send(WM_KEYDOWN, VK_F1, MAKELPARAM(1, 0x3B));
  EXPECT_EQ(vm_getkey(), 0);

  keys.clear();
  send(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(sWinMouseR, 1);
  EXPECT_TRUE(keys.empty());
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(sWinMouseL, 1);
  send(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(sWinMouseL, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"gadget 5"}));
  send(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(sWinMouseR, 0);
}

TEST_F(WindowProcedure, CloseAskedAndAgreedGivesCodeZero) {
  ModuleExitCode = 7;
  platform::headless::addScriptLine("answer Ridgeback '98 = Cancel");
  send(WM_CLOSE);
  EXPECT_EQ(ModuleExitCode, 7);
  EXPECT_FALSE(has(drain(), WM_QX_MODULE_EXIT));
  platform::headless::addScriptLine("answer Ridgeback '98 = OK");
  size_t boxes = platform::headless::messageBoxes().size();
  send(WM_CLOSE);
  EXPECT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  EXPECT_EQ(ModuleExitCode, 0);
  EXPECT_TRUE(has(drain(), WM_QX_MODULE_EXIT));
  fExitting = 0;
  // While the link is being set up the window is not closed.
  AMultiPlayer.SetStatus(2);
  ModuleExitCode = 7;
  send(WM_CLOSE);
  EXPECT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  EXPECT_EQ(ModuleExitCode, 7);
}

// The league generator's count seeds a two-player game, and the link's wait
// popups take the focus only when a wait runs long: a focus lost and got
// back starts the same theme again and draws nothing.
TEST_F(WindowProcedure, AFocusLostAndGotBackDrawsNoTheme) {
  const bool own = AMusic == nullptr;
  if (own) AMusic = new Music;
  AMusic->SetEnable(1);
  fFocus = 1;
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      platform::headless::advance(kFrameMs + 4);
      FrameTick(TheFrameInput);
    }
  };
  frames(2);
  ASSERT_NE(trackPlaying, nullptr);
  const int16_t track = FrameMusic.track;
  SeedRandom(5);
  for (int k = 0; k < 3; ++k) {
    send(WM_KILLFOCUS);
    frames(2);
    EXPECT_EQ(trackPlaying, nullptr);
    send(WM_SETFOCUS);
    frames(2);
    EXPECT_NE(trackPlaying, nullptr) << k;
  }
  EXPECT_EQ(RandomDrawCount(), 5) << "only the seed's own draws";
  EXPECT_EQ(FrameMusic.track, track);
  delete trackPlaying;
  trackPlaying = nullptr;
  if (own) {
    delete AMusic;
    AMusic = nullptr;
  }
}

TEST_F(WindowProcedure, SystemCommandsAutoPlayAndCursor) {
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_KEYMENU | 0x0003), 0);
  EXPECT_FALSE(has(drain(), WM_CLOSE));
  // Others go to the default procedure, which turns a close into WM_CLOSE.
  platform::headless::addScriptLine("answer Ridgeback '98 = Cancel");
  send(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(has(drain(), WM_CLOSE));
  if (!uiAutoRunMsg) uiAutoRunMsg = RegisterWindowMessageA("QueryCancelAutoPlay");
  ASSERT_NE(uiAutoRunMsg, 0u);
  EXPECT_EQ(send(uiAutoRunMsg), 1);
  EXPECT_EQ(send(WM_SETCURSOR), 1);
  fCursorOn = 1;
  send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(fCursorOn, 0) << "the window's cursor gives way to the program's";
  EXPECT_EQ(mouse_x, 30);
  EXPECT_EQ(mouse_y, 40);
}

TEST_F(WindowProcedure, FocusTakesTheMusicAlongAndIsHeldWhileSettingUp) {
  fFocus = 1;
  send(WM_KILLFOCUS);
  EXPECT_EQ(fFocus, 0);
  EXPECT_EQ(trackPlaying, nullptr);
  send(WM_SETFOCUS);
  EXPECT_EQ(fFocus, 1);
  AMultiPlayer.SetStatus(2);
  send(WM_KILLFOCUS);
  send(WM_SETFOCUS);
  EXPECT_EQ(fFocus, 0) << "the link's dialogs keep the focus while it sets up";
  fAppActive = 1;
  send(WM_ACTIVATEAPP, 0);
  EXPECT_EQ(fAppActive, 1);
  AMultiPlayer.SetStatus(0);
  send(WM_ACTIVATEAPP, 0);
  EXPECT_EQ(fAppActive, 0);
  send(WM_ACTIVATEAPP, 1);
  EXPECT_EQ(fAppActive, 1);
}

TEST_F(WindowProcedure, TheOtherModulesBuilds) {
  // The statistics module ignores WM_CLOSE.
  SetFrameModule(FrameModule::Interlude);
  size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(send(WM_CLOSE), 0);
  EXPECT_EQ(platform::headless::messageBoxes().size(), boxes);
  EXPECT_FALSE(has(drain(), WM_QX_MODULE_EXIT));
  EXPECT_NE(send(uiAutoRunMsg), 1) << "only the front end answers auto play";

  // The fast simulation asks and ends without an exit code.
  SetFrameModule(FrameModule::Hurryup);
  ModuleExitCode = 16;
  platform::headless::addScriptLine("answer Ridgeback '98 = OK");
  send(WM_CLOSE);
  EXPECT_EQ(ModuleExitCode, 16);
  EXPECT_TRUE(has(drain(), WM_QX_MODULE_EXIT));
  fExitting = 0;

  // Both follow minimising and restoring; the front end leaves it to the
  // default procedure.
  for (FrameModule m : {FrameModule::Interlude, FrameModule::Hurryup}) {
    SetFrameModule(m);
    fFocus = 1;
    send(WM_SIZE, 1);
    EXPECT_EQ(fFocus, 0);
    send(WM_SIZE, 0);
    EXPECT_EQ(fFocus, 1);
    send(WM_SIZE, 0);  // a restore without a minimise before it changes nothing
    EXPECT_EQ(fFocus, 1);
    // Hurryup and Interlude ignore the link's set-up.
    AMultiPlayer.SetStatus(2);
    send(WM_KILLFOCUS);
    EXPECT_EQ(fFocus, 0);
    AMultiPlayer.SetStatus(0);
    send(WM_SETFOCUS);
  }
  SetFrameModule(FrameModule::Concourse);
  fFocus = 1;
  send(WM_SIZE, 1);
  EXPECT_EQ(fFocus, 1);
}

TEST_F(WindowProcedure, SecondCopyAndDisconnectPrompt) {
  EXPECT_EQ(send(WM_QX_SECOND_COPY), 0);
  size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(send(WM_QX_PRACTICE), 0);
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(),
            "Pigskin '97 MultiPlayer: Are you sure you wish to disconnect?");
}
