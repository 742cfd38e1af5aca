/*
 * Drives the key commands in two ways: by window messages that pass through the real control
 * polling and the installed hook, and by direct calls with scan codes. The seams are replaced by
 * functions that record a word in calls, so a test can compare what was called. Keys posted
 * beforehand wait until ReadControls or AnyKeyOrButton fetches them, and this is how a pause,
 * which loops inside a single ReadControls, can be started and ended from one thread.
 */
#include "key_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_settings.h"
#include "kit_test_support.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"

namespace {

// At namespace scope because the seams are plain function pointers and their lambdas cannot
// capture.
std::vector<std::string> calls;

class Keys : public kittest::KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    calls.clear();
    // The link and redraw seams stay null, so these tests also run the null checks in the
    // commands.
    KeySeams s;
    s.quitKey = [] { calls.push_back("quit"); };
    s.statsKey = [] { calls.push_back("stats"); };
    s.cameraScreen = [] { calls.push_back("camera"); };
    SetKeySeams(s);
    CurrentFieldOptions() = FieldOptions{};
    CurrentGameSettings() = GameSettings{};
    ScreenGame().mode = sim::kModeExhibition;
  }
  void TearDown() override {
    // The hook and the seams are globals and would otherwise act in the next test.
    SetKeyHook(nullptr);
    SetKeySeams(KeySeams{});
    CurrentFieldOptions() = FieldOptions{};
    KitScreen::TearDown();
  }
  // A key pressed and let go, as the window sees it.
  static void key(int vk) {
    PostMessageA(hwndApp, WM_KEYDOWN, (WPARAM)vk, 0);
    PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    WaitForMessageQueueToEmpty(0);
  }
  int screenshots() const {
    int n = 0;
    // rfind with position 0 matches at the start of the name only, so this is a prefix test.
    for (auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind("QX98", 0) == 0) ++n;
    return n;
  }
};

TEST_F(Keys, F6SavesAScreenshotEvenWhileTheGameIsPaused) {
  InstallKeyHook();
  key(VK_F6);
  EXPECT_EQ(ReadControls(), 0) << "the hook takes F6";
  EXPECT_EQ(screenshots(), 1);
  // P pauses; F6 inside the pause, then P again to go on.
  key('P');
  key(VK_F6);
  // Must be queued before ReadControls is called: the pause loop runs inside that call and goes on
  // until it meets a P.
  key('P');
  EXPECT_EQ(ReadControls(), 0) << "the hook takes the P that paused";
  EXPECT_EQ(screenshots(), 2);
  EXPECT_FALSE(ModuleEnding());
}

TEST_F(Keys, PauseDrawsItsBoxAndPutsBackWhatItCovered) {
  backdrop();
  // One byte a pixel, taken before the box is drawn.
  const std::vector<uint8_t> before(vm_buffptr, vm_buffptr + 640 * 480);
  InstallKeyHook();
  key('P');
  key('P');
  ReadControls();
  EXPECT_EQ(std::vector<uint8_t>(vm_buffptr, vm_buffptr + 640 * 480), before);
}

TEST_F(Keys, PDoesNothingThroughTheHookInATwoPlayerGameOrAReplay) {
  InstallKeyHook();
  for (int which = 0; which < 2; ++which) {
    ScreenGame().twoPlayer = which == 0;
    ScreenGame().replayShowing = which == 1;
    key('P');
    // P coming back shows that the hook declined it. Had it paused, the call would not have
    // returned, as no second P is waiting.
    EXPECT_EQ(ReadControls(), kScanP) << which;
  }
}

TEST_F(Keys, TheOptionKeysToggleTheirBits) {
  struct Case {
    int scan;
    int byte;  // 0 A, 1 B
    uint8_t bit;
  } cases[] = {{kScanW, 1, 0x01}, {kScanM, 1, 0x02}, {kScanG, 1, 0x08},
               {kScanN, 1, 0x10}, {kScanE, 0, 0x04}, {kScanT, 0, 0x02}};
  for (const Case& c : cases) {
    CurrentFieldOptions() = FieldOptions{};
    // Cleared for each key, so that the check below proves this key set it.
    CurrentGameSettings().changed = false;
    ASSERT_TRUE(HandleOptionKey(c.scan)) << c.scan;
    const FieldOptions& o = CurrentFieldOptions();
    // The options start at 255, so a first press clears the bit: W gives 255 & ~0x01 = 254 in
    // displayB, while displayA must stay at 255. The second press brings 255 back.
    EXPECT_EQ(c.byte ? o.displayB : o.displayA, (uint8_t)(255 & ~c.bit)) << c.scan;
    EXPECT_EQ(c.byte ? o.displayA : o.displayB, 255) << c.scan;
    EXPECT_TRUE(CurrentGameSettings().changed);
    HandleOptionKey(c.scan);
    EXPECT_EQ(c.byte ? o.displayB : o.displayA, 255) << c.scan;
  }
  // F5 steps the detail level round.
  for (int step : {1, 2, 3, 0, 1}) {
    ASSERT_TRUE(HandleOptionKey(kScanF5));
    EXPECT_EQ(CurrentFieldOptions().indicatorMode, step);
  }
  EXPECT_TRUE(HandleOptionKey(2));
  EXPECT_TRUE(HandleOptionKey(11));
  ScreenGame().twoPlayer = true;
  EXPECT_FALSE(HandleOptionKey(2)) << "no camera views in a two-player game";
  // 12 is the first code past the digit row and 62 lies between F3 and F5; a refused key must
  // return false so that callers do not redraw for it.
  for (int other : {0, 12, 16, 19, 57, 62})
    EXPECT_FALSE(HandleOptionKey(other)) << other;
}

