// The plan editor's windows: the slot grid's keys and edits, Quick Plan's
// cap, the Info counts, and the menu's way into them, in the test's own
// process over a shipped league and the build's stock library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "editor.h"
#include "editor_flow_fixture.h"
#include "editor_menu.h"
#include "headless.h"
#include "plan_windows.h"
#include "file_list.h"
#include "play_files.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"

namespace {

namespace fs = std::filesystem;

// Slots lie four to a row in sixteen rows, and these cases use a window of eight rows, so the top
// row runs from 0 to 8 after a wrap. Up and Down move by 4 and wrap within the column: 62 + 4 = 66
// becomes 2, and 1 - 4 becomes 61. An arrow scrolls just far enough to show the new slot: 31 + 4 =
// 35 is in row 8, so rows 0-7 become 1-8. Tab steps by one slot and leaves the top row alone, even
// when it wraps.
TEST(PlanWindowKeys, TheSelectionMovesAndWraps) {
  const struct {
    const char* what;
    int16_t slot, top;
    int key;
    bool shift;
    int16_t slotAfter, topAfter;
  } cases[] = {
      {"Tab on 63", 63, 5, VK_TAB, false, 0, 5},
      {"Shift+Tab on 0", 0, 3, VK_TAB, true, 63, 3},
      {"Tab in the middle", 20, 2, VK_TAB, false, 21, 2},
      {"Down on 62", 62, 8, VK_DOWN, false, 2, 0},
      {"Down past the shown rows", 31, 0, VK_DOWN, false, 35, 1},
      {"Down inside them", 4, 0, VK_DOWN, false, 8, 0},
      {"Up on 1", 1, 0, VK_UP, false, 61, 8},
      {"Up above the shown rows", 36, 9, VK_UP, false, 32, 8},
      {"Left on 0", 0, 0, VK_LEFT, false, 63, 8},
      {"Left in the middle", 9, 4, VK_LEFT, false, 8, 4},
      {"Right on 63", 63, 8, VK_RIGHT, false, 0, 0},
      {"Right in the middle", 9, 4, VK_RIGHT, false, 10, 4},
  };
  for (const auto& c : cases) {
    const SlotSelection s = MoveSlotSelection({c.slot, c.top}, c.key, c.shift);
    EXPECT_EQ(s.slot, c.slotAfter) << c.what;
    EXPECT_EQ(s.topRow, c.topAfter) << c.what;
  }
}

// Mode 0 counts from the current row, so edit 2 at row 5 shows slot 4 * 5 + 2 = 22. Mode 1 counts
// from the top row, so edit 5 at top row 8 shows slot 4 * 8 + 5 = 37. Mode 2 shows the slot with
// the edit's own number and ignores both rows.
TEST(PlanWindowKeys, TheEditsShowTheirSlotsInEachMode) {
  const struct {
    const char* what;
    int edit, mode;
    int16_t currentRow, topRow;
    int slot;
  } cases[] = {
      {"64 plays, row 16 column 4", 63, 2, 0, 0, 63},
      {"64 plays, whatever the top row", 63, 2, 3, 8, 63},
      {"4 plays, the current row", 2, 0, 5, 0, 22},
      {"4 plays, a hidden edit", 4, 0, 5, 0, -1},
      {"32 plays from the top row", 5, 1, 0, 8, 37},
      {"32 plays, a hidden edit", 32, 1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlotOfEdit(c.edit, c.mode, c.currentRow, c.topRow), c.slot) << c.what;
    // EditOfSlot has to undo SlotOfEdit for a shown edit; a hidden edit has no slot to convert
    // back.
    if (c.slot >= 0) { EXPECT_EQ(EditOfSlot(c.slot, c.mode, c.currentRow, c.topRow), c.edit) << c.what; }
  }
}

TEST(PlanWindowKeys, QuickPlanRefusesTheStepPastSixtyFour) {
  int16_t counts[kOffenceQuickCategories] = {};
  // Sixteen categories of 4 fill the plan's 64 slots, so one more play in category 16 would make
  // 65.
  for (int i = 0; i < 16; ++i) counts[i] = 4;
  EXPECT_FALSE(QuickPlanStepAllowed(counts, kOffenceQuickCategories, 16, 1)) << "to 65";
  EXPECT_TRUE(QuickPlanStepAllowed(counts, kOffenceQuickCategories, 3, -1));
  // With category 3 emptied the total is 60. A step may be larger than one: 4 brings the total
  // exactly to 64 and is allowed, 5 would pass it and is refused.
  counts[3] = 0;
  EXPECT_FALSE(QuickPlanStepAllowed(counts, kOffenceQuickCategories, 3, -1)) << "below 0";
  EXPECT_TRUE(QuickPlanStepAllowed(counts, kOffenceQuickCategories, 3, 4)) << "back to 64";
  EXPECT_FALSE(QuickPlanStepAllowed(counts, kOffenceQuickCategories, 3, 5));
}

// Window positions follow their own order, not the slot order: position 0 is slot 65 and position
// 1 is slot 64, yet the ten positions cover slots 64-73 once each. Positions 0, 3, 6 and 9,
// labelled Kickoff, Squib Kick, Onside Kick and Free Kick, have no profile category and give -1,
// so a caller must test for it before using the category as an index.
TEST(PlanWindowKeys, TheSpecialPositionsAndTheirCategories) {
  const int slots[10] = {65, 64, 66, 73, 68, 70, 67, 69, 71, 72};
  const int categories[10] = {-1, 16, 19, -1, 17, 20, -1, 18, 21, -1};
  for (int p = 0; p < 10; ++p) {
    EXPECT_EQ(SpecialSlotOf(p), slots[p]) << p;
    EXPECT_EQ(SpecialCategoryOf(p), categories[p]) << p;
  }
  // Ten positions are numbered 0-9, so 10 is the first one out of range.
  EXPECT_EQ(SpecialSlotOf(10), -1);
}

// Checks the templates as data, without creating a window, so an id constant that no longer
// matches the resource file shows up here as a named dialog and control. Ids are looked up per
// dialog, because ranges overlap: 1497 is a label in the special plays and the first edit in the
// play types.
TEST(PlanWindowTemplates, TheTemplatesHoldEveryControlThePlanWindowsUse) {
  ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
  std::vector<int> plays = {kRowScroller};
  for (int id = kFirstSlotEdit; id < kFirstSlotEdit + 64; ++id) plays.push_back(id);
  // This range takes in kRowScroller (1469) a second time, which does no harm since the check just
  // looks for presence.
  for (int id = 1465; id <= 1473; ++id) plays.push_back(id);
  std::vector<int> special;
  for (int p = 0; p < 10; ++p) special.insert(special.end(), {kFirstSpecialLabel + p, kFirstSpecialEdit + p});
  std::vector<int> types;
  for (int i = 0; i < 27; ++i) types.push_back(kFirstTypeEdit + i);
  std::vector<int> info = {1, 1492, 1493, 1489, 1490};
  for (int id = 1475; id <= 1488; ++id) info.push_back(id);
  for (int id = 1599; id <= 1607; ++id) info.push_back(id);
  // An edit and its up-down lie 27 ids apart: 1539 and 1566 for the first category, 1555 and 1582
  // for the offence's user category, 1549 and 1576 for the defence's. Changing one range means
  // moving the other with it.
  auto quick = [](int categories, int userEdit, int userUpDown) {
    std::vector<int> ids = {1, 2, kQuickCustom, 1563, userEdit, userUpDown};
    for (int i = 0; i < categories; ++i) ids.insert(ids.end(), {kQuickFirstEdit + i, kQuickFirstUpDown + i});
    return ids;
  };
  const std::vector<int> chooser = {1, 2, 1267, 1090, 1598, 1269};
  const struct {
    int dialog;
    std::vector<int> ids;
    const char* caption;
  } cases[] = {{kPlanPlaysDialog, plays, "Game Plan Plays"},
               {kSpecialPlaysDialog, special, "Special Plays"},
               {kPlayTypesDialog, types, "Play Types"},
               {kPlanInfoDialog, info, "Info"},
               {kQuickOffenceDialog, quick(kOffenceQuickCategories, 1555, 1582), "Offensive Quick Plan"},
               {kQuickDefenceDialog, quick(kDefenceQuickCategories, 1549, 1576), "Defensive Quick Plan"},
               {126, chooser, "Load Game Plan"}};
  for (const auto& c : cases) {
    const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(c.dialog));
    // Has to be an ASSERT, since the template pointer is dereferenced just below.
    ASSERT_NE(t, nullptr) << c.dialog;
    std::vector<int> have;
    for (const auto& k : t->controls) have.push_back(k.id);
    for (int id : c.ids)
      EXPECT_NE(std::find(have.begin(), have.end(), id), have.end()) << "dialog " << c.dialog << " control " << id;
    EXPECT_EQ(t->caption, c.caption);
  }
}

