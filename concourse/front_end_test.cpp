// The front end's entry, command line, exit codes, start-up and shut-down,
// the title screen and the main menu, in the test's own process.
#include "front_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontframe/frame.h"
#include "frontframe/help.h"
#include "concourse_testutil.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "platform/paths.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "screens.h"
#include "sound/waves.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"

using frontendtest::enabledButtons;
using frontendtest::Concourse;
using frontendtest::FrontEnd;
using frontendtest::pump;

namespace {

// Names of the start-up and shut-down steps in the order they ran. The list outlives a test, so a
// test clears it before each run it wants to compare.
std::vector<std::string> steps;
void watch(const char* name) { steps.push_back(name); }

// What the loading screen showed when the shut-down began.
int shownScreen;
std::vector<int> shownGadgets;
// Installed as the step watcher, it acts at one shut-down step only. At "current league" the
// screen is still there to be looked at, because the requester files and the drawing are put away
// in later steps. No start-up step carries that exact name, so a start-up leaves the record alone.
// With no requester up, the record is screen 0 and no gadgets.
void watchLoadingScreen(const char* name) {
  if (std::string(name) != "current league") return;
  CRequester* head = GetHeadRequester();
  shownScreen = head ? head->getId() : 0;
  shownGadgets.clear();
  for (int n = 1; head && n <= 16; ++n)
    if (CGadget* g = head->findAnyGadget((int16_t)n); g && g->isVisible()) shownGadgets.push_back(n);
}


}  // namespace

TEST_F(Concourse, CommandLine) {
  CurrentGame = new Game;
  // Each row gives a command line and the six values it must leave behind. A seed of -1 means that
  // no seed was read. The season count wraps as a signed byte: 300 - 256 gives 44, and 200 - 256
  // gives -56. Letter case matters in places: "-Xc" works like "-xc", while "-CH12" is not taken
  // as "-ch12". In "-Xc -xq" the later switch decides, so the mode is back at 0.
  struct Case {
    const char* line;
    int mode;
    int modem;
    int drive;
    int seed;
    int seasons;
    int simulate;
  } cases[] = {
      {"-xcrm", 1, 1, 0, -1, 0, 0},          {"-xc", 1, 0, 0, -1, 0, 0},
      {"-xcr", 1, 0, 0, -1, 0, 0},           {"-xpd", 2, 0, 'd', -1, 0, 0},
      {"-xpq", 2, 0, 0, -1, 0, 0},           {"-xq", 0, 0, 0, -1, 0, 0},
      {"-x", 0, 0, 0, -1, 0, 0},             {"-Xc", 1, 0, 0, -1, 0, 0},
      {"-Xc -xq", 0, 0, 0, -1, 0, 0},        {"/xc", 1, 0, 0, -1, 0, 0},
      {"-d2 /S5", 0, 0, 0, 5, 0, 0},         {"/S5 -d2", 0, 0, 0, 0, 0, 0},
      {"/S12", 0, 0, 0, 0, 0, 0},            {"-ch12", 0, 0, 0, -1, 12, 1},
      {"-CH12", 0, 0, 0, -1, 0, 0},          {"-ch", 0, 0, 0, -1, 0, 1},
      {"-ch300", 0, 0, 0, -1, 44, 1},        {"x -ch3 /S7", 0, 0, 0, 7, 3, 1},
      {"-ch 2", 0, 0, 0, -1, 2, 1},          {"-ch200", 0, 0, 0, -1, -56, 1},
  };
  for (auto& c : cases) {
    // The results are globals, so every one goes back to its start value before a row is parsed.
    // Otherwise a row such as "-x" could pass or fail on what the row before it had set. The seed
    // starts at -1 rather than 0 because 0 is itself an outcome, as "/S12" shows.
    RemoteSettings = RemoteSettingsRecord{};
    CurrentGame->SetModemFlag(0);
    SeasonCount = 0;
    SimulateSeasons = 0;
    GlueApp.SetSeed(-1);
    // SetCmdLine is given writable characters, so the literal is copied into a string that lives
    // until the row's checks are done.
    std::string line = c.line;
    GlueApp.SetCmdLine(line.data());
    ParseCommandLine();
    EXPECT_EQ(RemoteSettings.mode, c.mode) << c.line;
    EXPECT_EQ(CurrentGame->GetModemFlag(), c.modem) << c.line;
    EXPECT_EQ(RemoteSettings.drive, c.drive) << c.line;
    EXPECT_EQ(GlueApp.GetSeed(), c.seed) << c.line;
    EXPECT_EQ(SeasonCount, c.seasons) << c.line;
    EXPECT_EQ(SimulateSeasons, c.simulate) << c.line;
  }
  // The row strings are gone once the loop ends, so the command line is cleared and no later code
  // can be led to one of them.
  GlueApp.SetCmdLine(nullptr);
  GlueApp.SetSeed(0);
}

