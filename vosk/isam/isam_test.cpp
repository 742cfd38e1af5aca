// The ISAM layer: keys built from records, segment modes, sets, the undo of
// failed updates, the update flag, and the error codes of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "isam/engine.h"
#include "isam/isam_fixture.h"
#include "isam/treecheck.h"

using namespace isamtest;

namespace {

// Checks the calls on small files made in a fresh folder, usually with data file number 0 and its
// index number 1. A test sets up the engine, creates the pair and adds records; searches and walks
// then choose the current record that DELREC, RWTREC and RRDREC work on. Walk loops end on any
// non-zero result, so ISAM_ERROR or a count afterwards shows whether the end was really reached.
// Some tests go beneath the indexes, writing records by position or changing bytes in the closed
// files, to see what a later search or open reports.
class Isam : public Folder {};

TEST_F(Isam, TwoUnsignedSegmentsOrderByFirstThenSecond) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  // The values tell numeric order from the order of the stored bytes. 0x0102 is stored as 02 01
  // and 0x0201 as 01 02, so comparing record bytes would put 0x0201 first; the ids 7 and 0x0200
  // would change places likewise.
  const uint16_t pairs[][2] = {{0x0102, 7}, {1, 0xFFFF}, {0x0102, 0x0200}, {1, 2}, {0xFF00, 1}, {0x0201, 5}};
  for (auto& p : pairs) {
    auto r = statRecord(p[0], p[1]);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  std::vector<std::pair<uint16_t, uint16_t>> got;
  std::vector<uint8_t> rec(20);
  for (int16_t e = FRSREC(1, rec.data()); e == 0; e = NXTREC(1, rec.data()))
    got.push_back({u16(rec, 0), u16(rec, 2)});
  EXPECT_EQ(ISAM_ERROR, 101);
  std::vector<std::pair<uint16_t, uint16_t>> want = {{1, 2}, {1, 0xFFFF}, {0x0102, 7}, {0x0102, 0x0200}, {0x0201, 5}, {0xFF00, 1}};
  EXPECT_EQ(got, want);
  // Backwards from the end.
  got.clear();
  for (int16_t e = LSTREC(1, rec.data()); e == 0; e = PRVREC(1, rec.data())) got.push_back({u16(rec, 0), u16(rec, 2)});
  std::reverse(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST_F(Isam, DuplicateKeyIsRefusedAndLeavesNoRecord) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto a = statRecord(2, 9, 1), b = statRecord(2, 9, 2);
  ASSERT_EQ(ADDREC(0, a.data()), 0);
  EXPECT_EQ(ADDREC(0, b.data()), 2);
  // ISAM_FILE holds the number of the index that refused the key, here the only one.
  EXPECT_EQ(ISAM_FILE, 1);
  EXPECT_EQ(DATENT(0), 1);
  EXPECT_EQ(IDXENT(1), 1);
  // The position went back to the deleted chain and is taken next.
  auto c = statRecord(3, 1);
  ASSERT_EQ(ADDREC(0, c.data()), 0);
  // The first record took 140 and the refused one 160; had its slot not been given back, this
  // record would stand at 180.
  EXPECT_EQ(GETCURP(0), 160);
  std::vector<uint8_t> rec(20);
  auto key = statKey(2, 9);
  ASSERT_EQ(EQLREC(1, key.data(), rec.data()), 0);
  EXPECT_EQ(rec, a);
}

TEST_F(Isam, SetOfTheFirstSegmentInOrderOfTheSecond) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  for (uint16_t id : {30, 5, 700, 12}) {
    auto r = statRecord(34, id);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  // 33 and 35 are the neighbours on either side. 290 is 0x0122, whose low byte is 34, so a set
  // matched on the wrong byte of the type would let it in.
  for (uint16_t t : {33, 35, 290}) {
    auto r = statRecord(t, 1);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  std::vector<uint8_t> rec(20);
  auto target = statKey(34, 0);
  std::vector<uint16_t> ids;
  // Two significant bytes cover the type alone, so the id of 0 in the target takes no part in the
  // match.
  for (int16_t e = FRSSET(1, target.data(), rec.data(), 2); e == 0; e = NXTSET(1, rec.data())) {
    EXPECT_EQ(u16(rec, 0), 34);
    ids.push_back(u16(rec, 2));
  }
  EXPECT_EQ(ISAM_ERROR, 101);
  EXPECT_EQ(ids, (std::vector<uint16_t>{5, 12, 30, 700}));
  EXPECT_EQ(NXTSET(1, rec.data()), 101);  // the set stays current at its end
  // Backwards.
  ids.clear();
  for (int16_t e = LSTSET(1, target.data(), rec.data(), 2); e == 0; e = PRVSET(1, rec.data())) ids.push_back(u16(rec, 2));
  EXPECT_EQ(ids, (std::vector<uint16_t>{700, 30, 12, 5}));
  // A significant length of 0 takes every key.
  int n = 0;
  for (int16_t e = FRSSET(1, target.data(), rec.data(), 0); e == 0; e = NXTSET(1, rec.data())) ++n;
  // Four records of type 34 and three of the other types.
  EXPECT_EQ(n, 7);
}

TEST_F(Isam, DeletingAWholeSet) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  for (uint16_t t = 40; t <= 42; ++t)
    for (uint16_t id = 1; id <= 150; ++id) {
      auto r = statRecord(t, id);
      ASSERT_EQ(ADDREC(0, r.data()), 0);
    }
  std::vector<uint8_t> rec(20);
  auto target = statKey(41, 0);
  int deleted = 0;
  for (int16_t e = FRSSET(1, target.data(), rec.data(), 2); e == 0; e = NXTSET(1, rec.data())) {
    ASSERT_EQ(u16(rec, 0), 41);
    // Deletes the record the walk stands on. NXTSET must still find its way from the deleted key,
    // or the loop would stop short of 150.
    ASSERT_EQ(DELREC(0), 0);
    ++deleted;
  }
  EXPECT_EQ(ISAM_ERROR, 101);
  EXPECT_EQ(deleted, 150);
  // Types 40 and 42 keep their 150 records each, in the data file and in the index.
  EXPECT_EQ(DATENT(0), 300);
  EXPECT_EQ(IDXENT(1), 300);
  EXPECT_EQ(FRSSET(1, target.data(), rec.data(), 2), 101);
  for (uint16_t t : {40, 42}) {
    auto k = statKey(t, 0);
    int n = 0;
    for (int16_t e = FRSSET(1, k.data(), rec.data(), 2); e == 0; e = NXTSET(1, rec.data())) ++n;
    EXPECT_EQ(n, 150) << t;
  }
  isam::TreeReport r = isam::checkTree(1);
  EXPECT_TRUE(r.ok) << r.problem;
  // An entry takes 8 bytes, 4 of key and 4 of position, so 150 of them are 1200 bytes, more than
  // two 512-byte nodes. At least one leaf therefore held nothing but keys of type 41.
  EXPECT_GT(r.freeNodes, 0u);  // emptied leaves between others were freed
}

TEST_F(Isam, SetCallsAfterAnEmptySetAndOnAnotherKey) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(5, 5);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  std::vector<uint8_t> rec(20);
  auto k = statKey(6, 0);
  EXPECT_EQ(FRSSET(1, k.data(), rec.data(), 2), 101);
  // A set that found nothing does not become current, so going on gives 118; a set that has merely
  // run out gives 101.
  EXPECT_EQ(NXTSET(1, rec.data()), 118);
  EXPECT_EQ(PRVSET(1, rec.data()), 118);
  k = statKey(5, 0);
  ASSERT_EQ(FRSSET(1, k.data(), rec.data(), 2), 0);
  // Set calls take an index number; 0 is the data file.
  EXPECT_EQ(NXTSET(0, rec.data()), 48);
  EXPECT_EQ(BATSET(1, k.data(), rec.data(), 20, 0), 422);
  // Several sets at once.
  ASSERT_EQ(ALCSET(2), 0);
  // Two sets are allotted, numbered 0 and 1. A second allotment is refused while the first is in
  // use, and set number 2 is out of range.
  EXPECT_EQ(ALCSET(2), 184);
  EXPECT_EQ(CHGSET(2), 186);
  ASSERT_EQ(CHGSET(1), 0);
  EXPECT_EQ(NXTSET(1, rec.data()), 118);  // set 1 is empty
  ASSERT_EQ(CHGSET(0), 0);
  // The set begun before ALCSET lives on as set 0. It holds one record, so its next step reports
  // the end.
  EXPECT_EQ(NXTSET(1, rec.data()), 101);  // set 0 is the one started above
  ASSERT_EQ(FRESET(), 0);
}

TEST_F(Isam, EqualSearchMissKeepsTheCurrentRecord) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  for (uint16_t id : {1, 3}) {
    auto r = statRecord(7, id);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  std::vector<uint8_t> rec(20);
  auto k1 = statKey(7, 1), k2 = statKey(7, 2), k9 = statKey(9, 0);
  ASSERT_EQ(EQLREC(1, k1.data(), rec.data()), 0);
  EXPECT_EQ(EQLREC(1, k2.data(), rec.data()), 101);
  // The miss left the first record, at 140, current; RRDREC reads that same record again.
  EXPECT_EQ(GETCURP(0), 140);
  ASSERT_EQ(RRDREC(0, rec.data()), 0);
  EXPECT_EQ(u16(rec, 2), 1);
  // Key 2 lies between the stored ids 1 and 3, so the search upwards gives 3 and the one downwards
  // 1.
  ASSERT_EQ(GTEREC(1, k2.data(), rec.data()), 0);
  EXPECT_EQ(u16(rec, 2), 3);
  ASSERT_EQ(LTEREC(1, k2.data(), rec.data()), 0);
  EXPECT_EQ(u16(rec, 2), 1);
  EXPECT_EQ(GTEREC(1, k9.data(), rec.data()), 101);
  uint8_t key[4];
  uint32_t len = 0;
  // The failed search for type 9 left the current key alone too: it is still id 1, where LTEREC
  // stopped. Its length is 4 because an index without duplicates adds no position.
  ASSERT_NE(GETCURK(1, key, &len), nullptr);
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(std::vector<uint8_t>(key, key + 4), k1);
}

// Without the profile bit the target is in record form and is transformed.
TEST_F(Isam, TargetsInRecordFormWithoutTheProfileBit) {
  ASSERT_EQ(INTISAMX(6, 4, 4, 6, 0, 0, 0, 0), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(0x0102, 0x0304);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  std::vector<uint8_t> rec(20);
  // The fields stand as 02 01 04 03 and the key as 01 02 03 04.
  std::vector<uint8_t> target(r.begin(), r.begin() + 4);  // little-endian fields
  ASSERT_EQ(EQLREC(1, target.data(), rec.data()), 0);
  // The caller's own buffer is rewritten, so it must be filled again before it can serve another
  // search.
  EXPECT_EQ(target, statKey(0x0102, 0x0304));  // transformed in place
  auto keyForm = statKey(0x0102, 0x0304);
  // The bytes 01 02 03 04 are swapped to 02 01 04 03, the key of type 0x0201 and id 0x0403, which
  // no record has.
  EXPECT_EQ(EQLREC(1, keyForm.data(), rec.data()), 101);  // transformed again: another key
}

TEST_F(Isam, ProfileBitComparesTheTargetUnchanged) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(0x0102, 0x0304);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  std::vector<uint8_t> rec(20);
  auto keyForm = statKey(0x0102, 0x0304);
  ASSERT_EQ(EQLREC(1, keyForm.data(), rec.data()), 0);
  EXPECT_EQ(keyForm, statKey(0x0102, 0x0304));
  std::vector<uint8_t> recordForm(r.begin(), r.begin() + 4);
  // The stored key is 01 02 03 04. Record form gives 02 01 04 03, which is compared as it stands
  // and matches nothing.
  EXPECT_EQ(EQLREC(1, recordForm.data(), rec.data()), 101);
}

// Each segment mode orders keys as the values it stands for.
struct ModeCase {
  // The low four bits choose the conversion; 0x10 added to them reverses the order.
  int16_t mode;
  int16_t length;
  std::vector<std::vector<uint8_t>> ascending;  // field bytes as stored in records, in key order
};

TEST_F(Isam, SegmentModesOrderKeys) {
  auto le16 = [](int v) { return std::vector<uint8_t>{(uint8_t)v, (uint8_t)((unsigned)v >> 8)}; };
  auto le32 = [](int64_t v) {
    uint32_t u = (uint32_t)v;
    return std::vector<uint8_t>{(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
  };
  auto flt = [](float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    return std::vector<uint8_t>(b, b + 4);
  };
  // Each list holds values that plain byte order would get wrong, save mode 0, which is byte
  // order. Mode 2 ignores letter case: 'a','C' comes before 'B','a' although 'B' is the smaller
  // byte. Mode 9 takes the top bit as a sign and the rest as a size, so 0x8005 is -5 and precedes
  // 0x8001, -1; read as two's complement they would stand the other way round.
  std::vector<ModeCase> cases = {
      {0, 2, {{0, 9}, {1, 0}, {1, 1}, {0xFF, 0}}},
      {1, 2, {le16(0), le16(1), le16(255), le16(256), le16(0xFFFF)}},
      {1 | 0x10, 2, {le16(0xFFFF), le16(256), le16(255), le16(1), le16(0)}},
      {2, 2, {{'A', 'b'}, {'a', 'C'}, {'B', 'a'}, {'z', 'z'}}},
      {8, 2, {le16(-32768), le16(-300), le16(-1), le16(0), le16(1), le16(300), le16(32767)}},
      {8 | 0x10, 2, {le16(32767), le16(1), le16(0), le16(-1), le16(-32768)}},
      {8, 4, {le32(-2000000000), le32(-65536), le32(-1), le32(0), le32(70000), le32(2000000000)}},
      {9, 2, {le16(0x8005), le16(0x8001), le16(0), le16(1), le16(0x7FFF)}},
      {10, 4, {flt(-1e9f), flt(-2.5f), flt(-0.5f), flt(0.0f), flt(0.25f), flt(3.0f), flt(1e9f)}},
      {10 | 0x10, 4, {flt(7.0f), flt(1.0f), flt(-1.0f), flt(-7.0f)}},
  };
  for (const ModeCase& c : cases) {
    ASSERT_EQ(INTISAM(6, 4, 4), 0);
    SegmentDef seg{2, c.length, c.mode};
    IndexDef idx{c.length, 0, 0, 0, 0, 1, &seg, nullptr, nullptr, nullptr, nullptr};
    FileDef def{"modes", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
    ASSERT_EQ(CREIFIL(&def), 0) << c.mode;
    // Added in reverse so that order comes from the keys.
    for (auto it = c.ascending.rbegin(); it != c.ascending.rend(); ++it) {
      // The filler also keeps the first byte from being 0xFF, with which ADDREC refuses a record.
      // The field under test starts at byte 2 and may hold 0xFF.
      std::vector<uint8_t> r(20, 0x20);
      std::copy(it->begin(), it->end(), r.begin() + 2);
      ASSERT_EQ(ADDREC(0, r.data()), 0) << "mode " << c.mode;
    }
    std::vector<uint8_t> rec(20);
    size_t i = 0;
    for (int16_t e = FRSREC(1, rec.data()); e == 0; e = NXTREC(1, rec.data()), ++i) {
      // Stops before c.ascending is read past its end, should the walk give more records than were
      // added.
      ASSERT_LT(i, c.ascending.size());
      EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 2, rec.begin() + 2 + c.length), c.ascending[i]) << "mode " << c.mode << " #" << i;
    }
    EXPECT_EQ(i, c.ascending.size()) << "mode " << c.mode;
    ASSERT_EQ(CLISAM(), 0);
    // The next mode creates the same names, and creating over existing files is refused.
    std::remove("modes.dat");
    std::remove("modes.idx");
  }
}

// Bit 0x20 sends each byte through the index's collating table.
TEST_F(Isam, AlternateCollatingTable) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  unsigned char table[256];
  for (int i = 0; i < 256; ++i) table[i] = (unsigned char)i;
  // 'a' becomes 'z' and 'z' becomes 'a'. The four letters added below, b, y, m and a, are thus
  // keyed as y, b, n and z, and sorting those keys gives y, m, b, a.
  for (int c = 'a'; c <= 'z'; ++c) table[c] = (unsigned char)('z' - (c - 'a'));  // letters backwards
  SegmentDef seg{2, 1, 0x20};
  IndexDef idx{1, 0, 0, 0, 0, 1, &seg, nullptr, nullptr, table, nullptr};
  FileDef def{"alt", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
  ASSERT_EQ(CREIFIL(&def), 0);
  for (char c : {'b', 'y', 'm', 'a'}) {
    std::vector<uint8_t> r(20, 0);
    r[2] = (uint8_t)c;
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  std::string order;
  std::vector<uint8_t> rec(20);
  for (int16_t e = FRSREC(1, rec.data()); e == 0; e = NXTREC(1, rec.data())) order += (char)rec[2];
  EXPECT_EQ(order, "ymba");
}

TEST_F(Isam, DataFileGrowsByItsExtension) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  for (uint16_t id = 1; id <= 197; ++id) {
    auto r = statRecord(1, id);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  // 197 records end at 4080. The 16 bytes left before 4096 cannot take another record of 20, so
  // the next add has to extend the file.
  EXPECT_EQ(GETFIL(0, 10), 140 + 197 * 20);
  EXPECT_EQ(GETFIL(0, 11), 4096);
  auto r = statRecord(1, 198);  // ends at 4099: one extension more
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  EXPECT_EQ(GETFIL(0, 11), 8192);
  // Read while the file is still open: the extension reaches the disk with the add, not at the
  // close.
  EXPECT_EQ(readFile("stats.dat").size(), 8192u);
}

TEST_F(Isam, SegmentModesThatAreRefused) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  for (int16_t mode : {4, 5, 6, 7, 11, 12, 15}) {
    SegmentDef seg{0, 2, mode};
    IndexDef idx{2, 0, 0, 0, 0, 1, &seg, nullptr, nullptr, nullptr, nullptr};
    FileDef def{"bad", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
    // Both codes lie outside the named ones: 446 for the refused modes up to 11, 199 from 12 on.
    EXPECT_EQ(CREIFIL(&def), mode >= 12 ? 199 : 446) << mode;
    // A refused definition must leave no data file behind.
    EXPECT_FALSE(std::ifstream("bad.dat").good());
  }
  uint8_t b[2] = {1, 2};
  // Called directly, the conversion of a single segment gives the same two codes as creating a
  // file does.
  EXPECT_EQ(cttseg(12, b, 2, nullptr), 199);
  EXPECT_EQ(cttseg(11, b, 2, nullptr), 446);
}

TEST_F(Isam, IndexDefinitionRules) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  SegmentDef segs[8];
  for (int i = 0; i < 8; ++i) segs[i] = {(int16_t)i, 1, 0};
  // The key length must equal the sum of the segment lengths, plus 4 where duplicates are allowed:
  // seven one-byte segments need 7, or 11 with duplicates.
  struct Case {
    int16_t keyLength, duplicates, segmentCount;
    int16_t want;
  } cases[] = {
      {8, 0, 8, 109},  // eight segments
      {7, 0, 7, 0},    // seven
      {6, 0, 7, 115},  // lengths do not add up
      {7, 1, 7, 115},  // duplicates need 4 more bytes
      {11, 1, 7, 0},
  };
  for (const Case& c : cases) {
    IndexDef idx{c.keyLength, 0, c.duplicates, 0, 0, c.segmentCount, segs, nullptr, nullptr, nullptr, nullptr};
    FileDef def{"rules", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
    EXPECT_EQ(CREIFIL(&def), c.want) << c.keyLength << "/" << c.segmentCount;
    if (c.want == 0) {
      ASSERT_EQ(CLIFIL(&def), 0);
      // Clears the names so that the next accepted definition can create them again.
      std::remove("rules.dat");
      std::remove("rules.idx");
    }
  }
  // Bytes 18 to 21 of a 20-byte record, two past its end.
  SegmentDef beyond{18, 4, 0};
  IndexDef idx{4, 0, 0, 0, 0, 1, &beyond, nullptr, nullptr, nullptr, nullptr};
  FileDef def{"rules", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
  EXPECT_EQ(CREIFIL(&def), 445);
  // The index count is judged before the segments: this definition still holds the one that gave
  // 445, yet the answer is 107. Only one IndexDef stands behind the pointer, so a count of 16 must
  // be refused before the others are read.
  def.indexCount = 16;
  EXPECT_EQ(CREIFIL(&def), 107);
}

TEST_F(Isam, DuplicatesCarryThePositionTail) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  SegmentDef seg{4, 2, 1};
  IndexDef idx{6, 0, 1, 0, 0, 1, &seg, nullptr, nullptr, nullptr, nullptr};
  FileDef def{"dups", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
  ASSERT_EQ(CREIFIL(&def), 0);
  for (uint16_t id = 1; id <= 5; ++id) {
    // The odd ids 1, 3 and 5 get value 1, the even ones 0.
    auto r = statRecord(id, id, (int16_t)(id % 2));
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  std::vector<uint8_t> rec(20);
  uint8_t key[6];
  uint32_t len;
  std::vector<uint16_t> ids;
  // The value alone, high byte first. The position that completes the stored key is left out, as
  // the two significant bytes allow.
  uint8_t target[2] = {0, 1};
  for (int16_t e = FRSSET(1, target, rec.data(), 2); e == 0; e = NXTSET(1, rec.data())) {
    ids.push_back(u16(rec, 2));
    ASSERT_NE(GETCURK(1, key, &len), nullptr);
    EXPECT_EQ(len, 6u);
    // The position stands high byte first, so comparing keys as bytes also puts equal values in
    // order of position.
    uint32_t pos = (uint32_t)key[2] << 24 | key[3] << 16 | key[4] << 8 | key[5];
    EXPECT_EQ((int32_t)pos, GETCURP(0));
  }
  EXPECT_EQ(ids, (std::vector<uint16_t>{1, 3, 5}));  // equal values in order of position
  // Without a position in the target, the search gives the first of the equal values.
  ASSERT_EQ(EQLREC(1, target, rec.data()), 0);
  EXPECT_EQ(u16(rec, 2), 1);
  // A key alone does not say which of several equal entries is meant, so the delete is refused.
  EXPECT_EQ(DELBLD(1, key), 5);
  // Rewriting a record keeps one key per record and moves it with the value.
  auto r = statRecord(3, 3, 0);
  uint8_t t3[2] = {0, 1};
  // Finds the record at 140 again, the first with value 1. The rewrite gives it value 0, so one
  // entry leaves and another comes, and the count stays at five.
  ASSERT_EQ(EQLREC(1, t3, rec.data()), 0);
  ASSERT_EQ(RWTREC(0, r.data()), 0);
  EXPECT_EQ(IDXENT(1), 5);
  isam::TreeReport rep = isam::checkTree(1);
  EXPECT_TRUE(rep.ok) << rep.problem;
}

TEST_F(Isam, SerialNumberSegmentsOrderByCreation) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  // The engine fills the four bytes of a mode 3 segment itself, from the data file's serial
  // number.
  SegmentDef seg{8, 4, 3};
  IndexDef idx{4, 0, 0, 0, 0, 1, &seg, nullptr, nullptr, nullptr, nullptr};
  FileDef def{"serial", 0, 20, 0, 0, 1, 0, 0, &idx, "", "", 0};
  ASSERT_EQ(CREIFIL(&def), 0);
  for (int i = 0; i < 300; ++i) {
    // Ids fall from 1000 to 701 while serial numbers rise from 1 to 300, so an order by id would
    // come out backwards.
    auto r = statRecord(1, (uint16_t)(1000 - i));
    ASSERT_EQ(ADDREC(0, r.data()), 0);
    EXPECT_EQ(u32(r, 8), (uint32_t)i + 1);  // stored in the caller's record
  }
  std::vector<uint8_t> rec(20);
  uint32_t want = 1;
  for (int16_t e = FRSREC(1, rec.data()); e == 0; e = NXTREC(1, rec.data()), ++want) EXPECT_EQ(u32(rec, 8), want);
  // One more than the last serial number, which shows that the walk gave 300 records.
  EXPECT_EQ(want, 301u);
  EXPECT_EQ(SERIALNUM(0), 300);
}

TEST_F(Isam, FailedAddIsUndoneInEveryIndex) {
  ASSERT_EQ(INTISAM(6, 6, 4), 0);
  SegmentDef s1{0, 2, 1}, s2{4, 2, 1};
  IndexDef idx[2] = {{2, 0, 0, 0, 0, 1, &s1, nullptr, nullptr, nullptr, nullptr},
                     {2, 0, 0, 0, 0, 1, &s2, nullptr, nullptr, nullptr, nullptr}};
  FileDef def{"two", 0, 20, 0, 0, 2, 0, 0, idx, "", "", 0};
  ASSERT_EQ(CREIFIL(&def), 0);
  EXPECT_EQ(GETFIL(2, 13), 1);  // the second index is a member of the first file
  auto a = statRecord(1, 0, 10), b = statRecord(2, 0, 10), c = statRecord(3, 0, 11);
  ASSERT_EQ(ADDREC(0, a.data()), 0);
  // Key 2 is new to the first index, but value 10 is already in the second. The add fails there,
  // and the entry for key 2 must not stay behind.
  EXPECT_EQ(ADDREC(0, b.data()), 2);
  EXPECT_EQ(ISAM_FILE, 2);
  EXPECT_EQ(IDXENT(1), 1);
  EXPECT_EQ(IDXENT(2), 1);
  ASSERT_EQ(ADDREC(0, c.data()), 0);
  // A rewrite that collides in the second index changes nothing.
  std::vector<uint8_t> rec(20);
  uint8_t k3[2] = {0, 3};
  ASSERT_EQ(EQLREC(1, k3, rec.data()), 0);
  // Changes the key from 3 to 4, which is free, and the value from 11 to 10, which the first
  // record holds.
  auto c2 = statRecord(4, 0, 10);
  EXPECT_EQ(RWTREC(0, c2.data()), 2);
  uint8_t k4[2] = {0, 4};
  EXPECT_EQ(EQLREC(1, k4, rec.data()), 101);
  ASSERT_EQ(EQLREC(1, k3, rec.data()), 0);
  EXPECT_EQ(rec, c);
  uint8_t v11[2] = {0, 11};
  // The old value must still lead to the old record, as the old key does above: neither index may
  // keep part of the refused change.
  ASSERT_EQ(EQLREC(2, v11, rec.data()), 0);
  EXPECT_EQ(rec, c);
  for (int k : {1, 2}) {
    isam::TreeReport r = isam::checkTree(k);
    EXPECT_TRUE(r.ok) << r.problem;
  }
  ASSERT_EQ(CLIFIL(&def), 0);
  // Closing clears the number that creating or opening had given the pair.
  EXPECT_EQ(def.assignedNumber, -1);
  // Opening with another member count than the file's is refused.
  def.indexCount = 1;
  EXPECT_EQ(OPNIFIL(&def), 124);
  def.indexCount = 2;
  ASSERT_EQ(OPNIFIL(&def), 0);
  EXPECT_EQ(IDXENT(2), 2);
}

TEST_F(Isam, CurrentRecordCalls) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  std::vector<uint8_t> rec(20);
  // Nothing has been found or added yet, so there is no current record for these calls to work on.
  EXPECT_EQ(RWTREC(0, rec.data()), 100);
  EXPECT_EQ(DELREC(0), 100);
  EXPECT_EQ(RRDREC(0, rec.data()), 100);
  EXPECT_EQ(NXTREC(1, rec.data()), 100);
  EXPECT_EQ(UPDCURI(0, 3), 116);
  // Three ways to name a wrong file: 1 is an index, 3 is a slot with nothing open, and 9 lies
  // beyond the slots set up.
  EXPECT_EQ(ADDREC(1, rec.data()), 48);
  EXPECT_EQ(ADDREC(3, rec.data()), 26);
  EXPECT_EQ(ADDREC(9, rec.data()), 22);
  // The call returns a pointer, so null reports the failure and ISAM_ERROR holds the code.
  EXPECT_EQ(TFRMKEY(0, rec.data()), nullptr);
  EXPECT_EQ(ISAM_ERROR, 80);
  for (uint16_t id = 1; id <= 3; ++id) {
    auto r = statRecord(1, id);
    ASSERT_EQ(ADDREC(0, r.data()), 0);
  }
  auto k1 = statKey(1, 1), k3 = statKey(1, 3);
  ASSERT_EQ(EQLREC(1, k1.data(), rec.data()), 0);
  // Mode 0 saves the current place and mode 1 puts it back. NXTREC below therefore goes on from id
  // 1 to id 2; from id 3 it would have met the end.
  ASSERT_EQ(UPDCURI(0, 0), 0);
  ASSERT_EQ(EQLREC(1, k3.data(), rec.data()), 0);
  ASSERT_EQ(UPDCURI(0, 1), 0);
  ASSERT_EQ(NXTREC(1, rec.data()), 0);
  EXPECT_EQ(u16(rec, 2), 2);
  // Physical order by data file number.
  std::vector<uint16_t> ids;
  for (int16_t e = FRSREC(0, rec.data()); e == 0; e = NXTREC(0, rec.data())) ids.push_back(u16(rec, 2));
  EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3}));
  ASSERT_EQ(EQLREC(1, statKey(1, 2).data(), rec.data()), 0);
  ASSERT_EQ(DELREC(0), 0);
  ids.clear();
  // Walking by position steps over the deleted slot between the two records.
  for (int16_t e = LSTREC(0, rec.data()); e == 0; e = PRVREC(0, rec.data())) ids.push_back(u16(rec, 2));
  EXPECT_EQ(ids, (std::vector<uint16_t>{3, 1}));
  // A record may not start like a deleted one.
  auto bad = statRecord(0x00FF, 1);
  EXPECT_EQ(ADDREC(0, bad.data()), 114);
}

