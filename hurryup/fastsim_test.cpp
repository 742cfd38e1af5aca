// The play model, the statistics store and the result block: the rules'
// edge cases, the order of the draws under scripted generators, and a
// seeded game compared byte for byte with a block kept beside the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fastsim.h"
#include "fastsim_testutil.h"
#include "league/handoff_layout.h"
#include "league/random.h"
#include "tables.h"

namespace fastsim {
namespace {

using test::DrawScope;
using test::fillTeam;
using test::makeGame;
using test::Rule;
using test::Script;

// The key of a yard table that gives these yards (its first one).
int keyFor(const ValueTable& table, int yards) {
  for (int k = 0; k < 10000; ++k)
    if (pick(table, k) == yards) return k;
  ADD_FAILURE() << "no key gives " << yards << " yards";
  return 0;
}

const StatNode* find(const TeamBlock& team, uint16_t id, int type) {
  for (const StatNode* n = team.stats.first; n; n = n->next)
    if (n->playerId == id && n->type == type) return n;
  return nullptr;
}

std::vector<uint16_t> countersOf(const StatNode* n) {
  if (!n) return {};
  return std::vector<uint16_t>(n->counters, n->counters + kStatWords[n->type]);
}

int records(const TeamBlock& team, int type) {
  int n = 0;
  for (const StatNode* s = team.stats.first; s; s = s->next) n += s->type == type;
  return n;
}

// ---- tables ---------------------------------------------------------------------------------

TEST(FastSimTables, PickTakesTheFirstThresholdAboveTheKeyAndTheLastValuePastTheEnd) {
  const int16_t thresholds[] = {3, 29, 62};
  const int16_t values[] = {10, 20, 30};
  const char* const texts[] = {"a", "b", "c"};
  struct Case {
    int key, value;
    const char* text;
  } cases[] = {{0, 10, "a"}, {2, 10, "a"}, {3, 20, "b"}, {61, 30, "c"}, {62, 30, nullptr}, {500, 30, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(pickFromTable(thresholds, values, 3, c.key), c.value) << c.key;
    const char* t = pickFromTable(thresholds, texts, 3, c.key);
    if (c.text) EXPECT_STREQ(t, c.text) << c.key;
    else EXPECT_EQ(t, nullptr) << c.key;
  }
}

TEST(FastSimTables, EveryTableRisesSoThatHalvingFindsWhatTheSearchFinds) {
  const ValueTable* tables[] = {&kRunYards, &kPassYards[0], &kPassYards[1], &kPassYards[2], &kLineRunValue,
                                &kBackRunValue, &kDefensiveLineRunValue, &kLinebackerRunValue,
                                &kQuarterbackRushValue, &kLineRushValue, &kDefensiveLineRushValue,
                                &kLinebackerRushValue, &kQuarterbackPassValue, &kReceiverPassValue,
                                &kDefenderPassValue, &kSackLoss, &kFieldGoalRange, &kPuntDistance, &kPenaltyRate,
                                &kPenaltyYardage, &kPenaltyFirstDownYards};
  for (const ValueTable* t : tables) {
    for (int i = 1; i < t->n; ++i) ASSERT_LT(t->thresholds[i - 1], t->thresholds[i]);
    for (int key = -1; key <= t->thresholds[t->n - 1] + 1; ++key)
      ASSERT_EQ(pick(*t, key), pickFromTable(t->thresholds, t->values, t->n, key)) << key;
  }
}

TEST(FastSimTables, YardTablesRunFromTheLongestGainDown) {
  EXPECT_EQ(pick(kRunYards, 0), 99);
  EXPECT_EQ(pick(kRunYards, 9999), -10);
  EXPECT_EQ(pick(kPassYards[kShort], 0), 99);
  EXPECT_EQ(pick(kPassYards[kShort], 9999), 0);
  EXPECT_EQ(pick(kPassYards[kMedium], 9999), 11);
  EXPECT_EQ(pick(kPassYards[kLong], 9999), 21);
  // The run table's long gains: 45 to 78 two keys each, 79 to 99 one each.
  int keys[110] = {};
  for (int k = 0; k < 10000; ++k) ++keys[pick(kRunYards, k) + 10];
  for (int y = 45; y <= 78; ++y) EXPECT_EQ(keys[y + 10], 2) << y;
  for (int y = 79; y <= 99; ++y) EXPECT_EQ(keys[y + 10], 1) << y;
  EXPECT_EQ(keys[0 + 10], 1612);
  EXPECT_EQ(keys[-10 + 10], 2);
  // Short passes: 4 yards 735 keys, 5 yards 810, the 6-yard peak 905.
  int shortKeys[100] = {};
  for (int k = 0; k < 10000; ++k) ++shortKeys[pick(kPassYards[kShort], k)];
  EXPECT_EQ(shortKeys[3], 650);
  EXPECT_EQ(shortKeys[4], 735);
  EXPECT_EQ(shortKeys[5], 810);
  EXPECT_EQ(shortKeys[6], 905);
  EXPECT_EQ(keyFor(kPassYards[kShort], 5), 6219);
  EXPECT_EQ(keyFor(kPassYards[kShort], 4), 7029);
  // Medium passes have no 40-yard entry.
  for (int k = 0; k < 10000; ++k) EXPECT_NE(pick(kPassYards[kMedium], k), 40);
}

TEST(FastSimTables, WholeGameCounts) {
  int plays[151] = {}, shares[66] = {};
  for (int i = 0; i < 220; ++i) ++plays[kTotalPlays[i]];
  for (int i = 0; i < 100; ++i) ++shares[kHomeShare[i]];
  struct Case {
    int value, times;
  } playCases[] = {{106, 1}, {110, 1}, {111, 3}, {116, 10}, {130, 10}, {131, 6}, {136, 2}, {141, 1}, {150, 1}};
  for (const Case& c : playCases) EXPECT_EQ(plays[c.value], c.times) << c.value;
  Case shareCases[] = {{35, 3}, {40, 5}, {45, 24}, {50, 34}, {55, 25}, {60, 6}, {65, 3}};
  for (const Case& c : shareCases) EXPECT_EQ(shares[c.value], c.times) << c.value;
}

// ---- players --------------------------------------------------------------------------------

TEST(FastSimRoster, InjuriesKeepNinetySixtyOrThirtyPercentOfThePhysicalRatings) {
  struct Case {
    int injury, percent;
  } cases[] = {{0, 100}, {1, 90}, {150, 90}, {151, 60}, {300, 60}, {301, 30}, {9999, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(injuredPercent(c.injury), c.percent) << c.injury;
    RosterPlayer p;
    p.injury = (int16_t)c.injury;
    for (uint8_t& r : p.ratings) r = 80;
    applyInjury(p);
    for (Rating r : {kAcceleration, kAgility, kEndurance, kHands, kSpeed, kStrength})
      EXPECT_EQ(p.ratings[r], 80 * c.percent / 100) << c.injury << " rating " << r;
    EXPECT_EQ(p.ratings[kDiscipline], 80) << c.injury;
    EXPECT_EQ(p.ratings[kIntelligence], 80) << c.injury;
  }
}

TEST(FastSimRoster, BallCarriersAndReceivers) {
  auto g = makeGame();
  TeamBlock& t = g->team[0];
  // Equal HBs: the earlier is the primary back; the FB before them is the
  // secondary back, which an equal HB does not displace.
  EXPECT_EQ(t.primaryBack, 3);
  EXPECT_EQ(t.secondaryBack, 2);
  const int16_t receivers[] = {2, 3, 4, 5, 6, 7};
  for (int k = 0; k < kReceiverSlots; ++k) EXPECT_EQ(t.receivers[k], receivers[k]) << k;

  // A better HB later becomes the primary back and the one it displaces
  // the secondary back, being better than the FB now.
  t.roster[2].ratings[kStrength] = 40;
  t.roster[4].ratings[kSpeed] = 70;
  pickBallCarriers(t);
  EXPECT_EQ(t.primaryBack, 4);
  EXPECT_EQ(t.secondaryBack, 3);
  EXPECT_EQ(t.receivers[0], 4) << "hands + speed, best first";
  t.roster[4].ratings[kSpeed] = 60;
  t.roster[2].ratings[kStrength] = 60;

  // No back at all: none; a look-up of either back is then a random FB or
  // HB, and with none of those the walk from the FB row.
  int8_t positions[kRosterSize];
  std::memcpy(positions, test::kStandardPositions, sizeof positions);
  for (int8_t& p : positions)
    if (p == FB || p == HB) p = WR;
  fillTeam(t, 100, 60, positions);
  EXPECT_EQ(t.primaryBack, kNoPlayer);
  EXPECT_EQ(t.secondaryBack, kNoPlayer);
  DrawScope scope(Script::draw);
  // The FB row: no HB, then a random TE of three; the draw picks the
  // second.
  Script::set({2});
  EXPECT_EQ(findPlayerOrSubstitute(kPrimaryBack, t, 1), 6);
  EXPECT_EQ(Script::used(), 1u);
}

TEST(FastSimRoster, SubstituteWalk) {
  DrawScope scope(Script::draw);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changes;  // slot, new position (-1 empty)
    int code, n;
    std::initializer_list<int32_t> draws;
    int expected;
  } cases[] = {
      {"the second guard", {}, G, 2, {}, 12},
      {"no second guard: the one guard at random draws nothing", {{12, DE}, {15, DE}}, G, 2, {}, 11},
      {"no guard: a random C", {{11, DE}, {12, DE}, {15, DE}}, G, 2, {2}, 43},
      {"no guard or center: a random T", {{10, DE}, {11, DE}, {12, DE}, {15, DE}, {43, DE}}, G, 1, {3}, 44},
      {"no line at all: a random FB or HB", {{10, DE}, {11, DE}, {12, DE}, {13, DE}, {14, DE}, {15, DE}, {43, DE}, {44, DE}},
       G, 1, {1}, 2},
      {"a group code: nobody in the secondary, on to the CB row's S, LB", {{25, LB}, {26, LB}, {27, LB}, {28, LB}, {29, LB}, {30, LB}, {31, LB}, {41, LB}, {42, LB}},
       kSecondary, 0, {1}, 20},
      {"no kicker: the K row's random FB or HB", {{32, -1}}, K, 1, {2}, 3},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    TeamBlock& t = g->team[0];
    for (auto [slot, position] : c.changes) {
      t.roster[slot].position = (int8_t)position;
      if (position < 0) t.roster[slot].id = 0;
    }
    indexRoster(t);
    pickBallCarriers(t);
    Script::set(c.draws);
    EXPECT_EQ(findPlayerOrSubstitute(c.code, t, c.n), c.expected) << c.what;
    EXPECT_EQ(Script::used(), c.draws.size()) << c.what;
  }
}

TEST(FastSimRoster, NobodyAfterOneWholeRound) {
  auto g = makeGame();
  TeamBlock& t = g->team[0];
  int8_t kickersOnly[kRosterSize];
  for (int i = 0; i < kRosterSize; ++i) kickersOnly[i] = i == 0 ? (int8_t)K : kNoPosition;
  fillTeam(t, 100, 60, kickersOnly);
  DrawScope scope(Script::draw);
  Script::set({});
  EXPECT_EQ(findPlayerOrSubstitute(QB, t, 1), kNoPlayer);
  EXPECT_EQ(findPlayerOrSubstitute(kSecondaryBack, t, 1), kNoPlayer);
  EXPECT_EQ(findPlayerOrSubstitute(K, t, 1), 0);
  EXPECT_EQ(Script::used(), 0u);
}

TEST(FastSimRoster, OnlyARosterThatFieldsATeamPlays) {
  struct Case {
    const char* what;
    int players;    // the first n of the standard roster
    bool kickersOnly;
    bool fields;
    const char* why;
  } cases[] = {
      {"a full roster", kRosterSize, false, true, ""},
      {"eleven players", 11, false, true, ""},
      {"ten players", 10, false, false, "holds 10 players; a team needs eleven"},
      {"nobody", 0, false, false, "holds 0 players"},
      {"eleven kickers and punters", 11, true, false, "nobody who can play QB"},
  };
  for (const Case& c : cases) {
    int8_t positions[kRosterSize];
    for (int i = 0; i < kRosterSize; ++i)
      positions[i] = i >= c.players ? kNoPosition : c.kickersOnly ? (int8_t)(i % 2 ? K : P) : test::kStandardPositions[i];
    TeamBlock t;
    fillTeam(t, 100, 60, positions);
    std::string why;
    EXPECT_EQ(fieldsATeam(t, &why), c.fields) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

// Uniform rosters: every rating of the offence's team and of the
// defence's team set to one value.
void rateAll(TeamBlock& t, int rating) {
  for (RosterPlayer& p : t.roster)
    for (uint8_t& r : p.ratings) r = (uint8_t)rating;
}

TEST(FastSimRoster, TouchdownChancesFollowTheEdgeOfTheUnits) {
  struct Case {
    int offence, defence;
    int sign;  // of both edges
  } cases[] = {
      {65, 65, 0}, {70, 60, 1}, {99, 1, 1}, {60, 70, -1}, {1, 99, -1}, {99, 65, 1}, {1, 65, -1},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    TeamBlock& t = g->team[0];
    TeamBlock& o = g->team[1];
    rateAll(t, c.offence);
    rateAll(o, c.defence);
    computeTeamChances(t, o);
    for (int edge : {(int)t.runEdge, (int)t.passEdge}) {
      // Equal rosters leave at most the small gap of the league's offence
      // and defence averages; the edge never passes its bound.
      if (c.sign == 0) EXPECT_LE(std::abs(edge), 15) << c.offence << " v " << c.defence;
      else EXPECT_GT(edge * c.sign, 15) << c.offence << " v " << c.defence;
      EXPECT_LT(std::abs(edge), kEdgeKnee) << c.offence << " v " << c.defence;
    }
    // A stronger side scores more than the start chances, a weaker less:
    // strong units never lose chances for being strong.
    for (int k = 0; k < kChances; ++k) {
      EXPECT_GE(t.chances[k], 5);
      EXPECT_LE(t.chances[k], 900);
      if (c.sign > 0) { EXPECT_GE(t.chances[k], kStartChances[k]) << c.offence << " v " << c.defence << " " << k; }
      if (c.sign < 0) { EXPECT_LT(t.chances[k], kStartChances[k]) << c.offence << " v " << c.defence << " " << k; }
    }
  }
  // The same gap up and down moves a chance by the same ratio (below the
  // bound of 900).
  auto g = makeGame();
  rateAll(g->team[0], 75);
  rateAll(g->team[1], 55);
  computeTeamChances(g->team[0], g->team[1]);
  computeTeamChances(g->team[1], g->team[0]);
  const double up = (double)g->team[0].chances[kRunChance] / kStartChances[kRunChance];
  const double down = (double)g->team[1].chances[kRunChance] / kStartChances[kRunChance];
  EXPECT_NEAR(up * down, 1.0, 0.15);
  // A better passer or receiver adds to the passing edge, a better defender
  // takes from it.
  struct Change {
    const char* what;
    int side, from, to;
    int sign;
  } changes[] = {{"quarterbacks", 0, 0, 1, 1}, {"receivers", 0, 5, 9, 1}, {"defensive backs", 1, 25, 31, -1}};
  for (const Change& c : changes) {
    auto h = makeGame();
    rateAll(h->team[0], 65);
    rateAll(h->team[1], 65);
    computeTeamChances(h->team[0], h->team[1]);
    const int before = h->team[0].passEdge;
    for (int s = c.from; s <= c.to; ++s)
      for (uint8_t& r : h->team[c.side].roster[s].ratings) r = 90;
    computeTeamChances(h->team[0], h->team[1]);
    EXPECT_GT((h->team[0].passEdge - before) * c.sign, 0) << c.what;
  }
}

// ---- play counts ----------------------------------------------------------------------------

TEST(FastSimModel, PlayCountsByQuarterLengthAndShare) {
  struct Case {
    int qtr, totalIndex, shareIndex, total, home;
  } cases[] = {
      {0, 60, 0, 40, 14},     // 120 / 3 = 40, 35 % of it 14
      {1, 60, 99, 80, 52},    // 120 * 2 / 3, 65 %
      {2, 60, 50, 120, 60},   // 50 %
      {2, 0, 0, 106, 37},
      {2, 219, 99, 150, 97},
  };
  DrawScope scope(Script::draw);
  for (const Case& c : cases) {
    auto g = makeGame();
    g->qtrLength = (int16_t)c.qtr;
    // The two rush percentages draw their Random(0, 8) after the counts.
    Script::set({c.totalIndex, c.shareIndex, 4, 8});
    drawPlayCounts(*g);
    EXPECT_EQ(g->totalPlays, c.total);
    EXPECT_EQ(g->team[0].plays, c.home);
    EXPECT_EQ(g->team[1].plays, c.total - c.home);
    // Everybody alike: A = B, 50 %, less the cut of the run share.
    EXPECT_EQ(g->team[0].rushPercent, 50 - kRunShareCut);
    EXPECT_EQ(g->team[1].rushPercent, 54 - kRunShareCut);
    EXPECT_EQ(Script::used(), 4u);
  }
}

TEST(FastSimModel, DepthValues) {
  struct Case {
    int a, b, value;
  } cases[] = {{kShort, kShort, -7}, {kLong, kLong, -7}, {kShort, kMedium, -4}, {kLong, kMedium, -4},
               {kShort, kLong, -1}, {kLong, kShort, -1}};
  for (const Case& c : cases) EXPECT_EQ(depthValue(c.a, c.b), c.value) << c.a << " " << c.b;
}

// ---- scripted plays: the records and the draws each takes ------------------------------------

TEST(FastSimModel, ScriptedRunPassPuntKickoffAndFumble) {
  DrawScope scope(Script::draw);
  auto g = makeGame();
  TeamBlock& home = g->team[0];
  TeamBlock& road = g->team[1];

  // Run: primary back (103), no fumble, 4 + 2 + 1 = 7 yards, no score, a
  // random DE, DT or LB of twelve makes the tackle (the first, 216).
  Script::set({10, 50, keyFor(kRunYards, 4), 500, 1});
  simulateRun(*g, home, road, 0, 2);
  EXPECT_EQ(Script::used(), 5u);
  EXPECT_EQ(countersOf(find(home, 103, kRushing)), (std::vector<uint16_t>{1, 7, 7, 0}));
  EXPECT_EQ(countersOf(find(road, 216, kTackles)), (std::vector<uint16_t>{1}));
  EXPECT_EQ(home.rushYards, 7);

  // Pass: short against medium, no rush, receiver slot 1 (103), the second
  // of five CBs covers, B 40: 2 + 2 - 2 - 4 + 40 = 38, complete for 12;
  // no score, LB1 (220) tackles.
  Script::set({10, 70, 50, kReceiverLooks[0], 10, 2, 40, keyFor(kPassYards[kShort], 12), 500, 45});
  simulatePassPlay(*g, home, road, 0);
  EXPECT_EQ(Script::used(), 10u);
  EXPECT_EQ(countersOf(find(home, 100, kPassing)), (std::vector<uint16_t>{1, 12, 12, 0, 1, 0, 0, 0}));
  EXPECT_EQ(countersOf(find(home, 103, kReceiving)), (std::vector<uint16_t>{1, 12, 12, 0}));
  EXPECT_EQ(countersOf(find(road, 220, kTackles)), (std::vector<uint16_t>{1}));
  EXPECT_EQ(home.passYards, 12);

  // Punt: 33 + 2 yards by P1 (133); a random HB of three (203) returns it
  // 6 + 5 yards; no fumble; S1 (129) tackles.
  Script::set({30, 2, 60, 1, 80, keyFor(kRunYards, 6), 50, 20});
  simulatePunts(*g, 1, home, road);
  EXPECT_EQ(Script::used(), 8u);
  EXPECT_EQ(countersOf(find(home, 133, kPunting)), (std::vector<uint16_t>{1, 35, 35, 0, 0, 1, 11, 0}));
  EXPECT_EQ(countersOf(find(road, 203, kPuntReturns)), (std::vector<uint16_t>{1, 11, 11, 0, 0}));
  EXPECT_EQ(countersOf(find(home, 129, kTackles)), (std::vector<uint16_t>{1}));

  // Kickoff: HB1 or HB2, the coin gives HB2 (204); returned, 10 yards from
  // the short-pass table, four times as far; no fumble; LB2 (121) tackles.
  Script::set({77, 60, 50, keyFor(kPassYards[kShort], 10), 50, 40});
  simulateKickoffReturns(*g, 1, home, road);
  EXPECT_EQ(Script::used(), 6u);
  EXPECT_EQ(countersOf(find(road, 204, kKickoffReturns)), (std::vector<uint16_t>{1, 40, 40, 0}));
  EXPECT_EQ(countersOf(find(home, 121, kTackles)), (std::vector<uint16_t>{1}));

  // Fumble of 103 at 5 yards: not out of bounds, not his own; table M: a
  // random CB of five (227) recovers; the tackler key 20 + 49 = 69 names
  // TE1 (105); returned 3 yards, no score.
  Script::set({10, 30, 37, 3, 20, 10, keyFor(kRunYards, 3), 50});
  fumble(*g, 5, home, road, 3, 0);
  EXPECT_EQ(Script::used(), 8u);
  EXPECT_EQ(countersOf(find(road, 227, kFumbleRecoveries)), (std::vector<uint16_t>{1, 3, 3, 0}));
  EXPECT_EQ(countersOf(find(home, 105, kTackles)), (std::vector<uint16_t>{1}));
  EXPECT_EQ(home.fumblesLost, 1);
  EXPECT_EQ(countersOf(find(home, kTeamRecordId, kTeamRecord))[kFumblesLostWord], 1);
  EXPECT_EQ(road.rushYards, 3);
  EXPECT_FALSE(Script::overrun);
}

TEST(FastSimModel, ConditionsDrawOnlyWhatTheyNeed) {
  DrawScope scope(Script::draw);
  struct Case {
    const char* what;
    bool fumbles;
    std::initializer_list<int32_t> draws;
  } cases[] = {
      // carrier, [fumble test], yards, score test, tackler group pick
      {"fumbles off: no fumble draw", false, {10, keyFor(kRunYards, 4), 500, 1}},
      {"fumbles on: the fumble draw", true, {10, 50, keyFor(kRunYards, 4), 500, 1}},
      // a loss: no score draw
      {"a loss makes no score draw", false, {10, keyFor(kRunYards, -5), 1}},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    g->rules.fumbles = c.fumbles;
    Script::set(c.draws);
    simulateRun(*g, g->team[0], g->team[1], 0, 0);
    EXPECT_EQ(Script::used(), c.draws.size()) << c.what;
  }
  // The pass: the not-thrown draw only when there is a rush; a long pass
  // is rushed more often.
  struct PassCase {
    const char* what;
    std::initializer_list<int32_t> draws;
    int sacks;
    uint16_t sacker;
  } passes[] = {
      {"short, no rush: thrown, and away (98)", {10, 10, kPassRush, 98}, 0, 0},
      // sacked: the score, the loss, the sacker's draw (and his pick)
      {"long, rushed, not thrown (62), sacked by DE1", {90, 10, kLongPassRush - 1, 62, 0, 0, 0}, 1, 216},
      {"sacked by DE2", {90, 10, kLongPassRush - 1, 62, 0, 0, 12}, 1, 217},
      {"sacked by the second of the front seven", {90, 10, kLongPassRush - 1, 62, 0, 0, 22, 2}, 1, 217},
      {"long, rushed, thrown (63), away", {90, 10, kLongPassRush - 1, 63, 99}, 0, 0},
  };
  for (const PassCase& c : passes) {
    auto g = makeGame();
    Script::set(c.draws);
    simulatePassPlay(*g, g->team[0], g->team[1], 0);
    EXPECT_EQ(Script::used(), c.draws.size()) << c.what;
    EXPECT_EQ(g->team[1].sacks, c.sacks) << c.what;
    if (c.sacker) { EXPECT_EQ(countersOf(find(g->team[1], c.sacker, kSacks)), (std::vector<uint16_t>{1})) << c.what; }
  }
}

TEST(FastSimModel, TheQuarterbacksLookPicksTheReceiverSlot) {
  DrawScope scope(Script::draw);
  // The fixture's receiver slots hold ids 102 to 107. Each look: its
  // draws up to the pass score (a CB covers, B 50: an incomplete long
  // pass), the receiver whose record it opens.
  struct Case {
    const char* what;
    std::initializer_list<int32_t> draws;
    uint16_t receiver;
  } cases[] = {
      {"first look", {0, 10, 1, 50}, 102},
      {"the last of the first look", {kReceiverLooks[0] - 1, 10, 1, 50}, 102},
      {"the second slot's first", {kReceiverLooks[0], 10, 1, 50}, 103},
      {"the third slot's last", {kReceiverLooks[2] - 1, 10, 1, 50}, 104},
      {"the sixth slot's last", {kReceiverLooks[5] - 1, 10, 1, 50}, 107},
      {"past the looks: a slot drawn, the fifth", {kReceiverLooks[5], 4, 10, 1, 50}, 106},
      {"the last before the throw away, the first drawn", {97, 0, 10, 1, 50}, 102},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    std::vector<int32_t> draws = c.draws;
    draws.push_back(keyFor(kPassYards[kLong], 30));
    Script::values = draws;
    Script::next = 0;
    simulatePass(*g, kLong, kLong, g->team[0], g->team[1], 0, 0);
    EXPECT_EQ(Script::used(), draws.size()) << c.what;
    EXPECT_NE(find(g->team[0], c.receiver, kReceiving), nullptr) << c.what;
    for (uint16_t id = 102; id <= 107; ++id) {
      if (id != c.receiver) { EXPECT_EQ(find(g->team[0], id, kReceiving), nullptr) << c.what << ": " << id; }
    }
  }
  // The looks rise, the first the longest.
  for (int k = 1; k < kReceiverSlots; ++k) {
    EXPECT_LT(kReceiverLooks[k - 1], kReceiverLooks[k]);
    EXPECT_GE(kReceiverLooks[0], kReceiverLooks[k] - kReceiverLooks[k - 1]);
  }
  EXPECT_LE(kReceiverLooks[kReceiverSlots - 1], 98);
}

TEST(FastSimModel, NoScoreTheYardsOfItsDriveDoNotReach) {
  DrawScope scope(Script::draw);
  // A 12-yard run with the score draw at 0: a touchdown only when the
  // drive reaches.
  struct Case {
    int driveBefore;
    bool scores;
  } cases[] = {{0, false}, {kTouchdownDrive - 13, false}, {kTouchdownDrive - 12, true}, {kTouchdownDrive, true}};
  for (const Case& c : cases) {
    auto g = makeGame();
    g->rules.fumbles = 0;
    g->team[0].driveYards = (int16_t)c.driveBefore;
    std::vector<int32_t> draws = {10, keyFor(kRunYards, 11), 0};
    if (!c.scores) draws.push_back(1);  // the tackler
    Script::values = draws;
    Script::next = 0;
    simulateRun(*g, g->team[0], g->team[1], 0, 0);
    EXPECT_EQ(Script::used(), draws.size()) << c.driveBefore;
    EXPECT_EQ(g->team[0].touchdowns, c.scores ? 1 : 0) << c.driveBefore;
    EXPECT_EQ(g->team[0].driveYards, c.scores ? 0 : c.driveBefore + 12) << c.driveBefore;
  }
  // Kicks at goal: no more than the spare yards reach.
  DrawScope real(RandomRange);
  SeedRandom(7);
  for (int spare : {0, kFieldGoalDrive - 1, 2 * kFieldGoalDrive}) {
    for (int i = 0; i < 50; ++i) {
      auto g = makeGame();
      TeamBlock& t = g->team[0];
      t.plays = 70;
      t.rushYards = (int16_t)spare;
      simulateSpecialTeams(*g, t, g->team[1]);
      const std::vector<uint16_t> kicks = countersOf(find(t, 132, kFieldGoals));
      int attempts = 0;
      for (int r = 1; r <= 5; ++r) attempts += kicks[r] >> 8;
      EXPECT_LE(attempts, spare / kFieldGoalDrive) << spare;
    }
  }
}

TEST(FastSimModel, QuarterbackScrambleScoresOnZeroToTwentyThreeEvenWithALoss) {
  DrawScope scope(Script::draw);
  struct Case {
    int draw, spell;
    bool scores;
  } cases[] = {{0, 0, true}, {23, 0, true}, {24, 0, false}, {0, 3, false}};
  for (const Case& c : cases) {
    auto g = makeGame();
    std::vector<int32_t> draws = {90, 10, kLongPassRush - 1, 0, 29, 50, 9999, c.draw};
    if (!c.scores) draws.push_back(5);  // the tackler of a long pass: LB1
    Script::values = draws;
    Script::next = 0;
    // The drive has come far enough for a score, loss and all.
    g->team[0].driveYards = kTouchdownDrive + 10;
    simulatePassPlay(*g, g->team[0], g->team[1], c.spell);
    EXPECT_EQ(Script::used(), draws.size()) << c.draw;
    EXPECT_EQ(g->team[0].touchdowns, c.scores ? 1 : 0) << c.draw;
    const std::vector<uint16_t> rushing = countersOf(find(g->team[0], 100, kRushing));
    ASSERT_EQ(rushing.size(), 4u);
    EXPECT_EQ((int16_t)rushing[kYards], -10);
    EXPECT_EQ(rushing[kTouchdowns], c.scores ? 1 : 0);
  }
}

TEST(FastSimModel, NoRunOrPassScoresForElevenPlaysAfterAScoreButReturnsDo) {
  // Every run and every completed pass would score: 99-yard gains, score
  // draws of 20 (below the run's 30 and the short pass's 90).
  Rule::rule = [](int32_t low, int32_t high) -> int32_t {
    if (low == 0 && high == 999) return 20;
    if (low == 0 && high == 9999) return 0;
    if (low == 0 && high == 99) return 50;
    if (low == 0 && high == 29) return 15;
    if (low == 0 && high == 8) return 4;
    return low;
  };
  DrawScope scope(Rule::draw);
  struct Case {
    int plays, runs, passes;
  } cases[] = {{24, 12, 12}, {25, 12, 13}, {26, 13, 13}, {50, 25, 25}};
  for (const Case& c : cases) {
    auto g = makeGame();
    g->team[0].plays = (int16_t)c.plays;
    g->team[0].rushPercent = 50;
    ASSERT_EQ(rushingPlays(g->team[0]), c.runs);
    simulateTeamPlays(*g, 0);
    int runScores = 0, passScores = 0;
    for (const StatNode* n = g->team[0].stats.first; n; n = n->next) {
      if (n->type == kRushing) runScores += n->counters[kTouchdowns];
      if (n->type == kReceiving) passScores += n->counters[kTouchdowns];
    }
    // Plays 1, 13, 25 ... of each kind score; the passes start afresh.
    EXPECT_EQ(runScores, (c.runs + 11) / 12) << c.plays;
    EXPECT_EQ(passScores, (c.passes + 11) / 12) << c.plays;
  }
  // Returns are not held back: the same rule scores every returned
  // kickoff of 76 yards or more.
  Rule::rule = [](int32_t low, int32_t high) -> int32_t {
    if (low == 0 && high == 9999) return 0;  // 99 yards
    if (low == 0 && high == 99) return 50;
    return low;
  };
  auto g = makeGame();
  simulateKickoffReturns(*g, 3, g->team[0], g->team[1]);
  EXPECT_EQ(g->team[1].touchdowns, 3);
}

TEST(FastSimModel, RulesOffMeanNoneOfTheirEvents) {
  SeedRandom(11);
  for (int rule = 0; rule < 2; ++rule) {
    for (int n = 0; n < 60; ++n) {
      auto g = makeGame(50 + n % 40);
      g->rules.fumbles = rule != 0;
      g->rules.interceptions = rule != 1;
      simulateGame(*g);
      for (const TeamBlock& t : g->team) {
        if (rule == 0) {
          EXPECT_EQ(records(t, kFumbles), 0);
          EXPECT_EQ(records(t, kFumbleRecoveries), 0);
          EXPECT_EQ(t.fumblesLost, 0);
        } else {
          EXPECT_EQ(records(t, kInterceptions), 0);
          EXPECT_EQ(t.interceptions, 0);
        }
      }
    }
  }
}

TEST(FastSimModel, EveryKickerHasAFieldGoalRecordAndFieldGoalsCountByRange) {
  DrawScope scope(Script::draw);
  auto g = makeGame();
  TeamBlock& t = g->team[0];
  Script::set({});
  simulateFieldGoals(*g, 0, t);
  EXPECT_EQ(countersOf(find(t, 132, kFieldGoals)), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0}));
  // Three from 20-29 (range draws 5-35), two made: 0x0302.
  Script::set({5, 10, 5, 35, 89, 2, 10, 90});
  simulateFieldGoals(*g, 3, t);
  EXPECT_EQ(Script::used(), 8u);
  const std::vector<uint16_t> kicks = countersOf(find(t, 132, kFieldGoals));
  EXPECT_EQ(kicks[2], 0x0302);
  EXPECT_EQ(kicks[0], 25);
  EXPECT_EQ(t.fieldGoals, 2);
}

TEST(FastSimModel, PointsArePlacedEvenWhereNoQuarterMeetsTheCaps) {
  SeedRandom(3);
  for (int touchdowns : {0, 5, 12, 29, 40}) {
    auto g = makeGame();
    g->team[0].touchdowns = (int16_t)touchdowns;
    g->team[1].fieldGoals = 9;
    simulateConversions(*g);
    const StatNode* kicks = find(g->team[0], 132, kExtraPoints);
    int made = kicks ? kicks->counters[kKickMade] : 0;
    for (const StatNode* n = g->team[0].stats.first; n; n = n->next)
      if (n->type == kTwoPoint) made += 2 * n->counters[kKickMade];
    EXPECT_EQ(teamScore(g->team[0]), 6 * touchdowns + made) << touchdowns;
    EXPECT_EQ(teamScore(g->team[1]), 27) << touchdowns;
    EXPECT_EQ(g->team[0].periods[4] + g->team[1].periods[4], 0);
  }
  // None of the four quarters fits: the fewest points, the earliest of
  // equals, without a draw.
  DrawScope scope(Script::draw);
  auto g = makeGame();
  // Combined 60, 66, 50, 50; the second quarter's road score is at the cap.
  const uint8_t home[4] = {50, 30, 45, 30}, road[4] = {10, 36, 5, 20};
  std::memcpy(g->team[0].periods, home, 4);
  std::memcpy(g->team[1].periods, road, 4);
  Script::set({});
  EXPECT_EQ(placePoints(*g, 36, 42), 2);
  g->team[0].periods[2] = 46;
  EXPECT_EQ(placePoints(*g, 36, 42), 3);
  EXPECT_EQ(Script::used(), 0u);
}

TEST(FastSimModel, OvertimeIsAlwaysItsOwnPeriod) {
  DrawScope scope(Script::draw);
  struct Case {
    const char* what;
    int homePlays, roadPlays, qtr, total;
    std::initializer_list<int32_t> draws;
    int side, points, quarter;
  } cases[] = {
      // more plays at home: a field goal (range 30 .. 39)
      {"a field goal of the side with more plays", 66, 64, 2, 130, {10, 40, 5}, 0, 3, 4},
      // a touchdown run by the primary back
      {"a touchdown run", 60, 71, 2, 131, {50, 10, keyFor(kRunYards, 12)}, 1, 7, 4},
      // equal plays: the road team; a touchdown run of -4 yards drawn
      // still gains 1
      {"equal plays, a short game", 20, 20, 0, 40, {50, 10, keyFor(kRunYards, -4)}, 1, 7, 4},
      {"a field goal from 50", 61, 70, 1, 131, {0, 95, 4}, 1, 3, 4},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    g->team[0].plays = (int16_t)c.homePlays;
    g->team[1].plays = (int16_t)c.roadPlays;
    g->qtrLength = (int16_t)c.qtr;
    g->totalPlays = (int16_t)c.total;
    Script::set(c.draws);
    simulateOvertime(*g);
    EXPECT_EQ(Script::used(), c.draws.size()) << c.what;
    EXPECT_EQ(g->team[c.side].periods[c.quarter], c.points) << c.what;
    EXPECT_EQ(teamScore(g->team[c.side]), c.points) << c.what;
    EXPECT_EQ(periodCount(*g), c.quarter == 4 ? 5 : 4) << c.what;
    const uint16_t kicker = (uint16_t)((c.side ? 200 : 100) + 32);
    if (c.points == 7) {
      EXPECT_EQ(countersOf(find(g->team[c.side], kicker, kExtraPoints)), (std::vector<uint16_t>{1, 1})) << c.what;
      const std::vector<uint16_t> run = countersOf(find(g->team[c.side], (uint16_t)(kicker - 29), kRushing));
      ASSERT_EQ(run.size(), 4u) << c.what;
      EXPECT_GE((int16_t)run[kYards], 1) << c.what;
      EXPECT_EQ(run[kTouchdowns], 1) << c.what;
    }
  }
}

// ---- the store ----------------------------------------------------------------------------------

TEST(FastSimStore, RecordsComeZeroedAtTheFrontAndOnceEach) {
  auto g = makeGame();
  TeamBlock& t = g->team[0];
  StatNode* a = statRecord(*g, t, 3, kRushing);
  StatNode* b = statRecord(*g, t, 5, kReceiving);
  StatNode* c = statRecord(*g, t, 3, kReceiving);
  EXPECT_EQ(statRecord(*g, t, 3, kRushing), a);
  EXPECT_EQ(t.stats.first, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(t.stats.count, 3);
  for (StatNode* n : {a, b, c})
    for (int i = 0; i < kStatWords[n->type]; ++i) EXPECT_EQ(n->counters[i], 0);
  EXPECT_EQ(statRecord(*g, t, kNoPlayer, kTackles), nullptr);
  // A player on the roster twice has one record.
  t.roster[40].id = t.roster[3].id;
  indexRoster(t);
  EXPECT_EQ(statRecord(*g, t, 40, kRushing), a);
  freeStats(*g);
  EXPECT_EQ(t.stats.count, 0);
  EXPECT_EQ(g->arena.Blocks(), 0);
}

TEST(FastSimStore, ArenaBlocks) {
  StatArena arena;
  size_t taken = 0;
  int blocks = 0;
  for (int i = 0; i < 2000; ++i) {
    const size_t size = StatNodeSize(i % kStatTypes);
    auto* p = static_cast<uint8_t*>(arena.Alloc(size));
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(p[k], 0);
    std::memset(p, 0xAB, size);
    taken += size;
    blocks = arena.Blocks();
  }
  EXPECT_GE(blocks, (int)(taken / StatArena::kBlockBytes) + 1);
  EXPECT_LE(blocks, (int)(taken / (StatArena::kBlockBytes - 64)) + 1);
  arena.Free();
  EXPECT_EQ(arena.Blocks(), 0);
}

// ---- the block ------------------------------------------------------------------------------------

uint16_t word(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }

TEST(FastSimBlock, RecordCountsAndTheOrderOfTheList) {
  auto g = makeGame();
  g->rules.penalties = 0;
  g->rules.injuries = 0;
  TeamBlock& home = g->team[0];
  // The team record and 20 player records.
  for (int slot = 0; slot < 20; ++slot) statRecord(*g, home, slot, kTackles)->counters[0] = (uint16_t)slot;
  teamRecord(*g, home);
  home.plays = g->team[1].plays = 60;
  g->totalPlays = 120;
  std::vector<uint8_t> out;
  DrawScope scope(Script::draw);
  Script::set({});
  buildGameResult(out, *g);
  EXPECT_EQ(Script::used(), 0u) << "no penalties, no injuries, no overtime: nothing drawn";
  ASSERT_GE(out.size(), 14u + 28u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], 0);
  EXPECT_EQ(out[3], 4);
  const size_t counts = 14 + 2 * 11;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(word(out, counts + 2 * i), 20) << i;
  // The records from the front of the list: the last made first.
  size_t at = counts + 6;
  for (int slot = 19; slot >= 0; --slot) {
    EXPECT_EQ(word(out, at), 17);
    EXPECT_EQ(word(out, at + 2), 17);
    EXPECT_EQ(word(out, at + 4), 100 + slot);
    EXPECT_EQ(word(out, at + 6), kTackles);
    EXPECT_EQ(word(out, at + 8), slot);
    at += 10;
  }
  // The road team: its team record made by the statistics, no others.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(word(out, at + 22 + 2 * i), 0);
  at += 28;
  // Injuries off: two zero words end the block.
  ASSERT_EQ(out.size(), at + 4);
  EXPECT_EQ(word(out, at), 0);
  EXPECT_EQ(word(out, at + 2), 0);

  handoff::GdoBlock read;
  std::string error;
  ASSERT_TRUE(handoff::ReadGdo(out.data(), out.size(), &read, &error)) << error;
  EXPECT_EQ(read.team[0].lines.size(), 20u);
  EXPECT_EQ(read.team[1].lines.size(), 0u);
  ASSERT_EQ(read.injuryLists.size(), 2u);
}

TEST(FastSimBlock, TeamStatisticsAndTimeOfPossession) {
  auto g = makeGame();
  TeamBlock& home = g->team[0];
  TeamBlock& road = g->team[1];
  home.plays = 70;
  home.rushPercent = 40;  // R 28, P 42
  road.plays = 50;
  road.rushPercent = 50;  // R 25, P 25
  home.sacks = 3;
  road.sacks = 1;
  home.fumblesLost = 2;
  g->totalPlays = 120;
  g->qtrLength = 2;
  home.periods[4] = 3;  // an overtime score: the home team's extra seconds
  DrawScope scope(Script::draw);
  // home: penalty rate key 0 (135), yards key 29 (70), overtime 100;
  // road: rate key 29 (70), yards key 0 (95); penalty first downs: d keys
  // 0 (55) for home, 29 (25) for road.
  Script::set({0, 29, 100, 29, 0, 0, 29});
  computeTeamStats(*g, 0);
  computeTeamStats(*g, 1);
  penaltyFirstDowns(*g, 0);
  penaltyFirstDowns(*g, 1);
  EXPECT_EQ(Script::used(), 7u);
  const std::vector<uint16_t> h = countersOf(find(home, kTeamRecordId, kTeamRecord));
  const std::vector<uint16_t> r = countersOf(find(road, kTeamRecordId, kTeamRecord));
  // Home: 28 * 226 / 1000, 42 * 326 / 1000; the road's 28 penalty yards /
  // 55; 45 * 288 / 1000 + 28 * 124 / 1000, 45 * 101 / 1000 + 28 * 60 / 1000;
  // 10 * 104 / 1000, 1 * 479 / 1000; 135 * 73 / 1000 penalties of 70 / 10
  // yards each; 70 * 3600 / 120 + 100 seconds; two fumbles lost.
  EXPECT_EQ(h, (std::vector<uint16_t>{6, 13, 0, 12 + 3, 4 + 1, 1, 0, 9, 63, 2200, 2}));
  // Road: 25 * 226 / 1000, 25 * 326 / 1000, 63 / 25; 26 * 288 / 1000 +
  // 25 * 124 / 1000, 26 * 101 / 1000 + 25 * 60 / 1000; 7 * 104 / 1000;
  // 70 * 51 / 1000 penalties of 95 / 10 yards; 3600 - 2100.
  EXPECT_EQ(r, (std::vector<uint16_t>{5, 8, 2, 7 + 3, 2 + 1, 0, 0, 3, 28, 1500, 0}));
}

TEST(FastSimBlock, Injuries) {
  DrawScope scope(Script::draw);
  struct Case {
    const char* what;
    std::initializer_list<int32_t> draws;
    std::vector<uint16_t> words;
  } cases[] = {
      {"no injury: a count of 0", {24}, {0}},
      // one: a QB (position 0), the one of lower endurance (slot 1), 76 + 0
      {"one QB", {25, 0, 0, 0}, {1, 101, 76}},
      // two: an FB, then an HB of the same group again drawn, then a DE;
      // the backs' lowest endurance among equals is the earlier
      {"two of two groups", {58, 1, 45, 7, 2, 8, 97}, {2, 102, 151 + 7, 116, 9999}},
      // three: no CB healthy, {0, 0}, which keeps nobody's group; then an S;
      // then a CB again, whose group the S now holds, and a QB
      {"a position with nobody healthy", {83, 11, 12, 70, 5, 11, 0, 3, 10}, {3, 0, 0, 129, 231, 101, 86}},
  };
  for (const Case& c : cases) {
    auto g = makeGame();
    TeamBlock& t = g->team[0];
    t.roster[1].ratings[kEndurance] = 50;  // the second QB tires first
    // Nobody healthy at K... and no CB healthy.
    for (int s : {25, 26, 27, 28, 41}) t.roster[s].injury = 40;
    Script::set(c.draws);
    std::vector<uint8_t> out;
    writeInjuries(out, t);
    EXPECT_EQ(Script::used(), c.draws.size()) << c.what;
    std::vector<uint16_t> words;
    for (size_t i = 0; i + 1 < out.size(); i += 2) words.push_back(word(out, i));
    EXPECT_EQ(words, c.words) << c.what;
  }
}

TEST(FastSimBlock, InjuryValuesNeverReachTheTopOfTheirRange) {
  DrawScope scope(Script::draw);
  struct Case {
    int range, offset;
    uint16_t value;
  } cases[] = {{0, 0, 76},      {39, 72, 148},  {40, 0, 151},  {59, 72, 223}, {60, 147, 373},
               {75, 147, 523},  {85, 147, 673}, {93, 597, 1273}, {97, -1, 9999}, {99, -1, 9999}};
  for (const Case& c : cases) {
    if (c.offset >= 0) Script::set({c.range, c.offset});
    else Script::set({c.range});
    EXPECT_EQ(drawInjuryValue(), c.value) << c.range;
  }
}

TEST(FastSimBlock, ZeroRecordsOfThrownPassesKickersAndPuntReturners) {
  DrawScope scope(Script::draw);
  auto g = makeGame();
  TeamBlock& home = g->team[0];
  TeamBlock& road = g->team[1];
  // Incomplete: long, to slot 0 (102); B 50 with o = 2 + 2 - 2 - 7 + 50 = 45, not below 28.
  Script::set({0, 10, 1, 50, keyFor(kPassYards[kLong], 30)});
  simulatePass(*g, kLong, kLong, home, road, 0, 0);
  EXPECT_EQ(countersOf(find(home, 102, kReceiving)), (std::vector<uint16_t>{0, 0, 0, 0}));
  // Intercepted: short, B 99; interceptions on.
  Script::set({kReceiverLooks[0], 10, 1, 99, keyFor(kPassYards[kShort], 7), keyFor(kRunYards, 0), 50, 5});
  simulatePass(*g, kShort, kShort, home, road, 0, 0);
  EXPECT_EQ(countersOf(find(home, 103, kReceiving)), (std::vector<uint16_t>{0, 0, 0, 0}));
  EXPECT_EQ(countersOf(find(road, 225, kInterceptions)), (std::vector<uint16_t>{1, 10, 10, 0}));
  EXPECT_EQ(home.interceptions, 1);
  // A punt not returned: its returner's record.
  Script::set({0, 0, 0, 1, 20});
  simulatePunts(*g, 1, home, road);
  EXPECT_EQ(countersOf(find(road, 207, kPuntReturns)), (std::vector<uint16_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(countersOf(find(home, 133, kPunting))[kPuntsInside20], 0) << "r 20 is not inside the 20";
  Script::set({0, 0, 0, 1, 10});
  simulatePunts(*g, 1, home, road);
  EXPECT_EQ(countersOf(find(home, 133, kPunting))[kPuntsInside20], 1);
  // The eighth punting word is written as 0.
  std::vector<uint8_t> out;
  writeStatEvents(out, home.stats);
  bool sawPunting = false;
  for (size_t at = 0; at < out.size();) {
    const uint16_t type = word(out, at + 6);
    if (type == kPunting) {
      sawPunting = true;
      EXPECT_EQ(word(out, at + 8 + 2 * kPuntsInside20), 0);
    }
    at += 8 + 2 * kStatWords[type];
  }
  EXPECT_TRUE(sawPunting);
}

// ---- a whole game -----------------------------------------------------------------------------------

std::string goldenPath() { return std::string(RIDGEBACK_SOURCE_DIR) + "/hurryup/testdata/seeded_game.gdo"; }

// Two fixture teams of mixed ratings, seed 5.
std::vector<uint8_t> seededGame() {
  auto g = makeGame();
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < kRosterSize; ++i)
      for (int r = 0; r < kRatings; ++r)
        g->team[side].roster[i].ratings[r] = (uint8_t)(40 + (i * 7 + r * 13 + side * 29) % 55);
  for (TeamBlock& t : g->team) pickBallCarriers(t);
  SeedRandom(5);
  simulateGame(*g);
  std::vector<uint8_t> out;
  buildGameResult(out, *g);
  return out;
}

TEST(FastSimGame, SeededGameMatchesTheBlockKeptBesideTheTest) {
  const std::vector<uint8_t> block = seededGame();
  if (std::getenv("RIDGEBACK_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath(), std::ios::binary).write((const char*)block.data(), (std::streamsize)block.size());
    GTEST_SKIP() << "wrote " << goldenPath();
  }
  std::ifstream in(goldenPath(), std::ios::binary);
  ASSERT_TRUE(in) << goldenPath();
  const std::vector<uint8_t> kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(block.size(), kept.size());
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], kept[i]) << "byte " << i;
  EXPECT_EQ(seededGame(), block) << "the same seed, the same game";
}

}  // namespace
}  // namespace fastsim
