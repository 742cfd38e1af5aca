// The index tree at the level of nodes: split points, fill, freed leaves and
// the free chain, member checks, walks, bulk loading and estimates, resources
// and the status log.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "isam/engine.h"
#include "isam/isam_fixture.h"
#include "isam/treecheck.h"

using namespace isamtest;

namespace {

class Tree : public Folder {
 protected:
  // A data file in slot 0 and a 4-byte-key index in slot 1, as the statistics use.
  void make(int16_t keyType = 0) {
    ASSERT_EQ(INTREE(6, 4, 4), 0);
    ASSERT_EQ(CREDAT(0, "t.dat", 20, 4096, 0), 0);
    ASSERT_EQ(CREIDX(1, "t.idx", 4, keyType, 0, 0, 4096, 0), 0);
  }
  static std::vector<uint8_t> key(uint32_t v) {
    return {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
  }
  void add(uint32_t v, int16_t mode = 0) {
    auto k = key(v);
    ASSERT_EQ(ADDKEY(1, k.data(), (int32_t)(140 + 20 * v), mode), 0) << v;
  }
  // Entry counts of the leaves from left to right.
  std::vector<int> leafCounts() {
    std::vector<int> out;
    uint8_t k[4];
    if (!FRSKEY(1, k)) return out;
    uint32_t pos = isam::eng.files[1].curNode;
    // Back to the leftmost leaf, then along the right links.
    const uint8_t* n;
    while (true) {
      EXPECT_EQ(isam::getNode(1, pos, &n), 0);
      if (isam::rd32(n + 4) == 0) break;
      pos = isam::rd32(n + 4);
    }
    while (pos) {
      EXPECT_EQ(isam::getNode(1, pos, &n), 0);
      out.push_back(isam::rd16(n + 8));
      pos = isam::rd32(n);
    }
    return out;
  }
  void expectSound() {
    isam::TreeReport r = isam::checkTree(1);
    EXPECT_TRUE(r.ok) << r.problem;
  }
};

TEST_F(Tree, LeafSplitsWhenItsSixtyFirstKeyArrives) {
  make();
  for (uint32_t v = 1; v <= 60; ++v) add(v);
  EXPECT_EQ(leafCounts(), std::vector<int>{60});
  EXPECT_EQ(isam::checkTree(1).depth, 1u);
  add(61);
  EXPECT_EQ(leafCounts(), (std::vector<int>{31, 30}));
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.depth, 2u);
  EXPECT_EQ(r.inner, 1u);
  ASSERT_EQ(CLSFIL(1, 0), 0);
  // On disk: the first leaf at 512 with the old root's high key now its last
  // key; the new leaf at 1024; the inner root at 1536 with two entries.
  auto b = readFile("t.idx");
  ASSERT_EQ(b.size(), 4096u);
  EXPECT_EQ(u32(b, 28), 1536u);
  EXPECT_EQ(u32(b, 72), 512u);
  EXPECT_EQ(u32(b, 24), 61u);
  EXPECT_EQ(u32(b, 8), 2047u);
  auto node = [&](uint32_t p) { return std::vector<uint8_t>(b.begin() + p, b.begin() + p + 512); };
  auto l = node(512), r2 = node(1024), root = node(1536);
  EXPECT_EQ(u32(l, 0), 1024u);
  EXPECT_EQ(u32(l, 4), 0u);
  EXPECT_EQ(u16(l, 8), 31);
  EXPECT_EQ(u16(l, 10), 248);
  EXPECT_EQ(l[17], 1);
  EXPECT_EQ(std::vector<uint8_t>(l.begin() + 18 + 484, l.begin() + 18 + 488), key(31));
  EXPECT_EQ(u32(l, 18), 140u + 20);  // first entry: position, then key
  EXPECT_EQ(std::vector<uint8_t>(l.begin() + 22, l.begin() + 26), key(1));
  EXPECT_EQ(u32(r2, 0), 0u);
  EXPECT_EQ(u32(r2, 4), 512u);
  EXPECT_EQ(u16(r2, 8), 30);
  EXPECT_EQ(std::vector<uint8_t>(r2.begin() + 18 + 484, r2.begin() + 18 + 488), std::vector<uint8_t>(4, 0xFF));
  EXPECT_EQ(root[17], 0);
  EXPECT_EQ(u16(root, 8), 2);
  EXPECT_EQ(u32(root, 18), 512u);
  EXPECT_EQ(std::vector<uint8_t>(root.begin() + 22, root.begin() + 26), key(31));
  EXPECT_EQ(u32(root, 26), 1024u);
  EXPECT_EQ(std::vector<uint8_t>(root.begin() + 30, root.begin() + 34), std::vector<uint8_t>(4, 0xFF));
}

TEST_F(Tree, SplitPointsOfTheAddModes) {
  make();
  for (uint32_t v = 1; v <= 600; ++v) add(v, 1);
  std::vector<int> c = leafCounts();
  ASSERT_GT(c.size(), 5u);
  for (size_t i = 0; i + 1 < c.size(); ++i) EXPECT_EQ(c[i], 52) << i;  // six sevenths of 61
  expectSound();
  CLSFIL(1, 0);
  std::remove("t.idx");
  ASSERT_EQ(CREIDX(1, "t.idx", 4, 0, 0, 0, 4096, 0), 0);
  for (uint32_t v = 600; v >= 1; --v) add(v, 2);
  c = leafCounts();
  for (size_t i = 1; i < c.size(); ++i) EXPECT_EQ(c[i], 52) << i;  // 61 / 7 + 1 stay on the left
  expectSound();
}

TEST_F(Tree, EmptiedLeafBetweenNeighboursIsFreedAndReused) {
  make();
  for (uint32_t v = 1; v <= 92; ++v) add(v);  // leaves of 31, 31, 30
  ASSERT_EQ(leafCounts(), (std::vector<int>{31, 31, 30}));
  for (uint32_t v = 32; v <= 62; ++v) {
    auto k = key(v);
    ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0);
  }
  EXPECT_EQ(leafCounts(), (std::vector<int>{31, 30}));
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.freeNodes, 1u);
  const isam::Slot& s = isam::eng.files[1];
  EXPECT_EQ(s.hdr.freeHead, 1024u);
  const uint8_t* n;
  ASSERT_EQ(isam::getNode(1, 1024, &n), 0);
  EXPECT_EQ(isam::rd32(n + 4), 0xFFFFFFFFu);
  EXPECT_EQ(isam::rd32(n), 0u);
  // The neighbours point at each other.
  ASSERT_EQ(isam::getNode(1, 512, &n), 0);
  EXPECT_EQ(isam::rd32(n), 2048u);
  ASSERT_EQ(isam::getNode(1, 2048, &n), 0);
  EXPECT_EQ(isam::rd32(n + 4), 512u);
  // The next split takes the freed node back.
  for (uint32_t v = 100; v <= 131; ++v) add(v);
  EXPECT_EQ(isam::eng.files[1].hdr.freeHead, 0u);
  expectSound();
  // The leftmost and rightmost leaves stay even when emptied.
  for (uint32_t v = 1; v <= 31; ++v) {
    auto k = key(v);
    ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0);
  }
  std::vector<int> c = leafCounts();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front(), 0);
  uint8_t k[4];
  ASSERT_NE(FRSKEY(1, k), 0);
  EXPECT_EQ(std::vector<uint8_t>(k, k + 4), key(63));
  expectSound();
}

