/*
 * Plays an unattended game and tests the box score it hands off, both for agreement within the
 * block and against facts gathered during play. PlayCheckedGame reads game.in, a file of the kind
 * WriteOneGameIn writes, attaches a BoxWatch, runs the game and gives the last result to
 * CheckActionBoxScore. The watch is needed because some points leave no statistics record, so the
 * records alone would not add up to the score. Failed checks are gathered as lines of text, and an
 * empty list means that the block passed.
 */
#include "box_check.h"

#include <algorithm>
#include <cstdio>

#include "game_driver.h"
#include "game_in.h"
#include "headless_services.h"
#include "io/blockfile.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "play_result.h"
#include "scrimmage/base/frame/fatal.h"

namespace sim {

namespace {

// Record kinds and their words (the payload's values, word 1 first).
enum : uint16_t {
  kBoxRush = 0, kBoxPass = 1, kBoxReceive = 2, kBoxIntercept = 3, kBoxFumble = 4, kBoxFumbleReturn = 5, kBoxSack = 6, kBoxSafety = 7,
  kBoxPunt = 9, kBoxPuntReturn = 10, kBoxKickReturn = 11, kBoxExtraPoint = 12, kBoxFieldGoal = 13, kBoxTwoPoint = 14, kBoxPenalty = 15,
};
constexpr int kWCount = 0, kWYards = 1, kWTouchdowns = 3;
// The meaning of a word depends on the record's kind: word 5 is interceptions thrown in a passing
// record but returns against in a punting record.
constexpr int kWCompletions = 4, kWThrownAway = 5, kWSacked = 6;
constexpr int kWReturnsAgainst = 5, kWReturnYardsAgainst = 6, kWFairCatches = 4, kWMade = 1;
// The team block's words.
constexpr int kWFirstDownsPenalty = 2, kWThirdAttempted = 3, kWThirdMade = 4, kWFourthAttempted = 5, kWFourthMade = 6,
              kWPenalties = 7, kWPenaltyYards = 8, kWPossession = 9, kWFumblesLost = 10;

// Gives 0 for a team without records of the kind, so callers need no special case. The word must
// be one that the kind defines.
int Sum(const handoff::GdoTeam& t, uint16_t kind, int word) {
  int s = 0;
  for (const handoff::GdoLine& l : t.lines)
    if (l.kind == kind) s += l.values[word];
  return s;
}

// Counts records, not their values, so a record whose words are all zero still shows up in the
// checks for rules that are switched off.
int Records(const handoff::GdoTeam& t, uint16_t kind) {
  int n = 0;
  for (const handoff::GdoLine& l : t.lines) n += l.kind == kind;
  return n;
}

// Words 1 to 5 each pack two counts, made in the low byte and attempted in the high byte: 0x0302
// is 2 made of 3 and adds 2.
int FieldGoalsMade(const handoff::GdoTeam& t) {
  int s = 0;
  for (const handoff::GdoLine& l : t.lines)
    if (l.kind == kBoxFieldGoal)
      for (int band = 1; band <= 5; ++band) s += (uint16_t)l.values[band] & 0xFF;
  return s;
}

bool OnRoster(const std::vector<uint16_t>& roster, uint16_t id) {
  return id != 0 && std::find(roster.begin(), roster.end(), id) != roster.end();
}

}  // namespace

// Fills parsed, which may be null, whenever the reader accepts the block, even if checks then
// fail. A refused block leaves it untouched.
std::vector<std::string> CheckActionBoxScore(const std::vector<uint8_t>& payload, const BoxExpectation& expect,
                                             handoff::GdoBlock* parsed) {
  std::vector<std::string> problems;
  // Text beyond 239 characters is cut off, not overrun.
  auto problem = [&](const char* format, auto... args) {
    char line[240];
    // A message without arguments is text, not a format.
    if constexpr (sizeof...(args) == 0)
      std::snprintf(line, sizeof line, "%s", format);
    else
      std::snprintf(line, sizeof line, format, args...);
    problems.emplace_back(line);
  };
  static const char* const kSide[2] = {"first team", "second team"};

  handoff::GdoBlock b;
  std::string error;
  // The one early return: all later checks use the parsed block.
  if (!handoff::ReadGdo(payload.data(), payload.size(), &b, &error)) {
    problem("the hand-off reader refuses the block: %s", error.c_str());
    return problems;
  }
  // The league's intake takes the stream after the first three bytes into
  // a statistics database of its own.
  {
    Statfile db(expect.databaseFolder.c_str(), "boxcheck");
    MemoryStream in(payload.data() + 3, (int32_t)(b.statisticsEnd - 3));
    int8_t s0 = 0, s1 = 0;
    const int16_t periods = db.ReadGameStatistics(in, 1, &s0, 2, &s1, 0, 0);
    if (periods != b.periods) problem("the intake reads %d periods, the block holds %d", periods, b.periods);
    // The intake returns scores as signed bytes, so the totals are narrowed the same way: 130
    // points compare as -126 on both sides.
    if (s0 != (int8_t)handoff::GdoTotalPoints(b, 0) || s1 != (int8_t)handoff::GdoTotalPoints(b, 1))
      problem("the intake reads %d-%d", s0, s1);
    db.ClearSpan(0);
    db.ClearSpan(1);
    db.ClearSpan(2);
  }

  if (b.gameOver != 0) problem("byte 0 is %d at the end of the game", b.gameOver);
  const int total[2] = {handoff::GdoTotalPoints(b, 0), handoff::GdoTotalPoints(b, 1)};
  // The header holds one byte for each score, so only the low eight bits can agree: a total of 260
  // is stored as 4.
  if (b.firstTotal != (total[0] & 0xFF) || b.secondTotal != (total[1] & 0xFF))
    problem("bytes 1 and 2 are %d and %d for totals %d and %d", b.firstTotal, b.secondTotal, total[0], total[1]);
  // However many overtime quarters are played, they share the fifth period.
  if (b.periods != (expect.overtime ? 5 : 4)) problem("period count %d", b.periods);
  if (!expect.overtime && (b.points[0][4] || b.points[1][4])) problem("fifth-period points without overtime");

  // Five-minute quarters with 180 seconds of overtime give 1200 + 180 = 1380 seconds, which the
  // two possession times must fill exactly.
  const int length = 4 * 60 * expect.quarterMinutes + expect.overtimeSeconds;
  const int possession = b.team[0].words[kWPossession] + b.team[1].words[kWPossession];
  if (possession != length)
    problem("possession %d + %d seconds in a game of %d", b.team[0].words[kWPossession],
            b.team[1].words[kWPossession], length);

  auto on = [&](uint8_t bit) { return (expect.groundRules & bit) != 0; };
  // Checks that set t against o run twice with the roles swapped, so each pairing is tested in
  // both directions.
  for (int s = 0; s < 2; ++s) {
    const handoff::GdoTeam& t = b.team[s];
    const handoff::GdoTeam& o = b.team[1 - s];
    const char* side = kSide[s];
    // Passing touchdowns are left out because the receiver's record holds the same score; adding
    // both would count it twice.
    const int touchdowns = Sum(t, kBoxRush, kWTouchdowns) + Sum(t, kBoxReceive, kWTouchdowns) +
                           Sum(t, kBoxIntercept, kWTouchdowns) + Sum(t, kBoxFumbleReturn, kWTouchdowns) +
                           Sum(t, kBoxPuntReturn, kWTouchdowns) + Sum(t, kBoxKickReturn, kWTouchdowns);
    // Three touchdowns, two extra points and a field goal give 18 + 2 + 3 = 23. Points that
    // BoxWatch found without a record are added to close the gap.
    const int points = 6 * touchdowns + Sum(t, kBoxExtraPoint, kWMade) + 2 * Sum(t, kBoxTwoPoint, kWMade) +
                       3 * FieldGoalsMade(t) + 2 * Sum(t, kBoxSafety, kWCount) + expect.unrecordedPoints[s];
    if (total[s] != points)
      problem("%s: %d points in the periods, %d from the records and the plays", side, total[s], points);

    if (Sum(t, kBoxPass, kWCompletions) != Sum(t, kBoxReceive, kWCount) || Sum(t, kBoxPass, kWYards) != Sum(t, kBoxReceive, kWYards) ||
        Sum(t, kBoxPass, kWTouchdowns) != Sum(t, kBoxReceive, kWTouchdowns))
      problem("%s: passing %d/%d/%d against receiving %d/%d/%d", side, Sum(t, kBoxPass, kWCompletions),
              Sum(t, kBoxPass, kWYards), Sum(t, kBoxPass, kWTouchdowns), Sum(t, kBoxReceive, kWCount), Sum(t, kBoxReceive, kWYards),
              Sum(t, kBoxReceive, kWTouchdowns));
    if (Sum(t, kBoxPass, kWThrownAway) != Sum(o, kBoxIntercept, kWCount))
      problem("%s: %d interceptions thrown, %d made", side, Sum(t, kBoxPass, kWThrownAway), Sum(o, kBoxIntercept, kWCount));
    if (Sum(t, kBoxPass, kWSacked) != Sum(o, kBoxSack, kWCount))
      problem("%s: sacked %d times, %d sacks made", side, Sum(t, kBoxPass, kWSacked), Sum(o, kBoxSack, kWCount));
    // The returner's count includes fair catches and the punter's does not: 5 with 2 fair catches
    // must match 3 returns against. Yards are compared unadjusted.
    if (Sum(t, kBoxPunt, kWReturnsAgainst) != Sum(o, kBoxPuntReturn, kWCount) - Sum(o, kBoxPuntReturn, kWFairCatches) ||
        Sum(t, kBoxPunt, kWReturnYardsAgainst) != Sum(o, kBoxPuntReturn, kWYards))
      problem("%s: %d punt returns for %d yards against, the other side's %d less %d fair catches for %d", side,
              Sum(t, kBoxPunt, kWReturnsAgainst), Sum(t, kBoxPunt, kWReturnYardsAgainst), Sum(o, kBoxPuntReturn, kWCount),
              Sum(o, kBoxPuntReturn, kWFairCatches), Sum(o, kBoxPuntReturn, kWYards));

    for (const handoff::GdoLine& l : t.lines) {
      if (l.kind == kBoxFieldGoal)
        for (int band = 1; band <= 5; ++band) {
          const uint16_t w = (uint16_t)l.values[band];
          if ((w & 0xFF) > (w >> 8)) problem("%s: field goals %d made of %d attempted", side, w & 0xFF, w >> 8);
        }
      if (!OnRoster(expect.roster[s], l.playerId))
        problem("%s: a record of kind %d of player %d, who is not on the roster", side, l.kind, l.playerId);
    }
    if (t.words[kWThirdMade] > t.words[kWThirdAttempted] || t.words[kWFourthMade] > t.words[kWFourthAttempted])
      problem("%s: third downs %d of %d, fourth downs %d of %d", side, t.words[kWThirdMade], t.words[kWThirdAttempted],
              t.words[kWFourthMade], t.words[kWFourthAttempted]);
    if (t.words[kWFumblesLost] > Sum(t, kBoxFumble, kWCount))
      problem("%s: %d fumbles lost of %d", side, t.words[kWFumblesLost], Sum(t, kBoxFumble, kWCount));
    if (t.words[handoff::kGdoTeamLineCountWord] != t.lines.size() || t.words[11] != 0 || t.words[12] != 0)
      problem("%s: count words %d, %d, %d for %zu records", side, t.words[11], t.words[12], t.words[13],
              t.lines.size());

    // With the rule off, fumbles can come only from the exchanges BoxWatch counted. Those are not
    // split by team, so both teams' fumbles are added before comparing.
    if (!on(kRuleFumbles) && Sum(t, kBoxFumble, kWCount) + Sum(o, kBoxFumble, kWCount) > expect.looseExchanges)
      problem("%s: %d fumbles with the fumble rule off and %d loose snaps or pitches", side,
              Sum(t, kBoxFumble, kWCount) + Sum(o, kBoxFumble, kWCount), expect.looseExchanges);
    // A team may recover its own fumble or the opponent's, so the limit is the sum of both.
    if (Sum(t, kBoxFumbleReturn, kWCount) > Sum(t, kBoxFumble, kWCount) + Sum(o, kBoxFumble, kWCount))
      problem("%s: %d fumbles recovered of %d", side, Sum(t, kBoxFumbleReturn, kWCount),
              Sum(t, kBoxFumble, kWCount) + Sum(o, kBoxFumble, kWCount));
    if (!on(kRuleInterceptions) && (Records(t, kBoxIntercept) || Sum(t, kBoxPass, kWThrownAway)))
      problem("%s: interceptions with the interception rule off", side);
    if (!on(kRulePenalties) &&
        (Records(t, kBoxPenalty) || t.words[kWPenalties] || t.words[kWPenaltyYards] || t.words[kWFirstDownsPenalty]))
      problem("%s: penalties with the penalty rule off", side);
  }

  // One injury list: the first team's players, then the second team's.
  if (b.injuryLists.size() != 1) {
    problem("%zu injury lists", b.injuryLists.size());
  } else {
    const std::vector<handoff::GdoInjury>& list = b.injuryLists[0];
    if (!on(kRuleInjuries) && !list.empty()) problem("injuries with the injury rule off");
    // The list has no divider, so the first player missing from the first roster moves the walk to
    // the second team for good. With rosters {3, 7} and {9}, the list 3, 9, 7 reports player 7 as
    // out of order.
    int side = 0;
    for (const handoff::GdoInjury& e : list) {
      if (side == 0 && !OnRoster(expect.roster[0], e.playerId)) side = 1;
      if (!OnRoster(expect.roster[side], e.playerId))
        problem("player %d injured, who is not on the roster of the %s", e.playerId, kSide[side]);
      if (e.time == 0) problem("player %d injured for 0 minutes", e.playerId);
    }
  }
  if (parsed) *parsed = std::move(b);
  return problems;
}

namespace {

// The safeties each team's players are credited with in the game's
// statistics so far.
void CountSafetyRecords(const InGameStats& stats, int out[2]) {
  // Cleared first, so that an absent buffer counts as no safeties.
  out[0] = out[1] = 0;
  const uint8_t* p = stats.gameBuffer();
  if (!p) return;
  for (uint16_t at = 0; at + 4 <= stats.gameLength();) {
    const uint8_t* rec = p + at;
    const int16_t size = StatRecordSize(rec[statf::kCategory]);
    // A size of zero or less would keep the walk from advancing, so it ends there with the counts
    // so far.
    if (size <= 0) return;
    // The count is a 16-bit value, low byte first, and a record may hold more than one safety.
    if (rec[statf::kCategory] == statcat::kSafeties) out[rec[statf::kTeam] & 1] += (int16_t)(rec[4] | rec[5] << 8);
    at = (uint16_t)(at + size);
  }
}

}  // namespace

// Resets all counters, so a watch can serve another game. The callback keeps references to this
// watch and to g, so playObserver must be cleared before either goes away.
void BoxWatch::Attach(GameDriver& g) {
  unrecorded_[0] = unrecorded_[1] = 0;
  looseExchanges_ = 0;
  safetyRecords_[0] = safetyRecords_[1] = 0;
  plays = 0;
  g.playObserver = [this, &g](const PlayResult& r, const int16_t before[2], int16_t score0, int16_t score1) {
    ++plays;
    if (!g.setup.Rule(kRuleFumbles) && (r.runFlags & kRunFumble)) ++looseExchanges_;
    const int delta[2] = {score0 - before[0], score1 - before[1]};
    const bool touchdown = (r.result & kResultTouchdown) != 0;
    const int defence = 1 - g.snapSituation.offence;
    // A blocked place kick returned by the other side scores without a
    // record; one the kicking side picks up and runs in is a credited run. A
    // blocked punt the other side picks up is a fielded punt: its return,
    // and a touchdown on it, are credited.
    const bool blocked = (r.result & kResultKickBlocked) != 0;
    int safeties[2];
    // The buffer covers the whole game, so this play's credit is the difference from the last
    // count: 1 before and 2 now means one new safety. The saved count is updated even when the
    // team did not score, or a later play would claim the credit.
    CountSafetyRecords(g.stats, safeties);
    for (int t = 0; t < 2; ++t) {
      const int credited = safeties[t] - safetyRecords_[t];
      safetyRecords_[t] = safeties[t];
      if (delta[t] <= 0) continue;
      const bool noRecord =
          touchdown && ((blocked && t == defence) || (r.result & (kResultTryKickBlocked | kResultKickersRecovered)));
      // Anything the defence scores on a try has no record either. A two-point safety is added
      // only when no player was credited, since a credited one already counts through its record.
      if (noRecord || (g.play.tryPlay && t == defence))
        unrecorded_[t] += delta[t];
      else if ((r.result & kResultSafety) && delta[t] == 2 && credited == 0)
        unrecorded_[t] += 2;
    }
  };
}

// Call this once the game has ended, as it reads the final quarter and clock. The block lists the
// teams in the opposite order to the driver, so side 0 takes roster and points from the driver's
// team 1.
BoxExpectation BoxWatch::Finish(GameDriver& g) const {
  BoxExpectation e;
  for (int side = 0; side < 2; ++side) {
    const TeamRoster& r = g.rosters[1 - side];
    for (const RosterSlot& s : r.slots)
      if (s.id) e.roster[side].push_back((uint16_t)s.id);
    e.unrecordedPoints[side] = unrecorded_[1 - side];
  }
  e.groundRules = g.setup.groundRules;
  e.looseExchanges = looseExchanges_;
  e.quarterMinutes = g.setup.quarterMinutes;
  GameSituation& s = g.situation;
  // Quarters count from zero, so 4 is the first overtime quarter. With five-minute quarters,
  // quarter 5 and 100 seconds left, overtime is 300 + 300 - 100 = 500 seconds.
  e.overtime = s.quarter >= 4;
  if (e.overtime)
    e.overtimeSeconds = (s.quarter - 4) * 60 * g.setup.quarterMinutes + 60 * g.setup.quarterMinutes -
                        g.situation.gameClock.Seconds();
  return e;
}

}  // namespace sim

