/*
 * Builds the league's schedule, standings, information and draft roster reports, and draws single
 * team schedules straight to the printer. The buffered reports read the league objects, add
 * headings, tables and rows through a ReportPrinter, and then call EndReport and Print. The three
 * module printers fill one shared buffer, so a report must be finished before another is begun.
 * Game rows depend on state inside the Schedule: SelectGame picks the game that GameCells and
 * BothSides then read. Team pages bypass the buffer and are drawn line by line through a printer
 * opened for that call.
 */
#include "report_pages.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "display_routines.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/schedule.h"
#include "league/trades.h"
#include "league/week_names.h"
#include "report.h"
#include "ui/winfont.h"

// Holds a gadget number from kPoolFilters, not a position code. The start value 8 picks the QB
// roster, which is also what an unlisted number falls back to.
int32_t DraftPoolFilter = 8;

namespace {

// One printer for the schedules, one for standings and league information,
// one for the draft roster, for the module's whole stay.
ReportPrinter SchedulePrinter;
ReportPrinter StandingsPrinter;
ReportPrinter DraftPrinter;

// The season now being played: a league created in 1995 with two seasons played reports 1997.
int ReportYear(League* league) { return league->GetYearCreated() + league->GetSeasonsPlayed(); }

// "<name> League <what>": a name that already ends in the word League
// ("Ridgeline League") does not get it twice.
std::string LeagueTitle(League* league, const char* what) {
  // Both "Ridgeline" and "Ridgeline League" give "Ridgeline League Standings" when what is
  // "Standings".
  return NameAndWord(league->GetLeagueName(), "League") + " " + what;
}

// The format must take a string and then an int, in that order. Text beyond 255 characters is cut
// off.
std::string Format(const char* format, const char* text, int number) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, text, number);
  return buf;
}

// The cells of the selected game: the visitors "at" the home side while it
// is open, the winner first once played (the visitors on a tie). False
// when neither side has a team.
bool GameCells(League* league, Schedule* s, std::string cells[3]) {
  // Reads whichever game SelectGame chose last, so the caller must have selected one. Side 0 is
  // the home team and side 1 the visitors; a side without a team gets an empty city.
  const uint8_t id0 = s->GetGameSide(0, 0), id1 = s->GetGameSide(0, 1);
  Team* home = id0 != kNoTeam ? league->GetTeam(id0) : nullptr;
  Team* road = id1 != kNoTeam ? league->GetTeam(id1) : nullptr;
  if (!home && !road) return false;
  const char* homeCity = home ? home->GetCity() : "";
  const char* roadCity = road ? road->GetCity() : "";
  bool homeFirst = false;
  // The two values are compared as signed bytes, and only a strictly greater home value puts the
  // home side first. At 24 to 17 the home city leads; at 17 to 17 the visitors do.
  if (s->GetGameFlag(1) == 0) homeFirst = (int8_t)s->GetGameSide(1, 0) > (int8_t)s->GetGameSide(1, 1);
  cells[0] = homeFirst ? homeCity : roadCity;
  cells[1] = "at";
  cells[2] = homeFirst ? roadCity : homeCity;
  return true;
}

void AddScheduleGameRow(ReportPrinter& r, League* league, Schedule* s) {
  std::string cells[3];
  if (!GameCells(league, s, cells)) return;
  r.BeginRow();
  for (auto& c : cells) r.AddCell(c.c_str());
  r.EndRow();
}

// Play-off games are listed in the league schedule only once both teams are known. Regular weeks
// skip this test, and there GameCells drops a game only when both sides are missing.
bool BothSides(Schedule* s) { return s->GetGameSide(0, 0) != kNoTeam && s->GetGameSide(0, 1) != kNoTeam; }

