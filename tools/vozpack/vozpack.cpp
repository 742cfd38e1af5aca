// vozpack: builds a VOZ archive from a JSON description: the archive's
// palette, and cells drawn here (panels, bevels, gradients, button faces in
// their states, arrows, frames) or taken from PNG pictures, each with its
// screen position, its own palette range when it carries one (entries
// outside the range marked magenta, as the reader looks for them) and
// colour 0 where it is to be transparent. The archive is written by the
// one VOZ writer (voz_writer.h).
//
//   vozpack <description.json> <output.voz> [<png folder> [<font folder>]]
//
// "paletteOf": another description whose palette comes first (the house
// palette under a screen's own colours). Kind "scene" draws its "ops" (see
// scene.h) on a canvas of the cell's size.

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "editorart/mini_field.h"
#include "scene.h"
#include "voz_writer.h"
#include "vosk/io/bytes.h"

using nlohmann::json;

namespace {

// A cell as drawn here. It has no palette of its own: main copies it into a voz::Cell and adds
// g_pal there.
struct Cell {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
  int palFrom = 0, palTo = 0;
  bool ownPalette = false;
  std::vector<unsigned char> px;
};

voz::Palette g_pal;  // every entry free until a description sets it
std::string g_pngDir;
std::string g_fontDir = "/usr/share/fonts/truetype/dejavu";

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// The default stands in for a missing key only; a key with the wrong type is an error, so a
// mistyped number does not pass unnoticed.
int num(const json& j, const char* key, int def) {
  if (!j.contains(key)) return def;
  if (!j[key].is_number_integer()) fail(std::string("\"") + key + "\" must be a whole number");
  return j[key].get<int>();
}

// Palette: the static colours (unless only adding entries) and the
// description's entries and ramps.
void readPalette(const json& p, bool statics = true) {
  // Only 0-9 and 246-255 are copied from the fixed palette, so entries 10-245 set by an earlier
  // call survive.
  if (statics) {
    const voz::Palette fixed = voz::StaticPalette();
    for (int i = 0; i < 256; ++i)
      if (i < 10 || i > 245) g_pal[(size_t)i] = fixed[(size_t)i];
  }
  voz::ApplyPaletteDescription(p, g_pal);
}

// ---- drawing -------------------------------------------------------------------------------

struct Canvas {
  // px is the cell's own vector, so drawing lands in the cell directly. Its size has to stay w x h
  // while the canvas is in use.
  int w, h;
  std::vector<unsigned char>& px;
  // Clips to the canvas, which lets the shapes below run over the edges without checks of their
  // own.
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[(size_t)y * w + x] = (unsigned char)c;
  }
  int get(int x, int y) const { return px[(size_t)y * w + x]; }
  void fill(int x, int y, int ww, int hh, int c) {
    for (int j = y; j < y + hh; ++j)
      for (int i = x; i < x + ww; ++i) set(i, j, c);
  }
  void hline(int x1, int x2, int y, int c) {
    for (int i = x1; i <= x2; ++i) set(i, y, c);
  }
  void vline(int x, int y1, int y2, int c) {
    for (int j = y1; j <= y2; ++j) set(x, j, c);
  }
  // Raised (light top-left) or sunk edge of the given width.
  void bevel(int width, int light, int dark, bool sunk) {
    if (sunk) std::swap(light, dark);
    // Each pass draws one ring further in. Dark comes after light, so the bottom left corner turns
    // dark, while the right side starts at k + 1 and leaves the top right corner light.
    for (int k = 0; k < width; ++k) {
      hline(k, w - 1 - k, k, light);
      vline(k, k, h - 1 - k, light);
      hline(k, w - 1 - k, h - 1 - k, dark);
      vline(w - 1 - k, k + 1, h - 1 - k, dark);
    }
  }
  void vgradient(int x, int y, int ww, int hh, int from, int to) {
    for (int j = 0; j < hh; ++j) {
      // Both end colours are reached exactly: 12 to 24 over 5 rows gives 12, 15, 18, 21, 24. A
      // single row takes the first colour, as hh - 1 would be zero.
      int c = hh <= 1 ? from : from + (int)std::lround((double)(to - from) * j / (hh - 1));
      hline(x, x + ww - 1, y + j, c);
    }
  }
  // Corners cut round to colour 0, so the cell is drawn transparently.
  void roundCorners(int radius) {
    for (int j = 0; j < radius; ++j)
      for (int i = 0; i < radius; ++i) {
        // Measures from the pixel's centre to the centre of the corner's circle. With radius 4,
        // pixel (0,0) gives 3.5² + 3.5² = 24.5, over 16, and is cut; (1,1) gives 12.5 and stays.
        double dx = radius - i - 0.5, dy = radius - j - 0.5;
        if (dx * dx + dy * dy > (double)radius * radius) {
          set(i, j, 0);
          set(w - 1 - i, j, 0);
          set(i, h - 1 - j, 0);
          set(w - 1 - i, h - 1 - j, 0);
        }
      }
  }
  // A filled triangle pointing left, right, up or down.
  void arrow(const std::string& dir, int c) {
    // The triangle is s + 1 lines deep, each two pixels longer than the last. On a 32 x 32 cell s
    // is 8, so a left arrow has its tip at column 12 and its base, 17 pixels high, at column 20.
    // An unknown direction draws nothing.
    int cx = w / 2, cy = h / 2, s = std::min(w, h) / 4;
    for (int k = 0; k <= s; ++k) {
      if (dir == "left") vline(cx - s / 2 + k, cy - k, cy + k, c);
      if (dir == "right") vline(cx + s / 2 - k, cy - k, cy + k, c);
      if (dir == "up") hline(cx - k, cx + k, cy - s / 2 + k, c);
      if (dir == "down") hline(cx - k, cx + k, cy + s / 2 - k, c);
    }
  }
};

