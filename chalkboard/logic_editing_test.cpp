// Logic editing over the main screen with hand-made plays: the popup's
// tables and greying, the commands, the mouse modes, the logic panel, the
// wait-time entry and the coverage dialogs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coverage_dialogs.h"
#include "editor.h"
#include "editor_mouse.h"
#include "editor_testutil.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "headless.h"
#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "logic_menus.h"
#include "logic_panel.h"
#include "mouse_modes.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/route_library.h"
#include "plays/team_player.h"
#include "tests/temp_dir.h"
#include "ui/requester.h"
#include "ui/winfont.h"
#include "vm/vm.h"
#include "wait_dialog.h"

namespace {

using plays_test::AddBox;

// An offence with the quarterback in slot 0 and the line in slots 1-5, the
// centre (1) the snapper.
void EditorOffense(Play& p) {
  // The list order is the slot number, and the tests count on it. A click at (60, 824) hits slot
  // 7, (450, 824) slot 8, (306, 824) slot 6, (252, 870) slot 9 and (252, 855) slot 10. Line
  // players stand at y 824 and a larger y is further behind the line. Moving or reordering an
  // entry changes what the clicks below pick. The last argument gives the side's type bits, 1 here
  // for the offence.
  plays_test::Line(p,
                   {{kPosQB, 252, 840}, {kPosC, 252, 824}, {kPosT, 216, 824}, {kPosG, 234, 824}, {kPosG, 270, 824},
                    {kPosT, 288, 824}, {kPosTE, 306, 824}, {kPosWR, 60, 824}, {kPosWR, 450, 824},
                    {kPosHB, 252, 870}, {kPosFB, 252, 855}},
                   1);
  p.snapper = 1;
}

// Writes a box as text, so one string comparison checks the number, order and values of its
// commands. An empty box gives "" and a null one "none", so a failing test tells a missing box
// from a cleared one. A block with value 2 followed by a move to (70, 800) reads "{3,2,0}
// {2,70,800}".
std::string commandsOf(const LogicBox* b) {
  std::string s;
  if (!b) return "none";
  for (int i = 0; i < b->commands.Used(); ++i) {
    const LogicCommand& c = b->commands.entries[i];
    if (!s.empty()) s += " ";
    s += "{" + std::to_string(c.command) + "," + std::to_string(c.value1) + "," + std::to_string(c.value2) + "}";
  }
  return s;
}

// Gives each test a built main screen and two fresh plays, and puts the editor's global state back
// to a known start. The editing code works through globals such as ActivePlay, CurrentPhase and
// currentBox, so whatever one test leaves in them would reach the next. The static helpers drive
// the real mouse handlers instead of calling the modes directly.
class LogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen has to be open before the requester files are read and the main screen is built
    // on it. The mouse and logic state is reset after that, so nothing set while building the
    // screen remains when a test starts.
    screen_.Open();
    InitCommonControls();
    CurrentPhase = kAfterSnap;
    chainShown = 15;
    OpenRequesterFiles();
    BuildMainScreen();
    UpdateFieldRect();
    RunFirstIdleStep();
    // The chains' pens take their colours from the editor's palette copy.
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    ResetMouseEditing();
    InstallLogicEditing();
    ResetLogicPanel(0);
    LogicEdit = LogicEditState{};
    ManToMan = ManToManState{};
    editorMode = 0;
    ViewMode = 0;
    PlayCategory = 0;
    CurrentPhase = kAfterSnap;
    // chainShown is 14 plus the phase, the same sum select uses, so 15 goes with kAfterSnap. The
    // two have to change together.
    chainShown = 15;
    currentBox = nullptr;
    offence_ = new Play;
    defence_ = new Play;
    EditorOffense(*offence_);
    plays_test::StandardDefense(*defence_);
    OffensePlay = offence_;
    DefensePlay = defence_;
    // The offence is the play being edited at the start. A test on the defence switches through
    // select, which sets ActivePlay and TargetPlay together.
    ActivePlay = TargetPlay = OffensePlay;
    CurrentPlayer = -1;
    LastLogicMessage.clear();
    LastLogicPrompt.clear();
    ClipCursor(nullptr);
  }
  void TearDown() override {
    // Scripted lines that a test did not use are dropped first, or they could answer a dialog of
    // the next test.
    platform::headless::clearScript();
    DestroyLogicPopup();
    // The globals let go of the plays before these are deleted, so the cleanup that follows cannot
    // reach freed memory through them.
    ActivePlay = TargetPlay = OffensePlay = DefensePlay = nullptr;
    currentBox = nullptr;
    delete offence_;
    delete defence_;
    ResetMouseEditing();
    InstallLogicEditing();
    editorMode = 0;
    ClipCursor(nullptr);
    FreeFieldPicture();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    CloseRequesterFiles();
    CloseAllStreams();
    screen_.Close();
  }
  // The tests speak in field coordinates while the mouse handlers take window ones. Only y
  // differs, by the current scroll, so it is read anew at each call.
  static int sy(int fieldY) { return fieldY - FieldView.FieldScroll; }
  static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
  static void press(int x, int fieldY) { EditorMouseDown(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at(x, sy(fieldY))); }
  static void move(int x, int fieldY) { EditorMouseMove(hwndApp, 0, at(x, sy(fieldY))); }
  // A click is a move and a button up, with no button down, because the drawing and picking modes
  // act on the release. The zone mode also needs the button down, so its test calls press first.
  static void click(int x, int fieldY) {
    move(x, fieldY);
    EditorMouseUp(hwndApp, 0, at(x, sy(fieldY)));
  }
  static void rightClick(int x, int fieldY) {
    EditorRightDown(hwndApp, MK_RBUTTON, at(x, sy(fieldY)));
    EditorRightUp(hwndApp, 0, at(x, sy(fieldY)));
  }
  // Makes a player's box the selected one, as its popup does.
  LogicBox* select(Play* p, int player, int phase, int index = 0) {
    // The play and phase are set before the menu is built, because the items and their greying
    // depend on them. BuildLogicPopupMenu makes the box current, and LogicPopupCommand then acts
    // on that box. The index counts along the chain from 0; past its end the menu is built for a
    // null box, so callers that need a later box add it first.
    ActivePlay = TargetPlay = p;
    CurrentPhase = phase;
    chainShown = 14 + phase;
    LogicBox* b = p->First(player, phase);
    for (int i = 0; b && i < index; ++i) b = b->next;
    BuildLogicPopupMenu(b);
    return currentBox;
  }
  // Leaves out separators, entries without a positive id and greyed items. The result is a set, so
  // these checks say nothing of the order, which TheTablesHoldTheirItemsInOrder covers.
  static std::set<int> enabledIds(const Play& p, const LogicBox& b, int phase) {
    std::set<int> ids;
    for (const LogicMenuItem& it : LogicMenuItems(p, b, phase))
      if (!it.separator && it.menuId > 0 && !it.greyed) ids.insert(it.menuId);
    return ids;
  }
  // Owned by the fixture: made in SetUp and deleted in TearDown. OffensePlay, DefensePlay,
  // ActivePlay and TargetPlay only borrow them.
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  editortest::TempFolderScreen screen_;
};

// ---- tables ----

