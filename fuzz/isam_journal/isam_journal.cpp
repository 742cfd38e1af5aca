// A statistics pair with its journal, as a crash leaves them: the input holds
// the data file, the index file and the journal (a 4-byte little-endian
// length of the data file and one of the index file first). The pair is
// opened (which puts the journal back), used, and then rebuilt from its data
// file. Damage must end in error codes, never in a crash, a hang, a write to
// any other file, or a rebuilt pair that does not open whole.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "isam/isam.h"
#include "isam/treecheck.h"

namespace {

std::string folder() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/isam-journal-fuzz-XXXXXX";
    char* d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
    if (d)
      std::atexit([] {
        for (const char* f : {"/fz.dat", "/fz.idx", "/fz.jnl", "/fz.dat.jnl", "/fz.dat.tmp", "/fz.idx.tmp"})
          std::remove((dir + f).c_str());
        ::rmdir(dir.c_str());
      });
  }
  return dir;
}

void put(const std::string& name, const uint8_t* p, size_t n) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  if (n) std::fwrite(p, 1, n, f);
  std::fclose(f);
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t rest = size - 8;
  size_t datLen = rest ? le32(data) % (rest + 1) : 0;
  size_t idxLen = rest - datLen ? le32(data + 4) % (rest - datLen + 1) : 0;
  const uint8_t* dat = data + 8;
  const uint8_t* idx = dat + datLen;
  const uint8_t* jnl = idx + idxLen;
  size_t jnlLen = rest - datLen - idxLen;
  std::string base = folder() + "/fz";
  auto lay = [&] {
    put(base + ".dat", dat, datLen);
    put(base + ".idx", idx, idxLen);
    put(base + ".jnl", jnl, jnlLen);
  };
  lay();

  SegmentDef segs[2] = {{0, 2, 1}, {2, 2, 1}};
  IndexDef index{4, 0, 0, 0, 0, 2, segs, nullptr, nullptr, nullptr, nullptr};
  FileDef def{base.c_str(), 0, 20, 4096, 1, 1, 4096, 1, &index, "", "", 0};
  CLISAM();
  if (INTISAM(6, 8, 4) != 0) return 0;
  if (OPNIFIL(&def) == 0) {
    uint8_t rec[20];
    int n = 0;
    for (int16_t e = FRSREC(1, rec); e == 0 && n < 5000; e = NXTREC(1, rec)) ++n;
    isam::checkTree(1);
    for (uint16_t id = 1; id <= 40; ++id) {
      uint8_t r[20] = {2, 0, (uint8_t)id, 0, 1, 0};
      ADDREC(0, r);
    }
    FLUSHFIL(0);
  }
  CLISAM();
  // The same files rebuilt: when that succeeds the pair opens whole.
  lay();
  if (INTISAM(6, 8, 4) != 0) return 0;
  int32_t kept = 0;
  if (REPAIRIFIL(&def, &kept, nullptr) == 0) {
    if (OPNIFIL(&def) != 0) std::abort();
    isam::TreeReport r = isam::checkTree(1);
    if (!r.ok || DATENT(0) != kept || (int32_t)r.keys != kept) std::abort();
  }
  CLISAM();
  return 0;
}
