// Twenty thousand random adds, deletes, rewrites and searches against a
// model in memory, with the tree checked after every thousand steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "isam/isam_fixture.h"
#include "isam/treecheck.h"

using namespace isamtest;

namespace {

// Applies random calls to one data file with two indexes and applies each one that succeeds to a
// std::map, then compares what the engine returns with what the map holds. A number from 0 to 99
// picks the step: 35 in 100 add, 20 delete, 20 rewrite, 15 search for the next key at or above, 10
// walk a set. The seed is fixed, so the step printed by a failing assertion can be reached again.
// Closing and reopening the pair every 5000 steps makes later steps work on files read back.
class Random : public Folder {};

TEST_F(Random, TwentyThousandStepsAgainstAModel) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  // The statistics key, and a second index with duplicates on value 0 (signed).
  SegmentDef s1[2] = {{0, 2, 1}, {2, 2, 1}};
  SegmentDef s2{4, 2, 8};
  IndexDef idx[2] = {{4, 0, 0, 0, 0, 2, s1, nullptr, nullptr, nullptr, nullptr},
                     {6, 0, 1, 0, 0, 1, &s2, nullptr, nullptr, nullptr, nullptr}};
  FileDef def{"random", 0, 20, 4096, 1, 2, 4096, 1, idx, "", "", 0};
  ASSERT_EQ(CREIFIL(&def), 0);

  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::map<uint32_t, int16_t> model;  // (type << 16 | id) -> value 0
  // Type in the high half gives the map the index's order, so lower_bound on the map and GTEREC
  // must agree: type 2, id 1 is 0x00020001, after every id of type 1.
  auto mk = [](uint16_t t, uint16_t id) { return (uint32_t)t << 16 | id; };
  std::vector<uint8_t> rec(20);

  for (int step = 1; step <= 20000; ++step) {
    int op = pick(0, 99);
    uint16_t type = (uint16_t)pick(1, 20), id = (uint16_t)pick(1, 300);
    uint32_t k = mk(type, id);
    auto key = statKey(type, id);
    if (op < 35) {
      int16_t v = (int16_t)pick(-500, 500);
      auto r = statRecord(type, id, v);
      // Only the first index can refuse an add, since the second accepts equal values.
      int16_t e = ADDREC(0, r.data());
      if (model.count(k)) {
        ASSERT_EQ(e, 2) << step;
      } else {
        ASSERT_EQ(e, 0) << step;
        model[k] = v;
      }
    } else if (op < 55) {
      int16_t e = EQLREC(1, key.data(), rec.data());
      if (model.count(k)) {
        ASSERT_EQ(e, 0) << step;
        ASSERT_EQ((int16_t)u16(rec, 4), model[k]) << step;
        ASSERT_EQ(DELREC(0), 0) << step;
        model.erase(k);
      } else {
        ASSERT_EQ(e, 101) << step;
      }
    } else if (op < 75) {
      int16_t e = EQLREC(1, key.data(), rec.data());
      if (!model.count(k)) {
        ASSERT_EQ(e, 101) << step;
        continue;
      }
      ASSERT_EQ(e, 0) << step;
      int16_t v = (int16_t)pick(-500, 500);
      // One rewrite in five draws a new id, which moves the record's key; the others mostly change
      // value 0 alone.
      uint16_t nid = pick(0, 4) == 0 ? (uint16_t)pick(1, 300) : id;
      uint32_t nk = mk(type, nid);
      auto r = statRecord(type, nid, v);
      int16_t w = RWTREC(0, r.data());
      if (nk != k && model.count(nk)) {
        ASSERT_EQ(w, 2) << step;
        // A refused rewrite must leave the old record current and unchanged, so it is read again
        // and compared with the model.
        ASSERT_EQ(RRDREC(0, rec.data()), 0);
        ASSERT_EQ((int16_t)u16(rec, 4), model[k]) << step;
      } else {
        ASSERT_EQ(w, 0) << step;
        // Erasing before assigning serves both cases: with nk equal to k the entry comes straight
        // back with its new value.
        model.erase(k);
        model[nk] = v;
      }
    } else if (op < 90) {
      int16_t e = GTEREC(1, key.data(), rec.data());
      auto it = model.lower_bound(k);
      if (it == model.end()) {
        ASSERT_EQ(e, 101) << step;
      } else {
        ASSERT_EQ(e, 0) << step;
        ASSERT_EQ(mk(u16(rec, 0), u16(rec, 2)), it->first) << step;
        ASSERT_EQ((int16_t)u16(rec, 4), it->second) << step;
      }
    } else {
      std::vector<uint16_t> got, want;
      for (int16_t e = FRSSET(1, key.data(), rec.data(), 2); e == 0; e = NXTSET(1, rec.data()))
        got.push_back(u16(rec, 2));
      // The loop stops on any error, so this tells the set's end from a failure.
      ASSERT_EQ(ISAM_ERROR, 101) << step;
      for (auto it = model.lower_bound(mk(type, 0)); it != model.end() && (it->first >> 16) == type; ++it)
        want.push_back((uint16_t)it->first);
      ASSERT_EQ(got, want) << step;
    }

    if (step % 1000 == 0) {
      for (int keyno : {1, 2}) {
        isam::TreeReport r = isam::checkTree(keyno);
        ASSERT_TRUE(r.ok) << "step " << step << " index " << keyno << ": " << r.problem;
        ASSERT_EQ(r.keys, model.size()) << step;
      }
      ASSERT_EQ(DATENT(0), (int32_t)model.size());
      // The second index walks value 0 in signed order.
      std::vector<int16_t> values, want;
      for (auto& m : model) want.push_back(m.second);
      // Only values are compared, because the order among equal ones depends on file positions,
      // which the model does not hold.
      std::sort(want.begin(), want.end());
      for (int16_t e = FRSREC(2, rec.data()); e == 0; e = NXTREC(2, rec.data())) values.push_back((int16_t)u16(rec, 4));
      ASSERT_EQ(values, want) << step;
    }
    if (step % 5000 == 0) {
      ASSERT_EQ(CLIFIL(&def), 0);
      ASSERT_EQ(OPNIFIL(&def), 0);
    }
  }
  ASSERT_EQ(CLISAM(), 0);
}

}  // namespace
