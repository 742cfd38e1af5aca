#include "geometry.h"

namespace {

using u128 = unsigned __int128;

// Products of two 1.14 values, rounded.
inline int32_t mul14(int32_t a, int32_t b) { return (a * b + 8192) >> 14; }

// Fixed point with 96 fraction bits for the tables: sines, cosines and
// tangents are worked out once from integer series, so every machine builds
// the same tables bit for bit.
constexpr u128 kOne96 = (u128)1 << 96;

// a x b for two values below 1.0 (below 2^96), truncated; a few units of
// 2^-96 at most, far below what the tables keep.
u128 mul96(u128 a, u128 b) {
  const u128 mask = ((u128)1 << 64) - 1;
  const u128 a1 = a >> 64, a0 = a & mask, b1 = b >> 64, b0 = b & mask;
  return ((a1 * b1) << 32) + ((a1 * b0 + a0 * b1) >> 32) + ((a0 * b0) >> 96);
}

// The angle n x pi / 2^17 (n at most 2^15, a quarter turn at most) with 96
// fraction bits. pi x 2^112 from its hexadecimal expansion 3.243F6A88 85A308D3
// 13198A2E 0370...
u128 angle96(uint32_t n) {
  const u128 pi112 = ((u128)0x3243F6A8885A308DULL << 52) | (u128)0x313198A2E0370ULL;
  // n x pi x 2^96 / 2^17 = n x (pi x 2^111) / 2^32, the product below 2^128
  return ((u128)n * (pi112 >> 1)) >> 32;
}

// Sine and cosine of an angle of at most pi / 4 by their Taylor series.
void sinCos96(u128 x, u128* sinOut, u128* cosOut) {
  const u128 x2 = mul96(x, x);
  u128 s = 0, c = 0, term = x;
  for (int k = 1; term != 0; k += 2) {  // x^k / k!
    if ((k >> 1) & 1) s -= term; else s += term;
    term = mul96(term, x2) / (u128)((k + 1) * (k + 2));
  }
  term = kOne96;
  for (int k = 0; term != 0; k += 2) {
    if ((k >> 1) & 1) c -= term; else c += term;
    term = mul96(term, x2) / (u128)((k + 1) * (k + 2));
  }
  *sinOut = s;
  *cosOut = c;
}

// One quarter of a turn of rounded sines; the other quarters follow by
// symmetry, which rounding half to even keeps exact.
struct QuarterWave {
  int16_t v[16385];
  QuarterWave() {
    for (uint32_t a = 0; a <= 16384; ++a) {
      // a x pi / 32768; past an eighth of a turn the cosine of the rest.
      u128 s, c;
      const bool high = a > 8192;
      sinCos96(angle96(4 * (high ? 16384 - a : a)), &s, &c);
      const u128 value = high ? c : s;
      // Times 16384, rounded: no sine of these angles lies half-way.
      v[a] = (int16_t)((value + ((u128)1 << 81)) >> 82);
    }
  }
};

const QuarterWave& quarter() {
  static const QuarterWave q;
  return q;
}

// The tangents of the rounding limits of the first eighth of a turn:
// tan((k + 1/2) x pi / 2^16) x 2^64, truncated, for k from 0 to 16383. An
// angle of an eighth of a turn or less rounds to the number of limits its
// tangent lies above.
struct OctantLimits {
  uint64_t t[16384];
  // For the ratios from b / 2^14 on: the count of limits below b / 2^14,
  // where the search starts (a bucket holds at most a few limits).
  uint16_t start[16385];
  OctantLimits() {
    for (uint32_t k = 0; k < 16384; ++k) {
      u128 s, c;
      sinCos96(angle96(2 * k + 1), &s, &c);
      // s / c x 2^64 by long division (s < c).
      u128 r = s;
      uint64_t q = 0;
      for (int i = 0; i < 64; ++i) {
        r <<= 1;
        q <<= 1;
        if (r >= c) {
          r -= c;
          q |= 1;
        }
      }
      t[k] = q;
    }
    uint32_t k = 0;
    for (uint32_t b = 0; b <= 16384; ++b) {
      while (k < 16384 && t[k] < ((uint64_t)b << 50)) ++k;
      start[b] = (uint16_t)k;
    }
  }
};

const OctantLimits& limits() {
  static const OctantLimits l;
  return l;
}

// The angle of (den, num), 0 <= num <= den, den > 0, in units of pi / 2^16,
// rounded to nearest (no angle of whole numbers lies on a limit).
int32_t octantAngle(uint64_t num, uint64_t den) {
  const OctantLimits& l = limits();
  const u128 lhs = (u128)num << 64;
  // num / den x 2^32 truncated (num at most 2^31): its bucket's first count,
  // then the limits of the bucket one by one.
  uint32_t k = l.start[((num << 32) / den) >> 18];
  while (k < 16384 && lhs > (u128)den * l.t[k]) ++k;
  return (int32_t)k;
}

int16_t wrap16(int32_t v) { return (int16_t)(uint16_t)(uint32_t)v; }

// The roots of 0-255 rounded up, plus one: a start above the root of any
// value whose top bits they are.
struct RootStarts {
  uint8_t up[256];
  RootStarts() {
    for (uint32_t m = 0; m < 256; ++m) {
      uint32_t r = 0;
      while (r * r < m) ++r;
      up[m] = (uint8_t)(r + 1);
    }
  }
};

const RootStarts& roots() {
  static const RootStarts r;
  return r;
}

// The rounded root of a value above 32 bits: Newton's steps down from a
// start at or above the root, the root of the top bits from a table,
// rounded up, scaled back.
uint32_t roundedRoot64(uint64_t n) {
  const int bits = 64 - __builtin_clzll(n);
  const int shift = (bits - 7) & ~1;  // even, leaves 7 or 8 bits
  uint64_t s = (uint64_t)roots().up[n >> shift] << (shift >> 1);
  for (;;) {
    const uint64_t next = (s + n / s) >> 1;
    if (next >= s) break;
    s = next;
  }
  // s is now the floor of the root.
  return (uint32_t)(n - s * s > s ? s + 1 : s);
}

uint32_t roundedRoot(uint64_t n) { return n <= 0xFFFFFFFFu ? TsRoundedRoot32((uint32_t)n) : roundedRoot64(n); }

uint64_t square(int32_t a) { return (uint64_t)((int64_t)a * a); }

}  // namespace

