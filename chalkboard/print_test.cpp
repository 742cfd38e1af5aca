// Printing from the editor: the print job's measures, fonts and lines, the
// Print command's dialogs and filter, and the play printout on the
// recording printer and in a real PDF.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "club_fixture.h"
#include "editor_testutil.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "logic_panel.h"
#include "outside_reader.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "platform/headless.h"
#include "platform/printing.h"
#include "plays/coaching_profile.h"
#include "plays/editor_hooks.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/record_decoder.h"
#include "plays/stock_library.h"
#include "plays/team_player.h"
#include "print_command.h"
#include "plan_summary.h"
#include "print_job.h"
#include "print_play.h"
#include "ui/requester.h"
#include "vm/vm.h"

namespace {

using platform::printing::Record;
using platform::printing::Records;

using editortest::fillRoster;

// A printer device context as the print dialog gives it ("PDF file").
HDC openPrinter(PRINTDLGA* pd) {
  *pd = PRINTDLGA{};
  // PrintDlgA checks this size before anything else, so it has to be set after the structure is
  // cleared.
  pd->lStructSize = sizeof *pd;
  // Without this flag the dialog returns no device context, and hDC would stay null.
  pd->Flags = PD_RETURNDC;
  if (!PrintDlgA(pd)) return nullptr;
  return pd->hDC;
}

// Each test gets its own plays, roster, print job, plan and profile, with the editor's globals
// pointing at them. Printing goes to a recorder on A4 paper, so a test can read back the texts and
// draws of each document as a Record.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    // A fatal assertion inside Open leaves only that function, so SetUp has to look for the
    // failure itself before it uses the screen.
    if (HasFatalFailure()) return;
    // The relative path lies in the working directory; one test later checks that this folder
    // stays empty when nothing is printed.
    std::filesystem::create_directory("printout");
    long size = 0;
    PeShapes = LoadEditorFile("pe.bmx", &size);
    ASSERT_NE(PeShapes, nullptr);
    SmallFont = LoadEditorFile("PESMALL.FNX", &size);
    ASSERT_NE(SmallFont, nullptr);
    OpenRequesterFiles();
    ResetMouseEditing();
    CurrentPhase = kBeforeSnap;
    BuildMainScreen();
    UpdateFieldRect();
    RunFirstIdleStep();
    // printMini and the colour test take their colours from EditorPaletteCopy, so it is filled
    // from the real palette before any drawing.
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    editorMode = 0;
    ViewMode = 1;
    LabelMode = 1;
    ShowAllLogic = true;
    StockEditing = false;
    currentBox = nullptr;
    fillRoster(roster_);
    CurrentRoster = &roster_;
    offence_ = new Play;
    defence_ = new Play;
    plays_test::StandardOffense(*offence_);
    plays_test::StandardDefense(*defence_);
    // A fixed name, so that the title tests can compare whole lines such as "1-1 - TESTPLAY".
    std::snprintf(offence_->playName, sizeof offence_->playName, "%s", "TESTPLAY");
    offence_->AttachTeamPlayers();
    defence_->AttachTeamPlayers();
    OffensePlay = offence_;
    DefensePlay = defence_;
    ActivePlay = OffensePlay;
    TargetPlay = OffensePlay;
    CurrentPlayer = -1;
    EditorPrintJob = new PrintJob();
    EditorPlan = new GamePlanData();
    EditorProfile = new CoachingProfile();
    // With both printout functions null, the print dialog offers neither plan nor profile; a test
    // that wants one installs its own function.
    PlanPrintout = nullptr;
    ProfilePrintout = nullptr;
    // Earlier records go before recording starts, so that counts of records and lastRecord speak
    // of this test alone.
    platform::printing::ClearRecords();
    platform::printing::Recording(true);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
    platform::headless::clearScript();
  }
  void TearDown() override {
    platform::headless::clearScript();
    platform::printing::Recording(false);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    delete EditorPrintJob;
    EditorPrintJob = nullptr;
    delete EditorPlan;
    EditorPlan = nullptr;
    delete EditorProfile;
    EditorProfile = nullptr;
    PlanPrintout = nullptr;
    ProfilePrintout = nullptr;
    // The globals are cleared before the plays they point at are deleted, so the resets that
    // follow find null and not a dangling pointer.
    ActivePlay = OffensePlay = DefensePlay = TargetPlay = nullptr;
    CurrentRoster = nullptr;
    delete offence_;
    delete defence_;
    ResetMouseEditing();
    FreeFieldPicture();
    FreeMiniBackground();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    CloseRequesterFiles();
    CloseAllStreams();
    std::free(PeShapes);
    std::free(SmallFont);
    // The pointers are cleared after the free, since the next SetUp loads both files anew.
    PeShapes = SmallFont = nullptr;
    vm_clip = 0;
    delete EditorStockMap;
    EditorStockMap = nullptr;
    SetEditorDataFolder(nullptr);
    screen_.Close();
  }
  // A job begun on the PDF printer.
  void beginJob() {
    PRINTDLGA pd;
    ASSERT_NE(openPrinter(&pd), nullptr);
    // Begin reports success as 1. These assertions leave only this helper, so a test that must not
    // go on without a job wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(EditorPrintJob->Begin(&pd), 1);
  }
  void loadStock(Play* play, const char* name) {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    StockMap& map = CurrentStockMap();
    uint16_t length = 0;
    // The map gives both the offset and the length that ReadStockPlay needs; a negative offset
    // means the name is not in the map.
    const int32_t offset = map.FindOffset(name, &length);
    ASSERT_GE(offset, 0) << name;
    ASSERT_EQ(ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, play), 1) << name;
    play->AttachTeamPlayers();
  }
  // Every text the play's logic prints: labels and panel texts, by player.
  static std::vector<std::string> logicTexts(Play& play, int logic) {
    // Builds the expected texts in the order PrintPlay writes them: the label, then for each
    // wanted phase the heading of the box with index 0 and its numbered commands. The diagram's
    // title and "Preferred Player" are not included, so tests add those themselves.
    std::vector<std::string> out;
    for (int p = 0; p < play.playerCount; ++p) {
      out.push_back(play.slotPlayer[p] ? play.slotPlayer[p]->label : "");
      for (int phase : {kBeforeSnap, kAfterSnap}) {
        if ((phase == kBeforeSnap && logic == kLogicAfterSnap) || (phase == kAfterSnap && logic == kLogicBeforeSnap))
          continue;
        for (const LogicBox* b = play.First(p, phase); b; b = b->next) {
          const std::vector<int> items = PanelItems(*b);
          // The same condition as in PrintLogicBox: an empty first box gets no heading, and later
          // boxes of the chain get none either.
          if (!items.empty() && b->index == 0) out.push_back(phase == kAfterSnap ? "After Snap" : "Before Snap");
          for (size_t i = 0; i < items.size(); ++i) out.push_back(PanelItemText(*b, items[i], play, (int)i + 1));
        }
      }
    }
    return out;
  }
  // A job begun with the options of a play printout.
  void beginJob(uint16_t diagram, uint16_t logic) {
    ASSERT_NO_FATAL_FAILURE(beginJob());
    EditorPrintJob->diagramOption = diagram;
    EditorPrintJob->logicOption = logic;
    EditorPrintJob->whatToPrint = kPrintPlay;
  }
  // Needs at least one record, as back() on an empty list is undefined; tests call it after a
  // document was begun.
  static const Record& lastRecord() { return Records().back(); }
  // The record's blits onto the page.
  static std::vector<std::string> blitsOf(const Record& r) {
    std::vector<std::string> out;
    for (const auto& d : r.draws)
      if (d.what.find("Blt") != std::string::npos) out.push_back(d.what);
    return out;
  }
  EditorRoster roster_;
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  editortest::TempFolderScreen screen_;
};

// ---- the print job -------------------------------------------------------------------------

