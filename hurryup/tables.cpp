/*
 * Supplies the football simulation's lookup tables and the pick functions that turn a key into a
 * yardage, a rating value, a player or a fumble entry. Except for the whole-game counts and the
 * substitutes, a table pairs thresholds with results, and a key selects the first threshold
 * greater than it, so an entry's chance is the gap between its threshold and the one before. Yard
 * tables and whole-game counts are expanded from compact lists at compile time, with
 * static_asserts checking their totals. The objects exported near the end are mostly views,
 * pointers with a length, over constant arrays private to this unit. Nothing is built or changed
 * at run time, so no setup call has to come first.
 */
#include "tables.h"

#include <algorithm>
#include <array>

#include "fastsim.h"

namespace fastsim {

namespace {

// ---- yard tables -------------------------------------------------------------------------
// Built from the keys (in 10000) each gain takes; the entries run from the
// longest gain down, each threshold the keys of its gain and of every
// longer one.

template <int N>
struct YardTable {
  // Parallel arrays: values[i] is the gain for keys from thresholds[i - 1] (0 for the first entry)
  // up to thresholds[i] - 1.
  int16_t thresholds[N];
  int16_t values[N];
};

// keys is the width of one gain's share, not a running total; MakeYardTable does the summing, so
// one weight can be edited without touching the others, as long as the total stays 10000.
struct Weight {
  int16_t yards;
  int16_t keys;
};

// weights: any order; from..to the gains the table holds (gains without a
// weight are left out of it).
template <int N, size_t W>
constexpr YardTable<N> MakeYardTable(const Weight (&weights)[W], int longest, int shortest) {
  // Zero-filled on purpose: if N is larger than the number of weighted gains, the unused tail
  // keeps threshold 0, which Filled then rejects. If N is too small, the write past the array
  // cannot be evaluated at compile time and the build stops.
  YardTable<N> t{};
  int n = 0, sum = 0;
  for (int y = longest; y >= shortest; --y) {
    // -1 tells a gain with no weight from one with a weight of 0. A gain listed twice takes its
    // last weight, since the search does not stop at the first match.
    int keys = -1;
    for (const Weight& w : weights)
      if (w.yards == y) keys = w.keys;
    if (keys < 0) continue;
    // Added before the threshold is stored, so the entry includes its own keys. In the run table
    // 99 yards has one key and gets threshold 1 (key 0 only), 98 gets 2, and 45 yards ends up at
    // 89: 21 single keys for 79 to 99 plus 34 gains of two.
    sum += keys;
    t.thresholds[n] = (int16_t)sum;
    // n advances only for gains with a weight, so after a skipped gain the index is no longer
    // longest minus yards.
    t.values[n] = (int16_t)y;
    ++n;
  }
  return t;
}

// The sum of all the weights when the table is full, which the asserts compare with the 10000
// possible keys.
template <int N>
constexpr int LastThreshold(const YardTable<N>& t) {
  return t.thresholds[N - 1];
}
// True when the thresholds rise strictly. This catches an N that is too large (zeros at the end)
// as well as a weight of 0, and it establishes the sorted order that the binary search in pick
// depends on.
template <int N>
constexpr bool Filled(const YardTable<N>& t) {
  for (int i = 1; i < N; ++i)
    if (t.thresholds[i] <= t.thresholds[i - 1]) return false;
  return true;
}

// Runs: gains 45 to 78 two keys each, 79 to 99 one key each.
constexpr Weight kRunWeights[] = {
    {-10, 2},  {-9, 3},   {-8, 6},   {-7, 10},  {-6, 26},  {-5, 39},   {-4, 57},   {-3, 90},   {-2, 431},
    {-1, 618}, {0, 1612}, {1, 2026}, {2, 1620}, {3, 1216}, {4, 729},   {5, 292},   {6, 210},   {7, 146},
    {8, 97},   {9, 65},   {10, 57},  {11, 48},  {12, 47},  {13, 43},   {14, 38},   {15, 36},   {16, 32},
    {17, 30},  {18, 26},  {19, 22},  {20, 20},  {21, 16},  {22, 16},   {23, 15},   {24, 13},   {25, 13},
    {26, 13},  {27, 11},  {28, 11},  {29, 12},  {30, 9},   {31, 10},   {32, 10},   {33, 8},    {34, 8},
    {35, 8},   {36, 7},   {37, 6},   {38, 7},   {39, 4},   {40, 5},    {41, 5},    {42, 3},    {43, 4},
    {44, 3},   {45, 2},   {46, 2},   {47, 2},   {48, 2},   {49, 2},    {50, 2},    {51, 2},    {52, 2},
    {53, 2},   {54, 2},   {55, 2},   {56, 2},   {57, 2},   {58, 2},    {59, 2},    {60, 2},    {61, 2},
    {62, 2},   {63, 2},   {64, 2},   {65, 2},   {66, 2},   {67, 2},    {68, 2},    {69, 2},    {70, 2},
    {71, 2},   {72, 2},   {73, 2},   {74, 2},   {75, 2},   {76, 2},    {77, 2},    {78, 2},    {79, 1},
    {80, 1},   {81, 1},   {82, 1},   {83, 1},   {84, 1},   {85, 1},    {86, 1},    {87, 1},    {88, 1},
    {89, 1},   {90, 1},   {91, 1},   {92, 1},   {93, 1},   {94, 1},    {95, 1},    {96, 1},    {97, 1},
    {98, 1},   {99, 1}};
// 110 entries: the gains from 99 to -10, both included, with no gap.
constexpr auto kRun = MakeYardTable<110>(kRunWeights, 99, -10);
// Together the two checks mean each key from 0 to 9999 lands on an entry; changing one weight
// without balancing another breaks the build.
static_assert(Filled(kRun) && LastThreshold(kRun) == 10000);

// Short passes: 4 and 5 yards share 1545 keys, 735 and 810, so that the
// table rises evenly from 3 yards to its peak at 6.
constexpr Weight kShortWeights[] = {
    {0, 470},  {1, 525},  {2, 591},  {3, 650},  {4, 735},  {5, 810},  {6, 905},  {7, 815},  {8, 725},  {9, 615},
    {10, 530}, {11, 455}, {12, 380}, {13, 320}, {14, 275}, {15, 230}, {16, 185}, {17, 155}, {18, 125}, {19, 95},
    {20, 75},  {21, 50},  {22, 40},  {23, 30},  {24, 20},  {25, 10},  {26, 9},   {27, 8},   {28, 7},   {29, 6},
    {30, 6},   {31, 6},   {32, 6},   {33, 6},   {34, 5},   {35, 5},   {36, 5},   {37, 5},   {38, 5},   {39, 5},
    {40, 4},   {41, 4},   {42, 4},   {43, 4},   {44, 4},   {45, 3},   {46, 3},   {47, 3},   {48, 3},   {49, 3},
    {50, 3},   {51, 3},   {52, 3},   {53, 3},   {54, 3},   {55, 2},   {56, 2},   {57, 2},   {58, 2},   {59, 2},
    {60, 1},   {61, 1},   {62, 1},   {63, 1},   {64, 1},   {65, 1},   {66, 1},   {67, 1},   {68, 1},   {69, 1},
    {70, 1},   {71, 1},   {72, 1},   {73, 1},   {74, 1},   {75, 1},   {76, 1},   {77, 1},   {78, 1},   {79, 1},
    {80, 1},   {81, 1},   {82, 1},   {83, 1},   {84, 1},   {85, 1},   {86, 1},   {87, 1},   {88, 1},   {89, 1},
    {90, 1},   {91, 1},   {92, 1},   {93, 1},   {94, 1},   {95, 1},   {96, 1},   {97, 1},   {98, 1},   {99, 1}};
// 100 entries from 99 down to 0 with none missing, so the index of a gain is 99 minus its yards.
constexpr auto kShortYards = MakeYardTable<100>(kShortWeights, 99, 0);
static_assert(Filled(kShortYards) && LastThreshold(kShortYards) == 10000);
// Index 93 is 99 - 6. The three asserts pin the split between 4 and 5 yards: 7029 - 6219 gives 5
// yards its 810 keys, and 7764 - 7029 gives 4 yards its 735.
static_assert(kShortYards.values[93] == 6 && kShortYards.thresholds[93] == 6219);
static_assert(kShortYards.values[94] == 5 && kShortYards.thresholds[94] == 7029);
static_assert(kShortYards.values[95] == 4 && kShortYards.thresholds[95] == 7764);

// Medium passes: no entry for 40 yards.
constexpr Weight kMediumWeights[] = {
    {11, 1030}, {12, 1060}, {13, 1070}, {14, 1025}, {15, 1000}, {16, 950}, {17, 780}, {18, 630}, {19, 480},
    {20, 372},  {21, 260},  {22, 175},  {23, 120},  {24, 80},   {25, 67},  {26, 67},  {27, 67},  {28, 67},
    {29, 67},   {30, 25},   {31, 25},   {32, 25},   {33, 24},   {34, 24},  {35, 24},  {36, 24},  {37, 24},
    {38, 24},   {39, 42},   {41, 18},   {42, 18},   {43, 18},   {44, 18},  {45, 18},  {46, 18},  {47, 18},
    {48, 18},   {49, 18},   {50, 7},    {51, 7},    {52, 7},    {53, 7},   {54, 7},   {55, 7},   {56, 7},
    {57, 7},    {58, 7},    {59, 7},    {60, 5},    {61, 5},    {62, 5},   {63, 5},   {64, 5},   {65, 5},
    {66, 5},    {67, 5},    {68, 5},    {69, 5},    {70, 5},    {71, 5},   {72, 5},   {73, 5},   {74, 5},
    {75, 5},    {76, 5},    {77, 5},    {78, 5},    {79, 5},    {80, 2},   {81, 2},   {82, 2},   {83, 2},
    {84, 2},    {85, 2},    {86, 2},    {87, 2},    {88, 2},    {89, 2},   {90, 2},   {91, 2},   {92, 2},
    {93, 2},    {94, 2},    {95, 2},    {96, 2},    {97, 2},    {98, 2},   {99, 2}};
// 11 to 99 would be 89 gains; leaving out 40 makes it 88, so 41 yards at index 58 is followed
// directly by 39 at index 59.
constexpr auto kMediumYards = MakeYardTable<88>(kMediumWeights, 99, 11);
static_assert(Filled(kMediumYards) && LastThreshold(kMediumYards) == 10000);

constexpr Weight kLongWeights[] = {
    {21, 539}, {22, 490}, {23, 490}, {24, 490}, {25, 605}, {26, 540}, {27, 500}, {28, 446}, {29, 405}, {30, 405},
    {31, 365}, {32, 365}, {33, 320}, {34, 320}, {35, 280}, {36, 280}, {37, 235}, {38, 235}, {39, 200}, {40, 155},
    {41, 155}, {42, 110}, {43, 110}, {44, 90},  {45, 90},  {46, 90},  {47, 90},  {48, 90},  {49, 60},  {50, 60},
    {51, 60},  {52, 60},  {53, 60},  {54, 60},  {55, 57},  {56, 57},  {57, 57},  {58, 57},  {59, 57},  {60, 48},
    {61, 48},  {62, 48},  {63, 48},  {64, 48},  {65, 45},  {66, 45},  {67, 45},  {68, 45},  {69, 45},  {70, 20},
    {71, 20},  {72, 20},  {73, 20},  {74, 20},  {75, 17},  {76, 17},  {77, 17},  {78, 17},  {79, 17},  {80, 13},
    {81, 13},  {82, 13},  {83, 13},  {84, 13},  {85, 10},  {86, 10},  {87, 10},  {88, 10},  {89, 10},  {90, 10},
    {91, 10},  {92, 10},  {93, 10},  {94, 10},  {95, 10},  {96, 10},  {97, 10},  {98, 10},  {99, 10}};
// 79 entries, 99 down to 21. The 15 gains from 85 up have 10 keys each, so keys 0 to 149 give 85
// yards or more.
constexpr auto kLongYards = MakeYardTable<79>(kLongWeights, 99, 21);
static_assert(Filled(kLongYards) && LastThreshold(kLongYards) == 10000);

// ---- whole-game counts ---------------------------------------------------------------------

struct Repeat {
  // Run-length form of a sorted list: value appears times times in a row once expanded.
  int16_t value;
  int16_t times;
};
// Writes the runs out one element per occurrence, so a uniformly drawn index gives each value in
// proportion to its count without a threshold search.
template <int N, size_t R>
constexpr std::array<int16_t, N> Expand(const Repeat (&runs)[R]) {
  std::array<int16_t, N> a{};
  int n = 0;
  for (const Repeat& r : runs)
    for (int i = 0; i < r.times && n < N; ++i) a[n++] = r.value;
  return a;
}
// Length of the expanded list, computed separately from Expand so that a mismatch with N is
// caught.
template <size_t R>
constexpr int Count(const Repeat (&runs)[R]) {
  int n = 0;
  for (const Repeat& r : runs) n += r.times;
  return n;
}

constexpr Repeat kPlayRuns[] = {
    {106, 1},  {107, 1},  {108, 1},  {109, 1},  {110, 1},  {111, 3},  {112, 3},  {113, 3},  {114, 3},  {115, 3},
    {116, 10}, {117, 10}, {118, 10}, {119, 10}, {120, 10}, {121, 10}, {122, 10}, {123, 10}, {124, 10}, {125, 10},
    {126, 10}, {127, 10}, {128, 10}, {129, 10}, {130, 10}, {131, 6},  {132, 6},  {133, 6},  {134, 6},  {135, 6},
    {136, 2},  {137, 2},  {138, 2},  {139, 2},  {140, 2},  {141, 1},  {142, 1},  {143, 1},  {144, 1},  {145, 1},
    {146, 1},  {147, 1},  {148, 1},  {149, 1},  {150, 1}};
// Must equal the size given to Expand on the next line.
static_assert(Count(kPlayRuns) == 220);
// Indices 0 to 4 hold 106 to 110, 5 to 7 hold 111, 20 to 29 hold 116, and 219 holds 150.
constexpr auto kPlays = Expand<220>(kPlayRuns);

constexpr Repeat kShareRuns[] = {{35, 3}, {40, 5}, {45, 24}, {50, 34}, {55, 25}, {60, 6}, {65, 3}};
static_assert(Count(kShareRuns) == 100);
// Indices 0 to 2 hold 35, 32 to 65 hold 50, and 97 to 99 hold 65.
constexpr auto kShares = Expand<100>(kShareRuns);

// ---- value tables ------------------------------------------------------------------------------

#define VALUE_TABLE(name, ...)                                 \
  constexpr int16_t name##Pairs[][2] = {__VA_ARGS__};         \
  constexpr int name##N = sizeof(name##Pairs) / sizeof(name##Pairs[0]); \
  struct name##Split {                                        \
    int16_t t[name##N], v[name##N];                           \
    constexpr name##Split() : t{}, v{} {                      \
      for (int i = 0; i < name##N; ++i) {                     \
        v[i] = name##Pairs[i][0];                             \
        t[i] = name##Pairs[i][1];                             \
      }                                                       \
    }                                                         \
  };                                                          \
  constexpr name##Split name##Data{};

// value < threshold, in search order.
VALUE_TABLE(kLine, {-1, 40}, {0, 48}, {1, 60}, {2, 65}, {3, 71}, {4, 80}, {5, 100})
VALUE_TABLE(kBack, {-1, 36}, {0, 50}, {1, 60}, {2, 77}, {3, 100})
VALUE_TABLE(kDLine, {2, 46}, {1, 48}, {0, 59}, {-1, 66}, {-2, 72}, {-3, 77}, {-4, 81}, {-5, 100})
VALUE_TABLE(kBacker, {2, 46}, {1, 55}, {0, 59}, {-1, 66}, {-2, 72}, {-3, 77}, {-4, 80}, {-5, 100})
VALUE_TABLE(kQbRush, {-7, 4}, {-6, 11}, {-5, 18}, {-4, 25}, {-3, 35}, {-2, 45}, {-1, 56}, {0, 66}, {1, 76}, {2, 80},
            {3, 84}, {4, 88}, {5, 92}, {6, 96}, {7, 100})
VALUE_TABLE(kOlRush, {0, 38}, {1, 68}, {2, 87}, {3, 100})
VALUE_TABLE(kDlRush, {0, 36}, {-1, 60}, {-2, 84}, {-3, 97}, {-4, 100})
VALUE_TABLE(kLbRush, {0, 54}, {-1, 74}, {-2, 87}, {-3, 98}, {-4, 100})
VALUE_TABLE(kQbPass, {-1, 2}, {0, 26}, {1, 76}, {2, 126}, {3, 176}, {4, 196}, {5, 198})
VALUE_TABLE(kRecPass, {-1, 10}, {0, 20}, {1, 50}, {2, 170}, {3, 198})
VALUE_TABLE(kDefPass, {1, 8}, {0, 38}, {-1, 102}, {-2, 156}, {-3, 188}, {-4, 196}, {-5, 198})
VALUE_TABLE(kSack, {6, 482}, {7, 818}, {8, 932}, {9, 962}, {10, 982}, {11, 990}, {12, 995}, {13, 998}, {14, 1000})
VALUE_TABLE(kRange, {10, 5}, {20, 36}, {30, 71}, {40, 94}, {50, 100})
VALUE_TABLE(kPunt, {23, 8}, {28, 19}, {33, 34}, {38, 54}, {43, 71}, {48, 84}, {53, 92}, {58, 97}, {63, 99}, {68, 100})
VALUE_TABLE(kPenRate, {135, 1}, {130, 2}, {125, 3}, {120, 5}, {115, 7}, {110, 9}, {105, 11}, {100, 15}, {95, 19},
            {90, 23}, {85, 27}, {80, 28}, {75, 29}, {70, 30})
VALUE_TABLE(kPenYards, {95, 2}, {90, 5}, {85, 13}, {80, 21}, {75, 29}, {70, 30})
VALUE_TABLE(kPenFirst, {55, 1}, {50, 5}, {45, 9}, {40, 17}, {35, 25}, {30, 29}, {25, 30})

#undef VALUE_TABLE

#define TABLE(name) ValueTable{name##Data.t, name##Data.v, name##N}

// ---- player picks --------------------------------------------------------------------------

constexpr PlayerPick Pos(Position p, int n) { return PlayerPick{(int8_t)p, (int8_t)n}; }
// n = 0 leaves the choice among the players of the position to the lookup, where Pos asks for a
// numbered one.
constexpr PlayerPick Any(Position p) { return PlayerPick{(int8_t)p, 0}; }
// Group codes share the int8_t field with positions, so the code alone tells the lookup which kind
// it has.
constexpr PlayerPick Group(int code) { return PlayerPick{(int8_t)code, 0}; }
constexpr PlayerPick Primary() { return PlayerPick{(int8_t)kPrimaryBack, 1}; }
// A back, picked by its own code; unrelated to Group(kSecondary), which the tackler tables use for
// defenders.
constexpr PlayerPick Secondary() { return PlayerPick{(int8_t)kSecondaryBack, 1}; }
constexpr PlayerPick OneOfTwo(Position p) { return PlayerPick{(int8_t)p, kOneOfTwo}; }
// Code 0 is itself a valid position, so the n of -1 is what marks this as no pick.
constexpr PlayerPick Nobody() { return PlayerPick{0, -1}; }

// Running totals out of 100. A player may hold several entries: the first DT has keys 0 to 4 and
// 10 to 14, the first DE 5 to 9 and 15 to 29, so the DE is twice as likely. Keys and picks are
// matched by index and must be edited together.
constexpr int16_t kShortTackleKeys[] = {5, 10, 15, 30, 40, 50, 60, 70, 80, 100};
constexpr PlayerPick kShortTackle[] = {Pos(DT, 1), Pos(DE, 1), Pos(DT, 1), Pos(DE, 1), Pos(DE, 2),
                                       Pos(LB, 1), Pos(LB, 2), Pos(LB, 3), Pos(LB, 4), Group(kSecondary)};
// The first and second DE each appear twice, for 3 + 7 = 10 keys apiece. The first safety alone
// has 14 keys, 70 to 83, and the last 16 go to the group.
constexpr int16_t kMediumTackleKeys[] = {4, 7, 11, 14, 21, 28, 35, 42, 49, 56, 63, 70, 84, 100};
constexpr PlayerPick kMediumTackle[] = {Pos(DT, 1), Pos(DE, 1), Pos(DT, 2), Pos(DE, 2), Pos(DE, 1),
                                        Pos(DE, 2), Pos(LB, 1), Pos(LB, 2), Pos(LB, 3), Pos(LB, 4),
                                        Pos(CB, 1), Pos(CB, 2), Pos(S, 1),  Group(kSecondary)};
// No linemen here: eight named linebackers and backs get 10 keys each, and the group gets the
// remaining 20.
constexpr int16_t kLongTackleKeys[] = {10, 20, 30, 40, 50, 60, 70, 80, 100};
constexpr PlayerPick kLongTackle[] = {Pos(LB, 1), Pos(LB, 2), Pos(LB, 3), Pos(LB, 4), Pos(CB, 1),
                                      Pos(CB, 2), Pos(S, 1),  Pos(S, 2),  Group(kSecondary)};

// The punter is the last resort, on key 99 only; the first two entries have 17 keys each.
constexpr int16_t kPuntTackleKeys[] = {17, 34, 44, 54, 64, 71, 78, 85, 92, 99, 100};
constexpr PlayerPick kPuntTackle[] = {Pos(CB, 1), Pos(S, 1), Pos(LB, 1), Pos(LB, 2), Pos(HB, 1), Pos(C, 1),
                                      Pos(C, 2),  Pos(G, 1), Pos(T, 1),  Pos(T, 2),  Pos(P, 1)};
// Same thresholds as for punts but other players, again with the kicker on key 99 alone.
constexpr int16_t kKickoffTackleKeys[] = {17, 34, 44, 54, 64, 71, 78, 85, 92, 99, 100};
constexpr PlayerPick kKickoffTackle[] = {Pos(CB, 2), Pos(CB, 3), Pos(LB, 2), Pos(LB, 3), Pos(HB, 3), Pos(TE, 2),
                                         Pos(TE, 3), Pos(WR, 3), Pos(WR, 4), Pos(S, 2),  Any(K)};

// Neighbouring entries with the same pick act as one: WR holds 40 + 15 = 55 keys, and CB 9 + 18 =
// 27.
constexpr int16_t kPuntReturnKeys[] = {40, 55, 64, 73, 82, 100};
constexpr PlayerPick kPuntReturn[] = {Any(WR), Any(WR), Any(HB), Any(S), Any(CB), Any(CB)};
// HB comes up twice in different forms: keys 40 to 57 take a random one, 75 to 80 one of the first
// two. The same split applies to FB, CB and WR.
constexpr int16_t kKickoffReturnKeys[] = {40, 58, 75, 81, 87, 95, 99, 100};
constexpr PlayerPick kKickoffReturn[] = {Any(WR),       Any(HB), Any(FB),       OneOfTwo(HB),
                                         OneOfTwo(FB),  Any(CB), OneOfTwo(CB),  OneOfTwo(WR)};

// ---- fumbles ---------------------------------------------------------------------------------
// D: the side that did not fumble; F: the fumbling side.

constexpr FumbleEntry D(PlayerPick p) { return FumbleEntry{p, p, true, true, false}; }
// The one pick fills both roles because an entry is read for one of them at a time: as recoverer
// when the fumbling side keeps the ball, or as tackler when the other side has recovered it.
constexpr FumbleEntry F(PlayerPick p) { return FumbleEntry{p, p, false, false, false}; }
// Recovered by a defender, tackled by a player of the fumbling side.
constexpr FumbleEntry DF(PlayerPick recoverer, PlayerPick tackler) {
  // The only form whose two roles belong to different sides. Its tackler is on the fumbling side,
  // so it has to stand after the defending entries of a table, or TacklerSidesSplit fails.
  return FumbleEntry{recoverer, tackler, true, false, false};
}
// The flag replaces the picks, which name nobody, and the side flags carry no meaning here; code
// reading an entry has to test anyone first.
constexpr FumbleEntry Anyone() { return FumbleEntry{Nobody(), Nobody(), false, false, true}; }

// The number in each name is the index where the entry first appears in its table. kR0, kR2, kR4
// and kR17 are reused by other tables, so editing one of them changes those as well.
constexpr FumbleEntry kR0 = D(Group(kFrontSeven)), kR2 = D(Any(DE)), kR4 = D(Any(LB)), kR8 = F(Any(G)),
                      kR10 = DF(Any(DT), Any(T)), kR12 = F(Pos(C, 1)), kR13 = F(Pos(TE, 1)), kR14 = F(Primary()),
                      kR15 = F(Secondary()), kR16 = F(Pos(QB, 1)), kR17 = Anyone();
// Keys 0 to 43 are defenders in both roles. The DT entries on 54 to 63 add ten more defending
// recoveries, 54 in all against 32 for the fumbling side, and the last 14 keys go to anyone.
constexpr int16_t kRecoverShortKeys[] = {6, 12, 18, 24, 29, 34, 39, 44, 49, 54, 59, 64, 69, 73, 77, 81, 86, 100};
constexpr FumbleEntry kRecoverShort[] = {kR0, kR0, kR2, kR2, kR4, kR4, kR4, kR4, kR8,
                                         kR8, kR10, kR10, kR12, kR13, kR14, kR15, kR16, kR17};

constexpr FumbleEntry kM8 = D(Any(CB)), kM10 = D(Any(S)), kM12 = F(Any(G)), kM14 = DF(Any(DT), Any(T)),
                      kM16 = F(Pos(C, 1)), kM17 = F(Pos(TE, 1)), kM18 = F(Primary()), kM19 = F(Secondary()),
                      kM20 = F(Pos(WR, 1)), kM21 = F(Pos(WR, 2));
// Twelve defending entries of 4 keys cover 0 to 47. With the DT entries on 56 to 63 the defending
// side recovers on 56 keys, the fumbling side on 30, and anyone on 14.
constexpr int16_t kRecoverMiddleKeys[] = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48,
                                          52, 56, 60, 64, 68, 72, 76, 80, 84, 86, 100};
