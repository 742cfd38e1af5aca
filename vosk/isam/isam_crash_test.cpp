// Files that a crash interrupts: the journal puts them back at their last
// flush point, the repair builds a pair again from its data file, and the
// faults that used to lose or damage records without an error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "isam/isam_fixture.h"
#include "isam/treecheck.h"

using namespace isamtest;

namespace {

class Crash : public Folder {};

// Runs body in a child that kills itself when the body returns true, and
// returns whether it died by SIGKILL.
template <class F>
bool killedChild(F body) {
  int status = childStatus([&] {
    if (body()) raise(SIGKILL);
    return 3;
  });
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

int addRecords(int16_t datno, uint16_t type, uint16_t from, uint16_t to, int16_t value) {
  for (uint16_t id = from; id <= to; ++id) {
    auto r = statRecord(type, id, (int16_t)(value + id));
    if (int16_t e = ADDREC(datno, r.data())) return e;
  }
  return 0;
}

// The value 0 of the record with key (type, id), or -1 when there is none.
int valueOf(int16_t keyno, uint16_t type, uint16_t id) {
  std::vector<uint8_t> rec(20);
  auto k = statKey(type, id);
  if (EQLREC(keyno, k.data(), rec.data()) != 0) return -1;
  return (int16_t)u16(rec, 4);
}

int liveRecordsByPosition(int16_t datno) {
  std::vector<uint8_t> rec(20);
  int n = 0;
  for (int16_t e = FRSREC(datno, rec.data()); e == 0; e = NXTREC(datno, rec.data())) ++n;
  return n;
}

TEST_F(Crash, AKilledSessionComesBackAtItsLastFlushPoint) {
  ASSERT_TRUE(killedChild([] {
    StatDb db;
    if (INTISAM(6, 8, 4) || CREIFIL(&db.def)) return false;
    if (addRecords(0, 3, 1, 500, 0) || FLUSHFIL(0)) return false;
    // After the flush point: adds, rewrites and deletes whose pages the six
    // buffers write out long before any close.
    if (addRecords(0, 3, 501, 1200, 0)) return false;
    std::vector<uint8_t> rec(20);
    for (uint16_t id = 1; id <= 500; id += 3) {
      auto k = statKey(3, id);
      if (EQLREC(1, k.data(), rec.data())) return false;
      rec[4] ^= 0x40;
      if (RWTREC(0, rec.data())) return false;
      if (id % 2 && (EQLREC(1, k.data(), rec.data()) || DELREC(0))) return false;
    }
    return true;
  }));
  EXPECT_TRUE(exists("stats.jnl"));
  EXPECT_EQ(readFile("stats.dat")[56], 255);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_FALSE(exists("stats.jnl"));
  EXPECT_EQ(DATENT(0), 500);
  EXPECT_EQ(IDXENT(1), 500);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, 500u);
  for (uint16_t id = 1; id <= 1200; ++id) ASSERT_EQ(valueOf(1, 3, id), id <= 500 ? id : -1) << id;
  EXPECT_EQ(liveRecordsByPosition(0), 500);
  // The pair goes on from there and closes cleanly.
  ASSERT_EQ(addRecords(0, 4, 1, 300, 0), 0);
  ASSERT_EQ(CLISAM(), 0);
  EXPECT_FALSE(exists("stats.jnl"));
  EXPECT_EQ(readFile("stats.dat")[56], 0);
  EXPECT_EQ(readFile("stats.idx")[56], 0);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 800);
  EXPECT_TRUE(isam::checkTree(1).ok);
}