TEST_F(Concourse, StartUpAndShutDownInTheirOrder) {
  steps.clear();
  ModuleStepWatcher = watch;
  // The watcher is called with a name at each step, which turns the order of the work into a list
  // that can be compared whole. A step added, dropped or moved in the module has to be changed
  // here as well.
  ModuleStartup();
  EXPECT_EQ(steps, (std::vector<std::string>{"menu state", "drawing defaults", "requester files", "random seed", "sound",
                                             "joysticks", "input devices", "pools", "calendar and default league",
                                             "quick start", "game statistics"}));
  EXPECT_EQ(vm_fill, 1);
  EXPECT_EQ(vm_mode, 1);
  EXPECT_TRUE(RequesterFiles[0].isopen());
  EXPECT_TRUE(RequesterFiles[1].isopen());
  EXPECT_EQ(iMaxWaves, 43);
  // This stops the test on null, since the lines below read through the pointer. With 43 waves the
  // valid indexes run from 0 to 42, so entries 0 and 42 check both ends of the table.
  ASSERT_NE(pWaveInfo, nullptr);
  EXPECT_STREQ(pWaveInfo[0].szName, "zoom_in6");
  EXPECT_STREQ(pWaveInfo[42].szName, "champ");
  EXPECT_EQ(pWaveInfo[5].dwPlayFlags, 16u);
  EXPECT_EQ(pWaveInfo[5].dwRewind, 1u);
  EXPECT_NE(InputDevices, nullptr);
  EXPECT_NE(QuickStartSetup, nullptr);
  EXPECT_TRUE(platform::fileExists("HARBOR.lge"));

  steps.clear();
  // Shut-down is not simply start-up backwards: the sound and the requester files go well before
  // the game set-up and the schedule screens. The pools go last, after the steps that release the
  // leagues and games.
  ModuleShutdown(0);
  EXPECT_EQ(steps, (std::vector<std::string>{"menu effects", "team data screen", "team screens", "team office", "game statistics", "league screens", "current league", "sound", "requester files", "drawing reset",
                                             "game set-up", "quick start and input devices", "schedule screens",
                                             "league games", "pools"}));
  EXPECT_FALSE(RequesterFiles[0].isopen());
  EXPECT_EQ(InputDevices, nullptr);
  EXPECT_EQ(QuickStartSetup, nullptr);
  EXPECT_EQ(CurrentLeague, nullptr);
}

