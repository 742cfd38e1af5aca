/*
 * Tests the schedules tool from outside, by running it on the shipped and on spoiled sources, and
 * the files it made for the build. The first tests use --report and read its table or its fault
 * message; withGames makes the spoiled sources by changing single games of one section. The later
 * ones take stpl.dat apart with readBlocks and look into the formula table, which is compiled in
 * through formula30.inc. The last runs a full build on a bad source and expects no output file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "formula30.inc"
#include "tests/temp_dir.h"

namespace {

struct Block {
  std::string tag;
  std::vector<uint8_t> data;
};

// Steps from block to block by the length in each header. The loop ends when fewer than 8 bytes
// are left, and the check after it makes sure none are.
std::vector<Block> readBlocks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Block> out;
  size_t pos = 0;
  while (pos + 8 <= b.size()) {
    // The length is stored with its low byte first.
    uint32_t n = b[pos + 4] | b[pos + 5] << 8 | b[pos + 6] << 16 | (uint32_t)b[pos + 7] << 24;
    EXPECT_LE(pos + 8 + n, b.size());
    out.push_back({std::string((char*)&b[pos], 4), std::vector<uint8_t>(b.begin() + pos + 8, b.begin() + pos + 8 + n)});
    pos += 8 + n;
  }
  EXPECT_EQ(pos, b.size());
  return out;
}

std::string tool() { return std::string(RIDGEBACK_TEST_BIN_DIR) + "/../tools/schedules/schedules"; }
std::string source(const char* name) { return std::string(RIDGEBACK_SOURCE_DIR) + "/data/schedules/" + name; }

using ridgeback::test::runCommand;

// The shipped templates with some games of one season turned round.
std::string withGames(const std::string& season, const std::vector<std::pair<std::string, std::string>>& swaps) {
  std::ifstream in(source("stpl.txt"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A section ends at its first blank line, so the changes stay within the named season or plan.
  size_t from = text.find(season), to = text.find("\n\n", from);
  EXPECT_NE(from, std::string::npos);
  for (auto& [was, now] : swaps) {
    // The spaces on both sides keep "1-2" from matching inside "11-2" or "1-21". The last game of
    // a line has a line end after it instead, which the next search covers.
    size_t at = text.find(" " + was + " ", from);
    if (at == std::string::npos || at > to) at = text.find(" " + was + "\n", from);
    EXPECT_LT(at, to) << was;
    // One place past the match, to keep the space before the game. Only the first such game of the
    // section changes, so a return game further on stays.
    if (at < to) text.replace(at + 1, was.size(), now);
  }
  // One file per test: ctest runs the tests side by side.
  const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string path = std::string(RIDGEBACK_TEST_BIN_DIR) + "/" + test + "-stpl.txt";
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST(ScheduleTemplates, EverySeasonIsFair) {
  // Printed for the record: every season of every size, and the checks.
  int status = 0;
  std::string table = runCommand(tool() + " --report " + source("stpl.txt") + " " + source("formula30.txt"), &status);
  std::printf("%s", table.c_str());
  ASSERT_EQ(status, 0) << table;
  std::istringstream lines(table);
  std::string line;
  // Drops the heading, so that rows counts seasons only.
  std::getline(lines, line);
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    int weeks = 0, games = 0, h1 = 0, r1 = 0, h2 = 0, r2 = 0, pairs = 0, both = 0;
    // Names contain single spaces only, so the first double space is the padding after the name,
    // and the numbers start there.
    size_t at = line.find("  ");
    // The count of pairs that meet both ways is printed before the count of all pairs.
    ASSERT_EQ(std::sscanf(line.c_str() + at, "%d %d %d-%d to %d-%d %d of %d", &weeks, &games, &h1, &r1, &h2, &r2, &both, &pairs), 8)
        << line;
    EXPECT_LE(std::abs(h1 - r1), 1) << line;
    EXPECT_LE(std::abs(h2 - r2), 1) << line;
    EXPECT_EQ(both, pairs) << line;
    EXPECT_GT(pairs, 0) << line;
  }
  EXPECT_EQ(rows, 13);  // ten seasons and the three formula patterns
}

TEST(ScheduleTemplates, AnUnfairSeasonFailsTheBuildNamingSeasonAndTeam) {
  struct Case {
    const char* season;
    std::vector<std::pair<std::string, std::string>> swaps;
    const char* message;
  } cases[] = {
      // Slot 1 hosts slot 10 instead: eight home games of fourteen.
      {"season 12 teams variant 0", {{"10-1", "1-10"}}, "season 12 teams variant 0: slot 1 plays 8 of its 14 games at home"},
      // Within the first division 1 hosts 2, 2 hosts 3 and 3 hosts 1 both
      // times: the home counts stay even, the rivals never visit.
      {"season 8 teams variant 0",
       {{"2-1", "1-2"}, {"3-2", "2-3"}, {"1-3", "3-1"}},
       "season 8 teams variant 0: division rivals 1 and 2 do not meet at both homes"},
  };
  // With --report the checks run just as in a build, but no output has to be named.
  for (const Case& c : cases) {
    std::string bad = withGames(c.season, c.swaps);
    int status = 0;
    std::string out = runCommand(tool() + " --report " + bad + " " + source("formula30.txt"), &status);
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

// Each change gets through seedCode and trips a different check of checkPlayoffs. DW2.1 carries
// the bit of the second conference; WC1.3 is a valid code, but the plan has two wild cards; a
// second WC1.2 leaves WC1.1 out.
TEST(ScheduleTemplates, APlayoffPlanWhoseSeedsTheLeagueLacksFailsTheBuild) {
  // The 8-team league is one conference of two divisions.
  struct Case {
    std::vector<std::pair<std::string, std::string>> swaps;
    const char* message;
  } cases[] = {
      {{{"DW1.2-WC1.1", "DW2.1-WC1.1"}}, "a seed of conference 2, which the league lacks"},
      {{{"DW1.2-WC1.1", "DW1.2-WC1.3"}}, "a seed past the plan's count"},
      {{{"DW1.2-WC1.1", "DW1.2-WC1.2"}}, "every seed plays once"},
  };
  for (const Case& c : cases) {
    std::string bad = withGames("play-offs 8 teams", c.swaps);
    int status = 0;
    std::string out = runCommand(tool() + " --report " + bad + " " + source("formula30.txt"), &status);
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST(ScheduleTemplates, EveryLeagueSizeHasItsSeasonsAndPlayoffs) {
  auto blocks = readBlocks(std::string(RIDGEBACK_DATA_DIR) + "/stpl.dat");
  std::vector<Block> sct, spt;
  // Any tag other than "SCT:" lands in spt, so the count of 6 below would also show a stray block.
  for (auto& b : blocks) (b.tag == "SCT:" ? sct : spt).push_back(b);
  ASSERT_EQ(sct.size(), 10u);
  ASSERT_EQ(spt.size(), 6u);
  // Team counts in the order of the blocks, with three variants each for 28 and 30 teams.
  const int teams[10] = {8, 10, 12, 18, 28, 28, 28, 30, 30, 30};
  for (int i = 0; i < 10; ++i) {
    const auto& d = sct[i].data;
    int R = d[0], P = d[1], G = d[2];
    // Three leading bytes, then two for each of G games in R weeks, with short weeks filled up.
    ASSERT_EQ(d.size(), 3u + 2u * G * R) << i;
    EXPECT_LE(R + P, 22);
    EXPECT_EQ(G, teams[i] / 2);
    std::vector<int> games(teams[i] + 1, 0);
    for (int w = 0; w < R; ++w) {
      std::set<int> busy;
      for (int g = 0; g < G; ++g) {
        // The away slot comes first. With 4 games a week, the first game of the second week is at
        // bytes 11 and 12.
        int away = d[3 + 2 * (w * G + g)], home = d[4 + 2 * (w * G + g)];
        // A home slot of 0 is filler and not a game.
        if (!home) continue;
        EXPECT_TRUE(busy.insert(home).second && busy.insert(away).second);
        ++games[home];
        ++games[away];
      }
    }
    for (int t = 2; t <= teams[i]; ++t) EXPECT_EQ(games[t], games[1]) << "template " << i + 1;
  }
  // the play-off plan of the 30-team league: four rounds of 4, 4, 2 and 1 games
  const auto& p = spt[5].data;
  // 4 + 4 + 2 + 1 = 11 games of two bytes each, after the three leading bytes.
  ASSERT_EQ(p.size(), 3u + 2u * 11);
  EXPECT_EQ(p[0], 4);
  EXPECT_EQ(p[1], 3);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(p[3], 0x83);  // third division winner of the first conference
  EXPECT_EQ(p[4], 0x23);  // against its third wild card
  // the 8-team plan: two division winners and two wild cards of one conference
  const std::vector<uint8_t> eight = {2, 2, 2, 0x81, 0x22, 0x82, 0x21, 1, 2};
  // The last two bytes are the final, between the winners of games 1 and 2.
  EXPECT_EQ(spt[0].data, eight);
}

TEST(ScheduleTemplates, FormulaPatternOneOpensWithTheFixedWeek) {
  // (3,3)-(1,2) and the last game (4,2)-(4,0)
  EXPECT_EQ(kFormulaPatterns[0][0][0][0], 3 * 5 + 3);
  EXPECT_EQ(kFormulaPatterns[0][0][0][1], 1 * 5 + 2);
  EXPECT_EQ(kFormulaPatterns[0][0][14][0], 4 * 5 + 2);
  EXPECT_EQ(kFormulaPatterns[0][0][14][1], 4 * 5 + 0);
  // Index 12 is the thirteenth entry, the first one after the games of that week.
  EXPECT_EQ(kFormulaPatterns[0][6][12][0], 255);  // week 7 has 12 games
}

TEST(ScheduleTemplates, DamagedSourcesAreRefused) {
  std::string tool = std::string(RIDGEBACK_TEST_BIN_DIR) + "/../tools/schedules/schedules";
  std::string dir = std::string(RIDGEBACK_TEST_BIN_DIR);
  std::string bad = dir + "/bad-stpl.txt";
  {
    // the shipped source with one slot playing twice in the first week
    std::ifstream in(std::string(RIDGEBACK_SOURCE_DIR) + "/data/schedules/stpl.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("week  1: 1-8 7-2");
    // If the first week of the shipped source changes, the test stops here and does not go on with
    // an undamaged copy.
    ASSERT_NE(at, std::string::npos);
    // Slot 1 now plays both 8 and 7 in one week. The new text is as long as the old, 16
    // characters.
    text.replace(at, 16, "week  1: 1-8 7-1");
    std::ofstream(bad) << text;
  }
  std::string cmd = tool + " " + bad + " " + RIDGEBACK_SOURCE_DIR + "/data/schedules/formula30.txt " + dir +
                    "/bad.dat " + dir + "/bad.inc 2>/dev/null";
  // The bad season is refused in the checks, before the tool opens its first output.
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream out(dir + "/bad.dat");
  EXPECT_FALSE(out.good());  // nothing written
}
