// One seeded unattended game with 15-minute quarters between two teams of
// the shipped 30-team league, played on the game driver over the headless
// services; the rosters, plans and coaching data are loaded outside the
// timing. Goal: at most 2 s of CPU a game in a Release build. Beside it,
// in the same run, the set-up it leaves out (game.in, the rosters, plans
// and coaching data, the coin toss and the first play call).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/sim_folder.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"

namespace {

using namespace sim;

// Counts the simulation's ticks: the replay records every one.
class TickCounter : public HeadlessPresentationServices {
 public:
  void RecordTick() override { ++ticks; }
  long ticks = 0;
};

struct Fixture {
  simbench::ShippedWorkFolder folder;
  GameIn in;
  Fixture() {
    handoff::LdiBlock all;
    all.leagueGameType = 1;
    all.fatigue = all.fumbles = all.injuries = all.interceptions = all.penalties = all.clock40 = 1;
    std::string error;
    if (!WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 17}, 2, &all) || !ReadGameIn("game.in", &in, &error)) {
      std::fprintf(stderr, "game.in: %s\n", error.c_str());
      std::exit(1);
    }
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void Begin(GameDriver& g, uint16_t seed) {
  std::string error;
  if (!g.BeginUnattendedGame(TheFixture().in.setup, seed, TheFixture().in.firstHalfPlans, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

void BM_WholeGame(benchmark::State& state) {
  TheFixture();
  HeadlessFrameServices frame;
  TickCounter presentation;
  GameDriver g(frame, presentation);
  uint16_t seed = 1;
  long ticks = 0, games = 0, plays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int n = 0;
    g.playObserver = [&n](const PlayResult&, const int16_t*, int16_t, int16_t) { ++n; };
    std::remove("game.out");  // every game appends its block
    Begin(g, seed++);
    presentation.ticks = 0;
    state.ResumeTiming();
    GameDriver::GameEnd end = g.RunGame();
    benchmark::DoNotOptimize(end);
    state.PauseTiming();
    ticks += presentation.ticks;
    plays += n;
    ++games;
    state.ResumeTiming();
  }
  state.counters["ticks_per_game"] = benchmark::Counter((double)ticks / (double)games);
  state.counters["plays_per_game"] = benchmark::Counter((double)plays / (double)games);
  state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
  state.counters["goal_s"] = 2.0;
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(8);

// The reference: what the game's timing leaves out.
void BM_GameSetUp(benchmark::State& state) {
  TheFixture();
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g(frame, presentation);
  uint16_t seed = 1;
  for (auto _ : state) {
    Begin(g, seed++);
    benchmark::DoNotOptimize(g.situation.ballSpot);
  }
}
BENCHMARK(BM_GameSetUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
