/*
 * Works out how far and where kickoffs, punts and field goals go, launches them, and steers the
 * receiving side under the ball. InstallKicks puts these functions into g.routines, where the rest
 * of the simulation can call them. A kick fills a KickRecord, gets a range from KickDistance (the
 * onside kick has a fixed one), may have its heading turned by KickAim, and then goes through
 * Launch. SetUpReturn has to come after the launch because it reads the landing point; the
 * returner, flags and wedge points it leaves behind drive CatchKick and RunToWedge. Random draws
 * come from the shared SimulationRandom, so reordering them changes later results.
 */
#include "kicks.h"

#include <algorithm>
#include <cstdlib>

#include "checks.h"
#include "coverage.h"
#include "game_driver.h"
#include "movement.h"
#include "passing.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kOplayerModule = "Oplayer";
constexpr const char* kReturnModule = "Kickret";

constexpr int kRainConditions = 3;
constexpr uint8_t kCmdCatchKickoff = 40;
constexpr int kPuntLimit = 5580;  // two yards past the end line
constexpr int kReturnDistance = 3600;  // shorter kickoffs set up no return
constexpr int16_t kPostsY = 6030;
constexpr int kPostOffset = 458;
constexpr int16_t kWedgeLimit = 2040;

// Wind headings by direction index.
constexpr int8_t kWindHeadings[8] = {-128, 96, 64, 32, 0, -32, -64, -96};

// The field-goal chance by distance band (below 20 yards, 20-29, ... 50
// and more) and the wind's penalty by speed band for a diagonal wind and a
// crosswind.
constexpr int kChanceBands[5] = {99, 95, 85, 72, 50};
constexpr int kDiagonalPenalty[4] = {-1, -2, -5, -8};
constexpr int kCrossPenalty[4] = {-1, -3, -7, -12};

// The wedge by depth band: spacing across and depth in front of the
// landing point.
constexpr int kWedgeSpacing[3] = {180, 360, 540};
constexpr int kWedgeDepth[3] = {450, 900, 1800};

int Rnd(int n) { return SimulationRandom.Random(n); }
int AbsDelta(uint8_t a, uint8_t b) { return std::abs(HeadingDelta(a, b)); }

// The signed byte steps of a 16-bit angle difference.
int ByteSteps(int32_t a, int32_t b) { return (int16_t)(uint16_t)(a - b) / 256; }

int KickingSign(const PLAYER& kicker) { return kicker.ForwardSign(); }

// Saturates instead of wrapping, so a point computed far off the field cannot jump to the opposite
// side when narrowed to 16 bits.
int16_t Clamp16(int v) { return (int16_t)std::clamp(v, -32768, 32767); }

// A punt or kickoff still flying: once it has come down loose, the
// players go for the ball.
bool KickInAir(const GameDriver& g) {
  return (g.play.ballState == kBallPuntInAir || g.play.ballState == kBallKickoffInAir) && g.ball.inFlight;
}

// With no free opponent the distance reads as 0x7fff, so the "is he close" comparisons fail and
// callers need no null test.
int NearestFreeDistance(const PLAYER& p) {
  return p.nearestFree ? Distance(p.Position(), p.nearestFree->Position()) : 0x7fff;
}

FieldPoint LandingPoint(const GameDriver& g) { return {g.ball.landX, g.ball.landY}; }

// The kick's start: where the ball is (on the tee, in the holder's or the
// punter's hands).
FieldPoint KickStart(const GameDriver& g) { return g.ball.Position(); }

// The start is read from the ball itself, so the ball must still be at the kicking spot here.
// LandingPoint describes this kick only after the call.
void Launch(GameDriver& g, int kind, int16_t height, const KickRecord& r, int distance) {
  g.ball.Kick(g, kind, KickStart(g), height, r.power, r.direction, distance);
}

// The kickoff's or punt's distance decides whether a return is set up.
void AfterKickoff(GameDriver& g, bool onside, int distance) {
  // A kick of exactly 3600 still gets a return. On the short branch lineUp.kickReturner is not
  // touched.
  if (onside || distance < kReturnDistance)
    UpdateReactionDelays(g);
  else
    SetUpReturn(g);
}

