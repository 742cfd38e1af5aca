// The player card's statistics tabs and pages over the player editor's
// biography view, on the shipped league with statistics written through
// the league's statistics file: the page by position group, the tabs, the
// cells of each page and the page's table in the report.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frontframe/report.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "team/player_editor.h"
#include "team/player_editor_testutil.h"
#include "team/player_stats_pages.h"
#include "team/roster_screen.h"
#include "ui/gadgets.h"

namespace {

// Checks the statistics pages through what the gadgets show: records are added to the league's
// statistics file, a player is opened in the editor, and then cell texts, fonts, visible tabs and
// the recorded page are compared. A page is filled once, when it opens, so records have to be
// added before that. Where only the position group matters, a bare player object is handed
// straight to ShowPlayerStats. The report test sends pages through the shared printer and compares
// the lines stored in Report.
constexpr int kSeason = 32, kCareer = 64;

// Values 0, 1, ... of the statistic.
void values(Statistic& s, std::initializer_list<int16_t> v) {
  // Fills from value 0 upward; entries beyond the list are left as the statistic was constructed.
  int i = 0;
  for (int16_t x : v) s.value[i++] = x;
}

class PlayerStatsTest : public playereditortest::Editor {
 protected:
  void SetUp() override {
    Editor::SetUp();
    prepare(0);
  }
  bool tabShown(int tab) {
    // A tab that cannot be found counts as not shown, so a missing tab bar fails the checks that
    // expect a tab.
    CGadget* g = gadgetOf(kStatsTabBar, tab);
    return g && g->isVisible();
  }
  bool tabOn(int tab) { return on(kStatsTabBar, tab); }
  // Gives 0 when no page is recorded, which none of the page numbers uses.
  int page() const { return CardState().page ? CardState().page->getId() : 0; }
  std::string cell(int number, int gadget) { return textOf(number, gadget); }
  // The type must already include the span: kStatPAT + kSeason is the season row, the bare code
  // the last game.
  void add(Statistic& s, int type, uint16_t id) { stats()->Add(s, (int16_t)type, (int16_t)id); }
};

TEST_F(PlayerStatsTest, ThePageAndTheTabsByPositionGroup) {
  // The editor is opened first because the tabs are looked up on a tab bar that has to exist
  // already.
  open(at(kPosQB));
  struct Case {
    int group;
    bool offence, defence;
    int page;
    const char* firstTitle;
  };
  const std::vector<Case> cases = {
      {kPosQB, true, false, kPassingPage, nullptr},      {kGroupRB, true, false, kTwoTablePage, "RUSHING"},
      {kGroupREC, true, false, kTwoTablePage, "RUSHING"}, {kGroupOL, true, false, kTwoTablePage, "PUNT RETURNS"},
      {kPosLB, false, true, kDefensePage, nullptr},       {kGroupDL, false, true, kDefensePage, nullptr},
      {kGroupDB, false, true, kDefensePage, nullptr},     {kPosK, false, false, kKickingPage, nullptr},
      {kPosP, false, false, kPuntingPage, nullptr},
  };
  RosPlayer p;
  p.SetId(9999);
  for (const Case& c : cases) {
    // Closed before each case, so that a page left from the case before cannot satisfy the checks.
    ClosePlayerStats();
    p.SetPositionGroup(c.group);
    ShowPlayerStats(&p);
    EXPECT_EQ(CardState().player, &p);
    EXPECT_EQ(CardState().playerId, 9999);
    EXPECT_NE(CardState().statfile, nullptr);
    for (int tab : {kTabPassing, kTabRushReceive, kTabReturns}) EXPECT_EQ(tabShown(tab), c.offence) << c.group << " " << tab;
    for (int tab : {kTabDefense, kTabDefenceReturns}) EXPECT_EQ(tabShown(tab), c.defence) << c.group << " " << tab;
    EXPECT_EQ(page(), c.page) << c.group;
    EXPECT_TRUE(shown(c.page)) << c.group;
    if (c.firstTitle) { EXPECT_EQ(cell(kTwoTablePage, kFirstTableTitle), c.firstTitle) << c.group; }
  }
  // A group outside the table: the tabs and the page stay as they were.
  const int before = page();
  const bool defence = tabShown(kTabDefense), offence = tabShown(kTabPassing);
  // Group 5 matches no case of ShowPlayerStats, so only the recorded player may change.
  p.SetPositionGroup(5);
  ShowPlayerStats(&p);
  EXPECT_EQ(page(), before);
  EXPECT_EQ(tabShown(kTabDefense), defence);
  EXPECT_EQ(tabShown(kTabPassing), offence);
  EXPECT_EQ(CardState().player, &p) << "recorded all the same";
  ClosePlayerStats();
}

TEST_F(PlayerStatsTest, ClosingAndHidingThePage) {
  open(at(kPosQB));
  ASSERT_EQ(page(), kPassingPage);
  ShowPlayerStats(nullptr);
  EXPECT_FALSE(shown(kPassingPage));
  // A null player hides the page without forgetting it; ClosePlayerStats is what clears the
  // record.
  EXPECT_EQ(page(), kPassingPage) << "hidden but kept";
  ClosePlayerStats();
  EXPECT_EQ(page(), 0);
  ClosePlayerStats();
  EXPECT_EQ(page(), 0) << "nothing to close";
  // With no page recorded, a null player has nothing to hide and must not fail.
  ShowPlayerStats(nullptr);
  EXPECT_EQ(page(), 0);
}

TEST_F(PlayerStatsTest, BackFromTheEditingViewTheGroupsPageOpensAgain) {
  CurrentTeam->SetControl(1);
  RosPlayer* rb = at(kPosHB);
  ASSERT_NE(rb, nullptr);
  open(rb);
  playereditor::TabHandler(kEditorBioTab);
  ASSERT_EQ(page(), kTwoTablePage);
  // Moves away from the back's own page, so that the return below can tell the page of his group
  // from the page viewed last.
  PlayerStatsTabHandler(kTabPassing);
  ASSERT_EQ(page(), kPassingPage);
  playereditor::TabHandler(kEditorEditTab);
  EXPECT_FALSE(shown(kPassingPage));
  playereditor::TabHandler(kEditorBioTab);
  EXPECT_EQ(page(), kTwoTablePage);
  EXPECT_TRUE(shown(kTwoTablePage));
  EXPECT_FALSE(shown(kPassingPage));
  // The tab has to follow the reopened page; otherwise the passing tab would still be lit over the
  // rushing numbers.
  EXPECT_TRUE(tabOn(kTabRushReceive));
  EXPECT_FALSE(tabOn(kTabPassing));
}

TEST_F(PlayerStatsTest, AKickersLine) {
  RosPlayer* k = at(kPosK);
  ASSERT_NE(k, nullptr);
  StatisticPAT pat;
  values(pat, {3, 3});
  add(pat, kStatPAT + kSeason, k->GetId());
  StatisticFG fg;
  // The high byte holds the attempts and the low byte those made, so this is 0x0201 in the fourth
  // entry, the third band.
  fg.value[3] = (int16_t)((2 << 8) | 1);  // 30-39: two tried, one made
  add(fg, kStatFG + kSeason, k->GetId());
  open(k);
  ASSERT_EQ(page(), kKickingPage);
  // The points are 3 for the extra points and 3 for the one field goal.
  const std::vector<std::string> season = {"3", "3", "0/0", "0/0", "2/1", "0/0", "0/0", "6"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(cell(kKickingPage, StatsPageCell(kKickingPage, 0, 1, c)), season[c]) << c;
    // The records were added for the season only, so the last game row must stay at zero.
    EXPECT_EQ(cell(kKickingPage, StatsPageCell(kKickingPage, 0, 0, c)), c >= 2 && c <= 6 ? "0/0" : "0") << c;
  }
  // Font 16 on the band columns only.
  EXPECT_EQ(gadgetOf(kKickingPage, 152)->getFont(), kStatsFont);
  EXPECT_NE(gadgetOf(kKickingPage, 148)->getFont(), kStatsFont);
  // A kicker has neither offence nor defence tabs.
  for (int tab = kTabPassing; tab <= kTabDefenceReturns; ++tab) EXPECT_FALSE(tabShown(tab)) << tab;
}

TEST_F(PlayerStatsTest, TheCellsOfEachPage) {
  RosPlayer* hb = at(kPosHB);
  StatisticRush rush;
  // Two rushes for a loss of 7 yards: -3.5 is cut to -3, where rounding down would give -4.
  values(rush, {2, -7, -1});
  add(rush, kStatRush + kSeason, hb->GetId());
  StatisticPassRec rec;
  // Written to the career only, so the season row of the same table must show 0.
  values(rec, {4, 50, 22, 1});
  add(rec, kStatPassRec + kCareer, hb->GetId());
  open(hb);
  ASSERT_EQ(page(), kTwoTablePage);
  EXPECT_EQ(cell(kTwoTablePage, kFirstTableTitle), "RUSHING");
  EXPECT_EQ(cell(kTwoTablePage, kSecondTableTitle), "RECEIVING");
  struct Cell {
    int table, row, column;
    const char* text;
  };
  for (const Cell& c : std::vector<Cell>{{0, 1, 0, "2"},
                                         {0, 1, 1, "-7"},
                                         {0, 1, 2, "-3"},  // toward zero
                                         {0, 1, 3, "-1"},
                                         {0, 0, 2, "0"},
                                         {1, 2, 0, "4"},
                                         {1, 2, 2, "12"},
                                         {1, 2, 4, "1"},
                                         {1, 1, 0, "0"}})
    EXPECT_EQ(cell(kTwoTablePage, StatsPageCell(kTwoTablePage, c.table, c.row, c.column)), c.text)
        << c.table << " " << c.row << " " << c.column;
  // Gadget 27 is the season's average: 20 for the table, 6 for the third column and 1 for the row.
  EXPECT_EQ(gadgetOf(kTwoTablePage, 27)->getFont(), kStatsFont);
  EXPECT_EQ(StatsPageCell(kTwoTablePage, 0, 1, 2), 27);
  EXPECT_EQ(StatsPageCell(kTwoTablePage, 1, 2, 4), 64);
  // The sixth cell of the last game row is 164, outside the run from 135 to 142.
  EXPECT_EQ(StatsPageCell(kPassingPage, 0, 0, 5), 164);
  EXPECT_EQ(StatsPageCell(kPuntingPage, 0, 2, 0), 210);
  // The punting page has five columns, so column 5 is out of range and gives 0.
  EXPECT_EQ(StatsPageCell(kPuntingPage, 0, 2, 5), 0);
  EXPECT_TRUE(tabOn(kTabRushReceive));

  // Defense, through its tab on a defensive player's page.
  playereditor::TabHandler(kEditorClose);
  RosPlayer* lb = at(kPosLB);
  StatisticInt in;
  // 40 yards on 3 interceptions average 13 after truncation.
  values(in, {3, 40, 25, 1});
  add(in, kStatInt + kSeason, lb->GetId());
  StatisticSack sack;
  // Only the count is set, since the page shows nothing else of sacks, recovered fumbles and
  // tackles.
  sack.value[0] = 5;
  add(sack, kStatSack + kSeason, lb->GetId());
  StatisticFumbleRec fumble;
  fumble.value[0] = 2;
  add(fumble, kStatFumbleRec + kSeason, lb->GetId());
  StatisticTackle tackle;
  tackle.value[0] = 61;
  add(tackle, kStatTackle + kSeason, lb->GetId());
  open(lb);
  ASSERT_EQ(page(), kDefensePage);
  const std::vector<std::string> defense = {"3", "40", "13", "25", "1", "5", "2", "61"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(cell(kDefensePage, StatsPageCell(kDefensePage, 0, 1, c)), defense[c]) << c;
  EXPECT_TRUE(tabOn(kTabDefense));

  // Punting.
  playereditor::TabHandler(kEditorClose);
  RosPlayer* punter = at(kPosP);
  StatisticPunt punt;
  // 250 yards on 6 punts give 41. Value 7 is then expected in the fourth column and value 4 in the
  // fifth, the reverse of their stored order.
  values(punt, {6, 250});
  punt.value[4] = 1;
  punt.value[7] = 2;
  add(punt, kStatPunt + kCareer, punter->GetId());
  open(punter);
  ASSERT_EQ(page(), kPuntingPage);
  const std::vector<std::string> punting = {"6", "250", "41", "2", "1"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(kPuntingPage, StatsPageCell(kPuntingPage, 0, 2, c)), punting[c]) << c;
}

TEST_F(PlayerStatsTest, TheTabsHideThePageBeforeExceptKickingAndPunting) {
  open(at(kPosHB));
  ASSERT_TRUE(shown(kTwoTablePage));
  PlayerStatsTabHandler(kTabPassing);
  EXPECT_FALSE(shown(kTwoTablePage));
  EXPECT_TRUE(shown(kPassingPage));
  EXPECT_TRUE(tabOn(kTabPassing));
  EXPECT_FALSE(tabOn(kTabRushReceive));
  ShowKickingStats();
  // ShowKickingStats does not leave the page before it, so both pages are visible while only the
  // kicking page is recorded.
  EXPECT_TRUE(shown(kPassingPage)) << "kicking hides nothing";
  EXPECT_TRUE(shown(kKickingPage));
  // This tab has no case in the handler, so the recorded page must not change.
  PlayerStatsTabHandler(kTabNone);
  EXPECT_EQ(page(), kKickingPage);
}

TEST_F(PlayerStatsTest, TheReturnsTabOfTheOffenceAndOfTheDefence) {
  struct Case {
    int position;
    int on, off;
  };
  // A halfback has the offence tabs and a cornerback the defence tabs, so each can reach only one
  // of the two returns tabs.
  for (const Case& c : std::vector<Case>{{kPosHB, kTabReturns, kTabDefenceReturns}, {kPosCB, kTabDefenceReturns, kTabReturns}}) {
    open(at(c.position));
    PlayerStatsTabHandler((int16_t)c.on);
    EXPECT_EQ(page(), kTwoTablePage) << c.position;
    EXPECT_EQ(cell(kTwoTablePage, kFirstTableTitle), "PUNT RETURNS");
    EXPECT_EQ(cell(kTwoTablePage, kSecondTableTitle), "KICK RETURNS");
    EXPECT_TRUE(tabOn(c.on)) << c.position;
    // ShowReturnStats tries both returns tabs, so this shows that the hidden one was passed over.
    EXPECT_FALSE(tabOn(c.off)) << c.position;
    playereditor::TabHandler(kEditorClose);
  }
}

TEST_F(PlayerStatsTest, APlayerWithoutRecordsShowsZeros) {
  RosPlayer nobody;
  // The test needs an id without any records, so that every lookup comes back empty.
  nobody.SetId(0);
  open(at(kPosQB));
  // One group for each of the five pages; the running back brings up the page with two tables.
  for (int group : {kPosQB, kPosK, kGroupDB, kPosP, kGroupRB}) {
    nobody.SetPositionGroup(group);
    ShowPlayerStats(&nobody);
    const int n = page();
    for (int t = 0; t < (n == kTwoTablePage ? 2 : 1); ++t)
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < StatsPageColumns(n); ++c) {
          CGadget* g = gadgetOf(n, StatsPageCell(n, t, r, c));
          ASSERT_NE(g, nullptr);
          char text[32] = "";
          // The rating cell holds a number, so it is read with numGadToString. Without a rating
          // only the top bit is set, and the text is 0.0.
          if (n == kPassingPage && c == 7) {
            numGadToString(g, text);
            EXPECT_STREQ(text, "0.0");
            EXPECT_EQ((uint32_t)static_cast<CBoolGadget*>(g)->getNumber(), 0x80000000u);
          } else {
            g->getString(text);
            EXPECT_STREQ(text, n == kKickingPage && c >= 2 && c <= 6 ? "0/0" : "0") << n << " " << c;
          }
        }
  }
  ClosePlayerStats();
}

TEST_F(PlayerStatsTest, ThePassingRating) {
  RosPlayer* qb = at(kPosQB);
  StatisticPass pass;
  // The values are attempts, yards, longest, touchdowns, completions and interceptions, so
  // completions come after touchdowns although the page shows them second.
  values(pass, {20, 200, 30, 2, 12, 1});
  add(pass, kStatPass + kSeason, qb->GetId());
  open(qb);
  uint8_t record[kStatRecordSize] = {};
  ASSERT_NE(stats()->GetRecord(kStatPass + kSeason, (int16_t)qb->GetId(), record), 0);
  const uint16_t rating = PasserRating(record);
  // A rating of 0 would look the same as a missing record, so the test insists on a real one.
  ASSERT_NE(rating, 0);
  // Gadget 155 is the last cell of the season row, the rating column.
  CGadget* g = gadgetOf(kPassingPage, 155);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((uint32_t)static_cast<CBoolGadget*>(g)->getNumber(), 0x80000000u | rating);
  char text[32];
  numGadToString(g, text);
  char expected[32];
  // The low four bits are the digit after the point and the rest is the whole part: 0x3E5 reads
  // 62.5.
  std::snprintf(expected, sizeof expected, "%d.%d", rating >> 4, rating & 15);
  EXPECT_STREQ(text, expected);
  EXPECT_EQ(cell(kPassingPage, 150), "60") << "12 of 20";
  EXPECT_EQ(cell(kPassingPage, 148), "20");
  EXPECT_EQ(cell(kPassingPage, 149), "12");
  EXPECT_EQ(cell(kPassingPage, 153), "2");
  EXPECT_EQ(cell(kPassingPage, 154), "1");
}

// The page's table in the report: the rows as the report job stores them.
std::vector<std::vector<std::string>> reportRows() {
  std::vector<std::vector<std::string>> rows;
  // Stops at the end marker, or after the last line when the report is full and has no marker.
  for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i) {
    const ReportLine& line = Report.lines[i];
    if (line.kind == kReportCellsLine) {
      std::vector<std::string> cells;
      for (int c = 0; c < ReportRowCells(line); ++c) cells.push_back(ReportText(line, c));
      rows.push_back(cells);
    } else if (line.kind == kReportDashRow) {
      // A dash row becomes a single "-" cell so that its place in the order can be compared. Other
      // kinds of line are left out, which is why the rule between the first two dash rows does not
      // appear.
      rows.push_back({"-"});
    }
  }
  return rows;
}

