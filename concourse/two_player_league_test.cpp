// A league game from a game file: the answers of the league's checks, the
// sides of a game set up without a link, and the league-game files popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "head_to_head.h"
#include "interlude/handoff_fixture.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/testutil.h"
#include "league/trades.h"
#include "platform/headless.h"
#include "schedule_screens.h"
#include "setup_screens.h"
#include "testing/game_in.h"

using frontendtest::Concourse;

namespace {

constexpr int kControllers = 614, kFilesPopup = 568;

class TwoPlayerLeague : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
    platform::headless::clearScript();
  }
  void TearDown() override {
    platform::headless::clearScript();
    AMultiPlayer.SetRemoteTeamIndex(0);
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    Concourse::TearDown();
  }
  Schedule* schedule() { return CurrentLeague->GetSchedule(); }
  void freshLeague() {
    FreeLeagueGameObjects();
    freshQuickStartLeague();
  }
  // A game file of one league game, as the commissioner writes it.
  void gameFile(const std::string& name, int week, int homeId, int roadId, const std::string& league = "") {
    interludetest::SideSpec home, road;
    home.team = homeId;
    road.team = roadId;
    interludetest::QueuedGame g{interludetest::MakeGdi(home, road, 1), true, week};
    // The league's folder as the writer names it, found from any folder.
    for (handoff::GdiSide& side : g.gdi.side) {
      side.leaguePath = CurrentLeague->GetPath();
      if (!league.empty()) side.leagueName = league;
    }
    interludetest::WriteFile(file(name), interludetest::GameIn({g}));
  }
  // Every game of the weeks before `week` played, and the league kept.
  void playUntil(int week) {
    for (int w = 0; w < week; ++w)
      for (int g = 0; g < schedule()->GetInfo(1, w); ++g) CurrentLeague->RecordGameResult(w, g, 21, 14, 0);
    schedule()->FindCurrentWeek();
  }
  void save() { ASSERT_EQ(CurrentLeague->Save(), 1); }
  Team* gameTeam(int week, int game, int side) {
    if (!schedule()->SelectGame(week, game)) return nullptr;
    return schedule()->GetGameTeam(side);
  }
  std::vector<std::string> boxesSince(size_t n) {
    const auto& all = platform::headless::messageBoxes();
    return std::vector<std::string>(all.begin() + (long)std::min(n, all.size()), all.end());
  }
};

