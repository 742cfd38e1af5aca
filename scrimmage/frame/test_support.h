// Test helpers of the action game's frame: each test runs in a working
// folder of its own with a data folder of its own for the data disc, and a
// fresh module run (no archive index loaded).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive.h"
#include "files.h"
#include "launcher/glue.h"
#include "tests/temp_dir.h"
#include "tools/datpack/datpack_core.h"
#include "win.h"

namespace scrtest {

using ridgeback::test::readFile;
using ridgeback::test::writeFile;
using ridgeback::test::pathExists;

// The process's data folder, made before anything asks for it.
inline const std::string& dataDir() {
  static std::string* dir = [] {
    char t[] = "/tmp/scr-data-XXXXXX";
    auto* d = new std::string(::mkdtemp(t) ? t : "/tmp/scr-data");
    ::setenv("RIDGEBACK_DATA_DIR", d->c_str(), 1);
    static pid_t owner = ::getpid();
    std::atexit([] {
      if (::getpid() != owner) return;
      std::string cmd = "rm -rf '" + dataDir() + "'";
      if (std::system(cmd.c_str()) != 0) return;
    });
    return d;
  }();
  return *dir;
}

// An archive image of the given members.
inline std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<datpack::Member> members;
  for (auto& [name, data] : files) members.push_back({name, std::vector<uint8_t>(data.begin(), data.end())});
  int8_t p[4];
  if (!datpack::ChoosePositions(members, p, nullptr)) return std::string();
  std::vector<uint8_t> b = datpack::BuildArchive(members, p);
  return std::string(b.begin(), b.end());
}

class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir();
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char t[] = "/tmp/scr-work-XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    dir_ = t;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    InitDataDisc();
    ReleaseSharedArchive();
  }
  void TearDown() override {
    ReleaseSharedArchive();
    std::string cmd = "rm -rf '" + dir_ + "' '" + dataDir() + "'/*";
    if (::chdir(old_.c_str()) != 0 || std::system(cmd.c_str()) != 0) return;
  }
  // A file in the working folder and one on the data disc.
  void work(const std::string& name, const std::string& bytes) { writeFile(dir_ + "/" + name, bytes); }
  void disc(const std::string& name, const std::string& bytes) { writeFile(dataDir() + "/" + name, bytes); }

  std::string dir_, old_;
};

}  // namespace scrtest
