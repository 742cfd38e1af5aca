#include "awards.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "awardkeys.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "win.h"

static_assert(kAwardValueCount == AwardValue::kValues, "one value per key");

AwardValue::AwardValue() : values_{}, initialized_(0) {}

namespace {

// Section and key without case, as one name.
std::string LookName(const char* section, const char* key) {
  std::string n;
  for (const char* p = section; *p; ++p) n += (char)std::tolower((unsigned char)*p);
  n += '\0';
  for (const char* p = key; *p; ++p) n += (char)std::tolower((unsigned char)*p);
  return n;
}

// Every key's position by its name: a game's award points look up some
// hundreds of keys, each among the 198 by name.
const std::unordered_map<std::string, int>& Positions() {
  static const auto* positions = [] {
    auto* m = new std::unordered_map<std::string, int>;
    int index = 0;
    for (const AwardSection& s : kAwardSections) {
      // The first section of a name holds its keys.
      if (!m->count(LookName(s.name, "")))
        for (int k = 0; k < s.count; ++k) m->emplace(LookName(s.name, s.keys[k]), index + k);
      m->emplace(LookName(s.name, ""), -1);
      index += s.count;
    }
    return m;
  }();
  return *positions;
}

}  // namespace

int AwardValue::IndexOf(const char* section, const char* key) {
  if (!section || !key) return -1;
  const auto& positions = Positions();
  const auto at = positions.find(LookName(section, key));
  return at == positions.end() ? -1 : at->second;
}

int16_t AwardValue::Get(const char* section, const char* key) const { return GetValue(IndexOf(section, key)); }

int32_t AwardValue::InitValues() {
  char path[300];
  std::snprintf(path, sizeof path, "%sAwards.ini", szRunDir);
  if (!platform::fileExists(path)) return initialized_;
  int index = 0;
  for (const AwardSection& s : kAwardSections) {
    for (int k = 0; k < s.count; ++k) {
      // The settings reader trims the keys of the file, as the system's
      // does; so is the key looked up ("PointAfterPercentage ").
      std::string key(s.keys[k]);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      values_[index++] = (int16_t)GetPrivateProfileIntA(s.name, key.c_str(), 1, path);
    }
  }
  index = 0;
  for (const AwardSection& s : kAwardSections) {
    for (int k = 0; k < s.count; ++k, ++index) {
      size_t n = std::strlen(s.keys[k]);
      if (n >= 9 && std::strcmp(s.keys[k] + n - 9, "StepValue") == 0 && values_[index] == 0) values_[index] = 1;
    }
  }
  initialized_ = 1;
  return initialized_;
}
