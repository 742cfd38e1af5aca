// The main window's procedure between modules, the program palette and the
// switching between a window and the whole screen.
#include "display.h"

#include <cstring>

#include "vosk/vm/screen.h"
#include "vosk/vm/vm.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"

int32_t fLowColor;
// The type in effect for each module: 2 is the full screen, and TranslateMouseCoords shows how 0,
// 1 and 2 differ. iConfiguredDrawType keeps the type from the settings, so that SetDirectDraw(0)
// can go back to it.
int32_t iModuleDrawType[9];
int32_t iConfiguredDrawType[9];
int32_t fAllColorsByModule[10] = {1, 0, 1, 0, 0, 1, 1, 1, 1, 0};
// 5 is none of the types tested, so the first ComputeDisplayParameters with type 2 takes it as a
// change and enters full screen.
int32_t iLastDrawType = 5;

namespace {
const DWORD kBaseStyle = 0x80CA0000;
bool windowShown = false;
bool swCursorRemembered = false;
int mouseCheckCount = 0;

void PumpMessages() { WaitForMessageQueueToEmpty(0); }
}  // namespace

int32_t CurrentModuleDrawType() {
  return iModuleIndex >= 0 && iModuleIndex < 9 ? iModuleDrawType[iModuleIndex] : 0;
}

void SetupPalette() {
  HDC screen = GetDC(nullptr);
  gdcView = GetDC(hwndApp);
  InitBufferHeader(&BufferHeader.bmiHeader);
  BufferHeader.bmiHeader.biWidth = 640;
  BufferHeader.bmiHeader.biHeight = -480;
  LogicalPalette.palVersion = 0x300;
  LogicalPalette.palNumEntries = 256;
  GetSystemPaletteEntries(screen, 0, 256, LogicalPalette.palPalEntry);
  ReleaseDC(nullptr, screen);
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY& e = LogicalPalette.palPalEntry[i];
    BufferHeader.bmiColors[i] = {e.peBlue, e.peGreen, e.peRed, 0};
    e.peFlags = 0;
  }
  // The 20 fixed system colours replace whatever was read for indexes 0 to 9 and 246 to 255, in
  // the bitmap's table only; LogicalPalette keeps the entries it got.
  static const struct { int index; BYTE r, g, b; } statics[20] = {
      {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},     {3, 128, 128, 0},   {4, 0, 0, 128},
      {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192}, {8, 192, 220, 192}, {9, 166, 202, 240},
      {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0}, {250, 0, 255, 0},
      {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255}, {254, 0, 255, 255}, {255, 255, 255, 255}};
  for (auto& s : statics) BufferHeader.bmiColors[s.index] = {s.b, s.g, s.r, 0};

  HPALETTE old = hpalApp;
  hpalApp = CreatePalette((const LOGPALETTE*)&LogicalPalette);
  SetMapMode(gdcView, MM_TEXT);
  HPALETTE replaced = SelectPalette(gdcView, hpalApp, FALSE);
  if (!old) hpalOrg = replaced;  // the palette the program found, kept for the end
  RealizePalette(gdcView);
  // Deleted only now, after the new palette has been selected and realized.
  if (old) DeleteObject(old);

  // The buffer is made again: whatever drew into the old one (the module
  // reset points the drawing state at it before the switch to full screen)
  // draws into the new one.
  uintptr_t oldPixels = (uintptr_t)pucOsbBuffer;
  osbMain.Destroy();
  osbMain.Create(640, 480);
  pucOsbBuffer = osbMain.GetPixels();
  hdcOsbBuffer = osbMain.GetHdc();
  vm_ScreenBufferMoved(oldPixels, pucOsbBuffer);
}

LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The test for zero keeps an unset uiAutoRunMsg from matching WM_NULL, which is 0.
  if (uiAutoRunMsg && msg == uiAutoRunMsg) return 1;
  switch (msg) {
    case WM_SETFOCUS: fAppActive = 1; return 0;
    case WM_PAINT: DefWindowProcA(wnd, WM_PAINT, 0, 0); return 0;
    case WM_CLOSE: PostQuitMessage(0); return DefWindowProcA(wnd, msg, wp, lp);
    case WM_ACTIVATEAPP: fAppActive = (int)wp; return 0;
    case WM_NCMOUSEMOVE: Main_OnNCMouseMove(wnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (UINT)wp); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wp are used by the system, so they are masked off before comparing.
      // Returning 0 keeps the screen saver and the keyboard menu from starting.
      if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_KEYMENU) return 0;
      return DefWindowProcA(wnd, msg, wp, lp);
    case WM_QUERYNEWPALETTE: return PuntPaletteRealize(wnd) & 0xffff;
    case WM_PALETTECHANGED:
      // The window's own realizing can send this message too; answering it would go round in
      // circles.
      if ((HWND)wp != wnd) PuntPaletteRealize(wnd);
      return 0;
  }
  return ibDefWindowProc(wnd, msg, wp, lp);
}

void CheckWindowState() {
  char value[256];
  Settings.GetString("Overall", "Screen", "Std", value, sizeof value);
  // Only the exact word Window gives type 0; anything else, the default included, gives the full
  // screen for all nine modules.
  int type = std::strcmp(value, "Window") == 0 ? 0 : 2;
  for (int i = 0; i < 9; ++i) iModuleDrawType[i] = iConfiguredDrawType[i] = type;
  iDrawType = type;
}

void ComputeDisplayParameters(int first) {
  if (first && iDrawType != 2) DefaultMainWindowSize(0);
  if (iLastDrawType == 2 && iDrawType != 2)
    ToggleDirectDraw(0);
  else if (iDrawType == 2 && iLastDrawType != 2)
    ToggleDirectDraw(1);
  if (first) {
    ShowWindow(hwndApp, SW_SHOW);
    windowShown = true;
  }
}

void DefaultMainWindowSize(UINT flags) {
  if (!hwndApp) return;
  if (iDrawType == 2) {
    SetWindowLongA(hwndApp, GWL_STYLE, (LONG)(kBaseStyle & 0xFF3FFFFF));
    SetWindowPos(hwndApp, HWND_NOTOPMOST, 0, 0, 640, 480, 0);
    return;
  }
  RECT r{0, 0, 640, 480};
  if (sModule == 10) {
    // AdjustWindowRect makes no room for scroll bars even if the style has them, so the width of
    // the vertical one is added by hand.
    AdjustWindowRect(&r, kBaseStyle | WS_VSCROLL | WS_HSCROLL, TRUE);
    r.right += GetSystemMetrics(SM_CXVSCROLL);
    r.bottom += GetSystemMetrics(SM_CYCAPTION);
  } else {
    AdjustWindowRect(&r, kBaseStyle, FALSE);
  }
  SetWindowLongA(hwndApp, GWL_STYLE, (LONG)kBaseStyle);
  int w = r.right - r.left, h = r.bottom - r.top;
  // Centres the whole frame: one 646 wide on a 1024 screen starts at x = 189.
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(hwndApp, HWND_NOTOPMOST, x, y, w, h, flags);
}

// Only records the type and, when leaving, points drawing back at the off-screen buffer; the
// window itself is ToggleDirectDraw's part.
void SetDirectDraw(int on) {
  if (on) {
    if (iModuleIndex >= 0 && iModuleIndex < 9) iModuleDrawType[iModuleIndex] = 2;
    iDrawType = 2;
    return;
  }
  vm_dstptr = vm_srcptr = vm_scrnptr = vm_buffptr = pucOsbBuffer;
  vm_scaninc = 640;
  int type = iModuleIndex >= 0 && iModuleIndex < 9 ? iConfiguredDrawType[iModuleIndex] : 0;
  if (iModuleIndex >= 0 && iModuleIndex < 9) iModuleDrawType[iModuleIndex] = type;
  iDrawType = type;
}

// Palette and off-screen buffer are made again in both directions before the window changes. Going
// back, SetDirectDraw must come before DefaultMainWindowSize, which chooses style and size by
// iDrawType.
void ToggleDirectDraw(int on) {
  SetupPalette();
  if (on) {
    DefaultMainWindowSize(0);
    int ok = DDInitialize(hwndApp, fLowColor);
    PumpMessages();
    if (ok) {
      SetDirectDraw(1);
    } else {
      // No full screen to be had: the module stays in the window.
      iDrawType = 0;
      if (iModuleIndex >= 0 && iModuleIndex < 9) iModuleDrawType[iModuleIndex] = 0;
      DefaultMainWindowSize(0);
    }
  } else {
    // 99 matches no type, so TranslateMouseCoords leaves the mouse position alone during the
    // switch.
    iDrawType = 99;
    DDCleanup();
    PumpMessages();
    SetDirectDraw(0);
    DefaultMainWindowSize(0);
    PumpMessages();
    InvalidateRect(nullptr, nullptr, TRUE);
  }
  ShowWindow(hwndApp, SW_SHOW);
  windowShown = true;
}

