// The player photos.
#include "portrait.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas.h"

namespace art {

namespace {

using namespace photoplan;

// Draws a player's portrait as a palette cell, settled by the archive and photo numbers and the
// colours passed in. PhotoSeed turns the two numbers into a seed, LooksOf draws the player's
// traits from it, and DrawPortrait takes its small variations of shape from a second stream.
// Shapes are painted from back to front, each with a ramp number and a light level instead of a
// colour; the canvas is then reduced to palette indexes, and the ramps are filled with this
// player's skin, hair and jersey colours. The order of the random draws is part of the result:
// adding, removing or moving one changes the faces.
enum Ramps { kSkin = 1, kHair, kJersey, kSecond, kGrey, kRampCount };

// A SplitMix64 generator: the state moves on by a fixed step and the output is a mix of it. The
// sequence depends on the seed alone, with unsigned overflow wrapping as intended.
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits over 2^53, so 0 can come up and 1 cannot.
  double unit() { return (double)(next() >> 11) / 9007199254740992.0; }
  double range(double a, double b) { return a + (b - a) * unit(); }
  // n must be above zero, because it is the divisor.
  int below(int n) { return (int)(next() % (uint64_t)n); }
  // An index by weights.
  int pick(const std::vector<int>& w) {
    int sum = 0;
    for (int x : w) sum += x;
    // The weights are taken off r until it falls below zero. With {3, 6, 6} and r = 4, the first
    // leaves 1 and the second -5, so the index is 1. A weight of zero is never chosen, and the sum
    // must be above zero.
    int r = below(sum);
    for (size_t i = 0; i < w.size(); ++i)
      if ((r -= w[i]) < 0) return (int)i;
    return (int)w.size() - 1;
  }
};

// Skin tones (8-bit, the mid-tone), lightest to deepest.
constexpr uint8_t kSkinTones[10][3] = {{236, 196, 170}, {226, 182, 150}, {214, 166, 128}, {198, 146, 106},
                                       {176, 122, 84},  {156, 102, 68},  {134, 86, 56},   {112, 70, 46},
                                       {92, 58, 40},    {72, 46, 32}};
// Hair: black, dark brown, brown, blond, red, grey.
constexpr uint8_t kHairColours[6][3] = {{34, 28, 26}, {66, 44, 30}, {112, 76, 46}, {196, 160, 96}, {150, 70, 36},
                                        {150, 146, 140}};

// The clamp comes before the cast, since bright ramp entries go past 255.
uint8_t clamp8(double v) { return (uint8_t)std::lround(std::clamp(v, 0.0, 255.0)); }

// n entries, brightest first: the colour scaled by the factors, lifted
// towards a warm white at the top so that dark colours still show light.
void ramp(voz::Palette& p, int first, int n, const uint8_t rgb[3], double top, double bottom, double lift) {
  // The factor runs from top to bottom while the lift fades to nothing at the last entry. With a
  // lift of 30, a black jersey's red goes from 30 down to 0, so its folds still show.
  for (int i = 0; i < n; ++i) {
    double t = n == 1 ? 0.5 : (double)i / (n - 1);
    double f = top + (bottom - top) * t, l = lift * (1.0 - t);
    p[(size_t)(first + i)] =
        voz::Rgb{clamp8(rgb[0] * f + l), clamp8(rgb[1] * f + l * 0.95), clamp8(rgb[2] * f + l * 0.85)};
  }
}

// Makes a light level that slopes across the picture. Taken as light + dx * x + dy * y, it equals
// centre at (cx, cy): centre 0.66, gx 0.01 and cx 56 store 1.22 and -0.01, which give 0.66 at x =
// 56 and 0.76 ten pixels further left. Zero slopes give an even tone.
Ink lit(int r, double centre, double cx, double cy, double gx, double gy) {
  Ink k;
  k.ramp = r;
  k.light = centre + gx * cx + gy * cy;
  k.dx = -gx;
  k.dy = -gy;
  return k;
}

// Gives steps + 1 points, both ends included. As y grows downwards, the angles from pi to 2 pi
// trace the upper half from left to right, so callers go on with points down the right side and
// back along the left.
Contour ellipseArc(double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
  Contour c;
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return c;
}

}  // namespace

// Photo numbers stay below 131, so no two players share a seed: archive 5, photo 12 adds 667 and
// archive 6, photo 12 adds 798.
uint64_t PhotoSeed(int archive, int photo) { return 0x5EEDull * 1000003ull + (uint64_t)archive * 131ull + (uint64_t)photo; }