TEST_F(LogicTest, TheTableFollowsTheKindAndThePhase) {
  // In each row the table's parity is the phase: even before the snap, odd after it. A quarterback
  // gets 2 and then 3. With special kind 3 the type bits choose between 12/13 and 14/15, so a
  // receiver with bits 0 after the snap gets 13 and a tackle with bits 1 gets 15. A kicker after
  // the snap keeps table 11 even with special kind 3 and bits 0.
  struct Case {
    int32_t code;
    uint8_t special, typeBits;
    int phase;
    int table;
  } cases[] = {
      {kPosC, 0, 1, 0, 0},    {kPosT, 0, 1, 1, 1},    {kPosQB, 0, 1, 0, 2},   {kPosQB, 0, 1, 1, 3},
      {kPosWR, 0, 1, 0, 4},   {kPosTE, 0, 1, 1, 5},   {kPosHB, 0, 1, 1, 5},   {kPosDE, 0, 0, 0, 6},
      {kPosDT, 0, 0, 1, 7},   {kPosLB, 0, 0, 0, 8},   {kPosS, 0, 0, 1, 9},    {kPosK, 0, 1, 0, 10},
      {kPosP, 3, 1, 1, 11},   {kPosLB, 3, 0, 0, 12},  {kPosWR, 3, 0, 1, 13},  {kPosQB, 3, 1, 0, 14},
      {kPosT, 3, 1, 1, 15},   {kPosK, 3, 0, 1, 11},
  };
  for (const Case& c : cases) {
    Play p;
    plays_test::Line(p, {{c.code, 252, 824}}, c.typeBits);
    p.specialKind = c.special;
    EXPECT_EQ(LogicTableFor(p, 0, c.phase), c.table) << c.code << " special " << (int)c.special;
  }
}

TEST_F(LogicTest, TheTablesHoldTheirItemsInOrder) {
  // A table ends at the entry whose command is 0, so a new table needs that end mark or these
  // loops run past it. Entries without a positive id are skipped.
  auto ids = [](int table) {
    std::vector<int> v;
    for (const LogicMenuEntry* e = LogicMenuTable(table); e->command != 0; ++e)
      if (e->menuId > 0) v.push_back(e->menuId);
    return v;
  };
  EXPECT_EQ(ids(0), (std::vector<int>{121, 122}));
  EXPECT_EQ(ids(1), (std::vector<int>{123, 124, 125, 126, 127, 128, 129, 130, 151, 122}));
  EXPECT_EQ(ids(3), (std::vector<int>{123, 124, 125, 126, 127, 128, 129, 130, 151, 186, 187, 154, 155, 156, 188, 189,
                                      157, 158, 159, 160, 161, 162, 163, 122}));
  EXPECT_EQ(ids(4), (std::vector<int>{164, 215, 216, 217, 122}));
  EXPECT_EQ(ids(9), (std::vector<int>{123, 151, 197, 198, 199, 200, 201, 177, 178, 179, 202, 203, 180, 181, 182, 183,
                                      184, 185, 122}));
  EXPECT_EQ(ids(14), (std::vector<int>{164, 121, 122}));
  // The special teams' timed passes read alike.
  for (int table : {11, 15})
    for (const LogicMenuEntry* e = LogicMenuTable(table); e->command != 0; ++e)
      if (e->menuId == 186 || e->menuId == 187) { EXPECT_STREQ(e->text, "Timed Pass") << table; }
  // The same id can carry a different text in another table: 186 names its kind of pass here,
  // where tables 11 and 15 say only "Timed Pass".
  for (const LogicMenuEntry* e = LogicMenuTable(3); e->command != 0; ++e)
    if (e->menuId == 186) { EXPECT_STREQ(e->text, "Timed Pass (Bullet)..."); }
}

// ---- greying ----

TEST_F(LogicTest, TheGreyingRules) {
  // Item 122 stays enabled in each row below, even when the box can take nothing more.
  const std::set<int> onlySubstitute{122};
  // Each row fills a fresh box with commands and names the ids still enabled. The linebacker rows
  // show the steps: run defense (17) leaves 180 to 185, pursuit (14) with it leaves only 183 to
  // 185, and command 16 on top leaves just 122.
  struct Case {
    const char* what;
    int32_t code;
    uint8_t typeBits;
    int phase;
    int index;  // 1: a second box of the chain
    std::vector<LogicCommand> commands;
    int fill;  // that many entries {36, 0, 0} more
    std::set<int> enabled;
  } cases[] = {
      {"a kicker's box with a block keeps its pursuit", kPosK, 1, 1, 0, {{3, 1, 0}}, 0, {174, 175, 176, 122}},
      {"a receiver's box with a block", kPosWR, 1, 1, 0, {{3, 1, 0}}, 0, onlySubstitute},
      {"a linebacker with both attitudes", kPosLB, 0, 1, 0, {{14, 1, 0}, {16, 2, 0}, {17, 1, 0}}, 0, onlySubstitute},
      {"a linebacker with run defense", kPosLB, 0, 1, 0, {{17, 1, 0}}, 0, {180, 181, 182, 183, 184, 185, 122}},
      {"a linebacker with run defense and pursuit", kPosLB, 0, 1, 0, {{17, 1, 0}, {14, 3, 0}}, 0,
       {183, 184, 185, 122}},
      {"a lineman who is not the snapper", kPosT, 1, 0, 0, {}, 0, onlySubstitute},
      {"a path drawn", kPosWR, 1, 1, 0, {{2, 100, 700}}, 0, onlySubstitute},
      {"a block path drawn", kPosQB, 1, 1, 0, {{3, 7, 0}, {46, 100, 700}}, 0, onlySubstitute},
      {"a full box", kPosK, 1, 1, 0, {}, 40, onlySubstitute},
      {"a later empty box before the snap", kPosWR, 1, 0, 1, {}, 0, onlySubstitute},
      {"a fake blitz greys the blitz", kPosLB, 0, 1, 0, {{34, 0, 0}}, 0,
       {123, 151, 197, 198, 199, 200, 201, 177, 178, 179, 180, 181, 182, 183, 184, 185, 122}},
      {"check receivers greys the pass submenu", kPosQB, 1, 1, 0, {{8, 1, 0}, {1, 7, 0}}, 0,
       {123, 124, 125, 126, 127, 128, 129, 130, 151, 156, 188, 189, 157, 158, 159, 160, 161, 162, 163, 122}},
      {"a wait greys itself", kPosQB, 1, 1, 0, {{4, 15, 0}}, 0,
       {123, 124, 125, 126, 127, 128, 129, 130, 186, 187, 154, 155, 156, 188, 189, 157, 158, 159, 160, 161, 162,
        163, 122}},
      {"an empty first box before the snap", kPosWR, 1, 0, 0, {}, 0, {164, 215, 216, 217, 122}},
  };
  for (const Case& c : cases) {
    Play p;
    plays_test::Line(p, {{c.code, 252, 824}}, c.typeBits);
    // With no snapper, the lineman row tests a player who cannot snap. Without this the row would
    // depend on what the helper had put in the field.
    p.snapper = kNoPlayer;
    LogicBox* b = p.First(0, c.phase);
    // The first box stays in the chain and the added one is tested. Before the snap an empty first
    // box offers the shift and motion items, while a later empty one offers only 122.
    if (c.index) b = AddBox(p, 0, c.phase, 252, 700);
    for (const LogicCommand& k : c.commands) b->commands.Add(k.command, k.value1, k.value2);
    for (int i = 0; i < c.fill; ++i) b->commands.Add(36, 0, 0);
    EXPECT_EQ(enabledIds(p, *b, c.phase), c.enabled) << c.what;
  }
  // The snapper before the snap has his snap.
  EXPECT_EQ(enabledIds(*offence_, *offence_->First(1, kBeforeSnap), kBeforeSnap), (std::set<int>{121, 122}));
  // Thirty-nine entries still take more; forty finish the box.
  Play p;
  plays_test::Line(p, {{kPosK, 252, 824}}, 1);
  LogicBox* b = p.First(0, kAfterSnap);
  // The limit is tested at both sides: 39 entries leave room for one more, and the fortieth
  // finishes the box.
  for (int i = 0; i < 39; ++i) b->commands.Add(36, 0, 0);
  EXPECT_FALSE(LogicBoxFinished(*b, kAfterSnap));
  EXPECT_TRUE(enabledIds(p, *b, kAfterSnap).count(194));
  b->commands.Add(36, 0, 0);
  EXPECT_TRUE(LogicBoxFinished(*b, kAfterSnap));
}

