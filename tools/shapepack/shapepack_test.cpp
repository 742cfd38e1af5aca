// Shape tables written by the packer and read back by the drawing library,
// the shipped picture files, and the tool on bad descriptions.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shape_table.h"
#include "temp_dir.h"
#include "vm/vm.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Views the bytes in place as table entries, without a copy; the pointer is good only while the
// vector lives and is not resized.
const shape* table(const std::vector<uint8_t>& bytes) { return reinterpret_cast<const shape*>(bytes.data()); }

// The pixel (x, y) of shape i as the drawing library finds it.
int pixel(const std::vector<uint8_t>& bytes, int i, int x, int y) {
  // The offset counts from the entry's own first byte, so 8 * i is added again below. An offset of
  // 22 in entry 1 leads to byte 8 + 22 = 30.
  const uint8_t* e = bytes.data() + 8 * i;
  // The top byte is widened first, since shifting it by 24 as an int could reach the sign bit.
  const uint32_t offset = e[0] | e[1] << 8 | e[2] << 16 | (uint32_t)e[3] << 24;
  const int width = e[4] | e[5] << 8;
  return bytes[8 * i + offset + (size_t)y * width + x];
}

// The set is sorted, which lets callers take its first and last members as the lowest and highest
// index used. Clear pixels put 0 in it, and callers erase that before they check a range.
std::set<int> colours(const std::vector<uint8_t>& bytes, int i) {
  const uint8_t* e = bytes.data() + 8 * i;
  const int w = e[4] | e[5] << 8, h = e[6] | e[7] << 8;
  std::set<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.insert(pixel(bytes, i, x, y));
  return out;
}

int runTool(const std::string& source, const std::string& out) {
  // The command goes through the shell, so the quotes keep a path with spaces in one piece. The
  // result is the raw status from system(), fit only for comparing with 0.
  const std::string command = std::string(SHAPEPACK_TOOL) + " '" + source + "' '" + out + "' 2>/dev/null";
  return std::system(command.c_str());
}

}  // namespace

TEST(ShapePack, TablesReadBackWithTheirCountsAndPixels) {
  struct Case {
    std::vector<std::pair<int, int>> sizes;
  } cases[] = {{{{1, 1}}}, {{{3, 2}, {5, 4}}}, {{{300, 1}, {1, 300}, {7, 7}}}};
  for (const Case& c : cases) {
    std::vector<shapepack::Cell> cells;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      shapepack::Cell cell(c.sizes[i].first, c.sizes[i].second);
      // The fill differs from cell to cell: 1 to 7 in cell 0, 11 to 17 in cell 1, 21 to 27 in cell
      // 2. A pixel read through the wrong entry therefore shows up, and none is 0.
      for (size_t p = 0; p < cell.pixels.size(); ++p) cell.pixels[p] = (uint8_t)(10 * i + p % 7 + 1);
      cells.push_back(cell);
    }
    std::vector<uint8_t> bytes = shapepack::PackTable(cells);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(vm_shapecheck(bytes.data(), (long)bytes.size()), 1);
    EXPECT_EQ(vm_shapecnt(table(bytes)), (int)cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(table(bytes)[i].width, cells[i].width);
      EXPECT_EQ(table(bytes)[i].height, cells[i].height);
      const int w = cells[i].width, h = cells[i].height;
      // The last pixel is found only if offset, width and height all agree; the first one tests
      // the offset alone.
      EXPECT_EQ(pixel(bytes, (int)i, w - 1, h - 1), cells[i].pixels.back());
      EXPECT_EQ(pixel(bytes, (int)i, 0, 0), cells[i].pixels.front());
    }
    // One byte short of the last shape's pixels: the table is refused.
    EXPECT_EQ(vm_shapecheck(bytes.data(), (long)bytes.size() - 1), 0);
  }
  EXPECT_TRUE(shapepack::PackTable({shapepack::Cell(0, 4)}).empty()) << "a cell without pixels";
  EXPECT_TRUE(shapepack::PackTable({shapepack::Cell(70000, 1)}).empty()) << "wider than an entry holds";
}

