// Loading and saving plays, the file list with its probe and the path
// routines, and the Flip and Erase commands, in the test's own process over
// a shipped league and the build's stock library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "editor_flow_fixture.h"
#include "file_list.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "headless.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/handoff_layout.h"
#include "plan_screen.h"
#include "play_files.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "tests/temp_dir.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "vm/vm.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::readFile;
using ridgeback::test::writeFile;

// The choice dialog's buttons, first to fourth.
const char* const kButton[4] = {"1111", "1112", "1132", "1130"};

void answer(int button) {
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kButton[button - 1]);
}

BrowseState choices(int16_t file, int16_t side, int16_t type, int16_t direction, int16_t distance, bool saving) {
  BrowseState s;
  s.fileType = file;
  s.side = side;
  s.playType = type;
  s.direction = direction;
  s.coverage = direction;
  if (saving)
    s.saveDistance = distance;
  else
    s.loadDistance = distance;
  return s;
}

TEST(PlayCategories, FromTheChoices) {
  Play regular;
  Play kick;
  kick.specialKind = 3;
  const struct {
    const char* what;
    BrowseState s;
    bool saving;
    const Play* play;
    bool stockEditing;
    int category;
  } cases[] = {
      {"formation, offence", choices(kTypeFormation, kSideOffense, kPlayPass, 9, 14, false), false, nullptr, false, 0},
      {"formation, defence", choices(kTypeFormation, kSideDefense, kPlayRun, 9, 14, false), false, nullptr, false, 1},
      {"stock long pass middle", choices(kTypeStock, kSideOffense, kPlayPass, kDirMiddle, kLoadLong, false), false,
       nullptr, false, 11},
      {"custom long pass middle (save)", choices(kTypeCustom, kSideOffense, kPlayPass, kDirMiddle, kSaveLong, true),
       true, &regular, false, 39},
      {"stock short coverage", choices(kTypeStock, kSideDefense, kPlayPass, kCoverShort, kLoadLong, false), false,
       nullptr, false, 29},
      {"custom short coverage", choices(kTypeCustom, kSideDefense, kPlayPass, kCoverShort, kSaveLong, true), true,
       &regular, false, 57},
      {"stock run left", choices(kTypeStock, kSideOffense, kPlayRun, kDirLeft, kLoadLong, false), false, nullptr,
       false, 5},
      {"stock goal line pass", choices(kTypeStock, kSideOffense, kPlayPass, kDirGoalLine, kLoadShort, false), false,
       nullptr, false, 8},
      {"stock razzle pass", choices(kTypeStock, kSideOffense, kPlayPass, kDirRazzle, kLoadShort, false), false,
       nullptr, false, 9},
      {"stock short pass right", choices(kTypeStock, kSideOffense, kPlayPass, kDirRight, kLoadShort, false), false,
       nullptr, false, 18},
      {"medium right, the save encoding", choices(kTypeCustom, kSideOffense, kPlayPass, kDirRight, kSaveMedium, true),
       true, &regular, false, 43},
      {"stock special offence", choices(kTypeStock, kSideOffense, kPlaySpecial, 9, 14, false), false, nullptr, false,
       2},
      {"regular saved as special", choices(kTypeCustom, kSideOffense, kPlaySpecial, 9, 16, true), true, &regular,
       false, 58},
      {"regular defence saved as special", choices(kTypeCustom, kSideDefense, kPlaySpecial, 9, 16, true), true,
       &regular, false, 59},
      {"regular saved as special in stock editing", choices(kTypeCustom, kSideOffense, kPlaySpecial, 9, 16, true),
       true, &regular, true, 30},
      {"a kicking play saved as special", choices(kTypeCustom, kSideDefense, kPlaySpecial, 9, 16, true), true, &kick,
       false, 47},
  };
  for (const auto& c : cases) {
    StockEditing = c.stockEditing;
    EXPECT_EQ(CategoryFromChoices(c.s, c.saving, c.play), c.category) << c.what;
  }
  StockEditing = false;
  // A custom Load choice of the special kind files under the base.
  BrowseState s = choices(kTypeCustom, kSideDefense, kPlayPass, 9, 14, false);
  s.customKind = kKindSpecial;
  EXPECT_EQ(CategoryFromChoices(s, false), 47);
}