void LeagueSchedule(League* league, Schedule* s) {
  ReportPrinter& r = SchedulePrinter;
  std::string title = LeagueTitle(league, "Schedule, ") + std::to_string(ReportYear(league));
  r.SetTitle(title.c_str(), 1);
  // The league has to be set after the title, since it names the printout.
  r.SetLeague(league);
  r.AddHeading1(title.c_str());
  r.AddHeading2(Format("%s - %d", league->GetLeagueName(), ReportYear(league)).c_str());
  r.BeginTable();
  const int weeks = s->GetInfo(3, 0);
  for (int w = 0; w < weeks; ++w) {
    r.AddTableHeading1(("Week " + std::to_string(w + 1)).c_str());
    for (int g = 0; g < s->GetInfo(1, w); ++g)
      if (s->SelectGame(w, g)) AddScheduleGameRow(r, league, s);
  }
  // The play-off rounds, one bit each from the lowest; a round's teams may
  // not be known yet.
  const int code = s->GetPlayoffCode();
  // Play-off rounds are stored right after the regular weeks, and week moves on only for a bit
  // that is set. With 16 weeks and code 5, bits 0 and 2 are set and their rounds are read from
  // week indexes 16 and 17.
  int week = weeks;
  for (int bit = 0; bit < 4; ++bit) {
    if (!(code & (1 << bit))) continue;
    for (int g = 0; g < s->GetInfo(1, week); ++g)
      if (s->SelectGame(week, g) && BothSides(s)) AddScheduleGameRow(r, league, s);
    ++week;
  }
  r.EndTable();
}

void TeamSchedule(League* league, Schedule* s, int teamId) {
  ReportPrinter& r = SchedulePrinter;
  Team* team = league->GetTeam(teamId);
  const char* city = team ? team->GetCity() : "";
  std::string title = Format("%s Team Schedule, %d", city, ReportYear(league));
  r.SetTitle(title.c_str(), 3);
  r.SetLeague(league);
  r.AddHeading1(title.c_str());
  r.AddHeading1(Format("%s%d", city, ReportYear(league)).c_str());
  r.BeginTable();
  const int weeks = s->GetInfo(3, 0);
  for (int w = 0; w < weeks; ++w) {
    r.AddTableHeading1(("Week,  " + std::to_string(w + 1)).c_str());
    // The search gives the game's index within the week, which SelectGame then needs to make it
    // current. A week without a game for the team becomes a row with the single cell "BYE".
    uint16_t g = s->FindTeamGame((uint8_t)teamId, w);
    if (g == kNoGame) {
      r.BeginRow();
      r.AddCell("BYE");
      r.EndRow();
    } else if (s->SelectGame(w, g)) {
      AddScheduleGameRow(r, league, s);
    }
  }
  const int code = s->GetPlayoffCode();
  int week = weeks;
  for (int bit = 0; bit < 4; ++bit) {
    if (!(code & (1 << bit))) continue;
    uint16_t g = s->FindTeamGame((uint8_t)teamId, week);
    // Here a missing game adds no row, unlike a regular week: a team that is not in a round has no
    // bye to show.
    if (g != kNoGame && s->SelectGame(week, g)) AddScheduleGameRow(r, league, s);
    ++week;
  }
  r.EndTable();
}

std::string Record(int wins, int losses, int ties) {
  return std::to_string(wins) + " - " + std::to_string(losses) + " - " + std::to_string(ties);
}

// Each conference's heading, each of its divisions' heading and then the
// division's teams, sorted by mode (0 by city, 1 in standings order), one
// at a time.
template <class TeamRows>
void DivisionTables(ReportPrinter& r, League* league, int mode, TeamRows rows) {
  // Conferences or divisions that cannot be fetched are skipped with their headings. The team list
  // is new for each division, so rows gets that division's teams alone and must not keep the
  // reference.
  for (int c = 0; c < league->GetConferenceCount(); ++c) {
    Conference* conference = league->GetConference(c);
    if (!conference) continue;
    r.AddTableHeading1(conference->GetName());
    const int divisions = conference->GetDivisionCount();
    for (int d = 0; d < divisions; ++d) {
      Division* division = league->GetDivision(c, d);
      if (!division) continue;
      r.AddTableHeading2(division->GetName());
      GenList<Team> teams(0, 0);
      league->GetDivisionTeams(&teams, c, d);
      league->SortTeams(&teams, mode);
      rows(teams);
    }
  }
}

