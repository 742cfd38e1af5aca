/*
 * Moves the players one step at a time and answers questions about where they stand. GoTo,
 * GoToward and Head merely record a wish in steer and set kStateSteered; Move later runs Steer,
 * which uses up that flag and turns the wish into turn and velocity, dodging collisions it
 * foresees. Move then applies both, sorts the play's shared player list around the new position to
 * find the nearest players, and settles contact through the hit and bump routines, a side step or
 * a return to the old spot. Code that holds indices into that list must expect a sort to change
 * them.
 */
#include "movement.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "checks.h"
#include "game_driver.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kModule = "Move";
// Ranks a player on the ground behind those standing at like distances. The sum goes into a 16-bit
// sort key, which holds it for distances up to 17767.
constexpr int kGroundPenalty = 15000;
constexpr int kObstacleRange = 450;
constexpr int kMoveToReach = 449;
constexpr uint8_t kMoveToCode = 2;
constexpr int kSideStep = 30;
constexpr int kSideStepTries = 7;
constexpr int kStuckLimit = 20;

bool OnGround(const PLAYER& p) { return (p.stateFlags & kStateGround) != 0; }

int DistanceKey(const PLAYER& p, FieldPoint point) {
  int d = Distance(p.Position(), point);
  if (OnGround(p)) d += kGroundPenalty;
  return d;
}

// The order of the rules' bubble sort (adjacent swaps of strictly ordered
// neighbours: stable), by rank: one word a player, the rank to sort on
// above the place in the list, so no two words are equal and each word's
// place in the order is the count of words below it. The counts run over
// a fixed length without a branch on the data (a word against all at
// once), where the swaps of a sort would go the wrong way at every other
// step.
template <typename Rank>
void StableSortBy(PLAYER** list, int n, Rank rank) {
  constexpr int kPlaceBits = 5;
  constexpr int kWords = 24;  // the play's players, padded for the counts
  static_assert(kMaxFieldPlayers <= kWords && kWords <= 1 << kPlaceBits, "a place fits its bits");
  // The fixed arrays below cannot hold a longer list, so it gets an insertion sort; the strict
  // comparison keeps equal ranks in their old order, as the counting does.
  if (n > kMaxFieldPlayers) {  // longer than any list of the play's players
    for (int i = 1; i < n; ++i) {
      PLAYER* p = list[i];
      int j = i;
      for (; j > 0 && rank(*p) < rank(*list[j - 1]); --j) list[j] = list[j - 1];
      list[j] = p;
    }
    return;
  }
  int32_t word[kWords];
  PLAYER* was[kMaxFieldPlayers];
  for (int i = 0; i < kWords; ++i) word[i] = INT32_MAX;  // above every word: never counted
  for (int i = 0; i < n; ++i) {
    // Ranks 7, 3, 7 become the words 224, 97, 226, with 1, 0 and 2 words below them, so the second
    // player comes first and the two equal ones keep their order. Ranks must not be negative; the
    // largest the callers give, 65535, still stays well under the padding value.
    word[i] = (int32_t)((uint32_t)rank(*list[i]) << kPlaceBits | (uint32_t)i);
    was[i] = list[i];
  }
  int32_t below[kWords] = {};
  for (int j = 0; j < n; ++j) {
    const int32_t w = word[j];
    for (int i = 0; i < kWords; ++i) below[i] += w < word[i];
  }
  for (int i = 0; i < n; ++i) list[below[i]] = was[i];
}

}  // namespace

bool IsInsideField(FieldPoint p) {
  return p.x >= -kFieldLimitX && p.x <= kFieldLimitX && p.y >= -kFieldLimitY && p.y <= kFieldLimitY;
}

FieldPoint ClampInsideField(FieldPoint p) {
  return {std::clamp<int16_t>(p.x, -kFieldLimitX, kFieldLimitX), std::clamp<int16_t>(p.y, -kFieldLimitY, kFieldLimitY)};
}

