// fontbake: renders a TrueType face with FreeType into a bitmap font.
//
//   fontbake OUT.FNX FACE.ttf PIXELS [FIRST COUNT] [--glyphs LIST]
//       the drawing library's "FNX:" image (proportional, one bit per pixel):
//       17-byte header, glyph offset table (u16 per character, from the
//       glyph data), width table (a byte per character), then the glyphs,
//       rows from the top, most significant bit first, padded to bytes.
//       --glyphs: a list of lines "CODE TEXT" giving codes above 127 a
//       glyph of their own, the text's characters side by side (a position
//       and its digits in one code each); other codes above 127 are blank.
//   fontbake --fnt OUT FACE.ttf PIXELS [FIRST COUNT] [--fixed] [--bytes]
//            [--letters-two-below]
//       the action game's "FNT:" file: magic, size, then an 18-byte header
//       (offsets of the glyph offset table, the width table and the bitmap
//       data; kind: bit 0 proportional, bit 1 one byte per pixel; underline
//       row; first code; count; fixed width; height) and its tables.
//       --fixed: every glyph as wide as the widest; --bytes: one byte per
//       pixel, the coverage in four levels (1 faint .. 4 full), which the
//       game draws in its four multicolour colours; --letters-two-below: the
//       codes 63-88 hold the letters A-Z (the scoreboard writes names so).
//   fontbake --digits OUT FACE.ttf WIDTH HEIGHT
//       the digits 0-9 as ten WIDTH x HEIGHT pictures one after the other,
//       one byte per pixel (1 ink, 0 none), rows from the top: the face is
//       scaled so that every digit's ink fits, each digit sits on the bottom
//       row and in the middle, and the 1 keeps clear of the first column
//       (the game lays two digits over each other by one column).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vosk/io/bytes.h"

namespace {

struct Glyph {
  int width = 0;
  std::vector<unsigned char> coverage;  // height x width, 0-255
};

int fail(const std::string& why) {
  std::fprintf(stderr, "fontbake: %s\n", why.c_str());
  return 1;
}

struct Face {
  int height = 0, ascender = 0, descender = 0;
  std::vector<Glyph> glyphs;
};

// Renders the codes [first, first + count) (the character of code c is
// charOf(c)), one bit per pixel or with grey coverage.
bool render(const char* face, int pixels, int first, int count, bool grey, int (*charOf)(int), Face* out,
            std::string* why) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    *why = "FreeType does not start";
    return false;
  }
  FT_Face f;
  if (FT_New_Face(lib, face, 0, &f)) {
    FT_Done_FreeType(lib);
    *why = std::string("cannot read the face ") + face;
    return false;
  }
  FT_Set_Pixel_Sizes(f, 0, (FT_UInt)pixels);
  out->ascender = (int)(f->size->metrics.ascender >> 6);
  out->descender = (int)(-(f->size->metrics.descender >> 6));
  out->height = out->ascender + out->descender;
  if (out->height < 1 || out->height > 255) {
    FT_Done_Face(f);
    FT_Done_FreeType(lib);
    *why = "the face gives no usable height";
    return false;
  }
  const int height = out->height;
  out->glyphs.assign((size_t)count, Glyph());
  int spaceWidth = 1;
  const FT_Int32 flags = grey ? FT_LOAD_RENDER : (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  for (int i = 0; i < count; ++i) {
    int code = charOf(first + i);
    Glyph& g = out->glyphs[(size_t)i];
    bool drawn = code > 32 && code != 127;
    if (FT_Load_Char(f, code == 127 ? ' ' : (FT_ULong)code, flags)) {
      g.width = spaceWidth;
      g.coverage.assign((size_t)height * (size_t)g.width, 0);
      continue;
    }
    FT_GlyphSlot s = f->glyph;
    int advance = (int)((s->advance.x + 32) >> 6);
    int left = s->bitmap_left < 0 ? 0 : s->bitmap_left;
    int w = advance;
    if (drawn && left + (int)s->bitmap.width > w) w = left + (int)s->bitmap.width;
    if (w < 1) w = 1;
    if (w > 255) w = 255;
    if (code == 32) spaceWidth = w;
    g.width = w;
    g.coverage.assign((size_t)height * (size_t)w, 0);
    if (!drawn) continue;
    const FT_Bitmap& b = s->bitmap;
    int top = out->ascender - s->bitmap_top;
    for (unsigned r = 0; r < b.rows; ++r) {
      int y = top + (int)r;
      if (y < 0 || y >= height) continue;
      const unsigned char* src = b.buffer + (ptrdiff_t)r * b.pitch;
      for (unsigned c = 0; c < b.width; ++c) {
        int x = left + (int)c;
        if (x >= w) continue;
        unsigned char v = grey ? src[c] : (((src[c >> 3] >> (7 - (c & 7))) & 1) ? 255 : 0);
        g.coverage[(size_t)y * (size_t)w + (size_t)x] = v;
      }
    }
  }
  FT_Done_Face(f);
  FT_Done_FreeType(lib);
  return true;
}

