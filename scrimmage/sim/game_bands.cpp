/*
 * Gathers statistics over many games and sets them against target ranges. Totals arrive by two
 * paths: Watch counts play by play what it needs from the running driver, and Add sums the records
 * of a finished game's block. ActionGameBands turns both into averages per team game, percentages
 * and ratios, and Band formats each as a table row. Both paths add to the same GameTotals, so a
 * game has to go through both for its figures to be complete.
 */
#include "game_bands.h"

#include <cstdio>

#include "game_driver.h"
#include "play_result.h"

namespace sim {

namespace {

// Sums over a side's records of a kind: value w of every record.
long Sum(const handoff::GdoTeam& t, int kind, int w) {
  long s = 0;
  for (const handoff::GdoLine& l : t.lines)
    if (l.kind == kind) s += l.values[w];
  return s;
}

// No attempts gives 0 rather than a division by zero, so an empty sample shows as 0 in its band.
double Ratio(long a, long b) { return b ? (double)a / (double)b : 0.0; }

std::string Number(const char* format, double v) {
  char text[48];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

// Chains onto the observer already installed, which is still called first. The new one holds this
// object and the driver by reference, so both must outlive it, and watching the same driver twice
// would count every play twice.
void GameTotals::Watch(GameDriver& g) {
  auto box = g.playObserver;
  // The time-outs a side took while the other had the ball show as its
  // count falling before a snap of theirs.
  int16_t timeouts[2] = {g.situation.Team(0).timeouts, g.situation.Team(1).timeouts};
  g.playObserver = [this, box, &g, timeouts](const PlayResult& r, const int16_t before[2], int16_t s0,
                                            int16_t s1) mutable {
    if (box) box(r, before, s0, s1);
    const int defence = g.snapSituation.defence & 1;
    for (int t = 0; t < 2; ++t) {
      const int16_t now = g.snapSituation.Team(t).timeouts;
      // The count at this snap is compared with the one left after the previous play: 3 then and 2
      // now adds 1. A count that has risen adds nothing, and the baseline moves on for both sides
      // whether or not they defend.
      if (now < timeouts[t] && t == defence) defenceTimeouts += timeouts[t] - now;
      timeouts[t] = g.situation.Team(t).timeouts;
    }
    // These runs are a narrower set than the rushes summed in Add, and the share of runs for a
    // loss is taken over them alone. A run of 0 yards is neither a loss nor a gain of ten.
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

void GameTotals::Add(const handoff::GdoBlock& b) {
  for (int s = 0; s < 2; ++s) {
    const handoff::GdoTeam& t = b.team[s];
    // Each game adds two, one for each side, so averages over this count are per team, not per
    // game.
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
          // Each band packs two counts in 16 bits, tries in the high byte and made in the low one:
          // 0x0302 is three tries and two made. The unsigned cast keeps a set top bit from turning
          // the shift negative.
          fieldGoals += (uint16_t)l.values[band] >> 8;
          fieldGoalsMade += (uint16_t)l.values[band] & 0xFF;
        }
        longFieldGoals += (uint16_t)l.values[5] >> 8;
      }
  }
}

// Walks through all ordered pairs of the 48 teams. The road side is offset from the home side by 1
// to 47, so no team meets itself: game 0 pairs indices 0 and 1, game 47 pairs 47 and 0, and game
// 48 pairs 0 and 2. The pairs repeat after 48 * 47 = 2256 games. k must not be negative.
void PairingOfGame(int k, GameInSide* home, GameInSide* road) {
  constexpr int kDefault = 18, kTeams = kDefault + 30;
  auto side = [](int i) { return i < kDefault ? GameInSide{"_DEFAULT", i + 1} : GameInSide{"ROSTA97", i - kDefault + 1}; };
  *home = side(k % kTeams);
  *road = side((k % kTeams + 1 + (k / kTeams) % (kTeams - 1)) % kTeams);
}

handoff::LdiBlock AllRulesOn() {
  handoff::LdiBlock all;
  all.leagueGameType = 1;
  all.fatigue = all.fumbles = all.injuries = all.interceptions = all.penalties = all.clock40 = 1;
  return all;
}

std::string Band::Value() const { return Number(format, value); }

std::string Band::Row() const {
  // Equality is tested first, so a band of 0 to 0 prints as a plain 0 and not as "at most 0". A
  // band of 17 to 21 prints as 17.0-21.0, and one of 0 to 0.1 as "at most 0.100".
  const std::string range = low == high ? Number(format, low)
                                        : low <= 0 ? "at most " + Number(format, high)
                                                   : Number(format, low) + "-" + Number(format, high);
  return "| " + name + " | " + Value() + " | " + range + " |";
}

std::vector<Band> ActionGameBands(const GameTotals& t) {
  // Before any game is added the divisor is 1, so the averages come out as 0. Ten games make 20
  // team games, and 400 points over them give 20.0.
  const double tg = t.teamGames ? (double)t.teamGames : 1.0;
  auto share = [](long a, long b) { return 100.0 * Ratio(a, b); };
  return {
      {"points", t.points / tg, 17, 21, true, "%.1f"},
      {"completion percentage", share(t.completions, t.attempts), 56, 59, true, "%.1f"},
      {"yards per rush", Ratio(t.rushYards, t.rushes), 3.8, 4.3, true, "%.2f"},
      {"runs for a loss (percentage of carries)", share(t.runsForLoss, t.runs), 10, 18, true, "%.1f"},
      {"third-down conversion percentage", share(t.thirdMade, t.thirdTries), 34, 42, true, "%.1f"},
      {"punts", t.punts / tg, 4.5, 5.8, true, "%.2f"},
      {"fair catches (percentage of punts)", share(t.fairCatches, t.punts), 15, 35, true, "%.1f"},
      {"punt-return touchdowns", t.puntReturnTouchdowns / tg, 0, 0.1, true, "%.3f"},
      {"extra-point percentage", share(t.patsMade, t.pats), 96, 99, false, "%.1f"},
      {"accepted penalties", t.penalties / tg, 4.5, 7, false, "%.2f"},
      {"offensive pass interference (percentage of the flags)", share(t.offensiveInterference, t.flags), 0, 10, true,
       "%.1f"},
      {"interceptions", t.interceptions / tg, 0.9, 1.2, false, "%.2f"},
      {"fumbles lost", t.fumblesLost / tg, 0.7, 1.0, false, "%.2f"},
      {"sacks", t.sacks / tg, 2.3, 2.6, false, "%.2f"},
      {"field-goal percentage", share(t.fieldGoalsMade, t.fieldGoals), 75, 80, false, "%.1f"},
      {"kickers' touchdowns on kickoffs (all games)", (double)t.kickersKickoffTouchdowns, 0, 0, true, "%.0f"},
  };
}

}  // namespace sim
