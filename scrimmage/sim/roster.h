// The two in-game rosters of 46 players, loaded from the league files when
// the game is set up, and each team's personnel: the eleven players the
// personnel step puts into the spots of the team's called play, each with
// an on-field record of his names, position text, jersey and ratings as
// they stand for the play.
//
// Position indexes 0-14 (the player file's) map to position codes (bit
// values grouped by code & 0xFFF0): QB 32, FB 65, HB 66, TE 129, WR 128,
// C 18, G 16, T 17, DE 258, DT 257, LB 512, CB 1024, S 1025, K 2048, P 4096.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/playerfile.h"
#include "league/player.h"  // the ratings in their order (RatingIndex)
#include "scrimmage/base/frame/chunks.h"

class AFILE;

namespace sim {

struct GameSetup;
struct TeamSetup;
struct PlayRef;

constexpr int kRosterSlots = 46;
constexpr int kOnField = 11;
constexpr int kPositions = 15;
constexpr int kRatings = 8;
enum PositionIndex : int {
  kIndexQB = 0, kIndexFB, kIndexHB, kIndexTE, kIndexWR, kIndexC, kIndexG, kIndexT,
  kIndexDE, kIndexDT, kIndexLB, kIndexCB, kIndexS, kIndexK, kIndexP,
};

constexpr int32_t kCodeQB = 32, kCodeFB = 65, kCodeHB = 66, kCodeTE = 129, kCodeWR = 128, kCodeC = 18, kCodeG = 16,
                  kCodeT = 17, kCodeDE = 258, kCodeDT = 257, kCodeLB = 512, kCodeCB = 1024, kCodeS = 1025,
                  kCodeK = 2048, kCodeP = 4096;
constexpr int32_t kGroupMask = 0xFFF0;
// Codes with none of these bits are linemen's.
constexpr int32_t kSkillBits = 0x1EE0;

struct PositionInfo {
  int32_t code;
  const char* name;
  int32_t group;
  bool offensiveProfile;  // which coaching profile holds its substitution pair
  int pair;               // 0-7 in the profile
  int fewestHealthy;      // fewer healthy players in the group and none may be hurt
};
extern const PositionInfo kPositionTable[kPositions];
// The index of an exact code; -1 when it is none of the fifteen.
int PositionIndexOfCode(int32_t code);
// The fewest-healthy figure of a group (code & 0xFFF0); 0 for any other value.
int FewestHealthyInGroup(int32_t group);

// The league's 60-byte player record, as the game reads it.
namespace pyr {
constexpr int kSize = 60;
constexpr int kId = 0;
constexpr int kFirstName = 2;
constexpr int kLastName = 15;
constexpr int kNameBytes = 13;
constexpr int kInjury = 36;
constexpr int kPosition = 41;
constexpr int kRatings = 42;
constexpr int kIdentity1 = 55;
constexpr int kIdentity2 = 56;
constexpr int kPlayableInjury = 450;  // above it he cannot play
}  // namespace pyr

struct RosterSlot {
  int16_t id = 0;  // 0: empty
  int32_t positionIndex = 0;
  int32_t positionCode = 0;  // 0: empty, or the player cannot play
  uint8_t depth = 0;
  uint8_t jersey = 0;
  int32_t assignedCode = 0;  // the substitution chart; 0 none
  int16_t assignedDepth = 0;
  int16_t energy = 0;
  int16_t maxEnergy = 0;
  int16_t injuryMinutes = 0;  // 9999: out for the game
  int16_t leagueInjury = 0;
  int16_t tired = 0;
  int32_t reportFlags = 0;
  uint8_t identity[2] = {};
};

// Report flags of a slot.
constexpr int32_t kReportBack = 0x01;
constexpr int32_t kReportHot = 0x02;
constexpr int32_t kReportCold = 0x04;

// Statistics flags of the play in an on-field record.
constexpr uint8_t kPlayGained = 0x01;        // rushing or receiving with positive yards
constexpr uint8_t kPlayTouchdown = 0x02;     // by rushing, receiving or a return
constexpr uint8_t kPlaySackedPasser = 0x04;
constexpr uint8_t kPlayMadeSack = 0x08;
constexpr uint8_t kPlayInterception = 0x10;
constexpr uint8_t kPlayReturn = 0x20;        // returned a punt or kickoff

struct OnFieldRecord {
  int16_t id = 0;  // 0 while the spot is unfilled
  int16_t slot = 0;
  int32_t positionCode = 0;  // his own, not the spot's
  char firstName[13] = {};
  char lastName[13] = {};
  char positionText[5] = {};
  uint8_t jersey = 0;
  uint8_t energyLevel = 0;
  uint8_t ratings[kRatings] = {};      // current: energy and streak
  uint8_t baseRatings[kRatings] = {};  // after the league-injury scaling
  int16_t injuryMinutes = 0;           // caused on this play
  int16_t yards = 0;                   // rushing or receiving on this play
  int16_t runningQuarterback = 0;
  uint8_t statFlags = 0;
  uint8_t identity[2] = {};
};
constexpr int kOnFieldRecordBytes = 66;
void WriteOnFieldRecord(const OnFieldRecord& record, uint8_t out[kOnFieldRecordBytes]);
OnFieldRecord ReadOnFieldRecord(const uint8_t in[kOnFieldRecordBytes]);

// A team's personnel: its called play and the eleven spots' records in the
// play's player order. The file form (the saved game and the head of the
// snapshot) writes the reference as four zero bytes; a reader keeps its own.
struct TeamPersonnel {
  const PlayRef* calledPlay = nullptr;
  OnFieldRecord records[kOnField];
};
constexpr int kPersonnelBytes = 4 + kOnField * kOnFieldRecordBytes;  // 730
void WritePersonnel(const TeamPersonnel& personnel, uint8_t out[kPersonnelBytes]);
// False (nothing changed) when a record names a slot outside the roster.
bool ReadPersonnel(const uint8_t in[kPersonnelBytes], TeamPersonnel* personnel);
bool SavePersonnel(AFILE& file, const TeamPersonnel& personnel);
bool LoadPersonnel(AFILE& file, TeamPersonnel* personnel);

constexpr int kRosterPathBytes = 600;
constexpr int kSnapshotBytes = kPersonnelBytes + kRosterSlots * 6 + kRosterSlots;  // 1052

struct FormationSpot {
  int32_t code = 0;
  int16_t depth = 0;  // the depth wanted
};

// The spots of a called play from its payload: per player a record of the
// depth byte, the role byte and a u16 position code, at the offsets of the
// payload's first 22 bytes; the type word is the u16 of bytes 22-23 (the
// side byte and the special-teams kind). False when the payload is too
// short for them.
bool ReadFormationSpots(const uint8_t* payload, size_t size, FormationSpot spots[kOnField], uint16_t* typeWord);

struct StreakEntry {
  int16_t id = 0;  // 0: free
  int8_t boost = 0;
  int8_t step = 0;
};
struct GainerEntry {
  int16_t id = 0;
  int16_t yards = 0;
};
struct SubstitutionPair {
  uint8_t backIn = 90;
  uint8_t out = 75;
};
constexpr int kStreaks = 3;
constexpr int kGainers = 8;

// Rule bits of the personnel step and a tiredness.
constexpr uint8_t kRuleSide = 0x01;     // any player of the spot's side
constexpr uint8_t kRuleRelated = 0x02;  // the group and its related group
constexpr uint8_t kRuleGroup = 0x04;
constexpr uint8_t kRuleExact = 0x08;    // the spot's own code
constexpr uint8_t kRuleDepth = 0x10;    // at the spot's depth
enum class Tiredness : uint8_t { Any, Rested, Tired };
struct PersonnelRule {
  uint8_t bits;
  Tiredness tiredness;
};

// The mask of codes a spot's rule accepts.
int32_t PositionMask(int32_t code, uint8_t bits);

class TeamRoster {
 public:
  TeamRoster() = default;
  TeamRoster(const TeamRoster&) = delete;
  TeamRoster& operator=(const TeamRoster&) = delete;

