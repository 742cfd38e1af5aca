// Device contexts and their objects: window, screen, memory and printer DCs,
// the state each keeps (and SaveDC's stack of it), pens, brushes, regions,
// bitmaps and palettes, how a colour lands on each kind of DC, clipping and
// coordinates. The figures themselves are raster.cpp's and print.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "internal.h"

namespace platform {

// Negative sizes count as zero and an unchanged size keeps the pixels. Any other size clears the
// picture to zero instead of keeping the old part, marks all rows dirty and forgets the stale
// rows, since there is nothing left to convert.
void Surface::resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width && h == height) return;
  width = w;
  height = h;
  // The 8-bit plane follows the size just while it is kept. Otherwise ensureIndex builds it when a
  // DC first needs it.
  if (keepIndex) index.assign((size_t)w * h, 0);
  rgb.assign((size_t)w * h, 0);
  rgbFromIndex = false;
  staleTop = staleBottom = 0;
  dirtyTop = 0;
  dirtyBottom = h;
}

// Dirty rows are one half-open range that grows to cover each new one: rows 10 to 20 and then 50
// to 60 leave 10 to 60. A range that is empty after clamping is dropped, so that it cannot stretch
// the union.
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

// Stale rows are those whose 8-bit pixels have still to be turned into rgb by syncRgb. They are
// kept as one covering range like the dirty rows, with bottom <= top meaning none.
void Surface::markStale(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, height);
  if (bottom <= top) return;
  if (staleBottom <= staleTop) {
    staleTop = top;
    staleBottom = bottom;
  } else {
    staleTop = std::min(staleTop, top);
    staleBottom = std::max(staleBottom, bottom);
  }
}

// Converts the stale rows from index to rgb through the table. The range is taken and cleared
// first, so it is gone even when the checks below skip the work; frameTable marks all rows stale
// again once it sets up a table.
void Surface::syncRgb() {
  const int top = staleTop, bottom = staleBottom;
  staleTop = staleBottom = 0;
  const size_t all = (size_t)width * height;
  if (bottom <= top || !tableReady || index.size() != all || rgb.size() != all) return;
  // Rows lie exactly width pixels apart in both planes, so the stale band is one contiguous run
  // and a single call converts it.
  const size_t from = (size_t)top * width;
  convertPixels(index.data() + from, rgb.data() + from, (size_t)(bottom - top) * width, table);
}

// Builds the 8-bit plane from rgb the first time it is needed, and returns at once when a kept
// plane already has the right size. Without a table there is nothing to match against and the
// plane is all zeros.
void Surface::ensureIndex() {
  if (keepIndex && index.size() == (size_t)width * height) return;
  // This must come before the assign below: stale rows are up to date in the old index only, and
  // wiping it first would lose them.
  syncRgb();
  index.assign((size_t)width * height, 0);
  rgbFromIndex = false;
  if (tableReady) {
    std::unordered_map<uint32_t, uint8_t> back;
    // Counting down lets lower entries overwrite higher ones. With the screen's starting colours
    // black stands at 0 and at 10 to 245, and the map ends with 0 for it.
    for (int i = 255; i >= 0; --i) back[table.entries[i]] = (uint8_t)i;  // the lowest entry of a colour
    for (size_t k = 0; k < rgb.size(); ++k) {
      // Matches are exact. A pixel whose colour is not in the table keeps index 0 while its rgb
      // value stays as it was.
      auto it = back.find(rgb[k]);
      if (it != back.end()) index[k] = it->second;
    }
  }
  keepIndex = true;
}

namespace {

// The default system colours of the 20 static entries; the rest start black.
PALETTEENTRY systemPalette[256];
// Guards the one-time fill, so that later calls of initSystemPalette do not wipe out colours
// RealizePalette has written since.
bool systemPaletteReady = false;
// Decides which frame entries RealizePalette may overwrite: 10 to 245 while the static colours
// stay, otherwise all 256.
UINT systemPaletteUse = SYSPAL_STATIC;

// The fill happens on first use, so a function that reads or writes systemPalette has to call this
// first or be sure that a caller did. The ten low colours go to entries 0 to 9 and the ten high
// ones to 246 to 255.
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

// The test goes by position, not by colour: these twenty places still count as static after
// RealizePalette has written other colours there under a no-static use.
bool isStatic(int i) { return i < 10 || i >= 246; }

// Every device context alive, so that an object still selected somewhere
// is not deleted and a window that goes leaves none drawing on it.
std::vector<PlatformDC*>& liveDCs() {
  // Allocated once and never destroyed, so the list can still be used by code that runs while
  // static objects are torn down at exit.
  static auto* dcs = new std::vector<PlatformDC*>;
  return *dcs;
}

// Assigning through the DCState base resets just the part that SaveDC stores and leaves the
// window, the flags and the default bitmap alone. No bitmap is selected here; CreateCompatibleDC
// adds one afterwards.
void defaultState(PlatformDC* dc) {
  static_cast<DCState&>(*dc) = DCState{};
  dc->palette = stockObject(DEFAULT_PALETTE);
  dc->brush = stockObject(WHITE_BRUSH);
  dc->pen = stockObject(BLACK_PEN);
  dc->font = stockObject(SYSTEM_FONT);
  dc->saved.clear();
  dc->dotPhase = 0;
}

// Each DC made here enters the live list and has to leave through freeDC. A window's DC starts
// with the client area as its visible part; GetWindowDC and BeginPaint replace that.
PlatformDC* newDC(HWND wnd) {
  HDC dc = new PlatformDC;
  dc->wnd = wnd;
  defaultState(dc);
  if (wnd) GetClientRect(wnd, &dc->visible);
  liveDCs().push_back(dc);
  return dc;
}

// Taking the DC off the live list keeps selectedAnywhere, windowGoing and DeleteObject from
// walking over freed memory. The default bitmap of a memory DC is not freed here; DeleteDC does
// that.
void freeDC(PlatformDC* dc) {
  auto& v = liveDCs();
  v.erase(std::remove(v.begin(), v.end(), dc), v.end());
  dc->magic = 0;
  delete dc;
}

// Regions are missing from the test because SelectClipRgn copies the rectangle, so no DC holds on
// to a region object.
bool heldBy(const DCState& s, const PlatformObject* o) {
  return s.bitmap == o || s.palette == o || s.brush == o || s.pen == o || s.font == o;
}

// Selected into a DC now, or kept by a state it saved.
bool selectedAnywhere(const PlatformObject* o) {
  for (PlatformDC* dc : liveDCs()) {
    if (heldBy(*dc, o)) return true;
    for (const DCState& s : dc->saved)
      if (heldBy(s, o)) return true;
  }
  return false;
}

// The platform dialogs' look (static entries): black faces, blue captions
// with yellow text, grey buttons, cream fields.
DWORD sysColors[NUM_SYSCOLORS + 3] = {
    0x808080, 0x000000, 0x800000, 0x808080, 0x000000, 0xF0FBFF, 0xF0CAA6, 0xC0C0C0, 0x000000, 0x00FFFF,
    0x800000, 0x800000, 0x000000, 0x800000, 0xFFFFFF, 0x000000, 0x808080, 0x808080, 0xFFFFFF, 0xC0C0C0,
    0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xF0FBFF, 0xB5B5B5, 0xA4A0A0, 0x800000, 0x808080, 0x800000, 0};

// Squared distance, which ranks colours just as the root would. The largest value is 3 * 255 * 255
// = 195075, so an int holds it and INT32_MAX works as the starting best.
int distance(int r, int g, int b, int r2, int g2, int b2) {
  int dr = r - r2, dg = g - g2, db = b - b2;
  return dr * dr + dg * dg + db * db;
}

// The entry of a palette nearest a colour, the lowest on ties.
int nearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF c) {
  // An exact match brings bestD to 0 and ends the loop. An empty palette also returns 0, which is
  // then no valid entry, so callers test for an empty one beforehand.
  int best = 0, bestD = INT32_MAX;
  for (size_t i = 0; i < entries.size() && bestD; ++i) {
    int d = distance(entries[i].peRed, entries[i].peGreen, entries[i].peBlue, GetRValue(c), GetGValue(c), GetBValue(c));
    if (d < bestD) {
      bestD = d;
      best = (int)i;
    }
  }
  return best;
}

