// The platform's controls: buttons, statics and single-line edits (lists,
// combo boxes and scroll bars beside them), each a window class drawn in
// the dialogs' look.
#include "controls_internal.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "look.h"
#include "resources.h"

namespace platform {

using namespace look;

namespace {

bool isClass(HWND w, const char* cls) { return w && strcasecmp(w->className.c_str(), cls) == 0; }

}  // namespace

// Null for a dead window, for one with no data yet and for one whose extra is of another type,
// which the dynamic_cast finds out.
ControlData* controlData(HWND wnd) {
  return isWindow(wnd) && wnd->extra ? dynamic_cast<ControlData*>(wnd->extra) : nullptr;
}

// Makes the data on first use, so the window procedures below can call it for any message. An
// extra of another type is deleted and replaced, and pointers to it are dead afterwards.
ControlData& ensureData(HWND wnd) {
  if (ControlData* c = controlData(wnd)) return *c;
  auto* c = new ControlData;
  delete wnd->extra;
  wnd->extra = c;
  return *c;
}

HFONT controlFont(HWND wnd) {
  ControlData* c = controlData(wnd);
  // The control only borrows its font. If the owner has deleted it since, isObject fails and the
  // system font is used.
  if (c && c->font && isObject(c->font)) return c->font;
  return (HFONT)GetStockObject(SYSTEM_FONT);
}

void setControlFont(HWND wnd, HFONT font) { ensureData(wnd).font = font; }

void notifyParent(HWND ctl, int code) {
  // A window without a parent reports to its owner. SendMessageA runs the handler before it
  // returns, so a control has to be in its new state before it calls this.
  HWND parent = ctl->parent ? ctl->parent : ctl->owner;
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(ctl->id, code), (LPARAM)ctl);
}

// Gives the parent's brush, or null if there is no parent or its answer is not a live object;
// beginColours then uses the control's own.
HBRUSH controlColours(HWND ctl, HDC dc, UINT msg) {
  HWND parent = ctl->parent;
  if (!parent) return nullptr;
  HBRUSH b = (HBRUSH)SendMessageA(parent, msg, (WPARAM)dc, (LPARAM)ctl);
  return b && isObject(b) ? b : nullptr;
}

// Plain statics and group boxes count as transparent, so that a frame lying over other controls
// need not take their clicks. SS_NOTIFY makes a static a target again.
bool transparentToMouse(HWND w) {
  if (isClass(w, "STATIC")) return !(w->style & SS_NOTIFY);
  if (isClass(w, "BUTTON")) return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
  return false;
}

// The order matters: the defaults go into the DC first, the parent may then change them while it
// answers msg, and the text colour is read back last. given is true only when the parent supplied
// a brush.
PaintColours beginColours(HWND w, HDC dc, UINT msg, int face, int text) {
  PaintColours p;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour(w, text));
  SetBkColor(dc, colour(w, face));
  HBRUSH b = controlColours(w, dc, msg);
  p.brush = b ? b : brush(w, face);
  p.textColour = GetTextColor(dc);
  p.given = b != nullptr;
  return p;
}

// The messages that the controls answer alike. True means handled, with the answer in *out; on
// false the caller goes on to DefWindowProcA. Each procedure calls it after its own switch, so a
// case there takes precedence.
bool controlDefaults(HWND w, UINT msg, WPARAM wp, LPARAM lp, void (*paint)(HWND, HDC), LRESULT* out) {
  *out = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      paint(w, dc);
      EndPaint(w, &ps);
      return true;
    }
    case WM_ERASEBKGND: *out = 1; return true;  // each control paints all of itself
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return true;
    case WM_SETFONT:
      setControlFont(w, (HFONT)wp);
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return true;
    // Gives the font as it was set, null if none was, and not the system font that controlFont
    // falls back to.
    case WM_GETFONT: *out = (LRESULT)ensureData(w).font; return true;
  }
  return false;
}

