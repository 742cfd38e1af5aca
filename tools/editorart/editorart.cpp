// editorart: the play editor's shape tables from their index lists.
//
//   editorart --out DIR --header FILE LIST.json...
//
// A list names the table file, its number of cells and, per cell number,
// a name and either a PNG of palette indices ("png") or a picture drawn
// here ("draw": "crosshair", "runner", the wizard's "wizardpanel",
// "runarrow", "handoffarrow", "handoffboard", "block"); every cell it does not name is
// 1 x 1. Colour 0 is transparent. Each table is checked as the editor
// checks it before it is kept, and the named cells are written as
// constants into the header, so code and data name the same cells.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chalkboard/symbol_shapes.h"
#include "mini_field.h"
#include "vm/vm.h"

using json = nlohmann::json;

namespace {

struct Picture {
  int w = 1, h = 1;
  std::vector<unsigned char> px = std::vector<unsigned char>(1, 0);
  void size(int width, int height) {
    w = width;
    h = height;
    px.assign((size_t)w * h, 0);
  }
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[(size_t)y * w + x] = (unsigned char)c;
  }
};

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// A 15 x 15 cross-hair, its centre at (7, 7): a light cross with a dark
// rim so that it shows on turf and on lines, the centre left open.
Picture crossHair(int light, int dark) {
  Picture p;
  p.size(15, 15);
  for (int i = 0; i < 15; ++i) {
    if (i >= 6 && i <= 8) continue;
    for (int d = -1; d <= 1; ++d) {
      p.set(i, 7 + d, d == 0 ? light : dark);
      p.set(7 + d, i, d == 0 ? light : dark);
    }
  }
  return p;
}

void line(Picture& p, double x1, double y1, double x2, double y2, int c) {
  const int n = (int)std::ceil(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1))) + 1;
  for (int i = 0; i <= n; ++i) {
    const double t = (double)i / n;
    p.set((int)std::lround(x1 + (x2 - x1) * t), (int)std::lround(y1 + (y2 - y1) * t), c);
  }
}

// Frame f (0-7) of a small player running to the right: 16 x 16, head,
// leaning body, arms and legs swinging through the stride.
Picture runner(int frame, int body, int jersey) {
  Picture p;
  p.size(16, 16);
  const double pi = 3.14159265358979;
  const double phase = frame * 2 * pi / 8;
  const double hipX = 7, hipY = 10, neckX = 9, neckY = 5;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx * dx + dy * dy <= 1) p.set(10 + dx, 2 + dy, body);
  line(p, hipX, hipY, neckX, neckY, jersey);
  line(p, hipX + 1, hipY, neckX + 1, neckY, jersey);
  const double swing = std::sin(phase);
  // Legs: one forward while the other is back; the knee bends on the way.
  for (int leg = 0; leg < 2; ++leg) {
    const double s = leg ? -swing : swing;
    const double kneeX = hipX + 3 * s, kneeY = hipY + 3;
    const double footX = kneeX + (s < 0 ? -2 : 1), footY = 15;
    line(p, hipX, hipY, kneeX, kneeY, body);
    line(p, kneeX, kneeY, footX, footY, body);
  }
  for (int arm = 0; arm < 2; ++arm) {
    const double s = arm ? swing : -swing;
    line(p, neckX, neckY + 1, neckX + 3 * s, neckY + 4, body);
  }
  return p;
}

// A player symbol of a kind at size s as the editor draws it: the picture
// is the figure's box, so its height is the drawn one.
Picture symbol(int kind, int s, int colour) {
  const symbols::Form f = symbols::FormOfKind(kind);
  if (f == symbols::kNone) fail("no symbol of kind " + std::to_string(kind));
  const symbols::Corners c = symbols::CornersOf(f, 0, 0, s);
  Picture p;
  p.size(c.right - c.left + 1, c.bottom - c.top + 1);
  const double cx = (c.left + c.right) / 2.0, cy = (c.top + c.bottom) / 2.0;
  const double rx = (c.right - c.left + 1) / 2.0, ry = (c.bottom - c.top + 1) / 2.0;
  for (int y = c.top; y <= c.bottom; ++y)
    for (int x = c.left; x <= c.right; ++x) {
      bool in = true;
      if (f == symbols::kCircle) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        in = dx * dx + dy * dy <= 1.0;
      } else if (f == symbols::kUp || f == symbols::kDown) {
        // Rows widen from the apex to the base.
        const int apexY = c.y[0], baseY = c.y[1];
        const double t = (double)(y - apexY) / (double)(baseY - apexY);
        const double half = t * (c.right - c.left) / 2.0;
        in = x >= cx - half - 0.5 && x <= cx + half + 0.5;
      }
      if (in) p.set(x - c.left, y - c.top, colour);
    }
  return p;
}

