/*
 * Checks the player file, its cipher, its keep files and the block and password scramblers by
 * writing, cutting, rereading and deciphering small files. In the file tests a 66-byte structure
 * from fillStructure goes through SetData into the current 60-byte record, Write sends that to the
 * slot of its id, and Read with GetData or Record brings it back. Several tests go round the class
 * and look at the raw bytes, deciphering them with the keys from bytes 0 and 1. Because an object
 * can hold its last record back, it is flushed, closed or destroyed before another reader looks,
 * unless the end of that wait is itself under test.
 */
#include "playerfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ciphers.h"
#include "testdirs.h"

using iotest::readFile;
using iotest::writeFile;

namespace {

class PlayerFile : public iotest::WorkDir {
 protected:
  void TearDown() override {
    // Streams go first, so that none is still open on a test's files when the base class does its
    // own teardown.
    CloseAllStreams();
    WorkDir::TearDown();
  }
};

// A 66-byte structure with every field set.
void fillStructure(uint8_t* s, uint16_t id, int32_t group, int32_t position) {
  // Zeroing first fixes the bytes behind the names' terminators, which lets tests compare whole
  // structures with memcmp.
  std::memset(s, 0, playerdata::kSize);
  using namespace playerdata;
  std::memcpy(s + kId, &id, 2);
  std::strcpy((char*)s + kFirstName, "Walter");
  std::strcpy((char*)s + kLastName, "Brennan");
  for (int i = 0; i < 8; ++i) s[kPeakRatings + i] = (uint8_t)(60 + i);
  // 9999 is 0x270F and the weight below, 301, is 0x012D: both need two bytes, so a field cut to
  // one byte would show.
  uint16_t injury = 9999;
  std::memcpy(s + kInjury, &injury, 2);
  s[kInjuryText] = 31;
  s[kInjuryKind] = (uint8_t)-3;
  std::memcpy(s + kGroup, &group, 4);
  std::memcpy(s + kPosition, &position, 4);
  for (int i = 0; i < 8; ++i) s[kRatings + i] = (uint8_t)(40 + i);
  s[kYears] = 7;
  s[kHeight] = 75;
  uint16_t weight = 301;
  std::memcpy(s + kWeight, &weight, 2);
  s[kReserved] = 0xA5;
  s[kPhotoArchive] = 255;
  s[kPhotoCell] = 254;
  s[kTail] = 1;
  s[kTail + 1] = 2;
  s[kTail + 2] = 3;
}

// 256 distinct values among 256 table entries make the table a permutation, without which two
// plain bytes would share one enciphered byte and could not be told apart on reading. The steps of
// 7 and 5 try 37 x 52 key pairs instead of all 65536.
TEST(Cipher, TablesArePermutations) {
  Encryption e;
  for (int k1 = 0; k1 < 256; k1 += 7) {
    for (int k2 = 0; k2 < 256; k2 += 5) {
      e.Init((uint8_t)k1, (uint8_t)k2);
      std::set<int> seen(e.Table(), e.Table() + 256);
      ASSERT_EQ(seen.size(), 256u) << k1 << " " << k2;
    }
  }
  // An object that never had Init called must already hold the table of the default keys.
  Encryption fresh;
  uint8_t table[256];
  BuildPlayerCipherTable(kPlayerDefaultKey1, kPlayerDefaultKey2, table);
  EXPECT_EQ(std::memcmp(fresh.Table(), table, 256), 0);
}

TEST(Cipher, RoundTripAndKeysMatter) {
  uint8_t plain[60];
  for (int i = 0; i < 60; ++i) plain[i] = (uint8_t)(i * 37 + 5);
  Encryption a, b;
  // The keys differ by one in the first byte only, and the same plain bytes must still come out
  // different.
  a.Init(0x20, 0x11);
  b.Init(0x21, 0x11);
  uint8_t x[60], y[60];
  std::memcpy(x, plain, 60);
  std::memcpy(y, plain, 60);
  a.Encrypt(x, 60);
  b.Encrypt(y, 60);
  EXPECT_NE(std::memcmp(x, plain, 60), 0);
  EXPECT_NE(std::memcmp(x, y, 60), 0);
  a.Decrypt(x, 60);
  b.Decrypt(y, 60);
  EXPECT_EQ(std::memcmp(x, plain, 60), 0);
  EXPECT_EQ(std::memcmp(y, plain, 60), 0);
  // Every byte value comes back.
  uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = (uint8_t)i;
  a.Encrypt(all, 256);
  a.Decrypt(all, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(all[i], i);
}

TEST(Cipher, KeysStayInTheirRanges) {
  Encryption e;
  // A fixed seed makes the keys drawn from the C library's generator the same on each run. The
  // ranges are half open: low is allowed, low plus span is not.
  std::srand(7);
  for (int i = 0; i < 500; ++i) {
    uint8_t k1, k2;
    e.GetInit(k1, k2);
    ASSERT_GE(k1, kPlayerKey1Low);
    ASSERT_LT(k1, kPlayerKey1Low + kPlayerKey1Span);
    ASSERT_GE(k2, kPlayerKey2Low);
    ASSERT_LT(k2, kPlayerKey2Low + kPlayerKey2Span);
  }
}

TEST_F(PlayerFile, NewFileGrowsByRecords) {
  PlayerRdWr p;
  EXPECT_EQ(p.IsOpen(), 0);
  EXPECT_EQ(p.Open("none.pyr"), 0);
  EXPECT_EQ(p.GetMaxId(), 0);
  ASSERT_EQ(p.Create("t.pyr"), 1);
  // The first id beyond the file is 99 plus the number of whole 60-byte slots: 2 bytes give 99 +
  // 0, and the 120 bytes after the first record give 99 + 2 = 101.
  EXPECT_EQ(p.GetMaxId(), 99);
  EXPECT_EQ(readFile("t.pyr").size(), 2u);
  uint8_t s[66];
  fillStructure(s, 100, 15, 2);
  p.SetData(s);
  EXPECT_EQ(p.Write(), 60);
  EXPECT_EQ(p.GetMaxId(), 101);
  p.Close();
  std::string bytes = readFile("t.pyr");
  ASSERT_EQ(bytes.size(), 120u);
  // The slot that id 99 would have holds the two key bytes and is filled up with plain zeros, so
  // that id 100 starts at offset 60.
  EXPECT_EQ(bytes.substr(2, 58), std::string(58, '\0'));
  EXPECT_EQ(p.GetMaxId(), 0);
  ASSERT_EQ(p.Open("t.pyr"), 1);
  EXPECT_EQ(p.GetMaxId(), 101);
  // 99 is the slot of the keys and 101 the first id beyond the file; both are refused though the
  // file is open.
  EXPECT_EQ(p.Read(99), 0);
  EXPECT_EQ(p.Read(101), 0);
  EXPECT_EQ(p.Read(100), 60);
  uint8_t back[66];
  p.GetData(back);
  // Group 15 and position 2 fit into the single bytes the file has for them, so all 66 bytes
  // survive the trip.
  EXPECT_EQ(std::memcmp(back, s, 66), 0);
}

// Whatever the work does to a kept player file (records written once or
// again, through one opening or two, past the old end, the file made new),
// the keep file gives back the file as it was when the keeping began.
TEST_F(PlayerFile, KeptRecordsPutTheFileBackAsItWas) {
  auto writeRecord = [](PlayerRdWr& p, uint16_t id, int32_t group) {
    uint8_t s[66];
    fillStructure(s, id, group, 1);
    p.SetData(s);
    return p.Write() == 60;
  };
  // The file starts with ids 100 to 139, which is 2460 bytes. Id 140 therefore lands just past the
  // old end and has to be cut off again, id 105 is changed twice but must come back with its first
  // bytes, and the file made new loses its keys and every record at once.
  const struct Case {
    const char* what;
    std::function<bool(PlayerRdWr&)> work;
  } cases[] = {
      {"one record", [&](PlayerRdWr& p) { return p.Open("t.pyr") && writeRecord(p, 105, 3); }},
      {"records again and out of order",
       [&](PlayerRdWr& p) {
         return p.Open("t.pyr") && writeRecord(p, 105, 3) && writeRecord(p, 100, 4) && writeRecord(p, 105, 5) &&
                writeRecord(p, 140, 6) && p.Read(105) == 60 && writeRecord(p, 139, 7);
       }},
      {"two openings",
       [&](PlayerRdWr& p) {
         if (!p.Open("t.pyr") || !writeRecord(p, 101, 3)) return false;
         p.Close();
         return p.Open("t.pyr") && writeRecord(p, 101, 8) && writeRecord(p, 102, 9);
       }},
      {"made new", [&](PlayerRdWr& p) { return p.Create("t.pyr") && writeRecord(p, 100, 2); }},
  };
  for (const Case& c : cases) {
    {
      // The inner scope destroys the object, and with it any record still held, before the file's
      // bytes are taken as the state to return to.
      PlayerRdWr p;
      ASSERT_EQ(p.Create("t.pyr"), 1);
      for (uint16_t id = 100; id < 140; ++id) ASSERT_TRUE(writeRecord(p, id, id % 7));
    }
    const std::string before = readFile("t.pyr");
    ::unlink("t.keep");
    // Start wants a new empty file, hence the unlink and O_EXCL for each case. It owns the
    // descriptor from then on, so the test does not close it.
    const int keep = ::open("t.keep", O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    ASSERT_GE(keep, 0);
    ASSERT_TRUE(playerkeep::Start(keep, "t.pyr")) << c.what;
    {
      PlayerRdWr p;
      EXPECT_TRUE(c.work(p)) << c.what;
    }
    // Keeping stops only after the working object is gone, since its destructor may still write
    // the last record and that slot's old bytes must be kept too.
    playerkeep::Stop("t.pyr");
    // Without a real change the comparison after PutBack would pass even if nothing had been put
    // back.
    EXPECT_NE(readFile("t.pyr"), before) << c.what;
    ASSERT_TRUE(playerkeep::PutBack("t.keep", "t.pyr")) << c.what;
    EXPECT_EQ(readFile("t.pyr"), before) << c.what;
  }
}

TEST_F(PlayerFile, RecordsSitAtTheirIds) {
  PlayerRdWr p;
  ASSERT_EQ(p.Create("t.pyr"), 1);
  // The order makes the file grow, go back, grow again and go back: 105 leaves a gap before it
  // that 100 and 101 fill later, and 130 sets the final length of 31 x 60 + 60 = 1920 bytes.
  const int ids[] = {105, 100, 130, 101};
  for (int id : ids) {
    uint8_t s[66];
    fillStructure(s, (uint16_t)id, 17, id % 15);
    p.SetData(s);
    ASSERT_EQ(p.Write(), 60);
  }
  EXPECT_EQ(p.GetMaxId(), 131);
  p.Close();
  std::string bytes = readFile("t.pyr");
  ASSERT_EQ(bytes.size(), (size_t)((130 - 99) * 60 + 60));
  Encryption e;
  // The keys lie unenciphered at the start of the file, so the records can be checked without the
  // class's own Read.
  e.Init((uint8_t)bytes[0], (uint8_t)bytes[1]);
  for (int id : ids) {
    uint8_t rec[60];
    std::memcpy(rec, bytes.data() + (id - 99) * 60, 60);
    e.Decrypt(rec, 60);
    EXPECT_EQ(rec[0] | (rec[1] << 8), id);
    EXPECT_STREQ((char*)rec + 15, "Brennan");
    EXPECT_EQ(rec[41], id % 15);
  }
  // A record never written reads back as it lies in the file.
  ASSERT_EQ(p.Open("t.pyr"), 1);
  // Id 110 has a slot only because 130 was written beyond it. Read looks at whether the slot is in
  // the file, not at whether the id inside matches.
  EXPECT_EQ(p.Read(110), 60);
}

// Writes and reads of one open file taking turns, as a week's moves do:
// each read finds what the writes before it left, flushed or not, and the
// writes land where they belong.
TEST_F(PlayerFile, ReadsBetweenWritesSeeTheWrites) {
  PlayerRdWr p;
  ASSERT_EQ(p.Create("t.pyr"), 1);
  for (int id = 100; id < 110; ++id) {
    uint8_t s[66];
    fillStructure(s, (uint16_t)id, 20, id % 15);
    p.SetData(s);
    ASSERT_EQ(p.Write(), 60);
  }
  const struct {
    // The pairs cover reading the record just written, reading another one, and writing at the end
    // of the file: 110 is the first id beyond the ten records made above.
    int write, read;
  } turns[] = {{104, 104}, {100, 109}, {109, 109}, {101, 100}, {110, 110}, {105, 101}};
  std::vector<int> rewritten;
  // A rewritten record has 14 - id % 15 as its position, for example 104 goes from 14 to 0 and 100
  // from 10 to 4. The two values would agree only for a remainder of 7, which no id from 100 to
  // 110 has, so a stale read is noticed.
  auto expected = [&](int id) {
    const bool again = std::find(rewritten.begin(), rewritten.end(), id) != rewritten.end();
    return again ? 14 - id % 15 : id % 15;
  };
  for (const auto& t : turns) {
    uint8_t s[66];
    fillStructure(s, (uint16_t)t.write, 20, 14 - t.write % 15);
    p.SetData(s);
    ASSERT_EQ(p.Write(), 60) << t.write;
    rewritten.push_back(t.write);
    ASSERT_EQ(p.Read(t.read), 60) << t.read;
    EXPECT_EQ(p.Record()[0] | (p.Record()[1] << 8), t.read);
    EXPECT_EQ(p.Record()[41], expected(t.read)) << "read " << t.read << " after writing " << t.write;
  }
  p.Close();
  ASSERT_EQ(p.Open("t.pyr"), 1);
  for (int id = 100; id <= 110; ++id) {
    ASSERT_EQ(p.Read(id), 60) << id;
    EXPECT_EQ(p.Record()[41], expected(id)) << id;
  }
}

TEST_F(PlayerFile, FieldsNarrowedToTheRecord) {
  struct Case {
    int32_t group, position;
    // Group and position keep their low byte and come back sign-extended: 200 becomes 200 - 256 =
    // -56 and 300 becomes 300 - 256 = 44. No file is open here; SetData and GetData work on the
    // current record alone.
    int32_t wantGroup, wantPosition;
  } cases[] = {{-1, -1, -1, -1}, {19, 14, 19, 14}, {127, -128, 127, -128}, {200, 300, -56, 44}};
  PlayerRdWr p;
  for (const Case& c : cases) {
    uint8_t s[66], back[66];
    fillStructure(s, 100, c.group, c.position);
    p.SetData(s);
    p.GetData(back);
    int32_t g, pos;
    std::memcpy(&g, back + playerdata::kGroup, 4);
    std::memcpy(&pos, back + playerdata::kPosition, 4);
    EXPECT_EQ(g, c.wantGroup);
    EXPECT_EQ(pos, c.wantPosition);
    EXPECT_EQ(std::memcmp(back, s, playerdata::kGroup), 0);
    // Bytes 40 to 47, the two narrowed fields, are left out; the 18 bytes from 48 run to the end
    // of the structure.
    EXPECT_EQ(std::memcmp(back + 48, s + 48, 18), 0);
  }
  // The record's own layout.
  uint8_t s[66];
  fillStructure(s, 0x1234, 3, 4);
  p.SetData(s);
  // Two four-byte fields shrink to one byte each, so what follows them moves down by six: ratings
  // from 48 to 42, weight from 58 to 52, the last tail byte from 65 to 59.
  const uint8_t* r = p.Record();
  EXPECT_EQ(r[0], 0x34);
  EXPECT_EQ(r[1], 0x12);
  EXPECT_EQ(r[40], 3);
  EXPECT_EQ(r[41], 4);
  EXPECT_EQ(r[42], 40);
  EXPECT_EQ(r[49], 47);
  EXPECT_EQ(r[50], 7);
  EXPECT_EQ(r[52] | (r[53] << 8), 301);
  EXPECT_EQ(r[54], 0xA5);
  EXPECT_EQ(r[59], 3);
  // Null is accepted in both directions; the test asks only that the calls return.
  p.GetData(nullptr);
  p.SetData(nullptr);
}

TEST_F(PlayerFile, OutOfRangeIdsLeaveTheFile) {
  PlayerRdWr p;
  ASSERT_EQ(p.Create("t.pyr"), 1);
  uint8_t s[66];
  // Id 99 would overwrite the key bytes at offset 0, and 40000 fits the structure's u16 but not
  // the int16_t that GetMaxId returns. Both writes give 0 and the file keeps its 2 bytes.
  fillStructure(s, 99, 0, 0);
  p.SetData(s);
  EXPECT_EQ(p.Write(), 0);
  fillStructure(s, 40000, 0, 0);
  p.SetData(s);
  EXPECT_EQ(p.Write(), 0);
  p.Close();
  EXPECT_EQ(readFile("t.pyr").size(), 2u);
  EXPECT_EQ(p.Write(), 0);  // closed
  EXPECT_EQ(p.Read(100), 0);
}

// Truncated and damaged files: reads fail or give bytes, never more than
// the file holds, and the keys of an existing file are kept.
TEST_F(PlayerFile, TruncatedFiles) {
  {
    PlayerRdWr p;
    ASSERT_EQ(p.Create("t.pyr"), 1);
    for (int id = 100; id < 103; ++id) {
      uint8_t s[66];
      fillStructure(s, (uint16_t)id, 0, 0);
      p.SetData(s);
      ASSERT_EQ(p.Write(), 60);
    }
  }
  std::string whole = readFile("t.pyr");
  ASSERT_EQ(whole.size(), 240u);
  // The largest id follows from size / 60, while a record is readable only if it is there to its
  // last byte. With 179 bytes, 99 + 2 = 101 is the first id beyond, and 100, which ends at 120, is
  // the last readable one; 119 bytes hold no whole record, shown by 0.
  struct Case {
    size_t size;
    int maxId;
    int lastReadable;
  } cases[] = {{239, 102, 101}, {180, 102, 101}, {179, 101, 100}, {119, 100, 0}, {60, 100, 0}};
  for (const Case& c : cases) {
    writeFile("cut.pyr", whole.substr(0, c.size));
    PlayerRdWr p;
    ASSERT_EQ(p.Open("cut.pyr"), 1);
    EXPECT_EQ(p.GetMaxId(), c.maxId) << c.size;
    for (int id = 100; id < 104; ++id) EXPECT_EQ(p.Read(id), id <= c.lastReadable ? 60 : 0) << c.size << " " << id;
    p.Close();
    // Opening must not draw new keys, or the records already there could no longer be deciphered.
    EXPECT_EQ(readFile("cut.pyr").substr(0, 2), whole.substr(0, 2));
  }
}

// The key for byte i is id x multiplier + i - 1, cut to 8 bits and XORed in, so a second pass
// undoes the first. That works only because byte 0, the id the key comes from, is left plain.
TEST(Scramblers, TeamBlock) {
  uint8_t block[kTeamBlockSize], copy[kTeamBlockSize];
  for (size_t i = 0; i < sizeof block; ++i) block[i] = (uint8_t)(i * 3);
  block[0] = 17;
  std::memcpy(copy, block, sizeof block);
  ScrambleTeamBlock(block);
  EXPECT_EQ(block[0], 17);  // the id stays plain
  EXPECT_EQ(block[1], (uint8_t)(copy[1] ^ (uint8_t)(17 * kTeamBlockMultiplier)));
  EXPECT_EQ(block[2], (uint8_t)(copy[2] ^ (uint8_t)(17 * kTeamBlockMultiplier + 1)));
  ScrambleTeamBlock(block);
  EXPECT_EQ(std::memcmp(block, copy, sizeof block), 0);
  // The shorter form of the block takes the same key sequence.
  ScrambleTeamBlock(block, 160);
  // The block was equal to its copy before this call, so byte 160, the first beyond the given
  // length, shows that the pass stops there.
  EXPECT_EQ(block[160], copy[160]);
}

// Here two id bytes stay plain, and the key sequence starts at byte 2. Byte 324 lies far enough in
// for the counter to pass 255: 322 adds 66 once cut to 8 bits.
TEST(Scramblers, RosterBlock) {
  uint8_t block[kRosterBlockSize], copy[kRosterBlockSize];
  for (size_t i = 0; i < sizeof block; ++i) block[i] = (uint8_t)(i * 5 + 1);
  block[0] = 30;
  block[1] = 0;
  std::memcpy(copy, block, sizeof block);
  ScrambleRosterBlock(block);
  EXPECT_EQ(block[0], 30);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], (uint8_t)(copy[2] ^ (uint8_t)(30 * kRosterBlockMultiplier)));
  EXPECT_EQ(block[324], (uint8_t)(copy[324] ^ (uint8_t)(30 * kRosterBlockMultiplier + 322)));
  ScrambleRosterBlock(block);
  EXPECT_EQ(std::memcmp(block, copy, sizeof block), 0);
}

TEST(Scramblers, ProfilePassword) {
  // For 0x41 the nibble swap gives 0x14, and complementing the low nibble, the old high one, gives
  // 0x1B. The low byte of index x multiplier is then XORed in, which changes nothing at index 0.
  struct Case {
    uint8_t plain;
    size_t index;
    uint8_t stored;
  } cases[] = {
      {0x41, 0, 0x1B},  // nibbles swapped, the old high one complemented
      {0x00, 0, 0x0F},
      {0xFF, 0, 0xF0},
      {0x41, 1, (uint8_t)(0x1B ^ kPasswordMultiplier)},
      {0x41, 31, (uint8_t)(0x1B ^ (uint8_t)(31 * kPasswordMultiplier))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScramblePasswordByte(c.plain, c.index), c.stored);
    EXPECT_EQ(UnscramblePasswordByte(c.stored, c.index), c.plain);
  }
  uint8_t pw[32] = "Secret";
  uint8_t copy[32];
  std::memcpy(copy, pw, 32);
  ScrambleProfilePassword(pw);
  EXPECT_NE(std::memcmp(pw, copy, 32), 0);
  UnscrambleProfilePassword(pw);
  EXPECT_EQ(std::memcmp(pw, copy, 32), 0);
  // Runs through all 256 values at each of the 32 indexes, so no byte of a password can fail to
  // come back.
  for (int b = 0; b < 256; ++b)
    for (size_t i = 0; i < 32; ++i) ASSERT_EQ(UnscramblePasswordByte(ScramblePasswordByte((uint8_t)b, i), i), b);
}

}  // namespace

