/*
 * Builds, shows and prints the box score of one game from its statistics database. ReadGameRecord
 * supplies the second team and the scores, and ShowTeamPanel puts a side's name, logo and score on
 * the screen. SwitchStatsPage hides the page on show and builds the next one the first time it is
 * asked for. The player pages collect records into one shared work list, wrap the formatted
 * entries over text gadgets and keep a copy of the lines for printing. The state and the module
 * objects must exist first, and ClearStatsPages must run between games, or the built flags would
 * keep the old pages.
 */
#include "game_stats.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "league/fatal.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/team.h"
#include "help.h"
#include "report.h"
#include "screen_routines.h"
#include "screens.h"
#include "string_arena.h"
#include "ui/fx.h"
#include "ui/voz.h"
#include "ui/winfont.h"
#include "vm/screen.h"

GameStatsState* GameStats;
GameStatsModule GameStatsData;

namespace {

CFXTimer* statsEffect;
// The lines the pages printed, per page: a page switched to again is not
// built again, so its lines must still be its own when it is printed.
struct PageLines {
  // Longer text is cut to 255 characters and a terminator when it is stored.
  char line[kPrintLines][kPrintLineBytes];
  int16_t count;
};
// An array of kPageCount entries made by MakeGameStatsObjects; null before that and after
// FreeGameStatsObjects, so its users test it.
PageLines* pageLines;

// Widths are measured in this font and the line gadgets are set to it; the two must agree or the
// wrapping would not match what is drawn.
constexpr int kLineFont = 1;

// The order must follow GameStatsWord, which indexes this table. "att" stands twice because
// rushing and passing have separate entries.
const char* const kWords[kWordCount] = {"att", "att", "comp", "FG att", "FG made", "for",
                                        "INT", " None", "rec", "TD", "TRADED", "yds"};

// Cuts the result at 511 characters. The string is returned by value, so a c_str() taken from the
// temporary is good only within the same statement.
std::string Format(const char* f, ...) {
  char buf[512];
  va_list a;
  va_start(a, f);
  std::vsnprintf(buf, sizeof buf, f, a);
  va_end(a);
  return buf;
}

// A label missing from the state falls back to the built-in word, so entries can be formatted
// before setWordTable has filled the slot.
const char* word(int w) { return GameStats && GameStats->labels[w] ? GameStats->labels[w] : kWords[w]; }

// The running print line of the page being built.
void addPrintLine(const char* text) {
  GameStatsModule& m = GameStatsData;
  // Lines past the hundredth are dropped.
  if (m.printCount >= kPrintLines) return;
  std::snprintf(m.printLines[m.printCount], kPrintLineBytes, "%s", text);
  // The copy goes to the page in m.page, so that must be set before any line is added. The page's
  // count follows printCount.
  if (pageLines && m.page >= 0 && m.page < kPageCount) {
    PageLines& p = pageLines[m.page];
    std::snprintf(p.line[m.printCount], kPrintLineBytes, "%s", text);
    p.count = (int16_t)(m.printCount + 1);
  }
  ++m.printCount;
}

// Looks the popup up on each call instead of keeping a pointer, so a closed popup gives null and
// the gadget helpers then do nothing.
CRequester* pagesPopup() {
  CRequester* head = GetHeadRequester();
  const int16_t number = GameStatsData.pagesNumber ? GameStatsData.pagesNumber : (int16_t)kGameStatsPages;
  return head ? head->findRequester(number) : nullptr;
}

CGadget* pageGadget(int16_t number) {
  CRequester* r = pagesPopup();
  return r ? r->findAnyGadget(number) : nullptr;
}

// A text into a button gadget; nothing for a missing gadget or another kind.
void setButtonText(CGadget* g, const char* text) {
  if (!g || !g->isBool()) return;
  g->setString(text);
}

// Reads a value as an unsigned count: a stored -1 comes out as 65535. Signed yards must be read
// with StatRecordValue directly.
uint16_t field(const uint8_t* record, int n) { return (uint16_t)StatRecordValue(record, n); }

// The gadget groups of each page.
struct Range {
  // Both ends are included.
  int16_t from, to;
};
const Range kTeamPageGadgets[] = {{146, 197}, {207, 210}, {300, 325}};
const Range kOffencePageGadgets[] = {{628, 647}, {650, 653}};
const Range kDefencePageGadgets[] = {{512, 529}, {530, 532}};

void showGroup(int16_t page, int show) {
  const Range* r = page == kPageTeam ? kTeamPageGadgets : page == kPageOffence ? kOffencePageGadgets : kDefencePageGadgets;
  // The number of ranges in the chosen table; it must change along with the tables above.
  int n = page == kPageTeam ? 3 : 2;
  CRequester* popup = pagesPopup();
  if (!popup) return;
  for (int i = 0; i < n; ++i)
    for (int16_t g = r[i].from; g <= r[i].to; ++g)
      if (CGadget* gad = popup->findAnyGadget(g)) gad->Show(show);
}

}  // namespace

