// The off-screen surface every module draws into, the ways it reaches the
// display (a window, the window stretched, or the whole screen) and the
// palettes that colour it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win.h"

class OffscreenBuffer {
 public:
  OffscreenBuffer() = default;
  OffscreenBuffer(int16_t w, int16_t h) { Create(w, h); }
  ~OffscreenBuffer() { Destroy(); }
  OffscreenBuffer(const OffscreenBuffer&) = delete;
  OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;

  int Create(int16_t w, int16_t h);
  void Destroy();
  int Resize(int32_t w, int32_t h);
  // Loads colour table entries 0-255 of BufferHeader into the section:
  // these are the colours the window shows.
  void RealizePalette();
  void Fill(int16_t x, int16_t y, int16_t w, int16_t h, unsigned char c);
  // One w x h frame of an image strip (a packed DIB), colour 0 transparent,
  // cut to the buffer.
  void Draw(const void* dib, int16_t x, int16_t y, int16_t w, int16_t h, int16_t frame);
  // The w x h block at (sx, sy) of a packed DIB to (dx, dy); 0 transparent.
  void DrawDib(const void* dib, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t dx, int16_t dy);
  void Copy(int16_t sx, int16_t sy, int16_t w, int16_t h, HDC hdc, int16_t dx, int16_t dy);
  void CopyStretch(int16_t sx, int16_t sy, int16_t sw, int16_t sh, HDC hdc, int16_t dx, int16_t dy, int16_t dw,
                   int16_t dh);

  HDC GetHdc() const { return hdc_; }
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  unsigned char* GetPixels() const { return pixels_; }
  // Bytes from one row of the section to the next (rows are 4-byte aligned).
  size_t GetPitch() const { return ((size_t)width_ + 3) & ~(size_t)3; }

 private:
  HDC hdc_ = nullptr;
  HBITMAP section_ = nullptr;
  unsigned char* pixels_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
};

extern "C++" {
// The display draw type in use now (0 window, 1 stretched, 2 full screen,
// 99 while switching).
extern int32_t iDrawType;

// Colour in, colour out: filled by CreateShadeTable, read by vm_glass_rect.
typedef unsigned char REMAPPAL[256];
extern REMAPPAL remapPal;
}

// ---- presenting ----------------------------------------------------------------

void grBlit(const void* unused);
void grBlitRect(const void* unused, int x, int y, int w, int h);
void update(RECT* r);
void vm_setpage(unsigned char* page, long unused);
void vm_flip(int unused);

// ---- palettes ------------------------------------------------------------------

void vm_setpalentries(int first, int count, const unsigned char* rgb, int flags, int raw);
void vm_realizepalette();
void vm_palselect(const unsigned char* rgb, int flag, int raw);

// ---- surface set-up ----------------------------------------------------------------

BITMAPINFOHEADER* InitBufferHeader(BITMAPINFOHEADER* header);
BITMAPINFOHEADER* GrRecommendDIBFormat(BITMAPINFOHEADER* header);
void FlushSystemPalette();
void ClearSystemPalette();
// 1 bitmap sections, 0 the older library was loaded, 2 neither.
int GrDetectWinG();
int LoadWinG();
void UnloadWinG();
HDC GrCreateDC(HDC hdc);
HBITMAP GrCreateBitmap(HDC hdc, const BITMAPINFO* info, void** bits);
UINT GrSetDIBColorTable(HDC hdc, UINT first, UINT count, const RGBQUAD* rgb);
BOOL GrStretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh);

// ---- full screen ---------------------------------------------------------------------
// Exclusive mode is the platform's full-screen window; the back buffer is an
// 8-bit surface of our own whose flip shows it in the window.

int DDInitialize(HWND wnd, int mode);
void DDCleanup();
long DDSetCooperative(int exclusive);
long DDSetDisplayMode(int mode);
short DDGetDisplayMode();
int DDRestoreSurfaces();
void DDRealizePalette();
HDC DDGetDC(int back);
void DDReleaseDC(HDC hdc, int back);
long DDLockSurface(unsigned char** bits, long* pitch);
long DDUnlockSurface(unsigned char* bits);
void DDEraseScreen();
void DDFlipScreen(void* target);
void DDFlipSurface();
// Shows one rectangle of the back buffer, as a flip shows it all.
void DDFlipRect(int x, int y, int w, int h);
void DDDrawBuffer(const unsigned char* src);
// Whether a full-screen session is up (the host's switching reads it).
int DDActive();

// ---- software cursor -------------------------------------------------------------------

void drawCursor(int x, int y);
// The 32 x 32 software cursor picture (colour 6 is transparent).
void SetCursorPicture(const unsigned char* picture32x32);
// Where the picture stands against the pointer's position (the glove's -10).
void SetCursorOffset(int dx, int dy);
// The position the software cursor was last drawn at (0, 0 before any).
void CursorLastPosition(int* x, int* y);
void WaitForMessageQueueToEmpty(int poll);
