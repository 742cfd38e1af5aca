// fontbake: renders a TrueType face with FreeType into an "FNX:" bitmap font
// image (proportional, one bit per pixel) for the drawing library's text.
//
//   fontbake OUT.FNX FACE.ttf PIXELS [FIRST COUNT]
//
// The image: 17-byte header, glyph offset table (u16 per character, from the
// glyph data), width table (a byte per character), then the glyphs, rows
// from the top, most significant bit first, each row padded to whole bytes.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Glyph {
  int width = 0;
  std::vector<unsigned char> rows;  // height x ((width + 7) / 8)
};

void put16(std::vector<unsigned char>& out, size_t at, unsigned v) {
  out[at] = (unsigned char)(v & 0xFF);
  out[at + 1] = (unsigned char)(v >> 8);
}

int fail(const std::string& why) {
  std::fprintf(stderr, "fontbake: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) return fail("usage: fontbake OUT.FNX FACE.ttf PIXELS [FIRST COUNT]");
  const char* out = argv[1];
  const char* face = argv[2];
  int pixels = std::atoi(argv[3]);
  int first = argc == 6 ? std::atoi(argv[4]) : 32;
  int count = argc == 6 ? std::atoi(argv[5]) : 96;
  if (pixels < 4 || pixels > 64) return fail("PIXELS must lie between 4 and 64");
  if (first < 0 || first > 255 || count < 1 || first + count > 256) return fail("FIRST and COUNT must fit 0-255");

  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return fail("FreeType does not start");
  FT_Face f;
  if (FT_New_Face(lib, face, 0, &f)) {
    FT_Done_FreeType(lib);
    return fail(std::string("cannot read the face ") + face);
  }
  FT_Set_Pixel_Sizes(f, 0, (FT_UInt)pixels);
  int ascender = (int)(f->size->metrics.ascender >> 6);
  int descender = (int)(-(f->size->metrics.descender >> 6));
  int height = ascender + descender;
  if (height < 1 || height > 255) return fail("the face gives no usable height");

  std::vector<Glyph> glyphs((size_t)count);
  int spaceWidth = 1;
  for (int i = 0; i < count; ++i) {
    int code = first + i;
    Glyph& g = glyphs[(size_t)i];
    bool drawn = code > 32 && code != 127;
    if (FT_Load_Char(f, code == 127 ? ' ' : (FT_ULong)code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
      g.width = spaceWidth;
      g.rows.assign((size_t)height, 0);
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
    size_t pitch = ((size_t)w + 7) / 8;
    g.rows.assign(pitch * (size_t)height, 0);
    if (!drawn) continue;
    const FT_Bitmap& b = s->bitmap;
    int top = ascender - s->bitmap_top;
    for (unsigned r = 0; r < b.rows; ++r) {
      int y = top + (int)r;
      if (y < 0 || y >= height) continue;
      const unsigned char* src = b.buffer + (ptrdiff_t)r * b.pitch;
      for (unsigned c = 0; c < b.width; ++c) {
        if (!((src[c >> 3] >> (7 - (c & 7))) & 1)) continue;
        int x = left + (int)c;
        if (x >= w) continue;
        g.rows[(size_t)y * pitch + (size_t)(x >> 3)] |= (unsigned char)(0x80 >> (x & 7));
      }
    }
  }
  FT_Done_Face(f);
  FT_Done_FreeType(lib);

  size_t offsets = 17, widths = offsets + 2 * (size_t)count, data = widths + (size_t)count;
  std::vector<unsigned char> image(data, 0);
  image[0] = 'F';
  image[1] = 'N';
  image[2] = 'X';
  image[3] = ':';
  image[4] = 1;  // proportional, one bit per pixel
  image[5] = 0;
  image[6] = (unsigned char)glyphs[0].width;
  image[7] = (unsigned char)height;
  image[8] = (unsigned char)(ascender < height ? ascender : height - 1);
  image[9] = (unsigned char)first;
  image[10] = (unsigned char)count;
  put16(image, 11, (unsigned)offsets);
  put16(image, 13, (unsigned)widths);
  put16(image, 15, (unsigned)data);
  for (int i = 0; i < count; ++i) {
    size_t at = image.size() - data;
    if (at > 0xFFFF) return fail("the glyphs do not fit 16-bit offsets");
    put16(image, offsets + 2 * (size_t)i, (unsigned)at);
    image[widths + (size_t)i] = (unsigned char)glyphs[(size_t)i].width;
    image.insert(image.end(), glyphs[(size_t)i].rows.begin(), glyphs[(size_t)i].rows.end());
  }

  std::string tmp = std::string(out) + ".tmp";
  FILE* o = std::fopen(tmp.c_str(), "wb");
  if (!o) return fail(std::string("cannot write ") + tmp);
  bool ok = std::fwrite(image.data(), 1, image.size(), o) == image.size();
  ok = std::fclose(o) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), out) != 0) {
    std::remove(tmp.c_str());
    return fail(std::string("cannot write ") + out);
  }
  return 0;
}
