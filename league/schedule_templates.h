// Making a season's schedule: the regular season and the play-off pairings
// from the templates of "stpl.dat", and the 30-team formula generator that
// rewrites the schedule block of a league file from the previous season's
// finish.
//
// The templates deal team slots division by division, so they assume these
// conference layouts of the league templates (teams numbered in division
// order): 8 teams: 2 conferences of 1 division (4, 4); 10: 1 conference of 3
// divisions (3, 4, 3); 12: 1 of 3 (4, 4, 4); 18: 2 conferences x 2 divisions
// (4, 5, 4, 5); 28: 2 x 3 (5, 4, 5, 5, 5, 4); 30: 2 x 3 of 5.
#pragma once

#include <cstdint>

#include "schedule.h"

class ScheduleTemplates {
 public:
  ScheduleTemplates() = default;

  void BuildRegularSeason(ScheduleRecord* record, int32_t sizeIndex, int32_t variant);
  void BuildPlayoffWeek(ScheduleTeams* league, ScheduleRecord* record, int32_t currentWeek, int32_t sizeIndex);

 private:
  void ComputeSeeds();
  // The team a seed code names; kNoTeam when it names none (yet).
  uint8_t SeedTeam(uint8_t code) const;
  int SeedRank(uint8_t team) const;

  ScheduleRecord* record_ = nullptr;
  ScheduleWeek* week_ = nullptr;
  ScheduleTeams* league_ = nullptr;
  uint8_t winners_[2][3] = {};
  uint8_t divisionsPerConference_ = 0;
  uint8_t wildCards_[2][3] = {};
  uint8_t wildCardsPerConference_ = 0;
};

// Teams of each league size (size index 0-5).
int ScheduleTeamCount(int32_t sizeIndex);

// The slot map of a regular season: slots 1..n dealt to team ids 1..n,
// shuffled within divisions (and whole blocks exchanged for 28 and 30
// teams). map[s - 1] is the team of slot s; returns n, 0 for a bad size.
int BuildSlotMap(int32_t sizeIndex, uint8_t map[30]);

// A seed code's meaning: winner of play-off game (code - 1) for 1-31;
// otherwise list (division winners or wild cards), conference and index.
struct SeedCode {
  bool winner;
  int game;        // for a winner
  bool wildCard;   // else division winner
  int conference;  // 0 or 1
  int index;       // 0-2; -1 when the code names no place
};
SeedCode DecodeSeed(uint8_t code);

// The 30-team formula: the pattern (1-3) and whether home sides flip, by
// the season's year.
int FormulaPattern(int32_t year, bool* flip);

// Slot (group * 5 + place) of a formula game: which 0 the first, 1 the
// second; -1 past the week's games.
int FormulaSlot(int pattern, int week, int game, int which);

// Rewrites the schedule block of a 30-team league file from the formula;
// 1 when a new schedule was written, 0 otherwise.
int32_t CreateSchedule(const char* leaguePath);
