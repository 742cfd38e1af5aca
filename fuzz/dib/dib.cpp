// DIB files as the readers see them: a ".BMP" file or a DIB without its file
// header, damaged in any way.
#include <cstdint>
#include <cstdio>

#include "vm/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  void* dib = DibReadFile(f);
  std::fclose(f);
  if (!dib) return 0;
  struct {
    WORD version, count;
    PALETTEENTRY e[4];
  } lp{0x300, 4, {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
  dib = DibMapToPalette(dib, pal);
  DibSetUsage(dib, pal, DIB_PAL_COLORS);
  if (FILE* out = std::fopen("/dev/null", "wb")) {
    DibWriteFile(out, dib);
    std::fclose(out);
  }
  DeleteObject(pal);
  vm_free(dib);
  return 0;
}
