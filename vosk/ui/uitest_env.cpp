// The tests find the build's data folder as the program finds its data
// disc: fonts, pointer pictures and archives that are not beside them.
#include <cstdlib>

#include "vosk/host/glue.h"

namespace {
const bool kDataDisc = [] {
  setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 0);
  GlueApp.SetCD(3);
  return true;
}();
}  // namespace
