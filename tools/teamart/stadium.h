// Stadium pictures: an elevated view from the side of the field with the
// stands across it, their lights and, above them, the sky and a skyline of
// the stadium's own, or the roof of a dome. Drawn from a readable source
// per stadium value, in the look of the stadium type of its cities.
#pragma once

#include <nlohmann/json.hpp>

#include "emblem.h"
#include "voz_writer.h"

namespace art {

struct StadiumDress {
  // The club a stadium is dressed for: its emblem in the middle of the
  // field, its colours (6-bit, colours 0 and 2) on the seats, the banners
  // and the end zones.
  const nlohmann::json* emblem = nullptr;
  uint8_t colour[2][3] = {};
};

// Checks a stadium source; throws std::runtime_error naming what is wrong.
void CheckStadium(const nlohmann::json& source);

// Draws the stadium of the given type (0 open grass, 1 open artificial
// turf, 2 dome) as a cell of the given size at the given screen position,
// with its own palette over 126-181 for the picture. A loading screen
// (full screen) also has a band at the foot in the style family, whose
// colours the given palette supplies (the cell's palette then covers
// 10-181).
voz::Cell DrawStadium(const nlohmann::json& source, int type, const StadiumDress* dress, const Fonts& fonts,
                      const std::string& name, int x, int y, int w, int h, bool loadingScreen,
                      const voz::Palette& style);

}  // namespace art

namespace art {

// One source of data/art/stadiums: the picture of a stadium value, or one
// drawn like another value's and dressed for the club of a logo number.
struct StadiumSource {
  int value = 0;
  std::string file;
  nlohmann::json design;
  int like = -1, dressFor = -1;
  int type = -1;  // the type it asks for when no city has its value
};

// Reads the sources, one per stadium value 0-33. Throws std::runtime_error
// naming the source at fault.
std::vector<StadiumSource> ReadStadiumSources(const std::string& folder);

}  // namespace art
