/*
 * Keeps a season's calendar in one fixed-size record that it owns, and answers questions about the
 * games in it. The record is filled from a block of the league file or by the templates, and
 * SetResult then closes its games one at a time. Counts, streaks and tie-breaks are not stored
 * here but worked out from finished games when asked for. After a result the league is called
 * back, with this object, to recompute the standings of the two teams. SelectGame leaves pointers
 * into the record that the game getters read, so a game has to be selected before they give
 * anything but zero or null.
 */
#include "schedule.h"

#include <cstring>
#include <new>
#include <vector>

#include "blocks.h"
#include "fatal.h"
#include "schedule_templates.h"
#include "team.h"

static_assert((int)kStandingsKinds == (int)kCountKinds, "a team's standings are the schedule's counts");

namespace {

// The head holds the regular weeks, the play-off weeks and the current week, a byte each. A week
// follows as its count byte and only the games it has, so the largest block is 3 + 22 * (1 + 15 *
// 6) = 2005 bytes.
constexpr int kBlockHead = 3;
constexpr int kGameBytes = 6;

// Which side of the game the team plays; -1 when it does not.
int SideOf(const ScheduleGame& g, uint8_t id) {
  if (g.team0 == id) return 0;
  if (g.team1 == id) return 1;
  return -1;
}

}  // namespace

// Values up to 100 are a run of wins and values above it a run of losses, so a change of direction
// restarts at 1 or 101. From 3, a loss gives 101, a second loss 102, and a win then gives 1; a tie
// drops either run to 0.
uint16_t NextStreak(uint16_t streak, int result) {
  if (result > 0) return streak > 100 || streak == 0 ? 1 : (uint16_t)(streak + 1);
  if (result < 0) return streak <= 100 ? 101 : (uint16_t)(streak + 1);
  return 0;
}

Schedule::Schedule(ScheduleTeams* league, ReadBFile& file) : league_(league) {
  record_ = new (std::nothrow) ScheduleRecord;
  if (!record_) FatalError("Schedule", __LINE__, 33);
  // The new record's memory is uninitialised, and ReadBlock returns without touching it when the
  // file has no such block, so it has to be cleared first.
  Clear();
  ReadBlock(file);
}

Schedule::Schedule(ScheduleTeams* league) : league_(league) {
  record_ = new (std::nothrow) ScheduleRecord;
  if (!record_) FatalError("Schedule", __LINE__, 33);
  Clear();
}

Schedule::~Schedule() { delete record_; }

// The selection points into the record being wiped, so it is dropped too. The current week becomes
// -1 because 0 is a real week. The damaged flag is left alone, which lets ReadBlock set it before
// calling this.
void Schedule::Clear() {
  std::memset(record_, 0, sizeof *record_);
  week_ = nullptr;
  game_ = nullptr;
  side0_ = side1_ = nullptr;
  teams_[0] = teams_[1] = nullptr;
  currentWeek_ = -1;
}

int16_t Schedule::ReadBlock(ReadBFile& file) {
  damaged_ = false;
  const int32_t size = FindBlock(file, S00Text, 1);
  if (size < 0) return 0;
  // The whole block is read and checked before anything is taken from it,
  // so a damaged block leaves an empty schedule, never a half-filled one.
  if (size < kBlockHead || size > kBlockHead + kScheduleWeeks * (1 + kWeekGames * kGameBytes)) {
    damaged_ = true;
    Clear();
    return -1;
  }
  // Sized for the largest block; the size check above is what keeps the read inside it.
  uint8_t bytes[kBlockHead + kScheduleWeeks * (1 + kWeekGames * kGameBytes)];
  if (!file.Read(bytes, size)) {
    damaged_ = true;
    Clear();
    return -1;
  }
  const int regular = bytes[0], playoff = bytes[1];
  // These limits keep the week index inside the record's 22 weeks and the play-off count inside
  // GetPlayoffCode's table.
  bool ok = playoff <= kMaxPlayoffWeeks && regular + playoff <= kScheduleWeeks;
  int at = kBlockHead;
  // A dry walk over the week sizes. With one week of two games the size is 16: at is 3, the 12
  // bytes after the count byte are just enough, and at ends on 16. A second week claimed by the
  // head would then find no count byte and fail. Bytes left over after the last week are ignored.
  for (int w = 0; ok && w < regular + playoff; ++w) {
    if (at >= size) {
      ok = false;
      break;
    }
    const int n = bytes[at];
    if (n > kWeekGames || size - at - 1 < n * kGameBytes) ok = false;
    at += 1 + n * kGameBytes;
  }
  if (!ok) {
    damaged_ = true;
    Clear();
    return -1;
  }
  // Clearing only now, after the checks, also leaves every week past the stored ones with a count
  // of 0.
  Clear();
  record_->regularWeeks = (uint8_t)regular;
  record_->playoffWeeks = (uint8_t)playoff;
  // 255, or any week the schedule does not have, is no current week.
  currentWeek_ = bytes[2] < regular + playoff ? (int8_t)bytes[2] : (int8_t)-1;
  at = kBlockHead;
  for (int w = 0; w < regular + playoff; ++w) {
    ScheduleWeek& week = record_->weeks[w];
    week.count = bytes[at++];
    for (int g = 0; g < week.count; ++g, at += kGameBytes) {
      ScheduleGame& game = week.games[g];
      game.team0 = bytes[at];
      game.points0 = bytes[at + 1];
      game.team1 = bytes[at + 2];
      game.points1 = bytes[at + 3];
      game.overtime = bytes[at + 4];
      game.open = bytes[at + 5];
    }
  }
  return 1;
}

