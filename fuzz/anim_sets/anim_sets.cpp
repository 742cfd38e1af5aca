// Any bytes as an animation set: a 32-bit length, that many bytes of
// "Anim8.dat", the rest "Anim8.ord". The loader refuses what does not fit
// through the fatal report; what it takes draws every frame from every
// direction with both teams' colours and a number, within the screen.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fatal.h"
#include "vm/vm.h"

namespace {

using fuzz::check;

bool writeFile(const std::string& path, const uint8_t* data, size_t size) { return fuzz::writeInput(path, data, size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  static const std::string folder = fuzz::scratchFolder("anims");
  static bool ready = [] {
    if (::chdir(folder.c_str()) != 0) return false;
    std::vector<uint8_t> digits(kNumbersRawBytes);
    for (size_t i = 0; i < digits.size(); ++i) digits[i] = (uint8_t)(i % 3 == 0);
    return writeFile(folder + "/numbers.raw", digits.data(), digits.size());
  }();
  if (!ready || size < 4 || size > (1 << 20)) return 0;
  uint32_t datSize = (uint32_t)data[0] | (uint32_t)data[1] << 8 | (uint32_t)data[2] << 16 | (uint32_t)data[3] << 24;
  if (datSize > size - 4) return 0;
  if (!writeFile(folder + "/Anim8.dat", data + 4, datSize) ||
      !writeFile(folder + "/Anim8.ord", data + 4 + datSize, size - 4 - datSize))
    return 0;
  ReleaseSharedArchive();
  try {
    LoadAnimSet(8);
    LoadAnimData();
  } catch (const AssertFailure&) {
    check(!AnimDataLoaded());
    return 0;
  }
  vm_ResetDrawingState(screen.data());
  for (int s = 0; s < kSequenceCount; ++s) {
    AnimState a;
    a.Init(s & 1);
    a.SetSequence(s);
    for (int f = 0; f < a.frameCount; ++f)
      for (int d = 0; d < 8; ++d) {
        a.frame = (uint8_t)f;
        try {
          a.Draw({(int16_t)(d * 90), (int16_t)(100 + f * 30)}, d & 1, (uint8_t)(d * 32), 256 + 300 * d, 10 + s, 99 - s);
        } catch (const AssertFailure&) {
          // A cell whose stream does not unpack to its size.
        }
      }
  }
  return 0;
}
