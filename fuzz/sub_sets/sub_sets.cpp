// Any bytes as a team's ".set" file: the record of the team number the
// first byte picks is taken only when the file holds it whole; otherwise all
// twenty sets are unused. Names always end within their 20 bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/frame/sub_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int team = data[0] % 40;
  SubstitutionSet sets[kSubstitutionSets];
  const bool ok = ParseSubstitutionSets(data + 1, size - 1, team, sets);
  fuzz::check(ok == (size - 1 >= (size_t)(team + 1) * kSubstitutionRecordBytes));
  for (const SubstitutionSet& s : sets) {
    fuzz::check(std::strlen(s.name) <= 20);
    if (!ok) fuzz::check(s.Unused() && s.side == -1 && s.name[0] == 0);
  }
  return 0;
}
