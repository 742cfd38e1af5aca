/*
 * Keeps the players' energy, injuries and hot or cold streaks up to date as plays go by, and
 * applies the settings for field, sound and arcade play. Lasting values live in the roster slots,
 * while the events of a play are read from the on-field records in g.personnel, which name their
 * slot by index. InjuryCheck writes an injury into such a record, and UpdatePlayerStatus carries
 * it to the slot before it runs fatigue, streaks and gainers. Energy is counted in units of 30 to
 * the percentage point.
 */
#include "fatigue.h"

#include <algorithm>
#include <cstdio>

#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "summary.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kAdjust[] = "Adjust";

// Every slot of both rosters, team 0's first.
template <typename F>
void ForEverySlot(GameDriver& g, F f) {
  // The stashes below are plain arrays filled and read back in this order, so it must be the same
  // for saving and restoring.
  for (TeamRoster& r : g.rosters)
    for (RosterSlot& s : r.slots) f(s);
}

}  // namespace

// Rows are indexed by a slot's positionIndex. The list of six holds the divisors, one for each of
// the low statFlags bits; a smaller one tires more, and 255 has no effect. The list of four holds
// the lowest maximum energy in per cent for each quarter, so a QB's maximum is kept at 97 or more
// in the first and 81 or more in the last.
const FatiguePosition kFatigueTable[kPositions] = {
    {18, 24, 230, {70, 30, 100, 255, 255, 80}, {97, 93, 86, 81}, 3},     // QB
    {84, 126, 140, {90, 50, 255, 255, 255, 80}, {95, 90, 83, 75}, 5},    // FB
    {84, 126, 140, {90, 50, 255, 255, 255, 80}, {95, 90, 83, 75}, 5},    // HB
    {84, 126, 110, {100, 20, 255, 255, 255, 80}, {93, 88, 81, 72}, 6},   // TE
    {84, 126, 120, {100, 20, 255, 255, 255, 80}, {93, 88, 81, 72}, 6},   // WR
    {48, 72, 160, {255, 10, 255, 255, 255, 80}, {95, 91, 86, 80}, 5},    // C
    {48, 72, 160, {255, 10, 255, 255, 255, 80}, {95, 91, 86, 80}, 5},    // G
    {48, 72, 160, {255, 10, 255, 255, 255, 80}, {95, 91, 86, 80}, 5},    // T
    {60, 90, 110, {255, 255, 255, 50, 255, 80}, {94, 89, 82, 78}, 4},    // DE
    {60, 90, 110, {255, 255, 255, 50, 255, 80}, {94, 89, 82, 78}, 4},    // DT
    {72, 108, 150, {255, 255, 255, 70, 100, 80}, {95, 91, 86, 80}, 5},   // LB
    {72, 108, 160, {255, 255, 255, 110, 110, 80}, {94, 89, 83, 78}, 7},  // CB
    {72, 108, 180, {255, 255, 255, 110, 100, 80}, {94, 89, 83, 78}, 7},  // S
    {0, 0, 255, {255, 255, 255, 255, 255, 80}, {98, 96, 94, 92}, 2},     // K
    {0, 0, 255, {255, 255, 255, 255, 255, 80}, {98, 96, 94, 92}, 2},     // P
};

// Indexed by hit weight less one. The 99 outweighs the random spread in InjuryCheck: a weight of 5
// scores at least 89, a weight of 4 at most 35.
const int16_t kInjuryWeight[5] = {10, 16, 20, 25, 99};

// Each row gives the upper percentage of a band and its minutes, with the row before as the lower
// end. A percentage of 50 falls in the row of 54, which starts just above 6 minutes. The first row
// serves only as a lower end.
const InjuryDuration kInjuryDurations[12] = {{0, 1},   {31, 2},   {44, 6},   {54, 18},  {63, 38},  {71, 75},
                                             {78, 150}, {84, 225}, {89, 375}, {93, 525}, {96, 675}, {100, 1275}};

uint8_t HeatFactor(int temperature) { return temperature <= 71 ? 0 : temperature <= 84 ? 8 : 15; }