TEST(PrintLayoutTest, DiagramHeightsFollowThePixelShape) {
  struct Case {
    int width, height, widthMm, heightMm;
    int fullWidth, fullHeight, miniWidth, miniHeight, columnUnit;
  } cases[] = {
      // square pixels: three quarters of the width
      {2000, 3000, 200, 300, 800, 600, 400, 300, 200},
      // pixels twice as tall as wide: three eighths
      {2000, 1500, 200, 300, 800, 300, 400, 150, 200},
      // widths that do not divide evenly truncate
      {2333, 3358, 197, 284, 933, 698, 466, 348, 233},
  };
  for (const Case& c : cases) {
    // The text height 29 and leading 1 give a caption 31 high, which is the 31 used in the
    // condition below.
    const PrintLayout l = ComputePrintLayout(c.width, c.height, c.widthMm, c.heightMm, 29, 1);
    EXPECT_EQ(l.fullWidth, c.fullWidth) << c.width;
    EXPECT_EQ(l.fullHeight, c.fullHeight) << c.width << " x " << c.height;
    EXPECT_EQ(l.miniWidth, c.miniWidth) << c.width;
    EXPECT_EQ(l.columnUnit, c.columnUnit) << c.width;
    // The mini height is compared where eight rows fit 95 % of the page. At 3000 they need 8 * 331
    // = 2648 of 2850 and are checked; at 1500 they need 8 * 181 = 1448 of 1425, so the layout
    // shrinks them and this case is left out.
    if (8 * (31 + c.miniHeight) <= 95 * c.height / 100) {
      EXPECT_EQ(l.miniHeight, c.miniHeight) << c.width;
    }
  }
}

TEST(PrintLayoutTest, EightMiniRowsAndSixteenRows) {
  // Room for eight rows: centred, never above one caption.
  PrintLayout l = ComputePrintLayout(2000, 3000, 200, 300, 29, 1);
  EXPECT_EQ(l.captionHeight, 31);
  EXPECT_EQ(l.lineStep, 30);
  EXPECT_EQ(l.miniHeight, 300);
  // Eight rows of 31 + 300 take 2648, which leaves (3000 - 2648) / 2 = 176 above them.
  EXPECT_EQ(l.miniTopMargin, (3000 - 8 * (31 + 300)) / 2);
  // The sixteen rows share 80 % of the height: 2400 / 16 = 150 each, with 300 left above and
  // below.
  EXPECT_EQ(l.rowHeight, (8 * 3000 / 10) / 16);
  EXPECT_EQ(l.rowTopMargin, (3000 - 16 * 150) / 2);
  // A page too short for them: the minis shrink so that eight rows fill
  // 95 % of it, the top margin one caption.
  l = ComputePrintLayout(2000, 2000, 200, 200, 29, 1);
  EXPECT_EQ(l.miniTopMargin, 31);
  // Unshrunk rows would need 2648, but 95 % of the page is 1900. That gives 1900 / 8 = 237 a row,
  // and 206 for the mini once the caption is taken off.
  EXPECT_EQ(l.miniHeight, (95 * 2000 / 100) / 8 - 31);
  EXPECT_LE(8 * (l.captionHeight + l.miniHeight), 95 * 2000 / 100);
  // Just fitting keeps the minis and their margin of at least a caption.
  l = ComputePrintLayout(2000, 2800, 200, 280, 29, 1);
  EXPECT_EQ(l.miniHeight, 300);
  // The limit here is 2660, just above the 2648 needed, so nothing shrinks and the margin is 76.
  EXPECT_EQ(l.miniTopMargin, (2800 - 8 * 331) / 2);
  // Centring that would leave less than a caption above keeps a caption.
  l = ComputePrintLayout(2000, 3380, 200, 338, 100, 0);
  EXPECT_EQ(l.miniHeight, 300);
  // Eight rows of 100 + 300 take 3200 of the 3211 allowed. Centring would leave 90 above them,
  // less than the caption's 100, so the margin is raised to 100.
  EXPECT_EQ(l.miniTopMargin, 100);
}

TEST_F(PrintTest, BeginOpensADocumentWithTheDevicesMeasures) {
  PRINTDLGA pd;
  HDC dc = openPrinter(&pd);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(EditorPrintJob->Begin(&pd), 1);
  PrintJob& job = *EditorPrintJob;
  EXPECT_EQ(job.GetDC(), dc);
  EXPECT_EQ(pd.hDevMode, nullptr) << "the dialog's blocks are freed";
  EXPECT_EQ(job.open, 1);
  EXPECT_EQ(job.GetLine(), 1);
  EXPECT_EQ(job.colour, 1);
  EXPECT_EQ(job.pageHeight, GetDeviceCaps(dc, VERTRES));
  SIZE hi{};
  GetTextExtentPoint32A(dc, "Hi", 2, &hi);
  // The line height is the measured height of "Hi" in the font now selected, so it is taken again
  // here from the same device.
  EXPECT_EQ(job.LineHeight(), hi.cy);
  // The measures are those of the printable area with the 7-point caption
  // font's metrics.
  const PrintLayout l = job.layout;
  EXPECT_EQ(l.fullWidth, 4 * GetDeviceCaps(dc, HORZRES) / 10);
  // With square pixels the height is three quarters of the width; one unit is allowed for
  // truncation.
  EXPECT_NEAR(l.fullHeight, l.fullWidth * 3 / 4, 1) << "square printer pixels";
  // Seven points at 300 units an inch are 7 * 300 / 72 = 29 units, and the bounds leave room for
  // the font's own leading.
  EXPECT_GT(l.captionHeight, 20);
  EXPECT_LT(l.captionHeight, 40) << "7 points at 300 units an inch";
  ASSERT_FALSE(Records().empty());
  EXPECT_EQ(lastRecord().document, "Ridgeback '98");
  job.End();
  EXPECT_EQ(job.open, 0);
  EXPECT_EQ(job.GetDC(), nullptr);
  EXPECT_TRUE(lastRecord().finished);
  // End closes the page in progress, so a document in which NewPage was never called still counts
  // one page.
  EXPECT_EQ(lastRecord().pageEnds, 1);
}

TEST_F(PrintTest, ADocumentThatCannotStartLeavesTheJobClosed) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  // A memory context accepts drawing but cannot start a document, which brings Begin to its
  // failure path without a broken printer.
  pd.hDC = CreateCompatibleDC(nullptr);  // no printer behind it
  EXPECT_EQ(EditorPrintJob->Begin(&pd), 0);
  EXPECT_EQ(EditorPrintJob->GetDC(), nullptr);
  // The caller's field is cleared as well, so nobody is left holding the handle of a deleted
  // context.
  EXPECT_EQ(pd.hDC, nullptr) << "the context went with the document";
  EXPECT_TRUE(Records().empty());
  // Must do nothing on a job that never opened; the call itself is the check.
  EditorPrintJob->End();  // nothing to end
}

TEST_F(PrintTest, AFontChangeRescalesTheLine) {
  beginJob();
  PrintJob& job = *EditorPrintJob;
  job.SetFont("Arial", 100, 0, 0, 0);
  job.SelectFont();
  const int small = job.LineHeight();
  job.RestoreFont();
  job.SetFont("Arial", 200, 0, 0, 0);
  job.SelectFont();
  const int big = job.LineHeight();
  // Both heights are rounded to whole printer units, hence the allowance of two.
  EXPECT_NEAR(big, 2 * small, 2);
  job.RestoreFont();
  // Twice the height at line 5: the same place is line 3 (rounded up).
  job.SetFont("Arial", 100, 0, 0, 0);
  job.SelectFont();
  job.SetLine(5);
  job.SetFont("Arial", 200, 0, 0, 0);  // the font in use goes out first
  job.SelectFont();
  EXPECT_EQ(job.GetLine(), 3);
  EXPECT_EQ(job.GetLine(), (5 * small + big - 1) / big);
  job.End();
}

TEST_F(PrintTest, FontsInPrinterUnitsWithTheirStylesAndWidth) {
  beginJob();
  PrintJob& job = *EditorPrintJob;
  HDC dc = job.GetDC();
  TEXTMETRICA normal{}, narrow{}, styled{};
  job.SetFont("Arial", 120, 0, 0, 1);
  job.SelectFont();
  GetTextMetricsA(dc, &normal);
  job.RestoreFont();
  // 12 points at 300 units an inch: 50 units.
  EXPECT_NEAR(normal.tmHeight - normal.tmInternalLeading, 50, 1);
  // A width of 60 beside a height of 120 is expected to halve the characters' own width, which the
  // comparison with the first font checks.
  job.SetFont("Arial", 120, 60, 0, 1);
  job.SelectFont();
  GetTextMetricsA(dc, &narrow);
  job.RestoreFont();
  EXPECT_NEAR(narrow.tmAveCharWidth, normal.tmAveCharWidth / 2, 1) << "half the width";
  // Style bits combine, here bold and italic; the recorded weight of 700 is the usual value for
  // bold.
  job.SetFont("Arial", 120, 0, 1 | 2, 0);
  job.SelectFont();
  GetTextMetricsA(dc, &styled);
  TextOutA(dc, 10, 10, "Styled", 6);
  job.RestoreFont();
  EXPECT_EQ(styled.tmWeight, 700);
  EXPECT_EQ(styled.tmItalic, 1);
  job.End();
  // Reading metrics prints nothing, so the one TextOutA call has to be the single recorded text.
  ASSERT_EQ(lastRecord().texts.size(), 1u);
  EXPECT_EQ(lastRecord().texts[0].weight, 700);
  EXPECT_TRUE(lastRecord().texts[0].italic);
  EXPECT_EQ(lastRecord().texts[0].face, "Arial");
}

