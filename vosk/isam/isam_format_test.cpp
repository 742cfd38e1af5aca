// The bytes on disk: headers of a new statistics database, record slots, the
// deleted-record chain, growth of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "isam/engine.h"
#include "isam/isam_fixture.h"

using namespace isamtest;

namespace {

class Format : public Folder {};

// The expected 128-byte data header of a new statistics data file.
std::vector<uint8_t> expectedDataHeader() {
  std::vector<uint8_t> h(128, 0);
  auto put32 = [&](int o, uint32_t v) { for (int i = 0; i < 4; ++i) h[o + i] = (uint8_t)(v >> (8 * i)); };
  auto put16 = [&](int o, uint16_t v) { h[o] = (uint8_t)v; h[o + 1] = (uint8_t)(v >> 8); };
  put32(0, 139);
  put32(8, 139);
  put16(40, 129);
  put16(44, 20);
  put16(46, 4096);
  h[58] = 1;
  h[61] = 2;
  h[62] = 1;
  put16(96, 255);
  put32(100, 1);
  return h;
}

std::vector<uint8_t> expectedIndexHeader() {
  std::vector<uint8_t> h(128, 0);
  auto put32 = [&](int o, uint32_t v) { for (int i = 0; i < 4; ++i) h[o + i] = (uint8_t)(v >> (8 * i)); };
  auto put16 = [&](int o, uint16_t v) { h[o] = (uint8_t)v; h[o + 1] = (uint8_t)(v >> 8); };
  put32(0, 511);
  put32(8, 511);
  put16(40, 129);
  put16(42, 512);
  put16(46, 4096);
  put16(52, 484);
  put16(54, 494);
  h[60] = 32;
  h[61] = 2;
  h[62] = 1;
  put16(64, 1);
  put16(66, 4);
  put16(94, 128);
  put16(96, 255);
  return h;
}

TEST_F(Format, NewStatisticsPairHasTheHeaderBytes) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  std::vector<uint8_t> dat = readFile("stats.dat");
  ASSERT_GE(dat.size(), 140u);
  std::vector<uint8_t> want = expectedDataHeader();
  for (int i = 0; i < 128; ++i) EXPECT_EQ(dat[i], want[i]) << "data header byte " << i;
  for (int i = 128; i < 140; ++i) EXPECT_EQ(dat[i], 0xFF) << "data header area byte " << i;
  EXPECT_EQ(dat.size(), 140u);

  std::vector<uint8_t> idx = readFile("stats.idx");
  ASSERT_EQ(idx.size(), 512u);
  want = expectedIndexHeader();
  for (int i = 0; i < 128; ++i) EXPECT_EQ(idx[i], want[i]) << "index header byte " << i;
  for (int i = 128; i < 512; ++i) EXPECT_EQ(idx[i], 0xFF) << "index header area byte " << i;
}

TEST_F(Format, RecordsFollowTheHeaderAreaAndDeletedSlotsAreReused) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto a = statRecord(2, 1), b = statRecord(2, 2), c = statRecord(2, 3);
  ASSERT_EQ(ADDREC(0, a.data()), 0);
  EXPECT_EQ(GETCURP(0), 140);
  ASSERT_EQ(ADDREC(0, b.data()), 0);
  EXPECT_EQ(GETCURP(0), 160);
  auto key = statKey(2, 1);
  std::vector<uint8_t> rec(20);
  ASSERT_EQ(EQLREC(1, key.data(), rec.data()), 0);
  ASSERT_EQ(DELREC(0), 0);
  ASSERT_EQ(ADDREC(0, c.data()), 0);
  EXPECT_EQ(GETCURP(0), 140);
  EXPECT_EQ(DATENT(0), 2);
  EXPECT_EQ(SERIALNUM(0), 3);
  ASSERT_EQ(CLIFIL(&db.def), 0);

  // The data file grew to its first extension, filled with 0xFF, and its
  // header counts what is there.
  std::vector<uint8_t> dat = readFile("stats.dat");
  ASSERT_EQ(dat.size(), 4096u);
  EXPECT_EQ(u32(dat, 0), 4095u);
  EXPECT_EQ(u32(dat, 8), 179u);
  EXPECT_EQ(u32(dat, 4), 0u);
  EXPECT_EQ(u32(dat, 20), 3u);
  EXPECT_EQ(u32(dat, 24), 2u);
  EXPECT_EQ(dat[56], 0);
  EXPECT_EQ(std::vector<uint8_t>(dat.begin() + 140, dat.begin() + 160), c);
  EXPECT_EQ(std::vector<uint8_t>(dat.begin() + 160, dat.begin() + 180), b);
  for (size_t i = 180; i < dat.size(); ++i) ASSERT_EQ(dat[i], 0xFF) << i;
}

