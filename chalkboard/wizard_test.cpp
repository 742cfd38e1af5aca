// The play wizard's frame and its formation and pre-snap pages: the sheet
// over the shipped libraries, Cancel and Finish, the six cells and their
// scrolling, the pre-snap list, and the editor's save into the libraries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor.h"
#include "club_fixture.h"
#include "editor_testutil.h"
#include "file_list.h"
#include "golden/golden.h"
#include "platform/headless.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/team_player.h"
#include "play_files.h"
#include "plays/wizard_library.h"
#include "vm/vm.h"
#include "chalkboard/editor_cells.h"
#include "coverage_dialogs.h"
#include "plays/route_library.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "wizard.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the folder cannot be read, so a comparison with a real path fails
// instead of using a half-filled buffer.
std::string Cwd() {
  char buf[4096] = {};
  return ::getcwd(buf, sizeof buf) ? buf : "";
}

// Gives each test an editor in a temporary folder, with copies of the libraries, a font, shapes,
// colours, a roster and a standard play for each side. The wizard and the editor talk through
// globals, so the fixture sets them before each test and clears them afterwards.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    // A fatal assertion inside Open returns from Open alone. Without this check the setup would go
    // on without a screen or a folder.
    if (HasFatalFailure()) return;
    InitCommonControls();
    platform::headless::clearScript();
    std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", screen_.dir->path.c_str());
    StartDrive = 0;
    // The libraries are copied, so tests that save or delete library files touch the temporary
    // folder and not the shipped data.
    for (const char* folder : {"OffFrm", "DefFrm", "Psl"})
      fs::copy(fs::path(RIDGEBACK_RUN_DIR) / folder, fs::path(screen_.dir->path) / folder, fs::copy_options::recursive);
    fs::create_directories(fs::path(screen_.dir->path) / "Custom");
    long size = 0;
    SmallFont = LoadEditorFile("PESMALL.FNX", &size);
    ASSERT_NE(SmallFont, nullptr);
    // The editor's colours, as its screens bring them.
    CBOAFile archive;
    ASSERT_TRUE(archive.open("playedit.voz"));
    CRequester::setPaletteEntries(0, 256, archive.GetGlobalPalette());
    archive.close();
    CRequester::selectPalette(1);
    Pe2Shapes = LoadEditorFile("pe2.bmx", &size);
    ASSERT_NE(Pe2Shapes, nullptr);
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    editortest::fillRoster(roster_);
    // Spreads one rating over 50 to 99 so that the players differ: player 0 gets 50, player 1 gets
    // 57, and player 8 gets 50 + 56 % 50 = 56.
    for (int i = 0; i < roster_.count; ++i) roster_.players[i].currentRatings[6] = (uint8_t)(50 + i * 7 % 50);
    CurrentRoster = &roster_;
    // The plays live on the heap because the globals take them over. Finish may put another play
    // in a global, so TearDown deletes through the globals, and a test that finishes the wizard
    // moves offence_ or defence_ along.
    offence_ = new Play;
    defence_ = new Play;
    plays_test::StandardOffense(*offence_);
    plays_test::StandardDefense(*defence_);
    OffensePlay = offence_;
    DefensePlay = defence_;
    ActivePlay = OffensePlay;
    TargetPlay = OffensePlay;
    CurrentPhase = kBeforeSnap;
    ViewMode = 0;
    // The page states are globals that outlive a sheet, so a selection or scroll from an earlier
    // test would otherwise carry over.
    FormationPage = LibraryPageState();
    PreSnapPage = LibraryPageState();
  }
  void TearDown() override {
    // Ends a wizard that a test left open, before the plays and the roster it may refer to are
    // released.
    CancelWizard();
    platform::headless::clearScript();
    delete OffensePlay;
    delete DefensePlay;
    ActivePlay = OffensePlay = DefensePlay = TargetPlay = nullptr;
    CurrentRoster = nullptr;
    std::free(SmallFont);
    SmallFont = nullptr;
    std::free(Pe2Shapes);
    Pe2Shapes = nullptr;
    EditorStartFolder[0] = 0;
    screen_.Close();
  }
  std::string Dir() const { return screen_.dir->path; }
  editortest::TempFolderScreen screen_;
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  EditorRoster roster_;
};

// Puts one position code after another into the same slot and asks all four role questions each
// time, so a code that falls into two roles shows up as well as one that falls into none. The
// defensive line codes answer no to all four.
TEST(WizardRoles, ByThePositionCode) {
  Play play;
  plays_test::StandardOffense(play);
  struct Case {
    int32_t code;
    bool receiver, cover, lineman, quarterback;
  } const cases[] = {
      {kPosQB, false, false, false, true},  {kPosFB, true, false, false, false}, {kPosHB, true, false, false, false},
      {kPosWR, true, false, false, false},  {kPosTE, true, false, false, false}, {kPosC, false, false, true, false},
      {kPosG, false, false, true, false},   {kPosT, false, false, true, false},  {kPosLB, false, true, false, false},
      {kPosCB, false, true, false, false},  {kPosS, false, true, false, false},  {kPosDE, false, false, false, false},
      {kPosDT, false, false, false, false}, {64, true, false, false, false},
  };
  for (const Case& c : cases) {
    play.slot[3].positionCode = c.code;
    EXPECT_EQ(IsEligibleReceiver(play, 3), c.receiver) << c.code;
    EXPECT_EQ(IsCoverDefender(play, 3), c.cover) << c.code;
    EXPECT_EQ(IsOffensiveLineman(play, 3), c.lineman) << c.code;
    EXPECT_EQ(IsQuarterback(play, 3), c.quarterback) << c.code;
  }
  // Player numbers just outside 0 to 10 have to give a plain no, since callers may pass an index
  // that stands for nobody.
  EXPECT_FALSE(IsEligibleReceiver(play, 11));
  EXPECT_FALSE(IsCoverDefender(play, -1));
}

// The view has three columns of two files, so the range is the number of columns, rounded up, less
// three and never below 0. Seven files need 4 columns and give 1; 512 files need 256 and give 253.
TEST(WizardLibraryPages, TheScrollRangeAndTheCells) {
  const int counts[] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 512};
  const int ranges[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 253};
  for (size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i)
    EXPECT_EQ(WizardScrollRange(counts[i]), ranges[i]) << counts[i];
  struct Cell {
    int cell, left, top;
  } const cells[] = {{0, 15, 40}, {1, 15, 125}, {2, 150, 40}, {3, 150, 125}, {4, 285, 40}, {5, 285, 125}};
  // Cells run down a column before moving right: left is 15 + 135 * (cell / 2) and top is 40 + 85
  // * (cell % 2). Cell 5 is thus at 15 + 270 = 285 and 40 + 85 = 125.
  for (const Cell& c : cells) {
    const RECT r = WizardCellRect(c.cell);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, 130);
    EXPECT_EQ(r.bottom - r.top, 80);
  }
}

// The selection is a cell of the view: a scroll brings another file into
// it, or none (then it is cleared).
TEST(WizardLibraryPages, TheSelectionStaysACellOfTheView) {
  struct Case {
    const char* name;
    int count, selected, code, thumb;
    int scroll, file;  // after: the scroll and the file in the selected cell (-1: cleared)
  } const cases[] = {
      {"the third cell, one column right", 7, 2, SB_LINEDOWN, 0, 1, 4},
      {"a page step moves one column too", 8, 2, SB_PAGEDOWN, 0, 1, 4},
      {"the last cell scrolled past the files", 7, 5, SB_LINEDOWN, 0, 1, -1},
      {"the thumb dragged to column 2", 11, 0, SB_THUMBTRACK, 2, 2, 4},
      {"the thumb past the range stops at its end", 11, 1, SB_THUMBPOSITION, 9, 3, 7},
      {"no scroll before column 0", 9, 1, SB_LINEUP, 0, 0, 1},
      {"six files do not scroll", 6, 3, SB_LINEDOWN, 0, 0, 3},
  };
  // The file in a cell is twice the scroll plus the cell. At scroll 1, cell 2 holds file 4, while
  // cell 5 would hold file 7, which a list of seven (0 to 6) does not have, so the selection is
  // cleared. A thumb at 9 with eleven files stops at 3, and cell 1 then holds file 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryPageState page;
    page.count = c.count;
    page.selected = (uint16_t)c.selected;
    ScrollLibraryPage(page, c.code, c.thumb);
    EXPECT_EQ(page.scroll, c.scroll);
    if (c.file < 0) {
      EXPECT_EQ(page.selected, kWizardNone);
    } else {
      // Fatal, because the next line uses the selection as a cell number and kWizardNone is not
      // one.
      ASSERT_EQ(page.selected, c.selected);
      EXPECT_EQ(LibraryCellFile(page, page.selected), c.file);
    }
  }
}