// ---- commands ----

TEST_F(LogicTest, APushLeftFromAMiddleLinemanSpreadsToTheEmptyLine) {
  // By x the line reads slot 2, 3, 1, 4, 5. Slot 3 is chosen, so it and slot 2 on its left get
  // block 2, while slots 1 and 4 on its right get block 3. Slot 5 keeps the block 1 it had,
  // because the spread fills only empty boxes.
  LogicBox* g1 = select(offence_, 3, kAfterSnap);  // x 234
  ASSERT_NE(g1, nullptr);
  offence_->First(5, kAfterSnap)->commands.Add(kCmdBlock, 1, 0);  // T2 has his block already
  LogicPopupCommand(125);
  struct Case {
    int slot;
    std::string commands;
  } cases[] = {{3, "{3,2,0}"}, {1, "{3,3,0}"}, {2, "{3,2,0}"}, {4, "{3,3,0}"}, {5, "{3,1,0}"}};
  for (const Case& c : cases) EXPECT_EQ(commandsOf(offence_->First(c.slot, kAfterSnap)), c.commands) << c.slot;
  // Gadget 21 shows once there is an edit to take back, and the check after the undo wants it
  // hidden again.
  EXPECT_TRUE(editortest::MainGadgetShown(21));
  EXPECT_EQ(offence_->changed, 1);
  // Undo takes the whole block back.
  UndoLogicEdits();
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(commandsOf(offence_->First(s, kAfterSnap)), "") << s;
  EXPECT_EQ(commandsOf(offence_->First(5, kAfterSnap)), "{3,1,0}");
  // Later commands act through currentBox, so the undo must leave it on the chosen player's box in
  // the play.
  EXPECT_EQ(currentBox, offence_->First(3, kAfterSnap));
  EXPECT_FALSE(editortest::MainGadgetShown(21));
}

// These items write their command straight away, with no dialog and no mouse mode. Several ids
// share one command and differ in its first value: 198 gives {19,3,0} and 199 gives {19,4,0}.
TEST_F(LogicTest, CommandsThatAddAtOnce) {
  struct Case {
    int id;
    int32_t code;
    uint8_t typeBits;
    std::string commands;
  } cases[] = {
      {152, kPosQB, 1, "{31,0,0}"}, {160, kPosHB, 1, "{12,2,0}"},  {173, kPosDE, 0, "{18,3,0}"},
      {174, kPosDE, 0, "{15,1,0}"}, {179, kPosLB, 0, "{17,3,0}"},  {181, kPosLB, 0, "{14,2,0}"},
      {185, kPosLB, 0, "{16,3,0}"}, {198, kPosLB, 0, "{19,3,0}"},  {199, kPosLB, 0, "{19,4,0}"},
      {202, kPosLB, 0, "{33,0,0}"}, {203, kPosLB, 0, "{34,0,0}"},  {194, kPosK, 1, "{39,0,0}"},
      {205, kPosQB, 1, "{44,0,0}"}, {127, kPosWR, 1, "{3,4,0}"},
  };
  for (const Case& c : cases) {
    Play p;
    plays_test::Line(p, {{c.code, 60, 824}}, c.typeBits);
    ActivePlay = TargetPlay = &p;
    CurrentPhase = kAfterSnap;
    BuildLogicPopupMenu(p.First(0, kAfterSnap));
    LogicPopupCommand(c.id);
    EXPECT_EQ(commandsOf(p.First(0, kAfterSnap)), c.commands) << c.id;
    // The popup is taken down and the targets go back to the fixture's play before the local play
    // goes out of scope. Otherwise the globals would point at a destroyed play on the next round.
    DestroyLogicPopup();
    InstallLogicEditing();
    ActivePlay = TargetPlay = OffensePlay;
  }
  // Motion to the edge away from the spot.
  LogicBox* wr = select(offence_, 7, kBeforeSnap);
  LogicPopupCommand(215);
  // The receiver stands at x 60, in the left part of the field, so his motion runs to the last
  // column on the right. The y is his own, 824.
  EXPECT_EQ(commandsOf(wr), "{9," + std::to_string(FieldView.x + FieldView.width - 1) + ",824}");
  // The preferred player is marked and unmarked.
  select(defence_, 4, kBeforeSnap);
  // On the defence the snapper field holds the preferred player. The same command clears it when
  // he is marked already.
  LogicPopupCommand(195);
  EXPECT_EQ(defence_->snapper, 4);
  LogicPopupCommand(195);
  EXPECT_EQ(defence_->snapper, kNoPlayer);
}

TEST_F(LogicTest, RefusedCommandsSayWhy) {
  // Each refusal opens message box 114 and waits for its answer, so the answers have to be queued
  // before the commands are given. There are two refused commands here, hence two lines.
  for (int i = 0; i < 2; ++i) platform::headless::addScriptLine("answer dialog 114 = 1111");
  // Sixteen boxes are as far as moves go.
  for (int i = 1; i <= 15; ++i) AddBox(*offence_, 7, kAfterSnap, 60, 824 - 10 * i);
  // The fifteen added boxes follow the player's own first one, so the last of the sixteen has
  // index 15.
  select(offence_, 7, kAfterSnap, 15);
  ASSERT_EQ(currentBox->index, 15);
  LogicPopupCommand(123);
  EXPECT_EQ(LastLogicMessage, "No more moves for this player");
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  // Item 129 normally stores its release before the path is drawn. The refusal has to come before
  // that, so the box must still be empty afterwards.
  LogicPopupCommand(129);
  EXPECT_EQ(LastLogicMessage, "No more moves for this player");
  EXPECT_EQ(commandsOf(currentBox), "");
  // Two fakes of a kind to a box.
  select(offence_, 0, kAfterSnap);
  // Each fake hand-off takes two entries, its point and its player, while a fake pass takes one.
  // The limit counts the fakes, not the entries: the box holds six entries, far from full, and
  // both kinds are refused.
  currentBox->commands.Add(kCmdFakePass, 200, 700);
  currentBox->commands.Add(kCmdFakePass, 300, 700);
  currentBox->commands.Add(kCmdFakeHandoff, 252, 870);
  currentBox->commands.Add(kCmdPlayer, 9, 0);
  currentBox->commands.Add(kCmdFakeHandoff, 252, 855);
  currentBox->commands.Add(kCmdPlayer, 10, 0);
  for (auto [id, text] : {std::pair{155, "Too many fake passes for this logic box"},
                          std::pair{158, "Too many fake handoffs for this logic box"}}) {
    platform::headless::addScriptLine("answer dialog 114 = 1111");
    LastLogicMessage.clear();
    LogicPopupCommand(id);
    EXPECT_EQ(LastLogicMessage, text);
    EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  }
}

