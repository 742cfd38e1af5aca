// The turning player of the uniform preview.
#include "uniform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "canvas.h"
#include "parallel.h"

namespace art {

namespace {

using uniformplan::Part;
using uniformplan::kWidth;
using uniformplan::kHeight;
using uniformplan::kFrames;
using uniformplan::kX;
using uniformplan::kY;
using uniformplan::kFirst;
using uniformplan::kLast;

// Canvas ramps 1-7 in the order of the parts.
enum Ramps { kNone, kRHelmet, kRJersey, kRTrim, kRPants, kRNumbers, kRSocks, kRShoes, kRamps };
constexpr Part kPartOf[kRamps] = {{0, 0}, uniformplan::kHelmet, uniformplan::kJersey, uniformplan::kTrim, uniformplan::kPants, uniformplan::kNumbers, uniformplan::kSocks, uniformplan::kShoes};

// A shape drawn at a depth: nearer ones are drawn later.
struct Piece {
  double depth;
  std::function<void(Canvas&)> draw;
};

// Default colours (6-bit) the archive carries until a screen shades it.
constexpr uint8_t kDefault[kRamps][3] = {{0, 0, 0},    {20, 26, 44}, {52, 10, 10}, {60, 60, 60},
                                         {56, 56, 58}, {62, 62, 62}, {44, 8, 8},   {10, 10, 12}};

Ink lit(int ramp, double y0, double y1, double dx) {
  Ink k = Vertical(ramp, 1.0, 0.45, y0, y1);
  k.dx = dx;
  return k;
}

voz::Cell drawFrame(const Fonts& fonts, int frame) {
  const int w = kWidth, h = kHeight;
  Canvas cv(w, h, 4);
  const double a = 2.0 * M_PI * frame / kFrames;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = w / 2.0;
  // Light from the upper left, whichever way he faces.
  const double shade = -0.004;
  std::vector<Piece> pieces;

  // Legs: thigh in the pants, sock, shoe pointing forward.
  for (int side : {-1, 1}) {
    double x = cx + side * 11 * c, depth = side * 11 * s;
    pieces.push_back({depth - 1, [=](Canvas& k) {
                        k.fill(RoundRect(x - 9, 108, 18, 38, 6), lit(kRPants, 108, 146, shade));
                        k.fill(RoundRect(x - 7, 144, 14, 30, 4), lit(kRSocks, 144, 174, shade));
                        k.rect(x - 7, 150, 14, 3, Flat(kRTrim, 0.9));
                        double toe = -s * 9;
                        k.ellipse(x + toe * 0.6, 178, 8 + std::fabs(s) * 5, 5, lit(kRShoes, 172, 184, shade));
                      }});
  }
  // Arms: sleeve with a trim band, then the gloved hand.
  for (int side : {-1, 1}) {
    double x = cx + side * 29 * c, depth = side * 29 * s;
    pieces.push_back({depth, [=](Canvas& k) {
                        k.fill(RoundRect(x - 8, 62, 16, 30, 6), lit(kRJersey, 62, 92, shade));
                        k.rect(x - 8, 86, 16, 4, Flat(kRTrim, 0.9));
                        k.fill(RoundRect(x - 6, 90, 12, 18, 5), lit(kRJersey, 90, 108, shade));
                        k.ellipse(x, 112, 6, 6, lit(kRShoes, 106, 118, shade));
                      }});
  }
  // The torso: shoulder pads wide from the front, narrow from the side.
  const double half = 18 + 10 * std::fabs(c);
  pieces.push_back({0, [=, &fonts](Canvas& k) {
                      Contour body = {{cx - half - 4, 62}, {cx + half + 4, 62}, {cx + half, 80}, {cx + half - 4, 112},
                                      {cx - half + 4, 112}, {cx - half, 80}};
                      k.fill(body, lit(kRJersey, 58, 112, shade));
                      k.fill(RoundRect(cx - half - 6, 56, 2 * half + 12, 14, 7), lit(kRJersey, 54, 70, shade));
                      k.rect(cx - half + 4, 106, 2 * half - 8, 4, Flat(kRTrim, 0.85));
                      // The number on the front or the back, squeezed as he turns.
                      double face = std::fabs(c);
                      if (face > 0.25) {
                        double nw = 30 * face;
                        k.fill(Text(fonts.sans, "23", cx - nw / 2, 72, nw, 26), Flat(kRNumbers, 1.0));
                      }
                    }});
  // The helmet with its stripe and, from the front, the face mask.
  pieces.push_back({1, [=](Canvas& k) {
                      k.ellipse(cx, 38, 17, 19, lit(kRHelmet, 18, 58, shade));
                      k.rect(cx - 2.5 - 0 * s, 19, 5, 36, Flat(kRTrim, 0.95));
                      if (c > 0.15) {
                        double mx = cx - s * 10;
                        double mw = 20 * c;
                        k.line({{mx - mw / 2, 44}, {mx + mw / 2, 44}}, 2.2, Flat(kRTrim, 0.7));
                        k.line({{mx - mw / 2, 50}, {mx + mw / 2, 50}}, 2.2, Flat(kRTrim, 0.7));
                        k.line({{mx, 40}, {mx, 54}}, 2.2, Flat(kRTrim, 0.7));
                      } else if (std::fabs(s) > 0.5) {
                        double ex = cx - (s > 0 ? 1 : -1) * 6;
                        k.ellipse(ex, 42, 4, 5, Flat(kRHelmet, 0.2));
                      }
                    }});
  // Far pieces first: depth grows away from the viewer with sin.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.depth > y.depth; });
  for (const Piece& p : pieces) p.draw(cv);
  cv.applyBevels();

  std::vector<Ramp> ramps(kRamps);
  for (int r = 1; r < kRamps; ++r) ramps[(size_t)r] = Ramp{kPartOf[r].first, kPartOf[r].count};
  std::vector<uint8_t> px = cv.reduce(ramps);
  // The canvas runs each ramp bright to dark; the ranges run dark to bright.
  for (uint8_t& p : px)
    for (int r = 1; r < kRamps; ++r) {
      const Part& part = kPartOf[r];
      if (p >= part.first && p < part.first + part.count) {
        p = (uint8_t)(2 * part.first + part.count - 1 - p);
        break;
      }
    }

  voz::Cell cell;
  char name[16];
  std::snprintf(name, sizeof name, "UNIF%02d", frame + 1);
  cell.name = name;
  cell.x = kX;
  cell.y = kY;
  cell.w = w;
  cell.h = h;
  cell.ownPalette = true;
  cell.palFrom = kFirst;
  cell.palTo = kLast;
  for (int r = 1; r < kRamps; ++r) {
    const Part& part = kPartOf[r];
    for (int i = 0; i < part.count; ++i) {
      // Rising from half to full brightness, as the screen shades them.
      double f = part.count == 1 ? 1.0 : 0.5 + 0.5 * i / (part.count - 1);
      cell.palette[(size_t)(part.first + i)] =
          voz::Rgb{(uint8_t)(kDefault[r][0] * 4 * f), (uint8_t)(kDefault[r][1] * 4 * f), (uint8_t)(kDefault[r][2] * 4 * f)};
      if (voz::IsFree(cell.palette[(size_t)(part.first + i)])) cell.palette[(size_t)(part.first + i)].g = 4;
    }
  }
  cell.px = std::move(px);
  return cell;
}

}  // namespace

std::vector<voz::Cell> DrawUniformTurn(const Fonts& fonts) {
  std::vector<voz::Cell> cells((size_t)kFrames);
  ParallelFor(kFrames, [&](int i) { cells[(size_t)i] = drawFrame(fonts, i); });
  return cells;
}

}  // namespace art