FieldPoint ClampToSurround(FieldPoint p) {
  return {std::clamp<int16_t>(p.x, -kSurroundX, kSurroundX), std::clamp<int16_t>(p.y, -kSurroundY, kSurroundY)};
}

// Offsets are given as seen by the attacking side, and the sign mirrors both axes. With sign -1
// and the ball at (100, 500), the offset (30, -90) gives (70, 590).
FieldPoint FormationPoint(const GameDriver& g, int dx, int dy, bool clamp) {
  const int sign = g.situation.AttackSign();
  FieldPoint p{(int16_t)(g.situation.ballX + sign * dx), (int16_t)(g.situation.ballSpot + sign * dy)};
  return clamp ? ClampInsideField(p) : p;
}

FieldPoint PLAYER::BoxPoint(const uint8_t* command) const {
  return FormationPoint(game(), LogicCursor::Arg(command, 0), LogicCursor::Arg(command, 1), true);
}

int16_t ContactRadius(const GameDriver& g) { return g.play.live ? g.setup.contactRadius : kPreSnapContact; }

bool WithinRadius(const PLAYER& a, const PLAYER& b, int r) {
  if (OnGround(a) || OnGround(b)) return false;
  return CloserThan(a.Position(), b.Position(), r);
}

void SortByKeyAscending(PLAYER** list, int n) {
  // The shift moves the 16-bit key into 0 to 65535, as the packed words need a rank that is not
  // negative.
  StableSortBy(list, n, [](const PLAYER& p) { return p.sortKey + 32768; });
}

void SortByKeyDescending(PLAYER** list, int n) {
  // Subtracting reverses the order while keeping ranks at 0 or above: key 32767 becomes 0 and key
  // -1 becomes 32768. Players with equal keys still keep their list order, which reversing an
  // ascending sort would not give.
  StableSortBy(list, n, [](const PLAYER& p) { return 32767 - p.sortKey; });
}

namespace {

// Each coordinate passes through uint16_t so that the sign bits of a negative one do not spill
// into its neighbours; different pairs of points thus get different keys.
uint64_t PointPairKey(FieldPoint from, FieldPoint at) {
  return (uint64_t)(uint16_t)from.x << 48 | (uint64_t)(uint16_t)from.y << 32 | (uint64_t)(uint16_t)at.x << 16 |
         (uint64_t)(uint16_t)at.y;
}

}  // namespace

// Leaves the farthest player first and the nearest last. A player exactly on the point gets key -1
// and ends up behind the others, even when he is on the ground; this also puts a mover sorted
// around his own position at the end.
void SortByDistance(PLAYER** list, int n, FieldPoint point, const PLAYER* mover) {
  const int slot = mover && mover->moverSlot < PLAYER::kDistanceMemo ? mover->moverSlot : -1;
  for (int i = 0; i < n; ++i) {
    PLAYER& p = *list[i];
    if (p.x == point.x && p.y == point.y) {
      p.sortKey = -1;
      continue;
    }
    int d;
    if (slot >= 0) {
      const uint64_t key = PointPairKey(point, p.Position());
      // The key holds both positions, so an entry goes stale by itself as soon as either point
      // changes. The remembered length leaves out the ground penalty, which can change while the
      // player stays put.
      if (p.distanceMemoKey[slot] == key) {
        d = p.distanceMemoLength[slot];
      } else {
        d = Distance(p.Position(), point);
        p.distanceMemoKey[slot] = key;
        p.distanceMemoLength[slot] = d;
      }
    } else {
      d = Distance(p.Position(), point);
    }
    if (OnGround(p)) d += kGroundPenalty;
    p.sortKey = (int16_t)d;
  }
  SortByKeyDescending(list, n);
}

// Returns the index where the players closer than r begin; they run from there to the end of the
// list. Keys 900, 300, 80, -1 with r 360 give 1. With r 0 the call is made for the order alone and
// the 0 returned says nothing about distance.
int SortPlayersByDistance(GameDriver& g, FieldPoint point, int r, const PLAYER* mover) {
  const int n = g.play.playerCount;
  SortByDistance(g.play.players, n, point, mover);
  if (r == 0) return 0;
  int i = n;
  while (i > 0 && g.play.players[i - 1]->sortKey < r) --i;
  return i;
}