// Runs the editor inside the test process, with a script standing in for the user. The plan
// windows are destroyed before the base fixture tears down, so they do not outlive the editor
// state that they show.
class PlanWindowRun : public editorflow::EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    // Registers the common control classes, the up-down among them, before a dialog that contains
    // one is created; a dialog with an unregistered control class normally fails to open.
    InitCommonControls();
    handOff();
    start();
  }
  void TearDown() override {
    DestroyPlanWindows();
    EditorFlow::TearDown();
  }
  static void script(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) platform::headless::addScriptLine(l);
  }
  // Gives at most 63 characters, and an empty string when the control is missing, because the
  // buffer starts zeroed.
  static std::string text(HWND d, int id) {
    char t[64] = {0};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
  // Quick Plan from the menu with four plays in each of the sixteen
  // categories, then a step past 64 and Create Plan.
  void quickPlan() {
    // The whole script is queued before the command is sent: the Quick Plan dialog runs until it
    // is closed, so nothing after EditorCommand could press its buttons.
    std::vector<std::string> lines = {"+0 await 145"};
    for (int i = 0; i < 16; ++i) lines.push_back("+50 spin 145 " + std::to_string(kQuickFirstUpDown + i) + " +4");
    // 1566 is the up-down of the first category. The sixteen spins have already reached 64, so
    // this step must be refused and leave that category at 4.
    lines.push_back("+50 spin 145 1566 +1");
    lines.push_back("+50 press 145 1");
    for (const std::string& l : lines) platform::headless::addScriptLine(l);
    EditorCommand(40056);
  }
};

