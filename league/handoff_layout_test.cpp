/*
 * Checks the hand-off block writers and readers against each other and against fixed byte offsets,
 * so a layout mistake that both halves share still shows. Round-trip tests fill a block struct,
 * write it to bytes, look at some bytes by offset and read it back. Refusal tests shorten, patch
 * or overfill a block and expect false with an error text, in places also a marker value in the
 * output left untouched. Two helpers supply filled GDI and GDO blocks whose exact numbers the
 * later expectations rely on. The file tests go one layer up and look payloads up by tag and
 * number in block files under relative names.
 */
#include "handoff_layout.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/blockfile.h"
#include "io/files.h"
#include "platform/paths.h"
#include "platform/win.h"
#include "testutil.h"

using namespace handoff;

namespace {

// The sides differ in team, folder and league name, so the block passes the rule against a team
// playing itself; a test that edits side 1 has to keep them apart unless it wants a refusal. The
// negative modemMode and gameSim show whether signed bytes survive the trip.
GdiBlock SampleGdi() {
  GdiBlock b;
  b.modemFlag = 1;
  b.modemMode = -3;
  b.qtrLength = 2;
  b.temp = 71;
  b.humid = 40;
  b.wind = 12;
  b.conditions = 3;
  b.windDir = 7;
  b.gameSim = -1;
  for (int s = 0; s < 2; ++s) {
    b.side[s].leaguePath = s ? "C:\\road" : "C:\\home\\leagues";
    b.side[s].leagueName = s ? "ROAD" : "ROSTA97";
    for (int k = 0; k < kPlanSlots; ++k) {
      // The number is unique per side and slot, 0 to 7 for side 0 and 10 to 17 for side 1, so a
      // reader that swaps sides or slots is caught by the path alone.
      b.side[s].planPath[k] = "C:\\plans\\" + std::to_string(s * 10 + k);
      // Even slots are the profiles and get an empty name, odd slots are the plans. An empty text
      // must therefore be accepted and still take its place, or the slots after it would shift.
      b.side[s].planName[k] = k % 2 ? "OFF.PLN" : "";
    }
    b.side[s].teamId = (int8_t)(s ? 4 : 23);
    b.side[s].inputDevice = (int8_t)(s ? 4 : 32);
    b.side[s].playCalling = 1;
    b.side[s].arcade = 2;
    // Jersey runs 1, 0 over the two sides while passValid runs 0, 1, so exchanging these
    // neighbouring bytes cannot pass unnoticed.
    b.side[s].jersey = (int8_t)(1 - s);
    b.side[s].passValid = (int8_t)s;
  }
  return b;
}

// The period points add up to the stated totals: 7+3+7+7+0 is 24 and 0+10+0+7+0 is 17. Tests
// compare GdoTotalPoints with these sums, so points and totals have to change together.
GdoBlock SampleGdo() {
  GdoBlock b;
  b.gameOver = 0;
  b.firstTotal = 24;
  b.secondTotal = 17;
  b.periods = 4;
  const uint8_t points[2][5] = {{7, 3, 7, 7, 0}, {0, 10, 0, 7, 0}};
  std::memcpy(b.points, points, sizeof points);
  for (int t = 0; t < 2; ++t) {
    // Word 13, the line count, stays 0 here. The round-trip test expects 16 in the written bytes,
    // so WriteGdo has to take the count from the lines and not from this word.
    for (int w = 0; w < 13; ++w) b.team[t].words[w] = (uint16_t)(w + 10 * t);
    // The step is 1 for team 0 and 2 for team 1: the first gets all 16 kinds, the second the even
    // kinds 0 to 14, which is 8 lines. Unequal counts expose a reader that uses one team's count
    // for both.
    for (int kind = 0; kind < kGdoLineKinds; kind += 1 + t) {
      GdoLine l;
      l.playerId = (uint16_t)(100 + kind + 50 * t);
      l.kind = (uint16_t)kind;
      // Just as many values are set as the kind carries, so the length of each line varies with
      // its kind. Kind 0 gives 0, -1, -2, -3, which also tests the sign of the 16-bit words.
      for (int i = 0; i < kGdoLineWords[kind]; ++i) l.values[i] = (int16_t)(kind * 3 - i);
      b.team[t].lines.push_back(l);
    }
  }
  // One list holds both teams' injuries, as the action game writes it: player 101 is on team 0's
  // kind 1 line and 152 on team 1's kind 2 line. The time 9999 equals kCareerEndingInjury.
  b.injuryLists.push_back({{101, 14}, {152, 9999}});
  return b;
}

}  // namespace

