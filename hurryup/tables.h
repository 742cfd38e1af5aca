// The fast simulation's tables: thresholds and values searched by
// pickFromTable (the first threshold greater than the key), the yard
// tables from the longest gain down, and the player picks of the tacklers,
// returners and recoverers.
#pragma once

#include <cstdint>

namespace fastsim {

struct ValueTable {
  const int16_t* thresholds;
  const int16_t* values;
  int n;
};
int pick(const ValueTable& table, int key);

// Yards by Random(0, 9999): runs (99 down to -10), short, medium and long
// passes.
extern const ValueTable kRunYards;
extern const ValueTable kPassYards[3];

// Whole-game counts: 220 totals and 100 home shares, each picked by its
// index.
extern const int16_t* const kTotalPlays;
extern const int16_t* const kHomeShare;

// Rating values: run blocking and running, run defence, the pass rush and
// the pass itself.
extern const ValueTable kLineRunValue, kBackRunValue, kDefensiveLineRunValue, kLinebackerRunValue;
extern const ValueTable kQuarterbackRushValue, kLineRushValue, kDefensiveLineRushValue, kLinebackerRushValue;
extern const ValueTable kQuarterbackPassValue, kReceiverPassValue, kDefenderPassValue;

extern const ValueTable kSackLoss;
extern const ValueTable kFieldGoalRange;
extern const ValueTable kPuntDistance;
extern const ValueTable kPenaltyRate, kPenaltyYardage, kPenaltyFirstDownYards;

// A player to look up: a position or group code and n (0 at random).
struct PlayerPick {
  int8_t code;
  int8_t n;
};
// Picks by Random(0, 99): thresholds and the pick of each entry.
struct PickTable {
  const int16_t* thresholds;
  const PlayerPick* picks;
  int n;
};
const PlayerPick& pick(const PickTable& table, int key);

extern const PickTable kPassTacklers[3];
extern const PickTable kPuntTacklers;
extern const PickTable kKickoffTacklers;
// Returners; the kickoff's "one of two" entries are marked with n = -2 and
// the coin flip picks 1 or 2.
extern const PickTable kPuntReturners;
extern const PickTable kKickoffReturners;
constexpr int8_t kOneOfTwo = -2;

// Fumble recoveries: the recoverer by Random(0, 99) from the table of the
// yards, the tackler from the same table with a key of the other side.
struct FumbleEntry {
  PlayerPick recoverer;
  PlayerPick tackler;
  bool defending;         // the recoverer plays for the side that did not fumble
  bool tacklerDefending;  // and the tackler
  bool anyone;            // any of the 45 players of a side
};
struct FumbleTable {
  const int16_t* thresholds;
  const FumbleEntry* entries;
  int n;
  // Tackler keys: Random(0, fumblingHigh) when the fumbling side
  // recovered, Random(0, defendingSpan) + defendingLow when the other did.
  int fumblingHigh;
  int defendingSpan, defendingLow;
};
extern const FumbleTable kFumbleTables[3];  // R (y <= 2), M (3-9), L (10 and more)
const FumbleEntry& pick(const FumbleTable& table, int key);

// The substitutes of each position, tried at random in order.
extern const int8_t kSubstitutes[15][3];

}  // namespace fastsim
