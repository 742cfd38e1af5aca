// Screens, shapes, fonts and palettes drawn into the host's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fatal.h"
#include "fonts.h"
#include "vosk/host/host.h"
#include "lz.h"
#include "memory.h"
#include "palettes.h"
#include "screens.h"
#include "shapes.h"
#include "test_support.h"
#include "tests/golden/golden.h"
#include "tools/scrimart/scrimart_core.h"
#include "vm/screen.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

// Copies by iterators, so zero bytes inside the data are kept.
std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Appends four bytes, low byte first: 12 becomes 0C 00 00 00. The block sizes and offset tables of
// the files built below are written this way.
void le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += (char)(v >> (8 * i));
}

// A palette of the action game (0-63): a grey ramp and hues.
std::vector<uint8_t> testPalette() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) {
    // The odd factors spread each component over 0 to 63. Entry 100, used by the palette tests, is
    // 700 % 64 = 60, 1300 % 64 = 20 and 2900 % 64 = 20.
    p[3 * (size_t)i] = (uint8_t)((i * 7) % 64);
    p[3 * (size_t)i + 1] = (uint8_t)((i * 13) % 64);
    p[3 * (size_t)i + 2] = (uint8_t)((i * 29) % 64);
  }
  // Entries 240 to 255 become greys from 3 to 63 and replace the hues set above.
  for (int i = 0; i < 16; ++i) p[3 * (size_t)(240 + i)] = p[3 * (size_t)(240 + i) + 1] = p[3 * (size_t)(240 + i) + 2] = (uint8_t)(i * 4 + 3);
  p[0] = p[1] = p[2] = 0;
  return p;
}

// Gives each test a work folder, an open 640 x 480 screen cleared to 0 and the test palette in
// use. The tests write files into the folder, draw them and read the pixels back from vm_dstptr,
// so a pixel that is still 0 counts as not drawn.
class Drawing : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    golden::OpenTestScreen();
    // Set before UsePalette, so that the host takes the 0-63 values by the rules of this module.
    sModule = 3;  // the action game's palette and shape rules
    std::vector<uint8_t> p = testPalette();
    UsePalette(p.data());
    std::memset(vm_dstptr, 0, 640 * 480);
  }
  void TearDown() override {
    // sModule is global, so it is put back before the next test can see it.
    sModule = 1;
    WorkFolder::TearDown();
  }
  // Rows are 640 bytes apart. Nothing is checked: x must be 0 to 639 and y 0 to 479.
  unsigned char at(int x, int y) const { return vm_dstptr[y * 640 + x]; }
  ::testing::AssertionResult golden(const char* name, int x, int y, int w, int h) {
    // The crop is gathered row by row because its rows are w bytes apart, not 640, and then
    // compared together with the screen's current colours.
    std::vector<uint8_t> crop((size_t)w * h);
    for (int r = 0; r < h; ++r) std::memcpy(&crop[(size_t)r * w], vm_dstptr + (y + r) * 640 + x, (size_t)w);
    return golden::MatchesGolden(name, w, h, crop.data(), BufferHeader.bmiColors);
  }
};

// Makes a picture with flat tiles of 20 x 15 pixels, which pack well, and scattered odd pixels
// that break the runs.
scrimart::Picture picture(int w, int h) {
  scrimart::Picture p;
  p.width = w;
  p.height = h;
  p.pixels.resize((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = (uint8_t)(16 + (x / 20 + y / 15) % 200);
      if ((x * 7 + y * 3) % 61 == 0) v = (uint8_t)(x ^ y);  // some noise
      // No pixel is 0, so a drawn pixel can be told from the cleared screen.
      p.pixels[(size_t)y * w + x] = v ? v : 1;
    }
  return p;
}

// A hand-made shape file: cells as given, some packed.
std::string shapeFile(const std::vector<scrimart::Cell>& cells) {
  // A message from MakeShapes fails the calling test with its text, but the bytes are still
  // returned.
  std::string why;
  std::vector<uint8_t> b = scrimart::MakeShapes(cells, &why);
  EXPECT_TRUE(why.empty()) << why;
  return str(b);
}

// Every third diagonal is 0, the transparent colour; the other pixels run from base to base + 3 in
// columns four wide. With base 40, pixel (0, 0) is 0 and pixel (1, 0) is 40.
scrimart::Cell cell(int w, int h, bool pack, uint8_t base) {
  scrimart::Cell c;
  c.width = w;
  c.height = h;
  c.pack = pack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.pixels.push_back((uint8_t)((x + y) % 3 == 0 ? 0 : base + (x / 4) % 4));
  return c;
}

}  // namespace