// The last page stays full: with 10 rows and 4 in view the top row is at most 6, so 8 becomes 6.
// When the rows all fit, the result is 0.
int clampedTopRow(int top, int page, int count) { return std::max(0, std::min(top, std::max(0, count - page))); }

void showRowsOnBar(HWND w, int top, int page, int count) {
  if (!(w->style & WS_VSCROLL)) return;
  // The range's end is inclusive, hence count - 1. With 10 rows and a page of 4 the range is 0 to
  // 9, and the scroll bar takes the page off so that the thumb stops at 6.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), (UINT)page, top, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
}

// The result may be out of range: SB_LINEUP at 0 gives -1 and SB_BOTTOM gives count. It needs
// clampedTopRow before it is used as a row.
int scrolledTopRow(WPARAM wp, int top, int page, int count) {
  switch (LOWORD(wp)) {
    case SB_LINEUP: return top - 1;
    case SB_LINEDOWN: return top + 1;
    case SB_PAGEUP: return top - page;
    case SB_PAGEDOWN: return top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return (int)(short)HIWORD(wp);
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    default: return top;
  }
}

// Measures in a memory DC, so it works outside painting. The old font is put back before the DC is
// deleted, and 13 stands in if no height can be read.
int textHeight(HWND w) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, controlFont(w));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

int textWidthOf(HWND w, const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, controlFont(w));
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

// ---- buttons ------------------------------------------------------------------

