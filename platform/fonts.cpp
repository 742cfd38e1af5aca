// Fonts and text on every kind of DC: one table of the faces the program
// asks for and the DejaVu faces standing in, metrics derived from the face
// tables, glyphs drawn in one colour without smoothing on raster DCs
// (cached per font), the printer's drawn by cairo from the same files, TextOutA,
// ExtTextOutA and DrawTextA.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "paths.h"
#include "printing.h"

namespace platform {

namespace {

// A font file held open through FreeType. Copies share the handle and nothing is closed when one
// goes away, so the lists below can hold and move these freely.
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
  static auto* f = new Faces;
  // Tried again on the next call if it fails; meanwhile the null library makes openFace return
  // false.
  if (!f->library && FT_Init_FreeType(&f->library) != 0) f->library = nullptr;
  return *f;
}

// Leaves *out untouched on failure. The path is stored just as it was given, and findFile and
// AddFontResourceA compare that string to recognise a file they already have.
bool openFace(const std::string& file, Face* out) {
  Faces& fs = faces();
  if (!fs.library) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(fs.library, file.c_str(), 0, &face) != 0) return false;
  out->file = file;
  out->family = face->family_name ? face->family_name : "";
  out->style = face->style_name ? face->style_name : "";
  out->face = face;
  return true;
}

const char kSystemFolder[] = "/usr/share/fonts/truetype/dejavu/";

// A DejaVu face in its four forms: regular, bold, italic, bold italic.
struct Family {
  const char* family;
  // Indexed by form, the same as file: 0 regular, 1 bold, 2 italic, 3 both. The strings must equal
  // the style names in the font files, or an added face is not recognised.
  const char* style[4];
  const char* file[4];
};
const Family kSans = {"DejaVu Sans",
                      {"Book", "Bold", "Oblique", "Bold Oblique"},
                      {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}};
// Shares its family name with kSans; the style alone tells the two apart, so findFile has to
// compare both.
const Family kCondensed = {"DejaVu Sans",
                           {"Condensed", "Condensed Bold", "Condensed Oblique", "Condensed Bold Oblique"},
                           {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
                            "DejaVuSansCondensed-Oblique.ttf", "DejaVuSansCondensed-BoldOblique.ttf"}};
const Family kSerif = {"DejaVu Serif",
                       {"Book", "Bold", "Italic", "Bold Italic"},
                       {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}};
const Family kMono = {"DejaVu Sans Mono",
                      {"Book", "Bold", "Oblique", "Bold Oblique"},
                      {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                       "DejaVuSansMono-BoldOblique.ttf"}};

// The face names asked for (without case); any other is Sans.
const struct {
  const char* name;
  const Family* family;
  bool bold;  // the face is bold whatever the weight
} kFaceTable[] = {
    {"Arial", &kSans, false},
    {"Helvetica", &kSans, false},
    {"MS Sans Serif", &kSans, false},
    {"System", &kSans, false},
    {"Arial Narrow", &kCondensed, false},
    {"Times New Roman", &kSerif, false},
    {"Times", &kSerif, false},
    {"Courier New", &kMono, false},
    {"Courier", &kMono, false},
    // the toolkit's own faces
    {"Clearly Gothic", &kCondensed, false},
    {"Avian Bold", &kCondensed, true},
    {"LetterGothic", &kMono, false},
    {"DejaVu Sans", &kSans, false},
    {"DejaVu Sans Condensed", &kCondensed, false},
    {"DejaVu Serif", &kSerif, false},
    {"DejaVu Sans Mono", &kMono, false},
};

// Gives the face for one form of a family: an added one first, then a system file already open,
// then the file from the system folder. *file is set only together with a face.
FT_Face findFile(const Family& fam, int form, std::string* file) {
  Faces& fs = faces();
  for (const Face& f : fs.added)
    if (f.family == fam.family && f.style == fam.style[form]) {
      *file = f.file;
      return f.face;
    }
  std::string path = std::string(kSystemFolder) + fam.file[form];
  for (const Face& f : fs.system)
    if (f.file == path) {
      *file = f.file;
      return f.face;
    }
  Face f;
  if (!openFace(path, &f)) return nullptr;
  // Kept for the next font that asks for it. The handles are pointers to FreeType's objects, so
  // they survive the vector's growth.
  fs.system.push_back(f);
  *file = f.file;
  return f.face;
}

