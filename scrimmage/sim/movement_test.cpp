#include "movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "test_field.h"

namespace {

using namespace sim;

class Movement : public HandPlacedField {
 protected:
  PLAYER& Add(int team, int16_t x, int16_t y, uint8_t heading = 0) {
    PLAYER& p = HandPlacedField::Add(team, x, y);
    p.heading = heading;
    return p;
  }
};

TEST_F(Movement, MovementValuesFromRatingsAndSlow) {
  PLAYER& p = Add(0, 0, 0);
  p.ratings[kSpeed] = 0;
  p.ratings[kAcceleration] = 0;
  p.ratings[kAgility] = 0;
  p.ApplyMovementRatings(g.movement);
  EXPECT_EQ(p.topSpeed, 45);
  EXPECT_EQ(p.acceleration, 4);  // 45 / 10: ten ticks to top speed
  EXPECT_EQ(p.turnRate, 32);
  p.ratings[kSpeed] = 100;
  p.ratings[kAcceleration] = 100;
  p.ApplyMovementRatings(g.movement);
  EXPECT_EQ(p.topSpeed, 90);
  EXPECT_EQ(p.acceleration, 90);

  struct Case {
    int percent;
    int expected;
  } cases[] = {{25, 80}, {20, 80}, {-5, 80}, {0, 80}, {10, 80}};
  // Slow only lowers: 25 counts as 20, and later smaller slows leave it.
  p.startSpeed = 100;
  p.ratings[kSpeed] = 100;
  for (const Case& c : cases) {
    p.Slow(c.percent, g.movement);
    EXPECT_EQ(p.ratings[kSpeed], c.expected) << c.percent;
  }
  PLAYER& q = Add(0, 500, 0);
  q.Slow(-5, g.movement);
  EXPECT_EQ(q.ratings[kSpeed], 100);
}

TEST_F(Movement, GoToAsksForTheDistanceAndArrives) {
  PLAYER& p = Add(0, 0, 0);
  EXPECT_FALSE(p.GoTo({0, 50}));
  EXPECT_EQ(p.steer.speed, 50);
  EXPECT_EQ(p.steer.heading, 0);
  EXPECT_TRUE(p.stateFlags & kStateSteered);
  p.stateFlags = 0;
  EXPECT_TRUE(p.GoTo({0, 25}));
  EXPECT_FALSE(p.stateFlags & kStateSteered);
  // Moving too fast to stop within 360 units while facing the point.
  p.velocityY = 90;
  p.baseAcceleration = 9;
  EXPECT_TRUE(p.Arrived({0, 300}));
  EXPECT_FALSE(p.Arrived({300, 0}));  // not facing it
}

TEST_F(Movement, TurnAndRunBrakesBeforeAWideTurn) {
  PLAYER& p = Add(0, 0, 0);
  p.acceleration = 30;
  p.velocityY = 90;
  p.TurnAndRun(128, 90);
  EXPECT_EQ(p.turn, 0);
  EXPECT_EQ(p.velocityY, 60);
  p.TurnAndRun(128, 90);
  p.TurnAndRun(128, 90);
  EXPECT_FALSE(p.Moving());
  p.TurnAndRun(128, 90);  // stopped: turns, does not accelerate
  EXPECT_EQ(std::abs(p.turn), p.turnRate);
  EXPECT_FALSE(p.Moving());
  // Stuck: turns at once.
  p.velocityY = 90;
  p.stuckCount = 3;
  p.TurnAndRun(128, 90);
  EXPECT_NE(p.turn, 0);
  EXPECT_EQ(p.velocityY, 90);
  // Within 64 steps he turns and accelerates.
  p.stuckCount = 0;
  p.velocityX = p.velocityY = 0;
  p.acceleration = 90;
  p.TurnAndRun(32, 90);
  EXPECT_EQ(p.turn, 32);
  EXPECT_LT(p.velocityX, 0);
  EXPECT_GT(p.velocityY, 0);
}

TEST_F(Movement, SetLinemanOrderedBackMovesBackFacingForward) {
  PLAYER& p = Add(0, 0, -90);
  p.stateFlags |= kStateSet;
  p.acceleration = 90;
  p.TurnAndRun(128, 40);
  EXPECT_EQ(p.turn, 0);
  EXPECT_EQ(p.velocityY, -40);
  EXPECT_EQ(p.velocityX, 0);
}

TEST_F(Movement, AccelerateWithSpeedZeroKeepsTheVelocity) {
  PLAYER& p = Add(0, 0, 0);
  p.velocityX = 12;
  p.velocityY = -7;
  p.Accelerate(64, 0);
  EXPECT_EQ(p.velocityX, 12);
  EXPECT_EQ(p.velocityY, -7);
  p.velocityX = p.velocityY = 0;
  p.Accelerate(0, 77);
  EXPECT_EQ(p.velocityX, 0);
  EXPECT_EQ(p.velocityY, 77);
  p.velocityX = p.velocityY = 0;
  p.Accelerate(64, 77);  // -x
  EXPECT_EQ(p.velocityX, -77);
  EXPECT_EQ(p.velocityY, 0);
}

TEST_F(Movement, TouchingAndTheSnapPair) {
  PLAYER& snapper = Add(0, 0, 0);
  PLAYER& taker = Add(0, 0, -60);
  PLAYER& other = Add(1, 0, 80);
  g.lineUp.snapper = &snapper;
  g.lineUp.snapTaker = &taker;
  EXPECT_FALSE(snapper.Touching(taker));
  EXPECT_FALSE(taker.Touching(snapper));
  taker.y = -44;
  EXPECT_TRUE(taker.Touching(snapper));
  EXPECT_TRUE(snapper.Touching(other));
  other.stateFlags |= kStateGround;
  EXPECT_FALSE(snapper.Touching(other));
  EXPECT_FALSE(WithinRadius(snapper, other, 500));
  // On the ground he is 15000 further for the searches.
  EXPECT_EQ(NearestPlayer(g, {0, 80}, nullptr), &snapper);
  SortByDistance(g.play.players, g.play.playerCount, {0, 79});
  EXPECT_EQ(g.play.players[0], &other);
  EXPECT_EQ(other.sortKey, 15001);
}

// The movement step's sort from a mover takes the lengths of players who
// stood still from their memos: over ticks of some players walking, some
// standing, some falling and some on one spot, each sort's order and keys
// equal a sort of a copy of the list without the memos.
TEST_F(Movement, SortsFromAMoverEqualTheSortWithoutMemos) {
  for (int i = 0; i < kMaxFieldPlayers; ++i) {
    PLAYER& p = Add(i % 2, (int16_t)(i * 37 % 400 - 200), (int16_t)(i * 53 % 600 - 300));
    p.moverSlot = (uint8_t)i;
  }
  const int n = g.play.playerCount;
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) & 0x7FFF);
  };
  int memoHits = 0;
  for (int tick = 0; tick < 200; ++tick) {
    for (int m = 0; m < n; ++m) {
      PLAYER& mover = *owned[(size_t)m];
      if (m % 3 == 0) {  // the walkers
        mover.x = (int16_t)(mover.x + next() % 21 - 10);
        mover.y = (int16_t)(mover.y + next() % 21 - 10);
      }
      if (m == 4 && tick % 7 == 0) mover.stateFlags ^= kStateGround;
      if (m == 5) mover.x = owned[6]->x, mover.y = owned[6]->y;  // on another's spot
      PLAYER* plain[kMaxFieldPlayers];
      std::copy(g.play.players, g.play.players + n, plain);
      SortByDistance(plain, n, mover.Position());
      std::vector<int16_t> keys;
      for (int i = 0; i < n; ++i) keys.push_back(plain[i]->sortKey);
      for (int i = 0; i < n; ++i) {
        const PLAYER& q = *g.play.players[i];
        if (&q != &mover && q.distanceMemoKey[m] == ((uint64_t)(uint16_t)mover.x << 48 |
                                                      (uint64_t)(uint16_t)mover.y << 32 |
                                                      (uint64_t)(uint16_t)q.x << 16 | (uint16_t)q.y))
          ++memoHits;
      }
      SortPlayersByDistance(g, mover.Position(), 0, &mover);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(g.play.players[i], plain[i]) << "tick " << tick << " mover " << m << " place " << i;
        ASSERT_EQ(g.play.players[i]->sortKey, keys[(size_t)i]) << "tick " << tick << " mover " << m;
      }
    }
  }
  EXPECT_GT(memoHits, 0);  // the memos were used, not only filled
}

