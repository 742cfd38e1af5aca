// Palettes of the action game: 256 entries of red, green, blue (0-63, as
// the host's palette selection takes them in the action game). Palette
// files (".pal", 784 bytes) are the container "PAL:" of 776 bytes holding
// the block "VGA:" of 768. The module keeps a working and a shown palette;
// making one current rebuilds the host's shade table.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kPaletteBytes = 768;
constexpr int kPaletteFileBytes = 784;
// The exact 16 bytes a palette file starts with.
extern const uint8_t kPaletteHeader[16];

// The palette of a file's bytes; false unless they start with the header
// and 768 bytes follow.
bool ParsePalette(const uint8_t* bytes, size_t size, uint8_t* palette);
// destination needs 784 bytes of room; the palette lies at its start. False
// for a missing file, another header or a short palette (the destination
// may then hold part of the file).
bool LoadPalette(uint8_t* destination, const char* name);

void SetPaletteRange(uint8_t* palette, int first, int count, const uint8_t* rgb);
void GetPaletteEntry(const uint8_t* palette, int index, uint8_t* rgb);
void SetPaletteEntry(uint8_t* palette, int index, const uint8_t* rgb);
// Entries first .. first + count - 1 become a ramp between the colours at
// both ends (nothing for a count below 2).
void MakeColorRamp(uint8_t* palette, int first, int count);

// The palette becomes the working and the shown palette, is selected on the
// host and the host's shade table is built for it.
void UsePalette(const uint8_t* rgb);
// Shown entries first .. first + count - 1 = working * level / 64 + the
// working palette's entry target * (64 - level) / 64; then shown.
void FadePalette(int first, int count, int target, int level);
// The whole palette toward entry 0 at level 63.
void ReselectPalette();
uint8_t* WorkingPalette();
uint8_t* ShownPalette();
