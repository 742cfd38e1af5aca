// Any bytes as a scene script: parsed, every scene played once and a
// sequence stepped through them into a screen-sized buffer. A script
// shorter than its header ends through the fatal report (thrown here);
// nothing is read past the script or drawn outside the buffer.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/game/frame/tt_script.h"
#include "vm/vm.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::vector<uint8_t> screen(64 + 640 * 480 + 64, 0x5A);
  uint8_t* const oldDst = vm_dstptr;
  const int32_t oldW = vm_width, oldH = vm_height;
  vm_dstptr = screen.data() + 64;
  vm_width = 640;
  vm_height = 480;
  try {
    TtHelp help(data, size);
    check(help.ParsedScenes() <= help.SceneCount());
    for (int i = 0; i < help.SceneCount() && i < 64; ++i) help.PlayScene(i);
    TtSequence seq(help);
    for (int n = 0; n < 64 && seq.Step() != 2; ++n) {
    }
  } catch (const AssertFailure&) {
    check(size < 4);
  }
  vm_dstptr = oldDst;
  vm_width = oldW;
  vm_height = oldH;
  for (int i = 0; i < 64; ++i) check(screen[(size_t)i] == 0x5A && screen[screen.size() - 1 - (size_t)i] == 0x5A);
  return 0;
}
