// Adding plays to a game plan in the real program, the editor run in a
// window: a stock play loaded through the file menu goes in by the file
// menu's "Add to Plan", the same play saved under a new name by the menu's
// "Add Play to Game Plan", and the plan saved holds both in their slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_run_steps.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

constexpr int kMain = 1900, kReturn = 19;

void menu(Script& s, int command, const std::string& shotName) {
  s.line("+0 move 30 1").line("+300 menu " + std::to_string(command)).line("+300 shot " + shotName);
}

TEST(PlanAddRunTest, BothAddsPutTheirPlayIntoTheNextEmptySlotOfTheSavedPlan) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  std::filesystem::create_directory(r.folder.file("Custom"));
  const char* names[4] = {"GUNCHECK", "GUNCHECK", "GUNCHECK", "GUNCHECK"};
  {
    GamePlanData plan;
    plays_run::stockPlan(plan, {names, names + 4});
    ASSERT_FALSE(HasFatalFailure());
    plan.name = "AAPLAN";
    ASSERT_EQ(WritePlanFile(r.folder.file("AAPLAN.pln").c_str(), plan), 1);
  }
  Script s;
  s.await(kMain).shot("add_main.png", 1500);
  plays_run::loadStock(s, "ISTICK", "add_load_istick.png");
  s.shot("add_istick.png", 500);
  // The offence plan from the menu's chooser.
  menu(s, 40045, "add_plan_chooser.png");
  s.line("+0 await 126").line("+100 dblpick 126 1090 0").line("+300 shot add_plan_list.png");
  s.line("+100 pick 126 1090 0").line("+100 press 126 1");
  s.line("+0 await 139").shot("add_plan_loaded.png", 500);
  // The plan window lies over the main screen's buttons: closed for now.
  s.line("+0 click 575 15").shot("add_plan_window_closed.png", 300);
  // The file menu's "Add to Plan": the stock play as it was loaded.
  s.press(kMain, plays_run::kFileButton).await(plays_run::kFileMenu).shot("add_file_menu.png", 300);
  s.pick(plays_run::kFileMenu, 2, 0).shot("add_file_menu_added.png", 500);
  // "Add Play to Game Plan": saved as ADDMENU first, then added.
  menu(s, 40052, "add_menu_save_dialog.png");
  s.line("+0 await 112").line("+100 edit 112 1141 ADDMENU").line("+300 shot add_menu_named.png");
  s.line("+100 press 112 1").shot("add_menu_added.png", 500);
  // The plan window again: slots 2-1 and 2-2 hold the two plays.
  menu(s, 40037, "add_plan_window.png");
  s.shot("add_plan_window_shown.png", 300);
  // The plan saved under a new name.
  menu(s, 40024, "add_save_chooser.png");
  s.line("+0 await 126").line("+100 edit 126 1267 ADDED").line("+100 press 126 1").shot("add_saved.png", 500);
  s.line("answer dialog 114 = 1111").line("answer dialog 114 = 1112");
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script", "Could not add play to plan",
                          "Select a play with the file requester first", "Invalid file name"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"add_plan_loaded.png", "add_file_menu.png", "add_file_menu_added.png", "add_menu_named.png",
                        "add_menu_added.png", "add_saved.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  ASSERT_TRUE(r.folder.exists("Custom/ADDMENU.ply")) << r.result.errors;

  const std::string saved = r.folder.file("ADDED.pln");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  EXPECT_EQ(std::filesystem::file_size(saved) % 2, 0u) << "an offence plan";
  GamePlanData plan;
  SetEditorDataFolder(r.folder.path().c_str());
  ASSERT_EQ(ReadPlanFile(saved.c_str(), plan, 1, 1), 1);
  SetEditorDataFolder(nullptr);
  EXPECT_EQ(plan.playCount, 6);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(plan.slots[slot].ShownName(), names[slot]) << slot;
  EXPECT_TRUE(plan.slots[4].IsStock());
  EXPECT_EQ(plan.slots[4].ShownName(), "ISTICK");
  ASSERT_TRUE(plan.slots[5].IsCustom());
  std::string file = plan.slots[5].FileName();
  for (char& c : file)
    if (c == '/') c = '\\';
  EXPECT_EQ(file, "Custom\\ADDMENU.ply");
}

}  // namespace
