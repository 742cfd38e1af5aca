// The team data screen: its pages, the question before unsaved changes are
// left, the password, the team list, the record lines and the other header
// routines, on the shipped leagues in a working folder of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "file_chooser.h"
#include "frontframe/report.h"
#include "vosk/host/ini.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "pregame.h"
#include "team_data.h"
#include "ui/winfont.h"
#include "ui/gadgets.h"

using frontendtest::Concourse;

namespace {

// ---- rules without a screen ----------------------------------------------------------

TEST(DraftPercentages, RoundedThenCorrectedInOrder) {
  // The six values of one group and the percentages the routine should give for them.
  struct Case {
    int8_t v[6];
    int want[6];
  };
  // Equal thirds round to 33 each, 99 in all, and the missing 1 goes to the first value: 34, 33,
  // 33. Six equal values round to 17 each, 102 in all, so the first two give up 1 each. Zeros take
  // no part in the correction: with 0, 3, 0, 3, 0, 3 the missing 1 goes to the second value.
  const Case cases[] = {
      {{10, 10, 10, 0, 0, 0}, {34, 33, 33, 0, 0, 0}},
      {{1, 1, 1, 1, 1, 1}, {16, 16, 17, 17, 17, 17}},
      {{1, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {{10, 10, 10, 10, 10, 10}, {16, 16, 17, 17, 17, 17}},
      {{0, 3, 0, 3, 0, 3}, {0, 34, 0, 33, 0, 33}},
  };
  for (const Case& c : cases) {
    int out[6];
    DraftGroupPercentages(c.v, out);
    int total = 0;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(out[i], c.want[i]) << "value " << i << " of " << (int)c.v[0] << "," << (int)c.v[1];
      total += out[i];
    }
    // An all-zero group has no total to share out and stays at zeros. Looking at the first two
    // values is enough here, since every other case has one of them set.
    if (c.v[0] || c.v[1]) {
      EXPECT_EQ(total, 100);
    }
  }
}

// The last full page of 30 rows shown ten at a time starts at 30 - 10 = 20, the highest top row
// allowed. A top row is never negative either, which the cases near the start and with a short
// list check.
TEST(TeamListRows, TheChosenTeamStandsInTheMiddle) {
  // Rows from 0: the team in row 25 of 30 (index 24), ten rows shown.
  EXPECT_EQ(CentredTopRow(24, 30, 10), 20);
  EXPECT_EQ(CentredTopRow(1, 30, 10), 0);
  EXPECT_EQ(CentredTopRow(29, 30, 10), 20) << "never past the last full page";
  // 8 - 10 would be a top row of -2; a list shorter than its window starts at 0.
  EXPECT_EQ(CentredTopRow(5, 8, 10), 0) << "fewer teams than rows";
}

TEST(UniformShading, RisingFallingAndSingleRanges) {
  uint8_t rgb[768] = {};
  const uint8_t red[3] = {63, 0, 0};
  // Range 0 rises over entries 228 to 232 from twice the colour's value to four times it. For red
  // 63 that is 126 to 252 in steps of 31.5, with fractions dropped: 157.5 becomes 157.
  ShadeRangeEntries(0, red, rgb);
  const int rising[5] = {126, 157, 189, 220, 252};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rgb[3 * (228 + i)], rising[i]) << i;
  const uint8_t half[3] = {32, 0, 0};
  // Range 18 falls over the seven entries from 196: it starts at four times the value, 128 for 32,
  // and loses a seventh of 64 per entry. The second is 128 - 9.14, cut to 118, and the last 73,
  // still above twice the value.
  ShadeRangeEntries(18, half, rgb);
  const int falling[7] = {128, 118, 109, 100, 91, 82, 73};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rgb[3 * (196 + i)], falling[i]) << i;
  const uint8_t grey[3] = {10, 20, 30};
  // Range 6 is the single entry 238, which takes four times each component: 10 gives 40 and 30
  // gives 120.
  ShadeRangeEntries(6, grey, rgb);
  EXPECT_EQ(rgb[3 * 238], 40);
  EXPECT_EQ(rgb[3 * 238 + 2], 120);
  // Ranges 17 and 19 are separate ramps of the same colour.
  ASSERT_NE(FindShadeRange(17), nullptr);
  EXPECT_EQ(FindShadeRange(17)->first, 193);
  EXPECT_EQ(FindShadeRange(19)->first, 203);
  // Not every number names a range, so a caller has to check for null before using the result.
  EXPECT_EQ(FindShadeRange(7), nullptr);
}

TEST(DraftProfileNames, StoredAndDefaultNames) {
  struct Case {
    const char* chosen;
    const char* stored;
  };
  // A .DP ending is cut when something stands before it, so ".DP" alone stays whole. Another
  // ending such as ".B" is part of the name, and whatever is left is cut to eight characters.
  const Case cases[] = {{"EAGLES.DP", "EAGLES"}, {"ABCDEFGHIJ", "ABCDEFGH"}, {"AB.DP", "AB"}, {"A.B", "A.B"},
                        {"MINE", "MINE"},         {".DP", ".DP"}};
  for (const Case& c : cases) {
    // Eight characters and the closing zero.
    char out[9];
    DraftProfileStoredName(c.chosen, out);
    EXPECT_STREQ(out, c.stored) << c.chosen;
  }
  char name[9];
  // The default is the nickname's first word, again cut to eight characters.
  DraftProfileDefaultName("Red Birds", name);
  EXPECT_STREQ(name, "Red");
  DraftProfileDefaultName("Longshoremen", name);
  EXPECT_STREQ(name, "Longshor");
  EXPECT_STREQ(CriterionName(8), "Vantrell");
  // Index 9 follows the last criterion shown here and stands for none.
  EXPECT_STREQ(CriterionName(9), "No Criteria");
  EXPECT_STREQ(PositionText(-1), "");
  EXPECT_STREQ(PositionText(14), "P");
}

