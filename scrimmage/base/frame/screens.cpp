/*
 * Decodes a picture band by band, so that the work area holds ten rows at most. A packed band is
 * read behind the place of its pixels, unpacked to the front and put on the target before the next
 * one is read.
 */
#include "screens.h"

#include <cstring>

#include "vosk/io/bytes.h"
#include "fatal.h"
#include "files.h"
#include "lz.h"
#include "memory.h"
#include "vm/vm.h"

void PutClipped(const uint8_t* pixels, int x, int y, int w, int h) {
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + w > vm_width ? vm_width : x + w, y1 = y + h > vm_height ? vm_height : y + h;
  if (!pixels || x0 >= x1 || y0 >= y1) return;
  // With x = -5 the copy starts at source column 5, while w still gives the full row length.
  vm_putex(x0, y0, pixels, x0 - x, y0 - y, x1 - x0, y1 - y0, w);
}

bool LoadScx(const char* name, int x, int y) {
  ADOSFILE f;
  if (!f.open(name, true, false)) return false;
  uint8_t header[16];
  if (f.read(header, 16) != 16 || std::memcmp(header, "SCR:", 4) != 0) return false;
  const int32_t w = (int32_t)GetLe32(header + 8), h = (int32_t)GetLe32(header + 12);
  if (w <= 0 || h <= 0) return false;
  if (w > kScxMaxWidth) AssertFailed(__FILE__, __LINE__, name);
  uint8_t* scratch = ScratchArea();
  const int32_t bandBytes = w * kScxBandRows;
  for (int32_t row = 0; row < h; row += kScxBandRows) {
    // A height of 25 gives bands of 10, 10 and 5 rows.
    const int32_t rows = h - row < kScxBandRows ? h - row : kScxBandRows;
    uint8_t len[4];
    if (f.read(len, 4) != 4) return false;
    const int32_t packed = (int32_t)GetLe32(len);
    // The packed band lies behind the unpacked band's place.
    if (packed < 3 || packed > kScratchSize - bandBytes) return false;
    if (f.read(scratch + bandBytes, (uint16_t)packed) != packed) return false;
    if (LzDecompress(scratch, (size_t)(w * rows), scratch + bandBytes, (size_t)packed) != w * rows) return false;
    PutClipped(scratch, x, y + row, w, rows);
  }
  return true;
}
