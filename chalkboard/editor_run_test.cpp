// The play editor in the real program: a stand-in for the league front end
// hands a team of a league over through "editor.in" and logs what it finds
// when the editor hands back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "league/league_maker.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

constexpr int kMain = 1900, kField = 1950, kReturn = 19, kUp = 101, kDown = 103;
constexpr const char* kYes = "1111";

struct EditorRun {
  RunFolder folder;
  VoskResult result;
  explicit EditorRun(const std::string& standin) {
    folder.copyShippedLeagues();
    for (const char* n : {"STOCK98.MAP", "STOCK98.DAT"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, folder.file(n),
                                 std::filesystem::copy_options::overwrite_existing);
    folder.copyModules(EDITOR_STANDIN_DIR, {"Concourse.so"});
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Chalkboard.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    folder.write("standin.in", standin);
  }
  void run(const Script& script) {
    VoskOptions o = ridgeback::test::scriptedRun(folder, script, 180);
    result = runVosk(folder, o);
  }
  std::string leagueLine() const { return "league " + folder.path() + " ROSTA97\n"; }
};

TEST(EditorRunTest, MainScreenScrollsAndReturnGoesBack) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  Script s;
  s.await(kMain).shot("editor_main.png", 1500);
  s.press(kField, kDown).shot("editor_scrolled_down.png", 300);
  s.press(kField, kUp).press(kField, kUp).shot("editor_scrolled_up.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  EXPECT_TRUE(r.folder.exists("editor_main.png"));
}

TEST(EditorRunTest, ClosingTheWindowQuitsAndDeletesTheHandOff) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  Script s;
  s.await(kMain).line("answer dialog 114 = " + std::string(kYes)).line("+1500 close");
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("editor.in"));
  EXPECT_FALSE(r.folder.exists("standin.log")) << "the program ended without going back";
  EXPECT_TRUE(r.folder.exists("pe.cfg"));
}

TEST(EditorRunTest, ATeamWithoutPlayersGoesBackWithTheBox) {
  EditorRun r("");
  // A league of the league maker's shape: rosters without players.
  leaguetest::writeLeague(r.folder.path(), "EMPTY", leaguetest::LeagueShape{});
  r.folder.write("standin.in", "league " + r.folder.path() + " EMPTY\nteam 2\n");
  r.run(Script().line("+60000 close"));
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_NE(r.result.errors.find("Play Editor Error"), std::string::npos) << r.result.errors;
  EXPECT_NE(r.result.errors.find("You need to set up the players in your team"), std::string::npos);
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n");
}

TEST(EditorRunTest, AMissingHandOffEndsWithTheFatalBox) {
  EditorRun r("nohandoff\n");
  r.run(Script().line("+60000 close"));
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_NE(r.result.errors.find("Fatal Error"), std::string::npos) << r.result.errors;
  EXPECT_NE(r.result.errors.find("EDITOR.IN file missing."), std::string::npos) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("standin.log"));
}

// ---- through the real front end ----------------------------------------------------------

constexpr int kTitle = 428, kMenu = 504, kPlay = 621, kQuitPopup = 800, kSetupScreen = 505, kPanel = 508,
              kControllerScreen = 614, kPregame = 506, kPlans = 502, kEditPlans = 22;

struct FrontEndRun {
  RunFolder folder;
  VoskResult result;
  FrontEndRun() {
    folder.copyShippedLeagues();
    for (const char* n : {"STOCK98.MAP", "STOCK98.DAT"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, folder.file(n),
                                 std::filesystem::copy_options::overwrite_existing);
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Chalkboard.so"});
    // Module 3 as the front end's runs have it: it keeps what it was handed.
    folder.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  }
  void run(const Script& script) { result = runVosk(folder, ridgeback::test::scriptedRun(folder, script, 240)); }
};

// From the title through the exhibition set-up to the pre-game screen's
// plans popup, whose play editor button leaves with exit code 5.
Script toTheEditor() {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kControllerScreen, 32).await(kPregame);
  s.press(kPregame, 80).await(kPlans).shot("pregame_plans.png", 500).press(kPlans, kEditPlans);
  s.line("+0 await requester 1900 20000");
  return s;
}

TEST(EditorRunTest, FromThePregameScreenIntoTheEditorAndBack) {
  FrontEndRun r;
  Script s = toTheEditor();
  s.shot("front_editor_main.png", 1500);
  s.press(kField, kDown).shot("front_editor_down.png", 300);
  s.press(kField, kUp).press(kField, kUp).shot("front_editor_up.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300).line("+0 await requester 506 20000").shot("front_pregame_again.png", 1000);
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  s.press(kMenu, 34).await(kQuitPopup).press(kQuitPopup, 1);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Load DLL", "Fatal Error", "Play Editor Error"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << r.result.errors;
  for (const char* f : {"pregame_plans.png", "front_editor_main.png", "front_editor_down.png", "front_editor_up.png",
                        "front_pregame_again.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  EXPECT_FALSE(r.folder.exists("editor.in")) << "taken back by the front end";
  EXPECT_TRUE(r.folder.exists("pe.cfg"));
}

TEST(EditorRunTest, ClosingTheWindowInTheEditorEndsTheProgram) {
  FrontEndRun r;
  Script s = toTheEditor();
  s.line("answer dialog 114 = " + std::string(kYes)).line("+1500 close");
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("editor.in"));
  EXPECT_NE(r.result.errors.find("dialog: 114"), std::string::npos) << r.result.errors;
}

}  // namespace
