// scrimart as the build runs it: sources through the tool and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "scrimart_core.h"
#include "tests/temp_dir.h"
#include "tools/toolfiles/toolfiles.h"

using ridgeback::test::TempDir;

namespace {

// Runs the built tool and gives its exit status; what it prints is dropped. Leak checks are off so
// that a leak report cannot turn a good run into a failing status. The arguments go to the command
// line as they are, so paths with spaces would break apart.
int run(const std::string& args) {
  int status = 0;
  ridgeback::test::runCommand(std::string("ASAN_OPTIONS=detect_leaks=0 '") + SCRIMART + "' " + args, &status);
  return status;
}

// Makes the same picture for the same size and seed: bands that change every 7 columns and 5 rows,
// with 0x55 flipped in where x * y divides by 13, which includes the whole top row and left
// column. That gives the packer both runs and breaks in them.
scrimart::Picture picture(int w, int h, int seed) {
  scrimart::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back((uint8_t)((x / 7 + y / 5 + seed) % 256 ^ (x * y % 13 == 0 ? 0x55 : 0)));
  // Every component is a 6-bit value widened by To8, so the trip through a 6-bit palette file
  // loses nothing and the colours can be compared exactly.
  for (int i = 0; i < 256; ++i) {
    p.rgb[3 * i] = scrimart::To8((uint8_t)(i % 64));
    p.rgb[3 * i + 1] = scrimart::To8((uint8_t)((i * 3) % 64));
    p.rgb[3 * i + 2] = scrimart::To8((uint8_t)(63 - i % 64));
  }
  return p;
}

}  // namespace

TEST(Scrimart, APictureThroughAScreenAndBackComesBackEqual) {
  TempDir d;
  scrimart::Picture p = picture(640, 480, 3);
  ASSERT_TRUE(scrimart::WritePng(d.file("in.png"), p));
  ASSERT_EQ(run("scx " + d.file("in.png") + " " + d.file("in.scx") + " " + d.file("in.pal")), 0);
  ASSERT_EQ(run("dump " + d.file("in.scx") + " " + d.file("out.png") + " " + d.file("in.pal")), 0);
  scrimart::Picture back;
  std::string why;
  ASSERT_TRUE(scrimart::ReadPng(d.file("out.png"), &back, &why)) << why;
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.pixels, p.pixels);
  EXPECT_EQ(std::memcmp(back.rgb, p.rgb, 768), 0);
  // The palette file has the game's header and 6-bit colours.
  std::string pal = d.read("in.pal");
  ASSERT_EQ(pal.size(), 784u);
  EXPECT_EQ(pal.substr(0, 4), "PAL:");
  // Index 5 has green 5 * 3 = 15, found after the 16-byte header at 3 * 5 + 1.
  EXPECT_EQ((uint8_t)pal[16 + 3 * 5 + 1], 15);
  ASSERT_EQ(run("dump " + d.file("in.pal") + " " + d.file("pal.json")), 0);
  EXPECT_NE(d.read("pal.json").find("[5,15,58]"), std::string::npos);
}

