#include "flic.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "tests/outside_reader.h"
#include "tests/temp_dir.h"
#include "tools/flcenc/flcenc_core.h"
#include "tools/scrimart/scrimart_core.h"

namespace {

using ridgeback::test::TempDir;
namespace fs = std::filesystem;

// A clip of n frames, w x h, each frame a pattern of its own.
flcenc::Clip MakeClip(int n, int w, int h, bool loops = false) {
  flcenc::Clip c;
  c.width = w;
  c.height = h;
  c.loops = loops;
  for (int i = 0; i < 256; ++i) c.rgb[3 * i] = c.rgb[3 * i + 1] = c.rgb[3 * i + 2] = (uint8_t)i;
  for (int f = 0; f < n; ++f) {
    std::vector<uint8_t> p((size_t)w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A block that moves, a still background and a run of equal pairs.
        uint8_t v = (uint8_t)((x / 7 + y / 5) & 3);
        if (x >= f * 3 && x < f * 3 + 9 && y > 2 && y < h - 2) v = (uint8_t)(40 + f);
        if (y == 1 && x > w / 2) v = (uint8_t)(100 + (f & 1));
        p[(size_t)y * w + x] = v;
      }
    c.frames.push_back(p);
  }
  if (loops) c.frames.back() = c.frames.front();
  return c;
}

std::string Write(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  ridgeback::test::writeFile(dir.file(name), std::string(bytes.begin(), bytes.end()));
  return dir.file(name);
}

std::string Encoded(const TempDir& dir, const std::string& name, const flcenc::Clip& c) {
  std::string why;
  const std::vector<uint8_t> bytes = flcenc::Encode(c, &why);
  EXPECT_FALSE(bytes.empty()) << why;
  return Write(dir, name, bytes);
}

// The clip's rectangle of a 640 x 480 screen.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& screen, int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  for (int r = 0; r < h; ++r) out.insert(out.end(), &screen[(size_t)(y + r) * 640 + x], &screen[(size_t)(y + r) * 640 + x + w]);
  return out;
}

int CountFrames(const std::string& path, int loops, int limit, std::vector<int>* passes = nullptr) {
  std::vector<uint8_t> screen(640 * 480);
  FlicPlayer p(screen.data(), 640, 480, -1, 25, loops, 100);
  p.Open(path.c_str());
  int n = 0, pass = 0;
  while (n < limit && p.NextFrame()) {
    ++n;
    ++pass;
    if (p.FrameIndex() == 0) {  // rewound: a pass ended
      if (passes) passes->push_back(pass);
      pass = 0;
    }
  }
  if (passes && pass) passes->push_back(pass);
  return n;
}

TEST(Flic, PassesLoopsAndTheRingFrame) {
  TempDir dir;
  const std::string looping = Encoded(dir, "loop.flc", MakeClip(10, 40, 20, true));
  EXPECT_EQ(CountFrames(looping, 1, 1000), 10);
  std::vector<int> passes;
  EXPECT_EQ(CountFrames(looping, 2, 1000, &passes), 20);
  EXPECT_EQ(passes, (std::vector<int>{11, 9}));
  // Played for ever: never over, frames 2-10 again and again.
  passes.clear();
  EXPECT_EQ(CountFrames(looping, -1, 1000, &passes), 1000);
  ASSERT_GT(passes.size(), 3u);
  EXPECT_EQ(passes[0], 10);
  EXPECT_EQ(passes[1], 9);
  EXPECT_EQ(passes[2], 9);
  // After the end it stays over.
  std::vector<uint8_t> screen(640 * 480);
  FlicPlayer p(screen.data(), 640, 480, -1, 25, 1, 100);
  p.Open(looping.c_str());
  while (p.NextFrame()) {
  }
  EXPECT_EQ(p.NextFrame(), 0);
}

TEST(Flic, EndlessPlayShowsEveryFrameOfThePass) {
  // Frame 2 is a delta against frame 1: with the last frame equal to the
  // first it applies cleanly when the loop comes round.
  TempDir dir;
  const flcenc::Clip c = MakeClip(8, 64, 24, true);
  const std::string path = Encoded(dir, "loop.flc", c);
  std::vector<uint8_t> screen(640 * 480, 7);
  FlicPlayer p(screen.data(), 640, 480, -1, 41, -1, 100);
  p.Open(path.c_str());
  for (int shown = 0; shown < 40; ++shown) {
    ASSERT_EQ(p.NextFrame(), 1);
    const int f = shown < 8 ? shown : 1 + (shown - 8) % 7;
    ASSERT_EQ(Cut(screen, p.X(), 41, 64, 24), c.frames[(size_t)f]) << shown;
  }
}

