// What the editor's tests read back from its main screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor.h"
#include "golden/golden.h"
#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "tests/temp_dir.h"
#include "ui/requester.h"

namespace editortest {

inline std::string MainGadgetText(int id) {
  CGadget* g = MainRequester ? MainRequester->findAnyGadget((int16_t)id) : nullptr;
  char buf[300] = {0};
  if (g) g->getString(buf);
  return buf;
}

inline bool MainGadgetShown(int id) {
  CGadget* g = MainRequester ? MainRequester->findAnyGadget((int16_t)id) : nullptr;
  return g && g->isVisible();
}

// The test's screen over a folder of its own, made the current and the run
// folder, with the data disc known, the toolkit's state cleared, effects
// and the software cursor off and the team's name set; Close goes back.
class TempFolderScreen {
 public:
  void Open() {
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    setUseIOBuffFlag(1);
    dir = std::make_unique<ridgeback::test::TempDir>();
    char buf[4096];
    old = ::getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(::chdir(dir->path.c_str()), 0);
    golden::OpenTestScreen();
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir->path.c_str());
    fSWCursorOn = 0;
    CRequester::init();
    fReqFXOn = 0;
    iDrawType = 0;
    ulXOffset = ulYOffset = 0;
    std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", "Ridgeback City");
  }
  void Close() {
    if (::chdir(old.c_str()) != 0) ADD_FAILURE() << "back to " << old;
    dir.reset();
  }
  std::unique_ptr<ridgeback::test::TempDir> dir;
  std::string old;
};

}  // namespace editortest
