// A whole season of the shipped 30-team league "ROSTA97" as the program
// plays it: the real program from the week screen's "rest of the season
// fast" through every week's fast simulation, statistics update, week-end
// moves and return, to the champion; beside it, the same number of games
// decided by the fast simulation's game code alone. Both are CPU seconds
// (the program's own, as its parent sees them), printed with their ratio.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fastsim.h"
#include "season_league.h"
#include "io/files.h"
#include "league/league.h"
#include "league/random.h"
#include "league/schedule.h"
#include "team_ratings.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kFastSim = 602,
              kQuit = 800;

struct Season {
  int weeks = 0, games = 0;
};

// The season's weeks, and its games once they are all played.
Season seasonOf(const std::string& folder) {
  Season s;
  LookAtLeague(folder, [&](League& l) {
    Schedule* schedule = l.GetSchedule();
    s.weeks = schedule->GetInfo(0, 0);
    for (int w = 0; w < s.weeks; ++w) s.games += schedule->GetInfo(1, w);
  });
  return s;
}

double cpuSeconds(const rusage& u) {
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

double roadSeconds = 0, aloneSeconds = 0;
int seasonGames = 0;

// The real road, once per iteration, in a fresh folder.
void BM_SeasonThroughTheRoad(benchmark::State& state) {
  for (auto _ : state) {
    RunFolder f;
    f.copyShippedLeagues();
    f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"));
    f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    const Season season = seasonOf(f.path());
    Script s;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
    s.await(kWeekScreen).press(kWeekScreen, 92);
    for (int w = 0; w < season.weeks; ++w) s.await(kFastSim, 900000).await(kWeekScreen, 900000);
    s.press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    VoskOptions o;
    o.args = {"-ch"};
    o.script = s.text();
    o.timeoutSeconds = 600;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string errors = f.file(".errors");
    const pid_t pid = ridgeback::test::startVosk(f, o, errors);
    const auto r = ridgeback::test::waitVosk(pid, errors, o.timeoutSeconds);
    getrusage(RUSAGE_CHILDREN, &after);
    if (r.status != 0) {
      state.SkipWithError(("the season run failed: " + r.errors).c_str());
      break;
    }
    roadSeconds = cpuSeconds(after) - cpuSeconds(before);
    seasonGames = seasonOf(f.path()).games;
    state.SetIterationTime(roadSeconds);
  }
  state.counters["games"] = seasonGames;
  state.counters["cpu_s"] = roadSeconds;
}
BENCHMARK(BM_SeasonThroughTheRoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The same number of games with the fast simulation's game code alone:
// the 30 teams' ratings read once, outside the timing.
void BM_SeasonGamesAlone(benchmark::State& state) {
  std::vector<std::unique_ptr<fastsim::TeamBlock>> teams;
  for (int id = 1; id <= 30; ++id) {
    auto t = std::make_unique<fastsim::TeamBlock>();
    std::string error;
    if (!fastsim::loadTeamRatings(id, RIDGEBACK_BENCH_RUN_DIR, "ROSTA97", *t, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    teams.push_back(std::move(t));
  }
  const int games = seasonGames ? seasonGames : 255;
  auto game = std::make_unique<fastsim::FastGame>();
  for (auto _ : state) {
    SeedRandom(1);
    const std::clock_t start = std::clock();
    for (int n = 0; n < games; ++n) {
      const int home = n % 30, road = (home + 1 + (n / 30) % 29) % 30;
      game->team[0] = *teams[home];
      game->team[1] = *teams[road];
      for (fastsim::TeamBlock& t : game->team) {
        t.stats = fastsim::StatList{};
        fastsim::pickBallCarriers(t);
      }
      fastsim::clearGame(*game);
      fastsim::simulateGame(*game);
      benchmark::DoNotOptimize(game->team[0].periods);
      fastsim::freeStats(*game);
    }
    aloneSeconds = (double)(std::clock() - start) / CLOCKS_PER_SEC;
    state.SetIterationTime(aloneSeconds);
  }
  state.counters["games"] = games;
  state.counters["cpu_s"] = aloneSeconds;
}
BENCHMARK(BM_SeasonGamesAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nseason of ROSTA97: %d games\n", seasonGames);
  std::printf("| road | CPU s |\n|---|---|\n| the real program, week screen to champion | %.2f |\n", roadSeconds);
  std::printf("| the fast simulation's game code alone | %.3f |\n", aloneSeconds);
  if (aloneSeconds > 0) std::printf("ratio (program / game code): %.1f\n", roadSeconds / aloneSeconds);
  return 0;
}