void Standings(League* league) {
  ReportPrinter& r = StandingsPrinter;
  std::string title = LeagueTitle(league, "Standings");
  r.SetTitle(title.c_str(), 0);
  r.SetLeague(league);
  r.AddHeading1(title.c_str());
  Schedule* schedule = league->GetSchedule();
  // Without a schedule the week is -1, the same side of zero as a finished season. The tests below
  // therefore also ask for a schedule and a played game before they call the season over.
  const int week = schedule ? schedule->GetInfo(2, 0) : -1;
  // Over only when it was played: a league before its first game has no
  // week open either.
  if (week > 0)
    r.AddHeading2((" Week " + std::to_string(week)).c_str());
  else if (week == 0 || !schedule || !AnyGamePlayed(*schedule))
    r.AddHeading2(" Season Beginning");
  else
    r.AddHeading2(" Season Over");
  r.BeginTable();
  DivisionTables(r, league, 1, [&](GenList<Team>& teams) {
    // The column titles are repeated for every division, because each block of teams follows its
    // own division heading. The titles must keep the order of the cells added in the loop below;
    // the first is blank, above the cities.
    r.BeginRow();
    for (const char* h : {"*$", "W", "L", "T", "PF", "PA", "Str", "Home", "Away", "vs Div", "vs Conf"}) r.AddCell(h);
    r.EndRow();
    zDLCursor cursor;
    cursor.init(&teams, 0);
    for (int16_t k = cursor.start(); k == kListOk; k = cursor.fwd()) {
      Team* t = static_cast<Team*>(cursor.get());
      r.BeginRow();
      r.AddCell(t->GetCity());
      r.AddNumberCell(t->GetWins());
      r.AddNumberCell(t->GetLosses());
      r.AddNumberCell(t->GetTies());
      r.AddNumberCell(t->GetPointsFor());
      r.AddNumberCell(t->GetPointsAgainst());
      const int streak = t->GetStreak();
      // One number carries both kinds of streak: up to 100 it counts wins, and from 101 it counts
      // losses with 100 added. So 3 prints as "W3" and 103 as "L3".
      const bool won = streak < 101;
      r.AddCell(std::string(won ? "W" : "L").append(std::to_string(won ? streak : streak - 100)).c_str());
      r.AddCell(Record(t->GetHomeWins(), t->GetHomeLosses(), t->GetHomeTies()).c_str());
      r.AddCell(Record(t->GetAwayWins(), t->GetAwayLosses(), t->GetAwayTies()).c_str());
      r.AddCell(Record(t->GetDivisionWins(), t->GetDivisionLosses(), t->GetDivisionTies()).c_str());
      r.AddCell(Record(t->GetConferenceWins(), t->GetConferenceLosses(), t->GetConferenceTies()).c_str());
      r.EndRow();
    }
  });
  r.EndTable();
}

void TwoCellRow(ReportPrinter& r, const char* name, const std::string& value) {
  r.BeginRow();
  r.AddCell(name);
  r.AddCell(value.c_str());
  r.EndRow();
}

void Information(League* league) {
  ReportPrinter& r = StandingsPrinter;
  std::string title = LeagueTitle(league, "Information");
  r.SetTitle(title.c_str(), 2);
  r.SetLeague(league);
  r.AddHeading1(title.c_str());
  // These dash rows stand outside any table, so they act as vertical space rather than as rows of
  // dashes.
  r.AddDashRow();
  r.AddDashRow();
  r.BeginTable();
  TwoCellRow(r, "League Type", std::to_string(league->GetLeagueType()));
  TwoCellRow(r, "Year Created", std::to_string(league->GetYearCreated()));
  TwoCellRow(r, "Number of Complete Seasons", std::to_string(league->GetSeasonsPlayed()));
  r.AddTableHeading3("League Ground Rules");
  const struct {
    const char* name;
    int on;
  } rules[] = {{"Fatigue", league->GetFatigue()},
               {"Fumbles", league->GetFumbles()},
               {"Injuries", league->GetInjuries()},
               {"Interceptions", league->GetInterceptions()},
               {"Penalties", league->GetPenalties()},
               {"40 Second Clock", league->GetClock40()},
               {"Fast Simulation", league->GetFastSim()}};
  // Any value other than zero reads as "On".
  for (auto& rule : rules) TwoCellRow(r, rule.name, rule.on ? "On" : "Off");
  r.EndTable();
  r.AddRule();
  r.AddHeading1("Conference/Division Structure");
  r.AddDashRow();
  r.BeginTable();
  // Mode 0 sorts the teams by city, since this part shows the league's structure and not its
  // standings.
  DivisionTables(r, league, 0, [&](GenList<Team>& teams) {
    zDLCursor cursor;
    cursor.init(&teams, 0);
    for (int16_t k = cursor.start(); k == kListOk; k = cursor.fwd()) {
      r.BeginRow();
      r.AddCell(static_cast<Team*>(cursor.get())->GetCity());
      r.EndRow();
    }
  });
  r.EndTable();
  r.AddRule();
  ChampionList* champions = league->GetChampions();
  // A league without champions gets no trophy heading and no empty table.
  if (champions && champions->Size() > 0) {
    r.AddHeading1(league->GetTrophyName());
    r.BeginTable();
    for (int i = 0; i < champions->Size(); ++i) {
      r.BeginRow();
      r.AddCell(champions->Get(i));
      r.EndRow();
    }
    r.EndTable();
  }
  // Called after the last use of champions, and also when the list was empty. Nothing below may
  // read that pointer.
  league->FreeChampions();
}

