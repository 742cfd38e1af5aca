/*
 * Turns the statistics of one game into award points, using weights looked up by a player's
 * position group and a key name. AddLineAwardPoints scores a single statistic line and enters the
 * player in the side's game list; AddTeamAwardPoints later walks that list, so the lines must come
 * first. It adds points for team results, then reads the players' records back to give bonuses to
 * a winning quarterback, a leading scorer and the longest runner. The results pass through the
 * shared StatProto.award, which is cleared before each use, and AddAwardRecord stores them. Sums
 * are cut to 16 bits by W16 at each step.
 */
#include "award_points.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "game_statistics.h"
#include "io/awards.h"
#include "player.h"
#include "statfile.h"

namespace {

// Where a key is among the award values, looked up by name once for each
// pair of names: every caller here names sections and keys by this file's
// constant strings, so the same two pointers are the same two names, and a
// game's award points ask for some thousands of values.
int PlaceOf(const char* section, const char* key) {
  // Keeps the two pointers beside the place found, so a hit can be told from another pair that
  // fell into the same slot.
  struct Seen {
    const char* section;
    const char* key;
    int place;
  };
  static Seen seen[1024];
  // The mask works because the table has 1024 slots, a power of two; both sizes must change
  // together. Pairs that share a slot displace each other and are simply looked up again.
  Seen& s = seen[((uintptr_t)key >> 1 ^ (uintptr_t)section >> 3) & 1023];
  if (s.section != section || s.key != key) s = {section, key, AwardValue::IndexOf(section, key)};
  return s.place;
}

// A null section, which AwardSectionOf gives for an unlisted group, yields a weight of 0 and so no
// points.
int16_t Av(const char* section, const char* key) { return section ? av.GetValue(PlaceOf(section, key)) : 0; }

// The names of a step's threshold and step value.
void StepKeys(const char* name, char* threshold, char* stepValue) {
  // Trailing spaces are dropped before the suffix is added, so "PointAfterPercentage " gives
  // "PointAfterPercentageStepValue".
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') --n;
  // With 80 characters at most, the longer suffix and its ending zero take 11 more, which fits the
  // callers' 96-byte buffers.
  if (n > 80) n = 80;
  std::memcpy(threshold, name, n);
  // The spelling with a double h is part of the key and has to match the award values' own names.
  std::memcpy(threshold + n, "Threshhold", sizeof "Threshhold");
  std::memcpy(stepValue, name, n);
  std::memcpy(stepValue + n, "StepValue", sizeof "StepValue");
}

// AwardStepOf for this file's constant names, their places found once.
int16_t StepOf(const char* section, const char* name, int16_t x, const char* thresholdKey = nullptr) {
  if (!section) return 0;
  struct Seen {
    const char* section;
    const char* name;
    const char* thresholdKey;
    int threshold, step, value;
  };
  // A smaller table of the same kind as in PlaceOf, holding three places per step so that a
  // repeated step builds no key text.
  static Seen seen[256];
  Seen& s = seen[((uintptr_t)name >> 1 ^ (uintptr_t)section >> 3) & 255];
  // The threshold key is compared too, because the same name with another threshold key needs
  // other places.
  if (s.section != section || s.name != name || s.thresholdKey != thresholdKey) {
    char threshold[96], stepValue[96];
    StepKeys(name, threshold, stepValue);
    s = {section, name, thresholdKey, AwardValue::IndexOf(section, thresholdKey ? thresholdKey : threshold),
         AwardValue::IndexOf(section, stepValue), AwardValue::IndexOf(section, name)};
  }
  return AwardStep(x, av.GetValue(s.threshold), av.GetValue(s.step), av.GetValue(s.value));
}

// Value i of a record of the database, 0 when the record is missing.
struct Rec {
  uint8_t b[kStatRecordSize];
  Rec(Statfile& db, int16_t type, int16_t id) { db.GetRecord(type, id, b); }
  int16_t operator[](int i) const { return StatRecordValue(b, i); }
};

// The high byte of values 1 to 5 counts field goal tries by distance: 0x0302 is 2 made of 3 tried
// and adds 3. The unsigned cast stops a count of 128 or more from turning negative in the shift.
int16_t HighBytesOf(const Rec& r) {
  int32_t n = 0;
  for (int i = 1; i <= 5; ++i) n += ((uint16_t)r[i]) >> 8;
  return W16(n);
}

// Whole yards, with the fraction dropped: 47 yards on 12 carries give 3. No carries give 0 instead
// of a division by zero.
int16_t Per(int16_t total, int16_t count) { return count == 0 ? 0 : W16(total / count); }

}  // namespace

