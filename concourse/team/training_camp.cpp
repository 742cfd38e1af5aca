// The training camp screen: the screen with its tab bar and league popup,
// the team header with its team list, the grid of 64 cells with their row
// rule, the default split, storing, the question before incomplete rows
// are left, and the printed grid.
#include "training_camp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontframe/display_routines.h"
#include "frontframe/help.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/team.h"
#include "requesters/0542-training-league-jump.h"
#include "league/league_screens.h"
#include "league/team_data.h"
#include "screens.h"
#include "team_hub.h"
#include "team_news.h"
#include "team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

// Keeps two copies of an 8 by 8 grid behind the editable cells: saved mirrors the team, working
// follows the cells. fillFromTeam loads both; an edited cell goes through TrainingCellEdited,
// which reads its row back from the gadget texts into working; StoreTrainingGrid writes working to
// the team and makes the copies equal again. The tabs and the league popup leave through leaveFor,
// which parks the destination in pendingJump while changed rows are dealt with. The copies are in
// stored byte order and the gadgets in screen column order, so values pass through
// kTrainingColumnByte between them.
const int16_t kTrainingCellGadgets[kTrainingCells] = {
    79,  80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
    124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143};

namespace {

// Gadgets of 540.
constexpr int kCampTitle = 2, kCampToDraft = 4, kCampToRoster = 5, kCampToStats = 6, kCampToNews = 7,
              kCampToHub = 8, kCampToOffice = 9, kCampOwnTab = 10, kCampToLeague = 11, kCampToMenu = 13,
              kCampLeagueName = 109;
// The -1 ends the list for the loop that hides these gadgets before the first draw. The same list
// then goes to RevealGadgets, so a gadget added here is both hidden and revealed.
const int16_t kCampRevealed[] = {kCampToDraft, kCampToRoster, kCampToStats, kCampToNews, kCampToHub, kCampToOffice,
                                 kCampOwnTab, kCampToLeague, kCampToMenu, kTrainingStore, kTrainingDefaults, -1};
const int16_t kCampTabsNotYet[] = {-1};
constexpr int kCampJumpExit = req_training_league_jump::kBack;
constexpr int kStoreAnyway = 3, kStay = 4;
constexpr int kLeagueNameFont = 6, kCellFont = 1, kCellChars = 5, kCellSelected = 251, kCellColour = 255;
constexpr uint16_t kReadOnly = 0x80;
// The logo's palette: 16 entries from 230 (the set-up panel's side 1).
constexpr int kLogoFirst = 230, kLogoEntries = 16;
const char kNotFoundTitle[] = "You're in the game directory?";
const char* const kGroupNames[8] = {"QBs", "RBs", "RECs", "OLs", "DLs", "LBs", "DBs", "P/K"};
const char* const kDrillNames[8] = {"Wind Sprints", "Footwork Drills", "Ball Handling", "Weight Training",
                                    "Speed Drills", "Daily Doubles", "Game Films", "Scrimmages"};
const char* const kDrillCodes[8] = {"AC", "AG", "HA", "ST", "SP", "EN", "IN", "DI"};

// Both copies are indexed 8 * row + stored byte, not by screen column. Equal contents mean there
// is nothing to store, which is how TrainingGridChanged decides.
int8_t saved[kTrainingCells];
int8_t working[kTrainingCells];
// The screen to go to once leaving is settled. It outlives the call that set it, because the leave
// question is answered later in its own handler; null means no jump is waiting.
void (*pendingJump)();
CFXTimer* effects;
CRequester* grid;
CRequester* header;
CRequester* question;
CRequester* jump;

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }

void show(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Show(on ? 1 : 0);
}

// A search rather than a subtraction, because the gadget numbers have a gap: 84 is index 5 but 86
// is index 6. Gives -1 for a gadget that is no cell.
int cellIndex(int gadget) {
  for (int i = 0; i < kTrainingCells; ++i)
    if (kTrainingCellGadgets[i] == gadget) return i;
  return -1;
}

// A value outside 0-100 shows as 0.
void showValue(CGadget* g, int value) {
  if (!g) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value < 0 || value > 100 ? 0 : value);
  g->setString(text);
  g->setRedraw();
}

