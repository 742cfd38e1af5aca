// The module's game flow in the test's process: an unattended queue played
// game after game as the module plays it, and its files.
#include "game_flow.h"
#include "team_panels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "action_module.h"
#include "launcher/host.h"
#include "league/handoff_layout.h"
#include "league/logo_cells.h"
#include <cstdio>
#include "timers.h"
#include "scrimmage/sim/box_check.h"
#include "shipped_folder.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the blocks tagged "GDO:" by walking from header to header: four tag bytes, then a length
// stored low byte first, whose top bit is masked off. Length bytes 10, 0, 0, 0 move the position
// on by 18. Blocks with other tags are stepped over, and a rest shorter than a header is ignored.
int GdoBlocks(const std::string& bytes) {
  int n = 0;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t length = ((uint32_t)(uint8_t)bytes[at + 4] | (uint32_t)(uint8_t)bytes[at + 5] << 8 |
                             (uint32_t)(uint8_t)bytes[at + 6] << 16 | (uint32_t)(uint8_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    if (bytes.compare(at, 4, "GDO:") == 0) ++n;
    at += 8 + (size_t)length;
  }
  return n;
}

class GameFlow : public shipped::ShippedFolder {};

// Each pass starts a new ActionGame on the same files, as a freshly started module would, so the
// queue and the results carry over through the folder alone.
TEST_F(GameFlow, AnUnattendedQueueLosesAGameEachTimeAndEndsAtTheUpdate) {
  const sim::GameInSide sides[3][2] = {
      {{"ROSTA97", 3}, {"ROSTA97", 7}}, {{"ROSTA97", 1}, {"ROSTA97", 2}}, {{"_DEFAULT", 5}, {"_DEFAULT", 9}}};
  std::string games[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim::WriteOneGameIn("one.in", sides[i][0], sides[i][1], 0, nullptr));
    games[i] = Bytes("one.in");
  }
  // The temporary stream closes at the end of this statement, so the whole queue is on disk before
  // StartGame reads it.
  std::ofstream("game.in", std::ios::binary) << games[0] + games[1] + games[2];
  // Module 3 follows while games are still waiting and 7 follows the last one. The first two games
  // are taken off the queue as they end, but the third leaves its own block in place, so the last
  // two entries of left are the same.
  const int expectedNext[3] = {3, 3, 7};
  const std::string left[3] = {games[1] + games[2], games[2], games[2]};
  int32_t seed = 5;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, seed, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    EXPECT_TRUE(std::ifstream("game.sav").good()) << "saved at its start";
    const sim::GameDriver::GameEnd end = game.driver.RunGame(sim::kTickLimit);
    EXPECT_EQ(end.nextModule, expectedNext[i]);
    EXPECT_EQ(Bytes("game.in"), left[i]);
    EXPECT_EQ(GdoBlocks(Bytes("game.out")), i + 1) << "one block more each game";
    EXPECT_FALSE(std::ifstream("game.sav").good()) << "deleted at the game's end";
    EXPECT_FALSE(std::ifstream("game.tmp").good());
    // The next game goes on from the seed this one ended with, as in an unbroken run.
    seed = end.nextSeed;
  }
}

TEST_F(GameFlow, AnInactiveProgramHoldsAWatchedGameButNotAnUnattendedOne) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  ASSERT_TRUE(BeginSession(game, &error)) << error;
  const int active = fAppActive;
  fAppActive = 0;
  uint16_t before = GameTickCounter;
  EXPECT_EQ(RunFrame(game), 1);
  // The subtraction is done in int, so the cast is needed for a counter that wraps: from 65535 to
  // 0 it still gives 1.
  EXPECT_EQ((uint16_t)(GameTickCounter - before), 1) << "one tick a pass, unpaced";
  game.driver.setup.mode = sim::kModeExhibition;
  before = GameTickCounter;
  EXPECT_EQ(RunFrame(game), 0);
  EXPECT_EQ(GameTickCounter, before) << "a watched game stands still";
  // The flag is global and would hold up later tests. The checks since it was cleared are EXPECTs,
  // which do not leave the test early, so this line is reached.
  fAppActive = active;
}

TEST_F(GameFlow, TheCommandLineReachesTheGame) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  // "/C5" gives the same radius as no switch at all, "/C2" gives 60 and a bare "/C" gives 0; "-l"
  // turns on the play log.
  struct Case {
    const char* line;
    int radius;
    bool log;
  } cases[] = {{"", 150, false}, {"/C5", 150, false}, {"/C2", 60, false}, {"/C -l", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, c.line, &error)) << error;
    EXPECT_EQ(game.in.setup.contactRadius, c.radius);
    EXPECT_EQ(game.in.setup.playLog, c.log);
  }
}

