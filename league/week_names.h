// The week titles every screen and report of a league shows: the regular
// weeks by name and the play-off weeks by the round the schedule plays.
#pragma once

class Schedule;

// Week names: 0-17 the regular weeks, 18-21 the play-off rounds.
constexpr int kWeekNameCount = 22, kFirstRoundName = 18;
extern const char* const WeekNames[kWeekNameCount];

// The index into WeekNames of a week, given the count of regular weeks and
// the play-off code (bit 0 the wild cards .. bit 3 the championship); play-off
// week k is the round of the (k+1)-th set bit. -1 for none.
int WeekNameIndex(int week, int regularWeeks, int playoffCode);
// The same for a week of the schedule (-1 past its last week).
int WeekNameIndex(const Schedule& schedule, int week);
// The week's title; "" for none.
const char* WeekTitle(const Schedule& schedule, int week);
// Whether a game of the schedule has been played (it is closed with a
// score): a league before its first game has none, whatever its current
// week reads.
bool AnyGamePlayed(const Schedule& schedule);