TEST(TeamInfoChoices, AValuePastItsTextsShowsTheFirst) {
  // Control has texts for 0 and 1 only, so a 2 reads like 0, the computer.
  EXPECT_STREQ(TeamInfoChoiceText(kInfoControl, 2), "Computer");
  EXPECT_STREQ(TeamInfoChoiceText(kInfoJersey, 1), "Dark");
  EXPECT_STREQ(TeamInfoChoiceText(kInfoAction, 3), "Basic");
  EXPECT_STREQ(TeamInfoChoiceText(kInfoPlayCalling, 2), "Advanced");
}

// ---- the screen on the quick-start league ----------------------------------------------

class TeamData : public Concourse {
 protected:
  // Every team is made human-run and without a password, because either would shut fields the
  // tests work with; a test that needs the other state sets it before opening the screen. The
  // league is saved at the end so that the file and the league in memory agree when a test starts.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    for (Team* t : teams()) {
      t->SetControl(1);
      t->SetPassword("");
    }
    CurrentTeam = CurrentLeague->GetTeam(1);
    CurrentLeague->Save();
  }
  // The screen is closed and the second copy freed while what the base class set up still stands.
  // This also frees the copy when a failed ASSERT left a test early.
  void TearDown() override {
    CloseTeamDataScreen();
    delete saved_;
    saved_ = nullptr;
    Concourse::TearDown();
  }
  Team* team() const { return CurrentTeam; }
  // Page 0 opens the tab bar without a page. A failing ASSERT here returns from this helper only;
  // the calling test goes on.
  void open(int page) {
    TeamDataScreen(page);
    ASSERT_EQ(head(), kTeamDataScreenId);
  }
  // A requester that does not exist counts as not shown, so the tests can ask about popups that
  // were never opened.
  bool shown(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  // Sets the field's text and nothing more. Where the reaction to an entry matters, the test calls
  // the routine itself, such as ColourNumberEntered or ClearOriginalTeamsFlag.
  void type(int number, int gadget, const char* text) {
    CGadget* g = gadgetOf(number, gadget);
    ASSERT_NE(g, nullptr) << gadget;
    g->setString(text);
  }
  // A popup's handler called as the toolkit calls it.
  void press(int number, int gadget) {
    CRequester* r = requester(number);
    ASSERT_NE(r, nullptr) << number;
    // The gadget's number goes straight to the handler, with no look at whether that gadget is
    // enabled or visible.
    r->getHandleFunc()((int16_t)gadget);
  }
  // False for a gadget that does not exist as well as for a disabled one.
  bool enabled(int number, int gadget) {
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isEnabled();
  }
  // The league as its file now holds it.
  League* reread() {
    // The earlier copy is freed before the new one is read, so a League pointer from an earlier
    // call is dead after the next. Tests go on reading the newest copy through saved_.
    delete saved_;
    saved_ = nullptr;
    saved_ = new League(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
    return saved_;
  }
  // Clearing the pointer lets TearDown delete it again without harm.
  void TearDownSaved() {
    delete saved_;
    saved_ = nullptr;
  }
  // Owned by the fixture; null until reread() is called and again after it is freed.
  League* saved_ = nullptr;
};

TEST_F(TeamData, PageNoneShowsTheTabBarAlone) {
  open(0);
  EXPECT_EQ(OpenTeamDataPageNumber(), 0);
  // The numbers are the header and body requesters of all five pages.
  for (int n : {807, 808, 811, 814, 817, 818, 803, 804, 819, 820}) EXPECT_FALSE(shown(n)) << n;
  EXPECT_TRUE(gadgetOf(kTeamDataScreenId, kTeamDataTab)->isVisible());
  EXPECT_TRUE(enabled(kTeamDataScreenId, kRosterTab));
  TearDownSaved();
}

TEST_F(TeamData, EachPageOpensWithItsHeader) {
  open(1);
  // Indexed by page number, the body first and its header second; the entry for page 0 is only
  // there to keep the index equal to the page.
  const int pairs[6][2] = {{0, 0}, {808, 807}, {814, 811}, {818, 817}, {804, 803}, {820, 819}};
  for (int page = 1; page <= kTeamDataPageCount; ++page) {
    click(kTeamDataScreenId, kPageButtons[page]);
    EXPECT_EQ(OpenTeamDataPageNumber(), page);
    EXPECT_TRUE(shown(pairs[page][0])) << page;
    EXPECT_TRUE(shown(pairs[page][1])) << page;
    // Filling a page's fields must not count as a change, or leaving an untouched page would ask
    // about saving.
    EXPECT_FALSE(shown(kSavePrompt)) << "nothing changed on page " << page;
    char name[64] = {};
    gadgetOf(pairs[page][1], kTeamDataPages[page].teamName)->getString(name);
    EXPECT_EQ(std::string(name), std::string(team()->GetCity()) + " " + team()->GetNickname());
  }
  TearDownSaved();
}

TEST_F(TeamData, AChangedPageAsksBeforeAnotherOpens) {
  open(1);
  std::string before = team()->GetNickname();
  type(808, kInfoNickname, "Comets");
  // Tabs 16, 18, 19, 20 and 21 open pages 1 to 5 in that order; 18 is the plans page.
  click(kTeamDataScreenId, 18);
  ASSERT_TRUE(shown(kSavePrompt));
  EXPECT_EQ(OpenTeamDataPageNumber(), 1) << "the page stays until answered";
  click(kSavePrompt, kSavePromptDrop);
  EXPECT_EQ(OpenTeamDataPageNumber(), 2);
  // Dropping goes on to the page asked for, but the file still has the old name.
  EXPECT_STREQ(reread()->GetTeam(1)->GetNickname(), before.c_str());

  click(kTeamDataScreenId, 16);
  type(808, kInfoNickname, "Comets");
  click(kTeamDataScreenId, 19);
  ASSERT_TRUE(shown(kSavePrompt));
  click(kSavePrompt, kSavePromptSave);
  EXPECT_EQ(OpenTeamDataPageNumber(), 3);
  EXPECT_STREQ(reread()->GetTeam(1)->GetNickname(), "Comets");
  EXPECT_FALSE(TeamDataChecked()) << "the header's refresh clears the checked flag";
  TearDownSaved();
}

TEST_F(TeamData, AComputerTeamIsAskedOnlyAboutPagesOneAndThree) {
  team()->SetControl(0);
  open(2);
  // The plan buttons of a computer team are disabled, so the change is put into the page's working
  // data directly; the colours and the draft settings below are changed the same way.
  StorePlanChoice("plans", "OTHER.PRF", 0);
  click(kTeamDataScreenId, 20);
  EXPECT_FALSE(shown(kSavePrompt)) << "page 2";
  UniformWorking().slot[0][1][0] = 1;
  click(kTeamDataScreenId, 19);
  EXPECT_FALSE(shown(kSavePrompt)) << "page 4";
  // Default mode saves zeros whatever the working values are, so the 5 set next is a change only
  // in custom mode.
  SetDraftSettingsCustom(true);
  DraftSettingsWorking()[0] = 5;
  click(kTeamDataScreenId, 16);
  EXPECT_TRUE(shown(kSavePrompt)) << "page 3";
  click(kSavePrompt, kSavePromptDrop);
  EXPECT_EQ(OpenTeamDataPageNumber(), 1);
  type(808, kInfoCoach, "Someone Else");
  click(kTeamDataScreenId, 21);
  EXPECT_TRUE(shown(kSavePrompt)) << "page 1";
  click(kSavePrompt, kSavePromptDrop);
  EXPECT_EQ(OpenTeamDataPageNumber(), 5);
  // Both the rounds and the shown name now differ from the team's, and leaving page 5 still asks
  // nothing.
  WorkingDraftProfile.Clear();
  ShowDraftProfileName("OTHER");
  click(kTeamDataScreenId, 16);
  EXPECT_FALSE(shown(kSavePrompt)) << "page 5";
  TearDownSaved();
}

TEST_F(TeamData, TheTeamListSwitchesTeamsAndClearsTheCheck) {
  open(1);
  click(807, 2);
  ASSERT_TRUE(shown(kTeamListPopup));
  auto* list = static_cast<CListGadget*>(gadgetOf(kTeamListPopup, kTeamListGadget));
  ASSERT_EQ(list->getCount(), (int)teams().size());
  // Any row but the chosen one: the second if the first is chosen, otherwise the first. Each row
  // carries its Team pointer, read here before the selection moves.
  Team* other = static_cast<Team*>(list->getItemData(list->getCurSel() == 0 ? 1 : 0));
  list->setCurSel(list->getCurSel() == 0 ? 1 : 0);
  // Moving the selection does not switch teams by itself here; the handler reads the chosen row
  // and does it.
  TeamListHandler(kTeamListGadget);
  EXPECT_EQ(CurrentTeam, other);
  EXPECT_FALSE(shown(kTeamListPopup));
  char city[32] = {};
  // The page under the header has to be filled again too, not only the team's name above it.
  gadgetOf(808, kInfoCity)->getString(city);
  EXPECT_STREQ(city, other->GetCity());
  TearDownSaved();
}

TEST_F(TeamData, PasswordGuard) {
  // Set before the screen opens, so that the page comes up locked.
  team()->SetPassword("Secret");
  open(1);
  EXPECT_FALSE(TeamDataValidated());
  EXPECT_FALSE(enabled(808, kInfoNickname)) << "fields stay shut until the password is given";
  // On a locked page Save opens the password popup instead of saving.
  click(808, kInfoSave);
  ASSERT_TRUE(shown(kPasswordPopup));
  // The popup has to be drawn into the frame before the frame is compared with its stored picture.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("team_data_password"));
  type(kPasswordPopup, kPasswordField, "wrong");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_TRUE(shown(kPasswordPopup));
  EXPECT_EQ(textOf(kPasswordPopup, kPasswordField), "") << "a wrong entry is emptied";
  type(kPasswordPopup, kPasswordField, "abc");
  press(kPasswordPopup, kPasswordClear);
  EXPECT_EQ(textOf(kPasswordPopup, kPasswordField), "");
  // Upper and lower case count as the same: "SECRET" opens a team whose password is "Secret".
  type(kPasswordPopup, kPasswordField, "SECRET");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_FALSE(shown(kPasswordPopup));
  EXPECT_TRUE(TeamDataValidated());
  EXPECT_TRUE(enabled(808, kInfoNickname));

  // A new password: empty refused, a mistyped confirmation refused, then set.
  click(808, kInfoPassword);
  ASSERT_TRUE(shown(kPasswordPopup));
  type(kPasswordPopup, kPasswordField, "");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_TRUE(gadgetOf(kPasswordPopup, kPasswordNewLabel)->isVisible()) << "an empty entry is not taken";
  // The first entry is held and the popup changes to its confirming label. A second entry that
  // differs leaves the popup open with the first still held, so "NEWONE" can confirm it below.
  type(kPasswordPopup, kPasswordField, "newone");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_TRUE(gadgetOf(kPasswordPopup, kPasswordConfirmLabel)->isVisible());
  type(kPasswordPopup, kPasswordField, "newtwo");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_TRUE(shown(kPasswordPopup));
  type(kPasswordPopup, kPasswordField, "NEWONE");
  press(kPasswordPopup, kPasswordOk);
  EXPECT_FALSE(shown(kPasswordPopup));
  // The spelling of the first entry is kept, not that of the confirmation. The file gets it only
  // when the page is saved.
  EXPECT_STREQ(TeamDataPassword, "newone");
  click(808, kInfoSave);
  EXPECT_STREQ(reread()->GetTeam(1)->GetPassword(), "newone");
  TearDownSaved();
}

TEST_F(TeamData, TeamInformation) {
  // Locked is the state of a human-run roster. With the empty profile name below, the save has
  // both things to change once the team goes to the computer.
  team()->SetRosterLocked(1);
  char profile[9];
  team()->SetDraftProfile("");
  open(1);
  // Human to computer turns the roster to the computer at once.
  click(808, kInfoControl);
  EXPECT_EQ(TeamInfoWorking().control, 0);
  EXPECT_EQ(TeamInfoWorking().rosterBy, 0);
  EXPECT_EQ(textOf(808, kInfoRosterBy), "Computer");
  for (int n : {kInfoCity, kInfoNickname, kInfoCoach, kInfoAbbreviation, kInfoCityChoice, kInfoJersey, kInfoAction})
    EXPECT_FALSE(enabled(808, n)) << n;
  // Control stays open when the other fields shut, as it is the way back to a human-run team.
  EXPECT_TRUE(enabled(808, kInfoControl));
  click(808, kInfoSave);
  League* l = reread();
  EXPECT_EQ(l->GetTeam(1)->GetControl(), 0);
  EXPECT_EQ(l->GetTeam(1)->GetRosterLocked(), 0);
  l->GetTeam(1)->GetDraftProfile(profile);
  EXPECT_TRUE(IsReservedDraftProfileName(profile)) << "the computer's roster gets a default profile: " << profile;

  // Control cycles through its two texts and never stores 2.
  click(808, kInfoControl);
  click(808, kInfoControl);
  click(808, kInfoControl);
  // From 0 the three presses go 1, 0, 1.
  EXPECT_EQ(TeamInfoWorking().control, 1);
  // The jersey pressed twice is back at its first text.
  std::string jersey = textOf(808, kInfoJersey);
  // Pressing the jersey works again because the team is back under human control.
  click(808, kInfoJersey);
  EXPECT_NE(textOf(808, kInfoJersey), jersey);
  click(808, kInfoJersey);
  EXPECT_EQ(textOf(808, kInfoJersey), jersey);
  click(808, kInfoSave);
  EXPECT_EQ(reread()->GetTeam(1)->GetControl(), 1);
  TearDownSaved();
}

TEST_F(TeamData, OnlyANameChangeClearsTheOriginalTeams) {
  // The flag has to be set at the start, or finding it cleared later would prove nothing.
  ASSERT_NE(CurrentLeague->GetBuiltInTeams(), 0) << "the shipped league keeps its own teams";
  open(1);
  // The coach's field has no change routine: its change keeps the flag.
  type(808, kInfoCoach, "A New Coach");
  click(808, kInfoSave);
  EXPECT_NE(reread()->GetBuiltInTeams(), 0);
  EXPECT_STREQ(saved_->GetTeam(1)->GetCoach(), "A New Coach");
  type(808, kInfoCity, "Elsewhere");
  // Called here as the city field's change routine, since type() only sets the text. The cleared
  // flag reaches the file with the save that follows.
  ClearOriginalTeamsFlag(kInfoCity);
  click(808, kInfoSave);
  EXPECT_EQ(reread()->GetBuiltInTeams(), 0);
  TearDownSaved();
}

TEST_F(TeamData, PlansAndProfiles) {
  open(2);
  std::filesystem::create_directories(file("plans"));
  auto write = [&](const std::string& name, size_t size) {
    std::ofstream f(file("plans/" + name), std::ios::binary);
    f << std::string(size, 'x');
  };
  // Both files hold nothing but the letter x, so their length is what tells them apart: at 4302
  // bytes a profile counts as having its own plan, at 4300 it does not.
  write("OWN.PRF", 4302);
  write("PLAIN.PRF", 4300);
  StorePlanChoice(file("plans").c_str(), "OWN.PRF", 0);
  StorePlanChoice(file("plans").c_str(), "PLAIN.PRF", 1);
  StorePlanChoice("", "MINE.PLN", 2);
  StorePlanChoice("", "THEIRS.PLN", 3);
  EXPECT_TRUE(ProfileHasOwnPlan(0));
  EXPECT_FALSE(ProfileHasOwnPlan(1));
  // Slot 0's profile brings its own plan, so the plan button beside it says so and hides MINE.PLN
  // in slot 2. Slot 1's profile has none, and its neighbour shows slot 3's file name.
  EXPECT_EQ(textOf(814, 2), kInProfileText);
  EXPECT_EQ(textOf(814, 4), "THEIRS.PLN");
  EXPECT_STREQ(PlanSlotFolder(0), "plans") << "a folder inside the run folder is kept relative";
  // Revert brings the team's own slots back.
  click(814, kPlansRevert);
  EXPECT_STREQ(PlanSlotName(0), team()->GetPlans()[0].GetName());
  // Saved: the slots go to their team slots.
  StorePlanChoice("/elsewhere", "AWAY.PRF", 5);
  click(814, kPlansSave);
  // Page slots and team slots are numbered differently: page slot 5 is the team's slot 6. A folder
  // outside the run folder keeps its full path.
  EXPECT_STREQ(reread()->GetTeam(1)->GetPlans()[6].GetName(), "AWAY.PRF");
  EXPECT_STREQ(saved_->GetTeam(1)->GetPlans()[6].GetPath(), "/elsewhere");
  TearDownSaved();
}

TEST_F(TeamData, PlansOfAnIncompleteRosterOrAComputerTeam) {
  Roster* r = CurrentLeague->LoadRoster(team());
  ASSERT_NE(r, nullptr);
  // One slot without a player is enough to make the roster incomplete.
  r->Data()->slots[0].id = 0;
  ASSERT_FALSE(r->IsComplete());
  open(2);
  // An incomplete roster shuts the play editor only; choosing plans still works.
  EXPECT_FALSE(enabled(814, kPlansEditor));
  EXPECT_TRUE(enabled(814, 1));
  team()->SetControl(0);
  // Changing the team does not touch the gadgets; the refresh sets them again for the new control.
  RefreshTeamHeader();
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, kPlansRevert, kPlansSave, kPlansEditor}) EXPECT_FALSE(enabled(814, n)) << n;
  TearDownSaved();
}