namespace {

// Skips empty slots and returns null when nobody is left. On equal keys the earlier entry wins, so
// for the play's shared list a tie depends on how it was last sorted.
PLAYER* NearestOf(PLAYER* const* list, int n, FieldPoint point, const PLAYER* except) {
  PLAYER* best = nullptr;
  int bestKey = 0;
  for (int i = 0; i < n; ++i) {
    PLAYER* p = list[i];
    if (!p || p == except) continue;
    const int key = DistanceKey(*p, point);
    if (!best || key < bestKey) {
      best = p;
      bestKey = key;
    }
  }
  return best;
}

}  // namespace

PLAYER* NearestPlayer(GameDriver& g, FieldPoint point, const PLAYER* except) {
  return NearestOf(g.play.players, g.play.playerCount, point, except);
}

PLAYER* TeamNearestPlayer(GameDriver& g, int team, FieldPoint point, const PLAYER* except) {
  const FieldTeam& side = g.sides[team & 1];
  if (!side.onField) return nullptr;
  return NearestOf(side.players, kOnField, point, except);
}

bool NearLine(const GameDriver& g, int16_t y) { return std::abs(y - g.situation.ballSpot) <= 180; }

// ---- primitives ----------------------------------------------------------------------

bool PLAYER::CarrierInMesh() const {
  const GameDriver& g = game();
  return g.ball.carrier == this && g.lineUp.events.carrierInMesh;
}

// Sets the turn for this step and leaves heading alone; Move adds it later. True means he already
// faces h, not that he will after this turn.
bool PLAYER::TurnToward(uint8_t h) {
  const int d = HeadingDelta(h, heading);
  if (d == 0) {
    turn = 0;
    return true;
  }
  const int limit = CarrierInMesh() ? game().movement.turn : turnRate;
  turn = (int8_t)std::clamp(d, -limit, limit);
  return false;
}

// Steps the velocity toward the one that heading and speed call for, rather than setting it
// outright. Speed 0 returns early and leaves the velocity as it is, so this cannot be used to stop
// a player.
void PLAYER::Accelerate(uint8_t h, int s) {
  if (s == 0) return;
  const uint16_t angle = (uint16_t)(h * 256);
  const int16_t tx = (int16_t)-((s * TsSin(angle)) >> 14);
  const int16_t ty = (int16_t)((s * TsCos(angle)) >> 14);
  velocityX = (int16_t)(velocityX + StepToward(velocityX, tx));
  velocityY = (int16_t)(velocityY + StepToward(velocityY, ty));
}

void PLAYER::TurnAndRun(uint8_t h, int s) {
  const int d = std::abs(HeadingDelta(h, heading));
  if ((stateFlags & kStateSet) && d > 120) {
    // Backs off or slides without turning.
    turn = 0;
    Accelerate(h, s);
    return;
  }
  if (IsAnimSetE())
    s = s / 4 + s / 2;
  else if (IsAnimSetD())
    s = game().ball.carrier == this ? s + s / 32 : s + s / 4;
  // More than a quarter turn away (64 of 256) he does not speed up: he brakes first if he is
  // moving and not stuck, and otherwise turns where he is. A stuck player must skip the braking,
  // or he would not get round to turning.
  if (d > 64) {
    if (stuckCount == 0 && Moving())
      Brake();
    else
      TurnToward(h);
    return;
  }
  TurnToward(h);
  Accelerate(h, s);
}

// Under 30 units counts as there, and 360 or more does not. In between he must face the point
// within 16 heading units and be too fast to stop in time, by the rule that stopping from speed v
// takes v * v / (2 * brake). At distance 100 with brake 10 the limit is 2000, so velocity (40,
// 30), squared 2500, counts as arrived.
bool PLAYER::Arrived(FieldPoint point) const {
  const int d = Distance(Position(), point);
  if (d < 30) return true;
  if (d >= 360) return false;
  if (std::abs(HeadingDelta(HeadingTo(Position(), point), heading)) > 16) return false;
  const int brake = CarrierInMesh() ? game().movement.speed : baseAcceleration;
  const int speed2 = velocityX * velocityX + velocityY * velocityY;
  return speed2 > 2 * d * brake;
}

