// What the fuzz targets share: a failed check traps, and the scratch files
// and folders an input is written to belong to the process and go with it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fuzz {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

namespace detail {
inline std::map<std::string, std::string>& scratch() {
  static std::map<std::string, std::string>* made = [] {
    auto* m = new std::map<std::string, std::string>;
    std::atexit([] {
      std::error_code ec;
      for (auto& [tag, path] : detail::scratch()) std::filesystem::remove_all(path, ec);
    });
    return m;
  }();
  return *made;
}
}  // namespace detail

// A file of this process's own, "/tmp/rbfuzz-<tag>-XXXXXX".
inline const std::string& scratchFile(const char* tag) {
  auto& m = detail::scratch();
  std::string key = std::string("file:") + tag;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  std::string tmpl = std::string("/tmp/rbfuzz-") + tag + "-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd >= 0) ::close(fd);
  return m[key] = tmpl;
}

// A folder of this process's own.
inline const std::string& scratchFolder(const char* tag) {
  auto& m = detail::scratch();
  std::string key = std::string("dir:") + tag;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  std::string tmpl = std::string("/tmp/rbfuzz-") + tag + "-XXXXXX";
  const char* made = ::mkdtemp(tmpl.data());
  return m[key] = made ? tmpl : std::string("/tmp");
}

// Writes the input to a file; false when it cannot.
inline bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz
