// Drawing on raster DCs: figures and pens, blits, clipping, colours,
// fonts and text, the DC rules. Pictures are compared with golden frames
// drawn on 8-bit memory DCs with a fixed palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "headless.h"
#include "tests/golden/golden.h"
#include "win.h"

namespace {

// The fixed colours of the test pictures.
enum Index : uint8_t { kBlack, kWhite, kRed, kGreen, kBlue, kYellow, kGrey, kNavy, kOrange, kCyan, kPink, kDup };
// As RGBQUAD: blue, green, red. kDup repeats red.
const RGBQUAD kColours[] = {{0, 0, 0, 0},     {255, 255, 255, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},
                            {255, 0, 0, 0},   {0, 255, 255, 0},   {128, 128, 128, 0}, {96, 0, 0, 0},
                            {0, 128, 255, 0}, {255, 255, 0, 0},   {255, 150, 200, 0}, {0, 0, 255, 0}};

// Converts by position, so kColours must stay in the order of Index. kDup gives the same value as
// kRed; a pixel drawn with it can only be told apart by its index.
COLORREF ColourOf(Index i) { return RGB(kColours[i].rgbRed, kColours[i].rgbGreen, kColours[i].rgbBlue); }

// BITMAPINFO declares room for a single colour, so this lays a full 256-entry table directly
// behind the header and is cast to BITMAPINFO where a DIB section is created. Nothing may come
// between the two members.
struct Info {
  BITMAPINFOHEADER h;
  RGBQUAD c[256];
};

// An 8-bit memory DC with the fixed palette (the rest of the table a grey
// ramp), filled with one index.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint8_t* bits = nullptr;
  int w, h;
  // A given table must hold 256 entries, since the whole of info.c is copied from it. Without one,
  // only the first entries are replaced by kColours and the ramp stays behind them.
  Canvas(int width, int height, uint8_t fill = kWhite, const RGBQUAD* table = nullptr) : w(width), h(height) {
    Info info{};
    // The negative height makes the bitmap top-down, so the first row in memory is y = 0 and at()
    // can index from the top. The 40 is the size of the header itself.
    info.h = {40, w, -h, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // RGBQUAD starts with blue, so blue and green get i and red gets half of it: entry 200 is
    // RGB(100, 200, 200).
    for (int i = 0; i < 256; ++i) info.c[i] = {(BYTE)i, (BYTE)i, (BYTE)(i / 2), 0};
    if (table)
      std::memcpy(info.c, table, sizeof info.c);
    else
      std::memcpy(info.c, kColours, sizeof kColours);
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bmp = CreateDIBSection(dc, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &p, nullptr, 0);
    // The pixels belong to the DIB section, so bits is valid only as long as bmp exists.
    bits = static_cast<uint8_t*>(p);
    old = SelectObject(dc, bmp);
    // Fills whole strides, padding included, so the bytes after each row also hold the fill value.
    std::memset(bits, fill, (size_t)stride() * h);
  }
  // A bitmap can't be deleted while a DC holds it, so the old one is selected back first. The
  // Canvas owns both handles, so it is handed on by pointer or used in place, not copied.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // DIB rows are padded to a multiple of four bytes: a width of 10 gives a stride of 12, a width
  // of 16 stays 16.
  int stride() const { return (w + 3) & ~3; }
  uint8_t at(int x, int y) const { return bits[(size_t)y * stride() + x]; }
  // Counts by index and leaves the row padding out. A pixel of kDup isn't counted as kRed although
  // both show the same colour.
  int count(uint8_t v) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += at(x, y) == v;
    return n;
  }
  ::testing::AssertionResult golden(const char* name) {
    // Packs the rows without their padding, so the golden frame is w * h bytes whatever the
    // stride.
    std::vector<uint8_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y) std::memcpy(&px[(size_t)y * w], bits + (size_t)y * stride(), (size_t)w);
    RGBQUAD table[256];
    // Read back from the DC instead of taken from kColours, so a canvas made with its own table is
    // compared with the colours it really has.
    GetDIBColorTable(dc, 0, 256, table);
    return golden::MatchesGolden(name, w, h, px.data(), table);
  }
};

// Selects a new object and deletes it when done.
struct Use {
  HDC dc;
  HGDIOBJ obj, old;
  Use(HDC d, HGDIOBJ o) : dc(d), obj(o), old(SelectObject(d, o)) {}
  // Restores before deleting, because a selected object can't be deleted. Several of these on one
  // DC undo in reverse order of declaration, and each must be declared after its Canvas so the DC
  // still exists here. A stock object may be passed too: deleting it has no effect.
  ~Use() {
    SelectObject(dc, old);
    DeleteObject(obj);
  }
};

TEST(Figures, LinesInEveryOctantLeaveTheirEndPoints) {
  Canvas c(64, 64);
  // One end point for each octant around (32, 32). (60, 40) lies 28 across and 8 down, so x is the
  // leading axis; (40, 60) lies 8 across and 28 down, so y leads. The other six mirror these two
  // cases with offsets of 8 or 12 against 28.
  struct End {
    int x, y;
    Index colour;
  } ends[] = {{60, 40, kRed},  {40, 60, kGreen}, {20, 60, kBlue}, {4, 40, kNavy},
              {4, 20, kOrange}, {20, 4, kCyan},  {40, 4, kPink},  {60, 20, kGrey}};
  for (const End& e : ends) {
    Use pen(c.dc, CreatePen(PS_SOLID, 1, ColourOf(e.colour)));
    // Needed for each line, since LineTo leaves the current position at the previous end point.
    MoveToEx(c.dc, 32, 32, nullptr);
    ASSERT_TRUE(LineTo(c.dc, e.x, e.y));
    EXPECT_EQ(c.at(e.x, e.y), kWhite) << e.x << "," << e.y;  // the end point stays
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    // The position moves to the end point even though that pixel isn't drawn, which is what lets
    // the next LineTo start there without a gap.
    EXPECT_EQ(p.x, e.x);
  }
  // Straight lines: exactly their length.
  Canvas s(16, 4);
  // A new DC has the black one-pixel pen, so no pen is selected. The line covers x = 2 to 11,
  // which is 12 - 2 = 10 pixels.
  MoveToEx(s.dc, 2, 1, nullptr);
  LineTo(s.dc, 12, 1);
  EXPECT_EQ(s.count(kBlack), 10);
  EXPECT_EQ(s.at(2, 1), kBlack);
  EXPECT_EQ(s.at(12, 1), kWhite);
  EXPECT_TRUE(c.golden("gdi_lines"));
}