TEST_F(Isam, RecordMarkedDeletedOrNotMatchingItsKey) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(1, 1);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  auto other = statRecord(1, 2);
  // Writes by position and touches no index: the entry for id 1 now leads to a record that says id
  // 2. The search rebuilds the key from the record and reports the difference as 160.
  ASSERT_EQ(WRTREC(0, 140, other.data()), 0);  // behind the index's back
  std::vector<uint8_t> rec(20);
  EXPECT_EQ(EQLREC(1, statKey(1, 1).data(), rec.data()), 160);
  std::vector<uint8_t> gone(20, 0xFF);
  ASSERT_EQ(WRTREC(0, 140, gone.data()), 0);
  // The entry still points to the slot, but the slot now begins with the deleted mark, which gives
  // 114 rather than 160.
  EXPECT_EQ(EQLREC(1, statKey(1, 1).data(), rec.data()), 114);
}

// The engine started again on empty statistics files.
void NewStatFiles(StatDb& db) {
  // The files of the case before must be closed before they are removed, and the engine stopped
  // before it can be set up again. In the first case there is nothing to close.
  CLISAM();
  std::remove("stats.dat");
  std::remove("stats.idx");
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  ASSERT_EQ(CREIFIL(&db.def), 0);
}

// A walk in key order goes on from its current key whatever changed between
// two of its steps: a record rewritten under it (a modified data page), its
// leaf split by adds, its current record deleted, the leaves ahead emptied.
TEST_F(Isam, WalkGoesOnAfterChangesBetweenItsSteps) {
  enum Change { kRewriteAhead, kAddsSplitTheLeaf, kDeleteCurrent, kEmptyTheLeavesAhead };
  struct Case {
    const char* name;
    Change change;
    bool set;  // NXTSET rather than NXTREC
  } cases[] = {
      {"rewrite ahead", kRewriteAhead, false},    {"rewrite ahead, set", kRewriteAhead, true},
      {"adds split the leaf", kAddsSplitTheLeaf, false}, {"delete current", kDeleteCurrent, false},
      {"empty the leaves ahead", kEmptyTheLeavesAhead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatDb db;
    ASSERT_NO_FATAL_FAILURE(NewStatFiles(db));
    std::map<uint16_t, int16_t> model;  // id -> v0, all of type 1
    std::map<uint16_t, int32_t> where;
    // Even ids only, which leaves the odd ones free to be added between them later.
    for (uint16_t id = 2; id <= 400; id += 2) {
      auto r = statRecord(1, id, (int16_t)id);
      ASSERT_EQ(ADDREC(0, r.data()), 0);
      where[id] = GETCURP(0);
      model[id] = (int16_t)id;
    }
    ASSERT_EQ(CLIFIL(&db.def), 0);  // the walk starts on files read back, as a later session's
    ASSERT_EQ(OPNIFIL(&db.def), 0);
    std::vector<uint8_t> rec(20);
    auto start = statKey(1, 0);
    ASSERT_EQ(c.set ? FRSSET(1, start.data(), rec.data(), 2) : FRSREC(1, rec.data()), 0);
    uint16_t at = u16(rec, 2);
    // Stops at id 30, so that the changes below begin right ahead of the walk.
    while (at < 30) {
      ASSERT_EQ(c.set ? NXTSET(1, rec.data()) : NXTREC(1, rec.data()), 0);
      at = u16(rec, 2);
    }
    // The id the walk must go on from. It moves where the change itself makes another record
    // current.
    uint16_t resume = at;
    switch (c.change) {
      case kRewriteAhead:
        for (uint16_t id : {32, 40, 200}) {
          auto r = statRecord(1, id, -7);
          // Only value 0 changes and it is not part of the key, so the index stays right although
          // WRTREC does not touch it.
          ASSERT_EQ(WRTREC(0, where[id], r.data()), 0);
          model[id] = -7;
        }
        break;
      case kAddsSplitTheLeaf:
        // 61 odd ids go in among the even ones around the walk's place, more than the leaf there
        // has room for.
        for (uint16_t id = 31; id <= 151; id += 2) {
          auto r = statRecord(1, id, (int16_t)id);
          ASSERT_EQ(ADDREC(0, r.data()), 0);
          model[id] = (int16_t)id;
          resume = id;  // an add makes its record current
        }
        break;
      case kDeleteCurrent:
        ASSERT_EQ(DELREC(0), 0);
        model.erase(at);
        break;
      case kEmptyTheLeavesAhead:
        for (uint16_t id = 32; id <= 300; id += 2) {
          ASSERT_EQ(EQLREC(1, statKey(1, id).data(), rec.data()), 0);
          ASSERT_EQ(DELREC(0), 0);
          model.erase(id);
          // A deleted record's key stays the place to go on from: after id 300 is gone the walk
          // must give 302.
          resume = id;
        }
        break;
    }
    std::vector<std::pair<uint16_t, int16_t>> got, want;
    // upper_bound gives the ids strictly after the current one, and also works when that id has
    // just been erased from the model.
    for (auto it = model.upper_bound(resume); it != model.end(); ++it) want.push_back(*it);
    for (int16_t e; (e = c.set ? NXTSET(1, rec.data()) : NXTREC(1, rec.data())) == 0;)
      got.push_back({u16(rec, 2), (int16_t)u16(rec, 4)});
    EXPECT_EQ(ISAM_ERROR, 101);
    EXPECT_EQ(got, want);
  }
}

// A walk over a damaged index whose links lead past the ends of its files:
// the first leaf's right link past the index file's end (the files are
// mapped further than they reach), or an entry ahead past the data file's
// end. The walk ends with the error where it meets the damage, having given
// every record before it.
TEST_F(Isam, WalkOverLinksPastTheEndsOfTheFiles) {
  enum Damage { kRightLinkPastTheIndex, kEntryPastTheData };
  struct Case {
    const char* name;
    Damage damage;
    bool set;
    int16_t error;
  } cases[] = {
      {"right link", kRightLinkPastTheIndex, false, 69},
      {"right link, set", kRightLinkPastTheIndex, true, 69},
      {"entry", kEntryPastTheData, false, 30},
      {"entry, set", kEntryPastTheData, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatDb db;
    ASSERT_NO_FATAL_FAILURE(NewStatFiles(db));
    for (uint16_t id = 1; id <= 100; ++id) ASSERT_EQ(ADDREC(0, statRecord(1, id).data()), 0);
    std::vector<uint8_t> rec(20);
    ASSERT_EQ(FRSREC(1, rec.data()), 0);
    // FRSREC stands in the first leaf, whose node number is its byte offset in the index file. It
    // is taken now because closing ends the walk.
    uint32_t leaf = isam::eng.files[1].curNode;
    ASSERT_EQ(CLIFIL(&db.def), 0);
    auto b = readFile("stats.idx");
    // 8192 serves as the bad link below, so the file must end before it.
    ASSERT_LT(b.size(), 8192u);
    // A node keeps its number of entries at byte 8.
    int count = u16(b, leaf + 8);
    // Makes sure that entry 15, damaged in the other cases, lies in this first leaf.
    ASSERT_GT(count, 20);
    int damagedAt = count;  // records given before the damage
    if (c.damage == kRightLinkPastTheIndex) {
      // A node begins with its right link, low byte first. The leaf's own entries stay whole, so
      // all of them are given before the error.
      for (int i = 0; i < 4; ++i) b[leaf + i] = (uint8_t)(8192 >> (8 * i));
    } else {
      damagedAt = 15;
      uint32_t past = 100000;  // a whole record's place, far past the end
      // Positions here are multiples of 20, from 140 on. A place between two records is also
      // refused with 30, so keeping to a multiple leaves the file's end as the one reason for the
      // error.
      past -= past % 20;
      // Entries start 18 bytes into the node and take 8 bytes each, position first. Entry 15 is at
      // leaf + 138; counted from 0 it has 15 sound ones before it.
      for (int i = 0; i < 4; ++i) b[leaf + 18 + 8 * damagedAt + i] = (uint8_t)(past >> (8 * i));
    }
    writeFile("stats.idx", b);
    ASSERT_EQ(OPNIFIL(&db.def), 0);
    int given = 0;
    int16_t e = c.set ? FRSSET(1, statKey(1, 0).data(), rec.data(), 2) : FRSREC(1, rec.data());
    for (; e == 0; e = c.set ? NXTSET(1, rec.data()) : NXTREC(1, rec.data())) {
      ++given;
      EXPECT_EQ(u16(rec, 2), given);
    }
    EXPECT_EQ(e, c.error);
    EXPECT_EQ(given, damagedAt);
  }
}

TEST_F(Isam, UncleanFileAndTheAcceptMode) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(1, 1);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  // The flag is on disk as soon as the first change is made.
  EXPECT_EQ(readFile("stats.dat")[56], 255);
  EXPECT_EQ(readFile("stats.idx")[56], 255);
  // Leave without closing: copy the files as they are now.
  isam::dropFileBuffers(0, true);
  isam::dropFileBuffers(1, true);
  auto dat = readFile("stats.dat"), idx = readFile("stats.idx");
  // A proper close clears the flags on disk; the copies written over the files bring back the
  // state from before it.
  ASSERT_EQ(CLISAM(), 0);
  writeFile("stats.dat", dat);
  writeFile("stats.idx", idx);

  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  EXPECT_EQ(OPNIFIL(&db.def), 14);
  // All four slots are free again from 0 on: a refused open does not leave half the pair behind.
  EXPECT_EQ(AVLFILNUM(4), 0);  // nothing stays open
  EXPECT_EQ(readFile("stats.dat")[56], 255);
  // 0x4000 accepts a file whose flag is set, and the flag then becomes 'R' in place of 255. Both
  // files need the mode, as both carry the flag.
  db.def.dataMode |= 0x4000;
  db.def.indexMode |= 0x4000;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(readFile("stats.dat")[56], 'R');
  std::vector<uint8_t> rec(20);
  ASSERT_EQ(EQLREC(1, statKey(1, 1).data(), rec.data()), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  // Closed without changes the mark stays; the next plain open still reports it.
  EXPECT_EQ(readFile("stats.dat")[56], 'R');
  db.def.dataMode &= ~0x4000;
  db.def.indexMode &= ~0x4000;
  EXPECT_EQ(OPNIFIL(&db.def), 14);
  db.def.dataMode |= 0x4000;
  db.def.indexMode |= 0x4000;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  auto r2 = statRecord(1, 2);
  // A change followed by a proper close is what takes the mark from 'R' back to 0, after which the
  // plain open succeeds.
  ASSERT_EQ(ADDREC(0, r2.data()), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  EXPECT_EQ(readFile("stats.dat")[56], 0);
  db.def.dataMode &= ~0x4000;
  db.def.indexMode &= ~0x4000;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  EXPECT_EQ(IDXENT(1), 2);
}

TEST_F(Isam, FileModes) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  // 0x0008 opens read-only: an add gives 54, and deleting the pair is refused with 56.
  db.def.dataMode = 0x0008;
  db.def.indexMode = 0x0008;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  auto r = statRecord(1, 1);
  EXPECT_EQ(ADDREC(0, r.data()), 54);
  EXPECT_EQ(DELIFIL(&db.def), 56);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  db.def.dataMode = 0x0010;
  EXPECT_EQ(OPNIFIL(&db.def), 53);  // needs a log unless read-only
  // 0x0018 is 0x0010 together with the read-only bit; nothing can change, so no log is needed.
  db.def.dataMode = 0x0018;
  EXPECT_EQ(OPNIFIL(&db.def), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  db.def.dataMode = 0;
  db.def.indexMode = 0;
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  ASSERT_EQ(DELIFIL(&db.def), 0);
  EXPECT_FALSE(std::ifstream("stats.dat").good());
  EXPECT_FALSE(std::ifstream("stats.idx").good());
  // Write-through keeps the header current and never sets the flag.
  db.def.dataMode = 0x0040;
  db.def.indexMode = 0x0040;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  // Read while the pair is still open: the entry count of 1 at byte 24 is there without a close.
  auto idx = readFile("stats.idx");
  EXPECT_EQ(idx[56], 0);
  EXPECT_EQ(u32(idx, 24), 1u);
  EXPECT_NE(u32(idx, 28), 0u);
  EXPECT_EQ(readFile("stats.dat")[56], 0);
  // A data file made for logged transactions takes no change.
  ASSERT_EQ(CREDAT(3, "logged.dat", 20, 0, 0x0010), 0);
  // NEWREC returns a position, so 0 means failure and the code has to be taken from ISAM_ERROR.
  EXPECT_EQ(NEWREC(3), 0);
  EXPECT_EQ(ISAM_ERROR, 99);
  EXPECT_EQ(CREISAM("x"), 43);
  EXPECT_EQ(OPNISAM("x"), 43);
}

TEST_F(Isam, CreatingOverAnExistingPairDeletesNothing) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  auto r = statRecord(1, 1);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  EXPECT_EQ(CREIFIL(&db.def), 19);
  ASSERT_EQ(OPNIFIL(&db.def), 0);
  // The refused create left the record where it was.
  EXPECT_EQ(DATENT(0), 1);
  ASSERT_EQ(CLIFIL(&db.def), 0);
  // An index file alone in the way: the new data file is removed again.
  std::remove("stats.dat");
  EXPECT_EQ(CREIFIL(&db.def), 18);
  EXPECT_FALSE(std::ifstream("stats.dat").good());
  // Only the data file that the call itself had made is removed; the index that was there before
  // stays.
  EXPECT_TRUE(std::ifstream("stats.idx").good());
}

TEST_F(Isam, TwoDatabasesAndTheFirstFreeSlots) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  // A number of -1 asks for the first free slots. The first pair holds 0 and 1, so this one gets 2
  // for its data and 3 for its index.
  StatDb a("league"), b("game", -1);
  ASSERT_EQ(CREIFIL(&a.def), 0);
  ASSERT_EQ(CREIFIL(&b.def), 0);
  EXPECT_EQ(b.def.assignedNumber, 2);
  StatDb c("third", -1);
  // The four slots are taken, so a third pair finds no room.
  EXPECT_EQ(CREIFIL(&c.def), 46);
  auto r = statRecord(1, 1);
  ASSERT_EQ(ADDREC(2, r.data()), 0);
  std::vector<uint8_t> rec(20);
  // The same key in the other database does not show here: the add went to data file 2 and its
  // index 3.
  EXPECT_EQ(EQLREC(1, statKey(1, 1).data(), rec.data()), 101);
  ASSERT_EQ(EQLREC(3, statKey(1, 1).data(), rec.data()), 0);
  EXPECT_EQ(CLISAM(), 0);
  // Closing again with nothing open is no error.
  EXPECT_EQ(CLISAM(), 0);
}

TEST_F(Isam, LockModesAndTransactionMarks) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  EXPECT_EQ(LKISAM(2), 0);
  auto r = statRecord(1, 1);
  ASSERT_EQ(ADDREC(0, r.data()), 0);
  EXPECT_EQ(LKISAM(4), 112);  // records added under mode 2
  // Leaving the mode through 0 lets go of the locks, after which mode 4 is accepted.
  EXPECT_EQ(LKISAM(0), 0);
  EXPECT_EQ(LKISAM(4), 0);
  EXPECT_EQ(LKISAM(9), 112);
  EXPECT_EQ(TRANEND(0), 71);
  // The call returns the number of the savepoint, counted from 1, so 0 reports the failure and
  // ISAM_ERROR tells why.
  EXPECT_EQ(TRANSAV(), 0);
  EXPECT_EQ(ISAM_ERROR, 71);
  EXPECT_EQ(TRANBEG(2), 1);
  EXPECT_EQ(TRANBEG(0), 0);
  EXPECT_EQ(ISAM_ERROR, 70);
  EXPECT_EQ(TRANSAV(), 1);
  EXPECT_EQ(TRANSAV(), 2);
  // A negative number counts back from the latest savepoint: from 2 to 1, so the next one made is
  // 2 again.
  EXPECT_EQ(TRANRST(-1), 0);
  EXPECT_EQ(TRANSAV(), 2);
  EXPECT_EQ(TRANABT(), 0);
  // The first abort ended the transaction, so there is none left for the second.
  EXPECT_EQ(TRANABT(), 71);
  EXPECT_EQ(LOKREC(0, 0, 140), 0);
}