// A cell's number as typed, kept within 0-100.
int cellNumber(int index) {
  CGadget* g = find(grid, kTrainingCellGadgets[index]);
  // Zeroed so that a missing gadget reads as an empty text, which strtol turns into 0, as it does
  // a text that does not begin with a number.
  char text[32] = {};
  if (g) g->getString(text);
  long v = std::strtol(text, nullptr, 10);
  return v < 0 ? 0 : v > 100 ? 100 : (int)v;
}

// Adds what the cells show, not the working copy. Each cell is held to 0-100 but the sum is not:
// two cells of 80 give 160.
int shownTotal(int row) {
  int sum = 0;
  for (int c = 0; c < 8; ++c) sum += cellNumber(8 * row + c);
  return sum;
}

void showTotal(int row) { showValue(find(grid, kTrainingTotalGadget + row), shownTotal(row)); }

// Screen column c takes its number from byte kTrainingColumnByte[c] of the working row. The total
// comes after the row's cells because it is summed from their texts.
void showGrid() {
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c)
      showValue(find(grid, kTrainingCellGadgets[8 * r + c]), working[8 * r + kTrainingColumnByte[c]]);
    showTotal(r);
  }
}

// No current team counts as computer-run. Both states are set each time, so a human team chosen
// after a computer-run one gets its cells and buttons back.
void lockForComputerTeam() {
  bool human = CurrentTeam && CurrentTeam->GetControl() != 0;
  for (int16_t n : kTrainingCellGadgets)
    if (CGadget* g = find(grid, n)) g->toggleAttribute(kReadOnly, human ? 0 : 1);
  CRequester* screen = GetHeadRequester();
  for (int n : {kTrainingStore, kTrainingDefaults})
    if (CGadget* g = find(screen, n)) g->Enable(human ? 1 : 0, 0);
}

void showLogo() {
  CGadget* g = find(header, kTrainingLogo);
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  if (!b || !b->GetFilename() || !CurrentTeam || !CurrentLeague) return;
  CBOAFile archive;
  if (!archive.open(b->GetFilename())) return;
  archive.LoadCellHeaders();
  // A league without the built-in teams takes cell 32 whatever the team's own logo is; a negative
  // cell number loads nothing and leaves the bitmap as it was.
  int cell = CurrentLeague->GetBuiltInTeams() ? LogoCellNumber(CurrentTeam->GetLogo()) : 32;
  if (VOZ_CELL* c = cell >= 0 ? archive.LoadCellNum(cell, 0) : nullptr) {
    b->SetCellPtr(c, 1);
    b->SetCellName(archive.GetCellName(cell));
  }
  archive.close();
}

// After the header has drawn: the logo's own colours.
void logoPalette() {
  CGadget* g = find(header, kTrainingLogo);
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  VOZ_RGB* rgb = b ? b->GetPaletteEntries() : nullptr;
  // The bitmap's palette must cover the whole range 230 to 245, or the call below would read
  // outside its entries. They start at GetPalFrom, so with a palette from 224 the first colour
  // wanted is at offset 6.
  if (!rgb || b->GetPalFrom() > kLogoFirst || b->GetPalTo() < kLogoFirst + kLogoEntries - 1) return;
  CRequester::setPaletteEntries(kLogoFirst, kLogoEntries, rgb + (kLogoFirst - b->GetPalFrom()));
}

// Runs on entry and again as the team chooser's callback. Both copies get the same bytes, so a
// freshly shown team counts as unchanged; edits still in working are overwritten, which is why the
// team handler stores first. A missing training row becomes eight zeros.
void fillFromTeam() {
  Team* t = CurrentTeam;
  if (!t) return;
  ShowCurrentTeamName(header, kTrainingTeamName);
  showLogo();
  for (int r = 0; r < 8; ++r) {
    const uint8_t* row = t->GetTrainingRow(r);
    for (int b = 0; b < 8; ++b) saved[8 * r + b] = row ? (int8_t)row[b] : 0;
  }
  std::memcpy(working, saved, sizeof working);
  showGrid();
  lockForComputerTeam();
  DrawAllRequesters(nullptr, 1);
}

// Only exactly 100 passes: a row at 90 and a row of zeros both count as incomplete.
bool allRowsComplete() {
  for (int r = 0; r < 8; ++r)
    if (shownTotal(r) != 100) return false;
  return true;
}

