// Full-screen output. Exclusive mode is the platform's full-screen window;
// the flipping chain is the window (the front surface) and an 8-bit back
// buffer of our own whose flip shows it through the full-screen palette.
#include <cstring>

#include "vosk/io/mono.h"
#include "vosk/host/host.h"
#include "screen.h"
#include "vm.h"

namespace {

// Keeps a 640 by 480 8-bit picture in a memory bitmap and copies it to the window's DC on a flip.
// The single state object dd holds the window, the bitmap and its palette. DDInitialize must run
// first: it enters exclusive mode, sets the depth, builds the bitmap and loads the colours, and
// falls back to DDCleanup when a step fails. Callers then draw through the lock or the back DC and
// flip to show the result.
constexpr long kDDOk = 0;
constexpr long kDDSurfaceLost = 0x887601C2L;
constexpr long kDDGeneric = 0x80004005L;

struct FullScreen {
  bool active = false;  // the DirectDraw object exists
  HWND wnd = nullptr;
  bool exclusive = false;
  short depth = 8;
  HDC backDC = nullptr;
  HBITMAP backBitmap = nullptr;
  // The bitmap the DC was created with, kept so that releaseSurfaces can select it back.
  HGDIOBJ backOld = nullptr;
  unsigned char* backBits = nullptr;
  RGBQUAD palette[256];  // the full-screen palette, attached to the back buffer
  bool locked = false;
  long lastResult = 0;
  // The last step DDInitialize reached. DDCleanup leaves it and lastResult alone, so after a
  // failure 1 means exclusive mode was refused and 3 that the back buffer could not be made.
  int stage = 0;
} dd;

void makePalette() {
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = LogicalPalette.palPalEntry[i];
    dd.palette[i] = {e.peBlue, e.peGreen, e.peRed, 0};
  }
  if (dd.backDC) SetDIBColorTable(dd.backDC, 0, 256, dd.palette);
}

void releaseSurfaces() {
  if (dd.backDC) {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dd.backDC, dd.backOld);
    DeleteObject(dd.backBitmap);
    DeleteDC(dd.backDC);
  }
  dd.backDC = nullptr;
  dd.backBitmap = nullptr;
  dd.backOld = nullptr;
  dd.backBits = nullptr;
  dd.locked = false;
}

bool createSurfaces() {
  releaseSurfaces();
  HostBufferHeader info = BufferHeader;
  info.bmiHeader.biWidth = 640;
  // A negative height makes the bitmap top-down: row 0 comes first in memory and row r starts at r
  // * 640.
  info.bmiHeader.biHeight = -480;
  dd.backDC = CreateCompatibleDC(gdcView);
  if (!dd.backDC) return false;
  void* bits = nullptr;
  dd.backBitmap = CreateDIBSection(dd.backDC, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dd.backBitmap) {
    DeleteDC(dd.backDC);
    dd.backDC = nullptr;
    return false;
  }
  dd.backOld = SelectObject(dd.backDC, dd.backBitmap);
  dd.backBits = static_cast<unsigned char*>(bits);
  return true;
}

}  // namespace

int DDActive() { return dd.active ? 1 : 0; }

int DDInitialize(HWND wnd, int mode) {
  dd.wnd = wnd;
  // Must come before the steps below: while inactive, DDSetCooperative and DDSetDisplayMode return
  // 0, which equals kDDOk, without doing anything.
  dd.active = true;
  dd.stage = 1;
  if ((dd.lastResult = DDSetCooperative(1)) != kDDOk) {
    DDCleanup();
    return 0;
  }
  dd.stage = 2;
  if ((dd.lastResult = DDSetDisplayMode(mode)) != kDDOk) {
    DDCleanup();
    return 0;
  }
  dd.stage = 3;
  if (!createSurfaces()) {
    dd.lastResult = kDDGeneric;
    DDCleanup();
    return 0;
  }
  dd.stage = 4;
  if (!DDRestoreSurfaces()) {
    DDCleanup();
    return 0;
  }
  dd.stage = 5;
  return 1;
}

