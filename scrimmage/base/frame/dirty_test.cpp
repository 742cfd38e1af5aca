/*
 * Checks the dirty rectangle queues, the saved draw state and the screenshots against three 640 x
 * 480 pages held in vectors. The fixture fills each page with its own value and points the vm_
 * page pointers at them, so after a flush the value of a pixel tells which page it came from.
 * Tests queue rectangles, flush, and then look both at the pages and at the number of nodes left.
 * The queues are global, so the fixture empties them before and after each test.
 */
#include "dirty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "palettes.h"
#include "shapes.h"
#include "test_support.h"
#include "tests/golden/golden.h"
#include "tools/scrimart/scrimart_core.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

// Three pages of their own: screen, drawing buffer, back page.
class Dirty : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    golden::OpenTestScreen();
    // Screen 1, buffer 2, back page 3: a 2 on the screen can only have come from the buffer.
    screen_.assign(640 * 480, 1);
    buffer_.assign(640 * 480, 2);
    back_.assign(640 * 480, 3);
    vm_scrnptr = screen_.data();
    vm_buffptr = buffer_.data();
    vm_backptr1 = back_.data();
    // The draw state test relies on vm_dstptr starting at the buffer.
    vm_srcptr = vm_dstptr = vm_buffptr;
    FreeDirtyRects();
  }
  void TearDown() override {
    // Queued nodes hold the addresses of this test's pages, so they are dropped while the pages
    // still exist.
    FreeDirtyRects();
    golden::OpenTestScreen();
    WorkFolder::TearDown();
  }
  // The pixels of a rectangle of a page that do not hold v.
  static int differing(const std::vector<unsigned char>& page, int x, int y, int w, int h, unsigned char v) {
    // Zero means the whole rectangle holds v. There is no bounds check: the rectangle must lie
    // within the 640 x 480 page.
    int n = 0;
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) n += page[(size_t)r * 640 + c] != v;
    return n;
  }
  static int count(const std::vector<unsigned char>& page, unsigned char v) {
    // Together with differing this shows that nothing outside a rectangle was written: the total
    // must equal the rectangle's own size.
    int n = 0;
    for (unsigned char p : page) n += p == v;
    return n;
  }
  std::vector<unsigned char> screen_, buffer_, back_;
};

}  // namespace

