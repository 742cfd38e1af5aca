// The league leaders' categories: the table's links, the cells' texts and
// comparisons, the week count and the qualifier.
#include "leader_categories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/testutil.h"

namespace {

// Negative numbers are passed as (uint16_t)-5 and the like, so the upper half stays clear and the
// code under test has to restore the sign itself.
StatCell cell(int kind, int32_t value) {
  StatCell c;
  c.kind = kind;
  c.value = value;
  return c;
}

// The returned pointer leads into the local buffer; converting it to a string on return copies the
// text before the buffer goes away.
std::string text(const StatCell& c) {
  char buf[64];
  return LeaderCellValueText(c, buf, sizeof buf);
}

TEST(LeaderCategories, TheTableAndItsLinks) {
  for (int i = 0; i < kLeaderCategoryCount; ++i) {
    const LeaderCategory& c = kLeaderCategories[i];
    EXPECT_EQ(c.requester, 400 + i) << c.title;
    // The title gives a second source for the kind of table, so IsIndividualCategory isn't checked
    // against the very field it reads.
    const bool individual = std::strncmp(c.title, "Individual", 10) == 0;
    EXPECT_EQ(IsIndividualCategory(i), individual) << c.title;
    EXPECT_EQ(c.firstSortCell, individual ? 2 : 1) << c.title;
    // Headings not given in the list are null, which ends the count. Individual Scoring fills all
    // eleven places, so the limit is needed as well.
    int headings = 0;
    while (headings < kLeaderPrintColumns && c.headings[headings]) ++headings;
    EXPECT_EQ(c.columns, headings) << c.title;
    EXPECT_STREQ(c.headings[0], "RK");
    EXPECT_STREQ(c.headings[1], individual ? "Player" : "Team");
    // Pages and counterparts go both ways; a counterpart is of the other kind.
    EXPECT_EQ(kLeaderCategories[c.otherPage].otherPage, i) << c.title;
    // Following a link twice must lead back: 2 has counterpart 4, and 4 has counterpart 2.
    EXPECT_EQ(kLeaderCategories[c.counterpart].counterpart, i) << c.title;
    // Receiving, team yards and team turnovers name themselves as counterpart, so the test for the
    // opposite kind would fail on them.
    if (c.counterpart != i) { EXPECT_NE(IsIndividualCategory(c.counterpart), individual) << c.title; }
    EXPECT_EQ(kLeaderCategories[c.otherPage].chooserGadget, c.chooserGadget) << c.title;
    if (!individual) { EXPECT_EQ(c.groups[0], -1) << c.title; }
  }
  // The loop proves the entries agree with one another; these checks pin some of them to the fixed
  // positions that the layout lookup relies on.
  EXPECT_STREQ(kLeaderCategories[4].title, "Team Passing 1");
  EXPECT_EQ(kLeaderCategories[2].factor, 56);
  EXPECT_EQ(kLeaderCategories[14].headings[5], std::string("RET/YDS"));
  EXPECT_EQ(kLeaderCategories[10].counterpart, 10) << "receiving has no team table";
  EXPECT_EQ(kLeaderCategories[17].otherPage, 19) << "punt and kick returns share the chooser button";
}

TEST(LeaderCells, TextsByKind) {
  const char* name = "J. Smith";
  // The helper leaves the text pointer null, so the text case is put together by hand.
  StatCell t = cell(0, 0);
  t.text = name;
  struct Case {
    StatCell c;
    const char* want;
  } cases[] = {
      {t, "J. Smith"},
      {cell(1, (uint16_t)-5), "-5"},
      {cell(9, 12), "12"},
      {cell(2, 70000), "70000"},
      {cell(10, PackAverage(-123, 10)), "-12"},   // -12.3
      {cell(11, PackAverage(-4, 10)), "-0.4"},
      {cell(12, PackAverage(30, 10)), "3.0"},
      {cell(17, PackAverage(-95, 10)), "-9.5"},
      {cell(15, PackPercent(3, 2)), "66.6"},
      {cell(4, (3 << 8) | 5), "3/5"},
      {cell(6, (2 << 8) | 7), "2-7"},
      {cell(16, (int32_t)((4u << 16) | 37u)), "4/37"},
      {cell(5, (int32_t)((uint32_t)(uint16_t)-2 << 16 | (uint16_t)-9)), "-2/-9"},
      {cell(-1, 5), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.c), c.want) << c.c.kind << " " << c.c.value;
  // Field goals are stored attempts before made: the bytes exchanged show
  // made before attempts.
  const uint16_t stored = (5 << 8) | 4;  // 5 attempts, 4 made
  // 0x0504 becomes 0x0405: shifting left moves the 4 up, the cast drops the 5 that passes bit 15,
  // and the right shift brings the 5 down.
  EXPECT_EQ(text(cell(6, (uint16_t)((stored << 8) | (stored >> 8)))), "4-5");
}

TEST(LeaderCells, ComparisonsHighestFirstAndReversed) {
  // Cell 3 alone is filled and the comparisons ask for that cell, so a comparison that read
  // another one would find it empty.
  auto row = [](StatCell c) {
    StatListRow r;
    r.cells[3] = c;
    return r;
  };
  struct Case {
    StatCell a, b;
    bool less;
  } cases[] = {
      {cell(1, 3), cell(1, 4), true},
      {cell(1, (uint16_t)-4), cell(1, 3), true},
      {cell(2, 100000), cell(2, 99999), false},
      {cell(10, PackAverage(-4, 10)), cell(10, PackAverage(0, 10)), true},     // negatives below
      {cell(10, PackAverage(-123, 10)), cell(10, PackAverage(-4, 10)), true},  // by magnitude, reversed
      {cell(10, PackAverage(25, 10)), cell(10, PackAverage(24, 10)), false},
      {cell(4, (2 << 8) | 9), cell(4, (3 << 8) | 0), true},                  // the high byte
      {cell(6, (200 << 8)), cell(6, (100 << 8)), false},                     // unsigned
      {cell(16, (int32_t)((uint32_t)(uint16_t)-1 << 16)), cell(16, 1 << 16), true},
      {cell(1, 7), cell(1, 7), false},
  };
  for (const Case& c : cases) {
    StatListRow a = row(c.a), b = row(c.b);
    EXPECT_EQ(CompareLeaderCells(&a, &b, 3), c.less) << c.a.kind << " " << c.a.value << " " << c.b.value;
    // With the arguments exchanged the reverse must give the same answer as the plain comparison.
    // The pair of equal cells expects false from both.
    EXPECT_EQ(CompareLeaderCellsReverse(&b, &a, 3), c.less) << c.a.kind;
  }
  StatListRow a, b;
  // Cell 12 is outside the ten cells of a row, so the answer has to come from the range test.
  EXPECT_FALSE(CompareLeaderCells(&a, &b, 12));
}

class LeaderQualifier : public leaguetest::WorkDir {};

TEST_F(LeaderQualifier, WeeksAndThreshold) {
  Statfile st(dir_.c_str(), "Q");
  // The value goes in as value 1, the one the qualifier reads; a rushing statistic serves as the
  // carrier for passing and field goal types too. The lambda returns nothing, as ASSERT_EQ
  // requires of the function around it.
  auto add = [&](int16_t type, int16_t id, int16_t value1) {
    StatisticRush s;
    s.value[0] = value1;
    ASSERT_EQ(st.Add(s, type, id), 0);
  };
  const int16_t pass = StatTypeForSpan(3, 1), fieldGoal = StatTypeForSpan(1, 1);
  add(pass, 101, 56);
  add(pass, 102, 55);
  add(pass, 103, 0);
  add(fieldGoal, 104, 16);
  uint8_t record[kStatRecordSize];
  // Week 4, qualified only: 56 x 4 must not pass 4 x attempts.
  EXPECT_TRUE(QualifiesForLeaders(&st, pass, 101, record, 56, 4, 1));
  // The call also has to leave the record it read in the caller's buffer.
  EXPECT_EQ(StatRecordValue(record, 0), 56);
  EXPECT_FALSE(QualifiesForLeaders(&st, pass, 102, record, 56, 4, 1));
  // Week 0, or everybody: any record qualifies, also with a count of 0.
  EXPECT_TRUE(QualifiesForLeaders(&st, pass, 102, record, 56, 0, 1));
  // With qualifiedOnly at 0 the threshold is 0 whatever the week, so a count of 0 passes too.
  EXPECT_TRUE(QualifiesForLeaders(&st, pass, 103, record, 56, 4, 0));
  EXPECT_FALSE(QualifiesForLeaders(&st, pass, 999, record, 56, 0, 0)) << "no record";
  // Field goals on the longest: 4 x 16 against factor 4 x 16 weeks.
  EXPECT_TRUE(QualifiesForLeaders(&st, fieldGoal, 104, record, 4, 16, 1));
  // Value 1 of a field goal record is the longest kick: 4 x 16 = 64 just meets 4 x 16 weeks, while
  // 17 weeks ask for 68.
  EXPECT_FALSE(QualifiesForLeaders(&st, fieldGoal, 104, record, 4, 17, 1));

  Schedule s(nullptr);
  ScheduleRecord* r = s.Record();
  r->regularWeeks = 17;
  r->playoffWeeks = 0;
  // Each week has one game, and just the one in week 4 is open, which makes week 4 the current
  // one.
  for (int w = 0; w < 17; ++w) {
    r->weeks[w].count = 1;
    r->weeks[w].games[0] = ScheduleGame{1, 10, 2, 7, 0, (uint8_t)(w == 4 ? kGameOpen : 0)};
  }
  s.FindCurrentWeek();
  EXPECT_EQ(LeaderWeekCount(s), 4);
  r->weeks[4].games[0].open = 0;
  s.FindCurrentWeek();
  // With no game open the count must stop at 17 - 1 = 16, whether the schedule answers with the
  // last week or with one outside the season.
  EXPECT_EQ(LeaderWeekCount(s), 16) << "the season over: the regular weeks less one";
}

}  // namespace