constexpr FumbleEntry kRecoverMiddle[] = {kR0,  kR0,  kR2,  kR2,  kR4,  kR4,  kR4,  kR4,  kM8,  kM8,  kM10, kM10,
                                          kM12, kM12, kM14, kM14, kM16, kM17, kM18, kM19, kM20, kM21, kR17};

constexpr FumbleEntry kL0 = D(Any(LB)), kL4 = D(Any(CB)), kL6 = D(Any(S)), kL8 = F(Pos(TE, 1)), kL9 = F(Primary()),
                      kL10 = F(Secondary()), kL11 = F(Any(WR));
// Eight defending entries of 7 keys cover 0 to 55, five of the fumbling side 56 to 90, and anyone
// gets 91 to 99.
constexpr int16_t kRecoverLongKeys[] = {7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 100};
constexpr FumbleEntry kRecoverLong[] = {kL0, kL0, kL0, kL0, kL4, kL4, kL6, kL6, kL8, kL9, kL10, kL11, kL11, kR17};

// The tackler keys select one side only: every entry up to the last
// threshold the defending side's keys reach names a defender as tackler,
// every later one a player of the fumbling side.
template <size_t N>
constexpr bool TacklerSidesSplit(const int16_t (&keys)[N], const FumbleEntry (&e)[N], int lastDefending) {
  for (size_t i = 0; i < N; ++i) {
    // An entry for anyone has no side to check.
    if (e[i].anyone) continue;
    // Thresholds are exclusive, so an entry ending exactly at lastDefending still belongs to the
    // defending part.
    if (e[i].tacklerDefending != (keys[i] <= lastDefending)) return false;
  }
  return true;
}
// 44, 48 and 56 are the thresholds of the last defending entry in each table. The key ranges in
// kFumbleTables rely on them but are not checked here, so moving a boundary means changing both
// places.
static_assert(TacklerSidesSplit(kRecoverShortKeys, kRecoverShort, 44));
static_assert(TacklerSidesSplit(kRecoverMiddleKeys, kRecoverMiddle, 48));
static_assert(TacklerSidesSplit(kRecoverLongKeys, kRecoverLong, 56));

}  // namespace

