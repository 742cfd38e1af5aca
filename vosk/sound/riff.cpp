/*
 * Parses a RIFF WAVE image that lies wholly in memory. readWaveImage has findWaveForm bound the
 * form, then searches those bounds twice with findChunk, for the format and for the data, so the
 * two may come in either order. Offsets count from the start of the file, and each function writes
 * its output only on success.
 */
#include "riff.h"

#include <cstring>

namespace riff {

bool findChunk(const uint8_t* bytes, size_t begin, size_t end, const char* id, Chunk* out) {
  size_t at = begin;
  // end >= 8 is tested first because end - 8 is unsigned and would wrap for a smaller end.
  while (end >= 8 && at <= end - 8) {
    uint32_t size = GetLe32(bytes + at + 4);
    size_t data = at + 8;
    if (size > end - data) return false;  // runs past its parent: damaged
    if (std::memcmp(bytes + at, id, 4) == 0) {
      out->data = data;
      out->size = size;
      return true;
    }
    // The last term is the pad byte: a chunk of 3 bytes puts the next header 12 bytes after this
    // one.
    size_t next = data + size + (size & 1);
    if (next <= at) return false;
    at = next;
  }
  return false;
}

bool findWaveForm(const uint8_t* bytes, size_t size, size_t* begin, size_t* end) {
  if (!bytes || size < 12) return false;
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
  uint32_t riffSize = GetLe32(bytes + 4);
  if (riffSize < 4) return false;
  size_t formEnd = (size_t)riffSize + 8;
  if (formEnd > size) formEnd = size;  // a short file: only what is there counts
  *begin = 12;
  *end = formEnd;
  return true;
}

bool readWaveImage(const uint8_t* bytes, size_t size, WaveImage* out) {
  size_t begin, end;
  if (!findWaveForm(bytes, size, &begin, &end)) return false;
  Chunk fmt;
  if (!findChunk(bytes, begin, end, "fmt ", &fmt) || fmt.size < 16) return false;
  const uint8_t* f = bytes + fmt.data;
  uint16_t tag = GetLe16(f);
  uint16_t extra = 0;
  if (tag != 1) {
    if (fmt.size < 18) return false;
    extra = GetLe16(f + 16);
    if (extra > fmt.size - 18) return false;
  }
  std::vector<uint8_t> format(18 + (size_t)extra, 0);
  std::memcpy(format.data(), f, 16);
  format[16] = (uint8_t)extra;
  format[17] = (uint8_t)(extra >> 8);
  if (extra) std::memcpy(format.data() + 18, f + 18, extra);
  Chunk data;
  if (!findChunk(bytes, begin, end, "data", &data)) return false;
  out->format.swap(format);
  out->data.assign(bytes + data.data, bytes + data.data + data.size);
  return true;
}

}  // namespace riff