// The index is the same as in TeamFigures::text. The printed report puts 0 to 11 in the left half
// and 12 to 25 in the right.
const char* const kTeamFigureLabels[kTeamFigures] = {
    "1st DOWNS",   "    rushing",   "    passing",    "    penalty",      "3rd DOWNS",           "4th DOWNS",
    "TOTAL YARDS", "    total plays", "    avg gain",  "RUSH YDS",         "    num rushes",      "    rush ave",
    "PASS YDS",    "    comp/att",  "    yds/pass",   "    sacks/yds",    "    ints",            "PUNTS/AVG",
    "TOT RET YDS", "    punt returns", "    kickoff returns", "    int returns", "PENALTY/YARDS", "FUMBLES/LOST",
    "TIME POSS",   "2PT CONV"};

// ---- module objects and state ------------------------------------------------------------

void MakeGameStatsObjects() {
  // Each object is made only where it is missing, so repeated calls keep what is there;
  // BuildStatsReport and ResetGameStatsArenas rely on this.
  GameStatsModule& m = GameStatsData;
  if (!m.work) m.work = new GenList<Statistic>(0, 1);
  if (!m.names) m.names = new StringArena(kGameStatsArenaBytes);
  if (!m.texts) m.texts = new StringArena(kGameStatsArenaBytes);
  if (!m.printer) m.printer = new ReportPrinter;
  if (!pageLines) pageLines = new PageLines[kPageCount]();
}

void FreeGameStatsObjects() {
  FreeGameStatsState();
  FreeStatsEffect();
  GameStatsModule& m = GameStatsData;
  delete m.work;
  delete m.names;
  delete m.texts;
  delete m.printer;
  delete[] pageLines;
  pageLines = nullptr;
  // Nulls the deleted pointers so that the objects can be made again. It also clears what the host
  // set: the league, the week title, pagesNumber and secondTeamLeft.
  std::memset(&m, 0, sizeof m);
}

GameStatsState* MakeGameStatsState() {
  if (!GameStats) GameStats = new GameStatsState{};
  return GameStats;
}

void FreeGameStatsState() {
  // Frees the state alone; the teams, rosters and statfile it points to are not deleted here.
  delete GameStats;
  GameStats = nullptr;
}

void ResetGameStatsArenas() {
  MakeGameStatsObjects();
  // Reset must report the full size asked for; any other answer is fatal.
  if (GameStatsData.names->Reset(kGameStatsArenaBytes) != kGameStatsArenaBytes ||
      GameStatsData.texts->Reset(kGameStatsArenaBytes) != kGameStatsArenaBytes)
    FatalError(kGameStatsSource, __LINE__, kGameStatsFatalCode);
}

// The statfile and firstTeamId must be set beforehand. When no record is found, the second team
// and the scores stay as they were.
bool ReadGameRecord(League* league) {
  GameStatsState* s = GameStats;
  if (!s || !s->statfile) return false;
  uint8_t rec[kStatRecordSize];
  if (!s->statfile->GetRecord(kGameRecordType, s->firstTeamId, rec)) return false;
  s->secondTeam = league ? league->GetTeam(StatRecordValue(rec, 0)) : nullptr;
  // One value packs both scores, the first team's in the high byte: 6161 is 24 * 256 + 17, a 24 to
  // 17 game.
  uint16_t scores = field(rec, 4);
  s->firstScore = (uint8_t)(scores >> 8);
  s->secondScore = (uint8_t)(scores & 0xFF);
  return true;
}

void ClearStatsPages() {
  GameStatsModule& m = GameStatsData;
  // With the flags down, SwitchStatsPage builds each page anew instead of showing the last game's
  // text.
  for (uint8_t& b : m.built) b = 0;
  m.printCount = 0;
  if (pageLines)
    for (int p = 0; p < kPageCount; ++p) pageLines[p].count = 0;
  if (m.work) m.work->cleanup(0);
  if (m.names) m.names->Reset(kGameStatsArenaBytes);
  if (m.texts) m.texts->Reset(kGameStatsArenaBytes);
}

// ---- team panels -------------------------------------------------------------------------

int PanelLogoCell(League* league, Team* team, int panel) {
  if (league && league->GetLeagueType() == 2) return panel == 0 ? 30 : 31;
  if (league && league->GetBuiltInTeams() == 0) return logocells::kGenericCell;
  return team ? LogoCellNumber(team->GetLogo()) : -1;
}

void DrawPanelLogo(CGadget* logo, League* league, Team* team, int panel) {
  CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
  if (!b || !team) return;
  CBOAFile archive;
  if (!archive.open(b->GetFilename())) return;
  archive.LoadCellHeaders();
  int cell = PanelLogoCell(league, team, panel);
  VOZ_CELL* c = cell >= 0 ? archive.LoadCellNum(cell, 0) : nullptr;
  if (c) {
    b->SetCellPtr(c, 1);
    b->SetCellName(archive.GetCellName(cell));
    // The generic cell is recoloured with the club's colours, using a different ramp for each
    // panel so that the two sides go through their own colour slots.
    if (cell == logocells::kGenericCell && league && league->GetLeagueType() != 2)
      RampClubColours(team, logocells::kGameStatsRamps[panel ? 1 : 0], 2, b);
    logo->Show(1);
    logo->Draw(nullptr);
    ApplyBitmapPalette(b);
  }
  archive.close();
}

