/*
 * Projects the triangles of posed figures onto a grid of samples and reduces each figure's samples
 * to a trimmed palette cell. RenderScene sizes the canvas, flattens the shadows onto the ground,
 * then fills one shared depth buffer through drawFigures and has resolve make each picture. Both
 * drawing passes go through rasterise, whose barycentric weights interpolate depth, light and
 * number positions. The order matters: the first figure is resolved before the others enter the
 * buffer, so its cell stays whole while theirs lose what it hides.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/field/field_palette.h"

namespace figures {

namespace {

constexpr float kFar = std::numeric_limits<float>::max();

// The three axes are perpendicular unit vectors. depth grows away from the viewer, so a smaller
// value is nearer. Screen y grows downward, hence the negated up in project. w and h are multiples
// of ss, which resolve relies on when it divides them back into pixels.
struct View {
  V3 right{1, 0, 0}, up, depth;
  double k;  // pixels per centimetre
  double x0, y0;  // the canvas's top-left in pixels from the ground point
  int ss, w, h;   // samples per pixel; canvas in samples
  // A point in samples and its depth.
  void project(V3 p, double* sx, double* sy, double* d) const {
    *sx = (Dot(p, right) * k - x0) * ss;
    *sy = (-Dot(p, up) * k - y0) * ss;
    *d = Dot(p, depth);
  }
};

struct Sample {
  float depth = kFar;
  float light = 0;
  float u = -1, v = 0;
  uint8_t figure = 0;  // 0 none, else figure index + 1
  uint8_t material = 0;
};

// The number-image position of a point of a numbered part, or false.
bool patchAt(const Model& m, int bone, V3 q, float* u, float* v) {
  for (const NumberPatch& p : m.patches) {
    if (p.bone != bone) continue;
    // A front patch takes only points with positive y in the bone's frame and a back patch only
    // negative ones, so a number does not print through to the far side.
    if (p.front ? q.y <= 0 : q.y >= 0) continue;
    // u runs left to right as the viewer sees it, so it falls with x on the front and rises with x
    // on the back. With p.x = 0 and w = 10, q.x = 3 gives (5 - 3) / 10 = 0.2 on the front and 0.8
    // on the back.
    double uu = p.front ? ((p.x + p.w / 2) - q.x) / p.w : (q.x - (p.x - p.w / 2)) / p.w;
    double vv = ((p.z + p.h / 2) - q.z) / p.h;
    if (uu < 0 || uu >= 1 || vv < 0 || vv >= 1) continue;
    *u = (float)uu;
    *v = (float)vv;
    return true;
  }
  return false;
}

// Calls fn(x, y, w0, w1, w2) for every sample whose centre lies in the
// triangle (edge functions stepped along the rows).
template <typename Fn>
void rasterise(const View& view, const double sx[3], const double sy[3], Fn&& fn) {
  double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
  // A triangle seen edge-on covers nothing and would divide by zero below. The area is signed, and
  // dividing by it makes the weights positive inside for either winding.
  if (std::fabs(area) < 1e-12) return;
  // Sample x has its centre at x + 0.5, so the bounds shift by half a sample. They may take in one
  // column too many: a left edge at 3.7 starts at floor(3.2) = 3, whose centre 3.5 the weight test
  // then rejects.
  int minX = std::max(0, (int)std::floor(std::min({sx[0], sx[1], sx[2]}) - 0.5));
  int maxX = std::min(view.w - 1, (int)std::ceil(std::max({sx[0], sx[1], sx[2]}) - 0.5));
  int minY = std::max(0, (int)std::floor(std::min({sy[0], sy[1], sy[2]}) - 0.5));
  int maxY = std::min(view.h - 1, (int)std::ceil(std::max({sy[0], sy[1], sy[2]}) - 0.5));
  if (minX > maxX || minY > maxY) return;
  // w_k(x, y) = a_k x + b_k y + c_k, the barycentric weight of vertex k.
  double a[3], b[3], c[3];
  for (int k = 0; k < 3; ++k) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    a[k] = (sy[i] - sy[j]) / area;
    b[k] = (sx[j] - sx[i]) / area;
    c[k] = (sx[i] * sy[j] - sx[j] * sy[i]) / area;
  }
  for (int y = minY; y <= maxY; ++y) {
    double py = y + 0.5, px = minX + 0.5;
    double w0 = a[0] * px + b[0] * py + c[0], w1 = a[1] * px + b[1] * py + c[1], w2 = a[2] * px + b[2] * py + c[2];
    for (int x = minX; x <= maxX; ++x, w0 += a[0], w1 += a[1], w2 += a[2])
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) fn(x, y, w0, w1, w2);
  }
}

// Draws figures [first, last) into the samples.
void drawFigures(const Model& m, const std::vector<std::vector<Triangle>>& figures, size_t first, size_t last,
                 const View& view, const Camera& cam, std::vector<Sample>& samples) {
  for (size_t f = first; f < last; ++f)
    for (const Triangle& t : figures[f]) {
      // Faces turned right away from the viewer lie behind the others.
      if (Dot(t.n[0] + t.n[1] + t.n[2], view.depth) > 0.75) continue;
      double sx[3], sy[3], d[3], light[3];
      for (int i = 0; i < 3; ++i) {
        view.project(t.p[i], &sx[i], &sy[i], &d[i]);
        light[i] = std::clamp(cam.ambient + cam.diffuse * std::max(0.0, Dot(t.n[i], cam.light)), 0.0, 1.0);
      }
      rasterise(view, sx, sy, [&](int x, int y, double a, double b, double c) {
        Sample& s = samples[(size_t)(y * view.w + x)];
        float depth = (float)(a * d[0] + b * d[1] + c * d[2]);
        if (depth >= s.depth) return;
        s.depth = depth;
        s.figure = (uint8_t)(f + 1);
        s.material = (uint8_t)t.material;
        s.light = (float)(a * light[0] + b * light[1] + c * light[2]);
        // Cleared first, since a nearer plain part must wipe the number left by the part it
        // covers.
        s.u = -1;
        if (t.numbered) {
          V3 q = t.local[0] * a + t.local[1] * b + t.local[2] * c;
          float u, v;
          if (patchAt(m, t.bone, q, &u, &v)) s.u = u, s.v = v;
        }
      });
    }
}

void drawShadows(const std::vector<std::vector<Triangle>>& figures, const View& view, const Camera& cam,
                 std::vector<float>& shadow) {
  for (const auto& fig : figures)
    for (const Triangle& t : fig) {
      // The faces turned toward the sun cast the whole shadow.
      if (Dot(t.n[0] + t.n[1] + t.n[2], cam.sun) > 0.3) continue;
      double sx[3], sy[3], d[3];
      for (int i = 0; i < 3; ++i) {
        V3 p = t.p[i];
        // Slides the point along the sun's direction to z = 0, so sun.z must not be 0. With a sun
        // in the ratio 0.28 : 0.06 : -1, a point 100 cm up lands 28 cm along x and 6 cm along y.
        V3 g = p - cam.sun * (p.z / cam.sun.z);
        view.project(g, &sx[i], &sy[i], &d[i]);
      }
      rasterise(view, sx, sy, [&](int x, int y, double a, double b, double c) {
        float depth = (float)(a * d[0] + b * d[1] + c * d[2]);
        float& s = shadow[(size_t)(y * view.w + x)];
        s = std::min(s, depth);
      });
    }
}

uint8_t shade(const Material& mat, double light) {
  // Light 1 gives the first entry of the ramp and 0 the last. With count 5, light 0.6 gives
  // lround(0.4 x 4) = 2, the third entry.
  int i = (int)std::lround((1 - light) * (mat.count - 1));
  return (uint8_t)(mat.first + std::clamp(i, 0, mat.count - 1));
}

// The picture of figure `target` from the samples (with the shadow for the
// first figure).
Rendered resolve(const Model& m, const View& view, const std::vector<Sample>& samples,
                 const std::vector<float>* shadow, int target) {
  // need is four ninths of a pixel's samples, rounded up: 4 of 9 at ss = 3, 2 of 4 at ss = 2.
  const int ss = view.ss, pw = view.w / ss, ph = view.h / ss, need = (ss * ss * 4 + 8) / 9;
  std::vector<uint8_t> pixels((size_t)(pw * ph), 0);
  std::vector<uint16_t> texels((size_t)(pw * ph), 0);
  for (int py = 0; py < ph; ++py)
    for (int px = 0; px < pw; ++px) {
      // The materials of the pixel's samples and how often each shows.
      int found[16] = {}, counts[16] = {}, kinds = 0;
      int mine = 0, shaded = 0;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          const Sample& s = samples[(size_t)((py * ss + j) * view.w + px * ss + i)];
          if (s.figure == target + 1) {
            ++mine;
            int k = 0;
            while (k < kinds && found[k] != s.material) ++k;
            if (k == kinds && kinds < 16) found[kinds] = s.material, counts[kinds++] = 0;
            if (k < 16) ++counts[k];
          } else if (shadow && (*shadow)[(size_t)((py * ss + j) * view.w + px * ss + i)] < s.depth) {
            ++shaded;
          }
        }
      uint8_t& out = pixels[(size_t)(py * pw + px)];
      if (mine >= need) {
        // On a tie the material met first in the scan wins. Light is then averaged over that
        // material's samples only, so a neighbouring part does not shift the ramp entry.
        int material = found[std::max_element(counts, counts + kinds) - counts];
        double light = 0;
        int n = 0;
        // The number at the sample nearest the pixel's middle.
        const Sample* middle = nullptr;
        double best = 1e9;
        for (int j = 0; j < ss; ++j)
          for (int i = 0; i < ss; ++i) {
            const Sample& s = samples[(size_t)((py * ss + j) * view.w + px * ss + i)];
            if (s.figure != target + 1 || s.material != material) continue;
            light += s.light;
            ++n;
            double dist = std::fabs(i + 0.5 - ss / 2.0) + std::fabs(j + 0.5 - ss / 2.0);
            if (dist < best) best = dist, middle = &s;
          }
        light /= n;
        out = shade(m.materials[(size_t)material], light);
        if (material == m.numberMaterial && middle && middle->u >= 0) {
          int col = std::clamp((int)(middle->u * kNumberImageWidth), 0, kNumberImageWidth - 1);
          int row = std::clamp((int)(middle->v * kNumberImageHeight), 0, kNumberImageHeight - 1);
          // Numbers stay bright enough to read on the shaded side.
          int shading = std::clamp((int)std::lround(2 + 6 * std::min(1.0, light * 1.3)), 2, 8);
          // The position counts from 1, which leaves 0 to mean no number, as the cut below tests.
          // The shading, 2 to 8, sits from bit 8 up.
          texels[(size_t)(py * pw + px)] = (uint16_t)((row * kNumberImageWidth + col + 1) | shading << 8);
        }
      } else if (shadow && shaded + mine >= need && shaded > 0) {
        // The figure's own samples help the shadow reach the threshold: 2 of each at ss = 3 make a
        // shadow pixel, where otherwise a gap would open between the figure's edge and its shadow.
        out = kShadowPixel;
      }
    }
  // Cut to what shows.
  int left = pw, right = -1, top = ph, bottom = -1;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      if (pixels[(size_t)(y * pw + x)]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  Rendered r;
  // Nothing shows, as when a later figure is wholly hidden. A single empty pixel keeps one picture
  // per figure in the result.
  if (right < 0) {
    r.cell.width = r.cell.height = 1;
    r.cell.pixels = {0};
    r.ax = r.ay = 0;
    return r;
  }
  r.cell.width = right - left + 1;
  r.cell.height = bottom - top + 1;
  r.ax = (int)std::lround(view.x0) + left;
  r.ay = (int)std::lround(view.y0) + top;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) r.cell.pixels.push_back(pixels[(size_t)(y * pw + x)]);
  int ml = pw, mr = -1, mt = ph, mb = -1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (texels[(size_t)(y * pw + x)]) {
        ml = std::min(ml, x);
        mr = std::max(mr, x);
        mt = std::min(mt, y);
        mb = std::max(mb, y);
      }
  if (mr >= 0) {
    r.hasMap = true;
    r.map.x = (int)std::lround(view.x0) + ml;
    r.map.y = (int)std::lround(view.y0) + mt;
    r.map.width = mr - ml + 1;
    r.map.height = mb - mt + 1;
    for (int y = mt; y <= mb; ++y)
      for (int x = ml; x <= mr; ++x) r.map.texels.push_back(texels[(size_t)(y * pw + x)]);
  }
  return r;
}

}  // namespace

std::vector<Rendered> RenderScene(const Model& m, const std::vector<std::vector<Triangle>>& figures,
                                  const Camera& cam) {
  View view;
  double e = Radians(cam.elevation);
  view.up = {0, std::sin(e), std::cos(e)};
  view.depth = {0, std::cos(e), -std::sin(e)};
  view.k = cam.pixelsPerCm;
  view.ss = cam.samples;
  // The canvas: every figure and its shadow, whole pixels from the ground
  // point, which lies on a pixel corner.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool any = false;
  auto extend = [&](V3 p) {
    double x = Dot(p, view.right) * view.k, y = -Dot(p, view.up) * view.k;
    if (!any) minX = maxX = x, minY = maxY = y, any = true;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (const auto& fig : figures)
    for (const Triangle& t : fig)
      for (const V3& p : t.p) {
        extend(p);
        extend(p - cam.sun * (p.z / cam.sun.z));
      }
  // Whole pixels with a margin of at least one on each side: minX = -12.3 and maxX = 8.2 give x0 =
  // -14 and pw = 9 + 1 + 14 = 24.
  view.x0 = std::floor(minX) - 1;
  view.y0 = std::floor(minY) - 1;
  int pw = (int)std::ceil(maxX) + 1 - (int)view.x0, ph = (int)std::ceil(maxY) + 1 - (int)view.y0;
  view.w = pw * view.ss;
  view.h = ph * view.ss;

  std::vector<Rendered> out;
  // The work areas, kept by each thread from frame to frame.
  thread_local std::vector<Sample> samples;
  thread_local std::vector<float> shadow;
  samples.assign((size_t)view.w * view.h, Sample());
  shadow.assign((size_t)view.w * view.h, kFar);
  drawShadows(figures, view, cam, shadow);
  // Reads figure 0 unconditionally, so figures needs at least one entry, though its list of
  // triangles may be empty.
  drawFigures(m, figures, 0, 1, view, cam, samples);
  out.push_back(resolve(m, view, samples, &shadow, 0));
  if (figures.size() > 1) {
    // The first figure's samples stay in the buffer and go on hiding what lies behind them. The
    // others are drawn together before any of them is resolved, so they also hide one another.
    drawFigures(m, figures, 1, figures.size(), view, cam, samples);
    for (size_t f = 1; f < figures.size(); ++f) out.push_back(resolve(m, view, samples, nullptr, (int)f));
  }
  return out;
}

}  // namespace figures
