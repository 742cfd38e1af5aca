// The plan screens in the test's own process over a shipped league and the
// build's stock library: the slot grid under the mouse and the keys, the
// Quick Plan screens' counts, the stock map rule and the special plays.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor.h"
#include "editor_flow_fixture.h"
#include "editor_mouse.h"
#include "file_chooser.h"
#include "file_list.h"
#include "headless.h"
#include "plan_screen.h"
#include "plan_windows.h"
#include "play_files.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"
#include "ui/gadgets.h"

namespace {

namespace fs = std::filesystem;

using editorflow::asked;

// A null requester or a missing gadget gives empty text, so a caller that expects "" does not
// learn whether the gadget exists.
std::string textOf(CRequester* r, int id) {
  CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
  char buf[300] = {0};
  if (g) g->getString(buf);
  return buf;
}

// Gives false for a missing gadget as well as for a hidden one.
bool shownIn(CRequester* r, int id) {
  CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
  return g && g->isVisible();
}

// The middle of slot s's cell in the grid.
int cellX(int s) { return kGridLeft + (s % 4) * kCellWidth + kCellWidth / 2; }
// Slots are numbered along the rows, four to a row, so slot 9 lies in row 2, column 1, both
// counted from 0.
int cellY(int s) { return kGridTop + (s / 4) * kCellHeight + kCellHeight / 2; }
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// Adds plan screen helpers to the shared editor fixture. The screens keep their state in globals,
// so a test that changes a setting or leaves a requester open depends on TearDown() to keep that
// from reaching the next test.
class PlanScreenTest : public editorflow::EditorQuestions {
 protected:
  // Puts the globals back even when a test stops at a failed ASSERT with screens still open. The
  // base class's own teardown runs last.
  void TearDown() override {
    QueryStockMapSetting = 0;
    ClearRequesterStack();
    planScreenOpen = specialScreenOpen = false;
    editorMode = 0;
    EditorQuestions::TearDown();
  }
  // The fixture's Quick Plan, left unchanged.
  static void quickPlan(int side, int perCategory) {
    EditorQuestions::quickPlan(side, perCategory);
    // Building the plan may leave it marked as changed; with the flag at 0, a later 1 must come
    // from the action under test.
    CurrentPlan().changed = 0;
  }
  static CRequester* top() { return TopOfRequesterStack(); }
  // A team's own map: the default one's plays under another name.
  void teamMap() {
    // The map is copied as a pair, .MAP with .DAT, under one base name. Overwriting lets a second
    // call in the same folder succeed.
    for (const char* ext : {".MAP", ".DAT"})
      fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/STOCK98" + ext, dir_.file(std::string("TEAMSTK") + ext),
                    fs::copy_options::overwrite_existing);
    ReplaceStockMap("TEAMSTK.MAP");
    // A failed ASSERT here returns from this helper alone; the calling test goes on.
    ASSERT_FALSE(UsingStandardStockMap());
  }
  static bool usingDefaultMap() {
    const std::string& p = CurrentStockMap().mapPath;
    // The last 11 characters are compared without regard to case, 11 being the length of
    // STOCK98.MAP. The size test comes first because a shorter path would put the pointer before
    // the start of the string.
    return p.size() >= 11 && strcasecmp(p.c_str() + p.size() - 11, "STOCK98.MAP") == 0;
  }
};

