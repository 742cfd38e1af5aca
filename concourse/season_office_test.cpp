// The season office: the step button of every stage, the panels and their
// states, the new season with the injured-reserve return, the drafts' panels,
// the training camp with the default split, the tab popups and the week's
// games played elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <strings.h>

#include "concourse_testutil.h"
#include "league/team_data.h"
#include "frontframe/display_routines.h"
#include "vosk/host/ini.h"
#include "schedule_screens.h"
#include "league/game_results.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "platform/paths.h"
#include "season_office.h"
#include "team/training_camp.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Fixture for the office tests. SetUp gives a started module, the quick-start league with
// computer-run teams, no panel state and a copy of the training file. A test then sets a stage
// with at(), opens the office with SeasonOffice(), presses gadgets with click(), and reads the
// outcome from panel(), OfficePanelState and the league's stage.
class Office : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    // The panel state is a global that outlives a single test, so it is put back to -1 here and
    // again in TearDown.
    OfficePanelState = -1;
    EnsureQuickStartLeague();
    // Every team computer-run unless a test says otherwise.
    for (Team* t : teams()) t->SetRosterLocked(0);
    // Tests remove or rewrite training.dat, so they work on a copy and leave the shipped file
    // alone.
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/training.dat", file("training.dat"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    // The office and the schedule screens let go of their state before the base fixture takes down
    // what they were built on.
    LeaveSeasonOffice();
    OfficePanelState = -1;
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  // Writes the stage straight into the league's data, so none of the work of the stages in between
  // is done. The type goes back to 0 unless given: at(9) also undoes an earlier at(13, 1).
  void at(int stage, int type = 0) {
    CurrentLeague->Data()->stage = (uint8_t)stage;
    CurrentLeague->SetLeagueType(type);
  }
  int panel() const { return OfficePanel() ? OfficePanel()->getId() : 0; }
  CRequester* popup(int number) { return requester(number); }
  // Reads the cities from the Team pointers that gadget 1 of the open panel carries as item data,
  // in the order shown. Without a panel, or when gadget 1 is no list, the result is empty, so a
  // comparison fails instead of crashing.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    CGadget* g = OfficePanel() ? OfficePanel()->findAnyGadget(1) : nullptr;
    if (!g || !g->isList()) return out;
    auto* l = static_cast<CListGadget*>(g);
    for (int i = 0; i < l->getCount(); ++i) out.push_back(static_cast<Team*>(l->getItemData(i))->GetCity());
    return out;
  }
  // Puts the team's first player on injured reserve.
  void injure(Team* t) {
    // Needs a team whose first injured slot is still empty, so a second call for the same team
    // fails. A failed ASSERT here ends just this helper; the calling test runs on.
    Roster* r = CurrentLeague->LoadRoster(t);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Data()->slots[kFirstInjuredSlot].id, 0);
    // The swap puts the player of slot 0 on injured reserve and the empty entry in slot 0, which
    // is why the count becomes exactly 1.
    ASSERT_EQ(r->SwapSlots(0, kFirstInjuredSlot), 1);
    ASSERT_EQ(r->CountInjuredReserve(), 1);
  }
  void clearTraining(Team* t) {
    CurrentLeague->LoadRoster(t);
    // Eight rows of zeros add up to 0 and not to 100, so the team counts as having no split.
    const uint8_t zero[8] = {};
    for (int r = 0; r < 8; ++r) t->SetTrainingRow(r, zero);
    ASSERT_FALSE(t->TrainingIsComplete());
  }
  bool hidden(int number, int gadget) { return gadgetOf(number, gadget)->isHidden(); }
  // Text of the latest message box in the form "title: text", or empty when there has been none.
  std::string lastBox() const {
    auto& b = platform::headless::messageBoxes();
    return b.empty() ? "" : b.back();
  }
};

// StageButton works from its two arguments alone, so this test needs neither a league nor the
// fixture.
TEST(StageButton, TheFirstMatchingRowWins) {
  for (int stage = 0; stage <= 15; ++stage)
    for (int type = 0; type <= 2; ++type) {
      // The order of the conditions matters. Stage 13 in type 0 gives 4, but in type 1 or 2 it
      // falls through to 9; stage 2 gives 5, stage 3 gives 6, stage 6 gives 7 and stage 8 gives 9.
      int want = stage >= 13 && type == 0 ? 4 : stage <= 2 ? 5 : stage <= 5 ? 6 : stage <= 7 ? 7 : 9;
      EXPECT_EQ(StageButton(stage, type), want) << stage << " " << type;
    }
}

