// The controller screen: which controllers each side may take, the locks of
// a league game, the choices, and where back and continue lead; and the
// quick start that goes through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "league/cities.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "frontframe/help.h"
#include "testing/game_in.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Every test in this fixture starts with the module running. Most reach the screen through open();
// the tests that need particular passes or team controls build the set-up themselves and call
// ControllerSetupScreen.
class Controllers : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
  }
  // A set-up of two shipped teams with the given devices, committed as the
  // given route: the controller screen opens.
  void open(int32_t home, int32_t road, int32_t kind = kSetupExhibition, int leagueGame = 0) {
    // The pointer is overwritten without deleting what it held, so a test that opens more than
    // once calls FreeControllerSetup and DeleteGameSetup in between.
    CurrentSetup = new QuickStart(*QuickStartSetup);
    for (int slot = 0; slot < 2; ++slot) {
      // The league has to be set first, because the city below is read back from the slot's own
      // league. Slot 0 is the home side with team 4, slot 1 the road side with team 9.
      CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
      CurrentSetup->SetTeamId(slot, (int8_t)(slot ? 9 : 4));
      CurrentSetup->SetTeamCity(slot, CurrentSetup->GetLeague(slot)->GetTeam(slot ? 9 : 4)->GetCity());
    }
    CurrentSetup->SetInputDevice(0, home);
    CurrentSetup->SetInputDevice(1, road);
    CurrentSetup->SetLeagueGame(leagueGame);
    // The commit is what opens the screen, so the devices and the league-game flag must already be
    // in the set-up.
    CommitGameSetup(kind);
    // A failed ASSERT returns from open() only; the calling test still runs on.
    ASSERT_EQ(head(), kControllerScreen);
  }
  // The search starts at the head requester, so this finds a side only while the controller screen
  // is on top.
  CRequester* side(int s) { return GetHeadRequester()->findRequester(s ? kRoadControllers : kHomeControllers); }
  // The numbers run in the same order on both sides: 6 to 9 at home and 12 to 15 on the road stand
  // for joystick 1, joystick 2, the keyboard and the computer. A road gadget is thus its home
  // counterpart plus 6.
  std::vector<int> enabled(int s) { return enabledButtons(side(s)); }
  bool on(int s, int gadget) { return side(s)->findGadget((int16_t)gadget)->isToggled() != 0; }
};

}  // namespace

TEST_F(Controllers, WithoutJoysticksTheKeyboardAndTheComputer) {
  open(kInputComputer, kInputComputer);
  EXPECT_EQ(enabled(0), (std::vector<int>{8, 9}));
  EXPECT_EQ(enabled(1), (std::vector<int>{14, 15})) << "both sides may take the computer";
  EXPECT_TRUE(on(0, 9));
  EXPECT_TRUE(on(1, 15));
  // ControllerGadget must name the same button that is switched on: 9 and 15 are the two computer
  // buttons.
  EXPECT_EQ(ControllerGadget(0), 9);
  EXPECT_EQ(ControllerGadget(1), 15);
  // The teams' names over their helmets.
  char name[64] = {};
  side(0)->findAnyGadget(kHomeTeamName)->getString(name);
  EXPECT_STREQ(name, CurrentSetup->GetTeamCity(0));
  side(1)->findAnyGadget(kRoadTeamName)->getString(name);
  EXPECT_STREQ(name, CurrentSetup->GetTeamCity(1));
  // The helmets turn: the shipped clubs' own, twelve cells each.
  for (int s = 0; s < 2; ++s) {
    CGadget* logo = side(s)->findAnyGadget((int16_t)(s ? kRoadLogo : kHomeLogo));
    EXPECT_TRUE(logo->isHidden()) << "its animation draws it";
    Team* t = CurrentSetup->GetLeague(s)->GetTeam(CurrentSetup->GetTeamId(s));
    char cell[16];
    // The cell name is built from the mapped number, not from the team's logo value itself; a
    // mapped number of 7 gives T07F00.
    std::snprintf(cell, sizeof cell, "T%02dF00", LogoCellNumber(t->GetLogo()));
    EXPECT_STREQ(logo->getBitmap(0)->GetCellName(), cell);
  }
}

