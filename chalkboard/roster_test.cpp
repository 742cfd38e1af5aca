// The editor's roster read from league files of the league test maker: the
// names, the places with their depths, the best-player rule over them and
// the damaged files that fail the load.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "roster_fixture.h"
#include "tests/temp_dir.h"

namespace {

// ---- the roster --------------------------------------------------------------------------

// The league maker's file with team 1's roster filled and a player file of
// the given positions (ids from 100 in order; -1 leaves a place empty).
class EditorRosterLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
  }
  // Streams are closed and the old directory restored before dir_ is destroyed, so nothing still
  // holds the temp directory.
  void TearDown() override {
    CloseAllStreams();
    std::filesystem::current_path(old_);
  }
  // Offset of the payload of the n-th block of tag (from 1) whose first
  // byte is key (-1: any); npos when none.
  static size_t blockAt(const std::string& f, const char* tag, int key) {
    // A block is a 4-byte tag, a little-endian 4-byte length and the payload, so payloads start at
    // +8 and the next header follows the payload. The top bit of the length is masked off and does
    // not count towards the size.
    size_t at = 0;
    while (at + 8 <= f.size()) {
      const uint32_t len = (uint8_t)f[at + 4] | (uint8_t)f[at + 5] << 8 | (uint8_t)f[at + 6] << 16 |
                           (uint32_t)(uint8_t)f[at + 7] << 24;
      if (f.compare(at, 4, tag) == 0 && (key < 0 || (uint8_t)f[at + 8] == key)) return at + 8;
      at += 8 + (len & 0x7fffffff);
    }
    return std::string::npos;
  }
  static void dropBlocks(std::string& f, const char* tag) {
    size_t at = 0;
    while (at + 8 <= f.size()) {
      const uint32_t len = (uint8_t)f[at + 4] | (uint8_t)f[at + 5] << 8 | (uint8_t)f[at + 6] << 16 |
                           (uint32_t)(uint8_t)f[at + 7] << 24;
      // After an erase the next block has moved down to the same offset, so the offset advances
      // only past blocks that stay.
      if (f.compare(at, 4, tag) == 0)
        f.erase(at, 8 + (len & 0x7fffffff));
      else
        at += 8 + (len & 0x7fffffff);
    }
  }
  // Rewrites team 1's roster in place and writes a matching player file. An empty place takes id 0
  // without using up a number: {QB, -1, G} lists 100, 0, 101, and WritePlayers numbers the two
  // players 100 and 101 as well. A failed ASSERT here leaves only this helper, not the test that
  // called it.
  void make(const std::vector<int>& positions, bool players = true) {
    league = rosterfixture::LeagueBytes();
    const size_t r = blockAt(league, "R03:", 1);
    ASSERT_NE(r, std::string::npos);
    uint8_t b[kRosterBlockSize];
    std::memcpy(b, league.data() + r, sizeof b);
    ScrambleRosterBlock(b, sizeof b);
    uint16_t id = 100;
    for (size_t i = 0; i < positions.size() && i < 63; ++i) {
      const uint16_t v = positions[i] < 0 ? 0 : id++;
      b[2 + 2 * i] = (uint8_t)v;
      b[3 + 2 * i] = (uint8_t)(v >> 8);
      // The slot bytes follow 63 two-byte ids, hence 2 + 126; the player at index i gets 10 + i.
      b[2 + 126 + i] = (uint8_t)(10 + i);
    }
    ScrambleRosterBlock(b, sizeof b);
    league.replace(r, sizeof b, reinterpret_cast<char*>(b), sizeof b);
    ridgeback::test::writeFile("LG.LGE", league);
    std::vector<int> listed;
    for (int p : positions)
      if (p >= 0 && players) listed.push_back(p);
    ASSERT_TRUE(rosterfixture::WritePlayers("LG.PYR", listed));
  }
  int load() { return roster.Load("LG.LGE", 1); }
  ridgeback::test::TempDir dir_;
  std::filesystem::path old_;
  std::string league;
  EditorRoster roster;
};

// League position indexes in the order of kCodeOfIndex, not the plays' codes: QB 0 becomes code 32
// and P 14 becomes 4096.
constexpr int QB = 0, FB = 1, HB = 2, TE = 3, WR = 4, C = 5, G = 6, T = 7, DE = 8, DT = 9, LB = 10, CB = 11, S = 12,
              K = 13, P = 14;