int sameCode(int c) { return c; }
int lettersTwoBelow(int c) { return c >= 63 && c <= 88 ? c + 2 : c; }

bool writeOut(const char* out, const std::vector<unsigned char>& image) {
  std::string tmp = std::string(out) + ".tmp";
  FILE* o = std::fopen(tmp.c_str(), "wb");
  if (!o) return false;
  bool ok = std::fwrite(image.data(), 1, image.size(), o) == image.size();
  ok = std::fclose(o) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), out) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// One bit per pixel rows of a glyph, most significant bit first.
std::vector<unsigned char> bitRows(const Glyph& g, int height, int width) {
  size_t pitch = ((size_t)width + 7) / 8;
  std::vector<unsigned char> rows(pitch * (size_t)height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < g.width && x < width; ++x)
      if (g.coverage[(size_t)y * (size_t)g.width + (size_t)x] >= 128)
        rows[(size_t)y * pitch + (size_t)(x >> 3)] |= (unsigned char)(0x80 >> (x & 7));
  return rows;
}

// Reads the glyph list: "CODE TEXT" lines (blank lines and lines starting
// with '#' skipped), codes 128-255, texts of printable characters.
bool readGlyphList(const char* path, std::vector<std::pair<int, std::string>>* out, std::string* why) {
  FILE* f = std::fopen(path, "r");
  if (!f) return (*why = std::string("cannot read ") + path), false;
  char line[256];
  int n = 0;
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, f)) {
    ++n;
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (l.empty() || l[0] == '#') continue;
    size_t gap = l.find(' ');
    int code = gap == std::string::npos ? -1 : std::atoi(l.substr(0, gap).c_str());
    std::string text = gap == std::string::npos ? "" : l.substr(gap + 1);
    bool printable = !text.empty();
    for (char c : text) printable = printable && c > 32 && c < 127;
    if (code < 128 || code > 255 || !printable) {
      *why = std::string(path) + ":" + std::to_string(n) + ": a line is a code 128-255 and a text";
      ok = false;
    } else {
      out->emplace_back(code, text);
    }
  }
  std::fclose(f);
  return ok;
}

// A glyph made of the glyphs of a text's characters side by side.
Glyph joinGlyphs(const Face& ascii, int first, const std::string& text, int height) {
  Glyph g;
  for (char c : text) g.width += ascii.glyphs[(size_t)((unsigned char)c - first)].width;
  if (g.width > 255) g.width = 255;
  g.coverage.assign((size_t)height * (size_t)g.width, 0);
  int x0 = 0;
  for (char c : text) {
    const Glyph& part = ascii.glyphs[(size_t)((unsigned char)c - first)];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < part.width && x0 + x < g.width; ++x)
        g.coverage[(size_t)y * (size_t)g.width + (size_t)(x0 + x)] = part.coverage[(size_t)y * (size_t)part.width + (size_t)x];
    x0 += part.width;
  }
  return g;
}