TEST_F(Office, EveryStageEnablesItsStepAndOpensItsPanel) {
  struct Want {
    int panel, state;
  };
  for (int type = 0; type <= 2; ++type)
    for (int stage = 0; stage <= 15; ++stage) {
      at(stage, type);
      OfficePanelState = -1;
      SeasonOffice();
      ASSERT_EQ(head(), kSeasonOfficeScreen);
      int button = StageButton(stage, type);
      std::vector<int> want;
      // At most one of the four step buttons is enabled. When the stage's button is 9, as at stage
      // 13 in type 1, none of them matches and the five gadgets below are the whole list.
      for (int n : {4, 5, 6, 7})
        if (n == button) want.push_back(n);
      for (int n : {8, 9, 10, 11, 23}) want.push_back(n);
      std::sort(want.begin(), want.end());
      EXPECT_EQ(enabledButtons(GetHeadRequester()), want) << stage << " " << type;
      // Button 7 leads to state 4 here because SetUp left every team computer-run. With a
      // human-run team that has no split, the same stage opens the training panel in state 5.
      Want w = button == 4   ? Want{kNewSeasonPanel, 0}
               : button == 5 ? Want{kCollegeDraftPanel, 2}
               : button == 6 ? Want{kSecondDraftPanel, 3}
               : button == 7 ? Want{kCampPanel, 4}
                             : Want{kHonoursPanel, 7};
      EXPECT_EQ(panel(), w.panel) << stage << " " << type;
      EXPECT_EQ(OfficePanelState, w.state) << stage << " " << type;
      // The stage's own button is the one shown pressed. Gadget 8 is not checked here, since its
      // panel does not follow from the stage.
      for (int n : {4, 5, 6, 7, 9})
        EXPECT_EQ(GetHeadRequester()->findAnyGadget((int16_t)n)->testFlags(kGadToggledOn) != 0, n == button)
            << stage << " " << type << " gadget " << n;
      // Leaving in each round makes the next stage open its panel from a closed office.
      LeaveSeasonOffice();
    }
}

TEST_F(Office, ItOpensWithTheLeagueNameAndTheTitleOfOneMachine) {
  at(9);
  SeasonOffice();
  CRequester* r = GetHeadRequester();
  // getString is given no size, so the buffer has to be large enough for the league's name.
  char name[64] = {};
  r->findAnyGadget(3)->getString(name);
  EXPECT_STREQ(name, CurrentLeague->GetLeagueName());
  EXPECT_TRUE(r->findAnyGadget(1)->isVisible());
  EXPECT_TRUE(r->findAnyGadget(22)->isHidden());
  for (int n : {4, 5, 6, 7, 8, 9, 23, 10, 11}) EXPECT_TRUE(r->findAnyGadget((int16_t)n)->isVisible()) << n;
  // The frame also shows the panel the stage opens, so the stored picture holds for stage 9.
  EXPECT_TRUE(golden::PresentedFrameMatches("season_office"));
}

TEST_F(Office, TheWeekFilesPanelSurvivesARefreshAndAnyOtherStepEndsIt) {
  at(9);
  SeasonOffice();
  // State 6 is reached by a press and not from the stage. A refresh at stage 9 could fall back to
  // the honours, so the checks below see that both the panel and the pressed button stay on the
  // week files.
  click(kSeasonOfficeScreen, 8);
  EXPECT_EQ(OfficePanelState, 6);
  EXPECT_EQ(panel(), kWeekFilesPanel);
  RefreshStageButtons();
  EXPECT_EQ(OfficePanelState, 6);
  EXPECT_EQ(panel(), kWeekFilesPanel);
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(8)->testFlags(kGadToggledOn));
  EXPECT_FALSE(GetHeadRequester()->findAnyGadget(9)->testFlags(kGadToggledOn));
  // Closing goes back to -1 and not to the stage's panel, so the office stays without a panel
  // until the next press.
  CloseOfficePanel(1);
  EXPECT_EQ(OfficePanelState, -1);
  EXPECT_EQ(panel(), 0);
  click(kSeasonOfficeScreen, 8);
  click(kSeasonOfficeScreen, 9);
  EXPECT_EQ(OfficePanelState, 7);
  RefreshStageButtons();
  EXPECT_EQ(OfficePanelState, 7) << "back on the stage's own button";
}

