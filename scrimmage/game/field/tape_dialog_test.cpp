// The tape dialog over a store of tapes kept by the test: the list's order,
// the numbers of new tapes, the title editing, and the dialog worked with
// scripted clicks and keys.
#include "scrimmage/game/field/tape_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scrimmage/game/field/field_screen_test_support.h"
#include "scrimmage/game/field/replay_ring.h"
#include "paths.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/game/frame/kit_test_support.h"
#include "scrimmage/sim/game_setup.h"

using namespace kittest;

namespace {

// Tapes by folder and number, with their titles; the order the listing
// gives is the test's.
struct Shelf {
  std::map<int, std::map<int16_t, std::string>> tapes;
  std::vector<int16_t> listing;  // when set, listed instead of the folder
  size_t next = 0;
  int saves = 0, loads = 0;
  int16_t loaded = 0;
  int failNext = -1;  // a save's result code once
  std::set<int16_t> unreadable;  // listed, their titles not readable
};
Shelf shelf;

int save(int16_t n, int folder, const char* title) {
  ++shelf.saves;
  if (shelf.failNext >= 0) {
    const int code = shelf.failNext;
    shelf.failNext = -1;
    return code;
  }
  shelf.tapes[folder][n] = title ? title : "";
  return 0;
}
const char* resultText(int code) {
  static const char* const texts[4] = {"Tape Saved", "Error - Bad Tape", "Error - No Tape Directory",
                                       "Error - Disk Space"};
  return code >= 0 && code < 4 ? texts[code] : nullptr;
}
int load(int16_t n, int folder) {
  ++shelf.loads;
  shelf.loaded = n;
  return shelf.tapes[folder].count(n) ? 120 : 0;
}
bool readTitle(int16_t n, int folder, char title[kTapeTitleBytes]) {
  if (shelf.unreadable.count(n)) return false;
  auto it = shelf.tapes[folder].find(n);
  if (it == shelf.tapes[folder].end()) return false;
  std::snprintf(title, kTapeTitleBytes, "%s", it->second.c_str());
  return true;
}
void removeTape(int16_t n, int folder) { shelf.tapes[folder].erase(n); }
int g_folder = 0;
std::vector<int16_t> g_listing;
void selectFolder(int folder) {
  g_folder = folder;
  g_listing.clear();
  if (!shelf.listing.empty()) {
    g_listing = shelf.listing;
  } else {
    // The folder's 'c' files, then its 'h' files, in name order.
    for (auto& [n, title] : shelf.tapes[folder])
      if (n < 0) g_listing.push_back(n);
    std::sort(g_listing.begin(), g_listing.end(), [](int16_t a, int16_t b) { return a > b; });
    for (auto& [n, title] : shelf.tapes[folder])
      if (n > 0) g_listing.push_back(n);
  }
  shelf.next = 0;
}
int16_t nextTape() { return shelf.next < g_listing.size() ? g_listing[shelf.next++] : 0; }

class TapeDialogScreen : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    shelf = Shelf();
    TapeStore store;
    store.save = save;
    store.resultText = resultText;
    store.load = load;
    store.readTitle = readTitle;
    store.remove = removeTape;
    store.selectFolder = selectFolder;
    store.next = nextTape;
    SetTapeStore(store);
    TheTapeDialogState() = TapeDialogState();
    TheTapeDialogState().folder = kTapeFolderUser;
    LoadRequesterArt(kGadgetSetField);
    layout.reset(LoadBox("vcrdisk"));
    ASSERT_TRUE(layout);
    SetAnyDeviceMode(true);
    for (ScreenPointer& p : Pointers) {
      p.MoveTo(320, 240);
      p.mouseSeen = false;
    }
    mouse_x = 320, mouse_y = 240;
  }
  void TearDown() override {
    SetAnyDeviceMode(false);
    SetTapeStore(TapeStore());
    layout.reset();
    KitScreen::TearDown();
  }
  std::string centreOf(int region) {
    BoxSelectRegion(layout.get(), region);
    return std::to_string(CurrentRegion.x + CurrentRegion.width / 2) + " " +
           std::to_string(CurrentRegion.y + CurrentRegion.height / 2);
  }
  int ms_ = 100;
  void click(const std::string& where) {
    at(ms_, "move " + where);
    at(ms_ + 40, "click " + where);
    ms_ += 150;
  }
  void press(int region) { click(centreOf(region)); }
  // Escape a while after the script: a dialog that missed a click still
  // ends (Escape is the "Exit" button's key).
  int run() {
    for (int i = 1; i <= 3; ++i) at(ms_ + 3000 * i, "key ESCAPE");
    return TapeDialog();
  }
  // The message box's default button, where the box puts the pointer.
  void enter() {
    at(ms_, "keydown 0x0D");
    at(ms_ + 60, "keyup 0x0D");
    ms_ += 150;
  }
  void type(const std::string& text) {
    at(ms_, "type " + text);
    ms_ += 100;
  }
  void key(const char* vk) {
    at(ms_, std::string("key ") + vk);
    ms_ += 100;
  }
  std::unique_ptr<BoxLayout> layout;
};

