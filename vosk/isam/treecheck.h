// A check of one index's tree on disk: key order, node fill, sibling links,
// separators, the free chain and, for ISAM indexes, that every key points at
// a live record whose key it is. Used by the tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <string>

namespace isam {

struct TreeReport {
  bool ok = true;
  std::string problem;  // the first problem found
  uint32_t keys = 0, leaves = 0, inner = 0, freeNodes = 0, depth = 0;
};

TreeReport checkTree(int keyno);

}  // namespace isam
