// Shape tables as the drawing library reads them: one 8-byte entry per
// shape (offset of its pixels from the entry's first byte, width, height,
// little-endian), an end entry with offset 0, then the pixels row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shapepack {

struct Cell {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height palette indexes, 0 clear
  Cell() = default;
  Cell(int w, int h) : width(w), height(h), pixels((size_t)w * h, 0) {}
  uint8_t& at(int x, int y) { return pixels[(size_t)y * width + x]; }
  void put(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < width && y < height) at(x, y) = (uint8_t)c;
  }
};

// The table's bytes; empty when a cell is larger than 65535 either way or
// holds no pixels.
std::vector<uint8_t> PackTable(const std::vector<Cell>& cells);

// Cells from a description (JSON text): "number", "player", "box" and "png"
// kinds. On failure the cells are empty and the error says why.
std::vector<Cell> CellsFromSource(const std::string& json, const std::string& folder, std::string* error);

}  // namespace shapepack
