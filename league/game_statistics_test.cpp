/*
 * Tests how one game's statistics stream becomes database records, award points and honours. A
 * test builds a Game, Enter turns it into bytes and passes them to Statfile::ReadGameStatistics,
 * and Values or RecordsOf read back what was stored. The intake asks its questions about teams,
 * rosters and weeks of a FakeLeague, reached through the global StatLeagueStandIn, or of a real
 * league in the last test. Award values are global too, so a test that depends on them loads them
 * before entering anything. Records are addressed by type number and id, and the expected type
 * lists show which spans a game may touch.
 */
#include "game_statistics.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "award_points.h"
#include "handoff_layout.h"
#include "io/awardkeys.h"
#include "io/awards.h"
#include "vosk/host/host.h"
#include "player.h"
#include "statfile.h"
#include "testutil.h"
#include "award_records.h"

namespace {

// ---- a small league ------------------------------------------------------

struct FakePlayer {
  // Lines and award records refer to a player by this id; the fake keys both of its maps by it.
  uint16_t id;
  int8_t team;
  int32_t position;
  // Years of play: 0 makes a rookie, and a number above the league's seasons means that part of
  // the career came before the league.
  uint8_t years;
};

// Answers the intake's questions from plain fields, which a test changes between games to move the
// calendar. As set up here, one game is the whole week and the whole season, so a single Enter
// also gives the player of the week and the annual honours.
class FakeLeague : public StatLeague {
 public:
  // Fills both player maps with the same ids, which the lookups below rely on. Teams 1 and 2 start
  // in conferences 0 and 1, so by default each side of a game is in its own conference.
  explicit FakeLeague(const std::vector<FakePlayer>& players) {
    for (const FakePlayer& f : players) {
      auto p = std::make_unique<RosPlayer>();
      p->SetId(f.id);
      p->SetPosition(f.position);
      p->SetPositionGroup(PositionGroupOf(f.position));
      p->SetYears(f.years);
      team_[f.id] = f.team;
      players_[f.id] = std::move(p);
    }
    conference[1] = 0;
    conference[2] = 1;
    teams = {{1, 1, 0, 21, 14}, {2, 0, 1, 14, 21}};
  }
  // An unlisted team is in conference 0. The count comes first because operator[] would add the
  // team to the map.
  int16_t TeamConference(int8_t teamId) override { return conference.count(teamId) ? conference[teamId] : 0; }
  // Gives null for an unknown player and also for one who is on another team; the second case is
  // what the test of a player off the roster uses.
  RosPlayer* RosterPlayer(int8_t teamId, uint16_t playerId) override {
    auto it = players_.find(playerId);
    return it != players_.end() && team_[playerId] == teamId ? it->second.get() : nullptr;
  }
  // Loads nothing, since the players are in memory from the start; the count lets a test see
  // whether the annual awards were worked out.
  void LoadAllRosters() override { ++rostersLoaded; }
  RosPlayer* FindPlayer(uint16_t playerId) override {
    auto it = players_.find(playerId);
    return it != players_.end() ? it->second.get() : nullptr;
  }
  int16_t ConferenceCount() override { return conferences; }
  int16_t SeasonsPlayed() override { return seasonsPlayed; }
  int16_t YearCreated() override { return yearCreated; }
  int16_t SizeIndex() override { return sizeIndex; }
  int16_t CurrentWeek() override { return week; }
  int16_t GamesInWeek(int16_t) override { return gamesInWeek; }
  int16_t PlayedGamesInWeek() override { return playedInWeek; }
  int16_t RegularSeasonWeeks() override { return regularWeeks; }
  void ComputeRecords() override {}
  int16_t TeamCount() override { return (int16_t)teams.size(); }
  // The index is not checked: it must lie between 0 and TeamCount() - 1.
  StatTeamRecord TeamAt(int16_t index) override { return teams[(size_t)index]; }
  int TeamHasPlayer(int8_t teamId, uint16_t playerId) override {
    return team_.count(playerId) && team_[playerId] == teamId;
  }

  std::map<int8_t, int16_t> conference;
  // The current year is yearCreated plus seasonsPlayed, here 2024 + 3 = 2027; honour ids and
  // hall-of-fame records are dated by it.
  int16_t conferences = 2, seasonsPlayed = 3, yearCreated = 2024, sizeIndex = 2;
  // playedInWeek counts the games before the one being entered, so 0 of 1 means that the next game
  // closes the week.
  int16_t week = 0, gamesInWeek = 1, playedInWeek = 0, regularWeeks = 1;
  std::vector<StatTeamRecord> teams;
  int rostersLoaded = 0;

