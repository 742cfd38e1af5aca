// A folder of its own for a test, removed when the test ends.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ridgeback::test {

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command; its standard output and error, and the exit status
// in status (as pclose gives it, 0 for success).
inline std::string runCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  *status = p ? ::pclose(p) : -1;
  return out;
}

inline bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

#ifdef RIDGEBACK_RUN_DIR
// Copies what the league front end reads from the run folder when it starts
// (the shipped leagues, the rating formulas) from the build's run folder.
inline void copyShippedLeagues(const std::string& folder) {
  for (auto& e : std::filesystem::directory_iterator(RIDGEBACK_RUN_DIR)) {
    std::string n = e.path().filename().string();
    if (n.rfind("_DEFAULT.", 0) == 0 || n.rfind("ROSTA97.", 0) == 0 || n == "stpl.dat" || n == "_default.ras")
      std::filesystem::copy_file(e.path(), folder + "/" + n, std::filesystem::copy_options::overwrite_existing);
  }
}
#endif

struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/ridgeback-unit-XXXXXX";
    char* made = mkdtemp(t);
    path = made ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  void write(const std::string& name, const std::string& text) const { writeFile(file(name), text); }
  std::string read(const std::string& name) const { return readFile(file(name)); }
};

}  // namespace ridgeback::test
