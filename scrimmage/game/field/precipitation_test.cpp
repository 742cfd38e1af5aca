/*
 * Drives the particles through the public calls and compares their offsets before and after a
 * draw. The exact wrap positions depend on a counter that runs on from test to test, so the tests
 * check ranges and relations there, not fixed values.
 */
#include "scrimmage/game/field/precipitation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "tests/golden/golden.h"
#include "vm/vm.h"

namespace {

// A snapshot in particle order, so index i in two snapshots is the same particle.
std::vector<int32_t> offsets() {
  std::vector<int32_t> v;
  for (int i = 0; i < PrecipitationCount(); ++i) v.push_back(PrecipitationOffset(i));
  return v;
}

// The particle state and the motion are global, so both ends of a test put the motion back to
// falling; the fixed seed makes the scatter repeatable.
class Precipitation : public ::testing::Test {
 protected:
  void SetUp() override {
    golden::OpenTestScreen();
    PresentationRandom.Seed(99);
    SetPrecipitationMotion(1);
  }
  void TearDown() override { SetPrecipitationMotion(1); }
};

// 32 and 31 pin the boundary: the comparison is strict, so 32 itself still rains.
TEST_F(Precipitation, ThirtyTwoDegreesRains) {
  struct Case {
    int temperature;
    int count;
    bool snow;
  } cases[] = {{32, kRainParticles, false}, {31, kSnowParticles, true}, {-10, kSnowParticles, true},
               {90, kRainParticles, false}};
  for (const Case& c : cases) {
    ResetPrecipitation(c.temperature);
    EXPECT_EQ(PrecipitationCount(), c.count) << c.temperature;
    EXPECT_EQ(PrecipitationIsSnow(), c.snow) << c.temperature;
    for (int32_t at : offsets()) {
      ASSERT_GE(at, 0);
      ASSERT_LT(at, 477 * 640);
    }
  }
}

TEST_F(Precipitation, FallingStreaksAndFlakes) {
  ResetPrecipitation(60);
  std::memset(vm_dstptr, 0, 640 * 480);
  const std::vector<int32_t> before = offsets();
  DrawPrecipitation();
  const std::vector<int32_t> after = offsets();
  int moved = 0, wrapped = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    // Mirrors the step set by the reset: particle 0 falls 3 rows, particle 7 falls 10, particle 8
    // again 3.
    const int32_t step = ((int)(i % 8) + 3) * 640;
    if (after[i] == before[i] + step) ++moved;
    else if (after[i] < 640) ++wrapped;  // to the top row
    else ADD_FAILURE() << "particle " << i << " from " << before[i] << " to " << after[i];
    // The slowest particles wrap below row 236, the fastest below row 460.
    EXPECT_LE(after[i], kPrecipitationBottom - (6400 - step) * 32) << i;
  }
  EXPECT_GT(moved, 600);
  EXPECT_GT(wrapped, 0);
  // Snow drifts one pixel left for every sixteenth flake in turn.
  ResetPrecipitation(10);
  const std::vector<int32_t> s0 = offsets();
  DrawPrecipitation();
  const std::vector<int32_t> s1 = offsets();
  // Which sixteenth drifts depends on how many frames fell before, so the
  // test finds it: exactly one residue of the flake's number, all of it.
  int fell = 0;
  std::set<int> drifting;
  std::vector<bool> drifted(s0.size());
  for (size_t i = 0; i < s0.size(); ++i) {
    // The slowest flake that did not wrap is at least 3 x 640 - 1 = 1919 on, while a wrapped one
    // lands in 0 to 638, so 640 separates the two.
    if (s1[i] < 640) continue;  // wrapped to the top
    ++fell;
    const int32_t straight = s0[i] + ((int)(i % 8) + 3) * 640;
    drifted[i] = s1[i] == straight - 1;
    EXPECT_TRUE(drifted[i] || s1[i] == straight) << i;
    if (drifted[i]) drifting.insert((int)(i % 16));
  }
  EXPECT_GT(fell, 300);
  // The drift counter moves once a frame, not once a flake, so within one draw a single residue of
  // 16 can match.
  ASSERT_EQ(drifting.size(), 1u);
  for (size_t i = 0; i < s0.size(); ++i)
    if (s1[i] >= 640 && (int)(i % 16) == *drifting.begin()) { EXPECT_TRUE(drifted[i]) << i; }
  int flakes = 0;
  // Flakes can share a pixel or fall outside the drawn rows, so the bound is well under 1024.
  for (int i = 0; i < 640 * 480; ++i) flakes += vm_dstptr[i] == 34;
  EXPECT_GT(flakes, 700);
}

TEST_F(Precipitation, MotionZeroFreezes) {
  ResetPrecipitation(60);
  SetPrecipitationMotion(0);
  const std::vector<int32_t> before = offsets();
  // Motion 0 skips the move but still draws, so repeated frames must leave the offsets alone.
  for (int k = 0; k < 3; ++k) DrawPrecipitation();
  EXPECT_EQ(offsets(), before);
}

TEST_F(Precipitation, SteppingBackAndForward) {
  ResetPrecipitation(60);
  const std::vector<int32_t> start = offsets();
  SetPrecipitationMotion(-2);
  DrawPrecipitation();
  const std::vector<int32_t> back = offsets();
  SetPrecipitationMotion(2);
  DrawPrecipitation();
  const std::vector<int32_t> again = offsets();
  int same = 0, reentered = 0;
  for (size_t i = 0; i < start.size(); ++i) {
    const int32_t step = ((int)(i % 8) + 3) * 640;
    // Going back exactly to offset 0 still counts as inside; only a negative result re-enters at
    // the bottom.
    if (start[i] >= 2 * step) {
      EXPECT_EQ(back[i], start[i] - 2 * step) << i;
      // A particle that started below row 460 returns past the bottom limit on the way forward and
      // is wrapped to the top, so it cannot match its start.
      if (start[i] <= kPrecipitationBottom) {
        EXPECT_EQ(again[i], start[i]) << i;
        ++same;
      }
    } else {
      // Above the buffer's start: back in at the bottom rows.
      EXPECT_GE(back[i], kPrecipitationBottom) << i;
      EXPECT_LT(back[i], kPrecipitationBottom + 2559) << i;
      ++reentered;
    }
  }
  EXPECT_GT(same, 600);
  EXPECT_GT(reentered, 0);
  SetPrecipitationMotion(-1);
  DrawPrecipitation();
  for (int32_t at : offsets()) EXPECT_GE(at, 0);
}

TEST_F(Precipitation, AnUnknownMotionIsABrokenInvariant) {
  ResetPrecipitation(60);
  // 3 and -3 are the nearest values outside the range. The setter accepts them; the check comes at
  // the draw.
  SetPrecipitationMotion(3);
  EXPECT_THROW(DrawPrecipitation(), AssertFailure);
  SetPrecipitationMotion(-3);
  EXPECT_THROW(DrawPrecipitation(), AssertFailure);
}

}  // namespace
