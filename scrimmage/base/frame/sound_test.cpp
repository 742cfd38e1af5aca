/*
 * Plays sounds through the global GameSound and judges them by a recording of the host's mix, by
 * IsDone or by the wave player's globals. The fixture writes waves of one constant level into a
 * temporary working folder, so the peak of a recording shows directly what volume and pan did to
 * them. A test that listens calls init first, then record, then plays and sleeps while the wave is
 * mixed. GameSound, the wave table and fAppActive outlive a test, so TearDown shuts the sound down
 * and clears the flag. The tests outside the fixture compare the name table and the built wave
 * files.
 */
#include "sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"
#include "vosk/host/host.h"
#include "random.h"
#include "sound/riff.h"
#include "sound/test_util.h"
#include "sound/waves.h"
#include "win.h"

using namespace soundtest;

namespace {

constexpr int kFrames = 2205;  // 100 ms

// A working folder with "Waves22" holding test waves for some ids, and its
// own settings.
class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    ::mkdir("Waves22", 0755);
    // Samples of constant 10000 make the gain readable from a peak: 1000 in the recording means a
    // factor of 0.1.
    for (int id : {kWaveTab, kWaveClick, kWaveCrowd, kWaveCheer, kWaveBoo, 122, 192})
      wave(id, std::vector<int16_t>(kFrames, 10000));
    // The blocking sounds last three times as long, so one is still playing when playingBlock asks
    // for it right after the start.
    for (int k = 0; k < 8; ++k) wave(kWaveFirstBlock + k, std::vector<int16_t>(kFrames * 3, 5000));
    fAppActive = 1;
  }
  void TearDown() override {
    // The sound is shut down while its working folder is still current; the folder is removed
    // last, after the process has stepped out of it. When stepping back fails, the folder is left
    // in place.
    GameSound.Shutdown();
    platform::sound::stopRecording();
    fAppActive = 0;
    if (::chdir(old_.c_str()) != 0) return;
    removeTree(dir_);
  }
  // The path is relative, so this works only after SetUp has changed the working folder, and id
  // must be a named one, 0-192.
  void wave(int id, const std::vector<int16_t>& samples) {
    writeFile(std::string("Waves22/") + kWaveNames[id] + ".wav", wav16(samples));
  }
  // The arcade text lands under [Arcade], so an empty string leaves SoundVol at its default. The
  // settings must be written before Init, which takes the volume step from them.
  void init(const std::string& arcade) {
    useRunFolder(dir_, "[Shell]\r\nSound=On\r\n[Arcade]\r\n" + arcade);
    GameSound.Init(22);
    ASSERT_NE(lpDS, nullptr);
  }
  void record() { platform::sound::startRecording((dir_ + "/mix.wav").c_str()); }
  // Each sample is widened to int before abs, so -32768 gives 32768 and does not overflow. An
  // empty channel gives 0.
  static int peak(const std::vector<int16_t>& ch) {
    int p = 0;
    for (int16_t s : ch) p = std::max(p, std::abs((int)s));
    return p;
  }
  // The block wave that plays now, or -1.
  static int playingBlock() {
    for (int k = 0; k < 8; ++k)
      if (!GameSound.IsDone(kWaveFirstBlock + k)) return k;
    return -1;
  }
  std::string dir_, old_;
};

// Reads "id name" lines into a list indexed by id. Blank lines, # lines and ids outside 0-192 are
// passed over; an id the file lacks keeps an empty name, which then shows as a mismatch in the
// comparison.
std::vector<std::string> tableNames(const std::string& path) {
  std::vector<std::string> names(193);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    int id;
    std::string name;
    if (w >> id >> name && id >= 0 && id < 193) names[(size_t)id] = name;
  }
  return names;
}

}  // namespace