// ---- screens ----------------------------------------------------------------------------------

TEST_F(Drawing, AFullScreenIsDrawnInFortyEightBandsEqualToItsPicture) {
  scrimart::Picture p = picture(640, 480);
  // The palette has 0-63 components, while the picture's colours are 8 bits wide.
  for (int i = 0; i < 768; ++i) p.rgb[i] = scrimart::To8(testPalette()[(size_t)i]);
  ASSERT_TRUE(scrimart::WritePng(dir_ + "/field.png", p));
  std::string why;
  std::vector<uint8_t> scx = scrimart::MakeScx(p, &why);
  ASSERT_FALSE(scx.empty()) << why;
  // Count the bands.
  size_t at = 16, bands = 0;
  // After 16 header bytes each band is a 4-byte length, low byte first, and that many bytes. Bands
  // hold 10 rows, so 480 rows make 48.
  while (at + 4 <= scx.size()) {
    uint32_t len = scx[at] | scx[at + 1] << 8 | scx[at + 2] << 16 | (uint32_t)scx[at + 3] << 24;
    at += 4 + len;
    ++bands;
  }
  // The walk must end on the last byte; a wrong length would overshoot or leave a tail.
  EXPECT_EQ(at, scx.size());
  EXPECT_EQ(bands, 48u);
  work("field.scx", str(scx));
  ASSERT_TRUE(LoadScx("field.scx", 0, 0));
  scrimart::Picture png;
  // The expected pixels come from the PNG on disk, so the screen is compared with a picture that
  // took another route.
  ASSERT_TRUE(scrimart::ReadPng(dir_ + "/field.png", &png, &why)) << why;
  EXPECT_EQ(std::memcmp(vm_dstptr, png.pixels.data(), 640 * 480), 0);
}

TEST_F(Drawing, ScreensFromTheArchiveAtAPlaceAndCutToTheScreen) {
  scrimart::Picture p = picture(100, 35);  // a last band of 5 rows
  std::string why;
  std::vector<uint8_t> scx = scrimart::MakeScx(p, &why);
  // The screen exists just inside the archive, under a lower-case name; the request in capitals
  // must still find it.
  work("File.dat", archiveOf({{"small.scx", str(scx)}}));
  ASSERT_TRUE(LoadScx("SMALL.SCX", 50, 60));
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(at(50 + x, 60 + y), p.pixels[(size_t)y * 100 + x]) << x << "," << y;
  // These three points lie just left, right and below the 100 x 35 area that starts at (50, 60).
  EXPECT_EQ(at(49, 60), 0);
  EXPECT_EQ(at(150, 60), 0);
  EXPECT_EQ(at(50, 95), 0);
  // Partly off every edge: only what falls on the screen is drawn.
  std::memset(vm_dstptr, 0, 640 * 480);
  ASSERT_TRUE(LoadScx("small.scx", -30, -20));
  // With the corner at (-30, -20), screen point (0, 0) shows column 30 of row 20.
  EXPECT_EQ(at(0, 0), p.pixels[20 * 100 + 30]);
  ASSERT_TRUE(LoadScx("small.scx", 600, 470));
  // 639 - 600 = 39 and 479 - 470 = 9.
  EXPECT_EQ(at(639, 479), p.pixels[9 * 100 + 39]);
  // 820 columns are accepted here; the next test shows that 821 are not.
  scrimart::Picture wide = picture(820, 12);
  std::vector<uint8_t> w = scrimart::MakeScx(wide, &why);
  ASSERT_FALSE(w.empty()) << why;
  work("wide.scx", str(w));
  ASSERT_TRUE(LoadScx("wide.scx", -100, 0));
  // With 100 columns cut at the left, the screen's last column 639 shows picture column 739.
  EXPECT_EQ(at(639, 11), wide.pixels[11 * 820 + 739]);
}

