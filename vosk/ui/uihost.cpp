/*
 * Puts the drawing library, the palette and the sound behind thin calls that share the page
 * vm_dstptr and the size from uiWidth() and uiHeight(). Blits and fills cut their rectangle to
 * that size before they draw, and do nothing while there is no page. Both line calls go through
 * uiFill and so get the same cut.
 */
#include "uihost.h"

#include <cstring>
#include <utility>

#include "vosk/host/host.h"
#include "sound/waves.h"
#include "vm/screen.h"
#include "vm/vm.h"

int uiWidth() { return vm_width > 0 ? vm_width : 640; }
int uiHeight() { return vm_height > 0 ? vm_height : 480; }

void uiBlit(int x, int y, const void* src, int sx, int sy, int w, int h, int pitch, int transparent) {
  if (!src || !vm_dstptr || w <= 0 || h <= 0) return;
  int sw = uiWidth(), sh = uiHeight();
  // The source has to move with the left edge, or the picture would slide: x = -5, sx = 0, w = 20
  // becomes x = 0, sx = 5, w = 15.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (x + w > sw) w = sw - x;
  if (y + h > sh) h = sh - y;
  if (w <= 0 || h <= 0) return;
  if (transparent < 0)
    vm_putex(x, y, src, sx, sy, w, h, pitch);
  else
    vm_transputex(x, y, src, sx, sy, w, h, pitch, transparent);
}

void uiFill(int x, int y, int w, int h, int colour) {
  if (!vm_dstptr || w <= 0 || h <= 0) return;
  int sw = uiWidth(), sh = uiHeight();
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  if (x + w > sw) w = sw - x;
  if (y + h > sh) h = sh - y;
  if (w <= 0 || h <= 0) return;
  for (int r = 0; r < h; ++r) std::memset(vm_dstptr + (ptrdiff_t)(y + r) * sw + x, (unsigned char)colour, (size_t)w);
}

void uiHLine(int x1, int x2, int y, int colour) {
  // Both ends are drawn, in either order: 7 and 3 give 3 to 7, five pixels.
  if (x2 < x1) std::swap(x1, x2);
  uiFill(x1, y, x2 - x1 + 1, 1, colour);
}

void uiVLine(int x, int y1, int y2, int colour) {
  if (y2 < y1) std::swap(y1, y2);
  uiFill(x, y1, 1, y2 - y1 + 1, colour);
}

void uiPresent(RECT* r) { update(r); }

// Requester palettes hold 8-bit values in every module. Without realizing
// only the off-screen buffer's colours change.
void uiPalette(const unsigned char* rgb, int realize) {
  if (rgb) vm_palselect(rgb, realize ? 0 : 1, 1);
}

void uiClearScreen(int colour) {
  if (vm_dstptr) vm_cls(colour);
}

void uiSound(int wave) { PlayWave((uint16_t)wave, 0); }

void uiScreenshot() { camera(); }
