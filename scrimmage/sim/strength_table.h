// How much a team's ratings decide its games: one league team with every
// rating of every player changed in the working folder's player file (set
// to one value, or moved by a step and kept within 1-99), seeded unattended
// games against the league's other teams, home and road in turn, and what
// it won. Beside it a team's strength as one figure, for asking how often
// the stronger side wins ordinary games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "roster.h"

namespace sim {

class HeadlessFrameServices;
class HeadlessPresentationServices;

struct RatingChange {
  const char* label;
  int setTo = 0;  // 1-99; 0 moves every rating by step
  int step = 0;
};
// All 1, lowered by 5, as shipped, raised by 5, all 99: weakest first.
extern const RatingChange kStrengthChanges[5];

struct StrengthRow {
  int games = 0;  // played and checked
  int wins = 0, ties = 0;
  // The changed team's, summed over its games; turnovers are the
  // interceptions it threw and the fumbles it lost.
  long pointsFor = 0, pointsAgainst = 0, yards = 0, turnovers = 0;
  // Games that could not be played or did not end: left out.
  int failed = 0;
  // Games counted whose box score fails its check (a score the intake
  // cannot take among them): the game's own score decides them.
  int unchecked = 0;
  std::vector<std::string> problems;
  // Percent of the games, a tie counting half.
  double WinShare() const { return games ? 100.0 * (wins + 0.5 * ties) / games : 0.0; }
};

// The mean of the eight ratings of the players a roster can field, times
// ten: the figure by which two teams compare.
int RosterStrength(TeamRoster& roster);

// One team's players of a league in the working folder. Load reads them;
// the player file is put back as it was when the table is destroyed.
class StrengthTable {
 public:
  StrengthTable(std::string league, int team, int leagueTeams);
  ~StrengthTable();
  StrengthTable(const StrengthTable&) = delete;
  StrengthTable& operator=(const StrengthTable&) = delete;

  // False, with error saying why, when the team or its player file cannot
  // be read.
  bool Load(std::string* error);
  // The player file's records of the team changed; false when it cannot be
  // rewritten.
  bool Apply(const RatingChange& change, std::string* error);
  // games games from firstSeed (game k: seed firstSeed + k, the k-th
  // opponent, the team at home when k is even), under rules and quarters
  // of the length code (0-2), with the ratings as Apply left them.
  StrengthRow Play(int games, uint16_t firstSeed, const handoff::LdiBlock& rules, int qtrCode,
                   HeadlessFrameServices& frame, HeadlessPresentationServices& presentation);
  // Apply, then Play.
  StrengthRow Row(const RatingChange& change, int games, uint16_t firstSeed, const handoff::LdiBlock& rules,
                  int qtrCode, HeadlessFrameServices& frame, HeadlessPresentationServices& presentation);

  const std::string& playerFile() const { return playerFile_; }
  // Each player's ratings as shipped and as the last Apply left them.
  struct Player {
    int16_t id;
    uint8_t record[pyr::kSize];
  };
  const std::vector<Player>& shipped() const { return shipped_; }
  std::vector<Player> Current(std::string* error) const;

 private:
  bool write(const std::vector<Player>& players, std::string* error) const;

  std::string league_;
  int team_, leagueTeams_;
  std::string playerFile_;
  std::vector<Player> shipped_;
  bool changed_ = false;
};

}  // namespace sim
