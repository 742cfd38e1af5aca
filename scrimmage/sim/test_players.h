// Tests only: a player of neither side, made without the pursuit kind's
// draw, so that tests of other steps keep their generator's sequence.
#pragma once

#include "players.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

struct KeepSimulationDraws {
  RandomGenerator kept = SimulationRandom;
};

class BarePlayer : private KeepSimulationDraws, public PLAYER {
 public:
  BarePlayer() { SimulationRandom = kept; }
  void Think() override {}
  void ChooseAnimation() override {}
};

}  // namespace sim
