/*
 * Moves the ball through kicks, passes, snaps, pitches, bounces and rest. launch and Exchange fix
 * a landing point and a flight time, and while inFlight is set Tick places the ball on a path
 * between the two ends instead of trusting the summed speeds. At ground level Land decides by
 * holdState, flightKind and the play's ballState whether the ball is dead or loose and queues
 * bounces, which NextBounce starts one by one until the ball rests. LooseBallTick then gives a
 * resting loose ball to a player nearby. FlightSetup reads holdState and flightKind, so callers
 * set these first.
 */
#include "ball.h"

#include <algorithm>
#include <cstdlib>

#include "checks.h"
#include "game_driver.h"
#include "movement.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kBounceModule = "Bounce";
constexpr const char* kBallModule = "Ball";
constexpr int kBounceGravity = -20;
constexpr int16_t kCarriedHeight = 120;
constexpr int16_t kSpin = 56;
constexpr int kWaveBatted = 180;

// One row for each flight kind: least range, extra range at full rating, and gravity per tick.
constexpr FlightRow kFlights[kFlightKinds] = {
    {0, 0, 0},        {0, 0, 0},       {0, 630, 0},     {1350, 3150, -20}, {1800, 4500, -20}, {3150, 2880, -20},
    {3150, 3600, -10}, {4500, 2070, -12}, {900, 1800, -20}, {3600, 2970, -20}, {10, 0, 0},
};

// base and extra are yards, spread is how far the heading may turn to each side, and back is the
// percentage chance that the ball turns round.
struct PatternRow {
  int base, extra, spread, back;
};
constexpr PatternRow kPattern[5] = {{4, 4, 0, 0}, {3, 4, 5, 0}, {2, 4, 7, 10}, {2, 3, 10, 15}, {1, 0, 15, 10}};
constexpr int kSquibYards[5] = {15, 10, 5, 5, 3};
constexpr int kSquibSpread[5] = {0, 5, 7, 8, 64};

int Rnd(int n) { return SimulationRandom.Random(n); }

// In hundredths of a bounce, added to the roll in PatternBounce: turf is worth one bounce more.
int ConditionBonus(uint8_t surface) {
  switch (surface) {
    case kSurfaceMud: return -75;
    case kSurfaceSnow: return -25;
    case kSurfaceTurf: return 100;
    default: return 0;
  }
}

// Horizontal speed of a lob covering d under gravity grav at angle a.
int LaunchSpeed(int grav, int a, int d) {
  // From d = 2 * v * v * tan(a) / -grav, solved for v. Angles are in 256ths of a circle, so 32 is
  // 45 degrees: with gravity -20 and a distance of 3600 the speed is the root of 36000, 189. The
  // products are taken in 64 bits before the division.
  const int64_t s = TsSin((uint16_t)(a * 256)), c = TsCos((uint16_t)(a * 256));
  // A flat launch has no lob that covers the distance, and the division below needs a sine other
  // than zero.
  if (s == 0) return 0;
  const int64_t n = -((int64_t)grav * c * d) / (s * 2);
  return TsSqrt((int32_t)std::min<int64_t>(n, INT32_MAX));
}

int VerticalSpeed(int a, int v) {
  const int32_t c = TsCos((uint16_t)(a * 256));
  return c == 0 ? 0 : (int)((int64_t)TsSin((uint16_t)(a * 256)) * v / c);
}

bool IsPassKind(int k) { return k == kFlightBullet || k == kFlightLob; }

}  // namespace

const FlightRow& FlightTable(int kind) { return kFlights[std::clamp(kind, 0, kFlightKinds - 1)]; }

int FlightRange(int kind, int rating) {
  const FlightRow& r = FlightTable(kind);
  // The rating is a percentage of the extra range: base 1800 and extra 4500 at rating 50 give
  // 4050. The clamp holds ratings outside 0 to 100 to the ends of the range.
  return std::clamp(r.base + r.extra * rating / 100, (int)r.base, r.base + r.extra);
}