// Stage 6 with a human-run team that lacks a split makes SeasonOffice() build a team list, which
// the loop needs afresh in each round.
TEST_F(Office, ClosingAPanelFreesItsTeamList) {
  at(6);
  Team* t = teams()[2];
  t->SetRosterLocked(1);
  clearTraining(t);
  for (int state : {5, 1, 4}) {
    SeasonOffice();
    ASSERT_EQ(OfficePanelState, 5);
    ASSERT_NE(OfficeTeamList(), nullptr);
    // Overwriting the state while the list exists makes the close take the path of that state. One
    // way of building the list thus serves for states 5, 1 and 4.
    OfficePanelState = state;
    CloseOfficePanel(1);
    EXPECT_EQ(OfficeTeamList(), nullptr) << state;
  }
  at(9);
  SeasonOffice();
  // Button 7 is not enabled at stage 9, so its step is run through the handler directly to get a
  // list.
  SeasonOfficeHandler(7);
  ASSERT_NE(OfficeTeamList(), nullptr);
  OfficePanelState = 7;
  CloseOfficePanel(1);
  EXPECT_NE(OfficeTeamList(), nullptr) << "not the honours panel's to free";
}

TEST_F(Office, ASingleSeasonLeagueAtItsEndShowsOnlyItsHonours) {
  // Stage 13 offers a new season in type 0 alone; in type 1 StageButton gives 9, so gadget 4 stays
  // disabled and the honours open.
  at(13, 1);
  SeasonOffice();
  EXPECT_EQ(OfficePanelState, 7);
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(4)->isDisabled());
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{8, 9, 10, 11, 23}));
}

// The one injured player belongs to a computer-run team, so there is nobody to list, and pressing
// gadget 1 goes straight on to the college draft without panel 835.
TEST_F(Office, ANewSeasonWithoutInjuredReserveToBringBackBeginsAtOnce) {
  at(13);
  // A computer-run team's injured reserve is the season engine's.
  injure(teams()[4]);
  SeasonOffice();
  ASSERT_EQ(panel(), kNewSeasonPanel);
  click(kNewSeasonPanel, 1);
  // Any stage below 3 will do, because stages 0 to 2 all have button 5 and open the college draft
  // panel.
  EXPECT_LT(CurrentLeague->GetStage(), 3);
  EXPECT_EQ(OfficePanelState, 2);
  EXPECT_EQ(panel(), kCollegeDraftPanel);
  EXPECT_EQ(OfficeTeamList(), nullptr);
}

TEST_F(Office, HumanRunTeamsWithInjuredReserveAreListedByCityAndBroughtBack) {
  at(13);
  std::vector<Team*> all = teams();
  // The two teams are taken out of league order, so that the list has to be sorted by city to
  // match.
  Team* hurtA = all[7];
  Team* hurtB = all[1];
  Team* healthy = all[3];
  Team* computer = all[5];
  // Being listed takes both a human-run team and a player on injured reserve: healthy fails the
  // second condition and computer the first.
  for (Team* t : {hurtA, hurtB, healthy}) t->SetRosterLocked(1);
  injure(hurtA);
  injure(hurtB);
  injure(computer);
  SeasonOffice();
  click(kNewSeasonPanel, 1);
  ASSERT_EQ(panel(), kReplacementPanel);
  EXPECT_EQ(OfficePanelState, 1);
  std::vector<std::string> want = {hurtA->GetCity(), hurtB->GetCity()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listed(), want);
  // Pressing the step again while the list is open shows the list again.
  SeasonOfficeHandler(4);
  EXPECT_EQ(panel(), kReplacementPanel);
  EXPECT_EQ(listed(), want);
  // Gadget 6 brings the players back and then begins the season in the same press, so the reserves
  // are empty and the stage has moved on by the time the checks run.
  click(kReplacementPanel, 6);
  EXPECT_EQ(CurrentLeague->LoadRoster(hurtA)->CountInjuredReserve(), 0);
  EXPECT_EQ(CurrentLeague->LoadRoster(hurtB)->CountInjuredReserve(), 0);
  EXPECT_LT(CurrentLeague->GetStage(), 3);
  EXPECT_EQ(panel(), kCollegeDraftPanel);
}

TEST_F(Office, TheDraftPanelsShowStartOrContinueByStage) {
  struct Case {
    // Each draft covers three stages, and its first two show one button while the third shows the
    // other: stages 0 and 1 show 16, stage 2 shows 12, and exactly one of the pair is visible.
    int stage, panel, shown, hidden;
  } cases[] = {{0, kCollegeDraftPanel, 16, 12}, {1, kCollegeDraftPanel, 16, 12}, {2, kCollegeDraftPanel, 12, 16},
               {3, kSecondDraftPanel, 19, 15},  {4, kSecondDraftPanel, 19, 15},  {5, kSecondDraftPanel, 15, 19}};
  for (const Case& c : cases) {
    at(c.stage);
    SeasonOffice();
    ASSERT_EQ(panel(), c.panel) << c.stage;
    EXPECT_FALSE(hidden(c.panel, c.shown)) << c.stage;
    EXPECT_TRUE(hidden(c.panel, c.hidden)) << c.stage;
    // The shown button opens the draft room.
    EXPECT_FALSE(popup(c.panel)->findAnyGadget((int16_t)c.shown)->isDisabled()) << c.stage;
    LeaveSeasonOffice();
  }
}