TEST(PlayCategories, ChoicesFromATypeCode) {
  const struct {
    uint16_t code;
    int16_t side, type, direction, coverage, distance;
  } cases[] = {
      // Offence, pass, middle (2 << 2), long (2 << 4).
      {0x01 | 0x02 | 0x08 | 0x20, kSideOffense, kPlayPass, kDirMiddle, kCoverLong, kSaveLong},
      // Defence pass, medium: the coverage.
      {0x02 | 0x10, kSideDefense, kPlayPass, kDirRight, kCoverMedium, kSaveMedium},
      // Goal line wins over razzle dazzle.
      {0x01 | 0x0C | 0x30, kSideOffense, kPlayRun, kDirGoalLine, kDirGoalLine, kSaveShort},
      {0x01 | 0x0C, kSideOffense, kPlayRun, kDirRazzle, kDirRazzle, kSaveShort},
      {0x01 | 0x04, kSideOffense, kPlayRun, kDirLeft, kCoverShort, kSaveShort},
      {0x0100 | 0x01, kSideOffense, kPlaySpecial, kDirRight, kCoverShort, kSaveShort},
      {kUserSpecificDefense, kSideDefense, kPlaySpecial, kDirGoalLine, kDirGoalLine, kSaveShort},
  };
  for (const auto& c : cases) {
    BrowseState s;
    ChoicesFromType(s, c.code);
    EXPECT_EQ(s.fileType, kTypeCustom) << c.code;
    EXPECT_EQ(s.side, c.side) << c.code;
    EXPECT_EQ(s.playType, c.type) << c.code;
    EXPECT_EQ(s.direction, c.direction) << c.code;
    EXPECT_EQ(s.coverage, c.coverage) << c.code;
    EXPECT_EQ(s.saveDistance, c.distance) << c.code;
  }
}

TEST(PlayPaths, ExtensionsNamesAndFolders) {
  const struct {
    const char* path;
    const char* extension;
    const char* result;
  } ext[] = {
      {"CUSTOM\\ISTICK", ".ply", "CUSTOM\\ISTICK.ply"},
      {"CUSTOM\\ISTICK", "ply", "CUSTOM\\ISTICK.ply"},
      {"CUSTOM\\ISTICK.PLY", "pln", "CUSTOM\\ISTICK.pln"},
      {"MY.PLAYS\\ISTICK", "ply", "MY.PLAYS\\ISTICK.ply"},
  };
  for (const auto& c : ext) {
    char path[261];
    std::snprintf(path, sizeof path, "%s", c.path);
    SetFileExtension(path, c.extension);
    EXPECT_STREQ(path, c.result) << c.path;
  }
  char out[261];
  ASSERT_TRUE(MakePath(out, "C:\\plays", "ISTICK", ".ply"));
  EXPECT_STREQ(out, "C:\\plays\\ISTICK.ply");
  ASSERT_TRUE(MakePath(out, "C:\\plays\\", "ISTICK", "ply"));
  EXPECT_STREQ(out, "C:\\plays\\ISTICK.ply");
  // 260 characters fit; one more does not, and nothing is cut.
  const std::string folder(251, 'f');
  ASSERT_TRUE(MakePath(out, folder.c_str(), "ABCD", ".ply"));
  EXPECT_EQ(std::strlen(out), 260u);
  EXPECT_FALSE(MakePath(out, folder.c_str(), "ABCDE", ".ply"));
  EXPECT_STREQ(out, "");
  GetBaseName(out, "C:\\league\\custom\\ISTICK.ply");
  EXPECT_STREQ(out, "ISTICK");
  GetBaseName(out, "ISTICK");
  EXPECT_STREQ(out, "ISTICK");
  std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", "/run/Editor");
  EXPECT_STREQ(RelativeToDataDir("/RUN/editor\\Custom\\A.ply"), "Custom\\A.ply");
  EXPECT_STREQ(RelativeToDataDir("/run/EditorB\\A.ply"), "/run/EditorB\\A.ply");
  EXPECT_STREQ(RelativeToDataDir("/elsewhere/A.ply"), "/elsewhere/A.ply");
  EditorStartFolder[0] = 0;
}

// ---- the file list ------------------------------------------------------------------------------

// A play file whose "P95:" payload begins with the header of the given
// size (25, or the old 24) and the type bytes.
void playFile(const std::string& path, uint8_t typeBits, uint8_t special, size_t header = 25) {
  std::string payload(header + 8, '\0');
  payload[0] = (char)header;
  payload[22] = (char)typeBits;
  payload[23] = (char)special;
  if (header == 25) payload[24] = (char)typeBits;
  std::string file = "P95:";
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) file += (char)(n >> (8 * i));
  writeFile(path, file + payload);
}

void chunkFile(const std::string& path, const char* tag, size_t size) {
  std::string file = tag;
  const uint32_t n = (uint32_t)(size - 8);
  for (int i = 0; i < 4; ++i) file += (char)(n >> (8 * i));
  file += std::string(size - 8, '\0');
  writeFile(path, file);
}

