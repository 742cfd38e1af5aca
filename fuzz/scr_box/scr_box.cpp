// Any bytes as a screen layout and its navigation table: the first two
// bytes give the layout's length (little-endian), the layout follows and
// the rest is the ".nav". A layout that loads has every region selectable
// and hit-tested; a table that loads only names regions of the layout, and
// every walk along it ends on one of them or on 0.
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/game/frame/box.h"
#include "scrimmage/game/frame/requester_kit.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("box").c_str()) == 0;
  check(here);
  size_t boxBytes = (size_t)(data[0] | data[1] << 8);
  if (boxBytes > size - 2) boxBytes = size - 2;
  check(fuzz::writeInput("lay.box", data + 2, boxBytes));
  check(fuzz::writeInput("lay.nav", data + 2 + boxBytes, size - 2 - boxBytes));
  ReleaseSharedArchive();
  std::unique_ptr<BoxLayout> layout(LoadBox("lay"));
  check(!layout == (boxBytes % 8 != 0));
  if (!layout) return 0;
  check((size_t)layout->count() * 8 == boxBytes);
  for (int i = 0; i < layout->count(); ++i) {
    BoxSelectRegion(layout.get(), i);
    int16_t x, y;
    GetRegionCenter(&x, &y);
    InRegion(x, y);
    InRegion(CurrentRegion.x, CurrentRegion.y);
    // Masks from the layout's own bytes, so that walks stop somewhere.
    layout->regions[(size_t)i].mask = (uint8_t)(layout->regions[(size_t)i].width & 3);
  }
  std::vector<uint8_t> nav = LoadNavTable("lay", *layout);
  if (nav.empty()) return 0;
  check(nav.size() == (size_t)layout->count() * 4);
  for (uint8_t b : nav) check(b < layout->count());
  if (layout->count() == 0) return 0;
  BoxSelectRegion(layout.get(), 0);
  for (int i = 0; i < layout->count() && i < 64; ++i)
    for (int d : {1, 2, 4, 8, 3, 12, 0}) {
      int r = NavigateByTable(nav, i, d);
      check(r == 0 || (r > 0 && r < layout->count() && layout->regions[(size_t)r].mask != 0));
    }
  return 0;
}