 private:
  // Owns the players. The pointers handed out stay good until the league is destroyed, which a
  // further call of Intake::League also does.
  std::map<uint16_t, std::unique_ptr<RosPlayer>> players_;
  std::map<uint16_t, int8_t> team_;
};

// ---- helpers -----------------------------------------------------------

handoff::GdoLine Line(uint16_t player, uint16_t kind, std::vector<int16_t> values) {
  handoff::GdoLine l;
  l.playerId = player;
  l.kind = kind;
  // A line has room for eight words, so further values are dropped.
  for (size_t i = 0; i < values.size() && i < 8; ++i) l.values[i] = values[i];
  return l;
}

// Builds the game block that WriteGdo turns into bytes. Tests may also change block directly, for
// team totals or a line kind that add would not question.
struct Game {
  handoff::GdoBlock block;
  // Periods left out score 0, so {7} stands for 7, 0, 0, 0, 0.
  Game(std::vector<uint8_t> points0, std::vector<uint8_t> points1) {
    block.periods = 4;
    for (int i = 0; i < 5; ++i) {
      block.points[0][i] = i < (int)points0.size() ? points0[(size_t)i] : 0;
      block.points[1][i] = i < (int)points1.size() ? points1[(size_t)i] : 0;
    }
  }
  // Returns the game itself so that lines can be chained; they are written in the order they were
  // added.
  Game& add(int side, handoff::GdoLine line) {
    block.team[side].lines.push_back(line);
    return *this;
  }
  // The statistics stream: the payload after its first three bytes.
  std::vector<uint8_t> stream() const {
    std::vector<uint8_t> bytes = handoff::WriteGdo(block);
    return std::vector<uint8_t>(bytes.begin() + 3, bytes.end());
  }
};

// Runs one game through the intake and returns its result: the number of periods, or -1 for a
// damaged stream. Mode 0 is a regular game and 1 a playoff game. The slot counts from 0, and the
// player of the game goes to record slot + 1 of type 15. A caller without interest in the scores
// leaves s0 and s1 null, and locals take them.
int16_t Enter(Statfile& db, const Game& g, int8_t team0, int8_t team1, int16_t mode = 0, int8_t slot = 0,
              int8_t* s0 = nullptr, int8_t* s1 = nullptr) {
  std::vector<uint8_t> bytes = g.stream();
  MemoryStream in(bytes.data(), (int32_t)bytes.size());
  int8_t a = 0, b = 0;
  int16_t periods = db.ReadGameStatistics(in, team0, s0 ? s0 : &a, team1, s1 ? s1 : &b, mode, slot);
  return periods;
}

// The first n values of one record. An empty result means there is no such record, which differs
// from a record full of zeros; several tests depend on that difference.
std::vector<int> Values(Statfile& db, int type, int id, int n = 4) {
  uint8_t rec[kStatRecordSize];
  if (!db.GetRecord((int16_t)type, (int16_t)id, rec)) return {};
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(StatRecordValue(rec, i));
  return v;
}

// Tries every type number from 0 to 215 and keeps those that have records. Comparing the whole
// list catches a record written to a span that should have stayed untouched.
std::vector<int> TypesPresent(Statfile& db) {
  std::vector<int> types;
  for (int t = 0; t < 216; ++t)
    if (db.ReadStatList(nullptr, (int16_t)t, 0)) types.push_back(t);
  return types;
}

// Every record of a type: id -> first n values.
std::map<int, std::vector<int>> RecordsOf(Statfile& db, int type, int n) {
  std::map<int, std::vector<int>> out;
  GenList<Statistic> list(0, 1);
  db.ReadStatList(&list, (int16_t)type, 0);
  for (int16_t r = list.start(); r == 0; r = list.fwd()) {
    // Taken as unsigned so that an id with the top bit set becomes a positive map key; the cast
    // back to int16_t below finds the same record.
    int id = (uint16_t)list.get()->id;
    out[id] = Values(db, type, (int16_t)id, n);
  }
  return out;
}

// Award values with every key 0 but the ones given.
void WriteAwards(const std::string& dir, const std::map<std::string, std::map<std::string, int>>& values) {
  std::string text;
  for (const AwardSection& s : kAwardSections) {
    text += std::string("[") + s.name + "]\n";
    for (int k = 0; k < s.count; ++k) {
      // The value is looked up under the key exactly as the table spells it, and trailing blanks
      // are cut only for the file. A test must therefore write "PointAfterPercentage " with its
      // blank, or the value silently stays 0.
      std::string key(s.keys[k]);
      int v = 0;
      auto sec = values.find(s.name);
      if (sec != values.end() && sec->second.count(key)) v = sec->second.at(key);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      text += key + "=" + std::to_string(v) + "\n";
    }
  }
  leaguetest::writeFile(dir + "/Awards.ini", text);
  // InitValues reads from szRunDir, so the directory has to be set first. A fresh AwardValue keeps
  // values of an earlier case from staying behind.
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  av = AwardValue();
  // ASSERT_EQ needs a function that returns void. When it fails it leaves this helper but not the
  // test that called it.
  ASSERT_EQ(av.InitValues(), 1);
}

// Loads the award values from the run directory named at build time, for tests that check results
// with the real balance of points.
void UseShippedAwards() {
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_RUN_DIR);
  av = AwardValue();
  ASSERT_EQ(av.InitValues(), 1);
}

// Gives each test its own working directory and makes sure no league of one test is visible in the
// next.
class Intake : public leaguetest::PlayerWorkDir {
 protected:
  void SetUp() override {
    PlayerWorkDir::SetUp();
    StatLeagueStandIn = nullptr;
  }
  void TearDown() override {
    // Cleared before the league is destroyed, so that the global never points at a dead object.
    StatLeagueStandIn = nullptr;
    league_.reset();
    PlayerWorkDir::TearDown();
  }
  // Puts a new fake league in place of the former one and makes it the league the intake sees.
  // References from an earlier call are dead afterwards.
  FakeLeague& League(const std::vector<FakePlayer>& players) {
    league_ = std::make_unique<FakeLeague>(players);
    StatLeagueStandIn = league_.get();
    return *league_;
  }
  std::unique_ptr<FakeLeague> league_;
};

// ---- line points ---------------------------------------------------------

struct LineCase {
  // Shown by SCOPED_TRACE when the case fails.
  const char* name;
  // Award values by section and key; whatever is not listed counts as 0, so each case isolates the
  // values it names.
  std::map<std::string, std::map<std::string, int>> values;
  int32_t position;
  int16_t kind;
  // Goes into the statistic's value array in order, so the meaning of each word depends on kind.
  std::vector<int16_t> line;
  // The final scores of the player's side and the other side; they matter for the kicker's close
  // loss.
  int8_t own, opp;
  std::vector<int> expected;  // points scored, award points
};