// Finds the entry of from..to with the smallest squared RGB distance. The strict comparison keeps
// the lowest index on a tie.
int nearest(int r, int g, int b, int from, int to) {
  int best = from, bestD = 1 << 30;
  for (int i = from; i <= to; ++i) {
    int dr = g_pal[i].r - r, dg = g_pal[i].g - g, db = g_pal[i].b - b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Reads a picture of whatever PNG format as RGBA and maps its pixels to entries from..to of g_pal,
// so the palette has to be complete before this runs.
void readPng(const std::string& path, Cell& c, int from, int to) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) fail("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given above, libpng reports a failure by jumping back to this point,
  // where the reader and the file are released before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    fail("damaged picture " + path);
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // These steps bring palette, grey and 16-bit pictures alike to 8-bit RGBA, with opaque alpha
  // where there was none. They have to be set before png_read_update_info, since the buffer below
  // counts on four bytes a pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  int w = (int)png_get_image_width(png, info), h = (int)png_get_image_height(png, info);
  std::vector<unsigned char> rgba((size_t)w * h * 4);
  std::vector<png_bytep> rows((size_t)h);
  for (int y = 0; y < h; ++y) rows[(size_t)y] = rgba.data() + (size_t)y * w * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  // The picture's own size replaces any width and height from the description.
  c.w = w;
  c.h = h;
  c.px.assign((size_t)w * h, 0);
  // Pictures repeat their colours a lot, so each distinct RGB value is searched for once and then
  // looked up.
  std::map<uint32_t, int> memo;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = &rgba[(size_t)i * 4];
    // There is no partial transparency in the archive: alpha below 128 leaves the pixel at 0, the
    // rest becomes fully opaque.
    if (p[3] < 128) continue;  // transparent
    uint32_t key = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    auto it = memo.find(key);
    int v = it != memo.end() ? it->second : (memo[key] = nearest(p[0], p[1], p[2], from, to));
    c.px[(size_t)i] = (unsigned char)v;
  }
}