TEST(Figures, DottedFramesInBothModesAndAWidePen) {
  Canvas c(96, 40);
  // With a hollow brush the inside of the frames stays white, so the yellow counted below can come
  // only from the gaps of the dotted line.
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  {
    Use pen(c.dc, CreatePen(PS_DOT, 1, ColourOf(kBlack)));
    SetBkColor(c.dc, ColourOf(kYellow));
    // In OPAQUE mode the gaps of a dotted pen are filled with the background colour; in
    // TRANSPARENT mode they keep what was there. The second frame therefore adds nothing to the
    // yellow count.
    SetBkMode(c.dc, OPAQUE);
    ASSERT_TRUE(Rectangle(c.dc, 2, 2, 30, 30));
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(Rectangle(c.dc, 34, 2, 62, 30));
  }
  // Three on, three off along the top edge, on round the corner.
  std::string top;
  // Twelve columns are two whole periods of six pixels, starting at the frame's top left corner.
  for (int x = 34; x < 46; ++x) top += c.at(x, 2) == kBlack ? '#' : '.';
  EXPECT_EQ(top, "###...###...");
  // The rectangle from 2 to 30 covers 28 pixels a side, and 4 * 28 less the 4 shared corners is
  // 108. That is 18 whole periods of six, so the gaps are exactly 54.
  EXPECT_EQ(c.count(kYellow), 27 * 4 / 2);  // the gaps of the opaque frame: half of its 108 pixels
  {
    Use pen(c.dc, CreatePen(PS_SOLID, 2, ColourOf(kRed)));
    ASSERT_TRUE(Rectangle(c.dc, 68, 4, 92, 28));
  }
  EXPECT_EQ(c.at(67, 10), kRed);  // centred on the path: one each side
  EXPECT_EQ(c.at(68, 10), kRed);
  EXPECT_EQ(c.at(69, 10), kWhite);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(c.golden("gdi_dotted"));
}

TEST(Figures, RectanglesEllipsesATriangleAndAClip) {
  Canvas c(128, 64);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 4, 4, 28, 28);
  Ellipse(c.dc, 32, 4, 60, 28);
  {
    Use brush(c.dc, CreateSolidBrush(ColourOf(kGreen)));
    // Covers x = 4 to 27 and y = 34 to 59; the black outline is the outermost pixel on each side,
    // within those bounds.
    Rectangle(c.dc, 4, 34, 28, 60);
    // The right and bottom edges are outside the figure.
    EXPECT_EQ(c.at(27, 40), kBlack);
    EXPECT_EQ(c.at(28, 40), kWhite);
    EXPECT_EQ(c.at(10, 59), kBlack);
    EXPECT_EQ(c.at(10, 60), kWhite);
    EXPECT_EQ(c.at(10, 40), kGreen);
    Ellipse(c.dc, 32, 34, 60, 60);
    EXPECT_EQ(c.at(46, 47), kGreen);
    // The corner of the bounding box lies outside the ellipse, so neither pen nor brush may touch
    // it.
    EXPECT_EQ(c.at(32, 34), kWhite);
    POINT tri[] = {{64, 60}, {80, 34}, {96, 60}};
    // Polygon joins the last point to the first itself, so three points are enough for the
    // triangle.
    ASSERT_TRUE(Polygon(c.dc, tri, 3));
    EXPECT_EQ(c.at(80, 50), kGreen);
    // Without an outline the ellipse below is fill alone, so the pixel next to the clip edge must
    // be green and not pen colour.
    Use pen(c.dc, GetStockObject(NULL_PEN));
    // A figure cut by a clip region: only its left half.
    HRGN clip = CreateRectRgn(100, 0, 112, 64);
    EXPECT_EQ(SelectClipRgn(c.dc, clip), SIMPLEREGION);
    DeleteObject(clip);  // the DC took a copy
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 112);
    // The ellipse spans x = 100 to 123 and the clip ends before 112. Pixel (112, 32) is near the
    // centre of the figure, so only the clip can keep it white.
    Ellipse(c.dc, 100, 20, 124, 44);
    EXPECT_EQ(c.at(111, 32), kGreen);
    EXPECT_EQ(c.at(112, 32), kWhite);
    // A null region takes the clip off again, so later drawing on this DC isn't cut.
    SelectClipRgn(c.dc, nullptr);
  }
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(c.golden("gdi_shapes"));
}

TEST(Figures, FillsAndPatternsTakeTheBrush) {
  Canvas c(20, 20);
  HBRUSH red = CreateSolidBrush(ColourOf(kRed));
  RECT r{2, 2, 6, 6};
  EXPECT_EQ(FillRect(c.dc, &r, red), 1);  // a memory DC is filled now
  // The right and bottom sides are excluded: 2 to 6 is four pixels each way, 4 * 4 = 16.
  EXPECT_EQ(c.count(kRed), 16);
  RECT f{8, 8, 12, 12};
  // Draws a one-pixel border inside the rectangle with the brush, not the pen. Of 4 * 4 pixels the
  // inner 2 * 2 stay white, which leaves 12.
  FrameRect(c.dc, &f, red);
  EXPECT_EQ(c.count(kRed), 16 + 12);
  {
    Use brush(c.dc, CreateSolidBrush(ColourOf(kBlue)));
    ASSERT_TRUE(PatBlt(c.dc, 0, 14, 4, 2, PATCOPY));  // the brush, not black
  }
  EXPECT_EQ(c.count(kBlue), 8);
  ASSERT_TRUE(PatBlt(c.dc, 0, 18, 2, 1, BLACKNESS));
  EXPECT_EQ(c.at(1, 18), kBlack);
  RECT inv{0, 0, 1, 1};
  InvertRect(c.dc, &inv);
  // Inversion works on the index bits and not on the colour: white is index 1, and 1 ^ 0xFF is
  // 254, whatever colour entry 254 has.
  EXPECT_EQ(c.at(0, 0), (uint8_t)(kWhite ^ 0xFF));
  // SetPixel returns the colour really stored. Green is an exact entry of the table, so it comes
  // back unchanged.
  EXPECT_EQ(SetPixel(c.dc, 19, 19, ColourOf(kGreen)), ColourOf(kGreen));
  EXPECT_EQ(GetPixel(c.dc, 19, 19), ColourOf(kGreen));
  // The columns run from 0 to 19, so x = 20 is just outside.
  EXPECT_EQ(GetPixel(c.dc, 20, 19), CLR_INVALID);
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 1, 1, 0x00A000C9));  // an operation no caller uses
  // The brush was only passed to the fill calls and never selected, so it can be deleted directly.
  DeleteObject(red);
}

