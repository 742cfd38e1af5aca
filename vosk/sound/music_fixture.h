// The music tests' fixture: five short themes in a scratch run folder.
#pragma once

#include <gtest/gtest.h>

#include "vosk/host/glue.h"
#include "music.h"
#include "streamer.h"
#include "test_util.h"

namespace soundtest {

// Theme k holds 2000 samples of the value 1000 x (k + 1): the recorded mix
// then tells which theme played when.
class Rotation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    for (int k = 0; k < 5; ++k)
      writeFile(dir_ + "/" + kThemeFiles[k], wav16(std::vector<int16_t>(2000, (int16_t)(1000 * (k + 1)))));
    useRunFolder(dir_, "[Shell]\r\nMusic=On\r\nMusicVol=5\r\n");
    GlueApp.SetCD(-1);  // no data disc
    AMusic = new Music;
  }
  void TearDown() override {
    Music::DoMusic(0);
    playCD::cleanup();
    delete AMusic;
    AMusic = nullptr;
    platform::sound::stopRecording();
    removeTree(dir_);
  }
  // Runs the idle loop for ms of virtual time.
  void run(int ms) {
    for (int t = 0; t < ms; t += 100) {
      Music::DoMusic(1);
      Sleep(100);
    }
  }
  // The themes heard, in order.
  std::vector<int> heard() {
    std::vector<int> seq;
    int16_t prev = 0;
    for (int16_t v : left(platform::sound::recordedSamples())) {
      if (v && v != prev) seq.push_back(v / 1000 - 1);
      prev = v;
    }
    return seq;
  }

  std::string dir_;
};

}  // namespace soundtest