// A data file cut short after a crash: its journal holds blocks on both
// sides of the cut, and puts back only what the file still has. Grown
// again, the file would open over a hole of zeros that reads as records.
TEST_F(Crash, AJournalPutsBackOnlyWhatACutDataFileStillHas) {
  ASSERT_TRUE(killedChild([] {
    StatDb db;
    if (INTISAM(6, 8, 4) || CREIFIL(&db.def)) return false;
    if (addRecords(0, 3, 1, 1000, 0) || FLUSHFIL(0)) return false;
    // The first and the last records changed, and more added past the end.
    std::vector<uint8_t> rec(20);
    for (uint16_t id : {1, 2, 990, 1000}) {
      auto k = statKey(3, id);
      if (EQLREC(1, k.data(), rec.data())) return false;
      rec[4] ^= 0x40;
      if (RWTREC(0, rec.data())) return false;
    }
    return addRecords(0, 4, 1, 200, 0) == 0;  // the six buffers write the changes out
  }));
  ASSERT_TRUE(exists("stats.jnl"));
  std::vector<uint8_t> dat = readFile("stats.dat");
  const size_t cut = 140 + 500 * 20 + 7;  // inside record 501
  ASSERT_GT(dat.size(), cut);
  dat.resize(cut);
  writeFile("stats.dat", dat);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  EXPECT_EQ(OPNIFIL(&db.def), 13);
  EXPECT_FALSE(exists("stats.jnl"));
  EXPECT_EQ(readFile("stats.dat").size(), cut);
  int32_t kept = -1, dropped = -1;
  ASSERT_EQ(REPAIRIFIL(&db.def, &kept, &dropped), 0);
  EXPECT_EQ(kept, 500);
  EXPECT_EQ(dropped, 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, 500u);
  // As at the flush point, the change to records 1 and 2 undone.
  for (uint16_t id = 1; id <= 1000; ++id) ASSERT_EQ(valueOf(1, 3, id), id <= 500 ? id : -1) << id;
  EXPECT_EQ(valueOf(1, 4, 1), -1);
  EXPECT_EQ(liveRecordsByPosition(0), 500);
}

// Kills at random moments of a worker that adds a batch and makes a flush
// point, again and again: each time the pair opens at one of the two flush
// points around the kill, never anything between them.
TEST_F(Crash, KillsAtRandomMomentsNeverLeaveAStateBetweenFlushPoints) {
  std::mt19937 random(18);
  int committed = 0;  // batches the pair is known to hold
  for (int round = 0; round < 12; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      StatDb db;
      if (INTISAM(6, 8, 4)) _exit(1);
      if (OPNIFIL(&db.def) && CREIFIL(&db.def)) _exit(2);
      for (int batch = (int)DATENT(0) / 40;; ++batch) {
        // The ids are 16-bit: once a fast worker has taken them all, the
        // kills meet rewrites and flush points alone.
        const bool full = batch * 40 + 40 > 65535;
        if (!full && addRecords(0, 5, (uint16_t)(batch * 40 + 1), (uint16_t)(batch * 40 + 40), 7)) _exit(4);
        // Rewrites of older records touch pages the journal must keep.
        std::vector<uint8_t> rec(20);
        auto k = statKey(5, (uint16_t)(batch * 13 % (full ? (int)DATENT(0) : batch * 40 + 40) + 1));
        if (EQLREC(1, k.data(), rec.data()) == 0) RWTREC(0, rec.data());
        if (FLUSHFIL(0)) _exit(5);
      }
    }
    timespec wait{0, (long)(random() % 30000000)};
    nanosleep(&wait, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "worker ended by itself: " << WEXITSTATUS(status);
    if (!exists("stats.dat")) continue;  // killed before the pair was made
    ASSERT_EQ(INTISAM(6, 8, 4), 0);
    StatDb db;
    ASSERT_EQ(OPNIFIL(&db.def), 0) << "round " << round;
    int count = DATENT(0);
    EXPECT_EQ(count % 40, 0) << "round " << round;
    EXPECT_GE(count / 40, committed);
    committed = count / 40;
    isam::TreeReport r = isam::checkTree(1);
    ASSERT_TRUE(r.ok) << r.problem;
    ASSERT_EQ(r.keys, (uint32_t)count);
    // The value is a 16-bit field: past 32760 records it reads back negative.
    for (int id = 1; id <= count + 40 && id <= 65535; ++id)
      ASSERT_EQ(valueOf(1, 5, (uint16_t)id), id <= count ? (int16_t)(7 + id) : -1);
    ASSERT_EQ(CLISAM(), 0);
  }
}