TEST_F(Concourse, EveryCodeLeadsToItsModule) {
  // The columns are the exit code, the game's simulation setting, its fast flag, the remote mode
  // and the module expected next. Codes 1, 2, 3, 7, 14 and 15 start a game: they lead to 8 when
  // the fast flag is set and the simulation setting is 0, and otherwise to 3. So {1, 0, 1, 0}
  // gives 8 but {1, 1, 1, 0} gives 3. Remote mode 1 turns these codes back to 0, while code 4
  // still goes to 3. Codes without a module of their own, such as 16 or 255, give 0.
  struct Case {
    int code, sim, fast, remote, next;
  } cases[] = {
      {0, 0, 0, 0, 0},   {1, 0, 1, 0, 8},  {1, 0, 0, 0, 3},  {1, 1, 1, 0, 3},  {2, 0, 1, 0, 8},  {3, 0, 0, 0, 3},
      {7, 0, 1, 0, 8},   {14, 2, 1, 0, 3}, {15, 0, 1, 0, 8}, {1, 0, 1, 1, 0},  {14, 0, 0, 1, 0}, {4, 0, 1, 0, 3},
      {4, 0, 1, 1, 3},   {5, 0, 0, 0, 2},  {6, 0, 0, 0, 2},  {8, 0, 0, 0, 3},  {9, 0, 0, 0, 3},  {10, 0, 0, 0, 3},
      {11, 0, 0, 0, 9},  {12, 0, 0, 0, 10}, {13, 0, 0, 0, 2}, {16, 0, 0, 0, 0}, {17, 0, 1, 0, 3}, {18, 0, 0, 0, 0},
      {255, 0, 0, 0, 0},
  };
  ModuleStepWatcher = watchLoadingScreen;
  for (auto& c : cases) {
    // NextModuleFor shuts the module down as part of its work, so each row needs a start-up of its
    // own.
    ModuleStartup();
    CurrentGame = new Game;
    CurrentGame->SetGameSim(c.sim);
    CurrentGame->SetFastSim((uint8_t)c.fast);
    RemoteSettings.mode = c.remote;
    ModuleExitCode = c.code;
    size_t before = boxes();
    // The value -1 can only mean that the watched step was not reached, whereas 0 means it was
    // reached with no screen up.
    shownScreen = -1;
    int next = NextModuleFor();
    EXPECT_EQ(next, c.next) << "code " << c.code;
    EXPECT_EQ(GlueApp.GetExitFlag(), c.code);
    // These are the codes that start a game, and the only ones the remote mode refuses. A refusal
    // shows exactly one message box; every other row must add none.
    bool gameCode = c.code == 1 || c.code == 2 || c.code == 3 || c.code == 7 || c.code == 14 || c.code == 15;
    EXPECT_EQ(boxes(), before + (gameCode && c.remote == 1 ? 1 : 0)) << "code " << c.code;
    if (gameCode && c.remote == 1) {
      EXPECT_EQ(platform::headless::messageBoxes().back(), std::string(kRemoteWeekTitle) + ": " + kRemoteWeekText);
    }
    // Module 3 is entered from a loading screen that is still up while the front end shuts down.
    // Code 8 gets the statistics version. On the ordinary one, gadgets 1 to 16 must all be hidden,
    // which the empty list proves. The cursor is off in both cases.
    if (next == 3) {
      EXPECT_EQ(shownScreen, c.code == 8 ? kStatsLoadingScreen : kLoadingScreen) << "code " << c.code;
      if (c.code != 8) {
        EXPECT_TRUE(shownGadgets.empty()) << "code " << c.code;
      }
      EXPECT_EQ(fSWCursorOn, 0);
    } else {
      EXPECT_NE(shownScreen, kLoadingScreen) << "code " << c.code;
    }
    delete CurrentGame;
    CurrentGame = nullptr;
    // The remote mode is a global that deleting the game does not reset, so it is cleared here
    // before the next start-up.
    RemoteSettings = RemoteSettingsRecord{};
  }
}

TEST_F(Concourse, ADisplayModeChangeStartsTheFrontEndAgain) {
  ModuleStartup();
  CurrentGame = new Game;
  // With a mode change pending, the menu asks for the end with code 0 instead of appearing.
  // NextModuleFor then answers 1 rather than 0 and clears the flag. The flag therefore works once:
  // after another start-up the same code 0 gives 0 again.
  fChangeModes = 1;
  MainMenuScreen();
  EXPECT_NE(head(), kMainMenu) << "the menu is not shown";
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 0);
  EXPECT_EQ(NextModuleFor(), 1);
  EXPECT_EQ(fChangeModes, 0);
  ModuleStartup();
  EXPECT_EQ(NextModuleFor(), 0) << "the next code 0 ends the program";
}