TEST(ShapePack, TheJerseyPicturesDrawEachPartInItsOwnRange) {
  const std::vector<uint8_t> bytes = readAll(std::string(RIDGEBACK_RUN_DIR) + "/bmx/JsySel.bmx");
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(vm_shapecheck(bytes.data(), (long)bytes.size()), 1);
  ASSERT_EQ(vm_shapecnt(table(bytes)), 7);
  // Cell of each number colour value and the range that value picks.
  const struct {
    int cell, first, count;
  } numbers[] = {{4, 195, 8}, {5, 203, 8}, {3, 219, 4}, {1, 211, 8}, {0, 223, 4}, {2, 227, 8}};
  for (const auto& n : numbers) {
    std::set<int> used = colours(bytes, n.cell);
    // Index 0 is a clear pixel and lies below every range, so it would fail the lower bound.
    used.erase(0);
    ASSERT_FALSE(used.empty()) << n.cell;
    EXPECT_GE(*used.begin(), n.first) << n.cell;
    // The end is exclusive: first 219 with count 4 allows 219 to 222.
    EXPECT_LT(*used.rbegin(), n.first + n.count) << n.cell;
  }
  std::set<int> player = colours(bytes, 6);
  player.erase(0);
  const struct {
    int first, count;
  } parts[] = {{195, 8}, {203, 8}, {211, 8}, {219, 4}, {223, 4}, {227, 8}};
  for (const auto& part : parts) {
    // Finds the lowest used index at or above the part's first. For {211, 8} a result of 219 or
    // more means that nothing was drawn in 211 to 218.
    auto in = player.lower_bound(part.first);
    EXPECT_TRUE(in != player.end() && *in < part.first + part.count) << "every part is drawn: " << part.first;
  }
  // The six ranges join without gaps from 195 to 234, so these two bounds are enough to keep the
  // player inside them.
  EXPECT_GE(*player.begin(), 195);
  EXPECT_LE(*player.rbegin(), 234);

  const std::vector<uint8_t> small = readAll(std::string(RIDGEBACK_RUN_DIR) + "/bmx/zizevor.bmx");
  ASSERT_FALSE(small.empty());
  EXPECT_EQ(vm_shapecheck(small.data(), (long)small.size()), 1);
  EXPECT_EQ(vm_shapecnt(table(small)), 1);
}

TEST(ShapePack, ABadDescriptionWritesNothingAndKeepsTheOldTable) {
  ridgeback::test::TempDir dir;
  const std::string out = dir.path + "/out.bmx";
  {
    // The block closes the stream, so the file is complete on disk before the tool opens it.
    std::ofstream good(dir.path + "/good.json");
    good << R"({"cells": [{"kind": "box", "width": 2, "height": 3, "colour": 9}]})";
  }
  // A good run comes first, to have a table that the failing runs below must leave as it is.
  ASSERT_EQ(runTool(dir.path + "/good.json", out), 0);
  const std::vector<uint8_t> before = readAll(out);
  EXPECT_EQ(vm_shapecnt(table(before)), 1);
  // One fault per text. In the fifth, a range of 8 from 250 would end at 257, more than a byte
  // holds.
  const char* bad[] = {
      "not json",
      R"({"cells": []})",
      R"({"cells": [{"kind": "circle"}]})",
      R"({"cells": [{"kind": "number", "text": "1x", "range": [195, 8]}]})",
      R"({"cells": [{"kind": "number", "text": "12", "range": [250, 8]}]})",
      R"({"cells": [{"kind": "player", "width": 100, "height": 200, "ranges": [[195, 8]]}]})",
      R"({"cells": [{"kind": "png", "file": "missing.png"}]})",
  };
  for (const char* text : bad) {
    {
      std::ofstream f(dir.path + "/bad.json");
      f << text;
    }
    EXPECT_NE(runTool(dir.path + "/bad.json", out), 0) << text;
    EXPECT_EQ(readAll(out), before) << text;
    std::string error;
    // The same text also goes straight to the library, because the tool's exit status can't tell
    // whether an error message was given.
    EXPECT_TRUE(shapepack::CellsFromSource(text, dir.path, &error).empty()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ShapePack, APictureTakesTheIndexesOfItsListedColours) {
  ridgeback::test::TempDir dir;
  // 3 x 2: red, green, clear / blue, an unlisted grey, red.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0,
                          0, 0, 255, 255, 90, 90, 90, 255, 255, 0, 0, 255};
  png_image image;
  // libpng's simplified interface wants the structure cleared and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  // The first 0 turns off conversion to 8 bits, and the second lets libpng work out the row stride
  // from width and format.
  ASSERT_TRUE(png_image_write_to_file(&image, (dir.path + "/p.png").c_str(), 0, rgba, 0, nullptr));
  std::string error;
  auto cells = shapepack::CellsFromSource(
      R"({"cells": [{"kind": "png", "file": "p.png", "colours": {"#ff0000": 200, "#00ff00": 201, "#0000ff": 202}}]})",
      dir.path, &error);
  ASSERT_EQ(cells.size(), 1u) << error;
  ASSERT_EQ(cells[0].width, 3);
  ASSERT_EQ(cells[0].height, 2);
  // The clear pixel and the unlisted grey both become 0.
  EXPECT_EQ(cells[0].pixels, (std::vector<uint8_t>{200, 201, 0, 202, 0, 200}));
}
