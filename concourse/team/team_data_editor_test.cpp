// The team data editor from the team office's menu: the hub and its
// read-only form, the hand-over to the computer, a new password, the home
// city, the draft settings, the leave question, and the plans and profiles
// with their choosers.
#include "team_data_editor.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "frontframe/file_browser.h"
#include "frontframe/screens.h"
#include "league/cities.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/team.h"
#include "screens.h"
#include "team_data_editor_testutil.h"
#include "team_office.h"
#include "ui/gadgets.h"

using frontendtest::Concourse;
using namespace teamoffice;

using namespace teamdatatest;

// Drives the editor as a user would, with presses and typed text, and checks the screens, the
// office's working copy of the team and sometimes the league read back from disk. Tests that need
// special starting data set it on team and save the league before openEditor, or change copy() and
// call TeamDataHub to show it. Because each showing of the hub makes a new state, the state is
// fetched again after a sub-screen. Some tests also compare the drawn frame with a stored picture.
TEST_F(TeamDataEditing, TheHubShowsTheTeamFromTheOfficesCopy) {
  team->SetStadiumType(1);
  team->SetPlayCallingMode(2);
  team->SetArcadeMode(1);
  team->SetJersey(1);
  team->SetRosterLocked(0);
  CurrentLeague->Save();
  openEditor();
  TeamDataState* s = CurrentTeamDataState();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->team, copy()) << "the office's working copy";
  EXPECT_EQ(s->readOnly, 0);
  EXPECT_EQ(textOf(kTeamDataHub, kHubCity), team->GetCity());
  EXPECT_EQ(textOf(kTeamDataHub, kHubCityCopy), team->GetCity());
  EXPECT_EQ(textOf(kTeamDataHub, kHubNickname), team->GetNickname());
  EXPECT_EQ(textOf(kTeamDataHub, kHubAbbreviation), team->GetAbbreviation());
  EXPECT_EQ(textOf(kTeamDataHub, kHubCoach), team->GetCoach());
  EXPECT_EQ(textOf(kTeamDataHub, kHubLeague), CurrentLeague->GetLeagueName());
  // The words come from the hidden label for type 1, so this also checks that the label was read.
  EXPECT_EQ(textOf(kTeamDataHub, kHubStadium), "Artificial Turf");
  EXPECT_EQ(textOf(kTeamDataHub, kHubControl), "Human");
  EXPECT_FALSE(textOf(kTeamDataHub, kHubHomeCity).empty());
  // The five labels only lend their text, so none of them may be seen on the hub.
  for (int n : {kHubStadium0Label, kHubStadium1Label, kHubStadium2Label, kHubHumanLabel, kHubComputerLabel})
    EXPECT_TRUE(gadgetOf(kTeamDataHub, n)->isHidden()) << n;
  auto on = [&](int n) { return gadgetOf(kTeamDataHub, n)->testFlags(kGadToggledOn) != 0; };
  EXPECT_TRUE(on(kHubCalling2) && !on(kHubCalling0) && !on(kHubCalling1));
  EXPECT_TRUE(on(kHubArcade1) && !on(kHubArcade0) && !on(kHubArcade2));
  EXPECT_TRUE(on(kHubJersey1) && !on(kHubJersey0));
  EXPECT_TRUE(on(kHubRosterLock)) << "on while the roster is not locked";
  EXPECT_FALSE(gadgetOf(kTeamDataHub, kHubPassword)->isHidden());
  EXPECT_TRUE(golden::PresentedFrameMatches("team_data_editor_hub"));
}

