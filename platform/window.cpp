// Windows, window classes, the message queue and window timers.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <strings.h>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "idle.h"
#include "internal.h"

namespace platform {
namespace {

// name is the table's own copy of the class name. wc is copied as a plain structure, so its
// lpszClassName still points at the caller's text; lookups go through name for that reason.
struct ClassInfo {
  WNDCLASSA wc;
  std::string name;
};

// due is an absolute time in microseconds on the backend's clock, while ms is the period in
// milliseconds, so arming adds ms * 1000. proc may be null; it travels in the lParam of WM_TIMER
// and DispatchMessageA calls it from there.
struct Timer {
  HWND wnd;
  uintptr_t id;
  UINT ms;
  TIMERPROC proc;
  uint64_t due;
};

struct State {
  std::vector<ClassInfo> classes;
  std::vector<HWND> windows;  // creation order
  std::vector<HWND> proxies;
  std::deque<MSG> queue;
  std::vector<Timer> timers;
  uintptr_t nextTimerId = 1;
  // Quitting is a flag and not a queued message, so findMessage can hold WM_QUIT back until no
  // queued message fits the request.
  bool quit = false;
  int quitCode = 0;
  // DestroyWindow clears focus, active and capture when they name the window being destroyed. Code
  // that keeps a copy across a sent message must ask isWindow again.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::vector<HWND> zorder;  // popups, bottom first
  bool layoutChanged = false;
  // The last press, for double clicks.
  HWND lastDownWnd = nullptr;
  UINT lastDownMsg = 0;
  uint64_t lastDownMs = 0;
  POINT lastDownAt{0, 0};
  std::map<std::string, UINT> registered;
  // 0xC000 is where Win32 starts the range of registered message numbers, so these stay clear of
  // the system's and of WM_USER and WM_APP messages.
  UINT nextRegistered = 0xC000;
  // The keyboard as the message reader knows it: 0x80 for down, 0x01 for the toggle. Keyboard keys
  // change here when findMessage hands their message out, mouse buttons as soon as postMouse gets
  // them.
  BYTE keys[256] = {};
  // The keys as the keyboard has them now, before their messages are read
  // (0x80), and 0x01 for a press GetAsyncKeyState has not told of yet.
  BYTE asyncKeys[256] = {};
  // When GetAsyncKeyState last read each key (0: never).
  uint64_t asyncReadAt[256] = {};
};

// Never destroyed: global objects of the program may still ask about
// windows while the program ends.
State& st() {
  static State* s = new State;
  return *s;
}

// The pointer goes into the classes vector, so it holds good only until a class is registered or
// removed. Names are compared without regard to case.
ClassInfo* findClass(const char* name) {
  for (auto& c : st().classes)
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  return nullptr;
}

// A null wnd accepts messages for every window, including those posted to none. A range of 0 to 0
// means no range at all.
bool matches(const MSG& m, HWND wnd, UINT first, UINT last) {
  if (wnd && m.hwnd != wnd) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

void stamp(MSG* m) {
  m->time = GetTickCount();
  POINT p{0, 0};
  GetCursorPos(&p);
  m->pt = p;
}

// A loop that always finds a message still shows its pictures this often.
constexpr uint64_t kPresentEveryMicros = 20000;
uint64_t lastPresent = 0;

bool findMessage(MSG* out, HWND wnd, UINT first, UINT last, bool remove);

// The other copies' socket is looked at this often at most:
// a screen at work peeks many times a millisecond, and each look is a
// system call that makes a socket to find nobody.
constexpr uint64_t kInstancePollMicros = 10000;
uint64_t lastInstancePoll = 0;

// Looks for the next message without waiting; true when one was found. A
// pass that finds nothing shows what was drawn.
bool takeMessage(MSG* out, HWND wnd, UINT first, UINT last, bool remove) {
  // Input is gathered first, then the timers and the termination request run, and only then is the
  // queue searched. Whatever those steps post can therefore be found in the same pass.
  backend().pollEvents();
  if (!backend().waitsInRealTime()) {
    // Headless time moves by its reads, so its pace is taken from the
    // host's clock, which the program never reads.
    const uint64_t now = (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    if (now - lastInstancePoll >= kInstancePollMicros) {
      lastInstancePoll = now;
      instancePoll();
    }
  } else {
    const uint64_t now = backend().nowMicros();
    if (now - lastInstancePoll >= kInstancePollMicros) {
      lastInstancePoll = now;
      instancePoll();
    }
  }
  runDueMmTimers();
  deliverTerminationRequest();
  if (findMessage(out, wnd, first, last, remove)) {
    // A steady stream of messages would otherwise keep the loop away from the presentWindows call
    // below. presentWindows sets lastPresent itself, so the 20 ms count starts again with each
    // showing.
    if (backend().nowMicros() - lastPresent >= kPresentEveryMicros) presentWindows();
    return true;
  }
  presentWindows();
  return false;
}

// Searches in a fixed order: the queue, then quit, then paint, then timers. The last three are
// made on the spot from state, so they appear only when no queued message fits, and a paint goes
// ahead of a timer that is already due.
bool findMessage(MSG* out, HWND wnd, UINT first, UINT last, bool remove) {
  State& s = st();

  for (size_t i = 0; i < s.queue.size();) {
    // i moves on only past messages that do not match. After an erase the next message has slid
    // into the same place, so i stays where it is.
    auto it = s.queue.begin() + (long)i;
    if (!matches(*it, wnd, first, last)) {
      ++i;
      continue;
    }
    if (keyHooksDrop(*it, remove)) {
      s.queue.erase(s.queue.begin() + (long)i);
      continue;
    }
    // The position is worked out again from i, because anything pushed onto the deque while the
    // hooks ran would have made the old iterator invalid.
    it = s.queue.begin() + (long)i;
    *out = *it;
    if (remove) s.queue.erase(it);
    // The key state follows the messages, so a program that reads late sees the keys as they were
    // at that message. Peeking a press and then removing it does not flip the toggle twice: the
    // second time setKeyState finds 0x80 already set.
    if (out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN) setKeyState((int)out->wParam, true);
    if (out->message == WM_KEYUP || out->message == WM_SYSKEYUP) setKeyState((int)out->wParam, false);
    return true;
  }
  if (s.quit && (first == 0 || (WM_QUIT >= first && WM_QUIT <= last))) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = (WPARAM)s.quitCode;
    stamp(out);
    // A look without removal leaves the flag set, so the same WM_QUIT is found again by the next
    // call.
    if (remove) s.quit = false;
    return true;
  }
  if (first == 0 || (WM_PAINT >= first && WM_PAINT <= last)) {
    for (HWND w : s.windows) {
      if (w->needsPaint && shownOnScreen(w) && (!wnd || w == wnd)) {
        *out = MSG{w, WM_PAINT, 0, 0, 0, {0, 0}};
        stamp(out);
        // WM_PAINT stays until the window is validated; a window procedure
        // that ignores it gets it once.
        if (remove) w->needsPaint = false;
        return true;
      }
    }
  }
  if (first == 0 || (WM_TIMER >= first && WM_TIMER <= last)) {
    uint64_t now = backend().nowMicros();
    Timer* best = nullptr;
    // Of the timers that are due, the one waiting longest wins, so a short timer cannot starve the
    // others.
    for (auto& t : s.timers)
      if (t.due <= now && (!wnd || t.wnd == wnd) && (!best || t.due < best->due)) best = &t;
    if (best) {
      *out = MSG{best->wnd, WM_TIMER, best->id, (LPARAM)best->proc, 0, {0, 0}};
      stamp(out);
      // The next time counts from now and not from the missed one, so a late reader gets no burst.
      // A 50 ms timer due at 100 ms but read at 180 ms fires once and is next due at 230 ms.
      if (remove) best->due = now + (uint64_t)best->ms * 1000;
      return true;
    }
  }
  return false;
}

}  // namespace

uint64_t windowPresents(HWND wnd) { return isWindow(wnd) ? wnd->surface.presents : 0; }

void raiseWindow(HWND w);

// Composes first, then shows. Only roots reach the backend: children and owned popups are seen
// through their root's composed picture, so they are skipped in both loops.
void presentWindows() {
  lastPresent = backend().nowMicros();
  bool layout = st().layoutChanged;
  st().layoutChanged = false;
  // Runs over a copy, so a change to the window list during composing cannot upset the loop.
  for (HWND w : std::vector<HWND>(st().windows)) {
    if (w->parent || w->owner || !w->visible) continue;
    composeRoot(w);
  }
  (void)layout;
  for (HWND w : st().windows) {
    if (w->parent || w->owner) continue;
    Surface& s = w->surface;
    // A root with something on top of it is shown from composed, a bare one straight from its own
    // surface. The count and the dirty range of the plain surface are kept up in both cases.
    Surface& shown = w->composing ? w->composed : s;
    if (!shown.dirty() || !w->visible) continue;
    backend().present(w);
    ++s.presents;
    s.dirtyTop = s.dirtyBottom = 0;
    w->composed.dirtyTop = w->composed.dirtyBottom = 0;
  }
}

Surface& shownSurface(HWND root) { return root->composing ? root->composed : root->surface; }

void noteLayoutChanged() { st().layoutChanged = true; }

// Climbs through parents and owners alike, so a button in a dialog leads to the main window.
// topLevelOf follows parents only and would stop at the dialog.
HWND rootOf(HWND w) {
  while (w && (w->parent || w->owner)) w = w->parent ? w->parent : w->owner;
  return w;
}

HWND topLevelOf(HWND w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// Checks the window and its chain of parents. An owner is not looked at, so a popup counts as
// shown even when the window that owns it is hidden.
bool shownOnScreen(HWND w) {
  for (; w; w = w->parent)
    if (!w->visible) return false;
  return true;
}

// The client area relative to the window's own top left corner; nc holds the thickness of the
// frame on each side. A 200 by 100 window with nc {3, 20, 3, 3} gives {3, 20, 197, 97}. A
// minimised window has an empty one, and a frame larger than the window is cut to empty, not
// negative.
RECT clientInWindow(HWND w) {
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (w->iconic) return {w->nc.left, w->nc.top, w->nc.left, w->nc.top};
  RECT c{w->nc.left, w->nc.top, width - w->nc.right, height - w->nc.bottom};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// A child's rect counts from its parent's client area, a top-level window's from the screen. With
// the root at (100, 100), a popup at (150, 140) with nc left 3 and top 20, and a child at (10, 5),
// the child lands at 10 + 3 + 150 - 100 = 63 and 5 + 20 + 140 - 100 = 65.
RECT rectInRoot(HWND w) {
  RECT r = w->rect;
  int dx = 0, dy = 0;
  for (HWND p = w->parent; p; p = p->parent) {
    // The top-level window's own position is left out here and added after the loop, since it is
    // in screen coordinates and must be set against the root's.
    dx += p->nc.left + (p->parent ? p->rect.left : 0);
    dy += p->nc.top + (p->parent ? p->rect.top : 0);
  }
  HWND top = topLevelOf(w);
  if (w->parent) {
    dx += top->rect.left;
    dy += top->rect.top;
  }
  HWND root = rootOf(w);
  dx -= root->rect.left;
  dy -= root->rect.top;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Direct children in creation order. Drawing and hit testing both lean on this order:
// composeWindow draws later ones over earlier ones, and deepest searches from the end.
std::vector<HWND> childrenOf(HWND wnd) {
  std::vector<HWND> out;
  for (HWND w : st().windows)
    if (w->parent == wnd) out.push_back(w);
  return out;
}

// The popups of one root from bottom to top. The topmost ones are moved behind all the others
// while each group keeps its order, so the last entry is the one the user sees in front.
std::vector<HWND> popupsOf(HWND root) {
  std::vector<HWND> out, topmost;
  for (HWND w : st().zorder)
    if (isWindow(w) && rootOf(w) == root) (w->exStyle & WS_EX_TOPMOST ? topmost : out).push_back(w);
  out.insert(out.end(), topmost.begin(), topmost.end());
  return out;
}

// Gives a child or popup the colours of its root, which composing needs because it copies palette
// indexes and not colours. When the palettes already agree nothing is done, so it may be called
// often.
void syncToRoot(HWND w) {
  HWND root = rootOf(w);
  if (!root || root == w) return;
  Surface& r = root->surface;
  Surface& s = w->surface;
  if (!r.tableReady) return;
  if (!s.tableReady || std::memcmp(s.palette.data(), r.palette.data(), sizeof s.palette) != 0) {
    // Must come before the copy: once the palette and table are replaced, the old colours are no
    // longer there to convert with.
    s.syncRgb();
    s.palette = r.palette;
    s.table = r.table;
    s.tableReady = true;
    s.rgbFromIndex = false;
    s.screenColours = r.screenColours;
  }
}

void screenColoursChanged() {
  for (HWND w : st().windows) {
    Surface& s = w->surface;
    if (!s.tableReady || !s.screenColours) continue;
    // True when the index picture is complete and matches the colour picture in size, so the whole
    // of it can be coloured again with the new table. Otherwise the colours are settled with the
    // old table first.
    const bool again = s.keepIndex && s.index.size() == (size_t)s.width * s.height && s.rgb.size() == s.index.size();
    if (!again) s.syncRgb();
    // The old table is dropped before frameTable is called, so that the surface is not taken as
    // already having one.
    s.tableReady = false;
    frameTable(s);
    if (again) {
      s.markStale(0, s.height);
      s.rgbFromIndex = true;
      s.markDirty(0, s.height);
    }
  }
}

namespace {

// Copies a window's picture, then its children's, into the composed one,
// cut to clip (root picture coordinates).
void composeWindow(HWND w, Surface& out, RECT clip) {
  if (!w->visible) return;
  if (w->nc.left || w->nc.top || w->nc.right || w->nc.bottom || w->iconic) paintNonClient(w);
  RECT at = rectInRoot(w);
  // Where the window and the clip do not meet, bottom is not above top or right not beyond left,
  // and the loops below copy nothing.
  RECT cut{std::max(at.left, clip.left), std::max(at.top, clip.top), std::min(at.right, clip.right),
           std::min(at.bottom, clip.bottom)};
  const Surface& s = w->surface;
  // A minimised window shows just its caption strip, whose height is the top and bottom frame
  // together.
  if (w->iconic) cut.bottom = std::min<LONG>(cut.bottom, at.top + w->nc.top + w->nc.bottom);
  for (int y = cut.top; y < cut.bottom; ++y) {
    int sy = y - at.top;
    if (sy < 0 || sy >= s.height || s.index.empty()) continue;
    // The surface may be narrower or shorter than the rectangle, so each row is held to what the
    // surface really has.
    int x0 = cut.left, x1 = std::min<int>(cut.right, at.left + s.width);
    if (x1 <= x0) continue;
    // One index byte per pixel. With the window at column 63 and the cut starting at 70, copying
    // begins at column 7 of the window's row.
    std::memcpy(out.index.data() + (size_t)y * out.width + x0, s.index.data() + (size_t)sy * s.width + (x0 - at.left),
                (size_t)(x1 - x0));
  }
  if (w->iconic) return;
  RECT client = clientInWindow(w);
  RECT inner{std::max<LONG>(cut.left, at.left + client.left), std::max<LONG>(cut.top, at.top + client.top),
             std::min<LONG>(cut.right, at.left + client.right), std::min<LONG>(cut.bottom, at.top + client.bottom)};
  // Children get the part of the client area that is left after the clip, so at no depth can one
  // draw over its parent's frame or outside it.
  for (HWND c : childrenOf(w)) composeWindow(c, out, inner);
}

// Follows children only. Owned popups are not reached from their owner here, so composeRoot asks
// about each of them separately.
bool anyDirty(HWND w) {
  if (w->visible && w->surface.dirty()) return true;
  for (HWND c : childrenOf(w))
    if (anyDirty(c)) return true;
  return false;
}

void clearDirty(HWND w) {
  w->surface.dirtyTop = w->surface.dirtyBottom = 0;
  for (HWND c : childrenOf(w)) clearDirty(c);
}

}  // namespace

// Decides whether the root needs a composed picture at all, and builds it if so. With no visible
// child or popup the root's own surface is shown and composing is off. Otherwise the root's
// indexes are the ground, children go over them and popups over the children.
void composeRoot(HWND root) {
  std::vector<HWND> pops;
  for (HWND p : popupsOf(root))
    if (p->visible) pops.push_back(p);
  bool kids = false;
  for (HWND c : childrenOf(root))
    if (c->visible) kids = true;
  bool wanted = kids || !pops.empty();
  if (!wanted) {
    if (root->composing) {
      // The popups went: the picture is shown whole again.
      root->composing = false;
      root->surface.markDirty(0, root->surface.height);
    }
    return;
  }
  bool changed = !root->composing || st().layoutChanged || anyDirty(root);
  for (HWND p : pops) changed = changed || anyDirty(p);
  // Taken before composing is set, because it tells the first composed picture from later ones.
  // The first has no earlier palette to compare with.
  bool forced = !root->composing;
  root->composing = true;
  if (!changed) return;
  Surface& out = root->composed;
  Surface& base = root->surface;
  // Everything below copies index bytes, so the root must have its index picture ready before it
  // is used as the ground.
  base.ensureIndex();
  if (!forced && out.tableReady && base.tableReady &&
      std::memcmp(out.palette.data(), base.palette.data(), sizeof out.palette) != 0) {
    // New frame colours: the platform's windows draw their look again in
    // the entries nearest it.
    for (HWND w : st().windows)
      if (w != root && rootOf(w) == root) InvalidateRect(w, nullptr, TRUE);
  }
  if (out.width != base.width || out.height != base.height) {
    out.keepIndex = true;
    out.resize(base.width, base.height);
  }
  // Starting from a full copy of the root wipes out whatever a moved or hidden window left in the
  // last composed picture.
  out.index = base.index;
  RECT all{0, 0, base.width, base.height};
  for (HWND c : childrenOf(root)) composeWindow(c, out, all);
  for (HWND p : pops) composeWindow(p, out, all);
  out.palette = base.palette;
  // The table is made on the root if it is missing and then copied, so both surfaces turn indexes
  // into the same colours.
  if (!base.tableReady) frameTable(base);
  out.table = base.table;
  out.tableReady = true;
  out.rgb.resize(out.index.size());
  out.markStale(0, out.height);
  out.frames = base.frames;
  out.markDirty(0, out.height);
  (void)forced;
  // The changes are now in the composed picture. Clearing the marks on the sources lets the next
  // call find nothing changed and return early.
  clearDirty(root);
  base.markDirty(0, 0);
  for (HWND p : pops) clearDirty(p);
}


// Tracks down (0x80) and toggle (0x01). From 0 a press gives 0x81, the release 0x01, the next
// press 0x80 and its release 0. Repeated presses of a held key leave the toggle alone, or Caps
// Lock would flicker while held.
void setKeyState(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  BYTE& k = st().keys[vk];
  if (down) {
    if (!(k & 0x80)) k ^= 1;  // toggle on each press
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
}

bool keyDown(int vk) { return vk >= 0 && vk < 256 && (st().keys[vk] & 0x80); }

// Compares the pointer against the lists without reading through it, so a handle kept after its
// window was destroyed may still be asked about.
bool isWindow(HWND wnd) {
  if (!wnd) return false;
  auto& w = st().windows;
  if (std::find(w.begin(), w.end(), wnd) != w.end()) return true;
  auto& p = st().proxies;
  return std::find(p.begin(), p.end(), wnd) != p.end();
}

const std::vector<HWND>& allWindows() { return st().windows; }

// A visible main window is preferred; a hidden one is returned only when none is visible.
HWND firstTopLevel() {
  for (HWND w : st().windows)
    if (!w->parent && !w->owner && w->visible) return w;
  for (HWND w : st().windows)
    if (!w->parent && !w->owner) return w;
  return nullptr;
}

// Climbs parents but not owners, so with the focus in a dialog the result is the dialog and not
// the main window.
HWND inputWindow() {
  HWND f = st().focus;
  if (f && isWindow(f)) {
    while (f->parent) f = f->parent;
    return f;
  }
  return firstTopLevel();
}

namespace {

// After input a loop's idle step does not wait for this long: some work
// goes by passes (the cursor check acts on every 800th), and it must
// follow the mouse as it did when the loop never waited.
constexpr uint64_t kInputSpellMicros = 250000;
uint64_t lastInput = 0;
// Without this, lastInput being 0 would look like input at the clock's start and hold off waiting
// during the first 250 ms.
bool anyInput = false;

}  // namespace

void noteInput() {
  lastInput = backend().peekMicros();
  anyInput = true;
}

// Returns at once when a message, quit, paint or timer is already there. It also returns at once,
// with false, on a virtual clock and for 250 ms after input.
bool WaitForInput(uint32_t ms) {
  State& s = st();
  if (!s.queue.empty() || s.quit) return true;
  // A virtual clock: the pass that found nothing was the step.
  if (!backend().waitsInRealTime()) return false;
  uint64_t now = backend().nowMicros();
  if (anyInput && now - lastInput < kInputSpellMicros) return false;
  for (HWND w : s.windows)
    if (w->needsPaint && shownOnScreen(w)) return true;
  uint64_t due = UINT64_MAX;
  for (auto& t : s.timers) due = std::min(due, t.due);
  if (due <= now) return true;
  // Whichever comes first ends the wait: with ms 50 and a timer due in 20 ms, end is 20 ms away.
  const uint64_t end = std::min<uint64_t>(now + (uint64_t)ms * 1000, due);
  // What was drawn is shown before sleeping, or it would stay unseen for the whole wait.
  presentWindows();
  // The backend's wait may end early with nothing for the queue: waited on
  // until the limit or the timer, so a timer that ends the wait is due.
  do {
    // Rounded up to whole milliseconds. With 400 microseconds left, rounding down would ask for a
    // wait of 0 and spin until the end.
    backend().waitEvents((uint32_t)((end - now + 999) / 1000));
    now = backend().nowMicros();
  } while (s.queue.empty() && !s.quit && now < end);
  return !s.queue.empty();
}

// The earliest due time among window timers and multimedia timers. UINT64_MAX means there is none,
// which GetMessageA checks before subtracting.
uint64_t nextDueMicros() {
  uint64_t best = UINT64_MAX;
  for (auto& t : st().timers) best = std::min(best, t.due);
  return std::min(best, nextMmDueMicros());
}

// Records the key in asyncKeys at once and posts a message for the focus window. The keys table is
// left for findMessage to update when the message is read, so the two tables can differ while
// input waits in the queue.
void postKey(HWND wnd, bool down, int vk, int scan, bool extended, bool repeat) {
  // Bit 30 of a key message: the key was down before it.
  const bool wasDown = vk >= 0 && vk < 256 && (st().asyncKeys[vk] & 0x80);
  if (vk >= 0 && vk < 256) {
    BYTE& a = st().asyncKeys[vk];
    // A fresh press sets the bit. A repeat or a release keeps what was there, so a quick tap is
    // still told after the key is up again.
    const BYTE pressed = (down && !wasDown && !repeat) ? 1 : (a & 1);
    a = (BYTE)((down ? 0x80 : 0) | pressed);
  }
  // Comes after the asyncKeys update, so GetAsyncKeyState knows of the key even when there is no
  // window to post to.
  if (!wnd) return;
  HWND target = st().focus && isWindow(st().focus) ? st().focus : wnd;
  // Key messages carry the keyboard's own scan code, whatever the backend saw.
  int code = 0;
  bool ext = false;
  if (scanCodeOf(vk, &code, &ext)) {
    scan = code;
    extended = extended || ext;
  }
  // The Win32 layout: repeat count 1 in the low word, scan code in bits 16 to 23, the extended
  // flag in bit 24. Scan code 0x1E gives 0x001E0001 for a first press; its release adds bits 30
  // and 31 and gives 0xC01E0001.
  LPARAM lp = 1 | ((LPARAM)(scan & 0xff) << 16) | (extended ? (1L << 24) : 0);
  if (down) {
    if (repeat || wasDown) lp |= 1L << 30;
  } else {
    lp |= (1L << 30) | (1L << 31);
  }
  bool alt = keyDown(VK_MENU) && vk != VK_MENU;
  UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // F10 and Alt itself are system keys whether or not Alt is held.
  if (vk == VK_F10 || vk == VK_MENU) msg = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  PostMessageA(target, msg, (WPARAM)vk, (LPARAM)(uint32_t)lp);
  noteActivity();
  noteInput();
}

void postChar(HWND wnd, int ch) {
  if (!wnd) return;
  HWND target = st().focus && isWindow(st().focus) ? st().focus : wnd;
  PostMessageA(target, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
  noteActivity();
  noteInput();
}

namespace {

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The screen rectangle of a window.
RECT screenRect(HWND w) {
  if (!w->parent) return w->rect;
  POINT o{0, 0};
  ClientToScreen(w->parent, &o);
  return {w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
}

// The deepest shown child under a screen point; null when a disabled window
// is on the way (it and its children get nothing).
HWND deepest(HWND w, POINT p) {
  if (!w->enabled) return nullptr;
  // A point on the frame belongs to this window, so children are searched only when it lies in the
  // client area.
  RECT client = clientInWindow(w);
  RECT sr = screenRect(w);
  RECT cs{sr.left + client.left, sr.top + client.top, sr.left + client.right, sr.top + client.bottom};
  if (!contains(cs, p)) return w;
  std::vector<HWND> kids = childrenOf(w);
  // The last made is on top.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    HWND c = *it;
    // Skipping a child lets the point reach the sibling beneath it. This differs from a disabled
    // child, which ends the search with null.
    if (!c->visible || !contains(screenRect(c), p) || transparentToMouse(c)) continue;
    return deepest(c, p);
  }
  return w;
}

bool inClient(HWND w, POINT p) {
  RECT client = clientInWindow(w);
  RECT sr = screenRect(w);
  return contains({sr.left + client.left, sr.top + client.top, sr.left + client.right, sr.top + client.bottom}, p);
}

}  // namespace

// Searches popups from the top down, then the root. The first visible popup that contains the
// point decides, so a click on a disabled dialog does not fall through to the window behind it.
// blocked is true exactly when null is returned.
HWND windowAtPoint(HWND root, POINT p, bool* blocked) {
  *blocked = false;
  std::vector<HWND> pops = popupsOf(root);
  for (auto it = pops.rbegin(); it != pops.rend(); ++it) {
    HWND w = *it;
    if (!w->visible || !contains(screenRect(w), p)) continue;
    HWND hit = deepest(w, p);
    if (!hit) *blocked = true;
    return hit;
  }
  // Outside every window: the root, as the backend saw it.
  HWND hit = contains(screenRect(root), p) ? deepest(root, p) : (root->enabled ? root : nullptr);
  if (!hit) *blocked = true;
  return hit;
}

// Takes a point in the root's client coordinates and settles in turn who gets it: a menu, a drag
// or drop-down list, the capturing window, or the window under the point.
void postMouse(HWND wnd, UINT msg, int x, int y) {
  if (!wnd) return;
  // The button state changes before wp is built. A press therefore carries its own MK_ flag and a
  // release does not.
  if (msg == WM_LBUTTONDOWN) setKeyState(VK_LBUTTON, true);
  if (msg == WM_LBUTTONUP) setKeyState(VK_LBUTTON, false);
  if (msg == WM_RBUTTONDOWN) setKeyState(VK_RBUTTON, true);
  if (msg == WM_RBUTTONUP) setKeyState(VK_RBUTTON, false);
  WPARAM wp = 0;
  if (keyDown(VK_LBUTTON)) wp |= MK_LBUTTON;
  if (keyDown(VK_RBUTTON)) wp |= MK_RBUTTON;
  if (keyDown(VK_SHIFT)) wp |= MK_SHIFT;
  if (keyDown(VK_CONTROL)) wp |= MK_CONTROL;
  noteActivity();
  noteInput();
  // From the root's client area to the window under the point (or the
  // capture), in its own client coordinates.
  // Backends give the main window's client coordinates.
  HWND root = rootOf(wnd);
  POINT screen{x, y};
  ClientToScreen(root, &screen);
  clampToClip(&screen);
  // An open menu takes the mouse; the pointer at the top shows a menu bar.
  if (menuMouse(msg, screen)) return;
  menuBarHover(root, screen, msg);
  if (dragMouse(msg, screen) || dropDownMouse(msg, screen)) return;
  HWND target = nullptr;
  HWND cap = st().capture;
  bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK;
  // A capturing window gets the message wherever the pointer is, with no hit test, activation or
  // frame handling. This is what keeps a drag alive outside the window.
  if (cap && isWindow(cap)) {
    target = cap;
  } else {
    bool blocked = false;
    target = windowAtPoint(root, screen, &blocked);
    if (!target || blocked) return;
    HWND top = topLevelOf(target);
    // A drop-down list takes the mouse without taking the activation.
    bool passive = strcasecmp(top->className.c_str(), "ComboLBox") == 0;
    // The activation messages are sent now while the click is posted at the end, so the window is
    // active before it reads the press.
    if (down && !passive && top != st().active && top != root) activateWindow(top, true);
    // The main window is activated only when one of its popups holds the activation, so plain
    // clicks in it do not send activation messages.
    if (down && top == root && st().active && st().active != root && isWindow(st().active)) activateWindow(root, true);
    if (!inClient(target, screen)) {
      nonClientMouse(target, msg, screen);
      return;
    }
  }
  // Double clicks are the platform's own, for classes that ask for them.
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
    uint64_t now = GetTickCount();
    State& s = st();
    // The second press must be on the same window with the same button, within GetDoubleClickTime
    // and at most 4 pixels away on each axis.
    bool second = s.lastDownWnd == target && s.lastDownMsg == msg && now - s.lastDownMs <= GetDoubleClickTime() &&
                  std::abs(screen.x - s.lastDownAt.x) <= 4 && std::abs(screen.y - s.lastDownAt.y) <= 4;
    if (second && (target->classStyle & CS_DBLCLKS)) {
      msg = msg == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
      // Forgetting the press keeps a third quick one from being a double click again: three
      // presses give down, double click, down.
      s.lastDownWnd = nullptr;
    } else {
      s.lastDownWnd = target;
      s.lastDownMsg = msg;
      s.lastDownMs = now;
      s.lastDownAt = screen;
    }
  }
  POINT local = screen;
  ScreenToClient(target, &local);
  // Coalesce moves the way the system does: only the latest one waits.
  if (msg == WM_MOUSEMOVE) {
    auto& q = st().queue;
    for (auto it = q.begin(); it != q.end(); ++it)
      if (it->hwnd == target && it->message == WM_MOUSEMOVE) {
        // The older move is taken out and the new one goes to the end, so it stays behind any
        // click posted since and the order of events holds.
        q.erase(it);
        break;
      }
  }
  // Each coordinate is packed into 16 bits. Under capture they can be negative (-5 becomes
  // 0xFFFB), so a reader must take the halves as signed.
  PostMessageA(target, msg, wp, MAKELPARAM(local.x, local.y));
}

void forgetDoubleClick() { st().lastDownWnd = nullptr; }

// Moves the activation: the old window hears of its loss, then the new one is recorded, raised and
// told, and last the focus is checked.
void activateWindow(HWND top, bool byClick) {
  State& s = st();
  if (!isWindow(top)) return;
  HWND old = s.active;
  if (old == top) return;
  if (old && isWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, (LPARAM)top);
  }
  // Recorded before the new window hears of it. A handler that activates the same window again, or
  // the SetFocus below, then finds it active and does not start over.
  s.active = top;
  if (top->owner || top->parent) raiseWindow(top);
  SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(top, WM_ACTIVATE, byClick ? WA_CLICKACTIVE : WA_ACTIVE, (LPARAM)old);
  // A window that took no focus of its own in WM_ACTIVATE gets it.
  HWND f = s.focus;
  if (!f || !isWindow(f) || topLevelOf(f) != top) SetFocus(top);
  noteLayoutChanged();
}

// Puts the window at the end of the order, then raises what it owns after it. With B owned by A,
// raising A in [A, B, C] gives [B, C, A] and then [C, A, B].
void raiseWindow(HWND w) {
  auto& z = st().zorder;
  auto it = std::find(z.begin(), z.end(), w);
  if (it != z.end()) z.erase(it);
  z.push_back(w);
  // Owned windows stay above their owner.
  for (HWND o : std::vector<HWND>(z))
    if (o != w && o->owner == w) raiseWindow(o);
  noteLayoutChanged();
}

// Messages are posted and not sent, so the window procedure runs from the program's own loop and
// not from inside the backend's event handling. The active window, by contrast, changes at once.
void postActivate(HWND wnd, bool active) {
  if (!wnd) return;
  noteInput();
  PostMessageA(wnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
  if (active) {
    // The window may now put its palette on the screen.
    PostMessageA(wnd, WM_QUERYNEWPALETTE, 0, 0);
    st().active = wnd;
    HWND old = st().focus;
    if (old != wnd) {
      st().focus = wnd;
      PostMessageA(wnd, WM_SETFOCUS, (WPARAM)old, 0);
    }
  } else {
    PostMessageA(wnd, WM_KILLFOCUS, 0, 0);
  }
}

void postClose(HWND wnd) {
  if (wnd) PostMessageA(wnd, WM_CLOSE, 0, 0);
  noteActivity();
  noteInput();
}

}  // namespace platform

using namespace platform;

// A class needs a name and a procedure, and a name already in use in any mix of case is refused
// with 0.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (findClass(wc->lpszClassName)) return 0;  // already registered
  st().classes.push_back({*wc, wc->lpszClassName});
  return (ATOM)st().classes.size();
}

// Windows already made from the class keep working: CreateWindowExA gave each its own copy of the
// name, procedure and style.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  auto& c = st().classes;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (strcasecmp(it->name.c_str(), name) == 0) {
      c.erase(it);
      return TRUE;
    }
  return FALSE;
}

// The window is entered in the lists before WM_CREATE goes out, because SendMessageA ignores
// handles isWindow does not know. If the procedure answers -1, the window is destroyed and null is
// returned.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                     HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  ClassInfo* ci = className ? findClass(className) : nullptr;
  if (!ci && className) {
    // The platform's controls are there without a dialog too.
    registerControls();
    ci = findClass(className);
  }
  if (!ci) {
    SetLastError(1407);  // no such class
    return nullptr;
  }
  // A parent that no longer exists is treated as none, which makes the new window a top-level one
  // with no owner.
  if (parent && !isWindow(parent)) parent = nullptr;
  bool child = (style & WS_CHILD) && parent;
  HWND wnd = new PlatformWindow;
  // ci points into the classes vector. All that is needed from it is copied before a message is
  // sent, since a handler that registers a class could move the vector.
  wnd->className = ci->name;
  wnd->title = title ? title : "";
  wnd->proc = ci->wc.lpfnWndProc;
  wnd->classStyle = ci->wc.style;
  wnd->style = style;
  wnd->exStyle = exStyle;
  wnd->rect = {x, y, x + w, y + h};
  // A child lives in its parent's client area; any other window named with
  // a parent is owned by that window's top-level window.
  wnd->parent = child ? parent : nullptr;
  wnd->owner = child || !parent ? nullptr : topLevelOf(parent);
  // For a child the menu argument carries its control id, as in Win32.
  if (child) wnd->id = (int)(intptr_t)menu;
  // Main windows keep no frame here, since the native window manager draws theirs. Children and
  // popups get one drawn inside their own rectangle.
  if (wnd->parent || wnd->owner) wnd->nc = frameFor(style, exStyle, child);
  wnd->instance = inst;
  // Children and popups must keep palette indexes whatever the backend prefers, because
  // composeWindow copies index bytes.
  wnd->surface.keepIndex = wnd->parent || wnd->owner ? true : backend().keepsIndex();
  wnd->surface.resize(w, h);
  st().windows.push_back(wnd);
  if (wnd->owner) st().zorder.push_back(wnd);
  if (!parent && !wnd->title.empty()) instanceListen(wnd);
  CREATESTRUCTA cs{param, inst, menu, parent, h, w, y, x, (LONG)style, title, className, exStyle};
  if (SendMessageA(wnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(wnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) {
    // The style bit is dropped while the window is still hidden; ShowWindow sets it again together
    // with visible.
    wnd->style &= ~WS_VISIBLE;
    ShowWindow(wnd, SW_SHOW);
  }
  return wnd;
}

// Destroys what belongs to the window first, then tells it with WM_DESTROY while its handle is
// still valid, then removes every reference to it and frees it. Activation and focus are passed on
// last. Proxies are refused.
BOOL DestroyWindow(HWND wnd) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  State& s = st();
  // Owned windows and children first.
  std::vector<HWND> kids;
  for (HWND w : s.windows)
    if (w->parent == wnd || w->owner == wnd) kids.push_back(w);
  // The list was gathered beforehand, as each call shortens s.windows. A handle that went in the
  // meantime fails isWindow and is passed over.
  for (HWND k : kids) DestroyWindow(k);
  // A handler run for a child may already have destroyed this window, and then there is nothing
  // left to do.
  if (!isWindow(wnd)) return TRUE;
  // Both facts are noted before WM_DESTROY and the clearing below, which would wipe them out.
  bool hadFocus = s.focus && isWindow(s.focus) && (s.focus == wnd || topLevelOf(s.focus) == wnd);
  bool wasActive = s.active == wnd;
  if (wnd->visible && (wnd->parent || wnd->owner)) noteLayoutChanged();
  SendMessageA(wnd, WM_DESTROY, 0, 0);
  instanceClose(wnd);
  if (!wnd->parent && !wnd->owner) backend().windowDestroyed(wnd);
  s.windows.erase(std::find(s.windows.begin(), s.windows.end(), wnd));
  s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), wnd), s.zorder.end());
  // Timers and queued messages go with the window, so a later pass cannot hand out a message for
  // freed memory.
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.wnd == wnd; }),
                 s.timers.end());
  for (auto it = s.queue.begin(); it != s.queue.end();)
    it = it->hwnd == wnd ? s.queue.erase(it) : it + 1;
  if (s.focus == wnd) s.focus = nullptr;
  if (s.active == wnd) s.active = nullptr;
  if (s.capture == wnd) s.capture = nullptr;
  if (s.lastDownWnd == wnd) s.lastDownWnd = nullptr;
  if (wnd->ownDC) {
    wnd->ownDC->owned = false;
    DeleteDC(wnd->ownDC);
  }
  windowGoing(wnd);
  if (wnd->dialog) forgetDialog(wnd);
  forgetWindowMenu(wnd);
  forgetScrollBars(wnd);
  // Copied out, since wnd is freed before they are used.
  HWND owner = wnd->owner, parent = wnd->parent;
  delete wnd->extra;
  wnd->extra = nullptr;
  wnd->magic = 0;
  delete wnd;
  // The owner takes over as the active window, and the focus goes back
  // there.
  if (wasActive && owner && isWindow(owner)) activateWindow(owner, false);
  // Runs only if the activation above did not already place the focus. The owner comes first; a
  // child without one gives the focus to its top-level window.
  if (hadFocus && !s.focus) {
    HWND back = owner && isWindow(owner) ? owner : (parent && isWindow(parent) ? topLevelOf(parent) : nullptr);
    if (back && back != s.focus) SetFocus(back);
  }
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return isWindow(wnd) ? TRUE : FALSE; }

