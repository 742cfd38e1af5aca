// The team-art archives: for every kind of the plan and each side, cells
// 0-33 of the logo-cell table (twelve turning frames each for the
// controller screen), drawn from the sources in data/art/teams.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "art_plan.h"
#include "emblem.h"
#include "inputs.h"
#include "voz_writer.h"

namespace art {

// One cell's source and the colours it is drawn in (6-bit components of
// team colours 0, 2 and 6).
struct TeamSource {
  int cell = 0;
  std::string file, label;
  bool generic = false;
  uint8_t colour[3][3] = {};
  nlohmann::json emblem;
  bool decal = true, stripe = true;
};

// Reads the 34 sources, one per cell, and gives each its club's colours
// from the clubs of the 30-team league (or its own when no club carries
// the cell's logo). Throws std::runtime_error naming the source at fault.
std::vector<TeamSource> ReadTeamSources(const std::string& folder, const std::vector<Club>& clubs);

// The colour of a team colour number (0, 2 or 6) of a source.
const uint8_t* SourceColour(const TeamSource& s, int colourNumber);

// The palette of one cell of a kind and side: its ramps in the given
// colours (6-bit: colours 0, 2, 6), every other entry free.
voz::Palette CellPalette(const artplan::TeamArchive& kind, int side, const uint8_t colours[3][3], bool generic);

// Draws every archive of the plan: kinds x sides, each the cells in order.
struct TeamArchives {
  std::array<std::array<std::vector<voz::Cell>, 2>, artplan::kKinds> cells;
};
TeamArchives DrawTeamArchives(const std::vector<TeamSource>& sources, const Fonts& fonts);

}  // namespace art
