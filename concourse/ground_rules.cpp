/*
 * Turns the texts of the ground rules into the small numbers a new game is set up with. Each call
 * asks Settings again, so a changed file needs no reload here.
 */
#include "ground_rules.h"

#include <cstring>

#include "vosk/host/ini.h"

namespace {

constexpr char kSection[] = "GroundRules";

// The texts are compared exactly: "dark" is not "Dark".
int16_t level(const char* key) {
  char text[32] = {};
  // An absent key reads as "Basic" and gives 0, but a misspelt one such as "basic" falls through
  // to 2.
  Settings.GetString(kSection, key, "Basic", text, sizeof text);
  if (std::strcmp(text, "Basic") == 0) return 0;
  if (std::strcmp(text, "Standard") == 0) return 1;
  return 2;
}

}  // namespace

int16_t GetPlayCallSetting() { return level("PlayCall"); }

int16_t GetActionSetting() { return level("Action"); }

int16_t GetQtrLenSetting() {
  char text[32] = {};
  Settings.GetString(kSection, "QtrLen", "15Min", text, sizeof text);
  if (std::strcmp(text, "6Min") == 0) return 0;
  if (std::strcmp(text, "12Min") == 0) return 1;
  return 2;
}

int16_t GetJerseySetting() {
  char text[32] = {};
  Settings.GetString(kSection, "Jersey", "Light", text, sizeof text);
  return std::strcmp(text, "Dark") == 0 ? 1 : 0;
}