// Picks the family by name and the form by weight and slant. "Avian Bold" in italic at normal
// weight is made bold by its table entry and gets form 1 + 2 = 3,
// DejaVuSansCondensed-BoldOblique.ttf. If that cannot be opened, form 1 is tried, which keeps the
// weight and gives up the slant.
FT_Face findFace(const char* name, bool bold, bool italic, std::string* file) {
  const Family* fam = &kSans;
  for (const auto& e : kFaceTable)
    if (strcasecmp(e.name, name) == 0) {
      fam = e.family;
      bold = bold || e.bold;
      break;
    }
  int form = (bold ? 1 : 0) + (italic ? 2 : 0);
  if (FT_Face f = findFile(*fam, form, file)) return f;
  // Without the italic file, the upright one.
  if (italic)
    if (FT_Face f = findFile(*fam, form - 2, file)) return f;
  // There is no such second choice for an upright form: if its file cannot be opened, the font has
  // no face.
  return nullptr;
}

struct Glyph {
  // True after the first attempt whatever its outcome, so a failure is not repeated.
  bool made = false;
  bool missing = false;  // no glyph: drawn as nothing, the pen stays
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> on;  // width x rows, 1 where the glyph is set
};

// A font realised at one resolution.
struct Sized {
  // made with ok false records that the metrics could not be derived; sizedFor then returns null
  // without trying again.
  bool made = false;
  bool ok = false;
  FaceMetrics m;
  // -1 until the glyph is made, and still -1 afterwards if it is missing; advanceOf turns that
  // into 0.
  int advance[256];
  Glyph glyphs[256];
  Sized() { std::fill(std::begin(advance), std::end(advance), -1); }
};

constexpr int kScreenDpi = 96;
constexpr int kPrinterDpi = 300;

}  // namespace

// One font and its two realisations, each with its own metrics and glyphs, over a single face. The
// caches rest on the logfont and are not cleared, so it must stay as it is once the font has been
// used.
struct FontState {
  LOGFONTA logfont{};
  bool resolved = false;
  FT_Face face = nullptr;
  std::string file;
  Sized screen, printer;  // raster DCs at 96 units per inch, printing at 300
};