TEST_F(PlanWindowRun, QuickPlanFromTheMenuFillsTheSlotsAndTheWindowShowsThem) {
  quickPlan();
  // Exactly 64 shows both that the sixteen spins counted and that the extra one did not.
  EXPECT_EQ(CurrentPlan().playCount, 64);
  EXPECT_EQ(editorMode, 2);
  HWND d = PlanWindows.plays;
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(IsWindowVisible(d));
  // rfind with position 0 is a test for a prefix. The row and column label takes five characters,
  // so a longer text means that a play name follows it.
  EXPECT_EQ(text(d, 1401).rfind("1-1  ", 0), 0u) << text(d, 1401);
  EXPECT_GT(text(d, 1401).size(), 5u) << "with the play's name";
  EXPECT_EQ(text(d, kTypeValue), "Offense");
  EXPECT_EQ(text(d, 1472), "64");
  // The commands 40037, 40038 and 40039 stand for modes 0, 1 and 2. The order 1, 2, 0 makes the
  // same window grow and then shrink, so edits have to be hidden again as well as shown.
  for (int mode : {1, 2, 0}) {
    EditorCommand(40037 + mode);
    EXPECT_EQ(DisplayMode, mode);
    EXPECT_EQ(PlanWindows.plays, d) << "the open window stays";
    const int rows = mode == 0 ? 1 : mode == 1 ? 8 : 16;
    // The last shown edit is 1401 + 4 * rows - 1, which is 1432 for eight rows, and 1433 must then
    // be hidden. With sixteen rows the last is 1464 and the next id, 1465, is already a caption,
    // so the hidden check is left out.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kFirstSlotEdit + 4 * rows - 1))) << mode;
    if (rows < 16) { EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kFirstSlotEdit + 4 * rows))) << mode; }
    if (rows == 16) { EXPECT_EQ(text(d, 1464).rfind("16-4  ", 0), 0u); }
    const RECT last = DialogControlRect(d, kFirstSlotEdit + 4 * rows - 1), type = DialogControlRect(d, 1465);
    EXPECT_EQ(type.top, last.bottom + 10) << "the captions under the last shown row";
  }
  // The special plays replace the slot window.
  EditorCommand(40040);
  EXPECT_EQ(PlanWindows.plays, nullptr);
  ASSERT_NE(PlanWindows.special, nullptr);
  EXPECT_EQ(text(PlanWindows.special, kFirstSpecialEdit), "Stock");
  // Each position's label names the play of the slot it shows: a custom
  // field goal (slot 64) sits under "Field Goal/PAT", a squib (73) under
  // "Squib Kick".
  const char* const labels[10] = {"Kickoff",     "Field Goal/PAT", "Punt",         "Squib Kick",     "Fake FG Run",
                                  "Fake Punt Run", "Onside Kick",  "Fake FG Pass", "Fake Punt Pass", "Free Kick"};
  for (int p = 0; p < 10; ++p) EXPECT_EQ(text(PlanWindows.special, kFirstSpecialLabel + p), labels[p]) << p;
  // Slots 64 and 73 belong to positions 1 and 3, where the texts are looked for below. The stored
  // name has a folder and an extension, such as Custom\MYFG.ply, while the window shows the bare
  // MYFG.
  for (const auto& [slot, kind, name] : {std::tuple<int, int, const char*>{64, 1, "MYFG"}, {73, 10, "MYSQUIB"}}) {
    PlanSlot custom;
    custom.SetCustom(1, (uint8_t)kind, 1, (std::string("Custom\\") + name + ".ply").c_str());
    ASSERT_EQ(CurrentPlan().SetSlot(&custom, (int16_t)slot), 1);
  }
  // The slots were set in the plan directly, not through a window, so the open window is refreshed
  // before its texts are read.
  RefreshPlanTexts();
  EXPECT_EQ(text(PlanWindows.special, kFirstSpecialEdit + 1), "MYFG");
  EXPECT_EQ(text(PlanWindows.special, kFirstSpecialEdit + 3), "MYSQUIB");
}

