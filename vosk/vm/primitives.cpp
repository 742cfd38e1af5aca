// Page selection and the plain primitives: pixels, blocks, copies, clears,
// rectangles, the glass rectangle and lines.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "vosk/host/host.h"
#include "screen.h"
#include "vm.h"

namespace {

// scrnbase turns a row number into a byte offset. y is not checked, so it must be a row of the
// page.
inline unsigned char* rowOf(unsigned char* buf, int y) { return buf + scrnbase[y]; }

// The span primitives: rows found through scrnbase, no clipping of their own.
void hspan(int x, int y, int n) {
  // Must come before the cast: a negative count turned into size_t would be enormous.
  if (n < 1) return;
  std::memset(rowOf(vm_dstptr, y) + x, (unsigned char)vm_lcolor, (size_t)n);
}

// Writes one byte per row and moves down by vm_scaninc. A count of zero or less ends the loop
// before the first write.
void vspan(int x, int y, int n) {
  unsigned char* p = rowOf(vm_dstptr, y) + x;
  for (int i = 0; i < n; ++i, p += vm_scaninc) *p = (unsigned char)vm_lcolor;
}

void blockFill(int x, int y, int w, int h) {
  // Guards the cast of w in the same way as hspan. Nothing is clipped here; callers pass an area
  // that fits the page.
  if (w < 1 || h < 1) return;
  unsigned char* p = rowOf(vm_dstptr, y) + x;
  for (int r = 0; r < h; ++r, p += vm_scaninc) std::memset(p, (unsigned char)vm_fcolor, (size_t)w);
}

// Integer line drawing with an error term, for slanted lines. The ends are swapped so that x only
// grows, and the sign of step carries the vertical direction. Both end points are drawn.
void generalLine(int x1, int y1, int x2, int y2) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int dx = x2 - x1, dy = std::abs(y2 - y1);
  int dx2 = 2 * dx, dy2 = 2 * dy;
  int step = y2 < y1 ? -vm_scaninc : vm_scaninc;
  unsigned char* p = rowOf(vm_dstptr, y1) + x1;
  unsigned char c = (unsigned char)vm_lcolor;
  if (dx2 > dy2) {
    // Starting at minus half of dx2 puts the first side step near the middle of a run. For dx = 4,
    // dy = 2 the error goes -4, 0 and steps at once, giving (0,0), (1,1), (2,1), (3,2), (4,2).
    int err = -dx;
    for (int i = 0; i <= dx; ++i) {
      *p = c;
      ++p;
      err += dy2;
      if (err >= 0) {
        p += step;
        err -= dx2;
      }
    }
  } else {
    // Steep lines and exact diagonals come here, with the axes' roles exchanged. On a diagonal the
    // error reaches 0 or more at each row, so x moves each time.
    int err = -dy;
    for (int i = 0; i <= dy; ++i) {
      *p = c;
      p += step;
      err += dx2;
      if (err >= 0) {
        ++p;
        err -= dy2;
      }
    }
  }
}

// Both limits belong to the range. lo must not exceed hi.
inline int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The surface's size bounds the rectangles; before the surface exists the
// buffers still measure 640 x 480.
int surfaceWidth() { return osbMain.GetWidth() ? osbMain.GetWidth() : 640; }
int surfaceHeight() { return osbMain.GetHeight() ? osbMain.GetHeight() : 480; }

// Needs w and h of at least 1, because the far sides are placed at x + w - 1 and y + h - 1.
// Corners are written twice in the same colour.
void outline(int x, int y, int w, int h) {
  hspan(x, y, w);
  hspan(x, y + h - 1, w);
  vspan(x, y, h);
  vspan(x + w - 1, y, h);
}

