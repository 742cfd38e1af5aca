// Called kickoffs, punts and field goals between two shipped clubs, run
// tick by tick through the driver's tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game_driver.h"
#include "kicks.h"
#include "movement.h"
#include "plan.h"
#include "play_calling.h"
#include "play_end.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"
#include "test_state_hash.h"

namespace {

using namespace sim;

enum Kind { kKickoffPlay, kPuntPlay, kFieldGoalPlay, kKneelPlay };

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
  // 25, a field goal on fourth down from the other team's 20; `yards`
  // moves the ball to another line of team 1's own, `ballX` across the field.
  void Call(Kind kind, uint16_t seed, int yards = 0, int16_t ballX = 0) {
    SimulationRandom.Seed(seed);
    g.situation.SetPossession(1);
    // The teams face each other: team 1 attacks -y.
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    if (kind == kKickoffPlay) {
      g.situation.SetupHalfKickoff();
      if (yards) g.situation.PlaceBall(yards);
      g.call.listType = kListKickoff;
    } else {
      g.situation.playKind = kPlayScrimmage;
      g.situation.PlaceBall(yards ? yards : kind == kPuntPlay ? 25 : 80);
      g.situation.down = 3;
      g.situation.ballX = ballX;
      g.call.listType = kListDown;
    }
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, g.call.listType);
    ApplyBothCalls([kind](int t, int code) {
      if (t != 1) return code;
      return kind == kKickoffPlay  ? kCallSpecial + 3
             : kind == kPuntPlay   ? kCallSpecial + 6
             : kind == kKneelPlay  ? kCallSpecial + 10
                                   : kCallSpecial + 2;
    });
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
  uint64_t StateHash() { return PlayStateHash(g); }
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