namespace {

// A minimised popup: a caption strip at the lower left of its root.
void minimise(HWND w) {
  // A second call must stop here, or the strip's rectangle would overwrite the saved one and the
  // real size would be lost.
  if (w->iconic) return;
  w->restored = w->rect;
  HWND root = rootOf(w);
  int strip = w->nc.top + w->nc.bottom;
  int width = std::min<int>(160, w->rect.right - w->rect.left);
  // The strip sits on the root's bottom edge. With root bottom 580 and a frame of 20 above and 3
  // below, it runs from 557 to 580.
  w->rect = {root->rect.left, root->rect.bottom - strip, root->rect.left + width, root->rect.bottom};
  w->iconic = true;
  noteLayoutChanged();
}

void restore(HWND w) {
  if (!w->iconic) return;
  w->rect = w->restored;
  w->iconic = false;
  w->needsPaint = true;
  w->hasUpdate = false;
  for (HWND c : childrenOf(w)) InvalidateRect(c, nullptr, TRUE);
  noteLayoutChanged();
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked. WM_SHOWWINDOW and
// the repaint happen only on a real change, but showing a popup that is already visible still
// raises it.
BOOL ShowWindow(HWND wnd, int cmd) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  bool was = wnd->visible;
  bool show = cmd != SW_HIDE;
  bool popup = wnd->owner != nullptr;
  bool activate = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE && cmd != SW_HIDE &&
                  cmd != SW_MINIMIZE;
  if (popup && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE)) minimise(wnd);
  if (popup && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) restore(wnd);
  if (was != show) {
    wnd->visible = show;
    if (show) wnd->style |= WS_VISIBLE; else wnd->style &= ~WS_VISIBLE;
    SendMessageA(wnd, WM_SHOWWINDOW, show, 0);
    if (show) {
      wnd->needsPaint = true;
      wnd->hasUpdate = false;  // all of it
      // The first main window to appear while nothing has the focus takes both focus and
      // activation. Its messages are posted, so it reads them once its loop runs.
      if (!wnd->parent && !wnd->owner && !st().focus) {
        st().focus = wnd;
        st().active = wnd;
        PostMessageA(wnd, WM_ACTIVATEAPP, 1, 0);
        PostMessageA(wnd, WM_SETFOCUS, 0, 0);
      }
    }
    if (wnd->parent || wnd->owner) {
      noteLayoutChanged();
      // What it covered shows again.
      if (!show && wnd->parent) InvalidateRect(wnd->parent, &wnd->rect, TRUE);
    } else {
      backend().windowChanged(wnd);
    }
    // Hiding the active popup hands the activation back to its owner, so input is not left with a
    // window nobody sees.
    if (!show && st().active == wnd && wnd->owner) activateWindow(wnd->owner, false);
    if (!show && st().focus && isWindow(st().focus) && (st().focus == wnd || topLevelOf(st().focus) == wnd) &&
        wnd->parent)
      SetFocus(topLevelOf(wnd));
  }
  if (show && popup) {
    raiseWindow(wnd);
    if (activate) activateWindow(wnd, false);
  }
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND wnd) { return isWindow(wnd) && wnd->visible; }

