// scrimart: compiles the action game's art from PNG and JSON sources and
// writes it back for review.
//
//   scrimart scx IN.png OUT.scx [OUT.pal]   a screen (and its palette); IN
//                                           may be a picture description
//                                           {"palette": "P.json", "width",
//                                           "height", "ops"} drawn with the
//                                           scene operations over the
//                                           palette description beside it
//   scrimart shp IN.json OUT.shp [FONTS]    a shape set: {"cells": [{"png":
//                                           "file.png" or "picture": "name",
//                                           "x", "y", "width", "height"
//                                           (default the whole picture),
//                                           "pack" (default true)}],
//                                           "pictures": {"name": {"width",
//                                           "height", "ops": [...]}}}; a
//                                           picture is drawn with vozpack's
//                                           scene operations (scene.h), its
//                                           text in the TrueType faces of
//                                           FONTS (default DejaVu's folder)
//   scrimart tex IN.json OUT.shp [FONTS]    a texture set of the field, the
//                                           same description as shp (widths
//                                           dividing 256, up to 256 rows)
//   scrimart box IN.json OUT.box            a screen layout, and OUT.nav
//                                           beside it when a region names a
//                                           neighbour (formats in layouts.h)
//   scrimart playsel IN.json OUT.box        the play-calling screen's
//                                           layout set (layouts.h)
//   scrimart menu IN.json OUT               a menu file (layouts.h)
//   scrimart pal IN.png|IN.json OUT.pal     a palette: a PNG's colours, or
//                                           {"colours": [[r, g, b], ...]} of
//                                           0-63 components
//   scrimart lz IN OUT                      an LZ stream of any file
//   scrimart dump IN OUT [PALETTE.pal]      back again: a screen to PNG, a
//                                           shape set to JSON with a PNG per
//                                           cell, a palette to JSON or PNG,
//                                           "--lz" before IN unpacks a stream
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "layouts.h"
#include "scene.h"
#include "scrimart_core.h"
#include "tools/toolfiles/toolfiles.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/base/frame/palettes.h"

using nlohmann::json;
using namespace scrimart;