TEST_F(Drawing, DamagedScreensAreRefused) {
  scrimart::Picture p = picture(64, 25);
  std::string why;
  std::string good = str(scrimart::MakeScx(p, &why));
  std::string badMagic = good, zeroWidth = good, zeroHeight = good, bigBand = good, wrongLength = good;
  badMagic[0] = 'X';
  // Width lies at bytes 8 to 11 and height at 12 to 15.
  std::memset(&zeroWidth[8], 0, 4);
  std::memset(&zeroHeight[12], 0, 4);
  // The first band unpacks to 64 * 10 = 640 pixels, which leaves 15760 of the 16400 bytes for its
  // packed form; 15761 is the first length that must be refused.
  uint32_t room = 16400 - 64 * 10 + 1;
  for (int i = 0; i < 4; ++i) bigBand[16 + (size_t)i] = (char)(room >> (8 * i));
  // A band that unpacks to fewer pixels than its rows hold.
  std::string shortBand = good.substr(0, 16);
  std::vector<uint8_t> packed;
  // Nine rows where the header calls for ten: the stream itself unpacks well, but to 576 pixels
  // and not 640.
  std::vector<uint8_t> rows(64 * 9, 5);
  ASSERT_TRUE(LzCompress(rows.data(), rows.size(), &packed));
  le32(shortBand, (uint32_t)packed.size());
  shortBand += str(packed);
  // The last case keeps the 16 header bytes, the length and the first three stream bytes. The 0xff
  // bytes behind them start with a flag that asks for a copy before there is output.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"another magic", badMagic},       {"zero width", zeroWidth},
               {"zero height", zeroHeight},       {"a band longer than the room", bigBand},
               {"cut in a band", good.substr(0, good.size() - 3)},
               {"cut in a length", good.substr(0, 18)},
               {"a band of the wrong length", shortBand},
               {"a damaged stream", good.substr(0, 23) + std::string(40, '\xff')}};
  for (auto& c : cases) {
    work("bad.scx", c.bytes);
    EXPECT_FALSE(LoadScx("bad.scx", 0, 0)) << c.what;
  }
  EXPECT_FALSE(LoadScx("missing.scx", 0, 0));
  std::string tooWide = good;
  // 821 is 0x0335, so byte 8 becomes 0x35 and byte 9 becomes 0x03.
  tooWide[8] = (char)(821 & 0xFF);
  tooWide[9] = (char)(821 >> 8);
  work("wide.scx", tooWide);
  // Too great a width raises an assertion, whereas the damaged files above just return false.
  EXPECT_THROW(LoadScx("wide.scx", 0, 0), AssertFailure);
}

// ---- shapes -----------------------------------------------------------------------------------

