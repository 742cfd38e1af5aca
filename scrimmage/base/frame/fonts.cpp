/*
 * Loads bitmap fonts, keeps them in numbered slots and draws text with the current one through the
 * vm's pixel calls. A file's block is checked in full when it is parsed, so the later lookups of
 * widths and pixels index its tables without checking them again. The slots own their fonts, while
 * the current font is just a pointer into them. A font must be added and then selected before text
 * appears; until then drawing does nothing and widths and heights are 0.
 */
#include "fonts.h"

#include <cstring>
#include <memory>

#include "vosk/io/bytes.h"
#include "files.h"
#include "vm/vm.h"

namespace {


// Three 32-bit offsets and six single bytes.
constexpr size_t kHeader = 18;

// Slot 0 stays unused, so AddFont can return 0 for failure.
FontFile* slots[kFontSlots + 1];
const FontFile* current = nullptr;

// One-bit rows are padded to whole bytes: 9 pixels take 2 bytes, or 9 bytes when multicolour.
size_t rowBytes(const FontFile& f, int w) { return f.multicolour() ? (size_t)w : ((size_t)w + 7) / 8; }

}  // namespace

FontFile* FontFile::Parse(std::vector<uint8_t> block) {
  auto f = std::make_unique<FontFile>();
  // The block is moved in before any pointer into it is taken; block_ must not be resized
  // afterwards, or the table pointers would dangle.
  f->block_ = std::move(block);
  const uint8_t* b = f->block_.data();
  const uint64_t size = f->block_.size();
  if (size < kHeader) return nullptr;
  const uint32_t offOffsets = GetLe32(b), offWidths = GetLe32(b + 4), offData = GetLe32(b + 8);
  f->kind = b[12];
  f->underlineRow = b[13];
  f->first = b[14];
  f->count = b[15];
  f->fixedWidth = b[16];
  f->height = b[17];
  if (offData > size) return nullptr;
  f->data_ = b + offData;
  const uint64_t dataSize = size - offData;
  if (f->proportional()) {
    if (!offOffsets || !offWidths) return nullptr;
    // The sums are 64-bit so that an offset near the top of the 32-bit range cannot wrap round and
    // pass.
    if ((uint64_t)offOffsets + 2ull * f->count > size || (uint64_t)offWidths + f->count > size) return nullptr;
    f->offsets_ = b + offOffsets;
    f->widths_ = b + offWidths;
    for (int i = 0; i < f->count; ++i) {
      // Glyph offsets count from the bitmap data, not from the block. Offset 100, height 12 and a
      // one-bit width of 9 end at 100 + 12 x 2 = 124.
      uint64_t end = GetLe16(f->offsets_ + 2 * i) + (uint64_t)f->height * rowBytes(*f, f->widths_[i]);
      if (end > dataSize) return nullptr;
    }
  } else {
    if ((uint64_t)f->count * f->height * rowBytes(*f, f->fixedWidth) > dataSize) return nullptr;
  }
  return f.release();
}

int FontFile::width(int c) const {
  if (!has(c)) return 0;
  return proportional() ? widths_[c - first] : fixedWidth;
}

// Does not check the code: callers must have made sure with has().
const uint8_t* FontFile::glyph(int c) const {
  const int n = c - first;
  if (proportional()) return data_ + GetLe16(offsets_ + 2 * n);
  return data_ + (size_t)n * height * rowBytes(*this, fixedWidth);
}

int FontFile::pixel(int c, int column, int row) const {
  const int w = width(c);
  if (!has(c) || column < 0 || column >= w || row < 0 || row >= height) return 0;
  const uint8_t* g = glyph(c) + (size_t)row * rowBytes(*this, w);
  if (multicolour()) return g[column];
  // The leftmost pixel is the top bit: column 10 is bit 5 of the second byte.
  return (g[column >> 3] >> (7 - (column & 7))) & 1;
}

