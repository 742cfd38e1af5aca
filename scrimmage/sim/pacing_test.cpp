/*
 * Drives the frame pacing of a whole GameDriver on headless services and compares positions, tick
 * counts and clock readings with fixed numbers. The fixture's reset leaves a tick due, so the
 * first frame after it moves the simulation and the next two only show the rest of that movement.
 * Callbacks in g.steps stand in for the effects of a tick, and ticks are counted as differences of
 * the shared GameTickCounter, so its starting value does not matter.
 */
#include "test_players.h"
#include "pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_driver.h"
#include "headless_services.h"
#include "scrimmage/base/frame/timers.h"
#include "win.h"

namespace {

using namespace sim;

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    g.setup.mode = kModeExhibition;
    g.pace.Snapshot();  // outside a tick: a reset
  }
  int32_t Now() { return (int32_t)GetTickCount(); }

  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  // Declared last because it is built from the two services: members are constructed in
  // declaration order and destroyed in reverse.
  GameDriver g{frame, presentation};
};

TEST_F(Pacing, RemaindersAreShownOverThreeFrames) {
  const struct {
    int16_t move;
    // The steps fit a third cut toward zero, then half of the rest rounded down, then what is
    // left: -7 gives -2, the remaining -5 gives -3, and -2 is left.
    std::vector<int> steps;
  } cases[] = {{7, {2, 2, 3}}, {-7, {-2, -3, -2}}, {1, {0, 0, 1}}, {-1, {0, -1, 0}}, {9, {3, 3, 3}}, {0, {0, 0, 0}}};
  for (const auto& c : cases) {
    g.pace.Snapshot();
    g.steps.moveEverything = [&] { g.ball.x = (int16_t)(g.ball.x + c.move); };
    std::vector<int> shown;
    for (int frame = 0; frame < 3; ++frame) {
      const int16_t before = g.ball.x;
      g.pace.AdvanceFrame();
      shown.push_back(g.ball.x - before);
    }
    EXPECT_EQ(shown, c.steps) << c.move;
    // After the third frame the ball stands where the tick put it.
    EXPECT_EQ(g.pace.ballRemainder[0], 0);
  }
}

TEST_F(Pacing, PlayersAndTheBallMoveTogether) {
  BarePlayer players[kOnField];
  g.sides[1].onField = true;
  for (int i = 0; i < kOnField; ++i) {
    g.sides[1].players[i] = &players[i];
    players[i].x = (int16_t)(100 * i);
  }
  g.pace.playerRemainder[0][0] = 55;  // team 0 has nobody on the field: its slots stay
  g.steps.moveEverything = [&] {
    g.ball.y = (int16_t)(g.ball.y + 30);
    g.ball.z = (int16_t)(g.ball.z - 6);
    for (BarePlayer& p : players) {
      p.x = (int16_t)(p.x + 12);
      p.y = (int16_t)(p.y - 5);
    }
  };
  // One frame shows a third of the move: 30 / 3 = 10 for the ball, 300 + 12 / 3 = 304 for player
  // 3, and -5 / 3 cut toward zero, -1, for his y.
  g.pace.AdvanceFrame();
  EXPECT_EQ(g.ball.y, 10);
  EXPECT_EQ(g.ball.z, -2);
  EXPECT_EQ(players[3].x, 304);
  EXPECT_EQ(players[3].y, -1);
  g.pace.AdvanceFrame();
  g.pace.AdvanceFrame();
  EXPECT_EQ(g.ball.y, 30);
  EXPECT_EQ(g.ball.z, -6);
  EXPECT_EQ(players[10].x, 1012);
  EXPECT_EQ(players[10].y, -5);
  EXPECT_EQ(g.pace.playerRemainder[0][0], 55);
}

TEST_F(Pacing, PlayersBuiltInATickDoNotSlide) {
  BarePlayer old, fresh;
  old.x = 0;
  g.sides[0].onField = true;
  g.sides[0].players[0] = &old;
  g.steps.moveEverything = [&] {
    // A new play: the player is placed far away and the snapshot re-taken.
    fresh.x = 2000;
    fresh.y = -3000;
    g.sides[0].players[0] = &fresh;
    // The new position becomes the starting point of the interpolation, so no movement is left to
    // spread over the frames.
    g.pace.Snapshot();
  };
  g.pace.AdvanceFrame();
  EXPECT_EQ(fresh.x, 2000);
  EXPECT_EQ(fresh.y, -3000);
  g.steps.moveEverything = nullptr;
  g.pace.AdvanceFrame();
  g.pace.AdvanceFrame();
  EXPECT_EQ(fresh.x, 2000);
}

TEST_F(Pacing, AResetRunsATickAtOnce) {
  const uint16_t ticks = GameTickCounter;
  EXPECT_EQ(g.pace.phase, kPhaseReset);
  g.pace.AdvanceFrame();
  // Casting the difference back to 16 bits keeps the count right when the counter wraps from 65535
  // to 0.
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 1);
  EXPECT_EQ(g.pace.phase, 0);
  g.pace.AdvanceFrame();
  g.pace.AdvanceFrame();
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 1);
  g.pace.AdvanceFrame();
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 2);
}

TEST_F(Pacing, ABacklogIsDropped) {
  g.pace.AdvanceFrame();  // phase 0 after the tick of the reset
  // Two periods are more than one pass makes up: it runs its three frames and moves the due time
  // to the present, so the rest is not carried over.
  g.pace.dueTime = Now() - 2 * g.pace.period;
  const uint16_t ticks = GameTickCounter;
  g.PaceSimulationTicks();
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 1);  // three frames: one tick
  EXPECT_EQ(g.pace.phase, 0);
  EXPECT_EQ(g.pace.dueTime, Now());
}

TEST_F(Pacing, APacedGameRunsOnTheVirtualClock) {
  g.pace.SetPeriod(false);
  const int32_t start = Now();
  const uint16_t ticks = GameTickCounter;
  for (int pass = 0; pass < 30; ++pass) g.PaceSimulationTicks();
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 10);
  const int32_t spent = Now() - start;
  EXPECT_GE(spent, 9 * 92);
  EXPECT_LE(spent, 10 * 92);
  g.pace.SetPeriod(true);
  EXPECT_EQ(g.pace.period, 100);
}

TEST_F(Pacing, AnUnattendedGameRunsATickPerPass) {
  g.setup.mode = kModeUnattended;
  const int32_t start = Now();
  const uint16_t ticks = GameTickCounter;
  for (int pass = 0; pass < 50; ++pass) g.PaceSimulationTicks();
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 50);
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(g.pace.inTick, 0);
}

TEST_F(Pacing, TheTickInItsOrder) {
  std::vector<int> order;
  bool over = false;
  int16_t parity = g.tickParity;
  g.steps.moveEverything = [&] {
    order.push_back(1);
    EXPECT_FALSE(g.inTickInput);
  };
  g.steps.isPlayOver = [&] {
    order.push_back(2);
    return over;
  };
  g.steps.endOfPlay = [&] { order.push_back(3); };
  const uint16_t ticks = GameTickCounter;
  g.SimTick();
  over = true;
  g.SimTick();
  // Only the second tick finds the play over, so the end of play comes once, after the check.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 3}));
  EXPECT_EQ((uint16_t)(GameTickCounter - ticks), 2);
  EXPECT_EQ(g.tickParity, parity);
  g.SimTick();
  EXPECT_NE(g.tickParity, parity);
}

}  // namespace
