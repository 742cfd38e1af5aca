// The player card's statistics tabs and pages.
#include "player_stats_pages.h"

#include <cstdio>
#include <initializer_list>
#include <memory>

#include "frontframe/report.h"
#include "frontframe/screens.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/player.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "team/player_editor.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Turns one player's stored statistics into text on popup pages, three rows for the last game, the
// season and the career, and reads those same gadgets back for the report. ShowPlayerStats records
// the player and the league's statistics file in the shared card state, sets the tabs for his
// position group and opens the first page; later tab clicks work from that state. A page function
// loads its requester, records it as the current page, shows it and then fills its cells. The
// report therefore prints what the recorded page displays and adds nothing when no page is
// recorded.
PlayerCardState cardState;
ReportPrinter pageReport;

// A span is added to a statistic's base code, so each kind has three codes: base, base + 32 and
// base + 64. The order in kSpans is the row order of the pages and has to match kRowLabels.
constexpr int kLastGameSpan = 0, kSeasonSpan = 32, kCareerSpan = 64;
const int kSpans[3] = {kLastGameSpan, kSeasonSpan, kCareerSpan};
const char* const kRowLabels[3] = {"Last Game", "Season", "Career"};

// Eight-column pages: 164 stands in the sixth column, 140 is not used.
const int kEightColumnRows[3][8] = {{135, 136, 137, 138, 139, 164, 141, 142},
                                    {148, 149, 150, 151, 152, 153, 154, 155},
                                    {156, 157, 158, 159, 160, 161, 162, 163}};
// The third row starts at 210, not 208, so these numbers cannot be computed from row and column.
const int kPuntingRows[3][5] = {{198, 199, 200, 201, 202}, {203, 204, 205, 206, 207}, {210, 211, 212, 213, 214}};
// Page 284 numbers its cells down each column, three rows at a time: 20 to 34 for the first table
// and 50 to 64 for the second.
constexpr int kFirstTableBase = 20, kSecondTableBase = 50;
// On the passing page this column holds a number in a bool gadget instead of a string, so it is
// written and read back differently from the others.
constexpr int kRatingColumn = 7;

CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

void redraw() { DrawAllRequesters(nullptr, 1); }

using StatPtr = std::unique_ptr<Statistic>;

// The player's statistic of the base code over the span; null when absent.
StatPtr fetch(int base, int span) {
  if (!cardState.statfile) return nullptr;
  // The caller owns the returned statistic, and the pointer frees it at the end of each row.
  return StatPtr(cardState.statfile->GetStatistic((int16_t)(base + span), (int16_t)cardState.playerId));
}

// A missing statistic reads as 0, which is why a player without records gets a page of zeros and
// not empty cells.
int16_t field(const StatPtr& s, int n) { return s ? s->GetField(n) : 0; }
// Counts are read as unsigned, so a stored 0xFFFF shows as 65535. Yards go through field() instead
// and can be negative.
uint16_t count(const StatPtr& s, int n) { return (uint16_t)field(s, n); }

// Truncated toward zero, 0 without a count.
int average(int total, int n) { return n ? total / n : 0; }

void setCell(CRequester* page, int number, const char* text, bool small) {
  CGadget* g = page->findAnyGadget((int16_t)number);
  if (!g) return;
  if (small) g->setFont(kStatsFont);
  g->setString(text);
}

void setNumber(CRequester* page, int number, int value, bool small) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  setCell(page, number, text, small);
}

