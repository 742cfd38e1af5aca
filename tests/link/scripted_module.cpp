// The scripted transport as a module the link loads by its kind's name.
#include <cstdlib>

#include "scripted_xfer.h"

extern "C" FileXfer* NewFileXfer(XferTraceProc, int* status) {
  // A test can ask for the creation to answer with another status.
  const char* s = std::getenv("SCRIPTED_XFER_STATUS");
  *status = s ? std::atoi(s) : 0;
  return new linktest::ScriptedXfer;
}

extern "C" void DeleteFileXfer(FileXfer* xfer) { delete xfer; }
