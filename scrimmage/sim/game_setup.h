// The set-up of one game as the simulation reads it: the game's values from
// game.in and the settings, and one record per team. Team 1 is the side
// game.in lists first (the home team), team 0 the other. Whoever starts a
// game fills it (game.in for unattended games and the module's own reading
// for the rest); the simulation only reads it.
#pragma once

#include <cstdint>

namespace sim {

// Game modes.
enum GameMode : uint8_t {
  kModeUnattended = 0,  // computer against computer, nothing shown
  kModeExhibition = 1,
  kModeLeague = 2,
  kModeOther = 3,
  kModePractice = 4,
  kModeHighlights = 5,
};

// Ground-rule bits.
constexpr uint8_t kRuleFatigue = 0x01;
constexpr uint8_t kRulePenalties = 0x02;
constexpr uint8_t kRuleFumbles = 0x04;
constexpr uint8_t kRuleInterceptions = 0x08;
constexpr uint8_t kRuleClock40 = 0x10;
constexpr uint8_t kRuleInjuries = 0x20;
constexpr uint8_t kAllGroundRules = 0x3F;

// A team's option bits.
constexpr uint8_t kTeamCurrentPlayOnly = 0x01;
constexpr uint8_t kTeamComputerSubs = 0x02;  // "Computer subs for fatigue"
constexpr uint8_t kTeamPlayclockDuringSubs = 0x04;
constexpr uint8_t kTeamHighlightSuggested = 0x08;

// The game settings option byte, the link options and the sound option
// byte ("a.cfg").
constexpr uint8_t kOptionRefereeClips = 0x01;
constexpr uint8_t kOptionClockOverlay = 0x02;
constexpr uint8_t kOptionSummaryBox = 0x04;
constexpr uint8_t kLinkOption0 = 0x01;
constexpr uint8_t kLinkReceiverCheckoff = 0x02;
constexpr uint8_t kSoundEffects = 0x20;
constexpr uint8_t kSoundCrowd = 0x40;

// Play-calling and arcade levels.
enum Level : uint8_t { kLevelBasic = 0, kLevelStandard = 1, kLevelAdvanced = 2 };

// Field surfaces.
enum Surface : uint8_t { kSurfaceGrass = 0, kSurfaceMud = 1, kSurfaceSnow = 2, kSurfaceTurf = 3 };

constexpr int kTeamNameBytes = 17;
constexpr int kAbbreviationBytes = 5;
constexpr int kSetupPathBytes = 261;
constexpr int kStockWeights = 6;

struct TeamSetup {
  char name[kTeamNameBytes] = {};  // practice: team 1 "OFFENSE", team 0 "DEFENSE"
  char abbreviation[kAbbreviationBytes] = {};
  char leagueFolder[kSetupPathBytes] = {};
  char leagueName[kSetupPathBytes] = {};  // the league file's base name
  uint8_t teamId = 0;
  uint8_t controller = 0;   // controller kind (frame/controls.h), 0 the computer
  uint8_t playCalling = 0;  // Level
  uint8_t arcade = 0;       // the arcade-mode value, a Level
  uint8_t options = kTeamHighlightSuggested;
  uint8_t playListDisplay = 1;  // 0 names only, 1 diagrams, 2 the list of 64 "%d-%d"
  uint8_t helmetCell = 0;       // 0 none
  int8_t offenceStockWeights[kStockWeights] = {};
  int8_t defenceStockWeights[kStockWeights] = {};
};

struct GameWeather {
  int8_t temperature = 70;  // degrees
  uint8_t conditions = 0;   // 0-4
  uint8_t surface = kSurfaceGrass;
  uint8_t windDirection = 0;  // 0-7: N, NE, E, SE, S, SW, W, NW
  int8_t windSpeed = 1;
  uint8_t humidity = 0;
};

// Stadium types.
constexpr uint8_t kStadiumOpen = 1;
constexpr uint8_t kStadiumDomed = 2;  // no weather

constexpr int kStadiumNameBytes = 33;
constexpr int kCityNameBytes = 17;

struct GameSetup {
  int16_t quarterMinutes = 15;
  uint8_t mode = kModeUnattended;
  uint8_t practiceType = 0;  // 1-10 in practice
  bool playoff = false;      // a game that may not end tied
  uint8_t groundRules = kAllGroundRules;
  GameWeather weather;
  uint8_t stadiumType = kStadiumOpen;
  char stadiumName[kStadiumNameBytes] = {};
  char cityName[kCityNameBytes] = {};
  bool playLog = false;     // "-l" on the command line
  int32_t nextModule = -1;  // -1 while the module stays; loops stop on any other value
  TeamSetup team[2];

  uint8_t gameOptions = 0;   // kOption...
  uint8_t linkOptions = kLinkOption0;  // kLink...
  uint8_t soundOptions = kSoundEffects | kSoundCrowd;
  int16_t waveRate = 11;     // [Arcade] "Sound": 22 or 11
  int16_t soundVolume = 1;   // [Arcade] "SoundVol" less one, 0-4
  int16_t contactRadius = 150;  // "/C" d gives d x 30
  // [Arcade] "Anims", 8 or 16. Starting a looping animation draws from the
  // simulation generator by the sequence's frame count, so the set is part
  // of what a repeated seeded game must repeat.
  int16_t animationSet = 8;

  bool Unattended() const { return mode == kModeUnattended; }
  bool Practice() const { return mode == kModePractice; }
  bool Rule(uint8_t bit) const { return (groundRules & bit) != 0; }
  bool ArcadeTicks() const { return team[0].arcade > 0 || team[1].arcade > 0; }
};

}  // namespace sim
