// The league model's player: a one-pointer handle over a pooled 76-byte
// record whose first 66 bytes are the player file's caller structure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/playerfile.h"

// Position codes and groups.
enum PositionCode : int32_t {
  kPosNone = -1,
  kPosQB = 0, kPosFB, kPosHB, kPosTE, kPosWR, kPosC, kPosG, kPosT, kPosDE, kPosDT, kPosLB, kPosCB, kPosS, kPosK, kPosP,
  kGroupRB = 15, kGroupREC, kGroupOL, kGroupDL, kGroupDB,
};

// Ratings, in their order.
enum RatingIndex { kAcceleration, kAgility, kDiscipline, kEndurance, kHands, kIntelligence, kSpeed, kStrength };

constexpr int kRatingCount = 8;
constexpr int kPlayerRecordSize = 76;
constexpr int kPlayerPoolSize = 8067;
constexpr uint16_t kCareerEnding = 9999;

// "QB" .. "DB" for codes 0-19, "" for any other code.
const char* PositionLabel(int32_t code);
// The group of a position code (a group code is its own group); -1 for none.
int32_t PositionGroupOf(int32_t code);

// Position weight tables: 15 entries of 4 bytes, eight 4-bit weights each,
// rating 0 in the low nibble of byte 0.
constexpr int kWeightTableSize = 60;
extern const uint8_t kDefaultPositionWeights[kWeightTableSize];
int WeightOf(const uint8_t* table, int position, int rating);

struct RosPlayerData {
  uint8_t bytes[kPlayerRecordSize];
};

class RosPlayer {
 public:
  RosPlayer();
  RosPlayer(PlayerRdWr& file, uint16_t id);
  RosPlayer(const RosPlayer& other);
  ~RosPlayer();
  RosPlayer& operator=(const RosPlayer&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools();
  static void DestroyPools();
  static int16_t RecordsInUse();

  void ReadFromFile(PlayerRdWr& file, uint16_t id);
  void WriteBack(PlayerRdWr& file);
  void Assign(const RosPlayer& other);
  int IsSame(const RosPlayer& other) const;
  void Clear();

  uint16_t GetId() const;
  void SetId(uint16_t id);
  const char* GetFirstName() const;
  void SetFirstName(const char* name);
  const char* GetLastName() const;
  void SetLastName(const char* name);
  int GetPotential(int n) const;
  void SetPotential(int n, int value);
  int GetRating(int n) const;
  void SetRating(int n, int value);
  uint16_t GetInjuryTime() const;
  int8_t GetInjuryName() const;
  int8_t GetInjuryKind() const;
  int32_t GetPositionGroup() const;
  void SetPositionGroup(int32_t group);
  int32_t GetPosition() const;
  void SetPosition(int32_t position);
  uint8_t GetYears() const;
  void SetYears(uint8_t years);
  uint8_t GetHeight() const;
  void SetHeight(uint8_t inches);
  uint16_t GetWeight() const;
  void SetWeight(uint16_t pounds);
  uint8_t GetPhotoArchive() const;
  uint8_t GetPhotoCell() const;
  uint16_t GetRosterStatus() const;
  void SetRosterStatus(uint8_t status);
  double GetFormulaScore() const;
  void SetFormulaScore(double score);
  bool IsChanged() const;

  int32_t GetWeightedRating(const uint8_t* ratings, const uint8_t* weights) const;
  int32_t GetOverall(const uint8_t* weights = nullptr) const;
  static int32_t SumOverall(const RosPlayer* a, const RosPlayer* b = nullptr, const RosPlayer* c = nullptr);
  int32_t GetPlayableOverall(const uint8_t* weights) const;
  int32_t GetWeeksOut() const;
  int32_t IsOutLong() const;

  void Generate(int32_t code, uint16_t id, const char* first, const char* last, int32_t emphasised);
  void ScaleRatings(int peakPercent, int currentPercent);
  void AddSeason();
  int32_t WillRetire() const;
  void Train(const uint8_t emphasis[kRatingCount]);
  void Injure(int8_t kind, uint16_t days);
  void ClearInjury(int force);
  void Recover(int extra);

  RosPlayerData* Data() { return d_; }
  const RosPlayerData* Data() const { return d_; }

 private:
  void MarkChanged();

  RosPlayerData* d_;
};

// The generator's tables, exposed for the tests of the rules.
struct RatingClass {
  int lo, hi;
};
extern const RatingClass kPeakClasses[29];
extern const uint8_t kPeakClassRows[8][8];
extern const RatingClass kRatioClasses[5];
extern const uint8_t kRatioRows[8][8];
void GeneratePeakRatings(uint8_t peak[kRatingCount], const uint8_t classRow[kRatingCount]);
