/*
 * Draws 16-bit numbers by adding two table entries whose indices step round 0 to 55; a seed
 * restarts the table, so it repeats its run.
 */
#include "random.h"

#include <cstring>

#include "league/random.h"

RandomGenerator SimulationRandom;
RandomGenerator PresentationRandom;

void RandomGenerator::Reset() {
  std::memcpy(values, RandomStartTable, sizeof values);
  i_ = 55;
  j_ = 24;
  counter_ = 0;
}

uint16_t RandomGenerator::Next() {
  uint16_t v = (uint16_t)(values[i_] + values[j_]);
  values[i_] = v;
  i_ = (uint8_t)(i_ == 55 ? 0 : i_ + 1);
  j_ = (uint8_t)(j_ == 55 ? 0 : j_ + 1);
  ++counter_;
  return v;
}

void RandomGenerator::Seed(uint16_t n) {
  Reset();
  for (uint32_t k = 0; k < n; ++k) Next();
}

int RandomGenerator::Random(int n) {
  if (n < 2) return 0;
  return (Next() & 0x7FFF) % n;
}

// One percent is 41 of 4096 steps, so 100 gives 4100 and always passes.
bool RandomGenerator::Chance(int percent) { return (Next() & 0xFFF) < percent * 41; }
