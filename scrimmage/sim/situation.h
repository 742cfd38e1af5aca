// Where the game stands: the game and play clocks, time of possession,
// quarter, down, the ball's spot and the start of the series, who has the
// ball and which way each team attacks, the score and the timeouts, and the
// kind of the next play.
//
// Field units: 90 to the yard. y runs along the field (goal lines at -4500
// and 4500, end lines at -5400 and 5400), x across it (sidelines at -2400
// and 2400, hash marks at -278 and 278). A team attacks toward +y when its
// direction flag is non-zero; its own goal line is then at -4500.
#pragma once

#include <cstdint>

#include "scrimmage/base/frame/timers.h"

class AFILE;

namespace sim {

struct GameSetup;

constexpr int16_t kUnitsPerYard = 90;
constexpr int16_t kGoalLine = 4500;
constexpr int16_t kEndLine = 5400;
constexpr int16_t kSideline = 2400;
constexpr int16_t kHashMark = 278;
constexpr int16_t kTenYards = 900;

// Play kinds of the next play.
constexpr int32_t kPlayScrimmage = 0;
constexpr int32_t kPlayKickoff = 1;
constexpr int32_t kPlayTry = 2;
constexpr int32_t kPlayFreeKick = 4;

// Whole yards, rounded to the nearest: (units + 45) / 90.
inline int16_t UnitsToYards(int32_t units) { return (int16_t)((units + 45) / kUnitsPerYard); }
// The y of yard line n counted from the own goal of a team attacking in
// direction dir.
inline int16_t YardLineY(int32_t direction, int yards) {
  return (int16_t)(direction ? yards * kUnitsPerYard - kGoalLine : kGoalLine - yards * kUnitsPerYard);
}
inline bool InEndZone(int16_t y) { return y >= kGoalLine || y <= -kGoalLine; }
// The end zone a spot lies in is a team's own when the spot's side matches
// its direction (direction 0 owns the +y end zone).
inline bool InOwnEndZone(int16_t y, int32_t direction) { return InEndZone(y) && ((y > 0) == (direction == 0)); }

constexpr int kPeriodEntries = 5;  // quarters 1-4 and every overtime period in the last
constexpr int kTeamScoreBytes = 13;
constexpr int kSituationRecordBytes = 60;

struct TeamScore {
  int32_t direction = 0;  // non-zero: attacks toward +y
  uint8_t timeouts = 0;
  uint8_t points[kPeriodEntries] = {};
  int16_t total = 0;
  uint8_t timeoutTaken = 0;  // during the current stoppage
};

class GameSituation {
 public:
  // setup gives the quarter length and whether the game is practice; it
  // must outlive the situation.
  explicit GameSituation(const GameSetup* setup = nullptr);
  void SetSetup(const GameSetup* setup) { setup_ = setup; }

  // Quarter, down, spots, both play kinds, both team numbers and both
  // scores; not the clocks, the time of possession or the restored flag.
  void CopyFrom(const GameSituation& other);

  // The 60-byte record of the saved game. Save stops the game clock to
  // bring the time of possession up to date and restarts it when it ran.
  // False when the file took fewer bytes.
  bool Save(AFILE& file);
  // False, with the situation as it was and why (when given), for a short
  // record or one whose quarter, down, spots or team numbers are out of
  // range; the caller keeps such a saved game aside.
  bool Load(AFILE& file, const char** why = nullptr);
  // The record from 60 bytes; the same checks as Load.
  bool LoadRecord(const uint8_t record[kSituationRecordBytes], const char** why = nullptr);
  void SaveRecord(uint8_t record[kSituationRecordBytes]);

  // Yards of the spot past midfield toward the goal attacked, at least the
  // field-goal range (yards past midfield) of the team with the ball.
  bool InFieldGoalRange(int16_t rangeYards) const;
  int16_t DistanceToGain() const;
  int16_t YardsToGo() const;
  int16_t DistanceToGoal() const;
  int16_t LineToGain() const;
  bool GoalToGo() const { int16_t l = LineToGain(); return l == kGoalLine || l == -kGoalLine; }

  void AddScore(int team, int points);
  void SwapEnds();
  bool OutOfBoundsStopsClock();
  bool InsideTwoMinutes();
  void ResetGameClock();
  void UpdatePossessionTime();
  void SetupHalfKickoff();
  void NextQuarter();
  void SetPossession(int team);
  void PlaceBall(int yards);
  void NewSeries();
  void NextDown();
  bool CheckFirstDown();

  TeamScore& Team(int team) { return score[team & 1]; }
  const TeamScore& Team(int team) const { return score[team & 1]; }
  TeamScore& Offence() { return Team(offence); }
  // +1 when the team with the ball attacks toward +y, else -1.
  int AttackSign() const { return Team(offence).direction ? 1 : -1; }

  CountdownClock gameClock;
  CountdownClock playClock;
  uint8_t restored = 0;
  int16_t possessionTime[2] = {};
  int16_t possessionMark = 0;
  uint8_t quarter = 0;
  uint8_t down = 0;
  int16_t ballSpot = 0;
  int16_t seriesStart = 0;
  int16_t ballX = 0;
  int32_t playKind = kPlayScrimmage;
  int32_t pendingPlayKind = kPlayScrimmage;
  int32_t offence = 0;  // the team with the ball
  int32_t defence = 1;
  TeamScore score[2];

 private:
  int16_t quarterSeconds() const;
  bool practice() const;
  const GameSetup* setup_;
};

}  // namespace sim