TEST(Blits, ExclusiveOrTwiceGivesThePictureBackAndStretchesMatchColours) {
  Canvas c(64, 32, kNavy), pic(16, 16, kBlack);
  Use brush(pic.dc, CreateSolidBrush(ColourOf(kYellow)));
  // Covers the whole picture: a black one-pixel border around a yellow inside, so both a colour
  // that changes the target and one that doesn't are tested.
  Rectangle(pic.dc, 0, 0, 16, 16);
  std::vector<uint8_t> before(c.bits, c.bits + c.stride() * c.h);
  ASSERT_TRUE(BitBlt(c.dc, 4, 4, 16, 16, pic.dc, 0, 0, SRCINVERT));
  // Both canvases have the same table, so the operation combines the indexes: navy 7 ^ yellow 5 =
  // 2. The black border is index 0 and leaves the navy as it was.
  EXPECT_EQ(c.at(10, 10), (uint8_t)(kNavy ^ kYellow));
  EXPECT_EQ(c.at(4, 4), (uint8_t)(kNavy ^ kBlack));
  ASSERT_TRUE(BitBlt(c.dc, 4, 4, 16, 16, pic.dc, 0, 0, SRCINVERT));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), c.bits));

  // Another colour table: each colour goes to its nearest here.
  RGBQUAD other[256]{};
  // The same colours stand at other indexes than in the target. If raw indexes were copied, 7
  // would come out as navy; only a match by colour gives red.
  other[7] = kColours[kRed];
  other[9] = kColours[kGreen];
  other[200] = {250, 250, 250, 0};
  Canvas src(8, 8, 7, other);
  // The upper half keeps index 7 (red); the lower half becomes 9 (green) on the left and 200
  // (nearly white) on the right.
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.bits[y * src.stride() + x] = (uint8_t)(x < 4 ? 9 : 200);
  // Each source pixel becomes a 4 by 4 block. Target (40, 4) comes from source ((40 - 32) / 4, 4 /
  // 4) = (2, 1), red; (40, 28) from (2, 7), green; (60, 28) from (7, 7), where 250, 250, 250 is
  // nearest to white.
  ASSERT_TRUE(StretchBlt(c.dc, 32, 0, 32, 32, src.dc, 0, 0, 8, 8, SRCCOPY));
  EXPECT_EQ(c.at(40, 4), kRed);
  EXPECT_EQ(c.at(40, 28), kGreen);
  EXPECT_EQ(c.at(60, 28), kWhite);
  // Clipped to the target's clip.
  IntersectClipRect(c.dc, 0, 0, 8, 8);
  // A blit that is partly clipped still succeeds. (7, 7) is the last pixel inside the clip; (8, 8)
  // keeps the navy that the second exclusive-or brought back.
  ASSERT_TRUE(BitBlt(c.dc, 0, 0, 16, 16, pic.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.at(7, 7), kYellow);
  EXPECT_EQ(c.at(8, 8), kNavy);
  // The clip must come off before the next call, so that its failure is due to the operation
  // alone.
  SelectClipRgn(c.dc, nullptr);
  EXPECT_FALSE(BitBlt(c.dc, 0, 0, 4, 4, pic.dc, 0, 0, 0x00EE0086));  // SRCPAINT: not drawn here
  EXPECT_TRUE(c.golden("gdi_blits"));
}