void ShowTeamPanel(CRequester* screen, int panel) {
  GameStatsState* s = GameStats;
  if (!screen || !s) return;
  // Each row runs nickname, logo, city, score; g[0] to g[3] below depend on that order.
  static const int16_t kPanel[2][4] = {{kGsFirstNickname, kGsFirstLogo, kGsFirstCity, kGsFirstScore},
                                       {kGsSecondNickname, kGsSecondLogo, kGsSecondCity, kGsSecondScore}};
  Team* team = panel ? s->secondTeam : s->firstTeam;
  if (!team) return;
  const int16_t* g = kPanel[panel ? 1 : 0];
  // The text is set before the font is fitted, since the fit depends on it. A hidden gadget still
  // gets its text but is not drawn.
  auto put = [&](int16_t n, const char* text) {
    CGadget* gad = screen->findAnyGadget(n);
    if (!gad || !gad->isBool()) return;
    gad->setString(text);
    FitGadgetTextFont(gad);
    if (gad->isVisible()) gad->Draw(nullptr);
  };
  put(g[0], team->GetNickname());
  DrawPanelLogo(screen->findAnyGadget(g[1]), GameStatsData.league, team, panel);
  put(g[2], team->GetCity());
  char score[8];
  std::snprintf(score, sizeof score, "%d", panel ? s->secondScore : s->firstScore);
  if (CGadget* gad = screen->findAnyGadget(g[3]); gad && gad->isBool()) {
    gad->setString(score);
    if (gad->isVisible()) gad->Draw(nullptr);
  }
}

// ---- team page ----------------------------------------------------------------------------

TeamFigures ReadTeamFigures(Statfile* statfile, int16_t firstTeamId, int panel) {
  TeamFigures out{};
  int16_t base = panel ? kOpponentTypes : kOwnTeamTypes;
  // Indexed by kind, but filled just for the kinds in the loop below. A figure that uses another
  // kind must add it there, or it would read uninitialised bytes.
  uint8_t k[18][kStatRecordSize];
  for (int kind : {2, 3, 5, 6, 7, 8, 9, 14, 15, 16, 17}) {
    // A missing record counts as zeros, so its figures print as 0 or 0.0 and the page still
    // builds.
    if (!statfile || !statfile->GetRecord((int16_t)(base + kind), firstTeamId, k[kind])) std::memset(k[kind], 0, kStatRecordSize);
  }
  auto f = [&](int kind, int n) -> unsigned { return field(k[kind], n); };
  auto num = [&](int i, unsigned v) { std::snprintf(out.text[i], sizeof out.text[i], "%u", v); };
  auto pair = [&](int i, unsigned a, unsigned b) { std::snprintf(out.text[i], sizeof out.text[i], "%u/%u", a, b); };
  auto avg = [&](int i, long a, unsigned b) {
    if (b == 0)
      std::snprintf(out.text[i], sizeof out.text[i], "0.0");
    else
      std::snprintf(out.text[i], sizeof out.text[i], "%.1f", (double)a / (double)b);
  };
  // Counts are unsigned 16-bit numbers. Yards gained are sums of the
  // players' signed yards: a team that lost yards rushing, passing or on
  // returns shows them below zero, not as a number near 65536. The sums and
  // differences are taken in full width.
  auto yards = [&](int kind, int n) -> long { return StatRecordValue(k[kind], n); };
  auto countYards = [&](int i, unsigned a, long b) {
    std::snprintf(out.text[i], sizeof out.text[i], "%u/%ld", a, b);
  };
  // Passing yards are net of the yards lost to sacks, and sacks count as plays. With 30 rushes for
  // 120 yards, 25 passes for 210 and 2 sacks for 14, net passing is 196, the total 316 over 57
  // plays, and the average 5.5.
  long rushYards = yards(2, 1), netPass = yards(3, 1) - (long)f(3, 7);
  long totalYards = rushYards + netPass;
  unsigned plays = f(2, 0) + f(3, 0) + f(3, 6);
  num(0, f(14, 0));
  num(1, f(14, 1));
  num(2, f(14, 2));
  num(3, f(14, 3));
  pair(4, f(15, 2), f(15, 1));
  pair(5, f(15, 4), f(15, 3));
  std::snprintf(out.text[6], sizeof out.text[6], "%ld", totalYards);
  num(7, plays);
  avg(8, totalYards, plays);
  std::snprintf(out.text[9], sizeof out.text[9], "%ld", rushYards);
  num(10, f(2, 0));
  avg(11, rushYards, f(2, 0));
  std::snprintf(out.text[12], sizeof out.text[12], "%ld", netPass);
  pair(13, f(3, 4), f(3, 0));
  // Sacks count in the divisor here too: 196 net yards over 25 passes and 2 sacks gives 7.3.
  avg(14, netPass, f(3, 0) + f(3, 6));
  pair(15, f(3, 6), f(3, 7));
  num(16, f(3, 5));
  // The average is a whole number with the remainder dropped: 5 punts for 212 yards print as 5/42.
  // With no punts the divisor becomes 1, which avoids a division by zero.
  pair(17, f(6, 0), f(6, 1) / (f(6, 0) ? f(6, 0) : 1));
  std::snprintf(out.text[18], sizeof out.text[18], "%ld", yards(5, 1) + yards(7, 1) + yards(8, 1));
  countYards(19, f(7, 0), yards(7, 1));
  countYards(20, f(8, 0), yards(8, 1));
  countYards(21, f(5, 0), yards(5, 1));
  pair(22, f(16, 1), f(16, 2));
  pair(23, f(9, 0), f(16, 5));
  unsigned poss = f(16, 3);
  // Seconds below ten get a leading zero: 1805 prints as 30:05.
  std::snprintf(out.text[24], sizeof out.text[24], poss % 60 >= 10 ? "%u:%u" : "%u:0%u", poss / 60, poss % 60);
  pair(25, f(17, 1), f(17, 0));
  return out;
}

