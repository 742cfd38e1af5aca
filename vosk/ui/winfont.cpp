#include "winfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/glue.h"
#include "launcher/host.h"
#include "platform/paths.h"
#include "uihost.h"
#include "vm/screen.h"
#include "vm/vm.h"

int CWinFont::iWinFontInst;

// A face file loaded into FreeType, shared by the slots that name it.
struct WinFontFace {
  std::string file;
  FT_Face face = nullptr;
  bool tried = false;
};

namespace {

FT_Library g_ft;
int g_drawPasses;

struct FaceName {
  const char* face;
  const char* file;      // the font file the program adds
  const char* fallback;  // the system face used when that file is missing
};
const FaceName kFaces[] = {
    {"Clearly Gothic", "ClearG", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"},
    {"Avian Bold", "AvianB", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"},
    {"LetterGothic", "letrg", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
};

WinFontFace g_faces[3];

int faceIndex(const char* face) {
  for (int i = 0; i < 3; ++i)
    if (face && std::strcmp(face, kFaces[i].face) == 0) return i;
  return 0;
}

// The font files live in "ttf" of the folder the program started in; the
// run folder and the data disc hold them when started elsewhere.
FT_Face loadFace(int i) {
  WinFontFace& f = g_faces[i];
  if (f.tried) return f.face;
  f.tried = true;
  if (!g_ft && FT_Init_FreeType(&g_ft) != 0) return nullptr;
  std::vector<std::string> paths;
  paths.push_back(std::string("ttf\\") + kFaces[i].file + ".ttf");
  if (szRunDir[0]) paths.push_back(std::string(szRunDir) + "ttf\\" + kFaces[i].file + ".ttf");
  if (GlueApp.GetCD() >= 0 && GlueApp.GetCD() < 26)
    paths.push_back(std::string(1, (char)('A' + GlueApp.GetCD())) + ":\\ridgeback98\\ttf\\" + kFaces[i].file + ".ttf");
  for (const std::string& p : paths) {
    std::string host = platform::hostPath(p.c_str());
    if (FT_New_Face(g_ft, host.c_str(), 0, &f.face) == 0) {
      f.file = host;
      return f.face;
    }
    f.face = nullptr;
  }
  if (FT_New_Face(g_ft, kFaces[i].fallback, 0, &f.face) == 0) {
    f.file = kFaces[i].fallback;
    return f.face;
  }
  f.face = nullptr;
  return nullptr;
}

struct SlotDef {
  const char* face;
  int height, extra, shadow;
};
const SlotDef kSlots[18] = {
    {"Clearly Gothic", 16, 2, 1}, {"Clearly Gothic", 12, 2, 0}, {"Avian Bold", 20, 2, 1},
    {"Avian Bold", 24, 1, 0},     {"Clearly Gothic", 42, 1, 0}, {"Clearly Gothic", 40, 1, 0},
    {"Clearly Gothic", 22, 1, 0}, {"Clearly Gothic", 36, 1, 1}, {"Clearly Gothic", 32, 1, 1},
    {"Avian Bold", 28, 1, 1},     {"LetterGothic", 12, 1, 0},   {"LetterGothic", 13, 1, 0},
    {"LetterGothic", 14, 1, 0},   {"Clearly Gothic", 14, 2, 1}, {"Avian Bold", 18, 1, 1},
    {"Clearly Gothic", 10, 2, 0}, {"Clearly Gothic", 12, 1, 0}, {"Avian Bold", 26, 1, 1},
};

CWinFont* slotObject(int n) {
  // Made on first use, so the faces are looked for after start-up has
  // settled the folders.
  static CWinFont* slots[18];
  if (!slots[n]) {
    const SlotDef& d = kSlots[n];
    slots[n] = new CWinFont(d.face, d.height, 0, d.extra, 0, d.shadow);
  }
  return slots[n];
}

int clampSlot(int n) { return n < 0 ? 0 : n > 17 ? 17 : n; }

// Sets the face to the slot's cell height: ascender plus descender is the
// height in pixels, as a positive logical font height asks for.
FT_Face sized(WinFontFace* wf, int height) {
  if (!wf || !wf->face) return nullptr;
  FT_Size_RequestRec req{};
  req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  req.width = 0;
  req.height = (FT_Long)height << 6;
  if (FT_Request_Size(wf->face, &req) != 0) return nullptr;
  return wf->face;
}

int advanceOf(FT_Face face, unsigned char c) {
  if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
  return (int)((face->glyph->advance.x + 32) >> 6);
}

unsigned char* textTarget() { return pucOsbBuffer ? pucOsbBuffer : vm_dstptr; }

void drawLine(FT_Face face, const char* s, size_t len, int x, int baseline, int extra, int colour, const RECT& clip) {
  unsigned char* buf = textTarget();
  if (!buf) return;
  int sw = uiWidth(), sh = uiHeight();
  int cl = clip.left < 0 ? 0 : clip.left, ct = clip.top < 0 ? 0 : clip.top;
  int cr = clip.right > sw ? sw : clip.right, cb = clip.bottom > sh ? sh : clip.bottom;
  int pen = x;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = (unsigned char)s[i];
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    int gx = pen + g->bitmap_left, gy = baseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      int py = gy + (int)row;
      if (py < ct || py >= cb) continue;
      const unsigned char* src = bm.buffer + (ptrdiff_t)row * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        int px = gx + (int)col;
        if (px < cl || px >= cr) continue;
        bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] & (0x80 >> (col & 7))) != 0 : src[col] >= 128;
        if (on) buf[(size_t)py * sw + px] = (unsigned char)colour;
      }
    }
    pen += (int)((g->advance.x + 32) >> 6) + extra;
  }
}

