// What the in-game screens, boxes and banners know of the module around
// them: whether the module is ending, the message pump of their loops, and
// the facts of the game they draw by. The game driver being shown gives the
// game's mode, its clocks and the commentary; the module sets the display's
// own flags. Without a driver (tools, the module's own start) every flag is
// off.
#pragma once

#include <cstdint>

namespace sim {
class GameDriver;
}

// The module's exit request: -1 while the module runs, else the next
// module. The loops of the screens stop as soon as it is set, or the game
// shown has its next module.
extern int32_t NextModule;
bool ModuleEnding();
// One pass of the message pump of a screen's loop (what is waiting is
// dispatched, the two-player link polled); false once the module is ending.
bool PumpScreenMessages();

struct ScreenGameState {
  // The game on the screen; its set-up gives shown and mode (ShowGame).
  sim::GameDriver* driver = nullptr;
  bool shown = false;      // an attended game is on the screen, in the field's palette
  uint8_t mode = 0;        // the game mode: 0 unattended, 4 practice ...
  bool twoPlayer = false;  // the two-player link plays this game
  bool noFlip = false;     // the display option that leaves the flip to the caller
  bool clockOverlay = true;  // the clock display option
  bool replayShowing = false;
  bool playRunning = false;  // a play is under way (no clocks)
  // The commentary holds a time-out while it speaks (RunRequesterLoop).
  bool announcerHold = false;
  // Finished screens are copied to the second back page (the field's
  // frames); the menu shell stops it while it runs.
  bool copyToBackPage = false;
  // Set by the yes/no question and the pause glue of the two-player link.
  bool pausedByPeer = false;
};
ScreenGameState& ScreenGame();

constexpr uint8_t kScreenModeUnattended = 0;
constexpr uint8_t kScreenModePractice = 4;

// The screens show this driver's game (null: none): its mode and whether it
// is shown come from its set-up as it stands, two players from the link.
void ShowGame(sim::GameDriver* driver);

// The commentary's speaking test through the driver's presentation seam
// (the choice loop's announcer hold); false without a game.
bool AnnouncerSpeaking();
