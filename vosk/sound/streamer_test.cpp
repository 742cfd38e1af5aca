/*
 * Plays generated WAVE files through a real WaveStreamer and compares what the platform layer
 * records with the samples that went in. A typical case writes its file to a temporary directory,
 * opens the device, starts the recording and plays, then sleeps in real time while the timer
 * refills the buffer. Most checks use the left channel of the recording. The last case leaves the
 * device out and tests the looping of WAVE alone.
 */
#include "streamer.h"

#include "riff.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace soundtest;

namespace {

class Streamer : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = makeTempDir(); }
  // Stopping the channels closes their files and releases their buffers, so it comes before the
  // device is closed and the directory removed.
  void TearDown() override {
    for (int ch = 0; ch < 4; ++ch) s_.Stop(ch);
    s_.CloseDevice();
    platform::sound::stopRecording();
    removeTree(dir_);
  }
  std::string file(const std::string& name, const std::vector<int16_t>& samples) {
    std::string p = dir_ + "/" + name;
    writeFile(p, wav16(samples));
    return p;
  }
  void record() { platform::sound::startRecording((dir_ + "/mix.wav").c_str()); }
  // Plays until the channel stops (or the time is up).
  void waitStopped(int ch, int maxMs) {
    // t adds up the sleeps asked for, so the real wait can be somewhat longer than maxMs.
    for (int t = 0; t < maxMs && s_.Status(ch) != 2; t += 100) Sleep(100);
  }

  std::string dir_;
  WaveStreamer s_;
};

// 5000 samples (10,000 bytes) none of them 0, with a jump at the seam.
std::vector<int16_t> tenThousandBytes() {
  std::vector<int16_t> s(5000);
  // The last sample is -2917 and the first -9999, so a lost or repeated sample at the seam shows.
  for (int i = 0; i < 5000; ++i) s[i] = (int16_t)(((i * 7919) % 20000) - 10000 + (i % 2 ? 1 : 0) + 1);
  // A zero in the data would look like silence to firstNonZero.
  for (auto& v : s)
    if (v == 0) v = 1;
  return s;
}

// Gives the full length when everything is silent, which the callers' upper limits on the position
// are there to catch.
size_t firstNonZero(const std::vector<int16_t>& ch) {
  for (size_t i = 0; i < ch.size(); ++i)
    if (ch[i]) return i;
  return ch.size();
}

}  // namespace

