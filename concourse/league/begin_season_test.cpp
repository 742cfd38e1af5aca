// The begin-season screen: the settings page's working copies, the names,
// the question before a changed page is left, the saved settings, the team
// page applied to every team, and the printed settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/value_texts.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/team.h"
#include "league/team_data.h"
#include "schedule_screens.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Checks the value texts first, then drives the real screen on the quick-start league through its
// gadget numbers. The fixture's helpers open the screen, type, pick rows and load the league again
// from its file, so a test can tell what was merely shown from what was saved. Most cases follow
// one path: set a known state in CurrentLeague, open, click, leave by a tab or button, answer the
// question with 1 for yes or 2 for no, and look at the result.
TEST(ValueTexts, EveryValueAndABlankForTheRest) {
  EXPECT_STREQ(LeagueTypeText(0), "Career League");
  EXPECT_STREQ(LeagueTypeText(1), "Single Season");
  EXPECT_STREQ(LeagueTypeText(2), " ");
  EXPECT_STREQ(LeagueSizeText(0), "8 Team");
  EXPECT_STREQ(LeagueSizeText(5), "30 Team");
  EXPECT_STREQ(LeagueSizeText(6), " ");
  EXPECT_STREQ(RosterChoiceText(0), "Draft Rosters");
  EXPECT_STREQ(RosterChoiceText(1), "Default Rosters");
  EXPECT_STREQ(LevelText(2), "Advanced");
  EXPECT_STREQ(LevelText(-1), " ");
  EXPECT_STREQ(QuarterLengthText(0), "6 Minutes");
  EXPECT_STREQ(QuarterLengthText(1), "12 Minutes");
  EXPECT_STREQ(QuarterLengthText(2), "15 Minutes");
  EXPECT_STREQ(QuarterLengthText(3), " ");
  EXPECT_STREQ(SimulationText(0), "Regular Sim");
  EXPECT_STREQ(SimulationText(1), "Fast Sim");
}

class BeginSeason : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
  }
  // The second League and the screens' own state are let go before the base class takes down what
  // they were built on.
  void TearDown() override {
    reread_.reset();
    FreeLeagueScreens();
    CloseTeamDataScreen();
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  // A failed ASSERT in here ends this helper but not the test that called it; the failure is still
  // recorded.
  void open() {
    BeginSeasonScreen();
    ASSERT_EQ(head(), kBeginSeasonScreenId);
    ASSERT_NE(requester(kSettingsPage), nullptr);
  }
  void typeInto(int gadget, const char* text) {
    auto* e = dynamic_cast<CEditGadget*>(gadgetOf(kSettingsPage, gadget));
    ASSERT_NE(e, nullptr);
    e->setString(text);
    // Setting the text alone does not tell the page. The release function is fired by hand so that
    // editChanged compares the text and raises the flag.
    e->HandleReleaseFunc((short)gadget);
  }
  bool shown(int requesterNumber) {
    CRequester* r = requester(requesterNumber);
    return r && r->isVisible();
  }
  // Chooses the row and calls the page's handler directly, so the list need not be opened first;
  // the handler hides it in either case.
  void pick(int page, int list, int row) {
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(page, list));
    ASSERT_NE(l, nullptr);
    l->setCurSel(row);
    if (page == kSettingsPage)
      SettingsPageHandler((int16_t)list);
    else
      TeamPageHandler((int16_t)list);
  }
  // The league as its file holds it now.
  League* reread() {
    // The old copy is destroyed before the new one is built, which a single reset(new ...) would
    // do the other way round. A pointer returned earlier is invalid after the next call.
    reread_.reset();
    reread_.reset(new League(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1));
    return reread_.get();
  }
  std::unique_ptr<League> reread_;
};

}  // namespace