TEST_F(EditorRosterLoad, DepthsInRosterOrderAndTheBestPlayerRule) {
  make({QB, C, QB, -1, G, G});
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(roster.places[0].positionCode, 32);
  EXPECT_EQ(roster.places[0].depth, 1);
  EXPECT_EQ(roster.places[2].depth, 2);
  EXPECT_EQ(roster.places[1].depth, 1);
  EXPECT_EQ(roster.places[4].positionCode, 16);
  EXPECT_EQ(roster.places[5].depth, 2);
  EXPECT_EQ(roster.players[2].label, "QB2");
  EXPECT_EQ(roster.players[2].number, 12);  // his slot byte
  // The empty place keeps depth 0.
  EXPECT_EQ(roster.places[3].positionCode, 0);
  EXPECT_EQ(roster.places[3].depth, 0);
  EXPECT_EQ(roster.groupCounts[3], 2);
  Play play;
  EXPECT_EQ(FindTeamPlayer(roster, 32, 2, play), &roster.players[2]);
  EXPECT_EQ(FindTeamPlayer(roster, 32, 1, play), &roster.players[0]);
}

TEST_F(EditorRosterLoad, RelatedPositionsStandIn) {
  make({C, FB, HB, P, G});
  ASSERT_EQ(load(), 1);
  Play play;
  // No receiver: the first back, then any offence player.
  EXPECT_EQ(FindTeamPlayer(roster, 128, 1, play), &roster.players[1]);
  // With both backs already in the play's first two slots, the search passes over them and comes
  // to the centre.
  play.slotPlayer[0] = &roster.players[1];
  play.slotPlayer[1] = &roster.players[2];
  play.playerCount = 2;
  EXPECT_EQ(FindTeamPlayer(roster, 128, 1, play), &roster.players[0]);
  // No kicker: the punter.
  EXPECT_EQ(FindTeamPlayer(roster, 2048, 1, play), &roster.players[3]);
  make({K, LB});
  EditorRoster again;
  ASSERT_EQ(again.Load("LG.LGE", 1), 1);
  Play empty;
  EXPECT_EQ(FindTeamPlayer(again, 4096, 1, empty), &again.players[0]);
}

TEST_F(EditorRosterLoad, NamesOfTheTeamAndTheConferenceOnlyWithItsFlag) {
  make({QB});
  ASSERT_EQ(load(), 1);
  EXPECT_EQ(roster.city, "City 99");
  EXPECT_EQ(roster.leagueName.rfind("League ", 0), 0u) << roster.leagueName;
  EXPECT_EQ(roster.nickname.size(), 8u);
  EXPECT_EQ(roster.abbreviation.size(), 3u);
  EXPECT_EQ(roster.coach.size(), 12u);
  EXPECT_EQ(roster.divisionName.rfind("Div ", 0), 0u) << roster.divisionName;
  for (uint8_t flag : {0, 1}) {
    std::string f = league;
    // Byte 3 of the conference block is the flag Load tests; only the copy f is changed, so league
    // stays whole for the next round.
    f[blockAt(f, "C03:", 1) + 3] = (char)flag;
    ridgeback::test::writeFile("LG.LGE", f);
    EditorRoster r;
    ASSERT_EQ(r.Load("LG.LGE", 1), 1);
    if (flag)
      EXPECT_EQ(r.conferenceName.rfind("Conf ", 0), 0u) << r.conferenceName;
    else
      EXPECT_EQ(r.conferenceName, "");
  }
}

TEST_F(EditorRosterLoad, EachMissingBlockFailsTheLoad) {
  make({QB});
  for (const char* tag : {"L03:", "T03:", "C03:", "D03:", "R03:"}) {
    std::string f = league;
    dropBlocks(f, tag);
    ridgeback::test::writeFile("LG.LGE", f);
    EditorRoster r;
    EXPECT_EQ(r.Load("LG.LGE", 1), 0) << tag;
  }
  // The whole league is put back so that the next failures come from the team id and then from the
  // missing player file alone.
  ridgeback::test::writeFile("LG.LGE", league);
  EditorRoster other;
  EXPECT_EQ(other.Load("LG.LGE", 77), 0) << "a team the league lacks";
  std::filesystem::remove("LG.PYR");
  EXPECT_EQ(other.Load("LG.LGE", 1), 0) << "no player file";
}

