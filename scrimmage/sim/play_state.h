// The state of the play being run that several parts of the simulation
// read and write. Every flag the rules share is a named field here, never a
// bit of a shared byte: where a bit is given two meanings, each meaning is a
// field of its own.
#pragma once

#include <cstdint>

#include "play_result.h"
#include "scrimmage/base/frame/timers.h"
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
  GameTimer sinceSnap;  // started at the snap
  // The carrier's run kind (SetRunKind): 0 to daylight, 1 inside, 2
  // outside, 3 to the right, 4 to the left.
  int32_t runKind = 0;

  // Play flags of the events.
  bool forwardPassThrown = false;
  bool replayChosen = false;
  bool penaltyEnforced = false;     // its team statistics are not counted
  bool clockRunningAtEnd = false;   // kept from play to play
  // Kick flags.
  bool carrierInOpponentsEndZone = false;
  bool celebration = false;         // the play does not end while it runs
  bool kickingPlay = false;         // a kickoff, free kick or punt in progress
  bool passAtSpot = false;          // the pass in the air was thrown at a point
  // Play-special flags.
  bool kickoffNotKicked = false;
  bool puntNotKicked = false;
  bool kickUnderWay = false;
  bool returnerSetUp = false;       // the returner set up under the kick
  bool touchbackRule = false;       // fielded or recovered in the receivers' own end zone
  bool fairCatchSignalled = false;
  bool fairCatchChecked = false;    // the returner's signal is decided once a play
  bool turnover = false;
  bool kickCatchProtection = false; // the receiver of a kick may not be touched
  bool keepBallPending = false;     // the snap receiver's pending keep-the-ball
  bool randomSnapCount = false;     // the snap taker's first pre-snap command is the random count
  bool tryIsKick = false;
  // The ball-in-the-air view flag the camera and the catch-zone marker read.
  bool ballInAirView = false;

  // The score of the play being ended (ScoreKind) and whether it scored.
  int32_t scoreKind = 0;
  bool scoreMade = false;

  int16_t deadBallX = 0;
  int16_t deadBallY = 0;
  GameTimer endDelay;
  int32_t playEnding = 0;
  // Where the current run, return or catch is measured from.
  int16_t measuringSpot = 0;
  int16_t fumbleSpot = 0;
  int16_t kickDistance = 0;
  // The player who last put the ball in play, and the one of an ending by
  // fair catch or downing.
  PLAYER* ballPlayer = nullptr;
  PLAYER* endingPlayer = nullptr;
  // The summary line the pass's description goes into (-1 none).
  int passLine = -1;
  int32_t highlight = 0;
  // The grace of a change of possession, which the tackles read: 3 ticks
  // from every catch, run out once a player takes the ball otherwise.
  GameTimer catchTimer;
  PlayResult result;

  // The players on the field in the order the play set-up lists them.
  PLAYER* players[kMaxFieldPlayers] = {};
  int playerCount = 0;

  // The injury line shown after the play ("" when none); the play's
  // sentences are the driver's summary buffer.
  std::string injuryLine;
};

// Sentences of the play's summary end with this byte and a blank.
constexpr char kSentenceEnd[] = "\x05 ";

}  // namespace sim
