// The front end as the program runs it: the real vosk with a headless
// script through the title screen, the main menu and its popups, and the
// module loaded twice into one process.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden/golden.h"
#include "headless.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/draft_order.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "testing/game_in.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

constexpr int kTitle = 428, kMenu = 504, kPlay = 621, kHeadToHead = 601, kQuit = 800;
constexpr int kLeagueMenu = 225, kTeamPopup = 652;
constexpr int kSetup = 505, kPanel = 508, kControllers = 614, kHomeControllers = 627;

// From the title to the main menu.
Script toTheMenu() {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  return s;
}

Script& quit(Script& s) {
  s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  return s;
}

Script throughTheMenus() {
  Script s;
  s.await(kTitle).shot("title.png", 300).key("SPACE");
  s.await(kMenu).shot("menu.png", 1000);
  s.press(kMenu, 30).await(kPlay).shot("play.png", 300).press(kPlay, 99).shot("menu-again.png", 300);
  s.press(kMenu, 31).await(kHeadToHead).shot("head-to-head.png", 300).press(kHeadToHead, 99);
  s.press(kMenu, 34).await(kQuit).shot("quit.png", 600).press(kQuit, 1);
  return s;
}

// The run in a folder whose leagues are already there.
VoskResult runIn(const RunFolder& f, const Script& s, std::vector<std::string> env = {}, int timeoutSeconds = 60) {
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  // Module 3 as these runs need it: it keeps what it was handed.
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  VoskOptions o;
  o.timeoutSeconds = timeoutSeconds;
  o.script = s.text();
  o.env = std::move(env);
  o.env.push_back("RIDGEBACK_FRAME_DIR=" + f.path());
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return runVosk(f, o);
}

VoskResult run(const RunFolder& f, const Script& s, std::vector<std::string> env = {}) {
  f.copyShippedLeagues();
  return runIn(f, s, std::move(env));
}

}  // namespace

TEST(FrontEndRun, ThroughTheTitleAndTheMenusToQuit) {
  RunFolder f;
  auto r = run(f, throughTheMenus());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("cannot"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << "no box on the way: " << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_title", f.file("title.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_main_menu", f.file("menu.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_play_menu", f.file("play.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_head_to_head_menu", f.file("head-to-head.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_quit_popup", f.file("quit.png")));
  EXPECT_TRUE(f.exists("menu-again.png"));
  // The working default league was made on the way in.
  EXPECT_TRUE(f.exists("HARBOR.lge"));
}

TEST(FrontEndRun, WithoutEffectsTheScreensAreTheSame) {
  RunFolder plain;
  plain.write("Setup.ini", "[Overall]\r\nAniFX=Off\r\n");
  auto r = run(plain, throughTheMenus());
  ASSERT_EQ(r.status, 0) << r.errors;
  // The same screens as with their effects: the title and the popups.
  EXPECT_TRUE(golden::CapturedFrameMatches("front_title", plain.file("title.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_play_menu_plain", plain.file("play.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_quit_popup_plain", plain.file("quit.png")));
}

TEST(FrontEndRun, TheTitleGivesWayByItself) {
  RunFolder f;
  Script s;
  s.await(kTitle).line("+4900 shot still-title.png").await(kMenu).line("+0 shot menu.png");
  s.press(kMenu, 34).await(kQuit).press(kQuit, 1);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_title", f.file("still-title.png")));
}

TEST(FrontEndRun, AScreenThatNeverComesFailsTheRun) {
  RunFolder f;
  Script s;
  s.await(kTitle).await(kPlay, 3000);
  auto r = run(f, s);
  EXPECT_EQ(r.status, 125) << r.errors;
  EXPECT_NE(r.errors.find("requester 621 was not shown"), std::string::npos) << r.errors;
}

TEST(FrontEndRun, ClosingTheWindowAsksAndQuits) {
  RunFolder f;
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu).line("answer Ridgeback '98 = OK").line("+500 close");
  auto r = run(f, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("Are you sure you wish to quit"), std::string::npos) << r.errors;
}

// F1 on the main menu opens the program's help book at its contents, and the
// menus still answer afterwards.
TEST(FrontEndRun, F1OpensTheHelpBookAtItsContents) {
  RunFolder f;
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Ridgeback98.htm", f.file("Ridgeback98.htm"));
  Script s = toTheMenu();
  s.key("F1", 500).press(kMenu, 30).await(kPlay).press(kPlay, 99);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string told = "help: open " + std::filesystem::canonical(f.path()).string() + "/Ridgeback98.htm#contents\n";
  EXPECT_NE(r.errors.find(told), std::string::npos) << r.errors;
}

// The module loaded twice in one process starts from zero each time: the
// free-space warning comes again, the title does not.
TEST(FrontEndModule, LoadedAgainItStartsFromZero) {
  ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
  golden::OpenTestScreen();
  GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
  RunFolder f;
  f.copyShippedLeagues();
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(f.path().c_str()), 0);
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", f.path().c_str());
  platform::headless::setFreeSpace(1000);
  std::string warning = "TGS Pigskin '98: WARNING! TGS Ridgeback '98 needs at least 30MB of disk space to run correctly.";
  auto warnings = [&] {
    int n = 0;
    for (auto& b : platform::headless::messageBoxes()) n += b == warning;
    return n;
  };
  std::string module = std::string(RIDGEBACK_RUN_DIR) + "/Concourse.so";
  for (int load = 1; load <= 2; ++load) {
    ResetModuleState();
    HMODULE m = LoadLibraryA(module.c_str());
    ASSERT_NE(m, nullptr);
    auto entry = (int (*)())GetProcAddress(m, "QXMain");
    ASSERT_NE(entry, nullptr);
    Script s;
    if (load == 1) s.await(kTitle).key("SPACE");
    s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    std::istringstream lines(s.text());
    for (std::string l; std::getline(lines, l);) platform::headless::addScriptLine(l);
    EXPECT_EQ(entry(), 0);
    // As the chain does: its own window procedure back before the module goes.
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
    EXPECT_EQ(warnings(), load) << "load " << load;
    EXPECT_EQ(GlueApp.GetShell(), 1);
    FreeLibrary(m);
  }
  platform::headless::useRealFreeSpace();
  ASSERT_EQ(::chdir(old), 0);
}

TEST(FrontEndRun, TheLeagueMenuAndItsTeamPopup) {
  RunFolder f;
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).shot("league.png", 1500);
  s.press(kLeagueMenu, 95).await(kTeamPopup).shot("teams.png", 500).press(kTeamPopup, 600);
  s.press(kLeagueMenu, 11);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_league_menu", f.file("league.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_team_popup", f.file("teams.png")));
}

