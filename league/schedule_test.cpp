/*
 * Tests the schedule record, the template builder and the 30-team formula generator, mostly
 * through files written into a working folder. Small helpers assemble blocks byte by byte, and
 * Schedule reads them back, so the expected values can be traced by hand from the games in the
 * literals. TableLeague stands in for the real league: it answers the group and standings
 * questions that Schedule asks, and for played seasons takes its figures from that same Schedule.
 * The later tests build a complete league file with FormulaFile, run CreateSchedule on it, and
 * compare the bytes and the message boxes it leaves.
 */
#include "schedule.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "io/ciphers.h"
#include "random.h"
#include "schedule_templates.h"
#include "testutil.h"

namespace {

using leaguetest::block;
using leaguetest::readFile;
using leaguetest::writeFile;

// A league of plain records: each id has a conference, a division and the
// points of its record; standings come from the schedule itself.
class TableLeague : public ScheduleTeams {
 public:
  struct Entry {
    uint8_t conference, division;
    // Read only while no schedule is attached; otherwise net points are counted from the games.
    int32_t net;
  };
  std::map<uint8_t, Entry> teams;
  // Ids in the order in which the schedule asked for their standings, so that a test can check
  // both the teams and the order.
  std::vector<uint8_t> recomputed;
  // Borrowed, and set after the Schedule is built, because the two point at each other.
  // ConferenceStandings uses it without a check, so it must be set before any play-off week is
  // built.
  Schedule* schedule = nullptr;
  int conferences = 1;

