// Shape tables and shape drawing at any size, mirrored, clipped; colour 0 is
// transparent. In the action game the pixel rule is the game's choice.
#include <cstring>

#include "vosk/host/host.h"
#include "vm.h"

namespace {
constexpr int kActionGame = 3;
unsigned char remapFlag = 0;

struct Entry {
  uint32_t offset;
  int width, height;
};

// Fields are put together from single bytes, low byte first, so neither the host's byte order nor
// the address of the entry matters. Width bytes 10 and 1 give 10 + 256 = 266.
Entry readEntry(const shape* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  Entry e;
  e.offset = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  e.width = p[4] | p[5] << 8;
  e.height = p[6] | p[7] << 8;
  return e;
}

// Source positions in 16.16 for one axis: start, step, and how many target
// pixels remain once the clip edges have cut it.
struct Axis {
  int64_t pos, step;
  int start, count;
};

// Lays source pixels first to last over size target pixels, then trims to lo..hi, both inclusive.
// Ten columns onto 19 give step 9 * 65536 / 18 = 32768, half a column per pixel. Returns false
// when no pixel is left.
bool mapAxis(int at, int size, int srcSize, bool mirror, int lo, int hi, Axis* a) {
  int first = mirror ? srcSize - 1 : 0, last = mirror ? 0 : srcSize - 1;
  // The added half makes the later shift by 16 round to the nearest source pixel.
  a->pos = (int64_t)first * 65536 + 32768;
  // Dividing by size - 1 puts the last target pixel on the last source pixel; a size of 1 would
  // divide by zero, so it gets step 0.
  a->step = size > 1 ? ((int64_t)(last - first) * 65536) / (size - 1) : 0;
  a->start = at;
  a->count = size;
  if (vm_clip) {
    if (a->start < lo) {
      int skip = lo - a->start;
      // The source moves on by as many steps as pixels are cut, so the visible part is sampled as
      // in an unclipped draw.
      a->pos += a->step * skip;
      a->count -= skip;
      a->start = lo;
    }
    if (a->start + a->count - 1 > hi) a->count = hi - a->start + 1;
  }
  return a->count > 0;
}

void drawScaled(const shape* s, int x, int y, int flags, int w, int h) {
  if (!s || w == 0 || h == 0) return;
  if (w < 0) {
    w = -w;
    // Toggled, not set: a negative width together with the mirror flag draws unmirrored. x stays
    // the left edge either way.
    flags ^= 0x02;
  }
  if (h < 0) {
    h = -h;
    flags ^= 0x01;
  }
  if (vm_clip && (x > vm_rclip || y > vm_bclip || x + w < vm_lclip || y + h < vm_tclip)) return;
  Entry e = readEntry(s);
  if (e.width == 0 || e.height == 0) return;
  Axis cx, cy;
  if (!mapAxis(x, w, e.width, flags & 0x02, vm_lclip, vm_rclip, &cx)) return;
  if (!mapAxis(y, h, e.height, flags & 0x01, vm_tclip, vm_bclip, &cy)) return;
  const unsigned char* pixels = reinterpret_cast<const unsigned char*>(s) + e.offset;
  bool action = sModule == kActionGame;
  for (int j = 0; j < cy.count; ++j) {
    const unsigned char* srow = pixels + (size_t)((cy.pos + j * cy.step) >> 16) * e.width;
    unsigned char* d = vm_dstptr + (ptrdiff_t)(cy.start + j) * vm_scaninc + cx.start;
    int64_t pos = cx.pos;
    for (int i = 0; i < cx.count; ++i, pos += cx.step) {
      unsigned char v = srow[pos >> 16];
      if (v == 0) continue;
      // Zero has been skipped by now, so the hook never receives it. Outside the action game
      // colour 1 is dropped too while the remap flag is 1.
      if (action)
        hookSizeBmp(d + i, v);
      else if (v != 1 || remapFlag != 1)
        d[i] = v;
    }
  }
}
}  // namespace

void hookSizeBmp1(unsigned char* dst, unsigned char src) { *dst = src; }

// Source 223 is a shadow: it darkens the pixel already in dst, or leaves it when there is no dim
// table.
void hookSizeShadow(unsigned char* dst, unsigned char src) {
  if (src == 223)
    *dst = vm_dimtable ? vm_dimtable[*dst] : *dst;
  else
    *dst = src;
}

void hookSizeRemap(unsigned char* dst, unsigned char src) { *dst = vm_remapptr ? vm_remapptr[src] : src; }

// 223 is tested before remapping, so a colour that remaps to 223 is written as a plain colour.
void hookSizeMapShadow(unsigned char* dst, unsigned char src) {
  if (src == 223)
    *dst = vm_dimtable ? vm_dimtable[*dst] : *dst;
  else
    *dst = vm_remapptr ? vm_remapptr[src] : src;
}

// The table must have its end entry, as no size limits the scan.
int vm_shapecnt(const shape* table) {
  if (!table) return 0;
  int n = 0;
  while (readEntry(table + n).offset != 0) ++n;
  return n;
}

void vm_draw(const shape* s, int x, int y) {
  if (!s) return;
  Entry e = readEntry(s);
  drawScaled(s, x, y, 0, e.width, e.height);
}

void hr_draw(const shape* s, int x, int y) { vm_draw(s, x, y); }

// Flag 2 mirrors left-right, 1 top-bottom, 3 both.
void vm_flipdraw(const shape* s, int x, int y, int flags) {
  if (!s) return;
  Entry e = readEntry(s);
  drawScaled(s, x, y, flags, e.width, e.height);
}

void vm_sizedraw(const shape* s, int x, int y, int flags, int w, int h) { drawScaled(s, x, y, flags, w, h); }

// Only the low byte is stored, but the whole flag is returned.
short setRemap(short flag) {
  remapFlag = (unsigned char)(flag & 0xFF);
  return flag;
}

int getRemap() { return remapFlag; }

int vm_shapecheck(const void* table, long size) {
  if (!table || size < 8) return 0;
  const unsigned char* base = static_cast<const unsigned char*>(table);
  for (long at = 0; at + 8 <= size; at += 8) {
    Entry e = readEntry(reinterpret_cast<const shape*>(base + at));
    if (e.offset == 0) return 1;
    // Summed in 64 bits, so a huge offset cannot wrap round and pass.
    if ((uint64_t)at + e.offset + (uint64_t)e.width * e.height > (uint64_t)size) return 0;
  }
  return 0;
}