TEST(WaveTable, NamesAndRecords) {
  std::set<std::string> distinct(kWaveNames, kWaveNames + kWaveNamedCount);
  // 193 ids but 190 names: three entries repeat a name used by another id, 112 and 181 being one
  // such pair.
  EXPECT_EQ(distinct.size(), 190u);
  for (const char* n : kWaveNames) EXPECT_LE(std::strlen(n), 8u) << n;
  EXPECT_STREQ(kWaveNames[112], "p_pass");
  EXPECT_STREQ(kWaveNames[181], "p_pass");  // one file, heard with every pass
  EXPECT_STREQ(kWaveNames[122], "r_first");
  EXPECT_STREQ(kWaveNames[150], "r_whist2");
  EXPECT_STREQ(kWaveNames[151], "crowd");
  EXPECT_STREQ(kWaveNames[184], "horn");
  EXPECT_STREQ(kWaveNames[192], "rplyxprt");
  // The data table that makes the files names every id the same way.
  std::vector<std::string> table = tableNames(std::string(RIDGEBACK_SOURCE_DIR) + "/data/scrimmage/waves.txt");
  for (int id = 0; id < kWaveNamedCount; ++id) EXPECT_EQ(table[(size_t)id], kWaveNames[id]) << id;
}

TEST(WaveTable, TheBuildsWavesAreThereAtBothRates) {
  for (int rate : {11025, 22050}) {
    std::string folder = std::string(RIDGEBACK_RUN_DIR) + (rate == 11025 ? "/Waves11/" : "/Waves22/");
    for (const char* n : kWaveNames) {
      std::vector<uint8_t> bytes = readFile(folder + n + ".wav");
      riff::WaveImage w;
      ASSERT_TRUE(riff::readWaveImage(bytes.data(), bytes.size(), &w)) << folder << n;
      // The offsets are those of the standard wave format block: format tag at 0, channels at 2,
      // sample rate at 4, bits per sample at 14.
      EXPECT_EQ(GetLe16(w.format.data()), 1) << n;       // PCM
      EXPECT_EQ(GetLe16(w.format.data() + 2), 1) << n;   // mono
      EXPECT_EQ(GetLe32(w.format.data() + 4), (uint32_t)rate) << n;
      EXPECT_EQ(GetLe16(w.format.data() + 14), 16) << n;
      EXPECT_GT(w.data.size(), 200u) << n;
    }
  }
  // The crowd beds loop without a click: the step from the last sample back
  // to the first is no bigger than the bed's own steps.
  for (int id = 151; id <= 160; ++id) {
    std::vector<uint8_t> bytes = readFile(std::string(RIDGEBACK_RUN_DIR) + "/Waves22/" + kWaveNames[id] + ".wav");
    riff::WaveImage w;
    ASSERT_TRUE(riff::readWaveImage(bytes.data(), bytes.size(), &w));
    size_t n = w.data.size() / 2;
    // GetLe16 delivers the two bytes unsigned; the cast to int16_t brings back the sign before the
    // differences are taken.
    auto s = [&](size_t i) { return (int)(int16_t)GetLe16(w.data.data() + 2 * i); };
    double mean = 0;
    int biggest = 0;
    for (size_t i = 1; i < n; ++i) {
      mean += std::abs(s(i) - s(i - 1));
      biggest = std::max(biggest, std::abs(s(i) - s(i - 1)));
    }
    mean /= (double)(n - 1);
    // The seam may be as large as three mean steps or half the biggest step, whichever is more.
    // With a mean of 40 and a biggest step of 300 the limit is 150.
    EXPECT_LE(std::abs(s(0) - s(n - 1)), std::max(3 * mean, 0.5 * biggest)) << kWaveNames[id];
  }
}

TEST_F(Sounds, TheTableIsInstalled) {
  init("");
  EXPECT_EQ(iMaxWaves, 236);
  ASSERT_EQ(pWaveInfo, GameSound.table());
  EXPECT_STREQ(pWaveInfo[43].szName, "g_blue");
  // The table is checked over its full 236 records, although only the first 193 carry a name; the
  // rest must hold an empty one.
  for (int i = 0; i < 236; ++i) {
    EXPECT_EQ(pWaveInfo[i].dwRepeat, 0u);
    EXPECT_EQ(pWaveInfo[i].dwPlayFlags, 16u);
    EXPECT_EQ(pWaveInfo[i].dwRewind, 1u);
    if (i >= 193) {
      EXPECT_EQ(pWaveInfo[i].szName[0], 0);
    }
  }
  EXPECT_STREQ(GameSound.folder(), "Waves22");
  EXPECT_EQ(GameSound.volumeStep(), 1);  // the default 2, less one
  EXPECT_EQ(pWaveInfo[kWaveTab].dwLoaded, 1u);
  // Shutdown has to take the table away from the wave player as well, or pWaveInfo would go on
  // pointing at it.
  GameSound.Shutdown();
  EXPECT_EQ(pWaveInfo, nullptr);
  EXPECT_FALSE(GameSound.initialised());
  // The fixture makes no Waves11 folder, so this also shows that Init settles the folder name
  // without finding a wave there.
  GameSound.Init(11);
  EXPECT_STREQ(GameSound.folder(), "Waves11");
}