// With staticsOnly entries 10 to 245 are passed over. RGB(200, 200, 200) then gives entry 7, the
// grey of 192, at distance 3 * 64 = 192, ahead of entry 8 at 64 + 400 + 64 = 528.
int nearestSystem(COLORREF c, bool staticsOnly) {
  initSystemPalette();
  int best = 0, bestD = INT32_MAX;
  for (int i = 0; i < 256 && bestD; ++i) {
    if (staticsOnly && !isStatic(i)) continue;
    const PALETTEENTRY& e = systemPalette[i];
    int d = distance(e.peRed, e.peGreen, e.peBlue, GetRValue(c), GetGValue(c), GetBValue(c));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

COLORREF entryColour(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// The frame entries a palette's entries stand on: where it was last
// realised, else the nearest colours of the screen.
const std::vector<uint8_t>& realisedMap(PlatformObject* pal) {
  // The map is built when its length differs from the entries, which is the case for a fresh
  // palette whose map is empty. RealizePalette clears the map to force this rebuild; a change of
  // colours alone does not cause it.
  if (pal->realised.size() != pal->entries.size()) {
    pal->realised.resize(pal->entries.size());
    for (size_t i = 0; i < pal->entries.size(); ++i)
      pal->realised[i] = (uint8_t)nearestSystem(entryColour(pal->entries[i]), false);
  }
  return pal->realised;
}

// An index past the end falls back to entry 0, and a missing or empty palette gives black, so any
// index taken from a colour value can be passed.
COLORREF paletteColour(HDC dc, unsigned index) {
  PlatformObject* pal = dc->palette;
  if (!pal || pal->entries.empty()) return 0;
  if (index >= pal->entries.size()) index = 0;
  return entryColour(pal->entries[index]);
}

// Whether a DC draws into a picture of its own (memory DCs, windows).

PlatformObject* newBitmap(int w, int h, int bits, bool topDown) {
  // The size and depth must be set before stride() is called, as the buffer length comes from it.
  // Pixels start at zero; the caller has checked the sizes and fills the colour table itself.
  auto* b = new PlatformObject(PlatformObject::Bitmap);
  b->width = w;
  b->height = h;
  b->topDown = topDown;
  b->bitCount = bits;
  b->pixels.assign((size_t)b->stride() * h, 0);
  return b;
}

// The colours of the screen as a bitmap's table.
void screenTable(RGBQUAD* out) {
  initSystemPalette();
  // RGBQUAD starts with blue and PALETTEENTRY with red, hence the swapped order.
  for (int i = 0; i < 256; ++i) out[i] = {systemPalette[i].peBlue, systemPalette[i].peGreen, systemPalette[i].peRed, 0};
}

}  // namespace

// The frame colours of a window: those of the picture put on it, else the
// screen's.
const RGBQUAD* frameTable(Surface& s) {
  // Fills the table just when none is set, so a picture's own colours stay. screenColours records
  // that these came from the screen. The returned pointer leads into the surface and is not a
  // copy.
  if (!s.tableReady) {
    screenTable(s.palette.data());
    s.table.set(s.palette.data());
    s.tableReady = true;
    s.screenColours = true;
    s.rgbFromIndex = false;
    // With a table newly in place the rgb plane no longer matches the 8-bit pixels, so all rows
    // are marked for syncRgb. The size test skips a plane that is absent or does not fit the
    // picture.
    if (s.keepIndex && !s.index.empty() && s.index.size() == s.rgb.size()) {
      // Its 8-bit pixels, shown through the table from now on.
      s.rgbFromIndex = true;
      s.markStale(0, s.height);
    }
  }
  return s.palette.data();
}

namespace {

// Rectangles that do not meet give an empty one, never an inverted one: 0 to 10 with 20 to 30
// first gives left 20 and right 10, and right is then raised to 20.
RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT normalised(int l, int t, int r, int b) { return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

// What a DC may draw on before its clip region, in device units.
RECT drawableArea(HDC dc) {
  // The order of the tests matters: printer first, then window, then the selected bitmap. A screen
  // DC, or one whose window has gone, has none of these and gets an empty area.
  if (dc->print) {
    int w = 0, h = 0;
    printerCaps(dc, HORZRES, &w);
    printerCaps(dc, VERTRES, &h);
    return {0, 0, w, h};
  }
  if (dc->wnd) return dc->visible;
  if (dc->bitmap) return {0, 0, dc->bitmap->width, dc->bitmap->height};
  return {0, 0, 0, 0};
}

RECT clipArea(HDC dc) {
  RECT a = drawableArea(dc);
  // The clip rectangle is in device units like the drawable area. It counts only while clipped is
  // set, as SelectClipRgn with no region leaves the old rectangle in place.
  return dc->clipped ? intersect(a, dc->clip) : a;
}

bool isIdentityLinear(const XFORM& x) { return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1; }

// Points are row vectors, so the move of a passes through the linear part of b before b's own move
// is added. If a moves by 10 and b doubles, eDx becomes 10 * 2 + 0 = 20.
XFORM multiply(const XFORM& a, const XFORM& b) {  // a then b
  XFORM r;
  r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
  r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
  r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
  r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
  r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
  r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
  return r;
}

// Raster DCs take a world transform that only moves.
bool transformAllowed(HDC dc, const XFORM& x) { return dc->print || isIdentityLinear(x); }

void refuse(const char* call, DWORD rop) {
  std::fprintf(stderr, "%s: raster operation 0x%08X is not drawn here\n", call, (unsigned)rop);
}

// The operations StretchBlt accepts. PATCOPY is not among them; PatBlt keeps its own list, which
// has it.
bool ropKnown(DWORD rop) {
  return rop == SRCCOPY || rop == SRCINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

}  // namespace

// Handles are plain pointers, and the magic number tells a DC from an object or from one whose
// magic was zeroed on release. Null is accepted and simply is no DC.
bool isDC(HDC dc) { return dc && dc->magic == kDCMagic; }
bool isObject(const PlatformObject* o) { return o && o->magic == kObjectMagic; }

const PALETTEENTRY* systemPaletteEntries() {
  initSystemPalette();
  return systemPalette;
}

// Each stock object is made on first request and then kept, so the same number always gives the
// same pointer. The stock flag makes DeleteObject refuse it. Numbers without a case here give
// null.
PlatformObject* stockObject(int which) {
  static PlatformObject* objs[20] = {};
  if (which < 0 || which >= 20) return nullptr;
  if (!objs[which]) {
    PlatformObject* o = nullptr;
    switch (which) {
      case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: case NULL_BRUSH: {
        static const COLORREF colours[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                            RGB(64, 64, 64),    RGB(0, 0, 0),       0};
        o = new PlatformObject(PlatformObject::Brush);
        // The brush constants run from 0 for white to 5 for null, so the number itself picks the
        // colour. The null brush's colour is a filler, since its style keeps it from being drawn.
        o->color = colours[which];
        o->style = which == NULL_BRUSH ? BS_NULL : BS_SOLID;
        break;
      }
      case WHITE_PEN: case BLACK_PEN: case NULL_PEN:
        o = new PlatformObject(PlatformObject::Pen);
        o->color = which == WHITE_PEN ? RGB(255, 255, 255) : 0;
        o->style = which == NULL_PEN ? PS_NULL : PS_SOLID;
        break;
      case DEFAULT_PALETTE:
        // The twenty static colours, the upper ten at 10-19.
        o = new PlatformObject(PlatformObject::Palette);
        initSystemPalette();
        // Entry 10 of the palette is frame entry 236 + 10 = 246, and entry 19 is 255. Filling
        // realised here gives it the length of entries, so realisedMap leaves this mapping as it
        // is.
        for (int i = 0; i < 20; ++i) {
          o->entries.push_back(systemPalette[i < 10 ? i : 236 + i]);
          o->realised.push_back((uint8_t)(i < 10 ? i : 236 + i));
        }
        break;
      case SYSTEM_FONT: case DEFAULT_GUI_FONT: case ANSI_VAR_FONT: case ANSI_FIXED_FONT: {
        static const struct {
          int which;
          const char* face;
          int height, weight;
        } fonts[] = {{SYSTEM_FONT, "System", 16, FW_BOLD},
                     {DEFAULT_GUI_FONT, "MS Sans Serif", -11, FW_NORMAL},
                     {ANSI_VAR_FONT, "MS Sans Serif", 13, FW_NORMAL},
                     {ANSI_FIXED_FONT, "Courier", 13, FW_NORMAL}};
        for (auto& f : fonts)
          if (f.which == which) {
            o = CreateFontA(f.height, 0, 0, 0, f.weight, 0, 0, 0, 0, 0, 0, 0, 0, f.face);
            break;
          }
        break;
      }
      default: return nullptr;
    }
    o->stock = true;
    objs[which] = o;
  }
  return objs[which];
}

// The DCs are not freed, because their holders may still draw and then release them. They become
// screen DCs with an empty area: rasterOf refuses them and calls such as LineTo report success
// without drawing.
void windowGoing(HWND wnd) {
  for (PlatformDC* dc : liveDCs())
    if (dc->wnd == wnd) {
      dc->wnd = nullptr;
      dc->screen = true;  // draws on nothing from now on
      dc->visible = {0, 0, 0, 0};
    }
}

// ---- colours and pictures ------------------------------------------------------

COLORREF trueColourOf(HDC dc, COLORREF c) {
  // The top byte of a colour says how to read it: 0x01 is an index into the selected palette, 0x02
  // an RGB to be matched to that palette, 0x10 an index into the selected bitmap's table, anything
  // else plain RGB. So 0x01000005 is palette entry 5.
  switch (c >> 24) {
    case 0x01: return paletteColour(dc, c & 0xFFFF);
    case 0x02:
      if (dc->palette && !dc->palette->entries.empty())
        return entryColour(dc->palette->entries[(size_t)nearestEntry(dc->palette->entries, c & 0xFFFFFF)]);
      return c & 0xFFFFFF;
    case 0x10:
      if (dc->bitmap && dc->bitmap->bitCount == 8) {
        const RGBQUAD& q = dc->bitmap->colors[c & 0xFF];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      return 0;
  }
  return c & 0xFFFFFF;
}

uint32_t pixelFor(HDC dc, const Raster& r, COLORREF c) {
  // A COLORREF has red in its low byte, while a raster pixel has red in bits 16 to 23. RGB(255, 0,
  // 0), which is 0x0000FF, becomes 0xFF0000.
  if (r.bits != 8) {
    COLORREF rgb = trueColourOf(dc, c);
    return (uint32_t)GetRValue(rgb) << 16 | (uint32_t)GetGValue(rgb) << 8 | GetBValue(rgb);
  }
  if ((c >> 24) == 0x10) return c & 0xFF;  // the table's own entry
  if (r.surface) {
    // A window: palette forms go to the frame entries the selected palette
    // was realised into, plain colours to the nearest static colour.
    PlatformObject* pal = dc->palette;
    if ((c >> 24) == 0x01 && pal && !pal->entries.empty()) {
      unsigned i = c & 0xFFFF;
      if (i >= pal->entries.size()) i = 0;
      return realisedMap(pal)[i];
    }
    if ((c >> 24) == 0x02 && pal && !pal->entries.empty())
      return realisedMap(pal)[(size_t)nearestEntry(pal->entries, c & 0xFFFFFF)];
    // Only static entries are considered, as they are the ones a foreground palette leaves alone
    // while the static colours stay; a match among the others could change colour with the next
    // RealizePalette.
    return (uint32_t)nearestSystem(c & 0xFFFFFF, true);
  }
  // An 8-bit bitmap: the colour of the selected palette's entry, or with
  // no palette selected the table's own entry (the toolkit draws so).
  if ((c >> 24) == 0x01 && (!dc->palette || dc->palette->stock)) return c & 0xFF;
  // The 0x02 form is not matched to the palette here. It loses its top byte and goes to the
  // nearest colour of the bitmap's own table, just as plain RGB does.
  COLORREF rgb = (c >> 24) == 0x01 ? paletteColour(dc, c & 0xFFFF) : (c & 0xFFFFFF);
  return r.nearest(rgb);
}

// Coordinates are those of the DC, and ox and oy shift them to the surface. Nothing is checked, so
// the caller must know that the point is inside. Bitmap pixels of 24 and 32 bits are stored blue
// first, and a fourth byte is ignored.
uint32_t Raster::get(int x, int y) const {
  if (surface) return surface->index[(size_t)(y + oy) * surface->width + x + ox];
  const uint8_t* p = bmp->row(y);
  if (bits == 8) return p[x];
  const uint8_t* q = p + (size_t)x * (bits / 8);
  return (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
}

// Writes without clipping; span and SetPixel test the position beforehand. The touched rows are
// gathered in top and bottom for finish to report.
void Raster::set(int x, int y, uint32_t v) {
  top = std::min(top, y);
  bottom = std::max(bottom, y + 1);
  if (surface) {
    size_t at = (size_t)(y + oy) * surface->width + x + ox;
    surface->index[at] = (uint8_t)v;
    // Both planes are written together, so drawing through a Raster leaves no stale rows behind.
    // The table must be set by then, which rasterOf sees to through frameTable.
    surface->rgb[at] = surface->table.entries[v & 0xFF];
    return;
  }
  uint8_t* p = bmp->row(y);
  if (bits == 8) {
    p[x] = (uint8_t)v;
    return;
  }
  uint8_t* q = p + (size_t)x * (bits / 8);
  q[0] = (uint8_t)v;
  q[1] = (uint8_t)(v >> 8);
  q[2] = (uint8_t)(v >> 16);
  if (bits == 32) q[3] = 0;
}

// The run includes x0 and excludes x1. After clipping it may be empty, and then set is not called
// and the touched rows do not grow.
void Raster::span(int y, int x0, int x1, uint32_t v) {
  if (y < clip.top || y >= clip.bottom) return;
  x0 = std::max(x0, (int)clip.left);
  x1 = std::min(x1, (int)clip.right);
  for (int x = x0; x < x1; ++x) set(x, y, v);
}

// Undoes the packing of pixelFor: an 8-bit value is looked up in the table, a wider one has its
// red and blue swapped back into COLORREF order.
COLORREF Raster::colourOf(uint32_t v) const {
  if (bits == 8) {
    const RGBQUAD& q = table[v & 0xFF];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The same search as nearestEntry, run over all 256 entries of the raster's table, with the lowest
// entry winning a tie. Wider rasters can hold the colour exactly, so it is only repacked.
uint32_t Raster::nearest(COLORREF rgb) const {
  if (bits != 8) return (uint32_t)GetRValue(rgb) << 16 | (uint32_t)GetGValue(rgb) << 8 | GetBValue(rgb);
  int best = 0, bestD = INT32_MAX;
  for (int i = 0; i < 256 && bestD; ++i) {
    int d = distance(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, GetRValue(rgb), GetGValue(rgb),
                     GetBValue(rgb));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return (uint32_t)best;
}

// Call this once after drawing, or the window's new pixels are never marked dirty. It does nothing
// for bitmaps or when no pixel was set. Adding oy turns DC rows into surface rows.
void Raster::finish() {
  if (!surface || bottom <= top) return;
  surface->markDirty(top + oy, bottom + oy);
  ++surface->frames;
  noteActivity();
}

// Prepares the pixels a DC draws on, for windows and memory DCs alike. Callers that draw treat a
// failure on a screen DC as success. The result is built aside and copied at the end, so a failure
// leaves out untouched.
bool rasterOf(HDC dc, Raster* out) {
  if (!isDC(dc) || dc->print || dc->screen) return false;
  Raster r;
  if (dc->wnd) {
    if (!isWindow(dc->wnd)) return false;
    Surface& s = dc->wnd->surface;
    // The 8-bit plane has to exist before frameTable runs, as that function looks at keepIndex and
    // the plane's size to decide whether the rows need converting.
    s.ensureIndex();
    syncToRoot(dc->wnd);
    r.surface = &s;
    r.table = frameTable(s);
    if (!dc->whole) {
      // A client DC has its origin inside the window's picture. With the client area at (4, 23),
      // DC pixel (0, 0) is surface pixel (4, 23). A whole-window DC starts at the surface's own
      // corner.
      RECT c = clientInWindow(dc->wnd);
      r.ox = c.left;
      r.oy = c.top;
      r.width = std::max<int>(c.right - c.left, 0);
      r.height = std::max<int>(c.bottom - c.top, 0);
    } else {
      r.width = s.width;
      r.height = s.height;
    }
  } else {
    PlatformObject* b = dc->bitmap;
    if (!b || b->width <= 0 || b->height <= 0) return false;
    if (b->bitCount != 8 && b->bitCount != 24 && b->bitCount != 32) return false;
    r.bmp = b;
    r.width = b->width;
    r.height = b->height;
    r.bits = b->bitCount;
    r.table = b->colors.data();
  }
  // The visible rectangle was noted when the DC was handed out and the picture may have shrunk
  // since. Cutting by the raster's own size as well keeps span within the pixels.
  r.clip = intersect(clipArea(dc), {0, 0, r.width, r.height});
  *out = r;
  return true;
}

PenDraw penFor(HDC dc, const Raster& r) {
  PenDraw p;
  PlatformObject* pen = dc->pen;
  // A null pen returns the PenDraw as constructed, with none still set, so figures get no outline.
  if (!isObject(pen) || pen->style == PS_NULL) return p;
  p.none = false;
  p.width = std::max(pen->penWidth, 1);
  // Dots are drawn for one-pixel pens only; a wider PS_DOT pen comes out solid. The gaps take the
  // background colour when the background mode is OPAQUE and are otherwise left unpainted.
  p.dotted = pen->style == PS_DOT && p.width == 1;
  p.value = pixelFor(dc, r, pen->color);
  p.opaqueGaps = p.dotted && dc->bkMode == OPAQUE;
  p.gapValue = pixelFor(dc, r, dc->bkColor);
  return p;
}

bool brushFor(HDC dc, const Raster& r, uint32_t* value) {
  PlatformObject* b = dc->brush;
  // False means that the figure has no interior to fill, and *value is then left as it was.
  if (!isObject(b) || b->style == BS_NULL) return false;
  *value = pixelFor(dc, r, b->color);
  return true;
}

// ---- coordinates ------------------------------------------------------------------

void toDevice(HDC dc, double x, double y, double* dx, double* dy) {
  // The world transform comes first, then the window origin is taken off and the viewport origin
  // added. With a move of 5, window origin 3 and viewport origin 100, x = 10 lands on 10 + 5 - 3 +
  // 100 = 112.
  const XFORM& w = dc->xform;
  double px = x * w.eM11 + y * w.eM21 + w.eDx, py = x * w.eM12 + y * w.eM22 + w.eDy;
  *dx = px - dc->windowOrg.x + dc->viewportOrg.x;
  *dy = py - dc->windowOrg.y + dc->viewportOrg.y;
}

void toLogical(HDC dc, double x, double y, double* lx, double* ly) {
  const XFORM& w = dc->xform;
  // Undoes toDevice in reverse order: origins, then the move, then the linear part.
  double px = x - dc->viewportOrg.x + dc->windowOrg.x, py = y - dc->viewportOrg.y + dc->windowOrg.y;
  px -= w.eDx;
  py -= w.eDy;
  double det = (double)w.eM11 * w.eM22 - (double)w.eM12 * w.eM21;
  // A transform without an inverse would divide by zero, so just the origins and the move are
  // undone.
  if (det == 0) {
    *lx = px;
    *ly = py;
    return;
  }
  *lx = (px * w.eM22 - py * w.eM21) / det;
  *ly = (py * w.eM11 - px * w.eM12) / det;
}

// The whole-number form of toDevice for raster DCs. It leaves out the linear part, which
// transformAllowed holds at the identity for them, and rounds the move, so 2.5 becomes 3.
POINT devicePoint(HDC dc, int x, int y) {
  return {x + (LONG)std::lround(dc->xform.eDx) - dc->windowOrg.x + dc->viewportOrg.x,
          y + (LONG)std::lround(dc->xform.eDy) - dc->windowOrg.y + dc->viewportOrg.y};
}

RECT deviceRect(HDC dc, const RECT& r) {
  // A raster transform only moves, so two opposite corners are enough. Normalising them puts a
  // rectangle given in reverse into order.
  if (!dc->print) {
    POINT a = devicePoint(dc, r.left, r.top), b = devicePoint(dc, r.right, r.bottom);
    return normalised(a.x, a.y, b.x, b.y);
  }
  // A printer transform may rotate, so all four corners are mapped and the box around them is
  // returned. With eM12 = 1, eM21 = -1 and zeros elsewhere, (0, 0, 10, 20) becomes (-20, 0, 0,
  // 10).
  double xs[4], ys[4];
  toDevice(dc, r.left, r.top, &xs[0], &ys[0]);
  toDevice(dc, r.right, r.top, &xs[1], &ys[1]);
  toDevice(dc, r.left, r.bottom, &xs[2], &ys[2]);
  toDevice(dc, r.right, r.bottom, &xs[3], &ys[3]);
  return {(LONG)std::lround(*std::min_element(xs, xs + 4)), (LONG)std::lround(*std::min_element(ys, ys + 4)),
          (LONG)std::lround(*std::max_element(xs, xs + 4)), (LONG)std::lround(*std::max_element(ys, ys + 4))};
}

}  // namespace platform

using namespace platform;

// ---- device contexts ------------------------------------------------------------

HDC GetDC(HWND wnd) {
  if (wnd && (!isWindow(wnd) || wnd->remote)) return nullptr;
  if (!wnd) {
    HDC dc = newDC(nullptr);
    dc->screen = true;
    return dc;
  }
  // A window of a CS_OWNDC class gets the same DC each time, with its selected objects kept. The
  // visible area is set anew because BeginPaint may have narrowed it or the window may have
  // changed size.
  if (wnd->ownDC) {
    GetClientRect(wnd, &wnd->ownDC->visible);
    return wnd->ownDC;
  }
  HDC dc = newDC(wnd);
  if (wnd->classStyle & CS_OWNDC) {
    dc->owned = true;
    wnd->ownDC = dc;
  }
  return dc;
}

// Gives a fresh DC even for a CS_OWNDC window, so it has to be released. The visible area is the
// window's size moved to the origin, which fits rasterOf using no offset for whole DCs.
HDC GetWindowDC(HWND wnd) {
  if (!isWindow(wnd) || wnd->remote) return nullptr;
  HDC dc = newDC(wnd);
  dc->whole = true;
  dc->visible = {0, 0, wnd->rect.right - wnd->rect.left, wnd->rect.bottom - wnd->rect.top};
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!isDC(dc) || dc->print) return 0;
  // A window's own DC stays alive with its state, yet the call reports success. Printer DCs are
  // turned away above and go through DeleteDC.
  if (!dc->owned) freeDC(dc);
  return 1;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  if (!isWindow(wnd) || wnd->remote) return nullptr;
  RECT client;
  GetClientRect(wnd, &client);
  // With no update pending the whole client area is painted. The rectangle is worked out before
  // the flags are cleared, and those are cleared before WM_ERASEBKGND is sent, so an update
  // requested by its handler is not wiped out here.
  RECT paint = wnd->hasUpdate ? intersect(wnd->updateRect, client) : client;
  wnd->hasUpdate = false;
  wnd->needsPaint = false;
  HDC dc = GetDC(wnd);
  // Narrowing the visible area is what confines drawing to the update rectangle. EndPaint widens
  // it again for a DC the window owns.
  if (dc) dc->visible = paint;
  BOOL erase = FALSE;
  // The platform's own windows get their background first.
  if (dc && (wnd->parent || wnd->owner)) erase = SendMessageA(wnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
  if (ps) {
    ps->hdc = dc;
    ps->fErase = erase;
    ps->rcPaint = paint;
  }
  return dc;
}

BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
  if (!ps || !isDC(ps->hdc)) return FALSE;
  if (ps->hdc->owned) {
    if (isWindow(wnd)) GetClientRect(wnd, &ps->hdc->visible);
    return TRUE;
  }
  ReleaseDC(wnd, ps->hdc);
  return TRUE;
}

HDC CreateCompatibleDC(HDC like) {
  if (like && !isDC(like)) return nullptr;
  HDC dc = newDC(nullptr);
  // The printer mark passes on from DC to DC, so a memory DC made from another printer-compatible
  // one also gets 24-bit bitmaps.
  dc->forPrinter = like && (like->print || like->forPrinter);
  // The bitmap every memory DC starts with: one pixel.
  dc->defaultBitmap = newBitmap(1, 1, dc->forPrinter ? 24 : 8, true);
  // The stock flag makes DeleteObject refuse this bitmap; DeleteDC is what frees it.
  dc->defaultBitmap->stock = true;
  screenTable(dc->defaultBitmap->colors.data());
  dc->bitmap = dc->defaultBitmap;
  return dc;
}

// A window's own DC is refused, since the window still points to it. The default bitmap's pointer
// is read before freeDC destroys the DC. A bitmap the program selected is not deleted and remains
// its own to free.
BOOL DeleteDC(HDC dc) {
  if (!isDC(dc) || dc->owned) return FALSE;
  closePrintJob(dc);
  PlatformObject* own = dc->defaultBitmap;
  freeDC(dc);
  delete own;
  return TRUE;
}

int SaveDC(HDC dc) {
  if (!isDC(dc)) return 0;
  // Copies just the DCState part. Objects named in a saved state count as selected, so
  // DeleteObject refuses them, palettes excepted, until that state is restored or dropped.
  dc->saved.push_back(static_cast<DCState&>(*dc));
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC dc, int level) {
  if (!isDC(dc) || dc->saved.empty()) return FALSE;
  int n = (int)dc->saved.size();
  // A negative level counts back from the newest state: with three saved, -1 means 3 and -3 means
  // 1, while -4 gives 0 and is refused.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return FALSE;
  static_cast<DCState&>(*dc) = dc->saved[(size_t)level - 1];
  // The restored level goes along with those above it. Restoring level 2 of 3 leaves one saved
  // state.
  dc->saved.resize((size_t)level - 1);
  if (dc->print) printTransformChanged(dc, "RestoreDC");
  return TRUE;
}

// ---- objects ------------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // Cleared up front, so that the caller finds null there after any failure below.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
  if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  // The limit is 64 * 1024 * 1024 pixels. The product is taken in 64 bits, as two int sizes could
  // overflow before the comparison.
  if ((int64_t)h.biWidth * std::abs((int64_t)h.biHeight) > 64LL * 1024 * 1024) return nullptr;
  // A negative height means that the rows run from the top down, and the bitmap itself keeps the
  // positive height.
  PlatformObject* b = newBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, h.biHeight < 0);
  b->dibSection = true;
  if (h.biBitCount == 8 && usage == DIB_RGB_COLORS) {
    // Zero in biClrUsed means a full table of 256. A larger count is cut to 256, the size of the
    // table.
    int n = h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, 256) : 256;
    for (int i = 0; i < n; ++i) b->colors[i] = info->bmiColors[i];
  }
  // The caller gets the pixel vector's own storage, so the vector must not be resized while the
  // bitmap lives.
  if (bits) *bits = b->pixels.data();
  return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
  if (!isDC(dc) || w <= 0 || h <= 0 || (int64_t)w * h > 64LL * 1024 * 1024) return nullptr;
  if (dc->print || dc->forPrinter) return newBitmap(w, h, 24, true);
  // A memory DC with a bitmap of its own lends depth and colours. One that still holds its default
  // bitmap does not, and gives 8 bits with the screen's colours, as a screen DC does.
  PlatformObject* like = !dc->wnd && dc->bitmap != dc->defaultBitmap ? dc->bitmap : nullptr;
  PlatformObject* b = newBitmap(w, h, like ? like->bitCount : 8, true);
  if (like)
    b->colors = like->colors;
  else if (dc->wnd && isWindow(dc->wnd))
    std::memcpy(b->colors.data(), frameTable(dc->wnd->surface), sizeof b->colors);
  else
    screenTable(b->colors.data());
  return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!isDC(dc) || !isObject(obj)) return nullptr;
  PlatformObject* old = nullptr;
  switch (obj->kind) {
    case PlatformObject::Bitmap:
      // Only memory DCs hold bitmaps, and a bitmap is in one DC at a time.
      if (dc->wnd || dc->print || dc->screen) return nullptr;
      if (obj != dc->bitmap && selectedAnywhere(obj)) return nullptr;
      old = dc->bitmap;
      dc->bitmap = obj;
      break;
    case PlatformObject::Brush: old = dc->brush; dc->brush = obj; break;
    case PlatformObject::Pen: old = dc->pen; dc->pen = obj; break;
    case PlatformObject::Font: old = dc->font; dc->font = obj; break;
    // A region is copied into the clip, and what comes back is the region kind cast to a handle.
    // It is a small number and must not be treated as the previous object.
    case PlatformObject::Region: return (HGDIOBJ)(intptr_t)SelectClipRgn(dc, obj);
    // Palettes end here too; they are selected through SelectPalette.
    default: return nullptr;
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
  if (!isObject(obj) || obj->stock) return FALSE;
  if (obj->kind == PlatformObject::Palette) {
    // A palette goes even while selected (programs end so): the DCs that
    // hold it fall back to the default palette.
    PlatformObject* def = stockObject(DEFAULT_PALETTE);
    for (PlatformDC* dc : liveDCs()) {
      if (dc->palette == obj) dc->palette = def;
      for (DCState& s : dc->saved)
        if (s.palette == obj) s.palette = def;
    }
  }
  // For a palette this finds nothing any more, as the loop above has replaced it everywhere. Any
  // other object still held by a DC or a saved state is kept, and the caller gets FALSE.
  if (selectedAnywhere(obj)) return FALSE;
  obj->magic = 0;
  delete obj;
  return TRUE;
}

HGDIOBJ GetStockObject(int which) { return stockObject(which); }

int GetObjectA(HGDIOBJ obj, int size, void* out) {
  if (!isObject(obj) || size < 0) return 0;
  // Without a buffer the full size is returned, so a caller can ask how much room is needed. With
  // one, at most size bytes are copied and their number returned.
  auto give = [&](const void* what, int n) {
    if (!out) return n;
    n = std::min(n, size);
    std::memcpy(out, what, (size_t)n);
    return n;
  };
  switch (obj->kind) {
    case PlatformObject::Bitmap: {
      BITMAP b{0, obj->width, obj->height, obj->stride(), 1, (WORD)obj->bitCount,
               obj->dibSection ? obj->pixels.data() : nullptr};
      return give(&b, (int)sizeof b);
    }
    case PlatformObject::Pen: {
      LOGPEN p{(UINT)obj->style, {obj->penWidth, 0}, obj->color};
      return give(&p, (int)sizeof p);
    }
    case PlatformObject::Brush: {
      LOGBRUSH b{(UINT)obj->style, obj->color, 0};
      return give(&b, (int)sizeof b);
    }
    case PlatformObject::Palette: {
      // A palette reports just its number of entries as a 16-bit value; the entries themselves
      // come from GetPaletteEntries.
      WORD n = (WORD)obj->entries.size();
      return give(&n, (int)sizeof n);
    }
    case PlatformObject::Font: {
      LOGFONTA lf{};
      fontLogfont(obj, &lf);
      return give(&lf, (int)sizeof lf);
    }
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  if (!isDC(dc)) return nullptr;
  switch (kind) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PAL: return dc->palette;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
  }
  return nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new PlatformObject(PlatformObject::Brush);
  b->color = color;
  b->style = BS_SOLID;
  return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) return nullptr;
  HBRUSH b = CreateSolidBrush(lb->lbColor);
  b->style = (int)lb->lbStyle;
  return b;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the low four bits hold the line style; end and join flags above them are dropped. Styles
  // other than solid, dotted and null are refused.
  style &= 0xF;
  if (style != PS_SOLID && style != PS_DOT && style != PS_NULL) return nullptr;
  auto* p = new PlatformObject(PlatformObject::Pen);
  p->style = style;
  p->penWidth = std::max(width, 1);
  p->color = color;
  return p;
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new PlatformObject(PlatformObject::Region);
  // A region here is a single rectangle with its corners put in order, so region calls report an
  // empty or a simple region, never a complex one.
  r->rect = normalised(left, top, right, bottom);
  return r;
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

int GetRgnBox(HRGN rgn, RECT* r) {
  if (!isObject(rgn) || rgn->kind != PlatformObject::Region || !r) return RGN_ERROR;
  *r = rgn->rect;
  return empty(rgn->rect) ? NULLREGION : SIMPLEREGION;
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
  // One brush per colour index is shared by all callers. Its colour is refreshed on each call, so
  // handles given out earlier change too once SetSysColors has run and the brush is asked for
  // again.
  brushes[index]->color = sysColors[index];
  return brushes[index];
}

BOOL SetSysColors(int count, const int* elements, const COLORREF* colors) {
  if (count < 0 || (count && (!elements || !colors))) return FALSE;
  // Pairs are applied in order, so the last one wins for a repeated index. Indices out of range
  // are skipped and the call still succeeds.
  for (int i = 0; i < count; ++i)
    if (elements[i] >= 0 && elements[i] < NUM_SYSCOLORS + 3) sysColors[elements[i]] = colors[i];
  return TRUE;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  if (!isDC(dc) || !dc->bitmap || dc->bitmap->bitCount != 8 || !colors || start >= 256) return 0;
  // The start was checked above, so 256 - start cannot wrap around. Start 250 with count 20 gives
  // 6 entries.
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
  if (!isDC(dc) || mode != MM_TEXT) return 0;
  int old = dc->mapMode;
  dc->mapMode = mode;
  return old;
}

int GetMapMode(HDC dc) { return isDC(dc) ? dc->mapMode : 0; }

// ---- palettes ------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* pal) {
  if (!pal || pal->palNumEntries == 0 || pal->palNumEntries > 256) return nullptr;
  auto* p = new PlatformObject(PlatformObject::Palette);
  p->entries.assign(pal->palPalEntry, pal->palPalEntry + pal->palNumEntries);
  return p;
}

// This only notes the palette and whether it is a background one; the screen's colours do not
// change until RealizePalette is called.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background) {
  if (!isDC(dc) || !isObject(pal) || pal->kind != PlatformObject::Palette) return nullptr;
  PlatformObject* old = dc->palette;
  dc->palette = pal;
  dc->paletteBackground = background != 0;
  return old;
}

UINT RealizePalette(HDC dc) {
  if (!isDC(dc) || !dc->palette) return 0;
  initSystemPalette();
  PlatformObject* pal = dc->palette;
  if (pal->stock) return 0;
  bool onScreen = dc->wnd || dc->screen;
  if (!onScreen || dc->paletteBackground) {
    // A background palette takes the screen's colours as they are.
    pal->realised.clear();
    realisedMap(pal);
    return 0;
  }
  // The foreground palette's entries go into the frame's entries of the
  // same number; where the static colours stay, the nearest of them.
  UINT first = systemPaletteUse == SYSPAL_STATIC ? 10 : 0;
  UINT last = systemPaletteUse == SYSPAL_STATIC ? 246 : 256;
  UINT changed = 0;
  // Every place is filled by the loop below. The matching length also tells realisedMap later that
  // the map is complete.
  pal->realised.assign(pal->entries.size(), 0);
  for (UINT i = 0; i < pal->entries.size(); ++i) {
    // While the static colours stay, entry 50 is written to frame entry 50, but entries 5 and 250
    // are mapped to the nearest static colours. Otherwise each entry goes to the frame entry of
    // its own number.
    if (i >= first && i < last) {
      PALETTEENTRY e = pal->entries[i];
      e.peFlags = 0;
      PALETTEENTRY& s = systemPalette[i];
      // Entries that already hold the colour are not counted. A window that answers
      // WM_PALETTECHANGED by realising the same palette again thus gets 0 and sends no further
      // message, which keeps the broadcast from going round.
      if (s.peRed != e.peRed || s.peGreen != e.peGreen || s.peBlue != e.peBlue) ++changed;
      s = e;
      pal->realised[i] = (uint8_t)i;
    } else {
      // The search keeps to static entries because the ones between them are being overwritten by
      // this same loop.
      pal->realised[i] = (uint8_t)nearestSystem(entryColour(pal->entries[i]), true);
    }
  }
  // The message carries the top-level window above the DC's window, so that a receiver can
  // recognise a change it made itself. For a screen DC it is null.
  if (changed) {
    screenColoursChanged();
    HWND by = dc->wnd;
    while (by && by->parent) by = by->parent;
    PostMessageA(HWND_BROADCAST, WM_PALETTECHANGED, (WPARAM)by, 0);
  }
  return changed;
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
  if (!isObject(pal) || pal->kind != PlatformObject::Palette || !entries || pal->stock) return 0;
  UINT n = (UINT)pal->entries.size();
  if (start >= n) return 0;
  count = std::min(count, n - start);
  for (UINT i = 0; i < count; ++i) pal->entries[start + i] = entries[i];
  return count;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  if (!isObject(pal) || pal->kind != PlatformObject::Palette || pal->entries.empty()) return CLR_INVALID;
  return (UINT)nearestEntry(pal->entries, color & 0xFFFFFF);
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  if (!isObject(pal) || pal->kind != PlatformObject::Palette || !entries) return FALSE;
  UINT n = (UINT)pal->entries.size();
  // Only entries marked PC_RESERVED change. The new entry brings its own flags, so one given
  // without PC_RESERVED cannot be animated again.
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
  // Nothing on the screen changes here; the new use takes effect when a palette is next realised.
  systemPaletteUse = use;
  return old;
}

UINT GetSystemPaletteUse(HDC) { return systemPaletteUse; }

// ---- clipping ---------------------------------------------------------------------------

int SelectClipRgn(HDC dc, HRGN rgn) {
  if (!isDC(dc)) return RGN_ERROR;
  if (!rgn) {
    dc->clipped = false;
  } else {
    if (!isObject(rgn) || rgn->kind != PlatformObject::Region) return RGN_ERROR;
    dc->clipped = true;
    // The rectangle is taken as device units without conversion, unlike in IntersectClipRect.
    // Since it is copied, the region can be changed or deleted afterwards without affecting the
    // DC.
    dc->clip = rgn->rect;
  }
  return empty(clipArea(dc)) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!isDC(dc)) return RGN_ERROR;
  RECT r = deviceRect(dc, normalised(left, top, right, bottom));
  // The first call sets the clip and later ones can only shrink it. The rectangle is logical and
  // is converted now, so later origin changes do not move the clip.
  dc->clip = dc->clipped ? intersect(dc->clip, r) : r;
  dc->clipped = true;
  return empty(clipArea(dc)) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC dc, RECT* out) {
  if (!isDC(dc) || !out) return RGN_ERROR;
  // The area is found in device units and converted back, so the result follows the current
  // origins and transform.
  RECT a = clipArea(dc);
  double x0, y0, x1, y1;
  toLogical(dc, a.left, a.top, &x0, &y0);
  toLogical(dc, a.right, a.bottom, &x1, &y1);
  *out = normalised((int)std::lround(x0), (int)std::lround(y0), (int)std::lround(x1), (int)std::lround(y1));
  return empty(a) ? NULLREGION : SIMPLEREGION;
}

// ---- coordinates ------------------------------------------------------------------------

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!isDC(dc)) return FALSE;
  if (old) *old = dc->viewportOrg;
  dc->viewportOrg = {x, y};
  // Raster DCs read the origins anew for each figure, whereas a printer DC has to be told of the
  // change.
  if (dc->print) printTransformChanged(dc, "SetViewportOrgEx");
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* p) {
  if (!isDC(dc) || !p) return FALSE;
  *p = dc->viewportOrg;
  return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!isDC(dc)) return FALSE;
  if (old) *old = dc->windowOrg;
  dc->windowOrg = {x, y};
  if (dc->print) printTransformChanged(dc, "SetWindowOrgEx");
  return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* p) {
  if (!isDC(dc) || !p) return FALSE;
  *p = dc->windowOrg;
  return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* pts, int count) {
  if (!isDC(dc) || !pts || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    double x, y;
    toLogical(dc, pts[i].x, pts[i].y, &x, &y);
    pts[i] = {(LONG)std::lround(x), (LONG)std::lround(y)};
  }
  return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* pts, int count) {
  if (!isDC(dc) || !pts || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    double x, y;
    toDevice(dc, pts[i].x, pts[i].y, &x, &y);
    pts[i] = {(LONG)std::lround(x), (LONG)std::lround(y)};
  }
  return TRUE;
}

