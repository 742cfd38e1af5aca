// Shared by the engine's tests: a fresh folder per test and the statistics
// database's file definition.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "isam/isam.h"

namespace isamtest {

inline std::vector<uint8_t> readFile(const std::string& name) {
  std::vector<uint8_t> b;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return b;
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back((uint8_t)c);
  std::fclose(f);
  return b;
}

inline void writeFile(const std::string& name, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

inline uint32_t u32(const std::vector<uint8_t>& b, size_t o) {
  return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | (uint32_t)b[o + 3] << 24;
}
inline uint16_t u16(const std::vector<uint8_t>& b, size_t o) { return (uint16_t)(b[o] | b[o + 1] << 8); }

// The statistics database: 20-byte records, one index of two 16-bit fields.
struct StatDb {
  SegmentDef segs[2] = {{0, 2, 1}, {2, 2, 1}};
  IndexDef idx{4, 0, 0, 0, 0, 2, segs, nullptr, nullptr, nullptr, nullptr};
  FileDef def{"stats", 0, 20, 4096, 1, 1, 4096, 1, &idx, "", "", 0};
  explicit StatDb(const char* name = "stats", int16_t number = 0) {
    def.fileName = name;
    def.dataFileNumber = number;
  }
};

inline std::vector<uint8_t> statRecord(uint16_t type, uint16_t id, int16_t v0 = 0) {
  std::vector<uint8_t> r(20, 0);
  r[0] = (uint8_t)type;
  r[1] = (uint8_t)(type >> 8);
  r[2] = (uint8_t)id;
  r[3] = (uint8_t)(id >> 8);
  r[4] = (uint8_t)v0;
  r[5] = (uint8_t)((uint16_t)v0 >> 8);
  return r;
}

inline std::vector<uint8_t> statKey(uint16_t type, uint16_t id) {
  return {(uint8_t)(type >> 8), (uint8_t)type, (uint8_t)(id >> 8), (uint8_t)id};
}

// Runs body in a child process and returns the child's wait status.
template <class F>
int childStatus(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Each test runs in a folder of its own (the status log goes to the current folder).
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/isam-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir_ = d;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    CLISAM();
    STPUSR();
    chdir("/");
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
  }
  std::string dir_;
};

}  // namespace isamtest
