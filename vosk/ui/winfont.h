// The toolkit's text: 18 font slots over three TrueType faces, measured and
// drawn with the platform's text calls on the off-screen buffer's DC; and
// the three pointer shapes (normal, busy, active) with their 32 x 32 images.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Text layout flags of the text routine.
constexpr unsigned kDtLeft = DT_LEFT;
constexpr unsigned kDtCenter = DT_CENTER;
constexpr unsigned kDtRight = DT_RIGHT;
constexpr unsigned kDtVCenter = DT_VCENTER;
constexpr unsigned kDtBottom = DT_BOTTOM;
constexpr unsigned kDtWordBreak = DT_WORDBREAK;
constexpr unsigned kDtSingleLine = DT_SINGLELINE;

class MultiFont;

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
  // The face file a slot uses (empty when none could be found).
  static const char* faceFile(int n);

 private:
  HFONT m_font;
  TEXTMETRICA m_metrics;
  int m_charExtra;
  int m_shadow;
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