TEST_F(TapeDialogScreen, TheListPutsClipsFromC0400DownBeforeSavedTapes) {
  struct Row {
    std::vector<int16_t> listing;
    std::vector<int16_t> list;
  };
  const Row rows[] = {
      {{-1, -400, -12, 1, 7}, {-400, -12, -1, 1, 7}},
      {{3, -2, 9999, 1}, {-2, 1, 3, 9999}},
      // A 'c' number above 400 and an 'h' number past four digits have no
      // entry; the same number twice in a row ends the listing.
      {{-401, -3, 10000, 2}, {-3, 2}},
      {{-5, 4, 4, 8}, {-5, 4}},
      {{}, {}},
  };
  for (const Row& r : rows) {
    shelf.listing = r.listing;
    if (r.listing.empty()) shelf.tapes.clear();
    EXPECT_EQ(BuildTapeList(kTapeFolderGame), r.list);
  }
}

TEST_F(TapeDialogScreen, ANewTapeTakesTheSmallestFreeNumber) {
  EXPECT_EQ(FreeTapeNumber({}), 1);
  EXPECT_EQ(FreeTapeNumber({1, 2, 4}), 3);
  EXPECT_EQ(FreeTapeNumber({-1, -2, 2}), 1);
  std::vector<int16_t> all;
  for (int16_t n = 1; n <= kLastTapeNumber; ++n) all.push_back(n);
  EXPECT_EQ(FreeTapeNumber(all), 0);
  all.erase(all.begin() + 9997);
  EXPECT_EQ(FreeTapeNumber(all), 9998);
}

TEST_F(TapeDialogScreen, TitleEditingByScanCode) {
  struct Row {
    const char* start;
    int caret;
    std::vector<int> scans;
    const char* text;
    int ended;
  };
  const int A = 30, B = 48, C = 46;  // scan codes of A, B, C
  const Row rows[] = {
      {"PLAY", 0, {14}, "", 0},            // Backspace at the start empties it
      {"PLAY", 4, {83}, "", 0},            // Delete at the end empties it
      {"PLAY", 4, {14}, "PLA", 0},         // Backspace takes the character before
      {"PLAY", 1, {83}, "PAY", 0},         // Delete the one at the caret
      {"PLAY", 2, {A}, "A", 0},            // the first character typed replaces all
      {"", 0, {A, B, 71, C}, "CAB", 0},    // Home, then insert
      {"", 0, {A, B, 71, 82, C}, "CB", 0}, // Insert switches to overwriting
      {"", 0, {A, 75, B, 79, C}, "BAC", 0},
      {"KEEP", 0, {1}, "KEEP", -1},
      {"", 0, {A, 28}, "A", 1},
      {"", 0, {A, 15, 72, 73, B}, "AB", 0},  // Tab and the keypad's keys type nothing
  };
  UseFontSlot(MediumFontSlot());
  for (const Row& r : rows) {
    TitleEditor e;
    std::snprintf(e.text, sizeof e.text, "%s", r.start);
    e.caret = r.caret;
    int ended = 0;
    for (int s : r.scans) ended = e.Key(s);
    EXPECT_STREQ(e.text, r.text) << r.start;
    EXPECT_EQ(ended, r.ended) << r.start;
  }
  // At most 79 characters, and no wider than the room given.
  TitleEditor e;
  for (int i = 0; i < 100; ++i) e.Key(A);
  EXPECT_EQ(std::strlen(e.text), 79u);
  TitleEditor narrow;
  narrow.maxWidth = 60;
  for (int i = 0; i < 100; ++i) narrow.Key(A);
  EXPECT_LT(StringWidth(narrow.text), 60);
  EXPECT_GT(std::strlen(narrow.text), 2u);
}

TEST_F(TapeDialogScreen, SaveInAnEmptyFolderMakesH0001) {
  press(kDiskSave);
  type("GOAL");
  key("RETURN");
  enter();  // "Tape Saved"
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(shelf.tapes[kTapeFolderUser].size(), 1u);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser][1], "GOAL");
  EXPECT_EQ(shelf.saves, 2);  // at once without a title, then with it
  EXPECT_EQ(shelf.loads, 0);
}

