// BFILE2: the action game's reader of tagged block files, from the archive,
// the disk or the data disc. Its search is the host's tag-path walk (the
// n-th block whose whole path of tags from the top equals a given path),
// run over this file's own seek and read, six tags deep.
#pragma once

#include <cstdint>

#include "files.h"
#include "io/blockfile.h"

class BFILE2 : public ADOSFILE {
 public:
  BFILE2() { BlockSearchStart(state_, 0); }
  ~BFILE2() override = default;

  // ADOSFILE::open (not quiet); on success the whole file is the top
  // container of the search. 1 or 0.
  int open(const char* name, bool readOnly = true);
  // n >= 1: the n-th match from the start; 0: the next after the current
  // one; -1: the current one again. The match's data offset with the file
  // there, or -1 with the search state as it was.
  int32_t bfind(const char* tagPath, int n);
  // The length of the block found last.
  int32_t bsize() const { return state_.length; }
  const BlockState& state() const { return state_; }

 private:
  BlockState state_;
};