TEST(Scrimart, ShapeSetsFromJsonAndBack) {
  TempDir d;
  scrimart::Picture p = picture(64, 32, 9);
  ASSERT_TRUE(scrimart::WritePng(d.file("art.png"), p));
  // Three ways to ask for a cell: a packed part, a part kept plain, and a picture with no
  // rectangle, which stands for all of it.
  d.write("set.json", R"({"cells": [{"png": "art.png", "x": 0, "y": 0, "width": 16, "height": 16},
                                   {"png": "art.png", "x": 16, "y": 8, "width": 40, "height": 20, "pack": false},
                                   {"png": "art.png"}]})");
  ASSERT_EQ(run("shp " + d.file("set.json") + " " + d.file("set.shp")), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(toolfiles::ReadWhole(d.file("set.shp"), &bytes));
  std::vector<scrimart::Cell> cells;
  std::string why;
  ASSERT_TRUE(scrimart::ReadShapes(bytes, &cells, &why)) << why;
  ASSERT_EQ(cells.size(), 3u);
  // ReadShapes sets pack from the record's own flag, so this shows what was stored and not what
  // the JSON asked for.
  EXPECT_TRUE(cells[0].pack);
  EXPECT_FALSE(cells[1].pack);
  EXPECT_EQ(cells[1].width, 40);
  // The second cell starts at column 16 of row 8 in a picture 64 wide, so its first pixel is
  // number 8 * 64 + 16 = 528.
  EXPECT_EQ(cells[1].pixels[0], p.pixels[8 * 64 + 16]);
  EXPECT_EQ(cells[2].pixels, p.pixels);
  ASSERT_EQ(run("dump " + d.file("set.shp") + " " + d.file("back.json")), 0);
  scrimart::Picture c1;
  ASSERT_TRUE(scrimart::ReadPng(d.file("back.1.png"), &c1, &why)) << why;
  EXPECT_EQ(c1.pixels, cells[1].pixels);
  EXPECT_NE(d.read("back.json").find("back.2.png"), std::string::npos);
}

TEST(Scrimart, StreamsAndRefusals) {
  TempDir d;
  std::string data;
  // Eight letters over and over, raised by one more every 700 bytes. The highest is 't' + 7 = 123,
  // which still fits a signed char.
  for (int i = 0; i < 5000; ++i) data += (char)("football"[i % 8] + i / 700);
  d.write("raw.bin", data);
  ASSERT_EQ(run("lz " + d.file("raw.bin") + " " + d.file("raw.lz")), 0);
  EXPECT_LT(d.read("raw.lz").size(), data.size() / 2);
  ASSERT_EQ(run("dump --lz " + d.file("raw.lz") + " " + d.file("raw.out")), 0);
  EXPECT_EQ(d.read("raw.out"), data);
  d.write("colours.json", R"({"colours": [[0, 0, 0], [63, 32, 1]]})");
  ASSERT_EQ(run("pal " + d.file("colours.json") + " " + d.file("c.pal")), 0);
  // Entry 1 starts 3 bytes after the header and its green is one further: 16 + 3 + 1.
  EXPECT_EQ((uint8_t)d.read("c.pal")[16 + 4], 32);
  // What the game cannot load is refused by the build.
  ASSERT_TRUE(scrimart::WritePng(d.file("wide.png"), picture(821, 10, 1)));
  // 821 is one pixel over the widest screen the format takes.
  EXPECT_NE(run("scx " + d.file("wide.png") + " " + d.file("wide.scx")), 0);
  d.write("bad.json", R"({"colours": [[64, 0, 0]]})");
  EXPECT_NE(run("pal " + d.file("bad.json") + " " + d.file("bad.pal")), 0);
  d.write("big.json", R"({"cells": [{"png": "big.png"}]})");
  ASSERT_TRUE(scrimart::WritePng(d.file("big.png"), picture(200, 100, 2)));  // 20,000 pixels
  EXPECT_NE(run("shp " + d.file("big.json") + " " + d.file("big.shp")), 0);
  d.write("notpng.png", "text");
  EXPECT_NE(run("scx " + d.file("notpng.png") + " " + d.file("x.scx")), 0);
  EXPECT_NE(run("dump " + d.file("raw.bin") + " " + d.file("x.png")), 0);
  // A refusal must leave no output behind, not even a partial one.
  EXPECT_FALSE(ridgeback::test::pathExists(d.file("wide.scx")));
}

