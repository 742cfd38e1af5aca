// The module's tables and its reading of the queue: the scoreboard's row
// gadgets, the week titles, and game n of game.in found by its blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_queue.h"
#include "hurryup.h"
#include "league/handoff_layout.h"
#include "league/testutil.h"
#include "tests/temp_dir.h"

namespace hurryup {
namespace {

// Checks the module's lookup tables and its reader of game.in without any screen. The table tests
// compare fixed rows and weeks with the expected gadget numbers, titles and fonts. The queue tests
// build a file out of blocks made by the handoff writers, save it in a temporary folder and ask
// ReadQueuedGame for a game by its number, counted from 1. The answer is a game, a broken queue or
// the end, and a broken one must come with an error text.
TEST(HurryupScreens, ScoreboardRowGadgets) {
  // The rows are picked around the breaks in the numbering. Road teams run 9 to 18 for rows 0 to 9
  // and go on from 21 at row 10; road scores are 132 plus the row, except for 79 in row 0;
  // overtime marks count down from 78.
  struct Case {
    int row;
    RowGadgets g;
  } cases[] = {{0, {49, 9, 147, 79, 78}},   {1, {50, 10, 148, 133, 77}},  {3, {52, 12, 150, 135, 75}},
               {9, {58, 18, 156, 141, 69}}, {10, {59, 21, 157, 142, 68}}, {14, {63, 25, 161, 146, 64}}};
  for (const Case& c : cases) {
    const RowGadgets g = ScoreboardRow(c.row);
    EXPECT_EQ(g.homeTeam, c.g.homeTeam) << c.row;
    EXPECT_EQ(g.roadTeam, c.g.roadTeam) << c.row;
    EXPECT_EQ(g.homeScore, c.g.homeScore) << c.row;
    EXPECT_EQ(g.roadScore, c.g.roadScore) << c.row;
    EXPECT_EQ(g.overtime, c.g.overtime) << c.row;
  }
  // No two gadgets of the scoreboard share a number.
  std::vector<int> seen;
  for (int row = 0; row < kScoreboardRows; ++row) {
    const RowGadgets g = ScoreboardRow(row);
    for (int n : {g.homeTeam, g.roadTeam, g.homeScore, g.roadScore, g.overtime}) {
      // The count is taken before the number is added, so each number is held against those seen
      // before it.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << n;
      seen.push_back(n);
    }
  }
}

TEST(HurryupScreens, WeekTitles) {
  // Weeks count from 0, so week 15 is "Week Sixteen". From week "regular" on, the set bits of
  // "playoffs" name the rounds in order: with 13 (bits 0, 2 and 3) and 12 regular weeks, week 13
  // is the second play-off week and takes bit 2, the conference round.
  struct Case {
    int week, regular, playoffs;
    const char* title;
    int font;
  } cases[] = {
      {0, 16, 9, "Week One", kWeekFont},
      {15, 16, 9, "Week Sixteen", kWeekFont},
      {17, 18, 15, "Week Eighteen", kWeekFont},
      // Two play-off weeks (bits 0 and 3): the wild card, then the final.
      {16, 16, 9, "Wild Card Games", kPlayoffFont},
      {17, 16, 9, "League Championships", kPlayoffFont},
      {18, 16, 9, "", kPlayoffFont},
      // Four play-off weeks.
      {17, 17, 15, "Wild Card Games", kPlayoffFont},
      {18, 17, 15, "Divisional Playoffs", kPlayoffFont},
      {19, 17, 15, "Conference Championships", kPlayoffFont},
      {20, 17, 15, "League Championships", kPlayoffFont},
      // The final alone; three weeks (bits 0, 2 and 3).
      {12, 12, 8, "League Championships", kPlayoffFont},
      {13, 12, 13, "Conference Championships", kPlayoffFont},
      // Weeks past the names: no title.
      {18, 20, 0, "", kWeekFont},
      {-1, 16, 9, "", kPlayoffFont},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that left the font unset would show, even where
    // the title is empty.
    int font = -1;
    EXPECT_EQ(WeekTitle(c.week, c.regular, c.playoffs, &font), c.title) << c.week << " of " << c.regular;
    EXPECT_EQ(font, c.font) << c.week;
  }
}

// ---- game.in --------------------------------------------------------------------------------

std::string block(const char* tag, const std::vector<uint8_t>& payload) {
  // The string is built from the range, so zero bytes in the payload are kept.
  return leaguetest::block(tag, std::string(payload.begin(), payload.end()));
}

// One queued game: the set-up block, the league block if asked for, then the statistics block. The
// home team's number doubles as the game number.
std::string gameBlocks(int home, int road, bool league, const std::string& plan = "OFF.PLN", int week = 3) {
  handoff::GdiBlock gdi;
  gdi.qtrLength = 1;
  for (handoff::GdiSide& s : gdi.side) {
    s.leaguePath = "/leagues";
    s.leagueName = "LG";
    s.planName[1] = plan;
  }
  gdi.side[0].teamId = (int8_t)home;
  gdi.side[1].teamId = (int8_t)road;
  std::string out = block(handoff::kGdiTag, handoff::WriteGdi(gdi));
  if (league) {
    handoff::LdiBlock ldi;
    ldi.week = (int8_t)week;
    ldi.gameNumber = (int8_t)home;
    ldi.fumbles = 1;
    ldi.injuries = 0;
    ldi.interceptions = 2;
    ldi.penalties = 0;
    out += block(handoff::kLdiTag, handoff::WriteLdi(ldi));
  }
  return out + block(handoff::kStdTag, handoff::WriteStd(handoff::StdBlock{}));
}

TEST(HurryupQueue, GamesAreFoundByTheirBlocks) {
  ridgeback::test::TempDir dir;
  // A plan name holding the tags' letters is no block.
  dir.write("game.in", gameBlocks(1, 2, true, "GDI:LDI:GDI:") + gameBlocks(3, 4, false) + gameBlocks(5, 6, true));
  const std::string path = dir.file("game.in");
  QueuedGame g;
  std::string error;
  ASSERT_EQ(ReadQueuedGame(path.c_str(), 1, &g, &error), QueueStep::kGame) << error;
  EXPECT_EQ(g.teamId[0], 1);
  EXPECT_EQ(g.teamId[1], 2);
  EXPECT_EQ(g.week, 3);
  EXPECT_EQ(g.gameNumber, 1);
  EXPECT_EQ(g.qtrLength, 1);
  EXPECT_EQ(g.leaguePath[0], "/leagues");
  EXPECT_EQ(g.leagueName[1], "LG");
  EXPECT_TRUE(g.rules.fumbles);
  EXPECT_FALSE(g.rules.injuries);
  EXPECT_TRUE(g.rules.interceptions) << "any value but 0 is on";
  EXPECT_FALSE(g.rules.penalties);
  // The second game has no league block: the third game's is not its.
  EXPECT_EQ(ReadQueuedGame(path.c_str(), 2, &g, &error), QueueStep::kBroken);
  EXPECT_NE(error.find("game 2"), std::string::npos) << error;
  // The broken second game still counts as one, and the third after it stays readable.
  ASSERT_EQ(ReadQueuedGame(path.c_str(), 3, &g, &error), QueueStep::kGame) << error;
  EXPECT_EQ(g.teamId[0], 5);
  EXPECT_EQ(ReadQueuedGame(path.c_str(), 4, &g, &error), QueueStep::kEnd);
  // A file that does not exist reads as a queue at its end, with no error.
  EXPECT_EQ(ReadQueuedGame(dir.file("none.in").c_str(), 1, &g, &error), QueueStep::kEnd);
}

TEST(HurryupQueue, DamagedBlocksBreakTheQueue) {
  ridgeback::test::TempDir dir;
  // The search for the cut starts at offset 4 to pass the first game's tag, and so finds the
  // second game's.
  const std::string two = gameBlocks(1, 2, true) + gameBlocks(3, 4, true);
  // Into the second game's set-up block.
  const std::string cut = two.substr(0, two.find("GDI:", 4) + 20);
  const std::string path = dir.file("game.in");
  // The same cut file stands in two cases: asking for game 2 fails, while game 1, whole before the
  // cut, is still read.
  struct Case {
    const char* what;
    std::string file;
    int game;
    QueueStep step;
  } cases[] = {
      {"the second game cut in its set-up", cut, 2, QueueStep::kBroken},
      {"cut in the first game", two.substr(0, 30), 1, QueueStep::kBroken},
      {"a league block too short", gameBlocks(1, 2, false) + block(handoff::kLdiTag, {1, 2}), 1, QueueStep::kBroken},
      {"a league name with a folder in it", [] {
         handoff::GdiBlock gdi;
         // The blocks are well formed here; it is the path in the name that must be refused.
         gdi.side[0].leagueName = gdi.side[1].leagueName = "../LG";
         handoff::LdiBlock ldi;
         return block(handoff::kGdiTag, handoff::WriteGdi(gdi)) + block(handoff::kLdiTag, handoff::WriteLdi(ldi));
       }(), 1, QueueStep::kBroken},
      {"a set-up block of nothing", block(handoff::kGdiTag, {}) + block(handoff::kLdiTag, {0}), 1, QueueStep::kBroken},
      {"the first game whole before a cut second", cut, 1, QueueStep::kGame},
  };
  for (const Case& c : cases) {
    dir.write("game.in", c.file);
    QueuedGame g;
    std::string error;
    EXPECT_EQ(ReadQueuedGame(path.c_str(), c.game, &g, &error), c.step) << c.what;
    if (c.step == QueueStep::kBroken) {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace hurryup
