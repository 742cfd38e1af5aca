// The team chooser popup: the first city when there is no current team,
// the list scrolled to the current team, the exit and the two callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/team.h"
#include "league/team_data.h"

using frontendtest::Concourse;

namespace {

// Opens the team chooser popup over the league info screen and checks the selected row, the scroll
// position and which callback runs. Expected teams come from byCity, which sorts the league's
// teams itself instead of reading the popup's list. The callbacks only count their calls, so a
// test can tell a pick from an exit.
int chosenCalls, listCalls;
void onChosen() { ++chosenCalls; }
void onList() { ++listCalls; }

class TeamChooserTest : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
    // The counters are globals that outlive a fixture, so they go back to zero before each test.
    chosenCalls = listCalls = 0;
    LeagueInfoScreen();
  }
  void TearDown() override {
    FreeLeagueScreens();
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  // The league's teams by city.
  std::vector<Team*> byCity() {
    GenList<Team> list(0, 0);
    CurrentLeague->GetTeams(&list);
    // Order 0 is the one EnsureSelectedTeam sorts by, so the front of this list is the team the
    // popup falls back to.
    CurrentLeague->SortTeams(&list, 0);
    std::vector<Team*> out;
    // Stepping starts only after start() succeeds, so an empty league gives an empty vector.
    if (list.start() == kListOk) do
        out.push_back(list.get());
      while (list.fwd() == kListOk);
    return out;
  }
  CListGadget* list() { return dynamic_cast<CListGadget*>(gadgetOf(kTeamListPopup, kTeamListGadget)); }
};

}  // namespace

TEST_F(TeamChooserTest, WithoutACurrentTeamTheFirstCityIsChosen) {
  CurrentTeam = nullptr;
  Team* t = TeamChooserPopup(kTeamListPopup, onChosen, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, byCity().front());
  EXPECT_EQ(CurrentTeam, t);
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->getCount(), 30);
  EXPECT_EQ(list()->getCurSel(), 0);
  EXPECT_EQ(list()->getFont(), 6);
  EXPECT_EQ(list()->getSelColor(), 255);
  EXPECT_EQ(list()->getUnselColor(), 251);
  EXPECT_TRUE(TeamChooser()->testFlags(kReqExitPopup));
  EXPECT_EQ(TeamChooser()->getExitGadId(), 999);
}

TEST_F(TeamChooserTest, TheCurrentTeamStandsInTheMiddle) {
  const std::vector<Team*> teams = byCity();
  // The rows cover both clamps and the free middle. With 10 rows shown, row 25 gives 25 - 5 + 1 =
  // 21, cut to 20; row 2 gives -2, raised to 0; row 15 gives 11 and is not clamped.
  for (int row : {25, 2, 15}) {
    CurrentTeam = teams[(size_t)row];
    TeamChooserPopup(kTeamListPopup, onChosen, nullptr);
    ASSERT_NE(list(), nullptr);
    const int shown = list()->getRowsVisible();
    ASSERT_GT(shown, 0);
    int top = row - shown / 2 + 1;
    if (top > 30 - shown) top = 30 - shown;
    if (top < 0) top = 0;
    EXPECT_EQ(list()->getCurSel(), row);
    EXPECT_EQ(list()->getTopIndex(), top) << row;
    if (row == 2) { EXPECT_EQ(top, 0); }
    if (row == 25 && shown == 10) { EXPECT_EQ(top, 20); }
    if (CSliderGadget* s = list()->getSlider()) { EXPECT_EQ(s->getPos(), top) << row; }
    if (row == 15) { EXPECT_TRUE(golden::PresentedFrameMatches("team_chooser_813")); }
    click(kTeamListPopup, 999);
  }
}

TEST_F(TeamChooserTest, ExitKeepsTheTeamAndAPickCallsBack) {
  const std::vector<Team*> teams = byCity();
  CurrentTeam = teams[4];
  TeamChooserPopup(kTeamListPopup, onChosen, nullptr);
  // Moving the selection alone must not change the team: the exit ignores row 7.
  list()->setCurSel(7);
  click(kTeamListPopup, 999);
  EXPECT_TRUE(TeamChooser()->isHidden());
  EXPECT_EQ(CurrentTeam, teams[4]);
  EXPECT_EQ(chosenCalls, 0);
  // A pick: the team of the row, then the chosen callback.
  TeamChooserPopup(kTeamListPopup, onChosen, nullptr);
  list()->setCurSel(7);
  // The handler reads the row from the list's selection, so setting the selection and passing the
  // list's number stands for a click.
  TeamChooserHandler(kTeamListGadget);
  EXPECT_EQ(CurrentTeam, teams[7]);
  EXPECT_EQ(chosenCalls, 1);
  EXPECT_TRUE(TeamChooser()->isHidden());
  // With a list callback the list callback runs instead, the team stays.
  TeamChooserPopup(kTeamListPopup, onChosen, onList);
  list()->setCurSel(9);
  TeamChooserHandler(kTeamListGadget);
  EXPECT_EQ(listCalls, 1);
  EXPECT_EQ(chosenCalls, 1);
  EXPECT_EQ(CurrentTeam, teams[7]);
  // Neither given: the pick is taken, nothing else.
  TeamChooserPopup(kTeamListPopup, nullptr, nullptr);
  list()->setCurSel(3);
  TeamChooserHandler(kTeamListGadget);
  EXPECT_EQ(CurrentTeam, teams[3]);
  // A number that is neither the exit nor the list returns early.
  TeamChooserHandler(1234);
}
