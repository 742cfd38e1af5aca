/*
 * Tests the draft order, champions history and draft profiles, both as objects and as raw file
 * bytes, so the tests pin the file layouts as well as the round trips. Damaged files, made by
 * cutting or altering good bytes or by writing bad blocks, must leave an empty order, a cleared
 * profile or an untouched champions file. Tests that shuffle or draw names call SeedRandom first.
 * The last two use the shipped profiles and the tool that builds them.
 */
#include "draft_order.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "random.h"
#include "team.h"
#include "testutil.h"

namespace {

using leaguetest::block;
using leaguetest::readFile;
using leaguetest::writeFile;

class DraftTest : public leaguetest::WorkDir {};

// Returns the raw values, so comparing two lists checks the flags as well as the teams: team 5
// still to pick is 0x105.
std::vector<int> picks(DraftOrder& d) {
  std::vector<int> v;
  for (int i = 0; i < d.size(); ++i) v.push_back(d.GetPick(i));
  return v;
}

// Only team 5 is still to pick, so the search passes 6 and 7, wraps to index 0 and enters round 2.
// NextPick returns that round, while GetInfo(0) gives the index. With no flag left, both NextPick
// and the round read -1.
TEST_F(DraftTest, NextPickSkipsMadePicksAndWraps) {
  DraftOrder d;
  d.AddPick(5, 1);
  d.AddPick(6, 0);
  d.AddPick(7, 0);
  EXPECT_EQ(d.GetInfo(0), 0);
  EXPECT_EQ(d.GetInfo(1), 5);
  EXPECT_EQ(d.GetInfo(2), 1);
  EXPECT_EQ(d.GetInfo(5), 1);
  EXPECT_EQ(d.GetInfo(3), 0);
  EXPECT_EQ(d.NextPick(), 2);
  EXPECT_EQ(d.GetInfo(0), 0);
  EXPECT_EQ(d.GetInfo(2), 2);
  // The current pick is made: none is left.
  d.SetInfo(4, 0);
  EXPECT_EQ(d.GetPickInfo(4, 1), 0);
  EXPECT_EQ(d.GetInfo(5), 0);
  EXPECT_EQ(d.NextPick(), -1);
  EXPECT_EQ(d.GetInfo(2), -1);
  // Reset flags all three picks, even those added as made, and takes the round from -1 back to 1.
  // NextPick then moves to team 6 without wrapping.
  d.Reset();
  EXPECT_EQ(d.GetInfo(5), 3);
  EXPECT_EQ(d.GetInfo(2), 1);
  EXPECT_EQ(d.NextPick(), 1);
  EXPECT_EQ(d.GetInfo(1), 6);
  EXPECT_EQ(d.GetPickInfo(4, 4), 0);
  EXPECT_EQ(d.GetPickInfo(3, 1), 0);
  d.SetInfo(2, 7);
  EXPECT_EQ(d.GetInfo(2), 7);
}

TEST_F(DraftTest, SwapPicksExchangesWholeEntries) {
  DraftOrder d;
  d.AddPick(5, 1);
  d.AddPick(6, 0);
  d.AddPick(7, 1);
  d.SwapPicks(0, 1);
  EXPECT_EQ(d.GetPick(0), 6);
  EXPECT_EQ(d.GetPick(1), 0x100 | 5);
  EXPECT_EQ(d.GetPick(2), 0x100 | 7);
  // Outside the order, or one entry with itself: nothing changes.
  for (auto ab : {std::pair{0, 3}, std::pair{-1, 2}, std::pair{2, 2}}) {
    d.SwapPicks(ab.first, ab.second);
    EXPECT_EQ(d.GetPick(0), 6);
    EXPECT_EQ(d.GetPick(2), 0x100 | 7);
  }
  EXPECT_EQ(d.size(), 3);
  // The current pick stays where it is: the swapped-in team picks there.
  EXPECT_EQ(d.GetInfo(1), 6);
}

TEST_F(DraftTest, SavedAndLoadedThroughTheDraftOrderFile) {
  DraftOrder d;
  // Every third team has no flag. The first NextPick goes to index 1, the second passes team 3 at
  // index 2 and stops at 3, so the saved position is not the default 0.
  for (int id = 1; id <= 30; ++id) d.AddPick((uint8_t)id, id % 3);
  d.NextPick();
  d.NextPick();
  d.Save(dir_.c_str(), "mine.lge");
  const std::string bytes = readFile(dir_ + "/mine.dft");
  // An 8-byte block header, one byte each for count, current index and round, then 30 picks of two
  // bytes, id before flag: 71 in all.
  ASSERT_EQ(bytes.size(), 8u + 3 + 60);
  EXPECT_EQ(bytes.substr(0, 4), "DOD:");
  EXPECT_EQ((uint8_t)bytes[8], 30);
  EXPECT_EQ((uint8_t)bytes[9], d.GetCurrent());
  EXPECT_EQ((uint8_t)bytes[10], 1);
  EXPECT_EQ((uint8_t)bytes[11], 1);
  EXPECT_EQ((uint8_t)bytes[12], 1);
  DraftOrder e(dir_.c_str(), "mine");
  EXPECT_EQ(picks(e), picks(d));
  EXPECT_EQ(e.GetInfo(0), d.GetInfo(0));
  EXPECT_EQ(e.GetInfo(1), d.GetInfo(1));
  EXPECT_EQ(e.GetInfo(2), d.GetInfo(2));
}

TEST_F(DraftTest, AMissingOrDamagedFileLeavesAnEmptyOrder) {
  DraftOrder missing(dir_.c_str(), "none");
  EXPECT_EQ(missing.size(), 0);
  EXPECT_EQ(missing.NextPick(), -1);
  // The second block is as long as its count asks, 3 + 40 x 2 = 83 bytes, so its length is not
  // what turns it away. The third ends before the round byte.
  const std::string cases[] = {
      block("DOD:", std::string{3, 0, 1, 1, 1, 2, 1}),          // three picks, two there
      block("DOD:", std::string{40, 0, 1} + std::string(80, 1)),  // more than a round holds
      block("DOD:", std::string{1, 0}),
  };
  EXPECT_STREQ(missing.Refusal(), "");
  for (const std::string& c : cases) {
    writeFile("bad.dft", c);
    DraftOrder d(dir_.c_str(), "bad");
    EXPECT_EQ(d.size(), 0);
    EXPECT_STRNE(d.Refusal(), "");
  }
}

TEST_F(DraftTest, WithoutAScheduleEveryTeamPicksOnceInAShuffledOrder) {
  // These are addresses of plain ints: without a schedule Build may count the list's entries but
  // must not read a Team through them.
  int dummy[12];
  GenList<Team> teams(12, 0);
  for (int i = 0; i < 12; ++i) teams.linkin(reinterpret_cast<Team*>(&dummy[i]));
  SeedRandom(9);
  DraftOrder d;
  d.Build(&teams, nullptr);
  std::set<int> ids;
  for (int v : picks(d)) {
    EXPECT_EQ(v >> 8, 1);
    ids.insert(v & 0xff);
  }
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 12);
  SeedRandom(9);
  DraftOrder again;
  again.Build(&teams, nullptr);
  EXPECT_EQ(picks(again), picks(d));
}