namespace geometry_detail {

constexpr RootTable MakeRootTable() {
  RootTable t{};
  uint32_t r = 0;  // the floor of the root of m x 65536, rising with m
  for (uint32_t m = 0; m < 1024; ++m) {
    while ((r + 1) * (r + 1) <= m << 16) ++r;
    t.root[m] = (uint16_t)r;
    t.recip[m] = r ? (uint32_t)((1ULL << 31) / r) : 0;
  }
  return t;
}

constexpr RootTable kRootTable = MakeRootTable();

}  // namespace geometry_detail

int32_t TsSin(uint16_t angle) {
  const QuarterWave& q = quarter();
  const int r = angle & 16383;
  switch (angle >> 14) {
    case 0: return q.v[r];
    case 1: return q.v[16384 - r];
    case 2: return -q.v[r];
    default: return -q.v[16384 - r];
  }
}

int32_t TsCos(uint16_t angle) { return TsSin((uint16_t)(angle + 16384)); }

int32_t TsAtan2(int32_t x, int32_t y) {
  if (y == 0) y = 1;
  const uint64_t ax = (uint64_t)(x < 0 ? -(int64_t)x : x), ay = (uint64_t)(y < 0 ? -(int64_t)y : y);
  // The angle in units of pi / 2^16 (a half turn is 65536), rounded to the
  // nearest, by the symmetries of the first eighth of a turn.
  int32_t r = ay <= ax ? octantAngle(ay, ax) : 32768 - octantAngle(ax, ay);
  if (x < 0) r = 65536 - r;
  if (y < 0) r = -r;
  return (int32_t)(((uint32_t)r >> 1) & 0xFFFF);
}