namespace {

// The seed player file of the fuzz corpus is enciphered by a separate
// encoder written from the same constants: reading it checks them.
TEST_F(PlayerFile, ReadsAFileMadeElsewhere) {
  std::string corpus = std::string(RIDGEBACK_SOURCE_DIR) + "/fuzz/playerfile/corpus/league.pyr";
  // Works on a copy in the test's own directory, so the corpus file is only read.
  writeFile("l.pyr", readFile(corpus));
  PlayerRdWr p;
  ASSERT_EQ(p.Open("l.pyr"), 1);
  EXPECT_EQ(p.GetMaxId(), 104);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(p.Read(100 + i), 60);
    uint8_t s[66];
    p.GetData(s);
    EXPECT_EQ(s[0] | (s[1] << 8), 100 + i);
    EXPECT_EQ(std::string((char*)s + playerdata::kFirstName), "First" + std::to_string(i));
    EXPECT_EQ(std::string((char*)s + playerdata::kLastName), "Last" + std::to_string(i));
    int32_t group, position;
    std::memcpy(&group, s + playerdata::kGroup, 4);
    std::memcpy(&position, s + playerdata::kPosition, 4);
    EXPECT_EQ(group, 16);
    EXPECT_EQ(position, i);
    EXPECT_EQ(s[playerdata::kHeight], 74);
  }
}

}  // namespace