int SetGraphicsMode(HDC dc, int mode) {
  if (!isDC(dc) || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  // Back to the compatible mode only with the transform at the identity.
  const XFORM& x = dc->xform;
  if (mode == GM_COMPATIBLE && !(isIdentityLinear(x) && x.eDx == 0 && x.eDy == 0)) return 0;
  int old = dc->graphicsMode;
  dc->graphicsMode = mode;
  return old;
}

int GetGraphicsMode(HDC dc) { return isDC(dc) ? dc->graphicsMode : 0; }

BOOL SetWorldTransform(HDC dc, const XFORM* xf) {
  if (!isDC(dc) || !xf || dc->graphicsMode != GM_ADVANCED || !transformAllowed(dc, *xf)) return FALSE;
  // A zero determinant would flatten the plane to a line or a point and leave toLogical without an
  // inverse.
  if ((double)xf->eM11 * xf->eM22 - (double)xf->eM12 * xf->eM21 == 0) return FALSE;
  dc->xform = *xf;
  if (dc->print) printTransformChanged(dc, "SetWorldTransform");
  return TRUE;
}

BOOL ModifyWorldTransform(HDC dc, const XFORM* xf, DWORD mode) {
  if (!isDC(dc) || dc->graphicsMode != GM_ADVANCED) return FALSE;
  XFORM next;
  switch (mode) {
    case MWT_IDENTITY: next = XFORM{1, 0, 0, 1, 0, 0}; break;
    case MWT_LEFTMULTIPLY:
      if (!xf) return FALSE;
      // The left form applies the new transform before the current one, the right form after it.
      // If the current one doubles, adding a move of 10 on the left shifts the result by 20, on
      // the right by 10.
      next = multiply(*xf, dc->xform);
      break;
    case MWT_RIGHTMULTIPLY:
      if (!xf) return FALSE;
      next = multiply(dc->xform, *xf);
      break;
    default: return FALSE;
  }
  // The checks look at the product before it is stored, so a refused call leaves the DC's
  // transform as it was.
  if (!transformAllowed(dc, next)) return FALSE;
  if ((double)next.eM11 * next.eM22 - (double)next.eM12 * next.eM21 == 0) return FALSE;
  dc->xform = next;
  if (dc->print) printTransformChanged(dc, "ModifyWorldTransform");
  return TRUE;
}

BOOL GetWorldTransform(HDC dc, XFORM* xf) {
  if (!isDC(dc) || !xf) return FALSE;
  *xf = dc->xform;
  return TRUE;
}

// ---- figures ------------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  if (!isDC(dc)) return FALSE;
  if (old) *old = dc->pos;
  dc->pos = {x, y};
  // A move starts the dot pattern afresh, while LineTo carries the phase on, so that joined
  // segments form one unbroken pattern.
  dc->dotPhase = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* p) {
  if (!isDC(dc) || !p) return FALSE;
  *p = dc->pos;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!isDC(dc)) return FALSE;
  POINT from = dc->pos;
  // The position moves before anything is drawn, so it ends at the new point even when drawing
  // fails or the DC shows nothing.
  dc->pos = {x, y};
  if (dc->print) return printLine(dc, from.x, from.y, x, y) ? TRUE : FALSE;
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? TRUE : FALSE;
  PenDraw pen = penFor(dc, r);
  POINT a = devicePoint(dc, from.x, from.y), b = devicePoint(dc, x, y);
  rasterLine(r, pen, a.x, a.y, b.x, b.y, &dc->dotPhase);
  r.finish();
  return TRUE;
}