BOOL UpdateWindow(HWND wnd) {
  if (!isWindow(wnd)) return FALSE;
  if (wnd->needsPaint && wnd->visible) {
    // Cleared before the call, so that an InvalidateRect made while painting is kept and brings
    // another paint.
    wnd->needsPaint = false;
    SendMessageA(wnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

namespace {

// Popups stay inside their root's rectangle.
RECT keptInside(HWND wnd, RECT r) {
  HWND root = rootOf(wnd);
  if (!root || root == wnd) return r;
  RECT b = root->rect;
  int w = r.right - r.left, h = r.bottom - r.top;
  // In a root from 0 to 640, a popup 200 wide asked for at 500 is moved to 440. One wider than the
  // root starts at the left edge, because the lower limit is applied last.
  int x = std::max<int>(b.left, std::min<int>(r.left, b.right - w));
  int y = std::max<int>(b.top, std::min<int>(r.top, b.bottom - h));
  return {x, y, x + w, y + h};
}

}  // namespace

BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  RECT r = wnd->rect;
  if (!(flags & SWP_NOMOVE)) {
    // A move carries the right and bottom edges along, so the size stays the same when SWP_NOSIZE
    // is set.
    r.right += x - r.left;
    r.bottom += y - r.top;
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  // Done before the comparison below, so a popup held in place at the edge gets no WM_MOVE.
  if (wnd->owner) r = keptInside(wnd, r);
  bool resized = (r.right - r.left) != (wnd->rect.right - wnd->rect.left) ||
                 (r.bottom - r.top) != (wnd->rect.bottom - wnd->rect.top);
  bool moved = r.left != wnd->rect.left || r.top != wnd->rect.top;
  RECT before = wnd->rect;
  wnd->rect = r;
  // Of the insert-after values only top, topmost and not-topmost have an effect; placing a window
  // behind a given one is not carried out. The topmost style is what popupsOf sorts by.
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) wnd->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) wnd->exStyle &= ~WS_EX_TOPMOST;
    if (wnd->owner && (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)) raiseWindow(wnd);
  }
  if (resized) {
    wnd->surface.resize(r.right - r.left, r.bottom - r.top);
    wnd->needsPaint = true;
    wnd->hasUpdate = false;
    RECT c = clientInWindow(wnd);
    // WM_SIZE carries the client size, so the frame is already taken off.
    SendMessageA(wnd, WM_SIZE, 0, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  }
  if (moved) SendMessageA(wnd, WM_MOVE, 0, 0);
  // The old place is repainted, as the parent shows there again. A child's rect is in its parent's
  // client coordinates, which is what InvalidateRect takes.
  if ((resized || moved) && wnd->parent && wnd->visible) InvalidateRect(wnd->parent, &before, TRUE);
  // Showing comes after the new place is set, so the window first appears where it belongs.
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  if (wnd->parent || wnd->owner)
    noteLayoutChanged();
  else
    backend().windowChanged(wnd);
  return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL) {
  // Without SWP_NOZORDER the null second argument would be read as HWND_TOP and raise a popup on
  // every move.
  return SetWindowPos(wnd, nullptr, x, y, w, h, SWP_NOZORDER);
}

BOOL GetClientRect(HWND wnd, RECT* r) {
  if (!isWindow(wnd) || !r) return FALSE;
  RECT c = clientInWindow(wnd);
  *r = {0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL GetWindowRect(HWND wnd, RECT* r) {
  if (!isWindow(wnd) || !r) return FALSE;
  *r = screenRect(wnd);
  return TRUE;
}

HWND GetParent(HWND wnd) {
  if (!isWindow(wnd)) return nullptr;
  return wnd->parent ? wnd->parent : wnd->owner;
}

// Siblings follow creation order, and the window at either end has no next or previous one. A
// window without a parent has no siblings here, so both requests return null.
HWND GetWindow(HWND wnd, UINT cmd) {
  if (!isWindow(wnd)) return nullptr;
  if (cmd == GW_OWNER) return wnd->owner;
  if (cmd == GW_CHILD) {
    std::vector<HWND> kids = childrenOf(wnd);
    return kids.empty() ? nullptr : kids.front();
  }
  if (cmd == GW_HWNDNEXT || cmd == GW_HWNDPREV) {
    if (!wnd->parent) return nullptr;
    std::vector<HWND> kids = childrenOf(wnd->parent);
    auto it = std::find(kids.begin(), kids.end(), wnd);
    if (cmd == GW_HWNDNEXT) return it + 1 < kids.end() ? *(it + 1) : nullptr;
    return it > kids.begin() ? *(it - 1) : nullptr;
  }
  return nullptr;
}

// Follows parents at any depth. A window is not its own child, and an owned popup is not a child
// of its owner.
BOOL IsChild(HWND parent, HWND wnd) {
  if (!isWindow(parent) || !isWindow(wnd)) return FALSE;
  for (HWND p = wnd->parent; p; p = p->parent)
    if (p == parent) return TRUE;
  return FALSE;
}

BOOL IsWindowEnabled(HWND wnd) { return isWindow(wnd) && wnd->enabled; }

// The native window manager draws the frame: windows here have no
// non-client area, so a client rectangle is its window rectangle.
BOOL AdjustWindowRect(RECT* r, DWORD, BOOL) { return r ? TRUE : FALSE; }
BOOL AdjustWindowRectEx(RECT* r, DWORD, BOOL, DWORD) { return r ? TRUE : FALSE; }

intptr_t GetWindowLongPtrA(HWND wnd, int index) {
  if (!isWindow(wnd)) return 0;
  // Indexes from 0 up are the dialog's slots when the window is a dialog. Negative ones are the
  // window's own and are handled below for both kinds.
  if (index >= 0 && wnd->dialog) {
    switch (index) {
      case DWLP_MSGRESULT: return wnd->dialog->msgResult;
      case DWLP_DLGPROC: return (intptr_t)wnd->dialog->proc;
      case DWLP_USER: return wnd->dialog->user;
    }
    return 0;
  }
  switch (index) {
    case GWL_ID: return wnd->id;
    case GWL_HWNDPARENT: return (intptr_t)(wnd->parent ? wnd->parent : wnd->owner);
    case GWL_WNDPROC: return (intptr_t)wnd->proc;
    // Going through LONG extends the sign as 32-bit callers expect: a style with WS_POPUP
    // (0x80000000) comes back negative.
    case GWL_STYLE: return (intptr_t)(LONG)wnd->style;
    case GWL_EXSTYLE: return (intptr_t)(LONG)wnd->exStyle;
    case GWL_USERDATA: return wnd->userData;
  }
  return 0;
}

intptr_t SetWindowLongPtrA(HWND wnd, int index, intptr_t value) {
  if (!isWindow(wnd) || wnd->remote) return 0;
  intptr_t old = GetWindowLongPtrA(wnd, index);
  if (index >= 0 && wnd->dialog) {
    switch (index) {
      case DWLP_MSGRESULT: wnd->dialog->msgResult = value; break;
      case DWLP_DLGPROC: wnd->dialog->proc = (DLGPROC)value; break;
      case DWLP_USER: wnd->dialog->user = value; break;
      default: return 0;
    }
    return old;
  }
  switch (index) {
    case GWL_ID: wnd->id = (int)value; break;
    case GWL_WNDPROC: wnd->proc = (WNDPROC)value; break;
    // Changes the stored style alone. The visible flag is held separately, so setting WS_VISIBLE
    // here does not show the window.
    case GWL_STYLE: wnd->style = (DWORD)value; backend().windowChanged(wnd); break;
    case GWL_EXSTYLE: wnd->exStyle = (DWORD)value; break;
    case GWL_USERDATA: wnd->userData = value; break;
  }
  return old;
}

LONG GetWindowLongA(HWND wnd, int index) { return (LONG)GetWindowLongPtrA(wnd, index); }
// A procedure's address does not fit a LONG: GWL_WNDPROC is refused here
// (SetWindowLongPtrA carries it), so nothing is left half-changed.
LONG SetWindowLongA(HWND wnd, int index, LONG value) {
  if (index == GWL_WNDPROC) {
    SetLastError(87);
    return 0;
  }
  return (LONG)SetWindowLongPtrA(wnd, index, value);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return proc ? proc(wnd, msg, wp, lp) : 0;
}

LRESULT DefWindowProcA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETTEXT:
      if (!isWindow(wnd)) return FALSE;
      wnd->title = lp ? (const char*)lp : "";
      if (wnd->parent || wnd->owner) {
        InvalidateRect(wnd, nullptr, TRUE);
        noteLayoutChanged();
      } else {
        backend().windowChanged(wnd);
      }
      return TRUE;
    case WM_GETTEXT: {
      if (!isWindow(wnd) || !lp || wp == 0) return 0;
      char* buf = (char*)lp;
      // strncpy adds no terminator when the text fills the space, so the last byte is set by hand.
      // With wp 5 the title "Window" gives "Wind" and the result 4.
      std::strncpy(buf, wnd->title.c_str(), (size_t)wp - 1);
      buf[wp - 1] = 0;
      return (LRESULT)std::strlen(buf);
    }
    case WM_GETTEXTLENGTH: return isWindow(wnd) ? (LRESULT)wnd->title.size() : 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return 0;
    case WM_CLOSE: DestroyWindow(wnd); return 0;
    // A procedure that leaves painting to the default still has its request settled here, so it is
    // not asked to paint over and over.
    case WM_PAINT: ValidateRect(wnd, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved in Win32, so they are masked off before
      // comparing. Closing is posted as WM_CLOSE, which lets the procedure refuse it.
      if ((wp & 0xFFF0) == SC_CLOSE) PostMessageA(wnd, WM_CLOSE, 0, 0);
      if ((wp & 0xFFF0) == SC_KEYMENU) keyMenu(wnd, (int)lp);
      if ((wp & 0xFFF0) == SC_MOUSEMENU) mouseMenu(wnd);
      return 0;
    // F10, or Alt with a letter, opens the window's menu.
    case WM_SYSKEYDOWN:
      if (wp == VK_F10 && isWindow(wnd) && GetMenu(rootOf(wnd))) SendMessageA(wnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // The limit leaves out Alt with Space and with control characters such as Enter or Tab.
      if (isWindow(wnd) && GetMenu(rootOf(wnd)) && wp > ' ')
        SendMessageA(wnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)(unsigned char)wp);
      return 0;
    case WM_SETCURSOR: return 0;
    case WM_MOUSEACTIVATE: return 1;
  }
  return 0;
}

// This program's windows are tried first, in creation order. A null argument matches anything; the
// class ignores case, the title does not. Other copies are asked only when none fits, and the
// proxy is kept so that isWindow knows it and shutdownWindows can free it.
HWND FindWindowA(LPCSTR className, LPCSTR title) {
  for (HWND w : st().windows) {
    if (className && strcasecmp(w->className.c_str(), className) != 0) continue;
    if (title && w->title != title) continue;
    return w;
  }
  HWND proxy = instanceFind(className, title);
  if (proxy) st().proxies.push_back(proxy);
  return proxy;
}

// A main window has its title set directly and its procedure is not told, unlike children and
// popups, which get WM_SETTEXT.
BOOL SetWindowTextA(HWND wnd, LPCSTR text) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  // The platform's own windows hear of it (an edit keeps its text so).
  if (wnd->parent || wnd->owner) return SendMessageA(wnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) ? TRUE : FALSE;
  wnd->title = text ? text : "";
  backend().windowChanged(wnd);
  return TRUE;
}

int GetWindowTextA(HWND wnd, LPSTR buf, int size) {
  if (!isWindow(wnd) || !buf || size <= 0) return 0;
  if (wnd->parent || wnd->owner) return (int)SendMessageA(wnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buf);
  std::strncpy(buf, wnd->title.c_str(), (size_t)size - 1);
  buf[size - 1] = 0;
  return (int)std::strlen(buf);
}

int GetClassNameA(HWND wnd, LPSTR buf, int size) {
  if (!isWindow(wnd) || !buf || size <= 0) return 0;
  std::strncpy(buf, wnd->className.c_str(), (size_t)size - 1);
  buf[size - 1] = 0;
  return (int)std::strlen(buf);
}

HWND SetFocus(HWND wnd) {
  // Kept for the return value, because activateWindow below may itself move the focus before old
  // is read.
  HWND first = st().focus;
  if (wnd && !isWindow(wnd)) return nullptr;
  if (wnd && wnd->remote) return first;
  // The focus takes its top-level window with it.
  if (wnd) {
    HWND top = topLevelOf(wnd);
    if (top != st().active && st().active && isWindow(st().active)) activateWindow(top, false);
  }
  HWND old = st().focus;
  if (old != wnd) {
    // The new focus is in place before WM_KILLFOCUS goes out, so a handler that calls GetFocus
    // sees the new window.
    st().focus = wnd;
    if (old && isWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)wnd, 0);
    // The handler of WM_KILLFOCUS may have moved the focus elsewhere. In that case this window is
    // not told it has it.
    if (wnd && st().focus == wnd) SendMessageA(wnd, WM_SETFOCUS, (WPARAM)old, 0);
  }
  return first;
}

