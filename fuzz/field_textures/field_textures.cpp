// Any bytes as a texture shape set (the turf's "%cFTEXT%d.SHP" or the
// stadium's "A7-26.shp"), read both ways. What is taken maps every texture
// onto a quad within the screen.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/field/render_hook.h"
#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  if (size > (1 << 20)) return 0;
  vm_ResetDrawingState(screen.data());
  for (bool widen : {false, true}) {
    TextureSet set;
    if (!ParseTextureSet(data, size, widen, &set)) continue;
    for (const FieldTexture& t : set.textures) {
      fuzz::check(t.texels.size() == 65536 && t.size >= 1 && t.size <= 256 && t.width >= 1 && t.width <= 256);
      __txData d{};
      d.texture = t.texels.data();
      d.count = 4;
      const int32_t xs[4] = {10, 600, 500, 40}, ys[4] = {10, 30, 470, 400};
      const int m = t.size - 1;
      const int32_t us[4] = {0, m, m, 0}, vs[4] = {0, 0, m, m};
      vm_vcnt = 4;
      for (int i = 0; i < 4; ++i) vm_xlist[i] = xs[i], vm_ylist[i] = ys[i], d.u[i] = us[i], d.v[i] = vs[i];
      txDraw(&d);
    }
  }
  return 0;
}
