// Any bytes as a game tape archive: the records read are the ones that lie
// wholly within it, each named for a tape of the game folder.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/field/tape_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ArchiveRecord> records;
  ReadGameTapeArchive(data, size, &records);
  size_t end = 0;
  for (const ArchiveRecord& r : records) {
    fuzz::check(r.offset >= end + 6 && r.offset + r.length <= size);
    fuzz::check(!TapeFileName(r.number, kTapeFolderGame).empty() && r.number >= -400);
    end = r.offset + r.length;
  }
  return 0;
}