// ---- what the model reads ---------------------------------------------------------------------

// Every table's thresholds rise, so the first one above the key is found
// by halving (the yard tables are long and searched on every play).
int pick(const ValueTable& t, int key) {
  const int16_t* end = t.thresholds + t.n;
  // upper_bound finds the first threshold strictly greater than the key, so a key equal to a
  // threshold belongs to the next entry: in kSackLoss 481 gives 6 and 482 gives 7. The order is
  // asserted only for the yard tables; the value tables must be kept rising by hand.
  const int16_t* at = std::upper_bound(t.thresholds, end, key);
  // A key at or past the last threshold gets the last value instead of reading beyond the array.
  // The table must have at least one entry.
  return at == end ? t.values[t.n - 1] : t.values[at - t.thresholds];
}

// Same rule as for values, found by a plain scan since these tables are short. The reference
// points into a constant table and stays valid for the whole run.
const PlayerPick& pick(const PickTable& t, int key) {
  for (int i = 0; i < t.n; ++i)
    if (t.thresholds[i] > key) return t.picks[i];
  return t.picks[t.n - 1];
}

const FumbleEntry& pick(const FumbleTable& t, int key) {
  for (int i = 0; i < t.n; ++i)
    if (t.thresholds[i] > key) return t.entries[i];
  // The last entry of each fumble table is the one for anyone, so a key beyond the table ends
  // there.
  return t.entries[t.n - 1];
}

