// The simulation benchmarks' working folder: a folder of their own holding
// copies of the shipped leagues and playbook from the run folder, which is
// where the game looks for them; the data disc is the build's data folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "io/files.h"
#include "launcher/glue.h"
#include "launcher/host.h"
#include "platform/win.h"

namespace simbench {

class ShippedWorkFolder {
 public:
  ShippedWorkFolder() {
    namespace fs = std::filesystem;
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_BENCH_DATA_DIR, 1);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char tmpl[] = "/tmp/rbsimbench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = tmpl;
    for (auto& e : fs::directory_iterator(RIDGEBACK_BENCH_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && Shipped(n)) fs::copy_file(e.path(), dir_ + "/" + n);
    }
    const std::string stock = std::string(RIDGEBACK_BENCH_RUN_DIR) + "/STOCK";
    if (fs::is_directory(stock)) fs::copy(stock, dir_ + "/STOCK", fs::copy_options::recursive);
    if (::chdir(dir_.c_str()) != 0) {
      std::perror(dir_.c_str());
      std::exit(1);
    }
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
  }
  ~ShippedWorkFolder() {
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ShippedWorkFolder(const ShippedWorkFolder&) = delete;
  ShippedWorkFolder& operator=(const ShippedWorkFolder&) = delete;

 private:
  static bool Shipped(const std::string& n) {
    for (const char* prefix : {"_DEFAULT.", "ROSTA97.", "STOCK.", "STOCK98."})
      if (n.rfind(prefix, 0) == 0) return true;
    return n == "OFF.PLN" || n == "DEF.PLN" || n == "OFF1.PRF" || n == "OFF2.PRF" || n == "DEF1.PRF" ||
           n == "DEF2.PRF" || n == "stpl.dat" || n == "_default.ras";
  }
  std::string dir_, old_;
};

}  // namespace simbench
