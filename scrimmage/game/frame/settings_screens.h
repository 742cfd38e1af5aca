// The three settings screens of a game: the game settings (each team's
// play calling, action level and controller, three game options and the
// six ground rules), a team's advanced substitution options (opened from
// the game settings) and the detail options (stadium, surface, display and
// sound options, the detail level, the link's options). Each is a menu
// shell screen from its menu file; its choices go to the game when the
// user presses OK and are kept for "a.cfg".
#pragma once

#include <cstdint>

#include "game_settings.h"

namespace sim {
class GameDriver;
}

constexpr int kGameSettingsItems = 35;
constexpr int kSubstitutionItems = 18;
constexpr int kDetailItems = 25;

// What a screen needs of the module besides the game: the two-player
// link's pause (false: refused) and resume, which side this machine plays
// in a two-player game, whether a side of a league game may be played by a
// person, and what OK changes around the game.
struct SettingsSeams {
  bool (*pausePeer)() = nullptr;
  void (*resumePeer)() = nullptr;
  int localTeam = 0;
  bool humanAllowed[2] = {true, true};
  void (*reloadSurface)() = nullptr;  // the field's textures for the surface
};
void SetSettingsSeams(const SettingsSeams& seams);

// Each returns when its screen is closed.
void RunGameSettings(sim::GameDriver& game);
// The team's play display and option bits into the working copy that the
// game settings' OK gives to the team.
void RunSubstitutionOptions(sim::GameDriver& game, int team, SideSettings& working);
void RunDetailOptions(sim::GameDriver& game);

// The labels the detail options screen shows for the field's display
// options, and the region of each (the display options table).
const char* DisplayOptionLabel(int tableIndex);
int DisplayOptionRegion(int tableIndex);
