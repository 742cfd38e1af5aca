#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "music_fixture.h"

using namespace soundtest;

TEST_F(Rotation, EveryCycleOfFivePlaysAllFiveThemes) {
  // The rotation's state lasts for the run: this program holds this test
  // alone, so the rotation starts fresh.
  const unsigned seed = 7;
  {
    std::srand(seed);
    platform::sound::startRecording((dir_ + "/mix.wav").c_str());
    run(150000);  // each theme lasts about two seconds
    Music::DoMusic(0);
    auto seq = heard();
    std::string text;
    for (int v : seq) text += std::to_string(v);
    SCOPED_TRACE(text);
    ASSERT_GE(seq.size(), 60u) << seed;
    // The first theme is not marked; the four after it differ.
    std::set<int> first(seq.begin() + 1, seq.begin() + 5);
    EXPECT_EQ(first.size(), 4u) << seed;
    // From then on each cycle of five holds every theme once.
    for (size_t c = 5; c + 5 <= seq.size(); c += 5) {
      std::set<int> cycle(seq.begin() + c, seq.begin() + c + 5);
      EXPECT_EQ(cycle.size(), 5u) << "seed " << seed << " cycle at " << c;
    }
  }
}