TEST_F(Sounds, VolumeStepOnePlaysTwentyDecibelsDown) {
  init("SoundVol=1\r\n");
  EXPECT_EQ(GameSound.volumeStep(), 0);
  record();
  // Volume 5 selects the user's step, here 0. That is -2000 hundredths of a decibel, a factor of
  // 0.1, so 10000 comes out as 1000.
  GameSound.Play(kWaveTab, 1, 5);
  Sleep(200);
  auto st = platform::sound::recordedSamples();
  EXPECT_EQ(peak(left(st)), 1000);  // 2000 hundredths of a decibel below full
  EXPECT_EQ(peak(right(st)), 1000);
  // The step is the setting less one, held within 0-4: 9 would give 8 and becomes 4, -3 would give
  // -4 and becomes 0.
  struct {
    const char* setting;
    int step;
  } steps[] = {{"SoundVol=0\r\n", 0}, {"SoundVol=5\r\n", 4}, {"SoundVol=9\r\n", 4}, {"SoundVol=-3\r\n", 0},
               {"SoundVol=3\r\n", 2}};
  for (auto& s : steps) {
    GameSound.Shutdown();
    init(s.setting);
    EXPECT_EQ(GameSound.volumeStep(), s.step) << s.setting;
  }
  // The scale is even, 500 hundredths of a decibel a step: step 2 gives -2000 + 2 * 500 = -1000.
  EXPECT_EQ(WaveVolumeForStep(0), -2000);
  EXPECT_EQ(WaveVolumeForStep(2), -1000);
  EXPECT_EQ(WaveVolumeForStep(4), 0);
}

TEST_F(Sounds, PanAndFullVolume) {
  init("SoundVol=5\r\n");
  record();
  GameSound.Play(kWaveClick, 0, 4);  // all the way left
  Sleep(200);
  auto st = platform::sound::recordedSamples();
  // At full volume the near side keeps the wave's own level, while the far side must fall more
  // than 20 decibels below it.
  EXPECT_EQ(peak(left(st)), 10000);
  EXPECT_LT(peak(right(st)), 1000);
}

TEST_F(Sounds, IdsBeyondTheTableAndAnInactiveProgram) {
  init("SoundVol=5\r\n");
  record();
  // 200 and 193 lie inside the table's 236 records but past the named ones. Play passes over them
  // in silence, whereas IsDone throws for the same ids.
  GameSound.Play(200, 1, 4);
  GameSound.Play(193, 1, 4);
  Sleep(150);
  EXPECT_EQ(peak(left(platform::sound::recordedSamples())), 0);  // nothing played
  EXPECT_THROW(GameSound.IsDone(200), AssertFailure);
  EXPECT_THROW(GameSound.IsDone(193), AssertFailure);
  EXPECT_TRUE(GameSound.IsDone(192));
  GameSound.Play(192, 1, 4);
  EXPECT_FALSE(GameSound.IsDone(192));
  // Inactivity changes only the answer, not the wave: once the flag is back, 192 still reads as
  // playing. The wave lasts 100 ms, so no Sleep may come between Play and these checks.
  fAppActive = 0;
  EXPECT_TRUE(GameSound.IsDone(192));  // every wave reads as done
  fAppActive = 1;
  EXPECT_FALSE(GameSound.IsDone(192));
  GameSound.Stop(192);
  EXPECT_TRUE(GameSound.IsDone(192));
}