TEST(HandoffLayout, SetUpBlockRoundTripsEveryField) {
  GdiBlock in = SampleGdi();
  std::vector<uint8_t> bytes = WriteGdi(in);
  // -3 in one two's complement byte is 256 - 3 = 253, or 0xFD; the -1 of gameSim becomes 0xFF in
  // the same way.
  EXPECT_EQ(bytes[kGdiModemMode], 0xFD);
  EXPECT_EQ(bytes[kGdiTemp], 71);
  EXPECT_EQ(bytes[kGdiGameSim], 0xFF);
  // The string is built up to the first NUL, so this holds only if side 0's folder starts right
  // after the 14 set-up bytes and is written with its terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[kGdiSetupBytes])), "C:\\home\\leagues");
  GdiBlock out;
  std::string error;
  ASSERT_TRUE(ReadGdi(bytes.data(), bytes.size(), &out, &error)) << error;
  EXPECT_EQ(out.modemMode, -3);
  EXPECT_EQ(out.gameSim, -1);
  EXPECT_EQ(out.qtrLength, 2);
  EXPECT_EQ(out.windDir, 7);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(out.side[s].leaguePath, in.side[s].leaguePath);
    EXPECT_EQ(out.side[s].leagueName, in.side[s].leagueName);
    for (int k = 0; k < kPlanSlots; ++k) {
      EXPECT_EQ(out.side[s].planPath[k], in.side[s].planPath[k]);
      EXPECT_EQ(out.side[s].planName[k], in.side[s].planName[k]);
    }
    EXPECT_EQ(out.side[s].teamId, in.side[s].teamId);
    EXPECT_EQ(out.side[s].inputDevice, in.side[s].inputDevice);
    EXPECT_EQ(out.side[s].jersey, in.side[s].jersey);
    EXPECT_EQ(out.side[s].passValid, in.side[s].passValid);
  }
}

// A team does not play itself: the same id in the same league (its folder
// and name found without case, either separator) is refused; the same id
// in another league, or another team of the same league, plays.
TEST(HandoffLayout, SetUpBlockRefusesATeamAgainstItself) {
  // Each row replaces side 1 and the game type. Side 0 keeps the sample's C:\home\leagues, ROSTA97
  // and team 23, so a row is a clash when folder, name and id all match those.
  struct Case {
    const char* what;
    const char* roadPath;
    const char* roadName;
    int roadTeam;
    int8_t gameSim;
    bool refused;
  } cases[] = {
      {"the same team", "C:\\home\\leagues", "ROSTA97", 23, 1, true},
      {"the same team unattended", "C:\\home\\leagues", "ROSTA97", 23, 0, true},
      {"the same team, other case and separators", "c:/HOME/leagues", "rosta97", 23, 1, true},
      {"another team of the league", "C:\\home\\leagues", "ROSTA97", 4, 1, false},
      {"the same id in another league", "C:\\home\\leagues", "OTHER", 23, 1, false},
      {"the same name in another folder", "C:\\road", "ROSTA97", 23, 1, false},
      {"the highlight viewer's, which plays no game", "C:\\home\\leagues", "ROSTA97", 23, kHighlightsGameSim, false},
  };
  for (const Case& c : cases) {
    GdiBlock in = SampleGdi();
    in.gameSim = c.gameSim;
    in.side[1].leaguePath = c.roadPath;
    in.side[1].leagueName = c.roadName;
    in.side[1].teamId = (int8_t)c.roadTeam;
    const std::vector<uint8_t> bytes = WriteGdi(in);
    GdiBlock out;
    std::string error;
    EXPECT_EQ(ReadGdi(bytes.data(), bytes.size(), &out, &error), !c.refused) << c.what;
    if (c.refused) {
      // A block can be refused for other reasons too, so the message is checked to make sure that
      // this rule did it.
      EXPECT_NE(error.find("same team"), std::string::npos) << c.what << ": " << error;
    }
  }
}