// Both the computer's and a person's field goal run through here; RunKickMeter fills the record in
// either case, and KickAim then tells the two apart.
void FieldGoal(OPLAYER& kicker) {
  GameDriver& g = kicker.game();
  KickRecord r;
  RunKickMeter(g, kicker.team, true, &r);
  const int d = KickDistance(g, kFlightFieldGoal, r, kicker);
  KickAim(g, d, r, kicker);
  // Seeds the previous position for GoalPostTest, which judges the step from the last point to the
  // present one. Without it the first step would start from an old kick's position. The height
  // matches the launch height of 30.
  g.kick.lastX = g.ball.x;
  g.kick.lastY = g.ball.y;
  g.kick.lastZ = 30;
  Launch(g, kFlightFieldGoal, 30, r, d);
  g.kick.inFlight = 1;
  // Uses the heading after KickAim has turned it, so the batter is tested against the path the
  // ball really takes.
  CheckKickBatter(kicker, r.direction);
  EvFieldGoalKick(g, kicker);
}

bool FreeKickPlay(const GameDriver& g) {
  // The punt routines also serve free kicks. Any play other than a punt must be a field kick of
  // kind kKickFree, or the check fails.
  if (g.lineUp.playKind == kFieldPunt) return false;
  SIM_CHECK(kOplayerModule, g.lineUp.playKind == kFieldKick && g.lineUp.kickKind == kKickFree);
  return true;
}

// Only a real punt looks for a batter; on a free kick lineUp.batter keeps its value.
void PuntEvents(OPLAYER& punter, bool freeKick, uint8_t heading) {
  GameDriver& g = punter.game();
  if (freeKick) {
    EvFreeKick(g, punter);
  } else {
    CheckKickBatter(punter, heading);
    EvPunt(g, punter);
  }
}

}  // namespace

// Integer division: speeds below 4 give 0, and 25 gives 28 / 7 = 4.
int WindStrength(const GameDriver& g) { return (g.setup.weather.windSpeed + 3) / 7; }

uint8_t WindHeading(int directionIndex) { return (uint8_t)kWindHeadings[directionIndex & 7]; }

// The push grows with the square of the distance. For strength 4 straight along +y and d = 4000, c
// is 4 and the result is 4000 x 4 x 4000 / 80000 = 800, negated for a team attacking -y. A
// diagonal wind is cut to whole units first: 4 x cos 45 counts as 2.
int WindAlong(const GameDriver& g, int d, const PLAYER& kicker) {
  const int w = WindStrength(g);
  int c = w * TsCos((uint16_t)(WindHeading(g.setup.weather.windDirection) << 8)) / 16384;
  if (c == 0) return 0;
  if (KickingSign(kicker) < 0) c = -c;
  return (int)((int64_t)d * c * d / 80000);
}

int WindLateral(const GameDriver& g, int d, const PLAYER& kicker) {
  const int w = WindStrength(g);
  const int c = w * TsSin((uint16_t)(WindHeading(g.setup.weather.windDirection) << 8)) / 16384;
  if (c == 0) return 0;
  const int s = KickingSign(kicker) < 0 ? c : -c;
  const int32_t across = (int32_t)((int64_t)d * s * d / -80000);
  // The shift rounds down rather than toward zero, so equal winds turn a kick unequally: 800
  // across on 4000 gives 8 steps one way and -9 the other.
  return (int8_t)(uint8_t)(TsAtan2(d, across) >> 8);
}

