// The set-up of an unattended game as game.in hands it over: its first
// "GDI:" block and the "LDI:" block that directly follows it, read into
// the simulation's GameSetup and each side's first-half plan and profile
// names.
#pragma once

#include <string>
#include <vector>

#include "game_setup.h"
#include "play_ref.h"
#include "league/handoff_layout.h"

namespace sim {

// Quarter lengths by the "GDI:" quarter-length code.
constexpr int kQuarterLengthCodes = 3;
extern const int16_t kQuarterMinutes[kQuarterLengthCodes];

// A side's uniform and field as its league gives them.
constexpr int kUniformColours = 6;
constexpr int kMaxTurfPicture = 30;
struct TeamLook {
  bool home = false;  // the home jersey
  // jersey, pants, helmet, jersey trim, helmet stripe, socks (0-63 each)
  uint8_t uniform[kUniformColours][3] = {};
  uint8_t numberColour = 3;  // 0-5, the colour the numbers take
  uint8_t turf = 0;          // the stadium's surface picture, 0-30
  uint8_t cityNumber = 0;    // the club's city (the commentary's team)
};

struct GameIn {
  GameSetup setup;
  // Each team's four folder-and-name pairs of the first half (offensive
  // profile and plan, defensive profile and plan), as ReadSidePlans takes
  // them; indexed by team.
  std::vector<char> firstHalfPlans[2];
  bool haveLdi = false;
  handoff::LdiBlock ldi;
  // Each team's logo number and whether its league still has the clubs it
  // was made with (the league header's original-teams byte), by team.
  uint8_t logo[2] = {};
  bool originalTeams[2] = {};
  // Each team's city, by team.
  std::string city[2];
  TeamLook look[2];
  // Practice (the play editor's set-up): team 1's offensive play and team
  // 0's defensive play, each when one was given; the practice type is the
  // offensive play's special-teams kind.
  bool havePracticePlay[2] = {};
  PlayRef practicePlay[2];
  // The stadium block when game.in has one.
  bool haveStd = false;
  handoff::StdBlock stadium;
};

// The wind of a "GDI:" wind byte: 0 as 1, above 45 as 45.
int8_t WindSpeedOf(uint8_t wind);

// The game mode of a "GDI:" game-type byte.
uint8_t GameModeOf(int8_t gameSim, bool haveLdi);
// The controller and the surface as game.in's values give them.
uint8_t SurfaceOf(int fieldType, int conditions, int temperature);

// Reads path ("game.in"): false with error set to what is wrong (a
// missing or damaged file, a quarter-length code past the table, an
// unsafe league name, a side without an input device, a team the league
// does not hold).
bool ReadGameIn(const char* path, GameIn* out, std::string* error);
// The same over the blocks' payloads (ldi and std null when there is none).
bool GameInFromBlocks(const std::vector<uint8_t>& gdi, const std::vector<uint8_t>* ldi, GameIn* out,
                      std::string* error, const std::vector<uint8_t>* std = nullptr);

}  // namespace sim