namespace {

// The figures that print as numbers; the rest print as their texts.
bool figureIsNumber(int i) {
  switch (i) {
    case 0: case 1: case 2: case 3: case 6: case 7: case 9: case 10: case 12: case 16: case 18:
      return true;
    default:
      return false;
  }
}

// The gadget numbers run in two blocks, 12 figures per team and then 14 per team: 146 and 158
// start the first block, 170 and 184 the second. Figure 13 of the second team is gadget 185.
int16_t figureGadget(int panel, int i) {
  if (panel == 0) return (int16_t)(i < 12 ? 146 + i : 170 + (i - 12));
  return (int16_t)(i < 12 ? 158 + i : 184 + (i - 12));
}

// Puts each pair of team columns' gadgets left or right as the header
// shows the teams; set on every build, so a reopened popup comes out the same.
void placeTeamColumns() {
  auto place = [](int16_t first, int16_t second) {
    CGadget* a = pageGadget(first);
    CGadget* b = pageGadget(second);
    if (!a || !b) return;
    // Taking the smaller and larger position, instead of swapping, gives the same result however
    // often it runs. Columns at 100 and 200 with secondTeamLeft set end as 200 and 100 each time.
    const int16_t left = std::min(a->getX(), b->getX()), right = std::max(a->getX(), b->getX());
    a->setX(GameStatsData.secondTeamLeft ? right : left);
    b->setX(GameStatsData.secondTeamLeft ? left : right);
  };
  place(207, 208);
  place(209, 210);
  for (int i = 0; i < kTeamFigures; ++i) place(figureGadget(0, i), figureGadget(1, i));
}

// Adds no print lines, because the team report reads the figures from the statfile itself.
void buildTeamPage() {
  placeTeamColumns();
  GameStatsState* s = GameStats;
  for (int panel = 0; panel < 2; ++panel) {
    Team* team = panel ? s->secondTeam : s->firstTeam;
    const char* abbr = team ? team->GetAbbreviation() : "";
    setButtonText(pageGadget((int16_t)(panel ? 208 : 207)), abbr);
    setButtonText(pageGadget((int16_t)(panel ? 210 : 209)), abbr);
    TeamFigures t = ReadTeamFigures(s->statfile, s->firstTeamId, panel);
    for (int i = 0; i < kTeamFigures; ++i) setButtonText(pageGadget(figureGadget(panel, i)), t.text[i]);
  }
}

// ---- player pages ---------------------------------------------------------------------------

struct Category {
  int16_t gadgets[5];  // header, then the lines (0 ends)
  // How many of the gadgets after the header are text lines; wrapList never goes past this number.
  int lines;
  const int32_t* positions;
  int16_t type, sortKey;
  EntryFormat format;
};

// Position lists end with -1, where CollectStatList stops.
const int32_t kRushers[] = {0, 15, 16, -1};
const int32_t kPassers[] = {0, 15, 16, 14, -1};
const int32_t kReceivers[] = {0, 15, 16, 13, -1};
const int32_t kDefenders[] = {18, 10, 19, -1};
const int32_t kKickers[] = {13, 14, -1};

// Indexed by panel, then category. Both player tables need three categories per panel, since
// buildPlayerPage and the report count on six blocks in this order.
const Category kOffence[2][3] = {
    {{{628, 635, 636}, 2, kRushers, 2, 32, kFormatRushing},
     {{630, 639, 640}, 2, kPassers, 3, 33, kFormatPassing},
     {{632, 643, 644}, 2, kReceivers, 4, 32, kFormatReceiving}},
    {{{629, 637, 638}, 2, kRushers, 2, 32, kFormatRushing},
     {{631, 641, 642}, 2, kPassers, 3, 33, kFormatPassing},
     {{633, 645, 646}, 2, kReceivers, 4, 32, kFormatReceiving}}};
const Category kDefence[2][3] = {
    {{{512, 518, 519, 520, 521}, 4, kDefenders, 13, 0, kFormatDefence},
     {{514, 526}, 1, kDefenders, 11, 0, kFormatDefence},
     {{516, 528}, 1, kDefenders, 5, 0, kFormatDefence}},
    {{{513, 522, 523, 524, 525}, 4, kDefenders, 13, 0, kFormatDefence},
     {{515, 527}, 1, kDefenders, 11, 0, kFormatDefence},
     {{517, 529}, 1, kDefenders, 5, 0, kFormatDefence}}};
constexpr int16_t kFieldGoalLine = 647;

CGadget* emptyLine(int16_t number) {
  CGadget* g = pageGadget(number);
  if (g && g->isBool()) {
    g->setString("");
    g->setFont(kLineFont);
  }
  return g;
}

// Writes one category of one team: the header, then the entries packed over its line gadgets. What
// goes on a line also goes to the print lines, and a marker closes the block even when the list is
// empty, so the report can tell the blocks apart.
void wrapList(const Category& c, Roster* roster, const char* abbr) {
  if (CGadget* header = pageGadget(c.gadgets[0]); header && header->isBool()) {
    header->setFont(kLineFont);
    header->setString(abbr);
  }
  CollectStatList(roster, c.positions, c.type, c.sortKey);
  // Slot 0 holds the header, so the lines start at 1.
  int current = 1;
  CGadget* line = emptyLine(c.gadgets[current]);
  // Measured once on the first line and used for the later ones, so a category's lines need the
  // same width.
  int limit = line ? line->getWidth() : 0;
  GenList<Statistic>* list = GameStatsData.work;
  std::string text;
  if (!list || list->size() == 0) {
    setButtonText(line, word(kWordNone));
    addPrintLine(" None ");
    addPrintLine(kBlankCellMarker);
    return;
  }
  int sum = 0;
  for (int16_t i = 1; i <= list->size(); ++i) {
    list->setpos(i);
    Statistic* s = list->get();
    if (!s) continue;
    char entry[256];
    // Just the first entry spells out the words; the others use the short form to save width.
    FormatEntry(entry, sizeof entry, c.format, i == 1, EntryName(roster, (uint16_t)s->id), *s);
    int w = CWinFont::getStrWidth(kLineFont, entry);
    // The first entry stays on the first line even when it is too wide. With a limit of 300 and
    // 250 used, an entry of 80 would make 330, so it opens the next line and the sum restarts at
    // 80.
    if (i > 1 && sum + w > limit) {
      // When the last line is full, the remaining players are left off both the page and the
      // report.
      if (current >= c.lines) break;
      setButtonText(line, text.c_str());
      addPrintLine(text.c_str());
      text.clear();
      line = emptyLine(c.gadgets[++current]);
      sum = w;
    } else {
      sum += w;
    }
    text += entry;
  }
  setButtonText(line, text.c_str());
  addPrintLine(text.c_str());
  addPrintLine(kBlankCellMarker);
}

// Reads GameStats without a test; callers must have checked it.
Roster* rosterOf(int panel) { return panel ? GameStats->secondRoster : GameStats->firstRoster; }
const char* abbrOf(int panel) {
  Team* t = panel ? GameStats->secondTeam : GameStats->firstTeam;
  return t ? t->GetAbbreviation() : "";
}

// Both teams' kickers share one line, and the first entry that does not fit ends it. It must be
// added last and without a marker, because cutBlocks takes the line after the sixth block as the
// field goals.
void fieldGoalLine() {
  CGadget* line = emptyLine(kFieldGoalLine);
  int limit = line ? line->getWidth() : 0;
  std::string text;
  int sum = 0;
  bool any = false, full = false;
  for (int panel = 0; panel < 2 && !full; ++panel) {
    Roster* roster = rosterOf(panel);
    CollectStatList(roster, kKickers, 1, 0);
    GenList<Statistic>* list = GameStatsData.work;
    for (int16_t i = 1; list && i <= list->size(); ++i) {
      list->setpos(i);
      Statistic* s = list->get();
      if (!s) continue;
      any = true;
      int made = 0, tried = 0;
      // Fields 1 to 5 each pack two counts, made in the low byte and tried in the high byte: 770
      // is 3 * 256 + 2, so 2 made of 3.
      for (int n = 1; n <= 5; ++n) {
        uint16_t v = (uint16_t)s->GetField(n);
        made += v & 0xFF;
        tried += v >> 8;
      }
      std::string entry = Format("%s/%s: %d/%d; ", EntryName(roster, (uint16_t)s->id), abbrOf(panel), made, tried);
      int w = CWinFont::getStrWidth(kLineFont, entry.c_str());
      if (sum + w > limit) {
        full = true;
        break;
      }
      sum += w;
      text += entry;
    }
  }
  if (!any) text = word(kWordNone);
  setButtonText(line, text.c_str());
  addPrintLine(text.c_str());
}

// Without all, just the two words the defence page uses are set; other slots keep their contents.
void setWordTable(bool all) {
  if (!GameStats) return;
  if (all) {
    for (int w = 0; w < kWordCount; ++w) GameStats->labels[w] = kWords[w];
  } else {
    GameStats->labels[kWordNone] = kWords[kWordNone];
    GameStats->labels[kWordTraded] = kWords[kWordTraded];
  }
}

void buildPlayerPage(int16_t page) {
  setWordTable(page == kPageOffence);
  const Category (*table)[3] = page == kPageOffence ? kOffence : kDefence;
  for (int panel = 0; panel < 2; ++panel)
    for (int c = 0; c < 3; ++c) wrapList(table[panel][c], rosterOf(panel), abbrOf(panel));
  if (page == kPageOffence) fieldGoalLine();
}

}  // namespace

