// Any bytes as the action game's "File.dat": the index is checked once, and
// every member found reads and seeks inside itself and inside the file.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"

using fuzz::check;

namespace {
const char* const kNames[] = {"a.bin", "b.bin", "qxsmall.fon", "qxhuge.fon", "gameset.dat", "x", "ONE.TXT",
                              "twelve_chars", "thirteen_char", ""};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("archive").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("File.dat", data, size));
  ReleaseSharedArchive();
  DatArchive::State state = SharedArchive().Load();
  for (const char* name : kNames) {
    VFILE v;
    bool found = false;
    try {
      found = v.open(name);
    } catch (const AssertFailure&) {
      check(state == DatArchive::State::Damaged);  // the one way a damaged index is reported
      continue;
    }
    if (!found) continue;
    check(state == DatArchive::State::Loaded);
    int32_t length = v.size();
    check(length >= 0 && (size_t)length <= size);
    std::vector<uint8_t> buf((size_t)length + 16);
    check(v.hugeread(buf.data(), length + 16) == length);
    check(v.read(buf.data(), 1) == 0);
    check(v.seek(-5, 0) == 0 && v.seek(length + 9, 0) == length && v.seek(0, 2) == length);
    v.seek(length / 2, 0);
    check(v.read(buf.data(), 16) == (uint16_t)std::min<int32_t>(16, length - length / 2));
  }
  ADOSFILE f;
  try {
    if (f.open("b.bin")) check(f.size() >= 0);
  } catch (const AssertFailure&) {
    check(state == DatArchive::State::Damaged);
  }
  return 0;
}
