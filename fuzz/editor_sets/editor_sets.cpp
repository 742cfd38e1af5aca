// Any bytes as the editor's "<league>.set" file (the first byte the team
// number): a team's record reads by its whole entries, and rewriting it
// keeps every other team's sets as they read before.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "player_sets.h"

namespace {

using fuzz::check;

bool same(const SubstitutionSet a[kSetsPerTeam], const SubstitutionSet b[kSetsPerTeam]) {
  for (int i = 0; i < kSetsPerTeam; ++i) {
    if (a[i].side != b[i].side || std::strcmp(a[i].name, b[i].name) != 0) return false;
    if (std::memcmp(a[i].ids, b[i].ids, sizeof a[i].ids) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const int team = data[0] % 40;
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
  SubstitutionSet sets[kSetsPerTeam];
  ParseSetRecord(bytes, file.size(), team, sets);
  const int used = CountUsedSets(sets);
  for (int i = 0; i < kSetsPerTeam; ++i) {
    check(sets[i].Used() == (i < used));
    check(std::strlen(sets[i].name) <= (size_t)kSetNameChars);
  }
  const std::string again = WithSetRecord(file, team, sets);
  check(again.size() % kSetRecordBytes == 0);
  check(again.size() >= (size_t)(team + 1) * kSetRecordBytes);
  const uint8_t* now = reinterpret_cast<const uint8_t*>(again.data());
  const int teams = (int)(again.size() / kSetRecordBytes);
  for (int t = 0; t < teams; ++t) {
    SubstitutionSet before[kSetsPerTeam], after[kSetsPerTeam];
    ParseSetRecord(bytes, file.size(), t, before);
    ParseSetRecord(now, again.size(), t, after);
    check(same(before, after));
  }
  return 0;
}
