// Any bytes as a league file read for its roster blocks: a roster that was
// read writes a block that reads back to the same layout.
#include "league/fuzz_support.h"
#include "league/roster.h"

#include <cstring>

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  std::string path = leaguefuzz::scratch(".lge");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  LeagueReadBFile in;
  if (!in.Open(path.c_str())) return 0;
  for (int16_t n = 1; n <= 3; ++n) {
    auto* r = new Roster(in, n);
    std::string copy = path + ".out";
    {
      WriteBFile out;
      check(out.Open(copy.c_str()) == 1);
      r->WriteBlock(out);
    }
    LeagueReadBFile back;
    check(back.Open(copy.c_str()) == 1);
    auto* again = new Roster(back, 1);
    for (int i = 0; i < kRosterSlots; ++i) {
      check(again->Data()->slots[i].id == r->Data()->slots[i].id);
      check(again->Data()->slots[i].number == r->Data()->slots[i].number);
    }
    check(std::memcmp(again->Data()->training, r->Data()->training, 64) == 0);
    delete again;
    delete r;
    std::remove(copy.c_str());
  }
  return 0;
}
