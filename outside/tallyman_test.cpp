// The statistics update run by the real program: started at module 7 with
// a league, two played games in game.org and their results in game.out, it
// enters scores, standings, statistics and injuries and rotates the game
// files before it hands over to the league front end.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/playerfile.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::VoskOptions;

class Cwd {
 public:
  explicit Cwd(const std::string& to) {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    ok_ = ::chdir(to.c_str()) == 0;
  }
  ~Cwd() {
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) std::perror("chdir");
  }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_;
};

handoff::GdoBlock Result(const uint8_t home[5], const uint8_t road[5], std::vector<handoff::GdoInjury> injuries) {
  handoff::GdoBlock b;
  b.periods = 4;
  std::memcpy(b.points[0], home, 5);
  std::memcpy(b.points[1], road, 5);
  handoff::GdoLine rush;
  rush.playerId = 100;
  rush.kind = 0;
  rush.values[0] = 9;
  rush.values[1] = 61;
  rush.values[2] = 17;
  b.team[1].lines.push_back(rush);
  b.injuryLists.push_back(std::move(injuries));
  return b;
}

std::string Block(const std::vector<uint8_t>& payload) {
  return leaguetest::block("GDO:", std::string(payload.begin(), payload.end()));
}

// The league of the run folder: players 100-104 on team 1, 105-109 on
// team 2; week 0 played (1 beat 2, 3 beat 4), week 1 open.
void MakeLeague(const std::string& folder) {
  leaguetest::LeagueShape shape;
  leaguetest::writeLeague(folder, "LG", shape);
  PlayerRdWr players;
  ASSERT_TRUE(players.Open((folder + "/LG.pyr").c_str()));
  for (int id = 100; id < 110; ++id) {
    std::memset(players.Record(), 0, PlayerRdWr::kRecordSize);
    players.Record()[0] = (uint8_t)id;
    ASSERT_TRUE(players.Write());
  }
  players.Close();
  League l(folder.c_str(), "LG", 1);
  for (int t = 0; t < 2; ++t) {
    Roster* r = l.GetTeam(t + 1)->GetRoster();
    for (int s = 0; s < 5; ++s) r->Data()->slots[s].id = (uint16_t)(100 + 5 * t + s);
  }
  l.Save();
}

// The first `count` of the two played games of week 1 in game.org of the
// run folder (in the current folder), with the given result blocks in game.out.
void QueueGames(RunFolder& f, int count, const std::string& results) {
  CurrentLeague = new League(f.path().c_str(), "LG", 1);
  {
    Game g;
    const int games[2][2] = {{2, 1}, {4, 3}};
    for (int n = 0; n < count; ++n) {
      for (int side = 0; side < 2; ++side) {
        g.SetLeague(side, CurrentLeague);
        g.SetTeam(side, CurrentLeague->GetTeam(games[n][side]));
        g.SetInputDevice(side, kInputComputer);
      }
      g.SetLeagueGameType(kRegularSeasonGame);
      g.SetWeek(1);
      g.SetGameNumber((int8_t)n);
      g.SetGameSim(2);
      g.WriteGameIn(0);
    }
  }
  delete CurrentLeague;
  CurrentLeague = nullptr;
  f.write("game.out", results);
}

// The run folder: the league and two played games of week 1 in game.org,
// with the given result blocks in game.out.
void MakeWeek(RunFolder& f, const std::string& results) {
  Cwd in(f.path());
  ASSERT_TRUE(in.ok());
  MakeLeague(f.path());
  QueueGames(f, 2, results);
}

// A run folder with the statistics update in it, and the league pools made.
void StartLeagueRun(RunFolder& f) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  f.copyModules(RIDGEBACK_RUN_DIR, {"Tallyman.so"});
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  League::CreatePools();
}

const uint8_t kHome0[5] = {7, 3, 7, 7, 0}, kRoad0[5] = {0, 10, 0, 7, 0};
const uint8_t kHome1[5] = {0, 3, 0, 7, 0}, kRoad1[5] = {3, 3, 0, 7, 0};