// The comparison without the root answers as the rounded length does, at
// every point of a square around the edges of each radius, far apart and
// for radii of 0 and below.
TEST(MovementSorts, CloserThanEqualsTheRoundedLength) {
  int bad = 0;
  for (int r : {-5, 0, 1, 2, 45, 90, 359, 449, 450, 900}) {
    const int span = r > 0 ? r + 2 : 3;
    for (int dx = -span; dx <= span; ++dx)
      for (int dy = -span; dy <= span; ++dy) {
        const FieldPoint a{(int16_t)(100 + dx), (int16_t)(-300 + dy)}, b{100, -300};
        if (CloserThan(a, b, r) != (Distance(a, b) < r) && bad++ < 5)
          ADD_FAILURE() << r << ": " << dx << ", " << dy << " at " << Distance(a, b);
      }
  }
  const FieldPoint far{-32768, -32768}, other{32767, 32767};
  EXPECT_FALSE(CloserThan(far, other, 32767));
  EXPECT_TRUE(CloserThan(far, other, 92681));  // 65535 x sqrt(2) is 92680.4
  EXPECT_FALSE(CloserThan(far, other, 92680));
  EXPECT_EQ(bad, 0);
}

// The sorts by key are stable over lists of every length, the play's lists
// and longer ones, with keys at both ends of their range.
TEST(MovementSorts, KeySortsAreStable) {
  std::vector<BarePlayer> players(40);
  const int16_t keys[] = {0, -32768, 32767, 5, 5, -1, 32767, -32768, 100, 5};
  for (int n : {0, 1, 2, 10, kMaxFieldPlayers - 1, kMaxFieldPlayers, kMaxFieldPlayers + 1, 40}) {
    for (bool ascending : {true, false}) {
      std::vector<PLAYER*> list;
      for (int i = 0; i < n; ++i) {
        players[(size_t)i].sortKey = (int16_t)(keys[i % 10] + (i / 10) % 2);
        list.push_back(&players[(size_t)i]);
      }
      std::vector<PLAYER*> want = list;
      std::stable_sort(want.begin(), want.end(), [&](const PLAYER* a, const PLAYER* b) {
        return ascending ? a->sortKey < b->sortKey : a->sortKey > b->sortKey;
      });
      if (ascending)
        SortByKeyAscending(list.data(), n);
      else
        SortByKeyDescending(list.data(), n);
      EXPECT_EQ(list, want) << n << (ascending ? " ascending" : " descending");
    }
  }
}

