#include <gtest/gtest.h>

#include <string>

#include "headless.h"
#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

// A link that says what it is told and counts the looks for its messages.
class FakeLink : public InputLink {
 public:
  bool GameLinked() const override { return linked; }
  void LookForMessages() override { ++looks; }
  bool linked = false;
  int looks = 0;
};

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    while (vm_getkey()) {
    }
    vm_setkey(VK_SHIFT, 0x8000);
    programLink = GetInputLink();
  }
  void TearDown() override { SetInputLink(programLink); }
  static short scan(int vk) { return (short)((MapVirtualKeyA((UINT)vk, 0) & 0xFF) << 8); }
  InputLink* programLink = nullptr;
};

TEST_F(Input, ShiftIsKeptWithTheKey) {
  vm_setkey(VK_SHIFT, 0);
  EXPECT_EQ(vm_setkey('A', 0), 0);
  vm_setkey(VK_SHIFT, 0x8000);
  vm_setkey('B', 0);
  short s = -1;
  EXPECT_EQ(vm_getkey(&s), scan('A'));
  EXPECT_EQ(s, 0x100);
  EXPECT_EQ(vm_getkey(&s), scan('B'));
  EXPECT_EQ(s, 0);
  s = 7;
  EXPECT_EQ(vm_getkey(&s), 0);
  EXPECT_EQ(s, 7);
}

TEST_F(Input, ReleasesAreIgnored) {
  vm_setkey('C', 0x8000 | 0x4000);
  EXPECT_EQ(vm_getkeys(), 0);
  vm_setkey('C', 0);
  EXPECT_EQ(vm_getkeys(), scan('C'));
}

TEST_F(Input, PunctuationKeysHaveTheirOwnCodes) {
  struct Case {
    int vk;
    short code;
  } cases[] = {{188, 0x6800}, {189, 0x6900}, {190, 0x6A00}};
  for (const Case& c : cases) {
    vm_setkey(c.vk, 0);
    short s;
    EXPECT_EQ(vm_getkey(&s), c.code) << c.vk;
  }
}

TEST_F(Input, AFullRingReadsAsEmpty) {
  for (int i = 0; i < 63; ++i) vm_setkey('A' + i % 26, 0);
  int n = 0;
  while (vm_getkey()) ++n;
  EXPECT_EQ(n, 63);
  for (int i = 0; i < 64; ++i) vm_setkey('A', 0);
  EXPECT_EQ(vm_getkey(), 0);
}

TEST_F(Input, KeyStatusNeedsTheFocus) {
  SetFocus(hwndApp);
  // The key goes down when its message is taken from the queue.
  PostMessageA(hwndApp, WM_KEYDOWN, 'K', 0);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  int k = (int)MapVirtualKeyA('K', 0);
  EXPECT_EQ(vm_keystatus(k), (short)0x8000);
  HWND other = golden::MakeOtherWindow(0, 0, 10, 10);
  ASSERT_TRUE(other);
  SetFocus(other);
  EXPECT_EQ(vm_keystatus(k), 0);
  SetFocus(hwndApp);
  EXPECT_EQ(vm_keystatus(k), (short)0x8000);
  PostMessageA(hwndApp, WM_KEYUP, 'K', 0);
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(vm_keystatus(k), 0);
  DestroyWindow(other);
}

namespace {

void key(int vk, bool down) {
  PostMessageA(hwndApp, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)vk, 0);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

TEST_F(Input, GreyKeysReadAsTheKeypadsScanCodes) {
  SetFocus(hwndApp);
  struct {
    int vk, scan;
  } cases[] = {{VK_UP, 72}, {VK_NUMPAD8, 72}, {VK_DOWN, 80}, {VK_LEFT, 75}, {VK_RIGHT, 77},
               {VK_HOME, 71}, {VK_NUMPAD7, 71}, {VK_RETURN, 28}, {VK_RSHIFT, 54}};
  for (auto& c : cases) {
    EXPECT_EQ(vm_keystatus(c.scan), 0) << c.vk;
    key(c.vk, true);
    EXPECT_EQ(vm_keystatus(c.scan), (short)0x8000) << c.vk;
    key(c.vk, false);
    EXPECT_EQ(vm_keystatus(c.scan), 0) << c.vk;
  }
  EXPECT_EQ(vm_keystatus(0), 0);
  EXPECT_EQ(vm_keystatus(300), 0);
}

namespace {

// Keys as the keyboard gives them: a script line of the headless backend,
// taken at once, the messages read as a message loop reads them.
void keyboard(const std::string& line) {
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 1) + " " + line);
  DWORD until = GetTickCount() + 5;
  MSG m;
  while (GetTickCount() < until) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
}

}  // namespace

