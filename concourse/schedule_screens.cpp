// The schedule screens: the week screen (604) with the week's games as a
// table with three tick columns (605), the older week view (13) and one
// team's season (9), over one shared record.
#include "schedule_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/report.h"
#include "frontframe/report_pages.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "frontframe/string_arena.h"
#include "front_end.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/calender.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "pregame.h"
#include "screens.h"
#include "team_office.h"
#include "team/team_screens.h"
#include "season_office.h"
#include "setup_screens.h"
#include "ui/fx.h"

// Gadget numbers of the three tick columns, indexed by table row. They don't follow the rows
// exactly: here rows 1 and 2 are 13 and 12. Go through these tables and never compute a box number
// from a row.
const int16_t kPlayBoxes[kTableRows] = {11, 13, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Rows 2 and 3 are swapped here too, and 31 is no box. Together the three tables lie within 11 to
// 56, the range WeekScreenHandler's default case takes for tick boxes.
const int16_t kSimBoxes[kTableRows] = {26, 27, 29, 28, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
const int16_t kFastBoxes[kTableRows] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};

namespace {

// The one record shared by the three screens. GetScheduleState creates it on first use and
// FreeScheduleScreenState frees it, so a ScheduleState pointer taken before a call that frees is
// dead after it.
ScheduleState* record;
// Requester 13 holds 15 lines, requester 9 22, of 47 bytes each.
constexpr int16_t kWeekArenaBytes = 705, kTeamArenaBytes = 1034;
// The week title's font in the week table's file.
constexpr int16_t kWeekTitleFont = 0;
// Both line-based screens draw their text from this arena and reset it when they open. Line
// pointers from before a reset must not be used again, which is why each screen fills its pointer
// table anew.
StringArena scheduleArena(0);

// Borrowed pointers to the open requesters, null when there is none. Freeing the state just
// forgets them; it neither hides nor deletes anything.
CRequester* weekScreen;
CRequester* weekTable;
CRequester* oldWeekScreen;
CRequester* teamScreen;
CRequester* popup;

// Gadgets of requester 13.
constexpr int kOldPrevious = 10, kOldNext = 13, kOldClose = 12, kOldQueue = 55, kOldQueueRemote = 118,
              kOldPrint = 114, kOldExtras = 116, kOldPlay = 121, kFirstTriple = 61, kFirstOldTitle = 33,
              kOldPast = 6, kOldCurrent = 2, kOldFuture = 5;
// Gadgets of requester 9.
constexpr int kTeamPrint = 2, kTeamEdit = 4, kTeamHeader = 6, kTeamPlayThis = 55, kTeamSimThis = 56, kTeamNothing = 59;
constexpr int kRegularRows = 18, kPlayoffRows = 4;
// Popups.
constexpr int kProBowl = 2, kRatingsEditor = 3, kExtrasBack = 4, kPopupExit = 600, kCompleteRosters = 1,
              kRostersClose = 2;

constexpr int kRunsCaption = week_screen::kRestCaption;
// Both lists end in -1. This longer one also serves to hide the buttons before the reveal, so any
// gadget added to kRevealPlain must be added here as well, or it would already show in the first
// picture.
const int16_t kRevealWithRuns[] = {week_screen::kToLeague,     week_screen::kToInformation, week_screen::kToThisWeek,
                                   week_screen::kToKickOff,    week_screen::kToReports,     week_screen::kToOffice,
                                   week_screen::kToLeaders,    week_screen::kRestUnattended, week_screen::kRestFast,
                                   week_screen::kTeams,        week_screen::kMainMenu,      -1};
const int16_t kRevealPlain[] = {week_screen::kToLeague,  week_screen::kToInformation, week_screen::kToThisWeek,
                                week_screen::kToKickOff, week_screen::kToReports,     week_screen::kToOffice,
                                week_screen::kToLeaders, week_screen::kTeams,         week_screen::kMainMenu,
                                -1};
// The screens of later work: shown disabled until they are in the program.
const int16_t kTeamPopupNotYet[] = {-1};

// A row of the week table as the rebuild found it.
enum RowState : uint8_t { kRowEmpty, kPlayed, kUnplayed, kPaused };
// The scores and the overtime mark are filled in for played games alone. fillRows clears the table
// with memset, so kRowEmpty has to remain the value 0.
struct Row {
  RowState state;
  uint8_t game;
  Team* home;
  Team* road;
  uint8_t homeScore, roadScore, overtime;
};
// What the week table currently shows. The status lists fetch their text from here by row number
// whenever they are drawn, long after fillRows has run, so it must keep matching the lists.
Row rows[kTableRows];
// One buffer for all status texts: a result of WeekStatusText holds until the next call. Its last
// byte is no text but the game number, with 0x80 added for a game still to be played.
char statusBuffer[kStatusBytes];

// Accepts a null requester, so the helpers built on it do nothing when a screen is not open or
// lacks the gadget.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void showGadget(CRequester* r, int number, bool show) {
  if (CGadget* g = find(r, number)) g->Show(show ? 1 : 0);
}

void enableGadget(CRequester* r, int number, bool enable) {
  if (CGadget* g = find(r, number)) g->Enable(enable ? 1 : 0, 0);
}

void setTick(CRequester* r, int number, bool on) {
  CGadget* g = find(r, number);
  if (g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on ? 1 : 0, 0);
}

// Anything but the full size is fatal here, so the screens can count on room for all their lines.
void resetArena(int16_t size) {
  if (scheduleArena.Reset(size) != size) FatalError("Sched", __LINE__, 38);
}

bool remoteWeekFiles() { return RemoteSettings.mode == 1; }

// The exit code the module was entered with.
int enteredCode() { return GlueApp.GetExitFlag(); }

// Clears the code in both places that carry it. If one kept it, the same code could be acted on
// again the next time the week screen opens.
void clearEnteredCode() {
  GlueApp.SetExitFlag(0);
  ModuleExitCode = 0;
}

CListGadget* list(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// The list item is itself the text pointer. The city names added in fillTable belong to the teams
// and are not copied there.
const char* namesText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

// The status columns ignore their item and look the row up in rows, so list row and table row have
// to be the same number.
const char* homeStatusText(CListGadget*, int row, void*) { return WeekStatusText(row, 0); }
const char* roadStatusText(CListGadget*, int row, void*) { return WeekStatusText(row, 1); }
const char* weekListText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

void rostersPopupHandler(int16_t gadget);
void extrasHandler(int16_t gadget);
// The lines of requesters 13 and 9, from the schedule arena: text, and the
// info byte at kInfoByte.
char* oldLines[kTableRows];
// Entries 0 to 17 are the regular weeks. Entries 18 to 21 are the playoff rounds by their bit in
// the playoff code, not by the order in which they are played.
char* teamLines[kRegularRows + kPlayoffRows];
int lineGame(const char* line);
bool lineUnplayed(const char* line);
char* arenaLine();
void teamPopupHandler(int16_t gadget);

void openRostersPopup() {
  popup = OpenPopupWithExit(kRostersPopup, kPopupExit);
  popup->setHandleFunc(rostersPopupHandler);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(popup, 1);
  popup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void closePopup() {
  if (!popup) return;
  CRequester* p = popup;
  // Forgotten before it is hidden, so a call arriving while it hides finds no popup and returns.
  popup = nullptr;
  p->Hide();
  DrawAllRequesters(nullptr, 1);
}

// Any button closes the popup, but only kCompleteRosters fills the rosters and allows play. The
// press that brought the popup up is not repeated; the user has to press Play or Sim again.
void rostersPopupHandler(int16_t gadget) {
  if (gadget == 0) return;
  if (popup) {
    SpinCloseRequester(popup, 1);
    closePopup();
  }
  if (gadget == kCompleteRosters && CurrentLeague) {
    CurrentLeague->FillAllRosters();
    GetScheduleState()->canPlay = 1;
  }
}

void recomputeCanPlay() {
  ScheduleState* s = GetScheduleState();
  s->canPlay = 1;
  // Play is barred without a league, while CountTrades(0) is not 0, or when CompleteCpuRosters
  // returns 0. The tests stop at the first that applies, so the computer teams' rosters are not
  // completed while trades are counted.
  if (!CurrentLeague || CurrentLeague->CountTrades(0) != 0 || CurrentLeague->CompleteCpuRosters() == 0) s->canPlay = 0;
}

// ---- the week table ---------------------------------------------------------------------

void fillRows(Schedule* schedule, int week) {
  std::memset(rows, 0, sizeof rows);
  if (!schedule) return;
  const int games = schedule->GetInfo(1, week);
  for (int i = 0; i < kTableRows && i < games; ++i) {
    // SelectGame makes the game current in the schedule, and the GetGame calls below read that
    // one. It has to come first for each row.
    if (!schedule->SelectGame(week, i)) continue;
    Row& row = rows[i];
    row.game = (uint8_t)i;
    row.home = schedule->GetGameTeam(0);
    row.road = schedule->GetGameTeam(1);
    // Flag 1 is set while the game is still to be played. Just then can it be a paused one, which
    // shows by a suspended folder other than -1.
    if (!schedule->GetGameFlag(1)) {
      row.state = kPlayed;
      row.homeScore = schedule->GetGameSide(1, 0);
      row.roadScore = schedule->GetGameSide(1, 1);
      row.overtime = schedule->GetGameFlag(0);
    } else {
      row.state = CurrentGame && CurrentGame->GetSuspendedFolder(week, i) != -1 ? kPaused : kUnplayed;
    }
  }
}

void refreshButtons(CRequester* r) {
  ScheduleState* s = GetScheduleState();
  // Games can be started from the current week alone. With week 6 current and week 5 on show, all
  // three buttons are off; after the season currentWeek is negative and they stay off too.
  const bool current = s->shownWeek == s->currentWeek && s->currentWeek >= 0;
  bool play = false, sim = false, fast = false;
  for (int i = 0; i < kTableRows; ++i) {
    play = play || BoxTicked(r, kPlayBoxes[i]);
    sim = sim || BoxTicked(r, kSimBoxes[i]);
    fast = fast || BoxTicked(r, kFastBoxes[i]);
  }
  enableGadget(r, kWeekPlay, current && play);
  enableGadget(r, kWeekSim, current && sim);
  enableGadget(r, kWeekFast, current && fast);
}

void fillTable(CRequester* r) {
  ScheduleState* s = GetScheduleState();
  fillRows(s->schedule, s->shownWeek);
  CListGadget* homeNames = list(r, kHomeNames);
  CListGadget* roadNames = list(r, kRoadNames);
  CListGadget* homeStatus = list(r, kHomeStatus);
  CListGadget* roadStatus = list(r, kRoadStatus);
  // Stands in for the name of a missing team, so that the row still gets an entry and the names
  // stay level with the other columns.
  static char empty[1];
  for (int i = 0; i < kTableRows; ++i) {
    const Row& row = rows[i];
    showGadget(r, kFirstRowFrame + i, row.state != kRowEmpty);
    // Boxes appear for unplayed games of the current week. Paused games get none, so neither Play
    // nor a queued column picks them up.
    const bool boxes = row.state == kUnplayed && s->shownWeek == s->currentWeek;
    for (const int16_t* column : {kPlayBoxes, kSimBoxes, kFastBoxes}) {
      showGadget(r, column[i], boxes);
      // Cleared even when hidden, so no tick survives from the week shown before.
      setTick(r, column[i], false);
    }
    if (boxes) {
      // A game with at least one team under control 1 is offered for playing; the others go to the
      // league's usual column. With the road team alone under control 1 and fastSim set, the play
      // box is still the one ticked.
      const bool human = (row.home && row.home->GetControl() == 1) || (row.road && row.road->GetControl() == 1);
      setTick(r, human ? kPlayBoxes[i] : s->fastSim ? kFastBoxes[i] : kSimBoxes[i], true);
    }
    if (row.state == kRowEmpty) continue;
    if (homeNames) homeNames->Add(row.home ? const_cast<char*>(row.home->GetCity()) : empty);
    if (roadNames) roadNames->Add(row.road ? const_cast<char*>(row.road->GetCity()) : empty);
    // The status text comes from the row, not from these items: 0 and 1 mark the sides of a played
    // game, a team pointer an open one.
    void* homeItem = row.state == kPlayed ? (void*)(intptr_t)0 : row.home;
    void* roadItem = row.state == kPlayed ? (void*)(intptr_t)1 : row.road;
    if (homeStatus) homeStatus->Add(homeItem);
    if (roadStatus) roadStatus->Add(roadItem);
    if (row.state == kPaused) {
      showGadget(r, kPausedLegend, true);
      showGadget(r, kPausedLegend2, true);
    }
  }
}

void fillWeekList(CRequester* r, const Schedule* schedule) {
  CListGadget* weeks = list(r, kWeekList);
  if (!weeks || !schedule) return;
  const int regular = schedule->GetInfo(3, 0);
  // The entries go in week order from 0, since the handler takes the selected index directly as
  // the week to show. The bound keeps regular weeks from running into the names of the playoff
  // rounds.
  for (int w = 0; w < regular && w < kFirstRoundName; ++w) weeks->Add(const_cast<char*>(WeekNames[w]));
  // One bit for each round held. Code 13, bits 0, 2 and 3, adds three names and skips the second
  // round's.
  const int code = schedule->GetPlayoffCode();
  for (int bit = 0; bit < 4; ++bit)
    if (code & (1 << bit)) weeks->Add(const_cast<char*>(WeekNames[kFirstRoundName + bit]));
}

void rebuildWeekTable() {
  CRequester* r = weekTable;
  if (!r) return;
  // The lists are emptied first because the fill functions below append to them.
  for (int n : {kHomeNames, kRoadNames, kHomeStatus, kRoadStatus, kWeekList})
    if (CListGadget* l = list(r, n)) l->Reset();
  showGadget(r, kPausedLegend, false);
  showGadget(r, kPausedLegend2, false);
  ScheduleState* s = GetScheduleState();
  // A new record is all zeros, so entryMode 0 means not yet set up. Later rebuilds just check
  // canPlay again; setting up once more would move shownWeek back to the current week and lose the
  // week picked from the list.
  if (s->entryMode == 0)
    InitScheduleStateAfterReplay(1);
  else
    recomputeCanPlay();
  if (CGadget* g = find(r, kWeekDate)) {
    g->setFont(1);
    g->setString(ScheduleDate(CurrentLeague).c_str());
  }
  if (CGadget* g = find(r, kWeekTitle)) {
    // The longest round names are wider than the title in its own font.
    g->setFont(kWeekTitleFont);
    g->setString(s->schedule ? WeekTitle(*s->schedule, s->shownWeek) : "");
    FitGadgetTextFont(g);
  }
  fillWeekList(r, s->schedule);
  fillTable(r);
  // Comes after fillTable, as the buttons depend on which boxes are shown and ticked.
  refreshButtons(r);
  s->twoPlayerMode = 0;
  // The week list closes with each rebuild, including the one its own selection starts.
  showGadget(r, kWeekList, false);
  DrawAllRequesters(nullptr, 1);
}

void setUpList(CRequester* r, int number, ListTextFunc text, int rowHeight) {
  CListGadget* l = list(r, number);
  if (!l) return;
  l->setFont(1);
  l->setGetFunc(text);
  // A height of 0 leaves the list's own row height alone, as the week list wants.
  if (rowHeight > 0) l->setItemHeight(rowHeight);
}

// Hidden boxes are passed over, so played and paused games are not ticked along with the rest of
// the column.
void tickColumn(CRequester* r, const int16_t* column) {
  for (int i = 0; i < kTableRows; ++i)
    if (CGadget* g = find(r, column[i]); g && !g->isHidden()) setTick(r, column[i], true);
}

void weekRowDoubleClick(int, int, int, unsigned);

// The sim (6) and fast (7) buttons: the ticked column queued.
void queueColumn(int gadget) {
  ScheduleState* s = GetScheduleState();
  // Asked before anything is changed: with play barred, the popup opens and neither the league's
  // setting nor the game files are touched.
  if (!s->canPlay) {
    openRostersPopup();
    return;
  }
  const int fast = gadget == kWeekFast ? 1 : 0;
  CurrentGame->SetFastSim(fast);
  // The column chosen is the one ticked next week: the league keeps it
  // (the module is left before the next week is shown).
  if (CurrentLeague && CurrentLeague->GetFastSim() != fast) {
    CurrentLeague->SetFastSim(fast);
    CurrentLeague->Save();
  }
  // The game files are rotated before the games are queued. The other launch paths on the week
  // table keep the same order.
  RotateGameFiles(1);
  QueueTickedGames(gadget);
}

void printForSeasonRun() {
  // The reports of a season run are printed on request only; with the setting off this does
  // nothing.
  if (!ReportPrinter::PrintDuringSeasonRuns()) return;
  ReportPages(CurrentLeague, 0);
  PrintScheduleReports();
}

bool pressable(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && !g->isHidden() && !g->isDisabled();
}

// A run of seasons turns every press into the rest of the season, so that
// the run goes on by itself after each week (a plain Sim stopped after
// one): in the action game when Sim can be pressed; in the fast simulation
// when only Fast can (the league plays its games fast: closing there ended
// the run with nothing played). A season that is over goes on in the
// season office.
int16_t seasonRunPress(int16_t gadget) {
  // In a run UnattendedPress answers kWeekSim when that button can be pressed and kWeekClose
  // otherwise, so comparing with kWeekSim tells whether there is anything to simulate.
  if (UnattendedPress(weekTable, gadget, kWeekSim, kWeekClose) == kWeekSim) {
    printForSeasonRun();
    return kRestUnattended;
  }
  if (pressable(weekTable, kWeekFast)) {
    printForSeasonRun();
    return kRestFast;
  }
  // Neither button can be pressed. A negative current week means the season is over and leads to
  // the office; in any other case the screen closes.
  return GetScheduleState()->currentWeek < 0 ? kWeekToOffice : kWeekClose;
}

}  // namespace

// The screens that go back to the week screen.
const bool weekScreenHooks = [] {
  // Set once during static initialization, so the pregame and game statistics screens can come
  // back here through their pointers.
  PregameWeekScreen = ScheduleWeekScreen;
  GameStatsWeekScreen = ScheduleWeekScreen;
  return true;
}();

// ---- the record ---------------------------------------------------------------------------

ScheduleState* GetScheduleState() {
  if (!record) {
    // calloc leaves every field 0, among them entryMode, which rebuildWeekTable and the older
    // screens read as not yet set up.
    record = static_cast<ScheduleState*>(std::calloc(1, sizeof(ScheduleState)));
    if (!record) FatalError("Sched", __LINE__, 31);
    // The queue alone starts with every byte 0xFF instead of 0.
    std::memset(record->queue, 0xFF, sizeof record->queue);
  }
  return record;
}

// For callers that want to look without creating: null when no schedule screen has made a record.
ScheduleState* PeekScheduleState() { return record; }

void FreeScheduleScreenState() {
  // Safe to call with no record, as free takes null. Callers that keep a local pointer to the
  // record must not touch it afterwards; the handlers go straight on to the next screen.
  std::free(record);
  record = nullptr;
  weekTable = nullptr;
  weekScreen = nullptr;
  oldWeekScreen = nullptr;
  teamScreen = nullptr;
  popup = nullptr;
  scheduleArena.Reset(0);
}

void InitScheduleState(int mode) {
  ScheduleState* s = GetScheduleState();
  // The mode is stored before anything can return, so even a league without a schedule counts as
  // set up.
  s->entryMode = mode;
  League* league = CurrentLeague;
  Schedule* schedule = league ? league->GetSchedule() : nullptr;
  s->schedule = schedule;
  if (!schedule) {
    s->lastWeek = -1;
    s->currentWeek = -1;
    s->shownWeek = 0;
    s->resultsWeek = 0;
    s->playedThisWeek = 0;
    s->canPlay = 0;
    return;
  }
  // Finds the current week first, since GetInfo(2, 0) below reports what it found.
  schedule->FindCurrentWeek();
  s->lastWeek = (int16_t)(schedule->GetInfo(0, 0) - 1);
  s->currentWeek = (int16_t)schedule->GetInfo(2, 0);
  s->shownWeek = s->currentWeek;
  // A current week below 1 shows week 0, unless the league is at stage 13: then the last week is
  // shown. With 20 weeks and a current week of -1 that is week 19.
  if (s->shownWeek < 1) s->shownWeek = league->GetStage() == 13 ? s->lastWeek : 0;
  // Starts equal to the shown week and may drop by one below. In week 6 with no game played the
  // results are those of week 5; after the first game they are those of week 6.
  s->resultsWeek = s->shownWeek;
  s->playedThisWeek = 0;
  if (s->currentWeek >= 0) {
    s->playedThisWeek = (uint8_t)schedule->CountPlayedGames();
    // No game of the week played yet: its results are the week before's.
    if (s->playedThisWeek == 0) --s->resultsWeek;
  }
  recomputeCanPlay();
  s->fastSim = (uint8_t)league->GetFastSim();
  if (CurrentGame) {
    // The suspended games are looked up before the table is filled, because fillRows and the line
    // builders then ask for each game's suspended folder.
    CurrentGame->FindSuspendedLeagueGames(league);
    CurrentGame->SetWeek((int8_t)s->shownWeek);
    CurrentGame->SetQtrLength((int16_t)league->GetQtrLength());
    CurrentGame->SetFatigue((uint8_t)league->GetFatigue());
    CurrentGame->SetFumbles((uint8_t)league->GetFumbles());
    CurrentGame->SetInjuries((uint8_t)league->GetInjuries());
    CurrentGame->SetInterceptions((uint8_t)league->GetInterceptions());
    CurrentGame->SetPenalties((uint8_t)league->GetPenalties());
    CurrentGame->SetClock40((uint8_t)league->GetClock40());
    CurrentGame->SetFastSim(s->fastSim);
  }
}

void InitScheduleStateAfterReplay(int mode) {
  InitScheduleState(mode);
  // Applies just to a return from the game statistics, and the code is used up here. The view then
  // steps back one week if the current one has no results: with week 6 current and unplayed, week
  // 5 is shown.
  if (enteredCode() != kExitGameStats) return;
  clearEnteredCode();
  ScheduleState* s = GetScheduleState();
  if (s->shownWeek != 0 && s->currentWeek >= 0 && s->playedThisWeek == 0) --s->shownWeek;
}

int GetSelectedWeek() { return record ? record->selectedWeek : -1; }
// The game is stored as an info byte and given back signed, so a game still to be played is
// negative: game 3 is stored as 0x83 and returned as -125. -1 stands for no record.
int GetSelectedGame() { return record ? (int)(int8_t)record->selectedGame : -1; }

// ---- names, dates and lines ------------------------------------------------------------------

int PlayoffRoundBits(int format) {
  // Rounds held for each format, one bit a round. Bit 3, the last round, is in all four formats; 9
  // adds bit 0, 13 adds bit 2 and 15 adds bit 1. A format outside 1 to 4 gives no rounds.
  static const int kBits[] = {0, 8, 9, 13, 15};
  return format >= 1 && format <= 4 ? kBits[format] : 0;
}

int ScheduleDateWeek(League* league) {
  Schedule* schedule = league ? league->GetSchedule() : nullptr;
  if (!schedule) return 0;
  int week = schedule->GetInfo(2, 0);
  if (week >= 0) return week;
  const int stage = league->GetStage();
  if (stage == 0) return -4;
  if (stage <= 2) return -3;
  if (stage <= 5) return -2;
  if (stage <= 12) return -1;
  return schedule->GetInfo(0, 0) - 1;
}

std::string ScheduleDate(League* league) {
  Calender* calendar = league ? league->GetCalender() : nullptr;
  if (!calendar || !league->GetSchedule()) return "";
  const int week = ScheduleDateWeek(league);
  int year = league->GetSeasonsPlayed() + league->GetYearCreated();
  const int month = calendar->GetDate(0, (int16_t)year, (int16_t)week);
  const int day = calendar->GetDate(1, (int16_t)year, (int16_t)week);
  // The calendar is asked by season year, and January falls in the year after. A league created in
  // 2000 with 2 seasons played asks for 2002, and a January date reads 2003. The step has to
  // follow both GetDate calls.
  if (month == 1) ++year;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
  return text;
}

void WeekGameLine(Schedule& schedule, int week, int game, char* line) {
  // The caller's line must hold kGameLineBytes. It is cleared first, so a game that can't be
  // selected leaves an empty line, which lineGame later reports as -1.
  std::memset(line, 0, kGameLineBytes);
  if (!schedule.SelectGame(week, game)) return;
  Team* home = schedule.GetGameTeam(0);
  Team* road = schedule.GetGameTeam(1);
  if (!home && !road) return;
  const char* homeCity = home ? home->GetCity() : "";
  const char* roadCity = road ? road->GetCity() : "";
  const bool open = schedule.GetGameFlag(1) != 0;
  const bool paused = open && CurrentGame && CurrentGame->GetSuspendedFolder(week, game) != -1;
  if (open) {
    // The text is cut at kInfoByte so that long city names can't reach the info byte. The word AT
    // also matters later: TeamScheduleScreen looks for it to tell an open game.
    std::snprintf(line, kInfoByte, paused ? "%s %s %s (paused)" : "%s %s %s", roadCity, "AT", homeCity);
  } else {
    // The winner is named first. A tie takes the second branch and so puts the road team first.
    int homePoints = schedule.GetGameSide(1, 0), roadPoints = schedule.GetGameSide(1, 1);
    const char* ot = schedule.GetGameFlag(0) ? ", (OT)" : "";
    if (homePoints > roadPoints)
      std::snprintf(line, kInfoByte, "%s %d, %s %d%s", homeCity, homePoints, roadCity, roadPoints, ot);
    else
      std::snprintf(line, kInfoByte, "%s %d, %s %d%s", roadCity, roadPoints, homeCity, homePoints, ot);
  }
  // Written last, into its own byte behind the text. Game 5 gives 0x85 while open and 0x05 once
  // played, and the handlers read both facts back from here.
  line[kInfoByte] = (char)(game | (open ? 0x80 : 0));
}

const char* WeekStatusText(int row, int side) {
  std::memset(statusBuffer, 0, sizeof statusBuffer);
  // A row outside the table or without a game gives an empty text and a 0 info byte.
  if (row < 0 || row >= kTableRows || rows[row].state == kRowEmpty) return statusBuffer;
  const Row& r = rows[row];
  switch (r.state) {
    case kPlayed:
      // The overtime mark goes with the home score alone, so it shows once for the game.
      if (side == 0)
        std::snprintf(statusBuffer, kStatusBytes - 1, r.overtime ? "%d, (OT)" : "%d", r.homeScore);
      else
        std::snprintf(statusBuffer, kStatusBytes - 1, "%d", r.roadScore);
      statusBuffer[kStatusBytes - 1] = (char)r.game;
      break;
    case kUnplayed: {
      Team* t = side == 0 ? r.home : r.road;
      // The record's column holds "99-99-99"; no season comes near a
      // hundred games.
      if (t)
        std::snprintf(statusBuffer, kStatusBytes - 1, "%d-%d-%d", std::min<int>(t->GetWins(), 99),
                      std::min<int>(t->GetLosses(), 99), std::min<int>(t->GetTies(), 99));
      statusBuffer[kStatusBytes - 1] = (char)(r.game | 0x80);
      break;
    }
    // Paused games remain: they carry 0x80 as well, since they are not finished.
    default:
      std::snprintf(statusBuffer, kStatusBytes - 1, "paused");
      statusBuffer[kStatusBytes - 1] = (char)(r.game | 0x80);
  }
  return statusBuffer;
}

// A hidden box counts as not ticked, whatever state it was left in.
bool BoxTicked(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isBool() && !g->isHidden() && static_cast<CBoolGadget*>(g)->isOn() != 0;
}

int16_t UnattendedPress(CRequester* screen, int16_t gadget, int sim, int close) {
  // Without seasons to run the press is passed on unchanged. During a run the button really
  // pressed no longer matters: the result is the sim button if it can be pressed, otherwise close.
  if (GlueApp.GetNumSeasons() == 0) return gadget;
  CGadget* g = find(screen, sim);
  return g && !g->isHidden() && !g->isDisabled() ? (int16_t)sim : (int16_t)close;
}

// ---- the week view (13) ------------------------------------------------------------------------

void ScheduleScreen() {
  CRequester* r = LoadRequester(kLoadReuse, kOldWeekScreen, nullptr, nullptr, nullptr);
  oldWeekScreen = r;
  resetArena(kWeekArenaBytes);
  ScheduleState* s = GetScheduleState();
  // The record may already be set up, as when Previous or Next opens this screen again; then the
  // week they chose is kept.
  if (s->entryMode == 0) InitScheduleStateAfterReplay(1);
  // One week-status header of the three.
  s->pastHeader = find(r, kOldPast);
  s->currentHeader = find(r, kOldCurrent);
  s->futureHeader = find(r, kOldFuture);
  const int stage = CurrentLeague ? CurrentLeague->GetStage() : 0;
  // Three cases: with week 6 current, week 4 is past, 6 current and 8 future. Once the season is
  // over there is no current week, and a stage above 12 makes every week past.
  const int header = s->shownWeek < s->currentWeek || (s->currentWeek < 0 && stage > 12) ? kOldPast
                     : s->shownWeek == s->currentWeek                                     ? kOldCurrent
                                                                                          : kOldFuture;
  for (int n : {kOldPast, kOldCurrent, kOldFuture}) showGadget(r, n, n == header);
  const int title = s->schedule ? WeekNameIndex(*s->schedule, s->shownWeek) : -1;
  for (int i = 0; i < kWeekNameCount; ++i) showGadget(r, kFirstOldTitle + i, i == title);
  const int games = s->schedule ? s->schedule->GetInfo(1, s->shownWeek) : 0;
  for (int row = 0; row < kTableRows; ++row) {
    oldLines[row] = nullptr;
    const int line = kFirstTriple + 3 * row + 2;
    const bool game = row < games;
    if (game) {
      oldLines[row] = arenaLine();
      WeekGameLine(*s->schedule, s->shownWeek, row, oldLines[row]);
    }
    showGadget(r, line, game);
    if (CGadget* g = find(r, line)) g->setString(game ? oldLines[row] : "");
    // The line test comes before the suspended one, and an open but paused game gets no boxes.
    const bool boxes = game && s->shownWeek == s->currentWeek && lineUnplayed(oldLines[row]) &&
                       CurrentGame->GetSuspendedFolder(s->shownWeek, row) == -1;
    for (int n : {line - 2, line - 1}) {
      showGadget(r, n, boxes);
      setTick(r, n, false);
    }
  }
  const bool remote = remoteWeekFiles();
  showGadget(r, kOldQueue, !remote);
  showGadget(r, kOldPlay, !remote);
  showGadget(r, kOldQueueRemote, remote);
  // Each button disappears at its end of the season; the handler tests the same limits again
  // before moving.
  showGadget(r, kOldPrevious, s->shownWeek > 0);
  showGadget(r, kOldNext, s->shownWeek < s->lastWeek);
  r->setHandleFunc(OldWeekScreenHandler);
  s->twoPlayerMode = 0;
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void OldWeekScreenHandler(int16_t gadget) {
  if (gadget == 0) return;
  gadget = UnattendedPress(oldWeekScreen, gadget, kOldQueue, kOldClose);
  ScheduleState* s = GetScheduleState();
  switch (gadget) {
    case kOldPrevious:
      if (s->shownWeek > 0) {
        --s->shownWeek;
        ScheduleScreen();
      }
      return;
    case kOldNext:
      if (s->shownWeek < s->lastWeek) {
        ++s->shownWeek;
        ScheduleScreen();
      }
      return;
    case kOldClose:
      if (oldWeekScreen) oldWeekScreen->Hide();
      // Frees the record that s points to, so nothing here may use s afterwards.
      FreeScheduleScreenState();
      // The week screen under it starts from a fresh record.
      ScheduleWeekScreen();
      return;
    case kOldQueue:
    case kOldQueueRemote:
      if (!s->canPlay) {
        openRostersPopup();
        return;
      }
      // This screen has no separate fast button: its queue runs as the fast simulation and so
      // reads the week table's fast column.
      CurrentGame->SetFastSim(1);
      RotateGameFiles(1);
      QueueTickedGames(kWeekFast);
      return;
    case kOldPrint:
      PrintScheduleReport(CurrentLeague, 0);
      return;
    case kOldExtras:
      popup = OpenPopupRequester(kExtrasPopup);
      popup->setHandleFunc(extrasHandler);
      popup->Show(1);
      DrawAllRequesters(nullptr, 1);
      return;
    case kOldPlay:
      if (!s->canPlay) {
        openRostersPopup();
        return;
      }
      for (int row = 0; row < kTableRows; ++row) {
        // Takes the first row that is ticked and still unplayed, then launches it. Further ticked
        // rows are left alone.
        if (!BoxTicked(oldWeekScreen, kFirstTriple + 3 * row) || !lineUnplayed(oldLines[row])) continue;
        s->selectedWeek = (int8_t)s->currentWeek;
        s->selectedGame = (uint8_t)oldLines[row][kInfoByte];
        ContinueLaunch(1);
        return;
      }
      return;
    default:
      break;
  }
  if (gadget < kFirstTriple || gadget >= kFirstTriple + 3 * kTableRows) return;
  // Gadget 66 is 5 past 61, which gives row 1 and remainder 2, the game's line. Remainders 0 and 1
  // are tick boxes, which need a redraw and nothing more.
  const int row = (gadget - kFirstTriple) / 3;
  if ((gadget - kFirstTriple) % 3 != 2) {
    DrawAllRequesters(nullptr, 1);
    return;
  }
  const char* line = oldLines[row];
  if (lineGame(line) < 0) return;
  if (!lineUnplayed(line)) {
    ShowGameStats(s->schedule, s->resultsWeek, lineGame(line));
    return;
  }
  if (!s->canPlay) {
    openRostersPopup();
    return;
  }
  s->selectedWeek = (int8_t)s->currentWeek;
  s->selectedGame = (uint8_t)line[kInfoByte];
  // Clicking an open game's line launches it; the row's first box decides whether 1 or 0 is passed
  // on, as with the two buttons of the team screen.
  ContinueLaunch(BoxTicked(oldWeekScreen, kFirstTriple + 3 * row) ? 1 : 0);
}

// ---- one team's season (9) -------------------------------------------------------------------

void TeamScheduleScreen(Team* team) {
  CRequester* r = LoadRequester(kLoadReuse, kTeamScheduleScreen, nullptr, nullptr, nullptr);
  teamScreen = r;
  resetArena(kTeamArenaBytes);
  ScheduleState* s = GetScheduleState();
  if (s->entryMode == 0) InitScheduleState(2);
  // Called without a team, the screen stays with the one it showed last.
  if (team) s->scheduleTeam = team;
  Team* t = s->scheduleTeam;
  Schedule* schedule = s->schedule;
  // The arena has just been reset, so the old pointers are dropped before rows that may stay empty
  // this time are skipped.
  for (char*& line : teamLines) line = nullptr;
  if (CGadget* g = find(r, kTeamHeader); g && t) {
    char header[64];
    if (t->GetTies())
      std::snprintf(header, sizeof header, "%s (%d-%d-%d)", t->GetAbbreviation(), t->GetWins(), t->GetLosses(),
                    t->GetTies());
    else
      std::snprintf(header, sizeof header, "%s (%d-%d)", t->GetAbbreviation(), t->GetWins(), t->GetLosses());
    g->setString(header);
  }
  const int regular = schedule ? schedule->GetInfo(3, 0) : 0;
  const uint8_t id = t ? t->GetId() : 0;
  // Builds one line, stores it under its index and puts it on the gadget after the label. A week
  // without a game reads bye with info byte 0, and paused tells the caller about a suspended game.
  auto fill = [&](int index, int week, int label, bool& paused) -> char* {
    char* line = arenaLine();
    teamLines[index] = line;
    paused = false;
    const uint16_t game = schedule ? schedule->FindTeamGame(id, week) : kNoGame;
    if (game == kNoGame) {
      std::snprintf(line, kInfoByte, "bye");
      line[kInfoByte] = 0;
    } else {
      WeekGameLine(*schedule, week, game, line);
      paused = lineUnplayed(line) && CurrentGame->GetSuspendedFolder(week, game) != -1;
    }
    if (CGadget* g = find(r, label + 1)) g->setString(line);
    return line;
  };
  bool currentEnabled = false;
  const char* currentLine = nullptr;
  for (int k = 0; k < kRegularRows; ++k) {
    const int label = 8 + 2 * k;
    const bool shown = k < regular;
    showGadget(r, label, shown);
    showGadget(r, label + 1, shown);
    if (!shown) continue;
    bool paused = false;
    char* line = fill(k, k, label, paused);
    // The schedule is asked again because the line can't tell: a bye has text and info byte 0,
    // just like a played game 0.
    const bool none = schedule->FindTeamGame(id, k) == kNoGame;
    const bool played = !none && !lineUnplayed(line);
    // A row can't be clicked when its week is still ahead, has no game or has a paused one. A
    // played game opens just for the results week or the shown week, since the statistics are
    // fetched for resultsWeek.
    const bool disabled = k > s->currentWeek || none || paused || (played && k != s->resultsWeek && k != s->shownWeek);
    if (CGadget* g = find(r, label + 1)) g->setFlags(kGadDisabled, disabled ? 1 : 0);
    if (k == s->currentWeek) {
      currentEnabled = !disabled;
      currentLine = line;
    }
  }
  const int code = schedule ? schedule->GetPlayoffCode() : 0;
  int round = 0;
  for (int j = 0; j < kPlayoffRows; ++j) {
    const int label = 44 + 2 * j;
    const bool bit = (code & (1 << j)) != 0;
    // Rounds take the weeks after the regular season in the order of their set bits. With 16
    // regular weeks and code 13, bits 0, 2 and 3 fall in weeks 16, 17 and 18 and row 1 stays
    // hidden.
    const int week = regular + round;
    if (bit) ++round;
    bool paused = false;
    const bool game = bit && schedule && schedule->FindTeamGame(id, week) != kNoGame;
    char* line = game ? fill(kRegularRows + j, week, label, paused) : nullptr;
    const bool shown = game && !paused;
    showGadget(r, label, shown);
    showGadget(r, label + 1, shown);
    const bool enabled = week == s->currentWeek || week == s->resultsWeek;
    if (CGadget* g = find(r, label + 1)) g->setFlags(kGadDisabled, enabled ? 0 : 1);
    if (shown && week == s->currentWeek) {
      currentEnabled = enabled;
      currentLine = line;
    }
  }
  // AT stands in the lines of open games; results and byes are written without it. The two buttons
  // thus appear only for a current game that can be launched.
  const bool thisWeek = currentEnabled && currentLine && std::strstr(currentLine, " AT ");
  showGadget(r, kTeamPlayThis, thisWeek);
  showGadget(r, kTeamSimThis, thisWeek);
  r->setHandleFunc(TeamScheduleHandler);
  s->twoPlayerMode = 0;
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void TeamScheduleHandler(int16_t gadget) {
  if (gadget == 0 || gadget == kTeamNothing) return;
  ScheduleState* s = GetScheduleState();
  Team* t = s->scheduleTeam;
  if (gadget == kTeamPrint) {
    PrintScheduleReport(CurrentLeague, t ? t->GetId() : 0);
    return;
  }
  if (gadget == kTeamEdit) {
    // The state goes before the editor opens, so coming back builds the schedule screens from the
    // edited teams.
    FreeScheduleScreenState();
    EnterTeamEditing();
    return;
  }
  const char* line = nullptr;
  if (gadget == kTeamPlayThis || gadget == kTeamSimThis) {
    const int week = s->currentWeek;
    const int regular = s->schedule ? s->schedule->GetInfo(3, 0) : 0;
    if (week >= 0 && week < regular) {
      line = teamLines[week];
    } else if (week >= regular) {
      // Finds the current playoff week's row by counting set bits, the same way the screen placed
      // them. With 16 regular weeks, code 13 and week 17, the second set bit is bit 2, so the line
      // is entry 20.
      const int code = s->schedule->GetPlayoffCode();
      for (int j = 0, round = 0; j < kPlayoffRows; ++j)
        if (code & (1 << j)) {
          if (regular + round == week) line = teamLines[kRegularRows + j];
          ++round;
        }
    }
    if (lineGame(line) < 0) return;
    s->selectedWeek = (int8_t)week;
    s->selectedGame = (uint8_t)line[kInfoByte];
    if (!s->canPlay) {
      openRostersPopup();
      return;
    }
    ContinueLaunch(gadget == kTeamPlayThis ? 1 : 0);
    return;
  }
  // Lines have the odd numbers, their labels the even ones before them: 9 to 43 give entries 0 to
  // 17, and 45 to 51 give 18 to 21. Any other gadget leaves line null and ends at the test below.
  if (gadget >= 9 && gadget <= 43 && gadget % 2 == 1)
    line = teamLines[(gadget - 9) / 2];
  else if (gadget >= 45 && gadget <= 51 && gadget % 2 == 1)
    line = teamLines[kRegularRows + (gadget - 45) / 2];
  if (lineGame(line) < 0) return;
  s->selectedGame = (uint8_t)line[kInfoByte];
  s->selectedWeek = (int8_t)s->currentWeek;
  if (!lineUnplayed(line)) {
    ShowGameStats(s->schedule, s->resultsWeek, lineGame(line));
  } else if (s->canPlay) {
    GoToLaunchStep(0);
  } else {
    openRostersPopup();
  }
}

void ShowWaitScreen() {
  CRequester* r = OpenPopupRequester(kWaitNotice);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// ---- the week screen --------------------------------------------------------------------------

CRequester* WeekTable() { return weekTable; }

void ScheduleWeekScreen() {
  FreeWeekQuickStart();
  if (CurrentGame) CurrentGame->SetStadiumName("");
  if (CurrentLeague) CurrentLeague->ComputeRecords(0);
  GetScheduleState();
  CRequester* r = LoadRequester(kLoadScreen, kWeekScreen, nullptr, nullptr, nullptr);
  weekScreen = r;
  oldWeekScreen = nullptr;
  teamScreen = nullptr;
  popup = nullptr;
  SetScreenHandler(WeekScreenHandler);
  // Everything that will be revealed is hidden before the first draw, so the buttons appear
  // through the reveal and not all at once beforehand.
  for (const int16_t* n = kRevealWithRuns; *n != -1; ++n) showGadget(r, *n, false);
  showGadget(r, 1, false);
  // The season runs' caption goes with their buttons: hidden from the
  // first picture on, not only once they are revealed.
  showGadget(r, kRunsCaption, false);
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, 1), 1);
  RevealGadgets(r, GlueApp.GetSimSeason() ? kRevealWithRuns : kRevealPlain);
  showGadget(r, kRunsCaption, GlueApp.GetSimSeason());
  if (CGadget* g = find(r, week_screen::kToThisWeek); g && g->isBool())
    static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
  if (CGadget* g = find(r, kWeekLeagueName); g && CurrentLeague) {
    g->setFont(3);
    g->setString(CurrentLeague->GetLeagueName());
    FitGadgetTextFont(g);
  }

  weekTable = OpenPopupRequester(kWeekTable);
  weekTable->setHandleFunc(WeekScreenHandler);
  // The lists take their row height from a tick box, so that each name and status stands level
  // with the boxes of its row.
  CGadget* box = find(weekTable, kPlayBoxes[0]);
  const int rowHeight = box ? box->getHeight() : 0;
  setUpList(weekTable, kHomeNames, namesText, rowHeight);
  setUpList(weekTable, kRoadNames, namesText, rowHeight);
  setUpList(weekTable, kHomeStatus, homeStatusText, rowHeight);
  setUpList(weekTable, kRoadStatus, roadStatusText, rowHeight);
  for (int n : {kHomeNames, kRoadNames, kHomeStatus, kRoadStatus})
    if (CListGadget* l = list(weekTable, n)) l->setDblClickFunc(weekRowDoubleClick);
  setUpList(weekTable, kWeekList, weekListText, 0);
  resetArena(kWeekArenaBytes);
  // The table is filled while still closed, so it opens with its contents.
  rebuildWeekTable();
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(weekTable, 320, 240, 1);
  weekTable->Show(1);
  DrawAllRequesters(nullptr, 1);

  // A season run goes on by itself week after week.
  ScheduleState* s = GetScheduleState();
  // Read after the rebuild, which may itself have used up the code of a return from the game
  // statistics.
  const int code = enteredCode();
  // The season has ended: the code is cleared and a run counts off one season. While weeks remain,
  // codes 14 and 15 press the matching rest-of-season button again, which queues the next week.
  if (s->currentWeek < 0) {
    if (code == 14 || code == 15) {
      clearEnteredCode();
      if (SeasonRunOn()) CountOffRunSeason();
    }
  } else if (code == 14) {
    WeekScreenHandler(kRestUnattended);
  } else if (code == 15) {
    WeekScreenHandler(kRestFast);
  }
}

void WeekScreenHandler(int16_t gadget) {
  if (gadget == 0) return;
  // During a run the press is replaced before the switch, whichever button it was.
  if (SeasonRunOn()) gadget = seasonRunPress(gadget);
  ScheduleState* s = GetScheduleState();
  CRequester* r = weekTable;
  switch (gadget) {
    case kWeekPrint:
      PrintScheduleReport(CurrentLeague, 0);
      break;
    case kWeekPlay: {
      if (!s->canPlay) {
        openRostersPopup();
        break;
      }
      for (int i = 0; i < kTableRows; ++i) {
        // The first ticked game that is still unplayed is launched and the loop ends there; just
        // one game can be played at a time.
        if (!BoxTicked(r, kPlayBoxes[i]) || rows[i].state != kUnplayed) continue;
        s->selectedWeek = (int8_t)s->currentWeek;
        // The info byte is rebuilt with 0x80, the form the other launch paths store, while
        // SelectGameForLaunch gets the plain number.
        s->selectedGame = (uint8_t)(rows[i].game | 0x80);
        SelectGameForLaunch(s->currentWeek, rows[i].game);
        s->inputDevice = -1;
        RotateGameFiles(1);
        PlayWeekGame(1);
        break;
      }
      break;
    }
    case kWeekSim:
      queueColumn(kWeekSim);
      break;
    case kWeekFast:
      queueColumn(kWeekFast);
      break;
    case kTickPlay:
    case kTickSim:
    case kTickFast:
      tickColumn(r, gadget == kTickPlay ? kPlayBoxes : gadget == kTickSim ? kSimBoxes : kFastBoxes);
      // Ticks set from code don't reach the handler's default case, so the buttons are brought up
      // to date here.
      refreshButtons(r);
      DrawAllRequesters(nullptr, 1);
      break;
    case kWeekClose:
      FreeScheduleScreenState();
      MainMenuScreen();
      break;
    case kWeekTitle:
      if (CGadget* g = find(r, kWeekList)) {
        g->Show(g->isHidden() ? 1 : 0);
        DrawAllRequesters(nullptr, 1);
      }
      break;
    case kWeekToMenu:
      FreeScheduleScreenState();
      LeagueMenuScreen();
      break;
    // These screens open without freeing the record here, unlike the main menu and league menu
    // cases.
    case week_screen::kToInformation:
      LeagueInfoScreen();
      break;
    case week_screen::kToKickOff:
      BeginSeasonScreen();
      break;
    case week_screen::kToReports:
      LeagueReportsScreen();
      break;
    case week_screen::kToLeaders:
      LeagueLeadersScreen();
      break;
    case kWeekToOffice:
      SeasonOffice();
      break;
    case kWeekTeams:
      popup = OpenPopupWithExit(kScheduleTeamPopup, kPopupExit);
      popup->setHandleFunc(teamPopupHandler);
      for (const int16_t* n = kTeamPopupNotYet; *n != -1; ++n) enableGadget(popup, *n, false);
      popup->Show(1);
      DrawAllRequesters(nullptr, 1);
      break;
    case kRestFast:
      // Set before the queue starts, then the whole column is ticked, so that the rest of the
      // season takes in every open game and not just those the user had ticked.
      RestOfSeasonFast = 1;
      tickColumn(r, kFastBoxes);
      refreshButtons(r);
      queueColumn(kWeekFast);
      break;
    case kRestUnattended:
      RestOfSeasonUnattended = 1;
      tickColumn(r, kSimBoxes);
      refreshButtons(r);
      queueColumn(kWeekSim);
      break;
    case kWeekList:
      if (CListGadget* l = list(r, kWeekList); l && l->getCurSel() >= 0) {
        // The list index is the week itself, as fillWeekList added them in order. The rebuild then
        // fills the table for it.
        s->shownWeek = (int16_t)l->getCurSel();
        rebuildWeekTable();
      }
      break;
    default:
      // A click on a tick box has already changed the box; what remains is to see whether Play,
      // Sim and Fast still have a ticked row.
      if (gadget >= 11 && gadget <= 56) {
        refreshButtons(r);
        DrawAllRequesters(nullptr, 1);
      }
      break;
  }
}

namespace {

void weekRowDoubleClick(int, int, int, unsigned) {
  ScheduleState* s = GetScheduleState();
  // All four lists share this routine, and the row is taken from the home status list whichever of
  // them was clicked.
  CListGadget* status = list(weekTable, kHomeStatus);
  if (!status || !CurrentLeague) return;
  const int row = status->getCurSel();
  if (row < 0 || row >= kTableRows) return;
  const int stage = CurrentLeague->GetStage();
  if (stage < 9 || stage > 13) return;
  // Fetches the info byte by asking for the row's text again. 0x82, for example, is game 2 still
  // to be played, and 0x02 the same game finished.
  const uint8_t info = (uint8_t)WeekStatusText(row, 0)[kStatusBytes - 1];
  s->selectedWeek = (int8_t)s->currentWeek;
  s->selectedGame = info;
  s->inputDevice = -1;
  const int game = info & 0x7F;
  if (!(info & 0x80)) {
    // Statistics open only while the shown week is the results week, since that is the week they
    // are fetched for.
    if (s->shownWeek == s->resultsWeek) ShowGameStats(s->schedule, s->resultsWeek, game);
    return;
  }
  if (!s->canPlay) {
    openRostersPopup();
    return;
  }
  SelectGameForLaunch(s->selectedWeek, game);
  // The ticked box decides how the game runs: 1 for play, 0 for either simulation. With none
  // ticked, as on a paused game, nothing is started.
  if (BoxTicked(weekTable, kPlayBoxes[row])) {
    RotateGameFiles(1);
    PlayWeekGame(1);
  } else if (BoxTicked(weekTable, kSimBoxes[row]) || BoxTicked(weekTable, kFastBoxes[row])) {
    CurrentGame->SetFastSim(BoxTicked(weekTable, kFastBoxes[row]) ? 1 : 0);
    RotateGameFiles(1);
    PlayWeekGame(0);
  }
}

void extrasHandler(int16_t gadget) {
  switch (gadget) {
    case kProBowl: {
      closePopup();
      ShowWaitScreen();
      scheduleArena.Reset(scheduleArena.Size());
      League* star = CurrentLeague ? CurrentLeague->CreateProBowlLeague(RunFolder, "_default.ras") : nullptr;
      if (!star) {
        popup = OpenPopupRequester(kProBowlFailed);
        // The failure notice reuses this handler, so its back button closes it and opens the week
        // view again.
        popup->setHandleFunc(extrasHandler);
        popup->Show(1);
        DrawAllRequesters(nullptr, 1);
        break;
      }
      // The record is freed only once the all-star league exists; on failure the week view still
      // has its state to return to.
      FreeScheduleScreenState();
      SetupAllStarGame(star);
      break;
    }
    case kRatingsEditor: {
      Plyredit handoff;
      handoff.Clear();
      // The league is handed over before the exit is posted, so that it is in place when the
      // ratings editor takes over. The exit code too has to be set before the message.
      handoff.Write(CurrentLeague, 1);
      ModuleExitCode = kExitRatingsEditor;
      fExitting = 1;
      PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
      break;
    }
    case kExtrasBack:
      closePopup();
      ScheduleScreen();
      break;
    default:
      break;
  }
}

// The line at info byte's game; -1 when the line holds none.
int lineGame(const char* line) { return line && line[0] ? (uint8_t)line[kInfoByte] & 0x7F : -1; }
// False for a null or empty line as well, so its opposite does not mean played. Callers first make
// sure with lineGame that there is a game.
bool lineUnplayed(const char* line) { return line && line[0] && ((uint8_t)line[kInfoByte] & 0x80); }

char* arenaLine() {
  char* line = scheduleArena.Alloc(kGameLineBytes);
  // Running out of room is fatal, so callers use the line without a null test.
  if (!line) FatalError("Sched", __LINE__, 0);
  return line;
}

void teamPopupHandler(int16_t gadget) {
  MakeDefaultTeamCurrent();
  // The popup has to be closed before the state is freed below, which would forget the pointer and
  // leave it on the screen. Gadgets 82 to 88 become roles 1 to 7.
  if (gadget == kPopupExit || (gadget >= 82 && gadget <= 88)) closePopup();
  // Gadgets 82-88 are the team screens in their popup order.
  if (void (*screen)() = TeamScreenOfRole(gadget - 81)) {
    FreeScheduleScreenState();
    screen();
  }
}

}  // namespace

void PrintTeamScheduleReport(Team* team, int) {
  // Without a team nothing is printed. An id of 0 would not do instead, as that is what the week
  // screens pass for their own report.
  if (team && CurrentLeague) PrintScheduleReport(CurrentLeague, team->GetId());
}
