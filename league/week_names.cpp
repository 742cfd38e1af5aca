/*
 * Maps week numbers to titles and tells whether a league has begun play. The schedule overload
 * checks the range and passes the schedule's counts and play-off code to the plain one, whose
 * index WeekTitle turns into text.
 */
#include "week_names.h"

#include "schedule.h"

const char* const WeekNames[kWeekNameCount] = {
    "Week One",        "Week Two",       "Week Three",          "Week Four",
    "Week Five",       "Week Six",       "Week Seven",          "Week Eight",
    "Week Nine",       "Week Ten",       "Week Eleven",         "Week Twelve",
    "Week Thirteen",   "Week Fourteen",  "Week Fifteen",        "Week Sixteen",
    "Week Seventeen",  "Week Eighteen",  "Wild Card Games",     "Divisional Playoffs",
    "Conference Championships",          "League Championships"};

int WeekNameIndex(int week, int regularWeeks, int playoffCode) {
  if (week < 0) return -1;
  // A regular week past the eighteenth has no name and must not run into the play-off titles.
  if (week < regularWeeks) return week < kFirstRoundName ? week : -1;
  int k = week - regularWeeks;
  // Only set bits use up k. With code 10 (bits 1 and 3) and k = 1, bit 1 lowers k to 0 and bit 3
  // matches, giving 18 + 3 = 21.
  for (int bit = 0; bit < 4; ++bit)
    if ((playoffCode & (1 << bit)) && k-- == 0) return kFirstRoundName + bit;
  return -1;
}

int WeekNameIndex(const Schedule& schedule, int week) {
  if (week < 0 || week >= schedule.GetInfo(0, 0)) return -1;
  return WeekNameIndex(week, schedule.GetInfo(3, 0), schedule.GetPlayoffCode());
}

const char* WeekTitle(const Schedule& schedule, int week) {
  const int index = WeekNameIndex(schedule, week);
  return index >= 0 ? WeekNames[index] : "";
}

bool AnyGamePlayed(const Schedule& schedule) {
  const ScheduleRecord* r = schedule.Record();
  if (!r) return false;
  for (int w = 0; w < schedule.GetInfo(0, 0); ++w) {
    const ScheduleWeek& week = r->weeks[w];
    for (int g = 0; g < week.count; ++g) {
      const ScheduleGame& game = week.games[g];
      if (!game.open && game.team0 != kNoTeam && !(game.points0 == kNoPoints && game.points1 == kNoPoints))
        return true;
    }
  }
  return false;
}
