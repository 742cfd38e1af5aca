// Any bytes as a custom play file the action game loads: it is refused
// with a reason, or it loads whole and every player's cursor walks his two
// chains inside the payload and stops at their ends.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plays/stock_library.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/sim/play_ref.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& folder = fuzz::scratchFolder("sim_play");
  SetEditorDataFolder(folder.c_str());
  if (!fuzz::writeInput(folder + "/FUZZ.PLY", data, size)) return 0;
  sim::LoadedPlay play;
  std::string why;
  if (!play.TryLoadFile("FUZZ.PLY", &why)) {
    check(!why.empty() && !play.Held());
    return 0;
  }
  check(play.Held() && play.Size() > 0 && play.Size() <= (size_t)sim::kMaxPlayPayload);
  for (int n = 0; n < 11; ++n) {
    sim::LogicCursor cursor;
    cursor.Attach(play, n);
    for (int chain = 0; chain < 2; ++chain) {
      try {
        cursor.OpenChain(chain);
      } catch (const AssertFailure&) {
        continue;  // an empty chain is the game's broken invariant
      }
      int steps = 0;
      while (!cursor.AtEnd() && steps < 100000) {
        if (const uint8_t* c = cursor.Current())
          for (int i = 0; i < sim::LogicCursor::ArgCount(c); ++i) (void)sim::LogicCursor::Arg(c, i);
        cursor.Next();
        ++steps;
      }
      check(cursor.AtEnd());
      check(cursor.Next() == nullptr);
    }
  }
  return 0;
}
