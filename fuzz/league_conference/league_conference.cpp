// Any bytes as a league file read for its conference tree: conferences and
// divisions read without harm, never hold more children than their lists
// allow, and a tree that was read writes back blocks of the same bytes.
#include <cstring>

#include "league/conference.h"
#include "league/fuzz_support.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  std::string path = leaguefuzz::scratch(".lge");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  LeagueReadBFile in;
  if (!in.Open(path.c_str())) return 0;
  for (int16_t n = 1; n <= 2; ++n) {
    for (int tmpl = 0; tmpl <= 1; ++tmpl) {
      auto* c = new Conference(nullptr, in, n, tmpl);
      int divisions = c->GetDivisionCount();
      check(divisions >= 0 && divisions <= kMaxDivisionsPerConference);
      for (int d = 0; d < divisions; ++d) {
        Division* div = c->GetDivision(d);
        check(div != nullptr);
        check(div->GetTeamCount() >= 0 && div->GetTeamCount() <= kMaxTeamsPerDivision);
        check(std::strlen(div->GetName()) <= 24);
      }
      if (!c->IsDamaged() && c->GetNumber() != 0) {
        std::string copy = path + ".out";
        {
          WriteBFile out;
          check(out.Open(copy.c_str()) == 1);
          std::vector<uint8_t> side;
          c->Write(side, out);
        }
        LeagueReadBFile back;
        check(back.Open(copy.c_str()) == 1);
        // The copy holds this conference alone, as its first: the head's
        // first byte is the number the reader gives it, the rest as read.
        auto* again = new Conference(nullptr, back, 1, tmpl);
        check(again->Found() && again->GetNumber() == 1);
        check(std::memcmp(again->Data()->head + 1, c->Data()->head + 1, kGroupHeadBytes - 1) == 0);
        delete again;
        std::remove(copy.c_str());
      }
      delete c;
    }
  }
  check(Team::RecordsInUse() == 0);
  return 0;
}