// The length is repeated by hand and must match the N given to MakeYardTable. The extern
// declarations in tables.h are what make these constants visible outside; a namespace-level const
// is otherwise local to its unit.
const ValueTable kRunYards{kRun.thresholds, kRun.values, 110};
const ValueTable kPassYards[3] = {{kShortYards.thresholds, kShortYards.values, 100},
                                  {kMediumYards.thresholds, kMediumYards.values, 88},
                                  {kLongYards.thresholds, kLongYards.values, 79}};

// Bare pointers without a length: unlike pick, nothing limits the index, so it must stay within 0
// to 219 here and 0 to 99 for the share.
const int16_t* const kTotalPlays = kPlays.data();
const int16_t* const kHomeShare = kShares.data();

const ValueTable kLineRunValue = TABLE(kLine);
const ValueTable kBackRunValue = TABLE(kBack);
// The defensive run tables go from positive to negative, so a higher key gives a lower value: 0 to
// 45 gives 2, 81 to 99 gives -5.
const ValueTable kDefensiveLineRunValue = TABLE(kDLine);
const ValueTable kLinebackerRunValue = TABLE(kBacker);
const ValueTable kQuarterbackRushValue = TABLE(kQbRush);
const ValueTable kLineRushValue = TABLE(kOlRush);
const ValueTable kDefensiveLineRushValue = TABLE(kDlRush);
const ValueTable kLinebackerRushValue = TABLE(kLbRush);
// The three pass tables end at 198 rather than 100, so a key drawn from 0 to 99 would never reach
// their far entries; key 76 gives 2 here, and 196 is the first to give 5.
const ValueTable kQuarterbackPassValue = TABLE(kQbPass);
const ValueTable kReceiverPassValue = TABLE(kRecPass);
const ValueTable kDefenderPassValue = TABLE(kDefPass);
// Scaled to 1000 keys: 482 of them give 6, and only 998 and 999 give 14.
const ValueTable kSackLoss = TABLE(kSack);
const ValueTable kFieldGoalRange = TABLE(kRange);
const ValueTable kPuntDistance = TABLE(kPunt);
// The three penalty tables end at threshold 30. The value falls as the key rises, from 135 at key
// 0 to 70 at key 29, and larger keys stay at 70.
const ValueTable kPenaltyRate = TABLE(kPenRate);
const ValueTable kPenaltyYardage = TABLE(kPenYards);
const ValueTable kPenaltyFirstDownYards = TABLE(kPenFirst);