std::vector<std::string> listed() {
  std::vector<std::string> out;
  for (int i = 0; i < kFileListSize && (FileList[i][0] || FileList[i][1]); ++i)
    out.push_back(std::string(1, (char)(FileList[i][0] == kEntryFolder ? 'D' : 'F')) + FileListName(i));
  return out;
}

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path);
  }
  void TearDown() override {
    fs::current_path(old_);
    PlayCategory = 0;
    PlanSideFilter = 0;
    FileListKind = 0;
  }
  ridgeback::test::TempDir dir_;
  fs::path old_;
};

TEST_F(FileListTest, PlaysBySideAndKind) {
  playFile("OFF1.PLY", 0x03, 0);
  playFile("def1.ply", 0x02, 0);
  playFile("KICK.PLY", 0x01, 4);
  playFile("DKICK.PLY", 0x00, 4);
  playFile("OLDOFF.PLY", 0x01, 0, 24);
  playFile("OLDDEF.PLY", 0x00, 0, 24);
  writeFile("BROKEN.PLY", "P95:\x40");
  chunkFile("PLAN.PLY", "G95:", 40);
  fs::create_directory("Formations");
  FileListKind = 1;
  const struct {
    uint16_t wanted;
    std::vector<std::string> entries;
  } cases[] = {
      {0, {"FOFF1", "FOLDOFF", "D..", "DFormations"}},
      {1, {"Fdef1", "FOLDDEF", "D..", "DFormations"}},
      {2, {"FKICK", "D..", "DFormations"}},
      {3, {"FDKICK", "D..", "DFormations"}},
  };
  for (const auto& c : cases) {
    PlayCategory = c.wanted;
    const int n = BuildFileList();
    EXPECT_EQ(listed(), c.entries) << c.wanted;
    EXPECT_EQ(n, (int)c.entries.size()) << c.wanted;
  }
  // Plans and profiles list no folders past kind 7, and parity tells the side.
  chunkFile("EVEN.PLN", "G95:", 40);
  chunkFile("ODD.PLN", "G95:", 41);
  chunkFile("PROF.PRF", "F95:", 41);
  FileListKind = 3;
  PlanSideFilter = 0;
  BuildFileList();
  EXPECT_EQ(listed(), (std::vector<std::string>{"FEVEN", "D..", "DFormations"}));
  PlanSideFilter = 1;
  FileListKind = 9;
  BuildFileList();
  EXPECT_TRUE(listed().empty()) << "no formations, and no folders for kind 9";
  FileListKind = 4;
  BuildFileList();
  EXPECT_EQ(listed(), (std::vector<std::string>{"FODD", "D..", "DFormations"}));
  FileListKind = 5;
  BuildFileList();
  EXPECT_EQ(listed(), (std::vector<std::string>{"FPROF", "D..", "DFormations"}));
}

TEST_F(FileListTest, LookUpsAndTheLimit) {
  fs::create_directory("LONGFOLDERNAME");
  playFile("ISTICK.PLY", 0x03, 0);
  FileListKind = 1;
  BuildFileList();
  EXPECT_EQ(FindFileListIndex("C:\\x\\istick"), 0);
  EXPECT_EQ(FileListAttrib(0, "ISTICK"), kEntryFile);
  EXPECT_EQ(FileListAttrib(0, "LONGFOLD"), kEntryFolder) << "a folder on its first 8 characters";
  EXPECT_EQ(FileListAttrib(0, "LONGFOLDERS"), kEntryFolder);
  EXPECT_EQ(FileListAttrib(0, "LONGFO"), 0);
  EXPECT_EQ(FindFileListIndex("ISTIC"), -1);
  for (int i = 0; i < 600; ++i) playFile(std::string("P").append(std::to_string(1000 + i)).append(".PLY"), 0x03, 0);
  EXPECT_EQ(BuildFileList(), 512) << "511 files and the first folder";
  int files = 0;
  for (const auto& e : listed()) files += e[0] == 'F';
  EXPECT_EQ(files, 511);
}

// ---- the editor around its plays ---------------------------------------------------------

class PlayFiles : public editorflow::EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    fs::create_directory("Custom");
    handOff();
    start();
  }
  // A stock play of the kind into the play; its name.
  std::string stock(int kind, Play* play) {
    const StockMap& map = CurrentStockMap();
    for (int i = 0; i < map.count; ++i)
      if (map.refs[i].kind == kind) {
        EXPECT_EQ(ReadStockPlay(map.dataPath.c_str(), map.refs[i].offset, map.refs[i].length, play), 1);
        return map.refs[i].Name();
      }
    ADD_FAILURE() << "no stock play of kind " << kind;
    return "";
  }
  size_t boxes() const { return platform::headless::messageBoxes().size(); }
};