TEST(Blits, BetweenDepthsGoThroughTheTable) {
  Canvas pic(4, 4, kOrange);
  HDC mem = CreateCompatibleDC(nullptr);
  Info info{};
  // A 24-bit bitmap has no colour table; each pixel holds its own colour.
  info.h = {40, 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP b24 = CreateDIBSection(mem, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &p, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, b24);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 4, 4, pic.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, 1, 1), ColourOf(kOrange));
  SetPixel(mem, 2, 2, RGB(250, 10, 10));
  ASSERT_TRUE(BitBlt(pic.dc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY));
  // RGB(250, 10, 10) isn't in the table. Its nearest colour stands twice, at kRed and kDup, and
  // the lower index is expected.
  EXPECT_EQ(pic.at(2, 2), kRed);  // the nearest entry
  EXPECT_EQ(pic.at(1, 1), kOrange);
  BITMAP bm{};
  // For a bitmap GetObjectA returns the number of bytes written, so the full structure size means
  // success.
  EXPECT_EQ(GetObjectA(b24, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  SelectObject(mem, old);
  DeleteObject(b24);
  DeleteDC(mem);
}

// ---- colours -------------------------------------------------------------------------

TEST(Colours, EachFormLandsOnItsIndex) {
  // The off-screen table: the fixed colours, (0, 112, 0) at 12, the rest
  // copies of pink (the lowest copy wins).
  RGBQUAD table[256];
  // Pink goes everywhere first and the copies below overwrite the start, so the order matters.
  // Pink then stands at kPink and from 13 up.
  for (auto& q : table) q = kColours[kPink];
  std::memcpy(table, kColours, sizeof kColours);
  table[12] = {0, 112, 0, 0};
  Canvas c(1, 1, kWhite, table);

  // A palette with entries among the static colours (0-2), a duplicate
  // pair (12, 13) and greys.
  std::vector<char> buf(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 16;
  // PALETTEENTRY is red, green, blue, flags, the reverse of RGBQUAD: {255, 0, 0, 0} below is red
  // here, but would be blue in a colour table.
  for (int i = 0; i < 16; ++i) lp->palPalEntry[i] = {50, 50, 50, 0};
  lp->palPalEntry[0] = {0, 0, 0, 0};
  lp->palPalEntry[1] = {0, 255, 0, 0};
  lp->palPalEntry[2] = {255, 0, 0, 0};
  lp->palPalEntry[12] = lp->palPalEntry[13] = {0, 112, 0, 0};
  HPALETTE pal = CreatePalette(lp);

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ColourCases";
  RegisterClassA(&wc);
  HWND wnd = CreateWindowExA(0, "ColourCases", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  HDC win = GetDC(wnd);

  // Each case picks a DC and whether the test palette is selected, then names the index one pixel
  // must get. The clearest pair is (0, 110, 0) on the window: as PALETTERGB it finds the palette's
  // (0, 112, 0) at 12, as plain RGB it may only take a static colour and gets 2, although the
  // palette holds a closer one.
  struct Case {
    const char* what;
    bool window, palette;
    COLORREF colour;
    int index;
  } cases[] = {
      {"memory: rgb to the nearest entry", false, false, RGB(250, 0, 0), kRed},
      {"memory: of two equal entries the lowest", false, false, RGB(255, 0, 0), kRed},
      {"memory: palette rgb to the nearest entry", false, true, PALETTERGB(0, 250, 5), kGreen},
      {"memory: palette index through its colour", false, true, PALETTEINDEX(2), kRed},
      {"memory: palette-relative (0, 112, 0)", false, true, PALETTEINDEX(12), 12},
      {"memory: no palette, the table's own entry", false, false, PALETTEINDEX(9), kCyan},
      {"window: rgb to the nearest static colour", true, false, RGB(250, 10, 10), 249},
      {"window: a grey to the static grey", true, false, RGB(190, 190, 190), 7},
      {"window: palette index where it was realised", true, true, PALETTEINDEX(12), 12},
      {"window: palette rgb, the lower of equal entries", true, true, PALETTERGB(0, 110, 0), 12},
      {"window: a static entry of the palette", true, true, PALETTEINDEX(1), 250},
      {"window: rgb with a palette, still a static colour", true, true, RGB(0, 110, 0), 2},
  };
  for (const Case& k : cases) {
    HDC dc = k.window ? win : c.dc;
    // Every case selects its palette explicitly, so none depends on what the one before left in
    // the DC.
    HPALETTE old = SelectPalette(dc, k.palette ? pal : (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    // A palette index on the window means the place the entry was given on the screen, and that
    // exists only after realising. Memory cases need no such step: they go through the entry's
    // colour.
    if (k.window && k.palette) RealizePalette(dc);
    ASSERT_NE(SetPixel(dc, 0, 0, k.colour), CLR_INVALID) << k.what;
    // No case expects -1, so a window case without a frame fails instead of passing by chance.
    int got = -1;
    if (k.window) {
      platform::headless::Frame f;
      if (platform::headless::lastFrame(&f)) got = f.pixels[0];
    } else {
      got = c.at(0, 0);
    }
    EXPECT_EQ(got, k.index) << k.what;
    SelectPalette(dc, old, FALSE);
  }
  // On a 24-bit bitmap a colour is itself; palette forms take the palette's.
  HDC mem = CreateCompatibleDC(nullptr);
  Info info{};
  info.h = {40, 1, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP b24 = CreateDIBSection(mem, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(mem, b24);
  SelectPalette(mem, pal, FALSE);
  EXPECT_EQ(SetPixel(mem, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(mem, 0, 0, PALETTEINDEX(12)), RGB(0, 112, 0));
  // The nearest palette entry is stored, not the colour asked for. From (40, 60, 40) the grey (50,
  // 50, 50) is 10 away in each part, while (0, 112, 0) is 40, 52 and 40 away.
  EXPECT_EQ(SetPixel(mem, 0, 0, PALETTERGB(40, 60, 40)), RGB(50, 50, 50));
  // The palette has to leave the DC before it can be deleted; the last check of the test relies on
  // it.
  SelectPalette(mem, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
  SelectObject(mem, oldBitmap);
  DeleteObject(b24);
  DeleteDC(mem);
  ReleaseDC(wnd, win);
  DestroyWindow(wnd);
  EXPECT_TRUE(DeleteObject(pal));
}

TEST(Colours, RealisingTellsTheTopLevelWindowsOnlyOfAChange) {
  // Static because the window procedure is a lambda without captures, which is what lets it
  // convert to a WNDPROC. Each entry holds the window told and the wParam it was given.
  static std::vector<std::pair<HWND, WPARAM>> told;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_PALETTECHANGED) told.push_back({w, wp});
    return DefWindowProcA(w, msg, wp, lp);
  };
  wc.lpszClassName = "PaletteListener";
  RegisterClassA(&wc);
  HWND a = CreateWindowExA(0, "PaletteListener", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "PaletteListener", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  // All 256 entries differ from each other, so the first realising is sure to change the screen's
  // colours.
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = {(BYTE)i, 7, (BYTE)(255 - i), 0};
  HPALETTE pal = CreatePalette(lp);
  HDC dc = GetDC(a);
  SelectPalette(dc, pal, FALSE);
  // Empties the queue, so a notice that was posted is also recorded before told is looked at.
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  // Drops whatever creating the windows may have recorded, so only the realising counts.
  told.clear();
  EXPECT_GT(RealizePalette(dc), 0u);
  pump();
  // One notice for each of the two windows, including the one that caused the change. The wParam
  // names that window, so a receiver can recognise its own change.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].second, (WPARAM)a);
  told.clear();
  EXPECT_EQ(RealizePalette(dc), 0u);  // nothing changed: nothing sent
  pump();
  EXPECT_TRUE(told.empty());
  SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
  ReleaseDC(a, dc);
  DestroyWindow(a);
  DestroyWindow(b);
  DeleteObject(pal);
}

// A window no picture was put on shows the screen's colours, also after
// a new palette was realised; one given a picture keeps the picture's.
TEST(Colours, AWindowWithoutAPictureFollowsTheScreensColours) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PlainColours";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "PlainColours", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  // Entry 10 of the window's colours, as a bitmap made for it takes them.
  auto shown = [&]() {
    HBITMAP b = CreateCompatibleBitmap(dc, 2, 2);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, b);
    RGBQUAD t[256] = {};
    GetDIBColorTable(mem, 0, 256, t);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(b);
    return RGB(t[10].rgbRed, t[10].rgbGreen, t[10].rgbBlue);
  };
  // Puts a palette on the screen whose entry i is (red, i, 9), so entry 10 reads (40, 10, 9) after
  // realise(40). The argument alone tells which palette is in force.
  auto realise = [&](BYTE red) {
    std::vector<char> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = {red, (BYTE)i, 9, 0};
    HPALETTE pal = CreatePalette(lp);
    HPALETTE before = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    // Selecting the former palette without realising it leaves the screen's colours as they are;
    // it only frees the new palette so that it can be deleted.
    SelectPalette(dc, before, FALSE);
    DeleteObject(pal);
  };
  realise(40);
  EXPECT_EQ(shown(), RGB(40, 10, 9));
  realise(80);
  EXPECT_EQ(shown(), RGB(80, 10, 9)) << "the screen's new colours";
  // A picture of its own: its colours stay through the next palette.
  Canvas c(8, 8, kOrange);
  BitBlt(dc, 0, 0, 8, 8, c.dc, 0, 0, SRCCOPY);
  // The canvas is filled with orange, but shown() reads entry 10 of the table, which is pink. What
  // counts is that the window took the picture's table, not its pixels.
  const COLORREF picture = RGB(kColours[10].rgbRed, kColours[10].rgbGreen, kColours[10].rgbBlue);
  EXPECT_EQ(shown(), picture);
  // Without a picture the window would now read (120, 10, 9).
  realise(120);
  EXPECT_EQ(shown(), picture);
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

// The window's 32-bit picture is converted again only where its 8-bit one
// changed: after each step every pixel shown must still be its palette's
// colour of its index, whichever rows were skipped.
TEST(Colours, PicturesPutAgainShowTheirOwnColoursEverywhere) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "RepeatedPictures";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "RepeatedPictures", "", WS_VISIBLE, 0, 0, 16, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  RGBQUAD other[256];
  std::memcpy(other, kColours, sizeof kColours);
  // Starts behind the fixed colours, so only the rest of the table is filled here. Orange is then
  // changed on its own: the same index 8 stands for another colour.
  for (int i = (int)(sizeof kColours / sizeof kColours[0]); i < 256; ++i) other[i] = {(BYTE)i, 7, 7, 0};
  other[kOrange] = {10, 20, 30, 0};
  // a is plain orange, b gets a blue row 3, and recoloured has the indexes of a with the other
  // table. Comparing indexes alone would take a and recoloured for the same picture.
  Canvas a(16, 8, kOrange), b(16, 8, kOrange), recoloured(16, 8, kOrange, other);
  for (int x = 0; x < 16; ++x) b.bits[(size_t)3 * b.stride() + x] = kBlue;
  // The steps run in order on one window and each builds on the picture left by the one before, so
  // they can't be reordered freely. Equal column bounds mean that there is no blue.
  struct Step {
    const char* what;
    std::function<void()> put;
    int blueFrom, blueTo;  // row 3 holds kBlue in these columns, the rest kOrange
  } steps[] = {
      {"a first picture", [&] { BitBlt(dc, 0, 0, 16, 8, a.dc, 0, 0, SRCCOPY); }, 0, 0},
      {"the same picture again", [&] { BitBlt(dc, 0, 0, 16, 8, a.dc, 0, 0, SRCCOPY); }, 0, 0},
      {"one row changed", [&] { BitBlt(dc, 0, 0, 16, 8, b.dc, 0, 0, SRCCOPY); }, 0, 16},
      {"the same indexes in new colours", [&] { BitBlt(dc, 0, 0, 16, 8, recoloured.dc, 0, 0, SRCCOPY); }, 0, 0},
      {"the old colours back, part of the window",
       [&] {
         BitBlt(dc, 0, 0, 16, 8, a.dc, 0, 0, SRCCOPY);
         // The part covers columns 4 to 11 and rows 2 to 5. Row 3 is among them, so blue appears
         // in columns 4 to 11 only.
         BitBlt(dc, 4, 2, 8, 4, b.dc, 4, 2, SRCCOPY);
       },
       4, 12},
      {"drawn on, then the picture again",
       [&] {
         // The fill changes every row behind the pictures' back. Any row then skipped as unchanged
         // would still be green and count as misplaced.
         RECT r{0, 0, 16, 8};
         HBRUSH br = CreateSolidBrush(ColourOf(kGreen));
         FillRect(dc, &r, br);
         DeleteObject(br);
         BitBlt(dc, 0, 0, 16, 8, b.dc, 0, 0, SRCCOPY);
       },
       0, 16},
      // Rows put and not yet shown when new colours come: shown in the new.
      {"part of the window put, then a part in new colours",
       [&] {
         BitBlt(dc, 0, 0, 16, 8, a.dc, 0, 0, SRCCOPY);
         BitBlt(dc, 2, 3, 6, 1, b.dc, 2, 3, SRCCOPY);
         // This part holds only orange, so no index changes. It brings the other table, though,
         // and the rows put just before must be shown in it as well.
         BitBlt(dc, 10, 0, 4, 2, recoloured.dc, 10, 0, SRCCOPY);
       },
       2, 8},
  };
  for (const Step& step : steps) {
    step.put();
    platform::headless::Frame f;
    ASSERT_TRUE(platform::headless::lastFrame(&f)) << step.what;
    ASSERT_EQ(f.width, 16) << step.what;
    ASSERT_EQ(f.height, 8) << step.what;
    // Two separate faults are counted: misplaced for a wrong index in the 8-bit picture, wrong for
    // a 32-bit pixel that doesn't match its index. Counting gives one message for each step
    // instead of up to 128.
    int wrong = 0, misplaced = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const size_t at = (size_t)y * 16 + x;
        const uint8_t want = y == 3 && x >= step.blueFrom && x < step.blueTo ? kBlue : kOrange;
        misplaced += f.pixels[at] != want;
        const RGBQUAD& q = f.palette[f.pixels[at]];
        // The 32-bit pixel is red, green, blue from the high byte down: orange (255, 128, 0) is
        // 0xFF8000.
        wrong += f.rgb[at] != ((uint32_t)q.rgbRed << 16 | (uint32_t)q.rgbGreen << 8 | q.rgbBlue);
      }
    EXPECT_EQ(misplaced, 0) << step.what;
    EXPECT_EQ(wrong, 0) << step.what;
  }
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

// ---- the DC rules ------------------------------------------------------------------------

TEST(DeviceContexts, ACommonDcStartsAfreshAnOwnDcKeepsItsState) {
  // Whether a window has a DC of its own is decided by its class style, so each window gets its
  // own class.
  auto make = [](const char* cls, UINT style) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = cls;
    wc.style = style;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
  };
  HWND common = make("CommonDC", 0), own = make("OwnDC", CS_OWNDC);
  HDC a = GetDC(common);
  SetTextColor(a, RGB(1, 2, 3));
  SetBkMode(a, TRANSPARENT);
  ReleaseDC(common, a);
  HDC b = GetDC(common);
  // Releasing a common DC drops its settings; the next GetDC starts from black text on an opaque
  // background.
  EXPECT_EQ(GetTextColor(b), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(b), OPAQUE);
  ReleaseDC(common, b);

  HDC o = GetDC(own);
  SetTextColor(o, RGB(1, 2, 3));
  ReleaseDC(own, o);
  HDC o2 = GetDC(own);
  // The class owns one DC for each window, so the same handle comes back, with the colour set
  // before the release.
  EXPECT_EQ(o2, o);
  EXPECT_EQ(GetTextColor(o2), RGB(1, 2, 3));
  PAINTSTRUCT ps{};
  RECT part{4, 4, 10, 10};
  InvalidateRect(own, &part, FALSE);
  HDC p = BeginPaint(own, &ps);
  EXPECT_EQ(p, o);
  EXPECT_EQ(ps.rcPaint.left, 4);
  EXPECT_EQ(ps.rcPaint.right, 10);
  RECT clip{};
  GetClipBox(p, &clip);
  EXPECT_EQ(clip.right, 10);  // drawing stays inside the part to paint
  EndPaint(own, &ps);
  GetClipBox(o, &clip);
  // EndPaint takes the clip of the painted part off again, so the kept DC covers the full width of
  // 32.
  EXPECT_EQ(clip.right, 32);
  DestroyWindow(common);
  DestroyWindow(own);
}

TEST(DeviceContexts, SaveAndRestoreByLevel) {
  Canvas c(4, 4);
  HPEN red = CreatePen(PS_SOLID, 1, ColourOf(kRed));
  // SaveDC returns the number of the level just saved. Level 1 holds the defaults, level 2 the red
  // pen, colour 9, the moved origin and the clip, level 3 the same with colour 7.
  EXPECT_EQ(SaveDC(c.dc), 1);
  SelectObject(c.dc, red);
  SetTextColor(c.dc, RGB(9, 9, 9));
  SetViewportOrgEx(c.dc, 5, 6, nullptr);
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetTextColor(c.dc, RGB(7, 7, 7));
  EXPECT_EQ(SaveDC(c.dc), 3);
  EXPECT_FALSE(DeleteObject(red));  // selected, and kept by saved states
  // A negative number counts back from the newest state, so -1 is level 3 here. Restoring a level
  // uses it up together with all above it.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(7, 7, 7));
  EXPECT_TRUE(RestoreDC(c.dc, 2));
  EXPECT_EQ(GetTextColor(c.dc), RGB(9, 9, 9));
  EXPECT_FALSE(RestoreDC(c.dc, 2));  // that level is gone
  // Only level 1 is left at this point. It brings back the colour, the origin and the clip
  // together, as the checks below show, and leaves nothing saved.
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
  POINT org{};
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org.x, 0);
  RECT clip{};
  GetClipBox(c.dc, &clip);
  EXPECT_EQ(clip.right, 4);
  EXPECT_FALSE(RestoreDC(c.dc, -1));
  // Works now because neither the DC nor any saved state holds the pen.
  EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContexts, BadHandlesAndWrongKindsDrawNothing) {
  Canvas c(4, 4);
  // A pointer that isn't null but is no handle either: the calls must recognise it and report
  // failure.
  HDC junk = reinterpret_cast<HDC>(&c);
  EXPECT_FALSE(LineTo(junk, 1, 1));
  EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
  EXPECT_EQ(SelectObject(junk, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(SelectObject(c.dc, reinterpret_cast<HGDIOBJ>(&c)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&c)));
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(FillRect(c.dc, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), 0);
  RECT r{0, 0, 4, 4};
  EXPECT_EQ(FillRect(c.dc, &r, (HBRUSH)GetStockObject(BLACK_PEN)), 0);  // a pen is no brush
  // All 4 * 4 pixels are still white, so none of the refused calls drew anything.
  EXPECT_EQ(c.count(kWhite), 16);
  EXPECT_EQ(CreatePen(1, 1, 0), nullptr);  // dashes: no caller draws them
  EXPECT_EQ(BitBlt(c.dc, 0, 0, 1, 1, junk, 0, 0, SRCCOPY), FALSE);
  // Only a translation on a raster DC.
  SetGraphicsMode(c.dc, GM_ADVANCED);
  // The first four numbers are the matrix, the last two the shift: scale doubles both axes, move
  // shifts by (3, 1).
  XFORM scale{2, 0, 0, 2, 0, 0}, move{1, 0, 0, 1, 3, 1};
  EXPECT_FALSE(SetWorldTransform(c.dc, &scale));
  EXPECT_TRUE(SetWorldTransform(c.dc, &move));
  POINT pt{0, 0};
  LPtoDP(c.dc, &pt, 1);
  EXPECT_EQ(pt.x, 3);
  EXPECT_EQ(pt.y, 1);
  DPtoLP(c.dc, &pt, 1);
  EXPECT_EQ(pt.x, 0);
  // Drawing takes logical coordinates, so (0, 0) lands on device pixel (3, 1).
  SetPixel(c.dc, 0, 0, ColourOf(kRed));
  EXPECT_EQ(c.at(3, 1), kRed);
  // The mode can go back to compatible only while the transform is the identity, so this comes
  // first.
  ModifyWorldTransform(c.dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(DeviceContexts, CompatibleBitmapsTakeTheirDcsColours) {
  Canvas c(2, 2);
  HBITMAP b = CreateCompatibleBitmap(c.dc, 10, 5);
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmHeight, 5);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  HDC mem = CreateCompatibleDC(c.dc);
  HGDIOBJ old = SelectObject(mem, b);
  RGBQUAD t[256];
  // The table belongs to the bitmap but is read through a DC, so b has to be selected into mem
  // first.
  GetDIBColorTable(mem, 0, 256, t);
  EXPECT_EQ(t[kOrange].rgbRed, kColours[kOrange].rgbRed);
  EXPECT_EQ(t[kOrange].rgbGreen, kColours[kOrange].rgbGreen);
  EXPECT_EQ(SelectObject(c.dc, b), nullptr);  // a bitmap is in one DC at a time
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(b));
}

// ---- fonts and text ----------------------------------------------------------------------

TEST(Fonts, MetricsOfEachFaceAtThreeHeights) {
  Canvas c(4, 4);
  // Arial at -11 is 11 pixels to the em: 11 * 2384 / 2048 = 12.8 gives the height 13, 13 - 11 the
  // leading 2, and 11 * 1038 / 2048 = 5.6 the average 6. A positive 11 is the cell itself, so the
  // em shrinks to about 9.4 and 2 remain as leading. Height 0 asks for the default, a cell of 19.
  struct Case {
    const char* face;
    int height;
    int tmHeight, leading, average;
  } cases[] = {
      // DejaVu's cell is 2384 units of 2048 to the em; x-average widths
      // Sans 1038, Condensed 934, Serif 1043, Mono 1233.
      {"Arial", -11, 13, 2, 6},           {"Arial", 11, 11, 2, 5},
      {"Arial", 0, 19, 3, 8},             {"Arial Narrow", -11, 13, 2, 5},
      {"Arial Narrow", 11, 11, 2, 4},     {"Arial Narrow", 0, 19, 3, 7},
      {"Times New Roman", -11, 13, 2, 6}, {"Times New Roman", 11, 11, 2, 5},
      {"Times New Roman", 0, 19, 3, 8},   {"Courier New", -11, 13, 2, 7},
      {"Courier New", 11, 11, 2, 6},      {"Courier New", 0, 19, 3, 10},
  };
  for (const Case& k : cases) {
    Use f(c.dc, CreateFontA(k.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, k.face));
    TEXTMETRICA m{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &m));
    std::string what = std::string(k.face) + " " + std::to_string(k.height);
    EXPECT_EQ(m.tmHeight, k.tmHeight) << what;
    EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight) << what;
    EXPECT_EQ(m.tmInternalLeading, k.leading) << what;
    EXPECT_EQ(m.tmAveCharWidth, k.average) << what;
    char name[LF_FACESIZE];
    GetTextFaceA(c.dc, sizeof name, name);
    // The name returned is the one asked for, even though another font supplies the glyphs.
    EXPECT_STREQ(name, k.face);
  }
  // A width scales the glyphs sideways to that average width.
  Use narrow(c.dc, CreateFontA(-20, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  TEXTMETRICA m{};
  GetTextMetricsA(c.dc, &m);
  EXPECT_EQ(m.tmAveCharWidth, 5);
  SIZE wide{}, slim{};
  GetTextExtentPoint32A(c.dc, "MMMM", 4, &slim);
  {
    Use normal(c.dc, CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    GetTextExtentPoint32A(c.dc, "MMMM", 4, &wide);
  }
  EXPECT_LT(slim.cx, wide.cx * 3 / 4);
}

TEST(Fonts, WhatIsMeasuredIsWhatIsDrawn) {
  for (const char* face : {"Arial", "Arial Narrow", "Times New Roman", "Courier New"}) {
    Canvas c(200, 30);
    Use f(c.dc, CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, face));
    SetBkColor(c.dc, ColourOf(kYellow));
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Hill", 4, &s));
    // The opaque cell is the extent measured.
    ASSERT_TRUE(TextOutA(c.dc, 10, 2, "Hill", 4));
    int right = 0;
    // Row 2 is the top row of the text cell. The last yellow pixel there gives the right end, and
    // the text starts at x = 10.
    for (int x = 0; x < c.w; ++x)
      if (c.at(x, 2) == kYellow) right = x + 1;
    EXPECT_EQ(right - 10, s.cx) << face;
    // Every pixel of the cell is either background or ink and the canvas around it is white, so
    // the two counts add up to width times height.
    EXPECT_EQ(c.count(kYellow) + c.count(kBlack), s.cx * s.cy) << face;
    // Twice the height measures twice as tall.
    SIZE twice{};
    Use big(c.dc, CreateFontA(-32, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, face));
    GetTextExtentPoint32A(c.dc, "Hi", 2, &twice);
    SIZE once{};
    {
      Use small(c.dc, CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, face));
      GetTextExtentPoint32A(c.dc, "Hi", 2, &once);
    }
    // Each size is rounded for itself, hence the tolerance: 16 pixels of em give a cell of 18.6,
    // so 19, and 32 give 37.25, so 37 instead of 38.
    EXPECT_NEAR(twice.cy, 2 * once.cy, 1) << face;
  }
}

// The toolkit's condensed face at its cell heights from 12 up (at 10 the
// zero is three pixels wide, too narrow for a round corner): the round
// letters keep the left corners of their ink empty and the square ones
// filled, so "O", "Q", "C", "G" and "0" never read as "D", nor "8" as "B".
TEST(Fonts, RoundLettersStayRoundInTheCondensedFace) {
  const struct {
    char letter;
    bool round;
  } letters[] = {{'O', true}, {'Q', true}, {'C', true}, {'G', true},  {'0', true}, {'8', true},
                 {'D', false}, {'E', false}, {'B', false}, {'P', false}};
  for (int height : {12, 14, 16}) {
    Canvas c(24, 24);
    Use f(c.dc, CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Clearly Gothic"));
    SetBkMode(c.dc, TRANSPARENT);
    for (const auto& l : letters) {
      // The ink is searched for over the whole canvas, so the previous letter must be gone.
      PatBlt(c.dc, 0, 0, c.w, c.h, WHITENESS);
      ASSERT_TRUE(TextOutA(c.dc, 4, 4, &l.letter, 1));
      // Start values that any ink replaces. With no ink bottom stays below top and the assertion
      // stops the test before at() is called with a position outside the picture.
      int left = c.w, top = c.h, bottom = -1;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          if (c.at(x, y) == kBlack) {
            left = std::min(left, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      ASSERT_GE(bottom, top) << l.letter << " at " << height;
      std::string what = std::string(1, l.letter) + " at " + std::to_string(height);
      // left and top bound the ink as a whole, so their corner need not be inked itself. An empty
      // corner means round: true for "O", false for "D", whose stem fills it.
      EXPECT_EQ(c.at(left, top) != kBlack, l.round) << what << ": the top left corner";
      EXPECT_EQ(c.at(left, bottom) != kBlack, l.round) << what << ": the bottom left corner";
    }
  }
}

TEST(Text, FacesHeightsStylesAndModes) {
  Canvas c(320, 200);
  SetBkColor(c.dc, ColourOf(kYellow));
  SetTextColor(c.dc, ColourOf(kNavy));
  int y = 2;
  const char* faces[] = {"Arial", "Arial Narrow", "Times New Roman", "Courier New"};
  for (const char* face : faces) {
    int x = 2;
    for (int h : {-10, -14, -20}) {
      Use f(c.dc, CreateFontA(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face));
      SetBkMode(c.dc, h == -14 ? OPAQUE : TRANSPARENT);
      TextOutA(c.dc, x, y, "Play 42", 7);
      SIZE s{};
      GetTextExtentPoint32A(c.dc, "Play 42", 7, &s);
      // Moves on by the measured width, so a change in measuring shifts everything after it in the
      // golden picture.
      x += s.cx + 6;
    }
    y += 24;
  }
  SetBkMode(c.dc, TRANSPARENT);
  struct Style {
    int weight;
    BYTE italic, underline, strike;
  } styles[] = {{FW_BOLD, 0, 0, 0}, {FW_NORMAL, 1, 0, 0}, {FW_BOLD, 1, 0, 0}, {FW_NORMAL, 0, 1, 0}, {FW_NORMAL, 0, 0, 1}};
  int x = 2;
  for (const Style& st : styles) {
    Use f(c.dc, CreateFontA(-14, 0, 0, 0, st.weight, st.italic, st.underline, st.strike, 0, 0, 0, 0, 0, "Times New Roman"));
    TextOutA(c.dc, x, y, "Logic", 5);
    SIZE s{};
    GetTextExtentPoint32A(c.dc, "Logic", 5, &s);
    x += s.cx + 8;
  }
  y += 24;
  // The alignments: a cross marks the reference point.
  Use f(c.dc, CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
  x = 60;
  for (UINT a : aligns) {
    SetTextAlign(c.dc, a);
    TextOutA(c.dc, x, y + 14, "Ag", 2);
    // The mark is a single red pixel, set after the text so that no letter covers it.
    SetPixel(c.dc, x, y + 14, ColourOf(kRed));
    x += 100;
  }
  SetTextAlign(c.dc, TA_LEFT | TA_TOP);
  // Underlines run under the whole text.
  EXPECT_TRUE(c.golden("gdi_text"));
}

TEST(Text, ClippedTextIsTheUnclippedTextCutToTheRectangle) {
  // Rectangles through the letters at each side, and one past the picture.
  const RECT cuts[] = {{13, 9, 61, 21}, {0, 0, 200, 60}, {30, 14, 31, 40}, {-5, -5, 500, 17}, {70, 0, 70, 60}};
  // One of the rectangles is a single column wide, one reaches past the picture on three sides,
  // and one has equal left and right sides, so that nothing at all may be drawn.
  for (const RECT& cut : cuts) {
    Canvas whole(200, 60), clipped(200, 60);
    for (Canvas* c : {&whole, &clipped}) {
      SelectObject(c->dc, CreateFontA(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
      SetBkMode(c->dc, TRANSPARENT);
      SetTextColor(c->dc, ColourOf(kRed));
    }
    // Starts left of the picture, so the first letter is also cut by the bitmap's own edge in both
    // canvases.
    ExtTextOutA(whole.dc, -4, 3, 0, nullptr, "Wagon jQ", 8, nullptr);
    ExtTextOutA(clipped.dc, -4, 3, ETO_CLIPPED, &cut, "Wagon jQ", 8, nullptr);
    int differ = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) {
        // Left and top are inside, right and bottom are not. Outside the rectangle the clipped
        // canvas must be untouched white.
        bool in = x >= cut.left && x < cut.right && y >= cut.top && y < cut.bottom;
        differ += clipped.at(x, y) != (in ? whole.at(x, y) : (uint8_t)kWhite);
      }
    EXPECT_EQ(differ, 0) << cut.left << "," << cut.top << "," << cut.right << "," << cut.bottom;
    // Makes sure that text was drawn at all; two blank canvases would also show no difference.
    EXPECT_GT(whole.count(kRed), 100);
    // Selecting the stock font returns the one created above, which is free to be deleted from
    // then on.
    for (Canvas* c : {&whole, &clipped}) DeleteObject(SelectObject(c->dc, GetStockObject(SYSTEM_FONT)));
  }
}

TEST(Text, DrawTextCentresMeasuresAndUnderlinesPrefixes) {
  Canvas c(240, 120);
  Use f(c.dc, CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, ColourOf(kBlack));
  TEXTMETRICA m{};
  GetTextMetricsA(c.dc, &m);
  RECT zone{0, 0, 120, 40};
  {
    Use frame(c.dc, GetStockObject(NULL_BRUSH));
    Use pen(c.dc, CreatePen(PS_SOLID, 1, ColourOf(kGrey)));
    Rectangle(c.dc, zone.left, zone.top, zone.right, zone.bottom);
  }
  EXPECT_EQ(DrawTextA(c.dc, "Zone 3", -1, &zone, DT_CENTER | DT_VCENTER | DT_SINGLELINE), m.tmHeight);
  // DT_CALCRECT measures without drawing.
  RECT calc{0, 50, 80, 50};
  int before = c.count(kBlack);
  int h = DrawTextA(c.dc, "a long line that breaks", -1, &calc, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(c.count(kBlack), before);
  EXPECT_EQ(h, calc.bottom - calc.top);
  // The height is a whole number of lines, and more than one, so the text was really broken.
  EXPECT_EQ(h % m.tmHeight, 0);
  EXPECT_GT(h, m.tmHeight);
  EXPECT_LE(calc.right, 80);
  DrawTextA(c.dc, "a long line that breaks", -1, &calc, DT_WORDBREAK);
  // "&" underlines the next letter; "&&" is one "&".
  RECT pre{130, 0, 240, 20};
  DrawTextA(c.dc, "&File && &Save", -1, &pre, DT_LEFT | DT_SINGLELINE);
  RECT plain{130, 20, 240, 40};
  DrawTextA(c.dc, "&File", -1, &plain, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  SIZE fileSize{}, ampSize{};
  GetTextExtentPoint32A(c.dc, "File", 4, &fileSize);
  GetTextExtentPoint32A(c.dc, "&File", 5, &ampSize);
  RECT m1{0, 0, 240, 0}, m2{0, 0, 240, 0};
  DrawTextA(c.dc, "&File", -1, &m1, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(c.dc, "&File", -1, &m2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // With the prefix handled, "&" takes no width and "&File" measures like "File". DT_NOPREFIX
  // makes it an ordinary character that adds its own width.
  EXPECT_EQ(m1.right, fileSize.cx);
  EXPECT_EQ(m2.right, ampSize.cx);
  RECT right{130, 60, 230, 80};
  DrawTextA(c.dc, "Right", -1, &right, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
  EXPECT_TRUE(c.golden("gdi_drawtext"));
}

}  // namespace