// Pays value for each full step above the threshold. With x 135, threshold 100, step 10 and value
// 2, the 35 above make 3 steps and 6 points. Exactly 100 pays nothing, and a step of 0 or less is
// refused before the division.
int16_t AwardStep(int16_t x, int16_t threshold, int16_t stepValue, int16_t value) {
  if (x > threshold && stepValue > 0) return W16(W16(W16(x - threshold) / stepValue) * value);
  return 0;
}

int16_t AwardStepOf(const char* section, const char* name, int16_t x, const char* thresholdKey) {
  // The keys are made on the stack: a game's award points take some
  // hundreds of steps.
  char threshold[96], stepValue[96];
  StepKeys(name, threshold, stepValue);
  return AwardStep(x, Av(section, thresholdKey ? thresholdKey : threshold), Av(section, stepValue), Av(section, name));
}

// These texts are lookup keys, so their uneven singulars and plurals must stay. Other groups,
// including the -1 used for a player not found, give null.
const char* AwardSectionOf(int32_t group) {
  switch (group) {
    case kPosQB: return "QuarterBacks";
    case kGroupRB: return "RunningBacks";
    case kGroupREC: return "Receivers";
    case kGroupOL: return "OffensiveLinesmen";
    case kGroupDL: return "DefensiveLinesman";
    case kPosLB: return "Linebackers";
    case kGroupDB: return "DefensiveBacks";
    case kPosK: return "Kickers";
    case kPosP: return "Punters";
    default: return nullptr;
  }
}

// Adds the same award to three record types. A conference of -1 asks to keep what each record
// already holds, so it is fetched separately for each type, with the game's conference used where
// no record exists. The caller's award is changed on the way.
void Statfile::AddAwardRecord(StatisticHOF& award, uint16_t playerId, int16_t conference) {
  if (playerId == 0) return;
  if (conference != -1) award.value[1] = conference;
  for (int16_t type : {(int16_t)14, (int16_t)46, (int16_t)78}) {
    if (conference == -1) {
      // The stored conference stays as it is.
      uint8_t rec[kStatRecordSize];
      award.value[1] = GetRecord(type, (int16_t)playerId, rec) ? StatRecordValue(rec, 1) : GameIntake.conference;
    }
    Add(award, type, (int16_t)playerId);
  }
}

void Statfile::AddBonus(uint16_t playerId, int16_t bonus, int careerOnly) {
  if (playerId == 0) return;
  StatisticHOF& award = StatProto.award;
  award.Clear();
  award.value[2] = bonus;
  // The ordinary bonus goes to all three record types; careerOnly reaches type 78 alone and takes
  // the conference from that record.
  if (!careerOnly) {
    AddAwardRecord(award, playerId, -1);
    return;
  }
  uint8_t rec[kStatRecordSize];
  award.value[1] = GetRecord(78, (int16_t)playerId, rec) ? StatRecordValue(rec, 1) : GameIntake.conference;
  Add(award, 78, (int16_t)playerId);
}