TEST(HandoffLayout, SetUpBlockRefusesOverlongAndCutTexts) {
  GdiBlock in = SampleGdi();
  // Exactly at the limits, 255 and 259 characters, the block must still be read. These bytes also
  // serve as the intact block for the cuts at the end of the test.
  in.side[1].leagueName = std::string(kMaxLeagueNameChars, 'N');
  in.side[0].planPath[3] = std::string(kMaxPlanChars, 'P');
  std::vector<uint8_t> bytes = WriteGdi(in);
  GdiBlock out;
  std::string error;
  ASSERT_TRUE(ReadGdi(bytes.data(), bytes.size(), &out, &error)) << "the longest texts still fit";

  GdiBlock longer = SampleGdi();
  longer.side[1].leagueName = std::string(kMaxLeagueNameChars + 1, 'N');
  std::vector<uint8_t> tooLong = WriteGdi(longer);
  GdiBlock kept;
  // A marker value: the reader may fill the output only once the whole block has passed, so 5 must
  // still be there after the refusal. The overlong name sits in the second side, behind much that
  // reads well.
  kept.temp = 5;
  EXPECT_FALSE(ReadGdi(tooLong.data(), tooLong.size(), &kept, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(kept.temp, 5) << "a refused block leaves the output alone";

  longer = SampleGdi();
  longer.side[0].planName[7] = std::string(kMaxPlanChars + 1, 'Q');
  tooLong = WriteGdi(longer);
  EXPECT_FALSE(ReadGdi(tooLong.data(), tooLong.size(), &kept, &error));

  // A league or plan name that is a pattern is refused.
  for (int which = 0; which < 4; ++which) {
    // Each pass spoils a single text of a fresh sample, taking league name, league folder, plan
    // name and plan path in turn, so one unchecked kind of text is enough to fail the test.
    GdiBlock wild = SampleGdi();
    if (which == 0) wild.side[0].leagueName = "*";
    if (which == 1) wild.side[1].leaguePath = "C:\\lea?ues";
    if (which == 2) wild.side[1].planName[5] = "OFF*.PLN";
    if (which == 3) wild.side[0].planPath[0] = "?";
    std::vector<uint8_t> w = WriteGdi(wild);
    EXPECT_FALSE(ReadGdi(w.data(), w.size(), &kept, &error)) << which;
  }

  // Every cut short of the whole block is refused.
  for (size_t cut = 0; cut < bytes.size(); cut += 7)
    EXPECT_FALSE(ReadGdi(bytes.data(), cut, &kept, &error)) << cut;
  // The steps of 7 need not land on the last byte, so the block that is short by just one byte is
  // tried separately.
  EXPECT_FALSE(ReadGdi(bytes.data(), bytes.size() - 1, &kept, &error));
}

TEST(HandoffLayout, LeagueGameBlockIsTenBytes) {
  LdiBlock in;
  in.week = 16;
  in.gameNumber = 14;
  in.leagueGameType = 2;
  in.fatigue = 1;
  in.clock40 = 1;
  in.fastSim = 1;
  std::vector<uint8_t> bytes = WriteLdi(in);
  ASSERT_EQ(bytes.size(), (size_t)kLdiBytes);
  // The fields left unset show as the four zeros at offsets 4 to 7, so the list checks the place
  // of each byte as well as the values.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{16, 14, 2, 1, 0, 0, 0, 0, 1, 1}));
  LdiBlock out;
  std::string error;
  ASSERT_TRUE(ReadLdi(bytes.data(), bytes.size(), &out, &error));
  EXPECT_EQ(out.week, 16);
  EXPECT_EQ(out.gameNumber, 14);
  EXPECT_EQ(out.leagueGameType, 2);
  EXPECT_FALSE(ReadLdi(bytes.data(), 9, &out, &error));
}

TEST(HandoffLayout, StadiumBlockIs176BytesAtItsOffsets) {
  StdBlock in;
  in.stadiumValue = 0x1234;
  in.stadiumType = 2;
  // The field is 33 bytes wide, so the 40 characters are cut to 32 with a NUL in the last byte.
  // The city below differs: it may use all 16 bytes of its field.
  in.stadiumName = std::string(40, 'S');  // cut to 32 and terminated
  in.title = "All-Star Game";
  in.trophy = "The Cup";
  in.homeWins = 9;
  in.homeLosses = 2;
  in.homeTies = 1;
  in.roadWins = 3;
  in.roadLosses = 8;
  in.roadTies = 0;
  in.homeCoach = "Home Coach";
  in.roadCoach = "Road Coach";
  in.city = "SixteenCharsCity";  // fills its field without a terminator
  in.homeLogo = 77;
  in.homeTeamId = 23;
  std::vector<uint8_t> b = WriteStd(in);
  ASSERT_EQ(b.size(), (size_t)kStdBytes);
  // Little-endian: the low byte 0x34 of 0x1234 comes first.
  EXPECT_EQ(b[kStdStadiumValue], 0x34);
  EXPECT_EQ(b[kStdStadiumValue + 1], 0x12);
  EXPECT_EQ(b[kStdStadiumType], 2);
  EXPECT_EQ(b[kStdStadiumName + 31], 'S');
  EXPECT_EQ(b[kStdStadiumName + 32], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kStdTitle])), "All-Star Game");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kStdTrophy])), "The Cup");
  EXPECT_EQ(b[kStdHomeWins], 9);
  EXPECT_EQ(b[kStdRoadLosses], 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kStdHomeCoach])), "Home Coach");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kStdRoadCoach])), "Road Coach");
  // The length is given because the city has no terminator. Without it the string would run on
  // into the logo byte 77 and the team id 23, and then past the end of the vector.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kStdCity]), 16), "SixteenCharsCity");
  EXPECT_EQ(b[kStdHomeLogo], 77);
  EXPECT_EQ(b[kStdHomeTeamId], 23);

  StdBlock out;
  std::string error;
  ASSERT_TRUE(ReadStd(b.data(), b.size(), &out, &error));
  EXPECT_EQ(out.stadiumName, std::string(32, 'S'));
  EXPECT_EQ(out.city, "SixteenCharsCity");
  EXPECT_EQ(out.homeTeamId, 23);
  EXPECT_EQ(out.roadCoach, "Road Coach");
  EXPECT_FALSE(ReadStd(b.data(), kStdBytes - 1, &out, &error));
}

