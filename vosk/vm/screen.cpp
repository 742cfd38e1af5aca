/*
 * Keeps 8-bit pictures in memory bitmaps, draws into them and puts them on the display in the way
 * iDrawType selects. OffscreenBuffer wraps a device context and a bitmap section, so the same
 * pixels can be written through a pointer or copied by GDI. The sections take their format and
 * colours from the shared BufferHeader, which has to be set up before Create. The presenting
 * functions read hdcOsbBuffer, while drawCursor borrows a patch of pucOsbBuffer, shows it and puts
 * the old pixels back before returning.
 */
#include "screen.h"

#include <algorithm>
#include <cstring>

#include "vosk/host/host.h"
#include "vosk/io/mono.h"
#include "dib_layout.h"
#include "vm.h"
#include "platform/win.h"

int32_t iDrawType;
REMAPPAL remapPal;

// Builds in the order Destroy undoes: context, section, selection. A failure returns 0 with hdc_
// null, the state the other methods test for before they touch the surface. The new size also
// stays behind in the shared BufferHeader.
int OffscreenBuffer::Create(int16_t w, int16_t h) {
  Destroy();
  BufferHeader.bmiHeader.biWidth = w;
  // The minus sign makes the section top-down, so row 0 is the top line and row y starts at y *
  // GetPitch().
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
  // The context's first bitmap is kept because Destroy must select it back: GDI does not delete a
  // bitmap that is still selected.
  oldBitmap_ = SelectObject(hdc_, section_);
  pixels_ = (unsigned char*)bits;
  width_ = (uint16_t)w;
  height_ = (uint16_t)h;
  // GetPitch() is computed from width_, so the size has to be stored before this clear. A width of
  // 5 gives rows of 8 bytes.
  std::memset(pixels_, 0, GetPitch() * height_);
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

// Swaps in a new, zeroed section under the same context, so handles from GetHdc() stay valid while
// pointers from GetPixels() do not. When no section can be made, the current one stays selected
// and 0 is returned.
int OffscreenBuffer::Resize(int32_t w, int32_t h) {
  if (!hdc_) return Create((int16_t)w, (int16_t)h);
  BufferHeader.bmiHeader.biWidth = w;
  BufferHeader.bmiHeader.biHeight = -h;
  void* bits = nullptr;
  HBITMAP s = CreateDIBSection(hdc_, (const BITMAPINFO*)&BufferHeader, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!s) return 0;
  // Selecting the new section releases the former one, which can then be deleted. oldBitmap_ is
  // left alone, as it still names the context's first bitmap.
  SelectObject(hdc_, s);
  DeleteObject(section_);
  section_ = s;
  pixels_ = (unsigned char*)bits;
  width_ = (uint16_t)w;
  height_ = (uint16_t)h;
  std::memset(pixels_, 0, GetPitch() * height_);
  return 1;
}

void OffscreenBuffer::RealizePalette() {
  if (hdc_) SetDIBColorTable(hdc_, 0, 256, BufferHeader.bmiColors);
}

void OffscreenBuffer::Fill(int16_t x, int16_t y, int16_t w, int16_t h, unsigned char c) {
  if (!pixels_) return;
  for (int r = 0; r < h; ++r) std::memset(pixels_ + (size_t)(y + r) * GetPitch() + x, c, (size_t)w);
}

// Fills in the format and leaves width and height to the caller. With 8 bits and biClrUsed 0, GDI
// takes the colour table to have all 256 entries.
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

// Realizes 256 black entries on the screen's context. PC_NOCOLLAPSE asks for a slot for each
// entry; without it the equal blacks would be matched to one existing colour and displace nothing.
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
  // The former palette goes back first, so that the black one is no longer selected when it is
  // deleted.
  if (old) SelectPalette(screen, old, FALSE);
  DeleteObject(pal);
  ReleaseDC(nullptr, screen);
}