// ---- mouse modes ----

TEST_F(LogicTest, EightCornersEndAMovePath) {
  LogicBox* wr = select(offence_, 7, kAfterSnap);
  LogicPopupCommand(123);
  ASSERT_NE(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(LastLogicPrompt,
            "Draw path for player to follow.  Press ESC to cancel.  Left click to set corner.  Right click to end "
            "path.");
  // Corner i lies at (60 + 5i, 810 - 10i), so the eighth is (100, 730). Reaching it ends the path
  // by itself, and the end is stored once more at the same point. That makes nine entries, with
  // entries 7 and 8 both at x 100, and the next box starts there.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_NE(MouseEdit.pendingMode, nullptr) << i;
    click(60 + 5 * i, 810 - 10 * i);
  }
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  ASSERT_EQ(wr->commands.Used(), 9);
  EXPECT_EQ(wr->commands.entries[7].value1, 100);
  EXPECT_EQ(wr->commands.entries[8].value1, 100);
  EXPECT_EQ(wr->commands.entries[8].value2, 730);
  ASSERT_NE(wr->next, nullptr);
  EXPECT_EQ(wr->next->index, 1);
  EXPECT_EQ(wr->next->x, 100);
  EXPECT_EQ(wr->next->y, 730);
  EXPECT_EQ(wr->next->player, 7);
  EXPECT_EQ(offence_->changed, 1);
}

TEST_F(LogicTest, ARightClickEndsAPathButNotOnItsLastCorner) {
  LogicBox* wr = select(offence_, 8, kAfterSnap);
  LogicPopupCommand(123);
  click(450, 780);
  click(450, 780);  // the same point again is no corner
  // A repeated point is dropped without ending the mode. The right click on that same point does
  // not end it either; only one elsewhere does, and its point is stored as the last move.
  EXPECT_EQ(wr->commands.Used(), 1);
  rightClick(450, 780);
  EXPECT_NE(MouseEdit.pendingMode, nullptr) << "a right click on the last corner";
  click(420, 760);
  rightClick(400, 750);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(commandsOf(wr), "{2,450,780} {2,420,760} {2,400,750}");
  ASSERT_NE(wr->next, nullptr);
  EXPECT_EQ(wr->next->x, 400);
  EXPECT_EQ(wr->next->y, 750);
}

TEST_F(LogicTest, APathEndsWithItsBoxFull) {
  LogicBox* wr = select(offence_, 7, kAfterSnap);
  // With 38 entries in the box the first click makes 39 and the path goes on. The second makes 40
  // and ends it. No extra end point is stored here, unlike after eight corners, since the box has
  // no room for it.
  for (int i = 0; i < 38; ++i) wr->commands.Add(36, 0, 0);
  RunLogicMenuCommand(123);
  ASSERT_NE(MouseEdit.pendingMode, nullptr);
  click(70, 800);
  EXPECT_NE(MouseEdit.pendingMode, nullptr);
  click(80, 790);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr) << "the fortieth entry ends the path";
  EXPECT_EQ(wr->commands.Used(), 40);
  ASSERT_NE(wr->next, nullptr);
  EXPECT_EQ(wr->next->x, 80);
  EXPECT_EQ(wr->next->y, 790);
}

TEST_F(LogicTest, EscapeTakesThePathBackButKeepsARelease) {
  LogicBox* te = select(offence_, 6, kAfterSnap);
  LogicPopupCommand(129);
  // The release is stored before the drawing starts, so it lies in front of the path. Cancelling
  // cuts back only to where the path began, and no next box has been made by then.
  EXPECT_EQ(commandsOf(te), "{3,6,0}");
  click(320, 790);
  click(340, 760);
  EXPECT_EQ(commandsOf(te), "{3,6,0} {2,320,790} {2,340,760}");
  EXPECT_TRUE(CancelPendingMode());
  EXPECT_EQ(commandsOf(te), "{3,6,0}");
  EXPECT_EQ(te->next, nullptr);
  // A lead path is of block-moves and only a right click ends it.
  LogicBox* hb = select(offence_, 9, kAfterSnap);
  LogicPopupCommand(130);
  // Nine clicks are one more than a move path allows, which shows that this path has no such
  // limit. The eleven entries are the command's opening one, the nine corners and the point of the
  // right click.
  for (int i = 1; i <= 9; ++i) click(252 + 4 * i, 860 - 6 * i);
  EXPECT_NE(MouseEdit.pendingMode, nullptr);
  rightClick(300, 790);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(hb->commands.Used(), 11);
  EXPECT_EQ(hb->commands.entries[10].command, kCmdBlockMove);
}

TEST_F(LogicTest, AShiftPointNearTheLineIsIgnored) {
  LogicBox* hb = select(offence_, 9, kBeforeSnap);
  LogicPopupCommand(164);
  // y 822 and y 823 are the two sides of the limit: the first is ignored and leaves the mode
  // waiting, the second is taken.
  click(240, 822);
  EXPECT_EQ(commandsOf(hb), "");
  click(240, 823);
  EXPECT_EQ(commandsOf(hb), "{2,240,823}");
  rightClick(230, 822);  // outside: a point-list mode ignores it
  EXPECT_NE(MouseEdit.pendingMode, nullptr);
  rightClick(230, 850);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
}

TEST_F(LogicTest, PickingAPlayer) {
  // Snap to: the quarterback behind the centre, within 20 units aside.
  LogicBox* c = select(offence_, 1, kBeforeSnap);
  // Emptied so that the comparisons below see only what this test adds.
  c->commands.count = 0;
  LogicPopupCommand(121);
  EXPECT_EQ(LastLogicPrompt, "Left click on player to snap to.  Right click or press ESC to cancel.");
  offence_->First(0, kBeforeSnap)->x = 277;  // 25 aside
  click(277, 840);
  EXPECT_EQ(commandsOf(c), "");
  // Now 10 aside, within the 20 allowed. The refused click left the mode waiting, so the command
  // need not be given again. The stored value is the slot of the player picked, 0.
  offence_->First(0, kBeforeSnap)->x = 262;
  click(262, 840);
  EXPECT_EQ(commandsOf(c), "{26,0,0}");
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  // A real hand-off: the point and the player.
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  LogicPopupCommand(157);
  EXPECT_EQ(LastLogicPrompt, "Left click on player to handoff/pitch.  Right click or press ESC to cancel.");
  click(252, 870);
  // A hand-off is stored as two entries that belong together: the receiving player's point, then
  // his slot, 9.
  EXPECT_EQ(commandsOf(qb), "{27,252,870} {1,9,0}");
  LogicPopupCommand(158);
  // In this mode a right click cancels even when it falls on a player, so the earlier hand-off
  // stays as the box's only content.
  rightClick(252, 855);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(commandsOf(qb), "{27,252,870} {1,9,0}");
}

