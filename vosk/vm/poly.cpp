// The polygon rasteriser (flat, shadowed, textured, or into the span list)
// and the span and row fillers of the action game's renderer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vosk/host/host.h"
#include "vm.h"

namespace {

// Fills convex polygons, span lists and whole screen rows in the 8-bit buffer at vm_dstptr, where
// scrnbase gives each row's offset. Polygon vertices pass through vm_xlist, vm_ylist and vm_vcnt;
// currentPoly finds their bounds, and two Walkers then go down the left and right sides together.
// vm_poly_rast_clipped stores the sides in vm_edgetable instead, in the layout that eachSpan reads
// for the pattern fillers. The end of the code builds colour remapping tables and multiplies
// fixed-point vectors.
inline unsigned char* rowOf(int y) { return vm_dstptr + scrnbase[y]; }

struct Poly {
  int n;
  const int32_t* x;
  const int32_t* y;
  int top, bottom;  // vertex numbers
  int minX, maxX, minY, maxY;
};

// Needs n >= 1. The strict comparisons make the lowest-numbered vertex win a tie for top or
// bottom. The result points at the shared vertex lists, so it is valid only while they are
// unchanged.
Poly currentPoly(int n) {
  Poly p{n, vm_xlist, vm_ylist, 0, 0, 0, 0, 0, 0};
  p.minX = p.maxX = p.x[0];
  p.minY = p.maxY = p.y[0];
  for (int i = 1; i < n; ++i) {
    if (p.y[i] < p.minY) {
      p.minY = p.y[i];
      p.top = i;
    }
    if (p.y[i] > p.maxY) {
      p.maxY = p.y[i];
      p.bottom = i;
    }
    p.minX = std::min(p.minX, (int)p.x[i]);
    p.maxX = std::max(p.maxX, (int)p.x[i]);
  }
  return p;
}

// One side of the polygon, walked row by row from the top vertex: the left
// side to lower vertex numbers, the right side to higher ones. With
// texture coordinates it carries u and v (16.16) as well.
struct Walker {
  const Poly* p = nullptr;
  int dir = 0;
  int from = 0, to = 0;  // the vertices of the current edge
  // x is the side's column in the current row, step and rem the whole and remaining parts of the
  // slope, err the running remainder, dy the edge's height and k the rows already walked on it.
  int x = 0, step = 0, rem = 0, err = 0, dy = 0, k = 0;
  int sign = 0;
  const int32_t* tu = nullptr;
  const int32_t* tv = nullptr;
  int64_t u = 0, v = 0, du = 0, dv = 0;
  bool ended = false;

  // Adding n keeps the remainder from going negative when dir is -1: with n = 4, vertex 0 leads to
  // (0 - 1 + 4) % 4 = 3.
  int next(int i) const { return (i + dir + p->n) % p->n; }

  // Takes the next edge of non-zero height from vertex `from`; ends at the
  // bottom vertex (or at an edge that climbs, which a convex polygon has not).
  void takeEdge() {
    for (;;) {
      if (from == p->bottom) {
        ended = true;
        return;
      }
      to = next(from);
      dy = p->y[to] - p->y[from];
      if (dy < 0) {
        ended = true;
        return;
      }
      if (dy > 0) break;
      from = to;
    }
    int dx = p->x[to] - p->x[from];
    x = p->x[from];
    // The slope is walked in integers and rounds towards higher x in both directions. With dx = 7
    // and dy = 3, step is 2 and rem 1, and the rows lie at +3, +5, +7; with dx = -7, err starts at
    // -2 and they lie at -2, -4, -7. Either way the last row meets the end vertex exactly.
    step = dx / dy;
    rem = std::abs(dx) % dy;
    err = dx >= 0 ? 0 : 1 - dy;
    sign = dx >= 0 ? 1 : -1;
    k = 0;
    if (tu) {
      u = (int64_t)tu[from] * 65536;
      v = (int64_t)tv[from] * 65536;
      du = ((int64_t)(tu[to] - tu[from]) * 65536) / dy;
      dv = ((int64_t)(tv[to] - tv[from]) * 65536) / dy;
    }
  }

