// The team statistics screen on the shipped league with a statistics
// database the test writes: the row routines' cells, the box score, the
// career span, the pairs of two kinds, the rank mode and the report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/report.h"
#include "golden/golden.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "team/team_stats.h"

using frontendtest::Concourse;

namespace {

// Writes player and team statistic records into the league's database, opens the statistics
// screen, and checks what it shows and reports. The fixture's helpers pick players from the
// roster, store records and press the screen's controls through their handler. Numeric cells are
// compared in packed form, with the top bit marking a filled cell, so a shown zero differs from an
// empty one. Records must be in place before the control press that fills the cells being checked.
uint32_t number(int32_t v) { return 0x80000000u | (uint32_t)v; }
// The first number goes in bits 16 to 30 and the second in the low 16 bits: 19 of 20 packs as
// 0x80130014.
uint32_t pairCell(int a, int b) { return 0x80000000u | ((uint32_t)(a & 0x7FFF) << 16) | (uint16_t)(int16_t)b; }
uint32_t decimal(int32_t a, int32_t b) { return 0x80000000u | PackAverage32(a, b); }

class TeamStats : public Concourse {
 protected:
  // The league must exist before its team 1 and that team's roster can be taken. All three print
  // outputs are switched off before a test opens the screen.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    CurrentTeam = CurrentLeague->GetTeam(1);
    roster_ = CurrentLeague->LoadRoster(CurrentTeam);
    ASSERT_NE(roster_, nullptr);
    Settings.InitializeFile("Setup.ini");
    for (const char* key : {"Html", "File", "Printer"}) Settings.SetString("Printing", key, "Off");
  }
  // The screen's state is module-wide and would outlive the test, so it is let go before the base
  // fixture is torn down.
  void TearDown() override {
    FreeTeamStats();
    Concourse::TearDown();
  }
  // The team's players at a position, best first as the roster has them.
  std::vector<RosPlayer*> at(int code) {
    GenList<RosPlayer> list(0, 0);
    // An empty position gives an empty vector, so callers assert on the size before indexing. The
    // pointers are used after this local list is gone.
    roster_->CollectPosition(&list, code, 0, 0, 0, 1, 0);
    std::vector<RosPlayer*> out;
    if (list.start() == kListOk) do
        out.push_back(list.get());
      while (list.fwd() == kListOk);
    return out;
  }
  // Values are stored by position from 0, and those not given keep the default of StatisticPass. A
  // failed assertion here returns from this helper only; the calling test runs on.
  void add(int16_t type, int16_t id, std::vector<int16_t> values) {
    StatisticPass s;
    for (size_t i = 0; i < values.size(); ++i) s.value[i] = values[i];
    ASSERT_GE(stats()->Add(s, type, id), 0);
  }
  // A player statistic of the kind in the span (0 game, 1 season, 2 career).
  void player(int kind, int span, RosPlayer* p, std::vector<int16_t> values) {
    add(StatTypeForSpan((int16_t)kind, (int16_t)span), (int16_t)p->GetId(), values);
  }
  // A team statistic (kind from 96; + 68 for its opponents) of the span.
  void team(int kind, int span, std::vector<int16_t> values, bool opponents = false) {
    // Spans lie 34 kinds apart: passing, 99 for the game, becomes 133 for the season, and 133 + 68
    // = 201 for the opponents' season.
    add((int16_t)(kind + 34 * span + (opponents ? 68 : 0)), CurrentTeam->GetId(), values);
  }
  void open() {
    TeamStatsScreen();
    ASSERT_EQ(head(), kTeamStats);
    ASSERT_NE(TeamStatsGrid(), nullptr);
  }
  // Calls the handler directly, so a test can press even a control that is hidden at the time.
  void control(int gadget) { requester(kTeamStatsControls)->getHandleFunc()((int16_t)gadget); }
  // Returns 0 for a missing gadget or one of another class, which equals an empty cell but never
  // number(0), since that carries the top bit. Needs a grid on show, as the pointer is used
  // unchecked.
  uint32_t cell(int gadget) {
    auto* g = dynamic_cast<CBoolGadget*>(TeamStatsGrid()->findAnyGadget((int16_t)gadget));
    return g ? (uint32_t)g->getNumber() : 0;
  }
  std::string text(int gadget) {
    CGadget* g = TeamStatsGrid()->findAnyGadget((int16_t)gadget);
    char buf[128] = {};
    if (g) g->getString(buf);
    return buf;
  }
  std::string name(RosPlayer* p) { return std::string(1, p->GetFirstName()[0]) + ". " + p->GetLastName(); }
  Roster* roster_ = nullptr;
};