TEST_F(TeamData, DraftSettings) {
  uint8_t z[3] = {};
  // Twelve zeros stand for the default settings, so the page has to open in default mode.
  team()->SetDraftSettings(z, z, z, z);
  open(3);
  EXPECT_FALSE(DraftSettingsCustom());
  EXPECT_FALSE(enabled(818, 3)) << "the steps wait for custom settings";
  click(817, kDraftCustom);
  ASSERT_TRUE(DraftSettingsCustom());
  click(818, 3);  // value 0 up
  EXPECT_EQ(textOf(818, 28), "1");
  // Gadget 34 shows the value's share of its group. A 1 among zeros is the whole group, hence 100.
  EXPECT_EQ(textOf(818, 34), "100");
  // Twelve more steps from 1 would reach 13 without the limit.
  for (int i = 0; i < 12; ++i) click(818, 3);
  EXPECT_EQ(DraftSettingsWorking()[0], 10) << "kept at 10";
  click(818, 6);  // value 1 down
  EXPECT_EQ(DraftSettingsWorking()[1], 0) << "kept at 0";
  click(818, 16);  // value 6 up
  click(818, kDraftSave);
  uint8_t g[4][3];
  reread()->GetTeam(1)->GetDraftSettings(g[0], g[1], g[2], g[3]);
  EXPECT_EQ(g[0][0], 10);
  // The settings come back in groups of three, so value 6 is the first of the third group: 6 = 2 *
  // 3 + 0.
  EXPECT_EQ(g[2][0], 1);
  click(817, kDraftDefault);
  click(818, kDraftSave);
  reread()->GetTeam(1)->GetDraftSettings(g[0], g[1], g[2], g[3]);
  for (auto& row : g)
    for (uint8_t v : row) EXPECT_EQ(v, 0) << "default mode saves zeros";
  TearDownSaved();
}