TEST_F(Movement, SortsKeepEqualKeysInOrder) {
  PLAYER& a = Add(0, 100, 0);
  PLAYER& b = Add(0, -100, 0);
  PLAYER& c = Add(0, 0, 300);
  PLAYER& d = Add(1, 0, 0);
  SortByDistance(g.play.players, g.play.playerCount, {0, 0});
  PLAYER** l = g.play.players;
  EXPECT_EQ(l[0], &c);
  EXPECT_EQ(l[1], &a);  // a and b tie at 100: a stays first
  EXPECT_EQ(l[2], &b);
  EXPECT_EQ(l[3], &d);
  EXPECT_EQ(d.sortKey, -1);
  EXPECT_EQ(SortPlayersByDistance(g, {0, 0}, 0), 0);
  EXPECT_EQ(SortPlayersByDistance(g, {0, 0}, 101), 1);
  EXPECT_EQ(SortPlayersByDistance(g, {0, 0}, 50), 3);
  EXPECT_EQ(SortPlayersByDistance(g, {0, 0}, 1), 3);
  EXPECT_EQ(SortPlayersByDistance(g, {0, 0}, -1), 4);
  SortByKeyAscending(l, 4);
  EXPECT_EQ(l[0], &d);
  EXPECT_EQ(l[1], &a);
  EXPECT_EQ(l[2], &b);
  EXPECT_EQ(TeamNearestPlayer(g, 0, {0, 0}, nullptr), &a);
  EXPECT_EQ(TeamNearestPlayer(g, 1, {0, 0}, &d), nullptr);
}

// Both sorts give the stable order of their keys, ties in list order, on
// lists of every length up to a play's 22 players.
TEST_F(Movement, SortsAreStableOnEveryList) {
  for (int i = 0; i < 22; ++i) Add(i & 1, (int16_t)(10 * i), 0);
  std::srand(7);
  for (int round = 0; round < 300; ++round) {
    const int n = round % 23;
    std::vector<PLAYER*> list(g.play.players, g.play.players + n);
    for (PLAYER* p : list) p->sortKey = (int16_t)(std::rand() % 6 - 2);
    for (bool ascending : {true, false}) {
      std::vector<PLAYER*> want = list;
      std::stable_sort(want.begin(), want.end(), [ascending](const PLAYER* a, const PLAYER* b) {
        return ascending ? a->sortKey < b->sortKey : a->sortKey > b->sortKey;
      });
      std::vector<PLAYER*> got = list;
      if (ascending)
        SortByKeyAscending(got.data(), n);
      else
        SortByKeyDescending(got.data(), n);
      EXPECT_EQ(got, want) << "round " << round << (ascending ? " ascending" : " descending");
    }
  }
}