TEST_F(PlanScreenTest, TheRequestersHoldEveryGadgetWhereTheScreensWantThem) {
  std::vector<int> plan = {349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 761, 762, 763, 864,
                           1067, 1068, 1069};
  for (int id = 363; id <= 377; ++id) plan.push_back(id);
  std::vector<int> offence = {150, 133, 151, 152}, defence = {37, 22, 23, 24}, special = {1194};
  // The ids come from the same tables the handlers use, so a wrong number in a table shows up here
  // as a missing gadget.
  for (const QuickPlanRow& r : OffenceQuickPlanRows) offence.insert(offence.end(), {r.minus, r.plus, r.number});
  for (const QuickPlanRow& r : DefenceQuickPlanRows) defence.insert(defence.end(), {r.minus, r.plus, r.number});
  for (int id = 764; id <= 783; ++id) special.push_back(id);
  const struct {
    int number;
    std::vector<int> ids;
  } screens[] = {{kPlanScreen, plan}, {kOffenceQuickScreen, offence}, {kDefenceQuickScreen, defence},
                 {kSpecialScreen, special}};
  for (const auto& s : screens) {
    CRequester* r = OpenPopupRequester(s.number);
    ASSERT_NE(r, nullptr) << s.number;
    // EXPECT rather than ASSERT, so one run reports every missing id of a screen.
    for (int id : s.ids) EXPECT_NE(r->findAnyGadget((int16_t)id), nullptr) << s.number << " gadget " << id;
    r->Hide();
  }
  // The grid's cells and the numbers of the Quick Plan rows are where the
  // mouse and the keys look for them.
  CRequester* r = OpenPopupRequester(kPlanScreen);
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 16; ++row) {
      // Slot gadgets are numbered down the columns, 16 to a column, while slots are numbered along
      // the rows. Slot 9 is row 2, column 1, so its gadget is kFirstSlotGadget + 18.
      CGadget* g = r->findAnyGadget((int16_t)(kFirstSlotGadget + c * 16 + row));
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->getX(), kGridLeft + c * kCellWidth);
      EXPECT_EQ(g->getY(), kGridTop + row * kCellHeight);
      EXPECT_EQ(g->getWidth(), kCellWidth);
      EXPECT_EQ(g->getHeight(), kCellHeight);
    }
  r->Hide();
  for (int number : {kOffenceQuickScreen, kDefenceQuickScreen}) {
    CRequester* q = OpenPopupRequester(number);
    // The two tables differ in length and so in type; copying either into a vector lets one loop
    // take both.
    for (const QuickPlanRow& row : number == kOffenceQuickScreen ? std::vector<QuickPlanRow>(std::begin(OffenceQuickPlanRows), std::end(OffenceQuickPlanRows))
                                                                 : std::vector<QuickPlanRow>(std::begin(DefenceQuickPlanRows), std::end(DefenceQuickPlanRows))) {
      CGadget* g = q->findAnyGadget(row.number);
      ASSERT_NE(g, nullptr);
      // Opening a Quick Plan screen skips a row whose number gadget is not an edit: it would get
      // no handler and no place in the Tab chain.
      EXPECT_TRUE(g->isEdit()) << row.number;
    }
    q->Hide();
  }
}

TEST_F(PlanScreenTest, TheMainScreenOpensItAndCloseGoesBack) {
  MainScreenHandler(3);
  ASSERT_TRUE(IsPlanEditorOpen());
  EXPECT_EQ(editorMode, 2);
  EXPECT_EQ(DisplayMode, 2);
  CRequester* r = PlanScreen();
  EXPECT_EQ(textOf(r, kFirstSlotGadget), " 1-1 ");
  // Labels count from 1, so column 3 of row 15 reads 16-4.
  EXPECT_EQ(textOf(r, kFirstSlotGadget + 3 * 16 + 15), "16-4 ");
  EXPECT_EQ(textOf(r, kPlanNameStatus), "Not Loaded");
  EXPECT_EQ(textOf(r, kSideStatus), "");
  // No plan is loaded yet, so the panels that belong to a side stay hidden.
  for (int id : {kDefencePassPanel, 1067, 1068, 1069}) EXPECT_FALSE(shownIn(r, id)) << id;
  // An unassigned gadget says so.
  answer(1);
  // The reply is queued beforehand because the message is asked and answered inside this call.
  PlanScreenHandler(1);
  EXPECT_EQ(asked, std::vector<std::string>{"This feature is not ready."});
  PlanScreenHandler(355);
  EXPECT_FALSE(IsPlanEditorOpen());
  EXPECT_EQ(editorMode, 0);
  // Closing hides the requester but does not destroy it, so the old pointer can still be asked.
  EXPECT_FALSE(r->isVisible());
}