// True for one tick of a pass: Tick leaves inFlight set when the count reaches flightTicks and
// clears it on the next tick.
bool BALL::PassArriving() const {
  return !carrier && holdState == kHoldFlying && inFlight && IsPassKind(flightKind) && tickCount == flightTicks;
}

bool BALL::AtRest() const { return !inFlight && vx == 0 && vy == 0 && vz == 0 && az == 0; }

// Sets the whole units and their 16.16 twins together. Tick derives x, y and z from fx, fy and fz,
// so a position set in one alone would be lost or stale.
void BALL::place(FieldPoint p, int16_t height) {
  x = p.x;
  y = p.y;
  z = height;
  fx = (int32_t)x << 16;
  fy = (int32_t)y << 16;
  fz = (int32_t)z << 16;
}

void BALL::PlaceOnTee(GameDriver& g) {
  flightKind = kFlightKickoff;
  holdState = kHoldOnTee;
  carrier = nullptr;
  spin[0] = 64;
  spin[1] = 176;
  spin[2] = 0;
  place({0, g.situation.ballSpot}, 24);
  vx = vy = vz = ax = ay = az = 0;
  inFlight = false;
}

// Leaves inFlight false, so the ball moves by speed and gravity alone; a timed flight must set it
// afterwards.
void BALL::FlightSetup(FieldPoint start, int16_t height, uint8_t h, int v, int w) {
  carrier = nullptr;
  startX = start.x;
  startY = start.y;
  place(start, height);
  const uint16_t angle = (uint16_t)(h * 256);
  // Heading 0 is toward plus y and 64 toward minus x. A speed of 150 at heading 0 gives 150 *
  // 16384 * 4, which is 150 in 16.16.
  vx = -v * TsSin(angle) * 4;  // 1.14 to 16.16
  vy = v * TsCos(angle) * 4;
  vz = w * 65536;
  ax = ay = 0;
  az = (holdState != kHoldFlying ? kBounceGravity : FlightTable(flightKind).gravity) * 65536;
  inFlight = false;
}

// Starts the timed flight. The time is distance over speed, at least one tick: 3600 at 189 gives
// 19. The loop rehearses the vertical motion just to find the apex that Tick scales its arc by.
void BALL::FlightTicks(GameDriver& g, int v) {
  inFlight = true;
  tickCount = 0;
  const int d = TsHypot(landX - startX, landY - startY);
  flightTicks = (int16_t)(v > 0 ? std::max(d / v, 1) : 1);
  int32_t height = fz, speed = vz, top = fz;
  while (height >= 65536) {
    // Messages are served during the rehearsal, and a pending change of module ends it early.
    g.frame.PumpMessages();
    if (g.setup.nextModule != -1) break;
    speed += az;
    height += speed;
    top = std::max(top, height);
    // Without gravity the height would never fall and the loop would not end.
    if (az >= 0 && speed >= 0) break;  // nothing brings it down
  }
  apex = (int16_t)(top >> 16);
}

void BALL::launch(GameDriver& g, int kind, FieldPoint start, int16_t height, int angle, uint8_t heading, int distance) {
  flightKind = kind;
  holdState = kHoldFlying;
  FieldPoint land = start;
  StepAlongHeading(&land, heading, distance);
  landX = land.x;
  landY = land.y;
  launchAngle = (int16_t)angle;
  flightHeading = heading;
  const int v = LaunchSpeed(FlightTable(kind).gravity, angle, distance);
  FlightSetup(start, height, heading, v, VerticalSpeed(angle, v));
  FlightTicks(g, v);
  spinRate[0] = spinRate[1] = spinRate[2] = kSpin;
}

void BALL::Kick(GameDriver& g, int kind, FieldPoint start, int16_t height, int angle, uint8_t heading, int distance) {
  launch(g, kind, start, height, angle, heading, distance);
}

void BALL::PassFlight(GameDriver& g, int kind, FieldPoint start, int angle, uint8_t heading, int distance) {
  launch(g, kind, start, 240, angle, heading, distance);
}

