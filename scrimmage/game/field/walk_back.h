// After a play the players walk back, the offence to its huddle and the
// defence to a line, under one of three overview cameras; every step is
// drawn and lasts at least 100 ms.
#pragma once

#include <cstdint>

#include "scrimmage/game/field/field_camera.h"

namespace sim {
class GameDriver;
}

struct WalkBackPreset {
  int16_t heading;
  int32_t distance, height;
  int16_t focal;
  int32_t freeX;
  int32_t freeY;  // 0: from the line of scrimmage
  bool fromLine;
  int16_t pitch;
};
extern const WalkBackPreset kWalkBackPresets[3];
extern const int8_t kOffenceAcross[11];
extern const int8_t kOffenceDepth[11];
extern const int16_t kDefenceAcross[11];

// preset: -1 draws one from the presentation generator.
bool WalkBackStart(sim::GameDriver& g, int preset = -1);
bool WalkBackStep(sim::GameDriver& g);
bool WalkBackEnd(sim::GameDriver& g);
// Where each player of a team walks to (after the first step).
FieldPoint WalkBackSpot(int team, int player);