// Each trait is drawn in turn from one stream, and some weights depend on traits drawn before, so
// skin and age have to come first.
Looks LooksOf(uint64_t seed) {
  Rng r{seed};
  Looks k;
  // These three discarded numbers belong to the sequence; without them every player would look
  // different.
  for (int i = 0; i < 3; ++i) r.next();
  k.skin = r.pick({8, 9, 8, 7, 9, 12, 13, 13, 11, 10});
  // Sixteen weights, so ages run from 21 to 36, with the early twenties the likeliest.
  k.age = 21 + r.pick({10, 12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 1});
  // The sum of two draws favours middling builds. It can reach from -0.1 to 1.1, hence the clamp.
  k.build = std::clamp(r.unit() * 0.8 + r.unit() * 0.4 - 0.1, 0.0, 1.0);
  // Darker skin mostly black hair; lighter skin any colour.
  if (k.skin >= 5)
    k.hairColour = r.pick({16, 3, 0, 0, 0, 0});
  else if (k.skin >= 3)
    k.hairColour = r.pick({8, 6, 3, 0, 1, 0});
  else
    k.hairColour = r.pick({3, 6, 6, 4, 2, 0});
  // Grey has no weight in the lists above and comes only from here: a chance of 24 in 100 at age
  // 31, rising to 84 at 36.
  if (k.age >= 31 && r.below(100) < (k.age - 29) * 12) k.hairColour = 5;
  // The weights are indexed by the hair style constants, so their order must follow those values.
  std::vector<int> styles = k.skin >= 5 ? std::vector<int>{12, 16, 10, 7, 8, 8, 3, 10}
                                        : std::vector<int>{6, 12, 20, 6, 1, 6, 4, 6};
  if (k.age >= 30) styles[kReceding] += 10, styles[kBald] += 4;
  k.hair = r.pick(styles);
  // The style is replaced after the draw, not drawn again, so the later traits keep their place in
  // the stream.
  if (k.hair == kCurly && k.skin < 3) k.hair = kShort;
  k.facialHair = r.pick({10, 4, 5, 4, 4});
  k.eyeBlack = r.below(100) < 18;
  return k;
}

// Archive 5, photo 12 gives "0512".
std::string PhotoCellName(int archive, int photo) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d%02d", archive, photo);
  return name;
}

