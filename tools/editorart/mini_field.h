// The play editor's small field pictures: the field view's gridiron drawn
// at a mini diagram's scaling, so that players scaled the same way stand
// on it where they stand on the big field. editorart (shape 9 of "pe.bmx")
// and vozpack (the standard picture in "playedit.voz") both draw it.
#pragma once

namespace minifield {

struct Scaling {
  int xDiv = 56, xAdd = 5;   // x: (13 x +- 28) / xDiv + xAdd
  int yDiv = 12, yAdd = 100;  // y: (3 (y - 810) +- 3) / yDiv + yAdd
};

struct Colours {
  int turf = 131, turf2 = 134, outside = 127, chalk = 151, hash = 148;
};

inline int roundBias(int v, int half) { return v >= 0 ? v + half : v - half; }
inline int miniX(const Scaling& s, int x) { return roundBias(13 * x, 28) / s.xDiv + s.xAdd; }
inline int miniY(const Scaling& s, int y) { return roundBias(3 * (y - 810), 3) / s.yDiv + s.yAdd; }

// set(x, y, colour) for every pixel of a width x height picture. The view's
// field runs from x 13 to 491, a yard is 9 view rows and the line of
// scrimmage is row 810.
template <typename Set>
void Draw(int width, int height, const Scaling& s, const Colours& c, Set set) {
  const int left = miniX(s, 13), right = miniX(s, 491);
  // The view row at the middle of a mini row, for its five-yard band.
  auto viewRow = [&](int r) { return 810 + (r - s.yAdd) * s.yDiv / 3; };
  for (int r = 0; r < height; ++r) {
    const int d = viewRow(r) - 810;
    const int band = (d >= 0 ? d : d - 44) / 45;
    const int turf = (band & 1) ? c.turf2 : c.turf;
    for (int x = 0; x < width; ++x) set(x, r, x < left || x > right ? c.outside : turf);
  }
  for (int k = -40; k <= 40; ++k) {
    const int r = miniY(s, 810 + 45 * k);
    if (r < 0 || r >= height) continue;
    for (int x = left; x <= right; ++x) set(x, r, c.chalk);
  }
  // Yard ticks along both sidelines.
  for (int k = -200; k <= 200; ++k) {
    if (k % 5 == 0) continue;
    const int r = miniY(s, 810 + 9 * k);
    if (r < 0 || r >= height) continue;
    set(left + 1, r, c.hash);
    set(right - 1, r, c.hash);
  }
  for (int r = 0; r < height; ++r) {
    set(left, r, c.chalk);
    set(right, r, c.chalk);
  }
}

}  // namespace minifield