TEST_F(PrintTest, TheConfigWordsTravelThroughTheJob) {
  // The first two words are reserved and have to come back unchanged, so they get arbitrary
  // values; 65535 would show a loss of sign or width on the way.
  const uint16_t in[4] = {7, 65535, kDiagramMini, kLogicBeforeSnap};
  EditorPrintJob->TakeConfigWords(in);
  EXPECT_EQ(EditorPrintJob->diagramOption, kDiagramMini);
  EXPECT_EQ(EditorPrintJob->logicOption, kLogicBeforeSnap);
  // Changed between taking and giving, to show that GiveConfigWords reads the job's present
  // options and not a copy of the words it once took.
  EditorPrintJob->logicOption = kLogicNone;
  uint16_t out[4] = {};
  EditorPrintJob->GiveConfigWords(out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 65535);
  EXPECT_EQ(out[2], kDiagramMini);
  EXPECT_EQ(out[3], kLogicNone);
  EXPECT_EQ(EditorPrintJob->Ready(), 1);
}

// ---- the print command ----------------------------------------------------------------------

TEST(PrintCommandTest, TheFilterCountsSituationsAndPages) {
  struct Case {
    const char* what;
    ProfileFilterCounts counts;
    int situations, pages;
  } cases[] = {
      {"every box", {}, 2580, 34},
      {"no 6-10 and >10", {5, 4, 2, 0, 5, 4, 7, true}, 1460, 20},
      {"no 6-10 and >10, no PAT", {5, 4, 2, 0, 5, 4, 7, false}, 1400, 19},
      {"no down", {5, 0, 2, 2, 5, 4, 7, true}, 60, 1},
      {"no down, no PAT", {5, 0, 2, 2, 5, 4, 7, false}, 0, 0},
      {"only <DEF 5 on the field", {5, 4, 2, 2, 1, 0, 7, false}, 2 * 7 * 4 * 5, 4},
  };
  for (const Case& c : cases) {
    // A page holds 76 situations and the count is the whole part plus one. Every box gives 18 * 7
    // * 4 * 5 + 60 = 2580 situations, and 2580 / 76 = 33, so 34 pages. No situations at all give 0
    // pages instead of 1.
    const ProfileSituations s = CountProfileSituations(c.counts);
    EXPECT_EQ(s.situations, c.situations) << c.what;
    EXPECT_EQ(s.pages, c.pages) << c.what;
  }
  // Exactly 76 situations: two pages (the whole part plus one).
  ProfileFilterCounts c{1, 1, 0, 0, 0, 0, 1, true};
  c.pat = false;
  // 38 fields times 2 short yards, with one choice in each remaining factor and no PAT, make
  // exactly 76.
  c.fields = 38;
  c.shortYards = 2;
  EXPECT_EQ(CountProfileSituations(c).situations, 76);
  // An exact multiple still gets the extra page: 76 / 76 + 1 = 2.
  EXPECT_EQ(CountProfileSituations(c).pages, 2);
}

// What the print dialog showed after each message the hook took.
struct HookSnapshot {
  // Members are filled by position in RecordingHook, so their order here and the order of the
  // values there have to change together.
  bool playOn, planOn, profileOn, yesOn, noOn, groupOn;
  int checkedWhat, checkedTitle, checkedDiagram, checkedLogic;
};
// The dialog calls the hook as a plain function without a place for test data, so the snapshots
// are kept at file level and cleared before each run.
std::vector<HookSnapshot> hookSnapshots;

uintptr_t RecordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The real hook runs first, so that the snapshot shows the controls after the message has taken
  // effect.
  const uintptr_t answer = PrintDialogHook(dialog, message, wParam, lParam);
  // Commands the hook leaves to the dialog, with an answer of 0, add no snapshot. A test can
  // therefore count one entry for the start and one for each option button pressed.
  if (message == WM_INITDIALOG || (message == WM_COMMAND && answer)) {
    auto on = [&](int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; };
    // Returns the first checked button in the range, or 0 for none. This works because the ids of
    // each option group follow one another.
    auto checked = [&](int first, int last) {
      for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
      return 0;
    };
    hookSnapshots.push_back({on(kPrintPlay), on(kPrintPlan), on(kPrintProfile), on(kTitlePageYes),
                             on(kTitlePageNo), on(kTitlePageGroup), checked(kPrintPlay, kPrintProfile),
                             checked(kTitlePageYes, kTitlePageNo), checked(kDiagramFull, kDiagramNone),
                             checked(kLogicAll, kLogicNone)});
  }
  return answer;
}

// Its body does not matter: a non-null PlanPrintout is enough for the dialog to offer the plan.
void fakePlanPrintout(GamePlanData*, int) {}
int profilePrintouts = 0;
ProfileFilter printedFilter;
// Starting at -1 keeps a call that passed 0 apart from no call at all.
int printedPat = -1, printedPages = -1, printedSituations = -1;
uint16_t printedTitle = 0;
int pagesPrinted = 0;
// A printout of pages that stops at the boundary after Cancel; Cancel is
// pressed on the printing dialog while its second page goes out.
void pagedProfilePrintout(CoachingProfile*, uint16_t titlePage, int pat, int pages, int situations,
                          const ProfileFilter& filter) {
  ++profilePrintouts;
  printedTitle = titlePage;
  printedPat = pat;
  printedPages = pages;
  printedSituations = situations;
  printedFilter = filter;
  PrintJob& job = *EditorPrintJob;
  // The counter is global so that the test can read it afterwards. Leaving by break skips the
  // increment, so stopping after the second page leaves 1 and not 2.
  for (pagesPrinted = 0; pagesPrinted < 10; ++pagesPrinted) {
    const std::string text = "Page " + std::to_string(pagesPrinted + 1);
    TextOutA(job.GetDC(), 100, 100, text.c_str(), (int)text.size());
    // Posted and not sent: the press waits in the queue until messages are next handled, as a
    // user's click would while a page goes out.
    if (pagesPrinted == 1 && PrintingDialog) PostMessageA(PrintingDialog, WM_COMMAND, IDCANCEL, 0);
    job.NewPage();
    if (PrintCancelled) break;
  }
}

// Opens the print dialog with the given hook and no printing behind it, so a test sees the
// dialog's behaviour alone. What the dialog returns is freed here, as no job takes it over.
BOOL runPrintDialogWith(LPPRINTHOOKPROC hook) {
  hookSnapshots.clear();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwndApp;
  pd.Flags = PD_RETURNDC | PD_SHOWHELP | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
  pd.lpfnPrintHook = hook;
  // The template is the editor's own dialog, which has the option buttons the hook looks for.
  pd.lpPrintTemplateName = MAKEINTRESOURCEA(kPrintDialog);
  const BOOL ok = PrintDlgA(&pd);
  if (pd.hDC) DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  return ok;
}

TEST_F(PrintTest, AProfileAloneOpensTheDialogOnProfile) {
  ActivePlay = nullptr;
  EditorProfile->loaded = 1;
  ProfilePrintout = pagedProfilePrintout;
  for (const char* l : {"+0 await 128", "+10 press 128 2"}) platform::headless::addScriptLine(l);
  // The script presses button 2, IDCANCEL, so PrintDlgA returns FALSE; the state at the start has
  // been recorded by then.
  EXPECT_FALSE(runPrintDialogWith(RecordingHook));
  ASSERT_FALSE(hookSnapshots.empty());
  // Entry 0 is taken at WM_INITDIALOG, so it holds the choices made before any button was pressed.
  const HookSnapshot& s = hookSnapshots[0];
  EXPECT_FALSE(s.playOn);
  EXPECT_FALSE(s.planOn);
  EXPECT_TRUE(s.profileOn);
  EXPECT_EQ(s.checkedWhat, kPrintProfile);
  EXPECT_EQ(s.checkedTitle, kTitlePageYes);
  EXPECT_TRUE(s.yesOn && s.noOn && s.groupOn);
  EXPECT_EQ(s.checkedDiagram, kDiagramFull);
  EXPECT_EQ(s.checkedLogic, kLogicAll);
  // The choice reaches the job when the dialog opens, so it is there although the dialog was
  // cancelled.
  EXPECT_EQ(EditorPrintJob->whatToPrint, kPrintProfile);
}