// A playing field seen from above for the play editor: turf in bands of
// five yards, a yard line every `yardRows` rows with one on `lineRow`, hash
// marks every yard, and the sidelines at two columns with the ground beyond
// them darker.
void drawGridiron(Canvas& cv, const json& j) {
  const int yardRows = num(j, "yardRows", 45);
  // Below 5 the division for yard would give 0, and the remainder by yard further down would
  // divide by zero.
  if (yardRows < 5) fail("a gridiron needs at least 5 rows a yard");
  const int lineRow = num(j, "lineRow", 810);
  const int left = num(j, "left", 13), right = num(j, "right", 491);
  const int turf = num(j, "turf", 130), turf2 = num(j, "turf2", 132), outside = num(j, "outside", 127);
  const int chalk = num(j, "chalk", 150), hash = num(j, "hash", 148);
  const int yard = yardRows / 5;  // rows per yard
  const int hashFrom = num(j, "hashInset", 200);
  // Divides rounding down, also above lineRow. With 45 rows a line a band is 225 rows: row 810
  // gives band 0, and row 809 gives (-1 - 224) / 225 = -1, the other turf. Plain division would
  // give 0 there and join two bands into one of double height.
  auto band = [&](int row) {
    int d = row - lineRow;
    int b = (d >= 0 ? d : d - 5 * yardRows + 1) / (5 * yardRows);
    return (b & 1) ? turf2 : turf;
  };
  for (int y = 0; y < cv.h; ++y) {
    const int c = band(y);
    for (int x = 0; x < cv.w; ++x) cv.set(x, y, x < left || x > right ? outside : c);
  }
  for (int y = 0; y < cv.h; ++y) {
    const int d = y - lineRow;
    // A remainder of zero is zero for negative d as well, so lines and ticks go on evenly above
    // lineRow. Full lines are tested first, as they fall on tick rows too.
    if (d % yardRows == 0) {
      cv.hline(left, right, y, chalk);
    } else if (d % yard == 0) {
      // Yard ticks at both sidelines and on the two hash lines.
      cv.hline(left + 1, left + 5, y, hash);
      cv.hline(right - 5, right - 1, y, hash);
      // Hash marks are seven pixels wide. With the defaults they cover columns 210-216 and
      // 288-294.
      cv.hline(left + hashFrom - 3, left + hashFrom + 3, y, hash);
      cv.hline(right - hashFrom - 3, right - hashFrom + 3, y, hash);
    }
  }
  cv.vline(left, 0, cv.h - 1, chalk);
  cv.vline(right, 0, cv.h - 1, chalk);
}

