// The statistics of the game being played: two byte buffers of records of
// variable size, the play buffer that the events of the current play fill
// and the game buffer of the totals so far. After each play the play is
// merged into the totals; a play that is wiped out has its buffer emptied
// first. The totals travel with the saved game and are written as the
// statistics stream of the game result.
//
// A record: team (0 or 1), category (0-16), i16 player (0 for the team
// record), then the category's i16 fields. One record per (team, player,
// category) in a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "roster.h"

class AFILE;

namespace sim {

class GameSituation;
class PLAYER;

// Categories; the league's statistics keep their own numbering.
namespace statcat {
enum : uint8_t {
  kRushing = 0,
  kPassing = 1,
  kReceiving = 2,
  kInterceptions = 3,
  kFumbles = 4,
  kFumbleReturns = 5,
  kSacks = 6,
  kSafeties = 7,
  kTackles = 8,
  kPunting = 9,
  kPuntReturns = 10,
  kKickoffReturns = 11,
  kExtraPoints = 12,
  kFieldGoals = 13,
  kTwoPoint = 14,
  kPenalties = 15,
  kTeam = 16,
};
}  // namespace statcat
constexpr int kStatCategories = 17;
constexpr int kStatBufferBytes = 32000;

// Field offsets.
namespace statf {
constexpr int kTeam = 0, kCategory = 1, kPlayer = 2;
constexpr int kAttempts = 4, kYards = 6, kLongest = 8, kTouchdowns = 10;
// passing
constexpr int kCompletions = 12, kInterceptionsThrown = 14, kTimesSacked = 16, kSackYards = 18;
// punting
constexpr int kBlockedPunts = 12, kReturnsAgainst = 14, kReturnYardsAgainst = 16, kTouchbacks = 18;
// punt returns
constexpr int kFairCatches = 12;
// extra points, two-point conversions
constexpr int kMade = 6;
// field goals: longest at 4, then {made, attempted} bytes for five bands
constexpr int kFieldGoalLongest = 4, kFieldGoalBands = 6;
// the count of fumbles, sacks, safeties, tackles, penalties
constexpr int kCount = 4;
// the team record
constexpr int kFirstDownsRushing = 4, kFirstDownsPassing = 6, kFirstDownsPenalty = 8, kThirdDownAttempts = 10,
              kThirdDownConversions = 12, kFourthDownAttempts = 14, kFourthDownConversions = 16, kPenalties = 18,
              kPenaltyYards = 20, kPossession = 22, kFumblesLost = 24;
}  // namespace statf

// The size of a category's record; a category above 16 is a broken
// invariant.
int16_t StatRecordSize(uint16_t category);
// The band of a field goal's distance: (distance clamped to 10..59 - 10) / 10.
int FieldGoalBand(int distance);

inline int16_t StatField(const uint8_t* record, int offset) {
  return (int16_t)(record[offset] | record[offset + 1] << 8);
}
inline void SetStatField(uint8_t* record, int offset, int value) {
  record[offset] = (uint8_t)value;
  record[offset + 1] = (uint8_t)((unsigned)value >> 8);
}
inline void AddStatField(uint8_t* record, int offset, int value) {
  SetStatField(record, offset, StatField(record, offset) + value);
}

class InGameStats {
 public:
  InGameStats() = default;
  ~InGameStats() { FreeStatBuffers(); }
  InGameStats(const InGameStats&) = delete;
  InGameStats& operator=(const InGameStats&) = delete;

  // The situation gives end zones, scores, periods and time of possession.
  void Bind(GameSituation* situation) { situation_ = situation; }

  void EnsureStatBuffers();
  void FreeStatBuffers();
  void ClearPlayStats();
  uint8_t* ReserveStatBytes(int n);
  uint8_t* NewStat(int team, int player, int category);
  uint8_t* FindStat(int team, int player, int category);
  uint8_t* GetStat(int team, int player, int category);
  uint8_t* PlayerStat(const PLAYER& player, int category);
  uint8_t* TeamStat(int team);
  // A touchdown when the player stands in the other team's end zone, then
  // the yards and an attempt; the first attempt sets the longest.
  int16_t AddAttempt(uint8_t* record, const PLAYER* player, int16_t yards);
  // As AddAttempt; a 0-yard gain into the other team's end zone counts 1.
  int16_t AddRun(uint8_t* record, const PLAYER* player, int16_t yards);

  void MergePlayStats();
  void MergeGameIntoPlay();
  void MovePlayToGame();
  void CopyGameToPlay();
  // The play's statistics flags and yards on both teams' on-field records.
  void MarkPlayersWithStats(TeamPersonnel personnel[2]);

  // The game totals in the saved game: u16 length and the records.
  bool SaveStats(AFILE& file);
  // False, with the totals as they were, for a length above 32,000, a short
  // read or records that do not hold together; why says what.
  bool LoadStats(AFILE& file, const char** why = nullptr);
  // The statistics stream of the game result. The marker (byte 0) is the
  // caller's: 0 at half time and at the end of the game, 1 for a statistics
  // view during play. Team 1 (the side game.in lists first) comes first.
  bool WriteGameStats(AFILE& file, uint8_t marker);
  std::vector<uint8_t> GameStatsStream(uint8_t marker);

  uint16_t playLength() const { return playLength_; }
  uint16_t gameLength() const { return gameLength_; }
  const uint8_t* playBuffer() const { return block_; }
  const uint8_t* gameBuffer() const { return block_ ? block_ + kStatBufferBytes : nullptr; }
  bool allocated() const { return block_ != nullptr; }

 private:
  uint8_t* play() { return block_; }
  uint8_t* game() { return block_ + kStatBufferBytes; }

  GameSituation* situation_ = nullptr;
  uint8_t* block_ = nullptr;
  uint16_t playLength_ = 0;
  uint16_t gameLength_ = 0;
};

// True when the bytes are a whole run of records: known categories, team 0
// or 1, team records of player 0, sizes that end exactly at size, each
// identity once.
bool CheckStatRecords(const uint8_t* bytes, size_t size);

}  // namespace sim
