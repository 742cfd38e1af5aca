/*
 * Checks the picture functions by making small DIBs in memory or byte by byte on disk, passing
 * them through reading, writing, palette mapping and the screenshot, and comparing single bytes at
 * computed offsets. The fixture opens the test screen and moves into a directory of its own, so
 * the tests can use bare file names. Blocks handed back by the DIB functions are released with
 * vm_free. The screenshot number lives in the code under test and outlasts a test, so the
 * numbering test counts on nobody having taken a screenshot with camera() before it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dib_layout.h"
#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty working directory and puts the old one back afterwards.
class Dib : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    golden::UseTestPalette();
    // The process id keeps test processes that run side by side out of each other's files.
    dir = fs::path(::testing::TempDir()) / ("vm_dib_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    // Leave the directory before it is deleted.
    fs::current_path(old);
    fs::remove_all(dir);
  }
  static void writeBytes(const char* name, const std::vector<unsigned char>& b) {
    FILE* f = std::fopen(name, "wb");
    ASSERT_TRUE(f);
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // A missing file gives an empty vector, just like an empty file, so callers check the size or
  // contents.
  static std::vector<unsigned char> readBytes(const char* name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name, "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back((unsigned char)c);
    std::fclose(f);
    return out;
  }
  fs::path dir, old;
};

BITMAPINFOHEADER head(const void* dib) { return vmdib::header(dib); }

TEST_F(Dib, CreateSizesRowsToFourBytes) {
  void* d = DibCreate(8, 10, 2);
  ASSERT_TRUE(d);
  BITMAPINFOHEADER h = head(d);
  // 10 bytes a row are padded to 12, times 2 rows.
  EXPECT_EQ(h.biSizeImage, 24u);
  EXPECT_EQ(h.biClrUsed, 256u);
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(static_cast<unsigned char*>(d) + 40);
  EXPECT_EQ(table[9].rgbRed, 255);   // red
  EXPECT_EQ(table[12].rgbBlue, 255); // blue
  EXPECT_EQ(table[25].rgbRed, 255);  // repeated
  vm_free(d);
  void* four = DibCreate(4, 5, 3);
  ASSERT_TRUE(four);
  EXPECT_EQ(head(four).biClrUsed, 16u);
  // 5 pixels at 4 bits need 3 bytes, padded to 4; three rows make 12.
  EXPECT_EQ(head(four).biSizeImage, 12u);
  vm_free(four);
  EXPECT_EQ(DibCreate(7, 5, 3), nullptr);
}

TEST_F(Dib, WriteThenReadBack) {
  void* d = DibCreate(8, 10, 2);
  unsigned char* px = static_cast<unsigned char*>(d) + 40 + 1024;
  for (int i = 0; i < 24; ++i) px[i] = (unsigned char)(i * 3);
  FILE* f = std::fopen("x.bmp", "wb");
  ASSERT_EQ(DibWriteFile(f, d), 1);
  std::fclose(f);
  EXPECT_EQ(DibWriteFile(nullptr, d), 0);
  std::vector<unsigned char> bytes = readBytes("x.bmp");
  ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 24);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 14 + 40 + 1024);
  // Starts as something other than null, so the check below shows that DibOpenFile cleared it.
  void* res = (void*)1;
  void* back = DibOpenFile("x.bmp", &res);
  ASSERT_TRUE(back);
  EXPECT_EQ(res, nullptr);
  // Header, table and pixels are compared in one go, as they lie in one block.
  EXPECT_EQ(0, std::memcmp(back, d, 40 + 1024 + 24));
  DibCloseFile(back, res);
  vm_free(back);
  vm_free(d);
  EXPECT_EQ(DibOpenFile("no such picture", &res), nullptr);
  EXPECT_EQ(res, nullptr);
}

// A 2 x 2 4-bit picture with an old 12-byte header, no file header.
std::vector<unsigned char> coreDib() {
  // Header size 12, width 2, height 2, one plane, 4 bits. After it come 16 colours of three bytes
  // and 8 pixel bytes, two rows of 4.
  std::vector<unsigned char> b = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 4, 0};
  for (int i = 0; i < 16; ++i) {
    b.push_back((unsigned char)i);
    b.push_back((unsigned char)(i * 2));
    b.push_back((unsigned char)(i * 3));
  }
  for (int i = 0; i < 8; ++i) b.push_back(0x12);
  return b;
}

TEST_F(Dib, OldHeadersAreWidened) {
  writeBytes("core.dib", coreDib());
  void* d = DibOpenFile("core.dib", nullptr);
  ASSERT_TRUE(d);
  BITMAPINFOHEADER h = head(d);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 2);
  EXPECT_EQ(h.biBitCount, 4);
  EXPECT_EQ(h.biSizeImage, 8u);
  EXPECT_EQ(h.biClrUsed, 16u);
  const unsigned char* t = static_cast<unsigned char*>(d) + 40;
  // Colour 5 was stored as 5, 10, 15; widened to four bytes it starts at 20 and ends in a 0. The
  // pixels then begin at 16 * 4 = 64.
  EXPECT_EQ(t[4 * 5], 5);
  EXPECT_EQ(t[4 * 5 + 2], 15);
  EXPECT_EQ(t[4 * 5 + 3], 0);
  EXPECT_EQ(t[64], 0x12);
  vm_free(d);
}

TEST_F(Dib, DamagedFilesAreRefused) {
  std::vector<unsigned char> good = coreDib();
  // keep is the number of bytes left of the good file; at is the byte to overwrite, or -1 for
  // none. Byte 4 is the low byte of the width, byte 10 that of the bit count.
  struct Case {
    const char* what;
    size_t keep;
    int at, value;
  } cases[] = {
      {"pixels cut short", good.size() - 1, -1, 0},
      {"header cut short", 10, -1, 0},
      {"zero width", good.size(), 4, 0},
      {"odd bit count", good.size(), 10, 5},
      {"empty", 0, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> b(good.begin(), good.begin() + (long)c.keep);
    if (c.at >= 0) b[(size_t)c.at] = (unsigned char)c.value;
    writeBytes("bad.dib", b);
    EXPECT_EQ(DibOpenFile("bad.dib", nullptr), nullptr) << c.what;
  }
  // A 40-byte header that claims more colours than a table holds.
  void* d = DibCreate(8, 4, 4);
  FILE* f = std::fopen("many.bmp", "wb");
  DibWriteFile(f, d);
  std::fclose(f);
  vm_free(d);
  std::vector<unsigned char> b = readBytes("many.bmp");
  // The colour count lies 32 bytes into the info header. Its second byte goes from 1 to 0x10, so
  // 0x100 becomes 0x1000, above the limit of 256.
  b[14 + 32 + 1] = 0x10;  // 4096 colours
  writeBytes("many.bmp", b);
  EXPECT_EQ(DibOpenFile("many.bmp", nullptr), nullptr);
}

TEST_F(Dib, UsageAndPaletteMapping) {
  void* d = DibCreate(8, 4, 1);
  ASSERT_EQ(DibSetUsage(d, nullptr, DIB_PAL_COLORS), 1);
  const unsigned char* t = static_cast<unsigned char*>(d) + 40;
  EXPECT_EQ(t[6] | t[7] << 8, 3);
  EXPECT_EQ(DibSetUsage(nullptr, nullptr, 0), 0);
  vm_free(d);

  // Two colours, red and blue, mapped to a four-entry palette.
  d = DibCreate(8, 4, 1);
  BITMAPINFOHEADER h = head(d);
  // With a count of 2 the table is 8 bytes long, so the pixels are now expected at table + 8.
  h.biClrUsed = 2;
  std::memcpy(d, &h, 40);
  unsigned char* table = static_cast<unsigned char*>(d) + 40;
  RGBQUAD red{0, 0, 250, 0}, blue{240, 0, 0, 0};
  std::memcpy(table, &red, 4);
  std::memcpy(table + 4, &blue, 4);
  unsigned char* px = table + 8;
  px[0] = 0;
  px[1] = 1;
  px[2] = 1;
  px[3] = 0;
  // Laid out like LOGPALETTE, but with room for four entries. These start with red, while RGBQUAD
  // starts with blue.
  struct {
    WORD v, n;
    PALETTEENTRY e[4];
  } lp{0x300, 4, {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}}};
  HPALETTE pal = CreatePalette((const LOGPALETTE*)&lp);
  ASSERT_TRUE(pal);
  d = DibMapToPalette(d, pal);
  ASSERT_TRUE(d);
  h = head(d);
  EXPECT_EQ(h.biClrUsed, 4u);
  // Four entries take 16 bytes, so the pixels have moved. The red of 250 is nearest to entry 3 and
  // the blue of 240 to entry 1: 0, 1, 1, 0 becomes 3, 1, 1, 3.
  const unsigned char* moved = static_cast<unsigned char*>(d) + 40 + 16;
  EXPECT_EQ(moved[0], 3);
  EXPECT_EQ(moved[1], 1);
  EXPECT_EQ(moved[2], 1);
  EXPECT_EQ(moved[3], 3);
  EXPECT_EQ(static_cast<unsigned char*>(d)[40 + 4 * 3 + 2], 255);  // table = palette
  EXPECT_EQ(DibMapToPalette(nullptr, pal), nullptr);
  vm_free(d);
  DeleteObject(pal);
}

TEST_F(Dib, ScreenshotIsTheSourceBufferBottomUp) {
  vm_cls(0);
  vm_setcolor(20, 20);
  vm_rect(0, 0, 640, 10);  // top rows
  SetPix(5, 479, 33);
  vm_iffsave("shot.bmp");
  std::vector<unsigned char> b = readBytes("shot.bmp");
  // 640 * 480 pixels and 1078 bytes of headers and colours.
  ASSERT_EQ(b.size(), 308278u);
  EXPECT_EQ(b[2] | b[3] << 8 | b[4] << 16, 308278);
  EXPECT_EQ(b[10] | b[11] << 8, 1078);
  EXPECT_EQ(b[22] | b[23] << 8, 480);
  EXPECT_EQ(b[28], 8);
  EXPECT_EQ(b[1078 + 5], 33);                 // bottom row first
  EXPECT_EQ(b[1078 + 479 * 640], 20);         // the top row last
  EXPECT_EQ(b[54 + 4 * 20 + 2], LogicalPalette.palPalEntry[20].peRed);
  // Read back as a DIB, it is the same picture.
  void* d = DibOpenFile("shot.bmp", nullptr);
  ASSERT_TRUE(d);
  BITMAPINFOHEADER h = head(d);
  EXPECT_EQ(h.biWidth, 640);
  EXPECT_EQ(h.biHeight, 480);
  // Buffer row y is found at row 479 - y of the file, as the file starts with the bottom row.
  const unsigned char* px = static_cast<unsigned char*>(d) + vmdib::pixelOffset(h);
  for (int y = 0; y < 480; ++y)
    ASSERT_EQ(0, std::memcmp(px + (size_t)(479 - y) * 640, pucOsbBuffer + (size_t)y * 640, 640)) << y;
  vm_free(d);
  EXPECT_FALSE(fs::exists("shot.bmp.tmp"));
}

TEST_F(Dib, CameraTakesTheNextFreeNumber) {
  // One-byte files mark the numbers as taken; their size shows later whether they were
  // overwritten.
  writeBytes("QX980000.BMP", {1});
  writeBytes("QX980001.BMP", {1});
  camera();
  EXPECT_EQ(fs::file_size("QX980002.BMP"), 308278u);
  EXPECT_EQ(fs::file_size("QX980001.BMP"), 1u);
  camera();  // the counter goes on: 3 is formed next
  EXPECT_TRUE(fs::exists("QX980003.BMP"));
  // With every number up to 999 taken, the last is overwritten.
  char name[32];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "QX98%04d.BMP", i);
    if (!fs::exists(name)) writeBytes(name, {1});
  }
  // The counter stands at 4 here and runs through the taken names up to 999.
  camera();
  EXPECT_EQ(fs::file_size("QX980999.BMP"), 308278u);
  EXPECT_EQ(fs::file_size("QX980998.BMP"), 1u);
}

}  // namespace
