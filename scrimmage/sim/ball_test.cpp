/*
 * Drives the ball through launches, flights, landings, bounces and pickups on a hand-placed field
 * and checks the state it leaves behind. The fixture fixes the random seed and swaps the
 * out-of-bounds routine for a counter; tests that need the incomplete-pass routine hook it
 * themselves. A typical test sets the play's ball state and ball player first, launches, ticks
 * until the flight or the bouncing ends, then reads ball and play state. The order matters,
 * because a landing is judged by the ball state at launch: the same fall is an incomplete pass or
 * a fumble.
 */
#include "ball.h"
#include "summary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "movement.h"
#include "play_events.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "test_field.h"

namespace {

using namespace sim;

class Flight : public HandPlacedField {
 protected:
  void SetUp() override {
    HandPlacedField::SetUp();
    // Counting instead of ending the play lets a test go on ticking and still see that the ball
    // went out.
    g.routines.endBallOutOfBounds = [this](int16_t, int16_t) { ++outOfBounds; };
    SimulationRandom.Seed(11);
  }
  // Ticks the ball until it rests or a limit passes; the ticks taken.
  int TickToRest(int limit = 2000) {
    // A result equal to the limit is treated as a ball that did not come to rest, so callers
    // assert less than 2000 before looking at the final state.
    int n = 0;
    while (!g.ball.AtRest() && n < limit) {
      g.ball.Tick(g);
      ++n;
    }
    return n;
  }

