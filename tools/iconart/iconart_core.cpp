#include "tools/iconart/iconart_core.h"

#include <algorithm>
#include <cmath>

namespace iconart {

namespace {

struct Colour {
  float r, g, b, a;
};

// What covers one point of the picture, in the ball's own frame: u along
// the ball (-1 to 1 tip to tip), v across it (-1 to 1).
Colour Sample(float u, float v) {
  // A ball's outline: a lens, pointed at both tips.
  const float half = 1.0f - u * u;
  if (half <= 0) return {0, 0, 0, 0};
  const float edge = std::fabs(v) / half;
  if (edge > 1.0f) return {0, 0, 0, 0};
  // Leather, lit from the upper left, darker towards the rim.
  const float light = 0.78f + 0.22f * (-v * 0.6f - u * 0.3f) - 0.25f * edge * edge;
  Colour c{0.55f * light, 0.27f * light, 0.11f * light, 1};
  // The dark seam round the rim.
  if (edge > 0.90f) c = {0.22f, 0.10f, 0.04f, 1};
  // The white stripes near each tip.
  const float au = std::fabs(u);
  if (au > 0.58f && au < 0.68f && edge < 0.90f) c = {0.96f, 0.94f, 0.90f, 1};
  // The laces: a seam along the middle and stitches across it.
  if (au < 0.36f) {
    if (std::fabs(v) < 0.05f) c = {0.97f, 0.97f, 0.95f, 1};
    const float step = std::fmod(u + 0.36f, 0.12f);
    if (step < 0.045f && std::fabs(v) < 0.20f) c = {0.97f, 0.97f, 0.95f, 1};
  }
  return c;
}

}  // namespace

std::vector<uint8_t> DrawFootball(int size) {
  std::vector<uint8_t> out((size_t)size * size * 4, 0);
  if (size <= 0) return out;
  // The ball lies at 35 degrees, filling most of the square.
  const float angle = -0.61f, ca = std::cos(angle), sa = std::sin(angle);
  const float length = size * 0.47f, width = size * 0.27f;
  const int grid = 4;  // samples a side for each pixel: soft edges
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < grid; ++sy)
        for (int sx = 0; sx < grid; ++sx) {
          const float px = x + (sx + 0.5f) / grid - size / 2.0f, py = y + (sy + 0.5f) / grid - size / 2.0f;
          const float u = (px * ca - py * sa) / length, v = (px * sa + py * ca) / width;
          Colour c = Sample(u, v);
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      uint8_t* p = &out[((size_t)y * size + x) * 4];
      if (sum.a > 0) {
        p[0] = (uint8_t)std::lround(std::clamp(sum.r / sum.a, 0.0f, 1.0f) * 255);
        p[1] = (uint8_t)std::lround(std::clamp(sum.g / sum.a, 0.0f, 1.0f) * 255);
        p[2] = (uint8_t)std::lround(std::clamp(sum.b / sum.a, 0.0f, 1.0f) * 255);
      }
      p[3] = (uint8_t)std::lround(sum.a / (grid * grid) * 255);
    }
  return out;
}

}  // namespace iconart
