// A C string copied into a fixed text field of the files and screens: as
// much as fits, always terminated. A longer text is cut at the field's end
// on purpose.
#pragma once

#include <cstddef>

inline void CopyToField(char* to, size_t size, const char* from) {
  if (size == 0) return;
  size_t n = 0;
  if (from)
    for (; n + 1 < size && from[n]; ++n) to[n] = from[n];
  to[n] = 0;
}