  int outOfBounds = 0;
};

// Ratings outside 0 to 100 are held to the ends: a punt at -10 gives its base 3150 and a lob at
// 120 its full 6300. In between the extra is scaled, so a bullet at 50 gets 1350 + 1575 = 2925.
TEST_F(Flight, FlightRanges) {
  struct Case {
    int kind, rating, range;
  } cases[] = {{kFlightPitch, 100, 630}, {kFlightBullet, 0, 1350}, {kFlightBullet, 50, 2925},
               {kFlightLob, 120, 6300},  {kFlightPunt, -10, 3150}, {kFlightKickoff, 100, 6570},
               {kFlightNone, 100, 10}};
  for (const Case& c : cases) EXPECT_EQ(FlightRange(c.kind, c.rating), c.range) << c.kind << " " << c.rating;
}

TEST_F(Flight, SnapsAndPitches) {
  PLAYER& snapper = Add(0, 0, 0);
  PLAYER& taker = Add(0, 0, -300);
  g.lineUp.snapper = &snapper;
  g.lineUp.snapTaker = &taker;
  struct Case {
    int16_t rx, ry;
    int offBack;     // expected heading off straight back
    // The receiver at (600, -100) lies about 57 heading units off straight back, with 256 to the
    // circle, yet 32 is expected: a snap turns at most 45 degrees.
    int maxLength;
  } snaps[] = {{0, -300, 0, 1350}, {600, -100, 32, 1350}, {-600, -100, -32, 1350}, {0, -3000, 0, 1350}};
  for (const Case& c : snaps) {
    taker.x = c.rx;
    taker.y = c.ry;
    g.play.ballState = kBallCarried;
    g.ball.Exchange(g, snapper, taker);
    EXPECT_EQ(g.play.ballState, kBallSnapped);
    EXPECT_EQ(g.play.ballPlayer, &taker);
    EXPECT_EQ(g.ball.flightKind, kFlightSnap);
    const int off = HeadingDelta(g.ball.flightHeading, 128);
    // Zero in the table means the heading is not checked for that case.
    if (c.offBack) { EXPECT_EQ(off, c.offBack); }
    EXPECT_LE(Distance(snapper.Position(), {g.ball.landX, g.ball.landY}), c.maxLength + 1);
    EXPECT_GE(g.ball.flightTicks, 2);
  }
  // The ball still holds the last case, a taker 3000 back, so this shows the snap coming down at
  // its 1350 limit and not at his feet.
  EXPECT_NEAR(Distance(snapper.Position(), {g.ball.landX, g.ball.landY}), 1350, 1);

  // Pitches: at most 720 long; 120 or more ahead of the pitcher is a pass.
  PLAYER& pitcher = Add(0, 0, -500);
  PLAYER& back = Add(0, 0, -500);
  struct Pitch {
    int16_t rx, ry;
    // The pitcher stands at y -500, so -381 is 119 ahead and still a pitch, while -380 is exactly
    // 120 ahead and becomes a pass.
    int32_t state;
  } pitches[] = {{400, -600, kBallPitchInAir}, {2000, -500, kBallPitchInAir}, {0, -381, kBallPitchInAir},
                 {0, -380, kBallPassInAir}, {0, 100, kBallPassInAir}};
  for (const Pitch& c : pitches) {
    back.x = c.rx;
    back.y = c.ry;
    // The exchange leaves the ball in the air, so the state goes back to carried before the next
    // case.
    g.play.ballState = kBallCarried;
    g.ball.Exchange(g, pitcher, back);
    EXPECT_EQ(g.play.ballState, c.state) << c.rx << " " << c.ry;
    EXPECT_LE(Distance(pitcher.Position(), {g.ball.landX, g.ball.landY}), 721);
    EXPECT_EQ(g.ball.flightKind, kFlightPitch);
  }
}

TEST_F(Flight, EveryFlightLastsItsTicks) {
  struct Case {
    int kind, angle, distance;
  } cases[] = {{kFlightPunt, 40, 4000}, {kFlightKickoff, 32, 6000}, {kFlightBullet, 16, 2000},
               {kFlightLob, 24, 3000},  {kFlightFieldGoal, 30, 3500}};
  for (const Case& c : cases) {
    // A fresh ball drops the tick count and bounces of the previous case.
    g.ball = BALL();
    g.ball.Kick(g, c.kind, {0, -1000}, 120, c.angle, 0, c.distance);
    const int ticks = g.ball.flightTicks;
    ASSERT_GT(ticks, 0);
    EXPECT_GT(g.ball.apex, 120);
    int n = 0;
    // The loop stops on the arrival tick, when the ball is at its landing point but still in
    // flight; the landing itself takes one more tick.
    while (g.ball.inFlight && g.ball.tickCount < ticks) {
      g.ball.Tick(g);
      ++n;
      EXPECT_LE(std::abs(g.ball.x), 1);
    }
    EXPECT_EQ(n, ticks) << c.kind;
    EXPECT_TRUE(g.ball.inFlight);
    EXPECT_EQ(g.ball.y, g.ball.landY);
    EXPECT_EQ(g.ball.landY, -1000 + c.distance);
    // The flight comes back down to the launch height, 120 here, and not to the ground.
    EXPECT_EQ(g.ball.z, 120);
    g.ball.Tick(g);
    EXPECT_FALSE(g.ball.inFlight);
  }
}

TEST_F(Flight, ApexLoopEndsWhenTheModuleIsLeft) {
  g.ball.Kick(g, kFlightPunt, {0, 0}, 120, 40, 0, 4000);
  EXPECT_GT(g.ball.apex, 500);
  g.setup.nextModule = 3;
  g.ball.Kick(g, kFlightPunt, {0, 0}, 120, 40, 0, 4000);
  // With a next module set the loop stops before raising the apex, which stays at the launch
  // height.
  EXPECT_EQ(g.ball.apex, 120);
}

TEST_F(Flight, FumbleBouncesAndPickUp) {
  std::set<int> counts;
  // Sixty seeds are enough to bring up all three bounce counts, which the set then compares
  // exactly.
  for (int seed = 0; seed < 60; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    g.ball = BALL();
    g.ball.FumbleBounce(g, {0, 0}, 0);
    counts.insert(g.ball.bounceCount);
    EXPECT_EQ(g.ball.holdState, kHoldLoose);
    EXPECT_EQ(g.ball.bounceRead, 1);
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));

  PLAYER& far = Add(0, 0, 0);
  PLAYER& down = Add(1, 0, 0);
  PLAYER& near = Add(1, 0, 0);
  g.play.ballState = kBallFumbled;
  g.play.ballPlayer = &far;
  g.ball = BALL();
  g.ball.FumbleBounce(g, {0, 1000}, 0);
  // Nobody picks it up while it bounces.
  far.x = g.ball.x;
  // He stands right on the ball, so its motion is the one thing that keeps him from picking it up.
  far.y = g.ball.y;
  g.ball.LooseBallTick(g);
  EXPECT_EQ(g.ball.carrier, nullptr);
  ASSERT_LT(TickToRest(), 2000);
  EXPECT_EQ(g.ball.z, 0);
  const FieldPoint rest = g.ball.Position();
  far.x = rest.x;
  far.y = (int16_t)(rest.y + 200);
  down.x = rest.x;
  down.y = rest.y;
  // He lies exactly on the ball, so the pickup must pass over him because he is down and not
  // because of distance.
  down.stateFlags |= kStateGround;
  near.x = rest.x;
  near.y = (int16_t)(rest.y - 160);
  g.ball.LooseBallTick(g);
  EXPECT_EQ(g.ball.carrier, nullptr);  // nobody who can within 150
  // From 160 to 140 away crosses the 150 limit, and nothing else changes between the two calls.
  near.y = (int16_t)(rest.y - 140);
  g.ball.LooseBallTick(g);
  EXPECT_EQ(g.ball.carrier, &near);
  EXPECT_EQ(g.play.ballState, kBallRecovered);
  EXPECT_GT(near.reactionDelay, 0);
}

