// The action game's simulation against the game it plays: seeded
// unattended games with 15-minute quarters between the teams of both
// shipped leagues, every team home and road in turn, all rules on, each
// box score through the check of its invariants; the averages per team and
// game printed beside the professional figures of the 1990s, and how often
// the side of the higher mean rating won. Then the strength table: team 1
// of the 30-team league with every rating of every player at 1, lowered by
// 5, as shipped, raised by 5 and at 99, each against the rest of its
// league. The figures the simulation reaches are held to their bands in a
// run of 200 games or more (a shorter range only prints them), every box
// score must add up, and every rating at 99 must win at least 90 % of its
// games and every rating at 1 at most 10 %; exit status 2 when a game
// fails, 3 when a figure leaves its band.
//
//   sim_stats [games] [first seed] [first game] [strength games]
//
// Defaults: 200 games from seed 1, game 0 first, and 200 games a row of
// the strength table (0 leaves it out); game k has seed first seed + k, so
// that ranges run apart add up to one run. The last line of the first
// table holds the raw totals.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sim_folder.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_bands.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/play_result.h"
#include "scrimmage/sim/strength_table.h"

namespace {

using namespace sim;

double Ratio(long a, long b) { return b ? (double)a / (double)b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 200;
  const int firstSeed = argc > 2 ? std::atoi(argv[2]) : 1;
  const int firstGame = argc > 3 ? std::atoi(argv[3]) : 0;
  const int strengthGames = argc > 4 ? std::atoi(argv[4]) : 200;
  simbench::ShippedWorkFolder folder;
  const handoff::LdiBlock all = AllRulesOn();

  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameTotals totals;
  int failed = 0, unplayed = 0;
  // Games between sides of unequal mean rating, and the stronger side's
  // wins, a tie counting half.
  int unequal = 0;
  double strongerWins = 0;
  double seconds = 0;
  for (int k = firstGame; k < firstGame + games; ++k) {
    GameInSide home, road;
    PairingOfGame(k, &home, &road);
    if (!WriteOneGameIn("game.in", home, road, 2, &all)) {
      std::fprintf(stderr, "game.in cannot be written\n");
      return 1;
    }
    std::remove("game.out");
    const auto start = std::chrono::steady_clock::now();
    GameDriver g(frame, presentation);
    int strength[2] = {};
    CheckedGame c = PlayCheckedGame(g, frame, (uint16_t)(firstSeed + k), [&totals, &strength](GameDriver& d) {
      totals.Watch(d);
      for (int t = 0; t < 2; ++t) strength[t] = RosterStrength(d.rosters[t]);
    });
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!c.played) {
      ++unplayed;
      std::fprintf(stderr, "game %d (%s %d - %s %d, seed %d): %s\n", k + 1, home.league.c_str(), home.team,
                   road.league.c_str(), road.team, firstSeed + k, c.error.c_str());
      continue;
    }
    if (!c.problems.empty()) {
      ++failed;
      std::fprintf(stderr, "game %d (%s %d - %s %d, seed %d):\n", k + 1, home.league.c_str(), home.team,
                   road.league.c_str(), road.team, firstSeed + k);
      for (const std::string& p : c.problems) std::fprintf(stderr, "  %s\n", p.c_str());
    }
    totals.Add(c.block);
    totals.plays += c.plays;
    if (strength[0] != strength[1]) {
      const int stronger = strength[1] > strength[0];
      ++unequal;
      strongerWins += c.score[stronger] > c.score[1 - stronger] ? 1.0 : c.score[0] == c.score[1] ? 0.5 : 0.0;
    }
  }
  const double tg = totals.teamGames ? (double)totals.teamGames : 1.0;
  std::printf("%d games (%d not played, %d whose box score does not add up), %.1f plays a game, %.2f s a game\n\n",
              games, unplayed, failed, Ratio(totals.plays, games - unplayed), seconds / (games ? games : 1));
  std::printf("| per team and game | simulation | professional, 1990s |\n|---|---|---|\n");
  int outside = 0;
  for (const Band& band : ActionGameBands(totals)) {
    const bool out = band.held && games >= 200 && !band.Inside();
    outside += out;
    std::printf("%s%s\n", band.Row().c_str(), out ? " out of its band" : "");
  }
  std::printf("| runs of 10 yards or more | %.1f %% of carries | |\n", 100.0 * Ratio(totals.runsOf10, totals.runs));
  std::printf("\npass attempts %.1f, rushes %.1f, field goals tried %.2f a team and game (%.3f from 50 yards or more)\n",
              totals.attempts / tg, totals.rushes / tg, totals.fieldGoals / tg, totals.longFieldGoals / tg);
  std::printf("kickers' touchdowns on kickoffs %ld; time-outs of the defence %.2f a team and game\n",
              totals.kickersKickoffTouchdowns, totals.defenceTimeouts / tg);
  std::printf("totals: games %d unplayed %d failed %d teamGames %ld points %ld attempts %ld completions %ld rushes %ld "
              "rushYards %ld interceptions %ld fumblesLost %ld sacks %ld fieldGoals %ld fieldGoalsMade %ld punts %ld "
              "plays %ld seconds %.1f thirdTries %ld thirdMade %ld runs %ld runsForLoss %ld puntReturnTDs %ld fairCatches %ld "
              "pats %ld patsMade %ld penalties %ld flags %ld opi %ld\n",
              games, unplayed, failed, totals.teamGames, totals.points, totals.attempts, totals.completions,
              totals.rushes, totals.rushYards, totals.interceptions, totals.fumblesLost, totals.sacks,
              totals.fieldGoals, totals.fieldGoalsMade, totals.punts, totals.plays, seconds, totals.thirdTries,
              totals.thirdMade, totals.runs, totals.runsForLoss, totals.puntReturnTouchdowns, totals.fairCatches, totals.pats,
              totals.patsMade, totals.penalties, totals.flags, totals.offensiveInterference);
  std::printf("the side of the higher mean rating won %.1f %% of %d games between unequal sides (a tie half)\n",
              100.0 * Ratio((long)(2 * strongerWins), 2L * unequal), unequal);