void CollectStatList(Roster* roster, const int32_t* positions, int16_t type, int16_t sortKey) {
  GenList<Statistic>* list = GameStatsData.work;
  if (!list) return;
  // Emptied before the checks, so a missing roster or statfile leaves an empty list and not the
  // previous team's records.
  list->cleanup(0);
  GameStatsState* s = GameStats;
  if (!roster || !s || !s->statfile) return;
  // The flagged side's players are under their ids with bit 15.
  uint16_t flag = roster == s->flaggedRoster ? 0x8000 : 0;
  GenList<RosPlayer> players(0, 0);
  for (const int32_t* p = positions; *p != -1; ++p) roster->CollectPosition(&players, *p, 0, 0, 0, 1, 0);
  for (int16_t i = 1; i <= players.size(); ++i) {
    players.setpos(i);
    RosPlayer* player = players.get();
    if (!player || player->GetId() == 0) continue;
    // ReadStatList is called once per player on the same list, which gathers their records for a
    // single sort at the end. With the flag, player 5 is looked up as 0x8005, which is -32763 as a
    // signed 16-bit id.
    s->statfile->ReadStatList(list, StatTypeForSpan(type, GameStatsData.span), (int16_t)(player->GetId() | flag));
  }
  SortStatistics(list, sortKey);
}