void OffscreenBuffer::Draw(const void* dib, int16_t x, int16_t y, int16_t w, int16_t h, int16_t frame) {
  if (!pixels_ || !dib || w <= 0 || h <= 0 || frame < 0) return;
  BITMAPINFOHEADER bh = vmdib::header(dib);
  if (bh.biWidth <= 0) return;
  const unsigned char* bits = static_cast<const unsigned char*>(dib) + vmdib::pixelOffset(bh);
  // Frames are counted left to right, then down. With a strip 8 wide and w = 4, perRow is 2: frame
  // 1 starts at (4, 0) and frame 2 at (0, h).
  int perRow = bh.biWidth / w;
  // A strip narrower than one frame gives 0 here, which would divide by zero below.
  if (perRow < 1) perRow = 1;
  int fx = w * (frame % perRow), fy = h * (frame / perRow);
  // Cut the target to the buffer; touching edges still overlap.
  int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
  if (x1 < 0 || y1 < 0 || x0 > width_ || y0 > height_) return;
  int cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
  int cx1 = x1 > width_ ? width_ : x1, cy1 = y1 > height_ ? height_ : y1;
  for (int ty = cy0; ty < cy1; ++ty) {
    // Taking x0 off lets src and dst share the index tx. For x = -2 and frame 0, the first visible
    // column tx = 0 reads column 2 of the frame.
    const unsigned char* src = bits + (size_t)(fy + ty - y0) * bh.biWidth + fx - x0;
    unsigned char* dst = pixels_ + (size_t)ty * GetPitch();
    for (int tx = cx0; tx < cx1; ++tx)
      if (src[tx]) dst[tx] = src[tx];
  }
}

void OffscreenBuffer::DrawDib(const void* dib, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t dx, int16_t dy) {
  if (!pixels_ || !dib || w <= 0 || h <= 0) return;
  BITMAPINFOHEADER bh = vmdib::header(dib);
  const unsigned char* bits = static_cast<const unsigned char*>(dib) + vmdib::pixelOffset(bh);
  for (int r = 0; r < h; ++r) {
    const unsigned char* src = bits + (ptrdiff_t)(sy + r) * bh.biWidth + sx;
    unsigned char* dst = pixels_ + (ptrdiff_t)(dy + r) * (ptrdiff_t)GetPitch() + dx;
    for (int c = 0; c < w; ++c)
      if (src[c]) dst[c] = src[c];
  }
}

void OffscreenBuffer::Copy(int16_t sx, int16_t sy, int16_t w, int16_t h, HDC hdc, int16_t dx, int16_t dy) {
  if (!hdc_) return;
  BitBlt(hdc, dx, dy, w, h, hdc_, sx, sy, SRCCOPY);
}

void OffscreenBuffer::CopyStretch(int16_t sx, int16_t sy, int16_t sw, int16_t sh, HDC hdc, int16_t dx, int16_t dy,
                                  int16_t dw, int16_t dh) {
  if (!hdc_) return;
  if (dw >= 0 && dh >= 0) {
    GrStretchBlt(hdc, dx, dy, dw, dh, hdc_, sx, sy, sw, sh);
    return;
  }
  // A negative target size mirrors: the picture keeps its place from dx
  // (dy) to dx - dw (dy - dh), its first column at the far edge. It is made in a scratch surface and copied from there.
  int mw = dw < 0 ? -dw : dw, mh = dh < 0 ? -dh : dh;
  if (mw == 0 || mh == 0 || sw <= 0 || sh <= 0) return;
  // Works on a copy, so the shared header keeps its size while the scratch surface gets the same
  // colour table and indices keep their colours.
  HostBufferHeader info = BufferHeader;
  info.bmiHeader.biWidth = mw;
  info.bmiHeader.biHeight = -mh;
  HDC tmp = CreateCompatibleDC(hdc_);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(tmp, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) {
    DeleteDC(tmp);
    return;
  }
  HGDIOBJ old = SelectObject(tmp, bmp);
  unsigned char* out = static_cast<unsigned char*>(bits);
  size_t pitch = ((size_t)mw + 3) & ~(size_t)3;
  for (int r = 0; r < mh; ++r) {
    int fr = sy + (int)((int64_t)(dh < 0 ? mh - 1 - r : r) * sh / mh);
    for (int c = 0; c < mw; ++c) {
      // Scales the column and, for a negative width, counts it from the far end. With sw = 4 and
      // dw = -4, column 0 reads source column 3 and column 3 reads 0.
      int fc = sx + (int)((int64_t)(dw < 0 ? mw - 1 - c : c) * sw / mw);
      // Source positions outside the buffer give colour 0 instead of being read.
      bool inside = pixels_ && fr >= 0 && fr < height_ && fc >= 0 && fc < width_;
      out[(size_t)r * pitch + c] = inside ? pixels_[(size_t)fr * GetPitch() + fc] : 0;
    }
  }
  BitBlt(hdc, dx, dy, mw, mh, tmp, 0, 0, SRCCOPY);
  SelectObject(tmp, old);
  DeleteObject(bmp);
  DeleteDC(tmp);
}