// Step 1 of the pages with tabs: the page shown before goes, then the tab.
void leavePageFor(int tab) {
  // The old page is hidden and the screen redrawn before the next one loads. The record still
  // names the old page until openPage replaces it.
  if (cardState.page) {
    cardState.page->Hide();
    redraw();
  }
  // findGadget passes over hidden gadgets, so a tab that is not shown for this position group is
  // not switched on.
  if (CRequester* bar = chained(kStatsTabBar))
    if (CGadget* g = bar->findGadget((int16_t)tab))
      if (g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
}

// Steps 2-4.
CRequester* openPage(int number, const char* first = nullptr, const char* second = nullptr) {
  CRequester* page = LoadRequester(kLoadPopup, number, nullptr, nullptr, nullptr);
  cardState.page = page;
  // The two titles come as a pair: when the first is given, the second is written without a check.
  // Both are set before Show so that the page appears with them.
  if (first) {
    setCell(page, kFirstTableTitle, first, false);
    setCell(page, kSecondTableTitle, second, false);
  }
  page->Show(1);
  return page;
}

// Five columns of a count, yards, average, longest and touchdowns.
void fillFiveColumns(CRequester* page, int table, int row, const StatPtr& s) {
  // The average is worked out here and not stored, so it pushes the longest, value 2, into the
  // fourth column. Two rushes for -7 yards give -3.
  const int values[5] = {count(s, 0), field(s, 1), average(field(s, 1), count(s, 0)), field(s, 2), count(s, 3)};
  for (int c = 0; c < 5; ++c) setNumber(page, StatsPageCell(kTwoTablePage, table, row, c), values[c], true);
}

void fillTwoTables(int firstBase, int secondBase) {
  // Works on the page recorded last, so openPage has to run first.
  CRequester* page = cardState.page;
  for (int r = 0; r < 3; ++r) {
    StatPtr first = fetch(firstBase, kSpans[r]);
    fillFiveColumns(page, 0, r, first);
    StatPtr second = fetch(secondBase, kSpans[r]);
    fillFiveColumns(page, 1, r, second);
  }
}

void appendRow(ReportPrinter& out, const char* label, CRequester* page, int count, int table, int row, int rating) {
  out.BeginRow();
  out.AddCell(label);
  for (int c = 0; c < count; ++c) {
    // Starts empty for each cell, so a missing gadget still adds a blank cell and the columns
    // after it keep their places.
    char text[64] = "";
    CGadget* g = page->findAnyGadget((int16_t)StatsPageCell(page->getId(), table, row, c));
    if (g && c == rating)
      numGadToString(g, text);
    else if (g)
      g->getString(text);
    out.AddCell(text);
  }
  out.EndRow();
}

void appendHeader(ReportPrinter& out, std::initializer_list<const char*> labels) {
  out.BeginRow();
  // The blank cell stands above the row labels and keeps each heading over its own column.
  out.AddCell(" ");
  for (const char* l : labels) out.AddCell(l);
  out.EndRow();
}

}  // namespace

PlayerCardState& CardState() { return cardState; }
ReportPrinter& StatsPageReport() { return pageReport; }

int StatsPageColumns(int page) {
  switch (page) {
    case kKickingPage:
    case kPassingPage:
    case kDefensePage:
      return 8;
    case kPuntingPage:
    case kTwoTablePage:
      return 5;
    default:
      return 0;
  }
}

int StatsPageCell(int page, int table, int row, int column) {
  // An unknown page has 0 columns, so every column fails this check and the tables below are never
  // indexed for it.
  if (row < 0 || row > 2 || column < 0 || column >= StatsPageColumns(page)) return 0;
  if (page == kPuntingPage) return kPuntingRows[row][column];
  // The second column of row 0 is 3 above the first: table 0, row 1, column 2 gives 20 + 6 + 1 =
  // 27.
  if (page == kTwoTablePage) return (table ? kSecondTableBase : kFirstTableBase) + 3 * column + row;
  return kEightColumnRows[row][column];
}

// ---- the tab bar ----------------------------------------------------------------------------

void ShowPlayerStats(RosPlayer* player) {
  if (!player) {
    // The page stays recorded, so the report can still read it and ClosePlayerStats can still drop
    // it.
    if (cardState.page) cardState.page->Hide();
    return;
  }
  cardState.player = player;
  cardState.playerId = player->GetId();
  // Without a league there is no statistics file; fetch then returns null and the pages show
  // zeros.
  cardState.statfile = CurrentLeague ? CurrentLeague->OpenStatfile(0) : nullptr;
  // The tabs are shown or hidden before the page opens, because the page functions switch on only
  // a tab that is visible at that moment.
  switch (player->GetPositionGroup()) {
    case kPosQB:
      ShowOffenceTabs(1);
      ShowDefenceTabs(0);
      ShowPassingStats();
      break;
    case kGroupRB:
    case kGroupREC:
      ShowOffenceTabs(1);
      ShowDefenceTabs(0);
      ShowRushReceiveStats();
      break;
    case kGroupOL:
      ShowOffenceTabs(1);
      ShowDefenceTabs(0);
      ShowReturnStats();
      break;
    case kPosLB:
    case kGroupDL:
    case kGroupDB:
      ShowOffenceTabs(0);
      ShowDefenceTabs(1);
      ShowDefenseStats();
      break;
    case kPosK:
      ShowOffenceTabs(0);
      ShowDefenceTabs(0);
      ShowKickingStats();
      break;
    case kPosP:
      ShowOffenceTabs(0);
      ShowDefenceTabs(0);
      ShowPuntingStats();
      break;
    // For any other group the player stays recorded, but the tabs and the page remain those of the
    // player before.
    default:
      break;
  }
}

void ClosePlayerStats() {
  if (!cardState.page) return;
  cardState.page->Hide();
  // Clearing the record makes a second call harmless and leaves the report without a statistics
  // table.
  cardState.page = nullptr;
}

