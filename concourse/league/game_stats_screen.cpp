// The game statistics screen of the league front end.
#include "screens.h"

void (*GameStatsWeekScreen)();
void (*GameStatsTeamNewsScreen)();
void (*GameStatsTeamEditing)();

// The screen itself follows; until it does, opening it leaves the current
// screen as it is.
void ShowGameStats(Schedule*, int, int) {}

void GameStatsScreen() {}