TEST_F(Controllers, AHumanControllerIsTheOneSidesOnly) {
  // With both joysticks present, a button missing from a side's list can only be due to what the
  // other side holds.
  InputDevices->SetAvailable(kInputJoystick1, 1);
  InputDevices->SetAvailable(kInputJoystick2, 1);
  open(kInputLocal16, kInputJoystick2);
  EXPECT_EQ(enabled(0), (std::vector<int>{6, 8, 9})) << "the road side holds joystick 2";
  EXPECT_EQ(enabled(1), (std::vector<int>{12, 13, 15})) << "the home side holds the keyboard";
  // The helmets turn on the screen's timer.
  frontendtest::pump(250);
  EXPECT_TRUE(golden::PresentedFrameMatches("controller_screen"));
  // Home takes joystick 1: the keyboard is free for the road side, joystick 1
  // is not.
  click(kHomeControllers, 6);
  // A click has to change both the set-up and the game already committed from it; if one were left
  // behind, it would disagree with the screen.
  EXPECT_EQ(CurrentSetup->GetInputDevice(0), kInputJoystick1);
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputJoystick1);
  EXPECT_EQ(ControllerGadget(0), 6);
  EXPECT_TRUE(on(0, 6));
  EXPECT_FALSE(on(0, 8));
  EXPECT_EQ(enabled(1), (std::vector<int>{13, 14, 15}));
  // The road side gives joystick 2 up for the computer.
  click(kRoadControllers, 15);
  EXPECT_EQ(CurrentGame->GetInputDevice(1), kInputComputer);
  // Joystick 2 was the one device kept from the home side. The computer can be shared, so the road
  // side's new choice takes nothing away and all four buttons are enabled.
  EXPECT_EQ(enabled(0), (std::vector<int>{6, 7, 8, 9}));
  // A picture keeps the last cell of the animation it played.
  CBOABitmap* picture = side(1)->findAnyGadget(kControllerPicture)->getBitmap(0);
  EXPECT_STREQ(picture->GetCellName(), "COMRO07");
}

TEST_F(Controllers, ScriptedJoysticksAreOffered) {
  // The module is shut down and started again so that its startup runs with the joysticks already
  // plugged in.
  ModuleShutdown(0);
  // A script line begins with its time in milliseconds, so the current time makes it due at once;
  // the pump below lets it take effect. The script counts joysticks from 0: its joystick 0 shows
  // up as kInputJoystick1.
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " joy 0 0 0 0");
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " joy 1 0 0 0");
  frontendtest::pump(5);
  ModuleStartup();
  EXPECT_TRUE(InputDevices->IsAvailable(kInputJoystick1));
  EXPECT_TRUE(InputDevices->IsAvailable(kInputJoystick2));
  open(kInputComputer, kInputComputer);
  EXPECT_EQ(enabled(0), (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(enabled(1), (std::vector<int>{12, 13, 14, 15}));
  // The joysticks are taken away again so that later tests, which expect none unless they add
  // them, do not find them.
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " joyoff 0");
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " joyoff 1");
  frontendtest::pump(5);
}