// The end mark of a motion line: an arrowhead 7 x 7 pointing left or
// right, its flat side on the end point for the right one.
Picture endMark(bool right, int colour) {
  Picture p;
  p.size(7, 7);
  for (int y = 0; y < 7; ++y) {
    const int reach = 3 - std::abs(y - 3);  // 0 at the rows' ends, 3 in the middle
    for (int x = 0; x <= 2 * reach; ++x) p.set(right ? x : 6 - x, y, colour);
  }
  return p;
}

// The play wizard's choice panel: a light board with a dark rim.
Picture wizardPanel(int w, int h, int fill, int rim) {
  Picture p;
  p.size(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? rim : fill);
  return p;
}

// A two-pixel shaft from a to b with a head at b.
void arrow(Picture& p, double ax, double ay, double bx, double by, int c) {
  line(p, ax, ay, bx, by, c);
  line(p, ax + 1, ay, bx + 1, by, c);
  const double len = std::hypot(bx - ax, by - ay);
  if (len <= 0) return;
  const double ux = (bx - ax) / len, uy = (by - ay) / len;
  for (int side = -1; side <= 1; side += 2) {
    const double hx = bx - 4 * ux - side * 3 * uy, hy = by - 4 * uy + side * 3 * ux;
    line(p, bx, by, hx, hy, c);
  }
}

// Run lane k (0-7) of the wizard: even lanes fan to the right, odd ones to
// the left, wider with each pair; 11 x 40, the run starting at the bottom
// corner nearest the ball.
Picture runArrow(int lane, int colour) {
  Picture p;
  p.size(11, 40);
  const int pair = lane / 2;
  const bool right = lane % 2 == 0;
  const double reach = 2 + 2.5 * pair;  // sideways at the top
  const double x0 = right ? 1 : 9, x1 = right ? x0 + reach : x0 - reach;
  arrow(p, x0, 39, x1, 2, colour);
  return p;
}

// Hand-off direction d (0-4): left, back left, back, back right, right,
// as the quarterback steps before he gives the ball; 9 x 9.
Picture handoffArrow(int d, int colour) {
  static const double kDir[5][2] = {{-1, 0}, {-0.75, 0.66}, {0, 1}, {0.75, 0.66}, {1, 0}};
  Picture p;
  p.size(9, 9);
  arrow(p, 4 - 3.5 * kDir[d][0], 4 - 3.5 * kDir[d][1], 4 + 3.5 * kDir[d][0], 4 + 3.5 * kDir[d][1], colour);
  return p;
}

// The quarterback's hand-off board: where the arrows stand, the passer's
// mark above them.
Picture handoffBoard(int w, int h, int fill, int rim, int mark) {
  Picture p = wizardPanel(w, h, fill, rim);
  for (int y = 3; y <= 9; ++y)
    for (int x = w / 2 - 3; x <= w / 2 + 3; ++x)
      if ((x - w / 2) * (x - w / 2) + (y - 6) * (y - 6) <= 9) p.set(x, y, mark);
  return p;
}

// The line page's block k: 1 pass (the blocker gives ground), 2 push left,
// 3 push right, 4 fire out; a bar for the block, 24 x 16.
Picture blockPicture(int kind, int colour) {
  Picture p;
  p.size(24, 16);
  switch (kind) {
    case 1:
      line(p, 6, 3, 18, 3, colour);
      line(p, 6, 4, 18, 4, colour);
      arrow(p, 12, 5, 12, 15, colour);
      break;
    case 2:
      arrow(p, 14, 14, 4, 4, colour);
      line(p, 1, 7, 7, 1, colour);
      break;
    case 3:
      arrow(p, 10, 14, 20, 4, colour);
      line(p, 17, 1, 23, 7, colour);
      break;
    default:
      arrow(p, 12, 15, 12, 5, colour);
      line(p, 6, 2, 18, 2, colour);
      line(p, 6, 3, 18, 3, colour);
      break;
  }
  return p;
}

Picture smallField(int w, int h) {
  Picture p;
  p.size(w, h);
  minifield::Scaling sc;
  sc.xDiv = 56;
  sc.xAdd = 3;
  sc.yDiv = 9;
  sc.yAdd = 75;
  minifield::Draw(w, h, sc, minifield::Colours(), [&](int x, int y, int c) { p.set(x, y, c); });
  return p;
}

Picture readPng(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) fail("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    fail("damaged picture " + path);
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    fail(path + " must be an 8-bit picture of palette indices");
  }
  Picture p;
  p.size((int)png_get_image_width(png, info), (int)png_get_image_height(png, info));
  std::vector<png_bytep> rows((size_t)p.h);
  for (int y = 0; y < p.h; ++y) rows[(size_t)y] = p.px.data() + (size_t)y * p.w;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return p;
}

void put(std::vector<unsigned char>& o, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) o[at + (size_t)i] = (unsigned char)(v >> (8 * i));
}

