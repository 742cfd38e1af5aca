// Reading a captured frame's pixels back in run tests: how many pixels of
// some colours lie in a rectangle, for what a golden frame alone does not
// say (a popup not drawn over, a box inside the screen).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "golden/golden.h"

namespace framepixels {

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> palette;
  uint8_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

inline Frame read(const std::string& png) {
  Frame f;
  const std::string why = golden::ReadCapturedFrame(png, &f.width, &f.height, &f.pixels, &f.palette);
  EXPECT_TRUE(why.empty()) << png << ": " << why;
  return f;
}

// Pixels of the colours in [left, right) x [top, bottom).
inline int count(const Frame& f, int left, int top, int right, int bottom, std::initializer_list<int> colours) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, f.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, f.width); ++x)
      for (int c : colours) n += f.at(x, y) == c;
  return n;
}

// Pixels in [left, right) x [top, bottom) that differ between two frames of
// the same size (all of them when the sizes differ).
inline int differing(const Frame& a, const Frame& b, int left, int top, int right, int bottom) {
  if (a.width != b.width || a.height != b.height) return (right - left) * (bottom - top);
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, a.width); ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// Pixels in the rectangle whose colour (by the frame's palette) is pred's.
template <typename Pred>
int countColour(const Frame& f, int left, int top, int right, int bottom, Pred pred) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, f.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, f.width); ++x) {
      const uint8_t i = f.at(x, y);
      if (i < f.palette.size() && pred(f.palette[i])) ++n;
    }
  return n;
}

}  // namespace framepixels