TEST_F(DraftTest, ChampionLinesFromShortAndFullEntries) {
  // A full entry is 36 bytes: a 17-byte name, its points at 17, the second name from 18, its
  // points at 35. Points are unsigned, so 200 must not come back as -56. The short entry has the
  // first name alone.
  std::string full(36, '\0');
  std::memcpy(&full[0], "Halifax", 7);
  full[17] = (char)200;
  std::memcpy(&full[18], "Regina", 6);
  full[35] = 17;
  writeFile("cup.lgc", block("LGC:", std::string("Moncton") + std::string(10, '\0')) + block("LGC:", full));
  // The caller deletes the list. Entries hold no year; a line's year is the first year plus its
  // index, so entry 1 gets 1998.
  ChampionList* list = ChampionHistory::Load(dir_.c_str(), "cup", 1997);
  ASSERT_EQ(list->Size(), 2);
  EXPECT_STREQ(list->Get(0), "1997 - Moncton");
  EXPECT_STREQ(list->Get(1), "1998 - Halifax 200, Regina 17");
  delete list;

  // A name field keeps 16 characters and a closing zero, which cuts this one after "A name of more
  // t".
  ChampionHistory::Append(dir_.c_str(), "cup", "A name of more than sixteen", 31, "Yukon", 30);
  list = ChampionHistory::Load(dir_.c_str(), "cup", 1997);
  ASSERT_EQ(list->Size(), 3);
  EXPECT_STREQ(list->Get(2), "1999 - A name of more t 31, Yukon 30");
  delete list;

  ChampionList* none = ChampionHistory::Load(dir_.c_str(), "nothing", 2000);
  EXPECT_EQ(none->Size(), 0);
  delete none;

  // Appending creates the file; copying takes it to another league.
  ChampionHistory::Append(dir_.c_str(), "fresh", "Kenora", 3, "Dryden", 0);
  char name[600];
  ChampionHistory::Copy(name, dir_.c_str(), "fresh", dir_.c_str(), "other");
  EXPECT_EQ(readFile(dir_ + "/other.lgc"), readFile(dir_ + "/fresh.lgc"));
  list = ChampionHistory::Load(dir_.c_str(), "other", 2001);
  ASSERT_EQ(list->Size(), 1);
  EXPECT_STREQ(list->Get(0), "2001 - Kenora 3, Dryden 0");
  delete list;
}