TEST_F(Sounds, NoBlockingSoundTwiceInARow) {
  init("SoundVol=5\r\n");
  // A fixed seed makes the 120 choices the same in each run, so the check that all eight were
  // heard cannot fail by chance.
  PresentationRandom.Seed(7);
  std::set<int> heard;
  int last = -1;
  for (int i = 0; i < 120; ++i) {
    // Silences the sound of the round before, so that playingBlock can only find the new one.
    GameSound.StopAll();
    uint16_t before = PresentationRandom.DrawCount();
    GameSound.PlayBlockSound();
    // The draw counter has 16 bits and wraps; the difference cast back to 16 bits stays right
    // across the wrap, as 1 less 65535 gives 2.
    EXPECT_GE((uint16_t)(PresentationRandom.DrawCount() - before), 1);
    int now = playingBlock();
    ASSERT_GE(now, 0);
    EXPECT_NE(now, last) << i;
    heard.insert(now);
    last = now;
  }
  EXPECT_EQ(heard.size(), 8u);
}

TEST_F(Sounds, EnablingAndReactions) {
  init("SoundVol=5\r\n");
  GameSound.PlayCrowdReaction(true);
  EXPECT_FALSE(GameSound.IsDone(kWaveCheer));
  // Enable returns true for off, so the expectations on its result read the opposite way to its
  // argument.
  EXPECT_TRUE(GameSound.Enable(0));  // off: everything stops
  EXPECT_TRUE(GameSound.IsDone(kWaveCheer));
  GameSound.PlayCrowdReaction(false);
  EXPECT_TRUE(GameSound.IsDone(kWaveBoo));
  EXPECT_FALSE(GameSound.Enable(-1));  // toggled back on
  GameSound.PlayCrowdReaction(false);
  EXPECT_FALSE(GameSound.IsDone(kWaveBoo));
  GameSound.PlayTab();
  EXPECT_FALSE(GameSound.IsDone(kWaveTab));
  PlayUiClick(1);
  EXPECT_FALSE(GameSound.IsDone(kWaveClick));
  GameSound.Suspend();
  // Suspending gives the device up altogether, which leaves lpDS null until Resume opens it again.
  EXPECT_EQ(lpDS, nullptr);
  GameSound.Resume();
  EXPECT_NE(lpDS, nullptr);
}

TEST_F(Sounds, TheCrowdLoopAndItsGlide) {
  init("SoundVol=5\r\n");
  record();
  ToggleCrowd(1);
  EXPECT_TRUE(GameSound.crowdOn());
  Sleep(500);  // five times its length: it loops
  auto crowd = left(platform::sound::recordedSamples());
  // Also guards the end() - 2000 below, which needs at least that many samples.
  ASSERT_GT(crowd.size(), 10000u);
  // The tail lies well past the wave's single length of 2205 samples, so sound there proves the
  // loop. -1500 hundredths of a decibel is a factor of 0.1778.
  EXPECT_EQ(peak(std::vector<int16_t>(crowd.end() - 2000, crowd.end())), 1778);  // 10000 at level 20: -1500
  EXPECT_EQ(GameSound.crowdLevel(), 20);
  SetCrowdExcited(true);
  std::vector<int> levels;
  // The level climbs 3 at a time from 20 to 71, then to 73, 74, 75, 76 and 77, which takes 22
  // steps; the last three of the 25 change nothing.
  for (int i = 0; i < 25; ++i) {
    UpdateCrowdVolume();
    levels.push_back(GameSound.crowdLevel());
  }
  EXPECT_EQ(levels[0], 23);  // a quarter of the way, at most 3
  EXPECT_EQ(levels.back(), 77);  // (80 - 77) / 4 is 0: it rests there
  SetCrowdExcited(false);
  UpdateCrowdVolume();
  // Downward the same limit holds: a quarter of 20 - 77 is -14, cut to -3, so 77 becomes 74.
  EXPECT_EQ(GameSound.crowdLevel(), 74);
  ToggleCrowd(1);  // already on: nothing
  ToggleCrowd(-1);
  EXPECT_FALSE(GameSound.crowdOn());
  Sleep(100);
  crowd = left(platform::sound::recordedSamples());
  EXPECT_EQ(peak(std::vector<int16_t>(crowd.end() - 1000, crowd.end())), 0);  // stopped
  // The window messages' glide draws once per message.
  uint16_t before = PresentationRandom.DrawCount();
  // The crowd is off by now, so the draw is made for each message even with no loop to adjust.
  for (int i = 0; i < 10; ++i) GameSound.MessageStep();
  EXPECT_EQ((uint16_t)(PresentationRandom.DrawCount() - before), 10);
  GameSound.Resume();  // the crowd comes back only when it was on
  Sleep(100);
  crowd = left(platform::sound::recordedSamples());
  EXPECT_EQ(peak(std::vector<int16_t>(crowd.end() - 1000, crowd.end())), 0);
}

