/*
 * Checks the tackle rules and the ball-carrying behaviour around them on small hand-placed squads.
 * Most tests rebuild the squads for each case, set only the ratings, flags and positions that
 * matter, call one routine and look at the shared game state. Where chance is involved they either
 * loop over many seeds and compare counts, or copy the random generator to foresee the next draw.
 * The second way depends on the exact order of draws inside TackleChance, so a change to that
 * order breaks those tests even when the odds stay the same.
 */
#include "tackle.h"

#include <gtest/gtest.h>

#include <string>

#include "ball.h"
#include "carrier.h"
#include "decisions.h"
#include "game_driver.h"
#include "summary.h"
#include "passing.h"
#include "play_events.h"
#include "scrimmage/base/frame/random.h"
#include "stats.h"
#include "test_squads.h"

namespace sim {
namespace {

// Fumbles are switched off by default here, so TackleChance makes no fumble draw unless a test
// turns the rule back on.
class Tackles : public SquadField {
 protected:
  void SetUp() override {
    SquadField::SetUp();
    // Twenty ticks is past the first twelve, in which a diving tackler is bound to miss a carrier
    // well behind the line.
    SnappedAgo(20);
    g.setup.groundRules &= (uint8_t)~kRuleFumbles;
    g.lineUp.boxLeft = -500;
    g.lineUp.boxRight = 500;
    ResetTackle(g);
  }
  // A running back with the ball.
  OPLAYER& Carrier(int16_t x, int16_t y) {
    // Sets the job and the ball's carrier together, since TackleAttempt checks that the man it is
    // given really has the ball.
    OPLAYER& c = AddO(x, y, 66);
    c.job = kJobCarrier;
    g.ball.carrier = &c;
    return c;
  }
  // The carrier and tackler of a chance of nothing but the attempt's
  // bonus: a blitzer without hands or strength on an agile, strong carrier
  // running behind the line inside the box.
  void Hopeless(OPLAYER** carrier, DPLAYER** tackler) {
    // The average of 100 is held to the last evasion entry, so the sum starts at 0 - 20 + 30 = 10.
    // The angle adds or takes 5, being behind the line halves the result, and the blitz in the
    // crowd takes 20 more. That is below zero either way, and the clamp makes it 0. The same
    // average also rules out an evasive move.
    OPLAYER& c = Carrier(0, -100);
    c.ratings[kAgility] = c.ratings[kStrength] = 100;
    c.velocityY = 10;
    DPLAYER& t = AddD(0, 0, 512);
    t.job = kJobBlitz;
    t.ratings[kHands] = t.ratings[kStrength] = 0;
    *carrier = &c;
    *tackler = &t;
  }
};

TEST_F(Tackles, AttemptsGetTheirBonusAndTheFourthAlwaysSucceeds) {
  // The bonuses for attempts one to three, written out again so that a change to the table in the
  // code shows up here.
  const int bonus[3] = {5, 30, 60};
  int made[3] = {};
  for (uint16_t seed = 1; seed <= 200; ++seed) {
    for (int before = 0; before < 4; ++before) {
      ClearSquads();
      ResetTackle(g);
      OPLAYER* c;
      DPLAYER* t;
      Hopeless(&c, &t);
      // Presetting the count stands for the earlier misses without playing them.
      g.carry.tackle.attempts = (uint8_t)before;
      SimulationRandom.Seed(seed);
      // A copy of the generator runs through the same numbers as the original, so the test can
      // foresee what TackleChance will draw.
      RandomGenerator probe = SimulationRandom;
      probe.Random(100);  // the carrier's juke
      const int result = TackleChance(*t, *c);
      EXPECT_EQ(g.carry.tackle.attempts, before + 1);
      // With three attempts behind him this is the fourth, which is decided before the tackle
      // roll, so there is no second draw to foresee.
      if (before == 3) {
        EXPECT_EQ(result, kTackleMade) << seed;
        continue;
      }
      const bool expected = probe.Random(100) < bonus[before];
      EXPECT_EQ(result, expected ? kTackleMade : kTackleMissed) << seed << " attempt " << before + 1;
      made[before] += result == kTackleMade;
    }
  }
  // The counts must rise with the bonus, which guards against a set of seeds that would satisfy
  // the check above without telling the attempts apart.
  EXPECT_LT(made[0], made[1]);
  EXPECT_LT(made[1], made[2]);
}

TEST_F(Tackles, TenYardsPastTheLineEveryAttemptSucceeds) {
  // Ninety field units make a yard, so 899 is just short of ten yards and 900 is exactly there.
  OPLAYER& c = Carrier(0, 899);
  CarrierTick(g);
  EXPECT_TRUE(g.carry.tackle.rolls) << "9 yards";
  c.y = 900;
  CarrierTick(g);
  EXPECT_FALSE(g.carry.tackle.rolls) << "10 yards";
  c.y = 0;  // and it stays off
  CarrierTick(g);
  EXPECT_FALSE(g.carry.tackle.rolls);
  DPLAYER& t = AddD(0, 60, 512);
  t.ratings[kHands] = t.ratings[kStrength] = 0;
  for (uint16_t seed = 1; seed <= 50; ++seed) {
    SimulationRandom.Seed(seed);
    // Without this reset the count would pass three after a few seeds, and the tackle would be
    // certain for that reason instead of the cleared rolls.
    g.carry.tackle.attempts = 0;
    EXPECT_EQ(TackleChance(t, c), kTackleMade) << seed;
  }
}

TEST_F(Tackles, ATacklerWhoMissedOnceBringsTheCarrierDownNext) {
  for (uint16_t seed = 1; seed <= 40; ++seed) {
    ClearSquads();
    ResetTackle(g);
    g.play.playOver = false;
    OPLAYER* c;
    DPLAYER* t;
    Hopeless(&c, &t);
    SimulationRandom.Seed(seed);
    RandomGenerator probe = SimulationRandom;
    probe.Random(100);
    // The chance is nothing but the first attempt's bonus of 5, so a draw below 5 means a tackle
    // at once and the seed cannot show a miss.
    if (probe.Random(100) < 5) continue;  // this seed tackles at once
    const int16_t speedBefore = c->velocityY;
    ASSERT_NE(speedBefore, 0);
    TackleAttempt(*t, *c);
    EXPECT_TRUE(g.carry.tackle.possible) << seed;
    EXPECT_EQ(c->velocityX, 0);
    EXPECT_EQ(c->velocityY, 0) << "the carrier stops dead";
    EXPECT_TRUE(t->stateFlags & kStateGround) << "the tackler lies on the ground";
    EXPECT_TRUE(t->sideFlags & kSideTackleResolved);
    EXPECT_GE(t->hitWeight, 2);
    EXPECT_FALSE(t->Engaged());
    EXPECT_FALSE(c->Engaged());
    // Once up again his next contact is a tackle.
    t->stateFlags &= (uint8_t)~(kStateGround | kStateFalling);
    // The resolved flag from the miss is still set, so this attempt succeeds without a roll. By
    // chance alone it would have had little more than the second bonus of 30.
    TackleAttempt(*t, *c);
    EXPECT_FALSE(g.carry.tackle.possible);
    EXPECT_EQ(g.lineUp.tackler, t);
    EXPECT_EQ(g.lineUp.tackled, c);
    EXPECT_TRUE(g.play.playOver);
    EXPECT_EQ(g.play.playEnding, kEndingTackled);
    EXPECT_FALSE(g.lineUp.events.fumblesPossible);
    // One seed that misses is enough; the loop only looks for it, and the test fails if none of
    // the forty does.
    return;
  }
  FAIL() << "no seed missed";
}

TEST_F(Tackles, ADivingTacklerBehindTheLineEarlyAlwaysMisses) {
  struct Case {
    int ticks;
    int16_t y;
    bool rolls;  // the chance is drawn
  } cases[] = {{11, -91, false}, {0, -500, false}, {11, -90, true}, {12, -91, true}, {5, 100, true}};
  for (const Case& k : cases) {
    ClearSquads();
    ResetTackle(g);
    g.play.playOver = false;
    SnappedAgo(k.ticks);
    OPLAYER& c = Carrier(0, k.y);
    DPLAYER& t = AddD(0, k.y + 60, 1024);
    // Sequence 15 is one of the dives, so the tackler already counts as lunging. It also keeps the
    // miss branch from drawing a number for his fall.
    t.anim.SetSequence(15);
    // The draw count tells a miss that was forced from one that was rolled, which the result alone
    // could not.
    const uint16_t before = SimulationRandom.DrawCount();
    TackleAttempt(t, c);
    EXPECT_EQ(SimulationRandom.DrawCount() != before, k.rolls) << k.ticks << " " << k.y;
    if (!k.rolls) {
      EXPECT_TRUE(g.carry.tackle.possible);
      EXPECT_TRUE(t.stateFlags & kStateGround);
      EXPECT_EQ(c.velocityY, 0);
    }
  }
}

TEST_F(Tackles, AReturnerCannotBeTackledInHisFirstThreeTicks) {
  // The returner belongs to the defence, and only a carrier who is not on offence is spared the
  // tackle itself during the grace.
  DPLAYER& returner = AddD(0, 2000, 1024);
  g.ball.carrier = &returner;
  OPLAYER& t = AddO(0, 1900, 128);
  t.sideFlags |= kSideTackleResolved;  // otherwise a sure tackle
  g.play.catchTimer.Start(3);
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_EQ(TackleChance(t, returner), kTackleMissed) << tick;
    // The catch timer runs on this counter, so raising it by hand lets the three ticks pass
    // without running the game.
    ++GameTickCounter;
  }
  EXPECT_EQ(TackleChance(t, returner), kTackleMade);
  // An offensive carrier has no grace.
  OPLAYER& c = Carrier(0, 100);
  DPLAYER& d = AddD(0, 160, 512);
  d.sideFlags |= kSideTackleResolved;
  g.play.catchTimer.Start(3);
  // The timer is running again, but for an offensive carrier it only rules out a fumble, so the
  // resolved flag decides.
  EXPECT_EQ(TackleChance(d, c), kTackleMade);
}

// The grace of a catch ends when another player takes the ball: a back
// handed the ball a tick after his passer caught the snap can fumble at
// once, while the passer himself still could not.
TEST_F(Tackles, AHandoffEndsTheGraceOfTheSnapCatch) {
  g.setup.groundRules |= kRuleFumbles;
  int fumbles[2] = {};
  for (int handedOff = 0; handedOff < 2; ++handedOff) {
    for (uint16_t seed = 1; seed <= 400; ++seed) {
      ClearSquads();
      ResetTackle(g);
      // The last round may have left the ball with a player of the cleared squads, so the carrier
      // and the ball's state are set afresh.
      g.ball.carrier = nullptr;
      g.play.ballState = kBallCarried;
      g.lineUp.events.fumblesPossible = true;
      OPLAYER& giver = Carrier(0, -300);
      giver.ratings[kHands] = 0;
      OPLAYER& back = AddO(0, -400, 66);
      back.ratings[kHands] = 0;
      g.play.catchTimer.Start(3);  // the snap caught this tick
      if (handedOff) {
        g.lineUp.handoffTarget = &back;
        // The target stands 100 units behind the giver, so he has to face back toward -y before
        // the exchange.
        giver.heading = 128;
        giver.anim.SetSequence(4);
        giver.anim.frame = 2;
        Exchange(giver);
        ASSERT_EQ(g.ball.carrier, &back);
      }
      PLAYER& carrier = *g.ball.carrier;
      DPLAYER& t = AddD(carrier.x, (int16_t)(carrier.y + 60), 0);
      t.ratings[kStrength] = 100;
      SimulationRandom.Seed(seed);
      // Hands of 0 give 25 and strength 100 gives another 25, and 50 / 15 is 3, so at least 3
      // percent of the tackles should fumble. Over 400 seeds that is about twelve, enough to tell
      // the two cases apart.
      fumbles[handedOff] += TackleChance(t, carrier) == kTackleFumble;
    }
  }
  EXPECT_EQ(fumbles[0], 0) << "the passer who just caught the snap";
  EXPECT_GT(fumbles[1], 0) << "the back he handed the ball to";
}

TEST_F(Tackles, NoFumbleWithTheGroundRuleOff) {
  int fumbles[2] = {};
  // The same seeds and players run under both settings, so the rule is the only difference between
  // the two counts.
  for (int rule = 0; rule < 2; ++rule) {
    if (rule)
      g.setup.groundRules |= kRuleFumbles;
    else
      g.setup.groundRules &= (uint8_t)~kRuleFumbles;
    for (uint16_t seed = 1; seed <= 400; ++seed) {
      ClearSquads();
      ResetTackle(g);
      g.lineUp.events.fumblesPossible = true;
      OPLAYER& c = Carrier(0, 100);
      c.ratings[kHands] = 0;
      DPLAYER& t = AddD(0, 160, 512);
      t.ratings[kStrength] = 100;
      SimulationRandom.Seed(seed);
      fumbles[rule] += TackleChance(t, c) == kTackleFumble;
    }
  }
  EXPECT_EQ(fumbles[0], 0);
  EXPECT_GT(fumbles[1], 0);
  // Nor once the tackle has made fumbles impossible.
  g.setup.groundRules |= kRuleFumbles;
  // Here the rule is on but the play's own flag is off, so either one must be enough to stop the
  // fumble.
  int late = 0;
  for (uint16_t seed = 1; seed <= 400; ++seed) {
    ClearSquads();
    ResetTackle(g);
    g.lineUp.events.fumblesPossible = false;
    OPLAYER& c = Carrier(0, 100);
    c.ratings[kHands] = 0;
    DPLAYER& t = AddD(0, 160, 512);
    SimulationRandom.Seed(seed);
    late += TackleChance(t, c) == kTackleFumble;
  }
  EXPECT_EQ(late, 0);
}

// A carrier hit in the opponents' end zone is down there with the ball:
// the tackle that would knock it loose brings him down for the touchdown.
TEST_F(Tackles, NoFumbleInTheOpponentsEndZone) {
  g.setup.groundRules |= kRuleFumbles;
  int fumbles[2] = {};
  for (int inEndZone = 0; inEndZone < 2; ++inEndZone) {
    // One spot lies short of the goal line and the other beyond it, with the tackler 60 units
    // further on and facing the carrier.
    const int16_t y = inEndZone ? 4600 : 4300;
    for (uint16_t seed = 1; seed <= 400; ++seed) {
      ClearSquads();
      ResetTackle(g);
      // A tackle in the previous round ended the play, and TackleAttempt would return at once if
      // that were left standing.
      g.play.playOver = false;
      g.lineUp.events.fumblesPossible = true;
      OPLAYER& c = Carrier(0, y);
      c.ratings[kHands] = 0;
      DPLAYER& t = AddD(0, (int16_t)(y + 60), 512);
      t.ratings[kStrength] = 100;
      t.heading = 128;
      SimulationRandom.Seed(seed);
      TackleAttempt(t, c);
      // A fumble takes the ball from the carrier, while a tackle or a miss leaves it with him.
      if (g.ball.carrier != &c) {
        ++fumbles[inEndZone];
        continue;
      }
      if (inEndZone && g.lineUp.tackled) { EXPECT_EQ(g.lineUp.tackled, &c); }
    }
  }
  EXPECT_GT(fumbles[0], 0) << "a carrier short of the goal line fumbles";
  EXPECT_EQ(fumbles[1], 0);
}

TEST_F(Tackles, HandoffToADownedTeamMateFumblesOnlyWhenFumblesArePossible) {
  for (int possible = 0; possible < 2; ++possible) {
    ClearSquads();
    g.ball.carrier = nullptr;
    g.play.ballState = kBallCarried;
    g.setup.groundRules |= kRuleFumbles;
    g.lineUp.events.fumblesPossible = possible != 0;
    OPLAYER& giver = Carrier(0, -300);
    giver.positionCode = 32;
    OPLAYER& target = AddO(0, -400, 66);
    // The falling flag is what makes the target unfit to take the ball.
    target.stateFlags |= kStateFalling;
    g.lineUp.handoffTarget = &target;
    giver.heading = 128;
    giver.anim.SetSequence(4);
    giver.anim.frame = 2;
    Exchange(giver);
    if (possible) {
      EXPECT_EQ(g.ball.carrier, nullptr);
      EXPECT_EQ(g.play.ballState, kBallFumbled);
    } else {
      EXPECT_EQ(g.ball.carrier, &giver) << "he keeps the ball";
    }
  }
}

TEST_F(Tackles, APitchGoesToATargetTwoHundredSeventyAway) {
  struct Case {
    int16_t distance;
    bool pitch;
  } cases[] = {{269, false}, {270, true}, {500, true}};
  for (const Case& k : cases) {
    ClearSquads();
    g.ball.carrier = nullptr;
    g.play.ballState = kBallCarried;
    OPLAYER& giver = Carrier(0, -300);
    OPLAYER& target = AddO(k.distance, -300, 66);
    g.lineUp.handoffTarget = &target;
    // Heading 192 points toward +x, where the target stands.
    giver.heading = 192;
    giver.anim.SetSequence(4);
    giver.anim.frame = 2;
    Exchange(giver);
    if (k.pitch) {
      EXPECT_EQ(g.ball.carrier, nullptr) << k.distance;
      EXPECT_EQ(g.ball.flightKind, kFlightPitch);
    } else {
      EXPECT_EQ(g.ball.carrier, &target) << k.distance;
    }
  }
}

TEST_F(Tackles, RightAndLeftByTheTeamsDirection) {
  struct Case {
    bool minusY;
    int kind;
    int xSign;
  } cases[] = {{false, kRunRight, 1}, {false, kRunLeft, -1}, {true, kRunRight, -1}, {true, kRunLeft, 1}};
  for (const Case& k : cases) {
    ClearSquads();
    PLAYER* c;
    if (k.minusY) {
      c = &AddD(0, 1000, 1024);
      c->heading = 128;
      // With the other side off the field there are no opponents to steer round, and only the kind
      // of run decides the heading.
      g.sides[0].onField = false;
    } else {
      c = &AddO(0, -1000, 66);
      c->heading = 0;
      g.sides[1].onField = false;
    }
    g.ball.carrier = c;
    g.play.result.runFlags = 0;
    RunSteer(*c, c->ForwardHeading(), k.kind);
    // A point 100 units along the chosen heading shows by its x whether he goes right or left,
    // whatever the exact angle.
    const FieldPoint d = PointFromHeading(100, c->steer.heading);
    EXPECT_EQ(d.x > 0 ? 1 : -1, k.xSign) << k.minusY << " " << k.kind << " heading " << (int)c->steer.heading;
    EXPECT_EQ(g.play.result.runFlags, k.kind == kRunRight ? 0x100u : 0x80u);
    g.sides[0].onField = g.sides[1].onField = true;
  }
}

// Inside and outside are measured from where the ball was snapped, not
// from the ball in his own hands.
TEST_F(Tackles, InsideAndOutsideRunsSteerByTheSnapSpot) {
  struct Case {
    int kind;
    int16_t x;      // across from the snap spot (x 200), right of it
    int lo, hi;     // the steer's offset toward +x, in heading steps
  } cases[] = {{kRunOutside, 300, 33, 64}, {kRunOutside, 800, 1, 32}, {kRunOutside, 1300, 0, 0},
               {kRunInside, 300, 0, 0},    {kRunInside, 800, -64, -33}, {kRunRight, 300, 33, 64},
               {kRunRight, 800, 1, 32},     {kRunRight, 1300, 0, 0},    {kRunLeft, -300, -64, -33},
               {kRunLeft, -800, -32, -1}};
  for (const Case& k : cases) {
    ClearSquads();
    g.sides[1].onField = false;
    g.situation.ballX = 200;
    // Stored positions are relative to the snap spot, so the case at 300 stands at x 500. Measured
    // from the ball he carries, the distance would be 0 in every case.
    OPLAYER& c = Carrier((int16_t)(200 + k.x), 300);
    c.heading = 0;
    g.ball.x = c.x;  // the ball goes with its carrier
    g.ball.y = c.y;
    RunSteer(c, 0, k.kind);
    // A positive offset turns toward -x for a team attacking +y.
    const int toPlusX = -HeadingDelta(c.steer.heading, 0);
    EXPECT_GE(toPlusX, k.lo) << "kind " << k.kind << " x " << k.x;
    EXPECT_LE(toPlusX, k.hi) << "kind " << k.kind << " x " << k.x;
    g.sides[1].onField = true;
  }
}

TEST_F(Tackles, LateInTheGameACarrierTiedOrBehindHeadsForTheSideline) {
  struct Case {
    int quarter, seconds, margin;  // margin: his side's score minus the other's
    int16_t x;
    bool out;
  } cases[] = {{3, 299, 0, 500, true},    {3, 299, -14, 500, true}, {3, 299, -15, 500, false},
               {3, 301, 0, 500, false},   {3, 299, 0, 1950, false}, {2, 200, 0, 500, false},
               {3, 299, 3, 500, false},   {1, 100, 3, 500, true},   {3, 5, 0, 500, false}};
  for (const Case& k : cases) {
    ClearSquads();
    g.sides[1].onField = false;
    OPLAYER& c = Carrier(k.x, 300);
    c.heading = 0;
    g.situation.quarter = (uint8_t)k.quarter;
    g.situation.gameClock.Set((int16_t)k.seconds);
    g.situation.Team(0).total = (int16_t)(20 + k.margin);
    g.situation.Team(1).total = 20;
    RunSteer(c, 0, kRunDaylight);
    // Outward is toward +x for a carrier right of the ball.
    EXPECT_EQ(c.steer.heading == (uint8_t)(0 - 48), k.out)
        << "quarter " << k.quarter << " " << k.seconds << "s margin " << k.margin << " x " << k.x << " heading "
        << (int)c.steer.heading;
    g.sides[1].onField = true;
  }
}

TEST_F(Tackles, TheCelebrationSpikeSevenTimesInTen) {
  OPLAYER& scorer = AddO(0, 4800, 128);
  g.lineUp.scorer = &scorer;
  SimulationRandom.Seed(11);
  int counts[100] = {};
  for (int i = 0; i < 2000; ++i) {
    // Each round needs the starting sequence again, because Celebrate replaces it with the one it
    // picks.
    scorer.anim.SetSequence(34);
    scorer.heading = 128;  // facing back upfield
    scorer.stateFlags &= (uint8_t)~kStateCollided;
    ASSERT_TRUE(Celebrate(scorer));
    ++counts[scorer.anim.sequence];
  }
  // Seventy percent of 2000 is 1400, so the band allows 100 either way. The other three share the
  // rest at about 200 each, and the fixed seed makes the counts the same on every run.
  EXPECT_GT(counts[64], 1300);
  EXPECT_LT(counts[64], 1500);
  for (int s : {63, 65, 66}) {
    EXPECT_GT(counts[s], 130) << s;
    EXPECT_LT(counts[s], 270) << s;
  }
  // Another player does not celebrate; a scorer who runs into somebody ends
  // it.
  OPLAYER& other = AddO(0, 0, 128);
  EXPECT_FALSE(Celebrate(other));
  g.play.celebration = true;
  scorer.stateFlags |= kStateCollided;
  Celebrate(scorer);
  EXPECT_FALSE(g.play.celebration);
}

TEST_F(Tackles, ASackIsStoredInFieldUnitsAndCountedInYards) {
  // TackleSpotAndStats skips a player whose stat record is null, so the buffers have to exist
  // before anything can be counted.
  g.stats.EnsureStatBuffers();
  OPLAYER& qb = Carrier(0, -455);
  qb.positionCode = 32;
  g.lineUp.snapTaker = &qb;
  // A sack needs more than a loss by the man who took the snap: IsPassWatching must hold for him
  // too, so the pass state is prepared by hand.
  g.lineUp.events.passWatch = true;
  g.passing.checkOff.count = 1;
  DPLAYER& t = AddD(0, -400, 257);
  g.lineUp.tackler = &t;
  g.lineUp.tackled = &qb;
  // TackleAttempt normally records the spot. It is not run here, so the spot is set to where he
  // stands and neither correction moves him.
  g.carry.tackle.spot = qb.Position();
  const FieldPoint spot = TackleSpotAndStats(g);
  EXPECT_EQ(spot.y, -455);
  EXPECT_TRUE(qb.sideFlags & kSideSacked);
  EXPECT_EQ(StatField(g.stats.PlayerStat(t, statcat::kSacks), statf::kCount), 1);
  EXPECT_EQ(StatField(g.stats.PlayerStat(t, statcat::kTackles), statf::kCount), 1);
  EXPECT_EQ(StatField(g.stats.PlayerStat(qb, statcat::kPassing), statf::kTimesSacked), 1);
  // 455 units are a little over five yards at 90 to the yard, and the statistic keeps the whole
  // five.
  EXPECT_EQ(StatField(g.stats.PlayerStat(qb, statcat::kPassing), statf::kSackYards), 5) << "whole yards";
  // Must follow TackleSpotAndStats, since the sack wording is chosen by the flag that call sets on
  // the tackled man.
  TackleText(g);
  const PlayResult& r = g.play.result;
  EXPECT_EQ(r.yards, 455) << "the loss in field units, a positive number";
  EXPECT_TRUE(r.detail & kDetailSack);
  EXPECT_TRUE(r.playType & kPlayTypePass);
  EXPECT_EQ(r.player1, &qb);
  EXPECT_EQ(r.player3, &t);
  ASSERT_FALSE(SummaryLines(g).empty());
  EXPECT_NE(SummaryLines(g).back().find(" is sacked by "), std::string::npos) << SummaryLines(g).back();
}

TEST_F(Tackles, ARunnerBroughtDownIsTackledNotSacked) {
  g.stats.EnsureStatBuffers();
  OPLAYER& qb = AddO(0, -200, 32);
  g.lineUp.snapTaker = &qb;
  OPLAYER& back = Carrier(100, -50);
  // The pass watch is on and the play lost ground, yet the runner is not the man who took the
  // snap, which alone keeps this from being a sack.
  g.lineUp.events.passWatch = true;
  DPLAYER& t = AddD(100, 0, 512);
  g.lineUp.tackler = &t;
  g.lineUp.tackled = &back;
  g.carry.tackle.spot = back.Position();
  TackleSpotAndStats(g);
  EXPECT_FALSE(back.sideFlags & kSideSacked);
  EXPECT_EQ(StatField(g.stats.PlayerStat(t, statcat::kTackles), statf::kCount), 1);
  EXPECT_EQ(StatField(g.stats.PlayerStat(t, statcat::kSacks), statf::kCount), 0);
  TackleText(g);
  EXPECT_EQ(g.play.result.player2, &back);
  EXPECT_EQ(g.play.result.player3, &t);
  EXPECT_NE(SummaryLines(g).back().find(" is tackled by "), std::string::npos);
  // In the opponents' end zone nothing is counted or said.
  const size_t lines = SummaryLines(g).size();
  // The same two men are processed again beyond the goal line, so the tackle count has to stay at
  // the 1 already recorded.
  back.y = 4600;
  g.carry.tackle.spot = back.Position();
  TackleSpotAndStats(g);
  TackleText(g);
  EXPECT_EQ(StatField(g.stats.PlayerStat(t, statcat::kTackles), statf::kCount), 1);
  EXPECT_EQ(SummaryLines(g).size(), lines);
}

TEST_F(Tackles, ForwardProgressOnlyMovesTheSpotForward) {
  OPLAYER& c = Carrier(0, 300);
  DPLAYER& t = AddD(0, 360, 512);
  g.lineUp.tackler = &t;
  g.lineUp.tackled = &c;
  g.carry.tackle.spot = {0, 300};
  // This point is behind the spot and is turned down, but the spot counts as fixed from here on.
  SetForwardProgressSpot(g, {50, 250});
  EXPECT_EQ(g.carry.tackle.spot.y, 300);
  SetForwardProgressSpot(g, {50, 300});
  EXPECT_EQ(g.carry.tackle.spot.x, 50) << "level counts";
  SetForwardProgressSpot(g, {60, 340});
  EXPECT_EQ(g.carry.tackle.spot.y, 340);
  EXPECT_TRUE(g.carry.tackle.spotFixed);
  // The tackled man, pushed back, is put on the spot.
  c.y = 200;
  // He stands 140 units behind the fixed spot, and the call moves the man himself, not only the
  // value it returns.
  const FieldPoint spot = TackleSpotAndStats(g);
  EXPECT_EQ(spot.y, 340);
  EXPECT_EQ(c.y, 340);
}

TEST_F(Tackles, ContactBeforeTheSnapIsAFoulOnTheDefender) {
  g.play.live = false;
  OPLAYER& o = AddO(0, -30, 16);
  DPLAYER& d = AddD(0, 30, 257);
  PLAYER* flagged = nullptr;
  int type = 0;
  // Without this hook the foul would be dropped silently, as the code calls it only when one is
  // set.
  g.routines.flagOnPlayer = [&](int foul, PLAYER& p) {
    type = foul;
    flagged = &p;
  };
  Hit(o, d);
  EXPECT_EQ(type, 259);
  EXPECT_EQ(flagged, &d);
  // The contact ends with the flag, before any blocking or engagement could start.
  EXPECT_FALSE(d.Engaged());
}


TEST_F(Tackles, TheControlFollowsTheBallAtTheAdvancedLevel) {
  OPLAYER& qb = AddO(0, -300, 32);
  OPLAYER& back = Carrier(100, -300);
  FieldTeam& side = g.sides[0];
  side.controlled = &qb;
  side.arcade = kLevelAdvanced;
  FollowBall(side);
  EXPECT_EQ(side.controlled, &back);
  // Not at the Basic level, nor while the carrier still has a handoff to make.
  side.controlled = &qb;
  side.arcade = kLevelBasic;
  FollowBall(side);
  EXPECT_EQ(side.controlled, &qb);
  side.arcade = kLevelStandard;
  // The carrier himself still has a handoff to make, so control must stay where it is until the
  // flag is cleared.
  back.offenceFlags |= kOffHandoff;
  FollowBall(side);
  EXPECT_EQ(side.controlled, &qb);
  back.offenceFlags = 0;
  FollowBall(side);
  EXPECT_EQ(side.controlled, &back);
  // Nor for the other side's carrier, nor before the snap.
  FieldTeam& other = g.sides[1];
  other.arcade = kLevelAdvanced;
  FollowBall(other);
  EXPECT_EQ(other.controlled, nullptr);
  g.play.live = false;
  side.controlled = &qb;
  FollowBall(side);
  EXPECT_EQ(side.controlled, &qb);
}

TEST_F(Tackles, ATurnoverInTheOwnEndZoneKneels) {
  // The returner's team attacks toward -y, so y 4700 is in his own end zone.
  DPLAYER& returner = AddD(0, 4700, 1024);
  g.ball.carrier = &returner;
  g.play.turnover = g.play.touchbackRule = true;
  int downs = 0;
  g.routines.downBall = [&](PLAYER& p) {
    EXPECT_EQ(&p, &returner);
    ++downs;
  };
  returner.fieldTeam->arcade = kLevelAdvanced;
  EXPECT_FALSE(TouchbackKneel(returner)) << "a person at the Advanced level runs it out himself";
  returner.fieldTeam->arcade = kLevelStandard;
  EXPECT_TRUE(TouchbackKneel(returner));
  EXPECT_EQ(returner.anim.sequence, 59);
  // The count of one covers both calls, so it also shows that the refused kneel did not down the
  // ball.
  EXPECT_EQ(downs, 1);
  g.play.touchbackRule = false;
  EXPECT_FALSE(TouchbackKneel(returner));
}

// A tackle made on a diving carrier takes both men down in dives; when the
// dives end the pair stays down (they only brake), so the tackle is
// complete and the play can end. A diver outside the tackle gets up.
TEST_F(Tackles, ThePairOfADivingTackleStaysDown) {
  OPLAYER& c = Carrier(0, 300);
  // A carrier already in a dive is tackled without a roll, so no seed is needed. It also sends
  // TackleAnimation down the branch where both men dive.
  c.anim.SetSequence(53);
  c.velocityY = 40;
  DPLAYER& t = AddD(0, 380, 512);
  t.anim.SetSequence(21);
  // The third man dives far from the pair as a control: he shows that divers do get up and that
  // the pair stays down because of the tackle.
  DPLAYER& other = AddD(900, 900, 512);
  Dive(other);
  TackleAttempt(t, c);
  ASSERT_EQ(g.lineUp.tackler, &t);
  ASSERT_EQ(g.lineUp.tackled, &c);
  ASSERT_TRUE(t.IsAnimSetD()) << "the tackler dives with him";
  bool otherRose = false;
  // Sixty ticks give the dives time to run out, and the pair is checked on each tick so that a
  // brief rise would be noticed too.
  for (int tick = 0; tick < 60; ++tick) {
    for (PLAYER* p : {(PLAYER*)&t, (PLAYER*)&c, (PLAYER*)&other}) {
      if (p->IsAnimSetB()) continue;  // up and about: his job would run
      p->anim.Advance();
      RunSequence(*p);
    }
    EXPECT_TRUE(t.IsAnimSetD()) << tick;
    EXPECT_TRUE(c.IsAnimSetD()) << tick;
    otherRose = otherRose || !other.IsAnimSetD();
  }
  EXPECT_TRUE(IsTackleComplete(g));
  EXPECT_EQ(c.velocityX, 0);
  EXPECT_EQ(c.velocityY, 0);
  EXPECT_TRUE(otherRose) << "a diver who is not in the tackle gets up";
}

}  // namespace
}  // namespace sim
