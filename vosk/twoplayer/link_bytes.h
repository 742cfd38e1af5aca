// Little-endian fields of the link's messages, and texts from the other
// machine ended inside their fields.
#pragma once

#include <cstdint>
#include <cstring>

namespace link_bytes {

inline uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t U32(const unsigned char* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline void PutU16(unsigned char* p, uint16_t v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
}
inline void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

// Copies the text of a field of `field` bytes into out (size bytes): at most
// field - 1 and size - 1 characters, always ended.
inline void Text(char* out, size_t size, const unsigned char* p, size_t field) {
  if (size == 0) return;
  size_t limit = field ? field - 1 : 0;
  if (limit > size - 1) limit = size - 1;
  size_t n = 0;
  while (n < limit && p[n]) ++n;
  std::memcpy(out, p, n);
  out[n] = 0;
}

// Puts at most field - 1 characters of text into a cleared field.
inline void PutText(unsigned char* p, size_t field, const char* text) {
  if (!text || field == 0) return;
  size_t n = std::strlen(text);
  if (n > field - 1) n = field - 1;
  std::memcpy(p, text, n);
}

}  // namespace link_bytes