// The build's referee, played and recorded as a whole run records it.
TEST(ShippedWaves, ARefereesCallIsHisVoice) {
  std::string dir = makeTempDir();
  char buf[4096];
  std::string old = ::getcwd(buf, sizeof buf) ? buf : "/";
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  // Init looks for Waves22 in the working folder; the link lets it find the built waves while
  // settings and recording stay in the temporary folder.
  ASSERT_EQ(::symlink((std::string(RIDGEBACK_RUN_DIR) + "/Waves22").c_str(), "Waves22"), 0);
  ::setenv("RIDGEBACK_SOUND_RECORD", (dir + "/run.wav").c_str(), 1);
  useRunFolder(dir, "[Shell]\r\nSound=On\r\n[Arcade]\r\nSoundVol=5\r\n");
  fAppActive = 1;
  GameSound.Init(22);
  // The variable is read when the process first opens the device: after an
  // earlier test opened it, the recording starts here, to the same file.
  platform::sound::startRecording((dir + "/run.wav").c_str());
  // The on/off state lives in the process-wide GameSound, so it is set here and not taken from the
  // tests that ran before.
  GameSound.Enable(1);
  ASSERT_EQ(pWaveInfo[122].dwLoaded, 1u);
  GameSound.Play(122, 1, 4);
  EXPECT_FALSE(GameSound.IsDone(122));
  Sleep(2000);
  EXPECT_TRUE(GameSound.IsDone(122));
  GameSound.Shutdown();  // the device closes: the recording is written
  std::vector<uint8_t> run = readFile(dir + "/run.wav");
  riff::WaveImage mix;
  ASSERT_TRUE(riff::readWaveImage(run.data(), run.size(), &mix));
  std::vector<uint8_t> file = readFile(std::string(RIDGEBACK_RUN_DIR) + "/Waves22/r_first.wav");
  riff::WaveImage call;
  ASSERT_TRUE(riff::readWaveImage(file.data(), file.size(), &call));
  // Stereo frames of the mix; the call's samples, centred at full volume.
  size_t frames = mix.data.size() / 4, n = call.data.size() / 2;
  // Lines the mix up with the call by skipping the silence before it. This relies on the call's
  // own first sample not being zero.
  size_t first = 0;
  while (first < frames && GetLe16(mix.data.data() + 4 * first) == 0) ++first;
  // The same as first + n <= frames: the whole call must lie inside the mix, or the loop below
  // would read past its end. An all-silent mix fails here too.
  ASSERT_LT(first + n, frames + 1);
  double energy = 0;
  size_t same = 0, voiced = 0;
  for (size_t i = 0; i < n; ++i) {
    int want = (int16_t)GetLe16(call.data.data() + 2 * i);
    int l = (int16_t)GetLe16(mix.data.data() + 4 * (first + i));
    int r = (int16_t)GetLe16(mix.data.data() + 4 * (first + i) + 2);
    energy += (double)l * l;
    // A frame counts only when both channels equal the file's sample exactly, so any change of
    // gain or pan would show.
    same += l == want && r == want;
    voiced += std::abs(want) > 1000;
  }
  EXPECT_GT(std::sqrt(energy / (double)n), 1500.0);  // not silence
  EXPECT_GT(voiced, n / 4);
  // One sample in a hundred may differ: of 22050 samples, 220.
  EXPECT_GE(same, n - n / 100);  // the referee's recording itself
  ::unsetenv("RIDGEBACK_SOUND_RECORD");
  fAppActive = 0;
  if (::chdir(old.c_str()) != 0) return;
  removeTree(dir);
}
