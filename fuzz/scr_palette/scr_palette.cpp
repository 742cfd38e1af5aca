// Any bytes as a ".pal" palette file: it loads only with the exact header
// and a whole palette, and what loads is what the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/palettes.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("pal").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("test.pal", data, size));
  ReleaseSharedArchive();
  uint8_t dest[kPaletteFileBytes];
  bool loaded = LoadPalette(dest, "test.pal");
  bool parsed = ParsePalette(data, size, nullptr);
  check(loaded == parsed);
  if (loaded) check(std::memcmp(dest, data + 16, kPaletteBytes) == 0);
  return 0;
}