bool PLAYER::GoTo(FieldPoint point) {
  if (Arrived(point)) return true;
  stateFlags |= kStateSteered;
  steer.runAt = nullptr;
  steer.heading = HeadingTo(Position(), point);
  // The distance itself serves as the speed, so he slows as he closes in; Steer caps it for longer
  // runs. The limit keeps it within 16 bits.
  steer.speed = (int16_t)std::min(Distance(Position(), point), 32767);
  return false;
}

void PLAYER::GoToward(PLAYER* other) {
  stateFlags |= kStateSteered;
  // Steer leaves this player out of its collision forecast, so that he is run at and not dodged.
  // The pointer must not be null, as its position is read next.
  steer.runAt = other;
  steer.heading = HeadingTo(Position(), other->Position());
  steer.speed = game().movement.speed;
}

void PLAYER::Head(uint8_t h) {
  stateFlags |= kStateSteered;
  steer.runAt = nullptr;
  steer.heading = h;
  steer.speed = game().movement.speed;
}

bool PLAYER::Touching(const PLAYER& other) const {
  if (OnGround(*this) || OnGround(other)) return false;
  const GameDriver& g = game();
  // The snapper and the snap taker, whichever way round they are asked about, may stand half as
  // far apart as others before they count as touching.
  const bool snapPair = (this == g.lineUp.snapper && &other == g.lineUp.snapTaker) ||
                        (this == g.lineUp.snapTaker && &other == g.lineUp.snapper);
  return CloserThan(Position(), other.Position(), snapPair ? 45 : 90);
}

// ---- geometry --------------------------------------------------------------------------

int PLAYER::YardsPastLine() const { return (y - game().situation.ballSpot) * ForwardSign(); }

bool PLAYER::OutsideTackleBox() const { return sim::OutsideTackleBox(game(), x); }

// The side of the snap spot, not of the ball, which a carrier holds.
bool PLAYER::OnFarSide() const {
  return ((sideFlags & kSideAttacksMinusY) != 0) == (game().situation.ballX < x);
}

int PLAYER::AheadOf(const PLAYER& other) const { return (y - other.y) * other.ForwardSign(); }

bool PLAYER::InEndZoneOf(int team) const { return InOwnEndZone(y, game().situation.Team(team).direction); }

// Clamping y first gives 0 anywhere in or behind his own end zone and the full goal-to-goal length
// in or beyond the other one.
int PLAYER::DistanceToOwnGoal(int team) const {
  const int cy = std::clamp<int>(y, -kGoalLine, kGoalLine);
  return game().situation.Team(team).direction ? kGoalLine + cy : kGoalLine - cy;
}

bool PLAYER::BackInMesh() const {
  if (!(positionCode & (32 | 64))) return false;
  if (fieldTeam && fieldTeam->controlled == this) return false;
  const int past = YardsPastLine();
  return past > -450 && past <= 270 && std::abs(x - game().ball.x) <= 450;
}

// The velocity two players share when they move on as one, weighted by mass: masses 100 and 200
// with velocities 30 and 0 give 10.
void PLAYER::CombinedVelocity(const PLAYER& other, int16_t* vx, int16_t* vy) const {
  const int m = Mass(), n = other.Mass();
  *vx = (int16_t)((velocityX * m + other.velocityX * n) / (m + n));
  *vy = (int16_t)((velocityY * m + other.velocityY * n) / (m + n));
}

