// A league's statistics database: one keyed record file pair of 20-byte
// records (type, id, eight values), found by the 4-byte key type-high,
// type-low, id-high, id-low.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "io/lists.h"
#include "isam/isam.h"
#include "statistic.h"
#include "statistics_pair.h"

class RosPlayer;
struct GameStatistics;

// Type codes of the spans (player 0-81; team 96-215).
enum : int16_t {
  kStatSpanWeek = 0,
  kStatSpanSeason = 1,
  kStatSpanCareer = 2,
};

// A game of the current week whose statistics are in: one record each, of
// a type no statistic uses, id week x 32 + game + 1. Span 0 clears them.
constexpr int16_t kStatGameTakenIn = 95;

// The fatal-error message code of a database that cannot be had.
constexpr int kStatFatalCode = 27;
// What Statfile::Add answers for id 0, which no record holds.
constexpr int16_t kStatNoId = -1;

// A team of the league as the awards see it.
struct StatTeamRecord {
  int8_t id;
  int16_t wins;
  int16_t losses;
  int16_t pointsFor;
  int16_t pointsAgainst;
};

// What the intake and the awards ask of the loaded league, its teams,
// rosters and schedule.
class StatLeague {
 public:
  virtual ~StatLeague() = default;
  virtual int16_t TeamConference(int8_t teamId) = 0;
  // The team's roster is loaded and the player looked up on it.
  virtual RosPlayer* RosterPlayer(int8_t teamId, uint16_t playerId) = 0;
  virtual void LoadAllRosters() = 0;
  virtual RosPlayer* FindPlayer(uint16_t playerId) = 0;
  virtual int16_t ConferenceCount() = 0;
  virtual int16_t SeasonsPlayed() = 0;
  virtual int16_t YearCreated() = 0;
  virtual int16_t SizeIndex() = 0;
  virtual int16_t CurrentWeek() = 0;
  virtual int16_t GamesInWeek(int16_t week) = 0;
  virtual int16_t PlayedGamesInWeek() = 0;
  virtual int16_t RegularSeasonWeeks() = 0;
  virtual void ComputeRecords() = 0;
  virtual int16_t TeamCount() = 0;
  virtual StatTeamRecord TeamAt(int16_t index) = 0;
  virtual int TeamHasPlayer(int8_t teamId, uint16_t playerId) = 0;
};

// The league the intake and the awards work with: a stand-in when a test
// sets one, else the league being worked on (WorkingLeague); null when
// there is none, and the awards then do not run.
StatLeague* StatisticsLeague();
extern StatLeague* StatLeagueStandIn;

int16_t MakeStatKey(uint8_t* key, int16_t type, int16_t id);
int16_t StatTypeForSpan(int16_t type, int16_t span);
void SortStatistics(GenList<Statistic>* list, int16_t sortCode);
int CompareStatistics(void* a, void* b, int32_t sortCode);
int CompareAwardPoints(void* a, void* b, int32_t key);

class Statfile {
 public:
  Statfile(const char* folder, const char* name, int16_t unused = 0);
  ~Statfile();
  Statfile(const Statfile&) = delete;
  Statfile& operator=(const Statfile&) = delete;

  int16_t Add(Statistic& statistic, int16_t type, int16_t id);
  Statistic* GetStatistic(int16_t type, int16_t id);
  int16_t GetRecord(int16_t type, int16_t id, uint8_t* record);
  int32_t ReadStatList(GenList<Statistic>* list, int16_t type, int16_t id);
  void DeleteRange(int16_t type, int16_t id);
  // Calls back with every record of the type, in key order.
  void ForEachRecord(int16_t type, const std::function<void(const uint8_t* record)>& each);
  void ClearSpan(int16_t span);

  // Game statistics intake and awards (game_statistics.cpp). The stream
  // is the "GDO:" payload after its first three bytes. The number of
  // periods, or -1 when the stream is damaged (nothing is then added).
  int16_t ReadGameStatistics(AFILE& stream, int8_t team0, int8_t* score0, int8_t team1, int8_t* score1, int16_t mode,
                             int8_t slot);
  int16_t ReadGameScores(const GameStatistics& game, int8_t team0, int8_t* score0, int8_t team1, int8_t* score1,
                         int16_t mode);
  void ReadTeamStatistics(const GameStatistics& game, int8_t team0, int8_t team1, int16_t mode);
  int16_t ConsiderForHallOfFame(uint16_t playerId);
  void ChoosePlayerOfGame();
  void ChoosePlayerOfWeek();
  void GiveAnnualAwards();
  void ElectHallOfFame();

  // Award points (award_points.cpp).
  void AddLineAwardPoints(int side, Statistic& statistic, int16_t kind, uint16_t playerId);
  void AddTeamAwardPoints(int side);
  void AddAwardRecord(StatisticHOF& award, uint16_t playerId, int16_t conference);

  int16_t GetMode() const { return mode_; }
  void SetMode(int16_t mode) { mode_ = mode; }
  int16_t FileNumber() const { return def_.dataFileNumber; }
  // The names the damaged pair was kept under at open ("" when none).
  const char* KeptName() const { return kept_; }
  // The records kept when the pair was rebuilt at open (-1 when it was not).
  int32_t RepairedRecords() const { return repaired_; }
  // A flush point: what was entered so far survives a crash (0, or the
  // error of writing it).
  int16_t Flush();
  // Whether a game's statistics are in, and the note that they are: the
  // intake writes the note with them, before their flush point, and asks
  // before it enters a game, so that a run stopped after that flush point
  // and before the league recorded the game never enters it twice.
  bool HasGameTakenIn(int week, int game);
  int16_t NoteGameTakenIn(int week, int game);

 private:
  int16_t CreateFile();
  int16_t OpenFile();
  void KeepDamagedPair();
  // Rebuilds the pair from its data file after the open refused it; false
  // when the data file cannot give it back.
  bool RepairPair(int16_t refused);
  // A bonus to a player's award points: types 14, 46 and 78, or 78 alone.
  void AddBonus(uint16_t playerId, int16_t bonus, int careerOnly);

  // A game's intake adds to the same team and award records dozens of
  // times: while a batch is open, Add and GetRecord work on a copy of each
  // record it touched, and the batch's end rewrites each changed one once.
  // A new record is added at its first add, as without the batch, so that
  // the pair's files come out the same. Every other reading or change
  // writes the batch out first.
  struct PendingRecord {
    uint8_t record[kStatRecordSize];
    uint8_t stored[kStatRecordSize];  // as the file holds it
    int32_t position;
    uint32_t key;  // PendingKey
    bool changed;
  };
  void BeginBatch() { ++batch_; }
  void EndBatch();
  int16_t WritePending();
  PendingRecord* Pending(int16_t type, int16_t id);
  void NotePending(const PendingRecord& p);

  int16_t mode_;
  char name_[300];
  char kept_[300];
  int32_t repaired_;
  StatisticsPair pair_;
  FileDef& def_;
  int open_;
  int batch_ = 0;
  std::vector<PendingRecord> pending_;
  // Where each pending record is, by its key: open addressing, 0 empty, else
  // its place in pending_ plus one. Kept between batches, so that a game's
  // some hundred records cost no allocation each.
  std::vector<uint32_t> pendingAt_;
};

// Open databases of the module.
int16_t StatfilesOpen();
