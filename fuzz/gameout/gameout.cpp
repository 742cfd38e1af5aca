// Any bytes as game.out: each "GDO:" block is read within its length, its
// counts never reach past it, and a block read whole writes back byte for
// byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"

namespace {

using fuzz::check;

const std::string& scratch() { return fuzz::scratchFile("gameout"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // The payload alone, as a block's data.
  {
    handoff::GdoBlock block;
    std::string error;
    if (handoff::ReadGdo(data, size, &block, &error)) {
      check(block.statisticsEnd <= size);
      for (const handoff::GdoTeam& t : block.team) {
        check(t.lines.size() == t.words[handoff::kGdoTeamLineCountWord]);
        for (const handoff::GdoLine& l : t.lines) check(l.kind < handoff::kGdoLineKinds);
      }
      for (const auto& list : block.injuryLists) check(list.size() <= (size_t)handoff::kGdoMaxInjuries);
      std::vector<uint8_t> again = handoff::WriteGdo(block);
      check(again.size() == size && std::equal(again.begin(), again.end(), data));
    } else {
      check(!error.empty());
    }
  }
  // And as a whole file of blocks.
  if (!fuzz::writeInput(scratch(), data, size)) return 0;
  setUseIOBuffFlag(1);
  BFILE file;
  if (!file.xopen(scratch().c_str())) return 0;
  for (int n = 1; n <= 16; ++n) {
    std::vector<uint8_t> bytes;
    std::string error;
    int32_t at = 0;
    int found = handoff::ReadBlockPayload(file, handoff::kGdoTag, n, &bytes, &error, &at);
    if (found <= 0) break;
    check(at >= 8 && (size_t)at + bytes.size() <= size);
    handoff::GdoBlock block;
    handoff::ReadGdo(bytes.data(), bytes.size(), &block, &error);
  }
  file.close();
  return 0;
}
