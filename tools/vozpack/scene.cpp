/*
 * Paints a picture of 8-bit palette indices from a JSON list of drawing operations. The draw
 * function runs the list in order, so later operations cover earlier ones, and passes the longer
 * kinds to helpers that share one Canvas, which drops pixels outside the picture. Gradients go
 * through ramp, which steps between two palette indices and dithers the steps, so the entries
 * between the two must themselves form a run of colours. Text is first rendered by FreeType into a
 * coverage mask and then painted from it. Bad input throws, and whatever was drawn before it stays
 * in the picture.
 */
#include "scene.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

using nlohmann::json;

namespace scene {

namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// The default stands in only for a missing key; a key that is present with a string or null is an
// error.
double num(const json& j, const char* key, double def) {
  if (!j.contains(key)) return def;
  if (!j[key].is_number()) fail(std::string("\"") + key + "\" must be a number");
  return j[key].get<double>();
}

int idx(const json& j, const char* key, int def) {
  // The range is checked before the fraction is cut off, so 12.7 becomes 12 but 255.5 is refused.
  double v = num(j, key, def);
  if (v < 0 || v > 255) fail(std::string("\"") + key + "\" must be a colour 0-255");
  return (int)v;
}

// Ordered dithering: a 4 x 4 threshold in [0, 1).
double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The added half puts the thresholds between 1/32 and 31/32, so a fraction of exactly 0 never
  // dithers upwards.
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// The index at t (0..1) along the ramp from a to b, dithered at (x, y).
int ramp(int a, int b, double t, int x, int y, bool dither = true) {
  t = std::clamp(t, 0.0, 1.0);
  double v = a + t * (b - a);
  double lo = std::floor(v);
  double frac = v - lo;
  int base = (int)lo;
  // From 10 to 14 at t = 0.4, v is 11.6: the pixel becomes 12 where the threshold lies below 0.6,
  // which is 10 of the 16 cells, and 11 elsewhere. At t = 1 the fraction is 0, so the result never
  // passes b.
  if (dither) return frac > bayer(x, y) ? base + 1 : base;
  return (int)std::lround(v);
}

// Brightness of palette entry i on a scale ten times too large, which does no harm because it is
// only compared with another luma.
int luma(const unsigned char* rgb, int i) { return 3 * rgb[3 * i] + 6 * rgb[3 * i + 1] + rgb[3 * i + 2]; }

// Clips for the shapes below, which may loop past the picture's edges: a write outside is dropped
// and a read there gives 0. It refers to the caller's Picture and owns no pixels.
struct Canvas {
  Picture& p;
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < p.w && y < p.h) p.px[(size_t)y * p.w + x] = (unsigned char)c;
  }
  int get(int x, int y) const { return x >= 0 && y >= 0 && x < p.w && y < p.h ? p.px[(size_t)y * p.w + x] : 0; }
};

// Fills a polygon by scan lines (even-odd); shade(x, y) gives the colour.
template <class Shade>
void fillPoly(Canvas& c, const std::vector<std::pair<double, double>>& pts, Shade shade) {
  if (pts.size() < 3) fail("a polygon needs three points");
  double top = 1e9, bottom = -1e9;
  for (auto& q : pts) {
    top = std::min(top, q.second);
    bottom = std::max(bottom, q.second);
  }
  for (int y = std::max(0, (int)std::floor(top)); y <= std::min(c.p.h - 1, (int)std::ceil(bottom)); ++y) {
    // Rows are sampled at their middle, so row 3 is tested at 3.5.
    double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      // One end of an edge counts and the other does not, so a scan line through a shared corner
      // does not count it twice. Level edges never qualify, which also keeps the division below
      // from being by zero.
      if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
        xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    std::sort(xs.begin(), xs.end());
    // Crossings pair up as enter and leave. Rounding keeps the pixels whose middle lies in the
    // span: 3.4 to 7.6 fills 3 to 7, and shapes that share an edge neither overlap nor leave a gap
    // there.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = (int)std::lround(xs[i]); x < (int)std::lround(xs[i + 1]); ++x) c.set(x, y, shade(x, y));
  }
}