// Deleting a wide middle range empties whole inner nodes: they are freed,
// their left neighbours take over their links, and their parents lose them.
TEST_F(Tree, EmptiedInnerNodesLeaveTheTree) {
  make();
  for (uint32_t v = 1; v <= 12000; ++v) add(v);
  isam::TreeReport before = isam::checkTree(1);
  ASSERT_TRUE(before.ok) << before.problem;
  ASSERT_GE(before.depth, 3u);
  for (uint32_t v = 1500; v <= 11000; ++v) {
    auto k = key(v);
    ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0) << v;
    if (v % 500 == 0) {
      isam::TreeReport r = isam::checkTree(1);
      ASSERT_TRUE(r.ok) << v << ": " << r.problem;
    }
  }
  isam::TreeReport after = isam::checkTree(1);
  ASSERT_TRUE(after.ok) << after.problem;
  EXPECT_LT(after.inner, before.inner);
  EXPECT_GT(after.freeNodes, 300u);
  uint8_t f[4];
  ASSERT_EQ(GTEKEY(1, key(1500).data(), f), 140 + 20 * 11001);
  ASSERT_EQ(LTKEY(1, key(11001).data(), f), 140 + 20 * 1499);
  int n = 0;
  for (int32_t p = FRSKEY(1, f); p; p = NXTKEY(1, f)) ++n;
  EXPECT_EQ(n, 12000 - 9501);
  // Everything but the two ends, then the freed nodes come back into use.
  for (uint32_t v = 2; v <= 11999; ++v) {
    if (v >= 1500 && v <= 11000) continue;
    auto k = key(v);
    ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0) << v;
  }
  expectSound();
  EXPECT_EQ(IDXENT(1), 2);
  uint32_t freeBefore = isam::checkTree(1).freeNodes;
  for (uint32_t v = 5000; v <= 7000; ++v) add(v);
  expectSound();
  EXPECT_LT(isam::checkTree(1).freeNodes, freeBefore);
  EXPECT_EQ(IDXENT(1), 2003);
}