namespace {

// A record whose values 1-8 are given.
struct Record {
  // Zeroed first, so a short list leaves the later values at 0.
  uint8_t bytes[kStatRecordSize] = {};
  // The list starts at index 0, so its first number is what the row code calls value 1.
  explicit Record(std::initializer_list<int> values) {
    int i = 0;
    for (int x : values) SetStatRecordValue(bytes, i++, (int16_t)x);
  }
};

std::vector<std::string> texts(const StatCell* cells, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(text(cells[i]));
  return out;
}

TEST(LeaderRows, EveryLayoutFromOneRecord) {
  // The eight values all differ, so a cell that reads the wrong one shows up in the text.
  const Record r({10, 45, 12, 2, 6, 3, 4, 20});
  // The longest kick comes first, then words with attempts high and made low. The first two words
  // share a band: 3 + 1 attempts and 2 + 1 made print as 3-4. All five add up to 7 of 11, or 63.6.
  const Record fg({52, (3 << 8) | 2, (1 << 8) | 1, (4 << 8) | 3, (2 << 8) | 1, (1 << 8) | 0});
  char rating[16];
  // The expected rating comes from PasserRating itself, so this checks the cell's place and
  // printing, not the formula.
  LeaderCellValueText(StatCell{14, PasserRating(r.bytes), nullptr}, rating, sizeof rating);
  struct Case {
    LeaderLayout layout;
    const uint8_t* record;
    std::vector<std::string> want;
  } cases[] = {
      {kCountLayout, r.bytes, {"10", "45", "4.5", "12", "2"}},
      {kPassingPage1, r.bytes, {"10", "6", "60.0", "45", "2.5", rating}},
      {kPassingPage2, r.bytes, {"2", "12", "3", "4", "20", "25"}},
      {kPuntingPage1, r.bytes, {"10", "45", "12", "4.5"}},
      {kPuntingPage2, r.bytes, {"20", "6", "3/4", "4.1"}},
      {kPuntReturnLayout, r.bytes, {"10", "6", "45", "4.5", "12", "2"}},
      {kFieldGoalLayout, fg.bytes, {"3-4", "3-4", "1-2", "0-1", "7-11", "63.6", "52"}},
      {kValue1Layout, r.bytes, {"10"}},
      {kCountLayout, nullptr, {"0", "0", "0.0", "0", "0"}},
  };
  for (const Case& c : cases) {
    StatCell cells[kLeaderRowCells];
    const int n = LeaderRecordCells(c.layout, c.record, cells);
    EXPECT_EQ(texts(cells, n), c.want) << c.layout;
  }
  // Each category's layout and statistic.
  EXPECT_EQ(LeaderLayoutOf(0), kCountLayout);
  EXPECT_EQ(LeaderLayoutOf(4), kPassingPage1);
  EXPECT_EQ(LeaderLayoutOf(5), kPassingPage2);
  EXPECT_EQ(LeaderLayoutOf(7), kScoringLayout);
  EXPECT_EQ(LeaderLayoutOf(9), kFieldGoalLayout);
  EXPECT_EQ(LeaderLayoutOf(10), kCountLayout);
  EXPECT_EQ(LeaderLayoutOf(14), kPuntingPage2);
  EXPECT_EQ(LeaderLayoutOf(18), kPuntReturnLayout);
  EXPECT_EQ(LeaderLayoutOf(20), kCountLayout);
  EXPECT_EQ(LeaderLayoutOf(26), kValue1Layout);
  EXPECT_EQ(LeaderLayoutOf(23), kTeamYardsLayout);
  EXPECT_EQ(LeaderLayoutOf(24), kTurnoversLayout);
  for (int i = 0; i < kLeaderCategoryCount; ++i) {
    const LeaderLayout l = LeaderLayoutOf(i);
    const bool several = l == kScoringLayout || l == kTeamYardsLayout || l == kTurnoversLayout;
    // A category has no single statistic exactly when its layout draws on several records. A
    // mismatch would send kind -1 to a record read in fillStatistics.
    EXPECT_EQ(LeaderStatKind(i) < 0, several) << i;
    if (!several) {
      StatCell cells[kLeaderRowCells];
      // The number of cells is what matters here, not their contents, so one record serves all
      // layouts. Individual Field Goals must come to 1 + 2 + 7 = 10 columns.
      const int n = LeaderRecordCells(l, r.bytes, cells);
      // The rank, the name (and team), then the statistic cells.
      EXPECT_EQ(1 + kLeaderCategories[i].firstSortCell + n, kLeaderCategories[i].columns)
          << kLeaderCategories[i].title << ": the cells fill the printed columns";
    }
  }
}

TEST(LeaderRows, ScoringYardsAndTurnovers) {
  // Two rushing touchdowns give 12 points, field goals of 2 for 2 and 1 for 1 give 9, and the
  // extra point 1, which makes 22.
  const Record rush({20, 90, 30, 2}), fieldGoal({40, (2 << 8) | 2, 0, (1 << 8) | 1}), extraPoint({1, 1});
  ScoringRecords s;
  s.rush = rush.bytes;
  s.fieldGoal = fieldGoal.bytes;
  s.extraPoint = extraPoint.bytes;
  StatCell cells[kLeaderRowCells];
  int n = ScoringCells(s, false, cells);
  EXPECT_EQ(texts(cells, n), (std::vector<std::string>{"2", "2", "0", "0", "1/1", "3/3", "0", "22"}));
  // An interception return counts for a team only.
  const Record interception({3, 40, 30, 1});
  s.interception = interception.bytes;
  EXPECT_EQ(text(ScoringCells(s, false, cells) ? cells[7] : StatCell{}), "22");
  // The returned interception adds one touchdown: 22 + 6 = 28. Had no row been written, the empty
  // cell would print as "" and fail the check.
  EXPECT_EQ(text(ScoringCells(s, true, cells) ? cells[7] : StatCell{}), "28");
  EXPECT_EQ(ScoringCells(ScoringRecords{}, true, cells), 0) << "no points, no row";

  // Value 8 is taken off the passing yards: 250 - 20 = 230 gained and 180 - 10 = 170 allowed, so
  // the totals with the rush are 340 and 310.
  const Record pass({30, 250, 40, 2, 18, 2, 3, 20}), run({25, 110}), oppPass({20, 180, 0, 0, 0, 0, 0, 10}),
      oppRun({30, 140});
  n = TeamYardsCells(pass.bytes, run.bytes, oppPass.bytes, oppRun.bytes, cells);
  EXPECT_EQ(texts(cells, n), (std::vector<std::string>{"230", "110", "340", "170", "140", "310"}));
  // Missing records must print as zeros, not blanks, since a team keeps its row without them.
  n = TeamYardsCells(nullptr, nullptr, nullptr, nullptr, cells);
  EXPECT_EQ(texts(cells, n), (std::vector<std::string>{"0", "0", "0", "0", "0", "0"}));

  const Record picks({4}), oppMisc({0, 0, 0, 0, 0, 3}), misc({0, 0, 0, 0, 0, 1});
  // Taken are 4 interceptions and 3 fumbles, given are 2 (passing value 6) and 1, so the
  // difference is 7 - 3 = 4.
  n = TurnoverCells(picks.bytes, oppMisc.bytes, pass.bytes, misc.bytes, cells);
  EXPECT_EQ(texts(cells, n), (std::vector<std::string>{"4", "3", "7", "2", "1", "3", "4"}));
}

}  // namespace