// The answers of the league's checks, each on a league kept on disk the way
// the case needs it.
TEST_F(TwoPlayerLeague, TheLeagueAnswersForTheGameOfTheFile) {
  // A team without a game in a week, for the case that needs one.
  int byeWeek = -1, byeTeam = 0;
  for (int w = 0; w < schedule()->GetInfo(0, 0) && byeWeek < 0; ++w)
    for (Team* t : teams())
      if (schedule()->FindTeamGame(t->GetId(), w) == kNoGame) {
        byeWeek = w;
        byeTeam = t->GetId();
        break;
      }
  ASSERT_GE(byeWeek, 0) << "the shipped schedule has no week off";
  struct Case {
    const char* what;
    int result;
  };
  const Case cases[] = {
      {"the week's game", 1},         {"the season complete", 0}, {"a week off for the home team", -1},
      {"a played game", -3},          {"a pending trade", -2},    {"no such file", -1},
      {"not a game file", -1},        {"a league the folder does not hold", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    freshLeague();
    Team* home = gameTeam(0, 0, 0);
    Team* road = gameTeam(0, 0, 1);
    ASSERT_TRUE(home && road);
    int week = 0, homeId = home->GetId(), roadId = road->GetId();
    if (what == "the season complete") CurrentLeague->Data()->stage = 13;
    if (what == "a week off for the home team") {
      playUntil(byeWeek);
      week = byeWeek;
      homeId = byeTeam;
      roadId = byeTeam == 1 ? 2 : 1;
    }
    if (what == "a played game") CurrentLeague->RecordGameResult(0, 0, 10, 3, 0);
    if (what == "a pending trade") {
      TradeList list;
      uint16_t one[3] = {CurrentLeague->GetTeam(1)->GetRoster()->Data()->slots[0].id};
      uint16_t two[3] = {CurrentLeague->GetTeam(2)->GetRoster()->Data()->slots[0].id};
      AddTrade(&list, 1, one, 2, two, 0);
      SaveTradeList(&list, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
    }
    save();
    gameFile("GAME0101.IN", week, homeId, roadId, what == "a league the folder does not hold" ? "NOSUCH" : "");
    if (what == "not a game file") leaguetest::writeFile(file("GAME0101.IN"), "not a game");
    const char* name = what == "no such file" ? "GAME9999.IN" : "GAME0101.IN";
    HeadToHeadSetup();
    platform::headless::addScriptLine("answer dialog MP_LOADSELECT = 1006");
    platform::headless::addScriptLine("answer Ridgeback '98 = Yes");
    EXPECT_EQ(LoadTwoPlayerLeagueGame(name, 0), c.result);
    EXPECT_EQ(RemoteSettings.mode, 2);
    // A refused file leaves the screen as it was.
    EXPECT_EQ(head(), c.result == 1 ? kControllers : kHeadToHeadScreen);
    EXPECT_EQ(GetScheduleState()->twoPlayerMode, c.result == 1 ? 2 : 0);
    if (c.result == 1) {
      EXPECT_EQ(SetupKind, kSetupLinkLeagueGame);
      EXPECT_EQ(GetSelectedWeek(), 0);
      EXPECT_EQ(GetSelectedGame(), 0);
    }
    // The link holds the week and game reported, -1 for none found.
    EXPECT_EQ(AMultiPlayer.GetGameWeek(), GetSelectedWeek());
    EXPECT_EQ(AMultiPlayer.GetGameIdx(), GetSelectedGame());
    FreeControllerSetup();
    platform::headless::clearScript();
    RemoteSettings = RemoteSettingsRecord{};
  }
  freshLeague();
}

// Without a link, the player says which side is his: the other is the
// computer's; simulated, the game is the computer's and nothing is asked.
TEST_F(TwoPlayerLeague, WithoutALinkThePlayerTakesTheSideHeAnswers) {
  struct Case {
    const char* dialog;
    const char* answer;
    int gameSim;
    int32_t home, road;
    size_t asked;
  };
  const Case cases[] = {
      {"1006", "Yes", 1, kInputLocal16, kInputComputer, 1},
      {"1006", "No", 1, kInputComputer, kInputLocal16, 1},
      {"1007", "No", 0, kInputLocal16, kInputComputer, 0},
  };
  Team* home = gameTeam(0, 0, 0);
  Team* road = gameTeam(0, 0, 1);
  ASSERT_TRUE(home && road);
  const int homeId = home->GetId(), roadId = road->GetId();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << " " << c.answer);
    AMultiPlayer.SetRemoteTeamIndex(0);
    gameFile("GAME0101.IN", 0, homeId, roadId);
    platform::headless::addScriptLine(std::string("answer dialog MP_LOADSELECT = ") + c.dialog);
    platform::headless::addScriptLine(std::string("answer Ridgeback '98 = ") + c.answer);
    const size_t before = boxes();
    ASSERT_EQ(LoadTwoPlayerLeagueGame("GAME0101.IN", 0), 1);
    const std::vector<std::string> shown = boxesSince(before);
    ASSERT_EQ(shown.size(), c.asked);
    if (c.asked) { EXPECT_EQ(shown[0], "Ridgeback '98: Are you going to play the Home team?"); }
    EXPECT_EQ(CurrentGame->GetGameSim(), c.gameSim);
    EXPECT_EQ(CurrentGame->GetInputDevice(0), c.home);
    EXPECT_EQ(CurrentGame->GetInputDevice(1), c.road);
    ASSERT_NE(CurrentSetup, nullptr);
    EXPECT_EQ(CurrentSetup->GetLeagueGame(), 1);
    EXPECT_EQ(CurrentSetup->GetTeamId(0), homeId);
    EXPECT_EQ(CurrentSetup->GetTeamId(1), roadId);
    EXPECT_EQ(CurrentSetup->GetInputDevice(0), c.home);
    EXPECT_EQ(CurrentSetup->GetInputDevice(1), c.road);
    // The home team's jersey, its city's stadium, the league's quarters.
    Team* h = CurrentGame->GetTeam(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(CurrentGame->GetJersey(0), h->GetJersey());
    EXPECT_EQ(CurrentGame->GetJersey(1), h->GetJersey() ? 0 : 1);
    EXPECT_EQ(CurrentSetup->GetQtrLength(), CurrentLeague->GetQtrLength());
    EXPECT_STRNE(CurrentGame->GetStadiumName(), "");
    EXPECT_EQ(head(), kControllers);
    FreeControllerSetup();
    platform::headless::clearScript();
  }
}

// Continue on the controllers of a league game goes to the pre-game screen,
// and Play writes game.in afresh for the action game.
TEST_F(TwoPlayerLeague, TheControllersLeadToThePregameAndPlayWritesTheGame) {
  Team* home = gameTeam(0, 0, 0);
  Team* road = gameTeam(0, 0, 1);
  ASSERT_TRUE(home && road);
  // The league is read again from the file: its teams are new.
  const int homeId = home->GetId(), roadId = road->GetId();
  gameFile("GAME0101.IN", 0, homeId, roadId);
  leaguetest::writeFile(file("game.in"), "an older game");
  platform::headless::addScriptLine("answer dialog MP_LOADSELECT = 1006");
  platform::headless::addScriptLine("answer Ridgeback '98 = No");
  ASSERT_EQ(LoadTwoPlayerLeagueGame("GAME0101.IN", 0), 1);
  ASSERT_EQ(head(), kControllers);
  click(kControllers, 32);
  ASSERT_EQ(head(), 506);
  click(506, 6);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, kExitLinkGame);
  frontendtest::GameIn in, org;
  ASSERT_TRUE(frontendtest::ReadGame(file("game.in"), 1, &in));
  ASSERT_TRUE(frontendtest::ReadGame(file("game.org"), 1, &org));
  EXPECT_EQ(in.games, 1);
  EXPECT_TRUE(in.hasLdi);
  EXPECT_EQ(in.gdi.side[0].teamId, homeId);
  EXPECT_EQ(in.gdi.side[1].teamId, roadId);
  EXPECT_EQ(in.gdi.side[0].inputDevice, kInputComputer);
  EXPECT_EQ(in.gdi.side[1].inputDevice, kInputLocal16);
  EXPECT_EQ(org.gdi.side[1].inputDevice, kInputLocal16);
}

