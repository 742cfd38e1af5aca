// The movement step of a play: every tick each of the 22 players steers,
// moves and sorts the whole field by his distance (22 sorts of 22 a tick).
// Beside it, the same 22 sorts alone, and the standard library's stable
// sort of the same lists as the reference. A tick lasts 92 ms; the
// movement must be a small part of it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/movement.h"
#include "scrimmage/sim/test_players.h"

namespace {

using namespace sim;

// Two teams lined up over each other near midfield, the play live, each
// player running toward a point across the field from him.
struct Field {
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
  std::vector<std::unique_ptr<BarePlayer>> players;
  std::vector<FieldPoint> start, target;

  Field() {
    g.situation.ballSpot = 0;
    g.situation.ballX = 0;
    g.situation.offence = 0;
    g.situation.defence = 1;
    g.situation.Team(0).direction = 1;
    g.play.live = true;
    for (int t = 0; t < 2; ++t) g.sides[t].onField = true;
    for (int i = 0; i < 22; ++i) {
      const int team = i / 11, slot = i % 11;
      auto p = std::make_unique<BarePlayer>();
      p->team = team;
      p->offence = team == 0;
      p->fieldTeam = &g.sides[team];
      p->sideFlags = team == 0 ? 0 : kSideAttacksMinusY;
      p->x = (int16_t)(-1500 + slot * 300);
      p->y = (int16_t)(team == 0 ? -120 - (slot % 3) * 150 : 120 + (slot % 4) * 200);
      p->formationSlot = (uint8_t)slot;
      for (uint8_t& r : p->ratings) r = 60;
      p->startSpeed = 60;
      p->ApplyMovementRatings(g.movement);
      g.sides[team].players[slot] = p.get();
      g.play.players[g.play.playerCount++] = p.get();
      start.push_back(p->Position());
      target.push_back({(int16_t)-p->x, (int16_t)(team == 0 ? 1800 : -1800)});
      players.push_back(std::move(p));
    }
  }
  void Restart() {
    for (size_t i = 0; i < players.size(); ++i) {
      players[i]->x = start[i].x;
      players[i]->y = start[i].y;
      players[i]->velocityX = players[i]->velocityY = 0;
    }
  }
};

constexpr int kTicksPerPlay = 40;

void BM_MovementTick(benchmark::State& state) {
  Field f;
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % kTicksPerPlay == 0) f.Restart();
    for (size_t i = 0; i < f.players.size(); ++i) {
      f.players[i]->GoTo(f.target[i]);
      Move(*f.players[i]);
    }
    benchmark::DoNotOptimize(f.g.play.players[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovementTick);

// The 22 distance sorts of a tick, alone.
void BM_TwentyTwoSorts(benchmark::State& state) {
  Field f;
  for (auto _ : state) {
    for (const auto& p : f.players) SortPlayersByDistance(f.g, p->Position(), 0);
    benchmark::DoNotOptimize(f.g.play.players[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwentyTwoSorts);

// Reference: the standard library's stable sort of the same list by the
// same distances, 22 times.
void BM_TwentyTwoStableSortsReference(benchmark::State& state) {
  Field f;
  std::vector<PLAYER*> list(f.g.play.players, f.g.play.players + f.g.play.playerCount);
  for (auto _ : state) {
    for (const auto& p : f.players) {
      const FieldPoint at = p->Position();
      for (PLAYER* o : list) o->sortKey = (int16_t)std::min(Distance(at, o->Position()), 32767);
      std::stable_sort(list.begin(), list.end(), [](const PLAYER* a, const PLAYER* b) { return a->sortKey > b->sortKey; });
    }
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwentyTwoStableSortsReference);

}  // namespace

BENCHMARK_MAIN();
