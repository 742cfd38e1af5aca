/*
 * Turns JSON palette descriptions into 256-entry palettes and lays a whole archive out in memory
 * before it goes to disk. A palette starts as the static colours on a magenta ground, and a
 * description is then laid over entries 10-245. The archive writer checks the cells first, then
 * appends magic, count, global palette and directory, and fills in each directory entry as that
 * cell's data is appended. Bad cells throw before the output file is opened.
 */
#include "voz_writer.h"
#include "vosk/io/bytes.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace voz {
namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// contains() answers false for anything but an object, so a stray number or string in a
// description ends here too.
int num(const nlohmann::json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_number_integer()) fail(std::string("\"") + key + "\" must be a whole number");
  return j[key].get<int>();
}

Rgb rgbOf(const nlohmann::json& c) {
  if (!c.is_array() || c.size() != 3) fail("a colour is three numbers 0-255");
  int v[3];
  for (int k = 0; k < 3; ++k) {
    if (!c[(size_t)k].is_number_integer() || c[(size_t)k].get<int>() < 0 || c[(size_t)k].get<int>() > 255)
      fail("a colour is three numbers 0-255");
    v[k] = c[(size_t)k].get<int>();
  }
  return Rgb{(uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2]};
}

// Writes 768 bytes whatever the range, so a palette has one size in the file; from and to are both
// inclusive.
void putPalette(std::vector<uint8_t>& o, const Palette& p, int from, int to) {
  for (int i = 0; i < 256; ++i) {
    Rgb c = i >= from && i <= to ? p[(size_t)i] : kFree;
    o.push_back(c.r);
    o.push_back(c.g);
    o.push_back(c.b);
  }
}

}  // namespace

Palette StaticPalette() {
  static const uint8_t kStatic[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128},   {128, 0, 128}, {0, 128, 128},
      {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
      {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  Palette p;
  // The second ten go to the top end: k = 10 lands on 246 and k = 19 on 255.
  for (int k = 0; k < 20; ++k) p[(size_t)(k < 10 ? k : 236 + k)] = Rgb{kStatic[k][0], kStatic[k][1], kStatic[k][2]};
  return p;
}

// Entries apply in list order, so a later one overrides an earlier one, and an error part-way
// leaves the earlier ones applied.
void ApplyPaletteDescription(const nlohmann::json& description, Palette& palette) {
  if (!description.is_array()) fail("a palette is a list of entries and ramps");
  for (const nlohmann::json& e : description) {
    if (e.contains("index")) {
      int i = num(e, "index");
      if (i < 10 || i > 245) fail("palette entry outside 10-245");
      palette[(size_t)i] = rgbOf(e.at("rgb"));
    } else {
      int from = num(e, "from"), to = num(e, "to");
      if (from < 10 || to > 245 || to < from) fail("palette ramp outside 10-245");
      if (!e.contains("ramp") || !e["ramp"].is_array() || e["ramp"].size() != 2) fail("a ramp has two colours");
      Rgb a = rgbOf(e["ramp"][0]), b = rgbOf(e["ramp"][1]);
      for (int i = from; i <= to; ++i) {
        // A ramp of one entry takes the first colour, which avoids dividing zero by zero. From 10
        // to 14, entry 12 has t = 0.5, so red 0 to 255 gives 127.5, rounded to 128.
        double t = to == from ? 0.0 : (double)(i - from) / (to - from);
        palette[(size_t)i] = Rgb{(uint8_t)std::lround(a.r + t * (b.r - a.r)), (uint8_t)std::lround(a.g + t * (b.g - a.g)),
                                 (uint8_t)std::lround(a.b + t * (b.b - a.b))};
      }
    }
  }
}

Palette StylePalette(const std::string& uiJson) {
  std::ifstream in(uiJson);
  if (!in) throw std::runtime_error("cannot read " + uiJson);
  nlohmann::json d = nlohmann::json::parse(in);
  Palette p = StaticPalette();
  ApplyPaletteDescription(d.value("palette", nlohmann::json::array()), p);
  return p;
}

void WriteArchive(const std::string& path, const Palette& global, const std::vector<Cell>& cells) {
  std::map<std::string, int> seen;
  for (const Cell& c : cells) {
    if (c.name.empty() || c.name.size() > 8) fail("cell name \"" + c.name + "\" must have 1 to 8 characters");
    for (char ch : c.name)
      if (std::islower((unsigned char)ch) || ch == ' ') fail("cell name \"" + c.name + "\" must be upper case without blanks");
    if (seen[c.name]++) fail("cell " + c.name + " is named twice");
    if (c.w <= 0 || c.h <= 0 || c.w > 2048 || c.h > 2048) fail("cell " + c.name + " needs a size of 1-2048");
    if (c.px.size() != (size_t)c.w * c.h) fail("cell " + c.name + " has not width x height pixels");
    if (c.ownPalette && (c.palFrom < 10 || c.palTo > 255 || c.palTo < c.palFrom))
      fail("cell " + c.name + " has a bad palette range");
  }
  const char magic[12] = {'V', 'O', 'Z', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e', 0};
  std::vector<uint8_t> out(magic, magic + 12);
  PutLe32(out, (uint32_t)cells.size());
  putPalette(out, global, 0, 255);
  size_t dir = out.size();
  // Twelve bytes a cell: eight of name, four of offset. The directory starts at 12 + 4 + 768 =
  // 784, so only an archive without cells falls short of 796 and is padded.
  out.resize(dir + 12 * cells.size());
  // A header shorter than the first entry would leave the reader short.
  if (out.size() < 796) out.resize(796, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // Offsets count from the start of the file and point at the cell's header. The directory is
    // addressed by index because out may move in memory as it grows.
    uint32_t off = (uint32_t)out.size();
    char name[8];
    std::memset(name, ' ', 8);
    std::memcpy(name, c.name.data(), c.name.size());
    std::memcpy(&out[dir + 12 * i], name, 8);
    for (int b = 0; b < 4; ++b) out[dir + 12 * i + 8 + b] = (uint8_t)(off >> (8 * b));
    PutLe32(out, (uint32_t)c.x);
    PutLe32(out, (uint32_t)c.y);
    PutLe16(out, 0);
    PutLe16(out, 0);
    out.push_back((uint8_t)(c.ownPalette ? c.palFrom : 0));
    out.push_back((uint8_t)(c.ownPalette ? c.palTo : 0));
    PutLe16(out, 0);
    PutLe32(out, 0);  // x offset
    PutLe32(out, 0);  // y offset
    PutLe32(out, (uint32_t)c.w);
    PutLe32(out, (uint32_t)c.h);
    PutLe32(out, c.ownPalette ? 1u : 0u);
    if (c.ownPalette) putPalette(out, c.palette, c.palFrom, c.palTo);
    out.insert(out.end(), c.px.begin(), c.px.end());
  }
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) fail("cannot write " + path);
  bool ok = std::fwrite(out.data(), out.size(), 1, f) == 1;
  // fclose stands first so that the file is closed even after a failed write; its own result
  // counts because buffered data may fail only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    fail("cannot write " + path);
  }
}

}  // namespace voz