TEST_F(Office, ACampOfCompleteSplitsFinishesWithStagesSevenToNine) {
  // With no human-run team in the league, no split has to be asked for, and stage 6 opens the camp
  // panel at once.
  at(6);
  SeasonOffice();
  ASSERT_EQ(panel(), kCampPanel);
  EXPECT_EQ(OfficePanelState, 4);
  ::testing::internal::CaptureStderr();
  // Standard error is captured around this press alone, so the stage message looked for below must
  // come from finishing the camp. The press carries the league from stage 6 to 9 in one go.
  click(kCampPanel, 3);
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(CurrentLeague->GetStage(), 9);
  EXPECT_EQ(OfficePanelState, 7) << "the honours of the regular season";
  EXPECT_NE(told.find("Current stage: 9\n\r"), std::string::npos) << told;
  // A notice that exists but is hidden shows that it was opened and closed again during the press.
  EXPECT_NE(popup(kCampNotice), nullptr) << "the notice was shown";
  EXPECT_TRUE(popup(kCampNotice)->isHidden());
}

TEST_F(Office, TeamsWithoutASplitGetTheShippedOneAndTheCampFinishes) {
  at(6);
  std::vector<Team*> all = teams();
  Team* a = all[9];
  Team* b = all[2];
  for (Team* t : {a, b}) {
    t->SetRosterLocked(1);
    clearTraining(t);
  }
  all[4]->SetRosterLocked(1);  // a split of its own: not listed
  CurrentLeague->LoadRoster(all[4]);
  // One number of 100 and seven zeros still make a row of 100, so this team's split is complete
  // and it stays off the list although it is human-run.
  const uint8_t own[8] = {100, 0, 0, 0, 0, 0, 0, 0};
  for (int r = 0; r < 8; ++r) all[4]->SetTrainingRow(r, own);
  // Keeps every team but these three computer-run, so that the expected list has exactly two
  // cities.
  for (Team* t : all)
    if (t != a && t != b && t != all[4] && t->GetRosterLocked()) t->SetRosterLocked(0);
  clearTraining(all[6]);       // computer-run: the season engine's
  SeasonOffice();
  ASSERT_EQ(panel(), kTrainingPanel);
  EXPECT_EQ(OfficePanelState, 5);
  std::vector<std::string> want = {a->GetCity(), b->GetCity()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listed(), want);
  EXPECT_TRUE(golden::PresentedFrameMatches("season_office_training"));
  // The shipped rows each add up to 100, so applying them must not add a message box.
  size_t before = boxes();
  click(kTrainingPanel, 6);
  EXPECT_EQ(boxes(), before);
  EXPECT_EQ(CurrentLeague->GetStage(), 9);
  EXPECT_EQ(OfficePanelState, 7);
}

TEST_F(Office, ASplitThatCannotBeReadIsGivenToNobody) {
  // Both cases must leave the league untouched. The short file holds 8 + 4 = 12 numbers, and the
  // box names that count; none of the 12 may reach the team.
  struct Case {
    const char* what;
    const char* text;  // null: no file
    const char* box;
  } cases[] = {{"missing", nullptr, "Training.dat: training.dat not found"},
               {"short", "*\n 10 10 10 10 10 10 10 10\n 10 10 10 10", "Training.dat: training.dat holds 12 of its 64 numbers"}};
  at(6);
  Team* t = teams()[3];
  t->SetRosterLocked(1);
  for (const Case& c : cases) {
    // The file goes first in every round, so the "missing" case really has none, whatever SetUp or
    // an earlier round put there.
    std::filesystem::remove(file("training.dat"));
    if (c.text) ridgeback::test::writeFile(file("training.dat"), c.text);
    clearTraining(t);
    SeasonOffice();
    ASSERT_EQ(panel(), kTrainingPanel) << c.what;
    const std::string leagueFile = file(std::string(CurrentLeague->GetFileName()) + ".lge");
    // Removed after the office has opened, so that a league file found after the press could come
    // only from a save made by that press.
    std::filesystem::remove(leagueFile);
    click(kTrainingPanel, 6);
    EXPECT_EQ(lastBox(), c.box) << c.what;
    EXPECT_EQ(panel(), kTrainingPanel) << c.what << ": the panel stays";
    EXPECT_EQ(CurrentLeague->GetStage(), 6) << c.what;
    EXPECT_FALSE(t->TrainingIsComplete()) << c.what;
    EXPECT_FALSE(platform::fileExists(leagueFile.c_str())) << c.what << ": nothing saved";
    LeaveSeasonOffice();
  }
}