namespace {

FT_Face faceOf(FontState* f) {
  if (!f->resolved) {
    // Set before the search, so one attempt decides for good: a face added afterwards is not
    // picked up by this font.
    f->resolved = true;
    f->face = findFace(f->logfont.lfFaceName, f->logfont.lfWeight >= FW_SEMIBOLD, f->logfont.lfItalic != 0, &f->file);
  }
  return f->face;
}

// The metrics of a face at a logical height, as the system derives them
// from the face's tables.
bool deriveMetrics(FontState* f, int dpi, FaceMetrics* out) {
  FT_Face face = faceOf(f);
  if (!face) return false;
  const LOGFONTA& lf = f->logfont;
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  // Either table may be absent from a font, in which case the pointer is null; the lines below
  // then use the general values of the face.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double winAscent = os2 ? os2->usWinAscent : face->ascender;
  // The OS/2 value is a positive distance, while FreeType's descender is negative below the
  // baseline, hence the minus.
  double winDescent = os2 ? os2->usWinDescent : -face->descender;
  double cell = winAscent + winDescent;
  if (cell <= 0) cell = upem;
  // The em in pixels. A negative height is the em itself, a positive one the whole cell: with 2048
  // units to the em and a cell of 2400, 24 gives 24 * 2048 / 2400 = 20.48. A height of 0 means 12
  // points, which is 16 at 96 units per inch and 50 at 300.
  double em;
  if (lf.lfHeight < 0)
    em = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    em = lf.lfHeight * upem / cell;
  else
    em = 12.0 * dpi / 72;
  // Turns font units into pixels; the table values below are multiplied by it.
  double scale = em / upem;
  double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  double xScale = 1;
  // lfWidth asks for an average character width. If the face's own would be 8 and 6 is asked for,
  // widths shrink to 0.75. The sign is ignored.
  if (lf.lfWidth != 0) xScale = std::abs((double)lf.lfWidth) / (avg * scale);
  FaceMetrics m;
  m.em = em;
  m.xScale = xScale;
  TEXTMETRICA& tm = m.tm;
  tm.tmHeight = (LONG)std::lround(cell * scale);
  tm.tmAscent = (LONG)std::lround(winAscent * scale);
  // Taken as the remainder instead of being rounded by itself, so ascent and descent add up to the
  // height exactly.
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = tm.tmHeight - (LONG)std::lround(em);
  double hheaCell = hhea ? hhea->Ascender - hhea->Descender : cell;
  double gap = hhea ? hhea->Line_Gap : 0;
  // The line gap less what the Windows cell already has beyond the hhea cell, and not below 0. A
  // gap of 200 units with cells of 2400 and 2300 leaves 100 units.
  tm.tmExternalLeading = (LONG)std::max(0L, std::lround((gap - (cell - hheaCell)) * scale));
  tm.tmAveCharWidth = (LONG)std::lround(avg * scale * xScale);
  double maxAdvance = hhea ? hhea->advance_Width_Max : face->max_advance_width;
  tm.tmMaxCharWidth = (LONG)std::lround(maxAdvance * scale * xScale);
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = 32;
  tm.tmLastChar = 255;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = dpi;
  tm.tmPitchAndFamily = FT_IS_FIXED_WIDTH(face) ? 0 : 1;  // as the system has it: set for variable pitch
  // FreeType's position is negative below the baseline; turned round, a positive value means
  // downwards. The strikeout position keeps its sign and counts upwards.
  m.underlinePos = -face->underline_position * scale;
  // At least one pixel, so that the line does not vanish at small sizes.
  m.underlineThickness = std::max(face->underline_thickness * scale, 1.0);
  if (os2 && os2->yStrikeoutSize > 0) {
    m.strikeoutPos = os2->yStrikeoutPosition * scale;
    m.strikeoutThickness = std::max(os2->yStrikeoutSize * scale, 1.0);
  } else {
    // Without a strikeout in the OS/2 table, the line goes a third of the ascent above the
    // baseline.
    m.strikeoutPos = winAscent * scale / 3;
    m.strikeoutThickness = m.underlineThickness;
  }
  *out = m;
  return true;
}

// Derives the metrics for the screen or the printer on first use. The pointer leads into the
// FontState and is good as long as that is.
Sized* sizedFor(FontState* f, bool printer) {
  Sized& s = printer ? f->printer : f->screen;
  if (!s.made) {
    s.made = true;
    s.ok = deriveMetrics(f, printer ? kPrinterDpi : kScreenDpi, &s.m);
  }
  return s.ok ? &s : nullptr;
}

// The face set to a realised font's size; the face is shared, so this is
// done before each glyph is made.
FT_Face setSize(FontState* f, const Sized& s) {
  FT_Face face = faceOf(f);
  if (!face) return nullptr;
  // Sizes are in 64ths of a point, and at 72 dots per inch a point is a pixel: an em of 16 gives
  // 1024, and with an xScale of 0.75 a width of 768.
  FT_F26Dot6 h = (FT_F26Dot6)std::lround(s.m.em * 64), w = (FT_F26Dot6)std::lround(s.m.em * s.m.xScale * 64);
  // The minimum of 1 matters because FreeType reads a 0 as "the same as the other side".
  if (FT_Set_Char_Size(face, std::max<FT_F26Dot6>(w, 1), std::max<FT_F26Dot6>(h, 1), 72, 72) != 0) return nullptr;
  return face;
}

// The condensed face's own hints square the left side of its round letters
// at 10 pixels to the em in one-bit drawing ("O" reads as "D"); there the
// auto-hinter draws it, in its light form, which fits the rows only and so
// keeps the advances within a pixel of the face's own.
bool condensedBook(FT_Face face) {
  // Fits only the upright regular style, not the bold or oblique ones. Both names are checked
  // first, since FreeType may leave them null.
  return face->family_name && face->style_name && std::strcmp(face->family_name, kCondensed.family) == 0 &&
         std::strcmp(face->style_name, kCondensed.style[0]) == 0;
}

// Reads the size currently set on the face, so setSize must have run before.
bool autoHinted(FT_Face face) { return face->size->metrics.y_ppem == 10 && condensedBook(face); }

// One-bit drawing of the condensed face also fills the rounded corners of
// its figures at small sizes, and an "8" reads as "B" in a table of numbers. A corner of a
// figure's ink the outline covers less than this (of 255) is round there,
// and is left clear; square corners (the foot of a "1", the top of a "7")
// are covered well above it.
constexpr int kRoundCorner = 160;

// Draws the figure a second time in grey and clears those corners of the one-bit glyph that the
// outline hardly covers. This overwrites the face's slot, so the caller must have copied its
// bitmap and advance already. If the grey drawing fails, the glyph stays as it was.
void roundDigitCorners(FT_Face face, unsigned char c, FT_Int32 load, Glyph* g) {
  if (g->width < 3 || g->rows < 3) return;
  if (FT_Load_Char(face, c, load) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& grey = slot->bitmap;
  if (grey.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  auto coverage = [&](int col, int row) {
    // The two bitmaps may start at different places, so a pixel is carried over by way of the pen
    // and the baseline. With g->left 1 and the grey left 0, column 0 is grey column 1. Outside the
    // grey bitmap the coverage counts as 0.
    const int x = col + g->left - slot->bitmap_left, y = row - g->top + slot->bitmap_top;
    if (x < 0 || y < 0 || x >= (int)grey.width || y >= (int)grey.rows) return 0;
    return (int)grey.buffer[(ptrdiff_t)y * grey.pitch + x];
  };
  // The box of the ink starts inside out. Without any set pixel it stays so, and the size test
  // below returns.
  int left = g->width, right = -1, top = g->rows, bottom = -1;
  for (int row = 0; row < g->rows; ++row)
    for (int col = 0; col < g->width; ++col)
      if (g->on[(size_t)row * g->width + col]) {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
  // The box must be at least three pixels each way, so that its four corners are separate and have
  // something between them.
  if (right - left < 2 || bottom - top < 2) return;
  for (int row : {top, bottom})
    for (int col : {left, right}) {
      uint8_t& on = g->on[(size_t)row * g->width + col];
      // Pixels are only ever cleared: a corner covered 150 of 255 goes, one covered 200 stays.
      if (on && coverage(col, row) < kRoundCorner) on = 0;
    }
}

// Makes a character on first use and keeps it in the realised font, one byte per pixel, with its
// advance beside it for advanceOf. The reference stays good as long as the FontState does.
const Glyph& glyphOf(FontState* f, Sized& s, unsigned char c) {
  Glyph& g = s.glyphs[c];
  if (g.made) return g;
  g.made = true;
  FT_Face face = setSize(f, s);
  // The program's text is Latin-1, whose codes are the characters' own.
  FT_Int32 load = face && autoHinted(face) ? FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT : FT_LOAD_TARGET_MONO;
  // Loading and rendering are separate steps, so that the auto-hinted outline can still be drawn
  // in one bit. A failure of either marks the glyph missing and leaves its advance at -1.
  if (!face || FT_Load_Char(face, c, load) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
    g.missing = true;
    return g;
  }
  FT_GlyphSlot slot = face->glyph;
  // A reference into the face's slot, not a copy: it holds this glyph only until the next load.
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = (int)bm.width;
  g.rows = (int)bm.rows;
  // Rounded from 64ths of a pixel: 480 becomes 512 >> 6 = 8.
  g.advance = (int)((slot->advance.x + 32) >> 6);
  g.on.assign((size_t)g.width * g.rows, 0);
  for (int row = 0; row < g.rows; ++row) {
    // The pitch is signed and may include padding, so rows are found through it and not through
    // the width.
    const unsigned char* src = bm.buffer + (ptrdiff_t)row * bm.pitch;
    for (int col = 0; col < g.width; ++col)
      g.on[(size_t)row * g.width + col] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                              ? (src[col >> 3] & (0x80 >> (col & 7))) != 0
                                              : src[col] >= 128;
  }
  // Has to follow the copying above, because it loads the character again into the same slot.
  if (condensedBook(face) && c >= '0' && c <= '9') roundDigitCorners(face, c, load, &g);
  s.advance[c] = g.advance;
  return g;
}

// Measures by making the glyph, so measured and drawn widths come from the same number. A missing
// glyph measures 0, as drawRun moves the pen.
int advanceOf(FontState* f, Sized& s, unsigned char c) {
  if (s.advance[c] < 0) glyphOf(f, s, c);
  return std::max(s.advance[c], 0);
}

FontState* stateOf(PlatformObject* font) {
  if (!isObject(font) || font->kind != PlatformObject::Font) return nullptr;
  return font->font;
}

// The system font of the printer is its own: 12 points of Sans Mono.
FontState* dcFont(HDC dc) {
  if (!isDC(dc)) return nullptr;
  // Only the stock system font is replaced on a printer DC; a font the program selected is used as
  // it is.
  if (dc->print && dc->font == stockObject(SYSTEM_FONT)) return stateOf(printerSystemFont());
  return stateOf(dc->font);
}

// The printer, and memory DCs made for it, take 12 points at 300 units
// per inch for a height of 0.
bool printerSized(HDC dc) { return dc->print || dc->forPrinter; }

COLORREF colourFor(HDC dc, COLORREF c) { return trueColourOf(dc, c); }

// A bar in logical units (a background cell, an underline) in a colour.
void fillBar(HDC dc, double l, double t, double r, double b, COLORREF colour, const RECT* clip) {
  // Rounded outwards, so a thin bar does not disappear: 10.2 to 11.1 covers 10 to 12. An empty box
  // draws nothing.
  RECT box{(LONG)std::floor(l), (LONG)std::floor(t), (LONG)std::ceil(r), (LONG)std::ceil(b)};
  if (box.right <= box.left || box.bottom <= box.top) return;
  if (dc->print) {
    printFill(dc, box, colourFor(dc, colour), nullptr);
    return;
  }
  Raster ras;
  if (!rasterOf(dc, &ras)) return;
  if (clip) {
    RECT c = deviceRect(dc, *clip);
    // The raster's own clip is narrowed, not replaced, so the bar stays inside both.
    ras.clip = {std::max(ras.clip.left, c.left), std::max(ras.clip.top, c.top), std::min(ras.clip.right, c.right),
                std::min(ras.clip.bottom, c.bottom)};
  }
  rasterFill(ras, deviceRect(dc, box), pixelFor(dc, ras, colour));
  ras.finish();
}

// One run of text with its left end at x and its baseline at y (logical
// units); dx gives each character's advance when not null.
bool drawRun(HDC dc, double x, double baseline, const char* text, int count, const int* dx, const RECT* clip,
             double* width) {
  FontState* f = dcFont(dc);
  if (!f) return false;
  // The printer draws the glyphs itself; here just the width is worked out, from dx if it is
  // given.
  if (dc->print) {
    *width = (double)textWidth(dc, text, count);
    if (dx) {
      *width = 0;
      for (int i = 0; i < count; ++i) *width += dx[i];
    }
    return printGlyphs(dc, x, baseline, text, count, colourFor(dc, dc->textColor), dx, clip);
  }
  Sized* s = sizedFor(f, printerSized(dc));
  if (!s) return false;
  Raster r;
  // With no raster to draw on, a screen DC reports success with nothing drawn, and any other DC
  // fails.
  if (!rasterOf(dc, &r)) return dc->screen;
  if (clip) {
    RECT c = deviceRect(dc, *clip);
    r.clip = {std::max(r.clip.left, c.left), std::max(r.clip.top, c.top), std::min(r.clip.right, c.right),
              std::min(r.clip.bottom, c.bottom)};
  }
  uint32_t v = pixelFor(dc, r, dc->textColor);
  // The position is turned into device pixels once. From here the pen moves in whole pixels, by
  // the same advances that textWidth adds up.
  POINT at = devicePoint(dc, (int)std::lround(x), (int)std::lround(baseline));
  int pen = at.x;
  // 8-bit bitmaps, the common case, are written here row by row; the rest
  // pixel by pixel through the raster.
  const bool plain8 = !r.surface && r.bmp && r.bits == 8;
  for (int i = 0; i < count; ++i) {
    const Glyph& g = glyphOf(f, *s, (unsigned char)text[i]);
    if (!g.missing) {
      int gx = pen + g.left, gy = at.y - g.top;
      // The columns inside the clip are found before the loop: with gx at -3 and the clip starting
      // at 0, drawing begins at column 3.
      const int c0 = std::max(0, (int)r.clip.left - gx), c1 = std::min(g.width, (int)r.clip.right - gx);
      for (int row = 0; row < g.rows && c0 < c1; ++row) {
        const int y = gy + row;
        if (y < r.clip.top || y >= r.clip.bottom) continue;
        const uint8_t* on = g.on.data() + (size_t)row * g.width;
        if (!plain8) {
          for (int col = c0; col < c1; ++col)
            if (on[col]) r.set(gx + col, y, v);
          continue;
        }
        uint8_t* out = r.bmp->row(y) + gx;
        bool any = false;
        for (int col = c0; col < c1; ++col)
          if (on[col]) {
            out[col] = (uint8_t)v;
            any = true;
          }
        // These rows are written without r.set, so the touched range is widened here before
        // finish. bottom is exclusive, hence y + 1.
        if (any) {
          r.top = std::min(r.top, y);
          r.bottom = std::max(r.bottom, y + 1);
        }
      }
    }
    // dx replaces both the advance and the extra space. Without it, a missing glyph still gets the
    // extra, as in textWidth.
    pen += dx ? dx[i] : (g.missing ? 0 : g.advance) + dc->charExtra;
  }
  r.finish();
  *width = pen - at.x;
  return true;
}

}  // namespace

bool fontMetrics(HDC dc, FaceMetrics* out) {
  FontState* f = dcFont(dc);
  if (!f) return false;
  Sized* s = sizedFor(f, printerSized(dc));
  if (!s) return false;
  *out = s->m;
  return true;
}

// Hands out the FT_Face as an untyped pointer. It stays in the shared list and may serve other
// fonts, so the caller must not close it.
void* fontFace(HDC dc, std::string* file) {
  FontState* f = dcFont(dc);
  if (!f || !faceOf(f)) return nullptr;
  if (file) *file = f->file;
  return f->face;
}

int textWidth(HDC dc, const char* text, int count) {
  FontState* f = dcFont(dc);
  if (!f || !text || count <= 0) return 0;
  // The printer's advances are added up as fractions and rounded once at the end, so the error
  // does not grow with the length of the text.
  if (dc->print) return (int)std::lround(printAdvance(dc, text, count) + (double)dc->charExtra * count);
  Sized* s = sizedFor(f, printerSized(dc));
  if (!s) return 0;
  int w = 0;
  for (int i = 0; i < count; ++i) w += advanceOf(f, *s, (unsigned char)text[i]) + dc->charExtra;
  return w;
}

// Leaves *out as it was if the font has no state, so the caller should fill it beforehand.
void fontLogfont(const PlatformObject* font, LOGFONTA* out) {
  if (font && font->font) *out = font->font->logfont;
}

const char* fontFile(HFONT font) {
  FontState* f = stateOf(font);
  if (!f) return "";
  // The face is looked for here if nothing has needed it yet; without that the file would still be
  // empty.
  faceOf(f);
  return f->file.c_str();
}

namespace printing {

// Measures with the printer's advances through a font and a DC made for this call alone.
int TextWidth(const char* face, int height, int weight, bool italic, const std::string& text) {
  HFONT font = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, face);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  int w = (int)std::lround(printAdvance(dc, text.data(), (int)text.size()));
  // The old font goes back in first, so the new one is no longer selected when it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return w;
}

}  // namespace printing

}  // namespace platform

using namespace platform;

// Stands where FontState is fully defined, which delete needs to release its strings and glyphs.
PlatformObject::~PlatformObject() { delete font; }

int AddFontResourceA(LPCSTR file) {
  if (!file || !*file) return 0;
  // The translated path is what is stored and compared, so a file added twice is opened once and
  // reported as 1 both times.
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
  // Guards against a name that fills the array without a terminator; the copy into faceName below
  // relies on it.
  o->font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  // What the recording printer reads.
  o->faceName = o->font->logfont.lfFaceName;
  o->fontHeight = lf->lfHeight;
  // A weight of 0 is recorded as normal here, while the logfont keeps the 0 it was given.
  o->fontWeight = lf->lfWeight ? lf->lfWeight : FW_NORMAL;
  o->fontItalic = lf->lfItalic != 0;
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
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face ? face : "");
  return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* m) {
  FaceMetrics fm;
  if (!m || !fontMetrics(dc, &fm)) return FALSE;
  *m = fm.tm;
  return TRUE;
}

