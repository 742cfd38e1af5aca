// Menus: popups opened at a point and the menu bar shown over the top rows
// of the main window while it is in use, both drawn by the platform and
// driven by the mouse and the keys in a loop of their own.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls_internal.h"
#include "look.h"
#include "resources.h"

namespace platform {

using namespace look;

namespace {

// Keeps the items of all menus, shows an open menu as a chain of windows and runs the loop in
// which the user chooses from it. Contents live in menus(), keyed by handle, and windowMenus()
// ties a window to its bar. track() sets the one shared tracking state, opens the first level and
// enters runTracking(), which feeds mouse and keys to mouseEvent and keyEvent. These select items,
// open and close deeper levels and call finish() with an id, or 0 for no choice. Messages sent to
// the owner on the way can change or destroy menus, so handles are looked up again afterwards.
struct Item {
  UINT flags = 0;  // MF_ bits
  UINT id = 0;
  std::string text;
  HMENU sub = nullptr;
  uintptr_t data = 0;  // an owner-drawn item's value
  int height = 0, width = 0;  // measured
};

struct MenuData {
  std::vector<Item> items;
  bool bar = false;
};

// Allocated once and not freed, so the map stays usable while the program shuts down.
std::map<HMENU, MenuData>& menus() {
  static auto* m = new std::map<HMENU, MenuData>;
  return *m;
}

std::map<HWND, HMENU>& windowMenus() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}

// Also the test for a live handle: a null, unknown or destroyed one is not in the map and gives
// null, without the handle being dereferenced. The pointer holds until the menu is erased.
MenuData* dataOf(HMENU m) {
  auto it = menus().find(m);
  return it == menus().end() ? nullptr : &it->second;
}

// The object serves as the handle, and the contents are in the map entry made here.
HMENU newMenu(bool bar) {
  auto* m = new PlatformObject(PlatformObject::Menu);
  menus()[m].bar = bar;
  return m;
}

// The item a command or position names, searched through the submenus for
// a command.
Item* findItem(HMENU m, UINT item, UINT flags) {
  MenuData* d = dataOf(m);
  if (!d) return nullptr;
  // A position counts in this menu alone, without going into submenus.
  if (flags & MF_BYPOSITION) return item < d->items.size() ? &d->items[item] : nullptr;
  // Depth first in item order, so the first of several items with the same id is found. Popup
  // items do not match by their own id. The result points into the item vector, and appending to
  // that menu can invalidate it.
  for (Item& i : d->items) {
    if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    if (i.flags & MF_POPUP)
      if (Item* in = findItem(i.sub, item, flags)) return in;
  }
  return nullptr;
}

HMENU build(const std::vector<resources::MenuItem>& items, bool bar) {
  HMENU m = newMenu(bar);
  for (const resources::MenuItem& r : items) {
    Item i;
    i.flags = r.flags;
    i.text = r.text;
    i.id = (UINT)r.id;
    // The submenu is built completely first and then belongs to this item; destroy() frees it
    // along with the parent.
    if (r.flags & MF_POPUP) i.sub = build(r.items, false);
    menus()[m].items.push_back(i);
  }
  return m;
}

void destroy(HMENU m) {
  MenuData* d = dataOf(m);
  if (!d) return;
  // The submenus are collected first because erasing the menu destroys its items. As the menu is
  // gone from the map before the recursion, meeting the same handle again simply returns.
  std::vector<HMENU> subs;
  for (Item& i : d->items)
    if (i.sub) subs.push_back(i.sub);
  menus().erase(m);
  delete m;
  for (HMENU s : subs) destroy(s);
}

// Gives the letter after the first single "&" in lower case, or 0. A double "&&" is a literal sign
// and is skipped as a pair, so "Save && E&xit" gives 'x'. An "&" at the very end has no letter and
// is ignored.
char mnemonic(const std::string& t) {
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k] != '&') continue;
    if (t[k + 1] == '&') {
      ++k;
      continue;
    }
    return (char)std::tolower((unsigned char)t[k + 1]);
  }
  return 0;
}

// The letter an item answers to: its "&" letter, else its first.
char letterOf(const Item& i) {
  char c = mnemonic(i.text);
  if (c) return c;
  for (char ch : i.text)
    if (ch != '&' && ch != ' ') return (char)std::tolower((unsigned char)ch);
  return 0;
}

