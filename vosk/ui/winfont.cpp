/*
 * Draws and measures text through 18 shared font slots, and switches the pointer between three
 * shapes with their pictures. A slot number is clamped, turned into a font object on first use and
 * selected into the one DC that measuring and drawing share. Creating a font object while none
 * exists also registers the font files, so the run folder and disc drive must be known by then.
 * The pointer half keeps its shape, offset and pictures in file-level state: a switch sets the
 * system cursor first, then hands over picture and offset, and draws last.
 */
#include "winfont.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "platform/paths.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

// Number of live font objects. Zero makes the next constructor register the font files.
int CWinFont::iWinFontInst;

namespace {

// Counts DrawTextA calls and is not reset, so a caller compares the values before and after.
int g_drawPasses;

// The font files the program adds, and the face name each one carries.
const char* const kFontFiles[3] = {"ClearG", "AvianB", "letrg"};

// The files live in "ttf" of the folder the program started in; the run
// folder and the data disc hold them when started elsewhere.
void addFontFiles() {
  // Each file is tried in the current folder, then the run folder, then the disc, and the first
  // place that works ends the search for that file.
  for (const char* name : kFontFiles) {
    std::string file = std::string("ttf\\") + name + ".ttf";
    if (AddFontResourceA(file.c_str())) continue;
    if (szRunDir[0] && AddFontResourceA((std::string(szRunDir) + file).c_str())) continue;
    // Drive numbers 0 to 25 stand for A to Z, so 3 gives "D:"; a number outside that range has no
    // letter and skips the disc.
    if (GlueApp.GetCD() >= 0 && GlueApp.GetCD() < 26)
      AddFontResourceA((std::string(1, (char)('A' + GlueApp.GetCD())) + ":\\ridgeback98\\" + file).c_str());
  }
  SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

struct SlotDef {
  const char* face;
  int height, extra, shadow;
};
// The index is the slot number, and clampSlot and the array in slotObject depend on there being 18
// rows. Slots 1 and 16 differ only in the extra space between characters, 2 against 1.
const SlotDef kSlots[18] = {
    {"Clearly Gothic", 16, 2, 1}, {"Clearly Gothic", 12, 2, 0}, {"Avian Bold", 20, 2, 1},
    {"Avian Bold", 24, 1, 0},     {"Clearly Gothic", 42, 1, 0}, {"Clearly Gothic", 40, 1, 0},
    {"Clearly Gothic", 22, 1, 0}, {"Clearly Gothic", 36, 1, 1}, {"Clearly Gothic", 32, 1, 1},
    {"Avian Bold", 28, 1, 1},     {"LetterGothic", 12, 1, 0},   {"LetterGothic", 13, 1, 0},
    {"LetterGothic", 14, 1, 0},   {"Clearly Gothic", 14, 2, 1}, {"Avian Bold", 18, 1, 1},
    {"Clearly Gothic", 10, 2, 0}, {"Clearly Gothic", 12, 1, 0}, {"Avian Bold", 26, 1, 1},
};

// The index is not checked here, so callers pass it through clampSlot first. The objects stay for
// the life of the program, which keeps pointers from getFont valid.
CWinFont* slotObject(int n) {
  // Made on first use, so the font files are looked for after start-up has
  // settled the folders.
  static CWinFont* slots[18];
  if (!slots[n]) {
    const SlotDef& d = kSlots[n];
    slots[n] = new CWinFont(d.face, d.height, 0, d.extra, 0, d.shadow);
  }
  return slots[n];
}

int clampSlot(int n) { return n < 0 ? 0 : n > 17 ? 17 : n; }

// Text is measured and drawn on the off-screen buffer's DC; before the
// buffer exists a DC of its own with a one-pixel buffer measures.
HDC textDC() {
  // Asked on every call, so text moves to the off-screen buffer as soon as it exists. A font
  // selected into the measuring DC does not carry over.
  if (hdcOsbBuffer) return hdcOsbBuffer;
  static HDC own = [] {
    HDC dc = CreateCompatibleDC(nullptr);
    HostBufferHeader info = BufferHeader;
    InitBufferHeader(&info.bmiHeader);
    info.bmiHeader.biWidth = 1;
    // A negative height means rows run from the top.
    info.bmiHeader.biHeight = -1;
    void* bits = nullptr;
    if (HBITMAP b = CreateDIBSection(dc, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0))
      SelectObject(dc, b);
    return dc;
  }();
  return own;
}

}  // namespace

// ---- CWinFont -----------------------------------------------------------------------------

CWinFont::CWinFont(const char* face, int height, int width, int characterExtra, int style, int shadow)
    : m_font(nullptr), m_metrics(), m_charExtra(characterExtra), m_shadow(shadow) {
  m_metrics.tmHeight = -1;  // not asked for yet
  // The files must be registered before the font is created, or the system would pick a substitute
  // face.
  if (iWinFontInst == 0) addFontFiles();
  ++iWinFontInst;
  m_font = static_cast<HFONT>(createFont(face, height, width, style));
}

CWinFont::~CWinFont() {
  if (m_font) DeleteObject(m_font);
  if (iWinFontInst > 0) --iWinFontInst;
}

// Style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 is bold and
// underlined. The caller owns the returned handle, and a face name longer than the field is cut.
void* CWinFont::createFont(const char* face, int height, int width, int style) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  // A positive height asks for the whole character cell, internal leading included; a negative one
  // would mean the height of the characters alone.
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = (style & 1) ? FW_BOLD : 0;
  lf.lfItalic = (style & 2) ? 1 : 0;
  lf.lfUnderline = (style & 4) ? 1 : 0;
  lf.lfStrikeOut = (style & 8) ? 1 : 0;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face ? face : "");
  return CreateFontIndirectA(&lf);
}