TEST_F(LogicTest, CheckingReceivers) {
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  LogicPopupCommand(154);
  EXPECT_EQ(LastLogicPrompt, "Left click on receiver #1.  Right click or press ESC to cancel.");
  rightClick(400, 700);
  EXPECT_EQ(commandsOf(qb), "") << "no receiver: the command goes";
  LogicPopupCommand(154);
  // These clicks are passed over without a message and do not count. The prompt still asks for
  // receiver #2 after four clicks, because only slot 7 was taken.
  click(234, 824);  // a lineman
  click(252, 840);  // the passer
  click(60, 824);
  click(60, 824);  // named already
  EXPECT_EQ(LastLogicPrompt, "Left click on receiver #2, or right click to use 1 receiver.  Press ESC to cancel.");
  click(306, 824);
  EXPECT_EQ(LastLogicPrompt, "Left click on receiver #3, or right click to use 2 receivers.  Press ESC to cancel.");
  rightClick(400, 700);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  // The leading entry counts the receivers, and one player entry follows for each in the order
  // they were clicked. The count and the number of entries after it have to agree.
  EXPECT_EQ(commandsOf(qb), "{8,2,0} {1,7,0} {1,6,0}");
  // Escape takes every receiver back; five end the mode by themselves.
  qb->commands.count = 0;
  LogicPopupCommand(154);
  click(60, 824);
  // The counting entry goes with the names, so no {8,n,0} without its receivers stays in the box.
  EXPECT_TRUE(CancelPendingMode());
  EXPECT_EQ(commandsOf(qb), "");
  LogicPopupCommand(154);
  // The clicks hit slots 7, 8, 6, 9 and 10, and the entries keep that order instead of sorting by
  // slot.
  for (auto [x, y] : {std::pair{60, 824}, {450, 824}, {306, 824}, {252, 870}, {252, 855}}) click(x, y);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(commandsOf(qb), "{8,5,0} {1,7,0} {1,8,0} {1,6,0} {1,9,0} {1,10,0}");
}

TEST_F(LogicTest, ALinemanPassesToNoOne) {
  Play p;
  plays_test::Line(p, {{kPosT, 252, 824}}, 1);
  ActivePlay = TargetPlay = &p;
  OffensePlay = &p;
  CurrentPhase = kAfterSnap;
  BuildLogicPopupMenu(p.First(0, kAfterSnap));
  // The second player is put together by hand: a box for slot 1, then his position and the player
  // count. The click on him then finds a receiver, while the passer in slot 0 is a lineman, which
  // brings the message.
  AddBox(p, 1, kAfterSnap, 60, 824);
  p.slot[1].positionCode = kPosWR;
  p.playerCount = 2;
  StartCheckReceiversMode();
  platform::headless::addScriptLine("answer dialog 114 = 1111");
  click(60, 824);
  EXPECT_EQ(LastLogicMessage, "Ineligible receiver!  Choose another.");
  // The mode stores its counting entry on starting, so a refused first receiver leaves it at 0
  // while the mode waits for another.
  EXPECT_EQ(commandsOf(p.First(0, kAfterSnap)), "{8,0,0}");
  EXPECT_TRUE(CancelPendingMode());
  OffensePlay = offence_;
}

TEST_F(LogicTest, PassesToASpot) {
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  LogicPopupCommand(155);
  EXPECT_EQ(LastLogicPrompt, "Left click on spot on field to fake pass to.  Right click or press ESC to cancel.");
  click(200, 700);
  EXPECT_EQ(commandsOf(qb), "{29,200,700}");
  // The timed pass asks its time first.
  for (const char* l : {"+0 await 129", "+10 edit 129 1278 2.5", "+100 press 129 1"})
    platform::headless::addScriptLine(l);
  LogicPopupCommand(187);
  EXPECT_EQ(LastLogicPrompt, "Left click on spot on field to throw to.  Right click or press ESC to cancel.");
  EXPECT_TRUE(MouseEdit.lineBand);
  // The rubber band starts from the passer at x 252, not from the last stored spot.
  EXPECT_EQ(MouseEdit.anchorX, 252);
  click(300, 650);
  // The timed pass adds three entries: the time, the spot clicked and the kind of pass, 2 for item
  // 187. The fake pass before them stays as it was.
  EXPECT_EQ(commandsOf(qb), "{29,200,700} {6,25,0} {5,300,650} {7,2,0}");
  // A cancelled time starts nothing.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 129", "+10 press 129 2"}) platform::headless::addScriptLine(l);
  LogicPopupCommand(186);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
}

TEST_F(LogicTest, MotionStopsBetweenTheSpotAndTheEdge) {
  // Only a spot beyond x 60 on the way to the right edge counts, so 50 and 60 itself are ignored.
  // The click at (200, 900) is taken for its x alone, and the stop and the next box keep y 824.
  LogicBox* wr = select(offence_, 7, kBeforeSnap);  // x 60: toward the right edge
  LogicPopupCommand(216);
  EXPECT_EQ(LastLogicPrompt, "Left click on spot to stop motion at.  Right click or press ESC to cancel.");
  click(50, 824);  // behind the spot
  EXPECT_EQ(commandsOf(wr), "");
  click(60, 900);  // on the spot
  EXPECT_EQ(commandsOf(wr), "");
  click(200, 900);  // no test of y
  EXPECT_EQ(commandsOf(wr), "{10,200,824}");
  ASSERT_NE(wr->next, nullptr);
  EXPECT_EQ(wr->next->x, 200);
  EXPECT_EQ(wr->next->y, 824);
  // A player at x 300 moves toward the left edge, the opposite way from the one at 60.
  EXPECT_EQ(MotionEdge(300), FieldView.x);
}

TEST_F(LogicTest, AZoneIsDrawnWithTheButtonHeld) {
  LogicBox* lb = select(defence_, 5, kAfterSnap);
  LogicPopupCommand(200);
  EXPECT_EQ(LastLogicPrompt,
            "Press and hold left button to start zone.  Move cursor to draw zone.  Release left button to set zone.  "
            "ESC cancels.");
  press(300, 780);
  ASSERT_NE(MouseEdit.pendingMode, nullptr) << "the press starts the zone";
  move(260, 700);
  EXPECT_TRUE(MouseEdit.rectBand && MouseEdit.bandShown);
  // The zone was drawn from (300, 780) up and to the left, yet the smaller corner (220, 690) is
  // stored first. The two corner entries are put in order whichever way the mouse moved.
  click(220, 690);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(commandsOf(lb), "{21,1,0} {25,220,690} {25,300,780}");
  // Escape before the press cancels.
  LogicBox* s = select(defence_, 9, kAfterSnap);
  LogicPopupCommand(200);
  EXPECT_TRUE(CancelPendingMode());
  EXPECT_EQ(commandsOf(s), "");
}

TEST_F(LogicTest, ClampingToTheFieldView) {
  struct Case {
    int x, y;
    int result, toX, toY;
  } cases[] = {
      {100, 200, 1, 100, 200}, {6, 200, 0, 13, 200},   {499, 200, 0, 492, 200},
      {100, 81, 0, 100, 89},   {100, 470, 0, 100, 463}, {13, 89, 1, 13, 89},
  };
  for (const Case& c : cases) {
    // ClampToFieldView changes its arguments in place, so copies are passed and the table keeps
    // the inputs for the failure message. It returns 1 when nothing had to move, as at the corner
    // (13, 89), and 0 when a value was pulled in, as from x 6 to 13.
    int x = c.x, y = c.y;
    EXPECT_EQ(ClampToFieldView(&x, &y), c.result) << c.x << "," << c.y;
    EXPECT_EQ(x, c.toX);
    EXPECT_EQ(y, c.toY);
  }
}

// ---- the panel ----