int KickDistance(GameDriver& g, int kind, const KickRecord& record, const PLAYER& kicker) {
  int d = FlightRange(kind, kicker.ratings[kStrength]);
  const int v = d * 5 / 100;
  // Scatters the range by about 5 percent either way before the other effects are applied.
  d = d + v - Rnd(2 * v);
  // The record's power acts as a launch angle, with 32 the best. Angle 46 gives e = 256 and a loss
  // of 35 percent, 18 gives -256 and 25 percent, and 39 gives 128 and 17 percent. Angles outside
  // 18 to 46 cost no more than the limits do.
  const int a = std::clamp<int>(record.power, 18, 46);
  const int e = (a - 32) * 256 / 14;
  const int loss = std::abs(e) * (e >= 0 ? 35 : 25) / 256;
  d -= d * loss / 100;
  // Only mud, snow and turf make a draw here, so the number of random draws depends on the field.
  switch (g.setup.weather.surface) {
    case kSurfaceMud: d -= Rnd(360); break;
    case kSurfaceSnow: d -= Rnd(180); break;
    case kSurfaceTurf: d += Rnd(180); break;
    default: break;
  }
  // 58 degrees is neutral and draws nothing. At 95 degrees h is 450 x 37 / 47 = 354, the bound of
  // a random gain; at 20 degrees it is -363, the bound of a random loss.
  const int h = 450 * (g.setup.weather.temperature - 58) / 47;
  if (h > 0) d += Rnd(h);
  if (h < 0) d -= Rnd(-h);
  d += WindAlong(g, d, kicker);
  const FlightRow& row = FlightTable(kind);
  // However the effects add up, the kick stays within its kind's range, so a weak kick into the
  // wind still travels row.base.
  return std::clamp(d, (int)row.base, (int)row.base + row.extra);
}

bool IsComputerKick(const GameDriver& g, const PLAYER& kicker) {
  const FieldTeam& side = g.sides[kicker.team & 1];
  return KickIsEstimated(g.setup.Unattended(), side.arcade, g.kick);
}

int FieldGoalChance(const GameDriver& g, int16_t spot, int discipline) {
  const int yards = FieldGoalDistance(spot);
  // 45 yards gives 45 / 10 - 1 = 3, the 72 band. The clamp puts everything below 20 yards in the
  // first band and everything from 50 up in the last.
  int chance = kChanceBands[std::clamp(yards / 10 - 1, 0, 4)];
  const int index = g.setup.weather.windDirection & 7;
  const int speed = g.setup.weather.windSpeed;
  const bool along = index == 0 || index == 4;
  // Wind costs nothing from 3331 on, nor when it blows straight along the field (index 0 or 4).
  if (spot < 3331 && !along && speed != 0) {
    const int band = speed < 11 ? 0 : speed < 21 ? 1 : speed < 31 ? 2 : 3;
    chance += (index == 2 || index == 6) ? kCrossPenalty[band] : kDiagonalPenalty[band];
  }
  // Discipline 100 costs nothing, 40 costs 60 / 6 = 10 points and 0 costs 16.
  return chance - (100 - discipline) / 6;
}

void KickAim(GameDriver& g, int d, KickRecord& record, const PLAYER& kicker) {
  const bool computer = IsComputerKick(g, kicker);
  const int discipline = kicker.ratings[kDiscipline];
  // Everything except the computer's field goal takes this branch: the heading is scattered by f
  // steps around its centre instead of being aimed at the posts.
  if (g.lineUp.playKind != kFieldGoal || !computer) {
    int f = (100 - discipline) * 8 / 100;
    if (g.setup.weather.conditions == kRainConditions) f += 4;
    // The computer gets extra scatter, 8 on a punt and 3 otherwise, but no wind turn; a person's
    // kick gets the wind and no extra. A computer kickoff at discipline 50 has f = 4 + 3 = 7.
    if (computer)
      f += g.lineUp.playKind == kFieldPunt ? 8 : 3;
    else
      record.direction = (uint8_t)(record.direction + WindLateral(g, d, kicker));
    record.direction = (uint8_t)(record.direction + f - Rnd(2 * f));
    return;
  }
  // Multiplying both coordinates by the sign turns the field half round, so the posts are at +6030
  // for either team and angle differences keep their sense.
  const int sign = KickingSign(kicker);
  const int16_t s = (int16_t)(g.situation.ballSpot * sign);
  const int b = g.situation.ballX * sign;
  const int e = kPostsY - s;
  const int32_t centre = TsAtan2(e, b);
  // The post is drawn before the chance; swapping the two draws would change the outcome for a
  // given seed.
  const int32_t post = TsAtan2(e, Rnd(2) ? b + kPostOffset : b - kPostOffset);
  const int chance = FieldGoalChance(g, s, discipline);
  const int r = ByteSteps(post, centre);
  // With e = 3030 and b = 200, the post at b - 458 differs from the centre by about -6 steps. A
  // successful roll turns the kick -6 / 4 = -1 step, a failed one the full -6.
  record.direction = (uint8_t)(record.direction + (Rnd(100) < chance ? r / 4 : r));
}