TEST_F(DraftTest, ACutChampionsFileIsKeptAndNotAddedTo) {
  ChampionHistory::Append(dir_.c_str(), "cut", "Alpha", 21, "Beta", 7);
  ChampionHistory::Append(dir_.c_str(), "cut", "Gamma", 14, "Delta", 10);
  ChampionHistory::Append(dir_.c_str(), "cut", "Omega", 3, "Sigma", 0);
  const std::string whole = readFile(dir_ + "/cut.lgc");
  // An entry takes 8 + 36 = 44 bytes, so the third starts at 88. Damage names that start and the
  // file's length, 93 for the first cut and 108 for the second.
  ASSERT_EQ(whole.size(), 3u * 44);
  EXPECT_EQ(ChampionHistory::Damage(dir_.c_str(), "cut"), "");
  // Cut inside the third entry's header and inside its payload: the file
  // says so, and the next champion does not take the cut one's place.
  for (size_t cut : {88u + 5, 88u + 20}) {
    writeFile("cut.lgc", whole.substr(0, cut));
    EXPECT_EQ(ChampionHistory::Damage(dir_.c_str(), "cut"),
              "the file is cut within an entry at byte 88 of " + std::to_string(cut));
    EXPECT_FALSE(ChampionHistory::Append(dir_.c_str(), "cut", "Kappa", 28, "Alpha", 27));
    EXPECT_EQ(readFile(dir_ + "/cut.lgc"), whole.substr(0, cut)) << cut;
  }
}

TEST_F(DraftTest, ProfileRoundsAndTheirCount) {
  DraftProfile p;
  int32_t r[3];
  ASSERT_TRUE(p.GetRound(0, r));
  EXPECT_EQ(r[0], -1);
  EXPECT_EQ(r[1], 9);
  EXPECT_EQ(r[2], 9);
  EXPECT_FALSE(p.GetRound(53, r));
  EXPECT_FALSE(p.GetRound(-1, r));
  EXPECT_FALSE(p.GetRound(0, nullptr));
  const int32_t incomplete[3] = {3, 4, 9}, complete[3] = {3, 4, 6};
  // Criterion 9 makes a round incomplete: it is stored but not counted. Setting a complete round
  // twice counts it once, and replacing it with an incomplete one takes it off the count.
  EXPECT_TRUE(p.SetRound(5, incomplete));
  EXPECT_EQ(p.GetCount(), 0);
  EXPECT_TRUE(p.SetRound(5, complete));
  EXPECT_EQ(p.GetCount(), 1);
  EXPECT_TRUE(p.SetRound(5, complete));
  EXPECT_EQ(p.GetCount(), 1);
  EXPECT_TRUE(p.SetRound(5, incomplete));
  EXPECT_EQ(p.GetCount(), 0);
  // Positions run from -1 to 14, criteria from 0 to 7 plus 9 for none. Each row breaks one of
  // these limits.
  const int32_t refused[][3] = {{3, 8, 6}, {15, 1, 2}, {-2, 1, 2}, {3, 1, 10}, {3, -1, 2}};
  for (auto& v : refused) EXPECT_FALSE(p.SetRound(1, v));
  EXPECT_FALSE(p.SetRound(53, complete));
  EXPECT_FALSE(p.SetRound(0, nullptr));
}

