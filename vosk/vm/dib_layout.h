// Where the parts of a packed DIB (header, colours or masks, pixels) lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "win.h"

namespace vmdib {

constexpr DWORD kBitFields = 3;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;

inline BITMAPINFOHEADER header(const void* dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  return h;
}

// Colours used, or 2^bits for 8 bits or fewer, else 0.
inline uint32_t colorCount(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return h.biClrUsed;
  if (h.biBitCount <= 8) return 1u << h.biBitCount;
  return 0;
}

// Bytes of the colour table, or of the three masks with bit fields.
inline size_t tableBytes(const BITMAPINFOHEADER& h) {
  if (h.biCompression == kBitFields) return 12;
  return (size_t)colorCount(h) * 4;
}

inline size_t pixelOffset(const BITMAPINFOHEADER& h) { return h.biSize + tableBytes(h); }

inline size_t rowBytes(int32_t width, int bits) { return (size_t)(((int64_t)width * bits + 31) / 32) * 4; }

}  // namespace vmdib
