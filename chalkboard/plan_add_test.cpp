// Adding the editor's play to the game plan: the file menu's "Add to Plan"
// with its refusals and its stock and file plays, and the menu's "Add Play
// to Game Plan" through the Save Play dialog, in the test's own process over
// a shipped league and the build's stock library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor.h"
#include "editor_flow_fixture.h"
#include "editor_menu.h"
#include "file_list.h"
#include "headless.h"
#include "play_files.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

namespace fs = std::filesystem;
using editorflow::asked;

constexpr const char* kTitle = "Could not add play to plan: ";
const std::string kNoPlan = std::string(kTitle) + "No game plan is loaded.\nGo to the Game Plan Editor and select LOAD or NEW.";
const std::string kNoPlay = std::string(kTitle) + "Could not find a play to add to game plan.";
const std::string kSaveFirst = std::string(kTitle) + "You need to save the play before adding it to the plan";
const std::string kFull = std::string(kTitle) + "The game plan has no empty slot.";

class PlanAddTest : public editorflow::EditorQuestions {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.file("Custom"));
    EditorQuestions::SetUp();
    boxes_ = platform::headless::messageBoxes().size();
  }
  void TearDown() override {
    ClearRequesterStack();
    SelectedSlot = CurrentRow = TopRow = 0;
    DisplayMode = 0;
    EditorQuestions::TearDown();
  }
  // The message boxes shown since the last call.
  std::vector<std::string> newBoxes() {
    const auto& all = platform::headless::messageBoxes();
    std::vector<std::string> out(all.begin() + (long)boxes_, all.end());
    boxes_ = all.size();
    return out;
  }
  // An offence plan of four stock plays in slots 0-3, nothing unsaved.
  static void fourPlays() { quickPlan(1, 2); CurrentPlan().changed = 0; }
  // The same with every regular slot filled.
  static void fullPlan() {
    fourPlays();
    const PlanSlot first = CurrentPlan().slots[0];
    for (int16_t s = 4; s < kRegularSlots; ++s) CurrentPlan().SetSlot(&first, s);
    CurrentPlan().changed = 0;
  }
  // A custom slot's file name with backslashes, as the plan file keeps it.
  static std::string fileNameOf(const PlanSlot& s) {
    std::string n = s.FileName();
    for (char& c : n)
      if (c == '/') c = '\\';
    return n;
  }
  // The stock play of the name loaded, unchanged, the current play.
  static void loadStock(const char* name, uint16_t category = 11) {
    Browse.categoryIndex = category;
    ASSERT_EQ(DoPlayLoad(name), kLoaded);
    ActivePlay = TargetPlay;
  }
  // The current play written as Custom/<name>.ply and read back from it.
  void saveAndReload(const char* name) {
    Play* play = ActivePlay;
    const std::string path = dir_.file(std::string("Custom/") + name + ".ply");
    ASSERT_EQ(WritePlayFile(path.c_str(), play), 1);
    ASSERT_EQ(ReadPlayFile(path.c_str(), play), 1);
    ActivePlay = play;
  }
  static const PlanSlot& slot(int s) { return CurrentPlan().slots[s]; }
  size_t boxes_ = 0;
};