// The jersey rows are the main, second and trim colours in 6-bit components; screens supplies the
// palette entries outside the cell's own range.
voz::Cell DrawPortrait(int archive, int photo, const uint8_t jersey[3][3], const voz::Palette& screens) {
  const uint64_t seed = PhotoSeed(archive, photo);
  const Looks k = LooksOf(seed);
  // A stream apart from the one in LooksOf, so a change in how many numbers the traits use does
  // not move the shapes here.
  Rng r{seed ^ 0xA5A5A5A5ull};
  const int W = kWidth, H = kHeight;
  Canvas cv(W, H, 4);

  // Proportions.
  const double b = k.build;
  const double shoulderY = 72 + r.range(-1.0, 1.0);
  const double rw = 16.0 + b * 2.5 + r.range(-0.8, 0.8), rh = 21.0 + r.range(-1.0, 1.5);
  // The head is placed from the shoulders up by its own height, so the chin, at hy + rh, stays 5.5
  // to 7.5 pixels above the shoulder line however tall the head is.
  const double hx = 56 + r.range(-2.0, 2.0), hy = shoulderY - rh - 6.5 + r.range(-1.0, 1.0);
  const double jaw = rw * (0.78 + 0.18 * b + r.range(-0.05, 0.05)), chin = rw * r.range(0.3, 0.45);
  const double neck = 10.5 + b * 5.5;
  // The cap keeps the torso inside the cell: its right edge is at most 58 + 51 + 1 = 110 and its
  // left at least 54 - 51 - 1 = 2.
  const double shoulder = std::min(51.0, 43 + b * 8 + r.range(-1.0, 1.0));
  const double bottom = H - 3;  // inside the card's frame
  const double gx = 0.010, gy = 0.004;  // light from the upper left

  const Ink hairInk = lit(kHair, k.hairColour == 0 ? 0.55 : 0.6, hx, hy - rh, gx, gy);
  // Long hair and an afro lie behind the head.
  if (k.hair == kAfro) cv.ellipse(hx, hy - 9, rw + 5.5, rh + 1.5, hairInk);
  if (k.hair == kLong) {
    Contour back = ellipseArc(hx, hy - 4, rw + 3, rh + 2, M_PI, 2 * M_PI, 24);
    // The hair falls at least to the shoulder line, where the torso painted later covers its lower
    // end.
    back.push_back({hx + rw + 5, hy + 30});
    back.push_back({hx - rw - 5, hy + 30});
    cv.fill(back, lit(kHair, 0.35, hx, hy, gx, gy));
  }

  // The neck behind the jersey, with the chin's shadow on it.
  cv.rect(hx - neck, hy + 8, neck * 2, shoulderY + 6 - hy - 8, lit(kSkin, 0.42, hx, hy + 20, gx * 1.2, 0.0));
  cv.ellipse(hx, hy + rh - 1, jaw * 0.8, 5, lit(kSkin, 0.22, hx, hy, gx, 0.0));
  // Shoulders in the jersey, padded: high and square, falling to the edges.
  Contour torso = {{hx - neck - 2, shoulderY + 2},
                   {hx - shoulder * 0.55, shoulderY - 2},
                   {hx - shoulder * 0.85, shoulderY + 1},
                   {hx - shoulder, shoulderY + 10},
                   {hx - shoulder - 1, bottom},
                   {hx + shoulder + 1, bottom},
                   {hx + shoulder, shoulderY + 10},
                   {hx + shoulder * 0.85, shoulderY + 1},
                   {hx + shoulder * 0.55, shoulderY - 2},
                   {hx + neck + 2, shoulderY + 2}};
  cv.fill(torso, lit(kJersey, 0.62, hx, shoulderY + 12, gx * 0.9, 0.008));
  // Sleeve stripes over the pads.
  for (int side : {-1, 1}) {
    Contour s;
    for (int i = 0; i <= 6; ++i) {
      double t = i / 6.0;
      // The squared t bends the stripe: it leaves the top of the pad sideways and then drops
      // steeply, 18 pixels in all, near the sleeve's edge.
      s.push_back({hx + side * (shoulder * (0.78 + 0.2 * t)), shoulderY + 2 + 18 * t * t + 2});
    }
    cv.line(s, 3.2, lit(kSecond, 0.7, hx, shoulderY, gx, 0.0));
  }
  // The collar: a V of the neck in trim.
  const double vDepth = 12 + r.range(0.0, 4.0);
  Contour vee = {{hx - neck - 3, shoulderY + 1}, {hx, shoulderY + vDepth}, {hx + neck + 3, shoulderY + 1}};
  cv.line(vee, 3.4, lit(kSecond, 0.8, hx, shoulderY, gx, 0.0));
  // The skin stops 2 pixels above the point of the V, so the trim line under it stays visible.
  cv.fill(Contour{{hx - neck - 1, shoulderY + 1}, {hx, shoulderY + vDepth - 2}, {hx + neck + 1, shoulderY + 1}},
          lit(kSkin, 0.34, hx, shoulderY, gx * 1.2, 0.0));

  // Ears, then the head: a cranium and a jaw that narrows to the chin.
  const double earY = hy + 3;
  // Painted before the head, which hides their inner halves. The left ear is the brighter one, to
  // suit the light.
  for (int side : {-1, 1}) cv.ellipse(hx + side * (rw - 0.5), earY, 3.4, 6.0, lit(kSkin, side < 0 ? 0.55 : 0.3, 0, 0, 0, 0));
  Contour head = ellipseArc(hx, hy - 1, rw, rh - 2, M_PI, 2 * M_PI, 28);
  head.push_back({hx + rw, hy + 4});
  head.push_back({hx + jaw, hy + rh * 0.62});
  head.push_back({hx + chin, hy + rh});
  head.push_back({hx - chin, hy + rh});
  head.push_back({hx - jaw, hy + rh * 0.62});
  head.push_back({hx - rw, hy + 4});
  // Kept by name because the receding style paints its bare temples with it; the same slope of
  // light makes the patches blend into the forehead.
  const Ink face = lit(kSkin, 0.66, hx, hy, gx * 1.3, gy);
  cv.fill(head, face);
  // Shade on the far cheek and under the cheekbones.
  cv.fill(Contour{{hx + rw * 0.55, hy - 4}, {hx + rw, hy + 2}, {hx + jaw, hy + rh * 0.62}, {hx + chin, hy + rh},
                  {hx + rw * 0.45, hy + rh * 0.6}},
          lit(kSkin, 0.45, hx, hy, gx, 0.0));

  // Hair on top.
  const double hairline = hy - rh * r.range(0.42, 0.55);
  // The outline of hair on the skull. lift raises the crown, line is the height of the hairline in
  // the picture, and temple is how far the sides reach below hy - 1; the first and last are
  // offsets, line is not.
  auto cap = [&](double lift, double line, double temple) {
    Contour c = ellipseArc(hx, hy - 1, rw + 0.8, rh - 2 + lift, M_PI * 1.02, M_PI * 1.98, 28);
    c.push_back({hx + rw + 0.6, hy - 1 + temple});
    c.push_back({hx + rw * 0.6, line + 1.5});
    c.push_back({hx, line});
    c.push_back({hx - rw * 0.6, line + 1.5});
    c.push_back({hx - rw - 0.6, hy - 1 + temple});
    return c;
  };
  // No style draws a random number, so the features below do not shift with the hair.
  switch (k.hair) {
    case kBald:
      cv.ellipse(hx - rw * 0.35, hy - rh * 0.6, 4, 2.2, lit(kSkin, 0.95, 0, 0, 0, 0));
      break;
    case kBuzz:
      cv.fill(cap(0.4, hairline, 0), lit(kHair, 0.3, 0, 0, 0, 0));
      break;
    case kShort:
      cv.fill(cap(2.2, hairline, 1), hairInk);
      break;
    case kFlatTop: {
      // Squared off above the crown, lower than the crown is wide.
      cv.fill(Contour{{hx - rw, hy - 8}, {hx - rw + 3.5, hy - rh - 2.5}, {hx + rw - 3.5, hy - rh - 2.5}, {hx + rw, hy - 8}},
              hairInk);
      cv.fill(cap(1.0, hairline, 0), hairInk);
      break;
    }
    case kAfro:
      cv.fill(cap(3.5, hairline + 1, 2), hairInk);
      break;
    case kLong:
      cv.fill(cap(2.5, hairline + 2, 10), hairInk);
      break;
    case kReceding: {
      // This line lies higher than the usual one: for rh = 21 it is about 15 pixels above the
      // head's centre, against 9 to 11.5.
      Contour c = cap(1.2, hy - rh * 0.72, 0);
      cv.fill(c, hairInk);
      // Temples left bare by a receding line.
      for (int side : {-1, 1})
        cv.ellipse(hx + side * rw * 0.42, hy - rh * 0.66, rw * 0.3, 3.2, face);
      break;
    }
    case kCurly:
      cv.fill(cap(2.0, hairline, 1), hairInk);
      for (int i = 0; i < 11; ++i) {
        // Eleven curls from 1.08 pi to 1.92 pi, along the edge of the skull from left to right,
        // alternately dark and lighter so that they stand apart.
        double a = M_PI * (1.08 + 0.84 * i / 10.0);
        cv.ellipse(hx + (rw + 0.5) * std::cos(a), hy - 1 + (rh - 0.5) * std::sin(a), 2.8, 2.6,
                   lit(kHair, i % 2 ? 0.5 : 0.2, 0, 0, 0, 0));
      }
      break;
  }
  // Sideburns.
  if (k.hair != kBald && k.hair != kBuzz)
    for (int side : {-1, 1})
      cv.rect(hx + side * (rw - 1.2) - 1.2, hy - 4, 2.4, 8, lit(kHair, 0.3, 0, 0, 0, 0));

  // Brows, eyes, nose, mouth.
  const double eyeY = hy + 1 + r.range(-0.5, 0.8), eyeX = 6.2 + r.range(-0.4, 0.6) + b * 0.4;
  const double browW = 1.5 + r.range(0.0, 1.0);
  const Ink dark = Flat(kGrey, 0.06);
  for (int side : {-1, 1}) {
    const double ex = hx + side * eyeX;
    // Drawn once for each side, so the two brows differ a little.
    double tilt = r.range(-0.8, 0.8);
    cv.line(Contour{{ex - side * 3.4, eyeY - 4.2 + tilt * 0.3}, {ex + side * 1.0, eyeY - 5.0}, {ex + side * 4.2, eyeY - 4.0 - tilt}},
            browW, lit(kHair, 0.12, 0, 0, 0, 0));
    cv.ellipse(ex, eyeY, 3.1, 1.5, Flat(kGrey, 0.82));
    // The offset is not mirrored by side, so both eyes look the same way.
    cv.ellipse(ex + 0.3, eyeY + 0.1, 1.4, 1.4, dark);
    cv.line(Contour{{ex - 3.2, eyeY - 0.8}, {ex, eyeY - 1.8}, {ex + 3.2, eyeY - 0.8}}, 0.9, lit(kSkin, 0.12, 0, 0, 0, 0));
    if (k.age >= 30) cv.line(Contour{{ex - 2.5, eyeY + 2.6}, {ex + 2.5, eyeY + 2.6}}, 0.7, lit(kSkin, 0.35, 0, 0, 0, 0));
    if (k.eyeBlack) cv.fill(RoundRect(ex - 3.2, eyeY + 2.8, 6.4, 2.6, 1.0), Flat(kGrey, 0.0));
  }
  const double noseW = 3.0 + r.range(0.0, 1.6) + (k.skin >= 5 ? 0.8 : 0.0), noseY = hy + 10.5 + r.range(-0.5, 0.5);
  cv.line(Contour{{hx + 1.2, eyeY + 1.5}, {hx + 2.0, noseY - 1.5}}, 1.1, lit(kSkin, 0.38, 0, 0, 0, 0));
  cv.line(Contour{{hx - 0.8, eyeY + 2}, {hx - 0.6, noseY - 2}}, 1.0, lit(kSkin, 0.85, 0, 0, 0, 0));
  cv.ellipse(hx, noseY, noseW, 1.8, lit(kSkin, 0.48, hx, 0, gx, 0));
  for (int side : {-1, 1}) cv.ellipse(hx + side * noseW * 0.5, noseY + 0.6, 0.9, 0.6, lit(kSkin, 0.1, 0, 0, 0, 0));

  const double mouthY = hy + 15.5 + r.range(-0.5, 0.6), mouthW = 5.0 + r.range(0.0, 1.8);
  // The corners rise by this much and the middle sinks by a third as much or less: 1.4 lifts the
  // corners 1.4 pixels and puts the middle 0.72 below mouthY. A negative value turns the corners
  // down.
  const double smile = r.range(-0.4, 1.4);
  // Facial hair under the mouth.
  const Ink beardInk = lit(kHair, 0.3, 0, 0, 0, 0);
  // The kinds are 1 a moustache, 2 a moustache with a chin beard, 3 a full beard with a moustache
  // and 4 stubble; 0 paints nothing. The full beard's outline dips around the mouth to leave it
  // bare.
  if (k.facialHair == 3) {
    Contour beard = {{hx - rw, hy + 4}, {hx - rw * 0.75, mouthY - 3}, {hx - mouthW - 1.5, mouthY - 3},
                     {hx - mouthW, mouthY + 3}, {hx + mouthW, mouthY + 3}, {hx + mouthW + 1.5, mouthY - 3},
                     {hx + rw * 0.75, mouthY - 3}, {hx + rw, hy + 4}, {hx + jaw, hy + rh * 0.65},
                     {hx + chin + 0.5, hy + rh + 1.5}, {hx - chin - 0.5, hy + rh + 1.5}, {hx - jaw, hy + rh * 0.65}};
    cv.fill(beard, beardInk);
  } else if (k.facialHair == 2) {
    cv.fill(Contour{{hx - mouthW * 0.6, mouthY + 2.2}, {hx + mouthW * 0.6, mouthY + 2.2}, {hx + chin * 0.8, hy + rh + 0.5},
                    {hx - chin * 0.8, hy + rh + 0.5}},
            beardInk);
  } else if (k.facialHair == 4) {
    // Stubble is a darker shade of the skin ramp, so it follows the skin tone and not the hair
    // colour.
    cv.fill(Contour{{hx - rw + 1, hy + 6}, {hx - mouthW - 1, mouthY - 1}, {hx + mouthW + 1, mouthY - 1},
                    {hx + rw - 1, hy + 6}, {hx + jaw - 0.5, hy + rh * 0.62}, {hx + chin, hy + rh - 0.5},
                    {hx - chin, hy + rh - 0.5}, {hx - jaw + 0.5, hy + rh * 0.62}},
            lit(kSkin, 0.28, hx, hy, gx, 0.0));
  }
  if (k.facialHair == 1 || k.facialHair == 2 || k.facialHair == 3)
    cv.fill(Contour{{hx - mouthW - 0.5, mouthY - 0.2}, {hx - 2, mouthY - 3.2}, {hx + 2, mouthY - 3.2},
                    {hx + mouthW + 0.5, mouthY - 0.2}, {hx, mouthY - 1.4}},
            beardInk);
  // Painted after the beard and moustache, so the mouth is not buried under them.
  cv.line(Contour{{hx - mouthW, mouthY - smile}, {hx, mouthY + 0.3 + smile * 0.3}, {hx + mouthW, mouthY - smile}}, 1.3,
          lit(kSkin, 0.08, 0, 0, 0, 0));
  // The shadow under the lip is left out where a chin beard already covers that spot.
  if (k.facialHair != 3 && k.facialHair != 2)
    cv.line(Contour{{hx - mouthW * 0.5, mouthY + 2.2}, {hx + mouthW * 0.5, mouthY + 2.2}}, 1.2,
            lit(kSkin, 0.4, 0, 0, 0, 0));
  if (k.age >= 31)
    for (int i = 0; i < 2; ++i)
      cv.line(Contour{{hx - 6, hy - rh * 0.5 + 3 + i * 2.4}, {hx + 6, hy - rh * 0.5 + 3 + i * 2.4}}, 0.6,
              lit(kSkin, 0.45, 0, 0, 0, 0));

  cv.applyBevels();
  // Indexed by the ramp numbers the inks carry; these start at 1, so entry 0 keeps its default.
  std::vector<Ramp> ramps(kRampCount);
  ramps[kSkin] = Ramp{kSkinFirst, kSkinCount, true};
  ramps[kHair] = Ramp{kHairFirst, kHairCount, true};
  ramps[kJersey] = Ramp{kJerseyFirst, kJerseyCount, true};
  ramps[kSecond] = Ramp{kSecondFirst, kSecondCount, false};
  // Treated as brightest first like the other ramps, then mirrored below: kGreyFirst becomes
  // kGreyLast and the reverse. Without that, the whites of the eyes would come out dark and the
  // pupils bright.
  ramps[kGrey] = Ramp{kGreyFirst, kGreyLast - kGreyFirst + 1};
  std::vector<uint8_t> px = cv.reduce(ramps);
  // The screens' grey ramp runs dark to bright.
  for (uint8_t& p : px)
    if (p >= kGreyFirst && p <= kGreyLast) p = (uint8_t)(kGreyFirst + kGreyLast - p);

  voz::Cell c;
  c.name = PhotoCellName(archive, photo);
  c.w = W;
  c.h = H;
  c.ownPalette = true;
  c.palFrom = kFirst;
  c.palTo = kLast;
  // The screens' palette is the base, and the ramps below overwrite only entries of the cell's own
  // range, so the greys stay as the screens have them.
  c.palette = screens;
  // Deeper tones get a brighter dark end and more lift, or their shading would run together: the
  // lightest has 0.45 and 12, the deepest 0.63 and 39.
  ramp(c.palette, kSkinFirst, kSkinCount, kSkinTones[k.skin], 1.22, 0.45 + k.skin * 0.02, 12 + k.skin * 3);
  uint8_t hair[3];
  for (int i = 0; i < 3; ++i) hair[i] = kHairColours[k.hairColour][i];
  // Black hair needs the larger lift to show any strands of light.
  ramp(c.palette, kHairFirst, kHairCount, hair, 1.35, 0.55, k.hairColour == 0 ? 26 : 6);
  uint8_t main[3], second[3];
  for (int i = 0; i < 3; ++i) {
    // Widens 6 bits to 8 so that the full range is reached: 63 gives 252 + 3 = 255, where times 4
    // alone would stop at 252.
    main[i] = (uint8_t)(jersey[0][i] * 4 + jersey[0][i] / 16);
  }
  // Stripes and collar in the second colour, or the trim where the second
  // would not show against the main colour.
  int near = 0;
  // The distance is summed in 6-bit steps. A main colour of 7, 11, 18 against a second of 10, 14,
  // 22 gives 3 + 3 + 4 = 10, below 14, so the trim is used.
  for (int i = 0; i < 3; ++i) near += std::abs(jersey[1][i] - jersey[0][i]);
  const uint8_t* stripe = near < 14 ? jersey[2] : jersey[1];
  for (int i = 0; i < 3; ++i) second[i] = (uint8_t)(stripe[i] * 4 + stripe[i] / 16);
  ramp(c.palette, kJerseyFirst, kJerseyCount, main, 1.15, 0.5, 30);
  // A narrower span than the jersey's, so the stripes keep nearly one tone across the folds.
  ramp(c.palette, kSecondFirst, kSecondCount, second, 1.05, 0.72, 10);
  c.px = std::move(px);
  return c;
}

}  // namespace art
