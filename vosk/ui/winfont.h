// The toolkit's text: 18 font slots over three TrueType faces, measured and
// drawn with FreeType straight into the 8-bit buffer; and the three pointer
// shapes (normal, busy, active) with their 32 x 32 images.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Text layout flags, as the Windows text routine takes them.
constexpr unsigned kDtLeft = 0x0000;
constexpr unsigned kDtCenter = 0x0001;
constexpr unsigned kDtRight = 0x0002;
constexpr unsigned kDtVCenter = 0x0004;
constexpr unsigned kDtBottom = 0x0008;
constexpr unsigned kDtWordBreak = 0x0010;
constexpr unsigned kDtSingleLine = 0x0020;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
};

class MultiFont;
struct WinFontFace;

class CWinFont {
 public:
  CWinFont(const char* face, int height, int width, int characterExtra, int style, int shadow);
  ~CWinFont();
  CWinFont(const CWinFont&) = delete;
  CWinFont& operator=(const CWinFont&) = delete;

  static void* createFont(const char* face, int height, int width, int style);
  static CWinFont* getFont(int n);
  void* Select(HDC hdc);
  static void* selectFont(int n);
  static long getFontHeight(int n);
  static int getStrWidth(int n, const char* s);
  static int getCharWidth(int n, char c);
  static void drawTextRect(RECT* rect, int n, int colour, int upper, const char* text, unsigned format);
  static MultiFont* drawText(int x, int y, int w, int h, int n, int colour, int upper, int spare, const char* text);

  HFONT getHFont() const { return m_font; }
  int getCharExtra() const { return m_charExtra; }
  int hasShadow() const { return m_shadow; }
  const TEXTMETRICA& getMetrics();

  static int iWinFontInst;
  // How many times text was put into the buffer (each shadow pass counts).
  static int drawPasses();
  // The face file a slot uses, once loaded (empty when none could be).
  static const char* faceFile(int n);

 private:
  HFONT m_font;
  TEXTMETRICA m_metrics;
  int m_charExtra;
  int m_shadow;
  WinFontFace* m_face;
  int m_height;
  int m_style;
};

short vm_fontheight(int n);

// Pointer shapes.
void cursorPoint(int x, int y);
void cursorWait(int x, int y);
void cursorActive(int x, int y);
int isCursorInRect(const RECT* r);
// The shape in use: 0 normal, 1 busy, 2 active; -1 before the first switch.
int currentCursorShape();
// The x offset of the shape's image.
int currentCursorOffset();
// The three images as loaded (32 x 32, colour 6 transparent), null when
// missing. The images are read from "boa\<name>.bmp".
const unsigned char* cursorImage(int shape);
// Loads the three images again (after the folders changed).
void reloadCursorImages();
