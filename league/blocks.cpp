/*
 * Finds a tagged block and reads its length from the four little-endian bytes before its data,
 * masking off the top bit.
 */
#include "blocks.h"

#include <cstdio>

int32_t FindBlock(ReadBFile& file, const char* tag, int n) {
  int32_t at = file.Find(tag, n);
  FILE* f = file.GetStream();
  if (at < 8 || !f) return -1;
  unsigned char b[4];
  if (hostio::seekSet(f, at - 4) != 0 || std::fread(b, 1, 4, f) != 4) return -1;
  uint32_t length = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
  if (hostio::seekSet(f, at) != 0) return -1;
  return (int32_t)(length & 0x7FFFFFFF);
}
