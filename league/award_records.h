// The award records of the statistics database: the record types that hold
// them and how their keys are made. Every writer and reader builds its keys
// here, so the two cannot drift apart.
#pragma once

#include <cstdint>

// The player-of-the-game kind in each span's types: a week's games and the
// week's best (key the game's slot + 1, or kWeekStarKey); a season's
// all-pro places and coach of the year; and the honours of every year.
constexpr int16_t kStatGameStars = 15;
constexpr int16_t kStatAllPro = 47;
constexpr int16_t kStatHonours = 79;

constexpr int16_t kWeekStarKey = 99;
constexpr int16_t GameStarKey(int slot) { return (int16_t)(slot + 1); }

// All-pro: place 0 the consensus pick, 1 the first team, then the second;
// conference 0 or 1; position 0-14. The coach of the year's record (its
// value 1 a team, not a player) has a key of its own above them all.
constexpr int16_t kCoachOfYearKey = 4096;
constexpr int16_t AllProKey(int place, int conference, int position) {
  return (int16_t)(place << 8 | conference << 4 | (position + 1));
}
constexpr int AllProConference(int key) { return key >> 4 & 0xF; }

// Honours: the year's last two digits over a code.
enum HonourCode : int {
  kHonourMostValuable = 90,
  kHonourOffence = 91,  // conference 0's (or the league's); 93 conference 1's
  kHonourDefence = 92,  // likewise, 94
  kHonourRookie = 99,
};
constexpr int HonourOfConference(HonourCode code, int conference) { return code + 2 * conference; }
constexpr int16_t HonourKey(int year, int code) { return (int16_t)((year % 100) << 8 | code); }
constexpr int HonourCodeOf(int key) { return key & 0xFF; }
