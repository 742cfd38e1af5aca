// Any bytes as a coaching profile file: reading keeps the specific-play
// count true, the password terminated and audibles 0 or 1, and the profile
// writes back with its side in its size.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"

#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"

namespace {

const std::string& folder() { return fuzz::scratchFolder("profile"); }

using fuzz::check;

}  // namespace

// Reads the same file once for each side, into a new profile and plan each time, so nothing read
// for side 0 can colour the result for side 1. The two probes before the loop have their results
// ignored: they only have to get through any bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string path = folder() + "/FUZZ.PRF";
  if (!fuzz::writeInput(path, data, size)) return 0;
  SetEditorDataFolder(folder().c_str());
  bool embedded = false;
  ProfileFileSide(path.c_str(), &embedded);
  CoachingProfile* probe = new CoachingProfile();
  ProbeProfileFile(path.c_str(), probe);
  delete probe;
  for (int side = 0; side < 2; ++side) {
    CoachingProfile* p = new CoachingProfile();
    GamePlanData* plan = new GamePlanData();
    if (ReadProfileFile(path.c_str(), *p, side, plan)) {
      // Saved before the recount, so the comparison is with what the reader left even if counting
      // rewrites the field.
      uint16_t counted = p->specificPlays;
      check(p->CountSpecificPlays() == counted);
      check(std::memchr(p->password, 0, kPasswordSize) != nullptr);
      check(p->audibles <= 1);
      check(p->side == side);
      p->Generalize(*plan, 65535);
      std::string again = folder() + "/AGAIN.PRF";
      // The plan goes along only when one was loaded; with loaded at 0 a null is passed and
      // withPlan must come back false.
      if (WriteProfileFile(again.c_str(), *p, plan->loaded ? plan : nullptr)) {
        bool withPlan = false;
        check(ProfileFileSide(again.c_str(), &withPlan) == side);
        check(withPlan == (plan->loaded != 0));
      }
    }
    delete plan;
    delete p;
  }
  // This global outlives the call, so it is cleared as well as deleted; otherwise the next input
  // would start with a dangling pointer.
  delete EditorStockMap;
  EditorStockMap = nullptr;
  SetEditorDataFolder(nullptr);
  return 0;
}
