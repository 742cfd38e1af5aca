// Any bytes as the statistics block of a saved game: it is refused, or its
// records become the game's totals, which write a result stream the
// league's reader takes whole and save and load again unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "league/handoff_layout.h"
#include "scrimmage/base/frame/test_support.h"
#include "scrimmage/sim/game_setup.h"
#include "scrimmage/sim/situation.h"
#include "scrimmage/sim/stats.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  sim::GameSetup setup;
  sim::GameSituation situation(&setup);
  sim::InGameStats stats;
  stats.Bind(&situation);
  scrtest::MemoryFile in(std::string(reinterpret_cast<const char*>(data), size));
  if (!stats.LoadStats(in)) {
    check(stats.gameLength() == 0 && stats.playLength() == 0);
    return 0;
  }
  check(stats.playLength() == 0 && sim::CheckStatRecords(stats.gameBuffer(), stats.gameLength()));
  const std::vector<uint8_t> totals(stats.gameBuffer(), stats.gameBuffer() + stats.gameLength());
  scrtest::MemoryFile saved;
  check(stats.SaveStats(saved));
  sim::InGameStats back;
  back.Bind(&situation);
  saved.pos = 0;
  check(back.LoadStats(saved));
  check(std::vector<uint8_t>(back.gameBuffer(), back.gameBuffer() + back.gameLength()) == totals);
  std::vector<uint8_t> stream = stats.GameStatsStream(0);
  stream.push_back(0);  // an empty injury list
  stream.push_back(0);
  handoff::GdoBlock block;
  std::string error;
  check(handoff::ReadGdo(stream.data(), stream.size(), &block, &error));
  return 0;
}
