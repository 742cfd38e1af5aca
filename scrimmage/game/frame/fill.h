// The flood fill of the in-game screens (a pressed arrow painted in): every
// pixel of the drawing target 4-connected to the seed through the seed's
// colour, inside the clip rectangle (whether or not clipping is on), takes
// the fill colour. Pending points wait on a stack in the module's work
// area, 4,100 of them at most: a fill that would need more stops there with
// a line on the debug output, the rest left unpainted.
#pragma once

#include <cstdint>

constexpr int kFillStackPoints = 4100;

void FloodFill(int x, int y, int colour);
// The fill's stack (emptied at the start of every fill). Push is false,
// storing nothing, when the stack is full; Pop is false when it is empty.
bool PushFillPoint(int x, int y);
bool PopFillPoint(int16_t* x, int16_t* y);
int FillStackDepth();