// Only sources equal byte for byte to the formation's name text are listed.
// The route ends of the shipped libraries, where the receivers page draws
// them: every end takes a click on it and on a point a few pixels off it,
// and no end's click goes to another route, however close their ends lie.
TEST(WizardRouteTargets, EveryShippedRouteEndIsHitOnItselfAndNearIt) {
  for (const char* file : {"wr.rte", "te.rte", "rb.rte"}) {
    std::vector<PointList> routes;
    ASSERT_TRUE(ReadRouteLibrary((std::string(RIDGEBACK_RUN_DIR) + "/" + file).c_str(), &routes)) << file;
    std::vector<RECT> hits;
    std::vector<POINT> ends;
    for (const PointList& route : routes) {
      // Every route starts at the panel point (65, 130). A move is an offset from that point and
      // not from the move before it, so the end depends on the last move alone.
      int x = 65, y = 130, px = x, py = y;
      for (int i = 0; i < route.Used(); ++i) {
        const LogicCommand& c = route.entries[i];
        if (c.command != kCmdMove) continue;
        // The point before the last one is kept because RouteEndBox takes the final leg as well as
        // its end. With a single move it is the start point.
        px = x;
        py = y;
        // The cast reads the stored value as signed: 65476 counts as -60 and lands at 65 - 10 =
        // 55. Across, six units make a pixel; down, each unit is 0.4 pixel, so 100 moves the end
        // 40 pixels.
        x = 65 + (int)((int16_t)c.value1 / 6);
        y = 130 + (int)((int16_t)c.value2 * 0.4);
      }
      hits.push_back(RouteEndBox(px, py, x, y));
      ends.push_back(POINT{x, y});
    }
    for (size_t r = 0; r < ends.size(); ++r) {
      const RECT& box = hits[r];
      // Twelve pixels each way is the least a target may measure, so that the four-pixel misses
      // tried below still fall inside it.
      EXPECT_GE(box.right - box.left, 12) << file << " route " << r;
      EXPECT_GE(box.bottom - box.top, 12) << file << " route " << r;
      bool alone = true;  // another route ending on the same pixel cannot be told apart
      for (size_t o = 0; o < ends.size(); ++o)
        if (o != r && ends[o].x == ends[r].x && ends[o].y == ends[r].y) alone = false;
      if (!alone) continue;
      EXPECT_EQ(NearestChoiceAt(hits, ends[r]), (int)r) << file << " route " << r;
      for (const POINT off : {POINT{4, 0}, POINT{-4, 0}, POINT{0, 4}, POINT{0, -4}}) {
        const int got = NearestChoiceAt(hits, POINT{ends[r].x + off.x, ends[r].y + off.y});
        // Fatal, because a miss gives -1, which the distance check below would use as an index.
        ASSERT_GE(got, 0) << file << " route " << r << " off " << off.x << "," << off.y;
        // Off its own end a click may go to a nearer one, never a farther.
        const auto d2 = [&](size_t i) {
          const long dx = ends[i].x - (ends[r].x + off.x), dy = ends[i].y - (ends[r].y + off.y);
          return dx * dx + dy * dy;
        };
        EXPECT_LE(d2((size_t)got), d2(r)) << file << " route " << r;
      }
    }
  }
}

TEST(WizardRouteTargets, TheNearerOfTwoOverlappingTargetsTakesTheClick) {
  // The ends are 7 pixels apart, so their boxes overlap. At x 53 the distances are 3 and 4 and the
  // first wins; at 54 they are 4 and 3 and the second wins. Five pixels outside an end still hits,
  // seven pixels away hits nothing.
  const std::vector<RECT> hits = {RouteEndBox(0, 0, 50, 50), RouteEndBox(0, 0, 57, 50)};
  struct Case {
    POINT at;
    int want;
  } cases[] = {{{50, 50}, 0}, {{57, 50}, 1}, {{53, 50}, 0}, {{54, 50}, 1}, {{45, 50}, 0},
               {{62, 50}, 1}, {{50, 43}, -1}, {{64, 50}, -1}, {{43, 50}, -1}};
  for (const Case& c : cases) EXPECT_EQ(NearestChoiceAt(hits, c.at), c.want) << c.at.x << "," << c.at.y;
}

// Targets drawn into the buffer: filled as far as a click takes them,
// outlined where they meet the ground, each other or the clip's edge, and
// nothing past the clip. Ends 8 pixels apart share the middle column by
// the click rule (the tie goes to the first); a second route ending on the
// first's pixel takes no click and shows nothing of its own.
TEST_F(WizardTest, RouteTargetsAreDrawnAsFarAsTheyTakeClicks) {
  ASSERT_NE(hdcOsbBuffer, nullptr);
  const RECT ground{90, 120, 200, 180};
  HBRUSH white = CreateSolidBrush(PALETTERGB(255, 255, 255));
  FillRect(hdcOsbBuffer, &ground, white);
  const std::vector<RECT> hits = {RouteEndBox(0, 0, 130, 150), RouteEndBox(0, 0, 138, 150),
                                  RouteEndBox(0, 0, 138, 150), RouteEndBox(0, 0, 170, 150)};
  const RECT clip{100, 130, 175, 170};
  DrawRouteTargets(hits, &clip);
  // The ground colour is read back from a spot outside the clip, because a palette buffer may
  // return something other than the exact white asked for. It must differ from both target colours
  // or the checks below would prove nothing.
  const COLORREF free = GetPixel(hdcOsbBuffer, 95, 125), fill = RGB(192, 192, 192), edge = RGB(128, 128, 128);
  EXPECT_NE(free, fill);
  EXPECT_NE(free, edge);
  struct Case {
    POINT at;
    COLORREF want;
  } cases[] = {
      {{130, 150}, fill}, {{126, 150}, fill}, {{125, 150}, fill}, {{124, 150}, edge}, {{123, 150}, free},
      {{130, 144}, edge}, {{130, 143}, free}, {{130, 156}, edge}, {{130, 157}, free},
      // Where the first two meet: 134 is as near each, so the first's.
      {{133, 150}, fill}, {{134, 150}, edge}, {{135, 150}, edge}, {{136, 150}, fill}, {{144, 150}, edge},
      {{145, 150}, free},
      // The last cut by the clip's right edge, its outline kept inside.
      {{170, 150}, fill}, {{173, 150}, fill}, {{174, 150}, edge}, {{175, 150}, free}, {{176, 150}, free},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPixel(hdcOsbBuffer, c.at.x, c.at.y), c.want) << c.at.x << "," << c.at.y;
  // The clip's outside untouched, however far the targets reach.
  const RECT cut[] = {RouteEndBox(0, 0, 130, 133), RouteEndBox(0, 0, 130, 167)};
  FillRect(hdcOsbBuffer, &ground, white);
  DeleteObject(white);
  DrawRouteTargets(std::vector<RECT>(cut, cut + 2), &clip);
  // The rows right above and below the clip are scanned across the whole ground. The clip's bottom
  // is exclusive, so row 170 is already outside and 169 is the last row that may be drawn.
  for (int x = ground.left; x < ground.right; ++x) {
    EXPECT_EQ(GetPixel(hdcOsbBuffer, x, clip.top - 1), free) << x;
    EXPECT_EQ(GetPixel(hdcOsbBuffer, x, clip.bottom), free) << x;
  }
  // The outline follows the cut: it lies on the clip's first and last row, not where the full
  // target would have ended.
  EXPECT_EQ(GetPixel(hdcOsbBuffer, 130, clip.top), edge);
  EXPECT_EQ(GetPixel(hdcOsbBuffer, 130, clip.top + 3), fill);
  EXPECT_EQ(GetPixel(hdcOsbBuffer, 130, clip.bottom - 1), edge);
}

// The files differ only in the formation text they were made for. Other case, a doubled space and
// a trailing space each rule a file out, which leaves A1 and F6 behind the entry for the bare
// formation.
TEST_F(WizardTest, ThePreSnapListTakesTheFormationsOwnFilesOnly) {
  fs::path psl = fs::path(Dir()) / "mine";
  fs::create_directories(psl);
  // The list is built from the current folder, so the files are written there by bare name and the
  // list looks for them in the same place.
  ASSERT_EQ(::chdir(psl.c_str()), 0);
  Play shape;
  plays_test::StandardOffense(shape);
  struct File {
    const char* file;
    const char* source;
  } const files[] = {{"A1", "Pro Set"}, {"B2", "pro set"}, {"C3", "Pro  Set"}, {"D4", "Pro Set "}, {"E5", "I Formation"},
                     {"F6", "Pro Set"}};
  for (const File& f : files) ASSERT_TRUE(WritePreSnapFile((std::string(f.file) + ".psl").c_str(), shape, f.file, f.source));
  // A formation file is not a pre-snap file.
  ASSERT_TRUE(WriteFormationFile("G7.psl", shape, "Pro Set"));
  std::snprintf(Wizard.formationName, sizeof Wizard.formationName, "%s", "Pro Set");
  std::snprintf(Wizard.formationFile, sizeof Wizard.formationFile, "%s", "PRO");
  FileListKind = 10;
  LibraryPageState page;
  ASSERT_EQ(BuildPreSnapList(page), 3);
  // Entry 0 is the formation file itself, reached by a relative path from the pre-snap folder, so
  // it counts towards the total of three.
  EXPECT_EQ(page.names[0], "..\\OffFrm\\PRO");
  EXPECT_EQ(page.names[1], "A1");
  EXPECT_EQ(page.names[2], "F6");
}

