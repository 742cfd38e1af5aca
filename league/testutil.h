// Test helpers of the league model: a fresh working folder per test and the
// build's data folder as the data disc, and a scripted generator.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

#include "io/files.h"
#include "vosk/host/glue.h"
#include "player.h"
#include "pools.h"
#include "random.h"
#include "roster.h"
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

// The league library reads in the folder it is given as the current one:
// the current folder for a scope, its streams closed on the way out.
class InFolder {
 public:
  explicit InFolder(const std::string& to) {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    if (::chdir(to.c_str()) != 0) std::perror("chdir");
  }
  ~InFolder() {
    CloseAllStreams();
    if (::chdir(old_.c_str()) != 0) std::perror("chdir");
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string old_;
};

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

// A working folder with the pool of player records.
class PlayerWorkDir : public WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    RosPlayer::CreatePools();
  }
  void TearDown() override {
    RosPlayer::DestroyPools();
    WorkDir::TearDown();
  }
};

// ... and the roster records, on a handle pool of their own.
class RosterWorkDir : public PlayerWorkDir {
 protected:
  void SetUp() override {
    PlayerWorkDir::SetUp();
    handles_ = std::make_unique<PoolAlloc>((uint16_t)sizeof(void*), 242);
    Roster::CreatePools(handles_.get());
  }
  void TearDown() override {
    Roster::DestroyPools();
    handles_.reset();
    PlayerWorkDir::TearDown();
  }
  // A new player of the position, every rating the same, in the slot.
  static RosPlayer* putPlayer(Roster& r, int slot, int32_t position, uint16_t id, int rating) {
    RosterSlot& s = r.Data()->slots[slot];
    delete s.player;
    s.player = new RosPlayer();
    s.player->SetId(id);
    s.player->SetPosition(position);
    s.player->SetPositionGroup(PositionGroupOf(position));
    for (int i = 0; i < 8; ++i) s.player->SetRating(i, rating);
    s.id = id;
    return s.player;
  }
  std::unique_ptr<PoolAlloc> handles_;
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