int fnx(int argc, char** argv) {
  const char* list = nullptr;
  if (argc >= 6 && std::strcmp(argv[argc - 2], "--glyphs") == 0) {
    list = argv[argc - 1];
    argc -= 2;
  }
  if (argc != 4 && argc != 6) return fail("usage: fontbake OUT.FNX FACE.ttf PIXELS [FIRST COUNT] [--glyphs LIST]");
  const char* out = argv[1];
  int pixels = std::atoi(argv[3]);
  int first = argc == 6 ? std::atoi(argv[4]) : 32;
  int count = argc == 6 ? std::atoi(argv[5]) : 96;
  if (pixels < 4 || pixels > 64) return fail("PIXELS must lie between 4 and 64");
  if (first < 0 || first > 255 || count < 1 || first + count > 256) return fail("FIRST and COUNT must fit 0-255");
  Face face;
  std::string why;
  if (!render(argv[2], pixels, first, count, false, sameCode, &face, &why)) return fail(why);
  if (list) {
    std::vector<std::pair<int, std::string>> glyphs;
    if (!readGlyphList(list, &glyphs, &why)) return fail(why);
    if (first > 33 || first + count <= 126) return fail("a glyph list needs the printable characters in the font");
    // The codes above 127 are blank unless the list names them.
    for (int code = std::max(first, 128); code < first + count; ++code) {
      Glyph& g = face.glyphs[(size_t)(code - first)];
      g = face.glyphs[(size_t)(' ' - first)];
    }
    for (const auto& [code, text] : glyphs) {
      if (code >= first + count) return fail("the glyph list names code " + std::to_string(code) + " past the font");
      face.glyphs[(size_t)(code - first)] = joinGlyphs(face, first, text, face.height);
    }
  }
  size_t offsets = 17, widths = offsets + 2 * (size_t)count, data = widths + (size_t)count;
  std::vector<unsigned char> image(data, 0);
  std::memcpy(image.data(), "FNX:", 4);
  image[4] = 1;  // proportional, one bit per pixel
  image[5] = 0;
  image[6] = (unsigned char)face.glyphs[0].width;
  image[7] = (unsigned char)face.height;
  image[8] = (unsigned char)(face.ascender < face.height ? face.ascender : face.height - 1);
  image[9] = (unsigned char)first;
  image[10] = (unsigned char)count;
  PutLe16(image.data() + 11, (unsigned)offsets);
  PutLe16(image.data() + 13, (unsigned)widths);
  PutLe16(image.data() + 15, (unsigned)data);
  for (int i = 0; i < count; ++i) {
    const Glyph& g = face.glyphs[(size_t)i];
    size_t at = image.size() - data;
    if (at > 0xFFFF) return fail("the glyphs do not fit 16-bit offsets");
    PutLe16(image.data() + offsets + 2 * (size_t)i, (unsigned)at);
    image[widths + (size_t)i] = (unsigned char)g.width;
    std::vector<unsigned char> rows = bitRows(g, face.height, g.width);
    image.insert(image.end(), rows.begin(), rows.end());
  }
  return writeOut(out, image) ? 0 : fail(std::string("cannot write ") + out);
}

int fnt(int argc, char** argv) {
  std::vector<std::string> pos;
  bool fixed = false, bytes = false, shifted = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--fixed")
      fixed = true;
    else if (a == "--bytes")
      bytes = true;
    else if (a == "--letters-two-below")
      shifted = true;
    else
      pos.push_back(a);
  }
  if (pos.size() != 3 && pos.size() != 5)
    return fail("usage: fontbake --fnt OUT FACE.ttf PIXELS [FIRST COUNT] [--fixed] [--bytes] [--letters-two-below]");
  const char* out = pos[0].c_str();
  int pixels = std::atoi(pos[2].c_str());
  int first = pos.size() == 5 ? std::atoi(pos[3].c_str()) : 32;
  int count = pos.size() == 5 ? std::atoi(pos[4].c_str()) : 95;
  if (pixels < 4 || pixels > 64) return fail("PIXELS must lie between 4 and 64");
  if (first < 0 || first > 255 || count < 1 || first + count > 256) return fail("FIRST and COUNT must fit 0-255");
  Face face;
  std::string why;
  if (!render(pos[1].c_str(), pixels, first, count, bytes, shifted ? lettersTwoBelow : sameCode, &face, &why))
    return fail(why);
  int widest = 1;
  for (const Glyph& g : face.glyphs) widest = g.width > widest ? g.width : widest;
  // The block: header, then for proportional fonts the offset and width
  // tables, then the bitmap data.
  const size_t header = 18;
  size_t offsets = fixed ? 0 : header, widths = fixed ? 0 : header + 2 * (size_t)count;
  size_t data = fixed ? header : widths + (size_t)count;
  std::vector<unsigned char> block(data, 0);
  PutLe32(block.data() + 0, (uint32_t)offsets);
  PutLe32(block.data() + 4, (uint32_t)widths);
  PutLe32(block.data() + 8, (uint32_t)data);
  block[12] = (unsigned char)((fixed ? 0 : 1) | (bytes ? 2 : 0));
  block[13] = (unsigned char)(face.ascender < face.height ? face.ascender : face.height - 1);  // under the baseline
  block[14] = (unsigned char)first;
  block[15] = (unsigned char)count;
  block[16] = (unsigned char)(fixed ? widest : 0);
  block[17] = (unsigned char)face.height;
  for (int i = 0; i < count; ++i) {
    const Glyph& g = face.glyphs[(size_t)i];
    const int w = fixed ? widest : g.width;
    if (!fixed) {
      size_t at = block.size() - data;
      if (at > 0xFFFF) return fail("the glyphs do not fit 16-bit offsets");
      PutLe16(block.data() + offsets + 2 * (size_t)i, (unsigned)at);
      block[widths + (size_t)i] = (unsigned char)w;
    }
    if (bytes) {
      for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < w; ++x) {
          int v = x < g.width ? g.coverage[(size_t)y * (size_t)g.width + (size_t)x] : 0;
          block.push_back((unsigned char)((v * 4 + 254) / 255));  // 0, or 1 (faint) .. 4 (full)
        }
    } else {
      std::vector<unsigned char> rows = bitRows(g, face.height, w);
      block.insert(block.end(), rows.begin(), rows.end());
    }
  }
  std::vector<unsigned char> file = {'F', 'N', 'T', ':', 0, 0, 0, 0};
  PutLe32(file.data() + 4, (uint32_t)block.size());
  file.insert(file.end(), block.begin(), block.end());
  return writeOut(out, file) ? 0 : fail(std::string("cannot write ") + out);
}