TEST_F(Drawing, ShapeSetsPackedAndPlain) {
  // The first two cells have the same pixels, one packed and one plain, so they must look the same
  // on the screen.
  work("set.shp", shapeFile({cell(20, 10, true, 40), cell(20, 10, false, 40), cell(3, 2, false, 90)}));
  // The caller owns the table that LoadShapes returns.
  std::unique_ptr<ShapeTable> t(LoadShapes("set.shp"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CountShapes(t.get()), 3);
  EXPECT_EQ(CountShapes(nullptr), 0);
  EXPECT_TRUE(t->cell(0)->packed());
  EXPECT_FALSE(t->cell(1)->packed());
  // One past the last cell gives null.
  EXPECT_EQ(t->cell(3), nullptr);
  EXPECT_TRUE(DrawShape(t->cell(0), 10, 10, 0, 20, 10));
  EXPECT_TRUE(DrawShape(t->cell(1), 40, 10, 0, 20, 10));
  // The copies stand 30 columns apart on the same rows.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(at(10 + x, 10 + y), at(40 + x, 10 + y)) << x << "," << y;
  EXPECT_EQ(at(11, 10), 40);  // colour 0 is transparent: (0, 0) stays
  EXPECT_EQ(at(10, 10), 0);
  // Scaled and mirrored through the host's drawing, packed or not.
  EXPECT_TRUE(DrawShape(t->cell(0), 100, 10, 2, 40, 20));
  // A 3 x 2 cell drawn at 6 x 4, twice its size.
  EXPECT_TRUE(DrawShape(t->cell(2), 150, 10, 0, 6, 4));
  EXPECT_TRUE(golden("frame_shapes", 0, 0, 200, 40));
}

TEST_F(Drawing, TheInterfaceSetsMustHoldTheirCells) {
  // The cursor set must hold 17 cells and the message set 7, so six is one too few.
  std::vector<scrimart::Cell> seventeen(17, cell(4, 4, true, 50)), six(6, cell(4, 4, false, 60));
  work("cursor.shp", shapeFile(seventeen));
  work("msg.shp", shapeFile(six));
  EXPECT_EQ(CursorShapes().count(), 17);
  EXPECT_EQ(&CursorShapes(), &CursorShapes());  // loaded once
  EXPECT_THROW(MessageShapes(), AssertFailure);  // six of seven
  std::vector<scrimart::Cell> seven(7, cell(4, 4, false, 60));
  // The refused set was not kept: once the file is replaced, the next call reads it afresh, with
  // no FreeInterfaceShapes between.
  work("msg.shp", shapeFile(seven));
  EXPECT_EQ(MessageShapes().count(), 7);
  // Drops the loaded sets. Without this the cursor set would still be in memory, and removing its
  // file would go unnoticed.
  FreeInterfaceShapes();
  ::remove("cursor.shp");
  EXPECT_THROW(CursorShapes(), AssertFailure);  // missing
  EXPECT_THROW(LoadRequiredShapes("msg.shp", 8), AssertFailure);
  std::unique_ptr<ShapeTable> t(LoadRequiredShapes("msg.shp", 7));
  EXPECT_EQ(t->count(), 7);
  // Leaves no loaded set behind for the tests that follow.
  FreeInterfaceShapes();
}

TEST_F(Drawing, PackedCellsMustUnpackWithinTheWorkArea) {
  // 16,401 pixels unpacked: the packed stream is small, the cell too big.
  std::vector<uint8_t> pixels(16401, 3);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(LzCompress(pixels.data(), pixels.size(), &packed));
  std::string block;
  // Offsets count from the start of the block: the cell is at 8, after this entry and the 0 that
  // ends the table.
  le32(block, 8);
  le32(block, 0);
  block += std::string("\x01\x00", 2);
  // 16401 is 0x4011, so the width is stored as 11 40, followed by height 1.
  block += std::string{(char)(16401 & 0xFF), (char)(16401 >> 8), 1, 0};
  block += std::string{(char)(packed.size() & 0xFF), (char)(packed.size() >> 8)};
  block += str(packed);
  // Two cells: the oversized one and a damaged stream.
  std::string file = "SHP:";
  std::string b2;
  // Three table entries take 12 bytes. The second cell follows the first one's 8-byte header and
  // its packed bytes.
  le32(b2, 12);
  le32(b2, (uint32_t)(12 + 8 + packed.size()));
  le32(b2, 0);
  // Takes the finished cell without the 8-byte table in front of it, since the new table has room
  // for two.
  b2 += block.substr(8);
  // A 4 x 4 cell with 5 packed bytes: no full group, one item, and flag 0x80 for a copy of which
  // one byte is left where two are needed.
  b2 += std::string("\x01\x00\x04\x00\x04\x00\x05\x00", 8) + std::string("\x00\x00\x01\x80\xff", 5);
  le32(file, (uint32_t)b2.size());
  file += b2;
  work("big.shp", file);
  std::unique_ptr<ShapeTable> t(LoadShapes("big.shp"));
  // Loading succeeds because both packed lengths fit the block; what they unpack to matters when
  // the cell is drawn.
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->count(), 2);
  EXPECT_FALSE(DrawShape(t->cell(0), 0, 0, 0, 100, 100));
  EXPECT_FALSE(DrawShape(t->cell(1), 0, 0, 0, 4, 4));
  // A refused cell must not leave part of its pixels on the screen.
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(vm_dstptr[i], 0) << i;  // nothing drawn
}

TEST_F(Drawing, DamagedShapeFilesAreRefused) {
  std::string good = shapeFile({cell(8, 8, true, 50), cell(8, 8, false, 60)});
  // Writes the true size in front of any block, so that each case fails for what is inside the
  // block and not for its length.
  auto withBlock = [](const std::string& block) {
    std::string f = "SHP:";
    le32(f, (uint32_t)block.size());
    return f + block;
  };
  // Two offsets with no 0 after them, so the table runs to the end of the block.
  std::string noEnd;
  le32(noEnd, 12);
  le32(noEnd, 12);
  // Offset 0x40 is 64 in a block of 8 bytes. The plain cell claims 16 x 16 = 256 pixels and the
  // packed one 0x50 = 80 bytes, with three bytes behind each.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another magic", "XHP:" + good.substr(4)},
      {"a size past the file", good.substr(0, good.size() - 1)},
      {"cut in the header", good.substr(0, 6)},
      {"a table without its end", withBlock(noEnd)},
      {"a cell outside the block", withBlock(std::string("\x40\x00\x00\x00\x00\x00\x00\x00", 8))},
      {"pixels past the block", withBlock(std::string("\x08\x00\x00\x00\x00\x00\x00\x00", 8) +
                                          std::string("\x00\x00\x10\x00\x10\x00\x00\x00", 8) + "abc")},
      {"a packed length past the block", withBlock(std::string("\x08\x00\x00\x00\x00\x00\x00\x00", 8) +
                                                   std::string("\x01\x00\x10\x00\x10\x00\x50\x00", 8) + "abc")},
  };
  for (auto& c : cases) {
    work("bad.shp", c.bytes);
    EXPECT_EQ(LoadShapes("bad.shp"), nullptr) << c.what;
  }
  EXPECT_EQ(LoadShapes("missing.shp"), nullptr);
  // A table that holds just its ending 0 is valid and has no cells.
  work("empty.shp", withBlock(std::string(4, '\0')));
  std::unique_ptr<ShapeTable> t(LoadShapes("empty.shp"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count(), 0);
}