FontFile* LoadFontFile(const char* name) {
  ADOSFILE f;
  if (!f.open(name, true, false)) return nullptr;
  uint8_t header[8];
  if (f.read(header, 8) != 8 || std::memcmp(header, "FNT:", 4) != 0) return nullptr;
  uint32_t size = GetLe32(header + 4);
  // Checked before the buffer is allocated, so a false size cannot ask for more memory than the
  // file has bytes.
  if ((int64_t)size > (int64_t)f.size() - 8) return nullptr;
  std::vector<uint8_t> block(size);
  if (f.hugeread(block.data(), (int32_t)size) != (int32_t)size) return nullptr;
  return FontFile::Parse(std::move(block));
}

void FreeFontFile(FontFile* font) { delete font; }

int AddFont(const char* name) {
  int slot = 1;
  while (slot <= kFontSlots && slots[slot]) ++slot;
  if (slot > kFontSlots) return 0;
  // A failed load stores null, which leaves the slot free for the next call.
  slots[slot] = LoadFontFile(name);
  return slots[slot] ? slot : 0;
}

void FreeFont(int slot) {
  if (slot < 1 || slot > kFontSlots || !slots[slot]) return;
  // Must come before the delete, or drawing would go on using a freed font.
  if (current == slots[slot]) current = nullptr;
  delete slots[slot];
  slots[slot] = nullptr;
}

bool UseFontSlot(int slot) {
  if (slot < 1 || slot > kFontSlots || !slots[slot]) return false;
  current = slots[slot];
  return true;
}

const FontFile* CurrentFont() { return current; }

const FontFile* FontInSlot(int slot) { return slot >= 1 && slot <= kFontSlots ? slots[slot] : nullptr; }

int DrawGlyph(int c, int x, int y) {
  const FontFile* f = current;
  if (!f || !f->has(c)) return 0;
  const int mode = vm_mode, w = f->width(c), h = f->height;
  const bool bold = mode & kTextBold;
  for (int row = 0; row < h; ++row) {
    // With height 12 the top row moves 6 to the right and the last one 6 - 5 = 1.
    const int left = x + ((mode & kTextItalic) ? h / 2 - row / 2 : 0), py = y + row;
    if (!(mode & kTextTransparent))
      for (int i = 0; i < w + (bold ? 1 : 0); ++i) vm_setpix(left + i, py, vm_bgcolor);
    const bool underline = (mode & kTextUnderline) && row == f->underlineRow;
    for (int col = 0; col < w; ++col) {
      int v = f->pixel(c, col, row);
      int colour;
      if (v == 0) {
        if (!underline) continue;
        colour = vm_fgcolor;
      } else if (f->multicolour()) {
        // Values 1 to 4 are looked up in the vm's colour table; higher ones are colours
        // themselves.
        colour = v <= 4 ? vm_mc_fgcolor[v] : v;
      } else {
        colour = vm_fgcolor;
      }
      const int px = left + col;
      // The half-tone test uses screen positions, so the pattern runs on across glyphs. With bold,
      // just one of the two neighbouring pixels passes it.
      for (int k = 0; k < (bold ? 2 : 1); ++k)
        if (!(mode & kTextHalfTone) || ((px + k + py) & 1)) vm_setpix(px + k, py, colour);
    }
  }
  return w + (bold ? 1 : 0);
}

void DrawString(const char* text, int x, int y) {
  if (!text) return;
  // The cast keeps codes above 127 from turning negative and being missed by has().
  for (const char* p = text; *p; ++p) x += DrawGlyph((unsigned char)*p, x, y);
}

int StringWidth(const char* text) {
  if (!current || !text) return 0;
  int w = 0;
  for (const char* p = text; *p; ++p) w += current->width((unsigned char)*p);
  return w;
}

void DrawStringCentered(const char* text, int x, int y, int width) {
  // An odd spare pixel goes to the left: width 100 and text 41 leave 59, split 30 and 29.
  DrawString(text, x + (width - StringWidth(text) + 1) / 2, y);
}

void DrawStringInBox(const char* text, int x, int y, int width, int height) {
  DrawStringCentered(text, x, y + (height - FontHeight()) / 2, width);
}

int FontHeight() { return current ? current->height : 0; }

bool GlyphMetrics(int c, int* width, int* height) {
  if (!current || !current->has(c)) return false;
  if (width) *width = current->width(c);
  if (height) *height = current->height;
  return true;
}
