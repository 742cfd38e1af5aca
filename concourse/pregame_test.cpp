// The pre-game match-up screen: how it opens for each kind of game, its
// popups and what each writes into the game, the way back, the launch, and
// the round trip through the play editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "frontframe/help.h"
#include "frontframe/plan_chooser.h"
#include "league/cities.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/quick_start.h"
#include "league/random.h"
#include "league/team.h"
#include "platform/paths.h"
#include "pregame.h"
#include "testing/game_in.h"
#include "ui/fx.h"

using frontendtest::Concourse;
using frontendtest::GameIn;
using frontendtest::ReadGame;

namespace {

int weekScreenShown;
// Takes the place of the real week screen through the PregameWeekScreen pointer, so a press of
// Back can be checked by a count without opening that screen.
void weekScreenDouble() { ++weekScreenShown; }

// Fixture for the screen. Each test starts with the module running, the quick-start league present
// and a fixed random seed. A test then calls exhibition or leagueGame, which fill CurrentSetup and
// CurrentGame and open the screen, or builds its own state by hand.
class Pregame : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    // The weather drawn is the same in every run.
    SeedRandom(25);
    weekScreenShown = 0;
    // The hook is a global pointer that outlives the test, so TearDown clears it again.
    PregameWeekScreen = weekScreenDouble;
  }
  void TearDown() override {
    // The screen goes first, before the base fixture takes down what was set up before it.
    FreePregameScreen();
    PregameWeekScreen = nullptr;
    Concourse::TearDown();
  }
  // An exhibition of two teams of the current league as the set-up and the
  // controller screen leave it.
  void exhibition(int home, int road, int kind = kSetupExhibition, bool edited = false) {
    // Dropping the earlier screen and set-up first lets one test call the helpers more than once,
    // as the two tests of the Back button do.
    FreePregameScreen();
    DeleteGameSetup();
    // A copy of the quick-start set-up is changed here, so the choices of one game do not reach
    // the original that the next call copies.
    CurrentSetup = new QuickStart(*QuickStartSetup);
    SetupKind = kind;
    for (int slot = 0; slot < 2; ++slot) {
      // Both slots are given the same league file, each through its own SetLeague call. This has
      // to come before the lines below, which take the team from the slot's league and not from
      // CurrentLeague.
      CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
      // Clearing the built-in mark is what makes the league count as edited, which decides between
      // the clubs' own logos and the generic one.
      if (edited) CurrentSetup->GetLeague(slot)->SetBuiltInTeams(0);
      // Slot 0 is the home team and slot 1 the road team throughout, in the set-up as in the game.
      Team* t = CurrentSetup->GetLeague(slot)->GetTeam(slot ? road : home);
      CurrentSetup->SetTeamId(slot, (int8_t)t->GetId());
      CurrentSetup->SetTeamCity(slot, t->GetCity());
      CurrentSetup->SetTeamNickname(slot, t->GetNickname());
      // The home side is played by a person at this machine and the road side by the computer. The
      // game gets the same devices a few lines down.
      CurrentSetup->SetInputDevice(slot, slot ? kInputComputer : kInputLocal16);
      CurrentGame->SetLeague(slot, CurrentSetup->GetLeague(slot));
      CurrentGame->SetTeam(slot, t);
      CurrentGame->SetInputDevice(slot, CurrentSetup->GetInputDevice(slot));
      CurrentGame->SetPassValid(slot, slot ? 0 : 1);
      CurrentGame->SetPlans(slot, t->GetPlans());
      // Home starts with jersey 0 and road with 1, so the two are opposite before any button is
      // pressed.
      CurrentGame->SetJersey(slot, (int16_t)slot);
    }
    // A value of 1 means that a person plays. With 0, Back leads to the week screen instead of the
    // controller screen.
    CurrentGame->SetGameSim(1);
    CurrentGame->SetWeather(0);
    PregameScreen();
    // A failed ASSERT in a helper returns from the helper only. The calling test runs on, so its
    // later failures may just follow from this one.
    ASSERT_EQ(head(), kPregameScreen);
  }
  // A league game of the current league, as the week screen leaves it.
  void leagueGame(int homeControl, int roadControl) {
    // Works like exhibition, but leaves cities, nicknames, input devices, jerseys and weather as
    // they were. A test can therefore set the wind beforehand and find it unchanged after the
    // screen has opened.
    FreePregameScreen();
    DeleteGameSetup();
    CurrentSetup = new QuickStart(*QuickStartSetup);
    // This mark alone makes it a league game, as SetupKind below is the same as for an exhibition.
    CurrentSetup->SetLeagueGame(1);
    for (int slot = 0; slot < 2; ++slot) {
      CurrentSetup->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 3);
      // The teams are numbers 5 and 6 of the league, for home and road.
      Team* t = CurrentSetup->GetLeague(slot)->GetTeam(slot + 5);
      // The control value tells who runs the team: 1 makes the side local to this machine and 0
      // leaves it to the computer.
      t->SetControl((uint8_t)(slot ? roadControl : homeControl));
      CurrentSetup->SetTeamId(slot, (int8_t)t->GetId());
      CurrentGame->SetLeague(slot, CurrentSetup->GetLeague(slot));
      CurrentGame->SetTeam(slot, t);
    }
    SetupKind = kSetupExhibition;
    // One person on either side is enough: controls 1 and 0 give 1, while 0 and 0 give 0.
    CurrentGame->SetGameSim(homeControl || roadControl ? 1 : 0);
    // The month shown in the weather popup follows from this week, so the league test asks the
    // calendar for week 3 as well.
    CurrentGame->SetWeek(3);
    PregameScreen();
    ASSERT_EQ(head(), kPregameScreen);
  }
  CRequester* popup(int number) { return requester(number); }
  CGadget* gadget(int r, int number) { return gadgetOf(r, number); }
  std::string text(int r, int number) { return textOf(r, number); }
  // A gadget that does not exist counts as not selected, so an EXPECT_FALSE on this does not prove
  // that the gadget is there.
  bool on(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isToggled();
  }
  // False for a gadget that does not exist too, so expecting "not locked" passes for an absent
  // gadget as well as for an enabled one.
  bool locked(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && !g->isEnabled();
  }
  // A group held at its selected button: that one on, the others not to be
  // pressed.
  void expectHeld(int requester, std::vector<int> group) {
    // The group must not be empty, since its first number is used in the message. The selected
    // button itself may be enabled or not; only the others have to be locked.
    int selected = 0;
    for (int n : group)
      if (on(requester, n)) ++selected;
    EXPECT_EQ(selected, 1) << requester << " " << group[0];
    for (int n : group)
      if (!on(requester, n)) { EXPECT_TRUE(locked(requester, n)) << requester << " " << n; }
  }
  // Gives -1 for a gadget that is absent or no slider, which cannot be mistaken for the lowest
  // position, 0.
  int pos(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isSlider() ? static_cast<CSliderGadget*>(g)->getPos() : -1;
  }
  // Asks only whether the popup exists and is visible. Its place among the open requesters is not
  // compared.
  bool visibleOnTop(int number) {
    CRequester* r = popup(number);
    return r && r->isVisible();
  }
};

}  // namespace