// Three minutes on the main menu: the computer plays itself, and the front
// end comes back to its menu after the game.
TEST(FrontEndRun, AnIdleMainMenuStartsADemonstration) {
  RunFolder f;
  Script s = toTheMenu();
  // The stand-in hands back at once; the menu is there again.
  s.line("+185000 await requester 504 20000").shot("menu-again.png", 1000);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n");
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.games, 1);
  EXPECT_FALSE(g.hasLdi);
  EXPECT_EQ(g.gdi.gameSim, 3);
  EXPECT_EQ(g.gdi.side[0].inputDevice, kInputComputer);
  EXPECT_EQ(g.gdi.side[1].inputDevice, kInputComputer);
  EXPECT_EQ(g.gdi.side[0].leagueName, "ROSTA97");
  EXPECT_NE(g.std.city, "") << "the home city's name";
  EXPECT_TRUE(f.exists("seen-1.png")) << "the loading screen stood when the game began";
  EXPECT_TRUE(f.exists("menu-again.png"));
}

// Every option changed and confirmed is in "Setup.ini", and the next run
// shows it; a cancel leaves the file alone.
TEST(FrontEndRun, TheOptionsAreKeptForTheNextRun) {
  constexpr int kOptions = 646, kGeneral = 647, kArcade = 648;
  RunFolder f;
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  Script s = toTheMenu();
  s.press(kMenu, 59, 1000).await(kOptions).await(kGeneral);
  for (int g : {3, 5, 7, 8, 31, 32, 33, 34, 35, 36, 171, 116, 401, 404}) s.press(kGeneral, g);
  s.press(kOptions, 22).await(kArcade);
  for (int g : {84, 86, 88, 401, 405}) s.press(kArcade, g);
  s.press(kOptions, 7).await(kMenu);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_EQ(f.read("Setup.ini"),
            "[Overall]\r\nScreen=Window\r\nDefaultTeam=1\r\nAniFX=Off\r\n\r\n"
            "[Shell]\r\nMusic=On\r\nMusicVol=4\r\nSound=On\r\nSoundVol=3\r\n\r\n"
            "[Arcade]\r\nAnims=16\r\nSound=22\r\nAudioPBP=On\r\nAudioPBPVol=2\r\nSoundVol=3\r\nVCRClips=Scoring\r\n\r\n"
            "[GroundRules]\r\nPlayCall=Standard\r\nAction=Standard\r\nQtrLen=6Min\r\nJersey=Dark\r\n"
            "Fatigue=Off\r\nInjuries=Off\r\nFumbles=Off\r\nIntercept=Off\r\nPenalties=Off\r\nClock40=Off\r\n\r\n"
            "[Printing]\r\nPrinter=On\r\nFile=On\r\nHtml=Off\r\n");

  // The next run shows them; its cancel keeps the file as it was.
  std::string kept = f.read("Setup.ini");
  Script again = toTheMenu();
  again.press(kMenu, 59, 1000).await(kOptions).await(kGeneral).shot("general.png", 500);
  again.press(kGeneral, 401).press(kOptions, 22).await(kArcade).shot("arcade.png", 500);
  again.press(kOptions, 6).await(kMenu);
  quit(again);
  r = run(f, again);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(f.read("Setup.ini"), kept);
  EXPECT_TRUE(golden::CapturedFrameMatches("front_options_general", f.file("general.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_options_arcade", f.file("arcade.png")));
}

// Two clicks from the main menu to a game: the controller screen between
// them, game.in and exit code 4 after; back from the game, the main menu.
TEST(FrontEndRun, TheQuickStartInTwoClicks) {
  RunFolder f;
  f.write("Setup.ini", "[GroundRules]\r\nJersey=Dark\r\nQtrLen=12Min\r\nPlayCall=Standard\r\nAction=Advanced\r\n");
  Script s = toTheMenu();
  s.press(kMenu, 29, 1000).await(kControllers).shot("controllers.png", 2500);
  s.press(kControllers, 32).line("+0 await requester 504 20000").shot("menu-again.png", 1000);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_quick_start_controllers", f.file("controllers.png")));
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n");
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.games, 1);
  EXPECT_FALSE(g.hasLdi);
  EXPECT_EQ(g.gdi.gameSim, 1);
  EXPECT_EQ(g.gdi.qtrLength, 1);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(g.gdi.side[side].leagueName, "ROSTA97") << side;
    EXPECT_GE(g.gdi.side[side].teamId, 1);
    EXPECT_LE(g.gdi.side[side].teamId, 30);
    EXPECT_EQ(g.gdi.side[side].playCalling, 1) << side;
    EXPECT_EQ(g.gdi.side[side].arcade, 2) << side;
    EXPECT_NE(g.gdi.side[side].planName[1], "") << "the team's plans";
  }
  EXPECT_EQ(g.gdi.side[0].inputDevice, kInputLocal16) << "no joystick: the keyboard";
  EXPECT_EQ(g.gdi.side[1].inputDevice, kInputComputer);
  EXPECT_EQ(g.gdi.side[0].jersey, 1);
  EXPECT_EQ(g.gdi.side[1].jersey, 0);
  EXPECT_NE(g.std.stadiumName, "");
  EXPECT_NE(g.std.city, "");
  EXPECT_NE(g.gdi.temp, 0) << "the weather of the home city";
  // The loading screen before the game shows the home team's stadium.
  EXPECT_TRUE(golden::CapturedFrameMatches("front_quick_start_loading", f.file("seen-1.png")));
  EXPECT_TRUE(f.exists("menu-again.png"));
}