// A popup item counts as choosable too; callers test MF_POPUP themselves to open it instead of
// ending the tracking.
bool choosable(const Item& i) { return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// ---- the tracking ----------------------------------------------------------

constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 7;
constexpr int kBarHeight = 20;
const char kMenuClass[] = "#32768";

// One open menu window. The index of an item in the menu is also its index in the rectangles
// below, and selected is such an index, or -1 for none.
struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int selected = -1;
  std::vector<RECT> items;  // window coordinates of each item
  bool bar = false;
};

// Lives on the stack of track() for as long as the menu is open. levels[0] is the bar or first
// popup, and each further level is the submenu of the selected item in the level before it.
struct Tracking {
  std::vector<Level> levels;
  HWND owner = nullptr;
  HWND root = nullptr;
  // False with TPM_NONOTIFY, which suppresses WM_INITMENU and WM_INITMENUPOPUP.
  bool notify = true;
  bool done = false;
  // The chosen item's id, or 0 when the menu was closed without a choice.
  UINT chosen = 0;
  bool moved = false;  // the pointer has moved onto an item since opening
  // Moves reported at exactly this point do not count as the user moving.
  POINT openedAt{0, 0};
  bool barHover = false;  // the bar shown by the pointer at the top
  bool rightButton = false;
  // Filled by menuMouse and emptied by runTracking.
  std::deque<std::pair<UINT, POINT>> mouse;  // the mouse, in screen points
};

Tracking* tracking = nullptr;

HFONT menuFont() { return frameFont(); }

// Measures the text as it is drawn: "&" marks are dropped, "&&" becomes one sign, and what follows
// a tab is left out. "&Open\tCtrl+O" is measured as "Open".
int textWidth(const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, menuFont());
  std::string shown;
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '&' && k + 1 < s.size()) {
      if (s[k + 1] == '&') shown += '&';
      ++k;
      if (s[k] != '&') shown += s[k];
      continue;
    }
    if (s[k] == '\t') break;
    shown += s[k];
  }
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, shown.c_str(), (int)shown.size(), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

// Owner-drawn items are measured by their owner.
void measure(HMENU m, HWND owner) {
  // openLevel has checked just before that the menu exists.
  MenuData* d = dataOf(m);
  for (Item& i : d->items) {
    if (i.flags & MF_SEPARATOR) {
      i.height = kSeparatorHeight;
      i.width = 10;
    } else if (i.flags & MF_OWNERDRAW) {
      // The 80 and kItemHeight are defaults that stand when the owner does not fill in a size.
      MEASUREITEMSTRUCT mi{ODT_MENU, 0, i.id, 80, kItemHeight, i.data};
      if (owner) SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&mi);
      i.height = (int)std::max<UINT>(mi.itemHeight, 1);
      i.width = (int)mi.itemWidth + 24;
    } else {
      i.height = kItemHeight;
      // The 44 extra pixels hold the 18 that paintLevel keeps at the left for a check mark and the
      // 14 it uses at the right for a submenu arrow.
      i.width = textWidth(i.text) + 24 + 20;
    }
  }
}

void paintLevel(HWND w, HDC dc);

LRESULT menuWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      paintLevel(w, dc);
      EndPaint(w, &ps);
      return 0;
    }
    // Claims the background is erased, since paintLevel fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    // Keeps a click on the menu from taking activation away from the program's window.
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
  }
  return DefWindowProcA(w, msg, wp, lp);
}

void registerMenuClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = menuWindowProc;
  wc.lpszClassName = kMenuClass;
  RegisterClassA(&wc);
}

// Null for a window that is not, or not yet, in the list of levels; paintLevel then draws just the
// background.
Level* levelOf(HWND w) {
  if (!tracking) return nullptr;
  for (Level& l : tracking->levels)
    if (l.wnd == w) return &l;
  return nullptr;
}