void ComputerFieldGoal(OPLAYER& kicker) { FieldGoal(kicker); }
void UserFieldGoal(OPLAYER& kicker) { FieldGoal(kicker); }

void ComputerKickoff(OPLAYER& kicker) {
  GameDriver& g = kicker.game();
  SIM_CHECK(kOplayerModule, g.lineUp.playKind == kFieldKick);
  KickRecord r;
  // Stands in for the meter with an angle of 32 to 37, at or a little above the best; 37 already
  // loses 12 percent of the range.
  r.power = (int16_t)(32 + Rnd(6));
  const int sign = KickingSign(kicker);
  int kind = kFlightKickoff;
  int distance = 0;
  const bool onside = g.lineUp.kickKind == kKickOnside;
  if (onside) {
    // Heading 32 is 45 degrees off +y, and 160 is the same turned half round for the other
    // direction. The draw adds -2 to 2 steps.
    r.direction = (uint8_t)((sign > 0 ? 32 : 160) + Rnd(5) - 2);
    r.power = 16;
    kind = kFlightOnside;
    // A fixed distance: ratings, weather and KickAim have no part in an onside kick.
    distance = 1260;
  } else {
    if (g.lineUp.kickKind == kKickSquib) {
      kind = kFlightSquib;
      // KickDistance counts 15 as 18 and takes the full 25 percent, while the ball is still
      // launched at 15.
      r.power = 15;
    }
    const int d = KickDistance(g, kind, r, kicker);
    const FieldPoint start = KickStart(g);
    // Aims at the middle of the field, d further on. From a spot off the middle the slanting
    // distance, taken again below, is a little longer than d.
    const FieldPoint target{0, Clamp16(start.y + d * sign)};
    r.direction = HeadingTo(start, target);
    distance = Distance(start, target);
    KickAim(g, distance, r, kicker);
  }
  Launch(g, kind, 30, r, distance);
  if (g.lineUp.kickKind == kKickFree)
    EvFreeKick(g, kicker);
  else
    EvKickoff(g, kicker);
  AfterKickoff(g, onside, distance);
}

void UserKickoff(OPLAYER& kicker) {
  GameDriver& g = kicker.game();
  // An onside kick never runs the meter; a person's goes exactly as the computer's does.
  if (g.lineUp.kickKind == kKickOnside) {
    ComputerKickoff(kicker);
    return;
  }
  KickRecord r;
  RunKickMeter(g, kicker.team, false, &r);
  int kind = kFlightKickoff;
  if (g.lineUp.kickKind == kKickSquib) {
    kind = kFlightSquib;
    // Replaces the angle from the meter but keeps the meter's heading.
    r.power = 15;
  }
  const int d = KickDistance(g, kind, r, kicker);
  KickAim(g, d, r, kicker);
  Launch(g, kind, 30, r, d);
  if (g.lineUp.kickKind == kKickFree)
    EvFreeKick(g, kicker);
  else
    EvKickoff(g, kicker);
  AfterKickoff(g, false, d);
}

void ComputerPunt(OPLAYER& punter) {
  GameDriver& g = punter.game();
  const bool freeKick = FreeKickPlay(g);
  const int kind = freeKick ? kFlightKickoff : kFlightPunt;
  static const int16_t kAimX[3] = {0, 278, -278};
  const int16_t aimX = kAimX[Rnd(3)];
  KickRecord r;
  r.power = (int16_t)(32 + Rnd(6));
  const int d = KickDistance(g, kind, r, punter);
  const int sign = KickingSign(punter);
  const FieldPoint start = KickStart(g);
  const int ahead = start.y * sign;
  FieldPoint target;
  // Both sides are measured in the kicking direction: from 1000 upfield the punt must beat
  // kGoalLine - 1000. If it would, the target is fixed, a quarter of the time in the end zone at
  // 4950 and otherwise on a sideline at 4590, and d no longer matters.
  if (d > kGoalLine - ahead) {
    if (Rnd(100) < 25)
      target = {aimX, (int16_t)(4950 * sign)};
    else
      target = {(int16_t)(Rnd(2) ? kSideline : -kSideline), (int16_t)(4590 * sign)};
  } else {
    target = {aimX, Clamp16(start.y + d * sign)};
  }
  r.direction = HeadingTo(start, target);
  const int distance = Distance(start, target);
  KickAim(g, distance, r, punter);
  Launch(g, kind, 120, r, distance);
  PuntEvents(punter, freeKick, r.direction);
  SetUpReturn(g);
}