  // What became of one kick, watched tick by tick.
  struct KickOutcome {
    bool kicked = false;
    int32_t state = 0;
    FieldPoint land{};
    PLAYER* returner = nullptr;
    bool arrived = false;     // the flight came down
    int reach = -1;           // the returner's distance to the landing point then
    int returnerHands = 0;
    bool letGo = false;       // the fair-catch flag without the returner under the kick
    int letGoDepth = 0;       // the returner's |y| when he raised that flag
    bool setUp = false;       // the returner was set up under the kick
    PLAYER* catcher = nullptr;
    int carried = 0;          // ticks the catcher then held the ball
    int gain = 0;             // his best advance from the catch in his attacking direction
    int32_t ending = 0;
  };
  KickOutcome PlayKick(Kind kind, uint16_t seed, int yards, bool noHands = false) {
    StartFresh();
    KickOutcome o;
    Call(kind, seed, yards);
    InstallSnap();
    if (noHands)
      for (PLAYER* p : g.sides[0].players)
        if (p) p->ratings[kHands] = 0;
    if (kind != kKickoffPlay) StartPlayPhase(g, 1);
    int16_t catchY = 0;
    for (int t = 0; t < 400 && !g.play.playOver; ++t) {
      const bool flying = !g.ball.carrier && g.ball.holdState == kHoldFlying && g.ball.inFlight;
      if (flying && o.kicked && g.ball.TicksToGo() == 0 && !o.arrived) {
        // The catch is tried on this tick, from where everyone stands now.
        o.arrived = true;
        o.returner = g.lineUp.kickReturner;
        if (o.returner) {
          o.reach = Distance(o.returner->Position(), o.land);
          o.returnerHands = o.returner->CatchHands();
        }
        o.setUp = g.play.returnerSetUp;
        o.letGo = g.play.fairCatchSignalled && !g.play.returnerSetUp;
      }
      // The returner decides from where he stands before he moves.
      const int depth = g.lineUp.kickReturner ? std::abs(g.lineUp.kickReturner->y) : 0;
      g.SimTick();
      const int32_t st = g.play.ballState;
      if (!o.kicked && (st == kBallKickoffInAir || st == kBallPuntInAir)) {
        o.kicked = true;
        o.state = st;
        o.land = {g.ball.landX, g.ball.landY};
      }
      if (o.kicked && !o.letGoDepth && g.ball.inFlight && g.play.fairCatchSignalled && !g.play.returnerSetUp &&
          g.lineUp.kickReturner)
        o.letGoDepth = depth;
      if (flying && g.ball.carrier && !o.catcher) {
        o.catcher = g.ball.carrier;
        catchY = o.catcher->y;
      }
      if (o.catcher && g.ball.carrier == o.catcher) {
        ++o.carried;
        o.gain = std::max(o.gain, (o.catcher->y - catchY) * o.catcher->ForwardSign());
      }
    }
    o.ending = g.play.playEnding;
    return o;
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
  // Team 1 punts toward -y from behind its line (the punter lines up 16
  // yards deep), 35 yards at least.
  EXPECT_GT(fromY, g.situation.ballSpot + 900);
  EXPECT_LT(fromY, g.situation.ballSpot + 1530);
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

// Computer field goals through the driver's own snap, hold and kick, from
// the other team's 20 (37 yards) and its 8 (25 yards): the kick clears the
// bar and is judged at the end line, good or at worst wide. Only a kicker
// without strength (a player who took no ratings into the play) falls
// short from the 20, where the flight's base distance does not reach the
// end line.
TEST_F(KickPlays, ComputerFieldGoalsClearTheBar) {
  struct Case {
    int yards;  // team 1's own yard line
    bool strength;
  } cases[] = {{80, true}, {92, true}, {80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yards);
    int good = 0, kicks = 0;
    for (uint16_t seed = 1; seed <= (c.strength ? 12 : 3); ++seed) {
      StartFresh();
      Call(kFieldGoalPlay, seed, c.yards);
      ASSERT_NE(g.lineUp.kicker, nullptr);
      if (c.strength)
        EXPECT_GT(g.lineUp.kicker->ratings[kStrength], 0) << "the kicker's ratings are in the play";
      else
        g.lineUp.kicker->ratings[kStrength] = 0;
      StartPlayPhase(g, 1);
      bool kicked = false;
      for (int tick = 0; tick < 300 && !g.play.playOver; ++tick) {
        g.SimTick();
        kicked = kicked || g.play.ballState == kBallKickInAir;
      }
      ASSERT_TRUE(kicked) << "seed " << seed << ": the holder's snap and the kick";
      ++kicks;
      if (c.strength) {
        EXPECT_NE(g.kick.result, kKickShort) << "seed " << seed;
        EXPECT_NE(g.kick.result, kKickUndecided) << "seed " << seed;
      } else {
        EXPECT_EQ(g.kick.result, kKickShort) << "seed " << seed;
      }
      good += g.kick.result == kKickGood;
      ReleasePlay(g);
    }
    if (c.strength) { EXPECT_GE(good * 4, kicks * 3); }
  }
}

// With the snap flying back to the holder seven yards deep, the kicker's
// swing comes once the holder has the ball: a swing that reaches its
// striking frame before the catch never kicks, and the play stalls.
TEST_F(KickPlays, TheKickerWaitsForTheLongSnap) {
  int held = 0;
  for (uint16_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    StartFresh();
    Call(kFieldGoalPlay, seed, seed % 2 ? 80 : 97, (int16_t)((int)(seed % 3) - 1) * kHashMark);
    ASSERT_NE(g.lineUp.snapTaker, nullptr);
    // The snap comes from the holder's cadence, as in a game.
    int ticks = 0;
    while (ticks < 600 && !g.play.live) {
      g.SimTick();
      ++ticks;
    }
    ASSERT_TRUE(g.play.live) << "no snap";
    bool caught = false, kicked = false;
    ticks = 0;
    for (; ticks < 300 && !g.play.playOver; ++ticks) {
      g.SimTick();
      caught = caught || g.ball.carrier == g.lineUp.snapTaker;
      kicked = kicked || g.play.ballState == kBallKickInAir;
    }
    if (caught) {
      ++held;
      EXPECT_TRUE(kicked) << "the holder had the snap but the kick never came";
      EXPECT_NE(g.kick.result, kKickUndecided);
    }
    EXPECT_LT(ticks, 300) << "the play never ended";
    ReleasePlay(g);
  }
  EXPECT_GE(held, 8) << "the holder catches the long snap";
}

// "Run Clock" through the driver's own cadence and snap: the quarterback
// takes the snap from the centre's hands and kneels where he took it, short
// of his own goal line from the 3 on. The victory formation's centre stood
// so near the spot the quarterback is moved up to that the quarterback was
// shifted aside; the snap flew back to him as he stepped away, and two
// kneels in three ended as fumbles.
TEST_F(KickPlays, TheKneelIsTakenBehindTheLineWithoutAFumble) {
  for (int yards : {3, 25, 60})
    for (uint16_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "own " << yards << ", seed " << seed);
      StartFresh();
      Call(kKneelPlay, seed, yards);
      ASSERT_NE(g.lineUp.snapTaker, nullptr);
      PLAYER& qb = *g.lineUp.snapTaker;
      int ticks = 0;
      while (ticks < 600 && !g.play.live) {
        g.SimTick();
        ++ticks;
      }
      ASSERT_TRUE(g.play.live) << "no snap";
      bool loose = false;
      for (ticks = 0; ticks < 300 && !g.play.playOver; ++ticks) {
        g.SimTick();
        loose = loose || g.play.ballState == kBallFumbled || g.play.ballState == kBallSnapped;
      }
      ASSERT_TRUE(g.play.playOver) << "the play never ended";
      EXPECT_FALSE(loose) << "the snap was in the air or loose";
      EXPECT_EQ(g.play.playEnding, kEndBallDowned);
      EXPECT_EQ(g.ball.carrier, &qb);
      EXPECT_EQ(g.play.result.result & kResultSafety, 0u);
      // Team 1 attacks -y: the kneel is behind the line, by two yards at most.
      const int behind = g.play.deadBallY - g.situation.ballSpot;
      EXPECT_GT(behind, 0);
      EXPECT_LE(behind, 2 * kUnitsPerYard);
      ReleasePlay(g);
    }
}

// Onside kicks against the kickoff return unit and the hands team, and deep
// kicks against the hands team, from the kickers' 30: the kickers recover
// most onside kicks the return unit does not expect, some of those the hands
// team does (what its front row fails to catch in the air, the kickers
// chasing the roll fall on), and a deep kick over the hands team is
// fielded by its deep man, never taken by the kickers (his move up left
// nobody back, and the kickers fell on the ball deep in the receivers'
// end).
TEST_F(KickPlays, OnsideAndDeepKicksAgainstBothLineUps) {
  constexpr int kOnside = kCallSpecial + 2, kDeep = kCallSpecial + 3;
  struct Case {
    int kick, receive;
    int leastPercent, mostPercent;  // kickers' recoveries
  } cases[] = {
      {kOnside, kDeep, 35, 100},
      {kOnside, kOnside, 15, 30},
      {kDeep, kOnside, 0, 0},
  };
  constexpr int kSeeds = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kick " << c.kick - kCallSpecial << " against " << c.receive - kCallSpecial);
    int kickers = 0;
    for (uint16_t seed = 1; seed <= kSeeds; ++seed) {
      StartFresh();
      SimulationRandom.Seed(seed);
      g.situation.SetPossession(1);
      g.situation.Team(0).direction = 1;
      g.situation.Team(1).direction = 0;
      g.situation.SetupHalfKickoff();
      g.call.listType = kListKickoff;
      for (int t = 0; t < 2; ++t) SetPlayList(g, t, g.call.listType);
      ApplyBothCalls([&c](int t, int) { return t == 1 ? c.kick : c.receive; });
      SetupPlay(g);
      InstallSnap();
      for (int t = 0; t < 600 && !g.play.playOver; ++t) g.SimTick();
      ASSERT_TRUE(g.play.playOver) << "seed " << seed;
      kickers += (g.play.result.result & kResultKickersRecovered) != 0;
      ReleasePlay(g);
    }
    std::printf("kick %d against %d: the kickers recovered %d of %d\n", c.kick - kCallSpecial, c.receive - kCallSpecial,
                kickers, kSeeds);
    EXPECT_GE(kickers * 100, c.leastPercent * kSeeds);
    EXPECT_LE(kickers * 100, c.mostPercent * kSeeds);
  }
}

