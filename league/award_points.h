// Award points: what a statistic line, and a player's part in a game, earn
// by position group from the award values of "Awards.ini".
#pragma once

#include <cstdint>

// 16-bit arithmetic as the points are kept.
inline int16_t W16(int32_t v) { return (int16_t)(uint16_t)(uint32_t)v; }

// ((x - T) / S) x V when x > T and S > 0, else 0 (16-bit, toward zero).
int16_t AwardStep(int16_t x, int16_t threshold, int16_t stepValue, int16_t value);
// The same with the values of a section: Name, NameStepValue and
// NameThreshhold (or a threshold key of its own).
int16_t AwardStepOf(const char* section, const char* name, int16_t x, const char* thresholdKey = nullptr);

// The "Awards.ini" section of a position group; null for none.
const char* AwardSectionOf(int32_t group);
