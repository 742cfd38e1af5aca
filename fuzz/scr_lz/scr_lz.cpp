// Any bytes as an LZ stream and as a screen file: unpacking writes only
// within the room it is given and a damaged band is refused, never an
// overrun of the work area or the screen.
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/base/frame/screens.h"
#include "vm/vm.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  for (size_t room : {(size_t)0, (size_t)7, (size_t)4096, (size_t)70000}) {
    std::vector<uint8_t> out(room);
    size_t used = 0;
    int32_t n = LzDecompress(out.data(), out.size(), data, size, &used);
    check(n >= -1 && (n < 0 || ((size_t)n <= room && used <= size)));
  }
  static const bool here = ::chdir(fuzz::scratchFolder("scx").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("pic.scx", data, size));
  ReleaseSharedArchive();
  static std::vector<unsigned char> screen(640 * 480);
  vm_ResetDrawingState(screen.data());
  for (int xy : {0, -200, 300, 639}) {
    try {
      LoadScx("pic.scx", xy, xy / 2);
    } catch (const AssertFailure&) {
      // a width beyond 820: the game's fatal report
    }
  }
  return 0;
}
