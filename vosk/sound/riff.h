// RIFF WAVE files: the chunk walk both the sound effects and the streamer
// use, over a whole file in memory. Every size is checked against what is
// left, so a damaged file is refused, never read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vosk/io/bytes.h"

namespace riff {

struct Chunk {
  size_t data = 0;  // offset of the chunk's contents
  uint32_t size = 0;
};

// Looks for the chunk with the four-character id among the chunks that
// start at begin and end by end (chunks are padded to an even length).
// False when it is not there or its contents would run past end.
bool findChunk(const uint8_t* bytes, size_t begin, size_t end, const char* id, Chunk* out);

// The "WAVE" form of a file: its contents lie from begin to end (the RIFF
// size, limited to the file).
bool findWaveForm(const uint8_t* bytes, size_t size, size_t* begin, size_t* end);

// A sound effect file: the format copy (18 bytes plus the extra bytes of a
// format other than PCM, the count field 0 for PCM) and all of the data.
struct WaveImage {
  std::vector<uint8_t> format;
  std::vector<uint8_t> data;
};
bool readWaveImage(const uint8_t* bytes, size_t size, WaveImage* out);

}  // namespace riff
