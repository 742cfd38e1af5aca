// Test helpers of the action game's frame: each test runs in a working
// folder of its own with a data folder of its own for the data disc, and a
// fresh module run (no archive index loaded).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive.h"
#include "files.h"
#include "scrimmage/base/frame/random.h"
#include "vosk/host/glue.h"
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

// A file held in memory; writes can be refused, as from a full disk.
class MemoryFile : public AFILE {
 public:
  explicit MemoryFile(std::string bytes = std::string()) : data(std::move(bytes)) {}
  unsigned char isopen() override { return 1; }
  void close() override {}
  int32_t size() override { return (int32_t)data.size(); }
  int32_t seek(int32_t offset, int16_t whence) override {
    int64_t to = whence == 0 ? offset : whence == 1 ? (int64_t)pos + offset : (int64_t)data.size() + offset;
    pos = (int32_t)(to < 0 ? 0 : to > (int64_t)data.size() ? (int64_t)data.size() : to);
    return pos;
  }
  uint16_t read(void* buffer, uint16_t n) override {
    size_t k = std::min<size_t>(n, data.size() - (size_t)pos);
    std::memcpy(buffer, data.data() + pos, k);
    pos += (int32_t)k;
    return (uint16_t)k;
  }
  uint16_t write(const void* buffer, uint16_t n) override {
    if (full) return 0;
    data.replace((size_t)pos, std::min<size_t>(n, data.size() - (size_t)pos), (const char*)buffer, n);
    pos += n;
    return n;
  }
  int32_t hugeread(void* buffer, int32_t n) override { return readInPieces(*this, buffer, n); }
  int32_t hugewrite(const void* buffer, int32_t n) override { return writeInPieces(*this, buffer, n); }

  std::string data;
  int32_t pos = 0;
  bool full = false;
};

class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other fixtures of the same test program may have pointed elsewhere.
    ::setenv("RIDGEBACK_DATA_DIR", dataDir().c_str(), 1);
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    char t[] = "/tmp/scr-work-XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    dir_ = t;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    InitDataDisc();
    ReleaseSharedArchive();
    // Each test starts the generators as a fresh program does: what the
    // field draws (the crowd strip) and every seeded game depend on them.
    SimulationRandom.Reset();
    PresentationRandom.Reset();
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