// An exhibition's weather is free to be set, so its popup is the one that opens by itself, and of
// the five popup buttons only its own is animated.
TEST_F(Pregame, AnExhibitionOpensOnTheWeatherWithItsMatchUp) {
  exhibition(3, 7);
  CRequester* s = GetHeadRequester();
  EXPECT_TRUE(visibleOnTop(kWeatherPopup));
  EXPECT_TRUE(on(kPregameScreen, kWeatherButton));
  EXPECT_TRUE(PregameButtonAnimating(kWeatherButton));
  for (int b : {kStadiumButton, kCoachingButton, kPlansButton, kGameOptionsButton})
    EXPECT_FALSE(PregameButtonAnimating(b)) << b;
  EXPECT_TRUE(s->findAnyGadget(103)->isVisible()) << "the exhibition's title";
  for (int n : {104, 105, 206, 207, 208}) EXPECT_TRUE(s->findAnyGadget((int16_t)n)->isHidden()) << n;
  for (int n : {5, 6, 22, 23, 60, 61, 41, 42, 151, 152}) EXPECT_TRUE(s->findAnyGadget((int16_t)n)->isVisible()) << n;
  Team* home = CurrentLeague->GetTeam(3);
  Team* road = CurrentLeague->GetTeam(7);
  EXPECT_EQ(text(kPregameScreen, 60), home->GetCity());
  EXPECT_EQ(text(kPregameScreen, 61), road->GetCity());
  EXPECT_EQ(text(kPregameScreen, 41), home->GetNickname());
  EXPECT_EQ(text(kPregameScreen, 42), road->GetNickname());
  EXPECT_EQ(text(kPregameScreen, 151), CurrentLeague->GetLeagueName());
  EXPECT_EQ(s->findAnyGadget(60)->getFont(), 2);
  EXPECT_EQ(s->findAnyGadget(41)->getFont(), 9);
  // The logos are the clubs' own.
  CBOABitmap* logo = s->findAnyGadget(22)->getBitmap(0);
  char cell[16];
  // The cell name is the logo's cell number padded to two digits, so cell 7 would be LOGO07.
  std::snprintf(cell, sizeof cell, "LOGO%02d", LogoCellNumber(home->GetLogo()));
  EXPECT_STREQ(logo->GetCellName(), cell);
  // The site is the home team's city.
  CityRecord city((int16_t)home->GetCityNumber());
  EXPECT_STREQ(CurrentGame->GetStadiumName(), city.GetStadiumName());
  EXPECT_EQ(CurrentGame->GetStadiumValue(), city.GetStadiumValue());
  EXPECT_EQ(text(kWeatherPopup, 45), city.GetStadiumName());
  // The picture holds the weather that was drawn, so it depends on the seed set in SetUp and may
  // change if random numbers are drawn in another order.
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_weather"));
}

