// The statistical check: seeded games between the teams of both shipped
// leagues, written to a game.out and read back through the hand-off reader
// and the statistics intake; every block must add up. The season's
// averages are printed beside the professional game's of the 1990s (the
// tables fix them; they are not asserted).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "box_check.h"
#include "fastsim.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"
#include "league/random.h"
#include "team_ratings.h"
#include "tests/temp_dir.h"

namespace fastsim {
namespace {

struct ShippedLeague {
  const char* base;
  int teams;
};
const ShippedLeague kLeagues[] = {{"_DEFAULT", 18}, {"ROSTA97", 30}};

// Every team of both leagues, loaded once.
struct Teams {
  std::vector<std::unique_ptr<TeamBlock>> league[2];
};

const Teams& shippedTeams() {
  static Teams* teams = [] {
    auto* t = new Teams;
    for (int l = 0; l < 2; ++l)
      for (int id = 1; id <= kLeagues[l].teams; ++id) {
        auto block = std::make_unique<TeamBlock>();
        std::string error;
        EXPECT_TRUE(loadTeamRatings(id, RIDGEBACK_RUN_DIR, kLeagues[l].base, *block, &error)) << error;
        t->league[l].push_back(std::move(block));
      }
    return t;
  }();
  return *teams;
}

std::vector<uint16_t> rosterIds(const TeamBlock& t) {
  std::vector<uint16_t> ids;
  for (const RosterPlayer& p : t.roster) ids.push_back(p.id);
  return ids;
}

struct Totals {
  long teamGames = 0;
  long points = 0, attempts = 0, completions = 0, passYards = 0, rushes = 0, rushYards = 0;
  long interceptions = 0, fumblesLost = 0, sacks = 0, fieldGoals = 0, fieldGoalAttempts = 0, punts = 0;
  long touchdowns = 0, firstDowns = 0, penalties = 0, penaltyYards = 0, extraPoints = 0, extraPointAttempts = 0;
  long overtimes = 0, games = 0, puntYards = 0, kickoffReturns = 0, kickoffReturnYards = 0;
};

struct Played {
  std::vector<uint8_t> payload;
  BoxCheck check;
};

// Plays n games of the rules and quarter length: every team home and road
// in turn, the leagues alternating.
std::vector<Played> playGames(int n, Rules rules, int qtrLength, const std::string& gameOut, Totals* totals) {
  const Teams& teams = shippedTeams();
  auto game = std::make_unique<FastGame>();
  game->rules = rules;
  game->qtrLength = (int16_t)qtrLength;
  std::vector<Played> played;
  DOSFILE out;
  EXPECT_TRUE(out.create(gameOut.c_str()));
  for (int i = 0; i < n; ++i) {
    const int l = i % 2;
    const int count = kLeagues[l].teams;
    const int round = i / 2;
    const int home = round % count;
    const int road = (home + 1 + (round / count) % (count - 1)) % count;
    game->team[0] = *teams.league[l][home];
    game->team[1] = *teams.league[l][road];
    for (TeamBlock& t : game->team) {
      t.stats = StatList{};
      pickBallCarriers(t);
    }
    clearGame(*game);
    simulateGame(*game);
    Played p;
    p.check.roster[0] = rosterIds(game->team[0]);
    p.check.roster[1] = rosterIds(game->team[1]);
    p.check.rules = rules;
    p.check.qtrLength = qtrLength;
    p.check.overtime = game->overtime ? 1 : 0;
    EXPECT_TRUE(writeGameResult(out, *game));
    played.push_back(std::move(p));
    freeStats(*game);
  }
  out.close();

  // Read every block back from the file.
  BFILE in;
  EXPECT_TRUE(in.xopen(gameOut.c_str()));
  for (int i = 0; i < n; ++i) {
    std::string error;
    EXPECT_EQ(handoff::ReadBlockPayload(in, handoff::kGdoTag, i + 1, &played[i].payload, &error), 1) << error;
  }
  std::vector<uint8_t> none;
  EXPECT_EQ(handoff::ReadBlockPayload(in, handoff::kGdoTag, n + 1, &none, nullptr), 0) << "no more blocks";
  in.close();

  if (totals)
    for (const Played& p : played) {
      handoff::GdoBlock b;
      if (!CheckBoxScore(p.payload.data(), p.payload.size(), p.check, &b).empty()) continue;
      ++totals->games;
      totals->overtimes += p.check.overtime;
      for (int s = 0; s < 2; ++s) {
        const handoff::GdoTeam& t = b.team[s];
        ++totals->teamGames;
        for (uint8_t q : b.points[s]) totals->points += q;
        totals->attempts += SumWord(t, kPassing, kAttempts);
        totals->completions += SumWord(t, kPassing, kPassCompletions);
        totals->passYards += SumWord(t, kPassing, kYards);
        totals->rushes += SumWord(t, kRushing, kAttempts);
        totals->rushYards += SumWord(t, kRushing, kYards);
        totals->interceptions += SumWord(t, kPassing, kPassInterceptions);
        totals->fumblesLost += t.words[kFumblesLostWord];
        totals->sacks += SumWord(t, kSacks, 0);
        totals->fieldGoals += FieldGoalsMade(t);
        totals->fieldGoalAttempts += FieldGoalsAttempted(t);
        totals->punts += SumWord(t, kPunting, kPuntCount);
        totals->puntYards += SumWord(t, kPunting, kPuntYards);
        totals->touchdowns += TouchdownsOf(t);
        totals->firstDowns += t.words[kFirstDownsRushing] + t.words[kFirstDownsPassing] + t.words[kFirstDownsPenalty];
        totals->penalties += t.words[kPenalties];
        totals->penaltyYards += t.words[kPenaltyYards];
        totals->extraPoints += SumWord(t, kExtraPoints, kKickMade);
        totals->extraPointAttempts += SumWord(t, kExtraPoints, kKickAttempts);
        totals->kickoffReturns += SumWord(t, kKickoffReturns, 0);
        totals->kickoffReturnYards += SumWord(t, kKickoffReturns, kYards);
      }
    }
  return played;
}

int checkAll(const std::vector<Played>& played, const char* what) {
  int bad = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    const std::vector<std::string> problems =
        CheckBoxScore(played[i].payload.data(), played[i].payload.size(), played[i].check);
    if (!problems.empty() && ++bad <= 5) {
      std::string all;
      for (const std::string& p : problems) all += "  " + p + "\n";
      ADD_FAILURE() << what << ", game " << i + 1 << ":\n" << all;
    }
  }
  return bad;
}

void printTotals(const Totals& t) {
  const double g = (double)t.teamGames;
  auto per = [&](long v) { return v / g; };
  std::printf("\nFast simulation, %ld games (%ld with overtime), per team and game:\n", t.games, t.overtimes);
  std::printf("  %-26s %8s   %s\n", "", "here", "1990s professional game");
  std::printf("  %-26s %8.1f   17-21\n", "points", per(t.points));
  std::printf("  %-26s %7.1f%%   56-59 %%\n", "completion percentage", 100.0 * t.completions / t.attempts);
  std::printf("  %-26s %8.2f   3.8-4.0\n", "yards per rush", (double)t.rushYards / t.rushes);
  std::printf("  %-26s %8.2f   1.0-1.1\n", "interceptions thrown", per(t.interceptions));
  std::printf("  %-26s %8.2f   0.8-0.9\n", "fumbles lost", per(t.fumblesLost));
  std::printf("  %-26s %8.2f   2.3-2.6\n", "sacks", per(t.sacks));
  std::printf("  %-26s %7.1f%%   75-80 %%\n", "field-goal percentage", 100.0 * t.fieldGoals / t.fieldGoalAttempts);
  std::printf("  %-26s %8.2f   about 5\n", "punts", per(t.punts));
  std::printf("  also: %.1f passes, %.1f completions, %.0f passing yards, %.1f rushes, %.0f rushing yards,\n"
              "  %.2f touchdowns, %.2f field goals of %.2f, %.1f first downs, %.1f penalties for %.0f yards,\n"
              "  %.1f yards a punt, %.1f kickoff returns of %.1f yards, extra points %.1f %%\n",
              per(t.attempts), per(t.completions), per(t.passYards), per(t.rushes), per(t.rushYards),
              per(t.touchdowns), per(t.fieldGoals), per(t.fieldGoalAttempts), per(t.firstDowns), per(t.penalties),
              per(t.penaltyYards), (double)t.puntYards / t.punts, per(t.kickoffReturns),
              (double)t.kickoffReturnYards / t.kickoffReturns, 100.0 * t.extraPoints / t.extraPointAttempts);
}

TEST(FastSimStatisticalCheck, ThousandsOfGamesAddUp) {
  ridgeback::test::TempDir dir;
  const std::string gameOut = dir.path + "/game.out";
  SeedRandom(1998);
  Totals totals;
  std::vector<Played> all = playGames(1000, Rules{}, 2, gameOut, &totals);
  EXPECT_EQ(checkAll(all, "all rules on"), 0);
  printTotals(totals);

  struct Off {
    const char* what;
    Rules rules;
  } offs[] = {{"fumbles off", {0, 1, 1, 1}},
              {"interceptions off", {1, 1, 0, 1}},
              {"injuries off", {1, 0, 1, 1}},
              {"penalties off", {1, 1, 1, 0}}};
  for (const Off& o : offs) EXPECT_EQ(checkAll(playGames(100, o.rules, 2, gameOut, nullptr), o.what), 0);
  // The shorter games of the other quarter lengths.
  for (int qtr : {0, 1}) EXPECT_EQ(checkAll(playGames(100, Rules{}, qtr, gameOut, nullptr), "short games"), 0);
}

TEST(FastSimStatisticalCheck, FailsOnABlockAlteredByHand) {
  ridgeback::test::TempDir dir;
  SeedRandom(77);
  std::vector<Played> played = playGames(40, Rules{}, 2, dir.path + "/game.out", nullptr);
  ASSERT_EQ(checkAll(played, "unaltered"), 0);
  // One with injuries and a touchdown pass, to alter those.
  const Played* good = nullptr;
  handoff::GdoBlock b;
  for (const Played& p : played) {
    CheckBoxScore(p.payload.data(), p.payload.size(), p.check, &b);
    if (!b.injuryLists[0].empty() && b.injuryLists[0][0].playerId && SumWord(b.team[0], kReceiving, kTouchdowns)) {
      good = &p;
      break;
    }
  }
  ASSERT_NE(good, nullptr);
  // Offsets: the home team block at 14, its records from 42.
  const size_t records = 14 + 28;
  size_t receiving = 0;
  for (size_t at = records; at < good->payload.size();) {
    const uint16_t kind = good->payload[at + 6] | good->payload[at + 7] << 8;
    if (kind == kReceiving) {
      receiving = at;
      break;
    }
    at += 8 + 2 * kStatWords[kind];
  }
  ASSERT_NE(receiving, 0u);
  const size_t injuries = b.statisticsEnd;
  struct Change {
    const char* what;
    size_t at;
    int delta;
  } changes[] = {
      {"a period's points", 4, 1},
      {"the period count", 3, 1},
      {"a receiver's yards", receiving + 10, 1},
      {"a receiver's touchdowns", receiving + 14, 1},
      {"the second count word", 14 + 24, 1},
      {"the time of possession", 14 + 18, 1},
      {"the third downs made", 14 + 8, 50},
      {"a record's player", receiving + 5, 0x40},
      {"an injured player", injuries + 3, 0x40},
      {"a record's head", receiving, 1},
  };
  for (const Change& c : changes) {
    std::vector<uint8_t> altered = good->payload;
    ASSERT_LT(c.at, altered.size()) << c.what;
    altered[c.at] = (uint8_t)(altered[c.at] + c.delta);
    EXPECT_FALSE(CheckBoxScore(altered.data(), altered.size(), good->check).empty()) << c.what;
  }
  // A rule that was off: the same block checked as if fumbles had been off
  // fails when it holds a fumble.
  for (const Played& p : played) {
    CheckBoxScore(p.payload.data(), p.payload.size(), p.check, &b);
    if (SumWord(b.team[0], kFumbles, 0) + SumWord(b.team[1], kFumbles, 0) == 0) continue;
    BoxCheck off = p.check;
    off.rules.fumbles = 0;
    EXPECT_FALSE(CheckBoxScore(p.payload.data(), p.payload.size(), off).empty());
    break;
  }
  // Cut short anywhere: refused.
  for (size_t cut : {(size_t)3, (size_t)20, good->payload.size() / 2, good->payload.size() - 1})
    EXPECT_FALSE(CheckBoxScore(good->payload.data(), cut, good->check).empty()) << cut;
}

}  // namespace
}  // namespace fastsim