  void stepRow() {
    x += step;
    err += rem;
    if (err > 0) {
      x += sign;
      err -= dy;
    }
    u += du;
    v += dv;
    ++k;
  }

  void start(const Poly* poly, int direction) {
    p = poly;
    dir = direction;
    from = p->top;
    takeEdge();
  }

  // One row down; `lead` advances a fresh edge by one row at once (the
  // span-list walk does that).
  void advance(bool lead) {
    // An ended side keeps its last x, which vm_poly_rast_clipped still reads for the closing row.
    if (ended) return;
    stepRow();
    if (k < dy) return;
    from = to;
    takeEdge();
    if (!ended && lead) stepRow();
  }
};

enum class Fill { Flat, Shadow };

void fillPoly(const Poly& p, Fill mode) {
  if (p.minY >= p.maxY || p.minX >= p.maxX) return;
  if (p.maxX < vm_lclip || p.minX > vm_rclip || p.maxY < vm_tclip || p.minY > vm_bclip) return;
  Walker l, r;
  l.start(&p, -1);
  r.start(&p, 1);
  // The loop stops when a side ends, so row maxY is not filled: a box from y 10 to 20 fills rows
  // 10 to 19, with both side columns included. A polygon wound the other way gets l.x > r.x and
  // stops too.
  for (int y = p.minY; !l.ended && !r.ended && y <= vm_bclip && l.x <= r.x; ++y) {
    // Rows above the clip rectangle are not drawn but still walked, so that both sides arrive at
    // the right x.
    if (y >= vm_tclip) {
      int a = std::max(l.x, (int)vm_lclip), b = std::min(r.x, (int)vm_rclip);
      if (a <= b) {
        unsigned char* row = rowOf(y);
        if (mode == Fill::Flat)
          std::memset(row + a, (unsigned char)vm_fcolor, (size_t)(b - a + 1));
        else if (vm_dimtable)
          for (int i = a; i <= b; ++i) row[i] = vm_dimtable[row[i]];
      }
    }
    l.advance(false);
    r.advance(false);
  }
}

void outlinePoly(const Poly& p) {
  for (int i = 0; i < p.n; ++i) {
    int j = (i + 1) % p.n;
    vm_line(p.x[i], p.y[i], p.x[j], p.y[j]);
  }
}

// With both lists given, at most 20 vertices are copied into the shared lists. If either is null,
// n is ignored and the vertices already there are used.
int takeVertices(int n, const int32_t* xs, const int32_t* ys) {
  if (xs && ys) {
    vm_vcnt = std::clamp(n, 0, 20);
    std::memcpy(vm_xlist, xs, sizeof(int32_t) * vm_vcnt);
    std::memcpy(vm_ylist, ys, sizeof(int32_t) * vm_vcnt);
  }
  return std::clamp((int)vm_vcnt, 0, 20);
}

void fewVertices(int n) {
  if (n == 1)
    vm_setpix(vm_xlist[0], vm_ylist[0], vm_lcolor);
  else if (n == 2)
    vm_line(vm_xlist[0], vm_ylist[0], vm_xlist[1], vm_ylist[1]);
}

// Fills every span of a list. Spans longer than 8 pixels are written as
// aligned groups of four bytes between byte-wise ends; `group(x, y)` gives
// the four pattern bytes of an aligned x, which equal pixel(x..x+3, y).
template <typename Pixel, typename Group>
void eachSpan(const int32_t* list, Pixel pixel, Group group) {
  if (!list) return;
  // A list holds the first row, the row count, then a left and right column for each row, both
  // inclusive. Nothing is clipped here, so the spans must already lie inside the buffer.
  int y = list[0], count = list[1];
  for (int i = 0; i < count; ++i, ++y) {
    int left = list[2 + 2 * i], right = list[3 + 2 * i];
    if (right < left) continue;
    unsigned char* row = rowOf(y);
    int x = left;
    if (right - left + 1 > 8) {
      // For a span from 5 to 16 this writes 5 to 7, the groups 8 to 11 and 12 to 15 follow, and
      // the last loop writes 16.
      for (; x & 3; ++x) row[x] = pixel(x, y);
      for (; x + 3 <= right; x += 4) std::memcpy(row + x, group(x, y), 4);
    }
    for (; x <= right; ++x) row[x] = pixel(x, y);
  }
}

}  // namespace