TEST_F(Dirty, CopiesAreWholeColumnsAndNeighboursMerge) {
  AddDirtyRect(10, 20, 5, 4, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // columns 1 (x 8-15)
  EXPECT_EQ(QueuedDirtyRects(), 1);
  // Box of columns 1 and 2, 4 rows: 8 cells, no more than 4 + 4 + 20, so the two become one.
  AddDirtyRect(16, 20, 8, 4, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // column 2, side by side
  EXPECT_EQ(QueuedDirtyRects(), 1);                                    // one copy
  AddDirtyRect(300, 300, 8, 8, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // far away: its own
  EXPECT_EQ(QueuedDirtyRects(), 2);
  FlushDirtyRects(0);
  EXPECT_EQ(QueuedDirtyRects(), 0);
  EXPECT_EQ(differing(screen_, 8, 20, 16, 4, 2), 0);  // whole columns 1 and 2
  // The pixels just left of, right of and below the merged copy still hold the screen's own value.
  EXPECT_EQ(screen_[20 * 640 + 7], 1);
  EXPECT_EQ(screen_[20 * 640 + 24], 1);
  EXPECT_EQ(screen_[24 * 640 + 8], 1);
  // 4 pixels into column 37 plus 8 wide touches two columns, 296 to 311.
  EXPECT_EQ(differing(screen_, 296, 300, 16, 8, 2), 0);  // x 300 starts in column 37
  EXPECT_EQ(count(screen_, 2), 16 * 4 + 16 * 8);
  // The bounding box may waste 20 cells, not 21.
  AddDirtyRect(0, 0, 8, 10, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  AddDirtyRect(24, 0, 8, 10, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // 4 x 10 = 10 + 10 + 20
  EXPECT_EQ(QueuedDirtyRects(), 1);
  // Empties the queue so that the 10-row copy cannot take in the 7-row ones.
  ResetDirtyRects();
  AddDirtyRect(0, 0, 8, 7, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  AddDirtyRect(32, 0, 8, 7, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // 5 x 7 = 35 > 7 + 7 + 20
  EXPECT_EQ(QueuedDirtyRects(), 2);
  // The merge looks again after taking one in: a third joins them all.
  AddDirtyRect(8, 0, 24, 7, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  // The new copy covers columns 1 to 3. It first takes in column 4 (4 x 7 = 28, at most 21 + 7 +
  // 20), then on the second look column 0 (5 x 7 = 35, at most 28 + 7 + 20).
  EXPECT_EQ(QueuedDirtyRects(), 1);
}

TEST_F(Dirty, ClippedToTheClipRectangleOrTheScreen) {
  // The clip edges are inclusive: 100 to 199 both ways.
  vm_clip = 1;
  vm_lclip = 100;
  vm_tclip = 100;
  vm_rclip = 199;
  vm_bclip = 199;
  AddDirtyRect(50, 50, 20, 20, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // wholly outside
  EXPECT_EQ(QueuedDirtyRects(), 0);
  // Cut to x 190-199 and y 190-199. Column 23 starts at 184, and (6 + 10 + 7) / 8 = 2 columns
  // reach 199, hence 16 x 10 pixels from x 184.
  AddDirtyRect(190, 190, 40, 40, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  FlushDirtyRects(1);
  EXPECT_EQ(differing(screen_, 184, 190, 16, 10, 2), 0);
  EXPECT_EQ(count(screen_, 2), 16 * 10);
  vm_clip = 0;
  // Without the clip the screen is the limit: x 630-639 rounds out to 624-639, and rows 470-479
  // remain.
  AddDirtyRect(630, 470, 50, 50, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  // Of x -20 to 9 and y -20 to 4, the part from 0 on is left: two columns and 5 rows.
  AddDirtyRect(-20, -20, 30, 25, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  FlushDirtyRects(1);
  EXPECT_EQ(differing(screen_, 624, 470, 16, 10, 2), 0);
  EXPECT_EQ(differing(screen_, 0, 0, 16, 5, 2), 0);
  AddDirtyRect(0, 0, 0, 10, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);  // empty
  EXPECT_EQ(QueuedDirtyRects(), 0);
}

TEST_F(Dirty, AgeOneIsCopiedAtTheSecondFlush) {
  AddDirtyRect(0, 0, 8, 8, kDirtyCopy, vm_backptr1, vm_buffptr, 1);
  // This flush looks only for age 0, finds nothing to copy and then lowers the node to 0.
  FlushDirtyRects(0);
  EXPECT_EQ(buffer_[0], 2);  // not yet
  EXPECT_EQ(QueuedDirtyRects(), 1);
  FlushDirtyRects(0);
  EXPECT_EQ(buffer_[0], 3);
  EXPECT_EQ(QueuedDirtyRects(), 0);
}

TEST_F(Dirty, FlushOrderAndFullWidthRows) {
  // The buffer reaches the screen before the back page reaches the buffer.
  AddDirtyRect(0, 10, 640, 2, kDirtyCopy, vm_backptr1, vm_buffptr, 0);
  AddDirtyRect(0, 10, 640, 2, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  FlushDirtyRects(0);
  // Had the back page gone into the buffer first, the screen would hold 3 here. A width of 640 is
  // 80 columns, so this also takes the whole-row copy.
  EXPECT_EQ(differing(screen_, 0, 10, 640, 2, 2), 0);
  EXPECT_EQ(differing(buffer_, 0, 10, 640, 2, 3), 0);
  // Only the buffer to the screen; the rest waits.
  AddDirtyRect(0, 100, 16, 1, kDirtyCopy, vm_scrnptr, vm_backptr1, 0);
  AddDirtyRect(0, 100, 16, 1, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  unsigned char* src = vm_srcptr;
  unsigned char* dst = vm_dstptr;
  FlushDirtyRects(1);
  EXPECT_EQ(vm_srcptr, src);  // the pages are put back
  EXPECT_EQ(vm_dstptr, dst);
  EXPECT_EQ(screen_[100 * 640], 2);
  EXPECT_EQ(back_[100 * 640], 3);
  // The screen to back page copy is still queued.
  EXPECT_EQ(QueuedDirtyRects(), 1);
  FlushDirtyRects(0);
  // The back page gets 2 and not 1, because the earlier flush had already put the buffer's pixels
  // on the screen in this row.
  EXPECT_EQ(back_[100 * 640], 2);
}

TEST_F(Dirty, ImagePutsAndDroppedQueues) {
  // The queue keeps only a pointer to these pixels, so the vector has to outlive the flush.
  std::vector<unsigned char> image(30 * 10, 77);
  AddDirtyRect(620, 475, 30, 10, kDirtyImage, kDirtyImageSource, vm_scrnptr, 0, image.data());
  AddDirtyRect(5, 5, 3, 3, kDirtyCopy, vm_buffptr, vm_backptr1, 0);
  DropQueue(vm_buffptr, vm_backptr1, 0);
  FlushDirtyRects(0);
  EXPECT_EQ(differing(screen_, 620, 475, 20, 5, 77), 0);  // cut to the screen
  // From (620, 475) only 20 x 5 of the 30 x 10 image fit on the screen: 100 pixels.
  EXPECT_EQ(count(screen_, 77), 100);
  EXPECT_EQ(back_[5 * 640 + 5], 3);  // dropped, never copied
}

TEST_F(Dirty, TwentyBusyQueuesDropANewPair) {
  // One page more than there are queues; each source address takes a queue of its own.
  std::vector<std::vector<unsigned char>> pages(21, std::vector<unsigned char>(640 * 480, 9));
  for (int i = 0; i < 20; ++i) AddDirtyRect(0, 0, 8, 1, kDirtyCopy, pages[(size_t)i].data(), vm_scrnptr, 0);
  EXPECT_EQ(QueuedDirtyRects(), 20);
  AddDirtyRect(0, 0, 8, 1, kDirtyCopy, pages[20].data(), vm_scrnptr, 0);
  EXPECT_EQ(QueuedDirtyRects(), 20);  // dropped
  // Same keys as the fourth page's queue. The box down to row 300 would be 301 cells against 1 + 1
  // + 20, so it stays a node of its own.
  AddDirtyRect(0, 300, 8, 1, kDirtyCopy, pages[3].data(), vm_scrnptr, 0);
  EXPECT_EQ(QueuedDirtyRects(), 21);  // a pair already queued still takes more
  ResetDirtyRects();
  EXPECT_EQ(QueuedDirtyRects(), 0);
  AddDirtyRect(0, 0, 8, 1, kDirtyCopy, pages[20].data(), vm_scrnptr, 0);
  EXPECT_EQ(QueuedDirtyRects(), 1);
  // Rounded up to 15 nodes, on top of the 25 already made for the 21 rectangles above: enough for
  // the 31 below.
  AllocDirtyRects(12);
  // Steps of 20 and 15 pixels put neighbours at least 3 columns by 16 rows apart as a box, 48
  // cells against 22, so none of the 30 merge.
  for (int i = 0; i < 30; ++i) AddDirtyRect(i * 20, i * 15, 4, 1, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  EXPECT_EQ(QueuedDirtyRects(), 31);
}

TEST_F(Dirty, DrawStateAndAShapeThatErasesItself) {
  DrawState s;
  vm_mode = 5;
  vm_fgcolor = 44;
  vm_mc_fgcolor[3] = 9;
  vm_rclip = 333;
  SaveDrawState(&s);
  // Everything saved is changed, so that the checks below can pass only through the restore.
  vm_mode = 0;
  vm_fgcolor = 1;
  vm_mc_fgcolor[3] = 0;
  vm_rclip = 639;
  vm_dstptr = vm_scrnptr;
  RestoreDrawState(&s);
  EXPECT_EQ(vm_mode, 5);
  EXPECT_EQ(vm_fgcolor, 44);
  EXPECT_EQ(vm_mc_fgcolor[3], 9);
  EXPECT_EQ(vm_rclip, 333);
  EXPECT_EQ(vm_dstptr, vm_buffptr);

  // A shape file with a single 6 x 6 cell, all of colour 50.
  scrimart::Cell c;
  c.width = c.height = 6;
  c.pixels.assign(36, 50);
  std::string why;
  std::vector<uint8_t> file = scrimart::MakeShapes({c}, &why);
  work("one.shp", std::string(file.begin(), file.end()));
  std::unique_ptr<ShapeTable> t(LoadShapes("one.shp"));
  ASSERT_NE(t, nullptr);
  vm_clip = 0;
  vm_dstptr = vm_scrnptr;
  // Lands at (104, 102). x 104 starts column 13, so the queued erase covers x 104-111, the cell
  // and two pixels beyond.
  BlitShapeWithErase(100, 100, BlitItem{t->cell(0), 4, 2});
  EXPECT_EQ(vm_dstptr, vm_scrnptr);
  EXPECT_EQ(differing(buffer_, 104, 102, 6, 6, 50), 0);
  FlushDirtyRects(0);
  EXPECT_EQ(buffer_[102 * 640 + 104], 50);  // the next frame still shows it
  FlushDirtyRects(0);
  EXPECT_EQ(differing(buffer_, 104, 102, 6, 6, 3), 0);  // the one after that erases it
}

TEST_F(Dirty, ScreenshotsAreTheHostsBitmapOfTheScreen) {
  // Neighbouring rows differ by one, so a picture stored upside down or shifted by a row would not
  // match.
  for (size_t i = 0; i < screen_.size(); ++i) screen_[i] = (unsigned char)((i / 640 + (i % 640) / 3) % 256);
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 768; ++i) p[(size_t)i] = (uint8_t)((i * 5) % 64);
  sModule = 3;
  UsePalette(p.data());
  // The source is set to the buffer to show that the shot is taken from the screen all the same
  // and that the pointer is put back.
  vm_srcptr = vm_buffptr;
  ASSERT_TRUE(SaveScreenShot());
  EXPECT_EQ(vm_srcptr, vm_buffptr);
  std::string bmp = readFile(dir_ + "/QX980000.BMP");
  // 14 bytes of file header, 40 of info header, 256 x 4 of colours and 640 x 480 pixels: 308278.
  // The pixels start at 1078.
  ASSERT_EQ(bmp.size(), 308278u);
  // Little-endian. The casts to uint8_t come first because a plain char may be negative and would
  // spread its sign over the upper bytes.
  auto u32 = [&](size_t at) {
    return (uint32_t)(uint8_t)bmp[at] | (uint32_t)(uint8_t)bmp[at + 1] << 8 | (uint32_t)(uint8_t)bmp[at + 2] << 16 |
           (uint32_t)(uint8_t)bmp[at + 3] << 24;
  };
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), 308278u);
  EXPECT_EQ(u32(10), 1078u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 640u);
  EXPECT_EQ(u32(22), 480u);
  EXPECT_EQ(bmp[26], 1);
  EXPECT_EQ(bmp[28], 8);
  EXPECT_EQ(u32(34), 307200u);
  // Colours blue, green, red, 0 from the host's palette; rows from the bottom.
  EXPECT_EQ((uint8_t)bmp[54 + 4 * 100], LogicalPalette.palPalEntry[100].peBlue);
  EXPECT_EQ((uint8_t)bmp[54 + 4 * 100 + 2], LogicalPalette.palPalEntry[100].peRed);
  EXPECT_EQ((uint8_t)bmp[1078], screen_[479 * 640]);
  // The last row in the file is the top row of the screen.
  EXPECT_EQ((uint8_t)bmp[1078 + 479 * 640 + 5], screen_[5]);
  // Read back through the host's DIB reader.
  void* res = nullptr;
  void* dib = DibOpenFile((dir_ + "/QX980000.BMP").c_str(), &res);
  ASSERT_NE(dib, nullptr);
  const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(dib);
  EXPECT_EQ(h->biWidth, 640);
  EXPECT_EQ(h->biHeight, 480);
  // The DIB in memory has no 14-byte file header: the pixels follow the info header and the 256
  // four-byte colours.
  const unsigned char* pixels = static_cast<const unsigned char*>(dib) + h->biSize + 256 * 4;
  // Steps of 37 and 13 take a sample of the picture instead of all 307200 pixels.
  for (int y = 0; y < 480; y += 37)
    for (int x = 0; x < 640; x += 13) ASSERT_EQ(pixels[(479 - y) * 640 + x], screen_[(size_t)y * 640 + x]);
  vm_free(dib);
  // Number 0000 now exists, so the second shot moves on to 0001.
  ASSERT_TRUE(SaveScreenShot());
  EXPECT_TRUE(pathExists(dir_ + "/QX980001.BMP"));
  sModule = 1;
}

TEST_F(Dirty, TheLastScreenshotNumberIsWrittenAgain) {
  // All 10000 names are taken by empty files, so a file's size afterwards tells whether it was
  // written.
  for (int n = 0; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "QX98%04d.BMP", n);
    work(name, "");
  }
  ASSERT_TRUE(SaveScreenShot());
  EXPECT_EQ(readFile(dir_ + "/QX989999.BMP").size(), 308278u);
  EXPECT_EQ(readFile(dir_ + "/QX989998.BMP").size(), 0u);
  // The counter must stop at four digits.
  EXPECT_FALSE(pathExists(dir_ + "/QX9810000.BMP"));
}