const char* EntryName(Roster* roster, uint16_t id) {
  RosPlayer* player = roster ? roster->GetPlayer((uint16_t)(id & 0x7FFF)) : nullptr;
  // An id of zero, or one the roster no longer holds, is shown with the word for a traded player.
  if (!player || player->GetId() == 0 || (id & 0x7FFF) == 0) return word(kWordTraded);
  const char* name = player->GetLastName();
  StringArena* arena = GameStatsData.names;
  size_t n = std::strlen(name) + 1;
  char* copy = arena ? arena->Alloc((int16_t)n) : nullptr;
  // A full arena: the roster's own text lives until the screen closes.
  if (!copy) return name;
  std::memcpy(copy, name, n);
  return copy;
}

// Each entry ends in "; " so that entries can be joined as they are. A long rushing entry reads
// "Name 12 att/57 yds, 1 TD; ", a short one "Name 12/57, 1 TD; ".
void FormatEntry(char* out, size_t size, EntryFormat format, bool longForm, const char* name, const Statistic& s) {
  int a = s.GetField(0), b = s.GetField(1), c = s.GetField(3), d = s.GetField(4), e = s.GetField(5);
  // Negative yards go in parentheses and keep their sign, as in 5/(-3). Both format strings of a
  // pair must take the same arguments in the same order.
  bool neg = b < 0;
  switch (format) {
    case kFormatRushing:
    case kFormatReceiving: {
      const char* att = word(format == kFormatRushing ? kWordAtt : kWordRec);
      if (longForm)
        std::snprintf(out, size, neg ? "%s %d %s/(%d) %s, %d %s; " : "%s %d %s/%d %s, %d %s; ", name, a, att, b,
                      word(kWordYds), c, word(kWordTd));
      else
        std::snprintf(out, size, neg ? "%s %d/(%d), %d %s; " : "%s %d/%d, %d %s; ", name, a, b, c, word(kWordTd));
      break;
    }
    case kFormatPassing:
      if (longForm)
        std::snprintf(out, size, neg ? "%s %d %s/%d %s %s (%d) %s, %d %s, %d %s; " : "%s %d %s/%d %s %s %d %s, %d %s, %d %s; ",
                      name, d, word(kWordComp), a, word(kWordAtt2), word(kWordFor), b, word(kWordYds), c, word(kWordTd), e,
                      word(kWordInt));
      else
        std::snprintf(out, size, neg ? "%s %d/%d %s (%d) %s, %d %s, %d %s; " : "%s %d/%d %s %d %s, %d %s, %d %s; ", name, d,
                      a, word(kWordFor), b, word(kWordYds), c, word(kWordTd), e, word(kWordInt));
      break;
    case kFormatDefence:
      std::snprintf(out, size, "%s %d; ", name, a);
      break;
  }
}

// ---- pages -------------------------------------------------------------------------------

void BuildStatsPage(int16_t page) {
  if (!GameStats || page < 0 || page >= kPageCount) return;
  GameStatsModule& m = GameStatsData;
  // Set before building, because addPrintLine files its lines under m.page.
  m.page = page;
  m.printCount = 0;
  // A rebuilt page starts its kept lines afresh, so old lines cannot be printed with the new ones.
  if (pageLines) pageLines[page].count = 0;
  if (page == kPageTeam)
    buildTeamPage();
  else
    buildPlayerPage(page);
  m.built[page] = 1;
}

void ShowStatsPageGadgets(int16_t page, int show) {
  if (page >= 0 && page < kPageCount) showGroup(page, show);
}

