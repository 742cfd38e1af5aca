/*
 * Checks the integer geometry in two ways: hand-worked values for chosen cases, and slower
 * independent references for wide sweeps. Sines, cosines and arc tangents are held against
 * extended-precision math, square roots against a digit-by-digit root, and matrices against
 * floating-point rotations or the same fixed-point sums written out. The sweeps count every
 * mismatch but print the first five, so a broken function fails without flooding the log.
 * Expectations are exact except where several rounded elements combine, which are allowed a few
 * units.
 */
#include "geometry.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The reference: the angle in radians in extended precision, rounded half
// to even.
int32_t referenceSin(int angle) {
  // 32768 is half a turn, hence pi / 32768. For 8192 the sine is 0.70711, times 16384 is 11585.2,
  // rounded to 11585. nearbyintl obeys the current rounding mode, so the tests that use a
  // reference first assert FE_TONEAREST.
  return (int32_t)std::nearbyintl(std::sin(angle * kPi / 32768.0L) * 16384.0L);
}
int32_t referenceCos(int angle) {
  return (int32_t)std::nearbyintl(std::cos(angle * kPi / 32768.0L) * 16384.0L);
}

}  // namespace

TEST(Trigonometry, EveryAngleEqualsTheExtendedPrecisionReference) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  int bad = 0;
  for (int a = 0; a < 65536; ++a) {
    if (TsSin((uint16_t)a) != referenceSin(a) || TsCos((uint16_t)a) != referenceCos(a)) {
      // The increment sits inside the condition, so bad keeps counting after the messages stop and
      // the final check still sees the total.
      if (bad++ < 5) ADD_FAILURE() << "angle " << a << ": " << TsSin((uint16_t)a) << ", " << TsCos((uint16_t)a);
    }
  }
  EXPECT_EQ(bad, 0);
}

// One step either side of 0 shows the rounding: 16384 x sin(2 pi / 65536) is 1.57, so angle 1
// gives 2 and angle 65535 gives -2, while the cosine still rounds to 16384.
TEST(Trigonometry, FixedPoints) {
  struct {
    uint16_t angle;
    int32_t sin, cos;
  } cases[] = {
      {0, 0, 16384},       {16384, 16384, 0}, {32768, 0, -16384}, {49152, -16384, 0},
      {8192, 11585, 11585}, {65535, -2, 16384}, {1, 2, 16384},
  };
  for (auto& c : cases) {
    EXPECT_EQ(TsSin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(TsCos(c.angle), c.cos) << c.angle;
  }
}

TEST(Trigonometry, Atan2) {
  struct {
    int32_t x, y, angle;
  } cases[] = {
      {0, 0, 16384},    // the angle of (0, 1)
      {-5, 0, 30709},   // y 0 counts as 1: just under a half turn
      {-5, 1, 30709},   {1, 0, 8192},  {1000, 0, 10},     {5, 5, 8192},   {1, -1, 57344}, {0, -7, 49152},
      {3, 4, 9672},     {-1, -1, 40960},
      {2000000000, -2000000000, 57344},  // whole 32-bit range
  };
  for (auto& c : cases) EXPECT_EQ(TsAtan2(c.x, c.y), c.angle) << c.x << ", " << c.y;
}

// The integer arc tangent against the extended-precision one it replaces,
// over every vector of the near field and long vectors of every direction.
TEST(Trigonometry, Atan2EqualsTheExtendedPrecisionReference) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  auto reference = [](int32_t x, int32_t y) {
    if (y == 0) y = 1;
    // The scale is 131072 to a turn, twice the angle's resolution: the value is rounded in half
    // units and the shift below then drops the half. (1000, 0) is taken as (1000, 1), which is
    // 20.86 half units, rounded to 21, halved to 10.
    const int64_t r = (int64_t)std::nearbyintl(std::atan2((long double)y, (long double)x) * (65536.0L / kPi));
    // The shift is done unsigned and the mask keeps 16 bits, which brings negative angles into
    // 0-65535: (1, -1) gives -16384, and after the shift and mask 57344.
    return (int32_t)(((uint32_t)(int32_t)r >> 1) & 0xFFFF);
  };
  int bad = 0;
  auto check = [&](int32_t x, int32_t y) {
    if (TsAtan2(x, y) != reference(x, y) && bad++ < 5)
      ADD_FAILURE() << x << ", " << y << ": " << TsAtan2(x, y) << " against " << reference(x, y);
  };
  for (int32_t x = -200; x <= 200; ++x)
    for (int32_t y = -200; y <= 200; ++y) check(x, y);
  // Each direction is tried at length 16384 and about a thousand times longer. The + 1 and - 3
  // keep the long vector from being a plain multiple of the short one, and the products stay well
  // inside 32 bits.
  for (int32_t a = 0; a < 65536; a += 7) {
    const int32_t x = TsCos((uint16_t)a), y = TsSin((uint16_t)a);
    check(x, y);
    check(x * 1000 + 1, y * 1000 - 3);
  }
  EXPECT_EQ(bad, 0);
}