// Works out two results from one line: s, stored as award value 0, and a, the award points stored
// as value 2. What the entries of v mean depends on kind.
void Statfile::AddLineAwardPoints(int side, Statistic& statistic, int16_t kind, uint16_t playerId) {
  StatLeague* league = StatisticsLeague();
  if (!league || side < 0 || side > 1) return;
  RosPlayer* player = league->RosterPlayer(GameIntake.team[side], playerId);
  int32_t g = player ? player->GetPositionGroup() : -1;
  // The player is listed even when the roster does not know him; AddTeamAwardPoints skips such
  // entries later.
  AddToGameList(side, playerId);
  const char* sec = AwardSectionOf(g);
  auto V = [&](const char* key) { return Av(sec, key); };
  auto step = [&](const char* name, int16_t x) { return StepOf(sec, name, x); };
  const int16_t* v = statistic.value;
  // A quarterback's value 0 is the line's first value, not points scored. AddTeamAwardPoints
  // compares that value to choose the winning quarterback.
  int16_t s = g == kPosQB ? v[0] : 0;
  int16_t a = 0;
  auto plus = [&](int32_t x) { a = W16(a + W16(x)); };
  bool rb = g == kGroupRB || g == kGroupREC;
  // Takes a number of touchdowns at six points each. Two touchdowns by a back or receiver set s to
  // 12 and add 12 times PointsScored; a kicker gets the award points without s, and other groups
  // get nothing here.
  auto scorer = [&](int16_t t) {
    if (rb) s = W16(6 * t);
    if (rb || g == kPosK) plus(W16(W16(V("PointsScored") * t) * 6));
  };
  switch (kind) {
    case kStatPAT:
      if (rb) {
        s = v[1];
        plus(V("PointsScored") * v[1]);
      } else if (g == kPosK) {
        plus(V("PointsScored") * v[1]);
      }
      break;
    case kStatFG: {
      if (g != kPosK) break;
      // One fixed yardage stands for each distance band, as the line holds counts and no exact
      // distances.
      static const int kBandYards[5] = {15, 25, 35, 45, 55};
      int16_t made = 0, tried = 0, yards = 0;
      for (int b = 1; b <= 5; ++b) {
        // The low byte is the number made and the high byte the number tried, both read unsigned.
        int m = (uint16_t)v[b] & 0xFF, t = (uint16_t)v[b] >> 8;
        made = W16(made + m);
        tried = W16(tried + t);
        yards = W16(yards + kBandYards[b - 1] * m);
      }
      plus(W16(V("PointsScored") * made) * 3);
      int16_t stepValue = V("YardsPerFieldGoalStepValue");
      // Two made in the 35 band and one in the 45 band give 115 yards, an average of 38. That
      // average is divided by the step directly, without a threshold; testing made first avoids
      // dividing by zero.
      if (made > 0 && stepValue >= 1) plus(W16(W16(yards / made) / stepValue) * V("YardsPerFieldGoal"));
      if (tried > 0) {
        // The percentage is cut, not rounded: 2 of 3 gives 66.
        int16_t p = W16((int32_t)((double)made / tried * 100));
        plus(step("FieldGoalPercentage", p));
      }
      // Positive when this side lost. A 17 to 20 loss gives 3 and still counts as close; one miss
      // is enough, and further misses add nothing.
      int behind = GameIntake.score[1 - side] - GameIntake.score[side];
      if (made < tried && behind >= 1 && behind <= 3) plus(V("MissedFieldGoalInCloseLoss"));
      break;
    }
    case kStatRush: {
      int16_t td = v[3];
      scorer(td);
      if (g == kPosQB || g == kPosK || g == kPosP) {
        plus(V("RushingTouchdown") * td);
      } else if (rb) {
        plus(V("RushingTouchdown") * td);
        plus(step("RushingYards", v[1]));
        plus(step("YardsPerCarry", Per(v[1], v[0])));
      }
      break;
    }
    case kStatPass: {
      scorer(v[3]);
      if (g == kPosQB) {
        plus(V("PassingTouchdown") * v[3]);
        // 18 completions in 30 attempts give 1800 / 30, or 60. No attempts count as 0 percent.
        plus(step("CompletionPercentage", v[0] == 0 ? 0 : W16(W16(v[4] * 100) / v[0])));
        plus(step("PassingYards", v[1]));
        plus(V("Sacked") * v[6]);
        plus(V("Interception") * v[5]);
      }
      break;
    }
    case kStatPassRec:
      scorer(v[3]);
      if (rb) {
        plus(V("ReceivingTouchdown") * v[3]);
        plus(step("ReceivingYards", v[1]));
        plus(step("YardsPerReception", Per(v[1], v[0])));
      }
      break;
    case kStatInt:
      if (g == kPosLB || g == kGroupDB) {
        plus(V("Interception") * v[0]);
        int16_t stepValue = V("YardsPerInterceptionReturnStepValue");
        // No test against the threshold: a short return takes points off.
        if (stepValue >= 1)
          plus(W16(W16(v[1] - V("YardsPerInterceptionReturnThreshhold")) / stepValue) * V("YardsPerInterceptionReturn"));
      }
      break;
    case kStatPunt:
      if (g == kPosP && v[0] > 0) {
        // The threshold is already taken off here, so d is the excess. An average of 47 with a
        // threshold of 40 and a step of 3 leaves 7, which is two full steps.
        int16_t d = W16(v[1] / v[0] - V("YardsPerPuntThreshhold"));
        int16_t stepValue = V("YardsPerPuntStepValue");
        if (d >= 1 && stepValue >= 1) plus(W16(d / stepValue) * V("YardsPerPunt"));
      }
      break;
    case kStatKickRet:
      scorer(v[3]);
      if (g == kPosLB || rb || g == kGroupDB) {
        plus(V("KickReturnTouchdown") * v[3]);
        int16_t d = W16(v[1] - V("KickReturnYardsThreshhold"));
        int16_t stepValue = V("KickReturnYardsStepValue");
        // Uses the total return yards, and a shortfall counts backwards: 20 yards against a
        // threshold of 50 with a step of 10 give -3 steps. A shortfall smaller than one step comes
        // to 0.
        if (d != 0 && stepValue >= 1) plus(W16(d / stepValue) * V("KickReturnYards"));
      }
      break;
    case kStatFumble:
      // The key is "Fumble" in the sections of quarterbacks, kickers and punters but "Fumbles" for
      // backs and receivers, hence the two branches.
      if (v[0] != 0) {
        if (g == kPosQB || g == kPosK || g == kPosP)
          a = W16(V("Fumble") * v[0]);
        else if (rb)
          a = W16(V("Fumbles") * v[0]);
      }
      break;
    case kStatFumbleRec:
      if (g == kPosLB || g == kGroupDL || g == kGroupDB) plus(V("FumbleRecovery") * v[0]);
      break;
    case kStatSack:
      if (g == kPosLB || g == kGroupDL) plus(V("IndividualSack") * v[0]);
      break;
    case kStatSafety:
      if (rb) {
        s = W16(2 * v[0]);
        plus(W16(V("PointsScored") * v[0]) * 2);
      } else if (g == kPosK) {
        plus(W16(V("PointsScored") * v[0]) * 2);
      }
      break;
    case kStatTackle:
      if (g == kPosLB || g == kGroupDL || g == kGroupDB) plus(V("Tackle") * v[0]);
      break;
    case kStatTwoPoint:
      if (rb) {
        s = W16(2 * v[1]);
        plus(W16(V("PointsScored") * v[1]) * 2);
      } else if (g == kPosK) {
        plus(W16(V("PointsScored") * v[1]) * 2);
        if (v[0] > 0) {
          int16_t p = W16((int32_t)((double)v[1] / v[0] * 100));
          // The value is looked up with the trailing space in its name, the step without it, and
          // the threshold under a third spelling that StepKeys could not build, so it is passed
          // explicitly.
          plus(StepOf(sec, "PointAfterPercentage ", p, "PointAfterPercentageThresshold"));
        }
      } else if (g == kPosQB && v[1] != 0) {
        a = W16(V("TwoPointConversion") * v[1]);
      }
      break;
    default: break;
  }
  StatisticHOF& award = StatProto.award;
  award.Clear();
  // Written even when both results are 0, so a line that earns nothing still passes through
  // AddAwardRecord.
  award.value[0] = s;
  award.value[2] = a;
  AddAwardRecord(award, playerId, GameIntake.conference);
}

