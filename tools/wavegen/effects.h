#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace synth {

struct Effect {
  std::string name;
  Track track;
};

// The 43 front-end waves, in the order of the front end's wave table.
std::vector<Effect> frontEndEffects();

}  // namespace synth
