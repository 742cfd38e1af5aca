// Full-screen pictures ("SCR:", usually ".scx"): magic, a size the loader
// does not use, the width (at most 820) and height, then bands of 10 rows
// (the last holds the rest), each a 32-bit packed length and an LZ stream.
#pragma once

#include <cstdint>

constexpr int kScxMaxWidth = 820;
constexpr int kScxBandRows = 10;

// Puts a w x h block of pixels at x, y of the drawing target, only the part
// that falls on the screen.
void PutClipped(const uint8_t* pixels, int x, int y, int w, int h);

// Draws the picture at x, y into the drawing target, cut to the screen.
// False when the file is missing, has another magic, zero sizes or a
// damaged band (the bands before it are drawn). A width beyond 820 is a
// broken invariant.
bool LoadScx(const char* name, int x, int y);
