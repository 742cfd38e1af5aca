// The trade slot record: adding, removing with the closing up, values and
// the flag, as one table of operations and the fields they leave.
#include "team/trade_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/player.h"
#include "league/trades.h"

namespace {

// The record keeps handles and never looks at the players: four distinct
// addresses stand for them.
alignas(8) char handles[4][8];
RosPlayer* const A = reinterpret_cast<RosPlayer*>(handles[0]);
RosPlayer* const B = reinterpret_cast<RosPlayer*>(handles[1]);
RosPlayer* const C = reinterpret_cast<RosPlayer*>(handles[2]);
RosPlayer* const D = reinterpret_cast<RosPlayer*>(handles[3]);

// What player and value mean depends on op: for an added player the value goes beside him in his
// slot, for a copied offer the value is the offer's team, and a clear uses neither. The result is
// what the operation must return.
struct Step {
  char op;  // a add, r remove, v set value, c clear, o copy offer
  RosPlayer* player;
  int32_t value;
  int16_t result;
};

// The players, values and team are what the record must hold after the last step; the results
// along the way are checked step by step.
struct Case {
  const char* name;
  std::vector<Step> steps;
  RosPlayer* players[3];
  int32_t values[3];
  int32_t team;
};

// Clear and CopyFrom return nothing, so 1 stands in as their result and the table writes 1 for
// them. An op letter not listed gives -1, which no row expects, so a mistyped one fails its case.
int16_t apply(TradeSlots& s, const Step& step) {
  switch (step.op) {
    case 'a': return s.Add(step.player, step.value);
    case 'r': return s.Remove(step.player);
    case 'v': return s.SetValue(step.player, step.value);
    case 'c': s.Clear(); return 1;
    case 'o': {
      // D is in front in each copied offer and the step's player second: the step o, C, 12 makes
      // the offer D, C, null for team 12.
      TradeOffer offer{{D, step.player, nullptr}, step.value};
      s.CopyFrom(offer);
      return 1;
    }
  }
  return -1;
}

TEST(TradeSlots, OperationsAsATable) {
  // Two values mark an empty slot. One untouched since Clear reads 0, one emptied by Remove reads
  // -1: taking B out of 4, 5, 6 leaves 4, 6, -1, while a single add of 4 leaves 4, 0, 0.
  const std::vector<Case> cases = {
      {"three added in order", {{'a', A, 4, 1}, {'a', B, 5, 1}, {'a', C, 6, 1}}, {A, B, C}, {4, 5, 6}, 0},
      {"a fourth is refused and changes nothing",
       {{'a', A, 4, 1}, {'a', B, 5, 1}, {'a', C, 6, 1}, {'a', D, 7, 0}}, {A, B, C}, {4, 5, 6}, 0},
      {"the same player twice fills two slots", {{'a', A, 1, 1}, {'a', A, 2, 1}}, {A, A, nullptr}, {1, 2, 0}, 0},
      {"removing the middle one closes up",
       {{'a', A, 4, 1}, {'a', B, 5, 1}, {'a', C, 6, 1}, {'r', B, 0, 1}}, {A, C, nullptr}, {4, 6, -1}, 0},
      {"removing the first one closes up",
       {{'a', A, 4, 1}, {'a', B, 5, 1}, {'a', C, 6, 1}, {'r', A, 0, 1}}, {B, C, nullptr}, {5, 6, -1}, 0},
      {"removing one not there changes nothing", {{'a', A, 4, 1}, {'r', B, 0, 0}}, {A, nullptr, nullptr}, {4, 0, 0}, 0},
      {"removing the only one leaves three empty slots of -1", {{'a', A, 4, 1}, {'r', A, 0, 1}},
       {nullptr, nullptr, nullptr}, {-1, -1, -1}, 0},
      {"removing a repeated player empties all his slots",
       {{'a', A, 1, 1}, {'a', B, 2, 1}, {'a', A, 3, 1}, {'r', A, 0, 1}}, {B, nullptr, nullptr}, {2, -1, -1}, 0},
      {"a value set for every slot holding him", {{'a', A, 1, 1}, {'a', B, 2, 1}, {'a', A, 3, 1}, {'v', A, 9, 1}},
       {A, B, A}, {9, 2, 9}, 0},
      {"a value for one not there", {{'a', A, 1, 1}, {'v', B, 9, 0}}, {A, nullptr, nullptr}, {1, 0, 0}, 0},
      {"cleared values are 0, not -1", {{'a', A, 4, 1}, {'r', A, 0, 1}, {'c', nullptr, 0, 1}},
       {nullptr, nullptr, nullptr}, {0, 0, 0}, 0},
      {"an offer copies players and team and keeps the values", {{'a', A, 4, 1}, {'a', B, 5, 1}, {'o', C, 12, 1}},
       {D, C, nullptr}, {4, 5, 0}, 12},
  };
  for (const Case& c : cases) {
    // A new record for each case, so no row depends on the one before it.
    TradeSlots s;
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(apply(s, c.steps[i]), c.steps[i].result) << c.name << " step " << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(s.GetPlayer(k), c.players[k]) << c.name << " slot " << k;
      EXPECT_EQ(s.GetValue(k), c.values[k]) << c.name << " slot " << k;
    }
    EXPECT_EQ(s.GetTeam(), c.team) << c.name;
  }
}

TEST(TradeSlots, IndexValuesTeamAndFlag) {
  TradeSlots s;
  EXPECT_EQ(s.IndexOf(A), -1);
  s.Add(A, 1);
  s.Add(B, 2);
  s.Add(A, 3);
  EXPECT_EQ(s.IndexOf(A), 0) << "the lowest slot";
  EXPECT_EQ(s.IndexOf(B), 1);
  EXPECT_EQ(s.IndexOf(C), -1);
  // SetValues goes by slot and not by player, so A's two slots could get different values here,
  // which SetValue cannot do.
  EXPECT_EQ(s.SetValues(-1, 7, -1), 1);
  EXPECT_EQ(s.GetValue(0), -1);
  EXPECT_EQ(s.GetValue(1), 7);
  EXPECT_EQ(s.GetValue(2), -1);
  s.SetTeam(21);
  // The flag is stored in eight bits and returned in 32; a negative one shows that the sign
  // survives, as an unsigned byte would read back 253.
  s.SetFlag(-3);
  EXPECT_EQ(s.GetFlag(), -3) << "read sign-extended";
  TradeOffer offer{{C, nullptr, nullptr}, 9};
  s.CopyFrom(offer);
  EXPECT_EQ(s.GetFlag(), -3) << "an offer keeps the flag";
  EXPECT_EQ(s.GetTeam(), 9);
  s.Clear();
  EXPECT_EQ(s.GetFlag(), 0);
  EXPECT_EQ(s.GetTeam(), 0);
}

}  // namespace
