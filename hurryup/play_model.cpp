// The play model: how many plays each team runs, every run and pass drawn
// against the tables, then the kicks, returns and conversions that follow
// from the drives, the points placed into quarters and, on a tie, the
// overtime. Every event is credited to a player's record.
#include <algorithm>

#include "fastsim.h"
#include "league/random.h"
#include "tables.h"

namespace fastsim {

// Plays a football game as statistics, with no clock or field position. simulateGame sets each
// side's chances, draws the play counts, and runs all of one team's runs and passes before the
// other's; punts, field goals and kickoffs are then derived from the totals. Until the
// conversions, scoring is kept as counts of touchdowns and field goals in the two TeamBlocks, and
// only then does it become points in periods. Each step reads counters the steps before it have
// filled, so their order matters. Draw is a function pointer, preset to RandomRange.
DrawFn Draw = RandomRange;

namespace {

// Stands in for the ratings of nobody, so the rating sums need no test for a missing player: he
// counts as 0 throughout.
const uint8_t kNoRatings[kRatings] = {};

const uint8_t* ratingsOf(const TeamBlock& team, int index) {
  return index == kNoPlayer ? kNoRatings : team.roster[index].ratings;
}

int lookup(TeamBlock& team, PlayerPick p) { return findPlayerOrSubstitute(p.code, team, p.n); }
int lookup(TeamBlock& team, int code, int n) { return findPlayerOrSubstitute(code, team, n); }

// Any of the 45 slots; an empty one is nobody.
int anyPlayer(TeamBlock& team, int slot) { return team.roster[slot].id != 0 ? slot : kNoPlayer; }

// A null record is passed over, so callers credit without checking. The sum is cut back to the 16
// bits of a counter.
void add(StatNode* node, int counter, int amount = 1) {
  if (node) node->counters[counter] = (uint16_t)(node->counters[counter] + amount);
}

// Counter 0 of a record is its plain count, which is all that tackles, sacks and fumbles need
// here.
void credit(FastGame& game, TeamBlock& team, int player, int type) { add(statRecord(game, team, player, type), 0); }

// With a key of 0 to 99 this makes 67 in 100 short, 21 medium and 12 long.
int depthOf(int key) { return key <= 66 ? kShort : key <= 87 ? kMedium : kLong; }

// The spell after a play: 11 when the play changed the team's touchdowns,
// else one less, down to 0.
int nextSpell(int spell, int touchdownsBefore, const TeamBlock& team) {
  // The eleven plays after a touchdown see a spell of 11 down to 1 and cannot score; the twelfth
  // sees 0 and can again.
  if (team.touchdowns != touchdownsBefore) return 11;
  return spell > 0 ? spell - 1 : 0;
}

// A ball carrier as the run draws him.
int drawCarrier(TeamBlock& team) {
  // Out of 100 runs, 60 go to the primary back, 25 to the secondary, 13 to any back and 2 to a
  // receiver.
  const int r = Random(0, 99);
  if (r < 60) return lookup(team, kPrimaryBack, 1);
  if (r < 85) return lookup(team, kSecondaryBack, 1);
  if (r < 98) return lookup(team, kAnyBack, 0);
  return lookup(team, WR, 0);
}

struct RatingPair {
  int8_t code, n;
  Rating a, b;
};

// The array type fixes the line-up at eleven players with two ratings each, hence the 22. The
// average is rounded down.
int averageOf(TeamBlock& team, const RatingPair (&players)[11]) {
  int sum = 0;
  for (const RatingPair& p : players) {
    const uint8_t* r = ratingsOf(team, lookup(team, p.code, p.n));
    sum += r[p.a] + r[p.b];
  }
  return sum / 22;
}

int halfOf(const uint8_t* r, Rating a, Rating b) { return (r[a] + r[b]) / 2; }

// A play's gain toward the team's next score; whether it ends a drive long
// enough to be a touchdown.
bool driveReaches(TeamBlock& team, int yards) {
  // Losses cannot take a drive below 0. The yards are added whether or not the play scores, so
  // callers take the result before their other conditions; inside an && chain a false test ahead
  // of it would lose the yards.
  team.driveYards = (int16_t)std::clamp(team.driveYards + yards, 0, 999);
  return team.driveYards >= kTouchdownDrive;
}

// For touchdowns of the offence. Return touchdowns raise team.touchdowns directly, so that
// offenceTouchdowns counts only those that used up a drive's yards, as simulateSpecialTeams needs.
void scoreTouchdown(TeamBlock& team) {
  ++team.touchdowns;
  ++team.offenceTouchdowns;
  team.driveYards = 0;
}

}  // namespace

// Takes the first entry whose threshold is above the key, so thresholds must rise and each is
// exclusive: with 10 and 30, key 9 gives the first value and key 10 the second. A key past them
// all gets the last value, so n must be at least 1.
int pickFromTable(const int16_t* thresholds, const int16_t* values, int n, int key) {
  for (int i = 0; i < n; ++i)
    if (thresholds[i] > key) return values[i];
  return values[n - 1];
}

// Unlike the number version, a key at or past the last threshold gives null.
const char* pickFromTable(const int16_t* thresholds, const char* const* texts, int n, int key) {
  for (int i = 0; i < n; ++i)
    if (thresholds[i] > key) return texts[i];
  return nullptr;
}

// 60 plays at 45 percent are 27 runs. The clamp is needed because the drawn percentage may lie
// outside 0 to 100, and the plays left over become the passes.
int rushingPlays(const TeamBlock& team) {
  const int r = team.plays * team.rushPercent / 100;
  return std::clamp(r, 0, (int)team.plays);
}

int teamScore(const TeamBlock& team) {
  int s = 0;
  for (uint8_t p : team.periods) s += p;
  return s;
}

int drawRunYards() { return pick(kRunYards, Random(0, 9999)); }

// The lean is in thousandths. With key 5000 and top 9999, a lean of 100 gives 4500 and one of -100
// gives 5499; key 0 stays put under the first and key 9999 under the second.
int leanKey(int key, int top, int lean) {
  // The yard tables run from the longest gain down: a lean toward 0 gives
  // the longer gains, one toward top the losses, each squeezing the range
  // rather than shifting it, so no end gains a value of its own.
  lean = std::clamp(lean, -900, 900);
  if (lean >= 0) return key - key * lean / 1000;
  return key + (top - key) * -lean / 1000;
}

int drawRunYards(int lean) { return pick(kRunYards, leanKey(Random(0, 9999), 9999, lean)); }

int depthValue(int offenceDepth, int defenceDepth) {
  const int apart = offenceDepth > defenceDepth ? offenceDepth - defenceDepth : defenceDepth - offenceDepth;
  return apart == 0 ? -7 : apart == 1 ? -4 : -1;
}

// ---- play counts ---------------------------------------------------------------------------

int rushPercentage(TeamBlock& team) {
  static const RatingPair kFirst[11] = {
      {G, 1, kAgility, kHands},       {C, 1, kAgility, kHands},          {T, 1, kAgility, kHands},
      {QB, 1, kIntelligence, kStrength}, {WR, 1, kHands, kSpeed},        {WR, 2, kHands, kSpeed},
      {WR, 3, kHands, kSpeed},        {TE, 1, kAcceleration, kHands},    {TE, 2, kAcceleration, kHands},
      {HB, 1, kHands, kSpeed},        {FB, 1, kSpeed, kHands}};
  static const RatingPair kSecond[11] = {
      {G, 1, kAcceleration, kStrength},  {C, 1, kAcceleration, kStrength},  {T, 1, kAcceleration, kStrength},
      {QB, 1, kHands, kSpeed},           {HB, 1, kAgility, kSpeed},         {HB, 2, kAgility, kSpeed},
      {FB, 1, kAcceleration, kStrength}, {FB, 2, kAcceleration, kStrength}, {TE, 1, kAcceleration, kStrength},
      {TE, 2, kAcceleration, kStrength}, {WR, 1, kAcceleration, kStrength}};
  const int a = averageOf(team, kFirst);
  const int b = averageOf(team, kSecond);
  // Both averages can round down to 0, which would divide by zero below; the share is then drawn
  // from 46 to 54.
  if (a + b == 0) return Random(0, 8) + 46;
  // Equal averages give 50, moved by -4 to 4 and lowered by kRunShareCut.
  return 100 * a / (a + b) + Random(0, 8) - 4 - kRunShareCut;
}

void drawPlayCounts(FastGame& game) {
  int total = kTotalPlays[Random(0, 219)];
  // A table value of 150 becomes 50 for quarter length 0, 100 for length 1, and stays 150 for the
  // others.
  if (game.qtrLength == 0) total /= 3;
  else if (game.qtrLength == 1) total = total * 2 / 3;
  game.totalPlays = (int16_t)total;
  TeamBlock& home = game.team[0];
  TeamBlock& road = game.team[1];
  // The home share is rounded down and the road side gets the rest, so no play is lost: 125 plays
  // at 51 percent split into 63 and 62.
  home.plays = (int16_t)(total * kHomeShare[Random(0, 99)] / 100);
  road.plays = (int16_t)(total - home.plays);
  home.rushPercent = (int16_t)rushPercentage(home);
  road.rushPercent = (int16_t)rushPercentage(road);
}

// ---- runs ---------------------------------------------------------------------------------

namespace {

// A blocker's, runner's or defender's run value: linemen by strength and
// acceleration, the tight end by strength and hands, the backs by speed and
// strength, defensive linemen by strength and acceleration, linebackers by
// speed and strength.
int runValue(TeamBlock& team, PlayerPick who) {
  const uint8_t* r = ratingsOf(team, lookup(team, who));
  switch (who.code) {
    case G:
    case T:
    case C: return pick(kLineRunValue, halfOf(r, kStrength, kAcceleration));
    case TE: return pick(kBackRunValue, halfOf(r, kStrength, kHands));
    case DE:
    case DT: return pick(kDefensiveLineRunValue, halfOf(r, kStrength, kAcceleration));
    case LB: return pick(kLinebackerRunValue, halfOf(r, kSpeed, kStrength));
    default: return pick(kBackRunValue, halfOf(r, kSpeed, kStrength));
  }
}

// The divisor is separate from the count because they differ: six defenders against an outside run
// are divided by 4, which makes them weigh half as much again as a plain average would.
struct RunSide {
  PlayerPick players[6];
  int count, divisor;
};

int sideValue(TeamBlock& team, const RunSide& side) {
  int sum = 0;
  for (int i = 0; i < side.count; ++i) sum += runValue(team, side.players[i]);
  return sum / side.divisor;
}

constexpr PlayerPick kBack1{kPrimaryBack, 1}, kBack2{kSecondaryBack, 1};
// Left, middle and right: the offence's blockers and backs, the defence's
// front.
const RunSide kRunOffence[3] = {{{{G, 1}, {T, 1}, kBack1, kBack2}, 4, 4},
                                {{{G, 1}, {G, 2}, {C, 1}, kBack1, kBack2}, 5, 5},
                                {{{G, 2}, {T, 2}, {TE, 1}, kBack1, kBack2}, 5, 5}};
const RunSide kRunDefence[3] = {{{{DE, 1}, {DT, 1}, {DT, 2}, {LB, 1}, {LB, 2}, {LB, 3}}, 6, 4},
                                {{{DT, 1}, {DT, 2}, {LB, 1}, {LB, 2}, {LB, 3}}, 5, 5},
                                {{{DE, 2}, {DT, 1}, {DT, 2}, {LB, 1}, {LB, 2}, {LB, 3}}, 6, 4}};

}  // namespace

// Both sides' values are added as their tables give them, and the sum is held to 0 to 4 yards,
// which simulateRun puts on top of the drawn gain.
int rushModifier(TeamBlock& team, TeamBlock& opponent, int direction) {
  const int offence = sideValue(team, kRunOffence[direction]);
  const int defence = sideValue(opponent, kRunDefence[direction]);
  return std::clamp(offence + defence, 0, 4);
}

// One run, from the draw of the carrier to the records. A fumbled run is settled in its own branch
// and returns early; otherwise the gain is counted first and then ends in a touchdown or in a
// tackle. A spell above 0 rules out the touchdown.
void simulateRun(FastGame& game, TeamBlock& team, TeamBlock& opponent, int spell, int modifier) {
  const int lean = team.runEdge * kRunYardLean;
  const int carrier = drawCarrier(team);
  if (game.rules.fumbles && Random(0, 99) < kRunFumble) {
    int fumbler, yards;
    // Half of the fumbles are the quarterback's, for a loss of 1 to 7 yards.
    if (Random(0, 99) >= 50) {
      fumbler = lookup(team, QB, 1);
      yards = -(Random(0, 6) + 1);
    } else {
      fumbler = carrier;
      const int r = Random(0, 99);
      // Of 100 carrier fumbles, 33 come after the full gain, 33 after half of it and 34 behind the
      // line.
      if (r > 66) yards = modifier + drawRunYards(lean);
      else if (r >= 34) yards = (modifier + drawRunYards(lean)) / 2;
      else yards = -(Random(0, 6) + 1);
    }
    StatNode* rushing = statRecord(game, team, fumbler, kRushing);
    add(rushing, kAttempts);
    addYards(rushing, kYards, kLongest, yards);
    team.rushYards = (int16_t)(team.rushYards + yards);
    fumble(game, yards, team, opponent, fumbler, spell);
    credit(game, team, fumbler, kFumbles);
    return;
  }
  const int yards = std::min(99, drawRunYards(lean) + modifier + 1);
  team.rushYards = (int16_t)(team.rushYards + yards);
  bool touchdown = false;
  const bool reaches = driveReaches(team, yards);
  // The chance is in thousandths, and the team's drive must also have covered kTouchdownDrive
  // yards.
  if (yards > 0 && Random(0, 999) < team.chances[kRunChance] && spell == 0 && reaches) {
    touchdown = true;
    scoreTouchdown(team);
  } else {
    // The tackler comes from deeper in the defence as the gain grows: up to 7 yards, 8 to 14, and
    // beyond.
    const int group = yards <= 7 ? kFrontSeven : yards <= 14 ? kBackSeven : kSecondary;
    credit(game, opponent, lookup(opponent, group, 0), kTackles);
  }
  StatNode* rushing = statRecord(game, team, carrier, kRushing);
  add(rushing, kAttempts);
  addYards(rushing, kYards, kLongest, yards);
  if (touchdown) add(rushing, kTouchdowns);
}

// ---- passes -------------------------------------------------------------------------------

int passRushScore(const TeamBlock& team, const TeamBlock& opponent) {
  int score = 0;
  // Whole rosters are walked, so substitutes weigh as much as starters.
  for (const RosterPlayer& p : team.roster) {
    const uint8_t* r = p.ratings;
    if (p.position == QB) score += pick(kQuarterbackRushValue, halfOf(r, kStrength, kIntelligence));
    else if (p.position == C || p.position == G || p.position == T)
      score += pick(kLineRushValue, halfOf(r, kStrength, kAgility));
  }
  for (const RosterPlayer& p : opponent.roster) {
    const uint8_t* r = p.ratings;
    if (p.position == DE || p.position == DT) score += pick(kDefensiveLineRushValue, halfOf(r, kAcceleration, kStrength));
    else if (p.position == LB) score += pick(kLinebackerRushValue, halfOf(r, kSpeed, kStrength));
  }
  return score;
}

// A pass play ends either in the rush (a sack, a fumble or a run by the quarterback) or in a
// throw. Rushed plays return early, so simulatePass counts an attempt just for the plays that get
// past the rush.
void simulatePassPlay(FastGame& game, TeamBlock& team, TeamBlock& opponent, int spell) {
  const int qb = lookup(team, QB, 1);
  const int offenceDepth = depthOf(Random(0, 99));
  const int defenceDepth = depthOf(Random(0, 99));
  const int rush = Random(0, 99);
  const bool rushed = offenceDepth == kLong ? rush < kLongPassRush : rush < kPassRush;
  if (rushed && Random(0, 99) < 63) {
    // A low total is a sack. The units' edge is added, so a better passing team is sacked less.
    if (Random(0, 29) + passRushScore(team, opponent) + team.passEdge * kSackLean / 100 <= kSackScore) {
      const int loss = pick(kSackLoss, Random(0, 999));
      // Called for its side effect: the loss comes off the drive's yards.
      driveReaches(team, -loss);
      // In 100 sacks, 12 go to the first end, 10 to the second, 38 to the front seven, 32 to the
      // back seven and 8 to the secondary.
      const int k = Random(0, 99);
      // The ends rush the passer most: a defence has its sack leaders.
      const int sacker = k < 12   ? lookup(opponent, DE, 1)
                         : k < 22 ? lookup(opponent, DE, 2)
                                  : lookup(opponent, k < 60 ? kFrontSeven : k < 92 ? kBackSeven : kSecondary, 0);
      credit(game, opponent, sacker, kSacks);
      credit(game, opponent, sacker, kTackles);
      ++opponent.sacks;
      StatNode* passing = statRecord(game, team, qb, kPassing);
      add(passing, kPassSacks);
      add(passing, kPassSackYards, loss);
    } else if (game.rules.fumbles && Random(0, 99) < 2) {
      credit(game, team, qb, kFumbles);
      fumble(game, Random(0, 6) + 1, team, opponent, qb, spell);
    } else {
      const int yards = std::min(drawRunYards(), 15);
      StatNode* rushing = statRecord(game, team, qb, kRushing);
      add(rushing, kAttempts);
      addYards(rushing, kYards, kLongest, yards);
      team.rushYards = (int16_t)(team.rushYards + yards);
      const bool reaches = driveReaches(team, yards);
      // The quarterback's run scores at a fixed 24 in 1000, not at the team's run chance.
      if (Random(0, 999) <= 23 && spell == 0 && reaches) {
        scoreTouchdown(team);
        add(rushing, kTouchdowns);
      } else {
        credit(game, opponent, lookup(opponent, pick(kPassTacklers[offenceDepth], Random(0, 99))), kTackles);
      }
    }
    return;
  }
  simulatePass(game, offenceDepth, defenceDepth, team, opponent, qb, spell);
}

void simulatePass(FastGame& game, int offenceDepth, int defenceDepth, TeamBlock& team, TeamBlock& opponent, int qb,
                  int spell) {
  StatNode* passing = statRecord(game, team, qb, kPassing);
  // Counted before anything can go wrong, so a ball thrown away is still an attempt.
  add(passing, kAttempts);
  const int e = Random(0, 99);
  if (e >= 98) return;  // thrown away
  int slot = 0;
  while (slot < kReceiverSlots && e >= kReceiverLooks[slot]) ++slot;
  // The looks are running totals; a draw above the last one takes any of the six slots alike.
  if (slot == kReceiverSlots) slot = Random(0, 5);
  int receiver = team.receivers[slot];
  if (receiver == kEmptyReceiver) {
    // A slot the roster could not fill: the first filled one, or the ball
    // is thrown away.
    receiver = kEmptyReceiver;
    for (int16_t r : team.receivers)
      if (r != kEmptyReceiver) {
        receiver = r;
        break;
      }
    if (receiver == kEmptyReceiver) return;
  }
  // The defender is a cornerback 56 times in 100, a linebacker 25 times and a safety 19 times.
  const int d = Random(0, 99);
  const int defender = lookup(opponent, d <= 55 ? CB : d <= 80 ? LB : S, 0);

  const int b = Random(0, 99);
  const uint8_t* q = ratingsOf(team, qb);
  const uint8_t* rr = ratingsOf(team, receiver);
  const uint8_t* dr = ratingsOf(opponent, defender);
  // The players' values count for the pass (a higher score is a miss):
  // the better passer and receiver and the weaker defender complete more,
  // and the edge of the units leans the same way.
  const int players = pick(kQuarterbackPassValue, q[kStrength] + q[kIntelligence]) +
                      pick(kReceiverPassValue, rr[kSpeed] + rr[kHands]) +
                      pick(kDefenderPassValue, dr[kHands] + dr[kAgility]);
  const int o = kPassValueSum - players + depthValue(offenceDepth, defenceDepth) + b -
                team.passEdge * kCompletionLean / 100;
  static const int kCompleteBelow[3] = {66, 50, 28};
  static const int kInterceptFrom[3] = {97, 96, 92};
  const bool complete = o < kCompleteBelow[offenceDepth];
  // The draw b is used twice: it is part of the score and it decides the interception, so only a
  // bad throw is picked off. On a short pass b must be 97 or more, on a long one 92 or more.
  const bool intercepted = !complete && b >= kInterceptFrom[offenceDepth] && game.rules.interceptions;
  // Drawn before the outcome is acted on, because an interception or a fumble needs the length of
  // the throw too.
  const int yards =
      pick(kPassYards[offenceDepth], leanKey(Random(0, 9999), 9999, team.passEdge * kPassYardLean));
  StatNode* receiving = statRecord(game, team, receiver, kReceiving);
  if (intercepted) {
    add(passing, kPassInterceptions);
    ++team.interceptions;
    team.driveYards = 0;
    returnInterception(game, yards, team, opponent, receiver, defender);
    return;
  }
  if (!complete) return;
  // One draw serves the drop and the touchdown. Below 20 the ball is lost, so a touchdown chance
  // of 60 leaves the draws 20 to 59, or 40 in 1000. The chances of the three depths must stand in
  // a row from kShortChance on.
  const int fall = Random(0, 999);
  if (fall < 20) {
    if (Random(0, 99) >= 50 && game.rules.fumbles) {
      credit(game, team, receiver, kFumbles);
      fumble(game, yards, team, opponent, receiver, spell);
    }
    return;  // else dropped
  }
  team.passYards = (int16_t)(team.passYards + yards);
  add(passing, kPassCompletions);
  addYards(passing, kYards, kLongest, yards);
  add(receiving, kAttempts);
  addYards(receiving, kYards, kLongest, yards);
  const bool reaches = driveReaches(team, yards);
  if (fall < team.chances[kShortChance + offenceDepth] && yards > 0 && spell == 0 && reaches) {
    scoreTouchdown(team);
    add(passing, kTouchdowns);
    add(receiving, kTouchdowns);
  } else {
    credit(game, opponent, lookup(opponent, pick(kPassTacklers[offenceDepth], Random(0, 99))), kTackles);
  }
}

void returnInterception(FastGame& game, int passYards, TeamBlock& team, TeamBlock& opponent, int receiver,
                        int defender) {
  const int back = std::min(99, drawRunYards() + 10);
  StatNode* interception = statRecord(game, opponent, defender, kInterceptions);
  add(interception, kAttempts);
  addYards(interception, kYards, kLongest, back);
  if (Random(0, 99) < 9) {
    add(interception, kTouchdowns);
    // Only the total is raised, since no drive of the offence was used up.
    ++opponent.touchdowns;
    return;
  }
  // How far the return fell short of the throw decides who is near. A 30-yard pass returned 12
  // leaves 18, so the receiver tackles; returned 30 it leaves 0, for a lineman or a back; returned
  // 45 it leaves -15, for a back.
  const int d = passYards - back;
  int tackler;
  if (d >= 11) {
    tackler = receiver;
  } else if (d >= -9) {
    static const PlayerPick kChasers[7] = {{G, 1}, {G, 2}, {T, 1}, {T, 2}, {C, 1}, {kPrimaryBack, 1}, {kSecondaryBack, 1}};
    tackler = lookup(team, kChasers[Random(0, 6)]);
  } else {
    tackler = Random(0, 99) < 50 ? lookup(team, kPrimaryBack, 1) : lookup(team, kSecondaryBack, 1);
  }
  credit(game, team, tackler, kTackles);
}

// ---- fumbles -------------------------------------------------------------------------------

void fumble(FastGame& game, int yards, TeamBlock& fumbling, TeamBlock& other, int fumbler, int noReturn) {
  // Five fumbles in 100 leave the field and change nothing here; of the rest, a quarter are
  // recovered by the fumbler himself, with no turnover.
  if (Random(0, 99) <= 4) return;  // out of bounds
  if (Random(0, 99) < 25) {
    credit(game, fumbling, fumbler, kFumbleRecoveries);
    return;
  }
  const FumbleTable& table = kFumbleTables[yards <= 2 ? 0 : yards <= 9 ? 1 : 2];
  const FumbleEntry& found = pick(table, Random(0, 99));
  bool defenceRecovered;
  int recoverer;
  if (found.anyone) {
    defenceRecovered = Random(0, 99) >= 50;
    // Any of the 45 slots may be drawn, and an empty one gives kNoPlayer.
    recoverer = anyPlayer(defenceRecovered ? other : fumbling, Random(0, 44));
  } else {
    defenceRecovered = found.defending;
    recoverer = lookup(defenceRecovered ? other : fumbling, found.recoverer);
  }
  TeamBlock& recovering = defenceRecovered ? other : fumbling;
  TeamBlock& chasing = defenceRecovered ? fumbling : other;
  // The tackler is drawn from the same table as the recoverer, but the key is held to the stretch
  // for the side that now has the ball.
  const int key = defenceRecovered ? Random(0, table.defendingSpan) + table.defendingLow : Random(0, table.fumblingHigh);
  const FumbleEntry& chase = pick(table, key);
  const int tackler = chase.anyone ? anyPlayer(chasing, Random(0, 44)) : lookup(chasing, chase.tackler);

  StatNode* recovery = statRecord(game, recovering, recoverer, kFumbleRecoveries);
  add(recovery, kAttempts);
  // Only a ball lost to the other side counts as a turnover and ends the drive.
  if (defenceRecovered) {
    ++fumbling.fumblesLost;
    fumbling.driveYards = 0;
    add(teamRecord(game, fumbling), kFumblesLostWord);
  }
  if (Random(0, 99) < 25) {
    const int back = drawRunYards();
    recovering.rushYards = (int16_t)(recovering.rushYards + back);
    addYards(recovery, kYards, kLongest, back);
    // A return scores 5 times in 100, and only if the caller passed 0 for noReturn: runs and
    // passes hand over their spell, kick returns pass 0.
    if (Random(0, 99) <= 4 && noReturn == 0) {
      ++recovering.touchdowns;
      add(recovery, kTouchdowns);
    } else {
      credit(game, chasing, tackler, kTackles);
    }
  }
}

// ---- kicks ---------------------------------------------------------------------------------

void simulateSpecialTeams(FastGame& game, TeamBlock& team, TeamBlock& opponent) {
  // Ten drives to 55 plays, less those that ended in a turnover or a touchdown: 66 plays make 12,
  // and with 3 turnovers and 2 touchdowns 7 are left to kick from.
  int drives = team.plays * 10 / 55 - (team.fumblesLost + team.interceptions + team.touchdowns);
  if (drives < 0) drives = 0;
  // A kick needs a drive that reached the range: the yards the touchdown
  // drives did not take, kFieldGoalDrive each.
  const int spare = team.rushYards + team.passYards - team.offenceTouchdowns * kTouchdownDrive;
  // A drive that neither scored nor turned the ball over ends in a kick at
  // goal one time in three at the league's yards a play, more often for an
  // offence that gains more, less for one that gains less.
  const int gained = team.rushYards + team.passYards;
  // In tenths of a yard: 300 yards in 60 plays are 50. kLeagueYardsPerPlay has to be in the same
  // unit for the ratio below.
  const int perPlay = team.plays > 0 ? 10 * gained / team.plays : 0;
  const int kickChance = std::clamp(333 * perPlay / kLeagueYardsPerPlay, 0, 900);
  int attempts = 0;
  for (int i = 0; i < drives; ++i) attempts += Random(0, 999) < kickChance;
  // The yards left over cap the field goals; each drive refused here becomes a punt in the next
  // line.
  attempts = std::min(attempts, std::max(0, spare) / kFieldGoalDrive);
  simulatePunts(game, drives - attempts, team, opponent);
  simulateFieldGoals(game, attempts, team);
}

namespace {

// A range is the lower end of its ten yards, so 30 gives 30 to 39; the longest range stops at 54.
int fieldGoalLength(int range) { return range + (range == 50 ? Random(0, 4) : Random(0, 9)); }

// The range's word of a field-goal record: low byte made, high attempted.
void countKick(StatNode* record, int range, bool made) {
  if (!record) return;
  // Ranges 10 to 50 fall on words 1 to 5 and leave word 0 to longestKick. One made out of two
  // attempts reads 0x0201.
  uint16_t& w = record->counters[range / 10];
  uint8_t madeCount = (uint8_t)(w & 0xFF), attempted = (uint8_t)(w >> 8);
  ++attempted;
  if (made) ++madeCount;
  w = (uint16_t)(madeCount | attempted << 8);
}

void longestKick(StatNode* record, int length) {
  if (record && (int16_t)record->counters[0] < length) record->counters[0] = (uint16_t)length;
}

}  // namespace

void simulateFieldGoals(FastGame& game, int attempts, TeamBlock& team) {
  StatNode* kicks = statRecord(game, team, lookup(team, K, 1), kFieldGoals);
  for (int i = 0; i < attempts; ++i) {
    const int range = pick(kFieldGoalRange, Random(0, 99));
    const int r = Random(0, 99);
    bool made;
    // The kick is good 99, 90, 75, 60 and 50 times in 100 as the range grows.
    switch (range) {
      case 10: made = r < 99; break;
      case 20: made = r < 90; break;
      case 30: made = r <= 74; break;
      case 40: made = r < 60; break;
      default: made = r < 50; break;
    }
    countKick(kicks, range, made);
    if (made) {
      ++team.fieldGoals;
      longestKick(kicks, fieldGoalLength(range));
    }
  }
}

void simulatePunts(FastGame& game, int punts, TeamBlock& punting, TeamBlock& returning) {
  const int punter = lookup(punting, P, 1);
  for (int i = 0; i < punts; ++i) {
    const int distance = pick(kPuntDistance, Random(0, 99)) + Random(0, 4);
    StatNode* punt = statRecord(game, punting, punter, kPunting);
    add(punt, kPuntCount);
    addYards(punt, kPuntYards, kPuntLongest, distance);
    const int returner = lookup(returning, pick(kPuntReturners, Random(0, 99)));
    StatNode* back = statRecord(game, returning, returner, kPuntReturns);
    // One draw settles several things about the punt: up to 10 it is down inside the twenty, and
    // below 34 there is no return.
    const int r = Random(0, 99);
    if (r <= 10) add(punt, kPuntsInside20);
    if (r < 34) continue;
    if (r <= 52) add(back, kFairCatches);
    if (r <= 51) continue;
    const int yards = std::min(99, drawRunYards() + 5);
    add(back, kAttempts);
    addYards(back, kYards, kLongest, yards);
    add(punt, kPuntReturnsAgainst);
    add(punt, kPuntReturnYardsAgainst, yards);
    if (game.rules.fumbles && Random(0, 99) < kReturnFumble) {
      credit(game, returning, returner, kFumbles);
      // The returning team is the one fumbling now, so the sides are passed the other way round
      // from the punt.
      fumble(game, yards, returning, punting, returner, 0);
    } else if (distance >= yards || Random(0, 99) <= 50) {
      credit(game, punting, lookup(punting, pick(kPuntTacklers, Random(0, 99))), kTackles);
    } else {
      // Reached only by a return longer than the punt and a draw of 51 or more: a 45-yard punt
      // brought back 50 scores 49 times in 100.
      ++returning.touchdowns;
      add(back, kTouchdowns);
      add(punt, kPuntReturnTouchdownsAgainst);
    }
  }
}

void simulateKickoffReturns(FastGame& game, int count, TeamBlock& kicking, TeamBlock& returning) {
  for (int i = 0; i < count; ++i) {
    PlayerPick who = pick(kKickoffReturners, Random(0, 99));
    // This mark in the table means the first or the second man, settled by an even draw before the
    // lookup.
    if (who.n == kOneOfTwo) who.n = (int8_t)(Random(0, 99) >= 50 ? 2 : 1);
    const int returner = lookup(returning, who);
    StatNode* back = statRecord(game, returning, returner, kKickoffReturns);
    add(back, kAttempts);
    // Three returns in ten gain nothing but stay counted as attempts.
    if (Random(0, 99) < 30) continue;
    int yards = pick(kPassYards[kShort], Random(0, 9999));
    // The gain comes from the short-pass table and is stretched: 15 yards become 60, 25 become 50,
    // and nothing passes 99.
    if (yards < 20) yards *= 4;
    else if (yards < 30) yards *= 2;
    yards = std::min(yards, 99);
    addYards(back, kYards, kLongest, yards);
    if (game.rules.fumbles && Random(0, 99) < kReturnFumble) {
      credit(game, returning, returner, kFumbles);
      fumble(game, yards, returning, kicking, returner, 0);
    } else if (yards >= 76 && Random(0, 99) < yards) {
      // Needs at least 76 yards, and then the yards are the chance: a return of 80 scores 80 times
      // in 100.
      ++returning.touchdowns;
      add(back, kTouchdowns);
    } else {
      credit(game, kicking, lookup(kicking, pick(kKickoffTacklers, Random(0, 99))), kTackles);
    }
  }
}

// ---- points -------------------------------------------------------------------------------

int placePoints(FastGame& game, int roadBelow, int sumBelow) {
  const uint8_t* home = game.team[0].periods;
  const uint8_t* road = game.team[1].periods;
  auto fits = [&](int q) { return road[q] < roadBelow && home[q] + road[q] < sumBelow; };
  bool any = false;
  for (int q = 0; q < 4; ++q) any = any || fits(q);
  // The random search below would never end if no quarter fitted, so that case is settled first:
  // the quarter with the fewest points takes the score, the earliest one on a tie.
  if (!any) {
    int best = 0;
    for (int q = 1; q < 4; ++q)
      if (home[q] + road[q] < home[best] + road[best]) best = q;
    return best;
  }
  int q;
  do q = Random(0, 3);
  while (!fits(q));
  return q;
}

void simulateConversions(FastGame& game) {
  int kicks[2], tries[2];
  for (int s = 0; s < 2; ++s) {
    // Rounded down, with the rest going for two: 4 touchdowns make 3 kicks and 1 try.
    kicks[s] = game.team[s].touchdowns * 93 / 100;
    tries[s] = game.team[s].touchdowns - kicks[s];
  }
  for (int s = 0; s < 2; ++s) {
    TeamBlock& team = game.team[s];
    for (int i = 0; i < kicks[s]; ++i) {
      const int q = placePoints(game, 36, 42);
      team.periods[q] = (uint8_t)(team.periods[q] + 6);
      StatNode* kick = statRecord(game, team, lookup(team, K, 1), kExtraPoints);
      add(kick, kKickAttempts);
      if (Random(0, 99) < 99) {
        add(kick, kKickMade);
        team.periods[q] = (uint8_t)(team.periods[q] + 1);
      }
    }
  }
  static const PlayerPick kTryers[6] = {{QB, 1}, {WR, 1}, {WR, 2}, {TE, 1}, {kPrimaryBack, 1}, {kSecondaryBack, 1}};
  for (int s = 0; s < 2; ++s) {
    TeamBlock& team = game.team[s];
    for (int i = 0; i < tries[s]; ++i) {
      const int q = placePoints(game, 36, 42);
      team.periods[q] = (uint8_t)(team.periods[q] + 6);
      StatNode* attempt = statRecord(game, team, lookup(team, kTryers[Random(0, 5)]), kTwoPoint);
      add(attempt, kKickAttempts);
      if (Random(0, 99) < 50) {
        add(attempt, kKickMade);
        team.periods[q] = (uint8_t)(team.periods[q] + 2);
      }
    }
  }
  for (int s = 0; s < 2; ++s) {
    TeamBlock& team = game.team[s];
    for (int i = 0; i < team.fieldGoals; ++i) {
      // Field goals come last and under higher limits than the touchdowns, so a quarter too full
      // for another touchdown can still take one.
      const int q = placePoints(game, 45, 53);
      team.periods[q] = (uint8_t)(team.periods[q] + 3);
    }
  }
}

void simulateOvertime(FastGame& game) {
  game.overtime = true;
  // The side with more plays wins the overtime; on equal counts it is the road team.
  TeamBlock& team = game.team[game.team[0].plays > game.team[1].plays ? 0 : 1];
  int points;
  if (Random(0, 99) >= 50) {
    const int carrier = drawCarrier(team);
    // A touchdown run gains ground.
    const int yards = std::max(1, drawRunYards());
    StatNode* rushing = statRecord(game, team, carrier, kRushing);
    add(rushing, kAttempts);
    addYards(rushing, kYards, kLongest, yards);
    add(rushing, kTouchdowns);
    ++team.touchdowns;
    StatNode* kick = statRecord(game, team, lookup(team, K, 1), kExtraPoints);
    add(kick, kKickAttempts);
    // The kick is good without a draw. The conversions have already been run, so this touchdown's
    // seven points are added here and placed nowhere else.
    add(kick, kKickMade);
    points = 7;
  } else {
    const int range = pick(kFieldGoalRange, Random(0, 99));
    StatNode* kicks = statRecord(game, team, lookup(team, K, 1), kFieldGoals);
    // Counted as made at any range, so that the tie is broken.
    countKick(kicks, range, true);
    longestKick(kicks, fieldGoalLength(range));
    ++team.fieldGoals;
    points = 3;
  }
  // Overtime points are always their own period.
  team.periods[4] = (uint8_t)(team.periods[4] + points);
}

// ---- the game -------------------------------------------------------------------------------

void clearGame(FastGame& game) {
  // Rosters, receivers, rules and quarter length are left as they are; what a simulation adds up
  // goes back to its start.
  game.totalPlays = 0;
  game.overtime = false;
  for (TeamBlock& t : game.team) {
    t.plays = t.rushPercent = t.touchdowns = t.fieldGoals = 0;
    t.rushYards = t.passYards = t.sacks = t.interceptions = t.fumblesLost = 0;
    for (uint8_t& p : t.periods) p = 0;
    for (Injury& i : t.injuries) i = Injury{};
    t.injuryCount = 0;
    for (int k = 0; k < kChances; ++k) t.chances[k] = kStartChances[k];
    t.runEdge = t.passEdge = t.driveYards = t.offenceTouchdowns = 0;
  }
  freeStats(game);
}

void simulateTeamPlays(FastGame& game, int side) {
  TeamBlock& team = game.team[side];
  TeamBlock& opponent = game.team[1 - side];
  int modifier[3];
  // Worked out once per side, since ratings do not change between runs; each run then draws its
  // direction.
  for (int d = 0; d < 3; ++d) modifier[d] = rushModifier(team, opponent, d);
  const int runs = rushingPlays(team);
  int spell = 0;
  for (int i = 0; i < runs; ++i) {
    const int before = team.touchdowns;
    simulateRun(game, team, opponent, spell, modifier[Random(0, 2)]);
    spell = nextSpell(spell, before, team);
  }
  // Passes start with no spell, even if the last run scored. The drive's yards do carry over from
  // the runs.
  spell = 0;
  for (int i = runs; i < team.plays; ++i) {
    const int before = team.touchdowns;
    simulatePassPlay(game, team, opponent, spell);
    spell = nextSpell(spell, before, team);
  }
}

void simulateGame(FastGame& game) {
  // Both sides' chances and edges from their units against the other's.
  computeTeamChances(game.team[0], game.team[1]);
  computeTeamChances(game.team[1], game.team[0]);
  drawPlayCounts(game);
  simulateTeamPlays(game, 0);
  simulateTeamPlays(game, 1);
  TeamBlock& home = game.team[0];
  TeamBlock& road = game.team[1];
  simulateSpecialTeams(game, home, road);
  // The road side comes second, so a touchdown it scored on a home punt already lowers its own
  // number of drives.
  simulateSpecialTeams(game, road, home);
  // Kickoffs follow every score and open the game; punt-return scores of
  // the step before count.
  const int homeKicks = home.touchdowns + home.fieldGoals + 1;
  // Both counts are fixed before any return is played, so a touchdown on a kickoff brings no
  // further kickoff.
  const int roadKicks = road.touchdowns + road.fieldGoals + 1;
  simulateKickoffReturns(game, homeKicks, home, road);
  simulateKickoffReturns(game, roadKicks, road, home);
  simulateConversions(game);
  // The scores exist only once the conversions have filled the periods, so the tie can be tested
  // no earlier.
  if (teamScore(home) == teamScore(road)) simulateOvertime(game);
}

}  // namespace fastsim
