/*
 * Checks the kicking code against formulas worked out again by hand and against tables of edge
 * cases. Tests of random results copy SimulationRandom into a probe, make the same draws in the
 * same order, and compare the outcome exactly; a few also count outcomes over many tries. The
 * fixture supplies a driver, squads and neutral weather, and the tests set the ball, line-up and
 * ratings directly before calling one function. The defence receives and attacks -y unless a test
 * turns it round, so its own goal is at +y.
 */
#include "kicks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ball.h"
#include "game_driver.h"
#include "movement.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "test_squads.h"

namespace sim {
namespace {

// Starts each test from weather that has no effect on distance: 58 degrees, no wind and grass. A
// test then changes only what it is about.
class Kicks : public SquadField {
 protected:
  void SetUp() override {
    SquadField::SetUp();
    g.setup.weather = GameWeather();
    g.setup.weather.temperature = 58;
    g.setup.weather.windSpeed = 0;
    g.setup.weather.surface = kSurfaceGrass;
    // The generator is shared by the whole simulation, so a fixed seed keeps the counted shares
    // below the same on every run.
    SimulationRandom.Seed(5);
  }
  // A kick in the air with `ticks` to go.
  void KickFlying(int32_t state, int ticks) {
    g.play.ballState = state;
    g.ball.inFlight = true;
    g.ball.flightTicks = 20;
    // Works back from the time left: 5 ticks to go means 15 of the 20 have passed.
    g.ball.tickCount = (int16_t)(20 - ticks);
  }
};

// Draws from a probe instead of the shared generator, so the expected value can be computed
// without disturbing the code under test.
int Rnd(RandomGenerator& r, int n) { return r.Random(n); }

// Rebuilds the whole distance formula for each case, one effect at a time, and expects an exact
// match.
TEST_F(Kicks, TheDistanceFollowsTheAngleTheFieldAndTheTemperature) {
  // A kicker of strength 80: a field goal's range is 3150 + 2880 x 80 / 100.
  struct Case {
    const char* what;
    int angle;
    uint8_t surface;
    int temperature;
  };
  const Case cases[] = {
      {"angle 32 keeps it all", 32, kSurfaceGrass, 58}, {"angle 46 loses 35 in 100", 46, kSurfaceGrass, 58},
      {"angle 18 loses 25 in 100", 18, kSurfaceGrass, 58}, {"angle 50 as 46", 50, kSurfaceGrass, 58},
      {"angle 10 as 18", 10, kSurfaceGrass, 58},        {"angle 39 loses 17", 39, kSurfaceGrass, 58},
      {"wet", 32, kSurfaceMud, 58},                     {"frozen", 32, kSurfaceSnow, 58},
      {"turf", 32, kSurfaceTurf, 58},                   {"20 degrees", 32, kSurfaceGrass, 20},
      {"95 degrees", 32, kSurfaceGrass, 95},            {"0 degrees", 32, kSurfaceGrass, 0},
  };
  OPLAYER& k = AddO(0, 0, kCodeK);
  k.ratings[kStrength] = 80;
  for (const Case& c : cases) {
    g.setup.weather.surface = c.surface;
    g.setup.weather.temperature = (int8_t)c.temperature;
    // Copied before the call, so the probe yields the same numbers KickDistance will draw.
    RandomGenerator probe = SimulationRandom;
    const int base = 3150 + 2880 * 80 / 100;
    // For strength 80 the base is 3150 + 2304 = 5454, so v is 272 and the kick starts out up to
    // that much longer or shorter.
    const int v = base * 5 / 100;
    int d = base + v - Rnd(probe, 2 * v);
    const int a = std::clamp(c.angle, 18, 46);
    // Angle 39 gives 7 x 256 / 14 = 128, then 128 x 35 / 256 = 17. Below 32 the sign is turned, so
    // that 18 gives a loss of +25.
    const int loss = a >= 32 ? (a - 32) * 256 / 14 * 35 / 256 : -((a - 32) * 256 / 14) * 25 / 256;
    d -= d * loss / 100;
    if (c.surface == kSurfaceMud) d -= Rnd(probe, 360);
    if (c.surface == kSurfaceSnow) d -= Rnd(probe, 180);
    if (c.surface == kSurfaceTurf) d += Rnd(probe, 180);
    // The bounds are cut toward zero, as in the code: 450 x 38 / 47 is 363.8 and becomes 363. The
    // draws must follow the surface draw.
    if (c.temperature == 20) d -= Rnd(probe, 363);  // 450 x -38 / 47
    if (c.temperature == 95) d += Rnd(probe, 354);  // 450 x 37 / 47
    if (c.temperature == 0) d -= Rnd(probe, 555);
    KickRecord r;
    r.power = (int16_t)c.angle;
    EXPECT_EQ(KickDistance(g, kFlightFieldGoal, r, k), d) << c.what;
    // An extra or skipped draw would shift every later result in a game even if this distance came
    // out right, so the count is compared as well.
    EXPECT_EQ(SimulationRandom.DrawCount(), probe.DrawCount()) << c.what;
  }
}

// Even a range of 6570 with 5 percent added and 35 percent taken off is about 4484, so the lower
// limit of 4500 decides for both strengths.
TEST_F(Kicks, TheDistanceStaysInTheKindsRange) {
  OPLAYER& k = AddO(0, 0, kCodeK);
  KickRecord r;
  r.power = 46;  // loses a third: a weak kickoff would fall short of the range
  for (int strength : {0, 100}) {
    k.ratings[kStrength] = (uint8_t)strength;
    for (int i = 0; i < 50; ++i) {
      const int d = KickDistance(g, kFlightKickoff, r, k);
      EXPECT_GE(d, 4500);
      EXPECT_LE(d, 4500 + 2070);
    }
  }
}

// Two kickers at the same spot attack opposite ways, so each wind must give opposite pushes and
// opposite turns.
TEST_F(Kicks, TheWindPushesAlongAndAcrossByTheKickersDirection) {
  // (25 + 3) / 7 = 4, which makes a full wind push 4000 x 4 x 4000 / 80000 = 800.
  g.setup.weather.windSpeed = 25;  // strength 4
  OPLAYER& up = AddO(0, 0, kCodeK);  // attacks +y
  DPLAYER& down = AddD(0, 0, kCodeK);  // attacks -y
  struct Case {
    int index;
    int alongUp, alongDown, lateralUp, lateralDown;
  };
  // d = 4000: d x c x d / 80000 = 200 c.
  const Case cases[] = {
      {0, -800, 800, 0, 0},  // blowing toward -y
      {4, 800, -800, 0, 0},  // toward +y
      {2, 0, 0, 8, -9},      // across: heading of (4000, 800), byte steps rounded down
      {6, 0, 0, -9, 8},
      {1, -400, 400, 4, -5},  // c = 4 x cos 135 = -2 along, 2 across
  };
  for (const Case& c : cases) {
    g.setup.weather.windDirection = (uint8_t)c.index;
    EXPECT_EQ(WindAlong(g, 4000, up), c.alongUp) << c.index;
    EXPECT_EQ(WindAlong(g, 4000, down), c.alongDown) << c.index;
    EXPECT_EQ(WindLateral(g, 4000, up), c.lateralUp) << c.index;
    EXPECT_EQ(WindLateral(g, 4000, down), c.lateralDown) << c.index;
  }
  // Index 0 would push hardest along the field, so a zero here can only come from the strength
  // rounding down.
  g.setup.weather.windSpeed = 3;  // (3 + 3) / 7 = 0: no wind at all
  g.setup.weather.windDirection = 0;
  EXPECT_EQ(WindAlong(g, 4000, up), 0);
}

// Yards follow from (6030 - spot) / 90: spot 1980 gives 4050 / 90 = 45. The wind rows step through
// both penalty tables at their band edges, and 3400 and 3330 lie on either side of the 3331 limit
// below which wind counts.
TEST_F(Kicks, TheComputersFieldGoalChanceByDistanceAndWind) {
  struct Case {
    int16_t spot;  // toward the goal
    int direction, speed, discipline, chance;
  };
  const Case cases[] = {
      {1980, 0, 0, 100, 72},    // 45 yards
      {1980, 0, 40, 100, 72},   // a head wind never counts
      {1980, 4, 40, 100, 72},   // nor a tail wind
      {1980, 2, 31, 100, 60},   // a crosswind of 31 or more costs 12
      {1980, 6, 30, 100, 65},   // 21-30
      {1980, 2, 20, 100, 69},   // 11-20
      {1980, 6, 10, 100, 71},   // below 11
      {1980, 1, 31, 100, 64},   // diagonal 31+
      {1980, 3, 21, 100, 67},   // diagonal 21-30
      {1980, 5, 11, 100, 70},   // diagonal 11-20
      {1980, 7, 5, 100, 71},    // diagonal below 11
      {1980, 2, 0, 100, 72},    // a crosswind of no speed
      {3400, 2, 40, 100, 95},   // inside the 13: 29 yards, the wind ignored
      {3330, 2, 40, 100, 73},   // just outside: 30 yards, 85 - 12
      {4800, 0, 0, 100, 99},    // 14 yards
      {0, 0, 0, 100, 50},       // 67 yards
      {2880, 0, 0, 100, 85},    // 35 yards
      {1980, 0, 0, 40, 62},     // (100 - 40) / 6 off
  };
  for (const Case& c : cases) {
    g.setup.weather.windDirection = (uint8_t)c.direction;
    g.setup.weather.windSpeed = (int8_t)c.speed;
    EXPECT_EQ(FieldGoalChance(g, c.spot, c.discipline), c.chance)
        << "spot " << c.spot << " wind " << c.direction << "/" << c.speed;
  }
}

// Each of the 300 tries is predicted exactly from the probe, and the share of good aims is then
// compared with the chance.
TEST_F(Kicks, TheComputersFieldGoalAimsInsideOrAtAPost) {
  g.lineUp.playKind = kFieldGoal;
  g.situation.ballSpot = 3000;
  g.situation.ballX = 200;
  OPLAYER& k = AddO(200, 3000, kCodeK);
  k.ratings[kDiscipline] = 40;
  // The chance is 75, so about 225 of the 300 should be inside. The tolerance of 0.08 is roughly
  // three standard deviations.
  int inside = 0, post = 0;
  for (int i = 0; i < 300; ++i) {
    RandomGenerator probe = SimulationRandom;
    const int e = 6030 - 3000;
    const int32_t centre = TsAtan2(e, 200);
    // Which post is drawn first and the chance second, the order KickAim uses.
    const int32_t postAngle = TsAtan2(e, Rnd(probe, 2) ? 200 + 458 : 200 - 458);
    const int r = (int16_t)(uint16_t)(postAngle - centre) / 256;
    const bool in = Rnd(probe, 100) < FieldGoalChance(g, 3000, 40);
    KickRecord rec;
    // Starting from 10 rather than 0 shows that the turn is added to the heading already in the
    // record.
    rec.direction = 10;
    KickAim(g, 3030, rec, k);
    EXPECT_EQ(rec.direction, (uint8_t)(10 + (in ? r / 4 : r)));
    (in ? inside : post)++;
  }
  // 34 yards: 85 less 10 for the discipline.
  EXPECT_NEAR(inside / 300.0, 0.75, 0.08);
  EXPECT_GT(post, 0);
}

// Covers the branch of KickAim that scatters the heading, with a steady crosswind that only a
// person's kick should feel.
TEST_F(Kicks, AKickIsAimedByDisciplineRainAndForAPersonTheWind) {
  struct Case {
    const char* what;
    int32_t playKind;
    uint8_t arcade;  // of the kicking side; 0 the computer
    int discipline;
    uint8_t conditions;
    // The spread adds up the parts: a computer punt in rain is 0 for discipline, 4 for rain and 8
    // for the punt, making 12; a person's field goal at 75 in rain is 2 + 4 = 6.
    int spread;  // f
  };
  const Case cases[] = {
      {"computer punt", kFieldPunt, 0, 100, 0, 8},
      {"computer kickoff", kFieldKick, 0, 100, 0, 3},
      {"computer kickoff, 50", kFieldKick, 0, 50, 0, 7},
      {"computer punt in rain", kFieldPunt, 0, 100, 3, 12},
      {"a person's punt", kFieldPunt, 2, 100, 0, 0},
      {"a person's kickoff, 0", kFieldKick, 2, 0, 0, 8},
      {"a person's field goal in rain", kFieldGoal, 2, 75, 3, 6},
  };
  g.setup.mode = kModeExhibition;
  g.setup.weather.windSpeed = 25;
  g.setup.weather.windDirection = 2;
  OPLAYER& k = AddO(0, 0, kCodeK);
  for (const Case& c : cases) {
    g.lineUp.playKind = c.playKind;
    g.sides[0].arcade = c.arcade;
    k.ratings[kDiscipline] = (uint8_t)c.discipline;
    g.setup.weather.conditions = c.conditions;
    // Confirms who is kicking before the aim is checked, since the expected wind depends on it.
    EXPECT_EQ(IsComputerKick(g, k), c.arcade == 0) << c.what;
    for (int i = 0; i < 20; ++i) {
      RandomGenerator probe = SimulationRandom;
      KickRecord r;
      r.direction = 100;
      KickAim(g, 4000, r, k);
      // The wind of strength 4 pushes 800 across on 4000, which is 8 byte steps; the computer's
      // kick leaves it out.
      const int wind = c.arcade ? 8 : 0;  // the heading of (4000, 800)
      const int expect = 100 + wind + c.spread - Rnd(probe, 2 * c.spread);
      EXPECT_EQ(r.direction, (uint8_t)expect) << c.what;
    }
  }
}

// Plays the kick in both directions, because the heading is picked by the sign of the attack and
// not worked out from a target.
TEST_F(Kicks, AnOnsideKickGoesShortAndSetsUpNoReturn) {
  g.situation.playKind = kPlayKickoff;
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kickKind = kKickOnside;
  for (int dir = 0; dir < 2; ++dir) {
    ClearSquads();
    // Cleared in each round, so a null returner afterwards proves that this kick set none.
    g.lineUp.kickReturner = nullptr;
    g.situation.Team(0).direction = dir == 0 ? 1 : 0;
    OPLAYER& k = AddO(0, 0, kCodeK);
    k.sideFlags = dir == 0 ? 0 : kSideAttacksMinusY;
    DPLAYER& d = AddD(0, 2000 * (dir == 0 ? 1 : -1));
    d.sideFlags = dir == 0 ? kSideAttacksMinusY : 0;
    g.ball.x = 0;
    g.ball.y = 0;
    g.ball.z = 30;
    ComputerKickoff(k);
    EXPECT_EQ(g.ball.flightKind, kFlightOnside);
    EXPECT_EQ(g.ball.launchAngle, 16);
    const int centre = dir == 0 ? 32 : 160;
    // The draw moves the heading by at most 2 steps from the centre, which is 32, or 160 after a
    // half turn.
    EXPECT_LE(std::abs(HeadingDelta(g.ball.flightHeading, (uint8_t)centre)), 2);
    EXPECT_NEAR(Distance({0, 0}, {g.ball.landX, g.ball.landY}), 1260, 2);
    EXPECT_EQ(g.play.ballState, kBallKickoffInAir);
    EXPECT_EQ(g.lineUp.kickReturner, nullptr) << "no return on an onside kick";
    EXPECT_GT(d.reactionDelay, 0) << "the reaction delays instead";
  }
}

// Runs the whole path from the kick to the return set-up, which happens inside ComputerKickoff
// once the ball is launched.
TEST_F(Kicks, AComputerKickoffSetsUpTheReturn) {
  g.situation.playKind = kPlayKickoff;
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kickKind = kKickoff;
  g.situation.ballSpot = -2700;  // the kicking team's 20
  OPLAYER& k = AddO(0, -2700, kCodeK);
  g.ball.x = 0;
  g.ball.y = -2700;
  DPLAYER& deep = AddD(0, 4000);
  DPLAYER& front = AddD(300, 500);
  ComputerKickoff(k);
  EXPECT_EQ(g.ball.flightKind, kFlightKickoff);
  EXPECT_GE(Distance({0, -2700}, {g.ball.landX, g.ball.landY}), 3600);
  EXPECT_EQ(g.lineUp.kickReturner, &deep) << "the nearest to the landing point";
  EXPECT_EQ(deep.job, kJobFieldKick);
  EXPECT_EQ(front.job, kJobBlock);
  // At y = 500 he is in band 1, and on a kickoff bands 0 and 1 both run to the wedge and hold
  // there.
  EXPECT_EQ(front.returnFlags, kReturnToWedge | kReturnAtWedge);
}

// Tells the two targets apart by distance alone, then checks how often each was chosen.
TEST_F(Kicks, AComputerPuntNearTheGoalGoesOutBesideItThreeTimesInFour) {
  g.lineUp.playKind = kFieldPunt;
  g.situation.ballSpot = 1000;
  int beside = 0, endZone = 0;
  const int kPunts = 400;
  for (int i = 0; i < kPunts; ++i) {
    ClearSquads();
    OPLAYER& p = AddO(0, 1000, kCodeP);
    p.ratings[kStrength] = 100;  // always past the goal line from here
    // ComputerPunt ends by setting up the return, which fails its check when the receiving side
    // has nobody on the field.
    AddD(0, 4000);
    g.ball.x = 0;
    g.ball.y = 1000;
    ComputerPunt(p);
    EXPECT_EQ(g.play.ballState, kBallPuntInAir);
    // The aim turns the heading only: the distance tells the target.
    const int d = Distance({0, 1000}, {g.ball.landX, g.ball.landY});
    if (std::abs(d - 4318) <= 3)  // (2400, 4590)
      ++beside;
    else if (d >= 3948 && d <= 3962)  // (0 or 278, 4950)
      ++endZone;
    else
      ADD_FAILURE() << "distance " << d;
  }
  EXPECT_EQ(beside + endZone, kPunts);
  // 400 punts give a standard deviation of about 0.022, so 0.06 leaves nearly three on each side.
  EXPECT_NEAR(beside / (double)kPunts, 0.75, 0.06);
}

// From -3000 the punt falls far short of the goal line, so the target is simply that far ahead
// with one of three sideways aims.
TEST_F(Kicks, AShortPuntLandsAtItsDistance) {
  g.lineUp.playKind = kFieldPunt;
  OPLAYER& p = AddO(0, -3000, kCodeP);
  p.ratings[kStrength] = 0;  // 3150 at most 5 in 100 more: short of the goal line
  AddD(0, 2000);
  g.ball.x = 0;
  g.ball.y = -3000;
  ComputerPunt(p);
  const int d = Distance({0, -3000}, {g.ball.landX, g.ball.landY});
  EXPECT_GE(d, 3150);
  // The longest case is 3150 + 157 = 3307 ahead and 278 across, a slant of about 3319.
  EXPECT_LE(d, 3320);  // 3150 and 5 in 100 more, 278 across at most
  EXPECT_LT(g.ball.landY, kGoalLine);
}

// Runs once with the ball landing on each side, because the men are sorted and placed starting
// from that side.
TEST_F(Kicks, TheWedgeFormsPerBandFromBothSides) {
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kickKind = kKickoff;
  // The receivers attack -y: their own goal is at +y, band 0 deep (y above
  // 2250), band 1 between, band 2 in the kicking team's half.
  for (int16_t landX : {-300, 300}) {
    ClearSquads();
    g.ball.landX = landX;
    g.ball.landY = 4000;
    // He stands on the landing point itself, so he is the nearest man and stays out of the wedge.
    DPLAYER& ret = AddD(landX, 4000);
    DPLAYER& a = AddD(500, 3000);
    DPLAYER& b = AddD(-500, 3000);
    DPLAYER& c = AddD(0, 3000);
    DPLAYER& m1 = AddD(-200, 1000);
    DPLAYER& m2 = AddD(200, 1000);
    DPLAYER& f = AddD(100, -500);
    SetUpReturn(g);
    ASSERT_EQ(g.lineUp.kickReturner, &ret);
    EXPECT_EQ(ReturnBand(a), 0);
    EXPECT_EQ(ReturnBand(m1), 1);
    EXPECT_EQ(ReturnBand(f), 2);
    // Band 0: three men 180 apart around the landing x, 450 in front.
    EXPECT_EQ(b.wedgeX, landX - 180) << landX;
    EXPECT_EQ(c.wedgeX, landX) << landX;
    // For landing x -300 the points are -480, -300 and -120, handed out from b on. For 300 they
    // are 480, 300 and 120, handed out from a on, so in both cases no one crosses a team-mate.
    EXPECT_EQ(a.wedgeX, landX + 180) << landX;
    for (DPLAYER* p : {&a, &b, &c}) EXPECT_EQ(p->wedgeY, 4000 - 450);
    // Band 1: two men 360 apart from landing x - 360 (or + 360).
    EXPECT_EQ(m1.wedgeX, landX < 1 ? landX - 360 : landX) << landX;
    // An even band is not centred. With the ball at 300, m2 gets 660 and m1 gets 300, and no one
    // is placed at -60.
    EXPECT_EQ(m2.wedgeX, landX < 1 ? landX : landX + 360) << landX;
    EXPECT_EQ(m1.wedgeY, 4000 - 900);
    // One man alone has an offset of 1 / 2 = 0 spacings and stands right on the landing x.
    EXPECT_EQ(f.wedgeX, landX);
    EXPECT_EQ(f.wedgeY, 4000 - 1800);
    // On a kickoff the two deep bands hold their points facing the ball.
    EXPECT_EQ(a.returnFlags, kReturnToWedge | kReturnAtWedge);
    EXPECT_EQ(m1.returnFlags, kReturnToWedge | kReturnAtWedge);
    EXPECT_EQ(f.returnFlags, kReturnToWedge);
    EXPECT_EQ(a.job, kJobBlock);
  }
}

// A ball near the sideline makes the front band's first point -2000 - 540 = -2540, which has to be
// pulled in to -2040.
TEST_F(Kicks, APuntsWedgeAndTheSidelineClamp) {
  g.lineUp.playKind = kFieldPunt;
  g.ball.landX = -2000;
  g.ball.landY = 3500;
  AddD(-2000, 3500);
  DPLAYER& deep = AddD(0, 3000);
  DPLAYER& mid = AddD(0, 1000);
  DPLAYER& f1 = AddD(-300, -200);
  DPLAYER& f2 = AddD(300, -200);
  DPLAYER& f3 = AddD(0, -200);
  SetUpReturn(g);
  EXPECT_EQ(deep.returnFlags, kReturnToWedge | kReturnAtWedge);
  // On a punt the middle band runs to its point but does not hold there.
  EXPECT_EQ(mid.returnFlags, kReturnToWedge);
  EXPECT_EQ(f1.returnFlags, 0) << "the front band covers the punt";
  // Three in band 2, 540 apart from -2000 - 540 kept inside 2040.
  EXPECT_EQ(f1.wedgeX, -2040);
  // f3 was added last but stands between the other two, so he takes the second point, -2040 + 540.
  // This shows that the order comes from x and not from the squad list.
  EXPECT_EQ(f3.wedgeX, -1500);
  EXPECT_EQ(f2.wedgeX, -960);
}

// A squib gets no wedge: the two deeper bands choose a new job at once, and only the front band
// keeps its block.
TEST_F(Kicks, OnASquibTheMenOutsideTheFrontBandChaseTheBall) {
  g.lineUp.playKind = kFieldKick;
  g.lineUp.kickKind = kKickSquib;
  g.ball.landX = 0;
  g.ball.landY = 2000;
  g.play.live = true;
  AddD(0, 2100);
  DPLAYER& deep = AddD(0, 3000);
  DPLAYER& mid = AddD(200, 1000);
  DPLAYER& front = AddD(0, -300);
  // Set beforehand, so the checks below show that SetUpReturn clears the flag and not merely that
  // it never sets it.
  deep.returnFlags = mid.returnFlags = front.returnFlags = kReturnToWedge;
  SetUpReturn(g);
  EXPECT_NE(deep.job, kJobBlock) << "he decides again: after the ball";
  EXPECT_NE(mid.job, kJobBlock);
  EXPECT_EQ(front.job, kJobBlock) << "the front band blocks";
  for (DPLAYER* p : {&deep, &mid, &front}) {
    EXPECT_EQ(p->returnFlags & kReturnToWedge, 0);
    EXPECT_EQ(p->wedgeX, 0);
    EXPECT_EQ(p->wedgeY, 0) << "no wedge";
  }
}

// With no receiver on the field there is no nearest man, and the check in SetUpReturn throws
// instead of using a null returner.
TEST_F(Kicks, AReturnNeedsReceivers) {
  g.lineUp.playKind = kFieldPunt;
  g.sides[1].onField = false;
  EXPECT_THROW(SetUpReturn(g), AssertFailure);
}

// Puts the first two men on their points already, so a single call shows what arrival does; the
// third still has a way to run.
TEST_F(Kicks, TheWedgeRunEndsInABlockOrAHoldFacingTheBall) {
  KickFlying(kBallKickoffInAir, 15);
  g.ball.flightHeading = 0;  // toward +y, where the receivers' goal is
  DPLAYER& blocker = AddD(0, 1000);
  blocker.returnFlags = kReturnToWedge;
  blocker.wedgeX = 0;
  blocker.wedgeY = 1000;
  EXPECT_FALSE(RunToWedge(blocker)) << "arrived: he blocks";
  EXPECT_EQ(blocker.returnFlags, 0);
  // The first call dropped his run flag, so this one returns false before he is moved at all.
  EXPECT_FALSE(RunToWedge(blocker));

  DPLAYER& holder = AddD(0, 2000);
  holder.returnFlags = kReturnToWedge | kReturnAtWedge;
  holder.wedgeX = 0;
  holder.wedgeY = 2000;
  EXPECT_TRUE(RunToWedge(holder)) << "he holds there";
  EXPECT_EQ(holder.returnFlags, kReturnToWedge | kReturnAtWedge);

  DPLAYER& runner = AddD(0, 3000);
  runner.returnFlags = kReturnToWedge;
  runner.wedgeX = 600;
  runner.wedgeY = 1500;
  EXPECT_TRUE(RunToWedge(runner)) << "on his way";
  EXPECT_EQ(runner.returnFlags, kReturnToWedge);
  // Once the kick has come down they go for the ball.
  g.ball.inFlight = false;
  // Both men still carry their flags; only the ball no longer being in flight ends the run.
  EXPECT_FALSE(RunToWedge(runner));
  EXPECT_FALSE(RunToWedge(holder));
}

// None of these returners has the ball, so the result is false throughout and the decision shows
// in the two flags.
TEST_F(Kicks, TheReturnersDecisionsUnderAKick) {
  struct Case {
    const char* what;
    int32_t state;
    int16_t y;         // the returner's; the receivers' own goal is +y
    int ticks;
    int opponentAway;  // the nearest free opponent's distance
    int discipline;
    // A fair catch called for a near opponent sets both flags, while letting a deep punt go sets
    // only the first.
    bool signalled, setUp;
  };
  const Case cases[] = {
      {"punt, opponent within 900: fair catch", kBallPuntInAir, 2000, 5, 850, 50, true, true},
      {"punt, opponent farther: nothing", kBallPuntInAir, 2000, 5, 1200, 50, false, false},
      {"a deep punt is let go", kBallPuntInAir, 3700, 5, 1200, 50, true, false},
      {"too early, nobody near", kBallPuntInAir, 3700, 9, 1200, 50, false, false},
      {"too early but an opponent within 899", kBallPuntInAir, 3700, 9, 899, 50, true, false},
      {"4 ticks: too late", kBallPuntInAir, 3700, 4, 500, 50, false, false},
      {"kickoff past 4770", kBallKickoffInAir, 4800, 5, 2000, 100, false, true},
      {"kickoff in the end zone, disciplined", kBallKickoffInAir, 4600, 5, 2000, 100, false, false},
      {"kickoff in the field", kBallKickoffInAir, 3000, 5, 2000, 0, false, false},
  };
  for (const Case& c : cases) {
    ClearSquads();
    // A fresh play state for each case keeps a flag set by one from counting in the next.
    g.play = PlayState();
    DPLAYER& r = AddD(0, c.y);
    r.ratings[kDiscipline] = (uint8_t)c.discipline;
    // Places the opponent upfield of him, on the kicking team's side, at exactly the distance the
    // case asks for.
    OPLAYER& o = AddO(0, (int16_t)(c.y - c.opponentAway));
    r.nearestFree = &o;
    g.lineUp.kickReturner = &r;
    g.ball.carrier = nullptr;
    g.ball.landX = 0;
    g.ball.landY = c.y;
    KickFlying(c.state, c.ticks);
    EXPECT_FALSE(ReturnerDecision(r)) << c.what;
    EXPECT_EQ(g.play.fairCatchSignalled, c.signalled) << c.what;
    EXPECT_EQ(g.play.returnerSetUp, c.setUp) << c.what;
  }
  // A person's returner decides for himself.
  ClearSquads();
  g.play = PlayState();
  DPLAYER& r = AddD(0, 2000);
  OPLAYER& o = AddO(0, 1500);
  r.nearestFree = &o;
  // Any level other than basic skips the automatic decision, even with an opponent 500 away and 5
  // ticks to go.
  g.sides[1].arcade = kLevelStandard;
  KickFlying(kBallPuntInAir, 5);
  EXPECT_FALSE(ReturnerDecision(r));
  EXPECT_FALSE(g.play.fairCatchSignalled);
}

TEST_F(Kicks, AnUndisciplinedReturnerSignalsInHisEndZoneByChance) {
  int signals = 0;
  for (int i = 0; i < 200; ++i) {
    ClearSquads();
    g.play = PlayState();
    // 4600 lies between the goal line and 4770, the strip where discipline decides by a draw.
    DPLAYER& r = AddD(0, 4600);
    r.ratings[kDiscipline] = 30;
    OPLAYER& o = AddO(0, 2000);
    r.nearestFree = &o;
    g.ball.landX = 0;
    g.ball.landY = 4600;
    KickFlying(kBallKickoffInAir, 5);
    RandomGenerator probe = SimulationRandom;
    // Draws of 31 to 99 signal, 69 in 100, which is the share expected below.
    const bool expect = 30 < Rnd(probe, 100);
    ReturnerDecision(r);
    EXPECT_EQ(g.play.returnerSetUp, expect);
    signals += g.play.returnerSetUp;
  }
  EXPECT_NEAR(signals / 200.0, 0.69, 0.1);
}

// Follows one returner through the ways a catch can end, counting the calls to endFairCatch as it
// goes.
TEST_F(Kicks, AReturnerWithTheBallClaimsTheTouchback) {
  int fairCatches = 0;
  g.routines.endFairCatch = [&](PLAYER&) { ++fairCatches; };
  DPLAYER& r = AddD(0, 4800);  // in his own end zone
  // The opponent is 1300 away, inside the 1800 that makes a returner of this level stay down.
  OPLAYER& o = AddO(0, 3500);
  r.nearestFree = &o;
  g.ball.carrier = &r;
  g.play.touchbackRule = true;
  EXPECT_TRUE(ReturnerDecision(r));
  EXPECT_TRUE(g.play.returnerSetUp);
  EXPECT_EQ(fairCatches, 1);
  EXPECT_EQ(r.anim.sequence, 59) << "he kneels";
  EXPECT_EQ(r.velocityX, 0);

  // Nobody near him: he runs it out.
  g.play = PlayState();
  g.play.touchbackRule = true;
  // Now 2800 away. The play state was reset first, because a returnerSetUp flag left on would end
  // the play again.
  o.y = 2000;
  EXPECT_FALSE(ReturnerDecision(r));
  EXPECT_FALSE(g.play.returnerSetUp);
  // A person's returner holding button 2 alone takes the knee.
  g.sides[1].arcade = kLevelAdvanced;
  g.sides[1].controlled = &r;
  g.input.side[1] = kCtlButton2;
  EXPECT_TRUE(ReturnerDecision(r));
  g.input.side[1] = kCtlButton2 | kCtlButton1;
  // Put back by hand, since the call before set it and the flag alone is enough to end the play.
  g.play.returnerSetUp = false;
  EXPECT_FALSE(ReturnerDecision(r)) << "not alone";
  g.input.side[1] = 0;
  // After his fair-catch signal, the catch ends the play.
  g.play = PlayState();
  g.play.returnerSetUp = true;
  r.y = 2000;
  EXPECT_TRUE(ReturnerDecision(r));
  EXPECT_NE(r.anim.sequence, 59) << "outside the end zone he does not kneel";
  // One call came from the near opponent, one from button 2 and one from the signalled catch; the
  // calls that returned false added none.
  EXPECT_EQ(fairCatches, 3);
}

// Covers CatchKick in flight first, then on either side of it: before the kick is made and after
// the ball is down or caught.
TEST_F(Kicks, TheCatcherGoesUnderTheKickOrInFrontOfTheFairCatch) {
  DPLAYER& r = AddD(0, 3000);
  DPLAYER& mate = AddD(400, 3000);
  g.lineUp.kickReturner = &r;
  g.ball.landX = 0;
  g.ball.landY = 3500;
  // With 12 ticks left he is still outside the last 5, when he would begin to reach for the ball.
  KickFlying(kBallPuntInAir, 12);
  CatchKick(r);
  EXPECT_EQ(r.steer.heading, 0) << "toward the landing point (+y)";
  // Someone else signalled: the mate heads 450 in front of the landing
  // point (his attacking direction, -y).
  g.play.fairCatchSignalled = true;
  CatchKick(mate);
  // The point is 3500 - 450 = 3050, just ahead of the mate at (400, 3000), so he moves mostly
  // sideways.
  EXPECT_EQ(HeadingTo(mate.Position(), {0, 3050}), mate.steer.heading);
  // The returner set up under the kick keeps going for it.
  g.play.returnerSetUp = true;
  CatchKick(r);
  EXPECT_EQ(r.steer.heading, 0);
  // No kick in the air: before the kick is made he waits; once it has come
  // down or been caught in a kicking play he decides again.
  struct Case {
    bool kickoffNotKicked, puntNotKicked, kickingPlay, waits;
  };
  const Case cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {false, true, false, true},
      {false, false, true, false},
  };
  for (const Case& c : cases) {
    g.play = PlayState();
    g.play.ballState = kBallCarried;
    g.play.live = true;
    g.play.kickoffNotKicked = c.kickoffNotKicked;
    g.play.puntNotKicked = c.puntNotKicked;
    g.play.kickingPlay = c.kickingPlay;
    r.job = kJobFieldKick;
    CatchKick(r);
    // The job shows which path ran: waiting leaves it alone, while deciding again replaces it.
    EXPECT_EQ(r.job == kJobFieldKick, c.waits) << c.kickoffNotKicked << c.puntNotKicked << c.kickingPlay;
  }
  // Waiting, he stops and faces forward.
  g.play.kickoffNotKicked = true;
  // He is made to stand still facing +y, a half turn from his forward heading, so that braking is
  // already done and the turn can begin.
  mate.velocityX = 0;
  mate.velocityY = 0;
  mate.heading = 0;
  CatchKick(mate);
  EXPECT_NE(mate.turn, 0) << "turning to face forward";
  mate.heading = mate.ForwardHeading();
  CatchKick(mate);
  EXPECT_EQ(mate.turn, 0);
}

// The returner who caught the kick runs with it: he becomes the carrier.
TEST_F(Kicks, TheReturnerRunsWithTheCaughtKick) {
  DPLAYER& r = AddD(0, 3000);
  g.lineUp.kickReturner = &r;
  g.play.ballState = kBallKickoffFielded;
  g.play.live = true;
  // The mark stays on for the whole play, and it must not keep him waiting once he has the ball.
  g.play.kickingPlay = true;
  r.job = kJobFieldKick;
  ASSERT_TRUE(r.TakeBall());
  CatchKick(r);
  EXPECT_EQ(r.job, kJobCarrier);
}

// Each case puts one opponent near a kick heading straight up the field and asks whether he
// becomes the batter.
TEST_F(Kicks, TheKickBatterStandsInTheKicksWay) {
  struct Case {
    int16_t x, y;
    bool engaged, batter;
  };
  const Case cases[] = {
      {0, 400, false, true},    // straight ahead
      {-300, 400, false, true}, // heading 37 steps off
      {-450, 300, false, false},// 62 steps off
      {0, 539, false, true},
      {0, 540, false, false},   // too far
      {0, 300, true, false},    // engaged
  };
  for (const Case& c : cases) {
    ClearSquads();
    OPLAYER& k = AddO(0, 0, kCodeK);
    DPLAYER& d = AddD(c.x, c.y);
    if (c.engaged) d.stateFlags |= kStateHeld;
    k.nearestFree = &d;
    // Starts with a wrong batter in place, so a null result shows that the function clears it even
    // when it returns early.
    g.lineUp.batter = &k;  // cleared first
    CheckKickBatter(k, 0);
    EXPECT_EQ(g.lineUp.batter, c.batter ? &d : nullptr) << c.x << "," << c.y;
    EXPECT_NE(d.anim.sequence, 16) << "no reach sequence";
  }
}

// Moves the ball by hand between calls; each call stores its position, and the next one judges the
// step from there.
TEST_F(Kicks, APlaceKickIsJudgedAtTheEndLine) {
  int ended = 0;
  g.routines.endPlaceKick = [&] { ++ended; };
  g.kick.inFlight = 1;
  g.ball.holdState = kHoldFlying;
  g.ball.carrier = nullptr;
  g.kick.lastX = 0, g.kick.lastY = 5300, g.kick.lastZ = 500;
  g.ball.x = 0, g.ball.y = 5350, g.ball.z = 480;
  GoalPostTest(g);
  EXPECT_EQ(ended, 0);
  // The step now runs from 5350 to 5450 and passes the end line, which the first step from 5300
  // did not reach.
  g.ball.y = 5450;
  GoalPostTest(g);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(g.kick.result, kKickGood);
  g.ball.y = 5500;
  GoalPostTest(g);
  EXPECT_EQ(ended, 1) << "decided once";

  // One that comes down before the end line is short.
  g.kick.Clear();
  g.kick.inFlight = 1;
  // A ball that is no longer flying is judged where it lies, here 5000, short of the end line.
  g.ball.holdState = kHoldDead;
  g.ball.y = 5000;
  GoalPostTest(g);
  EXPECT_EQ(g.kick.result, kKickShort);
  EXPECT_EQ(ended, 2);
}

// The returner stands at x = 400 and the ball lands at -400, so the candidate's target cannot be
// mistaken for the landing point.
TEST_F(Kicks, TheKickCatchCandidateRunsAtTheReturner) {
  DPLAYER& r = AddD(400, 3000);
  OPLAYER& candidate = AddO(0, 1000);
  OPLAYER& other = AddO(-400, 1000);
  g.lineUp.kickReturner = &r;
  g.penalty.kickCatchCandidate = &candidate;
  g.ball.landX = -400;
  g.ball.landY = 3000;
  KickFlying(kBallPuntInAir, 10);
  g.ball.holdState = kHoldFlying;
  g.ball.carrier = nullptr;
  candidate.job = other.job = kJobPursue;
  g.routines.jobs[kJobPursue](candidate);
  g.routines.jobs[kJobPursue](other);
  EXPECT_EQ(candidate.steer.runAt, &r) << "at the returner";
  EXPECT_NE(other.steer.runAt, &r) << "the others go for the ball";
}

// Looks only at whether each slot is filled, since an empty one would mean that part of the
// kicking game never runs.
TEST_F(Kicks, TheDriverInstallsTheKicks) {
  PlayerRoutines& r = g.routines;
  EXPECT_TRUE((bool)r.kickoffKick);
  EXPECT_TRUE((bool)r.fieldGoalKick);
  EXPECT_TRUE((bool)r.puntKick);
  EXPECT_TRUE((bool)r.returnerDecisions);
  EXPECT_TRUE((bool)r.wedgeRun);
  EXPECT_TRUE((bool)r.jobs[kJobFieldKick]);
  EXPECT_TRUE((bool)r.goalPostTest);
}

}  // namespace
}  // namespace sim
