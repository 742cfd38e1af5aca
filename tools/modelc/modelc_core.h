// The model compiler: readable model sources into the model file.
//
// A source is one JSON object per model:
//   {"number": 0, "radius": 60, "depthOrder": false,
//    "subobjects": [{"slot": 0 | null, "axis": i | null, "reference": i | null,
//                    "vertices": [[x, y, z], ...]  or  "verticesOf": k,
//                    "variants": [{"drawn": true, "faces": [
//                        {"cull": 0-3, "filled": true, "textured": false,
//                         "flag3": false, "line": c, "fill": c, "texture": n,
//                         "normal": i, "vertices": [i, ...]}]}]}]}
// "verticesOf" shares the vertex array of an earlier sub-object of the
// model. Normals and ordering axes are entries of the vertex array. Model
// numbers not given by any source are written as empty models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modelc {

constexpr int kMaxVertices = 255;
constexpr int kMaxFaceIndices = 20;

// The whole file ("DAT:", the payload length, the payload) from the sources'
// texts; false with the reason (naming the source) on any fault.
bool Compile(const std::vector<std::string>& names, const std::vector<std::string>& texts,
             std::vector<uint8_t>* out, std::string* why);

}  // namespace modelc