// Gives the name the font was created with, not that of the DejaVu face drawn for it. For "Arial"
// a null buffer returns 6, the terminator included; a buffer of 4 receives "Ari" and returns 3.
int GetTextFaceA(HDC dc, int size, LPSTR name) {
  FontState* f = dcFont(dc);
  if (!f) return 0;
  int n = (int)std::strlen(f->logfont.lfFaceName);
  if (!name) return n + 1;
  if (size <= 0) return 0;
  int k = std::min(n, size - 1);
  std::memcpy(name, f->logfont.lfFaceName, (size_t)k);
  name[k] = 0;
  return k;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  FaceMetrics m;
  // fontMetrics also rejects a DC without a usable font, so textWidth's 0 for an empty text is not
  // confused with a failure.
  if (!text || !size || count < 0 || !fontMetrics(dc, &m)) return FALSE;
  size->cx = textWidth(dc, text, count);
  size->cy = m.tm.tmHeight;
  return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}

// Draws in layers: the opaque rectangle, the cell behind the text, the glyphs, then underline and
// strikeout. The order matters, since each layer covers the one before.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  if (!isDC(dc)) return FALSE;
  if (count && !text) return FALSE;
  if (dc->print && !printActive(dc)) return FALSE;
  FaceMetrics m;
  if (!fontMetrics(dc, &m)) return FALSE;
  // Done before the text is looked at, so a call with no characters still fills the rectangle.
  if ((options & ETO_OPAQUE) && rect) fillBar(dc, rect->left, rect->top, rect->right, rect->bottom, dc->bkColor, nullptr);
  const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
  int n = (int)count;
  double w = 0;
  if (dx)
    for (int i = 0; i < n; ++i) w += dx[i];
  else
    w = textWidth(dc, text, n);
  UINT align = dc->textAlign;
  double left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so it is compared in full and first. With x at 100 and
  // a width of 40, centred text starts at 80 and right-aligned text at 60.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - w / 2;
  else if (align & TA_RIGHT)
    left = x - w;
  double baseline = y + m.tm.tmAscent;
  // TA_BASELINE likewise contains the bit of TA_BOTTOM and must be tested before it.
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = y;
  else if (align & TA_BOTTOM)
    baseline = y - m.tm.tmDescent;
  if (dc->print) left = std::round(left);
  if (dc->bkMode == OPAQUE && n > 0)
    fillBar(dc, left, baseline - m.tm.tmAscent, left + w, baseline + m.tm.tmDescent, dc->bkColor, clip);
  if (dc->print && n > 0) printNoteText(dc, text, n, x, y);
  double drawn = 0;
  if (n > 0 && !drawRun(dc, left, baseline, text, n, dx, clip, &drawn)) return FALSE;
  const LOGFONTA& lf = dcFont(dc)->logfont;
  if (lf.lfUnderline && n > 0) {
    // The position is the middle of the line, so half its thickness is taken off to find the top.
    double top = baseline + std::round(m.underlinePos - m.underlineThickness / 2);
    fillBar(dc, left, top, left + w, top + std::max(1.0, std::round(m.underlineThickness)), dc->textColor, clip);
  }
  if (lf.lfStrikeOut && n > 0) {
    double top = baseline - std::round(m.strikeoutPos + m.strikeoutThickness / 2);
    fillBar(dc, left, top, left + w, top + std::max(1.0, std::round(m.strikeoutThickness)), dc->textColor, clip);
  }
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // Refused before the cast, which would turn a negative count into a huge one.
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

