// The league menu: what opens it, what it shows and what can be pressed,
// the league chooser's answer, the team popup, and the return from the
// ratings editor.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "league/team_data.h"
#include "league_chooser.h"
#include "frontframe/display_routines.h"
#include "vosk/host/ini.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "platform/paths.h"
#include "ui/winfont.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Each test starts with the module already running. The helpers look requesters up by number from
// the head requester, so they find popups lying over the menu as well.
class LeagueMenu : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
  }
  CRequester* popup(int number) { return GetHeadRequester()->findRequester((int16_t)number); }
  // A missing requester or gadget gives an empty string, so a comparison with a real name fails
  // instead of crashing.
  std::string text(int requester, int gadget) {
    char buf[256] = {};
    CRequester* r = popup(requester);
    CGadget* g = r ? r->findAnyGadget((int16_t)gadget) : nullptr;
    if (g) g->getString(buf);
    return buf;
  }
};

}  // namespace

// Goes by way of the real menus instead of calling LeagueMenuScreen, so it also covers the opening
// of the league: no EnsureQuickStartLeague call is made first.
TEST_F(LeagueMenu, ThePlayMenusLeagueOpensItOnTheQuickStartLeague) {
  MainMenuScreen();
  click(kMainMenu, 30);
  ASSERT_EQ(top()->getId(), kPlayMenu);
  click(kPlayMenu, 2);
  ASSERT_EQ(head(), kLeagueMenu);
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_NE(CurrentLeague->GetSchedule(), nullptr) << "the league is open with its schedule";
  EXPECT_STREQ(CurrentLeague->GetFileName(), "ROSTA97");
  // What can be pressed: the rest comes with the screens it opens.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{11, 13, 14, 88, 89, 90, 91, 92, 93, 95, 110}));
  CRequester* menu = GetHeadRequester();
  for (int n : {1, 88, 89, 90, 91, 92, 93, 95, 110, 11, 13, 14}) EXPECT_TRUE(menu->findAnyGadget((int16_t)n)->isVisible()) << n;
  EXPECT_TRUE(menu->findAnyGadget(87)->isHidden());
  // LeagueMenuScreen sets this toggle itself after the reveal, as the menu opens with that item
  // chosen.
  EXPECT_TRUE(menu->findAnyGadget(88)->isToggled()) << "set on without a press";
  ASSERT_NE(popup(kLeagueNamePopup), nullptr);
  EXPECT_TRUE(popup(kLeagueNamePopup)->isVisible());
  EXPECT_TRUE(popup(kLeagueNamePopup)->findAnyGadget(35)->isHidden()) << "its animation draws it";
  EXPECT_EQ(text(kLeagueNamePopup, 33), CurrentLeague->GetLeagueName());
  // The name in the largest font that fits, from font 3 down.
  CGadget* name = popup(kLeagueNamePopup)->findAnyGadget(33);
  EXPECT_EQ(name->getFont(), 3);
  EXPECT_LE(CWinFont::getStrWidth(name->getFont(), CurrentLeague->GetLeagueName()), name->getWidth());
  EXPECT_TRUE(golden::PresentedFrameMatches("league_menu"));
}

TEST_F(LeagueMenu, ALongNameTakesASmallerFont) {
  EnsureQuickStartLeague();
  // A run of wide letters, too wide for font 3, makes the fitting step down. The test asks only
  // that the font changed and the name fits, not which font was picked.
  CurrentLeague->SetLeagueName("Wwwwwwwwwwwwwwwwwwwwwwww");
  LeagueMenuScreen();
  CGadget* name = popup(kLeagueNamePopup)->findAnyGadget(33);
  EXPECT_NE(name->getFont(), 3);
  EXPECT_LE(CWinFont::getStrWidth(name->getFont(), "Wwwwwwwwwwwwwwwwwwwwwwww"), name->getWidth());
}

TEST_F(LeagueMenu, MainMenuGoesBack) {
  EnsureQuickStartLeague();
  LeagueMenuScreen();
  click(kLeagueMenu, 11);
  EXPECT_EQ(head(), kMainMenu);
}