// Quarters count from 0; anything after the fourth gets an index of its own, 2.
int HalfOf(int quarter) { return quarter <= 1 ? 0 : quarter <= 3 ? 1 : 2; }

int16_t InjuryMinutesOfRoll(int16_t d) {
  if (d == kOutForGame) return kOutForGame;
  if (d <= 25) return (int16_t)(d * 38 / 25);
  if (d <= 155) return (int16_t)(d * 70 / 155);
  return (int16_t)(d - 85);
}

const char* InjurySentence(int16_t t) {
  if (t < 25) return " is shaken up on the play.\x05 ";
  if (t < 155) return " is injured and might return later in the game.\x05 ";
  return " is seriously injured, and is being taken to the locker room for X-rays.\x05 ";
}

// ---- fatigue and injury state -----------------------------------------------------------

void InitFatigue(GameDriver& g, bool reset, bool fresh) {
  // Unless fresh is set, a reset first saves the present values, and a call without reset brings
  // them back. With nothing saved, the latter turns into a reset. If fresh is set and reset is
  // not, the slots stay as they are.
  if (!fresh) {
    if (reset) {
      int i = 0;
      ForEverySlot(g, [&](RosterSlot& s) { g.fatigue.fatigueStash[i++] = {s.energy, s.maxEnergy, s.tired}; });
      g.fatigue.fatigueStashValid = true;
    } else if (g.fatigue.fatigueStashValid) {
      int i = 0;
      ForEverySlot(g, [&](RosterSlot& s) {
        const FatigueState::Stash& k = g.fatigue.fatigueStash[i++];
        s.energy = k.energy;
        s.maxEnergy = k.maxEnergy;
        s.tired = k.tired;
      });
    } else {
      reset = true;
    }
  }
  if (reset)
    ForEverySlot(g, [](RosterSlot& s) {
      s.energy = kFreshEnergy;
      s.maxEnergy = kFreshEnergy;
      s.tired = 0;
    });
  // Done on each path, because the heat factor is not part of the stash.
  g.fatigue.heatFactor = HeatFactor(g.setup.weather.temperature);
}

// Follows the same rules for reset and fresh as InitFatigue, with a stash and valid flag of its
// own.
void InitInjuryTimes(GameDriver& g, bool reset, bool fresh) {
  if (!fresh) {
    if (reset) {
      int i = 0;
      ForEverySlot(g, [&](RosterSlot& s) { g.fatigue.injuryStash[i++] = s.injuryMinutes; });
      g.fatigue.injuryStashValid = true;
    } else if (g.fatigue.injuryStashValid) {
      int i = 0;
      ForEverySlot(g, [&](RosterSlot& s) { s.injuryMinutes = g.fatigue.injuryStash[i++]; });
    } else {
      reset = true;
    }
  }
  if (reset) ForEverySlot(g, [](RosterSlot& s) { s.injuryMinutes = 0; });
}

void UpdatePlayerStatus(GameDriver& g) {
  RecordPlayInjuries(g, 0);
  RecordPlayInjuries(g, 1);
  UpdateFatigue(g, 1);
  UpdateStreaks(g);
  UpdateGainers(g);
}