std::vector<std::pair<double, double>> points(const json& j) {
  std::vector<std::pair<double, double>> pts;
  for (const json& q : j.at("points")) pts.push_back({q.at(0).get<double>(), q.at(1).get<double>()});
  return pts;
}

void line(Canvas& c, double x1, double y1, double x2, double y2, double width, int colour) {
  double len = std::hypot(x2 - x1, y2 - y1);
  // Avoids dividing by zero. A line of no length then has four equal corners and draws nothing.
  if (len < 1e-6) len = 1e-6;
  // Half the width, at right angles to the line: from (0, 5) to (10, 5) with width 2 this is (0,
  // 1), and the strip covers y from 4 to 6.
  double nx = -(y2 - y1) / len * width / 2, ny = (x2 - x1) / len * width / 2;
  fillPoly(c, {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}},
           [&](int, int) { return colour; });
}

// A playing field seen from behind one end line: bands of grass in two
// colours, yard lines across, sidelines, in perspective between two rows.
void field(Canvas& c, const json& j) {
  double cx = num(j, "cx", c.p.w / 2.0);
  int top = (int)num(j, "top", c.p.h / 2.0), bottom = (int)num(j, "bottom", c.p.h);
  double halfTop = num(j, "halfTop", 80), halfBottom = num(j, "halfBottom", 400);
  double bands = num(j, "bands", 10), offset = num(j, "offset", 0);
  const json& cols = j.at("grass");
  int lineColour = idx(j, "line", 255), outside = idx(j, "outside", 0);
  double lineWidth = num(j, "lineWidth", 0.06);
  // Depth from the near row (1) to the far row (ratio): half widths shrink
  // with it, so ratio = halfBottom / halfTop.
  double ratio = halfBottom / halfTop;
  for (int y = top; y <= bottom; ++y) {
    double t = bottom == top ? 1.0 : (double)(y - top) / (bottom - top);
    // Inverse depth runs linearly on the screen.
    double inv = 1.0 / ratio + t * (1.0 - 1.0 / ratio);
    // With half widths of 80 and 400 the ratio is 5. Halfway down the screen inv is 0.6, z about
    // 1.67, half 240 and d about 0.83, so the lower half of the rows shows only the nearest sixth
    // of the field.
    double z = 1.0 / inv;                       // 1 near .. ratio far
    double d = (ratio - z) / (ratio - 1.0);      // 0 far .. 1 near
    double along = d * bands + offset;           // bands from the far end
    double half = halfBottom / z;
    int stripe = ((int)std::floor(along)) & 1;
    double frac = along - std::floor(along);
    // The mark straddles a band's edge, mostly on its near side: by default 0.06 of a band after
    // the edge and 0.012 before it.
    bool yardLine = frac < lineWidth || frac > 1 - lineWidth * 0.2;
    for (int x = 0; x < c.p.w; ++x) {
      double dx = std::fabs(x + 0.5 - cx);
      // The sideline reaches from 3 pixels inside the edge to 6 outside at the near row; dividing
      // by z thins it with distance.
      if (dx > half + 6 / z) {
        // An outside colour of 0, the default, means no painting here, so what was drawn before
        // shows beside the field.
        if (outside) c.set(x, y, ramp(outside, idx(j, "outsideNear", outside), t, x, y));
        continue;
      }
      // Each grass entry is a pair, the far colour first, because t is 0 at the top row.
      int g0 = cols.at(stripe).at(0).get<int>(), g1 = cols.at(stripe).at(1).get<int>();
      int colour = ramp(g0, g1, t, x, y);
      if (dx > half - 3 / z && dx <= half + 6 / z) colour = lineColour;  // the sideline
      else if (yardLine) colour = lineColour;
      c.set(x, y, colour);
    }
  }
}