// ---- fonts ------------------------------------------------------------------------------------

namespace {

// A small font: codes 'A'-'C', 5 x 7, one bit per pixel; fixed or
// proportional (B is 4 wide); or one byte per pixel.
std::string fontFile(bool proportional, bool multicolour) {
  const char* glyphs[3][7] = {
      {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
      {"###..", "#..#.", "###..", "#..#.", "#..#.", "###..", "....."},
      {".####", "#....", "#....", "#....", "#....", ".####", "....."},
  };
  // B's fifth column is blank, so the narrower width loses no pixels.
  const int widths[3] = {5, proportional ? 4 : 5, 5};
  std::string data, offsets, w;
  for (int g = 0; g < 3; ++g) {
    // Each offset is 16 bits, low byte first, and counts from the start of the glyph data.
    offsets += (char)(data.size() & 0xFF);
    offsets += (char)(data.size() >> 8);
    w += (char)widths[g];
    for (int r = 0; r < 7; ++r) {
      if (multicolour) {
        // Blank pixels are 0. The others hold 1 to 4 by column, with 6 added in the top row, so
        // the colour of a pixel shows where it came from.
        for (int c = 0; c < widths[g]; ++c) data += (char)(glyphs[g][r][c] == '#' ? 1 + (c % 4) + (r == 0 ? 6 : 0) : 0);
      } else {
        uint8_t bits = 0;
        // The leftmost pixel is the high bit: ".###." becomes 0x70. One byte a row is enough for
        // five columns.
        for (int c = 0; c < widths[g]; ++c)
          if (glyphs[g][r][c] == '#') bits |= (uint8_t)(0x80 >> c);
        data += (char)bits;
      }
    }
  }
  std::string block;
  // The header takes 18 bytes. Three 16-bit offsets bring it to 24 and three widths to 27, where
  // the data starts; a fixed font has no tables, so its data starts at 18.
  const uint32_t offOffsets = proportional ? 18 : 0, offWidths = proportional ? 24 : 0;
  const uint32_t offData = proportional ? 27 : 18;
  le32(block, offOffsets);
  le32(block, offWidths);
  le32(block, offData);
  // Bit 0 marks a proportional font and bit 1 one byte per pixel.
  block += (char)((proportional ? 1 : 0) | (multicolour ? 2 : 0));
  block += (char)6;  // underline row
  block += 'A';
  block += (char)3;
  block += (char)5;
  block += (char)7;
  if (proportional) block += offsets + w;
  block += data;
  std::string f = "FNT:";
  le32(f, (uint32_t)block.size());
  return f + block;
}

}  // namespace

TEST_F(Drawing, FontSlotsFillAndFree) {
  work("a.fon", fontFile(true, false));
  // Slots are numbered from 1, which leaves 0 free to mean failure. The same file may fill several
  // slots.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AddFont("a.fon"), i + 1);
  EXPECT_EQ(AddFont("a.fon"), 0);  // five fonts loaded
  FreeFont(3);
  // The slot that was freed is the one filled again.
  EXPECT_EQ(AddFont("a.fon"), 3);
  EXPECT_EQ(AddFont("missing.fon"), 0);
  EXPECT_FALSE(UseFontSlot(0));
  EXPECT_FALSE(UseFontSlot(6));
  EXPECT_TRUE(UseFontSlot(2));
  FreeFont(2);
  // Freeing the slot in use also ends its role as the current font, so no pointer to it remains
  // there.
  EXPECT_EQ(CurrentFont(), nullptr);
  EXPECT_FALSE(UseFontSlot(2));
  EXPECT_EQ(StringWidth("ABC"), 0);  // no current font
  EXPECT_EQ(FontHeight(), 0);
  // A slot number out of range is ignored.
  FreeFont(9);
  for (int s = 1; s <= 5; ++s) FreeFont(s);
}

TEST_F(Drawing, GlyphsOutsideTheFontDrawNothingAndDoNotAdvance) {
  work("a.fon", fontFile(true, false));
  int slot = AddFont("a.fon");
  ASSERT_TRUE(UseFontSlot(slot));
  // Both colours differ from 0, so a glyph or a background drawn by mistake would show in the scan
  // below.
  vm_fgcolor = 200;
  vm_bgcolor = 30;
  vm_mode = 0;
  EXPECT_EQ(DrawGlyph('@', 10, 10), 0);  // below the first code
  EXPECT_EQ(DrawGlyph('D', 10, 10), 0);
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(vm_dstptr[i], 0);
  // A is 5 wide and B 4; '@' adds nothing, so the sum is 9.
  EXPECT_EQ(StringWidth("A@B"), 9);
  EXPECT_EQ(StringWidth("ABC"), 14);
  int w = 0, h = 0;
  EXPECT_TRUE(GlyphMetrics('B', &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 7);
  EXPECT_FALSE(GlyphMetrics('Z', &w, &h));
  // Centred: x + (width - text width + 1) / 2; wider than the box starts left.
  vm_mode = kTextTransparent;
  // (10 - 5 + 1) / 2 = 3. The check looks at row 51 because the top row of the A is blank in its
  // first column.
  DrawStringCentered("A", 100, 50, 10);  // 100 + 3
  EXPECT_EQ(at(103, 51), 200);
  EXPECT_EQ(at(102, 51), 0);
  // -9 / 2 is cut toward zero to -4; rounding down would start at 195.
  DrawStringCentered("ABC", 200, 50, 4);  // 200 + (4 - 14 + 1) / 2 = 196
  EXPECT_EQ(at(196, 51), 200);
  // (11 - 7) / 2 = 2 puts the top row at 52, where the A's first column is blank; the first set
  // pixel there is at 53.
  DrawStringInBox("A", 300, 50, 5, 11);  // down by (11 - 7) / 2
  EXPECT_EQ(at(300, 53), 200);
  EXPECT_EQ(at(300, 52), 0);
  FreeFont(slot);
}

TEST_F(Drawing, TextModesAsGoldenFrames) {
  work("p.fon", fontFile(true, false));
  work("f.fon", fontFile(false, false));
  work("m.fon", fontFile(true, true));
  int p = AddFont("p.fon"), f = AddFont("f.fon"), m = AddFont("m.fon");
  ASSERT_TRUE(p && f && m);
  vm_fgcolor = 250;
  vm_bgcolor = 100;
  // p is proportional with one bit per pixel, f is fixed, and m is proportional with one byte per
  // pixel. The rows try the modes alone and combined.
  struct {
    int slot, mode;
  } rows[] = {{p, 0},
              {p, kTextTransparent},
              {p, kTextBold},
              {p, kTextItalic | kTextTransparent},
              {p, kTextUnderline},
              {p, kTextHalfTone | kTextTransparent},
              {f, kTextBold | kTextUnderline | kTextTransparent},
              {m, kTextTransparent},
              {m, kTextItalic}};
  // Colours for the values 1 to 4, which the glyphs of m.fon use below their top row.
  vm_mc_fgcolor[1] = 20;
  vm_mc_fgcolor[2] = 60;
  vm_mc_fgcolor[3] = 120;
  vm_mc_fgcolor[4] = 160;
  int y = 2;
  for (auto& r : rows) {
    ASSERT_TRUE(UseFontSlot(r.slot));
    vm_mode = r.mode;
    DrawString("ABCBA", 2, y);
    // Glyphs are 7 rows high, so 9 leaves two rows between the lines.
    y += 9;
  }
  EXPECT_EQ(vm_fgcolor, 250);  // the text colour is as it was
  EXPECT_TRUE(golden("frame_text_modes", 0, 0, 40, y));
  // The shipped interface fonts.
  for (int s = 1; s <= 5; ++s) FreeFont(s);
  std::memset(vm_dstptr, 0, 640 * 480);
  // Three of the five slots were in use, so these three fonts needed them emptied first.
  const char* names[] = {"qxsmall.fon", "qxmedium.fon", "qxhuge.fon"};
  y = 2;
  vm_mode = kTextTransparent;
  for (const char* n : names) {
    int s = AddFont((std::string(RIDGEBACK_DATA_DIR) + "/" + n).c_str());
    ASSERT_NE(s, 0) << n;
    ASSERT_TRUE(UseFontSlot(s));
    DrawString("Ridgeback 24, Harbor 17 (4th 0:42)", 2, y);
    y += FontHeight() + 2;
  }
  // The huge font's letters stand two codes below them: "HARBOR" is written
  // so on the scoreboard.
  DrawString("F?P@MP (2)", 2, y);
  // The huge font is still the current one after the loop, so this is its height.
  y += FontHeight() + 2;
  EXPECT_TRUE(golden("frame_interface_fonts", 0, 0, 420, y));
  for (int s = 1; s <= 5; ++s) FreeFont(s);
}

TEST_F(Drawing, DamagedFontFilesAreRefused) {
  std::string good = fontFile(true, false);
  // Cuts off the 4-byte tag and the 4-byte size; file() puts them back with a size that fits the
  // changed block.
  auto block = [&](std::string g) { return g.substr(8); };
  auto file = [](const std::string& b) {
    std::string f = "FNT:";
    le32(f, (uint32_t)b.size());
    return f + b;
  };
  std::string b = block(good);
  std::string dataPast = b, offsetsPast = b, glyphPast = b, countPast = b, noTables = b;
  // The block is 27 + 3 * 7 = 48 bytes long, so data at 200 lies outside it.
  dataPast[8] = (char)200;
  // The offset table needs 6 bytes but has 2 left.
  offsetsPast[0] = (char)(b.size() - 2);
  // Offsets start at 18 with two bytes each, so 22 is the third one; 30 is past the 21 bytes of
  // data.
  glyphPast[18 + 4] = (char)30;  // the third glyph starts past the data
  // Byte 15 is the number of glyphs; 30 offsets would take 60 bytes.
  countPast[15] = (char)30;
  noTables[4] = 0;  // proportional without a width table
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"another magic", "FNX:" + good.substr(4)},
               {"a size past the file", good.substr(0, good.size() - 1)},
               {"a header cut short", file(b.substr(0, 17))},
               {"data past the block", file(dataPast)},
               {"offsets past the block", file(offsetsPast)},
               {"a glyph past the data", file(glyphPast)},
               {"more glyphs than the tables", file(countPast)},
               {"a proportional font without widths", file(noTables)}};
  for (auto& c : cases) {
    work("bad.fon", c.bytes);
    EXPECT_EQ(LoadFontFile("bad.fon"), nullptr) << c.what;
  }
  std::string fixed = block(fontFile(false, false));
  // Byte 17 is the height: 3 glyphs of 9 rows need 27 bytes, and there are 21.
  fixed[17] = 9;  // taller glyphs than the data holds
  work("bad.fon", file(fixed));
  EXPECT_EQ(LoadFontFile("bad.fon"), nullptr);
}

