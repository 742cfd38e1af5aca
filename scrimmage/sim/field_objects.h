// The objects of a play on the field: the 22 players (players.h), the ball
// and each team's side of the play.
#pragma once

#include <cstdint>

#include "ball.h"
#include "play_ref.h"
#include "players.h"
#include "roster.h"

namespace sim {

class GameDriver;

// The movement bases of the field: S for speed and T for turns.
struct MovementBases {
  int16_t speed = 90;
  int16_t turn = 64;
};

// Whether a spot lies in the end zone of the team attacking in direction.
bool InEndZoneOf(int16_t y, int32_t teamDirection);

// One team's side of the play.
struct FieldTeam {
  static constexpr uint8_t kAudibleInForce = 0x02;
  static constexpr uint8_t kAudibleRequest = 0x04;  // apply the chosen audible at the next input step
  static constexpr uint8_t kMayAudible = 0x08;      // the computer may still audible on this play
  static constexpr uint8_t kLongPassAudible = 0x10; // the last audible applied was audible 0

  GameDriver* driver = nullptr;
  int32_t team = 0;
  bool onField = false;  // a play is set up for it
  uint8_t flags = 0;
  uint8_t arcade = 0;    // the arcade level it plays with (0 for a computer side)
  LoadedPlay play;       // its called play for this play
  PLAYER* players[kOnField] = {};
  PLAYER* controlled = nullptr;  // the player its person steers
  PLAYER* audibleCaller = nullptr;
  int32_t chosenAudible = -1;

  // The per-play fields at the play's set-up.
  void Reset();
  // Whether a player of this side carries the ball.
  bool HasBall() const;
  // Every player but the one given runs his chain to its end and eases
  // off.
  void EndScripts(const PLAYER* except);
};

}  // namespace sim
