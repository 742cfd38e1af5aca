// A statistics pair with its journal, as a crash leaves them: the input holds
// the data file, the index file and the journal (a 4-byte little-endian
// length of the data file and one of the index file first). The pair is
// opened (which puts the journal back), used, and then rebuilt from its data
// file. Damage must end in error codes, never in a crash, a hang, a write to
// any other file, or a rebuilt pair that does not open whole.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "isam/isam.h"
#include "isam/treecheck.h"
#include "league/statistics_pair.h"
#include "vosk/io/bytes.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t rest = size - 8;
  size_t datLen = rest ? GetLe32(data) % (rest + 1) : 0;
  size_t idxLen = rest - datLen ? GetLe32(data + 4) % (rest - datLen + 1) : 0;
  const uint8_t* dat = data + 8;
  const uint8_t* idx = dat + datLen;
  const uint8_t* jnl = idx + idxLen;
  size_t jnlLen = rest - datLen - idxLen;
  std::string base = fuzz::scratchFolder("isam-journal") + "/fz";
  auto lay = [&] {
    fuzz::writeInput(base + ".dat", dat, datLen);
    fuzz::writeInput(base + ".idx", idx, idxLen);
    fuzz::writeInput(base + ".jnl", jnl, jnlLen);
  };
  lay();

  StatisticsPair pair(base.c_str());
  FileDef& def = pair.def;
  CLISAM();
  if (StartStatisticsEngine() != 0) return 0;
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
  if (StartStatisticsEngine() != 0) return 0;
  int32_t kept = 0;
  if (REPAIRIFIL(&def, &kept, nullptr) == 0) {
    fuzz::check(OPNIFIL(&def) == 0);
    isam::TreeReport r = isam::checkTree(1);
    fuzz::check(r.ok && DATENT(0) == kept && (int32_t)r.keys == kept);
  }
  CLISAM();
  return 0;
}
