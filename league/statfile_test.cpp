#include "statfile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "headless.h"
#include "paths.h"
#include "testutil.h"

namespace {

using leaguetest::exists;

class StatfileTest : public leaguetest::WorkDir {};

StatisticRush Rush(int a, int y, int l, int t) {
  StatisticRush s;
  s.value[0] = (int16_t)a;
  s.value[1] = (int16_t)y;
  s.value[2] = (int16_t)l;
  s.value[3] = (int16_t)t;
  return s;
}

TEST_F(StatfileTest, AddingTheSameKeyTwiceCombines) {
  Statfile db(".", "lg");
  auto a = Rush(2, 5, 9, 1), b = Rush(3, 12, 7, 0);
  EXPECT_EQ(db.Add(a, 2, 500), 0);
  EXPECT_EQ(db.Add(b, 2, 500), 0);
  uint8_t rec[kStatRecordSize];
  ASSERT_EQ(db.GetRecord(2, 500, rec), 1);
  EXPECT_EQ(StatRecordWord(rec, 0), 2);
  EXPECT_EQ(StatRecordWord(rec, 1), 500);
  EXPECT_EQ(StatRecordValue(rec, 0), 5);
  EXPECT_EQ(StatRecordValue(rec, 1), 17);
  EXPECT_EQ(StatRecordValue(rec, 2), 9);
  EXPECT_EQ(StatRecordValue(rec, 3), 1);
  EXPECT_EQ(db.ReadStatList(nullptr, 2, 0), 1);
  GenList<Statistic> list(0, 1);
  EXPECT_EQ(db.ReadStatList(&list, 2, 0), 1);
  std::unique_ptr<Statistic> s(db.GetStatistic(2, 500));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetField(1), 17);
  EXPECT_EQ(db.GetStatistic(2, 0), nullptr);
  EXPECT_EQ(db.GetStatistic(2, 501), nullptr);
  EXPECT_EQ(db.GetRecord(2, 0, rec), 0);
}

TEST_F(StatfileTest, RecordsSurviveClosingAndOpening) {
  {
    Statfile db(".", "lg");
    auto a = Rush(1, 2, 3, 4);
    db.Add(a, 34, 7);
  }
  EXPECT_EQ(StatfilesOpen(), 0);
  EXPECT_TRUE(exists("lg.dat"));
  EXPECT_TRUE(exists("lg.idx"));
  Statfile db(".", "lg");
  uint8_t rec[kStatRecordSize];
  ASSERT_EQ(db.GetRecord(34, 7, rec), 1);
  EXPECT_EQ(StatRecordValue(rec, 3), 4);
  EXPECT_STREQ(db.KeptName(), "");
}

