/*
 * Drives the wave player with small files in a scratch folder and checks what comes out: the
 * recorded mix, the state of the buffers and the table records. The fixture writes the files,
 * installs a zeroed table and points the settings at the folder; a test then calls init, starts a
 * recording if it needs one, plays, and lets Sleep move the clock before it reads the mix.
 * Settings must be in place before init, because InitSound is what reads them. Played lengths are
 * checked by counting non-zero samples.
 */
#include "waves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "test_util.h"

using namespace soundtest;

namespace {

// Indexes into names in SetUp and so into table_; the order of both must match.
constexpr int kClick = 0, kLoop = 1, kBad = 2, kMissing = 3, kRamp = 4;
constexpr int kClickFrames = 2205;  // 100 ms

class Waves : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    ::mkdir((dir_ + "/Waves22").c_str(), 0755);
    writeFile(dir_ + "/Waves22/click.wav", wav16(std::vector<int16_t>(kClickFrames, 10000)));
    writeFile(dir_ + "/Waves22/loop.wav", wav16(std::vector<int16_t>(441, 8000)));
    auto bad = wav16(std::vector<int16_t>(100, 5));
    // The data size is at bytes 40 to 43 of the 44-byte header; 200 becomes 0x7F0000FF.
    bad[40] = 0xff;  // data size past the end
    bad[43] = 0x7f;
    writeFile(dir_ + "/Waves22/bad.wav", bad);
    std::vector<int16_t> ramp(4410);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (int16_t)(i + 1);
    writeFile(dir_ + "/Waves22/ramp.wav", wav16(ramp));
    // The pointers must start as null: loadWave takes a non-null pData for samples already read.
    std::memset(table_, 0, sizeof table_);
    const char* names[] = {"click", "loop", "bad", "missing", "ramp"};
    for (int i = 0; i < 5; ++i) {
      std::strcpy(table_[i].szName, names[i]);
      table_[i].dwPlayFlags = 16;
      table_[i].dwRewind = 1;
    }
    pWaveInfo = table_;
    iMaxWaves = 5;
    setup("[Shell]\r\nSound=On\r\nSoundVol=5\r\n");
  }
  void TearDown() override {
    // FinalSound walks the table, so it comes before the pointer is cleared; after a test that
    // already called it, it does nothing.
    FinalSound();
    platform::sound::stopRecording();
    pWaveInfo = nullptr;
    iMaxWaves = 0;
    removeTree(dir_);
  }
  void setup(const std::string& ini) { useRunFolder(dir_, ini); }
  std::string folder() const { return dir_ + "/Waves22"; }
  void init() { InitSound(folder().c_str()); }
  void record() { platform::sound::startRecording((dir_ + "/mix.wav").c_str()); }
  std::vector<int16_t> mix() { return platform::sound::recordedSamples(); }
  // The click is a constant 10000, so this count is the number of its frames that were heard; two
  // full plays give 4410.
  static int nonZero(const std::vector<int16_t>& ch) {
    int n = 0;
    for (int16_t s : ch) n += s != 0;
    return n;
  }

  std::string dir_;
  WAVEINFO table_[5];
};

}  // namespace

// Level 0 follows the formula here; only SetSoundVolume turns it into silence.
TEST(SoundVolume, LevelsGiveHundredthsOfADecibel) {
  struct {
    int level;
    LONG volume;
  } cases[] = {{0, -2500}, {1, -2000}, {2, -1500}, {3, -1000}, {4, -500}, {5, 0}};
  for (auto& c : cases) EXPECT_EQ(VolumeForLevel(c.level), c.volume) << c.level;
}

