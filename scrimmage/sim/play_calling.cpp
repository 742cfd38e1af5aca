/*
 * Picks the computer coach's calls and turns call codes into plays. SituationIndex reduces clock,
 * score, down, distance and field position to one number, ReadSituationEntry fetches that entry
 * from the team's profile, and ComputerCallPlay draws one of its weighted choices, going through
 * PickByCategory unless the choice names a usable plan slot. ApplyCall maps the code through
 * PlayForCode and leaves the play in the team's calledPlay, from which AssignCalledPersonnel fills
 * the roster. DefenceReadsOffence may replace the defence's call, so the offence's call has to be
 * applied before it runs.
 */
#include "play_calling.h"

#include <algorithm>
#include <cstring>

#include "checks.h"
#include "game_driver.h"
#include "plan.h"
#include "plays/coaching_profile.h"
#include "scrimmage/base/frame/chunks.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

// Rows go by list type, columns by position, so call code 139 on a regular down is row 3, position
// 11. The order is relied on elsewhere: ApplyCall tests positions 2, 3, 7 and 11 by number,
// PickByCategory and KickoffChoice return positions, and SetPlayList preselects position 3.
const uint8_t kSpecialList[5][kListPositions] = {
    {0},
    {0, kSpecialSquib, kSpecialOnside, kSpecialKickoff},
    {0, kSpecialFakeFgPass, kSpecialFakeFgRun, kSpecialFgPat},
    {kSpecialFakeFgPass, kSpecialFakeFgRun, kSpecialFgPat, kSpecialKillClock, kSpecialFakePuntPass, kSpecialFakePuntRun,
     kSpecialPunt, kSpecialKillClock, 0, 0, kSpecialRunClock, kSpecialKillClock},
    {0, 0, 0, kSpecialFreeKick},
};

namespace {

constexpr char kModule[] = "Playcall";
constexpr char kSelectModule[] = "Playsel";

// How many thresholds in order a value is at or below, stopping at the
// first it exceeds.
template <size_t N>
int AtOrBelow(int value, const int (&thresholds)[N]) {
  // The thresholds have to descend. With 300, 120, 60, 15 a value of 100 passes the first two and
  // stops at 60, giving band 2.
  int band = 0;
  while (band < (int)N && value <= thresholds[band]) ++band;
  return band;
}

// Positive when the team leads. The opponent is found as team ^ 1, so the team has to be 0 or 1.
int ScoreDifference(GameDriver& g, int team) {
  return g.situation.Team(team).total - g.situation.Team(team ^ 1).total;
}

}  // namespace

// 255 marks an empty place, and a byte fill can write it because the identifiers are single bytes.
void DriveRing::Clear() {
  std::memset(play, 255, sizeof play);
  std::memset(yards, 0, sizeof yards);
  next = 0;
}

// Once ten plays are stored, each new one overwrites the oldest: after place 9 the index returns
// to 0.
void DriveRing::Add(uint8_t playId, int16_t gained) {
  play[next] = playId;
  yards[next] = gained;
  next = (uint8_t)((next + 1) % kPlays);
}

// Places holding 255 are skipped even when 255 is asked for, so plays recorded without a plan slot
// are never counted. The yards are the sum over all matches, and the pointer may be null.
int DriveRing::Appearances(uint8_t playId, int* gained) const {
  int n = 0, sum = 0;
  for (int i = 0; i < kPlays; ++i) {
    if (play[i] == 255 || play[i] != playId) continue;
    ++n;
    sum += yards[i];
  }
  if (gained) *gained = sum;
  return n;
}