TEST_F(LeagueMenu, TheTeamPopupMakesTheDefaultTeamCurrent) {
  EnsureQuickStartLeague();
  struct Case {
    const char* ini;
    // No setting gives team 1, a setting of 5 gives team 5, and 99, which names no team of the
    // league, falls back to team 1.
    int team;
  } cases[] = {{"", 1}, {"[Overall]\r\nDefaultTeam=5\r\n", 5}, {"[Overall]\r\nDefaultTeam=99\r\n", 1}};
  for (const Case& c : cases) {
    ridgeback::test::writeFile(file("Setup.ini"), c.ini);
    Settings.InitializeFile("Setup.ini");
    LeagueMenuScreen();
    // Cleared so that the team found afterwards can only come from the popup's handler, not from
    // the case before.
    CurrentTeam = nullptr;
    click(kLeagueMenu, 95);
    CRequester* teams = top();
    ASSERT_EQ(teams->getId(), kTeamPopup);
    EXPECT_TRUE(teams->testFlags(kReqExitPopup));
    EXPECT_EQ(teams->getExitGadId(), 600);
    EXPECT_EQ(enabledButtons(teams), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 600})) << "every team screen";
    // This press is what makes the team current: TeamMenuHandler does so before it looks at the
    // gadget, so even the exit leaves CurrentTeam set.
    click(kTeamPopup, 600);
    EXPECT_TRUE(teams->isHidden());
    ASSERT_NE(CurrentTeam, nullptr) << c.ini;
    EXPECT_EQ(CurrentTeam->GetId(), c.team) << c.ini;
    EXPECT_EQ(head(), kLeagueMenu);
  }
  // Its first gadget opens the team data screen for the default team.
  CurrentTeam = nullptr;
  // The settings still hold the last case's 99, which is why team 1 is expected below.
  click(kLeagueMenu, 95);
  click(kTeamPopup, 1);
  EXPECT_EQ(head(), 802);
  ASSERT_NE(CurrentTeam, nullptr);
  EXPECT_EQ(CurrentTeam->GetId(), 1);
  CloseTeamDataScreen();
}

TEST_F(LeagueMenu, TheChoosersAnswerReplacesTheLeagueOrLeavesIt) {
  EnsureQuickStartLeague();
  leaguetest::LeagueShape shape;
  shape.seed = 4;
  leaguetest::writeLeague(dir_, "OTHER", shape);
  LeagueMenuScreen();
  League* before = CurrentLeague;
  // A team of the old league is made current to show both outcomes: a cancel keeps it, a replaced
  // league resets it to null.
  CurrentTeam = CurrentLeague->GetTeam(3);
  // The folder and file are good ones, so only the result of 0 can be what keeps the league from
  // changing.
  LeagueMenuChooserDone(0, dir_.c_str(), "OTHER", 0);
  EXPECT_EQ(CurrentLeague, before) << "cancelled";
  EXPECT_EQ(CurrentTeam, before->GetTeam(3));
  LeagueMenuChooserDone(1, dir_.c_str(), "OTHER", 0);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "OTHER");
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_EQ(text(kLeagueNamePopup, 33), CurrentLeague->GetLeagueName());
}

TEST_F(LeagueMenu, ADamagedLeagueChosenIsToldAndTheLeagueStays) {
  EnsureQuickStartLeague();
  // A file of a few bytes, far too short for a league, so ReadChosenLeague gives null and the
  // handler skips the replacement.
  std::ofstream(dir_ + "/BROKEN.lge", std::ios::binary) << "L03:cut";
  LeagueMenuScreen();
  League* before = CurrentLeague;
  CurrentTeam = CurrentLeague->GetTeam(3);
  // Boxes are counted from here, so the check below sees only the message told for this choice.
  const size_t shown = boxes();
  LeagueMenuChooserDone(1, dir_.c_str(), "BROKEN", 0);
  EXPECT_EQ(boxes(), shown + 1) << "the message";
  EXPECT_EQ(CurrentLeague, before);
  EXPECT_EQ(CurrentTeam, before->GetTeam(3));
}

