// The host's file classes (AFILE, DOSFILE, BFILE) and stream functions.
#pragma once

#include <cstdint>

class DOSFILE {
 public:
  // Ends a running directory search (at shutdown).
  static void cleanup();
};

// Closes every stream the program opened through these classes and the
// stream functions (before each module runs).
void CloseAllStreams();
