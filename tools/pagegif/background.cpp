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

namespace pagegif {

namespace {

// A hash of a position within a tile of size n (a power of two).
uint32_t TileHash(int x, int y, int n, uint32_t seed) {
  uint32_t h = (uint32_t)(x & (n - 1)) * 73856093u ^ (uint32_t)(y & (n - 1)) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

Picture Blank(int n, std::vector<uint32_t> colours) {
  Picture p;
  p.width = p.height = n;
  p.colours = std::move(colours);
  p.pixels.assign((size_t)n * n, 0);
  return p;
}

// A dark slate board with a faint chalk haze and a few plays drawn on it:
// circles and crosses in rows, arrows between them.
Picture Chalkboard() {
  constexpr int n = 128;
  Picture p = Blank(n, {0x1F2A26, 0x233029, 0x2A372F, 0x55605A, 0x7A847E});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint32_t h = TileHash(x, y, n, 1) % 100;
      p.pixels[(size_t)y * n + x] = h < 18 ? 1 : h < 22 ? 2 : 0;
    }
  auto put = [&](int x, int y, uint8_t c) { p.pixels[(size_t)((y % n + n) % n) * n + ((x % n + n) % n)] = c; };
  // Circles of the offence and crosses of the defence, on the tile's grid
  // so that the marks go on over every edge.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) {
      int cx = col * 32 + 16, cy = row * 64 + 44;
      for (int a = 0; a < 40; ++a) {
        static const int dx[40] = {5, 5, 5, 4, 4, 3, 3, 2, 1, 0, 0, -1, -2, -3, -3, -4, -4, -5, -5, -5,
                                   -5, -5, -5, -4, -4, -3, -3, -2, -1, 0, 0, 1, 2, 3, 3, 4, 4, 5, 5, 5};
        static const int dy[40] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5, 4, 4, 3, 3, 2, 1, 0,
                                   0, -1, -2, -3, -3, -4, -4, -5, -5, -5, -5, -5, -5, -4, -4, -3, -3, -2, -1, 0};
        put(cx + dx[a], cy + dy[a], 4);
      }
      int xx = cx + 8, xy = cy - 24;
      for (int d = -4; d <= 4; ++d) {
        put(xx + d, xy + d, 3);
        put(xx + d, xy - d, 3);
      }
      // A route: up from the circle, then out.
      for (int d = 7; d < 20; ++d) put(cx, cy - d, 3);
      for (int d = 0; d < 10; ++d) put(cx + d, cy - 20 - d / 2, 3);
    }
  return p;
}

// A ball's hide: brown with round pebbles, lighter on their tops.
Picture Leather() {
  constexpr int n = 64;
  Picture p = Blank(n, {0x5A2F14, 0x4E2811, 0x6B3A1B, 0x7A4522, 0x43220E});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pebbles on an 8-pixel grid, each row of them shifted by half.
      int gx = x + ((y / 8) % 2) * 4;
      int px = gx % 8 - 4, py = y % 8 - 4;
      int d = px * px + py * py;
      uint8_t c = d <= 6 ? (py < 0 ? 3 : 2) : d <= 10 ? 0 : 4;
      if (c == 0 && TileHash(x, y, n, 2) % 100 < 10) c = 1;
      p.pixels[(size_t)y * n + x] = c;
    }
  return p;
}

// Turf with a chalk yard line every 32 pixels and short hash marks
// between them.
Picture YardLines() {
  constexpr int n = 64;
  Picture p = Blank(n, {0x23502D, 0x1F4828, 0x285A33, 0xD8DED6, 0xB9C2B8});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t c = ((y / 16) % 2) ? 2 : 0;
      if (TileHash(x, y, n, 3) % 100 < 8) c = 1;
      if (x % 32 == 0 || x % 32 == 1) c = TileHash(x, y, n, 4) % 100 < 15 ? 4 : 3;
      if ((x % 32 == 16) && (y % 32 < 6)) c = 3;
      p.pixels[(size_t)y * n + x] = c;
    }
  return p;
}

}  // namespace

bool PagePicture(const std::string& kind, Picture* out) {
  if (kind == "turf")
    *out = PageBackground();
  else if (kind == "chalk")
    *out = Chalkboard();
  else if (kind == "leather")
    *out = Leather();
  else if (kind == "yards")
    *out = YardLines();
  else if (kind == "none")
    *out = Blank(8, {0xFFFFFF, 0xFFFFFF});
  else
    return false;
  return true;
}

}  // namespace pagegif
