// Any bytes as a stock map file: loading keeps at most 1024 entries, sorted,
// and every look-up stays inside the map.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include <vector>

#include "plays/stock_library.h"

namespace {

const std::string& folder() { return fuzz::scratchFolder("stockmap"); }

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string path = folder() + "/FUZZ.MAP";
  if (!fuzz::writeInput(path, data, size)) return 0;
  // Set before the map is built, since the constructor gets only the bare name "FUZZ.MAP" and no
  // folder.
  SetEditorDataFolder(folder().c_str());
  StockMap* map = new StockMap("FUZZ.MAP");
  check(map->count >= 0 && map->count <= StockMap::kCapacity);
  // Equal neighbours pass, so duplicates are allowed; a map of zero or one entry skips the loop.
  for (int i = 1; i < map->count; ++i) check(CompareStockRefs(map->refs[i - 1], map->refs[i]) <= 0);
  // Room for a full map, because a single kind may hold every entry.
  std::vector<uint8_t> list((size_t)StockMap::kCapacity * kFileListEntrySize);
  int total = 0;
  // An int counter, as a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int kind = 0; kind < 256; ++kind) {
    int n = map->ListKind(list.data(), (uint8_t)kind, StockMap::kCapacity);
    check(n >= 0 && n <= map->count);
    total += n;
  }
  // The counts over all 256 kind values must add up to the whole map, so an entry left out or
  // listed twice shows here.
  check(total == map->count);
  for (int i = 0; i < map->count && i < 8; ++i) {
    std::string name = map->refs[i].Name();
    StockRef ref;
    uint16_t length = 0;
    check(map->FindRef(name.c_str(), &ref) == 1);
    map->FindOffset(name.c_str(), &length);
  }
  delete map;
  SetEditorDataFolder(nullptr);
  return 0;
}