TEST_F(PrintTest, PlanAndProfileAreNotOfferedWithoutTheirPrintouts) {
  // Both are loaded, but SetUp left their printout functions null, and that alone has to keep
  // their buttons off.
  EditorPlan->loaded = 1;
  EditorProfile->loaded = 1;
  for (const char* l : {"+0 await 128", "+10 press 128 2"}) platform::headless::addScriptLine(l);
  runPrintDialogWith(RecordingHook);
  ASSERT_FALSE(hookSnapshots.empty());
  EXPECT_TRUE(hookSnapshots[0].playOn);
  EXPECT_FALSE(hookSnapshots[0].planOn);
  EXPECT_FALSE(hookSnapshots[0].profileOn);
  EXPECT_EQ(hookSnapshots[0].checkedWhat, kPrintPlay);
  EXPECT_EQ(hookSnapshots[0].checkedTitle, kTitlePageNo);
  // The title page applies to plans and profiles, so all its controls are off while a play is
  // chosen.
  EXPECT_FALSE(hookSnapshots[0].yesOn || hookSnapshots[0].noOn || hookSnapshots[0].groupOn);
  // Nothing at all to print: no choice is made.
  ActivePlay = nullptr;
  platform::headless::clearScript();
  for (const char* l : {"+0 await 128", "+10 press 128 2"}) platform::headless::addScriptLine(l);
  runPrintDialogWith(RecordingHook);
  ASSERT_FALSE(hookSnapshots.empty());
  EXPECT_EQ(hookSnapshots[0].checkedWhat, 0);
  // 0 is none of the three kinds, so a job left like this has nothing chosen to print.
  EXPECT_EQ(EditorPrintJob->whatToPrint, 0);
}

TEST_F(PrintTest, SwitchingFromPlanToPlayDisablesTheTitlePageAndKeepsIt) {
  EditorPlan->loaded = 1;
  PlanPrintout = fakePlanPrintout;
  for (const char* l : {"+0 await 128", "+10 press 128 1282", "+10 press 128 1284", "+10 press 128 1281",
                        "+10 press 128 1276", "+10 press 128 1279", "+10 press 128 2"})
    platform::headless::addScriptLine(l);
  runPrintDialogWith(RecordingHook);
  // One snapshot for the start and one for each of the five option buttons; the final Cancel adds
  // none. Entry n therefore shows the dialog after the n-th press.
  ASSERT_EQ(hookSnapshots.size(), 6u);
  EXPECT_EQ(hookSnapshots[0].checkedWhat, kPrintPlay);
  EXPECT_FALSE(hookSnapshots[0].yesOn);
  EXPECT_EQ(hookSnapshots[1].checkedWhat, kPrintPlan);
  EXPECT_TRUE(hookSnapshots[1].yesOn && hookSnapshots[1].groupOn);
  EXPECT_EQ(hookSnapshots[2].checkedTitle, kTitlePageYes);
  EXPECT_EQ(hookSnapshots[3].checkedWhat, kPrintPlay);
  // Choosing the play turns off both title page buttons and their group box, yet the checked
  // button stays as it was.
  EXPECT_FALSE(hookSnapshots[3].yesOn || hookSnapshots[3].noOn || hookSnapshots[3].groupOn);
  EXPECT_EQ(hookSnapshots[3].checkedTitle, kTitlePageYes) << "the value last chosen stays";
  EXPECT_EQ(hookSnapshots[5].checkedDiagram, kDiagramNone);
  EXPECT_EQ(hookSnapshots[5].checkedLogic, kLogicAfterSnap);
  // The hook stores each option in the job as it is pressed, so all three values are there even
  // though the dialog ended with Cancel.
  EXPECT_EQ(EditorPrintJob->titlePage, kTitlePageYes);
  EXPECT_EQ(EditorPrintJob->diagramOption, kDiagramNone);
  EXPECT_EQ(EditorPrintJob->logicOption, kLogicAfterSnap);
}

// The counts "Print Profile" shows, read after each box.
std::vector<std::pair<std::string, std::string>> shownCounts;
INT_PTR RecordingFilterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The real procedure runs first, so the texts read below already include the box just turned.
  const INT_PTR answer = PrintProfileDialogProc(dialog, message, wParam, lParam);
  // Limited to the start and the filter boxes, so pressing OK or Cancel adds no entry.
  if (message == WM_INITDIALOG || (message == WM_COMMAND && LOWORD(wParam) >= kFirstFilterBox &&
                                   LOWORD(wParam) <= kPatBox)) {
    char a[16] = {}, b[16] = {};
    GetDlgItemTextA(dialog, kSituationsText, a, sizeof a);
    GetDlgItemTextA(dialog, kPagesText, b, sizeof b);
    shownCounts.push_back({a, b});
  }
  return answer;
}

TEST_F(PrintTest, PrintProfileCountsAsBoxesTurnAndStoresThemOnOk) {
  shownCounts.clear();
  // The script turns off two yard boxes, the first field box and the PAT box, one after another,
  // and then presses OK.
  for (const char* l : {"+0 await 147", "+10 press 147 1555", "+10 press 147 1556", "+10 press 147 1557",
                        "+10 press 147 1569", "+10 press 147 1"})
    platform::headless::addScriptLine(l);
  // Disabled by hand first; otherwise finding the window enabled after OK would prove nothing.
  EnableWindow(hwndApp, FALSE);
  ASSERT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kPrintProfileDialog), hwndApp, RecordingFilterProc, 0), 1);
  EXPECT_TRUE(IsWindowEnabled(hwndApp)) << "OK enables the main window";
  ASSERT_EQ(shownCounts.size(), 5u);
  EXPECT_EQ(shownCounts[0], std::make_pair(std::string("2580"), std::string("34")));
  // Without the two yard groups 10 * 7 * 4 * 5 = 1400 situations remain, plus 60 for PAT; 1460 /
  // 76 + 1 = 20 pages.
  EXPECT_EQ(shownCounts[2], std::make_pair(std::string("1460"), std::string("20")));
  // "<DEF 5" off counts only among all field positions: (4 x 2) x 7 x 4 x 5.
  EXPECT_EQ(shownCounts[3], std::make_pair(std::string(std::to_string(4 * 2 * 7 * 4 * 5 + 60)), std::string("16")));
  // Turning PAT off takes the last 60 away: 1180 becomes 1120, and 1120 / 76 + 1 = 15.
  EXPECT_EQ(shownCounts[4], std::make_pair(std::string("1120"), std::string("15")));
  EXPECT_TRUE(PrintFilter.accepted);
  const uint8_t yards[4] = {1, 1, 0, 0}, fields[5] = {0, 1, 1, 1, 1};
  // Whole arrays are compared, so boxes nobody touched are shown to have stayed on as well.
  EXPECT_EQ(std::memcmp(PrintFilter.yards, yards, 4), 0);
  EXPECT_EQ(std::memcmp(PrintFilter.fields, fields, 5), 0);
  EXPECT_EQ(PrintFilter.pat, 0);
  EXPECT_EQ(PrintFilter.downs[3], 1);
  // Cancel: not accepted.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 147", "+10 press 147 2"}) platform::headless::addScriptLine(l);
  EXPECT_FALSE(RunPrintProfileDialog());
  // The filter was accepted a moment ago, so this also shows that a new run does not keep the old
  // answer.
  EXPECT_FALSE(PrintFilter.accepted);
}

