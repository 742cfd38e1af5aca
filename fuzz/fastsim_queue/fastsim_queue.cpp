// Any bytes as game.in, read game after game as the fast simulation reads
// its queue: every game is whole, the end, or a broken queue with a reason;
// nothing after a broken game is read.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz::scratchFile("fastsim_queue");
  if (!fuzz::writeInput(path, data, size)) return 0;
  for (int n = 1; n <= 16; ++n) {
    hurryup::QueuedGame game;
    std::string error;
    const hurryup::QueueStep step = hurryup::ReadQueuedGame(path.c_str(), n, &game, &error);
    if (step == hurryup::QueueStep::kBroken) {
      fuzz::check(!error.empty());
      break;
    }
    if (step == hurryup::QueueStep::kEnd) break;
    for (int s = 0; s < 2; ++s) {
      fuzz::check(game.teamId[s] >= 0 && game.teamId[s] <= 255);
      // A plain file name, no pattern: never a way into another folder.
      const std::string& name = game.leagueName[s];
      fuzz::check(!name.empty() && name != "." && name != "..");
      fuzz::check(name.find_first_of("/\\:*?") == std::string::npos);
    }
  }
  return 0;
}
