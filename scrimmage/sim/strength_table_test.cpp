// A shipped team's every rating changed in the working folder, and the
// share of its games it wins against the rest of its league.
#include "strength_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "box_check.h"
#include "game_driver.h"
#include "game_in.h"
#include "headless_services.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

class Strength : public shipped::ShippedFolder {
 protected:
  // The strength the game reads for a league team, through a driver's roster.
  int StrengthOf(int team) {
    const int other = team == 1 ? 2 : 1;
    EXPECT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", team}, {"ROSTA97", other}, 2, nullptr));
    GameIn in;
    std::string error;
    EXPECT_TRUE(ReadGameIn("game.in", &in, &error)) << error;
    auto g = std::make_unique<GameDriver>(frame, presentation);
    EXPECT_TRUE(g->BeginUnattendedGame(in.setup, 1, in.firstHalfPlans, &error)) << error;
    for (int t = 0; t < 2; ++t)
      if (g->setup.team[t].teamId == team) return RosterStrength(g->rosters[t]);
    ADD_FAILURE() << "team " << team << " is not in the game";
    return 0;
  }
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

TEST_F(Strength, TheChangesReachThePlayerFileAndAreUndone) {
  const int shipped = StrengthOf(1), neighbour = StrengthOf(2);
  EXPECT_GT(shipped, 10);
  EXPECT_LT(shipped, 990);
  {
    StrengthTable table("ROSTA97", 1, 30);
    std::string error;
    ASSERT_TRUE(table.Load(&error)) << error;
    ASSERT_GE(table.shipped().size(), 40u);
    struct Case {
      RatingChange change;
      int lowest, highest;  // every changed rating within
    } cases[] = {{kStrengthChanges[0], 1, 1}, {kStrengthChanges[4], 99, 99}, {{"low", 0, -98}, 1, 1},
                 {{"high", 0, 98}, 99, 99}};
    for (const Case& c : cases) {
      ASSERT_TRUE(table.Apply(c.change, &error)) << error;
      const auto now = table.Current(&error);
      ASSERT_EQ(now.size(), table.shipped().size()) << error;
      for (size_t i = 0; i < now.size(); ++i)
        for (int r = 0; r < kRatings; ++r) {
          const int v = now[i].record[pyr::kRatings + r];
          EXPECT_GE(v, c.lowest) << c.change.label;
          EXPECT_LE(v, c.highest) << c.change.label;
        }
    }
    // A step moves each rating by it, within 1-99, and nothing else of the record.
    ASSERT_TRUE(table.Apply(kStrengthChanges[3], &error)) << error;
    const auto raised = table.Current(&error);
    ASSERT_EQ(raised.size(), table.shipped().size()) << error;
    for (size_t i = 0; i < raised.size(); ++i)
      for (int b = 0; b < pyr::kSize; ++b) {
        const int was = table.shipped()[i].record[b], now = raised[i].record[b];
        if (b >= pyr::kRatings && b < pyr::kRatings + kRatings)
          EXPECT_EQ(now, std::min(was + 5, 99)) << "player " << raised[i].id << " rating " << b - pyr::kRatings;
        else
          EXPECT_EQ(now, was) << "player " << raised[i].id << " byte " << b;
      }
    // What the game reads: the team, and only the team, changed.
    ASSERT_TRUE(table.Apply(kStrengthChanges[4], &error)) << error;
    EXPECT_EQ(StrengthOf(1), 990);
    EXPECT_EQ(StrengthOf(2), neighbour);
  }
  EXPECT_EQ(StrengthOf(1), shipped) << "the player file is put back";
}

// Every row plays the same seeds against the same opponents, so the rows
// differ only by the ratings. Six-minute quarters and eight games a row keep
// it short under the sanitizers; the benchmark plays the full table. Eight
// games can soundly ask little: every-99 loses at most one of them and
// every-1 wins at most one, which a side winning 97 % (or 3 %) misses one
// time in forty-five (the benchmark's ends: 100 % and 0 % of 200).
TEST_F(Strength, TheStrongerTeamWins) {
  constexpr int kGames = 8;
  handoff::LdiBlock rules;
  rules.leagueGameType = 1;
  rules.fatigue = rules.fumbles = rules.injuries = rules.interceptions = rules.penalties = rules.clock40 = 1;
  StrengthTable table("ROSTA97", 1, 30);
  std::string error;
  ASSERT_TRUE(table.Load(&error)) << error;
  double won[5];
  std::printf("ROSTA97 team 1 against the rest of its league, %d games each:\n", kGames);
  for (int i = 0; i < 5; ++i) {
    const StrengthRow row = table.Row(kStrengthChanges[i], kGames, 500, rules, 0, frame, presentation);
    EXPECT_EQ(row.failed, 0) << kStrengthChanges[i].label << ": " << (row.problems.empty() ? "" : row.problems[0]);
    for (const std::string& p : row.problems) std::printf("  %s: %s\n", kStrengthChanges[i].label, p.c_str());
    ASSERT_GT(row.games, 0);
    won[i] = row.WinShare();
    std::printf("  %-16s won %5.1f %%, points %5.1f-%5.1f, yards %5.1f, turnovers %4.2f\n", kStrengthChanges[i].label,
                won[i], (double)row.pointsFor / row.games, (double)row.pointsAgainst / row.games,
                (double)row.yards / row.games, (double)row.turnovers / row.games);
  }
  EXPECT_LE(won[0], 12.5) << "every rating 1";
  EXPECT_GE(won[4], 87.5) << "every rating 99";
  // Neighbouring rows may swap by two games of noise.
  for (int i = 0; i + 1 < 5; ++i)
    EXPECT_LE(won[i], won[i + 1] + 25.0) << kStrengthChanges[i].label << " against " << kStrengthChanges[i + 1].label;
}

}  // namespace
