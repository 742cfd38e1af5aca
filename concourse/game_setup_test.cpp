// Setting games up and handing them off: the ground rules a new game takes,
// the demonstration game, the launch with its files and exit codes, the
// way to the play editor, and the return from the ratings editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "testing/game_in.h"
#include "setup_screens.h"
#include "headless.h"
#include "ground_rules.h"
#include "vosk/host/ini.h"
#include "league/cities.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/quick_start.h"
#include "league/random.h"
#include "league/team.h"
#include "platform/paths.h"

using frontendtest::Concourse;
using frontendtest::GameIn;
using frontendtest::ReadGame;

namespace {

// The step watcher's lambda captures nothing, so the names it collects need a home at namespace
// scope. The test that uses the list clears it first.
std::vector<std::string> shutdownSteps;

// Each test here starts with the base fixture's world set up and the module started, in that
// order, so the globals such as CurrentLeague and QuickStartSetup are there before the test body
// runs.
class Setup : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
  }
  // Writes the text as this test's Setup.ini and then points Settings at it. Call it before the
  // code under test reads a ground rule.
  void rules(const std::string& text) {
    ridgeback::test::writeFile(file("Setup.ini"), text);
    Settings.InitializeFile("Setup.ini");
  }
  // Puts another league in the place of the current one. The old League is deleted first, so
  // pointers to it taken before this call must not be used afterwards.
  void useAsCurrent(const char* name) {
    delete CurrentLeague;
    CurrentLeague = new League(dir_.c_str(), name, 2);
  }
};

}  // namespace

// Runs without the module fixture: the readers need just Settings and a run directory. The first
// part has no file at all and shows the defaults; the loop then rewrites the file and expects the
// next read to see the new text.
TEST(GroundRules, ReadersTakeTheExactTexts) {
  frontendtest::useBuildData();
  ridgeback::test::TempDir dir;
  // The run directory is set before the bare name "Setup.ini" is given to Settings, because the
  // file is written into this temporary directory further down. The slash at the end is part of
  // the value.
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.path.c_str());
  Settings.InitializeFile("Setup.ini");
  // Without the keys: Basic, Basic, 15 minutes, light jerseys.
  EXPECT_EQ(GetPlayCallSetting(), 0);
  EXPECT_EQ(GetActionSetting(), 0);
  EXPECT_EQ(GetQtrLenSetting(), 2);
  EXPECT_EQ(GetJerseySetting(), 0);
  struct Case {
    const char* value;
    int level, quarter, jersey;
  } cases[] = {
      {"Basic", 0, 2, 0},    {"Standard", 1, 2, 0}, {"Advanced", 2, 2, 0}, {"standard", 2, 2, 0},
      {"6Min", 2, 0, 0},     {"12Min", 2, 1, 0},    {"15Min", 2, 2, 0},    {"6min", 2, 2, 0},
      {"Dark", 2, 2, 1},     {"dark", 2, 2, 0},     {"Light", 2, 2, 0},    {"", 2, 2, 0},
  };
  // One text goes under all four keys, so a row also shows how the other readers treat a text that
  // is not theirs. "6Min" is quarter 0, but as a level it is unknown and gives 2, and as a jersey
  // it gives 0.
  for (const Case& c : cases) {
    std::string v = c.value;
    ridgeback::test::writeFile(dir.path + "/Setup.ini", "[GroundRules]\r\nPlayCall=" + v + "\r\nAction=" + v +
                                                            "\r\nQtrLen=" + v + "\r\nJersey=" + v + "\r\n");
    EXPECT_EQ(GetPlayCallSetting(), c.level) << v;
    EXPECT_EQ(GetActionSetting(), c.level) << v;
    EXPECT_EQ(GetQtrLenSetting(), c.quarter) << v;
    EXPECT_EQ(GetJerseySetting(), c.jersey) << v;
  }
}

