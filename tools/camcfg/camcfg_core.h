// The camera settings block from its readable source: the mode and targets,
// the free and static state, a record for each mode and target area, and
// the view slots, little-endian as the game reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camcfg {

constexpr int kBlockBytes = 1472;

// False with the reason for a source that is not JSON, names an unknown
// mode or target, or has a value out of range (focal lengths 512-16384 or
// 0, zoom 16-320 or 0, ten slots at most).
bool Compile(const std::string& source, std::vector<uint8_t>* out, std::string* why);

}  // namespace camcfg
