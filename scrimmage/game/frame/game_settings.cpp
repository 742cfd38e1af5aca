/*
 * Keeps the module's one copy of the user's settings and carries it between the files and a
 * running game. Loading checks the bytes of "a.cfg", adds the ground rules and hands the camera
 * its block; applying then spreads the values over the game's set-up and the shared field options.
 * What the player changed during a game has to be taken back with TakeGameSettings before
 * SaveGameSettings, which writes only this copy and the live camera. The parser and the byte
 * writer rely on the same field order, so they must change together.
 */
#include "game_settings.h"

#include <strings.h>

#include <cstring>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/files.h"
#include "vosk/host/ini.h"
#include "paths.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_options.h"

namespace {

GameSettings settings;

const char kSection[] = "GroundRules";

struct RuleKey {
  const char* key;
  uint8_t bit;
  bool byDefault;
};
constexpr RuleKey kRuleKeys[] = {
    {"Fatigue", sim::kRuleFatigue, true},           {"Penalties", sim::kRulePenalties, true},
    {"Fumbles", sim::kRuleFumbles, true},           {"Intercept", sim::kRuleInterceptions, true},
    {"Clock40", sim::kRuleClock40, true},           {"Injuries", sim::kRuleInjuries, true},
    {"DisableTrades", kRuleDisableTrades, false},
};

bool sideValid(const SideSettings& s) { return s.actionLevel <= sim::kLevelAdvanced && s.playDisplay <= 2; }

}  // namespace

GameSettings& CurrentGameSettings() { return settings; }

uint8_t ReadGroundRules() {
  uint8_t bits = 0;
  for (const RuleKey& k : kRuleKeys) {
    char value[16] = {};
    Settings.GetString(kSection, k.key, "", value, sizeof value);
    bool on = k.byDefault;
    // The comparison ignores case, so "ON" and "on" count as well.
    if (strcasecmp(value, "On") == 0) on = true;
    if (strcasecmp(value, "Off") == 0) on = false;
    if (on) bits |= k.bit;
  }
  return bits;
}

void WriteGroundRules(uint8_t bits) {
  for (const RuleKey& k : kRuleKeys) Settings.SetString(kSection, k.key, (bits & k.bit) ? "On" : "Off");
}

bool ParseGameSettings(const uint8_t* bytes, size_t size, GameSettings* out) {
  *out = GameSettings{};
  // The size is tested before the version is read, so a null or short buffer is never touched.
  // 1488 bytes are enough, because the last of the 1489, the link options, may be missing.
  if (!bytes || size < (size_t)kSettingsBytes - 1 || GetLe16(bytes) != kSettingsVersion) return false;
  // Filled apart from out, so that a value refused further down leaves the defaults there and not
  // half a file.
  GameSettings s;
  const uint8_t* p = bytes + 2;
  s.gameOptions = *p++;
  s.displayA = *p++;
  s.displayB = *p++;
  s.stadiumType = *p++;
  s.detailLevel = *p++;
  s.surface = *p++;
  for (SideSettings& side : s.side) {
    side.actionLevel = *p++;
    side.options = *p++;
    side.playDisplay = *p++;
  }
  for (uint8_t& c : s.controller) c = *p++;
  // Stadium type 0 is the detail options' "NONE": no stadium drawn.
  if (s.stadiumType > sim::kStadiumDomed || s.detailLevel > 3 ||
      s.surface > sim::kSurfaceTurf || !sideValid(s.side[0]) || !sideValid(s.side[1]))
    return false;
  for (uint8_t c : s.controller)
    if (c > kControllerRemote) return false;
  if (!CameraBlockValid(p, kCameraBlockBytes)) return false;
  s.camera.assign(p, p + kCameraBlockBytes);
  s.haveCamera = true;
  p += kCameraBlockBytes;
  s.linkOptions = (size_t)(p - bytes) < size ? *p : sim::kLinkOption0;
  *out = std::move(s);
  return true;
}

std::vector<uint8_t> GameSettingsBytes(const GameSettings& s) {
  std::vector<uint8_t> b;
  b.reserve(kSettingsBytes);
  b.push_back((uint8_t)(kSettingsVersion & 0xFF));
  b.push_back((uint8_t)(kSettingsVersion >> 8));
  for (uint8_t v : {s.gameOptions, s.displayA, s.displayB, s.stadiumType, s.detailLevel, s.surface}) b.push_back(v);
  for (const SideSettings& side : s.side)
    for (uint8_t v : {side.actionLevel, side.options, side.playDisplay}) b.push_back(v);
  b.push_back(s.controller[0]);
  b.push_back(s.controller[1]);
  // A camera block of any other size, such as the empty one of default settings, is written as
  // 1472 zeros. That keeps linkOptions at offset 1488, where the parser looks for it.
  if (s.camera.size() == (size_t)kCameraBlockBytes)
    b.insert(b.end(), s.camera.begin(), s.camera.end());
  else
    b.insert(b.end(), (size_t)kCameraBlockBytes, 0);
  b.push_back(s.linkOptions);
  return b;
}