void vm_poly(int n, const int32_t* xs, const int32_t* ys) {
  n = takeVertices(n, xs, ys);
  if (n <= 0) return;
  if (n < 3) {
    fewVertices(n);
    return;
  }
  Poly p = currentPoly(n);
  if (vm_fill) fillPoly(p, Fill::Flat);
  // An outline in the fill colour is skipped after a fill; without a fill the outline is the whole
  // picture.
  if (!vm_fill || vm_lcolor != vm_fcolor) outlinePoly(p);
}

void vm_shadowPoly(int n, const int32_t* xs, const int32_t* ys) {
  n = takeVertices(n, xs, ys);
  if (n <= 0) return;
  if (n < 3) {
    fewVertices(n);
    return;
  }
  Poly p = currentPoly(n);
  fillPoly(p, Fill::Shadow);
  if (vm_lcolor != vm_fcolor) outlinePoly(p);
}

void vm_poly_rast_clipped() {
  // Cleared first, so that each early return below leaves an empty list.
  vm_edgetable[0] = 0;
  vm_edgetable[1] = 0;
  int n = std::clamp((int)vm_vcnt, 0, 20);
  if (n < 3) return;
  Poly p = currentPoly(n);
  if (p.minY >= p.maxY || p.minX >= p.maxX) return;
  // A polygon that reaches past the clip rectangle is dropped whole, not cut.
  if (p.minX < vm_lclip || p.maxX > vm_rclip || p.minY < vm_tclip || p.maxY > vm_bclip) return;
  // Row maxY counts here, unlike in fillPoly: y from 0 to 2 gives three pairs, the third written
  // after the sides have ended.
  int count = p.maxY - p.minY + 1;
  if (count > 480) return;
  Walker l, r;
  l.start(&p, -1);
  r.start(&p, 1);
  int32_t* pairs = vm_edgetable + 2;
  int written = 0;
  while (written < count) {
    pairs[2 * written] = l.x;
    pairs[2 * written + 1] = r.x;
    ++written;
    if (l.ended || r.ended) break;
    l.advance(true);
    r.advance(true);
    if (l.ended || r.ended) {
      if (written < count) {
        pairs[2 * written] = l.x;
        pairs[2 * written + 1] = r.x;
        ++written;
      }
      break;
    }
  }
  // A side whose later edges lead by a row ends early: its last pair stands
  // for the remaining rows, so that no filler reads a stale entry.
  for (; written < count; ++written) {
    pairs[2 * written] = pairs[2 * written - 2];
    pairs[2 * written + 1] = pairs[2 * written - 1];
  }
  vm_edgetable[0] = p.minY;
  vm_edgetable[1] = count;
}

void hook_EdgeDither16(const int32_t* list) {
  const unsigned char* src = qx96_txtptr;
  if (!src) return;
  eachSpan(
      list, [src](int x, int y) { return src[((y + 1) & 15) * 16 + x]; },
      [src](int x, int y) { return src + ((y + 1) & 15) * 16 + x; });
}

void hook_EdgeDither8(const int32_t* list) {
  if (!vm_txtptr) return;
  // There is one 4 by 4 pattern of 16 bytes for each horizontal shift from 0 to 3, so aligned
  // groups can be copied without rotating bytes.
  const unsigned char* plane = vm_txtptr + edgeOffset + (edgeXOff & 3) * 16;
  int yo = edgeYOff;
  eachSpan(
      list, [plane, yo](int x, int y) { return plane[((y - yo) & 3) * 4 + (x & 3)]; },
      [plane, yo](int, int y) { return plane + ((y - yo) & 3) * 4; });
}

void hook_EdgePattern8(const int32_t* list) {
  if (!vm_txtptr) return;
  // edgeOffset counts groups of four bytes. Each of the four shifts has a plane of 16 rows by 32
  // bytes: an edgeXOff of 6 selects plane 2 and leaves xo = 4.
  const unsigned char* plane = vm_txtptr + 4 * edgeOffset + (edgeXOff & 3) * 512;
  int xo = edgeXOff - (edgeXOff & 3), yo = edgeYOff;
  // xo is a multiple of 4, so an aligned x starts a group of the plane's row.
  eachSpan(
      list, [plane, xo, yo](int x, int y) { return plane[((y - yo) & 15) * 32 + ((x - xo) & 31)]; },
      [plane, xo, yo](int x, int y) { return plane + ((y - yo) & 15) * 32 + ((x - xo) & 31); });
}