// A pair whose journal belongs to a session that is still running is not
// put back under it.
TEST_F(Crash, ASessionStillRunningIsNotUndone) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  if (pid == 0) {
    StatDb db;
    if (INTISAM(6, 8, 4) || CREIFIL(&db.def) || FLUSHFIL(0) || addRecords(0, 3, 1, 200, 0)) _exit(1);
    char c = 1;
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
    _exit(CLISAM() ? 3 : 0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_TRUE(exists("stats.jnl"));
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  EXPECT_EQ(OPNIFIL(&db.def), 14);
  EXPECT_TRUE(exists("stats.jnl"));
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 200);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

// A journal writes only into the files it was found for: one copied beside
// another pair, or naming any other file, is refused and left alone.
TEST_F(Crash, AJournalTouchesNoFileButItsOwn) {
  ASSERT_TRUE(killedChild([] {
    StatDb a("a"), b("b", 2);
    if (INTISAM(6, 8, 4) || CREIFIL(&a.def) || CREIFIL(&b.def) || CLIFIL(&b.def) || FLUSHFIL(0)) return false;
    return addRecords(0, 3, 1, 900, 0) == 0;
  }));
  std::vector<uint8_t> journal = readFile("a.jnl"), adat = readFile("a.dat"), bdat = readFile("b.dat");
  ASSERT_FALSE(journal.empty());
  writeFile("b.jnl", journal);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb b("b");
  EXPECT_EQ(OPNIFIL(&b.def), 14);
  EXPECT_EQ(readFile("a.dat"), adat);
  EXPECT_EQ(readFile("b.dat"), bdat);
  EXPECT_TRUE(exists("b.jnl"));
  ASSERT_EQ(std::remove("b.jnl"), 0);
  ASSERT_EQ(OPNIFIL(&b.def), 0);
  StatDb a("a", 2);
  ASSERT_EQ(OPNIFIL(&a.def), 0);
  EXPECT_EQ(DATENT(2), 0);
  EXPECT_TRUE(isam::checkTree(3).ok);
}

// ---------------------------------------------------------------- repair

struct Built {
  std::map<int, int> live;  // id -> value
};

// A pair of 3000 records of which every seventh was deleted again.
Built buildAndClose() {
  Built b;
  StatDb db;
  EXPECT_EQ(INTISAM(6, 8, 4), 0);
  EXPECT_EQ(CREIFIL(&db.def), 0);
  for (int id = 1; id <= 3000; ++id) {
    auto r = statRecord(7, (uint16_t)id, (int16_t)(id * 3));
    EXPECT_EQ(ADDREC(0, r.data()), 0);
    b.live[id] = id * 3;
  }
  std::vector<uint8_t> rec(20);
  for (int id = 7; id <= 3000; id += 7) {
    auto k = statKey(7, (uint16_t)id);
    EXPECT_EQ(EQLREC(1, k.data(), rec.data()), 0);
    EXPECT_EQ(DELREC(0), 0);
    b.live.erase(id);
  }
  EXPECT_EQ(CLISAM(), 0);
  return b;
}

void expectPair(const Built& b) {
  EXPECT_EQ(DATENT(0), (int32_t)b.live.size());
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, b.live.size());
  for (int id = 1; id <= 3000; ++id) {
    auto it = b.live.find(id);
    ASSERT_EQ(valueOf(1, 7, (uint16_t)id), it == b.live.end() ? -1 : it->second) << id;
  }
  EXPECT_EQ(liveRecordsByPosition(0), (int)b.live.size());
}

TEST_F(Crash, RepairOfAPairWhoseIndexWasCutInHalf) {
  Built b = buildAndClose();
  std::vector<uint8_t> idx = readFile("stats.idx");
  std::vector<uint8_t> dat = readFile("stats.dat");
  idx.resize(idx.size() / 2);
  writeFile("stats.idx", idx);
  dat[56] = 255;  // as a crash leaves it
  writeFile("stats.dat", dat);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  EXPECT_NE(OPNIFIL(&db.def), 0);
  int32_t kept = -1, dropped = -1;
  ASSERT_EQ(REPAIRIFIL(&db.def, &kept, &dropped), 0);
  EXPECT_EQ(kept, (int32_t)b.live.size());
  EXPECT_EQ(dropped, 0);
  EXPECT_FALSE(exists("stats.dat.tmp"));
  EXPECT_FALSE(exists("stats.idx.tmp"));
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  expectPair(b);
  // The deleted slots are chained again: new records take them first.
  uint32_t end = (uint32_t)GETFIL(0, 10);
  auto r = statRecord(8, 1, 1);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  EXPECT_LT((uint32_t)GETCURP(0), end);
  ASSERT_EQ(CLISAM(), 0);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_TRUE(isam::checkTree(1).ok);
}

