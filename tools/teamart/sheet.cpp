/*
 * Lays pictures and text on an RGB image that grows downwards, then saves it as a PNG. A cursor
 * (x_, y_) and the height of the current row place each picture; newRow moves the cursor below the
 * tallest one. Drawing calls grow() before it touches pixels, so the image reaches only as low as
 * something was drawn.
 */
#include "sheet.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "canvas.h"

namespace art {
namespace {
constexpr int kPad = 8, kLabel = 14;
constexpr uint8_t kBack[3] = {24, 34, 56};  // the screens' navy
}  // namespace

Sheet::Sheet(int width, const std::string& labelFont) : w_(width), font_(labelFont) {}

void Sheet::grow(int height) {
  if (height <= h_) return;
  size_t old = rgb_.size();
  rgb_.resize((size_t)w_ * height * 3);
  // The width is fixed, so old rows keep their offsets and only the added bytes need the
  // background.
  for (size_t i = old; i < rgb_.size(); i += 3) {
    rgb_[i] = kBack[0];
    rgb_[i + 1] = kBack[1];
    rgb_[i + 2] = kBack[2];
  }
  h_ = height;
}

void Sheet::text(int x, int y, int h, const std::string& s, uint8_t r, uint8_t g, uint8_t b) {
  if (s.empty()) return;
  // Allows one text height of width per character, cut at the sheet's right edge.
  int w = std::min(w_ - x, (int)s.size() * h);
  if (w <= 0) return;
  Canvas cv(w, h + 4, 3);
  auto glyphs = Text(font_, s, 0, 2, w, h);
  // Left-aligned: the fit centres, so move it to the left edge.
  double minx = 1e9;
  for (auto& c : glyphs)
    for (auto& p : c) minx = std::min(minx, p.x);
  cv.fill(Place(glyphs, -minx, 0, 1, 1), Flat(1, 1.0));
  // Slot 0 is no ink and slot 1 a single entry, so a nonzero pixel simply means covered by a
  // glyph.
  std::vector<uint8_t> px = cv.reduce({Ramp{}, Ramp{1, 1}});
  grow(y + h + 4);
  for (int j = 0; j < h + 4; ++j)
    for (int i = 0; i < w; ++i)
      if (px[(size_t)j * w + i]) {
        uint8_t* d = &rgb_[((size_t)(y + j) * w_ + x + i) * 3];
        d[0] = r;
        d[1] = g;
        d[2] = b;
      }
}

void Sheet::heading(const std::string& s) {
  newRow();
  y_ += kPad;
  text(kPad, y_, 18, s, 236, 196, 84);
  y_ += 26;
}

void Sheet::newRow() {
  // With nothing placed since the last row break, y_ stays put, so repeated calls leave no gaps.
  if (x_ > 0) y_ += rowH_ + kPad;
  x_ = 0;
  rowH_ = 0;
}

void Sheet::add(const voz::Cell& c, const std::string& label, int shrink) {
  // Division drops the remainder: a picture 65 wide at shrink 2 gives 32 and loses its last
  // column. shrink must be at least 1.
  int w = c.w / shrink, h = c.h / shrink;
  if (x_ + kPad + w > w_) newRow();
  int x0 = x_ + kPad, y0 = y_;
  grow(y0 + h + kLabel + 4);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // A shrunk picture takes the average colour of its pixels.
      int r = 0, g = 0, b = 0, n = 0;
      for (int dj = 0; dj < shrink; ++dj)
        for (int di = 0; di < shrink; ++di) {
          uint8_t v = c.px[(size_t)(j * shrink + dj) * c.w + i * shrink + di];
          // Transparent pixels count as background, so shrunk edges blend into the sheet.
          voz::Rgb col = v ? c.palette[v] : voz::Rgb{kBack[0], kBack[1], kBack[2]};
          r += col.r;
          g += col.g;
          b += col.b;
          ++n;
        }
      uint8_t* d = &rgb_[((size_t)(y0 + j) * w_ + x0 + i) * 3];
      d[0] = (uint8_t)(r / n);
      d[1] = (uint8_t)(g / n);
      d[2] = (uint8_t)(b / n);
    }
  if (!label.empty()) text(x0, y0 + h + 2, 10, label, 192, 192, 192);
  x_ = x0 + w;
  rowH_ = std::max(rowH_, h + (label.empty() ? 0 : kLabel));
}

bool Sheet::write(const std::string& path) const {
  int height = std::max(1, h_);
  // Written beside the target and renamed at the end, so a failed write leaves an earlier sheet
  // intact.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports later errors by jumping back here, so this branch also cleans up after a failed
  // write.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(tmp.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)w_, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // A sheet with nothing on it is saved as one black row, since a PNG cannot have zero height.
  std::vector<uint8_t> blank((size_t)w_ * 3, 0);
  for (int y = 0; y < height; ++y)
    png_write_row(png, h_ ? const_cast<uint8_t*>(&rgb_[(size_t)y * w_ * 3]) : blank.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may fail to reach the disk only at the close, so its result counts too.
  bool ok = std::fclose(f) == 0;
  return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace art
