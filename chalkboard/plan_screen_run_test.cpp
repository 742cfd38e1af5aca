// The plan screens in the real program, reached from the editor's main
// screen: an offence Quick Plan filled row by row, a slot changed through
// the Load Play screen, the special plays, the plan saved, then a defence
// Quick Plan. The frames of each screen are kept for a reviewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_run_steps.h"
#include "plan_screen.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

constexpr int kMain = 1900, kPlanButton = 3, kReturn = 19;
constexpr const char* kYes = "1111";
constexpr const char* kDontSave = "1112";

// The last stock play of the offence's largest regular category, which a
// Quick Plan of four a category leaves out.
std::string laterStockPlay() {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  SetEditorDataFolder(nullptr);
  std::vector<std::string> best;
  for (int kind = 3; kind <= 18; ++kind) {
    std::vector<std::string> names;
    for (int i = 0; i < map.count; ++i)
      if (map.refs[i].kind == kind) names.push_back(map.refs[i].Name());
    if (names.size() > best.size()) best = names;
  }
  return best.size() > 4 ? best.back() : std::string();
}

// Each row's number cleared, typed and left with Tab, so that the screen
// takes it.
void fillRows(Script& s, int screen, const std::vector<int>& numbers, const char* count) {
  for (int n : numbers)
    s.press(screen, n, 50).key("DELETE", 50).line(std::string("+50 type ") + count).key("TAB", 50);
}

TEST(PlanScreenRun, ThePlanScreensFromTheMainScreen) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  const std::string changed = laterStockPlay();
  ASSERT_FALSE(changed.empty());
  int kind = 0;
  const int row = plays_run::stockRow(changed.c_str(), &kind);
  ASSERT_GE(row, 0);

  Script s;
  s.await(kMain).shot("screens_main.png", 1500);
  s.press(kMain, kPlanButton).await(kPlanScreen).shot("screens_plan_empty.png", 500);
  // Quick Plan for the offence: four plays of each of the 16 rows.
  s.line("answer dialog 114 = " + std::string(kYes));  // "Offense"
  s.press(kPlanScreen, 350).await(kOffenceQuickScreen);
  std::vector<int> offence;
  for (const QuickPlanRow& q : OffenceQuickPlanRows) offence.push_back(q.number);
  fillRows(s, kOffenceQuickScreen, offence, "4");
  s.press(kOffenceQuickScreen, OffenceQuickPlanRows[0].plus);  // refused: 65
  s.shot("screens_quick_offense.png", 300).press(kOffenceQuickScreen, 152);
  s.shot("screens_plan_quick.png", 500);
  // Slot 9 (row 3, column 2) chosen with the mouse, its play changed.
  const int x = kGridLeft + kCellWidth + 20, y = kGridTop + 2 * kCellHeight + 7;
  s.line("+100 click " + std::to_string(x) + " " + std::to_string(y)).shot("screens_plan_row.png", 300);
  s.press(kPlanScreen, 351).await(plays_run::kLoadScreen);
  for (int g : plays_run::choicesFor(kind)) s.press(plays_run::kLoadScreen, g);
  s.pick(plays_run::kLoadScreen, plays_run::kLoadList, row).shot("screens_load_play.png", 300);
  s.press(plays_run::kLoadScreen, 896, 300).press(plays_run::kLoadScreen, 897, 300);
  s.shot("screens_plan_changed.png", 500);
  // The special plays.
  s.press(kPlanScreen, 762).await(kSpecialScreen).shot("screens_special.png", 500).press(kSpecialScreen, 1194);
  // Saved through the chooser.
  s.press(kPlanScreen, 354).line("+0 await 126").line("+100 edit 126 1267 SCREENS").line("+100 press 126 1");
  s.shot("screens_plan_saved.png", 500);
  // A defence Quick Plan.
  s.line("answer dialog 114 = " + std::string(kDontSave));  // "Defense"
  s.press(kPlanScreen, 350).await(kDefenceQuickScreen);
  std::vector<int> defence;
  for (const QuickPlanRow& q : DefenceQuickPlanRows) defence.push_back(q.number);
  fillRows(s, kDefenceQuickScreen, defence, "6");
  s.shot("screens_quick_defense.png", 300).press(kDefenceQuickScreen, 24);
  s.shot("screens_plan_defense.png", 500);
  s.press(kPlanScreen, 355).shot("screens_main_after.png", 500);
  s.line("answer dialog 114 = " + std::string(kYes)).line("answer dialog 114 = " + std::string(kDontSave));
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script", "not ready"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"screens_plan_empty.png", "screens_quick_offense.png", "screens_plan_quick.png",
                        "screens_plan_row.png", "screens_load_play.png", "screens_plan_changed.png",
                        "screens_special.png", "screens_quick_defense.png", "screens_plan_defense.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;

  const std::string saved = r.folder.file("SCREENS.pln");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  EXPECT_EQ(std::filesystem::file_size(saved) % 2, 0u) << "an offence plan";
  GamePlanData plan;
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  EXPECT_EQ(ReadPlanFile(saved.c_str(), plan, 1, 1), 1);
  SetEditorDataFolder(nullptr);
  EXPECT_EQ(plan.playCount, 64);
  ASSERT_TRUE(plan.slots[9].IsStock());
  EXPECT_EQ(plan.slots[9].Stock().Name(), changed);
}

}  // namespace