TEST_F(Movement, FieldLimits) {
  EXPECT_TRUE(IsInsideField({2040, -5220}));
  EXPECT_FALSE(IsInsideField({2041, 0}));
  EXPECT_FALSE(IsInsideField({0, -5221}));
  FieldPoint p = ClampInsideField({-3000, 6000});
  EXPECT_EQ(p.x, -2040);
  EXPECT_EQ(p.y, 5220);
  p = ClampToSurround({3000, -6000});
  EXPECT_EQ(p.x, 2580);
  EXPECT_EQ(p.y, -5580);
}

TEST_F(Movement, GainTexts) {
  PLAYER& p = Add(0, 0, 0);
  struct Case {
    int16_t from, to;
    const char* text;
    int gain;
  } cases[] = {
      {0, 0, "no gain", 0},
      {0, 30, "a short gain", 0},
      {0, -30, "a short loss", 0},
      {0, 271, "a gain of just over 3 yards", 3},
      {0, -150, "a loss of almost 2 yards", -2},
      {0, 90, "a gain of 1 yard", 1},
      {0, 900, "a gain of 10 yards", 10},
      // Past the goal line he is clamped to it.
      {4000, 4800, "a gain of almost 6 yards", 6},
      // A start deep in the end zone he attacks counts from its goal line.
      {100, 4500, "a gain of almost 49 yards", 49},
  };
  for (const Case& c : cases) {
    p.y = c.to;
    char buffer[48];
    EXPECT_STREQ(p.GainText(c.from, buffer), c.text) << c.from << " " << c.to;
    EXPECT_EQ(g.play.gain, c.gain);
    EXPECT_EQ(p.YardsGained(c.from), c.gain);
  }
  // A team attacking -y: moving toward -y is a gain; a start in the end
  // zone behind him (its own) stays where it is unless he stands there too.
  PLAYER& q = Add(1, 0, 4000);
  char buffer[48];
  EXPECT_STREQ(q.GainText(4950, buffer), "a gain of almost 11 yards");
  q.y = 4800;
  EXPECT_STREQ(q.GainText(5000, buffer), "no gain");
}

TEST_F(Movement, Geometry) {
  PLAYER& p = Add(0, 300, 200);
  PLAYER& q = Add(1, -300, 500);
  EXPECT_EQ(p.YardsPastLine(), 200);
  EXPECT_EQ(q.YardsPastLine(), -500);
  EXPECT_EQ(p.AheadOf(q), 300);  // behind q in q's direction (-y)... measured along q's forward
  EXPECT_EQ(q.AheadOf(p), 300);
  EXPECT_TRUE(NearLine(g, 180));
  EXPECT_FALSE(NearLine(g, -181));
  p.y = -4600;
  EXPECT_TRUE(p.InEndZoneOf(0));
  EXPECT_FALSE(p.InEndZoneOf(1));
  EXPECT_EQ(p.DistanceToOwnGoal(0), 0);
  p.y = 1000;
  EXPECT_EQ(p.DistanceToOwnGoal(0), 5500);
  EXPECT_EQ(p.DistanceToOwnGoal(1), 3500);
  p.positionCode = 32;
  p.y = -449;
  p.x = 450;
  EXPECT_TRUE(p.BackInMesh());
  p.y = -450;
  EXPECT_FALSE(p.BackInMesh());
  g.sides[0].controlled = &p;
  p.y = 0;
  EXPECT_FALSE(p.BackInMesh());
  p.velocityX = 10;
  q.velocityX = 0;
  int16_t vx, vy;
  p.CombinedVelocity(q, &vx, &vy);
  EXPECT_EQ(vx, 10 * p.Mass() / (p.Mass() + q.Mass()));
  EXPECT_EQ(vy, 0);
}