TEST_F(PrintTest, CancelInNowPrintingStopsAtTheNextPageAndEndsTheJob) {
  ActivePlay = nullptr;
  EditorProfile->loaded = 1;
  ProfilePrintout = pagedProfilePrintout;
  profilePrintouts = 0;
  // Two dialogs in turn: the print dialog is confirmed as it opens, then one down is turned off in
  // Print Profile and that is confirmed too. The press on the printing dialog comes from
  // pagedProfilePrintout.
  for (const char* l : {"+0 await 128", "+10 press 128 1", "+0 await 147", "+10 press 147 1552", "+10 press 147 1"})
    platform::headless::addScriptLine(l);
  PrintCommand();
  EXPECT_EQ(profilePrintouts, 1);
  // The counter starts at 0, so 1 means that the second page was the last one written.
  EXPECT_EQ(pagesPrinted, 1) << "stopped after the second page";
  EXPECT_TRUE(PrintCancelled);
  EXPECT_EQ(PrintingDialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(hwndApp));
  // PrintCommand ends the job itself after a cancelled printout, so the document is closed and its
  // file exists.
  EXPECT_FALSE(EditorPrintJob->open);
  ASSERT_FALSE(Records().empty());
  const Record& r = lastRecord();
  EXPECT_TRUE(r.finished) << "ended normally";
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[1].text, "Page 2");
  // The filter went to the printout: one down off.
  EXPECT_EQ(printedTitle, kTitlePageYes);
  EXPECT_EQ(printedPat, 1);
  // Three downs in place of four give 18 * 7 * 3 * 5 = 1890, and PAT adds 60. The 1950 situations
  // fill 1950 / 76 + 1 = 26 pages.
  EXPECT_EQ(printedSituations, 18 * 7 * 3 * 5 + 60);
  EXPECT_EQ(printedPages, (18 * 7 * 3 * 5 + 60) / 76 + 1);
  EXPECT_EQ(printedFilter.downs[3], 0);
  EXPECT_EQ(printedFilter.downs[2], 1);
  EXPECT_FALSE(r.file.empty());
  EXPECT_TRUE(std::filesystem::exists(r.file));
}

TEST_F(PrintTest, TheAbortProcedureHandlesMessagesAndLeavesAQuitForTheLoop) {
  MSG m;
  // Empties the queue first, so that just the two messages posted below are in it.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  // An ordinary message ahead of the quit: the abort procedure has to take this one and still
  // leave the quit behind.
  PostMessageA(hwndApp, WM_NULL, 0, 0);
  PostQuitMessage(3);
  EXPECT_EQ(PrintAbortProc(nullptr, 0), TRUE) << "printing goes on";
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  // The exit code has to survive as well, since the main loop reads it from the quit message.
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(PrintTest, CancelInPrintProfilePrintsNothing) {
  ActivePlay = nullptr;
  EditorProfile->loaded = 1;
  ProfilePrintout = pagedProfilePrintout;
  profilePrintouts = 0;
  for (const char* l : {"+0 await 128", "+10 press 128 1", "+0 await 147", "+10 press 147 2"})
    platform::headless::addScriptLine(l);
  PrintCommand();
  EXPECT_EQ(profilePrintouts, 0);
  // The filter comes before Begin, so cancelling it leaves no record and no file in the folder.
  EXPECT_TRUE(Records().empty()) << "the job was not begun";
  EXPECT_TRUE(IsWindowEnabled(hwndApp));
  EXPECT_TRUE(std::filesystem::is_empty("printout"));
}

TEST_F(PrintTest, APrinterThatCannotStartShowsPrinterNotReadyAndPrintsNothing) {
  EXPECT_STREQ(PrintErrorText(1022), "Printer Not Ready");
  // The list of message boxes is compared with its size before the call, so boxes shown earlier do
  // not count.
  const size_t boxes = platform::headless::messageBoxes().size();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hDC = CreateCompatibleDC(nullptr);  // a document cannot start on it
  EditorPrintJob->whatToPrint = kPrintPlay;
  // Goes in behind the print dialog with a result made by hand, because the real dialog would
  // return a context that works.
  PrintWithDialogResult(pd);
  const auto& shown = platform::headless::messageBoxes();
  ASSERT_EQ(shown.size(), boxes + 1);
  EXPECT_EQ(shown.back(), "Print: Printer Not Ready");
  EXPECT_TRUE(Records().empty());
  // The failure path has to undo what was set up for printing: the main window is usable and no
  // printing dialog is left.
  EXPECT_TRUE(IsWindowEnabled(hwndApp));
  EXPECT_EQ(PrintingDialog, nullptr);
}

TEST_F(PrintTest, TheTemplatesHoldEveryControlThePrintingUses) {
  std::vector<int> print = {1139, 1025, 1099, 1098, 1101, 1100, 1040, 1056, 1057, 1058, 1152, 1153, 1154, 1041,
                            1, 2, 1038, kTitlePageGroup};
  // The option ids run without a gap from the full diagram to the title page's "no", so the loop
  // covers all four groups.
  for (int id = kDiagramFull; id <= kTitlePageNo; ++id) print.push_back(id);
  std::vector<int> filter = {1, 2, kSituationsText, kPagesText};
  for (int id = kFirstFilterBox; id <= kPatBox; ++id) filter.push_back(id);
  struct Case {
    int dialog;
    std::vector<int> ids;
    const char* caption;
  } cases[] = {{kPrintDialog, print, "Print"}, {kPrintProfileDialog, filter, "Print Profile"},
               {kPrintingDialog, {2}, "Printing"}};
  for (const Case& c : cases) {
    const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(c.dialog));
    ASSERT_NE(t, nullptr) << c.dialog;
    std::vector<int> have;
    bool nowPrinting = false;
    for (const auto& k : t->controls) {
      // Every id of the template is collected first; extra controls are allowed, a missing one
      // fails.
      have.push_back(k.id);
      nowPrinting = nowPrinting || k.text == "Now printing...";
    }
    for (int id : c.ids)
      EXPECT_NE(std::find(have.begin(), have.end(), id), have.end()) << "dialog " << c.dialog << " control " << id;
    EXPECT_EQ(t->caption, c.caption);
    // The other two dialogs need not contain this text, so it is asked of the printing dialog
    // alone.
    if (c.dialog == kPrintingDialog) { EXPECT_TRUE(nowPrinting); }
  }
}

// ---- the play printout -------------------------------------------------------------------------

TEST_F(PrintTest, TheTitleFormsOfEachOption) {
  // A new play without players, for the forms that leave the type name out or put dashes in its
  // place.
  Play empty;
  std::snprintf(empty.playName, sizeof empty.playName, "%s", "NOTHING");
  const std::string type = offence_->TypeName(0xFFFF);
  ASSERT_FALSE(type.empty());
  struct Case {
    Play* play;
    int slot, diagram, logic, what;
    std::vector<std::string> lines;
  } cases[] = {
      {offence_, 0, kDiagramFull, kLogicNone, kPrintPlay, {"1-1 - TESTPLAY - " + type}},
      {offence_, 0, kDiagramFull, kLogicAll, kPrintPlay, {"1-1 - TESTPLAY - " + type}},
      {offence_, 5, kDiagramMini, kLogicBeforeSnap, kPrintPlan, {"2-2 - TESTPLAY - " + type}},
      {offence_, 0, kDiagramNone, kLogicAfterSnap, kPrintPlay, {"1-1 - TESTPLAY - " + type}},
      {offence_, 0, kDiagramMini, kLogicNone, kPrintPlay, {"1-1 - TESTPLAY"}},
      {offence_, 0, kDiagramNone, kLogicNone, kPrintPlay, {"1-1 - TESTPLAY", type}},
      {offence_, 64, kDiagramNone, kLogicNone, kPrintProfile, {"S-2 - TESTPLAY", type}},
      {&empty, 0, kDiagramNone, kLogicNone, kPrintPlay, {"1-1 - NOTHING", "--------"}},
      {&empty, 0, kDiagramFull, kLogicAll, kPrintPlay, {"1-1 - NOTHING"}},
  };
  // Slot 0 is labelled 1-1, slot 5 is 2-2 as the second of the second four, and slot 64 lies past
  // the regular plays and is S-2.
  for (const Case& c : cases)
    EXPECT_EQ(PrintedTitleLines(c.play, c.slot, c.diagram, c.logic, c.what), c.lines)
        << c.slot << " " << c.diagram << " " << c.logic;
  // A special-teams play without players keeps its type name.
  empty.categoryBits = 2;
  // Bit value 2 is what isSpecialTeams looks at, and it replaces the dashes on the second line
  // with the type name.
  EXPECT_EQ(PrintedTitleLines(&empty, 0, kDiagramNone, kLogicNone, kPrintPlay)[1], empty.TypeName(0xFFFF));
}

