// Shape tables from cells, and the cells a description draws.
#include "shape_table.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace shapepack {

using nlohmann::json;

// Lays out one 8-byte entry a cell, plus one left as zeros at the end, and then the raw pixels. An
// offset counts from its own entry, not from the start: with two cells the head is 24 bytes, and
// if the first has 20 pixels the second gets 24 + 20 - 8 = 36. One bad cell makes the whole result
// empty.
std::vector<uint8_t> PackTable(const std::vector<Cell>& cells) {
  const size_t head = 8 * (cells.size() + 1);
  std::vector<uint8_t> out(head, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    if (c.width <= 0 || c.height <= 0 || c.width > 0xFFFF || c.height > 0xFFFF ||
        c.pixels.size() != (size_t)c.width * c.height)
      return {};
    const uint64_t offset = out.size() - 8 * i;
    if (offset > 0xFFFFFFFFu) return {};
    // Taken anew for each cell, and used up before the insert below, because growing out can move
    // its memory.
    uint8_t* e = out.data() + 8 * i;
    for (int k = 0; k < 4; ++k) e[k] = (uint8_t)(offset >> (8 * k));
    e[4] = (uint8_t)c.width;
    e[5] = (uint8_t)(c.width >> 8);
    e[6] = (uint8_t)c.height;
    e[7] = (uint8_t)(c.height >> 8);
    out.insert(out.end(), c.pixels.begin(), c.pixels.end());
  }
  return out;
}