// Each shipped formation has its pre-snap logic listed; entry 0 gives the
// bare formation, another entry the formation with its before-snap moves.
TEST_F(WizardTest, EntryZeroGivesTheBareFormation) {
  // Not deleted in this test: the working play stays with the wizard, and TearDown's CancelWizard
  // ends it.
  Wizard.play = new Play;
  Wizard.offense = 1;
  BeginWizardPages();
  ASSERT_EQ(::chdir((Dir() + "/OffFrm").c_str()), 0);
  FileListKind = 8;
  const int formations = BuildFileList();
  ASSERT_GE(formations, 5);
  // The names are copied out first, because each round of the loop changes the folder and
  // FileListKind and builds another list.
  std::vector<std::string> files;
  for (int f = 0; f < formations; ++f) files.push_back(FileListName(f));
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ASSERT_EQ(::chdir((Dir() + "/OffFrm").c_str()), 0);
    FormationPage = LibraryPageState();
    // A one-entry page stands in for the full library list, so entry 0 is the file under test and
    // the choice is made without a window.
    FormationPage.count = 1;
    FormationPage.names[0] = file;
    FormationPage.selected = 0;
    TakeFormationChoice();
    EXPECT_EQ(Wizard.formationFile, file);
    EXPECT_GT(std::strlen(Wizard.formationName), 2u);
    // Checked in the first round only. From the second round on, the working play still holds the
    // eleven players that the round before loaded.
    if (file == files[0]) {
      EXPECT_EQ(Wizard.play->playerCount, 0) << "the offence's formation is loaded on the next page";
    }
    ASSERT_EQ(::chdir((Dir() + "/Psl").c_str()), 0);
    FileListKind = 10;
    PreSnapPage = LibraryPageState();
    ASSERT_GE(BuildPreSnapList(PreSnapPage), 3) << "the bare formation and two of its own";
    for (int entry : {0, 1}) {
      PreSnapPage.selected = (uint16_t)entry;
      TakePreSnapChoice();
      ASSERT_EQ(Wizard.play->playerCount, kPlayers);
      int moving = 0;
      for (int p = 0; p < kPlayers; ++p) {
        const LogicBox* b = Wizard.play->First(p, kBeforeSnap);
        ASSERT_NE(b, nullptr);
        // A player moves before the snap if he has a second before-snap box or any command other
        // than the snap-to. Either is enough, and each player is counted once.
        bool moves = b->next != nullptr;
        for (int c = 0; c < b->commands.Used(); ++c) moves = moves || b->commands.entries[c].command != kCmdSnapTo;
        moving += moves;
        EXPECT_NE(Wizard.play->First(p, kAfterSnap), nullptr);
      }
      // The bare formation may move nobody, while entry 1 must move somebody. Running 0 before 1
      // in the same play also shows that the first read leaves no moves behind.
      if (entry == 0)
        EXPECT_EQ(moving, 0);
      else
        EXPECT_GE(moving, 1);
    }
  }
  EXPECT_EQ(CurrentPhase, kAfterSnap) << "the reads run with the before-snap chains and give them back";
}

// The first page's start and Cancel: both plays, the current play, the
// phase and the whole folder (however long) as they were.
TEST_F(WizardTest, CancelLeavesTheEditorAsItWas) {
  const fs::path deep = fs::path(Dir()) / "a_folder_name_long_enough_to_pass_fifty_characters" / "and_deeper";
  fs::create_directories(deep);
  ASSERT_EQ(::chdir(deep.c_str()), 0);
  const std::string before = Cwd();
  ASSERT_GT(before.size(), 50u);
  // RunWizardSheet does not return until the sheet closes, so the input has to be queued
  // beforehand. The await line holds the script until the page with that template is up.
  for (const char* l : {"+0 await 132", "+20 press sheet cancel"}) platform::headless::addScriptLine(l);
  static const WizardPage pages[] = {{132, "Defensive Play Wizard - Step 1 of 3", FormationPageProc, 258}};
  EXPECT_EQ(RunWizardSheet(0, pages, 1), 0);
  // Pointers are compared, not contents: after Cancel the editor must hold the same play objects
  // it had before the sheet opened.
  EXPECT_EQ(OffensePlay, offence_);
  EXPECT_EQ(DefensePlay, defence_);
  EXPECT_EQ(ActivePlay, offence_);
  EXPECT_EQ(TargetPlay, offence_);
  EXPECT_EQ(CurrentPhase, kBeforeSnap);
  EXPECT_EQ(Cwd(), before);
  EXPECT_EQ(Wizard.play, nullptr);
}

// Finish: the working play replaces the side's play; the shown play is the
// new one unless "Show Formations for" shows the other side only.
TEST_F(WizardTest, FinishReplacesThePlayOfTheWizardsSide) {
  struct Case {
    int offense, viewMode;
    bool newShown;
  } const cases[] = {{1, 0, true}, {1, 1, true}, {1, 2, false}, {0, 0, true}, {0, 2, true}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offense) + " view " + std::to_string(c.viewMode));
    ViewMode = c.viewMode;
    CurrentPhase = kBeforeSnap;
    // Both sides with a play of eleven, as the editor has them.
    delete OffensePlay;
    delete DefensePlay;
    OffensePlay = new Play;
    DefensePlay = new Play;
    plays_test::StandardOffense(*OffensePlay);
    plays_test::StandardDefense(*DefensePlay);
    ActivePlay = TargetPlay = OffensePlay;
    // The folder has to be set before BeginWizardPages, since Finish is expected to return here
    // although the test moves to DefFrm in between.
    ASSERT_EQ(::chdir(Dir().c_str()), 0);
    // A fresh state for each case, so that nothing from the finished wizard before it decides the
    // result.
    Wizard = WizardState();
    Wizard.offense = c.offense;
    Wizard.play = new Play;
    plays_test::StandardDefense(*Wizard.play);
    BeginWizardPages();
    // Finish hands over this very object, so its address is kept to recognise it later. What the
    // play contains does not matter here, which is why both sides use the defensive one.
    Play* made = Wizard.play;
    EXPECT_EQ(ActivePlay, made);
    EXPECT_EQ(CurrentPhase, kAfterSnap);
    ASSERT_EQ(::chdir((Dir() + "/DefFrm").c_str()), 0);
    FinishWizard();
    Play* side = c.offense ? OffensePlay : DefensePlay;
    Play* other = c.offense ? DefensePlay : OffensePlay;
    EXPECT_EQ(side, made);
    EXPECT_EQ(ActivePlay, made);
    // ActivePlay is the new play in every case; TargetPlay is what follows the view mode. When the
    // new play is not shown, the target is the play of the other side.
    EXPECT_EQ(TargetPlay, c.newShown ? made : other);
    EXPECT_EQ(made->changed, 1) << "leaving asks to save it";
    EXPECT_STREQ(made->playName, c.offense ? "Off_Wiz" : "Def_Wiz");
    EXPECT_EQ(CurrentPhase, kBeforeSnap);
    EXPECT_EQ(Cwd(), Dir());
  }
  // The loop deleted the plays that SetUp made, so the fixture's pointers are moved to the ones
  // now in the globals.
  offence_ = OffensePlay;
  defence_ = DefensePlay;
}

// The whole defensive formation page in the sheet: the shipped fronts in
// their cells, a click selects one, Next loads it into the working play.
struct SheetDriver {
  static std::function<void(HWND, UINT, WPARAM, LPARAM)> before;
  static std::function<void(HWND, UINT, WPARAM, LPARAM)> after;
  static INT_PTR Formation(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (before) before(d, m, w, l);
    const INT_PTR r = FormationPageProc(d, m, w, l);
    if (after) after(d, m, w, l);
    return r;
  }
};
std::function<void(HWND, UINT, WPARAM, LPARAM)> SheetDriver::before, SheetDriver::after;

// Queues a click on the middle of a cell. The script takes screen coordinates, so this can only be
// called once the page exists and has its place; the click itself happens later, from the message
// loop.
void ClickCell(HWND page, int cell) {
  const RECT r = WizardCellRect(cell);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(page, &p);
  platform::headless::addScriptLine("+20 click " + std::to_string(p.x) + " " + std::to_string(p.y));
}

TEST_F(WizardTest, TheDefensiveFormationPageShowsTheFrontsAndTakesTheOneClicked) {
  int activations = 0;
  bool nextWithout = true, nextWith = false;
  SheetDriver::after = [&](HWND d, UINT m, WPARAM, LPARAM l) {
    // The counter goes up only when the earlier conditions hold, so it counts activations alone.
    // Comparing it with 0 queues the script once even if the page is activated again.
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == PSN_SETACTIVE && activations++ == 0) {
      nextWithout = IsWindowEnabled(GetDlgItem(GetParent(d), ID_PSNEXT)) != 0;
      EXPECT_EQ(FormationPage.count, 5);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1287))) << "five files: no scrolling";
      // Five files fill cells 0 to 4. The click on cell 5 must leave Next off, and the click on
      // cell 3 must turn it on.
      ClickCell(d, 5);  // no file there: nothing is selected
      ClickCell(d, 3);
      platform::headless::addScriptLine("+20 press sheet cancel");
    }
    // Runs after the page has handled the click and is overwritten each time, so the value left at
    // the end belongs to the last click, the one on cell 3.
    if (m == WM_LBUTTONDOWN) nextWith = IsWindowEnabled(GetDlgItem(GetParent(d), ID_PSNEXT)) != 0;
  };
  platform::headless::addScriptLine("+0 await 132");
  static const WizardPage pages[] = {{132, "Defensive Play Wizard - Step 1 of 3", SheetDriver::Formation, 258}};
  RunWizardSheet(0, pages, 1);
  SheetDriver::after = nullptr;
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(nextWithout);
  EXPECT_TRUE(nextWith);
  // The page state is a global and keeps the selection after Cancel, which is what lets the rest
  // of the test load the chosen front without a sheet.
  EXPECT_EQ(FormationPage.selected, 3);
  // The selected front, loaded the way Next loads it.
  ASSERT_EQ(::chdir((Dir() + "/DefFrm").c_str()), 0);
  // Cancel ended the first wizard, so a new state and working play are set up by hand.
  // TakeFormationChoice then takes the file from FormationPage and reads it from the current
  // folder.
  Wizard = WizardState();
  Wizard.offense = 0;
  Wizard.play = new Play;
  BeginWizardPages();
  TakeFormationChoice();
  ASSERT_EQ(Wizard.play->playerCount, kPlayers);
  int covers = 0;
  // Adds true as 1, so this counts the players who can cover. At least five shows that the roles
  // came along with the front.
  for (int p = 0; p < kPlayers; ++p) covers += IsCoverDefender(*Wizard.play, p);
  EXPECT_GE(covers, 5);
  CancelWizard();
}

