// The action game's integer geometry, shared by the simulation and the
// renderer: 16-bit angles (65536 to a turn), byte headings (256 to a turn,
// 0 toward +y, counter-clockwise), 1.14 fixed point (16384 = 1.0), rounded
// lengths and 3 x 3 rotation matrices that carry a kind. Every result is a
// pure function of the arguments and the same on every machine: two linked
// games and a repeated seeded game depend on it.
#pragma once

#include <cstdint>

// A point on the field: across (x) and along (y), in field units.
struct FieldPoint {
  int16_t x;
  int16_t y;
};

// Rounded sine and cosine times 16384 (round half to even).
int32_t TsSin(uint16_t angle);
int32_t TsCos(uint16_t angle);
// The angle of the vector (x, y): 0 along +x, 16384 along +y. A y of 0
// counts as 1, so the angle of (-5, 0) is just under a half turn.
int32_t TsAtan2(int32_t x, int32_t y);
// Rounded square root (0 for n of 0 or less) and rounded lengths, from
// exact integer products.
int32_t TsSqrt(int32_t n);
inline int32_t TsHypot(int32_t a, int32_t b);
int32_t TsHypot3(int32_t a, int32_t b, int32_t c);
// a x b / c with a 64-bit product, truncated toward zero; 0 when c is 0.
int32_t TsMulDiv(int32_t a, int32_t b, int32_t c);

// The byte heading from one field point to another (0 between equal points).
uint8_t HeadingTo(FieldPoint from, FieldPoint to);
// The field offset of a length along a byte heading; the inverse of
// HeadingTo for the same convention.
FieldPoint PointFromHeading(int16_t length, uint8_t heading);
// Moves a field point by a distance along a byte heading (heading 0 adds
// the distance to y exactly).
void StepAlongHeading(FieldPoint* point, uint8_t heading, int32_t distance);

// A rotation of 1.14 elements, row-major, with its kind: 0 identity (the
// elements are not consulted), 1 about the vertical axis only, 2 and 3
// general.
struct TsMatrix {
  int16_t m[9];
  int16_t kind;
};

struct TsLongVector {
  int32_t x, y, z;
};

struct TsShortVector {
  int16_t x, y, z;
};

// angles: a0 the pitch (about the lateral axis), a1 the roll (about the
// viewing axis), a2 the heading (about the vertical axis).
void TsMatrixFromAngles(const uint16_t angles[3], TsMatrix* out);
// The row vector v times m.
void TsTransformLong(const TsLongVector& v, const TsMatrix& m, TsLongVector* out);
void TsTransformShort(const TsShortVector& v, const TsMatrix& m, TsShortVector* out);
int32_t TsDot(const TsShortVector& u, const TsShortVector& v);
// out = a x b; out may be a or b.
void TsMatMul(const TsMatrix& a, const TsMatrix& b, TsMatrix* out);
void TsTranspose(TsMatrix* m);

// ---- the lengths of the field, inline: the simulation asks for hundreds a
// tick ------------------------------------------------------------------------

namespace geometry_detail {

// The roots of 0-1023 times 256, truncated, and 2^31 over each: the
// reciprocals that stand in for the division of Newton's step.
struct RootTable {
  uint16_t root[1024];
  uint32_t recip[1024];
};
extern const RootTable kRootTable;

}  // namespace geometry_detail

// The rounded root of a 32-bit value: a start at or below the root from
// its top bits, one Newton step by the reciprocal, then exact squares step
// the result onto the floor (the estimate only decides how few steps that
// takes; one each way is all any 32-bit value needs), and the rounding.
inline uint32_t TsRoundedRoot32(uint32_t n) {
  if (n == 0) return 0;
  const geometry_detail::RootTable& t = geometry_detail::kRootTable;
  const int bits = 32 - __builtin_clz(n);
  const int shift = bits > 10 ? (bits - 9) & ~1 : 0;  // even, leaves 9 or 10 bits
  const uint32_t m = n >> shift;
  const int half = shift >> 1;
  uint64_t s = ((uint64_t)t.root[m] << half) >> 8;
  const uint64_t e = n - s * s;  // s is at most the root
  s += (e * t.recip[m]) >> (24 + half);
  s -= s * s > n;
  s += (s + 1) * (s + 1) <= n;
  while (s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return (uint32_t)(n - s * s > s ? s + 1 : s);
}

// Lengths whose squares pass 32 bits.
int32_t TsHypotWide(int32_t a, int32_t b);

inline int32_t TsHypot(int32_t a, int32_t b) {
  const uint32_t ua = (uint32_t)(a < 0 ? -(int64_t)a : a), ub = (uint32_t)(b < 0 ? -(int64_t)b : b);
  if ((ua | ub) < 46341u) {  // both squares below 2^31: their sum fits
    return (int32_t)TsRoundedRoot32(ua * ua + ub * ub);
  }
  return TsHypotWide(a, b);
}
