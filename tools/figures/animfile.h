// Writes the animation files the game reads (scrimmage/field/anim.h has the
// layout): the ".dat" with its index, frame entries, cell tables and packed
// cells, and the ".ord" with the number maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace figures {

struct Cell {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> packed;  // the LZ stream when made already (PackCell)
  bool operator==(const Cell& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// Packs a cell's pixels once, so that sets sharing a cell pack it once.
bool PackCell(Cell* cell);

// A number map: its top-left corner from the feet, its size, and per texel
// the number-image pixel + 1 (0: none) in the low byte and the shading in
// the high byte.
struct NumberMap {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint16_t> texels;
};

struct FrameEntry {
  uint8_t flags = 0;  // the host's draw flags (0x02 mirrored)
  int cell = 0;       // in the cell table the sequence uses
  int ax = 0, ay = 0; // the cell's top-left corner from the feet
  bool hasMap = false;
  NumberMap map;
};

struct SequenceOut {
  std::string name;  // at most 8 characters
  int frames = 1;
  int directions = 8;
  std::vector<FrameEntry> entries;  // frame + direction x frames
  std::vector<Cell> cells;
  int cellsOf = -1;  // the sequence whose cell table this one uses
};

// Empty with the reason when the sequences do not fit the format.
std::vector<uint8_t> WriteAnimDat(const std::vector<SequenceOut>& sequences, std::string* why);
std::vector<uint8_t> WriteAnimOrd(const std::vector<SequenceOut>& sequences, std::string* why);

}  // namespace figures