CWinFont* CWinFont::getFont(int n) { return slotObject(clampSlot(n)); }

// Sets the font only. The spacing between characters stays as the DC had it, unlike in selectFont.
void* CWinFont::Select(HDC hdc) { return SelectObject(hdc ? hdc : textDC(), m_font); }

// Font and spacing are set together because the spacing belongs to the DC, not to the font.
// Putting the returned font back does not restore the spacing, so measuring and drawing both come
// through here first.
void* CWinFont::selectFont(int n) {
  CWinFont* f = getFont(n);
  HDC dc = textDC();
  void* old = SelectObject(dc, f->m_font);
  SetTextCharacterExtra(dc, f->m_charExtra);
  return old;
}

const TEXTMETRICA& CWinFont::getMetrics() {
  if (m_metrics.tmHeight == -1) {
    HDC dc = textDC();
    HGDIOBJ old = SelectObject(dc, m_font);
    // A failure stores height 0 instead of -1, so the question is not asked again on every call.
    if (!GetTextMetricsA(dc, &m_metrics)) m_metrics.tmHeight = 0;
    if (old) SelectObject(dc, old);
  }
  return m_metrics;
}

long CWinFont::getFontHeight(int n) { return getFont(n)->getMetrics().tmHeight; }

short vm_fontheight(int n) { return (short)CWinFont::getFontHeight(n); }

int CWinFont::getStrWidth(int n, const char* s) {
  if (!s || !*s) return 0;
  HDC dc = textDC();
  void* old = selectFont(n);
  SIZE size{0, 0};
  // The extent includes the DC's extra space after each character, the last one too: "AA" in slot
  // 0 is 4 pixels wider than its glyphs.
  BOOL ok = GetTextExtentPoint32A(dc, s, (int)std::strlen(s), &size);
  if (old) SelectObject(dc, static_cast<HGDIOBJ>(old));
  return ok ? (int)size.cx : 0;
}

int CWinFont::getCharWidth(int n, char c) {
  if (c == 0) return 0;
  char s[2] = {c, 0};
  return getStrWidth(n, s);
}

int CWinFont::drawPasses() { return g_drawPasses; }

const char* CWinFont::faceFile(int n) { return platform::fontFile(getFont(n)->m_font); }

void CWinFont::drawTextRect(RECT* rect, int n, int colour, int upper, const char* text, unsigned format) {
  if (!rect || !text) return;
  HDC dc = textDC();
  CWinFont* f = getFont(n);
  selectFont(n);
  char buf[260];
  std::strncpy(buf, text, 259);
  // strncpy writes no terminator when the text has 259 characters or more, so the last byte is set
  // by hand. Capitals are then made in this copy, leaving the caller's text alone.
  buf[259] = 0;
  if (upper)
    for (char* p = buf; *p; ++p) *p = (char)std::toupper((unsigned char)*p);
  // Without the transparent mode the second pass would paint its background over the shadow.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // The shadow goes first, one pixel right and down, so that the text covers it: a rectangle from
  // 10,10 to 300,40 is shifted to 11,11 and 301,41.
  if (f->m_shadow == 1) {
    RECT s{rect->left + 1, rect->top + 1, rect->right + 1, rect->bottom + 1};
    SetTextColor(dc, PALETTEINDEX(0));
    DrawTextA(dc, buf, -1, &s, format);
    ++g_drawPasses;
  }
  // The colour is the buffer's own entry, the static colours 246-255 too.
  SetTextColor(dc, PALETTEINDEX(colour));
  DrawTextA(dc, buf, -1, rect, format);
  ++g_drawPasses;
  if (oldMode) SetBkMode(dc, oldMode);
}

MultiFont* CWinFont::drawText(int x, int y, int w, int h, int n, int colour, int upper, int, const char* text) {
  // Edges are cut to 16 bits after the addition, so an x of 70000 becomes 4464.
  RECT r{(int16_t)x, (int16_t)y, (int16_t)(x + w), (int16_t)(y + h)};
  drawTextRect(&r, n, colour, upper, text, 0);
  return nullptr;
}

// ---- pointer ---------------------------------------------------------------------------------