TEST(Flic, Centring) {
  TempDir dir;
  const std::string path = Encoded(dir, "wide.flc", MakeClip(2, 200, 10));
  std::vector<uint8_t> screen(640 * 480 + 2);
  uint8_t* even = screen.data() + (((uintptr_t)screen.data() & 1) ? 1 : 0);
  FlicPlayer a(even, 640, 480, -1, 25, 1, 100);
  a.Open(path.c_str());
  EXPECT_EQ(a.X(), 220);
  FlicPlayer b(even + 1, 640, 480, -1, 25, 1, 100);
  b.Open(path.c_str());
  EXPECT_EQ(b.X(), 221);
  FlicPlayer c(even, 640, 480, 13, 25, 1, -1);
  c.Open(path.c_str());
  EXPECT_EQ(c.X(), 13);
  EXPECT_EQ(c.Delay(), 100) << "the file's speed";
}

// A file of a header and one frame with the given 16-byte header size.
std::vector<uint8_t> OneFrameFile(uint32_t frameSize, uint16_t frameType = kFlcFrameType, uint16_t type = kFlcType) {
  std::vector<uint8_t> f(128, 0);
  f[4] = (uint8_t)type;
  f[5] = (uint8_t)(type >> 8);
  f[6] = 1;
  f[8] = 16;
  f[10] = 4;
  f[80] = 128;
  f[84] = 128;
  const uint8_t h[16] = {(uint8_t)frameSize, (uint8_t)(frameSize >> 8), (uint8_t)(frameSize >> 16),
                         (uint8_t)(frameSize >> 24), (uint8_t)frameType, (uint8_t)(frameType >> 8)};
  f.insert(f.end(), h, h + 16);
  return f;
}

int FailureLine(const std::string& path, std::string* text = nullptr) {
  std::vector<uint8_t> screen(640 * 480);
  FlicPlayer p(screen.data(), 640, 480, -1, 25, 1, 100);
  try {
    p.Open(path.c_str());
    p.NextFrame();
  } catch (const AssertFailure& e) {
    if (text) *text = e.what();
    EXPECT_EQ(e.file, "Strflic");
    return e.line;
  }
  return 0;
}

TEST(Flic, BadFilesAreFatal) {
  TempDir dir;
  std::string text;
  // The size is refused before any of the frame is read: the file holds
  // none of it.
  EXPECT_EQ(FailureLine(Write(dir, "big.flc", OneFrameFile(100000)), &text), 270);
  EXPECT_NE(text.find("Flic is too large!"), std::string::npos) << text;
  EXPECT_EQ(FailureLine(Write(dir, "type.flc", OneFrameFile(16, 0x1234))), 269);
  EXPECT_EQ(FailureLine(Write(dir, "kind.flc", OneFrameFile(16, kFlcFrameType, 0xAF11))), 173);
  EXPECT_EQ(FailureLine(Write(dir, "cut.flc", OneFrameFile(64))), 279);
  std::vector<uint8_t> shortHeader(100, 0);
  EXPECT_EQ(FailureLine(Write(dir, "short.flc", shortHeader)), 172);
  EXPECT_EQ(FailureLine(dir.file("missing.flc"), &text), 163);
  EXPECT_NE(text.find("Cannot open data file"), std::string::npos);
  // A chunk larger than its frame.
  std::vector<uint8_t> f = OneFrameFile(16 + 8);
  const uint8_t chunk[8] = {200, 0, 0, 0, 15, 0, 0, 0};
  f.insert(f.end(), chunk, chunk + 8);
  EXPECT_EQ(FailureLine(Write(dir, "chunk.flc", f)), 285);
}

