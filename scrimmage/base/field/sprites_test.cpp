// The shipped animation sets, digits and palettes: they load, hold what
// the simulation times by, and draw the players as golden frames show them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "anim.h"
#include "field_palette.h"
#include "vosk/host/host.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/golden/golden.h"
#include "tools/figures/sheet.h"
#include "vm/screen.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

const char* kShipped[] = {"Anim8.dat",  "Anim8.ord",   "Anim16.dat",  "Anim16.ord", "numbers.raw",
                          "arcade.pal", "GFTEXT0.PAL", "MFTEXT0.PAL", "SFTEXT0.PAL"};

class Shipped : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    for (const char* name : kShipped) {
      std::string from = std::string(RIDGEBACK_DATA_DIR) + "/" + name, to = dataDir() + "/" + name;
      ASSERT_EQ(::symlink(from.c_str(), to.c_str()), 0) << name;
    }
  }
  void TearDown() override {
    ReleaseAnims();
    CurrentFieldLook() = FieldLook();
    WorkFolder::TearDown();
  }
};

}  // namespace

TEST_F(Shipped, BothSetsLoadWithTheSameFramesAndTheNamedOnes) {
  int frames[2][kSequenceCount];
  for (int set = 0; set < 2; ++set) {
    LoadAnimSet(set == 0 ? 8 : 16);
    ASSERT_NO_THROW(LoadAnimData());
    EXPECT_EQ(AnimDirections(), set == 0 ? 8 : 16);
    for (int s = 0; s < kSequenceCount; ++s) {
      frames[set][s] = SequenceFrames(s);
      AnimState a;
      a.Init(false);
      a.SetSequence(s);
      EXPECT_GT(std::strlen(a.SequenceName()), 0u) << s;
      EXPECT_LE(std::strlen(a.SequenceName()), 8u) << s;
    }
  }
  for (int s = 0; s < kSequenceCount; ++s) EXPECT_EQ(frames[0][s], frames[1][s]) << "sequence " << s;
  // The frames the simulation times its events by: the release of a pass
  // (0 at 3, on the run 91-93 at 2), the handoff's exchange, the snap, the
  // spike, the kick and the punt; a block that is set back one or two
  // frames; the first five frames of getting up after a dive.
  struct Named {
    int sequence, frame;
  };
  for (Named n : std::vector<Named>{{0, 3}, {91, 3}, {92, 3}, {93, 3}, {4, 2}, {60, 3}, {64, 7}, {67, 2}, {70, 4},
                                    {37, 2}, {39, 2}, {51, 2}, {20, 4}})
    EXPECT_GT(frames[0][n.sequence], n.frame) << "sequence " << n.sequence;
  // A pair's two figures, and a mirrored sequence and its twin, go frame
  // for frame.
  for (int s = 0; s < kSequenceCount; ++s)
    if (IsColourSwapSequence(s)) {
      EXPECT_EQ(frames[0][s], frames[0][s - 1]) << s;
    }
}

TEST_F(Shipped, EveryFrameDrawsFromEveryDirection) {
  golden::OpenTestScreen();
  sModule = 3;
  figures::UseSheetTeams();
  LoadFieldPalette();
  for (int directions : {8, 16}) {
    LoadAnimSet(directions);
    LoadAnimData();
    for (int s = 0; s < kSequenceCount; ++s) {
      AnimState a;
      a.Init(s % 2 == 0);
      a.SetSequence(s);
      for (int f = 0; f < a.frameCount; ++f)
        for (int d = 0; d < directions; ++d) {
          a.frame = (uint8_t)f;
          // Around the feet at (320, 300): cells reach at most 128 pixels.
          for (int y = 170; y < 430; ++y) std::memset(vm_dstptr + y * 640 + 190, 0, 260);
          int top = a.Draw({320, 300}, 0, (uint8_t)(d * 256 / directions), 1024, 88, 7);
          ASSERT_GE(top, 172) << s << " " << f << " " << d;
          int drawn = 0;
          for (int y = 170; y < 430; ++y)
            for (int x = 190; x < 450; ++x) drawn += vm_dstptr[y * 640 + x] != 0;
          // A player at full size covers some hundreds of pixels.
          ASSERT_GT(drawn, 300) << "sequence " << s << " frame " << f << " direction " << d;
        }
    }
  }
  sModule = 1;
}

TEST_F(Shipped, TheDigitsAndThePalettes) {
  std::string digits = readFile(dataDir() + "/numbers.raw");
  ASSERT_EQ(digits.size(), (size_t)kNumbersRawBytes);
  for (int d = 0; d < 10; ++d) {
    int ink = 0;
    for (int i = 0; i < 72; ++i) {
      uint8_t v = (uint8_t)digits[(size_t)(d * 72 + i)];
      ASSERT_LE(v, 1);
      ink += v;
    }
    EXPECT_GT(ink, 14) << d;
  }
  // The 1 keeps its first column clear: the tens of 10-19 lose nothing.
  for (int y = 0; y < kDigitHeight; ++y) EXPECT_EQ(digits[(size_t)(72 + y * kDigitWidth)], 0) << y;
  FieldLook& look = CurrentFieldLook();
  look.shown = true;
  for (int surface = 0; surface < 4; ++surface) {
    look.surface = surface;
    ASSERT_NO_THROW(BuildFieldPalette()) << surface;
    // The sprites' fixed colours are not the surface's.
    const uint8_t* p = FieldPalette();
    EXPECT_NE(std::memcmp(p + 3 * 224, p + 3 * 150, 3), 0);
  }
}