TEST_F(Concourse, CodesSixAndThirteenRememberTheLeagueAndTeam) {
  for (int code : {6, 13}) {
    ModuleStartup();
    CurrentGame = new Game;
    delete CurrentLeague;  // the quick start's
    CurrentLeague = new League(".", "HARBOR", 1);
    CurrentTeam = CurrentLeague->GetTeam(5);
    ASSERT_NE(CurrentTeam, nullptr);
    // Emptied in each pass, since the values remembered for code 6 would otherwise let code 13
    // pass without storing anything.
    szLastLeaguePath[0] = szLastLeagueFile[0] = 0;
    iLastTeamId = 0;
    ModuleExitCode = code;
    // The shut-down inside this call does away with the current league, so the path, file name and
    // team number have to be saved before that. They are checked in plain globals that outlast the
    // league.
    EXPECT_EQ(NextModuleFor(), 2);
    EXPECT_STREQ(szLastLeagueFile, "HARBOR");
    EXPECT_NE(szLastLeaguePath[0], 0);
    EXPECT_EQ(iLastTeamId, 5);
    delete CurrentGame;
    CurrentGame = nullptr;
  }
}

TEST_F(Concourse, TheFirstEntryOpensTheTitle) {
  // A leftover code is planted so that the check for 0 proves the first entry resets it.
  GlueApp.SetExitFlag(7);
  enter();
  EXPECT_EQ(GlueApp.GetExitFlag(), 0) << "the first entry starts afresh";
  EXPECT_EQ(head(), kTitleScreen);
  EXPECT_FALSE(firstTimeInShell);
  EXPECT_EQ(LeaveModule(), 0);
}

TEST_F(Concourse, AResumableGameIsPutAsideBeforeTheFirstScreen) {
  League::CreatePools();
  EnsureDefaultLeague();
  {
    CurrentGame = new Game;
    League* league = new League(".", "HARBOR", 1);
    // Both sides share one league, with team 1 on a joystick and team 2 played by the computer.
    // This is enough of a game for its set-up to be written out.
    for (int side = 0; side < 2; ++side) {
      CurrentGame->SetLeague(side, league);
      CurrentGame->SetTeam(side, league->GetTeam(side + 1));
      CurrentGame->SetInputDevice(side, side ? kInputComputer : kInputJoystick1);
    }
    CurrentGame->SetGameSim(1);
    CurrentGame->WriteGameIn(0);
    // The game goes before the league it points to, and the league before the pools. The pools are
    // then destroyed because entering the module creates them again.
    delete CurrentGame;  // game.in goes to game.org
    CurrentGame = nullptr;
    delete league;
  }
  League::DestroyPools();
  ASSERT_TRUE(platform::fileExists("game.org"));
  // The saved game is placed beside game.org, and entry must move both into GAME0000. Reading the
  // same text back there, with game.sav gone from its old place, shows that it was moved and not
  // written anew.
  ridgeback::test::writeFile(file("game.sav"), "a game in progress");
  enter();
  EXPECT_EQ(head(), kTitleScreen);
  EXPECT_EQ(ridgeback::test::readFile(file("GAME0000/game.sav")), "a game in progress");
  EXPECT_TRUE(platform::fileExists("GAME0000/game.org"));
  EXPECT_FALSE(platform::fileExists("game.sav"));
  EXPECT_EQ(GameInProgress, 0);
  EXPECT_EQ(LeaveModule(), 0);
}

TEST_F(Concourse, ReEntries) {
  // Together these two settings make the next entry a return to the front end. On a first entry
  // the exit code would be reset and the title shown, and none of the cases below would be
  // reached.
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  // Code 0 again: the exhibition set-up of the last trip goes.
  ridgeback::test::writeFile(file("exb"), "set-up");
  // The exit flag carries the code from one visit to the next, so setting it before entering
  // chooses which return is played. Code 0 deletes "exb" and shows the menu; code 12 below must
  // leave the same file in place.
  GlueApp.SetExitFlag(0);
  enter();
  EXPECT_FALSE(platform::fileExists("exb"));
  EXPECT_EQ(head(), kMainMenu);
  LeaveModule();

  // Code 12 opens no screen.
  ridgeback::test::writeFile(file("exb"), "set-up");
  GlueApp.SetExitFlag(12);
  enter();
  EXPECT_EQ(head(), 0);
  EXPECT_TRUE(platform::fileExists("exb"));
  LeaveModule();

  // Code 4 takes the played exhibition back and shows the menu: here a
  // quick start whose game came back without a result.
  GlueApp.SetExitFlag(0);
  enter();
  // A real launch is made first, because code 4 needs the files that a launch leaves behind. The
  // quick start opens the controller set-up, and its gadget 32 ends the module with the exhibition
  // code, leaving game.org on disk. The return then turns game.org into game.bki.
  ASSERT_EQ(QuickStartGame(), 1);
  ControllerSetupHandler(32);
  ASSERT_EQ(ModuleExitCode, kExitExhibition);
  LeaveModule();
  ASSERT_TRUE(platform::fileExists("game.org")) << "the launched game is kept";
  GlueApp.SetExitFlag(kExitExhibition);
  enter();
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_FALSE(platform::fileExists("game.org"));
  EXPECT_TRUE(platform::fileExists("game.bki")) << "put aside";
  LeaveModule();
}

