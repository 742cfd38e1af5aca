// A team's players as the model finds them: by position or group in roster
// order, with substitutes when a position runs out; the ball carriers and
// receivers; the touchdown chances from the ratings; injured players'
// ratings.
#include <algorithm>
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

// A rating sum s against its band l..h: negative below it, positive above,
// 0 inside.
int bandValue(int32_t s, int32_t low, int32_t high) {
  if (100 * s < low) {
    int32_t m = -(10000 * s / low);
    return m == 0 ? -1 : m;
  }
  if (100 * s > high) return 10000 * s / high;
  return 0;
}

int chanceShift(int m) { return m < 0 ? m - 100 : 100 - m; }

int sumOf(const TeamBlock& team, int from, int to, int (*rate)(const RosterPlayer&)) {
  int s = 0;
  for (int i = from; i <= to; ++i)
    if (team.roster[i].position != kNoPosition) s += rate(team.roster[i]);
  return s;
}

int two(const RosterPlayer& p, Rating a, Rating b) { return p.ratings[a] + p.ratings[b]; }

}  // namespace

void computeTeamChances(TeamBlock& team, const TeamBlock& opponent) {
  int run = kStartChances[kRunChance];
  int pass[3] = {kStartChances[kShortChance], kStartChances[kMediumChance], kStartChances[kLongChance]};
  auto addPass = [&](int v) {
    for (int& c : pass) c += v;
  };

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

  if (int m = bandValue(quarterbacks, 26928, 31680)) addPass(chanceShift(m) * 30 / 100);
  if (int m = bandValue(backs, 40392, 47520)) run += chanceShift(m) / 10;
  if (int m = bandValue(receivers, 67320, 79200)) addPass(chanceShift(m) * 40 / 100);
  if (int m = bandValue(line, 80784, 95040)) {
    run += chanceShift(m) / 25;
    addPass(chanceShift(m) * 10 / 100);
  }
  if (int m = bandValue(defensiveLine, 53856, 63360)) {
    const int d = -chanceShift(m);
    run += d / 50;
    addPass(d * 8 / 100);
  }
  if (int m = bandValue(linebackers, 67320, 79200)) {
    const int d = -chanceShift(m);
    run += d * 3 / 100;
    addPass(d * 6 / 100);
  }
  if (int m = bandValue(defensiveBacks, 94248, 110880)) addPass(chanceShift(m) * 20 / 100);

  team.chances[kRunChance] = (int16_t)std::clamp(run, 5, 900);
  for (int k = 0; k < 3; ++k) team.chances[kShortChance + k] = (int16_t)std::clamp(pass[k], 5, 900);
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
