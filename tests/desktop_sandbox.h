// A desktop of a test's own: its programs on a PATH of their own and the
// XDG folders inside one folder. The shell calls then run for real, as
// outside a headless run; Leave puts everything back.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "headless.h"

namespace ridgeback::test {

class DesktopSandbox {
 public:
  // Programs go into dir + "/bin"; the XDG folders are dir's "config",
  // "share" and an empty "none".
  void Enter(const std::string& dir) {
    dir_ = dir;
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

  // A program that records its arguments in dir/NAME.args ("a|b|"), says
  // what it is told to and ends with the given status. The record is
  // written under another name and renamed, so a reader never sees it
  // before the arguments are in it.
  void Program(const std::string& name, int status = 0, const std::string& says = "") const {
    const std::string args = dir_ + "/" + name + ".args";
    const std::string path = dir_ + "/bin/" + name;
    // The sandbox's PATH holds only its own programs.
    struct stat st;
    const char* mv = ::stat("/bin/mv", &st) == 0 ? "/bin/mv" : "/usr/bin/mv";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > " << args << ".part\n"
        << mv << " " << args << ".part "
        << args << "\n"
        << (says.empty() ? "" : "echo '" + says + "'\n") << "exit " << status << "\n";
    ::chmod(path.c_str(), 0755);
  }
  // The arguments the program was last run with; waits up to ten seconds
  // for a program started without waiting.
  std::string ArgsOf(const std::string& name) const {
    const std::string f = dir_ + "/" + name + ".args";
    struct stat st;
    for (int i = 0; i < 1000 && ::stat(f.c_str(), &st) != 0; ++i) ::usleep(10000);
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string dir_;
  std::string oldPath_;
};

}  // namespace ridgeback::test
