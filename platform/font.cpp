// Text: FreeType faces behind font objects, measured and drawn one bit per
// pixel (no smoothing, as on an 8-bit screen) into the 8-bit bitmap of a
// memory DC. Each font keeps its glyphs and advances once made.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "internal.h"
#include "paths.h"

namespace platform {

namespace {

// One opened font file with the names FreeType reports for it. The handle is a plain pointer and
// the struct has no destructor, so copying a Face into a vector shares the handle and does not
// close it.
struct Face {
  std::string file;
  std::string family, style;
  FT_Face face = nullptr;
};

struct Faces {
  FT_Library library = nullptr;
  std::vector<Face> added;   // AddFontResourceA, in order
  std::vector<Face> system;  // the system's files, loaded on demand
};

// Kept for the whole run: fonts of global objects may be used late.
Faces& faces() {
  // Allocated and not deleted, because a static object would be destroyed at exit, possibly before
  // the last global font that still uses its faces.
  static auto* f = new Faces;
  // Runs again on each call while there is no library, so a failed start is retried. Until it
  // succeeds the pointer stays null and openFace refuses every file.
  if (!f->library && FT_Init_FreeType(&f->library) != 0) f->library = nullptr;
  return *f;
}

// Opens the first face of a file and fills *out only on success. It adds the face to neither list;
// the caller chooses between added and system.
bool openFace(const std::string& file, Face* out) {
  Faces& fs = faces();
  if (!fs.library) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(fs.library, file.c_str(), 0, &face) != 0) return false;
  out->file = file;
  // FreeType may leave either name null, and a std::string cannot be built from a null pointer.
  out->family = face->family_name ? face->family_name : "";
  out->style = face->style_name ? face->style_name : "";
  out->face = face;
  return true;
}

const char kSystemFolder[] = "/usr/share/fonts/truetype/dejavu/";

// The face names the program asks for, and the DejaVu face that stands in.
struct Alias {
  const char* name;
  bool bold;
  const char* family;
  const char* style;
  // Opened from the system folder only when no added face has this family and style.
  const char* file;
};
// Each name has one row for regular and one for bold. A name with a single row would fall through
// to the default face for the other weight.
const Alias kAliases[] = {
    {"Clearly Gothic", false, "DejaVu Sans", "Condensed", "DejaVuSansCondensed.ttf"},
    {"Clearly Gothic", true, "DejaVu Sans", "Condensed Bold", "DejaVuSansCondensed-Bold.ttf"},
    {"Avian Bold", false, "DejaVu Sans", "Condensed Bold", "DejaVuSansCondensed-Bold.ttf"},
    {"Avian Bold", true, "DejaVu Sans", "Condensed Bold", "DejaVuSansCondensed-Bold.ttf"},
    {"LetterGothic", false, "DejaVu Sans Mono", "Book", "DejaVuSansMono.ttf"},
    {"LetterGothic", true, "DejaVu Sans Mono", "Bold", "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Sans Mono", false, "DejaVu Sans Mono", "Book", "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", true, "DejaVu Sans Mono", "Bold", "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Sans Condensed", false, "DejaVu Sans", "Condensed", "DejaVuSansCondensed.ttf"},
    {"DejaVu Sans Condensed", true, "DejaVu Sans", "Condensed Bold", "DejaVuSansCondensed-Bold.ttf"},
};
const Alias kDefaultFace = {"", false, "DejaVu Sans", "Book", "DejaVuSans.ttf"};
const Alias kDefaultBold = {"", true, "DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"};

// Finds the row that fits both name and weight, or one of the two defaults, so there is always a
// result. ("lettergothic", true) gives DejaVuSansMono-Bold.ttf; ("Arial", true) is not listed and
// gives DejaVuSans-Bold.ttf.
const Alias& aliasOf(const char* name, bool bold) {
  for (const Alias& a : kAliases)
    if (strcasecmp(a.name, name) == 0 && a.bold == bold) return a;
  return bold ? kDefaultBold : kDefaultFace;
}

// Looks among the added faces by family and style, then among the system files already open by
// path, and last opens the file. Null means that the file could not be opened, and *file is then
// left as it was.
FT_Face findFace(const char* name, bool bold, std::string* file) {
  const Alias& a = aliasOf(name, bold);
  Faces& fs = faces();
  // Added faces come first, so a font the program brings along wins over the installed one. Of two
  // that match, the one added earlier is used.
  for (const Face& f : fs.added)
    if (f.family == a.family && f.style == a.style) {
      *file = f.file;
      return f.face;
    }
  std::string path = std::string(kSystemFolder) + a.file;
  for (const Face& f : fs.system)
    if (f.file == path) {
      *file = f.file;
      return f.face;
    }
  Face f;
  if (!openFace(path, &f)) return nullptr;
  // Growing the vector may move the Face records, but handles already given out stay good, since
  // they point to FreeType's own objects.
  fs.system.push_back(f);
  *file = f.file;
  return f.face;
}

struct Glyph {
  // Set before the attempt, so a glyph that fails is not tried again.
  bool made = false;
  bool missing = false;  // no glyph: drawn as nothing, the pen stays
  // left is the offset from the pen to the first column, top the height of the first row above the
  // baseline, both in pixels. The advance is rounded to whole pixels.
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> on;  // width x rows, 1 where the glyph is set
};

}  // namespace