// A tap between two polls: vm_keypressed counts it at the next poll, once;
// vm_keystatus tells only of a key held. A tap made while another window
// has the focus is not the game's when the focus comes back, nor one made
// while the key was not polled.
TEST_F(Input, AKeyTappedBetweenTwoPollsCountsAtTheNext) {
  SetFocus(hwndApp);
  const int enter = 28, up = 72;
  vm_keypressed(enter);
  vm_keypressed(up);
  keyboard("key RETURN");
  EXPECT_EQ(vm_keypressed(enter), (short)0x8000);
  EXPECT_EQ(vm_keypressed(enter), 0);
  keyboard("key RETURN");
  EXPECT_EQ(vm_keystatus(enter), 0);
  // The grey arrow and the keypad's 8 share a code: either's tap counts.
  keyboard("key UP");
  EXPECT_EQ(vm_keypressed(up), (short)0x8000);
  keyboard("keydown UP");
  EXPECT_EQ(vm_keypressed(up), (short)0x8000);
  EXPECT_EQ(vm_keypressed(up), (short)0x8000) << "held";
  keyboard("keyup UP");
  EXPECT_EQ(vm_keypressed(up), 0);
  HWND other = golden::MakeOtherWindow(0, 0, 10, 10);
  ASSERT_TRUE(other);
  SetFocus(other);
  keyboard("key RETURN");
  EXPECT_EQ(vm_keypressed(enter), 0);
  SetFocus(hwndApp);
  EXPECT_EQ(vm_keypressed(enter), 0);
  DestroyWindow(other);
  Sleep(400);
  keyboard("key RETURN");
  EXPECT_EQ(vm_keypressed(enter), 0) << "a tap after a pause in the polls";
  while (vm_getkey()) {
  }
}

TEST_F(Input, KeyJoyIsKeyboardTwosDirections) {
  SetFocus(hwndApp);
  EXPECT_EQ(vm_keyjoy(1), 0);
  key('W', true);
  key('D', true);
  EXPECT_EQ(vm_keyjoy(1), 9);
  EXPECT_EQ(vm_keyjoy(2), 0);
  EXPECT_EQ(vm_keyjoy(0), 0);
  key('W', false);
  key('S', true);
  key('A', true);
  EXPECT_EQ(vm_keyjoy(1), 2 | 4 | 8);
  for (int vk : {'S', 'A', 'D'}) key(vk, false);
  EXPECT_EQ(vm_keyjoy(1), 0);
}

TEST_F(Input, HelpOnlyOutsideATwoPlayerGame) {
  FakeLink link;
  SetInputLink(&link);
  fSWCursorOn = 1;
  fCursorOn = 0;
  link.linked = true;
  vm_setkey(VK_F1, 0);
  EXPECT_EQ(fSWCursorOn, 1);  // nothing left the screen for help
  EXPECT_EQ(vm_getkey(), scan(VK_F1));
  link.linked = false;
  vm_setkey(VK_F1, 0);
  EXPECT_EQ(fSWCursorOn, 0);  // the program made way for the help window
  EXPECT_EQ(fCursorOn, 1);
  vm_getkey();
  SetInputLink(nullptr);
  fSWCursorOn = 1;
  fCursorOn = 0;
  vm_setkey(VK_F1, 0);
  EXPECT_EQ(fSWCursorOn, 0) << "without a link there is no linked game";
  vm_getkey();
}

TEST_F(Input, OnlyAPollingEmptyQueueLooksForTheLinksMessages) {
  FakeLink link;
  SetInputLink(&link);
  WaitForMessageQueueToEmpty(0);
  EXPECT_EQ(link.looks, 0);
  WaitForMessageQueueToEmpty(1);
  EXPECT_EQ(link.looks, 1);
  SetInputLink(nullptr);
  WaitForMessageQueueToEmpty(1);  // no link, nothing to look at
  EXPECT_EQ(link.looks, 1);
}

// The program's link hands itself in as it loads, outside any linked game.
TEST_F(Input, TheProgramsLinkIsHandedIn) {
  ASSERT_NE(programLink, nullptr);
  EXPECT_FALSE(programLink->GameLinked());
}

TEST_F(Input, Mouse) {
  mouse_x = 12;
  mouse_y = 34;
  mouse_button1 = 1;
  mouse_button2 = 0;
  short x = 0, y = 0;
  EXPECT_EQ(vm_get_mouse(&x, nullptr), 1);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(vm_mouse_x, 12);
  EXPECT_EQ(vm_mouse_y, 34);
  EXPECT_EQ(vm_get_mouse(nullptr, &y), 1);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(vm_mouse_button(0), 1);
  EXPECT_EQ(vm_mouse_button(1), 0);
  EXPECT_EQ(vm_define_mouse_area(0, 0, 10, 10), 0);
  vm_havemouse = 1;
  EXPECT_EQ(vm_define_mouse_area(0, 0, 10, 10), 1);
  EXPECT_EQ(vm_reset_mouse(), 1);
  EXPECT_EQ(vm_havemouse, 0);
  EXPECT_EQ(vm_mouse_x, 0);
  EXPECT_EQ(vm_set_mouse(5, 6), 1);
  POINT p, c{5, 6};
  GetCursorPos(&p);
  ClientToScreen(hwndApp, &c);
  EXPECT_EQ(p.x, c.x);
  EXPECT_EQ(p.y, c.y);
}

TEST_F(Input, Centring) {
  HWND parent = golden::MakeOtherWindow(100, 100, 400, 300);
  HWND child = golden::MakeOtherWindow(0, 0, 100, 50);
  ASSERT_TRUE(parent && child);
  CenterInWindow(child, parent, 0);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 225);
  EXPECT_EQ(r.right - r.left, 100);
  CenterWindow(child);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 100) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 50) / 2);
  SetActiveWindow(child);
  TakeControl();
  EXPECT_EQ(GetActiveWindow(), hwndApp);
  DestroyWindow(child);
  DestroyWindow(parent);
}

}  // namespace
