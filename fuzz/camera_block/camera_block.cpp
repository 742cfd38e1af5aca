// Any bytes as the camera settings block (a.cfg, game.sav, "CAMS.CFG"). A
// block that reads back gives a camera that updates in every mode and
// recalls every view slot; one that does not leaves the settings as they
// were.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/field/field_camera.h"
#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  vm_ResetDrawingState(screen.data());
  TheFieldCamera() = FieldCamera();
  uint8_t before[kCameraBlockBytes], after[kCameraBlockBytes];
  WriteCameraBlock(before);
  if (!ReadCameraBlock(data, size)) {
    WriteCameraBlock(after);
    fuzz::check(std::memcmp(before, after, sizeof before) == 0);
    return 0;
  }
  WriteCameraBlock(after);
  fuzz::check(std::memcmp(after, data, kCameraBlockBytes) == 0);
  for (int pass = 0; pass < 2; ++pass) {
    UpdateCamera();
    fuzz::check(TheFieldCamera().focal != 0);
    for (int key = 2; key <= 11; ++key) {
      RecallCameraView(key);
      UpdateCamera();
      fuzz::check(TheFieldCamera().focal != 0);
    }
    RestoreCamera();
  }
  return 0;
}
