// Penalties and the referee. With the Penalties ground rule on, a play
// carries at most one flag: a random foul chosen at the set-up of a
// scrimmage play and committed before or at the snap, or a foul the play
// itself shows (an illegal pass, holding, interference, an illegal block).
// At the end of the play the flag is assessed against the situation at the
// snap, the team that did not foul accepts or declines it, and an accepted
// penalty replaces the play's result. The referee also signals scores,
// kicks, first downs, timeouts and the ends of periods.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

class GameDriver;
class GameSituation;
class PLAYER;

// Penalty codes (high byte 1) and referee signals (high byte 2).
enum Foul : int32_t {
  kFoulDefensiveHolding = 257,
  kFoulDelayOfGame = 258,
  kFoulEncroachment = 259,
  kFoulFalseStart = 260,
  kFoulIllegalFormation = 261,
  kFoulIllegalMotion = 262,
  kFoulOffsides = 263,
  kFoulOffensiveInterference = 264,
  kFoulIneligibleReceiver = 265,
  kFoulOffensiveHolding = 266,
  kFoulFairCatchInterference = 267,
  kFoulPassBeyondLine = 268,
  kFoulTwoForwardPasses = 269,
  kFoulDefensiveInterference = 270,
  kFoulIntentionalGrounding = 271,
  kFoulPersonal = 272,
  kFoulPassAfterCrossing = 273,
  kFoulIllegalBlock = 274,
};
enum Signal : int32_t {
  kSignalTouchdown = 513,
  kSignalGood = 514,
  kSignalNoGood = 515,
  kSignalSafety = 516,
  kSignalFirstDown = 517,
  kSignalTimeout = 519,
  kSignalTwoMinutes = 520,
  kSignalEndOfQuarter = 521,
  kSignalEndOfGame = 522,
  kSignalEndOfHalf = 523,
  kSignalEndOfRegulation = 524,
};

// What follows the yards: 0 the down is replayed, 1 loss of down, 2 an
// automatic first down.
enum PenaltyExtra : int32_t { kExtraReplay = 0, kExtraLossOfDown = 1, kExtraFirstDown = 2 };

struct PenaltyRow {
  const char* name;
  int16_t yards;  // -1: the spot of the foul
  int32_t extra;
  uint32_t bit;   // in the play result's penalty flags
  const char* clip;
  int16_t voice[2];  // 0 none
};
// The row of a penalty code 257-274; any other code is a broken invariant.
const PenaltyRow& PenaltyTableRow(int32_t code);

struct SignalRow {
  const char* text;
  const char* clip;
  int16_t voice[2];  // two waves: one of them at random; 0 none
};
// The row of a signal 513-524 (518 has none: a broken invariant).
const SignalRow& SignalTableRow(int32_t code);

// The referee's waves outside the tables.
constexpr int kWaveDeclined = 117;
constexpr int kWaveWhistle = 150;

// The referee's record of the play; reset for every play.
struct PenaltyState {
  bool flagDown = false;
  bool returnerSetUp = false;    // kick-catch interference is possible
  bool legalPassThrown = false;
  bool holdingStopped = false;   // the holding count has stopped
  int32_t type = 0;
  int32_t team = -1;             // the penalised team
  PLAYER* player = nullptr;      // the offending player, or none
  PLAYER* passer = nullptr;      // of the play's first pass
  PLAYER* interferenceCandidate = nullptr;
  PLAYER* kickCatchCandidate = nullptr;
  PLAYER* blockCandidate = nullptr;
  bool blockDuringReturn = false;  // the illegal-block candidate was found after the return started
  int16_t blockSpot = 0;
  bool returnStarted = false;
  int16_t returnSpot = 0;
  int16_t holdingTicks = 0;
  int16_t foulSpot = 0;          // kept within -4470..4470
  int32_t foulTeam = 0;          // the team whose random foul this play may bring
  // The pre-snap picks: they foul at the snap.
  PLAYER* falseStartPlayer = nullptr;
  PLAYER* illegalMotionPlayer = nullptr;
  PLAYER* downfieldPlayer = nullptr;  // an ineligible lineman who runs downfield
  // The assessment.
  int32_t extra = 0;
  int32_t distance = 0;          // in units
  int16_t enforcementSpot = 0;
  int32_t scoringTeam = -1;
  bool firstDown = false;
  bool accept = false;
  // The last call's texts (the referee's box and the play log).
  std::string acceptText;
  std::string declineText;
  std::string title;
};

// The distance of a penalty of the yards against the team from the spot:
// none within 61 units of its own goal line, else at most half the way
// there.
int16_t HalfTheDistance(const GameDriver& g, int team, int16_t spot, int yards);

void ResetPenalties(GameDriver& g);
bool ThrowFlag(GameDriver& g, int32_t type, int team);
bool ThrowFlagOnPlayer(GameDriver& g, int32_t type, PLAYER& player);

// The random fouls of a scrimmage play's set-up.
void PickFalseStartPlayer(GameDriver& g);
void PickPreSnapFoul(GameDriver& g);
// One of the three lowest-rated players of a side after the filter (0x01
// on the line only, 0x02 linemen only, 0x04 not the snapper, 0x08 not the
// snap taker, 0x10 not on the line), drawn from the simulation generator.
PLAYER* PickWeightedPlayer(GameDriver& g, int team, int ratingIndex, int filter);
// The checks of the snap.
PLAYER* FirstPlayerBeyondLine(GameDriver& g, int team, int units);
PLAYER* FindOffsidePlayer(GameDriver& g);
bool TooFewOnLine(GameDriver& g);
void SetupIllegalFormation(GameDriver& g);

// The fouls the play shows.
void CountHoldingTicks(GameDriver& g);
void CheckOffensiveHolding(GameDriver& g);
void CheckForwardPass(GameDriver& g, PLAYER& passer);
void CheckIneligibleDownfield(GameDriver& g);
void WatchPassContact(GameDriver& g, PLAYER& a, PLAYER& b);
void CallPassInterference(GameDriver& g);
void CheckIntentionalGrounding(GameDriver& g);
void WatchKickCatch(GameDriver& g, PLAYER& returner);
void MarkReturnStart(GameDriver& g, int16_t spot);
void WatchReturnBlocker(GameDriver& g, PLAYER& player);
void CheckIllegalBlock(GameDriver& g, int16_t spot, int yards);

// The end of the play.
void AssessPenalty(GameDriver& g, const GameSituation& snap);
bool EnforcePenalty(GameDriver& g, const GameSituation& snap);
void ApplyPenalty(GameDriver& g, const GameSituation& snap, bool announce);

// A referee signal; nothing in an unattended game.
void Announce(GameDriver& g, int32_t code, int team);
// A penalty's call with its choice, or a signal; true when accepted
// (always for a signal). Unattended: the default decision, nothing shown.
bool RefereeCall(GameDriver& g, int32_t code, int team);
// The penalty's text for the referee's box and the play log; it also fills
// the play result's penalty flags, player and team.
std::string PenaltyText(GameDriver& g, int32_t code, int team);

// The driver's seams of the fouls.
void InstallPenalties(GameDriver& g);

}  // namespace sim