void UserPunt(OPLAYER& punter) {
  GameDriver& g = punter.game();
  const bool freeKick = FreeKickPlay(g);
  const int kind = freeKick ? kFlightKickoff : kFlightPunt;
  KickRecord r;
  RunKickMeter(g, punter.team, false, &r);
  const int ahead = g.ball.y * KickingSign(punter);
  // From 1000 upfield the punt goes at most 5580 - 1000 = 4580. The cap comes after KickDistance's
  // own clamp, so it can bring the punt below the kind's shortest range.
  const int d = std::min(KickDistance(g, kind, r, punter), kPuntLimit - ahead);
  KickAim(g, d, r, punter);
  Launch(g, kind, 120, r, d);
  PuntEvents(punter, freeKick, r.direction);
  SetUpReturn(g);
}

// For a receiver attacking -y, y = 3000 gives s = 3000 and band 0. Exactly 2250 is band 1 and
// exactly midfield is band 2.
int ReturnBand(const PLAYER& p) {
  const int s = -p.y * p.ForwardSign();  // from midfield toward his own goal
  if (s > 2250) return 0;
  if (s > 0) return 1;
  return 2;
}

// Picks the returner, then sorts his team-mates into three bands and gives each man a point in the
// wedge.
void SetUpReturn(GameDriver& g) {
  FieldTeam& side = g.sides[g.situation.defence & 1];
  const FieldPoint land = LandingPoint(g);
  PLAYER* best = nullptr;
  PLAYER* nearest = nullptr;
  int bestD = 0, nearestD = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    const int d = Distance(p->Position(), land);
    const uint8_t* c = p->logic.Current();
    // A man whose script is at the catch-kickoff command beats a nearer man without it; among
    // several such men the nearest wins.
    if (c && LogicCursor::Code(c) == kCmdCatchKickoff && (!best || d < bestD)) {
      best = p;
      bestD = d;
    }
    if (!nearest || d < nearestD) {
      nearest = p;
      nearestD = d;
    }
  }
  SIM_CHECK(kReturnModule, nearest != nullptr);
  PLAYER* returner = best ? best : nearest;
  g.lineUp.kickReturner = returner;
  returner->job = kJobFieldKick;

  const bool squib = g.lineUp.playKind == kFieldKick && g.lineUp.kickKind == kKickSquib;
  const bool kickoff = g.lineUp.playKind == kFieldKick;
  PLAYER* list[kOnField];
  int n = 0;
  int count[3] = {};
  for (PLAYER* p : side.players) {
    if (!p || p == returner) continue;
    DPLAYER& d = static_cast<DPLAYER&>(*p);
    d.logic.RunToEnd();
    d.job = kJobBlock;
    // Sorts by whole yards across, starting from the side the ball lands on. The test must stay
    // the opposite of leftFirst below, or men would cross each other on the way to their points.
    d.sortKey = (int16_t)(land.x >= 1 ? -(d.x / kUnitsPerYard) : d.x / kUnitsPerYard);
    const int band = ReturnBand(d);
    ++count[band];
    if (squib) {
      d.returnFlags &= (uint8_t)~kReturnToWedge;
    } else if (kickoff) {
      // On a kickoff all run to the wedge, and bands 0 and 1 also hold there. On a punt band 2 is
      // given no run and only band 0 holds.
      d.returnFlags |= kReturnToWedge;
      if (band < 2) d.returnFlags |= kReturnAtWedge;
    } else {
      if (band < 2) d.returnFlags |= kReturnToWedge;
      if (band == 0) d.returnFlags |= kReturnAtWedge;
    }
    list[n++] = p;
  }
  if (squib) {
    // The men outside the front band chase the bouncing ball.
    for (int i = 0; i < n; ++i)
      if (ReturnBand(*list[i]) != 2) list[i]->DecideJob();
    return;
  }
  SortByKeyAscending(list, n);
  const bool leftFirst = land.x < 1;
  int wedgeX[3];
  int16_t wedgeY[3];
  for (int j = 0; j < 3; ++j) {
    // Three men in band 0 with the ball landing at x = -300 start at -480 and step to -300 and
    // -120. Two men have an offset of one full spacing, so the second stands on the landing x.
    const int offset = kWedgeSpacing[j] * (count[j] / 2);
    // Only the first point is clamped. It is the one nearest the sideline, and the later ones step
    // back across the field.
    wedgeX[j] = std::clamp(leftFirst ? land.x - offset : land.x + offset, -(int)kWedgeLimit, (int)kWedgeLimit);
    wedgeY[j] = Clamp16(land.y + kWedgeDepth[j] * returner->ForwardSign());
  }
  for (int i = 0; i < n; ++i) {
    DPLAYER& d = static_cast<DPLAYER&>(*list[i]);
    const int j = ReturnBand(d);
    d.wedgeX = Clamp16(wedgeX[j]);
    d.wedgeY = wedgeY[j];
    wedgeX[j] += leftFirst ? kWedgeSpacing[j] : -kWedgeSpacing[j];
  }
}