TEST_F(TapeDialogScreen, SaveAsFillsTheGapAndACancelledTitleDeletesTheTape) {
  for (int16_t n : {1, 2, 4}) shelf.tapes[kTapeFolderUser][n] = "TAPE " + std::to_string(n);
  press(kDiskSaveAs);
  type("THIRD");
  key("RETURN");
  enter();
  press(kDiskSaveAs);  // h0005, then Escape
  type("GONE");
  key("ESCAPE");
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser][3], "THIRD");
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].count(5), 0u);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].size(), 4u);
}

// A tape file whose title cannot be read keeps its number: "Save As"
// takes the next free one, "Save" on it is refused with a message, and it
// stays listed until deleted.
TEST_F(TapeDialogScreen, AnUnreadableTapeIsListedNeverOverwrittenAndCanBeDeleted) {
  shelf.tapes[kTapeFolderUser][1] = "ONE";
  shelf.tapes[kTapeFolderUser][2] = "DAMAGED";
  shelf.unreadable = {2};
  press(kDiskSaveAs);
  type("THREE");
  key("RETURN");
  enter();  // "Tape Saved"
  TheTapeDialogState().selected = 1;
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser][3], "THREE");
  EXPECT_EQ(shelf.tapes[kTapeFolderUser][2], "DAMAGED") << "the unreadable tape's number was not reused";
  const int saves = shelf.saves;
  // The damaged tape in the second row: Save is refused, Delete takes it.
  TheTapeDialogState().selected = 1;
  press(kDiskSave);
  enter();  // "Tape Cannot Be Read"
  press(kDiskDelete);
  enter();  // "OK"
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(shelf.saves, saves) << "nothing written over the unreadable tape";
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].count(2), 0u) << "deleted";
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].size(), 2u);
}

TEST_F(TapeDialogScreen, AFailedSaveShowsItsTextAndKeepsNoTitleEditing) {
  shelf.failNext = 2;
  press(kDiskSaveAs);
  enter();  // "Error - No Tape Directory"
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shelf.tapes[kTapeFolderUser].empty());
  EXPECT_EQ(shelf.saves, 1);
}

TEST_F(TapeDialogScreen, ClickingTheSelectedRowLoadsIt) {
  for (int16_t n : {1, 2, 3}) shelf.tapes[kTapeFolderUser][n] = "TAPE";
  BoxSelectRegion(layout.get(), kDiskList);
  const int x = CurrentRegion.x + 100, row1 = CurrentRegion.y + 5 + 14 + 7;
  const std::string second = std::to_string(x) + " " + std::to_string(row1);
  click(second);
  click(second);
  EXPECT_EQ(run(), 120);
  EXPECT_EQ(shelf.loaded, 2);
  // The dialog keeps its row for the next time.
  EXPECT_EQ(TheTapeDialogState().selected, 1);
  press(kDiskLoad);
  EXPECT_EQ(run(), 120);
  EXPECT_EQ(shelf.loaded, 2);
}

TEST_F(TapeDialogScreen, DeleteAsksAndTheFolderSwitchesFromRowZero) {
  shelf.tapes[kTapeFolderUser][1] = "ONE";
  shelf.tapes[kTapeFolderUser][2] = "TWO";
  shelf.tapes[kTapeFolderGame][-3] = "CLIP";
  TheTapeDialogState().selected = 1;
  press(kDiskDelete);
  enter();  // "OK"
  press(kDiskFolder);
  // "Game" is the first button: left from "User", the highlighted one.
  at(ms_, "keydown LEFT");
  at(ms_ + 40, "keyup LEFT");
  ms_ += 400;
  enter();
  press(kDiskLoad);
  EXPECT_EQ(run(), 120);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].count(2), 0u);
  EXPECT_EQ(shelf.tapes[kTapeFolderUser].count(1), 1u);
  EXPECT_EQ(TheTapeDialogState().folder, kTapeFolderGame);
  EXPECT_EQ(shelf.loaded, -3);
}

TEST_F(TapeDialogScreen, TheFirstFolderFollowsTheGame) {
  EXPECT_EQ(FirstTapeFolder(sim::kModeUnattended, false), kTapeFolderGame);
  EXPECT_EQ(FirstTapeFolder(sim::kModeLeague, true), kTapeFolderGame);
  EXPECT_EQ(FirstTapeFolder(sim::kModeExhibition, false), kTapeFolderUser);
  EXPECT_EQ(FirstTapeFolder(sim::kModeHighlights, true), kTapeFolderGame);
  EXPECT_EQ(FirstTapeFolder(sim::kModeHighlights, false), kTapeFolderUser);
}