TEST_F(BeginSeason, TheSettingsPageShowsTheLeaguesRules) {
  // These values are set in memory and not saved, which is enough because the page reads
  // CurrentLeague and not the file.
  CurrentLeague->SetFatigue(0);
  CurrentLeague->SetPenalties(1);
  CurrentLeague->SetQtrLength(1);
  CurrentLeague->SetFastSim(1);
  CurrentLeague->SetNoRetirement(1);
  open();
  EXPECT_EQ(textOf(kSettingsPage, 64), CurrentLeague->GetLeagueName());
  EXPECT_EQ(textOf(kSettingsPage, 65), CurrentLeague->GetTrophyName());
  EXPECT_EQ(textOf(kSettingsPage, 179), LeagueTypeText(CurrentLeague->GetLeagueType()));
  EXPECT_EQ(textOf(kSettingsPage, 207), "Regular Season");
  EXPECT_EQ(textOf(kSettingsPage, 6), "12 Minutes");
  EXPECT_EQ(textOf(kSettingsPage, 7), "Fast Sim");
  EXPECT_TRUE(gadgetOf(kSettingsPage, 66)->isVisible()) << "fatigue off";
  EXPECT_TRUE(gadgetOf(kSettingsPage, 56)->isHidden());
  EXPECT_TRUE(gadgetOf(kSettingsPage, 60)->isVisible()) << "penalties on";
  EXPECT_TRUE(gadgetOf(kSettingsPage, 70)->isHidden());
  EXPECT_TRUE(gadgetOf(kSettingsPage, 62)->isVisible()) << "no retirement on";
  EXPECT_TRUE(gadgetOf(kSettingsPage, 15)->isHidden());
  auto* quarters = dynamic_cast<CListGadget*>(gadgetOf(kSettingsPage, 15));
  ASSERT_NE(quarters, nullptr);
  EXPECT_EQ(quarters->getCount(), 3);
  // Quarter code 1 is "12 Minutes", which is also row 1, since the row is 2 minus the code.
  EXPECT_EQ(quarters->getCurSel(), 1) << "the row of its text";
  EXPECT_TRUE(gadgetOf(kBeginSeasonScreenId, 11)->isToggled());
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 40, 51}));
  EXPECT_TRUE(golden::PresentedFrameMatches("begin_season_settings"));
  // Stage 4: the draft comes first.
  CurrentLeague->Data()->stage = 4;
  LeagueMenuScreen();
  open();
  EXPECT_EQ(textOf(kSettingsPage, 207), "Pre Season Draft");
}

TEST_F(BeginSeason, AChangeSetBackStillAsksTheQuestion) {
  open();
  // Works from fatigue being on: gadget 56 is its "on" half, and clicking it brings up 66, the
  // "off" half. The second click turns the rule back on, but the change flag stays raised.
  click(kSettingsPage, 56);
  EXPECT_TRUE(gadgetOf(kSettingsPage, 66)->isVisible());
  click(kSettingsPage, 66);
  EXPECT_TRUE(gadgetOf(kSettingsPage, 56)->isVisible());
  click(kBeginSeasonScreenId, 8);
  EXPECT_TRUE(shown(kSettingsSaveQuestion)) << "fatigue off and on again is a change";
  // Answering no still goes on to the screen whose tab was clicked.
  click(kSettingsSaveQuestion, 2);
  EXPECT_EQ(head(), kLeagueMenu);

  const std::string name = CurrentLeague->GetLeagueName();
  open();
  typeInto(64, "Other Name");
  // The first call raises the flag, and typing the old name back does not lower it.
  typeInto(64, name.c_str());
  click(kBeginSeasonScreenId, 8);
  EXPECT_TRUE(shown(kSettingsSaveQuestion)) << "the edit was seen changed";
  click(kSettingsSaveQuestion, 2);
  EXPECT_EQ(CurrentLeague->GetLeagueName(), name) << "not saved";

  // Nothing changed: no question, straight to the tab's screen.
  open();
  click(kBeginSeasonScreenId, 9);
  EXPECT_EQ(head(), kLeagueInfoScreenId);
}

