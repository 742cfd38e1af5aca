// Texts of the link's messages: from the other machine, ended inside their
// fields. The numbers are in vosk/io/bytes.h.
#pragma once

#include <cstdint>
#include <cstring>

namespace link_bytes {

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