// A root rounds up once n passes s x s + s: 240 = 15 x 15 + 15 is the last value that gives 15,
// and 241 gives 16. The three-way length of a million each sums to 3 x 10^12, so its squares need
// 64 bits too.
TEST(Lengths, RoundedRootsFromExactProducts) {
  struct {
    int32_t n, root;
  } roots[] = {{0, 0}, {-4, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {240, 15}, {241, 16},
               {2147483647, 46341}};
  for (auto& c : roots) EXPECT_EQ(TsSqrt(c.n), c.root) << c.n;
  EXPECT_EQ(TsHypot(3, 4), 5);
  EXPECT_EQ(TsHypot(-3, 4), 5);
  EXPECT_EQ(TsHypot(1, 1), 1);
  EXPECT_EQ(TsHypot(1, 2), 2);  // 2.236
  EXPECT_EQ(TsHypot(100000, 100000), 141421);
  EXPECT_EQ(TsHypot(2000000000, 0), 2000000000);  // the squares need 64 bits
  EXPECT_EQ(TsHypot3(2, 3, 6), 7);
  EXPECT_EQ(TsHypot3(1, 1, 1), 2);  // 1.732
  EXPECT_EQ(TsHypot3(-1000000, 1000000, 1000000), 1732051);
}

// The quick root of 32-bit values against a digit-by-digit one: every
// rounding edge of every root (k^2 - k and k^2 + k, and one either side),
// the powers of two and their neighbours, and a spread of values between.
TEST(Lengths, QuickRootsEqualTheDigitByDigitRoot) {
  // Finds the root one binary digit at a time, with bit walking down the powers of four and rest
  // holding what is left of n. For 7, taking 4 leaves rest 3 and root 2; 3 is more than 2, so the
  // result rounds up to 3. For 0, bit shifts away entirely and the result is 0.
  auto reference = [](uint64_t n) {
    uint64_t root = 0, bit = 1ULL << 32, rest = n;
    while (bit > n) bit >>= 2;
    for (; bit; bit >>= 2) {
      if (rest >= root + bit) {
        rest -= root + bit;
        root = (root >> 1) + bit;
      } else {
        root >>= 1;
      }
    }
    return (uint32_t)(rest > root ? root + 1 : root);
  };
  int bad = 0;
  auto check = [&](uint64_t n) {
    // The sweeps overshoot on purpose: k = 65536 squares to 2^32, and 2^0 - 2 wraps to a huge
    // unsigned value. Both are dropped here instead of being cut to 32 bits and compared wrongly.
    if (n > 0xFFFFFFFFull) return;
    if (TsRoundedRoot32((uint32_t)n) != reference(n) && bad++ < 5)
      ADD_FAILURE() << n << ": " << TsRoundedRoot32((uint32_t)n) << " against " << reference(n);
  };
  for (uint64_t k = 1; k <= 65536; ++k)
    for (uint64_t n : {k * k - k, k * k - k + 1, k * k, k * k + k, k * k + k + 1}) check(n);
  for (int b = 0; b < 32; ++b)
    for (int64_t d = -2; d <= 2; ++d) check((uint64_t)((int64_t)(1ULL << b) + d));
  for (uint64_t n = 0; n < 200000; ++n) check(n);
  // n has to be 64-bit: a 32-bit counter would wrap before passing the limit and the loop would
  // not end. The stride misses the largest value, which is checked separately below.
  for (uint64_t n = 200000; n <= 0xFFFFFFFFull; n += 9973) check(n);
  check(0xFFFFFFFFull);
  EXPECT_EQ(bad, 0);
}

// The inline lengths and the wide ones meet where the squares pass 2^31.
TEST(Lengths, HypotAcrossTheWideBorder) {
  // 46340 is the largest length whose square stays below 2^31. Two of them sum to 4294791200,
  // which still fits an unsigned 32-bit value, and the root 65534.6 rounds to 65535. From 46341
  // on, TsHypot hands over to TsHypotWide.
  struct {
    int32_t a, b, length;
  } cases[] = {{46340, 0, 46340},       {46341, 0, 46341},           {-46341, 0, 46341},
               {46340, 46340, 65535},   {46341, 46341, 65536},       {0, -46341, 46341},
               {32768, 32768, 46341},   {-46341, 1, 46341}, {12000, 5000, 13000},
               {-5160, -11160, 12295}};
  for (auto& c : cases) {
    EXPECT_EQ(TsHypot(c.a, c.b), c.length) << c.a << ", " << c.b;
    EXPECT_EQ(TsHypot(c.b, c.a), c.length) << c.b << ", " << c.a;
  }
}

TEST(Lengths, MulDivKeepsTheWholeProduct) {
  EXPECT_EQ(TsMulDiv(1000000, 1000000, 1000000), 1000000);
  EXPECT_EQ(TsMulDiv(7, 3, 2), 10);
  EXPECT_EQ(TsMulDiv(-7, 3, 2), -10);  // toward zero
  EXPECT_EQ(TsMulDiv(7, -3, -2), 10);
  EXPECT_EQ(TsMulDiv(5, 5, 0), 0);
}

// The expected headings are the top byte of the TsAtan2 angle less 64, modulo 256. For (-90, 0)
// the angle is about 32652, its top byte 127 and the heading 63; with dy -1 the angle passes 32768
// and the heading becomes 64.
TEST(Headings, DirectionsAndTheInverse) {
  FieldPoint o{100, -200};
  EXPECT_EQ(HeadingTo(o, o), 0);  // the angle of (0, 1), minus 64
  struct {
    int16_t dx, dy;
    uint8_t heading;
  } cases[] = {{0, 90, 0},     {-90, -1, 64},  {-90, 0, 63},  // a dy of 0 counts as 1
               {0, -90, 128},  {90, 0, 192},   {-90, 90, 32}, {90, 90, 224}};
  for (auto& c : cases) {
    FieldPoint to{(int16_t)(o.x + c.dx), (int16_t)(o.y + c.dy)};
    EXPECT_EQ(HeadingTo(o, to), c.heading) << c.dx << ", " << c.dy;
  }
  EXPECT_EQ(PointFromHeading(90, 0).x, 0);
  EXPECT_EQ(PointFromHeading(90, 0).y, 90);
  EXPECT_EQ(PointFromHeading(90, 64).x, -90);
  EXPECT_EQ(PointFromHeading(90, 64).y, 0);
  EXPECT_EQ(PointFromHeading(90, 128).y, -90);
  EXPECT_EQ(PointFromHeading(90, 192).x, 90);
  // The shift comes before the sign: 45 degrees of 10 is 7.07 across.
  FieldPoint p = PointFromHeading(10, 32);
  EXPECT_EQ(p.x, -7);
  EXPECT_EQ(p.y, 7);
  p = PointFromHeading(10, 96);  // (-10 x 11585) >> 14 rounds down
  EXPECT_EQ(p.x, -7);
  EXPECT_EQ(p.y, -8);
  for (int h = 0; h < 256; h += 7) {
    FieldPoint q = PointFromHeading(3000, (uint8_t)h);
    int back = HeadingTo(FieldPoint{0, 0}, q);
    // The difference is taken modulo 256, so 255 means one heading too low. One step is allowed
    // because the offset is cut to whole units, which can move the direction across a heading's
    // edge.
    int diff = (back - h + 256) % 256;
    EXPECT_TRUE(diff == 0 || diff == 255 || diff == 1) << h << " came back as " << back;
  }
}

// A negative distance walks backward along the same heading. The steps build on each other, so
// each expected value includes the earlier moves: the last y of q is 7 - 8 = -1.
TEST(Headings, StepAlongHeading) {
  FieldPoint p{10, 20};
  StepAlongHeading(&p, 0, 1234);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 1254);
  StepAlongHeading(&p, 0, -54);
  EXPECT_EQ(p.y, 1200);
  StepAlongHeading(&p, 64, 90);  // toward -x
  EXPECT_EQ(p.x, -80);
  EXPECT_EQ(p.y, 1200);
  StepAlongHeading(&p, 192, 90);
  EXPECT_EQ(p.x, 10);
  FieldPoint q{0, 0};
  StepAlongHeading(&q, 32, 10);
  EXPECT_EQ(q.x, -7);  // x -= (10 x 11585) >> 14 = 7
  EXPECT_EQ(q.y, 7);
  StepAlongHeading(&q, 96, 10);  // y += (10 x -11585) >> 14 = -8
  EXPECT_EQ(q.x, -14);
  EXPECT_EQ(q.y, -1);
  FieldPoint w{32767, 0};
  StepAlongHeading(&w, 192, 1);  // 16-bit coordinates wrap
  EXPECT_EQ(w.x, -32768);
}