void ShowOffenceTabs(int show) {
  // findAnyGadget also finds hidden tabs, which is needed to bring them back. One showChain call
  // covers the offence tabs, while the defence tabs are set one by one.
  if (CRequester* bar = chained(kStatsTabBar))
    if (CGadget* g = bar->findAnyGadget((int16_t)kTabRushReceive)) g->showChain(show);
}

void ShowDefenceTabs(int show) {
  CRequester* bar = chained(kStatsTabBar);
  if (!bar) return;
  for (int n : {kTabDefense, kTabDefenceReturns})
    if (CGadget* g = bar->findAnyGadget((int16_t)n)) g->Show(show);
}

void PlayerStatsTabHandler(int16_t gadget) {
  switch (gadget) {
    case kTabPrint:
      PrintPlayerBio();
      break;
    case kTabPassing:
      ShowPassingStats();
      redraw();
      break;
    case kTabRushReceive:
      ShowRushReceiveStats();
      redraw();
      break;
    case kTabReturns:
    // Both returns tabs open the same page; ShowReturnStats switches on whichever of them is
    // visible.
    case kTabDefenceReturns:
      ShowReturnStats();
      redraw();
      break;
    case kTabDefense:
      ShowDefenseStats();
      redraw();
      break;
    default:
      break;
  }
}

// ---- the pages ------------------------------------------------------------------------------

void ShowKickingStats() {
  // Kicking has no tab, so leavePageFor is not called and a page shown before stays visible.
  CRequester* page = openPage(kKickingPage);
  for (int r = 0; r < 3; ++r) {
    StatPtr pat = fetch(kStatPAT, kSpans[r]);
    StatPtr fg = fetch(kStatFG, kSpans[r]);
    const int* cells = kEightColumnRows[r];
    setNumber(page, cells[0], count(pat, 0), false);
    setNumber(page, cells[1], count(pat, 1), false);
    int made = 0;
    for (int band = 0; band < 5; ++band) {
      // High byte the attempts, low byte the field goals made.
      const uint16_t v = count(fg, band + 1);
      char text[16];
      std::snprintf(text, sizeof text, "%d/%d", v >> 8, v & 0xFF);
      setCell(page, cells[2 + band], text, true);
      made += v & 0xFF;
    }
    // One point for each extra point made and three for each field goal: 3 extra points and 1
    // field goal give 6.
    setNumber(page, cells[7], (int16_t)(count(pat, 1) + 3 * made), false);
  }
}

void ShowPuntingStats() {
  CRequester* page = openPage(kPuntingPage);
  for (int r = 0; r < 3; ++r) {
    StatPtr punt = fetch(kStatPunt, kSpans[r]);
    // The last two columns take value 7 and then value 4, so they do not follow the stored order.
    // 250 yards on 6 punts average 41.
    const int values[5] = {count(punt, 0), field(punt, 1), average(field(punt, 1), count(punt, 0)), count(punt, 7),
                           count(punt, 4)};
    for (int c = 0; c < 5; ++c) setNumber(page, kPuntingRows[r][c], values[c], false);
  }
}

void ShowPassingStats() {
  leavePageFor(kTabPassing);
  CRequester* page = openPage(kPassingPage);
  for (int r = 0; r < 3; ++r) {
    StatPtr pass = fetch(kStatPass, kSpans[r]);
    const int attempts = count(pass, 0), completions = count(pass, 4);
    // Completions are multiplied by 100 before the division, since whole numbers would otherwise
    // give 0: 12 of 20 becomes 1200 / 20 = 60.
    const int values[7] = {attempts,     completions,   average(completions * 100, attempts), field(pass, 1),
                           field(pass, 2), count(pass, 3), count(pass, 5)};
    const int* cells = kEightColumnRows[r];
    for (int c = 0; c < 7; ++c) setNumber(page, cells[c], values[c], true);
    // The top bit is set even without a rating, so a player without passes gets 0x80000000, which
    // numGadToString turns into 0.0.
    uint32_t rating = 0x80000000u;
    if (pass && cardState.statfile) {
      uint8_t record[kStatRecordSize] = {};
      // The rating is computed from the raw record, not from the Statistic object, so the same
      // code and player are read a second time.
      cardState.statfile->GetRecord((int16_t)(kStatPass + kSpans[r]), (int16_t)cardState.playerId, record);
      rating |= PasserRating(record);
    }
    if (CGadget* g = page->findAnyGadget((int16_t)cells[kRatingColumn]); g && g->isBool()) {
      // This cell does not go through setCell, so it has to set its own font and ask for its own
      // redraw.
      g->setFont(kStatsFont);
      static_cast<CBoolGadget*>(g)->setNumber((int32_t)rating);
      g->setRedraw();
    }
  }
}

