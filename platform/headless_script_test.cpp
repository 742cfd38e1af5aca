// The headless backend's clock of the day, its free space and the script
// steps that wait for a screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "win.h"

namespace {

std::vector<MSG> got;
LRESULT Keep(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP ||
      msg == WM_KEYDOWN)
    got.push_back(MSG{wnd, msg, wp, lp, 0, {}});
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

// A window of its own class with the focus, its first messages taken.
HWND FocusedWindow(WNDPROC proc, const char* className) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, className, "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  SetFocus(w);
  pump(10);
  return w;
}

bool located(int requester, int gadget, int* x, int* y) {
  if (requester != 504 || gadget != 30) return false;
  *x = 95;
  *y = 205;
  return true;
}

// A list of 12 rows, rows 3 to 7 in sight, each 10 pixels high from y 100.
int rowAt(int requester, int gadget, int row, int* x, int* y) {
  if (requester != 605 || gadget != 12) return 1;
  if (row >= 12) return 2;
  if (row < 3 || row > 7) return 3;
  *x = 150;
  *y = 100 + (row - 3) * 10 + 5;
  return 0;
}

// The same list's top row, 3.
int topOf(int requester, int gadget) { return requester == 605 && gadget == 12 ? 3 : -1; }

bool locatedField(int requester, int gadget, int* x, int* y) {
  if (requester != 541 || gadget != 80) return false;
  *x = 60;
  *y = 70;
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
  // Put back at the fixed afternoon, it follows the clock from there (in a
  // child, so that this process keeps its own day for the lines above).
  EXPECT_EXIT(
      {
        platform::headless::advance(7000);
        platform::headless::restartTimeOfDay();
        const bool atStart = platform::timeOfDay() == 905086800;
        platform::headless::advance(3000);
        const bool follows = platform::timeOfDay() == 905086803;
        std::fprintf(stderr, "%s %s\n", atStart ? "start" : "not-start", follows ? "follows" : "stays");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^start follows");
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

// A box shown before the line is due counts; each box goes to one line.
TEST(HeadlessScript, AwaitBoxHoldsTheLinesAfterItUntilSuchABoxIsShown) {
  window();
  pump(10);
  got.clear();
  MessageBoxA(nullptr, "The first one.", "Caption", MB_OK);
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 10) + " await box Caption: The first");
  platform::headless::addScriptLine("+100 post " + std::to_string(WM_USER + 6));
  platform::headless::addScriptLine("+0 await box 90000 The first");
  platform::headless::addScriptLine("+100 post " + std::to_string(WM_USER + 7));
  pump(300);
  ASSERT_EQ(got.size(), 1u) << "the box shown before the first wait lets it go";
  EXPECT_EQ(got[0].message, (UINT)WM_USER + 6);
  pump(1000);
  EXPECT_EQ(got.size(), 1u) << "the second wait needs a box of its own";
  MessageBoxA(nullptr, "Another text.", "Caption", MB_OK);
  pump(1000);
  EXPECT_EQ(got.size(), 1u) << "a box of another text does not end it";
  MessageBoxA(nullptr, "The first again.", "Other", MB_OK);
  DWORD shownAt = GetTickCount();
  pump(50);
  EXPECT_EQ(got.size(), 1u) << "the line after keeps its 100 ms";
  pump(200);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].message, (UINT)WM_USER + 7);
  EXPECT_GE(GetTickCount() - shownAt, 100u);
}

// Poll lines act on the program's reads of the pointer, counted from the
// line's time, with no message taken meanwhile: as a long loop reads them.
TEST(HeadlessScript, PollLinesActOnTheNthReadOfThePointer) {
  HWND w = window();
  pump(10);
  SetCursorPos(40, 50);
  const std::string shot = (std::filesystem::temp_directory_path() / ("poll_shot_" + std::to_string(::getpid()) + ".png")).string();
  std::filesystem::remove(shot);
  platform::headless::addScriptLine("+0 poll 3 move 100 120");
  platform::headless::addScriptLine("+0 poll 2 shot " + shot);
  platform::headless::addScriptLine("+0 poll 5 move 90 120");
  pump(10);
  got.clear();
  // No message is taken from here on: only the reads move the script.
  std::vector<POINT> reads;
  bool shotAfterSecond = false;
  for (int i = 0; i < 6; ++i) {
    POINT p{};
    GetCursorPos(&p);
    reads.push_back(p);
    if (i == 1) shotAfterSecond = std::filesystem::exists(shot);
  }
  const std::vector<std::pair<int, int>> want = {{40, 50}, {40, 50}, {100, 120}, {100, 120}, {90, 120}, {90, 120}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(reads[i].x, want[i].first) << i;
    EXPECT_EQ(reads[i].y, want[i].second) << i;
  }
  EXPECT_TRUE(shotAfterSecond) << "the window captured at the second read";
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) << "a poll move posts nothing";
  std::filesystem::remove(shot);
}

