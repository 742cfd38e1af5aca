/*
 * Follows the mouse by its distance from a stored reference point and paints each pointer into the
 * frame buffer over a saved copy of the background. Draw calls Track first, so a mouse movement
 * passes through MoveTo and its confinement before the shape is placed. Erase has to come before
 * the same pointer's next Draw, because a pointer has one save area and a second Draw would save
 * its own picture. Both pointers share the save pool and the last direction.
 */
#include "pointer.h"

#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "vosk/host/host.h"
#include "scrimmage/base/frame/shapes.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

namespace {

ScreenPointer pointerOf(int side) {
  ScreenPointer p;
  p.side = side;
  return p;
}

uint8_t pool[kPointerPoolBytes];
// Grows by 512 for each area taken, so 1024 bytes serve two pointers; single areas are not
// returned.
int poolUsed = 0;
uint16_t lastDirection = 0;

int16_t clampTo(int v, int lo, int hi) { return (int16_t)(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

ScreenPointer Pointers[2] = {pointerOf(0), pointerOf(1)};
bool ShowSystemCursor = false;

void ResetPointers() {
  for (int s = 0; s < 2; ++s) {
    Pointers[s].Reset();
    Pointers[s].side = s;
  }
  // Rewinding is sound only once the pointers above have dropped their save addresses, or two
  // could share the same bytes.
  poolUsed = 0;
  lastDirection = 0;
  ShowSystemCursor = false;
}

void ScreenPointer::Reset() {
  // The default side is 0, so without this the second pointer would answer to side 0's mouse.
  const int keep = side;
  *this = ScreenPointer{};
  side = keep;
}

void ScreenPointer::SetShape(const ShapeCell* c, int hx, int hy) {
  if (!save) {
    SIM_ASSERT(poolUsed + kPointerSaveBytes <= kPointerPoolBytes);
    save = pool + poolUsed;
    poolUsed += kPointerSaveBytes;
  }
  cell = c;
  hotX = (int16_t)hx;
  hotY = (int16_t)hy;
  if (!c) return;
  SIM_ASSERT((long)c->width * c->height <= kPointerSaveBytes);
}

void ScreenPointer::SetArea(int ax, int ay, int width, int height) {
  if (ax != -1) left = (int16_t)ax;
  if (ay != -1) top = (int16_t)ay;
  // Edges are inclusive and count from the left just set: left 100 with width 50 gives right 149.
  if (width != -1) right = (int16_t)(left + width - 1);
  if (height != -1) bottom = (int16_t)(top + height - 1);
  confined = true;
}

void ScreenPointer::MoveTo(int px, int py) {
  if (confined) {
    px = clampTo(px, left, right);
    py = clampTo(py, top, bottom);
  }
  x = requestedX = (int16_t)px;
  y = requestedY = (int16_t)py;
  if (SideHasMouse(side) && px >= 0 && px < 640 && py >= 0 && py < 480) {
    // The system cursor goes there too, and the mouse is looked at again
    // from there: the host's mouse position is where the cursor now is.
    if (px != mouse_x || py != mouse_y) {
      WarpCursor(px, py);
      mouse_x = (int16_t)px;
      mouse_y = (int16_t)py;
    }
    // The reference moves along with the pointer, so the next Track doesn't count this jump as
    // mouse movement.
    mouseX = (int16_t)px;
    mouseY = (int16_t)py;
    mouseSeen = true;
  } else {
    mouseX = 320;
    mouseY = 240;
    mouseSeen = false;
  }
}

void ScreenPointer::Track(int* ox, int* oy) {
  if (SideHasMouse(side)) {
    short mx = 0, my = 0;
    if (vm_get_mouse(&mx, &my)) {
      // A side that has just got the mouse: the system cursor is brought to
      // the pointer, so that the two agree, and movements count from there.
      if (!mouseSeen) {
        if (x >= 0 && x < 640 && y >= 0 && y < 480 && (mx != x || my != y)) {
          WarpCursor(x, y);
          mouse_x = x;
          mouse_y = y;
          mx = x;
          my = y;
        }
        mouseX = mx;
        mouseY = my;
        mouseSeen = true;
      }
      const int dx = mx - mouseX, dy = my - mouseY;
      uint16_t bits = 0;
      if (dx < 0) bits |= kCtlLeft;
      if (dx > 0) bits |= kCtlRight;
      if (dy < 0) bits |= kCtlUp;
      if (dy > 0) bits |= kCtlDown;
      lastDirection = bits;
      mouseX = mx;
      mouseY = my;
      // Comes after the reference is stored because MoveTo may replace it: at an edge the cursor
      // is pulled back to the confined point, so overshoot doesn't build up.
      if (dx || dy) MoveTo(x + dx, y + dy);
    }
  }
  const bool own = ShowSystemCursor && GetSideController(ActiveSide) == kControllerComputer;
  if (ox) *ox = own ? x : requestedX;
  if (oy) *oy = own ? y : requestedY;
}

void ScreenPointer::Draw() {
  if (!cell || ShowSystemCursor || !save) return;
  int px, py;
  Track(&px, &py);
  const int w = cell->width, h = cell->height;
  // The picture's corner is clamped, not the hot spot: an 8 wide shape with hotX 2 at x 639 gives
  // 637, then 632.
  px = clampTo(px - hotX, 0, 640 - w);
  py = clampTo(py - hotY, 0, 480 - h);
  unsigned char* src = vm_srcptr;
  unsigned char* dst = vm_dstptr;
  DrawState state;
  SaveDrawState(&state);
  vm_srcptr = vm_dstptr = vm_buffptr;
  vm_get(save, px, py, w, h);
  full_clip();
  DrawShape(cell, px, py, 0, w, h);
  RestoreDrawState(&state);
  vm_srcptr = src;
  vm_dstptr = dst;
  // Erase needs this rectangle, since the position or shape may change before it runs.
  drawnX = (int16_t)px;
  drawnY = (int16_t)py;
  drawnWidth = (int16_t)w;
  drawnHeight = (int16_t)h;
  drawn = true;
  AddDirtyRect(px, py, w, h, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

void ScreenPointer::Erase() {
  if (!drawn) return;
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  vm_put(save, drawnX, drawnY, drawnWidth, drawnHeight);
  vm_dstptr = dst;
  drawn = false;
  AddDirtyRect(drawnX, drawnY, drawnWidth, drawnHeight, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

void WarpCursor(int px, int py) {
  POINT p{px, py};
  switch (iDrawType) {
    case 1: {
      RECT r{0, 0, 640, 480};
      GetClientRect(hwndApp, &r);
      // In a client area 1280 wide, px 320 becomes 640.
      p.x = px * (r.right - r.left) / 640;
      p.y = py * (r.bottom - r.top) / 480;
      ClientToScreen(hwndApp, &p);
      break;
    }
    case 0:
      p.x = px + (long)ulXOffset;
      p.y = py + (long)ulYOffset;
      ClientToScreen(hwndApp, &p);
      break;
    default:
      break;
  }
  SetCursorPos((int)p.x, (int)p.y);
}

void RefreshCursor() {
  POINT p;
  if (GetCursorPos(&p)) SetCursorPos((int)p.x, (int)p.y);
}

void MoveActivePointer(int px, int py) {
  // ActiveSide indexes the array, so values other than 0 and 1 are ignored.
  if (ShowSystemCursor && (ActiveSide == 0 || ActiveSide == 1)) Pointers[ActiveSide].MoveTo(px, py);
}

uint16_t LastPointerDirection() { return lastDirection; }
