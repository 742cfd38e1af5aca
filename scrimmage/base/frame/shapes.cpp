/*
 * Turns a shape file into a table of cells the host can draw. Loading checks the sizes, Parse
 * checks the block and builds a host record for each unpacked cell, and DrawShape passes that
 * record on or first unpacks a packed cell into the shared work area. Cells point into their
 * table's block and records, so they are valid only while the table lives.
 */
#include "shapes.h"

#include <cstring>

#include "vosk/io/bytes.h"
#include "fatal.h"
#include "files.h"
#include "lz.h"
#include "memory.h"
#include "vm/vm.h"

namespace {


constexpr size_t kCellHeader = 8;
constexpr size_t kRecord = 8;  // the host's shape record: offset, width, height

// Written byte by byte, low byte first; offset counts from the record's own start to its pixels.
void putRecord(uint8_t* at, uint32_t offset, uint16_t w, uint16_t h) {
  for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(offset >> (8 * i));
  at[4] = (uint8_t)w;
  at[5] = (uint8_t)(w >> 8);
  at[6] = (uint8_t)h;
  at[7] = (uint8_t)(h >> 8);
}

}  // namespace

ShapeTable* ShapeTable::Parse(std::vector<uint8_t> block) {
  auto t = std::make_unique<ShapeTable>();
  // The block moves in before any cell is built, because the cells keep pointers into it.
  t->block_ = std::move(block);
  const uint8_t* b = t->block_.data();
  const size_t size = t->block_.size();
  std::vector<uint32_t> offsets;
  for (size_t at = 0;; at += 4) {
    if (at + 4 > size) return nullptr;  // no end to the table
    uint32_t o = GetLe32(b + at);
    if (o == 0) break;
    offsets.push_back(o);
  }
  // The record space is summed first and allocated once, so that record pointers stay valid.
  // Unpacked cells of 4 x 3 and 2 x 2 need 8 + 12 + 8 + 4 = 32 bytes, with the second record at
  // 20.
  size_t arena = 0;
  for (uint32_t o : offsets) {
    // The 64-bit sum keeps an offset near the 32-bit limit from wrapping past the check.
    if ((uint64_t)o + kCellHeader > size) return nullptr;
    const uint8_t* c = b + o;
    ShapeCell cell{c[0], GetLe16(c + 2), GetLe16(c + 4), GetLe16(c + 6), c + kCellHeader, nullptr};
    uint64_t bytes = cell.packed() ? cell.packedLength : (uint64_t)cell.width * cell.height;
    if ((uint64_t)o + kCellHeader + bytes > size) return nullptr;
    if (!cell.packed()) arena += kRecord + bytes;
    t->cells_.push_back(cell);
  }
  // Each unpacked cell gets the host's record with its pixels behind it.
  t->records_ = std::make_unique<uint8_t[]>(arena ? arena : 1);
  size_t at = 0;
  for (ShapeCell& cell : t->cells_) {
    if (cell.packed()) continue;
    size_t bytes = (size_t)cell.width * cell.height;
    uint8_t* r = t->records_.get() + at;
    putRecord(r, (uint32_t)kRecord, cell.width, cell.height);
    if (bytes) std::memcpy(r + kRecord, cell.data, bytes);
    cell.record = reinterpret_cast<const shape*>(r);
    at += kRecord + bytes;
  }
  return t.release();
}

ShapeTable* LoadShapes(const char* name) {
  ADOSFILE f;
  if (!f.open(name, true, false)) return nullptr;
  uint8_t header[8];
  if (f.read(header, 8) != 8 || std::memcmp(header, "SHP:", 4) != 0) return nullptr;
  uint32_t size = GetLe32(header + 4);
  if ((int64_t)size > (int64_t)f.size() - 8) return nullptr;  // more than the file holds
  std::vector<uint8_t> block(size);
  if (f.hugeread(block.data(), (int32_t)size) != (int32_t)size) return nullptr;
  return ShapeTable::Parse(std::move(block));
}

void FreeShapes(ShapeTable* table) { delete table; }

int CountShapes(const ShapeTable* table) { return table ? table->count() : 0; }

ShapeTable* LoadRequiredShapes(const char* name, int cells) {
  ShapeTable* t = LoadShapes(name);
  if (!t || t->count() < cells) {
    delete t;
    AssertFailed(__FILE__, __LINE__, name);
  }
  return t;
}

namespace {
std::unique_ptr<ShapeTable> cursorSet, messageSet;
}  // namespace

// Loaded on first use; the reference ends with FreeInterfaceShapes, after which a call loads the
// set again.
const ShapeTable& CursorShapes() {
  if (!cursorSet) cursorSet.reset(LoadRequiredShapes("cursor.shp", kCursorShapeCells));
  return *cursorSet;
}

const ShapeTable& MessageShapes() {
  if (!messageSet) messageSet.reset(LoadRequiredShapes("msg.shp", kMessageShapeCells));
  return *messageSet;
}

void FreeInterfaceShapes() {
  cursorSet.reset();
  messageSet.reset();
}

bool DrawShape(const ShapeCell* cell, int x, int y, int mode, int width, int height) {
  if (!cell) return false;
  if (!cell->packed()) {
    vm_sizedraw(cell->record, x, y, mode, width, height);
    return true;
  }
  const size_t bytes = (size_t)cell->width * cell->height;
  if (cell->packedLength > kScratchSize || bytes > (size_t)kScratchSize) return false;
  uint8_t* area = ScratchArea();
  if (LzDecompress(area, bytes, cell->data, cell->packedLength) != (int32_t)bytes) return false;
  uint8_t* record = ScratchHeader();
  // The header has to lie before the pixels, as the record stores their distance unsigned.
  putRecord(record, (uint32_t)(area - record), cell->width, cell->height);
  vm_sizedraw(reinterpret_cast<const shape*>(record), x, y, mode, width, height);
  return true;
}