TEST_F(Movement, SideStepsBeforeTheSnap) {
  // A team-mate set down (not mobile) in front of him: seven tries of 30
  // units across the field (he runs along y), the first free spot kept.
  struct Case {
    int blockers;  // set team-mates in a row toward -x at his depth
    int16_t expectX;
  } cases[] = {{0, -90}, {1, -180}, {2, -210}, {3, 0}};
  for (const Case& c : cases) {
    Clear();
    PLAYER& p = Add(0, 0, -100);
    Add(0, 0, -40).anim.sequence = 31;  // in his stance
    for (int k = 0; k < c.blockers; ++k) Add(0, (int16_t)(-90 - 30 * k), -100).anim.sequence = 31;
    p.velocityY = 60;
    Move(p);
    EXPECT_EQ(p.x, c.expectX) << c.blockers;
    EXPECT_EQ(p.y, -100) << c.blockers;
    EXPECT_TRUE(p.stateFlags & kStateCollided);
    EXPECT_EQ(p.stuckCount, 1);
  }
  // After the snap the same contact is a bump.
  g.play.live = true;
  int bumps = 0;
  g.routines.bump = [&](PLAYER&, PLAYER&) { ++bumps; };
  PLAYER& p = *owned[0];
  p.x = 0;
  p.y = -100;
  p.velocityY = 60;
  Move(p);
  EXPECT_EQ(bumps, 1);
  EXPECT_EQ(p.stuckCount, 2);
}

TEST_F(Movement, HeldPairBlockedTogether) {
  PLAYER& leader = Add(0, 0, 0);
  PLAYER& held = Add(1, 0, 100);
  PLAYER& wall = Add(1, 0, 250);
  wall.anim.sequence = 34;
  ASSERT_TRUE(Engage(&leader, &held));
  g.play.live = true;
  leader.velocityY = 80;
  Move(leader);
  // The held man would touch the wall: both stay put.
  EXPECT_EQ(held.y, 100);
  EXPECT_EQ(leader.y, 0);
  EXPECT_TRUE(leader.stateFlags & kStateCollided);
  EXPECT_EQ(held.heading, (uint8_t)(leader.heading - 128));
  EXPECT_FALSE(held.stateFlags & kStateGround);
  // With room he is pushed along.
  wall.y = 2000;
  Move(leader);
  EXPECT_EQ(held.y, 180);
  EXPECT_EQ(leader.y, 80);
}

TEST_F(Movement, ContactRadiusAndTheHit) {
  PLAYER& p = Add(0, 0, 0);
  PLAYER& o = Add(1, 0, 200);
  int hits = 0;
  g.routines.hit = [&](PLAYER& a, PLAYER& b) {
    EXPECT_EQ(&a, &p);
    EXPECT_EQ(&b, &o);
    ++hits;
  };
  struct Case {
    bool live;
    int16_t radius;
    int16_t gap;
    int hits;
  } cases[] = {{false, 150, 120, 0}, {false, 150, 80, 1}, {true, 150, 120, 1}, {true, 90, 120, 0}, {true, 90, 80, 1}};
  for (const Case& c : cases) {
    g.play.live = c.live;
    g.setup.contactRadius = c.radius;  // "/C" 3 gives 90
    p.y = 0;
    o.y = c.gap;
    p.velocityX = p.velocityY = 0;
    hits = 0;
    Move(p);
    EXPECT_EQ(hits, c.hits) << c.live << " " << c.radius << " " << c.gap;
    EXPECT_EQ(p.nearestFree, &o);
  }
}

TEST_F(Movement, SteerAroundAnObstacleDrawsPerPair) {
  PLAYER& p = Add(0, 0, 0);
  Add(1, 0, 150).anim.sequence = 34;
  g.play.live = true;
  p.acceleration = 90;
  p.Head(0);
  SimulationRandom.Seed(7);
  RandomGenerator before = SimulationRandom;
  p.Steer();
  // Straight on collides: four draws build the alternatives, the first
  // clear one is kept with a 2-tick timer.
  RandomGenerator check = before;
  // +-16 still runs into him; the first of the +-32 pair is clear.
  check.Random(2);
  const int expectFirst = check.Random(2) ? -32 : 32;
  for (int k = 2; k < 4; ++k) check.Random(2);
  EXPECT_EQ(SimulationRandom.Random(1000), check.Random(1000));
  EXPECT_FALSE(p.steer.avoidTimer.Expired());
  EXPECT_EQ(HeadingDelta(p.steer.avoidHeading, 0), expectFirst);
  EXPECT_FALSE(p.stateFlags & kStateSteered);
}

}  // namespace