void ShowDefenseStats() {
  leavePageFor(kTabDefense);
  CRequester* page = openPage(kDefensePage);
  for (int r = 0; r < 3; ++r) {
    StatPtr in = fetch(kStatInt, kSpans[r]);
    StatPtr sack = fetch(kStatSack, kSpans[r]);
    StatPtr fumble = fetch(kStatFumbleRec, kSpans[r]);
    StatPtr tackle = fetch(kStatTackle, kSpans[r]);
    // One row joins four statistics: interceptions fill the first five columns, then sacks,
    // recovered fumbles and tackles add one count each.
    const int values[8] = {count(in, 0),  field(in, 1),    average(field(in, 1), count(in, 0)), field(in, 2),
                           count(in, 3),  count(sack, 0), count(fumble, 0),                   count(tackle, 0)};
    for (int c = 0; c < 8; ++c) setNumber(page, kEightColumnRows[r][c], values[c], true);
  }
}

void ShowRushReceiveStats() {
  leavePageFor(kTabRushReceive);
  openPage(kTwoTablePage, "RUSHING", "RECEIVING");
  fillTwoTables(kStatRush, kStatPassRec);
}

void ShowReturnStats() {
  // Only the visible one of the two returns tabs is found.
  leavePageFor(kTabDefenceReturns);
  // The second returns tab is switched on here directly, because another leavePageFor would hide
  // the page and redraw the screen again.
  if (CRequester* bar = chained(kStatsTabBar))
    if (CGadget* g = bar->findGadget((int16_t)kTabReturns); g && g->isBool())
      static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
  openPage(kTwoTablePage, "PUNT RETURNS", "KICK RETURNS");
  fillTwoTables(kStatPuntRet, kStatKickRet);
}

// ---- the report -----------------------------------------------------------------------------

void AppendPlayerStatsToReport() {
  CRequester* page = cardState.page;
  if (!page) return;
  const int number = page->getId();
  // Relies on the five page numbers being consecutive, 280 to 284.
  if (number < kKickingPage || number > kTwoTablePage) return;
  ReportPrinter& out = pageReport;
  out.BeginTable();
  out.AddDashRow();
  out.AddRule();
  out.AddDashRow();
  // The group captions of these two pages get a table of their own, since their three or four
  // cells do not match the nine columns that follow.
  if (number == kKickingPage || number == kDefensePage) {
    out.BeginRow();
    if (number == kKickingPage) {
      // The leading blanks are part of the layout: they move each caption over the columns it
      // covers.
      for (const char* h : {"                PAT", "                   FIELD GOALS", "             TOTAL"}) out.AddCell(h);
    } else {
      for (const char* h : {"               ", "INTERCEPTIONS", "              ", "  FUM"}) out.AddCell(h);
    }
    out.EndRow();
    out.EndTable();
    out.BeginTable();
  }
  const int columns = StatsPageColumns(number);
  switch (number) {
    case kKickingPage:
      appendHeader(out, {"ATT", "MADE", "1-19", "20-29", "30-39", "40-49", "50+", "POINTS"});
      break;
    case kPuntingPage:
      appendHeader(out, {"NO", "YDS", "AVG", "TCHBACK", "BLOCKED"});
      break;
    case kPassingPage:
      appendHeader(out, {"ATT", "COMP", "PCT", "YDS", "LONG", "TD", "INT", "RATING"});
      break;
    case kDefensePage:
      appendHeader(out, {"NO", "YDS", "AVG", "LONG", "TD", "SACKS", "REC", "TACKLES"});
      break;
    default:
      break;
  }
  if (number == kTwoTablePage) {
    for (int t = 0; t < 2; ++t) {
      if (t) out.AddDashRow();
      char title[64] = "";
      // The title is read from the page, so rushing with receiving and the two kinds of returns
      // share this code.
      if (CGadget* g = page->findAnyGadget((int16_t)(t ? kSecondTableTitle : kFirstTableTitle))) g->getString(title);
      out.BeginRow();
      out.AddCell(" ");
      out.AddCell(" ");
      out.AddCell(title);
      out.EndRow();
      appendHeader(out, {"NO", "YDS", "AVG", "LONG", "TD"});
      for (int r = 0; r < 3; ++r) appendRow(out, kRowLabels[r], page, columns, t, r, -1);
    }
  } else {
    // Only the passing page has a cell that must be read as a number; -1 matches no column.
    for (int r = 0; r < 3; ++r)
      appendRow(out, kRowLabels[r], page, columns, 0, r, number == kPassingPage ? kRatingColumn : -1);
  }
  out.EndTable();
}