int16_t Schedule::WriteBlock(WriteBFile& file) {
  if (!file.OpenBlock(S00Text)) return 0;
  // A current week of -1 is written as 255, which ReadBlock turns back into -1.
  uint8_t head[kBlockHead] = {record_->regularWeeks, record_->playoffWeeks, (uint8_t)currentWeek_};
  int16_t ok = file.Write(head, kBlockHead);
  for (int w = 0; ok && w < TotalWeeks(); ++w) {
    const ScheduleWeek& week = record_->weeks[w];
    uint8_t bytes[1 + kWeekGames * kGameBytes];
    bytes[0] = week.count;
    int at = 1;
    for (int g = 0; g < week.count; ++g) {
      const ScheduleGame& game = week.games[g];
      // The order of the fields is the file format and must match the offsets ReadBlock uses.
      const uint8_t fields[kGameBytes] = {game.team0, game.points0, game.team1, game.points1, game.overtime, game.open};
      std::memcpy(bytes + at, fields, kGameBytes);
      at += kGameBytes;
    }
    ok = file.Write(bytes, at);
  }
  // CloseBlock stands first so that the block is closed even when a write has failed; the failure
  // still makes the result 0.
  return (int16_t)(file.CloseBlock() && ok);
}

void Schedule::Generate(int32_t variant, int32_t sizeIndex) {
  Clear();
  ScheduleTemplates templates;
  // The templates take the size before the variant, the reverse of this method's own parameters.
  templates.BuildRegularSeason(record_, sizeIndex, variant);
}

void Schedule::BuildPlayoffWeek(int32_t sizeIndex) {
  // The search also updates the stored current week. It gives -1 when no game is open, and that
  // value is passed on to the templates as it is.
  const int32_t week = FindCurrentWeek();
  ScheduleTemplates* templates = new (std::nothrow) ScheduleTemplates;
  if (!templates) FatalError("Schedule", __LINE__, 0);
  templates->BuildPlayoffWeek(league_, record_, week, sizeIndex);
  delete templates;
}

// Only kind 1 looks at week, and a week outside the schedule has 0 games. Kind 2 gives the week as
// last stored, without a new search, so it can lag behind the results until FindCurrentWeek runs.
int32_t Schedule::GetInfo(int kind, int week) const {
  switch (kind) {
    case 0: return TotalWeeks();
    case 1: return WeekExists(week) ? record_->weeks[week].count : 0;
    case 2: return currentWeek_;
    case 3: return record_->regularWeeks;
    case 4: return record_->playoffWeeks;
  }
  return 0;
}

int32_t Schedule::SelectWeek(int week) {
  if (!WeekExists(week)) return -1;
  week_ = &record_->weeks[week];
  return week;
}

