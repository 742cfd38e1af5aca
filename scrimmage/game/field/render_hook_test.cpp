/*
 * Checks the fade and pattern arithmetic directly, then the drawing by reading pixels back from
 * the 640 x 480 buffer. Texture files are built in memory by textureSet, so the loading and damage
 * tests know each byte's place. Options, view, host lists and texture sets are shared globals,
 * which the fixture or the test itself sets before drawing.
 */
#include "scrimmage/game/field/render_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/pipeline.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/golden/golden.h"
#include "vm/vm.h"

namespace {

// Low byte first, the order in which the parser reads its numbers.
void put16(std::string* s, int v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string* s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s->push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

struct TexCell {
  int width, size;
  uint8_t base;
  bool pack;
};

// A texture shape set: cells of width x size texels, texel = base + (x & 7).
std::string textureSet(const std::vector<TexCell>& cells) {
  std::vector<std::string> bodies;
  for (const TexCell& c : cells) {
    std::vector<uint8_t> texels(static_cast<size_t>(c.width * c.size));
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.width; ++x) texels[static_cast<size_t>(y * c.width + x)] = static_cast<uint8_t>(c.base + (x & 7));
    std::string b;
    b.push_back(c.pack ? 1 : 0);
    b.push_back(0);
    put16(&b, c.width);
    put16(&b, c.size);
    // A 256 x 256 cell stores 0 here, as the field holds only the low 16 bits.
    put16(&b, (c.width * c.size) & 0xFFFF);
    if (c.pack) {
      std::vector<uint8_t> packed;
      LzCompress(texels.data(), texels.size(), &packed);
      b.append(packed.begin(), packed.end());
    } else {
      b.append(texels.begin(), texels.end());
    }
    bodies.push_back(b);
  }
  std::string block;
  // The first cell follows the offset table and its closing zero: two cells give 4 x 3 = 12.
  uint32_t at = static_cast<uint32_t>(4 * (cells.size() + 1));
  for (const std::string& b : bodies) {
    put32(&block, at);
    at += static_cast<uint32_t>(b.size());
  }
  put32(&block, 0);
  for (const std::string& b : bodies) block += b;
  std::string file = "SHP:";
  // The length covers the block only, without the tag and the length itself.
  put32(&file, static_cast<uint32_t>(block.size()));
  return file + block;
}

// Starts each test with a black buffer, default options and look, no textures, and a view over the
// whole screen, so no result depends on test order.
class RenderHook : public scrtest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    golden::OpenTestScreen();
    std::memset(vm_dstptr, 0, 640 * 480);
    CurrentFieldOptions() = FieldOptions();
    CurrentFieldLook() = FieldLook();
    FreeFieldTextures();
    view.rect.Set(0, 0, 640, 480);
    view.UpdateCentre();
    SetView(&view);
  }
  void TearDown() override {
    FreeFieldTextures();
    FreeSurfaceArt();
    WorkFolder::TearDown();
  }
  TsView view;
};

TEST_F(RenderHook, LineFade) {
  // Both sides of each limit: 1600 and 0 keep the fixed scale, while 1599 is already on the ramp
  // with 10624 - 9594 = 1030.
  struct Case {
    int32_t z;
    int32_t k, l;
  } cases[] = {{1600, 1024, 6}, {5000, 1024, 6}, {0, 1024, 6}, {-10, 1024, 6}, {1599, 1030, 8}, {800, 5824, 8}};
  for (const Case& c : cases) {
    SetLineFade(c.z);
    EXPECT_EQ(LineFadeScale(), c.k) << c.z;
    EXPECT_EQ(LineFadeTop(), c.l) << c.z;
    EXPECT_EQ(LineFadeLevel(0, 512), 0) << c.z;
    // 20000000 x 1024 does not fit in 32 bits, so this also covers the wide arithmetic besides the
    // cap.
    EXPECT_EQ(LineFadeLevel(20000000, 512), c.l) << c.z;
  }
  SetLineFade(800);
  // ((10000 x 1024 / 512) x 5824 / 1024) / 5000 = 22.75 ... truncated: 8 (the top)
  EXPECT_EQ(LineFadeLevel(1000, 512), 2);  // 2000 x 5824 / 1024 = 11375, / 5000 = 2
}

TEST_F(RenderHook, SmoothOutlineAtDepthZeroIsFullStrength) {
  SetLineFade(2000);
  vm_fill = 0;
  vm_lcolor = 15;
  vm_vcnt = 2;
  // A level line from 100 to 200; the check reads its middle pixel.
  vm_xlist[0] = 100, vm_ylist[0] = 100, vm_xlist[1] = 200, vm_ylist[1] = 100;
  RasterPolygon();  // depth 0 before any face: level 0
  EXPECT_NE(vm_dstptr[100 * 640 + 150], 0);
  // With the option off, colour 255 outlines in 15.
  SetFeature(FieldFeature::SmoothLines, false);
  vm_lcolor = 255;
  vm_ylist[0] = vm_ylist[1] = 200;
  RasterPolygon();
  EXPECT_EQ(vm_dstptr[200 * 640 + 150], 15);
}