TEST_F(PlanScreenTest, ARightClickOnAnEmptySlotSelectsItAndChangesNothingElse) {
  quickPlan(1, 3);  // slots 0-5
  EditorProfile->Reset();
  EditorProfile->loaded = 1;
  EditorProfile->side = 1;
  // Makes the profile refer to slot 9, the empty slot clicked below. If the click were handled as
  // a removal, this entry or the modified flag could change.
  EditorProfile->Situation(7)[0] = kSlotChoice + 9;
  EditorProfile->CountSpecificPlays();
  // Reset after the setup, so that a 1 found later can come from the click alone.
  EditorProfile->modified = 0;
  OpenPlanScreen();
  const GamePlanData& plan = CurrentPlan();
  // The encoded slots are kept as one string, which lets a single comparison cover the whole grid.
  const std::string before = plan.EncodeSlots();
  EditorRightUp(hwndApp, 0, at(cellX(9), cellY(9)));
  EXPECT_EQ(SelectedSlot, 9);
  // Slot 9 divided by 4 gives row 2.
  EXPECT_EQ(CurrentRow, 2);
  EXPECT_EQ(plan.EncodeSlots(), before);
  EXPECT_EQ(plan.changed, 0);
  EXPECT_EQ(EditorProfile->modified, 0);
  EXPECT_EQ(EditorProfile->Situation(7)[0], kSlotChoice + 9);
  EXPECT_TRUE(asked.empty());
  // A filled slot loses its play.
  EditorRightUp(hwndApp, 0, at(cellX(2), cellY(2)));
  EXPECT_EQ(SelectedSlot, 2);
  EXPECT_FALSE(plan.IsSlotFilled(2));
  // Two categories of three plays made 6, and one has been removed.
  EXPECT_EQ(plan.playCount, 5);
  EXPECT_EQ(plan.changed, 1);
  // Slot 2 is column 2 of row 0, hence 2 * 16; the text is back to the bare label of an empty
  // cell.
  EXPECT_EQ(textOf(PlanScreen(), kFirstSlotGadget + 2 * 16), " 1-3 ");
  // A left press in the picture strip picks the column of the current row;
  // a press elsewhere is left to the toolkit.
  EditorMouseDown(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at(kStripLeft + 3 * kPictureWidth + 5, kStripTop + 130));
  // The right click on slot 2 left row 0 current, so column 3 of the strip means slot 0 * 4 + 3.
  EXPECT_EQ(SelectedSlot, 3);
  // Both bounds are exclusive: x just past the fourth picture misses the strip, and so does y at
  // 131, while 130 hit it above.
  EXPECT_EQ(PlanEditorHitTest(kStripLeft + 4 * kPictureWidth, kStripTop + 10, 0, 0), 0);
  EXPECT_EQ(PlanEditorHitTest(kStripLeft + 10, kStripTop + 131, 0, 0), 0);
  EXPECT_EQ(SelectedSlot, 3);
  // With another screen on top the grid takes nothing.
  PushRequester(PlanScreen());
  // The plan screen itself serves as the requester on the stack; what matters is that the stack is
  // not empty.
  EXPECT_EQ(PlanEditorHitTest(cellX(40), cellY(40), 0, 1), 0);
  PopRequester();
  EXPECT_EQ(SelectedSlot, 3);
}

