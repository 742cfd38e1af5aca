/*
 * Draws come from a ring of 56 words: each one adds the entries at two moving indices and stores
 * the sum over the first. The table, both indices and the count are the whole state, so replaying
 * draws from a reset rebuilds it.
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

void RandomGenerator::SaveState(uint8_t* out) const {
  for (int k = 0; k < 56; ++k) {
    out[2 * k] = (uint8_t)values[k];
    out[2 * k + 1] = (uint8_t)(values[k] >> 8);
  }
  out[112] = i_;
  out[113] = j_;
  out[114] = (uint8_t)counter_;
  out[115] = (uint8_t)(counter_ >> 8);
}

bool RandomGenerator::LoadState(const uint8_t* in) {
  // i and j step together, 31 apart.
  if (in[112] > 55 || in[113] != (in[112] + 25) % 56) return false;
  for (int k = 0; k < 56; ++k) values[k] = (uint16_t)(in[2 * k] | in[2 * k + 1] << 8);
  i_ = in[112];
  j_ = in[113];
  counter_ = (uint16_t)(in[114] | in[115] << 8);
  return true;
}

// For 100 the limit is 4100, past the largest draw of 4095, so 100 percent cannot fail and 0
// cannot succeed.
bool RandomGenerator::Chance(int percent) { return (Next() & 0xFFF) < percent * 41; }