// Checks both kinds of read-only team, since the control button differs: disabled for a human
// team, open for a computer team so that it can still be claimed.
TEST_F(TeamDataEditing, ARefusedPasswordLeavesTheHubToLookAt) {
  // Repeats the list in TeamDataHub that is disabled for a read-only team; a field added there
  // belongs here too.
  const int edits[] = {kHubCity,    kHubNickname, kHubAbbreviation, kHubExtraText, kHubCoach,   kHubCalling0,
                       kHubCalling1, kHubCalling2, kHubArcade0,      kHubArcade1,   kHubArcade2, kHubRosterLock,
                       kHubJersey0,  kHubJersey1,  kHubStadium,      kHubHomeCity};
  struct Case {
    uint8_t control;
    bool controlDisabled;
  } cases[] = {{1, true}, {0, false}};
  openEditor();
  for (const Case& c : cases) {
    copy()->SetPassValid(0);
    copy()->SetControl(c.control);
    // The read-only flag is worked out only when the hub is shown, so changing the copy alone
    // would have no effect.
    TeamDataHub(copy());
    EXPECT_EQ(CurrentTeamDataState()->readOnly, 1);
    for (int n : edits) EXPECT_TRUE(disabled(kTeamDataHub, n)) << n;
    EXPECT_TRUE(gadgetOf(kTeamDataHub, kHubPassword)->isHidden());
    EXPECT_EQ(disabled(kTeamDataHub, kHubControl), c.controlDisabled) << (int)c.control;
  }
  // Shown again with the password: all open again.
  copy()->SetPassValid(1);
  // Covers the way back: the fields must be enabled explicitly, not just left undisabled.
  TeamDataHub(copy());
  for (int n : edits) EXPECT_FALSE(disabled(kTeamDataHub, n)) << n;
  EXPECT_FALSE(gadgetOf(kTeamDataHub, kHubPassword)->isHidden());
}

TEST_F(TeamDataEditing, TheStadiumStepsRoundAndTheModesFollowTheirButtons) {
  openEditor();
  // Starts at the last type so that the first press has to wrap round to 0.
  copy()->SetStadiumType(2);
  TeamDataHub(copy());
  press(kTeamDataHub, kHubStadium);
  EXPECT_EQ(copy()->GetStadiumType(), 0);
  EXPECT_EQ(textOf(kTeamDataHub, kHubStadium), "Grass");
  press(kTeamDataHub, kHubStadium);
  EXPECT_EQ(copy()->GetStadiumType(), 1);
  // A field of -1 means that the press is not meant for that mode and it is not compared.
  struct Case {
    int gadget;
    int calling, arcade, jersey;
  } cases[] = {{kHubCalling1, 1, -1, -1}, {kHubArcade2, -1, 2, -1}, {kHubJersey0, -1, -1, 0}, {kHubCalling0, 0, -1, -1}};
  for (const Case& c : cases) {
    press(kTeamDataHub, c.gadget);
    if (c.calling >= 0) { EXPECT_EQ(copy()->GetPlayCallingMode(), c.calling); }
    if (c.arcade >= 0) { EXPECT_EQ(copy()->GetArcadeMode(), c.arcade); }
    if (c.jersey >= 0) { EXPECT_EQ(copy()->GetJersey(), c.jersey); }
    EXPECT_TRUE(gadgetOf(kTeamDataHub, c.gadget)->testFlags(kGadToggledOn)) << c.gadget;
  }
  // The handler reads the button's toggle, not the team's old value, so with the toggle off the
  // press must lock the roster.
  gadgetOf(kTeamDataHub, kHubRosterLock)->setFlags(kGadToggledOn, 0);
  press(kTeamDataHub, kHubRosterLock);
  EXPECT_EQ(copy()->GetRosterLocked(), 1);
  // Text fields go into the team with the gadgets that store.
  type(kTeamDataHub, kHubCoach, "Pat Coach");
  type(kTeamDataHub, kHubExtraText, "Since 1960");
  // Nothing typed reaches the team before this press; the Store button does no more than that.
  press(kTeamDataHub, kHubStore);
  EXPECT_STREQ(copy()->GetCoach(), "Pat Coach");
  EXPECT_STREQ(copy()->GetInfoText(), "Since 1960");
  EXPECT_EQ(CurrentTeamDataState()->nameChanged, 0) << "coach and second line are no rename";
  // 148 and 1 lie just outside the range 2 to 147 that the handler accepts, so both must pass
  // without effect.
  press(kTeamDataHub, 148);
  press(kTeamDataHub, 1);
}