// Leaving: a changed grid stored when every row is whole, else the
// question; then the pending screen.
void leave() {
  if (TrainingGridChanged()) {
    if (!allRowsComplete()) {
      question = OpenPopupWithFlag8(kTrainingLeaveQuestion);
      question->setHandleFunc(trainingcamp::TrainingLeaveQuestionHandler);
      question->Show(1);
      DrawAllRequesters(nullptr, 1);
      // pendingJump stays set here; the question's handler either clears it or calls leave again.
      return;
    }
    StoreTrainingGrid();
  }
  // Taken and cleared before the call, so that no old destination is left behind once the next
  // screen is up.
  void (*target)() = pendingJump;
  pendingJump = nullptr;
  CloseTrainingCamp();
  if (target) target();
}

void leaveFor(void (*target)()) {
  pendingJump = target;
  leave();
}

// Null for a number that is no tab, which the screen handler takes as nothing to do. The league
// tab is handled there instead, since it opens a popup and does not leave at once.
void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kCampToDraft: return EnterTeamDataScreen;
    case kCampToNews: return TeamNewsScreen;
    case kCampToRoster: return RosterScreen;
    case kCampToHub: return TeamHubScreen;
    case kCampToOffice: return FrontOfficeScreen;
    case kCampToStats: return TeamStatsScreen;
    case kCampToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

// pendingJump is a plain function pointer and cannot carry an argument, so each league screen gets
// its own small function below that binds it to this one.
void ensureLeagueThen(void (*screen)()) {
  EnsureQuickStartLeague();
  screen();
}

void toLeagueMenu() { ensureLeagueThen(LeagueMenuScreen); }
void toInfo() { ensureLeagueThen(LeagueInfoScreen); }
void toWeek() { ensureLeagueThen(ScheduleWeekScreen); }
void toBeginSeason() { ensureLeagueThen(BeginSeasonScreen); }
void toReports() { ensureLeagueThen(LeagueReportsScreen); }
void toOffice() { ensureLeagueThen(SeasonOffice); }
void toLeaders() { ensureLeagueThen(LeagueLeadersScreen); }

void (*jumpTarget(int gadget))() {
  switch (gadget) {
    case req_training_league_jump::kLeagueMenu: return toLeagueMenu;
    case req_training_league_jump::kLeagueInfo: return toInfo;
    case req_training_league_jump::kWeek: return toWeek;
    case req_training_league_jump::kBeginSeason: return toBeginSeason;
    case req_training_league_jump::kReports: return toReports;
    case req_training_league_jump::kSeasonOffice: return toOffice;
    case req_training_league_jump::kLeaders: return toLeaders;
    default: return nullptr;
  }
}

void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

// Turns the grid round: on paper a line is a drill and a column a group, while the cells are
// numbered group by group, hence 8 * r + c with r in the inner loop. The texts come from the
// gadgets, so edits not yet stored are printed too.
void printGrid() {
  Team* t = CurrentTeam;
  if (!t) return;
  static ReportPrinter printer;
  char text[96];
  std::snprintf(text, sizeof text, "%s%s", t->GetCity(), " Training Camp Stats");
  printer.SetTitle(text, 0);
  printer.AddHeading1("Training Camp Stats");
  printer.AddRule();
  printer.AddHeading2(t->GetCity());
  printer.BeginTable();
  printer.BeginRow();
  printer.AddCell("*$");
  printer.AddCell("A C T I V I T Y");
  for (const char* g : kGroupNames) printer.AddCell(g);
  printer.EndRow();
  for (int c = 0; c < 8; ++c) {
    printer.BeginRow();
    printer.AddCell(kDrillCodes[c]);
    printer.AddCell(kDrillNames[c]);
    for (int r = 0; r < 8; ++r) {
      char cell[32] = {};
      if (CGadget* g = find(grid, kTrainingCellGadgets[8 * r + c])) g->getString(cell);
      printer.AddCell(cell);
    }
    printer.EndRow();
  }
  printer.BeginRow();
  printer.AddCell("*$");
  printer.AddCell("T O T A L S");
  for (int r = 0; r < 8; ++r) {
    int total = shownTotal(r);
    std::snprintf(text, sizeof text, "%d%s", total > 100 ? 0 : total, "%");
    printer.AddCell(text);
  }
  printer.EndRow();
  printer.EndTable();
  printer.EndReport();
  printer.Print();
}

}  // namespace