// A football: an ellipse shaded from a dark to a light brown, its end
// stripes, and the laces along its top, turned by angle and spun about its
// long axis by spin (the laces move round and hide behind it).
void football(Canvas& c, const json& j) {
  double cx = num(j, "cx", 0), cy = num(j, "cy", 0), rx = num(j, "rx", 40), ry = num(j, "ry", 24);
  double angle = num(j, "angle", 0) * M_PI / 180, spin = num(j, "spin", 0) * M_PI / 180;
  int dark = idx(j, "dark", 0), light = idx(j, "light", 0), stripe = idx(j, "stripe", 255),
      lace = idx(j, "lace", 255), edge = idx(j, "edge", dark);
  double ca = std::cos(angle), sa = std::sin(angle);
  // Spin slides the laces across the ball by its sine, while its cosine tells how far they face
  // the viewer: 1 in full view, 0 at the rim, negative behind.
  double laceV = std::sin(spin) * 0.55, laceShown = std::cos(spin);
  int r = (int)std::ceil(std::max(rx, ry)) + 2;
  for (int y = (int)cy - r; y <= (int)cy + r; ++y)
    for (int x = (int)cx - r; x <= (int)cx + r; ++x) {
      double px = x + 0.5 - cx, py = y + 0.5 - cy;
      // Turns the pixel into the ball's own axes and scales it, so that the outline is the circle
      // u² + v² = 1 whatever the angle and size.
      double u = (px * ca + py * sa) / rx, v = (-px * sa + py * ca) / ry;
      double e = u * u + v * v;
      if (e > 1) continue;
      // Light from above left: brighter towards -v and the middle.
      double lit = 0.55 - 0.45 * v - 0.25 * u * u;
      int colour = ramp(dark, light, lit, x, y);
      // From here on each later colour wins: the rim over the shading, the stripe over the rim,
      // the laces over both.
      if (e > 0.86) colour = edge;
      double w = std::sqrt(std::max(0.0, 1 - u * u));  // half height of the ball at u
      if (std::fabs(std::fabs(u) - 0.70) < 0.035) colour = stripe;
      if (laceShown > -0.1 && std::fabs(u) < 0.34 && w > 0) {
        // Scaling by the ball's half height at u bends the seam along with the outline.
        double lv = laceV * w;
        double dv = std::fabs(v - lv) * ry;
        if (dv < 1.0) colour = lace;
        // Stitches across the seam.
        double k = std::fmod(std::fabs(u * rx) + 1.5, 4.0);
        // Stitches come every 4 pixels along the seam and are 1.2 wide, the first 2.5 pixels from
        // the middle. They reach 3.2 pixels to either side in full view and shrink to 0.8 as the
        // laces turn away.
        if (k < 1.2 && dv < 3.2 * std::max(0.25, laceShown)) colour = lace;
      }
      c.set(x, y, colour);
    }
}

void sparkle(Canvas& c, const json& j) {
  int cx = (int)num(j, "cx", 0), cy = (int)num(j, "cy", 0), size = (int)num(j, "size", 4);
  int colour = idx(j, "colour", 255), core = idx(j, "core", colour);
  for (int k = -size; k <= size; ++k) {
    c.set(cx + k, cy, colour);
    c.set(cx, cy + k, colour);
  }
  // The diagonals go half as far as the upright arms; size 5 gives -2 to 2, since the division
  // drops the fraction.
  for (int k = -size / 2; k <= size / 2; ++k) {
    c.set(cx + k, cy + k, colour);
    c.set(cx + k, cy - k, colour);
  }
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (size >= 2) c.set(cx + dx, cy + dy, core);
  c.set(cx, cy, core);
}

void stars(Canvas& c, const json& j) {
  uint32_t seed = (uint32_t)num(j, "seed", 1);
  int count = (int)num(j, "count", 50);
  double x0 = num(j, "x", 0), y0 = num(j, "y", 0), w = num(j, "width", c.p.w), h = num(j, "height", c.p.h);
  const json& colours = j.at("colours");
  auto next = [&]() {
    // A linear congruential generator that relies on unsigned wrap-around, so a seed gives the
    // same stars on each run. The lowest bits of such a generator repeat quickly, hence the shift
    // before they are used.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int i = 0; i < count; ++i) {
    // x, y and then the colour take one number each; another order would move the stars of
    // existing seeds. The floor of 1 keeps the remainder from dividing by zero.
    int x = (int)(x0 + next() % (uint32_t)std::max(1.0, w)), y = (int)(y0 + next() % (uint32_t)std::max(1.0, h));
    c.set(x, y, colours.at(next() % colours.size()).get<int>());
  }
}

// ---- text ------------------------------------------------------------------------------------