// The ramps of the anti-aliased line: bytes 0-7 for the pixel on the line,
// 8-15 for its neighbour; rows 9-17 serve nearly axis-parallel lines.
const unsigned char kAliasRamps[18][16] = {
    {208, 209, 209, 210, 211, 213, 214, 0, 0, 214, 214, 213, 212, 210, 209, 208},
    {209, 209, 210, 210, 212, 214, 214, 0, 0, 0, 214, 214, 212, 210, 210, 209},
    {210, 210, 211, 211, 213, 0, 0, 0, 0, 0, 0, 0, 213, 211, 210, 210},
    {211, 211, 211, 212, 213, 0, 0, 0, 0, 0, 0, 0, 213, 212, 211, 211},
    {212, 212, 212, 213, 214, 0, 0, 0, 0, 0, 0, 0, 214, 213, 212, 212},
    {213, 213, 213, 213, 214, 0, 0, 0, 0, 0, 0, 0, 214, 213, 213, 213},
    {214, 214, 214, 214, 0, 0, 0, 0, 0, 0, 0, 0, 214, 214, 214, 214},
    {0, 215, 0, 215, 0, 0, 0, 0, 0, 0, 0, 0, 0, 215, 0, 215},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {208, 208, 208, 209, 210, 0, 0, 0, 0, 0, 0, 0, 213, 209, 208, 208},
    {209, 209, 210, 210, 212, 0, 0, 0, 0, 0, 0, 0, 215, 210, 209, 209},
    {210, 210, 211, 211, 212, 0, 0, 0, 0, 0, 0, 0, 0, 211, 210, 210},
    {211, 211, 211, 212, 213, 0, 0, 0, 0, 0, 0, 0, 0, 212, 211, 211},
    {212, 212, 212, 213, 214, 0, 0, 0, 0, 0, 0, 0, 0, 213, 212, 212},
    {213, 213, 213, 213, 214, 0, 0, 0, 0, 0, 0, 0, 0, 213, 213, 213},
    {214, 214, 214, 214, 0, 0, 0, 0, 0, 0, 0, 0, 214, 214, 214, 214},
    {215, 215, 215, 215, 0, 0, 0, 0, 0, 0, 0, 0, 215, 215, 215, 215},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

void wholeCopy() {
  // A null page or a copy onto itself does nothing; memcpy does not allow overlapping blocks.
  if (vm_srcptr == vm_dstptr || !vm_srcptr || !vm_dstptr) return;
  std::memcpy(vm_dstptr, vm_srcptr, (size_t)vm_height * 640);
}

}  // namespace

// ---- pages ---------------------------------------------------------------------

void to_scrn() {
  // The page functions only set the two pointers. No pixels move until a drawing or copying call
  // follows, and the choice stays until another function changes it.
  vm_srcptr = vm_buffptr;
  vm_dstptr = vm_scrnptr;
}

void to_buff() {
  vm_srcptr = vm_scrnptr;
  vm_dstptr = vm_buffptr;
}

// Source and destination become one page, so vm_copy and CopyScreenWidth do nothing afterwards.
void all_buff() { vm_srcptr = vm_dstptr = vm_buffptr; }

static unsigned char* backPage(int n) {
  switch (n) {
    case 1: return vm_backptr1;
    case 2: return vm_backptr2;
    case 3: return vm_backptr3;
    case 4: return vm_backptr4;
    // The callers test n before asking, so this null does not reach the page pointers.
    default: return nullptr;
  }
}

void to_back(int n) {
  vm_srcptr = vm_buffptr;
  // A number outside 1 to 4 keeps the old destination, but the source has already been set to the
  // buffer.
  if (n >= 1 && n <= 4) vm_dstptr = backPage(n);
}

void from_back(int n) {
  // The mirror case: a bad number keeps the old source while the destination still becomes the
  // buffer.
  if (n >= 1 && n <= 4) vm_srcptr = backPage(n);
  vm_dstptr = vm_buffptr;
}

void back_to_buff(int n) { from_back(n); }

// The argument is ignored and the source stays as it was, so select the source page first.
void back_to_scrn(int) { vm_dstptr = vm_scrnptr; }

// The four whole-page copies first select their pages and then copy. The selection remains
// afterwards: here the buffer is left as destination.
void front_to_back() {
  to_buff();
  wholeCopy();
}

void back_to_front() {
  to_scrn();
  wholeCopy();
}

// Restores the buffer from background page 1, undoing what was drawn since set_back saved it
// there.
void fix_back() {
  from_back(1);
  wholeCopy();
}

void set_back() {
  to_back(1);
  wholeCopy();
}

// Works on the pages already selected and, unlike the functions above, selects none itself.
void full_copy() { vm_copy(0, 0, vm_width, vm_height); }

// ---- pixels ----------------------------------------------------------------------

int vm_setpix(int x, int y, int c) {
  // The clip limits are inclusive and count only while vm_clip is set.
  if (vm_clip && (x < vm_lclip || x > vm_rclip || y < vm_tclip || y > vm_bclip)) return 0;
  // The screen bounds hold even with clipping off, so (640, 10) writes nothing and returns 0
  // instead of landing on the next row.
  if (x < 0 || x > 639 || y < 0 || y > 479) return 0;
  vm_dstptr[y * 640 + x] = (unsigned char)c;
  return 1;
}

