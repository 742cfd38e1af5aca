// The team statistics screen (requester 551): the team panel (590), the
// controls (591) with the categories, the periods and the rank mode, and
// one grid requester per category filled from the league's statistics
// file: the team's and its opponents' totals over its players' rows, or
// the box score of both, and each category as a report.
#include "team_stats.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frontframe/display_routines.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "frontframe/string_arena.h"
#include "io/lists.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "requesters/0553-team-data-league-tabs.h"
#include "league/team_data.h"
#include "screens.h"
#include "setup_screens.h"
#include "team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

// Fills the team statistics screen and turns its grid into a report. TeamStatsScreen builds the
// requesters and the context of the current team, then sends the first category through
// TeamStatsControlHandler; later control presses and team picks take the same path. That handler
// settles period, category and span, and showCategory opens a fresh grid and writes records from
// the statistics file into numbered cells. BuildTeamStatsReport reads the cells back, so the grid
// of the chosen category must be open. The state is held in file-level variables, and
// CloseTeamStats has to run before another screen takes over.
ReportPrinter TeamStatsPrinter;

namespace {

// Gadgets of 551.
constexpr int kTitle = 1, kLinkTitle = 2, kToDraft = 4, kToRoster = 5, kOwnTab = 6, kToNews = 7, kToHub = 8,
              kToOffice = 9, kToCamp = 10, kToLeague = 11, kToMenu = 15;
const int16_t kTabs[] = {kToDraft, kToRoster, kOwnTab, kToNews, kToHub, kToOffice, kToCamp, kToLeague, kToMenu, -1};
const int16_t kTabsNotYet[] = {-1};
constexpr int kJumpExit = req_team_data_league_tabs::kBack;
// Gadgets of 590 and 591.
constexpr int kPanelLogo = 2, kPanelLeague = 3, kPanelTeam = 17, kPanelRecord = 21;
// Categories 9 to 17 and periods 18 to 20 are consecutive, so a single loop from kCategoryFirst to
// kGame shows or hides both groups.
constexpr int kModeTitle = 1, kRankTitle = 2, kRankFirst = 3, kRankLast = 8, kCategoryFirst = 9, kCategoryLast = 17,
              kSeason = 18, kCareer = 19, kGame = 20, kStatsMode = 21, kRankMode = 22, kPrint = 23;
// The box score has the first category number but no row in kCategories, so categoryOf gives null
// for it and it is handled apart.
constexpr int kBoxScore = 9;
constexpr int kRecordFont = 13, kLeagueFont = 0, kTeamFont = 2, kGridFont = 16;
constexpr int16_t kArenaBytes = 1024;
// Distance from a team's record kind to the same record for its opponents; it equals the 164 - 96
// in FillBoxScoreColumn, and the two must stay in step.
constexpr int kOpponentKinds = 68;

enum RowKind { kCountRow, kPassingRow, kFumblesRow, kTacklesRow, kKickingRow, kPuntingRow, kPuntReturnRow };

// One grid of a category (categories 16 and 17 have two).
struct Part {
  const char* name;
  int16_t kinds[2];  // -1: none
  RowKind row;
  int16_t teamKinds[2];  // -1: no team rows
  // Cells are numbered row by row from first, perRow to a row, with the name in the first column;
  // header is the first heading cell. Passing (first 10, perRow 9) has team rows at 10 and 19 and
  // its ten player rows at 28 to 117.
  int first, perRow, rows, header;
};
struct Category {
  int gadget, grid;
  int32_t positions[8];  // ending with -1
  int16_t key;
  Part parts[2];
  int partCount;
};
// The ranges of two parts in one grid must not overlap. In 711 the kick returns take 14 to 25 for
// the teams and 26 to 49 for four players, so the punt returns start at 50. The team kinds, where
// given, are the player kinds plus 96.
const Category kCategories[] = {
    {10, 705, {0, 15, 16, 14, -1}, 33, {{"Passing", {3, -1}, kPassingRow, {99, -1}, 10, 9, 10, 1}}, 1},
    {11, 703, {0, 15, 16, -1}, 32, {{"Rushing", {2, -1}, kCountRow, {98, -1}, 7, 6, 10, 1}}, 1},
    {12, 704, {0, 15, 16, 13, -1}, 32, {{"Receiving", {4, -1}, kCountRow, {100, -1}, 7, 6, 10, 1}}, 1},
    {13, 710, {0, 15, 16, 17, 18, 10, 19, -1}, 0, {{"Fumbles", {9, 10}, kFumblesRow, {105, 106}, 9, 4, 20, 1}}, 1},
    {14, 707, {18, 10, 19, -1}, 0, {{"Interceptions", {5, -1}, kCountRow, {101, -1}, 13, 6, 20, 1}}, 1},
    {15, 706, {18, 10, 19, -1}, 0, {{"Tackles Sacks", {13, 11}, kTacklesRow, {109, 107}, 7, 3, 20, 1}}, 1},
    {16, 708, {13, 14, -1}, 0,
     {{"Kicking", {0, 1}, kKickingRow, {-1, -1}, 22, 9, 2, 3}, {"Punting", {6, -1}, kPuntingRow, {-1, -1}, 40, 9, 2, 13}},
     2},
    {17, 711, {0, 15, 16, 18, 10, 19, -1}, 32,
     {{"Kick Returns", {8, -1}, kCountRow, {104, -1}, 14, 6, 4, 1},
      {"Punt Returns", {7, -1}, kPuntReturnRow, {103, -1}, 50, 7, 4, 7}},
     2},
};
// Labels are cells 1 to 26. A column has its header, 12 values, a second header and 14 values: 27,
// 28 to 39, 40, 41 to 54 for the team, and the same pattern from 55 for the opponent.
constexpr int kBoxGrid = 709, kBoxTeamHeader = 27, kBoxOpponentHeader = 55, kBoxLabelAfter = 12;

// Holds pointers it does not own: deleting it frees none of them, and the statistics file is
// closed through the league in freeContext.
struct Context {
  Team* team;
  int16_t id;
  Roster* roster;
  Statfile* stats;
  Team* opponent;
};

// A player's two statistics, owned and deleted here, while the player is not. Either may be null
// when the player has a record of one kind alone.
struct PairEntry {
  RosPlayer* player;
  Statistic* first;
  Statistic* second;
  ~PairEntry() {
    delete first;
    delete second;
  }
};

Context* context;
int16_t period = kSeason, category = kCategoryFirst;
int32_t rankMode;
int16_t span = kStatSpanSeason;
CRequester* grid;
int gridNumber;
CRequester* controls;
CRequester* panel;
CRequester* jump;
CFXTimer* effects;
// The two lists are emptied after each part but kept for the next; FreeTeamStats deletes them.
GenList<Statistic>* statistics;
GenList<PairEntry>* pairs;
StringArena* arena;

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
void show(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Show(on ? 1 : 0);
}
const char* plainText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

const Category* categoryOf(int gadget) {
  for (const Category& c : kCategories)
    if (c.gadget == gadget) return &c;
  return nullptr;
}

void setCell(int gadget, uint32_t value) {
  auto* g = dynamic_cast<CBoolGadget*>(find(grid, gadget));
  if (!g) return;
  g->setNumber((int32_t)value);
  g->setRedraw();
}

void arenaReset() {
  if (!arena) arena = new (std::nothrow) StringArena(0);
  if (!arena || arena->Reset(kArenaBytes) != kArenaBytes) FatalError("t_stats", __LINE__, 0);
}

// The grid is let go only while it is still in the ring: a new screen
// deletes the ring with it.
void closeGrid() {
  CRequester* head = GetHeadRequester();
  // Compares the pointer without following it, since the grid may be gone already. The requester
  // is taken out of the ring before it is deleted, so the ring keeps no dead link.
  if (grid && head && head->findRequester((int16_t)gridNumber) == grid) {
    head->removeRequester(grid);
    delete grid;
  }
  grid = nullptr;
  gridNumber = 0;
}

void openGrid(int number) {
  arenaReset();
  closeGrid();
  grid = OpenPopupRequester(number);
  gridNumber = number;
  // Stops at the first missing number, so a grid's gadgets must be numbered from 1 without gaps to
  // all get the font.
  for (int n = 1; CGadget* g = find(grid, n); ++n) g->setFont(kGridFont);
  grid->Show(1);
}

void makeContext() {
  // An existing context is reused and refilled, which is how a newly picked team takes effect.
  // Without a team the id is 0 and the roster null.
  if (!context) context = new (std::nothrow) Context{};
  if (!context) FatalError("t_stats", __LINE__, 0);
  context->team = CurrentTeam;
  context->id = CurrentTeam ? CurrentTeam->GetId() : 0;
  context->roster = CurrentLeague && CurrentTeam ? CurrentLeague->LoadRoster(CurrentTeam) : nullptr;
  context->stats = CurrentLeague ? CurrentLeague->OpenStatfile(0) : nullptr;
  context->opponent = nullptr;
}

void freeContext() {
  if (context && CurrentLeague) CurrentLeague->CloseStatfile();
  delete context;
  context = nullptr;
}

// A team record of the kind for the team's id, zeros when it has none.
void teamRecord(int16_t kind, uint8_t record[kStatRecordSize]) {
  // Cleared first, so that a kind of -1 or a missing statistics file reads as all zeros.
  std::memset(record, 0, kStatRecordSize);
  if (context && context->stats && kind >= 0) context->stats->GetRecord(kind, context->id, record);
}

// Two overloads give fillRow one way to read a raw team record and a player's Statistic; a null
// Statistic reads as 0.
int16_t field(const uint8_t* record, int n) { return StatRecordValue(record, n); }
int16_t field(const Statistic* s, int n) { return s ? s->GetField(n) : 0; }

template <class Source>
void fillRow(RowKind kind, int next, const Source& a, const Source& b);

void emptyLists() {
  if (statistics) statistics->cleanup();
  if (pairs) pairs->cleanup();
}

void readKind(int16_t kind, const Category& c) {
  if (!statistics) statistics = new GenList<Statistic>(0, 1);
  // Emptied before the checks, so callers find a valid, empty list when there is no context,
  // roster or file.
  statistics->cleanup();
  if (!context || !context->roster || !context->stats) return;
  const int16_t type = StatTypeForSpan(kind, span);
  GenList<RosPlayer> players(0, 0);
  for (const int32_t* p = c.positions; *p != -1; ++p) context->roster->CollectPosition(&players, *p, 0, 0, 0, 1, 0);
  if (players.start() == kListOk) do
      context->stats->ReadStatList(statistics, type, (int16_t)players.get()->GetId());
    while (players.fwd() == kListOk);
  SortStatistics(statistics, c.key);
}

PairEntry* pairFor(RosPlayer* p) {
  if (pairs->start() == kListOk) do
      if (pairs->get()->player == p) return pairs->get();
    while (pairs->fwd() == kListOk);
  return nullptr;
}

// Two kinds: one entry a player, in the order of their first appearance.
void readPairs(const Part& part, const Category& c) {
  if (!pairs) pairs = new GenList<PairEntry>(0, 1);
  pairs->cleanup();
  for (int k = 0; k < 2; ++k) {
    readKind(part.kinds[k], c);
    // Taking an entry out of the list moves its ownership to the pair, or to the delete below when
    // its player is not on the roster. The list shrinks to empty, which ends the loop.
    while (statistics->start() == kListOk) {
      auto* s = static_cast<Statistic*>(statistics->linkout());
      RosPlayer* p = context->roster ? context->roster->GetPlayer((uint16_t)s->id) : nullptr;
      if (!p) {
        delete s;
        continue;
      }
      PairEntry* e = pairFor(p);
      if (!e) {
        // Kind 0 is read first, so its sorted order leads, and players found in the second kind
        // alone follow.
        e = new PairEntry{p, nullptr, nullptr};
        pairs->linkin(e);
      }
      (k == 0 ? e->first : e->second) = s;
    }
  }
}

void playerName(int gadget, RosPlayer* p) {
  auto* g = dynamic_cast<CBoolGadget*>(find(grid, gadget));
  if (!g) return;
  char name[48];
  std::snprintf(name, sizeof name, "%.1s. %s", p->GetFirstName(), p->GetLastName());
  if (char* text = g->newString((int)std::strlen(name) + 1)) std::strcpy(text, name);
  g->setRedraw();
}

void fillPart(const Part& part, const Category& c) {
  int next = part.first;
  if (part.teamKinds[0] >= 0) {
    // A career shows no team totals: the name cell of the second team row is hidden (19 for
    // Passing) and neither row is written.
    if (span == kStatSpanCareer) {
      show(grid, part.first + part.perRow, false);
    } else {
      uint8_t a[kStatRecordSize], b[kStatRecordSize];
      const int16_t k0 = StatTypeForSpan(part.teamKinds[0], span);
      const int16_t k1 = part.teamKinds[1] >= 0 ? StatTypeForSpan(part.teamKinds[1], span) : -1;
      setGadString(grid->getGadgets(), (int16_t)part.first, context && context->team ? context->team->GetNickname() : "");
      teamRecord(k0, a);
      teamRecord(k1, b);
      fillRow(part.row, part.first + 1, a, b);
      teamRecord((int16_t)(k0 + kOpponentKinds), a);
      // The -1 is passed on as it is, because adding 68 would give 67, a number teamRecord would
      // try to read.
      teamRecord(k1 >= 0 ? (int16_t)(k1 + kOpponentKinds) : -1, b);
      fillRow(part.row, part.first + part.perRow + 1, a, b);
    }
    // Both team rows are skipped even for a career, so players start at the same cell: 10 + 18 =
    // 28 for Passing.
    next = part.first + 2 * part.perRow;
  }
  const bool two = part.kinds[1] >= 0;
  if (two)
    readPairs(part, c);
  else
    readKind(part.kinds[0], c);
  int rows = 0;
  auto row = [&](RosPlayer* p, const Statistic* s1, const Statistic* s2) {
    if (p) {
      playerName(next, p);
      fillRow(part.row, next + 1, s1, s2);
    }
    next += part.perRow;
    ++rows;
  };
  if (two) {
    if (pairs->start() == kListOk) do
        row(pairs->get()->player, pairs->get()->first, pairs->get()->second);
      while (rows < part.rows && pairs->fwd() == kListOk);
  } else if (statistics->start() == kListOk) {
    // The row count is tested after each row, so at most part.rows entries are shown and the rest
    // of the sorted list is dropped.
    do {
      Statistic* s = statistics->get();
      row(context->roster ? context->roster->GetPlayer((uint16_t)s->id) : nullptr, s, nullptr);
    } while (rows < part.rows && statistics->fwd() == kListOk);
  }
  emptyLists();
}

// The values built here all carry bit 31, which cellText tests before it unpacks a pair. 25
// becomes 0x80000019, and a negative number has the bit already.
uint32_t number(int32_t v) { return 0x80000000u | (uint32_t)v; }
// The first number gets 15 bits and the second 16 with its sign: 12 and 20 pack to 0x800C0014, 2
// and -5 to 0x8002FFFB.
uint32_t pair(int first, int second) {
  return 0x80000000u | ((uint32_t)(first & 0x7FFF) << 16) | (uint16_t)(int16_t)second;
}
uint32_t decimal(uint16_t packed) { return 0x80000000u | packed; }
uint32_t band(uint16_t bytes) { return 0x80000000u | ((uint32_t)'/' << 16) | bytes; }
// Turns 0 into 1, so an average over no attempts comes out of 0 / 1 instead of dividing by zero.
int32_t divisor(int32_t d) { return d == 0 ? 1 : d; }

template <class Source>
void fillRow(RowKind kind, int next, const Source& a, const Source& b) {
  // Each put moves on one cell, so the order of calls is the order of columns, and a kind must
  // make perRow - 1 of them: eight for Passing with its perRow of 9.
  auto put = [&](uint32_t v) { setCell(next++, v); };
  switch (kind) {
    case kCountRow:
      // Counts are read as unsigned, so a stored 40000 does not turn into -25536; yardage keeps
      // its sign.
      put(number((uint16_t)field(a, 0)));
      put(number(field(a, 1)));
      put(decimal(PackAverage(field(a, 1), (int16_t)divisor(field(a, 0)))));
      put(number(field(a, 2)));
      put(number((uint16_t)field(a, 3)));
      break;
    case kPassingRow: {
      const int32_t attempts = (uint16_t)field(a, 0), completions = (uint16_t)field(a, 4);
      // A 16-bit yardage beyond 32767 reads back below -1000.
      int32_t yards = field(a, 1);
      // 33000 yards come back as -32536 and are restored by the cast, while a real loss such as
      // -20 is kept.
      if (yards < -1000) yards = (uint16_t)yards;
      const int32_t net = yards - field(a, 7);
      put(number(attempts));
      put(number(completions));
      put(decimal(PackAverage32(completions * 100, divisor(attempts))));
      put(number(net));
      put(decimal(PackAverage32(net, divisor(attempts))));
      put(number((uint16_t)field(a, 3)));
      put(number((uint16_t)field(a, 5)));
      uint8_t record[kStatRecordSize] = {};
      for (int i = 0; i < kStatValues; ++i) SetStatRecordValue(record, i, field(a, i));
      put(decimal(PasserRating(record)));
      break;
    }
    case kFumblesRow:
      put(number((uint16_t)field(a, 0)));
      put(number((uint16_t)field(b, 0)));
      put(number((uint16_t)field(b, 3)));
      break;
    case kTacklesRow:
      put(number((uint16_t)field(a, 0)));
      put(number((uint16_t)field(b, 0)));
      break;
    case kKickingRow: {
      put(pair((uint16_t)field(a, 1), (uint16_t)field(a, 0)));
      int made = 0, tried = 0;
      for (int i = 1; i <= 5; ++i) {
        // The high byte holds the tries and the low byte those made. 0x0503 adds 5 and 3, and is
        // swapped to 0x0305 for the cell.
        const uint16_t v = (uint16_t)field(b, i);
        tried += v >> 8;
        made += v & 0xFF;
        put(band((uint16_t)(((v & 0xFF) << 8) | (v >> 8))));
      }
      // Integer percentage, rounded down: 7 of 9 gives 77. The next cell counts 3 for each one
      // made, so 10 in field 1 and 7 made give 31.
      put(number(made * 100 / divisor(tried)));
      put(number((uint16_t)field(a, 1) + 3 * made));
      break;
    }
    case kPuntingRow:
      put(number((uint16_t)field(a, 0)));
      put(number(field(a, 1)));
      put(number(field(a, 2)));
      put(decimal(PackAverage(field(a, 1), (int16_t)divisor(field(a, 0)))));
      put(number(field(a, 4)));
      put(number(field(a, 5)));
      put(number(field(a, 6)));
      put(decimal(PackAverage(field(a, 6), (int16_t)divisor(field(a, 5)))));
      break;
    case kPuntReturnRow:
      put(number((uint16_t)field(a, 0)));
      put(number(field(a, 4)));
      put(number(field(a, 1)));
      put(decimal(PackAverage(field(a, 1), (int16_t)divisor(field(a, 0)))));
      put(number(field(a, 2)));
      put(number((uint16_t)field(a, 3)));
      break;
  }
}

void showCategory(int gadget) {
  if (gadget == kBoxScore) {
    openGrid(kBoxGrid);
    FillBoxScoreColumn(0);
    FillBoxScoreColumn(1);
    return;
  }
  const Category* c = categoryOf(gadget);
  if (!c) return;
  openGrid(c->grid);
  for (int i = 0; i < c->partCount; ++i) fillPart(c->parts[i], *c);
}

void fillRanks() {
  GenList<Team> teams(0, 0);
  if (CurrentLeague) CurrentLeague->GetTeams(&teams);
  static const struct {
    int code, higherIsBetter;
  } kRanks[6] = {{133, 1}, {132, 1}, {-1, 1}, {201, 0}, {200, 0}, {-2, 0}};
  for (int i = 0; i < 6; ++i)
    ShowStatRank(controls, context ? context->id : 0, context ? context->stats : nullptr, kRankFirst + i,
                 kRanks[i].code, kRanks[i].higherIsBetter, &teams, 0);
}

void fillPanel() {
  if (!panel || !CurrentTeam) return;
  ShowCurrentTeamName(panel, kPanelTeam);
  ShowTeamRecordLines(panel, kPanelRecord);
  ShowTeamEmblem(panel, kPanelLogo);
  DrawAllRequesters(nullptr, 1);
}

void teamChosen() {
  fillPanel();
  // The context must name the new team before the handler reads it. Passing the current category
  // keeps both category and period, and in rank mode the same call refreshes the ranks.
  makeContext();
  teamstats::TeamStatsControlHandler(category);
}

void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kToDraft: return EnterTeamDataScreen;
    case kToRoster: return RosterScreen;
    case kToNews: return TeamNewsScreen;
    case kToHub: return TeamHubScreen;
    case kToOffice: return FrontOfficeScreen;
    case kToCamp: return TrainingCampScreen;
    case kToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

const char* periodWord() { return period == kGame ? "Game" : period == kCareer ? "Career" : "Season"; }

void recordText(char* out, size_t size) {
  Team* t = context ? context->team : nullptr;
  if (!t) {
    out[0] = 0;
    return;
  }
  if (t->GetTies())
    std::snprintf(out, size, "%d-%d-%d", t->GetWins(), t->GetLosses(), t->GetTies());
  else
    std::snprintf(out, size, "%d-%d", t->GetWins(), t->GetLosses());
}

// A grid cell's text as the report takes it.
void cellText(int gadget, char* out, size_t size) {
  out[0] = 0;
  auto* g = dynamic_cast<CBoolGadget*>(find(grid, gadget));
  if (!g) return;
  const uint32_t v = (uint32_t)g->getNumber();
  // Undoes pair: 0x8002FFFB becomes "2/-5", the second half regaining its sign through the int16_t
  // cast.
  if (g->getStyle() == 14 && (v & 0x80000000u)) {
    std::snprintf(out, size, "%d/%d", (int)((v >> 16) & 0x7FFF), (int)(int16_t)(v & 0xFFFF));
  } else if (g->getStyle() == 8) {
    char buffer[64];
    if (numGadToString(g, buffer)) std::snprintf(out, size, "%s", buffer);
  } else if (g->text()) {
    std::snprintf(out, size, "%s", g->text());
  }
}

void printPart(const Part& part) {
  char text[96];
  TeamStatsPrinter.BeginTable();
  TeamStatsPrinter.BeginRow();
  for (int n = part.header; n < part.header + part.perRow; ++n) {
    cellText(n, text, sizeof text);
    TeamStatsPrinter.AddCell(text[0] ? text : "*$");
  }
  TeamStatsPrinter.EndRow();
  const bool teamRows = part.teamKinds[0] >= 0;
  // The report lists the players first and puts the two team rows, which lead the grid, below a
  // dashed line.
  int first = part.first + (teamRows ? 2 * part.perRow : 0);
  for (int r = 0; r < part.rows; ++r, first += part.perRow) {
    CGadget* name = find(grid, first);
    char buffer[96];
    cellText(first, buffer, sizeof buffer);
    // Rows are filled from the top, so the first one without a visible name ends the table.
    if (!name || name->isHidden() || !buffer[0]) break;
    TeamStatsPrinter.BeginRow();
    for (int n = first; n < first + part.perRow; ++n) {
      cellText(n, text, sizeof text);
      TeamStatsPrinter.AddCell(text[0] ? text : "*$");
    }
    TeamStatsPrinter.EndRow();
  }
  if (teamRows) {
    TeamStatsPrinter.AddDashRow();
    for (int t = 0; t < 2; ++t) {
      TeamStatsPrinter.BeginRow();
      for (int n = part.first + t * part.perRow; n < part.first + (t + 1) * part.perRow; ++n) {
        cellText(n, text, sizeof text);
        TeamStatsPrinter.AddCell(text[0] ? text : "*$");
      }
      TeamStatsPrinter.EndRow();
    }
  }
  TeamStatsPrinter.EndTable();
}

void printBoxScore() {
  char text[96];
  TeamStatsPrinter.BeginTable();
  TeamStatsPrinter.BeginRow();
  TeamStatsPrinter.AddCell("*$");
  for (int n : {kBoxTeamHeader, kBoxOpponentHeader}) {
    cellText(n, text, sizeof text);
    TeamStatsPrinter.AddCell(text[0] ? text : "*$");
  }
  TeamStatsPrinter.EndRow();
  for (int i = 1; i <= 26; ++i) {
    TeamStatsPrinter.BeginRow();
    cellText(i, text, sizeof text);
    TeamStatsPrinter.AddCell(text[0] ? text : "*$");
    for (int header : {kBoxTeamHeader, kBoxOpponentHeader}) {
      const int gadget = header + i + (i > kBoxLabelAfter ? 1 : 0);
      cellText(gadget, text, sizeof text);
      TeamStatsPrinter.AddCell(text[0] ? text : "*$");
    }
    TeamStatsPrinter.EndRow();
  }
  TeamStatsPrinter.EndTable();
}

}  // namespace

