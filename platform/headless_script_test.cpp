// The headless backend's clock of the day, its free space and the script
// steps that wait for a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "win.h"

namespace {

std::vector<MSG> got;
LRESULT Keep(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) got.push_back(MSG{wnd, msg, wp, lp, 0, {}});
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND window() {
  static HWND w = nullptr;
  if (!w) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Keep;
    wc.lpszClassName = "ScriptSteps";
    RegisterClassA(&wc);
    w = CreateWindowExA(0, "ScriptSteps", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
  }
  return w;
}

// Runs the message loop for ms of virtual time.
void pump(DWORD ms) {
  DWORD until = GetTickCount() + ms;
  MSG m;
  while (GetTickCount() < until) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

bool located(int requester, int gadget, int* x, int* y) {
  if (requester != 504 || gadget != 30) return false;
  *x = 95;
  *y = 205;
  return true;
}

void show(std::vector<int> numbers) { platform::noteRequesters(numbers.data(), (int)numbers.size()); }

}  // namespace

TEST(HeadlessClock, TimeOfDayStartsFixedAndFollowsTheVirtualClock) {
  int64_t first = platform::timeOfDay();
  uint64_t ms = platform::headless::nowMillis();
  EXPECT_EQ(first, 905086800 + (int64_t)(ms / 1000));
  platform::headless::advance(5000);
  EXPECT_EQ(platform::timeOfDay() - first, 5);
}

TEST(HeadlessDisk, FreeSpaceAsToldOrFailing) {
  DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
  platform::headless::setFreeSpace(20000000);
  ASSERT_TRUE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &total));
  uint64_t bytes = (uint64_t)spc * bps * freeClusters;
  EXPECT_LE(bytes, 20000000u);
  EXPECT_GT(bytes, 20000000u - 4096);
  platform::headless::setFreeSpace(-1);
  EXPECT_FALSE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &total));
  platform::headless::addScriptLine("freespace 40000000");
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeClusters, &total));
  EXPECT_GT((uint64_t)spc * bps * freeClusters, 30720000u);
  platform::headless::addScriptLine("freespace fail");
  EXPECT_FALSE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &total));
  platform::headless::useRealFreeSpace();
  EXPECT_TRUE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &total));
  EXPECT_EQ(bps, 512u);
}

TEST(HeadlessScript, AwaitHoldsTheLinesAfterItUntilTheRequesterIsShown) {
  HWND w = window();
  pump(10);
  got.clear();
  show({});
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 10) + " await requester 428");
  platform::headless::addScriptLine("+100 post " + std::to_string(WM_USER + 5));
  pump(1000);
  EXPECT_TRUE(got.empty()) << "nothing passes the wait while 428 is not shown";
  show({428});
  DWORD shownAt = GetTickCount();
  pump(50);
  EXPECT_TRUE(got.empty()) << "the line after keeps its 100 ms";
  pump(200);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, (UINT)WM_USER + 5);
  EXPECT_GE(GetTickCount() - shownAt, 100u);
  (void)w;
}

TEST(HeadlessScript, PressClicksTheCentreTheLocatorGives) {
  window();
  pump(10);
  got.clear();
  platform::setGadgetLocator(located);
  show({504, 621});  // a popup over the menu: the menu is still shown
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 5) + " press 504 30");
  pump(100);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, (UINT)WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 95);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 205);
  EXPECT_EQ(got[1].message, (UINT)WM_LBUTTONUP);
}

TEST(HeadlessScriptDeath, AWaitPastItsLimitFailsTheRun) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        window();
        show({});
        uint64_t now = platform::headless::nowMillis();
        platform::headless::addScriptLine(std::to_string(now) + " await requester 700 2000");
        pump(5000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(125), "requester 700 was not shown within 2000 ms");
  EXPECT_EXIT(
      {
        window();
        platform::setGadgetLocator(located);
        show({504});
        uint64_t now = platform::headless::nowMillis();
        platform::headless::addScriptLine(std::to_string(now) + " press 504 77");
        pump(100);
        std::exit(0);
      },
      ::testing::ExitedWithCode(125), "requester 504 has no gadget 77");
}