struct Mask {
  int w = 0, h = 0;
  std::vector<unsigned char> a;  // coverage 0-255
  int baseline = 0;
  int at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? a[(size_t)y * w + x] : 0; }
};

Mask render(const std::string& text, const std::string& path, int size, double spacing) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) fail("FreeType cannot start");
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    fail("cannot open the font " + path);
  }
  FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size);
  // FreeType gives these in 64ths of a pixel and counts the descender as negative below the
  // baseline.
  int ascent = (int)(face->size->metrics.ascender >> 6), descent = (int)(-face->size->metrics.descender >> 6);
  double pen = 0;
  struct Glyph {
    int x, y, w, h;
    std::vector<unsigned char> a;
  };
  std::vector<Glyph> glyphs;
  for (unsigned char ch : text) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = face->glyph;
    Glyph gl;
    gl.x = (int)std::lround(pen) + g->bitmap_left;
    // bitmap_top counts upwards from the baseline: with an ascent of 22 and a top of 18 the glyph
    // starts in row 4 of the mask.
    gl.y = ascent - g->bitmap_top;
    gl.w = (int)g->bitmap.width;
    gl.h = (int)g->bitmap.rows;
    // Copied row by row because a bitmap's rows can be longer than its width, and copied at all
    // because the next load reuses the glyph slot.
    for (int r = 0; r < gl.h; ++r)
      for (int q = 0; q < gl.w; ++q) gl.a.push_back(g->bitmap.buffer[r * g->bitmap.pitch + q]);
    glyphs.push_back(std::move(gl));
    pen += (g->advance.x >> 6) + spacing;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  Mask m;
  // The spare columns leave room for a last letter that reaches past its advance; they are trimmed
  // off below.
  m.w = (int)std::ceil(pen) + size;
  m.h = ascent + descent + 2;
  m.baseline = ascent;
  m.a.assign((size_t)m.w * m.h, 0);
  for (auto& gl : glyphs)
    for (int r = 0; r < gl.h; ++r)
      for (int q = 0; q < gl.w; ++q) {
        int x = gl.x + q, y = gl.y + r;
        if (x < 0 || y < 0 || x >= m.w || y >= m.h) continue;
        auto& d = m.a[(size_t)y * m.w + x];
        // Where neighbouring letters overlap, the stronger coverage stays, so the empty corner of
        // one box does not erase the letter before it.
        d = std::max<unsigned char>(d, gl.a[(size_t)r * gl.w + q]);
      }
  // The width the text really takes.
  int right = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.a[(size_t)y * m.w + x]) right = std::max(right, x + 1);
  m.w = right;
  std::vector<unsigned char> cut((size_t)m.w * m.h);
  // m.w already holds the trimmed width, so the old row length has to be worked out again to find
  // the source pixels.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) cut[(size_t)y * m.w + x] = m.a[(size_t)y * (size_t)(std::ceil(pen) + size) + x];
  m.a.swap(cut);
  return m;
}