void CheckKickBatter(PLAYER& kicker, uint8_t heading) {
  GameDriver& g = kicker.game();
  // Cleared first, so that each early return leaves no batter from an earlier kick.
  g.lineUp.batter = nullptr;
  PLAYER* o = kicker.nearestFree;
  if (!o || o->Engaged()) return;
  // 48 byte steps are 67.5 degrees to either side of the kick's heading.
  if (AbsDelta(HeadingTo(kicker.Position(), o->Position()), heading) > 48) return;
  if (Distance(kicker.Position(), o->Position()) >= 540) return;
  g.lineUp.batter = o;
}

// True means the wedge run has handled him this time; false leaves him to whatever the caller does
// next.
bool RunToWedge(DPLAYER& p) {
  if (!(p.returnFlags & kReturnToWedge) || !KickInAir(p.game())) return false;
  if (p.GoTo({p.wedgeX, p.wedgeY})) {
    // A man without the hold flag drops the run on arrival, so later calls return false at once. A
    // holder keeps both flags, brakes and turns against the ball's flight to face it.
    if (!(p.returnFlags & kReturnAtWedge)) {
      p.returnFlags &= (uint8_t)~kReturnToWedge;
      return false;
    }
    if (p.Brake()) p.TurnToward((uint8_t)(p.game().ball.flightHeading - 128));
  }
  p.ChooseAnimation();
  return true;
}

// Returns true only when he has the ball and is ending the play with it. Under a kick it always
// returns false and its result is in the fair-catch flags.
bool ReturnerDecision(DPLAYER& p) {
  GameDriver& g = p.game();
  const FieldTeam& side = *p.fieldTeam;
  if (g.ball.carrier == &p) {
    const bool controlled = side.controlled == &p;
    const uint16_t word = g.input.side[p.team & 1];
    // Button 2 counts only with button 1 and the low four bits clear; other bits in the word are
    // ignored.
    const bool buttonTwoAlone = (word & (kCtlButton1 | kCtlButton2 | 0x0f)) == kCtlButton2;
    if (g.play.touchbackRule && ((side.arcade <= kLevelStandard && NearestFreeDistance(p) <= 1800) ||
                                 (controlled && buttonTwoAlone)))
      g.play.returnerSetUp = true;
    // The flag may also have been set while the kick was in the air, so a signalled catch ends
    // here without the touchback rule.
    if (!g.play.returnerSetUp) return false;
    if (!g.play.playOver && g.routines.endFairCatch) g.routines.endFairCatch(p);
    p.Brake();
    p.velocityX = p.velocityY = 0;
    if (p.InEndZoneOf(p.team))
      p.anim.SetSequence(59);
    else
      p.ChooseAnimation();
    return true;
  }
  if (!KickInAir(g) || side.arcade != kLevelBasic) return false;
  const int ticks = g.ball.TicksToGo();
  // He decides at exactly 5 ticks to go, or sooner with an opponent within 899. With 4 or fewer it
  // is too late and nothing changes.
  if (!(ticks == 5 || (ticks > 5 && NearestFreeDistance(p) <= 899))) return false;
  const int depth = std::abs((int)p.y);
  if (g.play.ballState == kBallPuntInAir) {
    if (depth < 3601) {
      if (NearestFreeDistance(p) <= 900) CheckFairCatchSignal(g, p);
    } else {
      g.play.fairCatchSignalled = true;  // he lets it go
    }
  } else if (depth > kGoalLine) {
    // Beyond 4770 no number is drawn. Between the goal line and there, discipline 30 passes for
    // draws of 31 to 99, which is 69 times in 100.
    if (depth > 4770 || p.ratings[kDiscipline] < Rnd(100)) CheckFairCatchSignal(g, p);
  }
  return false;
}

