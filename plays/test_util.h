// Helpers for the play library's tests: a scratch folder per test and raw
// file access.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plays_test {

inline std::vector<std::string>* ScratchList() {
  static std::vector<std::string> list;
  return &list;
}

// A fresh folder for this test process, removed when the process ends.
inline std::string ScratchDir(const std::string& name) {
  static const bool registered = [] {
    ScratchList();  // made first, so it outlives the clean-up below
    std::atexit([] {
      for (const std::string& d : *ScratchList()) {
        std::string cmd = "rm -rf '" + d + "'";
        if (std::system(cmd.c_str()) != 0) continue;
      }
    });
    return true;
  }();
  (void)registered;
  std::string dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/plays_scratch_" + name + "_" + std::to_string(::getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) return std::string();
  ScratchList()->push_back(dir);
  return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

}  // namespace plays_test