TEST_F(Setup, ARandomTeamIsTheDrawModuloTheCountFromTheListsStart) {
  GenList<Team> teams(0, 0);
  CurrentLeague->GetTeams(&teams);
  ASSERT_GT(teams.size(), 2);
  // The expected team is worked out by hand with the same seed. With 30 teams, a draw of 64 would
  // leave 4 steps, and since positions count from 1 the fifth team is expected.
  for (int seed : {1, 2, 77, 1000}) {
    SeedRandom(seed);
    int steps = RandomAbs() % teams.size();
    teams.setpos((int16_t)(steps + 1));
    int expected = teams.get()->GetId();
    // Seeding again makes PickRandomTeam see the very draw that was used for the expectation.
    SeedRandom(seed);
    EXPECT_EQ(PickRandomTeam(&teams), expected) << seed;
  }
  // With one entry the remainder is 0 for whatever is drawn, so team 7 must come out without a
  // seed being set.
  GenList<Team> one(0, 0);
  one.linkin(CurrentLeague->GetTeam(7));
  EXPECT_EQ(PickRandomTeam(&one), 7);
  one.start();
  one.linkout();
  while (teams.size()) {
    teams.start();
    teams.linkout();
  }
}

TEST_F(Setup, TheDemonstrationGameIsTheComputerAgainstItselfAndLeavesCodeFour) {
  // The values expected below follow from this text: 6Min gives quarter length 0, Standard gives
  // play calling 1, and Dark gives the home side jersey 1 and the other side 0. Action is left
  // out, so it falls back to Basic and arcade is 0.
  rules("[GroundRules]\r\nJersey=Dark\r\nQtrLen=6Min\r\nPlayCall=Standard\r\n");
  MainMenuScreen();
  ASSERT_EQ(head(), kMainMenu);
  int32_t playable = StartDemoGame();
  EXPECT_EQ(IdleDeadline, (int32_t)TickClock() + kIdleMs) << "the launch re-arms the idle deadline";
  EXPECT_EQ(playable, 30) << "the shipped league's teams all play";
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(fExitting, 1);
  EXPECT_EQ(ModuleExitCode, kExitExhibition);
  EXPECT_EQ(SetupKind, kSetupDemonstration);

  GameIn g;
  ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.games, 1);
  EXPECT_FALSE(g.hasLdi);
  EXPECT_EQ(g.gdi.gameSim, 3);
  EXPECT_EQ(g.gdi.qtrLength, 0);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(g.gdi.side[side].inputDevice, kInputComputer) << side;
    EXPECT_EQ(g.gdi.side[side].passValid, 0) << side;
    EXPECT_EQ(g.gdi.side[side].playCalling, 1) << side;
    EXPECT_EQ(g.gdi.side[side].arcade, 0) << side;
    EXPECT_EQ(g.gdi.side[side].leagueName, "ROSTA97") << side;
  }
  EXPECT_EQ(g.gdi.side[0].jersey, 1) << "Dark: the home side in dark";
  EXPECT_EQ(g.gdi.side[1].jersey, 0);
  // The home team's city gives the site, stadium and name.
  Team* home = CurrentLeague->GetTeam(g.gdi.side[0].teamId);
  ASSERT_NE(home, nullptr);
  CityRecord city(home->GetCityNumber());
  EXPECT_EQ(g.std.stadiumValue, city.GetStadiumValue());
  EXPECT_EQ(g.std.stadiumType, city.GetStadiumType());
  EXPECT_EQ(g.std.stadiumName, city.GetStadiumName());
  // At most 16 characters of the city's name are expected in the file; a shorter name is compared
  // whole.
  EXPECT_EQ(g.std.city, std::string(city.GetName()).substr(0, 16));
  EXPECT_EQ(g.std.title, "");
  // The plans are the teams' own.
  EXPECT_EQ(g.gdi.side[0].planName[1], home->GetOffensePlan1()->GetName());
}