// The unchecked form of vm_setpix: neither clip nor screen bounds are tested, so the caller must
// pass a point on the page.
int SetPix(int x, int y, int c) {
  vm_dstptr[y * 640 + x] = (unsigned char)c;
  return 1;
}

// Reads from the source page, not the destination, and sign-extends the byte: a stored 200 comes
// back as -56. Mask with 0xFF before comparing with indices above 127.
int vm_getpix(int x, int y) { return (signed char)vm_srcptr[y * 640 + x]; }
int GetPix(int x, int y) { return vm_getpix(x, y); }

// ---- blocks ------------------------------------------------------------------------

void vm_get(void* mem, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  unsigned char* out = static_cast<unsigned char*>(mem);
  // Rows are packed without gaps, so mem must hold w * h bytes. This is the layout that vm_put
  // expects.
  for (int r = 0; r < h; ++r) std::memcpy(out + (size_t)r * w, vm_srcptr + (size_t)(y + r) * 640 + x, (size_t)w);
}

void vm_put(const void* mem, int x, int y, int w, int h) { vm_putex(x, y, mem, 0, 0, w, h, w); }

void vm_putex(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch) {
  if (w <= 0 || h <= 0) return;
  const unsigned char* in = static_cast<const unsigned char*>(src);
  // Only with all three widths equal does each row end exactly where the next begins, in source
  // and destination alike. This holds for any x and sx.
  if (w == pitch && w == vm_width) {
    // Rows as wide as both pictures follow each other: one block, where the
    // two do not meet.
    unsigned char* to = vm_dstptr + (ptrdiff_t)y * vm_width + x;
    const unsigned char* from = in + (ptrdiff_t)sy * pitch + sx;
    const size_t n = (size_t)w * h;
    // The addresses are compared as integers because ordering pointers into different arrays is
    // not defined.
    const uintptr_t t = (uintptr_t)to, f = (uintptr_t)from;
    // Touching ranges count as separate. Overlapping ones go to the row loop, where later rows
    // read what earlier rows have written.
    if (t + n <= f || f + n <= t) {
      std::memcpy(to, from, n);
      return;
    }
  }
  for (int r = 0; r < h; ++r)
    std::memcpy(vm_dstptr + (ptrdiff_t)(y + r) * vm_width + x, in + (ptrdiff_t)(sy + r) * pitch + sx, (size_t)w);
}

void vm_transput(const void* mem, int x, int y, int w, int h, int t) {
  vm_transputex(x, y, mem, 0, 0, w, h, w, t);
}