// Here the side of a person has plans to choose while the league decides the rest, so the plans
// popup opens first. The test then walks through the other popups and checks what is held in each.
TEST_F(Pregame, ALeagueGameOpensOnThePlansWithEverySettingOfTheLeagueLocked) {
  CurrentGame->SetTeam(0, CurrentLeague->GetTeam(5));
  // 60 is beyond what the slider can show, which makes it visible whether the popup writes its own
  // value back into the game.
  CurrentGame->SetWind(60);
  leagueGame(1, 0);
  EXPECT_TRUE(visibleOnTop(kPlansPopup));
  EXPECT_TRUE(PregameButtonAnimating(kPlansButton));
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(105)->isVisible());
  EXPECT_TRUE(PregameSideLocal(0));
  EXPECT_FALSE(PregameSideLocal(1)) << "the computer's team";
  click(kPregameScreen, kWeatherButton);
  EXPECT_TRUE(visibleOnTop(kWeatherPopup));
  EXPECT_FALSE(visibleOnTop(kPlansPopup)) << "one popup at a time";
  EXPECT_TRUE(PregameButtonAnimating(kWeatherButton));
  EXPECT_FALSE(PregameButtonAnimating(kPlansButton));
  for (int n : {12, 13, 14, 63}) EXPECT_TRUE(locked(kWeatherPopup, n)) << n;
  EXPECT_EQ(CurrentGame->GetWind(), 60) << "the league's weather is kept";
  EXPECT_EQ(pos(kWeatherPopup, 12), 0) << "a wind past 45 shows as 1";
  EXPECT_EQ(text(kWeatherPopup, 24), "1");
  int conditions = CurrentGame->GetConditions();
  // The conditions run from 0 to 3 and their buttons from 1 to 4, so conditions 2 light button 3.
  EXPECT_TRUE(on(kWeatherPopup, conditions + 1));
  expectHeld(kWeatherPopup, {1, 2, 3, 4});
  // The month of the game's week.
  int year = CurrentLeague->GetYearCreated() + CurrentLeague->GetSeasonsPlayed();
  int month = ModuleCalender.GetDate(0, (int16_t)year, 3);
  // Button for each month number: 9 to 12 give 11, 7, 8 and 9, and 1 gives 10. A 0 marks a month
  // without a button, which is why the lookup is checked before it is used.
  const int buttons[13] = {0, 10, 0, 0, 0, 0, 0, 0, 0, 11, 7, 8, 9};
  ASSERT_GT(month, 0);
  ASSERT_NE(buttons[month], 0);
  EXPECT_TRUE(on(kWeatherPopup, buttons[month]));
  expectHeld(kWeatherPopup, {11, 7, 8, 9, 10});
  click(kWeatherPopup, 8);
  EXPECT_EQ(CurrentGame->GetWind(), 60) << "a month press changes nothing";
  click(kPregameScreen, kGameOptionsButton);
  expectHeld(kGameOptionsPopup, {1, 2, 3});
  expectHeld(kGameOptionsPopup, {4, 5});
  expectHeld(kGameOptionsPopup, {6, 7});
  click(kPregameScreen, kStadiumButton);
  EXPECT_TRUE(locked(kStadiumPopup, 52));
  click(kPregameScreen, kCoachingButton);
  // Buttons 7 to 12 belong to the road side, which the computer plays here, so they are held.
  // Buttons 1 to 6 belong to the person at home and stay free.
  expectHeld(kCoachingPopup, {7, 8, 9});
  expectHeld(kCoachingPopup, {10, 11, 12});
  for (int n : {1, 2, 3, 4, 5, 6}) EXPECT_FALSE(locked(kCoachingPopup, n)) << "the person's levels: " << n;
}

