// Backend choice, time, multimedia timers, message boxes, modules, the
// cursor, folders and the rest of the system calls.
#include <dlfcn.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "internal.h"
#include "sound.h"
#include "paths.h"

namespace platform {

// Answers the program's Windows-style system calls on Linux by passing them to a single backend,
// created on first use and destroyed by shutdown(). Multimedia timers sit in one locked list.
// Depending on the backend, either a thread of their own or runDueMmTimers() on the main thread
// takes due entries from it and calls them with the lock open. The cursor calls share a stored
// position and clip rectangle in screen coordinates, turned into window coordinates for the
// backend. shutdown() has to be the last call, because a later use of backend() would create a new
// one.
void shutdownWindows();

namespace {

Backend* gBackend = nullptr;
// Kept per thread, so a failing call on one thread does not overwrite the code another is about to
// read.
thread_local DWORD gLastError = 0;

// An explicit "headless" or "sdl" wins; other values count as unset. SDL is then tried only if a
// display variable is non-empty, and headless is the fallback.
Backend* chooseBackend() {
  const char* want = std::getenv("RIDGEBACK_BACKEND");
  if (want && std::strcmp(want, "headless") == 0) return makeHeadlessBackend();
  if (want && std::strcmp(want, "sdl") == 0) {
    Backend* b = makeSdlBackend();
    if (b) return b;
    std::fprintf(stderr, "platform: the sdl backend could not open a display; running headless\n");
    return makeHeadlessBackend();
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland)) {
    Backend* b = makeSdlBackend();
    if (b) return b;
  }
  return makeHeadlessBackend();
}

// ---- multimedia timers ----

struct MmTimer {
  UINT id;
  UINT delay;
  LPTIMECALLBACK proc;
  uintptr_t user;
  bool periodic;
  // Absolute time in microseconds on the backend's clock, not a remaining time.
  uint64_t due;
  // timeKillEvent only sets this mark; erasing there would shift the entries under the index
  // mmThreadMain keeps while a callback runs.
  bool dead = false;
};

// Guards the list, the id counter, mmStop and mmInCallback. It is not recursive, so no callback
// may be called with it held.
std::mutex mmLock;
std::vector<MmTimer> mmTimers;
UINT mmNextId = 1;
std::thread mmThread;
// Two kinds of waiter share this: the timer thread sleeping until the next due time, and
// timeKillEvent waiting for a callback to end. Hence notify_all everywhere.
std::condition_variable mmWake;
bool mmStop = false;
bool mmInCallback = false;

void mmThreadMain() {
  std::unique_lock<std::mutex> lk(mmLock);
  while (!mmStop) {
    uint64_t now = backend().nowMicros();
    uint64_t next = UINT64_MAX;
    for (size_t i = 0; i < mmTimers.size(); ++i) {
      // A copy, because the callback may call timeSetEvent, and growing the vector would leave a
      // reference dangling.
      MmTimer t = mmTimers[i];
      if (t.dead) continue;
      if (t.due <= now) {
        // Rescheduled before the call, so a callback that kills its own timer has the last word.
        // The period counts from now, so missed ticks are dropped: a 10 ms timer due at 50000 but
        // noticed at 57000 is next due at 67000.
        if (t.periodic)
          mmTimers[i].due = now + (uint64_t)t.delay * 1000;
        else
          mmTimers[i].dead = true;
        mmInCallback = true;
        lk.unlock();
        t.proc(t.id, 0, t.user, 0, 0);
        lk.lock();
        mmInCallback = false;
        mmWake.notify_all();
        // The callback may have taken a while; later entries in this pass are judged by the new
        // time.
        now = backend().nowMicros();
      }
    }
    mmTimers.erase(std::remove_if(mmTimers.begin(), mmTimers.end(), [](const MmTimer& t) { return t.dead; }),
                   mmTimers.end());
    for (auto& t : mmTimers) next = std::min(next, t.due);
    // With no timers left, sleep until timeSetEvent or shutdown notifies. An early wake-up does no
    // harm, since the loop works everything out again.
    if (next == UINT64_MAX)
      mmWake.wait(lk);
    else if (next > now)
      mmWake.wait_for(lk, std::chrono::microseconds(next - now));
  }
}

std::atomic<bool> mmRunning{false};

}  // namespace

