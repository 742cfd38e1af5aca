// Work that changes several files of a league: a run stopped inside it
// leaves the files as they were before it once the league is read again; a
// run that finished it keeps what it did.
#include "checkpoint.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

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

}  // namespace
