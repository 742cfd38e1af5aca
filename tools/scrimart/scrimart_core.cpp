/*
 * Turns indexed pictures into the game's screen, shape set and palette files, and screens and
 * shape sets back into pixels. PNG files are read and written by path, while the game's formats
 * pass as byte vectors. The screen and set makers return an empty vector, with the reason in why,
 * for input the format cannot hold. Both set makers hand their checked cells to makeSet and differ
 * only in their limits and in the length field of a record.
 */
#include "scrimart_core.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "headless.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/base/frame/memory.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/frame/screens.h"
#include "scrimmage/base/frame/shapes.h"

namespace scrimart {

namespace {


}  // namespace

uint8_t To6(uint8_t v) { return (uint8_t)(v >> 2); }
// The top two of the six bits are repeated at the bottom, so the range ends are met exactly: 63
// gives 252 | 3 = 255 and 32 gives 128 | 2 = 130. To6 of the result is the 6-bit value again.
uint8_t To8(uint8_t v) { return (uint8_t)((v & 63) << 2 | (v & 63) >> 4); }

bool ReadPng(const std::string& path, Picture* out, std::string* why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *why = "cannot be opened";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in a later png call also
  // ends in this block. png and info are set before it and not reassigned until they are
  // destroyed, which keeps their values valid after a jump.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    *why = "is not a readable PNG";
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_uint_32 w, h;
  int depth, type;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  png_colorp pal = nullptr;
  int count = 0;
  if (type != PNG_COLOR_TYPE_PALETTE || !png_get_PLTE(png, info, &pal, &count) || w > 8192 || h > 8192) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    *why = "is not an indexed (palette) PNG";
    return false;
  }
  // Smaller depths are spread to one byte a pixel, as the row pointers below step by w bytes.
  if (depth < 8) png_set_packing(png);
  png_read_update_info(png, info);
  out->width = (int)w;
  out->height = (int)h;
  out->pixels.assign((size_t)w * h, 0);
  std::memset(out->rgb, 0, sizeof out->rgb);
  for (int i = 0; i < count && i < 256; ++i) {
    out->rgb[3 * i] = pal[i].red;
    out->rgb[3 * i + 1] = pal[i].green;
    out->rgb[3 * i + 2] = pal[i].blue;
  }
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out->pixels.data() + (size_t)y * w;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool WritePng(const std::string& path, const Picture& p) {
  platform::headless::Frame f;
  f.width = p.width;
  f.height = p.height;
  f.pixels = p.pixels;
  for (int i = 0; i < 256; ++i) f.palette[i] = RGBQUAD{p.rgb[3 * i + 2], p.rgb[3 * i + 1], p.rgb[3 * i], 0};
  return platform::headless::writeFramePng(f, path.c_str());
}

std::vector<uint8_t> MakeScx(const Picture& p, std::string* why) {
  std::vector<uint8_t> out;
  if (p.width <= 0 || p.height <= 0) {
    *why = "the picture is empty";
    return out;
  }
  if (p.width > kScxMaxWidth) {
    *why = "the picture is wider than " + std::to_string(kScxMaxWidth) + " pixels";
    return out;
  }
  out = {'S', 'C', 'R', ':'};
  PutLe32(out, 0);
  PutLe32(out, (uint32_t)p.width);
  PutLe32(out, (uint32_t)p.height);
  // A packed band must fit beside its unpacked rows: at 640 pixels wide and 10 rows, 16,400 -
  // 6,400 leaves 10,000 bytes for the stream.
  const int room = kScratchSize - p.width * kScxBandRows;
  for (int row = 0; row < p.height; row += kScxBandRows) {
    // The last band may be short: 25 rows split into 10, 10 and 5.
    int rows = p.height - row < kScxBandRows ? p.height - row : kScxBandRows;
    std::vector<uint8_t> packed;
    const uint8_t* band = p.pixels.data() + (size_t)row * p.width;
    if (!LzCompress(band, (size_t)p.width * rows, &packed) || (int)packed.size() > room) {
      *why = "the band at row " + std::to_string(row) + " does not pack into the loader's work area";
      out.clear();
      return out;
    }
    PutLe32(out, (uint32_t)packed.size());
    out.insert(out.end(), packed.begin(), packed.end());
  }
  // The size counts what follows the tag and itself, so width and height are in it.
  uint32_t size = (uint32_t)out.size() - 8;
  for (int i = 0; i < 4; ++i) out[4 + (size_t)i] = (uint8_t)(size >> (8 * i));
  return out;
}

bool ReadScx(const std::vector<uint8_t>& file, Picture* out, std::string* why) {
  if (file.size() < 16 || std::memcmp(file.data(), "SCR:", 4) != 0) {
    *why = "is not a screen file";
    return false;
  }
  // Sizes of 2^31 or more turn negative here and fall to the check below.
  int32_t w = (int32_t)GetLe32(&file[8]), h = (int32_t)GetLe32(&file[12]);
  if (w <= 0 || h <= 0 || w > kScxMaxWidth || h > 8192) {
    *why = "has impossible sizes";
    return false;
  }
  out->width = w;
  out->height = h;
  out->pixels.assign((size_t)w * h, 0);
  size_t at = 16;
  for (int row = 0; row < h; row += kScxBandRows) {
    int rows = h - row < kScxBandRows ? h - row : kScxBandRows;
    // at never passes the end of the file, so this unsigned difference cannot wrap.
    if (file.size() - at < 4) break;
    uint32_t packed = GetLe32(&file[at]);
    at += 4;
    if (packed > file.size() - at) break;
    if (LzDecompress(out->pixels.data() + (size_t)row * w, (size_t)w * rows, &file[at], packed) != w * rows) break;
    at += packed;
    // Only the last band leads to success; each break falls through to the damaged-band reason,
    // with the bands unpacked so far left in out.
    if (row + rows >= h) return true;
  }
  *why = "has a damaged band";
  return false;
}

namespace {

// The set's block: the offset table, then per cell its record and pixels;
// lengthField gives bytes 6-7 from the packed length (0 when unpacked) and
// the unpacked size.
std::vector<uint8_t> makeSet(const std::vector<Cell>& cells, uint32_t (*lengthField)(size_t packed, size_t bytes)) {
  std::vector<uint8_t> block;
  // One entry more than there are cells; the last stays 0.
  for (size_t i = 0; i <= cells.size(); ++i) PutLe32(block, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    size_t bytes = (size_t)c.width * c.height;
    std::vector<uint8_t> packed;
    // A stream that saves nothing is dropped and the pixels are stored plain, even when the cell
    // asked for packing.
    bool pack = c.pack && LzCompress(c.pixels.data(), bytes, &packed) && packed.size() < bytes;
    uint32_t offset = (uint32_t)block.size();
    // Offsets count from the block's start, not the file's: with two cells the table takes 12
    // bytes, so the first record is at 12.
    for (int k = 0; k < 4; ++k) block[4 * i + (size_t)k] = (uint8_t)(offset >> (8 * k));
    block.push_back(pack ? 1 : 0);
    block.push_back(0);
    PutLe16(block, (uint32_t)c.width);
    PutLe16(block, (uint32_t)c.height);
    PutLe16(block, lengthField(pack ? packed.size() : 0, bytes));
    if (pack)
      block.insert(block.end(), packed.begin(), packed.end());
    else
      block.insert(block.end(), c.pixels.begin(), c.pixels.end());
  }
  std::vector<uint8_t> out = {'S', 'H', 'P', ':'};
  PutLe32(out, (uint32_t)block.size());
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

}  // namespace

std::vector<uint8_t> MakeShapes(const std::vector<Cell>& cells, std::string* why) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    size_t bytes = (size_t)c.width * c.height;
    if (c.width <= 0 || c.height <= 0 || c.width > 0xFFFF || c.height > 0xFFFF || c.pixels.size() != bytes) {
      *why = "cell " + std::to_string(i) + " has impossible sizes";
      return {};
    }
    if (bytes > (size_t)kScratchSize) {
      *why = "cell " + std::to_string(i) + " is larger than 16,400 bytes unpacked";
      return {};
    }
  }
  // Packed data is kept only when smaller than the cell, which has at most 16,400 bytes, so its
  // length fits the 16-bit field.
  return makeSet(cells, [](size_t packed, size_t) { return (uint32_t)packed; });
}

