// The one writer of VOZ archives: vozpack packs the screens' art with it and
// teamart the team, controller and stadium art. An archive is a global
// palette and named cells, each with its position, its pixels and, when it
// carries one, its own palette and the range of entries that palette covers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace voz {

struct Rgb {
  uint8_t r = 255, g = 0, b = 255;  // free entries are magenta, as the reader looks for them
};
using Palette = std::array<Rgb, 256>;

// The free marker; the reader takes red >= 240, green 0, blue >= 240.
constexpr Rgb kFree{255, 0, 255};
inline bool IsFree(const Rgb& c) { return c.r >= 240 && c.g == 0 && c.b >= 240; }

struct Cell {
  std::string name;  // 1-8 characters, upper case
  int x = 0, y = 0, w = 0, h = 0;
  bool ownPalette = false;
  int palFrom = 0, palTo = 0;  // the entries the own palette covers
  Palette palette;             // the own palette: entries outside palFrom..palTo are written free
  std::vector<uint8_t> px;     // w x h, rows from the top; 0 is transparent
};

// A palette with the system's static colours (0-9, 246-255) and every other
// entry free.
Palette StaticPalette();

// Applies a palette description (a JSON array of {"index", "rgb"} entries
// and {"from", "to", "ramp": [rgb, rgb]} ramps over 10-245) to a palette.
// Throws std::runtime_error on a bad description.
void ApplyPaletteDescription(const nlohmann::json& description, Palette& palette);

// The static palette with the description under "palette" of a screens'
// style file (UI.json) applied. Throws std::runtime_error when it cannot be
// read or is not one.
Palette StylePalette(const std::string& uiJson);

// Checks the cells (names, sizes, ranges, no name twice) and writes the
// archive through a temporary name that then replaces the file. Throws
// std::runtime_error with the reason on failure; the old file then stays.
void WriteArchive(const std::string& path, const Palette& global, const std::vector<Cell>& cells);

}  // namespace voz