#undef TABLE

// Indexed in the same order as kPassYards: short, medium, long. The lengths are typed in and must
// follow the arrays.
const PickTable kPassTacklers[3] = {{kShortTackleKeys, kShortTackle, 10},
                                    {kMediumTackleKeys, kMediumTackle, 14},
                                    {kLongTackleKeys, kLongTackle, 9}};
const PickTable kPuntTacklers{kPuntTackleKeys, kPuntTackle, 11};
const PickTable kKickoffTacklers{kKickoffTackleKeys, kKickoffTackle, 11};
const PickTable kPuntReturners{kPuntReturnKeys, kPuntReturn, 6};
const PickTable kKickoffReturners{kKickoffReturnKeys, kKickoffReturn, 8};

// The last three numbers are fumblingHigh, defendingSpan and defendingLow. For the short table,
// keys 0 to 43 stay below threshold 44 and find a defending tackler, while 45 + (0 to 54) gives 45
// to 99, past the defending entries. The other rows work alike with 0 to 47 and 49 to 99, then 0
// to 55 and 57 to 99. The upper range also covers the entry for anyone.
const FumbleTable kFumbleTables[3] = {{kRecoverShortKeys, kRecoverShort, 18, 43, 54, 45},
                                      {kRecoverMiddleKeys, kRecoverMiddle, 23, 47, 50, 49},
                                      {kRecoverLongKeys, kRecoverLong, 14, 55, 42, 57}};

// -1 in a row is the group code of a random FB or HB.
const int8_t kSubstitutes[15][3] = {
    {kAnyBack, kAnyBack, kAnyBack},  // QB
    {HB, TE, WR},                    // FB
    {FB, WR, TE},                    // HB
    {FB, HB, WR},                    // TE
    {kAnyBack, kAnyBack, kAnyBack},  // WR
    {G, T, kAnyBack},                // C
    {C, T, kAnyBack},                // G
    {G, C, kAnyBack},                // T
    {DT, LB, CB},                    // DE
    {DE, LB, CB},                    // DT
    {S, CB, kAnyBack},               // LB
    {S, LB, kAnyBack},               // CB
    {CB, LB, kAnyBack},              // S
    {kAnyBack, kAnyBack, kAnyBack},  // K
    {kAnyBack, kAnyBack, kAnyBack},  // P
};

}  // namespace fastsim