TEST_F(TeamStats, OpensOnTheSeasonBoxScore) {
  open();
  EXPECT_EQ(TeamStatsPeriod(), 18);
  EXPECT_EQ(TeamStatsCategory(), 9);
  EXPECT_EQ(TeamStatsRankMode(), 0);
  EXPECT_EQ(TeamStatsGrid()->getId(), 709);
  EXPECT_TRUE(gadgetOf(kTeamStatsControls, 19)->isHidden()) << "no career on the box score";
  EXPECT_TRUE(gadgetOf(kTeamStats, 6)->getFlagsWord() & kGadToggledOn);
  EXPECT_FALSE(gadgetOf(kTeamStats, 6)->isEnabled());
}

TEST_F(TeamStats, PassingRowsAsATable) {
  std::vector<RosPlayer*> qbs = at(0);
  ASSERT_GE(qbs.size(), 2u);
  // 30 attempts, 250 yards, long 40, 2 TD, 20 completions, 1 int, sacked 3 for 20.
  player(3, 1, qbs[0], {30, 250, 40, 2, 20, 1, 3, 20});
  // Beyond 32767 yards the field reads back below -1000; no attempts.
  player(3, 1, qbs[1], {0, (int16_t)40000, 0, 0, 0, 0, 0, 0});
  // These two records fill the team's row and the opponents' row. Net yards are yards less sack
  // yards: 250 - 20 = 230 for the team and 80 - 7 = 73 for its opponents.
  team(99, 1, {30, 250, 40, 2, 20, 1, 3, 20});
  team(99, 1, {10, 80, 20, 0, 5, 2, 1, 7}, true);
  open();
  control(10);
  ASSERT_EQ(TeamStatsGrid()->getId(), 705);
  EXPECT_EQ(text(10), CurrentTeam->GetNickname());
  // The expected rating comes from PasserRating over a record with the same eight values, so the
  // test checks the cell against that function and not a fixed number.
  uint8_t record[kStatRecordSize] = {};
  const int16_t v[8] = {30, 250, 40, 2, 20, 1, 3, 20};
  for (int i = 0; i < 8; ++i) SetStatRecordValue(record, i, v[i]);
  // The third cell is completions times 100 over attempts, 2000 / 30, and the fifth is net yards
  // over attempts, 230 / 30.
  const std::vector<uint32_t> want = {number(30), number(20), decimal(2000, 30), number(230), decimal(230, 30),
                                      number(2), number(1), 0x80000000u | PasserRating(record)};
  // A row is a label followed by eight cells: the team's at 10, the opponents' at 19, and the
  // players' at 28 and 37.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cell(11 + i), want[i]) << "team value " << i;
  EXPECT_EQ(cell(20), number(10)) << "the opponents' row after its label";
  EXPECT_EQ(cell(23), number(73)) << "their net yards";
  // Player rows from the third row, by yards as the database sorts them
  // (a signed field: the 40000 of the second passer reads below 0).
  EXPECT_EQ(text(28), name(qbs[0]));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cell(29 + i), want[i]) << "player value " << i;
  EXPECT_EQ(text(37), name(qbs[1]));
  // 40000 is stored as -25536 in 16 bits; adding 65536 gives it back.
  EXPECT_EQ(cell(41), number(40000)) << "net yards read as unsigned";
  EXPECT_EQ(cell(40), decimal(0, 1)) << "a divisor 0 taken as 1";
  EXPECT_EQ(cell(42), decimal(40000, 1));
}