// Continue on the set-up screen with one team of one league on both sides
// is refused with a box and hands nothing over; another team for one side
// goes on.
TEST_F(Setup, ATeamAgainstItselfIsRefusedAtContinue) {
  // The global is about to be overwritten with a fresh copy of the quick start, so a set-up still
  // standing there is deleted first.
  delete CurrentSetup;
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    ASSERT_NE(CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3), nullptr);
    CurrentSetup->SetTeamId(slot, 5);
  }
  EXPECT_TRUE(SetupSidesAreOneTeam());
  // The count is taken before the press, so boxes shown earlier in the run do not matter and the
  // press must add exactly one.
  const size_t boxes = platform::headless::messageBoxes().size();
  GameSetupHandler(kSetupContinue);
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  EXPECT_NE(platform::headless::messageBoxes().back().find(kSameTeamText), std::string::npos);
  EXPECT_FALSE(platform::fileExists(file("game.in").c_str())) << "nothing handed over";
  EXPECT_EQ(ModuleExitCode, 0);
  // Changing one slot from team 5 to 6 is enough, although both slots still share the league.
  CurrentSetup->SetTeamId(1, 6);
  EXPECT_FALSE(SetupSidesAreOneTeam());
  DeleteGameSetup();
}

// The seed whose first two draws give one team to both sides: the road
// team is drawn again (a team does not play itself).
TEST_F(Setup, TheDemonstrationNeverGivesBothSidesOneTeam) {
  GenList<Team> probe(0, 0);
  // A copy of the quick start loads the same league to learn how many teams the draw is taken
  // from. The modulo below must use the count StartDemoGame uses, which is checked when the
  // demonstration starts.
  QuickStart copy(*QuickStartSetup);
  copy.SetLeague(0, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
  int count = copy.GetTeamList(0)->size();
  int seed = 1;
  // Looks for a seed whose first two draws leave the same remainder. With 30 teams about one seed
  // in thirty does, so the limit of 5000 leaves ample room.
  for (; seed < 5000; ++seed) {
    SeedRandom(seed);
    int a = RandomAbs() % count, b = RandomAbs() % count;
    if (a == b) break;
  }
  ASSERT_LT(seed, 5000);
  // The search has used up two draws, so the generator is put back to the start of the found seed.
  SeedRandom(seed);
  ASSERT_EQ(StartDemoGame(), count);
  EXPECT_NE(CurrentGame->GetTeam(0)->GetId(), CurrentGame->GetTeam(1)->GetId());
  GameIn g;
  ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
  EXPECT_NE(g.gdi.side[0].teamId, g.gdi.side[1].teamId);
}

TEST_F(Setup, ADemonstrationWithoutPlayableTeamsStartsNothing) {
  makeLeague("NOPLAY", 0, {});
  useAsCurrent("NOPLAY");
  MainMenuScreen();
  // Ten milliseconds past the idle time, so that the tick finds the wait over and tries the
  // demonstration, which has no team to draw from.
  platform::headless::advance(kIdleMs + 10);
  IdleTick();
  EXPECT_EQ(IdleDeadline, (int32_t)TickClock() + kIdleMs) << "the wait starts again";
  EXPECT_FALSE(endAsked());
  EXPECT_EQ(CurrentSetup, nullptr);
  EXPECT_FALSE(platform::fileExists("game.in"));
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_EQ(StartDemoGame(), 0);
}

TEST_F(Setup, TheIdleMainMenuStartsTheDemonstration) {
  MainMenuScreen();
  // First a second short of the idle time, where nothing may happen, then 1010 ms more, which puts
  // the clock 10 ms past it.
  platform::headless::advance(kIdleMs - 1000);
  IdleTick();
  EXPECT_FALSE(endAsked());
  platform::headless::advance(1010);
  IdleTick();
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(SetupKind, kSetupDemonstration);
  EXPECT_TRUE(platform::fileExists("game.in"));
}

TEST_F(Setup, AHumanSideHasItsPasswordAndAComputerSideNot) {
  // Action=Advanced is the arcade mode 2 expected in the loop. QtrLen is left out, so its default
  // 15Min gives the quarter length 2.
  rules("[GroundRules]\r\nJersey=Light\r\nAction=Advanced\r\n");
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
    // Slot 0 takes team 3 and slot 1 team 4, the ids looked for in game.in at the end.
    CurrentSetup->SetTeamId(slot, (int8_t)(slot + 3));
  }
  struct Case {
    int32_t device0, device1;
    int pass0, pass1;
  } cases[] = {{kInputLocal16, kInputComputer, 1, 0}, {kInputJoystick1, kInputJoystick2, 1, 1},
               {kInputComputer, kInputRemote, 0, 1}, {kInputComputer, kInputComputer, 0, 0}};
  // The password flag must follow the side's own device and not the other side's: the rows cover
  // human against computer both ways round, two humans and two computers.
  for (const Case& c : cases) {
    CurrentSetup->SetInputDevice(0, c.device0);
    CurrentSetup->SetInputDevice(1, c.device1);
    // The commit before this one was a launch, so the exit flag is cleared to let the next row
    // start as the first did.
    fExitting = 0;
    CommitGameSetup(kSetupDemonstration);
    EXPECT_EQ(CurrentGame->GetPassValid(0), c.pass0) << c.device0;
    EXPECT_EQ(CurrentGame->GetPassValid(1), c.pass1) << c.device1;
    EXPECT_EQ(CurrentGame->GetInputDevice(0), c.device0);
    EXPECT_EQ(CurrentGame->GetJersey(0), 0) << "Light: the home side in light";
    EXPECT_EQ(CurrentGame->GetJersey(1), 1);
    EXPECT_EQ(CurrentGame->GetArcadeMode(0), 2);
    EXPECT_EQ(CurrentSetup->GetAction(1), 2);
    EXPECT_EQ(CurrentSetup->GetQtrLength(), 2);
    endAsked();
  }
  // Four commits have run by now, and the file must still hold a single game.
  GameIn g;
  ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.games, 1) << "each launch starts game.in afresh";
  EXPECT_EQ(g.gdi.side[0].teamId, 3);
  EXPECT_EQ(g.gdi.side[1].teamId, 4);
}