void LoadGameSettings() {
  std::vector<uint8_t> bytes;
  ADOSFILE f;
  if (f.openDisk(kSettingsFile, true, true)) {
    const int32_t size = f.size();
    // An empty or oversized file is not read at all, and a short read is thrown away. In both
    // cases bytes stays empty, and the parser answers with the defaults.
    if (size > 0 && size <= 4096) {
      bytes.resize((size_t)size);
      if (f.hugeread(bytes.data(), size) != size) bytes.clear();
    }
    f.close();
  }
  GameSettings s;
  if (ParseGameSettings(bytes.data(), bytes.size(), &s)) {
    s.storedGroundRules = ReadGroundRules();
    s.groundRules = s.storedGroundRules;
    ReadCameraBlock(s.camera.data(), s.camera.size());
  }
  // With this set, the next save that isn't skipped writes the file even if no screen was opened.
  s.changed = true;
  settings = std::move(s);
}

bool SaveGameSettings(uint8_t mode, bool twoPlayer) {
  GameSettings& s = settings;
  // A skipped save is not a failure, so it returns true.
  if (!s.changed || twoPlayer || mode == sim::kModeUnattended || mode == sim::kModeOther) return true;
  // WriteCameraBlock gets only a pointer, so the buffer must have its full size beforehand.
  s.camera.assign((size_t)kCameraBlockBytes, 0);
  WriteCameraBlock(s.camera.data());
  s.haveCamera = true;
  const std::vector<uint8_t> bytes = GameSettingsBytes(s);
  // A league's rules never replace the user's own.
  WriteGroundRules(mode == sim::kModeLeague ? s.storedGroundRules : s.groundRules);
  return platform::writeWholeFile(kSettingsFile, bytes.data(), bytes.size());
}

void ApplyGameSettings(const GameSettings& s, sim::GameSetup& setup) {
  setup.gameOptions = s.gameOptions;
  setup.linkOptions = s.linkOptions;
  // Bits outside the game's own rules, such as kRuleDisableTrades, don't reach the set-up.
  // TakeGameSettings keeps them from the old settings for the same reason.
  setup.groundRules = (uint8_t)(s.groundRules & sim::kAllGroundRules);
  setup.stadiumType = s.stadiumType;
  setup.weather.surface = s.surface;
  setup.soundOptions = (uint8_t)(s.displayB & (kDisplayBSoundEffects | kDisplayBCrowd));
  for (int t = 0; t < 2; ++t) {
    setup.team[t].arcade = s.side[t].actionLevel;
    setup.team[t].options = s.side[t].options;
    setup.team[t].playListDisplay = s.side[t].playDisplay;
    setup.team[t].controller = s.controller[t];
  }
  FieldOptions& field = CurrentFieldOptions();
  field.displayA = s.displayA;
  field.displayB = s.displayB;
  field.indicatorMode = s.detailLevel;
  field.stadium = s.stadiumType;
}

void TakeGameSettings(const sim::GameSetup& setup, GameSettings& s) {
  s.gameOptions = setup.gameOptions;
  s.linkOptions = setup.linkOptions;
  s.groundRules = (uint8_t)((s.groundRules & ~sim::kAllGroundRules) | (setup.groundRules & sim::kAllGroundRules));
  s.surface = setup.weather.surface;
  for (int t = 0; t < 2; ++t) {
    s.side[t].actionLevel = setup.team[t].arcade;
    s.side[t].options = setup.team[t].options;
    s.side[t].playDisplay = setup.team[t].playListDisplay;
    s.controller[t] = setup.team[t].controller;
  }
  const FieldOptions& field = CurrentFieldOptions();
  s.displayA = field.displayA;
  // The sound effects and crowd bits (together 0x60) come back from the set-up, the other six from
  // the field options. With displayB 0xFF and only sound effects on, 0x9F | 0x20 gives 0xBF.
  s.displayB = (uint8_t)((field.displayB & ~(kDisplayBSoundEffects | kDisplayBCrowd)) |
                         (setup.soundOptions & (kDisplayBSoundEffects | kDisplayBCrowd)));
  s.detailLevel = field.indicatorMode;
  // The stadium the user chose to see, not the one game.in played in: an
  // indoor game's dome would otherwise become the next game's look.
  s.stadiumType = field.stadium;
}

// Every kind without a button of its own, a remote one included, shows as the computer. Turning
// the index back into a kind therefore gives the computer, not the original kind.
int ControllerRadioIndex(int kind) {
  switch (kind) {
    case kControllerJoystick1:
      return 0;
    case kControllerJoystick2:
      return 1;
    case kControllerKeyboard1:
      return 2;
    default:
      return 3;
  }
}

int ControllerFromRadioIndex(int index) {
  static const int kinds[4] = {kControllerJoystick1, kControllerJoystick2, kControllerKeyboard1, kControllerComputer};
  // An index outside 0 to 3, such as -1 for no choice, gives the computer and never reads past the
  // table.
  return index >= 0 && index < 4 ? kinds[index] : kControllerComputer;
}