  Team* ScheduleTeam(uint8_t) override { return nullptr; }
  // An unknown id gives 0 and leaves both outputs untouched, so callers have to look at the result
  // first.
  int TeamGroup(uint8_t id, uint8_t* c, uint8_t* d) override {
    auto it = teams.find(id);
    if (it == teams.end()) return 0;
    *c = it->second.conference;
    *d = it->second.division;
    return 1;
  }
  int32_t TeamNetPoints(uint8_t id) override {
    if (schedule) return (int32_t)schedule->CountForTeam(kCountPointsFor, id) - schedule->CountForTeam(kCountPointsAgainst, id);
    return teams.count(id) ? teams[id].net : 0;
  }
  void RecomputeStandings(uint8_t id, Schedule&) override { recomputed.push_back(id); }
  int ScheduleConferenceCount() override { return conferences; }
  // Best first by win percentage as the standings count it, then net
  // points, then id.
  int ConferenceStandings(int conference, uint8_t* ids, int capacity) override {
    // The map yields ids in rising order and the sort is stable, which is what makes the id the
    // last tie-break without comparing it.
    std::vector<uint8_t> list;
    for (auto& [id, e] : teams)
      if (e.conference == conference) list.push_back(id);
    auto pct = [&](uint8_t id) {
      int w = schedule->CountForTeam(kCountWin, id), l = schedule->CountForTeam(kCountLoss, id),
          t = schedule->CountForTeam(kCountTie, id);
      // A tie is worth a quarter of a win: 8 wins, 7 losses and 1 tie give 33 * 100 / 16 = 206. A
      // team without games gets 1, which puts it just above one that has only lost and has 0.
      return w + l + t ? (4 * w + t) * 100 / (w + l + t) : 1;
    };
    std::stable_sort(list.begin(), list.end(), [&](uint8_t a, uint8_t b) {
      if (pct(a) != pct(b)) return pct(a) > pct(b);
      return TeamNetPoints(a) > TeamNetPoints(b);
    });
    int n = 0;
    for (uint8_t id : list)
      if (n < capacity) ids[n++] = id;
    return n;
  }
};

// The six bytes of a stored game, home side first. The braces build the string from single
// characters, so zero bytes are kept instead of ending it. Tests pass 255 for an undecided team or
// score and 2 in the last place for a game still to be played.
std::string game(int t0, int p0, int t1, int p1, int ot = 0, int open = 0) {
  return std::string{(char)t0, (char)p0, (char)t1, (char)p1, (char)ot, (char)open};
}

// A week is its game count in one byte followed by the games, so week({}) is a single zero byte.
std::string week(const std::vector<std::string>& games) {
  std::string s(1, (char)games.size());
  for (auto& g : games) s += g;
  return s;
}

// The counts are written as given and not checked against the weeks, which lets the damage tests
// declare more than they supply.
std::string scheduleBlock(int regular, int playoff, int current, const std::vector<std::string>& weeks) {
  std::string s{(char)regular, (char)playoff, (char)current};
  for (auto& w : weeks) s += w;
  return block("S03:", s);
}

class ScheduleTest : public leaguetest::WorkDir {
 protected:
  // Reads a schedule from a file holding the given blocks.
  Schedule* load(const std::string& bytes, ScheduleTeams* league) {
    writeFile("t.lge", bytes);
    ReadBFile f;
    EXPECT_TRUE(f.Open("t.lge"));
    // The file is closed before the schedule is handed out, so the constructor has to read
    // everything it needs. The caller owns the result and deletes it; league may be null when a
    // test needs no team data.
    Schedule* s = new Schedule(league, f);
    f.Close();
    return s;
  }
  void useTemplates() {
    writeFile("stpl.dat", readFile(std::string(RIDGEBACK_DATA_DIR) + "/stpl.dat"));
  }
};

// Four teams: 1 and 2 in division 0, 3 in division 1 of conference 0, 4 in
// conference 1.
TableLeague fourTeams() {
  TableLeague l;
  l.teams[1] = {0, 0, 0};
  l.teams[2] = {0, 0, 0};
  l.teams[3] = {0, 1, 0};
  l.teams[4] = {1, 0, 0};
  return l;
}

// The first block is there to be passed over: the schedule must be found by its tag and not by its
// position. The values differ from field to field, so a swapped pair of fields would show.
TEST_F(ScheduleTest, ReadsAndWritesTheBlockFieldByField) {
  const std::string original =
      block("L03:", "x") +
      scheduleBlock(2, 1, 1, {week({game(1, 21, 2, 14, 1), game(3, 7, 4, 10)}), week({game(2, 255, 1, 255, 0, 2)}),
                              week({game(255, 255, 255, 255, 0, 2)})});
  TableLeague l = fourTeams();
  Schedule* s = load(original, &l);
  EXPECT_FALSE(s->IsDamaged());
  // Kind 0 is the number of weeks, 1 the games of a week, 2 the current week, 3 the regular weeks
  // and 4 the play-off weeks. A week past the end and an unknown kind both give 0.
  EXPECT_EQ(s->GetInfo(0, 0), 3);
  EXPECT_EQ(s->GetInfo(1, 0), 2);
  EXPECT_EQ(s->GetInfo(1, 3), 0);
  EXPECT_EQ(s->GetInfo(2, 0), 1);
  EXPECT_EQ(s->GetInfo(3, 0), 2);
  EXPECT_EQ(s->GetInfo(4, 0), 1);
  EXPECT_EQ(s->GetInfo(9, 0), 0);
  // SelectGame has to succeed first, because GetGameSide and GetGameFlag take no week or game and
  // answer for the selected one. In GetGameSide the first argument picks team or points, the
  // second the side.
  ASSERT_EQ(s->SelectGame(0, 0), 1);
  EXPECT_EQ(s->GetGameSide(0, 0), 1);
  EXPECT_EQ(s->GetGameSide(1, 0), 21);
  EXPECT_EQ(s->GetGameSide(0, 1), 2);
  EXPECT_EQ(s->GetGameSide(1, 1), 14);
  EXPECT_EQ(s->GetGameFlag(0), 1);
  EXPECT_EQ(s->GetGameFlag(1), 0);
  EXPECT_EQ(s->SelectGame(0, 2), 0);
  EXPECT_EQ(s->SelectGame(3, 0), 0);
  EXPECT_EQ(s->SelectWeek(2), 2);
  EXPECT_EQ(s->SelectWeek(3), -1);
  EXPECT_EQ(s->SelectWeek(-1), -1);

  WriteBFile out;
  // Writing the same blocks again must give back the input byte for byte, which also covers fields
  // that no getter above has shown.
  ASSERT_TRUE(out.Open("u.lge"));
  out.OpenBlock("L03:");
  out.Write("x", 1);
  out.CloseBlock();
  EXPECT_EQ(s->WriteBlock(out), 1);
  out.Close();
  EXPECT_EQ(readFile("u.lge"), original);
  delete s;
}

TEST_F(ScheduleTest, ACurrentWeekOutsideTheScheduleIsNone) {
  // The schedule has weeks 0 and 1. 3 is simply too large, while 130, 254 and 255 would turn
  // negative if the byte were read as signed; each must come out as -1.
  for (int current : {3, 130, 254, 255}) {
    Schedule* s = load(scheduleBlock(2, 0, current, {week({game(1, 3, 2, 0)}), week({game(2, 3, 1, 0)})}), nullptr);
    EXPECT_FALSE(s->IsDamaged());
    EXPECT_EQ(s->GetInfo(2, 0), -1) << current;
    delete s;
  }
}

TEST_F(ScheduleTest, AMissingBlockLeavesTheScheduleEmpty) {
  Schedule* s = load(block("L03:", "x"), nullptr);
  EXPECT_FALSE(s->IsDamaged());
  EXPECT_EQ(s->GetInfo(0, 0), 0);
  EXPECT_EQ(s->FindCurrentWeek(), -1);
  // Without a current week the call gives 1 and not a count of games; the test of a finished
  // schedule expects the same.
  EXPECT_EQ(s->CountPlayedGames(), 1);
  delete s;
}

TEST_F(ScheduleTest, DamagedCountsAreRefusedAndLeaveNothingHalfRead) {
  const std::string oneGame = week({game(1, 3, 2, 0)});
  std::vector<std::string> many(23, oneGame);
  // Every case breaks one rule of the format: too many weeks in total, too many play-off weeks,
  // too many games in a week, or data that ends before the counts are met. The fifth declares two
  // games and carries one.
  const std::string cases[] = {
      scheduleBlock(20, 3, 0, many),                                  // 23 weeks
      scheduleBlock(1, 5, 0, std::vector<std::string>(6, oneGame)),   // 5 play-off weeks
      scheduleBlock(1, 0, 0, {week(std::vector<std::string>(16, game(1, 0, 2, 0)))}),  // 16 games
      scheduleBlock(2, 0, 0, {oneGame}),                              // the second week is missing
      scheduleBlock(1, 0, 0, {std::string(1, (char)2) + game(1, 0, 2, 0)}),  // a game short
      block("S03:", std::string(2, '\0')),                            // no head
  };
  for (const std::string& c : cases) {
    Schedule* s = load(c, nullptr);
    EXPECT_TRUE(s->IsDamaged());
    // Damage found late must also undo what was read before it, so the week count is back to 0 and
    // there is no current week.
    EXPECT_EQ(s->GetInfo(0, 0), 0);
    EXPECT_EQ(s->GetInfo(2, 0), -1);
    delete s;
  }
}

TEST_F(ScheduleTest, CountsOfATeamsGames) {
  TableLeague l = fourTeams();
  // Team 1: beats 2 at home, loses at 3, ties 4 at home, beats 2 away;
  // week 4 is a play-off week that CountForTeam leaves out.
  Schedule* s = load(scheduleBlock(4, 1, 0,
                                   {week({game(1, 21, 2, 14), game(3, 10, 4, 0)}), week({game(3, 30, 1, 20)}),
                                    week({game(1, 21, 4, 21), game(2, 0, 3, 3)}), week({game(2, 6, 1, 9, 1)}),
                                    week({game(1, 50, 3, 0)})}),
                     &l);
  // Team 1 scores 21 + 20 + 21 + 9 = 71 and allows 14 + 30 + 21 + 6 = 71. Both division wins are
  // over team 2. The loss to 3 counts for the conference but not the division, and the tie with 4,
  // from the other conference, counts for neither. The streak goes 1, 101, 0 and ends at 1 with
  // the last win.
  struct Case {
    int kind;
    int expect;
  } cases[] = {{kCountWin, 2},          {kCountLoss, 1},         {kCountTie, 1},          {kCountPointsFor, 71},
               {kCountPointsAgainst, 71}, {kCountStreak, 1},    {kCountHomeWin, 1},      {kCountHomeLoss, 0},
               {kCountHomeTie, 1},      {kCountAwayWin, 1},      {kCountAwayLoss, 1},     {kCountAwayTie, 0},
               {kCountDivisionWin, 2},  {kCountDivisionLoss, 0}, {kCountDivisionTie, 0},  {kCountConferenceWin, 2},
               {kCountConferenceLoss, 1}, {kCountConferenceTie, 0}};
  // One slot per kind, since CountsForTeam fills the whole row. Both ways of counting are held to
  // the same table, so they can't drift apart.
  int32_t counts[kCountKinds];
  s->CountsForTeam(1, counts);
  for (const Case& c : cases) {
    EXPECT_EQ(s->CountForTeam(c.kind, 1), c.expect) << "kind " << c.kind;
    EXPECT_EQ(counts[c.kind], c.expect) << "all kinds at once, kind " << c.kind;
  }
  // Week by week; a team without a game counts 0, a missing week 0xFFFF.
  EXPECT_EQ(s->CountWeekForTeam(kCountWin, 1, 0), 1);
  EXPECT_EQ(s->CountWeekForTeam(kCountWin, 2, 1), 0);
  EXPECT_EQ(s->CountWeekForTeam(kCountWin, 1, 5), kNoCount);
  EXPECT_EQ(s->CountWeekForTeam(kCountTie, 4, 2), 1);
  // The team comes first and the week second here, while CountWeekForTeam takes the kind, then the
  // team, then the week. Team 4 plays in game 0 of week 2 and team 2 in game 1.
  EXPECT_EQ(s->FindTeamGame(4, 2), 0);
  EXPECT_EQ(s->FindTeamGame(2, 2), 1);
  EXPECT_EQ(s->FindTeamGame(4, 1), kNoGame);
  EXPECT_EQ(s->FindTeamGame(1, 7), kNoGame);
  delete s;
}

TEST_F(ScheduleTest, AnOpenGameCountsNothing) {
  Schedule* s = load(scheduleBlock(2, 0, 0, {week({game(1, 7, 2, 0)}), week({game(2, 255, 1, 255, 0, 2)})}), nullptr);
  // Asked for directly, a week whose game is open gives kNoCount, which differs from the 0 of a
  // team without a game. In the season's sums it is skipped, so its 255 points don't show up as
  // points against.
  EXPECT_EQ(s->CountWeekForTeam(kCountLoss, 1, 1), kNoCount);
  EXPECT_EQ(s->CountForTeam(kCountWin, 1), 1);
  EXPECT_EQ(s->CountForTeam(kCountPointsAgainst, 1), 0);
  int32_t counts[kCountKinds];
  s->CountsForTeam(1, counts);
  EXPECT_EQ(counts[kCountWin], 1);
  EXPECT_EQ(counts[kCountLoss], 0);
  EXPECT_EQ(counts[kCountPointsAgainst], 0);
  delete s;
}

TEST_F(ScheduleTest, Streaks) {
  // Team 1 loses three, then wins; team 2 wins one then ties 21-21 with 3.
  Schedule* s = load(scheduleBlock(5, 0, 0,
                                   {week({game(1, 0, 4, 7), game(2, 9, 5, 0)}), week({game(4, 7, 1, 0), game(2, 21, 3, 21)}),
                                    week({game(1, 0, 5, 7)}), week({game(1, 3, 6, 2)}), week({})}),
                     nullptr);
  // A streak of n wins is n and one of n losses is 100 + n. For a single week the value is the
  // change that week made: 0 to 101 gives 101, 101 to 102 gives 1, and the win that takes 103 to 1
  // gives -102, held in 16 bits without a sign.
  EXPECT_EQ(s->CountWeekForTeam(kCountStreak, 1, 0), 101);
  EXPECT_EQ(s->CountWeekForTeam(kCountStreak, 1, 1), 1);
  EXPECT_EQ(s->CountWeekForTeam(kCountStreak, 1, 2), 1);
  EXPECT_EQ(s->CountWeekForTeam(kCountStreak, 1, 3), (uint16_t)(1 - 103));
  EXPECT_EQ(s->CountForTeam(kCountStreak, 1), 1);
  // A tie after a one-game winning streak takes it back to 0.
  EXPECT_EQ(s->CountForTeam(kCountStreak, 2), 0);
  EXPECT_EQ(s->CountForTeam(kCountTie, 2), 1);
  EXPECT_EQ(s->CountForTeam(kCountTie, 3), 1);
  EXPECT_EQ(s->CountForTeam(kCountStreak, 3), 0);
  EXPECT_EQ(s->CountForTeam(kCountStreak, 4), 2);
  delete s;

  // Three losses in a row: 103.
  Schedule* t = load(scheduleBlock(3, 0, 0, {week({game(1, 0, 2, 7)}), week({game(1, 0, 2, 7)}), week({game(1, 0, 2, 7)})}),
                     nullptr);
  EXPECT_EQ(t->CountForTeam(kCountStreak, 1), 103);
  EXPECT_EQ(t->CountForTeam(kCountStreak, 2), 3);
  delete t;

  // All three results from a level state, a winning streak and a losing streak. A tie clears
  // either kind, and a win after losses starts again at 1 and doesn't count down from 103.
  struct Step {
    uint16_t from;
    int result;
    uint16_t to;
  } steps[] = {{0, 1, 1}, {0, -1, 101}, {0, 0, 0}, {4, 1, 5}, {4, -1, 101}, {4, 0, 0},
               {103, 1, 1}, {103, -1, 104}, {103, 0, 0}};
  for (const Step& st : steps) EXPECT_EQ(NextStreak(st.from, st.result), st.to);
}

TEST_F(ScheduleTest, ResultsCurrentWeekAndPlayedGames) {
  TableLeague l = fourTeams();
  Schedule* s = load(scheduleBlock(2, 0, 0,
                                   {week({game(1, 255, 2, 255, 0, 2), game(3, 255, 4, 255, 0, 2)}),
                                    week({game(2, 255, 3, 255, 0, 2)})}),
                     &l);
  EXPECT_EQ(s->FindCurrentWeek(), 0);
  EXPECT_EQ(s->CountPlayedGames(), 0);
  EXPECT_EQ(s->SetResult(0, 1, 17, 20, 1), 1);
  // Both teams of the game are recomputed, home side first, and by one call each.
  EXPECT_EQ(l.recomputed, (std::vector<uint8_t>{3, 4}));
  // A result is taken once. A second one for the same game, a game index past the week and a week
  // past the schedule all give 0.
  EXPECT_EQ(s->SetResult(0, 1, 0, 0, 0), 0);  // already played
  EXPECT_EQ(s->SetResult(0, 2, 0, 0, 0), 0);
  EXPECT_EQ(s->SetResult(5, 0, 0, 0, 0), 0);
  // At this point week 0 is current with one of its two games played.
  EXPECT_EQ(s->CountPlayedGames(), 1);
  ASSERT_EQ(s->SelectGame(0, 1), 1);
  EXPECT_EQ(s->GetGameFlag(0), 1);
  EXPECT_EQ(s->GetGameFlag(1), 0);
  EXPECT_EQ(s->GetGameSide(1, 1), 20);
  // This closes the last open game of week 0, and that alone moves the current week on to 1.
  s->SetResult(0, 0, 3, 0, 0);
  EXPECT_EQ(s->FindCurrentWeek(), 1);
  s->SetResult(1, 0, 3, 0, 0);
  // A finished schedule has no current week, and the block keeps 255.
  EXPECT_EQ(s->FindCurrentWeek(), -1);
  EXPECT_EQ(s->GetInfo(2, 0), -1);
  EXPECT_EQ(s->CountPlayedGames(), 1);
  WriteBFile out;
  ASSERT_TRUE(out.Open("w.lge"));
  s->WriteBlock(out);
  out.Close();
  // The block head takes 8 bytes and the current week is the third payload byte, after the two
  // week counts.
  EXPECT_EQ((uint8_t)readFile("w.lge")[8 + 2], 255);
  // A reset finds no open game in a finished schedule, so it must not fall back to week 0.
  s->ResetCurrentWeek();
  EXPECT_EQ(s->GetInfo(2, 0), -1);
  delete s;
}

TEST_F(ScheduleTest, PlayoffCodes) {
  // Indexed by the number of play-off weeks. The weeks are all empty, so the code can depend on
  // that number alone.
  const int codes[] = {0, 8, 9, 13, 15};
  for (int p = 0; p <= 4; ++p) {
    Schedule* s = load(scheduleBlock(1, p, 0, std::vector<std::string>(1 + p, week({}))), nullptr);
    EXPECT_EQ(s->GetPlayoffCode(), codes[p]);
    delete s;
  }
}

TEST_F(ScheduleTest, TieBreakComparisons) {
  TableLeague l = fourTeams();
  // 1 and 2 split their two games (1-1 head to head); 1 beats 3 by 10,
  // 2 beats 3 by 1; 4 (other conference) beats 1; 2 beats 4.
  Schedule* s = load(scheduleBlock(5, 1, 0,
                                   {week({game(1, 20, 2, 10), game(3, 0, 4, 1)}), week({game(2, 14, 1, 7)}),
                                    week({game(1, 10, 3, 0)}), week({game(2, 1, 3, 0), game(4, 9, 1, 3)}),
                                    week({game(4, 0, 2, 3)}), week({game(1, 50, 2, 0)})}),
                     &l);
  // CompareTeams returns the id of the better team, or 0 when the rule can't part them. The last
  // week is a play-off week with a 50-0 win for team 1; if it counted, this would be 1.
  EXPECT_EQ(s->CompareTeams(1, 2, kTieHeadToHead), 0);  // 1-1 is even; the play-off game does not count
  EXPECT_EQ(s->CompareTeams(1, 3, kTieHeadToHead), 1);
  // The same pair the other way round, to show that the answer is an id and not a position in the
  // argument list.
  EXPECT_EQ(s->CompareTeams(3, 1, kTieHeadToHead), 1);
  EXPECT_EQ(s->CompareTeams(1, 2, kTieDivisionRecord), 0);
  // Conference record: 1 is 2-1 (its loss to 4 is outside the conference),
  // 2 is 2-1 (its win over 4 too).
  EXPECT_EQ(s->CompareTeams(1, 2, kTieConferenceRecord), 0);
  EXPECT_EQ(s->CompareTeams(1, 3, kTieConferenceRecord), 1);
  EXPECT_EQ(s->CompareTeams(1, 2, kTieNone), 0);
  // Division margins: 1: +10 -7 = +3; 2: -10 +7 = -3.
  EXPECT_EQ(s->CompareTeams(1, 2, kTieDivisionMargin), 1);
  // Conference margins: 1: +3 + 10 = 13; 2: -3 + 1 = -2.
  EXPECT_EQ(s->CompareTeams(2, 1, kTieConferenceMargin), 1);
  delete s;

  // Net points from the records: the sign of the whole difference decides.
  TableLeague n;
  n.teams[1] = {0, 0, 250};
  n.teams[2] = {0, 0, 50};
  n.teams[3] = {0, 0, 350};
  Schedule empty(&n);
  EXPECT_EQ(empty.CompareTeams(1, 2, kTieNetPoints), 1);
  EXPECT_EQ(empty.CompareTeams(2, 3, kTieNetPoints), 3);
  EXPECT_EQ(empty.CompareTeams(1, 1, kTieNetPoints), 0);
}

TEST(ScheduleSeeds, SeedCodeTable) {
  // For winner codes the wild and conference columns are placeholders and are not compared; index
  // must still be -1. 0x83 and 0x41 reach a division winner with and without bit 0x80, and 31 is
  // the last code that means a game.
  struct Case {
    uint8_t code;
    bool winner;
    int game;
    bool wild;
    int conference, index;
  } cases[] = {
      {0x81, false, 0, false, 0, 0}, {0xC2, false, 0, false, 1, 1}, {0x21, false, 0, true, 0, 0},
      {0x63, false, 0, true, 1, 2},  {1, true, 0, false, 0, -1},    {31, true, 30, false, 0, -1},
      {0x83, false, 0, false, 0, 2}, {0x41, false, 0, false, 1, 0},
      // Codes whose index part is 0 name no place at all.
      {0x00, false, 0, false, 0, -1}, {0x20, false, 0, true, 0, -1}, {0x40, false, 0, false, 1, -1},
      {0x60, false, 0, true, 1, -1},  {0x80, false, 0, false, 0, -1},
  };
  for (const Case& c : cases) {
    SeedCode s = DecodeSeed(c.code);
    EXPECT_EQ(s.winner, c.winner) << (int)c.code;
    EXPECT_EQ(s.index, c.index) << (int)c.code;
    if (c.winner) {
      EXPECT_EQ(s.game, c.game);
    } else {
      EXPECT_EQ(s.wildCard, c.wild) << (int)c.code;
      EXPECT_EQ(s.conference, c.conference) << (int)c.code;
    }
  }
}

TEST(ScheduleFormula, PatternByYear) {
  struct Case {
    int year, pattern;
    bool flip;
  } cases[] = {{1997, 1, false}, {1995, 3, false}, {1994, 1, true}, {1992, 3, true}, {1993, 2, true},
               {1996, 2, false}, {1998, 3, true},  {1991, 1, false}, {1986, 3, true}};
  for (const Case& c : cases) {
    // Starts with the opposite of the expected value, so a function that left flip unset would
    // fail.
    bool flip = !c.flip;
    EXPECT_EQ(FormulaPattern(c.year, &flip), c.pattern) << c.year;
    EXPECT_EQ(flip, c.flip) << c.year;
  }
}

const int kSizes[] = {8, 10, 12, 18, 28, 30};
// Group sizes in the order of kSizes, written out again here so that the tests don't take their
// expectations from the table they check.
const std::vector<std::vector<int>> kGroupSizes = {{4, 4}, {3, 4, 3}, {4, 4, 4}, {4, 5, 4, 5}, {5, 4, 5, 5, 5, 4}, {5, 5, 5, 5, 5, 5}};

TEST(ScheduleSlots, SameSeedSameMapAndDivisionsStayTogether) {
  for (int size = 0; size < 6; ++size) {
    uint8_t a[30], b[30], c[30];
    SeedRandom(77);
    ASSERT_EQ(BuildSlotMap(size, a), kSizes[size]);
    SeedRandom(77);
    BuildSlotMap(size, b);
    EXPECT_EQ(std::memcmp(a, b, (size_t)kSizes[size]), 0);
    SeedRandom(78);
    BuildSlotMap(size, c);
    // Size, smallest and largest member together prove that the map holds 1..n once each: a
    // duplicate would make the set smaller.
    std::set<int> all(c, c + kSizes[size]);
    EXPECT_EQ((int)all.size(), kSizes[size]);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kSizes[size]);
    if (size > 3) continue;  // whole blocks may move for 28 and 30 teams
    int start = 0;
    for (int g : kGroupSizes[size]) {
      // The places of a division must hold just that division's ids in some order; for 10 teams,
      // places 3-6 hold the ids 4-7.
      std::set<int> want, got(c + start, c + start + g);
      for (int i = 0; i < g; ++i) want.insert(start + i + 1);
      EXPECT_EQ(got, want) << "size " << size;
      start += g;
    }
  }
  // Two different generator states give different maps somewhere.
  int differ = 0;
  // Five pairs of seeds are tried and one difference is enough, so a chance match of a single pair
  // doesn't fail the test.
  for (int seed = 1; seed < 6; ++seed) {
    uint8_t a[30], b[30];
    SeedRandom(seed);
    BuildSlotMap(5, a);
    SeedRandom(seed + 100);
    BuildSlotMap(5, b);
    differ += std::memcmp(a, b, 30) != 0;
  }
  EXPECT_GT(differ, 0);
}

