// The season office's honours panel (844): the league's past champions, its
// Hall of Fame and its awards as lines of text, one list for the three
// tabs, and the list shown sent to the printer.
#include "honours.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "frontframe/report.h"
#include "frontframe/report_pages.h"
#include "frontframe/screens.h"
#include "io/playerfile.h"
#include "league/conference.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/player.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "season_office.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/winfont.h"
#include "league/award_records.h"

// The office's printer lives as long as the module.
ReportPrinter OfficePrinter;

namespace {

// Gadget numbers inside the panel: OpenHonoursPanel and FillHonours look up the list and the
// slider by them, and the print button's number comes back through HonoursHandler.
constexpr int kList = 4, kSlider = 5, kPrint = 23, kListFont = 12;
// Indexed by tab - kChampionsTab. The titles are not in tab order: tab 10 has title 14 and tab 11
// has title 13, so the number can't be computed from the tab.
constexpr int kTitleOf[3] = {12, 14, 13};  // of the tabs 9, 10, 11

// The text of the tab shown. The builders append to it, rowText and PrintHonours read it. The list
// gadget is handed addresses of these strings, so nothing may be appended after FillHonours has
// passed them on.
std::vector<std::string> lines;
int16_t shownTab = kChampionsTab;
// Null while no panel is open. find() then returns null and FillHonours still builds the lines
// without touching a gadget.
CRequester* honoursPanel;

void add(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cuts a line at 255 characters instead of overrunning the buffer.
void add(const char* format, ...) {
  char line[256];
  va_list a;
  va_start(a, format);
  std::vsnprintf(line, sizeof line, format, a);
  va_end(a);
  lines.emplace_back(line);
}

// A league created in 1997 with 3 seasons played is in 2000.
int currentYear(League* l) { return l->GetYearCreated() + l->GetSeasonsPlayed(); }

// The lines of a player file that cannot be opened.
void fileNotFound(const std::string& path) {
  lines.push_back(path);
  // The leading blank gives this row colour 251, as for an entry.
  lines.emplace_back(" -= File not found =-");
}

// A statistic record looked up by key; null when there is none.
std::unique_ptr<Statistic> lookUp(Statfile* st, int type, int key) {
  // The unique_ptr deletes the record when the caller's scope ends, so callers copy out what they
  // need to keep.
  return std::unique_ptr<Statistic>(st ? st->GetStatistic((int16_t)type, (int16_t)key) : nullptr);
}

// The colours are set on the list itself just before the text is returned, so they must be worked
// out again for each row. A row outside the lines gives an empty text and leaves the colours
// alone.
const char* rowText(CListGadget* list, int row, void*) {
  if (row < 0 || row >= (int)lines.size()) return "";
  int c = HonoursRowColour(lines[(size_t)row].c_str(), row > 0 ? lines[(size_t)row - 1].c_str() : nullptr, row);
  list->setSelColor((int16_t)c);
  list->setUnselColor((int16_t)c);
  return lines[(size_t)row].c_str();
}

CGadget* find(int number) { return honoursPanel ? honoursPanel->findAnyGadget((int16_t)number) : nullptr; }

// clear() alone would keep the vector's capacity, so shrink_to_fit asks for the memory back too.
void freeLines() {
  lines.clear();
  lines.shrink_to_fit();
}

}  // namespace

// The league's player file: its folder, then the league file's base name.
std::string LeaguePlayerFilePath(League* league) {
  std::string folder = league->GetPath() ? league->GetPath() : "";
  std::string base = league->GetFileName() ? league->GetFileName() : "";
  // Cuts at the first dot, so "A.B.C" gives "A". Without a dot find returns npos and the whole
  // name stays.
  base = base.substr(0, base.find('.'));
  bool ends = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return folder + (ends ? "" : "\\") + base + ".pyr";
}

// A reference to the live list, which the next FillHonours empties. Copy it to compare two tabs.
const std::vector<std::string>& HonoursLines() { return lines; }
int16_t HonoursTab() { return shownTab; }

// The leading blank is tested first, so an entry is 251 on odd and even rows alike. Consecutive
// lines without one alternate: row 0 is 255, row 1 is 254, row 2 is 255. A line after an entry or
// an empty line is 255 even on an odd row.
int HonoursRowColour(const char* line, const char* previous, int row) {
  if (line && line[0] == ' ') return 251;
  if (row % 2 == 1 && previous && previous[0] != ' ' && previous[0] != '\0') return 254;
  return 255;
}

std::string HonoursPrintTitle(const char* leagueName, int tab) {
  const char* what = tab == kChampionsTab ? " - Past Champions" : tab == kHallOfFameTab ? " - Hall of Fame" : " - Awards";
  char title[128];
  std::snprintf(title, sizeof title, "%s%s", leagueName ? leagueName : "", what);
  return title;
}

// The list's callback and honoursPanel are set before FillHonours, which reaches the gadgets
// through find(). The panel is spun open last, when its first tab is already filled.
void OpenHonoursPanel() {
  OfficePanelState = 7;
  CRequester* p = OpenPopupRequester(kHonoursPanel);
  p->setHandleFunc(HonoursHandler);
  if (CGadget* g = p->findAnyGadget(kList); g && g->isList()) {
    auto* list = static_cast<CListGadget*>(g);
    list->setFont(kListFont);
    list->setGetFunc(rowText);
  }
  honoursPanel = p;
  FillHonours(kChampionsTab);
  SpinOpenOfficePanel(p);
}

// The pointer is dropped with the lines, so a later FillHonours can't reach the gadgets of a
// closed panel.
void FreeHonoursLines() {
  freeLines();
  honoursPanel = nullptr;
}

void HonoursHandler(int16_t gadget) {
  switch (gadget) {
    case kChampionsTab:
    case kHallOfFameTab:
    case kAwardsTab:
      FillHonours(gadget);
      DrawAllRequesters(nullptr, 1);
      break;
    case kPrint:
      PrintHonours();
      break;
    default:
      break;
  }
}

// Rebuilds the list from nothing on each tab change: old lines dropped, tab buttons and titles
// set, the tab's builder run, and then the finished lines given to the list.
void FillHonours(int16_t tab) {
  shownTab = tab;
  freeLines();
  for (int t = kChampionsTab; t <= kAwardsTab; ++t) {
    bool on = t == tab;
    if (CGadget* g = find(t)) g->setFlags(kGadToggledOn, on ? 1 : 0);
    if (CGadget* title = find(kTitleOf[t - kChampionsTab])) {
      if (on)
        title->Show(1);
      else
        title->Hide();
    }
  }
  CListGadget* list = nullptr;
  if (CGadget* g = find(kList); g && g->isList()) list = static_cast<CListGadget*>(g);
  if (list) list->Reset();
  // Paired with cursorPoint below. The builders' early returns come back here, so the normal
  // cursor is restored after them as well.
  cursorWait(-1, -1);
  if (tab == kChampionsTab) {
    ChampionList* champions = CurrentLeague ? CurrentLeague->GetChampions() : nullptr;
    if (!champions || champions->Size() == 0)
      lines.emplace_back("FIRST SEASON OF LEAGUE - No champions yet.");
    else
      for (int i = 0; i < champions->Size(); ++i) lines.emplace_back(champions->Get(i));
  } else if (tab == kHallOfFameTab) {
    BuildHallOfFameLines();
  } else if (tab == kAwardsTab) {
    BuildAwardLines();
  }
  cursorPoint(-1, -1);
  if (list) {
    // Done after the builder has finished, because growing the vector could move the strings whose
    // addresses are passed.
    for (std::string& l : lines) list->Add(&l);
    // Back to the top, with the slider below, as the former tab's position may lie past the end of
    // a shorter list.
    list->setTopIndex(0);
    list->setRedraw();
  }
  if (CGadget* s = find(kSlider); s && s->isSlider()) static_cast<CSliderGadget*>(s)->setPos(0);
}

// Appends to the lines without clearing them, which FillHonours does first. The player file is
// opened before the records are read, so a missing file is reported even when there are no
// records.
void BuildHallOfFameLines() {
  League* league = CurrentLeague;
  if (!league) return;
  league->ComputeRecords(0);
  int year = currentYear(league);
  std::string path = LeaguePlayerFilePath(league);
  PlayerRdWr players;
  if (!players.Open(path.c_str())) {
    fileNotFound(path);
    return;
  }
  GenList<Statistic> records(0, 1);
  Statfile* st = league->OpenStatfile(0);
  if (st) st->ReadStatList(&records, kStatHallOfFameType, 0);
  SortStatistics(&records, 2);
  if (records.size() == 0) {
    lines.emplace_back("No current members and nobody is eligible yet.");
    players.Close();
    return;
  }
  // One pass over the sorted records per heading. shownYear is a plain function pointer, so its
  // lambdas can't capture, while take is generic and may capture the year.
  auto each = [&](auto&& take, int shownYear(const Statistic*)) {
    bool any = false;
    for (int16_t r = records.start(); r == kListOk; r = records.fwd()) {
      const Statistic* s = records.get();
      if (!take(s)) continue;
      RosPlayer p(players, (uint16_t)s->id);
      char name[64];
      std::snprintf(name, sizeof name, "%s %s", p.GetFirstName(), p.GetLastName());
      // 31 characters precede the first year, so four-digit years end in columns 35 and 45, right
      // under the headings padded 25 + 10 + 10. A name over 25 characters pushes them right.
      add("  %-2s %-25s %-10d%d", PositionLabel(p.GetPosition()), name, s->GetField(2), shownYear(s));
      any = true;
    }
    if (!any) lines.emplace_back("  <none yet>");
  };
  add("%-25s%10s%10s", "Members", "Retired", "Elected");
  // Field 3 is the year elected, 0 for a player not elected. A year still to come is left out.
  each([&](const Statistic* s) { return s->GetField(3) != 0 && s->GetField(3) <= year; },
       [](const Statistic* s) { return (int)s->GetField(3); });
  lines.emplace_back("");
  add("%-25s%10s%10s", "Nominees", "Retired", "Eligible");
  // Goes by the year retired alone, so an elected member can appear here too. In 2000 it takes
  // 1980 to 2000, and a player retired in 1997 is shown as eligible in 2002.
  each([&](const Statistic* s) { return s->GetField(2) >= year - 20 && s->GetField(2) <= year; },
       [](const Statistic* s) { return s->GetField(2) + 5; });
  players.Close();
}

void BuildAwardLines() {
  League* league = CurrentLeague;
  if (!league) return;
  league->ComputeRecords(0);
  int first = league->GetYearCreated();
  int seasons = league->GetSeasonsPlayed();
  Schedule* schedule = league->GetSchedule();
  int week = schedule ? schedule->FindCurrentWeek() : -1;
  int regular = schedule ? schedule->GetInfo(3, 0) : 0;
  // The running season's awards count once its regular weeks are over. A league without a schedule
  // has week -1 and counts as well.
  bool counts = week == -1 || week >= regular;
  if (seasons == 0 && !counts) {
    lines.emplace_back("FIRST SEASON OF LEAGUE - No awards yet.");
    return;
  }
  // Created in 1997 with 2 seasons played, the years run to 1998, or to 1999 once the present
  // season counts.
  int years = seasons + (counts ? 1 : 0);
  std::string path = LeaguePlayerFilePath(league);
  PlayerRdWr players;
  if (!players.Open(path.c_str())) {
    fileNotFound(path);
    return;
  }
  league->LoadAllRosters();
  int conferences = league->GetConferenceCount();
  Statfile* st = league->OpenStatfile(0);

  // Holds copies, because the RosPlayer the names come from ends with playerOf.
  struct Named {
    std::string label, first, last;
  };
  auto playerOf = [&](const Statistic& s) {
    RosPlayer p(players, (uint16_t)s.GetField(1));
    return Named{PositionLabel(p.GetPosition()), p.GetFirstName(), p.GetLastName()};
  };

  // The title waits for the first record found, so an award nobody has won leaves neither a title
  // nor an empty line.
  for (auto [code, title] : {std::pair{(int)kHonourMostValuable, "Most Valuable Player"}, std::pair{(int)kHonourRookie, "Rookie of the Year"}}) {
    bool any = false;
    for (int y = first; y < first + years; ++y) {
      auto s = lookUp(st, kStatHonours, HonourKey(y, code));
      if (!s) continue;
      if (!any) lines.emplace_back(title);
      any = true;
      Named n = playerOf(*s);
      add("  %d: %-2s %s %s", y, n.label.c_str(), n.first.c_str(), n.last.c_str());
    }
    if (any) lines.emplace_back("");
  }

  std::string names[2];
  // Both names are padded to the longer one so that the players line up: "East" beside "Pacific"
  // becomes "East" and three blanks. With one conference the names stay empty and aren't printed.
  if (conferences >= 2) {
    for (int c = 0; c < 2; ++c)
      if (Conference* conf = league->GetConference(c)) names[c] = conf->GetName();
    size_t width = std::max(names[0].size(), names[1].size());
    for (std::string& n : names) n.resize(width, ' ');
  }
  for (auto [codes, title] : {std::pair{std::pair{HonourOfConference(kHonourOffence, 0), HonourOfConference(kHonourOffence, 1)}, "Offensive Player of the Year"},
                              std::pair{std::pair{HonourOfConference(kHonourDefence, 0), HonourOfConference(kHonourDefence, 1)}, "Defensive Player of the Year"}}) {
    bool any = false;
    auto heading = [&] {
      if (!any) lines.emplace_back(title);
      any = true;
    };
    for (int y = first; y < first + years; ++y) {
      if (auto s = lookUp(st, kStatHonours, HonourKey(y, codes.first))) {
        heading();
        Named n = playerOf(*s);
        add("  %d: %s%s%-2s %s %s", y, conferences >= 2 ? names[0].c_str() : "", conferences >= 2 ? " - " : "",
            n.label.c_str(), n.first.c_str(), n.last.c_str());
      }
      if (conferences < 2) continue;
      if (auto s = lookUp(st, kStatHonours, HonourKey(y, codes.second))) {
        heading();
        Named n = playerOf(*s);
        add("  %d: %s - %-2s %s %s", y, names[1].c_str(), n.label.c_str(), n.first.c_str(), n.last.c_str());
      }
    }
    if (any) lines.emplace_back("");
  }

  // Field 1 of this record is a team, not a player.
  if (auto s = lookUp(st, kStatAllPro, kCoachOfYearKey)) {
    if (Team* t = league->GetTeam(s->GetField(1))) {
      lines.emplace_back("Coach of the Year");
      add("  %s of %s", t->GetCoach(), t->GetCity());
    }
  }

  for (int t = 0; t < conferences; ++t) {
    bool header = false;
    for (int g = 0; g < 15; ++g) {
      // The table only tells whether a position is on the team at all. All five places are asked
      // for, so a second place is found without a first.
      if (kAllProPlaces[g] > 0)
        for (int place = 0; place < 5; ++place) {
          auto s = lookUp(st, kStatAllPro, AllProKey(place, t, g));
          if (!s) continue;
          if (!header) {
            Conference* conf = league->GetConference(t);
            if (conferences == 1)
              add("%d %s All-Pro Team", first + years - 1, league->GetLeagueName());
            else
              add("%d %s All-Pro Team", first + years - 1,
                  NameAndWord(conf ? conf->GetName() : "", "Conference").c_str());
            header = true;
          }
          Named n = playerOf(*s);
          add("    %-2s %s %s", n.label.c_str(), n.first.c_str(), n.last.c_str());
        }
      // Empty lines after positions 7 (T) and 12 (S) set apart offence, defence and kickers. They
      // depend on the heading alone, so a conference with just a quarterback gets both.
      if ((g == 7 || g == 12) && header) lines.emplace_back("");
    }
    if (header && t + 1 < conferences) lines.emplace_back("");
  }
  if (lines.empty()) lines.emplace_back("No awards.");
  players.Close();
}

// Prints the lines as they stand, without rebuilding them. Empty lines are left out on paper.
void PrintHonours() {
  std::string title = HonoursPrintTitle(CurrentLeague ? CurrentLeague->GetLeagueName() : "", shownTab);
  OfficePrinter.SetTitle(title.c_str(), 0);
  OfficePrinter.BeginPreformatted(title.c_str());
  OfficePrinter.AddRule();
  for (const std::string& l : lines)
    if (!l.empty()) OfficePrinter.AddPreformattedLine(l.c_str());
  OfficePrinter.EndPreformatted();
  OfficePrinter.EndReport();
  OfficePrinter.Print();
}