TEST_F(Waves, CommonVolumeComesFromTheSettings) {
  setup("[Shell]\r\nSound=On\r\nSoundVol=1\r\n");
  init();
  ASSERT_NE(lpDS, nullptr);
  EXPECT_EQ(GetCommonSoundVolume(), -2000);
  record();
  EXPECT_EQ(PlayWave(kClick, 0), 1);
  Sleep(200);
  auto l = left(mix());
  ASSERT_GT(l.size(), (size_t)kClickFrames);
  // 10000 at -20 dB.
  int peak = 0;
  for (int16_t s : l) peak = std::max(peak, (int)s);
  EXPECT_EQ(peak, 1000);
  SetSoundVolume(5);
  EXPECT_EQ(GetCommonSoundVolume(), 0);
  SetSoundVolume(0);
  EXPECT_EQ(GetCommonSoundVolume(), -10000);
}

// With neither key present, Sound falls back to On and SoundVol to 4.
TEST_F(Waves, DefaultLevelIsFour) {
  setup("[Shell]\r\n");
  init();
  EXPECT_NE(lpDS, nullptr);
  EXPECT_EQ(GetCommonSoundVolume(), -500);
}

TEST_F(Waves, FullVolumePlaysTheSamplesAsTheyAre) {
  init();
  record();
  PlayWave(kClick, 0);
  Sleep(300);
  auto st = mix();
  auto l = left(st), r = right(st);
  // The recording is longer than the click, so the exact count also shows that it played once and
  // ended.
  EXPECT_EQ(nonZero(l), kClickFrames);
  for (size_t i = 0; i < l.size(); ++i) {
    ASSERT_TRUE(l[i] == 0 || l[i] == 10000) << i;
    ASSERT_EQ(l[i], r[i]) << i;
  }
}

TEST_F(Waves, SoundStaysOffUnlessTheSettingIsExactlyOn) {
  for (const char* v : {"on", "ON", "Off", "1"}) {
    setup(std::string("[Shell]\r\nSound=") + v + "\r\n");
    // lpDS is null in each round, so init goes through the test of the setting again and is not
    // cut short by an open device.
    init();
    EXPECT_EQ(lpDS, nullptr) << v;
    EXPECT_EQ(PlayWave(kClick, 0), 0) << v;
    EXPECT_EQ(SetWavePan(kClick, 0), 0);
    EXPECT_EQ(PlayWavePos(kClick, 0, 0, 0, 0), 0);
  }
}

// The play functions keep 0 for sound being off, so an index with nothing to play still gives 1.
TEST_F(Waves, NoWaveAndUnloadedWavesPlayNothingAndSucceed) {
  init();
  record();
  EXPECT_EQ(PlayWave(kNoWave, 0), 1);
  EXPECT_EQ(PlayWave(kBad, 0), 1);
  EXPECT_EQ(PlayWave(kMissing, 0), 1);
  EXPECT_EQ(PlayWave(200, 0), 1);  // past the table
  Sleep(100);
  EXPECT_EQ(table_[kBad].dwLoaded, 0u);
  EXPECT_EQ(table_[kMissing].dwLoaded, 0u);
  EXPECT_EQ(table_[kBad].pData, nullptr);
  EXPECT_EQ(table_[kClick].dwLoaded, 1u);
  EXPECT_EQ(table_[kClick].dwSize, (uint32_t)kClickFrames * 2);
  EXPECT_EQ(nonZero(mix()), 0);
  EXPECT_EQ(IsWavePlaying(kNoWave), 0);
  EXPECT_EQ(IsWavePlaying(kMissing), 0);
}

TEST_F(Waves, RepeatIntervalSuppressesARepeatedStart) {
  table_[kClick].dwRepeat = 500;
  init();
  Sleep(600);  // loading counts as a start
  record();
  EXPECT_EQ(PlayWave(kClick, 0), 1);
  Sleep(200);
  EXPECT_EQ(PlayWave(kClick, 0), 1);  // too soon: nothing plays
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), kClickFrames);
  // The refused start at 200 ms must not have moved dwLastStart: counted from there only 400 ms
  // would have passed, and the next start would be refused too.
  Sleep(200);  // 600 ms since the first start
  EXPECT_EQ(PlayWave(kClick, 0), 1);
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), 2 * kClickFrames);
}

