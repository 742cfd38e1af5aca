// The computer coach's play calling: before every play each team's call
// comes from its coaching profile, whose entry for the game situation
// offers three weighted choices: a category of play, drawn among the plan's
// plays of that category, one plan slot, or a special-teams play.
// Kickoffs follow fixed tables. Also the call's side of the play-calling:
// each team's call record, the code-to-play mapping of the lists and the
// applying of a call.
//
// A call code below 128 is a plan slot; 128 + p is position p of the
// special-teams list of the call's list type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play_ref.h"

namespace sim {

class GameDriver;

// List types of a play call.
enum ListType : int32_t {
  kListRegular = 0,     // regular plays only
  kListKickoff = 1,
  kListConversion = 2,
  kListDown = 3,        // a regular down: the regular list and special teams
  kListFreeKick = 4,    // the free kick after a safety
};
constexpr int kListPositions = 12;
// The special kind at position p of a list type's special list (0 none).
extern const uint8_t kSpecialList[5][kListPositions];

constexpr uint8_t kCallSpecial = 128;
constexpr uint8_t kCallRunClock = 138;
constexpr uint8_t kCallKillClock = 139;
constexpr uint8_t kCallFreeKick = 131;
constexpr int kKeepCall = -1;

// A situation entry: three {choice code, control byte}; the control's low
// four bits weigh the choice, bit 7 of the first asks to stop the clock.
constexpr int kEntryBytes = 6;
constexpr uint8_t kStopClockFlag = 0x80;
constexpr uint8_t kChoiceWeight = 0x0F;

// A coaching profile's file, whole, and where its entries block starts.
struct ProfileCopy {
  std::string path;
  std::vector<uint8_t> bytes;
  int32_t entriesAt = -1;
};

// The last regular entry a team read, by index and side, and the profiles
// it read them from: each read once while the coaching data stays.
struct SituationCache {
  int16_t index = -1;
  int16_t side = -1;
  uint8_t entry[kEntryBytes] = {};
  std::vector<ProfileCopy> profiles;
};

// A team's last ten scrimmage plays: the called play's identifier (its
// plan slot, 255 none) and the yards it gained.
struct DriveRing {
  static constexpr int kPlays = 10;
  uint8_t play[kPlays];
  int16_t yards[kPlays];
  uint8_t next = 0;

  DriveRing() { Clear(); }
  void Clear();
  void Add(uint8_t playId, int16_t gained);
  // How often the play appears and the yards it gained in all.
  int Appearances(uint8_t playId, int* gained) const;
};

// A team's play-call record, as far as the call itself uses it.
struct PlayCallRecord {
  static constexpr uint8_t kListView = 0x01;
  static constexpr uint8_t kSpecialShown = 0x02;
  static constexpr uint8_t kReady = 0x08;
  static constexpr uint8_t kWantsTimeout = 0x20;
  static constexpr uint8_t kSlotMissing = 0x40;

  uint8_t flags = 0;
  int32_t listType = kListRegular;  // the list shown
  PlayRef specialPlay;              // the play called from a special list
  uint8_t regularPage = 0;
  uint8_t page = 0;
  int16_t computerCall = 0;
};

// What the whole call shares.
struct PlayCallState {
  int32_t listType = kListDown;
  bool killClock = false;       // the offence called "Kill Clock"
  bool fieldGoalBlock = false;  // the defence called its field-goal formation
};

// The profile entry index of the situation: 0-2519, or 0-59 for a
// conversion.
int SituationIndex(GameDriver& g, int team, bool conversion);
// The entry of the team's current profile.
const uint8_t* ReadSituationEntry(GameDriver& g, int team, bool conversion);
int ComputerCallPlay(GameDriver& g, int team, bool conversion);
int PickByCategory(GameDriver& g, int team, bool conversion, int code);
// Position 1, 2 or 3 of the kickoff list.
int KickoffChoice(GameDriver& g, int team);
// The team's call for the call's list type.
int ComputerChoice(GameDriver& g, int team);
bool ComputerWantsTimeout(GameDriver& g, int team);
// A call for the defence from the offence's play type; kKeepCall for a
// play without a category, which no choice answers.
int CounterCall(GameDriver& g, int team, bool conversion, PlayType offenceType);
void DefenceReadsOffence(GameDriver& g);
// The play position p of the team's shown list stands for, or null.
const PlayRef* PlayForCode(GameDriver& g, int team, int p);

// The list a team's record shows; a special list other than a regular
// down's preselects its position 3.
void SetPlayList(GameDriver& g, int team, int32_t type);
// Makes a call code the team's called play; false when the code names no
// play.
bool ApplyCall(GameDriver& g, int team, int code, bool resetList);
// The personnel for the team's called play.
void AssignCalledPersonnel(GameDriver& g, int team);

}  // namespace sim