TEST_F(PlanScreenTest, TheArrowsStopAtTheEdgesOfTheGrid) {
  quickPlan(1, 2);
  OpenPlanScreen();
  // Left and Right run on through the slot numbers, so 4 goes to 3 across a row end, and stop at 0
  // and 63. Up and Down move by 4 and stay put in the first and last rows.
  const struct {
    const char* what;
    int16_t slot;
    WPARAM key;
    int16_t after;
  } cases[] = {
      {"Left on 0", 0, VK_LEFT, 0},         {"Right on 63", 63, VK_RIGHT, 63},  {"Up on row 0", 2, VK_UP, 2},
      {"Down on row 15", 61, VK_DOWN, 61},  {"Left to the row above", 4, VK_LEFT, 3},
      {"Right to the row below", 3, VK_RIGHT, 4}, {"Up", 9, VK_UP, 5},     {"Down", 9, VK_DOWN, 13},
  };
  for (const auto& c : cases) {
    SelectedSlot = c.slot;
    // The selected slot and the current row are separate globals, so a starting position has to
    // set both in agreement.
    CurrentRow = (int16_t)(c.slot / 4);
    EditorKeyDown(c.key, 0);
    EXPECT_EQ(SelectedSlot, c.after) << c.what;
    EXPECT_EQ(CurrentRow, c.after / 4) << c.what;
  }
  // The row buttons move the row and select its first slot, within 0-15.
  const struct {
    int16_t row;
    int gadget;
    int16_t rowAfter, slotAfter;
  } rows[] = {{0, 356, 0, 2}, {5, 356, 4, 16}, {15, 357, 15, 62}, {5, 357, 6, 24}};
  for (const auto& c : rows) {
    SelectedSlot = (int16_t)(c.row * 4 + 2);
    CurrentRow = c.row;
    PlanScreenHandler((int16_t)c.gadget);
    EXPECT_EQ(CurrentRow, c.rowAfter) << c.gadget << " from row " << c.row;
    EXPECT_EQ(SelectedSlot, c.slotAfter) << c.gadget << " from row " << c.row;
  }
  // Delete takes the selected slot's play.
  SelectedSlot = 1;
  EditorKeyDown(VK_DELETE, 0);
  EXPECT_FALSE(CurrentPlan().IsSlotFilled(1));
  // The plan began with two categories of two plays, so 3 of 4 remain.
  EXPECT_EQ(CurrentPlan().playCount, 3);
}

TEST_F(PlanScreenTest, AQuickPlanRowCannotPassWhatKeepsTheTotalAt64) {
  OpenPlanScreen();
  answer(1);  // "Offense"
  PlanScreenHandler(350);
  ASSERT_NE(top(), nullptr);
  ASSERT_EQ(top()->getId(), kOffenceQuickScreen);
  EXPECT_EQ(screenSide, 1);
  CRequester* q = top();
  for (int row = 0; row < 15; ++row) {
    // Setting the text does not change the row's count; the handler call that follows, with the
    // number gadget's id, makes the screen read it.
    SetGadgetText(q, OffenceQuickPlanRows[row].number, "4", -1, -1, -1);
    QuickPlanScreenHandler(OffenceQuickPlanRows[row].number);
  }
  EXPECT_EQ(textOf(q, 150), "60");
  // A reference into the exported table, so last.count follows what the handler stores.
  const QuickPlanRow& last = OffenceQuickPlanRows[15];
  SetGadgetText(q, last.number, "9", -1, -1, -1);
  QuickPlanScreenHandler(last.number);
  // Fifteen rows of 4 make 60, which leaves 4 of the 9 asked for.
  EXPECT_EQ(last.count, 4);
  EXPECT_EQ(textOf(q, last.number), "4");
  EXPECT_EQ(textOf(q, 150), "64");
  QuickPlanScreenHandler(last.plus);
  // Plus asks for 5, which is cut back to 4 because the other rows still hold 60.
  EXPECT_EQ(last.count, 4);
  // The result 0 reports that the value was cut, not that nothing was stored.
  EXPECT_EQ(SetOffenceQuickPlanCount(15, 5), 0);
  // Down to 3 and up again to 4 shows that a full plan can still be lowered, and restores the 64
  // that Create is to use.
  QuickPlanScreenHandler(last.minus);
  EXPECT_EQ(last.count, 3);
  QuickPlanScreenHandler(last.plus);
  // Row 15 is Run Left, the first category: its four plays come first.
  QuickPlanScreenHandler(152);
  EXPECT_FALSE(AnyRequesterOpen());
  const GamePlanData& plan = CurrentPlan();
  EXPECT_EQ(plan.playCount, 64);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(PlanCategoryOfType(plan.slots[s].displayBits()), 5) << s;
  // The next category starts straight after the first one's four plays, with no gap in the slots.
  EXPECT_EQ(PlanCategoryOfType(plan.slots[4].displayBits()), 6);
  // Back on the plan screen: the counts (runs left in 363).
  EXPECT_EQ(textOf(PlanScreen(), 363), "4");
  EXPECT_EQ(textOf(PlanScreen(), kCountsStatus), "Custom  0 Stock 64 Special  0");
}

