// The team news and schedule screen: the screen with its tab bar and league
// popup, the team popup with the news rows and the team chooser, the
// schedule popup with one line a week, the box score of the most recent
// week's game, and the printed report of both.
#include "team_news.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frontframe/display_routines.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "io/text_copy.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "requesters/0553-team-data-league-tabs.h"
#include "league/league_screens.h"
#include "league/team_data.h"
#include "screens.h"
#include "team_hub.h"
#include "team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Gadgets of 552.
constexpr int kNewsTitle = 1, kNewsLinkTitle = 2, kNewsToDraft = 4, kNewsToRoster = 5, kNewsToStats = 6,
              kNewsOwnTab = 7, kNewsToHub = 8, kNewsToOffice = 9, kNewsToCamp = 10, kNewsToLeague = 11,
              kNewsToMenu = 15;
// The closing -1 is the end mark that walks such as disable() stop at, so a new tab goes in front
// of it.
const int16_t kNewsTabs[] = {kNewsToDraft, kNewsToRoster, kNewsToStats, kNewsOwnTab, kNewsToHub, kNewsToOffice,
                             kNewsToCamp, kNewsToLeague, kNewsToMenu, -1};
// Holds only the end mark, so disable() turns off no tab.
const int16_t kNewsTabsNotYet[] = {-1};
// Popup 553: the league screens, and those not in the program yet.
constexpr int kNewsJumpExit = req_team_data_league_tabs::kBack;
constexpr int kListFont = 12, kNewsFont = 13, kRowColour = 255, kRowSelected = 251;
// FindTeamGame's answer for a week in which the team has no game. BuildScheduleLine takes -1 for
// that instead, so fillSchedule translates.
constexpr uint16_t kNoTeamGame = 0xFFFF;
const char kNewsBanner[] = "* * * * * *  N  E  W  S * * * * * *";

// The week is kept with the text because a row's position stops matching its week once a play-off
// week without a game has been skipped.
struct ScheduleRow {
  int week;
  int game;
  char text[kScheduleLineChars];
};

// The schedule list holds addresses of these elements, so growing or clearing the vector while the
// list is filled would leave it with dangling pointers.
std::vector<ScheduleRow> rows;
int8_t lastPlayedWeek = -1;
CFXTimer* effects;
CRequester* teamPopup;
CRequester* schedulePopup;
CRequester* jump;

// Accepts a null requester, so callers need to check only the returned gadget.
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }

void show(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Show(on ? 1 : 0);
}

const char* rowText(CListGadget*, int, void* item) { return item ? static_cast<ScheduleRow*>(item)->text : ""; }
const char* plainText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

// Gives an empty string for id 255, with no league loaded or for a team that isn't found, so the
// result can go straight into a format.
const char* cityOf(int id) {
  Team* t = id != 255 && CurrentLeague ? CurrentLeague->GetTeam(id) : nullptr;
  return t ? t->GetCity() : "";
}

void addCells(const char* const cells[5]) {
  TeamNewsPrinter.BeginRow();
  for (int i = 0; i < 5; ++i) TeamNewsPrinter.AddCell(cells[i]);
  TeamNewsPrinter.EndRow();
}

Schedule* schedule() { return CurrentLeague ? CurrentLeague->GetSchedule() : nullptr; }