// One chunk decoded into a 16 x 4 clip at (0, 0) of a 16 x 4 buffer.
std::vector<uint8_t> DecodeChunk(uint16_t type, const std::vector<uint8_t>& data, uint8_t background = 9) {
  TempDir dir;
  const std::string path = Write(dir, "c.flc", OneFrameFile(16));
  std::vector<uint8_t> buffer(16 * 4, background);
  FlicPlayer p(buffer.data(), 16, 4, 0, 0, 1, 100);
  p.Open(path.c_str());
  std::vector<uint8_t> c = {0, 0, 0, 0, (uint8_t)type, (uint8_t)(type >> 8)};
  c.insert(c.end(), data.begin(), data.end());
  const uint32_t n = (uint32_t)c.size();
  c[0] = (uint8_t)n;
  c[1] = (uint8_t)(n >> 8);
  p.DecodeFrame(c.data(), (int32_t)c.size());
  return buffer;
}

std::string Row(const std::vector<uint8_t>& b, int y) {
  std::string s;
  for (int x = 0; x < 16; ++x) s += (char)('a' + (b[(size_t)y * 16 + x] % 26));
  return s;
}

TEST(Flic, DamagedPacketsStopAtTheLine) {
  // BYTE_RUN: a count of 0 ends the line; a run past the width is cut
  // there and ends it; the next line starts afresh.
  std::vector<uint8_t> b = DecodeChunk(kFlcByteRun, {1, 4, 2, 0,  // line 0: 4 x 'c', then 0
                                                     1, 20, 1,          // line 1: 20 x 'b' cut at 16
                                                     1, (uint8_t)-2, 3, 4, 12, 0});
  EXPECT_EQ(Row(b, 0), "ccccjjjjjjjjjjjj");
  EXPECT_EQ(Row(b, 1), "bbbbbbbbbbbbbbbb");
  EXPECT_EQ(Row(b, 2), "deaaaaaaaaaaaajj");
  EXPECT_EQ(Row(b, 3), "jjjjjjjjjjjjjjjj");
  // DELTA_FLC: two lines; line 0's second packet runs past the width and
  // ends it, the packet after it is read but not drawn; line 1 skips one
  // line first and takes a last pixel.
  b = DecodeChunk(kFlcDelta, {2, 0,
                              3, 0, 2, 2, 1, 2, 3, 4, 4, (uint8_t)-4, 5, 6, 0, 1, 7, 7,
                              0xFF, 0xFF, 0x08, 0x80, 1, 0, 0, 1, 1, 1});
  EXPECT_EQ(Row(b, 0), "jjbcdejjjjfgfgfg");
  EXPECT_EQ(Row(b, 1), "jjjjjjjjjjjjjjjj");
  EXPECT_EQ(Row(b, 2), "bbjjjjjjjjjjjjji");
  // Data that ends inside a packet: what was whole is drawn.
  b = DecodeChunk(kFlcDelta, {1, 0, 1, 0, 0, 3, 1, 2, 3});
  EXPECT_EQ(Row(b, 0), "jjjjjjjjjjjjjjjj");
  // BLACK and FLI_COPY of the clip's rectangle.
  b = DecodeChunk(kFlcBlack, {});
  EXPECT_EQ(Row(b, 3), "aaaaaaaaaaaaaaaa");
  std::vector<uint8_t> all(70, 2);
  b = DecodeChunk(kFlcCopy, all);
  EXPECT_EQ(Row(b, 3), "cccccccccccccccc");
  // Any other chunk (colours) is skipped.
  b = DecodeChunk(kFlcColour256, {1, 0, 0, 1, 9, 9, 9});
  EXPECT_EQ(Row(b, 0), "jjjjjjjjjjjjjjjj");
}

