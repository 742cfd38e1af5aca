// The drawing subset: device contexts, 8-bit DIB sections, palettes and the
// blits that put a picture on a window.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "internal.h"

namespace platform {

void Surface::resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width && h == height) return;
  width = w;
  height = h;
  if (keepIndex) index.assign((size_t)w * h, 0);
  rgb.assign((size_t)w * h, 0);
  dirtyTop = 0;
  dirtyBottom = h;
}

void Surface::markDirty(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, height);
  if (bottom <= top) return;
  if (!dirty()) {
    dirtyTop = top;
    dirtyBottom = bottom;
  } else {
    dirtyTop = std::min(dirtyTop, top);
    dirtyBottom = std::max(dirtyBottom, bottom);
  }
}

namespace {

bool isObject(PlatformObject* o) { return o && o->magic == kObjectMagic; }
bool isDC(HDC dc) { return dc && dc->magic == kDCMagic; }

// The default system colours of the 20 static entries; the rest start black.
PALETTEENTRY systemPalette[256];
bool systemPaletteReady = false;
UINT systemPaletteUse = SYSPAL_STATIC;

void initSystemPalette() {
  if (systemPaletteReady) return;
  static const BYTE lo[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
                                 {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  static const BYTE hi[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                 {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  std::memset(systemPalette, 0, sizeof systemPalette);
  for (int i = 0; i < 10; ++i) {
    systemPalette[i] = {lo[i][0], lo[i][1], lo[i][2], 0};
    systemPalette[246 + i] = {hi[i][0], hi[i][1], hi[i][2], 0};
  }
  systemPaletteReady = true;
}

PlatformObject* stockObject(int which) {
  static PlatformObject* objs[20] = {};
  if (which < 0 || which >= 20) return nullptr;
  if (!objs[which]) {
    PlatformObject::Kind k = PlatformObject::Brush;
    if (which == BLACK_PEN || which == WHITE_PEN) k = PlatformObject::Pen;
    if (which == DEFAULT_PALETTE) k = PlatformObject::Palette;
    if (which == SYSTEM_FONT) k = PlatformObject::Font;
    auto* o = new PlatformObject(k);
    o->stock = true;
    switch (which) {
      case WHITE_BRUSH: case WHITE_PEN: o->color = RGB(255, 255, 255); break;
      case LTGRAY_BRUSH: o->color = RGB(192, 192, 192); break;
      case GRAY_BRUSH: o->color = RGB(128, 128, 128); break;
      default: o->color = 0; break;
    }
    if (k == PlatformObject::Palette) {
      // The default palette: the twenty static colours, the upper ten at 10-19.
      initSystemPalette();
      for (int i = 0; i < 20; ++i) o->entries.push_back(systemPalette[i < 10 ? i : 236 + i]);
    }
    objs[which] = o;
  }
  return objs[which];
}

// Every device context alive, so that a deleted font leaves none of them
// holding it.
std::vector<PlatformDC*>& liveDCs() {
  static auto* dcs = new std::vector<PlatformDC*>;
  return *dcs;
}

PlatformDC* newDC(HWND wnd) {
  HDC dc = new PlatformDC;
  dc->wnd = wnd;
  dc->palette = stockObject(DEFAULT_PALETTE);
  dc->brush = stockObject(WHITE_BRUSH);
  dc->pen = stockObject(BLACK_PEN);
  dc->font = stockObject(SYSTEM_FONT);
  liveDCs().push_back(dc);
  return dc;
}

void freeDC(PlatformDC* dc) {
  auto& v = liveDCs();
  v.erase(std::remove(v.begin(), v.end(), dc), v.end());
  dc->magic = 0;
  delete dc;
}

DWORD sysColors[NUM_SYSCOLORS + 3] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4,
    0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0, 0};

// Between two 8-bit bitmaps a pixel keeps its colour: each colour of the
// source's table becomes the nearest colour of the target's (an entry equal
// at its own index keeps its index). Null when the tables are the same.
const uint8_t* colourMatch(const RGBQUAD* from, const RGBQUAD* to) {
  if (std::memcmp(from, to, 256 * sizeof(RGBQUAD)) == 0) return nullptr;
  static RGBQUAD lastFrom[256], lastTo[256];
  static uint8_t map[256];
  static bool ready = false;
  if (ready && std::memcmp(from, lastFrom, sizeof lastFrom) == 0 && std::memcmp(to, lastTo, sizeof lastTo) == 0)
    return map;
  auto same = [](const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
  };
  for (int i = 0; i < 256; ++i) {
    if (same(from[i], to[i])) {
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

}  // namespace

void presentToWindow(HWND wnd, PlatformObject* src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  if (!wnd || !src || src->kind != PlatformObject::Bitmap || src->bitCount != 8) return;
  Surface& s = wnd->surface;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (!s.tableReady || std::memcmp(s.palette.data(), src->colors.data(), sizeof s.palette) != 0) {
    s.palette = src->colors;
    s.table.set(s.palette.data());
    s.tableReady = true;
  }
  int top = INT32_MAX, bottom = INT32_MIN;
  if (dw == sw && dh == sh) {
    // Unscaled: the rectangle cut to both pictures, then whole runs.
    int x0 = std::max({dx, 0, dx - sx}), x1 = std::min({dx + dw, s.width, dx + src->width - sx});
    int y0 = std::max({dy, 0, dy - sy}), y1 = std::min({dy + dh, s.height, dy + src->height - sy});
    if (x0 >= x1 || y0 >= y1) return;
    size_t n = (size_t)(x1 - x0);
    int fx = sx + x0 - dx;
    bool whole = x0 == 0 && (int)n == s.width && src->topDown && (size_t)src->stride() == n;
    for (int ty = y0; ty < y1; ++ty) {
      const uint8_t* in = src->row(sy + ty - dy) + fx;
      size_t run = whole ? n * (size_t)(y1 - y0) : n;
      convertPixels(in, s.rgb.data() + (size_t)ty * s.width + x0, run, s.table);
      if (s.keepIndex) std::memcpy(s.index.data() + (size_t)ty * s.width + x0, in, run);
      if (whole) break;
    }
    top = y0;
    bottom = y1;
  } else {
    // Scaled: each target column's source column, worked out once.
    std::vector<int> cols((size_t)dw, -1);
    for (int x = 0; x < dw; ++x) {
      int tx = dx + x, fx = sx + (int)((int64_t)x * sw / dw);
      if (tx >= 0 && tx < s.width && fx >= 0 && fx < src->width) cols[(size_t)x] = fx;
    }
    for (int y = 0; y < dh; ++y) {
      int ty = dy + y;
      if (ty < 0 || ty >= s.height) continue;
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

}  // namespace platform

using namespace platform;

HDC GetDC(HWND wnd) {
  if (wnd && !isWindow(wnd)) return nullptr;
  if (wnd && wnd->ownDC) return wnd->ownDC;
  HDC dc = newDC(wnd);
  if (wnd) {
    // Windows of classes with their own DC keep one for their life.
    dc->owned = true;
    wnd->ownDC = dc;
  }
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!isDC(dc)) return 0;
  if (!dc->owned) freeDC(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  HDC dc = newDC(nullptr);
  dc->defaultBitmap = new PlatformObject(PlatformObject::Bitmap);
  dc->defaultBitmap->stock = true;
  dc->defaultBitmap->width = dc->defaultBitmap->height = 1;
  dc->defaultBitmap->bitCount = 8;
  dc->defaultBitmap->pixels.assign(4, 0);
  dc->bitmap = dc->defaultBitmap;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!isDC(dc) || dc->owned) return FALSE;
  closePrintJob(dc);
  delete dc->defaultBitmap;
  freeDC(dc);
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
  if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  if ((int64_t)h.biWidth * std::abs((int64_t)h.biHeight) > 64LL * 1024 * 1024) return nullptr;
  auto* b = new PlatformObject(PlatformObject::Bitmap);
  b->width = h.biWidth;
  b->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  b->topDown = h.biHeight < 0;
  b->bitCount = h.biBitCount;
  b->pixels.assign((size_t)b->stride() * b->height, 0);
  if (h.biBitCount == 8 && usage == DIB_RGB_COLORS) {
    int n = h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, 256) : 256;
    for (int i = 0; i < n; ++i) b->colors[i] = info->bmiColors[i];
  }
  if (bits) *bits = b->pixels.data();
  return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!isDC(dc) || !isObject(obj)) return nullptr;
  PlatformObject* old = nullptr;
  switch (obj->kind) {
    case PlatformObject::Bitmap:
      if (dc->wnd) return nullptr;
      old = dc->bitmap;
      dc->bitmap = obj;
      break;
    case PlatformObject::Brush: old = dc->brush; dc->brush = obj; break;
    case PlatformObject::Pen: old = dc->pen; dc->pen = obj; break;
    case PlatformObject::Font: old = dc->font; dc->font = obj; break;
    default: return nullptr;
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
  if (!isObject(obj) || obj->stock) return FALSE;
  if (obj->kind == PlatformObject::Font)
    for (PlatformDC* dc : liveDCs())
      if (dc->font == obj) dc->font = stockObject(SYSTEM_FONT);
  obj->magic = 0;
  delete obj;
  return TRUE;
}

HGDIOBJ GetStockObject(int which) { return stockObject(which); }

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new PlatformObject(PlatformObject::Brush);
  b->color = color;
  return b;
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= NUM_SYSCOLORS + 3) return 0;
  return sysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  static PlatformObject* brushes[NUM_SYSCOLORS + 3] = {};
  if (index < 0 || index >= NUM_SYSCOLORS + 3) return nullptr;
  if (!brushes[index]) {
    brushes[index] = new PlatformObject(PlatformObject::Brush);
    brushes[index]->stock = true;
  }
  brushes[index]->color = sysColors[index];
  return brushes[index];
}

BOOL SetSysColors(int count, const int* elements, const COLORREF* colors) {
  if (count < 0 || (count && (!elements || !colors))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (elements[i] >= 0 && elements[i] < NUM_SYSCOLORS + 3) sysColors[elements[i]] = colors[i];
  return TRUE;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  if (!isDC(dc) || !dc->bitmap || dc->bitmap->bitCount != 8 || !colors || start >= 256) return 0;
  count = std::min(count, 256 - start);
  for (UINT i = 0; i < count; ++i) dc->bitmap->colors[start + i] = colors[i];
  return count;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  if (!isDC(dc) || !dc->bitmap || dc->bitmap->bitCount != 8 || !colors || start >= 256) return 0;
  count = std::min(count, 256 - start);
  for (UINT i = 0; i < count; ++i) colors[i] = dc->bitmap->colors[start + i];
  return count;
}

int SetMapMode(HDC dc, int mode) {
  if (!isDC(dc)) return 0;
  int old = dc->mapMode;
  dc->mapMode = mode;
  return old;
}

HPALETTE CreatePalette(const LOGPALETTE* pal) {
  if (!pal || pal->palNumEntries == 0 || pal->palNumEntries > 256) return nullptr;
  auto* p = new PlatformObject(PlatformObject::Palette);
  p->entries.assign(pal->palPalEntry, pal->palPalEntry + pal->palNumEntries);
  return p;
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  if (!isDC(dc) || !isObject(pal) || pal->kind != PlatformObject::Palette) return nullptr;
  PlatformObject* old = dc->palette;
  dc->palette = pal;
  return old;
}

// Realising a palette on a window maps its entries onto the screen's; this
// display is true colour, so only the count is reported.
UINT RealizePalette(HDC dc) {
  if (!isDC(dc) || !dc->palette) return 0;
  initSystemPalette();
  UINT n = (UINT)dc->palette->entries.size();
  if (dc->wnd && !dc->palette->stock) {
    UINT first = systemPaletteUse == SYSPAL_STATIC ? 10 : 0;
    UINT last = systemPaletteUse == SYSPAL_STATIC ? 246 : 256;
    for (UINT i = first; i < last && i < n; ++i) {
      systemPalette[i] = dc->palette->entries[i];
      systemPalette[i].peFlags = 0;
    }
  }
  return n;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!isObject(pal) || pal->kind != PlatformObject::Palette) return 0;
  UINT n = (UINT)pal->entries.size();
  if (!entries) return n;
  if (start >= n) return 0;
  count = std::min(count, n - start);
  for (UINT i = 0; i < count; ++i) entries[i] = pal->entries[start + i];
  return count;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!isObject(pal) || pal->kind != PlatformObject::Palette || !entries) return 0;
  UINT n = (UINT)pal->entries.size();
  if (start >= n) return 0;
  count = std::min(count, n - start);
  for (UINT i = 0; i < count; ++i) pal->entries[start + i] = entries[i];
  return count;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!isObject(pal) || pal->kind != PlatformObject::Palette || !entries) return FALSE;
  UINT n = (UINT)pal->entries.size();
  for (UINT i = 0; i < count && start + i < n; ++i)
    if (pal->entries[start + i].peFlags & PC_RESERVED) pal->entries[start + i] = entries[i];
  return TRUE;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
  initSystemPalette();
  if (!entries) return 256;
  if (start >= 256) return 0;
  count = std::min(count, 256 - start);
  for (UINT i = 0; i < count; ++i) entries[i] = systemPalette[start + i];
  return count;
}

UINT SetSystemPaletteUse(HDC, UINT use) {
  UINT old = systemPaletteUse;
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC && use != SYSPAL_NOSTATIC256) return SYSPAL_ERROR;
  systemPaletteUse = use;
  return old;
}

UINT GetSystemPaletteUse(HDC) { return systemPaletteUse; }

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!isDC(dst)) return FALSE;
  if (rop == BLACKNESS || rop == WHITENESS) return PatBlt(dst, x, y, w, h, rop);
  if (!isDC(src) || !src->bitmap || rop != SRCCOPY) return FALSE;
  if (dst->wnd) {
    presentToWindow(dst->wnd, src->bitmap, x, y, w, h, sx, sy, sw, sh);
    return TRUE;
  }
  // memory to memory, 8 bits
  PlatformObject* d = dst->bitmap;
  PlatformObject* s = src->bitmap;
  if (!d || d->bitCount != s->bitCount || d->bitCount != 8 || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  const uint8_t* map = colourMatch(s->colors.data(), d->colors.data());
  if (w == sw && h == sh) {
    int x0 = std::max({x, 0, x - sx}), x1 = std::min({x + w, d->width, x + s->width - sx});
    int y0 = std::max({y, 0, y - sy}), y1 = std::min({y + h, d->height, y + s->height - sy});
    for (int ty = y0; ty < y1 && x0 < x1; ++ty) {
      uint8_t* out = d->row(ty) + x0;
      const uint8_t* in = s->row(sy + ty - y) + sx + x0 - x;
      if (map)
        for (int i = 0; i < x1 - x0; ++i) out[i] = map[in[i]];
      else
        std::memcpy(out, in, (size_t)(x1 - x0));
    }
    return TRUE;
  }
  for (int yy = 0; yy < h; ++yy) {
    int ty = y + yy, fy = sy + (int)((int64_t)yy * sh / h);
    if (ty < 0 || ty >= d->height || fy < 0 || fy >= s->height) continue;
    uint8_t* out = d->row(ty);
    const uint8_t* in = s->row(fy);
    for (int xx = 0; xx < w; ++xx) {
      int tx = x + xx, fx = sx + (int)((int64_t)xx * sw / w);
      if (tx >= 0 && tx < d->width && fx >= 0 && fx < s->width) out[tx] = map ? map[in[fx]] : in[fx];
    }
  }
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!isDC(dc)) return FALSE;
  uint8_t v = rop == WHITENESS ? 255 : 0;
  if (dc->wnd) {
    Surface& s = dc->wnd->surface;
    uint32_t c = v ? 0xFFFFFF : 0;
    for (int yy = std::max(y, 0); yy < std::min(y + h, s.height); ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + w, s.width); ++xx) {
        if (s.keepIndex) s.index[(size_t)yy * s.width + xx] = v;
        s.rgb[(size_t)yy * s.width + xx] = c;
      }
    s.markDirty(y, y + h);
    return TRUE;
  }
  PlatformObject* b = dc->bitmap;
  if (!b || b->bitCount != 8) return FALSE;
  for (int yy = std::max(y, 0); yy < std::min(y + h, b->height); ++yy) {
    uint8_t* row = b->row(yy);
    for (int xx = std::max(x, 0); xx < std::min(x + w, b->width); ++xx) row[xx] = v;
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
  if (!isDC(dc) || !r || !isObject(brush)) return 0;
  if (dc->wnd) {
    Surface& s = dc->wnd->surface;
    COLORREF c = brush->color;
    uint32_t rgb = ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
    for (int y = std::max<int>(r->top, 0); y < std::min<int>(r->bottom, s.height); ++y)
      for (int x = std::max<int>(r->left, 0); x < std::min<int>(r->right, s.width); ++x)
        s.rgb[(size_t)y * s.width + x] = rgb;
    s.markDirty(r->top, r->bottom);
  }
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  int value = 0;
  if (isDC(dc) && printerCaps(dc, index, &value)) return value;
  int w = 640, h = 480;
  backend().getScreenSize(&w, &h);
  switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case RASTERCAPS: return 0;
    case SIZEPALETTE: return 0;
    case HORZRES: return w;
    case VERTRES: return h;
  }
  return 0;
}