// Builds one cell from its description: a PNG brings its own size, while the other kinds are drawn
// on a canvas of the given size. The palette range is settled last and applies to both.
Cell makeCell(const json& j) {
  Cell c;
  c.name = j.at("name").get<std::string>();
  if (c.name.empty() || c.name.size() > 8) fail("cell name \"" + c.name + "\" must have 1 to 8 characters");
  // WriteArchive refuses lower case, so names are raised here and descriptions may spell them
  // either way.
  for (char& ch : c.name) ch = (char)std::toupper((unsigned char)ch);
  c.x = num(j, "x", 0);
  c.y = num(j, "y", 0);
  c.w = num(j, "width", 0);
  c.h = num(j, "height", 0);
  std::string kind = j.value("kind", std::string("fill"));
  if (kind == "png") {
    std::vector<int> range = j.value("colours", std::vector<int>{10, 245});
    readPng(g_pngDir + "/" + j.at("file").get<std::string>(), c, range[0], range[1]);
  } else {
    if (c.w <= 0 || c.h <= 0 || c.w > 2048 || c.h > 2048) fail("cell " + c.name + " needs a size of 1-2048");
    c.px.assign((size_t)c.w * c.h, 0);
    Canvas cv{c.w, c.h, c.px};
    // The edge colours follow the face: 40 gives 48 and 32. They are fixed before a button's state
    // moves the face, so lit and pressed buttons keep the edges of the normal one.
    int face = num(j, "face", 40), light = num(j, "light", face + 8), dark = num(j, "dark", face - 8);
    int edge = num(j, "bevel", 2);
    if (kind == "fill") {
      cv.fill(0, 0, c.w, c.h, num(j, "colour", 10));
    } else if (kind == "gradient" || kind == "panel") {
      cv.vgradient(0, 0, c.w, c.h, num(j, "top", 12), num(j, "bottom", 24));
      if (kind == "panel") {
        cv.bevel(edge, light, dark, false);
        if (j.contains("rule")) {
          // The rule is a groove of two rows, colour 0 above 68. With a bevel of 2 it leaves 8
          // columns free at either side.
          int y = num(j, "rule", 0);
          cv.hline(edge + 6, c.w - edge - 7, y, 0);
          cv.hline(edge + 6, c.w - edge - 7, y + 1, 68);
        }
      }
    } else if (kind == "button") {
      std::string state = j.value("state", std::string("normal"));
      // From a face of 40 the defaults give 46 lit, 36 pressed and 30 disabled. "lift" and "sink"
      // are amounts to move by, but "flat" is a palette index itself.
      if (state == "lit") face += num(j, "lift", 6);
      if (state == "pressed") face -= num(j, "sink", 4);
      if (state == "disabled") face = num(j, "flat", face - 10);
      if (state == "disabled") {
        light = num(j, "flatLight", light);
        dark = num(j, "flatDark", dark);
      }
      cv.vgradient(0, 0, c.w, c.h, face + 3, face - 3);
      cv.bevel(edge, light, dark, state == "pressed");
      if (state == "lit") {
        // The lit face gets a bright rim: the focus is plain to see.
        cv.hline(edge, c.w - 1 - edge, edge, num(j, "rim", 255));
        cv.hline(edge, c.w - 1 - edge, c.h - 1 - edge, num(j, "rim", 255));
        cv.vline(edge, edge, c.h - 1 - edge, num(j, "rim", 255));
        cv.vline(c.w - 1 - edge, edge, c.h - 1 - edge, num(j, "rim", 255));
      }
      // The glyph goes on last, so neither the gradient nor the rim covers it.
      if (j.contains("glyph")) cv.arrow(j["glyph"].get<std::string>(), num(j, "glyphColour", 7));
    } else if (kind == "field" || kind == "trough") {
      cv.fill(0, 0, c.w, c.h, num(j, "colour", 14));
      cv.bevel(edge, light, dark, true);
    } else if (kind == "scene") {
      std::vector<unsigned char> rgb;
      // scene wants the palette as 768 plain bytes. The vector has to outlive the draw call, since
      // the picture holds only a pointer into it.
      for (const voz::Rgb& e : g_pal) rgb.insert(rgb.end(), {(unsigned char)e.r, (unsigned char)e.g, (unsigned char)e.b});
      scene::Picture pic{c.w, c.h, c.px, rgb.data()};
      if (j.contains("fill")) cv.fill(0, 0, c.w, c.h, num(j, "fill", 0));
      scene::draw(pic, j.at("ops"), g_fontDir);
    } else if (kind == "gridiron") {
      drawGridiron(cv, j);
    } else if (kind == "minifield") {
      minifield::Scaling sc{num(j, "xDiv", 56), num(j, "xAdd", 5), num(j, "yDiv", 12), num(j, "yAdd", 100)};
      if (sc.xDiv < 1 || sc.yDiv < 1) fail("cell " + c.name + " needs divisors of 1 or more");
      minifield::Colours co{num(j, "turf", 131), num(j, "turf2", 134), num(j, "outside", 127), num(j, "chalk", 151),
                            num(j, "hash", 148)};
      minifield::Draw(c.w, c.h, sc, co, [&](int x, int y, int v) { cv.set(x, y, v); });
    } else if (kind == "mark") {
      // Check box or radio button: a sunk square, filled when on.
      cv.fill(0, 0, c.w, c.h, num(j, "colour", 14));
      cv.bevel(edge, light, dark, true);
      // Taking w - w / 2 keeps the mark centred for odd sizes: 13 wide gives columns 3 to 9, with
      // 3 free on each side.
      if (j.value("on", false)) cv.fill(c.w / 4, c.h / 4, c.w - c.w / 2, c.h - c.h / 2, num(j, "markColour", 251));
    } else {
      fail("cell " + c.name + " has an unknown kind \"" + kind + "\"");
    }
    // Runs after the drawing so that the corners are cut out of the finished cell, bevel included;
    // PNG cells do not come here.
    if (j.contains("round")) cv.roundCorners(num(j, "round", 0));
  }
  // Only the range is kept here; the colours come from g_pal when main hands the cell to the
  // writer.
  if (j.value("palette", false)) {
    c.ownPalette = true;
    c.palFrom = num(j, "from", 10);
    c.palTo = num(j, "to", 245);
    if (c.palFrom < 10 || c.palTo > 255 || c.palTo < c.palFrom) fail("cell " + c.name + " has a bad palette range");
  }
  return c;
}

// The three pointer pictures: 32 x 32, 8 bits, colour 6 drawn as nothing.
bool writePointer(const std::string& path, const char* const* rows) {
  // Starts as all colour 6, so rows shorter than 32 characters and rows after the closing nullptr
  // stay undrawn.
  std::vector<unsigned char> px(32 * 32, 6);
  for (int y = 0; y < 32 && rows[y]; ++y)
    for (int x = 0; x < 32 && rows[y][x]; ++x) {
      char c = rows[y][x];
      px[(size_t)y * 32 + x] = c == '#' ? 0 : c == 'o' ? 255 : c == '+' ? 251 : c == '-' ? 248 : 6;
    }
  std::vector<unsigned char> out;
  // Offset of the pixels: 14 bytes of file header, 40 of info header and 256 palette entries of 4
  // bytes, 1078 in all. The 1024 pixels bring the file to 2102 bytes.
  uint32_t bits = 14 + 40 + 1024;
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, bits + 1024);
  PutLe32(out, 0);
  PutLe32(out, bits);
  PutLe32(out, 40);
  PutLe32(out, 32);
  PutLe32(out, 32);
  PutLe16(out, 1);
  PutLe16(out, 8);
  PutLe32(out, 0);
  PutLe32(out, 1024);
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 256);
  PutLe32(out, 0);
  for (int i = 0; i < 256; ++i) {
    out.push_back((unsigned char)g_pal[(size_t)i].b);
    out.push_back((unsigned char)g_pal[(size_t)i].g);
    out.push_back((unsigned char)g_pal[(size_t)i].r);
    out.push_back(0);
  }
  // A BMP with a positive height stores its bottom row first. Rows are padded to multiples of 4
  // bytes, which 32 already is.
  for (int y = 31; y >= 0; --y) out.insert(out.end(), px.begin() + y * 32, px.begin() + y * 32 + 32);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), out.size(), 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