TEST(Flic, EncoderToDecoder) {
  TempDir dir;
  for (const flcenc::Clip& c : {MakeClip(12, 64, 30), MakeClip(6, 34, 7, true), MakeClip(1, 640, 440)}) {
    const std::string path = Encoded(dir, "rt.flc", c);
    std::vector<uint8_t> screen(640 * 480, 0);
    FlicPlayer p(screen.data(), 640, 480, 0, 25, 1, 100);
    p.Open(path.c_str());
    EXPECT_EQ(p.FrameCount(), (int)c.frames.size());
    for (size_t f = 0; f < c.frames.size(); ++f) {
      ASSERT_EQ(p.NextFrame(), 1);
      ASSERT_EQ(Cut(screen, 0, 25, c.width, c.height), c.frames[f]) << c.width << " frame " << f;
    }
    EXPECT_EQ(p.NextFrame(), 0);
  }
  // All black starts with BLACK; a first frame of noise takes FLI_COPY.
  flcenc::Clip black = MakeClip(2, 20, 10);
  std::fill(black.frames[0].begin(), black.frames[0].end(), 0);
  flcenc::Clip noise = MakeClip(2, 20, 10);
  for (size_t i = 0; i < noise.frames[0].size(); ++i) noise.frames[0][i] = (uint8_t)(i * 37 + i / 3);
  for (const flcenc::Clip* c : {&black, &noise}) {
    const std::string path = Encoded(dir, "first.flc", *c);
    std::vector<uint8_t> screen(640 * 480, 5);
    FlicPlayer p(screen.data(), 640, 480, 0, 0, 1, 100);
    p.Open(path.c_str());
    ASSERT_EQ(p.NextFrame(), 1);
    EXPECT_EQ(Cut(screen, 0, 0, 20, 10), c->frames[0]);
  }
}

TEST(Flic, TheEncoderRefuses) {
  std::string why;
  flcenc::Clip c = MakeClip(5, 20, 10, true);
  c.frames.back()[3] ^= 1;
  EXPECT_TRUE(flcenc::Encode(c, &why).empty());
  EXPECT_NE(why.find("first frame"), std::string::npos) << why;
  flcenc::Clip odd = MakeClip(3, 20, 10);
  odd.frames[1].pop_back();
  EXPECT_TRUE(flcenc::Encode(odd, &why).empty());
  EXPECT_TRUE(flcenc::Encode(MakeClip(2, 21, 10), &why).empty()) << "an odd width";
  flcenc::Clip none = MakeClip(0, 20, 10);
  EXPECT_TRUE(flcenc::Encode(none, &why).empty());
  // A frame that cannot stay under 99,999 bytes.
  flcenc::Clip huge = MakeClip(1, 640, 480);
  for (size_t i = 0; i < huge.frames[0].size(); ++i) huge.frames[0][i] = (uint8_t)((i * 2654435761u) >> 13);
  EXPECT_TRUE(flcenc::Encode(huge, &why).empty());
  EXPECT_NE(why.find("99,999"), std::string::npos) << why;
}

// ---- the clips as another player sees them ------------------------------------------

// Every frame of one pass as ffmpeg decodes it in palette indices, against
// the game's decoder.
void SameInFfmpeg(const std::string& ffmpeg, const std::string& clip) {
  TempDir out;
  int status = 0;
  const std::string log = ridgeback::test::runCommand(
      "'" + ffmpeg + "' -v error -i '" + clip + "' -pix_fmt pal8 -start_number 0 '" + out.file("f%04d.png") + "'",
      &status);
  ASSERT_EQ(status, 0) << clip << ": " << log;
  std::vector<uint8_t> screen(640 * 480, 0);
  FlicPlayer p(screen.data(), 640, 480, 0, 0, 1, 100);
  p.Open(clip.c_str());
  int f = 0;
  for (; p.NextFrame(); ++f) {
    scrimart::Picture pic;
    std::string why;
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.png", f);
    ASSERT_TRUE(scrimart::ReadPng(out.file(name), &pic, &why)) << clip << " frame " << f << ": " << why;
    ASSERT_EQ(pic.width, p.Width());
    ASSERT_EQ(pic.height, p.Height());
    ASSERT_EQ(pic.pixels, Cut(screen, 0, 0, p.Width(), p.Height())) << clip << " frame " << f;
  }
  EXPECT_EQ(f, p.FrameCount());
}

TEST(Flic, AnotherPlayerShowsTheSameFrames) {
  NEED_TOOL(ffmpeg, "ffmpeg");
  TempDir dir;
  SameInFfmpeg(ffmpeg, Encoded(dir, "plain.flc", MakeClip(9, 120, 40)));
  SameInFfmpeg(ffmpeg, Encoded(dir, "loop.flc", MakeClip(7, 62, 17, true)));
  // Every clip the build ships.
  int shipped = 0;
  const std::string folder = std::string(RIDGEBACK_DATA_DIR) + "/flc";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".flc") continue;
    SameInFfmpeg(ffmpeg, e.path().string());
    ++shipped;
  }
  std::printf("shipped clips compared: %d\n", shipped);
}

}  // namespace
