// The options screen: what "Setup.ini" gives it, its pages and their
// buttons, the volumes that act at once and come back on cancel, the
// default league and team, and what confirm writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "vosk/startup/display.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "options.h"
#include "sound/music.h"
#include "sound/waves.h"
#include "frontframe/display_routines.h"
#include "league_chooser.h"
#include "ui/fx.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Runs the options screen by pressing its gadgets by number, then compares the settings copy, the
// gadgets and the text of "Setup.ini". A test calls ini() before open(), because the screen reads
// its values as it opens. SetUp starts the module and sets the draw type to full screen, and tests
// about display mode or drawn frames set it again themselves. TearDown cancels a screen still open
// before the module and the music object go.
class Options : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    drawType_ = iDrawType;
    // As full screen, which a fresh "Setup.ini" asks for: a confirm then
    // changes no display mode.
    iDrawType = 2;
    // The host's music object, as the chain makes it.
    if (!AMusic) AMusic = ownMusic_ = new Music;
  }
  void TearDown() override {
    // Cancel goes through the screen's own way out, which stops its animation and puts the volumes
    // back while the music object still exists.
    if (CurrentOptions()) click(kOptionsScreen, 6);
    iDrawType = drawType_;
    Concourse::TearDown();
    // A music object that was there before the test is left alone. One made here is stopped before
    // it is deleted, and the global is cleared with it.
    if (ownMusic_) {
      Music::DoMusic(0);
      delete ownMusic_;
      AMusic = ownMusic_ = nullptr;
    }
  }
  Music* ownMusic_ = nullptr;
  int32_t drawType_ = 0;
  // Writing the file is not enough: Settings is pointed at it again so that it takes up the new
  // text.
  void ini(const std::string& text) {
    ridgeback::test::writeFile(file("Setup.ini"), text);
    Settings.InitializeFile("Setup.ini");
  }
  // Reads the file itself and not through Settings, so tests can check the order and spelling of
  // the keys.
  std::string iniText() {
    std::ifstream in(file("Setup.ini"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The marker tells a key that is missing from one that is stored empty.
  std::string key(const char* section, const char* k) {
    char v[256];
    Settings.GetString(section, k, "<absent>", v, sizeof v);
    return v;
  }
  CRequester* popup(int number) { return requester(number); }
  CGadget* gadget(int r, int number) { return gadgetOf(r, number); }
  std::string text(int r, int number) { return textOf(r, number); }
  // Gives -1 for a missing gadget or one that is no slider, so that it cannot pass for a slider at
  // 0.
  int pos(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isSlider() ? static_cast<CSliderGadget*>(g)->getPos() : -1;
  }
  bool visible(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isVisible();
  }
  bool on(int requester, int number) {
    CGadget* g = gadget(requester, number);
    return g && g->isToggled();
  }
  // Moves the slider by presses on its arrow (first the one to the left).
  void moveSlider(int requester, int leftArrow, int steps) {
    // The right arrow's number is one above the left one's: -4 steps at 401 press 401 four times,
    // and 2 steps at 404 press 405 twice.
    int arrow = steps < 0 ? leftArrow : leftArrow + 1;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) click(requester, arrow);
  }
  // A failed ASSERT leaves this helper but not the test that called it.
  void open() {
    OptionsScreen();
    ASSERT_EQ(head(), kOptionsScreen);
    ASSERT_NE(CurrentOptions(), nullptr);
  }
};

// The arrows of the sliders: music 27 (401, 402), sound 142 (404, 405);
// play-by-play 71 (401, 402), arcade sound 75 (404, 405).
constexpr int kMusicLeft = 401, kSoundLeft = 404;

}  // namespace