// StartGame accepts the file and recognises a league game; it is BeginSession that refuses it, and
// by then nothing may have been saved or taken from the queue.
TEST_F(GameFlow, AGameSomeoneWatchesGoesBackUnplayedAndUnchanged) {
  handoff::LdiBlock league;
  league.leagueGameType = 1;
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, &league));
  // An exhibition or league game: type 1.
  std::string bytes = Bytes("game.in");
  // One byte is changed in place, so the rest of the block stays as WriteOneGameIn made it, and
  // the same bytes serve for the comparison at the end.
  bytes[handoff::kGameSimFileOffset] = 1;
  std::ofstream("game.in", std::ios::binary | std::ios::trunc) << bytes;
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  EXPECT_EQ(game.in.setup.mode, sim::kModeLeague);
  EXPECT_FALSE(BeginSession(game, &error));
  EXPECT_NE(error.find("cannot be played yet"), std::string::npos) << error;
  EXPECT_FALSE(std::ifstream("game.sav").good());
  EXPECT_EQ(Bytes("game.in"), bytes);
}

// Only the exhibition asks, and its answer decides about the file. League and other games are
// saved unasked even though the answer would be no; practice is neither asked about nor saved, and
// goes to module 2 instead of 1.
TEST_F(GameFlow, QuittingKeepsTheSavedGameUnlessAnExhibitionIsNotToBeSaved) {
  struct Case {
    uint8_t mode;
    bool answer;  // to "OK to save the game?"
    int next;
    bool saved;
    bool asked;
  } cases[] = {
      {sim::kModeLeague, false, 1, true, false},     {sim::kModeExhibition, true, 1, true, true},
      {sim::kModeExhibition, false, 1, false, true}, {sim::kModeOther, false, 1, true, false},
      {sim::kModePractice, true, 2, false, false},
  };
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.mode);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    // BeginSession has already saved the game. Without this removal a file found at the end would
    // not show that QuitGame wrote it.
    std::remove("game.sav");
    game.driver.setup.mode = c.mode;
    bool asked = false;
    // Stays -1 if QuitGame returns instead of throwing ModuleExit, which then fails the check.
    int next = -1;
    try {
      QuitGame(game.driver, [&](const char* text) {
        // Compares the text as well, so a differently worded question counts as not asked.
        asked = std::string(text) == "OK to save the game? (Y/N) ";
        return c.answer;
      });
    } catch (const sim::ModuleExit& e) {
      next = e.next;
    }
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(std::ifstream("game.sav").good(), c.saved);
    game.driver.setup.mode = sim::kModeUnattended;
  }
}

TEST_F(GameFlow, TheStatisticsViewWritesAMidGameBlockInWatchedGamesOnly) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  for (uint8_t mode : {sim::kModeExhibition, sim::kModeLeague, sim::kModeOther}) {
    SCOPED_TRACE((int)mode);
    // The block counted below must come from this pass and not from the mode before it.
    std::remove("game.out");
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    game.driver.setup.mode = mode;
    int next = -1;
    try {
      ShowGameStats(game.driver);
    } catch (const sim::ModuleExit& e) {
      next = e.next;
    }
    const std::string out = Bytes("game.out");
    if (mode == sim::kModeOther) {
      // In the other mode the call simply returns: no ModuleExit, and no file, which Bytes reads
      // as empty.
      EXPECT_EQ(next, -1);
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(next, 6);
      // An ASSERT, because the next line reads the first byte after the eight-byte block header
      // and needs the block to be there.
      ASSERT_EQ(GdoBlocks(out), 1);
      EXPECT_EQ(out[8], 1) << "a statistics view during play";
    }
    game.driver.setup.mode = sim::kModeUnattended;
  }
}

// Index 1 is the home side and index 0 the road side.
TEST_F(GameFlow, HelmetCellsByLeagueAndGame) {
  sim::GameIn in;
  in.logo[1] = 5;
  in.logo[0] = 7;
  in.originalTeams[0] = in.originalTeams[1] = true;
  EXPECT_EQ(HelmetCell(in, 1), logocells::LogoCell(5));
  EXPECT_EQ(HelmetCell(in, 0), logocells::LogoCell(7));
  // An edited league: the generic helmet.
  in.originalTeams[0] = false;
  EXPECT_EQ(HelmetCell(in, 0), kHelmetGeneric);
  EXPECT_EQ(HelmetCell(in, 1), logocells::LogoCell(5));
  // An all-star game.
  in.haveStd = true;
  in.stadium.title = "Pro Bowl";
  in.stadium.stadiumName = "Island Stadium";
  EXPECT_EQ(HelmetCell(in, 1), kHelmetAllStarHome);
  EXPECT_EQ(HelmetCell(in, 0), kHelmetAllStarRoad);
  EXPECT_EQ(StadiumName(in), "Island Stadium");
  // The name is still filled in; it is the flag that decides whether it is used.
  in.haveStd = false;
  EXPECT_EQ(StadiumName(in), "");
  // The shipped league: every club has the logo of its team id.
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  sim::GameIn shipped;
  std::string error;
  ASSERT_TRUE(sim::ReadGameIn("game.in", &shipped, &error)) << error;
  EXPECT_EQ(shipped.logo[1], 3);
  EXPECT_EQ(shipped.logo[0], 7);
  EXPECT_TRUE(shipped.originalTeams[0] && shipped.originalTeams[1]);
  EXPECT_EQ(HelmetCell(shipped, 1), logocells::LogoCell(3));
}

}  // namespace