// Quarters count from 0, so time matters only in the second quarter and from the fourth on;
// elsewhere the time band stays 0. The score is seen from the given team, but the field position
// from the team with the ball, whichever team asks.
int SituationIndex(GameDriver& g, int team, bool conversion) {
  const int q = g.situation.quarter;
  const int t = g.situation.gameClock.Seconds();
  int timeBand = 0;
  if (q == 1 || q >= 3) {
    static const int kConversionTimes[] = {300, 120, 60};
    static const int kTimes[] = {300, 120, 60, 15};
    timeBand = conversion ? AtOrBelow(t, kConversionTimes) : AtOrBelow(t, kTimes);
  }
  const int d = ScoreDifference(g, team);
  if (conversion) {
    // Fourteen thresholds give fifteen score bands, and with four time bands that makes the 60
    // conversion entries. Trailing by one passes the thresholds from 11 down to -1 and lands in
    // band 8.
    static const int kScores[] = {11, 8, 7, 5, 4, 1, 0, -1, -2, -3, -5, -6, -9, -13};
    PatBands bands;
    bands.Set(timeBand, AtOrBelow(d, kScores));
    return bands.number;
  }
  const int yards = g.situation.YardsToGo();
  int distanceBand = 0;
  // Bands are under 2 yards, 2 to 5, 6 to 10, and 11 or more; ten to go is band 2.
  for (int limit : {2, 6, 11}) {
    if (yards < limit) break;
    ++distanceBand;
  }
  // Yards beyond midfield in the direction of attack: negative in the offence's own half, above 45
  // close to the goal.
  const int h = UnitsToYards(g.situation.ballSpot * g.situation.AttackSign());
  // The second limit comes from the team's plan, so the list is built on each call. It should lie
  // between -15 and 45, or one of the neighbouring bands can never be reached.
  const int fieldThresholds[] = {45, CurrentSlot(g, team).fieldGoalBand, -15, -45};
  int fieldBand = 0;
  while (fieldBand < 4 && h <= fieldThresholds[fieldBand]) ++fieldBand;
  static const int kScores[] = {7, 3, 0, -1, -4, -8};
  SituationBands bands;
  bands.Set(timeBand, g.situation.down, distanceBand, fieldBand, AtOrBelow(d, kScores));
  SIM_CHECK(kModule, bands.number < kSituations);
  return bands.number;
}

// The returned pointer leads into a shared buffer that a later read overwrites. The kept regular
// entry is recognised by index and side alone, which relies on a side's profile staying the same
// while the entry is kept.
const uint8_t* ReadSituationEntry(GameDriver& g, int team, bool conversion) {
  const int index = SituationIndex(g, team, conversion);
  const int side = CurrentSide(g, team);
  SituationCache& cache = g.situationCache[team & 1];
  if (!conversion && cache.index == index && cache.side == side) return cache.entry;
  const PlanSlot& slot = CurrentSlot(g, team);
  const ProfileCopy* profile = nullptr;
  for (const ProfileCopy& p : cache.profiles)
    if (p.path == slot.profilePath) profile = &p;
  if (!profile) {
    // The profile is read whole on first use and kept under its path, so later situations need no
    // file access. A failed open or an absent marker leaves entriesAt at -1, which the check
    // catches.
    ProfileCopy p;
    p.path = slot.profilePath;
    BFILE2 file;
    p.entriesAt = file.open(slot.profilePath.c_str()) ? file.bfind("F95:", 1) : -1;
    SIM_CHECK_TEXT(kModule, p.entriesAt >= 0, slot.profilePath.c_str());
    const int32_t size = file.size();
    // A negative size becomes 0 here, as converting it to size_t would ask for a huge buffer; the
    // whole-file test then fails on it.
    p.bytes.resize((size_t)std::max<int32_t>(size, 0));
    const bool whole = size >= 0 && file.seek(0, 0) == 0 && file.hugeread(p.bytes.data(), size) == size;
    SIM_CHECK_TEXT(kModule, whole, slot.profilePath.c_str());
    cache.profiles.push_back(std::move(p));
    // This pointer holds only until the next push_back, which may move the vector's elements, so
    // it is not kept beyond the call.
    profile = &cache.profiles.back();
  }
  // Entries are six bytes apart, so index 10 starts 60 bytes into its table. The sum is made in 64
  // bits and checked at both ends before the copy.
  const int64_t from = (int64_t)profile->entriesAt + (conversion ? kF95PatAt : kF95SituationsAt) + kEntryBytes * index;
  uint8_t* out = conversion ? g.conversionEntry : cache.entry;
  const bool read = from >= 0 && from + kEntryBytes <= (int64_t)profile->bytes.size();
  SIM_CHECK_TEXT(kModule, read, slot.profilePath.c_str());
  std::memcpy(out, profile->bytes.data() + from, kEntryBytes);
  // A conversion entry goes to its own buffer and leaves the kept regular entry and its key
  // untouched.
  if (!conversion) {
    cache.index = (int16_t)index;
    cache.side = (int16_t)side;
  }
  return out;
}