TEST_F(Pregame, TheWindMovesOnlyWithItsSlider) {
  exhibition(1, 2);
  CurrentGame->SetWind(60);
  CRequester* weather = PregamePopup(kWeatherPopup);
  auto* wind = static_cast<CSliderGadget*>(weather->findAnyGadget(12));
  // Positions start at 0, so each slider has an offset: 0 to 44 stands for winds 1 to 45, 0 to 94
  // for temperatures 11 to 105, and humidity is taken as it is.
  EXPECT_EQ(wind->getRange(), 44);
  EXPECT_EQ(static_cast<CSliderGadget*>(weather->findAnyGadget(13))->getRange(), 94);
  EXPECT_EQ(static_cast<CSliderGadget*>(weather->findAnyGadget(14))->getRange(), 100);
  EXPECT_EQ(CurrentGame->GetWind(), 60);
  // Setting the position stands for the drag, and the direct call of the handler for the event
  // that follows it. Position 9 becomes wind 10.
  wind->setPos(9);
  WeatherPopupHandler(12);
  EXPECT_EQ(CurrentGame->GetWind(), 10);
  EXPECT_EQ(text(kWeatherPopup, 24), "10");
  static_cast<CSliderGadget*>(weather->findAnyGadget(13))->setPos(0);
  WeatherPopupHandler(13);
  EXPECT_EQ(CurrentGame->GetTemp(), 11);
  static_cast<CSliderGadget*>(weather->findAnyGadget(14))->setPos(100);
  WeatherPopupHandler(14);
  EXPECT_EQ(CurrentGame->GetHumid(), 100);
  click(kWeatherPopup, 4);
  EXPECT_EQ(CurrentGame->GetConditions(), 3);
}

TEST_F(Pregame, AMonthButtonRollsTheWeatherAndIsUnselectedAgain) {
  exhibition(1, 2);
  for (int button : {11, 7, 8, 9, 10}) {
    // -40 lies far below the slider's lowest temperature, 11, so any other value afterwards shows
    // that the month button really drew new weather.
    CurrentGame->SetTemp(-40);
    click(kWeatherPopup, button);
    EXPECT_FALSE(on(kWeatherPopup, button)) << button;
    EXPECT_NE(CurrentGame->GetTemp(), -40) << button;
    // The slider has to follow the drawn weather with the same offset of 11: a temperature of 50
    // puts it at 39.
    EXPECT_EQ(pos(kWeatherPopup, 13), CurrentGame->GetTemp() - 11);
    EXPECT_TRUE(on(kWeatherPopup, CurrentGame->GetConditions() + 1));
  }
}

TEST_F(Pregame, AnEditedLeagueShowsTheGenericLogoInTheClubsColours) {
  exhibition(3, 7, kSetupExhibition, true);
  CRequester* s = GetHeadRequester();
  // Both clubs share the one generic cell. They differ only in the palette, which is filled from
  // each club's colours.
  EXPECT_STREQ(s->findAnyGadget(22)->getBitmap(0)->GetCellName(), "LOGO32");
  EXPECT_STREQ(s->findAnyGadget(23)->getBitmap(0)->GetCellName(), "LOGO32");
  // The home ramp of colour 0 starts at the club's colour.
  uint8_t colour[3];
  CurrentSetup->GetLeague(0)->GetTeam(3)->GetColor0(colour);
  const VOZ_RGB* pal = s->findAnyGadget(22)->getBitmap(0)->GetPaletteEntries();
  ASSERT_NE(pal, nullptr);
  // Colour parts are multiplied by 4 on the way into the palette, so a red of 40 becomes 160.
  // Entry 182 is the first of the ramp.
  EXPECT_EQ(pal[182].r, colour[0] * 4);
  EXPECT_EQ(pal[182].g, colour[1] * 4);
  EXPECT_EQ(pal[182].b, colour[2] * 4);
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_generic_logos"));
}