TEST_F(RenderHook, StandPatternsByDistance) {
  // At depth 1250 the compared size equals the focal length, so the focal column can be read
  // directly against 300, 600 and 900.
  struct Case {
    int k;
    int32_t depth, focal;
    int level;
  } cases[] = {
      {1, 1250, 650, 2},  // c = 650: entry 2 + 3 = 5
      {1, 1250, 950, 1},  // c = 950: keeps 1, entry 4
      {0, 1250, 950, 0},
      {0, 0, 512, 0},     // no depth: keeps k
      {1, 1250, 250, 4},
      {0, 1250, 500, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(StandPatternLevel(c.k, c.depth, c.focal), c.level) << c.depth << " " << c.focal;

  // Through the pipeline: a free polygon 1250 deep at focal 650 in 239.
  std::string backpage(kBackpageFileBytes, '\0'), grass(kGrassBytes, '\0');
  std::string crowd = {7, 0, 0, 0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0};
  disc("backpage.64k", backpage);
  disc("grass.64k", grass);
  disc("crowd.dat", crowd);
  LoadSurfaceArt();
  view.focal = 650;
  SetView(&view);
  vm_fill = 1;
  vm_fcolor = 239;
  vm_lcolor = 239;
  // All four corners lie at the same depth, so the average is exactly 1250.
  TsShortVector square[4] = {{-100, 1250, -100}, {100, 1250, -100}, {100, 1250, 100}, {-100, 1250, 100}};
  ASSERT_EQ(DrawPolygon3D(square, 4, 200, nullptr), 4);
  EXPECT_EQ(PolygonAverageDepth(), 1250);
  EXPECT_EQ(edgeOffset, StandPatternOffset(5));
  view.focal = 950;
  SetView(&view);
  vm_fcolor = 239;
  DrawPolygon3D(square, 4, 200, nullptr);
  EXPECT_EQ(edgeOffset, StandPatternOffset(4));
  // Without the textured stadium: plain 249 (an open stadium).
  SetFeature(FieldFeature::TexturedStadium, false);
  vm_fcolor = 239;
  DrawPolygon3D(square, 4, 200, nullptr);
  // The square is centred on the view, so the middle of the screen lies inside it.
  EXPECT_EQ(vm_dstptr[240 * 640 + 320], 249);
  CurrentFieldOptions().stadium = 0;
  // Set again because the plain fill overwrote the colour with 249. The 0 expected below therefore
  // shows that the square was painted over.
  vm_fcolor = 238;
  DrawPolygon3D(square, 4, 200, nullptr);
  EXPECT_EQ(vm_dstptr[240 * 640 + 320], 0);
}

TEST_F(RenderHook, TexturedFaces) {
  // The bases keep the sets apart: turf texels of picture 0 are 40 to 47, stadium texels 100 to
  // 107, so a pixel tells which set was used.
  disc("GFTEXT0.SHP", textureSet({{256, 256, 40, true}, {256, 64, 80, false}}));
  disc("A7-26.shp", textureSet({{64, 256, 100, true}}));
  LoadFieldTextures(0);
  ASSERT_EQ(TurfTextures().count(), 2);
  ASSERT_EQ(StadiumTextures().count(), 1);
  EXPECT_EQ(TurfTextures().textures[1].size, 64);
  // The stadium's 64-wide texels each repeat four times along the row.
  const std::vector<uint8_t>& st = StadiumTextures().textures[0].texels;
  EXPECT_EQ(st[0], 100);
  EXPECT_EQ(st[3], 100);
  EXPECT_EQ(st[4], 101);
  // Column 255 comes from source texel 255 / 4 = 63, and 63 & 7 = 7.
  EXPECT_EQ(st[255 * 256 + 255], 100 + 7);

  auto quad = [](int n) {
    const int32_t xs[4] = {100, 300, 300, 100}, ys[4] = {100, 100, 300, 300};
    vm_vcnt = n;
    for (int i = 0; i < n; ++i) vm_xlist[i] = xs[i], vm_ylist[i] = ys[i];
  };
  // Too few corners and a number past the set come first, while the buffer is still black, so any
  // drawing would show.
  quad(3);
  DrawTexturedFace(0, 0);
  EXPECT_EQ(vm_dstptr[150 * 640 + 150], 0) << "a textured triangle is never drawn";
  quad(4);
  DrawTexturedFace(2, 0);
  EXPECT_EQ(vm_dstptr[150 * 640 + 150], 0) << "beyond the set";
  DrawTexturedFace(0, 0);
  // Texels repeat every 8 columns, so the range proves the texture without depending on the exact
  // mapping.
  EXPECT_GE(vm_dstptr[150 * 640 + 150], 40);
  EXPECT_LE(vm_dstptr[150 * 640 + 150], 47);
  // Reversed on the screen: drawn all the same.
  std::memset(vm_dstptr, 0, 640 * 480);
  // The same square with its corners in the opposite order, which gives a negative area and makes
  // the hook reverse it.
  const int32_t xs[4] = {100, 100, 300, 300}, ys[4] = {100, 300, 300, 100};
  for (int i = 0; i < 4; ++i) vm_xlist[i] = xs[i], vm_ylist[i] = ys[i];
  DrawTexturedFace(0, 0);
  EXPECT_GE(vm_dstptr[150 * 640 + 150], 40);
  // Textured turf off: nothing.
  std::memset(vm_dstptr, 0, 640 * 480);
  SetFeature(FieldFeature::TexturedTurf, false);
  quad(4);
  DrawTexturedFace(0, 0);
  EXPECT_EQ(vm_dstptr[150 * 640 + 150], 0);
  // The stadium set with its option off: a flat 42.
  SetStadiumTexturesActive(true);
  SetFeature(FieldFeature::TexturedStadium, false);
  quad(4);
  DrawTexturedFace(0, 0);
  EXPECT_EQ(vm_dstptr[150 * 640 + 150], 42);
  SetFeature(FieldFeature::TexturedStadium, true);
  quad(4);
  DrawTexturedFace(0, 0);
  // At least 100 can only come from the stadium set, not from the turf or the flat 42.
  EXPECT_GE(vm_dstptr[150 * 640 + 150], 100);
  SetStadiumTexturesActive(false);
}

TEST_F(RenderHook, LoadingTheTextures) {
  disc("GFTEXT0.SHP", textureSet({{256, 256, 40, true}}));
  disc("MFTEXT0.SHP", textureSet({{256, 256, 60, true}, {256, 256, 61, true}}));
  disc("A7-26.shp", textureSet({{128, 256, 100, false}}));
  // The counter is never reset, so the test compares against its value at the start.
  const int before = TextureLoadCount();
  LoadFieldTextures(0);
  // One read for the turf file and one for the stadium file.
  EXPECT_EQ(TextureLoadCount(), before + 2);
  LoadFieldTextures(0);
  EXPECT_EQ(TextureLoadCount(), before + 2) << "the same textures are not loaded twice";
  // A picture without its file loads picture 0 of the surface.
  CurrentFieldLook().surface = 1;
  LoadFieldTextures(7);
  // The M file has two cells and the G file one, so the count shows that the set was replaced.
  EXPECT_EQ(TurfTextures().count(), 2);
  EXPECT_EQ(TurfTextures().textures[0].texels[0], 60);
  // Out of range: the fatal report.
  EXPECT_THROW(LoadFieldTextures(31), AssertFailure);
  EXPECT_THROW(LoadFieldTextures(-1), AssertFailure);
  CurrentFieldLook().surface = 4;
  EXPECT_THROW(LoadFieldTextures(0), AssertFailure);
  // A surface without any file keeps what is loaded.
  CurrentFieldLook().surface = 2;
  // No file starting with S was written, so the load gives up before touching the two-cell set.
  LoadFieldTextures(0);
  EXPECT_EQ(TurfTextures().count(), 2);
}

TEST_F(RenderHook, DamagedTextureSets) {
  // One packed and one plain cell, so the cuts pass through both ways of storing texels.
  const std::string good = textureSet({{256, 256, 40, true}, {64, 256, 50, false}});
  TextureSet set;
  ASSERT_TRUE(ParseTextureSet(reinterpret_cast<const uint8_t*>(good.data()), good.size(), true, &set));
  // Tries each cut through the headers and first bytes, then every 97th to keep the run short. A
  // cut file fails because the stored length exceeds what is left.
  for (size_t cut = 0; cut < good.size(); cut += (cut < 64 ? 1 : 97)) {
    std::string b = good.substr(0, cut);
    EXPECT_FALSE(ParseTextureSet(reinterpret_cast<const uint8_t*>(b.data()), b.size(), true, &set)) << cut;
  }
  // Each case changes one byte of the good file. In the size case the high byte 2 makes 512, whose
  // unpacked size still ends in 16 zero bits, so only the size limit can reject it.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"tag", 0, 'X'},
      // the first cell's record begins at 8 + 12
      {"width 100", 20 + 2, 100},
      {"size beyond 256", 20 + 5, 2},
      {"unpacked size", 20 + 6, 1},
      {"cell offset past the block", 10, 0xF0},
  };
  for (const Case& c : cases) {
    std::string b = good;
    b[c.at] = static_cast<char>(c.value);
    EXPECT_FALSE(ParseTextureSet(reinterpret_cast<const uint8_t*>(b.data()), b.size(), true, &set)) << c.what;
  }
}

}  // namespace
