// The player symbols by symbol kind: their corner points around a centre
// at a size. The editor draws them and editorart draws the shape table's
// pictures of them from the same points, so the heights agree.
#pragma once

namespace symbols {

enum Form { kNone, kUp, kDown, kCircle, kSquare };

inline Form FormOfKind(int kind) {
  switch (kind) {
    case 13: case 29: return kUp;
    case 17: case 32: return kDown;
    case 14: case 16: case 20: case 31: case 34: return kCircle;
    case 15: case 18: case 19: case 30: case 33: return kSquare;
    default: return kNone;
  }
}

struct Corners {
  int x[3] = {};  // triangle corners
  int y[3] = {};
  int left = 0, top = 0, right = 0, bottom = 0;  // box, both ends included
};

// The figure of kind at centre (x, y) and size s.
inline Corners CornersOf(Form f, int x, int y, int s) {
  Corners c;
  if (f == kUp) {
    const int px[3] = {x, x + 1 - s, x + s}, py[3] = {y - (s - 2), y + s - 1, y + s - 1};
    for (int i = 0; i < 3; ++i) c.x[i] = px[i], c.y[i] = py[i];
  } else if (f == kDown) {
    const int px[3] = {x, x + 1 - s, x + s}, py[3] = {y + s - 1, y - (s - 2), y - (s - 2)};
    for (int i = 0; i < 3; ++i) c.x[i] = px[i], c.y[i] = py[i];
  }
  if (f == kSquare) {
    c.left = x - s;
    c.right = x + s;
  } else {
    c.left = x + 1 - s;
    c.right = x + s;
  }
  c.top = y - (s - 2);
  c.bottom = y + s - 1;
  return c;
}

}  // namespace symbols