TEST(Scrimart, ShapeSetsDrawnFromScenePictures) {
  TempDir d;
  d.write("drawn.json", R"({"pictures": {
      "bar": {"width": 20, "height": 4, "ops": [{"op": "fill", "x": 2, "width": 16, "colour": 7},
                                                {"op": "pixels", "rows": ["ab", "ba"], "colours": {"a": 9}}]}},
    "cells": [{"picture": "bar"}, {"picture": "bar", "x": 10, "width": 10, "pack": false}]})");
  ASSERT_EQ(run("shp " + d.file("drawn.json") + " " + d.file("drawn.shp")), 0);
  const std::string bytes = d.read("drawn.shp");
  std::vector<uint8_t> file(bytes.begin(), bytes.end());
  std::vector<scrimart::Cell> cells;
  std::string why;
  ASSERT_TRUE(scrimart::ReadShapes(file, &cells, &why)) << why;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].width, 20);
  EXPECT_EQ(cells[0].pixels[0], 9);   // "a"
  EXPECT_EQ(cells[0].pixels[1], 0);   // "b" is no colour: left as it was
  EXPECT_EQ(cells[0].pixels[2], 7);
  EXPECT_EQ(cells[0].pixels[19], 0);  // transparent outside the fill
  EXPECT_EQ(cells[1].width, 10);
  // The second cell begins at column 10, inside the fill's columns 2 to 17, so it starts on colour
  // 7.
  EXPECT_EQ(cells[1].pixels[0], 7);
  // A cell of a picture the set does not draw, or outside its picture.
  d.write("bad.json", R"({"pictures": {"p": {"width": 4, "height": 4, "ops": []}}, "cells": [{"picture": "q"}]})");
  EXPECT_NE(run("shp " + d.file("bad.json") + " " + d.file("bad.shp")), 0);
  d.write("bad.json", R"({"pictures": {"p": {"width": 4, "height": 4, "ops": []}}, "cells": [{"picture": "p", "x": 2, "width": 3}]})");
  EXPECT_NE(run("shp " + d.file("bad.json") + " " + d.file("bad.shp")), 0);
  d.write("bad.json", R"({"pictures": {"p": {"width": 4, "height": 4, "ops": [{"op": "swirl"}]}}, "cells": []})");
  EXPECT_NE(run("shp " + d.file("bad.json") + " " + d.file("bad.shp")), 0);
}

TEST(Scrimart, LayoutsAndTheirNavigationTables) {
  TempDir d;
  // The replay panel's 13 regions: the panel and twelve buttons, the
  // buttons' neighbours left and right.
  std::string regions;
  // Button i lies at x = 100 + 36 * (i - 1) + 4, from 104 for the first to 500 for the twelfth,
  // inside the panel's right edge at 540. Left and right form a ring, so 1 leads left to 12 and 12
  // leads right to 1.
  for (int i = 0; i < 13; ++i) {
    if (i) regions += ", ";
    if (i == 0) {
      regions += R"({"x": 100, "y": 400, "width": 440, "height": 60})";
      continue;
    }
    regions += "{\"x\": " + std::to_string(100 + 36 * (i - 1) + 4) + ", \"y\": 410, \"width\": 32, \"height\": 32, \"left\": " +
               std::to_string(i == 1 ? 12 : i - 1) + ", \"right\": " + std::to_string(i == 12 ? 1 : i + 1) + "}";
  }
  d.write("vcr.json", "{\"name\": \"vcr\", \"regions\": [" + regions + "]}");
  // The one run writes two files: the box and, named after it, the navigation table.
  ASSERT_EQ(run("box " + d.file("vcr.json") + " " + d.file("vcr.box")), 0);
  std::string box = d.read("vcr.box"), nav = d.read("vcr.nav");
  // A region is four 16-bit numbers: x, y, width and height.
  ASSERT_EQ(box.size(), 13u * 8);
  // The bytes are made unsigned before they are joined, as a negative char would fill the upper
  // bits with ones. The cast to int16_t then gives the sign back.
  auto i16 = [&](size_t at) { return (int16_t)((uint8_t)box[at] | (uint8_t)box[at + 1] << 8); };
  EXPECT_EQ(i16(0), 100);
  EXPECT_EQ(i16(2), 400);
  EXPECT_EQ(i16(8), 4);    // region 1 relative to region 0
  EXPECT_EQ(i16(10), 10);
  EXPECT_EQ(i16(12), 32);
  // Four bytes a region: left, right, up and down, with 0 where there is no neighbour.
  ASSERT_EQ(nav.size(), 13u * 4);
  EXPECT_EQ((uint8_t)nav[4], 12);  // left of region 1
  EXPECT_EQ((uint8_t)nav[5], 2);
  EXPECT_EQ((uint8_t)nav[6], 0);   // no up
  // Without neighbours there is no table (and an old one goes).
  std::string plain = R"({"x": 100, "y": 400, "width": 440, "height": 60})";
  for (int i = 1; i < 13; ++i) plain += R"(, {"x": 110, "y": 410, "width": 30, "height": 30})";
  d.write("vcr.json", "{\"name\": \"vcr\", \"regions\": [" + plain + "]}");
  // The same output name is used again, so the table of the first run is there to be removed.
  ASSERT_EQ(run("box " + d.file("vcr.json") + " " + d.file("vcr.box")), 0);
  EXPECT_FALSE(ridgeback::test::pathExists(d.file("vcr.nav")));
}

