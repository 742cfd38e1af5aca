#include "helmet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "emblem.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 norm(V3 a) {
  double l = std::sqrt(dot(a, a));
  return l > 0 ? a * (1 / l) : a;
}

// The shell, an ellipsoid about its centre.
constexpr double kAx = 0.80, kAy = 0.80, kAz = 0.95, kCy = 0.05;
// The decal's centre on the side and its size, in shell units.
constexpr double kDecalZ = -0.14, kDecalY = 0.14, kDecalSize = 0.76;

bool inShell(V3 p) {
  // The lower edge: low under the ear and jaw, rising to the neck behind.
  double bottom = p.z < -0.15 ? -0.50 + 0.22 * (-0.15 - p.z) : -0.56;
  if (p.y < bottom) return false;
  // The face opening: below the brow, in front of the jaw flap, whose edge
  // runs forward towards the chin.
  if (p.y < 0.13 && p.z > 0.56 + 0.25 * std::max(0.0, -p.y - 0.12)) return false;
  return true;
}

bool inEarHole(V3 p) {
  double dz = p.z - 0.30, dy = p.y + 0.28;
  return std::fabs(p.x) > 0.4 && dz * dz + dy * dy < 0.085 * 0.085;
}

struct Hit {
  double depth = std::numeric_limits<double>::infinity();
  int ramp = 0;
  double light = 0;
};

const V3 kLight = norm({-0.55, 0.65, 0.55});
const V3 kHalf = norm(kLight + V3{0, 0, 1});

// x to the 24th: the highlight's falloff.
double shine(double x) {
  x = std::max(0.0, x);
  double x3 = x * x * x, x6 = x3 * x3, x12 = x6 * x6;
  return x12 * x12;
}

double lit(V3 n, double base, double specular) {
  double d = std::max(0.0, dot(n, kLight));
  return base * (0.22 + 0.78 * d) + specular * shine(dot(n, kHalf));
}

}  // namespace