TEST_F(Concourse, TheTitleGivesWayAfterFiveSecondsOrOnAKeyOrAClick) {
  ModuleStartup();
  CurrentGame = new Game;
  // Keys and clicks reach the screens through this window procedure, so it has to be in place
  // before messages are dispatched.
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  TitleScreen();
  DWORD start = TickClock();
  // The exact match holds only if the clock does not move between opening the title and this
  // reading.
  EXPECT_EQ(TitleDeadline, (int32_t)start + kTitleMs);
  // The loop does what the program's own one does: it takes a message if there is one, then gives
  // the idle rule a turn, which is where the deadline is noticed. The limit of 10000 ms makes a
  // title that never gives way fail the test rather than hang it.
  while (head() == kTitleScreen && TickClock() - start < 10000) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    IdleTick();
  }
  DWORD took = TickClock() - start;
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_GE(took, (DWORD)kTitleMs);
  EXPECT_LT(took, (DWORD)kTitleMs + 700) << "the menu's opening follows at once";

  TitleScreen();
  LeagueWndProc(hwndApp, WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E));
  EXPECT_EQ(head(), kMainMenu);
  TitleScreen();
  click(kTitleScreen, 1);
  EXPECT_EQ(head(), kMainMenu);
}

TEST_F(Concourse, TheMenusButtonsAndItsPopups) {
  ModuleStartup();
  CurrentGame = new Game;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  MainMenuScreen();
  ASSERT_EQ(head(), kMainMenu);
  // What can be pressed: the rest comes with the screens it opens.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{29, 30, 31, 32, 34, 59}));
  // Gadget 24 is in this list but not in the one above: it can be seen but not pressed.
  for (int n : {24, 29, 30, 31, 32, 34, 59}) EXPECT_TRUE(GetHeadRequester()->findAnyGadget((int16_t)n)->isVisible()) << n;
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(27)->isHidden()) << "its animation draws it";
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(35)->isHidden());
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(36)->isHidden()) << "35's chain";
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(91)->isHidden()) << "a glint";

  // A popup opens on top while the main menu remains the head requester. Closing it only hides it,
  // so top() still finds it afterwards and the checks ask whether it is hidden, not whether it is
  // gone.
  click(kMainMenu, 30);
  ASSERT_EQ(top()->getId(), kPlayMenu);
  EXPECT_TRUE(top()->isVisible());
  EXPECT_TRUE(top()->testFlags(kReqExitPopup));
  EXPECT_EQ(top()->getExitGadId(), 99);
  EXPECT_EQ(enabledButtons(top()), (std::vector<int>{1, 2, 3, 4, 99}));
  click(kPlayMenu, 99);
  EXPECT_TRUE(top()->isHidden());
  EXPECT_EQ(head(), kMainMenu);

  click(kMainMenu, 31);
  ASSERT_EQ(top()->getId(), kHeadToHeadMenu);
  EXPECT_EQ(enabledButtons(top()), (std::vector<int>{1, 2, 99}));
  // A click beside the popup is its exit gadget.
  LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 20));
  LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(600, 20));
  EXPECT_TRUE(top()->isHidden());

  // The play menu opens again as the same popup.
  click(kMainMenu, 30);
  CRequester* play = top();
  click(kPlayMenu, 99);
  click(kMainMenu, 30);
  // Comparing pointers shows that the hidden popup is used again, so opening the menu repeatedly
  // does not pile up copies.
  EXPECT_EQ(top(), play);
  click(kPlayMenu, 99);

  // Without "qx98.url" the web link does nothing.
  size_t before = boxes();
  click(kMainMenu, 32);
  EXPECT_EQ(boxes(), before);
  EXPECT_FALSE(endAsked());

  // Quit: stay, then quit.
  click(kMainMenu, 34);
  ASSERT_EQ(top()->getId(), kQuitPopup);
  EXPECT_TRUE(top()->testFlags(kReqModal));
  EXPECT_EQ(enabledButtons(top()), (std::vector<int>{1, 2, 3}));
  // Gadget 2 stays and gadget 1 quits. Staying is tried first, as quitting asks for the module's
  // end and that request would spoil the later checks.
  click(kQuitPopup, 2);
  EXPECT_TRUE(top()->isHidden());
  EXPECT_FALSE(endAsked());
  click(kMainMenu, 34);
  click(kQuitPopup, 1);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 0);
  EXPECT_EQ(NextModuleFor(), 0);
}