TEST(FrontEndRun, ScriptedJoysticksAreOfferedOnTheControllerScreen) {
  RunFolder f;
  Script s;
  s.line("0 joy 0 0 0 0").line("0 joy 1 0 0 0");
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 29, 1000).await(kControllers).press(kHomeControllers, 6, 2500).shot("joysticks.png", 1500);
  s.press(kControllers, 31).await(kMenu);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(f.exists("standin.log")) << "back: no game";
  EXPECT_TRUE(golden::CapturedFrameMatches("front_controllers_joysticks", f.file("joysticks.png")));
}

// The exhibition as far as the controller screen: logos, a slider, the
// details and rank views, and back twice.
TEST(FrontEndRun, TheExhibitionSetUp) {
  RunFolder f;
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetup).shot("setup.png", 2500);
  s.press(kPanel, 131).shot("slider.png", 1000);
  s.press(kPanel, 10).shot("details.png", 1000).press(kPanel, 11);
  s.press(kPanel, 19, 500).shot("ranks.png", 1000);
  s.press(kSetup, 8).await(kControllers).shot("controllers.png", 2500);
  s.press(kControllers, 31).await(kSetup).press(kSetup, 7, 2500);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_FALSE(f.exists("standin.log")) << "no game was played";
  EXPECT_TRUE(golden::CapturedFrameMatches("front_setup", f.file("setup.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_setup_slider", f.file("slider.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_setup_details", f.file("details.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_setup_ranks", f.file("ranks.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_setup_controllers", f.file("controllers.png")));
}

// The ratings editor's return, here left by the stand-in after a quick
// start: the league menu of its league; a damaged hand-off is told and the
// main menu opens.
TEST(FrontEndRun, BackFromTheRatingsEditor) {
  for (bool damaged : {false, true}) {
    RunFolder f;
    f.write("standin.plan", damaged ? "ratings-damaged\n" : "ratings\n");
    Script s = toTheMenu();
    s.press(kMenu, 29, 1000).await(kControllers).press(kControllers, 32, 2500);
    if (damaged) {
      s.line("+0 await requester 504 20000");
    } else {
      s.line("+0 await requester 225 20000").shot("league.png", 1500).press(kLeagueMenu, 11);
    }
    quit(s);
    auto r = run(f, s);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n");
    if (damaged) {
      EXPECT_NE(r.errors.find("plyredit.fil is not 541 bytes long"), std::string::npos) << r.errors;
      EXPECT_TRUE(f.exists("plyredit.fil")) << "kept";
    } else {
      EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
      EXPECT_FALSE(f.exists("plyredit.fil")) << "taken back";
      EXPECT_TRUE(golden::CapturedFrameMatches("front_league_menu_after_ratings", f.file("league.png")));
    }
  }
}

// The exhibition route to the game: the set-up screen (teams moved with the
// sliders, the road side's league changed in the chooser), the controller
// screen and the pre-game screen with every one of its popups; game.in then
// holds each choice.
TEST(FrontEndRun, AnExhibitionThroughThePregameScreen) {
  constexpr int kSetupScreen = 505, kPanel = 508, kChooser = 507, kControllerScreen = 614, kPregame = 506;
  constexpr int kWeather = 500, kCoaching = 501, kPlans = 502, kStadium = 503, kOptions = 510, kPlanChooser = 620;
  RunFolder f;
  // The shipped plans and profiles, beside the program as installed.
  f.copyModules(RIDGEBACK_RUN_DIR, {"OFF1.PRF", "OFF2.PRF", "DEF1.PRF", "DEF2.PRF", "OFF.PLN", "DEF.PLN"});
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel);
  s.press(kPanel, 121, 500).press(kPanel, 121, 500).press(kPanel, 131, 500);
  // The road side's league: the first row, the league first by name.
  s.press(kPanel, 21).await(kChooser).line("+300 click 220 157").press(kChooser, 1, 1000);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kControllerScreen, 32).await(kPregame).await(kWeather);
  s.press(kWeather, 7, 500).press(kWeather, 2);
  for (int i = 0; i < 50; ++i) s.press(kWeather, 301, 20);
  for (int i = 0; i < 100; ++i) s.press(kWeather, 305, 20);
  for (int i = 0; i < 100; ++i) s.press(kWeather, 307, 20);
  s.shot("weather.png", 300);
  s.press(kPregame, 11).await(kStadium).line("+300 click 240 351").shot("stadium.png", 500);
  s.press(kPregame, 79).await(kCoaching).press(kCoaching, 3).press(kCoaching, 11);
  s.press(kPregame, 80).await(kPlans).press(kPlans, 14).await(kPlanChooser).line("+300 click 200 174");
  s.press(kPlanChooser, 8, 500).shot("plans.png", 500);
  s.press(kPregame, 128).await(kOptions).press(kOptions, 1).press(kOptions, 5);
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n");
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.gdi.side[0].leagueName, "ROSTA97");
  EXPECT_EQ(g.gdi.side[1].leagueName, "HARBOR") << "changed in the chooser";
  EXPECT_EQ(g.gdi.wind, 1);
  EXPECT_EQ(g.gdi.temp, 105);
  EXPECT_EQ(g.gdi.humid, 0);
  EXPECT_EQ(g.gdi.conditions, 1);
  EXPECT_EQ(g.gdi.side[0].playCalling, 2);
  EXPECT_EQ(g.gdi.side[1].arcade, 1);
  EXPECT_EQ(g.gdi.side[0].planName[0], "OFF2.PRF") << "the offensive profile chosen";
  EXPECT_EQ(g.gdi.qtrLength, 0);
  EXPECT_EQ(g.gdi.side[0].jersey, 1);
  EXPECT_EQ(g.gdi.side[1].jersey, 0);
  EXPECT_FALSE(g.std.stadiumName.empty());
  EXPECT_TRUE(golden::CapturedFrameMatches("front_pregame_weather", f.file("weather.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_pregame_stadium", f.file("stadium.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_pregame_plans", f.file("plans.png")));
}

// The plans popup's play editor: exit code 5, module 2 hands back at once,
// and the pre-game screen comes back with the teams, levels, quarter length,
// jerseys and stadium chosen before.
TEST(FrontEndRun, ThePlayEditorAndBackToThePregameScreen) {
  constexpr int kSetupScreen = 505, kPanel = 508, kControllerScreen = 614, kPregame = 506;
  constexpr int kCoaching = 501, kPlans = 502, kStadium = 503, kOptions = 510;
  RunFolder f;
  f.copyModules(ACTION_STANDIN_DIR, {"Chalkboard.so"});
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kControllerScreen, 32).await(kPregame);
  s.press(kPregame, 11).await(kStadium).line("+300 click 240 351");
  s.press(kPregame, 79).await(kCoaching).press(kCoaching, 2).press(kCoaching, 6);
  s.press(kPregame, 128).await(kOptions).press(kOptions, 2).press(kOptions, 5).shot("before.png", 300);
  s.press(kPregame, 80).await(kPlans).press(kPlans, 22);
  // The front end again, on its pre-game screen.
  s.line("+0 await requester 506 20000").press(kPregame, 6).line("+0 await requester 504 20000");
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_EQ(f.read("editor-standin.log"), "exit 5\n");
  EXPECT_FALSE(f.exists("editor.in")) << "taken back";
  EXPECT_FALSE(f.exists("exb")) << "taken back";
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.gdi.side[0].playCalling, 1);
  EXPECT_EQ(g.gdi.side[0].arcade, 2);
  EXPECT_EQ(g.gdi.qtrLength, 1);
  EXPECT_EQ(g.gdi.side[0].jersey, 1);
  EXPECT_EQ(g.gdi.side[1].jersey, 0);
  EXPECT_FALSE(g.std.stadiumName.empty());
}