TEST_F(DraftTest, ProfileFileRoundTripAndFailures) {
  DraftProfile p;
  for (int n = 0; n < 53; ++n) {
    const int32_t v[3] = {n % 15, n % 8, n % 3 ? (n + 2) % 8 : 9};
    ASSERT_TRUE(p.SetRound(n, v));
  }
  const int32_t any[3] = {-1, 6, 7};
  p.SetRound(52, any);
  ASSERT_TRUE(p.Save(dir_.c_str(), "Plan"));
  const std::string bytes = readFile(dir_ + "/Plan.DP");
  // 53 rounds of three bytes and a count byte make 160, so the count sits at payload offset 159.
  // Position -1 is stored as 0xFF.
  ASSERT_EQ(bytes.size(), 8u + 160);
  EXPECT_EQ(bytes.substr(0, 4), "DP0:");
  EXPECT_EQ((uint8_t)bytes[8 + 52 * 3], 0xFF);
  DraftProfile q;
  ASSERT_TRUE(q.Load(dir_.c_str(), "plan.dp"));
  EXPECT_TRUE(q.IsSame(p));
  EXPECT_EQ(q.GetCount(), p.GetCount());

  // Short, missing or impossible: a cleared profile and false.
  writeFile("short.DP", block("DP0:", bytes.substr(8, 100)));
  std::string odd = bytes;
  // Byte 8 + 21 + 1 = 30 is the first criterion of round index 7.
  odd[8 + 3 * 7 + 1] = 8;
  writeFile("odd.DP", odd);
  // A count past the complete rounds (or past the 53 rounds) is damage.
  std::string miscounted = bytes, pastRounds = bytes;
  miscounted[8 + 159] = (char)(p.GetCount() + 1);
  pastRounds[8 + 159] = (char)200;
  writeFile("miscounted.DP", miscounted);
  writeFile("pastrounds.DP", pastRounds);
  for (const char* name : {"short", "missing", "odd", "miscounted", "pastrounds"}) {
    // Starting from a filled profile proves that a failed Load clears it; an empty one would pass
    // regardless.
    DraftProfile r = p;
    EXPECT_FALSE(r.Load(dir_.c_str(), name)) << name;
    EXPECT_TRUE(r.IsSame(DraftProfile())) << name;
  }

  int32_t flat[53 * 3];
  p.CopyRounds(flat);
  EXPECT_EQ(flat[3 * 52], -1);
  EXPECT_EQ(flat[3 * 4 + 0], 4);
  DraftProfile c;
  p.CopyRounds(c);
  EXPECT_EQ(c.GetCount(), 0);
  int32_t r[3];
  c.GetRound(10, r);
  EXPECT_EQ(r[0], 10);
}

TEST_F(DraftTest, OpenPositionsBySection) {
  DraftProfile p;
  const int32_t qb[3] = {0, 5, 4}, hb[3] = {2, 6, 1}, fb[3] = {1, 7, 6}, g[3] = {6, 7, 2}, halfQb[3] = {0, 5, 9};
  p.SetRound(0, qb);
  p.SetRound(1, qb);
  p.SetRound(2, qb);
  p.SetRound(3, hb);
  p.SetRound(4, fb);
  p.SetRound(5, g);
  p.SetRound(6, halfQb);
  int32_t open[9];
  // -1 leaves no round out. Three complete QB rounds bring section 0 to 0, and the fourth, lacking
  // a criterion, must not push it below.
  p.GetOpenPositions(-1, open);
  const int32_t want[9] = {0, 1, 5, 5, 4, 5, 7, 1, 1};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(open[s], want[s]) << s;
  // Leaving out round 3 (the HB) gives the running backs one more.
  p.GetOpenPositions(3, open);
  EXPECT_EQ(open[1], 2);
  EXPECT_EQ(open[0], 0);
}