// ---- golden frames --------------------------------------------------------------

namespace {

class Golden : public Shipped {
 protected:
  void SetUp() override {
    Shipped::SetUp();
    golden::OpenTestScreen();
    sModule = 3;
    figures::UseSheetTeams();
    LoadFieldPalette();
    LoadAnimSet(8);
    LoadAnimData();
    // A grass field to stand on.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) vm_dstptr[y * 640 + x] = (uint8_t)(150 + ((x / 3 + y / 2) * 7 % 5 == 0));
  }
  void TearDown() override {
    sModule = 1;
    Shipped::TearDown();
  }
  void draw(int sequence, int frame, bool team0, int x, int y, int facing, int scale, int number, int partner = 0) {
    AnimState a;
    a.Init(team0);
    a.SetSequence(sequence);
    a.frame = (uint8_t)frame;
    a.Draw({(int16_t)x, (int16_t)y}, 0, (uint8_t)facing, scale, number, partner);
  }
  ::testing::AssertionResult golden(const char* name, int x, int y, int w, int h) {
    std::vector<uint8_t> crop((size_t)w * h);
    for (int r = 0; r < h; ++r) std::memcpy(&crop[(size_t)r * w], vm_dstptr + (y + r) * 640 + x, (size_t)w);
    return golden::MatchesGolden(name, w, h, crop.data(), BufferHeader.bmiColors);
  }
};

}  // namespace

TEST_F(Golden, StandingAndRunningPlayersOfBothTeams) {
  // Standing (21) seen from the front and running (34) seen from behind,
  // team 1 and team 0, numbers 7, 23 and 88, full size and a quarter.
  const int numbers[] = {7, 23, 88};
  int x = 40;
  for (int team = 0; team < 2; ++team)
    for (int i = 0; i < 3; ++i) {
      draw(21, 0, team == 1, x, 120, 128, 1024, numbers[i]);
      draw(34, (i * 2) % 6, team == 1, x, 240, 0, 1024, numbers[i]);
      draw(21, 0, team == 1, x, 290, 128, 256, numbers[i]);
      draw(34, (i * 2) % 6, team == 1, x + 20, 290, 0, 256, numbers[i]);
      x += 100;
    }
  EXPECT_TRUE(golden("sprites_players", 0, 0, 640, 300));
}

TEST_F(Golden, APairedTackle) {
  // The head-on tackle frame by frame: team 1 tackling team 0's carrier.
  for (int f = 0; f < 6; ++f) draw(24, f, false, 60 + f * 100, 200, 64, 1024, 55, 32);
  EXPECT_TRUE(golden("sprites_tackle", 0, 60, 640, 200));
}

TEST_F(Golden, AMirrorTwinReadsItsNumberTheRightWayRound) {
  // The juke (7) and its mirror (8) from behind, both showing 23 on the
  // back; the twin's cells are drawn mirrored and its maps mirrored back.
  for (int f = 0; f < 5; ++f) {
    draw(7, f, false, 60 + f * 110, 120, 0, 1024, 23);
    draw(8, f, false, 60 + f * 110, 240, 0, 1024, 23);
  }
  EXPECT_TRUE(golden("sprites_mirror", 0, 0, 640, 260));
}

TEST_F(Golden, TwentyTwoPlayersOfTwoTeams) {
  // An offence (team 1) in a pro set facing up the screen and a defence
  // (team 0) facing it, drawn far to near as the scene draws them.
  struct Man {
    int x, y, sequence, facing, number;
    bool team0;
  };
  std::vector<Man> men = {
      // defence, farther away
      {140, 150, 62, 128, 91, true}, {230, 150, 62, 128, 97, true}, {320, 150, 62, 128, 72, true},
      {410, 150, 62, 128, 99, true}, {500, 150, 62, 128, 94, true}, {200, 120, 61, 128, 52, true},
      {320, 115, 61, 128, 55, true}, {440, 120, 61, 128, 58, true}, {70, 130, 21, 128, 24, true},
      {570, 130, 21, 128, 21, true}, {320, 70, 21, 128, 20, true},
      // offence, nearer
      {180, 250, 31, 0, 77, false}, {250, 250, 31, 0, 66, false}, {320, 250, 60, 0, 53, false},
      {390, 250, 31, 0, 64, false}, {460, 250, 31, 0, 75, false}, {530, 255, 33, 0, 88, false},
      {320, 300, 57, 0, 12, false}, {290, 360, 21, 0, 32, false}, {360, 360, 21, 0, 28, false},
      {60, 265, 21, 16, 80, false}, {600, 265, 21, 240, 84, false}};
  std::sort(men.begin(), men.end(), [](const Man& a, const Man& b) { return a.y < b.y; });
  for (const Man& m : men) {
    int scale = 560 + (m.y - 60) * 2;
    draw(m.sequence, 0, m.team0, m.x, m.y, m.facing, scale, m.number);
  }
  EXPECT_TRUE(golden("sprites_22_players", 0, 0, 640, 400));
}
