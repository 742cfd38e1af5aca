#pragma once

#include "synth.h"

namespace synth {

// Theme track n (0-4): "theme1.wav" .. "theme5.wav".
Track theme(int n);

}  // namespace synth
