#include "controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "io/joystick.h"
#include "vosk/host/host.h"
#include "test_support.h"
#include "tests/golden/golden.h"
#include "timers.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

std::vector<int> hooked;
int recordingHook(int scan) {
  hooked.push_back(scan);
  return scan;
}
int takingHook(int) { return 0; }

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    SetFocus(hwndApp);
    pump();
    while (vm_getkey()) {
    }
    InitControls();
    SetSideController(0, kControllerComputer);
    SetSideController(1, kControllerComputer);
    SetKeyHook(nullptr);
    hooked.clear();
  }
  void TearDown() override {
    for (int vk = 1; vk < 256; ++vk)
      if (GetAsyncKeyState(vk)) PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    pump();
    SetKeyHook(nullptr);
  }
  // Key messages as the module's window procedure takes them: the key
  // state, and the key into the host's queue.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) vm_setkey((int)m.wParam, (int)(m.lParam >> 16));
  }
  static void down(int vk) {
    PostMessageA(hwndApp, WM_KEYDOWN, (WPARAM)vk, 0);
    pump();
  }
  static void up(int vk) {
    PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    pump();
  }
};

}  // namespace

TEST(ControllerKinds, FromTheInputDeviceByte) {
  struct {
    uint8_t device;
    int kind;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {8, 5}, {10, 2}, {16, 3}, {24, 5}, {32, 6}, {48, 3}, {64, 0}, {4, 0}};
  for (auto& c : cases) EXPECT_EQ(ControllerFromInputDevice(c.device), c.kind) << (int)c.device;
}

TEST(ControllerKinds, HeadingsSeenFromTheCamera) {
  struct {
    uint16_t bits;
    uint8_t camera, heading;
  } cases[] = {
      {kCtlUp, 0, 0x00},       {kCtlDown, 0, 0x80},          {kCtlLeft, 0, 0x40},  {kCtlRight, 0, 0xC0},
      {kCtlUp | kCtlLeft, 0, 0x20}, {kCtlUp | kCtlRight, 0, 0xE0}, {kCtlDown | kCtlLeft, 0, 0x60},
      {kCtlDown | kCtlRight, 0, 0xA0}, {kCtlUp | kCtlDown, 0, 0x00}, {0, 0, 0x00},
      {kCtlUp, 15, 0x00},      {kCtlUp, 16, 0x20},           {kCtlUp, 0x70, 0x80},  {kCtlLeft, 0xF5, 0x40},
      {kCtlRight | kCtlButton1, 0x60, 0x60 + 0xC0 - 0x100},
  };
  for (auto& c : cases) EXPECT_EQ(ControlHeading(c.bits, c.camera), c.heading) << c.bits << " " << (int)c.camera;
}

TEST_F(Controls, KeyboardOneByScanCode) {
  down(VK_RETURN);
  down(VK_MENU);
  ReadControls();
  EXPECT_EQ(ControlWords[kControllerKeyboard1], 0x300);
  ReadControls();  // still held: the previous poll's buttons show too
  EXPECT_EQ(ControlWords[kControllerKeyboard1], 0x330);
  up(VK_RETURN);
  up(VK_MENU);
  ReadControls();
  EXPECT_EQ(ControlWords[kControllerKeyboard1], 0x030);
  ReadControls();
  EXPECT_EQ(ControlWords[kControllerKeyboard1], 0);
  for (int vk : {VK_UP, VK_NUMPAD8}) {
    down(vk);
    ReadControls();
    EXPECT_EQ(ControlWords[kControllerKeyboard1], kCtlUp) << vk;
    up(vk);
  }
  struct {
    int vk;
    uint16_t bits;
  } keys[] = {{VK_NUMPAD9, kCtlUp | kCtlRight}, {VK_END, kCtlDown | kCtlLeft}, {VK_SPACE, kCtlButton1},
              {VK_CONTROL, kCtlButton2},      {VK_SHIFT, kCtlButton2},        {VK_ADD, kCtlButton2}};
  for (auto& k : keys) {
    down(k.vk);
    ClearControls();
    ReadControls();
    EXPECT_EQ(ControlWords[kControllerKeyboard1], k.bits) << k.vk;
    up(k.vk);
  }
}