int lineWidth(FT_Face face, const char* s, size_t len, int extra) {
  int w = 0;
  for (size_t i = 0; i < len; ++i) w += advanceOf(face, (unsigned char)s[i]) + extra;
  return w;
}

}  // namespace

// ---- CWinFont -----------------------------------------------------------------------------

CWinFont::CWinFont(const char* face, int height, int width, int characterExtra, int style, int shadow)
    : m_font(nullptr), m_metrics{-1, 0, 0, 0, 0}, m_charExtra(characterExtra), m_shadow(shadow), m_face(nullptr),
      m_height(height), m_style(style) {
  // The first font makes the three faces known (they are read on first use).
  ++iWinFontInst;
  m_font = static_cast<HFONT>(createFont(face, height, width, style));
  m_face = &g_faces[faceIndex(face)];
}

CWinFont::~CWinFont() {
  if (iWinFontInst > 0) --iWinFontInst;
}

void* CWinFont::createFont(const char* face, int, int, int) {
  // The handle stands for the face: its slot in the face table.
  return reinterpret_cast<void*>((intptr_t)(faceIndex(face) + 1));
}

CWinFont* CWinFont::getFont(int n) { return slotObject(clampSlot(n)); }

void* CWinFont::Select(HDC) { return m_font; }

void* CWinFont::selectFont(int n) { return getFont(n)->m_font; }

const TEXTMETRICA& CWinFont::getMetrics() {
  if (m_metrics.tmHeight == -1) {
    int i = (int)(m_face - g_faces);
    FT_Face f = sized(loadFace(i) ? m_face : nullptr, m_height);
    if (f) {
      m_metrics.tmAscent = (LONG)((f->size->metrics.ascender + 32) >> 6);
      m_metrics.tmDescent = (LONG)((-f->size->metrics.descender + 32) >> 6);
      m_metrics.tmHeight = m_metrics.tmAscent + m_metrics.tmDescent;
      m_metrics.tmMaxCharWidth = (LONG)((f->size->metrics.max_advance + 32) >> 6);
      m_metrics.tmAveCharWidth = advanceOf(f, 'x');
    } else {
      m_metrics = TEXTMETRICA{m_height, m_height * 4 / 5, m_height / 5, m_height / 2, m_height};
    }
  }
  return m_metrics;
}

long CWinFont::getFontHeight(int n) { return getFont(n)->getMetrics().tmHeight; }

short vm_fontheight(int n) { return (short)CWinFont::getFontHeight(n); }

int CWinFont::getStrWidth(int n, const char* s) {
  if (!s || !*s) return 0;
  CWinFont* f = getFont(n);
  int i = (int)(f->m_face - g_faces);
  FT_Face face = sized(loadFace(i) ? f->m_face : nullptr, f->m_height);
  if (!face) return 0;
  return lineWidth(face, s, std::strlen(s), f->m_charExtra);
}

int CWinFont::getCharWidth(int n, char c) {
  if (c == 0) return 0;
  char s[2] = {c, 0};
  return getStrWidth(n, s);
}

int CWinFont::drawPasses() { return g_drawPasses; }

const char* CWinFont::faceFile(int n) {
  CWinFont* f = getFont(n);
  loadFace((int)(f->m_face - g_faces));
  return f->m_face->file.c_str();
}

