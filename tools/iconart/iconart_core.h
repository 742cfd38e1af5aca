// The program's icon: a football on its side, drawn at any size with soft
// edges, for the desktop's icon theme.
#pragma once

#include <cstdint>
#include <vector>

namespace iconart {

// size x size pixels, RGBA, rows top to bottom; the corners are clear.
std::vector<uint8_t> DrawFootball(int size);

}  // namespace iconart