TEST_F(Options, TheMainMenusButtonOpensItOnTheGeneralPage) {
  ini("");
  iDrawType = drawType_;  // the headless window presents its frames
  MainMenuScreen();
  click(kMainMenu, 59);
  ASSERT_EQ(head(), kOptionsScreen);
  CRequester* base = GetHeadRequester();
  // These are hidden while the screen is built, so finding them visible shows that the slide and
  // the reveal have brought them in.
  for (int n : {1, 22, 23, 6, 7}) EXPECT_TRUE(base->findAnyGadget((int16_t)n)->isVisible()) << n;
  EXPECT_TRUE(base->findAnyGadget(2)->isHidden()) << "the two-player title";
  EXPECT_TRUE(base->findAnyGadget(14)->isHidden()) << "its animation draws it";
  EXPECT_EQ(text(kOptionsScreen, 5), "1.08");
  EXPECT_EQ(base->findAnyGadget(5)->getFont(), 1);
  EXPECT_TRUE(on(kOptionsScreen, 23));
  ASSERT_NE(popup(kOptionsGeneral), nullptr);
  EXPECT_TRUE(popup(kOptionsGeneral)->isVisible());
  // The arcade page is not made until its button is first pressed.
  EXPECT_EQ(popup(kOptionsArcade), nullptr);
  // With an empty "Setup.ini" the web-page choice is off, and refreshGeneral enables gadget 10
  // while that choice is on.
  EXPECT_FALSE(gadget(kOptionsGeneral, 10)->isEnabled()) << "the page-style screen is not in the program yet";
  EXPECT_TRUE(golden::PresentedFrameMatches("options_general"));
}