TEST(Scrimart, ThePlayCallingLayoutSet) {
  TempDir d;
  // Builds n regions: number 0 at (0, y), the others at (10 + i, y + 5). With links, region 6
  // alone gets a neighbour, which leaves one byte to look for in the tables.
  auto regions = [](int n, int y, bool links) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += std::string(i ? ", " : "") + "{\"x\": " + std::to_string(i ? 10 + i : 0) + ", \"y\": " +
             std::to_string(y + (i ? 5 : 0)) + ", \"width\": 20, \"height\": 10";
      if (links && i == 6) out += ", \"down\": 19";
      out += "}";
    }
    return out;
  };
  auto source = [&](int boardCount) {
    return "{\"scoreboard\": {\"count\": " + std::to_string(boardCount) + ", \"regions\": [" +
           regions(boardCount, 180, false) + "]}, \"panels\": [{\"count\": 95, \"regions\": [" + regions(95, 0, true) +
           "]}, {\"count\": 95, \"regions\": [" + regions(95, 300, false) + "]}]}";
  };
  d.write("playsel.json", source(53));
  ASSERT_EQ(run("playsel " + d.file("playsel.json") + " " + d.file("playsel.box")), 0);
  const std::string box = d.read("playsel.box");
  // 53 + 95 + 95 = 243 regions of 8 bytes make 1,944, and two navigation tables of 95 * 4 = 380
  // bytes bring it to 2,704.
  ASSERT_EQ(box.size(), 2704u);
  auto i16 = [&](size_t at) { return (int16_t)((uint8_t)box[at] | (uint8_t)box[at + 1] << 8); };
  EXPECT_EQ(i16(2), 180);           // the scoreboard's first region, on the screen
  EXPECT_EQ(i16(53 * 8 + 2), 0);    // team 0's panel
  EXPECT_EQ(i16(148 * 8 + 2), 300); // team 1's
  EXPECT_EQ(i16(148 * 8 + 8 + 2), 5);  // relative to its first
  // The tables follow the 243 regions, and byte 3 of an entry is down.
  EXPECT_EQ((uint8_t)box[243 * 8 + 6 * 4 + 3], 19);  // team 0's region 6 leads down to 19
  EXPECT_EQ((uint8_t)box[243 * 8 + 95 * 4 + 6 * 4 + 3], 0);  // team 1's has no neighbours
  // A scoreboard of another count is refused.
  d.write("playsel.json", source(52));
  EXPECT_NE(run("playsel " + d.file("playsel.json") + " " + d.file("other.box")), 0);
  EXPECT_FALSE(ridgeback::test::pathExists(d.file("other.box")));
}