Backend& backend() {
  if (!gBackend) gBackend = chooseBackend();
  return *gBackend;
}

void noteActivity() { backend().activity(); }

const char* backendName() { return backend().name(); }
bool isHeadless() { return std::strcmp(backend().name(), "headless") == 0; }

// UINT64_MAX means that no live timer is waiting.
uint64_t nextMmDueMicros() {
  std::lock_guard<std::mutex> lk(mmLock);
  uint64_t best = UINT64_MAX;
  for (auto& t : mmTimers)
    if (!t.dead) best = std::min(best, t.due);
  return best;
}

// Runs one timer per turn, the earliest due first, and searches again after each callback because
// it may have added or killed timers.
void runDueMmTimers() {
  if (!backend().mmTimersOnMainThread()) return;
  for (;;) {
    MmTimer run{};
    bool found = false;
    {
      std::lock_guard<std::mutex> lk(mmLock);
      uint64_t now = backend().nowMicros();
      MmTimer* best = nullptr;
      for (auto& t : mmTimers)
        if (!t.dead && t.due <= now && (!best || t.due < best->due)) best = &t;
      if (best) {
        // Copied out, since the sweep below and the callback can both move the entry that best
        // points to.
        run = *best;
        found = true;
        // Counts from the old due time, unlike the timer thread, so late ticks are made up. A 10
        // ms timer due at 50000 and looked at at 75000 runs three times and is next due at 80000.
        // The delay is at least 1, so this catches up.
        if (best->periodic)
          best->due += (uint64_t)best->delay * 1000;
        else
          best->dead = true;
      }
      mmTimers.erase(std::remove_if(mmTimers.begin(), mmTimers.end(), [](const MmTimer& t) { return t.dead; }),
                     mmTimers.end());
    }
    if (!found) return;
    run.proc(run.id, 0, run.user, 0, 0);
  }
}

void shutdown() {
  {
    std::lock_guard<std::mutex> lk(mmLock);
    mmStop = true;
    mmTimers.clear();
  }
  mmWake.notify_all();
  // Joined with mmLock released, because the thread needs it to see mmStop, and before the backend
  // is deleted, because the thread reads its clock. It must not be called from a callback on the
  // timer thread, which would be joining itself.
  if (mmThread.joinable()) mmThread.join();
  shutdownWindows();
  if (gBackend) {
    gBackend->shutdown();
    delete gBackend;
    gBackend = nullptr;
  }
}

bool setFullScreen(HWND wnd, bool on) { return backend().setFullScreen(wnd, on); }

namespace {
volatile sig_atomic_t signalled = 0;
bool signalDelivered = false;
void (*onTermination)() = nullptr;

// Only sets a flag, as little else is allowed inside a signal handler; deliverTerminationRequest
// does the real work later.
void onSignal(int) { signalled = 1; }
}  // namespace

void catchTerminationSignals(void (*handler)()) {
  onTermination = handler;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // The second signal finds the default action again and ends the process.
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool terminationRequested() { return signalled != 0; }

void deliverTerminationRequest() {
  if (!signalled || signalDelivered) return;
  // Set before the call, so that a handler which gets back here does not run a second time.
  signalDelivered = true;
  if (onTermination) onTermination();
}

namespace {
bool fullScreen = false;
}

bool isFullScreen() { return fullScreen; }
void noteFullScreen(bool on) { fullScreen = on; }

// The pointer refers to a static string and holds until the setting changes. Without the setting,
// a program at /opt/x/app gets /opt/x/data.
const char* dataFolder() {
  static std::string folder;
  // The setting is looked at every time, so that a program (or a test) that
  // changes it is followed; the answer stays put while it is unchanged.
  const char* env = std::getenv("RIDGEBACK_DATA_DIR");
  if (env && *env) {
    if (folder != env) folder = env;
  } else {
    static std::string beside;
    if (beside.empty()) {
      char exe[4096];
      ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
      if (n > 0) {
        // readlink writes no terminator, which is why one byte was held back above.
        exe[n] = 0;
        std::string dir(exe);
        dir = dir.substr(0, dir.rfind('/'));
        beside = dir + "/data";
      } else {
        beside = "data";
      }
    }
    if (folder != beside) folder = beside;
  }
  return folder.c_str();
}

char dataDriveLetter() { return 'D'; }

}  // namespace platform

using namespace platform;

