// The statistical check: seeded games between the teams of both shipped
// leagues, written to a game.out and read back through the hand-off reader
// and the statistics intake; every block must add up, and the averages per
// team and game must stand inside the professional game's bands of the
// 1990s. Beside it the strength table: a team as good as its ratings wins
// as often as they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  long shutouts = 0, ties = 0, most = 0;
};

struct Played {
  std::vector<uint8_t> payload;
  BoxCheck check;
  int league = 0, home = 0, road = 0;
  int score[2] = {};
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
    p.league = l;
    p.home = home;
    p.road = road;
    p.score[0] = teamScore(game->team[0]);
    p.score[1] = teamScore(game->team[1]);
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
      if (p.score[0] == p.score[1]) ++totals->ties;
      for (int s = 0; s < 2; ++s) {
        const handoff::GdoTeam& t = b.team[s];
        ++totals->teamGames;
        int score = 0;
        for (uint8_t q : b.points[s]) score += q;
        totals->points += score;
        if (score == 0) ++totals->shutouts;
        totals->most = std::max(totals->most, (long)score);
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

struct Band {
  const char* what;
  double value, low, high;
};

// The averages per team and game beside the professional game's bands,
// printed, and each one asserted.
void checkBands(const Totals& t) {
  const double g = (double)t.teamGames;
  auto per = [&](long v) { return v / g; };
  const Band bands[] = {
      {"points", per(t.points), 17, 21},
      {"completion percentage", 100.0 * t.completions / t.attempts, 56, 59},
      {"yards per rush", (double)t.rushYards / t.rushes, 3.8, 4.2},
      {"interceptions thrown", per(t.interceptions), 0.9, 1.2},
      {"fumbles lost", per(t.fumblesLost), 0.7, 1.0},
      {"sacks", per(t.sacks), 2.1, 2.7},
      {"field-goal percentage", 100.0 * t.fieldGoals / t.fieldGoalAttempts, 74, 82},
      {"punts", per(t.punts), 4.5, 5.5},
      {"shutouts, % of team games", 100.0 * t.shutouts / g, 1, 4},
  };
  std::printf("\nFast simulation, %ld games (%ld with overtime, %ld tied), per team and game:\n", t.games, t.overtimes,
              t.ties);
  std::printf("  %-26s %8s   %s\n", "", "here", "1990s professional game");
  for (const Band& b : bands) {
    std::printf("  %-26s %8.2f   %g-%g\n", b.what, b.value, b.low, b.high);
    EXPECT_GE(b.value, b.low) << b.what;
    EXPECT_LE(b.value, b.high) << b.what;
  }
  std::printf("  most points in a game: %ld\n", t.most);
  EXPECT_GE(t.most, 45) << "no game of 45 points or more";
  std::printf("  also: %.1f passes, %.1f completions, %.0f passing yards, %.1f rushes, %.0f rushing yards,\n"
              "  %.2f touchdowns, %.2f field goals of %.2f, %.1f first downs, %.1f penalties for %.0f yards,\n"
              "  %.1f yards a punt, %.1f kickoff returns of %.1f yards, extra points %.1f %%\n",
              per(t.attempts), per(t.completions), per(t.passYards), per(t.rushes), per(t.rushYards),
              per(t.touchdowns), per(t.fieldGoals), per(t.fieldGoalAttempts), per(t.firstDowns), per(t.penalties),
              per(t.penaltyYards), (double)t.puntYards / t.punts, per(t.kickoffReturns),
              (double)t.kickoffReturnYards / t.kickoffReturns, 100.0 * t.extraPoints / t.extraPointAttempts);
}

// A team's mean rating: the eight ratings of every player on its roster.
double meanRating(const TeamBlock& t) {
  long sum = 0, n = 0;
  for (const RosterPlayer& p : t.roster)
    if (p.id != 0)
      for (uint8_t r : p.ratings) {
        sum += r;
        ++n;
      }
  return n ? (double)sum / n : 0;
}

TEST(FastSimStatisticalCheck, ThousandsOfGamesAddUp) {
  ridgeback::test::TempDir dir;
  const std::string gameOut = dir.path + "/game.out";
  SeedRandom(1998);
  Totals totals;
  std::vector<Played> all = playGames(1000, Rules{}, 2, gameOut, &totals);
  EXPECT_EQ(checkAll(all, "all rules on"), 0);
  checkBands(totals);

  // The team with the higher mean rating wins most decided games.
  // By the gap of the mean ratings too, for the eye.
  const Teams& teams = shippedTeams();
  const double kGaps[] = {0.25, 0.5, 1.0, 100};
  int decided = 0, higherWon = 0, byGap[4] = {}, wonByGap[4] = {};
  for (const Played& p : all) {
    if (p.score[0] == p.score[1]) continue;
    const double home = meanRating(*teams.league[p.league][p.home]);
    const double road = meanRating(*teams.league[p.league][p.road]);
    if (home == road) continue;
    ++decided;
    const bool won = (home > road) == (p.score[0] > p.score[1]);
    higherWon += won;
    int g = 0;
    while (std::abs(home - road) >= kGaps[g]) ++g;
    ++byGap[g];
    wonByGap[g] += won;
  }
  const double share = 100.0 * higherWon / decided;
  std::printf("  the higher-rated team won %d of %d decided games (%.1f %%); by the gap of mean ratings:\n", higherWon,
              decided, share);
  for (int g = 0; g < 4; ++g) {
    char gap[32];
    if (g < 3) std::snprintf(gap, sizeof gap, "%.2f-%.2f", g ? kGaps[g - 1] : 0.0, kGaps[g]);
    else std::snprintf(gap, sizeof gap, "%.2f and more", kGaps[g - 1]);
    std::printf("    %-14s %4d games, %5.1f %%\n", gap, byGap[g], byGap[g] ? 100.0 * wonByGap[g] / byGap[g] : 0.0);
  }
  EXPECT_GE(share, 65.0);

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

// The shipped 30-team league's team 1 with every rating of every player
// set to one value (0: as shipped), 1,000 games against the rest of the
// league, home and road in turn: the share it wins.
double winShareRatedAt(int rating) {
  const Teams& teams = shippedTeams();
  const auto& league = teams.league[1];
  TeamBlock rated = *league[0];
  if (rating > 0)
    for (RosterPlayer& p : rated.roster)
      for (uint8_t& r : p.ratings) r = (uint8_t)rating;
  auto game = std::make_unique<FastGame>();
  int wins = 0;
  constexpr int kGames = 1000;
  for (int i = 0; i < kGames; ++i) {
    const int side = i % 2;
    const TeamBlock& other = *league[1 + (i / 2) % (league.size() - 1)];
    game->team[side] = rated;
    game->team[1 - side] = other;
    for (TeamBlock& t : game->team) {
      t.stats = StatList{};
      pickBallCarriers(t);
    }
    clearGame(*game);
    simulateGame(*game);
    if (teamScore(game->team[side]) > teamScore(game->team[1 - side])) ++wins;
    freeStats(*game);
  }
  return 100.0 * wins / kGames;
}

TEST(FastSimStatisticalCheck, TheStrongerTeamWins) {
  SeedRandom(2024);
  // Beside the three ratings the team as shipped, for comparison: 50 is
  // far below the league, whose players stand well above 50 in the ratings
  // their positions play with.
  const int kRatings[] = {1, 50, 0, 99};
  double won[4];
  std::printf("\nTeam 1 of the 30-team league against the rest, 1,000 games each, every rating at\n");
  for (int i = 0; i < 4; ++i) {
    won[i] = winShareRatedAt(kRatings[i]);
    if (kRatings[i]) std::printf("  %2d: %5.1f %% won\n", kRatings[i], won[i]);
    else std::printf("  as shipped: %5.1f %% won\n", won[i]);
  }
  EXPECT_LE(won[0], 10.0);
  EXPECT_GE(won[3], 85.0);
  // All-1 and all-50 both win next to nothing: a game either way is noise.
  EXPECT_LE(won[0], won[1] + 1.0);
  EXPECT_LE(won[1], won[3]);

  // Over every pairing of the shipped leagues the edges average out: the
  // league's averages are where the chances start.
  const Teams& teams = shippedTeams();
  long run = 0, pass = 0, n = 0;
  for (const auto& league : teams.league)
    for (const auto& a : league)
      for (const auto& b : league) {
        if (a == b) continue;
        TeamBlock t = *a;
        computeTeamChances(t, *b);
        run += t.runEdge;
        pass += t.passEdge;
        ++n;
      }
  std::printf("  mean edges over %ld pairings: run %.1f, pass %.1f (tenths of a percent)\n", n, (double)run / n,
              (double)pass / n);
  EXPECT_LE(std::abs((double)run / n), 5.0);
  EXPECT_LE(std::abs((double)pass / n), 5.0);
}

}  // namespace
}  // namespace fastsim