TEST_F(Tree, NoReuseKeepsEmptiedLeaves) {
  make(0x10);
  for (uint32_t v = 1; v <= 92; ++v) add(v);
  for (uint32_t v = 32; v <= 62; ++v) {
    auto k = key(v);
    ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0);
  }
  EXPECT_EQ(leafCounts(), (std::vector<int>{31, 0, 30}));
  expectSound();
}

TEST_F(Tree, KeySearchesAcrossLeaves) {
  make();
  for (uint32_t v = 10; v <= 2000; v += 10) add(v);
  struct Case {
    int32_t (*call)(int16_t, void*, void*);
    uint32_t target;
    uint32_t want;  // 0: none
  } cases[] = {
      {GTEKEY, 15, 20}, {GTEKEY, 20, 20}, {GTKEY, 20, 30}, {GTKEY, 2000, 0}, {LTEKEY, 25, 20},
      {LTEKEY, 5, 0},   {LTKEY, 20, 10},  {LTKEY, 10, 0},   {GTEKEY, 1995, 2000}, {LTKEY, 0xFFFFFFFF, 2000},
  };
  for (const Case& c : cases) {
    auto t = key(c.target);
    uint8_t f[4] = {};
    int32_t pos = c.call(1, t.data(), f);
    if (c.want == 0) {
      EXPECT_EQ(pos, 0) << c.target;
    } else {
      EXPECT_EQ(pos, (int32_t)(140 + 20 * c.want)) << c.target;
      EXPECT_EQ(std::vector<uint8_t>(f, f + 4), key(c.want));
    }
  }
  auto t = key(310);
  EXPECT_EQ(EQLKEY(1, t.data()), 140 + 20 * 310);
  t = key(311);
  EXPECT_EQ(EQLKEY(1, t.data()), 0);
  EXPECT_EQ(ISAM_ERROR, 0);
  // Every key once forwards and backwards.
  uint8_t f[4];
  int n = 0;
  for (int32_t p = FRSKEY(1, f); p; p = NXTKEY(1, f)) ++n;
  EXPECT_EQ(n, 200);
  n = 0;
  for (int32_t p = LSTKEY(1, f); p; p = PRVKEY(1, f)) ++n;
  EXPECT_EQ(n, 200);
  EXPECT_EQ(IDXENT(1), 200);
  // Error codes of the key calls.
  t = key(20);
  EXPECT_EQ(ADDKEY(1, t.data(), 0, 0), 28);
  EXPECT_EQ(ADDKEY(1, t.data(), 999, 0), 2);
  EXPECT_EQ(DELCHK(1, t.data(), 999), 3);
  t = key(21);
  EXPECT_EQ(DELCHK(1, t.data(), 999), 4);
  EXPECT_EQ(ADDKEY(0, t.data(), 999, 0), 48);
  EXPECT_EQ(GTEKEY(0, t.data(), f), 0);
  EXPECT_EQ(ISAM_ERROR, 48);
  t = key(30);
  EXPECT_EQ(DELBLD(1, t.data()), 0);
  EXPECT_EQ(EQLKEY(1, t.data()), 0);
}