// The season office from the league menu: the week's game files written
// by one run, answered beside them, and collected by the next, which opens
// the office again on the same panel.
TEST(FrontEndRun, TheWeeksGamesPlayedElsewhere) {
  constexpr int kOffice = 833, kWeekFiles = 840;
  RunFolder f;
  Script write = toTheMenu();
  write.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  write.await(kOffice).shot("office.png", 1500).press(kOffice, 8).await(kWeekFiles).press(kWeekFiles, 2, 500);
  write.shot("written.png", 1500).press(kOffice, 11, 500);
  quit(write);
  auto r = run(f, write);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_season_office", f.file("office.png")));
  std::vector<std::string> written;
  for (auto& e : std::filesystem::directory_iterator(f.path())) {
    std::string n = e.path().filename().string();
    if (n.size() == 11 && n.rfind("GAME01", 0) == 0 && n.substr(8) == ".in") written.push_back(n);
  }
  ASSERT_FALSE(written.empty());
  // Each game comes back with a small box score: home 24 - road 10 + g.
  for (size_t g = 0; g < written.size(); ++g) {
    handoff::GdoBlock b;
    b.gameOver = 1;
    b.periods = 4;
    b.firstTotal = 24;
    b.secondTotal = (uint8_t)(10 + g);
    b.points[0][1] = 24;
    b.points[1][2] = (uint8_t)(10 + g);
    handoff::GdoLine pass;
    pass.kind = 1;
    pass.values[0] = 20;
    pass.values[1] = 14;
    pass.values[2] = 210;
    b.team[0].lines.push_back(pass);
    std::vector<uint8_t> bytes = handoff::WriteGdo(b);
    std::string block = "GDO:";
    uint32_t n = (uint32_t)bytes.size();
    for (int k = 0; k < 4; ++k) block += (char)((n >> (8 * k)) & 0xFF);
    block.append(bytes.begin(), bytes.end());
    f.write(written[g].substr(0, 8) + ".out", block);
  }
  Script collect = toTheMenu();
  collect.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  collect.await(kOffice).press(kOffice, 8).await(kWeekFiles).press(kWeekFiles, 1, 500);
  collect.line("+3000 await requester 840 20000").shot("collected.png", 1500).press(kOffice, 11, 500);
  quit(collect);
  r = run(f, collect);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  for (auto& e : std::filesystem::directory_iterator(f.path())) {
    std::string n = e.path().filename().string();
    EXPECT_NE(n.rfind("GAME01", 0), 0u) << n << " is left";
    EXPECT_NE(n, "game.org");
  }
  League::CreatePools();
  {
    League league(f.path().c_str(), "ROSTA97", 1);
    Schedule* s = league.GetSchedule();
    ASSERT_NE(s, nullptr);
    for (size_t g = 0; g < written.size(); ++g) {
      int game = std::stoi(written[g].substr(6, 2)) - 1;
      ASSERT_TRUE(s->SelectGame(0, game));
      EXPECT_EQ(s->GetGameFlag(1), 0) << written[g];
      EXPECT_EQ(s->GetGameSide(1, 0), 24) << written[g];
      EXPECT_EQ(s->GetGameSide(1, 1), 10 + (int)g) << written[g];
    }
  }
  League::DestroyPools();
}

namespace {

// The shipped league with its stage set, and one team run by a human
// without a training split when asked.
void prepareLeague(const RunFolder& f, int stage, bool humanWithoutSplit) {
  f.copyShippedLeagues();
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/training.dat", f.file("training.dat"),
                             std::filesystem::copy_options::overwrite_existing);
  League::CreatePools();
  {
    League league(f.path().c_str(), "ROSTA97", 1);
    league.Data()->stage = (uint8_t)stage;
    if (humanWithoutSplit) {
      Team* t = league.GetTeam(3);
      league.LoadRoster(t);
      t->SetRosterLocked(1);
      const uint8_t zero[8] = {};
      for (int r = 0; r < 8; ++r) t->SetTrainingRow(r, zero);
    }
    league.Save();
  }
  League::DestroyPools();
}