TEST_F(Concourse, RowsRefusedWhileTheLinkSetsUp) {
  ModuleStartup();
  CurrentGame = new Game;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  MainMenuScreen();
  AMultiPlayer.SetStatus(2);
  // The handler is called directly, so the refusal is tested in the handler itself and not in
  // whether a gadget can be clicked. If the main menu is still on top, no popup was opened. Row 31
  // comes last because its popup stays on top.
  MainMenuHandler(30);
  EXPECT_EQ(top()->getId(), kMainMenu) << "no play menu";
  MainMenuHandler(34);
  EXPECT_EQ(top()->getId(), kMainMenu) << "no quit popup";
  MainMenuHandler(31);
  EXPECT_EQ(top()->getId(), kHeadToHeadMenu) << "head to head is not refused";
  // The link status is a global that outlives the test, so it goes back to 0 for the tests that
  // follow.
  AMultiPlayer.SetStatus(0);
}

TEST_F(Concourse, EscapeAsksToQuitOnlyWithoutALink) {
  ModuleStartup();
  CurrentGame = new Game;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  MainMenuScreen();
  struct Case {
    // Escape brings up the question at status 0 and 1, and is ignored at 2 and 3. Status 1 comes
    // last to show that asking resumes after the refusals.
    int status;
    bool asks;
  } cases[] = {{0, true}, {2, false}, {3, false}, {1, true}};
  for (auto& c : cases) {
    AMultiPlayer.SetStatus(c.status);
    // A message box needs an answer when nobody is at the keyboard. Cancel keeps the program
    // running, so the next status can be tried.
    platform::headless::addScriptLine("answer Ridgeback '98 = Cancel");
    size_t before = boxes();
    LeagueWndProc(hwndApp, WM_KEYDOWN, VK_ESCAPE, MAKELPARAM(1, 1));
    endAsked();
    EXPECT_EQ(boxes(), before + (c.asks ? 1 : 0)) << "status " << c.status;
    // Where no box appeared the prepared answer is still waiting, and it would be given to a later
    // box if it were not cleared.
    platform::headless::clearScript();
  }
  AMultiPlayer.SetStatus(0);
}

TEST_F(Concourse, TheFreeSpaceWarningComesOncePerLoad) {
  ModuleStartup();
  CurrentGame = new Game;
  // The limit is 30720000 bytes, which is 30000 times 1024. This is 4096 bytes below it, and the
  // test after this one uses 4096 above, so the two close in on the limit from both sides.
  platform::headless::setFreeSpace(30720000 - 4096);
  size_t before = boxes();
  MainMenuScreen();
  ASSERT_EQ(boxes(), before + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(),
            "TGS Pigskin '98: WARNING! TGS Ridgeback '98 needs at least 30MB of disk space to run correctly.");
  EXPECT_EQ(head(), kMainMenu) << "the menu goes on";
  MainMenuScreen();
  EXPECT_EQ(boxes(), before + 1);
  // The next load of the module warns again, at its menu's first showing.
  FreeMainMenuEffects();
  // Shutting down and starting up stands for a new load of the module. It must reset the memory of
  // having warned, which showing the menu again does not.
  ModuleShutdown(0);
  ModuleStartup();
  MainMenuScreen();
  EXPECT_EQ(boxes(), before + 2);
  MainMenuScreen();
  EXPECT_EQ(boxes(), before + 2);
}