// Wraps to 0 after about 49.7 days; unsigned differences between two readings stay right across
// the wrap.
DWORD GetTickCount() { return (DWORD)(backend().nowMicros() / 1000); }
DWORD timeGetTime() { return (DWORD)(backend().nowMicros() / 1000); }

void Sleep(DWORD ms) {
  presentWindows();
  backend().sleepMs(ms);
}

// Answers 0 on failure, so ids start at 1. A delay of 0 becomes 1 ms, as a periodic timer must
// move forward at each tick. The resolution is ignored.
UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK proc, uintptr_t user, UINT flags) {
  if (!proc) return 0;
  UINT id;
  {
    std::lock_guard<std::mutex> lk(mmLock);
    id = mmNextId++;
    mmTimers.push_back({id, std::max<UINT>(delay, 1), proc, user, (flags & TIME_PERIODIC) != 0,
                        backend().nowMicros() + (uint64_t)std::max<UINT>(delay, 1) * 1000});
    // The backend is asked first, so mmRunning is set only when a thread is really started. The
    // new thread waits on mmLock until this block ends.
    if (!backend().mmTimersOnMainThread() && !mmRunning.exchange(true)) {
      mmStop = false;
      mmThread = std::thread(mmThreadMain);
    }
  }
  // The new timer may be due sooner than the one the thread is sleeping towards.
  mmWake.notify_all();
  return id;
}

