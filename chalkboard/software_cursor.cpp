// The editor's software cursor and the confinement of the system cursor.
#include "software_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chalkboard/editor_cells.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/editor_hooks.h"
#include "vm/screen.h"
#include "vm/vm.h"

// The one cursor shared by the whole editor; its position, bounds and busy state carry over from
// one user to the next.
SoftwareCursor Mouse;

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The width is a 16-bit value, low byte first, at offset 4; the height follows at offset 6.
int shapeWidth(const shape* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  return p[4] | p[5] << 8;
}

int shapeHeight(const shape* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  return p[6] | p[7] << 8;
}

// The saved block's corner: the drawing corner kept on the screen.
void blockCorner(const SoftwareCursor& c, int* bx, int* by) {
  *bx = std::clamp(c.x - c.hotX, 0, std::max(0, kScreenWidth - c.width));
  *by = std::clamp(c.y - c.hotY, 0, std::max(0, kScreenHeight - c.height));
}

}  // namespace

// The result points into PeShapes, so it must not be used after that buffer is freed.
const shape* EditorCell(int n) {
  if (!PeShapes || n < 0 || n >= vm_shapecnt(reinterpret_cast<const shape*>(PeShapes))) return nullptr;
  return reinterpret_cast<const shape*>(PeShapes) + n;
}

SoftwareCursor::~SoftwareCursor() { vm_hfree(background); }

// Clearing saved turns a later Restore into a no-op. Position, bounds and the busy flag are left
// as they are.
void SoftwareCursor::Release() {
  vm_hfree(background);
  background = nullptr;
  cursorShape = nullptr;
  saved = false;
  width = height = 0;
}

// Drops the saved block without putting it back, so call Restore first if the old cursor is still
// in the buffer. A null shape leaves the hot spot and size unchanged, and Draw then does nothing.
void SoftwareCursor::SetShape(const shape* s, int hotSpotX, int hotSpotY) {
  vm_hfree(background);
  background = nullptr;
  saved = false;
  cursorShape = s;
  if (!s) return;
  hotX = (int16_t)hotSpotX;
  hotY = (int16_t)hotSpotY;
  // Capped at the screen size so that the saved block always fits into the buffer.
  width = (int16_t)std::min(shapeWidth(s), kScreenWidth);
  height = (int16_t)std::min(shapeHeight(s), kScreenHeight);
  const long size = (long)width * height;
  if (size == 0) return;
  background = reinterpret_cast<unsigned char*>(vm_hmalloc(size, 0));
  if (!background) EditorAssertFailed("Mouse", __LINE__, "Not enough memory for mouse cursor.");
}

void SoftwareCursor::SetPosition(int px, int py) {
  // The max keeps the range valid for std::clamp when right lies left of left; the cursor then
  // stays at left.
  x = (int16_t)std::clamp(px, (int)left, (int)std::max(left, right));
  y = (int16_t)std::clamp(py, (int)top, (int)std::max(top, bottom));
  // The pointer goes back to the centre, so no displacement is outstanding for the next Update.
  takenX = takenY = 0;
  if (GetSystemMetrics(SM_MOUSEPRESENT)) SetCursorPos(kCentreX, kCentreY);
}

void SoftwareCursor::SetBounds(int boundLeft, int boundTop, int boundWidth, int boundHeight) {
  if (boundLeft != kKeep) left = (int16_t)boundLeft;
  if (boundTop != kKeep) top = (int16_t)boundTop;
  // right and bottom are inclusive and follow from left and top, which must therefore be set
  // first: left 10 and width 100 give 109. With kKeep the far edge stays put even if the near one
  // moves.
  if (boundWidth != kKeep) right = (int16_t)(left + boundWidth - 1);
  if (boundHeight != kKeep) bottom = (int16_t)(top + boundHeight - 1);
  SetShape(EditorCell(editorcells::kPeCrossHair), 7, 7);
  ClipCursorToBounds(left, top, right, bottom);
}

void SoftwareCursor::Update() {
  POINT p{};
  GetCursorPos(&p);
  drawX = (int16_t)p.x;
  drawY = (int16_t)p.y;
  const int dx = p.x - kCentreX, dy = p.y - kCentreY;
  // Only the part of the displacement not yet counted moves the cursor. If the pointer rested at
  // 330 (takenX 10) and is now at 335, dx is 15 and x grows by 5.
  int nx = x + dx - takenX, ny = y + dy - takenY;
  // A pointer resting on the centre's row or column with a small move is
  // left where it is (the move is counted once); any other is recentred.
  const bool rest = (p.x == kCentreX || p.y == kCentreY) && std::abs(dx) < kKeepBelow && std::abs(dy) < kKeepBelow;
  if (rest) {
    takenX = (int16_t)dx;
    takenY = (int16_t)dy;
  } else {
    SetCursorPos(kCentreX, kCentreY);
    takenX = takenY = 0;
  }
  x = (int16_t)std::clamp(nx, (int)left, (int)std::max(left, right));
  // Keeps how far the move went past the top (negative) or bottom (positive) before y is clamped;
  // with top 60, a y of 20 gives -40.
  yOverflow = (int16_t)(ny < top ? ny - top : ny > bottom ? ny - bottom : 0);
  y = (int16_t)std::clamp(ny, (int)top, (int)std::max(top, bottom));
  drawX = x;
  drawY = y;
}

