// The state of the play being run that several parts of the simulation
// read and write. Every flag the rules share is a named field here, never a
// bit of a shared byte: where a bit is given two meanings, each meaning is a
// field of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class PLAYER;

constexpr int kMaxFieldPlayers = 22;

// The states of the ball during a play.
enum BallState : int32_t {
  kBallSnapped = 1,
  kBallCarried = 2,  // also every play before the snap
  kBallPassInAir = 3,
  kBallCaught = 4,
  kBallIntercepted = 5,
  kBallFumbled = 6,
  kBallRecovered = 7,
  kBallPitchInAir = 8,
  kBallPuntInAir = 9,
  kBallKickoffInAir = 10,
  kBallPuntFielded = 11,
  kBallKickoffFielded = 12,
  kBallKickoffRecoveredByKickers = 13,
  kBallPuntBlocked = 14,
  kBallKickInAir = 15,
  kBallKickBlocked = 16,
  kBallBlockedKickRecovered = 17,
};

struct PlayState {
  // Play flags.
  bool playOver = false;         // an ending function ended the play
  bool timeoutRequest = false;   // a timeout request ended the play before the snap
  bool injury = false;           // a player was hurt on this play
  int16_t timeoutTeam = -1;      // the team of a timeout request before the snap
  // The kick meter's state: this play is a try (after a touchdown).
  bool tryPlay = false;
  int32_t ballState = kBallCarried;
  // The play is live: the ball has been snapped (or kicked off).
  bool live = false;
  // The signed whole yards of the last gain text.
  int16_t gain = 0;

  // The players on the field in the order the play set-up lists them.
  PLAYER* players[kMaxFieldPlayers] = {};
  int playerCount = 0;

  // The play's summary lines as they are added, and the injury line shown
  // after the play ("" when none).
  std::vector<std::string> summary;
  std::string injuryLine;
};

// Sentences of the play's summary end with this byte and a blank.
constexpr char kSentenceEnd[] = "\x05 ";

}  // namespace sim
