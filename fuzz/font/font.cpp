// Bitmap font images ("FNX:") as loaded from a font file: checked, then
// selected and every character drawn in each text mode.
#include <cstdint>
#include <cstring>
#include <vector>

#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<unsigned char> screen(640 * 480);
  std::vector<unsigned char> image(data, data + size);
  if (!vm_fontcheck(image.data(), (long)size)) return 0;
  vm_ResetDrawingState(screen.data());
  if (!vm_fontselect(image.data())) return 0;
  char text[256];
  for (int i = 0; i < 255; ++i) text[i] = (char)(i + 1);
  text[255] = 0;
  for (int mode = 0; mode < 32; mode += 3) {
    vm_mode = mode;
    vm_str(text, -20, 470 - mode * 10);
  }
  int w, h;
  for (int c = 0; c < 256; ++c) vm_charsize(c, &w, &h);
  vm_str_width(text);
  return 0;
}