// Rebuilds the rows, the list and the report's table in one pass. The table is finished even when
// the list gadget is missing.
void fillSchedule() {
  auto* list = dynamic_cast<CListGadget*>(find(schedulePopup, kNewsScheduleList));
  Schedule* s = schedule();
  Team* t = CurrentTeam;
  if (list) {
    list->setGetFunc(rowText);
    list->setFont(kListFont);
    list->setUnselColor(kRowColour);
    list->setSelColor(kRowSelected);
    list->toggleAttribute(0x10, 1);
    // The list is reset before the rows are cleared because its items point into them.
    list->Reset();
  }
  rows.clear();
  // A team without played games must not keep another team's limit.
  lastPlayedWeek = -1;
  if (!s || !t) return;
  const int regular = s->GetInfo(3, 0), playoff = s->GetInfo(4, 0);
  rows.reserve((size_t)(regular + playoff));
  // Must come before the lines are built, as BuildScheduleLine asks CurrentGame for the suspended
  // folder of each game still to be played.
  if (CurrentGame) CurrentGame->FindSuspendedLeagueGames(CurrentLeague);
  TeamNewsPrinter.BeginTable();
  TeamNewsPrinter.AddTableHeading1("Schedule");
  for (int w = 0; w < regular; ++w) {
    uint16_t g = s->FindTeamGame(t->GetId(), w);
    BuildScheduleLine(w, g == kNoTeamGame ? -1 : g);
  }
  // Play-off weeks follow in the order of the code's bits; a week without
  // the team's game has no row.
  int code = s->GetPlayoffCode(), week = regular;
  // The week advances once per set bit, not per bit position. Code 13 has bits 0, 2 and 3 set, so
  // it walks weeks regular, regular + 1 and regular + 2. It also advances when the team has no
  // game, or later rows would carry the wrong week.
  for (int bit = 0; bit < 4; ++bit) {
    if (!(code & (1 << bit))) continue;
    uint16_t g = s->FindTeamGame(t->GetId(), week);
    if (g != kNoTeamGame) BuildScheduleLine(week, g);
    ++week;
  }
  TeamNewsPrinter.EndTable();
  TeamNewsPrinter.EndReport();
  if (!list) return;
  // Rows stand in week order: those of played weeks come first.
  int selectable = 0;
  // Addresses are taken only now, after the last push_back, so no reallocation can move a row the
  // list already holds.
  for (ScheduleRow& r : rows) {
    list->Add(&r);
    // Byes and unplayed games up to the last played week count too, since the cutoff is a plain
    // number of leading rows. With only week 0 played it is 1, and with nothing played it is 0.
    if (r.week <= lastPlayedWeek) ++selectable;
  }
  list->setCutoffSel(selectable);
  list->syncSlider();
}

// Runs when the screen opens and again as the team chooser's callback. fillSchedule has to follow
// the headings and record lines because it ends the report.
void fillContent() {
  Team* t = CurrentTeam;
  if (!t || !CurrentLeague) return;
  ShowCurrentTeamName(teamPopup, kNewsTeamName);
  char title[128];
  std::snprintf(title, sizeof title, "%s, %s%s", CurrentLeague->GetLeagueName(), t->GetCity(), " Schedule");
  TeamNewsPrinter.SetTitle(title, 0);
  TeamNewsPrinter.AddHeading1(title);
  TeamNewsPrinter.AddRule();
  TeamNewsPrinter.AddDashRow();
  TeamNewsPrinter.BeginPreformatted(kNewsBanner);
  ShowTeamRecordLines(teamPopup, kNewsList);
  TeamNewsPrinter.EndPreformatted();
  TeamNewsPrinter.AddDashRow();
  TeamNewsPrinter.AddRule();
  TeamNewsPrinter.AddDashRow();
  ShowTeamEmblem(teamPopup, kNewsLogo);
  fillSchedule();
  DrawAllRequesters(nullptr, 1);
}

// Returns the function that opens a tab's screen, or null for a gadget that leads nowhere from
// here. The league tab is handled before this is asked.
void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kNewsToDraft: return EnterTeamDataScreen;
    case kNewsToRoster: return RosterScreen;
    case kNewsToHub: return TeamHubScreen;
    case kNewsToOffice: return FrontOfficeScreen;
    case kNewsToStats: return TeamStatsScreen;
    case kNewsToCamp: return TrainingCampScreen;
    case kNewsToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

}  // namespace

ReportPrinter TeamNewsPrinter;
void (*OpenTeamNewsBoxScore)(Schedule* schedule, int week, int game) = ShowGameStats;