TEST_F(PrintTest, ThePrintedColoursKeepTheScreensOnWhitePaper) {
  RGBQUAD screen[256], printed[256];
  for (int i = 0; i < 256; ++i)
    screen[i] = {EditorPaletteCopy[i].peBlue, EditorPaletteCopy[i].peGreen, EditorPaletteCopy[i].peRed, 0};
  PrintedColourTable(screen, printed);
  // Exclusive or onto white: 255 minus each part.
  auto onWhite = [&](int i) {
    // For a byte, exclusive or with 255 is the same as 255 minus it, so this gives the colour the
    // blit leaves on white paper.
    return RGB(255 - printed[i].rgbRed, 255 - printed[i].rgbGreen, 255 - printed[i].rgbBlue);
  };
  EXPECT_EQ(onWhite(kPrintFieldColour), RGB(255, 255, 255)) << "the field is white";
  EXPECT_EQ(onWhite(kPrintLineColour), RGB(0, 0, 0)) << "its lines black";
  // Every colour reads on white: a dark one as it is on the screen, a light
  // one (yellow, white) darkened with its hue kept.
  for (int i = 1; i < 255; ++i) {
    const RGBQUAD& c = screen[i];
    const COLORREF w = onWhite(i);
    const int light = (299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue) / 1000;
    const int printed = (299 * GetRValue(w) + 587 * GetGValue(w) + 114 * GetBValue(w)) / 1000;
    // The scaling uses whole numbers, and one unit is allowed for that.
    EXPECT_LE(printed, kPrintedLightest + 1) << i;
    if (light <= kPrintedLightest) {
      EXPECT_EQ(w, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)) << i;
    } else {
      // The same proportions of red, green and blue, within rounding.
      const int top = std::max({c.rgbRed, c.rgbGreen, c.rgbBlue});
      // The brightest part serves as the measure: if the hue is kept, each part has the same ratio
      // to it before and after. A light colour has a brightest part above zero, so the division is
      // defined.
      const int ptop = std::max({GetRValue(w), GetGValue(w), GetBValue(w)});
      ASSERT_GT(ptop, 0) << i;
      EXPECT_NEAR(c.rgbRed * ptop / top, GetRValue(w), 2) << i;
      EXPECT_NEAR(c.rgbGreen * ptop / top, GetGValue(w), 2) << i;
      EXPECT_NEAR(c.rgbBlue * ptop / top, GetBValue(w), 2) << i;
    }
  }
}

TEST_F(PrintTest, APlanPositionFiveFallsInTheListCellOfColumnOneRowOne) {
  beginJob();
  PrintJob& job = *EditorPrintJob;
  job.diagramOption = kDiagramNone;
  job.logicOption = kLogicNone;
  job.whatToPrint = kPrintPlan;
  // The position and the slot are separate arguments: the first 5 chooses column 1 of row 1, the
  // second the label 2-2.
  PrintPlay(offence_, 5, 5);
  const PrintGrid g = ListGrid(job);
  job.End();
  const Record& r = lastRecord();
  // This path returns after PrintPlanCell, so neither a diagram nor logic may follow the two
  // texts.
  ASSERT_EQ(r.texts.size(), 2u) << "the title and the type name, nothing else";
  EXPECT_TRUE(r.draws.empty() || std::none_of(r.draws.begin(), r.draws.end(), [](const auto& d) {
                return d.what.find("Blt") != std::string::npos;
              }));
  EXPECT_EQ(r.texts[0].text, "2-2 - TESTPLAY");
  EXPECT_EQ(r.texts[1].text, offence_->TypeName(0xFFFF));
  // The bounds apply to each text's starting corner and not to its full width.
  for (const auto& t : r.texts) {
    EXPECT_GE(t.x, g.x + g.cellWidth) << t.text;
    EXPECT_LT(t.x, g.x + 2 * g.cellWidth) << t.text;
    EXPECT_GE(t.y, g.y + g.cellHeight) << t.text;
    EXPECT_LT(t.y, g.y + 2 * g.cellHeight) << t.text;
  }
  // The title sits above the cell's middle line, the type name below it.
  EXPECT_LT(r.texts[0].y, g.y + g.cellHeight + g.cellHeight / 2);
  EXPECT_GE(r.texts[1].y, g.y + g.cellHeight + g.cellHeight / 2);
  // The recorded height is negative because the font is asked for by character height: 12 * 300 /
  // 72 = 50.
  EXPECT_EQ(r.texts[0].height, -50) << "12 points";
}

// The page of a stock play with its logic, full size: the title, the blit
// of the diagram, and every logic line at its place.
TEST_F(PrintTest, AFullSizePlayPrintsItsTitleDiagramAndEveryLogicLine) {
  loadStock(offence_, "ISTICK");
  ASSERT_NO_FATAL_FAILURE(beginJob(kDiagramFull, kLogicAll));
  PrintJob& job = *EditorPrintJob;
  CurrentPhase = kAfterSnap;
  PrintPlay(offence_, 0, 0);
  EXPECT_EQ(CurrentPhase, kAfterSnap) << "restored";
  const PrintLayout l = job.layout;
  const int width = job.pageWidth;
  job.End();
  const Record& r = lastRecord();
  ASSERT_FALSE(r.texts.empty());
  const std::string title = std::string("1-1 - ") + offence_->playName + " - " + offence_->TypeName(0xFFFF);
  EXPECT_EQ(r.texts[0].text, title);
  EXPECT_EQ(r.texts[0].y, 0);
  EXPECT_EQ(r.texts[0].face, "Arial");
  // One blit by exclusive or, full size, centred, below the title.
  const std::vector<std::string> blits = blitsOf(r);
  ASSERT_EQ(blits.size(), 1u);
  const int left = (width - l.fullWidth) / 2;
  EXPECT_NE(blits[0].find(std::to_string(left) + " "), std::string::npos) << blits[0];
  EXPECT_NE(blits[0].find(" " + std::to_string(left + l.fullWidth) + " "), std::string::npos) << blits[0];
  // 00660046 is the code of SRCINVERT. A plain copy would print the inverted table as it stands.
  EXPECT_NE(blits[0].find("rop 00660046"), std::string::npos) << blits[0];
  // The logic: in order, each on its own line below the diagram, labels
  // at the diagram's left edge and commands further in.
  const std::vector<std::string> want = logicTexts(*offence_, kLogicAll);
  // The title and each expected logic text, with nothing missing and nothing added.
  ASSERT_EQ(r.texts.size(), 1 + want.size());
  int previousY = r.texts[0].y + l.fullHeight;
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& t = r.texts[1 + i];
    EXPECT_EQ(t.text, want[i]) << i;
    EXPECT_EQ(t.face, "Times New Roman") << i;
    EXPECT_GE(t.x, left) << t.text;
    // Not strictly greater, since a phase heading and the first command of its box share a line.
    EXPECT_GE(t.y, previousY) << t.text;
    EXPECT_LT(t.y, job.pageHeight) << t.text;
    previousY = t.y;
  }
  // A play with no commands would print labels alone and still match the expected list, so at
  // least one numbered command is required.
  const bool hasCommand = std::any_of(want.begin(), want.end(), [](const std::string& s) { return s.rfind(" 1. ", 0) == 0; });
  EXPECT_TRUE(hasCommand) << "the stock play's commands are printed";
}

TEST_F(PrintTest, OneSnapSideAndTheMiniDiagramBesideTheText) {
  loadStock(offence_, "ISTICK");
  ASSERT_NO_FATAL_FAILURE(beginJob(kDiagramMini, kLogicBeforeSnap));
  PrintJob& job = *EditorPrintJob;
  PrintPlay(offence_, 0, 0);
  const int width = job.pageWidth;
  const PrintGrid picture = PictureGrid(job);
  job.End();
  const Record& r = lastRecord();
  const std::vector<std::string> want = logicTexts(*offence_, kLogicBeforeSnap);
  ASSERT_EQ(r.texts.size(), 1 + want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.texts[1 + i].text, want[i]);
    EXPECT_NE(r.texts[1 + i].text, "After Snap");
    // With a mini beside it the logic starts at a third of the page width, where printing it from
    // the left edge would cover the diagram.
    EXPECT_GE(r.texts[1 + i].x, width / 3) << "a third of the page in";
  }
  const std::vector<std::string> blits = blitsOf(r);
  ASSERT_EQ(blits.size(), 1u);
  // At x 0 below the title, the picture cell's size.
  EXPECT_EQ(blits[0].rfind("StretchBlt 0 ", 0), 0u) << blits[0];
  // The cell's measures are the same as in the grid of captions, though here the mini stands alone
  // at the left edge.
  EXPECT_NE(blits[0].find(" " + std::to_string(picture.cellWidth) + " "), std::string::npos) << blits[0];
}