namespace {

// The common part of Rectangle and Ellipse: it finds the pixels, pen and brush, hands over the box
// with its corners in order and reports the touched rows. The dot phase is the figure's own, so
// the one LineTo uses is not disturbed.
template <typename Draw>
BOOL figure(HDC dc, int l, int t, int rr, int b, Draw draw) {
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? TRUE : FALSE;
  PenDraw pen = penFor(dc, r);
  uint32_t fill = 0;
  bool filled = brushFor(dc, r, &fill);
  POINT a = devicePoint(dc, l, t), c = devicePoint(dc, rr, b);
  int phase = 0;
  draw(r, pen, filled, fill, normalised(a.x, a.y, c.x, c.y), &phase);
  r.finish();
  return TRUE;
}

}  // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!isDC(dc)) return FALSE;
  if (dc->print) return printRectangle(dc, left, top, right, bottom) ? TRUE : FALSE;
  return figure(dc, left, top, right, bottom, rasterRectangle);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!isDC(dc)) return FALSE;
  if (dc->print) return printEllipse(dc, left, top, right, bottom) ? TRUE : FALSE;
  return figure(dc, left, top, right, bottom, rasterEllipse);
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!isDC(dc) || !points || count < 2) return FALSE;
  if (dc->print) return printPolygon(dc, points, count) ? TRUE : FALSE;
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? TRUE : FALSE;
  std::vector<POINT> pts((size_t)count);
  for (int i = 0; i < count; ++i) pts[(size_t)i] = devicePoint(dc, points[i].x, points[i].y);
  PenDraw pen = penFor(dc, r);
  uint32_t fill = 0;
  bool filled = brushFor(dc, r, &fill);
  int phase = 0;
  rasterPolygon(r, pen, filled, fill, pts, &phase);
  r.finish();
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!isDC(dc)) return CLR_INVALID;
  if (dc->print) {
    COLORREF rgb = trueColourOf(dc, color);
    // On a printer a pixel is a filled square one logical unit wide.
    return printFill(dc, RECT{x, y, x + 1, y + 1}, rgb, "SetPixel") ? rgb : CLR_INVALID;
  }
  Raster r;
  if (!rasterOf(dc, &r)) return CLR_INVALID;
  POINT p = devicePoint(dc, x, y);
  if (!r.inside(p.x, p.y)) return CLR_INVALID;
  uint32_t v = pixelFor(dc, r, color);
  r.set(p.x, p.y, v);
  r.finish();
  // Returns the colour really stored, which can differ from the one asked for. In a window with
  // the screen's starting colours RGB(200, 200, 200) comes back as RGB(192, 192, 192).
  return r.colourOf(v);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Raster r;
  if (!rasterOf(dc, &r)) return CLR_INVALID;
  POINT p = devicePoint(dc, x, y);
  if (!r.inside(p.x, p.y)) return CLR_INVALID;
  return r.colourOf(r.get(p.x, p.y));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!isDC(dc) || !rect || !isObject(brush) || brush->kind != PlatformObject::Brush) return 0;
  // A null brush paints nothing and still counts as success. The brush passed in is used, not the
  // one selected, but palette colours in it are read through the DC's palette.
  if (brush->style == BS_NULL) return 1;
  if (dc->print) return printFill(dc, *rect, trueColourOf(dc, brush->color), "FillRect") ? 1 : 0;
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? 1 : 0;
  rasterFill(r, deviceRect(dc, *rect), pixelFor(dc, r, brush->color));
  r.finish();
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!isDC(dc) || !rect || !isObject(brush) || brush->kind != PlatformObject::Brush) return 0;
  if (brush->style == BS_NULL) return 1;
  if (dc->print) return printFrame(dc, *rect, trueColourOf(dc, brush->color)) ? 1 : 0;
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? 1 : 0;
  RECT d = deviceRect(dc, *rect);
  // The edges lie inside the rectangle, whose right and bottom are exclusive: (0, 0, 10, 10) fills
  // rows 0 and 9 and columns 0 and 9. An empty rectangle leaves here, or the strips below would
  // draw outside it.
  if (empty(d)) return 1;
  uint32_t v = pixelFor(dc, r, brush->color);
  rasterFill(r, {d.left, d.top, d.right, d.top + 1}, v);
  rasterFill(r, {d.left, d.bottom - 1, d.right, d.bottom}, v);
  rasterFill(r, {d.left, d.top, d.left + 1, d.bottom}, v);
  rasterFill(r, {d.right - 1, d.top, d.right, d.bottom}, v);
  r.finish();
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!isDC(dc) || !rect) return FALSE;
  if (dc->print) return printInvert(dc, *rect, "InvertRect") ? TRUE : FALSE;
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? TRUE : FALSE;
  rasterInvert(r, deviceRect(dc, *rect));
  r.finish();
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!isDC(dc)) return FALSE;
  if (rop != PATCOPY && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS) {
    refuse("PatBlt", rop);
    return FALSE;
  }
  // Negative sizes extend to the left or upwards: x = 10 with w = -4 covers 6 to 10.
  RECT box = normalised(x, y, x + w, y + h);
  if (dc->print) {
    if (rop == DSTINVERT) return printInvert(dc, box, "PatBlt") ? TRUE : FALSE;
    COLORREF c = rop == BLACKNESS ? 0 : rop == WHITENESS ? RGB(255, 255, 255) : 0;
    if (rop == PATCOPY) {
      if (!isObject(dc->brush) || dc->brush->style == BS_NULL) return TRUE;
      c = trueColourOf(dc, dc->brush->color);
    }
    return printFill(dc, box, c, "PatBlt") ? TRUE : FALSE;
  }
  Raster r;
  if (!rasterOf(dc, &r)) return dc->screen ? TRUE : FALSE;
  RECT d = deviceRect(dc, box);
  if (rop == DSTINVERT) {
    rasterInvert(r, d);
  } else {
    uint32_t v = 0;
    // On 8-bit pixels white and black are the entries 255 and 0, whatever colours the table has
    // there, not a search for the nearest.
    if (rop == WHITENESS) v = r.bits == 8 ? 255 : 0xFFFFFF;
    if (rop == PATCOPY && !brushFor(dc, r, &v)) return TRUE;
    rasterFill(r, d, v);
  }
  r.finish();
  return TRUE;
}