int16_t Schedule::SelectGame(int week, int game) {
  // A bad week or game returns before anything is assigned, so the earlier selection stays in
  // force.
  if (!WeekExists(week) || game < 0 || game >= record_->weeks[week].count) return 0;
  week_ = &record_->weeks[week];
  game_ = &week_->games[game];
  // Each pointer stands on a team byte that has that side's points right behind it, which
  // GetGameSide relies on. They look into the record itself, so a later SetResult on this game
  // shows through them.
  side0_ = &game_->team0;
  side1_ = &game_->team1;
  for (int s = 0; s < 2; ++s) {
    const uint8_t id = s ? game_->team1 : game_->team0;
    // The teams are looked up once, here. A side with no team, or a schedule without a league,
    // gives null.
    teams_[s] = id != kNoTeam && league_ ? league_->ScheduleTeam(id) : nullptr;
  }
  return 1;
}

uint8_t Schedule::GetGameFlag(int kind) const {
  if (!game_) return 0;
  return kind == 0 ? game_->overtime : kind == 1 ? game_->open : 0;
}

uint8_t Schedule::GetGameSide(int field, int side) const {
  const uint8_t* s = side == 0 ? side0_ : side == 1 ? side1_ : nullptr;
  if (!s || field < 0 || field > 1) return 0;
  // Field 0 is the team id and field 1 its points: side 1, field 1 reads points1. Reordering
  // ScheduleGame would break this.
  return s[field];
}

Team* Schedule::GetGameTeam(int side) const { return side == 0 || side == 1 ? teams_[side] : nullptr; }

uint16_t Schedule::FindTeamGame(uint8_t id, int week) const {
  // Ids 0 and kNoTeam are turned away so that a side holding one of them is not found as if it
  // were a team's game.
  if (!WeekExists(week) || id == 0 || id == kNoTeam) return kNoGame;
  const ScheduleWeek& w = record_->weeks[week];
  for (int g = 0; g < w.count; ++g)
    if (SideOf(w.games[g], id) >= 0) return (uint16_t)g;
  return kNoGame;
}

int16_t Schedule::SetResult(int week, int game, uint8_t points0, uint8_t points1, uint8_t overtime) {
  if (!WeekExists(week) || game < 0 || game >= record_->weeks[week].count) return 0;
  ScheduleGame& g = record_->weeks[week].games[game];
  // A result can be entered once only; a game already closed is refused and keeps its points.
  if (!g.open) return 0;
  g.open = 0;
  g.overtime = overtime;
  g.points0 = points0;
  g.points1 = points1;
  // The points must be stored and the game closed before these calls, since the counts pass over
  // open games. The current week is not moved on here.
  if (league_) {
    if (g.team0 != kNoTeam) league_->RecomputeStandings(g.team0, *this);
    if (g.team1 != kNoTeam) league_->RecomputeStandings(g.team1, *this);
  }
  return 1;
}

// The current week is the first with at least one open game, so a week without games is skipped.
// With weeks 0 to 4 finished and one game of week 5 still open, the answer is 5.
int32_t Schedule::FindCurrentWeek() {
  for (int w = 0; w < TotalWeeks(); ++w) {
    const ScheduleWeek& week = record_->weeks[w];
    for (int g = 0; g < week.count; ++g) {
      if (week.games[g].open) {
        currentWeek_ = (int8_t)w;
        return w;
      }
    }
  }
  currentWeek_ = -1;
  return -1;
}

int16_t Schedule::CountPlayedGames() const {
  // Works on the stored current week and does not search for it; when there is none the answer is
  // 1, not 0.
  if (!WeekExists(currentWeek_)) return 1;
  const ScheduleWeek& week = record_->weeks[currentWeek_];
  int16_t n = 0;
  for (int g = 0; g < week.count; ++g)
    if (!week.games[g].open) ++n;
  return n;
}

int16_t Schedule::GetPlayoffCode() const {
  static const int16_t kCodes[] = {0, 8, 9, 13, 15};
  // Indexed by the number of play-off weeks, so three weeks give 13; a count beyond the table
  // gives 0.
  return record_->playoffWeeks <= 4 ? kCodes[record_->playoffWeeks] : 0;
}

bool Schedule::SameGroup(uint8_t a, uint8_t b, bool division) {
  if (!league_) return false;
  uint8_t ca, da, cb, db;
  if (!league_->TeamGroup(a, &ca, &da) || !league_->TeamGroup(b, &cb, &db)) return false;
  // The conference has to match in both cases, so equal division numbers in different conferences
  // do not make one group.
  return ca == cb && (!division || da == db);
}