TEST(Matrices, KindsFromAngles) {
  const uint16_t none[3] = {0, 0, 0};
  TsMatrix m;
  TsMatrixFromAngles(none, &m);
  EXPECT_EQ(m.kind, 0);
  TsLongVector v{123456789, -987654321, 42}, out;
  TsTransformLong(v, m, &out);
  EXPECT_EQ(out.x, v.x);
  EXPECT_EQ(out.y, v.y);
  EXPECT_EQ(out.z, v.z);
  TsShortVector sv{-16000, 12345, 7}, sout;
  TsTransformShort(sv, m, &sout);
  EXPECT_EQ(sout.x, sv.x);
  EXPECT_EQ(sout.z, sv.z);

  // With only a heading set, the top left 2 x 2 block holds cosine, sine, minus sine and cosine,
  // and m[8] is 1.0.
  const uint16_t quarter[3] = {0, 0, 16384};
  TsMatrixFromAngles(quarter, &m);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.m[0], 0);
  EXPECT_EQ(m.m[1], 16384);
  EXPECT_EQ(m.m[3], -16384);
  EXPECT_EQ(m.m[4], 0);
  EXPECT_EQ(m.m[8], 16384);
  for (int i : {2, 5, 6, 7}) EXPECT_EQ(m.m[i], 0);
  // A row vector along +x turns to +y; z is copied.
  TsTransformLong(TsLongVector{1000, 0, 77}, m, &out);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 1000);
  EXPECT_EQ(out.z, 77);

  // The kind depends on which angles are set, however small: a pitch of 5, about 0.03 degrees,
  // already makes kind 3.
  const uint16_t roll[3] = {0, 100, 0};
  TsMatrixFromAngles(roll, &m);
  EXPECT_EQ(m.kind, 2);
  const uint16_t pitch[3] = {5, 0, 0};
  TsMatrixFromAngles(pitch, &m);
  EXPECT_EQ(m.kind, 3);
}