TEST_F(Controllers, ALeagueGameLocksTheSidesTheUserMayNotTake) {
  // A side is free only if its team's control and its pass are both 1. The second case locks home
  // by control alone, the third locks the road side by pass alone, and the last has both at 0 on
  // both sides.
  struct Case {
    int homeControl, roadControl;
    int homePass, roadPass;
    bool homeLocked, roadLocked;
  } cases[] = {{1, 1, 1, 1, false, false}, {0, 1, 1, 1, true, false}, {1, 1, 1, 0, false, true},
               {0, 0, 0, 0, true, true}};
  for (const Case& c : cases) {
    // Each case begins with no screen and no set-up left from the one before; the screen is freed
    // before the set-up it was opened on.
    FreeControllerSetup();
    DeleteGameSetup();
    CurrentSetup = new QuickStart(*QuickStartSetup);
    for (int slot = 0; slot < 2; ++slot) {
      League* l = CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
      CurrentSetup->SetTeamId(slot, (int8_t)(slot ? 9 : 4));
      // The control is written to the league that SetLeague returned for this slot, which is the
      // copy the set-up refers to, and before the screen is opened.
      l->GetTeam(slot ? 9 : 4)->SetControl((uint8_t)(slot ? c.roadControl : c.homeControl));
    }
    CurrentSetup->SetInputDevice(0, kInputLocal16);
    CurrentSetup->SetInputDevice(1, kInputComputer);
    CurrentSetup->SetLeagueGame(1);
    CurrentGame->SetPassValid(0, (int8_t)c.homePass);
    CurrentGame->SetPassValid(1, (int8_t)c.roadPass);
    // The screen is opened directly instead of through a commit, so the passes just put into
    // CurrentGame are the ones it sees.
    SetupKind = kSetupExhibition;
    ControllerSetupScreen();
    EXPECT_EQ(ControllerLocked(0) != 0, c.homeLocked);
    EXPECT_EQ(ControllerLocked(1) != 0, c.roadLocked);
    const std::vector<int> homeFree{8, 9}, computerOnly{9}, road{15};
    // A locked side is left with the computer alone: button 8 goes even though the set-up was
    // given the keyboard for the home side.
    EXPECT_EQ(enabled(0), c.homeLocked ? computerOnly : homeFree);
    EXPECT_EQ(enabled(1), road) << "locked or not: home holds the keyboard, no joystick";
    // Back to the week screen, which is not in the program yet; continue
    // opens the pre-game screen.
    EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{32}));
  }
  FreeControllerSetup();
  // The last case locked both sides, so a 0 here shows that freeing the screen also clears the
  // locks.
  EXPECT_EQ(ControllerLocked(0), 0);
}

TEST_F(Controllers, OneDeviceForBothSidesPutsTheRoadSideOnTheComputer) {
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    League* l = CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
    CurrentSetup->SetTeamId(slot, (int8_t)(slot + 1));
    CurrentSetup->SetInputDevice(slot, kInputLocal16);
    // Control here and the passes below are all 1, so no lock can be the reason the road side
    // moves to the computer.
    l->GetTeam(slot + 1)->SetControl(1);
  }
  // No commit runs in this test, so the game is given the same clash by hand; the checks then
  // cover the set-up and the game separately.
  CurrentGame->SetInputDevice(0, kInputLocal16);
  CurrentGame->SetInputDevice(1, kInputLocal16);
  CurrentGame->SetPassValid(0, 1);
  CurrentGame->SetPassValid(1, 1);
  CurrentSetup->SetLeagueGame(1);
  SetupKind = kSetupExhibition;
  ControllerSetupScreen();
  EXPECT_EQ(CurrentSetup->GetInputDevice(1), kInputComputer);
  EXPECT_EQ(CurrentGame->GetInputDevice(1), kInputComputer) << "the game goes as the screen shows it";
  EXPECT_TRUE(on(1, 15));
  // Only the road side gives way; home keeps the keyboard.
  EXPECT_TRUE(on(0, 8));
}

TEST_F(Controllers, ADeviceTheScreenDoesNotOfferSwitchesNothingOn) {
  for (int32_t odd : {kInputLocal8, kInputRemote}) {
    FreeControllerSetup();
    DeleteGameSetup();
    open(odd, kInputLocal16);
    for (int g : {6, 7, 8, 9}) EXPECT_FALSE(on(0, g)) << odd << " " << g;
    // The answer is -1 when none of the side's four buttons stands for its device.
    EXPECT_EQ(ControllerGadget(0), -1);
    // Button 14 stays because the home side does not hold the keyboard; 12 and 13 are missing only
    // for want of joysticks.
    EXPECT_EQ(enabled(1), (std::vector<int>{14, 15})) << "the other side loses nothing to it";
    EXPECT_EQ(CurrentSetup->GetInputDevice(0), odd) << "the side keeps its device";
  }
}