TEST_F(Office, EachRowThatIsNotAHundredHasItsBox) {
  // Rows 0 and 5 off: the numbers go column by column, so row r is every
  // eighth number from r on.
  std::string text = "# test\n*\n";
  // Number n belongs to row n % 8, and n / 8 is its place in that row. Row 0 adds up to 30 + 7 *
  // 12 = 114, row 5 to 10 + 84 = 94, and the other six to 16 + 84 = 100.
  for (int n = 0; n < 64; ++n) {
    int r = n % 8;
    int v = n / 8 == 0 ? (r == 0 ? 30 : r == 5 ? 10 : 16) : 12;
    text += std::to_string(v) + (r == 7 ? "\n" : " ");
  }
  ridgeback::test::writeFile(file("training.dat"), text);
  at(6);
  Team* t = teams()[3];
  t->SetRosterLocked(1);
  clearTraining(t);
  SeasonOffice();
  size_t before = boxes();
  click(kTrainingPanel, 6);
  // One box for each of the two bad rows. Unlike a file that cannot be read, a wrong sum does not
  // stop the step, and the camp goes on to stage 9.
  ASSERT_EQ(boxes(), before + 2);
  EXPECT_EQ(lastBox(), std::string(kTrainingBadTitle) + ": " + kTrainingBadText);
  EXPECT_EQ(CurrentLeague->GetStage(), 9) << "the rows are used all the same";
}

TEST_F(Office, TheTeamTabMakesTheDefaultTeamCurrent) {
  struct Case {
    const char* ini;
    // A number the league does not have, such as 99, falls back to team 1.
    int team;
  } cases[] = {{"", 1}, {"[Overall]\r\nDefaultTeam=5\r\n", 5}, {"[Overall]\r\nDefaultTeam=99\r\n", 1}};
  at(9);
  for (const Case& c : cases) {
    ridgeback::test::writeFile(file("Setup.ini"), c.ini);
    Settings.InitializeFile("Setup.ini");
    SeasonOffice();
    // Cleared in each round, so that the team found afterwards was set by opening the tab and is
    // not left from the round before.
    CurrentTeam = nullptr;
    click(kSeasonOfficeScreen, 10);
    CRequester* tab = top();
    ASSERT_EQ(tab->getId(), kOfficeTeamTab);
    EXPECT_EQ(tab->getExitGadId(), 1000);
    EXPECT_EQ(enabledButtons(tab), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 1000})) << "every team screen";
    // Closing the tab with its exit gadget keeps the team it made current and leaves the office as
    // the head screen.
    click(kOfficeTeamTab, 1000);
    EXPECT_TRUE(tab->isHidden());
    ASSERT_NE(CurrentTeam, nullptr);
    EXPECT_EQ(CurrentTeam->GetId(), c.team) << c.ini;
    EXPECT_EQ(head(), kSeasonOfficeScreen);
  }
  // Its first team gadget leaves the office for the team data screen.
  click(kSeasonOfficeScreen, 10);
  click(kOfficeTeamTab, 8);
  EXPECT_EQ(head(), 802);
  CloseTeamDataScreen();
}

TEST_F(Office, TheLeagueTabLeadsBackToTheLeagueMenuWhichOpensTheOffice) {
  at(9);
  LeagueMenuScreen();
  click(kLeagueMenu, 93);
  ASSERT_EQ(head(), kSeasonOfficeScreen);
  click(kSeasonOfficeScreen, 23);
  CRequester* tab = top();
  ASSERT_EQ(tab->getId(), kOfficeLeagueTab);
  EXPECT_EQ(enabledButtons(tab), (std::vector<int>{2, 3, 4, 5, 6, 12, 1000}));
  click(kOfficeLeagueTab, 1000);
  EXPECT_TRUE(tab->isHidden());
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  click(kSeasonOfficeScreen, 23);
  // Unlike the exit gadget 1000, a screen gadget of the tab leaves the office, so its panel must
  // be gone as well.
  click(kOfficeLeagueTab, 2);
  EXPECT_EQ(head(), kLeagueMenu);
  EXPECT_EQ(OfficePanel(), nullptr);
  // Its week gadget opens the schedule's week screen.
  click(kLeagueMenu, 93);
  ASSERT_EQ(head(), kSeasonOfficeScreen);
  click(kSeasonOfficeScreen, 23);
  click(kOfficeLeagueTab, 4);
  EXPECT_EQ(head(), kWeekScreen);
  EXPECT_EQ(OfficePanel(), nullptr);
}

