// 8-bit pixels to the window's 32-bit pixels: one table lookup per pixel.
// Processors with byte permutes over 64-byte registers look up 64 pixels at
// a time in the table's four byte planes; others take the plain loop.
#include <cstring>

#include "internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

void plainLookup(const uint8_t* __restrict in, uint32_t* __restrict out, size_t n, const uint32_t* __restrict t) {
  for (size_t i = 0; i < n; ++i) out[i] = t[in[i]];
}

#if defined(__x86_64__)
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void permuteLookup(const uint8_t* __restrict in,
                                                                          uint32_t* __restrict out, size_t n,
                                                                          const PixelTable& t) {
  // Byte k of every entry: four 64-byte quarters per plane.
  __m512i q[4][4];
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) q[k][j] = _mm512_load_si512(t.planes[k] + 64 * j);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    __m512i idx = _mm512_loadu_si512(in + i);
    __mmask64 high = _mm512_movepi8_mask(idx);  // entries 128-255
    __m512i b[4];
    for (int k = 0; k < 4; ++k) {
      __m512i lo = _mm512_permutex2var_epi8(q[k][0], idx, q[k][1]);
      __m512i hi = _mm512_permutex2var_epi8(q[k][2], idx, q[k][3]);
      b[k] = _mm512_mask_blend_epi8(high, lo, hi);
    }
    // Bytes to pixels: within each 128-bit lane d0..d3 hold pixels 0-3,
    // 4-7, 8-11 and 12-15 of that lane's 16. The lane shuffles are the
    // zero-masked form with every lane kept: the plain form starts from an
    // undefined register, which the compiler takes for an uninitialised one.
    __m512i l01 = _mm512_unpacklo_epi8(b[0], b[1]), h01 = _mm512_unpackhi_epi8(b[0], b[1]);
    __m512i l23 = _mm512_unpacklo_epi8(b[2], b[3]), h23 = _mm512_unpackhi_epi8(b[2], b[3]);
    __m512i d0 = _mm512_unpacklo_epi16(l01, l23), d1 = _mm512_unpackhi_epi16(l01, l23);
    __m512i d2 = _mm512_unpacklo_epi16(h01, h23), d3 = _mm512_unpackhi_epi16(h01, h23);
    __m512i t0 = _mm512_maskz_shuffle_i64x2(0xFF, d0, d1, 0x44);
    __m512i t1 = _mm512_maskz_shuffle_i64x2(0xFF, d2, d3, 0x44);
    __m512i t2 = _mm512_maskz_shuffle_i64x2(0xFF, d0, d1, 0xEE);
    __m512i t3 = _mm512_maskz_shuffle_i64x2(0xFF, d2, d3, 0xEE);
    _mm512_storeu_si512(out + i, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0x88));
    _mm512_storeu_si512(out + i + 16, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0xDD));
    _mm512_storeu_si512(out + i + 32, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0x88));
    _mm512_storeu_si512(out + i + 48, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0xDD));
  }
  plainLookup(in + i, out + i, n - i, t.entries);
}

bool havePermutes() {
  static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return have;
}
#endif

}  // namespace

void convertPixels(const uint8_t* in, uint32_t* out, size_t n, const PixelTable& table) {
#if defined(__x86_64__)
  if (n >= 64 && havePermutes()) {
    permuteLookup(in, out, n, table);
    return;
  }
#endif
  plainLookup(in, out, n, table.entries);
}

void PixelTable::set(const RGBQUAD* colours) {
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = colours[i];
    entries[i] = ((uint32_t)c.rgbRed << 16) | ((uint32_t)c.rgbGreen << 8) | c.rgbBlue;
    planes[0][i] = c.rgbBlue;
    planes[1][i] = c.rgbGreen;
    planes[2][i] = c.rgbRed;
    planes[3][i] = 0;
  }
}

}  // namespace platform