void DrawHelmet(Canvas& cv, double bx, double by, double bw, double bh, double turn, const HelmetLook& look) {
  const int ss = cv.samples();
  // View box in shell units: x -1.04..1.16, y -0.72..0.9 (y up).
  const double scale = std::min(bw / 2.2, bh / 1.62);
  const double cx = bx + bw / 2 - 0.06 * scale, cy = by + bh / 2 + 0.09 * scale;
  const double th = kPi / 2 + turn * 2 * kPi;
  const double c = std::cos(th), s = std::sin(th);
  // view = R local: x' = x c + z s, z' = -x s + z c; local = R^-1 view.
  auto toLocal = [&](V3 v) { return V3{v.x * c - v.z * s, v.y, v.x * s + v.z * c}; };
  auto toView = [&](V3 l) { return V3{l.x * c + l.z * s, l.y, -l.x * s + l.z * c}; };

  int sx0 = std::max(0, (int)std::floor(bx * ss)), sx1 = std::min(cv.sampleWidth() - 1, (int)std::ceil((bx + bw) * ss));
  int sy0 = std::max(0, (int)std::floor(by * ss)), sy1 = std::min(cv.sampleHeight() - 1, (int)std::ceil((by + bh) * ss));
  int W = sx1 - sx0 + 1, H = sy1 - sy0 + 1;
  std::vector<Hit> buf((size_t)W * H);
  uint16_t group = cv.newGroup();

  const V3 dirView{0, 0, -1};
  const V3 d = toLocal(dirView);
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      double px = (sx0 + i + 0.5) / ss, py = (sy0 + j + 0.5) / ss;
      V3 ov{(px - cx) / scale, (cy - py) / scale, 0};
      V3 o = toLocal(ov);
      // Ellipsoid: ((x/ax)^2 + ((y-cy)/ay)^2 + (z/az)^2 = 1 along o + t d.
      V3 q{o.x / kAx, (o.y - kCy) / kAy, o.z / kAz}, e{d.x / kAx, d.y / kAy, d.z / kAz};
      double A = dot(e, e), B = 2 * dot(q, e), C = dot(q, q) - 1, disc = B * B - 4 * A * C;
      if (disc < 0) continue;
      double r = std::sqrt(disc);
      double t1 = (-B - r) / (2 * A), t2 = (-B + r) / (2 * A);
      Hit& h = buf[(size_t)j * W + i];
      for (int side = 0; side < 2; ++side) {
        double t = side ? t2 : t1;
        V3 p = o + d * t;
        if (!inShell(p)) continue;
        V3 nl = norm(V3{p.x / (kAx * kAx), (p.y - kCy) / (kAy * kAy), p.z / (kAz * kAz)});
        V3 nv = toView(nl);
        h.depth = t;
        if (side == 1) {  // the inside, seen through the opening
          h.ramp = kMain;
          h.light = 0.04;
          break;
        }
        if (inEarHole(p)) {
          h.ramp = kMain;
          h.light = 0.0;
          break;
        }
        double ax = std::fabs(p.x);
        h.ramp = kMain;
        double base = 1.0;
        if (look.stripe && p.y > -0.05 && p.z < 0.9) {
          if (ax < 0.085)
            h.ramp = kSecond;
          else if (ax < 0.125)
            h.ramp = kTrim;
        }
        if (look.decal && ax > 0.42) {
          double u = 0.5 + (p.x < 0 ? 1 : -1) * (p.z - kDecalZ) / kDecalSize;
          double v = 0.5 - (p.y - kDecalY) / kDecalSize;
          if (u >= 0 && u < 1 && v >= 0 && v < 1) {
            const Canvas::Sample& ds = look.decal->at((int)(u * look.decal->sampleWidth()), (int)(v * look.decal->sampleHeight()));
            if (ds.ramp) {
              h.ramp = ds.ramp;
              base = std::clamp((double)ds.light, 0.0, 1.0);
              h.light = base * (0.45 + 0.55 * std::max(0.0, dot(nv, kLight))) + 0.25 * shine(dot(nv, kHalf));
              break;
            }
          }
        }
        h.light = lit(nv, base, h.ramp == kMain ? 0.45 : 0.25);
        break;
      }
    }

  // The face mask: bars round the front, splatted as tubes.
  const double R = 0.56, Zc = 0.52, tube = 0.034;
  auto bar = [&](double ph, double y) { return V3{R * std::sin(ph), y, Zc + R * std::cos(ph)}; };
  std::vector<std::vector<V3>> bars;
  const double wide = 72 * kPi / 180, cw = 34 * kPi / 180;
  auto sweep = [&](double from, double to, auto yOf) {
    std::vector<V3> b;
    for (int k = 0; k <= 32; ++k) {
      double ph = from + (to - from) * k / 32;
      b.push_back(bar(ph, yOf(ph)));
    }
    bars.push_back(b);
  };
  sweep(-wide, wide, [](double) { return 0.0; });                                   // brow bar
  sweep(-wide, wide, [](double ph) { return -0.20 - 0.10 * std::cos(ph); });         // middle bar, lower in front
  sweep(-cw, cw, [](double) { return -0.52; });                                     // chin bar
  bars.push_back({bar(0, 0.0), bar(0, -0.52)});                                      // centre bar
  for (double sgn : {-1.0, 1.0}) {
    bars.push_back({bar(sgn * wide, 0.0), bar(sgn * wide, -0.20 - 0.10 * std::cos(wide))});
    bars.push_back({bar(sgn * cw, -0.20 - 0.10 * std::cos(cw)), bar(sgn * cw, -0.52)});
    // Clips into the shell at the brow and the jaw.
    bars.push_back({bar(sgn * wide, 0.0), V3{sgn * 0.60, 0.12, 0.50}});
    bars.push_back({bar(sgn * wide, -0.20 - 0.10 * std::cos(wide)), V3{sgn * 0.62, -0.30, 0.50}});
  }
  const double step = 0.4 / (scale * ss);
  for (const auto& b : bars)
    for (size_t k = 0; k + 1 < b.size(); ++k) {
      V3 a = b[k], z = b[k + 1], ax = z - a;
      double len = std::sqrt(dot(ax, ax));
      V3 t = norm(ax);
      V3 n1 = norm(std::fabs(t.y) < 0.9 ? V3{t.z, 0, -t.x} : V3{1, 0, 0});
      V3 n2{t.y * n1.z - t.z * n1.y, t.z * n1.x - t.x * n1.z, t.x * n1.y - t.y * n1.x};
      int along = std::max(2, (int)(len / step)), round = std::max(12, (int)(2 * kPi * tube / step));
      std::vector<V3> around((size_t)round);
      for (int k2 = 0; k2 < round; ++k2) {
        double an = 2 * kPi * k2 / round;
        around[(size_t)k2] = n1 * std::cos(an) + n2 * std::sin(an);
      }
      for (int m = 0; m <= along; ++m)
        for (int k2 = 0; k2 < round; ++k2) {
          V3 nrm = around[(size_t)k2];
          V3 p = a + ax * ((double)m / along) + nrm * tube;
          V3 pv = toView(p), nv = toView(nrm);
          if (nv.z < -0.2) continue;  // the far side of the tube
          int i = (int)std::floor((cx + pv.x * scale) * ss) - sx0, j = (int)std::floor((cy - pv.y * scale) * ss) - sy0;
          if (i < 0 || j < 0 || i >= W || j >= H) continue;
          // Depth along the view direction: -z in view units, as the shell's t.
          double depth = -pv.z;
          Hit& h = buf[(size_t)j * W + i];
          if (depth < h.depth) {
            h.depth = depth;
            h.ramp = kMask;  // the face mask
            h.light = lit(nv, 1.0, 0.5);
          }
        }
    }

  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      const Hit& h = buf[(size_t)j * W + i];
      if (!h.ramp) continue;
      Canvas::Sample& smp = cv.at(sx0 + i, sy0 + j);
      smp.ramp = (uint8_t)h.ramp;
      smp.group = group;
      smp.light = (float)h.light;
    }
}

}  // namespace art
