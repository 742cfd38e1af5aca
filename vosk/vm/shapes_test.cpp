/*
 * Checks shape counting, table checking, drawing, mirroring, scaling, clipping and the pixel rules
 * by drawing small hand-made shapes and reading single pixels back from the screen buffer. Each
 * test starts from SetUp, which opens the test screen, clears it to 0 and builds one table of
 * three shapes: a 10 x 6 column picture, a 2 x 2 picture holding 0 to 3, and a 4 x 4 block of 223.
 * The module number, remap flag, clip edges, tables and pixel hook are globals, so tests that
 * change them put them back, partly in TearDown. The last test compares whole frames with a stored
 * picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

// A table of shapes built as a shape file holds them: entries, an end entry,
// then the pixels.
struct Table {
  std::vector<unsigned char> bytes;
  const shape* at(int i) const { return reinterpret_cast<const shape*>(bytes.data()) + i; }
};

Table makeTable(const std::vector<std::vector<unsigned char>>& pics, const std::vector<std::pair<int, int>>& sizes) {
  Table t;
  size_t n = pics.size();
  size_t head = 8 * (n + 1);
  // The zeroed head has one entry more than there are pictures; the spare one keeps offset 0 and
  // ends the table.
  t.bytes.assign(head, 0);
  for (size_t i = 0; i < n; ++i) {
    // Offsets count from the entry itself, hence the 8 * i. With three pictures the head is 32
    // bytes: the first offset is 32, and the second, after 60 pixels, is 92 - 8 = 84.
    uint32_t off = (uint32_t)(t.bytes.size() - 8 * i);
    // Taken afresh in each round, because the insert below may move the vector's storage.
    unsigned char* e = t.bytes.data() + 8 * i;
    for (int k = 0; k < 4; ++k) e[k] = (unsigned char)(off >> (8 * k));
    e[4] = (unsigned char)sizes[i].first;
    e[5] = (unsigned char)(sizes[i].first >> 8);
    e[6] = (unsigned char)sizes[i].second;
    e[7] = (unsigned char)(sizes[i].second >> 8);
    t.bytes.insert(t.bytes.end(), pics[i].begin(), pics[i].end());
  }
  // keep the table 8-byte aligned in memory for the reinterpret above
  while (t.bytes.size() % 8) t.bytes.push_back(0);
  return t;
}

// A 10 x 6 picture whose column k has colour 20 + k (rows alike), and a
// marker: pixel (0, 0) is 30.
std::vector<unsigned char> columns() {
  std::vector<unsigned char> p(60);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) p[y * 10 + x] = (unsigned char)(20 + x + (y == 0 && x == 0 ? 10 : 0));
  return p;
}

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    golden::UseTestPalette();
    vm_cls(0);
    table = makeTable({columns(), std::vector<unsigned char>{0, 1, 2, 3}, std::vector<unsigned char>(16, 223)},
                      {{10, 6}, {2, 2}, {4, 4}});
  }
  // Both values outlive a test; left at module 3 or flag 1 they would change which pixels the next
  // test draws.
  void TearDown() override {
    sModule = 1;
    setRemap(0);
  }
  static int at(int x, int y) { return pucOsbBuffer[y * 640 + x]; }
  Table table;
};

TEST_F(Shapes, CountStopsAtTheZeroEntry) {
  EXPECT_EQ(vm_shapecnt(table.at(0)), 3);
  EXPECT_EQ(vm_shapecnt(nullptr), 0);
  EXPECT_EQ(vm_shapecheck(table.bytes.data(), (long)table.bytes.size()), 1);
  // The first entry alone needs 32 + 60 = 92 bytes.
  EXPECT_EQ(vm_shapecheck(table.bytes.data(), 40), 0);  // pixels cut off
  EXPECT_EQ(vm_shapecheck(table.bytes.data(), 4), 0);
}

TEST_F(Shapes, DrawAndFlip) {
  vm_draw(table.at(0), 100, 100);
  EXPECT_EQ(at(100, 100), 30);
  EXPECT_EQ(at(109, 105), 29);
  vm_flipdraw(table.at(0), 200, 100, 3);  // half a turn
  // The marker from the top left corner ends up at the bottom right, 9 columns and 5 rows away.
  EXPECT_EQ(at(209, 105), 30);
  EXPECT_EQ(at(200, 100), 29);
  vm_flipdraw(table.at(0), 300, 100, 2);
  EXPECT_EQ(at(309, 100), 30);
  vm_flipdraw(table.at(0), 400, 100, 1);
  EXPECT_EQ(at(400, 105), 30);
}

TEST_F(Shapes, ScalingTenColumnsToNineteen) {
  vm_sizedraw(table.at(0), 0, 200, 0, 19, 6);
  // The step is half a column, so pixel i reads column (i + 1) / 2, rounded down. Row 201 is read
  // because row 200 holds the marker.
  const int want[19] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(at(i, 201), 20 + want[i]) << i;
  EXPECT_EQ(at(19, 201), 0);
}

TEST_F(Shapes, ScaledSizesTenToNineteen) {
  struct Case {
    int w;
  } cases[] = {{10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}, {19}};
  for (const Case& c : cases) {
    vm_cls(0);
    vm_sizedraw(table.at(0), 50, 50, 0, c.w, 6);
    EXPECT_EQ(at(50, 51), 20) << c.w;          // first column kept
    EXPECT_EQ(at(50 + c.w - 1, 51), 29) << c.w;  // last column kept
    EXPECT_EQ(at(50 + c.w, 51), 0) << c.w;
    // One below the first colour, so the first pixel may be 20 as a step up by one.
    int prev = 19;
    for (int i = 0; i < c.w; ++i) {  // columns never go back or skip
      int v = at(50 + i, 51);
      EXPECT_TRUE(v == prev || v == prev + 1) << c.w << " " << i;
      prev = v;
    }
  }
}

TEST_F(Shapes, NegativeWidthMirrors) {
  // The span is still x = 10 to 29; only the column order turns round.
  vm_sizedraw(table.at(0), 10, 300, 0, -20, 6);
  EXPECT_EQ(at(10, 301), 29);
  EXPECT_EQ(at(29, 301), 20);
  EXPECT_EQ(at(29, 300), 30);
  EXPECT_EQ(at(30, 301), 0);
  vm_sizedraw(table.at(0), 10, 300, 0, 0, 6);  // nothing
}

TEST_F(Shapes, LeftClipShowsTheRightPartPixelForPixel) {
  vm_sizedraw(table.at(0), 200, 400, 0, 19, 6);
  std::vector<int> whole;
  for (int i = 0; i < 19; ++i) whole.push_back(at(200 + i, 402));
  vm_cls(0);
  // Cuts 207 - 200 = 7 columns. The other 12 must match the unclipped drawing, which fails if
  // clipping rescales the picture instead of skipping into it.
  vm_lclip = 207;
  vm_sizedraw(table.at(0), 200, 400, 0, 19, 6);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(at(200 + i, 402), i < 7 ? 0 : whole[i]) << i;
  vm_lclip = 0;
  vm_clip = 1;
  vm_rclip = 100;
  vm_draw(table.at(0), 101, 10);  // wholly right of the clip
  EXPECT_EQ(at(101, 10), 0);
  full_clip();
}

TEST_F(Shapes, TransparencyAndTheRemapFlag) {
  vm_cls(5);
  vm_draw(table.at(1), 0, 0);
  EXPECT_EQ(at(0, 0), 5);
  EXPECT_EQ(at(1, 0), 1);
  // The return value keeps all bits while the stored flag is the low byte, 1.
  EXPECT_EQ(setRemap(0x101), 0x101);
  EXPECT_EQ(getRemap(), 1);
  vm_cls(5);
  vm_draw(table.at(1), 0, 0);
  // With the flag at 1, colour 1 leaves the background 5; colour 2 below is still drawn.
  EXPECT_EQ(at(1, 0), 5);
  EXPECT_EQ(at(0, 1), 2);
}

TEST_F(Shapes, ActionGamePixelRules) {
  sModule = 3;
  unsigned char dim[256], remap[256];
  // On background 100 the shadow rules give 100 / 2 = 50. The remap gives 255 - 223 = 32 and 255 -
  // 2 = 253.
  for (int i = 0; i < 256; ++i) {
    dim[i] = (unsigned char)(i / 2);
    remap[i] = (unsigned char)(255 - i);
  }
  vm_dimtable = dim;
  vm_remapptr = remap;
  struct Case {
    SizeBmpHook rule;
    int on223, onOther;
  } cases[] = {
      {hookSizeBmp1, 223, 2},
      {hookSizeShadow, 50, 2},
      {hookSizeRemap, 32, 253},
      {hookSizeMapShadow, 50, 253},
  };
  for (const Case& c : cases) {
    hookSizeBmp = c.rule;
    vm_cls(100);
    vm_draw(table.at(2), 0, 0);
    vm_draw(table.at(1), 10, 0);
    EXPECT_EQ(at(0, 0), c.on223);
    EXPECT_EQ(at(10, 0), 100);  // 0 is never written
    EXPECT_EQ(at(10, 1), c.onOther);
  }
  // The remap flag is the plain drawer's only.
  setRemap(1);
  hookSizeBmp = hookSizeBmp1;
  vm_cls(100);
  vm_draw(table.at(1), 10, 0);
  EXPECT_EQ(at(11, 0), 1);
  // Both tables are local arrays, so the globals must let go of them before the test returns.
  vm_dimtable = vm_remapptr = nullptr;
}

TEST_F(Shapes, GoldenScaledAndMirrored) {
  golden::InEachScreenMode([&] {
    // Run again for each mode, so every frame starts from a cleared screen.
    SetUp();
    // Rows: sizes 10 to 19 wide (and as high), plain, mirrored left-right,
    // mirrored top-bottom, half a turn.
    for (int f = 0; f < 4; ++f)
      for (int s = 10; s <= 19; ++s) vm_sizedraw(table.at(0), 20 + (s - 10) * 30, 40 + f * 40, f == 1 ? 2 : f == 2 ? 1 : f == 3 ? 3 : 0, s, s);
    // Negative width and height together must give the half turn that flags 3 gives.
    for (int s = 10; s <= 19; ++s) vm_sizedraw(table.at(0), 20 + (s - 10) * 30, 220, 0, -s, -s);
    vm_sizedraw(table.at(0), 40, 300, 0, 200, 120);
    vm_lclip = 350;
    vm_tclip = 320;
    // The edges cut 50 columns and 20 rows, so both axes start partway into the mirrored source.
    vm_sizedraw(table.at(0), 300, 300, 2, 200, 120);  // clipped at the left and top
    full_clip();
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("shapes_scaled"));
  });
}

}  // namespace