// ---- blits ------------------------------------------------------------------------------

int SetStretchBltMode(HDC dc, int mode) {
  if (!isDC(dc) || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->stretchMode;
  dc->stretchMode = mode;
  return old;
}

int GetStretchBltMode(HDC dc) { return isDC(dc) ? dc->stretchMode : 0; }

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!isDC(dst)) return FALSE;
  if (!ropKnown(rop)) {
    refuse("StretchBlt", rop);
    return FALSE;
  }
  // These operations need no source and are passed on before src is checked, so src may be null
  // for them.
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT) return PatBlt(dst, x, y, w, h, rop);
  if (!isDC(src) || src->print || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  RECT to{x, y, x + w, y + h}, from{sx, sy, sx + sw, sy + sh};
  if (dst->print) return printBlit(dst, to, src, from, rop, w == sw && h == sh ? "BitBlt" : "StretchBlt") ? TRUE : FALSE;
  Raster d;
  if (!rasterOf(dst, &d)) return dst->screen ? TRUE : FALSE;
  // Only the corners are converted. Raster transforms just move, so widths and heights are the
  // same in logical and device units.
  POINT a = devicePoint(dst, x, y);
  POINT s = devicePoint(src, sx, sy);
  BOOL ok = rasterBlit(dst, d, {a.x, a.y, a.x + w, a.y + h}, src, {s.x, s.y, s.x + sw, s.y + sh}, rop,
                       dst->stretchMode) ? TRUE : FALSE;
  d.finish();
  return ok;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

// ---- capabilities -----------------------------------------------------------------------

int GetDeviceCaps(HDC dc, int index) {
  int value = 0;
  // A printer DC answers first; an index that printerCaps does not take falls through to the
  // screen's values below.
  if (isDC(dc) && printerCaps(dc, index, &value)) return value;
  int w = 640, h = 480;
  backend().getScreenSize(&w, &h);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0;
    case SIZEPALETTE: return 0;
    case HORZRES: return w;
    case VERTRES: return h;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    // Millimetres at 96 dots per inch: 640 pixels are 640 * 25.4 / 96 = 169.3, cut to 169, and 480
    // pixels are 127.
    case HORZSIZE: return (int)(w * 25.4 / 96);
    case VERTSIZE: return (int)(h * 25.4 / 96);
  }
  return 0;
}
