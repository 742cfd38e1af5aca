// Module 2 as the drawing tests need it, built only for them: it draws a
// play diagram on its window and on an off-screen bitmap with the GDI calls
// the editor uses (figures, text in its three faces, a dotted frame, an
// exclusive-or copy), keeps the window's picture as "editor_window.png",
// asks its choice dialog (three buttons) and the play-or-simulate question,
// prints one page through the print dialog with an abort procedure and
// the world transform reset, and returns to the front end.
#include <cstdio>
#include <cstring>

#include "headless.h"
#include "launcher/host.h"
#include "win.h"

namespace {

FILE* logFile;

void note(const char* what, long value) {
  if (logFile) std::fprintf(logFile, "%s=%ld\n", what, value);
}

BOOL keepPrinting(HDC, int) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  return TRUE;
}

void text(HDC dc, const char* face, int height, int weight, int x, int y, const char* s) {
  HFONT f = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, f);
  TextOutA(dc, x, y, s, (int)std::strlen(s));
  SelectObject(dc, old);
  DeleteObject(f);
}

// The diagram: a black field with a white frame, three lines across, an
// offence of circles and a defence of crosses.
void diagram(HDC dc, int w, int h) {
  RECT r{0, 0, w, h};
  FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  FrameRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  for (int k = 1; k <= 3; ++k) {
    MoveToEx(dc, 1, h * k / 4, nullptr);
    LineTo(dc, w - 1, h * k / 4);
  }
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int k = 0; k < 5; ++k) Ellipse(dc, 30 + k * 28, h / 2 + 6, 44 + k * 28, h / 2 + 20);
  for (int k = 0; k < 4; ++k) {
    int x = 44 + k * 28, y = h / 2 - 20;
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 12, y + 12);
    MoveToEx(dc, x + 12, y, nullptr);
    LineTo(dc, x, y + 12);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// Dialog 114 with three labels, as the editor's questions use it: the
// number of the button pressed.
INT_PTR choiceProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  static const int ids[] = {1111, 1112, 1132, 1130, 1131, 1133, 1134, 1135};
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(dlg, 1140, "Print the play Slant 32?");
    const char* labels[] = {"Print", "Cancel", "Help"};
    for (int i = 0; i < 8; ++i) {
      if (i < 3)
        SetDlgItemTextA(dlg, ids[i], labels[i]);
      else
        ShowWindow(GetDlgItem(dlg, ids[i]), SW_HIDE);
    }
    // Shorter by the five buttons not shown.
    RECT a, b, w;
    GetWindowRect(GetDlgItem(dlg, ids[0]), &a);
    GetWindowRect(GetDlgItem(dlg, ids[1]), &b);
    GetWindowRect(dlg, &w);
    SetWindowPos(dlg, HWND_TOPMOST, w.left, w.top, w.right - w.left, w.bottom - w.top - 5 * (b.top - a.top), 0);
    return TRUE;
  }
  if (msg == WM_COMMAND)
    for (int i = 0; i < 8; ++i)
      if (LOWORD(wp) == ids[i]) EndDialog(dlg, i + 1);
  return FALSE;
}

INT_PTR loadSelectProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(wp) == 1006 || LOWORD(wp) == 1007)) EndDialog(dlg, LOWORD(wp) == 1006);
  return msg == WM_INITDIALOG;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  logFile = std::fopen("editor.log", "w");
  HDC win = GetDC(hwndApp);
  RECT all{0, 0, 640, 480};
  FillRect(win, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));

  // The off-screen picture of the window's colours, copied on by exclusive or.
  HDC mem = CreateCompatibleDC(win);
  HBITMAP picture = CreateCompatibleBitmap(win, 200, 120);
  HGDIOBJ oldBitmap = SelectObject(mem, picture);
  diagram(mem, 200, 120);
  note("blit", BitBlt(win, 40, 40, 200, 120, mem, 0, 0, SRCCOPY));
  note("xor", BitBlt(win, 300, 40, 200, 120, mem, 0, 0, SRCINVERT));

  SetBkMode(win, TRANSPARENT);
  SetTextColor(win, RGB(0, 0, 0));
  text(win, "Arial", -20, FW_BOLD, 40, 200, "Slant 32");
  text(win, "Times New Roman", -14, FW_NORMAL, 40, 230, "QB drops back three steps");
  text(win, "Arial Narrow", -14, FW_NORMAL, 40, 256, "Red Zone   3rd and Long");
  HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(win, dots);
  HGDIOBJ oldBrush = SelectObject(win, GetStockObject(NULL_BRUSH));
  Rectangle(win, 36, 196, 300, 282);
  SelectObject(win, oldBrush);
  SelectObject(win, oldPen);
  DeleteObject(dots);
  platform::headless::Frame f;
  note("frame", platform::headless::lastFrame(&f) && platform::headless::writeFramePng(f, "editor_window.png"));

  // The platform's dialogs over the picture.
  note("choice", (long)DialogBoxParamA(nullptr, MAKEINTRESOURCEA(114), hwndApp, choiceProc, 0));
  note("loadselect", (long)DialogBoxParamA(nullptr, "MP_LOADSELECT", hwndApp, loadSelectProc, 0));

  // The page.
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwndApp;
  pd.Flags = PD_RETURNDC;
  if (PrintDlgA(&pd)) {
    HDC dc = pd.hDC;
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    note("abortproc", SetAbortProc(dc, keepPrinting));
    int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Slant 32";
    note("startdoc", StartDocA(dc, &doc));
    StartPage(dc);
    SetBkMode(dc, TRANSPARENT);
    text(dc, "Arial", 100, FW_BOLD, 150, 100, "Slant 32");
    // The diagram at five times its size, combined with the page.
    note("page xor", StretchBlt(dc, 150, 300, 1000, 600, mem, 0, 0, 200, 120, SRCINVERT));
    text(dc, "Times New Roman", 50, FW_NORMAL, 150, 1000, "QB drops back three steps");
    text(dc, "Arial Narrow", 50, FW_NORMAL, 150, 1100, "Red Zone   3rd and Long");
    note("endpage", EndPage(dc));
    RestoreDC(dc, saved);
    note("enddoc", EndDoc(dc));
    DeleteDC(dc);
  }
  SelectObject(mem, oldBitmap);
  DeleteObject(picture);
  DeleteDC(mem);
  ReleaseDC(hwndApp, win);
  if (logFile) std::fclose(logFile);
  return 1;
}