TEST(DraftNames, ReservedNames) {
  // A name is reserved when DEFAULT, in any case, has a digit right after it; whatever follows the
  // digit is ignored.
  EXPECT_TRUE(IsReservedDraftProfileName("default3.dp"));
  EXPECT_TRUE(IsReservedDraftProfileName("DEFAULT0"));
  EXPECT_TRUE(IsReservedDraftProfileName("Default9xyz"));
  EXPECT_FALSE(IsReservedDraftProfileName("DEFAUL3"));
  EXPECT_FALSE(IsReservedDraftProfileName("DEFAULTX"));
  EXPECT_FALSE(IsReservedDraftProfileName(""));
  EXPECT_FALSE(IsReservedDraftProfileName(nullptr));
  std::set<std::string> seen;
  SeedRandom(3);
  for (int i = 0; i < 200; ++i) {
    char name[9];
    PickDefaultDraftProfileName(name);
    EXPECT_TRUE(IsReservedDraftProfileName(name));
    EXPECT_EQ(std::strlen(name), 8u);
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(DraftTest, TheShippedDefaultProfilesFillEveryDepthSection) {
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    DraftProfile p;
    const std::string name = "DEFAULT" + std::to_string(n);
    ASSERT_TRUE(p.Load(RIDGEBACK_RUN_DIR, name.c_str()));
    // A count of 53 means that no round lacks a criterion; the loop below also rules out rounds
    // open to any position.
    EXPECT_EQ(p.GetCount(), 53);
    int32_t open[9];
    p.GetOpenPositions(-1, open);
    for (int s = 0; s < 9; ++s) EXPECT_EQ(open[s], 0) << "section " << s;
    for (int r = 0; r < 53; ++r) {
      int32_t v[3];
      p.GetRound(r, v);
      EXPECT_GE(v[0], 0);
      EXPECT_NE(v[1], 8);
      EXPECT_NE(v[2], 8);
    }
  }
  // They are not all the same plan.
  DraftProfile a, b;
  a.Load(RIDGEBACK_RUN_DIR, "DEFAULT0");
  b.Load(RIDGEBACK_RUN_DIR, "DEFAULT2");
  EXPECT_FALSE(a.IsSame(b));
}

TEST_F(DraftTest, TheProfileToolRefusesABrokenDescription) {
  std::ifstream in(std::string(RIDGEBACK_SOURCE_DIR) + "/data/draftprofiles/profiles.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const std::string tool = std::string(RIDGEBACK_TEST_BIN_DIR) + "/../tools/bin/draftprofiles";
  auto run = [&](const std::string& description) {
    writeFile("profiles.txt", description);
    ::mkdir("out", 0755);
    return std::system((tool + " profiles.txt out 2>/dev/null").c_str());
  };
  // The unedited description must build and match a shipped file first, or the failures below
  // would say nothing about the edits.
  ASSERT_EQ(run(text), 0);
  EXPECT_EQ(readFile("out/DEFAULT4.DP"), readFile(std::string(RIDGEBACK_RUN_DIR) + "/DEFAULT4.DP"));
  // Changes the first match only. A missing text fails the test instead of quietly running the
  // good description, and the early return avoids a replace at npos, which would throw.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  const std::string broken[] = {
      replaced("round  1: QB Intelligence Discipline", "round  1: XX Intelligence Discipline"),  // no such position
      replaced("round  1: QB Intelligence Discipline", "round  1: QB Vantrell Discipline"),      // not a profile criterion
      replaced("round  2: T ", "round  3: T "),                                                 // rounds out of order
      replaced("profile DEFAULT9:", "profile DEFAULT1:"),                                       // one twice, one missing
      replaced("round 53:", "# round 53:"),                                                     // 52 rounds
  };
  for (const std::string& b : broken) {
    // Files left by an earlier run would hide whether this one wrote DEFAULT9.DP.
    std::system("rm -rf out");
    EXPECT_NE(run(b), 0);
    EXPECT_FALSE(leaguetest::exists("out/DEFAULT9.DP"));
  }
  // A profile without its two kickers' rounds: the K section stays empty.
  std::string noKicker = text;
  const size_t at = noKicker.find(" K  Strength Discipline");
  ASSERT_NE(at, std::string::npos);
  // The line is still a well-formed round, so the refusal has to come from the section left open.
  noKicker.replace(at, 3, " P ");
  std::system("rm -rf out");
  EXPECT_NE(run(noKicker), 0);
}

}  // namespace