TEST_F(Controls, KeyboardTwoKeepsItsKeysFromTheKeyHook) {
  SetKeyHook(recordingHook);
  // Without a keyboard-2 side, G is a key command.
  down('G');
  EXPECT_EQ(ReadControls(), 34);
  EXPECT_EQ(hooked, std::vector<int>{34});
  up('G');
  // A side on keyboard 2: its word has the button, the hook never sees it.
  SetSideController(1, kControllerKeyboard2);
  hooked.clear();
  down('G');
  ReadSideInputs();
  EXPECT_EQ(ControlKey, 0);
  EXPECT_TRUE(hooked.empty());
  EXPECT_EQ(SideInput[1] & 0x200, 0x200);
  up('G');
  down('W');
  down('D');
  ReadSideInputs();
  EXPECT_EQ(ControlWords[kControllerKeyboard2] & kCtlDirections, 9);
  ReadSideInputs();  // one key a poll: D's press too
  EXPECT_TRUE(hooked.empty());
  up('W');
  up('D');
  down('Q');  // other keys still reach the hook
  EXPECT_EQ(ReadControls(), 16);
  EXPECT_EQ(hooked, std::vector<int>{16});
  up('Q');
  // A joystick side whose word gets keyboard 2 keeps the keys too.
  SetSideController(0, kControllerJoystick1);
  SetSideController(1, kControllerKeyboard1);
  hooked.clear();
  down('F');
  ReadSideInputs();
  EXPECT_TRUE(hooked.empty());
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  up('F');
  SetKeyHook(takingHook);
  SetSideController(0, kControllerKeyboard1);
  down(VK_ESCAPE);
  EXPECT_EQ(ReadControls(), 0);  // taken by the hook
  up(VK_ESCAPE);
}

TEST_F(Controls, TheRepeatFilterReportsAHeldDirectionEvery306ms) {
  SetSideController(0, kControllerKeyboard1);
  down(VK_NUMPAD8);
  uint32_t start = GetTickCount();
  std::vector<uint32_t> reported;
  while (GetTickCount() - start < 700) {
    ReadSideInputs();
    if (SideInput[0] & kCtlUp) reported.push_back(GetTickCount() - start);
    Sleep(17);
  }
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0], 0u);
  EXPECT_GE(reported[1], 306u);
  EXPECT_LT(reported[1], 306u + 34);
  EXPECT_GE(reported[2] - reported[1], 306u);
  up(VK_NUMPAD8);
  // Buttons always report.
  down(VK_SPACE);
  for (int i = 0; i < 3; ++i) {
    ReadSideInputs();
    EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  }
  up(VK_SPACE);
}

TEST_F(Controls, AComputerSidePressesAfterItsDelay) {
  std::vector<uint16_t> words;
  for (int i = 0; i < 4; ++i) {
    ReadSideInputs();
    words.push_back(SideInput[1]);
  }
  EXPECT_EQ(words, (std::vector<uint16_t>{0x100, 0x10, 0x100, 0x10}));  // press, release
  Sleep(17 - GetTickCount() % 17);
  uint32_t armed = GetTickCount();
  ArmAutoAnswer(30, -1);
  uint32_t pressed = 0;
  for (int i = 0; i < 100 && !pressed; ++i) {
    ReadSideInputs();
    if (SideInput[0] & kCtlButton1) pressed = GetTickCount() - armed;
    EXPECT_EQ(SideInput[0] & 0x10, 0) << i;  // quiet while armed
    Sleep(10);
  }
  EXPECT_GE(pressed, 510u);
  EXPECT_LT(pressed, 520u);
  // A side that is not the computer is never armed.
  SetSideController(1, kControllerKeyboard1);
  ArmAutoAnswer(30, 1);
  SetSideController(0, kControllerComputer);
  ArmAutoAnswer(1000, 1);
  ReadSideInputs();
  EXPECT_EQ(SideInput[0], 0x100);
}

TEST_F(Controls, MouseClicksBetweenPollsAreNotLost) {
  SetSideController(0, kControllerMouse);
  SetSideController(1, kControllerKeyboard1);
  PushMouseEvent(100, 120, 1, 0, 1);
  PushMouseEvent(101, 121, 0, 0, 0);
  ReadSideInputs();
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);  // a mouse side's click reaches its word
  EXPECT_TRUE(SideDoubleClick[0]);
  EXPECT_EQ(ControlMouseX, 100);
  EXPECT_EQ(SideInput[1], 0);
  ReadSideInputs();
  EXPECT_EQ(SideInput[0], kCtlWasButton1);  // the release
  EXPECT_EQ(ControlMouseY, 121);
  mouse_x = 300;
  mouse_y = 200;
  mouse_button2 = 1;
  ReadSideInputs();  // nothing queued: the live state
  EXPECT_EQ(SideInput[0], kCtlButton2);
  EXPECT_EQ(ControlMouseX, 300);
  mouse_button2 = 0;
  // Against the computer the keyboard side presses and takes the mouse.
  SetSideController(0, kControllerKeyboard1);
  SetSideController(1, kControllerComputer);
  PushMouseEvent(5, 5, 1, 0, 0);
  EXPECT_EQ(ReadSideInputs(), 0);
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  // 65 events: the oldest are overwritten.
  for (int i = 0; i < 65; ++i) PushMouseEvent(i, 0, 0, 1, 0);
  int32_t x, y;
  uint8_t l, r, d;
  PopMouseEvent(&x, &y, &l, &r, &d);
  EXPECT_EQ(x, 64);
}