TEST_F(Crash, RepairOfAPairLeftOpenWithoutItsJournal) {
  ASSERT_TRUE(killedChild([] {
    StatDb db;
    if (INTISAM(6, 8, 4) || CREIFIL(&db.def) || FLUSHFIL(0)) return false;
    if (addRecords(0, 9, 1, 2500, 0)) return false;
    // Reading the first records again sends every changed page to the files.
    for (uint16_t id = 1; id <= 400; ++id)
      if (valueOf(1, 9, id) != id) return false;
    return true;
  }));
  ASSERT_EQ(std::remove("stats.jnl"), 0);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(OPNIFIL(&db.def), 14);
  int32_t kept = -1, dropped = -1;
  ASSERT_EQ(REPAIRIFIL(&db.def, &kept, &dropped), 0);
  EXPECT_EQ(kept, 2500);
  EXPECT_EQ(dropped, 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, 2500u);
  for (uint16_t id = 1; id <= 2500; ++id) ASSERT_EQ(valueOf(1, 9, id), id);
  EXPECT_EQ(liveRecordsByPosition(0), 2500);
}

TEST_F(Crash, RepairKeepsTheFirstOfTwoRecordsWithOneKey) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(addRecords(0, 2, 1, 50, 0), 0);
  // A second record of key (2, 5) written past the index, as an add cut
  // short between its record and its key can leave it.
  int32_t pos = NEWREC(0);
  ASSERT_NE(pos, 0);
  auto twin = statRecord(2, 5, 999);
  ASSERT_EQ(WRTREC(0, pos, twin.data()), 0);
  ASSERT_EQ(CLISAM(), 0);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  int32_t kept = -1, dropped = -1;
  ASSERT_EQ(REPAIRIFIL(&db.def, &kept, &dropped), 0);
  EXPECT_EQ(kept, 50);
  EXPECT_EQ(dropped, 1);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(valueOf(1, 2, 5), 5);
  EXPECT_EQ(DATENT(0), 50);
  EXPECT_EQ(liveRecordsByPosition(0), 50);
  EXPECT_TRUE(isam::checkTree(1).ok);
}

TEST_F(Crash, RepairRefusesWhatItCannotRebuild) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  int32_t kept = -1;
  EXPECT_EQ(REPAIRIFIL(&db.def, &kept, nullptr), 12);  // no data file
  writeFile("stats.dat", std::vector<uint8_t>(300, 7));
  writeFile("stats.idx", {1, 2, 3});
  EXPECT_EQ(REPAIRIFIL(&db.def, &kept, nullptr), 43);
  std::vector<uint8_t> header(100, 0);
  writeFile("stats.dat", header);
  EXPECT_EQ(REPAIRIFIL(&db.def, &kept, nullptr), 13);
  // Nothing was replaced.
  EXPECT_EQ(readFile("stats.dat"), header);
  EXPECT_EQ(readFile("stats.idx"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(kept, -1);
  // An open pair is not rebuilt under itself.
  std::remove("stats.dat");
  std::remove("stats.idx");
  ASSERT_EQ(CREIFIL(&db.def), 0);
  EXPECT_EQ(REPAIRIFIL(&db.def, &kept, nullptr), 46);
  StatDb other("stats", 2);
  EXPECT_EQ(REPAIRIFIL(&other.def, &kept, nullptr), 46);
}

// ---------------------------------------------------------------- faults

// Keys of 120 bytes in 512-byte nodes: three to a node, so the tree grows a
// level every few thousand keys. The add that would pass the deepest level
// the searches walk is refused, and the index stays readable.
TEST_F(Crash, AnAddThatWouldMakeTheTreeTooDeepIsRefusedBeforeAnyWrite) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  ASSERT_EQ(CREIDX(0, "deep.idx", 120, 0, 1, 0, 0, 0), 0);
  std::vector<uint8_t> key(120, 'k');
  auto keyOf = [&](uint32_t i) {
    for (int b = 0; b < 4; ++b) key[b] = (uint8_t)(i >> (24 - 8 * b));
    return key.data();
  };
  uint32_t added = 0;
  int16_t e = 0;
  while (added < 200000 && (e = ADDKEY(0, keyOf(added + 1), (int32_t)(added + 1) * 16, 0)) == 0) ++added;
  ASSERT_EQ(e, 69);
  EXPECT_GT(added, 1000u);
  ASSERT_EQ(FLUSHFIL(0), 0);
  std::vector<uint8_t> before = readFile("deep.idx");
  EXPECT_EQ(ADDKEY(0, keyOf(added + 1), (int32_t)(added + 1) * 16, 0), 69);
  ASSERT_EQ(FLUSHFIL(0), 0);
  EXPECT_EQ(readFile("deep.idx"), before);
  EXPECT_EQ(IDXENT(0), (int32_t)added);
  isam::TreeReport r = isam::checkTree(0);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.depth, 11u);
  std::vector<uint8_t> found(120);
  for (uint32_t i = 1; i <= added; i += 97) {
    std::vector<uint8_t> k(keyOf(i), keyOf(i) + 116);
    k.resize(120, 0);
    ASSERT_EQ(GTEKEY(0, k.data(), found.data()), (int32_t)i * 16) << i;
  }
  ASSERT_EQ(CLISAM(), 0);
}

