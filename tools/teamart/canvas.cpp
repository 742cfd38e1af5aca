/*
 * Paints outlines onto a grid of samples finer than the picture and reduces that grid to palette
 * indexes. The shape functions and Text only build contours; fill, erase and the drawing calls
 * built on fill all end in paintSpans, which overwrites the covered samples, so later shapes hide
 * earlier ones. Each sample holds a ramp, a light and the group of the call that painted it.
 * applyBevels compares groups and changes light, so it belongs after the painting and before
 * reduce, which only reads the samples. Coordinates are in picture pixels, with y down.
 */
#include "canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Shoelace sum; the modulo joins the last point to the first. The square (0,0), (1,0), (1,1),
// (0,1) gives +1, and the same points in reverse give -1.
double signedArea(const Contour& c) {
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Pt& p = c[i];
    const Pt& q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// The same turn for every piece of a line, so that overlaps add up.
Contour clockwise(Contour c) {
  // Pieces turning opposite ways would sum to a winding of 0 where they overlap, and paintSpans
  // would leave a hole there.
  if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
  return c;
}

// 4 x 4 ordered dither thresholds, -0.5 .. 0.5.
double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The pattern repeats every four pixels. Entry 0 gives -0.46875 and entry 15 gives +0.46875, so
  // the shift stays under half a step.
  return (m[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

}  // namespace

Ink Flat(int ramp, double light) {
  Ink k;
  k.ramp = ramp;
  k.light = light;
  return k;
}

// Light runs in a straight line from top at y0 to bottom at y1 and goes on past both. With 1 to
// 0.2 over y 10 to 50, dy is -0.02 and light is 1.2, so y 50 gets 1.2 - 1 = 0.2. Equal ends use a
// span of 1 to avoid dividing by zero.
Ink Vertical(int ramp, double top, double bottom, double y0, double y1) {
  Ink k;
  k.ramp = ramp;
  double span = y1 - y0 == 0 ? 1 : y1 - y0;
  k.dy = (bottom - top) / span;
  k.light = top - k.dy * y0;
  return k;
}

Canvas::Canvas(int width, int height, int samples)
    : w_(width), h_(height), ss_(samples), sw_(width * samples), sh_(height * samples),
      px_((size_t)sw_ * sh_), bevel_(1, 0.0) {}

// Scan-line fill with the non-zero winding rule. All contours of a call form one shape, so a
// contour turning the other way cuts a hole; a null ink clears the covered samples instead of
// painting them.
void Canvas::paintSpans(const std::vector<Contour>& contours, const Ink* ink) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double ymin = 1e18, ymax = -1e18;
  for (const Contour& c : contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      Pt a = c[i], b = c[(i + 1) % c.size()];
      a.x *= ss_;
      a.y *= ss_;
      b.x *= ss_;
      b.y *= ss_;
      // A level edge has no single crossing with a scan line, and the crossing formula below would
      // divide by zero on it.
      if (a.y == b.y) continue;
      int dir = a.y < b.y ? 1 : -1;
      // Edges are stored with the smaller y first, and dir keeps the way they ran for the winding
      // count.
      if (dir < 0) std::swap(a, b);
      edges.push_back(Edge{a.x, a.y, b.x, b.y, dir});
      ymin = std::min(ymin, a.y);
      ymax = std::max(ymax, b.y);
    }
  }
  if (edges.empty()) return;
  uint16_t group = 0;
  if (ink) {
    // One group for the whole call, so overlapping parts of one shape show no bevel where they
    // meet.
    group = newGroup();
    bevel_.resize((size_t)group + 1, 0.0);
    bevel_[group] = ink->bevel;
  }
  int y0 = std::max(0, (int)std::floor(ymin)), y1 = std::min(sh_ - 1, (int)std::ceil(ymax));
  std::vector<std::pair<double, int>> xs;
  for (int sy = y0; sy <= y1; ++sy) {
    double cy = sy + 0.5;
    xs.clear();
    // The lower end counts and the upper does not, so a scan line through a corner shared by two
    // stacked edges crosses just one of them.
    for (const Edge& e : edges)
      if (cy >= e.y0 && cy < e.y1) xs.push_back({e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    if (xs.empty()) continue;
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      if (wind == 0) continue;
      // A sample belongs to the span that holds its centre, the left end included and the right
      // one not. Crossings at 2.5 and 5.5 paint samples 2 to 4; sample 5 falls to the next span,
      // so neighbouring spans neither overlap nor leave a gap.
      int a = std::max(0, (int)std::ceil(xs[i].first - 0.5)), b = std::min(sw_ - 1, (int)std::ceil(xs[i + 1].first - 0.5) - 1);
      for (int sx = a; sx <= b; ++sx) {
        Sample& s = at(sx, sy);
        if (!ink) {
          s = Sample{};
          continue;
        }
        // Back to picture pixels, so a gradient looks the same at any sample count.
        double px = (sx + 0.5) / ss_, py = cy / ss_;
        s.ramp = (uint8_t)ink->ramp;
        s.group = group;
        s.light = (float)(ink->light + ink->dx * px + ink->dy * py);
      }
    }
  }
}

void Canvas::fill(const std::vector<Contour>& contours, const Ink& ink) { paintSpans(contours, &ink); }

void Canvas::erase(const std::vector<Contour>& contours) { paintSpans(contours, nullptr); }

void Canvas::ellipse(double cx, double cy, double rx, double ry, const Ink& ink) { fill(Circle(cx, cy, rx, ry), ink); }

void Canvas::rect(double x, double y, double w, double h, const Ink& ink) {
  fill(Contour{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, ink);
}

// Each segment becomes a rectangle and each point a disc, which rounds the joins and ends. All go
// into one fill and so share a group.
void Canvas::line(const Contour& points, double width, const Ink& ink, bool closed) {
  std::vector<Contour> parts;
  double r = width / 2;
  size_t n = points.size();
  // The size is unsigned, so n - 1 on an empty line would wrap to a huge count.
  size_t segs = closed ? n : (n ? n - 1 : 0);
  for (size_t i = 0; i < segs; ++i) {
    Pt a = points[i], b = points[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // Without a length there is no direction to take a normal from; the discs still cover the
    // point.
    if (len == 0) continue;
    double nx = -dy / len * r, ny = dx / len * r;
    parts.push_back(clockwise(Contour{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
  }
  int steps = std::max(8, (int)(r * ss_ * 2));
  for (const Pt& p : points) parts.push_back(clockwise(Circle(p.x, p.y, r, r, steps)));
  fill(parts, ink);
}

// Brightens samples whose neighbour one picture pixel up and left is in another group, and darkens
// those whose neighbour down and right is; where both hold, the two cancel. The change is added to
// the light, so a second call would apply it twice.
void Canvas::applyBevels() {
  std::vector<float> add(px_.size(), 0.0f);
  int d = ss_;
  for (int sy = 0; sy < sh_; ++sy)
    for (int sx = 0; sx < sw_; ++sx) {
      const Sample& s = at(sx, sy);
      if (!s.ramp) continue;
      double b = bevelOf(s.group);
      if (b == 0) continue;
      // Positions off the canvas count as another group, so a shape cut by the border gets its
      // bevel there too.
      auto other = [&](int x, int y) { return x < 0 || y < 0 || x >= sw_ || y >= sh_ || at(x, y).group != s.group; };
      if (other(sx - d, sy - d)) add[(size_t)sy * sw_ + sx] += (float)b;
      if (other(sx + d, sy + d)) add[(size_t)sy * sw_ + sx] -= (float)b;
    }
  for (size_t i = 0; i < px_.size(); ++i) px_[i].light += add[i];
}

std::vector<uint8_t> Canvas::reduce(const std::vector<Ramp>& ramps, bool ditherAll) const {
  std::vector<uint8_t> out((size_t)w_ * h_, 0);
  int n = ss_ * ss_;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      int count[kMaxRamps] = {};
      double light[kMaxRamps] = {};
      for (int j = 0; j < ss_; ++j)
        for (int i = 0; i < ss_; ++i) {
          const Sample& s = at(x * ss_ + i, y * ss_ + j);
          if (s.ramp >= kMaxRamps) throw std::runtime_error("a picture uses a ramp its palette does not have");
          ++count[s.ramp];
          light[s.ramp] += s.light;
        }
      // A pixel stays clear only when more than half its samples are. With 4 x 4 samples, 8 clear
      // ones still give a colour and 9 do not. Past this test some ramp has a sample, so the
      // division by count[best] is sound.
      if (count[0] * 2 > n) continue;
      // A tie goes to the lower ramp number.
      int best = 1;
      for (int r = 1; r < kMaxRamps; ++r)
        if (count[r] > count[best]) best = r;
      if ((size_t)best >= ramps.size() || ramps[(size_t)best].count <= 0)
        throw std::runtime_error("a picture uses a ramp its palette does not have");
      const Ramp& rp = ramps[(size_t)best];
      double l = std::clamp(light[best] / count[best], 0.0, 1.0);
      // Light 1 is the ramp's first entry and light 0 its last. With first 214, count 8 and light
      // 0.5, t is 3.5, which rounds to 4 and gives 218; a dither shift of -0.46875 makes it 217.
      double t = (1.0 - l) * (rp.count - 1);
      if (ditherAll || rp.dither) t += bayer(x, y);
      int k = std::clamp((int)std::lround(t), 0, rp.count - 1);
      out[(size_t)y * w_ + x] = (uint8_t)(rp.first + k);
    }
  return out;
}

Contour Circle(double cx, double cy, double rx, double ry, int steps) {
  // About four steps per pixel of the larger radius, and at least 24: a radius of 10 gets 40.
  if (steps <= 0) steps = std::max(24, (int)(std::max(rx, ry) * 4));
  Contour c;
  for (int i = 0; i < steps; ++i) {
    double a = 2 * kPi * i / steps;
    c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return c;
}

namespace {
// Quadratic curve from a to b. The start point is not added, so the contour must already end at a.
void quad(Contour& c, Pt a, Pt ctl, Pt b, int steps) {
  for (int i = 1; i <= steps; ++i) {
    double t = (double)i / steps, u = 1 - t;
    c.push_back({u * u * a.x + 2 * u * t * ctl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctl.y + t * t * b.y});
  }
}
}  // namespace

// The control point lies 0.1 h down, so the top edge dips by half that in the middle. The sides
// meet in the tip at the bottom centre.
Contour Shield(double x, double y, double w, double h) {
  Contour c;
  c.push_back({x, y});
  quad(c, {x, y}, {x + w / 2, y + 0.1 * h}, {x + w, y}, 12);
  c.push_back({x + w, y + 0.42 * h});
  quad(c, {x + w, y + 0.42 * h}, {x + w, y + 0.8 * h}, {x + w / 2, y + h}, 20);
  quad(c, {x + w / 2, y + h}, {x, y + 0.8 * h}, {x, y + 0.42 * h}, 20);
  return c;
}

Contour Diamond(double x, double y, double w, double h) {
  return Contour{{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}};
}

Contour Pennant(double x, double y, double w, double h) {
  Contour c{{x, y}};
  quad(c, {x, y}, {x + w * 0.55, y + h * 0.18}, {x + w, y + h / 2}, 12);
  quad(c, {x + w, y + h / 2}, {x + w * 0.55, y + h * 0.82}, {x, y + h}, 12);
  return c;
}

Contour Star(double cx, double cy, double outer, double inner, int points, double turn) {
  Contour c;
  for (int i = 0; i < 2 * points; ++i) {
    // Starts straight up, then alternates outer and inner points, half a point's angle apart.
    double a = -kPi / 2 + turn + kPi * i / points, r = i % 2 ? inner : outer;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

Contour RoundRect(double x, double y, double w, double h, double r) {
  // A larger radius would make the corner arcs overlap.
  r = std::min({r, w / 2, h / 2});
  Contour c;
  // Corner centres from top right, clockwise on screen; arc k starts a quarter turn after arc k -
  // 1, and the jumps between arcs form the straight sides.
  const double cx[4] = {x + w - r, x + w - r, x + r, x + r}, cy[4] = {y + r, y + h - r, y + h - r, y + r};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 8; ++i) {
      double a = -kPi / 2 + kPi / 2 * (k + i / 8.0);
      c.push_back({cx[k] + r * std::cos(a), cy[k] + r * std::sin(a)});
    }
  return c;
}

Contour Hexagon(double x, double y, double w, double h) {
  return Contour{{x + w * 0.25, y},         {x + w * 0.75, y}, {x + w, y + h / 2},
                 {x + w * 0.75, y + h}, {x + w * 0.25, y + h}, {x, y + h / 2}};
}

// Moves each corner along the mean of its edges' normals; a positive d grows the contour and a
// negative one shrinks it, whichever way it turns.
Contour Offset(const Contour& c, double d) {
  double s = signedArea(c) > 0 ? 1 : -1;  // with y down, positive area turns clockwise on screen
  Contour out;
  size_t n = c.size();
  for (size_t i = 0; i < n; ++i) {
    Pt p = c[(i + n - 1) % n], q = c[i], r = c[(i + 1) % n];
    double ax = q.x - p.x, ay = q.y - p.y, bx = r.x - q.x, by = r.y - q.y;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A repeated point has an edge without direction, so it stays where it is.
    if (la == 0 || lb == 0) {
      out.push_back(q);
      continue;
    }
    // Outward normals of both edges, averaged.
    double n1x = ay / la * s, n1y = -ax / la * s, n2x = by / lb * s, n2y = -bx / lb * s;
    double mx = n1x + n2x, my = n1y + n2y, ml = std::hypot(mx, my);
    // The path doubles back here and the normals cancel, so the first edge's normal is used alone.
    if (ml < 1e-9) {
      out.push_back({q.x + n1x * d, q.y + n1y * d});
      continue;
    }
    mx /= ml;
    my /= ml;
    // Dividing by this moves both edges by the full d: at a right angle it is 0.707, so d = 2
    // shifts the corner 2.83. The floor of 0.35 keeps sharp corners from shooting out beyond about
    // 2.86 d.
    double cosHalf = std::max(0.35, mx * n1x + my * n1y);
    out.push_back({q.x + mx * d / cosHalf, q.y + my * d / cosHalf});
  }
  return out;
}

std::vector<Contour> Place(const std::vector<Contour>& cs, double ox, double oy, double sx, double sy) {
  std::vector<Contour> out;
  for (const Contour& c : cs) {
    Contour m;
    for (const Pt& p : c) m.push_back({ox + p.x * sx, oy + p.y * sy});
    out.push_back(m);
  }
  return out;
}

namespace {

// State shared by the outline callbacks. FreeType passes only the points ahead, so last keeps
// where the pen is, and ox is the start of the current letter.
struct Decomposer {
  std::vector<Contour> contours;
  Pt last{0, 0};
  double ox = 0;
};

int moveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  d->contours.emplace_back();
  d->last = {d->ox + to->x, (double)to->y};
  d->contours.back().push_back(d->last);
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  d->last = {d->ox + to->x, (double)to->y};
  d->contours.back().push_back(d->last);
  return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  Pt a = d->last, k{d->ox + c->x, (double)c->y}, b{d->ox + to->x, (double)to->y};
  quad(d->contours.back(), a, k, b, 8);
  d->last = b;
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  Pt a = d->last, k1{d->ox + c1->x, (double)c1->y}, k2{d->ox + c2->x, (double)c2->y}, b{d->ox + to->x, (double)to->y};
  for (int i = 1; i <= 10; ++i) {
    double t = i / 10.0, u = 1 - t;
    d->contours.back().push_back({u * u * u * a.x + 3 * u * u * t * k1.x + 3 * u * t * t * k2.x + t * t * t * b.x,
                                  u * u * u * a.y + 3 * u * u * t * k1.y + 3 * u * t * t * k2.y + t * t * t * b.y});
  }
  d->last = b;
  return 0;
}

struct Library {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  Library() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("the font library does not start");
  }
  ~Library() {
    // Faces belong to the library, so they are released before it.
    for (auto& [k, f] : faces) FT_Done_Face(f);
    FT_Done_FreeType(lib);
  }
  FT_Face face(const std::string& file) {
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face f;
    if (FT_New_Face(lib, file.c_str(), 0, &f)) throw std::runtime_error("cannot read the font " + file);
    return faces[file] = f;
  }
};

// A font library per thread: faces are not shared between threads.
Library& fonts() {
  thread_local Library lib;
  return lib;
}

}  // namespace

// Fits the text's inked bounds to the box: the full height is used, and the width is squeezed when
// too long but never stretched.
std::vector<Contour> Text(const std::string& fontFile, const std::string& text, double x, double y, double w,
                          double h) {
  FT_Face face = fonts().face(fontFile);
  Decomposer d;
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  // Unsigned, so that bytes above 127 don't become negative character codes; each byte is one
  // letter.
  for (unsigned char ch : text) {
    // Unscaled outlines come in font units, so the face needs no size set; the scaling is done
    // below.
    if (FT_Load_Char(face, ch, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
      throw std::runtime_error(std::string("the font has no letter ") + (char)ch);
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    d.ox += face->glyph->metrics.horiAdvance;
  }
  double minx = 1e18, maxx = -1e18, miny = 1e18, maxy = -1e18;
  for (const Contour& c : d.contours)
    for (const Pt& p : c) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
  // Empty text or blanks alone have no outline, and the divisions below need a real extent.
  if (d.contours.empty() || maxx <= minx || maxy <= miny) return {};
  // Text of 2000 x 700 units in a 100 x 70 box gets sy 0.1 and sx 0.05. At 500 units wide sx stays
  // 0.1, and the 50 left over are split evenly on both sides.
  double sy = h / (maxy - miny), sx = std::min(sy, w / (maxx - minx));
  double left = x + (w - (maxx - minx) * sx) / 2;
  std::vector<Contour> out;
  for (const Contour& c : d.contours) {
    Contour m;
    // Font outlines have y up, so it is flipped here: the highest point lands on y.
    for (const Pt& p : c) m.push_back({left + (p.x - minx) * sx, y + (maxy - p.y) * sy});
    out.push_back(m);
  }
  return out;
}

}  // namespace art
