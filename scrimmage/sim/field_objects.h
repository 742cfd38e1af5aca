// The objects of a play on the field: the 22 players, the ball and each
// team's side of the play. Only the fields the game situation, the pacing,
// fatigue, injuries and statistics use are here; the players' decisions,
// movement and the ball's flight add theirs.
#pragma once

#include <cstdint>

#include "roster.h"

namespace sim {

// The movement bases of the field: S for speed and T for turns.
struct MovementBases {
  int16_t speed = 90;
  int16_t turn = 64;
};

class PLAYER {
 public:
  int16_t x = 0;
  int16_t y = 0;
  // His on-field record's identity bytes; as signed bytes they are the
  // commentary's announcer team and player numbers.
  uint8_t identity[2] = {255, 255};
  int16_t id = 0;
  uint32_t positionCode = 0;  // of the formation slot he plays
  uint8_t formationSlot = 0;
  uint8_t jersey = 0;
  uint8_t energyLevel = 0;
  uint8_t startSpeed = 0;  // his speed rating when the play began
  uint8_t ratings[kRatings] = {};
  int32_t hitWeight = 0;  // 0 none .. 4 a hard hit; 5 a hit running quarterback
  int32_t team = 0;       // 0 or 1
  bool offence = false;   // a player of the team with the ball
  int16_t topSpeed = 0;
  int16_t acceleration = 0;
  int16_t baseAcceleration = 0;
  int16_t velocityX = 0;
  int16_t velocityY = 0;
  uint8_t turnRate = 0;
  // 0-2, drawn from the presentation generator when the player is made;
  // the commentary's tackle phrases go by it.
  uint8_t style = 0;

  // Rating-derived strengths; the codes are those of his formation slot.
  int BlockStrength(bool runDrive) const;
  int CatchHands() const;
  int Mass() const;
  void ApplyMovementRatings(const MovementBases& bases);
  void Slow(int percent, const MovementBases& bases);
  // "o" or "d" and the jersey in two digits.
  const char* GetTag(char buffer[4]) const;
};

// Whether a spot lies in the end zone of the team attacking in direction.
bool InEndZoneOf(int16_t y, int32_t teamDirection);

struct BALL {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;  // height
};

// One team's side of the play.
struct FieldTeam {
  int32_t team = 0;
  bool onField = false;  // a play is set up for it
  uint8_t arcade = 0;    // the arcade level it plays with (0 for a computer side)
  PLAYER* players[kOnField] = {};
  PLAYER* controlled = nullptr;  // the player its person steers
};

}  // namespace sim
