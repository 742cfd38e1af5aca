// The action game's two generators, of the league's kind and from its start
// table: the simulation generator, whose draws must come out the same on
// both machines of a two-player game and in a repeated seeded game, and the
// presentation generator for what only shows (sounds, the crowd).
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  RandomGenerator() { Reset(); }
  // The start table, i = 55, j = 24, no draws counted.
  void Reset();
  uint16_t Next();
  // Reset, then n draws: any 16-bit count, so that a generator seeded with
  // another's draw count stands where that one stands.
  void Seed(uint16_t n);
  // 0 .. n-1; for n below 2 the result is 0 and nothing is drawn.
  int Random(int n);
  // True when a 12-bit draw is below percent x 41.
  bool Chance(int percent);
  uint16_t DrawCount() const { return counter_; }
  // The whole state as a saved game keeps it, so that a resumed game draws
  // on as the one never stopped: the table, i, j and the draw count,
  // little-endian.
  static constexpr int kStateBytes = 2 * 56 + 4;
  void SaveState(uint8_t* out) const;
  // False, and nothing changed, for a state no generator can reach.
  bool LoadState(const uint8_t* in);

  uint16_t values[56];

 private:
  uint8_t i_ = 55;
  uint8_t j_ = 24;
  uint16_t counter_ = 0;
};

inline int Random(RandomGenerator& g, int n) { return g.Random(n); }

extern RandomGenerator SimulationRandom;
extern RandomGenerator PresentationRandom;
