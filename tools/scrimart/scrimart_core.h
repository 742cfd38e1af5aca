// The action game's art formats as scrimart writes them: LZ streams,
// "SCR:" screens, "SHP:" shape sets and ".pal" palettes, with the indexed
// PNG pictures they are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrimart {

// An 8-bit picture and its colours (8-bit components, 256 entries).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t rgb[768] = {};
};

// Reads an indexed PNG (palette type, 8 bits or fewer); the reason on
// failure.
bool ReadPng(const std::string& path, Picture* out, std::string* why);
bool WritePng(const std::string& path, const Picture& p);

// Palette components: 8-bit to the game's 6-bit and back (63 is 255).
uint8_t To6(uint8_t v);
uint8_t To8(uint8_t v);

// A screen in 10-row bands; empty (with the reason) when the picture does
// not fit the format (width at most 820, a band of 10 rows within 16,400
// bytes with its packed stream).
std::vector<uint8_t> MakeScx(const Picture& p, std::string* why);
// The picture of a screen file; false with the reason for a damaged one.
bool ReadScx(const std::vector<uint8_t>& file, Picture* out, std::string* why);

struct Cell {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool pack = true;
};
// A shape set; cells unpacked at most 16,400 bytes.
std::vector<uint8_t> MakeShapes(const std::vector<Cell>& cells, std::string* why);
bool ReadShapes(const std::vector<uint8_t>& file, std::vector<Cell>* out, std::string* why);
// A texture set of the field: cells of a width dividing 256 and up to 256
// rows, whose records hold the unpacked size (low 16 bits) where a shape
// set holds the packed length.
std::vector<uint8_t> MakeTextureShapes(const std::vector<Cell>& cells, std::string* why);

// A ".pal" file of 6-bit components.
std::vector<uint8_t> MakePalette(const uint8_t rgb6[768]);

}  // namespace scrimart