// The editor's save into the libraries goes by the side of the play
// written, into the library beside the "Custom" folder, and back.
TEST_F(WizardTest, SavingIntoTheLibrariesGoesByTheSideOfThePlayWritten) {
  struct Case {
    const char* name;
    Play* active;
    int kind;
    const char* folder;
  } const cases[] = {
      {"an offensive formation", offence_, 0, "OffFrm"},
      {"a defensive formation while an offence is loaded", defence_, 0, "DefFrm"},
      {"pre-snap logic", offence_, 1, "Psl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chdir((Dir() + "/Custom").c_str()), 0);
    ActivePlay = c.active;
    ASSERT_EQ(SaveFormationOrPreSnap("MINE", c.kind, "My Own", "Pro Set"), 1);
    // The save has to leave the current folder as it was, because the editor goes on working with
    // relative names.
    EXPECT_EQ(Cwd(), Dir() + "/Custom");
    const std::string path = Dir() + "/" + c.folder + "/MINE" + (c.kind ? ".psl" : ".frm");
    ASSERT_TRUE(fs::exists(path));
    Play back;
    char name[kLibraryTextSize], source[kLibraryTextSize];
    // Kind 0 is a formation with a name only; the other kind also carries the name of the
    // formation it belongs to, so each is read back with its own reader.
    if (c.kind == 0) {
      EXPECT_NE(ReadFormationFile(path.c_str(), name, &back), 0);
    } else {
      EXPECT_NE(ReadPreSnapFile(path.c_str(), name, source, &back), 0);
      EXPECT_STREQ(source, "Pro Set");
    }
    EXPECT_STREQ(name, "My Own");
    EXPECT_EQ(back.playerCount, kPlayers);
  }
  // No library beside the folder: "Invalid file name", nothing written.
  fs::remove_all(fs::path(Dir()) / "Psl");
  ASSERT_EQ(::chdir((Dir() + "/Custom").c_str()), 0);
  // The failure brings up a message that waits for an answer. Queued beforehand, the answer lets
  // the call return.
  platform::headless::addScriptLine("answer dialog 114 = 1111");
  EXPECT_EQ(SaveFormationOrPreSnap("MINE", 1, "My Own", "Pro Set"), 0);
  EXPECT_EQ(Cwd(), Dir() + "/Custom");
}

// The Save Play dialog's ".FRM" choice writes the play as a formation of
// its side's library.
TEST_F(WizardTest, TheSavePlayDialogSavesAFormationIntoItsLibrary) {
  ASSERT_EQ(::chdir(Dir().c_str()), 0);
  ActivePlay = TargetPlay = OffensePlay;
  OffensePlay->changed = 0;
  // Leaves the offence as the only side with players.
  DefensePlay->ClearPlayers();
  DefensePlay->playerCount = 0;
  // The play's own path points into Custom, so the file turning up in OffFrm shows that the
  // library was chosen by side and not by where the play was stored.
  std::snprintf(OffensePlay->playPath, sizeof OffensePlay->playPath, "%s/Custom/TWINS.ply", Dir().c_str());
  for (const char* l : {"+0 await 112", "+100 press 112 1324", "+100 edit 112 1141 Twins", "+100 edit 112 1089 MINEF",
                        "+100 press 112 1"})
    platform::headless::addScriptLine(l);
  EXPECT_EQ(RunSavePlayDialog(), 1);
  const std::string path = Dir() + "/OffFrm/MINEF.frm";
  ASSERT_TRUE(fs::exists(path));
  char name[kLibraryTextSize];
  Play back;
  EXPECT_NE(ReadFormationFile(path.c_str(), name, &back), 0);
  EXPECT_STREQ(name, "Twins");
}

// The offensive formation page with its six cells, one of them selected.
TEST_F(WizardTest, GoldenFrameOfTheFormationPage) {
  const std::string shot = Dir() + "/formation_page.png";
  int activations = 0;
  SheetDriver::after = [&](HWND d, UINT m, WPARAM, LPARAM l) {
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == PSN_SETACTIVE && activations++ == 0) {
      EXPECT_EQ(FormationPage.count, 6);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1066))) << "six files: no scrolling";
      ClickCell(d, 2);
      platform::headless::addScriptLine("+100 shot " + shot);
      platform::headless::addScriptLine("+20 press sheet cancel");
    }
  };
  platform::headless::addScriptLine("+0 await 101");
  static const WizardPage pages[] = {{101, "Offensive Play Wizard - Step 1 of 5", SheetDriver::Formation, 81}};
  RunWizardSheet(1, pages, 1);
  SheetDriver::after = nullptr;
  EXPECT_EQ(FormationPage.selected, 2);
  // Compared after the sheet has closed, when the shot's file has been written.
  EXPECT_TRUE(golden::CapturedFrameMatches("wizard_formation_page", shot));
}

// The logic list cuts the first after-snap box at a line: that command and
// the later ones go, and the boxes after it; the page is then not done.
// A narrow list takes the whole name when it fits, then the initial and the
// last name, then the last name alone; never a name cut inside.
TEST(WizardShared, ANameIsFittedToItsListWhole) {
  Play play;
  plays_test::StandardOffense(play);
  TeamPlayer tp;
  tp.firstName = "Richard";
  tp.lastName = "Porterfield";
  TeamPlayer single;
  single.lastName = "Porterfield";
  struct Case {
    const TeamPlayer* player;
    size_t room;  // the longest text that fits
    const char* want;
  } cases[] = {{&tp, 40, "Richard Porterfield"}, {&tp, 19, "Richard Porterfield"}, {&tp, 18, "R. Porterfield"},
               {&tp, 14, "R. Porterfield"},      {&tp, 13, "Porterfield"},         {&tp, 3, "Porterfield"},
               {&single, 5, "Porterfield"},       {nullptr, 5, ""}};
  for (const Case& c : cases) {
    // The slot wants a pointer to a changeable player while the case table holds constant ones;
    // the function under test takes the play as const and only reads it.
    play.slotPlayer[0] = const_cast<TeamPlayer*>(c.player);
    EXPECT_EQ(FittedPlayerName(play, 0, [&](const std::string& t) { return t.size() <= c.room; }), c.want)
        << c.room;
  }
  play.slotPlayer[0] = nullptr;
}

// Starts with nobody having logic, then gives it to all receivers and cuts it from one, checking
// at each stage who comes next and whether the page is done.
TEST(WizardShared, CuttingTheLogicAndTheNextPlayer) {
  Play play;
  plays_test::StandardOffense(play);
  // Every player keeps his first after-snap box but loses its commands and the boxes behind it, so
  // each one counts as having no logic.
  for (int p = 0; p < kPlayers; ++p) {
    LogicBox* b = play.First(p, kAfterSnap);
    ASSERT_NE(b, nullptr);
    b->commands = PointList();
    b->FreeChain();
  }
  // It captures nothing, so it converts to the plain function pointer that the wizard's functions
  // take.
  auto receiver = [](const Play& pl, int p) { return IsEligibleReceiver(pl, p); };
  std::vector<int> receivers;
  for (int p = 0; p < kPlayers; ++p)
    if (IsEligibleReceiver(play, p)) receivers.push_back(p);
  ASSERT_GE(receivers.size(), 3u);
  EXPECT_FALSE(WizardPageDone(play, receiver));
  // The current player is skipped even though he has no logic yet. With receivers[0] current the
  // next is receivers[1], and with receivers[1] current the search starts over and finds
  // receivers[0].
  EXPECT_EQ(NextWizardPlayer(play, receivers[0], receiver), receivers[1]);
  EXPECT_EQ(NextWizardPlayer(play, receivers[1], receiver), receivers[0]) << "the lowest-numbered without logic";
  for (int p : receivers) {
    LogicBox* b = play.First(p, kAfterSnap);
    b->commands.Add(kCmdBlock, kBlockPass, 0);
  }
  EXPECT_TRUE(WizardPageDone(play, receiver));
  EXPECT_EQ(NextWizardPlayer(play, receivers[1], receiver), receivers[1]) << "none left: the current stays";
  // A wait, then a path to a later box: two lines; cut at the second.
  LogicBox* b = play.First(receivers[0], kAfterSnap);
  b->commands = PointList();
  b->commands.Add(kCmdWait, 10, 0);
  b->commands.Add(kCmdMove, 300, 700);
  b->commands.Add(kCmdMove, 320, 650);
  LogicBox* next = LogicBox::New();
  next->Init(1, (uint16_t)receivers[0], 320, 650);
  next->commands.Add(kCmdLookForPass, 0, 0);
  b->next = next;
  EXPECT_FALSE(CutWizardLogic(play, receivers[0], 2)) << "a path is one line";
  EXPECT_TRUE(CutWizardLogic(play, receivers[0], 1));
  EXPECT_EQ(b->commands.Used(), 1);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_TRUE(CutWizardLogic(play, receivers[0], 0));
  EXPECT_EQ(b->commands.Used(), 0);
  EXPECT_FALSE(WizardPageDone(play, receiver)) << "deleting a player's lines turns Next off again";
  // receivers[0] has just lost his last line, so he is the one found.
  EXPECT_EQ(NextWizardPlayer(play, receivers[2], receiver), receivers[0]);
}