// ---- the surface's library --------------------------------------------------------
// Bitmap sections exist on every system this runs on: the older library for
// systems without them is never loaded.

namespace {
int winGState = 1;
}

int GrDetectWinG() {
  // GetVersionExA checks the size field, so it must be set before the call.
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  winGState = info.dwPlatformId == VER_PLATFORM_WIN32s ? 2 : 1;
  return winGState;
}

// Loads nothing: it answers 1 when bitmap sections can be used and 0 otherwise.
int LoadWinG() { return GrDetectWinG() == 1; }
void UnloadWinG() {}

HDC GrCreateDC(HDC hdc) { return CreateCompatibleDC(hdc); }

HBITMAP GrCreateBitmap(HDC hdc, const BITMAPINFO* info, void** bits) {
  return CreateDIBSection(hdc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

UINT GrSetDIBColorTable(HDC hdc, UINT first, UINT count, const RGBQUAD* rgb) {
  return SetDIBColorTable(hdc, first, count, rgb);
}

BOOL GrStretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY);
}

BITMAPINFOHEADER* GrRecommendDIBFormat(BITMAPINFOHEADER* h) { return InitBufferHeader(h); }

void ClearSystemPalette() { FlushSystemPalette(); }

// ---- presenting ---------------------------------------------------------------------

void grBlit(const void*) {
  // Draw type 99 matches no case, so a blit made while the mode is switching shows nothing.
  switch (iDrawType) {
    case 0:
      BitBlt(gdcView, (int)ulXOffset, (int)ulYOffset, 640, 480, hdcOsbBuffer, 0, 0, SRCCOPY);
          break;
    case 1: {
      RECT r{0, 0, 640, 480};
      // The picture is scaled to the client area as it is at this moment, so a resized window
      // needs no other bookkeeping.
      GetClientRect(hwndApp, &r);
      GrStretchBlt(gdcView, 0, 0, r.right, r.bottom, hdcOsbBuffer, 0, 0, 640, 480);
          break;
    }
    case 2: {
      HDC back = DDGetDC(1);
      if (back) {
        BitBlt(back, 0, 0, 640, 480, hdcOsbBuffer, 0, 0, SRCCOPY);
        // The context is given back before the flip, so the copy is finished when the back buffer
        // is shown.
        DDReleaseDC(back, 1);
        DDFlipSurface();
      }
      break;
    }
    default:
      break;
  }
}

void grBlitRect(const void*, int x, int y, int w, int h) {
  switch (iDrawType) {
    case 0:
    case 1:
      BitBlt(gdcView, x, y, w, h, hdcOsbBuffer, x, y, SRCCOPY);
          break;
    case 2: {
      // In full screen the rectangle goes straight to the front surface without a flip, and is
      // dropped while another window is active.
      if (GetActiveWindow() != hwndApp) break;
      HDC front = DDGetDC(0);
      if (front) {
        BitBlt(front, x, y, w, h, hdcOsbBuffer, x, y, SRCCOPY);
        DDReleaseDC(front, 0);
      }
      break;
    }
    default:
      break;
  }
}

void update(RECT* r) {
  // right and bottom are exclusive: {100, 50, 110, 60} is 10 x 10 pixels. A null rectangle shows
  // the whole surface.
  if (r)
    grBlitRect(nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top);
  else
    vm_setpage(vm_dstptr, 0);
}

// The page argument is ignored, as there is one buffer to show.
void vm_setpage(unsigned char*, long) { grBlit(nullptr); }
void vm_flip(int) { grBlit(nullptr); }

namespace {
// Only the pointer is held, so the picture must outlive its use here; null selects the built-in
// arrow.
const unsigned char* cursorPicture = nullptr;
unsigned char cursorSave[32 * 32];
int cursorDX = 0, cursorDY = 0;
// The last position the cursor was asked at; 0, 0 until one is given.
int cursorX = 0, cursorY = 0;
// Where the picture stands on the window now (empty when nowhere).
RECT cursorShown{0, 0, 0, 0};

// The arrow the program shows until the toolkit installs its own.
const unsigned char* defaultCursor() {
  static unsigned char pic[32 * 32];
  static bool made = false;
  if (!made) {
    std::memset(pic, 6, sizeof pic);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x <= y && x < 12; ++x) {
        // Row y runs from column 0 to y, at most 11, with 0 on the outline and 255 inside. Row 5
        // is 0 at columns 0 and 5 and 255 between them; the rest stays 6, which is transparent.
        bool edge = x == 0 || x == y || y == 17 || (x == 11);
        pic[y * 32 + x] = edge ? 0 : 255;
      }
    made = true;
  }
  return pic;
}