TEST_F(TeamData, UniformColours) {
  open(4);
  uint8_t before[3];
  team()->GetColor(0, before);
  // A component runs from 0 to 63. 64 and -1 lie just outside; each is refused and the field gets
  // the value in use back.
  type(804, kColourRedField, "64");
  ColourNumberEntered(kColourRedField);
  EXPECT_EQ(UniformWorking().slot[0][0][0], before[0]);
  EXPECT_EQ(textOf(804, kColourRedField), std::to_string(before[0]));
  type(804, kColourRedField, "-1");
  ColourNumberEntered(kColourRedField);
  EXPECT_EQ(UniformWorking().slot[0][0][0], before[0]);
  type(804, kColourRedField, "63");
  ColourNumberEntered(kColourRedField);
  EXPECT_EQ(UniformWorking().slot[0][0][0], 63);
  // An accepted number moves the slider with it, so that field and slider show the same value.
  EXPECT_EQ(static_cast<CSliderGadget*>(gadgetOf(804, kColourRed))->getPos(), 63);

  click(804, kColourSet1);
  EXPECT_EQ(UniformWorking().set, 1);
  // Changing to set 1 while slot 0 is chosen has to move the choice on to slot 1, or the edits
  // would go to a slot that set does not offer.
  EXPECT_EQ(UniformWorking().current, 1) << "slot 0 is edited in set 0 only";
  EXPECT_FALSE(enabled(804, kColourSlotGadgets[0]));
  UniformWorking().slot[1][0][0] = 5;  // set 1's copy, never saved
  // Indexed by set, slot and component. Slot 1 of set 1 is saved as team colour 2, where the 7 is
  // looked for below.
  UniformWorking().slot[1][1][1] = 7;
  click(804, kColourSave);
  uint8_t c[3];
  reread()->GetTeam(1)->GetColor(0, c);
  EXPECT_EQ(c[0], 63) << "colour 0 comes from set 0";
  saved_->GetTeam(1)->GetColor(2, c);
  EXPECT_EQ(c[1], 7);
  TearDownSaved();
}