void SwitchStatsPage(int16_t page) {
  GameStatsModule& m = GameStatsData;
  if (page < 0 || page >= kPageCount) return;
  // Must come before m.page changes, as it names the page to hide.
  showGroup(m.page, 0);
  m.page = page;
  m.printCount = 0;
  // A page built before still has its text in the hidden gadgets and its lines in pageLines, so
  // showing it is enough.
  if (!m.built[page]) BuildStatsPage(page);
  showGroup(page, 1);
  if (CRequester* popup = pagesPopup()) {
    popup->setFlags(kReqFullRedraw, 1);
    DrawAllRequesters(nullptr, 1);
  }
}

void StatsPagesHandler(int16_t gadget) {
  switch (gadget) {
    case kGsOffencePage: SwitchStatsPage(kPageOffence); break;
    case kGsDefencePage: SwitchStatsPage(kPageDefence); break;
    case kGsTeamPage: SwitchStatsPage(kPageTeam); break;
    case kGsPrint: PrintStatsPage(); break;
    default: break;
  }
}

// Always opens 636, while the page builders look for the popup named by pagesNumber; that must be
// 0 or 636 here for the gadgets to be found.
CRequester* OpenStatsPages() {
  CRequester* popup = OpenPopupRequester(kGameStatsPages);
  if (!popup) return nullptr;
  SetScreenHandlerOn(popup, StatsPagesHandler);
  showGroup(kPageOffence, 0);
  showGroup(kPageDefence, 0);
  if (CGadget* tab = popup->findAnyGadget(kGsTeamPage); tab && tab->isBool() && tab->getAttribute(kAttrToggle))
    static_cast<CBoolGadget*>(tab)->setToggleState(1, 0);
  GameStatsData.page = kPageTeam;
  CGadget* twinkle = FindTwinkleGadget(popup);
  if (twinkle) twinkle->Show(0);
  HideGlintGadgets(popup);
  ZoomOpenRequester(popup, 320, 240, 1);
  popup->setFlags(kReqFullRedraw, 1);
  BuildStatsPage(kPageTeam);
  DrawAllRequesters(nullptr, 1);
  update(nullptr);
  // The timer of an earlier opening is freed before the pointer takes the new one.
  FreeStatsEffect();
  statsEffect = StartTwinkleTimer(popup, twinkle);
  return popup;
}

void StopStatsEffect() {
  if (statsEffect) statsEffect->Stop();
}

void FreeStatsEffect() { FreeEffectTimer(statsEffect); }

// ---- printing ------------------------------------------------------------------------------