TEST(HandoffLayout, ResultBlockRoundTripsLinesAndInjuries) {
  GdoBlock in = SampleGdo();
  std::vector<uint8_t> bytes = WriteGdo(in);
  EXPECT_EQ(bytes[kGdoPeriods], 4);
  // Offset 4 + 5 + 1 is the second period of side 1, since each side takes five bytes and side 0
  // comes first; the sample has 10 points there.
  EXPECT_EQ(bytes[kGdoPeriodPoints + 5 + 1], 10);
  // Team block word 13 is the number of lines.
  EXPECT_EQ(bytes[kGdoTeams + 2 * kGdoTeamLineCountWord], 16);
  GdoBlock out;
  std::string error;
  ASSERT_TRUE(ReadGdo(bytes.data(), bytes.size(), &out, &error)) << error;
  EXPECT_EQ(GdoTotalPoints(out, 0), 24);
  EXPECT_EQ(GdoTotalPoints(out, 1), 17);
  ASSERT_EQ(out.team[0].lines.size(), 16u);
  ASSERT_EQ(out.team[1].lines.size(), 8u);
  for (int t = 0; t < 2; ++t) {
    for (size_t i = 0; i < out.team[t].lines.size(); ++i) {
      const GdoLine& a = in.team[t].lines[i];
      const GdoLine& b = out.team[t].lines[i];
      EXPECT_EQ(a.playerId, b.playerId);
      EXPECT_EQ(a.kind, b.kind);
      // Only the words the kind carries are compared, as the rest of the array has no place in the
      // block.
      for (int w = 0; w < kGdoLineWords[a.kind]; ++w) EXPECT_EQ(a.values[w], b.values[w]);
    }
  }
  ASSERT_EQ(out.injuryLists.size(), 1u);
  ASSERT_EQ(out.injuryLists[0].size(), 2u);
  EXPECT_EQ(out.injuryLists[0][1].playerId, 152);
  EXPECT_EQ(out.injuryLists[0][1].time, kCareerEndingInjury);
  // The injuries take a 16-bit count and then 4 bytes each, so the sample's single list of two is
  // 2 + 2 * 4 = 10 bytes. The statistics stream ends where that list begins.
  EXPECT_EQ(out.statisticsEnd, bytes.size() - 2 - 2 * 4);
}