TEST_F(PlayerStatsTest, ThePagesInTheReport) {
  RosPlayer* k = at(kPosK);
  StatisticFG fg;
  // One tried and one made in the first band, which makes 1/1 and 3 points in the career row.
  fg.value[1] = (int16_t)((1 << 8) | 1);
  add(fg, kStatFG + kCareer, k->GetId());
  open(k);
  // Outside a started report nothing is added.
  ReportPrinter& out = StatsPageReport();
  // An empty title leaves the report unstarted, so the calls that follow must not store any line.
  out.SetTitle("", 0);
  AppendPlayerStatsToReport();
  EXPECT_EQ(Report.lineCount, 0);
  out.SetTitle("Page", 0);
  AppendPlayerStatsToReport();
  out.EndReport();
  auto rows = reportRows();
  const std::vector<std::vector<std::string>> kicking = {
      {"-"},
      {"-"},
      {"                PAT", "                   FIELD GOALS", "             TOTAL"},
      {" ", "ATT", "MADE", "1-19", "20-29", "30-39", "40-49", "50+", "POINTS"},
      {"Last Game", "0", "0", "0/0", "0/0", "0/0", "0/0", "0/0", "0"},
      {"Season", "0", "0", "0/0", "0/0", "0/0", "0/0", "0/0", "0"},
      {"Career", "0", "0", "1/1", "0/0", "0/0", "0/0", "0/0", "3"},
  };
  EXPECT_EQ(rows, kicking);
  // The widths are checked apart from the text, because the leading blanks place the captions: 16
  // blanks and PAT make 19.
  EXPECT_EQ(std::string(kicking[2][0]).size(), 19u);
  EXPECT_EQ(std::string(kicking[2][1]).size(), 30u);
  EXPECT_EQ(std::string(kicking[2][2]).size(), 18u);
  playereditor::TabHandler(kEditorClose);

  open(at(kPosS));
  out.SetTitle("Page", 0);
  AppendPlayerStatsToReport();
  out.EndReport();
  rows = reportRows();
  ASSERT_GE(rows.size(), 4u);
  // Rows 0 and 1 are the dash rows, so the captions come third and the column headings fourth.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"               ", "INTERCEPTIONS", "              ", "  FUM"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{" ", "NO", "YDS", "AVG", "LONG", "TD", "SACKS", "REC", "TACKLES"}));
  // Switching the tab replaces the recorded page, so the next report must print the returns
  // without the player being opened again.
  PlayerStatsTabHandler(kTabDefenceReturns);
  out.SetTitle("Page", 0);
  AppendPlayerStatsToReport();
  out.EndReport();
  rows = reportRows();
  const std::vector<std::string> zeros = {"0", "0", "0", "0", "0"};
  // Builds one row of the expected table: the label and then five zeros, one for each column of
  // page 284.
  auto data = [&](const char* label) {
    std::vector<std::string> r = {label};
    r.insert(r.end(), zeros.begin(), zeros.end());
    return r;
  };
  // A single dash row separates the second table from the first, and each table has its own title
  // and headings.
  const std::vector<std::vector<std::string>> returns = {
      {"-"}, {"-"}, {" ", " ", "PUNT RETURNS"}, {" ", "NO", "YDS", "AVG", "LONG", "TD"},
      data("Last Game"), data("Season"), data("Career"), {"-"}, {" ", " ", "KICK RETURNS"},
      {" ", "NO", "YDS", "AVG", "LONG", "TD"}, data("Last Game"), data("Season"), data("Career"),
  };
  EXPECT_EQ(rows, returns);
  // Nothing for no page.
  ClosePlayerStats();
  out.SetTitle("Page", 0);
  AppendPlayerStatsToReport();
  out.EndReport();
  // With no page recorded even the opening dash rows must be missing, although the report itself
  // was started.
  EXPECT_TRUE(reportRows().empty());
}

}  // namespace
