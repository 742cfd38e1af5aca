// Module 3 of the chain, the action game: its entry, as the chain finds it.
// The window procedure it installs (ActionWndProc) and everything else live
// in scrimmage_game; the display of an unattended game, over the front
// end's frame, is installed here.
#include "frontframe/screens.h"
#include "scrimmage/game/field/camera_screen.h"
#include "scrimmage/game/field/replay_playback.h"
#include "scrimmage/game/frame/action_module.h"
#include "scrimmage/game/frame/game_flow.h"
#include "scrimmage/game/frame/playsel_screen.h"
#include "scrimmage/display/unattended_display.h"

namespace {

void openDisplay(const sim::GameDriver& game, const int cells[2], const SideColours colours[2]) {
  OpenRequesterFiles();
  OpenSimulationDisplay(game, colours, cells);
  // Nothing on it is for the mouse.
  HideCursors();
}

void closeDisplay() {
  if (!SimulationDisplayOpen()) return;
  CloseSimulationDisplay();
  RestoreCursors();
  CloseRequesterFiles();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  UnattendedDisplayHooks hooks;
  hooks.open = openDisplay;
  hooks.update = UpdateSimulationDisplay;
  hooks.endOfGame = ShowSimulationEndOfGame;
  hooks.close = closeDisplay;
  SetUnattendedDisplayHooks(hooks);
  ConnectReplayScreens();
  // The highlight viewer plays the tape its start loaded.
  SetHighlightPlayer([](sim::GameDriver&) { PlayTape(); });
  // Attended games call their plays on the play-calling screen.
  SetPlayCallingHook(RunPlayCallingScreen);
  return ActionMain();
}