// Ties a screen gadget to a report: gadget is compared with DraftPoolFilter, title is used for
// both the report and its heading, and code goes to CountPlayersAtPosition.
struct PoolFilter {
  int32_t gadget;
  const char* title;
  int32_t code;
};
const PoolFilter kPoolFilters[] = {
    {8, "Draft Roster - QB", 0},      {88, "Draft Roster - RB", 15},       {96, "Draft Roster - REC", 16},
    {197, "Draft Roster - OL", 17},   {198, "Draft Roster - DL", 18},      {99, "Draft Roster - LB", 10},
    {100, "Draft Roster - DB", 19},   {102, "Draft Roster - Kickers", 13}, {101, "Draft Roster - Punters", 14},
};

}  // namespace

std::string NameAndWord(const char* name, const char* word) {
  std::string n = name ? name : "", w = word ? word : "";
  // The word must stand alone at the end: "Ridgeline League" matches, while "Bushleague" does not
  // and gets " League" added. The length tests come first so that the index cannot fall below
  // zero. Null texts count as empty.
  bool ends = n.size() >= w.size() && (n.size() == w.size() || n[n.size() - w.size() - 1] == ' ');
  for (size_t i = 0; ends && i < w.size(); ++i)
    ends = std::tolower((unsigned char)n[n.size() - w.size() + i]) == std::tolower((unsigned char)w[i]);
  return ends ? n : n + " " + w;
}

void PrintScheduleReport(League* league, int teamId) {
  if (!league || !league->GetSchedule()) return;
  cursorWait(-1, -1);
  // Team number 0 stands for the whole league; any other number prints that team's schedule.
  if (teamId == 0)
    LeagueSchedule(league, league->GetSchedule());
  else
    TeamSchedule(league, league->GetSchedule(), teamId);
  cursorPoint(-1, -1);
  // The order matters: EndReport closes the buffer with the end line at which the writers stop,
  // Print sends it out, and the cells are cleared last.
  SchedulePrinter.EndReport();
  SchedulePrinter.Print();
  SchedulePrinter.ClearCells();
}

void ReportPages(League* league, int mode) {
  if (!league) return;
  cursorWait(-1, -1);
  // Mode 0 is the standings report, and every other value gives the information report.
  if (mode == 0)
    Standings(league);
  else
    Information(league);
  cursorPoint(-1, -1);
  StandingsPrinter.EndReport();
  StandingsPrinter.Print();
  StandingsPrinter.ClearCells();
}

