// Any bytes as a player file: reads of ids below the limit succeed, others
// fail, and a record written comes back as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"

#include "io/files.h"
#include "io/playerfile.h"

namespace {

const std::string& scratch() { return fuzz::scratchFile("player"); }

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& path = scratch();
  if (!fuzz::writeInput(path, data, size)) return 0;

  PlayerRdWr p;
  check(p.Open(path.c_str()) == 1);
  int limit = p.GetMaxId();
  check(limit == (int)(size < 60 ? 99 : size / 60 + 99));
  uint8_t s[playerdata::kSize], again[playerdata::kSize];
  for (int id = 95; id < limit + 3 && id < 400; ++id) {
    int16_t r = p.Read(id);
    check(r == (id >= 100 && id < limit ? 60 : 0));
    if (!r) continue;
    p.GetData(s);
    p.SetData(s);
    p.GetData(again);
    check(std::memcmp(s, again, sizeof s) == 0);
  }
  // Write a record over the first one read back and past the end.
  if (size >= 4) {
    std::memset(s, 0, sizeof s);
    uint16_t id = (uint16_t)(100 + data[0] % 8);
    std::memcpy(s + playerdata::kId, &id, 2);
    std::memcpy(s + playerdata::kFirstName, data + 1, 3);
    p.SetData(s);
    check(p.Write() == 60);
    check(p.GetMaxId() > id);
    check(p.Read(id) == 60);
    p.GetData(again);
    check(std::memcmp(s, again, sizeof s) == 0);
  }
  p.Close();
  CloseAllStreams();
  return 0;
}