TEST_F(TeamData, DraftProfileRoundsAndNames) {
  open(5);
  EXPECT_EQ(CurrentDraftRound(), 1);
  click(819, kProfilePrev);
  EXPECT_EQ(CurrentDraftRound(), 1);
  // Sixty steps from round 1 would lead to 61; the last round, 53, holds. The handler is called
  // directly, so the limit has to be its own.
  for (int i = 0; i < 60; ++i) DraftProfileHeaderHandler(kProfileNext);
  EXPECT_EQ(CurrentDraftRound(), 53);
  EXPECT_EQ(textOf(819, kProfileRound), "53");
  // Reserved names: never deleted in the starting folder, never saved over.
  EXPECT_EQ(AcceptDraftProfileName("default3.dp", nullptr), 0);
  EXPECT_EQ(AcceptDraftProfileName("Mine.DP", nullptr), 1);
  size_t boxesBefore = boxes();
  // Choosing a reserved name for saving leaves the team's profile name as it was.
  DraftProfileNameChosen("default3", ".");
  char name[9];
  team()->GetDraftProfile(name);
  EXPECT_STRNE(name, "default3");
  (void)boxesBefore;
  // A name of ten characters is kept with eight; an extension is cut.
  DraftProfileNameChosen("LONGNAMEXY", ".");
  team()->GetDraftProfile(name);
  EXPECT_STREQ(name, "LONGNAME");
  // The file on disk has the same shortened name as the one stored with the team, so the profile
  // can be found again by it.
  EXPECT_TRUE(std::filesystem::exists(file("LONGNAME.DP")));
  DraftProfileNameChosen("SHORT.DP", ".");
  team()->GetDraftProfile(name);
  EXPECT_STREQ(name, "SHORT");
  team()->GetDraftProfile(name);
  EXPECT_STREQ(ShownDraftProfileName(), "SHORT");
  TearDownSaved();
}

TEST_F(TeamData, APrintedProfileKeepsAnEmptyPositionCell) {
  team()->SetControl(0);
  open(5);
  EXPECT_FALSE(enabled(820, kProfileLoad));
  EXPECT_TRUE(enabled(820, kProfilePrint)) << "a computer team's profile still prints";
  int32_t any[3] = {kAnyPosition, 1, 2};
  ASSERT_TRUE(WorkingDraftProfile.SetRound(0, any));
  // SetRound changes the profile only; the header's texts follow when the table is filled.
  FillDraftRoundTable();
  EXPECT_EQ(textOf(819, kProfilePosition), "") << "any position shows an empty text";
  EXPECT_EQ(textOf(819, kProfileCriterion1), "Agility");
  std::filesystem::create_directories(file("printout"));
  Settings.InitializeFile("Setup.ini");
  // Only the text file is wanted, so the printer and the web page are switched off before
  // printing.
  Settings.SetString("Printing", "Printer", "Off");
  Settings.SetString("Printing", "File", "On");
  Settings.SetString("Printing", "Html", "Off");
  PrintDraftProfile();
  std::string title = std::string(CurrentLeague->GetLeagueName()) + " " + team()->GetCity() + "  Draft Profile";
  std::ifstream f(file("printout/" + title + ".txt"));
  ASSERT_TRUE(f.good()) << title;
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Pos."), std::string::npos);
  // The criterion has to appear in the printout although the position cell before it is empty.
  EXPECT_NE(text.find("Agility"), std::string::npos);
  TearDownSaved();
}

