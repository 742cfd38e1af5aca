// Tests and benchmarks only: two teams' uniforms for the field palette,
// team 0 in white with red, team 1 in blue with gold.
#pragma once

#include <cstring>

#include "scrimmage/field/field_palette.h"

inline void UseTestUniforms(FieldLook& look) {
  const uint8_t colours[2][6][3] = {
      {{60, 60, 60}, {58, 58, 58}, {50, 8, 8}, {50, 8, 8}, {60, 60, 60}, {50, 8, 8}},
      {{8, 16, 48}, {56, 48, 20}, {8, 16, 48}, {56, 48, 20}, {56, 48, 20}, {8, 16, 48}}};
  for (int t = 0; t < 2; ++t) {
    std::memcpy(look.team[t].uniform, colours[t], sizeof colours[t]);
    look.team[t].numberColour = t ? 3 : 4;
  }
}
