// Module 2 as the drawing and dialog tests need it, built only for them: it
// draws a play diagram on its window and on an off-screen bitmap with the
// GDI calls the editor uses (figures, text in its three faces, a dotted
// frame, an exclusive-or copy), keeps the window's picture as
// "editor_window.png", asks its choice dialog (three buttons) and the
// play-or-simulate question, runs the offence wizard (pages 101-105, with
// help on the first), takes a command from menu 131 as its bar and another
// from its first popup where the right button is released, opens a play through the open dialog, prints one
// page through print dialog 128 with a hook, an abort procedure and the
// world transform reset, and returns to the front end.
#include <cstdio>
#include <cstring>

#include "common_dialogs.h"
#include "controls.h"
#include "headless.h"
#include "vosk/host/host.h"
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

// The offence wizard's pages, in order; the first one's help context.
constexpr int kPages[] = {101, 102, 103, 104, 105};
constexpr int kFormationHelp = 81;

INT_PTR pageProc(HWND page, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_NOTIFY) return FALSE;
  const NMHDR* n = (const NMHDR*)lp;
  int index = (int)GetWindowLongPtrA(page, DWLP_USER);
  if (n->code == PSN_SETACTIVE) {
    DWORD buttons = index == 0 ? PSWIZB_NEXT : index == 4 ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_NEXT;
    PropSheet_SetWizButtons(GetParent(page), buttons);
  } else if (n->code == PSN_HELP) {
    // The formation page's folder is a library one level below the editor's.
    note("help", WinHelpA(page, "..\\Football.hlp", HELP_CONTEXT, kFormationHelp) ? kFormationHelp : 0);
  }
  SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
  return TRUE;
}

// Each page knows its place from the value its sheet gives it.
INT_PTR pageStart(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, ((const PROPSHEETPAGEA*)lp)->lParam);
  return pageProc(page, msg, wp, lp);
}

INT_PTR offenceWizard() {
  PROPSHEETPAGEA pages[5]{};
  for (int i = 0; i < 5; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = i == 0 ? PSP_HASHELP : PSP_DEFAULT;
    pages[i].pszTemplate = MAKEINTRESOURCEA(kPages[i]);
    pages[i].pfnDlgProc = pageStart;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.hwndParent = hwndApp;
  h.nPages = 5;
  h.ppsp = pages;
  return PropertySheetA(&h);
}

// The command the main window is sent next: the menu bar's choice.
int nextCommand() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_COMMAND && m.hwnd == hwndApp && HIWORD(m.wParam) == 0) return LOWORD(m.wParam);
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

// Where the user next releases the right button on the main window (screen
// coordinates): the popup opens there.
POINT nextRightClick() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_RBUTTONUP && m.hwnd == hwndApp) {
      POINT p{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)};
      ClientToScreen(hwndApp, &p);
      return p;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return POINT{0, 0};
}

// The print dialog's editor groups as the editor's hook sets them, and the
// play diagram chosen at OK.
long diagramChosen;
uintptr_t printHook(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    EnableWindow(GetDlgItem(dlg, 1282), FALSE);
    EnableWindow(GetDlgItem(dlg, 1283), FALSE);
    for (int id : {1494, 1284, 1285}) EnableWindow(GetDlgItem(dlg, id), FALSE);
    CheckRadioButton(dlg, 1274, 1276, 1274);
    CheckRadioButton(dlg, 1277, 1280, 1277);
    CheckRadioButton(dlg, 1281, 1283, 1281);
    CheckRadioButton(dlg, 1284, 1285, 1285);
    return 1;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK)
    for (int id = 1274; id <= 1276; ++id)
      if (IsDlgButtonChecked(dlg, id)) diagramChosen = id;
  return 0;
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

  note("wizard", (long)offenceWizard());

  // Menu 131 as the window's bar, then its first popup at the pointer.
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(131));
  SetMenu(hwndApp, menu);
  DrawMenuBar(hwndApp);
  note("bar", nextCommand());
  SetMenu(hwndApp, nullptr);
  POINT at = nextRightClick();
  note("popup", TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0,
                               hwndApp, nullptr));
  DestroyMenu(menu);

  char file[260] = {0}, title[64] = {0};
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwndApp;
  o.lpstrFilter = "Plays (*.ply)\0*.ply\0";
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrFileTitle = title;
  o.nMaxFileTitle = sizeof title;
  o.lpstrInitialDir = "plays";
  o.lpstrDefExt = "ply";
  o.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  note("open", GetOpenFileNameA(&o));
  if (logFile) std::fprintf(logFile, "opened=%s\n", title);

  // The page, through the editor's print dialog.
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwndApp;
  pd.Flags = PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE | PD_SHOWHELP | PD_NOPAGENUMS | PD_NOSELECTION;
  pd.lpfnPrintHook = printHook;
  pd.lpPrintTemplateName = MAKEINTRESOURCEA(128);
  BOOL printing = PrintDlgA(&pd);
  note("diagram", diagramChosen);
  if (printing) {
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