#include "concourse_testutil.h"
#include "league/roster.h"
#include "league/team.h"

namespace {

TEST(LeaderTablePool, AFullPoolKeepsItsRows) {
  LeaderTable t;
  for (int i = 0; i < kLeaderRowPool; ++i) {
    StatListRow* r = t.Take();
    ASSERT_NE(r, nullptr) << i;
    std::snprintf(t.NameSlot(i), kLeaderNameBytes, "P. Number%d", i);
    // No sort has happened yet, so row i and name slot i belong together. Each cell points at its
    // own slot, and a shared buffer would show the last name in all of them.
    r->cells[0] = StatCell{0, 0, t.NameSlot(i)};
  }
  // A refused row must not raise the count, which the next check confirms.
  EXPECT_EQ(t.Take(), nullptr);
  EXPECT_EQ(t.Count(), kLeaderRowPool);
  char buf[32];
  EXPECT_STREQ(t.CellText(2047, 1, buf, sizeof buf), "P. Number2047") << "every row keeps its name";
  EXPECT_STREQ(t.CellText(0, 1, buf, sizeof buf), "P. Number0");
  // Column 0 needs no cell, yet it must stay empty past the end: the row is looked up before the
  // rank is printed.
  EXPECT_STREQ(t.CellText(2048, 0, buf, sizeof buf), "");
}

class LeaderTables : public frontendtest::Concourse {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before the league can be started on it.
    Concourse::SetUp();
    startOnQuickStartLeague();
  }
  // One statistic class carries the values for all types, since the type passed to Add decides
  // where the record goes. It returns nothing because ASSERT_EQ needs that.
  void add(int16_t type, int16_t id, std::initializer_list<int> values) {
    StatisticPass s;
    int i = 0;
    for (int x : values) s.value[i++] = (int16_t)x;
    ASSERT_EQ(stats()->Add(s, type, id), 0);
  }
  std::vector<uint16_t> playersOf(int team) {
    std::vector<uint16_t> ids;
    Roster* r = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(team));
    // Slots with id 0 are empty and skipped, so the ids come out in slot order, from the slots
    // before the inactive ones.
    for (int s = 0; s < kFirstInactiveSlot; ++s)
      if (r->Data()->slots[s].id) ids.push_back(r->Data()->slots[s].id);
    return ids;
  }
};

}  // namespace

