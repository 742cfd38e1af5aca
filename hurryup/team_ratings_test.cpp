// A team's players read from league files made for the test: the roster
// block of the team among others, the players' records, and every way the
// files can be damaged or missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io/ciphers.h"
#include "io/files.h"
#include "io/playerfile.h"
#include "league/testutil.h"
#include "team_ratings.h"
#include "tests/temp_dir.h"

namespace fastsim {
namespace {

// A roster block of the team with these ids first, scrambled as the league
// writes it; length cuts its payload.
std::string rosterBlock(int team, const std::vector<uint16_t>& ids, size_t length = kRosterBlockSize) {
  uint8_t b[kRosterBlockSize] = {};
  b[0] = (uint8_t)team;
  for (size_t i = 0; i < ids.size() && i < 63; ++i) {
    b[2 + 2 * i] = (uint8_t)(ids[i] & 0xFF);
    b[3 + 2 * i] = (uint8_t)(ids[i] >> 8);
  }
  ScrambleRosterBlock(b);
  return leaguetest::block("R03:", std::string((const char*)b, length));
}

std::vector<uint16_t> idsFrom(int first, int n = kRosterSize) {
  std::vector<uint16_t> ids;
  for (int i = 0; i < n; ++i) ids.push_back((uint16_t)(first + i));
  return ids;
}

class TeamRatings : public ::testing::Test {
 protected:
  void SetUp() override {
    setUseIOBuffFlag(1);
    // Players 100-199: position id % 15, ratings 50 + id % 40; 130 injured
    // for 200 minutes; 131 with a position byte no position has.
    ASSERT_NO_FATAL_FAILURE(writePlayers("LG.pyr", [](int id, uint8_t* r) {
      r[41] = (uint8_t)(id == 131 ? 20 : id % 15);
      if (id == 130) r[36] = 200;
      for (int k = 42; k < 50; ++k) r[k] = (uint8_t)(50 + id % 40);
    }));
  }
  // Players 100-199 in a new player file, each record's fields set by fill.
  void writePlayers(const char* name, const std::function<void(int id, uint8_t* record)>& fill) {
    PlayerRdWr players;
    ASSERT_TRUE(players.Create(dir.file(name).c_str()));
    for (int id = 100; id < 200; ++id) {
      uint8_t* r = players.Record();
      std::memset(r, 0, PlayerRdWr::kRecordSize);
      r[0] = (uint8_t)id;
      fill(id, r);
      ASSERT_TRUE(players.Write());
    }
    players.Close();
  }
  void writeLeague(const std::string& bytes) { dir.write("LG.lge", bytes); }
  bool load(int team, TeamBlock& t, std::string* error) {
    return loadTeamRatings(team, dir.path.c_str(), "LG", t, error);
  }
  ridgeback::test::TempDir dir;
};

TEST_F(TeamRatings, TheTeamsRosterInDepthOrder) {
  std::vector<uint16_t> second = idsFrom(150);
  second[3] = 99;     // below the first id
  second[4] = 400;    // past the end of the file
  second[5] = 131;    // no position
  second[6] = 130;    // injured
  writeLeague(leaguetest::block("L03:", std::string(10, 'x')) + rosterBlock(1, idsFrom(100)) +
              rosterBlock(2, second) + rosterBlock(3, idsFrom(110)));
  TeamBlock t;
  std::string error;
  ASSERT_TRUE(load(2, t, &error)) << error;
  EXPECT_EQ(t.teamId, 2);
  EXPECT_EQ(t.roster[0].id, 150);
  EXPECT_EQ(t.roster[0].position, 150 % 15);
  EXPECT_EQ(t.roster[0].ratings[kSpeed], 50 + 150 % 40);
  for (int slot : {3, 4, 5}) {
    EXPECT_EQ(t.roster[slot].id, 0) << slot;
    EXPECT_EQ(t.roster[slot].position, kNoPosition) << slot;
  }
  // 200 minutes: 60 % of the physical ratings.
  EXPECT_EQ(t.roster[6].id, 130);
  EXPECT_EQ(t.roster[6].injury, 200);
  EXPECT_EQ(t.roster[6].ratings[kStrength], (50 + 130 % 40) * 60 / 100);
  EXPECT_EQ(t.roster[6].ratings[kIntelligence], 50 + 130 % 40);
  EXPECT_EQ(t.roster[44].id, 194);
  // The empty slots are found by no look-up.
  for (int code = kSecondary; code < kPositionCount; ++code)
    for (int n = 1; n <= kRosterSize; ++n) {
      const int slot = findPlayerAt(code, t, n);
      if (slot != kNoPlayer) { EXPECT_NE(t.roster[slot].id, 0); }
    }
}

TEST_F(TeamRatings, DamagedOrMissingFilesAreRefusedWithTheirName) {
  struct Case {
    const char* what;
    std::string league;
    int team;
    const char* message;
  } cases[] = {
      {"no roster of the team", rosterBlock(1, idsFrom(100)) + rosterBlock(3, idsFrom(110)), 2, "no roster of team 2"},
      {"a roster block cut short", rosterBlock(1, idsFrom(100), 100) + rosterBlock(2, idsFrom(150)), 2, "cut short"},
      {"the team's block cut short", rosterBlock(1, idsFrom(100)) + rosterBlock(2, idsFrom(150), 224), 2,
       "cut short"},
      {"a block past the end of the file", rosterBlock(1, idsFrom(100)) + rosterBlock(2, idsFrom(150)).substr(0, 150),
       2, "LG.lge"},
      {"an empty league file", "", 1, "LG.lge"},
  };
  for (const Case& c : cases) {
    writeLeague(c.league);
    TeamBlock t;
    std::string error;
    EXPECT_FALSE(load(c.team, t, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  writeLeague(rosterBlock(1, idsFrom(100)));
  TeamBlock t;
  std::string error;
  EXPECT_FALSE(loadTeamRatings(1, dir.path.c_str(), "NONE", t, &error));
  EXPECT_NE(error.find("NONE.lge"), std::string::npos) << error;

  // A player file missing, or too short to hold a player: refused, and the
  // short one is left as it was (opening it would give it new keys).
  dir.write("LG.pyr", "ab");
  EXPECT_FALSE(load(1, t, &error));
  EXPECT_NE(error.find("LG.pyr"), std::string::npos) << error;
  EXPECT_EQ(dir.read("LG.pyr"), "ab");
  std::remove(dir.file("LG.pyr").c_str());
  EXPECT_FALSE(load(1, t, &error));
  EXPECT_NE(error.find("LG.pyr"), std::string::npos) << error;
}

TEST_F(TeamRatings, AKeptPlayerFileReadsAsOneOpenedEachTimeUntilTheFileChanges) {
  writeLeague(rosterBlock(1, idsFrom(100)) + rosterBlock(2, idsFrom(150)) + rosterBlock(3, idsFrom(110)));
  auto same = [](const TeamBlock& a, const TeamBlock& b) {
    for (int k = 0; k < kRosterSize; ++k)
      if (a.roster[k].id != b.roster[k].id || a.roster[k].position != b.roster[k].position ||
          a.roster[k].injury != b.roster[k].injury ||
          std::memcmp(a.roster[k].ratings, b.roster[k].ratings, sizeof a.roster[k].ratings) != 0)
        return false;
    return true;
  };
  PlayerFileKeeper keeper;
  std::string error;
  for (int team : {1, 2, 3, 1}) {
    TeamBlock opened, kept;
    ASSERT_TRUE(load(team, opened, &error)) << error;
    ASSERT_TRUE(loadTeamRatings(team, dir.path.c_str(), "LG", kept, &error, &keeper)) << error;
    EXPECT_TRUE(same(opened, kept)) << "team " << team;
  }
  // A new file put in its place is read, not the one kept.
  ASSERT_NO_FATAL_FAILURE(writePlayers("NEW.pyr", [](int, uint8_t* r) {
    r[41] = 1;
    for (int k = 42; k < 50; ++k) r[k] = 7;
  }));
  ASSERT_EQ(std::rename(dir.file("NEW.pyr").c_str(), dir.file("LG.pyr").c_str()), 0);
  TeamBlock kept;
  ASSERT_TRUE(loadTeamRatings(2, dir.path.c_str(), "LG", kept, &error, &keeper)) << error;
  EXPECT_EQ(kept.roster[0].id, 150);
  EXPECT_EQ(kept.roster[0].position, 1);
  EXPECT_EQ(kept.roster[0].ratings[kSpeed], 7);
  // A file that went is refused as when it is opened each time.
  std::remove(dir.file("LG.pyr").c_str());
  error.clear();
  EXPECT_FALSE(loadTeamRatings(2, dir.path.c_str(), "LG", kept, &error, &keeper));
  EXPECT_NE(error.find("LG.pyr"), std::string::npos) << error;
}

TEST_F(TeamRatings, TheThirtyFirstBlockIsTheLastLookedAt) {
  std::string league;
  for (int team = 1; team <= 30; ++team) league += rosterBlock(team, idsFrom(100));
  writeLeague(league + rosterBlock(40, idsFrom(150)));
  TeamBlock t;
  std::string error;
  ASSERT_TRUE(load(40, t, &error)) << error;
  EXPECT_EQ(t.roster[0].id, 150);
  // Past 31 blocks without the team the module stops.
  writeLeague(league + rosterBlock(31, idsFrom(100)) + rosterBlock(40, idsFrom(150)));
  EXPECT_EXIT(load(40, t, &error), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace fastsim