std::vector<uint8_t> MakeTextureShapes(const std::vector<Cell>& cells, std::string* why) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    size_t bytes = (size_t)c.width * c.height;
    if (c.width <= 0 || c.width > 256 || 256 % c.width != 0 || c.height <= 0 || c.height > 256 || c.pixels.size() != bytes) {
      *why = "texture " + std::to_string(i) + " is not 1-256 rows of a width dividing 256";
      return {};
    }
  }
  return makeSet(cells, [](size_t, size_t bytes) { return (uint32_t)(bytes & 0xFFFF); });
}

bool ReadShapes(const std::vector<uint8_t>& file, std::vector<Cell>* out, std::string* why) {
  // The length test comes first, since it keeps both the tag read and the subtraction in bounds.
  if (file.size() < 8 || std::memcmp(file.data(), "SHP:", 4) != 0 || GetLe32(&file[4]) > file.size() - 8) {
    *why = "is not a shape file";
    return false;
  }
  std::unique_ptr<ShapeTable> t(ShapeTable::Parse(std::vector<uint8_t>(file.begin() + 8, file.begin() + 8 + GetLe32(&file[4]))));
  if (!t) {
    *why = "has a damaged table or cell";
    return false;
  }
  out->clear();
  for (int i = 0; i < t->count(); ++i) {
    const ShapeCell* s = t->cell(i);
    Cell c;
    c.width = s->width;
    c.height = s->height;
    c.pack = s->packed();
    c.pixels.assign((size_t)s->width * s->height, 0);
    if (s->packed()) {
      if (LzDecompress(c.pixels.data(), c.pixels.size(), s->data, s->packedLength) != (int32_t)c.pixels.size()) {
        *why = "cell " + std::to_string(i) + " does not unpack";
        return false;
      }
    } else if (!c.pixels.empty()) {
      std::memcpy(c.pixels.data(), s->data, c.pixels.size());
    }
    out->push_back(std::move(c));
  }
  return true;
}

std::vector<uint8_t> MakePalette(const uint8_t rgb6[768]) {
  // 16 + 768 = 784 bytes; the components are copied as given, so the caller must already have
  // brought them down to 0-63.
  std::vector<uint8_t> out(16 + 768);
  std::copy(kPaletteHeader, kPaletteHeader + 16, out.begin());
  std::copy(rgb6, rgb6 + 768, out.begin() + 16);
  return out;
}

}  // namespace scrimart