namespace {

DWORD buttonType(HWND w) { return w->style & BS_TYPEMASK; }
bool isPush(HWND w) { return buttonType(w) == BS_PUSHBUTTON || buttonType(w) == BS_DEFPUSHBUTTON; }
bool isRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool isCheckType(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }

void paintButton(HWND w, HDC dc) {
  ControlData& c = ensureData(w);
  RECT r;
  GetClientRect(w, &r);
  DWORD type = buttonType(w);
  bool focused = GetFocus() == w;
  std::string label = w->title;
  UINT prefix = 0;
  // An owner-drawn button paints nothing itself: the parent gets the state and the DC, and without
  // a parent the area is left as it is.
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT di{ODT_BUTTON, (UINT)w->id, 0, ODA_DRAWENTIRE,
                      (UINT)((c.pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (w->enabled ? 0 : ODS_DISABLED)),
                      w, dc, r, 0};
    if (w->parent) SendMessageA(w->parent, WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&di);
    return;
  }
  if (isPush(w)) {
    PaintColours pc = beginColours(w, dc, WM_CTLCOLORBTN, kFace, kButtonText);
    FillRect(dc, &r, pc.brush);
    int fillEntry = !w->enabled ? kFace : c.pushed ? kButtonPressed : kButton;
    RECT b = r;
    // A disabled default button loses its rim. Otherwise the rim takes one pixel on each side, and
    // the button's face is drawn inside it.
    bool isDefault = type == BS_DEFPUSHBUTTON && w->enabled;
    if (isDefault) {
      frameBox(dc, w, b, kDefaultRim);
      b = {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    }
    box(dc, w, b, fillEntry, isDefault ? kDefaultRim : w->enabled ? kFrameOuter : kGroupLine);
    RECT t = r;
    // Only the label moves when the button is pressed; the focus rectangle below is taken from r
    // and stays still.
    if (c.pushed) OffsetRect(&t, 1, 1);
    text(dc, w, label, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix, w->enabled ? kButtonText : kDisabledText,
         controlFont(w));
    if (focused) {
      RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
      focusRect(dc, w, f);
    }
    return;
  }
  PaintColours pc = beginColours(w, dc, WM_CTLCOLORSTATIC, kFace, kText);
  FillRect(dc, &r, pc.brush);
  int textEntry = w->enabled ? kText : kDisabledText;
  if (type == BS_GROUPBOX) {
    int h = textHeight(w);
    // The frame starts halfway down the label's line. The label's background is then filled over
    // it, which leaves the gap in the line: 4 pixels wider than the text, 2 on each side.
    RECT line{r.left, r.top + h / 2, r.right, r.bottom};
    frameBox(dc, w, line, kGroupLine);
    if (!label.empty()) {
      int tw = textWidthOf(w, label) + 4;
      RECT t{r.left + 6, r.top, r.left + 6 + tw, r.top + h};
      FillRect(dc, &t, pc.brush);
      t.left += 2;
      text(dc, w, label, t, DT_LEFT | DT_TOP | DT_SINGLELINE, textEntry, controlFont(w));
    }
    return;
  }
  // Check and radio buttons: the mark's box, then the text beside it.
  constexpr int kBox = 12;
  // Centred in the height: a button 20 pixels high puts the 12-pixel mark at 4.
  int top = (r.top + r.bottom - kBox) / 2;
  bool leftText = (w->style & BS_LEFTTEXT) != 0;
  RECT m = leftText ? RECT{r.right - kBox, top, r.right, top + kBox} : RECT{r.left, top, r.left + kBox, top + kBox};
  if (isRadioType(type)) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour(w, kFieldEdge));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush(w, kMarkBox));
    Ellipse(dc, m.left, m.top, m.right, m.bottom);
    if (c.check == BST_CHECKED) {
      SelectObject(dc, brush(w, kMark));
      HPEN dot = CreatePen(PS_SOLID, 1, colour(w, kMark));
      SelectObject(dc, dot);
      Ellipse(dc, m.left + 3, m.top + 3, m.right - 3, m.bottom - 3);
      // The dot's pen has to leave the DC before it can be deleted, so the outline pen goes back
      // in first. The pens made here are deleted here; the results of brush are not.
      SelectObject(dc, pen);
      DeleteObject(dot);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  } else {
    box(dc, w, m, c.pushed ? kField : kMarkBox, kFieldEdge);
    if (c.check) {
      // The third state has the same tick as a checked box, in the colour of disabled text.
      HPEN pen = CreatePen(PS_SOLID, 2, colour(w, c.check == BST_INDETERMINATE ? kDisabledText : kMark));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, m.left + 3, m.top + 6, nullptr);
      LineTo(dc, m.left + 5, m.top + 9);
      LineTo(dc, m.left + 10, m.top + 3);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  RECT t = leftText ? RECT{r.left, r.top, m.left - 4, r.bottom} : RECT{m.right + 4, r.top, r.right, r.bottom};
  text(dc, w, label, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textEntry, controlFont(w));
  if (focused) {
    // The rectangle hugs the label, 2 pixels to each side, but a long label cannot push it past
    // the button's edge.
    int tw = std::min<int>(textWidthOf(w, label) + 4, t.right - t.left + 2);
    int h = textHeight(w);
    RECT f{t.left - 2, (r.top + r.bottom - h) / 2 - 1, t.left - 2 + tw, (r.top + r.bottom + h) / 2 + 1};
    focusRect(dc, w, f);
  }
}

// Tells the parent nothing, so BM_SETCHECK from a program raises no BN_CLICKED. An unchanged mark
// is not painted again.
void setCheck(HWND w, int check) {
  ControlData& c = ensureData(w);
  if (c.check == check) return;
  c.check = check;
  InvalidateRect(w, nullptr, TRUE);
}

// What a click does: a check box turns, a radio button comes on and its
// group's others go off, and the parent hears BN_CLICKED.
void clickButton(HWND w) {
  // Only the auto types change their own mark. Plain check and radio buttons just report the click
  // and leave the change to the parent.
  DWORD type = buttonType(w);
  ControlData& c = ensureData(w);
  if (type == BS_AUTOCHECKBOX) setCheck(w, c.check ? BST_UNCHECKED : BST_CHECKED);
  // Goes round unchecked, checked, indeterminate: 0, 1, 2 and back to 0.
  if (type == BS_AUTO3STATE) setCheck(w, (c.check + 1) % 3);
  if (type == BS_AUTORADIOBUTTON) {
    HWND dlg = w->parent;
    if (dlg) {
      std::vector<HWND> kids = childrenOf(dlg);
      auto it = std::find(kids.begin(), kids.end(), w);
      // A group runs from the nearest WS_GROUP control at or before this one up to the next such
      // control. With A and C carrying the style, a click on B in A, B, C clears A and leaves C
      // alone. The order of childrenOf decides who belongs together.
      auto first = it;
      while (first != kids.begin() && !((*first)->style & WS_GROUP)) --first;
      auto last = it + 1;
      while (last != kids.end() && !((*last)->style & WS_GROUP)) ++last;
      for (auto k = first; k != last; ++k)
        if (*k != w && isClass(*k, "BUTTON") && buttonType(*k) == BS_AUTORADIOBUTTON) setCheck(*k, BST_UNCHECKED);
    }
    setCheck(w, BST_CHECKED);
  }
  // Comes after the marks are set, so that the parent's handler reads the new state.
  notifyParent(w, BN_CLICKED);
}

bool inside(HWND w, LPARAM lp) {
  RECT r;
  GetClientRect(w, &r);
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void setPushed(HWND w, bool on) {
  ControlData& c = ensureData(w);
  if (c.pushed == on) return;
  c.pushed = on;
  InvalidateRect(w, nullptr, TRUE);
}

LRESULT buttonProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD type = buttonType(w);
  ControlData& c = ensureData(w);
  switch (msg) {
    // On other buttons the second press of a fast pair counts as an ordinary one, so two quick
    // clicks both take effect.
    case WM_LBUTTONDBLCLK:
      if (isRadioType(type) || (w->style & BS_NOTIFY) || type == BS_OWNERDRAW) {
        notifyParent(w, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      // With the capture the button hears the release even outside its area, and so cannot stay
      // pushed.
      SetCapture(w);
      c.tracking = true;
      if (GetFocus() != w) SetFocus(w);
      setPushed(w, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lets it up and dragging back presses it again, while tracking goes
      // on.
      if (c.tracking) setPushed(w, inside(w, lp));
      return 0;
    case WM_LBUTTONUP:
      if (!c.tracking) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that case would otherwise
      // treat the release as an interrupted press.
      c.tracking = false;
      ReleaseCapture();
      setPushed(w, false);
      // A release outside the button cancels the click.
      if (inside(w, lp)) clickButton(w);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so the press is dropped without a click.
      if (c.tracking && (HWND)lp != w) {
        c.tracking = false;
        setPushed(w, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && type != BS_GROUPBOX) setPushed(w, true);
      return 0;
    case WM_KEYUP:
      // The click comes when the space bar is released, and only if the button is still pushed.
      // Losing the focus in between lets it up and so cancels it.
      if (wp == VK_SPACE && c.pushed) {
        setPushed(w, false);
        clickButton(w);
      }
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      if (w->style & BS_NOTIFY) notifyParent(w, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c.pushed && !c.tracking) setPushed(w, false);
      InvalidateRect(w, nullptr, TRUE);
      if (w->style & BS_NOTIFY) notifyParent(w, BN_KILLFOCUS);
      return 0;
    // The dialog reads these codes to find the default button for Enter and to move among radio
    // buttons.
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK: return isCheckType(type) || isRadioType(type) ? c.check : 0;
    case BM_SETCHECK:
      if (isCheckType(type) || isRadioType(type)) setCheck(w, (int)wp);
      return 0;
    case BM_GETSTATE: return c.check | (c.pushed ? BST_PUSHED : 0) | (GetFocus() == w ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(w, wp != 0); return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button's own style, are replaced. Visibility, grouping and the
      // other window styles stay as they are.
      w->style = (w->style & ~0xFFFFu) | (DWORD)(wp & 0xFFFF);
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      // A click sent by a program respects the disabled state too, but passes over capture and
      // pushed look and goes straight to clickButton.
      if (!w->enabled || type == BS_GROUPBOX) return 0;
      clickButton(w);
      return 0;
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintButton, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// ---- statics ------------------------------------------------------------------

void drawIcon(HDC dc, HWND w, const resources::Icon& icon, int x, int y) {
  for (int j = 0; j < icon.height; ++j)
    for (int i = 0; i < icon.width; ++i) {
      size_t k = (size_t)j * icon.width + i;
      // Pixels outside the mask are skipped, so the background filled by paintStatic shows
      // through.
      if (icon.mask[k]) SetPixel(dc, x + i, y + j, colour(w, icon.pixels[k]));
    }
}

void paintStatic(HWND w, HDC dc) {
  ControlData& c = ensureData(w);
  DWORD type = w->style & SS_TYPEMASK;
  RECT r;
  GetClientRect(w, &r);
  PaintColours pc = beginColours(w, dc, WM_CTLCOLORSTATIC, kFace, kText);
  if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
    fill(dc, w, r, type == SS_BLACKRECT ? 0 : type == SS_GRAYRECT ? 248 : 255);
  } else if (type == SS_BLACKFRAME) {
    FillRect(dc, &r, pc.brush);
    frameBox(dc, w, r, kGroupLine);
  } else if (type == SS_ICON) {
    FillRect(dc, &r, pc.brush);
    // An id that finds no icon leaves just the background.
    const resources::Icon* icon = c.iconId ? resources::findIcon(MAKEINTRESOURCEA(c.iconId)) : nullptr;
    if (icon) drawIcon(dc, w, *icon, r.left, r.top);
  } else {
    FillRect(dc, &r, pc.brush);
    UINT format = type == SS_CENTER ? DT_CENTER | DT_WORDBREAK
                  : type == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
                  : type == SS_LEFTNOWORDWRAP ? DT_LEFT | DT_SINGLELINE
                                             : DT_LEFT | DT_WORDBREAK;
    // Without SS_NOPREFIX an '&' in the text is not drawn, but underlines the character after it.
    if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ old = SelectObject(dc, controlFont(w));
    // A parent that answered with a brush also decides the text colour, even for a disabled
    // static.
    if (pc.given) {
      SetTextColor(dc, pc.textColour);
    } else {
      SetTextColor(dc, colour(w, w->enabled ? kText : kDisabledText));
    }
    DrawTextA(dc, w->title.c_str(), (int)w->title.size(), &r, format | DT_EXPANDTABS);
    SelectObject(dc, old);
  }
}

LRESULT staticProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ControlData& c = ensureData(w);
  DWORD type = w->style & SS_TYPEMASK;
  switch (msg) {
    case WM_CREATE:
      if (type == SS_ICON) {
        // The icon named by the text: "#101" or a number.
        const std::string& t = w->title;
        c.iconId = !t.empty() && t[0] == '#' ? std::atoi(t.c_str() + 1) : std::atoi(t.c_str());
        // Text that gives no number, an empty one included, falls back to icon 101.
        if (!c.iconId) c.iconId = 101;
        int x = w->rect.left, y = w->rect.top;
        // An icon static ignores the size it was given. The surface is resized along with the
        // rectangle, so that the two agree.
        w->rect = {x, y, x + 32, y + 32};
        w->surface.resize(32, 32);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) notifyParent(w, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (w->style & SS_NOTIFY) notifyParent(w, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: {
      int old = c.iconId;
      // wp is taken as an icon id, not as a handle, and the former id is the answer.
      c.iconId = (int)wp;
      InvalidateRect(w, nullptr, TRUE);
      return old;
    }
    case STM_GETICON: return c.iconId;
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintStatic, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// ---- single-line edits ----------------------------------------------------------

constexpr int kEditMargin = 3;

bool readOnly(HWND w) { return (w->style & ES_READONLY) != 0; }

// The x of the gap before character at, in client coordinates: the text before it is measured and
// the c.scroll pixels hidden at the left are taken off. charAt goes the other way.
int caretX(HWND w, int at) {
  ControlData& c = ensureData(w);
  return kEditMargin + textWidthOf(w, w->title.substr(0, (size_t)at)) - c.scroll;
}

// Keeps the caret in sight.
void scrollToCaret(HWND w) {
  ControlData& c = ensureData(w);
  RECT r;
  GetClientRect(w, &r);
  // For a field 100 wide this is 94. A caret at 120 with no scroll moves the scroll to 26, which
  // puts it on the right margin; going back to 10 then moves the scroll to 10.
  int width = r.right - 2 * kEditMargin;
  int x = textWidthOf(w, w->title.substr(0, (size_t)c.caret));
  if (x - c.scroll > width) c.scroll = x - width;
  if (x - c.scroll < 0) c.scroll = x;
  if (c.scroll < 0) c.scroll = 0;
}

int charAt(HWND w, int x) {
  ControlData& c = ensureData(w);
  int want = x - kEditMargin + c.scroll;
  int best = 0, bestD = INT32_MAX;
  // Runs up to and including size(), as the caret can stand after the last character. It takes the
  // nearest gap, so a click on the right half of a letter lands behind it, and on a tie the
  // earlier gap wins.
  for (size_t i = 0; i <= w->title.size(); ++i) {
    int d = std::abs(textWidthOf(w, w->title.substr(0, i)) - want);
    if (d < bestD) {
      bestD = d;
      best = (int)i;
    }
  }
  return best;
}

void paintEdit(HWND w, HDC dc) {
  ControlData& c = ensureData(w);
  RECT r;
  GetClientRect(w, &r);
  bool grey = readOnly(w) || !w->enabled;
  // Read-only and disabled fields ask for the colours of a static.
  PaintColours pc = beginColours(w, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, grey ? kReadOnlyField : kField,
                                 w->enabled ? kFieldText : kDisabledText);
  FillRect(dc, &r, pc.brush);
  frameBox(dc, w, r, kFieldEdge);
  HGDIOBJ old = SelectObject(dc, controlFont(w));
  int h = textHeight(w);
  int y = (r.bottom - h) / 2;
  // Leaves out the one-pixel frame, so that scrolled text cannot run over it.
  RECT clip{1, 1, r.right - 1, r.bottom - 1};
  std::string shown = w->title;
  if (w->style & ES_PASSWORD) shown.assign(shown.size(), '*');
  // The anchor lies on either side of the caret, depending on which way the selection was made.
  int a = std::min(c.anchor, c.caret), b = std::max(c.anchor, c.caret);
  bool focused = GetFocus() == w;
  SetTextColor(dc, pc.given ? pc.textColour : colour(w, w->enabled ? kFieldText : kDisabledText));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, kEditMargin - c.scroll, y, ETO_CLIPPED, &clip, shown.c_str(), (UINT)shown.size(), nullptr);
  // The selection is painted over the text already drawn. It starts at its true x, which may lie
  // left of the field after scrolling, and the clip cuts off what is hidden.
  if (focused && a < b) {
    int x0 = caretX(w, a), x1 = caretX(w, b);
    RECT sel{std::max<int>(x0, 1), y, std::min<int>(x1, r.right - 1), y + h};
    fill(dc, w, sel, kSelection);
    SetTextColor(dc, colour(w, kSelectionText));
    std::string part = shown.substr((size_t)a, (size_t)(b - a));
    ExtTextOutA(dc, x0, y, ETO_CLIPPED, &sel, part.c_str(), (UINT)part.size(), nullptr);
  }
  if (focused) {
    // A steady caret: no blinking, so captured frames are the same each run.
    int x = caretX(w, c.caret);
    if (x >= 1 && x < r.right - 1) {
      RECT caret{x, y, x + 1, y + h};
      fill(dc, w, caret, kFieldText);
    }
  }
  SelectObject(dc, old);
}

void editChanged(HWND w) {
  // The scroll is put right before the parent hears of the change, with EN_UPDATE ahead of
  // EN_CHANGE.
  scrollToCaret(w);
  InvalidateRect(w, nullptr, TRUE);
  notifyParent(w, EN_UPDATE);
  notifyParent(w, EN_CHANGE);
}

// The path for typing, deleting and EM_REPLACESEL. An empty string deletes the selection. It
// checks neither the read-only style nor ES_NUMBER; editProc does that for keys.
void replaceSelection(HWND w, const std::string& in) {
  ControlData& c = ensureData(w);
  int a = std::min(c.anchor, c.caret), b = std::max(c.anchor, c.caret);
  std::string t = w->title;
  std::string put = in;
  if (w->style & ES_UPPERCASE)
    for (char& ch : put) ch = (char)std::toupper((unsigned char)ch);
  if (w->style & ES_LOWERCASE)
    for (char& ch : put) ch = (char)std::tolower((unsigned char)ch);
  // The selected text counts as gone already: with a limit of 10, 9 characters and 2 of them
  // selected, 7 stay and 3 may come in. Longer input is cut to that and EN_MAXTEXT is sent.
  size_t room = c.limit > (int)(t.size() - (size_t)(b - a)) ? (size_t)c.limit - (t.size() - (size_t)(b - a)) : 0;
  if (put.size() > room) {
    put.resize(room);
    notifyParent(w, EN_MAXTEXT);
    // If nothing fits, the selection is kept and not deleted for no gain.
    if (put.empty() && !in.empty()) {
      MessageBeep(0);
      return;
    }
  }
  std::string next = t.substr(0, (size_t)a) + put + t.substr((size_t)b);
  // Deleting skips this check, so a text that is already too wide can still be shortened.
  if (!(w->style & ES_AUTOHSCROLL) && !in.empty()) {
    // Without scrolling the text stops at the field's edge.
    RECT r;
    GetClientRect(w, &r);
    if (textWidthOf(w, next) > r.right - 2 * kEditMargin) {
      MessageBeep(0);
      return;
    }
  }
  w->title = next;
  c.caret = c.anchor = a + (int)put.size();
  editChanged(w);
}

void moveCaret(HWND w, int to, bool extend) {
  ControlData& c = ensureData(w);
  // Callers may pass -1 or one past the end, as the arrow keys do; the caret stops at the text's
  // ends.
  to = std::max(0, std::min<int>(to, (int)w->title.size()));
  c.caret = to;
  if (!extend) c.anchor = to;
  scrollToCaret(w);
  InvalidateRect(w, nullptr, TRUE);
}

LRESULT editProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ControlData& c = ensureData(w);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg) {
    case WM_CREATE: c.limit = 30000; return 0;
    case WM_CHAR: {
      int ch = (int)(unsigned char)wp;
      if (ch == 1) {  // Ctrl+A chooses the whole text, as desktop fields do
        c.anchor = 0;
        moveCaret(w, (int)w->title.size(), true);
        return 0;
      }
      // Tested after Ctrl+A, so the text of a read-only field can still be selected.
      if (readOnly(w)) {
        if (ch >= 32) MessageBeep(0);
        return 0;
      }
      if (ch == 8) {
        // With no selection the character before the caret is selected first, so one call to
        // replaceSelection removes either. At the start of the text nothing happens and no
        // EN_CHANGE is sent.
        if (c.anchor == c.caret && c.caret > 0) c.anchor = c.caret - 1;
        if (c.anchor != c.caret) replaceSelection(w, "");
        return 0;
      }
      // Control characters such as Enter, Tab and Escape never get into the text.
      if (ch < 32) return 0;
      if ((w->style & ES_NUMBER) && !std::isdigit(ch)) {
        MessageBeep(0);
        return 0;
      }
      replaceSelection(w, std::string(1, (char)ch));
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_LEFT: moveCaret(w, c.caret - 1, shift); return 0;
        case VK_RIGHT: moveCaret(w, c.caret + 1, shift); return 0;
        case VK_HOME: moveCaret(w, 0, shift); return 0;
        case VK_END: moveCaret(w, (int)w->title.size(), shift); return 0;
        case VK_DELETE:
          if (readOnly(w)) return 0;
          if (c.anchor == c.caret && c.caret < (int)w->title.size()) c.anchor = c.caret + 1;
          if (c.anchor != c.caret) replaceSelection(w, "");
          return 0;
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != w) SetFocus(w);
      int at = charAt(w, GET_X_LPARAM(lp));
      // A double click selects the whole text and starts no drag, so moving the mouse afterwards
      // leaves it selected.
      if (msg == WM_LBUTTONDBLCLK) {
        c.anchor = 0;
        moveCaret(w, (int)w->title.size(), true);
        return 0;
      }
      moveCaret(w, at, shift);
      SetCapture(w);
      c.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (c.tracking) moveCaret(w, charAt(w, GET_X_LPARAM(lp)), true);
      return 0;
    case WM_LBUTTONUP:
      if (c.tracking) {
        c.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      notifyParent(w, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      notifyParent(w, EN_KILLFOCUS);
      return 0;
    // Keeps the arrow keys and characters for the field, and lets the dialog select the text when
    // the focus arrives by Tab.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      w->title = lp ? (const char*)lp : "";
      if ((int)w->title.size() > c.limit) w->title.resize((size_t)c.limit);
      c.anchor = c.caret = 0;
      c.scroll = 0;
      InvalidateRect(w, nullptr, TRUE);
      // Text set by a program raises EN_CHANGE as well, so a parent that wants to know of typing
      // must tell the two apart, as printProc does by the focus.
      notifyParent(w, EN_CHANGE);
      return TRUE;
    }
    case EM_GETSEL: {
      int a = std::min(c.anchor, c.caret), b = std::max(c.anchor, c.caret);
      // The pointers get the full positions; the returned pair holds only 16 bits of each.
      if (wp) *(DWORD*)wp = (DWORD)a;
      if (lp) *(DWORD*)lp = (DWORD)b;
      return MAKELONG(a, b);
    }
    case EM_SETSEL: {
      int n = (int)w->title.size();
      int a = (int)(intptr_t)wp, b = (int)lp;
      if (a < 0) {
        c.anchor = c.caret;  // -1: no selection
      } else {
        // An end of -1 means the end of the text, so 0 and -1 select it all: for "hello" the
        // anchor is 0 and the caret 5.
        if (b < 0 || b > n) b = n;
        if (a > n) a = n;
        c.anchor = a;
        c.caret = b;
      }
      scrollToCaret(w);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL: replaceSelection(w, lp ? (const char*)lp : ""); return 0;
    // 0 asks for the largest limit. A lower limit does not shorten the text already there; it acts
    // on what is put in later.
    case EM_LIMITTEXT: c.limit = wp ? (int)std::min<WPARAM>(wp, 0x7FFFFFFE) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return c.limit;
    case EM_SETREADONLY:
      if (wp)
        w->style |= ES_READONLY;
      else
        w->style &= ~ES_READONLY;
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintEdit, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// The fields left at zero include the background brush: each control paints its whole area, as its
// answer to WM_ERASEBKGND says.
void registerClass(const char* name, WNDPROC proc, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

void registerControls() {
  // Later calls do nothing, so it can be called wherever the classes are needed.
  static bool done = false;
  if (done) return;
  done = true;
  // Without CS_DBLCLKS the window would get a second WM_LBUTTONDOWN and never WM_LBUTTONDBLCLK,
  // and the double-click cases above would not run.
  registerClass("BUTTON", buttonProc, CS_DBLCLKS);
  registerClass("STATIC", staticProc, CS_DBLCLKS);
  registerClass("EDIT", editProc, CS_DBLCLKS);
  registerListControls();
}

}  // namespace platform
