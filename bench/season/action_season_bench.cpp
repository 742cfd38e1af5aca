// A whole season of the shipped 30-team league "ROSTA97" played in the
// action game: the real program started as a run of one season ("-ch1"),
// every week's games sent from the week screen to the action game's
// unattended games, the statistics update, the week-end moves and the
// return, through the play-offs to the champion and back to the main menu.
// Beside it, in the same run, the same season through the fast simulation.
// Both are CPU seconds of the program (as its parent sees them). The run
// checks what a season must leave (every game played, the league complete,
// one more champion, every team's records equal to its games) and keeps the
// frames of each turn (the week screen after every week, the unattended
// display of each week's first game, the champion's week) in
// RIDGEBACK_SEASON_FRAMES when that names a folder. RIDGEBACK_SEASONS=n
// plays n such seasons in the action game, the season office's steps
// between them (their CPU seconds are not the season's).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "io/files.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "season_league.h"
#include "season_office.h"
#include "tests/run_vosk.h"
#include "tests/shipped/shipped_copy.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kFastSim = 602,
              kDisplay = 600, kQuit = 800, kRestFast = 92, kRestUnattended = 104,
              kOffice = 833, kOfficeToMenu = 11, kNewSeasonPanel = 834;
// A week of fifteen unattended games takes well under an hour of virtual
// time.
constexpr int kWeekLimitMs = 3600000;

struct Season {
  int weeks = 0, games = 0, open = 0, stage = 0, champions = 0;
  std::string mismatch;
};

// What the league holds after a run (or before it, for the weeks).
Season seasonOf(const std::string& folder) {
  Season s;
  LookAtLeague(folder, [&](League& l) {
    Schedule* schedule = l.GetSchedule();
    s.weeks = schedule->GetInfo(0, 0);
    s.stage = l.GetStage();
    std::map<int, int> games;
    for (int w = 0; w < s.weeks; ++w)
      for (int g = 0; g < schedule->GetInfo(1, w); ++g) {
        ++s.games;
        if (schedule->SelectGame(w, g) < 0) continue;
        if (schedule->GetGameFlag(1)) {
          ++s.open;
          continue;
        }
        if (w < schedule->GetInfo(3, 0))
          for (int side = 0; side < 2; ++side) ++games[schedule->GetGameSide(0, side)];
      }
    l.ComputeRecords(1);
    GenList<Team> teams(0, 0);
    l.GetTeams(&teams);
    if (teams.start() == kListOk) do {
        Team* t = teams.get();
        if (t->GetWins() + t->GetLosses() + t->GetTies() != games[t->GetId()])
          s.mismatch += std::string(t->GetCity()) + " ";
      } while (teams.fwd() == kListOk);
    ChampionList* champions = ChampionHistory::Load(folder.c_str(), "ROSTA97", l.GetYearCreated());
    s.champions = champions->Size();
    delete champions;
  });
  return s;
}

double cpuSeconds(const rusage& u) {
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

void prepare(const RunFolder& f) {
  namespace fs = std::filesystem;
  for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && shipped::IsShippedFile(n)) fs::copy_file(e.path(), f.file(n));
  }
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Scrimmage.so", "Interlude.so", "Hurryup.so", "Tallyman.so"});
  for (const char* n : {"Awards.ini"}) fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, f.file(n));
  if (fs::exists(std::string(RIDGEBACK_RUN_DIR) + "/STOCK"))
    fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", f.file("STOCK"), fs::copy_options::recursive);
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
}

struct Road {
  double seconds = 0;
  int seasons = 0, games = 0;
  Season before, after;
  std::string errors;
  bool tried = false, ran = false;
};

// RIDGEBACK_SEASONS=n plays n seasons in the action game, the season
// office's steps between them.
int seasonsWanted() {
  const char* n = std::getenv("RIDGEBACK_SEASONS");
  return n ? std::max(1, std::atoi(n)) : 1;
}

// One run of the program in f; its CPU seconds are added to *seconds.
bool runProgram(const RunFolder& f, VoskOptions o, double* seconds, std::string* why) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const std::string errors = f.file(".errors");
  const pid_t pid = ridgeback::test::startVosk(f, o, errors);
  const auto r = ridgeback::test::waitVosk(pid, errors, o.timeoutSeconds);
  getrusage(RUSAGE_CHILDREN, &after);
  *seconds += cpuSeconds(after) - cpuSeconds(before);
  if (r.status != 0) *why = "exit status " + std::to_string(r.status) + ": " + r.errors;
  return r.status == 0;
}

