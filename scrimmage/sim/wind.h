// The wind's step after every play: a rule of the game, since it draws from
// the simulation generator, though the rain and snow it blows are only
// shown.
#pragma once

#include <cstdint>

namespace sim {

class GameDriver;

struct WindState {
  uint16_t calls = 0;  // 0-64999, then 0 again
};

void UpdateWind(GameDriver& g);

}  // namespace sim
