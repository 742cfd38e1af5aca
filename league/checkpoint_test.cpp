// Work that changes several files of a league: a run stopped inside it
// leaves the files as they were before it once the league is read again; a
// run that finished it keeps what it did.
#include "checkpoint.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "league.h"
#include "league_maker.h"
#include "io/playerfile.h"

namespace {

// The league's files other than the player file are replaced whole, never
// written in place: the work here does the same.
void replaceFile(const std::string& path, const std::string& bytes) {
  leaguetest::writeFile(path + ".tmp", bytes);
  ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0) << path;
}

using leaguetest::exists;
using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

class Checkpoint : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    leaguetest::writeLeague(dir_, "lt", LeagueShape());
    league_ = readFile(dir_ + "/lt.lge");
  }

  // Runs work in a child that changes the league file in place and makes
  // its news file, and stops there (finished: after the checkpoint's end).
  void StoppedChild(bool finished) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      League l(dir_.c_str(), "lt", 1);
      {
        LeagueCheckpoint c(l);
        if (!c.Active()) ::_exit(3);
        replaceFile(dir_ + "/lt.lge", "cut sh");
        replaceFile(dir_ + "/lt.tmn", "news");
        if (!finished) ::_exit(0);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's work had no checkpoint";
  }

  // Runs work on the league's players in a child, under a checkpoint: the
  // child stops inside the work, or, given then, after the checkpoint's end
  // and then's checks. A code the work or then returns ends the child with
  // it; codes says what each means.
  void PlayersWorkInChild(const std::function<int(PlayerRdWr&)>& work, const std::function<int()>& then,
                          const char* codes) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      League l(dir_.c_str(), "lt", 1);
      l.LoadAllRosters();
      PlayerRdWr* p = l.GetPlayerFile();
      if (!p || !p->IsOpen()) ::_exit(5);
      {
        LeagueCheckpoint c(l);
        if (!c.Active()) ::_exit(3);
        if (const int code = work(*p)) ::_exit(code);
        if (!then) ::_exit(0);
      }
      ::_exit(then());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "5: no player file; 3: no checkpoint; " << codes;
  }

  bool AnyCopyLeft() const {
    for (int i = 0; i < kCheckpointExtensionCount; ++i)
      if (exists(dir_ + "/lt" + kCheckpointExtensions[i] + ".ckp")) return true;
    return exists(dir_ + "/lt.ckp") || exists(dir_ + "/lt.ckp.tmp");
  }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      files[e.path().filename().string()] = readFile(e.path().string());
    return files;
  }

  // Players 100 to 100 + count - 1 in the player file, so that opening it
  // keeps its keys.
  void FillPlayers(int count) {
    PlayerRdWr p;
    ASSERT_EQ(p.Open((dir_ + "/lt.pyr").c_str()), 1);
    for (int id = PlayerRdWr::kFirstId; id < PlayerRdWr::kFirstId + count; ++id) {
      std::memset(p.Record(), id, PlayerRdWr::kRecordSize);
      p.Record()[0] = (uint8_t)id;
      p.Record()[1] = (uint8_t)(id >> 8);
      ASSERT_EQ(p.Write(), PlayerRdWr::kRecordSize);
    }
  }

  std::string league_;
};

TEST_F(Checkpoint, WorkStoppedPartWayIsUndoneWhenTheLeagueIsRead) {
  StoppedChild(false);
  EXPECT_TRUE(exists(dir_ + "/lt.ckp"));
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(dir_.c_str(), "lt", 1), 0) << l.ReadError();
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), league_);
  EXPECT_FALSE(exists(dir_ + "/lt.tmn")) << "a file the work made goes with it";
  EXPECT_FALSE(AnyCopyLeft());
}

TEST_F(Checkpoint, FinishedWorkIsKept) {
  StoppedChild(true);
  EXPECT_FALSE(AnyCopyLeft());
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 0);
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), "cut sh");
  EXPECT_EQ(readFile(dir_ + "/lt.tmn"), "news");
}

TEST_F(Checkpoint, CopiesWithoutAListAreRemovedAndPutNothingBack) {
  writeFile(dir_ + "/lt.lge.ckp", "an old copy");
  writeFile(dir_ + "/lt.pyr.ckp", "an old copy");
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 0);
  EXPECT_FALSE(AnyCopyLeft());
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), league_);
}