TEST_F(Pregame, AnAllStarGameShowsTheAllStarLogos) {
  // The league is marked as edited on purpose: the all-star logos must win over the generic one,
  // LOGO32.
  exhibition(1, 2, kSetupAllStar, true);
  CRequester* s = GetHeadRequester();
  EXPECT_TRUE(s->findAnyGadget(104)->isVisible());
  EXPECT_STREQ(s->findAnyGadget(22)->getBitmap(0)->GetCellName(), "LOGO30");
  EXPECT_STREQ(s->findAnyGadget(23)->getBitmap(0)->GetCellName(), "LOGO31");
}

TEST_F(Pregame, BackWithoutAPersonGoesToTheWeekScreen) {
  leagueGame(0, 0);
  EXPECT_FALSE(PregameSideLocal(0));
  EXPECT_FALSE(PregameSideLocal(1));
  click(kPregameScreen, kPregameBack);
  EXPECT_EQ(weekScreenShown, 1) << "two computer teams";
  exhibition(1, 2);
  // Cleared only after the screen has opened, so this also shows that Back looks at the game's
  // state when it is pressed.
  CurrentGame->SetGameSim(0);
  click(kPregameScreen, kPregameBack);
  EXPECT_EQ(weekScreenShown, 2) << "no person plays";
}

TEST_F(Pregame, JerseysAreAlwaysOpposite) {
  exhibition(1, 2);
  click(kPregameScreen, kGameOptionsButton);
  EXPECT_TRUE(visibleOnTop(kGameOptionsPopup));
  // Buttons 4 and 5 give the home side jersey 0 and 1, buttons 6 and 7 the same for the road side.
  // Pressing 6 sets road to 0 and so home to 1. The order makes each press change both sides,
  // starting from 0 and 1.
  struct Case {
    int button, home, road;
  } cases[] = {{5, 1, 0}, {4, 0, 1}, {6, 1, 0}, {7, 0, 1}};
  for (const Case& c : cases) {
    click(kGameOptionsPopup, c.button);
    EXPECT_EQ(CurrentGame->GetJersey(0), c.home) << c.button;
    EXPECT_EQ(CurrentGame->GetJersey(1), c.road) << c.button;
    EXPECT_TRUE(on(kGameOptionsPopup, c.home ? 5 : 4)) << c.button;
    EXPECT_TRUE(on(kGameOptionsPopup, c.road ? 7 : 6)) << c.button;
    EXPECT_FALSE(on(kGameOptionsPopup, c.home ? 4 : 5)) << c.button;
    EXPECT_FALSE(on(kGameOptionsPopup, c.road ? 6 : 7)) << c.button;
  }
  click(kGameOptionsPopup, 1);
  EXPECT_EQ(CurrentGame->GetQtrLength(), 0);
  // Reopening keeps what was chosen.
  click(kPregameScreen, kWeatherButton);
  click(kPregameScreen, kGameOptionsButton);
  EXPECT_EQ(CurrentGame->GetQtrLength(), 0);
  EXPECT_EQ(CurrentGame->GetJersey(0), 0);
  EXPECT_TRUE(on(kGameOptionsPopup, 1));
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_options"));
}

TEST_F(Pregame, TheCoachingLevelsGoIntoTheSetUpAndTheGame) {
  exhibition(1, 2);
  click(kPregameScreen, kCoachingButton);
  EXPECT_TRUE(visibleOnTop(kCoachingPopup));
  // The twelve buttons form four groups of three: play calling and action for home, then the same
  // for road. The value is the place in the group, so button 12, the last of 10 to 12, gives road
  // action 2.
  struct Case {
    int button, side;
    bool action;
    int value;
  } cases[] = {{3, 0, false, 2}, {5, 0, true, 1}, {7, 1, false, 0}, {12, 1, true, 2}};
  for (const Case& c : cases) {
    click(kCoachingPopup, c.button);
    if (c.action) {
      EXPECT_EQ(CurrentSetup->GetAction(c.side), c.value) << c.button;
      EXPECT_EQ(CurrentGame->GetArcadeMode(c.side), c.value) << c.button;
    } else {
      EXPECT_EQ(CurrentSetup->GetPlayCall(c.side), c.value) << c.button;
      EXPECT_EQ(CurrentGame->GetPlayCallingMode(c.side), c.value) << c.button;
    }
  }
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_coaching"));
}

