// Test helper: each test runs in a fresh working folder, with a data folder
// of its own standing in for the data disc.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace iotest {

// Set before anything asks for the data folder.
inline const std::string& dataDir() {
  static std::string* dir = [] {
    char tmpl[] = "/tmp/rbio-data-XXXXXX";
    auto* d = new std::string(::mkdtemp(tmpl) ? tmpl : "/tmp/rbio-data");
    ::setenv("RIDGEBACK_DATA_DIR", d->c_str(), 1);
    static pid_t owner = ::getpid();
    std::atexit([] {
      if (::getpid() != owner) return;  // a death test's child
      std::string cmd = "rm -rf '" + dataDir() + "'";
      if (std::system(cmd.c_str()) != 0) return;
    });
    return d;
  }();
  return *dir;
}

using ridgeback::test::readFile;
using ridgeback::test::writeFile;
inline bool hostExists(const std::string& path) { return ridgeback::test::pathExists(path); }

class WorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir();
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char tmpl[] = "/tmp/rbio-work-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (::chdir(old_.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) return;
  }
  std::string dir_, old_;
};

}  // namespace iotest