TEST(ScheduleSlots, LargeLeaguesKeepTheirDivisionBlocks) {
  // Whatever block exchange is drawn, each block of 5 (or 4) places holds
  // one whole division.
  for (int seed = 1; seed <= 40; ++seed) {
    for (int size : {4, 5}) {
      uint8_t m[30];
      SeedRandom(seed);
      BuildSlotMap(size, m);
      int start = 0;
      for (int g : kGroupSizes[size]) {
        std::set<int> got(m + start, m + start + g);
        // The id sets of all divisions in their home order. A block passes if it equals one of
        // them, whichever it is. An exchange of a 4-team block with a 5-team one would leave a
        // block holding parts of two divisions.
        std::set<std::set<int>> divisions;
        int s = 0;
        for (int h : kGroupSizes[size]) {
          std::set<int> d;
          for (int i = 0; i < h; ++i) d.insert(s + i + 1);
          divisions.insert(d);
          s += h;
        }
        EXPECT_TRUE(divisions.count(got)) << "size " << size << " seed " << seed;
        start += g;
      }
    }
  }
}

// The league layouts the templates assume: conference and division of each
// team id by size.
TableLeague layoutLeague(int size) {
  TableLeague l;
  int id = 1;
  const std::vector<int>& groups = kGroupSizes[size];
  const int conferences = size <= 2 ? 1 : 2;
  // Groups are dealt to conferences in order, and divisions are numbered from 0 within each. For
  // 18 teams there are two groups per conference, so the third group, ids 10-13, is conference 1,
  // division 0.
  const int perConference = (int)groups.size() / conferences;
  for (size_t g = 0; g < groups.size(); ++g)
    for (int i = 0; i < groups[g]; ++i)
      l.teams[(uint8_t)id++] = {(uint8_t)(g / perConference), (uint8_t)(g % perConference), 0};
  l.conferences = conferences;
  return l;
}

