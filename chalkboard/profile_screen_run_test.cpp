// A coaching profile on its screens in the real program: from the main
// screen's button, a situation picked by its bands, two plays placed from
// the 4-play view with weights 3 and 1 and copied to every situation, an
// extra point, the substitution percentages, and the profile saved with
// its plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_run_steps.h"
#include "golden/golden.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

constexpr int kMain = 1900, kReturn = 19, kProfileButton = 4, kScreen = 1960, kCopy = 1962, kPat = 1964;
constexpr int kCellY = 58 + 70;

std::string n(int v) { return std::to_string(v); }

TEST(ProfileScreenRunTest, AProfileIsEditedOnItsScreensAndSavedWithItsPlan) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  {
    GamePlanData plan;
    plays_run::stockPlan(plan, {"ISTICK", "GUNCHECK", "ISTICK", "GUNCHECK"});
    ASSERT_FALSE(HasFatalFailure());
    plan.name = "RUNPLAN";
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    // A new profile that carries the plan its views show.
    CoachingProfile fresh;
    fresh.loaded = 1;
    fresh.side = 1;
    ASSERT_EQ(WriteProfileFile(r.folder.file("MYPROF.prf").c_str(), fresh, &plan), 1);
    SetEditorDataFolder(nullptr);
  }
  Script s;
  s.await(kMain).shot("screens_main.png", 1500);
  // No profile yet: the button asks the side (Offense) and runs the chooser;
  // the profile brings its plan ("Load included game plan?": Yes).
  s.line("answer dialog 114 = 1111").line("answer dialog 114 = 1111");
  s.press(kMain, kProfileButton, 500).line("+400 shot screens_profile_chooser.png").line("+0 await 126");
  s.line("+100 pick 126 1090 0").line("+100 press 126 1");
  s.await(kScreen).shot("screens_profile.png", 500);
  // Third down, 2-5 yards, between the 35s, tied.
  for (int g : {605, 608, 613, 619}) s.press(kScreen, g);
  s.shot("screens_profile_bands.png", 300);
  // "4 Plays", then slot 1-1 into the first field and 1-2 into the second.
  s.line("answer dialog 114 = 1111");
  s.press(kScreen, 587, 300).shot("screens_profile_four_plays.png", 500);
  s.press(kScreen, 571).line("+100 click " + n(28 + 60) + " " + n(kCellY));
  s.press(kScreen, 574).line("+100 click " + n(28 + 128 + 60) + " " + n(kCellY));
  s.press(kScreen, 626).press(kScreen, 626).press(kScreen, 627);
  s.shot("screens_profile_placed.png", 300);
  // Copied to every situation.
  s.press(kScreen, 588).await(kCopy);
  for (int g : {31, 32, 35, 36, 33, 34, 38, 52, 55, 56, 39, 40, 42, 43, 44, 45, 46, 48, 49, 50}) s.press(kCopy, g, 50);
  s.shot("screens_profile_copy.png", 300).press(kCopy, 57);
  // The copy is one loop that reads the pointer once a situation: moved
  // meanwhile, the busy runner runs right, then back to the left.
  s.line("+0 poll 600 move 360 195").line("+0 poll 601 shot screens_profile_busy_right.png");
  s.line("+0 poll 1500 move 280 155").line("+0 poll 1501 shot screens_profile_busy_left.png");
  s.shot("screens_profile_copied.png", 500);
  // The PAT requester: the first field's weight to 2.
  s.press(kScreen, 585).await(kPat).press(kPat, 133).shot("screens_profile_pat.png", 300);
  s.press(kScreen, 585);
  // Receivers' out from 70 to 90 takes their in with it.
  s.press(kScreen, 586).line("+400 shot screens_profile_subs_open.png").line("+0 await 125").line("+100 spin 125 1247 +20");
  s.line("+300 shot screens_profile_subs.png").line("+100 press 125 1");
  // Saved with its plan.
  s.press(kScreen, 584).line("+400 shot screens_profile_save.png").line("+0 await 126").line("+100 edit 126 1267 SCREENPR");
  s.line("+100 press 126 1").shot("screens_profile_saved.png", 500);
  s.press(kScreen, 591).shot("screens_back.png", 500);
  s.line("answer dialog 114 = 1111").line("answer dialog 114 = 1112");
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"screens_profile.png", "screens_profile_four_plays.png", "screens_profile_placed.png",
                        "screens_profile_copy.png", "screens_profile_pat.png", "screens_profile_subs.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;

  EXPECT_TRUE(golden::CapturedFrameMatches("editor_profile_screen_four_plays",
                                           r.folder.file("screens_profile_placed.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_profile_pat_requester", r.folder.file("screens_profile_pat.png")));
  // The runner caught inside the copy, each time where the pointer took it.
  ASSERT_TRUE(r.folder.exists("screens_profile_busy_right.png")) << r.result.errors;
  ASSERT_TRUE(r.folder.exists("screens_profile_busy_left.png")) << r.result.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_profile_copy_busy_right",
                                           r.folder.file("screens_profile_busy_right.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_profile_copy_busy_left",
                                           r.folder.file("screens_profile_busy_left.png")));

  const std::string saved = r.folder.file("SCREENPR.prf");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  EXPECT_EQ(std::filesystem::file_size(saved) % 4, 2u) << "an offence profile with its plan";
  bool embedded = false;
  EXPECT_EQ(ProfileFileSide(saved.c_str(), &embedded), 1);
  EXPECT_TRUE(embedded);
  CoachingProfile p;
  ASSERT_EQ(ReadProfileFile(saved.c_str(), p, 1, nullptr), 1);
  for (int number = 0; number < kSituations; ++number) {
    const uint8_t* e = p.Situation(number);
    ASSERT_EQ(e[0], kSlotChoice + 0) << number;
    ASSERT_EQ(e[1] & kWeightMask, 3) << number;
    ASSERT_EQ(e[2], kSlotChoice + 1) << number;
    ASSERT_EQ(e[3] & kWeightMask, 1) << number;
  }
  EXPECT_EQ(p.PatSituation(0)[1] & kWeightMask, 2);
  EXPECT_EQ(p.subPairs[3].outPercent, 90);
  EXPECT_EQ(p.subPairs[3].inPercent, 90);
}

}  // namespace