// With steps at 1 a play is charged to the men on the field; other values only give recovery. The
// tired flags are worked out again in both cases.
void UpdateFatigue(GameDriver& g, int steps) {
  if (!g.setup.Rule(kRuleFatigue)) return;
  ForEverySlot(g, [steps](RosterSlot& s) {
    if (s.energy < s.maxEnergy)
      s.energy = (int16_t)std::min<int>(s.energy + steps * kFatigueTable[s.positionIndex].recovery, s.maxEnergy);
  });
  if (steps == 1) {
    // Overtime uses the floor of the last quarter.
    const int floorQuarter = std::min<int>(g.situation.quarter, 3);
    for (int t = 0; t < 2; ++t) {
      const bool computer = ComputerSide(g, t);
      for (const OnFieldRecord& rec : g.personnel[t].records) {
        if (rec.id == 0) continue;  // no player in the spot yet
        RosterSlot& s = g.rosters[t].slots[rec.slot];
        const FatiguePosition& pos = kFatigueTable[s.positionIndex];
        const int r = rec.ratings[kEndurance];
        if (r == 0) {
          s.energy = kLeastEnergy;
          continue;
        }
        // The smallest divisor among the position's base and the kinds of play flagged for him
        // wins.
        int c = pos.baseDivisor;
        for (int f = 0; f < 6; ++f)
          if ((rec.statFlags & (1 << f)) && pos.divisors[f] < c) c = pos.divisors[f];
        // A return for a touchdown replaces whatever the flags gave with 20.
        if ((rec.statFlags & kPlayReturn) && (rec.statFlags & kPlayTouchdown)) c = 20;
        if (c != 255 && c != 0) {
          // The maximum drops by the endurance he lacks divided by c. Energy is cut to the new
          // value even where the floor then leaves the maximum higher.
          int m = std::max(s.maxEnergy - (kFreshEnergy - 30 * r) / c, (int)kLeastEnergy);
          if (s.energy > m) s.energy = (int16_t)m;
          s.maxEnergy = (int16_t)std::max(m, pos.floors[floorQuarter] * 30);
        }
        // Takes back the recovery that the first loop gave to all slots, so only men off the field
        // keep it.
        int energy = s.energy - pos.recovery;
        // A computer side pays a quarter less. For a scale of 100, endurance 80 and heat factor 8,
        // a human side's man loses 100 * 20 / 100 + 8 = 28, a computer side's 75 * 20 / 100 + 8 =
        // 23.
        int e = rec.runningQuarterback ? 450 : pos.fatigueScale;
        if (computer) e -= e / 4;
        energy -= e * (100 - r) / 100 + g.fatigue.heatFactor;
        s.energy = (int16_t)std::max(energy, (int)kLeastEnergy);
      }
    }
  }
  for (TeamRoster& roster : g.rosters)
    for (RosterSlot& s : roster.slots) {
      const int v = s.energy / 30;
      const SubstitutionPair& pair = roster.pairs[s.positionIndex];
      // Two thresholds keep him from flickering in and out: he becomes tired at pair.out or below
      // and stays so until he reaches pair.backIn.
      if (s.tired)
        s.tired = v < pair.backIn ? 1 : 0;
      else
        s.tired = v <= pair.out ? 1 : 0;
    }
}

void HalfTimeRecovery(GameDriver& g) {
  if (!g.setup.Rule(kRuleFatigue)) return;
  ForEverySlot(g, [](RosterSlot& s) {
    // Raises only the maximum; the energy itself catches up through the recovery in UpdateFatigue.
    s.maxEnergy = (int16_t)std::min(s.maxEnergy + 30 * kFatigueTable[s.positionIndex].halfTimeRecovery, (int)kFreshEnergy);
  });
}

void InjuryCheck(GameDriver& g) {
  if (!g.setup.Rule(kRuleInjuries) || g.play.tryPlay || g.setup.Practice()) return;
  auto recordOf = [&g](const PLAYER& p) -> OnFieldRecord& {
    return g.personnel[p.team & 1].records[p.formationSlot % kOnField];
  };
  int bonus = 0;
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* p = g.play.players[i];
    // Picks out a quarterback who is the controlled man of his side. From 3 yards on he is marked
    // as a runner, which UpdateFatigue charges at a scale of 450.
    if (!p || p->positionCode != (uint32_t)kCodeQB || g.sides[p->team & 1].controlled != p) continue;
    OnFieldRecord& rec = recordOf(*p);
    if (rec.yards < 3) continue;
    rec.runningQuarterback = 1;
    if (p->hitWeight >= 2) {
      p->hitWeight = 5;
      bonus = 20;
    }
  }
  const int temperature = g.setup.weather.temperature;
  // The result is a chance in 100. Turf at 30 degrees with the quarterback's bonus gives 4 + 20 +
  // 3 = 27; a surface other than turf at 60 degrees without it gives 2.
  int chance = (g.setup.weather.surface == kSurfaceTurf ? 4 : 2) + bonus;
  chance += temperature < 37 ? 3 : temperature <= 49 ? 1 : temperature <= 71 ? 0 : temperature <= 84 ? 1 : 2;
  if (SimulationRandom.Random(100) >= chance) return;

  PLAYER* candidate = nullptr;
  int best = 0;
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* p = g.play.players[i];
    if (!p || p->hitWeight <= 0) continue;
    // The score is the weight give or take 10. Weights above 5 share the last entry, which keeps
    // the index in range.
    int s = SimulationRandom.Random(21) + kInjuryWeight[std::min<int>(p->hitWeight, 5) - 1] - 10;
    // The first man hit is taken whatever he scores, as a weight of 1 can score 0 and would not
    // beat the starting value. On a tie the earlier man stays.
    if (!candidate || s > best) {
      candidate = p;
      best = s;
    }
  }
  // If the chosen man's group has no substitute, nobody is hurt; the next best score is not tried.
  if (!candidate || g.rosters[candidate->team & 1].NoSubstitute((int32_t)candidate->positionCode & kGroupMask)) return;

  const int16_t minutes = InjuryMinutesOfRoll(RollInjuryMinutes(g, *candidate));
  OnFieldRecord& rec = recordOf(*candidate);
  rec.injuryMinutes = minutes;
  g.play.injury = true;
  const char* sentence = InjurySentence(minutes);
  // Set after the roll, so it shortens later injuries of this half but not this one.
  if (minutes >= 155) g.fatigue.seriousInjury[HalfOf(g.situation.quarter)] = true;
  char tag[4];
  BeginSummaryText(g, "%s%s", PlayerTag(*candidate, tag), sentence);
  g.play.injuryLine = std::string(rec.firstName) + " " + rec.lastName + sentence;
}

