// Test helpers of the front end: a working folder of its own per test, the
// build's data folder as the data disc, the program's window and screen,
// and requester files made from JSON sources for a test.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "golden/golden.h"
#include "headless.h"
#include "io/files.h"
#include "league/testutil.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "reqjson.h"
#include "screens.h"
#include "tests/temp_dir.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

namespace frontendtest {

using leaguetest::useBuildData;

// Writes a requester file of the requesters the JSON sources describe.
inline void writeRequesterFile(const std::string& path, const std::vector<std::string>& sources) {
  CRequester* first = nullptr;
  std::vector<CRequester*> made;
  for (auto& src : sources) {
    reqjson::Problems p;
    CRequester* r = reqjson::build(nlohmann::json::parse(src), "test", p, true);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(p.errors.empty()) << p.errors[0];
    made.push_back(r);
    if (first)
      first->addRequester(r);
    else
      first = r;
  }
  CReqFile f;
  f.beginWrite();
  ASSERT_TRUE(f.saveRing(first));
  ASSERT_TRUE(f.writeTo(path.c_str()));
  for (CRequester* r : made) delete r;
}

class FrontEnd : public leaguetest::WorkDir {
 protected:
  void SetUp() override {
    leaguetest::WorkDir::SetUp();
    // The day and the C library's generator as a program started now has
    // them: the module's seed (taken from the day at its start) and the
    // screens' twinkles are then the same whichever tests ran before.
    platform::headless::restartTimeOfDay();
    std::srand(1);
    golden::OpenTestScreen();
    // The toolkit's archives, fonts and pointers come from the data disc.
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    fSWCursorOn = 0;
    fReqFXOn = 1;
    CRequester::init();
  }
  void TearDown() override {
    CloseRequesterFiles();
    platform::headless::useRealFreeSpace();
    leaguetest::WorkDir::TearDown();
  }
  // The shipped leagues the module's start-up reads, from the run folder.
  void copyLeagues() { ridgeback::test::copyShippedLeagues(dir_); }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
};

// Runs the window's messages for ms of virtual time.
inline void pump(DWORD ms) {
  DWORD until = GetTickCount() + ms;
  MSG m;
  while (GetTickCount() < until)
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
}

// The numbers of a requester's buttons that can be pressed now.
inline std::vector<int> enabledButtons(CRequester* r) {
  std::vector<int> out;
  CGadget* first = r ? r->getGadgets() : nullptr;
  if (!first) return out;
  CGadget* g = first;
  do {
    if (g->isBool() && g->isVisible() && g->isEnabled() && !g->isText() && !g->isUnselectable()) out.push_back(g->getID());
    g = g->getNext();
  } while (g != first);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace frontendtest
