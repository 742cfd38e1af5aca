/*
 * Tests the player record from file to label, the record decoder, the printer error texts and the
 * search for a free roster player. The loading test writes its records through PlayerRdWr and
 * reads them back through TeamPlayer::Load, so the two sides must agree on layout and cipher. The
 * search test uses up roster players one after another by placing them in the play's slots, so its
 * checks depend on their order.
 */
#include "plays/team_player.h"

#include <gtest/gtest.h>

#include <cstring>

#include "io/ciphers.h"
#include "io/files.h"
#include "io/playerfile.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/record_decoder.h"
#include "plays/test_util.h"

namespace {

// Reads from the column to the ending zero of that field, which is why each column can be compared
// alone.
std::string Field(const TeamPlayer& tp, int column) { return std::string(tp.printFields.data() + column); }

// position is set by hand because SetPosition takes the letters from it. Digits are glyphs from
// 145 up, so depth 12 gives 146 and 147, and the zero behind them takes the last of the four
// elements.
TEST(TeamPlayerTest, LabelsAndGlyphs) {
  TeamPlayer wr;
  wr.position = 4;
  wr.SetPosition(kPosWR, 2);
  EXPECT_EQ(wr.label, "WR2");
  EXPECT_EQ(wr.glyphLabel[0], 135);
  EXPECT_EQ(wr.glyphLabel[1], 147);
  EXPECT_EQ(wr.glyphLabel[2], 0);
  EXPECT_EQ(Field(wr, 0), "WR2");
  TeamPlayer s;
  s.position = 12;
  s.SetPosition(kPosS, 12);
  EXPECT_EQ(s.label, "S12");
  EXPECT_EQ(s.glyphLabel[0], 142);
  EXPECT_EQ(s.glyphLabel[1], 146);
  EXPECT_EQ(s.glyphLabel[2], 147);
  EXPECT_EQ(s.glyphLabel[3], 0);
  EXPECT_EQ(s.positionCode, kPosS);
  EXPECT_EQ(s.depth, 12);
  s.firstName = "A";
  s.ClearNames();
  EXPECT_TRUE(s.firstName.empty());
  EXPECT_TRUE(s.label.empty());
  EXPECT_STREQ(PositionIndexAbbreviation(15), "");
}

// Eight key pairs, from 17 and 5 up to 220 and 82, encrypt a copy in place; decoding with the same
// pair must bring back the untouched original.
TEST(RecordDecoderTest, UndoesTheCipherOfTheSameKeys) {
  for (int k = 0; k < 8; ++k) {
    uint8_t key1 = (uint8_t)(17 + 29 * k), key2 = (uint8_t)(5 + 11 * k);
    Encryption e;
    e.Init(key1, key2);
    uint8_t plain[60], buf[60];
    for (int i = 0; i < 60; ++i) plain[i] = (uint8_t)(i * 37 + k);
    std::memcpy(buf, plain, 60);
    e.Encrypt(buf, 60);
    RecordDecoder d;
    EXPECT_FALSE(d.Ready());
    d.Build(key1, key2);
    d.Decode(buf, 60);
    EXPECT_EQ(std::memcmp(buf, plain, 60), 0) << k;
  }
}

// 1000 and 1025 lie just outside the table's ends and must give the fallback text.
TEST(PrintErrorTextTest, Table) {
  EXPECT_STREQ(PrintErrorText(1001), "Cannot Open Drawing File");
  EXPECT_STREQ(PrintErrorText(1022), "Printer Not Ready");
  EXPECT_STREQ(PrintErrorText(1024), "PGL.PS not found");
  EXPECT_STREQ(PrintErrorText(1000), "Invalid Error Code");
  EXPECT_STREQ(PrintErrorText(1025), "Invalid Error Code");
}

class PlayerFileLoad : public ::testing::Test {
 protected:
  void SetUp() override { path = plays_test::ScratchDir("teamplayer") + "/league.pyr"; }
  // Runs even when a failed ASSERT leaves the test before its own close.
  void TearDown() override { CloseAllStreams(); }

  void Put(uint16_t id, const char* first, const char* last, int position, uint16_t injury,
           const uint8_t ratings[8]) {
    uint8_t s[playerdata::kSize] = {};
    using namespace playerdata;
    std::memcpy(s + kId, &id, 2);
    std::strcpy(reinterpret_cast<char*>(s) + kFirstName, first);
    std::strcpy(reinterpret_cast<char*>(s) + kLastName, last);
    // Peaks are five above the current ratings, so a mix-up of the two shows: speed reads 85
    // against 80.
    for (int i = 0; i < 8; ++i) s[kPeakRatings + i] = (uint8_t)(ratings[i] + 5);
    std::memcpy(s + kInjury, &injury, 2);
    // 4 and 9 are marks to be found again in statusBytes[0] and statusBytes[1].
    s[kInjuryText] = 4;
    s[kInjuryKind] = 9;
    int32_t group = position == 4 ? 16 : position, pos = position;
    std::memcpy(s + kGroup, &group, 4);
    std::memcpy(s + kPosition, &pos, 4);
    std::memcpy(s + kRatings, ratings, 8);
    s[kYears] = 6;
    file.SetData(s);
    ASSERT_EQ(file.Write(), 60);
  }