TEST_F(PlayFiles, AStockPlayGoesWhereItsSideByteSays) {
  StockPlayList(nullptr, 0, 29);  // defensive short coverage
  ASSERT_NE(FileList[0][1], 0);
  const std::string name = FileListName(0);
  Browse.categoryIndex = 11;  // chosen as an offensive play
  TargetPlay = OffensePlay;
  EXPECT_EQ(DoPlayLoad(name.c_str()), kLoaded);
  EXPECT_EQ(TargetPlay, DefensePlay);
  EXPECT_EQ(DefensePlay->playerCount, 11);
  EXPECT_EQ(OffensePlay->playerCount, 0);
  EXPECT_STREQ(DefensePlay->playName, name.c_str());
  const std::string custom = JoinFolder(JoinFolder(EditorStartFolder, "Custom"), (name + ".ply").c_str());
  EXPECT_STREQ(DefensePlay->playPath, custom.c_str());
  EXPECT_EQ(std::string(DefensePlay->libraryPath), CurrentStockMap().mapPath);
}

TEST_F(PlayFiles, ALoadedStockPlaySavesIntoTheCustomFolder) {
  Browse.categoryIndex = 11;
  ASSERT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  ASSERT_EQ(TargetPlay, OffensePlay);
  const std::string stockBefore = readFile("STOCK98.DAT");
  OpenSavePlayScreenFor(1);
  ASSERT_NE(SavePlayScreen(), nullptr);
  EXPECT_EQ(fs::current_path(), fs::path(dir_.path) / "Custom") << "the play's own folder";
  SavePlayScreenHandler(180);
  EXPECT_EQ(SavePlayScreen(), nullptr);
  EXPECT_TRUE(fs::exists(dir_.file("Custom/ISTICK.ply")));
  EXPECT_EQ(readFile("STOCK98.DAT"), stockBefore);
  EXPECT_EQ(fs::current_path(), fs::path(dir_.path)) << "the browse's folder again";
  // Loaded back from the custom folder, it is the same play.
  Browse.categoryIndex = 39;
  OffensePlay->ClearPlayers();
  fs::current_path("Custom");
  EXPECT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  EXPECT_EQ(OffensePlay->playerCount, 11);
}

TEST_F(PlayFiles, AChangedPlayAsksFirst) {
  Browse.categoryIndex = 11;
  ASSERT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  OffensePlay->changed = 1;
  const uint16_t x = OffensePlay->chain[0][0]->x;
  OffensePlay->chain[0][0]->x = (uint16_t)(x + 10);
  SaveFirst = false;
  answer(2);  // "Save..."
  EXPECT_EQ(DoPlayLoad("ISTICK"), 0);
  EXPECT_TRUE(SaveFirst);
  EXPECT_EQ(OffensePlay->chain[0][0]->x, x + 10) << "nothing loaded";
  answer(3);  // "Cancel"
  EXPECT_EQ(DoPlayLoad("ISTICK"), 3);
  EXPECT_EQ(OffensePlay->chain[0][0]->x, x + 10);
  answer(1);  // "Load"
  EXPECT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  EXPECT_EQ(OffensePlay->chain[0][0]->x, x);
  SaveFirst = false;
}

TEST_F(PlayFiles, TheLoadScreenOpensSavePlayAfterSaveFirst) {
  Browse.categoryIndex = 11;
  ASSERT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  OffensePlay->changed = 1;
  OpenLoadPlayScreen();
  ASSERT_NE(LoadPlayScreen(), nullptr);
  EXPECT_EQ(RequesterStackSize(), 1);
  LoadPlayScreenHandler(42);  // stock
  LoadPlayScreenHandler(44);  // offence
  LoadPlayScreenHandler(46);  // pass
  LoadPlayScreenHandler(52);  // middle
  LoadPlayScreenHandler(55);  // short
  answer(2);                  // "Save..."
  LoadPlayScreenHandler(74);
  EXPECT_EQ(LoadPlayScreen(), nullptr);
  ASSERT_NE(SavePlayScreen(), nullptr) << "Save Play follows";
  SavePlayScreenHandler(181);
  EXPECT_EQ(SavePlayScreen(), nullptr);
  EXPECT_EQ(RequesterStackSize(), 0);
}

