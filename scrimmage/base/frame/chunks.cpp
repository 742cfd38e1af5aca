/*
 * Opens a block file and resets its tag search to the whole file; closed files find nothing.
 */
#include "chunks.h"

int BFILE2::open(const char* name, bool readOnly) {
  if (!ADOSFILE::open(name, readOnly, false)) return 0;
  BlockSearchStart(state_, size());
  return 1;
}

int32_t BFILE2::bfind(const char* tagPath, int n) {
  if (!isopen()) return -1;
  return BlockSearch(*this, state_, tagPath, n, kBlockMaxTags);
}