TEST_F(TeamStats, CountRowsKickingAndPunting) {
  std::vector<RosPlayer*> backs = at(15), kickers = at(13), punters = at(14);
  ASSERT_FALSE(backs.empty());
  ASSERT_FALSE(kickers.empty());
  ASSERT_FALSE(punters.empty());
  player(2, 1, backs[0], {12, -7, 9, 1});
  player(0, 1, kickers[0], {20, 19});
  // Bands 1-19 .. 50+: attempts in the high byte, made in the low byte.
  player(1, 1, kickers[0], {0, 0x0202, 0x0403, 0x0504, 0x0301, 0x0200});
  player(6, 1, punters[0], {5, 210, 55, 0, 1, 4, 30, 0});
  open();
  control(11);
  EXPECT_EQ(text(19), name(backs[0]));
  EXPECT_EQ(cell(20), number(12));
  EXPECT_EQ(cell(21), number(-7)) << "signed yards";
  EXPECT_EQ(cell(22), decimal(-7, 12));
  EXPECT_EQ(cell(23), number(9));
  EXPECT_EQ(cell(24), number(1));
  control(16);
  ASSERT_EQ(TeamStatsGrid()->getId(), 708);
  EXPECT_EQ(text(22), name(kickers[0])) << "no team rows";
  EXPECT_EQ(cell(23), pairCell(19, 20)) << "PAT made/attempted";
  // Made and attempted swap places between record and cell: 0x0403, 4 attempts and 3 made, shows
  // as 0x0304 below a slash.
  const uint16_t bands[5] = {0x0202, 0x0304, 0x0405, 0x0103, 0x0002};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cell(24 + i), 0x80000000u | ((uint32_t)'/' << 16) | bands[i]) << "band " << i;
  // Over the five bands 2 + 3 + 4 + 1 + 0 = 10 were made out of 2 + 4 + 5 + 3 + 2 = 16, and
  // integer division gives 62.
  EXPECT_EQ(cell(29), number(10 * 100 / 16)) << "FG percentage";
  // One point for each of 19 extra points and three for each of 10 field goals make 49.
  EXPECT_EQ(cell(30), number(19 + 3 * 10)) << "points";
  EXPECT_EQ(text(40), name(punters[0]));
  EXPECT_EQ(cell(41), number(5));
  EXPECT_EQ(cell(44), decimal(210, 5));
  EXPECT_EQ(cell(45), number(1));
  EXPECT_EQ(cell(48), decimal(30, 4));
  EXPECT_EQ(cell(47), number(30));
}

TEST_F(TeamStats, TheBoxScoresTwentySixValues) {
  // FD 96+14, AD +15, Misc +16, X +17, Rush +2, Pass +3, Punt +6, KickRet
  // +8, PuntRet +7, Int +5, Fumble +9; the season span adds 34.
  auto both = [&](int offset, std::vector<int16_t> v) { team(96 + offset, 1, v); };
  // The lambda writes the team's own records only, since the opponents argument keeps its default.
  // The cells from 28 on are therefore the team's column.
  both(14, {18, 7, 10, 1});
  both(15, {0, 12, 5, 2, 1});
  both(16, {0, 6, 45, 1800, 0, 2});
  both(17, {2, 1});
  both(2, {30, 120});
  both(3, {32, 260, 0, 2, 20, 1, 3, 21});
  both(6, {4, 170});
  both(8, {3, 60});
  both(7, {2, 15});
  both(5, {1, 12});
  both(9, {3});
  open();
  // Several cells combine records. Total yards are 120 + 260 - 21 = 359, over 30 + 32 + 3 = 65
  // plays counting sacks; passing averages 239 over 32 + 3 = 35. The punt average is a whole
  // number, 170 / 4 = 42, and return yards add kicks, punts and interceptions: 60 + 15 + 12 = 87.
  const std::vector<uint32_t> want = {
      number(18), number(7), number(10), number(1), pairCell(5, 12), pairCell(1, 2), number(120 + 260 - 21),
      number(30 + 32 + 3), decimal(359, 65), number(120), number(30), decimal(120, 30), 0 /* label */,
      number(239), pairCell(20, 32), decimal(239, 35), pairCell(3, 21), number(1), pairCell(4, 42),
      number(60 + 15 + 12), pairCell(2, 15), pairCell(3, 60), pairCell(1, 12), pairCell(6, 45), pairCell(3, 2),
      0 /* time */, pairCell(1, 2)};
  for (int i = 0; i < 27; ++i) {
    // Index 12 is the repeated label at 40 and index 25 the time at 53; both are text and are
    // checked as such below.
    if (i == 12 || i == 25) continue;
    EXPECT_EQ(cell(28 + i), want[i]) << "value at " << 28 + i;
  }
  EXPECT_EQ(text(27), CurrentTeam->GetAbbreviation());
  EXPECT_EQ(text(40), CurrentTeam->GetAbbreviation()) << "the label after the twelfth value";
  EXPECT_EQ(text(53), "30:00") << "no game played: undivided";
  // Two games played: the season's time is a game's.
  CurrentTeam->Data()->standings[kWins] = 2;
  // Choosing the box score again refills its cells, which takes in the changed standings.
  control(9);
  EXPECT_EQ(text(53), "15:00") << "1800 seconds over two games";
  // The game span is never divided.
  team(96 + 16, 0, {0, 0, 0, 900});
  control(20);
  EXPECT_EQ(TeamStatsSpan(), 0);
  // The two wins are still set, so a division here would show 7:30.
  EXPECT_EQ(text(53), "15:00");
}