void PrintDraftPool(PlayerPool* pool, int /*kind*/) {
  cursorWait(-1, -1);
  // The first entry is the default, so filter is never null even if no gadget matches.
  const PoolFilter* filter = &kPoolFilters[0];
  for (const PoolFilter& f : kPoolFilters)
    if (f.gadget == DraftPoolFilter) filter = &f;
  ReportPrinter& r = DraftPrinter;
  r.SetTitle(filter->title, 0);
  r.AddHeading1(filter->title);
  r.BeginTable();
  r.BeginRow();
  for (const char* h : {"*$", "*$", "YR", "SP", "AC", "AG", "ST", "HA", "EN", "IN", "DI"}) r.AddCell(h);
  r.EndRow();
  // Without a pool the report still goes out, with its title and column headings but no players.
  if (pool) {
    GenList<RosPlayer> players(0, 0);
    CountPlayersAtPosition(pool, filter->code, &players);
    SortPlayersByRating(&players);
    zDLCursor cursor;
    cursor.init(&players, 0);
    for (int16_t k = cursor.start(); k == kListOk; k = cursor.fwd()) {
      RosPlayer* p = static_cast<RosPlayer*>(cursor.get());
      r.BeginRow();
      r.AddCell((std::string(p->GetLastName()) + ", " + p->GetFirstName()).c_str());
      r.AddCell(PositionAbbreviation(p->GetPosition()));
      r.AddCell(ExperienceText(p->GetYears()));
      // Rating indexes in the order of the column titles: SP is 6, AC 0, AG 1, ST 7, HA 4, EN 3,
      // IN 5 and DI 2. Changing the titles above means changing this list with them.
      for (int rating : {6, 0, 1, 7, 4, 3, 5, 2}) r.AddNumberCell(p->GetRating(rating));
      r.EndRow();
    }
  }
  r.EndTable();
  cursorPoint(-1, -1);
  r.EndReport();
  r.Print();
}

void DrawTeamPage(ReportPrinter& printer, Team* team) {
  // The schedule and year come from the current league, not from the team, so the team should
  // belong to that league.
  League* league = CurrentLeague;
  if (!league || !team || !league->GetSchedule()) return;
  Schedule* s = league->GetSchedule();
  printer.DrawTextLine(Format("%s Team Schedule, %d", team->GetCity(), ReportYear(league)).c_str());
  printer.DrawTextLine("");
  auto row = [&](const std::string& label) {
    std::string cells[3];
    if (!GameCells(league, s, cells)) return;
    std::string line = label + "\t";
    for (auto& c : cells)
      if (!c.empty()) line += (line.back() == '\t' ? "" : " ") + c;
    printer.DrawTextLine(line.c_str());
  };
  const int weeks = s->GetInfo(3, 0);
  for (int w = 0; w < weeks; ++w) {
    std::string label = "Week " + std::to_string(w + 1);
    uint16_t g = s->FindTeamGame(team->GetId(), w);
    if (g == kNoGame)
      printer.DrawTextLine((label + "\tBYE").c_str());
    else if (s->SelectGame(w, g))
      row(label);
  }
  const int code = s->GetPlayoffCode();
  int week = weeks;
  for (int bit = 0; bit < 4; ++bit) {
    if (!(code & (1 << bit))) continue;
    uint16_t g = s->FindTeamGame(team->GetId(), week);
    // The label is the same for each round, and rounds in which the team has no game leave no
    // line.
    if (g != kNoGame && s->SelectGame(week, g)) row("Playoff");
    ++week;
  }
}

void PrintTeamPage(Team* team, int kind) {
  if (!team) return;
  // The printer is opened by this constructor, before kind is looked at, and the object lives
  // until the function returns. Each call is thus a printout of its own, named after the team's
  // city.
  ReportPrinter printer(1, (std::string(team->GetCity()) + " Schedule").c_str());
  if (kind == 1) DrawTeamPage(printer, team);
}

void PrintScheduleReports() {
  League* league = CurrentLeague;
  if (!league) return;
  cursorWait(-1, -1);
  // Rosters are loaded once around all the printing and released at the end, so a return added in
  // between would have to release them too.
  league->LoadAllRosters();
  for (int id = 1; id <= 30; ++id) {
    Team* team = league->GetTeam(id);
    // Team numbers are taken to run from 1 without gaps: the first missing team ends the loop,
    // with 30 as the upper limit.
    if (!team) break;
    PrintTeamPage(team, 1);
  }
  PrintDraftPool(league->GetPlayerPool(1, 0), 0);
  // Each pool is freed as soon as its report has been printed, before the next one is fetched.
  // Both reports use the same DraftPoolFilter and so show the same position.
  league->FreePlayerPool(1);
  PrintDraftPool(league->GetPlayerPool(0, 0), 1);
  league->FreePlayerPool(0);
  league->ReleaseAllRosters();
  cursorPoint(-1, -1);
}