TEST_F(Controls, JoysticksAndTheSideRules) {
  auto plug = [](const std::string& line) {
    platform::headless::addScriptLine("+0 " + line);
    platform::headless::advance(1);
    pump();
  };
  plug("joy 0 32768 32768 0");
  initJoy();
  plug("joy 0 32768 0 1");  // joystick 1 up, first button
  SetSideController(0, kControllerJoystick1);
  SetSideController(1, kControllerComputer);
  down(VK_SPACE);
  EXPECT_EQ(ReadSideInputs(), 0);  // joystick against the computer: it presses, with keyboard 1
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  EXPECT_EQ(ControlWords[kControllerJoystick1] & kCtlUp, kCtlUp);
  up(VK_SPACE);
  // Joystick 1 against joystick 2: the first gets keyboard 1, the second
  // keyboard 2 and presses.
  SetSideController(1, kControllerJoystick2);
  down(VK_SPACE);
  down('G');
  EXPECT_EQ(ReadSideInputs(), 1);
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  EXPECT_EQ(SideInput[1] & kCtlButton2, kCtlButton2);
  EXPECT_EQ(SideInput[0] & kCtlButton2, 0);
  up(VK_SPACE);
  up('G');
  SetAnyDeviceMode(true);
  down(VK_RETURN);
  ReadSideInputs();
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1);
  EXPECT_EQ(SideInput[1] & kCtlButton1, kCtlButton1);
  up(VK_RETURN);
  SetAnyDeviceMode(false);
  plug("joyoff 0");
  initJoy();
}

TEST_F(Controls, WaitButtonReleaseWaitsForTheRelease) {
  SetSideController(0, kControllerKeyboard1);
  down(VK_RETURN);
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 250) + " keyup RETURN");
  uint32_t start = GetTickCount();
  WaitButtonRelease();
  EXPECT_GE(GetTickCount() - start, 250u);
  EXPECT_LT(GetTickCount() - start, 280u);
  EXPECT_EQ(SideInput[0], 0);
  EXPECT_EQ(ControlWords[kControllerKeyboard1], 0);
}

TEST_F(Controls, ControllersSaveAndLoad) {
  SetSideController(0, kControllerJoystick2);
  SetSideController(1, kControllerKeyboard1);
  MemoryFile f;
  ASSERT_TRUE(SaveControllers(f));
  EXPECT_EQ(f.data, std::string("\x02\x03", 2));
  SetSideController(0, 0);
  SetSideController(1, 0);
  f.seek(0, 0);
  ASSERT_TRUE(LoadControllers(f));
  EXPECT_EQ(GetSideController(0), 2);
  EXPECT_EQ(GetSideController(1), 3);
  MemoryFile bad(std::string("\x01\x09", 2));
  EXPECT_FALSE(LoadControllers(bad));
  EXPECT_EQ(GetSideController(1), 3);
  MemoryFile cut("\x01");
  EXPECT_FALSE(LoadControllers(cut));
}

// The halves that read no device: a key held down is not seen by them, the
// computer's presses go on, and what they clear a poll still finds.
TEST_F(Controls, TheHalvesWithoutAPollReadNoKeyAndKeepTheTaps) {
  SetSideController(0, kControllerKeyboard1);
  down(VK_RETURN);
  ComposeSideInputs();
  EXPECT_EQ(SideInput[0], 0) << "no poll, no key";
  EXPECT_EQ(SideInput[1], kCtlButton1) << "the computer presses on";
  ClearControlWords();
  AssignSideController(1, kControllerComputer);
  ReadSideInputs();
  EXPECT_EQ(SideInput[0] & kCtlButton1, kCtlButton1) << "the poll finds the key";
  up(VK_RETURN);
}

// The link's words as the lockstep agreed them: with frame sync the remote
// side's word is also the remote control word; without it both sides' words
// and their controllers' words are cleared.
TEST_F(Controls, TheLinkedWordsReachTheControls) {
  struct Case {
    int remoteSide;
    uint16_t side[2];
    uint16_t remoteWord;
  } cases[] = {{1, {kCtlUp, kCtlButton2}, kCtlButton2}, {0, {kCtlLeft, 0}, kCtlLeft}, {-1, {0, 0}, 0x0F0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remoteSide);
    AssignSideController(0, kControllerKeyboard1);
    AssignSideController(1, kControllerJoystick1);
    ControlWords[kControllerKeyboard1] = ControlWords[kControllerJoystick1] = kCtlDown;
    ControlWords[kControllerRemote] = 0x0F0F;
    HandLinkedInputs(c.side, c.remoteSide);
    EXPECT_EQ(SideInput[0], c.side[0]);
    EXPECT_EQ(SideInput[1], c.side[1]);
    EXPECT_EQ(ControlWords[kControllerRemote], c.remoteWord);
    const uint16_t own = c.remoteSide < 0 ? 0 : kCtlDown;
    EXPECT_EQ(ControlWords[kControllerKeyboard1], own);
    EXPECT_EQ(ControlWords[kControllerJoystick1], own);
  }
  AssignSideController(0, kControllerComputer);
  AssignSideController(1, kControllerComputer);
}
