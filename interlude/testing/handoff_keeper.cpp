// Module 6 for the watched league game's run, built only for the tests: it
// keeps a copy of the game.out the action game handed over and of game.in
// ("handoff-N.out", "handoff-N.in", N counting the entries), runs the real statistics
// module (copied beside it as "InterludeInner.so"), keeps a copy of the
// game.in2 it left ("seen-N.in2") and returns its next module.
#include <fstream>
#include <sstream>
#include <string>

#include "vosk/host/host.h"
#include "platform/win.h"

namespace {

int readCount() {
  std::ifstream in("keeper.count");
  int n = 0;
  in >> n;
  return n;
}

bool copyIfThere(const char* from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const int entry = readCount() + 1;
  std::ofstream("keeper.count", std::ios::trunc) << entry;
  std::ofstream log("keeper.log", std::ios::app);
  const bool out = copyIfThere("game.out", "handoff-" + std::to_string(entry) + ".out");
  copyIfThere("game.in", "handoff-" + std::to_string(entry) + ".in");
  HMODULE inner = LoadLibraryA("InterludeInner.so");
  typedef int (*Entry)();
  Entry run = inner ? (Entry)GetProcAddress(inner, "QXMain") : nullptr;
  if (!run) {
    log << "entry " << entry << " no module\n";
    return 0;
  }
  const int next = run();
  // The module's window procedure leaves with it.
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)DefWindowProcA);
  FreeLibrary(inner);
  const bool in2 = copyIfThere("game.in2", "seen-" + std::to_string(entry) + ".in2");
  log << "entry " << entry << " game.out " << (out ? "kept" : "missing") << " next " << next << " game.in2 "
      << (in2 ? "kept" : "none") << "\n";
  return next;
}