void text(Canvas& c, const json& j, const std::string& fontDir) {
  std::string s = j.at("text").get<std::string>();
  std::string face = j.value("face", std::string("DejaVuSans-Bold"));
  int size = (int)num(j, "size", 24);
  Mask m = render(s, fontDir + "/" + face + ".ttf", size, num(j, "spacing", 0));
  double skew = num(j, "skew", 0);
  int x = (int)num(j, "x", 0), base = (int)num(j, "y", 0);
  std::string align = j.value("align", std::string("left"));
  if (align == "center") x -= m.w / 2;
  if (align == "right") x -= m.w;
  // "y" in the JSON is the baseline, not the top of the text.
  int top = base - m.baseline;
  // Palette pixels cannot be blended, so coverage is cut to on or off at this level; a lower value
  // makes the letters heavier.
  int threshold = (int)num(j, "threshold", 110);
  // The rows the letters cover, for a gradient over them.
  int first = m.h, last = 0;
  for (int y = 0; y < m.h; ++y)
    for (int q = 0; q < m.w; ++q)
      if (m.at(q, y) >= threshold) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
  auto inside = [&](int q, int y) { return m.at(q, y) >= threshold; };
  auto place = [&](int q, int y, int dx, int dy, int colour) {
    // Slants about the baseline: with a skew of 0.2, a row 20 above it moves 4 pixels right and
    // rows below it move left.
    int shift = (int)std::lround((m.baseline - y) * skew);
    c.set(x + q + shift + dx, top + y + dy, colour);
  };
  auto paint = [&](int dx, int dy, int grow, int colour) {
    // Starts outside the mask because grown letters reach past it; Mask::at answers 0 there.
    for (int y = -grow; y < m.h + grow; ++y)
      for (int q = -grow; q < m.w + grow; ++q) {
        bool on = false;
        // Looks for a letter pixel within a rounded distance. A grow of 1 allows a squared
        // distance of 2 and so takes the diagonals; a grow of 2 allows 6, taking (2, 1) but not
        // the corner (2, 2).
        for (int oy = -grow; oy <= grow && !on; ++oy)
          for (int ox = -grow; ox <= grow && !on; ++ox)
            if (ox * ox + oy * oy <= grow * grow + grow && inside(q + ox, y + oy)) on = true;
        if (on) place(q, y, dx, dy, colour);
      }
  };
  if (j.contains("shadow"))
    paint((int)num(j, "shadowX", 3), (int)num(j, "shadowY", 3), (int)num(j, "outlineWidth", 0), idx(j, "shadow", 0));
  // Painted after the shadow and before the letters, as each layer covers the one below and the
  // outline pass also fills the letters' inside.
  if (j.contains("outline")) paint(0, 0, (int)num(j, "outlineWidth", 1), idx(j, "outline", 0));
  bool gradient = j.contains("top") && j.contains("bottom");
  int colour = idx(j, "colour", 255);
  for (int y = 0; y < m.h; ++y)
    for (int q = 0; q < m.w; ++q) {
      if (!inside(q, y)) continue;
      // The gradient runs over the rows the letters cover, not the font's full height, so the
      // first inked row gets exactly "top" and the last "bottom".
      int v = gradient ? ramp(idx(j, "top", 0), idx(j, "bottom", 0), last > first ? (double)(y - first) / (last - first) : 0,
                              x + q, top + y)
                       : colour;
      place(q, y, 0, 0, v);
    }
}

// A small picture spelt out row by row: each character of a row is looked
// up in "colours" (a character missing there leaves the pixel as it is);
// "scale" draws every character as a square of that many pixels.
void pixels(Canvas& c, const json& j) {
  int x0 = (int)num(j, "x", 0), y0 = (int)num(j, "y", 0), scale = (int)num(j, "scale", 1);
  if (scale < 1) fail("\"scale\" must be 1 or more");
  const json& colours = j.at("colours");
  if (!colours.is_object()) fail("\"colours\" must map characters to colours");
  int y = y0;
  for (const json& row : j.at("rows")) {
    std::string r = row.get<std::string>();
    for (size_t i = 0; i < r.size(); ++i) {
      std::string key(1, r[i]);
      if (!colours.contains(key)) continue;
      int colour = colours[key].get<int>();
      if (colour < 0 || colour > 255) fail("a colour of \"colours\" is not 0-255");
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) c.set(x0 + (int)i * scale + dx, y + dy, colour);
    }
    // An empty row still moves down, so "" leaves a gap of one scaled line.
    y += scale;
  }
}

}  // namespace