// Throws a flat ball at fixed speed toward where the receiver will be, and reports it as a snap, a
// pitch or a forward pass.
void BALL::Exchange(GameDriver& g, PLAYER& giver, PLAYER& receiver) {
  const bool snap = &giver == g.lineUp.snapper;
  const int b = snap ? 150 : 115;
  holdState = kHoldFlying;
  // Leads the receiver by the flight time. A pitch over 450 takes 450 / 115 = 3 ticks, so a man
  // moving 20 a tick in x is aimed at 60 further on. The clamp keeps the lead inside the field.
  const int t = std::max(Distance(giver.Position(), receiver.Position()) / b, 2);
  const FieldPoint aim = ClampInsideField(
      {(int16_t)(receiver.x + t * receiver.velocityX), (int16_t)(receiver.y + t * receiver.velocityY)});
  uint8_t heading = HeadingTo(giver.Position(), aim);
  int length = Distance(giver.Position(), aim);
  if (snap) {
    const uint8_t back = (uint8_t)(giver.ForwardHeading() + 128);
    const int off = HeadingDelta(heading, back);
    // A snap may stray at most 32, an eighth of a circle, from straight back.
    if (off > 32) heading = (uint8_t)(back + 32);
    if (off < -32) heading = (uint8_t)(back - 32);
    length = std::min(length, 1350);
  } else {
    length = std::min(length, 720);
  }
  FieldPoint land = giver.Position();
  StepAlongHeading(&land, heading, length);
  flightKind = snap ? kFlightSnap : kFlightPitch;
  landX = land.x;
  landY = land.y;
  flightHeading = heading;
  FlightSetup(giver.Position(), 150, heading, b, 0);
  inFlight = true;
  tickCount = 0;
  flightTicks = (int16_t)std::max(length / b, 2);
  // With no apex Tick keeps the ball at kCarriedHeight for the whole way.
  apex = 0;
  launchAngle = 5;
  spinRate[0] = spinRate[1] = spinRate[2] = 0;
  // A landing point less than 120 ahead of the giver still counts as a pitch.
  if (snap)
    EvSnap(g, receiver);
  else if ((land.y - giver.y) * giver.ForwardSign() < 120)
    EvPitch(g, giver);
  else
    EvPass(g, giver, true);  // a forward pitch is a forward pass
}

void BALL::FumbleBounce(GameDriver& g, FieldPoint point, uint8_t heading) {
  (void)g;
  holdState = kHoldLoose;
  flightKind = kFlightBounce;
  carrier = nullptr;
  place(point, 30);
  launchAngle = (int16_t)(16 + Rnd(32));
  flightHeading = heading;
  // Both counters must be reset before new bounces go in, or leftovers of an earlier queue would
  // be played first and take up room.
  bounceCount = bounceRead = 0;
  const int n = 1 + Rnd(3);
  for (int k = 0; k < n; ++k) {
    const uint8_t h = (uint8_t)(heading + Rnd(64) - 32);
    // The random part shrinks with each bounce, from 270 to 180 to 90, on top of a fixed yard.
    AddBounce(launchAngle, h, 90 + Rnd(270 - 90 * k));
  }
  NextBounce();
}

void BALL::DeadBounce(GameDriver& g, FieldPoint point) {
  (void)g;
  // In this state Tick no longer tests for out of bounds, so the ball can roll on after the play.
  holdState = kHoldDeadBouncing;
  carrier = nullptr;
  place(point, 30);
  launchAngle = (int16_t)(16 + Rnd(32));
  flightHeading = (uint8_t)Rnd(256);
  bounceCount = bounceRead = 0;
  // The first bounce goes high; the two to four after it are ordinary ones.
  AddBounce(launchAngle, (uint8_t)Rnd(256), 90, true);
  const int n = 2 + Rnd(3);
  for (int k = 0; k < n; ++k) AddBounce(launchAngle, (uint8_t)Rnd(256), 90);
  NextBounce();
}

