// The play editor's record of one player of its club: what the field view,
// the logic texts and the roster listing show of him, loaded from the
// league's player file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class DOSFILE;

class TeamPlayer {
 public:
  static constexpr int kPrintFieldsSize = 68;

  uint16_t id = 0;
  uint16_t injuryDays = 0;
  // Injury description number, injury kind, position group, position code.
  std::array<uint8_t, 4> statusBytes{};
  // Rating order: acceleration, agility, discipline, endurance, hands,
  // intelligence, speed, strength.
  std::array<uint8_t, 8> peakRatings{};
  std::array<uint8_t, 8> currentRatings{};
  uint8_t years = 0;
  uint8_t group = 0;
  uint8_t position = 0;  // 0-14, QB ... P
  std::string firstName;
  std::string lastName;
  std::string label;  // "WR2"
  // Position glyph and depth digits in the editor's label font, zero-ended.
  std::array<uint8_t, 4> glyphLabel{};
  uint8_t number = 0;
  int32_t positionCode = 0;  // the play's position code
  uint16_t depth = 0;
  std::array<char, kPrintFieldsSize> printFields{};

  // Reads player id from an open player file; number is his jersey.
  // 0 when the file does not hold his whole record (nothing is kept).
  int Load(DOSFILE& playerFile, uint16_t id, uint8_t number);
  void ClearNames();
  void SetPosition(int32_t positionCode, uint16_t depth);
};

// Abbreviation and label-font glyph of a league position code 0-14; "" and
// 0 for others.
const char* PositionIndexAbbreviation(int position);
uint8_t PositionGlyph(int position);

class Play;

// The editor's roster of its club: up to 46 players with their play
// position codes and depth numbers.
class EditorRoster {
 public:
  static constexpr int kCapacity = 46;

  EditorRoster() = default;
  ~EditorRoster() = default;
  EditorRoster(const EditorRoster&) = delete;
  EditorRoster& operator=(const EditorRoster&) = delete;

  static constexpr int kListed = 63;
  static constexpr int kGroups = 17;

  struct Place {
    int32_t positionCode = 0;
    uint16_t depth = 0;
  };

  int count = 0;
  TeamPlayer players[kCapacity];
  std::string leagueName;
  std::string city, nickname, abbreviation, coach;
  std::string conferenceName;  // empty unless the conference block carries one
  std::string divisionName;
  uint16_t ids[kCapacity] = {};
  uint8_t slots[kCapacity] = {};
  Place places[kCapacity] = {};
  uint16_t groupCounts[kGroups] = {};

  // Reads the club's names and players from an open league file (its
  // player file beside it); 1 loaded, 0 failed.
  int16_t Load(const char* leaguePath, uint8_t teamId);
  // The new count of the code's group after adding one.
  uint16_t CountInGroup(int32_t positionCode);
  TeamPlayer* FirstPlayer() { return players; }
  // The players whose code is in the mask, code by code, except the one
  // with the code and depth of the current play's selected player; the
  // count written.
  int ListCandidates(TeamPlayer** out, uint32_t codeMask, int unused);
};

// A player of the roster not yet used by the play, by position code and
// depth number, falling back to related positions; ends the editor when
// none is left.
TeamPlayer* FindTeamPlayer(EditorRoster& roster, int32_t positionCode, int depth, const Play& play);