void TeamNewsScreen() {
  // Frees the timer of an earlier opening before the pointer is overwritten below.
  CloseTeamNews();
  GameStatsTeamNewsScreen = TeamNewsScreen;
  EnsureCurrentTeam();
  CRequester* r = LoadRequester(kLoadScreen, kTeamNews, nullptr, nullptr, nullptr);
  // The popups of an earlier opening are forgotten here, so find() yields null until the new ones
  // are opened.
  teamPopup = schedulePopup = jump = nullptr;
  disable(r, kNewsTabsNotYet);
  CGadget* anchor = HideTeamScreenOpening(r, kNewsTitle, kNewsLinkTitle, kNewsTabs);
  effects = PlayTeamScreenOpening(r, kNewsTitle, kNewsLinkTitle, kNewsTabs, anchor);
  if (CGadget* g = find(r, kNewsOwnTab)) {
    g->setFlags(kGadToggledOn, 1);
    g->Enable(0, 0);
  }
  SetScreenHandler(teamnews::TeamNewsHandler);
  CFX::prepareBkgnd(1, nullptr);

  // Both popups are opened hidden and shown only after fillContent, which writes into the two of
  // them.
  schedulePopup = OpenPopupRequester(kNewsSchedulePopup);
  schedulePopup->Hide();
  teamPopup = OpenPopupRequester(kNewsTeamPopup);
  teamPopup->Hide();
  if (auto* news = dynamic_cast<CListGadget*>(find(teamPopup, kNewsList))) {
    news->setFont(kNewsFont);
    news->setGetFunc(plainText);
    // Both colours are the same, so a selected news row looks like any other.
    news->setSelColor(kRowColour);
    news->setUnselColor(kRowColour);
  }
  show(teamPopup, kNewsLogo, false);
  ShowLeagueNameFitted(teamPopup, kNewsLeagueName);
  fillContent();
  teamPopup->setHandleFunc(teamnews::TeamNewsTeamHandler);

  teamPopup->Show(1);
  schedulePopup->Show(1);
  schedulePopup->setHandleFunc(teamnews::TeamNewsPrintHandler);
  SpinOpenRequester(teamPopup, 1);
  CFX::prepareBkgnd(1, nullptr);
  POINT c;
  schedulePopup->getWindowCenter(&c);
  ZoomOpenRequester(schedulePopup, c.x, c.y, 1);
  DrawAllRequesters(nullptr, 1);
}

// Also called when the screen opens, so it has to work with no timer held.
void CloseTeamNews() { FreeEffectTimer(effects); }

void FreeTeamNews() {
  CloseTeamNews();
  rows.clear();
  // clear() alone keeps the vector's capacity; this asks for the memory back as well.
  rows.shrink_to_fit();
  lastPlayedWeek = -1;
}

// Appends one row and one report row, in one of three forms: bye, game to be played, or result.
// The returned text lies inside the rows, so it lasts only until they are cleared or reallocated.
// Without a schedule nothing is appended and an empty string comes back.
const char* BuildScheduleLine(int week, int game) {
  static char empty[1];
  Schedule* s = schedule();
  if (!s) return empty;
  rows.push_back(ScheduleRow{week, game, {}});
  ScheduleRow& row = rows.back();
  // Formatted in room to spare, then kept to the row's 64 characters.
  char line[128];
  auto keep = [&]() {
    CopyToField(row.text, sizeof row.text, line);
    return row.text;
  };
  char cell0[24], cell1[40], cell3[40];
  std::snprintf(cell0, sizeof cell0, "Week - %-2d", week + 1);
  // A negative game is never passed to SelectGame, and a game that can't be selected reads as a
  // bye. On success the selection stays in place for the side and flag calls below.
  if (game < 0 || !s->SelectGame(week, game)) {
    std::snprintf(line, sizeof line, "Week - %-2d  %16s", week + 1, "Bye");
    std::snprintf(cell0, sizeof cell0, "Week - %d", week + 1);
    const char* cells[5] = {cell0, "*$", "Bye", "*$", "*$"};
    addCells(cells);
    return keep();
  }
  const int home = s->GetGameSide(0, 0), road = s->GetGameSide(0, 1);
  const char* homeCity = cityOf(home);
  const char* roadCity = cityOf(road);
  // Flag 1 is set while the game has no result. A paused game still has it, so it is listed here
  // and doesn't move lastPlayedWeek.
  if (s->GetGameFlag(1)) {
    bool paused = CurrentGame && CurrentGame->GetSuspendedFolder(week, game) != -1;
    if (paused)
      std::snprintf(line, sizeof line, "Week - %-2d  %-16.16s %-3s %.16s (paused)", week + 1, roadCity, "AT",
                    homeCity);
    else
      std::snprintf(line, sizeof line, "Week - %-2d  %-16.16s %-3s %-16.16s", week + 1, roadCity, "AT", homeCity);
    const char* cells[5] = {cell0, roadCity, "AT", homeCity, paused ? "Paused" : "*$"};
    addCells(cells);
    return keep();
  }
  const int homePoints = s->CountWeekForTeam(3, (uint8_t)home, week);
  const int roadPoints = s->CountWeekForTeam(3, (uint8_t)road, week);
  // The flag is read from the selected game, so the game is selected again in case the two counts
  // moved the selection.
  s->SelectGame(week, game);
  const bool overtime = s->GetGameFlag(0) != 0;
  // The comparison is strict, so a tie puts the home team first: 17-17 lists home then road, while
  // a 20-17 road win lists the road team first.
  const bool roadFirst = roadPoints > homePoints;
  const char* winner = roadFirst ? roadCity : homeCity;
  const char* loser = roadFirst ? homeCity : roadCity;
  const int winnerPoints = roadFirst ? roadPoints : homePoints, loserPoints = roadFirst ? homePoints : roadPoints;
  // City names are padded and cut to 16 characters to keep the columns aligned. With two-digit
  // scores and the overtime mark the line has 56 characters, within the row's 63 plus terminator.
  std::snprintf(line, sizeof line, "Week - %-2d  %-16.16s %2d, %-16.16s %2d%s", week + 1, winner, winnerPoints, loser,
                loserPoints, overtime ? " (OT)" : "");
  std::snprintf(cell1, sizeof cell1, "%s %d", winner, winnerPoints);
  std::snprintf(cell3, sizeof cell3, "%s %d", loser, loserPoints);
  const char* cells[5] = {cell0, cell1, "*$", cell3, overtime ? " (OT)" : "*$"};
  addCells(cells);
  // Overwritten by each played game. fillSchedule builds in rising week order, so the latest
  // played week remains.
  lastPlayedWeek = (int8_t)week;
  return keep();
}

