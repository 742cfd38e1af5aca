#include "settings_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_settings.h"
#include "kit_test_support.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"

using namespace kittest;

namespace {

class SettingsScreens : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    std::strcpy(game.setup.team[0].name, "Foundrymen");
    std::strcpy(game.setup.team[1].name, "Riveters");
    game.setup.mode = sim::kModeExhibition;
    game.setup.groundRules = sim::kAllGroundRules;
    game.setup.gameOptions = sim::kOptionRefereeClips;
    for (int t = 0; t < 2; ++t) {
      game.setup.team[t].playCalling = sim::kLevelStandard;
      game.setup.team[t].arcade = sim::kLevelBasic;
    }
    SetSideController(0, kControllerComputer);
    SetSideController(1, kControllerKeyboard1);
    ShowGame(&game);
    ScreenGame().shown = true;
    CurrentFieldOptions() = FieldOptions{};
    CurrentGameSettings() = GameSettings{};
    SetSettingsSeams(SettingsSeams{});
  }
  void TearDown() override {
    ShowGame(nullptr);
    CurrentFieldOptions() = FieldOptions{};
    KitScreen::TearDown();
  }
  // A click at a point of an item, a while after the last; the mouse goes
  // there first (the pointer follows its moves from where it is seen).
  int ms_ = 200;
  void click(int x, int y) {
    const std::string at_ = std::to_string(x) + " " + std::to_string(y);
    at(ms_, "move " + at_);
    at(ms_ + 100, "click " + at_);
    ms_ += 250;
  }
  void shot(const std::string& name) {
    at(ms_, "shot " + dir_ + "/" + name + ".png");
    ms_ += 100;
  }
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver game{frame, presentation};
};

// Points inside items of the shipped menus.
constexpr int kTeam0Column = 300;  // team 0's items stand 300 pixels right of team 1's

TEST_F(SettingsScreens, TheGameSettingsGiveTheGameWhatOkKeeps) {
  shot("gameset");
  click(65 + kTeam0Column, 237);  // team 0's action level: Standard
  click(255, 465);                // the fumbles rule off
  click(55, 427);                 // the referee's signals off
  click(555, 418);                // OK
  RunGameSettings(game);
  EXPECT_EQ(game.setup.team[0].arcade, sim::kLevelStandard);
  EXPECT_EQ(game.setup.team[1].arcade, sim::kLevelBasic);
  EXPECT_EQ(game.setup.groundRules, sim::kAllGroundRules & ~sim::kRuleFumbles);
  EXPECT_EQ(game.setup.gameOptions & 7, 0);
  EXPECT_TRUE(CurrentGameSettings().changed);
  EXPECT_EQ(CurrentGameSettings().side[0].actionLevel, sim::kLevelStandard);
  EXPECT_EQ(CurrentGameSettings().groundRules & sim::kAllGroundRules, sim::kAllGroundRules & ~sim::kRuleFumbles);
  EXPECT_TRUE(golden::CapturedFrameMatches("settings_game_settings", dir_ + "/gameset.png"));
}

TEST_F(SettingsScreens, CancelKeepsEverythingAndALeagueKeepsItsRules) {
  click(255, 465);
  click(555, 454);  // Cancel
  RunGameSettings(game);
  EXPECT_EQ(game.setup.groundRules, sim::kAllGroundRules);
  EXPECT_FALSE(CurrentGameSettings().changed);
  game.setup.mode = sim::kModeLeague;
  ShowGame(&game);
  ms_ = 200;
  click(255, 465);  // not the user's to change
  click(555, 418);
  RunGameSettings(game);
  EXPECT_EQ(game.setup.groundRules, sim::kAllGroundRules);
}

TEST_F(SettingsScreens, AControllerOneTeamUsesIsNotTheOthers) {
  // Team 1 has the keyboard: team 0's keyboard choice takes no click.
  click(65 + kTeam0Column, 347);  // team 0: Keyboard
  click(555, 418);
  RunGameSettings(game);
  EXPECT_EQ(GetSideController(0), kControllerComputer);
  ms_ = 200;
  click(65, 367);                 // team 1: Computer
  click(65 + kTeam0Column, 347);  // now team 0 may take the keyboard
  click(555, 418);
  RunGameSettings(game);
  EXPECT_EQ(GetSideController(1), kControllerComputer);
  EXPECT_EQ(GetSideController(0), kControllerKeyboard1);
}