void Statfile::AddTeamAwardPoints(int side) {
  StatLeague* league = StatisticsLeague();
  if (!league || side < 0 || side > 1) return;
  // On equal scores side 0 counts as the winning one.
  int winning = GameIntake.score[1] > GameIntake.score[0] ? 1 : 0;
  int16_t W = side == winning ? 1 : 0;
  int16_t own = GameIntake.team[side], opp = GameIntake.team[1 - side];
  // Team records are read once ahead of the loop. The awards added inside it go to types 14, 46
  // and 78, so these values stay current.
  Rec ownSack(*this, 107, own), oppSack(*this, 107, opp);
  Rec ownRush(*this, 98, own), oppRush(*this, 98, opp);
  Rec ownTwo(*this, 113, own), oppTwo(*this, 113, opp);
  Rec ownFG(*this, 97, own), oppFG(*this, 97, opp);
  Rec ownPass(*this, 99, own), oppPass(*this, 99, opp);
  Rec ownPunt(*this, 102, own), oppPunt(*this, 102, opp);
  // Keeps the side's longest carry only if the opponents had no longer one: 24 against 31 becomes
  // 0, while equal lengths keep it.
  int16_t ownLongest = oppRush[2] > ownRush[2] ? 0 : ownRush[2];
  int16_t ownScore = GameIntake.score[side];
  int16_t winningTeam = Av("everybody", "winningTeam");

  int16_t bestQB = 0, bestScorer = 0, bestRun = 0;
  uint16_t qb = 0, scorer = 0, runner = 0;
  int32_t scorerGroup = -1, runnerGroup = -1;
  // The list ends at its first 0 or at its full size.
  for (int i = 0; i < kGameListSize && GameIntake.gameList[side][i]; ++i) {
    uint16_t pid = GameIntake.gameList[side][i];
    RosPlayer* player = league->RosterPlayer(GameIntake.team[side], pid);
    if (!player) continue;
    int32_t g = player->GetPositionGroup();
    const char* sec = AwardSectionOf(g);
    if (!sec) continue;
    auto V = [&](const char* key) { return Av(sec, key); };
    auto step = [&](const char* name, int16_t x) { return StepOf(sec, name, x); };
    // The starting amount for each listed player with a known section; the winning side's players
    // get winningTeam on top. Groups without a case below keep just this.
    int16_t a = W16(V("PlaysGame") + W * winningTeam);
    auto plus = [&](int32_t x) { a = W16(a + W16(x)); };
    switch (g) {
      case kGroupOL:
        plus(V("TeamPointsScored") * ownScore);
        plus(V("TeamBlockedKickPunt") * ownPunt[4]);
        plus(V("TeamTriesFieldGoal") * HighBytesOf(ownFG));
        plus(V("TeamRushingTouchdown") * ownRush[3]);
        plus(V("TeamTwoPointConversions") * ownTwo[1]);
        // Sacks are recorded for the team that made them, so the offensive line is charged with
        // the opponents' count and the defensive line below is credited with its own.
        plus(V("TeamSacks") * oppSack[0]);
        if (ownLongest > V("LongestTeamCarryAdjustment")) plus(V("LongestTeamCarryAdjustment"));
        plus(step("TeamYardsPerCarry", Per(ownPass[1], ownPass[0])));
        plus(step("TeamRushingYards", ownRush[1]));
        break;
      case kGroupDL:
        plus(V("TeamSack") * ownSack[0]);
        plus(V("TwoPointConversionsAllowed") * oppTwo[1]);
        plus(V("TeamBlockedKick") * oppPunt[4]);
        plus(V("FieldGoalAttemptByOpponents") * HighBytesOf(oppFG));
        plus(V("RushingTouchdownAllowed") * oppRush[3]);
        plus(step("YardsPerCarry", Per(oppRush[1], oppRush[0])));
        plus(step("RushingYardsAllowed", oppRush[1]));
        break;
      case kPosLB:
        plus(V("PassingTouchdownAllowed") * oppPass[3]);
        plus(V("TeamBlockedKickPunt") * oppPunt[4]);
        plus(V("FieldGoalAttemptByOpponent") * HighBytesOf(oppFG));
        plus(V("TwoPointConversionAllowed") * oppTwo[1]);
        plus(V("RushingTouchdownAllowed") * oppRush[3]);
        plus(step("YardsPerCarry", Per(oppRush[1], oppRush[0])));
        plus(step("RushingYardsAllowed", oppRush[1]));
        plus(step("YardsPerReception", Per(oppPass[1], oppPass[0])));
        plus(step("PassingYardsAllowed", oppPass[1]));
        break;
      case kGroupDB:
        plus(V("PassingTouchdownAllowed") * oppPass[3]);
        plus(V("TwoPointConversionAllowed") * oppTwo[1]);
        plus(step("YardsPerReception", Per(oppPass[1], oppPass[0])));
        plus(step("PassingYardsAllowed", oppPass[1]));
        break;
      default: break;
    }
    StatisticHOF& award = StatProto.award;
    award.Clear();
    award.value[2] = a;
    AddAwardRecord(award, pid, GameIntake.conference);

    uint8_t week[kStatRecordSize];
    // Read after this player's award was added. Value 0 comes from his earlier lines, as the team
    // award leaves it at 0.
    bool hasWeek = GetRecord(14, (int16_t)pid, week) != 0;
    // The strict comparison lets the first listed player keep a tie, and starting from 0 means a
    // quarterback without a positive value is never chosen.
    if (W && g == kPosQB && hasWeek && StatRecordValue(week, 0) > bestQB) {
      bestQB = StatRecordValue(week, 0);
      qb = pid;
    }
    // For backs and receivers value 0 carries points scored, so this finds the side's leading
    // scorer, on the losing side too.
    if ((g == kGroupRB || g == kGroupREC) && hasWeek && StatRecordValue(week, 0) > bestScorer) {
      bestScorer = StatRecordValue(week, 0);
      scorer = pid;
      scorerGroup = g;
    }
    uint8_t rush[kStatRecordSize];
    // The player's own type 2 record supplies the longest carry, which the award record does not
    // hold.
    if ((g == kGroupRB || g == kGroupREC) && GetRecord(2, (int16_t)pid, rush) && StatRecordValue(rush, 2) > bestRun) {
      bestRun = StatRecordValue(rush, 2);
      runner = pid;
      runnerGroup = g;
    }
  }
  StatisticHOF& award = StatProto.award;
  // The bonuses wait until the loop has seen the whole list. One player may take both the scorer's
  // and the runner's, each weighted by the section of his own group.
  if (qb) {
    award.Clear();
    award.value[2] = Av("QuarterBacks", "WinningQB");
    AddAwardRecord(award, qb, GameIntake.conference);
  }
  if (scorer) {
    award.Clear();
    award.value[2] = Av(AwardSectionOf(scorerGroup), "LeadingScorer");
    AddAwardRecord(award, scorer, GameIntake.conference);
  }
  if (runner) {
    award.Clear();
    award.value[2] = Av(AwardSectionOf(runnerGroup), "LongestCarryAdjustment");
    AddAwardRecord(award, runner, GameIntake.conference);
  }
}
