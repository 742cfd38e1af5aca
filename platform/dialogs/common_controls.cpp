// The common controls InitCommonControls registers: the up-down beside its
// buddy and the list view in report mode, drawn in the dialogs' look.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "controls_internal.h"
#include "look.h"

namespace platform {

using namespace look;

namespace {

// Both control procedures and their helpers get at a window's state through here. The state hangs
// off w->extra and is made on first use, so no message has to arrive first to set it up. If extra
// holds another type, it is deleted and replaced, and only a ControlData's font is carried over.
// Asking with the wrong T for a window therefore throws its state away, and any reference taken
// earlier dangles.
template <class T>
T& dataOf(HWND w) {
  if (auto* d = dynamic_cast<T*>(w->extra)) return *d;
  auto* d = new T;
  if (auto* old = dynamic_cast<ControlData*>(w->extra)) d->font = old->font;
  delete w->extra;
  w->extra = d;
  return *d;
}

// Fills the header and sends WM_NOTIFY to the parent, or to the owner when there is no parent;
// with neither, the notification is dropped. The parent gets only the header's address, so callers
// pass the hdr inside their larger structure and the parent casts back to that. The send is
// synchronous, which is why callers can keep the structure on the stack.
void sendNotify(HWND w, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = w;
  hdr->idFrom = (uintptr_t)w->id;
  hdr->code = code;
  HWND parent = w->parent ? w->parent : w->owner;
  if (!parent) return;
  SendMessageA(parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)hdr);
}

// Like sendNotify, but hands back the parent's answer. With no parent the result is 0, which step
// and takeTyped read as consent, so an up-down standing alone still moves.
LRESULT notifyResult(HWND w, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = w;
  hdr->idFrom = (uintptr_t)w->id;
  hdr->code = code;
  HWND parent = w->parent ? w->parent : w->owner;
  if (!parent) return 0;
  // A dialog's answer is its DWLP_MSGRESULT, which DefDlgProcA returns.
  return SendMessageA(parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)hdr);
}

// ---- up-down ----------------------------------------------------------------

struct UpDownData : ControlData {
  // Not owned. The window may be destroyed while this handle stays here, so users check isWindow
  // first.
  HWND buddy = nullptr;
  int lo = 100, hi = 0;  // the system's default: the up arrow lowers
  // Kept between lo and hi, in whichever order they stand, by clampPos at each range change and
  // each set.
  int pos = 0;
  int pressedPart = 0;   // 1 up (or right), 2 down (or left)
  // False from the press until the first timer tick, which then switches from the long first delay
  // to the short one.
  bool repeating = false;
  bool taking = false;   // taking the buddy's typed number
};

// Tells the auto-repeat timer from others on the same window; WM_TIMER ignores any other id.
constexpr uintptr_t kRepeatTimer = 0x5544;

// Buddies that take the arrow keys: their own procedures.
std::map<HWND, std::pair<WNDPROC, HWND>>& buddyProcs() {
  // Allocated once and not freed, so no destructor runs at exit while a buddy window might still
  // get messages. The key is the buddy; the value is its earlier procedure and the up-down that
  // took it over.
  static auto* m = new std::map<HWND, std::pair<WNDPROC, HWND>>;
  return *m;
}

// Decides the meaning of a part as well as the layout: part 1 is the right half when horizontal
// and the top half when vertical.
bool horizontal(HWND w) { return (w->style & UDS_HORZ) != 0; }

// The range may run backwards, so the ends are ordered first. With lo = 100 and hi = 0, a p of 130
// gives 100 and -5 gives 0.
int clampPos(const UpDownData& u, int p) {
  int a = std::min(u.lo, u.hi), b = std::max(u.lo, u.hi);
  return std::max(a, std::min(p, b));
}

// Writes the position into the buddy, but only with UDS_SETBUDDYINT and a live buddy. The text
// goes in by SetWindowTextA, which buddyProc does not count as typing, so this does not come back
// through takeTyped.
void showBuddyNumber(HWND w) {
  UpDownData& u = dataOf<UpDownData>(w);
  if (!(w->style & UDS_SETBUDDYINT) || !u.buddy || !isWindow(u.buddy)) return;
  // Room for the longest int, "-2147483648", and its terminator.
  char s[16];
  std::snprintf(s, sizeof s, "%d", u.pos);
  SetWindowTextA(u.buddy, s);
}

// The number the buddy shows, when it shows one.
bool buddyNumber(const UpDownData& u, int* out) {
  if (!u.buddy || !isWindow(u.buddy)) return false;
  char s[32] = {0};
  GetWindowTextA(u.buddy, s, sizeof s);
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // The whole text has to be a number: "12" passes, while "", "abc" and "12a" fail and leave *out
  // untouched. Leading blanks and a sign are accepted by strtol.
  if (end == s || *end) return false;
  *out = (int)std::clamp<long>(v, -2147483647L, 2147483647L);
  return true;
}

// Tells the parent the position changed, as a drag of a scroll bar does.
void tellPosition(HWND w) {
  UpDownData& u = dataOf<UpDownData>(w);
  HWND parent = w->parent ? w->parent : w->owner;
  UINT msg = horizontal(w) ? WM_HSCROLL : WM_VSCROLL;
  if (parent) {
    // The position shares wParam with the scroll code and so travels as 16 bits: 70000 arrives as
    // 4464. UDM_GETPOS32 gives the full value. lParam names the up-down, so a parent with several
    // can tell which one moved.
    SendMessageA(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(short)u.pos), (LPARAM)w);
    SendMessageA(parent, msg, MAKEWPARAM(SB_ENDSCROLL, (WORD)(short)u.pos), (LPARAM)w);
  }
}

