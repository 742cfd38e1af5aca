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

int run(const std::string& args) {
  int status = 0;
  ridgeback::test::runCommand(std::string("ASAN_OPTIONS=detect_leaks=0 '") + SCRIMART + "' " + args, &status);
  return status;
}

scrimart::Picture picture(int w, int h, int seed) {
  scrimart::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back((uint8_t)((x / 7 + y / 5 + seed) % 256 ^ (x * y % 13 == 0 ? 0x55 : 0)));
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
  EXPECT_EQ((uint8_t)pal[16 + 3 * 5 + 1], 15);
  ASSERT_EQ(run("dump " + d.file("in.pal") + " " + d.file("pal.json")), 0);
  EXPECT_NE(d.read("pal.json").find("[5,15,58]"), std::string::npos);
}

TEST(Scrimart, ShapeSetsFromJsonAndBack) {
  TempDir d;
  scrimart::Picture p = picture(64, 32, 9);
  ASSERT_TRUE(scrimart::WritePng(d.file("art.png"), p));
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
  EXPECT_TRUE(cells[0].pack);
  EXPECT_FALSE(cells[1].pack);
  EXPECT_EQ(cells[1].width, 40);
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
  for (int i = 0; i < 5000; ++i) data += (char)("football"[i % 8] + i / 700);
  d.write("raw.bin", data);
  ASSERT_EQ(run("lz " + d.file("raw.bin") + " " + d.file("raw.lz")), 0);
  EXPECT_LT(d.read("raw.lz").size(), data.size() / 2);
  ASSERT_EQ(run("dump --lz " + d.file("raw.lz") + " " + d.file("raw.out")), 0);
  EXPECT_EQ(d.read("raw.out"), data);
  d.write("colours.json", R"({"colours": [[0, 0, 0], [63, 32, 1]]})");
  ASSERT_EQ(run("pal " + d.file("colours.json") + " " + d.file("c.pal")), 0);
  EXPECT_EQ((uint8_t)d.read("c.pal")[16 + 4], 32);
  // What the game cannot load is refused by the build.
  ASSERT_TRUE(scrimart::WritePng(d.file("wide.png"), picture(821, 10, 1)));
  EXPECT_NE(run("scx " + d.file("wide.png") + " " + d.file("wide.scx")), 0);
  d.write("bad.json", R"({"colours": [[64, 0, 0]]})");
  EXPECT_NE(run("pal " + d.file("bad.json") + " " + d.file("bad.pal")), 0);
  d.write("big.json", R"({"cells": [{"png": "big.png"}]})");
  ASSERT_TRUE(scrimart::WritePng(d.file("big.png"), picture(200, 100, 2)));  // 20,000 pixels
  EXPECT_NE(run("shp " + d.file("big.json") + " " + d.file("big.shp")), 0);
  d.write("notpng.png", "text");
  EXPECT_NE(run("scx " + d.file("notpng.png") + " " + d.file("x.scx")), 0);
  EXPECT_NE(run("dump " + d.file("raw.bin") + " " + d.file("x.png")), 0);
  EXPECT_FALSE(ridgeback::test::pathExists(d.file("wide.scx")));
}
