// Snaps and pitches in seeded whole games: a long snap and a pitch come
// down in the hands they fly to, and whatever happens to them breaks none
// of the ball's invariants.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ball.h"
#include "box_check.h"
#include "game_driver.h"
#include "game_in.h"
#include "headless_services.h"
#include "play_end.h"
#include "play_ref.h"
#include "play_setup.h"
#include "scrimmage/base/frame/fatal.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

// What became of the exchanges in the air, counted tick by tick.
struct ExchangeTally {
  int snaps = 0, snapsCaught = 0, snapsLoose = 0;
  int pitches = 0, pitchesCaught = 0, pitchesLoose = 0;
  int forwardPitches = 0, forwardCaught = 0, forwardIncomplete = 0, forwardIntercepted = 0;
  int acrossTeams = 0;  // caught by a player of the other side
  std::string failure;
};

enum class Flying { kNone, kSnap, kPitch, kForwardPitch };

Flying WhatFlies(const GameDriver& g) {
  if (g.ball.carrier || g.ball.holdState != kHoldFlying || !g.ball.inFlight) return Flying::kNone;
  if (g.ball.flightKind == kFlightSnap && g.play.ballState == kBallSnapped) return Flying::kSnap;
  // A throw backward is a pitch whatever its flight.
  if (g.play.ballState == kBallPitchInAir) return Flying::kPitch;
  if (g.ball.flightKind == kFlightPitch && g.play.ballState == kBallPassInAir) return Flying::kForwardPitch;
  return Flying::kNone;
}

// Plays game.in's game from the seed to its end, tick by tick.
ExchangeTally PlayAndTally(HeadlessFrameServices& frame, HeadlessPresentationServices& presentation, uint16_t seed) {
  ExchangeTally t;
  GameIn in;
  std::string error;
  if (!ReadGameIn("game.in", &in, &error)) {
    t.failure = error;
    return t;
  }
  GameDriver g(frame, presentation);
  if (!g.BeginUnattendedGame(in.setup, seed, in.firstHalfPlans, &error)) {
    t.failure = error;
    return t;
  }
  Flying flying = Flying::kNone;
  const PLAYER* thrower = nullptr;
  uint32_t ticks = 0;
  try {
    while (g.setup.nextModule == -1 && ticks < kTickLimit) {
      const Flying now = WhatFlies(g);
      if (now != Flying::kNone && flying == Flying::kNone) {
        thrower = g.play.ballPlayer;
        if (now == Flying::kSnap) ++t.snaps;
        if (now == Flying::kPitch) ++t.pitches;
        if (now == Flying::kForwardPitch) ++t.forwardPitches;
      } else if (now == Flying::kNone && flying != Flying::kNone) {
        const PLAYER* c = g.ball.carrier;
        if (c && thrower && c->team != thrower->team) ++t.acrossTeams;
        const int s = g.play.ballState;
        switch (flying) {
          case Flying::kSnap: (c ? t.snapsCaught : t.snapsLoose) += (c || s == kBallFumbled) ? 1 : 0; break;
          case Flying::kPitch: (c ? t.pitchesCaught : t.pitchesLoose) += (c || s == kBallFumbled) ? 1 : 0; break;
          case Flying::kForwardPitch:
            if (s == kBallCaught) ++t.forwardCaught;
            if (s == kBallIntercepted) ++t.forwardIntercepted;
            if (!c && g.play.playEnding == kEndIncomplete) ++t.forwardIncomplete;
            break;
          case Flying::kNone: break;
        }
      }
      flying = now;
      ++ticks;
      g.PaceSimulationTicks();
    }
    if (g.setup.nextModule == -1) t.failure = "the game did not end";
  } catch (const ModuleExit&) {
  } catch (const AssertFailure& e) {
    char text[200];
    std::snprintf(text, sizeof text, "seed %u: broken invariant %s line %d, state %d, flight kind %d", seed,
                  e.file.c_str(), e.line, g.play.ballState, g.ball.flightKind);
    t.failure = text;
  }
  return t;
}

class Exchanges : public shipped::ShippedFolder {
 protected:
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

// Long snaps (to the punter, the holder, the shotgun quarterback) and
// pitches over seeded games of both shipped leagues with every rule on.
TEST_F(Exchanges, SnapsAndPitchesComeDownInTheirTargetsHands) {
  handoff::LdiBlock all;
  all.leagueGameType = 1;
  all.fatigue = all.fumbles = all.injuries = all.interceptions = all.penalties = all.clock40 = 1;
  struct Case {
    GameInSide home, road;
    uint16_t seed;
  };
  const Case cases[] = {
      {{"ROSTA97", 3}, {"ROSTA97", 7}, 1234}, {{"_DEFAULT", 4}, {"_DEFAULT", 9}, 12},
      {{"ROSTA97", 11}, {"_DEFAULT", 2}, 77},  {{"_DEFAULT", 14}, {"ROSTA97", 25}, 4021},
  };
  ExchangeTally sum;
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteOneGameIn("game.in", c.home, c.road, 0, &all));
    const ExchangeTally t = PlayAndTally(frame, presentation, c.seed);
    EXPECT_EQ(t.failure, "") << c.home.league << " " << c.home.team << " v " << c.road.league << " " << c.road.team;
    std::printf("seed %u: snaps %d (%d caught, %d loose), pitches %d (%d caught, %d loose), forward pitches %d "
                "(%d caught, %d incomplete, %d intercepted)\n",
                c.seed, t.snaps, t.snapsCaught, t.snapsLoose, t.pitches, t.pitchesCaught, t.pitchesLoose,
                t.forwardPitches, t.forwardCaught, t.forwardIncomplete, t.forwardIntercepted);
    sum.snaps += t.snaps, sum.snapsCaught += t.snapsCaught, sum.snapsLoose += t.snapsLoose;
    sum.pitches += t.pitches, sum.pitchesCaught += t.pitchesCaught, sum.pitchesLoose += t.pitchesLoose;
    sum.forwardPitches += t.forwardPitches, sum.forwardCaught += t.forwardCaught;
    sum.forwardIncomplete += t.forwardIncomplete, sum.forwardIntercepted += t.forwardIntercepted;
    sum.acrossTeams += t.acrossTeams;
  }
  // Every exchange comes down somewhere, and never in the other side's
  // hands but as an intercepted forward pitch.
  EXPECT_EQ(sum.snapsCaught + sum.snapsLoose, sum.snaps);
  EXPECT_EQ(sum.pitchesCaught + sum.pitchesLoose, sum.pitches);
  EXPECT_EQ(sum.acrossTeams, sum.forwardIntercepted);
  // A snap is muffed only on a bad roll of the receiver's hands.
  ASSERT_GT(sum.snaps, 40);
  EXPECT_GE(sum.snapsCaught * 10, sum.snaps * 8);
  if (sum.pitches > 0) {
    EXPECT_GE(sum.pitchesCaught * 10, sum.pitches * 6);
  }
}

}  // namespace