namespace {

struct Shape {
  int resource;
  const char* image;
  int offset;
};
const Shape kShapes[3] = {{115, "Pointer", 0}, {118, "Whistle", 0}, {117, "Glove", -10}};

HCURSOR g_cursors[3];
int g_shape = -1;
int g_offset;
// Set even when pictures are missing, so the files are not searched for at every switch;
// reloadCursorImages tries again.
bool g_imagesLoaded;
unsigned char g_images[3][32 * 32];
bool g_haveImage[3];
// A copy of the picture in use. Reloading the images does not change it until the next real
// switch.
unsigned char g_current[32 * 32];

// An 8-bit uncompressed picture file; its top-left 32 x 32 pixels.
bool readPicture(const char* path, unsigned char* out) {
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  std::vector<unsigned char> data;
  unsigned char chunk[4096];
  size_t got;
  // Reading stops at about 4 MB, so an oversized file does not fill memory.
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < (1u << 22))
    data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  // 54 bytes are the file header and the info header together, and every fixed offset read below
  // lies within them.
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t bits = GetLe32(&data[10]);
  int32_t w = (int32_t)GetLe32(&data[18]), h = (int32_t)GetLe32(&data[22]);
  uint16_t bpp = (uint16_t)(data[28] | data[29] << 8);
  uint32_t comp = GetLe32(&data[30]);
  // The bounds on h also make the negation below safe from overflow.
  if (bpp != 8 || comp != 0 || w <= 0 || h == 0 || w > 4096 || h > 4096 || h < -4096) return false;
  bool topDown = h < 0;
  int hh = topDown ? -h : h;
  // Rows are padded to a multiple of 4 bytes: a width of 33 takes 36.
  size_t pitch = ((size_t)w + 3) & ~(size_t)3;
  // The offset is compared first so that the unsigned subtraction cannot wrap. With 2000 bytes,
  // pixels at 1078 and a pitch of 32, only 28 whole rows fit and a 32-row picture is refused.
  if (bits > data.size() || (data.size() - bits) / pitch < (size_t)hh) return false;
  std::memset(out, 0, 32 * 32);
  for (int y = 0; y < 32 && y < hh; ++y) {
    // Bottom-up files store the last row first, so row 0 of a 32-row picture is file row 31.
    int srow = topDown ? y : hh - 1 - y;
    for (int x = 0; x < 32 && x < w; ++x) out[y * 32 + x] = data[bits + (size_t)srow * pitch + x];
  }
  return true;
}

void loadImages() {
  g_imagesLoaded = true;
  for (int i = 0; i < 3; ++i) {
    char path[600];
    std::snprintf(path, sizeof path, "%sboa\\%s.bmp", szRunDir, kShapes[i].image);
    g_haveImage[i] = readPicture(path, g_images[i]);
    if (!g_haveImage[i] && GlueApp.GetCD() >= 0 && GlueApp.GetCD() < 26) {
      std::snprintf(path, sizeof path, "%c:\\ridgeback98\\boa\\%s.bmp", 'A' + GlueApp.GetCD(), kShapes[i].image);
      g_haveImage[i] = readPicture(path, g_images[i]);
    }
  }
}

void switchTo(int shape, int x, int y) {
  HCURSOR now = GetCursor();
  // The real system cursor is compared as well as the remembered shape, so the switch is done
  // again if something else changed the cursor. When both match, x and y are ignored.
  if (g_shape == shape && g_cursors[shape] && now == g_cursors[shape]) return;
  if (!g_cursors[shape]) g_cursors[shape] = LoadCursorA(hInstApp, MAKEINTRESOURCEA(kShapes[shape].resource));
  // If the cursor resource cannot be loaded, the previous shape stays in force.
  if (!g_cursors[shape]) return;
  SetCursor(g_cursors[shape]);
  if (!g_imagesLoaded) loadImages();
  if (g_haveImage[shape]) {
    std::memcpy(g_current, g_images[shape], sizeof g_current);
    SetCursorPicture(g_current);
  } else {
    MyMessageBox(hwndApp, "Cursor file not found!!!!", "Ridgeback '98", 48);
  }
  // Recorded even when the picture was missing, so the message does not return on each call while
  // this cursor stays set.
  g_shape = shape;
  g_offset = kShapes[shape].offset;
  // The offset has to be in place before the cursor is drawn.
  SetCursorOffset(g_offset, 0);
  drawCursor(x, y);
}

}  // namespace

void cursorPoint(int x, int y) { switchTo(0, x, y); }
void cursorWait(int x, int y) { switchTo(1, x, y); }
void cursorActive(int x, int y) { switchTo(2, x, y); }
int currentCursorShape() { return g_shape; }
int currentCursorOffset() { return g_offset; }

// The pointer leads into static storage that a reload overwrites.
const unsigned char* cursorImage(int shape) {
  if (!g_imagesLoaded) loadImages();
  return shape >= 0 && shape < 3 && g_haveImage[shape] ? g_images[shape] : nullptr;
}

void reloadCursorImages() { loadImages(); }

// The square of the software cursor at its last position, without the
// picture's offset.
int isCursorInRect(const RECT* r) {
  if (!r) return 0;
  int x, y;
  CursorLastPosition(&x, &y);
  RECT c{x, y, x + 32, y + 32};
  // The comparisons are strict, so touching edges do not count: a cursor at x 100 misses a
  // rectangle whose right edge is 100 and meets one ending at 101.
  return c.left < r->right && r->left < c.right && c.top < r->bottom && r->top < c.bottom;
}