// "pe2.bmx": the choice panel's background, the run and hand-off arrows
// with their highlighted pictures, the line page's four blocks and the
// hand-off board whose size places the quarterback's panel.
TEST_F(WizardTest, TheWizardsPicturesAreInTheSecondShapeTable) {
  long size = 0;
  unsigned char* table = LoadEditorFile("pe2.bmx", &size);
  ASSERT_NE(table, nullptr);
  // The check comes before any entry is read, since the entries below are found by plain offsets
  // into the table.
  EXPECT_TRUE(vm_shapecheck(table, size));
  auto dims = [&](int cell) {
    // An entry is eight bytes: the pixel offset in the first three, the width in bytes 4 and 5 and
    // the height in 6 and 7, low byte first. A width of 130 is stored as 130, 0, and one of 300 as
    // 44, 1.
    const unsigned char* e = table + cell * 8;
    return std::make_pair(e[4] | e[5] << 8, e[6] | e[7] << 8);
  };
  struct Cell {
    int first, frames, width, height;
  } const cells[] = {{editorcells::kPe2WizardPanel, 1, 130, 130}, {editorcells::kPe2RunArrow, 8, 11, 40},
                     {editorcells::kPe2RunArrowLit, 8, 11, 40},   {editorcells::kPe2HandoffArrow, 5, 9, 9},
                     {editorcells::kPe2HandoffArrowLit, 5, 9, 9}, {editorcells::kPe2LineBlock, 4, 24, 16},
                     {editorcells::kPe2HandoffBoard, 1, 130, 80}};
  for (const Cell& c : cells)
    for (int f = 0; f < c.frames; ++f) {
      EXPECT_EQ(dims(c.first + f).first, c.width) << c.first + f;
      EXPECT_EQ(dims(c.first + f).second, c.height) << c.first + f;
    }
  // A highlighted arrow differs from its plain one.
  const unsigned char* plain = table + 8 * editorcells::kPe2RunArrow;
  const unsigned char* lit = table + 8 * editorcells::kPe2RunArrowLit;
  // Builds the offsets from three bytes each, low byte first, counted from the start of the table.
  // The comparison then covers 11 * 40 = 440 bytes, one for each pixel of an arrow.
  const uint32_t po = plain[0] | plain[1] << 8 | plain[2] << 16, lo = lit[0] | lit[1] << 8 | lit[2] << 16;
  EXPECT_NE(std::memcmp(plain + po, lit + lo, 11 * 40), 0);
  std::free(table);
}

// ---- the whole wizard in its sheet ----

// The side's page table, each page behind a hook that runs after the
// page's own procedure.
struct WholeSheet {
  static const WizardPage* table;
  static std::function<void(int, HWND, UINT, WPARAM, LPARAM)> after;
  // The page number is a template argument, so each page gets a function of its own that can be
  // stored as a plain pointer and still knows which page it serves.
  template <int N>
  static INT_PTR Page(HWND d, UINT m, WPARAM w, LPARAM l) {
    const INT_PTR r = table[N].proc(d, m, w, l);
    // Runs after the page has handled the message, so a test sees the buttons and the play in the
    // state that the page left them.
    if (after) after(N, d, m, w, l);
    return r;
  }
};
const WizardPage* WholeSheet::table = nullptr;
std::function<void(int, HWND, UINT, WPARAM, LPARAM)> WholeSheet::after;

// The message is tested first because lParam points to a notification header only for WM_NOTIFY.
bool Activated(UINT m, LPARAM l) {
  return m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == PSN_SETACTIVE;
}

void Line(const std::string& l) { platform::headless::addScriptLine(l); }

// Pins the tables to their templates, titles and help numbers. The sheet tests build their own
// tables with wrapped procedures, so a swapped entry in the real ones is caught here, as are the
// procedures of the later pages.
TEST(WizardSheet, ThePagesOfEachSide) {
  struct Page {
    int templateId;
    const char* title;
    int help;
  } const offence[] = {{101, "Offensive Play Wizard - Step 1 of 5", 81}, {102, "PlayWizard - Step 2 of 5", 249},
                       {103, "Offensive Play Wizard - Step 3 of 5", 146}, {104, "Offensive Play Wizard - Step 4 of 5", 226},
                       {105, "Offensive Play Wizard - Step 5 of 5", 55}},
               defence[] = {{132, "Defensive Play Wizard - Step 1 of 3", 258},
                            {133, "Defensive Play Wizard - Step 2 of 3", 246},
                            {134, "Defensive Play Wizard - Step 3 of 3", 240}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kOffenceWizardPages[i].templateId, offence[i].templateId);
    EXPECT_STREQ(kOffenceWizardPages[i].title, offence[i].title);
    EXPECT_EQ(kOffenceWizardPages[i].helpContext, offence[i].help);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kDefenceWizardPages[i].templateId, defence[i].templateId);
    EXPECT_STREQ(kDefenceWizardPages[i].title, defence[i].title);
    EXPECT_EQ(kDefenceWizardPages[i].helpContext, defence[i].help);
  }
  EXPECT_EQ(kOffenceWizardPages[2].proc, ReceiverPageProc);
  EXPECT_EQ(kOffenceWizardPages[3].proc, QuarterbackPageProc);
  EXPECT_EQ(kOffenceWizardPages[4].proc, LinePageProc);
  EXPECT_EQ(kDefenceWizardPages[1].proc, CoverPageProc);
  EXPECT_EQ(kDefenceWizardPages[2].proc, RushPageProc);
}