// Three presses of Tab without a release move once, from 5 to 6; after the release, Down adds 4
// and gives 10, which is in row 10 / 4 = 2. Had the repeats counted, the selection would end at 12
// in row 3.
TEST_F(PlanWindowRun, AHeldKeyActsOncePerRelease) {
  quickPlan();
  HWND d = PlanWindows.plays;
  ASSERT_NE(d, nullptr);
  SelectedSlot = 5;
  // Keys go to the window with the focus, so a slot edit has it before the script starts.
  SetFocus(GetDlgItem(d, kFirstSlotEdit));
  script({"+0 keydown VK_TAB", "+30 keydown VK_TAB", "+30 keydown VK_TAB", "+30 keyup VK_TAB", "+30 keydown VK_DOWN",
          "+30 keyup VK_DOWN"});
  loop(400);
  EXPECT_EQ(SelectedSlot, 10) << "one Tab, then one Down";
  EXPECT_EQ(CurrentRow, 2);
  // Delete empties the selected slot.
  script({"+0 key VK_DELETE"});
  loop(200);
  EXPECT_FALSE(CurrentPlan().IsSlotFilled(10));
  EXPECT_EQ(CurrentPlan().playCount, 63);
}

TEST_F(PlanWindowRun, TheInfoShowsSixteenCountsForAnOffenceAndTenForADefence) {
  for (const int side : {1, 0}) {
    SCOPED_TRACE(side ? "offence" : "defence");
    // In the second pass the offence plan is still the current one, so its changed mark is cleared
    // before NewPlan replaces it.
    CurrentPlan().changed = 0;
    ASSERT_EQ(NewPlan(side), 1);
    std::vector<int16_t> counts(side ? kOffenceQuickCategories : kDefenceQuickCategories, 2);
    counts.back() = 0;
    CreateQuickPlan(side, counts.data(), false);
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPlanInfoDialog), hwndApp, PlanInfoDialogProc, 0);
    ASSERT_NE(d, nullptr);
    // IsWindowVisible is false for a control while its parent is hidden, so the dialog must be
    // shown before the counts are tallied.
    ShowWindow(d, SW_SHOW);
    int shown = 0;
    // The template has sixteen count controls, 1475-1490; a defence uses ten of them and the other
    // six must be hidden.
    for (int id = 1475; id <= 1490; ++id) shown += IsWindowVisible(GetDlgItem(d, id)) ? 1 : 0;
    EXPECT_EQ(shown, side ? 16 : 10);
    EXPECT_EQ(text(d, 1492), side ? "Offense" : "Defense");
    EXPECT_EQ(text(d, 1493), CurrentPlan().name);
    EXPECT_EQ(text(d, 1599), side ? "Short Left" : "Pass Long");
    int16_t byCategory[60] = {};
    CountPlanCategories(byCategory);
    // The first count is category 5 or 22. The sixth, 1480, is category 16 or 27, which in the
    // numbering of CategoryFromChoices is a short left pass (2 + 8 + 3 * 2) or a long pass defence
    // (19 + 6 + 2), in line with the caption at 1599.
    EXPECT_EQ(text(d, 1475), std::to_string(byCategory[side ? 5 : 22]));
    EXPECT_EQ(text(d, 1480), std::to_string(byCategory[side ? 16 : 27]));
    DestroyWindow(d);
  }
}