// All that is worked out for one font. The face may be shared with other fonts, but the advances,
// glyphs and metrics belong to this logfont, and nothing clears them, so the logfont must not
// change after first use.
struct FontState {
  LOGFONTA logfont{};
  bool resolved = false;
  FT_Face face = nullptr;
  std::string file;
  bool metricsMade = false;
  TEXTMETRICA metrics{};
  int advance[256];  // the measuring advance, -1 until asked
  Glyph glyphs[256];
  // -1 marks an advance not yet asked for, because 0 is a valid one.
  FontState() { std::fill(std::begin(advance), std::end(advance), -1); }
};

namespace {

// The face set to the font's cell height: ascender plus descender is the
// height in pixels, as a positive logical height asks for.
FT_Face sized(FontState* f) {
  if (!f->resolved) {
    // Set before the search, so a failed search is remembered as well. A face added later does not
    // reach a font that was already resolved.
    f->resolved = true;
    // 600 is the first weight that counts as bold; a weight of 0 therefore gets the regular face.
    f->face = findFace(f->logfont.lfFaceName, f->logfont.lfWeight >= 600, &f->file);
  }
  if (!f->face) return nullptr;
  // The sign is dropped: -13 and 13 both ask for a cell of 13 pixels, and 0 becomes 16.
  LONG h = f->logfont.lfHeight < 0 ? -f->logfont.lfHeight : f->logfont.lfHeight;
  if (h == 0) h = 16;
  FT_Size_RequestRec req{};
  req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  req.width = 0;
  // FreeType counts in 64ths of a pixel, so 16 pixels are passed as 1024. The width of 0 above
  // makes the horizontal scale follow the vertical one.
  req.height = (FT_Long)h << 6;
  // The size is requested on each call, since another font may have set the shared face to its own
  // size in between. Callers must load their glyphs right after this.
  if (FT_Request_Size(f->face, &req) != 0) return nullptr;
  return f->face;
}

// Checks the object and returns its state, or null for anything but a font. A font object without
// a state is taken for the stock font and gets its state here on first use, so the call can change
// the object.
FontState* stateOf(PlatformObject* font) {
  if (!font || font->magic != kObjectMagic || font->kind != PlatformObject::Font) return nullptr;
  if (!font->font) {  // the stock font
    font->font = new FontState;
    // "System" is not in kAliases, so the stock font is drawn with DejaVu Sans Book at 16 pixels.
    std::strcpy(font->font->logfont.lfFaceName, "System");
    font->font->logfont.lfHeight = 16;
    font->faceName = "System";
    font->fontHeight = 16;
    font->fontWeight = FW_NORMAL;
  }
  return font->font;
}

FontState* dcFont(HDC dc) {
  if (!dc || dc->magic != kDCMagic) return nullptr;
  return stateOf(dc->font);
}

// Loads the character for its width without drawing it. The one-bit target is the same as in
// glyphOf, so that hinting gives the same advance for measuring and for drawing.
int advanceOf(FontState* f, unsigned char c) {
  if (f->advance[c] >= 0) return f->advance[c];
  FT_Face face = sized(f);
  // Stays 0 when the face or the character cannot be loaded, and that 0 is kept like any other
  // result. Otherwise the advance is rounded from 64ths: 480 (7.5 pixels) plus 32, shifted by 6,
  // gives 8.
  int a = 0;
  if (face && FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0)
    a = (int)((face->glyph->advance.x + 32) >> 6);
  f->advance[c] = a;
  return a;
}

// Draws a character once and keeps it unpacked, one byte per pixel. The reference leads into the
// font's own array and is good as long as the font is.
const Glyph& glyphOf(FontState* f, unsigned char c) {
  Glyph& g = f->glyphs[c];
  if (g.made) return g;
  g.made = true;
  FT_Face face = sized(f);
  if (!face || FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    g.missing = true;
    return g;
  }
  // The slot belongs to the face and is overwritten by the next load, so everything needed later
  // is copied out.
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = (int)bm.width;
  g.rows = (int)bm.rows;
  g.advance = (int)((slot->advance.x + 32) >> 6);
  // A blank such as the space has no pixels: the vector stays empty, the loops do not run, and
  // just the advance counts.
  g.on.assign((size_t)g.width * g.rows, 0);
  for (int row = 0; row < g.rows; ++row) {
    // The pitch is the distance in bytes between rows, padding included, and it is signed, hence
    // the signed cast.
    const unsigned char* src = bm.buffer + (ptrdiff_t)row * bm.pitch;
    // In one-bit bitmaps the leftmost pixel is the highest bit: column 10 is bit 0x20 of the
    // second byte. In other bitmaps half coverage or more counts as set.
    for (int col = 0; col < g.width; ++col)
      g.on[(size_t)row * g.width + col] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                              ? (src[col >> 3] & (0x80 >> (col & 7))) != 0
                                              : src[col] >= 128;
  }
  return g;
}

const TEXTMETRICA& metricsOf(FontState* f) {
  if (f->metricsMade) return f->metrics;
  f->metricsMade = true;
  LONG h = f->logfont.lfHeight < 0 ? -f->logfont.lfHeight : f->logfont.lfHeight;
  FT_Face face = sized(f);
  if (face) {
    TEXTMETRICA& m = f->metrics;
    m.tmAscent = (LONG)((face->size->metrics.ascender + 32) >> 6);
    // FreeType gives the descender as a negative number below the baseline: -240 in 64ths is 3.75
    // pixels and becomes 4.
    m.tmDescent = (LONG)((-face->size->metrics.descender + 32) >> 6);
    // The sum of the rounded parts, so that ascent and descent fill the cell exactly, even where
    // this differs by a pixel from the height asked for.
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmMaxCharWidth = (LONG)((face->size->metrics.max_advance + 32) >> 6);
    m.tmAveCharWidth = advanceOf(f, 'x');
  } else {
    // Without a face the metrics are estimated from the height: 20 gives an ascent of 16, a
    // descent of 4, an average width of 10 and a maximum of 20.
    f->metrics = TEXTMETRICA{h, h * 4 / 5, h / 5, 0, 0, h / 2, h};
  }
  return f->metrics;
}

// The extra space follows each character, the last one too: three characters of 7 pixels with an
// extra of 1 measure 24. The cast keeps codes above 127 from becoming negative indices.
int lineWidth(FontState* f, const char* s, size_t len, int extra) {
  int w = 0;
  for (size_t i = 0; i < len; ++i) w += advanceOf(f, (unsigned char)s[i]) + extra;
  return w;
}

// A palette index is the bitmap's own colour; any other colour is the
// nearest entry of its colour table.
uint8_t pixelOf(const PlatformObject* bmp, COLORREF c) {
  // A high byte of 1 marks a palette index, whose low byte is the pixel value itself.
  if ((c >> 24) == 1) return (uint8_t)(c & 0xff);
  int best = 0, bestD = INT32_MAX;
  // Stops early at an exact match, when the distance is 0. On a tie the lower index stays, because
  // only a smaller distance replaces it.
  for (int i = 0; i < 256 && bestD; ++i) {
    const RGBQUAD& q = bmp->colors[i];
    int dr = q.rgbRed - (int)GetRValue(c), dg = q.rgbGreen - (int)GetGValue(c), db = q.rgbBlue - (int)GetBValue(c);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return (uint8_t)best;
}

void drawLine(FontState* f, PlatformObject* bmp, const char* s, size_t len, int x, int baseline, int extra,
              uint8_t colour, const RECT& clip) {
  // The clip is cut down to the bitmap itself, so neither the row nor the column written can lie
  // outside it.
  int cl = std::max<int>(clip.left, 0), ct = std::max<int>(clip.top, 0);
  int cr = std::min<int>(clip.right, bmp->width), cb = std::min<int>(clip.bottom, bmp->height);
  int pen = x;
  for (size_t i = 0; i < len; ++i) {
    const Glyph& g = glyphOf(f, (unsigned char)s[i]);
    if (g.missing) continue;
    // top counts upwards and y downwards: with the baseline at 20 and a top of 9, the first row is
    // 11.
    int gx = pen + g.left, gy = baseline - g.top;
    for (int row = 0; row < g.rows; ++row) {
      int py = gy + row;
      if (py < ct || py >= cb) continue;
      uint8_t* out = bmp->row(py);
      const uint8_t* on = g.on.data() + (size_t)row * g.width;
      for (int col = 0; col < g.width; ++col) {
        int px = gx + col;
        // Only set pixels are written; the background shows through between them.
        if (px >= cl && px < cr && on[col]) out[px] = colour;
      }
    }
    pen += g.advance + extra;
  }
}

}  // namespace

const char* fontFile(HFONT font) {
  FontState* f = stateOf(font);
  if (!f) return "";
  // Called for its side effect: it resolves the face, which fills in the file. The returned
  // pointer is good until the font is deleted.
  sized(f);
  return f->file.c_str();
}

}  // namespace platform

