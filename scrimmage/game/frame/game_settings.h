// The game settings that outlive a game: the option bytes, the sides'
// choices and the camera in "a.cfg" (working folder, version 6), and the
// ground rules in [GroundRules] of "Setup.ini". They are loaded when a game
// starts and stored when the module ends; the settings screens edit them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scrimmage/sim/game_setup.h"

constexpr uint16_t kSettingsVersion = 6;
constexpr int kSettingsCameraOffset = 2 + 6 + 6 + 2;
constexpr int kSettingsBytes = kSettingsCameraOffset + 1472 + 1;  // 1489
constexpr const char kSettingsFile[] = "a.cfg";

// The bits of [GroundRules]: the game's six rules and "DisableTrades".
constexpr uint8_t kRuleDisableTrades = 0x40;

struct SideSettings {
  uint8_t actionLevel = 0;  // a sim::Level
  uint8_t options = sim::kTeamHighlightSuggested;
  uint8_t playDisplay = 1;  // 0 play type, 1 diagram, 2 number
};

struct GameSettings {
  uint8_t gameOptions = 255;  // sim::kOption...
  uint8_t displayA = 255;     // display options A
  uint8_t displayB = 255;     // display and sound options B
  uint8_t stadiumType = sim::kStadiumOpen;
  uint8_t detailLevel = 0;  // 0-3
  uint8_t surface = sim::kSurfaceGrass;
  SideSettings side[2];         // team 0, team 1
  uint8_t controller[2] = {};  // controller kinds (controls.h)
  bool haveCamera = false;     // the camera block came from the file
  std::vector<uint8_t> camera;  // the 1472-byte block when it did
  uint8_t linkOptions = sim::kLinkOption0;
  uint8_t groundRules = 255;
  uint8_t storedGroundRules = 255;  // the user's own, from "Setup.ini"
  bool changed = false;
};

// The settings of the module (loaded at the game's start).
GameSettings& CurrentGameSettings();

// Display and sound options B: bits 5-7 are the sound effects, the crowd
// loop and the crowd horn.
constexpr uint8_t kDisplayBSoundEffects = 0x20;
constexpr uint8_t kDisplayBCrowd = 0x40;
constexpr uint8_t kDisplayBHorn = 0x80;

// [GroundRules] of "Setup.ini" as rule bits, and back. A key that is
// missing or neither "On" nor "Off" keeps its default (the six rules on,
// "DisableTrades" off).
uint8_t ReadGroundRules();
void WriteGroundRules(uint8_t bits);

// The settings of a file's bytes: false (and the defaults in out) unless
// they are version 6 and whole up to the camera block, with every value in
// its range and a camera block the camera takes. A file that ends before
// the link options gives link option 0 on and 1 off.
bool ParseGameSettings(const uint8_t* bytes, size_t size, GameSettings* out);
// The file's bytes of the settings (the version, then the table's fields).
std::vector<uint8_t> GameSettingsBytes(const GameSettings& s);

// Loads "a.cfg" from disk: a good version-6 file takes the stored ground
// rules from "Setup.ini" as the current ones and gives the camera its
// block; any other file, or none, gives the defaults. Either way the
// settings count as changed.
void LoadGameSettings();

// Stores the settings when they changed, outside two-player games and game
// modes 0 and 3: "a.cfg" (through a temporary file) and the ground rules
// (the stored ones in a league game, the current ones otherwise). The
// camera's block is taken as it stands. False when a write failed.
bool SaveGameSettings(uint8_t mode, bool twoPlayer);

// The game's set-up and the field's options from the settings, and the
// settings from them (what the screens changed during the game).
void ApplyGameSettings(const GameSettings& s, sim::GameSetup& setup);
void TakeGameSettings(const sim::GameSetup& setup, GameSettings& s);

// The controller radio of the game settings screen: index 0 joystick 1,
// 1 joystick 2, 2 keyboard 1, 3 the computer.
int ControllerRadioIndex(int kind);
int ControllerFromRadioIndex(int index);
