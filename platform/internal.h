// Private to the platform layer: the objects behind the handles and the
// backend interface that the SDL and headless backends implement.
#pragma once

#include <array>
#include <memory>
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
  bool screenColours = false;  // the palette is the screen's: no picture was put on it
  // Every 32-bit pixel is the table's colour of its 8-bit one: a picture put
  // on it again converts only the rows that differ from what it holds.
  bool rgbFromIndex = false;
  // Rows whose 32-bit pixels lag their 8-bit ones: a picture put on a
  // surface that keeps its 8-bit pixels is converted when its colours are
  // read (shown on a screen, taken as a frame) or its table changes, not at
  // every blit; a headless run never reads them.
  int staleTop = 0, staleBottom = 0;
  void resize(int w, int h);
  void markDirty(int top, int bottom);
  void markStale(int top, int bottom);
  // Makes the 32-bit pixels of the lagging rows through the table; before
  // rgb is read or the table is changed.
  void syncRgb();
  // GDI draws on the 8-bit picture: a backend that keeps none makes it from
  // the colours shown, and keeps it from then on.
  void ensureIndex();
  bool dirty() const { return dirtyBottom > dirtyTop; }
};

}  // namespace platform

namespace platform {
// What a window of one of the platform's own classes keeps (controls,
// dialogs); deleted with the window.
struct WindowExtra {
  virtual ~WindowExtra() = default;
};
struct DialogState;
}  // namespace platform

struct PlatformWindow {
  uint32_t magic = platform::kWindowMagic;
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  // Top-level windows: screen coordinates; children: the parent's client
  // coordinates. The client area is the rectangle less the frame (nc),
  // which the platform draws for popups and children.
  RECT rect{};
  RECT nc{};
  HWND parent = nullptr;  // a child's parent
  HWND owner = nullptr;   // a popup's owner
  int id = 0;             // a child's id
  bool iconic = false;
  RECT restored{};        // the rectangle before it was minimised
  platform::WindowExtra* extra = nullptr;
  platform::DialogState* dialog = nullptr;
  HINSTANCE instance = nullptr;
  bool visible = false;
  bool needsPaint = false;
  bool enabled = true;
  intptr_t userData = 0;
  UINT classStyle = 0;
  PlatformDC* ownDC = nullptr;
  // The part to paint (client coordinates), kept until it is painted.
  bool hasUpdate = false;
  RECT updateRect{};
  platform::Surface surface;
  // A root window with popups or children shown: its picture with them
  // composed over it, which the backend shows and captures.
  platform::Surface composed;
  bool composing = false;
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
  enum Kind { Bitmap, Palette, Brush, Pen, Font, Cursor, Icon, Menu, Region };
  uint32_t magic = platform::kObjectMagic;
  Kind kind;
  bool stock = false;
  // bitmap
  int width = 0, height = 0, bitCount = 0;
  bool topDown = false;
  bool dibSection = false;  // its pixels are the program's to reach
  std::vector<uint8_t> pixels;
  std::array<RGBQUAD, 256> colors{};
  // palette, and the frame entries it was last realised into
  std::vector<PALETTEENTRY> entries;
  std::vector<uint8_t> realised;
  // brush, pen
  COLORREF color = 0;
  int style = 0;  // PS_ or BS_
  int penWidth = 1;
  // region
  RECT rect{};
  // cursor
  int cursorId = 0;
  // font
  std::string faceName;
  int fontHeight = 0, fontWeight = 0;
  bool fontItalic = false;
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
  const uint8_t* row(int y) const {
    int r = topDown ? y : height - 1 - y;
    return pixels.data() + (size_t)r * stride();
  }
};

namespace platform {
struct PrintJob;  // a printer's device context (print.cpp)
}

namespace platform {
// What SaveDC keeps of a device context.
struct DCState {
  PlatformObject* bitmap = nullptr;
  PlatformObject* palette = nullptr;
  PlatformObject* brush = nullptr;
  PlatformObject* pen = nullptr;
  PlatformObject* font = nullptr;
  bool paletteBackground = false;  // how the palette was selected
  int mapMode = MM_TEXT;
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  POINT pos{0, 0};
  bool clipped = false;  // the clip region, in device units
  RECT clip{};
  POINT viewportOrg{0, 0}, windowOrg{0, 0};
  int graphicsMode = GM_COMPATIBLE;
  XFORM xform{1, 0, 0, 1, 0, 0};
  int stretchMode = COLORONCOLOR;
};
}  // namespace platform