  // The game and the personnel the roster works with; both outlive it.
  void Bind(int16_t team, const GameSetup* game, TeamPersonnel* personnel);
  // Empties the roster (a fresh module run) and closes its files.
  void Reset();

  // From the league file and its player file named in the team's set-up.
  // A missing file or block, or a damaged record, ends the game through the
  // fatal report naming the file.
  void Load();
  // The substitution pairs from the team's two coaching profiles: the
  // defensive one serves indexes 8-12, the offensive one the rest.
  void LoadSubstitutionSettings(const char* defensiveProfile, const char* offensiveProfile);
  // The 60-byte record of player id, deciphered.
  void ReadPlayerRecord(int id, uint8_t buffer[pyr::kSize]);

  bool CanSubstitute(int slot) const;
  bool NoSubstitute(int32_t group) const;
  const char* AvailabilityText(int slot) const;
  // hasBall: the team whose play-calling screen is shown has the ball.
  // Null when there is nothing to report.
  const char* StreakReport(bool hasBall);
  void FillOnFieldRecord(int id, OnFieldRecord* record);
  int CountInGroup(int32_t code) const;
  std::vector<OnFieldRecord> PlayersInGroup(int32_t code);
  int IsPassLeaning();

  // The personnel step for the team's called play; returns its type word.
  uint16_t AssignPersonnel(const uint8_t* payload, size_t size);
  void AssignSpots(const FormationSpot spots[kOnField]);
  int16_t PickForSpot(int spot, const PersonnelRule& rule);
  // The free player of the spot's side with the most energy, then any free
  // player; 0 when nobody is free.
  int16_t LastResortForSpot(int spot);
  int16_t AssignedPlayerFor(int spot) const;
  void AssignToFormationSpot(int spot, int slot);
  // The chart is kept from play to play only by an Advanced team with
  // "Until changed".
  void ClearChartUnlessKept();
  bool KeepsChart() const;