TEST_F(Format, DeletedRecordsFormAStack) {
  ASSERT_EQ(INTREE(6, 4, 4), 0);
  ASSERT_EQ(CREDAT(0, "plain.dat", 20, 0, 0), 0);
  int32_t p[3];
  auto rec = statRecord(1, 1);
  for (int i = 0; i < 3; ++i) {
    p[i] = NEWREC(0);
    ASSERT_EQ(WRTREC(0, p[i], rec.data()), 0);
  }
  EXPECT_EQ(p[0], 140);
  EXPECT_EQ(p[1], 160);
  EXPECT_EQ(p[2], 180);
  ASSERT_EQ(RETREC(0, 160), 0);
  ASSERT_EQ(RETREC(0, 140), 0);
  EXPECT_EQ(RETREC(0, 140), 32);  // the chain's head
  EXPECT_EQ(RETREC(0, 160), 32);  // deleted already
  EXPECT_EQ(RETREC(0, 0), 29);
  EXPECT_EQ(RETREC(0, 200), 30);
  EXPECT_EQ(RETREC(0, 150), 30);
  ASSERT_EQ(CLSFIL(0, 0), 0);
  std::vector<uint8_t> dat = readFile("plain.dat");
  EXPECT_EQ(u32(dat, 4), 140u);
  EXPECT_EQ(dat[140], 0xFF);
  EXPECT_EQ(u32(dat, 141), 160u);
  EXPECT_EQ(dat[160], 0xFF);
  EXPECT_EQ(u32(dat, 161), 0u);
  ASSERT_EQ(OPNFIL(0, "plain.dat", 0), 0);
  EXPECT_EQ(NEWREC(0), 140);
  EXPECT_EQ(NEWREC(0), 160);
  EXPECT_EQ(NEWREC(0), 200);
  // Without an extension size the file grows by what is needed.
  EXPECT_EQ(GETFIL(0, 10), 220);
  EXPECT_EQ(GETFIL(0, 11), 220);
}

// The free marks of deleted records are held until the flush point: reads
// and reuse see them at once, and a slot reused and written (its page put
// out before the flush) keeps its new record rather than the late mark.
TEST_F(Format, DeletedSlotsReadAsFreeAtOnceAndAReusedSlotKeepsItsRecord) {
  ASSERT_EQ(INTREEX(6, 4, 4, 2, 0, 0, 0, 0), 0);  // two 512-byte data pages
  ASSERT_EQ(CREDAT(0, "plain.dat", 20, 0, 0), 0);
  std::vector<int32_t> p;
  for (uint16_t i = 0; i < 100; ++i) {
    p.push_back(NEWREC(0));
    auto rec = statRecord(1, i);
    ASSERT_EQ(WRTREC(0, p.back(), rec.data()), 0);
  }
  ASSERT_EQ(FLUSHFIL(0), 0);
  ASSERT_EQ(RETREC(0, p[1]), 0);
  ASSERT_EQ(RETREC(0, p[2]), 0);
  std::vector<uint8_t> got(20);
  ASSERT_EQ(REDREC(0, p[2], got.data()), 0);
  EXPECT_EQ(got[0], 0xFF);
  EXPECT_EQ(u32(got, 1), (uint32_t)p[1]);
  EXPECT_EQ(RETREC(0, p[1]), 32);  // deleted already
  EXPECT_EQ(NEWREC(0), p[2]);
  EXPECT_EQ(NEWREC(0), p[1]);
  auto fresh = statRecord(7, 7, 77);
  ASSERT_EQ(WRTREC(0, p[1], fresh.data()), 0);
  // Records in other pages put the reused slot's page out to the file.
  ASSERT_EQ(REDREC(0, p[60], got.data()), 0);
  ASSERT_EQ(REDREC(0, p[90], got.data()), 0);
  ASSERT_EQ(REDREC(0, p[1], got.data()), 0);
  EXPECT_EQ(got, fresh);
  ASSERT_EQ(RETREC(0, p[50]), 0);
  ASSERT_EQ(CLSFIL(0, 0), 0);
  std::vector<uint8_t> dat = readFile("plain.dat");
  ASSERT_GE(dat.size(), (size_t)p[99] + 20);
  EXPECT_EQ(std::vector<uint8_t>(dat.begin() + p[1], dat.begin() + p[1] + 20), fresh);
  EXPECT_EQ(dat[p[2]], 0xFF);  // reused but never written: still marked
  EXPECT_EQ(dat[p[50]], 0xFF);
  EXPECT_EQ(u32(dat, p[50] + 1), 0u);
  EXPECT_EQ(u32(dat, 4), (uint32_t)p[50]);  // the chain's head
}

