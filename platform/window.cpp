// Windows, window classes, the message queue and window timers.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <strings.h>
#include <string>
#include <vector>

#include "internal.h"

namespace platform {
namespace {

struct ClassInfo {
  WNDCLASSA wc;
  std::string name;
};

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
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::map<std::string, UINT> registered;
  UINT nextRegistered = 0xC000;
  BYTE keys[256] = {};
  // The keys as the keyboard has them now, before their messages are read.
  BYTE asyncKeys[256] = {};
};

// Never destroyed: global objects of the program may still ask about
// windows while the program ends.
State& st() {
  static State* s = new State;
  return *s;
}

ClassInfo* findClass(const char* name) {
  for (auto& c : st().classes)
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  return nullptr;
}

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

// Looks for the next message without waiting; true when one was found. A
// pass that finds nothing shows what was drawn.
bool takeMessage(MSG* out, HWND wnd, UINT first, UINT last, bool remove) {
  backend().pollEvents();
  instancePoll();
  runDueMmTimers();
  deliverTerminationRequest();
  if (findMessage(out, wnd, first, last, remove)) {
    if (backend().nowMicros() - lastPresent >= kPresentEveryMicros) presentWindows();
    return true;
  }
  presentWindows();
  return false;
}

bool findMessage(MSG* out, HWND wnd, UINT first, UINT last, bool remove) {
  State& s = st();

  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!matches(*it, wnd, first, last)) continue;
    *out = *it;
    if (remove) s.queue.erase(it);
    if (out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN) setKeyState((int)out->wParam, true);
    if (out->message == WM_KEYUP || out->message == WM_SYSKEYUP) setKeyState((int)out->wParam, false);
    return true;
  }
  if (s.quit && (first == 0 || (WM_QUIT >= first && WM_QUIT <= last))) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = (WPARAM)s.quitCode;
    stamp(out);
    if (remove) s.quit = false;
    return true;
  }
  if (first == 0 || (WM_PAINT >= first && WM_PAINT <= last)) {
    for (HWND w : s.windows) {
      if (w->needsPaint && w->visible && (!wnd || w == wnd)) {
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
    for (auto& t : s.timers)
      if (t.due <= now && (!wnd || t.wnd == wnd) && (!best || t.due < best->due)) best = &t;
    if (best) {
      *out = MSG{best->wnd, WM_TIMER, best->id, (LPARAM)best->proc, 0, {0, 0}};
      stamp(out);
      if (remove) best->due = now + (uint64_t)best->ms * 1000;
      return true;
    }
  }
  return false;
}

}  // namespace

uint64_t windowPresents(HWND wnd) { return isWindow(wnd) ? wnd->surface.presents : 0; }

void presentWindows() {
  lastPresent = backend().nowMicros();
  for (HWND w : st().windows) {
    Surface& s = w->surface;
    if (!s.dirty() || !w->visible) continue;
    backend().present(w);
    ++s.presents;
    s.dirtyTop = s.dirtyBottom = 0;
  }
}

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

bool isWindow(HWND wnd) {
  if (!wnd) return false;
  auto& w = st().windows;
  if (std::find(w.begin(), w.end(), wnd) != w.end()) return true;
  auto& p = st().proxies;
  return std::find(p.begin(), p.end(), wnd) != p.end();
}

HWND firstTopLevel() {
  for (HWND w : st().windows)
    if (!w->parent && w->visible) return w;
  for (HWND w : st().windows)
    if (!w->parent) return w;
  return nullptr;
}

HWND inputWindow() {
  HWND f = st().focus;
  if (f && isWindow(f)) {
    while (f->parent) f = f->parent;
    return f;
  }
  return firstTopLevel();
}

uint64_t nextDueMicros() {
  uint64_t best = UINT64_MAX;
  for (auto& t : st().timers) best = std::min(best, t.due);
  return std::min(best, nextMmDueMicros());
}

void postKey(HWND wnd, bool down, int vk, int scan, bool extended, bool repeat) {
  if (vk >= 0 && vk < 256) st().asyncKeys[vk] = down ? 0x80 : 0;
  if (!wnd) return;
  HWND target = st().focus && isWindow(st().focus) ? st().focus : wnd;
  // Key messages carry the keyboard's own scan code, whatever the backend saw.
  int code = 0;
  bool ext = false;
  if (scanCodeOf(vk, &code, &ext)) {
    scan = code;
    extended = extended || ext;
  }
  LPARAM lp = 1 | ((LPARAM)(scan & 0xff) << 16) | (extended ? (1L << 24) : 0);
  if (down) {
    if (repeat) lp |= 1L << 30;
  } else {
    lp |= (1L << 30) | (1L << 31);
  }
  bool alt = keyDown(VK_MENU) && vk != VK_MENU;
  UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  if (vk == VK_F10 || vk == VK_MENU) msg = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  PostMessageA(target, msg, (WPARAM)vk, (LPARAM)(uint32_t)lp);
  noteActivity();
}