// Leaves holdState alone, so the caller must set it to say whether the ball is dead or loose.
void BALL::Deflect(GameDriver& g, FieldPoint point, uint8_t heading) {
  (void)g;
  g.presentation.PlaySound(kWaveBatted);
  carrier = nullptr;
  place(point, 240);
  launchAngle = (int16_t)(16 + Rnd(32));
  flightHeading = heading;
  bounceCount = bounceRead = 0;
  AddBounce(launchAngle, heading, 180);
  const int n = Rnd(3);
  for (int k = 0; k < n; ++k) AddBounce(launchAngle, (uint8_t)(heading + Rnd(43) - 21), 90);
  NextBounce();
  // The next Tick returns at once, which keeps the ball at the point of contact for one tick.
  skip = true;
}

void BALL::BatPass(GameDriver& g, PLAYER& player) {
  SIM_CHECK(kBounceModule, g.play.ballState == kBallPassInAir);
  holdState = kHoldDead;
  Deflect(g, player.Position(), (uint8_t)Rnd(256));
  // The batted ball is dead and nobody can catch it: the pass is
  // incomplete, knocked down by a defender. Taken as an arrival it would
  // stand as an interception nobody holds, and nothing would end the play.
  const PLAYER* passer = g.play.ballPlayer;
  // Credits a defender; a pass batted by the passer's own team leaves no batter.
  g.lineUp.batter = passer && player.team != passer->team ? &player : nullptr;
  if (g.routines.endIncompletePass) g.routines.endIncompletePass();
}

void BALL::BlockKick(GameDriver& g, PLAYER& player) {
  SIM_CHECK(kBounceModule, flightKind == kFlightPunt || flightKind == kFlightFieldGoal);
  // The event is chosen by flightKind, so it must be sent before the kind is changed to a bounce.
  if (flightKind == kFlightPunt)
    EvPuntBlocked(g, player);
  else
    EvKickBlocked(g, player);
  holdState = kHoldLoose;
  flightKind = kFlightBounce;
  // Toward the kicking team's own goal.
  const bool kickersAttackPlusY = g.situation.Team(g.situation.offence).direction != 0;
  Deflect(g, player.Position(), kickersAttackPlusY ? 128 : 0);
}

// Queues a hop of about the given distance, solved like LaunchSpeed with gravity 20: 90 at angle
// 32 gives a speed of 30. high replaces the upward speed with 170 and leaves the forward speed, so
// such a hop also carries further. A full queue ignores the call.
void BALL::AddBounce(int angle, uint8_t heading, int distance, bool high) {
  if (bounceCount >= kMaxBounces) return;
  const int64_t s = TsSin((uint16_t)(angle * 256)), c = TsCos((uint16_t)(angle * 256));
  const int v = s == 0 ? 0 : TsSqrt((int32_t)std::min<int64_t>((int64_t)distance * c * 20 / (s * 2), INT32_MAX));
  Bounce& b = bounces[bounceCount++];
  b.heading = heading;
  b.speed = (int16_t)v;
  b.vertical = (int16_t)(high ? 170 : VerticalSpeed(angle, v));
}

void BALL::NextBounce() {
  if (bounceRead < bounceCount) {
    const Bounce& b = bounces[bounceRead++];
    uint8_t h = b.heading;
    if (y < -4499) {
      const int off = HeadingDelta(h, 128);
      if (std::abs(off) <= 31) h = off <= 0 ? 96 : 160;
    } else if (y > 4499) {
      const int off = HeadingDelta(h, 0);
      if (std::abs(off) > 48) h = off > 0 ? 48 : 208;
    }
    flightHeading = h;
    // The ball may have sunk below the ground on the landing tick; the next hop starts from 0.
    FlightSetup(Position(), std::max<int16_t>(z, 0), h, b.speed, b.vertical);
    az = kBounceGravity * 65536;
    spinRate[0] = spinRate[1] = spinRate[2] = kSpin;
    return;
  }
  // The queue is empty. Clearing speeds and gravity makes AtRest true, which LooseBallTick waits
  // for.
  vx = vy = vz = ax = ay = az = 0;
  spinRate[0] = spinRate[1] = spinRate[2] = 0;
  z = 0;
  fz = 0;
  inFlight = false;
}

