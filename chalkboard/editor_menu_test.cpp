// Menu 131 on the editor's window: the greying table and the check marks
// over loaded states, the commands that change the view, and the module's
// entry putting the menu on and taking it off.
#include "editor_menu.h"

#include <algorithm>
#include <set>

#include "editor_flow_fixture.h"
#include "plays/play_fixture.h"
#include "practice.h"
#include "wizard.h"

namespace {

using namespace editorflow;

constexpr UINT kDisplayMode = 0;  // stands for the item without an id below

std::set<UINT> greyedOf(const MenuInputs& in) {
  std::set<UINT> out;
  for (const MenuGrey& g : MenuGreying(in))
    if (g.greyed) out.insert(g.byPosition ? kDisplayMode : g.id);
  return out;
}

// The coaching profile's rows, greyed while no profile is loaded.
const std::set<UINT> kProfileRows = {40028, 40030, 40031, 40032, 40050};

TEST(EditorMenuGreying, TheTableOverLoadedStates) {
  EditorWindowState none;
  EditorWindowState planWindow;
  planWindow.planPlays.exists = true;
  EditorWindowState profileWindow;
  profileWindow.profileEditor.exists = true;
  EditorWindowState hiddenWindow;
  hiddenWindow.planPlays = {true, true};
  EditorWindowState loadWindow;
  loadWindow.planLoadPlay.exists = true;
  const struct {
    const char* what;
    bool offence, defence, plan, profile;
    EditorWindowState windows;
    std::set<UINT> greyed;  // beside the profile's rows and 40052
    bool shownEmpty = false;  // the shown play has no players
  } cases[] = {
      {"nothing loaded", false, false, false, false, none, {1029, 1030, 1031, 1034, kDisplayMode, 40024, 40037, 40038, 40039, 40042, 40029, 40040, 40041, 40049}},
      {"an offence", true, false, false, false, none, {kDisplayMode, 40024, 40037, 40038, 40039, 40042, 40029, 40040, 40041, 40049}},
      {"a defence only", false, true, false, false, none, {1034, kDisplayMode, 40024, 40037, 40038, 40039, 40042, 40029, 40040, 40041, 40049}},
      {"both plays", true, true, false, false, none, {kDisplayMode, 40024, 40037, 40038, 40039, 40042, 40029, 40040, 40041, 40049}},
      {"a plan without its windows", true, true, true, false, none, {kDisplayMode, 40029, 40041, 40049}},
      {"a plan with its plays window", true, true, true, false, planWindow, {40029, 40041, 40049}},
      {"a profile with its editor", false, false, false, true, profileWindow, {1029, 1030, 1031, 1034, 40024, 40037, 40038, 40039, 40042, 40049, 40028, 40030, 40050}},
      {"an editor window without a plan or profile", true, false, false, false, planWindow, {kDisplayMode, 40024, 40037, 40038, 40039, 40042, 40029, 40040, 40041, 40049}},
      {"a plan with its plays window hidden", true, true, true, false, hiddenWindow, {40029, 40041}},
      {"the plan's Load Play window open", true, false, true, false, loadWindow, {1028, kDisplayMode, 40029, 40041, 40049}},
      {"a plan, the shown play empty", true, false, true, false, none, {kDisplayMode, 40029, 40041, 40049}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuInputs in;
    in.offencePlayers = c.offence;
    in.defencePlayers = c.defence;
    in.currentPlayers = (c.offence || c.defence) && !c.shownEmpty;
    in.planLoaded = c.plan;
    in.profileLoaded = c.profile;
    in.windows = c.windows;
    std::set<UINT> want = c.greyed;
    // "Add Play to Game Plan" wants a plan and a shown play with players.
    if (!c.plan || !in.currentPlayers) want.insert(40052);
    if (!c.profile) want.insert(kProfileRows.begin(), kProfileRows.end());
    EXPECT_EQ(greyedOf(in), want);
  }
  // Every item of the menu has its row, "Display Mode" by its place.
  MenuInputs in;
  const std::vector<MenuGrey> rows = MenuGreying(in);
  EXPECT_EQ(rows.size(), 46u);
  const auto display = std::find_if(rows.begin(), rows.end(), [](const MenuGrey& g) { return g.byPosition; });
  ASSERT_NE(display, rows.end());
  EXPECT_EQ(display->id, (UINT)kDisplayModeItem);
  EXPECT_EQ((display - 1)->id, 40024u);
}

class EditorMenuRun : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    handOff();
    start();
    LoadEditorMenu();
  }
  void TearDown() override {
    RemoveEditorMenu();
    EditorFlow::TearDown();
  }
  static bool greyed(UINT id) { return (GetMenuState(EditorMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  static bool checked(UINT id) { return (GetMenuState(GetMenu(hwndApp), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  static bool displayModeGreyed() {
    return (GetMenuState(GetSubMenu(EditorMenu, kGamePlanPopup), kDisplayModeItem, MF_BYPOSITION) & MF_GRAYED) != 0;
  }
  static std::set<UINT> checkedOf(std::initializer_list<UINT> ids) {
    std::set<UINT> out;
    for (UINT id : ids)
      if (checked(id)) out.insert(id);
    return out;
  }
};

TEST_F(EditorMenuRun, TheMenuIsOnTheWindowAndTheUpdaterGreysIt) {
  ASSERT_NE(EditorMenu, nullptr);
  EXPECT_EQ(GetMenu(hwndApp), EditorMenu);
  UpdateEditorMenu();
  for (UINT id : {1029u, 1030u, 1031u, 1034u, 40024u}) EXPECT_TRUE(greyed(id)) << id;
  for (UINT id : {1028u, 1036u, 1u, 40051u, 40010u, 40014u, 40002u, 40020u, 40053u, 40054u}) EXPECT_FALSE(greyed(id)) << id;
  EXPECT_TRUE(displayModeGreyed());
  plays_test::StandardDefense(*DefensePlay);
  UpdateEditorMenu();
  EXPECT_FALSE(greyed(1029));
  EXPECT_FALSE(greyed(1031));
  EXPECT_TRUE(greyed(1034)) << "a practice needs an offence";
  plays_test::StandardOffense(*OffensePlay);
  UpdateEditorMenu();
  EXPECT_FALSE(greyed(1034));
  // "Display Mode": a loaded plan and one of the editor's windows open.
  EditorPlan->loaded = 1;
  UpdateEditorMenu();
  EXPECT_TRUE(displayModeGreyed());
  EditorWindows.specialPlays.exists = true;
  UpdateEditorMenu();
  EXPECT_FALSE(displayModeGreyed());
  EditorPlan->loaded = 0;
  UpdateEditorMenu();
  EXPECT_TRUE(displayModeGreyed());
  EditorWindows = EditorWindowState();
  // A play that came by no command: the menu catches up as it opens.
  OffensePlay->ClearPlayers();
  DefensePlay->ClearPlayers();
  EXPECT_FALSE(greyed(1031));
  SendMessageA(hwndApp, WM_INITMENU, (WPARAM)EditorMenu, 0);
  EXPECT_TRUE(greyed(1031));
  EXPECT_TRUE(greyed(1034));
  RemoveEditorMenu();
  EXPECT_EQ(GetMenu(hwndApp), nullptr);
  EXPECT_EQ(EditorMenu, nullptr);
}

TEST_F(EditorMenuRun, TheCheckMarksOverTheSettings) {
  plays_test::StandardOffense(*OffensePlay);
  plays_test::StandardDefense(*DefensePlay);
  const struct {
    uint16_t yard;
    int label;
    bool all;
    int view;
    int phase;
    std::set<UINT> checks;
    Play** shown;  // the shown side after the update; null: as it was
  } cases[] = {
      {1, 1, true, 0, 1, {40010, 40012, 40015, 40017, 40020}, nullptr},
      {0, 0, false, 1, 0, {40011, 40013, 40016, 40018, 40002}, &OffensePlay},
      {1, 2, true, 2, 1, {40010, 40014, 40015, 40019, 40020}, &DefensePlay},
  };
  for (const auto& c : cases) {
    Config.yardLines = c.yard;
    LabelMode = c.label;
    ShowAllLogic = c.all;
    ViewMode = c.view;
    CurrentPhase = c.phase;
    chainShown = 14 + c.phase;
    TargetPlay = nullptr;
    UpdateEditorMenu();
    EXPECT_EQ(checkedOf({40010, 40011, 40012, 40013, 40014, 40015, 40016, 40017, 40018, 40019, 40002, 40020}),
              c.checks);
    EXPECT_EQ(TargetPlay, c.shown ? *c.shown : nullptr);
  }
  // CheckViewMenuItems follows the snap setting alone.
  CurrentPhase = 0;
  chainShown = 15;
  CheckViewMenuItems();
  EXPECT_EQ(chainShown, 14);
  EXPECT_TRUE(checked(40002));
  EXPECT_FALSE(checked(40020));
}

TEST_F(EditorMenuRun, TheViewCommandsChangeTheSettingsAndTheChecks) {
  plays_test::StandardOffense(*OffensePlay);
  plays_test::StandardDefense(*DefensePlay);
  const struct {
    UINT id;
    int* value;
    int want;
  } cases[] = {
      {40014, &LabelMode, 2}, {40013, &LabelMode, 0}, {40012, &LabelMode, 1}, {40019, &ViewMode, 2},
      {40018, &ViewMode, 1},  {40017, &ViewMode, 0},  {40002, &CurrentPhase, 0}, {40020, &CurrentPhase, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SendMessageA(hwndApp, WM_COMMAND, c.id, 0);
    EXPECT_EQ(*c.value, c.want);
    EXPECT_TRUE(checked(c.id));
  }
  EXPECT_EQ(chainShown, 15);
  EditorCommand(40002);
  EXPECT_EQ(chainShown, 14);
  EXPECT_TRUE(IsGadgetToggled(MainRequester, 15));
  EditorCommand(40016);
  EXPECT_FALSE(ShowAllLogic);
  EditorCommand(40015);
  EXPECT_TRUE(ShowAllLogic);
  EditorCommand(40011);
  EXPECT_EQ(Config.yardLines, 0);
  EXPECT_TRUE(checked(40011));
  EditorCommand(40010);
  EXPECT_EQ(Config.yardLines, 1);
  EditorCommand(40019);
  EXPECT_EQ(TargetPlay, DefensePlay);
  EditorCommand(40018);
  EXPECT_EQ(TargetPlay, OffensePlay);
}

// "Play Editor Script" does nothing, and neither does an id of no command.
TEST_F(EditorMenuRun, ScriptAndUnknownCommandsDoNothing) {
  plays_test::StandardOffense(*OffensePlay);
  const EditorConfig before = Config;
  const int label = LabelMode, view = ViewMode, phase = CurrentPhase;
  const int mode = editorMode;
  const auto files = [] {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> had = files();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  for (UINT id : {40051u, 12345u}) {
    SCOPED_TRACE(id);
    EditorCommand((int)id);
    EXPECT_EQ(LabelMode, label);
    EXPECT_EQ(ViewMode, view);
    EXPECT_EQ(CurrentPhase, phase);
    EXPECT_EQ(editorMode, mode);
    EXPECT_EQ(Config.yardLines, before.yardLines);
    EXPECT_EQ(EditorPlan->loaded, 0);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message != WM_PAINT) << m.message;
    EXPECT_EQ(files(), had);
  }
  // Return goes the way of the Return gadget.
  EditorCommand(1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
}

// The module's entry puts the menu on the window, hands its commands to
// EditorCommand and takes it off after the loop.
// "Play Wizard": a changed play of the side is offered for saving first;
// Cancel there opens no wizard, "Don't Save" and an unchanged play go
// straight to it (here cancelled, which leaves the plays as they were).
TEST_F(EditorMenuRun, ThePlayWizardCommandsAskToSaveTheirSidesPlayFirst) {
  plays_test::StandardOffense(*OffensePlay);
  plays_test::StandardDefense(*DefensePlay);
  Play* offence = OffensePlay;
  Play* defence = DefensePlay;
  struct Case {
    const char* what;
    int command;
    bool changed;
    std::vector<std::string> lines;
    int pages;  // of the sheet shown, 0 for none
  } const cases[] = {
      {"Cancel on the question", 40054, true, {"answer dialog 114 = 1132"}, 0},
      {"Don't Save, then the wizard", 40054, true,
       {"answer dialog 114 = 1112", "+0 await 101", "+20 press sheet cancel"}, 5},
      {"an unchanged defence: the wizard at once", 40053, false, {"+0 await 132", "+20 press sheet cancel"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::headless::clearScript();
    (c.command == 40054 ? offence : defence)->changed = c.changed ? 1 : 0;
    for (const std::string& l : c.lines) platform::headless::addScriptLine(l);
    Wizard = WizardState();
    EditorCommand(c.command);
    EXPECT_EQ(Wizard.pageCount, c.pages);
    EXPECT_EQ(Wizard.play, nullptr);
    EXPECT_EQ(OffensePlay, offence);
    EXPECT_EQ(DefensePlay, defence);
    EXPECT_EQ(OffensePlay->playerCount, kPlayers);
  }
  platform::headless::clearScript();
}

TEST_F(EditorMenuRun, TheEntryPutsTheMenuOnAndTakesItOff) {
  EditorShutdown(kReasonReturn);
  CloseRequesterFiles();
  MainRequester = FieldRequester = nullptr;
  RemoveEditorMenu();
  handOff();
  PostMessageA(hwndApp, WM_COMMAND, 40014, 0);
  PostMessageA(hwndApp, kMsgLeave, 0, 0);
  EXPECT_EQ(EditorMain(), 0);
  EXPECT_EQ(GetMenu(hwndApp), nullptr);
  EXPECT_EQ(EditorMenu, nullptr);
  EXPECT_EQ(LabelMode, 2) << "the command came through the window";
  EditorShutdown(kReasonReturn);
  const std::string cfg = readFile("pe.cfg");
  ASSERT_EQ(cfg.size(), (size_t)kConfigBytes);
  EXPECT_EQ(cfg[2], 2) << "and is kept";
}

}  // namespace
