// The action game's simulation against the game it plays: seeded
// unattended games with 15-minute quarters between the teams of both
// shipped leagues, every team home and road in turn, all rules on, each
// box score through the check of its invariants; the averages per team and
// game printed beside the professional figures of the 1990s, and how often
// the side of the higher mean rating won. Then the strength table: team 1
// of the 30-team league with every rating of every player at 1, lowered by
// 5, as shipped, raised by 5 and at 99, each against the rest of its
// league. Nothing is asserted: the rules are the rules, and these are the
// figures they give.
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
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/play_result.h"
#include "scrimmage/sim/strength_table.h"

namespace {

using namespace sim;

struct Team {
  const char* league;
  int id;
};

std::vector<Team> ShippedTeams() {
  std::vector<Team> out;
  for (int id = 1; id <= 18; ++id) out.push_back({"_DEFAULT", id});
  for (int id = 1; id <= 30; ++id) out.push_back({"ROSTA97", id});
  return out;
}

// Sums over a side's records of a kind: value w of every record.
long Sum(const handoff::GdoTeam& t, int kind, int w) {
  long s = 0;
  for (const handoff::GdoLine& l : t.lines)
    if (l.kind == kind) s += l.values[w];
  return s;
}

struct Totals {
  long teamGames = 0, points = 0, attempts = 0, completions = 0, rushes = 0, rushYards = 0;
  long interceptions = 0, fumblesLost = 0, sacks = 0, fieldGoals = 0, fieldGoalsMade = 0, punts = 0;
  long plays = 0;
  long thirdTries = 0, thirdMade = 0, penalties = 0, pats = 0, patsMade = 0, longFieldGoals = 0;
  long puntReturns = 0, fairCatches = 0, puntReturnTouchdowns = 0;
  // From every play as it ends.
  long runs = 0, runsForLoss = 0, runsOf10 = 0, flags = 0, offensiveInterference = 0;
  long kickersKickoffTouchdowns = 0, defenceTimeouts = 0;

  // The plays of a game as they end; the time-outs a side took while the
  // other had the ball show as its count falling before a snap of theirs.
  void Watch(GameDriver& g) {
    auto box = g.playObserver;
    int16_t timeouts[2] = {g.situation.Team(0).timeouts, g.situation.Team(1).timeouts};
    g.playObserver = [this, box, &g, timeouts](const PlayResult& r, const int16_t before[2], int16_t s0,
                                              int16_t s1) mutable {
      if (box) box(r, before, s0, s1);
      const int defence = g.snapSituation.defence & 1;
      for (int t = 0; t < 2; ++t) {
        const int16_t now = g.snapSituation.Team(t).timeouts;
        if (now < timeouts[t] && t == defence) defenceTimeouts += timeouts[t] - now;
        timeouts[t] = g.situation.Team(t).timeouts;
      }
      if ((r.playType & kPlayTypeRun) && (r.runFlags & kRunPitch) && !(r.detail & kDetailSack)) {
        ++runs;
        runsForLoss += r.yards < 0;
        runsOf10 += r.yards >= 10;
      }
      if (r.penaltyFlags & kPenaltyCalled) {
        ++flags;
        offensiveInterference += (r.penaltyFlags & kPenaltyOffensiveInterference) != 0;
      }
      if ((r.result & kResultKickersRecovered) && (r.result & kResultTouchdown)) ++kickersKickoffTouchdowns;
    };
  }