// The week must exist, as it is not checked here. Open games are passed over until a finished one
// is found, and a week without one leaves the streak as it was.
uint16_t Schedule::StreakAfterWeek(uint16_t streak, uint8_t id, int week) const {
  const ScheduleWeek& wk = record_->weeks[week];
  for (int g = 0; g < wk.count; ++g) {
    const ScheduleGame& game = wk.games[g];
    const int side = SideOf(game, id);
    if (side < 0 || game.open) continue;
    const int own = side ? game.points1 : game.points0, opp = side ? game.points0 : game.points1;
    return NextStreak(streak, own > opp ? 1 : own < opp ? -1 : 0);
  }
  return streak;
}

int32_t Schedule::StreakBefore(uint8_t id, int week) {
  uint16_t streak = 0;
  // Replays the season from week 0, so the cost grows with the week; SumCount avoids this by
  // carrying the streak along.
  for (int w = 0; w < week && w < TotalWeeks(); ++w) streak = StreakAfterWeek(streak, id, w);
  return streak;
}

namespace {

// One game's count of a kind, the team on side (its streak before the game
// given), and whether the other team is of its division and conference.
template <class Same>
int32_t GameCount(int kind, const ScheduleGame& game, int side, uint16_t before, Same&& same) {
  const int own = side ? game.points1 : game.points0;
  const int opp = side ? game.points0 : game.points1;
  const int result = own > opp ? 1 : own < opp ? -1 : 0;
  // Takes the place of a kind within its win, loss, tie triple, so those enumerators must stay
  // adjacent and in that order. kCountAwayLoss - kCountAwayWin is 1, which is true only for a
  // loss.
  auto pick = [&](int first) { return result == 1 ? first == 0 : result == -1 ? first == 1 : first == 2; };
  switch (kind) {
    case kCountWin: return result == 1;
    case kCountLoss: return result == -1;
    case kCountTie: return result == 0;
    case kCountPointsFor: return own;
    case kCountPointsAgainst: return opp;
    // Counted as a change so that the sum over the weeks ends on the streak itself. Three wins add
    // 1 each, and a loss after them adds 101 - 3 = 98, giving 101.
    case kCountStreak: return NextStreak(before, result) - (int32_t)before;
    case kCountHomeWin: case kCountHomeLoss: case kCountHomeTie:
      return side == 0 && pick(kind - kCountHomeWin);
    case kCountAwayWin: case kCountAwayLoss: case kCountAwayTie:
      return side == 1 && pick(kind - kCountAwayWin);
    case kCountDivisionWin: case kCountDivisionLoss: case kCountDivisionTie:
      // The group is asked for only when the result fits, which spares the league lookup for the
      // other kinds.
      return pick(kind - kCountDivisionWin) && same(true);
    case kCountConferenceWin: case kCountConferenceLoss: case kCountConferenceTie:
      return pick(kind - kCountConferenceWin) && same(false);
    default: return 0;
  }
}

}  // namespace

bool Schedule::TeamWeekGame(uint8_t id, int week, const ScheduleGame** game, int* side) const {
  *game = nullptr;
  *side = -1;
  if (!WeekExists(week)) return false;
  const ScheduleWeek& wk = record_->weeks[week];
  for (int g = 0; g < wk.count && *side < 0; ++g) {
    *side = SideOf(wk.games[g], id);
    if (*side >= 0) *game = &wk.games[g];
  }
  // True with a null game means the team does not play that week. For an open game the result is
  // false although game and side are set.
  return !*game || !(*game)->open;
}

bool Schedule::WeekCount(int kind, uint8_t id, int week, int32_t* value, const uint16_t* before) {
  *value = 0;
  const ScheduleGame* game;
  int side;
  if (!TeamWeekGame(id, week, &game, &side)) return false;
  if (!game) return true;
  const uint8_t other = side ? game->team0 : game->team1;
  // Only the streak kind needs the earlier weeks. Without a value from the caller they are
  // replayed from the start.
  const uint16_t streak = kind != kCountStreak ? 0 : before ? *before : (uint16_t)StreakBefore(id, week);
  *value = GameCount(kind, *game, side, streak, [&](bool division) { return SameGroup(id, other, division); });
  return true;
}

uint16_t Schedule::CountWeekForTeam(int kind, uint8_t id, int week) {
  int32_t v;
  if (!WeekCount(kind, id, week, &v)) return kNoCount;
  return (uint16_t)v;
}