// Plays whole seasons through to the champion, for each size and, with the two large ones, for
// each of the three variants. The templates have to be in place before Generate, and every week
// must be finished before the next play-off week is built.
TEST_F(ScheduleTest, ASeasonOfEverySizeFromTheShippedTemplates) {
  useTemplates();
  for (int size = 0; size < 6; ++size) {
    for (int variant = 0; variant < (size >= 4 ? 3 : 1); ++variant) {
      SCOPED_TRACE("size " + std::to_string(size) + " variant " + std::to_string(variant));
      TableLeague l = layoutLeague(size);
      Schedule s(&l);
      l.schedule = &s;
      // Each run has its own seed, so a failure can be repeated for one size and variant alone.
      SeedRandom(1000 + size * 10 + variant);
      s.Generate(variant, size);
      const int regular = s.GetInfo(3, 0), playoff = s.GetInfo(4, 0);
      ASSERT_GT(regular, 0);
      ASSERT_GE(playoff, 1);
      // Every team plays the same number of games, at most once a week.
      std::map<int, int> games;
      for (int w = 0; w < regular; ++w) {
        std::set<int> busy;
        for (int g = 0; g < s.GetInfo(1, w); ++g) {
          ASSERT_EQ(s.SelectGame(w, g), 1);
          EXPECT_EQ(s.GetGameFlag(1), kGameOpen);
          for (int side = 0; side < 2; ++side) {
            const int id = s.GetGameSide(0, side);
            EXPECT_EQ(s.GetGameSide(1, side), kNoPoints);
            // An insert that fails means the id was already in this week, so a team would be
            // playing twice.
            EXPECT_TRUE(busy.insert(id).second);
            ++games[id];
          }
        }
      }
      ASSERT_EQ((int)games.size(), kSizes[size]);
      // The first team's count is the measure for the rest; the number itself belongs to the
      // template and is not fixed here.
      for (auto& [id, n] : games) EXPECT_EQ(n, games.begin()->second);

      // Random results, ties included, week by week.
      int w;
      // Scores are multiples of 7 from 0 to 35, so ties come up often. The loop ends because
      // setting the last result of a week moves the current week on, until it reaches the first
      // play-off week.
      while ((w = s.FindCurrentWeek()) >= 0 && w < regular)
        for (int g = 0; g < s.GetInfo(1, w); ++g) s.SetResult(w, g, (uint8_t)(RandomAbs() % 6 * 7), (uint8_t)(RandomAbs() % 6 * 7), 0);
      ASSERT_EQ(w, regular);
      // A season's streak is the sum of its weeks' changes, each counted
      // from the season's start.
      for (auto& [id, n] : games) {
        int32_t sum = 0;
        // The weekly changes are negative when a win ends a losing streak, so the 16 bits are read
        // as signed before they are added. The sum is cut back to 16 bits for the comparison.
        for (int week = 0; week < regular; ++week) sum += (int16_t)s.CountWeekForTeam(kCountStreak, (uint8_t)id, week);
        EXPECT_EQ(s.CountForTeam(kCountStreak, (uint8_t)id), (uint16_t)sum) << "team " << id;
        // All kinds at once count as each kind alone.
        int32_t counts[kCountKinds];
        s.CountsForTeam((uint8_t)id, counts);
        for (int kind = 0; kind < kCountKinds; ++kind)
          EXPECT_EQ((uint16_t)counts[kind], s.CountForTeam(kind, (uint8_t)id)) << "team " << id << " kind " << kind;
      }
      // All teams at once (one id twice, and one with no games) count as
      // each alone.
      std::vector<uint8_t> ids;
      for (auto& [id, n] : games) ids.push_back((uint8_t)id);
      ids.push_back(ids.front());
      ids.push_back(200);
      // One row of kCountKinds values per entry of ids, in the same order. The repeated id must
      // get a filled row of its own, and id 200 one that matches its single counts.
      std::unique_ptr<int32_t[][kCountKinds]> together(new int32_t[ids.size()][kCountKinds]);
      s.CountsForTeams(ids.data(), (int)ids.size(), together.get());
      for (size_t i = 0; i < ids.size(); ++i)
        for (int kind = 0; kind < kCountKinds; ++kind)
          EXPECT_EQ((uint16_t)together[i][kind], s.CountForTeam(kind, ids[i])) << "team " << (int)ids[i] << " kind " << kind;
      // Each play-off week is built before it is played; no undecided side
      // is left, no team plays twice, the better seed is at home.
      std::set<int> alive;
      for (int p = 0; p < playoff; ++p) {
        ASSERT_EQ(s.FindCurrentWeek(), regular + p);
        s.BuildPlayoffWeek(size);
        std::set<int> busy;
        for (int g = 0; g < s.GetInfo(1, regular + p); ++g) {
          s.SelectGame(regular + p, g);
          const int a = s.GetGameSide(0, 0), b = s.GetGameSide(0, 1);
          EXPECT_NE(a, kNoTeam);
          EXPECT_NE(b, kNoTeam);
          EXPECT_NE(a, b);
          EXPECT_TRUE(busy.insert(a).second && busy.insert(b).second);
          if (p > 0) {
            EXPECT_TRUE(alive.count(a) || alive.count(b)) << "a later round names a winner";
          }
          uint8_t pa = (uint8_t)(RandomAbs() % 50), pb = (uint8_t)(RandomAbs() % 50);
          // A level score would leave no clear winner for the next round's seed codes. The highest
          // draw is 49, so the increment can't overflow the byte.
          if (pa == pb) ++pa;  // play-offs go to overtime
          s.SetResult(regular + p, g, pa, pb, 0);
        }
        // Winners are collected after the whole round is played and replace the old set. After the
        // final game exactly one id may be left.
        alive.clear();
        for (int g = 0; g < s.GetInfo(1, regular + p); ++g) {
          s.SelectGame(regular + p, g);
          alive.insert(s.GetGameSide(1, 0) > s.GetGameSide(1, 1) ? s.GetGameSide(0, 0) : s.GetGameSide(0, 1));
        }
      }
      EXPECT_EQ(s.FindCurrentWeek(), -1);
      EXPECT_EQ(alive.size(), 1u);
    }
  }
}