TEST(HandoffLayout, ResultBlockWithoutOrWithTwoInjuryLists) {
  GdoBlock exhibition = SampleGdo();
  exhibition.injuryLists.clear();
  std::vector<uint8_t> bytes = WriteGdo(exhibition);
  GdoBlock out;
  std::string error;
  ASSERT_TRUE(ReadGdo(bytes.data(), bytes.size(), &out, &error)) << error;
  EXPECT_TRUE(out.injuryLists.empty());

  GdoBlock fast = SampleGdo();
  // Two lists of unequal length, home with one entry and road with two, so the second is found
  // only if the first one's count is followed correctly.
  fast.injuryLists = {{{101, 3}}, {{160, 9999}, {161, 2}}};
  bytes = WriteGdo(fast);
  ASSERT_TRUE(ReadGdo(bytes.data(), bytes.size(), &out, &error)) << error;
  ASSERT_EQ(out.injuryLists.size(), 2u);
  EXPECT_EQ(out.injuryLists[1][0].playerId, 160);
}

TEST(HandoffLayout, DamagedResultBlocksAreRefused) {
  std::vector<uint8_t> good = WriteGdo(SampleGdo());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // The block ends after its 14 score bytes, just where the first team's words should begin.
  cases.push_back({"scores only", std::vector<uint8_t>(good.begin(), good.begin() + kGdoTeams)});
  std::vector<uint8_t> v = good;
  v[kGdoTeams + 2 * kGdoTeamLineCountWord] = 200;  // more lines than the block holds
  cases.push_back({"line count", v});
  v = good;
  // First line of the first team: its kind word.
  v[kGdoTeams + 2 * kGdoTeamWords + 6] = 16;
  cases.push_back({"line kind", v});
  v = good;
  v.pop_back();
  cases.push_back({"injury list cut", v});
  GdoBlock many = SampleGdo();
  // One more than the 92 that two rosters of 46 allow. The list itself is well formed, so only the
  // limit can refuse it.
  many.injuryLists = {std::vector<GdoInjury>(93, GdoInjury{101, 1})};
  cases.push_back({"93 injuries", WriteGdo(many)});
  v = good;
  // A lone byte behind the last list is too short for another list's 16-bit count, so it must
  // count as damage and not be ignored.
  v.push_back(0);
  cases.push_back({"odd trailing byte", v});
  for (const Case& c : cases) {
    GdoBlock out;
    // A marker no sample uses; it must survive each refusal, which shows that the output is not
    // filled piece by piece.
    out.periods = 99;
    std::string error;
    EXPECT_FALSE(ReadGdo(c.bytes.data(), c.bytes.size(), &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out.periods, 99) << c.what;
  }
}

TEST(HandoffLayout, EditorBlock) {
  EdiBlock in;
  in.flag = 1;
  in.leaguePath = "C:\\league";
  in.leagueName = "MYLEAGUE";
  in.teamId = 12;
  in.options[0] = 1;
  in.options[1] = 2;
  in.options[2] = 4;
  in.options[3] = 0;
  std::vector<uint8_t> bytes = WriteEdi(in);
  // The flag, "C:\league" as 9 characters and a NUL, "MYLEAGUE" as 8 and a NUL, the team id and
  // the four options: 25 bytes.
  EXPECT_EQ(bytes.size(), 1u + 10 + 9 + 1 + 4);
  EdiBlock out;
  std::string error;
  ASSERT_TRUE(ReadEdi(bytes.data(), bytes.size(), &out, &error));
  EXPECT_EQ(out.leagueName, "MYLEAGUE");
  EXPECT_EQ(out.teamId, 12);
  EXPECT_EQ(out.options[2], 4);
  EXPECT_FALSE(ReadEdi(bytes.data(), bytes.size() - 1, &out, &error));
  in.leagueName = std::string(kMaxEditorNameChars + 1, 'x');
  bytes = WriteEdi(in);
  EXPECT_FALSE(ReadEdi(bytes.data(), bytes.size(), &out, &error));
}

TEST(HandoffLayout, SafeLeagueLocations) {
  // Two dots are refused only as a whole path component, so the folder "C:\a..b\c" is fine. The
  // folder may be empty but the name may not, and a name with a separator or a drive colon is no
  // plain file name.
  struct Case {
    const char* folder;
    const char* name;
    bool ok;
  } cases[] = {
      {"C:\\leagues", "ROSTA97", true},  {"", "ROSTA97", true},           {"C:\\a\\..\\b", "X", false},
      {"..", "X", false},                {"C:\\a", "..\\X", false},       {"C:\\a", "b/X", false},
      {"C:\\a", "", false},              {"C:\\a..b\\c", "X", true},      {"C:\\a", "D:X", false},
      // Patterns are no names.
      {"C:\\a", "*", false},             {"C:\\a", "HAR?OR", false},    {"C:\\*", "X", false},
      {"?", "X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeLeagueLocation(c.folder, c.name), c.ok) << c.folder << " " << c.name;
}

// Adds nothing to WorkDir; it gives the file tests a suite name of their own.
class HandoffFile : public leaguetest::WorkDir {};

TEST_F(HandoffFile, BlocksOfAQueueAreFoundByNumber) {
  std::string file;
  for (int g = 0; g < 3; ++g) {
    GdiBlock gdi = SampleGdi();
    // Temperatures 50 to 52, and team ids 1 to 3 in the STD blocks, mark which game a block
    // belongs to, so the lookups can show that each tag is counted on its own although the blocks
    // alternate.
    gdi.temp = (uint16_t)(50 + g);
    std::vector<uint8_t> b = WriteGdi(gdi);
    file += leaguetest::block("GDI:", std::string(b.begin(), b.end()));
    StdBlock site;
    site.homeTeamId = (uint8_t)(g + 1);
    b = WriteStd(site);
    file += leaguetest::block("STD:", std::string(b.begin(), b.end()));
  }
  // A block whose length runs past the end.
  file += std::string("GDI:") + leaguetest::u32(5000) + "xx";
  leaguetest::writeFile("game.in", file);

  ReadBFile r;
  ASSERT_TRUE(r.Open("game.in"));
  for (int g = 1; g <= 3; ++g) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(ReadBlockPayload(r, kGdiTag, g, &bytes, &error), 1) << g;
    GdiBlock gdi;
    ASSERT_TRUE(ReadGdi(bytes.data(), bytes.size(), &gdi, &error));
    EXPECT_EQ(gdi.temp, 50 + g - 1);
    ASSERT_EQ(ReadBlockPayload(r, kStdTag, g, &bytes, &error), 1);
    ASSERT_EQ(bytes.size(), (size_t)kStdBytes);
    EXPECT_EQ(bytes[kStdHomeTeamId], g);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  // Blocks behind the damaged one cannot be told from blocks that are not
  // there: the file is reported damaged.
  EXPECT_EQ(ReadBlockPayload(r, kGdiTag, 4, &bytes, &error), -1);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBlockPayload(r, kLdiTag, 1, &bytes, &error), -1);
  r.Close();
  leaguetest::writeFile("whole.in", file.substr(0, file.size() - 10));
  ASSERT_TRUE(r.Open("whole.in"));
  // With the damaged tail gone the same two lookups give 0, not -1: the search now reaches a
  // proper end of file and can say that the block is not there.
  EXPECT_EQ(ReadBlockPayload(r, kGdiTag, 4, &bytes, &error), 0);
  EXPECT_EQ(ReadBlockPayload(r, kLdiTag, 1, &bytes, &error), 0);
  EXPECT_EQ(ReadBlockPayload(r, kGdiTag, 3, &bytes, &error), 1) << "found again after a miss";
  r.Close();

  BFILE b;
  ASSERT_TRUE(b.xopen("game.in"));
  // Starts at -1 so that a position that was never stored fails the check below. The block's data
  // cannot lie at 0, as a header always stands before it.
  int32_t at = -1;
  ASSERT_EQ(ReadBlockPayload(b, kStdTag, 2, &bytes, &error, &at), 1);
  EXPECT_GT(at, 0);
  EXPECT_EQ(b.tell(), at);
  EXPECT_EQ(bytes[kStdHomeTeamId], 2);
  b.close();
}

TEST(PracticeGdi, WrittenAndReadBack) {
  PracticeGdiBlock p;
  p.qtrLength = 1;
  p.temp = 55;
  p.offenceDevice = 16;
  p.offenceArcade = 2;
  p.defenceDevice = 0;
  p.defenceArcade = 1;
  p.teamId = 12;
  p.leaguePath = "C:\\LEAGUES";
  p.leagueName = "ROSTA97";
  p.offensivePlay = "SWEEP.PLY";
  p.defensivePlay = "";
  const std::vector<uint8_t> bytes = WritePracticeGdi(p);
  ASSERT_GT(bytes.size(), (size_t)kGdiSetupBytes);
  // PracticeGdiBlock has no game type field, so the writer has to put the 4 there itself; the
  // reader takes it as the sign of a practice block.
  EXPECT_EQ(bytes[kGdiGameSim], kPracticeGameSim);
  PracticeGdiBlock back;
  std::string error;
  ASSERT_TRUE(ReadPracticeGdi(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.qtrLength, 1);
  EXPECT_EQ(back.temp, 55);
  EXPECT_EQ(back.offenceDevice, 16);
  EXPECT_EQ(back.offenceArcade, 2);
  EXPECT_EQ(back.defenceDevice, 0);
  EXPECT_EQ(back.defenceArcade, 1);
  EXPECT_EQ(back.teamId, 12);
  EXPECT_EQ(back.leaguePath, p.leaguePath);
  EXPECT_EQ(back.leagueName, "ROSTA97");
  EXPECT_EQ(back.offensivePlay, p.offensivePlay);
  EXPECT_EQ(back.defensivePlay, "");
  // Writing the result again and comparing all bytes also covers the fields not checked one by one
  // above, such as wind and conditions.
  EXPECT_EQ(WritePracticeGdi(back), bytes);
}

TEST(PracticeGdi, DamagedBlocksAreRefused) {
  PracticeGdiBlock p;
  p.leagueName = "ROSTA97";
  p.offensivePlay = "A.PLY";
  p.defensivePlay = "B.PLY";
  const std::vector<uint8_t> good = WritePracticeGdi(p);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The cuts fall inside the set-up bytes, 3 bytes behind them among the devices and action
  // levels, and one byte before the end.
  for (size_t cut : {(size_t)5, (size_t)kGdiSetupBytes + 3, good.size() - 1})
    cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + (long)cut)});
  std::vector<uint8_t> notPractice = good;
  notPractice[kGdiGameSim] = 1;
  cases.push_back({"an ordinary set-up", notPractice});
  PracticeGdiBlock pattern = p;
  pattern.defensivePlay = "*.PLY";
  cases.push_back({"a pattern", WritePracticeGdi(pattern)});
  PracticeGdiBlock tooLong = p;
  tooLong.offensivePlay = std::string(kMaxPlanChars + 1, 'x');
  cases.push_back({"a play name too long", WritePracticeGdi(tooLong)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // No output block is passed, which works because each of these blocks must be refused before
    // anything is stored.
    EXPECT_FALSE(ReadPracticeGdi(c.bytes.data(), c.bytes.size(), nullptr, &error));
    EXPECT_FALSE(error.empty());
  }
}

// The play editor names its practice copies by its start folder, which is
// the working folder; a play anywhere else is not the editor's.
TEST(PracticeGdi, PlaysAreFilesOfTheWorkingFolder) {
  char here[1024];
  ASSERT_GT(GetCurrentDirectoryA(sizeof here, here), 0u);
  const std::string cwd = here;
  // The parent of the working folder, for a play that lies one level too high. When the working
  // folder sits directly under the root the cut leaves nothing, so the root itself is used.
  std::string up = cwd.substr(0, cwd.rfind('/'));
  if (up.empty()) up = "/";
  // The rows mix both separators, and a run of them after the working folder counts as one. A
  // folder below or above it, a foreign path, ".." or a bare folder with no file name is refused.
  const struct {
    std::string path;
    const char* plain;  // null: refused
  } cases[] = {
      {"OFF_PLAY.PRA", "OFF_PLAY.PRA"},
      {cwd + "\\OFF_PLAY.PRA", "OFF_PLAY.PRA"},
      {cwd + "/OFF_PLAY.PRA", "OFF_PLAY.PRA"},
      {cwd + "/\\OFF_PLAY.PRA", "OFF_PLAY.PRA"},
      {cwd + "\\Custom\\OFF_PLAY.PRA", nullptr},
      {up + "\\OFF_PLAY.PRA", nullptr},
      {"..\\OFF_PLAY.PRA", nullptr},
      {"C:\\PLAYS\\SWEEP.PLY", nullptr},
      {cwd + "\\..", nullptr},
      {cwd + "\\", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PracticeGdiBlock p;
    p.leagueName = "ROSTA97";
    p.offensivePlay = "A.PRA";
    p.defensivePlay = c.path;
    const std::vector<uint8_t> bytes = WritePracticeGdi(p);
    PracticeGdiBlock back;
    std::string error;
    EXPECT_EQ(ReadPracticeGdi(bytes.data(), bytes.size(), &back, &error), c.plain != nullptr) << error;
    if (c.plain) {
      EXPECT_EQ(back.defensivePlay, c.plain);
    }
    // The same path now goes in as the offensive play with the defensive one empty, so the rule is
    // shown to hold for both fields and an empty play to be accepted beside either.
    p.defensivePlay = "";
    p.offensivePlay = c.path;
    const std::vector<uint8_t> offence = WritePracticeGdi(p);
    EXPECT_EQ(ReadPracticeGdi(offence.data(), offence.size(), &back, &error), c.plain != nullptr) << error;
  }
}

TEST(BlockFiles, OneBlockWrittenThroughATemporaryName) {
  const std::vector<uint8_t> payload = {1, 2, 3};
  const std::vector<uint8_t> bytes = BlockBytes("EDI:", payload);
  // The tag without a terminator, the length 3 as a little-endian 32-bit number, then the payload:
  // 4 + 4 + 3 = 11 bytes.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'E', 'D', 'I', ':', 3, 0, 0, 0, 1, 2, 3}));
  ASSERT_TRUE(WriteOneBlockFile("one.blk", "EDI:", payload));
  ReadBFile in;
  ASSERT_TRUE(in.Open("one.blk"));
  std::vector<uint8_t> back;
  std::string error;
  EXPECT_EQ(ReadBlockPayload(in, "EDI:", 1, &back, &error), 1) << error;
  in.Close();
  EXPECT_EQ(back, payload);
  // The temporary file must be gone after a successful write, having become the real one.
  EXPECT_FALSE(platform::fileExists("one.blk.tmp"));
  // A folder that is not there: nothing written, false.
  EXPECT_FALSE(WriteOneBlockFile("no_such_folder/one.blk", "EDI:", payload));
  // This test does not use the WorkDir fixture, so it removes its own file.
  platform::removeFile("one.blk");
}