// Returns a call code, either a plan slot or 128 plus a list position. The random draws come from
// SimulationRandom, so adding, dropping or reordering one changes every later draw.
int ComputerCallPlay(GameDriver& g, int team, bool conversion) {
  const uint8_t* entry = ReadSituationEntry(g, team, conversion);
  GameSituation& s = g.situation;
  // With no timeout left, an offence that wants the clock stopped calls Kill Clock instead of
  // drawing. Downs count from 0, so this covers first to third down; on fourth it would give the
  // ball away.
  if ((entry[1] & kStopClockFlag) && !conversion && s.offence == (team & 1) && s.Team(team).timeouts == 0 &&
      s.gameClock.IsRunning() && s.down <= 2)
    return kCallKillClock;
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += entry[2 * c + 1] & kChoiceWeight;
  SIM_CHECK_TEXT(kModule, sum > 0, CurrentSlot(g, team).profilePath.c_str());
  // With weights 5, 3 and 2 the sum is 10. A draw of 6 is not under 5, becomes 1, and is under 3,
  // so the second choice is taken. The loop stops at the third choice untested, since the
  // remainder must belong to it.
  int r = SimulationRandom.Random(sum);
  int choice = 0;
  for (; choice < 2; ++choice) {
    const int w = entry[2 * choice + 1] & kChoiceWeight;
    if (w > r) break;
    r -= w;
  }
  int code = entry[2 * choice];
  // Profile codes are numbered the other way round from call codes: here 128 and above name a plan
  // slot and lower ones a category. Code 130 gives slot 2, returned as call code 2.
  if (code >= kCallSpecial) {
    const int slot = code - kCallSpecial;
    SIM_CHECK(kModule, slot < kPlanSlotCount);
    const PlanSlot& ps = CurrentSlot(g, team);
    if (ps.classes[slot] < kClassMissing) return slot;
    // A missing or unfit play is replaced by one of its category.
    const PlayRef& ref = ps.refs[slot];
    SIM_CHECK(kModule, ref.planSlot == slot);
    const uint8_t low = ref.category >= kNoCategory ? ref.side : ref.category;
    code = PlayCategory(MakePlayType(ref.specialKind, low));
  }
  return PickByCategory(g, team, conversion, code);
}

// Turns a category into a call code, in three stages: random groups become one category, special
// categories become list positions, and the rest are drawn from the plan's regular slots.
int PickByCategory(GameDriver& g, int team, bool conversion, int code) {
  SIM_CHECK(kModule, code >= 0 && code < kProfileCategories);
  // Each random group covers three neighbouring categories: the second group has base 7 and yields
  // 7, 8 or 9.
  if (code >= kCatRandomRun) {
    static const int kBase[] = {2, 7, 10, 13};
    code = SimulationRandom.Random(3) + kBase[code - kCatRandomRun];
  }
  if (code >= kCatFieldGoal) {
    const PlanSlot& ps = CurrentSlot(g, team);
    if (code == kCatRunClock && g.situation.defence == (team & 1))
      SystemError("bad play type (%d) Profile '%s' Plan '%s'", code, ps.profilePath.c_str(), ps.planPath.c_str());
    // The conversion list holds these three in reverse order: kCatFieldGoal gives position 3, the
    // next code 2 and the one after 1.
    if (conversion && code <= kCatFakeFieldGoalPass) return kCallSpecial + 3 - (code - kCatFieldGoal);
    // Positions in the regular-down row of kSpecialList, in category order; the two tables have to
    // change together.
    static const int kDownPositions[] = {2, 1, 0, 6, 5, 4, 10};
    return kCallSpecial + kDownPositions[code - kCatFieldGoal];
  }
  const PlanSlot& ps = CurrentSlot(g, team);
  int found[kRegularPlanSlots];
  int n = 0;
  // Each call starts the list afresh, so after the chain below it holds the matches of the first
  // test that found any.
  auto collect = [&](auto wanted) {
    n = 0;
    for (int s = 0; s < kRegularPlanSlots; ++s)
      if (wanted(ps.classes[s])) found[n++] = s;
    return n > 0;
  };
  const bool run = code < 5;
  // The search widens step by step: the exact category, then the same side of the run boundary at
  // 5, then any class below kClassSpecific, then any slot that is not missing. An empty plan fails
  // here, before the draw from an empty list.
  if (!collect([&](uint8_t c) { return c == code; }) &&
      !collect([&](uint8_t c) { return c < kClassSpecific && (run ? c < 5 : c >= 5); }) &&
      !collect([](uint8_t c) { return c < kClassSpecific; }) && !collect([](uint8_t c) { return c < kClassMissing; }))
    AssertFailed(kModule, __LINE__, ps.planPath.c_str());
  return found[SimulationRandom.Random(n)];
}