// The times (virtual ms) of each key's downs and ups, for "every".
struct KeyTimes {
  std::vector<DWORD> down, up;
};
KeyTimes keyTimes;
LRESULT KeepKeys(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wp == 'P')
    (msg == WM_KEYDOWN ? keyTimes.down : keyTimes.up).push_back(GetTickCount());
  if (msg >= WM_USER) got.push_back(MSG{wnd, msg, wp, lp, 0, {}});
  return DefWindowProcA(wnd, msg, wp, lp);
}

TEST(HeadlessScript, EveryPressesItsKeyUntilTheRequesterIsShown) {
  HWND w = FocusedWindow(KeepKeys, "EverySteps");
  got.clear();
  keyTimes = KeyTimes{};
  show({});
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 10) + " every 400 key P until requester 631");
  platform::headless::addScriptLine("+100 post " + std::to_string(WM_USER + 7));
  pump(2000);
  EXPECT_TRUE(got.empty()) << "the lines after it wait";
  // A press every 400 ms, each held 50 ms.
  ASSERT_GE(keyTimes.down.size(), 4u);
  ASSERT_LE(keyTimes.down.size(), 6u);
  for (size_t i = 0; i + 1 < keyTimes.down.size(); ++i) {
    EXPECT_GE(keyTimes.down[i + 1] - keyTimes.down[i], 390u);
    EXPECT_LE(keyTimes.down[i + 1] - keyTimes.down[i], 460u);
  }
  for (size_t i = 0; i < keyTimes.up.size(); ++i) {
    EXPECT_GE(keyTimes.up[i] - keyTimes.down[i], 50u);
    EXPECT_LT(keyTimes.up[i] - keyTimes.down[i], 120u);
  }
  show({631});
  DWORD shownAt = GetTickCount();
  pump(300);
  const size_t presses = keyTimes.down.size();
  EXPECT_EQ(keyTimes.up.size(), presses) << "the key is not left down";
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, (UINT)WM_USER + 7);
  EXPECT_GE(GetTickCount() - shownAt, 100u);
  pump(1000);
  EXPECT_EQ(keyTimes.down.size(), presses) << "no press after the requester came";
  show({});
  DestroyWindow(w);
}

// The keys pressed, in order, for "every" with several keys.
std::vector<WPARAM> keysDown;
int keysHeld = 0;
LRESULT KeepKeyOrder(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN) {
    keysDown.push_back(wp);
    ++keysHeld;
  }
  if (msg == WM_KEYUP) --keysHeld;
  return DefWindowProcA(wnd, msg, wp, lp);
}

// "every ... until box": the presses go on until a box holding the text is
// shown, a box the program draws itself and tells of included; a box of
// another text, or one shown before an earlier box line took it, does not
// end them.
LRESULT KeepKeysAndPosts(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER) got.push_back(MSG{wnd, msg, wp, lp, 0, {}});
  return KeepKeyOrder(wnd, msg, wp, lp);
}

TEST(HeadlessScript, EveryUntilABoxPressesUntilTheBoxIsShown) {
  HWND w = FocusedWindow(KeepKeysAndPosts, "EveryUntilBox");
  keysDown.clear();
  keysHeld = 0;
  got.clear();
  platform::headless::clearScript();
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 10) + " every 300 key ESCAPE,RETURN until box OK to quit");
  platform::headless::addScriptLine("+100 post " + std::to_string(WM_USER + 9));
  pump(1000);
  ASSERT_GE(keysDown.size(), 3u);
  EXPECT_EQ(keysDown[0], (WPARAM)VK_ESCAPE);
  EXPECT_EQ(keysDown[1], (WPARAM)VK_RETURN);
  platform::noteMessage(nullptr, "OK to view game statistics? (Y/N) ");
  pump(700);
  EXPECT_TRUE(got.empty()) << "another box's text does not end the presses";
  platform::noteMessage(nullptr, "OK to quit the game? (Y/N) ");
  pump(300);
  const size_t presses = keysDown.size();
  EXPECT_EQ(keysHeld, 0) << "every key let go";
  ASSERT_EQ(got.size(), 1u) << "the lines after it go on";
  EXPECT_EQ(got[0].message, (UINT)WM_USER + 9);
  pump(1000);
  EXPECT_EQ(keysDown.size(), presses) << "no press after the box came";
  // The box was taken: a new line waits for one shown after it.
  platform::headless::addScriptLine("+10 every 300 key ESCAPE until box OK to quit");
  pump(1000);
  EXPECT_GT(keysDown.size(), presses);
  platform::headless::clearScript();
  DestroyWindow(w);
}