// The zone dialog the linebacker page opens: a zone's name clicked once
// the dialog is up.
int zoneToClick = 4;
// The timer keeps firing until the zone dialog is up: a tick that finds no layout, no active
// window or still the page itself returns and waits for the next. Only when the click can be made
// is the timer stopped, so that it is made once.
void ClickZone(HWND page, UINT, uintptr_t id, DWORD) {
  const ZoneLayout* layout = CurrentZoneLayout();
  HWND zone = GetActiveWindow();
  if (!layout || !zone || zone == page || (int)layout->names.size() <= zoneToClick) return;
  KillTimer(page, id);
  const RECT& r = layout->names[(size_t)zoneToClick];
  SendMessageA(zone, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// "Defense...": a front, a zone, a man-to-man assignment, a blitz and
// reads for the linebackers and backs, a pass rush and a run rush for the
// line; Finish puts the play in the editor's defence.
TEST_F(WizardTest, TheDefensiveWizardBuildsAPlay) {
  // The page reads the zones from the editor's folder. The test reads the same file, so that it
  // can compare the corners in the play with their source.
  fs::copy_file(fs::path(RIDGEBACK_RUN_DIR) / "defense.zon", fs::path(Dir()) / "defense.zon");
  std::vector<ZoneRect> zones;
  ASSERT_TRUE(ReadZoneLibrary((Dir() + "/defense.zon").c_str(), &zones));
  // Zone 4 is the one clicked, so the library needs at least five.
  ASSERT_GT(zones.size(), 4u);
  const std::string shots = Dir() + "/";
  WholeSheet::table = kDefenceWizardPages;
  int covers = 0, rushers = 0;
  bool nextBefore = true, nextAfter = false;
  WholeSheet::after = [&](int n, HWND d, UINT m, WPARAM w, LPARAM l) {
    if (n == 0 && Activated(m, l)) {
      ClickCell(d, 0);
      Line("+50 press sheet next");
    }
    if (n == 1 && Activated(m, l)) {
      for (int p = 0; p < kPlayers; ++p) covers += IsCoverDefender(*Wizard.play, p);
      nextBefore = IsWindowEnabled(GetDlgItem(GetParent(d), ID_PSNEXT)) != 0;
      Line("+50 press 133 1298");
      Line("+50 press 133 133");
      // A longer wait than for the other steps: the zone dialog has to open and the timer has to
      // click a zone before its OK is pressed.
      Line("+400 press 136 1");
      Line("+50 press 133 1298");
      Line("+50 press 133 132");
      Line("+50 press 122 1156");
      Line("+50 press 122 1");
      Line("+50 press 133 1300");
      Line("+50 press 133 137");
      // Starts at 3 because three cover players already have logic. Each press gives a read to the
      // current player and the page moves on, so one press is needed for each player left.
      for (int i = 3; i < covers; ++i) Line("+50 press 133 1301");
      Line("+50 shot " + shots + "cover.png");
      Line("+50 press sheet next");
    }
    // Set once the page has handled the button, ahead of the command that opens the dialog. The
    // dialog runs its own message loop, and timer messages are still delivered there.
    if (n == 1 && m == WM_COMMAND && LOWORD(w) == 1298) SetTimer(d, 77, 100, ClickZone);
    if (n == 1 && m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == PSN_WIZNEXT)
      nextAfter = true;
    if (n == 2 && Activated(m, l)) {
      for (int p = 0; p < kPlayers; ++p) rushers += IsLineDefender(*Wizard.play, p);
      // One press fewer than there are linemen, which leaves the last one for the run rush below.
      for (int i = 1; i < rushers; ++i) Line("+50 press 134 1307");
      Line("+50 press 134 1308");
      Line("+50 press 134 1314");
      Line("+50 shot " + shots + "rush.png");
      Line("+50 press sheet finish");
    }
  };
  Line("+0 await 132");
  static const WizardPage pages[] = {{132, kDefenceWizardPages[0].title, WholeSheet::Page<0>, 258},
                                     {133, kDefenceWizardPages[1].title, WholeSheet::Page<1>, 246},
                                     {134, kDefenceWizardPages[2].title, WholeSheet::Page<2>, 240}};
  const int result = RunWizardSheet(0, pages, 3);
  WholeSheet::after = nullptr;
  ASSERT_NE(result, 0);
  EXPECT_FALSE(nextBefore);
  EXPECT_TRUE(nextAfter);
  ASSERT_GE(covers, 4);
  ASSERT_GE(rushers, 2);
  Play* made = DefensePlay;
  ASSERT_NE(made, defence_);
  // The wizard's play has replaced the fixture's, so the fixture's pointer follows it.
  defence_ = made;
  EXPECT_EQ(ActivePlay, made);
  EXPECT_EQ(OffensePlay, offence_);
  std::vector<int> cover, line;
  // Sorts the players into two lists in player order, the order in which the page went through
  // them. Thus cover[0] has the zone, cover[1] the man and cover[2] the blitz.
  for (int p = 0; p < kPlayers; ++p) (IsCoverDefender(*made, p) ? cover : line).push_back(p);
  auto first = [&](int p) { return made->First(p, kAfterSnap); };
  const LogicBox* zone = first(cover[0]);
  // Two reads, the zone command and the two corners of its rectangle make five.
  ASSERT_EQ(zone->commands.Used(), 5);
  EXPECT_EQ(zone->commands.entries[0].command, kCmdIfRunPursuit);
  EXPECT_EQ(zone->commands.entries[1].command, kCmdIfPassCoverage);
  EXPECT_EQ(zone->commands.entries[2].command, kCmdPassDefense);
  EXPECT_EQ(zone->commands.entries[2].value1, 1);
  // The corners as the file has them.
  EXPECT_EQ((int16_t)zone->commands.entries[3].value1, zones[4].left);
  EXPECT_EQ((int16_t)zone->commands.entries[3].value2, zones[4].top);
  EXPECT_EQ((int16_t)zone->commands.entries[4].value1, zones[4].right);
  EXPECT_EQ((int16_t)zone->commands.entries[4].value2, zones[4].bottom);
  const LogicBox* man = first(cover[1]);
  ASSERT_GE(man->commands.Used(), 3);
  EXPECT_EQ(man->commands.entries[0].command, kCmdPassDefense);
  EXPECT_EQ(man->commands.entries[0].value1, 2);
  // One value packs several fields: the low three bits are the rank and the bits from 6 up the
  // kind of receiver. A value of 64, for example, gives rank 0 and kind 1.
  EXPECT_EQ(man->commands.entries[0].value2 & 7, 0) << "the only man to man: rank 0";
  EXPECT_EQ(man->commands.entries[0].value2 >> 6, 1) << "non-backfield";
  EXPECT_EQ(man->commands.entries[man->commands.Used() - 1].command, kCmdIfPassCoverage);
  EXPECT_EQ(first(cover[2])->commands.entries[2].command, kCmdBlitz);
  for (size_t i = 3; i < cover.size(); ++i) EXPECT_EQ(first(cover[i])->commands.entries[2].command, kCmdReadLine) << i;
  // Stops before the last lineman, who has the run rush and is checked separately.
  for (size_t i = 0; i + 1 < line.size(); ++i) EXPECT_EQ(first(line[i])->commands.entries[2].command, kCmdPassRush);
  const LogicBox* runRush = first(line.back());
  ASSERT_EQ(runRush->commands.Used(), 3);
  EXPECT_EQ(runRush->commands.entries[2].command, kCmdRunRush);
  EXPECT_EQ(runRush->commands.entries[2].value1, 3);
  EXPECT_TRUE(golden::CapturedFrameMatches("wizard_cover_page", shots + "cover.png"));
  EXPECT_TRUE(golden::CapturedFrameMatches("wizard_rush_page", shots + "rush.png"));
}

// Runs once on the page, from its message loop.
std::function<void(HWND)> OnTimer;
void RunOnTimer(HWND page, UINT, uintptr_t id, DWORD) {
  // Stopped before the function runs, because a timer repeats and the function may start work that
  // handles messages; a second tick must not enter it again.
  KillTimer(page, id);
  if (OnTimer) OnTimer(page);
  OnTimer = nullptr;
}

// The receivers page driven through its panel: a route for each receiver,
// a pass block (or, with backsRun, the middle lane) for each back.
void GiveReceiversTheirLogic(HWND page, bool backsRun = false) {
  auto clickChoice = [&](int choice) {
    // Paints the panel at once, so that the rectangles read next are those of the mode just chosen
    // and not of the panel before it.
    UpdateWindow(page);
    const std::vector<RECT>& hits = ReceiverChoiceRects();
    ASSERT_GT((int)hits.size(), choice);
    const RECT& r = hits[(size_t)choice];
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  int routes = 0;
  // Bounded by the number of players, so a page that fails to move on ends in a failed check and
  // not in an endless loop.
  for (int guard = 0; guard < kPlayers; ++guard) {
    const int p = ReceiverPageCurrent();
    // When nobody without logic is left the page stays on the current player, so finding logic
    // there means that all are done.
    if (p == kWizardNone || HasAfterSnapLogic(*Wizard.play, p)) break;
    const int32_t code = Wizard.play->slot[p].positionCode;
    const bool back = (code & 0x40) != 0;
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(back ? (backsRun ? 1072 : 1073) : 1071, BN_CLICKED), 0);
    // Receivers who are not backs take choices 0, 1, 2, 0 and so on, to give them different
    // routes. Backs take choice 8 for the block or 0 for the run and leave the route counter
    // alone.
    clickChoice(back ? (backsRun ? 0 : 8) : routes++ % 3);
  }
}

// "Offense...": a formation, a motion, routes and blocks, a five-step
// check pass to two receivers, the line's blocks; Finish puts the play in
// the editor's offence.
TEST_F(WizardTest, TheOffensiveWizardBuildsAPlay) {
  // The receivers page reads its routes from the editor's folder.
  for (const char* f : {"wr.rte", "te.rte", "rb.rte"}) fs::copy_file(fs::path(RIDGEBACK_RUN_DIR) / f, fs::path(Dir()) / f);
  const std::string shots = Dir() + "/";
  WholeSheet::table = kOffenceWizardPages;
  bool receiversDone = false;
  WholeSheet::after = [&](int n, HWND d, UINT m, WPARAM, LPARAM l) {
    if (n == 0 && Activated(m, l)) {
      ClickCell(d, 0);
      Line("+50 press sheet next");
    }
    if (n == 1 && Activated(m, l)) {
      ClickCell(d, 1);
      Line("+50 press sheet next");
    }
    if (n == 2 && Activated(m, l)) {
      // Each mode's panel for the first receiver, then everyone's logic.
      Line("+50 press 103 1071");
      Line("+50 shot " + shots + "receivers_routes.png");
      Line("+50 press 103 1072");
      Line("+50 shot " + shots + "receivers_runs.png");
      Line("+50 press 103 1073");
      Line("+50 shot " + shots + "receivers_blocks.png");
      // Only stored here; it runs from the timer after the three panels have been photographed,
      // because it changes the current player and so the picture.
      OnTimer = [&](HWND page) {
        receiversDone = true;
        GiveReceiversTheirLogic(page);
      };
      SetTimer(d, 78, 1000, RunOnTimer);
      Line("+1000 press sheet next");
    }
    if (n == 3 && Activated(m, l)) {
      Line("+50 press 104 1076");
      Line("+50 press 104 1382");
      // The scrolls set up the pass: three steps on 1397 for the drop, one on 1392 for the first
      // receiver to check and two on 1393 for the second. The checks on the quarterback's boxes
      // below depend on these counts.
      for (int i = 0; i < 3; ++i) Line("+50 scroll 104 1397 linedown");
      Line("+50 scroll 104 1392 linedown");
      Line("+50 scroll 104 1393 linedown");
      Line("+50 scroll 104 1393 linedown");
      Line("+50 shot " + shots + "quarterback.png");
      Line("+50 press sheet next");
    }
    if (n == 4 && Activated(m, l)) {
      Line("+50 press 105 1081");
      Line("+50 shot " + shots + "line.png");
      Line("+50 press sheet finish");
    }
  };
  Line("+0 await 101");
  static const WizardPage pages[] = {{101, kOffenceWizardPages[0].title, WholeSheet::Page<0>, 81},
                                     {102, kOffenceWizardPages[1].title, WholeSheet::Page<1>, 249},
                                     {103, kOffenceWizardPages[2].title, WholeSheet::Page<2>, 146},
                                     {104, kOffenceWizardPages[3].title, WholeSheet::Page<3>, 226},
                                     {105, kOffenceWizardPages[4].title, WholeSheet::Page<4>, 55}};
  const int result = RunWizardSheet(1, pages, 5);
  WholeSheet::after = nullptr;
  ASSERT_NE(result, 0);
  EXPECT_TRUE(receiversDone);
  Play* made = OffensePlay;
  ASSERT_NE(made, offence_);
  offence_ = made;
  EXPECT_EQ(DefensePlay, defence_);
  int qb = -1;
  std::vector<int> targets, linemen;
  for (int p = 0; p < kPlayers; ++p) {
    if (IsQuarterback(*made, p)) qb = p;
    if (IsOffensiveLineman(*made, p)) linemen.push_back(p);
    bool looks = false;
    // Looks through every box of the chain, since a receiver looks for the pass at the end of his
    // path and not in his first box.
    for (const LogicBox* b = made->First(p, kAfterSnap); b; b = b->next)
      for (int i = 0; i < b->commands.Used(); ++i) looks = looks || b->commands.entries[i].command == kCmdLookForPass;
    if (looks) targets.push_back(p);
    if (IsEligibleReceiver(*made, p)) {
      EXPECT_TRUE(HasAfterSnapLogic(*made, p)) << p;
    }
  }
  ASSERT_GE(qb, 0);
  ASSERT_GE(targets.size(), 2u);
  const LogicBox* q = made->First(qb, kAfterSnap);
  // The first box holds only the drop, a move to 41 units behind his spot. What he does there
  // belongs in the next box: the check command with the number of receivers, followed by one entry
  // for each.
  ASSERT_EQ(q->commands.Used(), 1);
  EXPECT_EQ(q->commands.entries[0].command, kCmdMove);
  EXPECT_EQ(q->commands.entries[0].value2, q->y + 41) << "five steps";
  ASSERT_NE(q->next, nullptr);
  ASSERT_EQ(q->next->commands.Used(), 3);
  EXPECT_EQ(q->next->commands.entries[0].command, kCmdCheckReceivers);
  EXPECT_EQ(q->next->commands.entries[0].value1, 2);
  EXPECT_EQ(q->next->commands.entries[1].value1, targets[0]);
  EXPECT_EQ(q->next->commands.entries[2].value1, targets[1]);
  ASSERT_GE(linemen.size(), 5u);
  for (size_t i = 0; i < linemen.size(); ++i) {
    const LogicBox* b = made->First(linemen[i], kAfterSnap);
    ASSERT_EQ(b->commands.Used(), 1);
    // One press on the line page changed the first lineman only; the others still have the pass
    // block.
    EXPECT_EQ(b->commands.entries[0].value1, i == 0 ? kBlockPushLeft : kBlockPass) << i;
  }
  for (const char* f : {"receivers_routes", "receivers_runs", "receivers_blocks", "quarterback", "line"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("wizard_") + f + "_page").c_str(), shots + f + ".png")) << f;
}

// The quarterback's hand-off through the page: "&Handoff", "Real", the
// first ball carrier on the spinner and an arrow clicked in the panel
// build what BuildQuarterbackLogic builds from the same play.
TEST_F(WizardTest, TheQuarterbackHandsOffThroughTheSheet) {
  for (const char* f : {"wr.rte", "te.rte", "rb.rte"}) fs::copy_file(fs::path(RIDGEBACK_RUN_DIR) / f, fs::path(Dir()) / f);
  const std::string shots = Dir() + "/";
  WholeSheet::table = kOffenceWizardPages;
  constexpr int kArrow = 1;
  std::vector<uint8_t> before;
  int qb = -1, carrier = -1, arrows = 0;
  bool nextAfter = false;
  WholeSheet::after = [&](int n, HWND d, UINT m, WPARAM, LPARAM l) {
    if ((n == 0 || n == 1) && Activated(m, l)) {
      ClickCell(d, 0);
      Line("+50 press sheet next");
    }
    if (n == 2 && Activated(m, l)) {
      OnTimer = [](HWND page) { GiveReceiversTheirLogic(page, true); };
      SetTimer(d, 83, 50, RunOnTimer);
      Line("+600 press sheet next");
    }
    if (n == 3 && Activated(m, l)) {
      // Encoded to bytes as the page opens, before any of its controls can change the play. The
      // working play itself will have been altered by the time it is compared.
      before = EncodePlayPayload(*Wizard.play, PlayPayloadKind::kPlay);
      for (int p = 0; p < kPlayers; ++p)
        if (IsQuarterback(*Wizard.play, p) && qb < 0) qb = p;
      Line("+50 press 104 1075");
      Line("+50 press 104 1382");
      Line("+50 scroll 104 1397 linedown");
      // The arrows can be found only after the mode buttons and the spinner have been handled, so
      // their places are read from the timer. The click, the shot and Next are queued there too
      // and so follow in that order.
      OnTimer = [&](HWND page) {
        const std::vector<RECT>& hits = QuarterbackChoiceRects();
        arrows = (int)hits.size();
        if (arrows <= kArrow) return;
        const RECT& r = hits[kArrow];
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(page, &p);
        Line("+20 click " + std::to_string(p.x) + " " + std::to_string(p.y));
        Line("+100 shot " + shots + "handoff.png");
        Line("+50 press sheet next");
      };
      SetTimer(d, 84, 600, RunOnTimer);
    }
    if (n == 3 && m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == PSN_WIZNEXT) {
      // The page's own procedure has run by now, so the carrier is read from the play as the page
      // leaves it. The quarterback is skipped, and the first player with a run command is taken.
      nextAfter = true;
      // The carrier the spinner chose: the first runner in player order.
      for (int p = 0; p < kPlayers && carrier < 0; ++p)
        for (const LogicBox* b = Wizard.play->First(p, kAfterSnap); b && carrier < 0 && p != qb; b = b->next)
          for (int i = 0; i < b->commands.Used(); ++i)
            if (b->commands.entries[i].command == kCmdRun) carrier = p;
    }
    if (n == 4 && Activated(m, l)) Line("+50 press sheet finish");
  };
  Line("+0 await 101");
  static const WizardPage pages[] = {{101, kOffenceWizardPages[0].title, WholeSheet::Page<0>, 81},
                                     {102, kOffenceWizardPages[1].title, WholeSheet::Page<1>, 249},
                                     {103, kOffenceWizardPages[2].title, WholeSheet::Page<2>, 146},
                                     {104, kOffenceWizardPages[3].title, WholeSheet::Page<3>, 226},
                                     {105, kOffenceWizardPages[4].title, WholeSheet::Page<4>, 55}};
  const int result = RunWizardSheet(1, pages, 5);
  WholeSheet::after = nullptr;
  ASSERT_NE(result, 0);
  EXPECT_EQ(arrows, 5) << "the five arrows";
  EXPECT_TRUE(nextAfter);
  Play* made = OffensePlay;
  ASSERT_NE(made, offence_);
  offence_ = made;
  ASSERT_GE(qb, 0);
  ASSERT_GE(carrier, 0);
  // The same hand-off built from the play as the page had it.
  Play expected;
  ASSERT_FALSE(before.empty());
  DecodePlayPayload(before.data(), before.size(), PlayPayloadKind::kPlay, expected);
  // Both plays are pointed at the same team players, so that a difference between them can only
  // come from the logic.
  for (int p = 0; p < kPlayers; ++p) expected.slotPlayer[p] = made->slotPlayer[p];
  ASSERT_GE(BuildQuarterbackLogic(expected, 0, qb, 1, carrier, nullptr, kArrow, 0), 0);
  for (int p : {qb, carrier}) {
    const LogicBox* a = made->First(p, kAfterSnap);
    const LogicBox* b = expected.First(p, kAfterSnap);
    int boxes = 0;
    // Walks both chains side by side and stops at the end of the shorter one. The null checks
    // after the loop then catch a chain that is longer than the other.
    for (; a && b; a = a->next, b = b->next, ++boxes) {
      EXPECT_EQ(a->x, b->x) << p << " box " << boxes;
      EXPECT_EQ(a->y, b->y) << p << " box " << boxes;
      ASSERT_EQ(a->commands.Used(), b->commands.Used()) << p << " box " << boxes;
      for (int i = 0; i < a->commands.Used(); ++i) {
        EXPECT_EQ(a->commands.entries[i].command, b->commands.entries[i].command) << p << " box " << boxes << " " << i;
        EXPECT_EQ(a->commands.entries[i].value1, b->commands.entries[i].value1) << p << " box " << boxes << " " << i;
        EXPECT_EQ(a->commands.entries[i].value2, b->commands.entries[i].value2) << p << " box " << boxes << " " << i;
      }
    }
    EXPECT_EQ(a, nullptr) << p;
    EXPECT_EQ(b, nullptr) << p;
    EXPECT_GE(boxes, 2) << p << ": the hand-off splits the chain";
  }
  // The quarterback's last box hands off to the carrier at his spot.
  const LogicBox* q = made->First(qb, kAfterSnap);
  while (q && q->next) q = q->next;
  // Fatal, because the walk to the last box leaves q null when the quarterback has no box at all.
  ASSERT_NE(q, nullptr);
  const LogicBox* c = made->First(carrier, kAfterSnap);
  bool handoff = false;
  // Stops one short of the end because the hand-off takes two entries: the first has the spot
  // where the carrier stands, the next names the carrier.
  for (int i = 0; i + 1 < q->commands.Used(); ++i)
    if (q->commands.entries[i].command == kCmdHandoff) {
      handoff = true;
      EXPECT_EQ(q->commands.entries[i].value1, c->x);
      EXPECT_EQ(q->commands.entries[i].value2, c->y);
      EXPECT_EQ(q->commands.entries[i + 1].command, kCmdPlayer);
      EXPECT_EQ(q->commands.entries[i + 1].value1, carrier);
    }
  EXPECT_TRUE(handoff);
  EXPECT_TRUE(golden::CapturedFrameMatches("wizard_quarterback_handoff_page", shots + "handoff.png"));
}

// Deleting a player's lines through the logic list: Next (Finish on the
// defensive line) goes off again and the choice comes back; a page whose
// players all have logic offers it at once when it becomes active again.
TEST_F(WizardTest, DeletedLinesTurnTheNextStepOffAgain) {
  WholeSheet::table = kDefenceWizardPages;
  // Each flag starts at the opposite of what is expected, so a step whose hook never ran fails the
  // test instead of passing unnoticed.
  struct Seen {
    bool nextDone = false, nextAfterDelete = true, readBack = false, nextAtOnce = false;
    bool finishDone = false, finishAfterDelete = true;
  } seen;
  int coverVisits = 0;
  auto button = [](HWND page, int id) { return IsWindowEnabled(GetDlgItem(GetParent(page), id)) != 0; };
  // Selects the first line and sends the list a Delete key, which goes through the list's hook.
  // The play is cut before the call returns, but the page is told by a posted message, so its
  // buttons are checked later, when that message arrives.
  auto cut = [](HWND page, int list) {
    HWND l = GetDlgItem(page, list);
    SendMessageA(l, LB_SETCURSEL, 0, 0);
    SendMessageA(l, WM_KEYDOWN, VK_DELETE, 0);
  };
  WholeSheet::after = [&](int n, HWND d, UINT m, WPARAM, LPARAM l) {
    if (n == 0 && Activated(m, l)) {
      ClickCell(d, 0);
      Line("+50 press sheet next");
    }
    if (n == 1 && Activated(m, l) && coverVisits++ == 0) {
      OnTimer = [&](HWND page) {
        int covers = 0;
        for (int p = 0; p < kPlayers; ++p) covers += IsCoverDefender(*Wizard.play, p);
        // One read for each cover player. After the last press the page has nobody to move on to
        // and stays where it is, so the list still shows a player with logic to cut.
        for (int i = 0; i < covers; ++i) SendMessageA(page, WM_COMMAND, MAKEWPARAM(1301, BN_CLICKED), 0);
        seen.nextDone = button(page, ID_PSNEXT);
        cut(page, 1297);
      };
      SetTimer(d, 79, 50, RunOnTimer);
      Line("+500 press sheet next");
    }
    // Limited to the first visit. The read is given again right away, because the script is about
    // to press Next and that works only when every defender has logic.
    if (n == 1 && m == Wizard.deleteMessage && coverVisits == 1) {
      seen.nextAfterDelete = button(d, ID_PSNEXT);
      seen.readBack = IsWindowEnabled(GetDlgItem(d, 1301)) != 0;
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1301, BN_CLICKED), 0);
    }
    // The second visit, reached through Back. The state is read as the page becomes active, before
    // any input, to show that Next is on from the start.
    if (n == 1 && Activated(m, l) && coverVisits == 2) {
      seen.nextAtOnce = button(d, ID_PSNEXT);
      Line("+50 press sheet cancel");
    }
    if (n == 2 && Activated(m, l)) {
      OnTimer = [&](HWND page) {
        int rushers = 0;
        for (int p = 0; p < kPlayers; ++p) rushers += IsLineDefender(*Wizard.play, p);
        for (int i = 0; i < rushers; ++i) SendMessageA(page, WM_COMMAND, MAKEWPARAM(1307, BN_CLICKED), 0);
        seen.finishDone = button(page, ID_PSFINISH);
        cut(page, 1311);
      };
      SetTimer(d, 80, 50, RunOnTimer);
      Line("+500 press sheet back");
    }
    // Not repaired here, unlike on the cover page: the script leaves by Back, which does not need
    // the rush page to be done.
    if (n == 2 && m == Wizard.deleteMessage) seen.finishAfterDelete = button(d, ID_PSFINISH);
  };
  Line("+0 await 132");
  static const WizardPage pages[] = {{132, kDefenceWizardPages[0].title, WholeSheet::Page<0>, 258},
                                     {133, kDefenceWizardPages[1].title, WholeSheet::Page<1>, 246},
                                     {134, kDefenceWizardPages[2].title, WholeSheet::Page<2>, 240}};
  EXPECT_EQ(RunWizardSheet(0, pages, 3), 0);
  WholeSheet::after = nullptr;
  EXPECT_TRUE(seen.nextDone);
  EXPECT_FALSE(seen.nextAfterDelete);
  EXPECT_TRUE(seen.readBack) << "Read again once its lines are gone";
  EXPECT_TRUE(seen.finishDone);
  EXPECT_FALSE(seen.finishAfterDelete);
  EXPECT_TRUE(seen.nextAtOnce) << "every defender has logic: Next at once";
  EXPECT_EQ(DefensePlay, defence_) << "cancelled";
}

