#include <gtest/gtest.h>

#include "vosk/host/glue.h"
#include "music.h"
#include "streamer.h"
#include "test_util.h"

using namespace soundtest;

// Without a theme file anywhere the rotation starts nothing and stays quiet.
TEST(NoMusic, NoThemeFileAnywhere) {
  std::string dir = makeTempDir();
  useRunFolder(dir, "");
  GlueApp.SetCD(-1);
  AMusic = new Music;
  for (int i = 0; i < 50; ++i) {
    Music::DoMusic(1);
    ASSERT_EQ(TheWaveStreamer().Status(0), 2);
    Sleep(100);
  }
  EXPECT_EQ(playCD::stillPlaying(), 1);
  EXPECT_EQ(playCD::cdValid, 0);
  Music::DoMusic(0);
  playCD::cleanup();
  delete AMusic;
  AMusic = nullptr;
  removeTree(dir);
}