namespace {

// The player's signed distance from a start, both ends moved onto the
// field as the yardage rules say.
int GainedUnits(const PLAYER& p, int16_t fromY) {
  const int y = std::clamp<int>(p.y, -kGoalLine, kGoalLine);
  int from = fromY;
  if (from >= kGoalLine || from <= -kGoalLine) {
    const int zone = from > 0 ? 1 : -1;
    const bool attacked = zone == p.ForwardSign();
    const bool standsThere = p.y * zone >= kGoalLine;
    // A start in an end zone moves to the goal line if he attacks that zone or still stands in it.
    // A runner who brings the ball out of his own zone keeps the real start: from 180 units behind
    // the goal line to 90 in front of it counts 270.
    if (attacked || standsThere) from = zone * kGoalLine;
  }
  return (y - from) * p.ForwardSign();
}

}  // namespace

int PLAYER::YardsGained(int16_t fromY) const {
  const int d = GainedUnits(*this, fromY);
  const int yards = UnitsToYards(std::abs(d));
  return d < 0 ? -yards : yards;
}

const char* PLAYER::GainText(int16_t fromY, char buffer[48]) const {
  const int d = GainedUnits(*this, fromY);
  const int a = std::abs(d);
  const int yards = UnitsToYards(a);
  // Besides filling the caller's 48-byte buffer this records the signed yards in the play, so
  // calling it has an effect beyond the text.
  game().play.gain = (int16_t)(d < 0 ? -yards : yards);
  if (d == 0) {
    std::snprintf(buffer, 48, "no gain");
  } else if (yards == 0) {
    std::snprintf(buffer, 48, "%s", d > 0 ? "a short gain" : "a short loss");
  } else {
    const int rest = a % kUnitsPerYard;
    const char* qualifier = rest == 0 ? "" : rest < 45 ? "just over " : "almost ";
    std::snprintf(buffer, 48, "a %s of %s%d %s", d > 0 ? "gain" : "loss", qualifier, yards, yards > 1 ? "yards" : "yard");
  }
  return buffer;
}

// ---- steering --------------------------------------------------------------------------

PLAYER* PLAYER::PredictCollision(PLAYER* const* obstacles, int n, const PLAYER* ignore) {
  const int16_t ox = x, oy = y;
  const uint8_t oh = heading;
  // Tries the coming step on the player himself, so that Touching sees him where he would be. The
  // loop stops through its condition, not a return, so the old position and heading are put back
  // on each way out.
  heading = (uint8_t)(heading + turn);
  const FieldPoint next = ClampToSurround({(int16_t)(x + velocityX), (int16_t)(y + velocityY)});
  x = next.x;
  y = next.y;
  PLAYER* hit = nullptr;
  const PLAYER* carrier = game().ball.carrier;
  for (int i = 0; i < n && !hit; ++i) {
    PLAYER* o = obstacles[i];
    // An opponent carrying the ball is no obstacle; a defender would otherwise steer round the man
    // he is after. A carrier on his own team still is one.
    if (o == ignore || (o == carrier && o->team != team)) continue;
    if (Touching(*o)) hit = o;
  }
  x = ox;
  y = oy;
  heading = oh;
  return hit;
}