// A plan loaded from the menu puts the editor in its plan mode, but only the
// plan screen turns the Load Play screen into its Add/Close form: with the
// plan windows the screen still loads plays.
TEST_F(PlayFiles, TheLoadScreenLoadsWhileOnlyThePlanWindowsAreUp) {
  editorMode = 2;
  ASSERT_FALSE(IsPlanEditorOpen());
  OpenLoadPlayScreen();
  CRequester* r = LoadPlayScreen();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->findAnyGadget(74)->isVisible());
  EXPECT_FALSE(r->findAnyGadget(896)->isVisible());
  EXPECT_TRUE(r->findAnyGadget(41)->isEnabled()) << "formations stay offered";
  LoadPlayScreenHandler(42);  // stock
  LoadPlayScreenHandler(44);  // offence
  LoadPlayScreenHandler(47);  // run
  LoadPlayScreenHandler(49);  // goal line
  LoadPlayScreenHandler(74);
  EXPECT_EQ(LoadPlayScreen(), nullptr);
  EXPECT_EQ(OffensePlay->playerCount, 11) << "the play was loaded, not placed";
  editorMode = 0;
}

TEST_F(PlayFiles, MissingNamesAndLongPaths) {
  const size_t before = boxes();
  Browse.categoryIndex = 11;
  answer(1);
  EXPECT_EQ(DoPlayLoad(""), 0);
  answer(1);
  EXPECT_EQ(DoPlayLoad("NOSUCH"), 0);
  Browse.categoryIndex = 39;
  answer(1);
  EXPECT_EQ(DoPlayLoad("NOSUCH"), 0);
  TargetPlay = OffensePlay;
  answer(1);
  EXPECT_EQ(SavePlayAs(""), 0);
  // A name that makes the path longer than 260 characters: nothing is
  // written and nothing cut.
  plays_test::StandardOffense(*OffensePlay);
  const std::string longName(300 - std::strlen(EditorStartFolder), 'L');
  answer(1);
  EXPECT_EQ(SavePlayAs(longName.c_str()), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.file("Custom")), fs::directory_iterator()), 0);
  EXPECT_EQ(boxes(), before) << "the messages are the editor's own dialog";
}

TEST_F(PlayFiles, AStockPlayWhoseCustomPathWouldNotFitLoadsNothing) {
  // The start folder (256 characters at most) with "\Custom\", the name
  // and ".ply" would pass 260 characters.
  const std::string start = EditorStartFolder;
  const std::string deep(250, 'd');
  std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", deep.c_str());
  Browse.categoryIndex = 11;
  answer(1);
  EXPECT_EQ(DoPlayLoad("ISTICK"), 0);
  EXPECT_EQ(OffensePlay->playerCount, 0);
  std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", start.c_str());
  EXPECT_EQ(DoPlayLoad("ISTICK"), kLoaded);
}

TEST_F(PlayFiles, ReplacingAFileAsks) {
  plays_test::StandardOffense(*OffensePlay);
  TargetPlay = OffensePlay;
  fs::current_path("Custom");
  ASSERT_EQ(SavePlayAs("MINE"), kSaved);
  const std::string first = readFile("MINE.ply");
  OffensePlay->Flip();
  answer(2);  // "Cancel"
  EXPECT_EQ(SavePlayAs("MINE"), 0);
  EXPECT_EQ(readFile("MINE.ply"), first);
  answer(1);  // "OK"
  EXPECT_EQ(SavePlayAs("MINE"), kSaved);
  EXPECT_NE(readFile("MINE.ply"), first);
  EXPECT_TRUE(PlayFileExists("MINE"));
  EXPECT_FALSE(PlayFileExists("YOURS"));
}

TEST_F(PlayFiles, ChoosingThePlayToSave) {
  ActivePlay = OffensePlay;
  answer(1);
  EXPECT_EQ(ChoosePlayToSave(1), 0) << "nothing loaded";
  plays_test::StandardOffense(*OffensePlay);
  EXPECT_EQ(ChoosePlayToSave(1), 1);
  EXPECT_EQ(TargetPlay, OffensePlay);
  plays_test::StandardDefense(*DefensePlay);
  answer(2);
  EXPECT_EQ(ChoosePlayToSave(1), 1);
  EXPECT_EQ(TargetPlay, DefensePlay);
  answer(3);
  EXPECT_EQ(ChoosePlayToSave(1), 0);
  // Preparing a changed regular play classifies it and sets the choices.
  OffensePlay->changed = 1;
  OffensePlay->displayBits = 0;
  PrepareSave(OffensePlay);
  EXPECT_EQ(OffensePlay->displayBits, (uint8_t)ClassifyPlay(*OffensePlay));
  EXPECT_EQ(Browse.fileType, kTypeCustom);
  EXPECT_EQ(Browse.side, kSideOffense);
  EXPECT_EQ(Browse.categoryIndex, kNoCategory);
  EXPECT_EQ(PlayCategory, OffensePlay->categoryBits);
}