// Queues two to five bounces from the launch angle, the surface and chance, using that many rows
// from the end of kPattern.
void BALL::PatternBounce(GameDriver& g) {
  const int a = std::clamp<int>(launchAngle, 18, 46);
  // Runs from -256 at angle 18 through 0 at 32 to 256 at 46. Steeper kicks get fewer and shorter
  // bounces and turn back more often.
  const int e = (a - 32) * 256 / 14;
  const int f = ConditionBonus(g.setup.weather.surface) - 20 * e / 256 - Rnd(101) + 50;
  // Rounds hundredths to the nearest whole, away from zero at the half. On turf at angle 32 a draw
  // of 50 gives f = 100, so rounded is 1 and n is 4.
  int rounded = f >= 0 ? (f + 50) / 100 : -((-f + 50) / 100);
  rounded = std::clamp(rounded, -1, 2);
  const int n = rounded + 3;
  for (int i = 5 - n; i < 5; ++i) {
    const PatternRow& r = kPattern[i];
    const int d = Rnd(r.extra * 90) - 90 * e / 256 + r.base * 90;
    uint8_t h = (uint8_t)(flightHeading + Rnd(2 * r.spread) - r.spread);
    if (Rnd(100) < 35 * e / 256 + r.back) h = (uint8_t)(h + 128);
    AddBounce(a, h, d);
  }
}

// The first landing settles what the ball has become and fills the bounce queue. Later landings
// find holdState changed and go straight to the next bounce.
void BALL::Land(GameDriver& g) {
  if (holdState == kHoldFlying) {
    // A forward pitch flies as a pitch but is a forward pass: where it
    // lands it is incomplete.
    if ((IsPassKind(flightKind) || flightKind == kFlightPitch) && g.play.ballState == kBallPassInAir) {
      if (g.routines.endIncompletePass) g.routines.endIncompletePass();
      if (g.routines.groundingCheck) g.routines.groundingCheck();
      holdState = kHoldDead;
    } else if (flightKind == kFlightFieldGoal && g.play.ballState == kBallKickInAir) {
      holdState = kHoldDead;
    } else {
      if (flightKind == kFlightPunt) {
        g.play.fairCatchSignalled = true;
        FieldTeam& receiving = g.sides[g.situation.defence];
        if (receiving.onField) receiving.EndScripts(nullptr);
      }
      g.play.kickCatchProtection = false;
      g.play.returnerSetUp = false;
      // A throw backward is a pitch whatever its flight: on the ground it
      // is loose like one.
      if (flightKind == kFlightSnap || flightKind == kFlightPitch || g.play.ballState == kBallPitchInAir) {
        EvLooseSnapOrPitch(g);
        FumbleBounce(g, Position(), flightHeading);
        // FumbleBounce has queued and started its own bounces; going on would clear them and add
        // others.
        return;
      }
      holdState = kHoldLoose;
    }
    bounceCount = bounceRead = 0;
    if (IsPassKind(flightKind)) {
      const int c = flightKind == kFlightBullet ? 10 : 20;
      for (int n = 3; n >= 1; --n) {
        const uint8_t h = (uint8_t)(flightHeading + Rnd(2 * c) - c);
        // Three shrinking hops: 3 to 5 yards, then 2 or 3, then 1.
        AddBounce(launchAngle, h, (n + Rnd(n)) * 90);
      }
    } else if (flightKind == kFlightSquib) {
      const uint8_t surface = g.setup.weather.surface;
      for (int i = 0; i < 5; ++i) {
        const uint8_t h = (uint8_t)(flightHeading + Rnd(2 * kSquibSpread[i]) - kSquibSpread[i]);
        int d = kSquibYards[i] * 90;
        // Mud and snow take two yards off the second and fourth bounces, so 10 becomes 8 and 5
        // becomes 3.
        if ((surface == kSurfaceMud || surface == kSurfaceSnow) && (i == 1 || i == 3)) d -= 180;
        if (surface == kSurfaceTurf && i == 1) d += Rnd(450);
        AddBounce(24, h, d);
      }
    } else {
      PatternBounce(g);
    }
  }
  NextBounce();
}

