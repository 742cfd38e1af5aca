// Any bytes as a league file read for its team blocks, league template
// blocks included: every team reads without harm, and a team that was read
// writes a block that reads back to the same bytes.
#include <cstring>

#include "league/fuzz_support.h"
#include "league/team.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  std::string path = leaguefuzz::scratch(".lge");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  LeagueReadBFile in;
  if (!in.Open(path.c_str())) return 0;
  for (int16_t n = 1; n <= 3; ++n) {
    auto* tmpl = new Team(nullptr, in, n, 1);
    check(std::strlen(tmpl->GetCity()) <= 16 && std::strlen(tmpl->GetCoach()) <= 24);
    delete tmpl;
    auto* t = new Team(nullptr, in, n, 0);
    check(std::strlen(t->GetCity()) <= 16 && std::strlen(t->GetPassword()) <= 8);
    if (t->GetId() != 0) {
      std::string copy = path + ".out";
      {
        WriteBFile out;
        check(out.Open(copy.c_str()) == 1);
        std::vector<uint8_t> side;
        t->Write(side, out);
      }
      LeagueReadBFile back;
      check(back.Open(copy.c_str()) == 1);
      auto* again = new Team(nullptr, back, 1);
      check(again->GetId() == t->GetId());
      check(std::memcmp(again->Data()->block, t->Data()->block, teamblock::kSize) == 0);
      delete again;
      std::remove(copy.c_str());
    }
    delete t;
  }
  check(Team::RecordsInUse() == 0);
  return 0;
}
