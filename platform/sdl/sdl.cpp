// One SDL window shows the main window's picture through a streaming
// texture, scaled to the window and full screen when asked; SDL events
// become the window messages the program reads.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

int vkFromKey(SDL_Keycode k, SDL_Scancode sc) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    default: break;
  }
  switch (k) {
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
  }
  return 0;
}

class Sdl : public Backend {
 public:
  bool init() {
    // SIGINT and SIGTERM are the program's own (catchTerminationSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "platform: SDL: %s\n", SDL_GetError());
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    start_ = SDL_GetTicks64();
    return true;
  }

  const char* name() const override { return "sdl"; }

  void pollEvents() override {
    // A screen at work between its messages asks many times a millisecond
    // (each message it peeks, each key it polls); each look at the X
    // connection is a few system calls, so it is looked at once a
    // millisecond at most.
    const uint64_t now = nowMicros();
    if (now - lastPump_ < kPumpEveryMicros) return;
    drain(now);
  }

  void waitEvents(uint32_t ms) override {
    SDL_Event e;
    if (ms == 0) {
      pollEvents();
      return;
    }
    if (SDL_WaitEventTimeout(&e, (int)ms)) {
      handle(e);
      drain(nowMicros());
    }
  }

  bool waitsInRealTime() const override { return true; }

