// VOZ archives: names, lookup, cell loading with and without palettes,
// palette ranges, transparency and damaged files.
#include "voz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "uitest_archive.h"

namespace {

// Tests write their archives under the folder useArchiveFolder returns and then open them by bare
// name, so SetUp must run before any open.
class Voz : public ::testing::Test {
 protected:
  void SetUp() override { dir = uitest::useArchiveFolder("voz_test"); }
  std::string dir;
};

// All three spellings reach TEAMS.VOZ: the extension is optional and case does not matter. Several
// objects may hold the same archive open at once.
TEST_F(Voz, NameWithAndWithoutExtensionOpenTheSameFile) {
  uitest::ArchiveBuilder a;
  a.cell("LOGO", 4, 3, 1);
  a.write(dir, "TEAMS");
  CBOAFile f1, f2, f3;
  EXPECT_EQ(f1.open("TEAMS"), 1);
  EXPECT_EQ(f2.open("TEAMS.VOZ"), 1);
  EXPECT_EQ(f3.open("teams"), 1);
  EXPECT_EQ(f1.CellCount(), 1);
  EXPECT_EQ(f3.CellCount(), 1);
  CBOAFile none;
  EXPECT_EQ(none.open("NOSUCH"), 0);
  // TEAMS.VOZ exists at this point, but a name that steps out of the archive folder is refused
  // with 0.
  EXPECT_EQ(none.open("../TEAMS"), 0);
}

// The directory entry written as "logo" is held as "LOGO", and a lookup on the file object does
// not fold its argument, so "logo" finds nothing there. CBOABitmap folds both of its names itself
// and drops the extension, which is why the same lower-case spelling works through it.
TEST_F(Voz, DirectoryNamesAreUpperCasedButLookupIsExact) {
  uitest::ArchiveBuilder a;
  a.cell("logo", 4, 3, 1);
  a.write(dir, "NAMES");
  CBOAFile f;
  ASSERT_TRUE(f.open("NAMES"));
  EXPECT_EQ(f.FindCell("LOGO"), 0);
  EXPECT_EQ(f.LoadCell("logo", 0), nullptr);
  VOZ_CELL* c = f.LoadCell("LOGO", 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->width, 4);
  // A cell returned by LoadCell belongs to the caller and is released with VozFreeCell.
  VozFreeCell(c);
  CBOABitmap b;
  b.SetFilename("names.voz");
  b.SetCellName("logo");
  EXPECT_STREQ(b.GetFilename(), "NAMES");
  EXPECT_STREQ(b.GetCellName(), "LOGO");
  EXPECT_EQ(b.LoadCell(0), 1);
  EXPECT_EQ(b.GetWidth(), 4);
}

TEST_F(Voz, GlobalPaletteIsPutIntoACellWithoutItsOwnWithFlags2) {
  uitest::ArchiveBuilder a;
  a.globalColour(40, 1, 2, 3);
  a.cell("PLAIN", 2, 2, 5);
  a.write(dir, "GLOBAL");
  CBOAFile f;
  ASSERT_TRUE(f.open("GLOBAL"));
  VOZ_CELL* c = f.LoadCell("PLAIN", 2);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->flags & kVozCellPalette);
  EXPECT_EQ(VozCellPalette(c)[40].g, 2);
  // The palette takes 256 entries of 3 bytes, so the pixels start 768 bytes after the header.
  EXPECT_EQ(VozCellPixels(c) - VozCellData(c), 768);
  EXPECT_EQ(VozCellPixels(c)[0], 5);
  VozFreeCell(c);
  // With flag 1 the block holds no pixels, and the null from VozCellPixels keeps callers from
  // reading past the 36-byte header.
  VOZ_CELL* head = f.LoadCell("PLAIN", 1);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->flags & kVozCellHeaderOnly);
  EXPECT_EQ(VozCellPixels(head), nullptr);
  VozFreeCell(head);
}

// Transparency is sampled at a few points, not searched for in all pixels. In a 5 x 5 cell index 1
// is row 0, column 1, so SOLID stays opaque despite its zero, while index 12 is the centre and
// makes HOLED transparent.
TEST_F(Voz, TransparencyFromCornersAndCentre) {
  uitest::ArchiveBuilder a;
  auto& solid = a.cell("SOLID", 5, 5, 9);
  solid.px[1] = 0;  // a zero away from the corners and the centre
  auto& holed = a.cell("HOLED", 5, 5, 9);
  holed.px[2 * 5 + 2] = 0;  // the centre
  a.write(dir, "TRANS");
  CBOABitmap s, h;
  s.SetFilename("TRANS");
  s.SetCellName("SOLID");
  h.SetFilename("TRANS");
  h.SetCellName("HOLED");
  ASSERT_TRUE(s.LoadCell(0));
  ASSERT_TRUE(h.LoadCell(0));
  EXPECT_FALSE(s.IsTransparent());
  EXPECT_TRUE(h.IsTransparent());
}