TEST_F(PlayFiles, TheDialogInItsModes) {
  // Mode 2: special plays for a plan; Pass, Run and the other side cannot
  // be chosen. The presses on disabled buttons do nothing.
  EditorPlan->loaded = 1;
  EditorPlan->offense = 0;
  for (const char* line : {"+0 await 112", "+100 press 112 1054", "+100 press 112 1055", "+100 press 112 1057",
                           "+100 press 112 2"})
    platform::headless::addScriptLine(line);
  EXPECT_EQ(RunLoadPlayDialog(2), 0);
  EXPECT_EQ(Browse.playType, kPlaySpecial);
  EXPECT_EQ(Browse.customKind, kKindSpecial);
  EXPECT_EQ(Browse.side, kSideDefense);
  EXPECT_EQ(fs::current_path(), fs::path(dir_.path)) << "the folder of before";
  platform::headless::clearScript();
  // Mode 0: the list's first entry is loaded on OK.
  EditorPlan->loaded = 0;
  for (const char* line : {"+0 await 112", "+100 press 112 1052", "+100 press 112 1057", "+100 press 112 1054",
                           "+100 press 112 1062", "+100 press 112 1137", "+100 press 112 1"})
    platform::headless::addScriptLine(line);
  EXPECT_EQ(RunLoadPlayDialog(0), 1);
  EXPECT_EQ(OffensePlay->playerCount, 11);
  StockPlayList(nullptr, 0, 17);
  EXPECT_STREQ(OffensePlay->playName, FileListName(0));
}

TEST_F(PlayFiles, ASaveChoiceChangesTheTypeAtOnce) {
  plays_test::StandardOffense(*OffensePlay);
  ActivePlay = OffensePlay;
  OffensePlay->changed = 0;
  OffensePlay->displayBits = OffensePlay->typeBits = 0x01 | 0x02 | 0x08 | 0x20;  // long pass, middle
  // Run, then Cancel: the type byte follows the choice before any OK.
  for (const char* line : {"+0 await 112", "+100 press 112 1055", "+100 press 112 2"})
    platform::headless::addScriptLine(line);
  EXPECT_EQ(RunSavePlayDialog(), 0);
  EXPECT_EQ(OffensePlay->displayBits, CategoryToType(30 + 1 + 3)) << "a custom run to the middle";
  EXPECT_EQ(OffensePlay->typeBits, 0x01 | 0x02 | 0x08 | 0x20) << "outside stock editing";
  // Saved through the dialog under the name typed.
  for (const char* line : {"+0 await 112", "+100 edit 112 1141 ZIPPY", "+100 press 112 1"})
    platform::headless::addScriptLine(line);
  EXPECT_EQ(RunSavePlayDialog(), 1);
  EXPECT_TRUE(fs::exists(dir_.file("Custom/ZIPPY.ply")) || fs::exists(dir_.file("ZIPPY.ply")));
}

// ---- Flip and Erase -----------------------------------------------------------------------

TEST_F(PlayFiles, EraseOffersWhatEachSideHas) {
  plays_test::StandardOffense(*OffensePlay);
  OffensePlay->changed = 0;
  stock(19, DefensePlay);  // a defensive special-teams play
  ASSERT_NE(DefensePlay->specialKind | (DefensePlay->categoryBits & 2), 0);
  ActivePlay = OffensePlay;
  // "Offense", "Offense logic", "Defense", "Cancel": the third erases the
  // whole defence.
  answer(3);
  DoErasePlay();
  EXPECT_EQ(DefensePlay->playerCount, 0);
  EXPECT_EQ(OffensePlay->playerCount, 11);
  EXPECT_EQ(ViewMode, 0);
  // Now "Offense", "Offense logic", "Cancel": the second erases the logic.
  ASSERT_NE(OffensePlay->chain[2][kBeforeSnap]->commands.Used(), 0);
  answer(2);
  DoErasePlay();
  EXPECT_EQ(OffensePlay->playerCount, 11);
  EXPECT_EQ(OffensePlay->chain[2][kBeforeSnap]->commands.Used(), 0);
  EXPECT_TRUE(OffensePlay->changed);
  // A changed play asks; "Cancel" keeps it.
  answer(1);
  answer(3);
  DoErasePlay();
  EXPECT_EQ(OffensePlay->playerCount, 11);
  answer(1);
  answer(1);  // "Erase"
  DoErasePlay();
  EXPECT_EQ(OffensePlay->playerCount, 0);
  // Nothing shown.
  answer(1);
  DoErasePlay();
}