void TrainingCampScreen() {
  CloseTrainingCamp();
  EnsureCurrentTeam();
  CRequester* r = LoadRequester(kLoadScreen, kTrainingCamp, nullptr, nullptr, nullptr);
  // Cleared before any popup is opened, so that find and show do nothing for one not opened yet
  // instead of reaching a requester of an earlier visit.
  grid = header = question = jump = nullptr;
  SetScreenHandler(trainingcamp::TrainingCampHandler);
  if (CGadget* g = find(r, kCampLeagueName); g && CurrentLeague) {
    g->setFont(kLeagueNameFont);
    g->setString(CurrentLeague->GetLeagueName());
    FitGadgetTextFont(g);
    g->Hide();
  }
  show(r, kCampTitle, false);
  pendingJump = nullptr;
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  disable(r, kCampTabsNotYet);
  for (const int16_t* n = kCampRevealed; *n != -1; ++n) show(r, *n, false);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);

  effects = StartTwinkleTimer(r, anchor);
  SlideInGadget(find(r, kCampTitle), 1);
  RevealGadgets(r, kCampRevealed);
  if (CGadget* g = find(r, kCampOwnTab)) {
    g->setFlags(kGadToggledOn, 1);
    g->Enable(0, 0);
  }
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);

  grid = OpenPopupRequester(kTrainingGrid);
  grid->setHandleFunc(trainingcamp::TrainingGridHandler);
  header = OpenPopupRequester(kTrainingTeam);
  header->setHandleFunc(trainingcamp::TrainingTeamHandler);
  header->setAfterDraw(logoPalette);
  RECT rect;
  header->getWindowRect(&rect);
  CFX::prepareBkgnd(1, &rect);
  SpinOpenRequester(header, 1);
  header->Show(1);
  // Drawn before the screen is kept as the background that the sparkles
  // put back: kept without it, a sparkle on the name cut a piece out.
  show(r, kCampLeagueName, true);
  if (CGadget* g = find(r, kCampLeagueName)) g->Draw(nullptr);
  CFX::prepareBkgnd(1, nullptr);
  POINT c;
  grid->getWindowCenter(&c);
  ZoomOpenRequester(grid, c.x, c.y, 1);
  grid->Show(1);

  for (int i = 0; i < kTrainingCells; ++i) {
    auto* cell = dynamic_cast<CEditGadget*>(find(grid, kTrainingCellGadgets[i]));
    if (!cell) continue;
    int row = i / 8, column = i % 8;
    // Above and below run along one group's drills and wrap: column 0 has column 7 above it,
    // column 7 has column 0 below. Adding 7 instead of subtracting 1 keeps the remainder from
    // going negative.
    cell->setAbove(dynamic_cast<CEditGadget*>(find(grid, kTrainingCellGadgets[8 * row + (column + 7) % 8])));
    cell->setBelow(dynamic_cast<CEditGadget*>(find(grid, kTrainingCellGadgets[8 * row + (column + 1) % 8])));
    cell->setReleaseFunc(TrainingCellEdited);
    cell->setSelColor(kCellSelected);
    cell->setUnselColor(kCellColour);
    cell->setFont(kCellFont);
    cell->setNumChars(kCellChars);
  }

  // Comes last because it needs the header, the grid and the screen's own buttons to be there.
  fillFromTeam();
}

void CloseTrainingCamp() { FreeEffectTimer(effects); }

void TrainingCellEdited(short gadget) {
  int index = cellIndex(gadget);
  if (index < 0) return;
  int row = index / 8;
  int value = cellNumber(index);
  // shownTotal counts this cell too, so its number is taken out to get what the other seven hold.
  // With 80 elsewhere and 40 typed, the sum of 120 is over 100 and the cell is cut to 20.
  int others = shownTotal(row) - value;
  if (value + others > 100 && value != 0) value = 100 - others < 0 ? 0 : 100 - others;
  showValue(find(grid, gadget), value);
  showTotal(row);
  // Read back after the cut, so working holds the numbers shown, not the one typed.
  for (int c = 0; c < 8; ++c) working[8 * row + kTrainingColumnByte[c]] = (int8_t)cellNumber(8 * row + c);
}