// Makes a custom play file out of a stock play, then places it by its list name alone, so the
// list's kind and the current folder must lead to the file.
TEST_F(PlanWindowRun, APlayFileOfTheListGoesIntoTheSelectedSlot) {
  fs::create_directory("Custom");
  StockMap& map = CurrentStockMap();
  uint16_t length = 0;
  const int32_t offset = map.FindOffset("ISTICK", &length);
  ASSERT_GE(offset, 0);
  Play play;
  ASSERT_EQ(ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, &play), 1);
  ASSERT_EQ(WritePlayFile("Custom/MYPLAY.ply", &play), 1);
  ActivePlay = OffensePlay;
  ASSERT_EQ(NewPlan(1), 1);
  SelectedSlot = 9;
  // The list is built and the play placed with Custom as the current folder. The checks up to the
  // return are EXPECTs, so a failure still reaches the line that goes back.
  fs::current_path("Custom");
  FileListKind = 1;
  PlayCategory = 0;
  BuildFileList();
  EXPECT_EQ(PlacePlayInSlot("MYPLAY", 0), 1);
  fs::current_path("..");
  ASSERT_TRUE(CurrentPlan().slots[9].IsCustom());
  EXPECT_NE(std::string(CurrentPlan().slots[9].FileName()).find("MYPLAY"), std::string::npos)
      << CurrentPlan().slots[9].FileName();
  // A custom play counts in both totals, as a custom play and as one of the plan's plays.
  EXPECT_EQ(CurrentPlan().customCount, 1);
  EXPECT_EQ(CurrentPlan().playCount, 1);
}

}  // namespace
