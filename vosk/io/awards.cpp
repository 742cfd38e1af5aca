#include "awards.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "awardkeys.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "win.h"

static_assert(kAwardValueCount == AwardValue::kValues, "one value per key");

AwardValue::AwardValue() : values_{}, initialized_(0) {}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// A hash of section and key without case.
uint32_t HashOf(const char* section, const char* key) {
  uint32_t h = 2166136261u;
  for (const char* p = section; *p; ++p) h = (h ^ (uint8_t)Lower(*p)) * 16777619u;
  h = (h ^ 0xFFu) * 16777619u;
  for (const char* p = key; *p; ++p) h = (h ^ (uint8_t)Lower(*p)) * 16777619u;
  return h;
}

// Every key's place, found by the hash of its name: a game's award points
// look up some hundreds of keys, each of them once went over the 198 keys
// by name. Only the first section of a name counts, as before.
struct Places {
  static constexpr uint32_t kSlots = 1024;
  struct Slot {
    int16_t index = -1;
    int16_t section = -1;
    int16_t key = -1;
  } slots[kSlots];
  Places() {
    int index = 0, n = 0;
    for (const AwardSection& s : kAwardSections) {
      bool first = true;
      for (int earlier = 0; earlier < n; ++earlier)
        if (::strcasecmp(kAwardSections[earlier].name, s.name) == 0) first = false;
      for (int k = 0; first && k < s.count; ++k)
        if (Find(s.name, s.keys[k]) < 0) {
          uint32_t at = HashOf(s.name, s.keys[k]) % kSlots;
          while (slots[at].index >= 0) at = (at + 1) % kSlots;
          slots[at] = {(int16_t)(index + k), (int16_t)n, (int16_t)k};
        }
      index += s.count;
      ++n;
    }
  }
  int Find(const char* section, const char* key) const {
    for (uint32_t at = HashOf(section, key) % kSlots;; at = (at + 1) % kSlots) {
      const Slot& slot = slots[at];
      if (slot.index < 0) return -1;
      const AwardSection& s = kAwardSections[slot.section];
      if (::strcasecmp(s.name, section) == 0 && ::strcasecmp(s.keys[slot.key], key) == 0) return slot.index;
    }
  }
};

}  // namespace

int AwardValue::IndexOf(const char* section, const char* key) {
  if (!section || !key) return -1;
  static const Places* places = new Places;
  return places->Find(section, key);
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
