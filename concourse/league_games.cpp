// The schedule screens' shared state and the intake of games played
// elsewhere, as the season office uses them.
#include "frame/frame.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "screens.h"

namespace {

// One record for the schedule screens, made by whichever of them runs first.
struct ScheduleState {
  Team* homeTeam = nullptr;
  Team* roadTeam = nullptr;
};
ScheduleState* scheduleState;

ScheduleState* scheduleRecord() {
  if (!scheduleState) scheduleState = new ScheduleState;
  return scheduleState;
}

void firstGame(int n, Team* home, Team* road) {
  if (n != 1) return;
  scheduleRecord()->homeTeam = home;
  scheduleRecord()->roadTeam = road;
}

}  // namespace

void FreeScheduleScreenState() {
  delete scheduleState;
  scheduleState = nullptr;
}

int32_t TakeInPlayedGames(int mode) {
  scheduleRecord();
  if (mode == 2) return 0;
  return TakeInGameResults(firstGame);
}
