// Any bytes as "plyredit.fil": the record is taken only whole, with its
// folder and base name ending inside their fields and safely named.
#include <cstdint>
#include <cstring>
#include <string>

#include "league/editor_handoff.h"
#include "league/handoff_layout.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Plyredit record;
  std::string error;
  bool ok = record.FromBytes(data, size, &error);
  check(ok || !error.empty());
  if (!ok) {
    check(record.Bytes()[0] == 0 && record.GetFlag() == 0);
    return 0;
  }
  check(size == (size_t)kPlyreditBytes);
  check(std::memcmp(record.Bytes(), data, size) == 0);
  check(std::strlen(record.GetPath()) < (size_t)kPlyreditPathBytes);
  check(std::strlen(record.GetName()) < (size_t)kPlyreditNameBytes);
  check(handoff::IsSafeLeagueLocation(record.GetPath(), record.GetName()));
  return 0;
}
