// One seeded unattended game with 15-minute quarters between two teams of
// the shipped 30-team league (the game of sim_bench), three ways, in the
// same run and from the same game.in: through the action game module's
// frame loop with nothing drawn, on the game driver alone, and by the fast
// simulation. The module's game and the driver's are the same game (same
// plays, same ticks); the set-up (game.in, rosters, plans, coaching data,
// the toss, game.sav) stays outside the timing. Goal: at most 2 s of CPU a
// game in a Release build.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/sim_folder.h"
#include "fastsim.h"
#include "game_queue.h"
#include "vosk/host/host.h"
#include "scrimmage/game/frame/action_module.h"
#include "scrimmage/game/frame/game_flow.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"
#include "team_ratings.h"

namespace {

struct Fixture {
  simbench::ShippedWorkFolder folder;
  sim::GameIn in;
  Fixture() {
    handoff::LdiBlock all;
    all.leagueGameType = 1;
    all.fatigue = all.fumbles = all.injuries = all.interceptions = all.penalties = all.clock40 = 1;
    std::string error;
    if (!sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 17}, 2, &all) ||
        !sim::ReadGameIn("game.in", &in, &error)) {
      std::fprintf(stderr, "game.in: %s\n", error.c_str());
      std::exit(1);
    }
    fAppActive = 1;
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void Counters(benchmark::State& state, long ticks, long games) {
  state.counters["ticks_per_game"] = benchmark::Counter((double)ticks / (double)games);
  state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
  state.counters["goal_s"] = 2.0;
}

// Through the module: StartGame and BeginSession as QXMain runs them, then
// RunFrame until the game leaves the module.
void BM_ModuleGame(benchmark::State& state) {
  TheFixture();
  int32_t seed = 1;
  long ticks = 0, games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove("game.out");
    auto game = std::make_unique<ActionGame>();
    std::string error;
    if (!StartGame(*game, seed++, "", &error) || !BeginSession(*game, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    const uint16_t before = GameTickCounter;
    state.ResumeTiming();
    try {
      for (;;) RunFrame(*game);
    } catch (const sim::ModuleExit&) {
    }
    state.PauseTiming();
    ticks += (uint16_t)(GameTickCounter - before);
    ++games;
    game.reset();
    state.ResumeTiming();
  }
  Counters(state, ticks, games);
}
BENCHMARK(BM_ModuleGame)->Unit(benchmark::kMillisecond)->Iterations(8);

// The driver alone over its headless services, the same seeds.
void BM_DriverGame(benchmark::State& state) {
  TheFixture();
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  uint16_t seed = 1;
  long ticks = 0, games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove("game.out");
    std::string error;
    if (!g.BeginUnattendedGame(TheFixture().in.setup, seed++ & 63, TheFixture().in.firstHalfPlans, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    state.ResumeTiming();
    const sim::GameDriver::GameEnd end = g.RunGame();
    benchmark::DoNotOptimize(end);
    state.PauseTiming();
    ticks += end.ticks;
    ++games;
    state.ResumeTiming();
  }
  Counters(state, ticks, games);
}
BENCHMARK(BM_DriverGame)->Unit(benchmark::kMillisecond)->Iterations(8);

// The fast simulation of the same game.in's game.
void BM_FastSimulation(benchmark::State& state) {
  TheFixture();
  hurryup::QueuedGame queued;
  std::string error;
  if (hurryup::ReadQueuedGame("game.in", 1, &queued, &error) != hurryup::QueueStep::kGame) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  auto game = std::make_unique<fastsim::FastGame>();
  for (auto _ : state) {
    state.PauseTiming();
    game->qtrLength = (int16_t)queued.qtrLength;
    game->rules = queued.rules;
    for (int s = 0; s < 2; ++s)
      if (!fastsim::loadTeamRatings(queued.teamId[s], queued.leaguePath[s].c_str(), queued.leagueName[s].c_str(),
                                    game->team[s], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
      }
    for (fastsim::TeamBlock& t : game->team) fastsim::pickBallCarriers(t);
    fastsim::clearGame(*game);
    state.ResumeTiming();
    fastsim::simulateGame(*game);
    benchmark::DoNotOptimize(game->team[0].periods);
    state.PauseTiming();
    fastsim::freeStats(*game);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FastSimulation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
