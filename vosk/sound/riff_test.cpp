/*
 * Checks the in-memory reader, riff::readWaveImage, and the file reader, WAVE, against small files
 * made on the spot. A file starts as the output of wav16 or is put together field by field, and
 * some are then patched at fixed offsets to move or damage a chunk. The WAVE cases go through a
 * temporary directory, because that class reads from disk, and the damaged files are given to both
 * readers.
 */
#include "riff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "streamer.h"
#include "test_util.h"

using namespace soundtest;

namespace {

// Steps of 37 make every sample of these short files different, so data read from a shifted
// position cannot match.
std::vector<int16_t> ramp(int n) {
  std::vector<int16_t> s(n);
  for (int i = 0; i < n; ++i) s[i] = (int16_t)(i * 37 - 1000);
  return s;
}

// Overwrites four bytes in place, low byte first; b must already reach at + 4.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

}  // namespace

TEST(Riff, ReadsAPcmFile) {
  auto file = wav16(ramp(100));
  riff::WaveImage img;
  ASSERT_TRUE(riff::readWaveImage(file.data(), file.size(), &img));
  ASSERT_EQ(img.format.size(), 18u);
  EXPECT_EQ(GetLe16(img.format.data()), 1);
  EXPECT_EQ(GetLe16(img.format.data() + 2), 1);
  EXPECT_EQ(GetLe32(img.format.data() + 4), 22050u);
  EXPECT_EQ(GetLe16(img.format.data() + 14), 16);
  EXPECT_EQ(GetLe16(img.format.data() + 16), 0);
  ASSERT_EQ(img.data.size(), 200u);
  // The data starts at 44: 12 bytes of form header, 8 + 16 of format chunk and 8 of data header.
  EXPECT_EQ(0, std::memcmp(img.data.data(), file.data() + 44, 200));
}

