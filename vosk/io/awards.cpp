#include "awards.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "awardkeys.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "win.h"

static_assert(kAwardValueCount == AwardValue::kValues, "one value per key");

AwardValue::AwardValue() : values_{}, initialized_(0) {}

int AwardValue::IndexOf(const char* section, const char* key) {
  if (!section || !key) return -1;
  int index = 0;
  for (const AwardSection& s : kAwardSections) {
    if (::strcasecmp(s.name, section) == 0) {
      for (int k = 0; k < s.count; ++k)
        if (::strcasecmp(s.keys[k], key) == 0) return index + k;
      return -1;
    }
    index += s.count;
  }
  return -1;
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
