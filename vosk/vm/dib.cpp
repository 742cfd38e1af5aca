// Packed DIBs (info header, colours, pixels in one heap block): read from
// ".BMP" files, written, created empty and mapped to a palette; and the
// screenshot of the source buffer.
#include <cstdlib>
#include <cstring>
#include <string>

#include "vosk/host/host.h"
#include "dib_layout.h"
#include "paths.h"
#include "vm.h"
#include "vosk/io/bytes.h"

namespace {

using vmdib::header;

// Pictures larger than this are taken for damaged files.
constexpr uint64_t kMaxImage = 64ull * 1024 * 1024;

bool readBytes(FILE* f, void* out, size_t n) { return std::fread(out, 1, n, f) == n; }

// Puts the value together from single bytes, low byte first, so the result does not depend on the
// host's byte order. On a short read *v is left as it was.
bool readU16(FILE* f, uint16_t* v) {
  unsigned char b[2];
  if (!readBytes(f, b, 2)) return false;
  *v = (uint16_t)(b[0] | b[1] << 8);
  return true;
}

bool readU32(FILE* f, uint32_t* v) {
  unsigned char b[4];
  if (!readBytes(f, b, 4)) return false;
  *v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
  return true;
}

// Measures by seeking to the end and back, so the caller's read position is kept. Returns -1 when
// the position or the end cannot be found.
long bytesLeft(FILE* f) {
  long at = std::ftell(f);
  if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return end < at ? -1 : end - at;
}

// Size without compression. A negative height counts by its absolute value and is widened to 64
// bits before its sign changes. 10 x 2 pixels at 8 bits take 12 bytes a row, 24 in all.
size_t imageBytes(const BITMAPINFOHEADER& h) {
  return vmdib::rowBytes(h.biWidth, h.biBitCount) * (size_t)(h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight);
}

// Needs biSizeImage filled in; DibReadBitmapInfo puts the computed size there when the file gives
// 0.
size_t blockSize(const BITMAPINFOHEADER& h) { return vmdib::pixelOffset(h) + h.biSizeImage; }

bool validBits(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// RGBQUAD starts with blue, then green, then red: entry 9, {0, 0, 255, 0}, is bright red and entry
// 12 bright blue.
const RGBQUAD kVga[16] = {
    {0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0}, {128, 0, 0, 0},   {128, 0, 128, 0},
    {128, 128, 0, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

// The smallest sum of squared channel differences wins. A bestDist of -1 means nothing has been
// compared yet, and the strict < keeps the lowest index when two entries are equally near.
int nearestIndex(const PALETTEENTRY* pal, int n, const RGBQUAD& c) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < n; ++i) {
    long dr = pal[i].peRed - c.rgbRed, dg = pal[i].peGreen - c.rgbGreen, db = pal[i].peBlue - c.rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// Walks an 8-bit run-length image, translating the colour of every run and
// every byte of every absolute run; codes and deltas stay as they are.
void mapRle8(unsigned char* p, size_t n, const unsigned char* map) {
  size_t i = 0;
  // A code takes two bytes, so a lone last byte ends the walk.
  while (i + 1 < n) {
    unsigned char count = p[i], value = p[i + 1];
    if (count) {
      p[i + 1] = map[value];
      i += 2;
      continue;
    }
    if (value == 0) {
      i += 2;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      // A delta: two code bytes, then a column and a row offset, which are no colours.
      i += 4;
    } else {
      size_t run = value;
      i += 2;
      for (size_t k = 0; k < run && i + k < n; ++k) p[i + k] = map[p[i + k]];
      // Absolute runs are padded to an even length: 3 colour bytes are followed by one filler
      // byte, so i moves on by 4.
      i += run + (run & 1);
    }
  }
}

}  // namespace

// Returns a heap block with a 40-byte header and the colour table or masks, but no pixels, and
// leaves the file at the first pixel byte. The caller frees the block. On failure the result is
// null and the read position is not put back.
void* DibReadBitmapInfo(FILE* f) {
  if (!f) return nullptr;
  // The pixel offset counts from here and not from the beginning of the file, so a picture inside
  // a larger file can be read too.
  long start = std::ftell(f);
  if (start < 0) return nullptr;
  unsigned char fh[14];
  uint32_t offBits = 0;
  if (readBytes(f, fh, 14) && fh[0] == 'B' && fh[1] == 'M') {
    offBits = (uint32_t)fh[10] | (uint32_t)fh[11] << 8 | (uint32_t)fh[12] << 16 | (uint32_t)fh[13] << 24;
  } else {
    // No file header: a DIB on its own.
    std::fseek(f, start, SEEK_SET);
  }
  BITMAPINFOHEADER h{};
  uint32_t size;
  if (!readU32(f, &size)) return nullptr;
  bool core = size == 12;
  if (core) {
    uint16_t w, hh, planes, bits;
    if (!readU16(f, &w) || !readU16(f, &hh) || !readU16(f, &planes) || !readU16(f, &bits)) return nullptr;
    h.biWidth = (int16_t)w;
    h.biHeight = (int16_t)hh;
    h.biPlanes = planes;
    h.biBitCount = bits;
  } else {
    if (size < 40 || size > 1024) return nullptr;
    uint32_t v[9];
    uint16_t planes, bits;
    if (!readU32(f, &v[0]) || !readU32(f, &v[1]) || !readU16(f, &planes) || !readU16(f, &bits)) return nullptr;
    for (int i = 2; i < 8; ++i)
      if (!readU32(f, &v[i])) return nullptr;
    h.biWidth = (LONG)v[0];
    h.biHeight = (LONG)v[1];
    h.biPlanes = planes;
    h.biBitCount = bits;
    h.biCompression = v[2];
    h.biSizeImage = v[3];
    h.biXPelsPerMeter = (LONG)v[4];
    h.biYPelsPerMeter = (LONG)v[5];
    h.biClrUsed = v[6];
    h.biClrImportant = v[7];
    if (size > 40 && std::fseek(f, (long)size - 40, SEEK_CUR) != 0) return nullptr;
  }
  // The block gets a 40-byte header whatever the file had, because the pixel offset in memory is
  // worked out from biSize.
  h.biSize = 40;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || !validBits(h.biBitCount)) return nullptr;
  if (h.biCompression > vmdib::kBitFields) return nullptr;
  if ((h.biCompression == vmdib::kRle8 && h.biBitCount != 8) || (h.biCompression == vmdib::kRle4 && h.biBitCount != 4) ||
      (h.biCompression == vmdib::kBitFields && h.biBitCount != 16 && h.biBitCount != 32))
    return nullptr;
  // Multiplied in 64 bits, as two 32-bit sizes can overflow 32. The bound also keeps the size
  // computed next within a DWORD.
  if ((uint64_t)h.biWidth * (uint64_t)(h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight) > kMaxImage) return nullptr;
  if (h.biSizeImage == 0) h.biSizeImage = (DWORD)imageBytes(h);
  if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
  if (h.biClrUsed > 256 || h.biSizeImage > kMaxImage) return nullptr;
  size_t table = vmdib::tableBytes(h);
  unsigned char* block = static_cast<unsigned char*>(std::calloc(1, 40 + table));
  if (!block) return nullptr;
  std::memcpy(block, &h, 40);
  bool ok = true;
  if (core && h.biCompression != vmdib::kBitFields) {
    // The old table has three bytes a colour. Each goes to the start of a four-byte entry, whose
    // last byte is still 0 from calloc.
    for (size_t i = 0; ok && i < table / 4; ++i) ok = readBytes(f, block + 40 + 4 * i, 3);
  } else {
    ok = readBytes(f, block + 40, table);
  }
  // Bytes between table and pixels are passed over. Without a file header offBits is 0 and the
  // pixels follow the table directly.
  if (ok && offBits) ok = std::fseek(f, start + (long)offBits, SEEK_SET) == 0;
  if (!ok) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void* DibReadFile(FILE* f) {
  void* info = DibReadBitmapInfo(f);
  if (!info) return nullptr;
  BITMAPINFOHEADER h = header(info);
  long left = bytesLeft(f);
  // Compared before the block grows: a header that claims more pixel bytes than the file holds is
  // refused without allocating them.
  if (left < 0 || (uint64_t)h.biSizeImage > (uint64_t)left) {
    std::free(info);
    return nullptr;
  }
  size_t at = vmdib::pixelOffset(h);
  void* grown = std::realloc(info, blockSize(h));
  if (!grown) {
    // A failed realloc leaves the old block allocated, so it has to be freed here.
    std::free(info);
    return nullptr;
  }
  if (!readBytes(f, static_cast<unsigned char*>(grown) + at, h.biSizeImage)) {
    std::free(grown);
    return nullptr;
  }
  return grown;
}

// The block belongs to the caller. *res, if given, is set to null whether or not the file opens.
void* DibOpenFile(const char* name, void** res) {
  if (res) *res = nullptr;
  if (!name) return nullptr;
  FILE* f = platform::openFile(name, "rb");
  // The program carries no bitmap resources: a name that is no file is
  // nothing at all.
  if (!f) return nullptr;
  void* dib = DibReadFile(f);
  std::fclose(f);
  return dib;
}

// Frees nothing: the block is still the caller's to free after this call.
void DibCloseFile(void*, void*) {}

// Writes the info header field by field in little-endian order, so the layout of the struct in
// memory does not matter. With 256 colours the pixels start at 14 + 40 + 1024 = 1078. The file is
// left open.
int DibWriteFile(FILE* f, const void* dib) {
  if (!f) return 0;
  if (!dib) return 0;
  BITMAPINFOHEADER h = header(dib);
  size_t size = blockSize(h);
  unsigned char fh[14] = {'B', 'M'};
  PutLe32(fh + 2, (uint32_t)(size + 14));
  PutLe32(fh + 6, 0);
  PutLe32(fh + 10, (uint32_t)(vmdib::pixelOffset(h) + 14));
  unsigned char ih[40];
  PutLe32(ih, h.biSize);
  PutLe32(ih + 4, (uint32_t)h.biWidth);
  PutLe32(ih + 8, (uint32_t)h.biHeight);
  PutLe16(ih + 12, h.biPlanes);
  PutLe16(ih + 14, h.biBitCount);
  PutLe32(ih + 16, h.biCompression);
  PutLe32(ih + 20, h.biSizeImage);
  PutLe32(ih + 24, (uint32_t)h.biXPelsPerMeter);
  PutLe32(ih + 28, (uint32_t)h.biYPelsPerMeter);
  PutLe32(ih + 32, h.biClrUsed);
  PutLe32(ih + 36, h.biClrImportant);
  std::fwrite(fh, 1, 14, f);
  std::fwrite(ih, 1, 40, f);
  std::fwrite(static_cast<const unsigned char*>(dib) + h.biSize, 1, size - h.biSize, f);
  return 1;
}

void* DibCreate(int bits, int width, int height) {
  if (!validBits(bits) || width <= 0 || height <= 0) return nullptr;
  if ((uint64_t)width * (uint64_t)height > kMaxImage) return nullptr;
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bits;
  h.biCompression = BI_RGB;
  h.biSizeImage = (DWORD)((((int64_t)width * bits / 8 + 3) & ~3LL) * height);
  h.biClrUsed = bits == 4 ? 16 : bits == 8 ? 256 : 0;
  unsigned char* block = static_cast<unsigned char*>(std::calloc(1, blockSize(h)));
  if (!block) return nullptr;
  std::memcpy(block, &h, 40);
  uint32_t n = vmdib::colorCount(h);
  // The 16 colours repeat through a larger table: entry 25 gets 25 % 16 = 9, red.
  for (uint32_t i = 0; i < n; ++i) std::memcpy(block + 40 + 4 * i, &kVga[i % 16], 4);
  return block;
}

int DibSetUsage(void* dib, HPALETTE pal, int usage) {
  if (!dib) return 0;
  BITMAPINFOHEADER h = header(dib);
  uint32_t n = vmdib::colorCount(h);
  // Bit fields carry masks, not a colour table.
  if (h.biCompression == vmdib::kBitFields) return 1;
  if (n > 256) n = 256;
  unsigned char* table = static_cast<unsigned char*>(dib) + h.biSize;
  if (usage == DIB_PAL_COLORS) {
    // Indexes are 16 bits wide, so entry 3 lies at byte 6. They fill only the first half of the
    // four-byte table and the pixels stay where they are.
    for (uint32_t i = 0; i < n; ++i) PutLe16(table + 2 * i, i);
    return 1;
  }
  HPALETTE p = pal ? pal : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
  PALETTEENTRY entries[256];
  UINT got = GetPaletteEntries(p, 0, n, entries);
  // Entries the palette does not supply keep their old colours.
  for (UINT i = 0; i < got && i < n; ++i) {
    RGBQUAD q{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    std::memcpy(table + 4 * i, &q, 4);
  }
  return 1;
}

// The block may move, so the caller must go on with the returned pointer and drop the old one.
// When there is nothing to map or memory runs out, the same block comes back unchanged.
void* DibMapToPalette(void* dib, HPALETTE pal) {
  if (!dib || !pal) return dib;
  PALETTEENTRY entries[256];
  int palN = (int)GetPaletteEntries(pal, 0, 256, entries);
  if (palN <= 0) return dib;
  BITMAPINFOHEADER h = header(dib);
  if (h.biCompression == vmdib::kBitFields) return dib;
  uint32_t n = vmdib::colorCount(h);
  if (n > 256) n = 256;
  // Pixel values beyond the colour table map to 0.
  unsigned char map[256] = {};
  const unsigned char* table = static_cast<const unsigned char*>(dib) + h.biSize;
  for (uint32_t i = 0; i < n; ++i) {
    RGBQUAD q;
    std::memcpy(&q, table + 4 * i, 4);
    map[i] = (unsigned char)nearestIndex(entries, palN, q);
  }
  // The colour table takes the palette's size: the pixels move with it.
  size_t oldTable = (size_t)n * 4, newTable = (size_t)palN * 4;
  size_t pixelsAt = h.biSize + oldTable;
  unsigned char* block = static_cast<unsigned char*>(dib);
  if (newTable != oldTable) {
    size_t newSize = h.biSize + newTable + h.biSizeImage;
    // The order matters: a growing block is enlarged before the pixels move up, a shrinking one
    // gets them moved down before its end is cut off. Going from 2 to 4 colours shifts them from
    // byte 48 to byte 56.
    if (newTable > oldTable) {
      unsigned char* grown = static_cast<unsigned char*>(std::realloc(block, newSize));
      if (!grown) return dib;
      block = grown;
      std::memmove(block + h.biSize + newTable, block + pixelsAt, h.biSizeImage);
    } else {
      std::memmove(block + h.biSize + newTable, block + pixelsAt, h.biSizeImage);
      unsigned char* shrunk = static_cast<unsigned char*>(std::realloc(block, newSize));
      if (shrunk) block = shrunk;
    }
  }
  unsigned char* pixels = block + h.biSize + newTable;
  if (h.biCompression == BI_RGB && h.biBitCount == 8) {
    for (size_t i = 0; i < h.biSizeImage; ++i) pixels[i] = map[pixels[i]];
  } else if (h.biCompression == BI_RGB && h.biBitCount == 4) {
    for (size_t i = 0; i < h.biSizeImage; ++i)
      pixels[i] = (unsigned char)((map[pixels[i] >> 4] & 15) << 4 | (map[pixels[i] & 15] & 15));
  } else if (h.biCompression == vmdib::kRle8) {
    mapRle8(pixels, h.biSizeImage, map);
  }
  // The old colours may be overwritten only now, as the map was built from them.
  for (int i = 0; i < palN; ++i) {
    RGBQUAD q{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    std::memcpy(block + h.biSize + 4 * i, &q, 4);
  }
  // The header must give the new count, or pixelOffset would no longer point at the moved pixels.
  h.biClrUsed = (DWORD)palN;
  std::memcpy(block, &h, sizeof h);
  return block;
}

// Writes the source buffer as an 8-bit picture. 1078 is 14 + 40 + 256 * 4; at 640 x 480 the file
// has 307200 + 1078 = 308278 bytes. Header fields not set here stay 0, which means no compression
// and a full colour table.
int vm_iffsave(const char* path) {
  if (!path || !vm_srcptr) return 0;
  int w = vm_width, hgt = vm_height;
  unsigned char head[1078] = {'B', 'M'};
  PutLe32(head + 2, (uint32_t)(w * hgt + 1078));
  PutLe32(head + 10, 1078);
  PutLe32(head + 14, 40);
  PutLe32(head + 18, (uint32_t)w);
  PutLe32(head + 22, (uint32_t)hgt);
  PutLe16(head + 26, 1);
  PutLe16(head + 28, 8);
  PutLe32(head + 34, (uint32_t)(w * hgt));
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = LogicalPalette.palPalEntry[i];
    head[54 + 4 * i] = e.peBlue;
    head[55 + 4 * i] = e.peGreen;
    head[56 + 4 * i] = e.peRed;
  }
  std::string file(reinterpret_cast<const char*>(head), sizeof head);
  file.reserve(sizeof head + (size_t)w * hgt);
  // A positive height in the header means the bottom row is stored first.
  for (int y = hgt - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) file.push_back((char)vm_getpix(x, y));
  return platform::writeWholeFile(path, file.data(), file.size()) ? 1 : 0;
}

namespace {
// Kept between calls, so a later screenshot does not try the earlier numbers again.
int screenshotCounter = 0;
}

// Tries numbers until one is free. With 0000 and 0001 taken it writes 0002 and leaves the counter
// at 3. Once the counter reaches 1000 the search stops and the name just formed, 0999, is written
// even if it exists.
void camera() {
  char name[32];
  do {
    std::snprintf(name, sizeof name, "QX98%04d.BMP", screenshotCounter++);
  } while (platform::fileExists(name) && screenshotCounter < 1000);
  vm_iffsave(name);
}
