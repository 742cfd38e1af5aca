// The team news and schedule screen (requester 552): the current team's
// record and games around the week, its season one line per week with
// results, byes, overtime and paused games, the box score of the most
// recent week's game, and the same content as a printed report.
#pragma once

#include <cstdint>
#include <string>

class ReportPrinter;
class Schedule;

// The screen's report, built by every fill and printed by gadget 5 of 582.
extern ReportPrinter TeamNewsPrinter;

constexpr int kTeamNews = 552, kNewsLeagueJump = 553, kNewsTeamPopup = 580, kNewsSchedulePopup = 582,
              kNewsTeamChooser = 813;
constexpr int kNewsScheduleList = 14, kNewsPrint = 5, kNewsTeamName = 17, kNewsLogo = 2, kNewsLeagueName = 3,
              kNewsList = 21;
constexpr int kScheduleLineChars = 64;

namespace teamnews {
void TeamNewsHandler(int16_t gadget);
void TeamNewsLeagueJumpHandler(int16_t gadget);
void TeamNewsTeamHandler(int16_t gadget);
void TeamNewsPrintHandler(int16_t gadget);
}  // namespace teamnews

// The week's line (game -1: a bye) for the current team into its row of
// the schedule, with its five report cells; returns the line.
const char* BuildScheduleLine(int week, int game);
// The schedule list's pick: a played game of the most recent week opens
// its box score.
void ScheduleRowPicked();
// What opens the box score (the game statistics screen; a test may watch).
extern void (*OpenTeamNewsBoxScore)(Schedule* schedule, int week, int game);
// The screen's rows as the last fill left them: each with its week.
int ScheduleRowCount();
int ScheduleRowWeek(int row);
const char* ScheduleRowText(int row);
int LastPlayedWeek();
// The screen let go (effects); the rows and the printer stay for the module.
void CloseTeamNews();
// Rows and report printer let go as the module ends.
void FreeTeamNews();