int stageOf(const RunFolder& f) {
  League::CreatePools();
  int stage;
  {
    League league(f.path().c_str(), "ROSTA97", 0);
    stage = league.GetStage();
  }
  League::DestroyPools();
  return stage;
}

}  // namespace

TEST(FrontEndRun, TheTrainingCampGivesTheDefaultSplitAndOpensTheSeason) {
  constexpr int kOffice = 833, kTrainingList = 839;
  RunFolder f;
  prepareLeague(f, 6, true);
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  s.await(kOffice).await(kTrainingList).shot("camp.png", 1500).press(kTrainingList, 6, 500);
  s.line("+3000 await requester 833 20000").shot("season.png", 1500).press(kOffice, 11, 500);
  quit(s);
  auto r = runIn(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("Current stage: 9"), std::string::npos) << r.errors;
  EXPECT_EQ(stageOf(f), 9);
  EXPECT_TRUE(golden::CapturedFrameMatches("front_season_office_camp", f.file("camp.png")));
}

TEST(FrontEndRun, TheEndOfASeasonBeginsTheNext) {
  constexpr int kOffice = 833, kNewSeason = 834;
  RunFolder f;
  prepareLeague(f, 13, false);
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  s.await(kOffice).await(kNewSeason).press(kNewSeason, 1, 500);
  s.line("+2000 await requester 836 30000").shot("draft.png", 1500).press(kOffice, 11, 500);
  quit(s);
  auto r = runIn(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_LT(stageOf(f), 3);
  EXPECT_TRUE(golden::CapturedFrameMatches("front_season_office_draft", f.file("draft.png")));
}

// The office of the shipped league in its first season: its honours panel
// with the three lists, each shown by its tab.
TEST(FrontEndRun, TheOfficeShowsTheLeaguesHonours) {
  constexpr int kOffice = 833, kHonours = 844;
  RunFolder f;
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  s.await(kOffice).await(kHonours).shot("champions.png", 1500);
  s.press(kHonours, 10, 500).shot("hall.png", 500).press(kHonours, 11, 500).shot("awards.png", 500);
  s.press(kOffice, 11, 500);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_honours_champions", f.file("champions.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_honours_hall_of_fame", f.file("hall.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_honours_awards", f.file("awards.png")));
}

// ---- the draft room ----------------------------------------------------------------------

namespace {

constexpr int kOffice = 833, kNewSeasonPanel = 834, kCollegePanel = 837 - 1, kSecondPanel = 837, kCampPanel = 846,
              kDraftRoom = 250, kBoard = 270, kCard = 256, kPickList = 251, kPoolPopup = 253;

Script toTheOffice() {
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).press(kLeagueMenu, 93);
  s.await(kOffice);
  return s;
}

// A league at stage 13 taken into its new season by the office: stage 0
// and its college class.
void newSeason(const RunFolder& f) {
  prepareLeague(f, 13, false);
  Script s = toTheOffice();
  s.await(kNewSeasonPanel).press(kNewSeasonPanel, 1, 500);
  s.line("+2000 await requester 836 30000").press(kOffice, 11, 1000);
  quit(s);
  auto r = runIn(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(stageOf(f), 0);
}

struct LeagueLook {
  int stage = -1;
  std::set<uint16_t> college;
  std::vector<std::set<uint16_t>> rosters;
  std::vector<bool> complete;
  int orderPicks = 0;
};

LeagueLook look(const RunFolder& f) {
  LeagueLook out;
  League::CreatePools();
  {
    League league(f.path().c_str(), "ROSTA97", 1);
    out.stage = league.GetStage();
    for (RosPlayer* p : ElementsOf<RosPlayer>(league.GetPlayerPool(0, 0))) out.college.insert(p->GetId());
    for (Team* t : TeamsOf(league.TeamList())) {
      std::set<uint16_t> ids;
      Roster* r = league.LoadRoster(t);
      for (int i = 0; r && i < kRosterSlots; ++i)
        if (r->Data()->slots[i].id) ids.insert(r->Data()->slots[i].id);
      out.rosters.push_back(ids);
      out.complete.push_back(r && r->IsComplete());
    }
    std::unique_ptr<DraftOrder> order(league.LoadDraftOrder());
    out.orderPicks = order->size();
    league.ReleaseAllRosters();
  }
  League::DestroyPools();
  return out;
}

int fromCollege(const std::set<uint16_t>& roster, const std::set<uint16_t>& college) {
  int n = 0;
  for (uint16_t id : roster) n += (int)college.count(id);
  return n;
}

}  // namespace

// The season's cycle through the office and the draft room: the college
// draft on the clock, the supplemental draft to its end, the training camp.
TEST(FrontEndRun, TheDraftsAndTheCampTakeTheLeagueIntoItsNextSeason) {
  RunFolder f;
  newSeason(f);
  const LeagueLook before = look(f);
  ASSERT_FALSE(before.college.empty());
  Script s = toTheOffice();
  s.await(kCollegePanel).press(kCollegePanel, 16, 1000).await(kBoard, 20000).shot("board.png", 1500);
  s.press(kBoard, 1, 500).line("+3000 shot clock.png");
  s.line("+0 await requester 837 120000").press(kOffice, 11, 1000);
  quit(s);
  auto r = runIn(f, s, {}, 240);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  const LeagueLook college = look(f);
  EXPECT_EQ(college.stage, 4);
  std::set<uint16_t> picks;
  for (const auto& roster : college.rosters) {
    EXPECT_EQ(fromCollege(roster, before.college), 3);
    for (uint16_t id : roster)
      if (before.college.count(id)) picks.insert(id);
  }
  EXPECT_EQ(picks.size(), 3 * college.rosters.size());
  EXPECT_TRUE(college.college.empty()) << "the undrafted class went to the free agents";
  EXPECT_EQ(college.orderPicks, (int)college.rosters.size());
  EXPECT_TRUE(golden::CapturedFrameMatches("draft_room_board", f.file("board.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("draft_room_clock", f.file("clock.png")));

  Script second = toTheOffice();
  second.await(kSecondPanel).press(kSecondPanel, 19, 1000).await(kBoard, 20000).press(kBoard, 1, 500);
  second.line("+0 await requester 846 600000").press(kCampPanel, 3, 1000);
  second.line("+3000 await requester 833 20000").shot("season.png", 1500).press(kOffice, 11, 500);
  quit(second);
  r = runIn(f, second, {}, 400);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  const LeagueLook season = look(f);
  EXPECT_EQ(season.stage, 9);
  std::set<uint16_t> seen;
  for (size_t t = 0; t < season.rosters.size(); ++t) {
    EXPECT_TRUE(season.complete[t]) << "team " << t + 1;
    for (uint16_t id : season.rosters[t]) EXPECT_TRUE(seen.insert(id).second) << id << " on two rosters";
  }
  int kept = 0;
  for (uint16_t id : picks) kept += (int)seen.count(id);
  EXPECT_GT(kept, 0);
}

// A team run by a human: the clock stops at its pick, and the user takes a
// player from the pick list.
TEST(FrontEndRun, TheClockStopsForAHumanPickFromTheList) {
  RunFolder f;
  newSeason(f);
  const LeagueLook before = look(f);
  int human = 0;
  League::CreatePools();
  {
    League league(f.path().c_str(), "ROSTA97", 1);
    std::unique_ptr<DraftOrder> order(league.LoadDraftOrder());
    human = order->GetPick(2) & 0xFF;
    league.GetTeam(human)->SetRosterLocked(1);
    league.Save();
  }
  League::DestroyPools();
  Script s = toTheOffice();
  s.await(kCollegePanel).press(kCollegePanel, 16, 1000).await(kBoard, 20000).press(kBoard, 1, 500);
  s.await(kCard, 20000).shot("card.png", 1000).press(kCard, 1, 500).await(kPickList, 5000).shot("lists.png", 1500);
  s.press(kPickList, 62, 500).await(kCard, 5000).press(kCard, 2, 1500);
  s.press(kDraftRoom, 17, 1500).press(kDraftRoom, 17, 1500).await(kOffice, 20000).press(kOffice, 11, 1000);
  quit(s);
  auto r = runIn(f, s, {}, 120);
  ASSERT_EQ(r.status, 0) << r.errors;
  const LeagueLook after = look(f);
  EXPECT_EQ(after.stage, 2) << "left after its first picks";
  EXPECT_EQ(fromCollege(after.rosters[(size_t)human - 1], before.college), 1);
  EXPECT_EQ(fromCollege(after.rosters[(size_t)human - 1], after.college), 0);
  EXPECT_TRUE(golden::CapturedFrameMatches("draft_room_card", f.file("card.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("draft_room_lists", f.file("lists.png")));
}

// The pool screen's print: the chosen group's draft roster as a printout,
// a text file and a web page.
TEST(FrontEndRun, ThePoolScreenPrintsTheChosenGroup) {
  RunFolder f;
  newSeason(f);
  f.write("Setup.ini", "[Printing]\r\nHtml=On\r\nFile=On\r\nPrinter=On\r\n");
  for (const char* folder : {"WebPages", "PrintOut", "printout"}) std::filesystem::create_directories(f.file(folder));
  Script s = toTheOffice();
  s.await(kCollegePanel).press(kCollegePanel, 16, 1000).await(kBoard, 20000).press(kDraftRoom, 1, 500);
  s.await(kPoolPopup, 20000).press(kPoolPopup, 99, 1000).shot("pool.png", 1000).press(kPoolPopup, 147, 1000);
  s.line("+3000 await requester 253 20000").press(kPoolPopup, 17, 1000).await(kBoard, 20000);
  s.press(kDraftRoom, 17, 1500).await(kOffice, 20000).press(kOffice, 11, 1000);
  quit(s);
  auto r = runIn(f, s, {}, 120);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Printing Problem"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("draft_room_pool", f.file("pool.png")));
  std::vector<std::string> found;
  for (const char* folder : {"WebPages", "PrintOut", "printout"})
    for (const auto& e : std::filesystem::directory_iterator(f.file(folder))) found.push_back(e.path().string());
  std::string all;
  for (auto& n : found) all += n + "\n";
  auto has = [&](const char* ext) {
    for (auto& n : found)
      if (n.size() > 4 && n.substr(n.size() - 4) == ext) return true;
    return false;
  };
  EXPECT_TRUE(has(".pdf")) << all << r.errors;
  EXPECT_TRUE(has(".txt")) << all;
  EXPECT_TRUE(has(".htm")) << all;
  for (auto& n : found) {
    const std::string ext = n.substr(n.size() - 4);
    if (ext == ".txt" || ext == ".htm") {
      EXPECT_NE(n.find("Draft Roster - LB"), std::string::npos) << n;
      const std::string text = f.read(std::filesystem::relative(n, f.path()).string());
      EXPECT_NE(text.find("Draft Roster - LB"), std::string::npos) << n;
    }
  }
}

// The draft on the clock killed at moments spread over it: the league, its
// pools, rosters and draft order read back whole, and no player is in two
// places.
// Kills the program `delayMs` after the league in `folder` first reads as
// in its college draft (stage 1), or after 60 s.
void killInTheDraft(pid_t pid, const std::string& folder, int delayMs) {
  League::CreatePools();
  for (int waited = 0; waited < 60000; waited += 2) {
    League league;
    if (league.ReadLeagueChecked(folder.c_str(), "ROSTA97", 0) == 0 && league.GetStage() == 1) break;
    ::usleep(2000);
  }
  League::DestroyPools();
  ::usleep((useconds_t)delayMs * 1000);
  ::kill(pid, SIGKILL);
}

// RIDGEBACK_DRAFT_KILLS sets how many kills (a long run by hand; the
// figures are printed).
TEST(FrontEndRun, ADraftKilledAtAnyMomentLeavesAWholeLeague) {
  const char* asked = std::getenv("RIDGEBACK_DRAFT_KILLS");
  const int kills = asked ? std::atoi(asked) : 4;
  RunFolder f;
  newSeason(f);
  const std::string saved = f.path() + "-saved";
  std::filesystem::remove_all(saved);
  std::filesystem::copy(f.path(), saved, std::filesystem::copy_options::recursive);
  int midDraft = 0;
  for (int attempt = 0; attempt < kills; ++attempt) {
    std::filesystem::remove_all(f.path());
    std::filesystem::copy(saved, f.path(), std::filesystem::copy_options::recursive);
    f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
    f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
    Script s = toTheOffice();
    s.await(kCollegePanel).press(kCollegePanel, 16, 1000).await(kBoard, 20000).press(kBoard, 1, 500);
    s.line("+0 await requester 837 120000").press(kOffice, 11, 1000);
    quit(s);
    VoskOptions o;
    o.script = s.text();
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string errors = f.file("errors.txt");
    pid_t pid = ridgeback::test::startVosk(f, o, errors);
    // However fast the machine runs the draft, the kills land in it: each
    // comes a little later after the league on disk shows the draft under way.
    killInTheDraft(pid, f.path(), attempt * 40 % 4000);
    ridgeback::test::waitVosk(pid, errors, 20);
    League::CreatePools();
    {
      League league;
      ASSERT_EQ(league.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << attempt << ": " << league.ReadError();
      midDraft += league.GetStage() == 1 ? 1 : 0;
      std::set<uint16_t> placed;
      for (Team* t : TeamsOf(league.TeamList())) {
        Roster* r = league.LoadRoster(t);
        ASSERT_NE(r, nullptr) << attempt;
        for (int i = 0; i < kRosterSlots; ++i)
          if (uint16_t id = r->Data()->slots[i].id) { EXPECT_TRUE(placed.insert(id).second) << attempt << ": " << id; }
      }
      for (int kind : {0, 1})
        for (RosPlayer* p : ElementsOf<RosPlayer>(league.GetPlayerPool(kind, 0)))
          EXPECT_TRUE(placed.insert(p->GetId()).second) << attempt << ": " << p->GetId() << " in a pool and elsewhere";
      std::unique_ptr<DraftOrder> order(league.LoadDraftOrder());
      EXPECT_EQ(order->size(), (int)league.TeamList().size()) << attempt;
      league.ReleaseAllRosters();
    }
    League::DestroyPools();
  }
  EXPECT_GT(midDraft, 0) << "no kill came while the draft was under way";
  std::printf("%d kills in the draft, %d of them left it under way; every league read whole: %s\n", kills, midDraft,
              HasFailure() ? "no" : "yes");
  std::filesystem::remove_all(saved);
}

// The credits from the quit popup: the first card typed, then whole, space
// brings the next, and a key ends the program.
TEST(FrontEndRun, TheCreditsShowTheirCardsAndAKeyEnds) {
  RunFolder f;
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/credits.txt", f.file("credits.txt"));
  Script s = toTheMenu();
  s.press(kMenu, 34, 1000).await(kQuit).press(kQuit, 3).await(801).shot("credits-typing.png", 45);
  s.shot("credits-card.png", 3000).key("SPACE").shot("credits-next.png", 2500).key("A", 500);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const char* e : {"BIO", "Bailing", "START", "readBios", "NOT FOUND"})
    EXPECT_EQ(r.errors.find(e), std::string::npos) << e << ": " << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("front_credits_typing", f.file("credits-typing.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_credits_card", f.file("credits-card.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_credits_next", f.file("credits-next.png")));
}

namespace {

// The pixels of a captured frame's rectangle.
std::vector<uint8_t> frameArea(const std::string& png, int x0, int y0, int x1, int y1) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels, out;
  std::vector<RGBQUAD> palette;
  if (!golden::ReadCapturedFrame(png, &w, &h, &pixels, &palette).empty()) return out;
  for (int y = y0; y < y1 && y < h; ++y)
    for (int x = x0; x < x1 && x < w; ++x) out.push_back(pixels[(size_t)y * w + x]);
  return out;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A quick-start league cut short or gone is told in a box before the first
// screen, and the menus open all the same; the league menu then offers the
// copy the program came with. Refused, nothing is touched and the menu stays;
// taken, that copy is in place and the league menu opens on it.
TEST(FrontEndRun, ADamagedQuickStartLeagueIsToldAndCanBePutBack) {
  const std::string shipped = std::string(RIDGEBACK_DATA_DIR) + "/shipped/ROSTA97.lge";
  ASSERT_TRUE(std::filesystem::exists(shipped)) << "the build ships its own copy";
  struct Case {
    const char* what;
    bool cut;         // else the league file is gone
    bool putBack;     // the answer to the offer
    bool quickStart;  // the offer from Quick Start, else from the league menu
  } cases[] = {{"cut in half, put back", true, true, false},
               {"cut in half, kept", true, false, false},
               {"missing, put back", false, true, false},
               {"cut in half, put back from Quick Start", true, true, true}};
  for (const Case& c : cases) {
    RunFolder f;
    f.copyShippedLeagues();
    const std::string whole = f.read("ROSTA97.lge");
    if (c.cut)
      f.write("ROSTA97.lge", whole.substr(0, whole.size() / 2));
    else
      std::filesystem::remove(f.file("ROSTA97.lge"));
    const std::string before = c.cut ? f.read("ROSTA97.lge") : "";
    Script s;
    s.line("answer Ridgeback '98 = OK").line(std::string("answer Ridgeback '98 = ") + (c.putBack ? "Yes" : "No"));
    s.awaitBox("A league of the quick start cannot be read").await(kTitle).key("SPACE").await(kMenu);
    if (c.quickStart) {
      s.press(kMenu, 29, 1000).awaitBox("Put back the copy that came with the program");
      s.await(kControllers).shot("league.png", 1500).press(kControllers, 32);
    } else {
      s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).awaitBox("Put back the copy that came with the program");
      if (c.putBack) s.await(kLeagueMenu).shot("league.png", 1500).press(kLeagueMenu, 11);
    }
    s.await(kMenu).shot("menu.png", 1000);
    quit(s);
    auto r = runIn(f, s);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_NE(r.errors.find("ROSTA97.lge"), std::string::npos) << c.what << ": the box names the file: " << r.errors;
    EXPECT_EQ(r.errors.find("had to stop"), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_TRUE(f.exists("menu.png")) << c.what;
    if (c.putBack) {
      EXPECT_EQ(f.read("ROSTA97.lge"), fileBytes(shipped)) << c.what;
      EXPECT_TRUE(f.exists("league.png")) << c.what;
    } else {
      EXPECT_EQ(f.read("ROSTA97.lge"), before) << c.what << ": a refused offer keeps the file";
    }
  }
}

namespace {

// How many boxes a run showed, and how many of them over the full screen.
std::pair<int, int> boxesOverTheFullScreen(const std::string& errors) {
  int boxes = 0, full = 0;
  for (size_t at = errors.find("box over the "); at != std::string::npos; at = errors.find("box over the ", at + 1)) {
    ++boxes;
    full += errors.compare(at, 24, "box over the full screen") == 0;
  }
  return {boxes, full};
}

}  // namespace

// Full screen (no settings file): the boxes stand over the full screen,
// which stays as it was under them: the damaged quick-start league's, the
// offer to put it back after the title, and the fatal stop's. The pictures
// on either side of the offer are the whole 640 x 480 screen.
TEST(FrontEndRun, ABoxStandsOverTheFullScreen) {
  RunFolder f;
  f.copyShippedLeagues();
  const std::string whole = f.read("ROSTA97.lge");
  f.write("ROSTA97.lge", whole.substr(0, whole.size() / 2));
  Script s;
  s.line("answer Ridgeback '98 = OK").line("answer Ridgeback '98 = No");
  s.awaitBox("A league of the quick start cannot be read").await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlay).move(320, 420, 300).shot("before-box.png", 800).press(kPlay, 2);
  s.awaitBox("Put back the copy that came with the program").await(kMenu).shot("after-box.png", 1000);
  quit(s);
  auto r = runIn(f, s);
  ridgeback::test::KeepFrames(f, RIDGEBACK_POINTER_FRAMES, "box_", {"before-box.png", "after-box.png"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto boxes = boxesOverTheFullScreen(r.errors);
  EXPECT_GE(boxes.first, 2) << r.errors;
  EXPECT_EQ(boxes.second, boxes.first) << r.errors;
  for (const char* shot : {"before-box.png", "after-box.png"}) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::vector<RGBQUAD> palette;
    ASSERT_EQ(golden::ReadCapturedFrame(f.file(shot), &w, &h, &pixels, &palette), "") << shot;
    EXPECT_EQ(w, 640) << shot;
    EXPECT_EQ(h, 480) << shot;
  }

  // The fatal stop's box: no working league and nothing to make it from.
  RunFolder g;
  g.copyShippedLeagues();
  for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"}) std::filesystem::remove(g.file(std::string("_DEFAULT") + ext));
  auto stop = runIn(g, toTheMenu());
  EXPECT_EQ(stop.status, 1) << stop.errors;
  EXPECT_NE(stop.errors.find("message box: AssertVm"), std::string::npos) << stop.errors;
  const auto fatal = boxesOverTheFullScreen(stop.errors);
  EXPECT_GE(fatal.first, 1) << stop.errors;
  EXPECT_EQ(fatal.second, fatal.first) << stop.errors;
}

// A stop of the program is never a success for the one who started it.
TEST(FrontEndRun, AFatalStopEndsWithAFailingStatus) {
  RunFolder f;
  f.copyShippedLeagues();
  // No working league and nothing to make it from.
  for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"}) std::filesystem::remove(f.file(std::string("_DEFAULT") + ext));
  auto r = runIn(f, toTheMenu());
  EXPECT_EQ(r.status, 1) << "it stopped, and said so: " << r.errors;
  EXPECT_NE(r.errors.find("message box: AssertVm"), std::string::npos) << r.errors;
}

// The chooser of the league menu: a chosen league's name is on the menu at
// once; the league open now and the league the program came with cannot be
// deleted, and a box says why.
TEST(FrontEndRun, TheLeagueChooserKeepsTheOpenLeagueAndShowsTheChosenName) {
  constexpr int kChooser = 226;
  RunFolder f;
  Script s = toTheMenu();
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 2).await(kLeagueMenu).shot("ridgeline.png", 1500);
  // Row 0 is "Harbor League" (the leagues go by name), row 1 "Ridgeline League".
  s.press(kLeagueMenu, 14).await(kChooser).pick(kChooser, 14, 0).press(kChooser, 1).shot("harbor.png", 1500);
  s.press(kLeagueMenu, 14).await(kChooser).pick(kChooser, 14, 0).press(kChooser, 2);
  s.awaitBox("is the league open now and cannot be deleted");
  s.pick(kChooser, 14, 1).press(kChooser, 2).awaitBox("came with the program and cannot be deleted");
  s.press(kChooser, 79).press(kLeagueMenu, 11);
  quit(s);
  auto r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const char* ext : {".lge", ".lg2", ".pyr"}) {
    EXPECT_TRUE(f.exists(std::string("HARBOR") + ext)) << ext;
    EXPECT_TRUE(f.exists(std::string("ROSTA97") + ext)) << ext;
  }
  // The name's line of the menu's popup, left of the football.
  const auto before = frameArea(f.file("ridgeline.png"), 270, 195, 520, 232);
  const auto after = frameArea(f.file("harbor.png"), 270, 195, 520, 232);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NE(before, after) << "the menu shows the chosen league's name";
}
