// Fuzz target: a VOZ archive as the archive classes read it (directory,
// cells with and without palettes, palette ranges, transparency).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vosk/host/host.h"
#include "ui/voz.h"

// Writes the input to one archive file and reads it back through the archive classes. The
// temporary folder is made once and reused, so each later input overwrites the same file. Headers
// are loaded before the cell count is read, and at most 32 cells are tried, each with flags 0, 1
// and 2.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/vozfuzzXXXXXX";
    if (!mkdtemp(tmpl)) return 0;
    dir = tmpl;
    std::string voz = dir + "/VOZ";
    mkdir(voz.c_str(), 0700);
    // The folder ends in a slash here, and open() below gets only the bare name.
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  }
  std::string path = dir + "/VOZ/F.VOZ";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, size, 1, f);
  std::fclose(f);
  CBOAFile file;
  if (!file.open("F")) return 0;
  file.LoadCellHeaders();
  int n = file.CellCount();
  for (int i = 0; i < n && i < 32; ++i) {
    for (unsigned flags = 0; flags < 3; ++flags) {
      VOZ_CELL* c = file.LoadCellNum(i, flags);
      if (!c) continue;
      CBOABitmap b;
      b.SetCellPtr(c, 1);
      b.GetPixel(b.GetWidth() / 2, b.GetHeight() / 2);
      b.GetPaletteEntries();
    }
  }
  VozFreeCell(file.LoadPrevCell());
  file.close();
  return 0;
}
