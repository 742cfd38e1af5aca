// The figure rasteriser: figures seen from the height of the game's
// cameras with a parallel projection, lit by one light into their
// materials' palette ramps, z-buffered at several samples a pixel, their
// shadow on the ground in the shadow entry, cut to the smallest cell.
#pragma once

#include <cstdint>
#include <vector>

#include "animfile.h"
#include "model.h"

namespace figures {

struct Camera {
  double elevation = 20;      // degrees above the ground the view looks down from
  double pixelsPerCm = 1024.0 / 2140.0 / 1.016;  // full size: 2140 x focal / distance at scale 1024
  int samples = 3;            // samples per pixel each way
  double ambient = 0.34, diffuse = 0.78;
  V3 light = Normalize(V3{-0.5, -0.55, 0.67});  // toward the light, from the viewer's upper left
  V3 sun = Normalize(V3{0.28, 0.06, -1});        // the shadow falls this way: a high sun, to the right
};

// One figure's picture: its cell, the cell's top-left corner from the
// scene's ground point, and the number map when a number shows.
struct Rendered {
  Cell cell;
  int ax = 0, ay = 0;
  bool hasMap = false;
  NumberMap map;
};

// Renders the figures of a scene (each a list of triangles). The first
// figure's picture holds every figure's shadow; each later figure's
// picture holds what of it shows in front of the others, so that drawn in
// order the pictures make the scene.
std::vector<Rendered> RenderScene(const Model& model, const std::vector<std::vector<Triangle>>& figures,
                                  const Camera& camera);

}  // namespace figures
