// The per-tick state of a play as one number
// (positions, headings, sequences and frames, jobs and state flags of the
// players, the ball and its state, and the simulation generator's draw
// count), to find two runs alike tick by tick: tests, benchmarks and the
// two-machine tick hash.
#pragma once

#include <cstdint>

#include "game_driver.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

inline uint64_t PlayStateHash(const GameDriver& g) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int64_t v) {
    h ^= (uint64_t)v;
    h *= 1099511628211ull;
  };
  for (int i = 0; i < g.play.playerCount; ++i) {
    const PLAYER& p = *g.play.players[i];
    mix(p.x), mix(p.y), mix(p.heading), mix(p.anim.sequence), mix(p.anim.frame), mix(p.job), mix(p.stateFlags);
  }
  mix(g.ball.x), mix(g.ball.y), mix(g.ball.z), mix(g.ball.holdState), mix(g.play.ballState);
  mix(g.ball.carrier ? g.ball.carrier->formationSlot + 100 * g.ball.carrier->team : -1);
  mix(SimulationRandom.DrawCount());
  return h;
}

}  // namespace sim