int writePointers(const std::string& dir) {
  // An empty description loads the static colours alone. That is enough, as the pictures use only
  // 0, 6, 248, 251 and 255.
  readPalette(json::array());
  static const char* const arrow[] = {
      "#", "##", "#o#", "#oo#", "#ooo#", "#oooo#", "#ooooo#", "#oooooo#", "#ooooooo#", "#oooooooo#", "#ooooo#####",
      "#oo#oo#", "#o# #oo#", "##  #oo#", "#    #oo#", "     #oo#", "      ##", nullptr};
  static const char* const whistle[] = {
      "", "", "     ######", "    #oooooo#", "   #oo####oo#########", "   #o#    #oooooooooo#", "   #o#    #oooooooooo#",
      "   #oo####oo#########", "    #oooooo#", "     ######", "", "  + + +", nullptr};
  // The glove is drawn 10 pixels left of the pointer: its finger tip is at
  // column 10 of the picture.
  static const char* const glove[] = {
      "          ##", "         #oo#", "         #oo#", "         #oo#", "         #oo###", "         #oo#oo##",
      "      ## #oo#oo#oo#", "     #oo##oo#oo#oo#", "     #ooo#oooooooo#", "      #oooooooooooo#", "       #ooooooooooo#",
      "       #oooooooooo#", "        #ooooooooo#", "        #oooooooo#", "         #######", nullptr};
  // Stops at the first file that cannot be written; the result is the program's exit code.
  return writePointer(dir + "/Pointer.bmp", arrow) && writePointer(dir + "/Whistle.bmp", whistle) &&
                 writePointer(dir + "/Glove.bmp", glove)
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the normal run, which would take "--pointers" for the name of a
  // description.
  if (argc == 3 && std::string(argv[1]) == "--pointers") return writePointers(argv[2]);
  if (argc < 3) {
    std::cerr << "usage: vozpack <description.json> <output.voz> [<png folder>]\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) fail(std::string("cannot read ") + argv[1]);
    json d = json::parse(in);
    g_pngDir = argc > 3 ? argv[3] : ".";
    if (argc > 4) g_fontDir = argv[4];
    if (d.contains("paletteOf")) {
      std::string base(argv[1]);
      // "paletteOf" is relative to the folder of this description: art/a.json naming b.json reads
      // art/b.json. Without a slash find_last_of gives npos, npos + 1 is 0, and the folder part is
      // empty.
      std::string path = base.substr(0, base.find_last_of('/') + 1) + d["paletteOf"].get<std::string>();
      std::ifstream other(path);
      if (!other) fail("cannot read " + path);
      json o = json::parse(other);
      readPalette(o.value("palette", json::array()));
    }
    json own = d.value("palette", json::array());
    if (d.contains("paletteOf")) {
      // The own entries go over the other description's.
      for (const json& e : own) readPalette(json::array({e}), false);
    } else {
      readPalette(own);
    }
    std::vector<Cell> cells;
    // Cells are made only once the palette is complete, because PNG matching and scenes read g_pal
    // while they work.
    for (const json& j : d.at("cells")) cells.push_back(makeCell(j));
    std::vector<voz::Cell> out;
    for (const Cell& c : cells) {
      voz::Cell v;
      v.name = c.name;
      v.x = c.x;
      v.y = c.y;
      v.w = c.w;
      v.h = c.h;
      v.ownPalette = c.ownPalette;
      v.palFrom = c.palFrom;
      v.palTo = c.palTo;
      // Every cell gets the whole palette; the writer uses it only where ownPalette is set and
      // marks the entries outside the range free.
      v.palette = g_pal;
      v.px = c.px;
      out.push_back(std::move(v));
    }
    // Reached only when every cell was built, so a bad description leaves an existing archive
    // alone.
    voz::WriteArchive(argv[2], g_pal, out);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
