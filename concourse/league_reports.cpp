// The league's three text reports, opened from the league sheet: the award
// history with the latest All-Pro teams (75), the Hall of Fame with its
// nominees (76) and the league news (72). Each is built once into a store of
// 80-byte lines when its screen opens; the list asks for the rows it shows.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frontframe/report.h"
#include "frontframe/report_pages.h"
#include "frontframe/screens.h"
#include "honours.h"
#include "io/playerfile.h"
#include "league/conference.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/team_news.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Builds three text reports into fixed stores of lines, shows them in a scrolling list and prints
// two of them. Each screen's entry function hands its builder to openReport, which loads the
// requester, runs the build and gives the list one empty entry per line. The list then fetches its
// text through rowText, which calls ListLine on the store that shown selects. ReportScreenHandler
// moves the shared top line and starts printing. A build has to run before the list and slider are
// sized, because both take their length from lineCount.
const int kAllProPlaces[15] = {2, 2, 1, 2, 3, 2, 3, 1, 4, 4, 5, 4, 3, 1, 1};

namespace {

constexpr int kBackToSheet = 9, kPrint = 17, kLeagueName = 24, kList = 28, kUp = 29, kDown = 30, kSlider = 31;
// PrintReportList starts a new page once this many lines stand on the current one.
constexpr int kAwardsPageLines = 53, kHallOfFamePageLines = 55;

using Line = char[kReportLineBytes];
Line awardsLines[kAwardsStoreLines];
Line hallOfFameLines[kHallOfFameStoreLines];
Line newsLines[kNewsStoreLines];

// The first count entries of lines are in use. The array and its capacity stay fixed; clear and
// put change count.
struct Store {
  Line* lines;
  int capacity;
  int count;
};
// Indexed directly by ReportKind, so the entries must stand in the order of that enumeration's
// values.
Store stores[3] = {{awardsLines, kAwardsStoreLines, 0},
                   {hallOfFameLines, kHallOfFameStoreLines, 0},
                   {newsLines, kNewsStoreLines, 0}};

ReportKind shown = kAwardsReport;
// lineCount is what the builder returned and can be one less than the store's count, as the awards
// report drops its closing blank line. top is the store line shown in the first visible row.
int lineCount, top;
CRequester* screen;

// Empties lines up to the capacity and not just up to count, since ReportStoreLine also reads
// beyond count and would otherwise return text of an earlier build.
Store& clear(ReportKind kind) {
  Store& s = stores[kind];
  for (int i = 0; i < s.capacity; ++i) s.lines[i][0] = '\0';
  s.count = 0;
  return s;
}

// A line of the store, cut at its 79 characters; none once the store is full.
void put(Store& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(Store& s, const char* format, ...) {
  if (s.count >= s.capacity) return;
  va_list a;
  va_start(a, format);
  std::vsnprintf(s.lines[s.count], kReportLineBytes, format, a);
  va_end(a);
  ++s.count;
}

// Position, first and last name; empty when the file has no such player.
std::string namePiece(PlayerRdWr& players, uint16_t id) {
  if (!players.Read(id)) return {};
  RosPlayer p(players, id);
  return std::string(PositionLabel(p.GetPosition())) + " " + p.GetFirstName() + " " + p.GetLastName();
}

// For a player already loaded with a roster; p is read without a test, so the caller checks it
// first.
std::string namePiece(RosPlayer* p) {
  return std::string(PositionLabel(p->GetPosition())) + " " + p->GetFirstName() + " " + p->GetLastName();
}

// A missing statistics file and a missing record both come back as null, so callers need one test.
// The returned pointer owns the record and deletes it at the end of the caller's scope.
std::unique_ptr<Statistic> lookUp(Statfile* st, int type, int key) {
  return std::unique_ptr<Statistic>(st ? st->GetStatistic((int16_t)type, (int16_t)key) : nullptr);
}

std::string upper(const char* s) {
  std::string out = s ? s : "";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // letters outside ASCII give where char is signed.
  for (char& c : out) c = (char)std::toupper((unsigned char)c);
  return out;
}

// The row as the list shows it: no line end, tabs as blanks to the next
// multiple of four (the headings' runs of tabs then stand near the middle
// of the row instead of past its end).
const char* rowText(CListGadget*, int row, void*) {
  // One static buffer serves all rows, so a returned row lasts until the next call.
  static char shownRow[kReportLineBytes * 3];
  const char* line = ListLine(row - top);
  size_t n = 0;
  for (const char* p = line; *p && *p != '\n' && n + 1 < sizeof shownRow; ++p) {
    if (*p == '\t') {
      // The do loop writes at least one blank, so a tab at column 4 runs to column 8, as does one
      // at column 5.
      do shownRow[n++] = ' ';
      while (n % 4 != 0 && n + 1 < sizeof shownRow);
    } else {
      shownRow[n++] = *p;
    }
  }
  shownRow[n] = '\0';
  return shownRow;
}

void openReport(int number, ReportKind kind, int (*build)()) {
  screen = LoadRequester(kLoadReuse, number, nullptr, nullptr, nullptr);
  screen->Show(1);
  CGadget* first = screen->getGadgets();
  // The news report has no printing; ReportScreenHandler and PrintReportList turn it down as well.
  if (kind == kNewsReport) remGadget(first, kPrint);
  if (CurrentLeague) setGadString(first, kLeagueName, CurrentLeague->GetLeagueName());
  shown = kind;
  // The builders use CurrentLeague without testing it, so none is run when no league is loaded and
  // the list stays empty.
  lineCount = CurrentLeague ? build() : 0;
  top = 0;
  if (CGadget* g = find_gadget(first, kList); g && g->isList()) {
    auto* list = static_cast<CListGadget*>(g);
    list->Reset();
    list->setGetFunc(rowText);
    // The entries carry no text of their own; they give the list its length, and rowText supplies
    // each row when it is asked for.
    for (int i = 0; i < lineCount; ++i) list->Add(nullptr);
    list->setTopIndex(0);
  }
  SizeListSlider(first, kSlider, kList, lineCount);
  SetHandlerAndDraw(screen, ReportScreenHandler);
}

// Null when no report is open or the gadget is missing or of another kind; callers then leave the
// list alone or use a default.
CListGadget* reportList() {
  CGadget* g = screen ? find_gadget(screen->getGadgets(), kList) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

int rowsShown() {
  CListGadget* l = reportList();
  return l ? l->getRowsVisible() : 0;
}

// The first line shown moved to a new place, the list and slider with it.
void scrollTo(int line, bool moveSlider) {
  top = line;
  if (CListGadget* l = reportList()) {
    l->setTopIndex(top);
    l->setRedraw();
  }
  if (moveSlider)
    if (CGadget* s = find_gadget(screen->getGadgets(), kSlider); s && s->isSlider()) {
      static_cast<CSliderGadget*>(s)->setPos(top);
      s->setRedraw();
    }
  DrawAllRequesters(nullptr, 1);
}

// The common start of the awards and Hall of Fame: the records brought up
// to date and the player file open, else the report's one line.
bool openPlayers(Store& s, League* league, PlayerRdWr& players) {
  league->ComputeRecords(0);
  if (players.Open(LeaguePlayerFilePath(league).c_str())) return true;
  put(s, "File Error\n");
  return false;
}

// The printed page's line: drawn at the left margin without its line end.
void pageLine(ReportPrinter& printer, const char* line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  printer.DrawTextLine(text.c_str());
}

}  // namespace

// Checked against the capacity and not the count: lines beyond those written are empty strings,
// and a number outside the store gives an empty string too.
const char* ReportStoreLine(ReportKind kind, int n) {
  const Store& s = stores[kind];
  return n >= 0 && n < s.capacity ? s.lines[n] : "";
}

int ReportLineCount() { return lineCount; }
int ReportTop() { return top; }

int BuildAwardsReport() {
  Store& s = clear(kAwardsReport);
  League* league = CurrentLeague;
  PlayerRdWr players;
  if (!openPlayers(s, league, players)) return s.count;
  league->LoadAllRosters();
  Statfile* st = league->OpenStatfile(0);
  const int first = league->GetYearCreated();
  Schedule* schedule = league->GetSchedule();
  int week = schedule ? schedule->FindCurrentWeek() : -1;
  // The season counts as finished when there is no schedule, no current week, or the week has
  // reached the schedule's value 3.
  bool over = week < 0 || week >= (schedule ? schedule->GetInfo(3, 0) : 0);
  // The number of years to list. A league created in 1998 with two seasons played lists 1998 and
  // 1999, and 2000 as well once the current season is over.
  int n = league->GetSeasonsPlayed() + (over ? 1 : 0);
  // Here n is 0, so there is no year to list, and the All-Pro heading's first + n - 1 would name
  // the year before the league began.
  if (league->GetSeasonsPlayed() == 0 && !over) {
    put(s, "FIRST SEASON OF LEAGUE - No awards yet.\n");
    players.Close();
    return s.count;
  }
  const int conferences = league->GetConferenceCount();
  auto conferenceName = [&](int c) {
    Conference* conf = league->GetConference(c);
    return std::string(conf ? conf->GetName() : "");
  };

  // secondCode is the award's code for the second conference; 0 marks an award given once for the
  // whole league.
  struct Section {
    const char* heading;
    int code, secondCode;
  };
  const Section sections[4] = {{"Most Valuable Player\n", 90, 0},
                               {"Rookie of the Year\n", 99, 0},
                               {"Offensive Player of the Year\n", 91, 93},
                               {"Defensive Player of the Year\n", 92, 94}};
  for (const Section& section : sections) {
    bool headed = false;
    auto line = [&](int y, int code, int conference) {
      // The key holds the year's last two digits above the award code: 1998 with code 90 gives 98
      // * 256 + 90 = 25178. Even year 99 stays within the 16 bits lookUp narrows the key to.
      auto rec = lookUp(st, 79, (y % 100) * 256 + code);
      if (!rec) return;
      std::string name = namePiece(players, (uint16_t)rec->GetField(1));
      if (name.empty()) return;
      // The heading waits for the first winner found, so an award without winners leaves just its
      // blank line.
      if (!headed) put(s, "%s", section.heading);
      headed = true;
      if (conference < 0)
        put(s, "\t  %d: %s\n", y, name.c_str());
      else
        put(s, "\t  %d: %s - %s\n", y, conferenceName(conference).c_str(), name.c_str());
    };
    for (int i = 0; i < n; ++i) {
      int y = first + i;
      // With two or more conferences, code 91 is read for conference 0 and 93 for conference 1.
      // With a single conference, code 91 alone is read and the line names no conference.
      bool split = section.secondCode && conferences > 1;
      line(y, section.code, split ? 0 : -1);
      if (split) line(y, section.secondCode, 1);
    }
    put(s, "\n");
  }

  put(s, "Coach of the Year\n");
  // The coach shares type 47 with the All-Pro records. Their keys have p + 1, from 1 to 15, in the
  // low four bits, so a key with 0 there cannot clash with them.
  if (auto rec = lookUp(st, 47, 0x1000))
    if (Team* t = league->GetTeam(rec->GetField(1))) put(s, "  %s of %s\n", t->GetCoach(), t->GetCity());
  put(s, "\n");

  for (int c = 0; c < conferences; ++c) {
    bool headed = false;
    for (int p = 0; p < 15; ++p) {
      for (int k = 0; k < kAllProPlaces[p]; ++k)
        for (int i = 0; i < 5; ++i) {
          // The key packs place, i, conference and position: k 1, i 2, c 1 and p 0 give 4096 + 512
          // + 16 + 1 = 4625. Fifteen positions numbered from 1 just fill the low four bits, so a
          // sixteenth would run into the conference.
          auto rec = lookUp(st, 47, k * 4096 + i * 256 + c * 16 + (p + 1));
          if (!rec) continue;
          std::string name = namePiece(players, (uint16_t)rec->GetField(1));
          if (name.empty()) continue;
          if (!headed) {
            if (conferences == 1)
              put(s, "%d %s All-Pro Team\n", first + n - 1, league->GetLeagueName());
            else
              put(s, "%d %s All-Pro Team\n", first + n - 1,
                  NameAndWord(conferenceName(c).c_str(), "Conference").c_str());
          }
          headed = true;
          put(s, "\t  %s\n", name.c_str());
        }
      // Blank lines after the eighth and thirteenth positions part the team into three groups,
      // even where a group has no names.
      if (p == 7 || p == 12) put(s, "\n");
    }
    put(s, "\n");
    put(s, "\n");
  }
  players.Close();
  // The last empty line is not shown.
  return s.count > 0 ? s.count - 1 : 0;
}

int BuildHallOfFameReport() {
  Store& s = clear(kHallOfFameReport);
  League* league = CurrentLeague;
  PlayerRdWr players;
  if (!openPlayers(s, league, players)) return s.count;
  Statfile* st = league->OpenStatfile(0);
  const int year = league->GetYearCreated() + league->GetSeasonsPlayed();
  GenList<Statistic> records(0, 1);
  if (st) st->ReadStatList(&records, kStatHallOfFameType, 0);
  SortStatistics(&records, 2);
  // A missing statistics file ends here too, because the list was then never filled.
  if (records.size() == 0) {
    put(s, "No current members.\n");
    players.Close();
    return s.count;
  }
  // Puts one line for each record that take accepts. The format must use a string and two ints, in
  // the order name, value 2 and shownYear. Records whose player is not in the file do not count,
  // so a section made up of those still says there are none.
  auto list = [&](bool (*take)(const Statistic*, int), const char* format, int (*shownYear)(const Statistic*)) {
    bool any = false;
    for (int16_t r = records.start(); r == kListOk; r = records.fwd()) {
      const Statistic* rec = records.get();
      if (!take(rec, year)) continue;
      std::string name = namePiece(players, (uint16_t)rec->id);
      if (name.empty()) continue;
      put(s, format, name.c_str(), rec->GetField(2), shownYear(rec));
      any = true;
    }
    if (!any) put(s, "\t<none yet>\n");
  };
  put(s, "Members\n");
  // Value 3 is printed as the year elected; 0 or a later year keeps the record out of the members.
  list([](const Statistic* r, int y) { return r->GetField(3) > 0 && r->GetField(3) <= y; },
       "\t %s, retired %d, elected %d", [](const Statistic* r) { return (int)r->GetField(3); });
  put(s, "\n");
  put(s, "Nominees\n");
  // In the year 2000 this takes retirements from 1980 to 2000, both included. The eligible year is
  // worked out, not stored: retired 1998 prints eligible 2003.
  list([](const Statistic* r, int y) { return r->GetField(2) >= y - 20 && r->GetField(2) <= y; },
       "\t %s, retired %d, eligible %d", [](const Statistic* r) { return r->GetField(2) + 5; });
  players.Close();
  return s.count;
}

int BuildLeagueNewsReport() {
  Store& s = clear(kNewsReport);
  League* league = CurrentLeague;
  league->ComputeRecords(0);
  Statfile* st = league->OpenStatfile(0);
  Schedule* schedule = league->GetSchedule();
  const int week = schedule ? schedule->GetInfo(2, 0) : 0;

  // The player of the week: his team in value 2, the player in value 1.
  if (auto rec = lookUp(st, 15, 99)) {
    Team* team = league->GetTeam(rec->GetField(2));
    Roster* roster = team ? league->LoadRoster(team) : nullptr;
    if (roster) {
      RosPlayer* p = roster->GetPlayer((uint16_t)rec->GetField(1));
      if (p) {
        put(s, "\t\t\t\t\t\t PLAYER OF THE WEEK FOR WEEK %d\n", week);
        put(s, "%s, %s %s\n", namePiece(p).c_str(), team->GetCity(), team->GetNickname());
        put(s, "\n");
      } else {
        // Reached when the roster loads but does not hold the player. Without a record, team or
        // roster the whole section is left out.
        put(s, "NO Player of the Week\n");
        put(s, "\n");
      }
    }
  }

  // The players of the game of the week before the current one (the last
  // week once every game is played).
  const int before = (week < 0 && schedule ? schedule->GetInfo(0, 0) : week) - 1;
  // In week 0 before is -1, so no games are read and the section with its heading is skipped.
  const int games = schedule && before >= 0 ? schedule->GetInfo(1, before) : 0;
  bool headed = false;
  for (int g = 1; g <= games; ++g) {
    auto rec = lookUp(st, 15, g);
    if (!rec) continue;
    Team* team = league->GetTeam(rec->GetField(2));
    Team* opponent = league->GetTeam(rec->GetField(3));
    Roster* roster = team ? league->LoadRoster(team) : nullptr;
    RosPlayer* p = roster ? roster->GetPlayer((uint16_t)rec->GetField(1)) : nullptr;
    if (!p) continue;
    if (!headed) put(s, "\t\t\t\t\t  PLAYER OF THE GAME AWARD WINNERS\n");
    headed = true;
    put(s, "%s, %s %s (vs. %s)\n", namePiece(p).c_str(), team->GetCity(), team->GetNickname(),
        opponent ? opponent->GetCity() : "");
    put(s, "\n");
  }
  if (headed) {
    put(s, "\n");
    put(s, "\n");
  }

  put(s, "\t\t\t\t\t\t\t\t\t\tLEAGUE NEWS\n");
  const int conferences = league->GetConferenceCount();
  for (int c = 0; c < conferences; ++c) {
    Conference* conference = league->GetConference(c);
    if (!conference) continue;
    if (conferences > 1) put(s, "\n");
    for (int d = 0; d < conference->GetDivisionCount(); ++d) {
      Division* division = league->GetDivision(c, d);
      if (!division) continue;
      // A name that already ends in its word does not get it twice.
      const std::string divisionName = upper(NameAndWord(division->GetName(), "Division").c_str());
      if (conferences > 1)
        put(s, "%s, %s\n", upper(NameAndWord(conference->GetName(), "Conference").c_str()).c_str(),
            divisionName.c_str());
      else
        put(s, "%s\n", divisionName.c_str());
      put(s, "\n");
      GenList<Team> teams(division->GetTeamCount(), 0);
      league->GetDivisionTeams(&teams, c, d);
      // The same sort the league sheet uses, so teams with news follow the order shown there.
      league->SortTeams(&teams, 1);
      for (int16_t r = teams.start(); r == kListOk; r = teams.fwd()) {
        Team* team = teams.get();
        std::unique_ptr<TeamNews> news(league->ReadTeamNews(team->GetId()));
        int items = news ? news->GetItemCount() : 0;
        if (items <= 0) continue;
        // Each put takes a whole line whether or not the text ends in a newline, so the city
        // stands in a row above its items.
        put(s, " %s", team->GetCity());
        // A mark is stored in place of the item's text, which ListLine reads when the row is
        // shown. Team 7, item 2 becomes TN, a blank, then both numbers three wide with a blank
        // between. ListLine reads them from offsets 3 and 6, so this layout and that code must
        // change together.
        for (int i = 0; i < items; ++i) put(s, "TN %3u %3u", (unsigned)team->GetId(), (unsigned)i);
        put(s, "\n");
      }
    }
  }
  return s.count;
}

// Takes a row counted from top and gives an empty string outside the store's lines. A news item
// comes back in a static buffer that the next item overwrites; other rows point into the store.
const char* ListLine(int row) {
  static char expanded[kReportLineBytes * 2];
  const Store& s = stores[shown];
  int n = top + row;
  if (n < 0 || n >= s.count) return "";
  const char* line = s.lines[n];
  // Any line starting with these two letters is taken for a news mark, so ordinary report text
  // must not begin with them.
  if (std::strncmp(line, "TN", 2) != 0 || !CurrentLeague) return line;
  unsigned team = (unsigned)std::strtoul(line + 3, nullptr, 10);
  unsigned item = (unsigned)std::strtoul(line + 6, nullptr, 10);
  // The item's text is cut where the row's buffer ends, never overrun.
  char text[sizeof expanded - 3] = {};
  std::unique_ptr<TeamNews> news(CurrentLeague->ReadTeamNews((uint8_t)team));
  if (news) news->GetItemText(text, sizeof text, (int)item);
  // Three characters of indent and up to 156 of text, with the terminator, fill the 160 bytes
  // exactly.
  std::snprintf(expanded, sizeof expanded, "\t\t %s", text);
  return expanded;
}

void AwardsReportScreen() { openReport(kAwardsReportScreen, kAwardsReport, BuildAwardsReport); }
void HallOfFameReportScreen() { openReport(kHallOfFameReportScreen, kHallOfFameReport, BuildHallOfFameReport); }
void LeagueNewsReportScreen() { openReport(kLeagueNewsScreen, kNewsReport, BuildLeagueNewsReport); }

void ReportScreenHandler(int16_t gadget) {
  switch (gadget) {
    case kBackToSheet:
      if (screen) screen->Hide();
      screen = nullptr;
      LeagueSheet();
      break;
    case kPrint:
      if (shown != kNewsReport) PrintReportList();
      break;
    case kUp:
    case kDown:
    case kSlider: {
      // The arrows and the knob have moved the list already; the first
      // line shown follows it, within both ends.
      CListGadget* l = reportList();
      int want = l ? l->getTopIndex() : top;
      // With 100 lines and 20 rows the last top line is 80. A report of 10 lines gives -10, which
      // is why the test against 0 has to come after the one against last.
      int last = lineCount - rowsShown();
      if (want > last) want = last;
      if (want < 0) want = 0;
      // When the knob itself was moved it already stands in place, so just the arrows make
      // scrollTo set it.
      scrollTo(want, gadget != kSlider);
      break;
    }
    default:
      break;
  }
}

// Prints the whole report from the store, wherever the list is scrolled, and passes tabs on
// unexpanded. Nothing is printed for an empty report or when the printer is not ready.
void PrintReportList() {
  if (lineCount <= 0 || shown == kNewsReport) return;
  ReportPrinter printer(1, shown == kHallOfFameReport ? "Hall of Fame" : "Awards");
  if (!printer.ready) return;
  const Store& s = stores[shown];
  int onPage = 0;
  const int perPage = shown == kAwardsReport ? kAwardsPageLines : kHallOfFamePageLines;
  auto line = [&](const char* text) {
    // The page is turned before a line that no longer fits, not after the last that does, so a
    // report of exactly 53 awards lines does not end with an empty page.
    if (onPage == perPage) {
      printer.NewPage();
      onPage = 0;
    }
    pageLine(printer, text);
    ++onPage;
  };
  if (shown == kHallOfFameReport) {
    // The title and its blank line go through the same counter, leaving 53 of the first page's 55
    // lines for the report.
    line("\t\t\t\t\t\t\t\t HALL OF FAME\n");
    line("\n");
  }
  for (int i = 0; i < lineCount && i < s.count; ++i) line(s.lines[i]);
}
