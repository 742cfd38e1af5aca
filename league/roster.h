// A team's roster: 63 numbered slots in twelve sections (the depth chart by
// position group, reserves, inactive list, injured reserve), each with a
// player id, the player loaded for it and a uniform number. Stored
// scrambled in the league file as an "R03:" block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/blockfile.h"
#include "io/lists.h"
#include "io/playerfile.h"
#include "player.h"
#include "pools.h"

class PlayerPool;
class TeamNews;
class TradeOfferList;

constexpr int kRosterSlots = 63;
constexpr int kRosterSections = 12;
constexpr int kSectionReserves = 9;
constexpr int kSectionInactive = 10;
constexpr int kSectionInjured = 11;
constexpr int kSectionNone = 12;
constexpr int kFirstReserveSlot = 34;
constexpr int kFirstInactiveSlot = 46;
constexpr int kFirstInjuredSlot = 53;
constexpr int kRosterBlockBytes = 325;
constexpr int kRosterRecordPool = 121;

struct RosterSlot {
  uint16_t id;
  RosPlayer* player;
  uint8_t number;
};

struct RosterData {
  uint16_t teamId;
  RosterSlot slots[kRosterSlots];
  uint8_t needRanks[10];
  uint8_t training[8][8];
  uint8_t weights[kWeightTableSize];
  RosPlayer* cached;
  // Memory only: 1 once a whole "R03:" block was read into the record.
  uint8_t blockRead;
};

// Sections: first slot and size.
int SectionFirstSlot(int section);
int RosterSectionSize(int section);
// Players Roster::BuildFromPositionLists takes of a position code (0-14).
int RosterBuildCount(int32_t position);
int SectionOfSlot(int slot);
// A depth section's group (-1 for the other sections).
int32_t SectionPositionGroup(int section);
// A position or group code's depth section, 12 for none.
int SectionForPosition(int32_t code);
const char* SectionStatusLetter(int section);
void DropUnplacedPlayers(GenList<RosPlayer>* list, int status);
void DropInjuredReserve(GenList<RosPlayer>* list);
void SetSortWeights(const uint8_t entry[4]);
const uint8_t* GetSortWeights();

// The default training split of "training.dat": 8 rows (position groups)
// of 8 signed percentages. The file lists its 64 numbers drill by drill in
// the order the training camp screen shows the drills, each group of eight
// giving one drill's share for rows 0-7; screen column c is stored byte
// kTrainingColumnByte[c] of a row.
constexpr int kTrainingRows = 8, kTrainingNumbers = 64;
extern const uint8_t kTrainingColumnByte[8];
constexpr const char* kTrainingFile = "training.dat";
struct TrainingSplit {
  int8_t rows[kTrainingRows][8] = {};
  int count = 0;       // numbers read
  bool found = false;  // the file could be opened
  bool Complete() const { return found && count == kTrainingNumbers; }
  int RowSum(int row) const;
  // What is wrong with an incomplete split, naming the file; empty when
  // it is complete.
  std::string Fault(const char* name) const;
};
// Items before the data are white-space separated; a "#" item skips the
// rest of its line (at most 255 characters); the first other non-blank
// character opens the data and is dropped; then 64 whole numbers, each cut
// to a signed byte. Nothing after them is read; the end of the file ends
// the reading wherever it comes.
TrainingSplit ReadTrainingSplit(const char* path);
TrainingSplit ParseTrainingSplit(const std::string& text);