TEST_F(Controllers, BackFromAnExhibitionReturnsToTheSetUpScreen) {
  GameSetupScreen();
  // The team is noted before the screen changes, to be compared once back has returned.
  int home = CurrentSetup->GetTeamId(0);
  GameSetupHandler(kSetupContinue);
  ASSERT_EQ(head(), kControllerScreen);
  click(kControllerScreen, kControllerBack);
  EXPECT_EQ(head(), kSetupScreen);
  ASSERT_NE(CurrentSetup, nullptr);
  EXPECT_EQ(CurrentSetup->GetTeamId(0), home) << "the set-up is kept";
}

TEST_F(Controllers, TheQuickStartPicksTwoTeamsAndLaunchesFromTheControllers) {
  MainMenuScreen();
  click(kMainMenu, 29);
  ASSERT_EQ(head(), kControllerScreen);
  EXPECT_EQ(SetupKind, kSetupQuickStart);
  // An exhibition-style start has both ways out: 31 is back and 32 is continue. In the league game
  // above only 32 was enabled.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{31, 32}));
  // This pointer is used again after the launch to check the team id, so continue must leave the
  // game's teams alive.
  Team* home = CurrentGame->GetTeam(0);
  ASSERT_NE(home, nullptr);
  // The quick start picks the teams itself, so the expected stadium and city are worked out from
  // whichever home team it chose.
  CityRecord city(home->GetCityNumber());
  EXPECT_EQ(CurrentGame->GetStadiumValue(), city.GetStadiumValue());
  EXPECT_STREQ(CurrentGame->GetStadiumName(), city.GetStadiumName());
  // The game keeps at most 16 characters of the city name, so a longer one is cut before the
  // comparison and a shorter one is compared whole.
  EXPECT_EQ(std::string(CurrentGame->GetCityName()), std::string(city.GetName()).substr(0, 16));
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputLocal16) << "no joystick: the keyboard";
  EXPECT_EQ(CurrentGame->GetInputDevice(1), kInputComputer);
  click(kControllerScreen, kControllerContinue);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, kExitExhibition);
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.gdi.gameSim, 1);
  EXPECT_FALSE(g.hasLdi);
  EXPECT_EQ(g.gdi.side[0].inputDevice, kInputLocal16);
  // In the written file the pass goes with the device: 1 for the side on the keyboard, 0 for the
  // side the computer plays.
  EXPECT_EQ(g.gdi.side[0].passValid, 1);
  EXPECT_EQ(g.gdi.side[1].inputDevice, kInputComputer);
  EXPECT_EQ(g.gdi.side[1].passValid, 0);
  EXPECT_EQ(g.gdi.side[0].teamId, home->GetId());
  EXPECT_EQ(g.std.stadiumValue, city.GetStadiumValue());
  EXPECT_EQ(NextModuleFor(), kModuleActionGame);
}

TEST_F(Controllers, BackFromAQuickStartDiscardsItsSetUp) {
  MainMenuScreen();
  ASSERT_EQ(QuickStartGame(), 1);
  ASSERT_EQ(head(), kControllerScreen);
  click(kControllerScreen, kControllerBack);
  EXPECT_EQ(head(), kMainMenu);
  // Unlike back from an exhibition, which keeps the set-up for its screen, back from here must
  // leave none behind.
  EXPECT_EQ(CurrentSetup, nullptr);
  EXPECT_FALSE(endAsked());
}

TEST_F(Controllers, AQuickStartWithoutPlayableTeamsKeepsTheMenu) {
  leaguetest::LeagueShape shape;
  leaguetest::writeLeague(dir_, "NOPLAY", shape);
  // Only slot 1 is pointed at the league without playable teams; one such side is enough to refuse
  // the start.
  QuickStartSetup->SetLeaguePath(1, dir_.c_str());
  QuickStartSetup->SetLeagueFile(1, "NOPLAY");
  MainMenuScreen();
  // The refusal comes back as a negative code where a successful start gives 1, and the set-up
  // begun for it must be gone.
  EXPECT_EQ(QuickStartGame(), -4);
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_EQ(CurrentSetup, nullptr);
  EXPECT_FALSE(endAsked());
}