TEST_F(Office, ADoubleClickOnAListedTeamOpensItsRosterOrItsTrainingCamp) {
  // The replacement panel's team opens its roster screen, the training
  // panel's team its training camp.
  Team* t = teams()[3];
  t->SetRosterLocked(1);
  struct Case {
    int stage, panel, state;
    // The injury and the missing split are set up once and serve one round each. In the first
    // round gadget 1 merely opens the list, so the player stays on injured reserve.
    bool camp;
  } cases[] = {{13, kReplacementPanel, 1, false}, {6, kTrainingPanel, 5, true}};
  injure(t);
  clearTraining(t);
  for (const Case& c : cases) {
    at(c.stage);
    SeasonOffice();
    if (c.stage == 13) click(kNewSeasonPanel, 1);
    ASSERT_EQ(panel(), c.panel);
    ASSERT_EQ(listed(), std::vector<std::string>{t->GetCity()});
    CGadget* list = OfficePanel()->findAnyGadget(1);
    // A point just inside the top left of the list, which falls on its first row. The team is the
    // only one listed, so that row is its own.
    const LPARAM at = MAKELPARAM(list->getWindowX() + 20, list->getWindowY() + 8);
    CurrentTeam = nullptr;
    // Windows sends a double click as down, up, double-click, up, and the window procedure gets
    // the same sequence here.
    LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at);
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, at);
    LeagueWndProc(hwndApp, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, at);
    // Opening a team from the list must not carry out the step itself.
    EXPECT_EQ(CurrentLeague->GetStage(), c.stage);
    if (c.camp) {
      EXPECT_EQ(head(), 540) << "the training camp";
      EXPECT_EQ(CurrentTeam, t);
      CloseTrainingCamp();
      continue;
    }
    EXPECT_EQ(head(), 550) << "the roster screen";
    EXPECT_EQ(CurrentTeam, t);
  }
}

TEST_F(Office, MainMenuLeavesTheOffice) {
  at(9);
  SeasonOffice();
  click(kSeasonOfficeScreen, 11);
  EXPECT_EQ(head(), kMainMenu);
}

// ---- the week's games played elsewhere ----------------------------------------------

class WeekFiles : public Office {
 protected:
  Schedule* schedule() { return CurrentLeague->GetSchedule(); }
  // The current week, counted from 0. It is read from the schedule on each call, so it can change
  // once results are in.
  int week() { return schedule()->GetInfo(2, 0); }
  int games() { return schedule()->GetInfo(1, week()); }
  std::string name(int g, const char* ext) {
    char n[32];
    // Weeks and games count from 0 in the schedule and from 1 in the file name: week index 0 and
    // game index 2 give GAME0103.
    std::snprintf(n, sizeof n, "GAME%02d%02d.%s", week() + 1, g + 1, ext);
    return n;
  }
  std::vector<std::string> weekFiles() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
      // Folders such as GAME0000 hold suspended games and are no week files, though their names
      // begin the same way.
      if (!e.is_regular_file()) continue;
      std::string n = e.path().filename().string();
      if (n.size() > 4 && ::strncasecmp(n.c_str(), "game", 4) == 0 && n != "game.bki" && n != "game.bko" &&
          n != "game.bks")
        out.push_back(n);
    }
    // A directory is listed in no fixed order, so the names are sorted to be comparable.
    std::sort(out.begin(), out.end());
    return out;
  }
  // A result beside each game file: home 20 + g, road 10 + g.
  void answer(int g) {
    handoff::GdoBlock b;
    b.gameOver = 1;
    b.periods = 4;
    // The scores differ by game, so a result entered for the wrong game shows: index 2 gives 22 to
    // 12. The first entry of the points carries the whole total, which keeps the two in agreement.
    b.firstTotal = (uint8_t)(20 + g);
    b.secondTotal = (uint8_t)(10 + g);
    b.points[0][0] = b.firstTotal;
    b.points[1][0] = b.secondTotal;
    handoff::GdoLine rush;
    rush.kind = 0;
    rush.values[0] = 10;
    rush.values[1] = 55;
    b.team[0].lines.push_back(rush);
    std::vector<uint8_t> bytes = handoff::WriteGdo(b);
    ridgeback::test::writeFile(file(name(g, "out")), leaguetest::block("GDO:", std::string(bytes.begin(), bytes.end())));
  }
};

