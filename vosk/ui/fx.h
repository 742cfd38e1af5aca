// Transition effects: each effect draws its next frame with Step; a CFXTimer
// holds effects and steps them in a blocking loop or from a window timer,
// restoring what lies under them from the four background buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win.h"
#include "voz.h"

class CRequester;
class CGadget;

extern const char* g_szGlintFmt;
extern const char* g_szTwinkleFmt;

// A view of part of an 8-bit image.
class CFXBitmap {
 public:
  CFXBitmap() : m_x(0), m_y(0), m_w(0), m_h(0), m_pitch(0), m_bits(nullptr) {}
  CFXBitmap(unsigned char* p, int x, int y, int w, int h, int pitch) { Init(p, x, y, w, h, pitch); }
  explicit CFXBitmap(CBOABitmap* b);
  virtual ~CFXBitmap() {}

  void Init(unsigned char* p, int x, int y, int w, int h, int pitch);
  void SetRect(const RECT* r);
  void GetRect(RECT* r) const;
  // The setters move or resize the view without checking it against the picture. m_bits and
  // m_pitch stay as they are, so the caller has to keep the rectangle inside the image.
  void SetY(int y) { m_y = y; }
  void SetWidth(int w) { m_w = w; }
  void SetHeight(int h) { m_h = h; }
  int GetWidth() const { return m_w; }
  int GetHeight() const { return m_h; }
  unsigned char* GetBits() const { return m_bits; }
  int GetPitch() const { return m_pitch; }
  void Draw(int x, int y);
  void Draw(const RECT* r);
  // Shrunk by the 16.16 factors (source pixels per screen pixel).
  void DrawScaled(int x, int y, int32_t sx, int32_t sy);

 private:
  int m_x, m_y, m_w, m_h, m_pitch;
  unsigned char* m_bits;
};

class CFX;
typedef void (*CFXCallback)(CFX* fx, long user);

class CFX {
 public:
  CFX();
  virtual ~CFX() {}
  // Nonzero asks for another call. In the zoom test zero arrives together with the last frame, the
  // eighth, and not after it, so a loop counting nonzero results sees seven.
  virtual int Step(RECT* r) = 0;

  void setCallback(CFXCallback fn, long user) {
    m_callback = fn;
    m_user = user;
  }
  void callCallback() {
    if (m_callback) m_callback(this, m_user);
  }
  // Bit value 2 means disabled, so Enable clears it and leaves the other flags alone.
  void Enable(int on) {
    if (on)
      m_flags &= ~2u;
    else
      m_flags |= 2u;
  }
  void Disable() { m_flags |= 2u; }
  int isDisabled() const { return (m_flags & 2u) != 0; }
  // Replaces the whole word, the disabled bit included: setFlags(0) also enables an effect that
  // Disable had switched off.
  void setFlags(unsigned f) { m_flags = f; }
  unsigned getFlags() const { return m_flags; }
  void setUpdateRect(const RECT* r);
  void addUpdateRect(const RECT* r);
  void getUpdateRect(RECT* r) const;
  int getInterval() const { return m_interval; }

  static void prepareBkgnd(int n, const RECT* r);
  static void blitBkgnd(int n, const RECT* r);
  static CFXBitmap* getBkgnd(int n);
  static RECT* getBkgndRect(int n);

  // Static, so effects that use the same buffer number share one saved picture and its rectangle;
  // a new save for one replaces what the other would restore. Numbers from bufferIndex run from 1
  // to 4 and never reach entry 0.
  static CFXBitmap m_bkgndBitmap[5];
  static RECT m_bkgndBitmapRect[5];

 protected:
  // A number outside 2 to 4 falls back to buffer 1: 3 stays 3, while 0, -1 and 5 give 1.
  static int bufferIndex(int n) { return n >= 2 && n <= 4 ? n : 1; }
  void restoreBackground(int n);

  int m_interval;
  CFXCallback m_callback;
  long m_user;
  unsigned m_flags;
  RECT m_update;
};

// Shared base of the effects that carry one bitmap between a start and an end point; they differ
// in Step and in the progress state they add.
class CFXSingleBitmap : public CFX {
 public:
  CFXSingleBitmap(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd);
  CFXBitmap* getBitmap() { return &m_bitmap; }
  int getType() const { return m_type; }
  int getFromX() const { return m_fromX; }
  int getFromY() const { return m_fromY; }
  int getToX() const { return m_toX; }
  int getToY() const { return m_toY; }

