// A team's players as the model finds them: by position or group in roster
// order, with substitutes when a position runs out; the ball carriers and
// receivers; the touchdown chances from the ratings; injured players'
// ratings.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fastsim.h"
#include "tables.h"

namespace fastsim {

namespace {

// Row of the look-up lists for a code: positions 0-14, groups at 15-19.
int codeRow(int code) { return code >= 0 ? code : kPositionCount - 1 - code; }

bool inGroup(int group, int position) {
  switch (group) {
    case kAnyBack: return position == FB || position == HB;
    case kAnyReceiver: return position == WR;
    case kFrontSeven: return position == DE || position == DT || position == LB;
    case kBackSeven: return position == LB || position == CB || position == S;
    case kSecondary: return position == CB || position == S;
  }
  return false;
}

// The substitute row a group starts its walk with: its first position.
int groupFirstPosition(int group) {
  switch (group) {
    case kAnyReceiver: return WR;
    case kFrontSeven: return DE;
    case kBackSeven: return LB;
    case kSecondary: return CB;
  }
  return FB;
}

}  // namespace

void indexRoster(TeamBlock& team) {
  std::memset(team.codeCount, 0, sizeof team.codeCount);
  for (int i = 0; i < kRosterSize; ++i) {
    const RosterPlayer& p = team.roster[i];
    team.recordSlot[i] = (int8_t)i;
    for (int k = 0; k < i; ++k)
      if (p.id != 0 && team.roster[k].id == p.id) {
        team.recordSlot[i] = (int8_t)k;
        break;
      }
    if (p.position < 0 || p.position >= kPositionCount) continue;
    int row = p.position;
    team.byCode[row][team.codeCount[row]++] = (int8_t)i;
    for (int g = kAnyBack; g >= kSecondary; --g)
      if (inGroup(g, p.position)) {
        row = codeRow(g);
        team.byCode[row][team.codeCount[row]++] = (int8_t)i;
      }
  }
}

int findPlayerAt(int code, TeamBlock& team, int n) {
  if (code == kPrimaryBack || code == kSecondaryBack) {
    int index = code == kPrimaryBack ? team.primaryBack : team.secondaryBack;
    if (index != kNoPlayer) return index;
    // No back of that kind: a random FB or HB takes his place.
    code = kAnyBack;
    n = 0;
  }
  if (code >= kPositionCount || code < kSecondary) return kNoPlayer;
  const int row = codeRow(code);
  const int count = team.codeCount[row];
  if (n <= 0) {
    if (count == 0) return kNoPlayer;
    n = Random(1, count);
  }
  if (n > count) return kNoPlayer;
  return team.byCode[row][n - 1];
}

bool fieldsATeam(const TeamBlock& team, std::string* why) {
  int players = 0;
  for (const RosterPlayer& p : team.roster) players += p.id != 0 && p.position != kNoPosition;
  if (players < 11) {
    if (why) *why = "its roster holds " + std::to_string(players) + " players; a team needs eleven";
    return false;
  }
  // The walk of findPlayerOrSubstitute, without its draws: a position is
  // filled when a code it reaches has anyone.
  auto any = [&](int code) { return team.codeCount[codeRow(code)] > 0; };
  static const char* const kNames[kPositionCount] = {"QB", "FB", "HB", "TE", "WR", "C",  "G", "T",
                                                     "DE", "DT", "LB", "CB", "S",  "K",  "P"};
  for (int position = 0; position < kPositionCount; ++position) {
    bool found = any(position);
    for (int k = 0; k < kPositionCount && !found; ++k)
      for (int code : kSubstitutes[(position + k) % kPositionCount]) found = found || any(code);
    if (!found) {
      if (why) *why = std::string("its roster holds nobody who can play ") + kNames[position];
      return false;
    }
  }
  return true;
}

int findPlayerOrSubstitute(int code, TeamBlock& team, int n) {
  int found = findPlayerAt(code, team, n);
  if (found != kNoPlayer) return found;
  found = findPlayerAt(code, team, 0);
  if (found != kNoPlayer) return found;
  // The walk: the position's own substitutes, then those of the rows after
  // it, round to the first row, until one whole round has found nobody.
  const int first = code >= 0 ? code : groupFirstPosition(code);
  for (int k = 0; k < kPositionCount; ++k) {
    const int8_t* row = kSubstitutes[(first + k) % kPositionCount];
    for (int s = 0; s < 3; ++s) {
      found = findPlayerAt(row[s], team, 0);
      if (found != kNoPlayer) return found;
    }
  }
  return kNoPlayer;
}

void pickBallCarriers(TeamBlock& team) {
  team.primaryBack = team.secondaryBack = kNoPlayer;
  int primaryValue = -1, secondaryValue = -1;
  for (int16_t& slot : team.receivers) slot = kEmptyReceiver;
  int receiverValue[kReceiverSlots] = {};
  for (int i = 0; i < kRosterSize; ++i) {
    const RosterPlayer& p = team.roster[i];
    const uint8_t* r = p.ratings;
    if (p.position == HB || p.position == FB) {
      const int value = p.position == HB ? r[kSpeed] + r[kHands] + r[kAgility] : (r[kStrength] + r[kSpeed]) * 3 / 2;
      if (p.position == HB && value > primaryValue) {
        if (team.primaryBack != kNoPlayer && primaryValue > secondaryValue) {
          team.secondaryBack = team.primaryBack;
          secondaryValue = primaryValue;
        }
        team.primaryBack = (int16_t)i;
        primaryValue = value;
      } else if (value > secondaryValue) {
        team.secondaryBack = (int16_t)i;
        secondaryValue = value;
      }
    }
    if (p.position == FB || p.position == HB || p.position == TE || p.position == WR) {
      const int value = r[kHands] + r[kSpeed];
      for (int k = 0; k < kReceiverSlots; ++k) {
        if (team.receivers[k] != kEmptyReceiver && receiverValue[k] >= value) continue;
        for (int m = kReceiverSlots - 1; m > k; --m) {
          team.receivers[m] = team.receivers[m - 1];
          receiverValue[m] = receiverValue[m - 1];
        }
        team.receivers[k] = (int16_t)i;
        receiverValue[k] = value;
        break;
      }
    }
  }
}

namespace {

// The shipped leagues' average sum of each group (the slots and ratings
// below): a group at its average moves nothing, one above it helps its
// side, one below it hurts.
constexpr int kQuarterbacksAverage = 315, kBacksAverage = 444, kReceiversAverage = 791, kLineAverage = 822,
              kDefensiveLineAverage = 534, kLinebackersAverage = 771, kDefensiveBacksAverage = 1138;

// How far a group's sum s stands from the league's average, in tenths of
// a percent: positive above, negative below, -1000 for nobody.
int strengthOf(int32_t s, int32_t average) { return (int)(1000 * s / average) - 1000; }

int sumOf(const TeamBlock& team, int from, int to, int (*rate)(const RosterPlayer&)) {
  int s = 0;
  for (int i = from; i <= to; ++i)
    if (team.roster[i].position != kNoPosition) s += rate(team.roster[i]);
  return s;
}

int two(const RosterPlayer& p, Rating a, Rating b) { return p.ratings[a] + p.ratings[b]; }

int all(const RosterPlayer& p) {
  int s = 0;
  for (uint8_t r : p.ratings) s += r;
  return s;
}

// The shipped leagues' average of all eight ratings summed over the
// offence's sixteen depth-chart slots and over the defence's.
constexpr int kOffenceAverage = 8506, kDefenceAverage = 8581;
// And their average rating over whole rosters, in hundredths.
constexpr int kRosterAverage = 6515;

// A roster's mean rating, in hundredths: the depth behind the starters
// plays too.
int rosterMean(const TeamBlock& team) {
  int sum = 0, n = 0;
  for (const RosterPlayer& p : team.roster)
    if (p.position != kNoPosition) {
      sum += all(p);
      n += kRatings;
    }
  return n ? 100 * sum / n : 0;
}

// Small differences between units count nearly in full; large ones keep
// counting, but less and less, never beyond kEdgeKnee.
int compressEdge(int edge) {
  const int size = std::abs(edge);
  const int kept = size * kEdgeKnee / (kEdgeKnee + size);
  return edge < 0 ? -kept : kept;
}

// A chance moved by the edge: the same ratio up for a positive edge as
// down for a negative one, so strong and weak units stand apart alike and
// two average ones keep the start chance.
int movedChance(int start, int edge) {
  const int factor = 1000 + kChanceGain * std::abs(edge);
  const int moved = edge >= 0 ? start * factor / 1000 : start * 1000 / factor;
  return std::clamp(moved, 5, 900);
}

}  // namespace

void computeTeamChances(TeamBlock& team, const TeamBlock& opponent) {
  const int quarterbacks = sumOf(team, 0, 1, [](const RosterPlayer& p) { return two(p, kStrength, kIntelligence); });
  const int backs = sumOf(team, 2, 4, [](const RosterPlayer& p) {
    return p.position == FB ? two(p, kStrength, kSpeed) : two(p, kHands, kSpeed);
  });
  const int receivers = sumOf(team, 5, 9, [](const RosterPlayer& p) {
    return p.position == TE ? two(p, kStrength, kHands) : two(p, kSpeed, kHands);
  });
  const int line = sumOf(team, 10, 15, [](const RosterPlayer& p) {
    return p.position == C ? two(p, kHands, kStrength)
           : p.position == G ? two(p, kAgility, kStrength)
                             : two(p, kAcceleration, kStrength);
  });
  const int defensiveLine = sumOf(opponent, 16, 19, [](const RosterPlayer& p) {
    return p.position == DE ? two(p, kAcceleration, kStrength) : two(p, kAgility, kStrength);
  });
  const int linebackers = sumOf(opponent, 20, 24, [](const RosterPlayer& p) { return two(p, kStrength, kSpeed); });
  const int defensiveBacks = sumOf(opponent, 25, 31, [](const RosterPlayer& p) {
    return p.position == CB ? two(p, kAgility, kSpeed) : two(p, kHands, kSpeed);
  });

  // Each group's d: the offence's groups count for the team, the
  // opponent's against it, with the weights of the touchdown chances.
  const int dQuarterbacks = strengthOf(quarterbacks, kQuarterbacksAverage);
  const int dBacks = strengthOf(backs, kBacksAverage);
  const int dReceivers = strengthOf(receivers, kReceiversAverage);
  const int dLine = strengthOf(line, kLineAverage);
  const int dDefensiveLine = strengthOf(defensiveLine, kDefensiveLineAverage);
  const int dLinebackers = strengthOf(linebackers, kLinebackersAverage);
  const int dDefensiveBacks = strengthOf(defensiveBacks, kDefensiveBacksAverage);

  // The comparison of the units, in tenths of a percent: the run game's
  // backs and line against the front seven, the passing game's
  // quarterbacks, receivers and line against the whole defence.
  const int runOffence = (dBacks * 10 + dLine * 4) / 14;
  const int runDefence = (dDefensiveLine * 2 + dLinebackers * 3) / 5;
  const int passOffence = (dQuarterbacks * 30 + dReceivers * 40 + dLine * 10) / 80;
  const int passDefence = (dDefensiveLine * 8 + dLinebackers * 6 + dDefensiveBacks * 20) / 34;
  // Beside the ratings each group leans on, the all-round quality of the
  // sixteen men on each side of the ball, offence against defence, and of
  // the whole rosters.
  const int offence = sumOf(team, 0, 15, all), defence = sumOf(opponent, 16, 31, all);
  const int allRound = 1000 * offence / kOffenceAverage - 1000 * defence / kDefenceAverage;
  const int depth = 1000 * (rosterMean(team) - rosterMean(opponent)) / kRosterAverage;
  const int run = (runOffence - runDefence + allRound + 2 * depth) / 4;
  const int pass = (passOffence - passDefence + allRound + 2 * depth) / 4;
  team.runEdge = (int16_t)compressEdge(std::clamp(run, -1000, 1000));
  team.passEdge = (int16_t)compressEdge(std::clamp(pass, -1000, 1000));

  team.chances[kRunChance] = (int16_t)movedChance(kStartChances[kRunChance], team.runEdge);
  for (int k = kShortChance; k <= kLongChance; ++k)
    team.chances[k] = (int16_t)movedChance(kStartChances[k], team.passEdge);
}

int injuredPercent(int injury) {
  if (injury == 0) return 100;
  if (injury <= 150) return 90;
  if (injury <= 300) return 60;
  return 30;
}

void applyInjury(RosterPlayer& player) {
  const int p = injuredPercent(player.injury);
  if (p == 100) return;
  for (Rating r : {kAcceleration, kAgility, kEndurance, kHands, kSpeed, kStrength})
    player.ratings[r] = (uint8_t)(player.ratings[r] * p / 100);
}

}  // namespace fastsim
