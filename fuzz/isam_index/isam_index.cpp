// An index file from outside, opened alone and used through the key calls of
// its members: searches, walks, estimates, additions and deletions. Damage
// must end in error codes, never in a crash, a hang or a read outside a buffer.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "isam/isam.h"
#include "isam/treecheck.h"

namespace {

// The folder is made on the first call and its name kept in a static, so later inputs overwrite
// the same file. If mkdtemp fails, the name falls back to /tmp and no exit handler is registered,
// so the shared folder is left alone at exit.
std::string folder() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/isam-fuzz-XXXXXX";
    char* d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
    if (d)
      std::atexit([] {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove((dir + "/fz.idx").c_str());
        ::rmdir(dir.c_str());
      });
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name = folder() + "/fz.idx";
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  CLISAM();
  if (INTREE(6, 8, 4) != 0) return 0;
  if (OPNFIL(0, name.c_str(), 0x4000) == 0) {
    for (int m = 0; m < 8; ++m) {
      if (GETFIL((int16_t)m, 2) != 1) break;
      int kl = GETFIL((int16_t)m, 1);
      // The key buffers hold 256 bytes, so a key length taken from the file is used only from 1 to
      // 255.
      if (kl <= 0 || kl > 255) continue;
      uint8_t k[256] = {}, found[256];
      int n = 0;
      // The cap ends the walk even when damaged links lead round in a circle.
      for (int32_t p = FRSKEY((int16_t)m, found); p && n < 5000; p = NXTKEY((int16_t)m, found)) ++n;
      n = 0;
      for (int32_t p = LSTKEY((int16_t)m, found); p && n < 5000; p = PRVKEY((int16_t)m, found)) ++n;
      for (int b = 0; b < 256; b += 37) {
        for (int i = 0; i < kl; ++i) k[i] = (uint8_t)(b + i);
        EQLKEY((int16_t)m, k);
        GTEKEY((int16_t)m, k, found);
        GTKEY((int16_t)m, k, found);
        LTEKEY((int16_t)m, k, found);
        LTKEY((int16_t)m, k, found);
      }
      FRCKEY((int16_t)m, found, 50);
      uint8_t k2[256];
      for (int i = 0; i < kl; ++i) k2[i] = 0xF0;
      ESTKEY((int16_t)m, k, k2);
      isam::checkTree(m);
      for (int v = 0; v < 80; ++v) {
        for (int i = 0; i < kl; ++i) k[i] = (uint8_t)(v * 3 + i);
        ADDKEY((int16_t)m, k, 140 + 20 * v, (int16_t)(v % 3));
      }
      // Every second entry is deleted with the key and position it was added under: v = 2 gives
      // first key byte 6 and position 180.
      for (int v = 0; v < 80; v += 2) {
        for (int i = 0; i < kl; ++i) k[i] = (uint8_t)(v * 3 + i);
        DELCHK((int16_t)m, k, 140 + 20 * v);
      }
      isam::checkTree(m);
    }
  }
  CLISAM();
  STPUSR();
  return 0;
}
