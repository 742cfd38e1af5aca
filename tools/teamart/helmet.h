// Football helmets drawn as solid shapes: a shell with a centre stripe, the
// face opening and ear hole, a face mask of bars, and the team's emblem as a
// decal on both sides. Turned about the upright axis, lit from the upper
// left in front, so that twelve turns make a smooth spin.
#pragma once

#include "canvas.h"

namespace art {

struct HelmetLook {
  bool stripe = true;
  // The decal: an emblem drawn on a square canvas of its own (no decal when
  // null).
  const Canvas* decal = nullptr;
};

// Draws the helmet into the box (x, y, w, h): turn 0 shows its left side with
// the face to the right of the picture; each quarter turn of 0.25 moves the
// face away from the viewer first.
void DrawHelmet(Canvas& canvas, double x, double y, double w, double h, double turn, const HelmetLook& look);

}  // namespace art