// Its animation draws from the screen's gadgets: once they are gone, with
// the screen left or the module shut down, no tick of it may come.
TEST_F(Options, ItsAnimationStopsWithTheScreenItDrawsFrom) {
  ini("");
  struct Case {
    const char* what;
    void (*leave)();
    bool moduleGone;
  };
  // Neither way out presses cancel or confirm, so freeScreen has not run when the screen goes.
  const Case cases[] = {
      {"the main menu opened over it", [] { MainMenuScreen(); }, false},
      {"the module shut down", [] { ModuleShutdown(0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    ASSERT_GT(CFXTimer::registered(), 0) << "the animation runs";
    c.leave();
    // The count is checked for the shutdown alone; for the main menu the test relies on the wait
    // below.
    if (c.moduleGone) { EXPECT_EQ(CFXTimer::registered(), 0); }
    // Well past its next due time, with the loop pumped.
    for (int i = 0; i < 5; ++i) {
      // Five rounds make 750 milliseconds. A timer still running would tick in that time and draw
      // from gadgets that are gone.
      Sleep(150);
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    if (c.moduleGone) {
      // The module has been shut down, so the game object is cleared away and the module started
      // again before the screen can be opened.
      delete CurrentGame;
      CurrentGame = nullptr;
      startModule();
    }
    // Opened again, the screen lets go of the stopped timer and starts its own.
    open();
    EXPECT_GT(CFXTimer::registered(), 0);
    click(kOptionsScreen, 6);  // cancel
  }
}

TEST_F(Options, AFreshSetupIniShowsTheDefaultsInUse) {
  ini("");
  iDrawType = drawType_;
  open();
  OptionSettings& s = *CurrentOptions();
  EXPECT_EQ(text(kOptionsGeneral, 3), "Basic");
  EXPECT_EQ(text(kOptionsGeneral, 5), "Basic");
  EXPECT_EQ(text(kOptionsGeneral, 7), "15 Minutes");
  EXPECT_EQ(text(kOptionsGeneral, 8), "Light");
  EXPECT_EQ(text(kOptionsGeneral, 9), "Full Screen");
  // The gadget shown for "on" is visible in each pair and its partner in the next line is not: 31
  // with 38, up to 36 with 43, and 171 with 172 for the effects.
  for (int n : {31, 32, 33, 34, 35, 36, 171}) EXPECT_TRUE(visible(kOptionsGeneral, n)) << n;
  for (int n : {38, 39, 40, 41, 42, 43, 172}) EXPECT_FALSE(visible(kOptionsGeneral, n)) << n;
  EXPECT_TRUE(on(kOptionsGeneral, 115));
  EXPECT_FALSE(on(kOptionsGeneral, 116));
  EXPECT_FALSE(on(kOptionsGeneral, 117));
  // The music's and the action game's own readers' defaults.
  EXPECT_EQ(pos(kOptionsGeneral, 27), 5);
  // An absent Sound key counts as on, so the volume's own default of 4 is used and not 0.
  EXPECT_EQ(pos(kOptionsGeneral, 142), 4);
  EXPECT_EQ(s.defaultTeam, 1);
  click(kOptionsScreen, 22);
  ASSERT_NE(popup(kOptionsArcade), nullptr);
  EXPECT_TRUE(popup(kOptionsArcade)->isVisible());
  // Changing pages hides the general page but keeps it, which is why it can still be looked up
  // here.
  EXPECT_TRUE(popup(kOptionsGeneral)->isHidden());
  EXPECT_TRUE(on(kOptionsArcade, 83));
  EXPECT_TRUE(on(kOptionsArcade, 85)) << "an absent wave set reads 11";
  EXPECT_TRUE(on(kOptionsArcade, 87));
  EXPECT_EQ(pos(kOptionsArcade, 71), 3);
  EXPECT_EQ(pos(kOptionsArcade, 75), 2);
  EXPECT_TRUE(golden::PresentedFrameMatches("options_arcade"));
  click(kOptionsScreen, 23);
  EXPECT_TRUE(popup(kOptionsGeneral)->isVisible());
  EXPECT_TRUE(popup(kOptionsArcade)->isHidden());
}

TEST_F(Options, TextsAreReadExactlyAndUnknownOnesFallBack) {
  // Several words are in the wrong case on purpose: Music=on, Screen=window, PlayCall=basic,
  // Jersey=dark and Fumbles=on. They show that reading is exact to the letter.
  ini("[Shell]\r\nMusic=on\r\nMusicVol=2\r\nSound=On\r\nSoundVol=1\r\n"
      "[Overall]\r\nScreen=window\r\nAniFX=Off\r\nDefaultTeam=7\r\n"
      "[GroundRules]\r\nPlayCall=basic\r\nAction=Standard\r\nQtrLen=12Min\r\nJersey=dark\r\nFumbles=on\r\n"
      "Penalties=Off\r\n[Arcade]\r\nVCRClips=Scoring\r\nAudioPBP=Off\r\nAudioPBPVol=5\r\nSound=22\r\nAnims=16\r\n"
      "[Printing]\r\nPrinter=Off\r\nHtml=On\r\n");
  open();
  const OptionSettings& s = *CurrentOptions();
  // The stored MusicVol=2 is not used, because "on" does not match "On".
  EXPECT_EQ(s.musicVolume, 0) << "only \"On\" turns it on";
  EXPECT_EQ(s.soundVolume, 1);
  EXPECT_EQ(s.windowed, 0);
  EXPECT_EQ(s.reqEffects, 0);
  // Kept because the current league has at least seven teams; without a league it would be 1.
  EXPECT_EQ(s.defaultTeam, 7);
  EXPECT_EQ(s.playCall, 2) << "an unknown level is Advanced";
  EXPECT_EQ(s.action, 1);
  EXPECT_EQ(s.qtrLen, 1);
  EXPECT_EQ(s.jerseyDark, 0);
  EXPECT_EQ(s.fumbles, 0);
  EXPECT_EQ(s.penalties, 0);
  EXPECT_EQ(s.fatigue, 1);
  EXPECT_EQ(s.vcrClips, 1);
  // AudioPBP=Off wins over the stored volume of 5.
  EXPECT_EQ(s.playByPlayVolume, 0);
  EXPECT_EQ(s.arcadeSound, 22);
  EXPECT_EQ(s.anims, 16);
  EXPECT_EQ(s.toPrinter, 0);
  EXPECT_EQ(s.toHtml, 1);
  EXPECT_EQ(text(kOptionsGeneral, 3), "Advanced");
  EXPECT_EQ(text(kOptionsGeneral, 7), "12 Minutes");
  // Gadget 40 is the one shown while fumbles are off, the partner of 33.
  EXPECT_TRUE(visible(kOptionsGeneral, 40)) << "fumbles off";
  EXPECT_TRUE(visible(kOptionsGeneral, 172)) << "effects off";
  EXPECT_TRUE(gadget(kOptionsGeneral, 10)->isEnabled()) << "the web-page styles while reports go to web pages";
}

TEST_F(Options, CancelPutsTheVolumesAndEffectsBack) {
  ini("[Shell]\r\nMusic=On\r\nMusicVol=4\r\nSoundVol=3\r\n");
  // Brings the music and sound to the values in the file first, so that what cancel restores can
  // be compared with a known state.
  AMusic->SetEnable(1);
  AMusic->SetVolume(4);
  SetSoundVolume(3);
  open();
  LONG soundAtOpen = GetCommonSoundVolume();
  // Four steps down from 4 reach 0, which must disable the music and not just make it quiet.
  moveSlider(kOptionsGeneral, kMusicLeft, -4);
  EXPECT_EQ(pos(kOptionsGeneral, 27), 0);
  EXPECT_EQ(CurrentOptions()->musicVolume, 0);
  EXPECT_EQ(AMusic->GetEnable(), 0) << "at once";
  // Two steps up from 3 reach 5, the top of the range.
  moveSlider(kOptionsGeneral, kSoundLeft, 2);
  EXPECT_EQ(CurrentOptions()->soundVolume, 5);
  EXPECT_NE(GetCommonSoundVolume(), soundAtOpen) << "at once";
  click(kOptionsGeneral, 171);
  EXPECT_EQ(fReqFXOn, 0) << "at once";
  EXPECT_TRUE(visible(kOptionsGeneral, 172));
  // Taken after the changes and just before cancel, so a write during cancel would show as a
  // difference.
  std::string before = iniText();
  click(kOptionsScreen, 6);
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_EQ(CurrentOptions(), nullptr);
  EXPECT_EQ(AMusic->GetEnable(), 1);
  // The level is back along with the enabled state, since cancel applies the 4 noted at opening.
  EXPECT_EQ(AMusic->GetVolume(), 4);
  EXPECT_EQ(fReqFXOn, 1);
  EXPECT_EQ(GetCommonSoundVolume(), soundAtOpen);
  EXPECT_EQ(iniText(), before) << "nothing written";
}

TEST_F(Options, ConfirmAtMusicZeroWritesOffAndKeepsTheVolume) {
  ini("[Shell]\r\nMusic=On\r\nMusicVol=4\r\n");
  open();
  // Down from 4 to 0, so confirm has an off music to write.
  moveSlider(kOptionsGeneral, kMusicLeft, -4);
  click(kOptionsScreen, 7);
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_EQ(key("Shell", "Music"), "Off");
  // The old level stays in the file, as writeVolume skips the volume key when the value is 0.
  EXPECT_EQ(key("Shell", "MusicVol"), "4");
  EXPECT_EQ(AMusic->GetEnable(), 0);
}

TEST_F(Options, TheArcadeDefaultsDifferFromAnAbsentKeyAndTheGeneralOnesLeaveThemAlone) {
  // Each arcade value differs from its default, so a general reset that touched one of them would
  // be seen.
  ini("[Arcade]\r\nAnims=16\r\nSound=11\r\nAudioPBPVol=1\r\nSoundVol=5\r\nVCRClips=All\r\n");
  open();
  click(kOptionsGeneral, 12);
  // The reference stays good across the change of page, because the settings live until the screen
  // is closed.
  const OptionSettings& s = *CurrentOptions();
  EXPECT_EQ(s.anims, 16);
  EXPECT_EQ(s.arcadeSound, 11);
  EXPECT_EQ(s.playByPlayVolume, 1);
  EXPECT_EQ(s.arcadeSoundVolume, 5);
  EXPECT_EQ(s.vcrClips, 2);
  // The reset gives 3, not the 5 an absent key reads as. Sound is 4 in both cases.
  EXPECT_EQ(s.musicVolume, 3);
  EXPECT_EQ(s.soundVolume, 4);
  click(kOptionsScreen, 22);
  click(kOptionsArcade, 70);
  EXPECT_EQ(s.anims, 8);
  // The reset gives 22, where an absent key reads as 11.
  EXPECT_EQ(s.arcadeSound, 22);
  EXPECT_EQ(s.playByPlayVolume, 4);
  EXPECT_EQ(s.arcadeSoundVolume, 3);
  EXPECT_EQ(s.vcrClips, 0);
  EXPECT_TRUE(on(kOptionsArcade, 86));
  EXPECT_TRUE(on(kOptionsArcade, 83));
  EXPECT_TRUE(on(kOptionsArcade, 87));
  EXPECT_EQ(pos(kOptionsArcade, 71), 4);
}

TEST_F(Options, EveryValueChangedIsWrittenInOrderAndReadBack) {
  ini("");
  open();
  // Two presses of 3 go from Basic to Advanced and one of 5 gives Standard. One press of 7 wraps
  // from 15 minutes to 6, 8 gives Dark and 9 gives Window.
  for (int n : {3, 3, 5, 7, 8, 9}) click(kOptionsGeneral, n);
  // Turns off fatigue, fumbles and the clock rule and leaves the other three on, so a mix-up of
  // neighbouring rules would show.
  for (int n : {31, 33, 36}) click(kOptionsGeneral, n);
  click(kOptionsGeneral, 171);
  click(kOptionsGeneral, 115);
  click(kOptionsGeneral, 116);
  click(kOptionsGeneral, 117);
  // Music goes from 5 to 3 and sound from 4 to 3.
  moveSlider(kOptionsGeneral, kMusicLeft, -2);
  moveSlider(kOptionsGeneral, kSoundLeft, -1);
  click(kOptionsScreen, 22);
  click(kOptionsArcade, 84);
  click(kOptionsArcade, 86);
  click(kOptionsArcade, 89);
  // The arcade sliders use the same arrow numbers on their own page: play-by-play goes from 3 to 4
  // and arcade sound from 2 to 4.
  moveSlider(kOptionsArcade, kMusicLeft, 1);
  moveSlider(kOptionsArcade, kSoundLeft, 2);
  click(kOptionsScreen, 7);
  // The file started empty, so its order comes from the order of the writes in Save. Keys written
  // later, such as Screen and AniFX, join the section that is already there.
  EXPECT_EQ(iniText(),
            "[Overall]\r\nDefaultTeam=1\r\nScreen=Window\r\nAniFX=Off\r\n\r\n"
            "[Shell]\r\nMusic=On\r\nMusicVol=3\r\nSound=On\r\nSoundVol=3\r\n\r\n"
            "[Arcade]\r\nAnims=16\r\nSound=22\r\nAudioPBP=On\r\nAudioPBPVol=4\r\nSoundVol=4\r\nVCRClips=All\r\n\r\n"
            "[GroundRules]\r\nPlayCall=Advanced\r\nAction=Standard\r\nQtrLen=6Min\r\nJersey=Dark\r\n"
            "Fatigue=Off\r\nInjuries=On\r\nFumbles=Off\r\nIntercept=On\r\nPenalties=On\r\nClock40=Off\r\n\r\n"
            "[Printing]\r\nPrinter=Off\r\nFile=On\r\nHtml=On\r\n");
  EXPECT_EQ(fChangeModes, 1) << "full screen to window";
  fChangeModes = 0;
  // A second opening shows what was written.
  open();
  const OptionSettings& s = *CurrentOptions();
  EXPECT_EQ(s.playCall, 2);
  EXPECT_EQ(s.action, 1);
  EXPECT_EQ(s.qtrLen, 0);
  EXPECT_EQ(s.jerseyDark, 1);
  EXPECT_EQ(s.windowed, 1);
  // Each value is 0 or 1, so a sum of 0 means all three are off, and 3 in the next line means all
  // are on.
  EXPECT_EQ(s.fatigue + s.fumbles + s.clock40, 0);
  EXPECT_EQ(s.injuries + s.interceptions + s.penalties, 3);
  EXPECT_EQ(s.reqEffects, 0);
  EXPECT_EQ(s.musicVolume, 3);
  EXPECT_EQ(s.soundVolume, 3);
  EXPECT_EQ(s.anims, 16);
  EXPECT_EQ(s.arcadeSound, 22);
  EXPECT_EQ(s.vcrClips, 2);
  EXPECT_EQ(s.playByPlayVolume, 4);
  EXPECT_EQ(s.arcadeSoundVolume, 4);
  EXPECT_EQ(s.toPrinter, 0);
  EXPECT_EQ(s.toFile + s.toHtml, 2);
  EXPECT_EQ(text(kOptionsGeneral, 9), "Window");
}

TEST_F(Options, OnlyAChangeOfDisplayModeRestartsTheFrontEnd) {
  // The screen starts at full screen each time. With draw type 2, one press asks for a window and
  // so a change, while two presses return to full screen. With draw type 0, no press already means
  // a change, and one press matches the window in use.
  struct Case {
    int drawType;
    int presses;
    int changes;
  } cases[] = {{2, 1, 1}, {2, 2, 0}, {2, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    ini("");
    // Set before opening and confirming, since Save compares the choice with this value.
    iDrawType = c.drawType;
    fChangeModes = 0;
    open();
    for (int i = 0; i < c.presses; ++i) click(kOptionsGeneral, 9);
    click(kOptionsScreen, 7);
    EXPECT_EQ(fChangeModes, c.changes) << c.drawType << " " << c.presses;
    if (c.changes) {
      EXPECT_TRUE(endAsked()) << "the main menu ends the module";
      EXPECT_EQ(fChangeModes, 1);
    } else {
      EXPECT_EQ(head(), kMainMenu);
    }
    // A case that changes the mode asks the module to end, so both marks are cleared before the
    // next case opens the screen.
    GlueApp.SetExitFlag(0);
    fExitting = 0;
  }
}

TEST_F(Options, ALeagueNotReadyIsRefusedAndTheRestSaved) {
  ini("");
  leaguetest::LeagueShape shape;
  // Both values are needed for the refusal: a stage below 9 and no season played.
  shape.stage = 3;
  shape.seasons = 0;
  shape.seed = 5;
  leaguetest::writeLeague(dir_, "FRESH", shape);
  std::string qsBefore = ridgeback::test::readFile(file("qs.cfg"));
  open();
  auto* fresh = new League();
  ASSERT_EQ(fresh->ReadLeagueChecked(dir_.c_str(), "FRESH", 2), 0);
  // Hands the league over directly without the chooser. The settings own it from here, so the test
  // must not delete it.
  CurrentOptions()->SetLeague(fresh, 1);
  // Gives the test an ordinary setting to look for, to prove that the refused league does not stop
  // the other writes.
  click(kOptionsGeneral, 8);
  size_t before = boxes();
  click(kOptionsScreen, 7);
  // Exactly one box: the refusal, with no second one about a failed write.
  ASSERT_EQ(boxes(), before + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(),
            std::string(kDefaultLeagueCaption) + ": " + kDefaultLeagueNotReady);
  EXPECT_EQ(ridgeback::test::readFile(file("qs.cfg")), qsBefore);
  EXPECT_EQ(key("GroundRules", "Jersey"), "Dark");
  EXPECT_EQ(head(), kMainMenu);
}

TEST_F(Options, TheChosenLeagueBecomesTheDefaultAndASmallerOneResetsTheTeam) {
  ini("[Overall]\r\nDefaultTeam=20\r\n");
  EnsureQuickStartLeague();
  // The test needs a current league that has a team 20, or the fall back to 1 would already happen
  // at opening.
  ASSERT_GE(TeamsForSize(CurrentLeague->GetSizeIndex()), 20);
  leaguetest::LeagueShape shape;  // eight teams, in its regular season
  shape.seed = 9;
  leaguetest::writeLeague(dir_, "SMALL", shape);
  open();
  EXPECT_EQ(CurrentOptions()->defaultTeam, 20);
  EXPECT_EQ(CurrentTeam, CurrentLeague->GetTeam(20));
  click(kOptionsGeneral, 2);
  ASSERT_EQ(top()->getId(), kOptionsLeagueChooser);
  int row = frontendtest::rowOfFile(LeagueChooserEntries(), "SMALL.");
  ASSERT_GE(row, 0);
  auto* list = static_cast<CListGadget*>(gadget(kOptionsLeagueChooser, 32));
  // The row is selected first and the handler then called with 31, the chooser's accept gadget.
  list->setCurSel(row);
  top()->getHandleFunc()(31);
  // The chosen league is held by the screen alone at this point; the front end's league changes at
  // confirm.
  ASSERT_NE(CurrentOptions()->league, CurrentLeague);
  EXPECT_EQ(CurrentOptions()->ownsLeague, 1);
  // Team 20 does not exist among eight teams, so the default falls back to 1.
  EXPECT_EQ(CurrentOptions()->defaultTeam, 1);
  EXPECT_EQ(text(kOptionsGeneral, 2), CurrentOptions()->league->GetLeagueName());
  Team* shown = CurrentOptions()->league->GetTeam(1);
  EXPECT_EQ(CurrentTeam, shown);
  EXPECT_EQ(text(kOptionsGeneral, 200), std::string(shown->GetCity()) + " " + shown->GetNickname());
  click(kOptionsScreen, 7);
  EXPECT_STREQ(QuickStartSetup->GetName(), "SMALL");
  EXPECT_NE(ridgeback::test::readFile(file("qs.cfg")).find("SMALL"), std::string::npos);
  EXPECT_EQ(key("Overall", "DefaultTeam"), "1");
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "SMALL");
  // Before confirm CurrentTeam pointed into the league the screen had read for itself. That one is
  // deleted on closing, so the same number must have been looked up in the new current league.
  EXPECT_EQ(CurrentTeam, CurrentLeague->GetTeam(1)) << "no team of a league that is gone";
}

TEST_F(Options, TheTeamPopupListsTheTeamsByCityAndSetsTheDefault) {
  ini("");
  EnsureQuickStartLeague();
  open();
  click(kOptionsGeneral, 200);
  CRequester* teams = top();
  ASSERT_EQ(teams->getId(), kTeamChooserPopup);
  EXPECT_TRUE(teams->testFlags(kReqExitPopup));
  EXPECT_EQ(teams->getExitGadId(), 999);
  auto* list = static_cast<CListGadget*>(teams->findAnyGadget(1));
  ASSERT_EQ(list->getCount(), TeamsForSize(CurrentLeague->GetSizeIndex()));
  std::vector<std::string> cities;
  for (int i = 0; i < list->getCount(); ++i) cities.push_back(static_cast<Team*>(list->getItemData(i))->GetCity());
  EXPECT_TRUE(std::is_sorted(cities.begin(), cities.end()));
  EXPECT_EQ(list->getFont(), 6);
  // The popup opens with the current default team selected, although the rows are in city order
  // and not by number.
  EXPECT_EQ(static_cast<Team*>(list->getItemData(list->getCurSel())), CurrentLeague->GetTeam(1));
  // The row is set by hand because calling the handler directly does not move the selection. The
  // row is a place in the city order, so the team's number is taken from the item.
  list->setCurSel(3);
  Team* chosen = static_cast<Team*>(list->getItemData(3));
  teams->getHandleFunc()(1);  // the list's press
  EXPECT_TRUE(teams->isHidden());
  EXPECT_EQ(CurrentOptions()->defaultTeam, chosen->GetId());
  EXPECT_EQ(text(kOptionsGeneral, 200), std::string(chosen->GetCity()) + " " + chosen->GetNickname());
  click(kOptionsScreen, 7);
  EXPECT_EQ(key("Overall", "DefaultTeam"), std::to_string(chosen->GetId()));
}


TEST_F(Options, ALeagueDamagedSinceTheListingIsToldAndTheDefaultKept) {
  ini("");
  EnsureQuickStartLeague();
  leaguetest::LeagueShape shape;
  shape.seed = 11;
  leaguetest::writeLeague(dir_, "SPOILT", shape);
  open();
  League* before = CurrentOptions()->league;
  click(kOptionsGeneral, 2);
  int row = frontendtest::rowOfFile(LeagueChooserEntries(), "SPOILT.");
  ASSERT_GE(row, 0);
  // Cut to half its length after the chooser has listed it, so the entry still looks good and the
  // failure comes when the league is read.
  std::string bytes = ridgeback::test::readFile(file("SPOILT.lge"));
  ridgeback::test::writeFile(file("SPOILT.lge"), bytes.substr(0, bytes.size() / 2));
  static_cast<CListGadget*>(gadget(kOptionsLeagueChooser, 32))->setCurSel(row);
  size_t boxesBefore = boxes();
  top()->getHandleFunc()(31);
  EXPECT_EQ(boxes(), boxesBefore + 1);
  // The very same object is still held, as a failed read does not touch the settings.
  EXPECT_EQ(CurrentOptions()->league, before);
  EXPECT_EQ(text(kOptionsGeneral, 2), before->GetLeagueName());
  click(kOptionsScreen, 7);
  EXPECT_STRNE(QuickStartSetup->GetName(), "SPOILT");
}

TEST_F(Options, AConfirmThatCannotWriteSetupIniSaysSoAndKeepsTheFile) {
  ini("[Shell]\r\nMusic=On\r\nMusicVol=4\r\n");
  const std::string before = ridgeback::test::readFile(file("Setup.ini"));
  open();
  // Gives the confirm a real change to write, so an unchanged file below proves the failure and
  // not a lack of changes.
  moveSlider(kOptionsGeneral, kMusicLeft, -4);
  // A folder where the temporary file would go: every write fails.
  std::filesystem::create_directory(file("Setup.ini.tmp"));
  size_t boxesBefore = boxes();
  click(kOptionsScreen, 7);
  // Many keys fail in this save, but the flag they share leads to a single message at the end.
  ASSERT_EQ(boxes(), boxesBefore + 1) << "one message for all the keys";
  EXPECT_EQ(platform::headless::messageBoxes().back(), std::string(kSettingsCaption) + ": " + kSettingsNotSaved);
  EXPECT_EQ(ridgeback::test::readFile(file("Setup.ini")), before);
  std::filesystem::remove(file("Setup.ini.tmp"));
}