// Entries 20 to 99 form the first run, 99 - 20 + 1 = 80 entries. Entry 150 is not magenta either,
// but it lies behind a gap and must not stretch the range.
TEST_F(Voz, PaletteRangeIsTheFirstRunBetweenMagentaEntries) {
  uitest::ArchiveBuilder a;
  auto& c = a.cell("RANGE", 2, 2, 20);
  c.ownPalette = true;
  for (int i = 0; i < 256; ++i) c.pal[i] = {250, 0, 250};
  for (int i = 20; i <= 99; ++i) c.pal[i] = {10, 20, 30};
  c.pal[150] = {1, 1, 1};
  a.write(dir, "RANGE");
  CBOABitmap b;
  b.SetFilename("RANGE");
  b.SetCellName("RANGE");
  ASSERT_TRUE(b.LoadCell(0));
  EXPECT_TRUE(b.HasPalette());
  EXPECT_EQ(b.GetFirstPaletteIndex(), 20);
  EXPECT_EQ(b.GetNumPaletteEntries(), 80);
}

TEST_F(Voz, PositionIsCellPlusOffsetAndNextAndPreviousWrap) {
  uitest::ArchiveBuilder a;
  auto& c = a.cell("A", 3, 3, 1);
  c.x = 100;
  c.y = 50;
  c.xoff = 5;
  c.yoff = -2;
  a.cell("B", 1, 1, 1);
  a.cell("C", 1, 1, 1);
  a.write(dir, "WALK");
  CBOABitmap b;
  b.SetFilename("WALK");
  b.SetCellName("A");
  ASSERT_TRUE(b.LoadCell(0));
  // 100 + 5 = 105 across and 50 - 2 = 48 down; offsets may be negative.
  EXPECT_EQ(b.GetX(), 105);
  EXPECT_EQ(b.GetY(), 48);
  CBOAFile f;
  ASSERT_TRUE(f.open("WALK"));
  // Stepping back in a newly opened archive of three cells lands on the last, number 2, and the
  // step forward from there returns to 0.
  VOZ_CELL* last = f.LoadPrevCell();
  EXPECT_EQ(f.GetCurCell(), 2);
  VozFreeCell(last);
  VOZ_CELL* first = f.LoadNextCell();
  EXPECT_EQ(f.GetCurCell(), 0);
  VozFreeCell(first);
}

TEST_F(Voz, DamagedArchivesGiveNoCells) {
  uitest::ArchiveBuilder a;
  a.cell("BIG", 8, 8, 3);
  std::vector<unsigned char> bytes = a.bytes();
  // A cell whose size runs past the end of the file.
  std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 10);
  uitest::writeFile(dir + "/VOZ/CUT.VOZ", cut);
  CBOAFile f;
  // Opening still succeeds on a damaged archive; the damage shows when the cell is loaded. The 8 x
  // 8 cell needs 64 pixel bytes and the cut takes 10 of them.
  ASSERT_TRUE(f.open("CUT"));
  EXPECT_EQ(f.LoadCell("BIG", 0), nullptr);
  // A count far beyond the file.
  std::vector<unsigned char> many = bytes;
  // The count is a little-endian word at offset 12, so these bytes make it 0x7fffffff. Such a
  // count is treated as no cells at all, and lookups then answer -1.
  many[12] = 0xff;
  many[13] = 0xff;
  many[14] = 0xff;
  many[15] = 0x7f;
  uitest::writeFile(dir + "/VOZ/MANY.VOZ", many);
  CBOAFile g;
  ASSERT_TRUE(g.open("MANY"));
  EXPECT_EQ(g.CellCount(), 0);
  EXPECT_EQ(g.FindCell("BIG"), -1);
  // A negative width.
  std::vector<unsigned char> neg = bytes;
  // With one entry the header ends at 796 and the cell starts there. Its width is at offset 24,
  // and setting the top byte to 0xff makes it negative.
  size_t cellAt = 796;
  neg[cellAt + 24] = 0xf0;
  neg[cellAt + 27] = 0xff;
  uitest::writeFile(dir + "/VOZ/NEG.VOZ", neg);
  CBOAFile n;
  ASSERT_TRUE(n.open("NEG"));
  EXPECT_EQ(n.LoadCell("BIG", 0), nullptr);
  CBOABitmap b;
  b.SetFilename("NEG");
  b.SetCellName("BIG");
  // A failed load leaves the bitmap without a cell, so its size reads 0 and Draw has to cope with
  // that.
  EXPECT_EQ(b.LoadCell(0), 0);
  EXPECT_EQ(b.GetWidth(), 0);
  b.Draw();  // nothing to draw, nothing drawn
}

}  // namespace