TEST_F(StatfileTest, ListsInIdOrderAndDeletesByType) {
  Statfile db(".", "lg");
  for (int id : {300, 100, 200}) {
    auto a = Rush(id, 0, 0, 0);
    db.Add(a, 3, (int16_t)id);
  }
  for (int t : {2, 4}) {
    auto a = Rush(1, 0, 0, 0);
    db.Add(a, (int16_t)t, 100);
  }
  GenList<Statistic> list(0, 1);
  ASSERT_EQ(db.ReadStatList(&list, 3, 0), 3);
  std::vector<int> ids;
  for (int16_t r = list.start(); r == 0; r = list.fwd()) ids.push_back(list.get()->id);
  EXPECT_EQ(ids, (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(db.ReadStatList(nullptr, 3, 200), 1);
  db.DeleteRange(3, 0);
  EXPECT_EQ(db.ReadStatList(nullptr, 3, 0), 0);
  EXPECT_EQ(db.ReadStatList(nullptr, 2, 0), 1);
  EXPECT_EQ(db.ReadStatList(nullptr, 4, 0), 1);
}

TEST_F(StatfileTest, ClearingTheSeasonKeepsAllProRecords) {
  Statfile db(".", "lg");
  auto a = Rush(1, 0, 0, 0);
  for (int t : {2, 34, 46, 47, 49, 66, 98, 132, 200, 215}) db.Add(a, (int16_t)t, 9);
  db.ClearSpan(1);
  std::vector<int> left;
  for (int t : {2, 34, 46, 47, 49, 66, 98, 132, 200, 215})
    if (db.ReadStatList(nullptr, (int16_t)t, 0)) left.push_back(t);
  EXPECT_EQ(left, (std::vector<int>{2, 47, 66, 98}));
  db.ClearSpan(0);
  db.ClearSpan(7);
  EXPECT_EQ(db.ReadStatList(nullptr, 2, 0), 0);
  EXPECT_EQ(db.ReadStatList(nullptr, 98, 0), 0);
  db.ClearSpan(2);
  EXPECT_EQ(db.ReadStatList(nullptr, 66, 0), 0);
  EXPECT_EQ(db.ReadStatList(nullptr, 47, 0), 1);
}

TEST(StatTypeForSpan, Table) {
  struct Case {
    int type, span, expected;
  };
  const Case cases[] = {
      {2, 1, 34},    {2, 0, 2},     {34, 2, 66},  {78, 0, 14},  {81, 1, 49},  {100, 1, 134}, {134, 0, 100},
      {181, 1, 215}, {164, 1, 198}, {215, 0, 181}, {164, 2, -1}, {100, 2, -1}, {216, 0, -1},  {147, 0, 113},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatTypeForSpan((int16_t)c.type, (int16_t)c.span), c.expected) << c.type << " span " << c.span;
}

TEST(MakeStatKey, HighByteFirst) {
  uint8_t key[4] = {};
  EXPECT_EQ(MakeStatKey(key, 0x0102, 0x0304), 4);
  EXPECT_EQ(key[0], 1);
  EXPECT_EQ(key[1], 2);
  EXPECT_EQ(key[2], 3);
  EXPECT_EQ(key[3], 4);
  EXPECT_EQ(MakeStatKey(key, 5, 0), 2);
}

TEST(SortStatistics, Codes) {
  auto make = [](int id, int f0, int f1, int f3, int f4) {
    auto* s = new Statistic;
    s->id = (int16_t)id;
    s->value[0] = (int16_t)f0;
    s->value[1] = (int16_t)f1;
    s->value[3] = (int16_t)f3;
    s->value[4] = (int16_t)f4;
    return s;
  };
  auto order = [](GenList<Statistic>& list) {
    std::vector<int> ids;
    for (int16_t r = list.start(); r == 0; r = list.fwd()) ids.push_back(list.get()->id);
    return ids;
  };
  {
    GenList<Statistic> list(0, 1);
    list.linkin(make(1, 9, 5, 5, 1));
    list.linkin(make(2, 1, 5, 5, 7));
    list.linkin(make(3, 0, 6, 0, 0));
    SortStatistics(&list, 33);
    EXPECT_EQ(order(list), (std::vector<int>{3, 2, 1}));  // field 4 before field 0
    SortStatistics(&list, 32);
    EXPECT_EQ(order(list), (std::vector<int>{3, 1, 2}));  // field 0 when 1 and 3 tie
  }
  {
    GenList<Statistic> list(0, 1);
    list.linkin(make(1, 5, 0, 0, 0));
    list.linkin(make(2, -1, 0, 0, 0));  // 65535 unsigned
    list.linkin(make(3, 7, 0, 0, 0));
    SortStatistics(&list, 0);
    EXPECT_EQ(order(list), (std::vector<int>{2, 3, 1}));
  }
}

// A pair whose data file is no data file cannot be rebuilt: it is kept
// under another name, the user is told, and the league goes on with empty
// statistics.
TEST_F(StatfileTest, DamagedPairIsKeptNotDeleted) {
  {
    Statfile db(".", "lg");
    auto a = Rush(1, 2, 3, 4);
    db.Add(a, 34, 7);
  }
  std::string idx = leaguetest::readFile("lg.idx");
  leaguetest::writeFile("lg.dat", "not a data file");
  size_t boxes = platform::headless::messageBoxes().size();
  {
    Statfile db(".", "lg");
    EXPECT_STREQ(db.KeptName(), ".\\lg_kept1");
    EXPECT_EQ(db.RepairedRecords(), -1);
    uint8_t rec[kStatRecordSize];
    EXPECT_EQ(db.GetRecord(34, 7, rec), 0);
    auto a = Rush(1, 0, 0, 0);
    EXPECT_EQ(db.Add(a, 2, 1), 0);
  }
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  const std::string& box = platform::headless::messageBoxes().back();
  EXPECT_NE(box.find("lg_kept1.dat"), std::string::npos) << box;
  EXPECT_NE(box.find("lg_kept1.idx"), std::string::npos) << box;
  EXPECT_EQ(leaguetest::readFile("lg_kept1.dat"), "not a data file");
  EXPECT_EQ(leaguetest::readFile("lg_kept1.idx"), idx);
  // A second failure does not overwrite the first kept pair.
  leaguetest::writeFile("lg.dat", "again");
  { Statfile db(".", "lg"); EXPECT_STREQ(db.KeptName(), ".\\lg_kept2"); }
  EXPECT_EQ(leaguetest::readFile("lg_kept1.dat"), "not a data file");
  EXPECT_EQ(leaguetest::readFile("lg_kept2.dat"), "again");
}

// One past the last byte a file of the pair uses, by its header (files
// grow ahead of what they use).
size_t UsedEnd(const std::string& file) {
  const auto* p = reinterpret_cast<const unsigned char*>(file.data() + 8);
  return (size_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24) + 1;
}

// An index that is cut, empty or no index, and a data file that ends inside
// a record, are rebuilt from the data file: every whole record stays, the
// user is told how many, and nothing is set aside.
TEST_F(StatfileTest, ADamagedIndexOrCutDataFileIsRebuiltNotSetAside) {
  struct Case {
    const char* name;
    void (*damage)(std::string& dat, std::string& idx);
    int kept;  // records left
  };
  const Case cases[] = {
      {"index cut inside its nodes", [](std::string&, std::string& idx) { idx.resize(UsedEnd(idx) / 2); }, 40},
      {"index cut to its header", [](std::string&, std::string& idx) { idx.resize(64); }, 40},
      {"index empty", [](std::string&, std::string& idx) { idx.clear(); }, 40},
      {"index not an index", [](std::string&, std::string& idx) { idx = "not an index"; }, 40},
      {"data file ends inside the last record",
       [](std::string& dat, std::string&) { dat.resize(UsedEnd(dat) - kStatRecordSize / 2); }, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::removeFile("lg.dat");
    platform::removeFile("lg.idx");
    {
      Statfile db(".", "lg");
      for (int id = 1; id <= 40; ++id) {
        auto a = Rush(id, 0, 0, 0);
        db.Add(a, 2, (int16_t)id);
      }
    }
    std::string dat = leaguetest::readFile("lg.dat"), idx = leaguetest::readFile("lg.idx");
    c.damage(dat, idx);
    leaguetest::writeFile("lg.dat", dat);
    leaguetest::writeFile("lg.idx", idx);
    size_t boxes = platform::headless::messageBoxes().size();
    {
      Statfile db(".", "lg");
      EXPECT_STREQ(db.KeptName(), "");
      EXPECT_EQ(db.RepairedRecords(), c.kept);
      ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
      const std::string& box = platform::headless::messageBoxes().back();
      EXPECT_NE(box.find("damaged"), std::string::npos) << box;
      EXPECT_NE(box.find(std::to_string(c.kept) + " records were kept"), std::string::npos) << box;
      uint8_t rec[kStatRecordSize];
      for (int id = 1; id <= c.kept; ++id) {
        ASSERT_EQ(db.GetRecord(2, (int16_t)id, rec), 1) << id;
        EXPECT_EQ(StatRecordValue(rec, 0), id);
      }
      // The rebuilt pair takes new records.
      auto b = Rush(99, 0, 0, 0);
      EXPECT_EQ(db.Add(b, 2, 99), 0);
    }
    EXPECT_FALSE(exists("lg_kept1.dat"));
    EXPECT_FALSE(exists("lg_kept1.idx"));
    // And opens again without a word.
    boxes = platform::headless::messageBoxes().size();
    Statfile db(".", "lg");
    EXPECT_EQ(platform::headless::messageBoxes().size(), boxes);
    uint8_t rec[kStatRecordSize];
    EXPECT_EQ(db.GetRecord(2, 99, rec), 1);
  }
}

// Runs body in a child process, which body ends with SIGKILL.
template <class F>
void killedAfter(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// A crash during an intake loses only what came after the last flush point;
// the pair opens without a word.
TEST_F(StatfileTest, ACrashLosesOnlyWhatCameAfterTheLastFlush) {
  killedAfter([] {
    Statfile db(".", "lg");
    auto a = Rush(1, 2, 3, 4);
    db.Add(a, 34, 7);
    db.Flush();
    auto b = Rush(5, 5, 5, 5);
    db.Add(b, 34, 7);
    db.Add(b, 34, 8);
    raise(SIGKILL);  // with the database open
  });
  EXPECT_TRUE(exists("lg.jnl"));
  size_t boxes = platform::headless::messageBoxes().size();
  Statfile db(".", "lg");
  EXPECT_EQ(platform::headless::messageBoxes().size(), boxes);
  EXPECT_STREQ(db.KeptName(), "");
  EXPECT_EQ(db.RepairedRecords(), -1);
  uint8_t rec[kStatRecordSize];
  ASSERT_EQ(db.GetRecord(34, 7, rec), 1);
  EXPECT_EQ(StatRecordValue(rec, 0), 1);
  EXPECT_EQ(db.GetRecord(34, 8, rec), 0);
  EXPECT_FALSE(exists("lg.jnl"));
}

// A pair a crash left open without its journal is rebuilt from its data
// file, and the user is told how many records were kept.
TEST_F(StatfileTest, APairLeftOpenIsRepairedNotSetAside) {
  {
    Statfile db(".", "lg");
    for (int id = 1; id <= 40; ++id) {
      auto a = Rush(id, 0, 0, 0);
      db.Add(a, 2, (int16_t)id);
    }
  }
  std::string dat = leaguetest::readFile("lg.dat"), idx = leaguetest::readFile("lg.idx");
  dat[56] = (char)255;  // the update flag of a pair being changed
  idx[56] = (char)255;
  idx.resize(idx.size() / 2);
  leaguetest::writeFile("lg.dat", dat);
  leaguetest::writeFile("lg.idx", idx);
  size_t boxes = platform::headless::messageBoxes().size();
  Statfile db(".", "lg");
  EXPECT_STREQ(db.KeptName(), "");
  EXPECT_EQ(db.RepairedRecords(), 40);
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  const std::string& box = platform::headless::messageBoxes().back();
  EXPECT_NE(box.find("repaired"), std::string::npos) << box;
  EXPECT_NE(box.find("40 records were kept"), std::string::npos) << box;
  uint8_t rec[kStatRecordSize];
  for (int id = 1; id <= 40; ++id) {
    ASSERT_EQ(db.GetRecord(2, (int16_t)id, rec), 1) << id;
    EXPECT_EQ(StatRecordValue(rec, 0), id);
  }
  EXPECT_EQ(db.ReadStatList(nullptr, 2, 0), 1);
  EXPECT_FALSE(exists("lg_kept1.dat"));
}

// A data file cut short keeps every whole record before the cut, at its
// last flush point, and is never set aside: also when the cut came after a
// crash whose journal still holds blocks on both sides of it (put back
// whole, they would grow the file over a hole of zeros read as records).
TEST_F(StatfileTest, ACutDataFileKeepsEveryRecordBeforeTheCut) {
  constexpr int kRecords = 1000;  // 20 KB: a journal block past the cut and one not journaled between
  auto at = [](int records) { return (size_t)(140 + records * kStatRecordSize); };  // after the header's slots
  struct Case {
    const char* name;
    bool crashed;  // changes after the last flush point, their journal left
    size_t cut;
    int kept;
  };
  const Case cases[] = {
      {"cut inside a record halfway", false, at(500) + 7, 500},
      {"cut inside a record halfway after a crash", true, at(500) + 7, 500},
      {"cut at a record's end after a crash", true, at(700), 700},
      {"cut inside the header's padding", false, 130, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"lg.dat", "lg.idx", "lg.jnl", "lg_kept1.dat", "lg_kept1.idx"}) platform::removeFile(f);
    {
      Statfile db(".", "lg");
      for (int id = 1; id <= kRecords; ++id) {
        auto a = Rush(id, 0, 0, 0);
        ASSERT_EQ(db.Add(a, 2, (int16_t)id), 0);
      }
    }
    if (c.crashed)
      killedAfter([] {
        Statfile db(".", "lg");
        auto b = Rush(5000, 0, 0, 0);
        for (int id = kRecords - 20; id <= kRecords; ++id) db.Add(b, 2, (int16_t)id);  // the file's last block
        for (int id = 1; id <= 50; ++id) db.Add(b, 3, (int16_t)id);                     // and past its end
        raise(SIGKILL);
      });
    EXPECT_EQ(exists("lg.jnl"), c.crashed);
    std::string dat = leaguetest::readFile("lg.dat");
    ASSERT_GT(dat.size(), c.cut);
    dat.resize(c.cut);
    leaguetest::writeFile("lg.dat", dat);
    size_t boxes = platform::headless::messageBoxes().size();
    {
      Statfile db(".", "lg");
      EXPECT_STREQ(db.KeptName(), "");
      EXPECT_EQ(db.RepairedRecords(), c.kept);
      ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
      const std::string& box = platform::headless::messageBoxes().back();
      EXPECT_NE(box.find(std::to_string(c.kept) + " records were kept"), std::string::npos) << box;
      EXPECT_EQ(DATENT(db.FileNumber()), c.kept);
      uint8_t rec[kStatRecordSize];
      for (int id = 1; id <= c.kept; ++id) {
        ASSERT_EQ(db.GetRecord(2, (int16_t)id, rec), 1) << id;
        EXPECT_EQ(StatRecordValue(rec, 0), id) << id;
      }
      EXPECT_EQ(db.GetRecord(2, (int16_t)(c.kept + 1), rec), 0);
      EXPECT_EQ(db.GetRecord(3, 1, rec), 0);
      auto d = Rush(77, 0, 0, 0);
      EXPECT_EQ(db.Add(d, 2, (int16_t)(kRecords + 1)), 0);
    }
    EXPECT_FALSE(exists("lg.jnl"));
    EXPECT_FALSE(exists("lg_kept1.dat"));
    boxes = platform::headless::messageBoxes().size();
    Statfile db(".", "lg");
    EXPECT_EQ(platform::headless::messageBoxes().size(), boxes);
    uint8_t rec[kStatRecordSize];
    ASSERT_EQ(db.GetRecord(2, (int16_t)(kRecords + 1), rec), 1);
    EXPECT_EQ(StatRecordValue(rec, 0), 77);
  }
}

// Two league objects of one league open one database: they share it (the
// engine never opens one file twice), and it closes with the last of them.
TEST_F(StatfileTest, OneDatabaseOpenTwiceIsShared) {
  auto first = std::make_unique<Statfile>(".", "lg");
  auto a = Rush(3, 0, 0, 0);
  ASSERT_EQ(first->Add(a, 2, 9), 0);
  auto second = std::make_unique<Statfile>(".", "LG");
  EXPECT_STREQ(second->KeptName(), "");
  EXPECT_EQ(second->FileNumber(), first->FileNumber());
  EXPECT_EQ(StatfilesOpen(), 2);
  uint8_t rec[kStatRecordSize];
  ASSERT_EQ(second->GetRecord(2, 9, rec), 1);
  auto b = Rush(4, 0, 0, 0);
  ASSERT_EQ(second->Add(b, 2, 9), 0);
  first.reset();
  ASSERT_EQ(second->GetRecord(2, 9, rec), 1);
  EXPECT_EQ(StatRecordValue(rec, 0), 7);
  second.reset();
  EXPECT_EQ(StatfilesOpen(), 0);
  EXPECT_FALSE(exists("lg.jnl"));
  EXPECT_FALSE(exists("lg_kept1.dat"));
  Statfile again(".", "lg");
  ASSERT_EQ(again.GetRecord(2, 9, rec), 1);
  EXPECT_EQ(StatRecordValue(rec, 0), 7);
}

TEST_F(StatfileTest, FourLeaguesOpenAtOnce) {
  std::vector<std::unique_ptr<Statfile>> dbs;
  for (int i = 0; i < kStatMaxOpen; ++i) {
    std::string name = "lg" + std::to_string(i);
    dbs.emplace_back(new Statfile(".", name.c_str()));
    auto a = Rush(i + 1, 0, 0, 0);
    EXPECT_EQ(dbs.back()->Add(a, 2, 10), 0);
  }
  EXPECT_EQ(StatfilesOpen(), kStatMaxOpen);
  for (int i = 0; i < kStatMaxOpen; ++i) {
    uint8_t rec[kStatRecordSize];
    ASSERT_EQ(dbs[i]->GetRecord(2, 10, rec), 1);
    EXPECT_EQ(StatRecordValue(rec, 0), i + 1);
  }
  // Closing one in the middle frees its slots for the next.
  dbs[1].reset();
  dbs[1].reset(new Statfile(".", "again"));
  EXPECT_EQ(dbs[1]->FileNumber(), 2);
  dbs.clear();
  EXPECT_EQ(StatfilesOpen(), 0);
}

// A second league whose pair is already on disk opens beside the first
// and keeps its records.
TEST_F(StatfileTest, AnExistingPairOpensBesideAnother) {
  auto a = Rush(5, 0, 0, 0);
  {
    Statfile earlier(".", "second");
    ASSERT_EQ(earlier.Add(a, 2, 11), 0);
  }
  Statfile first(".", "first");
  Statfile second(".", "second");
  EXPECT_NE(second.FileNumber(), first.FileNumber());
  EXPECT_STREQ(second.KeptName(), "");
  EXPECT_FALSE(exists("second_kept1.dat"));
  uint8_t rec[kStatRecordSize];
  ASSERT_EQ(second.GetRecord(2, 11, rec), 1);
  EXPECT_EQ(StatRecordValue(rec, 0), 5);
}

}  // namespace