TEST_F(LeaderTables, PlayersAndTeamsRankedHighestFirst) {
  // Team records use the player's kind plus 96, the same base that fillStatistics adds.
  const int16_t rush = StatTypeForSpan(2, 1), teamPass = StatTypeForSpan(96 + 3, 1);
  std::vector<uint16_t> ids = playersOf(1);
  ASSERT_GE(ids.size(), 4u);
  add(rush, (int16_t)ids[0], {5, 20, 9, 0});
  add(rush, (int16_t)ids[1], {12, 60, 15, 1});
  add(rush, (int16_t)ids[2], {12, 70, 22, 2});  // ties the rushes of ids[1]
  // A record of zeros still exists, so this player must get a row, unlike players with no record.
  add(rush, (int16_t)ids[3], {0, 0, 0, 0});
  LeaderTable t;
  LeaderFilter all;
  const int n = t.Build(CurrentLeague, 0, all);
  EXPECT_EQ(n, 4) << "everybody with a record, also with a count of 0";
  char buf[32];
  std::vector<std::string> ranks, rushes;
  for (int i = 0; i < n; ++i) {
    // The buffer is reused by each call, so the texts are copied into strings here.
    ranks.push_back(t.CellText(i, 0, buf, sizeof buf));
    rushes.push_back(t.CellText(i, 3, buf, sizeof buf));
  }
  EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3", "4"})) << "ties get consecutive ranks";
  EXPECT_EQ(rushes, (std::vector<std::string>{"12", "12", "5", "0"}));
  RosPlayer* first = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(1))->GetPlayer(ids[1]);
  ASSERT_NE(first, nullptr);
  std::string name = std::string(1, first->GetFirstName()[0]) + ". " + first->GetLastName();
  // The name slot holds 15 characters and a closing zero, so a longer expected name is cut the
  // same way.
  EXPECT_EQ(t.CellText(0, 1, buf, sizeof buf), name.substr(0, 15)) << "the tie keeps its order";
  EXPECT_STREQ(t.CellText(0, 2, buf, sizeof buf), CurrentLeague->GetTeam(1)->GetAbbreviation());
  EXPECT_STREQ(t.CellText(0, 5, buf, sizeof buf), "5.0") << "60 yards on 12";
  // Lowest first on the average.
  t.Sort(2, true);
  // The averages are 4.0, 5.0, 5.8 and 0.0, so the player without rushes comes first.
  EXPECT_STREQ(t.CellText(0, 3, buf, sizeof buf), "0");
  // Qualified only in week 0: everybody still qualifies.
  LeaderFilter qualified;
  qualified.qualifiedOnly = 1;
  EXPECT_EQ(t.Build(CurrentLeague, 0, qualified), 4);

  // Team Passing 1 by attempts.
  add(teamPass, 3, {30, 200, 40, 2, 18, 1, 2, 10});
  add(teamPass, 7, {35, 210, 30, 1, 20, 2, 1, 5});
  // Teams without a passing record get no row, so just the two added here are listed, and the four
  // player rows of the previous build must be gone.
  EXPECT_EQ(t.Build(CurrentLeague, 4, all), 2);
  EXPECT_STREQ(t.CellText(0, 1, buf, sizeof buf), CurrentLeague->GetTeam(7)->GetCity());
  EXPECT_STREQ(t.CellText(0, 2, buf, sizeof buf), "35");
  EXPECT_STREQ(t.CellText(1, 2, buf, sizeof buf), "30");
  // Team Scoring: a team without points has no row.
  EXPECT_EQ(t.Build(CurrentLeague, 7, all), 0);
}
