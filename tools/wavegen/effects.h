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

// Pieces the effects are made of.
// A sine (or other wave) that sweeps from f0 to f1 under an exponential decay.
Track chirp(double sec, double f0, double f1, double decay, Wave w = Wave::Sine);
// Noise through a low-pass whose corner sweeps from c0 to c1 Hz, rising to
// a peak at the given fraction of the length and falling.
Track whoosh(double sec, double c0, double c1, double peakAt, uint32_t seed);
// A short click: a decaying tone with a burst of noise on top.
Track click(double sec, double f, double decay, double noise, uint32_t seed);
// A knock on something hard and hollow.
Track knock(double sec, double f, uint32_t seed);
// A bell.
Track ting(double sec, double f);

}  // namespace synth