void SoftwareCursor::Draw(int drawFacing) {
  if (!cursorShape || !vm_dstptr) return;
  int bx, by;
  blockCorner(*this, &bx, &by);
  // The background must be saved before the shape is drawn over it. Near an edge the block is
  // shifted inwards while the shape is clipped: at x 639 with hot spot 7 and width 15 the shape
  // starts at 632, the block at 625.
  if (background) {
    for (int r = 0; r < height; ++r)
      std::memcpy(background + (size_t)r * width, vm_dstptr + (size_t)(by + r) * kScreenWidth + bx, (size_t)width);
    savedX = (int16_t)bx;
    savedY = (int16_t)by;
    saved = true;
  }
  // The clip is opened to the full screen so the cursor isn't cut by the caller's clip, which is
  // put back afterwards.
  const int clip = vm_clip, l = vm_lclip, t = vm_tclip, r = vm_rclip, b = vm_bclip;
  vm_clip = 1;
  vm_lclip = 0;
  vm_tclip = 0;
  vm_rclip = kScreenWidth - 1;
  vm_bclip = kScreenHeight - 1;
  vm_flipdraw(cursorShape, x - hotX, y - hotY, drawFacing == 2 ? 0x02 : 0);
  vm_clip = clip;
  vm_lclip = l;
  vm_tclip = t;
  vm_rclip = r;
  vm_bclip = b;
}

void SoftwareCursor::Restore() {
  if (!saved || !background || !vm_dstptr) return;
  for (int r = 0; r < height; ++r)
    std::memcpy(vm_dstptr + (size_t)(savedY + r) * kScreenWidth + savedX, background + (size_t)r * width, (size_t)width);
  saved = false;
}

// The first call sets the current shape aside for EndBusy. After that the runner advances one
// frame per call, but only if the cursor's position changed; a move stopped by the bounds does not
// count.
void SoftwareCursor::BusyStep() {
  if (!busy) {
    busy = true;
    asideShape = cursorShape;
    asideHotX = hotX;
    asideHotY = hotY;
    frame = 0;
    facing = 0;
    runnerShown = false;
    SetShape(EditorCell(editorcells::kPeRunner), 0, 0);
  }
  const int16_t wasX = x, wasY = y;
  Update();
  if (x == wasX && y == wasY) return;
  // A purely vertical move keeps the last facing.
  if (x < wasX) facing = 2;
  if (x > wasX) facing = 0;
  SetShape(EditorCell(editorcells::kPeRunner + frame), 0, 0);
  Draw(facing);
  if (saved && hwndApp) {
    // The runner shown before goes from the window as this one comes: the
    // buffer holds the background there again.
    if (runnerShown) grBlitRect(nullptr, runnerX, runnerY, runnerW, runnerH);
    grBlitRect(nullptr, savedX, savedY, width, height);
    runnerShown = true;
    runnerX = savedX;
    runnerY = savedY;
    runnerW = width;
    runnerH = height;
  }
  // The buffer is cleaned right after the blit, so the runner stays visible on the window only.
  Restore();
  frame = (frame + 1) % editorcells::kPeRunnerFrames;
}

// Puts the shape set aside back, but leaves the cursor where the runner took it.
void SoftwareCursor::EndBusy() {
  if (!busy) return;
  busy = false;
  SetShape(asideShape, asideHotX, asideHotY);
  asideShape = nullptr;
}

void ClipCursorToRect(const RECT& rect) {
  POINT corner{rect.left, rect.top}, end{rect.right, rect.bottom};
  // Without a main window the rectangle is taken as screen coordinates.
  if (hwndApp) {
    ClientToScreen(hwndApp, &corner);
    ClientToScreen(hwndApp, &end);
  }
  RECT screen{corner.x, corner.y, end.x, end.y};
  ClipCursor(&screen);
}

void ClipCursorToBounds(int boundLeft, int boundTop, int boundRight, int boundBottom) {
  RECT r{boundLeft, boundTop, boundRight, boundBottom};
  ClipCursorToRect(r);
}