// The timer thread itself skips the wait, or a callback killing a timer would wait for its own
// end. Other callers wait for whichever callback is running, so they must not hold a lock that a
// callback needs.
MMRESULT timeKillEvent(UINT id) {
  std::unique_lock<std::mutex> lk(mmLock);
  for (auto& t : mmTimers)
    if (t.id == id && !t.dead) {
      t.dead = true;
      // Like the system: once this returns, the callback is not running.
      if (!backend().mmTimersOnMainThread() && std::this_thread::get_id() != mmThread.get_id())
        mmWake.wait(lk, [] { return !mmInCallback; });
      // Return without touching t again: the wait opened the lock, and the vector may have moved.
      return TIMERR_NOERROR;
    }
  return TIMERR_NOCANDO;
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

namespace platform {

// The list is never empty, which MessageBoxA relies on when it takes the front.
std::vector<int> messageBoxButtons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// Breaks each line at the last blank or slash that fits; blanks at the break go, a slash stays at
// the line's end. With 10 columns, "hello brave world" becomes "hello", "brave" and "world".
std::string wrapBoxText(const std::string& text, size_t columns) {
  // A width of 0 would cut nothing off and the inner loop would not end.
  if (columns == 0) return text;
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (line.size() > columns) {
      size_t cut = std::string::npos;
      for (size_t i = columns; i > 0; --i) {
        const char c = line[i - 1];
        if (c == ' ' || c == '\\' || c == '/') {
          cut = i;
          break;
        }
      }
      // A word longer than the width is cut hard.
      if (cut == std::string::npos) cut = columns;
      std::string head = line.substr(0, cut);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      out += head + "\n";
      line.erase(0, cut);
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    }
    out += line;
    // Text ending in a newline gets one more turn with an empty line, so its last newline is kept.
    if (end == text.size()) break;
    out += "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (!text) text = "";
  if (!caption) caption = "Error";
  // The picture is up to date under the box.
  presentWindows();
  int answer = backend().messageBox(owner, text, caption, style);
  if (answer) return answer;
  // A box nobody saw is not agreed to: it counts as its way out (Cancel, or
  // No, or Abort), so that nothing asks again and again.
  std::fprintf(stderr, "message box could not be shown (taken as its way out): %s: %s\n", caption, text);
  std::fflush(stderr);
  std::vector<int> buttons = messageBoxButtons(style);
  for (int way : {IDCANCEL, IDNO, IDABORT})
    if (std::find(buttons.begin(), buttons.end(), way) != buttons.end()) return way;
  // Reached only by a box whose single button is OK.
  return buttons.front();
}

// A short tone through the mixer (headless runs also tell it on standard
// error, where a test can see it).
BOOL MessageBeep(UINT type) {
  if (platform::isHeadless()) {
    std::fprintf(stderr, "beep: %u\n", type);
    std::fflush(stderr);
  }
  // Both objects are made at the first beep and kept. After a failed creation the pointer is null
  // again, so the next beep retries; the caller gets TRUE either way.
  static IDirectSound* sound = nullptr;
  static IDirectSoundBuffer* tone = nullptr;
  if (!sound && DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK) {
    sound = nullptr;
    return TRUE;
  }
  if (!tone) {
    constexpr int kRate = 22050, kSamples = kRate / 8;  // an eighth of a second at 880 Hz
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, kSamples * 2, 0, &f};
    if (sound->CreateSoundBuffer(&d, &tone, nullptr) != DS_OK) {
      tone = nullptr;
      return TRUE;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The lock starts at 0 and covers the whole buffer, so it does not wrap and only the first
    // part is filled.
    if (tone->Lock(0, kSamples * 2, &p1, &n1, &p2, &n2, 0) == DS_OK) {
      auto* out = static_cast<int16_t*>(p1);
      for (DWORD i = 0; i < n1 / 2; ++i) {
        // Falls evenly from 1 towards 0, so the tone does not end in a click: halfway through, the
        // peak is 3000 instead of 6000.
        double fade = 1.0 - (double)i / (n1 / 2);
        out[i] = (int16_t)(6000 * fade * std::sin(2 * 3.14159265358979 * 880 * i / kRate));
      }
      tone->Unlock(p1, n1, p2, n2);
    }
  }
  tone->SetCurrentPosition(0);
  tone->Play(0, 0, 0);
  return TRUE;
}

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD code) { gLastError = code; }

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Module files keep the names the program gives them; on this system they
  // are shared objects with the same base name.
  std::string n(name);
  // A dot counts as an extension only after the last slash. "foo.dll" and "foo" both become
  // "foo.so", "a.b/foo" becomes "a.b/foo.so", and "foo.drv" stays as it is.
  size_t dot = n.rfind('.');
  size_t slash = n.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      strcasecmp(n.c_str() + dot, ".dll") == 0)
    n = n.substr(0, dot) + ".so";
  else if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    n += ".so";
  std::string path = hostPath(n.c_str());
  // Without a slash dlopen would search the system's library folders instead of the working
  // folder.
  if (path.find('/') == std::string::npos) path = "./" + path;
  if (!fileExists(n.c_str())) {
    // An installed program keeps its modules apart from the user's working
    // folder (RIDGEBACK_MODULE_DIR, set by its launcher): one missing from
    // the run folder is looked for there.
    const char* modules = std::getenv("RIDGEBACK_MODULE_DIR");
    const std::string base = path.substr(path.rfind('/') + 1);
    if (!modules || !*modules || !fileExists((std::string(modules) + "/" + base).c_str())) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    path = std::string(modules) + "/" + base;
  }
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the module's symbols from serving later ones.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* err = ::dlerror();
    std::fprintf(stderr, "platform: cannot load %s: %s\n", path.c_str(), err ? err : "?");
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  auto* m = new PlatformModule;
  m->handle = h;
  m->path = path;
  return m;
}

FARPROC GetProcAddress(HMODULE mod, LPCSTR name) {
  if (!mod || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* p = ::dlsym(mod->handle, name);
  if (!p) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return (FARPROC)p;
}

// Only for modules from LoadLibraryA, which are allocated there; the one GetModuleHandleA answers
// is static and must not be deleted.
BOOL FreeLibrary(HMODULE mod) {
  if (!mod) return FALSE;
  ::dlclose(mod->handle);
  delete mod;
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR) {
  static PlatformModule self;
  return &self;
}

// A path too long for the buffer is cut to size - 1 characters. On failure the buffer holds an
// empty string and the answer is 0.
DWORD GetModuleFileNameA(HMODULE, LPSTR buf, DWORD size) {
  if (!buf || !size) return 0;
  ssize_t n = ::readlink("/proc/self/exe", buf, size - 1);
  if (n < 0) n = 0;
  buf[n] = 0;
  return (DWORD)n;
}

// ---- cursor ----

namespace {
int cursorCount = 0;  // ShowCursor's display counter
HCURSOR currentCursor = nullptr;
POINT cursorPos{320, 240};
bool clipping = false;
RECT clipRect{};
}  // namespace

namespace platform {
void setCursorPosFromBackend(int x, int y) {
  cursorPos.x = x;
  cursorPos.y = y;
  clampToClip(&cursorPos);
}

// Right and bottom lie outside the rectangle: with right at 640 the largest x is 639. In an empty
// rectangle left and top win, being applied last.
void clampToClip(POINT* p) {
  if (!clipping) return;
  p->x = std::max<LONG>(clipRect.left, std::min<LONG>(p->x, clipRect.right - 1));
  p->y = std::max<LONG>(clipRect.top, std::min<LONG>(p->y, clipRect.bottom - 1));
}
}  // namespace platform

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  static PlatformObject* cursors[16] = {};
  int id = (int)(intptr_t)name;
  int slot = id == (int)(intptr_t)IDC_WAIT ? 1 : id == (int)(intptr_t)IDC_CROSS ? 2 : id == (int)(intptr_t)IDC_SIZEALL ? 3 : 0;
  // Unknown names share slot 0 with the arrow; forcing the id keeps the cached object the same
  // whoever asks first.
  if (slot == 0) id = (int)(intptr_t)IDC_ARROW;
  if (!cursors[slot]) {
    cursors[slot] = new PlatformObject(PlatformObject::Cursor);
    cursors[slot]->stock = true;
    cursors[slot]->cursorId = id;
  }
  return cursors[slot];
}

