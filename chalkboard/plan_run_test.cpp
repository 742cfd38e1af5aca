// Game plans in the real program, the editor run in a window: the menu's
// Quick Plan fills the 64 slots, the plan window shows them in its three
// sizes, and the chooser saves the plan, whose size tells its side.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_run_steps.h"
#include "plays/game_plan.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";
constexpr const char* kDontSave = "1112";

// A menu command, and time for what it opens to come up.
void menu(Script& s, int command) {
  const std::string id = std::to_string(command);
  s.line("+0 move 30 1").line("+300 menu " + id).line("+300 shot plan_after_" + id + ".png");
}

TEST(PlanRunTest, AQuickPlanFromTheMenuIsShownInThreeSizesAndSaved) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  Script s;
  s.await(kMain).shot("plan_main.png", 1500);
  menu(s, 40056);
  s.line("+0 await 145");
  for (int i = 0; i < 16; ++i) s.line("+50 spin 145 " + std::to_string(1566 + i) + " +4");
  s.line("+50 spin 145 1566 +1");  // refused: 65
  s.line("+300 shot plan_quick_dialog.png").line("+100 press 145 1");
  s.line("+0 await 139").line("+500 shot plan_window_4.png");
  menu(s, 40038);
  s.line("+500 shot plan_window_32.png");
  menu(s, 40039);
  s.line("+500 shot plan_window_64.png");
  menu(s, 40024);
  s.line("+0 await 126").line("+100 edit 126 1267 QUICKOFF").line("+300 shot plan_save_dialog.png");
  s.line("+100 press 126 1");
  s.line("answer dialog 114 = " + std::string(kYes)).line("answer dialog 114 = " + std::string(kDontSave));
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script", "Invalid file name"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"plan_quick_dialog.png", "plan_window_4.png", "plan_window_32.png", "plan_window_64.png",
                        "plan_save_dialog.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  const std::string saved = r.folder.file("QUICKOFF.pln");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  EXPECT_EQ(std::filesystem::file_size(saved) % 2, 0u) << "an offence plan";
  GamePlanData plan;
  ASSERT_EQ(ReadPlanFile(saved.c_str(), plan, 1, 1), 1);
  EXPECT_EQ(plan.playCount, 64);
}

}  // namespace