TEST(Tallyman, TakesTheWeeksResultsIntoTheLeague) {
  RunFolder f;
  StartLeagueRun(f);
  MakeWeek(f, Block(handoff::WriteGdo(Result(kHome0, kRoad0, {{101, 5}}))) +
                  Block(handoff::WriteGdo(Result(kHome1, kRoad1, {}))));
  ASSERT_TRUE(f.exists("game.org"));

  VoskOptions o;
  o.args = {"-up"};
  // The league front end is not in this folder: its load error ends the run.
  o.script = "answer Football: Load DLL = Cancel\n";
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("Concourse.dll"), std::string::npos) << "handed over to the front end: " << r.errors;

  EXPECT_FALSE(f.exists("game.org"));
  EXPECT_FALSE(f.exists("game.out"));
  EXPECT_TRUE(f.exists("game.bki"));
  EXPECT_TRUE(f.exists("game.bko"));
  {
    Cwd in(f.path());
    League l(f.path().c_str(), "LG", 1);
    l.ComputeRecords(1);
    EXPECT_EQ(l.GetTeam(2)->GetWins(), 1) << "24-17 at home";
    EXPECT_EQ(l.GetTeam(1)->GetLosses(), 1);
    EXPECT_EQ(l.GetTeam(1)->GetWins(), 1);
    EXPECT_EQ(l.GetTeam(3)->GetWins(), 2) << "13-10 on the road";
    EXPECT_EQ(l.GetTeam(4)->GetLosses(), 2);
    ASSERT_NE(l.GetSchedule(), nullptr);
    EXPECT_EQ(l.GetSchedule()->CountPlayedGames(), 2);
    RosPlayer injured(*l.GetPlayerFile(), 101);
    EXPECT_EQ(injured.GetInjuryTime(), 5);
    Statfile* db = l.OpenStatfile(0);
    uint8_t rec[kStatRecordSize];
    bool found = false;
    for (int t = 0; t < 216 && !found; ++t) found = db->GetRecord((int16_t)t, 100, rec) != 0;
    EXPECT_TRUE(found) << "the rushing line reached the statistics database";
  }
  League::DestroyPools();
}

// A result the intake refuses (here one of a game that played no period)
// stops it before anything is entered: the user is told which game, the
// result files stay, and no game of the week counts as played.
TEST(Tallyman, ARefusedResultKeepsTheFilesAndEntersNothing) {
  RunFolder f;
  StartLeagueRun(f);
  handoff::GdoBlock none = Result(kHome1, kRoad1, {});
  none.periods = 0;
  MakeWeek(f, Block(handoff::WriteGdo(Result(kHome0, kRoad0, {{101, 5}}))) + Block(handoff::WriteGdo(none)));
  const std::string org = f.read("game.org"), out = f.read("game.out");
  VoskOptions o;
  o.args = {"-up"};
  o.script = "answer Football: Load DLL = Cancel\n";
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(f.read("game.org"), org);
  EXPECT_EQ(f.read("game.out"), out);
  EXPECT_FALSE(f.exists("game.bki"));
  EXPECT_FALSE(f.exists("game.bko"));
  {
    Cwd in(f.path());
    League l(f.path().c_str(), "LG", 1);
    // The game that played no period is named by its teams.
    EXPECT_NE(r.errors.find(std::string(l.GetTeam(3)->GetCity()) + " at " + l.GetTeam(4)->GetCity()),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(l.GetSchedule()->CountPlayedGames(), 0);
    RosPlayer injured(*l.GetPlayerFile(), 101);
    EXPECT_EQ(injured.GetInjuryTime(), 0);
  }
  League::DestroyPools();
}

// A run cut short leaves the league holding the games it took in; the next
// run over the same game files takes in only the rest, so no game's
// statistics count twice.
TEST(Tallyman, ARunAgainTakesInOnlyTheGamesNotYetRecorded) {
  RunFolder f;
  StartLeagueRun(f);
  VoskOptions o;
  o.args = {"-up"};
  o.script = "answer Football: Load DLL = Cancel\n";
  auto rushing = [&] {
    Cwd in(f.path());
    League l(f.path().c_str(), "LG", 1);
    uint8_t rec[kStatRecordSize];
    // The rushing line of player 100, over every statistic type and span.
    int attempts = 0;
    for (int t = 0; t < 216; ++t)
      if (l.OpenStatfile(0)->GetRecord((int16_t)t, 100, rec)) attempts += StatRecordValue(rec, 0);
    int played = 0;
    for (int g = 0; g < 2; ++g)
      if (l.GetSchedule() && l.GetSchedule()->SelectGame(1, g) && !l.GetSchedule()->GetGameFlag(1)) ++played;
    return std::make_pair(attempts, played);
  };
  const std::string first = Block(handoff::WriteGdo(Result(kHome0, kRoad0, {})));
  handoff::GdoBlock second = Result(kHome1, kRoad1, {});
  second.team[1].lines.clear();  // player 100 rushes in the first game only
  {
    Cwd in(f.path());
    ASSERT_TRUE(in.ok());
    MakeLeague(f.path());
    QueueGames(f, 1, first);
  }
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  auto once = rushing();
  EXPECT_EQ(once.second, 1) << "the first game of week 1 is in";
  EXPECT_GT(once.first, 0) << "the rushing line reached the statistics";
  {
    Cwd in(f.path());
    QueueGames(f, 2, first + Block(handoff::WriteGdo(second)));  // the cut-short run's files: both games again
  }
  r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  auto twice = rushing();
  EXPECT_EQ(twice.second, 2);
  EXPECT_EQ(twice.first, once.first) << "the first game was not taken in twice";
  League::DestroyPools();
}

TEST(Tallyman, WithoutPlayedGamesItOnlyHandsOver) {
  RunFolder f;
  f.copyModules(RIDGEBACK_RUN_DIR, {"Tallyman.so"});
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  VoskOptions o;
  o.args = {"-up"};
  o.script = "answer Football: Load DLL = Cancel\n";
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(f.exists("game.bki"));
}

}  // namespace