void LoadTrainingDefaults(const char* fileName) {
  TrainingSplit split = ReadTrainingSplit(fileName);
  if (!split.Complete()) {
    // A short file would leave part of the grid from the file and part as
    // it was: nothing is taken.
    std::string text = split.Fault(fileName) + "\n";
    MyMessageBox(hwndApp, text.c_str(), kNotFoundTitle, MB_ICONSTOP);
    return;
  }
  // The file runs column by column: with eight rows, number 10 is row 2 of column 1. Each number
  // meets the cell rule while later columns still hold their old values, so an old 100 in column 7
  // cuts columns 0 to 6 to 0 before column 7 gets its own number. Only the cells and working
  // change; the team waits for a store.
  for (int n = 0; n < kTrainingNumbers; ++n) {
    int column = n / kTrainingRows, row = n % kTrainingRows;
    int16_t gadget = kTrainingCellGadgets[8 * row + column];
    if (CGadget* g = find(grid, gadget)) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", (int)split.rows[row][kTrainingColumnByte[column]]);
      g->setString(text);
    }
    TrainingCellEdited(gadget);
  }
  DrawAllRequesters(nullptr, 1);
}

void StoreTrainingGrid() {
  Team* t = CurrentTeam;
  if (!t) return;
  for (int r = 0; r < 8; ++r) {
    uint8_t row[8];
    for (int b = 0; b < 8; ++b) row[b] = (uint8_t)working[8 * r + b];
    t->SetTrainingRow(r, row);
  }
  StoreEditedTeam(t, 0);
  // From here on TrainingGridChanged is false, and leave relies on that to go straight through
  // after a store. Without a current team this point is not reached and the copies stay as they
  // were.
  std::memcpy(saved, working, sizeof saved);
}

bool TrainingGridChanged() { return std::memcmp(saved, working, sizeof saved) != 0; }
int TrainingRowTotal(int row) { return row >= 0 && row < 8 ? shownTotal(row) : 0; }
int TrainingWorkingValue(int row, int byte) {
  return row >= 0 && row < 8 && byte >= 0 && byte < 8 ? working[8 * row + byte] : 0;
}

namespace trainingcamp {

void TrainingCampHandler(int16_t gadget) {
  switch (gadget) {
    case kTrainingStore:
      StoreTrainingGrid();
      return;
    case kTrainingDefaults:
      LoadTrainingDefaults(kTrainingFile);
      return;
    case kCampToLeague:
      jump = OpenLeagueJumpPopup(kTrainingLeagueJump, kCampJumpExit, TrainingLeagueJumpHandler, nullptr);
      return;
    default:
      break;
  }
  if (void (*target)() = tabTarget(gadget)) leaveFor(target);
}

void TrainingGridHandler(int16_t gadget) {
  if (gadget == kTrainingPrint) printGrid();
}

void TrainingTeamHandler(int16_t gadget) {
  if (gadget != kTrainingTeamName) return;
  // A changed grid is stored before another team's is shown.
  if (TrainingGridChanged()) StoreTrainingGrid();
  // Incomplete rows are stored on this path without the question, which belongs to leave alone.
  TeamChooserPopup(kTrainingTeamList, fillFromTeam, nullptr);
}

void TrainingLeagueJumpHandler(int16_t gadget) {
  void (*target)() = jumpTarget(gadget);
  // Back has no target but still has to close the popup; other gadgets without a target are
  // ignored.
  if (gadget != kCampJumpExit && !target) return;
  if (jump) jump->Hide();
  DrawAllRequesters(nullptr, 1);
  if (target) leaveFor(target);
}

void TrainingLeaveQuestionHandler(int16_t gadget) {
  if (gadget != kStoreAnyway && gadget != kStay) return;
  if (question) {
    question->Hide();
    question = nullptr;
  }
  DrawAllRequesters(nullptr, 1);
  if (gadget == kStay) {
    // Staying drops the destination only. The edits remain in the cells and in working, so the
    // next tab asks again while a row is incomplete.
    pendingJump = nullptr;
    return;
  }
  // Storing makes the two copies equal, so the leave that follows finds nothing changed, skips the
  // row check and goes to pendingJump instead of asking again.
  StoreTrainingGrid();
  leave();
}

}  // namespace trainingcamp