TEST_F(ScheduleTest, SeedsWalkTheStandings) {
  useTemplates();
  // 18 teams: 2 conferences x 2 divisions, 2 division winners and 2 wild
  // cards each. Team strength is its id order within the conference.
  TableLeague l = layoutLeague(3);
  Schedule s(&l);
  l.schedule = &s;
  SeedRandom(5);
  s.Generate(0, 3);
  const int regular = s.GetInfo(3, 0);
  for (int w = 0; w < regular; ++w)
    for (int g = 0; g < s.GetInfo(1, w); ++g) {
      s.SelectGame(w, g);
      const int a = s.GetGameSide(0, 0), b = s.GetGameSide(0, 1);
      // The lower id always wins.
      s.SetResult(w, g, a < b ? 30 : 0, a < b ? 0 : 30, 0);
    }
  s.BuildPlayoffWeek(3);
  // Conference 0 is ids 1-9 (divisions 1-4 and 5-9): winners 1 and 5, wild
  // cards 2 and 3. Round 1: DW1.1-WC1.2, DW1.2-WC1.1, the same for 10-18.
  const int want[4][2] = {{1, 3}, {5, 2}, {10, 12}, {14, 11}};
  for (int g = 0; g < 4; ++g) {
    s.SelectGame(regular, g);
    EXPECT_EQ(s.GetGameSide(0, 0), want[g][0]) << g;
    EXPECT_EQ(s.GetGameSide(0, 1), want[g][1]) << g;
  }
}