// ---- the header routines ---------------------------------------------------------------

class RecordLines : public TeamData {
 protected:
  // Records are worked out again on each call, because the tests change results in between. The
  // lines are returned as strings, as the buffer ends with the call.
  std::vector<std::string> lines(Team* t) {
    char out[3][kRecordLineChars];
    CurrentLeague->ComputeRecords(1);
    FormatTeamRecordLines(CurrentLeague, t, out);
    return {out[0], out[1], out[2]};
  }
  Schedule* schedule() { return CurrentLeague->GetSchedule(); }
  // Team 1's game of the week and its opponent.
  int gameOf(int week, Team** opponent) {
    int g = schedule()->FindTeamGame(1, week);
    // 0xFFFF means that team 1 has no game that week. The opponent is then left untouched, so
    // callers test for -1 before they use it.
    if (g == 0xFFFF) return -1;
    // GetGameSide reads the selected game, so the selection comes first. Side 0 is the home team
    // and side 1 the road team.
    schedule()->SelectGame(week, g);
    int home = (int8_t)schedule()->GetGameSide(0, 0), road = (int8_t)schedule()->GetGameSide(0, 1);
    *opponent = CurrentLeague->GetTeam(home == 1 ? road : home);
    return g;
  }
  // Plays every game of the week, team 1's with its score.
  void play(int week, int points1, int pointsOther) {
    // GetInfo(1, week) gives the number of games in the week. All of them get a result, because
    // the current week can only move on from a finished week.
    for (int g = 0; g < schedule()->GetInfo(1, week); ++g) {
      schedule()->SelectGame(week, g);
      int home = (int8_t)schedule()->GetGameSide(0, 0);
      if (home == 1)
        schedule()->SetResult(week, g, (uint8_t)points1, (uint8_t)pointsOther, 0);
      else if ((int8_t)schedule()->GetGameSide(0, 1) == 1)
        schedule()->SetResult(week, g, (uint8_t)pointsOther, (uint8_t)points1, 0);
      else
        schedule()->SetResult(week, g, 10, 3, 0);
    }
    // The current week is looked up again after the results are in, which makes the week just
    // played "last week" in the lines.
    schedule()->FindCurrentWeek();
  }
};

TEST_F(RecordLines, BeforeTheFirstGameAndAfterIt) {
  schedule()->FindCurrentWeek();
  ASSERT_EQ(schedule()->GetInfo(2, 0), 0);
  Team* opponent = nullptr;
  ASSERT_GE(gameOf(0, &opponent), 0);
  auto l = lines(team());
  EXPECT_EQ(l[0], "0 wins, 0 losses ");
  EXPECT_EQ(l[1], "No game last week");
  EXPECT_EQ(l[2], std::string("This week vs. ") + opponent->GetCity() + " ");

  play(0, 7, 21);
  Team* next = nullptr;
  // Team 1 may have no game in week 1; next then stays null, and the check of the third line below
  // is skipped.
  int nextGame = gameOf(1, &next);
  gameOf(0, &opponent);
  l = lines(team());
  EXPECT_EQ(l[0], "0 wins, 1 loss ") << "plural wins, a single loss, no ties";
  // The team's own score comes first, whether it played at home or away.
  EXPECT_EQ(l[1], std::string("Last week lost to ") + opponent->GetCity() + ", 7 - 21 ");
  if (nextGame >= 0) {
    EXPECT_EQ(l[2], std::string("This week vs. ") + next->GetCity() + " ");
  }
}

TEST_F(RecordLines, ATieAndAWin) {
  schedule()->FindCurrentWeek();
  play(0, 14, 14);
  play(1, 20, 3);
  auto l = lines(team());
  Team* a = nullptr;
  Team* b = nullptr;
  bool first = gameOf(0, &a) >= 0, second = gameOf(1, &b) >= 0;
  // A week without a game for team 1 adds nothing, so the expected counts depend on the schedule:
  // with a game in both weeks the line reads "1 win, 0 losses, 1 tie ".
  int wins = second ? 1 : 0, ties = first ? 1 : 0;
  char want[64];
  std::snprintf(want, sizeof want, "%d win%s, 0 losses, %d tie%s ", wins, wins == 1 ? "" : "s", ties,
                ties == 1 ? "" : "s");
  // The ties are left out of the line when there are none, so the text built above fits only if
  // there was one.
  if (ties) {
    EXPECT_EQ(l[0], want);
  }
  if (second) {
    EXPECT_EQ(l[1], std::string("Last week beat ") + b->GetCity() + ", 20 - 3 ");
  }
}

TEST_F(RecordLines, NoCurrentWeekFillsOneLine) {
  schedule()->ResetCurrentWeek();
  // GetInfo(2, 0) gives the current week; -1 means that none is set.
  ASSERT_EQ(schedule()->GetInfo(2, 0), -1);
  auto l = lines(team());
  EXPECT_EQ(l[1], "No game this week");
  EXPECT_EQ(l[2], "");
}

TEST_F(RecordLines, LinesGoIntoAReportBeingBuilt) {
  open(1);
  schedule()->ResetCurrentWeek();
  // While this report is being built, the record lines are added to it, which the growing line
  // count shows.
  ReportPrinter report;
  report.SetTitle("lines", 3);
  int before = Report.lineCount;
  ShowTeamRecordLines(requester(807), 3);
  EXPECT_EQ(Report.lineCount - before, 2) << "the empty third line is left out";
}

