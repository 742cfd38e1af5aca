// Private to the platform layer: the objects behind the handles and the
// backend interface that the SDL and headless backends implement.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "win.h"

namespace platform {

constexpr uint32_t kWindowMagic = 0x574e4457;  // "WDNW"
constexpr uint32_t kDCMagic = 0x43444443;
constexpr uint32_t kObjectMagic = 0x4a424f4f;

// A colour table as 0x00RRGGBB pixels, and the same split into byte planes
// for the wide lookup.
struct PixelTable {
  uint32_t entries[256];
  alignas(64) uint8_t planes[4][256];
  void set(const RGBQUAD* colours);
};
// n 8-bit pixels to 0x00RRGGBB through the table.
void convertPixels(const uint8_t* in, uint32_t* out, size_t n, const PixelTable& table);

// What a window shows: the picture as RGB for the screen, the colours it
// was last shown with, and (when the backend keeps it) the same as 8-bit
// pixels. Blits change it and mark the rows they touched; the backend shows
// the changed rows once per pass of the message loop.
struct Surface {
  int width = 0;
  int height = 0;
  bool keepIndex = true;
  std::vector<uint8_t> index;
  std::array<RGBQUAD, 256> palette{};
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint64_t frames = 0;        // pictures put on it
  uint64_t presents = 0;      // times the backend showed it
  int dirtyTop = 0, dirtyBottom = 0;  // rows changed since it was last shown
  PixelTable table;  // of palette, once tableReady
  bool tableReady = false;
  void resize(int w, int h);
  void markDirty(int top, int bottom);
  bool dirty() const { return dirtyBottom > dirtyTop; }
};

}  // namespace platform

struct PlatformWindow {
  uint32_t magic = platform::kWindowMagic;
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // screen coordinates; the client area is the whole window
  HWND parent = nullptr;
  HINSTANCE instance = nullptr;
  bool visible = false;
  bool needsPaint = false;
  bool enabled = true;
  intptr_t userData = 0;
  PlatformDC* ownDC = nullptr;
  platform::Surface surface;
  void* native = nullptr;  // backend's window
  // A window of another process of this program (found by FindWindowA):
  // messages posted to it cross over the instance socket.
  bool remote = false;
  std::string remotePath;
  int listenFd = -1;
  std::string listenPath;
};

namespace platform {
struct FontState;  // a font's face, size and glyph cache (font.cpp)
}

struct PlatformObject {
  enum Kind { Bitmap, Palette, Brush, Pen, Font, Cursor, Icon, Menu };
  uint32_t magic = platform::kObjectMagic;
  Kind kind;
  bool stock = false;
  // bitmap
  int width = 0, height = 0, bitCount = 0;
  bool topDown = false;
  std::vector<uint8_t> pixels;
  std::array<RGBQUAD, 256> colors{};
  // palette
  std::vector<PALETTEENTRY> entries;
  // brush, pen
  COLORREF color = 0;
  // cursor
  int cursorId = 0;
  // font
  std::string faceName;
  int fontHeight = 0, fontWeight = 0;
  platform::FontState* font = nullptr;
  explicit PlatformObject(Kind k) : kind(k) {}
  ~PlatformObject();
  PlatformObject(const PlatformObject&) = delete;
  PlatformObject& operator=(const PlatformObject&) = delete;
  int stride() const { return ((width * bitCount + 31) / 32) * 4; }
  uint8_t* row(int y) {
    int r = topDown ? y : height - 1 - y;
    return pixels.data() + (size_t)r * stride();
  }
};

namespace platform {
struct PrintJob;  // a printer's device context (print.cpp)
}

struct PlatformDC {
  uint32_t magic = platform::kDCMagic;
  platform::PrintJob* print = nullptr;
  HWND wnd = nullptr;  // null for a memory DC
  PlatformObject* bitmap = nullptr;
  PlatformObject* palette = nullptr;
  PlatformObject* brush = nullptr;
  PlatformObject* pen = nullptr;
  PlatformObject* font = nullptr;
  PlatformObject* defaultBitmap = nullptr;
  int mapMode = MM_TEXT;
  bool owned = false;  // the window's own DC: ReleaseDC keeps it
  // text
  COLORREF textColor = 0;
  int bkMode = OPAQUE;
  int charExtra = 0;
};

struct PlatformModule {
  void* handle = nullptr;
  std::string path;
};