namespace {

std::string weekTitle() {
  if (!GameStats || GameStats->week < 0) return "Exhibition Game, ";
  return GameStatsData.weekTitle;
}

const char* cityOf(int panel) {
  Team* t = panel ? GameStats->secondTeam : GameStats->firstTeam;
  return t ? t->GetCity() : "";
}

void printTeamPage(ReportPrinter& r) {
  GameStatsState* s = GameStats;
  std::string title = s->week < 0 ? Format("%s%s%s%s", "Exhibition Game, ", cityOf(0), " vs ", cityOf(1))
                                  : Format("%s%s%s%s%s", weekTitle().c_str(), ", ", cityOf(0), " vs ", cityOf(1));
  r.SetTitle(title.c_str(), 11);
  // The week's name comes back every season: the files take the league's.
  r.NameFilesByLeague();
  r.AddHeading1("Game Stats");
  r.AddRule();
  r.AddHeading2(Format("%s%s%s", cityOf(0), " vs ", cityOf(1)).c_str());
  // Weeks count from zero: week 0 prints as "Week 1".
  r.AddHeading2(Format("%s%d", "Week ", s->week + 1).c_str());
  r.BeginTable();
  r.BeginTable();
  r.BeginRow();
  r.EndRow();
  r.BeginRow();
  r.AddCell(cityOf(0));
  r.AddNumberCell(s->firstScore);
  r.EndRow();
  r.BeginRow();
  r.AddCell(cityOf(1));
  r.AddNumberCell(s->secondScore);
  r.EndRow();
  r.EndTable();
  r.BeginTable();
  r.BeginRow();
  r.AddCell(kBlankCellMarker);
  r.AddCell(abbrOf(0));
  r.AddCell(abbrOf(1));
  r.AddCell(kBlankCellMarker);
  r.AddCell(abbrOf(0));
  r.AddCell(abbrOf(1));
  r.EndRow();
  // Read again from the statfile, so this report does not need the page to have been built.
  TeamFigures t[2] = {ReadTeamFigures(s->statfile, s->firstTeamId, 0), ReadTeamFigures(s->statfile, s->firstTeamId, 1)};
  auto cell = [&](int panel, int i) {
    if (figureIsNumber(i))
      r.AddNumberCell((int32_t)std::strtol(t[panel].text[i], nullptr, 10));
    else
      r.AddCell(t[panel].text[i]);
  };
  // The left half has 12 figures and the right half 14, so the last two rows start with three
  // blank cells in place of a label and two figures.
  for (int row = 0; row < 14; ++row) {
    r.BeginRow();
    if (row < 12) {
      r.AddCell(kTeamFigureLabels[row]);
      cell(0, row);
      cell(1, row);
    } else {
      for (int k = 0; k < 3; ++k) r.AddCell(kBlankCellMarker);
    }
    int right = row + 12;
    r.AddCell(kTeamFigureLabels[right]);
    cell(0, right);
    cell(1, right);
    r.EndRow();
  }
  r.EndTable();
  r.EndReport();
}

// The page's lines cut into its team blocks, each ended by "*$".
struct Blocks {
  const char* line[kPrintLines];
  // Line indexes, with end one past the block's last line.
  int start[8], end[8];
  int count;
  const char* tail;  // the line after the blocks (the field goal line)
};

// The lines "A", marker, "B", "C", marker give the blocks 0 to 1 and 2 to 4. The tail is set just
// when six blocks are closed and a line follows. A page that was never built has no lines and
// gives no blocks.
Blocks cutBlocks(int16_t page) {
  Blocks b{};
  int n = pageLines ? pageLines[page].count : 0;
  int from = 0;
  for (int i = 0; i < n; ++i) {
    const char* l = pageLines[page].line[i];
    if (std::strcmp(l, kBlankCellMarker) == 0) {
      if (b.count < 6) {
        b.start[b.count] = from;
        b.end[b.count] = i;
        ++b.count;
      }
      from = i + 1;
    }
  }
  if (b.count == 6 && from < n) b.tail = pageLines[page].line[from];
  return b;
}

void printBlock(ReportPrinter& r, const Blocks& b, int16_t page, int category, const char* name) {
  for (int panel = 0; panel < 2; ++panel) {
    // Follows the build order, the first team's three categories and then the second's: category 2
    // of panel 1 is block 5.
    int k = panel * 3 + category;
    r.BeginRow();
    r.AddCell(abbrOf(panel));
    r.AddCell(name);
    if (k < b.count && b.start[k] < b.end[k]) {
      r.AddCell(pageLines[page].line[b.start[k]]);
      r.EndRow();
      // Further lines of a block get rows of their own, with blanks under the team and the
      // category.
      for (int i = b.start[k] + 1; i < b.end[k]; ++i) {
        r.BeginRow();
        r.AddCell(kBlankCellMarker);
        r.AddCell(kBlankCellMarker);
        r.AddCell(pageLines[page].line[i]);
        r.EndRow();
      }
    } else {
      r.AddCell(kBlankCellMarker);
      r.EndRow();
    }
  }
}

void printPlayerPage(ReportPrinter& r, int16_t page) {
  GameStatsState* s = GameStats;
  bool offence = page == kPageOffence;
  const char* suffix = offence ? " Offense" : " Defense";
  // The week's name is followed by ", " as on the team page ("Exhibition
  // Game, " carries its own): run together it would read "Week OneBoston".
  std::string week = weekTitle();
  if (s->week >= 0 && !week.empty()) week += ", ";
  std::string title = Format("%s%s%s%s%s", week.c_str(), cityOf(0), " vs ", cityOf(1), suffix);
  r.SetTitle(title.c_str(), 3);
  r.NameFilesByLeague();
  r.AddHeading1(Format("%s%s%s", cityOf(0), " vs ", cityOf(1)).c_str());
  r.AddHeading2(offence ? "Offense" : "Defense");
  r.AddRule();
  if (!offence || s->week >= 0) r.AddHeading2(Format("%s%d", "Week ", s->week + 1).c_str());
  r.BeginTable();
  r.BeginRow();
  r.AddCell(kBlankCellMarker);
  r.AddCell(kBlankCellMarker);
  r.AddCell("P L A Y E R S");
  r.EndRow();
  // The player report is made from the kept lines, not the database, so the page must have been
  // built for its entries to appear.
  Blocks b = cutBlocks(page);
  static const char* const kOffenceBlocks[3] = {"Rushing", "Passing", "Receiving"};
  static const char* const kDefenceBlocks[3] = {"Tackles", "Sacks", "Interceptions"};
  for (int c = 0; c < 3; ++c) {
    printBlock(r, b, page, c, offence ? kOffenceBlocks[c] : kDefenceBlocks[c]);
    r.AddDashRow();
  }
  if (offence) {
    r.BeginRow();
    r.AddCell(kBlankCellMarker);
    r.AddCell("Field Goals");
    r.AddCell(b.tail && *b.tail ? b.tail : kBlankCellMarker);
    r.EndRow();
  }
  r.EndTable();
  r.EndReport();
}

}  // namespace

void BuildStatsReport(int16_t page) {
  if (!GameStats) return;
  // Makes the printer if there is none yet, since it is dereferenced next.
  MakeGameStatsObjects();
  ReportPrinter& r = *GameStatsData.printer;
  if (page == kPageTeam)
    printTeamPage(r);
  else
    printPlayerPage(r, page);
}

void PrintStatsPage() {
  if (!GameStats) return;
  GameStatsData.printCount = 0;
  BuildStatsReport(GameStatsData.page);
  GameStatsData.printer->Print();
}