HWND GetFocus() { return st().focus; }

HWND SetActiveWindow(HWND wnd) {
  HWND old = st().active;
  // Just records the window. Unlike activateWindow it sends no messages and neither raises it nor
  // moves the focus.
  if (isWindow(wnd) && !wnd->remote) st().active = wnd;
  return old;
}

HWND GetActiveWindow() { return st().active; }
BOOL SetForegroundWindow(HWND wnd) { return isWindow(wnd) && !wnd->remote ? (SetActiveWindow(wnd), TRUE) : FALSE; }
BOOL BringWindowToTop(HWND wnd) {
  if (!isWindow(wnd)) return FALSE;
  if (wnd->owner) raiseWindow(wnd);
  return TRUE;
}
BOOL IsIconic(HWND wnd) { return isWindow(wnd) && wnd->iconic; }

BOOL EnableWindow(HWND wnd, BOOL enable) {
  if (!isWindow(wnd)) return FALSE;
  // The result tells whether the window was disabled before the call, as in Win32, and not whether
  // the call succeeded.
  BOOL was = !wnd->enabled;
  bool now = enable != 0;
  if (wnd->enabled != now) {
    wnd->enabled = now;
    // A window disabled loses the focus, and loses the mouse.
    if (!now && st().focus && isWindow(st().focus) && (st().focus == wnd || IsChild(wnd, st().focus)))
      SetFocus(nullptr);
    if (!now && st().capture == wnd) st().capture = nullptr;
    SendMessageA(wnd, WM_ENABLE, now, 0);
    if (wnd->parent || wnd->owner) InvalidateRect(wnd, nullptr, TRUE);
  }
  return was;
}