TEST_F(Isam, UnsupportedCalls) {
  ASSERT_EQ(INTISAM(6, 4, 4), 0);
  StatDb db;
  ASSERT_EQ(CREIFIL(&db.def), 0);
  char buf[64];
  EXPECT_EQ(GETIFIL(0, buf, sizeof buf), 401);
  EXPECT_EQ(GETDODA(0, sizeof buf, buf, 0), 401);
  EXPECT_EQ(PUTDODA(0, buf, 0), 401);
  EXPECT_EQ(GETALTSEQ(1, buf), 401);
  EXPECT_EQ(SETALTSEQ(1, buf), 401);
  EXPECT_EQ(SETVARBYTS(0, (const unsigned char*)"x"), 401);
  // This call returns a file number, so failure shows as -1 and the code is left in ISAM_ERROR.
  EXPECT_EQ(OPNRFIL(2, "x", 0), -1);
  EXPECT_EQ(ISAM_ERROR, 401);
  ASSERT_EQ(GETNAM(0, buf, sizeof buf, 0), 0);
  EXPECT_STREQ(buf, "stats.dat");
  // "stats.dat" takes 10 bytes with its terminator and does not fit in 5.
  EXPECT_EQ(GETNAM(0, buf, 5, 0), 153);
  EXPECT_EQ(TMPNAME(buf, 3), 153);
  ASSERT_EQ(TMPNAME(buf, sizeof buf), 0);
  // The node size follows from the third argument of INTISAM: 4 units of 128 bytes.
  EXPECT_EQ(GETFIL(1, 12), 512);
  EXPECT_EQ(GETFIL(1, 4), 0);
  EXPECT_EQ(GETFIL(1, 14), 32);
  // An unknown mode gives -1 because 0 can be a real answer, as it is for mode 4 above.
  EXPECT_EQ(GETFIL(0, 99), -1);
  EXPECT_EQ(ISAM_ERROR, 116);
  EXPECT_EQ(PUTFIL(0, 0), 62);  // opened shared
}

}  // namespace