TEST_F(Flight, GroundBouncesByField) {
  struct Case {
    uint8_t surface;
    std::set<int> counts;
  } cases[] = {{kSurfaceTurf, {4, 5}}, {kSurfaceMud, {2, 3}}};
  for (const Case& c : cases) {
    g.setup.weather.surface = c.surface;
    std::set<int> seen;
    for (int seed = 0; seed < 80; ++seed) {
      SimulationRandom.Seed((uint16_t)seed);
      g.ball = BALL();
      // A new ball has a launch angle of zero, so the angle is set after the reset to give both
      // surfaces the same landing.
      g.ball.launchAngle = 32;
      g.ball.PatternBounce(g);
      seen.insert(g.ball.bounceCount);
    }
    EXPECT_EQ(seen, c.counts) << (int)c.surface;
  }
}

TEST_F(Flight, LoosePuntIntoTheEndZoneIsOut) {
  // The punt comes down at 3000 + 1400 = 4400, short of the goal line at 4500, and its heading
  // carries the bounces on into the end zone.
  g.ball.Kick(g, kFlightPunt, {0, 3000}, 120, 40, 0, 1400);
  int n = 0;
  while (g.ball.holdState == kHoldFlying && n++ < 500) g.ball.Tick(g);
  ASSERT_EQ(g.ball.holdState, kHoldLoose);
  for (n = 0; n < 500 && !outOfBounds; ++n) g.ball.Tick(g);
  EXPECT_GT(outOfBounds, 0);
  EXPECT_GT(std::abs(g.ball.y), 4499);
  // The ball is called out inside the end zone, before it has crossed the back line.
  EXPECT_LE(std::abs(g.ball.y), 5399);
}

TEST_F(Flight, BlockedKicksBounceTowardTheKickersGoal) {
  PLAYER& punter = Add(0, 0, -1200);
  PLAYER& blocker = Add(1, 0, -1000);
  for (int direction : {1, 0}) {
    // The kick heading is turned along with the team's direction, so the expected rebound is the
    // opposite heading in both rounds.
    g.situation.Team(0).direction = direction;
    g.ball = BALL();
    g.play.ballState = kBallPuntInAir;
    g.play.ballPlayer = &punter;
    g.ball.Kick(g, kFlightPunt, punter.Position(), 120, 40, direction ? 0 : 128, 4000);
    g.ball.BlockKick(g, blocker);
    EXPECT_EQ(g.play.ballState, kBallPuntBlocked);
    EXPECT_EQ(g.ball.holdState, kHoldLoose);
    EXPECT_EQ(g.ball.flightHeading, direction ? 128 : 0);
    EXPECT_TRUE(g.ball.skip);
    EXPECT_GT(g.play.result.result & kResultPuntBlocked, 0u);
  }
  // Only a punt or a place kick can be blocked.
  g.ball.flightKind = kFlightBullet;
  EXPECT_THROW(g.ball.BlockKick(g, blocker), AssertFailure);
  g.play.ballState = kBallCarried;
  // The flight is a bullet by now, but with the ball carried there is no pass to bat.
  EXPECT_THROW(g.ball.BatPass(g, blocker), AssertFailure);
}

TEST_F(Flight, PassLandingIsIncomplete) {
  int incomplete = 0;
  g.routines.endIncompletePass = [&] { ++incomplete; };
  PLAYER& passer = Add(0, 0, -300);
  g.play.ballState = kBallPassInAir;
  g.play.ballPlayer = &passer;
  g.ball.PassFlight(g, kFlightBullet, passer.Position(), 16, 0, 1800);
  ASSERT_LT(TickToRest(), 2000);
  // The ticks go on through the bounces, so one call also shows that later bounces do not end the
  // play again.
  EXPECT_EQ(incomplete, 1);
  EXPECT_EQ(g.ball.holdState, kHoldDead);
  EXPECT_EQ(g.ball.bounceCount, 3);
}

