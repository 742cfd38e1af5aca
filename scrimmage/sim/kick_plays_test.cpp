// Called kickoffs, punts and field goals between two shipped clubs, run
// tick by tick through the driver's tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game_driver.h"
#include "kicks.h"
#include "movement.h"
#include "plan.h"
#include "play_calling.h"
#include "play_setup.h"
#include "scrimmage/field/anim.h"
#include "scrimmage/frame/random.h"
#include "shipped_game.h"

namespace {

using namespace sim;

enum Kind { kKickoffPlay, kPuntPlay, kFieldGoalPlay };

class KickPlays : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartFresh();
  }
  void StartFresh() {
    StartGame();
    LoadAnimSet(setup.animationSet);
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  // Team 1 kicks: a kickoff from its 30, a punt on fourth and long from its
  // 25, a field goal on fourth down from the other team's 20.
  void Call(Kind kind, uint16_t seed) {
    SimulationRandom.Seed(seed);
    g.situation.SetPossession(1);
    // The teams face each other: team 1 attacks -y.
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    if (kind == kKickoffPlay) {
      g.situation.SetupHalfKickoff();
      g.call.listType = kListKickoff;
    } else {
      g.situation.playKind = kPlayScrimmage;
      g.situation.PlaceBall(kind == kPuntPlay ? 25 : 80);
      g.situation.down = 3;
      g.call.listType = kListDown;
    }
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, g.call.listType);
    for (int t = 0; t < 2; ++t) {
      int code = ComputerChoice(g, t);
      if (t == 1 && kind == kPuntPlay) code = kCallSpecial + 6;
      if (t == 1 && kind == kFieldGoalPlay) code = kCallSpecial + 2;
      g.calls[t].computerCall = (int16_t)code;
      ASSERT_TRUE(ApplyCall(g, t, code, true));
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    SetupPlay(g);
  }
  // The snap's stand-in: the snap taker takes the ball at the release.
  void InstallSnap() {
    snapMade = false;
    g.routines.snapExchange = [this](OPLAYER&) {
      snapMade = true;
      ASSERT_TRUE(g.lineUp.snapTaker->TakeBall());
    };
    g.routines.snapReady = [this] { return snapMade; };
  }
  uint64_t StateHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
      h ^= (uint64_t)v;
      h *= 1099511628211ull;
    };
    for (int i = 0; i < g.play.playerCount; ++i) {
      const PLAYER& p = *g.play.players[i];
      mix(p.x), mix(p.y), mix(p.heading), mix(p.anim.sequence), mix(p.anim.frame), mix(p.job), mix(p.stateFlags);
    }
    mix(g.ball.x), mix(g.ball.y), mix(g.ball.z), mix(g.ball.holdState), mix(g.play.ballState);
    mix(g.ball.carrier ? g.ball.carrier->formationSlot + 100 * g.ball.carrier->team : -1);
    mix(SimulationRandom.DrawCount());
    return h;
  }
  void Watch() {
    const int32_t s = g.play.ballState;
    if (kickTick < 0 && (s == kBallKickoffInAir || s == kBallPuntInAir || s == kBallKickInAir)) {
      kickTick = tick;
      kickState = s;
      landX = g.ball.landX;
      landY = g.ball.landY;
      fromX = g.ball.startX;
      fromY = g.ball.startY;
      returner = g.lineUp.kickReturner;
    }
    if (kickTick >= 0 && !fielder && g.ball.carrier && !g.ball.carrier->offence) fielder = g.ball.carrier;
    if (g.kick.result != kKickUndecided && judged == kKickUndecided) judged = g.kick.result;
  }
  std::vector<uint64_t> Run(Kind kind, uint16_t seed, int ticks) {
    kickTick = -1;
    kickState = 0;
    returner = fielder = nullptr;
    judged = kKickUndecided;
    Call(kind, seed);
    InstallSnap();
    g.routines.endPlaceKick = [this] { ++placeKickEnds; };
    if (kind != kKickoffPlay) StartPlayPhase(g, 1);
    std::vector<uint64_t> hashes;
    for (tick = 0; tick < ticks; ++tick) {
      g.SimTick();
      hashes.push_back(StateHash());
      Watch();
      if (g.play.playOver) break;
    }
    return hashes;
  }
  void ExpectAlike(Kind kind, uint16_t seed, const std::vector<uint64_t>& first, int ticks) {
    StartFresh();
    const std::vector<uint64_t> second = Run(kind, seed, ticks);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "tick " << i;
  }

  bool snapMade = false;
  int tick = 0;
  int kickTick = -1;
  int32_t kickState = 0;
  int16_t landX = 0, landY = 0;
  int16_t fromX = 0, fromY = 0;
  PLAYER* returner = nullptr;
  PLAYER* fielder = nullptr;
  int16_t judged = kKickUndecided;
  int placeKickEnds = 0;
};

TEST_F(KickPlays, AKickoffIsKickedDeepAndReturnedBehindTheWedge) {
  constexpr int kTicks = 260;
  const std::vector<uint64_t> first = Run(kKickoffPlay, 7, kTicks);
  std::printf("kickoff: kicked at tick %d to (%d, %d), %zu ticks, ending %d\n", kickTick, landX, landY, first.size(), g.play.playEnding);
  ASSERT_GE(kickTick, 0) << "never kicked";
  EXPECT_EQ(kickState, kBallKickoffInAir);
  ASSERT_NE(returner, nullptr) << "a deep kickoff sets up the return";
  EXPECT_FALSE(returner->offence);
  // The kick comes from team 1's 30 toward -y.
  EXPECT_LT(landY, -1000);
  int wedge = 0;
  for (PLAYER* p : g.sides[0].players)
    if (p && p != returner && static_cast<DPLAYER*>(p)->wedgeY != 0) ++wedge;
  EXPECT_GE(wedge, 8) << "the others have wedge points";
  EXPECT_NE(fielder, nullptr) << "the kick is fielded";
  ExpectAlike(kKickoffPlay, 7, first, kTicks);
}

TEST_F(KickPlays, APuntIsKickedAndFielded) {
  constexpr int kTicks = 260;
  const std::vector<uint64_t> first = Run(kPuntPlay, 4, kTicks);
  std::printf("punt: kicked at tick %d to (%d, %d), %zu ticks, ending %d\n", kickTick, landX, landY, first.size(), g.play.playEnding);
  ASSERT_GE(kickTick, 0) << "never punted";
  EXPECT_EQ(kickState, kBallPuntInAir);
  ASSERT_NE(returner, nullptr);
  // Team 1 punts toward -y from behind its line, 35 yards at least.
  EXPECT_LT(fromY, g.situation.ballSpot + 1400);
  EXPECT_GE(Distance({fromX, fromY}, {landX, landY}), 3150 - 2);
  EXPECT_LT(landY, fromY);
  ExpectAlike(kPuntPlay, 4, first, kTicks);
}

TEST_F(KickPlays, AFieldGoalIsKickedAndJudgedAtTheEndLine) {
  constexpr int kTicks = 200;
  const std::vector<uint64_t> first = Run(kFieldGoalPlay, 5, kTicks);
  std::printf("field goal: kicked at tick %d, result %d, %zu ticks\n", kickTick, judged, first.size());
  ASSERT_GE(kickTick, 0) << "never kicked";
  EXPECT_EQ(kickState, kBallKickInAir);
  EXPECT_NE(judged, kKickUndecided);
  EXPECT_EQ(placeKickEnds, 1);
  ExpectAlike(kFieldGoalPlay, 5, first, kTicks);
}

}  // namespace