// The same on the offence: the receivers' and the quarterback's Next goes
// off with a player's lines; the line page's Finish stays on.
TEST_F(WizardTest, DeletedLinesOnTheOffencesPages) {
  for (const char* f : {"wr.rte", "te.rte", "rb.rte"}) fs::copy_file(fs::path(RIDGEBACK_RUN_DIR) / f, fs::path(Dir()) / f);
  WholeSheet::table = kOffenceWizardPages;
  struct Seen {
    bool receiversDone = false, receiversAfter = true, quarterbackDone = false, quarterbackAfter = true;
    bool lineFinish = false, lineAfter = false;
  } seen;
  auto button = [](HWND page, int id) { return IsWindowEnabled(GetDlgItem(GetParent(page), id)) != 0; };
  auto cut = [](HWND page, int list) {
    HWND l = GetDlgItem(page, list);
    SendMessageA(l, LB_SETCURSEL, 0, 0);
    SendMessageA(l, WM_KEYDOWN, VK_DELETE, 0);
  };
  // Raised just before a cut and lowered when its message arrives, so the repair runs once for the
  // test's own deletion and not for other messages of the kind.
  bool receiversCut = false, quarterbackCut = false;
  WholeSheet::after = [&](int n, HWND d, UINT m, WPARAM, LPARAM l) {
    if ((n == 0 || n == 1) && Activated(m, l)) {
      // The page number doubles as the cell: the first formation, then entry 1 of the pre-snap
      // list, which is the first one with moves.
      ClickCell(d, n);
      Line("+50 press sheet next");
    }
    if (n == 2 && Activated(m, l)) {
      OnTimer = [&](HWND page) {
        GiveReceiversTheirLogic(page);
        seen.receiversDone = button(page, ID_PSNEXT);
        receiversCut = true;
        cut(page, 1303);
      };
      SetTimer(d, 81, 50, RunOnTimer);
      Line("+600 press sheet next");
    }
    if (n == 2 && m == Wizard.deleteMessage && receiversCut) {
      receiversCut = false;
      seen.receiversAfter = button(d, ID_PSNEXT);
      // Only the player who was cut lacks logic now, and he is current, so the loop serves him and
      // then stops.
      GiveReceiversTheirLogic(d);
    }
    if (n == 3 && Activated(m, l)) {
      Line("+50 press 104 1076");
      Line("+50 press 104 1382");
      Line("+50 scroll 104 1397 linedown");
      Line("+50 scroll 104 1392 linedown");
      // Runs once the mode, the drop and the first receiver have been set by the script, when the
      // quarterback has a pass to delete.
      OnTimer = [&](HWND page) {
        seen.quarterbackDone = button(page, ID_PSNEXT);
        quarterbackCut = true;
        cut(page, 1399);
      };
      SetTimer(d, 82, 400, RunOnTimer);
      Line("+600 press sheet next");
    }
    if (n == 3 && m == Wizard.deleteMessage && quarterbackCut) {
      quarterbackCut = false;
      seen.quarterbackAfter = button(d, ID_PSNEXT);
      // Another drop builds the pass again.
      SendMessageA(d, Wizard.scrollMessage, SB_LINEDOWN, (LPARAM)GetDlgItem(d, 1397));
    }
    if (n == 4 && Activated(m, l)) {
      seen.lineFinish = button(d, ID_PSFINISH);
      // Cut as soon as the page is active, with no choice made first. Finish must be on before the
      // deletion and still be on when the message arrives.
      cut(d, 1400);
      Line("+100 press sheet cancel");
    }
    if (n == 4 && m == Wizard.deleteMessage) seen.lineAfter = button(d, ID_PSFINISH);
  };
  Line("+0 await 101");
  static const WizardPage pages[] = {{101, kOffenceWizardPages[0].title, WholeSheet::Page<0>, 81},
                                     {102, kOffenceWizardPages[1].title, WholeSheet::Page<1>, 249},
                                     {103, kOffenceWizardPages[2].title, WholeSheet::Page<2>, 146},
                                     {104, kOffenceWizardPages[3].title, WholeSheet::Page<3>, 226},
                                     {105, kOffenceWizardPages[4].title, WholeSheet::Page<4>, 55}};
  // The result is 0 because the sheet ends in Cancel, and the editor's own offence has to survive
  // all the changes made to the working play.
  EXPECT_EQ(RunWizardSheet(1, pages, 5), 0);
  WholeSheet::after = nullptr;
  EXPECT_TRUE(seen.receiversDone);
  EXPECT_FALSE(seen.receiversAfter);
  EXPECT_TRUE(seen.quarterbackDone);
  EXPECT_FALSE(seen.quarterbackAfter);
  EXPECT_TRUE(seen.lineFinish);
  EXPECT_TRUE(seen.lineAfter) << "the line page's Finish stays on";
  EXPECT_EQ(OffensePlay, offence_) << "cancelled";
}

}  // namespace

