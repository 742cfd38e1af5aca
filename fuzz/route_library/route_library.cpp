// The route and zone library readers over any bytes; a route read back is
// applied to a box as the wizard does it.
#include <cstdint>
#include <vector>

#include "plays/logic.h"
#include "plays/route_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PointList> routes = DecodeRouteLibrary(data, size);
  for (const PointList& r : routes) {
    LogicBox source;
    source.commands = r;
    LogicBox box;
    box.ApplyRoute(source, 200, 820, (r.count & 1) != 0);
  }
  std::vector<ZoneRect> zones = DecodeZoneLibrary(data, size);
  (void)zones;
  return 0;
}