class Roster {
 public:
  Roster(ReadBFile& file, int16_t teamNumber);
  Roster();
  ~Roster();
  Roster(const Roster&) = delete;
  Roster& operator=(const Roster&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools(PoolAlloc* handlePool);
  static void DestroyPools();

  // 1 when the block was found and read.
  int16_t ReadBlock(ReadBFile& file, int16_t teamNumber);
  void WriteBlock(WriteBFile& file);
  int16_t LoadPlayers(PlayerRdWr* file);
  void SavePlayers(PlayerRdWr& file);
  void ReleasePlayers();
  void LoadFromLeague(const char* folder, const char* leagueName, int16_t teamNumber, uint16_t newTeamId);
  void ReloadLayout(ReadBFile& file, int16_t teamNumber);
  uint16_t RenumberPlayers(PlayerRdWr& file, uint16_t firstId);
  uint16_t BuildFromList(GenList<RosPlayer>* list, uint16_t firstId, uint16_t teamId);
  uint16_t BuildFromPositionLists(GenList<RosPlayer>* lists[15], uint16_t firstId, uint16_t teamId);
  // Moves the players into the pool; those it has no room for stay in
  // their slots. The number that stayed.
  int16_t TakeAllPlayers(PlayerPool& pool);

  RosPlayer* GetPlayer(uint16_t id);
  uint8_t GetNumber(uint16_t id) const;
  void SetNumber(uint16_t id, uint8_t number);
  int16_t CollectAll(GenList<RosPlayer>* list, int withEmpty, int withInjured);
  int16_t CollectSection(GenList<RosPlayer>* list, int32_t code, int section, int withPlaceholders);
  int16_t CollectPosition(GenList<RosPlayer>* list, int32_t code, int phDepth, int phReserves, int phInactive,
                          int withInjured, int phInjured);
  int16_t CollectPositions(GenList<RosPlayer>* list, const int32_t* codes);
  int16_t CollectUnit(GenList<RosPlayer>* list, int unit, int flag);
  int16_t CollectHealthyByPosition(GenList<RosPlayer>* lists[15]);
  void CountHealthyByPosition(int16_t counters[15]);
  int16_t GetDepth(RosPlayer* player);
  int16_t IsComplete() const;
  int16_t CountInjuredReserve() const;
  RosPlayer* GetOpenInjuredReserveSlot();
  RosPlayer* FindOpenSlot(RosPlayer* player);
  int16_t CanTakePlayers(const uint16_t* ids, int start, Roster* from);
  uint8_t* GetRatingWeights() { return d_->weights; }

  void SortPlayers(GenList<RosPlayer>* list, int key);
  int16_t SwapPlayers(RosPlayer* a, RosPlayer* b);
  int16_t SwapSlots(int a, int b);
  int16_t MoveInList(GenList<RosPlayer>* list, int16_t from, int16_t to);
  // 1 when the new layout was taken; 0 when nothing changed (no player in
  // another section, or a layout that cannot place every player).
  int16_t SetLayout(const uint16_t depth[34], const uint16_t reserves[12], const uint16_t inactive[7]);

  uint16_t CheckNumber(int32_t group, int number, uint16_t id) const;
  uint16_t PickNumber(RosPlayer* player, uint16_t id) const;

  uint8_t* GetTrainingRow(int row);
  void SetTrainingRow(int row, const uint8_t values[8]);
  int16_t TrainingIsComplete() const;
  void SetDefaultTraining();
  void ApplyTraining();

  void AgePlayers();
  void ClearInjuries(int force);
  void RecoverInjuries();

  uint16_t GetTeamId() const { return d_->teamId; }
  void SetTeamId(uint16_t id) { d_->teamId = id; }
  bool PlayersLoaded() const { return d_->slots[0].player != nullptr; }
  bool BlockWasRead() const { return d_->blockRead != 0; }
  RosterData* Data() { return d_; }
  const RosterData* Data() const { return d_; }
  // The slot holding the player object, -1 when none.
  int SlotOf(const RosPlayer* player) const;

  // The computer's roster work (roster_management.cpp).
  void Arrange();
  int32_t Rearrange(int mode);
  RosPlayer* PlacePlayer(RosPlayer* player, RosPlayer* target, int arrange);
  int16_t MakeRoom(RosPlayer* player);
  void CompactSection(int32_t group);
  RosPlayer* WeakestSlot(int32_t group, int anyGroup);
  RosPlayer* WeakestReserveSlot(int32_t group);
  int32_t FillFromPool(GenList<RosPlayer>* lists[9], int mode);
  int32_t PickFromPool(GenList<RosPlayer>* lists[9], int section, int force, int ignoreCaps);
  RosPlayer* GetReleaseCandidate(int flag);
  void ClearCachedSlot() { d_->cached = nullptr; }
  // With retired given, each retiring player is also kept there as he was
  // (a copy, with his team's id) before his slot is emptied.
  int16_t RetireForSeason(TeamNews* news, std::vector<std::pair<uint8_t, RosPlayer*>>* retired = nullptr);
  int32_t EvaluateTrade(RosPlayer* const incoming[3], RosPlayer* const outgoing[3]);
  int16_t FindTradeTarget(RosPlayer** out, const int32_t sections[3], RosPlayer* const wanted[3]);
  int16_t ProposeTrades(TradeOfferList* offers, const int32_t* sections, RosPlayer* const wanted[3], int check);
  void AdjustNeedRanks(const int32_t values[7]);
  int16_t IsUpgrade(RosPlayer* player);
  int16_t IsIrreplaceable(RosPlayer* player);
  int16_t ActivateAndRelease();
  int32_t OfferTradeForNeeds();
  void MoveInjuredToReserve();
  void MoveToSlot(RosPlayer* target, RosPlayer* player);
  // Moves a player of this roster into the target's slot (an open slot's
  // placeholder or another player, who is first handed to the free
  // agents) by swapping the two entries. 1 when the player moved.
  int16_t MoveIntoSlot(RosPlayer* player, RosPlayer* target);
  // Every injured-reserve player back onto the roster; the number moved.
  int16_t BringBackInjuredReserve(const char* teamCity);
  void GetNeedWeights(int32_t weights[10]) const;
  int16_t GroupCount(int32_t group) const;
  static void SetInjuredReserveThreshold(int32_t weeks);
  static int32_t GetInjuredReserveThreshold();

 private:
  void CheckDepthChart();
  void FillPlaceholders();
  RosPlayer* TakeCopy(RosPlayer* source, int slot, uint16_t id);

  RosterData* d_;
};