using namespace platform;

// Defined where FontState is complete, so that delete runs its destructor. Objects whose font is
// null pass through unharmed.
PlatformObject::~PlatformObject() { delete font; }

// Opens a font file and keeps it for findFace. The path after hostPath is the key, so adding the
// same file again opens nothing and still returns 1.
int AddFontResourceA(LPCSTR file) {
  if (!file || !*file) return 0;
  std::string path = hostPath(file);
  Faces& fs = faces();
  for (const Face& f : fs.added)
    if (f.file == path) return 1;
  Face f;
  if (!openFace(path, &f)) return 0;
  fs.added.push_back(f);
  return 1;
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto* o = new PlatformObject(PlatformObject::Font);
  o->font = new FontState;
  o->font->logfont = *lf;
  // A caller's name may fill the whole array without a terminator; this cuts it to fit.
  o->font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  // What the printer's text reads.
  o->faceName = o->font->logfont.lfFaceName;
  o->fontHeight = lf->lfHeight;
  o->fontWeight = lf->lfWeight ? lf->lfWeight : FW_NORMAL;
  return o;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strikeOut;
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  // Cuts a name that is too long and turns null into an empty one.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face ? face : "");
  return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* m) {
  FontState* f = dcFont(dc);
  if (!f || !m) return FALSE;
  *m = metricsOf(f);
  return TRUE;
}

