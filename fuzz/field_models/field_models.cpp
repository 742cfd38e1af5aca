// Any bytes as the model file "arcade.tbl". What the loader holds draws
// every model from views around and inside it, with state bytes from the
// input, within the screen.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/pipeline.h"
#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  if (size > (1 << 20)) return 0;
  ModelSet set;
  if (!set.LoadModelsFrom(data, size)) {
    fuzz::check(set.payload() == nullptr && set.count() == 0);
    return 0;
  }
  vm_ResetDrawingState(screen.data());
  SetCurrentModelSet(&set);
  uint8_t state[256];
  for (int i = 0; i < 256; ++i) state[i] = size ? data[(size_t)i % size] : 0;
  TsView view;
  view.rect.Set(0, 0, 640, 480);
  view.UpdateCentre();
  const int16_t places[][4] = {{0, -3000, 400, 0}, {2000, 0, 1500, -16384}, {0, 0, 10, 0}, {-50, 30, 0, 32000}};
  for (const auto& p : places) {
    view.pos[0] = p[0], view.pos[1] = p[1], view.pos[2] = p[2];
    view.angles[0] = -2000, view.angles[2] = p[3];
    SetView(&view);
    for (int n = 0; n < set.count(); ++n) {
      TSModel m;
      m.SetModel((int16_t)n);
      m.SetState(n & 1 ? state : nullptr);
      TSContext at;
      at.a2 = (uint16_t)(n * 37);
      DrawDisplayObject(m, at);
    }
  }
  SetCurrentModelSet(nullptr);
  return 0;
}