TEST_F(EditorRosterLoad, DamagedTeamRecordsFailAndMissingPlayersLeaveTheirPlaceEmpty) {
  make({QB, WR});
  // A team record shorter than its bytes.
  {
    std::string f = league;
    const size_t t = blockAt(f, "T03:", 1);
    // The length field just before the payload becomes 100 and the payload is cut to match, so the
    // blocks after it still line up. Load wants 136 bytes, passes over the short block and finds
    // no other for team 1. The explicit size 4 keeps the zero bytes in the string.
    f.replace(t - 4, 4, std::string("\x64\0\0\0", 4));
    f.erase(t + 100, kTeamBlockSize - 100);
    ridgeback::test::writeFile("LG.LGE", f);
    EditorRoster r;
    EXPECT_EQ(r.Load("LG.LGE", 1), 0);
  }
  // A team text without its terminator in its field.
  {
    std::string f = league;
    const size_t t = blockAt(f, "T03:", 1);
    uint8_t b[kTeamBlockSize];
    std::memcpy(b, f.data() + t, sizeof b);
    ScrambleTeamBlock(b, sizeof b);
    // The 1 skips the id byte. Seventeen characters fill the whole width Load gives such a field,
    // so FieldText finds no zero and fails.
    std::memset(b + 1 + 54, 'x', 17);
    ScrambleTeamBlock(b, sizeof b);
    f.replace(t, sizeof b, reinterpret_cast<char*>(b), sizeof b);
    ridgeback::test::writeFile("LG.LGE", f);
    EditorRoster r;
    EXPECT_EQ(r.Load("LG.LGE", 1), 0);
  }
  // The player file lacks the second listed player.
  ridgeback::test::writeFile("LG.LGE", league);
  // The roster lists ids 100 and 101 but the file now holds only 100; Load still returns 1 and
  // resets the second place.
  ASSERT_TRUE(rosterfixture::WritePlayers("LG.PYR", {QB}));
  EditorRoster r;
  ASSERT_EQ(r.Load("LG.LGE", 1), 1);
  EXPECT_EQ(r.places[0].positionCode, 32);
  EXPECT_EQ(r.places[1].positionCode, 0);
  EXPECT_EQ(r.players[1].id, 0);
}

TEST_F(EditorRosterLoad, PlaysOfElevenNeedElevenOnEachSide) {
  struct Case {
    const char* what;
    std::vector<int> positions;
    bool enough;
  } cases[] = {
      {"empty", {}, false},
      {"a few", {QB, C, G, WR, LB, CB}, false},
      {"eleven and eleven", {QB, C, G, G, T, T, TE, WR, WR, HB, FB, DE, DE, DT, DT, LB, LB, LB, CB, CB, S, S}, true},
      {"ten on defence", {QB, C, G, G, T, T, TE, WR, WR, HB, FB, DE, DE, DT, DT, LB, LB, LB, CB, CB, S, K, P}, false},
      {"no quarterback", {C, G, G, T, T, TE, WR, WR, HB, FB, DE, DE, DT, DT, LB, LB, LB, CB, CB, S, S}, false},
      {"backs for receivers", {QB, C, G, G, T, T, TE, HB, HB, HB, FB, DE, DE, DT, DT, LB, LB, LB, CB, CB, S, S}, true},
  };
  for (const Case& c : cases) {
    make(c.positions);
    EditorRoster r;
    ASSERT_EQ(r.Load("LG.LGE", 1), 1) << c.what;
    // RosterCanFillPlays swaps this hook while it tries; comparing afterwards covers the failing
    // cases too, where the trial ends through an exception.
    const auto before = GetEditorHooks().assertFailed;
    EXPECT_EQ(RosterCanFillPlays(r), c.enough) << c.what;
    EXPECT_EQ(GetEditorHooks().assertFailed, before) << "the hooks are as they were";
  }
}

TEST_F(EditorRosterLoad, CandidatesByCodeLeaveOutTheSelectedPlayer) {
  make({WR, QB, WR, TE, WR});
  ASSERT_EQ(load(), 1);
  Play play;
  play.slotPlayer[3] = &roster.players[2];  // WR2
  ActivePlay = &play;
  CurrentPlayer = 3;
  TeamPlayer* out[46];
  // The order follows kCodeGroups, not the roster: code 128 gives places 0 and 4, with WR2 left
  // out, and then 129 gives the tight end of place 3.
  ASSERT_EQ(roster.ListCandidates(out, 128 | 129, 0), 3);
  EXPECT_EQ(out[0], &roster.players[0]);
  EXPECT_EQ(out[1], &roster.players[4]);
  EXPECT_EQ(out[2], &roster.players[3]);
  // Both globals are reset because ActivePlay points at a local play; with nobody selected and no
  // output array, the call only counts.
  ActivePlay = nullptr;
  CurrentPlayer = -1;
  EXPECT_EQ(roster.ListCandidates(nullptr, 32, 0), 1);
}

}  // namespace