TEST(Matrices, GeneralElementsByTheIdentities) {
  const uint16_t a[3] = {3000, 9000, 20000};
  TsMatrix m;
  TsMatrixFromAngles(a, &m);
  EXPECT_EQ(m.kind, 3);
  // The elements that are single products follow the identities exactly.
  EXPECT_EQ(m.m[5], TsSin(a[0]));
  // A product of cosines is half the sum of the cosines of the difference and the sum of the
  // angles. The casts wrap modulo a turn, so 3000 - 20000 becomes 48536, the same direction.
  EXPECT_EQ(m.m[4], (TsCos((uint16_t)(a[0] - a[2])) + TsCos((uint16_t)(a[0] + a[2]))) >> 1);
  EXPECT_EQ(m.m[8], (TsCos((uint16_t)(a[0] - a[1])) + TsCos((uint16_t)(a[0] + a[1]))) >> 1);
  // The sum is halved before the sign is applied. The other order would differ by one for odd
  // sums: -(5 >> 1) is -2, but -5 >> 1 is -3.
  EXPECT_EQ(m.m[2], -((TsSin((uint16_t)(a[1] + a[0])) + TsSin((uint16_t)(a[1] - a[0]))) >> 1));
  // And the whole matrix is the rotation within rounding.
  auto rad = [](uint16_t x) { return x * 3.14159265358979323846 / 32768.0; };
  double S0 = std::sin(rad(a[0])), C0 = std::cos(rad(a[0])), S1 = std::sin(rad(a[1])), C1 = std::cos(rad(a[1]));
  double S2 = std::sin(rad(a[2])), C2 = std::cos(rad(a[2]));
  double want[9] = {C1 * C2 - S0 * S1 * S2, S0 * S1 * C2 + C1 * S2, -S1 * C0,
                    -S2 * C0,                C0 * C2,                S0,
                    S1 * C2 + S0 * C1 * S2, S1 * S2 - S0 * C1 * C2, C0 * C1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], want[i] * 16384.0, 2.0) << i;
  // Its rows are orthonormal: a pitched and turned view is not sheared.
  for (const uint16_t* angles : {a, (const uint16_t[3]){61000, 0, 49152}, (const uint16_t[3]){4000, 0, 16384}}) {
    TsMatrix r;
    TsMatrixFromAngles(angles, &r);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += (double)r.m[3 * i + k] * r.m[3 * j + k];
        // Multiplying two 1.14 values doubles the fraction bits; dividing by 16384 restores the
        // scale, so a row with itself gives about 16384 and two different rows about 0.
        EXPECT_NEAR(dot / 16384.0, i == j ? 16384.0 : 0.0, 6.0) << i << " " << j;
      }
  }
}