TEST(HeadlessScript, EveryWithSeveralKeysPressesThemInTurn) {
  HWND w = FocusedWindow(KeepKeyOrder, "EveryInTurn");
  keysDown.clear();
  keysHeld = 0;
  show({});
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 10) + " every 300 key F2,Y,P until requester 631");
  pump(2000);
  ASSERT_GE(keysDown.size(), 6u);
  const WPARAM turn[3] = {VK_F2, 'Y', 'P'};
  for (size_t i = 0; i < keysDown.size(); ++i) EXPECT_EQ(keysDown[i], turn[i % 3]) << "press " << i;
  show({631});
  pump(300);
  const size_t presses = keysDown.size();
  EXPECT_EQ(keysHeld, 0) << "every key let go";
  pump(1000);
  EXPECT_EQ(keysDown.size(), presses) << "no press after the requester came";
  show({});
  DestroyWindow(w);
}

// "linkwait hold": while the program waits on the other machine (the waits
// nested in it counting once) the script stands still, and its lines come
// after the wait as long after it as they were due after its start; an
// "every" presses nothing in the wait and keeps its step after it. Without
// the line they come in the wait.
TEST(HeadlessScript, LinkWaitHoldStandsTheScriptStillInTheWaitsOnTheOtherMachine) {
  HWND w = FocusedWindow(KeepKeys, "LinkWaitSteps");
  namespace hl = platform::headless;
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held" : "not held");
    hl::clearScript();
    got.clear();
    if (hold) hl::addScriptLine("linkwait hold");
    const uint64_t now = hl::nowMillis();
    hl::addScriptLine(std::to_string(now + 100) + " post " + std::to_string(WM_USER + 1));
    hl::addScriptLine("+200 post " + std::to_string(WM_USER + 2));
    pump(60);
    hl::noteLinkWait(true);
    hl::noteLinkWait(true);
    pump(400);
    hl::noteLinkWait(false);
    pump(400);
    EXPECT_EQ(got.size(), hold ? 0u : 2u) << "the lines due in the wait";
    hl::noteLinkWait(false);
    if (!hold) continue;
    pump(30);
    EXPECT_TRUE(got.empty()) << "40 ms still to go";
    pump(20);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, (UINT)WM_USER + 1);
    pump(150);
    EXPECT_EQ(got.size(), 1u) << "the next one keeps its distance";
    pump(100);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, (UINT)WM_USER + 2);
  }
  // An "every" in a held wait.
  hl::clearScript();
  hl::addScriptLine("linkwait hold");
  keyTimes = KeyTimes{};
  show({});
  hl::addScriptLine(std::to_string(hl::nowMillis() + 10) + " every 300 key P until requester 631");
  pump(320);
  ASSERT_EQ(keyTimes.down.size(), 2u);
  hl::noteLinkWait(true);
  const DWORD waited = GetTickCount();
  pump(1000);
  hl::noteLinkWait(false);
  EXPECT_EQ(keyTimes.down.size(), 2u) << "no press in the wait";
  // The second press went down 10 ms before the wait: it is held through
  // it, and goes up 40 ms after it.
  EXPECT_EQ(keyTimes.up.size(), 1u);
  pump(400);
  ASSERT_GE(keyTimes.up.size(), 2u);
  EXPECT_GE(keyTimes.up[1] - keyTimes.down[1], 1050u);
  EXPECT_LE(keyTimes.up[1] - keyTimes.down[1], 1070u);
  ASSERT_EQ(keyTimes.down.size(), 3u);
  EXPECT_GE(keyTimes.down[2], waited + 1000);
  EXPECT_GE(keyTimes.down[2] - keyTimes.down[1], 1290u) << "its step with the wait left out";
  EXPECT_LE(keyTimes.down[2] - keyTimes.down[1], 1320u);
  show({631});
  pump(100);
  hl::clearScript();
  show({});
  DestroyWindow(w);
}