TEST_F(PlayFiles, FlipMirrorsTheSideThatCanBe) {
  stock(2, OffensePlay);  // an offensive special-teams play
  plays_test::StandardDefense(*DefensePlay);
  ActivePlay = DefensePlay;
  const uint16_t dx = DefensePlay->chain[0][0]->x, ox = OffensePlay->chain[0][0]->x;
  FlipCommand();  // no question
  EXPECT_EQ(DefensePlay->chain[0][0]->x, 504 - dx);
  EXPECT_EQ(OffensePlay->chain[0][0]->x, ox);
  // Both regular: the question picks.
  plays_test::StandardOffense(*OffensePlay);
  OffensePlay->specialKind = 0;
  OffensePlay->categoryBits = 0;
  const uint16_t ox2 = OffensePlay->chain[0][0]->x;
  answer(1);
  FlipCommand();
  EXPECT_EQ(OffensePlay->chain[0][0]->x, 504 - ox2);
  answer(3);
  FlipCommand();
  EXPECT_EQ(OffensePlay->chain[0][0]->x, 504 - ox2) << "Cancel";
  // Both blocked: the message only.
  DefensePlay->ClearPlayers();
  stock(2, OffensePlay);
  ActivePlay = OffensePlay;
  const uint16_t ox3 = OffensePlay->chain[0][0]->x;
  answer(1);
  FlipCommand();
  EXPECT_EQ(OffensePlay->chain[0][0]->x, ox3);
}

TEST_F(PlayFiles, TheFileMenu) {
  OpenFileMenu();
  ASSERT_NE(FileMenuScreen(), nullptr);
  EXPECT_EQ(RequesterStackSize(), 1);
  auto list = [](int n) { return static_cast<CListGadget*>(FileMenuScreen()->findAnyGadget((int16_t)n)); };
  EXPECT_EQ(list(1)->getCount(), 2);
  EXPECT_EQ(list(4)->getCount(), 2);
  EXPECT_TRUE(list(2)->isEnabled()) << "Add to Plan";
  EXPECT_TRUE(list(3)->isEnabled()) << "Print";
  FileMenuHandler(-1);
  EXPECT_EQ(FileMenuScreen(), nullptr);
  EXPECT_EQ(RequesterStackSize(), 0);
  // "Load" opens the Load Play screen.
  OpenFileMenu();
  list(1)->setCurSel(0);
  FileMenuHandler(1);
  EXPECT_EQ(FileMenuScreen(), nullptr);
  ASSERT_NE(LoadPlayScreen(), nullptr);
  EXPECT_EQ(RequesterStackSize(), 1);
  LoadPlayScreenHandler(75);
  EXPECT_EQ(LoadPlayScreen(), nullptr);
  // "Return" closes the editor's window with 1.
  OpenFileMenu();
  list(4)->setCurSel(1);
  FileMenuHandler(4);
  MSG m{};
  bool closing = false;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_CLOSE && m.wParam == 1) closing = true;
  EXPECT_TRUE(closing);
}

}  // namespace

namespace {

TEST_F(PlayFiles, TheDialogTemplateHoldsEveryControl) {
  const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(kLoadPlayDialog));
  ASSERT_NE(t, nullptr);
  for (int id : {1095, 1052, 1053, 1057, 1058, 1054, 1055, 1056, 1059, 1060, 1061, 1062, 1063, 1094, 1134, 1135, 1136,
                 1137, 1150, 1090, 1089, 1139, 1598, 1141, 1142, 1143, 1324, 1325, 1327, 1329, 1326, 1328, 1330, 1331,
                 1, 2}) {
    bool found = false;
    for (const auto& c : t->controls) found = found || c.id == id;
    EXPECT_TRUE(found) << id;
  }
}

}  // namespace

// ---- the previews ---------------------------------------------------------------------

