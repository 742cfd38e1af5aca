/*
 * Fills by horizontal runs rather than single pixels: each popped point is widened left and right
 * through the old colour, one point is pushed for each matching run touching it above and below,
 * and then the run is painted. The stack is shared by all callers, so a fill discards whatever was
 * pending.
 */
#include "fill.h"

#include "vosk/io/bytes.h"
#include "io/mono.h"
#include "scrimmage/base/frame/memory.h"
#include "vm/vm.h"

static_assert(kFillStackPoints * 4 <= kScratchSize, "the fill's stack lives in the work area");

namespace {

int depth = 0;

int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool PushFillPoint(int x, int y) {
  if (depth >= kFillStackPoints) return false;
  // Each point takes four bytes, low byte first, and keeps 16 bits per coordinate: -2 is stored as
  // FE FF and pops as -2.
  uint8_t* p = ScratchArea() + 4 * depth;
  p[0] = (uint8_t)x;
  p[1] = (uint8_t)(x >> 8);
  p[2] = (uint8_t)y;
  p[3] = (uint8_t)(y >> 8);
  ++depth;
  return true;
}

bool PopFillPoint(int16_t* x, int16_t* y) {
  if (depth <= 0) return false;
  --depth;
  const uint8_t* p = ScratchArea() + 4 * depth;
  *x = (int16_t)GetLe16(p);
  *y = (int16_t)GetLe16(p + 2);
  return true;
}

int FillStackDepth() { return depth; }

void FloodFill(int sx, int sy, int colour) {
  const int16_t seedX = (int16_t)sx, seedY = (int16_t)sy;
  // The clip rectangle, never past the buffer.
  const int l = clampTo(vm_lclip, 0, vm_width - 1), r = clampTo(vm_rclip, 0, vm_width - 1);
  const int t = clampTo(vm_tclip, 0, vm_height - 1), b = clampTo(vm_bclip, 0, vm_height - 1);
  if (seedX < l || seedX > r || seedY < t || seedY > b) return;
  unsigned char* const source = vm_srcptr;
  vm_srcptr = vm_dstptr;  // reads see the fill's own writes
  unsigned char* const buffer = vm_srcptr;
  const int width = vm_width;
  auto at = [&](int x, int y) -> unsigned char& { return buffer[(long)y * width + x]; };
  const unsigned char old = at(seedX, seedY), fill = (unsigned char)colour;
  // Without this exit painted pixels would still count as old colour, and the fill would keep
  // finding them again.
  if (old == fill) {
    vm_srcptr = source;
    return;
  }
  depth = 0;
  PushFillPoint(seedX, seedY);
  bool overflow = false;
  int16_t x, y;
  while (!overflow && PopFillPoint(&x, &y)) {
    if (at(x, y) != old) continue;  // an earlier span took it
    // Pushes one point per run of old colour met in the row above or below.
    auto look = [&](int xi, int row, bool edge, bool& mark, bool& pushed) {
      if (!edge) return;
      if (at(xi, row) != old) {
        mark = false;
      } else if (!mark) {
        if (!PushFillPoint(xi, row)) overflow = true;
        mark = pushed = true;
      }
    };
    bool upMark = false, downMark = false, pushedUp = false, pushedDown = false;
    int left = x, right = x;
    for (int xi = x; !overflow && xi >= l && at(xi, y) == old; --xi) {
      left = xi;
      look(xi, y - 1, y > t, upMark, pushedUp);
      look(xi, y + 1, y < b, downMark, pushedDown);
    }
    // The walk right starts at x again. If the neighbour there is old colour, the walk left has
    // already pushed it, so the mark starts set to avoid a second push; if not, look clears the
    // mark at once.
    upMark = pushedUp;
    downMark = pushedDown;
    for (int xi = x; !overflow && xi <= r && at(xi, y) == old; ++xi) {
      right = xi;
      look(xi, y - 1, y > t, upMark, pushedUp);
      look(xi, y + 1, y < b, downMark, pushedDown);
    }
    if (overflow) break;
    // Painted after both walks, since they recognise the run by its old colour.
    for (int xi = left; xi <= right; ++xi) at(xi, y) = fill;
  }
  if (overflow) mono.printf("FloodFill: more than %d points pending at %d, %d; the fill stops", kFillStackPoints, x, y);
  depth = 0;
  vm_srcptr = source;
}