namespace {

// Writes of ids 100.. with position (id + shift) % 15.
void writePlayers(PlayerRdWr& p, int first, int end, int shift) {
  // The end id is exclusive: 103, 104 with shift 5 writes just id 103, with position 108 % 15 = 3.
  // A failed assertion leaves this function only, and the calling test goes on.
  for (int id = first; id < end; ++id) {
    uint8_t s[66];
    fillStructure(s, (uint16_t)id, 20, (id + shift) % 15);
    p.SetData(s);
    ASSERT_EQ(p.Write(), 60) << id;
  }
}

}  // namespace

// Reads inside a bulk give what reads one by one give: the file as it
// stood at the bulk's first read, with this object's writes since, past
// the end too; a cut file reads no more than it holds.
TEST_F(PlayerFile, BulkReadsGiveWhatSingleReadsGive) {
  {
    PlayerRdWr p;
    ASSERT_EQ(p.Create("t.pyr"), 1);
    writePlayers(p, 100, 110, 0);
  }
  // Opened before the other object writes, yet it must see that write, because the image is taken
  // at the first Read in the bulk and not at Open.
  PlayerRdWr p;
  ASSERT_EQ(p.Open("t.pyr"), 1);
  {
    // Written by another object before the bulk's first read.
    PlayerRdWr other;
    ASSERT_EQ(other.Open("t.pyr"), 1);
    writePlayers(other, 103, 104, 5);
  }
  const struct {
    // A write of -1 means no write in that turn, and a position of -1 means the value is not
    // checked. Writing 112 after 109 leaves 110 and 111 as a gap; what 111 holds is only compared
    // with the single read further down.
    int write, read, position;
  } turns[] = {{-1, 103, (103 + 5) % 15}, {-1, 100, 100 % 15}, {104, 104, (104 + 7) % 15},
               {112, 112, (112 + 7) % 15}, {-1, 111, -1},        {-1, 109, 109 % 15}};
  std::vector<std::string> inBulk;
  {
    PlayerRdWr::Bulk bulk(&p);
    PlayerRdWr::Bulk nested(&p);
    for (const auto& t : turns) {
      if (t.write > 0) writePlayers(p, t.write, t.write + 1, 7);
      ASSERT_EQ(p.Read(t.read), 60) << t.read;
      if (t.position >= 0) {
        EXPECT_EQ(p.Record()[41], t.position) << t.read;
      }
      // Copied because the next Read overwrites the current record. No id is written again after
      // its turn, so the finished file must still hold these same bytes.
      inBulk.emplace_back((const char*)p.Record(), 60);
    }
    EXPECT_EQ(p.Read(113), 0) << "past the last id";
  }
  // The writes are in the file, and reads one by one find the same records
  // (the gap the write past the end left too).
  ASSERT_EQ(p.Flush(), 0);
  PlayerRdWr again;
  ASSERT_EQ(again.Open("t.pyr"), 1);
  for (size_t k = 0; k < std::size(turns); ++k) {
    ASSERT_EQ(again.Read(turns[k].read), 60) << turns[k].read;
    EXPECT_EQ(std::string((const char*)again.Record(), 60), inBulk[k]) << turns[k].read;
  }

  // A bulk ends with its image: a write by another object after it is seen.
  {
    PlayerRdWr other;
    ASSERT_EQ(other.Open("t.pyr"), 1);
    writePlayers(other, 100, 101, 9);
  }
  {
    // The same object starts a second bulk, which has to read the file afresh: the old image would
    // give 10 for id 100 instead of 109 % 15 = 4.
    PlayerRdWr::Bulk bulk(&p);
    ASSERT_EQ(p.Read(100), 60);
    EXPECT_EQ(p.Record()[41], (100 + 9) % 15);
  }

  const std::string whole = readFile("t.pyr");
  for (size_t size : {whole.size() - 1, (size_t)180, (size_t)179, (size_t)60}) {
    writeFile("cut.pyr", whole.substr(0, size));
    PlayerRdWr cut;
    ASSERT_EQ(cut.Open("cut.pyr"), 1);
    // Declared after the object it points to, so it is destroyed first.
    PlayerRdWr::Bulk bulk(&cut);
    for (int id = 100; id < 114; ++id) {
      // A record counts as held when its last byte is in the file: id 101 ends at 180, so 180
      // bytes still give it and 179 do not.
      const bool held = (size_t)(id - 99) * 60 + 60 <= size;
      EXPECT_EQ(cut.Read(id), held ? 60 : 0) << size << " " << id;
    }
  }
}