TEST_F(PrintTest, PrintLogicBoxPrintsNothingForAnEmptyBoxAndHeadsOnlyTheFirst) {
  ASSERT_NO_FATAL_FAILURE(beginJob());
  PrintJob& job = *EditorPrintJob;
  LogicBox* first = offence_->chain[6][kAfterSnap];
  ASSERT_NE(first, nullptr);
  // The line comes back unchanged, and the count of three texts below shows that no heading was
  // written either.
  EXPECT_EQ(PrintLogicBox(first, 100, 4, *offence_), 4) << "no commands";
  first->commands.Add(kCmdMove, 60, 700);
  LogicBox* second = plays_test::AddBox(*offence_, 6, kAfterSnap, 60, 700, {{kCmdRun, 0, 0}});
  CurrentPhase = kAfterSnap;
  // One command moves the line on by one; the heading takes no line of its own.
  EXPECT_EQ(PrintLogicBox(first, 100, 4, *offence_), 5);
  // The second box has an index other than 0, so it prints its command without repeating the
  // heading.
  EXPECT_EQ(PrintLogicBox(second, 100, 5, *offence_), 6);
  const int lh = job.LineHeight();
  job.End();
  const Record& r = lastRecord();
  ASSERT_EQ(r.texts.size(), 3u);
  EXPECT_EQ(r.texts[0].text, "After Snap");
  EXPECT_EQ(r.texts[0].y, 4 * lh);
  EXPECT_EQ(r.texts[1].text, PanelItemText(*first, 0, *offence_, 1));
  EXPECT_EQ(r.texts[1].y, 4 * lh);
  // The heading is set in by the width of a label, the commands by the width of "Before Snap" on
  // top of that.
  EXPECT_GT(r.texts[1].x, r.texts[0].x);
  EXPECT_EQ(r.texts[2].y, 5 * lh);
  EXPECT_EQ(r.texts[2].x, r.texts[1].x);
}

TEST_F(PrintTest, TheDefencesPreferredPlayerIsNamedBesideHisLabel) {
  ASSERT_NO_FATAL_FAILURE(beginJob(kDiagramNone, kLogicAfterSnap));
  PrintJob& job = *EditorPrintJob;
  // PrintPlay names this player when the play is the one DefensePlay points to, and SetUp made
  // that defence_.
  defence_->snapper = 4;
  // Players 4 and 5 both get a command, so each has a heading and a line of text to find in the
  // record.
  defence_->chain[4][kAfterSnap]->commands.Add(kCmdRun, 0, 0);
  defence_->chain[5][kAfterSnap]->commands.Add(kCmdRun, 0, 0);
  PrintPlay(defence_, 0, 0);
  job.End();
  const auto& texts = lastRecord().texts;
  auto find = [&](const std::string& t) {
    return std::find_if(texts.begin(), texts.end(), [&](const auto& c) { return c.text == t; });
  };
  const auto preferred = find("Preferred Player");
  ASSERT_NE(preferred, texts.end());
  // Texts are recorded in the order they are written, so the label is the entry just before this
  // one.
  const auto label = preferred - 1;
  EXPECT_EQ(label->text, defence_->slotPlayer[4]->label);
  EXPECT_EQ(preferred->y, label->y) << "on the label's line";
  EXPECT_GT(preferred->x, label->x);
  // His box begins on the next line; the next player follows it.
  ASSERT_GE(texts.end() - preferred, 3);
  EXPECT_EQ(preferred[1].text, "After Snap");
  EXPECT_GT(preferred[1].y, preferred->y);
  // Between the two labels stand the heading and the one command of player 4, which puts the next
  // label three entries on.
  EXPECT_EQ(preferred[3].text, defence_->slotPlayer[5]->label);
  EXPECT_GT(preferred[3].y, preferred[2].y);
}

// A page holds what it can: logic that would run past its foot goes on
// the next page.
TEST_F(PrintTest, LogicPastThePagesFootGoesOnTheNextPage) {
  ASSERT_NO_FATAL_FAILURE(beginJob());
  PrintJob& job = *EditorPrintJob;
  LogicBox* box = offence_->chain[6][kAfterSnap];
  box->commands.Add(kCmdWait, 10, 0);
  box->commands.Add(kCmdWait, 20, 0);
  box->commands.Add(kCmdRun, 0, 0);
  CurrentPhase = kAfterSnap;
  // The last line that fits whole, counted from 0: a page of 3000 with lines of 60 gives 49.
  const int lastLine = job.pageHeight / job.LineHeight() - 1;
  const int end = PrintLogicBox(box, 100, lastLine, *offence_);
  job.End();
  const auto& texts = lastRecord().texts;
  // The heading and three commands. The heading is not repeated on the new page.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1].page, 0);
  EXPECT_LT(texts[1].y + job.LineHeight(), job.pageHeight + 1);
  EXPECT_EQ(texts[2].page, 1);
  EXPECT_EQ(texts[2].y, 0);
  EXPECT_EQ(texts[3].page, 1);
  // Two commands moved over, so the line returned is 2 and counts from the top of the second page.
  EXPECT_EQ(end, 2);
}