namespace {

// The Load Play screen's stock offence passes, short, to the middle.
CListGadget* stockShortMiddlePasses() {
  OpenLoadPlayScreen();
  if (!LoadPlayScreen()) return nullptr;
  for (int16_t g : {42, 44, 46, 52, 55}) LoadPlayScreenHandler(g);
  return static_cast<CListGadget*>(LoadPlayScreen()->findAnyGadget(121));
}

void choose(CListGadget* list, const char* name) {
  list->setCurSel(list->Find(name));
  LoadPlayScreenHandler(121);
}

// The pixels of the preview place (gadget 127 of the Load Play screen).
std::vector<uint8_t> previewPixels() {
  RECT r{};
  LoadPlayScreen()->findAnyGadget(127)->getWindowRect(&r);
  std::vector<uint8_t> out;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    out.insert(out.end(), vm_dstptr + y * 640 + r.left + 2, vm_dstptr + y * 640 + r.right - 2);
  return out;
}

constexpr uint8_t kMiniTurf = 131;  // the mini field picture's turf

TEST_F(PlayFiles, TheLoadScreenPreviewFollowsTheSelection) {
  CListGadget* list = stockShortMiddlePasses();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->Find("ISTICK"), 0);
  ASSERT_GE(list->Find("GUNCHECK"), 0);
  list->setCurSel(-1);
  DrawAllRequesters(GetHeadRequester(), 1);
  const std::vector<uint8_t> empty = previewPixels();
  EXPECT_EQ(std::count(empty.begin(), empty.end(), kMiniTurf), 0) << "nothing chosen, nothing shown";
  choose(list, "ISTICK");
  DrawAllRequesters(GetHeadRequester(), 1);
  const std::vector<uint8_t> istick = previewPixels();
  EXPECT_GT(std::count(istick.begin(), istick.end(), kMiniTurf), (long)istick.size() / 4) << "the mini field";
  // Another row: the place is drawn again by the next update alone.
  choose(list, "GUNCHECK");
  DrawAllRequesters(GetHeadRequester(), 0);
  const std::vector<uint8_t> guncheck = previewPixels();
  EXPECT_NE(guncheck, istick);
  DrawAllRequesters(GetHeadRequester(), 1);
  EXPECT_EQ(previewPixels(), guncheck) << "the same as a whole drawing";
  // A partial drawing of the place keeps the preview.
  LoadPlayScreen()->findAnyGadget(127)->setRedraw();
  DrawAllRequesters(GetHeadRequester(), 0);
  EXPECT_EQ(previewPixels(), guncheck);
  LoadPlayScreenHandler(75);
}

TEST_F(PlayFiles, APreviewAtItsPlaceOrAtTheBuffersCorner) {
  auto turfIn = [](const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += vm_dstptr[y * 640 + x] == kMiniTurf;
    return n;
  };
  const RECT place{300, 100, 424, 224}, corner{0, 0, 124, 124};
  StockPlayList(nullptr, 0, 17);  // the list begins with stock plays
  struct Case {
    int flag;
    bool atPlace, atCorner;
  } cases[] = {{1, true, false}, {0, false, true}};
  for (const Case& c : cases) {
    vm_fcolor = 7;
    vm_rect(0, 0, 640, 480);
    DrawPlayFilePreview("ISTICK", &place, c.flag);
    EXPECT_EQ(turfIn(place) > 1000, c.atPlace) << c.flag;
    EXPECT_EQ(turfIn(corner) > 1000, c.atCorner) << c.flag;
  }
  // A custom list: the name is a ".ply" file of the current folder, and a
  // name without one draws no play (the field alone, cleared first).
  Browse.categoryIndex = 11;
  ASSERT_EQ(DoPlayLoad("ISTICK"), kLoaded);
  fs::current_path("Custom");
  ASSERT_EQ(WritePlayFile("MINE.ply", OffensePlay), 1);
  FileListKind = 1;
  PlayCategory = 0;  // the offence's regular plays
  BuildFileList();
  ASSERT_EQ(FileList[0][0], kEntryFile);
  vm_fcolor = 7;
  vm_rect(0, 0, 640, 480);
  DrawPlayFilePreview("MINE", &place, 1);
  const int mine = turfIn(place);
  EXPECT_GT(mine, 1000);
  vm_fcolor = 7;
  vm_rect(0, 0, 640, 480);
  DrawPlayFilePreview("ISTICK", &place, 1);
  EXPECT_GT(turfIn(place), mine) << "no players drawn over the field";
  fs::current_path("..");
}

TEST_F(PlayFiles, AFolderShowsNoPreview) {
  fs::create_directory("Custom/Older");
  CListGadget* list = stockShortMiddlePasses();
  ASSERT_NE(list, nullptr);
  LoadPlayScreenHandler(43);  // custom
  ASSERT_GE(list->Find("Older"), 0);
  choose(list, "Older");
  DrawAllRequesters(GetHeadRequester(), 1);
  const std::vector<uint8_t> shown = previewPixels();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), kMiniTurf), 0);
  LoadPlayScreenHandler(75);
}

}  // namespace
