// Bitmap fonts ("FNT:"): a size and a block holding an 18-byte header
// (offsets of the glyph offset table, the width table and the bitmap data;
// kind: bit 0 proportional, bit 1 one byte per pixel; underline row; first
// code; count; fixed width; height) and its tables. Five fonts are loaded at
// a time in slots 1-5, one of them current. Text takes the host's colours
// and the mode bits of vm_mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Text modes (vm_mode bits).
constexpr int kTextTransparent = 1;  // no background
constexpr int kTextBold = 2;         // each pixel also one to the right; one more advance
constexpr int kTextItalic = 4;       // sheared: half the height right at the top
constexpr int kTextUnderline = 8;    // the underline row's unset pixels in the text colour
constexpr int kTextHalfTone = 16;    // only pixels whose x + y is odd

constexpr int kFontKindProportional = 1;
constexpr int kFontKindMulticolour = 2;
constexpr int kFontSlots = 5;

class FontFile {
 public:
  // Checks a block: the tables and every glyph inside it. Null otherwise.
  static FontFile* Parse(std::vector<uint8_t> block);

  bool proportional() const { return (kind & kFontKindProportional) != 0; }
  bool multicolour() const { return (kind & kFontKindMulticolour) != 0; }
  bool has(int c) const { return c >= first && c - first < count; }
  int width(int c) const;  // 0 for a code the font does not hold
  // Pixel (column, row) of a glyph: 0 unset, else 1 (one bit) or the byte.
  int pixel(int c, int column, int row) const;

  uint8_t kind = 0;
  uint8_t underlineRow = 0;
  uint8_t first = 0;
  uint8_t count = 0;
  uint8_t fixedWidth = 0;
  uint8_t height = 0;

 private:
  const uint8_t* glyph(int c) const;
  std::vector<uint8_t> block_;
  const uint8_t* offsets_ = nullptr;
  const uint8_t* widths_ = nullptr;
  const uint8_t* data_ = nullptr;
};

// Null when the file is missing, has another magic, is short or damaged.
FontFile* LoadFontFile(const char* name);
void FreeFontFile(FontFile* font);
// Loads into the first free slot: 1-5, or 0 when all are taken or the file
// does not load.
int AddFont(const char* name);
void FreeFont(int slot);
// False for a slot outside 1-5 or empty.
bool UseFontSlot(int slot);
const FontFile* CurrentFont();
const FontFile* FontInSlot(int slot);

// One glyph at x, y (its top-left); returns the advance (0 for a code the
// font does not hold, which draws nothing).
int DrawGlyph(int c, int x, int y);
void DrawString(const char* text, int x, int y);
// x + (width - text width + 1) / 2.
void DrawStringCentered(const char* text, int x, int y, int width);
// Centred across, and down by (height - font height) / 2.
void DrawStringInBox(const char* text, int x, int y, int width, int height);
// The sum of the glyph widths; 0 without a current font.
int StringWidth(const char* text);
int FontHeight();
bool GlyphMetrics(int c, int* width, int* height);