// A key looked for and missed is then added: the add starts where the
// search ended, unless the tree changed in between (here the leaf split,
// the key's leaf emptied and freed, another key added or deleted beside
// it); whichever, every key lands in order and the tree stays sound.
TEST_F(Tree, AnAddAfterAMissedSearchLandsInOrderHoweverTheTreeChangedBetween) {
  const struct {
    const char* between;
    std::function<void()> work;
  } cases[] = {
      {"nothing", [] {}},
      {"a key added beside it", [this] { add(1003); }},
      {"the leaf split", [this] {
         for (uint32_t v = 1003; v < 1100; v += 2) add(v);
       }},
      {"a key deleted beside it",
       [] {
         auto k = key(1000);
         ASSERT_EQ(DELCHK(1, k.data(), 140 + 20 * 1000), 0);
       }},
      {"the key's leaf emptied",
       [] {
         for (uint32_t v = 900; v <= 1200; v += 10) {
           auto k = key(v);
           ASSERT_EQ(DELCHK(1, k.data(), (int32_t)(140 + 20 * v)), 0) << v;
         }
       }},
      {"another key missed", [] {
         auto k = key(1501);
         ASSERT_EQ(EQLKEY(1, k.data()), 0);
       }},
  };
  make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.between);
    if (&c != cases) {
      ASSERT_EQ(CREDAT(0, "t.dat", 20, 4096, 0), 0);
      ASSERT_EQ(CREIDX(1, "t.idx", 4, 0, 0, 0, 4096, 0), 0);
    }
    for (uint32_t v = 10; v <= 2000; v += 10) add(v);
    auto k = key(1001);
    ASSERT_EQ(EQLKEY(1, k.data()), 0);
    c.work();
    add(1001);
    expectSound();
    EXPECT_EQ(EQLKEY(1, k.data()), 140 + 20 * 1001);
    // The keys in order, each once.
    uint8_t f[4];
    uint32_t last = 0;
    int n = 0;
    for (int32_t p = FRSKEY(1, f); p; p = NXTKEY(1, f), ++n) {
      const uint32_t v = (uint32_t)f[0] << 24 | f[1] << 16 | f[2] << 8 | f[3];
      EXPECT_GT(v, last);
      EXPECT_EQ(p, (int32_t)(140 + 20 * v));
      last = v;
    }
    EXPECT_EQ(n, IDXENT(1));
    ASSERT_EQ(CLSFIL(1, 0), 0);
    ASSERT_EQ(CLSFIL(0, 0), 0);
    std::remove("t.dat");
    std::remove("t.idx");
  }
}

TEST_F(Tree, BackwardStepOverABrokenLink) {
  make();
  for (uint32_t v = 1; v <= 61; ++v) add(v);  // leaves 512 and 1024
  ASSERT_EQ(CLSFIL(1, 0), 0);
  auto b = readFile("t.idx");
  for (int i = 0; i < 4; ++i) b[512 + i] = 0;  // the left leaf no longer points right
  writeFile("t.idx", b);
  ASSERT_EQ(OPNFIL(1, "t.idx", 0), 0);
  uint8_t f[4];
  ASSERT_NE(GTEKEY(1, key(32).data(), f), 0);
  EXPECT_EQ(PRVKEY(1, f), 0);
  EXPECT_EQ(ISAM_ERROR, 34);
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_FALSE(r.ok);
}