// The same page in a real PDF: pdftotext finds the lines, and pdftoppm's
// picture shows the diagram in its screen colours on white.
TEST_F(PrintTest, ThePrintedPdfHoldsTheLinesAndTheDiagramInScreenColours) {
  loadStock(offence_, "ISTICK");
  ASSERT_NO_FATAL_FAILURE(beginJob(kDiagramFull, kLogicAll));
  PrintJob& job = *EditorPrintJob;
  CurrentPhase = kAfterSnap;
  PrintPlay(offence_, 0, 0);
  const PrintLayout l = job.layout;
  const int width = job.pageWidth, lh = job.LineHeight();
  job.End();
  const std::string pdf = lastRecord().file;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  NEED_TOOL(pdftotext, "pdftotext");
  NEED_TOOL(pdftoppm, "pdftoppm");
  // The final "-" sends the text to standard output, which RunTool returns.
  const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdf, "-"});
  EXPECT_NE(text.find(std::string("1-1 - ") + offence_->playName), std::string::npos) << text;
  for (const std::string& line : logicTexts(*offence_, kLogicAll)) {
    // Cuts at the first space from position 5 on, which steps over a number such as " 1. " and
    // keeps the word after it. A whole line could fail just because pdftotext spaces the words
    // differently.
    std::string word = line.substr(0, line.find(' ', 5));
    while (!word.empty() && word[0] == ' ') word.erase(0, 1);
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  }
  const std::string png = std::filesystem::current_path().string() + "/page";
  // 300 dots an inch makes one dot of each printer unit, and without smoothing each dot has an
  // exact colour that can be compared.
  ridgeback::test::RunTool({pdftoppm, "-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, png});
  ridgeback::test::Rgb page;
  ASSERT_TRUE(ridgeback::test::ReadPng(png + ".png", &page));
  // A printer unit a dot; the printable area starts 75 units in.
  const int left = (width - l.fullWidth) / 2, top = lh;
  // Page coordinates begin at the printable area, while the picture begins at the edge of the
  // paper, hence the shift.
  auto at = [&](int x, int y) { return page.At(x + 75, y + 75); };
  int white = 0, black = 0, blue = 0, other = 0;
  // Staying ten dots inside keeps the edges of the diagram out of the count.
  for (int y = top + 10; y < top + l.fullHeight - 10; ++y)
    for (int x = left + 10; x < left + l.fullWidth - 10; ++x) {
      const uint32_t c = at(x, y);
      if (c == 0xFFFFFF)
        ++white;
      else if (c == 0x000000)
        ++black;
      else if (c == 0x0000FF)
        ++blue;
      else
        ++other;
    }
  // Lines and players cover little of the field, so white has to outweigh everything else twenty
  // times over. A field printed black would fail here.
  EXPECT_GT(white, 20 * (blue + black + other)) << "the field is white";
  EXPECT_GT(black, 0) << "its lines are black";
  EXPECT_GT(blue, 0) << "the offence in its screen blue";
  // A dot in the right margin, outside the blit, which has to be untouched paper.
  EXPECT_EQ(at(width - 20, top + l.fullHeight / 2), 0xFFFFFFu) << "the paper beside it";
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  // Overwriting lets the test run again when a picture from an earlier run is still there.
  std::filesystem::copy_file(png + ".png", std::string(RIDGEBACK_ARTEFACT_DIR) + "/print_play_full_size.png",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PrintTest, ThePlayCommandPrintsTheCurrentPlayAndRedraws) {
  loadStock(offence_, "ISTICK");
  // Chooses the mini diagram and no logic text, then presses OK.
  for (const char* l : {"+0 await 128", "+10 press 128 1275", "+10 press 128 1280", "+10 press 128 1"})
    platform::headless::addScriptLine(l);
  PrintCommand();
  ASSERT_EQ(Records().size(), 1u);
  const Record& r = lastRecord();
  EXPECT_TRUE(r.finished);
  ASSERT_EQ(r.texts.size(), 1u) << "a mini diagram with no logic: the title alone";
  EXPECT_EQ(r.texts[0].text, std::string("1-1 - ") + offence_->playName);
  // 7 * 300 / 72 is 29 in whole units; the sign marks a character height.
  EXPECT_EQ(r.texts[0].height, -29) << "7 points";
  EXPECT_EQ(EditorPrintJob->diagramOption, kDiagramMini);
  EXPECT_EQ(EditorPrintJob->logicOption, kLogicNone);
  EXPECT_FALSE(EditorPrintJob->open);
  EXPECT_TRUE(IsWindowEnabled(hwndApp));
  // Cancel in the print dialog prints nothing.
  platform::headless::clearScript();
  for (const char* l : {"+0 await 128", "+10 press 128 2"}) platform::headless::addScriptLine(l);
  PrintCommand();
  // Still the one record of the first run, so a cancelled dialog begins no document.
  EXPECT_EQ(Records().size(), 1u);
}

// ---- the plan printout ----------------------------------------------------------------------

TEST(PlanPrintoutTest, PlaysPerPageByDiagramAndLogic) {
  const struct {
    uint16_t diagram, logic;
    int perPage;
  } cases[] = {
      {kDiagramFull, kLogicNone, 2},  {kDiagramMini, kLogicNone, 32},      {kDiagramNone, kLogicNone, 64},
      {kDiagramFull, kLogicAll, 1},   {kDiagramMini, kLogicBeforeSnap, 2}, {kDiagramNone, kLogicAfterSnap, 2},
  };
  // Four columns of eight minis make 32, and four columns of sixteen list cells make 64. Either
  // side of the logic counts like all of it: the text leaves room for two plays, or for one beside
  // a full diagram.
  for (const auto& c : cases) EXPECT_EQ(PlanPlaysPerPage(c.diagram, c.logic), c.perPage) << c.diagram << " " << c.logic;
}

// Adds a plan filled with stock plays and a whole printout from Begin to End, so that a test
// states just its slots and options.
class PlanPrintTest : public PrintTest {
 protected:
  // The plan with the map's first offensive stock plays in the slots.
  void fill(std::initializer_list<int> slots) {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    EditorPlan->New(1);
    EditorPlan->loaded = 1;
    EditorPlan->name = "TESTPLAN";
    const StockMap& map = CurrentStockMap();
    // The index runs on from slot to slot, so each slot gets a different play from the map.
    int i = 0;
    for (int slot : slots) {
      while (i < map.count && !(map.refs[i].kind >= 3 && map.refs[i].kind <= 18)) ++i;  // offensive plays
      ASSERT_LT(i, map.count);
      PlanSlot record{};
      record.SetStock(map.refs[i++]);
      ASSERT_EQ(EditorPlan->SetSlot(&record, (int16_t)slot), 1);
    }
  }
  // The plan printed on a job begun with the options.
  const Record& print(uint16_t diagram, uint16_t logic, uint16_t title) {
    beginJob();
    EditorPrintJob->diagramOption = diagram;
    EditorPrintJob->logicOption = logic;
    EditorPrintJob->whatToPrint = kPrintPlan;
    EditorPrintJob->titlePage = title;
    PrintPlan(*EditorPlan, 1);
    // Ended before the record is returned, so that the last page is closed and counted.
    EditorPrintJob->End();
    // A reference to the recorder's last entry; each test reads it before it prints again.
    return lastRecord();
  }
  // Pages count from 0, so page 0 is the title page when there is one.
  static std::vector<std::string> textsOnPage(const Record& r, int page) {
    std::vector<std::string> out;
    for (const auto& t : r.texts)
      if (t.page == page) out.push_back(t.text);
    return out;
  }
  static bool has(const std::vector<std::string>& texts, const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
  }
};

TEST_F(PlanPrintTest, APlanWithoutRegularPlaysPrintsOnlyItsTitlePage) {
  // No slots are filled, but the plan is still new, loaded and named.
  fill({});
  roster_.city = "Springfield";
  roster_.nickname = "Hawks";
  roster_.abbreviation = "SPR";
  roster_.coach = "A. Coach";
  roster_.leagueName = "Test League";
  roster_.divisionName = "North";
  for (const bool conference : {false, true}) {
    SCOPED_TRACE(conference ? "in a conference" : "no conference");
    // An empty conference name has to drop the label as well as the value.
    roster_.conferenceName = conference ? "Eastern" : "";
    const Record& r = print(kDiagramMini, kLogicNone, kTitlePageYes);
    // One page in all: with no regular plays, no page of plays follows the title page.
    EXPECT_EQ(r.pageEnds, 1);
    const std::vector<std::string> title = textsOnPage(r, 0);
    for (const char* text : {"Game Plan:", "TESTPLAN", "Team Name:", "Springfield", "Nickname:", "Hawks", "Abbr:",
                             "SPR", "Coach:", "A. Coach", "League:", "Test League", "Division:", "North"})
      EXPECT_TRUE(has(title, text)) << text;
    EXPECT_EQ(has(title, "Conference:"), conference);
    // Labels and values come in pairs: seven pairs make 14 texts, and the conference makes it 16.
    EXPECT_EQ(title.size(), conference ? 16u : 14u);
  }
  // Without the title page nothing at all is printed.
  const Record& bare = print(kDiagramMini, kLogicNone, kTitlePageNo);
  EXPECT_TRUE(bare.texts.empty());
}

TEST_F(PlanPrintTest, ThirtyTwoAPageWithPlaysInTheSecondHalfPrintsOnePageFromSlot32) {
  // All four slots lie between 32 and 63, so the page for slots 0 to 31 has nothing on it and is
  // left out.
  fill({40, 41, 45, 50});
  const Record& r = print(kDiagramMini, kLogicNone, kTitlePageNo);
  EXPECT_EQ(r.pageEnds, 1);
  ASSERT_FALSE(r.texts.empty());
  // Slot 32 is the first of the ninth four, hence 9-1. It is empty, yet it holds its place in the
  // grid.
  EXPECT_EQ(r.texts.front().text, "9-1 - Empty") << "slot 32 first";
  EXPECT_TRUE(has(textsOnPage(r, 0), "TESTPLAN    Page 1 of 1"));
  int titles = 0;
  // Counts titles by the " - " they contain; the line with the page number has none.
  for (const auto& t : r.texts) titles += t.text.find(" - ") != std::string::npos;
  EXPECT_EQ(titles, 32) << "slots 32-63, the empty ones as \"Empty\"";
}

TEST_F(PlanPrintTest, FullSizeWithoutLogicPrintsFivePlaysOnThreePages) {
  fill({0, 7, 20, 33, 63});
  const Record& r = print(kDiagramFull, kLogicNone, kTitlePageNo);
  // Two plays to a page, so five plays need three pages. Empty slots take no room here, unlike on
  // a page of minis.
  EXPECT_EQ(r.pageEnds, 3);
  for (int page = 0; page < 3; ++page)
    EXPECT_TRUE(has(textsOnPage(r, page), "TESTPLAN    Page " + std::to_string(page + 1) + " of 3")) << page;
  std::vector<std::string> labels;
  for (const auto& t : r.texts)
    if (t.text.find(" - ") != std::string::npos) labels.push_back(t.text.substr(0, t.text.find(' ')));
  // A label is the slot divided by 4 plus one, then the remainder plus one: slot 7 gives 2-4, slot
  // 20 gives 6-1 and slot 63 gives 16-4.
  EXPECT_EQ(labels, (std::vector<std::string>{"1-1", "2-4", "6-1", "9-2", "16-4"}));
}

TEST_F(PlanPrintTest, TheListHasItsHeadingAndEverySlot) {
  fill({3});
  const Record& r = print(kDiagramNone, kLogicNone, kTitlePageYes);
  // The title page and a single list page, as 64 cells hold all the regular slots.
  EXPECT_EQ(r.pageEnds, 2);
  EXPECT_TRUE(has(textsOnPage(r, 1), "Regular Plays"));
  // The title page is not counted in the numbering, so the second sheet is page 1 of 1.
  EXPECT_TRUE(has(textsOnPage(r, 1), "TESTPLAN    Page 1 of 1"));
}

}  // namespace