int16_t TeamStatsPeriod() { return period; }
int16_t TeamStatsCategory() { return category; }
int32_t TeamStatsRankMode() { return rankMode; }
int16_t TeamStatsSpan() { return span; }
CRequester* TeamStatsGrid() { return grid; }

void FillBoxScoreColumn(int side) {
  const int header = side ? kBoxOpponentHeader : kBoxTeamHeader;
  Team* team = side ? (context ? context->opponent : nullptr) : (context ? context->team : nullptr);
  if (team) {
    setGadString(grid->getGadgets(), (int16_t)header, team->GetAbbreviation());
    setGadString(grid->getGadgets(), (int16_t)(header + kBoxLabelAfter + 1), team->GetAbbreviation());
  }
  // A span's records take 34 numbers: with a span of 1 the team's start at 130 and the opponents'
  // at 198. The offsets 2 to 9 added below match the player kinds in kCategories, such as 2 for
  // rushing.
  const int16_t base = (int16_t)((side ? 164 : 96) + 34 * span);
  uint8_t fd[kStatRecordSize], ad[kStatRecordSize], misc[kStatRecordSize], x[kStatRecordSize], rush[kStatRecordSize],
      pass[kStatRecordSize], punt[kStatRecordSize], kick[kStatRecordSize], puntRet[kStatRecordSize],
      intc[kStatRecordSize], fumble[kStatRecordSize];
  teamRecord((int16_t)(base + 14), fd);
  teamRecord((int16_t)(base + 15), ad);
  teamRecord((int16_t)(base + 16), misc);
  teamRecord((int16_t)(base + 17), x);
  teamRecord((int16_t)(base + 2), rush);
  teamRecord((int16_t)(base + 3), pass);
  teamRecord((int16_t)(base + 6), punt);
  teamRecord((int16_t)(base + 8), kick);
  teamRecord((int16_t)(base + 7), puntRet);
  teamRecord((int16_t)(base + 5), intc);
  teamRecord((int16_t)(base + 9), fumble);
  uint32_t v[26];
  for (int i = 0; i < 4; ++i) v[i] = number(field(fd, i));
  v[4] = pair(field(ad, 2), field(ad, 1));
  v[5] = pair(field(ad, 4), field(ad, 3));
  // Field 7 comes off the passing yards and field 6 counts as plays. With 120 yards on 30 rushes,
  // 200 on 20 passes, and 2 and 15 in fields 6 and 7, the total is 305 on 52 plays.
  const int32_t netPass = field(pass, 1) - field(pass, 7);
  const int32_t total = field(rush, 1) + netPass;
  const int32_t plays = field(rush, 0) + field(pass, 0) + field(pass, 6);
  v[6] = number(total);
  v[7] = number(plays);
  v[8] = decimal(PackAverage32(total, divisor(plays)));
  v[9] = number(field(rush, 1));
  v[10] = number(field(rush, 0));
  v[11] = decimal(PackAverage32(field(rush, 1), divisor(field(rush, 0))));
  v[12] = number(netPass);
  v[13] = pair(field(pass, 4), field(pass, 0));
  v[14] = decimal(PackAverage32(netPass, divisor(field(pass, 0) + field(pass, 6))));
  v[15] = pair(field(pass, 6), field(pass, 7));
  v[16] = number(field(pass, 5));
  v[17] = pair(field(punt, 0), field(punt, 1) / divisor(field(punt, 0)));
  v[18] = number(field(kick, 1) + field(puntRet, 1) + field(intc, 1));
  v[19] = pair(field(puntRet, 0), field(puntRet, 1));
  v[20] = pair(field(kick, 0), field(kick, 1));
  v[21] = pair(field(intc, 0), field(intc, 1));
  v[22] = pair(field(misc, 1), field(misc, 2));
  v[23] = pair(field(fumble, 0), field(misc, 5));
  int32_t seconds = (uint16_t)field(misc, 3);
  Team* t = context ? context->team : nullptr;
  const int games = t ? t->GetWins() + t->GetLosses() + t->GetTies() : 0;
  // The season figure is a sum, so it is divided by the games played: 28800 seconds over 16 games
  // is 1800, shown as 30:00. No games leaves the sum as it is. The context's team supplies the
  // games for both columns.
  if (span == kStatSpanSeason && games != 0) seconds /= games;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
  // Index 24 has no number: that cell takes the clock text in the loop below, which skips setCell
  // for it.
  v[25] = pair(field(x, 1), field(x, 0));
  for (int i = 0; i < 26; ++i) {
    const int gadget = header + 1 + i + (i >= kBoxLabelAfter ? 1 : 0);
    if (i == 24) {
      auto* g = dynamic_cast<CBoolGadget*>(find(grid, gadget));
      if (g) {
        if (char* text = g->newString((int)std::strlen(clock) + 1)) std::strcpy(text, clock);
        g->setRedraw();
      }
      continue;
    }
    setCell(gadget, v[i]);
  }
}