void postChar(HWND wnd, int ch) {
  if (!wnd) return;
  HWND target = st().focus && isWindow(st().focus) ? st().focus : wnd;
  PostMessageA(target, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
  noteActivity();
}

void postMouse(HWND wnd, UINT msg, int x, int y) {
  if (!wnd) return;
  if (msg == WM_LBUTTONDOWN) setKeyState(VK_LBUTTON, true);
  if (msg == WM_LBUTTONUP) setKeyState(VK_LBUTTON, false);
  if (msg == WM_RBUTTONDOWN) setKeyState(VK_RBUTTON, true);
  if (msg == WM_RBUTTONUP) setKeyState(VK_RBUTTON, false);
  WPARAM wp = 0;
  if (keyDown(VK_LBUTTON)) wp |= MK_LBUTTON;
  if (keyDown(VK_RBUTTON)) wp |= MK_RBUTTON;
  if (keyDown(VK_SHIFT)) wp |= MK_SHIFT;
  if (keyDown(VK_CONTROL)) wp |= MK_CONTROL;
  // Coalesce moves the way the system does: only the latest one waits.
  if (msg == WM_MOUSEMOVE) {
    auto& q = st().queue;
    for (auto it = q.begin(); it != q.end(); ++it)
      if (it->hwnd == wnd && it->message == WM_MOUSEMOVE) {
        q.erase(it);
        break;
      }
  }
  PostMessageA(wnd, msg, wp, MAKELPARAM(x, y));
  noteActivity();
}

void postActivate(HWND wnd, bool active) {
  if (!wnd) return;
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
}

}  // namespace platform

using namespace platform;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (findClass(wc->lpszClassName)) return 0;  // already registered
  st().classes.push_back({*wc, wc->lpszClassName});
  return (ATOM)st().classes.size();
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  auto& c = st().classes;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (strcasecmp(it->name.c_str(), name) == 0) {
      c.erase(it);
      return TRUE;
    }
  return FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                     HWND parent, HMENU, HINSTANCE inst, LPVOID) {
  ClassInfo* ci = className ? findClass(className) : nullptr;
  if (!ci) {
    SetLastError(1407);  // no such class
    return nullptr;
  }
  HWND wnd = new PlatformWindow;
  wnd->className = ci->name;
  wnd->title = title ? title : "";
  wnd->proc = ci->wc.lpfnWndProc;
  wnd->classStyle = ci->wc.style;
  wnd->style = style;
  wnd->exStyle = exStyle;
  wnd->rect = {x, y, x + w, y + h};
  wnd->parent = parent;
  wnd->instance = inst;
  wnd->surface.keepIndex = backend().keepsIndex();
  wnd->surface.resize(w, h);
  st().windows.push_back(wnd);
  if (!parent && !wnd->title.empty()) instanceListen(wnd);
  SendMessageA(wnd, WM_CREATE, 0, 0);
  if (style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
  return wnd;
}

BOOL DestroyWindow(HWND wnd) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  State& s = st();
  // children first
  std::vector<HWND> kids;
  for (HWND w : s.windows)
    if (w->parent == wnd) kids.push_back(w);
  for (HWND k : kids) DestroyWindow(k);
  SendMessageA(wnd, WM_DESTROY, 0, 0);
  instanceClose(wnd);
  backend().windowDestroyed(wnd);
  s.windows.erase(std::find(s.windows.begin(), s.windows.end(), wnd));
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.wnd == wnd; }),
                 s.timers.end());
  for (auto it = s.queue.begin(); it != s.queue.end();)
    it = it->hwnd == wnd ? s.queue.erase(it) : it + 1;
  if (s.focus == wnd) s.focus = nullptr;
  if (s.active == wnd) s.active = nullptr;
  if (s.capture == wnd) s.capture = nullptr;
  if (wnd->ownDC) {
    wnd->ownDC->owned = false;
    DeleteDC(wnd->ownDC);
  }
  windowGoing(wnd);
  wnd->magic = 0;
  delete wnd;
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return isWindow(wnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND wnd, int cmd) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  bool was = wnd->visible;
  bool show = cmd != SW_HIDE;
  if (was != show) {
    wnd->visible = show;
    SendMessageA(wnd, WM_SHOWWINDOW, show, 0);
    if (show) {
      wnd->needsPaint = true;
      wnd->hasUpdate = false;  // all of it
      if (!wnd->parent && !st().focus) {
        st().focus = wnd;
        st().active = wnd;
        PostMessageA(wnd, WM_ACTIVATEAPP, 1, 0);
        PostMessageA(wnd, WM_SETFOCUS, 0, 0);
      }
    }
    backend().windowChanged(wnd);
  }
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND wnd) { return isWindow(wnd) && wnd->visible; }