// A connected head-to-head game, this machine at home: the other player's
// side is his (only the computer is left to it here, with his logo cell and
// the name he sent), and the local side cannot hand itself to the computer.
TEST_F(Controllers, TheOtherPlayersSideIsLockedAndTheLocalSideKeepsItsPlayer) {
  // The session state goes in before open(), which settles locks and devices from it. With index 0
  // it is side 1 that comes out locked.
  AMultiPlayer.SetStatus(3);
  AMultiPlayer.SetRemoteTeamIndex(0);
  open(kInputLocal16, kInputComputer);
  EXPECT_EQ(ControllerLocked(0), 0);
  EXPECT_EQ(ControllerLocked(1), 1);
  EXPECT_EQ(enabled(0), (std::vector<int>{8}));
  EXPECT_EQ(enabled(1), (std::vector<int>{15}));
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputLocal16);
  EXPECT_EQ(CurrentGame->GetInputDevice(1), kInputComputer);
  EXPECT_EQ(CurrentGame->GetPassValid(1), 0);
  char cell[16];
  std::snprintf(cell, sizeof cell, "T%02dF00", logocells::kOtherPlayerCell);
  EXPECT_STREQ(side(1)->findAnyGadget(kRoadLogo)->getBitmap(0)->GetCellName(), cell);
  char name[64] = {};
  side(1)->findAnyGadget(kRoadTeamName)->getString(name);
  EXPECT_STREQ(name, AMultiPlayer.GetPreGameTeam());
  FreeControllerSetup();
  // AMultiPlayer is global and outlives the test, so a status left at 3 would lock a side in later
  // tests.
  AMultiPlayer.SetStatus(0);
}

// Only the names of the other player's team come across: a team of the
// league his side holds here, under the league name he sent, shows its own
// helmet; another league's name or names this league lacks keep his logo
// cell.
TEST_F(Controllers, TheOtherPlayersTeamHeldHereShowsItsOwnHelmet) {
  // Team 12 is neither of the teams open() puts in the set-up, 4 and 9, so its helmet can appear
  // only through the match by name.
  Team* his = CurrentLeague->GetTeam(12);
  ASSERT_NE(his, nullptr);
  const std::string league = CurrentLeague->GetLeagueName(), city = his->GetCity(), nickname = his->GetNickname();
  // Each row after the first breaks the match in one way: a different league, a nickname unknown
  // under the right city, and empty texts, which must match nothing.
  struct Case {
    std::string league, city, nickname;
    int cell;
  } cases[] = {
      {league, city, nickname, LogoCellNumber(his->GetLogo())},
      {"Another League", city, nickname, logocells::kOtherPlayerCell},
      {league, city, "Nobodies", logocells::kOtherPlayerCell},
      {"", "", "", logocells::kOtherPlayerCell},
  };
  // The getters return the session's own buffers, and writing through them stands in for the names
  // arriving. At most 18 characters and the terminator are written.
  auto put = [](char* to, const std::string& text) { std::snprintf(to, 19, "%s", text.c_str()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.league + " / " + c.city + " / " + c.nickname);
    put(AMultiPlayer.GetPreGameLeague(), c.league);
    put(AMultiPlayer.GetPreGameTeam(), c.city);
    put(AMultiPlayer.GetPreGameMascot(), c.nickname);
    AMultiPlayer.SetStatus(3);
    AMultiPlayer.SetRemoteTeamIndex(0);
    open(kInputLocal16, kInputComputer);
    char cell[16];
    std::snprintf(cell, sizeof cell, "T%02dF00", c.cell);
    EXPECT_STREQ(side(1)->findAnyGadget(kRoadLogo)->getBitmap(0)->GetCellName(), cell);
    FreeControllerSetup();
    DeleteGameSetup();
    AMultiPlayer.SetStatus(0);
  }
  // The names sit in the global session too, so they are emptied for the tests that follow.
  for (char* text : {AMultiPlayer.GetPreGameLeague(), AMultiPlayer.GetPreGameTeam(), AMultiPlayer.GetPreGameMascot()})
    text[0] = 0;
}