// Entries of 8 bytes (offset from the entry, width, height), an end entry
// of zeros, then the pixels.
std::vector<unsigned char> table(const std::vector<Picture>& cells) {
  const size_t head = (cells.size() + 1) * 8;
  size_t total = head;
  for (const Picture& p : cells) total += p.px.size();
  std::vector<unsigned char> out(total, 0);
  size_t at = head;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Picture& p = cells[i];
    if (p.w > 65535 || p.h > 65535) fail("a cell is too large");
    put(out, i * 8, (uint32_t)(at - i * 8), 4);
    put(out, i * 8 + 4, (uint32_t)p.w, 2);
    put(out, i * 8 + 6, (uint32_t)p.h, 2);
    std::copy(p.px.begin(), p.px.end(), out.begin() + (long)at);
    at += p.px.size();
  }
  return out;
}

std::string constantName(const std::string& prefix, const std::string& name) { return "k" + prefix + name; }

void writeWhole(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    if (!out) fail("cannot write " + temp);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) fail("cannot replace " + path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, header;
  std::vector<std::string> lists;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      outDir = argv[++i];
    else if (a == "--header" && i + 1 < argc)
      header = argv[++i];
    else
      lists.push_back(a);
  }
  if (outDir.empty() || header.empty() || lists.empty()) {
    std::cerr << "usage: editorart --out DIR --header FILE LIST.json...\n";
    return 2;
  }
  std::ostringstream h;
  h << "// Made by editorart from the index lists of data/editor.\n#pragma once\n\nnamespace editorcells {\n";
  try {
    for (const std::string& listPath : lists) {
      std::ifstream in(listPath);
      if (!in) fail("cannot read " + listPath);
      const json d = json::parse(in);
      const std::string file = d.at("file").get<std::string>();
      const std::string prefix = d.at("prefix").get<std::string>();
      const int count = d.at("count").get<int>();
      if (count < 1 || count > 4096) fail(listPath + ": count must be 1-4096");
      const std::string folder = listPath.substr(0, listPath.find_last_of('/') + 1);
      std::vector<Picture> cells((size_t)count);
      std::map<int, std::string> named;
      for (const json& c : d.at("cells")) {
        const int n = c.at("cell").get<int>();
        const std::string name = c.at("name").get<std::string>();
        const int frames = c.value("frames", 1);
        if (n < 0 || n + frames > count) fail(listPath + ": cell " + std::to_string(n) + " outside the table");
        for (int f = 0; f < frames; ++f) {
          if (named.count(n + f)) fail(listPath + ": cell " + std::to_string(n + f) + " named twice");
          named[n + f] = name;
        }
        if (c.contains("png")) {
          cells[(size_t)n] = readPng(folder + c["png"].get<std::string>());
        } else {
          const std::string draw = c.at("draw").get<std::string>();
          for (int f = 0; f < frames; ++f) {
            if (draw == "crosshair")
              cells[(size_t)(n + f)] = crossHair(c.value("light", 255), c.value("dark", 1));
            else if (draw == "runner")
              cells[(size_t)(n + f)] = runner(f, c.value("body", 255), c.value("jersey", 249));
            else if (draw == "symbol")
              cells[(size_t)(n + f)] = symbol(n + f, c.value("size", 8), c.value("colour", 255));
            else if (draw == "endmark")
              cells[(size_t)(n + f)] = endMark(c.value("right", true), c.value("colour", 4));
            else if (draw == "wizardpanel")
              cells[(size_t)(n + f)] = wizardPanel(c.value("width", 130), c.value("height", 130), c.value("fill", 151), c.value("rim", 1));
            else if (draw == "runarrow")
              cells[(size_t)(n + f)] = runArrow(f, c.value("colour", 1));
            else if (draw == "handoffarrow")
              cells[(size_t)(n + f)] = handoffArrow(f, c.value("colour", 1));
            else if (draw == "handoffboard")
              cells[(size_t)(n + f)] = handoffBoard(c.value("width", 130), c.value("height", 40), c.value("fill", 151),
                                                    c.value("rim", 1), c.value("mark", 1));
            else if (draw == "block")
              cells[(size_t)(n + f)] = blockPicture(f + 1, c.value("colour", 1));
            else if (draw == "minifield")
              cells[(size_t)(n + f)] = smallField(c.value("width", 122), c.value("height", 100));
            else
              fail(listPath + ": no drawing \"" + draw + "\"");
          }
        }
        h << "constexpr int " << constantName(prefix, name) << " = " << n << ";\n";
        if (frames > 1) h << "constexpr int " << constantName(prefix, name) << "Frames = " << frames << ";\n";
      }
      h << "constexpr int " << constantName(prefix, "Cells") << " = " << count << ";\n";
      const std::vector<unsigned char> bytes = table(cells);
      if (!vm_shapecheck(bytes.data(), (long)bytes.size())) fail(file + ": the table does not check");
      writeWhole(outDir + "/" + file, std::string(bytes.begin(), bytes.end()));
    }
    h << "}  // namespace editorcells\n";
    writeWhole(header, h.str());
  } catch (const std::exception& e) {
    std::cerr << "editorart: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