// The platform's boxes show over the full-screen window: leaving full screen
// for one only dropped the picture to a 640 x 480 window in the corner, and
// a wide box centred on that window ran off the screen's left edge.
void PrepareForGDIWindow() {
  // ShowCursor counts its calls, so fCursorOn guards against a second TRUE that one FALSE could
  // not undo.
  if (!fCursorOn) {
    ShowCursor(TRUE);
    fCursorOn = 1;
  }
  if (fSWCursorOn) {
    swCursorRemembered = true;
    fSWCursorOn = 0;
    drawCursor(-1, -1);
    grBlit(nullptr);
  }
}

void ReturnFromGDIWindow() {
  if (fCursorOn) {
    ShowCursor(FALSE);
    fCursorOn = 0;
  }
  if (swCursorRemembered) fSWCursorOn = 1;
}

void doMouseOverAppCheck() {
  if (++mouseCheckCount % 800 != 0) return;
  POINT p;
  RECT r;
  GetCursorPos(&p);
  GetWindowRect(hwndApp, &r);
  bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  // Over the window one cursor is enough: both on drops the software one, both off brings it in,
  // and exactly one on is left alone.
  if (inside) {
    if (fCursorOn && fSWCursorOn) {
      drawCursor(-1, -1);
      fSWCursorOn = 0;
      grBlit(nullptr);
    } else if (!fCursorOn && !fSWCursorOn) {
      fSWCursorOn = 1;
      drawCursor(-2, -2);
    }
  } else if (fSWCursorOn) {
    drawCursor(-1, -1);
    fSWCursorOn = 0;
    grBlit(nullptr);
  }
}

void Main_OnNCMouseMove(HWND wnd, int x, int y, UINT hit) {
  // Just outside the 640 x 480 picture; TranslateMouseCoords cannot give these values, as it stops
  // at 639 and 479.
  mouse_x = 641;
  mouse_y = 481;
  if (!fCursorOn) {
    ShowCursor(TRUE);
    fCursorOn = 1;
  }
  DefWindowProcA(wnd, WM_NCMOUSEMOVE, hit, MAKELPARAM(x, y));
}

void TranslateMouseCoords(int x, int y) {
  switch (iDrawType) {
    case 0:
      x -= (int)ulXOffset;
      y -= (int)ulYOffset;
      break;
    case 1: {
      RECT r;
      GetClientRect(hwndApp, &r);
      // Scales the client area to 640 x 480: x = 1000 in a client 1280 wide gives 500. The tests
      // keep a client of zero size from dividing by zero.
      if (r.right > 0) x = x * 640 / r.right;
      if (r.bottom > 0) y = y * 480 / r.bottom;
      break;
    }
    case 2: {
      POINT p{x, y};
      ClientToScreen(hwndApp, &p);
      x = p.x;
      y = p.y;
      break;
    }
    default:
      return;
  }
  mouse_x = (int16_t)(x < 0 ? 0 : x > 639 ? 639 : x);
  mouse_y = (int16_t)(y < 0 ? 0 : y > 479 ? 479 : y);
}

// Repaints only when realizing changed some palette entries, and returns their number. Without
// hwndAppBack there is nothing to realize and the result is 1.
int PuntPaletteRealize(HWND) {
  if (!hwndAppBack) return 1;
  HDC dc = GetDC(hwndAppBack);
  int changed = 0;
  if (hpalApp) {
    SelectPalette(dc, hpalApp, FALSE);
    changed = (int)RealizePalette(dc);
  }
  ReleaseDC(hwndAppBack, dc);
  if (changed) InvalidateRect(hwndAppBack, nullptr, TRUE);
  return changed;
}

void Main_OnDisplayChange(int, DWORD) {}