// The record written last waits in the object, as it waited in the stream:
// whatever ends that wait, it reaches the file it was written to, and only
// that file.
TEST_F(PlayerFile, TheLastRecordReachesItsOwnFileHoweverTheWaitEnds) {
  const struct {
    const char* what;
    void (*end)(PlayerRdWr&);
  } ends[] = {
      {"flush", [](PlayerRdWr& p) { ASSERT_EQ(p.Flush(), 0); }},
      {"close", [](PlayerRdWr& p) { p.Close(); }},
      {"another file opened", [](PlayerRdWr& p) { ASSERT_EQ(p.Open("other.pyr"), 1); }},
      {"another file made", [](PlayerRdWr& p) { ASSERT_EQ(p.Create("made.pyr"), 1); }},
      {"all streams closed", [](PlayerRdWr&) { CloseAllStreams(); }},
      {"a read", [](PlayerRdWr& p) { ASSERT_EQ(p.Read(100), 60); }},
  };
  for (const auto& e : ends) {
    {
      PlayerRdWr p;
      ASSERT_EQ(p.Create("other.pyr"), 1);
      writePlayers(p, 100, 102, 0);
    }
    const std::string other = readFile("other.pyr");
    PlayerRdWr p;
    ASSERT_EQ(p.Create("t.pyr"), 1);
    writePlayers(p, 100, 103, 3);
    // This second write of 101 is the one still waiting when the wait is ended. Its position is
    // 109 % 15 = 4, where the earlier write gave 104 % 15 = 14, so a lost record shows up as the
    // old value.
    writePlayers(p, 101, 102, 8);
    e.end(p);
    // p is not closed or destroyed yet, so the bytes found here got there through the case's own
    // action; the Close at the end of the loop would hide a missing write.
    const std::string bytes = readFile("t.pyr");
    ASSERT_EQ(bytes.size(), 4u * 60) << e.what;
    Encryption c;
    c.Init((uint8_t)bytes[0], (uint8_t)bytes[1]);
    for (int id = 100; id < 103; ++id) {
      uint8_t rec[60];
      std::memcpy(rec, bytes.data() + (id - 99) * 60, 60);
      c.Decrypt(rec, 60);
      EXPECT_EQ(rec[0] | (rec[1] << 8), id) << e.what;
      EXPECT_EQ(rec[41], (id + (id == 101 ? 8 : 3)) % 15) << e.what << " " << id;
    }
    // A held record written after the switch would land in the newly opened file, at the same
    // offset.
    EXPECT_EQ(readFile("other.pyr"), other) << e.what;
    p.Close();
  }
}
