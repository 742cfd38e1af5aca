// The uniform preview of the team data screen ("UNIFORM"): a player turning
// once round in numbered cells, each part of his uniform drawn only in its
// own palette range so that the screen can shade the ranges from a team's
// colours.
#pragma once

#include <vector>

#include "emblem.h"
#include "uniform_plan.h"
#include "voz_writer.h"

namespace art {

// "UNIF01" to "UNIF16".
std::vector<voz::Cell> DrawUniformTurn(const Fonts& fonts);

}  // namespace art