TEST_F(Pregame, AnotherStadiumBecomesTheSite) {
  exhibition(1, 2);
  click(kPregameScreen, kStadiumButton);
  EXPECT_TRUE(visibleOnTop(kStadiumPopup));
  auto* list = static_cast<CListGadget*>(gadget(kStadiumPopup, 52));
  ASSERT_GT(list->getCount(), 2);
  auto* selected = static_cast<CityData*>(list->getItemData(list->getCurSel()));
  EXPECT_EQ(selected->number, CurrentLeague->GetTeam(1)->GetCityNumber()) << "the home team's city first";
  // Takes a row other than the selected one, so that the choice is a real change whichever city
  // the home team has.
  int row = list->getCurSel() == 0 ? 1 : 0;
  auto* chosen = static_cast<CityData*>(list->getItemData(row));
  list->setCurSel(row);
  StadiumPopupHandler(52);
  CityRecord city(chosen->number);
  EXPECT_STREQ(CurrentGame->GetStadiumName(), city.GetStadiumName());
  EXPECT_EQ(CurrentGame->GetStadiumValue(), city.GetStadiumValue());
  // The set-up keeps the city's number while the game holds the stadium's name and value, so both
  // have to be updated by the one choice.
  EXPECT_EQ(CurrentSetup->GetCityNumber(), chosen->number);
  EXPECT_EQ(text(kStadiumPopup, 57), city.GetStadiumName());
  char cell[16];
  std::snprintf(cell, sizeof cell, "STAD%02d", city.GetStadiumValue());
  EXPECT_STREQ(gadget(kStadiumPopup, 53)->getBitmap(0)->GetCellName(), cell);
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_stadium"));
}

TEST_F(Pregame, APlanChosenGoesToTheShownSide) {
  exhibition(1, 2);
  click(kPregameScreen, kPlansButton);
  EXPECT_TRUE(visibleOnTop(kPlansPopup));
  EXPECT_EQ(PregamePlansSide(), 0);
  EXPECT_EQ(text(kPlansPopup, 13), CurrentLeague->GetTeam(1)->GetCity());
  EXPECT_EQ(text(kPlansPopup, 14), "OFF1.PRF");
  EXPECT_EQ(text(kPlansPopup, 19), "DEF.PLN");
  // Only the arrow leading to the other side is shown: 24 while home is displayed, 23 being
  // hidden. Pressing 24 below moves the popup to side 1.
  EXPECT_TRUE(gadget(kPlansPopup, 24)->isVisible());
  EXPECT_TRUE(gadget(kPlansPopup, 23)->isHidden());
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_plans"));
  // The copy under a new name goes into the test's own folder, so the chooser has an entry that
  // neither side uses yet.
  std::filesystem::copy_file(RIDGEBACK_RUN_DIR "/OFF2.PRF", file("MINE.PRF"));
  click(kPlansPopup, 24);
  EXPECT_EQ(PregamePlansSide(), 1);
  click(kPlansPopup, 16);
  ASSERT_EQ(top()->getId(), kPlanChooserPopup);
  // The row is looked up by file name because its position depends on what else the folder holds.
  int row = frontendtest::rowOfFile(PlanChooserEntries(), "MINE.PRF");
  ASSERT_GE(row, 0);
  static_cast<CListGadget*>(top()->findAnyGadget(1))->setCurSel(row);
  click(kPlanChooserPopup, 8);
  EXPECT_EQ(PlanChooserPopup(), nullptr);
  // Gadget 16 stands for the second offensive profile, index 1, of the side shown. Side 1 was
  // shown, so side 0 must still have its old file.
  EXPECT_STREQ(CurrentGame->GetOffProfile(1, 1)->GetName(), "MINE.PRF");
  EXPECT_STREQ(CurrentGame->GetOffProfile(0, 1)->GetName(), "OFF2.PRF") << "the other side keeps its own";
  EXPECT_EQ(text(kPlansPopup, 16), "MINE.PRF");
}

