// The program: everything it does lives in libvosk.
#include <malloc.h>

#include <string>

#include "vosk/host/host.h"

int main(int argc, char** argv) {
  // The heap grows and shrinks by a few megabytes at a time, not by the
  // page: each week builds and frees its screens, pools and statistics
  // buffers, and without the pad every one of those pages came back from
  // the kernel as a fresh fault (about 18,000 a season).
  mallopt(M_TOP_PAD, 16 << 20);
  // The command line as one string, the way the modules read it.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  static std::string kept;
  kept = line;
  return WinMain(nullptr, nullptr, kept.data(), 1);
}
