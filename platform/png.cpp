/*
 * Writes 8-bit paletted pixels as a PNG under a temporary name, renamed to the target only once
 * complete, so a failed write leaves an existing target as it was.
 */
#include <png.h>

#include <cstdio>

#include "internal.h"

namespace platform {

bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels, const RGBQUAD* palette) {
  if (!path || width <= 0 || height <= 0 || !pixels || !palette) return false;
  std::string tmp = std::string(path) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so a failure in any later png call runs this
  // cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(tmp.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color pal[256];
  // All 256 entries are read, so the caller's palette must be that long.
  for (int i = 0; i < 256; ++i) pal[i] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
  png_set_PLTE(png, info, pal, 256);
  png_write_info(png, info);
  // Rows are packed without padding: at width 10, row 3 starts at byte 30.
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + (size_t)y * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a write error may first show here, before the rename.
  bool ok = std::fclose(f) == 0;
  if (!ok || std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