TEST_F(Pregame, InProfileStandsForAPlanInsideTheProfile) {
  exhibition(1, 2);
  std::string bytes = ridgeback::test::readFile(RIDGEBACK_RUN_DIR "/OFF1.PRF");
  // Even (offensive) with the value-2 bit.
  bytes.resize((bytes.size() & ~3u) + 2);
  ridgeback::test::writeFile(file("BOTH.PRF"), bytes);
  // The profile is swapped before the plans popup is opened, because the texts are read from the
  // game when it is shown.
  CurrentGame->GetOffProfile(0, 0)->SetPath(dir_.c_str());
  CurrentGame->GetOffProfile(0, 0)->SetName("BOTH.PRF");
  click(kPregameScreen, kPlansButton);
  EXPECT_EQ(text(kPlansPopup, 15), kInProfileText);
  EXPECT_EQ(text(kPlansPopup, 19), "DEF.PLN");
}

// Makes a choice in the weather, stadium, coaching and options popups, presses Play and reads back
// the file written for the game. The values avoid the starting ones where possible, so that a
// choice not handed over is noticed.
TEST_F(Pregame, PlayHandsOverEveryChoice) {
  exhibition(1, 2);
  CRequester* weather = PregamePopup(kWeatherPopup);
  // Position 21 must arrive as wind 22, and below, 30 as temperature 41 and 55 as humidity 55.
  static_cast<CSliderGadget*>(weather->findAnyGadget(12))->setPos(21);
  WeatherPopupHandler(12);
  static_cast<CSliderGadget*>(weather->findAnyGadget(13))->setPos(30);
  WeatherPopupHandler(13);
  static_cast<CSliderGadget*>(weather->findAnyGadget(14))->setPos(55);
  WeatherPopupHandler(14);
  click(kWeatherPopup, 3);
  click(kPregameScreen, kStadiumButton);
  auto* list = static_cast<CListGadget*>(gadget(kStadiumPopup, 52));
  int row = list->getCurSel() == 0 ? 1 : 0;
  CityRecord city(static_cast<CityData*>(list->getItemData(row))->number);
  list->setCurSel(row);
  StadiumPopupHandler(52);
  click(kPregameScreen, kCoachingButton);
  click(kCoachingPopup, 3);
  click(kCoachingPopup, 5);
  click(kCoachingPopup, 8);
  click(kCoachingPopup, 12);
  click(kPregameScreen, kGameOptionsButton);
  click(kGameOptionsPopup, 2);
  click(kGameOptionsPopup, 6);
  // The name is set straight in the game, without the chooser. It comes out as the fourth of the
  // road side's plan names, index 3.
  CurrentGame->GetDefPlan(1, 0)->SetName("MINE.PLN");
  // No gadget here sets the wind's direction, so the value is read just before Play and compared
  // with the one in the file.
  int windDirection = CurrentGame->GetWindDir();
  click(kPregameScreen, kPregamePlay);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, kExitExhibition);
  GameIn g;
  // An ASSERT, since each check below reads the structure this call fills.
  ASSERT_TRUE(ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.gdi.side[0].teamId, 1);
  EXPECT_EQ(g.gdi.side[1].teamId, 2);
  EXPECT_EQ(g.gdi.wind, 22);
  EXPECT_EQ(g.gdi.windDir, windDirection);
  EXPECT_EQ(g.gdi.temp, 41);
  EXPECT_EQ(g.gdi.humid, 55);
  EXPECT_EQ(g.gdi.conditions, 2);
  EXPECT_EQ(g.gdi.qtrLength, 1);
  EXPECT_EQ(g.gdi.side[0].jersey, 1);
  EXPECT_EQ(g.gdi.side[1].jersey, 0);
  EXPECT_EQ(g.gdi.side[0].playCalling, 2);
  EXPECT_EQ(g.gdi.side[0].arcade, 1);
  EXPECT_EQ(g.gdi.side[1].playCalling, 1);
  EXPECT_EQ(g.gdi.side[1].arcade, 2);
  EXPECT_EQ(g.gdi.side[1].planName[3], "MINE.PLN");
  EXPECT_EQ(g.gdi.side[0].planName[0], "OFF1.PRF");
  EXPECT_EQ(g.std.stadiumName, city.GetStadiumName());
  EXPECT_EQ(g.std.stadiumValue, city.GetStadiumValue());
  EXPECT_EQ(g.std.stadiumType, city.GetStadiumType());
}