// Held, a wait on the other machine moves the program's clock only by its
// sleeps, however often the link reads the clock while the other machine is
// slow, and lasts whole ticks of 17 ms: the program's tick timers keep their
// phase against the script's lines whatever the other machine's pace. Not
// held, it lasts what it took.
TEST(HeadlessScript, AHeldLinkWaitLastsWholeTicksAndItsClockReadsTakeNoTime) {
  namespace hl = platform::headless;
  struct Case {
    bool hold;
    DWORD sleepMs;
    int reads;
    DWORD lasts;
  };
  for (const Case& c : {Case{true, 0, 0, 0}, Case{true, 0, 5000, 0}, Case{true, 1, 3, 17}, Case{true, 17, 0, 17},
                        Case{true, 50, 100, 51}, Case{true, 1000, 2000, 1003}, Case{false, 0, 5000, 5},
                        Case{false, 50, 0, 50}}) {
    SCOPED_TRACE(testing::Message() << (c.hold ? "held " : "not held ") << c.sleepMs << " ms, " << c.reads
                                    << " reads");
    hl::clearScript();
    if (c.hold) hl::addScriptLine("linkwait hold");
    const DWORD from = GetTickCount();
    hl::noteLinkWait(true);
    for (int i = 0; i < c.reads; ++i) GetTickCount();
    if (c.sleepMs) Sleep(c.sleepMs);
    hl::noteLinkWait(false);
    // The read before the wait and the one after each move the clock 1 us.
    const DWORD took = GetTickCount() - from;
    EXPECT_GE(took, c.lasts);
    EXPECT_LE(took, c.lasts + 1);
  }
  hl::clearScript();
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

TEST(HeadlessScript, PickClicksTheRowOfAShownRequestersList) {
  window();
  pump(10);
  platform::setListRowLocator(rowAt);
  show({605});
  struct Case {
    const char* line;
    int clicks;  // 0: refused with the reason on standard error
    int y;
    const char* reason;
  } cases[] = {
      {"pick 605 12 3", 1, 105, ""},
      {"pick 605 12 7", 1, 145, ""},
      {"dblpick 605 12 5", 2, 125, ""},
      {"pick 605 12 9", 0, 0, "shows other rows: scroll it first"},
      {"pick 605 12 12", 0, 0, "has no such row"},
      {"pick 605 13 0", 0, 0, "is not a list of a shown requester"},
      {"pick 605 12 two", 0, 0, "needs R G ROW, three numbers"},
      {"pick 605 12", 0, 0, "needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    got.clear();
    testing::internal::CaptureStderr();
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 5) + " " + c.line);
    pump(100);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(got.size(), (size_t)c.clicks * 2);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].message, (UINT)(i % 2 ? WM_LBUTTONUP : WM_LBUTTONDOWN));
      EXPECT_EQ(GET_X_LPARAM(got[i].lParam), 150);
      EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), c.y);
    }
    if (c.clicks == 0) EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    else EXPECT_EQ(err.find("headless: script"), std::string::npos) << err;
  }
}

TEST(HeadlessScript, RowStepsCountFromTheTopRowShown) {
  window();
  pump(10);
  platform::setListRowLocator(rowAt);
  platform::setListTopLocator(topOf);
  show({605});
  struct Case {
    const char* line;
    int clicks;  // 0: refused with the reason on standard error
    UINT down;
    int y;
    const char* reason;
  } cases[] = {
      {"row 605 12 0", 1, WM_LBUTTONDOWN, 105, ""},          // row 3
      {"row 605 12 4", 1, WM_LBUTTONDOWN, 145, ""},          // row 7, the last in sight
      {"double 605 12 2", 2, WM_LBUTTONDOWN, 125, ""},       // row 5
      {"right 605 12 1", 1, WM_RBUTTONDOWN, 115, ""},        // row 4
      {"row 605 12 5", 0, 0, 0, "shows other rows: scroll it first"},
      {"row 605 12 9", 0, 0, 0, "has no such row"},
      {"double 605 13 0", 0, 0, 0, "is not a list of a shown requester"},
      {"right 605 12 -1", 0, 0, 0, "needs R G N, three numbers"},
      {"row 605 12", 0, 0, 0, "needs R G N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    got.clear();
    testing::internal::CaptureStderr();
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 5) + " " + c.line);
    pump(100);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(got.size(), (size_t)c.clicks * 2);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].message, i % 2 ? c.down + 1 : c.down);
      EXPECT_EQ(GET_X_LPARAM(got[i].lParam), 150);
      EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), c.y);
    }
    if (c.clicks == 0) EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    else EXPECT_EQ(err.find("headless: script"), std::string::npos) << err;
  }
  platform::setListTopLocator(nullptr);
}