void PLAYER::Steer() {
  if (!(stateFlags & kStateSteered)) return;
  // A wish lasts for one step: with the flag cleared, a player who gets no new one keeps his
  // velocity unchanged by steering.
  stateFlags &= (uint8_t)~kStateSteered;
  GameDriver& g = game();
  const int speed = std::min<int>(steer.speed, CarrierInMesh() ? g.movement.speed : topSpeed);
  if (!g.play.live) {
    if (!steer.avoidTimer.Expired())
      Accelerate(steer.avoidHeading, speed);
    else
      TurnAndRun(steer.heading, speed);
    return;
  }
  PLAYER* obstacles[kMaxFieldPlayers];
  int n = 0;
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* o = g.play.players[i];
    if (o != this && CloserThan(Position(), o->Position(), kObstacleRange)) obstacles[n++] = o;
  }
  if (n == 0) {
    TurnAndRun(steer.heading, speed);
    return;
  }
  const int16_t vx = velocityX, vy = velocityY;
  auto restore = [&] {
    velocityX = vx;
    velocityY = vy;
  };
  // A dodge still under way is kept as long as its next step is clear. Otherwise the velocity is
  // put back and the timer ended, so that the wanted heading gets a fresh try.
  if (!steer.avoidTimer.Expired()) {
    Accelerate(steer.avoidHeading, speed);
    if (!PredictCollision(obstacles, n, steer.runAt)) return;
    restore();
    steer.avoidTimer.Start(0);
  }
  TurnAndRun(steer.heading, speed);
  if (!PredictCollision(obstacles, n, steer.runAt)) return;
  // A route point he is about to pass counts as reached, and so do the
  // route points after it that lie as close.
  const uint8_t* c = logic.Attached() ? logic.Current() : nullptr;
  if (c && LogicCursor::Code(c) == kMoveToCode && CloserThan(Position(), BoxPoint(c), kMoveToReach)) {
    do {
      c = logic.Next();
    } while (c && LogicCursor::Code(c) == kMoveToCode && CloserThan(Position(), BoxPoint(c), kMoveToReach));
    // The velocity from TurnAndRun stays, so he goes on toward the point this step while the logic
    // has already moved past it.
    return;
  }
  restore();
  uint8_t tries[8];
  // Offsets of 16, 32, 48 and 64 to both sides, smallest first, with a draw for which side leads.
  // For heading 100 the first pair is 84 and 116, or the other way round. All four draws are made
  // before any heading is tried, so their number does not hang on which one is clear.
  for (int k = 0; k < 4; ++k) {
    const int s = 16 * (k + 1);
    const int sign = SimulationRandom.Random(2) ? -1 : 1;
    tries[2 * k] = (uint8_t)(steer.heading + sign * s);
    tries[2 * k + 1] = (uint8_t)(steer.heading - sign * s);
  }
  bool found = false;
  for (uint8_t h : tries) {
    // Each try must start from the same velocity, or the steps of the failed ones would add up.
    restore();
    Accelerate(h, speed);
    if (!PredictCollision(obstacles, n, steer.runAt)) {
      steer.avoidHeading = h;
      found = true;
      break;
    }
  }
  if (!found) {
    // With no clear heading he goes a quarter turn to a drawn side all the same, without a further
    // forecast.
    steer.avoidHeading = (uint8_t)(steer.heading + (SimulationRandom.Random(2) ? -64 : 64));
    restore();
    Accelerate(steer.avoidHeading, speed);
  }
  steer.avoidTimer.Start(2);
}

PLAYER* PLAYER::FollowPartner(const PLAYER& leader) {
  const int16_t ox = x, oy = y;
  // Faces the leader, half a turn from his heading, and takes the leader's velocity as his own
  // step. If that touches the nearest player the position is undone, and that player is returned
  // so that Move can stop the leader too.
  heading = (uint8_t)(leader.heading - 128);
  const FieldPoint next = ClampToSurround({(int16_t)(x + leader.velocityX), (int16_t)(y + leader.velocityY)});
  x = next.x;
  y = next.y;
  PLAYER* near = NearestPlayer(game(), Position(), this);
  if (near && Touching(*near)) {
    x = ox;
    y = oy;
    return near;
  }
  return nullptr;
}

namespace {

// Before the snap a player who runs into a team-mate who cannot move steps
// aside: the first free spot of seven 30-unit steps.
void SideStep(PLAYER& p, GameDriver& g, FieldPoint* old) {
  p.x = old->x;
  p.y = old->y;
  const int dir = (p.sideFlags & kSideAttacksMinusY) ? 1 : -1;
  const uint8_t h = p.heading;
  // Facing within 32 of either end of the field he steps across it, otherwise along it. The spots
  // tried lie 30, 60 and so on up to 210 units from the old one, in a direction set by the side he
  // attacks.
  const bool alongY = std::abs(HeadingDelta(h, 0)) <= 32 || std::abs(HeadingDelta(h, 128)) <= 32;
  for (int k = 1; k <= kSideStepTries; ++k) {
    FieldPoint at = *old;
    if (alongY)
      at.x = (int16_t)(at.x + dir * kSideStep * k);
    else
      at.y = (int16_t)(at.y + dir * kSideStep * k);
    p.x = at.x;
    p.y = at.y;
    PLAYER* near = NearestPlayer(g, at, &p);
    // The free spot is also written to old, since Move puts the player back there after a
    // collision; without that the side step would be undone. If none is free, old stays as it was.
    if (!near || !p.Touching(*near)) {
      *old = at;
      return;
    }
  }
  p.x = old->x;
  p.y = old->y;
}

}  // namespace