TEST_F(Crash, OneFileIsNotOpenedUnderTwoSlots) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  ASSERT_EQ(link("stats.dat", "alias.dat"), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  StatDb again("stats", 2);
  EXPECT_EQ(OPNIFIL(&again.def), 46);
  for (const char* name : {"stats.dat", "./stats.dat", "alias.dat", "stats.idx"}) EXPECT_EQ(OPNFIL(4, name, 0), 46) << name;
  // Both slots adding to one file lost half the records without an error;
  // now the first keeps them all.
  EXPECT_EQ(addRecords(0, 3, 1, 200, 0), 0);
  ASSERT_EQ(CLISAM(), 0);
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 200);
}

TEST_F(Crash, ADataFileShorterThanItsLogicalEndIsRefused) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(addRecords(0, 3, 1, 100, 0), 0);
  ASSERT_EQ(CLISAM(), 0);
  const std::vector<uint8_t> dat = readFile("stats.dat");
  uint32_t logical = u32(dat, 8) + 1;  // 140 + 100 records
  ASSERT_EQ(logical, 140u + 100 * 20);
  struct Case {
    size_t size;
    int16_t code;
  } cases[] = {{logical, 0}, {dat.size(), 0}, {logical - 1, 13}, {logical - 20, 13}, {141, 13}, {140, 13}, {129, 13}};
  for (const Case& c : cases) {
    std::vector<uint8_t> cut(dat.begin(), dat.begin() + (long)c.size);
    writeFile("stats.dat", cut);
    ASSERT_EQ(INTISAM(6, 8, 4), 0);
    EXPECT_EQ(OPNIFIL(&db.def), c.code) << c.size;
    EXPECT_EQ(OPNFIL(4, "stats.dat", 0), c.code == 0 ? 46 : c.code) << c.size;
    CLISAM();
  }
}

