// A statistics database pair from outside: the input holds the data file and
// the index file (a 4-byte little-endian length of the data file first). It
// is opened, searched, walked, checked and changed; damage must end in error
// codes, never in a crash, a hang or a read outside a buffer.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "isam/isam.h"
#include "isam/treecheck.h"
#include "league/statistics_pair.h"

namespace {

uint8_t* key(uint8_t* k, uint16_t type, uint16_t id) {
  k[0] = (uint8_t)(type >> 8);
  k[1] = (uint8_t)type;
  k[2] = (uint8_t)(id >> 8);
  k[3] = (uint8_t)id;
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t datLen = (data[0] | data[1] << 8 | data[2] << 16 | (size_t)data[3] << 24) % (size - 3);
  std::string base = fuzz::scratchFolder("isam-pair") + "/fz";
  fuzz::writeInput(base + ".dat", data + 4, datLen);
  fuzz::writeInput(base + ".idx", data + 4 + datLen, size - 4 - datLen);

  StatisticsPair pair(base.c_str());
  FileDef& def = pair.def;
  def.dataMode |= ISAM_ACCEPT_UNCLEAN;
  def.indexMode |= ISAM_ACCEPT_UNCLEAN;
  CLISAM();
  if (INTISAM(6, 4, 4) != 0) return 0;
  if (OPNIFIL(&def) == 0) {
    uint8_t rec[20], k[4];
    int n = 0;
    for (int16_t e = FRSREC(1, rec); e == 0 && n < 5000; e = NXTREC(1, rec)) ++n;
    n = 0;
    for (int16_t e = LSTREC(1, rec); e == 0 && n < 5000; e = PRVREC(1, rec)) ++n;
    n = 0;
    for (int16_t e = FRSREC(0, rec); e == 0 && n < 5000; e = NXTREC(0, rec)) ++n;
    for (uint16_t t : {0, 2, 34, 100, 215})
      for (uint16_t id : {0, 1, 7, 300}) {
        EQLREC(1, key(k, t, id), rec);
        GTEREC(1, key(k, t, id), rec);
        LTEREC(1, key(k, t, id), rec);
      }
    n = 0;
    for (int16_t e = FRSSET(1, key(k, 2, 0), rec, 2); e == 0 && n < 5000; e = NXTSET(1, rec)) ++n;
    isam::checkTree(1);
    // Changes on a damaged pair are refused or done; either way nothing breaks.
    for (uint16_t id = 1; id <= 70; ++id) {
      uint8_t r[20] = {2, 0, (uint8_t)id, 0, 1, 0};
      ADDREC(0, r);
    }
    n = 0;
    for (int16_t e = FRSSET(1, key(k, 2, 0), rec, 2); e == 0 && n < 200; e = NXTSET(1, rec), ++n) DELREC(0);
    if (EQLREC(1, key(k, 3, 5), rec) == 0) {
      rec[4] ^= 1;
      RWTREC(0, rec);
    }
    isam::checkTree(1);
  }
  CLISAM();
  return 0;
}