TEST(Scrimart, LayoutsAreRefused) {
  TempDir d;
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += std::string(i ? ", " : "") + R"({"x": 10, "y": 10, "width": 30, "height": 30})";
  // Sources the tool must refuse. The first reaches 620 + 30 = 650 on a screen 640 wide, the
  // second 400 + 81 = 481 on one 480 high.
  struct {
    std::string source;
  } bad[] = {
      // A region off the screen (right, bottom, left).
      {R"({"name": "x", "count": 2, "regions": [{"x": 0, "y": 0, "width": 640, "height": 480}, {"x": 620, "y": 10, "width": 30, "height": 10}]})"},
      {R"({"name": "x", "count": 1, "regions": [{"x": 0, "y": 400, "width": 10, "height": 81}]})"},
      {R"({"name": "x", "count": 1, "regions": [{"x": -1, "y": 0, "width": 10, "height": 10}]})"},
      // The replay panel has 13 regions, not 12.
      {"{\"name\": \"vcr\", \"regions\": [" + twelve + "]}"},
      {"{\"name\": \"vcr\", \"count\": 12, \"regions\": [" + twelve + "]}"},
      // A screen the tool does not know, without its count.
      {R"({"name": "new", "regions": [{"x": 0, "y": 0, "width": 10, "height": 10}]})"},
      // A neighbour outside the layout; a region without a height.
      {R"({"name": "x", "count": 1, "regions": [{"x": 0, "y": 0, "width": 10, "height": 10, "left": 1}]})"},
      {R"({"name": "x", "count": 1, "regions": [{"x": 0, "y": 0, "width": 10}]})"},
      {R"({"regions": 3})"},
  };
  for (auto& b : bad) {
    d.write("bad.json", b.source);
    EXPECT_NE(run("box " + d.file("bad.json") + " " + d.file("bad.box")), 0) << b.source;
    EXPECT_FALSE(ridgeback::test::pathExists(d.file("bad.box"))) << b.source;
  }
  // What the tool says of a region off the screen.
  d.write("off.json", R"({"name": "kick", "regions": [{"x": 0, "y": 0, "width": 640, "height": 480},
    {"x": 10, "y": 10, "width": 10, "height": 10}, {"x": 10, "y": 10, "width": 10, "height": 10},
    {"x": 10, "y": 10, "width": 10, "height": 10}, {"x": 600, "y": 470, "width": 50, "height": 20},
    {"x": 10, "y": 10, "width": 10, "height": 10}, {"x": 10, "y": 10, "width": 10, "height": 10},
    {"x": 10, "y": 10, "width": 10, "height": 10}]})");
  int status = 0;
  // The tool is started without run() here, because the text it prints is needed as well as its
  // status.
  std::string said = ridgeback::test::runCommand(std::string("ASAN_OPTIONS=detect_leaks=0 '") + SCRIMART + "' box " +
                                                     d.file("off.json") + " " + d.file("off.box"),
                                                 &status);
  EXPECT_NE(status, 0);
  // Region 4 goes over on both sides: 600 + 50 = 650 and 470 + 20 = 490. The message must name it
  // by its index from 0.
  EXPECT_NE(said.find("region 4 (600, 470, 50 x 20) lies off the 640 x 480 screen"), std::string::npos) << said;
}

