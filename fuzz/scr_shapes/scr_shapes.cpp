// Any bytes as a "SHP:" shape set: a set that loads has every cell inside
// its block, and every cell draws (or is refused) within the screen.
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/shapes.h"
#include "vm/vm.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("shp").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("set.shp", data, size));
  ReleaseSharedArchive();
  std::unique_ptr<ShapeTable> t(LoadShapes("set.shp"));
  if (!t) return 0;
  static std::vector<unsigned char> screen(640 * 480);
  vm_ResetDrawingState(screen.data());  // clipping on: the host's drawing stays on the screen
  for (int i = 0; i < t->count() && i < 64; ++i) {
    const ShapeCell* c = t->cell(i);
    check(c != nullptr);
    DrawShape(c, 10 * i - 30, 5 * i - 20, 0, c->width, c->height);
    DrawShape(c, 600, 440, 3, c->width, c->height);
    DrawShape(c, -5, 100, 2, 37, -23);
  }
  return 0;
}
