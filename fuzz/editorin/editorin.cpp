// Any bytes as editor.in: its "EDI:" block is read within its length and
// its texts within their limits; a block read whole writes back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The scratch file of this process, removed when it ends.
const std::string& scratch() {
  static std::string p;
  if (p.empty()) {
    char tmpl[] = "/tmp/rbfuzz-editorin-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    p = tmpl;
    std::atexit([] { std::remove(p.c_str()); });
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FILE* f = std::fopen(scratch().c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  setUseIOBuffFlag(1);
  ReadBFile file;
  if (!file.Open(scratch().c_str())) return 0;
  std::vector<uint8_t> bytes;
  std::string error;
  if (handoff::ReadBlockPayload(file, handoff::kEdiTag, 1, &bytes, &error) > 0) {
    handoff::EdiBlock b;
    if (handoff::ReadEdi(bytes.data(), bytes.size(), &b, &error)) {
      check(b.leaguePath.size() <= handoff::kMaxEditorPathChars);
      check(b.leagueName.size() <= handoff::kMaxEditorNameChars);
      std::vector<uint8_t> again = handoff::WriteEdi(b);
      check(again.size() <= bytes.size() && std::equal(again.begin(), again.end(), bytes.begin()));
      handoff::IsSafeLeagueLocation(b.leaguePath.c_str(), b.leagueName.c_str());
    }
  }
  file.Close();
  return 0;
}