// Calls KeyCommand directly, with no hook involved. Escape gets through in an unattended game
// while F2 does not, which fixes the order of the tests in KeyCommand.
TEST_F(Keys, TheTicksCommands) {
  struct Case {
    uint8_t mode;
    bool twoPlayer;
    int scan;
    const char* call;  // null: none
  } cases[] = {
      {sim::kModeExhibition, false, kScanEscape, "quit"}, {sim::kModeUnattended, false, kScanEscape, "quit"},
      {sim::kModeExhibition, false, kScanF2, "stats"},    {sim::kModeExhibition, true, kScanF2, nullptr},
      {sim::kModeUnattended, false, kScanF2, nullptr},    {sim::kModeExhibition, false, kScanF9, "camera"},
      {sim::kModeExhibition, true, kScanF9, nullptr},     {sim::kModeExhibition, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    calls.clear();
    ScreenGame().mode = c.mode;
    ScreenGame().twoPlayer = c.twoPlayer;
    KeyCommand(c.scan);
    EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
        << (int)c.mode << " " << c.twoPlayer << " " << c.scan;
  }
  // An unattended game takes no option key.
  ScreenGame().mode = sim::kModeUnattended;
  ScreenGame().twoPlayer = false;
  KeyCommand(kScanW);
  EXPECT_EQ(CurrentFieldOptions().displayB, 255);
  ScreenGame().mode = sim::kModeExhibition;
  KeyCommand(kScanW);
  EXPECT_EQ(CurrentFieldOptions().displayB, 254);
}

TEST_F(Keys, AKeypadKeyDoesNotSkipAnEndOfPlayDisplayEnterDoes) {
  InstallKeyHook();
  EXPECT_FALSE(AnyKeyOrButton());
  // Arrows, Home and Page Down share the keypad's scan codes, so they are held to the same rule,
  // both when pressed and when let go.
  for (int vk : {VK_NUMPAD8, VK_NUMPAD5, VK_UP, VK_LEFT, VK_HOME, VK_NEXT}) {
    PostMessageA(hwndApp, WM_KEYDOWN, (WPARAM)vk, 0);
    WaitForMessageQueueToEmpty(0);
    EXPECT_FALSE(AnyKeyOrButton()) << vk;
    PostMessageA(hwndApp, WM_KEYUP, (WPARAM)vk, 0);
    WaitForMessageQueueToEmpty(0);
    EXPECT_FALSE(AnyKeyOrButton()) << vk;
  }
  PostMessageA(hwndApp, WM_KEYDOWN, (WPARAM)VK_RETURN, 0);
  WaitForMessageQueueToEmpty(0);
  EXPECT_TRUE(AnyKeyOrButton());
  // Held, it is a button still.
  EXPECT_TRUE(AnyKeyOrButton());
  PostMessageA(hwndApp, WM_KEYUP, (WPARAM)VK_RETURN, 0);
  WaitForMessageQueueToEmpty(0);
  // The first call after the release goes unchecked; the one after it has to be false.
  AnyKeyOrButton();
  EXPECT_FALSE(AnyKeyOrButton());
  // Pressed and let go before the controls are read, yet it must still be reported.
  key('X');
  EXPECT_TRUE(AnyKeyOrButton());
}

TEST_F(Keys, InTheFrontEndsModeAnyKeyEndsTheModule) {
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver driver(frame, presentation);
  // Set before ShowGame, because the hook looks at ScreenGame().mode and SetUp left that at an
  // exhibition game.
  driver.setup.mode = sim::kModeOther;
  ShowGame(&driver);
  InstallKeyHook();
  key('X');
  // Stays -1 if nothing is thrown, so a missing exit fails the check as well as a wrong code.
  int next = -1;
  try {
    ReadControls();
  } catch (const sim::ModuleExit& e) {
    next = e.next;
  }
  EXPECT_EQ(next, 1);
  // The driver is a local, so the screens must let go of it before it is destroyed.
  ShowGame(nullptr);
}

}  // namespace
