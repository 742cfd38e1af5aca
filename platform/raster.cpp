// Drawing on raster pictures (memory DCs' bitmaps of 8, 24 and 32 bits and
// windows' pictures), in device units, already cut to the DC's clip: lines
// and the pens that draw them, rectangles, ellipses, polygons, fills and
// the blits between pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "internal.h"

namespace platform {

namespace {

bool sameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

bool sameTable(const RGBQUAD* a, const RGBQUAD* b) {
  for (int i = 0; i < 256; ++i)
    if (!sameColour(a[i], b[i])) return false;
  return true;
}

// Between two 8-bit pictures a pixel keeps its colour: each colour of the
// source's table becomes the nearest colour of the target's (an entry equal
// at its own index keeps its index). Null when the tables are the same.
const uint8_t* colourMatch(const RGBQUAD* from, const RGBQUAD* to) {
  if (sameTable(from, to)) return nullptr;
  static RGBQUAD lastFrom[256], lastTo[256];
  static uint8_t map[256];
  static bool ready = false;
  if (ready && std::memcmp(from, lastFrom, sizeof lastFrom) == 0 && std::memcmp(to, lastTo, sizeof lastTo) == 0)
    return map;
  for (int i = 0; i < 256; ++i) {
    if (sameColour(from[i], to[i])) {
      map[i] = (uint8_t)i;
      continue;
    }
    int best = 0, bestD = INT32_MAX;
    for (int j = 0; j < 256 && bestD; ++j) {
      int dr = from[i].rgbRed - to[j].rgbRed, dg = from[i].rgbGreen - to[j].rgbGreen;
      int db = from[i].rgbBlue - to[j].rgbBlue;
      int dist = dr * dr + dg * dg + db * db;
      if (dist < bestD) {
        bestD = dist;
        best = j;
      }
    }
    map[i] = (uint8_t)best;
  }
  std::memcpy(lastFrom, from, sizeof lastFrom);
  std::memcpy(lastTo, to, sizeof lastTo);
  ready = true;
  return map;
}

uint32_t rgbValue(const RGBQUAD& q) { return (uint32_t)q.rgbRed << 16 | (uint32_t)q.rgbGreen << 8 | q.rgbBlue; }

// One point of a figure's outline: a dotted pen runs 3 on and 3 off along
// the whole figure; a wide pen is a square centred on the point.
void plot(Raster& r, const PenDraw& pen, int x, int y, int* phase) {
  if (pen.dotted) {
    bool on = (*phase % 6) < 3;
    ++*phase;
    if (!on) {
      if (pen.opaqueGaps) r.put(x, y, pen.gapValue);
      return;
    }
  }
  if (pen.width <= 1) {
    r.put(x, y, pen.value);
    return;
  }
  int lo = -(pen.width / 2);
  for (int dy = lo; dy < lo + pen.width; ++dy)
    for (int dx = lo; dx < lo + pen.width; ++dx) r.put(x + dx, y + dy, pen.value);
}

}  // namespace

void rasterLine(Raster& r, const PenDraw& pen, int x0, int y0, int x1, int y1, int* phase) {
  if (pen.none) return;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  // Up to the end point, which is left for the next line of the figure.
  while (x != x1 || y != y1) {
    plot(r, pen, x, y, phase);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void rasterFill(Raster& r, RECT box, uint32_t v) {
  for (int y = std::max(box.top, r.clip.top); y < std::min(box.bottom, r.clip.bottom); ++y)
    r.span(y, box.left, box.right, v);
}

void rasterInvert(Raster& r, RECT box) {
  int x0 = std::max(box.left, r.clip.left), x1 = std::min(box.right, r.clip.right);
  for (int y = std::max(box.top, r.clip.top); y < std::min(box.bottom, r.clip.bottom); ++y)
    for (int x = x0; x < x1; ++x) r.set(x, y, r.inverse(r.get(x, y)));
}

void rasterRectangle(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, RECT b, int* phase) {
  if (b.right <= b.left || b.bottom <= b.top) return;
  // Without a pen the figure is one pixel smaller each way.
  if (filled) {
    if (pen.none)
      rasterFill(r, {b.left, b.top, b.right - 1, b.bottom - 1}, fill);
    else
      rasterFill(r, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, fill);
  }
  if (pen.none) return;
  int l = b.left, t = b.top, rr = b.right - 1, bb = b.bottom - 1;
  if (l == rr || t == bb) {
    // A rectangle one pixel thin is a line with both its ends.
    rasterLine(r, pen, l, t, rr, bb, phase);
    plot(r, pen, rr, bb, phase);
    return;
  }
  rasterLine(r, pen, l, t, rr, t, phase);
  rasterLine(r, pen, rr, t, rr, bb, phase);
  rasterLine(r, pen, rr, bb, l, bb, phase);
  rasterLine(r, pen, l, bb, l, t, phase);
}

void rasterEllipse(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, RECT b, int* phase) {
  if (pen.none) {
    b.right -= 1;
    b.bottom -= 1;
  }
  int w = b.right - b.left, h = b.bottom - b.top;
  if (w <= 0 || h <= 0) return;
  // The pixels whose centres lie inside the ellipse the box holds: one
  // span per row.
  double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0, a = w / 2.0, e = h / 2.0;
  std::vector<int> lo((size_t)h), hi((size_t)h);
  for (int i = 0; i < h; ++i) {
    double v = (b.top + i + 0.5 - cy) / e;
    double half = 1 - v * v > 0 ? a * std::sqrt(1 - v * v) : 0;
    // x + 0.5 within [cx - half, cx + half]
    int x0 = (int)std::ceil(cx - half - 0.5 - 1e-9), x1 = (int)std::floor(cx + half - 0.5 + 1e-9);
    if (x1 < x0) {  // a row the ellipse only touches keeps its middle pixel
      x0 = x1 = (int)std::floor(cx - 0.5 + 1e-9);
      x0 = std::max(x0, (int)b.left);
      x1 = x0;
    }
    lo[(size_t)i] = x0;
    hi[(size_t)i] = x1;
  }
  auto inRow = [&](int i, int x) { return i >= 0 && i < h && x >= lo[(size_t)i] && x <= hi[(size_t)i]; };
  struct Edge {
    int x, y;
    double angle;
  };
  std::vector<Edge> edge;
  for (int i = 0; i < h; ++i) {
    int y = b.top + i;
    for (int x = lo[(size_t)i]; x <= hi[(size_t)i]; ++x) {
      bool border = x == lo[(size_t)i] || x == hi[(size_t)i] || !inRow(i - 1, x) || !inRow(i + 1, x);
      if (border && !pen.none)
        edge.push_back({x, y, std::atan2(y + 0.5 - cy, x + 0.5 - cx)});
      else if (filled)
        r.put(x, y, fill);
    }
  }
  if (pen.none) return;
  // Round the figure from the right, the way a dotted pen walks it.
  std::stable_sort(edge.begin(), edge.end(), [](const Edge& p, const Edge& q) { return p.angle < q.angle; });
  for (const Edge& p : edge) plot(r, pen, p.x, p.y, phase);
}

void rasterPolygon(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, const std::vector<POINT>& pts,
                   int* phase) {
  size_t n = pts.size();
  if (n < 2) return;
  if (filled && n >= 3) {
    int top = INT32_MAX, bottom = INT32_MIN;
    for (const POINT& p : pts) {
      top = std::min(top, (int)p.y);
      bottom = std::max(bottom, (int)p.y);
    }
    top = std::max(top, (int)r.clip.top);
    bottom = std::min(bottom, (int)r.clip.bottom);
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
      // Crossings of the row's centre; inside between odd and even ones.
      double yc = y + 0.5;
      xs.clear();
      for (size_t i = 0; i < n; ++i) {
        const POINT& a = pts[i];
        const POINT& c = pts[(i + 1) % n];
        if (a.y == c.y) continue;
        double y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
        if (yc < y0 || yc >= y1) continue;
        xs.push_back(a.x + (yc - a.y) * (double)(c.x - a.x) / (double)(c.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        int x0 = (int)std::ceil(xs[k] - 0.5), x1 = (int)std::ceil(xs[k + 1] - 0.5);
        r.span(y, x0, x1, fill);
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const POINT& a = pts[i];
    const POINT& c = pts[(i + 1) % n];
    rasterLine(r, pen, a.x, a.y, c.x, c.y, phase);
  }
}

void presentToWindow(HWND wnd, PlatformObject* src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     const RECT* clip, int ox, int oy) {
  if (!wnd || !src || src->kind != PlatformObject::Bitmap || src->bitCount != 8) return;
  Surface& s = wnd->surface;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  RECT c = clip ? *clip : RECT{0, 0, s.width - ox, s.height - oy};
  // From the client area to the window's picture.
  dx += ox;
  dy += oy;
  c = {c.left + ox, c.top + oy, c.right + ox, c.bottom + oy};
  c.left = std::max<LONG>(c.left, 0);
  c.top = std::max<LONG>(c.top, 0);
  c.right = std::min<LONG>(c.right, s.width);
  c.bottom = std::min<LONG>(c.bottom, s.height);
  if (!s.tableReady || std::memcmp(s.palette.data(), src->colors.data(), sizeof s.palette) != 0) {
    // The window takes the picture's colours; what it already shows is shown
    // through them too, as on a screen of 256 colours.
    bool had = s.tableReady;
    // A window that showed nothing yet holds 8-bit zeros, shown through the
    // table like the rest.
    const bool again = s.keepIndex && !s.index.empty() && s.index.size() == s.rgb.size();
    if (!again) s.syncRgb();
    s.palette = src->colors;
    s.table.set(s.palette.data());
    s.tableReady = true;
    s.screenColours = false;
    s.rgbFromIndex = again;
    if (again) {
      s.markStale(0, s.height);
      if (had) s.markDirty(0, s.height);
    }
  }
  int top = INT32_MAX, bottom = INT32_MIN;
  if (dw == sw && dh == sh) {
    // Unscaled: the rectangle cut to both pictures, then whole runs.
    int x0 = std::max({dx, (int)c.left, dx - sx}), x1 = std::min({dx + dw, (int)c.right, dx + src->width - sx});
    int y0 = std::max({dy, (int)c.top, dy - sy}), y1 = std::min({dy + dh, (int)c.bottom, dy + src->height - sy});
    if (x0 >= x1 || y0 >= y1) return;
    size_t n = (size_t)(x1 - x0);
    int fx = sx + x0 - dx;
    bool whole = x0 == 0 && (int)n == s.width && src->topDown && (size_t)src->stride() == n;
    const bool kept = s.keepIndex && s.index.size() == s.rgb.size();
    if (kept && s.rgbFromIndex) {
      // The same picture is put again and again (each step of a screen's
      // effects, each redraw of a progress screen): only the runs that
      // differ from what the window holds are taken, to be converted when
      // they are read. The rows to be converted grow here and are marked
      // once at the end.
      int staleTop = s.staleTop, staleBottom = s.staleBottom;
      bool marked = false;
      for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* in = src->row(sy + ty - dy) + fx;
        uint8_t* held = s.index.data() + (size_t)ty * s.width + x0;
        // A row still to be converted is not compared: it is made anew
        // when it is read either way.
        if ((ty < staleTop || ty >= staleBottom) && std::memcmp(held, in, n) == 0) continue;
        std::memcpy(held, in, n);
        if (staleBottom <= staleTop) {
          staleTop = ty;
          staleBottom = ty + 1;
        } else {
          staleTop = std::min(staleTop, ty);
          staleBottom = std::max(staleBottom, ty + 1);
        }
        marked = true;
      }
      if (marked) s.markStale(staleTop, staleBottom);
    } else {
      for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* in = src->row(sy + ty - dy) + fx;
        size_t run = whole ? n * (size_t)(y1 - y0) : n;
        if (kept && x0 == 0 && (int)n == s.width) {
          // Whole rows: their 32-bit pixels are made when they are read.
          std::memcpy(s.index.data() + (size_t)ty * s.width, in, run);
          s.markStale(ty, whole ? y1 : ty + 1);
        } else {
          convertPixels(in, s.rgb.data() + (size_t)ty * s.width + x0, run, s.table);
          if (s.keepIndex) std::memcpy(s.index.data() + (size_t)ty * s.width + x0, in, run);
        }
        if (whole) break;
      }
      // A picture over the whole window leaves every pixel converted.
      if (kept && whole && y0 == 0 && y1 == s.height) s.rgbFromIndex = true;
    }
    top = y0;
    bottom = y1;
  } else {
    // Scaled: each target column's source column, worked out once.
    std::vector<int> cols((size_t)dw, -1);
    for (int x = 0; x < dw; ++x) {
      int tx = dx + x, fx = sx + (int)((int64_t)x * sw / dw);
      if (tx >= c.left && tx < c.right && fx >= 0 && fx < src->width) cols[(size_t)x] = fx;
    }
    for (int y = 0; y < dh; ++y) {
      int ty = dy + y;
      if (ty < c.top || ty >= c.bottom) continue;
      int fy = sy + (int)((int64_t)y * sh / dh);
      if (fy < 0 || fy >= src->height) continue;
      const uint8_t* row = src->row(fy);
      size_t base = (size_t)ty * s.width;
      for (int x = 0; x < dw; ++x) {
        int fx = cols[(size_t)x];
        if (fx < 0) continue;
        uint8_t v = row[fx];
        s.rgb[base + dx + x] = s.table.entries[v];
        if (s.keepIndex) s.index[base + dx + x] = v;
      }
      top = std::min(top, ty);
      bottom = std::max(bottom, ty + 1);
    }
    if (top >= bottom) return;
  }
  s.markDirty(top, bottom);
  ++s.frames;
  noteActivity();
}

bool rasterBlit(HDC dst, Raster& d, RECT to, HDC src, RECT from, DWORD rop, int stretchMode) {
  Raster s;
  if (!rasterOf(src, &s)) return false;
  const int w = to.right - to.left, h = to.bottom - to.top;
  const int sw = from.right - from.left, sh = from.bottom - from.top;
  const bool scaled = w != sw || h != sh;
  const bool halftone = stretchMode == HALFTONE && scaled;

  // A window shown an 8-bit picture: the present path, which takes its
  // colours.
  if (d.surface && rop == SRCCOPY && s.bmp && s.bits == 8 && !halftone && rootOf(dst->wnd) == dst->wnd) {
    presentToWindow(dst->wnd, s.bmp, to.left, to.top, w, h, from.left, from.top, sw, sh, &d.clip, d.ox, d.oy);
    return true;
  }

  const uint8_t* map = s.bits == 8 && d.bits == 8 ? colourMatch(s.table, d.table) : nullptr;
  int x0 = std::max(to.left, d.clip.left), x1 = std::min(to.right, d.clip.right);
  int y0 = std::max(to.top, d.clip.top), y1 = std::min(to.bottom, d.clip.bottom);
  if (x0 >= x1 || y0 >= y1) return true;

  // 8 bits to 8 bits, one for one: whole rows.
  if (!scaled && rop == SRCCOPY && s.bits == 8 && d.bits == 8 && s.bmp && d.bmp && s.bmp != d.bmp) {
    int fx0 = std::max(x0, to.left - from.left), fx1 = std::min(x1, to.left - from.left + s.width);
    int fy0 = std::max(y0, to.top - from.top), fy1 = std::min(y1, to.top - from.top + s.height);
    for (int y = fy0; y < fy1 && fx0 < fx1; ++y) {
      uint8_t* out = d.bmp->row(y) + fx0;
      const uint8_t* in = s.bmp->row(from.top + y - to.top) + from.left + fx0 - to.left;
      if (map)
        for (int i = 0; i < fx1 - fx0; ++i) out[i] = map[in[i]];
      else
        std::memcpy(out, in, (size_t)(fx1 - fx0));
    }
    if (fy0 < fy1) {
      d.top = std::min(d.top, fy0);
      d.bottom = std::max(d.bottom, fy1);
    }
    return true;
  }

  // A picture copied onto itself is read from a copy of what it was.
  std::vector<uint8_t> before;
  Surface* sameSurface = s.surface && s.surface == d.surface ? s.surface : nullptr;
  PlatformObject* sameBitmap = s.bmp && s.bmp == d.bmp ? s.bmp : nullptr;
  if (sameSurface) before = sameSurface->index;
  if (sameBitmap) before = sameBitmap->pixels;
  auto read = [&](int x, int y) -> uint32_t {
    if (before.empty()) return s.get(x, y);
    if (sameSurface) return before[(size_t)(y + s.oy) * sameSurface->width + x + s.ox];
    const uint8_t* p = before.data() + (size_t)(sameBitmap->topDown ? y : sameBitmap->height - 1 - y) *
                                           sameBitmap->stride();
    if (s.bits == 8) return p[x];
    const uint8_t* q = p + (size_t)x * (s.bits / 8);
    return (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
  };
  std::unordered_map<uint32_t, uint32_t> nearest;
  auto toTarget = [&](uint32_t rgb) -> uint32_t {
    if (d.bits != 8) return rgb;
    auto it = nearest.find(rgb);
    if (it != nearest.end()) return it->second;
    uint32_t v = d.nearest(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    nearest.emplace(rgb, v);
    return v;
  };
  auto convert = [&](uint32_t v) -> uint32_t {
    if (s.bits == 8) {
      if (d.bits == 8) return map ? map[v & 0xFF] : v;
      return rgbValue(s.table[v & 0xFF]);
    }
    return toTarget(v);
  };
  auto rgbOf = [&](uint32_t v) -> uint32_t { return s.bits == 8 ? rgbValue(s.table[v & 0xFF]) : v; };

  for (int y = y0; y < y1; ++y) {
    int fy = from.top + (int)((int64_t)(y - to.top) * sh / h);
    int fyEnd = halftone ? std::max(fy + 1, from.top + (int)((int64_t)(y - to.top + 1) * sh / h)) : fy + 1;
    if (fy < 0 || fy >= s.height) continue;
    fyEnd = std::min(fyEnd, s.height);
    for (int x = x0; x < x1; ++x) {
      int fx = from.left + (int)((int64_t)(x - to.left) * sw / w);
      if (fx < 0 || fx >= s.width) continue;
      uint32_t v;
      if (halftone) {
        // The average colour of the source pixels this pixel covers.
        int fxEnd = std::min(std::max(fx + 1, from.left + (int)((int64_t)(x - to.left + 1) * sw / w)), s.width);
        uint32_t sr = 0, sg = 0, sb = 0, n = 0;
        for (int yy = fy; yy < fyEnd; ++yy)
          for (int xx = fx; xx < fxEnd; ++xx) {
            uint32_t c = rgbOf(read(xx, yy));
            sr += (c >> 16) & 0xFF;
            sg += (c >> 8) & 0xFF;
            sb += c & 0xFF;
            ++n;
          }
        v = toTarget(((sr + n / 2) / n) << 16 | ((sg + n / 2) / n) << 8 | ((sb + n / 2) / n));
      } else {
        v = convert(read(fx, fy));
      }
      if (rop == SRCINVERT) v ^= d.get(x, y);
      d.set(x, y, d.bits == 8 ? (v & 0xFF) : (v & 0xFFFFFF));
    }
  }
  return true;
}

}  // namespace platform