TEST_F(LogicTest, PanelItemsAreNumbered) {
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  for (int i = 0; i < 10; ++i) qb->commands.Add(kCmdLookForPass, 0, 0);
  EXPECT_EQ(PanelItemText(*qb, 0, *offence_, 1).substr(0, 4), " 1. ");
  EXPECT_EQ(PanelItemText(*qb, 9, *offence_, 10).substr(0, 4), "10. ");
  EXPECT_EQ(RefreshLogicPanel(qb), 10);
  EXPECT_EQ(editortest::MainGadgetText(kPanelTitle), "Logic Box 1/1");
  EXPECT_EQ(editortest::MainGadgetText(778).substr(0, 4), " 1. ");
  // The tenth item scrolls into view when chosen.
  EXPECT_EQ(SelectLogicPanelItem(9), 1);
  EXPECT_EQ(LogicPanelScroll(), 1);
  EXPECT_EQ(editortest::MainGadgetText(786).substr(0, 4), "10. ");
  // An index outside the box is refused and the earlier choice stays, as the SelectedLogicItem
  // check shows.
  EXPECT_EQ(SelectLogicPanelItem(10), 0);
  EXPECT_EQ(SelectLogicPanelItem(-1), 0);
  EXPECT_EQ(SelectedLogicItem(), 9);
  CGadget* g = MainRequester->findAnyGadget(786);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getUnselColor(), kPanelSelectedColour);
  EXPECT_EQ(MainRequester->findAnyGadget(785)->getUnselColor(), kPanelColour);
}

TEST_F(LogicTest, PanelTextsWrapAtSpaces) {
  const int font = 1;
  const std::string a = "Stop looking for pass and then run";
  // The cut falls inside "pass" and moves back to the space before it.
  const int width = CWinFont::getStrWidth(font, "Stop looking for pa");
  const std::vector<std::string> lines = WrapPanelText(a, font, width);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Stop looking for");
  EXPECT_EQ(lines[1], "pass and then run");
  for (const std::string& l : lines) EXPECT_LE(CWinFont::getStrWidth(font, l.c_str()), width) << l;
  // No space within reach: the cut stops moving back at eight characters.
  const std::string b = "AB CDEFGHIJKLMNOPQRSTUVWXYZ";
  // Twelve characters fit. The only space is at position 2, too far back, so the cut stops after
  // eight characters. No character is dropped there, since the next line begins with H; a cut at a
  // space does drop the space.
  const int w12 = CWinFont::getStrWidth(font, "AB CDEFGHIJK");
  const std::vector<std::string> cut = WrapPanelText(b, font, w12);
  ASSERT_GE(cut.size(), 2u);
  EXPECT_EQ(cut[0], "AB CDEFG");
  EXPECT_EQ(cut[1].substr(0, 3), "HIJ");
  // A space within nine characters is taken.
  const std::vector<std::string> early = WrapPanelText("ABCDEFGH IJKLMNOPQRSTU", font, w12);
  ASSERT_GE(early.size(), 2u);
  EXPECT_EQ(early[0], "ABCDEFGH");
  EXPECT_EQ(early[1].substr(0, 3), "IJK");
}

TEST_F(LogicTest, AClickOnATimedLineReopensTheTime) {
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  qb->commands.Add(kCmdLookForPass, 0, 0);
  qb->commands.Add(kCmdWait, 15, 0);
  RefreshLogicPanel(qb);
  std::string shown;
  for (const char* l : {"+0 await 129", "+10 edit 129 1278 .5", "+100 press 129 1"})
    platform::headless::addScriptLine(l);
  // Gadget 779 is the panel's second line, showing item 1, the wait. Clicking it selects the item
  // and opens the time dialog, and ".5" turns 15 tenths into 5.
  LogicPanelGadget(779);
  EXPECT_EQ(SelectedLogicItem(), 1);
  EXPECT_EQ(qb->commands.entries[1].value1, 5);
  EXPECT_TRUE(editortest::MainGadgetShown(21));
  // Backspace cuts from the selected line on.
  SetLogicPanelActive(true);
  EXPECT_TRUE(LogicPanelKey(VK_BACK));
  EXPECT_EQ(commandsOf(qb), "{36,0,0}");
}

TEST_F(LogicTest, PageKeysWalkTheChain) {
  LogicBox* first = select(offence_, 7, kAfterSnap);
  LogicBox* second = AddBox(*offence_, 7, kAfterSnap, 60, 700);
  first->commands.Add(kCmdMove, 60, 700);
  SetLogicPanelActive(true);
  EXPECT_TRUE(LogicPanelKey(VK_NEXT));
  EXPECT_EQ(currentBox, second);
  EXPECT_EQ(editortest::MainGadgetText(kPanelTitle), "Logic Box 2/2");
  EXPECT_TRUE(LogicPanelKey(VK_UP)) << "up from the first line goes to the box before";
  EXPECT_EQ(currentBox, first);
  SetLogicPanelActive(false);
  // An inactive panel reports the key as not handled and leaves the current box alone, so that the
  // key can serve something else.
  EXPECT_FALSE(LogicPanelKey(VK_NEXT));
  EXPECT_EQ(currentBox, first);
}

// ---- the wait time ----

TEST_F(LogicTest, ParsingTenths) {
  struct Case {
    const char* text;
    int tenths;
  } cases[] = {{"2", 20},  {"2.5", 25}, {".5", 5}, {"12", 99}, {"9.9", 99}, {"10", 99}, {"4000", 99},
               {"0", 0},   {"", 0},     {"0.0", 0}, {"1.", 10}, {"-", 0},    {"ab", 99}, {"99999999999999999999", 99}};
  // Input outside the range ends in it instead of failing: "12" and a number too long for an
  // integer both give 99, a lone "-" gives 0. A text without digits is not simply 0, as "ab" gives
  // 99.
  for (const Case& c : cases) EXPECT_EQ(ParseTenths(c.text), c.tenths) << c.text;
  // Three characters and the closing zero, which is enough because the time has a single digit
  // before the point.
  char text[4];
  for (auto [t, s] : {std::pair{99, "9.9"}, {0, "0.0"}, {15, "1.5"}}) {
    WaitTenths = (uint16_t)t;
    FormatTenths(text);
    EXPECT_STREQ(text, s);
  }
}

TEST_F(LogicTest, TheWaitDialogShowsAndTakesTheTime) {
  WaitTenths = 37;
  for (const char* l : {"+0 await 129", "+10 edit 129 1278 4000", "+100 press 129 1"})
    platform::headless::addScriptLine(l);
  EXPECT_EQ(RunWaitDialog(), 1);
  EXPECT_EQ(WaitTenths, 99);
  for (const char* l : {"+0 await 129", "+10 press 129 2"}) platform::headless::addScriptLine(l);
  EXPECT_EQ(RunWaitDialog(), 0);
  // After a cancel WaitTenths holds the cancel mark and not the earlier time, so a caller has to
  // look at the result before it uses the value.
  EXPECT_EQ(WaitTenths, kWaitCancelled);
}

// ---- coverage ----