TEST_F(ScheduleTest, TemplateEntriesThatNameNoTwoSlotsAreSkipped) {
  // An 8-team template of one week with G = 4: a good game, a game with one
  // slot 0, a game naming slot 9, and an empty entry; then a play-off plan
  // whose second game names seeds with no place (0x80, 0x20).
  auto entry = [](int home, int away) { return std::string{(char)away, (char)home}; };
  // The head says 1 regular week, 1 play-off week and 4 entries per week. Of the four, only the
  // first names two slots within 1-8, so the week ends up with one game.
  std::string sct = std::string{1, 1, 4} + entry(1, 5) + entry(2, 0) + entry(9, 3) + entry(0, 0);
  std::string spt = std::string{1, 1, 1} + std::string{(char)0x81, (char)0x21};
  std::string file = block("SCT:", sct) + block("SPT:", spt);
  writeFile("stpl.dat", file);
  TableLeague l = layoutLeague(0);
  Schedule s(&l);
  l.schedule = &s;
  SeedRandom(3);
  s.Generate(0, 0);
  ASSERT_EQ(s.GetInfo(3, 0), 1);
  ASSERT_EQ(s.GetInfo(1, 0), 1);
  s.SelectGame(0, 0);
  // Slots 1-4 are dealt to the ids of the first division and 5-8 to the second, so the ranges hold
  // for any shuffle. They also show that slot 1 landed on the home side.
  EXPECT_GE(s.GetGameSide(0, 0), 1);
  EXPECT_LE(s.GetGameSide(0, 0), 4);
  EXPECT_GE(s.GetGameSide(0, 1), 5);
  // One play-off week of one game.
  ASSERT_EQ(s.GetInfo(4, 0), 1);
  EXPECT_EQ(s.GetInfo(1, 1), 1);
  // The regular week must be over before BuildPlayoffWeek, which works on the current week.
  s.SetResult(0, 0, 10, 0, 0);
  s.BuildPlayoffWeek(0);
  s.SelectGame(1, 0);
  EXPECT_NE(s.GetGameSide(0, 0), kNoTeam);
  EXPECT_NE(s.GetGameSide(0, 1), kNoTeam);

  // Codes naming no place leave their sides undecided.
  spt = std::string{1, 1, 1} + std::string{(char)0x80, (char)0x20};
  writeFile("stpl.dat", block("SCT:", sct) + block("SPT:", spt));
  // Generating again starts from a fresh record, so the sides filled above are undecided once
  // more.
  s.Generate(0, 0);
  s.SetResult(0, 0, 10, 0, 0);
  s.BuildPlayoffWeek(0);
  s.SelectGame(1, 0);
  EXPECT_EQ(s.GetGameSide(0, 0), kNoTeam);
  EXPECT_EQ(s.GetGameSide(0, 1), kNoTeam);
}

