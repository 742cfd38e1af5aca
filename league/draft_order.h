// Three small league records with files of their own: the draft order
// (".dft", "DOD:"), the champions history (".lgc", one "LGC:" block per
// season) and draft profiles (".DP", "DP0:"), a team's plan for the 53
// rounds of a draft.
#pragma once

#include <cstdint>
#include <string>

#include "io/lists.h"

class Team;
class Schedule;

constexpr int kMaxDraftPicks = 32;

// The picks of one round in order; each pick value holds the team id in
// its low byte and the to-be-made flag in its high byte. The list's items
// are the values themselves.
class DraftOrder : public zDList {
 public:
  DraftOrder();
  DraftOrder(const char* folder, const char* leagueName);
  ~DraftOrder() override;

  void Build(GenList<Team>* teams, Schedule* schedule);
  void Reset();
  int32_t GetInfo(int kind);
  int32_t GetPickInfo(int kind, int pick);
  void SetInfo(int kind, int32_t value);
  int32_t NextPick();
  void Save(const char* folder, const char* leagueName);
  void Load(const char* folder, const char* leagueName);

  // Appends a pick (the flag set when toBeMade is non-zero).
  void AddPick(uint8_t teamId, int toBeMade);
  uint16_t GetPick(int index);
  // Exchanges two whole entries (team and still-drafting mark); nothing
  // when either index is outside the order.
  void SwapPicks(int a, int b);
  int8_t GetRound() const { return round_; }
  uint8_t GetCurrent() const { return current_; }
  // What was wrong with a file that is there but did not read (the order
  // stays empty); empty when it read or was not there.
  const char* Refusal() const { return refusal_; }

 private:
  void SetPick(int index, uint16_t value);
  void Clear();

  uint8_t current_ = 0;
  int8_t round_ = 1;
  const char* refusal_ = "";
};

// The champions file: one line per finished season.
class ChampionList : public StringList {
 public:
  char* AddLine(const char* line) { return Add(line); }
};

class ChampionHistory {
 public:
  static ChampionList* Load(const char* folder, const char* leagueName, int32_t firstYear);
  // Adds a season's champion; a damaged file is kept as it is and the
  // champion not added (false).
  static bool Append(const char* folder, const char* leagueName, const char* champion, uint8_t championPoints,
                     const char* runnerUp, uint8_t runnerUpPoints);
  // Why the league's champions file is damaged (cut within an entry), or ""
  // when it is whole or not there.
  static std::string Damage(const char* folder, const char* leagueName);
  static void Copy(char* nameBuffer, const char* sourceFolder, const char* sourceName, const char* targetFolder,
                   const char* targetName);
};

constexpr int kDraftRounds = 53;
constexpr int32_t kAnyPosition = -1;
constexpr int32_t kNoCriterion = 9;

class DraftProfile {
 public:
  DraftProfile() { Clear(); }
  void Clear();
  bool IsSame(const DraftProfile& other) const;
  bool GetRound(int n, int32_t* out) const;
  bool SetRound(int n, const int32_t* values);
  bool Load(const char* folder, const char* name);
  bool Save(const char* folder, const char* name) const;
  void GetOpenPositions(int n, int32_t* out) const;
  // Into 53 x 3 values, or into another profile (its count stays).
  void CopyRounds(int32_t* target) const;
  void CopyRounds(DraftProfile& target) const;
  uint8_t GetCount() const { return count_; }

 private:
  static bool IsComplete(const int32_t* round);

  int32_t rounds_[kDraftRounds][3];
  uint8_t count_;
};

bool IsReservedDraftProfileName(const char* name);
void PickDefaultDraftProfileName(char* out);
