/*
 * Reads, edits and selects 768-byte palettes. UsePalette sets the working copy and the shown one;
 * fades recompute shown entries from the working copy, which they leave alone, so successive fades
 * do not add up.
 */
#include "palettes.h"

#include <cstring>

#include "files.h"
#include "vm/screen.h"
#include "vm/vm.h"

const uint8_t kPaletteHeader[16] = {'P', 'A', 'L', ':', 0x08, 0x03, 0x00, 0x80,
                                    'V', 'G', 'A', ':', 0x00, 0x03, 0x00, 0x00};

namespace {

uint8_t working[kPaletteBytes];
uint8_t shown[kPaletteBytes];

// Clamps an entry range to the palette.
bool range(int* first, int* count) {
  // First -2 with count 5 becomes first 0 with count 3.
  if (*first < 0) {
    *count += *first;
    *first = 0;
  }
  if (*first + *count > 256) *count = 256 - *first;
  return *count > 0;
}

}  // namespace

bool ParsePalette(const uint8_t* bytes, size_t size, uint8_t* palette) {
  if (!bytes || size < (size_t)kPaletteFileBytes) return false;
  if (std::memcmp(bytes, kPaletteHeader, 16) != 0) return false;
  if (palette) std::memcpy(palette, bytes + 16, kPaletteBytes);
  return true;
}

bool LoadPalette(uint8_t* destination, const char* name) {
  if (!destination) return false;
  ADOSFILE f;
  if (!f.open(name, true, false)) return false;
  // The header passes through the start of destination and is then overwritten by the palette.
  if (f.read(destination, 16) != 16 || std::memcmp(destination, kPaletteHeader, 16) != 0) return false;
  return f.read(destination, kPaletteBytes) == kPaletteBytes;
}

void SetPaletteRange(uint8_t* palette, int first, int count, const uint8_t* rgb) {
  if (!palette || !rgb) return;
  // Taken before range() changes first: with -2 and 5, entries 0 to 2 come from rgb entries 2 to
  // 4.
  int skip = first < 0 ? -first : 0;
  if (!range(&first, &count)) return;
  std::memcpy(palette + 3 * first, rgb + 3 * skip, (size_t)count * 3);
}

void GetPaletteEntry(const uint8_t* palette, int index, uint8_t* rgb) {
  if (palette && rgb && index >= 0 && index < 256) std::memcpy(rgb, palette + 3 * index, 3);
}

void SetPaletteEntry(uint8_t* palette, int index, const uint8_t* rgb) {
  if (palette && rgb && index >= 0 && index < 256) std::memcpy(palette + 3 * index, rgb, 3);
}

void MakeColorRamp(uint8_t* palette, int first, int count) {
  if (!palette || count < 2 || first < 0 || first + count > 256) return;
  const uint8_t* start = palette + 3 * first;
  // Both ends are copied because the loop writes over them in place.
  uint8_t s[3] = {start[0], start[1], start[2]};
  const uint8_t* end = palette + 3 * (first + count - 1);
  uint8_t e[3] = {end[0], end[1], end[2]};
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k)
      palette[3 * (first + i) + k] = (uint8_t)(s[k] * (count - 1 - i) / (count - 1) + e[k] * i / (count - 1));
}

void UsePalette(const uint8_t* rgb) {
  if (!rgb) return;
  // memmove, since rgb may be the working palette itself.
  std::memmove(working, rgb, kPaletteBytes);
  std::memcpy(shown, working, kPaletteBytes);
  vm_palselect(shown, 0, 0);
  CreateShadeTable(remapPal, 35, 100, 100, 100);
}

void FadePalette(int first, int count, int target, int level) {
  if (target < 0 || target > 255 || !range(&first, &count)) return;
  const uint8_t* t = working + 3 * target;
  // Level 64 gives the working colour, 0 the target. Each product is cut separately, so a sum can
  // land one low.
  for (int i = 3 * first; i < 3 * (first + count); ++i)
    shown[i] = (uint8_t)(((working[i] * level) >> 6) + ((t[i % 3] * (64 - level)) >> 6));
  vm_palselect(shown, 0, 0);
}

// Components 1 to 63 come out one lower: 63 * 63 >> 6 = 62. A target component below 64 adds 0.
void ReselectPalette() { FadePalette(0, 256, 0, 63); }

uint8_t* WorkingPalette() { return working; }
uint8_t* ShownPalette() { return shown; }