TEST_F(LogicTest, ManToManCommands) {
  Play& d = *defence_;
  LogicBox* cb = d.First(7, kAfterSnap);
  cb->commands.Add(kCmdIfRunPursuit, 1, 0);
  ManToMan = ManToManState{};
  ManToMan.cover = 1;
  ManToMan.rating = 2;
  ManToMan.rank = 2;
  ManToMan.bump = true;
  ManToMan.shade = true;
  ManToMan.depth = 2;
  EXPECT_TRUE(StoreManToManCommands(*cb));
  // The pursuit stays in front, then come the pass defense, the bump (23) and the shade with its
  // depth (22). The call returns true here, where the box held no pass defense, and false below,
  // where one is replaced.
  EXPECT_EQ(commandsOf(cb), "{14,1,0} {21,2,82} {23,0,0} {22,2,0}");
  // Again on such a box: in place, between the others.
  cb->commands.Add(kCmdIfPassCoverage, 2, 0);
  ManToMan.bump = false;
  ManToMan.depth = 1;
  ManToMan.cover = 2;
  EXPECT_FALSE(StoreManToManCommands(*cb));
  // The new commands take the place of the old, between the pursuit and the pass coverage. The
  // bump entry disappears because bump is off. The packed value grows from 82 to 146, which is the
  // step of 64 between cover 1 and cover 2.
  EXPECT_EQ(commandsOf(cb), "{14,1,0} {21,2,146} {22,1,0} {16,2,0}");
  // The state read back from a box.
  ManToMan = ManToManState{};
  // The state was cleared first, so these values can come only from the box: storing and loading
  // must agree on the packing.
  LoadManToManState(*cb);
  EXPECT_EQ(ManToMan.cover, 2);
  EXPECT_EQ(ManToMan.rating, 2);
  EXPECT_EQ(ManToMan.rank, 2);
  EXPECT_TRUE(ManToMan.shade);
  EXPECT_EQ(ManToMan.depth, 1);
  EXPECT_FALSE(ManToMan.bump);
}

TEST_F(LogicTest, TheManToManDialogWritesItsChoices) {
  select(defence_, 8, kAfterSnap);
  LogicBox* cb = currentBox;
  for (const char* l : {"+0 await 122", "+10 press 122 1156", "+10 press 122 1167", "+10 press 122 1592",
                        "+10 press 122 1158", "+10 press 122 1159", "+10 press 122 1282", "+10 press 122 1"})
    platform::headless::addScriptLine(l);
  LogicPopupCommand(201);
  EXPECT_EQ(commandsOf(cb), "{21,2,83} {23,0,0} {22,2,0}");
  EXPECT_EQ(defence_->changed, 1);
  // Cancel writes nothing; from the wizard the rating and rank stay.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 122", "+10 press 122 1155", "+10 press 122 2"}) platform::headless::addScriptLine(l);
  EXPECT_EQ(RunManToManDialog(-1), 0);
  EXPECT_EQ(commandsOf(cb), "{21,2,83} {23,0,0} {22,2,0}");
  platform::headless::clearScript();
  LogicBox* other = defence_->First(9, kAfterSnap);
  for (const char* l : {"+0 await 122", "+10 press 122 1157", "+10 press 122 1"}) platform::headless::addScriptLine(l);
  EXPECT_EQ(RunManToManDialog(9, defence_), 1);
  // Only the cover was pressed this time. 147 is 83 + 64, one cover step higher, while the rating,
  // rank, bump and shading are those of the run that was accepted before.
  EXPECT_EQ(commandsOf(other), "{21,2,147} {23,0,0} {22,2,0}");
}

TEST_F(LogicTest, ZoneLayoutAndNames) {
  std::vector<ZoneRect> zones;
  for (int i = 0; i < 14; ++i) zones.push_back({(int16_t)(13 + 30 * i), 540, (int16_t)(43 + 30 * i), 810});
  // At most twelve zones are offered; with fewer, they are offered as they are.
  EXPECT_EQ(ZonesOffered(zones).size(), 12u);
  EXPECT_EQ(ZonesOffered({zones.begin(), zones.begin() + 5}).size(), 5u);
  // A fixed name size of 40 by 10 keeps the expected positions free of any font.
  auto size = [](const char*, void*) { return SIZE{40, 10}; };
  const ZoneLayout l = LayoutZones({{13, 540, 253, 810}, {253, 700, 491, 800}, {100, 720, 130, 780}}, 506, 383,
                                   size, nullptr);
  EXPECT_EQ(l.lineRow, 373);
  ASSERT_EQ(l.zones.size(), 3u);
  // x by the width; 270 units above the line fill the rows above it.
  EXPECT_EQ(l.zones[0].left, 13);
  EXPECT_EQ(l.zones[0].right, 253);
  EXPECT_EQ(l.zones[0].top, 1);
  EXPECT_EQ(l.zones[0].bottom, 373);
  // 270 field units above the line fill 372 rows, which is 124 rows for 90 units. For y 700 this
  // is -110 * 124 / 90 = -151 after the division drops the fraction, and -151 + 373 gives row 222.
  EXPECT_EQ(l.zones[1].top, (700 - 810) * 124 / 90 + 373);
  // Names centred, the deep ones 20 lower.
  EXPECT_EQ(l.names[0].left, 133 - 20);
  EXPECT_EQ(l.names[0].top, (1 + 373) / 2 - 5 + 20);
  EXPECT_EQ(l.names[2].top, (l.zones[2].top + l.zones[2].bottom) / 2 - 5 + 20);
  EXPECT_EQ(l.names[1].top, (l.zones[1].top + l.zones[1].bottom) / 2 - 5 + 20);
  EXPECT_STREQ(ZoneName(1), "Deep Middle");
  EXPECT_STREQ(ZoneName(10), "Center");
  // A number past the last zone name gives an empty text instead of reading beyond the names.
  EXPECT_STREQ(ZoneName(12), "");
}

bool zoneClicked;
// Stands in for the dialog's procedure and passes on what it does not handle. The script posts the
// probe's messages by number: WM_APP is 32768, so 32773 is WM_APP + 5 and 32774 is WM_APP + 6.
// EXPECT is used with early returns because ASSERT cannot leave a function that returns a value.
INT_PTR zoneProbe(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 5) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK))) << "OK waits for a zone";
    const ZoneLayout* layout = CurrentZoneLayout();
    EXPECT_NE(layout, nullptr);
    if (!layout) return TRUE;
    EXPECT_EQ(layout->names.size(), 5u);
    if (layout->names.size() < 5) return TRUE;
    const RECT& r = layout->names[4];
    SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    // Tells the test that the probe really ran; if the posted message were lost, the checks above
    // would be skipped unnoticed.
    zoneClicked = true;
    return TRUE;
  }
  if (m == WM_APP + 6) {
    EXPECT_TRUE(golden::PresentedFrameMatches("editor_select_zone"));
    return TRUE;
  }
  return SelectZoneDialogProc(d, m, w, l);
}

TEST_F(LogicTest, TheZoneDialogReturnsTheZoneClicked) {
  // Without the file: no zones, and OK stays disabled.
  ZoneRect chosen{};
  // The press on 1 must not close the dialog while no zone is chosen, so the script goes on to
  // Cancel. Without that last line the dialog would stay open.
  for (const char* l : {"+0 await 136", "+10 press 136 1", "+10 press 136 2"}) platform::headless::addScriptLine(l);
  EXPECT_FALSE(RunSelectZoneDialog(hwndApp, &chosen));
  platform::headless::clearScript();
  std::vector<ZoneRect> five = {{13, 540, 172, 700}, {172, 540, 332, 700}, {332, 540, 491, 700},
                                {13, 740, 120, 805}, {120, 740, 252, 805}};
  const std::vector<uint8_t> bytes = EncodeZoneLibrary(five);
  FILE* f = std::fopen("defense.zon", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  zoneClicked = false;
  // The click comes before the picture, so the golden frame shows the fifth zone chosen, and OK is
  // pressed last, when the click has enabled it.
  for (const char* l : {"+0 await 136", "+50 post 32773", "+100 post 32774", "+100 press 136 1"}) platform::headless::addScriptLine(l);
  EXPECT_TRUE(RunZoneDialogWith(hwndApp, &chosen, zoneProbe));
  EXPECT_TRUE(zoneClicked);
  EXPECT_EQ(chosen.left, 120);
  EXPECT_EQ(chosen.top, 740);
  EXPECT_EQ(chosen.right, 252);
  EXPECT_EQ(chosen.bottom, 805);
  // Cancel gives nothing.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 136", "+10 press 136 2"}) platform::headless::addScriptLine(l);
  EXPECT_FALSE(RunSelectZoneDialog(hwndApp, &chosen));
}

}  // namespace