void txDraw(const __txData* t) {
  if (!t || !t->texture) return;
  int n = vm_vcnt;
  if (n < 3 || n != t->count || n > 6) return;
  Poly p = currentPoly(n);
  if (p.minY >= p.maxY || p.minX >= p.maxX) return;
  if (p.maxX < vm_lclip || p.minX > vm_rclip || p.minY > vm_bclip || p.maxY < vm_tclip) return;
  Walker l, r;
  // Set before start, because takeEdge computes the texture steps only when tu is present.
  l.tu = r.tu = t->u;
  l.tv = r.tv = t->v;
  l.start(&p, -1);
  r.start(&p, 1);
  const unsigned char* tex = t->texture;
  for (int y = p.minY; !l.ended && !r.ended && y <= vm_bclip && l.x <= r.x; ++y) {
    int L = l.x, R = r.x;
    if (y >= vm_tclip && R > vm_lclip && L <= vm_rclip) {
      int w = R - L + 1;
      // The steps come from the unclipped width, so clipping does not stretch the texture.
      // Sampling starts half a step in.
      int64_t du = (r.u - l.u) / w, dv = (r.v - l.v) / w;
      int64_t u = l.u + du / 2, v = l.v + dv / 2;
      // The right cut comes first, while L is still the unclipped column. For L = -10, R = 700 and
      // a clip of 0 to 639, w becomes 650, then 640 after the ten skipped pixels.
      if (R > vm_rclip) w = vm_rclip - L + 1;
      if (L < vm_lclip) {
        int skip = vm_lclip - L;
        u += du * skip;
        v += dv * skip;
        w -= skip;
        L = vm_lclip;
      }
      unsigned char* d = rowOf(y) + L;
      for (int i = 0; i < w; ++i, u += du, v += dv) {
        // Adding 32768 rounds the 16.16 coordinate to the nearest texel, and the mask wraps it
        // within the 256 by 256 texture.
        unsigned char texel = tex[(((v + 32768) >> 16) & 255) * 256 + (((u + 32768) >> 16) & 255)];
        if (texel || !t->transparent) d[i] = texel;
      }
    }
    l.advance(false);
    r.advance(false);
  }
}

void gradientSky(int n, int c) {
  // One colour for all rows from the top, at most 480 of them; n <= 0 draws nothing.
  for (int row = std::min(n, 480) - 1; row >= 0; --row) std::memset(rowOf(row), (unsigned char)c, 640);
}

void bitmapSky(int row, int xoff, int n, const unsigned char* src) {
  if (!src) return;
  for (int k = 0; k < n; ++k) {
    // Source row 0 lands just above `row` and later ones go upwards: with row = 200, k = 0 fills
    // screen row 199. Rows off the screen are skipped without shifting the others.
    int y = row - 1 - k;
    if (y < 0 || y > 479) continue;
    const unsigned char* s = src + (size_t)k * 1024;
    unsigned char* d = rowOf(y);
    for (int i = 0; i < 640; ++i) d[i] = s[(xoff + i) & 1023];
  }
}

// index and step count groups of four bytes, so a step of 256 moves 1024 bytes per row. Rows are
// not clipped.
void scrnTextCopy(int row, int n, int index, int step) {
  if (!vm_txtptr) return;
  for (int k = 0; k < n; ++k)
    std::memcpy(rowOf(row + k), vm_txtptr + 4 * (ptrdiff_t)index + 4 * (ptrdiff_t)step * k, 640);
}

void scrnDitherCopy(int row, int n, int index) {
  if (!vm_txtptr) return;
  for (int k = 0; k < n; ++k) {
    // The 4 by 4 pattern starts afresh at `row`, not at a fixed place on the screen.
    const unsigned char* pat = vm_txtptr + 4 * (ptrdiff_t)index + 4 * (k & 3);
    unsigned char* d = rowOf(row + k);
    for (int i = 0; i < 640; i += 4) std::memcpy(d + i, pat, 4);
  }
}

