// FLC files from indexed frames: the first frame as BYTE_RUN (or BLACK or
// FLI_COPY when smaller), later ones as DELTA_FLC against the frame before,
// a closing ring frame (the last frame back to the first) for clips that
// loop, every frame under 99,999 bytes, and a palette chunk in the first
// frame (the game's player skips it; other players show the colours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flcenc {

struct Clip {
  int width = 0, height = 0;  // an even width
  int speedMs = 100;
  bool loops = false;  // played round again: its last frame must equal its first
  uint8_t rgb[768] = {};  // 8-bit components
  std::vector<std::vector<uint8_t>> frames;  // width x height each
};

// The file; empty with the reason for a clip that cannot be written.
std::vector<uint8_t> Encode(const Clip& clip, std::string* why);

}  // namespace flcenc
