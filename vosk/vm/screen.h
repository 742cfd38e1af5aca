// The off-screen surface every module draws into and the ways it reaches
// the display: a window, or the whole screen.
#pragma once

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
  void RealizePalette();
  void Fill(int16_t x, int16_t y, int16_t w, int16_t h, unsigned char c);

  HDC GetHdc() const { return hdc_; }
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  unsigned char* GetPixels() const { return pixels_; }

 private:
  HDC hdc_ = nullptr;
  HBITMAP section_ = nullptr;
  unsigned char* pixels_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
};

// The display draw type in use now (0 window, 1 stretched, 2 full screen,
// 99 while switching).
extern int32_t iDrawType;

BITMAPINFOHEADER* InitBufferHeader(BITMAPINFOHEADER* header);
void FlushSystemPalette();
int LoadWinG();
void UnloadWinG();

int DDInitialize(HWND wnd, int lowColor);
void DDCleanup();
long DDSetCooperative(int exclusive);
int DDActive();

void grBlit(const void* unused);
void drawCursor(int x, int y);
// The 32 x 32 software cursor picture (colour 6 is transparent).
void SetCursorPicture(const unsigned char* picture32x32);
void WaitForMessageQueueToEmpty(int poll);
