// The season office's honours panel (844): the league's champions, its
// Hall of Fame and its awards. The office opens it in state 7 and frees
// its lines when the panel closes.
#include "league/league.h"
#include "season_office.h"

void OpenHonoursPanel() { OfficePanelState = 7; }

void FreeHonoursLines() {}