TEST_F(ScheduleTest, AMissingTemplateFileIsFatal) {
  TableLeague l = layoutLeague(0);
  Schedule s(&l);
  // Neither in the working folder nor on the data disc.
  EXPECT_EXIT(
      {
        GlueApp.SetCD(-1);
        s.Generate(0, 0);
      },
      ::testing::ExitedWithCode(1), "");
}

// The templates are standard data: without a copy in the working folder
// they come from the data disc.
TEST_F(ScheduleTest, TheTemplatesComeFromTheDataDisc) {
  ASSERT_FALSE(leaguetest::exists("stpl.dat"));
  TableLeague l = layoutLeague(0);
  Schedule s(&l);
  s.Generate(0, 0);
  EXPECT_GT(s.GetInfo(0, 0), 0);
}

// ---- the 30-team formula generator --------------------------------------------------------

// A 30-team league file: "L03:", two conferences of three divisions of five
// teams (each "T03:" with its running number, then "R03:"), and "S03:".
struct FormulaFile {
  int stage = 9;
  int yearCreated = 1990;
  int seasons = 5;
  bool ranked = true;
  bool shortTeams = false;
  bool withSchedule = true;
  bool strangeBlock = false;
  bool sameCity = false;
  // 15 makes the old block 1530 bytes, the size the generator insists on; 14 makes it one game, 6
  // bytes, shorter.
  int lastWeekGames = 15;
  std::string build() const {
    std::string header(82, '\0');
    header[0] = 5;
    header[1] = 2;
    header[3] = (char)stage;
    // The founding year is stored low byte first: 1990 is 0x07C6, so 0xC6 and then 0x07. The
    // seasons played follow in one byte.
    header[10] = (char)(yearCreated & 0xff);
    header[11] = (char)(yearCreated >> 8);
    header[12] = (char)seasons;
    std::string s = block("L03:", header + std::string{1, 2} + std::string(7, '\0'));
    if (strangeBlock) s += block("XYZ:", "hello");
    int id = 1;
    for (int c = 0; c < 2; ++c) {
      s += block("C03:", std::string(29, '\0') + std::string{(char)(c * 3 + 1), (char)(c * 3 + 2), (char)(c * 3 + 3)});
      for (int d = 0; d < 3; ++d) {
        s += block("D03:", std::string(29, '\0') + "12345");
        for (int t = 0; t < 5; ++t, ++id) {
          // The short form has 12 bytes fewer, and 159 lies below the 161 at which the scanner
          // changes its offsets. The fields used here move down by the same 12: 55 to 43 and 146
          // to 134.
          std::string team(shortTeams ? 159 : 171, '\0');
          team[0] = (char)id;
          const int at = shortTeams ? 43 : 55;
          std::string city = sameCity ? "Springfield" : "City" + std::to_string(id);
          std::memcpy(&team[at], city.data(), city.size());
          const int mark = shortTeams ? 134 : 146;
          team[mark] = ranked ? (char)190 : (char)255;
          // Running numbers in reverse id order, so that slots and ids differ.
          team[mark + 1] = (char)(31 - id);
          uint8_t* b = reinterpret_cast<uint8_t*>(&team[0]);
          // Scrambling comes last, once all fields are in place, because the scanner undoes it
          // byte by byte when it looks at the two numbering bytes.
          ScrambleTeamBlock(b, team.size());
          s += block("T03:", team);
          s += block("R03:", std::string(325, (char)id));
        }
      }
    }
    if (withSchedule) {
      std::string sched{17, 4, 3};
      // 15 weeks of 14 games and two of 15 make 240, the same total as the formula's, though the
      // weeks are filled differently. The head's current week is 3, so the rewrite visibly resets
      // it.
      for (int w = 0; w < 17; ++w) sched += week(std::vector<std::string>(w < 15 ? 14 : w == 16 ? lastWeekGames : 15, game(1, 7, 2, 3)));
      for (int n : {4, 4, 2, 1}) sched += week(std::vector<std::string>(n, game(255, 255, 255, 255, 0, 2)));
      s += block("S03:", sched);
    }
    return s;
  }
};

class FormulaTest : public ScheduleTest {
 protected:
  // Boxes are kept across tests, so a test notes the number beforehand and looks at the later ones
  // alone.
  size_t boxesBefore() { return platform::headless::messageBoxes().size(); }
  std::vector<std::string> boxesSince(size_t n) {
    auto& all = platform::headless::messageBoxes();
    return std::vector<std::string>(all.begin() + (long)n, all.end());
  }
};

// The schedule block's payload offset in a file made by FormulaFile.
size_t schedulePayload(const std::string& file) {
  // Walks the block heads on its own and doesn't rely on the code under test. Three length bytes
  // are enough for files of this size.
  size_t at = 0;
  while (at + 8 <= file.size()) {
    uint32_t len = (uint8_t)file[at + 4] | (uint8_t)file[at + 5] << 8 | (uint8_t)file[at + 6] << 16;
    if (file.compare(at, 4, "S03:") == 0) return at + 8;
    at += 8 + len;
  }
  return std::string::npos;
}

