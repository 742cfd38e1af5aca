// Any bytes as "playsel.box", read whole into the screen's fixed tables:
// only a file of exactly 2,704 bytes whose neighbour words all name a
// region of their panel is taken, and then every table has its size.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/frame/playsel_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlaySelLayouts l;
  const bool ok = ParsePlaySelLayouts(data, size, &l);
  if (size != kPlaySelBoxBytes) fuzz::check(!ok);
  if (!ok) return 0;
  fuzz::check(l.board && l.board->count() == kScoreboardRegions);
  for (int t = 0; t < 2; ++t) {
    fuzz::check(l.panel[t] && l.panel[t]->count() == kPanelRegions);
    fuzz::check(l.links[t].size() == (size_t)kPanelRegions * 4);
    for (uint8_t n : l.links[t]) fuzz::check(n < kPanelRegions);
  }
  return 0;
}