TEST_F(Format, CreateRefusals) {
  ASSERT_EQ(INTREE(6, 6, 4), 0);
  struct Case {
    int16_t got;
    int16_t want;
    const char* what;
  } cases[] = {
      {CREDAT(0, "a.dat", 4, 0, 0), 21, "record of 4 bytes"},
      {CREDAT(0, "a.dat", 20, 0, 0x0004), 53, "variable-length records"},
      {CREDAT(0, "a.dat", 20, 0, 0x0200), 53, "mode 0x0200"},
      {CREDAT(0, "", 20, 0, 0), 130, "empty name"},
      {CREDAT(9, "a.dat", 20, 0, 0), 22, "slot out of range"},
      {CREIDX(1, "a.idx", 256, 0, 0, 0, 0, 0), 45, "key of 256 bytes"},
      {CREIDX(1, "a.idx", 4, 1, 0, 0, 0, 0), 52, "compressed key type"},
      {CREIDX(1, "a.idx", 200, 0, 0, 0, 0, 0), 20, "fewer than 3 keys per node"},
      {CREIDX(1, "a.idx", 4, 0, 0, 32, 0, 0), 23, "32 further members"},
      {CREIDX(1, "a.idx", 4, 0, 0, 0, 0, 0x0010), 53, "index needing a log"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  ASSERT_EQ(CREDAT(0, "a.dat", 20, 0, 0), 0);
  EXPECT_EQ(CREDAT(0, "b.dat", 20, 0, 0), 46);
  EXPECT_EQ(CREDAT(1, "a.dat", 20, 0, 0), 19);
  ASSERT_EQ(CREIDX(1, "a.idx", 4, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(CREIDX(2, "a.idx", 4, 0, 0, 0, 0, 0), 18);
  EXPECT_EQ(INTREE(6, 6, 4), 125);
}

TEST_F(Format, InitialisationArguments) {
  EXPECT_EQ(INTREE(6, 4, 0), 11);
  EXPECT_EQ(INTREE(6, -1, 4), 11);
  EXPECT_EQ(INTREE(6, 4, 512), 11);  // a node of 65536 bytes does not fit its header field
  EXPECT_EQ(INTISAM(6, 51, 4), 104);
  EXPECT_EQ(STPUSR(), 410);
  EXPECT_EQ(CLISAM(), 0);
  EXPECT_EQ(CREDAT(0, "a.dat", 20, 0, 0), 47);
}

// Opening refuses headers in the order the checks are listed.
TEST_F(Format, OpeningRefusesDamagedHeaders) {
  ASSERT_EQ(INTREE(6, 4, 4), 0);
  ASSERT_EQ(CREDAT(0, "d.dat", 20, 0, 0), 0);
  ASSERT_EQ(CREIDX(1, "i.idx", 4, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(CLSFIL(0, 0), 0);
  ASSERT_EQ(CLSFIL(1, 0), 0);
  std::vector<uint8_t> dat = readFile("d.dat"), idx = readFile("i.idx");
  struct Case {
    bool index;
    int offset;
    std::vector<uint8_t> bytes;
    int16_t want;
  } cases[] = {
      {false, 64, {3, 0}, 13},      // file kind above 2
      {false, 92, {7, 0}, 13},      // option word above 6
      {false, 68, {1, 0}, 13},      // members in a data file
      {true, 42, {0, 4}, 40},       // node size of 1024 above the buffers
      {false, 40, {0x80, 0}, 43},   // identifier
      {true, 66, {0, 1}, 45},       // key length 256
      {false, 56, {'c'}, 15},       // marked damaged
      {true, 68, {32, 0}, 23},      // 32 members
      {false, 64, {2, 0}, 53},      // kind 2
      {false, 50, {0x04, 0}, 53},   // variable-length records kept from creation
      {false, 56, {255}, 14},       // not closed
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = c.index ? idx : dat;
    for (size_t i = 0; i < c.bytes.size(); ++i) b[c.offset + i] = c.bytes[i];
    writeFile("x.bin", b);
    EXPECT_EQ(OPNFIL(0, "x.bin", 0), c.want) << "offset " << c.offset;
    CLSFIL(0, 0);
  }
  writeFile("short.bin", std::vector<uint8_t>(100, 0));
  EXPECT_EQ(OPNFIL(0, "short.bin", 0), 13);
  EXPECT_EQ(OPNFIL(0, "missing.dat", 0), 12);
  EXPECT_EQ(OPNFIL(0, "", 0), 130);
}

}  // namespace

namespace {

// Adds the records of types 1-30, ids 1-100, in a shuffled order to a pair,
// then deletes two in three of them, each found by its key first; with
// `wayDown` the index stands elsewhere when the delete comes, so that each
// delete looks its key up from the root. The pair's two files.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> AddAndDelete(const char* name, bool wayDown) {
  std::vector<std::pair<uint16_t, uint16_t>> keys;
  for (uint16_t t = 1; t <= 30; ++t)
    for (uint16_t id = 1; id <= 100; ++id) keys.push_back({t, id});
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  EXPECT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db(name);
  EXPECT_EQ(CREIFIL(&db.def), 0);
  for (auto [t, id] : keys) {
    EXPECT_EQ(ADDREC(0, statRecord(t, id).data()), 0);
  }
  std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
  std::vector<uint8_t> rec(20), first(4);
  int deleted = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    // The first key stays, so that standing on it is standing elsewhere.
    if (i % 3 == 0 || (keys[i].first == 1 && keys[i].second == 1)) continue;
    auto key = statKey(keys[i].first, keys[i].second);
    EXPECT_EQ(EQLREC(1, key.data(), rec.data()), 0);
    if (wayDown) {
      EXPECT_NE(FRSKEY(1, first.data()), 0);
    }
    EXPECT_EQ(DELREC(0), 0) << keys[i].first << " " << keys[i].second;
    ++deleted;
  }
  EXPECT_EQ(DATENT(0), (int32_t)keys.size() - deleted);
  EXPECT_EQ(CLIFIL(&db.def), 0);
  EXPECT_EQ(CLISAM(), 0);
  return {readFile(std::string(name) + ".dat"), readFile(std::string(name) + ".idx")};
}

}  // namespace

// A delete of the entry a lookup left the index standing on is made in the
// leaf's buffer without the way down: the files come out byte for byte as
// when every delete goes down from the root (leaves emptied on the way).
TEST_F(Format, ADeleteWhereTheLookupStoodWritesWhatTheWayDownWrites) {
  const auto here = AddAndDelete("here", false);
  const auto down = AddAndDelete("down", true);
  ASSERT_GT(here.second.size(), 512u * 20);
  EXPECT_TRUE(here.first == down.first) << "the data files differ";
  EXPECT_TRUE(here.second == down.second) << "the index files differ";
}