BOOL UpdateWindow(HWND wnd) {
  if (!isWindow(wnd)) return FALSE;
  if (wnd->needsPaint && wnd->visible) {
    wnd->needsPaint = false;
    SendMessageA(wnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  RECT r = wnd->rect;
  if (!(flags & SWP_NOMOVE)) {
    r.right += x - r.left;
    r.bottom += y - r.top;
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  bool resized = (r.right - r.left) != (wnd->rect.right - wnd->rect.left) ||
                 (r.bottom - r.top) != (wnd->rect.bottom - wnd->rect.top);
  wnd->rect = r;
  if (after == HWND_TOPMOST) wnd->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) wnd->exStyle &= ~WS_EX_TOPMOST;
  if (resized) {
    wnd->surface.resize(r.right - r.left, r.bottom - r.top);
    SendMessageA(wnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, SW_SHOW);
  backend().windowChanged(wnd);
  return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL) {
  return SetWindowPos(wnd, nullptr, x, y, w, h, SWP_NOZORDER);
}

BOOL GetClientRect(HWND wnd, RECT* r) {
  if (!isWindow(wnd) || !r) return FALSE;
  *r = {0, 0, wnd->rect.right - wnd->rect.left, wnd->rect.bottom - wnd->rect.top};
  return TRUE;
}

BOOL GetWindowRect(HWND wnd, RECT* r) {
  if (!isWindow(wnd) || !r) return FALSE;
  *r = wnd->rect;
  return TRUE;
}

// The native window manager draws the frame: windows here have no
// non-client area, so a client rectangle is its window rectangle.
BOOL AdjustWindowRect(RECT* r, DWORD, BOOL) { return r ? TRUE : FALSE; }
BOOL AdjustWindowRectEx(RECT* r, DWORD, BOOL, DWORD) { return r ? TRUE : FALSE; }

intptr_t GetWindowLongPtrA(HWND wnd, int index) {
  if (!isWindow(wnd)) return 0;
  switch (index) {
    case GWL_WNDPROC: return (intptr_t)wnd->proc;
    case GWL_STYLE: return (intptr_t)(LONG)wnd->style;
    case GWL_EXSTYLE: return (intptr_t)(LONG)wnd->exStyle;
    case GWL_USERDATA: return wnd->userData;
  }
  return 0;
}

intptr_t SetWindowLongPtrA(HWND wnd, int index, intptr_t value) {
  if (!isWindow(wnd) || wnd->remote) return 0;
  intptr_t old = GetWindowLongPtrA(wnd, index);
  switch (index) {
    case GWL_WNDPROC: wnd->proc = (WNDPROC)value; break;
    case GWL_STYLE: wnd->style = (DWORD)value; backend().windowChanged(wnd); break;
    case GWL_EXSTYLE: wnd->exStyle = (DWORD)value; break;
    case GWL_USERDATA: wnd->userData = value; break;
  }
  return old;
}

LONG GetWindowLongA(HWND wnd, int index) { return (LONG)GetWindowLongPtrA(wnd, index); }
LONG SetWindowLongA(HWND wnd, int index, LONG value) { return (LONG)SetWindowLongPtrA(wnd, index, value); }

LRESULT CallWindowProcA(WNDPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return proc ? proc(wnd, msg, wp, lp) : 0;
}

LRESULT DefWindowProcA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  (void)lp;
  switch (msg) {
    case WM_CLOSE: DestroyWindow(wnd); return 0;
    case WM_PAINT: ValidateRect(wnd, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) PostMessageA(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETCURSOR: return 0;
    case WM_MOUSEACTIVATE: return 1;
  }
  return 0;
}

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

BOOL SetWindowTextA(HWND wnd, LPCSTR text) {
  if (!isWindow(wnd) || wnd->remote) return FALSE;
  wnd->title = text ? text : "";
  backend().windowChanged(wnd);
  return TRUE;
}

int GetWindowTextA(HWND wnd, LPSTR buf, int size) {
  if (!isWindow(wnd) || !buf || size <= 0) return 0;
  std::strncpy(buf, wnd->title.c_str(), (size_t)size - 1);
  buf[size - 1] = 0;
  return (int)std::strlen(buf);
}

HWND SetFocus(HWND wnd) {
  HWND old = st().focus;
  if (wnd && !isWindow(wnd)) return nullptr;
  if (wnd && wnd->remote) return old;
  if (old != wnd) {
    st().focus = wnd;
    if (old && isWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)wnd, 0);
    if (wnd) SendMessageA(wnd, WM_SETFOCUS, (WPARAM)old, 0);
  }
  return old;
}

HWND GetFocus() { return st().focus; }

HWND SetActiveWindow(HWND wnd) {
  HWND old = st().active;
  if (isWindow(wnd) && !wnd->remote) st().active = wnd;
  return old;
}

HWND GetActiveWindow() { return st().active; }
BOOL SetForegroundWindow(HWND wnd) { return isWindow(wnd) && !wnd->remote ? (SetActiveWindow(wnd), TRUE) : FALSE; }
BOOL BringWindowToTop(HWND wnd) { return isWindow(wnd) ? TRUE : FALSE; }
BOOL IsIconic(HWND) { return FALSE; }

BOOL EnableWindow(HWND wnd, BOOL enable) {
  if (!isWindow(wnd)) return FALSE;
  BOOL was = !wnd->enabled;
  wnd->enabled = enable != 0;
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

BOOL ClientToScreen(HWND wnd, POINT* p) {
  if (!isWindow(wnd) || !p) return FALSE;
  p->x += wnd->rect.left;
  p->y += wnd->rect.top;
  return TRUE;
}

BOOL ScreenToClient(HWND wnd, POINT* p) {
  if (!isWindow(wnd) || !p) return FALSE;
  p->x -= wnd->rect.left;
  p->y -= wnd->rect.top;
  return TRUE;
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
    for (HWND w : std::vector<HWND>(st().windows))
      if (!w->parent) PostMessageA(w, msg, wp, lp);
    return TRUE;
  }
  if (wnd && !isWindow(wnd)) return FALSE;
  if (wnd && wnd->remote) return instancePost(wnd, msg, wp, lp) ? TRUE : FALSE;
  MSG m{wnd, msg, wp, lp, 0, {0, 0}};
  stamp(&m);
  st().queue.push_back(m);
  return TRUE;
}

LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (wnd == HWND_BROADCAST) {
    // Windows of this program only: other copies are not told.
    for (HWND w : std::vector<HWND>(st().windows))
      if (!w->parent && isWindow(w)) SendMessageA(w, msg, wp, lp);
    return 1;
  }
  if (!isWindow(wnd)) return 0;
  if (wnd->remote) {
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

BOOL GetMessageA(MSG* msg, HWND wnd, UINT first, UINT last) {
  if (!msg) return FALSE;
  for (;;) {
    if (takeMessage(msg, wnd, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    uint64_t now = backend().nowMicros();
    uint64_t due = nextDueMicros();
    uint32_t wait = 100;
    if (due != UINT64_MAX) wait = due <= now ? 0 : (uint32_t)std::min<uint64_t>((due - now + 999) / 1000, 100);
    backend().waitEvents(wait);
  }
}

BOOL WaitMessage() {
  MSG m;
  if (takeMessage(&m, nullptr, 0, 0, false)) return TRUE;
  backend().waitEvents(10);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  int vk = (int)msg->wParam;
  bool shift = keyDown(VK_SHIFT) || keyDown(VK_LSHIFT) || keyDown(VK_RSHIFT);
  bool ctrl = keyDown(VK_CONTROL) || keyDown(VK_LCONTROL) || keyDown(VK_RCONTROL);
  bool caps = st().keys[VK_CAPITAL] & 1;
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl)
      ch = vk - 'A' + 1;
    else
      ch = (shift != caps) ? vk : vk + 32;
  } else if (vk >= '0' && vk <= '9') {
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
  MSG m{msg->hwnd, WM_CHAR, (WPARAM)ch, msg->lParam, msg->time, msg->pt};
  st().queue.push_front(m);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd || !isWindow(msg->hwnd)) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code) {
  st().quit = true;
  st().quitCode = code;
}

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
  return (short)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

short GetAsyncKeyState(int vk) {
  // Input that is due now counts, even when no message loop reads it.
  backend().pollEvents();
  if (vk >= 0 && vk < 256 && (st().asyncKeys[vk] & 0x80)) return (short)0x8000;
  return (short)(GetKeyState(vk) & 0x8000);
}

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  std::memcpy(keys, st().keys, 256);
  return TRUE;
}


HWND SetCapture(HWND wnd) {
  HWND old = st().capture;
  st().capture = wnd;
  return old;
}

BOOL ReleaseCapture() {
  st().capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return st().capture; }

namespace platform {

void shutdownWindows() {
  State& s = st();
  while (!s.windows.empty()) {
    HWND w = s.windows.back();
    DestroyWindow(w);
  }
  for (HWND p : s.proxies) delete p;
  s.proxies.clear();
  s.queue.clear();
  s.timers.clear();
  s.quit = false;
}

}  // namespace platform