namespace {

// Digits of five by seven dots, a row a string.
const char* const kDigits[10][7] = {
    {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
    {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
    {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
    {"11111", "00010", "00100", "00010", "00001", "10001", "01110"},
    {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
    {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
    {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
    {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
    {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
    {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
};

struct Range {
  int first = 0, count = 1;
  // Shade 0 is the colour itself, count - 1 the darkest; t from 0 to 1.
  int shade(double t) const {
    // With first 10 and count 4, t = 0.5 gives 1.5, which rounds to 2: index 12. The clamp keeps a
    // t outside 0 to 1 within the range.
    int s = (int)std::lround(t * (count - 1));
    return first + std::clamp(s, 0, count - 1);
  }
};

// Anything but a pair keeps first at 0, which validRange refuses, so a missing range needs no
// check of its own.
Range rangeOf(const json& j) {
  Range r;
  if (j.is_array() && j.size() == 2) {
    r.first = j[0].get<int>();
    r.count = j[1].get<int>();
  }
  return r;
}

// Index 0 is left out because it stands for transparent pixels, and the last index may be 255: 250
// with 6 shades passes, with 7 it does not.
bool validRange(const Range& r) { return r.first >= 1 && r.count >= 1 && r.first + r.count <= 256; }

// The number in its range: lit from the top, outlined in the darkest shade.
Cell drawNumber(const std::string& text, const Range& r, int scale) {
  const int digits = (int)text.size();
  // Each digit is 5 dots wide with a gap of one dot; the gap after the last is taken off and a
  // pixel is added on each side for the outline. "12" at scale 2 is 24 x 16.
  Cell c(digits * (5 * scale + scale) - scale + 2, 7 * scale + 2);
  // The digits go into a mask first, so that the outline grows from the ink alone and not from
  // outline pixels already painted.
  std::vector<uint8_t> ink(c.pixels.size(), 0);
  for (int d = 0; d < digits; ++d) {
    const int v = text[d] - '0';
    for (int y = 0; y < 7 * scale; ++y)
      for (int x = 0; x < 5 * scale; ++x)
        if (kDigits[v][y / scale][x / scale] == '1') ink[(size_t)(y + 1) * c.width + 1 + d * 6 * scale + x] = 1;
  }
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (ink[(size_t)y * c.width + x]) {
        // t stays below 0.5, so in a range of two or more the ink uses the lighter half and leaves
        // the darkest shade to the outline.
        c.at(x, y) = (uint8_t)r.shade(0.5 * y / c.height);
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          const int nx = x + dx, ny = y + dy;
          edge = nx >= 0 && ny >= 0 && nx < c.width && ny < c.height && ink[(size_t)ny * c.width + nx];
        }
      if (edge) c.at(x, y) = (uint8_t)(r.first + r.count - 1);
    }
  return c;
}

// Fills an ellipse (centre, radii) with the range lit from the upper left.
void ellipse(Cell& c, double cx, double cy, double rx, double ry, const Range& r) {
  for (int y = (int)(cy - ry); y <= (int)(cy + ry); ++y)
    for (int x = (int)(cx - rx); x <= (int)(cx + rx); ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy > 1.0) continue;
      // The centre gets 0.35 and the right end 0.75; the left end works out at -0.05, hence the
      // clamp.
      c.put(x, y, r.shade(std::clamp(0.35 + 0.4 * dx + 0.25 * dy, 0.0, 1.0)));
    }
}

// A box between two widths (top and bottom), centred on cx, shaded across.
void trapezoid(Cell& c, double cx, int top, int bottom, double wTop, double wBottom, const Range& r) {
  for (int y = top; y < bottom; ++y) {
    // f goes from 0 on the top row to 1 on the last. A box of one row would divide by 0, so it
    // takes wTop.
    const double f = bottom > top + 1 ? (double)(y - top) / (bottom - top - 1) : 0.0;
    const double half = (wTop + (wBottom - wTop) * f) / 2;
    for (int x = (int)std::lround(cx - half); x < (int)std::lround(cx + half); ++x) {
      const double across = (x - (cx - half)) / (2 * half);
      c.put(x, y, r.shade(std::clamp(0.15 + 0.7 * across, 0.0, 1.0)));
    }
  }
}

// A player facing the viewer, each part of his uniform in its own range:
// helmet, jersey, pants, trim, socks, shoes and gloves.
Cell drawPlayer(int w, int h, const Range p[6]) {
  // Parts are painted back to front, and later ones cover earlier ones: pants over the socks'
  // tops, jersey over the arms, helmet over the neck. Keep to this order when adding a part.
  Cell c(w, h);
  const double cx = w / 2.0;
  // The figure is laid out 300 units high and both directions scale with h; w only sets the
  // centre. At h = 150 a unit is half a pixel.
  const double u = h / 300.0;
  // Parts that share an edge pass the same value, so they round to the same row and meet without a
  // gap or overlap.
  auto Y = [&](double v) { return (int)std::lround(v * u); };
  const Range &helmet = p[0], &jersey = p[1], &pants = p[2], &trim = p[3], &socks = p[4], &shoes = p[5];
  // Legs: socks, then the shoes under them.
  for (int side = -1; side <= 1; side += 2) {
    const double lx = cx + side * 20 * u;
    trapezoid(c, lx, Y(205), Y(268), 26 * u, 18 * u, socks);
    trapezoid(c, lx + side * 3 * u, Y(268), Y(290), 26 * u, 32 * u, shoes);
    // Pants legs down to the knee, a stripe down the outside.
    trapezoid(c, lx, Y(150), Y(212), 36 * u, 28 * u, pants);
    for (int y = Y(150); y < Y(210); ++y)
      for (int x = -2; x <= 2; ++x) c.put((int)(lx + side * 14 * u) + x, y, trim.shade(0.3));
  }
  // Hips.
  trapezoid(c, cx, Y(138), Y(160), 76 * u, 80 * u, pants);
  // Arms: sleeves with a trim band, then gloves.
  for (int side = -1; side <= 1; side += 2) {
    const double ax = cx + side * 52 * u;
    trapezoid(c, ax, Y(62), Y(100), 26 * u, 24 * u, jersey);
    for (int y = Y(90); y < Y(97); ++y)
      for (int x = -(int)(12 * u); x <= (int)(12 * u); ++x) c.put((int)ax + x, y, trim.shade(0.2));
    trapezoid(c, ax + side * 2 * u, Y(100), Y(140), 18 * u, 16 * u, jersey);
    ellipse(c, ax + side * 3 * u, Y(148), 10 * u, 11 * u, shoes);
  }
  // Body and shoulder pads.
  trapezoid(c, cx, Y(60), Y(140), 84 * u, 72 * u, jersey);
  ellipse(c, cx - 34 * u, Y(64), 20 * u, 12 * u, jersey);
  ellipse(c, cx + 34 * u, Y(64), 20 * u, 12 * u, jersey);
  // Neck and helmet with a stripe over the crown and a mask.
  trapezoid(c, cx, Y(46), Y(60), 22 * u, 26 * u, jersey);
  ellipse(c, cx, Y(28), 24 * u, 26 * u, helmet);
  for (int y = Y(4); y < Y(40); ++y)
    for (int x = -2; x <= 2; ++x) c.put((int)cx + x, y, trim.shade(0.1));
  // Y(6) rounds to 0 below a height of 25, and the loop would then never advance; max keeps the
  // step at 1.
  for (int y = Y(32); y < Y(48); y += std::max(1, Y(6)))
    for (int x = (int)(cx - 16 * u); x <= (int)(cx + 16 * u); ++x) c.put(x, y, shoes.shade(0.2));
  return c;
}

// An indexed picture from a PNG: each colour of the "colours" map (hex
// "#rrggbb") becomes its index, transparent or unlisted pixels stay 0.
bool readPng(const std::string& path, const json& colours, Cell* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": not a PNG picture";
    return false;
  }
  // The reader converts any kind of PNG to four bytes a pixel, so one lookup by colour serves them
  // all.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    *error = path + ": cannot read the picture";
    return false;
  }
  Cell c((int)image.width, (int)image.height);
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    const uint8_t* p = &rgba[4 * i];
    if (p[3] < 128) continue;
    char key[8];
    // The digits are written in lower case, so the keys of the map must be too: "#FF0000" is never
    // found.
    std::snprintf(key, sizeof key, "#%02x%02x%02x", p[0], p[1], p[2]);
    auto it = colours.find(key);
    if (it != colours.end() && it->is_number_integer()) c.pixels[i] = (uint8_t)std::clamp(it->get<int>(), 0, 255);
  }
  *out = std::move(c);
  return true;
}

}  // namespace

std::vector<Cell> CellsFromSource(const std::string& text, const std::string& folder, std::string* error) {
  std::vector<Cell> cells;
  std::string ignored;
  if (!error) error = &ignored;
  json src = json::parse(text, nullptr, false);
  if (src.is_discarded() || !src.is_object() || !src.contains("cells") || !src["cells"].is_array() ||
      src["cells"].empty()) {
    *error = "the description needs a list of cells";
    return {};
  }
  int n = 0;
  for (const json& j : src["cells"]) {
    // Cells are numbered from 0 in messages. One refused cell ends the call with an empty result,
    // and those already drawn are dropped.
    const std::string where = "cell " + std::to_string(n++) + ": ";
    const std::string kind = j.value("kind", std::string());
    if (kind == "number") {
      const std::string digits = j.value("text", std::string());
      const Range r = rangeOf(j.value("range", json()));
      const int scale = j.value("scale", 2);
      if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
          !validRange(r) || scale < 1 || scale > 8) {
        *error = where + "a number needs one to three digits, a range [first, count] and a scale 1-8";
        return {};
      }
      cells.push_back(drawNumber(digits, r, scale));
    } else if (kind == "player") {
      const json& ramps = j.value("ranges", json());
      Range p[6];
      bool ok = ramps.is_array() && ramps.size() == 6;
      // The assignment inside the call stores each range as it is checked; the first bad one ends
      // the loop.
      for (int i = 0; ok && i < 6; ++i) ok = validRange(p[i] = rangeOf(ramps[i]));
      const int w = j.value("width", 0), h = j.value("height", 0);
      if (!ok || w < 20 || h < 40 || w > 640 || h > 480) {
        *error = where + "a player needs six ranges [first, count] and a size up to 640 x 480";
        return {};
      }
      cells.push_back(drawPlayer(w, h, p));
    } else if (kind == "box") {
      const int w = j.value("width", 0), h = j.value("height", 0), colour = j.value("colour", 0);
      if (w < 1 || h < 1 || w > 640 || h > 480 || colour < 1 || colour > 255) {
        *error = where + "a box needs a size up to 640 x 480 and a colour 1-255";
        return {};
      }
      Cell c(w, h);
      std::fill(c.pixels.begin(), c.pixels.end(), (uint8_t)colour);
      cells.push_back(std::move(c));
    } else if (kind == "png") {
      Cell c;
      // readPng leaves its own reason in error, and the cell's number is put in front of it.
      if (!readPng(folder + "/" + j.value("file", std::string()), j.value("colours", json::object()), &c, error)) {
        *error = where + *error;
        return {};
      }
      cells.push_back(std::move(c));
    } else {
      *error = where + "unknown kind \"" + kind + "\"";
      return {};
    }
  }
  return cells;
}

}  // namespace shapepack