void grndOutput() {
  const unsigned char* tex = *pgrndDataPtr;
  if (!tex) return;
  // Unsigned 16.16 positions may overflow harmlessly, since only bits 16 to 23 pick the texel.
  // With X = 0 and an increment of 0x18000 the columns run 0, 1, 3, 4.
  uint32_t X = (uint32_t)*pgrndXPos, Y = (uint32_t)*pgrndYPos;
  uint32_t xi = (uint32_t)*pgrndXInc, yi = (uint32_t)*pgrndYInc;
  unsigned char remap = *pgrndRemap;
  unsigned char* d = rowOf(*pgrndScreenY);
  for (int x = 0; x < 640; ++x, X += xi, Y += yi)
    d[x] = (unsigned char)(tex[((Y >> 16) & 255) * 256 + ((X >> 16) & 255)] + remap);
}

namespace {
double hlsValue(double m1, double m2, double h) {
  while (h < 0) h += 360;
  while (h >= 360) h -= 360;
  if (h < 60) return m1 + (m2 - m1) * h / 60;
  if (h < 180) return m2;
  if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
  return m1;
}

unsigned char toByte(double c) {
  // Full intensity 1.0 gives 256, which the clamp brings down to 255.
  int v = (int)(c * 256);
  return (unsigned char)std::clamp(v, 0, 255);
}
}  // namespace

// For each palette entry from 1 to 252, finds the entry nearest to its colour after tinting and
// lighting. The four factors are percentages. Table entries 0 and 253 to 255 are left as they
// were.
void CreateShadeTable(unsigned char* table, int16_t light, int16_t red, int16_t green, int16_t blue) {
  if (!table) return;
  const PALETTEENTRY* pal = LogicalPalette.palPalEntry;
  for (int k = 1; k <= 252; ++k) {
    double r = std::min(pal[k].peRed / 256.0 * red / 100.0, 1.0);
    double g = std::min(pal[k].peGreen / 256.0 * green / 100.0, 1.0);
    double b = std::min(pal[k].peBlue / 256.0 * blue / 100.0, 1.0);
    double M = std::max({r, g, b}), m = std::min({r, g, b});
    double L = (M + m) / 2, H = 0, S = 0;
    // A grey has no hue; skipping it keeps S at 0 and avoids dividing by a zero D.
    if (M != m) {
      double D = M - m;
      S = L < 0.5 ? D / (M + m) : D / (2 - D);
      double rc = (M - r) / D, gc = (M - g) / D, bc = (M - b) / D;
      if (r == M)
        H = bc - gc;
      else if (g == M)
        H = 2 + rc - bc;
      else
        H = 4 + gc - rc;
      H *= 60;
      if (H < 0) H += 360;
    }
    L = L * light / 100;
    double m2 = L * (1 + S), m1 = 2 * L - m2;
    if (S == 0) {
      r = g = b = L;
    } else {
      r = hlsValue(m1, m2, H + 120);
      g = hlsValue(m1, m2, H);
      b = hlsValue(m1, m2, H - 120);
    }
    int nr = toByte(r), ng = toByte(g), nb = toByte(b);
    int best = 16, bestDist = 32767;
    for (int j = 1; j <= 252; ++j) {
      int d = std::abs(pal[j].peRed - nr) + std::abs(pal[j].peGreen - ng) + std::abs(pal[j].peBlue - nb);
      // The strict comparison keeps the lowest index on a tie. A distance is at most 765, so entry
      // 1 always replaces the starting value.
      if (d < bestDist) {
        bestDist = d;
        best = j;
      }
    }
    table[k] = (unsigned char)best;
  }
}

void rmatMul(const int32_t* v, const int16_t* m, int32_t* out) {
  // Both components are read before out is written, so out may be v itself. Matrix entries have 14
  // fraction bits, 16384 being 1.0, and 8192 rounds to nearest.
  int64_t x = v[0], y = v[1];
  out[0] = (int32_t)((x * m[0] + y * m[2] + 8192) >> 14);
  out[1] = (int32_t)((x * m[1] + y * m[3] + 8192) >> 14);
}