// The kicker words pack made kicks in the low byte and attempts in the high one: 1 of 1 and 1 of 2
// make 2 of 3. That gives 6 points scored; 50 yards over 2 goals is 25, or 5 steps of 5 at 2 each,
// 10; 66 percent is one full step of 10 above 50, 1. The miss costs 7 when the game is lost by 2,
// as in 20 to 22, and nothing when it is lost by 4.
TEST_F(Intake, LinePoints) {
  // Averages and steps are whole-number divisions. 170 yards on 4 punts average 42, two above the
  // threshold of 40, for 2 * 5 = 10. Below a threshold the steps turn negative and are cut toward
  // zero: a 15-yard kick return against 40 is -25 / 10 = -2 steps, so -4 points. The interception
  // case has an average of 0 against 10, which is -2 steps of 3, and keeps its 4 for the catch.
  const LineCase cases[] = {
      {"kicker, close loss",
       {{"Kickers",
         {{"PointsScored", 1}, {"YardsPerFieldGoal", 2}, {"YardsPerFieldGoalStepValue", 5}, {"FieldGoalPercentage", 1},
          {"FieldGoalPercentageStepValue", 10}, {"FieldGoalPercentageThreshhold", 50},
          {"MissedFieldGoalInCloseLoss", -7}}}},
       kPosK, kStatFG, {50, 1 | 1 << 8, 0, 1 | 2 << 8, 0, 0}, 20, 22, {0, 6 + 10 + 1 - 7}},
      {"kicker, loss by 4",
       {{"Kickers",
         {{"PointsScored", 1}, {"YardsPerFieldGoal", 2}, {"YardsPerFieldGoalStepValue", 5}, {"FieldGoalPercentage", 1},
          {"FieldGoalPercentageStepValue", 10}, {"FieldGoalPercentageThreshhold", 50},
          {"MissedFieldGoalInCloseLoss", -7}}}},
       kPosK, kStatFG, {50, 1 | 1 << 8, 0, 1 | 2 << 8, 0, 0}, 20, 24, {0, 17}},
      {"short interception return",
       {{"Linebackers",
         {{"Interception", 4}, {"YardsPerInterceptionReturn", 3}, {"YardsPerInterceptionReturnStepValue", 5},
          {"YardsPerInterceptionReturnThreshhold", 10}}}},
       kPosLB, kStatInt, {1, 0, 0, 0}, 0, 0, {0, 4 - 6}},
      {"running back throws a touchdown",
       {{"RunningBacks", {{"PointsScored", 2}}}}, kPosHB, kStatPass, {1, 30, 30, 1, 1, 0, 0, 0}, 0, 0, {6, 12}},
      {"punt average at the threshold",
       {{"Punters", {{"YardsPerPunt", 5}, {"YardsPerPuntStepValue", 1}, {"YardsPerPuntThreshhold", 40}}}}, kPosP,
       kStatPunt, {4, 160, 50, 0, 0, 0, 0, 0}, 0, 0, {0, 0}},
      {"punt average above it",
       {{"Punters", {{"YardsPerPunt", 5}, {"YardsPerPuntStepValue", 1}, {"YardsPerPuntThreshhold", 40}}}}, kPosP,
       kStatPunt, {4, 170, 50, 0, 0, 0, 0, 0}, 0, 0, {0, 10}},
      {"passing yards in steps",
       {{"QuarterBacks", {{"PassingYards", 10}, {"PassingYardsStepValue", 25}, {"PassingYardsThreshhold", 100}}}},
       kPosQB, kStatPass, {20, 180, 30, 0, 10, 0, 0, 0}, 0, 0, {20, 30}},
      {"quarterback fumbles replace",
       {{"QuarterBacks", {{"Fumble", -3}}}}, kPosQB, kStatFumble, {2}, 0, 0, {2, -6}},
      {"kick return below the threshold",
       {{"Receivers", {{"KickReturnYards", 2}, {"KickReturnYardsStepValue", 10}, {"KickReturnYardsThreshhold", 40}}}},
       kPosWR, kStatKickRet, {1, 15, 15, 0}, 0, 0, {0, -4}},
      {"safety by a receiver",
       {{"Receivers", {{"PointsScored", 3}}}}, kPosTE, kStatSafety, {1}, 0, 0, {2, 6}},
      {"two-point kicker",
       {{"Kickers",
         {{"PointsScored", 1}, {"PointAfterPercentage ", 4}, {"PointAfterPercentageStepValue", 10},
          {"PointAfterPercentageThresshold", 20}}}},
       kPosK, kStatTwoPoint, {2, 1}, 0, 0, {0, 2 + 12}},
      {"sacks count for linemen, not for backs",
       {{"DefensiveBacks", {{"Tackle", 1}}}}, kPosS, kStatSack, {2}, 0, 0, {0, 0}},
      {"award points wrap at 16 bits",
       {{"DefensiveLinesman", {{"Tackle", 30000}}}}, kPosDE, kStatTackle, {2}, 0, 0, {0, -5536}},
  };
  // For a quarterback the first value holds plays, not points: 20 from the passing line, while 180
  // yards against 100 give 3 full steps of 25, so 30. The last case sums to 60000, which does not
  // fit in 16 bits and is stored as 60000 - 65536 = -5536.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAwards(dir_, c.values);
    League({{500, 1, c.position, 3}});
    // Each case gets a database name of its own, since all cases share one directory and records
    // of an earlier case would be added to.
    std::string name = std::string("lp") + std::to_string(&c - cases);
    Statfile db(".", name.c_str());
    // AddLineAwardPoints is called without the intake around it, so the test has to set the shared
    // state that ReadGameStatistics would otherwise have prepared.
    std::memset(&GameIntake, 0, sizeof GameIntake);
    GameIntake.team[0] = 1;
    GameIntake.team[1] = 2;
    GameIntake.score[0] = c.own;
    GameIntake.score[1] = c.opp;
    GameIntake.conference = 0;
    std::unique_ptr<Statistic> s(NewStatistic(c.kind));
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < c.line.size(); ++i) s->value[i] = c.line[i];
    db.AddLineAwardPoints(0, *s, c.kind, 500);
    std::vector<int> week = Values(db, 14, 500, 3);
    ASSERT_EQ(week.size(), 3u);
    EXPECT_EQ(week[0], c.expected[0]);
    EXPECT_EQ(week[2], c.expected[1]);
    // One line enters the same values for the week (14), the season (46) and the career (78).
    EXPECT_EQ(Values(db, 46, 500, 3), week);
    EXPECT_EQ(Values(db, 78, 500, 3), week);
    EXPECT_EQ(GameIntake.gameList[0][0], 500);
  }
}