TEST_F(BeginSeason, SavingWritesTheWorkingCopiesAndTheNames) {
  // Known starting values, each the opposite of what is chosen below, so that the saved result can
  // come only from the clicks.
  CurrentLeague->SetFatigue(1);
  CurrentLeague->SetQtrLength(2);
  CurrentLeague->SetFastSim(0);
  open();
  click(kSettingsPage, 56);        // fatigue off
  click(kSettingsPage, 6);         // the quarter list shown
  EXPECT_TRUE(gadgetOf(kSettingsPage, 15)->isVisible());
  // Row 2 stands for code 0, the value expected from the file further down.
  pick(kSettingsPage, 15, 2);      // "6 Minutes"
  EXPECT_TRUE(gadgetOf(kSettingsPage, 15)->isHidden());
  EXPECT_EQ(textOf(kSettingsPage, 6), "6 Minutes");
  pick(kSettingsPage, 16, 0);      // "Fast Sim"
  click(kSettingsPage, 72);        // no retirement on
  // The text is 23 characters long and has to come back whole, which shows that the cut to
  // kLeagueNameChars does not bite at this length.
  typeInto(64, "A Name Of Exactly 23 Ch");
  typeInto(65, "The Cup");
  // Called so that there is a schedule state to free; otherwise the null check after the save
  // would prove nothing.
  GetScheduleState();
  click(kBeginSeasonScreenId, 8);
  ASSERT_TRUE(shown(kSettingsSaveQuestion));
  click(kSettingsSaveQuestion, 1);
  EXPECT_EQ(head(), kLeagueMenu);
  EXPECT_EQ(PeekScheduleState(), nullptr) << "the schedule screens' state went first";
  // Read from the file and not from CurrentLeague, so these checks also cover the call to Save.
  League* l = reread();
  EXPECT_EQ(l->GetFatigue(), 0);
  EXPECT_EQ(l->GetQtrLength(), 0);
  EXPECT_EQ(l->GetFastSim(), 1);
  EXPECT_EQ(l->GetNoRetirement(), 1);
  EXPECT_STREQ(l->GetLeagueName(), "A Name Of Exactly 23 Ch");
  EXPECT_STREQ(l->GetTrophyName(), "The Cup");

  // An empty league name is not stored; an empty trophy name is.
  open();
  auto* e = dynamic_cast<CEditGadget*>(gadgetOf(kSettingsPage, 64));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getNumChars(), kLeagueNameChars);
  typeInto(64, "");
  typeInto(65, "");
  click(kBeginSeasonScreenId, 8);
  click(kSettingsSaveQuestion, 1);
  l = reread();
  EXPECT_STREQ(l->GetLeagueName(), "A Name Of Exactly 23 Ch");
  EXPECT_STREQ(l->GetTrophyName(), "");
}

