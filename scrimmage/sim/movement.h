// The movement of the players: the steering orders the routines give, the
// primitives that turn and accelerate a player within his ratings, the
// movement step that carries the orders out once a tick with the contact
// and side-step rules, the distance sorts over the play's list of players,
// the field limits and the small geometric operations and yardage texts
// the simulation shares.
//
// The module keeps one list of the play's players (PlayState::players,
// offence first in formation slot order as the set-up lists them); the
// sorts reorder it in place and whoever walks it from the nearest reads the
// order of the last sort.
#pragma once

#include <cstdint>

#include "players.h"
#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;

// The field limits of the players and the wider surround the movement
// step keeps everybody inside.
constexpr int16_t kFieldLimitX = 2040;
constexpr int16_t kFieldLimitY = 5220;
constexpr int16_t kSurroundX = 2580;
constexpr int16_t kSurroundY = 5580;
bool IsInsideField(FieldPoint p);
FieldPoint ClampInsideField(FieldPoint p);
FieldPoint ClampToSurround(FieldPoint p);

// A formation offset (the offence attacking toward +y) on the field from
// the ball's spot; with clamp kept inside the field limits.
FieldPoint FormationPoint(const GameDriver& g, int dx, int dy, bool clamp);

// The contact radius of the movement step: the game's after the snap, 90
// before it.
constexpr int16_t kPreSnapContact = 90;
int16_t ContactRadius(const GameDriver& g);

// Neither on the ground, and closer than r.
bool WithinRadius(const PLAYER& a, const PLAYER& b, int r);
// Length of the vector between two field points.
inline int Distance(FieldPoint a, FieldPoint b) { return TsHypot(a.x - b.x, a.y - b.y); }
// Distance(a, b) < r without the root: a rounded root is below r (r >= 1)
// exactly when the square is at most (r - 1)^2 + (r - 1).
inline bool CloserThan(FieldPoint a, FieldPoint b, int r) {
  if (r <= 0) return false;
  const int64_t dx = a.x - b.x, dy = a.y - b.y, k = r - 1;
  return dx * dx + dy * dy <= k * k + k;
}

// Bubble sorts on the sort key from the end of the list toward its start,
// stopping after a pass without a swap: equal keys keep their order.
void SortByKeyAscending(PLAYER** list, int n);
void SortByKeyDescending(PLAYER** list, int n);
// Nearest last: the key is the distance, -1 for a player standing on the
// point and 15000 more for one on the ground.
// With mover, the point is where he stands and the lengths come from the
// players' memos where neither moved since (the same order and keys).
void SortByDistance(PLAYER** list, int n, FieldPoint point, const PLAYER* mover = nullptr);
// The module list sorted by distance; with r the index from which on every
// player is closer than r (the count when none is), else 0.
int SortPlayersByDistance(GameDriver& g, FieldPoint point, int r, const PLAYER* mover = nullptr);
// The nearest player of the play (or of one team's eleven), 15000 added for
// one on the ground, skipping except; the first found wins a tie.
PLAYER* NearestPlayer(GameDriver& g, FieldPoint point, const PLAYER* except);
PLAYER* TeamNearestPlayer(GameDriver& g, int team, FieldPoint point, const PLAYER* except);

// A spot within 2 yards of the line of scrimmage.
bool NearLine(const GameDriver& g, int16_t y);

// A signed byte heading difference, the short way round.
inline int HeadingDelta(uint8_t to, uint8_t from) { return (int8_t)(uint8_t)(to - from); }

// The movement step of one player, after every player has thought.
void Move(PLAYER& p);

// "no gain", "a short gain", "a gain of just over 3 yards" ...
struct GainWords {
  char text[48];
};

}  // namespace sim