// Returns 3 for a kickoff, 1 for a squib and 2 for an onside kick, the positions of the kickoff
// list.
int KickoffChoice(GameDriver& g, int team) {
  struct Split {
    uint8_t kickoff, squib;
  };
  // Rows are time bands, columns score bands from a big lead to a big deficit. Each pair holds
  // percentages and what is left of 100 goes to the onside kick: {20, 0} leaves 80.
  static const Split kKicking[7][6] = {
      {{100, 0}, {100, 0}, {100, 0}, {100, 0}, {95, 5}, {90, 5}},
      {{90, 10}, {95, 5}, {95, 5}, {100, 0}, {100, 0}, {95, 0}},
      {{80, 20}, {80, 20}, {70, 30}, {100, 0}, {100, 0}, {85, 0}},
      {{100, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}, {90, 0}},
      {{90, 10}, {90, 10}, {80, 20}, {95, 0}, {90, 0}, {50, 0}},
      {{50, 50}, {70, 30}, {90, 10}, {95, 0}, {70, 0}, {20, 0}},
      {{70, 30}, {30, 70}, {20, 80}, {30, 0}, {10, 0}, {0, 0}},
  };
  static const Split kReceiving[4][4] = {
      {{95, 0}, {100, 0}, {100, 0}, {95, 5}},
      {{90, 0}, {90, 0}, {80, 20}, {70, 30}},
      {{95, 0}, {100, 0}, {95, 5}, {80, 20}},
      {{15, 5}, {60, 0}, {60, 40}, {20, 80}},
  };
  const int q = g.situation.quarter;
  const int t = g.situation.gameClock.Seconds();
  const int d = ScoreDifference(g, team);
  Split split;
  if (g.situation.offence == (team & 1)) {
    // The fourth quarter and later periods share the last bands. Their opening part, above 600
    // seconds, uses the same row as the third quarter.
    int timeBand;
    if (q == 0) timeBand = 0;
    else if (q == 1) timeBand = t > 420 ? 0 : t > 120 ? 1 : 2;
    else if (q == 2) timeBand = 3;
    else timeBand = t > 600 ? 3 : t > 300 ? 4 : t > 120 ? 5 : 6;
    const int scoreBand = d > 13 ? 0 : d > 6 ? 1 : d > -1 ? 2 : d > -7 ? 3 : d > -14 ? 4 : 5;
    split = kKicking[timeBand][scoreBand];
  } else {
    int timeBand;
    if (q == 0 || (q == 1 && t >= 300)) timeBand = 0;
    else if (q == 1) timeBand = 1;
    else if (q == 2 || t >= 300) timeBand = 2;
    else timeBand = 3;
    const int scoreBand = d > 7 ? 0 : d > -1 ? 1 : d > -8 ? 2 : 3;
    split = kReceiving[timeBand][scoreBand];
  }
  // With {95, 5} draws 0 to 94 are kickoffs and 95 to 99 squibs, so no draw is left for the onside
  // kick.
  const int r = SimulationRandom.Random(100);
  if (r < split.kickoff) return 3;
  if (r < split.kickoff + split.squib) return 1;
  return 2;
}