void drawItemText(HDC dc, HWND w, const std::string& t, RECT r, int entry, bool bar) {
  std::string label = t, accel;
  size_t tab = t.find('\t');
  if (tab != std::string::npos) {
    label = t.substr(0, tab);
    accel = t.substr(tab + 1);
  }
  text(dc, w, label, r, (bar ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE, entry, menuFont());
  if (!accel.empty()) {
    RECT a = r;
    // Ends the shortcut text 16 pixels from the edge, clear of the place of a submenu arrow.
    a.right -= 16;
    text(dc, w, accel, a, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, entry, menuFont());
  }
}

void paintLevel(HWND w, HDC dc) {
  Level* l = levelOf(w);
  RECT r;
  GetClientRect(w, &r);
  fill(dc, w, r, kFace);
  if (!l) return;
  MenuData* d = dataOf(l->menu);
  if (!d) return;
  // Both sizes are checked because an item appended while the menu is open has no rectangle yet.
  for (size_t k = 0; k < d->items.size() && k < l->items.size(); ++k) {
    const Item& i = d->items[k];
    RECT ir = l->items[k];
    bool sel = (int)k == l->selected;
    bool greyed = (i.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (i.flags & MF_SEPARATOR) {
      // One pixel high in the middle: a separator from 20 to 27 gets its line at 23.
      RECT line{ir.left + 2, (ir.top + ir.bottom) / 2, ir.right - 2, (ir.top + ir.bottom) / 2 + 1};
      fill(dc, w, line, kGroupLine);
      continue;
    }
    if (i.flags & MF_OWNERDRAW) {
      UINT state = (sel ? ODS_SELECTED : 0) | (greyed ? ODS_GRAYED : 0) | ((i.flags & MF_CHECKED) ? ODS_CHECKED : 0);
      // For a menu item the window field of this structure carries the menu handle, as Win32
      // defines it.
      DRAWITEMSTRUCT di{ODT_MENU, 0, i.id, ODA_DRAWENTIRE, state, (HWND)l->menu, dc, ir, i.data};
      // The owner draws the whole item, including its selected look, so none of the drawing below
      // is done for it.
      if (tracking && tracking->owner) SendMessageA(tracking->owner, WM_DRAWITEM, 0, (LPARAM)&di);
      continue;
    }
    if (sel) fill(dc, w, ir, kMenuChosen);
    // Greyed wins over selected: such an item gets the highlight bar but keeps the greyed text
    // colour.
    int entry = greyed ? kMenuGreyed : sel ? kMenuChosenText : kMenuText;
    RECT tr = ir;
    if (!l->bar) tr.left += 18;
    drawItemText(dc, w, i.text, tr, entry, l->bar);
    if (!l->bar && (i.flags & MF_CHECKED)) {
      HPEN pen = CreatePen(PS_SOLID, 2, colour(w, entry));
      HGDIOBJ old = SelectObject(dc, pen);
      int cy = (ir.top + ir.bottom) / 2;
      MoveToEx(dc, ir.left + 5, cy, nullptr);
      LineTo(dc, ir.left + 7, cy + 3);
      LineTo(dc, ir.left + 12, cy - 3);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    if (!l->bar && (i.flags & MF_POPUP)) {
      RECT a{ir.right - 14, ir.top + 3, ir.right - 4, ir.bottom - 3};
      arrow(dc, w, a, 3, entry);
    }
  }
  // Drawn last so that no item can cover the frame.
  if (!l->bar) frameBox(dc, w, r, kFrameOuter);
}

void invalidate(Level& l) {
  if (l.wnd && isWindow(l.wnd)) InvalidateRect(l.wnd, nullptr, TRUE);
}

// A level's window: a popup's below or beside its item, kept inside the
// main window's picture; the bar across the top rows.
void openLevel(HMENU m, POINT at, UINT align, bool bar, const RECT* beside) {
  Tracking& t = *tracking;
  registerMenuClass();
  MenuData* d = dataOf(m);
  if (!d) return;
  // Sent before anything is measured, so the owner can still change the items. The position is
  // that of the item whose submenu opens, or 0 for a first popup.
  if (t.notify && !bar && t.owner) {
    int pos = -1;
    if (!t.levels.empty()) pos = t.levels.back().selected;
    SendMessageA(t.owner, WM_INITMENUPOPUP, (WPARAM)m, MAKELPARAM(pos < 0 ? 0 : pos, 0));
  }
  // The owner may have destroyed the menu while handling the message, so the earlier pointer is
  // not reused.
  d = dataOf(m);
  if (!d) return;
  measure(m, t.owner);
  Level l;
  l.menu = m;
  l.bar = bar;
  RECT root = t.root->rect;
  int w = 0, h = 0;
  if (bar) {
    // Titles lie side by side, each 16 pixels wider than its text: text widths of 30 and 40 give 4
    // to 50 and 50 to 106.
    int x = 4;
    for (Item& i : d->items) {
      int iw = textWidth(i.text) + 16;
      l.items.push_back({x, 1, x + iw, kBarHeight - 1});
      x += iw;
    }
    w = root.right - root.left;
    h = kBarHeight;
    at = {root.left, root.top};
  } else {
    // Items are stacked inside a 2 pixel margin: heights of 18, 7 and 18 start at 2, 20 and 27,
    // and the window is 47 high.
    int y = 2;
    for (Item& i : d->items) w = std::max(w, i.width);
    w = std::max(w + 4, 60);
    for (Item& i : d->items) {
      l.items.push_back({2, y, w - 2, y + i.height});
      y += i.height;
    }
    h = y + 2;
    if (align & TPM_RIGHTALIGN) at.x -= w;
    else if (align & TPM_CENTERALIGN) at.x -= w / 2;
    if (beside) {
      // A submenu beside its item, or on the other side when no room.
      at = {beside->right - 2, beside->top - 2};
      if (at.x + w > root.right) at.x = beside->left - w + 2;
    }
    // The left and top limits are applied last, so a menu larger than the root window keeps its
    // first items in view and runs over at the right or bottom.
    at.x = std::max<LONG>(root.left, std::min<LONG>(at.x, root.right - w));
    at.y = std::max<LONG>(root.top, std::min<LONG>(at.y, root.bottom - h));
  }
  l.wnd = CreateWindowExA(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | (bar ? 0 : WS_BORDER), at.x, at.y, w, h, t.root,
                          nullptr, nullptr, nullptr);
  // The window's own frame is drawn inside its client here.
  t.levels.push_back(l);
  // Shown only once the level is in the list, because painting finds the menu through levelOf. The
  // program's window stays active.
  ShowWindow(t.levels.back().wnd, SW_SHOWNOACTIVATE);
}

// Closes the deepest level first and leaves those below the given number open. References to a
// removed level are invalid afterwards. A window may already be gone, hence the isWindow test.
void closeFrom(size_t level) {
  Tracking& t = *tracking;
  while (t.levels.size() > level) {
    if (t.levels.back().wnd && isWindow(t.levels.back().wnd)) DestroyWindow(t.levels.back().wnd);
    t.levels.pop_back();
  }
}

// Only marks the end. The windows are closed when runTracking leaves its loop, so callers can
// still use their level references after this call.
void finish(UINT chosen) {
  tracking->chosen = chosen;
  tracking->done = true;
}

void select(size_t level, int index) {
  Tracking& t = *tracking;
  if (level >= t.levels.size()) return;
  Level& l = t.levels[level];
  // Staying on the same item returns here, which keeps its open submenu open.
  if (l.selected == index) return;
  // The deeper levels belong to the item selected before, so they go before the selection changes.
  closeFrom(level + 1);
  Level& again = t.levels[level];
  again.selected = index;
  invalidate(again);
}

// Opens the submenu of the level's selected item, if it is one.
bool openSelected(size_t level, bool selectFirst) {
  Tracking& t = *tracking;
  Level& l = t.levels[level];
  MenuData* d = dataOf(l.menu);
  if (!d || l.selected < 0 || l.selected >= (int)d->items.size()) return false;
  Item& i = d->items[(size_t)l.selected];
  if (!(i.flags & MF_POPUP) || !choosable(i)) return false;
  // Already open: the submenu is left alone, but the caller still learns that the item has one.
  if (t.levels.size() > level + 1) return true;
  RECT ir = l.items[(size_t)l.selected];
  POINT tl{ir.left, ir.top}, br{ir.right, ir.bottom};
  ClientToScreen(l.wnd, &tl);
  ClientToScreen(l.wnd, &br);
  RECT screen{tl.x, tl.y, br.x, br.y};
  // Copied out, because opening the level sends a message that may change the items and then grows
  // the level list, after which i and l may no longer be valid.
  HMENU sub = i.sub;
  if (l.bar) {
    openLevel(sub, {screen.left, screen.bottom}, TPM_LEFTALIGN, false, nullptr);
  } else {
    openLevel(sub, {0, 0}, TPM_LEFTALIGN, false, &screen);
  }
  // openLevel adds nothing if the owner destroyed the submenu, so the new level is not taken for
  // granted.
  if (selectFirst && t.levels.size() > level + 1) {
    Level& s = t.levels[level + 1];
    MenuData* sd = dataOf(s.menu);
    // Takes the first item that is not a separator, even if it is greyed.
    for (size_t k = 0; sd && k < sd->items.size(); ++k)
      if (!(sd->items[k].flags & MF_SEPARATOR)) {
        s.selected = (int)k;
        break;
      }
  }
  return true;
}

// The choice of the level's selected item: a command ends the tracking, a
// submenu opens; greyed items and headers choose nothing.
void choose(size_t level) {
  Tracking& t = *tracking;
  Level& l = t.levels[level];
  MenuData* d = dataOf(l.menu);
  if (!d || l.selected < 0 || l.selected >= (int)d->items.size()) return;
  Item& i = d->items[(size_t)l.selected];
  if (!choosable(i)) return;
  if (i.flags & MF_POPUP) {
    openSelected(level, true);
    return;
  }
  finish(i.id);
}

// The level and item under a screen point; false when none.
bool hit(POINT p, size_t* level, int* index) {
  Tracking& t = *tracking;
  // Deepest first, since a submenu overlaps its parent by a few pixels and lies on top of it.
  for (size_t k = t.levels.size(); k-- > 0;) {
    Level& l = t.levels[k];
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    if (!PtInRect(&wr, p)) continue;
    *level = k;
    *index = -1;
    // The index stays -1 when the point is in the window but on no item, such as in the margin.
    POINT c = p;
    ScreenToClient(l.wnd, &c);
    for (size_t i = 0; i < l.items.size(); ++i)
      if (PtInRect(&l.items[i], c)) *index = (int)i;
    return true;
  }
  return false;
}

// Also true for a missing menu or an index out of range, so a false result means the index can be
// used on the items.
bool onSeparator(size_t level, int index) {
  MenuData* d = dataOf(tracking->levels[level].menu);
  return !d || index < 0 || index >= (int)d->items.size() || (d->items[(size_t)index].flags & MF_SEPARATOR);
}

void mouseEvent(UINT msg, POINT p) {
  Tracking& t = *tracking;
  size_t level = 0;
  int index = -1;
  bool over = hit(p, &level, &index);
  bool onItem = over && index >= 0 && !onSeparator(level, index);
  switch (msg) {
    case WM_MOUSEMOVE:
      // This keeps the release of the click that opened the menu from choosing the item that
      // happens to lie under the pointer.
      if (onItem && (p.x != t.openedAt.x || p.y != t.openedAt.y)) t.moved = true;
      if (onItem) {
        select(level, index);
        // The bar opens a title's menu once one is open; a popup opens its
        // submenus under the pointer.
        if (!t.levels[level].bar || t.levels.size() > 1) openSelected(level, false);
      } else if (t.barHover && t.levels.size() == 1) {
        // Applies to a bar opened by hovering with no title's menu open. Between titles the
        // pointer is still inside the bar, which stays.
        RECT wr;
        GetWindowRect(t.levels[0].wnd, &wr);
        if (!PtInRect(&wr, p)) finish(0);  // the pointer left the bar
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (!over) {
        finish(0);  // a click outside closes it
        return;
      }
      if (onItem) {
        // A press on an item counts as a move, so a click without any motion can choose.
        t.moved = true;
        select(level, index);
        // If the title changed, select() has already closed the deeper levels. One that is still
        // open belongs to this title, so a second press closes it.
        if (t.levels[level].bar) {
          if (t.levels.size() > level + 1) closeFrom(level + 1);
          else openSelected(level, false);
        } else {
          openSelected(level, false);
        }
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // The right button chooses only when the menu was opened with TPM_RIGHTBUTTON.
      if (msg == WM_RBUTTONUP && !t.rightButton) return;
      // A release before the pointer has moved onto an item chooses nothing.
      if (!onItem || !t.moved) return;
      if (t.levels[level].bar) return;
      MenuData* d = dataOf(t.levels[level].menu);
      const Item& i = d->items[(size_t)index];
      // Releasing on a greyed item or a submenu header leaves the menu open.
      if (choosable(i) && !(i.flags & MF_POPUP)) finish(i.id);
      return;
    }
  }
}

// The next item in direction dir, skipping separators and wrapping round: with 5 items, 4 goes on
// to 0 and 0 back to 4. A start of -1 means from the first or the last item. An empty menu gives
// -1, and one of separators alone gives the start back. Greyed items are stopped at.
int step(const Level& l, int from, int dir) {
  MenuData* d = dataOf(l.menu);
  int n = d ? (int)d->items.size() : 0;
  if (!n) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (!(d->items[(size_t)i].flags & MF_SEPARATOR)) return i;
  }
  return from;
}

void keyEvent(UINT msg, WPARAM wp) {
  Tracking& t = *tracking;
  if (t.levels.empty()) return;
  // Keys act on the deepest open level.
  size_t top = t.levels.size() - 1;
  Level& l = t.levels[top];
  bool barTop = t.levels[0].bar;
  if (msg == WM_CHAR || msg == WM_SYSCHAR) {
    char c = (char)std::tolower((int)(unsigned char)wp);
    MenuData* d = dataOf(l.menu);
    // Enter, Escape and other control keys also arrive as characters; they are handled as key
    // presses below.
    if (!d || c < ' ') return;
    int first = -1, count = 0;
    for (size_t k = 0; k < d->items.size(); ++k)
      if (!(d->items[k].flags & MF_SEPARATOR) && letterOf(d->items[k]) == c) {
        if (first < 0) first = (int)k;
        ++count;
      }
    if (first < 0) return;
    select(top, first);
    // A letter that fits one item chooses it at once. If several share it, the first is just
    // selected and waits for Enter.
    if (count == 1) choose(top);
    return;
  }
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return;
  switch (wp) {
    case VK_ESCAPE:
      if (t.levels.size() > 1) closeFrom(t.levels.size() - 1);
      else finish(0);
      return;
    case VK_MENU:
    case VK_F10: finish(0); return;
    case VK_RETURN: choose(top); return;
    case VK_UP:
    case VK_DOWN:
      if (l.bar) {
        openSelected(top, true);
        return;
      }
      select(top, step(l, l.selected, wp == VK_DOWN ? 1 : -1));
      return;
    case VK_RIGHT:
      if (l.bar) {
        select(top, step(l, l.selected, 1));
        return;
      }
      // True when the item has a submenu, which then takes the selection; otherwise Right goes on
      // along the bar.
      if (openSelected(top, true)) return;
      if (barTop) {
        // On to the next title's menu.
        closeFrom(1);
        // Reads levels[0] and not l, because closeFrom has just removed the level l referred to.
        select(0, step(t.levels[0], t.levels[0].selected, 1));
        openSelected(0, true);
      }
      return;
    case VK_LEFT:
      if (l.bar) {
        select(top, step(l, l.selected, -1));
        return;
      }
      // Under a bar, level 1 is the title's own menu, where Left goes to the neighbouring title
      // instead of closing. Without a bar any level above the first is closed.
      if (t.levels.size() > (barTop ? 2 : 1)) {
        closeFrom(t.levels.size() - 1);
        return;
      }
      if (barTop) {
        closeFrom(1);
        select(0, step(t.levels[0], t.levels[0].selected, -1));
        openSelected(0, true);
      }
      return;
  }
}

// The loop of an open menu: the mouse comes through menuMouse, the keys
// are taken here, the rest is dispatched.
UINT runTracking() {
  Tracking& t = *tracking;
  MSG m;
  while (!t.done) {
    // Handles the stored mouse events before waiting for the next message, and stops as soon as
    // one of them ends the tracking.
    while (!t.mouse.empty() && !t.done) {
      auto e = t.mouse.front();
      t.mouse.pop_front();
      mouseEvent(e.first, e.second);
    }
    if (t.done) break;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // Posts the quit again, since this loop has consumed it and the program's own loop must
      // still see it.
      PostQuitMessage((int)m.wParam);
      finish(0);
      break;
    }
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Produces the WM_CHAR that arrives in a later round, on which choosing by letter depends.
        // The key itself is not dispatched, so the program's windows do not get it.
        TranslateMessage(&m);
        keyEvent(m.message, m.wParam);
        continue;
      case WM_CHAR:
      case WM_SYSCHAR: keyEvent(m.message, m.wParam); continue;
      case WM_KEYUP:
      case WM_SYSKEYUP: continue;
    }
    DispatchMessageA(&m);
    // A dispatched message can destroy the owner, and then there is nobody left to choose for.
    if (!isWindow(t.owner)) finish(0);
  }
  // The menu windows are gone before the caller acts on the choice.
  closeFrom(0);
  return t.chosen;
}

UINT track(HMENU menu, bool bar, POINT at, UINT flags, HWND owner, int openTitle, bool hover) {
  // One menu at a time: a second call while one is open returns 0, the same as no choice.
  if (tracking || !dataOf(menu) || !isWindow(owner)) return 0;
  Tracking t;
  t.owner = owner;
  t.root = rootOf(owner);
  t.notify = !(flags & TPM_NONOTIFY);
  t.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
  t.barHover = hover;
  GetCursorPos(&t.openedAt);
  // Set before the first message is sent, since openLevel and the functions it calls work through
  // this pointer.
  tracking = &t;
  if (t.notify) SendMessageA(owner, WM_INITMENU, (WPARAM)menu, 0);
  UINT chosen = 0;
  // The owner may have destroyed the menu in its WM_INITMENU handler.
  if (dataOf(menu)) {
    openLevel(menu, at, flags, bar, nullptr);
    if (bar && !t.levels.empty()) {
      if (openTitle >= 0) {
        t.levels[0].selected = openTitle;
        openSelected(0, true);
      } else if (!hover) {
        // A bar opened from the keyboard without a letter starts on its first title, so the arrow
        // keys have a place to start. A hovered bar starts with none.
        t.levels[0].selected = step(t.levels[0], -1, 1);
      }
    }
    chosen = runTracking();
  }
  // t ends with this function, so the shared pointer must not outlive it.
  tracking = nullptr;
  return chosen;
}

}  // namespace