// The same answers as in the direct calls to LeagueMenuChooserDone, but reached through the
// chooser's own gadgets: 79 cancels and 1 accepts, as in the setup the menu passes.
TEST_F(LeagueMenu, ItsChooserButtonOpensTheLeagueChooser) {
  EnsureQuickStartLeague();
  leaguetest::LeagueShape shape;
  shape.seed = 7;
  leaguetest::writeLeague(dir_, "OTHER", shape);
  LeagueMenuScreen();
  League* before = CurrentLeague;
  click(kLeagueMenu, 14);
  ASSERT_EQ(top()->getId(), 226);
  EXPECT_EQ(LeagueChooserPopup(), top());
  click(226, 79);
  EXPECT_EQ(LeagueChooserPopup(), nullptr);
  EXPECT_EQ(CurrentLeague, before) << "cancelled";
  // Opening it again after a cancel shows that the first round left the menu's button working.
  click(kLeagueMenu, 14);
  int row = frontendtest::rowOfFile(LeagueChooserEntries(), "OTHER.");
  // Stops the test if the league is not listed, since the row is then used as the selection.
  ASSERT_GE(row, 0);
  static_cast<CListGadget*>(top()->findAnyGadget(14))->setCurSel(row);
  click(226, 1);
  EXPECT_EQ(LeagueChooserPopup(), nullptr);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "OTHER");
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_EQ(text(kLeagueNamePopup, 33), CurrentLeague->GetLeagueName());
  EXPECT_EQ(head(), kLeagueMenu);
}

TEST_F(LeagueMenu, BackFromTheRatingsEditorOpensItsLeague) {
  leaguetest::LeagueShape shape;
  shape.seed = 6;
  leaguetest::writeLeague(dir_, "RATED", shape);
  {
    // The block ends the life of this League before the module is entered again, so the one
    // checked below has to be read from the files.
    League rated(dir_.c_str(), "RATED", 1);
    Plyredit p;
    ASSERT_EQ(p.Write(&rated, 0), 1);
  }
  // SetUp has already started the module. It is shut down and its game deleted so that enter() can
  // start it afresh, with the exit flag telling it that the ratings editor was left.
  ModuleShutdown(0);
  delete CurrentGame;
  CurrentGame = nullptr;
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  GlueApp.SetExitFlag(kExitRatingsEditor);
  size_t before = boxes();
  enter();
  EXPECT_EQ(head(), kLeagueMenu);
  // No message box may appear on a good return; the damaged file's test expects exactly one.
  EXPECT_EQ(boxes(), before);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "RATED");
  EXPECT_FALSE(platform::fileExists("plyredit.fil")) << "taken back and gone";
  EXPECT_EQ(text(kLeagueNamePopup, 33), CurrentLeague->GetLeagueName());
  LeaveModule();
}

TEST_F(LeagueMenu, ADamagedOrMissingRatingsFileIsToldAndKept) {
  ModuleShutdown(0);
  delete CurrentGame;
  CurrentGame = nullptr;
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  struct Case {
    const char* what;
    std::string bytes;
    bool present;
    const char* message;
  } cases[] = {{"cut short", std::string(200, 'x'), true, "plyredit.fil is not 541 bytes long"},
               {"missing", "", false, kNoRatingsFileText}};
  for (const Case& c : cases) {
    if (c.present)
      ridgeback::test::writeFile(file("plyredit.fil"), c.bytes);
    else
      platform::removeFile("plyredit.fil");
    GlueApp.SetExitFlag(kExitRatingsEditor);
    size_t before = boxes();
    enter();
    EXPECT_EQ(head(), kMainMenu) << c.what;
    ASSERT_EQ(boxes(), before + 1) << c.what;
    EXPECT_EQ(platform::headless::messageBoxes().back(), std::string(kRatingsCaption) + ": " + c.message) << c.what;
    // A refused file must still be there, and a missing one must not have been created.
    EXPECT_EQ(platform::fileExists("plyredit.fil"), c.present) << c.what;
    EXPECT_STREQ(CurrentLeague->GetFileName(), "ROSTA97") << c.what;
    // Left after each case so that the next enter() starts the module anew.
    LeaveModule();
  }
}
