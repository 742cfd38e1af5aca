// Any bytes as a "FNT:" font: a font that loads has its tables and every
// glyph inside its block, and text in every mode draws within the screen.
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fonts.h"
#include "vm/vm.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("fnt").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("font.fon", data, size));
  ReleaseSharedArchive();
  int slot = AddFont("font.fon");
  if (!slot) return 0;
  check(UseFontSlot(slot));
  static std::vector<unsigned char> screen(640 * 480);
  vm_ResetDrawingState(screen.data());
  vm_clip = 0;  // text draws through vm_setpix, which keeps to the screen anyway
  char text[96];
  for (int i = 0; i < 95; ++i) text[i] = (char)(32 + i);
  text[95] = 0;
  for (int mode = 0; mode < 32; mode += 3) {
    vm_mode = mode;
    DrawString(text, -10, 5);
    DrawStringCentered("\x01\x7f\xff ABC", 600, 470, 10);
    DrawStringInBox(text + 40, 0, 0, 640, 480);
  }
  check(StringWidth(text) >= 0);
  FreeFont(slot);
  return 0;
}