TEST_F(Checkpoint, AListThatDoesNotReadAsOneIsLeftAlone) {
  const struct {
    const char* why;
    std::string list;
  } cases[] = {
      {"no head", ".lge 1\n"},
      {"an unknown extension", "league checkpoint 1\n.exe 1\n"},
      {"a path for an extension", "league checkpoint 1\n/../x 1\n"},
      {"a cut line", "league checkpoint 1\n.lge 1"},
      {"a flag that is not 0 or 1", "league checkpoint 1\n.lge 2\n"},
  };
  for (const auto& c : cases) {
    writeFile(dir_ + "/lt.ckp", c.list);
    writeFile(dir_ + "/lt.lge.ckp", "a copy");
    EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 0) << c.why;
    EXPECT_EQ(readFile(dir_ + "/lt.lge"), league_) << c.why;
    EXPECT_TRUE(exists(dir_ + "/lt.ckp")) << c.why;
  }
}

TEST_F(Checkpoint, AListHeldByARunningProgramIsNotPutBack) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    League l(dir_.c_str(), "lt", 1);
    LeagueCheckpoint c(l);
    replaceFile(dir_ + "/lt.lge", "still at work");
    char b = c.Active() ? 1 : 0;
    if (::write(ready[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1) ::_exit(4);
    ::_exit(0);
  }
  char b = 0;
  ASSERT_EQ(::read(ready[0], &b, 1), 1);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 0);
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), "still at work");
  EXPECT_TRUE(exists(dir_ + "/lt.lge.ckp"));
  ASSERT_EQ(::write(go[1], &b, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Its program ended inside the work: now it is undone.
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 1);
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), league_);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// The player file's last write fails (here a file-size limit) as the work
// ends: the work does not count as done. Its list and copies stay, and the
// program that did it does not put them back under the league it holds;
// the next read of the league does.
TEST_F(Checkpoint, WorkWhoseLastWriteFailsIsUndoneWhenTheLeagueIsNextRead) {
  writeFile(dir_ + "/lt.lgc", "");
  const auto before = Folder();
  ASSERT_NO_FATAL_FAILURE(PlayersWorkInChild(
      [&](PlayerRdWr& p) {
        writeFile(dir_ + "/pyr.before", readFile(dir_ + "/lt.pyr"));
        replaceFile(dir_ + "/lt.lge", "half done");
        replaceFile(dir_ + "/lt.tmn", "news of the work");
        ::unlink((dir_ + "/lt.lgc").c_str());
        std::memset(p.Record(), 0, PlayerRdWr::kRecordSize);
        p.Record()[0] = PlayerRdWr::kFirstId;  // a player signed in the work
        if (p.Write() != PlayerRdWr::kRecordSize) return 6;
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return 0;
      },
      [&] {
        if (!exists(dir_ + "/lt.ckp")) return 7;
        return RestoreLeagueCheckpoint(dir_.c_str(), "lt") != 0 ? 8 : 0;
      },
      "6: the record not written; 7: the list went; 8: put back under the league in use"));
  EXPECT_TRUE(exists(dir_ + "/lt.ckp"));
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(dir_.c_str(), "lt", 1), 0) << l.ReadError();
  EXPECT_EQ(readFile(dir_ + "/lt.lge"), league_);
  EXPECT_EQ(readFile(dir_ + "/lt.pyr"), readFile(dir_ + "/pyr.before"));
  EXPECT_FALSE(AnyCopyLeft());
  // The league's files are those of before the work, and only those; the
  // player file as the work's start wrote it out.
  auto after = Folder();
  after.erase("pyr.before");
  auto expected = before;
  expected["lt.pyr"] = readFile(dir_ + "/pyr.before");
  EXPECT_EQ(after, expected);
}