TEST_F(Streamer, ChannelNumbersAndStoppedChannels) {
  EXPECT_EQ(s_.Status(4), 2);
  EXPECT_EQ(s_.Status(-1), 2);
  EXPECT_EQ(s_.Status(0), 2);
  EXPECT_EQ(s_.GetVolume(0), -3906);
  EXPECT_EQ(s_.GetVolume(7), -3906);
  std::string f = file("a.wav", std::vector<int16_t>(100, 1));
  EXPECT_EQ(s_.Play(f.c_str(), 0, 0, 0), 0);  // no device yet
  EXPECT_EQ(s_.OpenDevice(nullptr), 1);
  EXPECT_EQ(s_.OpenDevice(nullptr), 0);  // already open
  EXPECT_EQ(s_.Play(f.c_str(), 4, 0, 0), 0);
  // A file that cannot be opened must leave the channel stopped.
  EXPECT_EQ(s_.Play((dir_ + "/none.wav").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(s_.Status(0), 2);
  EXPECT_EQ(s_.CloseDevice(), 1);
  EXPECT_EQ(s_.CloseDevice(), 0);
}

TEST_F(Streamer, ALoopedShortFileHasNoGapAtTheSeam) {
  auto data = tenThousandBytes();
  std::string f = file("loop.wav", data);
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  record();
  ASSERT_EQ(s_.Play(f.c_str(), 1, 0, 1), 1);
  EXPECT_EQ(s_.Status(1), 0);
  EXPECT_EQ(s_.GetVolume(1), 0);
  Sleep(6000);  // three whole buffers, each half filled by four or five passes
  EXPECT_EQ(s_.Status(1), 0);
  auto st = platform::sound::recordedSamples();
  auto l = left(st), r = right(st);
  size_t k = firstNonZero(l);
  ASSERT_LT(k, (size_t)10);
  // At least five of the six seconds must have been recorded; this also keeps the subtraction in
  // the loop below from wrapping.
  ASSERT_GT(l.size(), k + 5 * 22050);
  for (size_t i = 0; i + k < l.size() - 100; ++i) {
    ASSERT_EQ(l[k + i], data[i % data.size()]) << "frame " << i;
    // The file is mono and has to come out the same on both sides.
    ASSERT_EQ(r[k + i], l[k + i]) << "frame " << i;
  }
}

TEST_F(Streamer, AFileShorterThanAHalfPlaysOnceThenStops) {
  auto data = tenThousandBytes();
  std::string f = file("once.wav", data);
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  record();
  ASSERT_EQ(s_.Play(f.c_str(), 0, 0, 0), 1);
  // A half lasts one second here. The refill at about one second finds no data and writes silence,
  // and the one at about two seconds stops the channel.
  waitStopped(0, 10000);
  EXPECT_EQ(s_.Status(0), 2);
  EXPECT_EQ(s_.GetVolume(0), -3906);
  auto l = left(platform::sound::recordedSamples());
  size_t k = firstNonZero(l);
  ASSERT_LT(k, (size_t)10);
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(l[k + i], data[i]) << i;
  // Nothing may follow the data, neither a repeat nor leftovers of the buffer.
  for (size_t i = k + data.size(); i < l.size(); ++i) ASSERT_EQ(l[i], 0) << i;
  // The channel stops after the silence, within two buffers of the start.
  EXPECT_LT(l.size(), (size_t)(3 * 22050));
}

TEST_F(Streamer, PauseResumeAndVolume) {
  // Four seconds of sound, twice the length of the buffer, so the data cannot run out during the
  // case.
  std::string f = file("p.wav", std::vector<int16_t>(22050 * 4, 10000));
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  ASSERT_EQ(s_.Play(f.c_str(), 2, -2000, 0), 1);
  EXPECT_EQ(s_.GetVolume(2), -2000);
  record();
  Sleep(100);
  s_.Pause(2);
  EXPECT_EQ(s_.Status(2), 1);
  Sleep(500);
  auto l = left(platform::sound::recordedSamples());
  size_t playing = 0;
  for (int16_t v : l) playing += v == 1000;  // 10000 at -20 dB
  // 100 ms at 22,050 Hz are 2205 frames. The upper limit shows that the 500 ms spent paused added
  // no sound.
  EXPECT_GT(playing, 2000u);
  EXPECT_LT(playing, 2300u);
  s_.Resume(2);
  EXPECT_EQ(s_.Status(2), 0);
  s_.SetVolume(2, 0);
  EXPECT_EQ(s_.GetVolume(2), 0);
  Sleep(100);
  l = left(platform::sound::recordedSamples());
  // The newest frame is at full level, so both the resume and the new volume have reached the
  // output.
  EXPECT_EQ(l.back(), 10000);
  s_.Stop(2);
  EXPECT_EQ(s_.Status(2), 2);
  // A stopped channel ignores the call and goes on reporting -3906.
  s_.SetVolume(2, -100);
  EXPECT_EQ(s_.GetVolume(2), -3906);
}

TEST_F(Streamer, AStoppedChannelIsNoLongerPaused) {
  std::string f = file("p.wav", std::vector<int16_t>(22050 * 4, 300));
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  ASSERT_EQ(s_.Play(f.c_str(), 0, 0, 0), 1);
  s_.Pause(0);
  // Stop has to clear the pause as well, or the second Play would set up a silent buffer and
  // Status would return 1.
  s_.Stop(0);
  EXPECT_EQ(s_.Status(0), 2);
  record();
  ASSERT_EQ(s_.Play(f.c_str(), 0, 0, 0), 1);
  EXPECT_EQ(s_.Status(0), 0);
  Sleep(200);
  EXPECT_EQ(left(platform::sound::recordedSamples()).back(), 300);
}

TEST_F(Streamer, PlayingAgainReplacesTheChannelsFile) {
  std::string a = file("a.wav", std::vector<int16_t>(22050 * 4, 100));
  std::string b = file("b.wav", std::vector<int16_t>(22050 * 4, 200));
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  ASSERT_EQ(s_.Play(a.c_str(), 0, 0, 0), 1);
  Sleep(300);
  // Recording starts while the first file is still playing, so the frames around the change are in
  // it and the check skips the first ten.
  record();
  ASSERT_EQ(s_.Play(b.c_str(), 0, 0, 0), 1);
  // Half 0 is refilled after about one second. A reader still on the old file would bring back
  // samples of 100.
  Sleep(1500);  // past a refill
  auto l = left(platform::sound::recordedSamples());
  ASSERT_GT(l.size(), 30000u);
  for (size_t i = 10; i < l.size(); ++i) ASSERT_EQ(l[i], 200) << i;
}

// The build's first theme, streamed and recorded, is the file itself.
TEST_F(Streamer, ARecordedThemeMatchesItsFile) {
  std::string theme = std::string(RIDGEBACK_DATA_DIR) + "/theme1.wav";
  auto bytes = readFile(theme);
  ASSERT_GT(bytes.size(), 44u) << theme;
  riff::WaveImage img;
  // The in-memory reader supplies the expected samples, so the two ways of reading a file are
  // checked against each other.
  ASSERT_TRUE(riff::readWaveImage(bytes.data(), bytes.size(), &img));
  ASSERT_EQ(GetLe32(img.format.data() + 4), 22050u);
  ASSERT_EQ(GetLe16(img.format.data() + 2), 1);
  ASSERT_EQ(GetLe16(img.format.data() + 14), 16);
  size_t n = img.data.size() / 2;
  // The theme must last from 60 to 120 seconds; the wait of 130 seconds below is chosen to outlast
  // it.
  ASSERT_GE(n, (size_t)60 * 22050);
  ASSERT_LE(n, (size_t)120 * 22050);
  ASSERT_EQ(s_.OpenDevice(nullptr), 1);
  record();
  ASSERT_EQ(s_.Play(theme.c_str(), 0, 0, 0), 1);
  waitStopped(0, 130000);
  auto l = left(platform::sound::recordedSamples());
  size_t k = firstNonZero(l);
  ASSERT_LT(k, (size_t)22050);
  // The first sample may be 0 itself: line up on the first sound.
  size_t lead = 0;
  while (lead < n && GetLe16(img.data.data() + 2 * lead) == 0) ++lead;
  // k counts the delay before the sound plus the theme's own leading zeros, so taking lead away
  // gives the frame where the theme starts.
  ASSERT_GE(k, lead);
  size_t start = k - lead;
  ASSERT_GE(l.size(), start + n);
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(l[start + i], (int16_t)GetLe16(img.data.data() + 2 * i)) << "sample " << i;
}

TEST_F(Streamer, AFileEndingInsideASampleFrameLoopsInStep) {
  // Data chunks that end part of the way into a frame: the stray bytes are
  // dropped, so every pass starts on a whole frame, channel by channel.
  struct Case {
    int channels;
    int frames;
    int stray;  // bytes after the last whole frame
  } cases[] = {{1, 1000, 1}, {2, 750, 1}, {2, 750, 2}, {2, 750, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.channels << " channels, " << k.stray << " stray bytes");
    std::vector<int16_t> samples((size_t)k.frames * k.channels);
    // Samples at even places rise and those at odd places fall, so swapped stereo channels cannot
    // pass for the right ones.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)(1000 + i * (i % 2 ? -3 : 5));
    std::vector<uint8_t> bytes = wav16(samples, 22050, k.channels);
    uint32_t data = (uint32_t)(samples.size() * 2 + k.stray);
    // The stray value differs from silence, so a stray byte that was played would spoil the
    // comparison.
    for (int i = 0; i < k.stray; ++i) bytes.push_back(0x7F);
    if (data & 1) bytes.push_back(0);  // the chunk's pad byte
    auto put = [&](size_t at, uint32_t v) {
      for (int b = 0; b < 4; ++b) bytes[at + b] = (uint8_t)(v >> (8 * b));
    };
    // wav16 wrote sizes for whole frames only. The form's size now takes in the stray and pad
    // bytes, while the data size counts the stray bytes but not the pad.
    put(4, (uint32_t)bytes.size() - 8);
    put(40, data);
    std::string path = dir_ + "/odd.wav";
    ASSERT_TRUE(writeFile(path, bytes));
    WAVE w;
    ASSERT_EQ(w.Open(path.c_str()), 1);
    // In the last case 3003 bytes of data with 4-byte frames lose 3 and leave 3000.
    EXPECT_EQ(w.DataSize(), samples.size() * 2);
    // Three and a half passes, read in pieces that do not divide the file.
    std::vector<int16_t> got(samples.size() * 7 / 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(got.data());
    size_t total = got.size() * 2, done = 0;
    while (done < total) {
      // 1234 is not a multiple of 4, so in stereo a request can end inside a frame and the next
      // must carry on from there.
      unsigned n = (unsigned)std::min<size_t>(1234, total - done);
      ASSERT_EQ(w.ReadLooping(out + done, n), n);
      done += n;
    }
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], samples[i % samples.size()]) << "sample " << i;
  }
}
