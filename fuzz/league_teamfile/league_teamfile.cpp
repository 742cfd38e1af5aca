// Any bytes as a league's team side file (".lg2"): each of the first teams
// reads its record or the defaults, and the names it gets are terminated.
#include <cstring>

#include "league/fuzz_support.h"
#include "io/ciphers.h"
#include "league/team.h"

using leaguefuzz::check;

namespace {

// A league file with teams 1 to 3, made once.
std::string leagueFile() {
  static bool made = false;
  std::string p = leaguefuzz::scratch(".lge");
  if (!made) {
    made = true;
    WriteBFile out;
    check(out.Open(p.c_str()) == 1);
    for (int id = 1; id <= 3; ++id) {
      uint8_t b[kTeamBlockBytes] = {};
      b[0] = (uint8_t)id;
      ScrambleTeamBlock(b, kTeamBlockBytes);
      out.OpenBlock("T03:");
      out.Write(b, kTeamBlockBytes);
      out.CloseBlock();
    }
    out.Close();
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  std::string lge = leagueFile();
  std::string path = leaguefuzz::scratch(".lg2");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  LeagueReadBFile in;
  check(in.Open(lge.c_str()) == 1);
  for (int16_t n = 1; n <= 3; ++n) {
    auto* t = new Team(path.c_str(), in, n);
    check(t->GetId() == n);
    for (int i = 0; i < 8; ++i) {
      check(std::strlen(t->GetPlans()[i].GetPath()) < kGamePlanPathBytes);
      check(std::strlen(t->GetPlans()[i].GetName()) < kGamePlanNameBytes);
    }
    bool whole = size >= (size_t)n * kTeamFileRecordBytes;
    if (!whole) check(t->GetJersey() == 1 && t->GetNumberColor0() == 3 && t->GetNumberColor1() == 3);
    delete t;
  }
  return 0;
}