TEST_F(PlanScreenTest, TheDefenceQuickPlanKeepsItsCountsWithin64) {
  OpenPlanScreen();
  answer(2);  // "Defense"
  PlanScreenHandler(350);
  ASSERT_NE(top(), nullptr);
  ASSERT_EQ(top()->getId(), kDefenceQuickScreen);
  CRequester* q = top();
  const QuickPlanRow& row0 = DefenceQuickPlanRows[0];
  DefenceQuickPlanHandler(row0.minus);
  // Minus at 0 asks for -1, which is raised to 0.
  EXPECT_EQ(row0.count, 0);
  EXPECT_EQ(textOf(q, row0.number), "0");
  // Six rows of 10 make 60. This setter changes the table without redrawing, so the numbers on the
  // screen catch up when the handler next runs.
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(SetDefenceQuickPlanCount(r, 10), 1);
  SetGadgetText(q, row0.number, "9", -1, -1, -1);
  DefenceQuickPlanHandler(row0.number);
  EXPECT_EQ(row0.count, 4);
  EXPECT_EQ(textOf(q, row0.number), "4");
  EXPECT_EQ(textOf(q, 37), "64");
  EXPECT_EQ(DefenceQuickPlanTotal(), 64);
  DefenceQuickPlanHandler(row0.plus);
  EXPECT_EQ(row0.count, 4);
  EXPECT_EQ(SetDefenceQuickPlanCount(0, 9), 0);
  EXPECT_EQ(row0.count, 4);
  // A negative value is raised to 0 but still reported as 1; the result 0 is kept for a bad row or
  // a cut value.
  EXPECT_EQ(SetDefenceQuickPlanCount(0, -3), 1);
  EXPECT_EQ(row0.count, 0);
  // Cancel clears the plan Quick Plan made new.
  ASSERT_EQ(CurrentPlan().loaded, 1);
  // The plan counts as loaded before Create is pressed, since choosing a side already made a new
  // one. That is why Cancel has something to clear.
  DefenceQuickPlanHandler(23);
  EXPECT_FALSE(AnyRequesterOpen());
  EXPECT_EQ(CurrentPlan().loaded, 0);
  EXPECT_EQ(textOf(PlanScreen(), kPlanNameStatus), "Not Loaded");
}

TEST_F(PlanScreenTest, CreateWithEveryDefenceCountAtZeroBuildsAnEmptyPlan) {
  for (bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom plays" : "stock plays");
    OpenPlanScreen();
    answer(2);
    PlanScreenHandler(350);
    ASSERT_NE(top(), nullptr);
    SetGadgetToggle(top(), 22, custom ? 1 : 0);
    // Read while the screen is still open, because the function gives false once it has closed.
    EXPECT_EQ(DefenceQuickPlanUseCustom(), custom);
    DefenceQuickPlanHandler(24);
    EXPECT_FALSE(AnyRequesterOpen());
    // A plan without plays still counts as loaded, which keeps it apart from the cleared state
    // after Cancel.
    EXPECT_EQ(CurrentPlan().loaded, 1);
    EXPECT_EQ(CurrentPlan().offense, 0);
    EXPECT_EQ(CurrentPlan().playCount, 0);
    EXPECT_EQ(screenSide, 0);
    EXPECT_TRUE(shownIn(PlanScreen(), kDefencePassPanel));
    // Closes the plan screen so that the second pass opens it afresh.
    PlanScreenHandler(355);
  }
}