TEST_F(Waves, WithoutARepeatIntervalEveryStartPlays) {
  init();
  record();
  PlayWave(kClick, 0);
  Sleep(200);
  PlayWave(kClick, 0);
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), 2 * kClickFrames);
}

TEST_F(Waves, PanLowersTheOtherSide) {
  init();
  record();
  EXPECT_EQ(PlayWaveEx(kClick, 0, -10000, 0, 0), 1);
  Sleep(200);
  auto st = mix();
  EXPECT_EQ(nonZero(left(st)), kClickFrames);
  EXPECT_EQ(nonZero(right(st)), 0);
  // The second recording has to start empty, or the 10000 of the first click would hide the
  // expected 1000 on the left.
  platform::sound::startRecording((dir_ + "/mix2.wav").c_str());
  PlayWaveEx(kClick, 0, 2000, 0, 0);  // right: the left side 20 dB down
  Sleep(200);
  st = mix();
  int maxL = 0, maxR = 0;
  for (int16_t s : left(st)) maxL = std::max(maxL, (int)s);
  for (int16_t s : right(st)) maxR = std::max(maxR, (int)s);
  EXPECT_EQ(maxL, 1000);
  EXPECT_EQ(maxR, 10000);
}

// No Sleep is needed between the cases: dwRepeat is 0, so each start is accepted and sets pan and
// volume on the buffer at once.
TEST_F(Waves, PositionedSoundsGetPanAndVolumeFromTheDistance) {
  init();
  LONG pan = 1, volume = 1;
  IDirectSoundBuffer* b = table_[kClick].pBuffer;
  ASSERT_NE(b, nullptr);
  struct {
    int x1, y1, x2, y2;
    LONG pan, volume;
  } cases[] = {
      {90, 95, 100, 100, -450, -675},     // 10 left of and 5 above the listener
      {100, 100, 100, 100, 0, -300},      // at the listener
      {105, 100, 100, 100, 225, -300},    // close: no louder than -300
      {600, 0, 100, 100, 10000, -2000},   // far right: limits
      {-500, 0, 100, 100, -10000, -2000},
  };
  for (auto& c : cases) {
    EXPECT_EQ(PlayWavePos(kClick, c.x1, c.y1, c.x2, c.y2), 1);
    b->GetPan(&pan);
    b->GetVolume(&volume);
    EXPECT_EQ(pan, c.pan) << c.x1 << "," << c.y1;
    EXPECT_EQ(volume, c.volume) << c.x1 << "," << c.y1;
  }
}

TEST_F(Waves, LoopingWavesDoNotCountAsPlaying) {
  init();
  EXPECT_EQ(PlayWave(kLoop, 1), 1);
  Sleep(100);
  DWORD status = 0;
  table_[kLoop].pBuffer->GetStatus(&status);
  EXPECT_EQ(status, (DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
  EXPECT_EQ(IsWavePlaying(kLoop), 0);
  StopWave(kLoop);
  EXPECT_EQ(PlayWave(kClick, 0), 1);
  Sleep(50);
  EXPECT_EQ(IsWavePlaying(kClick), 1);
  Sleep(100);
  EXPECT_EQ(IsWavePlaying(kClick), 0);
}

TEST_F(Waves, RewindStartsFromTheBeginning) {
  table_[kRamp].dwRewind = 0;
  init();
  IDirectSoundBuffer* b = table_[kRamp].pBuffer;
  PlayWave(kRamp, 0);
  Sleep(50);
  EXPECT_EQ(PauseWave(kRamp), 1);
  DWORD stoppedAt = 0;
  b->GetCurrentPosition(&stoppedAt, nullptr);
  // 50 ms at 22050 frames of 2 bytes is about 2205 bytes.
  EXPECT_GT(stoppedAt, 1000u);
  PlayWave(kRamp, 0);  // no rewind: goes on from there
  DWORD pos = 0;
  b->GetCurrentPosition(&pos, nullptr);
  EXPECT_GE(pos, stoppedAt);
  StopWave(kRamp);
  // start() reads dwRewind at each start, so a change after loading takes effect.
  table_[kRamp].dwRewind = 1;
  PlayWave(kRamp, 0);
  b->GetCurrentPosition(&pos, nullptr);
  EXPECT_LT(pos, 100u);
}

TEST_F(Waves, StartClassesHaveTheirOwnIntervals) {
  init();
  record();
  EXPECT_EQ(PlayWaveClass(kClick, 0, 2), 1);  // the class started at load: too soon
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), 0);
  // Brings the time since loading to 2200 ms, past the 2000 of class 2.
  Sleep(2000);
  EXPECT_EQ(PlayWaveClass(kClick, 0, 2), 1);
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), kClickFrames);
  EXPECT_EQ(PlayWaveClass(kClick, 0, 2), 1);  // again too soon
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), kClickFrames);
  // Class 1 has its own last start, from loading 2600 ms ago, so the recent start of class 2 does
  // not hold it back.
  PlayWaveClass(kClick, 0, 1);  // class 1 plays at -6 dB
  LONG volume = 0;
  table_[kClick].pBuffer->GetVolume(&volume);
  EXPECT_EQ(volume, -600);
  EXPECT_EQ(PlayWaveClass(kClick, 0, 0), 1);
}

