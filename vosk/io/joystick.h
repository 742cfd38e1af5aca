// Joysticks 0 and 1 as direction and button bits and as scaled deltas.
#pragma once

#include <cstdint>

// Direction bits of a joystick word; the buttons follow in the high byte.
constexpr int kJoyUp = 1;
constexpr int kJoyDown = 2;
constexpr int kJoyLeft = 4;
constexpr int kJoyRight = 8;
constexpr int kJoyDirThreshold = 35;

void initJoy();
int32_t haveJoy(int n);
// Joystick 0's word in the low 16 bits, joystick 1's in the high 16.
int32_t readJoy();
int16_t readJoyDelta(int n, int16_t* x, int16_t* y);
int32_t translateJoyDir(int n, int32_t x, int32_t y, int32_t* xOut, int32_t* yOut);
// Kept for the action game; there is nothing for them to do.
void checkJoy();
void fixJoy();
void resetJoy();

// Scales v against its calibration to -127..127.
int32_t scaleJoyAxis(int32_t v, int32_t centre, int32_t low, int32_t high);