TEST_F(Concourse, EnoughFreeSpaceWarnsOfNothing) {
  ModuleStartup();
  CurrentGame = new Game;
  platform::headless::setFreeSpace(30720000 + 4096);
  size_t before = boxes();
  CheckDiskSpace();
  EXPECT_EQ(boxes(), before);
}

TEST(ConcourseDeath, AFreeSpaceThatCannotBeReadStopsTheModule) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // In the threadsafe style the child process runs the test program afresh, so the statement sets
  // up its own data and screen. A free space of -1 stands for a failed reading. The pattern
  // accepts any number after "MainMenu:", so moving code about does not break it.
  EXPECT_EXIT(
      {
        frontendtest::useBuildData();
        golden::OpenTestScreen();
        platform::headless::setFreeSpace(-1);
        CheckDiskSpace();
      },
      ::testing::ExitedWithCode(1), "MainMenu:[0-9]+ \\(The free space");
}

TEST_F(Concourse, TheIdleRuleRearmsWhileNoDemonstrationStarts) {
  ModuleStartup();
  CurrentGame = new Game;
  MainMenuScreen();
  int32_t first = IdleDeadline;
  EXPECT_EQ(first, (int32_t)TickClock() + kIdleMs);
  // Goes 10 ms past the deadline, so the next tick must act on it. With no demonstration to start,
  // the menu stays and the deadline moves on.
  platform::headless::advance(kIdleMs + 10);
  IdleTick();
  EXPECT_GT(IdleDeadline, first);
  EXPECT_EQ(head(), kMainMenu);
  // An inactive program keeps re-arming it.
  fAppActive = 0;
  // Only 100 ms pass, far short of the deadline, yet the tick still sets it to a full kIdleMs from
  // now. While the program is inactive, every tick puts it off, so no idle time builds up.
  platform::headless::advance(100);
  IdleTick();
  EXPECT_EQ(IdleDeadline, (int32_t)TickClock() + kIdleMs);
  fAppActive = 1;
}

TEST_F(Concourse, AMessagePageOverTheMainMenu) {
  ModuleStartup();
  CurrentGame = new Game;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  // Seeded before the menu opens, so that whatever is drawn from rand is the same on every run and
  // the picture can be compared.
  std::srand(1);
  MainMenuScreen();
  // The capture is arranged beforehand, 300 ms ahead, because it has to happen while ShowHelp is
  // running. By the time the call returns, the picture is on disk.
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 300) + " shot " + file("page.png"));
  EXPECT_EQ(ShowHelp(1, 11), 0);
  EXPECT_TRUE(golden::CapturedFrameMatches("front_message_page", file("page.png")));
}

TEST_F(Concourse, EveryScreenTheFrontEndNamesIsInTheBuiltFiles) {
  OpenRequesterFiles();
  // The front end's screens and popups, and the screens the action game's
  // loading needs.
  const int numbers[] = {kTitleScreen, kMainMenu, kPlayMenu, kHeadToHeadMenu, kQuitPopup, 427,
                         kLoadingScreen, kStatsLoadingScreen, kLeagueMenu, kLeagueNamePopup, kTeamPopup,
                         kSetupScreen, kSetupPanel, kAllStarScreen, kControllerScreen, kHomeControllers,
                         kRoadControllers};
  for (int n : numbers) {
    CRequester* r = LoadRequester(kLoadScreen, n, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr) << n;
    EXPECT_EQ(r->getId(), n);
    EXPECT_NE(r->getBkgndBitmap(), nullptr) << n << " has its background";
    EXPECT_TRUE(r->getBkgndBitmap()->HasPixels()) << n;
  }
  // The loading screen's pre-game gadgets are all there.
  CRequester* loading = LoadRequester(kLoadScreen, kLoadingScreen, nullptr, nullptr, nullptr);
  // Other code looks these gadgets up by number, so a gap anywhere from 1 to 16 would give it a
  // null.
  for (int g = 1; g <= 16; ++g) EXPECT_NE(loading->findAnyGadget((int16_t)g), nullptr) << g;
}