TEST_F(Setup, TheLaunchLeavesTheCodeOfItsRoute) {
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
    CurrentSetup->SetTeamId(slot, (int8_t)(slot + 1));
    // LaunchGame is called directly here, without CommitGameSetup, so the test itself gives
    // CurrentGame its leagues and teams.
    CurrentGame->SetLeague(slot, CurrentSetup->GetLeague(slot));
    CurrentGame->SetTeam(slot, CurrentSetup->GetLeague(slot)->GetTeam(slot + 1));
  }
  // The code depends on the league-game flag first. Without it the rows expect 4 whatever the
  // kind; with it, gameSim 0 expects 1, while 1 and 3 expect 3.
  struct Case {
    int32_t kind;
    int32_t leagueGame, gameSim;
    int code;
  } cases[] = {{kSetupExhibition, 0, 1, 4},   {kSetupQuickStart, 0, 1, 4},   {kSetupDemonstration, 0, 3, 4},
               {kSetupAllStar, 0, 1, 4},      {kSetupExhibition, 1, 1, 3},   {kSetupExhibition, 1, 0, 1},
               {kSetupQuickStart, 1, 3, 3}};
  for (const Case& c : cases) {
    SetupKind = c.kind;
    CurrentSetup->SetLeagueGame(c.leagueGame);
    CurrentGame->SetGameSim(c.gameSim);
    // A value that no row expects, so a code left by the row before cannot pass for this one's.
    ModuleExitCode = -1;
    LaunchGame();
    EXPECT_EQ(ModuleExitCode, c.code) << c.kind << " " << c.leagueGame << " " << c.gameSim;
    EXPECT_TRUE(endAsked());
    GameIn g;
    ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
    EXPECT_EQ(g.games, 1);
    EXPECT_FALSE(g.hasLdi) << "a set-up's game is never a league game in game.in";
  }
}