namespace {

// ---- the templates ----

TEST_F(LogicTest, TheTemplatesHoldEveryControlTheEditingUses) {
  struct Case {
    int dialog;
    std::vector<int> ids;
  } cases[] = {
      {129, {1278, 1, 2}},
      {136, {1, 2}},
      {122, {1, 2, 1154, 1155, 1156, 1157, 1158, 1159, 1282, 1283, 1588, 1165, 1166, 1167, 1168, 1169, 1594, 1589,
             1590, 1591, 1592, 1593, 1170}},
  };
  for (const Case& c : cases) {
    // The ids are checked against the template itself, without opening the dialog. A control
    // missing there would otherwise show up only as an action that does nothing.
    const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(c.dialog));
    ASSERT_NE(t, nullptr) << c.dialog;
    std::set<int> have;
    for (const auto& k : t->controls) have.insert(k.id);
    for (int id : c.ids) EXPECT_TRUE(have.count(id)) << "dialog " << c.dialog << " control " << id;
  }
  const platform::resources::Dialog* wait = platform::resources::findDialog(MAKEINTRESOURCEA(129));
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->caption, "Stop and Wait For...");
}

}  // namespace

namespace {

// ---- golden frames ----

TEST_F(LogicTest, GoldenFrameOfAReceiversPopup) {
  const std::string shot = screen_.dir->path + "/popup.png";
  const uint64_t now = platform::headless::nowMillis();
  // The popup keeps control until it closes, so the shot and the key are queued beforehand with
  // times counted from now. Escape has to come after the shot, or the picture would lack the menu.
  platform::headless::addScriptLine(std::to_string(now + 300) + " shot " + shot);
  platform::headless::addScriptLine(std::to_string(now + 400) + " key ESCAPE");
  editorMode = 1;
  CurrentPhase = kAfterSnap;
  ShowLogicPopup(offence_->First(7, kAfterSnap), 60, sy(824));
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_logic_popup_receiver", shot));
  // Closing the menu without a choice still leaves the player's box the current one.
  EXPECT_EQ(currentBox, offence_->First(7, kAfterSnap));
}

TEST_F(LogicTest, GoldenFrameOfTheLogicPanelWithAWrappedLine) {
  LogicBox* qb = select(offence_, 0, kAfterSnap);
  qb->commands.Add(kCmdLookForPass, 0, 0);
  qb->commands.Add(kCmdTimedPass, 15, 0);
  qb->commands.Add(kCmdPassSpot, 300, 650);
  qb->commands.Add(kCmdPassKind, 2, 0);
  qb->commands.Add(kCmdStopLooking, 0, 0);
  ResetLogicPanel(1);
  RefreshLogicPanel(qb);
  ASSERT_GT(LogicPanelLines().size(), 3u) << "the timed pass takes more than a line";
  EXPECT_EQ(LogicPanelLineItems()[1], 1);
  EXPECT_EQ(LogicPanelLineItems()[2], 1);
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_logic_panel_wrapped"));
}

INT_PTR manProbe(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 7) {
    // The arguments are the list's control, the row and the column. List 1154 shows the defender
    // being edited, and 1170 the other one, whose coverage is read back from the command stored in
    // his box: 82 shows as "Non-bkfld", "Hands" and "#3".
    EXPECT_EQ(ManToManListText(1154, 0, 0), "CB2");
    EXPECT_EQ(ManToManListText(1154, 0, 1), "31");
    EXPECT_EQ(ManToManListText(1154, 0, 2), "Dee Marsh");
    EXPECT_EQ(ManToManListText(1170, 0, 0), "CB1");
    EXPECT_EQ(ManToManListText(1170, 0, 2), "Non-bkfld ");
    EXPECT_EQ(ManToManListText(1170, 0, 3), "Hands");
    EXPECT_EQ(ManToManListText(1170, 0, 4), "#3 ");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 1282))) << "shading shows its depth";
    EXPECT_TRUE(golden::PresentedFrameMatches("editor_man_to_man"));
    return TRUE;
  }
  return ManToManDialogProc(d, m, w, l);
}

TEST_F(LogicTest, GoldenFrameOfTheManToManDialog) {
  TeamPlayer holt, marsh;
  holt.label = "CB1";
  holt.number = 24;
  holt.firstName = "Ray";
  holt.lastName = "Holt";
  marsh.label = "CB2";
  marsh.number = 31;
  marsh.firstName = "Dee";
  marsh.lastName = "Marsh";
  defence_->slotPlayer[7] = &holt;
  defence_->slotPlayer[8] = &marsh;
  select(defence_, 8, kAfterSnap);
  // Gives the other cornerback a coverage, so that his row in list 1170 has something to show.
  defence_->First(7, kAfterSnap)->commands.Add(kCmdPassDefense, 2, 82);
  ManToMan.shade = true;
  // 32775 is WM_APP + 7, the message on which the probe makes its checks; Cancel follows and
  // closes the dialog without storing anything.
  for (const char* l : {"+0 await 122", "+100 post 32775", "+100 press 122 2"}) platform::headless::addScriptLine(l);
  ManToMan.wizard = false;
  EXPECT_EQ(RunManToManWith(-1, nullptr, manProbe), 0);
  EXPECT_EQ(ManToManListText(1154, 0, 2), "");  // only while the dialog is open
  // The players are locals and the play only points to them, so the pointers are cleared before
  // this function ends, as TearDown still deletes the play.
  defence_->slotPlayer[7] = defence_->slotPlayer[8] = nullptr;
}

}  // namespace

namespace {

TEST_F(LogicTest, GoldenFrameOfAPathBeingDrawn) {
  select(offence_, 7, kAfterSnap);
  LogicPopupCommand(123);
  click(70, 780);
  click(120, 740);
  // A move without a click stretches the band from the last corner, (120, 740), to the mouse
  // without adding a command.
  move(180, 730);
  EXPECT_TRUE(MouseEdit.lineBand && MouseEdit.bandShown);
  EXPECT_EQ(MouseEdit.anchorX, 120);
  EXPECT_EQ(MouseEdit.anchorFieldY, 740);
  DrawAllRequesters(GetHeadRequester(), 1);
  // The requesters are drawn first and the window is then marked and painted, so the picture holds
  // the field with the path and the band in its current state.
  InvalidateRect(hwndApp, nullptr, FALSE);
  EditorPaint(hwndApp);
  EXPECT_TRUE(golden::PresentedFrameMatches("editor_path_rubber_band"));
  EXPECT_TRUE(CancelPendingMode());
}

}  // namespace
