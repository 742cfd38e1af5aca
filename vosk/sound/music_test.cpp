/*
 * Tests the music settings, the volume table and the life of a track: start, stop, pause, focus
 * loss and lookup on the disc. The Rotation tests drive Music::DoMusic and then read the
 * streamer's status on channel 0, where 0 means playing, 1 paused and 2 stopped. The rotation's
 * marks outlive a single test, so the tests here depend on no particular theme being drawn.
 */
#include "music.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "vosk/host/glue.h"
#include "platform/paths.h"
#include "streamer.h"
#include "music_fixture.h"
#include "test_util.h"

using namespace soundtest;


TEST(MusicSettings, EnableAndLevelFromTheSettings) {
  std::string dir = makeTempDir();
  struct {
    const char* ini;
    int16_t enable, level;
  } cases[] = {
      {"", 1, 5},
      {"[Shell]\r\nMusic=On\r\nMusicVol=9\r\n", 1, 5},
      {"[Shell]\r\nMusicVol=0\r\n", 1, 1},
      {"[Shell]\r\nMusicVol=-4\r\n", 1, 1},
      {"[Shell]\r\nMusicVol=3\r\n", 1, 3},
      {"[Shell]\r\nMusic=on\r\n", 0, 5},
      {"[Shell]\r\nMusic=Off\r\n", 0, 5},
  };
  // Music reads the settings in its constructor, so the run folder must be set before each object
  // is made.
  for (auto& c : cases) {
    useRunFolder(dir, c.ini);
    Music m;
    EXPECT_EQ(m.GetEnable(), c.enable) << c.ini;
    EXPECT_EQ(m.GetVolume(), c.level) << c.ini;
  }
  Music m;
  m.SetVolume(7);
  EXPECT_EQ(m.GetVolume(), 5);
  m.SetVolume(-1);
  EXPECT_EQ(m.GetVolume(), 1);
  // The last case's settings have the music off, so it is switched on before the toggles.
  m.SetEnable(1);
  EXPECT_EQ(m.Toggle(), 0);
  EXPECT_EQ(m.Toggle(), 1);
  removeTree(dir);
}

TEST(MusicSettings, VolumeLevels) {
  const int32_t expected[] = {-2000, -1500, -1000, -500, 0};
  for (int v = 1; v <= 5; ++v) EXPECT_EQ(MusicVolumeForLevel(v), expected[v - 1]);
}

TEST_F(Rotation, StoppingAndStartingAgainPlaysAnotherTrack) {
  platform::sound::startRecording((dir_ + "/mix.wav").c_str());
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  EXPECT_EQ(playCD::stillPlaying(), 1);
  EXPECT_EQ(TheWaveStreamer().GetVolume(0), 0);
  Sleep(50);
  Music::DoMusic(0);
  EXPECT_EQ(trackPlaying, nullptr);
  EXPECT_EQ(TheWaveStreamer().Status(0), 2);
  Sleep(500);
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  Sleep(200);
  // heard() starts a new entry after silence, so the gap makes two entries even if the same theme
  // is drawn twice.
  EXPECT_EQ(heard().size(), 2u);
}

TEST_F(Rotation, APausedTrackIsResumed) {
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  trackPlaying->pause();
  EXPECT_EQ(trackPlaying->checkPause(), 1);
  EXPECT_EQ(TheWaveStreamer().Status(0), 1);
  EXPECT_EQ(playCD::stillPlaying(), 1);
  // DoMusic resumes before it asks whether the track has ended, so the same object carries on.
  Music::DoMusic(1);
  EXPECT_EQ(trackPlaying->checkPause(), 0);
  EXPECT_EQ(TheWaveStreamer().Status(0), 0);
}

TEST_F(Rotation, OnlyOneTrackObjectAtATime) {
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  EXPECT_EQ(playCD::playTrack(1, -1), nullptr);
}

TEST_F(Rotation, MusicVolumeFollowsTheLevel) {
  AMusic->SetVolume(1);
  Music::DoMusic(1);
  EXPECT_EQ(TheWaveStreamer().GetVolume(0), -2000);
  AMusic->SetVolume(4);
  // Music::SetVolume only stores the level; this call passes it to the running track: (3 * 0.25 -
  // 1) * 2000 = -500.
  playCD::setVolume();
  EXPECT_EQ(TheWaveStreamer().GetVolume(0), -500);
}

TEST_F(Rotation, LosingTheFocusStopsTheTrackAndRegainingItStartsAnother) {
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  delete trackPlaying;
  trackPlaying = nullptr;
  // Leaves cdValid set, without which setFocus would return before opening the device.
  playCD::killFocus();
  EXPECT_EQ(TheWaveStreamer().Status(0), 2);
  EXPECT_EQ(TheWaveStreamer().CloseDevice(), 0);  // already closed
  playCD::setFocus();
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  EXPECT_EQ(TheWaveStreamer().Status(0), 0);
}

TEST_F(Rotation, ThemesAreFoundOnTheDataDisc) {
  // Nothing in the run folder; the themes are on the disc, the build's
  // data folder.
  ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 0);
  useRunFolder(makeTempDir(), "");
  // The drive is stored counting from A, so letter D becomes 3 and getTOC adds 'A' back.
  GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
  std::string disc = platform::dataFolder();
  if (!platform::fileExists((disc + "/theme1.wav").c_str())) GTEST_SKIP() << "no built themes in " << disc;
  Music::DoMusic(1);
  ASSERT_NE(trackPlaying, nullptr);
  EXPECT_EQ(TheWaveStreamer().Status(0), 0);
}