namespace {

// The part to paint grows by a rectangle (client coordinates; null: all).
void addUpdate(HWND w, const RECT* r) {
  RECT client;
  GetClientRect(w, &client);
  RECT add = r ? *r : client;
  if (!w->hasUpdate || !w->needsPaint) {
    w->updateRect = add;
  } else {
    // One rectangle is kept, so two separate parts grow into the box around both: {0, 0, 10, 10}
    // and {50, 50, 60, 60} become {0, 0, 60, 60}.
    w->updateRect = {std::min(w->updateRect.left, add.left), std::min(w->updateRect.top, add.top),
                     std::max(w->updateRect.right, add.right), std::max(w->updateRect.bottom, add.bottom)};
  }
  w->hasUpdate = true;
  w->needsPaint = true;
}

}  // namespace

BOOL InvalidateRect(HWND wnd, const RECT* r, BOOL) {
  if (!wnd) {
    for (HWND w : st().windows) addUpdate(w, nullptr);
    return TRUE;
  }
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  addUpdate(wnd, r);
  return TRUE;
}

// The rectangle is not looked at: the whole window counts as painted, whatever part was named.
BOOL ValidateRect(HWND wnd, const RECT*) {
  if (!isWindow(wnd)) return FALSE;
  wnd->needsPaint = false;
  wnd->hasUpdate = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND wnd, RECT* r, BOOL) {
  if (!isWindow(wnd)) return FALSE;
  if (!wnd->needsPaint) {
    if (r) *r = {0, 0, 0, 0};
    return FALSE;
  }
  if (r) {
    RECT client;
    GetClientRect(wnd, &client);
    *r = wnd->hasUpdate ? wnd->updateRect : client;
  }
  return TRUE;
}