int32_t Schedule::SumCount(int kind, uint8_t id) {
  int32_t sum = 0;
  // The streak before each week is carried from the week before, not
  // counted again from the first week for each.
  uint16_t streak = 0;
  // Play-off weeks are left out of the sum, and an open game adds nothing.
  for (int w = 0; w < record_->regularWeeks; ++w) {
    int32_t v;
    if (WeekCount(kind, id, w, &v, &streak)) sum += v;
    // This must follow WeekCount, which needs the streak as it stood before week w.
    if (kind == kCountStreak && w < TotalWeeks()) streak = StreakAfterWeek(streak, id, w);
  }
  return sum;
}

uint16_t Schedule::CountForTeam(int kind, uint8_t id) { return (uint16_t)SumCount(kind, id); }

void Schedule::CountsForTeam(uint8_t id, int32_t (&counts)[kCountKinds]) { CountsForTeams(&id, 1, &counts); }

void Schedule::CountsForTeams(const uint8_t* ids, int n, int32_t (*counts)[kCountKinds]) {
  // Each team's groups are looked up once for the walk, not once a game.
  int8_t known[256];
  uint8_t conference[256], division[256];
  // Each id starts at -1, not yet asked; group then stores 1 for a team the league knows and 0 for
  // one it does not, so unknown ids are not asked for again either.
  std::memset(known, -1, sizeof known);
  auto group = [&](uint8_t id) {
    if (known[id] < 0) known[id] = league_ && league_->TeamGroup(id, &conference[id], &division[id]) ? 1 : 0;
    return known[id] == 1;
  };
  std::vector<uint16_t> streak((size_t)(n > 0 ? n : 0), 0);
  for (int i = 0; i < n; ++i)
    for (int32_t& c : counts[i]) c = 0;
  // A team's first game of the week and its first finished one, by id, as
  // TeamWeekGame and StreakAfterWeek find them.
  int16_t first[256], firstDone[256];
  // Each week is first indexed by team id in one pass over its games, and every requested team
  // then finds its games without a search.
  for (int w = 0; w < record_->regularWeeks && w < TotalWeeks(); ++w) {
    const ScheduleWeek& wk = record_->weeks[w];
    // Filling with bytes of -1 makes each 16-bit entry -1 too, meaning no game.
    std::memset(first, -1, sizeof first);
    std::memset(firstDone, -1, sizeof firstDone);
    for (int g = 0; g < wk.count; ++g) {
      const ScheduleGame& game = wk.games[g];
      for (uint8_t t : {game.team0, game.team1}) {
        if (first[t] < 0) first[t] = (int16_t)g;
        if (!game.open && firstDone[t] < 0) firstDone[t] = (int16_t)g;
      }
    }
    for (int i = 0; i < n; ++i) {
      const uint8_t id = ids[i];
      // The team's first game decides: while it is open the week adds nothing to the counts.
      if (first[id] >= 0 && !wk.games[first[id]].open) {
        const ScheduleGame& game = wk.games[first[id]];
        const int side = SideOf(game, id);
        const uint8_t other = side ? game.team0 : game.team1;
        // The same rule as SameGroup, but on the groups remembered for this walk.
        auto same = [&](bool division_) {
          if (!group(id) || !group(other)) return false;
          return conference[other] == conference[id] && (!division_ || division[other] == division[id]);
        };
        for (int kind = 0; kind < kCountKinds; ++kind) counts[i][kind] += GameCount(kind, wk.games[first[id]], side, streak[(size_t)i], same);
      }
      // Done after the counts, because the streak kind above needs the value from before this
      // week.
      if (firstDone[id] >= 0) {
        const ScheduleGame& game = wk.games[firstDone[id]];
        const int side = SideOf(game, id);
        const int own = side ? game.points1 : game.points0, opp = side ? game.points0 : game.points1;
        streak[(size_t)i] = NextStreak(streak[(size_t)i], own > opp ? 1 : own < opp ? -1 : 0);
      }
    }
  }
}

