// Outside programs the tests read the system's output with (the PDF tools,
// a browser, another clip player). A test skips when its reader is
// missing, and fails then under RIDGEBACK_REQUIRE_READERS=1 (as CI runs).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ridgeback::test {

// The program's path on PATH, "" when it is not there.
inline std::string FindTool(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return "";
}

inline bool ReadersRequired() {
  const char* v = std::getenv("RIDGEBACK_REQUIRE_READERS");
  return v && std::string(v) == "1";
}

}  // namespace ridgeback::test

// var becomes the reader's path; the test skips (or fails under CI) without it.
#define NEED_TOOL(var, name)                                                       \
  const std::string var = ::ridgeback::test::FindTool(name);                       \
  if (var.empty()) {                                                               \
    if (::ridgeback::test::ReadersRequired()) FAIL() << "the outside reader " << name << " is missing"; \
    GTEST_SKIP() << "needs " << name << " (scripts/deps --tests installs it)";     \
  }