namespace sim {

// Home becomes side 0 and road side 1. A null ldi leaves out the second block, and success needs
// Close to return 1.
bool WriteOneGameIn(const char* path, const GameInSide& home, const GameInSide& road, int qtrCode,
                    const handoff::LdiBlock* ldi) {
  handoff::GdiBlock gdi;
  gdi.gameSim = 0;
  gdi.qtrLength = (uint16_t)qtrCode;
  gdi.temp = 65;
  gdi.humid = 40;
  gdi.wind = 6;
  gdi.windDir = 2;
  const GameInSide* sides[2] = {&home, &road};
  for (int s = 0; s < 2; ++s) {
    gdi.side[s].leagueName = sides[s]->league;
    gdi.side[s].teamId = (int8_t)sides[s]->team;
    gdi.side[s].inputDevice = 4;  // the computer
  }
  gdi.side[0].jersey = 1;
  WriteBFile out;
  if (!out.Open(path)) return false;
  std::vector<uint8_t> b = handoff::WriteGdi(gdi);
  out.OpenBlock(handoff::kGdiTag);
  out.Write(b.data(), (int32_t)b.size());
  out.CloseBlock();
  if (ldi) {
    std::vector<uint8_t> l = handoff::WriteLdi(*ldi);
    out.OpenBlock(handoff::kLdiTag);
    out.Write(l.data(), (int32_t)l.size());
    out.CloseBlock();
  }
  return out.Close() == 1;
}

// Sets played only at the very end; earlier exits explain themselves in error. A played game can
// still have entries in problems.
CheckedGame PlayCheckedGame(GameDriver& g, HeadlessFrameServices& frame, uint16_t seed,
                            const std::function<void(GameDriver&)>& atStart) {
  CheckedGame c;
  GameIn in;
  if (!ReadGameIn("game.in", &in, &c.error)) return c;
  BoxWatch watch;
  watch.Attach(g);
  if (!g.BeginUnattendedGame(in.setup, seed, in.firstHalfPlans, &c.error)) return c;
  // Runs after the game is set up and before its first tick, so a caller can adjust the driver's
  // state here.
  if (atStart) atStart(g);
  try {
    c.end = g.RunGame(kTickLimit);
  } catch (const AssertFailure& e) {
    // A broken invariant ends the game; the report names its check.
    c.error = "broken invariant " + e.file + " line " + std::to_string(e.line) + " in quarter " +
              std::to_string(g.situation.quarter + 1) + " after " + std::to_string(watch.plays) + " plays (ball state " +
              std::to_string(g.play.ballState) + ", flight kind " + std::to_string(g.ball.flightKind) + ", hold state " +
              std::to_string(g.ball.holdState) + ")";
    // The callback refers to the local watch, so it must be removed before returning.
    g.playObserver = nullptr;
    return c;
  }
  // A next module of -1 means that the tick limit ran out, so there is no final result to check.
  if (c.end.nextModule == -1) {
    char text[160];
    std::snprintf(text, sizeof text, "the game did not end within %u ticks: quarter %d, %d plays", kTickLimit,
                  g.situation.quarter + 1, watch.plays);
    c.error = text;
    g.playObserver = nullptr;
    return c;
  }
  c.plays = watch.plays;
  c.payload = frame.lastResult;
  // The score stays in the driver's team order, the reverse of the order in block and expect.
  c.score[0] = g.situation.Team(0).total;
  c.score[1] = g.situation.Team(1).total;
  c.expect = watch.Finish(g);
  c.problems = CheckActionBoxScore(c.payload, c.expect, &c.block);
  c.played = true;
  g.playObserver = nullptr;
  return c;
}

}  // namespace sim