TEST_F(Pregame, ThePlayEditorsRoundTripKeepsTheChoices) {
  exhibition(4, 9);
  click(kPregameScreen, kCoachingButton);
  click(kCoachingPopup, 2);
  click(kCoachingPopup, 6);
  click(kPregameScreen, kGameOptionsButton);
  click(kGameOptionsPopup, 2);
  click(kGameOptionsPopup, 5);
  click(kPregameScreen, kStadiumButton);
  auto* list = static_cast<CListGadget*>(gadget(kStadiumPopup, 52));
  int row = list->getCurSel() == 0 ? 1 : 0;
  auto* chosen = static_cast<CityData*>(list->getItemData(row));
  // The number and, below, the stadium's name are copied out, because the list's data and the game
  // do not survive the shutdown and the delete further down.
  int cityNumber = chosen->number;
  list->setCurSel(row);
  StadiumPopupHandler(52);
  std::string stadium = CurrentGame->GetStadiumName();
  click(kPregameScreen, kPlansButton);
  // Button 22 of the plans popup leaves for the play editor. The choices are put into files first,
  // as the module ends here.
  click(kPlansPopup, 22);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 5);
  EXPECT_TRUE(platform::fileExists("editor.in"));
  EXPECT_TRUE(platform::fileExists("exb"));
  // The play editor returns at once; the front end is loaded afresh.
  ModuleShutdown(0);
  delete CurrentGame;
  CurrentGame = nullptr;
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  // This flag tells the next start that the play editor has just ended, which sends it to this
  // screen and not to the main menu.
  GlueApp.SetExitFlag(kExitPlayEditor);
  enter();
  ASSERT_EQ(head(), kPregameScreen);
  // The file is used up by the return, so a later start cannot pick up old choices from it.
  EXPECT_FALSE(platform::fileExists("editor.in"));
  EXPECT_EQ(CurrentGame->GetTeam(0)->GetId(), 4);
  EXPECT_EQ(CurrentGame->GetTeam(1)->GetId(), 9);
  EXPECT_EQ(CurrentGame->GetPlayCallingMode(0), 1);
  EXPECT_EQ(CurrentGame->GetArcadeMode(0), 2);
  EXPECT_EQ(CurrentGame->GetQtrLength(), 1);
  EXPECT_EQ(CurrentGame->GetJersey(0), 1);
  EXPECT_EQ(CurrentGame->GetJersey(1), 0);
  EXPECT_EQ(CurrentGame->GetStadiumName(), stadium);
  EXPECT_EQ(CurrentSetup->GetCityNumber(), cityNumber);
  EXPECT_EQ(text(kPregameScreen, 60), CurrentGame->GetTeam(0)->GetCity());
  LeaveModule();
}

TEST_F(Pregame, ADamagedOrMissingEditorFileIsToldAndTheMainMenuOpens) {
  // SetUp has already started the module, so it is ended here before enter starts it again as a
  // return from the play editor.
  ModuleShutdown(0);
  delete CurrentGame;
  CurrentGame = nullptr;
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  struct Case {
    const char* what;
    bool present;
  } cases[] = {{"cut short", true}, {"missing", false}};
  for (const Case& c : cases) {
    // Five bytes only: a four-letter tag and one byte after it, so reading has to stop before any
    // choice is found.
    if (c.present)
      ridgeback::test::writeFile(file("editor.in"), "EDI:\x10");
    else
      platform::removeFile("editor.in");
    // Set anew in each round, so both cases start as a return from the editor.
    GlueApp.SetExitFlag(kExitPlayEditor);
    // The boxes are counted beforehand and the difference checked, so each case must bring exactly
    // one message, whatever was shown before.
    size_t before = boxes();
    enter();
    EXPECT_EQ(head(), kMainMenu) << c.what;
    EXPECT_EQ(boxes(), before + 1) << c.what;
    LeaveModule();
  }
}

TEST_F(Pregame, BackWithAPersonGoesToTheControllers) {
  // One side played by a person is enough for Back to lead to the controllers, though the other
  // belongs to the computer.
  leagueGame(1, 0);
  click(kPregameScreen, kPregameBack);
  EXPECT_EQ(weekScreenShown, 0);
  EXPECT_EQ(head(), kControllerScreen);
  // The controller screen of the first round is freed, so that the check after the second press is
  // not met by one left over.
  FreeControllerSetup();
  exhibition(1, 2);
  click(kPregameScreen, kPregameBack);
  EXPECT_EQ(head(), kControllerScreen);
}