// Follows the carrier if there is one; otherwise adds up the speeds, corrects the position during
// a timed flight, and then tests bounds, landing and goal posts in that order.
void BALL::Tick(GameDriver& g) {
  g.play.ballInAirView = false;
  if (skip) {
    skip = false;
    return;
  }
  if (carrier) {
    x = carrier->x;
    y = carrier->y;
    z = kCarriedHeight;
    // Refreshes the 16.16 position too, so a ball that comes loose starts from the carrier.
    place(Position(), z);
    return;
  }
  for (int i = 0; i < 3; ++i) spin[i] = (uint16_t)(spin[i] + spinRate[i]);
  vx += ax;
  vy += ay;
  vz += az;
  fx += vx;
  fy += vy;
  fz += vz;
  x = (int16_t)(fx >> 16);
  y = (int16_t)(fy >> 16);
  z = (int16_t)(fz >> 16);
  if (inFlight) {
    if (tickCount >= flightTicks) {
      inFlight = false;
    } else {
      ++tickCount;
      if (tickCount == flightTicks) {
        // The ball arrives at carrying height and not on the ground, exactly on the landing point
        // whatever rounding the steps had.
        place({landX, landY}, kCarriedHeight);
      } else {
        const int px = startX + (landX - startX) * tickCount / flightTicks;
        const int py = startY + (landY - startY) * tickCount / flightTicks;
        // Half a sine wave over the flight: halfway the angle is a quarter circle and the height
        // is kCarriedHeight plus the apex.
        const int s = TsSin((uint16_t)(tickCount * 32768 / flightTicks));
        place({(int16_t)px, (int16_t)py}, (int16_t)(kCarriedHeight + ((apex * s) >> 14)));
      }
    }
  }
  x = std::clamp<int16_t>(x, -4380, 4380);
  y = std::clamp<int16_t>(y, -7380, 7380);
  // A dead ball may roll out of the field without ending anything.
  if (holdState != kHoldDead && holdState != kHoldDeadBouncing) {
    const bool out = std::abs(x) >= kSideline || std::abs(y) > 5399 ||
                     (flightKind == kFlightPunt && holdState == kHoldLoose && std::abs(y) > 4499);
    if (out && g.routines.endBallOutOfBounds) g.routines.endBallOutOfBounds(x, y);
  }
  // A snap or pitch falls when its flight is over, not on the tick it
  // reaches the landing point: the catch is tried on that arrival tick.
  if ((flightKind == kFlightSnap || flightKind == kFlightPitch) && holdState == kHoldFlying && !inFlight) {
    z = 0;
    fz = 0;
  }
  // A squib is sent to Land on the first tick of its flight and travels by bounces from there. A
  // resting ball also comes here with z 0; its queue is empty, so it just stays at rest.
  if ((flightKind == kFlightSquib && inFlight) || z <= 0) Land(g);
  if (flightKind == kFlightFieldGoal && g.routines.goalPostTest) g.routines.goalPostTest();
  const int k = flightKind;
  g.play.ballInAirView = (g.lineUp.events.throwAwaySlot && !g.presentation.CatchZoneShown()) ||
                         (inFlight && (IsPassKind(k) || k == kFlightPunt || k == kFlightKickoff));
}

// Looks for the nearest player able to take a loose ball once it has stopped, and gives it to him.
void BALL::LooseBallTick(GameDriver& g) {
  if (carrier || holdState != kHoldLoose || !AtRest()) return;
  PLAYER* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* p = g.play.players[i];
    if (!p->IsAnimSetB() || p->Engaged() || p->Down()) continue;
    const int d = Distance(p->Position(), Position());
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  if (!best) return;
  // A player within 150 takes the ball at once; one further off gets it only when more than 800
  // have passed since the snap, so a ball nobody reaches does not lie there for good.
  if (bestDistance >= 150 && g.play.sinceSnap.Elapsed() <= 800) return;
  // The call that hands over the ball stands inside the check, so the macro has to evaluate its
  // argument.
  SIM_CHECK(kBallModule, best->TakeBall());
  EvPossession(g, *best);
  UpdateReactionDelays(g);
}

}  // namespace sim