// Opens the box score only for the most recent week with play. A refused pick clears the
// selection, while a bye is ignored and stays selected.
void ScheduleRowPicked() {
  auto* list = dynamic_cast<CListGadget*>(find(schedulePopup, kNewsScheduleList));
  Schedule* s = schedule();
  if (!list || !s || !CurrentTeam) return;
  int r = list->getCurSel();
  if (r < 0 || r >= (int)rows.size()) return;
  // Taken from the row, not its index: after 16 regular weeks and a skipped first play-off week,
  // row 16 carries week 17.
  const int week = rows[(size_t)r].week;
  uint16_t game = s->FindTeamGame(CurrentTeam->GetId(), week);
  if (game == kNoTeamGame) return;
  const int current = s->FindCurrentWeek();
  bool anyPlayed = false;
  for (int g = 0; g < s->GetInfo(1, current); ++g)
    if (s->SelectGame(current, g) && !s->GetGameFlag(1)) anyPlayed = true;
  bool allowed;
  // If week 5 is current and none of its games is played, only week 4 opens. Once any game of week
  // 5 has a result, week 4 is refused and week 5 opens only if this team's own game has been
  // played.
  if (!anyPlayed) {
    allowed = week == current - 1;
  } else {
    allowed = week == current && s->SelectGame(week, game) && !s->GetGameFlag(1);
  }
  if (!allowed) {
    list->setCurSel(-1);
    list->setRedraw();
    return;
  }
  CloseTeamNews();
  OpenTeamNewsBoxScore(s, week, game);
}

int ScheduleRowCount() { return (int)rows.size(); }
// A row out of range gives -1, which no real row carries; the text getter gives an empty string.
int ScheduleRowWeek(int row) { return row >= 0 && row < (int)rows.size() ? rows[(size_t)row].week : -1; }
const char* ScheduleRowText(int row) { return row >= 0 && row < (int)rows.size() ? rows[(size_t)row].text : ""; }
int LastPlayedWeek() { return lastPlayedWeek; }

namespace teamnews {

void TeamNewsHandler(int16_t gadget) {
  if (gadget == kNewsToLeague) {
    jump = OpenLeagueJumpPopup(kNewsLeagueJump, kNewsJumpExit, TeamNewsLeagueJumpHandler, nullptr);
    return;
  }
  void (*target)() = tabTarget(gadget);
  // Unknown gadgets leave before CloseTeamNews, so the effect timer of a screen that stays open is
  // untouched.
  if (!target) return;
  CloseTeamNews();
  target();
}

void TeamNewsLeagueJumpHandler(int16_t gadget) { FollowLeagueJump(jump, gadget, kNewsJumpExit, CloseTeamNews); }

void TeamNewsTeamHandler(int16_t gadget) {
  // Passing fillContent as the callback lets a pick rebuild the team name, news, rows and report
  // without reopening the screen.
  if (gadget == kNewsTeamName) TeamChooserPopup(kNewsTeamChooser, fillContent, nullptr);
}

// Serves the whole schedule popup, so list picks arrive here as well as the print button.
void TeamNewsPrintHandler(int16_t gadget) {
  if (gadget == kNewsPrint) TeamNewsPrinter.Print();
  if (gadget == kNewsScheduleList) ScheduleRowPicked();
}

}  // namespace teamnews
