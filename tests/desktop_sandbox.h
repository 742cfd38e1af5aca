// A desktop of a test's own: its programs on a PATH of their own and the
// XDG folders inside one folder. The shell calls then run for real, as
// outside a headless run; Leave puts everything back.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "headless.h"

namespace ridgeback::test {

class DesktopSandbox {
 public:
  // Programs go into dir + "/bin"; the XDG folders are dir's "config",
  // "share" and an empty "none".
  void Enter(const std::string& dir) {
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::mkdir((dir + "/bin").c_str(), 0755);
    ::setenv("PATH", (dir + "/bin").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir + "/none").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir + "/none").c_str(), 1);
    platform::headless::useRealShell(true);
  }
  void Leave() {
    platform::headless::useRealShell(false);
    ::setenv("PATH", oldPath_.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) ::unsetenv(v);
  }

 private:
  std::string oldPath_;
};

}  // namespace ridgeback::test
