/*
 * Parses one game block twice, with the hand-off reader and with the statistics intake, then tests
 * the reader's result against itself and the caller's BoxCheck. The sum helpers turn a side's
 * records into totals, which CheckBoxScore compares with the period points and the other side's
 * records. Only a block the reader refuses or one under three bytes ends the check early;
 * otherwise problems gather in one list, so one wrong value can give several lines.
 */
#include "box_check.h"

#include <algorithm>
#include <cstdio>

#include "league/game_statistics.h"
#include "league/statistic.h"

namespace fastsim {

// A side without a record of the kind sums to 0; word must be a valid index into values.
int SumWord(const handoff::GdoTeam& team, int kind, int word) {
  int s = 0;
  for (const handoff::GdoLine& l : team.lines)
    if (l.kind == kind) s += l.values[word];
  return s;
}

namespace {

// Word 0 is the longest kick, so the sum starts at word 1. Each range word packs two counts:
// 0x0302 adds 2 when made kicks are asked for and 3 when attempts are.
int rangeBytes(const handoff::GdoTeam& team, bool attempted) {
  int s = 0;
  for (const handoff::GdoLine& l : team.lines)
    if (l.kind == kFieldGoals)
      for (int r = 1; r <= 5; ++r) {
        const uint16_t w = (uint16_t)l.values[r];
        s += attempted ? w >> 8 : w & 0xFF;
      }
  return s;
}

}  // namespace

int FieldGoalsMade(const handoff::GdoTeam& team) { return rangeBytes(team, false); }
int FieldGoalsAttempted(const handoff::GdoTeam& team) { return rangeBytes(team, true); }

int TouchdownsOf(const handoff::GdoTeam& team) {
  int s = 0;
  // Passing is left out because a thrown touchdown also stands in the receiver's record; adding
  // both would count it twice.
  for (int kind : {kRushing, kReceiving, kInterceptions, kFumbleRecoveries, kPuntReturns, kKickoffReturns})
    s += SumWord(team, kind, kTouchdowns);
  return s;
}

std::vector<std::string> CheckBoxScore(const uint8_t* payload, size_t size, const BoxCheck& check,
                                       handoff::GdoBlock* parsed) {
  std::vector<std::string> problems;
  auto problem = [&](const char* format, auto... args) {
    char line[240];
    std::snprintf(line, sizeof line, format, args...);
    problems.emplace_back(line);
  };
  static const char* const kSide[2] = {"home", "road"};

  handoff::GdoBlock b;
  std::string error;
  if (!handoff::ReadGdo(payload, size, &b, &error)) {
    problem("the hand-off reader refuses the block: %s", error.c_str());
    return problems;
  }
  // Without this test size - 3 would wrap round below, since size is unsigned.
  if (size < 3) {
    problem("the block is too short");
    return problems;
  }
  MemoryStream stream(payload + 3, (int32_t)(size - 3));
  GameStatistics game;
  if (ParseGameStatistics(stream, &game) != kGameStatsOk) problem("the statistics intake refuses the block");
  // Runs only while the list is empty, so nothing is compared after a refused intake, and a
  // mismatch at home keeps the road side from being compared.
  for (int s = 0; s < 2 && problems.empty(); ++s)
    if (game.side[s].lines.size() != b.team[s].lines.size())
      problem("%s: the intake reads %zu records, the reader %zu", kSide[s], game.side[s].lines.size(),
              b.team[s].lines.size());

  if (b.gameOver || b.firstTotal || b.secondTotal) problem("bytes 0-2 are not 0");
  const bool fifth = b.points[0][4] || b.points[1][4];
  if (b.periods != (fifth ? 5 : 4)) problem("period count %d with fifth-period points %d and %d", b.periods,
                                            b.points[0][4], b.points[1][4]);

  const int length = check.qtrLength == 0 ? 1200 : check.qtrLength == 1 ? 2400 : 3600;
  const int possession = b.team[0].words[kPossessionSeconds] + b.team[1].words[kPossessionSeconds];
  const int extra = possession - length;
  // Unknown, overtime shows in the fifth period or the extra seconds; one
  // placed in a regulation quarter shows only in the kickoffs (below).
  const bool known = check.overtime >= 0;
  const bool overtime = known ? check.overtime != 0 : extra > 0 || fifth;
  // Without overtime the two possession times must add up to the length exactly; with it they may
  // exceed it by up to 598 seconds. At length 3600, a sum of 3900 passes with overtime unknown,
  // since extra is 300, but is reported when overtime is 0.
  if (extra < 0 || extra > (overtime ? 598 : 0))
    problem("possession %d + %d seconds in a game of %d", b.team[0].words[kPossessionSeconds],
            b.team[1].words[kPossessionSeconds], length);
  if (fifth && !overtime) problem("points in the fifth period without overtime");

  for (int s = 0; s < 2; ++s) {
    const handoff::GdoTeam& t = b.team[s];
    const handoff::GdoTeam& o = b.team[1 - s];
    const char* side = kSide[s];
    int score = 0;
    for (uint8_t p : b.points[s]) score += p;
    const int touchdowns = TouchdownsOf(t);
    // Three touchdowns, two kicked points, one two-point conversion and one field goal give 18 + 2
    // + 2 + 3 = 25. Safeties have no term here; a record of one is reported further down.
    const int points = 6 * touchdowns + SumWord(t, kExtraPoints, kKickMade) + 2 * SumWord(t, kTwoPoint, kKickMade) +
                       3 * FieldGoalsMade(t);
    if (score != points) problem("%s: %d points in the periods, %d from the records", side, score, points);

    if (SumWord(t, kPassing, kPassCompletions) != SumWord(t, kReceiving, 0) ||
        SumWord(t, kPassing, kYards) != SumWord(t, kReceiving, kYards) ||
        SumWord(t, kPassing, kTouchdowns) != SumWord(t, kReceiving, kTouchdowns))
      problem("%s: passing %d/%d/%d against receiving %d/%d/%d", side, SumWord(t, kPassing, kPassCompletions),
              SumWord(t, kPassing, kYards), SumWord(t, kPassing, kTouchdowns), SumWord(t, kReceiving, 0),
              SumWord(t, kReceiving, kYards), SumWord(t, kReceiving, kTouchdowns));
    if (SumWord(t, kPassing, kPassInterceptions) != SumWord(o, kInterceptions, 0))
      problem("%s: %d interceptions thrown, %d made", side, SumWord(t, kPassing, kPassInterceptions),
              SumWord(o, kInterceptions, 0));
    if (SumWord(t, kPassing, kPassSacks) != SumWord(o, kSacks, 0))
      problem("%s: sacked %d times, %d sacks made", side, SumWord(t, kPassing, kPassSacks), SumWord(o, kSacks, 0));
    // Word 2, the longest return, has no counterpart in the punting record, so the loop skips it
    // and the 0 in the table is never read.
    for (int w : {0, 1, 3}) {
      static const int kAgainst[4] = {kPuntReturnsAgainst, kPuntReturnYardsAgainst, 0, kPuntReturnTouchdownsAgainst};
      if (SumWord(t, kPunting, kAgainst[w]) != SumWord(o, kPuntReturns, w))
        problem("%s: punt returns against (word %d) %d, the other side's returns %d", side, w,
                SumWord(t, kPunting, kAgainst[w]), SumWord(o, kPuntReturns, w));
    }
    // Kickoffs are counted before they are returned: the kicking side's
    // scores before the kickoffs, its field goals and the opening kick.
    if (!overtime && SumWord(o, kFumbleRecoveries, kTouchdowns) == 0) {
      // Here o kicks and t returns. Touchdowns scored on kickoff returns are taken off, as the
      // count is made before the returns: 3 touchdowns, 1 of them such a return, and 2 field goals
      // give 3 - 1 + 2 + 1 = 5.
      const int kicks = TouchdownsOf(o) - SumWord(o, kKickoffReturns, kTouchdowns) + FieldGoalsMade(o) + 1;
      const int returns = SumWord(t, kKickoffReturns, 0);
      // An overtime score the blocks put into a regulation quarter makes no
      // kickoff: the kicking side is then 3 or 7 points ahead.
      int lead = 0;
      for (int p = 0; p < 5; ++p) lead += b.points[1 - s][p] - b.points[s][p];
      // Tolerates exactly one missing return, and only with overtime unknown: 4 returns for 5
      // kickoffs pass at 24-21 for the kicking side, but not at 24-20.
      const bool hidden = !known && returns == kicks - 1 && (lead == 3 || lead == 7);
      if (returns != kicks && !hidden) problem("%s: %d kickoff returns, %d kickoffs", side, returns, kicks);
    }
    for (const handoff::GdoLine& l : t.lines) {
      if (l.kind == kFieldGoals)
        for (int r = 1; r <= 5; ++r) {
          // Each range is tested alone, since a total would hide 2 made of 1 in one range beside 0
          // of 1 in another.
          const uint16_t w = (uint16_t)l.values[r];
          if ((w & 0xFF) > (w >> 8)) problem("%s: field goals %d made of %d attempted", side, w & 0xFF, w >> 8);
        }
      if ((l.kind == kExtraPoints || l.kind == kTwoPoint) && l.values[kKickMade] > l.values[kKickAttempts])
        problem("%s: conversions %d made of %d", side, l.values[kKickMade], l.values[kKickAttempts]);
      if (l.kind == kSafeties || l.kind == kTeamRecord) problem("%s: a record of kind %d", side, l.kind);
      if (l.head0 != 17 || l.head1 != 17) problem("%s: record head %d, %d", side, l.head0, l.head1);
      // Empty roster slots hold 0, so a search for id 0 could succeed; that is why it is refused
      // separately.
      if (std::find(check.roster[s].begin(), check.roster[s].end(), l.playerId) == check.roster[s].end() ||
          l.playerId == 0)
        problem("%s: a record of player %d, who is not on the roster", side, l.playerId);
      if (l.kind == kPunting && l.values[kPuntsInside20] != 0) problem("%s: touchbacks on a punting record", side);
    }
    if (t.words[kThirdDownsMade] > t.words[kThirdDownsAttempted] ||
        t.words[kFourthDownsMade] > t.words[kFourthDownsAttempted])
      problem("%s: third downs %d of %d, fourth downs %d of %d", side, t.words[kThirdDownsMade],
              t.words[kThirdDownsAttempted], t.words[kFourthDownsMade], t.words[kFourthDownsAttempted]);
    if (t.words[kFumblesLostWord] > SumWord(t, kFumbles, 0))
      problem("%s: %d fumbles lost of %d", side, t.words[kFumblesLostWord], SumWord(t, kFumbles, 0));
    if (t.words[11] != t.lines.size() || t.words[12] != t.lines.size() || t.words[13] != t.lines.size())
      problem("%s: count words %d, %d, %d for %zu records", side, t.words[11], t.words[12], t.words[13],
              t.lines.size());

    if (!check.rules.fumbles &&
        (SumWord(t, kFumbles, 0) || SumWord(t, kFumbleRecoveries, 0) || t.words[kFumblesLostWord]))
      problem("%s: fumbles with the fumble rule off", side);
    if (!check.rules.interceptions && (SumWord(t, kInterceptions, 0) || SumWord(t, kPassing, kPassInterceptions)))
      problem("%s: interceptions with the interception rule off", side);
    if (!check.rules.penalties &&
        (t.words[kPenalties] || t.words[kPenaltyYards] || t.words[kFirstDownsPenalty]))
      problem("%s: penalties with the penalty rule off", side);
  }

  if (b.injuryLists.size() != 2) {
    problem("%zu injury lists", b.injuryLists.size());
  } else {
    for (int s = 0; s < 2; ++s) {
      const auto& list = b.injuryLists[s];
      if (!check.rules.injuries && !list.empty()) problem("%s: injuries with the injury rule off", kSide[s]);
      if (list.size() > 3) problem("%s: %zu injuries", kSide[s], list.size());
      for (const handoff::GdoInjury& e : list) {
        // An entry of two zeros needs no player, though it has already counted toward the limit of
        // 3 and as content when injuries are off.
        if (e.playerId == 0 && e.time == 0) continue;
        if (std::find(check.roster[s].begin(), check.roster[s].end(), e.playerId) == check.roster[s].end() ||
            e.playerId == 0)
          problem("%s: player %d injured, who is not on the roster", kSide[s], e.playerId);
        if (e.time == 0 || (e.time > 1274 && e.time != handoff::kCareerEndingInjury))
          problem("%s: injury of %d minutes", kSide[s], e.time);
      }
    }
  }
  // The move comes last because the checks above read b. The caller gets the block even when
  // problems were found, but the two early returns leave parsed untouched.
  if (parsed) *parsed = std::move(b);
  return problems;
}

}  // namespace fastsim
