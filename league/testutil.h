// Test helpers of the league model: a fresh working folder per test and the
// build's data folder as the data disc, and a scripted generator.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

#include "io/files.h"
#include "launcher/glue.h"
#include "random.h"
#include "win.h"

namespace leaguetest {

// The data disc is the build's data folder (set before anything asks).
inline void useBuildData() {
  static bool done = [] {
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
    return true;
  }();
  (void)done;
  GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
}

using ridgeback::test::readFile;
using ridgeback::test::writeFile;
inline bool exists(const std::string& path) { return ridgeback::test::pathExists(path); }

// Little-endian pieces of a test file.
inline std::string u16(int v) { return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF)}; }
inline std::string u32(uint32_t v) {
  return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)((v >> 24) & 0xFF)};
}
inline std::string block(const char* tag, const std::string& data) {
  return std::string(tag, 4) + u32((uint32_t)data.size()) + data;
}

class WorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    useBuildData();
    setUseIOBuffFlag(1);
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char tmpl[] = "/tmp/rbleague-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) return;
  }
  std::string dir_, old_;
};

// Sets the generator so that its next draws return exactly these raw
// values (at most 24: the draws then touch only table entries that no
// earlier scripted draw has written).
inline void scriptDraws(const std::vector<int16_t>& values) {
  RandomInit();
  int k = RandomK, j = RandomJ;
  for (int16_t v : values) {
    RandomTable[k] = (uint16_t)((uint16_t)v - RandomTable[j]);
    k = (k + 1) % 56;
    j = (j + 1) % 56;
  }
}

}  // namespace leaguetest
