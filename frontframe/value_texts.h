// The texts the league settings show for their values: a single blank for
// a value without one.
#pragma once

#include <cstdint>

const char* LeagueTypeText(int32_t type);        // 0 career, 1 single season
const char* LeagueSizeText(int32_t sizeIndex);   // 0-5: 8 to 30 teams
const char* RosterChoiceText(int32_t choice);    // 0 draft, 1 default rosters
const char* LevelText(int32_t level);            // 0 basic, 1 standard, 2 advanced
const char* QuarterLengthText(int32_t code);     // 0 6, 1 12, 2 15 minutes
const char* SimulationText(int32_t fast);        // 0 regular, 1 fast