TEST_F(PlanScreenTest, WithATeamsOwnStockMapNewDiscardsThePlanAndProfileWithoutAsking) {
  // The order matters: the first case ends with the default map back in use, and the second relies
  // on that.
  const struct {
    const char* what;
    bool team;
    std::vector<std::string> asked;
  } cases[] = {
      {"a team's own map", true, {"Select a side"}},
      {"the default map", false, {"Select a side", "Coaching Profile will be cleared", "Game Plan changes will be lost"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    quickPlan(1, 3);
    if (c.team) teamMap();
    GamePlanData& plan = CurrentPlan();
    plan.changed = 1;
    EditorProfile->Reset();
    EditorProfile->loaded = 1;
    // The opposite side to the offence plan chosen below, the situation in which the profile is to
    // be cleared.
    EditorProfile->side = 0;
    EditorProfile->modified = 1;
    OpenPlanScreen();
    // Drops whatever the setup asked, so the comparison covers the questions of New alone.
    asked.clear();
    answer(1);  // "Offense"
    // With a team's map a single question is expected, so further replies are queued for the
    // default map only.
    if (!c.team) {
      answer(1);  // "Clear"
      answer(1);  // "New"
    }
    PlanScreenHandler(349);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(usingDefaultMap());
    EXPECT_EQ(plan.loaded, 1);
    EXPECT_EQ(plan.offense, 1);
    EXPECT_EQ(plan.playCount, 0);
    // The new plan records the path of the map now in use, not that of the team map it started
    // under.
    EXPECT_EQ(plan.stockMapName, CurrentStockMap().mapPath);
    EXPECT_EQ(EditorProfile->loaded, 0) << "the other side's profile is cleared";
    EXPECT_EQ(textOf(PlanScreen(), kPlanNameStatus), "Untitled");
    EXPECT_EQ(textOf(PlanScreen(), kSideStatus), "Offense");
    PlanScreenHandler(355);
  }
}

TEST_F(PlanScreenTest, WithQueryStockMapTheMapIsAskedForAndCancelTakesTheDefault) {
  // Starting from a map other than the default makes the change visible when Cancel falls back to
  // it.
  teamMap();
  // A global setting, put back to 0 by TearDown().
  QueryStockMapSetting = 1;
  script({"answer Open = TEAMSTK.MAP"});
  ApplyStockMapRule();
  EXPECT_FALSE(usingDefaultMap());
  EXPECT_NE(CurrentStockMap().mapPath.find("TEAMSTK.MAP"), std::string::npos);
  script({"answer Open = Cancel"});
  ChooseStockMap();
  EXPECT_TRUE(usingDefaultMap());
}

TEST_F(PlanScreenTest, TheSpecialPlaysScreenNamesItsSlotsAndGivesTheSelectionBack) {
  quickPlan(0, 2);
  OpenPlanScreen();
  // Any slot other than those the special screen selects would do; it must be back when that
  // screen closes.
  SelectedSlot = 7;
  PlanScreenHandler(762);
  ASSERT_NE(top(), nullptr);
  ASSERT_EQ(top()->getId(), kSpecialScreen);
  EXPECT_TRUE(specialScreenOpen);
  EXPECT_EQ(DisplayMode, 3);
  CRequester* s = top();
  // Each position's label names the play of the slot it shows.
  const char* const labels[10] = {"Kick Return",    "Field Goal/PAT", "Punt Return", "Squib Kick",
                                  "Fake FG Run",    "Fake Punt Run",  "Onside Kick Return", "Fake FG Pass",
                                  "Fake Punt Pass", "Free Kick Return"};
  // Positions on the screen do not follow slot order: position 0 shows slot 65 and position 1
  // shows slot 64.
  const int slots[10] = {65, 64, 66, 73, 68, 70, 67, 69, 71, 72};
  for (int p = 0; p < 10; ++p) {
    // Labels and buttons alternate from 764, so position 9 has label 782 and button 783.
    EXPECT_EQ(textOf(s, 764 + 2 * p), labels[p]) << p;
    EXPECT_EQ(SpecialSlotOf(p), slots[p]) << p;
    EXPECT_EQ(textOf(s, 765 + 2 * p), "Stock") << p;
  }
  // A play's button selects its slot and opens Load Play over the screen.
  SpecialScreenHandler(767);
  // Button 767 is 765 + 2 * 1, thus position 1, which holds slot 64.
  EXPECT_EQ(SelectedSlot, 64);
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(top()->getId(), kLoadPlayScreen);
  LoadPlayScreenHandler(897);  // "Close"
  // Closing Load Play uncovers the special screen, which stayed on the stack beneath it.
  EXPECT_EQ(top(), s);
  SpecialScreenHandler(1194);
  EXPECT_FALSE(specialScreenOpen);
  EXPECT_FALSE(AnyRequesterOpen());
  EXPECT_EQ(DisplayMode, 2);
  EXPECT_EQ(SelectedSlot, 7);
}

TEST_F(PlanScreenTest, ViewPlayLoadsTheSlotsPlayAndLeavesTheScreen) {
  quickPlan(1, 2);
  // Taken before the screen opens, to compare with the play that is loaded later.
  const std::string name = CurrentPlan().slots[1].Stock().Name();
  const struct {
    const char* what;
    int16_t slot;
    bool loads;
  } cases[] = {{"an empty slot", 10, false}, {"a stock play", 1, true}};
  // The empty slot comes first, before this test has loaded a play; a player count above 0 left by
  // the stock case would spoil its check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPlanScreen();
    SelectedSlot = c.slot;
    PlanScreenHandler(352);
    EXPECT_FALSE(IsPlanEditorOpen());
    EXPECT_EQ(editorMode, 0);
    EXPECT_EQ(OffensePlay->playerCount > 0, c.loads);
    if (c.loads) { EXPECT_EQ(std::string(OffensePlay->playName), name); }
  }
}

// Change play opens Load Play on the file type last chosen: after a stock
// play was loaded (through Load Play, or by View play from the plan screen)
// that is the stock plays, not the custom folder.
TEST_F(PlanScreenTest, ChangePlayAfterAStockPlayWasLoadedOpensOnTheStockPlays) {
  auto isOn = [](CRequester* r, int id) {
    CGadget* g = r ? r->findAnyGadget((int16_t)id) : nullptr;
    // The cast relies on the id being that of a toggle, so use this with such ids only.
    return g && static_cast<CBoolGadget*>(g)->isOn();
  };
  quickPlan(1, 2);
  // Both ways of loading a stock play must leave the same file type behind for Change play.
  for (const bool fromPlanScreen : {false, true}) {
    SCOPED_TRACE(fromPlanScreen ? "View play" : "Load Play");
    if (fromPlanScreen) {
      OpenPlanScreen();
      SelectedSlot = 1;
      PlanScreenHandler(352);
    } else {
      OpenLoadPlayScreen();
      for (int16_t g : {42, 44, 47, 49}) LoadPlayScreenHandler(g);  // stock, offence, run, goal line
      LoadPlayScreenHandler(74);
      ASSERT_EQ(LoadPlayScreen(), nullptr);
    }
    ASSERT_GT(OffensePlay->playerCount, 0) << "a stock play was loaded";
    ASSERT_FALSE(IsPlanEditorOpen());
    OpenPlanScreen();
    // Two categories of two plays fill slots 0-3, so slot 5 is empty and the file type cannot come
    // from a play in it.
    SelectedSlot = 5;
    PlanScreenHandler(351);
    CRequester* load = LoadPlayScreen();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(Browse.fileType, kTypeStock);
    EXPECT_TRUE(isOn(load, 42));
    EXPECT_FALSE(isOn(load, 43));
    EXPECT_EQ(textOf(load, 126), "Stock Plays");
    LoadPlayScreenHandler(897);  // "Close"
    PlanScreenHandler(355);
    ASSERT_FALSE(IsPlanEditorOpen());
  }
}

TEST_F(PlanScreenTest, SaveAndLoadGoThroughTheChooserForTheSideAsked) {
  quickPlan(0, 3);
  OpenPlanScreen();
  screenSide = 0;
  // The chooser runs inside the handler call, so its steps must be queued before that call is
  // made.
  script({"+0 await 126", "+100 edit 126 1267 SCREENSV", "+100 press 126 1"});
  PlanScreenHandler(354);
  ASSERT_TRUE(fs::exists("SCREENSV.pln"));
  // The length of the file carries the side: odd for a defence plan, even for an offence one.
  EXPECT_EQ(fs::file_size("SCREENSV.pln") % 2, 1u) << "a defence plan";
  // Emptied so that the counts checked at the end can come from the file alone.
  CurrentPlan().Clear();
  RefreshPlanScreen();
  EXPECT_EQ(textOf(PlanScreen(), kPlanNameStatus), "Not Loaded");
  answer(2);  // "Defense": the chooser lists the defence's files
  // The list is built here with the kind and side the chooser will use, because the script picks
  // by row number and needs to know where the saved plan stands.
  FileListKind = kLoadPlan;
  PlanSideFilter = 1;
  BuildFileList();
  const int row = FindFileListIndex("SCREENSV");
  ASSERT_GE(row, 0);
  script({"+0 await 126", "+100 pick 126 1090 " + std::to_string(row), "+100 press 126 1"});
  PlanScreenHandler(761);
  EXPECT_EQ(CurrentPlan().loaded, 1);
  EXPECT_EQ(CurrentPlan().offense, 0);
  // Two categories of three plays each.
  EXPECT_EQ(CurrentPlan().playCount, 6);
  EXPECT_EQ(textOf(PlanScreen(), kSideStatus), "Defense");
  EXPECT_EQ(textOf(PlanScreen(), kCountsStatus), "Custom  0 Stock  6 Special  0");
}

TEST_F(PlanScreenTest, KeysGoToTheScreenOnTopWhileOneLiesOverTheGrid) {
  quickPlan(1, 2);
  OpenPlanScreen();
  SelectedSlot = 5;
  answer(1);
  PlanScreenHandler(350);
  ASSERT_NE(top(), nullptr);
  CGadget* g = top()->findAnyGadget(OffenceQuickPlanRows[0].number);
  ASSERT_NE(g, nullptr);
  SetGadgetText(top(), OffenceQuickPlanRows[0].number, "12", -1, -1, -1);
  g->Select(1);
  // The cursor goes behind both digits, so Backspace takes the 2 and leaves 1.
  static_cast<CEditGadget*>(g)->setCursor(2);
  EditorKeyDown(VK_BACK, 0);
  EXPECT_EQ(textOf(top(), OffenceQuickPlanRows[0].number), "1");
  EditorKeyDown(VK_RIGHT, 0);
  // Making the new plan moved the selection from 5 to 0. Had Right reached the grid, it would now
  // be 1.
  EXPECT_EQ(SelectedSlot, 0) << "the new plan's selection, not moved by the key";
  QuickPlanScreenHandler(151);
  EXPECT_EQ(CurrentPlan().loaded, 0) << "Cancel clears the plan made new";
}

TEST_F(PlanScreenTest, ANewMainScreenTakesTheOpenPlanScreensWithIt) {
  quickPlan(1, 2);
  OpenPlanScreen();
  answer(1);
  PlanScreenHandler(350);
  ASSERT_TRUE(AnyRequesterOpen());
  // Rebuilt while the plan screen and a Quick Plan screen are both open, so pointers to either
  // must be dropped along with them.
  BuildMainScreen();
  EXPECT_FALSE(IsPlanEditorOpen());
  EXPECT_EQ(editorMode, 0);
  EXPECT_EQ(PlanScreen(), nullptr);
  EXPECT_EQ(PlanEditorHitTest(cellX(3), cellY(3), 0, 1), 0);
  // Create would normally build a plan and close its screen; with the screen's pointer forgotten
  // the handler returns at once.
  QuickPlanScreenHandler(152);  // from a screen no longer there: nothing
  EXPECT_EQ(PlanScreenKey(VK_LEFT), 0);
  // And it opens again over the new main screen.
  MainScreenHandler(3);
  EXPECT_TRUE(IsPlanEditorOpen());
  EXPECT_NE(PlanScreen(), nullptr);
}

TEST_F(PlanScreenTest, GoldenFrameOfThePlanScreenWithARowsPictures) {
  // Four plays a category fill slots 0-7, so the row chosen below has a play for each of its
  // pictures.
  quickPlan(1, 4);
  OpenPlanScreen();
  // Slot 6 is row 1, column 2. Press and release are both sent so that no button is left held down
  // in the frame.
  EditorMouseDown(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at(cellX(6), cellY(6)));
  EditorMouseUp(hwndApp, 0, at(cellX(6), cellY(6)));
  EXPECT_EQ(SelectedSlot, 6);
  // Draws the new selection before the frame is compared.
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_plan_screen"));
}

}  // namespace