HICON LoadIconA(HINSTANCE, LPCSTR) {
  static PlatformObject icon(PlatformObject::Icon);
  icon.stock = true;
  return &icon;
}

HCURSOR SetCursor(HCURSOR cur) {
  HCURSOR old = currentCursor;
  currentCursor = cur;
  // The backend hears only of changes; null or an object that is not a cursor is passed as shape
  // 0.
  if (cur != old) backend().cursorShape(cur && cur->kind == PlatformObject::Cursor ? cur->cursorId : 0);
  return old;
}

HCURSOR GetCursor() { return currentCursor; }

int ShowCursor(BOOL show) {
  // Calls must balance: after two hides the count is -2, and it takes two shows to bring the
  // pointer back.
  cursorCount += show ? 1 : -1;
  backend().showCursor(cursorCount >= 0);
  return cursorCount;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  backend().pointerRead();
  *p = cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  cursorPos = {x, y};
  // Clamped before the warp, so the stored and the real pointer agree. The warp is relative to the
  // window: with its corner at (100, 50), the point (300, 200) is sent as (200, 150).
  clampToClip(&cursorPos);
  x = cursorPos.x;
  y = cursorPos.y;
  HWND w = firstTopLevel();
  if (w) backend().warpMouse(w, x - w->rect.left, y - w->rect.top);
  return TRUE;
}

// Confines the pointer to a rectangle of the screen; null frees it.
BOOL ClipCursor(const RECT* r) {
  clipping = r != nullptr;
  if (r) clipRect = *r;
  HWND w = firstTopLevel();
  if (w) {
    RECT client{};
    if (r) client = {r->left - w->rect.left, r->top - w->rect.top, r->right - w->rect.left, r->bottom - w->rect.top};
    backend().clipMouse(w, r ? &client : nullptr);
  }
  // A pointer already outside the new rectangle is pulled in at once.
  clampToClip(&cursorPos);
  return TRUE;
}

BOOL GetClipCursor(RECT* r) {
  if (!r) return FALSE;
  if (clipping) {
    *r = clipRect;
  } else {
    int w = 640, h = 480;
    backend().getScreenSize(&w, &h);
    *r = {0, 0, w, h};
  }
  return TRUE;
}

// ---- folders, help, version ----

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf) {
  char tmp[4096];
  if (!::getcwd(tmp, sizeof tmp)) return 0;
  DWORD n = (DWORD)std::strlen(tmp);
  // Too small a buffer gets the size needed, terminator included; success gives the length without
  // it. For a path of 7 characters, size 7 answers 8 and copies nothing, while size 8 answers 7.
  if (!buf || size <= n) return n + 1;
  std::memcpy(buf, tmp, n + 1);
  return n;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  return ::chdir(hostPath(path).c_str()) == 0 ? TRUE : FALSE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (!info) return FALSE;
  // A fixed answer, whatever the host system is; the caller's size field is not looked at.
  info->dwMajorVersion = 4;
  info->dwMinorVersion = 10;
  info->dwBuildNumber = 1998;
  info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  info->szCSDVersion[0] = 0;
  return TRUE;
}