TEST_F(Crash, AnInterruptedCreationLeavesNothingHalfMade) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  // Killed before the files took their names: only temporary files.
  writeFile("stats.dat.tmp", {1, 2, 3});
  writeFile("stats.idx.tmp", {4, 5});
  ASSERT_EQ(CREIFIL(&db.def), 0);
  EXPECT_FALSE(exists("stats.dat.tmp"));
  EXPECT_FALSE(exists("stats.idx.tmp"));
  ASSERT_EQ(CLIFIL(&db.def), 0);
  // Killed between the two names: an empty new index without its data file.
  ASSERT_EQ(std::remove("stats.dat"), 0);
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(addRecords(0, 3, 1, 10, 0), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  // An index that holds keys is never taken for such a one.
  ASSERT_EQ(std::rename("stats.dat", "kept.dat"), 0);
  EXPECT_EQ(CREIFIL(&db.def), 18);
  EXPECT_FALSE(exists("stats.dat"));
  ASSERT_EQ(std::rename("kept.dat", "stats.dat"), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 10);
  ASSERT_EQ(CLISAM(), 0);
  // And killed at random moments while making pairs one after another:
  // every name either opens as a whole pair or can be made again.
  std::mt19937 random(5);
  for (int round = 0; round < 8; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      if (INTISAM(6, 8, 4)) _exit(1);
      for (int n = 0;; ++n) {
        std::string name = "r" + std::to_string(round) + "_" + std::to_string(n % 40);
        StatDb d(name.c_str());
        if (CREIFIL(&d.def) == 0) CLIFIL(&d.def);
      }
    }
    timespec wait{0, (long)(random() % 20000000)};
    nanosleep(&wait, nullptr);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(INTISAM(6, 8, 4), 0);
    for (int n = 0; n < 40; ++n) {
      std::string name = std::string("r").append(std::to_string(round)).append("_").append(std::to_string(n));
      StatDb d(name.c_str());
      if (exists(name + ".dat")) EXPECT_EQ(OPNIFIL(&d.def), 0) << name;
      else EXPECT_EQ(CREIFIL(&d.def), 0) << name;
      CLIFIL(&d.def);
    }
    ASSERT_EQ(CLISAM(), 0);
  }
}

// Write-through files are on disk, whole, when each call returns.
TEST_F(Crash, WriteThroughLeavesNoCachedChangeBehind) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  db.def.dataMode |= ISAM_WRITETHRU;
  db.def.indexMode |= ISAM_WRITETHRU;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  std::vector<uint8_t> rec(20);
  for (int step = 0; step < 400; ++step) {
    uint16_t id = (uint16_t)(step * 37 % 300 + 1);
    auto k = statKey(3, id);
    if (EQLREC(1, k.data(), rec.data()) == 0) {
      if (step % 3 == 0) ASSERT_EQ(DELREC(0), 0);
      else {
        rec[4] ^= 1;
        ASSERT_EQ(RWTREC(0, rec.data()), 0);
      }
    } else {
      auto r = statRecord(3, id, (int16_t)step);
      ASSERT_EQ(ADDREC(0, r.data()), 0);
    }
    if (step % 50 != 49) continue;
    std::vector<uint8_t> dat = readFile("stats.dat"), idx = readFile("stats.idx");
    EXPECT_FALSE(exists("stats.jnl"));
    ASSERT_EQ(FLUSHFIL(0), 0);
    EXPECT_EQ(readFile("stats.dat"), dat) << step;
    EXPECT_EQ(readFile("stats.idx"), idx) << step;
  }
  int32_t count = DATENT(0);
  std::vector<uint8_t> dat = readFile("stats.dat"), idx = readFile("stats.idx");
  EXPECT_EQ(dat[56], 0);
  // What is on disk is a whole pair another process can open.
  writeFile("copy.dat", dat);
  writeFile("copy.idx", idx);
  pid_t pid = fork();
  if (pid == 0) {
    CLISAM();
    StatDb copy("copy");
    if (INTISAM(6, 8, 4) || OPNIFIL(&copy.def)) _exit(1);
    if (DATENT(0) != count || !isam::checkTree(1).ok || isam::checkTree(1).keys != (uint32_t)count) _exit(2);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
}

// A change that cannot be written (here: its journal cannot be made) is
// reported, not taken for done.
TEST_F(Crash, AChangeThatCannotBeWrittenIsReported) {
  ASSERT_EQ(INTISAM(6, 8, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(addRecords(0, 3, 1, 10, 0), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  std::vector<uint8_t> dat = readFile("stats.dat"), idx = readFile("stats.idx");
  ASSERT_EQ(mkdir("stats.jnl", 0777), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  auto r = statRecord(3, 11, 1);
  EXPECT_NE(ADDREC(0, r.data()), 0);
  std::vector<uint8_t> rec(20);
  auto k = statKey(3, 4);
  ASSERT_EQ(EQLREC(1, k.data(), rec.data()), 0);
  EXPECT_NE(DELREC(0), 0);
  CLIFIL(&db.def);
  EXPECT_EQ(readFile("stats.dat"), dat);
  EXPECT_EQ(readFile("stats.idx"), idx);
  ASSERT_EQ(rmdir("stats.jnl"), 0);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 10);
  EXPECT_TRUE(isam::checkTree(1).ok);
}

}  // namespace