// Adds up position and frame from the window to its top level. The climb stops there and does not
// go on to an owner, because a popup's rect is already in screen coordinates.
BOOL ClientToScreen(HWND wnd, POINT* p) {
  if (!isWindow(wnd) || !p) return FALSE;
  for (HWND w = wnd; w; w = w->parent) {
    p->x += w->rect.left + w->nc.left;
    p->y += w->rect.top + w->nc.top;
  }
  return TRUE;
}

BOOL ScreenToClient(HWND wnd, POINT* p) {
  if (!isWindow(wnd) || !p) return FALSE;
  POINT o{0, 0};
  ClientToScreen(wnd, &o);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT n) {
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  // Starting from zero, b ends as minus the origin of to, so the sum is the distance between the
  // two. Origins (100, 50) and (30, 20) give 70 and 30. A null window stands for the screen.
  if (to) ScreenToClient(to, &b);
  int dx = a.x + b.x, dy = a.y + b.y;
  for (UINT i = 0; pts && i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

int GetSystemMetrics(int index) {
  int w = 640, h = 480;
  backend().getScreenSize(&w, &h);
  switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYCAPTION:
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFRAME:
    case SM_CYFRAME: return 0;  // no non-client area (see AdjustWindowRect)
  }
  return 0;
}

BOOL PostMessageA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (wnd == HWND_BROADCAST) {
    // Reaches main windows and popups but not children. Proxies are not in this list, so other
    // copies do not hear a broadcast.
    for (HWND w : std::vector<HWND>(st().windows))
      if (!w->parent) PostMessageA(w, msg, wp, lp);
    return TRUE;
  }
  // A null window is allowed: the message is queued and can be read, but DispatchMessageA has no
  // procedure to give it to.
  if (wnd && !isWindow(wnd)) return FALSE;
  if (wnd && wnd->remote) return instancePost(wnd, msg, wp, lp) ? TRUE : FALSE;
  MSG m{wnd, msg, wp, lp, 0, {0, 0}};
  stamp(&m);
  st().queue.push_back(m);
  return TRUE;
}

LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A handler may destroy a window further along in the copied list, so each one is checked just
  // before its turn.
  if (wnd == HWND_BROADCAST) {
    // Windows of this program only: other copies are not told.
    for (HWND w : std::vector<HWND>(st().windows))
      if (!w->parent && isWindow(w)) SendMessageA(w, msg, wp, lp);
    return 1;
  }
  if (!isWindow(wnd)) return 0;
  if (wnd->remote) {
    // Another copy's answer cannot be waited for, so the message is posted there and the caller
    // gets 0.
    instancePost(wnd, msg, wp, lp);
    return 0;
  }
  return wnd->proc ? wnd->proc(wnd, msg, wp, lp) : 0;
}

BOOL PeekMessageA(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  if (takeMessage(msg, wnd, first, last, (remove & PM_REMOVE) != 0)) return TRUE;
  // Nothing to do: a polling loop still lets time pass.
  backend().waitEvents(0);
  return FALSE;
}

// Does not return until a message fits, and gives FALSE for WM_QUIT, which ends the usual loop. A
// null msg also gives FALSE.
BOOL GetMessageA(MSG* msg, HWND wnd, UINT first, UINT last) {
  if (!msg) return FALSE;
  for (;;) {
    if (takeMessage(msg, wnd, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    uint64_t now = backend().nowMicros();
    uint64_t due = nextDueMicros();
    uint32_t wait = 100;
    // Sleeps until the next timer, rounded up, but 100 ms at most: a timer due in 2500
    // microseconds gives a wait of 3 ms. The limit makes the loop come round to takeMessage and
    // its other checks even with no timer set.
    if (due != UINT64_MAX) wait = due <= now ? 0 : (uint32_t)std::min<uint64_t>((due - now + 999) / 1000, 100);
    backend().waitEvents(wait);
  }
}

// Leaves a found message in place for the next read. It can also return after about 10 ms with
// nothing there, so the caller has to look again.
BOOL WaitMessage() {
  MSG m;
  if (takeMessage(&m, nullptr, 0, 0, false)) return TRUE;
  backend().waitEvents(10);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool sys = msg->message == WM_SYSKEYDOWN;
  int vk = (int)msg->wParam;
  // Taken from the state at the message being read, not from the live keyboard. Text typed ahead
  // keeps its capitals even if Shift has been let go since.
  bool shift = keyDown(VK_SHIFT) || keyDown(VK_LSHIFT) || keyDown(VK_RSHIFT);
  bool ctrl = keyDown(VK_CONTROL) || keyDown(VK_LCONTROL) || keyDown(VK_RCONTROL);
  bool caps = st().keys[VK_CAPITAL] & 1;
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control characters 1 to 26, so Ctrl+C is 3. Otherwise Shift and
    // Caps Lock cancel each other, and 32 is added to make the letter small.
    if (ctrl)
      ch = vk - 'A' + 1;
    else
      ch = (shift != caps) ? vk : vk + 32;
  } else if (vk >= '0' && vk <= '9') {
    // Indexed by the digit, in the order 0 to 9 of a US keyboard: Shift+2 takes the third entry,
    // '@'.
    static const char shifted[] = ")!@#$%^&*(";
    ch = shift ? shifted[vk - '0'] : vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    ch = '0' + vk - VK_NUMPAD0;
  } else {
    switch (vk) {
      case VK_SPACE: ch = ' '; break;
      case VK_RETURN: ch = '\r'; break;
      case VK_BACK: ch = 8; break;
      case VK_TAB: ch = 9; break;
      case VK_ESCAPE: ch = 27; break;
      case VK_OEM_1: ch = shift ? ':' : ';'; break;
      case VK_OEM_PLUS: ch = shift ? '+' : '='; break;
      case VK_OEM_COMMA: ch = shift ? '<' : ','; break;
      case VK_OEM_MINUS: ch = shift ? '_' : '-'; break;
      case VK_OEM_PERIOD: ch = shift ? '>' : '.'; break;
      case VK_OEM_2: ch = shift ? '?' : '/'; break;
      case VK_OEM_3: ch = shift ? '~' : '`'; break;
      case VK_OEM_4: ch = shift ? '{' : '['; break;
      case VK_OEM_5: ch = shift ? '|' : '\\'; break;
      case VK_OEM_6: ch = shift ? '}' : ']'; break;
      case VK_OEM_7: ch = shift ? '"' : '\''; break;
      case VK_MULTIPLY: ch = '*'; break;
      case VK_ADD: ch = '+'; break;
      case VK_SUBTRACT: ch = '-'; break;
      case VK_DECIMAL: ch = '.'; break;
      case VK_DIVIDE: ch = '/'; break;
    }
  }
  if (ch < 0) return FALSE;
  // The character comes right after its key, ahead of later input.
  // Alt with a character key gives WM_SYSCHAR.
  if (sys && (vk == VK_MENU || vk == VK_F10)) return FALSE;
  MSG m{msg->hwnd, sys ? (UINT)WM_SYSCHAR : (UINT)WM_CHAR, (WPARAM)ch, msg->lParam, msg->time, msg->pt};
  st().queue.push_front(m);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure is called directly and its window's procedure is not told. This comes
  // before the window check, as such a timer may have no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd || !isWindow(msg->hwnd)) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code) {
  // A later call before WM_QUIT is read replaces the exit code, and the program still sees a
  // single WM_QUIT.
  st().quit = true;
  st().quitCode = code;
}

// The same name gives the same number for as long as the program runs, in any mix of case: "Foo"
// and "foo" share one. A null or empty name gives 0.
UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key(name);
  for (char& c : key) c = (char)std::tolower((unsigned char)c);
  auto& r = st().registered;
  auto it = r.find(key);
  if (it != r.end()) return it->second;
  UINT id = st().nextRegistered++;
  r[key] = id;
  return id;
}