int ComputerChoice(GameDriver& g, int team) {
  switch (g.call.listType) {
    case kListKickoff: return kCallSpecial + KickoffChoice(g, team);
    case kListConversion: return ComputerCallPlay(g, team, true);
    case kListDown: return ComputerCallPlay(g, team, false);
    case kListFreeKick: return kCallFreeKick;
    default: AssertFailed(kModule, __LINE__);
  }
}

// timeoutTaken keeps a team from asking twice between two plays; BetweenPlays clears it.
bool ComputerWantsTimeout(GameDriver& g, int team) {
  const TeamScore& ts = g.situation.Team(team);
  if (ts.timeouts == 0 || ts.timeoutTaken || !g.situation.gameClock.IsRunning()) return false;
  return (ReadSituationEntry(g, team, false)[1] & kStopClockFlag) != 0;
}

// The clock plays are answered first, because PickByCategory stops with an error when the defence
// asks for kCatRunClock.
int CounterCall(GameDriver& g, int team, bool conversion, PlayType offenceType) {
  const int special = offenceType >> 8;
  if (g.situation.defence == (team & 1) && (special == kSpecialRunClock || special == kSpecialKillClock))
    return PickByCategory(g, team, conversion, kCatShortLeft);
  const uint8_t category = PlayCategory(offenceType);
  // No choice answers a play without a category (or a kick): the call
  // stands.
  if (category >= kProfileCategories) return kKeepCall;
  return PickByCategory(g, team, conversion, category);
}

// Acts only when the defence's computer call came from the special list. A real field goal or punt
// leaves that call alone, while an ordinary play is countered by its category.
void DefenceReadsOffence(GameDriver& g) {
  const int32_t list = g.call.listType;
  if (list != kListConversion && list != kListDown) return;
  const int defence = g.situation.defence;
  PlayCallRecord& record = g.calls[defence];
  if (record.computerCall < kCallSpecial) return;
  const PlayRef* offence = g.personnel[g.situation.offence].calledPlay;
  SIM_CHECK(kSelectModule, offence != nullptr);
  const PlayType t = MakePlayType(offence->specialKind, offence->side);
  const int special = t >> 8;
  if (special == kSpecialFgPat || special == kSpecialPunt) return;
  // Draws of 69 and above leave the call unchanged, so a fake goes unnoticed 31 times in 100.
  if (special >= kSpecialFakeFgRun && special <= kSpecialFakePuntPass && SimulationRandom.Random(100) >= 69) return;
  const int call = CounterCall(g, defence, list == kListConversion, t);
  if (call == kKeepCall) return;
  record.computerCall = (int16_t)call;
  // The call is made inside the check, so the macro has to evaluate its argument in every build.
  // The personnel follow, since they are taken from the new called play.
  SIM_CHECK(kSelectModule, ApplyCall(g, defence, call, true));
  AssignCalledPersonnel(g, defence);
}