  // Whether the roster can always put eleven players on the field, however
  // its players are hurt during the game.
  bool CanFieldEleven() const;

  // The 1052-byte snapshot: the personnel in its file form, each slot's
  // chart entry and each slot's tired flag.
  static int PersonnelSnapshotSize() { return kSnapshotBytes; }
  std::vector<uint8_t> TakePersonnelSnapshot() const;
  // False, with nothing changed, for a snapshot of another size or one
  // whose records, chart or flags do not fit this roster.
  bool RestorePersonnelSnapshot(const uint8_t* snapshot, size_t size);

  // Fatigue, streaks and gainers on this roster's players.
  void ApplyEnergyToRatings(OnFieldRecord* record) const;
  void ApplyEnergyToPlayers();
  int EnergyPercent(const OnFieldRecord& record) const;
  int StreakOf(const OnFieldRecord& record) const;
  void UpdateGainers();
  int LeadingGainerIndex() const;
  int SlotOf(int id) const;  // -1 when no slot holds him
  const StreakEntry* StreakFor(int id) const;

  int16_t team = 0;
  RosterSlot slots[kRosterSlots];
  FormationSpot spots[kOnField];
  StreakEntry streaks[kStreaks];
  GainerEntry gainers[kGainers];
  int16_t newestGainer = 0;
  SubstitutionPair pairs[kPositions];

  TeamPersonnel& personnel() const { return *personnel_; }
  const TeamSetup& setup() const;
  bool loaded() const { return loaded_; }
  const char* leaguePath() const { return path_; }

 private:
  bool onField(int id) const;
  int16_t pick(int spot, uint8_t bits, Tiredness tiredness);
  [[noreturn]] void fail(int line, const char* path) const;

  const GameSetup* game_ = nullptr;
  TeamPersonnel* personnel_ = nullptr;
  BFILE2 file_;
  Encryption cipher_;
  bool loaded_ = false;
  char path_[kRosterPathBytes] = {};
};

// Position text "%s%d": the short name of an exact code and the depth; a
// code outside the table is a broken invariant. Without a buffer (of 5
// bytes at least) one module buffer holds it until the next call.
const char* PositionText(int32_t code, int depth, char* buffer = nullptr);

// The substitution chart of teams that do not keep theirs.
void ClearSubstitutionChart(TeamRoster rosters[2]);
// The roster section of the saved game: for team 0 and then team 1 the 46
// slots (11 bytes each), the streaks, the gainers and the newest-gainer
// index, then the heat factor. 1105 bytes.
constexpr int kRosterSlotStateBytes = 11;
constexpr int kRosterStateBytes = 2 * (kRosterSlots * kRosterSlotStateBytes + kStreaks * 4 + kGainers * 4 + 2) + 1;
bool SaveRosterState(AFILE& file, TeamRoster rosters[2], uint8_t heatFactor);
// False, with both rosters as they were, for a short or damaged section.
bool LoadRosterState(AFILE& file, TeamRoster rosters[2], uint8_t* heatFactor, const char** why = nullptr);
void WriteRosterState(const TeamRoster rosters[2], uint8_t heatFactor, uint8_t out[kRosterStateBytes]);
bool ReadRosterState(const uint8_t in[kRosterStateBytes], TeamRoster rosters[2], uint8_t* heatFactor,
                     const char** why = nullptr);

}  // namespace sim