TEST(HeadlessScript, TypeIntoAGadgetClicksItFirst) {
  window();
  pump(10);
  platform::setGadgetLocator(locatedField);
  struct Case {
    std::vector<int> shown;
    const char* line;
    bool clicked;
    std::vector<WPARAM> keys;
    const char* reason;
  } cases[] = {
      {{541}, "type 541 80 99", true, {'9', '9'}, ""},
      {{541}, "type 541 80 A b", true, {VK_SHIFT, 'A', VK_SPACE, 'B'}, ""},
      // Not a shown requester: the words are the text.
      {{}, "type 541 80 7", false, {'5', '4', '1', VK_SPACE, '8', '0', VK_SPACE, '7'}, ""},
      {{541}, "type 541 7", false, {'5', '4', '1', VK_SPACE, '7'}, ""},
      {{541}, "type 541 81 5", false, {}, "requester 541 has no gadget 81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    show(c.shown);
    got.clear();
    testing::internal::CaptureStderr();
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 5) + " " + c.line);
    pump(100);
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<WPARAM> keys;
    size_t clicks = 0;
    for (const MSG& m : got) {
      if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
      if (m.message == WM_LBUTTONDOWN) {
        ++clicks;
        EXPECT_TRUE(keys.empty()) << "the click comes first";
        EXPECT_EQ(GET_X_LPARAM(m.lParam), 60);
        EXPECT_EQ(GET_Y_LPARAM(m.lParam), 70);
      }
    }
    EXPECT_EQ(clicks, c.clicked ? 1u : 0u);
    EXPECT_EQ(keys, c.keys);
    if (*c.reason) { EXPECT_NE(err.find(c.reason), std::string::npos) << err; }
  }
  platform::setGadgetLocator(nullptr);
}

// GetAsyncKeyState: 0x8000 while the key is down, 0x0001 for a press since
// the last call for that key, whoever read the key's messages meanwhile; a
// press that comes after a pause in the calls (a quarter of a second) is not
// told: a screen that polls nothing read it from its messages.
TEST(HeadlessKeys, TheAsyncStateKeepsAPressForTheNextCall) {
  SetFocus(window());
  pump(10);
  GetAsyncKeyState('K');
  struct Case {
    const char* what;
    std::vector<const char*> lines;  // 1 ms apart, the messages read after
    DWORD pumpMs;
    std::vector<int> reads;
  } cases[] = {
      {"a tap between two calls", {"key K"}, 20, {0x0001, 0}},
      {"two taps between two calls are one press", {"key K", "key K"}, 20, {0x0001, 0}},
      {"a press held", {"keydown K"}, 20, {0x8001, 0x8000, 0x8000}},
      {"its release is no press", {"keyup K"}, 20, {0, 0}},
      {"pressed and let go again", {"keydown K", "keyup K"}, 20, {0x0001, 0}},
      {"another key's press is its own", {"key J"}, 20, {0}},
      {"a tap after a pause in the calls", {"key K"}, 400, {0, 0}},
      {"a press held over a pause is down", {"keydown K"}, 400, {0x8000, 0x8000}},
      {"and polled again its taps count", {"keyup K", "key K"}, 20, {0x0001, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t at = platform::headless::nowMillis() + 2;
    for (const char* line : c.lines) platform::headless::addScriptLine(std::to_string(at++) + " " + line);
    pump(c.pumpMs);
    for (size_t i = 0; i < c.reads.size(); ++i)
      EXPECT_EQ((unsigned short)GetAsyncKeyState('K'), (unsigned short)c.reads[i]) << "read " << i;
  }
  GetAsyncKeyState('J');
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
  EXPECT_EXIT(
      {
        window();
        uint64_t now = platform::headless::nowMillis();
        platform::headless::addScriptLine(std::to_string(now) + " await box 2000 Never shown");
        pump(5000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(125), "await box 2000 Never shown: no such message box within 2000 ms");
}
