// Any bytes as a block file: every search and read must stay inside the
// file and leave the state as it was when it fails.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"

namespace {

const std::string& scratch() { return fuzz::scratchFile("block"); }

using fuzz::check;

const char* const kPaths[] = {"AAA:", "BBB:", "AAA:BBB:", "AAA:BBB:CCC:", "CCC:", "L03:", "T03:", "R03:",
                              "S03:", "C03:", "D03:", "REQ:GAD:", "REQ:", "GDI:", "AAA:AAA:AAA:AAA:AAA:"};
constexpr int kPathCount = sizeof kPaths / sizeof kPaths[0];

// A found block's data lies inside the file and can be read whole.
void readFound(ReadBFile& r, int32_t offset, int32_t fileSize) {
  if (offset < 0) return;
  int32_t n = r.Size();
  check(n >= 0 && offset <= fileSize && n <= fileSize - offset);
  std::vector<unsigned char> buf((size_t)n + 1);
  if (n > 0) check(r.Read(buf.data(), n) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& path = scratch();
  if (!fuzz::writeInput(path, data, size)) return 0;
  setUseIOBuffFlag(1);

  // The operations come from the bytes as well, so that the fuzzer steers
  // them: each byte picks a path and an occurrence.
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };

  {
    ReadBFile r;
    if (r.Open(path.c_str())) {
      for (int i = 0; i < 48; ++i) {
        const char* p = kPaths[next() % kPathCount];
        int n = (int)(next() % 5) - 2;
        bfile before;
        check(vm_bfile_get(&before, r.GetStream()) != nullptr);
        int32_t at = r.Find(p, n);
        if (at < 0) {
          bfile after;
          check(vm_bfile_get(&after, r.GetStream()) != nullptr);
          check(std::memcmp(before.ends, after.ends, sizeof before.ends) == 0);
          check(std::memcmp(before.path, after.path, sizeof before.path) == 0);
          check(before.depth == after.depth && before.occurrence == after.occurrence);
          check(before.position == after.position && before.length == after.length);
        } else if (next() % 2) {
          readFound(r, at, (int32_t)size);
        }
      }
    }
  }
  {
    LeagueReadBFile l;
    if (l.Open(path.c_str())) {
      for (int i = 0; i < 24; ++i) {
        const char* p = kPaths[5 + next() % 6];
        int32_t at = l.Find(p, (int)(next() % 33) - 1);
        if (at >= 0) check(at <= (int32_t)size);
      }
    }
  }
  {
    BFILE b;
    if (b.xopen(path.c_str())) {
      for (int i = 0; i < 24; ++i) {
        int32_t at = b.bfind(kPaths[next() % kPathCount], (int)(next() % 4) - 1);
        if (at >= 0) check(b.bsize() >= 0 && b.bsize() <= (int32_t)size - at);
      }
    }
  }
  CloseAllStreams();
  return 0;
}