TEST(Matrices, ProductsAndTheirShortcuts) {
  const uint16_t h1[3] = {0, 0, 4000}, h2[3] = {0, 0, 6000}, h12[3] = {0, 0, 10000};
  TsMatrix a, b, ab, want;
  TsMatrixFromAngles(h1, &a);
  TsMatrixFromAngles(h2, &b);
  TsMatrixFromAngles(h12, &want);
  TsMatMul(a, b, &ab);
  EXPECT_EQ(ab.kind, 1);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ab.m[i], want.m[i], 2) << i;
  EXPECT_EQ(ab.m[8], 16384);

  const uint16_t none[3] = {0, 0, 0}, general[3] = {1000, 2000, 3000};
  TsMatrix id, g, r;
  TsMatrixFromAngles(none, &id);
  TsMatrixFromAngles(general, &g);
  TsMatMul(id, g, &r);  // identity first: out = b, all ten words
  EXPECT_EQ(std::memcmp(&r, &g, sizeof r), 0);
  TsMatMul(g, id, &r);
  EXPECT_EQ(std::memcmp(&r, &g, sizeof r), 0);

  // A heading matrix times a general one keeps the general one's third row.
  TsMatMul(a, g, &r);
  // With no identity among the factors, a product that has a general one is kind 2, whichever side
  // it stands on.
  EXPECT_EQ(r.kind, 2);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(r.m[6 + j], g.m[6 + j]);
  EXPECT_EQ(r.m[0], (int16_t)((a.m[0] * g.m[0] + a.m[1] * g.m[3] + 8192) >> 14));
  // A general one times a heading matrix keeps its own third column.
  TsMatMul(g, a, &r);
  EXPECT_EQ(r.kind, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.m[3 * i + 2], g.m[3 * i + 2]);
  // The full product, into one of its own arguments.
  TsMatrix g2 = g;
  TsMatMul(g2, g, &g2);
  // 8192 is half of 16384, added so that the shift rounds to nearest. The sum reads g, not g2,
  // since g2 has been overwritten by the product.
  int64_t s = 8192;
  for (int k = 0; k < 3; ++k) s += (int64_t)g.m[k] * g.m[3 * k];
  EXPECT_EQ(g2.m[0], (int16_t)(s >> 14));
  EXPECT_EQ(g2.kind, 2);
}

TEST(Matrices, TransformsTransposeAndDot) {
  const uint16_t general[3] = {1000, 2000, 3000};
  TsMatrix g;
  TsMatrixFromAngles(general, &g);
  // A component of 2^30 times an element near 2^14 reaches about 2^44, far past 32 bits. The
  // column m[0], m[3], m[6] is used because the vector is a row.
  TsLongVector big{1 << 30, -(1 << 29), 1 << 28}, out;
  TsTransformLong(big, g, &out);
  int64_t want0 = ((int64_t)big.x * g.m[0] + (int64_t)big.y * g.m[3] + (int64_t)big.z * g.m[6] + 8192) >> 14;
  EXPECT_EQ(out.x, (int32_t)want0);  // 64-bit products
  TsShortVector v{1000, -2000, 3000}, sout;
  TsTransformShort(v, g, &sout);
  EXPECT_EQ(sout.y, (int16_t)((v.x * g.m[1] + v.y * g.m[4] + v.z * g.m[7] + 8192) >> 14));
  TsMatrix t = g;
  TsTranspose(&t);
  EXPECT_EQ(t.m[1], g.m[3]);
  EXPECT_EQ(t.m[3], g.m[1]);
  EXPECT_EQ(t.m[2], g.m[6]);
  EXPECT_EQ(t.m[7], g.m[5]);
  EXPECT_EQ(t.m[0], g.m[0]);
  EXPECT_EQ(t.kind, g.kind);
  EXPECT_EQ(TsDot(TsShortVector{2, 3, 4}, TsShortVector{-5, 6, 7}), -10 + 18 + 28);
  // 2 x 32767 x 32767 lies just under 2^31, so the result still fits; a third such term would not,
  // which is why z is 0.
  EXPECT_EQ(TsDot(TsShortVector{32767, 32767, 0}, TsShortVector{32767, 32767, 0}), 2147352578);
}