// A batted pass is dead: it ends incomplete, knocked down by a defender,
// never as an interception nobody holds.
TEST_F(Flight, ABattedPassEndsIncomplete) {
  for (int team : {1, 0}) {
    int incomplete = 0;
    PLAYER* knockedBy = nullptr;
    g.routines.endIncompletePass = [&] {
      ++incomplete;
      // The batter is read inside the routine, which is the moment the end of the play needs to
      // know him.
      knockedBy = g.lineUp.batter;
    };
    PLAYER& passer = Add(0, 0, -300);
    PLAYER& batter = Add(team, 0, 300);
    g.play.ballState = kBallPassInAir;
    g.play.ballPlayer = &passer;
    g.play.turnover = false;
    g.ball.PassFlight(g, kFlightBullet, passer.Position(), 16, 0, 1800);
    g.ball.BatPass(g, batter);
    EXPECT_EQ(incomplete, 1) << team;
    // When the batter is the passer's own team mate, no defender gets the credit.
    EXPECT_EQ(knockedBy, team == 1 ? &batter : nullptr) << "a defender knocks it down";
    EXPECT_EQ(g.ball.holdState, kHoldDead);
    EXPECT_EQ(g.ball.carrier, nullptr);
    EXPECT_NE(g.play.ballState, kBallIntercepted);
    EXPECT_FALSE(g.play.turnover);
  }
}

TEST_F(Flight, LooseSnapFumbles) {
  PLAYER& snapper = Add(0, 0, 0);
  PLAYER& taker = Add(0, 0, -300);
  g.lineUp.snapper = &snapper;
  g.lineUp.snapTaker = &taker;
  g.ball.Exchange(g, snapper, taker);
  const int ticks = g.ball.flightTicks;
  // Exactly the flight's ticks are run, which stops one tick short of the landing.
  for (int i = 0; i < ticks; ++i) g.ball.Tick(g);
  // On the arrival tick the snap is still in the air for the catch.
  EXPECT_EQ(g.play.ballState, kBallSnapped);
  EXPECT_EQ(g.ball.holdState, kHoldFlying);
  EXPECT_TRUE(g.ball.inFlight);
  EXPECT_EQ(g.ball.TicksToGo(), 0);
  EXPECT_EQ(g.ball.x, g.ball.landX);
  EXPECT_EQ(g.ball.y, g.ball.landY);
  EXPECT_GT(g.ball.z, 0);
  // Uncaught, it falls when the flight is over.
  g.ball.Tick(g);
  EXPECT_EQ(g.play.ballState, kBallFumbled);
  EXPECT_EQ(g.play.ballPlayer, &taker);
  EXPECT_EQ(g.ball.holdState, kHoldLoose);
  ASSERT_FALSE(SummaryLines(g).empty());
  EXPECT_NE(SummaryLines(g).back().find(" fumbles the snap."), std::string::npos);
}

}  // namespace

// Where a pitch or a backward throw comes down uncaught: a forward pitch
// is a forward pass and falls incomplete; anything thrown backward (a
// pitch or a pass thrown behind the passer) is loose, a fumble of the
// pitcher.
TEST_F(Flight, PitchesThatReachTheGround) {
  int incomplete = 0;
  g.routines.endIncompletePass = [&] { ++incomplete; };
  PLAYER& pitcher = Add(0, 0, -500);
  PLAYER& back = Add(0, 0, -500);
  struct Case {
    int16_t rx, ry;
    bool thrown;  // a lob rather than a pitch's flight
    int32_t inAir, landed;
    bool incomplete;
  } cases[] = {
      {0, 100, false, kBallPassInAir, kBallPassInAir, true},
      {400, -600, false, kBallPitchInAir, kBallFumbled, false},
      {-300, -900, true, kBallPitchInAir, kBallFumbled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rx);
    incomplete = 0;
    back.x = c.rx;
    back.y = c.ry;
    g.play.ballState = kBallCarried;
    g.play.ballPlayer = &pitcher;
    if (c.thrown) {
      // This throw goes straight to PassFlight, which leaves the ball state alone, so the test
      // marks it as a pitch; in the other cases Exchange decides.
      g.play.ballState = kBallPitchInAir;
      g.ball.PassFlight(g, kFlightLob, pitcher.Position(), 24, HeadingTo(pitcher.Position(), back.Position()),
                        Distance(pitcher.Position(), back.Position()));
    } else {
      g.ball.Exchange(g, pitcher, back);
    }
    EXPECT_EQ(g.play.ballState, c.inAir);
    ASSERT_LT(TickToRest(), 2000);
    EXPECT_EQ(g.play.ballState, c.landed);
    EXPECT_EQ(incomplete, c.incomplete ? 1 : 0);
    EXPECT_EQ(g.ball.holdState, c.incomplete ? kHoldDead : kHoldLoose);
    // The fumble is charged to the man who let the ball go, not to the receiver it was meant for.
    if (!c.incomplete) { EXPECT_EQ(g.play.ballPlayer, &pitcher) << "the pitcher fumbled"; }
  }
}
