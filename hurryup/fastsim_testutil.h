// Fixtures of the fast simulation's tests: rosters built in code, and
// generators that answer from a list or by a rule in place of the league
// generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "fastsim.h"

namespace fastsim::test {

// A full roster in depth-chart order (2 QB, 3 backs, 5 receivers, 6
// offensive linemen, 4 defensive linemen, 5 linebackers, 7 defensive backs,
// then kicker, punter and backups), every rating `rating`, ids from first.
inline const int8_t kStandardPositions[kRosterSize] = {
    QB, QB, FB, HB, HB, TE, TE, WR, WR, WR, C,  G,  G,  T,  T,  G,  DE, DE, DT, DT, LB, LB, LB,
    LB, LB, CB, CB, CB, CB, S,  S,  S,  K,  P,  WR, WR, HB, TE, DE, DT, LB, CB, S,  C,  T};

inline void fillTeam(TeamBlock& team, uint16_t firstId, int rating = 60,
                     const int8_t (&positions)[kRosterSize] = kStandardPositions) {
  for (int i = 0; i < kRosterSize; ++i) {
    RosterPlayer& p = team.roster[i];
    p = RosterPlayer{};
    p.position = positions[i];
    p.id = positions[i] == kNoPosition ? 0 : (uint16_t)(firstId + i);
    for (uint8_t& r : p.ratings) r = (uint8_t)rating;
  }
  indexRoster(team);
  pickBallCarriers(team);
}

inline std::unique_ptr<FastGame> makeGame(int rating = 60) {
  auto g = std::make_unique<FastGame>();
  fillTeam(g->team[0], 100, rating);
  fillTeam(g->team[1], 200, rating);
  clearGame(*g);
  return g;
}

// Puts a generator in place of the league's for one scope.
class DrawScope {
 public:
  explicit DrawScope(DrawFn fn) : saved_(Draw) { Draw = fn; }
  ~DrawScope() { Draw = saved_; }

 private:
  DrawFn saved_;
};

// Answers each draw with the next value of a list; a draw past its end or
// a value outside the draw's range fails the test.
struct Script {
  static inline std::vector<int32_t> values;
  static inline size_t next = 0;
  static inline bool overrun = false;
  static int32_t draw(int32_t low, int32_t high) {
    if (next >= values.size()) {
      overrun = true;
      ADD_FAILURE() << "a draw past the script: Random(" << low << ", " << high << ")";
      return low;
    }
    int32_t v = values[next++];
    EXPECT_TRUE(v >= low && v <= high) << "scripted " << v << " for Random(" << low << ", " << high << ") at "
                                       << next - 1;
    return v;
  }
  static void set(std::initializer_list<int32_t> list) {
    values = list;
    next = 0;
    overrun = false;
  }
  static size_t used() { return next; }
};

// Answers every draw by a rule of its range.
struct Rule {
  static inline std::function<int32_t(int32_t, int32_t)> rule;
  static inline long count = 0;
  static int32_t draw(int32_t low, int32_t high) {
    ++count;
    return rule(low, high);
  }
};

}  // namespace fastsim::test