TEST_F(BeginSeason, TheTeamPageSetsEveryTeam) {
  std::vector<Team*> all = teams();
  ASSERT_GE(all.size(), 4u);
  // All teams start as human with locks alternating, so the first round can show that locks are
  // kept and the second that they are cleared.
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->SetControl(1);
    all[i]->SetRosterLocked(i % 2 ? 1 : 0);
  }
  // Emptied so that handing this team to the computer has a draft profile to fill in.
  all[2]->SetDraftProfile("");
  const std::string password = all[1]->GetPassword();
  open();
  click(kSettingsPage, 63);
  ASSERT_TRUE(shown(kTeamControlPage));
  EXPECT_EQ(BeginSeasonPage, 1);
  for (int t : {5, 6, 7}) EXPECT_EQ(textOf(kTeamControlPage, t), "No change");
  // Human: the locks stay.
  click(kTeamControlPage, 9);
  EXPECT_TRUE(gadgetOf(kTeamControlPage, 242)->isVisible());
  pick(kTeamControlPage, 242, 1);
  EXPECT_EQ(textOf(kTeamControlPage, 5), "Human");
  // Row 2 of the level list is "Advanced" and is stored as arcade mode 2. The play-calling list
  // stays untouched.
  pick(kTeamControlPage, 243, 2);
  EXPECT_TRUE(golden::PresentedFrameMatches("begin_season_teams"));
  click(kTeamControlPage, 4);
  ASSERT_TRUE(shown(kTeamControlQuestion));
  click(kTeamControlQuestion, 1);
  EXPECT_TRUE(shown(kSettingsPage)) << "back on the settings page";
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->GetControl(), 1);
    EXPECT_EQ(all[i]->GetRosterLocked(), i % 2 ? 1 : 0);
    EXPECT_EQ(all[i]->GetArcadeMode(), 2);
  }
  // Computer: every lock cleared and every team handed to the computer.
  const uint8_t calling = all[0]->GetPlayCallingMode();
  click(kSettingsPage, 63);
  pick(kTeamControlPage, 242, 0);
  // Set back to "No change" everywhere: nothing to apply.
  pick(kTeamControlPage, 242, 2);
  click(kBeginSeasonScreenId, 9);
  EXPECT_EQ(head(), kLeagueInfoScreenId) << "no question";
  open();
  click(kSettingsPage, 63);
  pick(kTeamControlPage, 242, 0);
  // Leaving by a tab asks the team page's question.
  click(kBeginSeasonScreenId, 8);
  EXPECT_TRUE(shown(kTeamControlQuestion));
  EXPECT_FALSE(shown(kSettingsSaveQuestion));
  click(kTeamControlQuestion, 1);
  EXPECT_EQ(head(), kLeagueMenu);
  for (Team* t : all) {
    EXPECT_EQ(t->GetControl(), 0);
    EXPECT_EQ(t->GetRosterLocked(), 0);
    EXPECT_EQ(t->GetPlayCallingMode(), calling) << "no change";
  }
  char profile[9];
  all[2]->GetDraftProfile(profile);
  EXPECT_NE(profile[0], 0) << "a default draft profile given";
  EXPECT_EQ(all[1]->GetPassword(), password) << "passwords stay";
  League* l = reread();
  // Looked up by id, because the pointers in the vector belong to CurrentLeague and not to the
  // league just read.
  EXPECT_EQ(l->GetTeam(all[0]->GetId())->GetControl(), 0) << "saved";
}

TEST_F(BeginSeason, ThePrintedSettingsAreTheWorkingCopies) {
  std::filesystem::create_directory(file("printout"));
  // Leaves the text file as the one output switched on, since its contents are what the test
  // reads.
  Settings.InitializeFile("Setup.ini");
  Settings.SetString("Printing", "Html", "Off");
  Settings.SetString("Printing", "File", "On");
  Settings.SetString("Printing", "Printer", "Off");
  CurrentLeague->Data()->stage = 4;
  CurrentLeague->SetInjuries(1);
  open();
  // Injuries were switched on above, so the "Off" expected in the print can come only from the
  // working copy.
  click(kSettingsPage, 57);  // injuries off, not saved
  click(kSettingsPage, 4);
  // The printout is looked for under the report's title, which is built here in the same way as in
  // PrintLeagueSettings.
  const std::string title = std::string(CurrentLeague->GetLeagueName()) + " Settings";
  std::ifstream in(file("printout/" + title + ".txt"));
  ASSERT_TRUE(in.good()) << title;
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  for (const std::string& want :
       {std::string("League Information"), std::string("League Name:"), std::string(CurrentLeague->GetLeagueName()),
        std::string("Pre Season"), std::string("Ground Rules"), std::string("Injuries:"), std::string("Sim Type:")})
    EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
  const size_t injuries = t.find("Injuries:");
  ASSERT_NE(injuries, std::string::npos);
  // Cuts out the rest of the "Injuries:" line, so an "Off" belonging to another rule cannot
  // satisfy the check.
  EXPECT_EQ(t.substr(injuries, t.find('\n', injuries) - injuries).find("Off") != std::string::npos, true) << t;
  // The print words stage 4 as "Pre Season", without the "Draft" that the page adds.
  EXPECT_EQ(t.find("Pre Season Draft"), std::string::npos);
}