TEST_F(SettingsScreens, TheHighestPlayCallingOpensTheSubstitutionOptions) {
  click(65 + kTeam0Column, 167);  // team 0: Advanced
  shot("advsubx");
  click(185, 223);                // Show play as: Number
  click(185, 267);                // Computer subs for fatigue
  click(245, 354);                // OK
  click(555, 418);                // the game settings' OK
  RunGameSettings(game);
  EXPECT_EQ(game.setup.team[0].playCalling, sim::kLevelAdvanced);
  EXPECT_EQ(game.setup.team[0].playListDisplay, 2);
  EXPECT_EQ(game.setup.team[0].options & sim::kTeamComputerSubs, sim::kTeamComputerSubs);
  EXPECT_EQ(game.setup.team[1].playListDisplay, 1);
  EXPECT_TRUE(golden::CapturedFrameMatches("settings_substitution_options", dir_ + "/advsubx.png"));
  // The game settings' Cancel drops what the substitution options kept.
  ms_ = 200;
  click(65, 167);   // team 1: Advanced
  click(185, 183);  // Play Type
  click(245, 354);
  click(555, 454);  // Cancel
  RunGameSettings(game);
  EXPECT_EQ(game.setup.team[1].playListDisplay, 1);
  EXPECT_EQ(game.setup.team[1].playCalling, sim::kLevelStandard);
}

TEST_F(SettingsScreens, TheDetailOptionsShowTheDisplayOptionsTable) {
  // The table's entries each in their own region, 3-11.
  std::vector<int> regions;
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(DisplayOptionLabel(i), nullptr);
    regions.push_back(DisplayOptionRegion(i));
  }
  EXPECT_EQ(regions, (std::vector<int>{6, 5, 4, 3, 7, 8, 9, 10, 11}));
  EXPECT_EQ(DisplayOptionLabel(9), nullptr);
  shot("detail");
  click(65, 110);   // the stadium: open to domed
  ms_ += 800;       // not a double click
  click(65, 110);   // and round to none
  click(65, 170);   // the surface: grass to mud
  click(345, 151);  // region 5: the textured turf off
  click(345, 327);  // region 23: link option 0 off
  click(435, 444);  // OK
  RunDetailOptions(game);
  EXPECT_EQ(CurrentFieldOptions().stadium, 0);
  EXPECT_EQ(game.setup.weather.surface, sim::kSurfaceMud);
  EXPECT_EQ(CurrentFieldOptions().displayA, 255 & ~0x02);
  EXPECT_EQ(game.setup.linkOptions & sim::kLinkOption0, 0);
  EXPECT_TRUE(CurrentGameSettings().changed);
  EXPECT_EQ(CurrentGameSettings().surface, sim::kSurfaceMud);
  EXPECT_TRUE(golden::CapturedFrameMatches("settings_detail_options", dir_ + "/detail.png"));
  // A league game keeps its surface.
  game.setup.mode = sim::kModeLeague;
  ShowGame(&game);
  ms_ = 200;
  click(65, 170);
  click(435, 444);
  RunDetailOptions(game);
  EXPECT_EQ(game.setup.weather.surface, sim::kSurfaceMud);
}

// The stadium chosen in a two-player game changes only what this machine
// shows: a dome here and not on the other machine would stop this one's
// wind, and its draws, alone. Alone, the game takes the choice.
TEST_F(SettingsScreens, ATwoPlayerGamesStadiumChoiceIsOnlyShown) {
  for (bool twoPlayer : {true, false}) {
    SCOPED_TRACE(twoPlayer);
    CurrentFieldOptions() = FieldOptions{};
    game.setup.stadiumType = sim::kStadiumOpen;
    ScreenGame().twoPlayer = twoPlayer;
    ms_ = 200;
    click(65, 110);   // the stadium: open to domed
    click(435, 444);  // OK
    RunDetailOptions(game);
    EXPECT_EQ(CurrentFieldOptions().stadium, sim::kStadiumDomed);
    EXPECT_EQ(game.setup.stadiumType, twoPlayer ? sim::kStadiumOpen : sim::kStadiumDomed);
  }
  ScreenGame().twoPlayer = false;
}

}  // namespace
