// A working folder filled with copies of the shipped leagues and playbook
// from the run folder, which is where the game looks for them (the run
// folder becomes the working folder). The data disc is the given data
// folder. Shared by the tests' fixture and the benchmark programs, so it
// needs no test framework.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "platform/win.h"

namespace shipped {

// The names a copy takes: the leagues' files and the playbook's.
inline bool IsShippedFile(const std::string& n) {
  for (const char* prefix : {"_DEFAULT.", "ROSTA97.", "STOCK.", "STOCK98."})
    if (n.rfind(prefix, 0) == 0) return true;
  return n == "OFF.PLN" || n == "DEF.PLN" || n == "OFF1.PRF" || n == "OFF2.PRF" || n == "DEF1.PRF" ||
         n == "DEF2.PRF" || n == "stpl.dat" || n == "_default.ras";
}

class WorkFolder {
 public:
  // Makes a fresh folder "/tmp/<prefix>-XXXXXX", copies the shipped files
  // of runDir into it and enters it. On failure says why in *error.
  bool Enter(const char* runDir, const char* dataDir, const char* prefix, std::string* error) {
    namespace fs = std::filesystem;
    ::setenv("RIDGEBACK_DATA_DIR", dataDir, 1);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      *error = tmpl + ": " + std::strerror(errno);
      return false;
    }
    dir_ = tmpl;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(runDir, ec)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && IsShippedFile(n)) fs::copy_file(e.path(), dir_ + "/" + n, ec);
      if (ec) break;
    }
    const std::string stock = std::string(runDir) + "/STOCK";
    if (!ec && fs::is_directory(stock)) fs::copy(stock, dir_ + "/STOCK", fs::copy_options::recursive, ec);
    if (ec) {
      *error = std::string(runDir) + ": " + ec.message();
      return false;
    }
    if (::chdir(dir_.c_str()) != 0) {
      *error = dir_ + ": " + std::strerror(errno);
      return false;
    }
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    return true;
  }

  // Closes the game's files, goes back and removes the folder.
  void Leave() {
    if (dir_.empty()) return;
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, old_;
};

}  // namespace shipped