TEST_F(TeamStats, CareerOnTheBoxScoreTurnsIntoGame) {
  open();
  control(19);
  EXPECT_EQ(TeamStatsPeriod(), 20);
  EXPECT_EQ(TeamStatsSpan(), 0);
  EXPECT_TRUE(gadgetOf(kTeamStatsControls, 20)->getFlagsWord() & kGadToggledOn);
  EXPECT_TRUE(gadgetOf(kTeamStatsControls, 19)->isHidden());
}

TEST_F(TeamStats, TheCareerSpanHasNoTeamRows) {
  std::vector<RosPlayer*> backs = at(15);
  ASSERT_FALSE(backs.empty());
  player(2, 2, backs[0], {100, 450, 30, 4});
  // A season team record exists, so the season view has a team row to fill; the career view must
  // then leave that row empty.
  team(98, 1, {5, 20});
  open();
  control(11);
  control(19);
  EXPECT_EQ(TeamStatsSpan(), 2);
  EXPECT_TRUE(TeamStatsGrid()->findAnyGadget(13)->isHidden()) << "the opponents' label";
  EXPECT_EQ(cell(8), 0u) << "the team row left empty";
  EXPECT_EQ(text(19), name(backs[0])) << "players from the third row";
  EXPECT_EQ(cell(20), number(100));
}

TEST_F(TeamStats, TwoKindsInOrderOfFirstAppearance) {
  std::vector<RosPlayer*> line = at(18), backs = at(19);
  ASSERT_GE(line.size(), 2u);
  ASSERT_FALSE(backs.empty());
  // Tackles: line[0] 9, backs[0] 5; sacks: line[1] 3, line[0] 1.
  player(13, 1, line[0], {9});
  player(13, 1, backs[0], {5});
  player(11, 1, line[1], {3});
  player(11, 1, line[0], {1});
  open();
  control(15);
  ASSERT_EQ(TeamStatsGrid()->getId(), 706);
  // Rows follow the tackles list first, 9 before 5, and players found only among the sacks come
  // after. The man with 3 sacks is thus last, though he has more than the first man's 1.
  EXPECT_EQ(text(13), name(line[0]));
  EXPECT_EQ(cell(14), number(9));
  EXPECT_EQ(cell(15), number(1));
  EXPECT_EQ(text(16), name(backs[0]));
  EXPECT_EQ(cell(17), number(5));
  EXPECT_EQ(cell(18), number(0)) << "a statistic he lacks reads as zeros";
  EXPECT_EQ(text(19), name(line[1])) << "seen first among the sacks";
  EXPECT_EQ(cell(20), number(0));
  EXPECT_EQ(cell(21), number(3));
}