struct PlatformDC : platform::DCState {
  uint32_t magic = platform::kDCMagic;
  platform::PrintJob* print = nullptr;
  HWND wnd = nullptr;      // a window's DC
  bool screen = false;     // GetDC(null): the whole screen, drawing on nothing
  bool owned = false;      // the window's own DC: ReleaseDC keeps it
  bool forPrinter = false; // a memory DC made compatible with the printer
  bool whole = false;      // GetWindowDC: the frame too
  // A window DC draws inside this part of the client area (device units).
  RECT visible{};
  PlatformObject* defaultBitmap = nullptr;
  int dotPhase = 0;  // where a dotted pen is in its pattern along a figure
  std::vector<platform::DCState> saved;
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
  // Whether an idle loop waits for input here (WaitForInput): on a real
  // clock; a virtual one moves only in the program's own steps.
  virtual bool waitsInRealTime() const { return false; }
  virtual uint64_t nowMicros() = 0;
  // The clock as it stands, for a time stamp: without the step a polling
  // loop needs to see a virtual clock move.
  virtual uint64_t peekMicros() { return nowMicros(); }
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
  virtual bool setFullScreen(HWND wnd, bool on) = 0;
  virtual void showCursor(bool shown) = 0;
  virtual void warpMouse(HWND wnd, int x, int y) = 0;
  virtual void getScreenSize(int* w, int* h) = 0;
  virtual void shutdown() = 0;
  // Multimedia timers run on their own thread in real time, on the main
  // thread in virtual time.
  virtual bool mmTimersOnMainThread() const = 0;
  virtual void activity() {}
  // The pointer's shape (a LoadCursorA id; 0 the arrow) and its confinement
  // to part of the window's client area (null: free).
  virtual void cursorShape(int) {}
  virtual void clipMouse(HWND, const RECT*) {}
  // The program reads the pointer's position (GetCursorPos), also inside a
  // loop that takes no messages: a backend may move the pointer first.
  virtual void pointerRead() {}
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
// Within ClipCursor's rectangle, when one is set (screen coordinates).
void clampToClip(POINT* p);
// Headless: the idle clock is restarted by every input and presented frame.
void noteActivity();
// Input came from the backend (keys, mouse, the window's focus and frame):
// an idle loop does not wait for a short spell after it.
void noteInput();

// The scan code (set 1) of a virtual key; false for keys without one.
bool scanCodeOf(int vk, int* scan, bool* extended);

// Button state kept for GetKeyState.
void setKeyState(int vk, bool down);
bool keyDown(int vk);

bool isWindow(HWND wnd);

// Calls the program's handler once after SIGINT or SIGTERM (main thread).
void deliverTerminationRequest();

// Shows every window whose picture changed (once per pass of the message
// loop, before a message box, before sleeping).
void presentWindows();

// ---- drawing (gdi.cpp, raster.cpp, fonts.cpp, print.cpp) ----------------------

bool isDC(HDC dc);
bool isObject(const PlatformObject* o);
PlatformObject* stockObject(int which);
// The screen's 256 colours: the twenty static ones at 0-9 and 246-255 and
// what palettes realised on windows put between them.
const PALETTEENTRY* systemPaletteEntries();
// The DCs alive: a window that goes takes its DCs' drawing with it.
void windowGoing(HWND wnd);

// The picture a raster DC draws on: a memory DC's bitmap or a window's
// picture (8-bit frame indexes, shown through the frame's colours), cut to
// the DC's clip in device units.
struct Raster {
  PlatformObject* bmp = nullptr;
  Surface* surface = nullptr;
  int width = 0, height = 0, bits = 8;
  const RGBQUAD* table = nullptr;  // 8 bits: the colours of the indexes
  RECT clip{};
  int ox = 0, oy = 0;  // a window's client area inside its picture
  int top = INT32_MAX, bottom = INT32_MIN;  // rows written
  bool inside(int x, int y) const { return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom; }
  // Pixel values: an index on 8 bits, else 0x00RRGGBB.
  uint32_t get(int x, int y) const;
  void set(int x, int y, uint32_t v);  // unclipped: the caller checks
  void put(int x, int y, uint32_t v) {
    if (inside(x, y)) set(x, y, v);
  }
  void span(int y, int x0, int x1, uint32_t v);  // [x0, x1), clipped
  uint32_t inverse(uint32_t v) const { return bits == 8 ? (v ^ 0xFF) : (~v & 0xFFFFFF); }
  COLORREF colourOf(uint32_t v) const;  // as RGB
  uint32_t nearest(COLORREF rgb) const;  // the value showing rgb best
  // A window's changed rows go to its next present.
  void finish();
};
// False for DCs that draw on no picture (printers, the screen DC, a window
// gone, bad handles).
bool rasterOf(HDC dc, Raster* out);
// The value a colour of the program stands for on a raster DC.
uint32_t pixelFor(HDC dc, const Raster& r, COLORREF c);
// The RGB a colour form stands for on DCs of true colour (24 and 32 bits,
// the printer): palette forms through the selected palette.
COLORREF trueColourOf(HDC dc, COLORREF c);

// Logical to device units and back (doubles for the printer's transform).
void toDevice(HDC dc, double x, double y, double* dx, double* dy);
void toLogical(HDC dc, double x, double y, double* lx, double* ly);
POINT devicePoint(HDC dc, int x, int y);  // raster DCs: a move only
// The rectangle in device units that a logical one covers.
RECT deviceRect(HDC dc, const RECT& r);

// A pen as it draws: its colour value, width, dotted or not (or none).
struct PenDraw {
  bool none = true;
  bool dotted = false;
  int width = 1;
  uint32_t value = 0;
  bool opaqueGaps = false;
  uint32_t gapValue = 0;
};
PenDraw penFor(HDC dc, const Raster& r);
bool brushFor(HDC dc, const Raster& r, uint32_t* value);  // false: hollow

// Raster figures in device units (raster.cpp).
void rasterLine(Raster& r, const PenDraw& pen, int x0, int y0, int x1, int y1, int* phase);
void rasterRectangle(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, RECT box, int* phase);
void rasterEllipse(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, RECT box, int* phase);
void rasterPolygon(Raster& r, const PenDraw& pen, bool filled, uint32_t fill, const std::vector<POINT>& pts,
                   int* phase);
void rasterFill(Raster& r, RECT box, uint32_t v);
void rasterInvert(Raster& r, RECT box);
// A blit between raster DCs, already in device units; false for what it
// cannot do.
bool rasterBlit(HDC dst, Raster& d, RECT to, HDC src, RECT from, DWORD rop, int stretchMode);
// A window shows an 8-bit picture copied onto it (the fast path).
void presentToWindow(HWND wnd, PlatformObject* src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     const RECT* clip, int ox = 0, int oy = 0);

// ---- windows the platform draws (window.cpp, platform/dialogs/) -------------

// The window whose picture a window is shown in: itself for a top-level
// window without owner, else its parent's or owner's root.
HWND rootOf(HWND wnd);
// Shown, with every parent shown.
bool shownOnScreen(HWND wnd);
// The client area inside the window's own rectangle.
RECT clientInWindow(HWND wnd);
// The window's rectangle in its root's picture.
RECT rectInRoot(HWND wnd);
// A window picture's colours (the screen's until a picture gave its own).
const RGBQUAD* frameTable(Surface& s);
// The screen's colours changed: the windows that show them show their
// pixels through the new ones.
void screenColoursChanged();
// Popups and children draw in their root's colours.
void syncToRoot(HWND wnd);
// Something of the composed picture changed: it is made again at the next
// present.
void noteLayoutChanged();
// Makes the composed picture of a root now, when something changed.
void composeRoot(HWND root);
// The window under a screen point in a root's picture; blocked when a
// disabled window is there.
HWND windowAtPoint(HWND root, POINT p, bool* blocked);
// A scripted press is a click of its own, never the second of a double
// click.
void forgetDoubleClick();
// What the backend shows of a root window.
Surface& shownSurface(HWND root);
// The popups of a root (owned, directly or not), bottom first.
std::vector<HWND> popupsOf(HWND root);
std::vector<HWND> childrenOf(HWND wnd);
// Activates a top-level window (WM_NCACTIVATE, WM_ACTIVATE).
void activateWindow(HWND top, bool byClick);
HWND topLevelOf(HWND wnd);
// The platform's frame around a popup or child: caption, border, scroll
// bars (platform/dialogs/look.cpp).
void paintNonClient(HWND wnd);
// Mouse input for the platform's own frames (caption drag, close box,
// scroll bars); true when it was taken.
bool nonClientMouse(HWND wnd, UINT msg, POINT screen);
// The frame sizes a style gives.
RECT frameFor(DWORD style, DWORD exStyle, bool child);
// The keyboard hooks' say on a key message leaving the queue (or looked at):
// true when one dropped it (hooks.cpp).
bool keyHooksDrop(const MSG& m, bool removing);
// The control classes (platform/dialogs/).
void registerControls();
// A dialog window goes (platform/dialogs/dialog.cpp).
void forgetDialog(HWND wnd);
// A window's own scroll bars go with it.
void forgetScrollBars(HWND wnd);
// Statics without SS_NOTIFY and group boxes let the mouse through to
// their parent.
bool transparentToMouse(HWND wnd);
// The drop-down list open, if any, takes a press outside it (and closes).
bool dropDownMouse(UINT msg, POINT screen);

// Printer DCs (print.cpp): their capabilities, the end of the print job when
// the context is deleted, and what the GDI calls draw on the page (logical
// units; the page applies the origins and the transform).
bool printerCaps(HDC dc, int index, int* value);
void closePrintJob(HDC dc);
bool printLine(HDC dc, double x0, double y0, double x1, double y1);
bool printRectangle(HDC dc, int l, int t, int r, int b);
bool printEllipse(HDC dc, int l, int t, int r, int b);
bool printPolygon(HDC dc, const POINT* pts, int n);
bool printFill(HDC dc, const RECT& r, COLORREF rgb, const char* what);
bool printFrame(HDC dc, const RECT& r, COLORREF rgb);
bool printInvert(HDC dc, const RECT& r, const char* what);
bool printBlit(HDC dst, const RECT& to, HDC src, const RECT& from, DWORD rop, const char* what);
bool printTransformChanged(HDC dc, const char* what);
// Text on the page: the glyphs from (x, baseline), logical units.
// dx gives each character's advance when not null; clip (logical) cuts it.
bool printGlyphs(HDC dc, double x, double baseline, const char* text, int count, COLORREF rgb, const int* dx,
                 const RECT* clip);
// Width of a text as the page measures it (cairo's advances, logical
// units), on any DC with a font.
double printAdvance(HDC dc, const char* text, int count);
// What the recording printer keeps of a text: where TextOutA put it.
void printNoteText(HDC dc, const char* text, int count, int x, int y);
bool printActive(HDC dc);  // a document is open and drawing goes on
// The font a printer DC draws with when the program selected none.
PlatformObject* printerSystemFont();

// Fonts (fonts.cpp). A font as one kind of DC draws it: raster DCs at 96
// units per inch, the printer at 300.
struct FaceMetrics {
  TEXTMETRICA tm{};
  double em = 0;        // character height in device units
  double xScale = 1;    // for a width asked
  double underlinePos = 0, underlineThickness = 1;  // below the baseline, device units
  double strikeoutPos = 0, strikeoutThickness = 1;  // above it
};
// The font a DC has selected, realised for the DC's kind; false without one.
bool fontMetrics(HDC dc, FaceMetrics* out);
// The face file of the DC's font and the screen's FreeType face of it (the
// printer opens the file on a face of its own).
void* fontFace(HDC dc, std::string* file);  // FT_Face
int textWidth(HDC dc, const char* text, int count);  // device units, the character extra included
void fontLogfont(const PlatformObject* font, LOGFONTA* out);

// The single-instance stand-in. The one message that crosses between copies:
// a second copy telling the first that it was started.
constexpr UINT kSecondInstanceMessage = WM_USER + 2001;
// The socket through which other processes reach a top-level window.
std::string instanceSocketPath(const std::string& className, const std::string& title);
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
ListRowLocator listRowLocator();
ListTopLocator listTopLocator();

// The buttons of a message box style, in order.
std::vector<int> messageBoxButtons(UINT style);
// A box's text with every line longer than `columns` broken at its last
// blank (or '\\' or '/', which stay on the line) before the limit, or at
// the limit when it has none: the desktop's boxes do not wrap, and a long
// path would take the box past the screen.
std::string wrapBoxText(const std::string& text, size_t columns);

// PNG of an 8-bit picture with its palette.
bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels, const RGBQUAD* palette);

}  // namespace platform