namespace {

// Every byte is written (its own value where the key shows through), so
// the loop vectorizes; a conditional store would not.
void keyedRowPlain(unsigned char* d, const unsigned char* s, ptrdiff_t n, unsigned char key) {
  for (ptrdiff_t c = 0; c < n; ++c) d[c] = s[c] != key ? s[c] : d[c];
}

#if defined(__x86_64__)
// The same loop over 32 bytes at a time where the processor has them.
__attribute__((target("avx2"))) void keyedRowWide(unsigned char* d, const unsigned char* s, ptrdiff_t n,
                                                  unsigned char key) {
  // Must be reached only after haveWide has said yes, since other processors cannot run these
  // instructions. The result has to match keyedRowPlain byte for byte.
  for (ptrdiff_t c = 0; c < n; ++c) d[c] = s[c] != key ? s[c] : d[c];
}

bool haveWide() {
  // The static keeps the answer, so the processor is asked once and not for each row.
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

}  // namespace

void vm_keyedrow(unsigned char* d, const unsigned char* s, ptrdiff_t n, unsigned char key) {
#if defined(__x86_64__)
  // Rows shorter than 32 bytes cannot fill one wide step, so they take the plain loop.
  if (n >= 32 && haveWide()) {
    keyedRowWide(d, s, n, key);
    return;
  }
#endif
  keyedRowPlain(d, s, n, key);
}

void vm_transputex(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch, int t) {
  if (w <= 0 || h <= 0) return;
  const unsigned char* in = static_cast<const unsigned char*>(src);
  // Only the low byte of t counts: -1 means colour 255.
  unsigned char key = (unsigned char)t;
  for (int r = 0; r < h; ++r)
    vm_keyedrow(vm_dstptr + (ptrdiff_t)(y + r) * vm_width + x, in + (ptrdiff_t)(sy + r) * pitch + sx, w, key);
}

void vm_copy(int x, int y, int w, int h) {
  // Copies an area to the same place on the other page, so one offset serves both. When both
  // pointers are equal the data is already there.
  if (w <= 0 || h <= 0 || vm_srcptr == vm_dstptr) return;
  for (int r = 0; r < h; ++r) {
    ptrdiff_t o = (ptrdiff_t)(y + r) * vm_width + x;
    std::memcpy(vm_dstptr + o, vm_srcptr + o, (size_t)w);
  }
}

// Copies n full rows starting at row y. The width is fixed at 640 and does not follow vm_width.
void CopyScreenWidth(int y, int n) {
  if (n <= 0 || vm_srcptr == vm_dstptr) return;
  std::memcpy(vm_dstptr + (ptrdiff_t)y * 640, vm_srcptr + (ptrdiff_t)y * 640, (size_t)n * 640);
}

void vm_move(int sx, int sy, int dx, int dy, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Byte by byte in reading order: an overlapping move on one buffer
  // repeats what it has just written, as callers expect.
  for (int r = 0; r < h; ++r) {
    const unsigned char* s = vm_srcptr + (ptrdiff_t)(sy + r) * vm_width + sx;
    unsigned char* d = vm_dstptr + (ptrdiff_t)(dy + r) * vm_width + dx;
    // Not to be replaced by memmove: moving 5 0 0 one pixel to the right on one page has to give 5
    // 5 5 5.
    for (int c = 0; c < w; ++c) d[c] = s[c];
  }
}

// ---- clears ------------------------------------------------------------------------

void vm_cls(int c) { std::memset(vm_dstptr, (unsigned char)c, 307200); }

void vm_clear(int y, int n, int c) {
  // A negative n would become a huge size in the memset below.
  if (n <= 0) return;
  std::memset(vm_dstptr + (ptrdiff_t)y * 640, (unsigned char)c, (size_t)n * 640);
}

// ---- rectangles ------------------------------------------------------------------

void vm_rect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
  int x2 = x + w - 1, y2 = y + h - 1;
  // A rectangle that leaves the surface is dropped whole, not cut: x = 630 with w = 20 ends at 649
  // and draws nothing on 640 columns.
  if (x2 >= surfaceWidth() || y2 >= surfaceHeight()) return;
  // The clip moves the edges instead of cutting the shape. With limits 20 to 29, edges 10 to 24
  // become 20 to 24, while 40 to 50 collapse into column 29.
  if (vm_clip) {
    x = clampTo(x, vm_lclip, vm_rclip);
    x2 = clampTo(x2, vm_lclip, vm_rclip);
    y = clampTo(y, vm_tclip, vm_bclip);
    y2 = clampTo(y2, vm_tclip, vm_bclip);
    w = x2 - x + 1;
    h = y2 - y + 1;
  }
  if (vm_fill) {
    blockFill(x, y, w, h);
    // In one colour the fill already covers the border, so the outline is skipped. Otherwise it is
    // drawn over the filled area.
    if (vm_fcolor == vm_lcolor) return;
  }
  outline(x, y, w, h);
}

void vm_erect(int x, int y, int w, int h) { vm_rect(x, y, w, h); }

void vm_glass_rect(int x, int y, int w, int h, int c) {
  // The glass works on the screen surface itself whatever page is selected, while the outline
  // below goes to vm_dstptr.
  unsigned char* screen = pucOsbBuffer ? pucOsbBuffer : vm_scrnptr;
  if (vm_fill && screen && w > 0 && h > 0) {
    for (int r = 0; r < h; ++r) {
      unsigned char* p = screen + (ptrdiff_t)(y + r) * 640 + x;
      // Pixels of value 0 take colour c; others go through remapPal, so the picture stays visible
      // through the glass.
      for (int k = 0; k < w; ++k) p[k] = p[k] ? remapPal[p[k]] : (unsigned char)c;
    }
  }
  if (vm_fill && vm_fcolor == vm_lcolor) return;
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
  int x2 = x + w - 1, y2 = y + h - 1;
  if (x2 >= surfaceWidth() || y2 >= surfaceHeight()) return;
  if (vm_clip) {
    x = clampTo(x, vm_lclip, vm_rclip);
    x2 = clampTo(x2, vm_lclip, vm_rclip);
    y = clampTo(y, vm_tclip, vm_bclip);
    y2 = clampTo(y2, vm_tclip, vm_bclip);
  }
  outline(x, y, x2 - x + 1, y2 - y + 1);
}

// ---- lines -------------------------------------------------------------------------

