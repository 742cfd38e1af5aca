/*
 * Keeps the one record of the game on the screen for all its users and tells screen loops when to
 * stop, which is when either NextModule or the shown game's own next module is set.
 */
#include "screen_state.h"

#include "scrimmage/sim/game_driver.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"

int32_t NextModule = -1;

namespace {
ScreenGameState game;
}  // namespace

bool ModuleEnding() { return NextModule != -1 || (game.driver && game.driver->setup.nextModule != -1); }

bool PumpScreenMessages() {
  WaitForMessageQueueToEmpty(1);
  return !ModuleEnding();
}

ScreenGameState& ScreenGame() { return game; }

void ShowGame(sim::GameDriver* driver) {
  game.driver = driver;
  if (!driver) return;
  game.mode = driver->setup.mode;
  game.shown = !driver->setup.Unattended();
  game.twoPlayer = AMultiPlayer.IsActive() != 0;
}

bool AnnouncerSpeaking() { return game.driver && game.driver->presentation.AnnouncerIsSpeaking(); }