int16_t RollInjuryMinutes(GameDriver& g, const PLAYER& player) {
  const int n = 1000 + 35 * player.ratings[kEndurance];
  const int b = SimulationRandom.Random(n);
  int result;
  // Five values of b out of n end his game. Since n grows with endurance, this is 5 in 1000 at
  // endurance 0 and 5 in 4500 at 100.
  if (b >= n - 5) {
    result = kOutForGame;
  } else {
    const int p = 100 * b / n;
    result = 1;
    // Percentages up to 16 keep the result of 1.
    if (p > 16)
      for (int k = 1; k < 12; ++k)
        if (kInjuryDurations[k].percent >= p) {
          const int previous = kInjuryDurations[k - 1].minutes;
          result = previous + 1 + SimulationRandom.Random(kInjuryDurations[k].minutes - previous + 1);
          result = std::clamp(result, 0, 1275);
          break;
        }
  }
  // After a serious injury in the same half a longer roll becomes 12, which InjuryMinutesOfRoll
  // turns into 12 * 38 / 25 = 18 minutes.
  if (g.fatigue.seriousInjury[HalfOf(g.situation.quarter)] && result > 25) result = 12;
  return (int16_t)result;
}

void RecordPlayInjuries(GameDriver& g, int team) {
  // Time already played comes off first, so that it does not shorten the injury written below.
  if (g.setup.Rule(kRuleInjuries)) UpdateInjuryTimes(g, 0);
  TeamRoster& roster = g.rosters[team];
  for (const OnFieldRecord& rec : g.personnel[team].records)
    if (rec.id != 0 && rec.injuryMinutes != 0) {
      roster.slots[rec.slot].injuryMinutes = rec.injuryMinutes;
      // One injury per team is enough, because InjuryCheck hurts at most one man.
      break;
    }
}

void UpdateInjuryTimes(GameDriver& g, int minutes) {
  if (!g.setup.Rule(kRuleInjuries)) return;
  // In a two-player game both machines use the count of the side with the
  // ball, agreed over the link.
  if (minutes == 0) minutes = AgreedElapsedMinutes(g, g.situation.gameClock.TakeElapsedMinutes());
  if (minutes == 0) return;
  ForEverySlot(g, [minutes](RosterSlot& s) {
    // Skips healthy men and those out for the game, whose value is a marker and must not be
    // counted down.
    if (s.injuryMinutes <= 0 || s.injuryMinutes == kOutForGame) return;
    if (minutes < s.injuryMinutes) {
      s.injuryMinutes = (int16_t)(s.injuryMinutes - minutes);
    } else {
      s.injuryMinutes = 0;
      s.reportFlags = kReportBack;
    }
  });
}