TEST_F(WeekFiles, OneFilePerGameStillToBePlayedAndTheLeagueSaved) {
  at(9);
  int w = week();
  ASSERT_GE(w, 0);
  int n = games();
  ASSERT_GT(n, 2);
  // The first game now has a result, so the files wanted below begin with game index 1.
  CurrentLeague->RecordGameResult(w, 0, 14, 7, 0);
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  ASSERT_EQ(panel(), kWeekFilesPanel);
  EXPECT_TRUE(golden::PresentedFrameMatches("season_office_week_files"));
  std::filesystem::remove(file(std::string(CurrentLeague->GetFileName()) + ".lge"));
  click(kWeekFilesPanel, 2);
  std::vector<std::string> want;
  for (int g = 1; g < n; ++g) want.push_back(name(g, "in"));
  EXPECT_EQ(weekFiles(), want);
  EXPECT_TRUE(platform::fileExists((std::string(CurrentLeague->GetFileName()) + ".lge").c_str())) << "saved";
  EXPECT_EQ(RemoteSettings.mode, 0) << "restored";
  EXPECT_EQ(OfficePanelState, 6);
  EXPECT_NE(popup(kWritingNotice), nullptr);
  EXPECT_TRUE(popup(kWritingNotice)->isHidden());
  // Game 3 of the week is "GAME" week 3.
  EXPECT_EQ(name(2, "in"), "GAME" + std::string(w + 1 < 10 ? "0" : "") + std::to_string(w + 1) + "03.in");
}

TEST_F(WeekFiles, GamesHeldInSuspendedFoldersGetNoFile) {
  at(9);
  int n = games();
  ASSERT_GT(n, 4);
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  // This first pass exists to get real game files, which are then copied into the folders as the
  // paused games.
  click(kWeekFilesPanel, 2);
  // Games 3 and 5 of the week paused in two folders; whichever the listing
  // gives first has index 0, which counts as held as much as index 1.
  for (auto [folder, g] : {std::pair{"GAME0000", 2}, std::pair{"GAME0001", 4}}) {
    // The folder numbers say nothing about the games inside: GAME0000 holds the week's third game.
    // A paused game therefore has to be found by the contents of its game.org.
    std::filesystem::create_directory(file(folder));
    std::filesystem::copy_file(file(name(g, "in")), file(std::string(folder) + "/game.org"));
  }
  // Clears the first batch, so that the files found later were written by the second press. The
  // copies inside the folders are not touched.
  for (const std::string& f : weekFiles()) std::filesystem::remove(file(f));
  click(kWeekFilesPanel, 2);
  std::vector<std::string> want;
  for (int g = 0; g < n; ++g)
    if (g != 2 && g != 4) want.push_back(name(g, "in"));
  EXPECT_EQ(weekFiles(), want);
  EXPECT_TRUE(std::filesystem::exists(file("GAME0000/game.org"))) << "the paused games are left as they are";
  EXPECT_TRUE(std::filesystem::exists(file("GAME0001/game.org")));
}

TEST_F(WeekFiles, AWeekOfPlayedGamesWritesNothingButSaves) {
  at(9);
  int w = week();
  // Every game of the week with a result, the week still the current one.
  for (int g = 0; g < games(); ++g) {
    ASSERT_TRUE(schedule()->SelectGame(w, g));
    // SetResult does not move the schedule to another week, as the check after the loop confirms,
    // so the panel still works on this finished week.
    schedule()->SetResult(w, g, 21, 3, 0);
  }
  ASSERT_EQ(week(), w);
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  const std::string leagueFile = file(std::string(CurrentLeague->GetFileName()) + ".lge");
  std::filesystem::remove(leagueFile);
  click(kWeekFilesPanel, 2);
  // The message is evaluated only when the check fails, and then the list has a first element.
  EXPECT_TRUE(weekFiles().empty()) << weekFiles().front();
  EXPECT_TRUE(platform::fileExists(leagueFile.c_str())) << "saved all the same";
}

TEST_F(WeekFiles, PlayoffWeeksAreOfTypeTwoAndTheLastWeekCallsTheFinal) {
  at(9);
  // Weeks count from 0, so the number of regular weeks is also the index of the first play-off
  // week, and the last week is all - 1.
  const int regular = schedule()->GetInfo(3, 0), all = schedule()->GetInfo(0, 0);
  ASSERT_GT(all, regular) << "the league has play-off weeks";
  // Every week before the given one played out.
  auto playUpTo = [&](int week) {
    for (int w = 0; w < week; ++w)
      for (int g = 0; g < schedule()->GetInfo(1, w); ++g) schedule()->SetResult(w, g, 10, 3, 0);
    // Entering results leaves the current week where it was; it has to be looked up again before
    // SetWeekGameType can see the new one.
    schedule()->FindCurrentWeek();
  };
  GlueApp.SetArcade(0);
  SetWeekGameType();
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kRegularSeasonGame);
  playUpTo(regular);
  ASSERT_EQ(week(), regular);
  SetWeekGameType();
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kPlayoffGame);
  // With a single play-off week the first one is also the final, and the code 5 is due already
  // here.
  EXPECT_EQ(GlueApp.GetArcade(), all - 1 == regular ? 5 : 0);
  playUpTo(all - 1);
  if (week() == all - 1) {
    SetWeekGameType();
    EXPECT_EQ(CurrentGame->GetLeagueGameType(), kPlayoffGame);
    EXPECT_EQ(GlueApp.GetArcade(), 5) << "the final's code before its files";
  }
  // The code belongs to the global GlueApp, so it is cleared again and does not carry over.
  GlueApp.SetArcade(0);
}