void TeamStatsScreen() {
  // The old grid has to be released while its ring still exists, before LoadRequester replaces the
  // screen.
  CloseTeamStats();
  EnsureCurrentTeam();
  CRequester* r = LoadRequester(kLoadScreen, kTeamStats, nullptr, nullptr, nullptr);
  grid = controls = panel = jump = nullptr;
  for (const int16_t* n = kTabsNotYet; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
  CGadget* anchor = HideTeamScreenOpening(r, kTitle, kLinkTitle, kTabs);
  effects = PlayTeamScreenOpening(r, kTitle, kLinkTitle, kTabs, anchor);
  if (CGadget* g = find(r, kOwnTab)) {
    g->setFlags(kGadToggledOn, 1);
    g->Enable(0, 0);
  }
  SetScreenHandler(teamstats::TeamStatsHandler);
  CFX::prepareBkgnd(1, nullptr);

  controls = OpenPopupRequester(kTeamStatsControls);
  controls->Hide();
  show(controls, kRankTitle, false);
  for (int n = kRankFirst; n <= kRankLast; ++n) show(controls, n, false);
  rankMode = 0;
  period = kSeason;
  category = kCategoryFirst;
  CFX::prepareBkgnd(1, nullptr);

  panel = OpenPopupRequester(kTeamStatsPanel);
  panel->Show(1);
  SpinOpenRequester(panel, 1);
  show(panel, kPanelLogo, false);
  if (auto* list = dynamic_cast<CListGadget*>(find(panel, kPanelRecord))) {
    list->setFont(kRecordFont);
    list->setGetFunc(plainText);
  }
  if (CGadget* g = find(panel, kPanelLeague)) {
    g->setFont(kLeagueFont);
    if (CurrentLeague) g->setString(CurrentLeague->GetLeagueName());
    FitGadgetTextFont(g);
  }
  fillPanel();
  panel->setHandleFunc(teamstats::TeamStatsPanelHandler);
  CFX::prepareBkgnd(1, nullptr);
  POINT c;
  controls->getWindowCenter(&c);
  ZoomOpenRequester(controls, c.x, c.y, 1);

  makeContext();
  for (int n : {(int)period, (int)category, kStatsMode})
    if (CGadget* g = find(controls, n)) g->setFlags(kGadToggledOn, 1);
  show(controls, kCareer, false);
  controls->setHandleFunc(teamstats::TeamStatsControlHandler);
  controls->Show(1);
  // Called as if the button had been pressed, to fill the first grid; it needs the context made
  // above.
  teamstats::TeamStatsControlHandler(kCategoryFirst);
}

void CloseTeamStats() {
  // Runs when a screen starts as well as on leaving it, so it must cope with nothing being open:
  // the grid, context and arena are checked and left null.
  closeGrid();
  emptyLists();
  freeContext();
  if (arena) arena->Reset(0);
  delete arena;
  arena = nullptr;
  FreeEffectTimer(effects);
}

void FreeTeamStats() {
  // Comes first because it empties the lists before they are deleted. This routine goes further
  // than closing: the choices also return to their start values.
  CloseTeamStats();
  delete statistics;
  statistics = nullptr;
  delete pairs;
  pairs = nullptr;
  period = kSeason;
  category = kCategoryFirst;
  rankMode = 0;
  span = kStatSpanSeason;
}

void PrintTeamStatsCategory() {
  if (BuildTeamStatsReport()) TeamStatsPrinter.Print();
}

bool BuildTeamStatsReport() {
  Team* t = context ? context->team : nullptr;
  if (!t || !CurrentLeague) return false;
  const Category* c = categoryOf(category);
  const char* name = category == kBoxScore ? "Box Score" : c ? c->parts[0].name : "";
  char record[32], title[256], heading[256];
  recordText(record, sizeof record);
  std::snprintf(title, sizeof title, "%s %s %s %s %s", CurrentLeague->GetLeagueName(), t->GetAbbreviation(), record,
                periodWord(), name);
  TeamStatsPrinter.SetTitle(title, 0);
  std::snprintf(heading, sizeof heading, "Team %s Statistics: %s (%s)", name, t->GetAbbreviation(), record);
  TeamStatsPrinter.AddHeading1(heading);
  TeamStatsPrinter.AddHeading2(periodWord());
  TeamStatsPrinter.AddRule();
  if (category == kBoxScore) {
    printBoxScore();
  } else if (c) {
    for (int i = 0; i < c->partCount; ++i) {
      // The first part's name is already in the title and heading, so a further part alone gets a
      // table heading.
      if (i > 0) TeamStatsPrinter.AddTableHeading1(c->parts[i].name);
      printPart(c->parts[i]);
    }
  }
  TeamStatsPrinter.EndReport();
  return true;
}

namespace teamstats {

void TeamStatsHandler(int16_t gadget) {
  if (gadget == kToLeague) {
    jump = OpenLeagueJumpPopup(kTeamStatsJump, kJumpExit, TeamStatsJumpHandler, nullptr);
    return;
  }
  void (*target)() = tabTarget(gadget);
  if (!target) return;
  CloseTeamStats();
  target();
}

void TeamStatsJumpHandler(int16_t gadget) { FollowLeagueJump(jump, gadget, kJumpExit, CloseTeamStats); }

void TeamStatsPanelHandler(int16_t gadget) {
  if (gadget == kPanelTeam) TeamChooserPopup(kTeamStatsChooser, teamChosen, nullptr);
}

void TeamStatsControlHandler(int16_t gadget) {
  if (gadget == kPrint && !rankMode) {
    PrintTeamStatsCategory();
    return;
  }
  if (gadget == kRankMode) {
    // Category and period are left alone, so returning to the statistics brings back the same
    // grid.
    closeGrid();
    for (int n = kCategoryFirst; n <= kGame; ++n) show(controls, n, false);
    for (int n = kRankFirst; n <= kRankLast; ++n) show(controls, n, true);
    show(controls, kModeTitle, false);
    show(controls, kRankTitle, true);
    // The report reads the grid, which was just closed, so printing is disabled in this mode.
    if (CGadget* g = find(controls, kPrint)) g->Enable(0, 0);
    rankMode = 1;
  } else if (gadget == kStatsMode) {
    for (int n = kRankFirst; n <= kRankLast; ++n) show(controls, n, false);
    for (int n = kCategoryFirst; n <= kGame; ++n) show(controls, n, true);
    show(controls, kModeTitle, true);
    show(controls, kRankTitle, false);
    if (CGadget* g = find(controls, kPrint)) g->Enable(1, 0);
    rankMode = 0;
    // Replaces the mode button's number by the remembered category; otherwise the code below would
    // store 21 as the category.
    gadget = category;
  }
  // In rank mode whatever arrives here, including the category sent by teamChosen, refreshes the
  // ranks.
  if (rankMode) {
    fillRanks();
  } else {
    if (gadget == kSeason || gadget == kCareer || gadget == kGame)
      period = gadget;
    else
      category = gadget;
    span = period == kSeason ? kStatSpanSeason : period == kGame ? kStatSpanWeek : kStatSpanCareer;
    if (category == kBoxScore && period == kCareer) {
      // The box score has no career figures: the game's stand in.
      period = kGame;
      span = kStatSpanWeek;
      for (int n : {kSeason, kCareer, kGame})
        if (CGadget* g = find(controls, n)) g->setFlags(kGadToggledOn, n == kGame ? 1 : 0);
    }
    // Shown first and hidden again for the box score, so leaving the box score brings the career
    // button back.
    show(controls, kCareer, true);
    if (category >= kCategoryFirst && category <= kCategoryLast) showCategory(category);
    if (category == kBoxScore) show(controls, kCareer, false);
  }
  DrawAllRequesters(nullptr, 1);
}

}  // namespace teamstats