// ---- palettes -----------------------------------------------------------------------------------

TEST_F(Drawing, PaletteFilesHaveTheExactHeader) {
  std::vector<uint8_t> p = testPalette();
  std::string good = std::string((const char*)kPaletteHeader, 16) + str(p);
  EXPECT_EQ(good.substr(0, 16), std::string("PAL:\x08\x03\x00\x80VGA:\x00\x03\x00\x00", 16));
  work("ok.pal", good);
  uint8_t dest[784];
  ASSERT_TRUE(LoadPalette(dest, "ok.pal"));
  EXPECT_EQ(std::memcmp(dest, p.data(), 768), 0);
  std::string longer = good;
  longer[12] = 0x01;  // "VGA:" of 769 bytes
  // The extra byte makes the file as long as its header now says, so the refusal must come from
  // the header itself.
  longer += "x";
  std::string container = good;
  container[7] = 0;  // no container bit
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"a longer VGA: block", longer}, {"no container bit", container},
               {"a short palette", good.substr(0, 783)}, {"another magic", "PAX:" + good.substr(4)}};
  for (auto& c : cases) {
    work("bad.pal", c.bytes);
    EXPECT_FALSE(LoadPalette(dest, "bad.pal")) << c.what;
  }
  EXPECT_FALSE(LoadPalette(dest, "missing.pal"));
  work("File.dat", archiveOf({{"arc.pal", good}}));
  ReleaseSharedArchive();  // a new module run finds it
  // Clears what the earlier loads left, so that the last byte checked below has to come from the
  // archive.
  std::memset(dest, 0, sizeof dest);
  ASSERT_TRUE(LoadPalette(dest, "arc.pal"));
  EXPECT_EQ(dest[767], p[767]);
}

