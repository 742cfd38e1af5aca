// The team statistics screen (requester 551): the team's players and
// totals by category for the last game, the season or the career, the box
// score beside the opponents', and the team's league rank in six yardage
// figures, each category printable.
#pragma once

#include <cstdint>

class CRequester;
class ReportPrinter;

constexpr int kTeamStats = 551, kTeamStatsJump = 553, kTeamStatsPanel = 590, kTeamStatsControls = 591,
              kTeamStatsChooser = 813;

extern ReportPrinter TeamStatsPrinter;

// Module state: the period (18 season, 19 career, 20 game), the category
// (9 box score .. 17 returns), the rank mode and the span the period gives.
int16_t TeamStatsPeriod();
int16_t TeamStatsCategory();
int32_t TeamStatsRankMode();
int16_t TeamStatsSpan();
// The grid requester of the category shown, or null.
CRequester* TeamStatsGrid();
// One column of the box score: 0 the team's, 1 its opponents'.
void FillBoxScoreColumn(int side);
void PrintTeamStatsCategory();
// The report of the category shown, into the module's report buffer.
bool BuildTeamStatsReport();
// Grid, statistics file, context, arena and effects let go (before every
// jump).
void CloseTeamStats();
// The same as the module ends, the lists too.
void FreeTeamStats();

namespace teamstats {
void TeamStatsHandler(int16_t gadget);
void TeamStatsJumpHandler(int16_t gadget);
void TeamStatsPanelHandler(int16_t gadget);
void TeamStatsControlHandler(int16_t gadget);
}  // namespace teamstats