// Each refusal gives its message and leaves the plan as it was.
TEST_F(PlanAddTest, TheFileMenuRefusesWhatItCannotAdd) {
  const struct {
    const char* what;
    void (*arrange)();
    std::string box;
  } cases[] = {
      {"no plan", [] { CurrentPlan().Clear(); plays_test::StandardOffense(*OffensePlay); OffensePlay->changed = 0; },
       kNoPlan},
      {"no play", [] { fourPlays(); OffensePlay->ClearPlayers(); ActivePlay = OffensePlay; }, kNoPlay},
      {"the shown play empty, the other not",
       [] {
         fourPlays();
         plays_test::StandardOffense(*OffensePlay);
         DefensePlay->ClearPlayers();
         ActivePlay = DefensePlay;
       },
       kNoPlay},
      {"a changed play",
       [] {
         fourPlays();
         Browse.categoryIndex = 11;
         DoPlayLoad("ISTICK");
         ActivePlay = OffensePlay;
         OffensePlay->changed = 1;
       },
       kSaveFirst},
      {"a play with neither a file nor a stock name",
       [] {
         fourPlays();
         plays_test::StandardOffense(*OffensePlay);
         OffensePlay->changed = 0;
         std::strcpy(OffensePlay->playName, "NOSUCH");
         std::strcpy(OffensePlay->playPath, "Custom\\NOSUCH.ply");
         ActivePlay = OffensePlay;
       },
       kSaveFirst},
      {"a full plan",
       [] {
         fullPlan();
         Browse.categoryIndex = 11;
         DoPlayLoad("ISTICK");
         ActivePlay = OffensePlay;
       },
       kFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    const int had = CurrentPlan().playCount, changed = CurrentPlan().changed;
    const std::vector<uint8_t> before(&CurrentPlan().slots[0].bytes[0], &CurrentPlan().slots[kRegularSlots].bytes[0]);
    newBoxes();
    EXPECT_EQ(AddPlayToPlanFromFileMenu(), 0);
    EXPECT_EQ(newBoxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(CurrentPlan().playCount, had);
    EXPECT_EQ(std::vector<uint8_t>(&CurrentPlan().slots[0].bytes[0], &CurrentPlan().slots[kRegularSlots].bytes[0]),
              before);
    EXPECT_EQ(CurrentPlan().changed, changed);
  }
}

// A stock play as loaded goes in by its name, into the selected slot when
// that is empty, else into the next empty one; the selection moves on.
TEST_F(PlanAddTest, AStockPlayGoesInByItsName) {
  fourPlays();
  loadStock("ISTICK");
  ASSERT_TRUE(OffensePlay->fromStock);
  const struct {
    int16_t selected;
    int16_t into;
  } cases[] = {{9, 9}, {1, 4}, {63, 63}, {63, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    SelectedSlot = c.selected;
    const int had = CurrentPlan().playCount;
    EXPECT_EQ(AddPlayToPlanFromFileMenu(), 1);
    EXPECT_TRUE(newBoxes().empty());
    EXPECT_TRUE(slot(c.into).IsStock());
    EXPECT_EQ(slot(c.into).ShownName(), "ISTICK");
    EXPECT_EQ(CurrentPlan().playCount, had + 1);
    EXPECT_EQ(SelectedSlot, NextEmptySlot(c.into));
  }
  EXPECT_EQ(CurrentPlan().changed, 1);
  // A file of the stock play's name in the custom folder does not stand
  // for the play just loaded from the library.
  fs::copy_file(RIDGEBACK_RUN_DIR "/STOCK98.MAP", dir_.file("Custom/ISTICK.ply"));
  loadStock("ISTICK");
  SelectedSlot = 20;
  EXPECT_EQ(AddPlayToPlanFromFileMenu(), 1);
  EXPECT_TRUE(slot(20).IsStock());
}

// A play read from a file goes in as that file, found through the file list
// built in its folder; the folder and the list are what they were after.
TEST_F(PlanAddTest, ASavedPlayGoesInAsItsFile) {
  fourPlays();
  loadStock("ISTICK");
  saveAndReload("MYPASS");
  EXPECT_FALSE(OffensePlay->fromStock);
  FileListKind = 3;
  StockPlayList(nullptr, 0, 11);
  const std::vector<uint8_t> list(&FileList[0][0], &FileList[0][0] + sizeof FileList);
  const fs::path folder = fs::current_path();
  SelectedSlot = 0;
  EXPECT_EQ(AddPlayToPlanFromFileMenu(), 1);
  EXPECT_TRUE(newBoxes().empty());
  ASSERT_TRUE(slot(4).IsCustom());
  EXPECT_STRCASEEQ(fileNameOf(slot(4)).c_str(), "Custom\\MYPASS.ply");
  EXPECT_EQ(slot(4).ShownName(), "MYPASS.ply");
  EXPECT_EQ(fs::current_path(), folder);
  EXPECT_EQ(FileListKind, 3);
  EXPECT_EQ(std::vector<uint8_t>(&FileList[0][0], &FileList[0][0] + sizeof FileList), list);
  // A saved play that also has a stock name is the file's.
  loadStock("ISTICK");
  saveAndReload("ISTICK");
  EXPECT_EQ(AddPlayToPlanFromFileMenu(), 1);
  ASSERT_TRUE(slot(5).IsCustom());
  EXPECT_STRCASEEQ(fileNameOf(slot(5)).c_str(), "Custom\\ISTICK.ply");
}

// The plan's side decides as in the plan screens: a defence play in an
// offence plan is refused with the screens' message.
TEST_F(PlanAddTest, APlayOfTheOtherSideIsRefused) {
  fourPlays();
  StockPlayList(nullptr, 0, 29);
  const std::string defence = FileListName(0);
  loadStock(defence.c_str(), 29);
  ASSERT_EQ(ActivePlay, DefensePlay);
  answer(1);
  EXPECT_EQ(AddPlayToPlanFromFileMenu(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"Defensive plays cannot be saved to an offensive plan."});
  EXPECT_FALSE(CurrentPlan().IsSlotFilled(4));
}

// With a team's own stock map only its note is shown.
TEST_F(PlanAddTest, ATeamsOwnMapShowsItsNoteAndAddsNothing) {
  fourPlays();
  loadStock("ISTICK");
  for (const char* ext : {".MAP", ".DAT"})
    fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/STOCK98" + ext, dir_.file(std::string("TEAMSTK") + ext));
  ReplaceStockMap("TEAMSTK.MAP");
  ASSERT_FALSE(UsingStandardStockMap());
  newBoxes();
  EXPECT_EQ(AddPlayToPlanFromFileMenu(), 0);
  const std::vector<std::string> shown = newBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Note: This game plan uses plays customized for a particular team.", 0), 0u) << shown[0];
  EXPECT_FALSE(CurrentPlan().IsSlotFilled(4));
  ReplaceStockMap("STOCK98.MAP");
}

// The file menu's entry is enabled and does the adding.
TEST_F(PlanAddTest, TheFileMenuEntryAdds) {
  fourPlays();
  loadStock("ISTICK");
  OpenFileMenu();
  CGadget* g = FileMenuScreen()->findAnyGadget(2);
  ASSERT_TRUE(g && g->isList());
  EXPECT_TRUE(g->isEnabled());
  static_cast<CListGadget*>(g)->setCurSel(0);
  FileMenuHandler(2);
  EXPECT_EQ(FileMenuScreen(), nullptr);
  EXPECT_TRUE(slot(4).IsStock());
  EXPECT_EQ(slot(4).ShownName(), "ISTICK");
}

// "Add Play to Game Plan" saves the play through Save Play and adds the
// file saved; Cancel there adds nothing, and a full plan asks for nothing.
TEST_F(PlanAddTest, TheMenuCommandSavesThePlayAndAddsTheFile) {
  fourPlays();
  loadStock("ISTICK");
  SelectedSlot = 2;
  script({"+0 await 112", "+100 press 112 2"});
  EditorCommand(40052);
  EXPECT_FALSE(CurrentPlan().IsSlotFilled(4));
  EXPECT_FALSE(fs::exists(dir_.file("Custom/ADDED.ply")));
  script({"+0 await 112", "+100 edit 112 1141 ADDED", "+100 press 112 1"});
  EditorCommand(40052);
  ASSERT_TRUE(fs::exists(dir_.file("Custom/ADDED.ply")));
  ASSERT_TRUE(slot(4).IsCustom());
  EXPECT_STRCASEEQ(fileNameOf(slot(4)).c_str(), "Custom\\ADDED.ply");
  EXPECT_EQ(SelectedSlot, 5);
  EXPECT_STREQ(OffensePlay->playName, "ADDED");
  // Full: the message only, no dialog.
  fullPlan();
  loadStock("ISTICK");
  answer(1);
  asked.clear();
  EditorCommand(40052);
  EXPECT_EQ(asked, std::vector<std::string>{"The game plan has no empty slot."});
  platform::headless::clearScript();
}

// The menu greys the command unless a plan is loaded and the shown play has
// players.
TEST_F(PlanAddTest, TheMenuGreysTheCommandByTheShownPlayAndThePlan) {
  auto greyed = [] {
    for (const MenuGrey& g : MenuGreying(CurrentMenuInputs()))
      if (!g.byPosition && g.id == 40052) return g.greyed;
    ADD_FAILURE() << "no row for 40052";
    return false;
  };
  CurrentPlan().Clear();
  plays_test::StandardOffense(*OffensePlay);
  ActivePlay = OffensePlay;
  EXPECT_TRUE(greyed()) << "no plan";
  fourPlays();
  EXPECT_FALSE(greyed());
  DefensePlay->ClearPlayers();
  ActivePlay = DefensePlay;
  EXPECT_TRUE(greyed()) << "the shown play is empty";
}

}  // namespace
