// Reading a captured frame's pixels back in run tests: how many pixels of
// some colours lie in a rectangle, for what a golden frame alone does not
// say (a popup not drawn over, a box inside the screen).
#pragma once

#include <gtest/gtest.h>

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

}  // namespace framepixels