TEST_F(Setup, ALinkedLeagueGameWritesGameInAfreshAndKeepsACopy) {
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
    CurrentGame->SetLeague(slot, CurrentSetup->GetLeague(slot));
    CurrentGame->SetTeam(slot, CurrentSetup->GetLeague(slot)->GetTeam(slot + 8));
    CurrentGame->SetInputDevice(slot, slot ? kInputRemote : kInputLocal16);
  }
  // Both files are planted with other text beforehand, so the test fails if the launch adds to
  // game.in or leaves the old copy standing.
  ridgeback::test::writeFile(file("game.in"), "an earlier game");
  ridgeback::test::writeFile(file("game.org"), "an earlier copy");
  CurrentGame->SetGameSim(1);
  SetupKind = kSetupLinkLeagueGame;
  LaunchGame();
  EXPECT_EQ(ModuleExitCode, kExitLinkGame);
  EXPECT_TRUE(endAsked());
  GameIn g;
  ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.games, 1);
  EXPECT_EQ(g.gdi.side[0].teamId, 8);
  EXPECT_EQ(g.gdi.side[1].teamId, 9);
  EXPECT_EQ(g.gdi.side[1].inputDevice, kInputRemote);
  // Named "Game.org" as written; the other modules find it as "game.org".
  EXPECT_EQ(ridgeback::test::readFile(platform::hostPath("game.org")), ridgeback::test::readFile(file("game.in")));
  EXPECT_FALSE(platform::fileExists("game.bki")) << "nothing is rotated for a linked game";
}

TEST_F(Setup, ToThePlayEditorWithTheSidesTeam) {
  CurrentSetup = new QuickStart(*QuickStartSetup);
  CurrentSetup->SetLeague(0, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
  CurrentSetup->SetLeague(1, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
  CurrentSetup->SetTeamId(0, 12);
  // Slot 1 has a league but was given no team, which is the case that must leave the module
  // running.
  ExitToPlayEditor(1);
  EXPECT_FALSE(endAsked()) << "a side without a team does nothing";
  EXPECT_FALSE(platform::fileExists("editor.in"));
  ExitToPlayEditor(0);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 5);
  EXPECT_STREQ(szEdTeamName, CurrentLeague->GetTeam(12)->GetCity());
  EXPECT_TRUE(platform::fileExists("editor.in"));
  // A second set-up reads the exhibition file back, which shows that team 12 was saved before the
  // module was left and will be there on the return.
  QuickStart back(*QuickStartSetup);
  ASSERT_EQ(back.LoadExbFile(), 1);
  EXPECT_EQ(back.GetTeamId(0), 12);
  EXPECT_EQ(NextModuleFor(), kModulePlayEditor);
}

TEST_F(Setup, JerseysFromTheHomeTeam) {
  Team* home = CurrentLeague->GetTeam(2);
  CurrentGame->SetTeam(0, home);
  // Static, so that the lambda can write to it without a capture.
  static int seen;
  auto continuation = [](int v) {
    seen = v;
    return 42;
  };
  // The road side gets the opposite of the home team's jersey: 0 at home gives 1 on the road, and
  // 1 gives 0.
  for (int jersey : {0, 1}) {
    home->SetJersey((uint8_t)jersey);
    // Reset for both rows, so that reading 1 afterwards proves the continuation ran this time. Its
    // 42 must come back as the result of the call.
    seen = -1;
    EXPECT_EQ(SetJerseysFromHomeTeam(continuation), 42);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(CurrentGame->GetJersey(0), jersey);
    EXPECT_EQ(CurrentGame->GetJersey(1), jersey ? 0 : 1);
  }
}

TEST_F(Setup, TheSetUpGoesWithTheModule) {
  CurrentSetup = new QuickStart(*QuickStartSetup);
  shutdownSteps.clear();
  ModuleStepWatcher = [](const char* name) { shutdownSteps.push_back(name); };
  ModuleShutdown(0);
  // Taken away at once, so that a later shutdown in the fixture does not write to the list.
  ModuleStepWatcher = nullptr;
  EXPECT_EQ(CurrentSetup, nullptr);
  // The comparison is exact in names and order, so a step added to the shutdown or moved within it
  // has to be changed here too.
  EXPECT_EQ(shutdownSteps, (std::vector<std::string>{"menu effects", "team data screen", "team screens", "team office", "game statistics", "league screens", "current league", "sound", "requester files", "drawing reset",
                                              "game set-up", "quick start and input devices",
                                              "schedule screens", "league games", "pools"}));
}