  uint64_t nowMicros() override {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  void windowChanged(HWND w) override {
    if (w->parent) return;
    if (w->visible && !window_) create(w);
    if (w != owner_ || !window_) return;
    SDL_SetWindowTitle(window_, w->title.c_str());
    if (w->visible)
      SDL_ShowWindow(window_);
    else
      SDL_HideWindow(window_);
    if (!fullScreen_) {
      int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
      int cur_w, cur_h;
      SDL_GetWindowSize(window_, &cur_w, &cur_h);
      if (cw > 0 && ch > 0 && (cw != cur_w || ch != cur_h)) SDL_SetWindowSize(window_, cw, ch);
    }
  }

  void windowDestroyed(HWND w) override {
    if (w != owner_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    owner_ = nullptr;
  }

  void present(HWND w) override {
    if (w != owner_ || !renderer_) return;
    // With dialogs or controls over it, the picture shown is the composed one.
    Surface& s = shownSurface(w);
    if (s.width <= 0 || s.height <= 0) return;
    s.syncRgb();
    int top = s.dirtyTop, bottom = s.dirtyBottom;
    if (!texture_ || texW_ != s.width || texH_ != s.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
      texW_ = s.width;
      texH_ = s.height;
      SDL_RenderSetLogicalSize(renderer_, s.width, s.height);
      top = 0;
      bottom = s.height;
    }
    if (!texture_) return;
    // Only the rows that changed go up, straight into the texture.
    if (bottom > top) {
      SDL_Rect rows{0, top, s.width, bottom - top};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
        for (int y = top; y < bottom; ++y)
          std::memcpy(static_cast<char*>(pixels) + (size_t)(y - top) * pitch, s.rgb.data() + (size_t)y * s.width,
                      (size_t)s.width * 4);
        SDL_UnlockTexture(texture_);
      } else {
        SDL_UpdateTexture(texture_, &rows, s.rgb.data() + (size_t)top * s.width, s.width * 4);
      }
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool keepsIndex() const override { return false; }

  int messageBox(HWND, const char* text, const char* caption, UINT style) override {
    std::vector<int> ids = messageBoxButtons(style);
    SDL_MessageBoxButtonData buttons[3];
    int n = 0;
    for (int id : ids) {
      const char* label = id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : id == IDABORT ? "Abort"
                        : id == IDRETRY ? "Retry" : id == IDIGNORE ? "Ignore" : id == IDYES ? "Yes" : "No";
      buttons[n++] = {0, id, label};
    }
    int def = (int)((style & MB_DEFMASK) >> 8);
    if (def >= n) def = 0;
    buttons[def].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    for (int i = 0; i < n; ++i)
      if (buttons[i].buttonid == IDCANCEL || buttons[i].buttonid == IDNO || n == 1)
        buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    if ((style & 0xF0) == MB_ICONHAND) kind = SDL_MESSAGEBOX_ERROR;
    if ((style & 0xF0) == MB_ICONEXCLAMATION) kind = SDL_MESSAGEBOX_WARNING;
    // Lines of about 70 characters keep the box inside a 640-pixel screen.
    const std::string wrapped = wrapBoxText(text, 70);
    // Over the window, full screen or not: a box belongs to it and is
    // centred on it.
    SDL_MessageBoxData data{kind, window_, caption, wrapped.c_str(), n, buttons, nullptr};
    int hit = -1;
    if (SDL_ShowMessageBox(&data, &hit) != 0) {
      std::fprintf(stderr, "platform: SDL message box: %s\n", SDL_GetError());
      return 0;
    }
    // Closed without a button: the way out the Escape key gives.
    if (hit < 0)
      for (int i = 0; i < n; ++i)
        if (buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) hit = buttons[i].buttonid;
    return hit < 0 ? 0 : hit;
  }

  bool setFullScreen(HWND w, bool on) override {
    if (!window_ && w && !w->parent) create(w);
    if (!window_) return false;
    if (!on) {
      if (covering_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        covering_ = false;
      } else if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        return false;
      }
      fullScreen_ = false;
      noteFullScreen(false);
      if (owner_) windowChanged(owner_);
      settle();
      return true;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) return false;
    // The whole screen is the window's at once: it is shown to take it (a
    // window changed while unmapped keeps its old drawing size).
    SDL_ShowWindow(window_);
    bool ok = !selfCover_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && covers(screen);
    if (!ok) {
      selfCover_ = true;  // and so on every later switch, without asking again
      // Without a window manager nobody makes the window full screen: it
      // covers the screen by itself, without a frame.
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      covering_ = true;
      ok = covers(screen);
      if (!ok) {
        std::fprintf(stderr, "platform: no full screen to be had; staying in the window\n");
        SDL_SetWindowBordered(window_, SDL_TRUE);
        covering_ = false;
        if (owner_) windowChanged(owner_);
        return false;
      }
    }
    fullScreen_ = true;
    noteFullScreen(true);
    settle();
    return true;
  }

  void showCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  void cursorShape(int id) override {
    SDL_SystemCursor kind = id == 32514 ? SDL_SYSTEM_CURSOR_WAIT
                            : id == 32515 ? SDL_SYSTEM_CURSOR_CROSSHAIR
                            : id == 32646 ? SDL_SYSTEM_CURSOR_SIZEALL
                                          : SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor*& c = cursors_[kind];
    if (!c) c = SDL_CreateSystemCursor(kind);
    if (c) SDL_SetCursor(c);
  }

  void clipMouse(HWND, const RECT* r) override {
    if (!window_) return;
    if (!r) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    SDL_Rect rect{(int)r->left, (int)r->top, (int)(r->right - r->left), (int)(r->bottom - r->top)};
    SDL_SetWindowMouseRect(window_, &rect);
  }

  void warpMouse(HWND w, int x, int y) override {
    if (w == owner_ && window_ && renderer_) {
      // Client coordinates are the picture's; the window may be scaled.
      int ww, wh;
      SDL_GetWindowSize(window_, &ww, &wh);
      int cw = texW_ ? texW_ : 640, ch = texH_ ? texH_ : 480;
      SDL_WarpMouseInWindow(window_, x * ww / cw, y * wh / ch);
    }
  }

  void getScreenSize(int* w, int* h) override {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
      *w = m.w;
      *h = m.h;
    } else {
      *w = 1024;
      *h = 768;
    }
  }

  void shutdown() override {
    if (owner_) windowDestroyed(owner_);
    SDL_Quit();
  }

  bool mmTimersOnMainThread() const override { return false; }

 private:
  // Whether the window has come to cover the screen, asked of the X server
  // (SDL takes a request for the result); other systems are taken at their
  // word. Waits a little for a window manager to act.
  bool covers(const SDL_Rect& screen) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    typedef int (*GetGeometry)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    typedef int (*Sync)(Display*, int);
    static void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    static auto getGeometry = x11 ? (GetGeometry)dlsym(x11, "XGetGeometry") : nullptr;
    static auto sync = x11 ? (Sync)dlsym(x11, "XSync") : nullptr;
    if (!getGeometry || !sync) return true;
    for (int waited = 0; waited <= 500; waited += 20) {
      SDL_PumpEvents();
      sync(info.info.x11.display, 0);
      Window root;
      int x, y;
      unsigned width = 0, height = 0, border, depth;
      if (getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth) &&
          (int)width >= screen.w && (int)height >= screen.h)
        return true;
      SDL_Delay(20);
    }
    return false;
  }

  // After the window's size changed: one empty frame lets the renderer take
  // the new size, and the picture goes up whole at the next pass.
  void settle() {
    if (!renderer_) return;
    SDL_PumpEvents();
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    if (owner_) owner_->surface.markDirty(0, owner_->surface.height);
  }

  void create(HWND w) {
    int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
    if (cw <= 0) cw = 640;
    if (ch <= 0) ch = 480;
    window_ = SDL_CreateWindow(w->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cw, ch,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      std::fprintf(stderr, "platform: SDL window: %s\n", SDL_GetError());
      return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    owner_ = w;
    w->native = window_;
  }

  void handle(const SDL_Event& e) {
    HWND w = owner_;
    if (!w) return;
    // The pointer coming in or going out counts as well as a key or a move.
    noteInput();
    switch (e.type) {
      case SDL_QUIT: postClose(w); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) postActivate(w, true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) postActivate(w, false);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Shown again whole at the next pass of the loop.
          w->surface.markDirty(0, w->surface.height);
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) postClose(w);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = vkFromKey(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk)
          postKey(w, e.type == SDL_KEYDOWN, vk, 0, false, e.key.repeat != 0);
        break;
      }
      case SDL_MOUSEMOTION:
        track(w, e.motion.x, e.motion.y);
        postMouse(w, WM_MOUSEMOVE, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT msg = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
          msg = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
          msg = down ? (e.button.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
          msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        track(w, e.button.x, e.button.y);
        if (msg) postMouse(w, msg, e.button.x, e.button.y);
        break;
      }
    }
  }

  void track(HWND w, int x, int y) { setCursorPosFromBackend(w->rect.left + x, w->rect.top + y); }

  void drain(uint64_t now) {
    lastPump_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  static constexpr uint64_t kPumpEveryMicros = 1000;
  uint64_t lastPump_ = 0;

  SDL_Cursor* cursors_[SDL_NUM_SYSTEM_CURSORS] = {};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  HWND owner_ = nullptr;
  bool fullScreen_ = false;
  bool covering_ = false;   // full screen as a frameless window over the screen
  bool selfCover_ = false;  // nobody else makes the window full screen
  uint64_t start_ = 0;
};

}  // namespace

Backend* makeSdlBackend() {
  auto* s = new Sdl;
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  return s;
}

}  // namespace platform
