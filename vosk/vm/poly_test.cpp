/*
 * Draws small polygons into the 640-wide 8-bit page and reads single bytes back to pin down which
 * pixels are filled. Polygons reach the rasteriser in two ways: as coordinate arrays passed to
 * vm_poly, or through the global vertex list that the span-list, shadow and texture calls work
 * from. The filler tests hand a span list straight to the row fillers, with textures whose bytes
 * reveal the offset that was read. Clip, fill, texture and offset settings are globals, so tests
 * that change them put them back before they end. The golden tests repeat their drawing in each
 * screen mode, call grBlit and then compare the presented frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

// Palette indices as they are stored in the page. None is 0, so a drawn pixel differs from the
// background that SetUp clears to 0.
constexpr int kRed = 10, kYellow = 12, kGreen = 14, kCyan = 16, kBlue = 18, kMagenta = 20;

class Poly : public ::testing::Test {
 protected:
  // The golden tests also call this by hand inside their lambda, so each screen mode starts with
  // the test palette and an empty page.
  void SetUp() override {
    golden::OpenTestScreen();
    golden::UseTestPalette();
    vm_cls(0);
  }
  // Reads the page directly with a fixed pitch of 640 and no bounds check, so x and y must lie on
  // the screen.
  static int at(int x, int y) { return pucOsbBuffer[y * 640 + x]; }
  // Takes a flat list x0, y0, x1, y1 and so on. The loop reads two values per step, so the list
  // must hold an even number of them.
  static void poly(std::initializer_list<int> xy) {
    std::vector<int32_t> xs, ys;
    for (auto it = xy.begin(); it != xy.end(); it += 2) {
      xs.push_back(*it);
      ys.push_back(*(it + 1));
    }
    vm_poly((int)xs.size(), xs.data(), ys.data());
  }
  // Fills the global vertex list instead of calling vm_poly. Use it before calls that take no
  // coordinates of their own, such as vm_poly_rast_clipped and txDraw. vm_vcnt is set last, to the
  // number of pairs read.
  static void setList(std::initializer_list<int> xy) {
    int n = 0;
    for (auto it = xy.begin(); it != xy.end(); it += 2, ++n) {
      vm_xlist[n] = *it;
      vm_ylist[n] = *(it + 1);
    }
    vm_vcnt = n;
  }
  // Left and right filled x of a row, or -1, -1.
  static std::pair<int, int> rowSpan(int y, int c) {
    // Only the first and last match are kept, so a gap inside the span would not show in the
    // result.
    int l = -1, r = -1;
    for (int x = 0; x < 640; ++x)
      if (at(x, y) == c) {
        if (l < 0) l = x;
        r = x;
      }
    return {l, r};
  }
};

TEST_F(Poly, ClockwiseTriangleFillsItsRowsAndNotTheBottom) {
  vm_setcolor(kRed, kRed);
  // Clockwise as seen on a screen whose y runs downwards: right along the top, down the slanted
  // edge, back up the left side.
  poly({10, 10, 50, 10, 10, 50});
  EXPECT_EQ(rowSpan(10, kRed), std::make_pair(10, 50));
  for (int y = 11; y < 50; ++y) {
    auto s = rowSpan(y, kRed);
    EXPECT_EQ(s.first, 10) << y;
    // The slanted edge loses one pixel per row: row 11 ends at 49 and row 49 at 11.
    EXPECT_EQ(s.second, 50 - (y - 10)) << y;
  }
  // The bottom vertex row stays empty, which lets a polygon starting at y = 50 join this one
  // without filling a row twice.
  EXPECT_EQ(rowSpan(50, kRed).first, -1);
  EXPECT_EQ(rowSpan(9, kRed).first, -1);
}

TEST_F(Poly, AnticlockwiseTriangleFillsNothing) {
  vm_setcolor(kRed, kRed);
  poly({10, 10, 10, 50, 50, 10});
  int n = 0;
  // Counts over the whole page, so a stray fill anywhere is noticed. One pixel is tolerated.
  for (int i = 0; i < 640 * 480; ++i) n += pucOsbBuffer[i] == kRed;
  EXPECT_LE(n, 1);
}

TEST_F(Poly, EdgeStepsByTheCeiling) {
  vm_setcolor(kGreen, kGreen);
  poly({0, 0, 3, 10, 0, 10});  // right edge (0,0)-(3,10)
  // The edge moves 3 columns in 10 rows and x is rounded up: row 1 is 0.3 and gives 1, row 4 is
  // 1.2 and gives 2, row 7 is 2.1 and gives 3.
  const int want[10] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(rowSpan(y, kGreen).second, want[y]) << y;
}

TEST_F(Poly, OutlineRules) {
  // The last three fields are the colours expected at (150,150), on the right side at (200,150)
  // and on the bottom row at (150,200).
  struct Case {
    int fill, fcolor, lcolor, inside, border, bottom;
  } cases[] = {
      {1, kRed, kRed, kRed, kRed, 0},  // no outline: the bottom row stays empty
      {1, kRed, kBlue, kRed, kBlue, kBlue},
      {0, kRed, kBlue, 0, kBlue, kBlue},  // outline only
  };
  for (const Case& c : cases) {
    vm_cls(0);
    vm_fill = c.fill;
    vm_setcolor(c.fcolor, c.lcolor);
    poly({100, 100, 200, 100, 200, 200, 100, 200});
    EXPECT_EQ(at(150, 150), c.inside);
    EXPECT_EQ(at(150, 200), c.bottom);
    EXPECT_EQ(at(200, 150), c.border);
  }
  // The last case leaves filling off, and it is a global setting, so it is switched on again here.
  vm_fill = 1;
}

TEST_F(Poly, FewVertices) {
  vm_setcolor(kRed, kBlue);
  // A single vertex becomes one pixel and two become a line with both ends drawn. Both use the
  // line colour, not the fill colour.
  poly({5, 6});
  EXPECT_EQ(at(5, 6), kBlue);
  poly({10, 10, 20, 10});
  EXPECT_EQ(rowSpan(10, kBlue), std::make_pair(10, 20));
  // With a count of 0 the arrays must not be read, so null pointers have to be accepted.
  vm_poly(0, nullptr, nullptr);
}

TEST_F(Poly, ClippedDrawingAndTheSpanList) {
  vm_lclip = 100;
  vm_tclip = 100;
  vm_rclip = 300;
  vm_bclip = 300;
  vm_setcolor(kRed, kRed);
  // The square passes the clip window by 50 pixels on each side, so the fill must be exactly 100
  // to 300 in both directions, limits included. Row 300 is filled because the polygon itself goes
  // on to 350.
  poly({50, 50, 350, 50, 350, 350, 50, 350});
  EXPECT_EQ(rowSpan(100, kRed), std::make_pair(100, 300));
  EXPECT_EQ(rowSpan(300, kRed), std::make_pair(100, 300));
  EXPECT_EQ(rowSpan(99, kRed).first, -1);
  EXPECT_EQ(rowSpan(301, kRed).first, -1);
  // Marks the two header words, so the zeros checked below must have been written by the call.
  vm_edgetable[0] = 7;
  vm_edgetable[1] = 7;
  vm_poly_rast_clipped();  // same polygon, partly outside: empty list
  EXPECT_EQ(vm_edgetable[0], 0);
  EXPECT_EQ(vm_edgetable[1], 0);
  // The narrow clip window is global and would cut the drawing of later tests.
  full_clip();
}

TEST_F(Poly, SpanListOfATriangle) {
  setList({10, 10, 50, 10, 10, 50});
  vm_poly_rast_clipped();
  // The list starts with the first row and the number of rows. Here the bottom row is counted too:
  // 10 to 50 makes 41, although vm_poly leaves row 50 empty.
  ASSERT_EQ(vm_edgetable[0], 10);
  ASSERT_EQ(vm_edgetable[1], 41);
  for (int k = 0; k <= 40; ++k) {
    // Left and right x of row 10 + k stand at 2 + 2k and 3 + 2k. The last pair, k = 40, is the
    // single point 10, 10.
    EXPECT_EQ(vm_edgetable[2 + 2 * k], 10) << k;
    EXPECT_EQ(vm_edgetable[3 + 2 * k], 50 - k) << k;
  }
}

TEST_F(Poly, SpanListEdgesAfterTheFirstLeadByARow) {
  // Right side: (20,0)-(30,10) then (30,10)-(20,20); left side straight.
  setList({20, 0, 30, 10, 20, 20, 10, 10});
  vm_poly_rast_clipped();
  ASSERT_EQ(vm_edgetable[0], 0);
  ASSERT_EQ(vm_edgetable[1], 21);
  // Skips the two header words, so pair[2 * row] is the left x and pair[2 * row + 1] the right x.
  const int32_t* pair = vm_edgetable + 2;
  EXPECT_EQ(pair[2 * 0 + 1], 20);
  EXPECT_EQ(pair[2 * 9 + 1], 29);
  EXPECT_EQ(pair[2 * 10 + 1], 29);  // row 10 takes the next edge's row-1 value
  // The left side bends at (10,10) as well. Its next edge runs back towards x = 20, so row 10
  // already holds 10 + 1 = 11.
  EXPECT_EQ(pair[2 * 10], 11);
  EXPECT_EQ(pair[2 * 19 + 1], 20);
  // Every row up to the count has its pair.
  EXPECT_EQ(pair[2 * 20], pair[2 * 19]);
  // Row 20 has no new edge value of its own: it repeats the pair of row 19.
  EXPECT_EQ(pair[2 * 20 + 1], pair[2 * 19 + 1]);
}

TEST_F(Poly, DitherAndPatternFillers) {
  std::vector<unsigned char> tex(65536);
  // Each byte equals the low 8 bits of its offset, so a pixel tells where in the texture it was
  // read.
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = (unsigned char)(i & 0xFF);
  vm_txtptr = tex.data();
  // A hand-made span list: first row 5, one row, x from 6 to 8. The columns repeat every 4 pixels,
  // so these give texture columns 2, 3 and 0.
  int32_t list[4] = {5, 1, 6, 8};
  edgeOffset = 0;
  edgeXOff = 0;
  edgeYOff = 5;  // row 0 of the plane
  hook_EdgeDither8(list);
  EXPECT_EQ(at(6, 5), 2);
  EXPECT_EQ(at(7, 5), 3);
  EXPECT_EQ(at(8, 5), 0);
  edgeXOff = 37;  // plane 1, columns from 36
  edgeYOff = 4;   // row 1 of the plane
  int32_t list2[4] = {5, 1, 40, 41};
  hook_EdgePattern8(list2);
  // Plane 1 starts at 512, row 1 adds 32 and x = 40 is column 4 counted from 36: 548, whose low
  // byte is 36.
  EXPECT_EQ(at(40, 5), (512 + 32 + 4) & 0xFF);
  EXPECT_EQ(at(41, 5), (512 + 32 + 5) & 0xFF);
  qx96_txtptr = tex.data();
  int32_t list3[4] = {15, 1, 3, 4};
  hook_EdgeDither16(list3);  // row (15 + 1) mod 16 = 0
  EXPECT_EQ(at(3, 15), 3);
  // Right end before left end means an empty span, which must draw nothing.
  int32_t empty[4] = {20, 1, 9, 8};
  hook_EdgeDither16(empty);
  EXPECT_EQ(at(8, 20), 0);
  // The texture vector dies with the test, so the global pointers must not keep its address.
  vm_txtptr = qx96_txtptr = nullptr;
  edgeXOff = edgeYOff = 0;
}

TEST_F(Poly, LongSpansFollowThePixelRule) {
  std::vector<unsigned char> tex(65536);
  // The shift term changes the pattern every 128 bytes, so reading from a wrong plane or row is
  // likely to give a different byte.
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = (unsigned char)(i * 37 + (i >> 7));
  vm_txtptr = qx96_txtptr = tex.data();
  // Six rows from y = 100: a medium span, the full width, two short ones, a single pixel, and one
  // with its ends reversed that must stay empty.
  int32_t list[2 + 2 * 6] = {100, 6, 3, 50, 0, 639, 7, 16, 1, 9, 12, 12, 5, 4};
  // Eight steps move edgeXOff from 30 to 37, through all four planes, while edgeYOff falls from 7
  // to 0.
  for (int xo = 0; xo < 8; ++xo) {
    edgeXOff = 30 + xo;
    edgeYOff = 7 - xo;
    edgeOffset = xo;
    for (int filler = 0; filler < 3; ++filler) {
      vm_cls(0);
      if (filler == 0) hook_EdgeDither8(list);
      if (filler == 1) hook_EdgePattern8(list);
      if (filler == 2) hook_EdgeDither16(list);
      for (int i = 0; i < 6; ++i) {
        int y = 100 + i, l = list[2 + 2 * i], r = list[3 + 2 * i];
        for (int x = 0; x < 640; ++x) {
          // Pixels outside the span must stay 0. For the pattern filler with xo = 0, y = 100, x =
          // 3: plane 2 gives 1024, row (100 - 7) & 15 = 13 gives 416, column (3 - 28) & 31 = 7, so
          // offset 1447.
          int want = 0;
          if (x >= l && x <= r) {
            if (filler == 0)
              want = tex[edgeOffset + (edgeXOff % 4) * 16 + ((y - edgeYOff) & 3) * 4 + (x % 4)];
            else if (filler == 1)
              want = tex[4 * edgeOffset + (edgeXOff % 4) * 512 + ((y - edgeYOff) & 15) * 32 +
                         ((x - (edgeXOff - edgeXOff % 4)) & 31)];
            else
              want = tex[((y + 1) % 16) * 16 + x];
          }
          ASSERT_EQ(at(x, y), want) << filler << " " << xo << " " << x << "," << y;
        }
      }
    }
  }
  vm_txtptr = qx96_txtptr = nullptr;
  edgeXOff = edgeYOff = edgeOffset = 0;
}

TEST_F(Poly, RowFillers) {
  // Fills rows 0 to 2; row 3 must be untouched.
  gradientSky(3, kBlue);
  EXPECT_EQ(at(639, 2), kBlue);
  EXPECT_EQ(at(0, 3), 0);
  std::vector<unsigned char> tex(65536);
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = (unsigned char)(i / 4);
  vm_txtptr = tex.data();
  scrnTextCopy(10, 2, 1, 2);
  EXPECT_EQ(at(0, 10), 1);
  EXPECT_EQ(at(0, 11), 3);
  scrnDitherCopy(20, 5, 0);
  EXPECT_EQ(at(0, 20), 0);
  EXPECT_EQ(at(4, 21), 1);
  EXPECT_EQ(at(0, 24), 0);
  vm_txtptr = nullptr;
  *pgrndDataPtr = tex.data();
  *pgrndScreenY = 30;
  *pgrndXPos = 0;
  *pgrndYPos = 1u << 16;
  *pgrndXInc = 1u << 16;
  *pgrndYInc = 0;
  *pgrndRemap = 1;
  // Positions and steps are 16.16 fixed point. Starting at texture row 1 with one column per
  // pixel, x = 5 reads byte 256 + 5 = 261, whose value is 65, and the expected result is one
  // higher.
  grndOutput();
  EXPECT_EQ(at(0, 30), (256 / 4 + 1) & 0xFF);
  EXPECT_EQ(at(5, 30), (256 + 5) / 4 + 1);
  *pgrndDataPtr = nullptr;
  int32_t v[2] = {100, -50};
  // A matrix entry of 16384 stands for 1 and 8192 for one half, so -50 becomes -25.
  int16_t m[4] = {16384, 0, 0, 8192};
  int32_t out[2];
  rmatMul(v, m, out);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], -25);
}

TEST_F(Poly, ShadeTableWithNoLightIsNearestBlack) {
  unsigned char table[256];
  // A marker value shows which entries the call writes: 1 to 252 change, while 0 and 253 must keep
  // 0xEE.
  std::memset(table, 0xEE, sizeof table);
  CreateShadeTable(table, 0, 100, 100, 100);
  int nearest = 1, best = 1 << 30;
  for (int j = 1; j <= 252; ++j) {
    const PALETTEENTRY& e = LogicalPalette.palPalEntry[j];
    // The channel sum measures the distance from black. The strict comparison below keeps the
    // lowest index when two colours are equally dark.
    int d = e.peRed + e.peGreen + e.peBlue;
    if (d < best) {
      best = d;
      nearest = j;
    }
  }
  for (int k = 1; k <= 252; ++k) EXPECT_EQ(table[k], nearest) << k;
  EXPECT_EQ(table[0], 0xEE);
  EXPECT_EQ(table[253], 0xEE);
  CreateShadeTable(table, 100, 100, 100, 100);  // full light keeps greys
  EXPECT_EQ(table[255 - 0 - 2], 0xEE);
  EXPECT_EQ(table[248], 248);
}

TEST_F(Poly, TexturedPolygonRecordMustMatch) {
  std::vector<unsigned char> tex(65536, 7);
  setList({10, 10, 60, 10, 60, 60, 10, 60});
  // The record says 3 vertices while the global list holds 4, so the first call must draw nothing.
  // With the count set to 4 the same record fills the square.
  __txData t{tex.data(), 0, 3, {0, 63, 63, 0}, {0, 0, 63, 63}};
  txDraw(&t);
  EXPECT_EQ(at(30, 30), 0);
  t.count = 4;
  txDraw(&t);
  EXPECT_EQ(at(30, 30), 7);
}

TEST_F(Poly, GoldenTriangleRows) {
  golden::InEachScreenMode([&] {
    SetUp();
    vm_setcolor(kRed, kRed);
    poly({10, 10, 50, 10, 10, 50});
    vm_setcolor(kYellow, kYellow);
    poly({100, 20, 300, 60, 160, 200});
    vm_setcolor(kGreen, kBlue);  // outlined
    poly({400, 40, 600, 120, 560, 300, 380, 220});
    vm_setcolor(kCyan, kCyan);
    poly({320, 300, 330, 301, 325, 470});  // thin sliver
    vm_setcolor(kMagenta, kMagenta);
    poly({0, 0, 3, 10, 0, 10});
    // The frame has to be presented before the comparison, which looks at the presented picture
    // and not at the page.
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("poly_triangle_rows"));
  });
}

TEST_F(Poly, SharedRowsAreShadedOnce) {
  golden::InEachScreenMode([&] {
    SetUp();
    // Two shadow quads share the row y = 100: the top one stops above it.
    unsigned char dim[256];
    // Darkens by 12, so 200 becomes 188. A row shaded twice would show 176, which the check for
    // 188 on rows 40 to 159 would catch.
    for (int i = 0; i < 256; ++i) dim[i] = (unsigned char)(i > 12 ? i - 12 : i);
    vm_dimtable = dim;
    vm_cls(200);
    vm_setcolor(1, 1);
    setList({50, 40, 250, 40, 250, 100, 50, 100});
    vm_shadowPoly(4, nullptr, nullptr);
    setList({50, 100, 250, 100, 250, 160, 50, 160});
    vm_shadowPoly(4, nullptr, nullptr);
    for (int y = 40; y < 160; ++y) EXPECT_EQ(at(150, y), 188) << y;
    EXPECT_EQ(at(150, 160), 200);
    EXPECT_EQ(at(150, 39), 200);
    // A fan of triangles around one centre: each row of a shared horizontal
    // boundary belongs to one triangle only.
    vm_setcolor(kRed, kRed);
    poly({400, 100, 600, 100, 500, 200});
    vm_setcolor(kGreen, kGreen);
    poly({500, 200, 600, 300, 400, 300});
    vm_setcolor(kBlue, kBlue);
    poly({400, 300, 600, 300, 600, 400, 400, 400});
    // The table is a local array, so the global pointer is cleared before it goes out of scope.
    vm_dimtable = nullptr;
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("poly_shared_rows"));
  });
}

TEST_F(Poly, GoldenClippingAtEverySide) {
  golden::InEachScreenMode([&] {
    SetUp();
    vm_lclip = 120;
    vm_tclip = 90;
    vm_rclip = 519;
    vm_bclip = 389;
    vm_setcolor(kGreen, kGreen);
    poly({320, 40, 580, 240, 320, 440, 60, 240});  // crosses all four edges
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (x < 120 || x > 519 || y < 90 || y > 389) {
          ASSERT_EQ(at(x, y), 0) << x << "," << y;
        }
    // Corners of the clip window lie outside the diamond; edges inside.
    EXPECT_EQ(at(120, 240), kGreen);
    EXPECT_EQ(at(519, 240), kGreen);
    EXPECT_EQ(at(320, 90), kGreen);
    EXPECT_EQ(at(320, 389), kGreen);
    // At row 91 the diamond only begins near x = 254, so a corner pixel may be set only if
    // clipping bends the polygon's edges.
    EXPECT_EQ(at(121, 91), 0);
    EXPECT_EQ(at(518, 91), 0);
    EXPECT_EQ(at(121, 388), 0);
    EXPECT_EQ(at(518, 388), 0);
    // A textured quad cut at the left and the top, in the empty corner.
    std::vector<unsigned char> tex(65536);
    // Squares of 16 texels in two non-zero colours, so a non-zero byte proves that the textured
    // quad was drawn.
    for (int v = 0; v < 256; ++v)
      for (int u = 0; u < 256; ++u) tex[v * 256 + u] = (unsigned char)(((u / 16 + v / 16) & 1) ? kRed : kYellow);
    setList({60, 60, 160, 60, 160, 160, 60, 160});
    __txData t{tex.data(), 0, 4, {0, 127, 127, 0}, {0, 0, 127, 127}};
    txDraw(&t);
    EXPECT_EQ(at(119, 150), 0);
    EXPECT_NE(at(120, 150), 0);
    full_clip();
    grBlit(nullptr);
    EXPECT_TRUE(golden::PresentedFrameMatches("poly_clipping"));
  });
}

}  // namespace