uintptr_t SetTimer(HWND wnd, uintptr_t id, UINT ms, TIMERPROC proc) {
  if (wnd && !isWindow(wnd)) return 0;
  if (ms < 10) ms = 10;  // the system's minimum
  uint64_t due = backend().nowMicros() + (uint64_t)ms * 1000;
  State& s = st();
  if (wnd) {
    // Setting a timer that exists for the window changes its period and procedure and starts it
    // afresh, so there is one entry per window and id.
    for (auto& t : s.timers)
      if (t.wnd == wnd && t.id == id) {
        t.ms = ms;
        t.proc = proc;
        t.due = due;
        return id;
      }
  }
  // Without a window, or with id 0, the timer gets an id of its own: the one
  // returned is the one its messages carry and KillTimer takes.
  if (!wnd || id == 0) id = 0x7000 + s.nextTimerId++;
  s.timers.push_back({wnd, id, ms, proc, due});
  return id;
}

BOOL KillTimer(HWND wnd, uintptr_t id) {
  auto& t = st().timers;
  for (auto it = t.begin(); it != t.end(); ++it)
    if (it->wnd == wnd && it->id == id) {
      t.erase(it);
      // findMessage makes WM_TIMER on the spot, so the queue holds only those that were posted.
      // They go too, so none arrives after the timer is gone.
      auto& q = st().queue;
      for (auto m = q.begin(); m != q.end();)
        m = (m->message == WM_TIMER && m->hwnd == wnd && m->wParam == id) ? q.erase(m) : m + 1;
      return TRUE;
    }
  return FALSE;
}

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE k = st().keys[vk];
  if (vk == VK_SHIFT) k |= st().keys[VK_LSHIFT] | st().keys[VK_RSHIFT];
  if (vk == VK_CONTROL) k |= st().keys[VK_LCONTROL] | st().keys[VK_RCONTROL];
  if (vk == VK_MENU) k |= st().keys[VK_LMENU] | st().keys[VK_RMENU];
  // As a short, 0x8000 makes the result negative, so callers may test for a held key with either
  // the bit or a comparison below zero.
  return (short)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

short GetAsyncKeyState(int vk) {
  // Input that is due now counts, even when no message loop reads it.
  backend().pollEvents();
  if (vk < 0 || vk > 255) return 0;
  // 0x8000: down now; 0x0001: pressed since the last call for this key, so
  // that a tap between two polls is seen at the second. A key nobody polled
  // for a while had its presses read from its messages, by a screen that
  // polls nothing: those are not told again to the next poller. The key
  // messages are a stream of their own.
  constexpr uint64_t kPollPauseMicros = 250000;
  State& s = st();
  const uint64_t now = backend().peekMicros();
  // A tap at 50 ms between reads at 0 and 100 ms is told at the second read, and then no more.
  // After a pause of over 250 ms, or at the very first read, an older press is dropped untold.
  const bool polling = s.asyncReadAt[vk] != 0 && now - s.asyncReadAt[vk] <= kPollPauseMicros;
  const bool pressed = polling && (s.asyncKeys[vk] & 1);
  s.asyncKeys[vk] &= (BYTE)~1;
  // 0 stands for never read, so a read at time 0 is stored as 1.
  s.asyncReadAt[vk] = now ? now : 1;
  const bool down = (s.asyncKeys[vk] & 0x80) || (GetKeyState(vk) & 0x8000);
  return (short)((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  std::memcpy(keys, st().keys, 256);
  return TRUE;
}


HWND SetCapture(HWND wnd) {
  HWND old = st().capture;
  if (wnd && !isWindow(wnd)) return old;
  // Set before WM_CAPTURECHANGED is sent, so the old holder's handler already sees the new one.
  st().capture = wnd;
  if (old && old != wnd && isWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)wnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old = st().capture;
  // Cleared first, so a handler of WM_CAPTURECHANGED that calls ReleaseCapture again finds no
  // holder and the messages do not go round in a circle.
  st().capture = nullptr;
  if (old && isWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return st().capture; }

UINT GetDoubleClickTime() { return 500; }

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = {left, top, right, bottom};
  return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
  return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
  return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
  // The right and bottom edges lie outside, so two rectangles side by side do not both claim the
  // points between them.
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give an
  // empty result and FALSE. The result is worked out in r first, so out may be the same object as
  // a or b.
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = {0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

namespace platform {

// Destroys the newest window first, each with its usual WM_DESTROY. The queue and timers are
// emptied afterwards, because those handlers may still add to them.
void shutdownWindows() {
  State& s = st();
  while (!s.windows.empty()) {
    HWND w = s.windows.back();
    DestroyWindow(w);
  }
  // Proxies are freed here, since DestroyWindow refuses remote windows and they are not in the
  // windows list.
  for (HWND p : s.proxies) delete p;
  s.proxies.clear();
  s.queue.clear();
  s.timers.clear();
  s.quit = false;
}

}  // namespace platform