 protected:
  CFXBitmap m_bitmap;
  int m_type;
  int m_fromX, m_fromY, m_toX, m_toY;
  int m_bkgnd;
};

class CFXZoom : public CFXSingleBitmap {
 public:
  CFXZoom(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd);
  int Step(RECT* r) override;
  int getStepValue() const { return m_n; }

 private:
  int m_n;
};

class CFXRotate : public CFXSingleBitmap {
 public:
  CFXRotate(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd);
  int Step(RECT* r) override;

 private:
  int m_n;
};

class CFXSpinY : public CFXSingleBitmap {
 public:
  CFXSpinY(CBOABitmap* bitmap, int type, int fromX, int fromY, int toX, int toY, int bkgnd);
  int Step(RECT* r) override;
  // Fixed point with 1024 standing for 1: the tests expect 1024 for k = 0 and 19 for k = 63. A
  // panel 256 wide under factor 7 becomes 256 * 7 / 1024 = 1 pixel wide.
  static int cosTable(int k);

 private:
  void drawAt(int32_t factor, int width);
  int m_k;
};

class CFXSlide : public CFXSingleBitmap {
 public:
  CFXSlide(CBOABitmap* bitmap, int fromX, int fromY, int toX, int toY, int bkgnd, int step);
  int Step(RECT* r) override;
  int getCurX() const { return m_curX; }

 private:
  int m_curX, m_curY, m_stepX, m_stepY;
};

class CFXMultiBitmap : public CFX {
 public:
  CFXMultiBitmap(CBOABitmap* bitmap, int bkgnd);
  ~CFXMultiBitmap() override;
  void firstCell();
  int nextCell();
  int prevCell();
  void drawCurCell(int x, int y);
  int getCellCount() const { return (int)m_cells.size(); }
  int getCurCell() const { return m_cur; }
  // Cells count from 1: getCell(1) is m_cells[0], while 0 or a number past the count gives null.
  VOZ_CELL* getCell(int n) const { return n >= 1 && n <= (int)m_cells.size() ? m_cells[(size_t)n - 1] : nullptr; }

 protected:
  std::vector<VOZ_CELL*> m_cells;  // the first belongs to the bitmap
  int m_cur;
  RECT m_union;
  int m_bkgnd;
};

class CFXAnimate : public CFXMultiBitmap {
 public:
  CFXAnimate(CBOABitmap* bitmap, int once, int bkgnd, int x, int y);
  int Step(RECT* r) override;

 private:
  int m_once;
  int m_x, m_y;
};

class CFXTwinkle : public CFXMultiBitmap {
 public:
  CFXTwinkle(CRequester* r, CBOABitmap* bitmap, int bkgnd);
  int Step(RECT* r) override;
  int getGlintCount() const { return (int)m_glints.size(); }
  // Counts from 0 without a range check, unlike getCell, so i must lie below getGlintCount().
  CGadget* getGlint(int i) const { return m_glints[(size_t)i]; }
  int isActive() const { return m_active; }

 private:
  int selectGlint();
  static bool usable(CGadget* glint);

  std::vector<CGadget*> m_glints;
  int m_active;
  int m_clean;
  int m_last;
  DWORD m_start;
};

class CFXTimer {
 public:
  CFXTimer(unsigned interval, unsigned options);
  ~CFXTimer();
  // A copy would hold the same effect pointers and the same window timer id as the original.
  CFXTimer(const CFXTimer&) = delete;
  CFXTimer& operator=(const CFXTimer&) = delete;

  void addEffect(CFX* fx);
  void removeEffect(CFX* fx);
  void Start();
  void Stop();
  int Tick();
  int isStopped() const { return !m_running; }
  int count() const { return (int)m_effects.size(); }
  uintptr_t timerId() const { return m_id; }

  // The window timers that are running (a full registry starts no more).
  static int registered();
  // Stops every window timer; their owners still delete them.
  static void StopAll();

 private:
  void startLoop();
  void startAsync();
  // Static because the system calls it as a plain function: it has no object of its own and gets
  // the timer's id instead.
  static void timerProc(HWND, UINT, uintptr_t id, DWORD);

  std::vector<CFX*> m_effects;
  uintptr_t m_id;
  unsigned m_interval;
  int m_running;
  unsigned m_options;
};