// Seasons from the week screen's "rest of the season" button, the run
// marked for one season; each week leaves for its module and comes back.
Road runSeason(bool inTheActionGame) {
  Road road;
  road.tried = true;
  RunFolder f;
  prepare(f);
  road.before = seasonOf(f.path());
  const int seasons = inTheActionGame ? seasonsWanted() : 1;
  road.ran = true;
  for (int n = 0; n < seasons && road.ran; ++n) {
    // Frames of a later season are named after it.
    const std::string prefix = n == 0 ? "" : "season" + std::to_string(n + 1) + "-";
    if (n > 0) {
      double office = 0;
      for (const auto& [script, limit] : season_office::NextSeasonRuns()) {
        VoskOptions o;
        o.script = script.text();
        o.timeoutSeconds = limit;
        if (!(road.ran = runProgram(f, o, &office, &road.errors))) break;
      }
      if (!road.ran) break;
    }
    const Season at = seasonOf(f.path());
    road.games += at.games;
    Script s;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
    s.await(kWeekScreen).shot(prefix + "week-00.png", 1500);
    s.press(kWeekScreen, inTheActionGame ? kRestUnattended : kRestFast, 500);
    for (int w = 1; w <= at.weeks; ++w) {
      char name[32];
      if (inTheActionGame) {
        std::snprintf(name, sizeof name, "display-%02d.png", w);
        s.await(kDisplay, kWeekLimitMs).shot(prefix + name, 3000);
      } else {
        s.await(kFastSim, kWeekLimitMs);
      }
      std::snprintf(name, sizeof name, "week-%02d.png", w);
      // The run of one season ends on the office's new season.
      if (inTheActionGame && w == at.weeks)
        s.await(kNewSeasonPanel, kWeekLimitMs).shot(prefix + name, 0);
      else
        s.await(kWeekScreen, kWeekLimitMs).shot(prefix + name, 0);
    }
    // The champion's week (the office after a run) stays until it is closed.
    if (inTheActionGame)
      s.shot(prefix + "champion.png", 1500).press(kOffice, kOfficeToMenu, 300);
    else
      s.shot(prefix + "champion.png", 1500).press(kWeekScreen, 63, 300);
    s.await(kMenu, kWeekLimitMs).shot(prefix + "menu.png", 1500).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    VoskOptions o;
    // "-ch" without a number runs no seasons: the week screen's "rest of the
    // season fast" goes on by itself.
    o.args = {inTheActionGame ? "-ch1" : "-ch", "/S5"};
    o.script = s.text();
    o.env = {"RIDGEBACK_FRAME_DIR=" + f.path()};
    o.timeoutSeconds = 7200;
    road.ran = runProgram(f, o, &road.seconds, &road.errors);
    if (road.ran) ++road.seasons;
  }
  road.after = seasonOf(f.path());
  if (const char* keep = std::getenv("RIDGEBACK_SEASON_FRAMES")) {
    const std::string to = std::string(keep) + (inTheActionGame ? "/action" : "/fast");
    std::filesystem::create_directories(to);
    for (auto& e : std::filesystem::directory_iterator(f.path()))
      if (e.path().extension() == ".png")
        std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  return road;
}

Road actionRoad, fastRoad;

// What a finished season must hold; empty when it does.
std::string faults(const Road& r) {
  std::string why;
  if (!r.tried) return why;
  if (!r.ran) why += r.errors.substr(0, 2000) + "; ";
  if (r.after.open != 0) why += std::to_string(r.after.open) + " games unplayed; ";
  if (r.after.stage != 13) why += "stage " + std::to_string(r.after.stage) + "; ";
  if (r.after.champions != r.before.champions + r.seasons) why += "a season without its champion; ";
  if (!r.after.mismatch.empty()) why += "records against games: " + r.after.mismatch + "; ";
  return why;
}

void BM_SeasonInTheActionGame(benchmark::State& state) {
  for (auto _ : state) {
    actionRoad = runSeason(true);
    state.SetIterationTime(actionRoad.seconds);
  }
  const std::string why = faults(actionRoad);
  if (!why.empty()) state.SkipWithError(why.c_str());
  state.counters["games"] = actionRoad.games;
  state.counters["seasons"] = actionRoad.seasons;
  state.counters["cpu_s"] = actionRoad.seconds;
}
BENCHMARK(BM_SeasonInTheActionGame)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_SeasonFast(benchmark::State& state) {
  for (auto _ : state) {
    fastRoad = runSeason(false);
    state.SetIterationTime(fastRoad.seconds);
  }
  const std::string why = faults(fastRoad);
  if (!why.empty()) state.SkipWithError(why.c_str());
  state.counters["games"] = fastRoad.games;
  state.counters["cpu_s"] = fastRoad.seconds;
}
BENCHMARK(BM_SeasonFast)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%d season(s) of ROSTA97 (-ch1): %d games\n", actionRoad.seasons, actionRoad.games);
  std::printf("| road | CPU s | CPU s a game |\n|---|---|---|\n");
  const int games = actionRoad.games ? actionRoad.games : 1;
  std::printf("| the action game's unattended games | %.1f | %.2f |\n", actionRoad.seconds,
              actionRoad.seconds / games);
  std::printf("| the fast simulation (one season) | %.1f | %.3f |\n", fastRoad.seconds,
              fastRoad.seconds / (fastRoad.games ? fastRoad.games : 1));
  for (const Road* r : {&actionRoad, &fastRoad}) {
    const std::string why = faults(*r);
    if (!why.empty()) std::printf("%s: %s\n", r == &actionRoad ? "action game" : "fast", why.c_str());
  }
  return faults(actionRoad).empty() && faults(fastRoad).empty() ? 0 : 1;
}