void UpdateStreaks(GameDriver& g) {
  for (int t = 0; t < 2; ++t) {
    TeamRoster& roster = g.rosters[t];
    // Only an entry that was empty on arrival counts as free; one cleared in this loop is used
    // from the next call on.
    int free = -1;
    for (int k = 0; k < kStreaks; ++k) {
      StreakEntry& e = roster.streaks[k];
      if (e.id == 0) {
        free = k;
        continue;
      }
      // A hot streak starts at 4 and climbs by 4. On reaching 24 it turns and is stored as 20,
      // then falls to 0 and is cleared on the tenth update. A cold one mirrors this below zero.
      e.boost = (int8_t)(e.boost + e.step);
      if (e.boost == 0) {
        int slot = roster.SlotOf(e.id);
        if (slot >= 0) roster.slots[slot].reportFlags = 0;
        e = StreakEntry();
      } else if (e.boost == 24 || e.boost == -24) {
        e.step = (int8_t)-e.step;
        e.boost = (int8_t)(e.boost + e.step);
      }
    }
    if (free < 0 || !SimulationRandom.Chance(5)) continue;
    // Starts at a random spot and wraps round, taking the first man who is fit, has no streak and
    // is not in an excluded group.
    const int start = SimulationRandom.Random(kOnField);
    for (int k = 0; k < kOnField; ++k) {
      const OnFieldRecord& rec = g.personnel[t].records[(start + k) % kOnField];
      if (rec.id == 0) continue;
      RosterSlot& s = roster.slots[rec.slot];
      const int32_t group = rec.positionCode & kGroupMask;
      if (roster.StreakOf(rec) != 0 || s.leagueInjury != 0 || s.injuryMinutes != 0 || group == 16 || group == 256)
        continue;
      StreakEntry& e = roster.streaks[free];
      e.id = rec.id;
      const int r = SimulationRandom.Random(100);
      // Of 100 rolls, 61 turn out cold for team 0 and 31 for team 1.
      const bool cold = t == 0 ? r <= 60 : r <= 30;
      e.boost = e.step = (int8_t)(cold ? -4 : 4);
      s.reportFlags = cold ? kReportCold : kReportHot;
      break;
    }
  }
}

void UpdateGainers(GameDriver& g) {
  g.rosters[0].UpdateGainers();
  g.rosters[1].UpdateGainers();
}

// ---- settings --------------------------------------------------------------------

void ApplyFieldCondition(GameDriver& g) {
  const uint8_t surface = g.setup.weather.surface;
  SIM_CHECK(kAdjust, surface <= kSurfaceTurf);
  g.movement.speed = 90;
  g.movement.turn = surface == kSurfaceGrass ? 64 : surface == kSurfaceTurf ? 72 : 56;
  for (FieldTeam& side : g.sides) {
    // Players of a side that is not on the field keep their old movement ratings, so this must run
    // again once the side is there.
    if (!side.onField) continue;
    for (PLAYER* p : side.players)
      if (p) p->ApplyMovementRatings(g.movement);
  }
}

void ApplySoundOptions(GameDriver& g) {
  // Crowd sound needs its own option, the general effects option and crowdAllowed together; an
  // unattended game is silent.
  if (!g.setup.Unattended() && (g.setup.soundOptions & kSoundEffects)) {
    g.presentation.EnableSound(true, (g.setup.soundOptions & kSoundCrowd) && g.fatigue.crowdAllowed);
  } else {
    g.presentation.EnableSound(false, false);
  }
}

void AllowCrowdSound(GameDriver& g) {
  g.fatigue.crowdAllowed = true;
  // The flag alone changes nothing until the options are applied again.
  ApplySoundOptions(g);
}

void ReapplyGameSettings(GameDriver& g) {
  if (!g.setup.Unattended()) LoadFieldPalette();
  ApplySoundOptions(g);
  // The arcade setting holds for human sides only; a computer side gets 0.
  for (int t = 0; t < 2; ++t)
    g.sides[t].arcade = !ComputerSide(g, t) ? g.setup.team[t].arcade : 0;
  ApplyFieldCondition(g);
}

}  // namespace sim
