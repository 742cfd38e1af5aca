// Module 2 as the front end's end-to-end tests need it, built only for
// them: it keeps a copy of the editor.in it is handed ("editor-seen.in"),
// logs the exit code the front end left, and hands back at once to the
// league front end with editor.in as it found it.
#include <fstream>
#include <sstream>
#include <string>

#include "vosk/host/glue.h"

extern "C" __attribute__((visibility("default"))) int QXMain() {
  {
    std::ifstream in("editor.in", std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    std::ofstream("editor-seen.in", std::ios::binary) << copy.str();
  }
  std::ofstream("editor-standin.log", std::ios::app) << "exit " << GlueApp.GetExitFlag() << "\n";
  return 1;
}