namespace {

// A line of DrawTextA: its text and the letter a prefix underlines.
struct TextLine {
  std::string text;
  int underline = -1;
};

}  // namespace

// Works in three passes: the text is split into paragraphs with prefixes and tabs resolved, the
// paragraphs are broken into lines, and the lines are either measured for DT_CALCRECT or drawn
// through ExtTextOutA.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  FaceMetrics m;
  if (!text || !rect || !fontMetrics(dc, &m)) return 0;
  size_t len = count < 0 ? std::strlen(text) : (size_t)count;
  const int lineH = m.tm.tmHeight;
  const bool single = format & DT_SINGLELINE;

  // The text as shown: prefixes taken out, tabs expanded, split at line
  // ends; each character keeps whether a prefix underlines it.
  std::vector<TextLine> paragraphs(1);
  for (size_t i = 0; i < len; ++i) {
    char c = text[i];
    TextLine& cur = paragraphs.back();
    if (!single && (c == '\r' || c == '\n')) {
      // A carriage return with a line feed is one line end, not two.
      if (c == '\r' && i + 1 < len && text[i + 1] == '\n') ++i;
      paragraphs.emplace_back();
      continue;
    }
    // "&&" shows one ampersand; a single one marks the next character, so "Save &As" underlines
    // index 5. A later mark in the same paragraph replaces an earlier one, and an ampersand at the
    // very end is dropped.
    if (c == '&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < len && text[i + 1] == '&') {
        cur.text += '&';
        ++i;
      } else if (i + 1 < len) {
        cur.underline = (int)cur.text.size();
      }
      continue;
    }
    if (c == '\t' && (format & DT_EXPANDTABS)) {
      // Adds at least one blank and stops at a multiple of 8 characters: after "ab" the text goes
      // on at 8, after eight characters at 16.
      do cur.text += ' ';
      while (cur.text.size() % 8);
      continue;
    }
    cur.text += c;
  }

  // Lines broken at blanks to the rectangle's width.
  std::vector<TextLine> lines;
  const int boxW = rect->right - rect->left;
  auto width = [&](const std::string& s, size_t from, size_t n) { return textWidth(dc, s.data() + from, (int)n); };
  for (const TextLine& p : paragraphs) {
    if (!(format & DT_WORDBREAK) || single) {
      lines.push_back(p);
      continue;
    }
    size_t pos = 0;
    const std::string& s = p.text;
    // Keeps an empty paragraph as an empty line, which the loop below would not produce.
    if (s.empty()) lines.push_back(p);
    while (pos < s.size()) {
      // The longest run of whole words that fits; a word too long for the
      // line stands alone.
      size_t end = pos, fit = pos;
      while (end < s.size()) {
        size_t wordEnd = end;
        while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
        // The first word is accepted whatever its width, which also guarantees progress. With
        // 7-pixel letters and a box of 63, "one two" (49) fits and "one two three" (91) does not,
        // so the line ends after "two".
        if (width(s, pos, wordEnd - pos) > boxW && fit > pos) break;
        fit = end = wordEnd;
      }
      size_t shown = fit;
      while (shown > pos && s[shown - 1] == ' ') --shown;
      TextLine line;
      line.text = s.substr(pos, shown - pos);
      // The underline's index is made relative to the line that holds it; the other lines keep -1.
      if (p.underline >= (int)pos && p.underline < (int)shown) line.underline = p.underline - (int)pos;
      lines.push_back(line);
      pos = fit;
      while (pos < s.size() && s[pos] == ' ') ++pos;
    }
  }

  const int total = (int)lines.size() * lineH;
  int widest = 0;
  for (const TextLine& l : lines) widest = std::max(widest, width(l.text, 0, l.text.size()));
  // Only the rectangle is changed and nothing is drawn. The alignment decides which side stays: a
  // box from 0 to 100 centred around a width of 41 becomes 30 to 71.
  if (format & DT_CALCRECT) {
    if (format & DT_CENTER) {
      int mid = (rect->left + rect->right) / 2;
      rect->left = mid - widest / 2;
      rect->right = rect->left + widest;
    } else if (format & DT_RIGHT) {
      rect->left = rect->right - widest;
    } else {
      rect->right = rect->left + widest;
    }
    rect->bottom = rect->top + total;
    return total;
  }

  int top = rect->top;
  if (single || lines.size() == 1) {
    if (format & DT_VCENTER) top = rect->top + ((rect->bottom - rect->top) - lineH) / 2;
    if (format & DT_BOTTOM) top = rect->bottom - lineH;
  } else if (format & DT_VCENTER) {
    top = rect->top + ((rect->bottom - rect->top) - total) / 2;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  UINT align = dc->textAlign;
  // The x and y below are the top left of each line, so the DC's own alignment must be out of the
  // way. It is put back after the loop, and a return added in between would lose it.
  dc->textAlign = TA_LEFT | TA_TOP;
  for (size_t k = 0; k < lines.size(); ++k) {
    const TextLine& l = lines[k];
    int w = width(l.text, 0, l.text.size());
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (boxW - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    int y = top + (int)k * lineH;
    ExtTextOutA(dc, x, y, clip ? ETO_CLIPPED : 0, clip, l.text.data(), (UINT)l.text.size(), nullptr);
    if (l.underline >= 0 && l.underline < (int)l.text.size()) {
      int at = x + width(l.text, 0, (size_t)l.underline);
      // textWidth counts the extra space after the letter; taking it off leaves the bar as wide as
      // the letter alone.
      int cw = width(l.text, (size_t)l.underline, 1) - dc->charExtra;
      double bar = y + m.tm.tmAscent + std::round(m.underlinePos - m.underlineThickness / 2);
      fillBar(dc, at, bar, at + cw, bar + std::max(1.0, std::round(m.underlineThickness)), dc->textColor, clip);
    }
  }
  dc->textAlign = align;
  return total;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!isDC(dc)) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color;
  return old;
}

COLORREF GetTextColor(HDC dc) { return isDC(dc) ? dc->textColor : CLR_INVALID; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!isDC(dc)) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  dc->bkColor = color;
  return old;
}

COLORREF GetBkColor(HDC dc) { return isDC(dc) ? dc->bkColor : CLR_INVALID; }

int SetBkMode(HDC dc, int mode) {
  if (!isDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int GetBkMode(HDC dc) { return isDC(dc) ? dc->bkMode : 0; }

UINT SetTextAlign(HDC dc, UINT align) {
  // 0 is a valid alignment (left and top), so failure is reported as GDI_ERROR.
  if (!isDC(dc)) return GDI_ERROR;
  UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

UINT GetTextAlign(HDC dc) { return isDC(dc) ? dc->textAlign : GDI_ERROR; }

int SetTextCharacterExtra(HDC dc, int extra) {
  if (!isDC(dc)) return (int)0x80000000;
  int old = dc->charExtra;
  dc->charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC dc) { return isDC(dc) ? dc->charExtra : (int)0x80000000; }
