#pragma once

#include <string>

#include "synth.h"

namespace synth {

// A wave of the action game by its recipe and variant (the crowd beds'
// level 1-10, the tackles 1-5, the blocks 1-8 ...); false for an unknown
// recipe.
bool actionEffect(const std::string& recipe, int variant, Track* out);

}  // namespace synth
