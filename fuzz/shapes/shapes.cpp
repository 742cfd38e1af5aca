// Shape tables as loaded from a shape file: checked, then every shape drawn
// at its size, mirrored and scaled, clipped to the screen.
#include <cstdint>
#include <cstring>
#include <vector>

#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  std::vector<uint64_t> copy(size / 8 + 1);
  std::memcpy(copy.data(), data, size);
  if (!vm_shapecheck(copy.data(), (long)size)) return 0;
  vm_ResetDrawingState(screen.data());
  const shape* table = reinterpret_cast<const shape*>(copy.data());
  int n = vm_shapecnt(table);
  for (int i = 0; i < n && i < 64; ++i) {
    const shape* s = table + i;
    vm_draw(s, 10 * i - 30, 5 * i - 20);
    vm_flipdraw(s, 600, 440, 3);
    vm_sizedraw(s, -5, 100, 2, 37, -23);
    vm_sizedraw(s, 300, 200, 0, 1, 700);
  }
  return 0;
}