TEST_F(TeamData, RosterCompletionOfAComputerTeam) {
  Team* human = team();
  // A locked roster is the human's own and is left alone even if its profile name is empty.
  human->SetRosterLocked(1);
  human->SetDraftProfile("");
  EnsureDraftProfileAndRoster(CurrentLeague, human);
  char name[9];
  human->GetDraftProfile(name);
  EXPECT_STREQ(name, "") << "a human-run roster keeps its empty profile name";

  Team* cpu = CurrentLeague->GetTeam(2);
  // Unlocked, the roster belongs to the computer: it gets a reserved profile name and its empty
  // places are filled.
  cpu->SetRosterLocked(0);
  cpu->SetDraftProfile("");
  EnsureDraftProfileAndRoster(CurrentLeague, cpu);
  cpu->GetDraftProfile(name);
  EXPECT_TRUE(IsReservedDraftProfileName(name)) << name;
  Roster* r = CurrentLeague->LoadRoster(cpu);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->IsComplete());
  TearDownSaved();
}

TEST_F(TeamData, ASecondCopyOfTheLeague) {
  RememberLeagueLocation();
  League* copy = OpenLeagueCopy(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetLeagueName(), CurrentLeague->GetLeagueName());
  EXPECT_NE(copy, CurrentLeague);
  std::vector<League*> held;
  while (League::PoolHasRoom()) held.push_back(new League);
  // Leagues come from a pool of limited size, so a caller has to expect null here. The ones held
  // to use it up are freed again below.
  EXPECT_EQ(OpenLeagueCopy(1), nullptr) << "the pool used up gives none";
  for (League* l : held) delete l;
  delete copy;
  TearDownSaved();
}

}  // namespace

namespace {

// A damaged profile file chosen: refused, the page keeps its rounds.
TEST_F(TeamData, ADamagedProfileFileLeavesThePageAsItWas) {
  open(5);
  int32_t quarterback[3] = {0, 6, 7};
  ASSERT_TRUE(WorkingDraftProfile.SetRound(0, quarterback));
  ShowDraftProfileName("MINE");
  // The stream is a temporary that closes at the end of the statement, so the four bytes are on
  // disk before the file is chosen.
  std::ofstream(file("BROKEN.DP"), std::ios::binary) << "DP::";
  DraftProfileFileChosen("BROKEN.DP", dir_.c_str());
  int32_t v[3];
  ASSERT_TRUE(WorkingDraftProfile.GetRound(0, v));
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 6);
  // The name has to stay together with the rounds; a new name over the old rounds would let a
  // later save put them under the wrong file.
  EXPECT_STREQ(ShownDraftProfileName(), "MINE");
}

// Save As writes into the working folder, whatever folder the load
// chooser showed last.
TEST_F(TeamData, SaveAsWritesIntoTheWorkingFolder) {
  open(5);
  std::filesystem::create_directories(file("elsewhere"));
  LoadDraftProfileFile();
  ASSERT_TRUE(FileChooserOpen());
  auto* rows = static_cast<CListGadget*>(gadgetOf(kProfileChooser, 10));
  ASSERT_NE(rows, nullptr);
  int folderRow = -1;
  for (int i = 0; i < rows->getCount(); ++i) {
    rows->setCurSel(i);
    // Each row's text comes from the list's own text routine, so the folder is found by what the
    // row shows and not by a fixed position.
    if (std::strstr(rows->getGetFunc()(rows, i, rows->getItemData(i)), "elsewhere")) folderRow = i;
  }
  ASSERT_GE(folderRow, 0);
  rows->setCurSel(folderRow);
  FileChooserHandler(14);  // into the folder
  FileChooserHandler(16);  // and away without a choice
  ASSERT_FALSE(FileChooserOpen());
  SaveDraftProfileAs();
  ASSERT_TRUE(FileChooserOpen());
  // Without that button the save chooser cannot leave the working folder.
  EXPECT_EQ(gadgetOf(kProfileSaveChooser, 12), nullptr) << "no parent folder button";
  char expected[9];
  DraftProfileDefaultName(team()->GetNickname(), expected);
  EXPECT_EQ(textOf(kProfileSaveChooser, 17), expected);
  // Accepts the name already in the field, which is the default name.
  FileChooserHandler(14);
  EXPECT_TRUE(std::filesystem::exists(file(std::string(expected) + ".DP")));
  EXPECT_FALSE(std::filesystem::exists(file("elsewhere/" + std::string(expected) + ".DP")));
  char name[9];
  team()->GetDraftProfile(name);
  EXPECT_STREQ(name, expected);
}

}  // namespace

namespace {

// A league that cannot be written is not reported saved: the page keeps its
// changes and the page asked for waits; once it can be written it saves.
TEST_F(TeamData, ASaveThatCannotBeWrittenKeepsThePage) {
  // Anything but a file under the league's temporary name stops its save.
  std::filesystem::path league = std::filesystem::path(CurrentLeague->GetPath()) / CurrentLeague->GetFileName();
  std::filesystem::path blocker = league;
  blocker.replace_extension(".xxx");
  // create_directory returns true only when it made the directory, so this also shows that nothing
  // of that name was there before.
  ASSERT_TRUE(std::filesystem::create_directory(blocker));
  std::string before = team()->GetNickname();
  open(1);
  type(808, kInfoNickname, "Comets");
  click(kTeamDataScreenId, 18);
  ASSERT_TRUE(shown(kSavePrompt));
  click(kSavePrompt, kSavePromptSave);
  EXPECT_EQ(OpenTeamDataPageNumber(), 1) << "the plans page waits while the league is not written";
  EXPECT_STREQ(reread()->GetTeam(1)->GetNickname(), before.c_str());

  // No question is answered here: page 3 opens, with the new nickname still held in memory but not
  // in the file.
  click(kTeamDataScreenId, 19);
  click(817, kDraftCustom);
  click(818, 3);
  click(kTeamDataScreenId, 20);
  ASSERT_TRUE(shown(kSavePrompt));
  click(kSavePrompt, kSavePromptSave);
  EXPECT_EQ(OpenTeamDataPageNumber(), 3) << "the draft settings stay";

  // With the directory gone the temporary file can be written again. Saving from page 3 writes the
  // whole league, and the nickname from page 1 goes with it.
  std::filesystem::remove(blocker);
  click(818, kDraftSave);
  EXPECT_STREQ(reread()->GetTeam(1)->GetNickname(), "Comets") << "the first page's change was kept to be saved";
  uint8_t g[4][3];
  saved_->GetTeam(1)->GetDraftSettings(g[0], g[1], g[2], g[3]);
  EXPECT_EQ(g[0][0], 1);
  TearDownSaved();
}

}  // namespace

