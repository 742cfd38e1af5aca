// The program: everything it does lives in libvosk.
#include <string>

#include "vosk/host/host.h"

int main(int argc, char** argv) {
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