TEST_F(TapeDialogScreen, TheDialogAsItShowsTheGameFolder) {
  TheTapeDialogState().folder = kTapeFolderGame;
  shelf.tapes[kTapeFolderGame][-400] = "Long pass to the end zone";
  shelf.tapes[kTapeFolderGame][-2] = "Run up the middle for 12 yards";
  shelf.tapes[kTapeFolderGame][1] = "KEPT";
  TheTapeDialogState().selected = 1;
  at(200, "shot " + dir_ + "/dialog.png");
  ms_ = 400;
  press(kDiskExit);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(golden::CapturedFrameMatches("tape_dialog_game_folder", dir_ + "/dialog.png"));
}

// The dialog over the replay's own tape files, in a game's working folder.
class TapeDialogOverAGame : public fieldtest::FieldScreenTest {
 protected:
  std::string centreOf(BoxLayout* l, int region) {
    BoxSelectRegion(l, region);
    return std::to_string(CurrentRegion.x + CurrentRegion.width / 2) + " " +
           std::to_string(CurrentRegion.y + CurrentRegion.height / 2);
  }
};

TEST_F(TapeDialogOverAGame, ARecordedPlayIsSavedAsATapeAndLoadedBack) {
  StartAtTheLine();
  MakeTapeFolders();
  InitReplayRing(setup.mode);
  StartTapeRecording();
  for (int i = 0; i < 40; ++i) {
    g.ball.x = (int16_t)(10 * i);
    RecordFrame();
  }
  TheTapeDialogState() = TapeDialogState();
  std::unique_ptr<BoxLayout> l(LoadBox("vcrdisk"));
  ASSERT_TRUE(l);
  SetAnyDeviceMode(true);
  syncPointer();
  // Save in the empty user folder: h0001 at once, then its title.
  const std::string save = centreOf(l.get(), kDiskSave), load = centreOf(l.get(), kDiskLoad);
  at(100, "move " + save);
  at(140, "click " + save);
  at(300, "type FIRST DOWN");
  at(400, "key RETURN");
  at(600, "shot " + dir_ + "/saved.png");
  at(700, "keydown RETURN");
  at(760, "keyup RETURN");
  at(900, "move " + load);
  at(940, "click " + load);
  for (int i = 1; i <= 3; ++i) at(3000 * i, "key ESCAPE");
  EXPECT_EQ(TapeDialog(), 40);
  SetAnyDeviceMode(false);
  EXPECT_TRUE(platform::fileExists("tapes/user/h0001.vcr"));
  char title[kTapeTitleBytes] = {};
  ASSERT_TRUE(ReadTapeTitle(1, kTapeFolderUser, title));
  EXPECT_STREQ(title, "FIRST DOWN");
  // The ring holds the tape's frames in their order.
  EXPECT_EQ(TheReplayRing().frames, 40);
  SeekFrame(39);
  DecodeFrame();
  EXPECT_EQ(g.ball.x, 390);
  EXPECT_TRUE(golden::CapturedFrameMatches("tape_dialog_saved", dir_ + "/saved.png"));
  FreeReplayRing();
}

// A person watching the computer play both sides still works the dialog
// with the mouse; the devices answer as before once it closes.
TEST_F(TapeDialogOverAGame, TheComputersGameTakesTheWatchersMouse) {
  StartAtTheLine();
  MakeTapeFolders();
  InitReplayRing(setup.mode);
  StartTapeRecording();
  for (int i = 0; i < 12; ++i) RecordFrame();
  TheTapeDialogState() = TapeDialogState();
  std::unique_ptr<BoxLayout> l(LoadBox("vcrdisk"));
  ASSERT_TRUE(l);
  SetSideController(0, kControllerComputer);
  SetSideController(1, kControllerComputer);
  SetAnyDeviceMode(false);
  syncPointer();
  const std::string save = centreOf(l.get(), kDiskSave), exit = centreOf(l.get(), kDiskExit);
  at(100, "move " + save);
  at(140, "click " + save);
  at(300, "type KEPT");
  at(400, "key RETURN");
  at(700, "keydown RETURN");
  at(760, "keyup RETURN");
  at(900, "move " + exit);
  at(940, "click " + exit);
  for (int i = 1; i <= 3; ++i) at(3000 * i, "key ESCAPE");
  EXPECT_EQ(TapeDialog(), 0) << "left without loading";
  EXPECT_FALSE(AnyDeviceMode());
  char title[kTapeTitleBytes] = {};
  ASSERT_TRUE(ReadTapeTitle(1, kTapeFolderUser, title)) << "saved through the mouse";
  EXPECT_STREQ(title, "KEPT");
  FreeReplayRing();
}

}  // namespace