// On the regular list p is a plan slot, and a missing one is flagged in the record but its play is
// still returned. On a special list p is a position that leads to a kind and then to a slot.
const PlayRef* PlayForCode(GameDriver& g, int team, int p) {
  PlayCallRecord& record = g.calls[team & 1];
  const int side = CurrentSide(g, team);
  if (record.listType == kListRegular) {
    const PlayRef* ref = GetPlanSlotPlay(g, team, side, p);
    if (IsSlotMissing(g, team, side, p))
      record.flags |= PlayCallRecord::kSlotMissing;
    else
      record.flags &= (uint8_t)~PlayCallRecord::kSlotMissing;
    return ref;
  }
  SIM_CHECK(kSelectModule, record.listType > 0 && record.listType <= kListFreeKick);
  // The pages run to 16 on every list: past a special list's twelve
  // positions a page shows no play, as its empty positions do.
  if (p < 0 || p >= kListPositions) return nullptr;
  const int e = kSpecialList[record.listType][p];
  if (e == 0) return nullptr;
  SIM_CHECK(kSelectModule, e <= kMaxSpecialKind);
  if (e == kSpecialRunClock || e == kSpecialKillClock) {
    // The clock plays exist for the offence only; the defence gets no play at these positions.
    if (!side) return nullptr;
    const PlayRef* ref = GetPlanSlotPlay(g, team, side, FirstSpecialSlot(e));
    SIM_CHECK(kSelectModule, ref != nullptr);
    return ref;
  }
  const PlayRef* ref = GetPlanSlotPlay(g, team, side, FirstSpecialSlot(e));
  if (!ref) ref = GetPlanSlotPlay(g, team, side, SecondSpecialSlot(e));
  SIM_CHECK(kSelectModule, ref != nullptr);
  return ref;
}

void SetPlayList(GameDriver& g, int team, int32_t type) {
  PlayCallRecord& record = g.calls[team & 1];
  if (type == kListRegular) {
    record.flags &= (uint8_t)~PlayCallRecord::kSpecialShown;
    record.page = record.regularPage;
  } else {
    record.flags |= PlayCallRecord::kSpecialShown;
    record.page = 0;
    if (type == kListDown) record.page = InFieldGoalRange(g) ? 0 : 1;
  }
  record.flags &= (uint8_t)~PlayCallRecord::kListView;
  record.listType = type;
  // Position 3 holds the kickoff, the place kick or the free kick, but Kill Clock on a regular
  // down, so no play is preselected there. PlayForCode reads listType, which is why it is set
  // first.
  if (type != kListRegular && g.call.listType != kListDown) {
    const PlayRef* ref = PlayForCode(g, team, 3);
    SIM_CHECK(kSelectModule, ref != nullptr);
    record.specialPlay = *ref;
    g.personnel[team & 1].calledPlay = &record.specialPlay;
  }
}

// The list is reset before the play is looked up, because PlayForCode depends on the list shown. A
// false return can therefore leave the list changed, but not the called play on a regular down.
bool ApplyCall(GameDriver& g, int team, int code, bool resetList) {
  PlayCallRecord& record = g.calls[team & 1];
  if (resetList && (g.call.listType == kListDown || g.call.listType == kListConversion))
    SetPlayList(g, team, code >= kCallSpecial ? g.call.listType : kListRegular);
  const int p = code % kCallSpecial;
  const PlayRef* ref = PlayForCode(g, team, p);
  if (!ref) return false;
  const bool offence = g.situation.offence == (team & 1);
  // Each side clears only its own flag, so the two teams' calls can be applied in either order.
  if (offence)
    g.call.killClock = false;
  else
    g.call.fieldGoalBlock = false;
  if (record.listType != kListRegular) {
    // calledPlay points at the record's own copy, which stays valid until the next special call
    // overwrites it.
    record.specialPlay = *ref;
    g.personnel[team & 1].calledPlay = &record.specialPlay;
    if (g.call.listType == kListDown) {
      // Positions 3, 7 and 11 are the three Kill Clock places of the regular-down row, and
      // position 2 is the field goal.
      if (offence)
        g.call.killClock = p == 3 || p == 7 || p == 11;
      else
        g.call.fieldGoalBlock = p == 2;
    }
  } else {
    SetCurrentPlay(g, team, offence ? 1 : 0, *ref);
    g.personnel[team & 1].calledPlay = &CurrentPlaySlot(g, team);
  }
  return true;
}

// Needs a called play, so it has to follow ApplyCall or a preselection by SetPlayList.
void AssignCalledPersonnel(GameDriver& g, int team) {
  const PlayRef* called = g.personnel[team & 1].calledPlay;
  SIM_CHECK(kSelectModule, called != nullptr);
  LoadedPlay play;
  play.Load(*called);
  g.rosters[team & 1].AssignPersonnel(play.Payload(), play.Size());
}

}  // namespace sim