void CatchKick(DPLAYER& p) {
  GameDriver& g = p.game();
  if (!KickInAir(g)) {
    // He waits facing forward until the kick is made; once it has come
    // down or into his hands he plays on: he runs with a caught kick or
    // goes after a loose one. (The whole play's kicking mark would hold
    // him where he caught it.)
    if (!g.play.kickoffNotKicked && !g.play.puntNotKicked) {
      p.logic.RunToEnd();
      p.DecideJob();
      p.ChooseAnimation();
    } else if (p.Brake()) {
      p.TurnToward(p.ForwardHeading());
    }
    return;
  }
  const FieldPoint land = LandingPoint(g);
  // The returner who is set up keeps going for the ball after a signal; anyone else with this job
  // heads for a point 450 in front of the landing spot.
  if (!g.play.fairCatchSignalled || (&p == g.lineUp.kickReturner && g.play.returnerSetUp)) {
    if (g.ball.TicksToGo() <= 5) ReachForBall(p, false);
    if (p.GoTo(land) && p.Brake() && !Lunging(p)) p.TurnToward(HeadingTo(p.Position(), g.ball.Position()));
    p.ChooseAnimation();
    return;
  }
  const FieldPoint front{land.x, Clamp16(land.y + 450 * p.ForwardSign())};
  if (p.GoTo(front)) g.sides[p.team & 1].EndScripts(nullptr);
  p.ChooseAnimation();
}

// Needs to run at each tick of the flight, since it judges the step between two successive
// positions.
void GoalPostTest(GameDriver& g) {
  KickFlight f;
  f.x = g.ball.x;
  f.y = g.ball.y;
  f.z = g.ball.z;
  f.previousX = g.kick.lastX;
  f.previousY = g.kick.lastY;
  f.previousZ = g.kick.lastZ;
  f.motionA = g.ball.holdState != kHoldFlying;
  f.motionB = g.ball.carrier != nullptr;
  // The previous point is already copied into f, so this one can be stored as the start of the
  // next step.
  g.kick.lastX = f.x;
  g.kick.lastY = f.y;
  g.kick.lastZ = f.z;
  const bool plusY = g.situation.Team(g.situation.offence).direction != 0;
  if (JudgeKickInFlight(g.kick, f, plusY) != kKickUndecided && g.routines.endPlaceKick) g.routines.endPlaceKick();
}

void InstallKicks(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.kickoffKick = [](OPLAYER& k, bool meter) { meter ? UserKickoff(k) : ComputerKickoff(k); };
  r.fieldGoalKick = [](OPLAYER& k, bool meter) { meter ? UserFieldGoal(k) : ComputerFieldGoal(k); };
  // Punts get no meter argument; the team's level chooses, and only kLevelBasic takes the
  // computer's punt.
  r.puntKick = [](OPLAYER& k) { k.fieldTeam->arcade != kLevelBasic ? UserPunt(k) : ComputerPunt(k); };
  r.returnerDecisions = [](DPLAYER& p) { return ReturnerDecision(p); };
  r.wedgeRun = [](DPLAYER& p) { return RunToWedge(p); };
  r.jobs[kJobFieldKick] = [](PLAYER& p) {
    // CatchKick needs a DPLAYER, so the offence test has to come before the cast.
    if (!p.offence) CatchKick(static_cast<DPLAYER&>(p));
  };
  // Holds a reference to g, so a copy of these routines would still judge this driver's ball.
  r.goalPostTest = [&g] { GoalPostTest(g); };
}

}  // namespace sim