void draw(Picture& p, const json& ops, const std::string& fontDir) {
  Canvas c{p};
  for (const json& op : ops) {
    std::string kind = op.at("op").get<std::string>();
    if (kind == "fill") {
      int x0 = (int)num(op, "x", 0), y0 = (int)num(op, "y", 0), w = (int)num(op, "width", p.w), h = (int)num(op, "height", p.h);
      for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) c.set(x, y, idx(op, "colour", 0));
    } else if (kind == "vgradient") {
      int x0 = (int)num(op, "x", 0), y0 = (int)num(op, "y", 0), w = (int)num(op, "width", p.w), h = (int)num(op, "height", p.h);
      // Dividing by h - 1 makes the last row reach "bottom" exactly; a height of 1 uses "top"
      // alone.
      for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
          c.set(x, y, ramp(idx(op, "top", 0), idx(op, "bottom", 0), h > 1 ? (double)(y - y0) / (h - 1) : 0, x, y));
    } else if (kind == "poly") {
      auto pts = points(op);
      // The presence of "top" selects a gradient, stretched over the polygon's own height even
      // where that lies off the picture.
      if (op.contains("top")) {
        double t0 = 1e9, t1 = -1e9;
        for (auto& q : pts) t0 = std::min(t0, q.second), t1 = std::max(t1, q.second);
        int a = idx(op, "top", 0), b = idx(op, "bottom", 0);
        fillPoly(c, pts, [&](int x, int y) { return ramp(a, b, t1 > t0 ? (y - t0) / (t1 - t0) : 0, x, y); });
      } else {
        int colour = idx(op, "colour", 0);
        fillPoly(c, pts, [&](int, int) { return colour; });
      }
    } else if (kind == "ellipse") {
      double cx = num(op, "cx", 0), cy = num(op, "cy", 0), rx = num(op, "rx", 10), ry = num(op, "ry", rx);
      bool radial = op.contains("centre");
      // The extra pixel on each side makes up for the casts cutting off fractions; the e > 1 test
      // then decides the real outline.
      for (int y = (int)(cy - ry) - 1; y <= (int)(cy + ry) + 1; ++y)
        for (int x = (int)(cx - rx) - 1; x <= (int)(cx + rx) + 1; ++x) {
          double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry, e = std::sqrt(u * u + v * v);
          if (e > 1) continue;
          c.set(x, y, radial ? ramp(idx(op, "centre", 0), idx(op, "edge", 0), e, x, y) : idx(op, "colour", 0));
        }
    } else if (kind == "glow") {
      double cx = num(op, "cx", 0), cy = num(op, "cy", 0), rx = num(op, "rx", num(op, "radius", 40)),
             ry = num(op, "ry", num(op, "radius", 40)), falloff = num(op, "falloff", 1.0);
      int a = idx(op, "centre", 0), b = idx(op, "edge", 0);
      for (int y = (int)(cy - ry); y <= (int)(cy + ry); ++y)
        for (int x = (int)(cx - rx); x <= (int)(cx + rx); ++x) {
          double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry, e = std::sqrt(u * u + v * v);
          if (e >= 1) continue;
          // A falloff above 1 holds the centre colour longer: halfway out, 2 gives a t of 0.25.
          // Without a palette in p.rgb the brightness test below is skipped and the glow paints
          // everything inside its outline.
          int colour = ramp(a, b, std::pow(e, falloff), x, y);
          // A glow only brightens what lies under it.
          if (p.rgb && luma(p.rgb, colour) <= luma(p.rgb, c.get(x, y))) continue;
          c.set(x, y, colour);
        }
    } else if (kind == "line") {
      line(c, num(op, "x1", 0), num(op, "y1", 0), num(op, "x2", 0), num(op, "y2", 0), num(op, "width", 1),
           idx(op, "colour", 0));
    } else if (kind == "frame") {
      int x0 = (int)num(op, "x", 0), y0 = (int)num(op, "y", 0), w = (int)num(op, "width", p.w), h = (int)num(op, "height", p.h);
      int wd = (int)num(op, "lineWidth", 1), colour = idx(op, "colour", 0);
      // Thickness grows inwards from the rectangle, so a wider line never makes the frame larger.
      for (int k = 0; k < wd; ++k)
        for (int x = x0; x < x0 + w; ++x) {
          c.set(x, y0 + k, colour);
          c.set(x, y0 + h - 1 - k, colour);
        }
      for (int k = 0; k < wd; ++k)
        for (int y = y0; y < y0 + h; ++y) {
          c.set(x0 + k, y, colour);
          c.set(x0 + w - 1 - k, y, colour);
        }
    } else if (kind == "field") {
      field(c, op);
    } else if (kind == "football") {
      football(c, op);
    } else if (kind == "sparkle") {
      sparkle(c, op);
    } else if (kind == "stars") {
      stars(c, op);
    } else if (kind == "text") {
      text(c, op, fontDir);
    } else if (kind == "pixels") {
      pixels(c, op);
    } else {
      fail("unknown operation \"" + kind + "\"");
    }
  }
}

}  // namespace scene