namespace {

// A team information save killed at any moment leaves a league that reads
// whole, with the team named as by the last save that ended or the one under
// way; the other teams are as they were.
TEST_F(TeamData, ASaveKilledAtAnyMomentLosesNothing) {
  const std::string folder = CurrentLeague->GetPath();
  const std::string name = std::filesystem::path(CurrentLeague->GetFileName()).stem().string();
  const std::string other = CurrentLeague->GetTeam(2)->GetNickname();
  const int teamCount = (int)teams().size();
  const char* const kNames[2] = {"Comets", "Rockets"};
  open(1);
  auto started = std::chrono::steady_clock::now();
  // This first save is timed to choose the moments for the kills, and it leaves "Rockets" in the
  // file, which is why lastKnown starts at 1.
  type(808, kInfoNickname, kNames[1]);
  TeamInfoHandler(kInfoSave);
  // At least 200 microseconds, so that a very quick save still leaves a usable span to pick from.
  const long saveMicros = std::max<long>(
      200, (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
               .count());
  std::mt19937 random(49);
  // From no delay up to three times the length of a save: some kills fall into the child's first
  // save and others after one or more have ended.
  std::uniform_int_distribution<long> when(0, 3 * saveMicros);
  int lastKnown = 1;  // the name the file holds for certain
  int afterSaves = 0, duringFirst = 0;
  for (int round = 0; round < 300; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The child works on its own copy of the open screen and league, so each round starts from the
    // same state in memory; only the file carries over from round to round.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      // The child saves until it is killed and never returns into the test. If the pipe fails it
      // leaves through _exit, which skips the exit handlers it shares with the parent.
      for (unsigned n = 0;; ++n) {
        type(808, kInfoNickname, kNames[n % 2]);
        TeamInfoHandler(kInfoSave);
        char done = (char)(n % 2);
        // The byte is written only after the save has returned, so each byte the parent reads
        // stands for one finished save.
        if (write(pipeEnds[1], &done, 1) != 1) _exit(1);
      }
    }
    // The parent has to close its writing end, or the read loop below would never see the end of
    // the pipe.
    close(pipeEnds[1]);
    usleep((useconds_t)when(random));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure that nothing is still writing when the league is read.
    waitpid(child, &status, 0);
    char done[4096];
    ssize_t got, total = 0;
    int last = -1;
    // Reads until the pipe is empty and closed; the last byte tells which name the last reported
    // save wrote.
    while ((got = read(pipeEnds[0], done, sizeof done)) > 0) {
      last = done[got - 1];
      total += got;
    }
    close(pipeEnds[0]);
    (total ? afterSaves : duringFirst) += 1;
    League after;
    ASSERT_EQ(after.ReadLeagueChecked(folder.c_str(), name.c_str(), 1), 0) << "round " << round << ": "
                                                                           << after.ReadError();
    Team* t = after.GetTeam(1);
    ASSERT_NE(t, nullptr);
    // Saved: the last one that ended, or the next one (the first is "Comets").
    const std::string done0 = last < 0 ? kNames[lastKnown] : kNames[last];
    // If the last byte was 0, "Comets" was saved and "Rockets" was next. The next name also covers
    // a kill between the end of a save and its byte. With no byte at all, the file holds either
    // the previous round's name or "Comets".
    const std::string next = last < 0 ? kNames[0] : kNames[1 - last];
    const std::string now = t->GetNickname();
    EXPECT_TRUE(now == done0 || now == next) << "round " << round << " after " << total << " saves: " << now;
    EXPECT_EQ(after.GetTeam(2) ? after.GetTeam(2)->GetNickname() : "", other) << "round " << round;
    int count = 0;
    for (int id = 1; id <= 40; ++id) count += after.GetTeam(id) ? 1 : 0;
    EXPECT_EQ(count, teamCount) << "round " << round;
    // A kill during the first save can leave either name, so the next round starts from what was
    // really found in the file.
    lastKnown = now == kNames[0] ? 0 : 1;
  }
  // Both kinds of moment were met: before the first save ended and after.
  EXPECT_GT(afterSaves, 0);
  EXPECT_GT(duringFirst, 0);
  std::printf("killed %d times after a save ended, %d times in the first\n", afterSaves, duringFirst);
  TearDownSaved();
}

}  // namespace

namespace {

// A team's name of the longest city and nickname stays inside the header's
// box, in a smaller font when font 2 is too wide; a short one keeps font 2.
TEST_F(TeamData, TheLongestTeamNameFitsItsBox) {
  struct Case {
    const char* city;
    const char* nickname;
  };
  // The last case has neither city nor nickname, and its header text is the single space between
  // them.
  const Case cases[] = {{"Colorado Springs", "Fighting Falcons"}, {"Boston", "Comets"}, {"", ""}};
  for (const Case& c : cases) {
    team()->SetCity(c.city);
    team()->SetNickname(c.nickname);
    // Opened again for each case, because the header takes the names when its page is shown.
    open(1);
    for (int page : {1, 2, 4}) {
      click(kTeamDataScreenId, kPageButtons[page]);
      CGadget* g = gadgetOf(kTeamDataPages[page].header, kTeamDataPages[page].teamName);
      ASSERT_NE(g, nullptr);
      char t[128] = {};
      g->getString(t);
      EXPECT_EQ(std::string(t), std::string(c.city) + " " + c.nickname);
      // The width is measured in the font the gadget ended up with, so a smaller font counts as
      // fitting.
      EXPECT_LE(CWinFont::getStrWidth(g->getFont(), t), g->getWidth()) << c.city << " on page " << page;
      if (!std::strcmp(c.city, "Boston")) {
        EXPECT_EQ(g->getFont(), 2);
      }
    }
    CloseTeamDataScreen();
  }
  TearDownSaved();
}

}  // namespace