TEST_F(TeamStats, RankModeAsATable) {
  // Season passing yards (team kind 133, value 1): the team at 300, some
  // teams above it, one of them level with it or not.
  std::vector<Team*> others;
  for (Team* t : teams())
    if (t != CurrentTeam) others.push_back(t);
  // The largest case puts 12 teams above the current one, so enough others must exist to index.
  ASSERT_GE(others.size(), 13u);
  struct Case {
    int above;
    bool level;
    const char* text;
  };
  // The rank is one more than the teams above, and a level team adds the tie wording. Ranks 11 to
  // 13 are here because they take "th", unlike 1st and 3rd.
  const Case cases[] = {{2, true, "Tied for 3rd"}, {2, false, "3rd"},  {0, false, "1st"}, {10, false, "11th"},
                        {11, false, "12th"},       {12, false, "13th"}, {0, true, "Tied for 1st"}};
  open();
  for (const Case& c : cases) {
    // Every team's record of this kind goes first, or yards left from the case before would shift
    // the rank.
    for (Team* t : teams()) stats()->DeleteRange(133, t->GetId());
    auto put = [&](Team* t, int16_t yards) {
      StatisticPass s;
      s.value[1] = yards;
      stats()->Add(s, 133, t->GetId());
    };
    put(CurrentTeam, 300);
    for (int i = 0; i < c.above; ++i) put(others[(size_t)i], (int16_t)(400 + i));
    if (c.level) put(others[(size_t)c.above], 300);
    control(22);
    EXPECT_EQ(textOf(kTeamStatsControls, 3), c.text) << c.above << " " << c.level;
    EXPECT_EQ(textOf(kTeamStatsControls, 6), "No Stat Yet") << "no opponents' record";
    // Back to the grid, so that the next case enters the rank mode afresh with its own records.
    control(21);
  }
  control(22);
  EXPECT_EQ(TeamStatsRankMode(), 1);
  // With no grid here, cell() and text() must not be called until the mode is left.
  EXPECT_EQ(TeamStatsGrid(), nullptr) << "the grid leaves the ring";
  for (int n = 9; n <= 20; ++n) EXPECT_TRUE(gadgetOf(kTeamStatsControls, n)->isHidden()) << n;
  for (int n = 3; n <= 8; ++n) EXPECT_TRUE(gadgetOf(kTeamStatsControls, n)->isVisible()) << n;
  EXPECT_FALSE(gadgetOf(kTeamStatsControls, 23)->isEnabled());
  control(21);
  EXPECT_EQ(TeamStatsRankMode(), 0);
  EXPECT_TRUE(gadgetOf(kTeamStatsControls, 23)->isEnabled());
  ASSERT_NE(TeamStatsGrid(), nullptr);
}

TEST_F(TeamStats, TheReportStopsAtTheFirstEmptyRowAndPrintsBothGrids) {
  std::vector<RosPlayer*> kickers = at(13), punters = at(14);
  ASSERT_FALSE(kickers.empty());
  ASSERT_FALSE(punters.empty());
  player(0, 1, kickers[0], {20, 19});
  player(6, 1, punters[0], {5, 210, 55});
  open();
  control(16);
  ASSERT_TRUE(BuildTeamStatsReport());
  std::vector<std::string> rows;
  // The walk ends at the end mark or at the buffer's size, and keeps the first column of cell
  // lines only.
  for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i) {
    const ReportLine& line = Report.lines[i];
    if (line.kind == kReportCellsLine) rows.push_back(ReportText(line, 0));
  }
  // Each grid: its header row and one player row.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Kicker");
  EXPECT_EQ(rows[1], name(kickers[0]));
  EXPECT_EQ(rows[2], "Punter");
  EXPECT_EQ(rows[3], name(punters[0]));
}

TEST_F(TeamStats, GoldenFrames) {
  std::vector<RosPlayer*> qbs = at(0);
  ASSERT_FALSE(qbs.empty());
  player(3, 1, qbs[0], {30, 250, 40, 2, 20, 1, 3, 20});
  team(99, 1, {30, 250, 40, 2, 20, 1, 3, 20});
  team(96 + 14, 1, {18, 7, 10, 1});
  team(96 + 2, 1, {30, 120});
  team(96 + 3, 1, {32, 260, 0, 2, 20, 1, 3, 21});
  open();
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("team_stats_box_score"));
  // The later frames depend on the clicks before them: passing is reached from the box score, and
  // the ranks from passing.
  click(kTeamStatsControls, 10);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("team_stats_passing"));
  click(kTeamStatsControls, 22);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("team_stats_ranks"));
}

}  // namespace