TEST(Scrimart, MenusAndTheirRefusals) {
  TempDir d;
  d.write("m.json", R"({"items": [
      {"x": 0, "y": 0, "width": 640, "height": 480, "kind": "clear", "value": 4},
      {"x": 100, "y": 100, "width": 80, "height": 26, "kind": "button", "text": "OK", "hotKey": 28, "value": 2},
      {"x": 100, "y": 140, "width": 80, "height": 14, "kind": "radio", "members": [2, 3]},
      {"x": 200, "y": 140, "width": 80, "height": 14, "kind": 2, "members": [2, 3], "mask": 5}]})");
  ASSERT_EQ(run("menu " + d.file("m.json") + " " + d.file("m.dat")), 0);
  std::string m = d.read("m.dat");
  // Each of the 4 items has an 8-byte region and an 8-byte record; then come "OK" with its zero
  // byte and two member lists of 3 bytes, 73 in all.
  ASSERT_EQ(m.size(), 4u * 16 + 3 + 3 + 3);
  const size_t rec = 4 * 8;
  EXPECT_EQ((uint8_t)m[rec + 8 + 0], 1);   // button
  EXPECT_EQ((uint8_t)m[rec + 8 + 1], 60);  // its mask
  EXPECT_EQ((uint8_t)m[rec + 8 + 2], 28);
  EXPECT_EQ((uint8_t)m[rec + 8 + 3], 1);   // a text
  EXPECT_EQ((uint8_t)m[rec + 8 + 4], 2);
  EXPECT_EQ((uint8_t)m[rec + 8 + 6], 0);   // at the start of the strings
  // The length is given because the literal would otherwise end at its zero byte.
  EXPECT_EQ(m.substr(64, 3), std::string("OK\0", 3));
  EXPECT_EQ((uint8_t)m[rec + 16 + 1], 4);  // a radio member's mask
  EXPECT_EQ((uint8_t)m[rec + 16 + 3], 2);  // members
  // Text and members share one pool that starts at 64: "OK" takes 0 to 2, so this list begins at
  // 3.
  EXPECT_EQ((uint8_t)m[rec + 16 + 6], 3);
  // Two item numbers, ended by 0xFF.
  EXPECT_EQ(m.substr(67, 3), std::string("\x02\x03\xFF", 3));
  EXPECT_EQ((uint8_t)m[rec + 24 + 1], 5);  // a mask of its own
  // Refused: 41 items, a region off the screen, an unknown kind, a member
  // outside the menu, a text and members together.
  std::string many;
  for (int i = 0; i < 41; ++i) many += std::string(i ? ", " : "") + R"({"x": 0, "y": 0, "width": 1, "height": 1})";
  const std::string bad[] = {
      "{\"items\": [" + many + "]}",
      R"({"items": [{"x": 630, "y": 0, "width": 20, "height": 1}]})",
      R"({"items": [{"x": 0, "y": 0, "width": 20, "height": 1, "kind": "slider"}]})",
      R"({"items": [{"x": 0, "y": 0, "width": 20, "height": 1, "kind": "radio", "members": [1]}]})",
      R"({"items": [{"x": 0, "y": 0, "width": 20, "height": 1, "text": "a", "members": [0]}]})",
      R"({"items": [{"x": 0, "y": 0, "width": 20, "height": 1, "kind": 32}]})",
  };
  for (auto& b : bad) {
    d.write("bad.json", b);
    EXPECT_NE(run("menu " + d.file("bad.json") + " " + d.file("bad.dat")), 0) << b;
  }
}

TEST(ScrimartTextures, RecordsHoldTheUnpackedSize) {
  using scrimart::Cell;
  // One colour throughout, so that the packed form is smaller and gets used.
  Cell wide{256, 256, std::vector<uint8_t>(65536, 7), true};
  Cell narrow{64, 256, std::vector<uint8_t>(16384, 9), false};
  std::string why;
  std::vector<uint8_t> f = scrimart::MakeTextureShapes({wide, narrow}, &why);
  ASSERT_FALSE(f.empty()) << why;
  auto le32 = [&](size_t at) { return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | ((uint32_t)f[at + 3] << 24); };
  // Table entries begin at byte 8 of the file and count from there: the table has three, so the
  // first record is at 8 + 12 = 20.
  size_t first = 8 + le32(8), second = 8 + le32(12);
  EXPECT_EQ(f[first], 1);                       // packed
  EXPECT_EQ(f[first + 6] | (f[first + 7] << 8), 0);  // 65536 in 16 bits
  EXPECT_EQ(f[second], 0);
  EXPECT_EQ(f[second + 2] | (f[second + 3] << 8), 64);
  EXPECT_EQ(f[second + 4] | (f[second + 5] << 8), 256);
  // A plain cell has its size here too, where MakeShapes would write 0.
  EXPECT_EQ(f[second + 6] | (f[second + 7] << 8), 16384);
  // A width that does not divide 256, a row too many, and 3 pixels where 64 x 4 needs 256.
  for (Cell bad : {Cell{100, 256, std::vector<uint8_t>(25600), false}, Cell{256, 257, std::vector<uint8_t>(65792), false},
                   Cell{64, 4, std::vector<uint8_t>(3), false}}) {
    EXPECT_TRUE(scrimart::MakeTextureShapes({bad}, &why).empty()) << bad.width << " x " << bad.height;
  }
}