  void Add(const handoff::GdoBlock& b) {
    for (int s = 0; s < 2; ++s) {
      const handoff::GdoTeam& t = b.team[s];
      ++teamGames;
      points += handoff::GdoTotalPoints(b, s);
      attempts += Sum(t, 1, 0);
      completions += Sum(t, 1, 4);
      interceptions += Sum(t, 1, 5);
      rushes += Sum(t, 0, 0);
      rushYards += Sum(t, 0, 1);
      fumblesLost += t.words[10];
      sacks += Sum(t, 6, 0);
      punts += Sum(t, 9, 0);
      thirdTries += t.words[3];
      thirdMade += t.words[4];
      penalties += t.words[7];
      pats += Sum(t, 12, 0);
      patsMade += Sum(t, 12, 1);
      puntReturns += Sum(t, 10, 0);
      puntReturnTouchdowns += Sum(t, 10, 3);
      fairCatches += Sum(t, 10, 4);
      for (const handoff::GdoLine& l : t.lines)
        if (l.kind == 13) {
          for (int band = 1; band <= 5; ++band) {
            fieldGoals += (uint16_t)l.values[band] >> 8;
            fieldGoalsMade += (uint16_t)l.values[band] & 0xFF;
          }
          longFieldGoals += (uint16_t)l.values[5] >> 8;
        }
    }
  }
};

double Ratio(long a, long b) { return b ? (double)a / (double)b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 200;
  const int firstSeed = argc > 2 ? std::atoi(argv[2]) : 1;
  const int firstGame = argc > 3 ? std::atoi(argv[3]) : 0;
  const int strengthGames = argc > 4 ? std::atoi(argv[4]) : 200;
  simbench::ShippedWorkFolder folder;
  const std::vector<Team> teams = ShippedTeams();
  const int n = (int)teams.size();
  handoff::LdiBlock all;
  all.leagueGameType = 1;
  all.fatigue = all.fumbles = all.injuries = all.interceptions = all.penalties = all.clock40 = 1;

  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  Totals totals;
  int failed = 0, unplayed = 0;
  // Games between sides of unequal mean rating, and the stronger side's
  // wins, a tie counting half.
  int unequal = 0;
  double strongerWins = 0;
  double seconds = 0;
  for (int k = firstGame; k < firstGame + games; ++k) {
    const Team& home = teams[k % n];
    const Team& road = teams[(k % n + 1 + (k / n) % (n - 1)) % n];
    if (!WriteOneGameIn("game.in", {home.league, home.id}, {road.league, road.id}, 2, &all)) {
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
      std::fprintf(stderr, "game %d (%s %d - %s %d, seed %d): %s\n", k + 1, home.league, home.id, road.league,
                   road.id, firstSeed + k, c.error.c_str());
      continue;
    }
    if (!c.problems.empty()) {
      ++failed;
      std::fprintf(stderr, "game %d (%s %d - %s %d, seed %d):\n", k + 1, home.league, home.id, road.league, road.id,
                   firstSeed + k);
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
  std::printf("| points | %.1f | 17-21 |\n", totals.points / tg);
  std::printf("| completion percentage | %.1f %% | 56-59 %% |\n", 100.0 * Ratio(totals.completions, totals.attempts));
  std::printf("| yards per rush | %.2f | 3.8-4.0 |\n", Ratio(totals.rushYards, totals.rushes));
  std::printf("| interceptions | %.2f | 1.0-1.1 |\n", totals.interceptions / tg);
  std::printf("| fumbles lost | %.2f | 0.8-0.9 |\n", totals.fumblesLost / tg);
  std::printf("| sacks | %.2f | 2.3-2.6 |\n", totals.sacks / tg);
  std::printf("| field-goal percentage | %.1f %% | 75-80 %% |\n", 100.0 * Ratio(totals.fieldGoalsMade, totals.fieldGoals));
  std::printf("| punts | %.2f | about 5 |\n", totals.punts / tg);
  std::printf("| third-down conversion | %.1f %% | 34-42 %% |\n", 100.0 * Ratio(totals.thirdMade, totals.thirdTries));
  std::printf("| runs for a loss | %.1f %% (10 or more %.1f %%) | 10-18 %% |\n", 100.0 * Ratio(totals.runsForLoss, totals.runs),
              100.0 * Ratio(totals.runsOf10, totals.runs));
  std::printf("| fair catches | %.1f %% of punts | 15-35 %% |\n", 100.0 * Ratio(totals.fairCatches, totals.punts));
  std::printf("| punt-return touchdowns | %.3f | at most 0.1 |\n", totals.puntReturnTouchdowns / tg);
  std::printf("| extra points | %.1f %% | 96-99 %% |\n", 100.0 * Ratio(totals.patsMade, totals.pats));
  std::printf("| accepted penalties | %.2f | 4.5-7 |\n", totals.penalties / tg);
  std::printf("| offensive pass interference | %.1f %% of the flags | at most 10 %% |\n",
              100.0 * Ratio(totals.offensiveInterference, totals.flags));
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
      const StrengthRow row = table.Row(change, strengthGames, (uint16_t)firstSeed, rules, 2, frame, presentation);
      for (const std::string& p : row.problems) std::fprintf(stderr, "%s: %s\n", change.label, p.c_str());
      strengthFailed += row.failed;
      if (row.unchecked) std::fprintf(stderr, "%s: %d games whose box score fails its check\n", change.label, row.unchecked);
      const double n = row.games ? (double)row.games : 1.0;
      std::printf("| %s | %.1f %% (%d-%d-%d) | %.1f-%.1f | %.1f | %.2f |\n", change.label, row.WinShare(), row.wins,
                  row.games - row.wins - row.ties, row.ties, row.pointsFor / n, row.pointsAgainst / n, row.yards / n,
                  row.turnovers / n);
    }
  }
  return failed || unplayed || strengthFailed ? 2 : 0;
}
