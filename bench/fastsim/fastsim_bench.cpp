// The fast simulation's speed: games of the shipped 30-team league's teams
// (rosters loaded once, outside the timing) simulated with their
// statistics store, their result blocks written into a game.out, and both
// together; beside them, the league generator's draws that a game makes,
// alone. A season of a whole league must never keep anybody waiting.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fastsim.h"
#include "io/files.h"
#include "league/random.h"
#include "team_ratings.h"
#include "tests/temp_dir.h"

namespace {

using namespace fastsim;

constexpr int kTeams = 30;
constexpr int kBatch = 64;

struct Fixture {
  std::vector<std::unique_ptr<TeamBlock>> teams;
  ridgeback::test::TempDir dir;
  const std::string& folder = dir.path;
  long drawsPerGame = 0;
  Fixture() {
    for (int id = 1; id <= kTeams; ++id) {
      auto t = std::make_unique<TeamBlock>();
      std::string error;
      if (!loadTeamRatings(id, RIDGEBACK_BENCH_RUN_DIR, "ROSTA97", *t, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
      }
      teams.push_back(std::move(t));
    }
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// Game n of the league's pairs: every team home and road in turn.
void SetUpGame(FastGame& game, long n) {
  const Fixture& f = TheFixture();
  const int home = (int)(n % kTeams);
  const int road = (int)((home + 1 + (n / kTeams) % (kTeams - 1)) % kTeams);
  game.team[0] = *f.teams[home];
  game.team[1] = *f.teams[road];
  for (TeamBlock& t : game.team) {
    t.stats = StatList{};
    pickBallCarriers(t);
  }
  clearGame(game);
}

long CountingDraws = 0;
int32_t CountingDraw(int32_t low, int32_t high) {
  ++CountingDraws;
  return RandomRange(low, high);
}

// (a) The play model with its statistics store, freed after every game.
void BM_SimulateGame(benchmark::State& state) {
  auto game = std::make_unique<FastGame>();
  SeedRandom(1);
  long n = 0;
  for (auto _ : state) {
    SetUpGame(*game, n++);
    simulateGame(*game);
    benchmark::DoNotOptimize(game->team[0].periods);
    freeStats(*game);
  }
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateGame)->Unit(benchmark::kMicrosecond);

// (b) The result blocks of the same games into a game.out, no scoreboard
// open; the games are simulated outside the timing, a batch at a time.
void BM_WriteGameResult(benchmark::State& state) {
  std::vector<std::unique_ptr<FastGame>> games;
  for (int i = 0; i < kBatch; ++i) games.push_back(std::make_unique<FastGame>());
  const std::string path = TheFixture().folder + "/game.out";
  DOSFILE out;
  if (!out.create(path.c_str())) std::abort();
  SeedRandom(1);
  long n = 0, written = 0;
  int next = kBatch;
  for (auto _ : state) {
    if (next == kBatch) {
      state.PauseTiming();
      for (auto& g : games) {
        freeStats(*g);
        SetUpGame(*g, n++);
        simulateGame(*g);
      }
      // A week's file, not a season's.
      if (written > 4096) {
        out.seek(0, 0);
        written = 0;
      }
      next = 0;
      state.ResumeTiming();
    }
    if (!writeGameResult(out, *games[next++])) std::abort();
    ++written;
  }
  out.close();
  for (auto& g : games) freeStats(*g);
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteGameResult)->Unit(benchmark::kMicrosecond);

// (c) Both, as the module runs a week.
void BM_SimulateAndWrite(benchmark::State& state) {
  auto game = std::make_unique<FastGame>();
  const std::string path = TheFixture().folder + "/game.out";
  DOSFILE out;
  if (!out.create(path.c_str())) std::abort();
  SeedRandom(1);
  long n = 0;
  for (auto _ : state) {
    SetUpGame(*game, n++);
    simulateGame(*game);
    if (!writeGameResult(out, *game)) std::abort();
    freeStats(*game);
    if (n % 4096 == 0) out.seek(0, 0);
  }
  out.close();
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateAndWrite)->Unit(benchmark::kMicrosecond);

// The reference: the league generator's draws alone, as many as a game
// and its block take on average.
void BM_ReferenceDraws(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (f.drawsPerGame == 0) {
    auto game = std::make_unique<FastGame>();
    const DrawFn saved = Draw;
    Draw = CountingDraw;
    CountingDraws = 0;
    constexpr int kGames = 2000;
    DOSFILE out;
    const std::string path = f.folder + "/count.out";
    if (!out.create(path.c_str())) std::abort();
    for (int i = 0; i < kGames; ++i) {
      SetUpGame(*game, i);
      simulateGame(*game);
      writeGameResult(out, *game);
      freeStats(*game);
    }
    out.close();
    Draw = saved;
    f.drawsPerGame = CountingDraws / kGames;
  }
  SeedRandom(1);
  for (auto _ : state) {
    int32_t sum = 0;
    for (long i = 0; i < f.drawsPerGame; ++i) sum += RandomRange(0, 99);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["draws/game"] = (double)f.drawsPerGame;
  state.counters["games/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceDraws)->Unit(benchmark::kMicrosecond);

// Collects the rates for the table printed after the runs.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("games/s");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto rate = [&](const char* name) {
    auto it = reporter.rates.find(name);
    return it == reporter.rates.end() ? 0.0 : it->second;
  };
  const double a = rate("BM_SimulateGame"), b = rate("BM_WriteGameResult"), c = rate("BM_SimulateAndWrite"),
               d = rate("BM_ReferenceDraws");
  std::printf("\nGames per second on one core (goal for (a): 10,000 or more):\n");
  std::printf("  (a) simulateGame with its statistics store   %10.0f\n", a);
  std::printf("  (b) writeGameResult into game.out             %10.0f\n", b);
  std::printf("  (c) both                                      %10.0f\n", c);
  std::printf("  reference: the draws of a game alone          %10.0f\n", d);
  if (b > 0) std::printf("  ratio of (a) to (b)                           %10.2f\n", a / b);
  std::printf("  (a) %s the goal\n", a >= 10000 ? "meets" : "misses");
  return 0;
}