TEST_F(Drawing, RampsAndEntries) {
  uint8_t pal[768] = {};
  // Two components rise and one falls, so the ramp is tested in both directions.
  const uint8_t a[3] = {0, 10, 63}, b[3] = {30, 40, 3};
  SetPaletteEntry(pal, 10, a);
  SetPaletteEntry(pal, 13, b);
  uint8_t before[768];
  std::memcpy(before, pal, 768);
  MakeColorRamp(pal, 10, 1);
  EXPECT_EQ(std::memcmp(before, pal, 768), 0);  // one entry: nothing
  MakeColorRamp(pal, 10, 4);
  // component i = start (3 - i) / 3 + end i / 3, each quotient truncated.
  uint8_t e[3];
  GetPaletteEntry(pal, 11, e);
  // 0 + 10 = 10.
  EXPECT_EQ(e[0], 0 * 2 / 3 + 30 * 1 / 3);
  EXPECT_EQ(e[1], 10 * 2 / 3 + 40 * 1 / 3);  // 6 + 13
  EXPECT_EQ(e[2], 63 * 2 / 3 + 3 * 1 / 3);   // 42 + 1
  GetPaletteEntry(pal, 12, e);
  EXPECT_EQ(e[1], 10 * 1 / 3 + 40 * 2 / 3);  // 3 + 26
  GetPaletteEntry(pal, 13, e);
  EXPECT_EQ(std::memcmp(e, b, 3), 0);
  uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  // Entries 254 and 255 take the two colours in rgb. The count of 5 must be cut before copying, as
  // rgb holds no more than these 6 bytes.
  SetPaletteRange(pal, 254, 5, rgb);  // cut at the end
  EXPECT_EQ(pal[765], 4);
}