TEST_F(Tree, NodeOfAnotherMemberIsRefused) {
  ASSERT_EQ(INTREE(6, 4, 4), 0);
  ASSERT_EQ(CREIDX(0, "m.idx", 4, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(ADDKEY(1, key(1).data(), 140, 0), 165);  // member not made yet
  ASSERT_EQ(CREMEM(1, 4, 0, 0, 1), 0);
  for (uint32_t v = 1; v <= 5; ++v) {
    ASSERT_EQ(ADDKEY(0, key(v).data(), (int32_t)(140 + 20 * v), 0), 0);
    ASSERT_EQ(ADDKEY(1, key(v).data(), (int32_t)(140 + 20 * v), 0), 0);
  }
  uint32_t root0 = isam::eng.files[0].hdr.root;
  ASSERT_EQ(CLSFIL(0, 0), 0);
  auto b = readFile("m.idx");
  EXPECT_EQ(u16(b, 128 + 70), 1);
  EXPECT_EQ(u32(b, 128 + 80), 128u);
  for (int i = 0; i < 4; ++i) b[128 + 28 + i] = (uint8_t)(root0 >> (8 * i));
  writeFile("m.idx", b);
  ASSERT_EQ(OPNFIL(0, "m.idx", 0), 0);
  EXPECT_EQ(EQLKEY(1, key(3).data()), 0);
  EXPECT_EQ(ISAM_ERROR, 69);
  EXPECT_NE(EQLKEY(0, key(3).data()), 0);
}

TEST_F(Tree, BulkLoadFillsLeavesAndBuildsTheInnerLevels) {
  make();
  for (uint32_t v = 1; v <= 10; ++v) add(v);
  auto k = key(5);
  EXPECT_EQ(LOADKEY(1, k.data(), 999, 0), 59);  // must lie above the keys there
  for (uint32_t v = 11; v <= 1000; ++v) {
    k = key(v);
    ASSERT_EQ(LOADKEY(1, k.data(), (int32_t)(140 + 20 * v), v == 11 ? 0 : 1), 0) << v;
  }
  k = key(3);
  EXPECT_EQ(LOADKEY(1, k.data(), 200, 1), 59);
  EXPECT_EQ(LOADKEY(0, k.data(), 200, 1), 48);
  ASSERT_EQ(LOADKEY(1, nullptr, 0, 2), 0);
  EXPECT_EQ(LOADKEY(1, nullptr, 0, 2), 58);
  std::vector<int> c = leafCounts();
  for (size_t i = 1; i + 1 < c.size(); ++i) EXPECT_EQ(c[i], 60) << i;
  expectSound();
  EXPECT_EQ(IDXENT(1), 1000);
  for (uint32_t v : {1u, 10u, 11u, 500u, 1000u}) EXPECT_EQ(EQLKEY(1, key(v).data()), (int32_t)(140 + 20 * v)) << v;
}

TEST_F(Tree, FractionsAndEstimates) {
  make();
  for (uint32_t v = 0; v < 3000; ++v) add(v);
  uint8_t f[4];
  EXPECT_EQ(FRCKEY(1, f, 101), 0);
  EXPECT_EQ(ISAM_ERROR, 60);
  ASSERT_NE(FRCKEY(1, f, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(f, f + 4), key(0));
  ASSERT_NE(FRCKEY(1, f, 50), 0);
  uint32_t mid = (uint32_t)f[2] << 8 | f[3];
  EXPECT_NEAR((double)mid, 1500.0, 150.0);
  int32_t est = ESTKEY(1, key(500).data(), key(1500).data());
  EXPECT_NEAR((double)est, 1000.0, 150.0);
}

TEST_F(Tree, ResourcesInsideADataFile) {
  make();
  auto res = [](uint32_t type, uint32_t number, const std::string& name, const std::string& data) {
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 4; ++i) {
      b[i] = (uint8_t)(type >> (8 * i));
      b[4 + i] = (uint8_t)(number >> (8 * i));
    }
    for (char c : name) b.push_back((uint8_t)c);
    b.push_back(0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  auto r1 = res(5, 1, "one", "first");
  EXPECT_EQ(ADDRES(0, r1.data(), (uint32_t)r1.size()), 401);
  ASSERT_EQ(ENARES(0), 0);
  EXPECT_EQ(ENARES(0), 400);
  ASSERT_EQ(ADDRES(0, r1.data(), (uint32_t)r1.size()), 0);
  EXPECT_EQ(ADDRES(0, r1.data(), (uint32_t)r1.size()), 405);
  auto r2 = res(5, 0xFFFFFFFF, "two", std::string(100, 'x'));
  ASSERT_EQ(ADDRES(0, r2.data(), (uint32_t)r2.size()), 0);
  EXPECT_EQ(u32(r2, 4), 2u);
  auto r0 = res(3, 7, "zero", "z");
  ASSERT_EQ(ADDRES(0, r0.data(), (uint32_t)r0.size()), 0);
  std::vector<uint8_t> buf(200);
  ASSERT_NE(GETRES(0, nullptr, buf.data(), 200, 8), 0);
  EXPECT_EQ(u32(buf, 0), 3u);  // chain in order of type and number
  auto q = res(5, 2, "", "");
  ASSERT_NE(GETRES(0, q.data(), buf.data(), 200, 2), 0);
  EXPECT_EQ(std::string((char*)&buf[8]), "two");
  auto byName = res(0, 0, "one", "");
  ASSERT_NE(GETRES(0, byName.data(), buf.data(), 200, 16), 0);
  EXPECT_EQ(std::string((char*)&buf[12], 5), "first");
  EXPECT_NE(GETRES(0, byName.data(), buf.data(), 10, 16), 0);
  EXPECT_EQ(ISAM_ERROR, 404);
  auto after = res(5, 1, "", "");
  ASSERT_NE(GETRES(0, after.data(), buf.data(), 200, 32), 0);
  EXPECT_EQ(u32(buf, 4), 2u);
  EXPECT_EQ(GETRES(0, q.data(), buf.data(), 200, 3), 0);
  EXPECT_EQ(ISAM_ERROR, 406);
  auto bigger = res(5, 1, "one", std::string(300, 'y'));
  ASSERT_EQ(UPDRES(0, bigger.data(), (uint32_t)bigger.size()), 0);
  auto one = res(5, 1, "", "");
  ASSERT_NE(GETRES(0, one.data(), buf.data(), 200, 2), 0);
  EXPECT_EQ(buf[12], 'y');
  ASSERT_EQ(DELRES(0, one.data()), 0);
  EXPECT_EQ(DELRES(0, one.data()), 408);
  EXPECT_EQ(GETRES(0, one.data(), buf.data(), 200, 2), 0);
  EXPECT_EQ(ISAM_ERROR, 403);
  // Records still come and go around the resources.
  ASSERT_EQ(CLSFIL(0, 0), 0);
  ASSERT_EQ(OPNFIL(0, "t.dat", 0), 0);
  ASSERT_NE(GETRES(0, q.data(), buf.data(), 200, 2), 0);
  EXPECT_EQ(std::string((char*)&buf[8]), "two");
}

TEST_F(Tree, StatusLogEntries) {
  ISAM_ERROR = 0;
  isam::statusLog("first entry");
  ISAM_ERROR = 37;
  isam::statusLog("second entry");
  std::ifstream in("ctstatus.$$$");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  EXPECT_NE(text.find(" - User# 01\tfirst entry\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" - User# 01\tsecond entry: 37\n"), std::string::npos) << text;
  EXPECT_EXIT(isam::internalError(219), ::testing::ExitedWithCode(1), "");
  std::ifstream again("ctstatus.$$$");
  std::stringstream s2;
  s2 << again.rdbuf();
  EXPECT_NE(s2.str().find("Unexpected internal c-tree(R) error #219"), std::string::npos);
}

}  // namespace
