// The default picture of the report pages: a dark turf green with broad
// diagonal mowing bands and a sprinkle of lighter blades. Every part of it
// repeats with the tile's size, so the tiles meet without a seam.
#include "gif.h"

namespace pagegif {

namespace {

constexpr int kTile = 128;

// A hash of the position within the tile.
uint32_t Hash(int x, int y) {
  uint32_t h = (uint32_t)(x & (kTile - 1)) * 73856093u ^ (uint32_t)(y & (kTile - 1)) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

}  // namespace

Picture PageBackground() {
  Picture p;
  p.width = p.height = kTile;
  // Two band shades, each with a darker and a lighter blade.
  p.colours = {0x1E3A28, 0x1A3324, 0x24452F, 0x21402B, 0x1C3626, 0x274B33, 0x183021, 0x2B5238};
  p.pixels.resize((size_t)kTile * kTile);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      // Bands 32 pixels wide along the diagonal: 128 is a whole number of them.
      const bool light = ((x + y) / 32) % 2 == 1;
      const uint32_t h = Hash(x, y) % 100;
      uint8_t c = light ? 3 : 0;
      if (h < 6)
        c = light ? 5 : 2;  // a lighter blade
      else if (h < 12)
        c = light ? 4 : 1;  // a darker one
      else if (h < 13)
        c = light ? 7 : 6;
      p.pixels[(size_t)y * kTile + x] = c;
    }
  }
  return p;
}

}  // namespace pagegif
