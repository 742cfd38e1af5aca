/*
 * Derives a player's blocking, catching, mass and movement values from his ratings, and keeps each
 * side's per-play state. Blocking and catching are a rating plus a bonus by position, held to 0 to
 * 100. Turn rate, top speed and acceleration come from ratings and the field's movement bases, and
 * a slowed player goes through the same derivation again so that they stay in step with his
 * lowered speed rating.
 */
#include "field_objects.h"

#include <algorithm>
#include <cstdio>

#include "game_driver.h"
#include "scrimmage/base/frame/player_tag.h"
#include "situation.h"

namespace sim {

bool InEndZoneOf(int16_t y, int32_t teamDirection) { return InOwnEndZone(y, teamDirection); }

void FieldTeam::Reset() {
  chosenAudible = -1;
  audibleCaller = nullptr;
  controlled = nullptr;
  // The long-pass bit survives the reset: flags of 0x16 become 0x18.
  flags = (uint8_t)((flags & ~(kAudibleInForce | kAudibleRequest)) | kMayAudible);
}

bool FieldTeam::HasBall() const {
  const PLAYER* c = driver ? driver->ball.carrier : nullptr;
  return c && c->team == team;
}

void FieldTeam::EndScripts(const PLAYER* except) {
  if (!onField) return;
  for (PLAYER* p : players) {
    if (!p || p == except) continue;
    p->logic.RunToEnd();
    p->job = kJobEaseOff;
  }
}

int PLAYER::BlockStrength(bool runDrive) const {
  int bonus = 0;
  switch (positionCode) {
    case 16:
    case 17: bonus = runDrive ? 20 : 15; break;
    case 18: bonus = runDrive ? 17 : 15; break;
    case 32: bonus = -15; break;
    case 64:
    case 66: bonus = 8; break;
    case 65: bonus = 12; break;
    case 128: bonus = 5; break;
    case 129: bonus = runDrive ? 15 : 10; break;
    default: break;
  }
  return std::clamp(ratings[kStrength] + bonus, 0, 100);
}

int PLAYER::CatchHands() const {
  int bonus = -5;
  switch (positionCode) {
    case 32:
    case 512: bonus = 3; break;
    case 64:
    case 65:
    case 66:
    case 1024:
    case 1025: bonus = 7; break;
    case 128:
    case 129: bonus = 10; break;
    default: break;
  }
  return std::clamp(ratings[kHands] + bonus, 0, 100);
}

int PLAYER::Mass() const {
  int m = ratings[kStrength];
  // Strength 1 would halve to 0, hence the floor of 1 below.
  if (positionCode & kSkillBits) m /= 2;
  return std::max(m, 1);
}

void PLAYER::ApplyMovementRatings(const MovementBases& b) {
  turnRate = (uint8_t)(b.turn / 2 + ratings[kAgility] * (b.turn / 2) / 100);
  // Half the base is certain and the rating earns the other half: base 90 with speed 80 gives 45 +
  // 36 = 81. Acceleration divides this value, so it must be set first.
  topSpeed = (int16_t)(b.speed / 2 + ratings[kSpeed] * (b.speed / 2) / 100);
  // The divisor runs from 1 at rating 100 to 10 at rating 0; the added 1 keeps it from being zero.
  acceleration = (int16_t)(topSpeed / ((100 - ratings[kAcceleration]) * 9 / 100 + 1));
  baseAcceleration = acceleration;
}

// The cut is taken from startSpeed, not from the current rating, so repeated calls don't compound,
// and a milder one never raises the speed again. From a start of 80, p = 10 gives 72 and p = 30 is
// capped at 20, giving 64.
void PLAYER::Slow(int p, const MovementBases& b) {
  p = std::clamp(p, 0, 20);
  int speed = std::clamp(startSpeed * (100 - p) / 100, 0, 100);
  if (speed < ratings[kSpeed]) {
    ratings[kSpeed] = (uint8_t)speed;
    ApplyMovementRatings(b);
  }
}

const char* PLAYER::GetTag(char buffer[4]) const { return ::PlayerTag(offence, formationSlot, buffer); }

}  // namespace sim