namespace platform {

// The backend under the layer.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Native input becomes posted messages (postInput).
  virtual void pollEvents() = 0;
  // Waits at most ms for native input (headless: moves the clock on).
  virtual void waitEvents(uint32_t ms) = 0;
  virtual uint64_t nowMicros() = 0;
  virtual void sleepMs(uint32_t ms) = 0;
  virtual void windowChanged(HWND wnd) = 0;  // shown, hidden, moved, retitled
  virtual void windowDestroyed(HWND wnd) = 0;
  // Shows wnd->surface: its rows dirtyTop to dirtyBottom changed since the
  // last time.
  virtual void present(HWND wnd) = 0;
  // Whether windows keep their 8-bit picture (for capture).
  virtual bool keepsIndex() const = 0;
  // The button pressed, or 0 when the box could not be shown.
  virtual int messageBox(HWND owner, const char* text, const char* caption, UINT style) = 0;
  // The print dialog: the index of the chosen destination, -1 for Cancel.
  virtual int printDialog(HWND owner, const char* document, const std::vector<std::string>& destinations) = 0;
  virtual bool setFullScreen(HWND wnd, bool on) = 0;
  virtual void showCursor(bool shown) = 0;
  virtual void warpMouse(HWND wnd, int x, int y) = 0;
  virtual void getScreenSize(int* w, int* h) = 0;
  virtual void shutdown() = 0;
  // Multimedia timers run on their own thread in real time, on the main
  // thread in virtual time.
  virtual bool mmTimersOnMainThread() const = 0;
  virtual void activity() {}
  // Seconds since 1970; the wall clock unless the backend keeps its own.
  virtual int64_t timeOfDay();
  // Free bytes for the user on the file system of a host path; false when
  // that cannot be told.
  virtual bool freeSpace(const std::string& hostPath, uint64_t* bytes);
};

Backend& backend();
Backend* makeHeadlessBackend();
Backend* makeSdlBackend();  // null when no display can be opened

// Input from a backend, in client coordinates of the window it is for.
void postKey(HWND wnd, bool down, int vk, int scan, bool extended, bool repeat);
void postChar(HWND wnd, int ch);
void postMouse(HWND wnd, UINT msg, int x, int y);
void postActivate(HWND wnd, bool active);
void postClose(HWND wnd);

// The top-level window that input goes to: the focus window's top, else the
// first visible top-level window.
HWND inputWindow();
HWND firstTopLevel();

// Time after which nothing further is due (timers, mm timers), in micros;
// UINT64_MAX when nothing is.
uint64_t nextDueMicros();
// Runs the multimedia timers that are due (virtual time).
void runDueMmTimers();
uint64_t nextMmDueMicros();
void noteFullScreen(bool on);
void setCursorPosFromBackend(int x, int y);
// Headless: the idle clock is restarted by every input and presented frame.
void noteActivity();

// The scan code (set 1) of a virtual key; false for keys without one.
bool scanCodeOf(int vk, int* scan, bool* extended);

// Button state kept for GetKeyState.
void setKeyState(int vk, bool down);
bool keyDown(int vk);

bool isWindow(HWND wnd);

// Printer device contexts (print.cpp): their capabilities, and the end of
// the print job when the context is deleted.
bool printerCaps(HDC dc, int index, int* value);
// Text measured as the printer measures it (cairo, device units).
bool printTextExtent(HDC dc, const char* text, int count, SIZE* size);
void closePrintJob(HDC dc);
// Calls the program's handler once after SIGINT or SIGTERM (main thread).
void deliverTerminationRequest();

// Shows every window whose picture changed (once per pass of the message
// loop, before a message box, before sleeping).
void presentWindows();
void presentToWindow(HWND wnd, PlatformObject* src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

// The single-instance stand-in.
void instanceListen(HWND wnd);
void instanceClose(HWND wnd);
void instancePoll();
HWND instanceFind(const char* className, const char* title);
bool instancePost(HWND proxy, UINT msg, WPARAM wp, LPARAM lp);

// Joysticks the headless script plugs in ("joy N X Y BUTTONS", positions
// 0-65535 with 32768 the centre; "joyoff N"). Null outside headless runs.
struct ScriptedJoystick {
  bool present = false;
  int x = 32768, y = 32768;
  unsigned buttons = 0;
};
ScriptedJoystick* scriptedJoystick(int n);

// The toolkit's visible requesters, head first (noteRequesters), and the
// gadget locator it installed.
const std::vector<int>& shownRequesters();
GadgetLocator gadgetLocator();

// The buttons of a message box style, in order.
std::vector<int> messageBoxButtons(UINT style);

// PNG of an 8-bit picture with its palette.
bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels, const RGBQUAD* palette);

}  // namespace platform
