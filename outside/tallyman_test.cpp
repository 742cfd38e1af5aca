// The statistics update run by the real program: started at module 7 with
// a league, two played games in game.org and their results in game.out, it
// enters scores, standings, statistics and injuries and leaves the game
// files in place for the league front end, which reads them back and puts
// them away once.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/playerfile.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/random.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team_news.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::startVosk;
using ridgeback::test::VoskOptions;
using ridgeback::test::waitVosk;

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

  EXPECT_TRUE(f.exists("game.org"));
  EXPECT_TRUE(f.exists("game.out"));
  EXPECT_FALSE(f.exists("game.bki"));
  EXPECT_FALSE(f.exists("game.bko"));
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
    // The cut-short run's files: both games again, in place of the first's.
    for (const char* name : {"game.in", "game.org", "game.out"}) std::remove(name);
    QueueGames(f, 2, first + Block(handoff::WriteGdo(second)));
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
  EXPECT_FALSE(f.exists("game.org"));
}


// ---- a week of the shipped league, killed at random moments ----------------

// The first week of the shipped 30-team league as the fast simulation leaves
// it for the intake: its 15 games in game.org and a result block each in
// game.out, with the starters' statistic lines, a few injuries and two of
// them career-ending (the team news, the free-agent pool and a signing).
void MakeShippedWeek(RunFolder& f) {
  f.copyShippedLeagues();
  Cwd in(f.path());
  ASSERT_TRUE(in.ok());
  SeedRandom(7);
  // The league of the working folder, so that a copy of the folder is a
  // week of its own.
  CurrentLeague = new League(".", "ROSTA97", 1);
  Schedule* s = CurrentLeague->GetSchedule();
  ASSERT_NE(s, nullptr);
  std::string results;
  {
    Game g;
    for (int n = 0; n < s->GetInfo(1, 0); ++n) {
      ASSERT_TRUE(s->SelectGame(0, n));
      Team* teams[2] = {s->GetGameTeam(0), s->GetGameTeam(1)};
      handoff::GdoBlock b;
      b.periods = n == 3 ? 5 : 4;
      for (int side = 0; side < 2; ++side) {
        g.SetLeague(side, CurrentLeague);
        g.SetTeam(side, teams[side]);
        g.SetInputDevice(side, kInputComputer);
        for (int p = 0; p < b.periods; ++p) b.points[side][p] = (uint8_t)RandomRange(0, 10);
        Roster* r = CurrentLeague->LoadRoster(teams[side]);
        for (int slot : {0, 2, 5, 6, 20}) {
          handoff::GdoLine line;
          line.playerId = r->Data()->slots[slot].id;
          line.kind = slot == 0 ? 1 : slot == 2 ? 0 : slot == 20 ? 8 : 2;
          for (int v = 0; v < 4; ++v) line.values[v] = (int16_t)RandomRange(1, 40);
          b.team[side].lines.push_back(line);
        }
      }
      std::vector<handoff::GdoInjury> injuries;
      if (n % 3 == 0) injuries.push_back({CurrentLeague->LoadRoster(teams[0])->Data()->slots[7].id, 3});
      if (n == 4 || n == 11)
        injuries.push_back({CurrentLeague->LoadRoster(teams[1])->Data()->slots[3].id, handoff::kCareerEndingInjury});
      b.injuryLists.push_back(std::move(injuries));
      results += Block(handoff::WriteGdo(b));
      g.SetLeagueGameType(kRegularSeasonGame);
      g.SetWeek(0);
      g.SetGameNumber((int8_t)n);
      g.SetGameSim(0);
      g.SetFastSim(1);
      g.AppendGameIn();
    }
  }
  CurrentLeague->Save();
  delete CurrentLeague;
  CurrentLeague = nullptr;
  ASSERT_EQ(BackupGameIn(0), 1);
  f.write("game.out", results);
}

void CopyFolder(const std::string& from, const std::string& to) {
  for (const auto& e : std::filesystem::directory_iterator(from))
    if (e.is_regular_file())
      std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
}

// What the intake leaves of the league: the bytes of its files (the
// statistics pair by its records, whose places in the files may differ),
// and the files of the run that are not the league's.
std::map<std::string, std::string> IntakeResult(RunFolder& f) {
  std::map<std::string, std::string> out;
  Cwd in(f.path());
  {
    // Reading the league puts back what a stopped run left half done.
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    Statfile* db = l.OpenStatfile(0);
    std::string records;
    for (int type = 0; type < 256; ++type)
      db->ForEachRecord((int16_t)type, [&](const uint8_t* r) { records.append((const char*)r, kStatRecordSize); });
    out["statistics records"] = records;
    l.CloseStatfile();
    TeamNewsRecords news;
    ReadTeamNewsFile(f.path().c_str(), "ROSTA97", &news);
    out["news"] = std::to_string(news.injuries.size()) + " injuries " + std::to_string(news.retirements.size());
  }
  for (const auto& e : std::filesystem::directory_iterator(f.path())) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name[0] == '.' || name.rfind("ROSTA97.dat") == 0 || name.rfind("ROSTA97.idx") == 0)
      continue;
    out[name] = f.read(name);
  }
  // Which injury a player has is drawn when his game's injuries are taken
  // in, and drawn afresh when a stopped run takes them in again; how long
  // he is out is the game's and must agree.
  std::string& players = out["ROSTA97.pyr"];
  for (size_t at = PlayerRdWr::kRecordSize + playerdata::kInjuryText; at < players.size(); at += PlayerRdWr::kRecordSize)
    players[at] = 0;
  return out;
}