int32_t TsSqrt(int32_t n) { return n <= 0 ? 0 : (int32_t)roundedRoot((uint64_t)n); }

int32_t TsHypotWide(int32_t a, int32_t b) { return (int32_t)roundedRoot(square(a) + square(b)); }

int32_t TsHypot3(int32_t a, int32_t b, int32_t c) { return (int32_t)roundedRoot(square(a) + square(b) + square(c)); }

int32_t TsMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  return (int32_t)(uint32_t)(uint64_t)((int64_t)a * b / c);
}

uint8_t HeadingTo(FieldPoint from, FieldPoint to) {
  int16_t dx = wrap16(to.x - from.x), dy = wrap16(to.y - from.y);
  int16_t angle = (int16_t)(uint16_t)TsAtan2(dx, dy);
  return (uint8_t)((angle >> 8) - 64);
}

FieldPoint PointFromHeading(int16_t length, uint8_t heading) {
  uint16_t a = (uint16_t)(heading << 8);
  return FieldPoint{wrap16(-((length * TsSin(a)) >> 14)), wrap16((length * TsCos(a)) >> 14)};
}

void StepAlongHeading(FieldPoint* point, uint8_t heading, int32_t distance) {
  if (!point) return;
  if (heading == 0) {
    point->y = wrap16(point->y + distance);
    return;
  }
  uint16_t a = (uint16_t)(heading << 8);
  point->x = wrap16(point->x - (int32_t)(((int64_t)distance * TsSin(a)) >> 14));
  point->y = wrap16(point->y + (int32_t)(((int64_t)distance * TsCos(a)) >> 14));
}

namespace {

// Products of two trigonometric values by the sum and difference identities.
int32_t cosCos(uint16_t a, uint16_t b) { return (TsCos((uint16_t)(a - b)) + TsCos((uint16_t)(a + b))) >> 1; }
int32_t sinSin(uint16_t a, uint16_t b) { return (TsCos((uint16_t)(a - b)) - TsCos((uint16_t)(a + b))) >> 1; }
int32_t sinCos(uint16_t a, uint16_t b) { return (TsSin((uint16_t)(a + b)) + TsSin((uint16_t)(a - b))) >> 1; }

void identity(TsMatrix* out, int16_t kind) {
  for (int16_t& e : out->m) e = 0;
  out->m[0] = out->m[4] = out->m[8] = 16384;
  out->kind = kind;
}

}  // namespace

void TsMatrixFromAngles(const uint16_t angles[3], TsMatrix* out) {
  const uint16_t a0 = angles[0], a1 = angles[1], a2 = angles[2];
  if (a0 == 0 && a1 == 0 && a2 == 0) {
    identity(out, 0);
    return;
  }
  if (a0 == 0 && a1 == 0) {
    identity(out, 1);
    out->m[0] = out->m[4] = wrap16(TsCos(a2));
    out->m[1] = wrap16(TsSin(a2));
    out->m[3] = wrap16(-TsSin(a2));
    return;
  }
  const int32_t s0 = TsSin(a0);
  const int32_t c1c2 = cosCos(a1, a2), s1s2 = sinSin(a1, a2);
  const int32_t s1c2 = sinCos(a1, a2), c1s2 = sinCos(a2, a1);
  const int32_t s1c0 = sinCos(a1, a0), s2c0 = sinCos(a2, a0);
  int16_t* m = out->m;
  m[0] = wrap16(c1c2 - mul14(s0, s1s2));
  m[1] = wrap16(mul14(s0, s1c2) + c1s2);
  m[2] = wrap16(-s1c0);
  m[3] = wrap16(-s2c0);
  m[4] = wrap16(cosCos(a0, a2));
  m[5] = wrap16(s0);
  // The third row is the cross product of the first two, so the matrix is
  // a rotation (the other way round it shears a pitched, turned view).
  m[6] = wrap16(s1c2 + mul14(s0, c1s2));
  m[7] = wrap16(s1s2 - mul14(s0, c1c2));
  m[8] = wrap16(cosCos(a0, a1));
  out->kind = a0 != 0 ? 3 : 2;
}

