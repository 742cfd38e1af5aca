#include "screen.h"

#include <cstring>

#include "../launcher/host.h"
#include "../twoplayer/multiplayer.h"
#include "platform/win.h"

int32_t iDrawType;

int OffscreenBuffer::Create(int16_t w, int16_t h) {
  Destroy();
  BufferHeader.bmiHeader.biWidth = w;
  BufferHeader.bmiHeader.biHeight = -h;
  hdc_ = CreateCompatibleDC(gdcView);
  if (!hdc_) return 0;
  SetMapMode(hdc_, MM_TEXT);
  void* bits = nullptr;
  section_ = CreateDIBSection(hdc_, (const BITMAPINFO*)&BufferHeader, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section_) {
    DeleteDC(hdc_);
    hdc_ = nullptr;
    return 0;
  }
  oldBitmap_ = SelectObject(hdc_, section_);
  pixels_ = (unsigned char*)bits;
  width_ = (uint16_t)w;
  height_ = (uint16_t)h;
  std::memset(pixels_, 0, (size_t)width_ * height_);
  return 1;
}

void OffscreenBuffer::Destroy() {
  if (!hdc_) return;
  SelectObject(hdc_, oldBitmap_);
  DeleteObject(section_);
  DeleteDC(hdc_);
  hdc_ = nullptr;
  section_ = nullptr;
  pixels_ = nullptr;
  oldBitmap_ = nullptr;
  width_ = height_ = 0;
}

int OffscreenBuffer::Resize(int32_t w, int32_t h) {
  if (!hdc_) return Create((int16_t)w, (int16_t)h);
  BufferHeader.bmiHeader.biWidth = w;
  BufferHeader.bmiHeader.biHeight = -h;
  void* bits = nullptr;
  HBITMAP s = CreateDIBSection(hdc_, (const BITMAPINFO*)&BufferHeader, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!s) return 0;
  SelectObject(hdc_, s);
  DeleteObject(section_);
  section_ = s;
  pixels_ = (unsigned char*)bits;
  width_ = (uint16_t)w;
  height_ = (uint16_t)h;
  std::memset(pixels_, 0, (size_t)width_ * height_);
  return 1;
}

void OffscreenBuffer::RealizePalette() {
  if (hdc_) SetDIBColorTable(hdc_, 0, 256, BufferHeader.bmiColors);
}

void OffscreenBuffer::Fill(int16_t x, int16_t y, int16_t w, int16_t h, unsigned char c) {
  if (!pixels_) return;
  for (int r = 0; r < h; ++r) std::memset(pixels_ + (size_t)(y + r) * width_ + x, c, (size_t)w);
}

BITMAPINFOHEADER* InitBufferHeader(BITMAPINFOHEADER* h) {
  h->biSize = 40;
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  h->biSizeImage = 0;
  h->biClrUsed = 0;
  h->biClrImportant = 0;
  return h;
}

void FlushSystemPalette() {
  struct {
    WORD version, count;
    PALETTEENTRY e[256];
  } black{};
  black.version = 0x300;
  black.count = 256;
  for (auto& e : black.e) e = {0, 0, 0, PC_NOCOLLAPSE};
  HDC screen = GetDC(nullptr);
  HPALETTE pal = CreatePalette((const LOGPALETTE*)&black);
  HPALETTE old = SelectPalette(screen, pal, FALSE);
  RealizePalette(screen);
  if (old) SelectPalette(screen, old, FALSE);
  DeleteObject(pal);
  ReleaseDC(nullptr, screen);
}

// Bitmap sections exist here: the 16-bit extension library is never needed.
int LoadWinG() { return 1; }
void UnloadWinG() {}

namespace {
bool ddActive = false;
HWND ddWindow = nullptr;
const unsigned char* cursorPicture = nullptr;
unsigned char cursorSave[32 * 32];
unsigned char* cursorBuffer = nullptr;
int cursorX = 320, cursorY = 240;

// The arrow the program shows until the toolkit installs its own.
const unsigned char* defaultCursor() {
  static unsigned char pic[32 * 32];
  static bool made = false;
  if (!made) {
    std::memset(pic, 6, sizeof pic);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x <= y && x < 12; ++x) {
        bool edge = x == 0 || x == y || y == 17 || (x == 11);
        pic[y * 32 + x] = edge ? 0 : 255;
      }
    made = true;
  }
  return pic;
}
}  // namespace

int DDActive() { return ddActive ? 1 : 0; }

int DDInitialize(HWND wnd, int) {
  ddWindow = wnd;
  if (!platform::setFullScreen(wnd, true)) {
    DDCleanup();
    return 0;
  }
  ddActive = true;
  return 1;
}

void DDCleanup() {
  if (ddWindow) platform::setFullScreen(ddWindow, false);
  ddActive = false;
  ddWindow = nullptr;
}

long DDSetCooperative(int exclusive) {
  if (!ddActive) return 0;
  platform::setFullScreen(ddWindow, exclusive != 0);
  return 0;
}

void grBlit(const void*) {
  switch (iDrawType) {
    case 0:
      BitBlt(gdcView, (int)ulXOffset, (int)ulYOffset, 640, 480, hdcOsbBuffer, 0, 0, SRCCOPY);
      break;
    case 1: {
      RECT r;
      GetClientRect(hwndApp, &r);
      StretchBlt(gdcView, 0, 0, r.right, r.bottom, hdcOsbBuffer, 0, 0, 640, 480, SRCCOPY);
      break;
    }
    case 2:
      if (ddActive) BitBlt(gdcView, 0, 0, 640, 480, hdcOsbBuffer, 0, 0, SRCCOPY);
      break;
    default:
      break;
  }
}

void SetCursorPicture(const unsigned char* picture) { cursorPicture = picture; }

void drawCursor(int x, int y) {
  if (fExitting || !fSWCursorOn || !pucOsbBuffer) return;
  if (!cursorBuffer) cursorBuffer = cursorSave;
  if (x == -2 && y == -2) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwndApp, &p);
    x = p.x;
    y = p.y;
  }
  if (x < 1 || y < 1) {
    x = cursorX;
    y = cursorY;
  } else {
    cursorX = x < 640 - 5 ? x : 640 - 5;
    cursorY = y < 480 - 5 ? y : 480 - 5;
    x = cursorX;
    y = cursorY;
  }
  const unsigned char* pic = cursorPicture ? cursorPicture : defaultCursor();
  int w = 640 - x < 32 ? 640 - x : 32;
  int h = 480 - y < 32 ? 480 - y : 32;
  for (int r = 0; r < h; ++r) std::memcpy(cursorBuffer + r * 32, pucOsbBuffer + (size_t)(y + r) * 640 + x, (size_t)w);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (pic[r * 32 + c] != 6) pucOsbBuffer[(size_t)(y + r) * 640 + x + c] = pic[r * 32 + c];
  grBlit(nullptr);
  for (int r = 0; r < h; ++r) std::memcpy(pucOsbBuffer + (size_t)(y + r) * 640 + x, cursorBuffer + r * 32, (size_t)w);
}

void WaitForMessageQueueToEmpty(int poll) {
  if (!fExitting) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (fExitting) break;
    }
  }
  if (poll && (AMultiPlayer.IsInitialized() || AMultiPlayer.IsOver())) AMultiPlayer.Poll();
}