void DDCleanup() {
  if (dd.wnd && dd.exclusive) platform::setFullScreen(dd.wnd, false);
  dd.exclusive = false;
  releaseSurfaces();
  dd.active = false;
  dd.wnd = nullptr;
}

long DDSetCooperative(int exclusive) {
  if (!dd.active) return 0;
  // A failure to leave full screen is reported as success, but dd.exclusive stays set, so
  // DDCleanup tries again.
  if (!platform::setFullScreen(dd.wnd, exclusive != 0)) return exclusive ? kDDGeneric : kDDOk;
  dd.exclusive = exclusive != 0;
  return kDDOk;
}

void vm_restore() {
  // This only leaves exclusive mode; the back buffer stays and dd remains active.
  if (iDrawType == 2) DDSetCooperative(0);
  if (!fCursorOn) {
    ShowCursor(TRUE);
    fCursorOn = 1;
  }
  if (fSWCursorOn) {
    fSWCursorOn = 0;
    drawCursor(-1, -1);
  }
}

long DDSetDisplayMode(int mode) {
  if (!dd.active) return 0;
  // The platform shows 8-bit pictures only: a 16-bit request ends in 8 bits.
  (void)mode;
  dd.depth = 8;
  return kDDOk;
}

short DDGetDisplayMode() { return dd.depth; }

int DDRestoreSurfaces() {
  if (!dd.active || !dd.backDC) return 0;
  makePalette();
  return 1;
}

void DDRealizePalette() {
  if (!dd.active) return;
  makePalette();
}

HDC DDGetDC(int back) {
  if (!dd.active) return nullptr;
  if (back)
    mono.printf("Getting a DC - Back    ");
  else
    mono.printf("Getting a DC - Front (%d)", (int)iDrawType);
  HDC dc = back ? dd.backDC : gdcView;
  mono.printf("%s", dc ? "Received a DC" : "***NO*** DC  ");
  return dc;
}

void DDReleaseDC(HDC, int) {}

long DDLockSurface(unsigned char** bits, long* pitch) {
  // The inactive result equals kDDOk and leaves the outputs untouched, which is why DDDrawBuffer
  // tests dd.active before it locks.
  if (!dd.active) return 0;
  if (!dd.backBits) return kDDSurfaceLost;
  dd.locked = true;
  if (bits) *bits = dd.backBits;
  // Bitmap rows are padded to a multiple of four bytes; 640 already is one, so pitch and width
  // agree.
  if (pitch) *pitch = 640;
  return kDDOk;
}

long DDUnlockSurface(unsigned char*) {
  if (!dd.active) return 0;
  if (!dd.backBits) return kDDSurfaceLost;
  dd.locked = false;
  return kDDOk;
}

void DDEraseScreen() {
  if (!dd.active || !dd.backBits) return;
  std::memset(dd.backBits, 0, 640 * 480);
}

void DDFlipScreen(void*) {
  if (!dd.active || !dd.backDC || !gdcView) return;
  BitBlt(gdcView, 0, 0, 640, 480, dd.backDC, 0, 0, SRCCOPY);
}

void DDFlipSurface() { DDFlipScreen(nullptr); }

void DDFlipRect(int x, int y, int w, int h) {
  if (!dd.active || !dd.backDC || !gdcView) return;
  BitBlt(gdcView, x, y, w, h, dd.backDC, x, y, SRCCOPY);
}

void DDDrawBuffer(const unsigned char* src) {
  if (!dd.active || !dd.backBits || !src) return;
  DDEraseScreen();
  unsigned char* bits = nullptr;
  long pitch = 0;
  if (DDLockSurface(&bits, &pitch) != kDDOk) return;
  for (int r = 0; r < 480; ++r) std::memcpy(bits + (size_t)r * pitch, src + (size_t)r * 640, 640);
  DDUnlockSurface(bits);
  DDFlipSurface();
}
