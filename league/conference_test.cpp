/*
 * Tests reading, selecting, writing and refusing conferences and divisions, using small league
 * files put together in memory. The fixture's league() gives a sound tree of one conference, two
 * divisions and three teams, and blocks() pulls payloads out of a file so that a written league
 * can be compared with its source. Damaged files are built in the test that needs them.
 */
#include "conference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league_testfiles.h"

using leaguetest::block;
using leaguetest::groupHead;
using leaguetest::rosterBlock;
using leaguetest::teamBlock;

namespace {

class Conferences : public leaguetest::LeagueObjects {
 protected:
  // Conference 1 with divisions 1 and 2; division 1 holds teams 1 and 2,
  // division 2 team 3.
  std::string league() {
    std::string f = block("L03:", std::string(10, 'L'));
    // The last argument of groupHead is the place of the count byte: 2 for a conference, 3 for a
    // division. The child numbers follow the head.
    f += block("C03:", groupHead(1, 2, "Eastern Conference", 2) + std::string{1, 2});
    f += block("D03:", groupHead(1, 2, "North", 3) + std::string{1, 2});
    f += teamBlock(1, "Alpha") + rosterBlock(1) + teamBlock(2, "Beta") + rosterBlock(2);
    f += block("D03:", groupHead(2, 1, "South", 3) + std::string{3});
    f += teamBlock(3, "Gamma") + rosterBlock(3);
    return f;
  }
  // The payloads of every block of a tag, in file order.
  std::vector<std::string> blocks(const std::string& file, const char* tag) {
    std::vector<std::string> out;
    // A block is a 4-byte tag, a 4-byte length with the low byte first, then the payload. The top
    // bit of the length is masked off, as it is not part of the size.
    for (size_t at = 0; at + 8 <= file.size();) {
      uint32_t n = (uint8_t)file[at + 4] | (uint8_t)file[at + 5] << 8 | (uint8_t)file[at + 6] << 16 |
                   (uint32_t)(uint8_t)file[at + 7] << 24;
      n &= 0x7FFFFFFF;
      if (file.compare(at, 4, tag) == 0) out.push_back(file.substr(at + 8, n));
      at += 8 + n;
    }
    return out;
  }
};

TEST_F(Conferences, ReadTreeAndSelect) {
  leaguetest::writeFile("t.lge", league());
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("t.lge"), 1);
  auto* c = new Conference("t.lg2", f, 1, 0);
  EXPECT_FALSE(c->IsDamaged());
  EXPECT_EQ(c->GetNumber(), 1);
  EXPECT_STREQ(c->GetName(), "Eastern Conference");
  ASSERT_EQ(c->GetDivisionCount(), 2);
  EXPECT_EQ(c->GetDivision(2), nullptr);
  EXPECT_EQ(c->GetDivision(-1), nullptr);
  Division* d = c->GetDivision(0);
  ASSERT_NE(d, nullptr);
  // Selecting a child also records it as the current one.
  EXPECT_EQ(c->Data()->current, d);
  EXPECT_STREQ(d->GetName(), "North");
  ASSERT_EQ(d->GetTeamCount(), 2);
  EXPECT_STREQ(d->GetTeam(1)->GetCity(), "Beta");
  EXPECT_EQ(d->GetTeam(1)->GetId(), 2);
  EXPECT_EQ(d->GetTeam(5), nullptr);
  EXPECT_STREQ(c->GetDivision(1)->GetTeam(0)->GetCity(), "Gamma");
  EXPECT_EQ(c->GetDivision(1)->GetTeam(0)->GetRoster()->GetTeamId(), 3);
  delete c;
  // Deleting the conference must delete its divisions and their teams, which gives the team
  // records back.
  EXPECT_EQ(Team::RecordsInUse(), 0);
}

TEST_F(Conferences, RewrittenBlocksAreByteForByteTheSame) {
  std::string original = league();
  leaguetest::writeFile("t.lge", original);
  {
    LeagueReadBFile f;
    ASSERT_EQ(f.Open("t.lge"), 1);
    auto* c = new Conference("t.lg2", f, 1, 0);
    WriteBFile out;
    ASSERT_EQ(out.Open("u.lge"), 1);
    std::vector<uint8_t> side;
    c->Write(side, out);
    out.Close();
    // Three teams add one fixed-size record each to the side buffer.
    EXPECT_EQ(side.size(), 3u * kTeamFileRecordBytes) << "each team's record of the side file";
    delete c;
  }
  std::string rewritten = leaguetest::readFile("u.lge");
  for (const char* tag : {"C03:", "D03:", "T03:"}) EXPECT_EQ(blocks(rewritten, tag), blocks(original, tag)) << tag;
  // Roster blocks too, up to the weights (written as the default table).
  auto a = blocks(rewritten, "R03:"), b = blocks(original, "R03:");
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].substr(0, 265), b[i].substr(0, 265)) << i;
}

// The file has no conference 2. That gives an empty group, which is not the same as a damaged one.
TEST_F(Conferences, MissingBlocksLeaveEmptyGroups) {
  leaguetest::writeFile("t.lge", league());
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("t.lge"), 1);
  auto* c = new Conference("t.lg2", f, 2, 0);
  EXPECT_FALSE(c->IsDamaged());
  EXPECT_EQ(c->GetNumber(), 0);
  EXPECT_STREQ(c->GetName(), "");
  EXPECT_EQ(c->GetDivisionCount(), 0);
  EXPECT_EQ(c->GetDivision(0), nullptr);
  delete c;
}

TEST_F(Conferences, CountsPastTheListsAreRefused) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"four divisions", block("C03:", groupHead(1, 4, "C", 2) + std::string{1, 2, 3, 4})},
      {"negative count", block("C03:", groupHead(1, -1, "C", 2))},
      {"count past the block", block("C03:", groupHead(1, 2, "C", 2) + std::string{1})},
      {"short head", block("C03:", std::string(10, 'x'))},
      {"six teams", block("C03:", groupHead(1, 1, "C", 2) + std::string{1}) +
                        block("D03:", groupHead(1, 6, "D", 3) + std::string{1, 2, 3, 4, 5, 6})},
  };
  // In the six-team case the conference block itself is good; the damage is found through its
  // division.
  for (auto& k : cases) {
    leaguetest::writeFile("bad.lge", k.file);
    LeagueReadBFile f;
    ASSERT_EQ(f.Open("bad.lge"), 1);
    auto* c = new Conference("bad.lg2", f, 1, 0);
    EXPECT_TRUE(c->IsDamaged()) << k.what;
    delete c;
  }
}

TEST_F(Conferences, NamesAreCutTo23) {
  leaguetest::writeFile("t.lge", league());
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("t.lge"), 1);
  // Conference 2 is missing from the file, so the name starts out empty and the record can still
  // be renamed.
  auto* c = new Conference("t.lg2", f, 2, 0);
  c->SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_STREQ(c->GetName(), "ABCDEFGHIJKLMNOPQRSTUVW");
  // Exactly 23 characters fit whole, while the 30 above were cut after the W.
  c->SetName("12345678901234567890123");
  EXPECT_STREQ(c->GetName(), "12345678901234567890123");
  // A shorter name must hide what is left of the longer one before it.
  c->SetName("Short");
  EXPECT_STREQ(c->GetName(), "Short");
  delete c;
}

TEST_F(Conferences, ExhaustedPoolEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  leaguetest::writeFile("t.lge", league());
  EXPECT_EXIT(
      {
        LeagueReadBFile f;
        f.Open("t.lge");
        for (int i = 0; i < 9; ++i) new Conference("t.lg2", f, 9, 0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