void CWinFont::drawTextRect(RECT* rect, int n, int colour, int upper, const char* text, unsigned format) {
  if (!rect || !text) return;
  CWinFont* f = getFont(n);
  int i = (int)(f->m_face - g_faces);
  FT_Face face = sized(loadFace(i) ? f->m_face : nullptr, f->m_height);
  if (!face) return;
  char buf[260];
  std::strncpy(buf, text, 259);
  buf[259] = 0;
  if (upper)
    for (char* p = buf; *p; ++p) *p = (char)std::toupper((unsigned char)*p);
  const TEXTMETRICA& m = f->getMetrics();
  int lineH = m.tmHeight > 0 ? m.tmHeight : f->m_height;
  int extra = f->m_charExtra;

  // Lines: one, or broken at blanks to the rectangle's width.
  struct Line {
    size_t start, len;
  };
  std::vector<Line> lines;
  size_t len = std::strlen(buf);
  int boxW = rect->right - rect->left;
  if ((format & kDtWordBreak) && !(format & kDtSingleLine)) {
    size_t pos = 0;
    while (pos < len) {
      size_t end = pos, lastBreak = std::string::npos;
      while (end < len && buf[end] != '\n') {
        if (buf[end] == ' ') lastBreak = end;
        if (lineWidth(face, buf + pos, end - pos + 1, extra) > boxW && end > pos) break;
        ++end;
      }
      if (end < len && buf[end] != '\n' && lastBreak != std::string::npos && lastBreak > pos) end = lastBreak;
      lines.push_back({pos, end - pos});
      pos = end;
      while (pos < len && (buf[pos] == ' ' || buf[pos] == '\n')) ++pos;
    }
  } else {
    lines.push_back({0, len});
  }

  auto pass = [&](const RECT& r, int c) {
    ++g_drawPasses;
    int total = (int)lines.size() * lineH;
    int top = r.top;
    if (format & kDtSingleLine || lines.size() == 1) {
      if (format & kDtVCenter) top = r.top + ((r.bottom - r.top) - lineH) / 2;
      if (format & kDtBottom) top = r.bottom - lineH;
    } else if (format & kDtVCenter) {
      top = r.top + ((r.bottom - r.top) - total) / 2;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      const Line& l = lines[k];
      int w = lineWidth(face, buf + l.start, l.len, extra);
      int x = r.left;
      if (format & kDtCenter)
        x = r.left + ((r.right - r.left) - w) / 2;
      else if (format & kDtRight)
        x = r.right - w;
      drawLine(face, buf + l.start, l.len, x, top + (int)k * lineH + m.tmAscent, extra, c, r);
    }
  };
  if (f->m_shadow == 1) {
    RECT s{rect->left + 1, rect->top + 1, rect->right + 1, rect->bottom + 1};
    pass(s, 0);
  }
  pass(*rect, colour);
}

MultiFont* CWinFont::drawText(int x, int y, int w, int h, int n, int colour, int upper, int, const char* text) {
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
bool g_imagesLoaded;
unsigned char g_images[3][32 * 32];
bool g_haveImage[3];
unsigned char g_current[32 * 32];
int g_lastX, g_lastY;

uint32_t rd32(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

// An 8-bit uncompressed picture file; its top-left 32 x 32 pixels.
bool readPicture(const char* path, unsigned char* out) {
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  std::vector<unsigned char> data;
  unsigned char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < (1u << 22))
    data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t bits = rd32(&data[10]);
  int32_t w = (int32_t)rd32(&data[18]), h = (int32_t)rd32(&data[22]);
  uint16_t bpp = (uint16_t)(data[28] | data[29] << 8);
  uint32_t comp = rd32(&data[30]);
  if (bpp != 8 || comp != 0 || w <= 0 || h == 0 || w > 4096 || h > 4096 || h < -4096) return false;
  bool topDown = h < 0;
  int hh = topDown ? -h : h;
  size_t pitch = ((size_t)w + 3) & ~(size_t)3;
  if (bits > data.size() || (data.size() - bits) / pitch < (size_t)hh) return false;
  std::memset(out, 0, 32 * 32);
  for (int y = 0; y < 32 && y < hh; ++y) {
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
  if (g_shape == shape && g_cursors[shape] && now == g_cursors[shape]) return;
  if (!g_cursors[shape]) g_cursors[shape] = LoadCursorA(hInstApp, MAKEINTRESOURCEA(kShapes[shape].resource));
  if (!g_cursors[shape]) return;
  SetCursor(g_cursors[shape]);
  if (!g_imagesLoaded) loadImages();
  if (g_haveImage[shape]) {
    std::memcpy(g_current, g_images[shape], sizeof g_current);
    SetCursorPicture(g_current);
  } else {
    MyMessageBox(hwndApp, "Cursor file not found!!!!", "Ridgeback '98", 48);
  }
  g_shape = shape;
  g_offset = kShapes[shape].offset;
  SetCursorOffset(g_offset, 0);
  if (x >= 1 && y >= 1) {
    g_lastX = x < 640 - 5 ? x : 640 - 5;
    g_lastY = y < 480 - 5 ? y : 480 - 5;
  }
  drawCursor(x, y);
}

}  // namespace

void cursorPoint(int x, int y) { switchTo(0, x, y); }
void cursorWait(int x, int y) { switchTo(1, x, y); }
void cursorActive(int x, int y) { switchTo(2, x, y); }
int currentCursorShape() { return g_shape; }
int currentCursorOffset() { return g_offset; }

const unsigned char* cursorImage(int shape) {
  if (!g_imagesLoaded) loadImages();
  return shape >= 0 && shape < 3 && g_haveImage[shape] ? g_images[shape] : nullptr;
}

void reloadCursorImages() { loadImages(); }

// The software cursor is drawn where the mouse was last seen; the window
// procedures keep that position.
int isCursorInRect(const RECT* r) {
  if (!r) return 0;
  if (mouse_x >= 1 && mouse_y >= 1) {
    g_lastX = mouse_x < 640 - 5 ? mouse_x : 640 - 5;
    g_lastY = mouse_y < 480 - 5 ? mouse_y : 480 - 5;
  }
  RECT c{g_lastX, g_lastY, g_lastX + 32, g_lastY + 32};
  return c.left < r->right && r->left < c.right && c.top < r->bottom && r->top < c.bottom;
}