// The ink of one digit at a pixel size, one byte per pixel.
struct Ink {
  int width = 0, height = 0, top = 0;  // top: rows above the baseline
  std::vector<unsigned char> on;
};

bool renderDigits(const char* face, int xPixels, int yPixels, Ink out[10], std::string* why) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return (*why = "FreeType does not start"), false;
  FT_Face f;
  if (FT_New_Face(lib, face, 0, &f)) {
    FT_Done_FreeType(lib);
    *why = std::string("cannot read the face ") + face;
    return false;
  }
  FT_Set_Pixel_Sizes(f, (FT_UInt)xPixels, (FT_UInt)yPixels);
  bool ok = true;
  for (int d = 0; d < 10 && ok; ++d) {
    if (FT_Load_Char(f, (FT_ULong)('0' + d), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
      ok = false;
      *why = "the face has no digits";
      break;
    }
    const FT_Bitmap& b = f->glyph->bitmap;
    Ink& ink = out[d];
    ink.width = (int)b.width;
    ink.height = (int)b.rows;
    ink.top = f->glyph->bitmap_top;
    ink.on.assign((size_t)ink.width * (size_t)ink.height, 0);
    for (int r = 0; r < ink.height; ++r)
      for (int c = 0; c < ink.width; ++c)
        ink.on[(size_t)(r * ink.width + c)] = (b.buffer[(ptrdiff_t)r * b.pitch + (c >> 3)] >> (7 - (c & 7))) & 1;
  }
  FT_Done_Face(f);
  FT_Done_FreeType(lib);
  return ok;
}

int digits(int argc, char** argv) {
  if (argc != 6) return fail("usage: fontbake --digits OUT FACE.ttf WIDTH HEIGHT");
  int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  if (w < 2 || h < 2 || w > 64 || h > 64) return fail("the digits must be 2-64 pixels each way");
  std::string why;
  // The largest sizes at which every digit's ink (above the baseline) fits.
  Ink ink[10];
  int best[2] = {0, 0};
  for (int yp = 4 * h; yp >= h && !best[1]; --yp) {
    if (!renderDigits(argv[3], yp, yp, ink, &why)) return fail(why);
    int tall = 0;
    for (const Ink& i : ink) tall = std::max(tall, i.top);
    if (tall <= h) best[1] = yp;
  }
  if (!best[1]) return fail("no size fits the height");
  for (int xp = best[1]; xp >= 2 && !best[0]; --xp) {
    if (!renderDigits(argv[3], xp, best[1], ink, &why)) return fail(why);
    int wide = 0, tall = 0;
    for (const Ink& i : ink) {
      wide = std::max(wide, i.width);
      tall = std::max(tall, i.top);
    }
    if (wide <= w && tall <= h) best[0] = xp;
  }
  if (!best[0]) return fail("no size fits the width");
  if (!renderDigits(argv[3], best[0], best[1], ink, &why)) return fail(why);
  std::vector<unsigned char> out((size_t)(10 * w * h), 0);
  for (int d = 0; d < 10; ++d) {
    const Ink& i = ink[d];
    // The 1 starts at the second column; what runs past the last is its
    // base's end.
    int left = d == 1 ? std::max(1, 1 + (w - 1 - i.width) / 2) : (w - i.width + 1) / 2;
    for (int r = 0; r < i.height; ++r)
      for (int c = 0; c < i.width; ++c) {
        int x = left + c, y = h - i.top + r;
        if (x < 0 || x >= w || y < 0 || y >= h || !i.on[(size_t)(r * i.width + c)]) continue;
        out[(size_t)(d * w * h + y * w + x)] = 1;
      }
  }
  if (!writeOut(argv[2], out)) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--fnt") == 0) return fnt(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--digits") == 0) return digits(argc, argv);
  if (argc < 4) return fail("usage: fontbake OUT.FNX FACE.ttf PIXELS [FIRST COUNT] [--glyphs LIST] | fontbake --fnt ...");
  return fnx(argc, argv);
}