// One step of the arrows: part 1 toward the range's upper end.
void step(HWND w, int part) {
  // Every arrow move goes through here, from mouse, repeat timer or buddy keys. The order matters:
  // take over the buddy's number, ask the parent, apply, show, then tell, so that a parent reading
  // the buddy on WM_VSCROLL finds the new number.
  UpDownData& u = dataOf<UpDownData>(w);
  if (!w->enabled) return;
  // The buddy and the arrows are one value: a number put in the buddy
  // (typed, or set by the dialog) is where the step starts.
  int shown;
  if ((w->style & UDS_SETBUDDYINT) && buddyNumber(u, &shown)) u.pos = clampPos(u, shown);
  // Part 1 moves toward hi, whichever side that is. With the default lo = 100 and hi = 0, toward
  // is -1, so the up arrow takes 50 to 49.
  int toward = u.hi >= u.lo ? 1 : -1;
  NMUPDOWN nm{};
  nm.iPos = u.pos;
  nm.iDelta = part == 1 ? toward : -toward;
  if (notifyResult(w, &nm.hdr, UDN_DELTAPOS)) return;  // refused
  // The delta is read back from nm after the parent has answered, so a parent may change the step
  // size as well as refuse it.
  int next = u.pos + nm.iDelta;
  int a = std::min(u.lo, u.hi), b = std::max(u.lo, u.hi);
  // Stepping past one end lands on the other, whatever the overshoot: in a range of 0 to 10, 11
  // becomes 0 and -1 becomes 10.
  if (w->style & UDS_WRAP) {
    if (next > b) next = a;
    if (next < a) next = b;
  }
  // Without UDS_WRAP this holds the position at the end. The parent is still told, even if the
  // number did not change.
  u.pos = clampPos(u, next);
  showBuddyNumber(w);
  tellPosition(w);
}

// What the user typed in the buddy counts as the arrows do: the parent is
// asked with UDN_DELTAPOS and told with WM_VSCROLL. While typing, a number
// out of range or refused is left for the user to mend; once the buddy
// loses the focus it shows the position again.
void takeTyped(HWND w, bool leaving) {
  UpDownData& u = dataOf<UpDownData>(w);
  // The parent's answer may edit the buddy again, which comes back here through buddyProc. The
  // taking flag stops that inner call, which would otherwise ask the parent again in the middle of
  // its own answer.
  if (u.taking || !w->enabled || !(w->style & UDS_SETBUDDYINT)) return;
  u.taking = true;
  int typed;
  const bool number = buddyNumber(u, &typed);
  const int a = std::min(u.lo, u.hi), b = std::max(u.lo, u.hi);
  bool accepted = false;
  // A parent that answers by setting the buddy's text again must not move
  // the caret of the user typing in it.
  const std::string before = u.buddy->title;
  DWORD selA = 0, selB = 0;
  // Remembers the caret and selection before the parent is asked, for the restore at the end.
  SendMessageA(u.buddy, EM_GETSEL, (WPARAM)&selA, (LPARAM)&selB);
  if (number && typed >= a && typed <= b) {
    // Retyping the current value needs no question and no message to the parent.
    if (typed == u.pos) {
      accepted = true;
    } else {
      NMUPDOWN nm{};
      nm.iPos = u.pos;
      // The delta is the whole jump, not a single step: position 20 and a typed 35 ask for +15.
      // Here only the parent's yes or no counts; a changed iDelta is not read back as it is in
      // step.
      nm.iDelta = typed - u.pos;
      if (!notifyResult(w, &nm.hdr, UDN_DELTAPOS)) {
        u.pos = typed;
        tellPosition(w);
        accepted = true;
      } else {
        // A parent that keeps its own value may have set the position
        // itself in answer (and so refused the control's own change).
        int now;
        accepted = buddyNumber(u, &now) && now == u.pos && u.pos == typed;
      }
    }
  }
  // Puts the position back over an empty, unreadable, out-of-range or refused entry, but only on
  // leaving. Doing so while typing would overwrite a half-entered number, such as the 1 of 15 in a
  // range of 10 to 20.
  if (leaving && !accepted) showBuddyNumber(w);
  // The old offsets fit only if the text is the same as before, so the selection is left alone
  // when the parent put in something else.
  if (!leaving && isWindow(u.buddy) && u.buddy->title == before) SendMessageA(u.buddy, EM_SETSEL, selA, selB);
  u.taking = false;
}

// Gives the part under a client point, or 0 outside both arrows. The right and bottom edges are
// exclusive. In a horizontal control 40 wide, x = 19 is part 2 and x = 20 is part 1. Points
// outside do occur, since the mouse is captured during a press.
int partAt(HWND w, LPARAM lp) {
  RECT r;
  GetClientRect(w, &r);
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
  if (horizontal(w)) return x >= (r.left + r.right) / 2 ? 1 : 2;
  return y < (r.top + r.bottom) / 2 ? 1 : 2;
}

void paintUpDown(HWND w, HDC dc) {
  UpDownData& u = dataOf<UpDownData>(w);
  RECT r;
  GetClientRect(w, &r);
  fill(dc, w, r, kFace);
  RECT first = r, second = r;
  if (horizontal(w)) {
    // The same midpoint as in partAt, so the half that is drawn is the half that answers the
    // click.
    first.right = second.left = (r.left + r.right) / 2;
  } else {
    first.bottom = second.top = (r.top + r.bottom) / 2;
  }
  // first: up (or left), second: down (or right)
  int arrowEntry = w->enabled ? kButtonText : kDisabledText;
  bool hz = horizontal(w);
  // Drawing goes left to right or top to bottom, but parts are numbered by direction. The left
  // half of a horizontal control is part 2, so the numbers swap there to make the pressed look
  // fall on the right half.
  int firstPart = hz ? 2 : 1, secondPart = hz ? 1 : 2;
  box(dc, w, first, u.pressedPart == firstPart ? kButtonPressed : kButton, kFrameOuter);
  box(dc, w, second, u.pressedPart == secondPart ? kButtonPressed : kButton, kFrameOuter);
  arrow(dc, w, first, hz ? 2 : 0, arrowEntry);
  arrow(dc, w, second, hz ? 3 : 1, arrowEntry);
}