namespace {

// Returns 1, the exit status, so a command can report and leave with "return fail(...)".
int fail(const std::string& why) {
  std::fprintf(stderr, "scrimart: %s\n", why.c_str());
  return 1;
}

// Only '/' separates folders. A bare file name gives ".", and a file in the root gives an empty
// string, which still works because callers add "/" before the next name.
std::string folderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

bool endsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  // The length test comes first because s.size() - n would wrap round for a string shorter than
  // the tail. The comparison is case-sensitive, so ".PNG" does not match ".png".
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Gives an exit status, not a success flag: 0 when the file was written, 1 after reporting the
// failure.
int write(const std::string& path, const std::vector<uint8_t>& bytes) {
  return toolfiles::WriteWhole(path, bytes) ? 0 : fail("cannot write " + path);
}

// A file that cannot be read and one that does not parse end in the same message.
bool paletteOf(const std::string& path, uint8_t rgb6[768], std::string* why) {
  std::vector<uint8_t> bytes;
  if (!toolfiles::ReadWhole(path, &bytes) || !ParsePalette(bytes.data(), bytes.size(), rgb6)) {
    *why = path + " is not a palette file";
    return false;
  }
  return true;
}

// Declared ahead because drawScreen uses both and they are defined further down.
bool drawPicture(const json& source, const std::string& fonts, Picture* p, std::string* why);
bool readJson(const std::string& in, json* out, std::string* why);

// A screen drawn from its operations, with the palette it names (a palette
// description beside it, "colours" of 0-63 components). Its glows brighten
// by palette index, as over the grey palette of any picture.
bool drawScreen(const std::string& in, Picture* p, std::string* why) {
  json j;
  if (!readJson(in, &j, why)) return false;
  if (!j.is_object() || !j.contains("palette") || !j["palette"].is_string()) {
    *why = "a screen names its \"palette\" (a palette description beside it)";
    return false;
  }
  json pj;
  // The palette's name is resolved against the folder of the screen's description, not the working
  // directory.
  if (!readJson(folderOf(in) + "/" + j["palette"].get<std::string>(), &pj, why)) return false;
  if (!pj.is_object() || !pj.contains("colours") || !pj["colours"].is_array() || pj["colours"].size() > 256) {
    *why = "its palette is not a palette description";
    return false;
  }
  // The drawing has to come first: drawPicture fills p->rgb with greys, which the loop below then
  // replaces with the real colours. The font folder is fixed, as the scx command takes no FONTS
  // argument.
  if (!drawPicture(j, "/usr/share/fonts/truetype/dejavu", p, why)) return false;
  // Runs over all 256 entries whatever the length of the list, so that no grey is left behind:
  // entries past its end become black.
  for (size_t i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) {
      const json& c = i < pj["colours"].size() ? pj["colours"][i] : json();
      // A colour that is not a list of three, or a component that is not a whole number, counts as
      // 0 here, whereas the pal command refuses it. Only the range is an error.
      const int v = c.is_array() && c.size() == 3 && c[(size_t)k].is_number_integer() ? c[(size_t)k].get<int>() : 0;
      if (v < 0 || v > 63) {
        *why = "its palette has a component outside 0-63";
        return false;
      }
      // Scales 0-63 up to a byte: 63 becomes 252, so the product always fits.
      p->rgb[3 * i + (size_t)k] = (uint8_t)(v * 4);
    }
  return true;
}

int scx(const std::string& in, const std::string& out, const std::string& pal) {
  Picture p;
  std::string why;
  // The extension alone decides: ".json" is drawn from its operations, and any other name is read
  // as a PNG.
  if (endsWith(in, ".json")) {
    if (!drawScreen(in, &p, &why)) return fail(in + ": " + why);
  } else if (!ReadPng(in, &p, &why)) {
    return fail(in + " " + why);
  }
  std::vector<uint8_t> bytes = MakeScx(p, &why);
  if (bytes.empty()) return fail(in + ": " + why);
  // A non-zero status ends the command here, so no palette is written for a screen that could not
  // be saved.
  if (int r = write(out, bytes)) return r;
  if (pal.empty()) return 0;
  uint8_t rgb6[768];
  // The picture keeps 8-bit colours while MakePalette is given 6-bit ones, hence the conversion of
  // all 256 * 3 components.
  for (int i = 0; i < 768; ++i) rgb6[i] = To6(p.rgb[i]);
  return write(pal, MakePalette(rgb6));
}

bool readJson(const std::string& in, json* out, std::string* why) {
  std::ifstream f(in);
  if (!f) {
    *why = "cannot read " + in;
    return false;
  }
  *out = json::parse(f, nullptr, false);
  // The parse runs with exceptions turned off, so bad syntax comes back as a discarded value and
  // has to be tested for before anyone uses it.
  if (out->is_discarded()) {
    *why = in + " is not JSON";
    return false;
  }
  return true;
}

// A picture drawn from its operations; the palette is left grey (a glow
// needs one), the pixels start transparent.
bool drawPicture(const json& source, const std::string& fonts, Picture* p, std::string* why) {
  if (!source.is_object() || !source.contains("width") || !source.contains("height") || !source.contains("ops") ||
      !source["width"].is_number_integer() || !source["height"].is_number_integer() || !source["ops"].is_array()) {
    *why = "a picture has a \"width\", a \"height\" and \"ops\"";
    return false;
  }
  p->width = source["width"].get<int>();
  p->height = source["height"].get<int>();
  // Checked before the buffer is allocated: it bounds a picture to 4096 * 4096 = 16,777,216 pixels
  // and keeps negative sizes out of the size_t product.
  if (p->width <= 0 || p->height <= 0 || p->width > 4096 || p->height > 4096) {
    *why = "a picture is 1 to 4096 pixels each way";
    return false;
  }
  p->pixels.assign((size_t)p->width * p->height, 0);
  for (int i = 0; i < 256; ++i) p->rgb[3 * i] = p->rgb[3 * i + 1] = p->rgb[3 * i + 2] = (uint8_t)i;
  scene::Picture canvas{p->width, p->height, p->pixels, p->rgb};
  // An error that the scene operations throw becomes the usual false with a reason, so callers
  // handle one kind of failure.
  try {
    scene::draw(canvas, source["ops"], fonts);
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return true;
}

// Serves both shp and tex: the cells are cut in the same way, and textures only selects the
// function that encodes them at the end.
int shp(const std::string& in, const std::string& out, const std::string& fonts, bool textures) {
  json j;
  std::string why;
  if (!readJson(in, &j, &why)) return fail(why);
  if (!j.is_object() || !j.contains("cells") || !j["cells"].is_array())
    return fail(in + " is not a shape set description (an object with \"cells\")");
  // Each named picture is drawn once and kept here, so several cells can cut their parts from the
  // same one.
  std::map<std::string, Picture> drawn;
  if (j.contains("pictures")) {
    if (!j["pictures"].is_object()) return fail(in + ": \"pictures\" is not an object of pictures");
    // Every picture is drawn, even one that no cell names, so an error in an unused picture still
    // stops the command.
    for (auto& [name, source] : j["pictures"].items())
      if (!drawPicture(source, fonts, &drawn[name], &why)) return fail(in + " picture \"" + name + "\": " + why);
  }
  std::vector<Cell> cells;
  for (size_t i = 0; i < j["cells"].size(); ++i) {
    const json& c = j["cells"][i];
    std::string where = in + " cell " + std::to_string(i);
    Picture p;
    std::string source;
    // "picture" is looked at first and wins when a cell gives both it and "png".
    if (c.is_object() && c.contains("picture") && c["picture"].is_string()) {
      source = "picture \"" + c["picture"].get<std::string>() + "\"";
      auto it = drawn.find(c["picture"].get<std::string>());
      if (it == drawn.end()) return fail(where + " names a picture the set does not draw");
      // The cell works on its own copy, so the drawn picture stays whole for later cells.
      p = it->second;
    } else if (c.is_object() && c.contains("png") && c["png"].is_string()) {
      // PNG names are relative to the folder of the description, which is also how dump writes
      // them.
      source = folderOf(in) + "/" + c["png"].get<std::string>();
      if (!ReadPng(source, &p, &why)) return fail(source + " " + why);
    } else {
      return fail(where + " names no \"png\" or \"picture\"");
    }
    int x = c.value("x", 0), y = c.value("y", 0);
    // The defaults reach from the corner to the far edges: with x 64 in a picture 320 wide, the
    // width is 256. An x at or past the right edge leaves no width and is refused below.
    int w = c.value("width", p.width - x), h = c.value("height", p.height - y);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > p.width || y + h > p.height)
      return fail(where + " lies outside " + source);
    Cell cell;
    cell.width = w;
    cell.height = h;
    cell.pack = c.value("pack", true);
    // Copies the rectangle row by row. In a picture 100 wide, a cell at x 10, y 2 with width 20
    // takes pixels 210 to 229 as its first row and 310 to 329 as its second. The bounds test above
    // keeps these ranges inside the picture.
    for (int r = 0; r < h; ++r)
      cell.pixels.insert(cell.pixels.end(), p.pixels.begin() + (size_t)(y + r) * p.width + x,
                         p.pixels.begin() + (size_t)(y + r) * p.width + x + w);
    cells.push_back(std::move(cell));
  }
  std::vector<uint8_t> bytes = textures ? MakeTextureShapes(cells, &why) : MakeShapes(cells, &why);
  // The encoders signal failure by an empty result, with the reason in why.
  if (bytes.empty()) return fail(in + ": " + why);
  return write(out, bytes);
}

std::string withExtension(const std::string& path, const char* ext) {
  // A dot counts only after the last slash, so a dotted folder is left alone: "out/sub.box"
  // becomes "out/sub.nav", and "v1.2/sub" becomes "v1.2/sub.nav".
  size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + ext;
}

int box(const std::string& in, const std::string& out) {
  json j;
  std::string why;
  if (!readJson(in, &j, &why)) return fail(why);
  Layout layout;
  if (!MakeLayout(j, &layout, &why)) return fail(in + ": " + why);
  if (int r = write(out, layout.box)) return r;
  const std::string nav = withExtension(out, ".nav");
  // A table left from an earlier run would no longer match the new layout. The result of the
  // removal is ignored, since there is usually no such file.
  if (layout.nav.empty()) {
    std::remove(nav.c_str());  // a table of an earlier source
    return 0;
  }
  return write(nav, layout.nav);
}

int playsel(const std::string& in, const std::string& out) {
  json j;
  std::string why;
  if (!readJson(in, &j, &why)) return fail(why);
  std::vector<uint8_t> bytes;
  // MakePlaySelectLayout checks the total size itself, so the bytes can be written as they come.
  if (!MakePlaySelectLayout(j, &bytes, &why)) return fail(in + ": " + why);
  return write(out, bytes);
}

int menu(const std::string& in, const std::string& out) {
  json j;
  std::string why;
  if (!readJson(in, &j, &why)) return fail(why);
  // MakeMenu has no success flag; an empty result is what marks a failure.
  std::vector<uint8_t> bytes = MakeMenu(j, &why);
  if (bytes.empty()) return fail(in + ": " + why);
  return write(out, bytes);
}

int pal(const std::string& in, const std::string& out) {
  // Starts as zeros so that a description with fewer than 256 colours leaves the remaining entries
  // black.
  uint8_t rgb6[768] = {};
  if (endsWith(in, ".png")) {
    Picture p;
    std::string why;
    if (!ReadPng(in, &p, &why)) return fail(in + " " + why);
    for (int i = 0; i < 768; ++i) rgb6[i] = To6(p.rgb[i]);
  } else {
    std::ifstream f(in);
    // A file that cannot be opened gives a null value and bad syntax a discarded one. Neither is
    // an object, so both end in the message below.
    json j = f ? json::parse(f, nullptr, false) : json();
    if (!j.is_object() || !j.contains("colours") || !j["colours"].is_array() || j["colours"].size() > 256)
      return fail(in + " is not a palette description (\"colours\": up to 256 [r, g, b])");
    for (size_t i = 0; i < j["colours"].size(); ++i) {
      const json& c = j["colours"][i];
      if (!c.is_array() || c.size() != 3) return fail(in + " colour " + std::to_string(i) + " is not [r, g, b]");
      for (int k = 0; k < 3; ++k) {
        // The range is tested before the cast to a byte, which would otherwise turn 256 into 0 and
        // let it through.
        if (!c[(size_t)k].is_number_integer() || c[(size_t)k].get<int>() < 0 || c[(size_t)k].get<int>() > 63)
          return fail(in + " colour " + std::to_string(i) + " has a component outside 0-63");
        rgb6[3 * i + (size_t)k] = (uint8_t)c[(size_t)k].get<int>();
      }
    }
  }
  return write(out, MakePalette(rgb6));
}

int lz(const std::string& in, const std::string& out) {
  std::vector<uint8_t> bytes, packed;
  if (!toolfiles::ReadWhole(in, &bytes)) return fail("cannot read " + in);
  // LzCompress reports an input it cannot pack by returning false, and then nothing is written.
  if (!LzCompress(bytes.data(), bytes.size(), &packed)) return fail(in + " is too large for one stream");
  return write(out, packed);
}

// Takes its arguments by value because it removes the "--lz" flag from them. The kind of file is
// found from its content, not its name: the four-byte marks first, then a try as a palette.
int dump(std::vector<std::string> args) {
  bool raw = !args.empty() && args[0] == "--lz";
  if (raw) args.erase(args.begin());
  if (args.size() < 2) return fail("usage: scrimart dump [--lz] IN OUT [PALETTE.pal]");
  // These refer to elements of args, so they must be taken after the erase above has shifted the
  // list.
  const std::string& in = args[0];
  const std::string& out = args[1];
  std::vector<uint8_t> bytes;
  if (!toolfiles::ReadWhole(in, &bytes)) return fail("cannot read " + in);
  std::string why;
  uint8_t rgb6[768];
  // The default palette is a grey ramp in 6-bit components: index 0 gives 0 and index 255 gives
  // 63, with four neighbouring indices sharing each grey. A palette file, when named, replaces it.
  for (int i = 0; i < 256; ++i) rgb6[3 * i] = rgb6[3 * i + 1] = rgb6[3 * i + 2] = (uint8_t)(i >> 2);
  if (args.size() > 2 && !paletteOf(args[2], rgb6, &why)) return fail(why);
  if (raw) {
    // The output buffer is a fixed 16,777,216 bytes, since the unpacked size is not known
    // beforehand; the resize below cuts it to the count returned.
    std::vector<uint8_t> unpacked(1u << 24);
    int32_t n = LzDecompress(unpacked.data(), unpacked.size(), bytes.data(), bytes.size());
    if (n < 0) return fail(in + " is not a whole LZ stream");
    unpacked.resize((size_t)n);
    return write(out, unpacked);
  }
  Picture p;
  // Set before the file is read, so that the PNGs of a screen or of cells have colours to carry.
  for (int i = 0; i < 768; ++i) p.rgb[i] = To8(rgb6[i]);
  // The size is tested first so that memcmp does not read past the end of a shorter file.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "SCR:", 4) == 0) {
    if (!ReadScx(bytes, &p, &why)) return fail(in + " " + why);
    return WritePng(out, p) ? 0 : fail("cannot write " + out);
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "SHP:", 4) == 0) {
    std::vector<Cell> cells;
    if (!ReadShapes(bytes, &cells, &why)) return fail(in + " " + why);
    // Removes the 5 characters of ".json", so "kick.json" gives cells named "kick.0.png",
    // "kick.1.png" and so on beside it.
    std::string base = endsWith(out, ".json") ? out.substr(0, out.size() - 5) : out;
    json j;
    j["cells"] = json::array();
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string png = base + "." + std::to_string(i) + ".png";
      Picture c;
      c.width = cells[i].width;
      c.height = cells[i].height;
      c.pixels = cells[i].pixels;
      std::memcpy(c.rgb, p.rgb, sizeof c.rgb);
      if (!WritePng(png, c)) return fail("cannot write " + png);
      // The description stores the bare file name because shp looks in the description's own
      // folder; the set can then be moved as a whole.
      size_t cut = png.find_last_of('/');
      // No x, y, width or height is written: each PNG holds exactly one cell, and shp defaults to
      // the whole picture.
      j["cells"].push_back({{"png", cut == std::string::npos ? png : png.substr(cut + 1)}, {"pack", cells[i].pack}});
    }
    std::string text = j.dump(2) + "\n";
    return write(out, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // Tried last, as no leading mark is looked for here. It fills rgb6 again, so a palette given as
  // the third argument has no effect on this output.
  if (ParsePalette(bytes.data(), bytes.size(), rgb6)) {
    if (endsWith(out, ".png")) {
      Picture s;
      s.width = s.height = 256;
      s.pixels.resize(256 * 256);
      // Draws the 256 colours as a 16 by 16 grid of squares, 16 pixels each way. The pixel at x
      // 35, y 20 gets (20 / 16) * 16 + 35 / 16 = 18.
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) s.pixels[(size_t)y * 256 + x] = (uint8_t)((y / 16) * 16 + x / 16);
      for (int i = 0; i < 768; ++i) s.rgb[i] = To8(rgb6[i]);
      return WritePng(out, s) ? 0 : fail("cannot write " + out);
    }
    json j;
    j["colours"] = json::array();
    // Written in 0-63 components, the same form the pal command reads back.
    for (int i = 0; i < 256; ++i) j["colours"].push_back({rgb6[3 * i], rgb6[3 * i + 1], rgb6[3 * i + 2]});
    std::string text = j.dump() + "\n";
    return write(out, std::vector<uint8_t>(text.begin(), text.end()));
  }
  return fail(in + " is not a screen, shape set or palette (\"--lz\" unpacks a stream)");
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program name, so a[0] is the command and a[1] its first argument.
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() >= 3 && a[0] == "scx") return scx(a[1], a[2], a.size() > 3 ? a[3] : std::string());
  // The argument count is exact here, while scx ignores extras after its optional palette. The
  // last argument passed is true for tex only.
  if ((a.size() == 3 || a.size() == 4) && (a[0] == "shp" || a[0] == "tex"))
    return shp(a[1], a[2], a.size() == 4 ? a[3] : std::string("/usr/share/fonts/truetype/dejavu"), a[0] == "tex");
  if (a.size() == 3 && a[0] == "box") return box(a[1], a[2]);
  if (a.size() == 3 && a[0] == "menu") return menu(a[1], a[2]);
  if (a.size() == 3 && a[0] == "playsel") return playsel(a[1], a[2]);
  if (a.size() == 3 && a[0] == "pal") return pal(a[1], a[2]);
  if (a.size() == 3 && a[0] == "lz") return lz(a[1], a[2]);
  // Passes on everything after the command word, because dump handles its own flag and reports its
  // own usage.
  if (!a.empty() && a[0] == "dump") return dump(std::vector<std::string>(a.begin() + 1, a.end()));
  return fail("usage: scrimart scx|shp|tex|pal|lz|box|playsel|menu|dump ... (see the top of tools/scrimart/scrimart.cpp)");
}
