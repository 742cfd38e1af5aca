// Files written by one process and opened by another, and a process that
// ends without closing its files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "isam/isam_fixture.h"
#include "isam/treecheck.h"

using namespace isamtest;

namespace {

class Process : public Folder {};

// Runs body in a child process and returns its exit code.
template <class F>
int inChild(F body) {
  int status = childStatus(body);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int addRange(uint16_t from, uint16_t to) {
  for (uint16_t id = from; id <= to; ++id) {
    auto r = statRecord(3, id, (int16_t)id);
    if (ADDREC(0, r.data())) return 3;
  }
  return 0;
}

TEST_F(Process, WrittenClosedAndReopenedByAnotherProcess) {
  ASSERT_EQ(inChild([] {
              StatDb db;
              if (INTISAM(6, 4, 4) || CREIFIL(&db.def)) return 1;
              if (addRange(1, 2000)) return 2;
              return CLISAM() ? 4 : 0;
            }),
            0);
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(DATENT(0), 2000);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.keys, 2000u);
  std::vector<uint8_t> rec(20);
  auto k = statKey(3, 1234);
  ASSERT_EQ(EQLREC(1, k.data(), rec.data()), 0);
  EXPECT_EQ(u16(rec, 4), 1234);
  ASSERT_EQ(DELREC(0), 0);
  ASSERT_EQ(addRange(2001, 2500), 0);
  ASSERT_EQ(CLISAM(), 0);
  // And back the other way.
  ASSERT_EQ(inChild([] {
              StatDb db;
              if (INTISAM(6, 4, 4) || OPNIFIL(&db.def)) return 1;
              if (DATENT(0) != 2499 || !isam::checkTree(1).ok) return 2;
              std::vector<uint8_t> rec(20);
              auto k = statKey(3, 1234);
              if (EQLREC(1, k.data(), rec.data()) != 101) return 3;
              k = statKey(3, 2500);
              if (EQLREC(1, k.data(), rec.data()) != 0) return 4;
              return CLISAM() ? 5 : 0;
            }),
            0);
}

TEST_F(Process, AProcessThatEndsWithoutClosing) {
  ASSERT_EQ(inChild([] {
              StatDb db;
              if (INTISAM(6, 4, 4) || CREIFIL(&db.def) || CLIFIL(&db.def) || OPNIFIL(&db.def)) return 1;
              if (addRange(1, 300)) return 2;
              return 0;  // no CLISAM: the files keep their update flag
            }),
            0);
  EXPECT_EQ(readFile("stats.dat")[56], 255);
  EXPECT_EQ(readFile("stats.idx")[56], 255);
  // Without its journal the pair cannot be put back: it is refused.
  ASSERT_FALSE(readFile("stats.jnl").empty());
  ASSERT_EQ(std::remove("stats.jnl"), 0);
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  EXPECT_EQ(OPNIFIL(&db.def), 14);
  EXPECT_EQ(readFile("stats.dat")[56], 255);
  db.def.dataMode |= 0x4000;
  db.def.indexMode |= 0x4000;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(readFile("stats.dat")[56], 'R');
  EXPECT_EQ(readFile("stats.idx")[56], 'R');
  ASSERT_EQ(CLISAM(), 0);
}

}  // namespace
