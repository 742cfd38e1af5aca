// Module 7, the statistics update that follows every league game: takes the
// results of the games of game.in (read back from game.org) in from
// game.out into the league files and the statistics database, leaves the
// game files for the front end to read back, then hands over to it.
#include "io/files.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"

extern "C" __attribute__((visibility("default"))) int QXMain() {
  League::CreatePools();
  CurrentGame = new Game;
  TakeInGameResults(nullptr);
  delete CurrentGame;
  CurrentGame = nullptr;
  delete CurrentLeague;
  CurrentLeague = nullptr;
  League::DestroyPools();
  CloseAllStreams();
  return 1;
}