TEST_F(FormulaTest, RewritesExactlyTheScheduleBlock) {
  for (bool shortTeams : {false, true}) {
    FormulaFile ff;
    ff.shortTeams = shortTeams;
    ff.sameCity = true;  // teams are told apart by id, not by city
    const std::string original = ff.build();
    // The folder is made in the first round and must already exist in the second. Its name holds a
    // dot, so a path cut at the wrong dot would miss the file.
    ASSERT_EQ(::mkdir("my.leagues", 0755), shortTeams ? -1 : 0);
    writeFile("my.leagues/a.lge", original);
    const size_t before = boxesBefore();
    ASSERT_EQ(CreateSchedule("my.leagues/a.lge"), 1);
    EXPECT_TRUE(boxesSince(before).empty());
    EXPECT_EQ(readFile("my.leagues/a.BAK"), original);
    EXPECT_FALSE(leaguetest::exists("my.leagues/a.xxx"));
    EXPECT_FALSE(leaguetest::exists("my.leagues/a.LGE"));  // the file kept its own name
    const std::string now = readFile("my.leagues/a.lge");
    // The schedule is the last block of the file, so what lies before it must be unchanged and the
    // whole rest is the new block.
    ASSERT_EQ(now.size(), original.size());
    const size_t at = schedulePayload(original);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(now.substr(0, at), original.substr(0, at));
    EXPECT_NE(now.substr(at), original.substr(at));

    // The new schedule: 17 weeks of the pattern, 4 empty play-off weeks.
    ReadBFile f;
    ASSERT_TRUE(f.Open("my.leagues/a.lge"));
    Schedule s(nullptr, f);
    f.Close();
    EXPECT_FALSE(s.IsDamaged());
    EXPECT_EQ(s.GetInfo(3, 0), 17);
    EXPECT_EQ(s.GetInfo(4, 0), 4);
    EXPECT_EQ(s.GetInfo(2, 0), 0);
    // Year 1995: pattern 3, no flip. Running number r = 31 - id, so the
    // team at (group, place) is 30 - (group * 5 + place).
    static const int counts[] = {15, 15, 15, 12, 13, 13, 13, 13, 13, 14, 14, 15, 15, 15, 15, 15, 15};
    std::map<int, int> home, total;
    for (int w = 0; w < 17; ++w) {
      EXPECT_EQ(s.GetInfo(1, w), counts[w]) << w;
      for (int g = 0; g < s.GetInfo(1, w); ++g) {
        s.SelectGame(w, g);
        const int a = s.GetGameSide(0, 0), b = s.GetGameSide(0, 1);
        EXPECT_EQ(a, 30 - FormulaSlot(3, w, g, 1));
        EXPECT_EQ(b, 30 - FormulaSlot(3, w, g, 0));
        EXPECT_EQ(s.GetGameFlag(1), kGameOpen);
        ++home[a];
        ++total[a];
        ++total[b];
      }
    }
    for (int id = 1; id <= 30; ++id) {
      // 16 games per team with 8 at home; sides swapped in a single game would upset the home
      // count of two teams.
      EXPECT_EQ(total[id], 16);
      EXPECT_EQ(home[id], 8);
    }
    const int shape[] = {4, 4, 2, 1};
    for (int p = 0; p < 4; ++p) {
      ASSERT_EQ(s.GetInfo(1, 17 + p), shape[p]);
      s.SelectGame(17 + p, 0);
      EXPECT_EQ(s.GetGameSide(0, 0), kNoTeam);
    }
  }
}

TEST_F(FormulaTest, FlippedYearsSwapHomeSides) {
  FormulaFile ff;
  ff.seasons = 4;  // 1994: pattern 1, flipped
  writeFile("b.lge", ff.build());
  ASSERT_EQ(CreateSchedule("b.lge"), 1);
  ReadBFile f;
  ASSERT_TRUE(f.Open("b.lge"));
  Schedule s(nullptr, f);
  s.SelectGame(0, 0);
  // The fixed first week of pattern 1 opens with (3,3)-(1,2): first slot 18,
  // second 7; flipped, the first slot's team is at home.
  EXPECT_EQ(s.GetGameSide(0, 0), 30 - 18);
  EXPECT_EQ(s.GetGameSide(0, 1), 30 - 7);
}

TEST_F(FormulaTest, RefusalsLeaveTheLeagueFileAlone) {
  struct Case {
    const char* name;
    FormulaFile file;
    const char* message;
  };
  std::vector<Case> cases;
  {
    FormulaFile f;
    // One more than the highest stage that the generator lets pass.
    f.stage = 10;
    cases.push_back({"stage", f, "ZIR Schedule: ERROR:  Season still in progress.   End the season first."});
  }
  {
    FormulaFile f;
    f.ranked = false;
    cases.push_back({"ranked", f, "ZIR Schedule: ERROR:  Teams not ranked yet."});
  }
  {
    FormulaFile f;
    f.withSchedule = false;
    cases.push_back({"no schedule", f, "ZIR Schedule: ERROR:  Schedule not created."});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = c.file.build();
    writeFile("c.lge", original);
    const size_t before = boxesBefore();
    EXPECT_EQ(CreateSchedule("c.lge"), 0);
    EXPECT_EQ(readFile("c.lge"), original);
    auto boxes = boxesSince(before);
    // Exactly one box: a refusal that the scan has already reported must not be followed by the
    // general message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.message);
  }
  const size_t before = boxesBefore();
  // The backup copy fails first, so the scan is never reached.
  EXPECT_EQ(CreateSchedule("missing.lge"), 0);
  auto boxes = boxesSince(before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ZIR Schedule: There was an error in opening the league files.");
}

TEST_F(FormulaTest, AStrangeBlockIsReportedOnceAndTheScanGoesOn) {
  FormulaFile ff;
  ff.strangeBlock = true;
  writeFile("d.lge", ff.build());
  const size_t before = boxesBefore();
  // The scanner steps over the unknown block by its length. Had it stopped there, the teams and
  // the schedule behind it would be missing and the result 0.
  EXPECT_EQ(CreateSchedule("d.lge"), 1);
  auto boxes = boxesSince(before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ZIR Schedule: ERROR:  Non-standard block X found.");
}

TEST_F(FormulaTest, AScheduleBlockOfAnotherSizeIsNotOverwritten) {
  FormulaFile ff;
  ff.lastWeekGames = 14;
  const std::string file = ff.build();
  writeFile("e.lge", file);
  const size_t before = boxesBefore();
  // The old block is 1524 bytes long. Writing 1530 over it would run past the end of the file, so
  // the scan turns it down before anything is changed.
  EXPECT_EQ(CreateSchedule("e.lge"), 0);
  EXPECT_EQ(readFile("e.lge"), file);
  auto boxes = boxesSince(before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ZIR Schedule: ERROR:  Schedule not created.");
}

}  // namespace
