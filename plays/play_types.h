// Play type codes: high byte the special-teams kind, low byte the type bits
// (bit 0 offence, bit 1 pass, bits 2-3 direction 0 right 1 left 2 middle
// 3 razzle dazzle, bits 4-5 distance 0 short 1 medium 2 long 3 goal line,
// bit 6 a fake, bit 7 more players right of the middle line). The category
// index 0-59 groups plays for the stock map and the play dialogs.
#pragma once

#include <cstdint>

class Play;

constexpr uint8_t kUserSpecificOffense = 255;
constexpr uint8_t kUserSpecificDefense = 254;

// Reads the play's logic and gives its type code (high byte 0).
uint16_t ClassifyPlay(const Play& play);
// The type byte a category index stands for (58, 59: the user-specific
// bytes). Offensive categories take bits 6-7 from TargetPlay.
uint8_t CategoryToType(int index);
// The name of a type code into text (at least 30 bytes).
const char* PlayTypeName(uint16_t code, char* text);
