// Shape sets ("SHP:"): a size and a block that starts with a table of
// 32-bit cell offsets ending with 0; a cell is a flags byte (bit 0: the
// pixels are LZ-packed), a byte not read, the width, height and packed
// length (16-bit each), then the pixels or the packed stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct shape;

struct ShapeCell {
  uint8_t flags;
  uint16_t width;
  uint16_t height;
  uint16_t packedLength;
  const uint8_t* data;   // the pixels, or the packed stream (bit 0)
  const shape* record;   // an unpacked cell's host record over its pixels
  bool packed() const { return (flags & 1) != 0; }
};

class ShapeTable {
 public:
  int count() const { return (int)cells_.size(); }
  const ShapeCell* cell(int i) const { return i >= 0 && i < count() ? &cells_[(size_t)i] : nullptr; }
  const std::vector<uint8_t>& block() const { return block_; }

  // Checks a block and builds its cells; null when the table has no end, a
  // cell lies outside the block or its pixels run past it.
  static ShapeTable* Parse(std::vector<uint8_t> block);

 private:
  std::vector<uint8_t> block_;
  std::vector<ShapeCell> cells_;
  std::unique_ptr<uint8_t[]> records_;  // host records with the unpacked cells' pixels behind each
};

// Null when the file is missing, has another magic, is short or damaged.
ShapeTable* LoadShapes(const char* name);
void FreeShapes(ShapeTable* table);
int CountShapes(const ShapeTable* table);

// The game's two interface sets: "cursor.shp" of 17 cells and "msg.shp" of
// 7, each loaded once and kept for the module run; a missing file or fewer
// cells is a broken invariant.
constexpr int kCursorShapeCells = 17;
constexpr int kMessageShapeCells = 7;
const ShapeTable& CursorShapes();
const ShapeTable& MessageShapes();
// A set that must hold at least cells cells (the caller owns it).
ShapeTable* LoadRequiredShapes(const char* name, int cells);
// Frees the interface sets (the module's end).
void FreeInterfaceShapes();

// Draws a cell through the host's vm_sizedraw (same arguments); a packed
// cell is unpacked into the work area first. False, and nothing drawn, for
// a packed cell whose stream is damaged or does not fit the work area.
bool DrawShape(const ShapeCell* cell, int x, int y, int mode, int width, int height);
