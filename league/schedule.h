// The league's season calendar: regular weeks then play-off weeks, each a
// list of games with the two teams, their points and two flags. Stored as
// the league file's "S03:" block. Standings counts, streaks and the
// pairwise tie-breaks are all taken from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/blockfile.h"
#include "io/lists.h"

class Team;
class Schedule;

constexpr int kScheduleWeeks = 22;
constexpr int kWeekGames = 15;
constexpr int kMaxPlayoffWeeks = 4;
constexpr uint8_t kNoTeam = 255;
constexpr uint8_t kNoPoints = 255;
constexpr uint8_t kGameOpen = 2;  // the open flag of a newly made game
constexpr uint16_t kNoCount = 0xFFFF;
constexpr uint16_t kNoGame = 0xFFFF;

struct ScheduleGame {
  uint8_t team0;  // home side
  uint8_t points0;
  uint8_t team1;  // visitors
  uint8_t points1;
  uint8_t overtime;
  uint8_t open;  // non-zero while still to be played
};

struct ScheduleWeek {
  uint8_t count;
  ScheduleGame games[kWeekGames];
};

struct ScheduleRecord {
  uint8_t regularWeeks;
  uint8_t playoffWeeks;
  ScheduleWeek weeks[kScheduleWeeks];
};
static_assert(sizeof(ScheduleGame) == 6 && sizeof(ScheduleWeek) == 91 && sizeof(ScheduleRecord) == 2004);

// Count kinds of one game of a team (own side against the other).
enum ScheduleCount {
  kCountWin, kCountLoss, kCountTie, kCountPointsFor, kCountPointsAgainst, kCountStreak,
  kCountHomeWin, kCountHomeLoss, kCountHomeTie, kCountAwayWin, kCountAwayLoss, kCountAwayTie,
  kCountDivisionWin, kCountDivisionLoss, kCountDivisionTie, kCountConferenceWin, kCountConferenceLoss,
  kCountConferenceTie, kCountKinds
};

// Tie-break kinds of CompareTeams.
enum ScheduleTieBreak {
  kTieHeadToHead, kTieDivisionRecord, kTieConferenceRecord, kTieNone, kTieDivisionMargin,
  kTieConferenceMargin, kTieNetPoints
};

// What a schedule asks of the league that holds it: its teams by id, their
// places in the league, their records, and the conferences' teams in
// standings order. The league implements it over its team tree.
class ScheduleTeams {
 public:
  virtual Team* ScheduleTeam(uint8_t id) = 0;
  // 0 when no team has that id.
  virtual int TeamGroup(uint8_t id, uint8_t* conference, uint8_t* division) = 0;
  // Points for minus points against of the team's record.
  virtual int32_t TeamNetPoints(uint8_t id) = 0;
  // Has the team recompute its standings from the schedule.
  virtual void RecomputeStandings(uint8_t id, Schedule& schedule) = 0;
  virtual int ScheduleConferenceCount() = 0;
  // The conference's team ids, best first by standings; returns how many.
  virtual int ConferenceStandings(int conference, uint8_t* ids, int capacity) = 0;

 protected:
  ~ScheduleTeams() = default;
};

class Schedule {
 public:
  // Reads the first "S03:" block of the league file; a missing block leaves
  // the schedule empty.
  Schedule(ScheduleTeams* league, ReadBFile& file);
  // A cleared schedule, to be filled by Generate.
  explicit Schedule(ScheduleTeams* league);
  ~Schedule();
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  // 1 read, 0 no block, -1 a damaged block (the schedule is then empty).
  int16_t ReadBlock(ReadBFile& file);
  int16_t WriteBlock(WriteBFile& file);
  bool IsDamaged() const { return damaged_; }

  void Generate(int32_t variant, int32_t sizeIndex);
  void BuildPlayoffWeek(int32_t sizeIndex);

  int32_t GetInfo(int kind, int week) const;
  int32_t SelectWeek(int week);
  int16_t SelectGame(int week, int game);
  uint8_t GetGameFlag(int kind) const;
  uint8_t GetGameSide(int field, int side) const;
  Team* GetGameTeam(int side) const;
  uint16_t FindTeamGame(uint8_t id, int week) const;
  int16_t SetResult(int week, int game, uint8_t points0, uint8_t points1, uint8_t overtime);
  int32_t FindCurrentWeek();
  void ResetCurrentWeek() { currentWeek_ = -1; }
  int16_t CountPlayedGames() const;
  int16_t GetPlayoffCode() const;
  uint16_t CountWeekForTeam(int kind, uint8_t id, int week);
  uint16_t CountForTeam(int kind, uint8_t id);
  // Every kind's CountForTeam at once, in one walk of the season.
  void CountsForTeam(uint8_t id, int32_t (&counts)[kCountKinds]);
  // CountsForTeam for n teams in the same walk (counts[i] for ids[i]).
  void CountsForTeams(const uint8_t* ids, int n, int32_t (*counts)[kCountKinds]);
  uint8_t CompareTeams(uint8_t a, uint8_t b, int kind);
  // The ids of the standings-sorted list with the final's runner-up and
  // then its champion moved to the front (the list itself keeps its
  // order); returns how many were written, at most 32.
  int16_t GetDraftOrderTeams(uint8_t* order, GenList<Team>* teams);

  ScheduleRecord* Record() { return record_; }
  const ScheduleRecord* Record() const { return record_; }
  ScheduleTeams* League() const { return league_; }

 private:
  void Clear();
  bool WeekExists(int week) const { return record_ && week >= 0 && week < TotalWeeks(); }
  int TotalWeeks() const { return record_->regularWeeks + record_->playoffWeeks; }
  // The count of one kind for the team's game of that week, signed (the
  // streak change can be negative); false for a missing week or an open
  // game. No game that week counts 0.
  // before, when given, is the team's streak before that week.
  bool WeekCount(int kind, uint8_t id, int week, int32_t* value, const uint16_t* before = nullptr);
  // The team's game of the week: false for a missing week or an open game;
  // a null game when it has none that week.
  bool TeamWeekGame(uint8_t id, int week, const ScheduleGame** game, int* side) const;
  int32_t SumCount(int kind, uint8_t id);
  int32_t StreakBefore(uint8_t id, int week);
  // The streak after one more week (the team's first finished game in it).
  uint16_t StreakAfterWeek(uint16_t streak, uint8_t id, int week) const;
  bool SameGroup(uint8_t a, uint8_t b, bool division);
  int32_t TieBreakNumber(uint8_t a, uint8_t b, int kind);

  ScheduleRecord* record_ = nullptr;
  ScheduleWeek* week_ = nullptr;
  int8_t currentWeek_ = -1;
  ScheduleTeams* league_ = nullptr;
  ScheduleGame* game_ = nullptr;
  uint8_t* side0_ = nullptr;
  uint8_t* side1_ = nullptr;
  Team* teams_[2] = {nullptr, nullptr};
  bool damaged_ = false;
};

// Streak after one game: 0 none, 1-99 wins in a row, 101 and up losses in a
// row (value - 100). result: 1 win, -1 loss, 0 tie.
uint16_t NextStreak(uint16_t streak, int result);