// The intake of a shipped week run by the program (the front end it hands
// over to is not there).
VoskOptions WeekIntakeOptions() {
  VoskOptions o;
  o.args = {"-up"};
  o.script = "answer Football: Load DLL = Cancel\n";
  o.env = {"ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = 300;
  return o;
}

// The same files, each with the same bytes, and none besides.
void ExpectSameIntake(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got,
                      const std::string& when) {
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end())
      ADD_FAILURE() << name << " is missing " << when;
    else
      EXPECT_TRUE(it->second == bytes) << name << " differs from one clean intake " << when;
  }
  for (const auto& [name, bytes] : got) EXPECT_EQ(want.count(name), 1u) << name << " is left " << when;
}

// A run stopped after the week's last result and before the game files were
// put away takes the same games in again, with the schedule a week on: it
// changes nothing.
TEST(Tallyman, AWeekTakenInAgainAfterItsLastResultChangesNothing) {
  RunFolder week;
  StartLeagueRun(week);
  MakeShippedWeek(week);
  const VoskOptions o = WeekIntakeOptions();
  auto r = runVosk(week, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto once = IntakeResult(week);
  // The game files stay where they were: a second run finds the same ones.
  ASSERT_TRUE(week.exists("game.org") && week.exists("game.out"));
  EXPECT_FALSE(week.exists("game.bki"));
  r = runVosk(week, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(week.exists("game.org"));
  ExpectSameIntake(once, IntakeResult(week), "when the week was taken in again");
  League::DestroyPools();
}

// Kills the intake of a week at random moments, again and again until a run
// of it ends by itself: every time, the league's results, players, news and
// statistics must be those of one clean intake. RIDGEBACK_INTAKE_KILLS sets
// how many kills (a long run by hand; the figures are printed).
TEST(Tallyman, AWeekKilledAtAnyMomentEndsAsOneCleanIntake) {
  const char* asked = std::getenv("RIDGEBACK_INTAKE_KILLS");
  const int kills = asked ? std::atoi(asked) : 8;
  RunFolder week;
  StartLeagueRun(week);
  MakeShippedWeek(week);
  const VoskOptions o = WeekIntakeOptions();

  RunFolder clean;
  CopyFolder(week.path(), clean.path());
  const auto started = std::chrono::steady_clock::now();
  auto r = runVosk(clean, o);
  const double cleanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(clean.exists("game.org")) << "the intake leaves the game files";
  const auto want = IntakeResult(clean);
  {
    Cwd in(clean.path());
    League l(clean.path().c_str(), "ROSTA97", 1);
    int played = 0;
    for (int g = 0; g < 15; ++g) played += l.GetSchedule()->SelectGame(0, g) && !l.GetSchedule()->GetGameFlag(1);
    ASSERT_EQ(played, 15) << "all of week 1 is in: " << r.errors;
  }

  std::mt19937 random((unsigned)std::chrono::steady_clock::now().time_since_epoch().count());
  std::uniform_real_distribution<double> moment(0.0, cleanSeconds);
  int killed = 0, runs = 0, weeks = 0;
  while (killed < kills) {
    RunFolder work;
    CopyFolder(week.path(), work.path());
    for (bool done = false; !done;) {
      const std::string errors = work.file(".errors-" + std::to_string(runs++));
      const pid_t pid = startVosk(work, o, errors);
      // Once the kills are spent the week runs to its end.
      if (killed < kills) {
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(pid, SIGKILL);
      }
      r = waitVosk(pid, errors, o.timeoutSeconds);
      if (r.status == 128 + SIGKILL) {
        ++killed;
        continue;
      }
      done = true;
      ASSERT_EQ(r.status, 0) << r.errors;
    }
    ++weeks;
    EXPECT_TRUE(work.exists("game.org")) << "week " << weeks;
    ExpectSameIntake(want, IntakeResult(work), "after week " + std::to_string(weeks));
    if (HasFailure()) break;
  }
  std::printf("intake of a week of 15 games (clean %.2f s): %d kills over %d weeks, %d runs; all ended as one "
              "clean intake: %s\n",
              cleanSeconds, killed, weeks, runs, HasFailure() ? "no" : "yes");
  League::DestroyPools();
}

}  // namespace
