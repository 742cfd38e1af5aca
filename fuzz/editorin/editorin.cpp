// Any bytes as editor.in: its "EDI:" block is read within its length and
// its texts within their limits; a block read whole writes back the same.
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

const std::string& scratch() { return fuzz::scratchFile("editorin"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  if (!fuzz::writeInput(scratch(), data, size)) return 0;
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