  int strengthFailed = 0;
  if (strengthGames > 0) {
    handoff::LdiBlock rules = all;
    StrengthTable table("ROSTA97", 1, 30);
    std::string error;
    if (!table.Load(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("\nROSTA97 team 1 against the other 29, %d games a row (seeds %d on, home and road in turn):\n\n",
                strengthGames, firstSeed);
    std::printf("| every rating of every player | won (won-lost-tied) | points for-against | yards | turnovers |\n"
                "|---|---|---|---|---|\n");
    for (const RatingChange& change : kStrengthChanges) {
      const bool weakest = &change == &kStrengthChanges[0], strongest = &change == &kStrengthChanges[4];
      const StrengthRow row = table.Row(change, strengthGames, (uint16_t)firstSeed, rules, 2, frame, presentation);
      for (const std::string& p : row.problems) std::fprintf(stderr, "%s: %s\n", change.label, p.c_str());
      strengthFailed += row.failed;
      if (row.unchecked) std::fprintf(stderr, "%s: %d games whose box score fails its check\n", change.label, row.unchecked);
      const double n = row.games ? (double)row.games : 1.0;
      std::printf("| %s | %.1f %% (%d-%d-%d) | %.1f-%.1f | %.1f | %.2f |\n", change.label, row.WinShare(), row.wins,
                  row.games - row.wins - row.ties, row.ties, row.pointsFor / n, row.pointsAgainst / n, row.yards / n,
                  row.turnovers / n);
      if ((weakest && row.WinShare() > 10.0) || (strongest && row.WinShare() < 90.0)) {
        std::fprintf(stderr, "%s: won %.1f %% of its games\n", change.label, row.WinShare());
        ++outside;
      }
    }
  }
  if (failed || unplayed || strengthFailed) return 2;
  return outside ? 3 : 0;
}
