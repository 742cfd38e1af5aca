// Bitmap fonts ("FNX:" images) and text drawn pixel by pixel, so that it
// obeys the clip rectangle, in the colours and mode bits of the drawing state.
#include <cstring>

#include "vm.h"
#include "vosk/io/bytes.h"

// The font state is set as a whole by vm_fontselect. The offset, width and data pointers point
// into the caller's image, which must therefore stay in memory while the font is in use.
unsigned char vm_font_type;
unsigned char vm_font_pack;
unsigned char vm_font_wid;
unsigned char vm_font_hgt;
unsigned char vm_font_baseline;
unsigned char vm_font_start;
unsigned char vm_font_cnt;
const unsigned char* vm_char_offset;
const unsigned char* vm_char_width;
const unsigned char* vm_font_data;
unsigned char* vm_font_ptr;

namespace {

constexpr int kTransparent = 0x01, kBold = 0x02, kItalic = 0x04, kUnderline = 0x08, kDither = 0x10;

// A count of 0, as before the first font is chosen, makes this false for every code, so the width
// table is not touched.
bool inFont(unsigned c) { return vm_font_cnt && c >= vm_font_start && c < (unsigned)vm_font_start + vm_font_cnt; }

bool byteGlyphs(unsigned type) { return (type & 2) != 0; }

// Byte glyphs take one byte a pixel. Bit glyphs are packed eight to a byte and rounded up: 9
// pixels take 2 bytes.
size_t rowBytes(unsigned type, unsigned width) { return byteGlyphs(type) ? width : (width + 7) / 8; }

// Width and glyph of character index i of a font with the given header.
void glyphOf(unsigned type, unsigned fixedWidth, unsigned height, const unsigned char* offsets,
             const unsigned char* widths, unsigned i, unsigned* width, size_t* offset) {
  if (type & 1) {
    *width = widths[i];
    *offset = GetLe16(offsets + 2 * i);
  } else {
    *width = fixedWidth;
    *offset = (size_t)i * rowBytes(type, fixedWidth) * height;
  }
}

// Returns the width to move on by, 0 for a code outside the font. Bold's extra pixel is added by
// vm_str.
int drawChar(unsigned c, int x, int y) {
  if (!inFont(c)) return 0;
  unsigned i = c - vm_font_start, width;
  size_t offset;
  glyphOf(vm_font_type, vm_font_wid, vm_font_hgt, vm_char_offset, vm_char_width, i, &width, &offset);
  if ((vm_mode & kTransparent) && (c == 32 || c == 127)) return (int)width;
  const unsigned char* glyph = vm_font_data + offset;
  size_t pitch = rowBytes(vm_font_type, width);
  bool bytes = byteGlyphs(vm_font_type);
  // Italic starts half the height to the right and steps back one pixel after every odd row: at
  // height 3 the rows are shifted by 1, 1 and 0.
  int col = x + ((vm_mode & kItalic) ? vm_font_hgt / 2 : 0);
  // Byte glyphs change vm_fgcolor for each pixel. The saved value draws the underline and is put
  // back at the end.
  int32_t fg = vm_fgcolor;
  for (int r = 0; r < vm_font_hgt; ++r) {
    int sy = y + r;
    if (!(vm_mode & kTransparent)) {
      vm_lcolor = vm_bgcolor;
      vm_line(col, sy, col + (int)width, sy);
    }
    const unsigned char* row = glyph + (size_t)r * pitch;
    for (unsigned k = 0; k < width; ++k) {
      bool set;
      if (bytes) {
        unsigned v = row[k];
        set = v != 0;
        // Values 1 to 4 pick a colour from vm_mc_fgcolor, larger ones are colours themselves.
        if (set) vm_fgcolor = v <= 4 ? vm_mc_fgcolor[v] : (int32_t)v;
      } else {
        set = (row[k >> 3] >> (7 - (k & 7))) & 1;
      }
      int px = col + (int)k;
      if (set) {
        // Dithering keeps the pixels where x + y is odd. With bold, an even one is drawn one place
        // to the right, where the sum is odd again.
        if (vm_mode & kDither) {
          if ((px + sy) & 1)
            vm_setpix(px, sy, vm_fgcolor);
          else if (vm_mode & kBold)
            vm_setpix(px + 1, sy, vm_fgcolor);
        } else {
          vm_setpix(px, sy, vm_fgcolor);
          if (vm_mode & kBold) vm_setpix(px + 1, sy, vm_fgcolor);
        }
      } else if (r == vm_font_baseline && (vm_mode & kUnderline)) {
        vm_setpix(px, sy, fg);
      }
    }
    if ((vm_mode & kItalic) && (r & 1)) --col;
  }
  vm_fgcolor = fg;
  return (int)width;
}

}  // namespace

// Refuses an image without the mark and leaves the current font as it was. It does not know the
// image's size, so offsets are only checked by vm_fontcheck.
int vm_fontselect(const void* image) {
  const unsigned char* p = static_cast<const unsigned char*>(image);
  if (!p || std::memcmp(p, "FNX:", 4) != 0) return 0;
  vm_font_type = p[4];
  vm_font_pack = p[5];
  vm_font_wid = p[6];
  vm_font_hgt = p[7];
  vm_font_baseline = p[8];
  vm_font_start = p[9];
  vm_font_cnt = p[10];
  vm_char_offset = p + GetLe16(p + 11);
  vm_char_width = p + GetLe16(p + 13);
  vm_font_data = p + GetLe16(p + 15);
  return 1;
}

int vm_fontcheck(const void* image, long size) {
  const unsigned char* p = static_cast<const unsigned char*>(image);
  if (!p || size < 17 || std::memcmp(p, "FNX:", 4) != 0) return 0;
  unsigned type = p[4], fixedWidth = p[6], height = p[7], count = p[10];
  size_t offs = GetLe16(p + 11), wids = GetLe16(p + 13), data = GetLe16(p + 15);
  size_t n = (size_t)size;
  // The width table is read for every font, the offset table for
  // proportional ones.
  if (wids + count > n || data > n) return 0;
  if ((type & 1) && offs + 2 * (size_t)count > n) return 0;
  for (unsigned i = 0; i < count; ++i) {
    unsigned width;
    size_t offset;
    glyphOf(type, fixedWidth, height, p + offs, p + wids, i, &width, &offset);
    // Glyph data must end within the image, for each character by its own width.
    if (data + offset + rowBytes(type, width) * height > n) return 0;
  }
  return 1;
}

// Codes outside the font add nothing, and neither does bold.
int vm_str_width(const char* s) {
  if (!s || !vm_char_width) return 0;
  int w = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c)
    if (inFont(*c)) w += vm_char_width[*c - vm_font_start];
  return w;
}

int vm_charsize(int c, int* w, int* h) {
  unsigned u = (unsigned)c & 0xFF;
  // The cast turns negative codes into large ones, so one comparison refuses both ends. *w and *h
  // are then left alone.
  if ((unsigned)c > 255 || !inFont(u)) return 0;
  if (w) *w = vm_char_width ? vm_char_width[u - vm_font_start] : vm_font_wid;
  if (h) *h = vm_font_hgt;
  return 1;
}

void vm_str(const char* s, int x, int y) {
  if (!s || !vm_font_data) return;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c)
    x += drawChar(*c, x, y) + ((vm_mode & kBold) ? 1 : 0);
}