void vm_line(int x1, int y1, int x2, int y2) {
  // Each end is clamped on its own, which changes the slope: with a right limit of 99,
  // (10,10)-(200,50) is drawn as (10,10)-(99,50).
  if (vm_clip) {
    x1 = clampTo(x1, vm_lclip, vm_rclip);
    x2 = clampTo(x2, vm_lclip, vm_rclip);
    y1 = clampTo(y1, vm_tclip, vm_bclip);
    y2 = clampTo(y2, vm_tclip, vm_bclip);
  }
  // Straight lines start at the smaller coordinate, and the + 1 includes both ends. A single point
  // also comes here, with a count of 1.
  if (x1 == x2)
    vspan(x1, y1 < y2 ? y1 : y2, std::abs(y2 - y1) + 1);
  else if (y1 == y2)
    hspan(x1 < x2 ? x1 : x2, y1, std::abs(x2 - x1) + 1);
  else
    generalLine(x1, y1, x2, y2);
}

// Applies the clip rectangle even when vm_clip is 0. The ends are put in order first, as the test
// for lying wholly outside relies on it.
void DrawHLine(int x1, int x2, int y) {
  if (y < vm_tclip || y > vm_bclip) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < vm_lclip || x1 > vm_rclip) return;
  x1 = clampTo(x1, vm_lclip, vm_rclip);
  x2 = clampTo(x2, vm_lclip, vm_rclip);
  hspan(x1, y, x2 - x1 + 1);
}

void horzLine(int x1, int x2, int y, int c) {
  // hspan takes its colour from vm_lcolor, so the global is borrowed and put back. Nothing is
  // clipped, and x2 below x1 draws nothing.
  int32_t keep = vm_lcolor;
  vm_lcolor = c;
  hspan(x1, y, x2 - x1 + 1);
  vm_lcolor = keep;
}

void vertLine(int x, int y1, int y2, int c) {
  int32_t keep = vm_lcolor;
  vm_lcolor = c;
  vspan(x, y1, y2 - y1 + 1);
  vm_lcolor = keep;
}

void aliasLine(int x1, int y1, int x2, int y2, int r) {
  // Row r or row r + 9 of the table is used, so 8 is the highest value that stays within its 18
  // rows.
  if (r < 0 || r > 8) return;
  int dx = x2 - x1, dy = y2 - y1;
  // These lines pass exactly through pixels and need no neighbour. vm_line draws them in one
  // colour, and vm_lcolor keeps that colour afterwards. A ramp entry of 0 means nothing is drawn.
  if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) {
    vm_lcolor = kAliasRamps[r][1];
    if (vm_lcolor) vm_line(x1, y1, x2, y2);
    return;
  }
  bool steep = std::abs(dy) > std::abs(dx);
  // Major coordinate a runs upwards; minor coordinate b follows in 32.32.
  int a0 = steep ? y1 : x1, a1 = steep ? y2 : x2;
  int b0 = steep ? x1 : y1, b1 = steep ? x2 : y2;
  // Both pairs are swapped together so the loop can count upwards. major cannot be 0, because
  // lines with dx or dy of 0 have returned already.
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  int major = a1 - a0;
  // Slope in 16.16, multiplied in 64 bits to avoid overflow: 50 rows over 190 columns gives 17246.
  int32_t step16 = (int32_t)(((int64_t)(b1 - b0) * 65536) / major);
  // 2048 is 1/32 of a pixel per step; flatter lines use the second set of ramps.
  const unsigned char* ramp = kAliasRamps[std::abs(step16) < 2048 ? r + 9 : r];
  // The added half makes the integer part the nearest pixel.
  int64_t b = (int64_t)b0 * 4294967296LL + 0x80000000LL;
  int64_t bstep = (int64_t)step16 * 65536;
  for (int i = 0; i <= major; ++i, b += bstep) {
    int a = a0 + i;
    int minor = (int)(b >> 32);
    // The top three fraction bits pick one of eight ramp places. A true position of 12.3 is held
    // as 12.8: pixel 12, phase 6.
    int phase = (int)((b >> 29) & 7);
    unsigned char ca = ramp[phase], cb = ramp[8 + phase];
    int x = steep ? minor : a, y = steep ? a : minor;
    if (ca) vm_dstptr[(ptrdiff_t)y * 640 + x] = ca;
    // The neighbour is one pixel to the right on steep lines and one below on flat ones. It must
    // stay strictly inside the right or bottom limit, and a colour of 0 leaves the pixel as it is.
    if (cb) {
      if (steep && x + 1 < vm_rclip) vm_dstptr[(ptrdiff_t)y * 640 + x + 1] = cb;
      if (!steep && y + 1 < vm_bclip) vm_dstptr[(ptrdiff_t)(y + 1) * 640 + x] = cb;
    }
  }
}