TEST_F(Drawing, UsingAndFading) {
  std::vector<uint8_t> p = testPalette();
  UsePalette(p.data());
  EXPECT_EQ(std::memcmp(WorkingPalette(), p.data(), 768), 0);
  EXPECT_EQ(std::memcmp(ShownPalette(), p.data(), 768), 0);
  // The action game's 6-bit values on the host, entries 1-254.
  EXPECT_EQ(LogicalPalette.palPalEntry[100].peRed, p[300] * 4);
  EXPECT_EQ(LogicalPalette.palPalEntry[100].peBlue, p[302] * 4);
  // The shade table is built for it.
  REMAPPAL mine;
  // Keeps the table UsePalette made. Building it again by hand must give the same bytes, and so
  // must UsePalette after the table is zeroed.
  std::memcpy(mine, remapPal, sizeof mine);
  CreateShadeTable(remapPal, 35, 100, 100, 100);
  EXPECT_EQ(std::memcmp(mine, remapPal, sizeof mine), 0);
  std::memset(remapPal, 0, sizeof remapPal);
  UsePalette(p.data());
  EXPECT_EQ(std::memcmp(mine, remapPal, sizeof mine), 0);

  // At level 64 the target's share is 0, so the whole palette comes back unchanged.
  FadePalette(0, 256, 5, 64);
  EXPECT_EQ(std::memcmp(ShownPalette(), p.data(), 768), 0);
  // At level 0 entries 10 to 29 all take the colour of entry 5, bytes 15 to 17; entries 9 and 30
  // mark the edges.
  FadePalette(10, 20, 5, 0);
  for (int i = 10; i < 30; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ShownPalette()[3 * i + k], p[15 + (size_t)k]) << i;
  EXPECT_EQ(ShownPalette()[3 * 9], p[27]);
  EXPECT_EQ(ShownPalette()[3 * 30], p[90]);
  EXPECT_EQ(LogicalPalette.palPalEntry[20].peRed, p[15] * 4);  // shown
  FadePalette(0, 256, 7, 32);
  // 10 * 32 >> 6 = 5 and 27 * 32 >> 6 = 13 give 18. The level 0 fade before it leaves no trace,
  // since fades start from the working palette.
  EXPECT_EQ(ShownPalette()[3 * 50 + 1], (p[151] * 32 >> 6) + (p[22] * 32 >> 6));
  ReselectPalette();  // toward entry 0 (black here) at 63
  // 60 * 63 >> 6 = 59, one below the full colour.
  EXPECT_EQ(ShownPalette()[3 * 100], p[300] * 63 >> 6);
  EXPECT_EQ(ShownPalette()[3 * 255 + 2], p[767] * 63 >> 6);
}