TEST(Riff, KeepsTheExtraBytesOfAnotherFormat) {
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // Holds the place of the form's size until the whole length is known.
  PutLe32(b, 0);
  tag(b, "WAVE");
  tag(b, "fmt ");
  // 22 is the 16 common bytes, the 2-byte count and the 4 extra bytes.
  PutLe32(b, 22);
  PutLe16(b, 2);  // not PCM
  PutLe16(b, 1);
  PutLe32(b, 22050);
  PutLe32(b, 11025);
  PutLe16(b, 512);
  PutLe16(b, 4);
  PutLe16(b, 4);  // extra bytes
  b.insert(b.end(), {9, 8, 7, 6});
  tag(b, "data");
  // The fourth byte written below is padding and must not turn up in img.data.
  PutLe32(b, 3);
  b.insert(b.end(), {1, 2, 3, 0});
  // The form's size leaves out its own 8-byte header: 54 bytes in all give 46.
  set32(b, 4, (uint32_t)b.size() - 8);
  riff::WaveImage img;
  ASSERT_TRUE(riff::readWaveImage(b.data(), b.size(), &img));
  ASSERT_EQ(img.format.size(), 22u);
  EXPECT_EQ(img.format[16], 4);
  EXPECT_EQ(img.format[18], 9);
  EXPECT_EQ(img.format[21], 6);
  EXPECT_EQ(img.data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Riff, SkipsOtherChunksWithTheirPadding) {
  auto file = wav16(ramp(10));
  // A "LIST" chunk of odd length (padded) between the format and the data.
  std::vector<uint8_t> list;
  tag(list, "LIST");
  PutLe32(list, 3);
  list.insert(list.end(), {'a', 'b', 'c', 0});
  // 36 is where the data header stood. The walk finds it again only if it counts the pad byte: 36
  // + 8 + 3 + 1 = 48.
  file.insert(file.begin() + 36, list.begin(), list.end());
  set32(file, 4, (uint32_t)file.size() - 8);
  riff::WaveImage img;
  ASSERT_TRUE(riff::readWaveImage(file.data(), file.size(), &img));
  EXPECT_EQ(img.data.size(), 20u);
}

TEST(Riff, RefusesDamagedFiles) {
  auto good = wav16(ramp(50));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // One byte less than the 12 that the form header takes.
  cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
  {
    auto b = good;
    b[0] = 'X';
    cases.push_back({"not RIFF", b});
  }
  {
    auto b = good;
    b[8] = 'A';
    cases.push_back({"not WAVE", b});
  }
  {
    auto b = good;
    set32(b, 16, 12);  // format chunk too short
    cases.push_back({"short format", b});
  }
  {
    auto b = good;
    set32(b, 40, 100000);  // data runs past the file
    cases.push_back({"data past the end", b});
  }
  {
    auto b = good;
    // Sizes close to the 32-bit limit would wrap if they were added to an offset; the readers
    // compare them with the bytes left instead.
    set32(b, 40, 0xFFFFFFFFu);
    cases.push_back({"huge data size", b});
  }
  {
    auto b = good;
    set32(b, 16, 0xFFFFFFF0u);
    cases.push_back({"huge format size", b});
  }
  {
    auto b = good;
    // Leaves 16 of the 100 data bytes. The form is cut to the file's length, and the data size no
    // longer fits in it.
    b.resize(60);  // cut in the middle of the data
    cases.push_back({"cut short", b});
  }
  {
    auto b = good;
    // The chunk is now a stranger that gets skipped whole, and the walk ends without a match.
    b[36] = 'x';  // no data chunk
    cases.push_back({"no data", b});
  }
  {
    auto b = good;
    // 30 + 8 ends the form at 38, two bytes into the data header at 36.
    set32(b, 4, 30);  // the form ends before the data chunk's contents
    cases.push_back({"form too short", b});
  }
  {
    auto b = good;
    b[20] = 7;  // not PCM, but no room for the count of extra bytes
    cases.push_back({"no extra count", b});
  }
  for (auto& c : cases) {
    riff::WaveImage img;
    EXPECT_FALSE(riff::readWaveImage(c.bytes.data(), c.bytes.size(), &img)) << c.what;
    // The streamer reads the 16 format bytes only; the device refuses
    // a format it cannot play.
    if (std::string(c.what) == "no extra count") continue;
    std::string dir = makeTempDir();
    writeFile(dir + "/x.wav", c.bytes);
    WAVE w;
    EXPECT_EQ(w.Open((dir + "/x.wav").c_str()), 0) << c.what;
    EXPECT_FALSE(w.IsOpen());
    removeTree(dir);
  }
}

TEST(Wave, ReadsAsRequestedAndFillsTheRestWithSilence) {
  std::string dir = makeTempDir();
  auto samples = ramp(50);
  writeFile(dir + "/a.wav", wav16(samples));
  WAVE w;
  ASSERT_EQ(w.Open((dir + "/a.wav").c_str()), 1);
  EXPECT_EQ(w.DataSize(), 100u);
  uint8_t buf[160];
  EXPECT_EQ(w.Read(buf, 60), 60u);
  EXPECT_EQ(0, std::memcmp(buf, samples.data(), 60));
  // A filler that is not silence, so the zeros checked below must have been written by Read.
  std::memset(buf, 0x55, sizeof buf);
  EXPECT_EQ(w.Read(buf, 100), 40u);  // what was left, then silence
  EXPECT_EQ(0, std::memcmp(buf, reinterpret_cast<const uint8_t*>(samples.data()) + 60, 40));
  for (int i = 40; i < 100; ++i) ASSERT_EQ(buf[i], 0);
  EXPECT_EQ(w.Read(buf, 10), 0u);  // nothing left
  EXPECT_EQ(w.Close(), 1);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(w.Read(buf, 10), 0u);
  removeTree(dir);
}

TEST(Wave, SilenceOfEightBitDataIs128) {
  std::string dir = makeTempDir();
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // 36 counts the form's type (4), the format chunk (24) and the data header (8); 4 is the data.
  PutLe32(b, 36 + 4);
  tag(b, "WAVE");
  tag(b, "fmt ");
  PutLe32(b, 16);
  PutLe16(b, 1);
  PutLe16(b, 1);
  PutLe32(b, 11025);
  PutLe32(b, 11025);
  PutLe16(b, 1);
  PutLe16(b, 8);
  tag(b, "data");
  PutLe32(b, 4);
  b.insert(b.end(), {10, 20, 30, 40});
  writeFile(dir + "/b.wav", b);
  WAVE w;
  ASSERT_EQ(w.Open((dir + "/b.wav").c_str()), 1);
  uint8_t buf[8];
  EXPECT_EQ(w.Read(buf, 8), 4u);
  EXPECT_EQ(buf[3], 40);
  // Eight-bit samples are unsigned, so their resting level is 128 and not 0.
  EXPECT_EQ(buf[4], 128);
  EXPECT_EQ(buf[7], 128);
  removeTree(dir);
}

TEST(Wave, ReadLoopingWrapsAsOftenAsNeeded) {
  std::string dir = makeTempDir();
  auto samples = ramp(7);  // 14 bytes
  writeFile(dir + "/c.wav", wav16(samples));
  WAVE w;
  ASSERT_EQ(w.Open((dir + "/c.wav").c_str()), 1);
  std::vector<uint8_t> buf(100);
  EXPECT_EQ(w.ReadLooping(buf.data(), 100), 100u);
  auto* raw = reinterpret_cast<const uint8_t*>(samples.data());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(buf[i], raw[i % 14]) << i;
  EXPECT_EQ(w.ReadLooping(buf.data(), 4), 4u);
  // 100 bytes are seven passes of 14 and 2 more, so the next call goes on at byte 2.
  EXPECT_EQ(buf[0], raw[100 % 14]);
  removeTree(dir);
}

TEST(Wave, ReadLoopingOfNoDataIsSilence) {
  std::string dir = makeTempDir();
  writeFile(dir + "/d.wav", wav16({}));
  WAVE w;
  ASSERT_EQ(w.Open((dir + "/d.wav").c_str()), 1);
  uint8_t buf[6] = {1, 1, 1, 1, 1, 1};
  // With no data to go back to, the call has to give up with 0 and not loop for ever.
  EXPECT_EQ(w.ReadLooping(buf, 6), 0u);
  for (uint8_t v : buf) EXPECT_EQ(v, 0);
  removeTree(dir);
}