void TsTransformLong(const TsLongVector& v, const TsMatrix& m, TsLongVector* out) {
  if (m.kind == 0) {
    *out = v;
    return;
  }
  const int16_t* e = m.m;
  auto col = [&](int j, bool withZ) {
    int64_t s = (int64_t)v.x * e[j] + (int64_t)v.y * e[3 + j] + (withZ ? (int64_t)v.z * e[6 + j] : 0) + 8192;
    return (int32_t)(s >> 14);
  };
  TsLongVector r;
  if (m.kind == 1) {
    r = {col(0, false), col(1, false), v.z};
  } else {
    r = {col(0, true), col(1, true), col(2, true)};
  }
  *out = r;
}

void TsTransformShort(const TsShortVector& v, const TsMatrix& m, TsShortVector* out) {
  if (m.kind == 0) {
    *out = v;
    return;
  }
  const int16_t* e = m.m;
  auto col = [&](int j, bool withZ) {
    uint32_t s = (uint32_t)(v.x * e[j]) + (uint32_t)(v.y * e[3 + j]) + (withZ ? (uint32_t)(v.z * e[6 + j]) : 0u) +
                 8192u;
    return (int16_t)(uint16_t)(uint32_t)((int32_t)s >> 14);
  };
  TsShortVector r;
  if (m.kind == 1) {
    r = {col(0, false), col(1, false), v.z};
  } else {
    r = {col(0, true), col(1, true), col(2, true)};
  }
  *out = r;
}

int32_t TsDot(const TsShortVector& u, const TsShortVector& v) {
  return (int32_t)((uint32_t)(u.x * v.x) + (uint32_t)(u.y * v.y) + (uint32_t)(u.z * v.z));
}

void TsMatMul(const TsMatrix& a, const TsMatrix& b, TsMatrix* out) {
  if (a.kind == 0) {
    *out = b;
    return;
  }
  if (b.kind == 0) {
    *out = a;
    return;
  }
  auto A = [&](int i, int k) { return (int32_t)a.m[3 * i + k]; };
  auto B = [&](int k, int j) { return (int32_t)b.m[3 * k + j]; };
  auto el = [&](int i, int j, int terms) {
    int64_t s = 8192;
    for (int k = 0; k < terms; ++k) s += (int64_t)A(i, k) * B(k, j);
    return wrap16((int32_t)(s >> 14));
  };
  TsMatrix r;
  if (a.kind == 1 && b.kind == 1) {
    identity(&r, 1);
    r.m[0] = el(0, 0, 2);
    r.m[1] = el(0, 1, 2);
    r.m[3] = el(1, 0, 2);
    r.m[4] = el(1, 1, 2);
  } else if (a.kind == 1) {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) r.m[3 * i + j] = el(i, j, 2);
    for (int j = 0; j < 3; ++j) r.m[6 + j] = b.m[6 + j];
    r.kind = 2;
  } else if (b.kind == 1) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) r.m[3 * i + j] = el(i, j, 2);
      r.m[3 * i + 2] = a.m[3 * i + 2];
    }
    r.kind = 2;
  } else {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[3 * i + j] = el(i, j, 3);
    r.kind = 2;
  }
  *out = r;
}

void TsTranspose(TsMatrix* m) {
  auto swap = [&](int i, int j) {
    int16_t t = m->m[i];
    m->m[i] = m->m[j];
    m->m[j] = t;
  };
  swap(1, 3);
  swap(2, 6);
  swap(5, 7);
}