TEST_F(Concourse, TheLoadingScreensStadiumArt) {
  std::string table;
  // Builds 34 lines, LOAD00 to LOAD33, with numbers below 10 padded to two digits. A stadium's
  // number is the index of its line.
  for (int n = 0; n < 34; ++n) table += "LOAD" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\n";
  ridgeback::test::writeFile(file("stadart.dat"), table);
  struct Case {
    int stadium, logo;
    const char* archive;
  } cases[] = {{0, 0, "LOAD00"}, {7, 5, "LOAD07"},  {8, 4, "LOAD08"},  {8, 5, "LOAD33"}, {33, 0, "LOAD33"},
               {34, 0, "LOAD00"}, {-1, 5, "LOAD00"}, {1000, 5, "LOAD00"}, {12, 5, "LOAD12"}};
  for (auto& c : cases) {
    // The stadium picks the line, with one exception: stadium 8 with home logo 5 takes LOAD33
    // instead of LOAD08. Both must match, as 8 with logo 4 and 7 with logo 5 keep their own art.
    // Numbers outside 0 to 33 fall back to the first line.
    const char* a = LoadingScreenArchive(c.stadium, c.logo);
    ASSERT_NE(a, nullptr) << c.stadium;
    EXPECT_STREQ(a, c.archive) << c.stadium << " " << c.logo;
  }
  // A table cut short, or a line that is no plain base name, names none.
  ridgeback::test::writeFile(file("stadart.dat"), "LOAD00\nLOAD01\n");
  // Stadium 5 is a valid number whose line is absent, so the answer is null and not the fallback
  // to the first line. The new contents take effect at once, so the table is read again after it
  // changes.
  EXPECT_EQ(LoadingScreenArchive(5, 0), nullptr);
  EXPECT_STREQ(LoadingScreenArchive(1, 0), "LOAD01");
  ridgeback::test::writeFile(file("stadart.dat"), "..\\x\nLONGERTHAN8\n\nLOAD03\r\n");
  // The three refused lines are a path, a name of more than eight characters and an empty line.
  // They still count as lines, which is why LOAD03 is found at index 3, and its carriage return is
  // dropped.
  for (int n : {0, 1, 2}) EXPECT_EQ(LoadingScreenArchive(n, 0), nullptr) << n;
  EXPECT_STREQ(LoadingScreenArchive(3, 0), "LOAD03");
}

TEST_F(Concourse, TheLoadingScreenShowsTheGamesStadium) {
  OpenRequesterFiles();
  struct Case {
    int stadium, logo;
    const char* golden;
  } cases[] = {{3, 1, "front_loading_stadium03"}, {8, 5, "front_loading_stadium08_home_logo5"}};
  for (auto& c : cases) {
    // The loading screen takes no arguments and reads the stadium and the home logo from these
    // globals, so they must be set before it is shown.
    SiteStadiumValue = (int16_t)c.stadium;
    SiteHomeLogo = (uint8_t)c.logo;
    ShowLoadingScreen();
    CRequester* r = GetHeadRequester();
    ASSERT_EQ(r->getId(), kLoadingScreen);
    EXPECT_STREQ(r->getBkgndBitmap()->GetFilename(), LoadingScreenArchive(c.stadium, c.logo));
    for (int g = 1; g <= 16; ++g) EXPECT_TRUE(r->findAnyGadget((int16_t)g)->isHidden()) << g;
    EXPECT_TRUE(golden::PresentedFrameMatches(c.golden));
  }
  // The other stadiums load too, and a number outside the table shows the
  // first one.
  for (int stadium : {0, 8, 20, 33, 34, -2}) {
    SiteStadiumValue = (int16_t)stadium;
    SiteHomeLogo = 0;
    ShowLoadingScreen();
    EXPECT_TRUE(GetHeadRequester()->getBkgndBitmap()->HasPixels()) << stadium;
  }
  // This looks at the last stadium of the loop, -2, which is why an out-of-range number has to
  // stay at the end of that list.
  EXPECT_STREQ(GetHeadRequester()->getBkgndBitmap()->GetFilename(), "LOAD00");
  ShowStatsLoadingScreen();
  EXPECT_EQ(GetHeadRequester()->getId(), kStatsLoadingScreen);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_statistics_loading"));
}