TEST_F(Waves, SuspendedSoundComesBackWithoutReadingTheFiles) {
  init();
  SuspendSound();
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(table_[kClick].dwLoaded, 0u);
  EXPECT_NE(table_[kClick].pData, nullptr);
  EXPECT_EQ(table_[kClick].pBuffer, nullptr);
  EXPECT_EQ(PlayWave(kClick, 0), 0);
  removeTree(dir_);  // the files are gone
  // The new folder has no Waves22, so init finds nothing to read and can only load from the kept
  // samples. It also gives the recording a place to write.
  dir_ = makeTempDir();
  init();
  ASSERT_NE(lpDS, nullptr);
  EXPECT_EQ(table_[kClick].dwLoaded, 1u);
  record();
  PlayWave(kClick, 0);
  Sleep(200);
  EXPECT_EQ(nonZero(left(mix())), kClickFrames);
}

TEST_F(Waves, FinalSoundReleasesEverything) {
  init();
  PlayWave(kLoop, 1);
  FinalSound();
  EXPECT_EQ(lpDS, nullptr);
  for (auto& w : table_) {
    EXPECT_EQ(w.dwLoaded, 0u);
    EXPECT_EQ(w.pData, nullptr);
    EXPECT_EQ(w.pFormat, nullptr);
    EXPECT_EQ(w.pBuffer, nullptr);
  }
  EXPECT_EQ(platform::sound::deviceKind(), "");
}

TEST_F(Waves, FinalSoundAfterSuspendStillFreesTheSamples) {
  init();
  SuspendSound();
  // lpDS is already null, so the samples are freed by way of dataKept.
  FinalSound();
  for (auto& w : table_) EXPECT_EQ(w.pData, nullptr);
}

TEST_F(Waves, AMissingFolderLoadsNothingAndIsLookedForAgainAtTheNextStart) {
  const std::string kept = dir_ + "/kept";
  ASSERT_EQ(::rename(folder().c_str(), kept.c_str()), 0);
  init();
  ASSERT_NE(lpDS, nullptr);
  for (auto& w : table_) {
    EXPECT_EQ(w.dwLoaded, 0u);
    EXPECT_EQ(w.pData, nullptr);
  }
  EXPECT_EQ(PlayWave(kClick, 0), 1);  // nothing to play, and no failure
  // Needed before the second init: with the device still open InitSound returns before loading
  // anything.
  FinalSound();
  ASSERT_EQ(::rename(kept.c_str(), folder().c_str()), 0);
  init();
  EXPECT_EQ(table_[kClick].dwLoaded, 1u);
  EXPECT_EQ(table_[kRamp].dwLoaded, 1u);
  EXPECT_EQ(table_[kMissing].dwLoaded, 0u);
}
