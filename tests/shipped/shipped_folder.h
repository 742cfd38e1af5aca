// A test's working folder filled with copies of the shipped leagues and
// playbook from the run folder, which is where the game looks for them
// (the run folder is the working folder here). The data disc is the build's
// data folder, as in every other test. Needs RIDGEBACK_RUN_DIR and
// RIDGEBACK_DATA_DIR (ridgeback_test defines both).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "launcher/glue.h"
#include "launcher/host.h"
#include "io/files.h"
#include "platform/win.h"

namespace shipped {

// The names a copy takes: the leagues' files and the playbook's.
inline bool IsShippedFile(const std::string& n) {
  for (const char* prefix : {"_DEFAULT.", "ROSTA97.", "STOCK.", "STOCK98."})
    if (n.rfind(prefix, 0) == 0) return true;
  return n == "OFF.PLN" || n == "DEF.PLN" || n == "OFF1.PRF" || n == "OFF2.PRF" || n == "DEF1.PRF" ||
         n == "DEF2.PRF" || n == "stpl.dat" || n == "_default.ras";
}

class ShippedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char tmpl[] = "/tmp/rbshipped-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && IsShippedFile(n)) fs::copy_file(e.path(), dir_ + "/" + n);
    }
    if (fs::is_directory(std::string(RIDGEBACK_RUN_DIR) + "/STOCK"))
      fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", dir_ + "/STOCK", fs::copy_options::recursive);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
  }
  void TearDown() override {
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_, old_;
};

}  // namespace shipped