  std::string path;
  PlayerRdWr file;
};

TEST_F(PlayerFileLoad, RecordsWrittenByThePlayerFileReadBack) {
  ASSERT_EQ(file.Create(path.c_str()), 1);
  // AC AG DI EN HA IN SP ST
  const uint8_t a[8] = {71, 72, 73, 74, 75, 76, 80, 77};
  // The records go in by rising id without gaps, because Load works out the offset from the id:
  // 60, 120 and 180. The injuries of 0, 200 and 500 days choose full, six-tenths and zero ratings.
  Put(100, "Marcus", "Hollings", 4, 0, a);
  Put(101, "Abernathy", "Quincewater", 11, 200, a);
  Put(102, "Lou", "Farr", 12, 500, a);
  // Closed before the second handle opens the same path, so that the records are in the file when
  // Load reads it.
  file.Close();

  DOSFILE f;
  ASSERT_TRUE(f.xopen(path.c_str()));
  TeamPlayer wr;
  ASSERT_EQ(wr.Load(f, 100, 81), 1);
  EXPECT_EQ(wr.id, 100);
  EXPECT_EQ(wr.firstName, "Marcus");
  EXPECT_EQ(wr.lastName, "Hollings");
  EXPECT_EQ(wr.position, 4);
  EXPECT_EQ(wr.group, 16);
  EXPECT_EQ(wr.years, 6);
  EXPECT_EQ(wr.number, 81);
  EXPECT_EQ(wr.statusBytes[0], 4);
  EXPECT_EQ(wr.statusBytes[1], 9);
  EXPECT_EQ(wr.statusBytes[3], 4);
  EXPECT_EQ(wr.peakRatings[6], 85);
  EXPECT_EQ(wr.currentRatings[7], 77);
  EXPECT_EQ(wr.label, "WR");
  EXPECT_EQ(wr.glyphLabel[0], 135);
  EXPECT_EQ(Field(wr, 6), "81");
  EXPECT_EQ(Field(wr, 9), "Marcus Hollings");
  // The screen order differs from the stored one: speed, seventh in a, comes first, and
  // discipline, third in a, comes last.
  const char* healthy[8] = {"80", "71", "72", "77", "75", "74", "76", "73"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Field(wr, 36 + 4 * k), healthy[k]) << k;
  // Replaces the plain "WR" that Load put in the first column.
  wr.SetPosition(kPosWR, 1);
  EXPECT_EQ(Field(wr, 0), "WR1");

  TeamPlayer cb;
  ASSERT_EQ(cb.Load(f, 101, 24), 1);
  EXPECT_EQ(cb.injuryDays, 200);
  EXPECT_EQ(Field(cb, 9), "Abernathy Quincewater");
  EXPECT_EQ(Field(cb, 36), "48");  // 80 x 6 / 10
  EXPECT_EQ(Field(cb, 60), "76");  // intelligence as it is
  EXPECT_EQ(Field(cb, 64), "73");
  // The reduction applies to the printed text alone; the stored speed is still 80.
  EXPECT_EQ(cb.currentRatings[6], 80);

  TeamPlayer s;
  ASSERT_EQ(s.Load(f, 102, 30), 1);
  // 500 days is over the last threshold of 450, so the six physical columns drop to 0 while
  // intelligence stays.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Field(s, 36 + 4 * k), "0") << k;
  EXPECT_EQ(Field(s, 60), "76");

  TeamPlayer none;
  EXPECT_EQ(none.Load(f, 103, 1), 0);  // beyond the file
  // 99 is below the lowest id and is refused before the file is read.
  EXPECT_EQ(none.Load(f, 99, 1), 0);
  EXPECT_TRUE(none.firstName.empty());
  f.close();
}

TEST(FindTeamPlayerTest, FallbackOrder) {
  EditorRoster roster;
  // Appends to the roster, so the order of the calls below is the order in which the search meets
  // the players.
  auto add = [&](int position, int32_t code, uint16_t depth) {
    TeamPlayer& tp = roster.players[roster.count++];
    tp.position = (uint8_t)position;
    tp.SetPosition(code, depth);
    return &tp;
  };
  TeamPlayer* lb = add(10, kPosLB, 1);
  TeamPlayer* cb = add(11, kPosCB, 1);
  TeamPlayer* te = add(3, kPosTE, 1);
  TeamPlayer* k = add(13, kPosK, 1);
  TeamPlayer* g = add(6, kPosG, 1);
  Play play;
  plays_test::StandardDefense(play);
  EXPECT_EQ(FindTeamPlayer(roster, kPosLB, 1, play), lb);
  // Depth 3 doesn't exist, so the second step takes the same code at another depth.
  EXPECT_EQ(FindTeamPlayer(roster, kPosLB, 3, play), lb);
  // A player in a slot counts as used, which forces the later searches past him to the next step.
  play.slotPlayer[0] = lb;
  // A safety finds the corner by group, a linebacker the corner as the
  // alternative group, a tackle by group finds the guard.
  EXPECT_EQ(FindTeamPlayer(roster, kPosS, 1, play), cb);
  EXPECT_EQ(FindTeamPlayer(roster, kPosLB, 1, play), cb);
  EXPECT_EQ(FindTeamPlayer(roster, kPosT, 1, play), g);
  // With lb and cb both used, just te, k and g are left to find.
  play.slotPlayer[1] = cb;
  // A defensive end: no line, no linebacker, no back left: any defender
  // (1792) -- none -- ends the editor.
  EXPECT_THROW(FindTeamPlayer(roster, kPosDE, 1, play), EditorFatalError);
  // A punter finds the kicker; a QB finds an offensive player (208).
  EXPECT_EQ(FindTeamPlayer(roster, kPosP, 1, play), k);
  // te is the first unused player in roster order whose code shares a bit with 208.
  EXPECT_EQ(FindTeamPlayer(roster, kPosQB, 1, play), te);
}

}  // namespace