// Stands in for the buddy's own procedure once setBuddy has installed it. It takes the arrow keys
// for the up-down, passes the rest on to the saved procedure, and afterwards lets takeTyped look
// at what the user changed.
LRESULT buddyProc(HWND b, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = buddyProcs().find(b);
  if (it == buddyProcs().end()) return DefWindowProcA(b, msg, wp, lp);
  // Both values are copied out of the map because the entry may be erased below, or by messages
  // sent while the buddy's own procedure runs.
  WNDPROC own = it->second.first;
  HWND ud = it->second.second;
  if (isWindow(ud) && (ud->style & UDS_ARROWKEYS)) {
    bool hz = horizontal(ud);
    if (msg == WM_KEYDOWN && (wp == (WPARAM)(hz ? VK_RIGHT : VK_UP) || wp == (WPARAM)(hz ? VK_LEFT : VK_DOWN))) {
      // The key is used up here; the buddy does not see it, so its caret stays where it is.
      step(ud, wp == (WPARAM)(hz ? VK_RIGHT : VK_UP) ? 1 : 2);
      return 0;
    }
    // Without this bit a dialog would use the arrow keys to move the focus and they would not
    // reach the buddy. The buddy's own answer is kept and the bit added.
    if (msg == WM_GETDLGCODE) return CallWindowProcA(own, b, msg, wp, lp) | DLGC_WANTARROWS;
  }
  // Undoes the takeover before the buddy goes: the entry is dropped and the old procedure put
  // back, so later messages no longer come through here. The iterator is dead after the erase,
  // hence the use of the copy in own.
  if (msg == WM_DESTROY) {
    buddyProcs().erase(it);
    if (isWindow(b)) b->proc = own;
    return CallWindowProcA(own, b, msg, wp, lp);
  }
  // The buddy handles the message first, so its text already includes the edit when takeTyped
  // reads it.
  const LRESULT r = CallWindowProcA(own, b, msg, wp, lp);
  // Edits by the user (not the dialog's own WM_SETTEXT) reach the arrows.
  if (isWindow(ud) && isWindow(b)) {
    // The Delete key produces no WM_CHAR, unlike Backspace, so it is matched by its key-down.
    if (msg == WM_CHAR || (msg == WM_KEYDOWN && wp == VK_DELETE) || msg == EM_REPLACESEL) takeTyped(ud, false);
    if (msg == WM_KILLFOCUS) takeTyped(ud, true);
  }
  return r;
}

void setBuddy(HWND w, HWND buddy) {
  UpDownData& u = dataOf<UpDownData>(w);
  // Null or a dead handle leaves the up-down without a buddy.
  u.buddy = buddy && isWindow(buddy) ? buddy : nullptr;
  if (!u.buddy) return;
  // A buddy is taken over once only. On a second pass its procedure would already be buddyProc,
  // and saving that as the one to call would make it call itself without end.
  if (!buddyProcs().count(u.buddy)) {
    buddyProcs()[u.buddy] = {u.buddy->proc, w};
    u.buddy->proc = buddyProc;
  }
  if (w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // The arrows sit inside the buddy's edge, as tall as the buddy.
    RECT br = u.buddy->rect, mine = w->rect;
    int width = mine.right - mine.left;
    if (w->style & UDS_ALIGNRIGHT) {
      // The buddy gives up the arrows' width less 2 pixels, so the two overlap by 2. A buddy from
      // 10 to 110 with arrows 16 wide becomes 10 to 96, and the arrows take 94 to 110. The
      // left-hand case mirrors this: arrows 10 to 26, buddy 24 to 110. The buddy keeps a width of
      // at least 1.
      MoveWindow(u.buddy, br.left, br.top, std::max<int>(1, br.right - br.left - width + 2), br.bottom - br.top, TRUE);
      MoveWindow(w, br.right - width, br.top, width, br.bottom - br.top, TRUE);
    } else {
      MoveWindow(u.buddy, br.left + width - 2, br.top, std::max<int>(1, br.right - br.left - width + 2),
                 br.bottom - br.top, TRUE);
      MoveWindow(w, br.left, br.top, width, br.bottom - br.top, TRUE);
    }
  }
  showBuddyNumber(w);
}

