// Any bytes as one of the surface art files (the first byte chooses:
// 0 "crowd.dat", 1 "backpage.64k", 2 "grass.64k"; the others are whole):
// the loader refuses what does not fit through the fatal report, never
// reading past a file's end; what it takes has its patterns inside the page.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fatal.h"
#include "vm/vm.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::scratchFolder("surface");
  static std::vector<uint8_t> page(kBackpageFileBytes, 7), grass(kGrassBytes, 9);
  static const uint8_t crowd[] = {7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 4, 0, 6, 0, 8, 0, 10};
  static bool ready = ::chdir(folder.c_str()) == 0;
  if (!ready || size < 1 || size > 70000) return 0;
  const char* names[3] = {"crowd.dat", "backpage.64k", "grass.64k"};
  int which = data[0] % 3;
  fuzz::writeInput(folder + "/crowd.dat", crowd, sizeof crowd);
  fuzz::writeInput(folder + "/backpage.64k", page.data(), page.size());
  fuzz::writeInput(folder + "/grass.64k", grass.data(), grass.size());
  if (!fuzz::writeInput(folder + "/" + names[which], data + 1, size - 1)) return 0;
  ReleaseSharedArchive();
  unsigned char* ground = nullptr;
  pgrndDataPtr = &ground;
  try {
    LoadSurfaceArt();
    check(TexturePage() && GrassTexture() && ground == GrassTexture());
    for (int i = 0; i <= StandPatternCount(); ++i)
      check(4 * StandPatternOffset(i) + kStandPatternBytes <= kTexturePageBytes);
    uint32_t sum = 0;
    for (int i = 0; i < kTexturePageBytes; ++i) sum += TexturePage()[i] + GrassTexture()[i];
    check(sum > 0);
  } catch (const AssertFailure&) {
  }
  FreeSurfaceArt();
  pgrndDataPtr = nullptr;
  return 0;
}