// The popup lists the game files by name, letter case ignored; a refused
// file is told only when the game is not to connect first.
TEST_F(TwoPlayerLeague, TheFilesPopupListsTheGameFilesAndTellsARefusal) {
  CurrentLeague->Data()->stage = 13;
  save();
  Team* home = gameTeam(0, 0, 0);
  Team* road = gameTeam(0, 0, 1);
  ASSERT_TRUE(home && road);
  for (const char* name : {"b.in", "GAME0101.IN", "a.IN"}) gameFile(name, 0, home->GetId(), road->GetId());
  leaguetest::writeFile(file("notes.txt"), "x");
  HeadToHeadSetup();
  OpenLeagueGameFiles();
  CRequester* popup = requester(kFilesPopup);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  auto* list = static_cast<CListGadget*>(gadgetOf(kFilesPopup, 1));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> rows;
  for (int i = 0; i < list->getCount(); ++i) rows.push_back(list->getGetFunc()(list, i, list->getItemData(i)));
  EXPECT_EQ(rows, (std::vector<std::string>{"a.IN", "b.in", "GAME0101.IN"}));
  EXPECT_TRUE(gadgetOf(kFilesPopup, 2)->isSelected());
  EXPECT_FALSE(gadgetOf(kFilesPopup, 3)->isSelected());

  // Connecting first: the refusal is not told.
  list->setCurSel(2);
  size_t before = boxes();
  StartChosenLeagueGame();
  EXPECT_EQ(boxes(), before);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(head(), kHeadToHeadScreen);

  // Without connecting: told, with the result's text.
  OpenLeagueGameFiles();
  popup->getHandleFunc()(3);
  EXPECT_TRUE(gadgetOf(kFilesPopup, 3)->isSelected());
  EXPECT_FALSE(gadgetOf(kFilesPopup, 2)->isSelected());
  list->setCurSel(2);
  StartChosenLeagueGame();
  const std::vector<std::string> shown = boxesSince(before);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "A MultiPlayer game was not started.: Wrong Stage");
  EXPECT_EQ(head(), kHeadToHeadScreen);

  struct Text {
    int result;
    const char* text;
  };
  for (const Text& t : {Text{0, "Wrong Stage"}, Text{-1, "What? No game."}, Text{-2, "Holes in Roster"},
                        Text{-3, "Catch up error"}})
    EXPECT_STREQ(LeagueGameRefusal(t.result), t.text);
  EXPECT_EQ(LeagueGameRefusal(1), nullptr);
}

}  // namespace

namespace {

// The head-to-head menu's league game: the link screen, the game kind of a
// league game and the files popup.
TEST_F(TwoPlayerLeague, TheHeadToHeadMenusLeagueGameOpensTheFilesPopup) {
  HeadToHeadGameKind = MultiPlayer::kHeadToHead;
  MainMenuScreen();
  click(504, 31);
  ASSERT_EQ(top()->getId(), 601);
  click(601, 2);
  EXPECT_EQ(head(), kHeadToHeadScreen);
  EXPECT_EQ(HeadToHeadGameKind, MultiPlayer::kLeagueGame);
  CRequester* popup = requester(kFilesPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(gadgetOf(kFilesPopup, 2)->isSelected());
  HeadToHeadGameKind = MultiPlayer::kHeadToHead;
}

}  // namespace

namespace {

// The week's game was broken off: its folder is brought back into the
// working folder before the game is set up.
TEST_F(TwoPlayerLeague, APausedGameIsBroughtBackFirst) {
  Team* home = gameTeam(0, 0, 0);
  Team* road = gameTeam(0, 0, 1);
  ASSERT_TRUE(home && road);
  gameFile("GAME0101.IN", 0, home->GetId(), road->GetId());
  std::filesystem::create_directory(file("GAME0000"));
  std::filesystem::copy_file(file("GAME0101.IN"), file("GAME0000/game.org"));
  leaguetest::writeFile(file("GAME0000/game.sav"), "the game so far");
  platform::headless::addScriptLine("answer dialog MP_LOADSELECT = 1006");
  platform::headless::addScriptLine("answer Ridgeback '98 = Yes");
  ASSERT_EQ(LoadTwoPlayerLeagueGame("GAME0101.IN", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(file("GAME0000")));
  EXPECT_EQ(ridgeback::test::readFile(file("game.sav")), "the game so far");
  EXPECT_EQ(head(), kControllers);
}

}  // namespace