LRESULT upDownProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  UpDownData& u = dataOf<UpDownData>(w);
  switch (msg) {
    case WM_CREATE:
      if ((w->style & UDS_AUTOBUDDY) && w->parent) {
        std::vector<HWND> kids = childrenOf(w->parent);
        auto it = std::find(kids.begin(), kids.end(), w);
        // The buddy is the sibling listed just before this window. A first child has none, and
        // stepping back from begin() would be invalid.
        if (it != kids.begin() && it != kids.end()) setBuddy(w, *(it - 1));
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int part = partAt(w, lp);
      if (!part || !w->enabled) return 0;
      // With the capture held, the moves and the release arrive here even when the pointer has
      // left the control.
      SetCapture(w);
      u.tracking = true;
      u.pressedPart = horizontal(w) ? part : part;
      InvalidateRect(w, nullptr, TRUE);
      // The press itself makes one step at once. The timer then waits 400 ms before repeating, so
      // a short click moves by exactly one.
      step(w, part);
      SetTimer(w, kRepeatTimer, 400, nullptr);
      u.repeating = false;
      return 0;
    }
    case WM_TIMER:
      if (wp != kRepeatTimer) return 0;
      // The button is up or the pointer was off both arrows at this tick, so repeating ends.
      if (!u.tracking || !u.pressedPart) {
        KillTimer(w, kRepeatTimer);
        return 0;
      }
      if (!u.repeating) {
        u.repeating = true;
        // Setting a timer with the same id replaces it, so the 400 ms wait becomes a 100 ms beat.
        SetTimer(w, kRepeatTimer, 100, nullptr);
      }
      step(w, u.pressedPart);
      return 0;
    case WM_MOUSEMOVE:
      if (u.tracking) {
        // Sliding onto the other arrow during a press changes what the next tick steps; off both,
        // the part is 0 and neither arrow looks pressed.
        int part = partAt(w, lp);
        if (part != u.pressedPart) {
          u.pressedPart = part;
          InvalidateRect(w, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Capture passing to this same window is not a loss.
      if (msg == WM_CAPTURECHANGED && (HWND)lp == w) return 0;
      if (!u.tracking) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that nested call
      // then stops at the tracking check.
      u.tracking = false;
      u.pressedPart = 0;
      KillTimer(w, kRepeatTimer);
      if (msg == WM_LBUTTONUP) ReleaseCapture();
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: return 0;
    case UDM_SETRANGE:
      // The upper end is in the low word and the lower end in the high word, each a signed 16-bit
      // number, so a range of -5 to 10 works. UDM_GETRANGE packs them the same way.
      u.hi = (short)LOWORD(lp);
      u.lo = (short)HIWORD(lp);
      u.pos = clampPos(u, u.pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG((WORD)(short)u.hi, (WORD)(short)u.lo);
    case UDM_SETRANGE32:
      u.lo = (int)wp;
      u.hi = (int)lp;
      u.pos = clampPos(u, u.pos);
      return 0;
    case UDM_GETRANGE32:
      // Either pointer may be null when the caller wants only one end.
      if (wp) *(int*)wp = u.lo;
      if (lp) *(int*)lp = u.hi;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = u.pos;
      // UDM_SETPOS carries a signed 16-bit position, UDM_SETPOS32 a full int. The buddy is updated
      // but the parent is not told; that is kept for moves by the user.
      u.pos = clampPos(u, msg == UDM_SETPOS ? (int)(short)LOWORD(lp) : (int)lp);
      showBuddyNumber(w);
      return msg == UDM_SETPOS ? (LRESULT)(WORD)(short)old : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a number in the buddy, the buddy's text is the position.
      bool failed = false;
      if ((w->style & UDS_SETBUDDYINT) && u.buddy && isWindow(u.buddy)) {
        char s[32] = {0};
        GetWindowTextA(u.buddy, s, sizeof s);
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        // Text that is not a number keeps the last position and is reported as a failure: in the
        // BOOL for UDM_GETPOS32, in the high word for UDM_GETPOS.
        if (end == s || *end) failed = true;
        else u.pos = clampPos(u, (int)v);
      }
      if (msg == UDM_GETPOS32) {
        if (lp) *(BOOL*)lp = failed;
        return u.pos;
      }
      return MAKELONG((WORD)(short)u.pos, failed ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      HWND old = u.buddy;
      setBuddy(w, (HWND)wp);
      return (LRESULT)old;
    }
    case UDM_GETBUDDY: return (LRESULT)u.buddy;
    case WM_DESTROY:
      KillTimer(w, kRepeatTimer);
      return 0;
  }
  LRESULT r;
  // Whatever the switch did not answer goes to the handling shared by the controls, which is given
  // this control's paint function, and only then to the system default.
  if (controlDefaults(w, msg, wp, lp, paintUpDown, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

// ---- list view ----------------------------------------------------------------

struct ListViewData : ControlData {
  struct Column {
    std::string text;
    int width = 50;
    int fmt = LVCFMT_LEFT;
  };
  // texts and callback grow and shrink together. They may be shorter than the column list, and a
  // cell beyond their end counts as empty, so adding a column at the end need not touch any row.
  struct Row {
    std::vector<std::string> texts;  // one per column
    std::vector<bool> callback;      // the text comes by LVN_GETDISPINFO
    LPARAM param = 0;
    UINT state = 0;
  };
  std::vector<Column> columns;
  std::vector<Row> rows;
  int topRow = 0;
  // The row under the pointer when the button went down, or -1 for none; NM_CLICK reports this
  // one, not the row at release.
  int pressedRow = -1;
  int pressedColumn = -1;  // a header pressed
};

ListViewData& lv(HWND w) { return dataOf<ListViewData>(w); }

int lvRowHeight(HWND w) { return textHeight(w) + 3; }
// Zero without a header, so painting, hit tests and page size need no separate case for it.
int lvHeaderHeight(HWND w) { return (w->style & LVS_NOCOLUMNHEADER) ? 0 : textHeight(w) + 5; }

// Counts whole rows only. With text 13 high, a client area of 200 gives (200 - 18) / 16 = 11. The
// floor of 1 keeps paging moving in a window too small for a single row.
int lvPageRows(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return std::max(1, (int)(r.bottom - r.top - lvHeaderHeight(w)) / lvRowHeight(w));
}

// Has to run after each change to the number of rows or the window's size. It shows or hides the
// bar, pulls topRow back into range and then sets the bar to match.
void lvUpdateBar(HWND w) {
  ListViewData& d = lv(w);
  int page = lvPageRows(w);
  bool need = (int)d.rows.size() > page;
  bool has = (w->style & WS_VSCROLL) != 0;
  if (need != has) {
    // The bar is in the frame: the client area changes with it.
    if (need) w->style |= WS_VSCROLL;
    else w->style &= ~WS_VSCROLL;
    // The frame is worked out from the style, so the style bit must be changed first. The page is
    // measured again afterwards because the client area may have changed.
    w->nc = frameFor(w->style, w->exStyle, true);
    noteLayoutChanged();
    InvalidateRect(w, nullptr, TRUE);
    page = lvPageRows(w);
  }
  d.topRow = clampedTopRow(d.topRow, page, (int)d.rows.size());
  showRowsOnBar(w, d.topRow, page, (int)d.rows.size());
}

void lvSetTop(HWND w, int top) {
  ListViewData& d = lv(w);
  top = clampedTopRow(top, lvPageRows(w), (int)d.rows.size());
  // No change, no repaint; scrolling further at either end costs nothing.
  if (top == d.topRow) return;
  d.topRow = top;
  lvUpdateBar(w);
  InvalidateRect(w, nullptr, TRUE);
}

// Scrolls no further than needed. With 10 rows to a page and the top at 0, row 12 sets the top to
// 3, so rows 3 to 12 show. An index out of range is ignored.
void lvEnsureVisible(HWND w, int i) {
  ListViewData& d = lv(w);
  if (i < 0 || i >= (int)d.rows.size()) return;
  if (i < d.topRow) lvSetTop(w, i);
  else if (i >= d.topRow + lvPageRows(w)) lvSetTop(w, i - lvPageRows(w) + 1);
}

// The text of one cell, from the row or, for a callback cell, from the parent at the moment of
// asking. The row must exist; a column past the row's texts gives an empty string.
std::string cellText(HWND w, int row, int col) {
  ListViewData& d = lv(w);
  ListViewData::Row& r = d.rows[(size_t)row];
  if ((size_t)col < r.callback.size() && r.callback[(size_t)col]) {
    char buf[260] = {0};
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = row;
    di.item.iSubItem = col;
    // The parent may write into buf or point pszText at a string of its own, so the result is read
    // through pszText and not from buf.
    di.item.pszText = buf;
    di.item.cchTextMax = sizeof buf;
    di.item.lParam = r.param;
    sendNotify(w, &di.hdr, LVN_GETDISPINFOA);
    if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKA) return {};
    // Copied at once, because the parent's string need not outlive the call. The length is capped
    // at 259 in case no terminator is found.
    return std::string(di.item.pszText, strnlen(di.item.pszText, 259));
  }
  return (size_t)col < r.texts.size() ? r.texts[(size_t)col] : std::string();
}

void paintListView(HWND w, HDC dc) {
  ListViewData& d = lv(w);
  RECT r;
  GetClientRect(w, &r);
  fill(dc, w, r, kField);
  HFONT font = controlFont(w);
  int hh = lvHeaderHeight(w), rh = lvRowHeight(w);
  int x = r.left;
  if (hh) {
    for (size_t c = 0; c < d.columns.size(); ++c) {
      RECT h{x, r.top, x + d.columns[c].width, r.top + hh};
      box(dc, w, h, d.pressedColumn == (int)c ? kButtonPressed : kButton, kFrameOuter);
      RECT t{h.left + 4, h.top, h.right - 3, h.bottom};
      text(dc, w, d.columns[c].text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
           w->enabled ? kButtonText : kDisabledText, font);
      x += d.columns[c].width;
    }
    // Fills the header strip to the right of the last column, so it reads as one bar.
    if (x < r.right) {
      RECT rest{x, r.top, r.right, r.top + hh};
      box(dc, w, rest, kButton, kFrameOuter);
    }
  }
  // Without LVS_SHOWSELALWAYS the selection is drawn only while the list has the focus. The rows
  // keep their state either way.
  bool showSel = (w->style & LVS_SHOWSELALWAYS) || GetFocus() == w;
  // One more than the whole rows, for the row cut off at the bottom edge.
  int page = lvPageRows(w) + 1;
  for (int i = d.topRow; i < (int)d.rows.size() && i < d.topRow + page; ++i) {
    int y = r.top + hh + (i - d.topRow) * rh;
    bool sel = showSel && (d.rows[(size_t)i].state & LVIS_SELECTED);
    int totalWidth = 0;
    for (auto& c : d.columns) totalWidth += c.width;
    RECT rowRect{r.left, y, r.left + totalWidth, y + rh};
    if (sel) fill(dc, w, rowRect, kSelection);
    int cx = r.left;
    for (size_t c = 0; c < d.columns.size(); ++c) {
      RECT t{cx + 4, y, cx + d.columns[c].width - 3, y + rh};
      UINT align = d.columns[c].fmt == LVCFMT_RIGHT ? DT_RIGHT : d.columns[c].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      // For a callback cell this sends LVN_GETDISPINFO, so the parent is called in the middle of
      // painting, once per visible cell.
      text(dc, w, cellText(w, i, (int)c), t, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
           !w->enabled ? kDisabledText : sel ? kSelectionText : kFieldText, font);
      cx += d.columns[c].width;
    }
    if (GetFocus() == w && (d.rows[(size_t)i].state & LVIS_FOCUSED)) focusRect(dc, w, rowRect);
  }
  // Drawn last, so that cells and header cannot cover the edge.
  frameBox(dc, w, r, kFieldEdge);
}

// Changes only the bits in mask. A row both selected and focused, with state 0 and mask
// LVIS_SELECTED, stays focused. The parent hears of it only if something really changed, and the
// new state is stored first, so it reads the right value if it asks back.
void lvChangeState(HWND w, int i, UINT state, UINT mask) {
  ListViewData& d = lv(w);
  if (i < 0 || i >= (int)d.rows.size()) return;
  ListViewData::Row& row = d.rows[(size_t)i];
  UINT old = row.state;
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return;
  row.state = now;
  InvalidateRect(w, nullptr, TRUE);
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = row.param;
  sendNotify(w, &nm.hdr, LVN_ITEMCHANGED);
}

// The row chosen: it alone is selected and focused.
void lvSelect(HWND w, int i) {
  ListViewData& d = lv(w);
  // The others are cleared first, so the parent hears of the old row's loss before the new row's
  // gain. An i of -1 clears them all. The size is read afresh each time round, since the parent
  // may remove rows in answer.
  for (int k = 0; k < (int)d.rows.size(); ++k)
    if (k != i) lvChangeState(w, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (i >= 0) {
    lvChangeState(w, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    lvEnsureVisible(w, i);
  }
}

int lvFocused(HWND w) {
  ListViewData& d = lv(w);
  for (int k = 0; k < (int)d.rows.size(); ++k)
    if (d.rows[(size_t)k].state & LVIS_FOCUSED) return k;
  return -1;
}

// The row and column at a client point; -2 for the header.
void lvHit(HWND w, int x, int y, int* row, int* col) {
  ListViewData& d = lv(w);
  RECT r;
  GetClientRect(w, &r);
  *row = -1;
  *col = -1;
  int cx = r.left;
  for (size_t c = 0; c < d.columns.size(); ++c) {
    // The column is found before the row is looked at, so a hit on the header reports it too.
    if (x >= cx && x < cx + d.columns[c].width) *col = (int)c;
    cx += d.columns[c].width;
  }
  int hh = lvHeaderHeight(w);
  if (y < r.top + hh) {
    *row = -2;
    return;
  }
  // With topRow 5, an 18-pixel header and 16-pixel rows, y = 50 gives 5 + 32 / 16 = row 7.
  int i = d.topRow + (y - r.top - hh) / lvRowHeight(w);
  // A point right of the last column or below the last row counts as no row.
  if (*col >= 0 && i >= 0 && i < (int)d.rows.size()) *row = i;
}

void lvActivate(HWND w, UINT code, int row, int col, int x, int y) {
  NMITEMACTIVATE nm{};
  nm.iItem = row;
  nm.iSubItem = col;
  nm.ptAction = {x, y};
  // A click on empty space has no row, and lParam stays 0.
  if (row >= 0) nm.lParam = lv(w).rows[(size_t)row].param;
  sendNotify(w, &nm.hdr, code);
}

// Grows both vectors to reach col, so setting column 3 of a fresh row leaves 0 to 2 empty.
// LPSTR_TEXTCALLBACKA is a marker compared by address and must not be read as a string. Null text
// empties the cell.
bool setRowText(ListViewData::Row& r, size_t col, LPSTR text) {
  if (r.texts.size() <= col) {
    r.texts.resize(col + 1);
    r.callback.resize(col + 1);
  }
  r.callback[col] = text == LPSTR_TEXTCALLBACKA;
  r.texts[col] = text && text != LPSTR_TEXTCALLBACKA ? std::string(text) : std::string();
  return true;
}

// Copies what fits and always terminates it: "hello" into a buffer of 4 gives "hel". A null buffer
// or a size of 0 or less is left alone.
void copyOut(const std::string& s, LPSTR buf, int size) {
  if (!buf || size <= 0) return;
  size_t n = std::min<size_t>(s.size(), (size_t)size - 1);
  std::memcpy(buf, s.data(), n);
  buf[n] = 0;
}

LRESULT listViewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ListViewData& d = lv(w);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      // Focus comes first, so the selection made below is drawn even without LVS_SHOWSELALWAYS.
      if (GetFocus() != w) SetFocus(w);
      int row, col;
      lvHit(w, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), &row, &col);
      if (row == -2) {
        // A press on the header only marks the column. LVN_COLUMNCLICK waits for the release, so
        // the user can still slide off to cancel.
        if (msg != WM_RBUTTONDOWN && col >= 0 && !(w->style & LVS_NOSORTHEADER)) {
          d.pressedColumn = col;
          SetCapture(w);
          InvalidateRect(w, nullptr, TRUE);
        }
        return 0;
      }
      if (row >= 0) lvSelect(w, row);
      else if (!(w->style & LVS_SINGLESEL) || true) lvSelect(w, -1);
      // Returns without setting tracking, so the release that follows a double click does not send
      // a further NM_CLICK.
      if (msg == WM_LBUTTONDBLCLK) {
        lvActivate(w, NM_DBLCLK, row, col, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
      }
      d.pressedRow = row;
      d.tracking = true;
      SetCapture(w);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      int row, col;
      lvHit(w, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), &row, &col);
      if (d.pressedColumn >= 0) {
        // Copied and cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise find a
        // column still pressed and reset it a second time.
        int pressed = d.pressedColumn;
        d.pressedColumn = -1;
        ReleaseCapture();
        InvalidateRect(w, nullptr, TRUE);
        if (row == -2 && col == pressed) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = col;
          sendNotify(w, &nm.hdr, LVN_COLUMNCLICK);
        }
        return 0;
      }
      if (!d.tracking) return 0;
      d.tracking = false;
      ReleaseCapture();
      if (msg == WM_LBUTTONUP) lvActivate(w, NM_CLICK, d.pressedRow, col, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      d.pressedRow = -1;
      return 0;
    }
    case WM_CAPTURECHANGED:
      if ((HWND)lp != w) {
        d.tracking = false;
        if (d.pressedColumn >= 0) {
          d.pressedColumn = -1;
          InvalidateRect(w, nullptr, TRUE);
        }
      }
      return 0;
    case WM_KEYDOWN: {
      int cur = lvFocused(w), n = (int)d.rows.size();
      if (!n) return 0;
      int page = lvPageRows(w), next = cur;
      switch (wp) {
        // With no focused row, the first Up or Down goes to row 0. The other keys may run past
        // either end; the clamp below brings them back.
        case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
        case VK_DOWN: next = cur < 0 ? 0 : cur + 1; break;
        case VK_PRIOR: next = cur - page; break;
        case VK_NEXT: next = cur < 0 ? page - 1 : cur + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        default: return 0;
      }
      next = std::max(0, std::min(next, n - 1));
      // At the end of the list the row does not change, but a focused row that has lost its
      // selection is selected again.
      if (next != cur || !(d.rows[(size_t)next].state & LVIS_SELECTED)) lvSelect(w, next);
      return 0;
    }
    case WM_VSCROLL: {
      lvSetTop(w, scrolledTopRow(wp, d.topRow, lvPageRows(w), (int)d.rows.size()));
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_SIZE: lvUpdateBar(w); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case LVM_INSERTCOLUMNA: {
      auto* c = (const LVCOLUMNA*)lp;
      if (!c) return -1;
      // An index past the end appends: 5 with two columns becomes 2. The index really used is
      // returned.
      int at = std::max(0, std::min((int)wp, (int)d.columns.size()));
      ListViewData::Column col;
      if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
      if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
      // Keeps the alignment bits only, because painting compares fmt with the alignment constants
      // for equality.
      if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
      d.columns.insert(d.columns.begin() + at, col);
      for (auto& r : d.rows) {
        // Cells from this place on move over by one, so each text stays under its own column.
        // Shorter rows have nothing to move.
        if ((int)r.texts.size() > at) {
          r.texts.insert(r.texts.begin() + at, std::string());
          r.callback.insert(r.callback.begin() + at, false);
        }
      }
      InvalidateRect(w, nullptr, TRUE);
      return at;
    }
    case LVM_DELETECOLUMN: {
      int i = (int)wp;
      if (i < 0 || i >= (int)d.columns.size()) return FALSE;
      d.columns.erase(d.columns.begin() + i);
      for (auto& r : d.rows)
        if ((int)r.texts.size() > i) {
          r.texts.erase(r.texts.begin() + i);
          r.callback.erase(r.callback.begin() + i);
        }
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return (int)wp >= 0 && (int)wp < (int)d.columns.size() ? d.columns[wp].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if ((int)wp < 0 || (int)wp >= (int)d.columns.size()) return FALSE;
      d.columns[wp].width = std::max(0, (int)(short)LOWORD(lp));
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* c = (LVCOLUMNA*)lp;
      if (!c || (int)wp < 0 || (int)wp >= (int)d.columns.size()) return FALSE;
      if (c->mask & LVCF_WIDTH) c->cx = d.columns[wp].width;
      if (c->mask & LVCF_FMT) c->fmt = d.columns[wp].fmt;
      if (c->mask & LVCF_TEXT) copyOut(d.columns[wp].text, c->pszText, c->cchTextMax);
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto* c = (const LVCOLUMNA*)lp;
      if (!c || (int)wp < 0 || (int)wp >= (int)d.columns.size()) return FALSE;
      if (c->mask & LVCF_WIDTH) d.columns[wp].width = std::max(0, c->cx);
      if (c->mask & LVCF_FMT) d.columns[wp].fmt = c->fmt & 3;
      if (c->mask & LVCF_TEXT) d.columns[wp].text = c->pszText ? c->pszText : "";
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTITEMA: {
      auto* it = (const LVITEMA*)lp;
      if (!it || it->iSubItem != 0) return -1;
      int at = std::max(0, std::min(it->iItem, (int)d.rows.size()));
      ListViewData::Row row;
      if (it->mask & LVIF_TEXT) setRowText(row, 0, it->pszText);
      if (it->mask & LVIF_PARAM) row.param = it->lParam;
      // The initial state is stored without LVN_ITEMCHANGED, and only the two bits this control
      // uses are kept.
      if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
      d.rows.insert(d.rows.begin() + at, row);
      lvUpdateBar(w);
      InvalidateRect(w, nullptr, TRUE);
      return at;
    }
    case LVM_SETITEMA: {
      auto* it = (const LVITEMA*)lp;
      if (!it || it->iItem < 0 || it->iItem >= (int)d.rows.size() || it->iSubItem < 0) return FALSE;
      ListViewData::Row& row = d.rows[(size_t)it->iItem];
      if (it->mask & LVIF_TEXT) setRowText(row, (size_t)it->iSubItem, it->pszText);
      // The param and the state belong to the whole row, so they are taken only when the call
      // addresses column 0.
      if (it->iSubItem == 0 && (it->mask & LVIF_PARAM)) row.param = it->lParam;
      InvalidateRect(w, nullptr, TRUE);
      // Comes last because it notifies the parent, which may alter the rows and leave the row
      // reference invalid.
      if (it->iSubItem == 0 && (it->mask & LVIF_STATE)) lvChangeState(w, it->iItem, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_SETITEMTEXTA: {
      auto* it = (const LVITEMA*)lp;
      int i = (int)wp;
      if (!it || i < 0 || i >= (int)d.rows.size() || it->iSubItem < 0) return FALSE;
      setRowText(d.rows[(size_t)i], (size_t)it->iSubItem, it->pszText);
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMA: {
      auto* it = (LVITEMA*)lp;
      if (!it || it->iItem < 0 || it->iItem >= (int)d.rows.size()) return FALSE;
      const ListViewData::Row& row = d.rows[(size_t)it->iItem];
      if (it->mask & LVIF_PARAM) it->lParam = row.param;
      if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
      if (it->mask & LVIF_TEXT) {
        size_t col = (size_t)std::max(0, it->iSubItem);
        // Hands back the marker without asking the parent. LVM_GETITEMTEXTA goes through cellText
        // and does ask.
        if (col < row.callback.size() && row.callback[col]) it->pszText = LPSTR_TEXTCALLBACKA;
        else copyOut(col < row.texts.size() ? row.texts[col] : std::string(), it->pszText, it->cchTextMax);
      }
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* it = (LVITEMA*)lp;
      int i = (int)wp;
      if (!it || i < 0 || i >= (int)d.rows.size()) return 0;
      std::string s = cellText(w, i, std::max(0, it->iSubItem));
      copyOut(s, it->pszText, it->cchTextMax);
      // The number of characters that fit, without the terminator: "hello" with room for 4 returns
      // 3.
      return (LRESULT)std::min<size_t>(s.size(), it->cchTextMax > 0 ? (size_t)it->cchTextMax - 1 : 0);
    }
    case LVM_DELETEITEM: {
      int i = (int)wp;
      if (i < 0 || i >= (int)d.rows.size()) return FALSE;
      d.rows.erase(d.rows.begin() + i);
      lvUpdateBar(w);
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      d.rows.clear();
      d.topRow = 0;
      lvUpdateBar(w);
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    case LVM_GETITEMCOUNT: return (LRESULT)d.rows.size();
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (auto& r : d.rows) n += (r.state & LVIS_SELECTED) ? 1 : 0;
      return n;
    }
    case LVM_GETNEXTITEM: {
      UINT flags = (UINT)lp;
      // The search starts after wp, so -1 takes in row 0. When both flags are given a row must
      // meet both; with neither, the next row is the answer.
      for (int i = (int)wp + 1; i < (int)d.rows.size(); ++i) {
        UINT s = d.rows[(size_t)i].state;
        if (((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) || ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)))
          continue;
        return i;
      }
      return -1;
    }
    case LVM_SETITEMSTATE: {
      auto* it = (const LVITEMA*)lp;
      if (!it) return FALSE;
      // An index of -1 means every row; each one that really changes sends its own notification.
      if ((int)wp == -1) {
        for (int i = 0; i < (int)d.rows.size(); ++i) lvChangeState(w, i, it->state, it->stateMask);
        return TRUE;
      }
      if ((int)wp < 0 || (int)wp >= (int)d.rows.size()) return FALSE;
      lvChangeState(w, (int)wp, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return (int)wp >= 0 && (int)wp < (int)d.rows.size() ? (d.rows[wp].state & (UINT)lp) : 0;
    case LVM_ENSUREVISIBLE: lvEnsureVisible(w, (int)wp); return TRUE;
    case LVM_GETTOPINDEX: return d.topRow;
    case LVM_GETCOUNTPERPAGE: return lvPageRows(w);
    case LVM_GETITEMRECT: {
      auto* rc = (RECT*)lp;
      int i = (int)wp;
      if (!rc || i < 0 || i >= (int)d.rows.size()) return FALSE;
      RECT r;
      GetClientRect(w, &r);
      int width = 0;
      for (auto& c : d.columns) width += c.width;
      // Rows above the top one get a y higher than the list's first line, so the rectangle may lie
      // outside the client area.
      int y = r.top + lvHeaderHeight(w) + (i - d.topRow) * lvRowHeight(w);
      *rc = {r.left, y, r.left + width, y + lvRowHeight(w)};
      return TRUE;
    }
    case LVM_SORTITEMS: {
      auto cmp = (PFNLVCOMPARE)lp;
      if (!cmp) return FALSE;
      LPARAM how = (LPARAM)wp;
      // The caller's function compares the rows' params, not their indexes or texts. Whole rows
      // move, so selection and focus go with them, and rows that compare equal keep their order.
      std::stable_sort(d.rows.begin(), d.rows.end(), [&](const ListViewData::Row& a, const ListViewData::Row& b) {
        return cmp(a.param, b.param, how) < 0;
      });
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
  }
  LRESULT r;
  if (controlDefaults(w, msg, wp, lp, paintListView, &r)) return r;
  return DefWindowProcA(w, msg, wp, lp);
}

void registerCommon(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS the second press would arrive as a plain WM_LBUTTONDOWN and the list would
  // not send NM_DBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

// The header point of a list view's column, for the headless script.
bool listViewColumnPoint(HWND w, int column, POINT* screen) {
  // The class is checked before lv is called, since dataOf would replace the state of any other
  // kind of control. Window class names ignore case.
  if (!isWindow(w) || strcasecmp(w->className.c_str(), WC_LISTVIEWA) != 0) return false;
  ListViewData& d = lv(w);
  if (column < 0 || column >= (int)d.columns.size() || !lvHeaderHeight(w)) return false;
  int x = 0;
  for (int c = 0; c < column; ++c) x += d.columns[(size_t)c].width;
  // The middle of the column's header: with widths 50 and 80, column 1 gives x = 50 + 40 = 90. A
  // very narrow column still gets an offset of 1.
  POINT p{x + std::max(1, d.columns[(size_t)column].width / 2), lvHeaderHeight(w) / 2};
  ClientToScreen(w, &p);
  *screen = p;
  return true;
}

// Where a click steps an up-down's arrow: part 1 up (or right), 2 down.
bool upDownArrowPoint(HWND w, int part, POINT* screen) {
  if (!isWindow(w) || strcasecmp(w->className.c_str(), UPDOWN_CLASSA) != 0) return false;
  RECT r;
  GetClientRect(w, &r);
  POINT p;
  // A quarter and three quarters along, the centres of the halves partAt tells apart: 40 pixels
  // wide gives x = 30 for part 1 and 10 for part 2.
  if (horizontal(w)) p = {part == 1 ? (r.left + r.right) * 3 / 4 : (r.left + r.right) / 4, (r.top + r.bottom) / 2};
  else p = {(r.left + r.right) / 2, part == 1 ? (r.top + r.bottom) / 4 : (r.top + r.bottom) * 3 / 4};
  ClientToScreen(w, &p);
  *screen = p;
  return true;
}

void registerCommonControls() {
  // Both public entry points lead here and a program may call them repeatedly; the classes are
  // registered the first time only.
  static bool done = false;
  if (done) return;
  done = true;
  registerCommon(UPDOWN_CLASSA, upDownProc);
  registerCommon(WC_LISTVIEWA, listViewProc);
}

}  // namespace platform

void InitCommonControls() { platform::registerCommonControls(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // A structure smaller than expected is refused. Otherwise both classes are registered, whichever
  // ones the caller asked for.
  if (!init || init->dwSize < sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  platform::registerCommonControls();
  return TRUE;
}
