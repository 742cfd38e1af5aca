// A whole season of the shipped 30-team league "ROSTA97" as the program
// plays it: the real program from the week screen's "rest of the season
// fast" through every week's fast simulation, statistics update, week-end
// moves and return, to the champion; beside it, the same number of games
// decided by the fast simulation's game code alone. Both are CPU seconds
// (the program's own, as its parent sees them), printed with their ratio.
// Then a week's round trip: the first week's games ticked for the fast
// simulation, and the wall time from Continue on its scoreboard until the
// next week screen is drawn (between two pictures taken there).
// RIDGEBACK_SEASON_BEFORE names the run folder of another build (its
// program, modules and data): its season and round trip are measured in the
// same run, beside this build's.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kFastSim = 602, kScoreboard = 616, kQuit = 800;
// The week table's fast column: a box for each of the week's 15 games, and
// its button; the scoreboard's Continue.
constexpr int kFirstFastBox = 42, kFast = 7, kContinue = 2;
constexpr int kRoundTrips = 3;

// A build whose program is run: this one, or the one named to compare with.
struct Build {
  std::string name, run, data;
};

std::vector<Build> builds() {
  std::vector<Build> b{{"this build", RIDGEBACK_RUN_DIR, RIDGEBACK_DATA_DIR}};
  if (const char* before = std::getenv("RIDGEBACK_SEASON_BEFORE"))
    b.push_back({"before", before, std::string(before) + "/data"});
  return b;
}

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

double userSeconds(const rusage& u) { return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6; }
double systemSeconds(const rusage& u) { return (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6; }
double cpuSeconds(const rusage& u) { return userSeconds(u) + systemSeconds(u); }

double aloneSeconds = 0;
int seasonGames = 0;

struct Figures {
  double roadSeconds = -1, roadKernelSeconds = -1;
  std::vector<double> roundTrips;
};
std::vector<Figures> figures(4);

// A folder with the shipped leagues and the build's modules.
void prepare(const RunFolder& f, const Build& b) {
  f.copyShippedLeagues();
  f.copyModules(b.run, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
  std::filesystem::copy_file(b.run + "/Awards.ini", f.file("Awards.ini"));
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
}

VoskOptions optionsFor(const Build& b, const Script& s) {
  VoskOptions o;
  o.script = s.text();
  o.timeoutSeconds = 600;
  o.program = b.run + "/vosk";
  o.env.push_back("RIDGEBACK_DATA_DIR=" + b.data);
  return o;
}

double modified(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return -1;
  return (double)st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9;
}

// The real road, once per iteration, in a fresh folder.
void BM_SeasonThroughTheRoad(benchmark::State& state, int build) {
  const Build b = builds()[build];
  for (auto _ : state) {
    RunFolder f;
    prepare(f, b);
    const Season season = seasonOf(f.path());
    Script s;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
    s.await(kWeekScreen).press(kWeekScreen, 92);
    for (int w = 0; w < season.weeks; ++w) s.await(kFastSim, 900000).await(kWeekScreen, 900000);
    s.press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    VoskOptions o = optionsFor(b, s);
    o.args = {"-ch"};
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
    figures[build].roadSeconds = cpuSeconds(after) - cpuSeconds(before);
    figures[build].roadKernelSeconds = systemSeconds(after) - systemSeconds(before);
    seasonGames = seasonOf(f.path()).games;
    state.SetIterationTime(figures[build].roadSeconds);
  }
  state.counters["games"] = seasonGames;
  state.counters["cpu_s"] = figures[build].roadSeconds;
}

// The first week's round trip, in a fresh folder each time.
void BM_WeekRoundTrip(benchmark::State& state, int build) {
  const Build b = builds()[build];
  for (auto _ : state) {
    RunFolder f;
    prepare(f, b);
    Script s;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
    s.await(kWeekScreen);
    for (int box = kFirstFastBox; box < kFirstFastBox + 15; ++box) s.press(kWeekTable, box);
    s.press(kWeekTable, kFast).await(kFastSim, 900000).await(kScoreboard, 900000).shot("continue.png", 499);
    s.press(kFastSim, kContinue, 1).await(kWeekScreen, 900000).await(kWeekTable).shot("drawn.png", 1);
    s.press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    VoskOptions o = optionsFor(b, s);
    o.env.push_back("RIDGEBACK_FRAME_DIR=" + f.path());
    const std::string errors = f.file(".errors");
    const auto r = ridgeback::test::waitVosk(ridgeback::test::startVosk(f, o, errors), errors, o.timeoutSeconds);
    const double from = modified(f.file("continue.png")), to = modified(f.file("drawn.png"));
    if (r.status != 0 || from < 0 || to < from) {
      state.SkipWithError(("the week's run failed: " + r.errors).c_str());
      break;
    }
    figures[build].roundTrips.push_back(to - from);
    state.SetIterationTime(to - from);
  }
}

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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Build> all = builds();
  for (int i = 0; i < (int)all.size(); ++i) {
    const std::string tail = i ? "/before" : "";
    benchmark::RegisterBenchmark(("BM_SeasonThroughTheRoad" + tail).c_str(), BM_SeasonThroughTheRoad, i)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  benchmark::RegisterBenchmark("BM_SeasonGamesAlone", BM_SeasonGamesAlone)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  for (int i = 0; i < (int)all.size(); ++i) {
    const std::string tail = i ? "/before" : "";
    benchmark::RegisterBenchmark(("BM_WeekRoundTrip" + tail).c_str(), BM_WeekRoundTrip, i)
        ->UseManualTime()
        ->Iterations(kRoundTrips)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nseason of ROSTA97: %d games; the game code alone %.3f s of CPU\n", seasonGames, aloneSeconds);
  std::printf("| build | season through the road, CPU s (the kernel's) | ratio to the game code | week's round trip, wall s |\n");
  std::printf("|---|---|---|---|\n");
  for (int i = 0; i < (int)all.size(); ++i) {
    const Figures& f = figures[i];
    std::string trips;
    if (!f.roundTrips.empty()) {
      const auto [lo, hi] = std::minmax_element(f.roundTrips.begin(), f.roundTrips.end());
      char t[64];
      std::snprintf(t, sizeof t, "%.3f-%.3f", *lo, *hi);
      trips = t;
    }
    std::printf("| %s | %.2f (%.2f) | %.0f | %s |\n", all[i].name.c_str(), f.roadSeconds, f.roadKernelSeconds,
                aloneSeconds > 0 && f.roadSeconds >= 0 ? f.roadSeconds / aloneSeconds : 0.0, trips.c_str());
  }
  return 0;
}
