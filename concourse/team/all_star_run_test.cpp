// The all-star game screen as the program runs it: the real vosk with a
// headless script from the main menu's play popup to the squads, a group
// and an order picked, the list printed, back to the menu and in again, the
// controller set-up and back, and on through the pre-game screen into the
// game, whose game.in the action module's stand-in keeps.
#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "testing/game_in.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::scriptedRun;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kQuit = 800, kControllers = 614, kPregame = 506;
constexpr int kScreen = 849, kHeader = 850, kColumns = 851, kGroups = 855;

// Files of the folder whose names hold the text and end with the extension.
std::vector<std::string> filesWith(const std::string& folder, const std::string& text, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string n = e.path().filename().string();
    if (n.find(text) != std::string::npos && n.size() >= ext.size() &&
        strcasecmp(n.c_str() + n.size() - ext.size(), ext.c_str()) == 0)
      out.push_back(n);
  }
  return out;
}

Script& toSquads(Script& s) {
  s.await(kMenu).press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 3);
  s.await(kScreen).await(kHeader).await(kColumns);
  return s;
}

TEST(AllStarRun, TheSquadsThePrintTheWayBackAndTheGame) {
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "OFF1.PRF", "OFF2.PRF", "DEF1.PRF", "DEF2.PRF", "OFF.PLN", "DEF.PLN",
                                    "_default.ras"});
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  f.setUpPrinting();
  Script s;
  s.await(kTitle).key("SPACE");
  toSquads(s).shot("squads.png", 2500);
  // The quarterbacks by speed.
  s.press(kHeader, 7, 300).await(kGroups).row(kGroups, 122, 1, 300).shot("quarterbacks.png", 800);
  s.press(kColumns, 7, 300).shot("by-speed.png", 800);
  s.press(kColumns, 17, 300).line("+2000 shot printed.png");
  // Back removes the all-star league; Rosters builds one again.
  s.press(kScreen, 4, 300).await(kMenu);
  toSquads(s);
  s.press(kScreen, 5, 1500).await(kControllers).press(kControllers, 31, 2500);
  s.await(kScreen).await(kColumns).shot("back.png", 2500);
  s.press(kScreen, 5, 300).await(kControllers).press(kControllers, 32, 2500).await(kPregame);
  s.press(kPregame, 6, 1500).line("+0 await requester 504 20000");
  s.press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  VoskOptions o = scriptedRun(f, s);
  auto r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("headless: script"), std::string::npos) << r.errors;
  // The group view's print: "Team Roster" in its title, three files.
  EXPECT_EQ(filesWith(f.file("printout"), "Pro Bowl, ", ".txt").size(), 1u);
  EXPECT_EQ(filesWith(f.file("webpages"), "Pro Bowl, ", ".htm").size(), 1u);
  EXPECT_EQ(filesWith(f.file("printout"), "", ".pdf").size(), 1u);
  for (const std::string& n : filesWith(f.file("printout"), "Pro Bowl, ", ".txt"))
    EXPECT_NE(n.find("Team Roster"), std::string::npos) << n;
  // The game read back removes the all-star league it was played in.
  EXPECT_TRUE(filesWith(f.path(), "ASG", ".lge").empty());
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n");
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.std.title, "Pro Bowl");
  const char* const plans[8] = {"OFF1.PRF", "OFF.PLN", "DEF1.PRF", "DEF.PLN", "OFF2.PRF", "OFF.PLN", "DEF2.PRF", "DEF.PLN"};
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    // The first all-star league was removed by back, and the controller
    // set-up's back built none: the name is the first one again.
    EXPECT_EQ(strcasecmp(g.gdi.side[side].leagueName.c_str(), "ASG0000"), 0) << g.gdi.side[side].leagueName;
    EXPECT_EQ(g.gdi.side[side].teamId, side + 1);
    EXPECT_EQ(g.gdi.side[side].jersey, side == 0 ? 1 : 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g.gdi.side[side].planName[k], plans[k]) << k;
  }
  EXPECT_EQ(g.gdi.qtrLength, 0);
  for (const char* shot : {"squads", "quarterbacks", "by-speed", "back"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("all_star_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
}

}  // namespace
