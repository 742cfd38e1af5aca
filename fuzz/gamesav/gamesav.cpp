// Any bytes as game.sav: the ten blocks are read with every length and
// value checked; a file that reads back whole saves again and reads back
// once more, and one that does not is refused with a reason.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/frame/saved_game.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"

namespace {

struct Game {
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver driver{frame, presentation};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static Game* game = new Game();
  const std::string& in = fuzz::scratchFile("gamesav");
  const std::string again = in + ".again";
  if (!fuzz::writeInput(in, data, size)) return 0;
  sim::GameDriver& g = game->driver;
  g.Reset();
  std::string error;
  if (!LoadSavedGameBlocks(g, in.c_str(), &error)) {
    fuzz::check(!error.empty());
    return 0;
  }
  fuzz::check(g.situation.down <= 4);
  fuzz::check(SaveGameFile(g, again.c_str()));
  g.Reset();
  fuzz::check(LoadSavedGameBlocks(g, again.c_str(), &error));
  return 0;
}