// A positive number favours a, a negative one b, and 0 leaves them level. Kinds without a case
// here, such as kTieNone, give 0.
int32_t Schedule::TieBreakNumber(uint8_t a, uint8_t b, int kind) {
  switch (kind) {
    case kTieHeadToHead: {
      int32_t n = 0;
      for (int w = 0; w < record_->regularWeeks; ++w) {
        const ScheduleWeek& wk = record_->weeks[w];
        for (int g = 0; g < wk.count; ++g) {
          const ScheduleGame& game = wk.games[g];
          if (game.open) continue;
          const int sa = SideOf(game, a);
          // Keeps only games between the two: with a on side 0, b has to be on side 1. Two wins
          // and one loss for a come to 1.
          if (sa < 0 || SideOf(game, b) != 1 - sa) continue;
          const int pa = sa ? game.points1 : game.points0, pb = sa ? game.points0 : game.points1;
          n += pa > pb ? 1 : pa < pb ? -1 : 0;
        }
      }
      return n;
    }
    case kTieDivisionRecord:
      // Wins less losses, so ties have no weight. A 5-3 team against a 4-4 team gives 2 - 0 = 2.
      return (SumCount(kCountDivisionWin, a) - SumCount(kCountDivisionLoss, a)) -
             (SumCount(kCountDivisionWin, b) - SumCount(kCountDivisionLoss, b));
    case kTieConferenceRecord:
      return (SumCount(kCountConferenceWin, a) - SumCount(kCountConferenceLoss, a)) -
             (SumCount(kCountConferenceWin, b) - SumCount(kCountConferenceLoss, b));
    case kTieDivisionMargin:
    case kTieConferenceMargin: {
      const bool division = kind == kTieDivisionMargin;
      auto margin = [&](uint8_t id) {
        int32_t m = 0;
        for (int w = 0; w < record_->regularWeeks; ++w) {
          const ScheduleWeek& wk = record_->weeks[w];
          for (int g = 0; g < wk.count; ++g) {
            const ScheduleGame& game = wk.games[g];
            const int side = SideOf(game, id);
            if (side < 0 || game.open) continue;
            if (!SameGroup(id, side ? game.team0 : game.team1, division)) continue;
            // Adds up the point differences from the team's own side: losing 14-20 away adds -6,
            // whichever side the winner was on.
            m += side ? game.points1 - game.points0 : game.points0 - game.points1;
          }
        }
        return m;
      };
      return margin(a) - margin(b);
    }
    case kTieNetPoints:
      // Taken from the records the league holds for the teams, not from a walk over the games
      // here.
      return league_ ? league_->TeamNetPoints(a) - league_->TeamNetPoints(b) : 0;
  }
  return 0;
}

uint8_t Schedule::CompareTeams(uint8_t a, uint8_t b, int kind) {
  const int32_t n = TieBreakNumber(a, b, kind);
  // 0 stands for no decision, not for a team.
  return n > 0 ? a : n < 0 ? b : 0;
}

int16_t Schedule::GetDraftOrderTeams(uint8_t* order, GenList<Team>* teams) {
  if (!order || !teams) return 0;
  uint8_t ids[32];
  int n = 0;
  zDLCursor c;
  c.init(teams, 0);
  // Stops at 32 ids, the size of the local array, so order needs room for as many as the list can
  // yield up to that limit. Null entries are skipped.
  for (int16_t r = c.start(); r == kListOk && n < 32; r = c.fwd())
    if (Team* t = static_cast<Team*>(c.get())) ids[n++] = t->GetId();
  // The final: the last week's first game; on equal points side 1 is the
  // champion.
  const int last = TotalWeeks() - 1;
  if (last >= 0 && record_->weeks[last].count > 0) {
    const ScheduleGame& finalGame = record_->weeks[last].games[0];
    const bool homeWon = finalGame.points0 > finalGame.points1;
    const uint8_t champion = homeWon ? finalGame.team0 : finalGame.team1;
    const uint8_t runnerUp = homeWon ? finalGame.team1 : finalGame.team0;
    // Moves one id to the front and shifts those before it back by one, keeping their order. An id
    // that is not in the list changes nothing.
    auto toFront = [&](uint8_t id) {
      for (int i = 0; i < n; ++i) {
        if (ids[i] != id) continue;
        for (int j = i; j > 0; --j) ids[j] = ids[j - 1];
        ids[0] = id;
        return;
      }
    };
    // An undecided final leaves the list's order as it is. The champion is moved last so that it
    // ends up first: from 4, 7, 2, 9 with runner-up 2 and champion 9, the steps give 2, 4, 7, 9
    // and then 9, 2, 4, 7.
    if (!finalGame.open) {
      toFront(runnerUp);
      toFront(champion);
    }
  }
  for (int i = 0; i < n; ++i) order[i] = ids[i];
  return (int16_t)n;
}
