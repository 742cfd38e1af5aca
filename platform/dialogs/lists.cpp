// List boxes, drop-down combo boxes and scroll bars (as controls and as a
// window's own WS_VSCROLL / WS_HSCROLL bars).
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "controls_internal.h"
#include "look.h"

namespace platform {

using namespace look;

namespace {

// Window class names match without regard to case, as on Windows, and a null handle simply answers
// false.
bool isClass(HWND w, const char* cls) { return w && strcasecmp(w->className.c_str(), cls) == 0; }

// ---- scroll bars ----------------------------------------------------------------

enum Part { kNone, kArrowBack, kArrowOn, kPageBack, kPageOn, kThumb };

// One entry per window, index 0 for the horizontal bar and 1 for the vertical. The map is
// allocated once and not deleted, so it stays usable while other statics are torn down at exit.
// stateOf adds entries on first use and forgetScrollBars removes them.
std::map<HWND, ScrollState[2]>& ownBars() {
  static std::map<HWND, ScrollState[2]>* m = new std::map<HWND, ScrollState[2]>;
  return *m;
}

// The bar's rectangle in the window's picture (own bars) or client area.
RECT barRect(HWND w, int bar) {
  // A scroll bar control fills its whole client area. A window's own bars lie just outside the
  // client area, kScrollBar thick, so callers must pass points in window coordinates for those and
  // in client coordinates for a control.
  if (bar == SB_CTL) {
    RECT r;
    GetClientRect(w, &r);
    return r;
  }
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  RECT c = clientInWindow(w);
  if (bar == SB_VERT) return {c.right, c.top, c.right + kScrollBar, c.bottom};
  return {c.left, c.bottom, c.right, c.bottom + kScrollBar};
  (void)width;
  (void)height;
}

// Finds the state behind a bar code, or null for a dead window, an unknown code, or SB_CTL on a
// window that is not a SCROLLBAR. The direction is written again on each call, so a freshly
// created state is right at once and a changed SBS_VERT style is picked up.
ScrollState* stateOf(HWND w, int bar) {
  if (!isWindow(w)) return nullptr;
  if (bar == SB_CTL) {
    if (!isClass(w, "SCROLLBAR")) return nullptr;
    ControlData& c = ensureData(w);
    c.bar.vertical = (w->style & SBS_VERT) != 0;
    return &c.bar;
  }
  if (bar != SB_VERT && bar != SB_HORZ) return nullptr;
  ScrollState* s = ownBars()[w];
  s[0].vertical = false;
  s[1].vertical = true;
  return &s[bar == SB_VERT ? 1 : 0];
}

// The highest position the thumb can reach, which leaves the last page in view: range 0 to 99 with
// page 10 gives 90, and with page 0 gives 99. It never drops below min, so a page larger than the
// range means a bar that cannot move.
int maxPos(const ScrollState& s) {
  int m = s.max - (s.page ? (int)s.page - 1 : 0);
  return std::max(m, s.min);
}

// The rectangles of one bar, in the same coordinates as the rectangle handed to geometry. The
// thumb lies inside the trough, and the arrows lie at either end of it.
struct Geometry {
  RECT back, on, trough, thumb;
};

// Drawing, hit testing and dragging all take their layout from here, so they agree to the pixel.
// With a trough of 100, range 0 to 99 and page 10, the thumb is 10 long; position 45 puts it 90 *
// 45 / 90 = 45 into the trough, and position 90 puts it flush with the end.
Geometry geometry(const ScrollState& s, RECT r, int pos) {
  Geometry g;
  bool v = s.vertical;
  int len = v ? r.bottom - r.top : r.right - r.left;
  // On a bar too short for two full arrows, each shrinks to half the length, so they never overlap
  // and the trough shrinks to almost nothing instead of turning negative.
  int arrow = std::min<int>(kScrollBar, len / 2);
  if (v) {
    g.back = {r.left, r.top, r.right, r.top + arrow};
    g.on = {r.left, r.bottom - arrow, r.right, r.bottom};
    g.trough = {r.left, r.top + arrow, r.right, r.bottom - arrow};
  } else {
    g.back = {r.left, r.top, r.left + arrow, r.bottom};
    g.on = {r.right - arrow, r.top, r.right, r.bottom};
    g.trough = {r.left + arrow, r.top, r.right - arrow, r.bottom};
  }
  int tl = v ? g.trough.bottom - g.trough.top : g.trough.right - g.trough.left;
  int range = s.max - s.min + 1;
  // The thumb's share of the trough is the page's share of the range, but at least 8 so it can
  // still be grabbed. Without a page it has a fixed size. The product is taken in 64 bits because
  // a large page times the trough length could overflow an int.
  int size = s.page && range > 0 ? std::max<int>(8, (int)((int64_t)tl * (int)s.page / range)) : std::min(kScrollBar, tl);
  size = std::min(size, tl);
  // The thumb travels tl - size pixels over span positions. A span of zero would divide by zero,
  // so the thumb then stays at the start.
  int span = maxPos(s) - s.min;
  int off = span > 0 ? (int)((int64_t)(tl - size) * (pos - s.min) / span) : 0;
  if (v)
    g.thumb = {r.left, g.trough.top + off, r.right, g.trough.top + off + size};
  else
    g.thumb = {g.trough.left + off, r.top, g.trough.left + off + size, r.bottom};
  return g;
}

// The position is a parameter of its own because a dragged thumb is drawn at its track value while
// s.pos still holds the old one. A bar that cannot move gets grey arrows and no thumb.
void drawBar(HDC dc, HWND w, const ScrollState& s, RECT r, bool enabled, int pos, int pressed) {
  Geometry g = geometry(s, r, pos);
  fill(dc, w, r, kFieldEdge);
  bool moves = maxPos(s) > s.min;
  bool backOn = enabled && !(s.disabledArrows & ESB_DISABLE_LTUP) && moves;
  bool onOn = enabled && !(s.disabledArrows & ESB_DISABLE_RTDN) && moves;
  box(dc, w, g.back, pressed == kArrowBack ? kButtonPressed : kButton, kFrameOuter);
  box(dc, w, g.on, pressed == kArrowOn ? kButtonPressed : kButton, kFrameOuter);
  arrow(dc, w, g.back, s.vertical ? 0 : 2, backOn ? kButtonText : kDisabledText);
  arrow(dc, w, g.on, s.vertical ? 1 : 3, onOn ? kButtonText : kDisabledText);
  if (enabled && moves) box(dc, w, g.thumb, pressed == kThumb ? kButtonPressed : kButton, kFrameOuter);
}

// The thumb is tested before the trough because it lies within it. What remains of the trough is a
// page back or a page on, depending on which side of the thumb the point falls.
Part partAt(const ScrollState& s, RECT r, POINT p) {
  Geometry g = geometry(s, r, s.pos);
  if (PtInRect(&g.back, p)) return kArrowBack;
  if (PtInRect(&g.on, p)) return kArrowOn;
  if (PtInRect(&g.thumb, p)) return kThumb;
  if (!PtInRect(&g.trough, p)) return kNone;
  bool before = s.vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
  return before ? kPageBack : kPageOn;
}

// Where the thumb's grab point puts the position.
int posAt(const ScrollState& s, RECT r, POINT p, int grab) {
  Geometry g = geometry(s, r, s.pos);
  int size = s.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
  int tl = s.vertical ? g.trough.bottom - g.trough.top : g.trough.right - g.trough.left;
  // Taking off the grab distance gives the place of the thumb's leading edge, not of the pointer,
  // so the thumb does not jump when it is picked up off its edge.
  int at = (s.vertical ? p.y - g.trough.top : p.x - g.trough.left) - grab;
  int span = maxPos(s) - s.min;
  // With no room to travel or no positions to choose from, the division below would have a zero
  // divisor or no meaning.
  if (tl - size <= 0 || span <= 0) return s.min;
  // The reverse of the offset in geometry, rounded to the nearest position by adding half the
  // travel. With 90 pixels of travel and positions 0 to 9, pixel 44 gives 441 / 90 = 4 and pixel
  // 45 gives 450 / 90 = 5. A pointer dragged past either end is brought back by the clamp that
  // follows.
  int v = s.min + (int)(((int64_t)at * span + (tl - size) / 2) / (tl - size));
  return std::max(s.min, std::min(v, maxPos(s)));
}

// A bar's messages go to the control's parent, or to a window for its own.
void sendScroll(HWND w, int bar, int code, int pos) {
  UINT msg;
  HWND to;
  LPARAM from = 0;
  if (bar == SB_CTL) {
    // A control names itself in lParam so that a parent with several bars can tell them apart; a
    // window's own bar sends 0 there. MAKEWPARAM keeps only 16 bits of the position, so a handler
    // with a larger range reads SIF_TRACKPOS during a thumb drag.
    msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    to = w->parent ? w->parent : w->owner;
    from = (LPARAM)w;
  } else {
    msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    to = w;
  }
  if (to) SendMessageA(to, msg, MAKEWPARAM(code, pos), from);
}

// A press on a bar in progress.
struct BarPress {
  HWND wnd = nullptr;
  int bar = 0;
  Part part = kNone;
  // Distance from the thumb's leading edge to the pointer when it was pressed; it stays 0 for the
  // other parts.
  int grab = 0;
};
// One press is shared by all bars, controls and own bars alike. A null wnd means that none is
// held. Painting and GetScrollInfo read it too, so it must be reset when the window goes away.
BarPress press;

// The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals SB_LINEUP),
// so one table serves both directions. The thumb has no code here because barMouse sends its
// messages itself.
int codeFor(Part p) {
  switch (p) {
    case kArrowBack: return SB_LINEUP;
    case kArrowOn: return SB_LINEDOWN;
    case kPageBack: return SB_PAGEUP;
    case kPageOn: return SB_PAGEDOWN;
    default: return -1;
  }
}

// ESB flags switch off the arrows one by one, while trough and thumb stay usable. A bar with
// nowhere to go refuses every part.
bool partEnabled(const ScrollState& s, Part p) {
  if (maxPos(s) <= s.min) return false;
  if (p == kArrowBack && (s.disabledArrows & ESB_DISABLE_LTUP)) return false;
  if (p == kArrowOn && (s.disabledArrows & ESB_DISABLE_RTDN)) return false;
  return true;
}

// A window's own bars lie outside its client area, so invalidating the client area would not cover
// them; they go through noteLayoutChanged instead.
void repaintBar(HWND w, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(w, nullptr, TRUE);
  else
    noteLayoutChanged();
}

// A press, move or release on a bar; p in the bar's own coordinates.
void barMouse(HWND w, int bar, UINT msg, POINT p) {
  // The bar only reports what the user does. It never changes s->pos here: the window that
  // receives the message has to set the new position with SetScrollPos or SetScrollInfo.
  ScrollState* s = stateOf(w, bar);
  if (!s || !w->enabled) return;
  RECT r = barRect(w, bar);
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    Part part = partAt(*s, r, p);
    if (part == kNone || !partEnabled(*s, part)) return;
    // The press is recorded before any message goes out, so a handler that paints or asks for the
    // state already sees it.
    press = {w, bar, part, 0};
    if (part == kThumb) {
      Geometry g = geometry(*s, r, s->pos);
      press.grab = s->vertical ? p.y - g.thumb.top : p.x - g.thumb.left;
      // Starting track at the current position means that no SB_THUMBTRACK is sent until the drag
      // reaches a different one.
      s->track = s->pos;
    } else {
      sendScroll(w, bar, codeFor(part), 0);
    }
    // The handler that just ran may have destroyed the window, so the handle is checked again
    // before use. The same holds after each send below.
    if (isWindow(w)) repaintBar(w, bar);
    return;
  }
  // Moves and releases count only for the bar where the press began.
  if (press.wnd != w || press.bar != bar) return;
  if (msg == WM_MOUSEMOVE && press.part == kThumb) {
    int v = posAt(*s, r, p, press.grab);
    // Many mouse moves map to the same position; only a change is reported.
    if (v != s->track) {
      s->track = v;
      sendScroll(w, bar, SB_THUMBTRACK, v);
    }
    if (isWindow(w)) repaintBar(w, bar);
    return;
  }
  if (msg == WM_LBUTTONUP) {
    // The part is saved first because the reset wipes it. The press ends before the messages go
    // out, so a repaint caused by a handler shows no pressed part. The closing order is
    // SB_THUMBPOSITION, for a thumb only, and then SB_ENDSCROLL.
    Part part = press.part;
    press = BarPress{};
    if (part == kThumb) sendScroll(w, bar, SB_THUMBPOSITION, s->track);
    if (isWindow(w)) sendScroll(w, bar, SB_ENDSCROLL, 0);
    if (isWindow(w)) repaintBar(w, bar);
  }
}

void paintScrollBarControl(HWND w, HDC dc) {
  ScrollState* s = stateOf(w, SB_CTL);
  RECT r;
  GetClientRect(w, &r);
  // During a drag the thumb follows the pointer through track, even if the parent leaves pos alone
  // until the release.
  int pos = press.wnd == w && press.part == kThumb ? s->track : s->pos;
  drawBar(dc, w, *s, r, w->enabled, pos, press.wnd == w ? press.part : kNone);
  if (GetFocus() == w) {
    Geometry g = geometry(*s, r, pos);
    focusRect(dc, w, g.thumb);
  }
}

LRESULT scrollBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ControlData& c = ensureData(w);
  ScrollState* s = stateOf(w, SB_CTL);
  switch (msg) {
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click. It is
    // handled as another press, otherwise fast clicking on an arrow would lose every other step.
    case WM_LBUTTONDBLCLK:
      // With the capture held, moves and the release reach the control even when the pointer has
      // left it.
      SetCapture(w);
      c.tracking = true;
      barMouse(w, SB_CTL, WM_LBUTTONDOWN, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      if (c.tracking) barMouse(w, SB_CTL, msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      if (c.tracking) {
        // Tracking and capture are given up before barMouse sends the last messages, so a handler
        // that opens a dialog or destroys the bar does not run with the mouse still held.
        c.tracking = false;
        ReleaseCapture();
        barMouse(w, SB_CTL, msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      }
      return 0;
    case WM_KEYDOWN: {
      bool v = s->vertical;
      // Only the arrow keys along the bar's own direction count. A key sends its code and then
      // SB_ENDSCROLL, the same close that a mouse release gives.
      int code = -1;
      if (wp == (v ? VK_UP : VK_LEFT)) code = SB_LINEUP;
      if (wp == (v ? VK_DOWN : VK_RIGHT)) code = SB_LINEDOWN;
      if (wp == VK_PRIOR) code = SB_PAGEUP;
      if (wp == VK_NEXT) code = SB_PAGEDOWN;
      if (wp == VK_HOME) code = SB_TOP;
      if (wp == VK_END) code = SB_BOTTOM;
      if (code >= 0) {
        sendScroll(w, SB_CTL, code, 0);
        if (isWindow(w)) sendScroll(w, SB_CTL, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(w, nullptr, TRUE); return 0;
    case SBM_SETPOS: return SetScrollPos(w, SB_CTL, (int)wp, (BOOL)lp);
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE: SetScrollRange(w, SB_CTL, (int)wp, (int)lp, FALSE); return 0;
    case SBM_GETRANGE:
      if (wp) *(int*)wp = s->min;
      if (lp) *(int*)lp = s->max;
      return 0;
    case SBM_ENABLE_ARROWS: return EnableScrollBar(w, SB_CTL, (UINT)wp);
    case SBM_SETSCROLLINFO: return SetScrollInfo(w, SB_CTL, (const SCROLLINFO*)lp, (BOOL)wp);
    case SBM_GETSCROLLINFO: return GetScrollInfo(w, SB_CTL, (SCROLLINFO*)lp);
  }
  LRESULT r;
  // Messages not handled above are offered to controlDefaults, which also gets the paint function,
  // and go to DefWindowProcA only if it declines. r is read only after it answers true. The list
  // and combo procedures end the same way.
  if (controlDefaults(w, msg, wp, lp, paintScrollBarControl, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// ---- list boxes ---------------------------------------------------------------------

bool ownerDrawn(HWND w) { return (w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS holds no text: the value passed on insertion is kept
// as the row's data. Insertion, search and LB_GETTEXT all follow this test.
bool hasStrings(HWND w) { return !ownerDrawn(w) || (w->style & LBS_HASSTRINGS); }

// One height serves all rows and is kept until the font changes; 0 means not yet measured. The
// text height is stored before the parent is asked, so a nested call during WM_MEASUREITEM finds a
// value instead of asking again. A reply of 0 keeps the text height.
int rowHeight(HWND w) {
  ControlData& c = ensureData(w);
  if (c.itemHeight > 0) return c.itemHeight;
  c.itemHeight = textHeight(w);
  if (ownerDrawn(w) && w->parent) {
    MEASUREITEMSTRUCT mi{ODT_LISTBOX, (UINT)w->id, 0, 0, (UINT)c.itemHeight, 0};
    SendMessageA(w->parent, WM_MEASUREITEM, (WPARAM)w->id, (LPARAM)&mi);
    if (mi.itemHeight > 0) c.itemHeight = (int)mi.itemHeight;
  }
  return c.itemHeight;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. It is at least 1, so
// that paging and scrolling still work in a list lower than one row.
int visibleRows(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return std::max(1, (int)(r.bottom - r.top) / std::max(1, rowHeight(w)));
}

// Has to run after each change of the row count, the top row, the row height or the window size,
// since the bar keeps its own copy of these.
void updateListBar(HWND w) {
  ControlData& c = ensureData(w);
  showRowsOnBar(w, c.top, visibleRows(w), (int)c.items.size());
}

void setTop(HWND w, int top) {
  ControlData& c = ensureData(w);
  top = clampedTopRow(top, visibleRows(w), (int)c.items.size());
  // An unchanged top row skips the bar and the repaint, so a caller that changed the rows
  // themselves must update both on its own.
  if (top == c.top) return;
  c.top = top;
  updateListBar(w);
  InvalidateRect(w, nullptr, TRUE);
}

// Scrolls no further than needed. With 6 rows visible from row 0, asking for row 9 makes row 4 the
// top one; a row already in view moves nothing.
void ensureVisible(HWND w, int i) {
  ControlData& c = ensureData(w);
  if (i < 0) return;
  if (i < c.top) setTop(w, i);
  if (i >= c.top + visibleRows(w)) setTop(w, i - visibleRows(w) + 1);
}

// A list's choice: a drop-down list tells its combo box, any other list
// with LBS_NOTIFY its parent.
void listNotify(HWND w, int code);

// Index -1 clears the choice. Choosing the current row again succeeds without a repaint or a
// notification. Callers pass notify for user input and leave it off for changes made by program
// messages.
bool select(HWND w, int i, bool notify) {
  ControlData& c = ensureData(w);
  if (i < -1 || i >= (int)c.items.size()) return false;
  if (c.cur == i) return true;
  c.cur = i;
  ensureVisible(w, i);
  InvalidateRect(w, nullptr, TRUE);
  if (notify) listNotify(w, LBN_SELCHANGE);
  return true;
}

void paintList(HWND w, HDC dc) {
  ControlData& c = ensureData(w);
  RECT r;
  GetClientRect(w, &r);
  PaintColours pc = beginColours(w, dc, WM_CTLCOLORLISTBOX, kField, kFieldText);
  FillRect(dc, &r, pc.brush);
  int h = rowHeight(w);
  // While a drop-down list is open the focus stays with its combo box, so such a list counts as
  // focused for its owner-drawn rows.
  bool focused = GetFocus() == w || (c.combo && isWindow(c.combo));
  HGDIOBJ old = SelectObject(dc, controlFont(w));
  for (int i = c.top; i < (int)c.items.size(); ++i) {
    int y = (i - c.top) * h;
    // Only rows that start below the client area are skipped; a row cut off by the bottom edge is
    // still drawn.
    if (y >= r.bottom) break;
    RECT row{r.left, y, r.right, y + h};
    bool sel = i == c.cur;
    if (ownerDrawn(w)) {
      DRAWITEMSTRUCT di{ODT_LISTBOX, (UINT)w->id, (UINT)i, ODA_DRAWENTIRE,
                        (UINT)((sel ? ODS_SELECTED : 0) | (sel && focused ? ODS_FOCUS : 0) |
                               (w->enabled ? 0 : ODS_DISABLED)),
                        w, dc, row, c.items[(size_t)i].data};
      // Rows of a drop-down list are drawn by the combo box's parent, because the list's direct
      // partner is the combo box and not the program's window.
      HWND to = c.combo ? (c.combo->parent ? c.combo->parent : nullptr) : w->parent;
      if (to) SendMessageA(to, WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&di);
      continue;
    }
    if (sel) fill(dc, w, row, kSelection);
    // The selection colour wins over a colour the parent supplied; the parent's colour in turn
    // wins over the normal and disabled ones.
    SetTextColor(dc, sel ? colour(w, kSelectionText)
                         : (pc.given ? pc.textColour : colour(w, w->enabled ? kFieldText : kDisabledText)));
    SetBkMode(dc, TRANSPARENT);
    RECT t{row.left + 2, row.top, row.right - 2, row.bottom};
    const std::string& s = c.items[(size_t)i].text;
    DrawTextA(dc, s.c_str(), (int)s.size(), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    if (sel && GetFocus() == w) focusRect(dc, w, row);
  }
  // The control's font must not stay selected in a device context that others go on using.
  SelectObject(dc, old);
}

int insertAt(HWND w, int at, LPARAM lp) {
  ControlData& c = ensureData(w);
  ControlData::Item item;
  if (hasStrings(w))
    item.text = lp ? (const char*)lp : "";
  else
    item.data = (uintptr_t)lp;
  // Any place out of range means the end, which is how -1 appends.
  if (at < 0 || at > (int)c.items.size()) at = (int)c.items.size();
  c.items.insert(c.items.begin() + at, item);
  // A choice at or after the new row moves along with its text: with row 2 chosen, inserting at 2
  // makes it row 3. No choice, -1, is below every valid place and stays as it is.
  if (c.cur >= at) ++c.cur;
  updateListBar(w);
  InvalidateRect(w, nullptr, TRUE);
  return at;
}

// Stops at the first text greater than s, ignoring case, so equal texts keep their order of
// arrival: "b" goes to place 2 in "a", "B", "c". The rows must already be in order for the result
// to be.
int sortedPlace(HWND w, const char* s) {
  ControlData& c = ensureData(w);
  int i = 0;
  while (i < (int)c.items.size() && strcasecmp(c.items[(size_t)i].text.c_str(), s ? s : "") <= 0) ++i;
  return i;
}

int findString(HWND w, int after, const char* s, bool exact) {
  ControlData& c = ensureData(w);
  if (!s || !hasStrings(w)) return LB_ERR;
  int n = (int)c.items.size();
  size_t len = std::strlen(s);
  // Starts behind the given row, wraps round and tries that row last: with 4 rows and after = 2
  // the order is 3, 0, 1, 2. A negative start searches from row 0. An empty list never enters the
  // loop, so there is no remainder by zero.
  for (int k = 1; k <= n; ++k) {
    int i = (after + k) % n;
    if (after < 0) i = k - 1;
    const std::string& t = c.items[(size_t)i].text;
    if (exact ? strcasecmp(t.c_str(), s) == 0 : strncasecmp(t.c_str(), s, len) == 0) return i;
  }
  return LB_ERR;
}

int rowAt(HWND w, int y) {
  ControlData& c = ensureData(w);
  int i = c.top + y / std::max(1, rowHeight(w));
  // The test on y is needed because division rounds toward zero: y = -5 would otherwise hit the
  // top row. A point below the client area can still name a later row, which is how dragging
  // downward scrolls the list through select.
  return i >= 0 && i < (int)c.items.size() && y >= 0 ? i : -1;
}

void closeDropDown(HWND combo, bool take);

LRESULT listBoxProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ControlData& c = ensureData(w);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      // A drop-down list must leave the focus with its combo box, which closes the list as soon as
      // it loses the focus.
      if (GetFocus() != w && !c.combo) SetFocus(w);
      int i = rowAt(w, GET_Y_LPARAM(lp));
      if (i >= 0) select(w, i, true);
      if (!c.combo) {
        SetCapture(w);
        c.tracking = true;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (c.tracking || (c.combo && c.combo->extra)) {
        int i = rowAt(w, GET_Y_LPARAM(lp));
        if (i >= 0 && (c.tracking || c.combo)) select(w, i, c.tracking);
      }
      return 0;
    case WM_LBUTTONUP:
      if (c.tracking) {
        c.tracking = false;
        ReleaseCapture();
      }
      if (c.combo) {
        int i = rowAt(w, GET_Y_LPARAM(lp));
        // The row is chosen before closing because closeDropDown compares the list's choice with
        // the combo box's. A release off the rows closes the list and takes nothing.
        if (i >= 0) select(w, i, false);
        closeDropDown(c.combo, i >= 0);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int i = rowAt(w, GET_Y_LPARAM(lp));
      if (i >= 0) {
        select(w, i, true);
        listNotify(w, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int n = (int)c.items.size();
      // Without this an empty list would clamp to row -1 or pick a row 0 that does not exist.
      if (!n) return 0;
      int page = visibleRows(w);
      // With no choice yet at is -1, and both Up and Down lead to row 0. A page moves by one row
      // less than is visible, so one row stays as a landmark: from row 10 with 6 visible, page
      // down goes to 15 and page up to 5.
      int at = c.cur;
      switch (wp) {
        case VK_UP: at = std::max(0, at - 1); break;
        case VK_DOWN: at = std::min(n - 1, at + 1); break;
        case VK_PRIOR: at = std::max(0, at - page + 1); break;
        case VK_NEXT: at = std::min(n - 1, (at < 0 ? 0 : at) + page - 1); break;
        case VK_HOME: at = 0; break;
        case VK_END: at = n - 1; break;
        default: return 0;
      }
      select(w, at, true);
      return 0;
    }
    case WM_CHAR: {
      // The next row that starts with the letter.
      char s[2] = {(char)wp, 0};
      if ((unsigned char)wp < 32) return 0;
      // The search begins behind the current row, so typing the same letter again steps through
      // all rows that start with it and then wraps.
      int i = findString(w, c.cur, s, false);
      if (i != LB_ERR) select(w, i, true);
      return 0;
    }
    case WM_VSCROLL: {
      setTop(w, scrolledTopRow(wp, c.top, visibleRows(w), (int)c.items.size()));
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      if (w->style & LBS_NOTIFY) listNotify(w, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_SIZE: updateListBar(w); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
      // Sorting applies only where there is text to compare; other rows are appended.
      int at = (w->style & LBS_SORT) && hasStrings(w) ? sortedPlace(w, (const char*)lp) : -1;
      return insertAt(w, at, lp);
    }
    case LB_INSERTSTRING:
      // An index equal to the count is allowed and appends, as does -1. LB_INSERTSTRING puts the
      // row where it is told, even in a sorted list.
      if ((int)(intptr_t)wp > (int)c.items.size()) return LB_ERR;
      return insertAt(w, (int)(intptr_t)wp, lp);
    case LB_DELETESTRING: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size()) return LB_ERR;
      c.items.erase(c.items.begin() + i);
      // Deleting the chosen row leaves no choice; deleting one above it shifts the index so the
      // same text stays chosen.
      if (c.cur == i) c.cur = -1;
      else if (c.cur > i) --c.cur;
      // Fewer rows may leave the top row too far down, so it is clamped again. The bar is updated
      // separately because setTop returns early when the top row still fits.
      setTop(w, c.top);
      updateListBar(w);
      InvalidateRect(w, nullptr, TRUE);
      return (LRESULT)c.items.size();
    }
    case LB_RESETCONTENT:
      c.items.clear();
      c.cur = -1;
      c.top = 0;
      updateListBar(w);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return (LRESULT)c.items.size();
    case LB_SETCURSEL: {
      int i = (int)(intptr_t)wp;
      if (i < -1 || i >= (int)c.items.size()) return LB_ERR;
      select(w, i, false);
      // Clearing with -1 works and still answers LB_ERR, as on Windows, so that result alone does
      // not mean failure. No notification is sent.
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL: return c.cur;
    case LB_GETTEXT: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size() || !lp) return LB_ERR;
      // A list without strings copies the row's value into the buffer, which must hold a
      // uintptr_t. With strings the buffer needs one byte more than LB_GETTEXTLEN reports, for the
      // terminator.
      if (!hasStrings(w)) {
        std::memcpy((void*)lp, &c.items[(size_t)i].data, sizeof(uintptr_t));
        return sizeof(uintptr_t);
      }
      const std::string& s = c.items[(size_t)i].text;
      std::memcpy((char*)lp, s.c_str(), s.size() + 1);
      return (LRESULT)s.size();
    }
    case LB_GETTEXTLEN: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size()) return LB_ERR;
      return hasStrings(w) ? (LRESULT)c.items[(size_t)i].text.size() : (LRESULT)sizeof(uintptr_t);
    }
    case LB_GETITEMDATA: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size()) return LB_ERR;
      return (LRESULT)c.items[(size_t)i].data;
    }
    case LB_SETITEMDATA: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size()) return LB_ERR;
      c.items[(size_t)i].data = (uintptr_t)lp;
      return TRUE;
    }
    case LB_GETTOPINDEX: return c.top;
    case LB_SETTOPINDEX:
      // The lower bound of 1 lets an empty list accept top row 0.
      if ((int)(intptr_t)wp < 0 || (int)(intptr_t)wp >= std::max<int>(1, (int)c.items.size())) return LB_ERR;
      setTop(w, (int)(intptr_t)wp);
      return 0;
    case LB_FINDSTRING: return findString(w, (int)(intptr_t)wp, (const char*)lp, false);
    case LB_FINDSTRINGEXACT: return findString(w, (int)(intptr_t)wp, (const char*)lp, true);
    case LB_SELECTSTRING: {
      int i = findString(w, (int)(intptr_t)wp, (const char*)lp, false);
      if (i != LB_ERR) select(w, i, false);
      return i;
    }
    case LB_GETITEMHEIGHT: return rowHeight(w);
    case LB_GETITEMRECT: {
      int i = (int)(intptr_t)wp;
      if (i < 0 || i >= (int)c.items.size() || !lp) return LB_ERR;
      RECT r;
      GetClientRect(w, &r);
      // Rows scrolled out of view still get a rectangle, outside the client area: with top row 5
      // and height 16, row 3 spans -32 to -16.
      int h = rowHeight(w);
      *(RECT*)lp = {r.left, (i - c.top) * h, r.right, (i - c.top + 1) * h};
      return 1;
    }
    case WM_SETFONT:
      setControlFont(w, (HFONT)wp);
      // Zero makes the next rowHeight measure again, which the bar update below does at once.
      c.itemHeight = 0;
      updateListBar(w);
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return 0;
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintList, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// ---- combo boxes --------------------------------------------------------------------

constexpr int kDropRows = 8;

// The combo box whose list is open, or null. dropDownMouse relies on it to close the list on a
// press elsewhere.
HWND openCombo = nullptr;

// The popup list is made on first use, and again if it was destroyed. It owns the rows, while the
// combo box keeps only the index of its choice. It starts hidden at a dummy size that openDropDown
// replaces.
HWND listOf(HWND combo) {
  ControlData& c = ensureData(combo);
  if (!c.dropList || !isWindow(c.dropList)) {
    HWND top = topLevelOf(combo);
    c.dropList = CreateWindowExA(WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, top,
                                 nullptr, nullptr, nullptr);
    ControlData& l = ensureData(c.dropList);
    // This link makes listBoxProc act as a drop-down list and silences its own notifications. The
    // copied id lets owner-draw messages carry the combo box's id.
    l.combo = combo;
    c.dropList->id = combo->id;
    SendMessageA(c.dropList, WM_SETFONT, (WPARAM)controlFont(combo), 0);
  }
  return c.dropList;
}

void comboNotify(HWND combo, int code) { notifyParent(combo, code); }

void openDropDown(HWND combo) {
  HWND list = listOf(combo);
  if (list->visible) return;
  // Sent before the rows are counted, so a parent that fills the list in its CBN_DROPDOWN handler
  // gets the right height.
  comboNotify(combo, CBN_DROPDOWN);
  RECT r;
  GetWindowRect(combo, &r);
  ControlData& l = ensureData(list);
  // An empty list still shows one blank row; a long one stops at kDropRows and scrolls.
  int rows = std::max(1, std::min<int>(kDropRows, (int)l.items.size()));
  int h = rows * rowHeight(list) + list->nc.top + list->nc.bottom;
  HWND root = rootOf(combo);
  int y = r.bottom;
  if (root && y + h > root->rect.bottom) y = r.top - h;  // above when there is no room below
  SetWindowPos(list, HWND_TOPMOST, r.left, y, r.right - r.left, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Comes after the resize because the number of visible rows depends on the new height.
  ensureVisible(list, l.cur);
  updateListBar(list);
  openCombo = combo;
  InvalidateRect(combo, nullptr, TRUE);
}

// While the list is open only its own choice moves. With take the combo box adopts that choice and
// reports CBN_SELCHANGE if it differs; otherwise the list goes back to the combo box's choice.
// Closing a list that is already closed does nothing, so callers need not check first.
void closeDropDown(HWND combo, bool take) {
  if (!isWindow(combo)) return;
  ControlData& c = ensureData(combo);
  if (!c.dropList || !c.dropList->visible) return;
  // The list is hidden and forgotten before the parent hears CBN_CLOSEUP, so a handler that closes
  // it again returns early.
  ShowWindow(c.dropList, SW_HIDE);
  if (openCombo == combo) openCombo = nullptr;
  comboNotify(combo, CBN_CLOSEUP);
  ControlData& l = ensureData(c.dropList);
  if (take && l.cur != c.cur) {
    c.cur = l.cur;
    comboNotify(combo, CBN_SELCHANGE);
  } else {
    l.cur = c.cur;
  }
  if (isWindow(combo)) InvalidateRect(combo, nullptr, TRUE);
}

void paintCombo(HWND w, HDC dc) {
  ControlData& c = ensureData(w);
  RECT r;
  GetClientRect(w, &r);
  PaintColours pc = beginColours(w, dc, WM_CTLCOLOREDIT, kField, kFieldText);
  FillRect(dc, &r, pc.brush);
  frameBox(dc, w, r, kFieldEdge);
  RECT button{r.right - kScrollBar, r.top, r.right, r.bottom};
  box(dc, w, button, kButton, kFrameOuter);
  arrow(dc, w, button, 1, w->enabled ? kButtonText : kDisabledText);
  HWND list = listOf(w);
  ControlData& l = ensureData(list);
  RECT t{r.left + 1, r.top + 1, button.left - 1, r.bottom - 1};
  bool focused = GetFocus() == w;
  if (focused) fill(dc, w, t, kSelection);
  // The text comes from the list but the index from the combo box, so moving through the open list
  // does not change the box until a row is taken.
  if (c.cur >= 0 && c.cur < (int)l.items.size()) {
    RECT tt{t.left + 2, t.top, t.right - 2, t.bottom};
    HGDIOBJ old = SelectObject(dc, controlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, focused ? colour(w, kSelectionText)
                             : (pc.given ? pc.textColour : colour(w, w->enabled ? kFieldText : kDisabledText)));
    const std::string& s = l.items[(size_t)c.cur].text;
    DrawTextA(dc, s.c_str(), (int)s.size(), &tt, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  if (focused) focusRect(dc, w, t);
}

LRESULT comboProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ControlData& c = ensureData(w);
  switch (msg) {
    case WM_CREATE: {
      // The height given is the dropped height: the box itself is one row.
      int h = textHeight(w) + 6;
      // The window's rectangle and its surface have to shrink together. With a text height of 16
      // the box is 22 high, whatever height was asked for.
      w->rect.bottom = w->rect.top + h;
      w->surface.resize(w->rect.right - w->rect.left, h);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != w) SetFocus(w);
      if (listOf(w)->visible)
        closeDropDown(w, false);
      else
        openDropDown(w);
      return 0;
    case WM_KEYDOWN: {
      HWND list = listOf(w);
      // With the list open, keys only move the list's choice; Return takes it and Escape drops it.
      // With the list closed, the keys below change the combo box at once and notify the parent.
      if (list->visible) {
        if (wp == VK_RETURN) {
          closeDropDown(w, true);
          return 0;
        }
        if (wp == VK_ESCAPE) {
          closeDropDown(w, false);
          return 0;
        }
        SendMessageA(list, WM_KEYDOWN, wp, lp);
        return 0;
      }
      if (wp == VK_F4) {
        openDropDown(w);
        return 0;
      }
      int n = (int)ensureData(list).items.size();
      int at = c.cur;
      if (wp == VK_UP) at = std::max(0, at - 1);
      else if (wp == VK_DOWN) at = std::min(n - 1, at + 1);
      else if (wp == VK_HOME) at = 0;
      else if (wp == VK_END) at = n - 1;
      else return 0;
      if (n && at != c.cur) {
        // Both indexes are set together, otherwise the next closing would see a difference and
        // report a change nobody made.
        c.cur = at;
        ensureData(list).cur = at;
        InvalidateRect(w, nullptr, TRUE);
        comboNotify(w, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wp == VK_DOWN || wp == VK_UP) {
        // Alt with an arrow toggles the list. Closing it this way takes the choice, unlike a click
        // on the box, which drops it.
        if (listOf(w)->visible)
          closeDropDown(w, true);
        else
          openDropDown(w);
        return 0;
      }
      break;
    case WM_CHAR: {
      HWND list = listOf(w);
      char s[2] = {(char)wp, 0};
      if ((unsigned char)wp < 32) return 0;
      int i = findString(list, c.cur, s, false);
      if (i != LB_ERR && i != c.cur) {
        c.cur = i;
        ensureData(list).cur = i;
        InvalidateRect(w, nullptr, TRUE);
        comboNotify(w, CBN_SELCHANGE);
      }
      return 0;
    }
    // While the list is open all keys are claimed, so that a dialog does not use Return and Escape
    // for its own default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (listOf(w)->visible ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      comboNotify(w, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      closeDropDown(w, false);
      InvalidateRect(w, nullptr, TRUE);
      comboNotify(w, CBN_KILLFOCUS);
      return 0;
    case WM_DESTROY:
      if (openCombo == w) openCombo = nullptr;
      return 0;
    // The rows live in the list, so these messages go on to their LB_ twins. CB_ERR and LB_ERR are
    // both -1, so results pass back unchanged.
    case CB_ADDSTRING: return SendMessageA(listOf(w), LB_ADDSTRING, 0, lp);
    case CB_INSERTSTRING: return SendMessageA(listOf(w), LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
      LRESULT r = SendMessageA(listOf(w), LB_DELETESTRING, wp, lp);
      // The list has already shifted or cleared its choice for the removed row; copying it saves
      // doing the same sum here.
      c.cur = ensureData(listOf(w)).cur;
      InvalidateRect(w, nullptr, TRUE);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageA(listOf(w), LB_RESETCONTENT, 0, 0);
      c.cur = -1;
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case CB_GETCOUNT: return SendMessageA(listOf(w), LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return c.cur;
    case CB_SETCURSEL: {
      LRESULT r = SendMessageA(listOf(w), LB_SETCURSEL, wp, 0);
      int i = (int)(intptr_t)wp;
      // The same range test as in LB_SETCURSEL: a bad index leaves both choices as they were, and
      // -1 clears both.
      if (i >= -1 && i < (int)ensureData(listOf(w)).items.size()) c.cur = i;
      InvalidateRect(w, nullptr, TRUE);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = SendMessageA(listOf(w), LB_SELECTSTRING, wp, lp);
      if (r != LB_ERR) {
        c.cur = (int)r;
        InvalidateRect(w, nullptr, TRUE);
      }
      return r;
    }
    case CB_FINDSTRING: return SendMessageA(listOf(w), LB_FINDSTRING, wp, lp);
    case CB_GETLBTEXT: return SendMessageA(listOf(w), LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return SendMessageA(listOf(w), LB_GETTEXTLEN, wp, lp);
    case CB_GETITEMDATA: return SendMessageA(listOf(w), LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return SendMessageA(listOf(w), LB_SETITEMDATA, wp, lp);
    case CB_SHOWDROPDOWN:
      if (wp)
        openDropDown(w);
      else
        closeDropDown(w, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return listOf(w)->visible;
    case WM_GETTEXT: {
      // Besides having nowhere to write, a size of 0 would make wp - 1 wrap round to a huge count.
      if (!lp || !wp) return 0;
      HWND list = listOf(w);
      ControlData& l = ensureData(list);
      std::string s = c.cur >= 0 && c.cur < (int)l.items.size() ? l.items[(size_t)c.cur].text : "";
      // The size includes the terminator, which strncpy leaves out when the text fills the space,
      // so it is written by hand. "ISTICK" into 4 bytes gives "IST" and the answer 3.
      std::strncpy((char*)lp, s.c_str(), wp - 1);
      ((char*)lp)[wp - 1] = 0;
      return (LRESULT)std::strlen((char*)lp);
    }
    case WM_GETTEXTLENGTH: {
      ControlData& l = ensureData(listOf(w));
      return c.cur >= 0 && c.cur < (int)l.items.size() ? (LRESULT)l.items[(size_t)c.cur].text.size() : 0;
    }
    case WM_SETFONT:
      setControlFont(w, (HFONT)wp);
      // A list not yet made needs nothing here, since listOf gives it the combo box's font on
      // creation.
      if (c.dropList) SendMessageA(c.dropList, WM_SETFONT, wp, lp);
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return 0;
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintCombo, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

void listNotify(HWND w, int code) {
  ControlData& c = ensureData(w);
  if (c.combo) return;  // the combo box tells when the list closes
  if (!(w->style & LBS_NOTIFY) && code != LBN_SETFOCUS && code != LBN_KILLFOCUS) return;
  notifyParent(w, code);
}

void registerClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

// Must run before any of these controls is created, including the ComboLBox popups that listOf
// makes on demand.
void registerListControls() {
  registerClass("LISTBOX", listBoxProc);
  registerClass("ComboLBox", listBoxProc);
  registerClass("COMBOBOX", comboProc);
  registerClass("SCROLLBAR", scrollBarProc);
}

HWND comboList(HWND combo) { return isWindow(combo) && isClass(combo, "COMBOBOX") ? listOf(combo) : nullptr; }

// Takes mouse messages in screen coordinates ahead of normal delivery; true means the press is
// used up. A press inside the list is left for the list. A press anywhere else closes it without
// taking a choice.
bool dropDownMouse(UINT msg, POINT screen) {
  if (!openCombo || !isWindow(openCombo)) {
    openCombo = nullptr;
    return false;
  }
  if (msg != WM_LBUTTONDOWN && msg != WM_RBUTTONDOWN && msg != WM_LBUTTONDBLCLK) return false;
  HWND list = listOf(openCombo);
  RECT r;
  GetWindowRect(list, &r);
  if (PtInRect(&r, screen)) return false;
  GetWindowRect(openCombo, &r);
  // Worked out before closing, since the notifications sent then may move or destroy the combo
  // box. Using up a press on the box stops it from reaching comboProc, which would open the list
  // again.
  bool onCombo = PtInRect(&r, screen);
  closeDropDown(openCombo, false);
  // A press on the box itself only closes the list; elsewhere it goes on.
  return onCombo;
}

void paintScrollBars(HWND w, HDC dc) {
  // Looked up with find, so that painting adds no entry. A window whose bars were never set is
  // drawn with default states.
  auto it = ownBars().find(w);
  if (!(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
  ScrollState none[2];
  none[1].vertical = true;
  ScrollState* bars = it != ownBars().end() ? it->second : none;
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    ScrollState& s = bars[bar == SB_VERT ? 1 : 0];
    int pos = press.wnd == w && press.bar == bar && press.part == kThumb ? s.track : s.pos;
    drawBar(dc, w, s, barRect(w, bar), w->enabled, pos, press.wnd == w && press.bar == bar ? press.part : kNone);
  }
}

bool scrollBarMouse(HWND w, UINT msg, POINT screen) {
  POINT at{screen.x, screen.y};
  RECT wr;
  GetWindowRect(w, &wr);
  // barRect gives own bars in window coordinates, so the screen point is shifted by the window's
  // corner before the test.
  at.x -= wr.left;
  at.y -= wr.top;
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    RECT r = barRect(w, bar);
    if (!PtInRect(&r, at)) continue;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      barMouse(w, bar, WM_LBUTTONDOWN, at);
      return true;
    }
  }
  return true;
}

// A press on a window's own bar holds the mouse until the release.
bool ownBarDrag(UINT msg, POINT screen) {
  // Scroll bar controls are left out because they follow the mouse through their own capture.
  if (!press.wnd || press.bar == SB_CTL) return false;
  HWND w = press.wnd;
  if (!isWindow(w)) {
    press = BarPress{};
    return false;
  }
  // While a press is held, other mouse messages are used up without effect, so nothing beneath the
  // pointer reacts.
  if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP) return true;
  RECT wr;
  GetWindowRect(w, &wr);
  barMouse(w, press.bar, msg, {screen.x - wr.left, screen.y - wr.top});
  return true;
}

bool scrollPartPoint(HWND w, int code, POINT* screen) {
  int bar = SB_CTL;
  if (!isClass(w, "SCROLLBAR")) {
    // A window with both bars answers for the vertical one.
    bar = (w->style & WS_VSCROLL) ? SB_VERT : (w->style & WS_HSCROLL) ? SB_HORZ : -1;
    if (bar < 0) return false;
  }
  ScrollState* s = stateOf(w, bar);
  if (!s) return false;
  RECT r = barRect(w, bar);
  Geometry g = geometry(*s, r, s->pos);
  RECT part;
  switch (code) {
    case SB_LINEUP: part = g.back; break;
    case SB_LINEDOWN: part = g.on; break;
    case SB_PAGEUP: part = s->vertical ? RECT{r.left, g.trough.top, r.right, g.thumb.top}
                                       : RECT{g.trough.left, r.top, g.thumb.left, r.bottom}; break;
    case SB_PAGEDOWN: part = s->vertical ? RECT{r.left, g.thumb.bottom, r.right, g.trough.bottom}
                                         : RECT{g.thumb.right, r.top, g.trough.right, r.bottom}; break;
    default: return false;
  }
  // A part can be empty: with the thumb at the start there is no page-up area. The answer is then
  // false and the caller's point is left untouched.
  if (part.right <= part.left || part.bottom <= part.top) return false;
  POINT p{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
  if (bar == SB_CTL) {
    ClientToScreen(w, &p);
  } else {
    RECT wr;
    GetWindowRect(w, &wr);
    p.x += wr.left;
    p.y += wr.top;
  }
  *screen = p;
  return true;
}

// Drops everything held under this handle. Without it a press or an open list would point at a
// dead window, and a later window at the same address would inherit old scroll positions.
void forgetScrollBars(HWND w) {
  ownBars().erase(w);
  if (press.wnd == w) press = BarPress{};
  if (openCombo == w) openCombo = nullptr;
}

}  // namespace platform

using namespace platform;

int SetScrollInfo(HWND w, int bar, const SCROLLINFO* si, BOOL redraw) {
  ScrollState* s = stateOf(w, bar);
  if (!s || !si) return 0;
  if (si->fMask & SIF_RANGE) {
    s->min = si->nMin;
    s->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s->page = si->nPage;
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  // Clamped last, because the limit depends on the range and page just stored: position 95 in 0 to
  // 99 with page 10 becomes 90. The answer is the position actually set, not the old one.
  s->pos = std::max(s->min, std::min(s->pos, maxPos(*s)));
  if (redraw) repaintBar(w, bar);
  return s->pos;
}

BOOL GetScrollInfo(HWND w, int bar, SCROLLINFO* si) {
  ScrollState* s = stateOf(w, bar);
  if (!s || !si) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->min;
    si->nMax = s->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->page;
  if (si->fMask & SIF_POS) si->nPos = s->pos;
  // During a thumb drag this is the position under the pointer, while SIF_POS still gives the one
  // last set.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = press.wnd == w && press.bar == bar ? s->track : s->pos;
  return TRUE;
}

int SetScrollPos(HWND w, int bar, int pos, BOOL redraw) {
  ScrollState* s = stateOf(w, bar);
  if (!s) return 0;
  // Unlike SetScrollInfo, this answers with the position before the change.
  int old = s->pos;
  s->pos = std::max(s->min, std::min(pos, maxPos(*s)));
  if (redraw) repaintBar(w, bar);
  return old;
}

int GetScrollPos(HWND w, int bar) {
  ScrollState* s = stateOf(w, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND w, int bar, int min, int max, BOOL redraw) {
  ScrollState* s = stateOf(w, bar);
  if (!s) return FALSE;
  s->min = min;
  s->max = max;
  // The page is kept, and a narrower range pulls the position in: position 50 becomes 9 when a bar
  // without a page goes to 0 to 9.
  s->pos = std::max(s->min, std::min(s->pos, maxPos(*s)));
  if (redraw) repaintBar(w, bar);
  return TRUE;
}

BOOL GetScrollRange(HWND w, int bar, int* min, int* max) {
  ScrollState* s = stateOf(w, bar);
  if (!s) return FALSE;
  if (min) *min = s->min;
  if (max) *max = s->max;
  return TRUE;
}

BOOL EnableScrollBar(HWND w, UINT bar, UINT arrows) {
  if (bar == SB_BOTH) return EnableScrollBar(w, SB_VERT, arrows) && EnableScrollBar(w, SB_HORZ, arrows);
  ScrollState* s = stateOf(w, (int)bar);
  if (!s) return FALSE;
  // The flags replace the earlier ones, so passing ESB_ENABLE_BOTH, which is 0, switches both
  // arrows on again.
  s->disabledArrows = arrows & ESB_DISABLE_BOTH;
  repaintBar(w, (int)bar);
  return TRUE;
}