// Work stopped part-way, whatever it did to each file: every file is put
// back as it was, a file the work left alone too, and no copy stays.
TEST_F(Checkpoint, EveryFileIsPutBackHoweverTheWorkChangedIt) {
  writeFile(dir_ + "/lt.lgc", "");
  writeFile(dir_ + "/lt.lg2", "team plans");
  writeFile(dir_ + "/lt.rst", "rosters");
  {
    // A player in the file, so that opening it keeps its keys.
    PlayerRdWr p;
    ASSERT_EQ(p.Open((dir_ + "/lt.pyr").c_str()), 1);
    std::memset(p.Record(), 7, PlayerRdWr::kRecordSize);
    p.Record()[0] = PlayerRdWr::kFirstId;
    p.Record()[1] = 0;
    ASSERT_EQ(p.Write(), PlayerRdWr::kRecordSize);
  }
  const struct {
    const char* file;
    const char* work;
  } cases[] = {
      {"lt.lge", "replaced"},   {"lt.lg2", "left alone"}, {"lt.lgc", "removed"},
      {"lt.tmn", "made"},       {"lt.pyr", "written in place"}, {"lt.rst", "replaced twice"},
  };
  const auto before = Folder();
  ASSERT_NO_FATAL_FAILURE(PlayersWorkInChild(
      [&](PlayerRdWr& p) {
        for (const auto& w : cases) {
          const std::string path = dir_ + "/" + w.file, work = w.work;
          if (work == "replaced") replaceFile(path, "replaced");
          if (work == "removed") ::unlink(path.c_str());
          if (work == "made") replaceFile(path, "made");
          if (work == "replaced twice") {
            replaceFile(path, "once");
            replaceFile(path, "twice");
          }
          if (work == "written in place") {
            std::memset(p.Record(), 0, PlayerRdWr::kRecordSize);
            p.Record()[0] = PlayerRdWr::kFirstId;
            if (p.Write() != PlayerRdWr::kRecordSize || p.Flush() != 0) return 6;
          }
        }
        return 0;
      },
      nullptr, "6: the record not written"));
  ASSERT_TRUE(exists(dir_ + "/lt.ckp"));
  ASSERT_NE(Folder(), before) << "the work changed nothing";
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 1);
  const auto after = Folder();
  for (const auto& w : cases) {
    const auto was = before.find(w.file), is = after.find(w.file);
    EXPECT_EQ(was == before.end(), is == after.end()) << w.file << " " << w.work;
    if (was != before.end() && is != after.end()) {
      EXPECT_EQ(is->second, was->second) << w.file << " " << w.work;
    }
  }
  EXPECT_EQ(after, before);
  EXPECT_FALSE(AnyCopyLeft());
}

// The player file is written in place by whichever of this program's
// player-file objects: each way the work may change it is undone.
TEST_F(Checkpoint, ThePlayerFileIsPutBackHoweverItWasWritten) {
  ASSERT_NO_FATAL_FAILURE(FillPlayers(5));
  const std::string path = dir_ + "/lt.pyr";
  auto put = [](PlayerRdWr& p, int id, int fill) {
    std::memset(p.Record(), fill, PlayerRdWr::kRecordSize);
    p.Record()[0] = (uint8_t)id;
    p.Record()[1] = (uint8_t)(id >> 8);
    return p.Write() == PlayerRdWr::kRecordSize && p.Flush() == 0;
  };
  const struct {
    const char* how;
    std::function<bool(PlayerRdWr&)> work;
  } cases[] = {
      {"one record twice", [&](PlayerRdWr& p) { return put(p, 101, 1) && put(p, 101, 2); }},
      {"records past the end", [&](PlayerRdWr& p) { return put(p, 140, 3) && put(p, 120, 4); }},
      {"through another object",
       [&](PlayerRdWr&) {
         PlayerRdWr other;
         return other.Open(path.c_str()) == 1 && put(other, 102, 5) && put(other, 130, 6);
       }},
      {"made anew",
       [&](PlayerRdWr&) {
         PlayerRdWr other;
         return other.Create(path.c_str()) == 1 && put(other, 100, 7);
       }},
      {"through the league's object and another",
       [&](PlayerRdWr& p) {
         PlayerRdWr other;
         return put(p, 103, 8) && other.Open(path.c_str()) == 1 && put(other, 103, 9) && put(p, 104, 10);
       }},
  };
  for (const auto& c : cases) {
    const auto before = Folder();
    ASSERT_NO_FATAL_FAILURE(PlayersWorkInChild([&](PlayerRdWr& p) { return c.work(p) ? 0 : 6; }, nullptr,
                                               "6: the work's writes failed"));
    ASSERT_NE(readFile(path), before.at("lt.pyr")) << c.how << ": the work changed nothing";
    EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 1) << c.how;
    EXPECT_EQ(Folder(), before) << c.how;
    EXPECT_FALSE(AnyCopyLeft()) << c.how;
  }
}