TEST_F(WeekFiles, AResultWithoutItsGameFileTellsAndDeletesNothing) {
  at(9);
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  // The result is written without pressing gadget 2 first, so there is no game file for it to
  // belong to.
  answer(0);
  click(kWeekFilesPanel, 1);
  CRequester* notice = popup(kNoResultsNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(platform::fileExists(name(0, "out").c_str()));
  EXPECT_EQ(RemoteSettings.mode, 0);
  EXPECT_EQ(panel(), kWeekFilesPanel) << "the panel stays";
  click(kNoResultsNotice, 1);
  EXPECT_TRUE(notice->isHidden());
  // GetGameFlag reads the selected game, so the game is selected first. The flag is nonzero while
  // the game has no result and 0 once one has been taken in.
  schedule()->SelectGame(week(), 0);
  EXPECT_NE(schedule()->GetGameFlag(1), 0) << "nothing taken in";
}

TEST_F(WeekFiles, ResultsTheIntakeRefusesKeepTheirFiles) {
  at(9);
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  click(kWeekFilesPanel, 2);
  // The first result is good and the second is not. One refused result keeps the whole week out,
  // so the first game must stay without a result and the files must remain for another try.
  answer(0);
  // The second game's result is cut inside its block.
  ridgeback::test::writeFile(file(name(1, "out")), leaguetest::block("GDO:", std::string(3, '\1')));
  size_t before = boxes();
  click(kWeekFilesPanel, 1);
  EXPECT_GT(boxes(), before) << "told";
  EXPECT_TRUE(platform::fileExists(name(0, "in").c_str()));
  EXPECT_TRUE(platform::fileExists(name(1, "out").c_str()));
  schedule()->SelectGame(week(), 0);
  EXPECT_NE(schedule()->GetGameFlag(1), 0) << "nothing entered";
}

TEST_F(WeekFiles, CollectingTakesEveryResultInOnceAndClearsTheFiles) {
  at(9);
  // Week and count are kept from before the collection, so the checks look at the collected week
  // whatever the current week is afterwards.
  int w = week();
  int n = games();
  SeasonOffice();
  click(kSeasonOfficeScreen, 8);
  click(kWeekFilesPanel, 2);
  for (int g = 0; g < n; ++g) answer(g);
  // A second copy of the week's files, kept to be collected again.
  std::filesystem::create_directory(file("again"));
  // Collecting deletes the files, so a copy is set aside to present the same results a second
  // time.
  for (const std::string& f : weekFiles()) std::filesystem::copy_file(file(f), file("again/" + f));
  click(kWeekFilesPanel, 1);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(OfficePanelState, 6);
  EXPECT_EQ(panel(), kWeekFilesPanel) << "the office opens on the panel again";
  for (int g = 0; g < n; ++g) {
    ASSERT_TRUE(schedule()->SelectGame(w, g));
    EXPECT_EQ(schedule()->GetGameFlag(1), 0) << g;
    EXPECT_EQ(schedule()->GetGameSide(1, 0), 20 + g) << g;
    EXPECT_EQ(schedule()->GetGameSide(1, 1), 10 + g) << g;
  }
  EXPECT_TRUE(weekFiles().empty()) << weekFiles().front();
  EXPECT_FALSE(platform::fileExists("game.org"));
  // The same files again: each result stays as first recorded.
  for (auto& e : std::filesystem::directory_iterator(file("again")))
    std::filesystem::copy_file(e.path(), file(e.path().filename().string()));
  // Results that are already in the schedule are no error: the scores stay as they were and the
  // files are cleared once more.
  click(kWeekFilesPanel, 1);
  for (int g = 0; g < n; ++g) {
    ASSERT_TRUE(schedule()->SelectGame(w, g));
    EXPECT_EQ(schedule()->GetGameSide(1, 0), 20 + g) << g;
  }
  EXPECT_TRUE(weekFiles().empty());
}

}  // namespace
