// The game-wide defaults of [GroundRules] in "Setup.ini" that a new game
// takes when it is set up: the levels of play calling and of the action,
// the quarter length and the jerseys.
#pragma once

#include <cstdint>

// "Basic" 0, "Standard" 1, any other text 2; "Basic" when the key is absent.
int16_t GetPlayCallSetting();
int16_t GetActionSetting();
// "6Min" 0, "12Min" 1, any other text 2; "15Min" when absent.
int16_t GetQtrLenSetting();
// "Dark" 1, any other text 0; "Light" when absent.
int16_t GetJerseySetting();