// Two ways to measure: printTextExtent for printer DCs and for memory DCs that still hold their
// default bitmap, and the cached pixel advances for the rest.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  // Printer units and device-independent widths for the printer, and for
  // DCs that draw on nothing of their own.
  if (dc && dc->magic == kDCMagic && (dc->print || (!dc->wnd && dc->bitmap == dc->defaultBitmap)))
    return printTextExtent(dc, text, count, size) ? TRUE : FALSE;
  FontState* f = dcFont(dc);
  if (!f || !text || !size || count < 0) return FALSE;
  // Without a face this fails, whereas GetTextMetricsA still answers with estimated values.
  if (!sized(f)) return FALSE;
  size->cx = lineWidth(f, text, (size_t)count, dc->charExtra);
  size->cy = metricsOf(f).tmHeight;
  return TRUE;
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  FontState* f = dcFont(dc);
  // A DC that belongs to a window draws nothing here and returns 0, as does a bitmap of other than
  // 8 bits below.
  if (!f || !text || !rect || dc->wnd) return 0;
  PlatformObject* bmp = dc->bitmap;
  if (!bmp || bmp->bitCount != 8 || !sized(f)) return 0;
  // A negative count means that the text ends at its zero.
  size_t len = count < 0 ? std::strlen(text) : (size_t)count;
  const char* buf = text;
  const TEXTMETRICA& m = metricsOf(f);
  LONG h = f->logfont.lfHeight < 0 ? -f->logfont.lfHeight : f->logfont.lfHeight;
  int lineH = m.tmHeight > 0 ? m.tmHeight : h;
  int extra = dc->charExtra;
  uint8_t colour = pixelOf(bmp, dc->textColor);

  // Lines: one, or broken at blanks to the rectangle's width.
  struct Line {
    size_t start, len;
  };
  std::vector<Line> lines;
  int boxW = rect->right - rect->left;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    size_t pos = 0;
    while (pos < len) {
      size_t end = pos, lastBreak = std::string::npos;
      int width = 0;
      while (end < len && buf[end] != '\n') {
        if (buf[end] == ' ') lastBreak = end;
        width += advanceOf(f, (unsigned char)buf[end]) + extra;
        // The test for end > pos lets at least one character through, so the loop moves on even in
        // a box narrower than a letter.
        if (width > boxW && end > pos) break;
        ++end;
      }
      // Goes back to the last blank only if the width ended the line. With 7-pixel letters and a
      // box of 63, "one two three" overflows at the "h", goes back to the second blank and gives
      // "one two" and "three".
      if (end < len && buf[end] != '\n' && lastBreak != std::string::npos && lastBreak > pos) end = lastBreak;
      lines.push_back({pos, end - pos});
      pos = end;
      while (pos < len && (buf[pos] == ' ' || buf[pos] == '\n')) ++pos;
    }
  } else {
    lines.push_back({0, len});
  }

  int total = (int)lines.size() * lineH;
  int top = rect->top;
  if (format & DT_SINGLELINE || lines.size() == 1) {
    // For one line: a rectangle from 10 to 50 with a line of 16 starts at 10 + (40 - 16) / 2 = 22.
    // DT_BOTTOM comes second and so wins if both are given.
    if (format & DT_VCENTER) top = rect->top + ((rect->bottom - rect->top) - lineH) / 2;
    if (format & DT_BOTTOM) top = rect->bottom - lineH;
  } else if (format & DT_VCENTER) {
    top = rect->top + ((rect->bottom - rect->top) - total) / 2;
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    int w = lineWidth(f, buf + l.start, l.len, extra);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + ((rect->right - rect->left) - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    // drawLine wants the baseline, hence the ascent added to the top of the line.
    drawLine(f, bmp, buf + l.start, l.len, x, top + (int)k * lineH + m.tmAscent, extra, colour, *rect);
  }
  return total;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!dc || dc->magic != kDCMagic) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color;
  return old;
}

COLORREF GetTextColor(HDC dc) { return dc && dc->magic == kDCMagic ? dc->textColor : CLR_INVALID; }

int SetBkMode(HDC dc, int mode) {
  // 0 can report failure because neither of the two modes has that value.
  if (!dc || dc->magic != kDCMagic || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int GetBkMode(HDC dc) { return dc && dc->magic == kDCMagic ? dc->bkMode : 0; }

int SetTextCharacterExtra(HDC dc, int extra) {
  // An extra of 0 or below is valid, so failure needs a value far outside the useful range.
  if (!dc || dc->magic != kDCMagic) return (int)0x80000000;
  int old = dc->charExtra;
  dc->charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC dc) { return dc && dc->magic == kDCMagic ? dc->charExtra : (int)0x80000000; }