// Seeded kickoffs and punts from several lines: every kick that comes down
// within the returner's reach is caught unless a fair catch or letting it
// go was signalled, or his hands can fail the roll; a caught kick is
// carried back unless it ends in a fair catch or a kneel in the end zone.
TEST_F(KickPlays, SeededKicksAreCaughtAndCarriedBack) {
  struct Row {
    Kind kind;
    int yards;  // team 1's own line
    uint16_t seeds[4];
  };
  const Row rows[] = {
      {kKickoffPlay, 30, {1, 2, 3, 4}},
      {kKickoffPlay, 30, {5, 6, 7, 8}},
      {kKickoffPlay, 20, {9, 10, 11, 12}},
      {kKickoffPlay, 40, {13, 14, 15, 16}},
      {kPuntPlay, 25, {1, 2, 3, 4}},
      {kPuntPlay, 10, {5, 6, 7, 8}},
      {kPuntPlay, 40, {9, 10, 11, 12}},
      {kPuntPlay, 55, {13, 14, 15, 16}},
      {kPuntPlay, 30, {17, 18, 19, 20}},
      {kPuntPlay, 35, {21, 22, 23, 24}},
      {kPuntPlay, 20, {25, 26, 27, 28}},
  };

  int kicks[2] = {}, caught[2] = {}, returned[2] = {};
  for (const Row& row : rows) {
    for (uint16_t seed : row.seeds) {
      const KickOutcome o = PlayKick(row.kind, seed, row.yards);
      const int k = row.kind == kKickoffPlay ? 0 : 1;
      const std::string what = std::string(k ? "punt" : "kickoff") + " from the " + std::to_string(row.yards) +
                               ", seed " + std::to_string(seed);
      ASSERT_TRUE(o.kicked) << what;
      EXPECT_EQ(o.state, k ? kBallPuntInAir : kBallKickoffInAir) << what;
      ++kicks[k];
      const bool catchable = std::abs(o.land.x) <= 2370 && std::abs(o.land.y) <= 5370;
      if (!o.arrived) {
        // Out over the end line or a sideline: the play ended in the air.
        EXPECT_FALSE(catchable) << what << ": the kick never came down";
        continue;
      }
      ASSERT_NE(o.returner, nullptr) << what << ": a deep kick sets up the return";
      const bool mayMuff = o.returnerHands * 14 / 10 + 25 - 34 <= 75;
      if (o.catcher) {
        ++caught[k];
        EXPECT_FALSE(o.catcher->offence) << what << ": the kicking side never catches a kick in the air";
        EXPECT_FALSE(o.letGo) << what << ": nobody catches a punt the returner let go";
        if (o.ending == kEndFairCatchOrKneel) {
          // A fair catch, or a touchback claimed in his own end zone.
          EXPECT_TRUE(o.setUp || o.catcher->InEndZoneOf(o.catcher->team)) << what;
        } else {
          EXPECT_GE(o.carried, 5) << what << ": the catcher carries the ball";
          EXPECT_GT(o.gain, 0) << what << ": the return gains ground";
          ++returned[k];
        }
      } else {
        // Down untouched: only where the rules say so.
        const bool outOfReach = o.reach >= 180;
        // A computer returner lets only a punt go, and only standing deep.
        if (o.letGo) {
          EXPECT_TRUE(k == 1 && o.letGoDepth >= 3601) << what << ": let go at depth " << o.letGoDepth;
        }
        EXPECT_TRUE(o.letGo || !catchable || outOfReach || mayMuff)
            << what << ": the returner stood " << o.reach << " from the landing point with hands " << o.returnerHands;
      }
    }
  }
  std::printf("kickoffs: %d of %d caught, %d returned; punts: %d of %d caught, %d returned\n", caught[0], kicks[0],
              returned[0], caught[1], kicks[1], returned[1]);
  EXPECT_GE(caught[0], kicks[0] - 2);
  EXPECT_GE(caught[1], kicks[1] / 2);
}

// A returner whose hands fail every roll muffs the kick: it comes down loose.
TEST_F(KickPlays, AReturnerWithoutHandsMuffsTheKick) {
  for (Kind kind : {kKickoffPlay, kPuntPlay}) {
    for (uint16_t seed : {1, 2, 3}) {
      const KickOutcome o = PlayKick(kind, seed, 0, true);
      ASSERT_TRUE(o.arrived) << seed;
      EXPECT_LT(o.reach, 180) << seed << ": he stood under the ball";
      EXPECT_EQ(o.catcher, nullptr) << seed;
      // Hands of 7 (a defensive back's bonus alone) never pass the roll.
      EXPECT_LE(o.returnerHands * 14 / 10 + 25 - 34, 0) << seed;
      EXPECT_NE(o.ending, 0) << seed << ": the loose kick is played on to the end";
    }
  }
}

}  // namespace