void Move(PLAYER& p) {
  GameDriver& g = p.game();
  p.stateFlags &= (uint8_t)~kStateCollided;
  // A held player does not move by his own call; the one who leads him carries him along through
  // FollowPartner.
  if (p.stateFlags & (kStateStumbling | kStateHeld | kStateGround)) return;
  PLAYER* held = nullptr;
  if (p.stateFlags & kStateLeads) {
    held = p.partner;
    SIM_CHECK(kModule, held && !(held->stateFlags & kStateGround));
    held->stateFlags |= kStateGround;  // out of the collision tests of this step
  }
  p.Steer();
  p.heading = (uint8_t)(p.heading + p.turn);
  FieldPoint old = p.Position();
  const FieldPoint next = ClampToSurround({(int16_t)(p.x + p.velocityX), (int16_t)(p.y + p.velocityY)});
  p.x = next.x;
  p.y = next.y;

  SortPlayersByDistance(g, p.Position(), 0, &p);
  PLAYER* nearest = nullptr;
  PLAYER* nearestFree = nullptr;
  // The sort put the nearest last, so this walks outward from him. It notes the first other player
  // of either team and goes on until it meets an opponent who is not engaged.
  for (int i = g.play.playerCount - 1; i >= 0; --i) {
    PLAYER* o = g.play.players[i];
    if (o == &p) continue;
    if (!nearest) nearest = o;
    if (o->team != p.team && !o->Engaged()) {
      nearestFree = o;
      break;
    }
  }
  p.nearestFree = nearestFree;
  PLAYER* collidedWith = nullptr;
  if (nearestFree && p.Touching(*nearestFree)) collidedWith = nearestFree;
  // When someone else is nearer than the free opponent, he alone decides whether there is a
  // collision, and a touch found on the line above is dropped.
  if (nearest && nearest != nearestFree) collidedWith = p.Touching(*nearest) ? nearest : nullptr;

  if (held) {
    // The flag has to go before FollowPartner, because Touching says no for a player on the ground
    // and the partner would then pass through everyone.
    held->stateFlags &= (uint8_t)~kStateGround;
    if (!collidedWith)
      if (PLAYER* stopper = held->FollowPartner(p)) collidedWith = stopper;
  }
  p.PickBlockTarget(nearestFree);
  if (collidedWith) p.stateFlags |= kStateCollided;

  // Contact has its own radius, apart from the touching test, so a hit can come without a
  // collision; he then keeps his new position.
  if (nearestFree && WithinRadius(p, *nearestFree, ContactRadius(g))) {
    if (g.routines.hit) g.routines.hit(p, *nearestFree);
  } else if (!collidedWith) {
    p.stuckCount = 0;
    return;
  } else if (collidedWith->team == p.team) {
    // In live play a team-mate in the way gets the bump routine; before the snap that is left to
    // one in anim set B, and others are stepped around.
    if (g.play.live || collidedWith->IsAnimSetB()) {
      if (g.routines.bump) g.routines.bump(p, *collidedWith);
    } else {
      SideStep(p, g, &old);
    }
  }
  // On a collision he goes back to old, which a side step may have moved. The count tells
  // TurnAndRun to stop braking and turn, and a step without collision clears it.
  if (collidedWith) {
    p.x = old.x;
    p.y = old.y;
    if (p.stuckCount < kStuckLimit) ++p.stuckCount;
  } else {
    p.stuckCount = 0;
  }
}

}  // namespace sim