// A player who is not on the side's roster earns no points, yet gets a record of zeros with the
// conference from GameIntake. The line is entered twice to show that he is listed once.
TEST_F(Intake, PlayerNotOnTheRosterStillEntersTheGameList) {
  WriteAwards(dir_, {{"QuarterBacks", {{"PassingTouchdown", 5}}}});
  League({{500, 2, kPosQB, 3}});  // on the other team
  Statfile db(".", "lg");
  std::memset(&GameIntake, 0, sizeof GameIntake);
  GameIntake.team[0] = 1;
  GameIntake.team[1] = 2;
  GameIntake.conference = 1;
  StatisticPass pass;
  pass.value[0] = 10;
  pass.value[3] = 2;
  db.AddLineAwardPoints(0, pass, kStatPass, 500);
  db.AddLineAwardPoints(0, pass, kStatPass, 500);
  EXPECT_EQ(Values(db, 14, 500, 3), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(GameIntake.gameList[0][0], 500);
  EXPECT_EQ(GameIntake.gameList[0][1], 0);  // once only
  // The team's award points walk the game list, and a listed player without a roster entry must
  // come through that unchanged.
  db.AddTeamAwardPoints(0);
  EXPECT_EQ(Values(db, 14, 500, 3), (std::vector<int>{0, 1, 0}));
}

// A quarterback's first value gathers the first word of his passing and his rushing line: 20 + 3 =
// 23.
TEST_F(Intake, QuarterbackPlaysAddUp) {
  WriteAwards(dir_, {});
  League({{101, 1, kPosQB, 3}});
  Statfile db(".", "lg");
  Game g({7}, {});
  g.add(0, Line(101, 1, {20, 150, 20, 1, 12, 0, 0, 0})).add(0, Line(101, 0, {3, 10, 6, 0}));
  EXPECT_EQ(Enter(db, g, 1, 2), 4);
  EXPECT_EQ(Values(db, 14, 101, 1), (std::vector<int>{23}));
}

// At 7 to 7 side 0 gets the winner's points: 1 for playing, 7 for the winning team and 50 for the
// winning quarterback, 58 in all. Side 1 gets just the 1 for playing.
TEST_F(Intake, TiedGameCountsAsWonBySideZero) {
  WriteAwards(dir_, {{"QuarterBacks", {{"WinningQB", 50}, {"PlaysGame", 1}}}, {"everybody", {{"winningTeam", 7}}}});
  League({{101, 1, kPosQB, 3}, {201, 2, kPosQB, 3}});
  Statfile db(".", "lg");
  Game g({7}, {7});
  g.add(0, Line(101, 1, {5, 40, 20, 0, 3, 0, 0, 0})).add(1, Line(201, 1, {6, 40, 20, 0, 3, 0, 0, 0}));
  Enter(db, g, 1, 2);
  EXPECT_EQ(Values(db, 46, 101, 3), (std::vector<int>{5, 0, 1 + 7 + 50}));
  EXPECT_EQ(Values(db, 46, 201, 3), (std::vector<int>{6, 1, 1}));
}

// ---- intake --------------------------------------------------------------

TEST_F(Intake, PlayoffGameWritesTheWeekOnly) {
  WriteAwards(dir_, {{"QuarterBacks", {{"PlaysGame", 5}}}});
  League({{101, 1, kPosQB, 3}});
  Statfile db(".", "lg");
  Game g({7, 3}, {0, 0, 10});
  g.add(0, Line(101, 0, {3, 10, 6, 0}));
  int8_t s0 = 0, s1 = 0;
  EXPECT_EQ(Enter(db, g, 1, 2, 1, 0, &s0, &s1), 4);
  EXPECT_EQ(s0, 10);
  EXPECT_EQ(s1, 10);
  EXPECT_EQ(db.GetMode(), 1);
  // Type 2 is the player's rushing, 98 (2 + 96) his team's and 166 (2 + 164) what the opponent
  // allowed; 110 to 112 and 178 to 180 are the team totals seen from the same two sides.
  EXPECT_EQ(TypesPresent(db), (std::vector<int>{2, 98, 110, 111, 112, 166, 178, 179, 180}));
  EXPECT_EQ(Values(db, 2, 101), (std::vector<int>{3, 10, 6, 0}));
  EXPECT_EQ(Values(db, 98, 1), (std::vector<int>{3, 10, 6, 0}));
  EXPECT_EQ(Values(db, 166, 2), (std::vector<int>{3, 10, 6, 0}));
}

// Team 99's player is stored with the top bit of his id set, so 201 becomes 201 | 0x8000 and
// cannot mix with a league player 201. Even in mode 0 such a game writes the week's records and no
// season or award records.
TEST_F(Intake, OutsideTeamIsKeptApart) {
  League({{101, 1, kPosQB, 3}, {201, 99, kPosQB, 3}});
  Statfile db(".", "lg");
  Game g({7}, {});
  g.add(0, Line(201, 0, {1, 5, 5, 0})).add(1, Line(101, 0, {2, 8, 6, 0}));
  Enter(db, g, 99, 1);
  EXPECT_EQ(Values(db, 2, (int16_t)(201 | 0x8000)), (std::vector<int>{1, 5, 5, 0}));
  EXPECT_EQ(Values(db, 2, 101), (std::vector<int>{2, 8, 6, 0}));
  EXPECT_TRUE(Values(db, 2, 201).empty());
  EXPECT_EQ(TypesPresent(db), (std::vector<int>{2, 98, 110, 111, 112, 166, 178, 179, 180}));
}

// The first downs total is not in the stream but is made of its three parts, 4 + 6 + 1 = 11.
TEST_F(Intake, TotalsScoresAndPenalties) {
  Statfile db(".", "lg");
  Game g({100, 100}, {3});
  g.block.team[0].words[0] = 4;
  g.block.team[0].words[1] = 6;
  g.block.team[0].words[2] = 1;
  for (int i = 3; i <= 10; ++i) g.block.team[0].words[i] = (uint16_t)(i * 10);
  g.add(0, Line(101, 15, {2}));
  int8_t s0 = 0, s1 = 0;
  Enter(db, g, 1, 2, 0, 0, &s0, &s1);
  // The limit also matters for the records below, where a score fills the high byte of a 16-bit
  // value: 127 << 8 | 3 is still positive, and 128 would not be.
  EXPECT_EQ(s0, 127);  // 200 points
  EXPECT_EQ(s1, 3);
  EXPECT_EQ(Values(db, 16, 101, 1), (std::vector<int>{2}));
  EXPECT_EQ(Values(db, 110, 1), (std::vector<int>{11, 4, 6, 1}));
  EXPECT_EQ(Values(db, 178, 2), (std::vector<int>{11, 4, 6, 1}));
  EXPECT_EQ(Values(db, 144, 1), (std::vector<int>{11, 4, 6, 1}));
  EXPECT_EQ(Values(db, 111, 1, 5), (std::vector<int>{11, 30, 40, 50, 60}));
  // Two scores share one value, a team's own in the high byte and the opponent's in the low byte.
  // The first value is 2 for the winner and 1 for the loser.
  EXPECT_EQ(Values(db, 112, 1, 6), (std::vector<int>{2, 70, 80, 90, 127 << 8 | 3, 100}));
  EXPECT_EQ(Values(db, 180, 2, 6), (std::vector<int>{1, 70, 80, 90, 3 << 8 | 127, 100}));
  EXPECT_EQ(Values(db, 214, 2, 6), (std::vector<int>{1, 70, 80, 90, 3 << 8 | 127, 100}));
  // A second game adds up: first downs total stays the sum of its parts.
  Enter(db, g, 1, 2);
  EXPECT_EQ(Values(db, 110, 1), (std::vector<int>{22, 8, 12, 2}));
  EXPECT_EQ(Values(db, 16, 101, 1), (std::vector<int>{4}));
}

// A side's lines all add to its team's records: one record each for the
// game, summed (the longest the longest), and a second game rewrites them
// where they are rather than adding any again.
TEST_F(Intake, ManyLinesAddUpInOneRecordEach) {
  Statfile db(".", "lg");
  Game g({7}, {3});
  // Twelve rushes of 1 to 12 yards: the team's count is 12, its yards 1 + 2 + ... + 12 = 78 and
  // its longest 12.
  for (int16_t p = 101; p <= 112; ++p) g.add(0, Line((uint16_t)p, 0, {1, (int16_t)(p - 100), (int16_t)(p - 100), 0}));
  Enter(db, g, 1, 2);
  for (int type : {kStatRush + 96, kStatRush + 130}) EXPECT_EQ(Values(db, type, 1), (std::vector<int>{12, 78, 12, 0}));
  for (int type : {kStatRush + 164, kStatRush + 198}) EXPECT_EQ(Values(db, type, 2), (std::vector<int>{12, 78, 12, 0}));
  EXPECT_EQ(Values(db, kStatRush, 105), (std::vector<int>{1, 5, 5, 0}));
  // Written out before the size is taken, so that the comparison sees every record of the first
  // game.
  ASSERT_EQ(db.Flush(), 0);
  const auto size = std::filesystem::file_size("lg.dat");
  Enter(db, g, 1, 2);
  ASSERT_EQ(db.Flush(), 0);
  EXPECT_EQ(std::filesystem::file_size("lg.dat"), size) << "a record was added again";
  // Counts and yards double to 24 and 156, while the longest run stays 12.
  EXPECT_EQ(RecordsOf(db, kStatRush + 96, 4), (std::map<int, std::vector<int>>{{1, {24, 156, 12, 0}}}));
  EXPECT_EQ(RecordsOf(db, kStatRush + 64, 4).size(), 12u);
  EXPECT_EQ(Values(db, kStatRush + 64, 112), (std::vector<int>{2, 24, 12, 0}));
}

// The whole stream is parsed before the first record is written, so a cut anywhere has to leave
// both the database and the caller's score as they were.
TEST_F(Intake, DamagedStreamAddsNothing) {
  Statfile db(".", "lg");
  Game g({7}, {});
  g.add(0, Line(101, 0, {3, 10, 6, 0})).add(1, Line(201, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<uint8_t> bytes = g.stream();
  // Periods and points take 11 bytes and a side's totals 28 more. The cuts thus fall on an empty
  // stream, inside the points, before the totals, one byte into the first line, and one byte
  // before the end.
  for (size_t cut : {(size_t)0, (size_t)5, (size_t)11, (size_t)40, bytes.size() - 1}) {
    MemoryStream in(bytes.data(), (int32_t)cut);
    int8_t a = 55, b = 66;
    EXPECT_EQ(db.ReadGameStatistics(in, 1, &a, 2, &b, 0, 0), -1) << cut;
    EXPECT_EQ(a, 55);
    EXPECT_TRUE(TypesPresent(db).empty()) << cut;
  }
  // A line count larger than the bytes behind it.
  std::vector<uint8_t> big = bytes;
  // The last of side 0's 14 total words is its line count, low byte first; it becomes 0x7FFF, or
  // 32767 lines.
  big[11 + 26] = 0xFF;
  big[11 + 27] = 0x7F;
  MemoryStream in(big.data(), (int32_t)big.size());
  GameStatistics parsed;
  EXPECT_EQ(ParseGameStatistics(in, &parsed), kGameStatsShort);
  // A line kind outside 0-15.
  g.block.team[1].lines[0].kind = 16;
  std::vector<uint8_t> bad = handoff::WriteGdo(g.block);
  MemoryStream badIn(bad.data() + 3, (int32_t)bad.size() - 3);
  EXPECT_EQ(ParseGameStatistics(badIn, &parsed), kGameStatsBadKind);
}

// A line kind outside 0-15 stops the program, before anything is entered.
TEST_F(Intake, UnknownLineKindIsFatal) {
  // The threadsafe style runs the test binary again for the child process, so the exit happens
  // there and the test goes on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Game g({7}, {});
  g.add(0, Line(101, 0, {3, 10, 6, 0})).add(0, Line(102, 0, {1, 1, 1, 0}));
  // The bad kind is on the second line, behind a good one, so the reader has already accepted a
  // line when it meets it.
  g.block.team[0].lines[1].kind = 31;
  EXPECT_EXIT(
      {
        Statfile db(".", "lg");
        Enter(db, g, 1, 2);
      },
      ::testing::ExitedWithCode(1), "");
}

// The second of the week's two games gives no player of the game, because no award value but the
// bonus is set. The search for the player of the week must run all the same and find the first
// game's winner.
TEST_F(Intake, NobodyWithPointsStillLooksForThePlayerOfTheWeek) {
  WriteAwards(dir_, {{"AwardBonuses", {{"PlayerOfTheWeekBonus", 5}}}});
  FakeLeague& lg = League({{101, 1, kPosQB, 3}});
  lg.gamesInWeek = 2;
  lg.playedInWeek = 1;
  lg.regularWeeks = 10;
  Statfile db(".", "lg");
  StatisticPOG earlier;
  earlier.value[0] = 30;
  earlier.value[1] = 777;
  earlier.value[2] = 3;
  earlier.value[3] = 4;
  // Stands for the game in slot 1; the game entered below has slot 0 and would write record 1.
  db.Add(earlier, 15, 2);
  Game g({7}, {});
  g.add(0, Line(101, 0, {3, 10, 6, 0}));
  Enter(db, g, 1, 2, 0, 0);
  EXPECT_TRUE(Values(db, 15, 1).empty());
  // Record 99 is the player of the week: the winner's 30 points plus the bonus of 5.
  EXPECT_EQ(Values(db, 15, 99), (std::vector<int>{35, 777, 3, 4}));
  EXPECT_EQ(Values(db, 14, 777, 3), (std::vector<int>{0, 1, 5}));  // no record of his: the current conference
  EXPECT_EQ(lg.rostersLoaded, 0);  // not the last week: no annual awards
}

// With a single conference, codes 93 and 94, which belong to the second one, must not appear.
TEST_F(Intake, OneConference) {
  UseShippedAwards();
  FakeLeague& lg = League({{101, 1, kPosQB, 0}, {103, 1, kPosLB, 2}, {201, 2, kPosQB, 3}, {203, 2, kPosCB, 3}});
  lg.conferences = 1;
  lg.conference[2] = 0;
  Statfile db(".", "lg");
  Game g({14}, {7});
  g.add(0, Line(101, 1, {20, 200, 30, 2, 12, 0, 0, 0}))
      .add(0, Line(103, 8, {6}))
      .add(1, Line(201, 1, {20, 150, 30, 1, 12, 1, 0, 0}))
      .add(1, Line(203, 8, {4}));
  Enter(db, g, 1, 2);
  std::map<int, std::vector<int>> honours = RecordsOf(db, 79, 2);
  std::vector<int> codes;
  // The ids hold the year above the code, and the map is sorted, so for one year the codes come
  // out in rising order.
  for (auto& [id, v] : honours) codes.push_back(HonourCodeOf(id));
  EXPECT_EQ(codes, (std::vector<int>{90, 91, 92, 99}));
  std::map<int, std::vector<int>> allPro = RecordsOf(db, 47, 2);
  EXPECT_GE(allPro.size(), 4u);
  for (auto& [id, v] : allPro) {
    // Id 4096 does not follow the conference and position scheme, so it is left out of the check.
    if (id != 4096) {
      EXPECT_EQ(AllProConference(id), 0) << id;
    }
  }
}

// A career longer than the league is scaled up: 400 points in 4 seasons for a man of 10 years
// count as 400 / 4 * 10 = 1000, just above the 999 needed. The year stored with them is 2024 + 4 =
// 2028.
TEST_F(Intake, RetiringPlayerIsWeighedByHisYears) {
  WriteAwards(dir_, {{"HallOfFame", {{"MinPointsForEligibility", 999}}}});
  FakeLeague& lg = League({{500, 1, kPosQB, 10}, {501, 1, kPosQB, 2}, {502, 1, kPosQB, 2}});
  lg.seasonsPlayed = 4;
  Statfile db(".", "lg");
  StatisticHOF career;
  career.value[2] = 400;
  db.Add(career, 78, 500);
  db.Add(career, 78, 501);
  EXPECT_EQ(db.ConsiderForHallOfFame(500), 1);
  EXPECT_EQ(Values(db, 80, 500), (std::vector<int>{0, 1000, 2028, 0}));
  EXPECT_TRUE(Values(db, 78, 500).empty());
  // His 2 years lie within the league's 4 seasons, so nothing is scaled. The call returns 1
  // because a career record was found and dealt with, not because he got in.
  EXPECT_EQ(db.ConsiderForHallOfFame(501), 1);  // 400 points: not eligible, record gone
  EXPECT_TRUE(Values(db, 80, 501).empty());
  EXPECT_TRUE(Values(db, 78, 501).empty());
  EXPECT_EQ(db.ConsiderForHallOfFame(502), 0);  // no career record
  EXPECT_EQ(db.ConsiderForHallOfFame(600), 0);  // not found
  StatLeagueStandIn = nullptr;
  EXPECT_EQ(db.ConsiderForHallOfFame(500), 0);
}

// ---- a whole game, with the shipped award values ------------------------

TEST_F(Intake, GoldenGame) {
  UseShippedAwards();
  League({{101, 1, kPosQB, 3},
          {102, 1, kPosHB, 0},
          {103, 1, kPosLB, 2},
          {201, 2, kPosQB, 4},
          {202, 2, kPosWR, 1},
          {203, 2, kPosCB, 5}});
  Statfile db(".", "golden");
  // Hall-of-fame records of retired players (year now 2027).
  auto hof = [&](int id, int points, int retired, int inducted) {
    StatisticHALLOFAME h;
    h.value[1] = (int16_t)points;
    h.value[2] = (int16_t)retired;
    h.value[3] = (int16_t)inducted;
    db.Add(h, 80, (int16_t)id);
  };
  // The cases around the year 2027: enough points after 6 and 15 years of retirement (900, 904)
  // are inducted, too few points (901) or only 3 years (902) wait, 903 is removed after 16 years,
  // and 905 keeps his earlier induction.
  hof(900, 2000, 2021, 0);
  hof(901, 800, 2021, 0);
  hof(902, 3000, 2024, 0);
  hof(903, 1000, 2011, 0);
  hof(904, 1500, 2012, 0);
  hof(905, 5000, 2015, 2021);

  Game g({7, 7, 0, 7}, {0, 7, 7});
  g.add(0, Line(101, 1, {20, 180, 30, 2, 12, 1, 2, 0}))
      .add(0, Line(102, 0, {15, 80, 25, 1}))
      .add(0, Line(103, 8, {7}))
      .add(1, Line(201, 1, {25, 150, 20, 1, 14, 2, 1, 0}))
      .add(1, Line(202, 2, {5, 90, 40, 1}))
      .add(1, Line(203, 3, {1, 15, 15, 0}));
  int8_t s0 = 0, s1 = 0;
  EXPECT_EQ(Enter(db, g, 1, 2, 0, 0, &s0, &s1), 4);
  EXPECT_EQ(s0, 21);
  EXPECT_EQ(s1, 14);

  using M = std::map<int, std::vector<int>>;
  const M week = {{101, {20, 0, 24}}, {102, {6, 0, 33}}, {103, {0, 0, 13}},
                  {201, {25, 1, 4}},  {202, {6, 1, 65}}, {203, {0, 1, 15}}};
  EXPECT_EQ(RecordsOf(db, 14, 3), week);
  EXPECT_EQ(RecordsOf(db, 46, 3), week);
  // Player 202 leads the game with 45; as player of the week he reaches 65, the same total that
  // his week and season records show.
  EXPECT_EQ(RecordsOf(db, 15, 4), (M{{1, {45, 202, 2, 1}}, {99, {65, 202, 2, 1}}}));
  // An all-pro id is the conference shifted left by 4 plus the position number plus 1, so 17 is
  // conference 1's quarterback.
  EXPECT_EQ(RecordsOf(db, 47, 2),
            (M{{1, {0, 101}}, {3, {0, 102}}, {11, {0, 103}}, {17, {0, 201}}, {21, {0, 202}}, {28, {0, 203}},
               {4096, {0, 1}}}));
  // Annual honours add to the career alone. Players 101 and 201 are all-pro and nothing else, and
  // rise by 100, from 24 to 124 and from 4 to 104.
  EXPECT_EQ(RecordsOf(db, 78, 3), (M{{101, {20, 0, 124}}, {102, {6, 0, 308}}, {103, {0, 0, 213}},
                                     {201, {25, 1, 104}}, {202, {6, 1, 415}}, {203, {0, 1, 215}}}));
  // Honour ids carry the last two digits of the year, 27, above the code.
  const int y = 27 << 8;
  EXPECT_EQ(RecordsOf(db, 79, 2), (M{{y | 90, {0, 202}}, {y | 91, {0, 102}}, {y | 92, {0, 103}},
                                     {y | 93, {0, 202}}, {y | 94, {0, 203}}, {y | 99, {0, 102}}}));
  EXPECT_EQ(RecordsOf(db, 80, 4), (M{{900, {0, 2000, 2021, 2027}}, {901, {0, 800, 2021, 0}},
                                     {902, {0, 3000, 2024, 0}}, {904, {0, 1500, 2012, 2027}},
                                     {905, {0, 5000, 2015, 2021}}}));
}

}  // namespace

// ---- seasons with the shipped award values --------------------------------

// Four teams play four-week seasons: every game has its player of the game,
// every week its player of the week, every season its honours, and over the
// years the hall of fame fills.
TEST_F(Intake, ShippedValuesGiveEveryHonourOverSeasons) {
  UseShippedAwards();
  // One rookie; the quarterbacks of teams 1 and 3 came with 15 years.
  auto Years = [](int t, int n) -> uint8_t { return n == 1 && t == 3 ? 0 : n == 0 && (t == 1 || t == 3) ? 15 : 3; };
  // No defensive tackle is among them, which the all-pro check further down relies on.
  const int32_t kPositions[12] = {kPosQB, kPosHB, kPosWR, kPosTE, kPosC, kPosG, kPosDE, kPosLB, kPosCB, kPosS, kPosK, kPosP};
  std::vector<FakePlayer> players;
  for (int t = 1; t <= 4; ++t)
    for (int n = 0; n < 12; ++n) players.push_back({(uint16_t)(t * 100 + n), (int8_t)t, kPositions[n], Years(t, n)});
  FakeLeague& lg = League(players);
  lg.conference = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
  // Points of a career longer than the league's seasons are weighed up.
  lg.regularWeeks = 4;
  lg.gamesInWeek = 2;
  lg.seasonsPlayed = 0;
  Statfile db(".", "seasons");
  // Four weeks of two games, home team first; every team plays once a week.
  const int kPairs[4][2][2] = {{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}, {{4, 1}, {2, 3}}, {{2, 1}, {4, 3}}};
  std::set<uint16_t> retired;
  auto lines = [&](Game& g, int side, int team, int week) {
    auto id = [&](int n) { return (uint16_t)(team * 100 + n); };
    auto add = [&](int n, uint16_t kind, std::vector<int16_t> v) {
      // A retired player stays in the fake league, so his lines have to be held back here or he
      // would start a new career record.
      if (!retired.count(id(n))) g.add(side, Line(id(n), kind, v));
    };
    // Runs from 1 to 7 and varies yards and scores by team and week, so that the honours do not
    // rest on identical lines.
    int16_t f = (int16_t)(team + week);
    add(0, 1, {30, (int16_t)(150 + 20 * f), 35, (int16_t)(f % 3), 18, (int16_t)(f % 2), 2, 10});
    add(1, 0, {18, (int16_t)(60 + 10 * f), 22, (int16_t)(f % 2), 0, 0, 0, 0});
    add(2, 2, {6, (int16_t)(50 + 8 * f), 30, (int16_t)(f % 2), 0, 0, 0, 0});
    add(3, 2, {3, 30, 15, 0});
    add(4, 8, {0});
    add(6, 6, {(int16_t)(f % 3)});
    add(7, 8, {(int16_t)(6 + f % 4)});
    add(8, 3, {(int16_t)(f % 2), 12, 12, 0});
    add(9, 8, {5});
    add(10, 13, {45, 1 | 1 << 8, 0, 1 | 2 << 8, 0, 0});
    add(11, 9, {5, 220, 55, 0, 0, 0, 0, 0});
  };
  int inducted = 0;
  for (int season = 0; season < 9; ++season) {
    SCOPED_TRACE("season " + std::to_string(season));
    lg.seasonsPlayed = (int16_t)season;
    // Season records go at the start of each season and week records at the start of each week.
    // Without this the checks below could be met by records left from an earlier week or season.
    db.ClearSpan(1);
    for (int week = 0; week < 4; ++week) {
      db.ClearSpan(0);
      lg.week = (int16_t)week;
      for (int game = 0; game < 2; ++game) {
        // 0 for the first game and 1 for the second, so the second closes the week and, in week 3,
        // the season.
        lg.playedInWeek = (int16_t)game;
        int home = kPairs[week][game][0], road = kPairs[week][game][1];
        Game g({(uint8_t)(7 + 3 * ((home + week) % 3)), 7}, {7, (uint8_t)(3 * ((road + season) % 3))});
        lines(g, 0, home, week);
        lines(g, 1, road, week);
        Enter(db, g, (int8_t)home, (int8_t)road, 0, (int8_t)game);
        EXPECT_FALSE(Values(db, 15, game + 1).empty()) << "no player of game " << game << " of week " << week;
      }
      EXPECT_FALSE(Values(db, 15, 99).empty()) << "no player of week " << week;
    }
    int year = (season + 2024) % 100;
    for (int code : {90, 91, 92, 93, 94})
      EXPECT_FALSE(Values(db, 79, year << 8 | code).empty()) << code;
    if (season == 0) {
      EXPECT_EQ(Values(db, 79, year << 8 | 99, 2), (std::vector<int>{0, 301}));
    }
    std::map<int, std::vector<int>> allPro = RecordsOf(db, 47, 2);
    EXPECT_TRUE(allPro.count(4096));
    EXPECT_TRUE(allPro.count(0 << 8 | 0 << 4 | (kPosQB + 1)));
    EXPECT_TRUE(allPro.count(0 << 8 | 1 << 4 | (kPosQB + 1)));
    // Nobody plays this position, so the all-pro team must leave it out instead of naming someone
    // else.
    EXPECT_FALSE(allPro.count(0 << 8 | 0 << 4 | (kPosDT + 1)));
    // After the third season the veteran quarterbacks retire.
    if (season == 2) {
      // Their 15 years far exceed the seasons played, so their points are scaled up. Teams 2 and 4
      // still give each conference a quarterback for the later all-pro teams.
      for (uint16_t qb : {100, 300}) {
        EXPECT_EQ(db.ConsiderForHallOfFame(qb), 1);
        EXPECT_FALSE(Values(db, 80, qb).empty()) << qb << " not eligible";
        retired.insert(qb);
      }
    }
    for (auto& [id, v] : RecordsOf(db, 80, 4)) {
      // A member is counted again in each later season, so the sum shows that someone got in, not
      // how many.
      if (v[3] != 0) ++inducted;
    }
  }
  // The two retire in 2026 and the last season is 2032, six years on, the same wait after which
  // player 900 of the golden game is inducted.
  EXPECT_GT(inducted, 0);
  std::map<int, std::vector<int>> hall = RecordsOf(db, 80, 4);
  int members = 0;
  for (auto& [id, v] : hall) members += v[3] != 0;
  EXPECT_GE(members, 1);
}

// ---- over a real league ---------------------------------------------------

#include "league.h"
#include "league_maker.h"

namespace {

// Uses a league written to disk and loaded, so that LeagueStatView answers instead of the fake.
class IntakeOverLeague : public leaguetest::LeagueFixture {};

TEST_F(IntakeOverLeague, ConferencesAndRostersComeFromTheLeague) {
  UseShippedAwards();
  leaguetest::LeagueShape shape;
  leaguetest::writeLeague(dir_, "lg", shape);
  League* l = new League(dir_.c_str(), "lg", 1);
  ASSERT_GE(l->GetConferenceCount(), 1);
  int8_t last = 0;
  GenList<Team> teams(0, 0);
  l->GetTeams(&teams);
  // Moves to the last team, whose conference serves as the expected value for the second side.
  teams.end();
  last = (int8_t)teams.get()->GetId();
  int16_t lastConference = teams.get()->GetConference();
  // While this scope lives, StatisticsLeague() gives the view of this league; it has to exist
  // before the game is entered.
  auto scope = std::make_unique<LeagueWorkScope>(l);
  ASSERT_NE(StatisticsLeague(), nullptr);
  EXPECT_EQ(StatisticsLeague()->TeamConference(1), 0);
  EXPECT_EQ(StatisticsLeague()->TeamConference(last), lastConference);
  Statfile* db = l->OpenStatfile(0);
  Game g({7}, {3});
  g.add(0, Line(4321, 0, {3, 10, 6, 0})).add(1, Line(4322, 0, {2, 5, 4, 0}));
  EXPECT_EQ(Enter(*db, g, 1, last), 4);
  // Nobody of these lines is on a roster: award records of 0 with the
  // conference of the player's team, and the team's own statistics.
  EXPECT_EQ(Values(*db, 14, 4321, 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Values(*db, 14, 4322, 3), (std::vector<int>{0, lastConference, 0}));
  EXPECT_EQ(Values(*db, 132, 1), (std::vector<int>{3, 10, 6, 0}));
  // Type 200 holds what a team allowed over the season, so team 1's line appears here under its
  // opponent.
  EXPECT_EQ(Values(*db, 200, last), (std::vector<int>{3, 10, 6, 0}));
  // Award records of 0 are not enough for a player of the game.
  EXPECT_TRUE(Values(*db, 15, 1).empty());
  // Ended before the league is deleted, because the view refers to it.
  scope.reset();
  EXPECT_EQ(StatisticsLeague(), nullptr);
  delete l;
}

}  // namespace
