// The league side's additive lagged generator: 56 16-bit values, lags 24
// and 55. Draws happen in exactly the order the callers make them: two
// linked machines and repeatable seeded runs depend on it.
#pragma once

#include <cstdint>

// The fixed table every generator of this kind starts from.
extern const uint16_t RandomStartTable[56];
extern uint16_t RandomTable[56];
extern int16_t RandomJ;
extern int16_t RandomK;
extern uint16_t RandomLastSeed;
extern uint16_t RandomCounter;

void RandomInit();
int16_t RandomNext();
void SeedRandom(int32_t seed);
void RandomSeedFromClock();
uint16_t RandomDrawCount();
int32_t RandomAbs();
int32_t RandomRange(int32_t low, int32_t high);
int32_t RandomPercent();
