// Renders every sequence of a choreography for 16 directions and makes the
// two animation sets of it: 16 directions, and 8 (every second one). A
// mirrored sequence uses its twin's cells, drawn mirrored, with number maps
// of its own.
#pragma once

#include <string>
#include <vector>

#include "animfile.h"
#include "choreo.h"
#include "model.h"
#include "raster.h"

namespace figures {

struct AnimationSets {
  std::vector<SequenceOut> eight, sixteen;
};

bool BuildAnimations(const Model& model, const Choreography& choreography, const Camera& camera, int threads,
                     AnimationSets* out, std::string* why);

// The scene of one frame of a sequence seen from a direction (0-15): the
// figure, or a pair's two figures.
std::vector<Rendered> RenderFrame(const Model& model, const Choreography& choreography, const Camera& camera,
                                  int sequence, int frame, int direction16);

}  // namespace figures
