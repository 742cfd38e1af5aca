/*
 * Keeps 56 values in a ring and makes each draw by adding two of them and storing the sum over
 * one. RandomAbs, RandomRange and RandomPercent are each built on RandomNext, so they all advance
 * the same global state. Seeding resets that state and then discards as many draws as the seed
 * says.
 */
#include "random.h"

#include <cstring>

#include "io/mono.h"
#include "platform/win.h"

// The generator's fixed start, also the start of the action game's two
// generators.
#define RANDOM_START_VALUES                                                                                   \
  56611, 38195, 62413, 19394, 63458, 41695, 43632, 24746, 5195, 35144, 6442, 27405, 40459, 64497, 34311, 18013, \
      60148, 27133, 27716, 6951, 56177, 58255, 43956, 56391, 4062, 19854, 64637, 36152, 22856, 58223, 43554,    \
      12070, 17402, 46501, 8427, 60805, 62915, 33183, 11676, 45677, 59691, 38869, 15777, 35309, 58356, 29877,   \
      44, 54111, 15112, 3573, 62078, 49776, 9609, 11915, 25426, 55853

extern const uint16_t RandomStartTable[56] = {RANDOM_START_VALUES};
uint16_t RandomTable[56] = {RANDOM_START_VALUES};
int16_t RandomJ = 24;
int16_t RandomK = 55;
uint16_t RandomLastSeed = 0;
uint16_t RandomCounter = 0;

void RandomInit() {
  std::memcpy(RandomTable, RandomStartTable, sizeof RandomTable);
  RandomJ = 24;
  RandomK = 55;
  RandomCounter = 0;
}

int16_t RandomNext() {
  uint16_t v = (uint16_t)(RandomTable[RandomK] + RandomTable[RandomJ]);
  RandomTable[RandomK] = v;
  // Both indexes wrap at 56 and move together, so their distance round the ring never changes.
  if (++RandomK >= 56) RandomK = 0;
  if (++RandomJ >= 56) RandomJ = 0;
  ++RandomCounter;
  return (int16_t)v;
}

void SeedRandom(int32_t seed) {
  RandomInit();
  // Only the low 16 bits count: 65539 seeds like 3.
  RandomLastSeed = (uint16_t)seed;
  for (uint32_t i = 0; i < RandomLastSeed; ++i) RandomNext();
  mono.printf(55, 0, "RSeed = % 6d", (int)RandomLastSeed);
}

void RandomSeedFromClock() { SeedRandom((int32_t)(platform::timeOfDay() & 0x7FFF)); }

uint16_t RandomDrawCount() { return RandomCounter; }

int32_t RandomAbs() {
  int32_t v = RandomNext();
  return v < 0 ? -v : v;
}

int32_t RandomRange(int32_t low, int32_t high) {
  if (low == high) return low;
  // A draw of -5 for 1 to 6 gives 1 + 5 % 6 = 6. high must not be below low.
  return low + RandomAbs() % (high - low + 1);
}

int32_t RandomPercent() { return RandomAbs() % 100 + 1; }