// Shows one part of the buffer as grBlit shows it all.
void showArea(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  switch (iDrawType) {
    case 0:
      BitBlt(gdcView, (int)ulXOffset + r.left, (int)ulYOffset + r.top, w, h, hdcOsbBuffer, r.left, r.top, SRCCOPY);
      break;
    case 2: {
      HDC back = DDGetDC(1);
      if (back) {
        BitBlt(back, r.left, r.top, w, h, hdcOsbBuffer, r.left, r.top, SRCCOPY);
        DDReleaseDC(back, 1);
        DDFlipRect(r.left, r.top, w, h);
      }
      break;
    }
    default:
      // A stretched window would need the rectangle scaled, so the whole picture is shown instead.
      grBlit(nullptr);
      break;
  }
}
}  // namespace

void SetCursorPicture(const unsigned char* picture) { cursorPicture = picture; }

void SetCursorOffset(int dx, int dy) {
  cursorDX = dx;
  cursorDY = dy;
}

void CursorLastPosition(int* x, int* y) {
  if (x) *x = cursorX;
  if (y) *y = cursorY;
}

void drawCursor(int x, int y) {
  // Position (-2, -2) means the system pointer's place. Other values below 1 redraw at the last
  // position, which is also the fallback when the pointer cannot be read.
  if (fExitting || !fSWCursorOn || !pucOsbBuffer) return;
  if (x == -2 && y == -2) {
    POINT p;
    if (GetCursorPos(&p) && ScreenToClient(hwndApp, &p)) {
      x = p.x;
      y = p.y;
    }
  }
  if (x < 1 || y < 1) {
    x = cursorX;
    y = cursorY;
  } else {
    cursorX = x = x < vm_width - 5 ? x : vm_width - 5;
    cursorY = y = y < vm_height - 5 ? y : vm_height - 5;
  }
  if (x < 1 || y < 1) return;  // no position yet
  const unsigned char* pic = cursorPicture ? cursorPicture : defaultCursor();
  // The picture's own offset (the glove points left of its box), cut to the screen.
  int px = x + cursorDX, py = y + cursorDY;
  // c0 and r0 are the first visible column and row of the picture, w and h the ends. px = -10
  // gives c0 = 10; px = 635 gives w = 5.
  int c0 = px < 0 ? -px : 0, r0 = py < 0 ? -py : 0;
  int w = 640 - px < 32 ? 640 - px : 32;
  int h = 480 - py < 32 ? 480 - py : 32;
  RECT now{0, 0, 0, 0};
  if (w > c0 && h > r0) now = RECT{px + c0, py + r0, px + w, py + h};
  // The picture goes on the window where it was and where it is now: the
  // rest of the window is as it was, and it is shown with the next pass of
  // the message loop.
  RECT area = now;
  // The area grows to cover the old place too, so one copy both erases the old cursor and shows
  // the new one.
  if (cursorShown.right > cursorShown.left) {
    if (area.right > area.left) {
      area.left = std::min(area.left, cursorShown.left);
      area.top = std::min(area.top, cursorShown.top);
      area.right = std::max(area.right, cursorShown.right);
      area.bottom = std::max(area.bottom, cursorShown.bottom);
    } else {
      area = cursorShown;
    }
  }
  size_t span = (size_t)(w - c0);
  // The pixels must be saved before the picture overwrites them, since the last loop restores them
  // from here.
  for (int r = r0; r < h; ++r)
    std::memcpy(cursorSave + r * 32 + c0, pucOsbBuffer + (size_t)(py + r) * 640 + px + c0, span);
  for (int r = r0; r < h; ++r)
    for (int c = c0; c < w; ++c)
      if (pic[r * 32 + c] != 6) pucOsbBuffer[(size_t)(py + r) * 640 + px + c] = pic[r * 32 + c];
  // Must come between drawing and restoring: the buffer holds the cursor just for this copy, so
  // later drawing does not mix with it.
  showArea(area);
  cursorShown = now;
  for (int r = r0; r < h; ++r)
    std::memcpy(pucOsbBuffer + (size_t)(py + r) * 640 + px + c0, cursorSave + r * 32 + c0, span);
}