// What keeps the player file's records, as a stopped run leaves it: cut
// short in the last record (that record was never written over), or a
// whole copy of the file, as runs before the records were kept left it.
TEST_F(Checkpoint, AKeptPlayerFileCutShortOrCopiedWholeIsPutBack) {
  ASSERT_NO_FATAL_FAILURE(FillPlayers(5));
  const std::string path = dir_ + "/lt.pyr";
  const std::string before = readFile(path);
  ASSERT_NO_FATAL_FAILURE(PlayersWorkInChild(
      [&](PlayerRdWr& p) {
        std::memset(p.Record(), 0x33, PlayerRdWr::kRecordSize);
        p.Record()[0] = PlayerRdWr::kFirstId;
        p.Record()[1] = 0;
        return p.Write() == PlayerRdWr::kRecordSize && p.Flush() == 0 ? 0 : 6;
      },
      nullptr, "6: the record not written"));
  const std::string kept = readFile(path + ".ckp"), list = readFile(dir_ + "/lt.ckp"), changed = readFile(path);
  ASSERT_GT(kept.size(), 30u) << "no record kept";
  // A record cut short after the one the work wrote.
  writeFile(path + ".ckp", kept + std::string("\x78\0\0\0\x3c\0", 6) + "cut");
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 1);
  EXPECT_EQ(readFile(path), before);
  // A whole copy.
  writeFile(path, changed);
  writeFile(path + ".ckp", before);
  writeFile(dir_ + "/lt.ckp", list);
  EXPECT_EQ(RestoreLeagueCheckpoint(dir_.c_str(), "lt"), 1);
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(AnyCopyLeft());
}

// Work after work, each under its checkpoint, killed at random moments:
// after each kill and the next read's putting back, the league's whole set
// of files is that of the end of one of the steps, never older than the
// last one finished, and no copy is left.
TEST_F(Checkpoint, WorkKilledAtRandomLeavesTheFilesOfOneStep) {
  constexpr int kSteps = 40;
  ASSERT_NO_FATAL_FAILURE(FillPlayers(30));
  const std::string start = dir_ + ".start";
  std::filesystem::copy(dir_, start);
  // Each step replaces the league file and the news, and writes a few
  // players in place, some past the file's end.
  auto step = [&](League& l, int k) {
    PlayerRdWr* p = l.GetPlayerFile();
    LeagueCheckpoint c(l);
    if (!c.Active()) return false;
    replaceFile(dir_ + "/lt.lge", "step " + std::to_string(k));
    if (k % 3 == 0) replaceFile(dir_ + "/lt.tmn", "news " + std::to_string(k));
    std::mt19937 draw((unsigned)k);
    for (int n = 0; n < 12; ++n) {
      const int id = PlayerRdWr::kFirstId + (int)(draw() % (20 + 3 * k));
      std::memset(p->Record(), (int)draw(), PlayerRdWr::kRecordSize);
      p->Record()[0] = (uint8_t)id;
      p->Record()[1] = (uint8_t)(id >> 8);
      if (p->Write() != PlayerRdWr::kRecordSize) return false;
    }
    return true;
  };
  auto open = [&](League& l) {
    l.LoadAllRosters();
    return l.GetPlayerFile() && l.GetPlayerFile()->IsOpen();
  };
  std::vector<std::map<std::string, std::string>> states{Folder()};
  const auto began = std::chrono::steady_clock::now();
  {
    League l(dir_.c_str(), "lt", 1);
    ASSERT_TRUE(open(l));
    for (int k = 1; k <= kSteps; ++k) {
      ASSERT_TRUE(step(l, k)) << k;
      states.push_back(Folder());
    }
  }
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  const int kills = std::getenv("RIDGEBACK_CHECKPOINT_KILLS") ? std::atoi(std::getenv("RIDGEBACK_CHECKPOINT_KILLS")) : 30;
  std::mt19937 when(7);
  std::set<int> reached;
  for (int kill = 0; kill < kills; ++kill) {
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(start, dir_);
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      League l(dir_.c_str(), "lt", 1);
      if (!open(l)) ::_exit(5);
      for (int k = 1; k <= kSteps; ++k) {
        if (!step(l, k)) ::_exit(3);
        const char b = (char)k;
        if (::write(done[1], &b, 1) != 1) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(done[1]);
    // The child's reads of the league come first: a kill falls in the work.
    std::this_thread::sleep_for(std::chrono::microseconds(when() % (2 * whole.count() + 1000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    int finished = 0;
    char b;
    while (::read(done[0], &b, 1) == 1) finished = b;
    ::close(done[0]);
    RestoreLeagueCheckpoint(dir_.c_str(), "lt");
    const auto now = Folder();
    int at = -1;
    for (int k = finished; k <= kSteps && at < 0; ++k)
      if (now == states[(size_t)k]) at = k;
    if (at < 0)
      for (const auto& [name, bytes] : now) {
        const auto was = states[(size_t)finished].find(name);
        if (was == states[(size_t)finished].end() || was->second != bytes) ADD_FAILURE() << name << " differs";
      }
    ASSERT_GE(at, 0) << "kill " << kill << ": the files are of no step from " << finished << " on";
    reached.insert(at);
  }
  std::filesystem::remove_all(start);
  std::printf("%d kills: the files of %zu different steps\n", kills, reached.size());
}

}  // namespace
