// Game statistics intake: the scores, team totals and player lines of one
// game's "GDO:" stream, and the module-wide state the awards work from.
#pragma once

#include <cstdint>
#include <vector>

#include "io/files.h"
#include "statfile.h"

class League;
class Team;

constexpr int kGameLineKinds = 16;
constexpr int kGameListSize = 100;
constexpr int kGameTotals = 14;
// The team id that marks a side whose players are kept apart.
constexpr int8_t kOutsideTeamId = 99;

// The statistic kind each line kind becomes.
extern const int16_t kLineStatKind[kGameLineKinds];
// Statistic words each line kind carries.
int LineWordCount(int lineKind);

struct GameStatLine {
  uint16_t playerId;
  uint16_t kind;
  int16_t words[8];
};

struct GameStatSide {
  int16_t totals[kGameTotals];
  std::vector<GameStatLine> lines;
};

struct GameStatistics {
  uint8_t periods;
  uint8_t points[2][5];
  GameStatSide side[2];
};

enum : int {
  kGameStatsOk = 1,
  kGameStatsShort = 0,     // the stream ended early
  kGameStatsBadKind = -1,  // a line kind outside 0-15
};

// Reads the whole stream before anything is entered, so that a damaged one
// leaves the database as it was.
int ParseGameStatistics(AFILE& stream, GameStatistics* out);

// A side's score: its five period points, 127 when they reach 128.
int8_t SumPeriodScores(const uint8_t points[5]);

struct GameIntakeState {
  int8_t team[2];
  int8_t slot;
  int8_t score[2];
  uint16_t gameList[2][kGameListSize + 1];
  int16_t conference;
};
extern GameIntakeState GameIntake;

// Puts a player into a side's game list unless he is there; 100 at most.
void AddToGameList(int side, uint16_t playerId);

// A loaded league as the intake and the awards see it: its teams, rosters,
// standings and schedule.
class LeagueStatView : public StatLeague {
 public:
  LeagueStatView() = default;
  explicit LeagueStatView(League& league) : league_(&league) {}
  void Bind(League* league) { league_ = league; }
  int16_t TeamConference(int8_t teamId) override;
  RosPlayer* RosterPlayer(int8_t teamId, uint16_t playerId) override;
  void LoadAllRosters() override;
  RosPlayer* FindPlayer(uint16_t playerId) override;
  int16_t ConferenceCount() override;
  int16_t SeasonsPlayed() override;
  int16_t YearCreated() override;
  int16_t SizeIndex() override;
  int16_t CurrentWeek() override;
  int16_t GamesInWeek(int16_t week) override;
  int16_t PlayedGamesInWeek() override;
  int16_t RegularSeasonWeeks() override;
  void ComputeRecords() override;
  int16_t TeamCount() override;
  StatTeamRecord TeamAt(int16_t index) override;
  int TeamHasPlayer(int8_t teamId, uint16_t playerId) override;

 private:
  League* league_ = nullptr;
};