// While a menu is open it takes the mouse.
bool menuMouse(UINT msg, POINT screen) {
  if (!tracking) return false;
  // Stored, not handled, so that selecting and opening happen in runTracking and not inside the
  // caller's mouse handling.
  tracking->mouse.push_back({msg, screen});
  PostMessageA(nullptr, WM_NULL, 0, 0);  // wakes the loop
  return true;
}

bool menuOpen() { return tracking != nullptr; }

// The bar of a window with a menu: the pointer in the top rows asks for it
// (SC_MOUSEMENU, which DefWindowProcA opens), once until it has opened.
static bool hoverAsked = false;

void menuBarHover(HWND root, POINT screen, UINT msg) {
  if (tracking || hoverAsked || msg != WM_MOUSEMOVE || !isWindow(root)) return;
  auto it = windowMenus().find(root);
  if (it == windowMenus().end() || !dataOf(it->second)) return;
  // Some window holds the mouse, for instance during a drag, and the bar must not open in the
  // middle of it.
  if (GetCapture()) return;
  // Only the top 4 rows count: with the root at 100, y from 100 to 103.
  if (screen.y - root->rect.top >= 4 || screen.y < root->rect.top) return;
  // Stops further moves from posting the same request until mouseMenu clears it.
  hoverAsked = true;
  PostMessageA(root, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
}

void mouseMenu(HWND wnd) {
  // Cleared before any of the returns below, so a request that comes to nothing does not block
  // later ones.
  hoverAsked = false;
  HWND root = rootOf(wnd);
  auto it = windowMenus().find(root);
  if (it == windowMenus().end() || !dataOf(it->second) || tracking) return;
  POINT p;
  GetCursorPos(&p);
  if (p.y - root->rect.top >= 4) return;  // gone from the top rows meanwhile
  UINT cmd = track(it->second, true, {root->rect.left, root->rect.top}, 0, root, -1, true);
  if (cmd) PostMessageA(root, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

// DefWindowProcA's SC_KEYMENU: F10 (key 0) or Alt with a title's letter.
void keyMenu(HWND wnd, int key) {
  HWND root = rootOf(wnd);
  auto it = windowMenus().find(root);
  if (it == windowMenus().end() || !dataOf(it->second) || tracking) return;
  HMENU m = it->second;
  int title = -1;
  // Key 0 leaves title at -1, and track() then selects the first title without opening its menu.
  if (key) {
    MenuData* d = dataOf(m);
    char c = (char)std::tolower(key);
    for (size_t k = 0; k < d->items.size() && title < 0; ++k)
      if (letterOf(d->items[k]) == c) title = (int)k;
    // No title answers to the letter, so the bar is not shown at all.
    if (title < 0) {
      MessageBeep(0);
      return;
    }
  }
  UINT cmd = track(m, true, {root->rect.left, root->rect.top}, 0, root, title, false);
  if (cmd) PostMessageA(root, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

// For the headless script: the screen point of an item of an open menu (or
// the bar) with the command id, or of a popup item whose submenu holds it.
bool menuItemPoint(UINT id, POINT* screen, bool* direct) {
  if (!tracking) return false;
  for (size_t k = tracking->levels.size(); k-- > 0;) {
    Level& l = tracking->levels[k];
    MenuData* d = dataOf(l.menu);
    if (!d) continue;
    for (size_t i = 0; i < d->items.size(); ++i) {
      const Item& it = d->items[i];
      // A direct hit is the command itself. Otherwise the point is on a submenu header that leads
      // to it, and the caller has to search again once that is open.
      bool here = !(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id;
      bool inside = (it.flags & MF_POPUP) && findItem(it.sub, id, MF_BYCOMMAND);
      if (!here && !inside) continue;
      // An open submenu of this item is searched first (at a deeper level).
      RECT r = l.items[i];
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(l.wnd, &p);
      *screen = p;
      *direct = here;
      return true;
    }
  }
  return false;
}

bool menuBarPoint(HWND root, POINT* screen) {
  // The point returned lies one row below the top edge, within the 4 rows that menuBarHover
  // watches.
  auto it = windowMenus().find(root);
  if (it == windowMenus().end() || !dataOf(it->second)) return false;
  *screen = {root->rect.left + 8, root->rect.top + 1};
  return true;
}

// Drops just the tie to the window; the menu itself stays until it is destroyed.
void forgetWindowMenu(HWND wnd) { windowMenus().erase(wnd); }

}  // namespace platform

using namespace platform;

HMENU CreateMenu() { return newMenu(true); }
HMENU CreatePopupMenu() { return newMenu(false); }

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
  const resources::Menu* m = resources::findMenu(name);
  if (!m) {
    std::fprintf(stderr, "menu: no menu %s\n",
                 IS_INTRESOURCE(name) ? std::to_string((uintptr_t)name).c_str() : name ? name : "(null)");
    return nullptr;
  }
  // Each call builds a separate menu, so changes to one do not show in another.
  return build(m->items, true);
}

BOOL DestroyMenu(HMENU menu) {
  if (!dataOf(menu)) return FALSE;
  // Windows are untied first so that none keeps the handle of this menu after it is deleted.
  for (auto it = windowMenus().begin(); it != windowMenus().end();)
    it = it->second == menu ? windowMenus().erase(it) : std::next(it);
  destroy(menu);
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrSub, LPCSTR text) {
  MenuData* d = dataOf(menu);
  if (!d) return FALSE;
  Item i;
  i.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    i.sub = (HMENU)idOrSub;
    // A submenu has to exist already; if not, nothing is appended. From then on destroying this
    // menu destroys the submenu too.
    if (!dataOf(i.sub)) return FALSE;
  } else {
    i.id = (UINT)idOrSub;
  }
  // For an owner-drawn item the text argument is a plain value, handed back to the owner when
  // measuring and drawing.
  if (flags & MF_OWNERDRAW) i.data = (uintptr_t)text;
  else if (text && !(flags & MF_SEPARATOR)) i.text = text;
  d->items.push_back(i);
  return TRUE;
}

namespace platform {
UINT menuEnableItem(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return (UINT)-1;
  UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
  // Replaces just these two bits. Enabling is the absence of both, so flags without them enable
  // the item.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  // Repaints the open levels so that the change shows at once.
  if (tracking)
    for (Level& l : tracking->levels) invalidate(l);
  return old;
}
}  // namespace platform

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return (DWORD)-1;
  DWORD old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  MenuData* d = dataOf(menu);
  if (!d || pos < 0 || pos >= (int)d->items.size()) return nullptr;
  return d->items[(size_t)pos].sub;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* d = dataOf(menu);
  return d ? (int)d->items.size() : -1;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return (UINT)-1;
  UINT f = i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR);
  // For a popup the item count goes into the next byte: MF_POPUP (0x10) with 5 items gives 0x0510.
  if (i->flags & MF_POPUP) f |= (UINT)GetMenuItemCount(i->sub) << 8;
  return f;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  MenuData* d = dataOf(menu);
  if (!d || pos < 0 || pos >= (int)d->items.size()) return (UINT)-1;
  const Item& i = d->items[(size_t)pos];
  // A popup has no command id, so it gives the same -1 as a bad position.
  return (i.flags & MF_POPUP) ? (UINT)-1 : i.id;
}

BOOL SetMenu(HWND wnd, HMENU menu) {
  if (!isWindow(wnd)) return FALSE;
  if (menu && !dataOf(menu)) return FALSE;
  // A null menu unties the window. The menu it had before is not destroyed, and freeing it is left
  // to the program.
  if (menu) windowMenus()[wnd] = menu;
  else windowMenus().erase(wnd);
  return TRUE;
}

HMENU GetMenu(HWND wnd) {
  auto it = windowMenus().find(wnd);
  return it == windowMenus().end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND wnd) {
  if (!isWindow(wnd)) return FALSE;
  // The bar is on screen only while a menu is tracked, so at other times there is nothing to
  // redraw.
  if (tracking)
    for (Level& l : tracking->levels) invalidate(l);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // Makes the same checks as track(), so that a refusal returns FALSE and is not mistaken for a
  // menu closed without a choice.
  if (!dataOf(menu) || !isWindow(owner) || tracking) return FALSE;
  UINT cmd = track(menu, false, {x, y}, flags, owner, -1, false);
  // With TPM_RETURNCMD the id is the result, 0 for no choice, and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD) return (BOOL)cmd;
  if (cmd) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return TRUE;
}
