/*
 * Tests the play payload and file code against bytes built by hand, so that a matching mistake in
 * reader and writer would still show. HandPayload and AsFile make the reference bytes, and the
 * fixture provides a scratch directory and catches the messages a user would see. The tests cover
 * round trips, the old header, single command words, formation and pre-snap payloads, the state
 * record, damaged input and failed or killed saves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/play_format.h"
#include "plays/tagfile.h"
#include "plays/test_util.h"
#include "tests/kill_writer.h"

using plays_test::ReadBytes;
using plays_test::WriteBytes;

namespace {

// Byte builder whose calls chain; w writes 16 bits low byte first and takes negative numbers as
// two's complement.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(int v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  Bytes& w(int v) {
    b.push_back((uint8_t)(v & 0xFF));
    b.push_back((uint8_t)((v >> 8) & 0xFF));
    return *this;
  }
};

// A play payload written out by hand: 11 players, every spot and point in
// field units that the view keeps exactly.
std::vector<uint8_t> HandPayload(bool oldHeader) {
  Bytes p;
  for (int i = 0; i < 11; ++i) p.w(0);
  p.u8(0x2B).u8(0);  // offence, pass, long, middle; regular
  // Without this byte the first record starts at 24 instead of 25, which is what marks the old
  // header.
  if (!oldHeader) p.u8(0x2B);
  for (int i = 0; i < 11; ++i) {
    const size_t at = p.b.size();
    p.b[2 * i] = (uint8_t)at;
    p.b[2 * i + 1] = (uint8_t)(at >> 8);
    // Depth 1 for everyone, plus the snapper mark on player 5 and the second player's mark on
    // player 8, giving tags 0x0101 and 0x0201.
    int tag = 1 + (i == 5 ? 0x0100 : 0) + (i == 8 ? 0x0200 : 0);
    p.w(tag).w(i == 8 ? 32 : 16);
    // Before the snap: one box, player 5 snaps to 8.
    p.w(1).w(i == 0 ? -2400 : 0).w(-140 - 10 * i);
    if (i == 5) {
      p.w(1).w(0x011A).w(8);
    } else {
      p.w(0);
    }
    // After the snap: player 8 has two boxes and a pass, 9 covers.
    if (i == 8) {
      // Player 8's two boxes mix every value count: two points, pass defence with two plain
      // numbers and with one, and a command with none.
      p.w(2);
      p.w(0).w(-220).w(3);
      p.w(0x0106).w(15);
      p.w(0x0205).w(0).w(720);
      p.w(0x0107).w(2);
      p.w(0).w(300).w(4);
      p.w(0x0215).w(2).w(0x4B);
      p.w(0x0115).w(1);
      p.w(0x0021);
      p.w(0x0202).w(0).w(900);
    } else {
      p.w(1).w(i == 0 ? -2400 : 0).w(-140 - 10 * i).w(0);
    }
  }
  return p.b;
}

// Wraps the payload as a file holds it: four tag characters, a 32-bit length low byte first, then
// the bytes.
std::vector<uint8_t> AsFile(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f = {'P', '9', '5', ':'};
  uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) f.push_back((uint8_t)(n >> (8 * i)));
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

// Text of the latest message; the hook is a plain function, so it cannot reach the fixture.
std::string lastMessage;
void CatchMessage(const char* text) { lastMessage = text; }

class PlayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plays_test::ScratchDir("playfile");
    EditorHooks h;
    h.messageOk = CatchMessage;
    SetEditorHooks(h);
    lastMessage.clear();
    // With both plays in view, a load makes the play just read the active one.
    ViewMode = 0;
  }
  void TearDown() override { SetEditorHooks(EditorHooks()); }
  std::string At(const char* name) { return dir + "/" + name; }
  std::string dir;
};

// The exact comparison works because the payload has the new header, records in player order and
// coordinates that survive both conversions.
TEST_F(PlayFileTest, HandBuiltPlayRoundTripsByteForByte) {
  const auto file = AsFile(HandPayload(false));
  WriteBytes(At("hand.ply"), file);
  Play p;
  ASSERT_EQ(ReadPlayFile(At("hand.ply").c_str(), &p), 1);
  EXPECT_EQ(p.playerCount, 11);
  EXPECT_EQ(p.typeBits, 0x2B);
  EXPECT_EQ(p.categoryBits, 0);
  EXPECT_EQ(p.snapper, 5);
  EXPECT_EQ(p.markedPlayer2, 8);
  EXPECT_EQ(p.markedPlayer3, kNoPlayer);
  EXPECT_EQ(p.slot[5].slotTag, 1);  // the marks are gone from memory
  EXPECT_EQ(p.slot[8].positionCode, 32);
  EXPECT_STREQ(p.playName, "hand");
  EXPECT_EQ(ActivePlay, &p);
  EXPECT_EQ(p.chain[0][0]->x, 13);
  // Field y -140 lands 14 below the scrimmage line at 810; the spot at 720 further down gives 810
  // - 72 = 738.
  EXPECT_EQ(p.chain[0][0]->y, 824);
  const LogicBox* qb = p.chain[8][kAfterSnap];
  ASSERT_NE(qb, nullptr);
  EXPECT_EQ(qb->y, 832);
  EXPECT_EQ(qb->commands.entries[1].command, kCmdPassSpot);
  EXPECT_EQ(qb->commands.entries[1].value1, 252);
  EXPECT_EQ(qb->commands.entries[1].value2, 738);
  ASSERT_NE(qb->next, nullptr);
  EXPECT_EQ(qb->next->index, 1);
  EXPECT_EQ(qb->next->commands.entries[0].value1, 2);
  // Had the pair been taken for a point, both numbers would have come out as view coordinates.
  EXPECT_EQ(qb->next->commands.entries[0].value2, 0x4B);  // no conversion
  EXPECT_EQ(qb->next->commands.entries[2].command, 33);

  ASSERT_EQ(WritePlayFile(At("again.ply").c_str(), &p), 1);
  EXPECT_EQ(ReadBytes(At("again.ply")), file);
  EXPECT_EQ(p.changed, 0);
  EXPECT_STREQ(p.playName, "again");
}

TEST_F(PlayFileTest, OldHeaderReadsWithDisplayBitsFromTypeBits) {
  auto old = HandPayload(true);
  old[22] = 0x2B;
  uint8_t t = 0, k = 9, d = 0;
  ASSERT_TRUE(PlayPayloadTypeBytes(old.data(), old.size(), &t, &k, &d));
  EXPECT_EQ(t, 0x2B);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(d, 0x2B);  // byte 24 is player 0's record here
  auto cur = HandPayload(false);
  // Differs from the type byte, so the check below proves which byte was read.
  cur[24] = 0xFF;
  ASSERT_TRUE(PlayPayloadTypeBytes(cur.data(), cur.size(), &t, &k, &d));
  EXPECT_EQ(d, 0xFF);
  // One byte short of even the old header.
  EXPECT_FALSE(PlayPayloadTypeBytes(cur.data(), 23, &t, &k, &d));
  WriteBytes(At("old.ply"), AsFile(HandPayload(true)));
  Play p;
  ASSERT_EQ(ReadPlayFile(At("old.ply").c_str(), &p), 1);
  EXPECT_EQ(p.displayBits, 0x2B);
  ASSERT_EQ(WritePlayFile(At("new.ply").c_str(), &p), 1);
  // Saving upgrades the header: the display byte taken from the type byte is now written out,
  // which matches the new-header payload.
  EXPECT_EQ(ReadBytes(At("new.ply")), AsFile(HandPayload(false)));
}

// Pins the exact encoding of pass defence, whose length depends on its first value, and of a mark
// beside the depth number.
TEST_F(PlayFileTest, CommandWordsAndMarks) {
  Play p;
  plays_test::StandardDefense(p);
  p.snapper = 5;
  p.chain[3][kAfterSnap]->commands.Add(kCmdPassDefense, 2, 0x4B);
  p.chain[3][kAfterSnap]->commands.Add(kCmdPassDefense, 1, 0);
  p.chain[3][kAfterSnap]->commands.Add(kCmdBlitz, 0, 0);
  std::vector<uint8_t> bytes = EncodePlayPayload(p, PlayPayloadKind::kPlay);
  ASSERT_TRUE(CheckPlayPayload(bytes.data(), bytes.size(), PlayPayloadKind::kPlay));
  // Table entries are two bytes, so player 5's offset sits at 10 and player 3's at 6.
  size_t r5 = bytes[10] | bytes[11] << 8;
  EXPECT_EQ(bytes[r5 + 1], 0x01);
  EXPECT_EQ(bytes[r5], 1);
  size_t r3 = bytes[6] | bytes[7] << 8;
  // slot, code, 1 box of 6 bytes, then the after-snap chain's box.
  size_t cmds = r3 + 4 + 2 + 6 + 2 + 6;
  // Value 2 brings a second number and value 1 does not, so the three commands take 6 + 4 + 2 = 12
  // bytes.
  const std::vector<uint8_t> want = {0x15, 0x02, 2, 0, 0x4B, 0, 0x15, 0x01, 1, 0, 0x21, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + (long)cmds, bytes.begin() + (long)cmds + 12), want);
}

TEST_F(PlayFileTest, FormationAndPreSnapPayloads) {
  Play src;
  plays_test::StandardOffense(src);
  // A command and a second box for player 6 give the formation something to drop and the pre-snap
  // payload something to keep.
  src.chain[6][kBeforeSnap]->commands.Add(kCmdMove, 100, 824);
  plays_test::AddBox(src, 6, kBeforeSnap, 100, 824);
  {
    // The inner scope ends the writer before the reader opens the same file.
    TagWriter w;
    ASSERT_EQ(w.Create(At("lib.frm").c_str()), 1);
    w.BeginChunk("FRM:");
    // Each formation record is four 16-bit values: tag, position code, x and y.
    EXPECT_EQ(src.WriteFormation(w), 25u + 11 * 8);
    w.EndChunk();
    w.BeginChunk("PSL:");
    src.WritePreSnap(w);
    w.EndChunk();
  }
  TagReader r(At("lib.frm").c_str());
  Play f;
  // The odd type byte must survive the load, and it is also what makes the result 2 rather than 1.
  f.typeBits = 0x55;
  f.specialKind = 3;
  ASSERT_EQ(r.FindChunk("FRM:"), 1);
  EXPECT_EQ(f.ReadFormation(r, r.ChunkLength()), 2);
  EXPECT_EQ(f.typeBits, 0x55);
  EXPECT_EQ(f.specialKind, 3);
  EXPECT_EQ(f.snapper, 2);
  EXPECT_EQ(CurrentPlayer, 10);
  for (int i = 0; i < kPlayers; ++i) {
    ASSERT_NE(f.chain[i][0], nullptr);
    ASSERT_NE(f.chain[i][1], nullptr);
    EXPECT_EQ(f.chain[i][0]->next, nullptr);
    EXPECT_EQ(f.chain[i][0]->x, src.chain[i][0]->x);
    // With a single box before the snap, the after-snap box starts at that same spot.
    EXPECT_EQ(f.chain[i][1]->x, f.chain[i][0]->x);
    EXPECT_EQ(f.chain[i][1]->y, f.chain[i][0]->y);
  }
  ASSERT_EQ(r.FindChunk("PSL:"), 1);
  Play s;
  s.typeBits = 0;
  // The type byte is 0 in the target play, so it counts as defence even though the chunk came from
  // an offensive one.
  EXPECT_EQ(s.ReadPreSnap(r, r.ChunkLength()), 1);
  EXPECT_EQ(s.categoryBits, 1);
  ASSERT_NE(s.chain[6][0]->next, nullptr);
  // The after-snap box takes the spot of the last box, the one added at 100, not the first.
  EXPECT_EQ(s.chain[6][1]->x, 100);
  EXPECT_EQ(s.chain[2][0]->commands.entries[0].command, kCmdSnapTo);
}

TEST_F(PlayFileTest, StateRecord) {
  Play p;
  p.changed = 1;
  p.categoryBits = 3;
  p.specialKind = 2;
  p.typeBits = 0x11;
  p.displayBits = 0x12;
  std::strcpy(p.playPath, "C:\\plays\\KICK.PLY");
  std::strcpy(p.playName, "KICK");
  {
    TagWriter w;
    ASSERT_EQ(w.Create(At("state.bin").c_str()), 1);
    // 7 bytes of flags, 261 of path and 9 of name; the record starts the file, so the position
    // equals its size.
    EXPECT_EQ(p.WriteState(w), 277u);
  }
  auto bytes = ReadBytes(At("state.bin"));
  ASSERT_EQ(bytes.size(), 277u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes[7], 'C');
  EXPECT_EQ(bytes[268], 'K');
  Play q;
  EXPECT_EQ(q.ReadState(bytes.data()), bytes.data() + 277);
  EXPECT_STREQ(q.playPath, p.playPath);
  EXPECT_STREQ(q.playName, "KICK");
  EXPECT_EQ(q.displayBits, 0x12);
}

// Each case breaks one rule of the check, and the same play is reused throughout, so a partial
// load in one case would show in the asserts.
TEST_F(PlayFileTest, DamagedFilesAreRefusedAndLeaveThePlay) {
  Play p;
  plays_test::StandardOffense(p);
  auto payload = HandPayload(false);
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> cases;
  cases.push_back({"cut", AsFile(payload)});
  // The chunk header still promises the full length, so the read comes up short.
  cases.back().bytes.resize(cases.back().bytes.size() - 5);
  {
    auto d = payload;
    // Entry 10 of the table becomes 0x7FFF, or 32767.
    d[20] = 0xFF;  // an offset past the end
    d[21] = 0x7F;
    cases.push_back({"offset", AsFile(d)});
  }
  {
    auto d = payload;
    size_t r0 = d[0] | d[1] << 8;
    // The box count follows the tag and position code, 4 bytes into the record.
    d[r0 + 4] = 0xFF;  // box count far beyond the payload
    cases.push_back({"boxes", AsFile(d)});
  }
  {
    auto d = payload;
    size_t r0 = d[0] | d[1] << 8;
    // The command count comes after the box count and the spot: 4 + 2 + 4 = 10.
    d[r0 + 10] = 41;  // more commands than a box holds
    cases.push_back({"commands", AsFile(d)});
  }
  // A well-formed chunk with the wrong tag, so the search for the play chunk fails.
  cases.push_back({"other", {'F', 'R', 'M', ':', 0, 0, 0, 0}});
  for (const Damage& c : cases) {
    WriteBytes(At("bad.ply"), c.bytes);
    lastMessage.clear();
    EXPECT_EQ(ReadPlayFile(At("bad.ply").c_str(), &p), 0) << c.name;
    EXPECT_EQ(lastMessage, "File is unreadable") << c.name;
    EXPECT_EQ(p.playerCount, 11) << c.name;
    EXPECT_EQ(p.chain[8][0]->x, 252) << c.name;
  }
  EXPECT_EQ(ReadPlayFile(At("missing.ply").c_str(), &p), 0);
}

TEST_F(PlayFileTest, PlayFileIsFoundBehindOtherChunksAndStockEntriesRead) {
  auto payload = HandPayload(false);
  // A one-byte chunk in front puts the play chunk at an odd offset, 9, which the search has to
  // step to.
  std::vector<uint8_t> file = {'X', 'X', 'X', ':', 1, 0, 0, 0, 9};
  auto chunk = AsFile(payload);
  file.insert(file.end(), chunk.begin(), chunk.end());
  WriteBytes(At("late.ply"), file);
  Play p;
  EXPECT_EQ(ReadPlayFile(At("late.ply").c_str(), &p), 1);

  // Seven filler bytes and then a bare payload, as a stock entry is reached by offset and not by
  // tag.
  std::vector<uint8_t> stock(7, 0);
  stock.insert(stock.end(), payload.begin(), payload.end());
  WriteBytes(At("STOCK98.DAT"), stock);
  Play s;
  std::strcpy(s.playName, "KEEP");
  EXPECT_EQ(ReadStockPlay(At("STOCK98.DAT").c_str(), 7, (uint16_t)payload.size(), &s), 1);
  EXPECT_EQ(s.snapper, 5);
  // A stock load does not take over a name from the library's path.
  EXPECT_STREQ(s.playName, "KEEP");
  EXPECT_EQ(ReadStockPlay(At("NOPE.DAT").c_str(), 0, 10, &s), 0);
  EXPECT_EQ(lastMessage, "Can't find STOCK.DAT");
}

// A save killed at any moment leaves the play it found or the one it was
// writing, whole.
TEST_F(PlayFileTest, AKilledSaveLeavesAWholePlay) {
  Play plays[2];
  for (int k = 0; k < 2; ++k) {
    plays_test::StandardOffense(plays[k]);
    // The extra box makes the two plays differ in size, so a mixture of both could not pass for
    // either.
    if (k) plays_test::AddBox(plays[k], 3, kAfterSnap, 200, 700);
  }
  const std::string path = At("KILLED.PLY");
  EXPECT_EQ(ridgeback::test::killWhileWriting(path, 100, [&](int k) { return WritePlayFile(path.c_str(), &plays[k]) == 1; }),
            "");
  Play back;
  EXPECT_EQ(ReadPlayFile(path.c_str(), &back), 1);
}

TEST_F(PlayFileTest, WriteFailuresKeepTheOldFile) {
  Play p;
  plays_test::StandardOffense(p);
  p.changed = 1;
  EXPECT_EQ(WritePlayFile((dir + "/no/such/x.ply").c_str(), &p), 0);
  EXPECT_EQ(lastMessage, "Invalid file name");
  // The save stopped before any payload was written, and the play must still count as unsaved.
  EXPECT_EQ(p.changed, 1);

  WriteBytes(At("big.ply"), {1, 2, 3});
  // Each move costs 6 bytes, a word and a point, so 176 full boxes go past the 32767 that readers
  // take.
  for (int i = 0; i < kPlayers; ++i)
    for (int b = 0; b < 16; ++b) {
      LogicBox* box = plays_test::AddBox(p, i, kAfterSnap, 200, 700);
      while (box->commands.count < PointList::kCapacity) box->commands.Add(kCmdMove, 200, 700);
    }
  EXPECT_EQ(WritePlayFile(At("big.ply").c_str(), &p), 0);
  EXPECT_EQ(lastMessage, "Play is too large to save");
  // The three old bytes survive because the oversized play went to the temporary file, which must
  // be gone as well.
  EXPECT_EQ(ReadBytes(At("big.ply")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(FileExists(At("big.ply~").c_str()));
}

}  // namespace
