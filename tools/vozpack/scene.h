// Pictures drawn from a list of operations: gradients, glows, polygons,
// ellipses, lines, a playing field in perspective, a football, sparkles,
// text in the TrueType faces and small pictures spelt out row by row, each
// in palette indices (ramps of the
// archive's palette), with ordered dithering between the steps of a ramp.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scene {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char>& px;
  // The archive's palette (256 RGB triples): a glow only brightens.
  const unsigned char* rgb = nullptr;
};

// Draws every operation of ops in order; fonts are looked up by face name
// ("DejaVuSans-Bold") in fontDir. Throws std::runtime_error on a bad op.
void draw(Picture& p, const nlohmann::json& ops, const std::string& fontDir);

}  // namespace scene