// Calls the share function directly, without a screen. The cases cover an even split with a
// remainder, all zeros, a single value, and zeros that must not receive any of the remainder: 1,
// 0, 2 gives 33, 0, 66, and the missing 1 goes to the first, making 34.
TEST_F(TeamDataEditing, DraftSettingSharesAddUpToAHundred) {
  struct Case {
    std::vector<int8_t> values;
    std::vector<int> shares;
  } cases[] = {{{1, 1, 1, 0, 0, 0}, {34, 33, 33, 0, 0, 0}},
               {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
               {{10, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}},
               {{3, 3, 3, 3, 3, 3}, {17, 17, 17, 17, 16, 16}},
               {{1, 0, 2, 0, 0, 0}, {34, 0, 66, 0, 0, 0}},
               {{7, 1, 1, 1, 1, 1}, {59, 9, 8, 8, 8, 8}}};
  for (const Case& c : cases) {
    int out[6];
    DraftSettingShares(c.values.data(), out);
    EXPECT_EQ(std::vector<int>(out, out + 6), c.shares) << (int)c.values[0];
  }
}

// Follows the values through limits, Default, Custom, Ok and Cancel, and then into a second visit.
// The order matters, since the later checks rely on the memory that the earlier clicks left
// behind.
TEST_F(TeamDataEditing, DraftSettingsStepOncePerClickWithinTheirLimits) {
  // The first six values sum to 11, so the shares round down to 90 and 9; the missing 1 goes to
  // the first, making 91. The 2 is alone in the second six and gets 100.
  uint8_t a[3] = {10, 0, 1}, b[3] = {0, 0, 0}, cc[3] = {2, 0, 0}, d[3] = {0, 0, 0};
  team->SetDraftSettings(a, b, cc, d);
  CurrentLeague->Save();
  openEditor();
  press(kTeamDataHub, kHubDraftSettings);
  ASSERT_TRUE(shown(kDraftSettingsPopup));
  EXPECT_EQ(draftValues(), (std::vector<int>{10, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(textOf(kDraftSettingsPopup, kDraftShareA), "91");
  EXPECT_EQ(textOf(kDraftSettingsPopup, kDraftShareA + 2), "9");
  EXPECT_EQ(textOf(kDraftSettingsPopup, kDraftShareB), "100");
  EXPECT_TRUE(gadgetOf(kDraftSettingsPopup, kDraftCustom)->testFlags(kGadToggledOn));
  EXPECT_TRUE(golden::PresentedFrameMatches("team_data_editor_draft_settings"));
  // Raise buttons start at 10, so this is gadget 11 and changes value 1 only.
  press(kDraftSettingsPopup, kDraftRaise + 1);
  EXPECT_EQ(draftValues()[1], 1) << "one click, one step";
  press(kDraftSettingsPopup, kDraftRaise + 0);
  EXPECT_EQ(draftValues()[0], 10) << "no higher than 10";
  // Value 2 starts at 1: the first press takes it to 0 and the second must leave it there.
  press(kDraftSettingsPopup, kDraftLower + 2);
  press(kDraftSettingsPopup, kDraftLower + 2);
  EXPECT_EQ(draftValues()[2], 0) << "no lower than 0";
  EXPECT_EQ(std::vector<int>(DraftSettingsMemory(), DraftSettingsMemory() + 12), draftValues())
      << "each step is remembered";
  const std::vector<int> before = draftValues();
  press(kDraftSettingsPopup, kDraftDefault);
  EXPECT_EQ(draftValues(), std::vector<int>(12, 0));
  EXPECT_TRUE(gadgetOf(kDraftSettingsPopup, kDraftDefault)->testFlags(kGadToggledOn));
  press(kDraftSettingsPopup, kDraftCustom);
  EXPECT_EQ(draftValues(), before) << "custom gives back the values before default";
  press(kDraftSettingsPopup, kDraftOk);
  EXPECT_FALSE(shown(kDraftSettingsPopup));
  EXPECT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(teamDraftSettings(copy()), before);
  // Cancel keeps the team's.
  press(kTeamDataHub, kHubDraftSettings);
  // Default puts zeros only into the popup's values, so Cancel has to leave the team's own
  // untouched. The press also saves the values to the memory used further down.
  press(kDraftSettingsPopup, kDraftDefault);
  press(kDraftSettingsPopup, kDraftCancel);
  EXPECT_EQ(teamDraftSettings(copy()), before) << "cancel keeps the team's";
  // Another team's visit: custom alone gives the run's memory.
  const uint8_t z[3] = {0, 0, 0};
  // With the team's settings at zero, anything Custom brings back can only have come from the
  // memory.
  copy()->SetDraftSettings(z, z, z, z);
  TeamDataHub(copy());
  press(kTeamDataHub, kHubDraftSettings);
  ASSERT_EQ(draftValues(), std::vector<int>(12, 0));
  press(kDraftSettingsPopup, kDraftCustom);
  EXPECT_EQ(draftValues(), before);
  press(kDraftSettingsPopup, kDraftCancel);
}

// Read-only means that the step buttons are dead but the popup still shows its shares and can be
// closed.
TEST_F(TeamDataEditing, ARefusedTeamsDraftSettingsOnlyShow) {
  uint8_t a[3] = {1, 1, 1}, z[3] = {0, 0, 0};
  team->SetDraftSettings(a, z, z, z);
  CurrentLeague->Save();
  openEditor();
  copy()->SetPassValid(0);
  TeamDataHub(copy());
  press(kTeamDataHub, kHubDraftSettings);
  EXPECT_EQ(textOf(kDraftSettingsPopup, kDraftShareA), "34");
  EXPECT_EQ(textOf(kDraftSettingsPopup, kDraftShareA + 1), "33");
  // Samples the ends of each disabled range: Default and Custom, 10 and 33 for raise and lower, 60
  // and 71 for the shares.
  for (int n : {(int)kDraftDefault, (int)kDraftCustom, (int)kDraftRaise, 33, (int)kDraftShareA, 71})
    EXPECT_TRUE(gadgetOf(kDraftSettingsPopup, n)->isDisabled()) << n;
  // Ok still writes the values back, but with no step possible they equal what the team had.
  press(kDraftSettingsPopup, kDraftOk);
  EXPECT_EQ(teamDraftSettings(copy()), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Open again with the password: the steps work again.
  copy()->SetPassValid(1);
  TeamDataHub(copy());
  press(kTeamDataHub, kHubDraftSettings);
  // The same popup must be usable again, which shows that the gadgets are switched on as well as
  // off.
  EXPECT_FALSE(gadgetOf(kDraftSettingsPopup, kDraftRaise)->isDisabled());
  press(kDraftSettingsPopup, kDraftCancel);
}

// Goes through no, yes, and yes with a profile already named. The team must come out with control,
// password and roster lock cleared.
TEST_F(TeamDataEditing, HandingTheTeamToTheComputerGivesItADefaultProfile) {
  openEditor();
  press(kTeamDataHub, kHubControl);
  ASSERT_TRUE(shown(kHandToComputer));
  // While the question is up the hub's handler returns early, so this press must neither leave the
  // editor nor close the question.
  press(kTeamDataHub, kHubLeave);
  EXPECT_TRUE(shown(kHandToComputer)) << "the hub waits under the question";
  // Gadget 22 is not Yes, and the handler takes anything else but 0 as no.
  press(kHandToComputer, 22);
  EXPECT_EQ(copy()->GetControl(), 1) << "no keeps the team";
  press(kTeamDataHub, kHubControl);
  press(kHandToComputer, kComputerYes);
  EXPECT_FALSE(shown(kHandToComputer));
  EXPECT_TRUE(shown(kTeamDataHub));
  char profile[9];
  copy()->GetDraftProfile(profile);
  EXPECT_TRUE(IsReservedDraftProfileName(profile)) << profile;
  // Only the first seven characters are compared, as the rest of the default name may vary.
  EXPECT_EQ(std::string(profile).substr(0, 7), "DEFAULT");
  EXPECT_EQ(copy()->GetControl(), 0);
  EXPECT_EQ(copy()->GetPassValid(), 0);
  EXPECT_EQ(copy()->GetRosterLocked(), 0);
  EXPECT_STREQ(copy()->GetPassword(), "");
  // Stored into the league at once.
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  EXPECT_EQ(back.GetTeam(4)->GetControl(), 0);
  EXPECT_STREQ(back.GetTeam(4)->GetPassword(), "");
  // A profile name it has is kept.
  copy()->SetControl(1);
  copy()->SetPassValid(1);
  copy()->SetDraftProfile("MYPLAN");
  TeamDataHub(copy());
  press(kTeamDataHub, kHubControl);
  press(kHandToComputer, kComputerYes);
  copy()->GetDraftProfile(profile);
  EXPECT_STREQ(profile, "MYPLAN");
}

// Starts from a computer team without a password, where the same control button leads to the
// password prompts.
TEST_F(TeamDataEditing, ANewPasswordMakesTheTeamHumanLockedAndValidated) {
  team->SetControl(0);
  team->SetPassword("");
  CurrentLeague->Save();
  EnterTeamEditing();
  ASSERT_TRUE(shown(kTeamOfficeMenu)) << "no password: straight in";
  press(kTeamOfficeMenu, kOfficeMenuTeamData);
  EXPECT_EQ(textOf(kTeamDataHub, kHubControl), "Computer");
  // With control at 0 this goes to askNewPassword; the word must then be entered twice alike.
  press(kTeamDataHub, kHubControl);
  answerPrompt("lion");
  answerPrompt("lion");
  EXPECT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(copy()->GetControl(), 1);
  EXPECT_EQ(copy()->GetRosterLocked(), 1);
  EXPECT_STREQ(copy()->GetPassword(), "lion");
  EXPECT_EQ(copy()->GetPassValid(), 1);
  EXPECT_EQ(textOf(kTeamDataHub, kHubControl), "Human");
  // A new password is stored at once, so it is looked for in the file while the editor is still
  // open.
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  EXPECT_STREQ(back.GetTeam(4)->GetPassword(), "lion");
  // Entries that differ change nothing.
  press(kTeamDataHub, kHubPassword);
  // Three entries that do not match must leave the old password standing. Requester 52 is closed
  // only if it came up.
  answerPrompt("one");
  answerPrompt("two");
  answerPrompt("three");
  if (shown(52)) press(52, 10);
  EXPECT_STREQ(copy()->GetPassword(), "lion");
}

// Guards the split between the two rename marks. Opening the draft settings stores the new
// nickname, and coming back makes a new state whose nameChanged is 0. On leaving, the name no
// longer differs from the team's, so only the file variable still knows of the rename.
TEST_F(TeamDataEditing, ARenameBeforeASubScreenStillMarksTheLeagueEdited) {
  // If the value were already 0, the check at the end would pass without proving anything.
  ASSERT_NE(CurrentLeague->GetBuiltInTeams(), 0);
  openEditor();
  type(kTeamDataHub, kHubNickname, "Comets");
  press(kTeamDataHub, kHubDraftSettings);
  press(kDraftSettingsPopup, kDraftCancel);
  ASSERT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(CurrentTeamDataState()->nameChanged, 0) << "a new showing";
  press(kTeamDataHub, kHubLeave);
  ASSERT_TRUE(shown(150));
  // This answer stores the team: CurrentTeam has the new nickname afterwards and the editor's
  // state is gone.
  press(150, 2);
  EXPECT_EQ(CurrentTeamDataState(), nullptr);
  EXPECT_STREQ(CurrentTeam->GetNickname(), "Comets");
  EXPECT_EQ(CurrentLeague->GetBuiltInTeams(), 0) << "the rename is owed till the editor is left";
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

// Covers leaving with no change, staying, and leaving without saving, in one visit to the office.
TEST_F(TeamDataEditing, LeavingAsksOnlyAfterAChangeAndCancelStays) {
  openEditor();
  press(kTeamDataHub, kHubLeave);
  // Even without a question the state must be freed and the office menu shown.
  EXPECT_FALSE(shown(150)) << "nothing changed";
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_EQ(CurrentTeamDataState(), nullptr);
  press(kTeamOfficeMenu, kOfficeMenuTeamData);
  type(kTeamDataHub, kHubCoach, "New Coach");
  press(kTeamDataHub, kHubLeave);
  ASSERT_TRUE(shown(150));
  // Staying must keep the editor usable, so that Leave can be pressed again and the question comes
  // up once more.
  press(150, 6);
  EXPECT_TRUE(shown(kTeamDataHub)) << "cancel goes back to the editor";
  press(kTeamDataHub, kHubLeave);
  press(150, 5);
  // Neither CurrentTeam nor the working copy may keep the coach, or the next visit would start
  // from the refused text.
  EXPECT_STRNE(CurrentTeam->GetCoach(), "New Coach");
  EXPECT_STRNE(copy()->GetCoach(), "New Coach") << "the copy is set back";
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

TEST_F(TeamDataEditing, TheHomeCityIsChosenFromTheSortedList) {
  openEditor();
  press(kTeamDataHub, kHubHomeCity);
  ASSERT_TRUE(shown(kHomeCity));
  TeamDataState* s = CurrentTeamDataState();
  ASSERT_NE(s->cities, nullptr);
  // The test picks names[2] after two steps down, so the list has to be longer than that.
  ASSERT_GT(s->cities->size(), 3);
  std::vector<std::string> names;
  for (int i = 0; i < s->cities->size(); ++i) {
    s->cities->setpos((int16_t)i);
    names.push_back(s->cities->get()->name);
  }
  // Equal neighbours are allowed, and case is ignored as in the editor's own comparison.
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0);
  EXPECT_STREQ(HomeCityRowText(kCityList, 0), names[0].c_str());
  // The row function must answer only for the city list and give null for any other gadget.
  EXPECT_EQ(HomeCityRowText(kCityList + 1, 0), nullptr);
  EXPECT_EQ(getSpecialListPos(), 0);
  press(kHomeCity, kCityDown);
  press(kHomeCity, kCityDown);
  EXPECT_TRUE(golden::PresentedFrameMatches("team_data_editor_home_city"));
  press(kHomeCity, kCityChoose);
  EXPECT_FALSE(shown(kHomeCity));
  // Fetched anew because choosing a city showed the hub again, and the state s pointed to has been
  // deleted.
  s = CurrentTeamDataState();
  EXPECT_EQ(s->cities, nullptr);
  EXPECT_STREQ(s->cityName, names[2].c_str());
  EXPECT_EQ(textOf(kTeamDataHub, kHubHomeCity), names[2]);
  // Cancel keeps the city.
  const uint8_t number = copy()->GetCityNumber();
  press(kTeamDataHub, kHubHomeCity);
  press(kHomeCity, kCityDown);
  press(kHomeCity, kCityCancel);
  EXPECT_EQ(copy()->GetCityNumber(), number);
}

// ---- plans and profiles ----

TEST_F(TeamDataEditing, OnlyFilesOfTheSlotsSideAndKindAreListed) {
  // The size tells the side: 400 is an offence profile and 401 a defence one, while an even plan
  // size is offence and an odd one defence. WRONG.PRF has a fitting name and size but the plan's
  // tag, so only the tag keeps it out.
  put("OFF1.PRF", "F95:", 400);
  put("DEF1.PRF", "F95:", 401);
  put("WRONG.PRF", "G95:", 400);
  put("OFF1.PLN", "G95:", 300);
  put("DEF1.PLN", "G95:", 301);
  openEditor();
  press(kTeamDataHub, kHubPlans);
  ASSERT_TRUE(shown(kPlansProfiles));
  // The gadgets cover both sides of both kinds: 22 and 24 are first-half profiles, 27 and 29
  // second-half plans.
  struct Case {
    int gadget, chooser;
    std::vector<std::string> files;
  } cases[] = {{22, kProfileChooser, {"OFF1.PRF"}},
               {24, kProfileChooser, {"DEF1.PRF"}},
               {27, kPlanChooser, {"OFF1.PLN"}},
               {29, kPlanChooser, {"DEF1.PLN"}}};
  for (const Case& c : cases) {
    press(kPlansProfiles, c.gadget);
    ASSERT_TRUE(shown(c.chooser)) << c.gadget;
    EXPECT_EQ(listed(), c.files) << c.gadget;
    if (c.gadget == 22) {
      // The working folder's name changes from run to run.
      gadgetOf(c.chooser, 66)->setString("C:\\LEAGUE");
      DrawAllRequesters(nullptr, 1);
      EXPECT_TRUE(golden::PresentedFrameMatches("team_data_editor_profile_chooser"));
    }
    // Cancels the chooser so that the next case starts again from the slots screen.
    press(c.chooser, 43);
    ASSERT_TRUE(shown(kPlansProfiles));
  }
}

// Puts a profile that carries its own plan in the first half and one that does not exist in the
// second, to show that the halves are judged apart.
TEST_F(TeamDataEditing, AProfileWithItsOwnPlanTakesThePlanSlotOut) {
  put("BOTH.PRF", "F95:", 402);  // 4n + 2: offence, carries a plan
  openEditor();
  GamePlan* slots = copy()->GetPlans();
  slots[0].SetPath("");
  slots[0].SetName("BOTH.PRF");
  slots[1].SetName("OLD.PLN");
  slots[4].SetName("OFF9.PRF");
  slots[5].SetName("OFF9.PLN");
  press(kTeamDataHub, kHubPlans);
  // Slot 1 still holds OLD.PLN, yet its gadget must be empty and disabled.
  EXPECT_TRUE(gadgetOf(kPlansProfiles, 23)->isDisabled());
  EXPECT_EQ(textOf(kPlansProfiles, 23), "");
  EXPECT_EQ(textOf(kPlansProfiles, 22), "BOTH.PRF");
  EXPECT_FALSE(gadgetOf(kPlansProfiles, 27)->isDisabled()) << "a profile not found needs its plan";
  EXPECT_EQ(textOf(kPlansProfiles, 27), "OFF9.PLN");
  EXPECT_TRUE(golden::PresentedFrameMatches("team_data_editor_plans"));
}

// Typed names skip the filtered list, so each rule in take is tried: ending added, ending
// replaced, wrong side, no such file and nothing typed.
TEST_F(TeamDataEditing, ATypedNameTakesTheFileWithTheChoosersExtension) {
  put("OFF2.PRF", "F95:", 400);
  put("DEF2.PRF", "F95:", 401);
  openEditor();
  press(kTeamDataHub, kHubPlans);
  struct Case {
    const char* typed;
    bool taken;
  } cases[] = {{"off2", true}, {"OFF2.TXT", true}, {"DEF2", false}, {"NOPE", false}, {"", false}};
  for (const Case& c : cases) {
    // Emptied on each round, or a name left from an accepted case would hide a failure. Gadget 26
    // shows slot 4.
    copy()->GetPlans()[4].SetName("");
    press(kPlansProfiles, 26);
    ASSERT_TRUE(shown(kProfileChooser));
    type(kProfileChooser, 67, c.typed);
    press(kProfileChooser, 42);
    EXPECT_EQ(shown(kPlansProfiles), c.taken) << c.typed;
    if (c.taken) {
      // Compared without regard to case, as the typed off2 may keep its small letters.
      EXPECT_EQ(strcasecmp(copy()->GetPlans()[4].GetName(), "OFF2.PRF"), 0) << c.typed;
      EXPECT_STREQ(copy()->GetPlans()[4].GetPath(), "") << "the run folder";
    } else {
      EXPECT_STREQ(copy()->GetPlans()[4].GetName(), "") << c.typed;
      // A refused name leaves the chooser up, so it is closed before the next case.
      press(kProfileChooser, 43);
    }
  }
  // A reserved device name asks for help and stays.
  press(kPlansProfiles, 26);
  // CON is a DOS device name and so fails the name check before any file is searched for.
  type(kProfileChooser, 67, "CON");
  press(kProfileChooser, 42);
  EXPECT_TRUE(shown(kProfileChooser));
  press(kProfileChooser, 43);
}

// Changes two slots in one visit before cancelling. Each chooser returns through the slots screen,
// so the test would fail if the backup were taken there and not on the press in the hub.
TEST_F(TeamDataEditing, CancelPutsBackTheSlotsOfTheHubsVisit) {
  put("OFF1.PRF", "F95:", 400);
  put("OFF1.PLN", "G95:", 300);
  openEditor();
  GamePlan* slots = copy()->GetPlans();
  // Set before the hub's Plans press, which is when the backup is taken.
  slots[0].SetName("A.PRF");
  slots[1].SetName("A.PLN");
  press(kTeamDataHub, kHubPlans);
  for (int g : {22, 23}) {
    press(kPlansProfiles, g);
    type(g == 22 ? kProfileChooser : kPlanChooser, 67, "OFF1");
    press(g == 22 ? kProfileChooser : kPlanChooser, 42);
    ASSERT_TRUE(shown(kPlansProfiles));
  }
  EXPECT_EQ(strcasecmp(slots[0].GetName(), "OFF1.PRF"), 0);
  EXPECT_EQ(strcasecmp(slots[1].GetName(), "OFF1.PLN"), 0);
  press(kPlansProfiles, 31);
  EXPECT_TRUE(shown(kTeamDataHub));
  // slots still points into the same working copy, so it shows the restored names directly.
  EXPECT_STREQ(slots[0].GetName(), "A.PRF");
  EXPECT_STREQ(slots[1].GetName(), "A.PLN");
  // Done keeps them.
  press(kTeamDataHub, kHubPlans);
  press(kPlansProfiles, 22);
  type(kProfileChooser, 67, "OFF1");
  press(kProfileChooser, 42);
  // Done leaves the choice in the slot; it only closes the screen and shows the hub.
  press(kPlansProfiles, 30);
  EXPECT_EQ(strcasecmp(slots[0].GetName(), "OFF1.PRF"), 0);
}

// Keeps the profile in a subfolder and the plan in the run folder, so that the two remembered
// folders can be told apart.
TEST_F(TeamDataEditing, AChooserOpensWhereTheLastFileOfItsKindWasChosen) {
  ASSERT_EQ(::mkdir(file("plays").c_str(), 0777), 0);
  put("plays/OFF3.PRF", "F95:", 400);
  put("OFF3.PLN", "G95:", 300);
  char start[261];
  ASSERT_NE(_getcwd(start, sizeof start), nullptr);
  openEditor();
  press(kTeamDataHub, kHubPlans);
  press(kPlansProfiles, 22);
  // Typing a folder's name and pressing Ok opens it in the browser; the chooser stays up and lists
  // what is inside.
  type(kProfileChooser, 67, "plays");
  press(kProfileChooser, 42);
  EXPECT_EQ(listed(), (std::vector<std::string>{"OFF3.PRF"}));
  type(kProfileChooser, 67, "OFF3");
  press(kProfileChooser, 42);
  ASSERT_TRUE(shown(kPlansProfiles));
  // The slot's path is relative to the run folder, and the same text is what the chooser
  // remembers.
  EXPECT_STREQ(copy()->GetPlans()[0].GetPath(), "plays");
  EXPECT_STREQ(LastProfileFolder(), "plays");
  char now[261];
  ASSERT_NE(_getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, start) << "the browser put the folder back";
  // A plan is chosen in the run folder meanwhile; the profile chooser goes
  // back to "plays".
  press(kPlansProfiles, 23);
  // No plan has been chosen yet, so the plan chooser starts in the run folder and not in the
  // profile's.
  EXPECT_EQ(listed(), (std::vector<std::string>{"OFF3.PLN"}));
  press(kPlanChooser, 43);
  press(kPlansProfiles, 26);
  // The memory belongs to the kind of file, not the slot: a second-half profile opens where the
  // first-half one was chosen.
  EXPECT_EQ(listed(), (std::vector<std::string>{"OFF3.PRF"}));
  press(kProfileChooser, 43);
}
