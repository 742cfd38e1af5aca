// The frames the platform draws around popups and children (caption,
// border, close box) and the colours every platform window is drawn in.
#include "look.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "dialogs.h"

namespace platform::look {

namespace {

// Turns palette entry numbers into colours, brushes and fonts, draws window frames with them and
// handles the mouse on captions. Drawing goes through colour(), which maps an entry to an index of
// the frame palette of the window's root. Painting and hit testing both take the caption to be the
// last kCaptionHeight rows of w->nc.top, the layout frameFor computes, so these must change
// together. A press on a caption is recorded by nonClientMouse in the shared drag, and dragMouse
// carries it on until the button is released.
constexpr int kCloseBox = 14;

// Squared distance, at most 3 * 255 * 255 = 195075, so it fits an int. Zero means the colours are
// identical.
int distance(const RGBQUAD& a, const PALETTEENTRY& b) {
  int dr = a.rgbRed - b.peRed, dg = a.rgbGreen - b.peGreen, db = a.rgbBlue - b.peBlue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

COLORREF colour(HWND wnd, int entry) {
  HWND root = wnd ? rootOf(wnd) : nullptr;
  const PALETTEENTRY& want = systemPaletteEntries()[entry & 0xFF];
  // Without a root there is no frame palette to search, so the entry number is kept as it is.
  if (!root) return 0x10000000u | (entry & 0xFF);
  const RGBQUAD* table = frameTable(root->surface);
  // The entry itself when the frame palette keeps it.
  if (distance(table[entry & 0xFF], want) == 0) return 0x10000000u | (entry & 0xFF);
  int best = 0, bestD = INT32_MAX;
  // Stops early on an exact match. Of equally near entries the lowest index wins, because only a
  // smaller distance replaces the best.
  for (int i = 0; i < 256 && bestD; ++i) {
    int d = distance(table[i], want);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return 0x10000000u | (uint32_t)best;
}

// Keyed by the resolved colour and not by the entry, so entries that land on the same frame index
// share a brush, and a changed frame palette leads to another brush instead of a stale one.
HBRUSH brush(HWND wnd, int entry) {
  static std::map<COLORREF, HBRUSH>* brushes = new std::map<COLORREF, HBRUSH>;
  COLORREF c = colour(wnd, entry);
  HBRUSH& b = (*brushes)[c];
  if (!b) {
    b = CreateSolidBrush(c);
    b->stock = true;  // never deleted by a program that is handed it
  }
  return b;
}

// Created on the first call and then shared. 8 points at 96 dots per inch is 10.67 pixels, hence
// the 11; the minus sign asks for character height, not cell height.
HFONT frameFont() {
  static HFONT f = [] {
    HFONT h = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    h->stock = true;
    return h;
  }();
  return f;
}

HFONT boldFrameFont() {
  static HFONT f = [] {
    HFONT h = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    h->stock = true;
    return h;
  }();
  return f;
}

void fill(HDC dc, HWND wnd, const RECT& r, int entry) { FillRect(dc, &r, brush(wnd, entry)); }

void frameBox(HDC dc, HWND wnd, const RECT& r, int entry) { FrameRect(dc, &r, brush(wnd, entry)); }

// The fill covers all of r, so the edge has to be drawn after it.
void box(HDC dc, HWND wnd, const RECT& r, int fillEntry, int edge) {
  fill(dc, wnd, r, fillEntry);
  frameBox(dc, wnd, r, edge);
}

void focusRect(HDC dc, HWND wnd, const RECT& r) {
  HPEN pen = CreatePen(PS_DOT, 1, colour(wnd, kFocus));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The null brush keeps the inside of the rectangle as it was, and the transparent mode does the
  // same for the gaps between the dots.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  int mode = SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetBkMode(dc, mode);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void text(HDC dc, HWND wnd, const std::string& s, RECT r, UINT format, int entry, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font ? font : frameFont());
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, colour(wnd, entry));
  DrawTextA(dc, s.c_str(), (int)s.size(), &r, format);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

void arrow(HDC dc, HWND wnd, const RECT& r, int direction, int entry) {
  // For r = {0, 0, 16, 16} the centre is (8, 8), and direction 0 gives the points (4, 10), (12,
  // 10) and (8, 6).
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINT p[3];
  switch (direction) {
    case 0: p[0] = {cx - 4, cy + 2}; p[1] = {cx + 4, cy + 2}; p[2] = {cx, cy - 2}; break;
    case 1: p[0] = {cx - 4, cy - 2}; p[1] = {cx + 4, cy - 2}; p[2] = {cx, cy + 2}; break;
    case 2: p[0] = {cx + 2, cy - 4}; p[1] = {cx + 2, cy + 4}; p[2] = {cx - 2, cy}; break;
    default: p[0] = {cx - 2, cy - 4}; p[1] = {cx - 2, cy + 4}; p[2] = {cx + 2, cy}; break;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, colour(wnd, entry));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush(wnd, entry));
  Polygon(dc, p, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace platform::look

namespace platform {

using namespace look;

RECT frameFor(DWORD style, DWORD exStyle, bool child) {
  RECT nc{0, 0, 0, 0};
  int border = 0;
  if (child) {
    // A client edge replaces the plain border; the two widths are not added.
    if (style & WS_BORDER) border = 1;
    if (exStyle & WS_EX_CLIENTEDGE) border = 2;
  } else {
    if (style & (WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
      border = kFrame;
    else if (style & WS_BORDER)
      border = 1;
  }
  nc = {border, border, border, border};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both are tested. A captioned window thus
  // also gets the wide border: {3, 21, 3, 3}.
  if (!child && (style & WS_CAPTION) == WS_CAPTION) nc.top += kCaptionHeight;
  if (style & WS_VSCROLL) nc.right += kScrollBar;
  if (style & WS_HSCROLL) nc.bottom += kScrollBar;
  return nc;
}

namespace {

// In window coordinates. With a width of 200 and nc {3, 21, 3, 3} the box is {181, 5, 195, 19}.
RECT closeBoxOf(HWND w) {
  int width = w->rect.right - w->rect.left;
  int top = w->nc.top - kCaptionHeight;
  return {width - w->nc.right - kCloseBox - 2, top + 2, width - w->nc.right - 2, top + 2 + kCloseBox};
}

bool hasCaption(HWND w) { return !w->parent && (w->style & WS_CAPTION) == WS_CAPTION; }

// A caption drag in progress.
struct Drag {
  // Null while nothing is dragged.
  HWND wnd = nullptr;
  POINT grab{0, 0};  // the pointer's place in the window
  // The press began in the close box, so the release may close the window and the window does not
  // move.
  bool closing = false;
};
Drag drag;

}  // namespace

void paintNonClient(HWND w) {
  HDC dc = GetWindowDC(w);
  if (!dc) return;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (w->iconic) height = w->nc.top + w->nc.bottom;
  // The left side holds the bare border width; frameFor adds the caption and scroll bars to the
  // other sides.
  int border = w->nc.left;
  if (border > 0) {
    RECT all{0, 0, width, height};
    frameBox(dc, w, all, w->parent ? kFieldEdge : kFrameOuter);
    for (int i = 1; i < border; ++i) {
      RECT in{i, i, width - i, height - i};
      frameBox(dc, w, in, w->parent ? kFieldEdge : kFrameInner);
    }
  }
  if (hasCaption(w)) {
    bool active = GetActiveWindow() == w;
    int top = w->nc.top - kCaptionHeight;
    RECT bar{border, top, width - border, top + kCaptionHeight};
    fill(dc, w, bar, active ? kCaption : kCaptionInactive);
    RECT t{bar.left + 4, bar.top, bar.right - kCloseBox - 6, bar.bottom};
    text(dc, w, w->title, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, active ? kCaptionText : kCaptionInactiveText,
         boldFrameFont());
    if (w->style & WS_SYSMENU) {
      RECT c = closeBoxOf(w);
      bool greyed = closeGreyed(w);
      box(dc, w, c, kButton, kFrameOuter);
      HPEN pen = CreatePen(PS_SOLID, 1, colour(w, greyed ? kDisabledText : kButtonText));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, c.left + 4, c.top + 4, nullptr);
      LineTo(dc, c.right - 4, c.bottom - 4);
      // LineTo leaves out its end point, so this stroke starts at right - 5 and ends at left + 3
      // to cover the same columns as the first one.
      MoveToEx(dc, c.right - 5, c.top + 4, nullptr);
      LineTo(dc, c.left + 3, c.bottom - 4);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  if (w->parent) paintScrollBars(w, dc);
  ReleaseDC(w, dc);
}

bool nonClientMouse(HWND w, UINT msg, POINT screen) {
  if (w->parent) return scrollBarMouse(w, msg, screen);
  POINT at{screen.x - w->rect.left, screen.y - w->rect.top};
  if (w->iconic) {
    if (msg == WM_LBUTTONUP) ShowWindow(w, SW_RESTORE);
    return true;
  }
  if (!hasCaption(w)) return true;
  int top = w->nc.top - kCaptionHeight;
  if (at.y < top || at.y >= top + kCaptionHeight) return true;
  RECT c = closeBoxOf(w);
  bool inClose = (w->style & WS_SYSMENU) && at.x >= c.left && at.x < c.right && at.y >= c.top && at.y < c.bottom;
  if (msg == WM_LBUTTONDOWN) {
    drag.wnd = w;
    drag.grab = at;
    drag.closing = inClose;
  }
  return true;
}

bool dragMouse(UINT msg, POINT screen) {
  if (ownBarDrag(msg, screen)) return true;
  if (!drag.wnd) return false;
  HWND w = drag.wnd;
  // The window can be destroyed while the button is still down.
  if (!isWindow(w)) {
    drag = Drag{};
    return false;
  }
  if (drag.closing) {
    if (msg == WM_LBUTTONUP) {
      drag = Drag{};
      RECT c = closeBoxOf(w);
      POINT at{screen.x - w->rect.left, screen.y - w->rect.top};
      // A release outside the box cancels the close.
      if (at.x >= c.left && at.x < c.right && at.y >= c.top && at.y < c.bottom && !closeGreyed(w))
        PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return true;
  }
  if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) {
    // Keeps the grabbed point under the pointer: grabbed at (10, 5) with the pointer at (110,
    // 205), the window goes to (100, 200). The release moves it a last time before the drag ends.
    SetWindowPos(w, nullptr, screen.x - drag.grab.x, screen.y - drag.grab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (msg == WM_LBUTTONUP) drag = Drag{};
  return true;
}

}  // namespace platform
