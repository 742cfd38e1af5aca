// The team roster editor of the team office on the shipped league, team 1
// run by a human without a password: the units and their rows, editing
// refused, the flows' gadgets by stage and week, moving, leaving with and
// without the save question, the arrangement of the roster view, the
// player form, and the flows of injured reserve, release and trade offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "io/playerfile.h"
#include "league/league.h"
#include "league/player.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/schedule.h"
#include "league/trades.h"
#include "team/transfers.h"
#include "league/team.h"
#include "team/player_form.h"
#include "team/roster_editor.h"
#include "team/roster_flows.h"
#include "team/roster_layout.h"
#include "team/trade_slots.h"
#include "team_office.h"

using frontendtest::Concourse;
using namespace rostereditor;

namespace {

// The save question's yes and no.
constexpr int kAnswerYes = 2, kAnswerNo = 5;

void setInjury(RosPlayer* p, uint16_t time, int8_t description, int8_t kind) {
  frontendtest::SetPlayerInjury(p, time, description, kind);
}

// Fixture for the editor tests. Each test gets the league set up, team 1 under human control
// without a password, and its players loaded. The helpers call the editor's handlers directly and
// read its shared State(). team_ points into CurrentLeague, which stays the owner.
class RosterEditorTest : public Concourse {
 protected:
  // The control, password and stage are saved before the test starts, so a later read back from
  // the file finds them as the test had them. LoadRoster comes last, because the tests reach the
  // players through the slots' pointers.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    team_ = CurrentLeague->GetTeam(1);
    team_->SetControl(1);
    team_->SetPassword("");
    // In stage 9 the save, release and trade gadgets are all shown, as the table of stages further
    // down has it, so tests that don't set a stage can use every flow.
    CurrentLeague->Data()->stage = 9;
    CurrentLeague->Save();
    CurrentTeam = team_;
    ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
  }
  // The editor goes before the office it was opened from. Tests that open the office a second time
  // use the same order.
  void TearDown() override {
    FreeRosterEditor();
    FreeTeamOffice();
    Concourse::TearDown();
  }
  // The office's menu, then its roster gadget.
  void open() {
    // An ASSERT in a helper returns from the helper only and the test runs on. That is why tests
    // that depend on the result assert shown(kEditorUnit) again after open().
    EnterTeamEditing();
    ASSERT_TRUE(shown(kTeamOfficeMenu));
    ASSERT_FALSE(gadgetOf(kTeamOfficeMenu, kOfficeMenuRoster)->isDisabled());
    teamoffice::TeamOfficeMenuHandler(kOfficeMenuRoster);
  }
  // A number gadget's value.
  int numberOf(int number, int gadget) const {
    // A missing gadget, or one that holds no number, gives -1. The value is cut to 16 bits and
    // read as signed, so a stored 0xFFFF also comes back as -1.
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isBool() ? (int16_t)(static_cast<CBoolGadget*>(g)->getNumber() & 0xFFFF) : -1;
  }
  // A requester that was not created counts as not shown, so the tests can ask for popups that
  // have not come up yet.
  bool shown(int number) const { return requester(number) && requester(number)->isVisible(); }
  bool visible(int number, int gadget) const {
    // A missing gadget reads the same as a hidden one. EXPECT_FALSE(visible(...)) therefore does
    // not prove that the gadget exists.
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isVisible();
  }
  Roster* roster() { return team_->GetRoster(); }
  // A pointer into the roster as it stands at the call. After a move, a release or a new
  // LoadRoster it has to be fetched again; the id is what tests keep across those.
  RosPlayer* slot(int i) { return roster()->Data()->slots[i].player; }
  uint16_t slotId(int i) { return roster()->Data()->slots[i].id; }
  // A view of popup 58.
  void view(int gadget) {
    // The argument is the popup's gadget number, not the unit: view(2) gives unit 0 and view(28)
    // gives unit 13. The popup has to be up before its handler is called.
    ListHandler(kEdViews);
    ASSERT_TRUE(shown(kEditorViews));
    ViewsHandler((int16_t)gadget);
  }
  // Picks window row r in the name column of the list screen shown.
  void pick(int r, int number = 0, int column = kEdNameColumn) {
    // With number 0 the list is taken from the screen the editor says it shows, so the same call
    // works in the unit, roster and injured screens.
    if (!number) number = State().shown;
    CGadget* g = gadgetOf(number, column);
    ASSERT_NE(g, nullptr) << number;
    // The handler is passed only the column, so the row and the last gadget are set first, as a
    // click would have left them. The row is not checked here: a -1 from rowOf would go straight
    // to setCurSel.
    static_cast<CListGadget*>(g)->setCurSel(r);
    CRequester::setLastGadget(g);
    CRequester* req = requester(number);
    req->getHandleFunc()((int16_t)column);
  }
  // Compares pointers, not ids, and looks only at the rows of the unit now shown. Empty places all
  // have id 0, so an id could not tell two of them apart.
  int rowOf(RosPlayer* p) {
    for (int i = 0; i < State().rowCount; ++i)
      if (State().rows[i] == p) return i;
    return -1;
  }
  // The slot emptied as a release empties it, without the compaction.
  void openSlot(int i) {
    // The slot owns its player, so the old one is deleted and a blank one put in. The pointer must
    // not stay null, since the editor's rows are asked for their id; id 0 marks the place as
    // empty.
    RosterSlot& s = roster()->Data()->slots[i];
    delete s.player;
    s.player = new RosPlayer();
    s.id = 0;
    s.number = 0;
  }
  // Changes the stage in memory only. A test that needs it in the league file has to save as well.
  void setStage(int stage) {
    CurrentLeague->Data()->stage = (uint8_t)stage;
  }
  Team* team_ = nullptr;
};

TEST_F(RosterEditorTest, TheOfficeMenuOpensTheOffenceUnitInSelectMode) {
  open();
  ASSERT_TRUE(shown(kEditorUnit));
  // sides[0] is the editor's own list. A flow that needs a second list, such as making room, uses
  // sides[1] and points current at it.
  EXPECT_EQ(State().current, &State().sides[0]);
  EXPECT_EQ(State().sides[0].values[0], kUnitOffence);
  EXPECT_EQ(State().mode, 1);
  EXPECT_TRUE(State().editingAllowed);
  EXPECT_EQ(textOf(kEditorUnit, kEdTitle), "Offense and Kickers");
  EXPECT_EQ(textOf(kEditorUnit, kEdCity), team_->GetCity());
  // The expected rows come from the roster itself, so the test holds for whatever players the
  // league ships with.
  GenList<RosPlayer> unit(0, 0);
  roster()->CollectUnit(&unit, 13, 0);
  EXPECT_EQ(State().rowCount, unit.size());
  for (int n : {kEdUp, kEdDown, kEdSlider}) EXPECT_TRUE(visible(kEditorUnit, n)) << n;
  EXPECT_TRUE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled()) << "move mode only in units 0-8";
}


// One row of the views table: the gadget clicked in popup 58, the unit number it must select, the
// screen that shows the unit, its title, and whether the scroll gadgets are visible.
struct UnitCase {
  int viewsGadget;
  int unit;
  int requester;
  const char* title;
  bool scrolls;
};

TEST_F(RosterEditorTest, TheUnitTable) {
  // An open quarterback place and an open reserve place.
  openSlot(1);
  // Slot 1 opens a place for the quarterbacks only. The open reserve place is what gives units 1
  // to 8 their empty row, since a reserve place is listed in each position group.
  openSlot(kFirstReserveSlot);
  const std::vector<UnitCase> cases = {
      {2, 0, kEditorUnit, "Quarterbacks", false},        {10, 1, kEditorUnit, "Running Backs", false},
      {11, 2, kEditorUnit, "Receivers", false},          {12, 3, kEditorUnit, "Offensive Line", false},
      {23, 4, kEditorUnit, "Defensive Line", false},     {24, 5, kEditorUnit, "Linebackers", false},
      {25, 6, kEditorUnit, "Defensive Backs", false},    {26, 7, kEditorUnit, "Kickers", false},
      {27, 8, kEditorUnit, "Punters", false},            {30, 10, kEditorRosterView, "Whole Roster", true},
      {21, 11, kEditorInjured, "Injured List", true},    {28, 13, kEditorUnit, "Offense and Kickers", true},
      {29, 14, kEditorUnit, "Defense and Punters", true},
  };
  open();
  for (const UnitCase& c : cases) {
    view(c.viewsGadget);
    ASSERT_TRUE(shown(c.requester)) << c.unit;
    EXPECT_EQ(State().sides[0].values[0], c.unit);
    EXPECT_EQ(State().shown, c.requester);
    EXPECT_EQ(textOf(c.requester, kEdTitle), c.title) << c.unit;
    // The scroll gadgets belong to the unit, not to the screen: kEditorUnit hides them for units 0
    // to 8 and shows them for 13 and 14.
    for (int n : {kEdUp, kEdDown, kEdSlider}) EXPECT_EQ(visible(c.requester, n), c.scrolls) << c.unit << " " << n;
    EXPECT_EQ(visible(c.requester, kEdPrint), c.requester != kEditorInjured);
    // The list is collected again and compared by size, so the two opened places are counted the
    // same way on both sides.
    GenList<RosPlayer> expected(0, 0);
    CollectUnitPlayers(roster(), c.unit, &expected);
    ASSERT_EQ(State().rowCount, expected.size()) << c.unit;
    int open = 0;
    for (int i = 0; i < State().rowCount; ++i) {
      RosPlayer* p = State().rows[i];
      // Only empty places go on to the text checks. They show "empty" in the name column and
      // nothing in the first column.
      if (p->GetId() != 0) continue;
      ++open;
      EXPECT_STREQ(ColumnText(kEdNameColumn, p), "empty");
      EXPECT_STREQ(ColumnText(kEdFirstColumn, p), "");
    }
    if (c.unit <= 8)
      EXPECT_GT(open, 0) << "the open reserve place in every position group: " << c.unit;
    else if (c.unit == 10 || c.unit == 11) {
      // The roster view and the injured list leave empty places out, although two slots are open.
      // Units 13 and 14 are not checked for either result.
      EXPECT_EQ(open, 0) << c.unit; }
    // Unit 10 always shows 14 rows; the others as many as they hold, 1 to 14.
    auto* names = static_cast<CListGadget*>(gadgetOf(c.requester, kEdNameColumn));
    // The row count is held between 1 and 14: an empty list still shows 1 row, 9 players show 9,
    // and 30 show 14 with the rest reached by scrolling.
    const int rows = c.unit == 10 ? 14 : std::max(1, std::min(14, State().rowCount));
    EXPECT_EQ(names->getRowsVisible(), rows) << c.unit;
  }
  // An open place picked opens nothing; a player opens the form.
  view(2);
  // Works because openSlot left a separate blank player in slot 1, which can be told by its
  // pointer from the blank one in the reserves.
  const int empty = rowOf(slot(1));
  ASSERT_GE(empty, 0);
  EXPECT_EQ(slot(1)->GetId(), 0);
  pick(empty);
  EXPECT_FALSE(shown(kEditorForm));
  pick(rowOf(slot(0)));
  EXPECT_TRUE(shown(kEditorForm));
}

TEST_F(RosterEditorTest, TheColumnsOfARow) {
  open();
  RosPlayer* p = slot(0);
  // Time 300, description 4 and kind 2. The time is read back through column 47 and the kind
  // through column 84.
  setInjury(p, 300, 4, 2);
  char text[64];
  // The first column joins the position and the depth without a space, for example "QB1" for a
  // quarterback at depth 1.
  std::snprintf(text, sizeof text, "%s%d", PositionAbbreviation(p->GetPosition()), roster()->GetDepth(p));
  EXPECT_EQ(std::string(ColumnText(44, p)), text);
  EXPECT_STREQ(ColumnText(45, p), "A");
  EXPECT_EQ(std::string(ColumnText(46, p)), std::to_string(roster()->GetNumber(p->GetId())));
  // The status text depends on the injury time and on the player's rating 3, so the expected text
  // is made from both and not written out.
  EXPECT_STREQ(ColumnText(47, p), InjuryStatusText(300, (uint16_t)p->GetRating(3)));
  // The columns show the ratings in another order than the player stores them: column 48 shows
  // rating 6, column 49 rating 0, and so on to column 55 with rating 2.
  const int ratings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(std::string(ColumnText(48 + k, p)), std::to_string(p->GetRating(ratings[k])));
  EXPECT_EQ(std::string(ColumnText(63, p)), std::string(p->GetLastName()) + ", " + p->GetFirstName());
  // The kind was set to 2 and is shown as 3.
  EXPECT_STREQ(ColumnText(84, p), "3");
  p->SetYears(0);
  // Zero years are shown as the letter R and not as the number 0.
  EXPECT_STREQ(ColumnText(62, p), "R");
  // No depth from the injured list on; no kind without injury time.
  RosPlayer* inactive = slot(kFirstReserveSlot);
  ASSERT_NE(inactive->GetId(), 0);
  // Only the status changes; the player keeps his reserve slot. The column has to drop the depth
  // because of the status.
  inactive->SetRosterStatus(kSectionInactive);
  EXPECT_STREQ(ColumnText(44, inactive), PositionAbbreviation(inactive->GetPosition()));
  setInjury(inactive, 0, 0, 0);
  EXPECT_STREQ(ColumnText(84, inactive), "");
  EXPECT_STREQ(ColumnText(85, inactive), "");
}

// Two separate reasons to refuse editing, each tested with the other one absent: first a password
// that was not given, then a suspended game with no password set.
TEST_F(RosterEditorTest, EditingIsRefusedWithoutThePasswordAndWithASuspendedGame) {
  team_->SetPassword("EAGLE");
  CurrentLeague->Save();
  EnterTeamEditing();
  ASSERT_TRUE(shown(51));
  // The prompt is answered with nothing typed. The office still opens, so the roster can be looked
  // at, but the editor gets no right to change it.
  requester(51)->getHandleFunc()(8);
  ASSERT_TRUE(shown(kTeamOfficeMenu));
  teamoffice::TeamOfficeMenuHandler(kOfficeMenuRoster);
  ASSERT_TRUE(shown(kEditorUnit));
  EXPECT_FALSE(State().editingAllowed);
  EXPECT_FALSE(State().pickingAllowed);
  for (int n : {kEdTrade, kEdSaveFinish, kEdRelease}) EXPECT_FALSE(visible(kEditorUnit, n)) << n;
  // Unit 0 normally allows move mode. Going there first shows that the gadget is disabled because
  // editing is refused, not because of the unit.
  view(2);
  EXPECT_TRUE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled());
  pick(0);
  EXPECT_FALSE(shown(kEditorForm)) << "browsing only";
  // The editor and the office are closed so that open() below decides anew whether editing is
  // allowed.
  FreeRosterEditor();
  FreeTeamOffice();

  // The password known, but the team's game of this week put away half played.
  team_->SetPassword("");
  // The season stage is needed so that the team has a game in a current week; without one there
  // would be nothing to suspend.
  setStage(10);
  Schedule* s = CurrentLeague->GetSchedule();
  const int week = s->FindCurrentWeek();
  ASSERT_GE(week, 0);
  const uint16_t g = s->FindTeamGame(team_->GetId(), week);
  ASSERT_NE(g, kNoGame);
  {
    // The inner block destroys this game once it is written. The backup and the suspension below
    // then work from what was written, not from this object.
    Game paused;
    // The game is selected before the loop, because GetGameSide is passed neither the week nor the
    // game number.
    s->SelectGame(week, g);
    for (int side = 0; side < 2; ++side) {
      paused.SetLeague(side, CurrentLeague);
      paused.SetInputDevice(side, kInputComputer);
      paused.SetTeam(side, CurrentLeague->GetTeam(s->GetGameSide(0, side)));
    }
    paused.SetLeagueGameType(kRegularSeasonGame);
    paused.SetWeek((int8_t)week);
    paused.SetGameNumber((int8_t)g);
    paused.SetGameSim(2);
    ASSERT_EQ(paused.WriteGameIn(0), 1);
  }
  // The order matters: the game is written first, then backed up, and only then suspended. Each
  // step must report 1.
  ASSERT_EQ(BackupGameIn(1), 1);
  ASSERT_EQ(SuspendGame(), 1);
  open();
  // Stage 10 before any game would allow editing and show the save gadget, so the refusal here can
  // only come from the suspended game.
  EXPECT_FALSE(State().editingAllowed) << "a suspended game of this week";
  EXPECT_FALSE(visible(kEditorUnit, kEdSaveFinish));
}

// One case of the season's progress. "flows" stands for both the save and the release gadget,
// "trade" for the trade gadget, which goes away earlier in the season.
struct FlowCase {
  int stage;
  int playedWeeks;    // every game of these first weeks played
  bool oneGameMore;   // and one game of the next
  bool flows, trade;
};

// Two rules are checked. A week with some games played and some not hides all three gadgets, and
// from half the season on the trade gadget stays hidden while the other two come back between
// weeks.
TEST_F(RosterEditorTest, TheFlowsGadgetsByStageAndWeek) {
  Schedule* s = CurrentLeague->GetSchedule();
  // Used as a number of weeks. With 16 the half is 8: after 7 full weeks trading is still offered,
  // after 8 or 9 it is not.
  const int half = s->GetInfo(3, 0) / 2;
  const std::vector<FlowCase> cases = {
      {9, 0, false, true, true},         {2, 0, false, false, false},  {3, 0, false, false, false},
      {5, 0, false, false, false},       {6, 0, false, true, true},    {10, 0, false, true, true},
      {10, 0, true, false, false},       {10, half - 1, false, true, true},
      {10, half, false, true, false},    {10, half + 1, false, true, false},
  };
  ScheduleRecord* record = s->Record();
  // A copy of the whole record. Each case writes results into the live one, so without restoring
  // it the games of one case would count in the next.
  const ScheduleRecord kept = *record;
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " weeks " << c.playedWeeks << " more " << c.oneGameMore);
    *record = kept;
    for (int w = 0; w < c.playedWeeks; ++w)
      for (int g = 0; g < s->GetInfo(1, w); ++g) s->SetResult(w, g, 10, 3, 0);
    // One game of the week after the full ones. With playedWeeks 0 this is game 0 of week 0, which
    // puts the first week under way.
    if (c.oneGameMore) s->SetResult(c.playedWeeks, 0, 10, 3, 0);
    setStage(c.stage);
    // FindCurrentWeek is called here for its effect on the schedule, and its result is dropped. It
    // must run after the results are set. The stages with no games played reset the week instead.
    if (c.stage == 10 || c.playedWeeks || c.oneGameMore)
      s->FindCurrentWeek();
    else
      s->ResetCurrentWeek();
    open();
    ASSERT_TRUE(shown(kEditorUnit));
    EXPECT_EQ(visible(kEditorUnit, kEdSaveFinish), c.flows);
    EXPECT_EQ(visible(kEditorUnit, kEdRelease), c.flows);
    EXPECT_EQ(visible(kEditorUnit, kEdTrade), c.trade);
    // Closed in each pass, so the next open() sets the gadgets from the new stage and week and not
    // from the last case.
    FreeRosterEditor();
    FreeTeamOffice();
  }
}

TEST_F(RosterEditorTest, MoveModeReordersTheDepthInUnitsZeroToEight) {
  open();
  // The handler is called although the gadget is disabled in unit 13, so the handler itself has to
  // refuse.
  ListHandler(kEdMoveMode);
  EXPECT_EQ(State().mode, 1) << "not in unit 13";
  view(2);
  ASSERT_FALSE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled());
  ListHandler(kEdMoveMode);
  // Mode 0 is moving and mode 1 is selecting.
  ASSERT_EQ(State().mode, 0);
  EXPECT_FALSE(visible(kEditorUnit, kEdSort));
  const uint16_t first = slotId(0), second = slotId(1);
  // The first pick only marks the player, so nothing counts as changed yet. The second pick swaps
  // the two. One is made in the first column and one in the name column to show that both work.
  pick(0, 0, kEdFirstColumn);
  EXPECT_FALSE(State().rosterChanged);
  pick(1, 0, kEdNameColumn);
  EXPECT_TRUE(State().rosterChanged);
  EXPECT_EQ(slotId(0), second);
  EXPECT_EQ(slotId(1), first);
  EXPECT_FALSE(shown(kEditorForm)) << "no form in move mode";
  // Another unit leaves move mode.
  view(28);
  EXPECT_EQ(State().mode, 1);
}

TEST_F(RosterEditorTest, SortingByTheRatingToggles) {
  open();
  view(2);
  ASSERT_GE(State().rowCount, 2);
  // Speed alone: the weighted sum, best first, in a unit below 13.
  gadgetOf(kEditorUnit, 69)->setFlags(kGadToggledOn, 1);
  ListHandler(kEdSort);
  // Only one rating was switched on, so its weight is 1. The same weights are then used below to
  // work out the order expected.
  EXPECT_EQ(GetSortWeights()[3], 0x01) << "speed's weight";
  for (int i = 1; i < State().rowCount; ++i) {
    RosPlayer* a = State().rows[i - 1];
    RosPlayer* b = State().rows[i];
    // Equal sums are allowed, and a pair with an empty place is skipped because a blank player has
    // no rating worth comparing.
    if (a->GetId() && b->GetId()) { EXPECT_GE(a->GetOverall(GetSortWeights()), b->GetOverall(GetSortWeights())) << i; }
  }
}

TEST_F(RosterEditorTest, LeavingWithoutChangesAsksNothing) {
  open();
  ListHandler(kEdLeave);
  EXPECT_FALSE(shown(150));
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  // A null current is how the editor says that no list is being worked on. sides[0] still holds
  // the offence unit it was opened with.
  EXPECT_EQ(State().current, nullptr);
  EXPECT_EQ(State().sides[0].values[0], kUnitOffence);
}

// Makes one change of each kind, a move in the roster and a new name in a player's record, since
// the two are kept under separate flags and both must be undone.
TEST_F(RosterEditorTest, NoToTheQuestionRestoresTheRosterAndThePlayers) {
  // Taken before anything changes. The name is that of the man in slot 1, who is moved to slot 0
  // and renamed there, and must be back in slot 1 with his old name at the end.
  const uint16_t first = slotId(0), second = slotId(1);
  const std::string name = slot(1)->GetLastName();
  open();
  view(2);
  ListHandler(kEdMoveMode);
  pick(0, 0, kEdFirstColumn);
  pick(1, 0, kEdNameColumn);
  ASSERT_EQ(slotId(0), second);
  // A player changed through the form.
  ListHandler(kEdSelectMode);
  pick(rowOf(slot(0)));
  ASSERT_TRUE(shown(kEditorForm));
  gadgetOf(kEditorForm, kFormLast)->setString("Changed");
  playerform::FormHandler(kFormOk);
  ASSERT_TRUE(State().playersChanged);
  ListHandler(kEdLeave);
  ASSERT_TRUE(shown(150));
  // The popup's handler is called directly with the answer's gadget number.
  requester(150)->getHandleFunc()(kAnswerNo);
  EXPECT_EQ(slotId(0), first) << "the roster block read back";
  EXPECT_EQ(slotId(1), second);
  EXPECT_EQ(std::string(slot(1)->GetLastName()), name) << "the players read back";
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

// The same two changes as in the test before, but answered with yes and then looked for in the
// files.
TEST_F(RosterEditorTest, YesToTheQuestionWritesTheLeagueAndThePlayers) {
  const uint16_t first = slotId(0), second = slotId(1);
  open();
  view(2);
  ListHandler(kEdMoveMode);
  pick(0, 0, kEdFirstColumn);
  pick(1, 0, kEdNameColumn);
  ListHandler(kEdSelectMode);
  pick(rowOf(slot(0)));
  gadgetOf(kEditorForm, kFormLast)->setString("Changed");
  playerform::FormHandler(kFormOk);
  ListHandler(kEdLeave);
  ASSERT_TRUE(shown(150));
  requester(150)->getHandleFunc()(kAnswerYes);
  // A second League object opened from the same path reads what is on disk. Looking at
  // CurrentLeague would only show the memory, which is right whether or not anything was saved.
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  // LoadRoster is needed here and not just GetRoster, since the name is read from the player and
  // not from the slot's id.
  Roster* r = back.LoadRoster(back.GetTeam(1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Data()->slots[0].id, second);
  EXPECT_EQ(r->Data()->slots[1].id, first);
  // The renamed man is the former second quarterback, who is first after the move.
  EXPECT_STREQ(r->Data()->slots[0].player->GetLastName(), "Changed");
}

TEST_F(RosterEditorTest, SaveAndFinishWritesAndLeavesTheListWork) {
  const uint16_t second = slotId(1);
  open();
  view(2);
  ListHandler(kEdMoveMode);
  pick(0, 0, kEdFirstColumn);
  pick(1, 0, kEdNameColumn);
  // Saves without the question, then leaves as a yes would: current is null and the changed flag
  // is cleared.
  ListHandler(kEdSaveFinish);
  EXPECT_EQ(State().current, nullptr);
  EXPECT_FALSE(State().rosterChanged);
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  // GetRoster is enough, because only an id in the roster block is compared and no player is read.
  EXPECT_EQ(back.GetTeam(1)->GetRoster()->Data()->slots[0].id, second);
}

// The roster view works on a layout of its own, beside the roster. An arrangement that breaks the
// rules blocks both ways out until it is put right or dropped.
TEST_F(RosterEditorTest, AnIllegalRosterViewCannotBeLeft) {
  open();
  view(30);
  ASSERT_TRUE(shown(kEditorRosterView));
  // A starter to the reserves: a depth place open, 13 reserves at most.
  ASSERT_GE(Layout().MoveTo(slotId(0), 1), 0);
  // The move above changed the layout only, not the roster's slots. That is why dropping it later
  // can restore the old arrangement.
  ListHandler(kEdViews);
  EXPECT_TRUE(shown(kEditorIllegal));
  EXPECT_FALSE(shown(kEditorViews));
  // Gadget 2 goes back to the view with the arrangement kept as it is, so the next attempt to
  // leave is refused again.
  IllegalHandler(2);
  EXPECT_TRUE(shown(kEditorRosterView));
  ListHandler(kEdLeave);
  EXPECT_TRUE(shown(kEditorIllegal)) << "nor left by the way out";
  // Gadget 3 gives the arrangement up and opens the views popup, even though the refusal came from
  // leaving the editor.
  IllegalHandler(3);
  EXPECT_TRUE(shown(kEditorViews));
  ViewsHandler(30);
  EXPECT_EQ(Layout().ListOf(slotId(0)), 0) << "rebuilt from the roster";
  // The count is 34 again, with the moved starter back on the first list.
  EXPECT_EQ(numberOf(kEditorRosterView, kEdCountFirst), 34);
}

}  // namespace
namespace {

TEST_F(RosterEditorTest, GoldenFrames) {
  // Injuries show up in the columns of the lists, so they are cleared to keep them out of the
  // frames. Empty slots are skipped.
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i); p && slotId(i)) setInjury(p, 0, 0, 0);
  open();
  // The frame is compared as presented, so the requesters have to be drawn first after each change
  // of screen.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_offence"));
  view(30);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_roster_view"));
  pick(2);
  ASSERT_TRUE(shown(kEditorForm));
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_form"));
}

}  // namespace
namespace {

// Each position leads to the next one of its own group, and the last leads back to the first. C, G
// and T form a ring of three: C to G, G to T, T to C. A position alone in its group, such as QB,
// leads to itself.
TEST_F(RosterEditorTest, ThePositionButtonStaysInTheGroup) {
  const std::vector<std::pair<int, int>> cases = {
      {kPosQB, kPosQB}, {kPosFB, kPosHB}, {kPosHB, kPosFB}, {kPosTE, kPosTE}, {kPosWR, kPosWR},
      {kPosC, kPosG},   {kPosG, kPosT},   {kPosT, kPosC},   {kPosDE, kPosDT}, {kPosDT, kPosDE},
      {kPosLB, kPosLB}, {kPosCB, kPosS},  {kPosS, kPosCB},  {kPosK, kPosK},   {kPosP, kPosP},
  };
  for (const auto& c : cases) EXPECT_EQ(NextPositionInGroup(c.first), c.second) << c.first;
}

// One thing typed into the form and what must come of it. Field 0 means that nothing is typed.
// Three of the number cases leave "typed" empty, because their number depends on the roster.
struct FormCase {
  const char* name;
  int field;
  const char* typed;
  bool refused;        // requester 60 comes up
  bool playerChanged;  // the players changed flag
  bool rosterChanged;  // the roster changed flag (a new number)
};

// An empty field means "leave as it is". The jersey number belongs to the roster and the other
// fields to the player, so they raise different flags, and only the number can be refused.
TEST_F(RosterEditorTest, ThePlayerFormsFields) {
  open();
  view(2);
  RosPlayer* p = slot(0);
  const uint16_t id = p->GetId();
  const int own = roster()->GetNumber(id);
  const int taken = roster()->GetNumber(slotId(1));
  // The lowest number from 1 to 99 that CheckNumber gives back unchanged. His own is left out,
  // since typing it would change nothing. With no number free the result is -1, which the
  // assertion below stops.
  const int freeNumber = [&] {
    for (int n = 1; n < 100; ++n)
      if (n != own && roster()->CheckNumber(-1, n, id) == n) return n;
    return -1;
  }();
  ASSERT_GT(freeNumber, 0);
  const std::vector<FormCase> cases = {
      {"every field empty", 0, "", false, false, false},
      {"own number", kFormNumber, "", false, false, false},
      {"number of another", kFormNumber, "", true, false, false},
      {"number above 99", kFormNumber, "100", true, false, false},
      {"number 0", kFormNumber, "0", true, false, false},
      {"a free number", kFormNumber, "", false, false, true},
      {"first name", kFormFirst, "Alfred", false, true, false},
      {"years", kFormYears, "12", false, true, false},
      {"rating 150", kFormRatingFields[0], "150", false, true, false},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags are cleared in each pass so that they show this case alone. The player is not
    // reset: a name or rating changed in one case is still changed in the next.
    State().playersChanged = State().rosterChanged = false;
    pick(rowOf(p));
    ASSERT_TRUE(shown(kEditorForm));
    RosPlayer before;
    // A copy by value to compare with. The pointer p goes on showing the live record, which the
    // form writes into.
    before.Assign(*p);
    const int numberBefore = roster()->GetNumber(id);
    // Every field emptied, then the one of the case typed.
    for (int n : {kFormFirst, kFormLast, kFormYears, kFormNumber}) gadgetOf(kEditorForm, n)->setString("");
    // With the other fields empty, whatever changes must come from the one field typed below.
    for (int16_t n : kFormRatingFields) gadgetOf(kEditorForm, n)->setString("");
    std::string typed = c.typed;
    // The three cases whose number is known only at run time are told apart by their name, so
    // renaming a case in the table means changing it here too.
    if (std::string(c.name) == "own number") typed = std::to_string(own);
    if (std::string(c.name) == "number of another") typed = std::to_string(taken);
    if (std::string(c.name) == "a free number") typed = std::to_string(freeNumber);
    if (c.field) gadgetOf(kEditorForm, c.field)->setString(typed.c_str());
    playerform::FormHandler(kFormOk);
    EXPECT_EQ(shown(kEditorNumberRefused), c.refused);
    EXPECT_EQ(playerform::NumberAccepted(), !c.refused);
    EXPECT_EQ(State().playersChanged, c.playerChanged);
    EXPECT_EQ(State().rosterChanged, c.rosterChanged);
    if (c.refused) {
      EXPECT_EQ(roster()->GetNumber(id), numberBefore) << "the old number kept";
      // After a refusal the form comes up again, so it has to be cancelled as well before the next
      // case can pick a player.
      playerform::RefusedHandler(kRefusedAgain);
      EXPECT_TRUE(shown(kEditorForm)) << "the form again";
      playerform::FormHandler(kFormCancel);
    }
    EXPECT_FALSE(shown(kEditorForm));
    if (c.field == kFormFirst) { EXPECT_STREQ(p->GetFirstName(), "Alfred"); }
    if (c.field == kFormYears) { EXPECT_EQ(p->GetYears(), 12); }
    // 150 is typed and 99 is stored: a rating too high is cut to the limit, where a number too
    // high is refused.
    if (c.field == kFormRatingFields[0]) { EXPECT_EQ(p->GetRating(0), 99); }
    if (std::string(c.name) == "a free number") { EXPECT_EQ(roster()->GetNumber(id), freeNumber); }
    // Holds for the free number too, since that changes the roster and leaves the player's own
    // record the same.
    if (!c.playerChanged) { EXPECT_TRUE(p->IsSame(before)) << "empty fields leave him as he was"; }
  }
  // The first name keeps 12 characters.
  pick(rowOf(p));
  // The name typed has 14 letters, so the last two are lost.
  gadgetOf(kEditorForm, kFormFirst)->setString("Bartholomewson");
  playerform::FormHandler(kFormOk);
  EXPECT_STREQ(p->GetFirstName(), "Bartholomews");
}

TEST_F(RosterEditorTest, TheStatusButtonCyclesTheLayoutListsAndCancelRestoresThem) {
  open();
  view(30);
  RosPlayer* p = slot(0);
  const uint16_t id = p->GetId();
  pick(rowOf(p));
  ASSERT_TRUE(shown(kEditorForm));
  EXPECT_FALSE(gadgetOf(kEditorForm, kFormStatus)->isDisabled());
  EXPECT_EQ(textOf(kEditorForm, kFormStatus), "A");
  // The steps from list 0: to 1 "O", to 2 "I", and back to 0 "A". The button changes the layout at
  // once, before the form is accepted.
  const std::vector<std::pair<int, const char*>> cycle = {{1, "O"}, {2, "I"}, {0, "A"}};
  for (const auto& step : cycle) {
    playerform::FormHandler(kFormStatus);
    EXPECT_EQ(Layout().ListOf(id), step.first);
    EXPECT_EQ(textOf(kEditorForm, kFormStatus), step.second);
  }
  // Back on the active list at its first free entry: the one he left.
  EXPECT_EQ(Layout().List(0)[0], id);
  // A move between lists must take him off the old one. Left on two lists, he would be counted
  // twice.
  for (int list : {1, 2})
    for (int i = 0; i < RosterLayout::kListSize; ++i) EXPECT_NE(Layout().List(list)[i], id) << list;
  // Cancel after a cycle: the record as the form found it.
  playerform::FormHandler(kFormStatus);
  ASSERT_EQ(Layout().ListOf(id), 1);
  // Cancel has to undo the layout as well, since the status button did not wait for OK.
  playerform::FormHandler(kFormCancel);
  EXPECT_EQ(Layout().ListOf(id), 0);
  EXPECT_EQ(Layout().List(0)[0], id);
  // Outside the roster view the status shows disabled and does nothing.
  view(2);
  pick(rowOf(p));
  EXPECT_TRUE(gadgetOf(kEditorForm, kFormStatus)->isDisabled());
  // Called directly in spite of the disabled gadget, to show that the handler itself does nothing
  // outside the roster view.
  playerform::FormHandler(kFormStatus);
  EXPECT_EQ(textOf(kEditorForm, kFormStatus), "A");
  // The position button changes the copy only.
  const int position = p->GetPosition();
  playerform::FormHandler(kFormPosition);
  EXPECT_EQ(textOf(kEditorForm, kFormPosition), PositionAbbreviation(NextPositionInGroup(position)));
  // The position was changed on the form's copy of the player, so cancelling leaves the real
  // record alone.
  playerform::FormHandler(kFormCancel);
  EXPECT_EQ(p->GetPosition(), position);
}

}  // namespace
namespace {

// One pick in the injured list. A message code says why the move is refused; 0 means that it is
// made and he changes from one side of injured reserve to the other.
struct ReserveCase {
  const char* name;
  int stage;
  uint16_t injury;
  bool onReserve;  // already on injured reserve
  bool pending;    // in the team's first pending trade list
  int message;     // 0: the move is made
};

// The cases share one player and build on each other: the fourth puts him on injured reserve, the
// fifth needs him there and the sixth brings him back. Their order must be kept.
TEST_F(RosterEditorTest, InjuredReserveFlowChecks) {
  const std::vector<ReserveCase> cases = {
      {"in stage 9 nobody goes on injured reserve", 9, 2000, false, false, kMsgNotInSeason},
      {"the injury too short", 10, 20, false, false, kMsgNotOutLong},
      {"in a pending trade", 10, 2000, false, true, kMsgPendingTrade},
      {"out long in the season", 10, 2000, false, false, 0},
      {"nobody comes off it in the season", 11, 2000, true, false, kMsgSeasonUnderWay},
      {"back after the season", 9, 2000, true, false, 0},
  };
  const uint16_t id = slotId(2);
  for (const ReserveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The office lets the roster's players go as it closes.
    ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
    // Looked up by id in each pass, because the roster was just loaded again and a pointer from
    // the pass before is no longer good.
    RosPlayer* p = roster()->GetPlayer(id);
    ASSERT_NE(p, nullptr);
    setInjury(p, c.injury, 7, 2);
    // Checks that the case before left him where this one expects him, so a failure is reported
    // here and not as a wrong message later.
    ASSERT_EQ(p->GetRosterStatus() == kSectionInjured, c.onReserve) << "the cases follow each other";
    setStage(c.stage);
    open();
    // The list is shared by the whole program and outlives the editor, so the entry is set to 0
    // again at the end of the pass.
    if (c.pending) GetPendingTradeListA()[0] = id;
    view(21);
    ASSERT_TRUE(shown(kEditorInjured));
    const int row = rowOf(p);
    ASSERT_GE(row, 0);
    pick(row);
    if (c.message) {
      EXPECT_EQ(rosterflows::MessageCode(), c.message);
      ASSERT_TRUE(shown(kFlowMessage));
      // A message code is also the number of its first caption gadget, and the next number belongs
      // to the same message. For code 19 gadgets 19 and 20 must show and the other six pairs stay
      // hidden.
      for (int code : {16, 19, 22, 25, 28, 31, 34}) {
        EXPECT_EQ(visible(kFlowMessage, code), code == c.message) << code;
        EXPECT_EQ(visible(kFlowMessage, code + 1), code == c.message) << code;
      }
      rosterflows::MessageHandler(2);
    }
    EXPECT_EQ(State().flow, RosterFlow::kNone) << "the flow ended";
    EXPECT_TRUE(shown(kEditorInjured)) << "back on the injured list";
    // A refused move leaves him where he was; one that is made turns his place around, in either
    // direction.
    const bool nowOnReserve = c.message ? c.onReserve : !c.onReserve;
    EXPECT_EQ(p->GetRosterStatus() == kSectionInjured, nowOnReserve);
    if (!c.message) {
      // Written at once: the league file has him where he now is.
      League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
      Roster* r = back.GetTeam(1)->GetRoster();
      int at = -1;
      for (int i = 0; i < kRosterSlots; ++i)
        if (r->Data()->slots[i].id == id) at = i;
      // The slots from kFirstInjuredSlot on are injured reserve, so his slot number in the file
      // shows which side he was saved on.
      EXPECT_EQ(at >= kFirstInjuredSlot, nowOnReserve) << at;
    }
    GetPendingTradeListA()[0] = 0;
    FreeRosterEditor();
    FreeTeamOffice();
  }
}

// Three ways through the release flow: ended at the question, started on an injured player, and
// carried out with a player picked after the question.
TEST_F(RosterEditorTest, ReleasesGoToTheFreeAgents) {
  setStage(9);
  open();
  view(2);
  // No row selected: the question; its 11 releases nobody.
  ListHandler(kEdRelease);
  ASSERT_TRUE(shown(kFlowQuestion));
  EXPECT_TRUE(visible(kFlowQuestion, kCaptionRelease));
  for (int n : {14, 16, 18, 20}) EXPECT_FALSE(visible(kFlowQuestion, n)) << n;
  // The ids of all slots, so that a change anywhere in the roster would show, not only a missing
  // player.
  const std::vector<uint16_t> before = [&] {
    std::vector<uint16_t> ids;
    for (int i = 0; i < kRosterSlots; ++i) ids.push_back(slotId(i));
    return ids;
  }();
  rosterflows::QuestionHandler(kQuestionEnd);
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  for (int i = 0; i < kRosterSlots; ++i) EXPECT_EQ(slotId(i), before[i]) << i;
  // An injured player selected: kept, and the flow ends.
  RosPlayer* hurt = slot(1);
  setInjury(hurt, 300, 2, 1);
  const uint16_t hurtId = hurt->GetId();
  ViewsHandler(0);
  view(2);
  // The row is only selected and its handler not called. pick() would open the player form in
  // select mode instead of leaving a selection for the release.
  static_cast<CListGadget*>(gadgetOf(kEditorUnit, kEdNameColumn))->setCurSel(rowOf(hurt));
  ListHandler(kEdRelease);
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_NE(roster()->GetPlayer(hurtId), nullptr);
  // Picked from the list after the question: released, in the free agents' file.
  view(2);
  ListHandler(kEdRelease);
  ASSERT_TRUE(shown(kFlowQuestion));
  rosterflows::QuestionHandler(kQuestionPick);
  ASSERT_TRUE(shown(kEditorUnit));
  // While the list serves the flow, editing is switched off and a pick means the flow's choice. It
  // is switched on again when the flow ends.
  EXPECT_FALSE(State().editingAllowed) << "picking for the flow";
  // The id is kept because the player's pointer can't be relied on after his release.
  const uint16_t goneId = slotId(0);
  pick(rowOf(slot(0)));
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_EQ(roster()->GetPlayer(goneId), nullptr);
  EXPECT_TRUE(State().editingAllowed) << "the list screen back";
  // The pool got here is given back with FreePlayerPool at the end of the test.
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 0);
  ASSERT_NE(agents, nullptr);
  EXPECT_NE(agents->Find(goneId), nullptr);
  CurrentLeague->FreePlayerPool(1);
}

// A pick in the trade screen adds a player to the rows or, if he is already there, takes him out.
// A starter wants his own section in return; a reserve has none, so the position wanted is asked
// for.
TEST_F(RosterEditorTest, TradeRowsTakeUpToThreePlayers) {
  setStage(9);
  open();
  ListHandler(kEdTrade);
  ASSERT_TRUE(shown(kFlowTradePlayers));
  EXPECT_EQ(State().flow, RosterFlow::kTrade);
  // A reference to the rows the flow itself uses, so it shows each later change, including the
  // clearing at the end.
  TradeSlots& rows = rosterflows::TradeRows();
  // The same player twice: the rows as they were.
  RosPlayer* qb = slot(0);
  pick(rowOf(qb));
  ASSERT_EQ(rows.GetPlayer(0), qb);
  EXPECT_EQ(rows.GetValue(0), 0) << "his own section wanted back";
  // In the first row, gadget 3 after kTradeRowFirst holds the last name and gadget 13 the position
  // wanted.
  EXPECT_EQ(textOf(kFlowTradePlayers, kTradeRowFirst + 3), qb->GetLastName());
  EXPECT_EQ(textOf(kFlowTradePlayers, kTradeRowFirst + 13), "QB");
  pick(rowOf(qb));
  EXPECT_EQ(rows.GetPlayer(0), nullptr);
  // A reserve: the wanted position asked.
  RosPlayer* reserve = slot(kFirstReserveSlot);
  pick(rowOf(reserve));
  ASSERT_TRUE(shown(kFlowWanted));
  // Gadget 31 stores -1, shown as "Any". Gadget 23, used further down, stores section 4, the
  // defensive line.
  rosterflows::WantedHandler(31);
  EXPECT_EQ(rows.GetPlayer(0), reserve);
  EXPECT_EQ(rows.GetValue(0), -1);
  EXPECT_EQ(textOf(kFlowTradePlayers, kTradeRowFirst + 13), "Any");
  // Its row button asks again.
  rosterflows::TradeHandler(kTradeRowButton);
  ASSERT_TRUE(shown(kFlowWanted));
  rosterflows::WantedHandler(23);
  EXPECT_EQ(rows.GetValue(0), 4);
  // Three at most.
  pick(rowOf(slot(1)));
  pick(rowOf(slot(3)));
  // The rows already hold the reserve and slots 1 and 3, so this fourth pick is dropped and
  // replaces nobody.
  pick(rowOf(slot(6)));
  EXPECT_EQ(rows.GetPlayer(2), slot(3));
  EXPECT_EQ(rows.IndexOf(slot(6)), -1);
  // Done ends the flow and forgets the rows.
  rosterflows::TradeHandler(kEdLeave);
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_EQ(rows.GetPlayer(0), nullptr);
  EXPECT_TRUE(shown(kEditorUnit));
}

// Takes the place of SubmitTrade. It answers 0, an offer left open, and touches no roster, so the
// test does not depend on what the other team would decide.
int32_t leftOpen(int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t) { return 0; }

TEST_F(RosterEditorTest, AnOfferLeftOpenPutsTheOfferedPlayersInTheFirstPendingList) {
  setStage(9);
  open();
  ListHandler(kEdTrade);
  RosPlayer* offered = slot(0);
  pick(rowOf(offered));
  rosterflows::TradeHandler(kAskOffers);
  ASSERT_NE(rosterflows::Offers(), nullptr);
  ASSERT_GT(rosterflows::Offers()->GetCount(), 0) << "the shipped league's teams offer for a starting quarterback";
  ASSERT_TRUE(shown(kFlowOffers));
  // Fourteen offers fit on the screen; the slider comes with the fifteenth.
  const bool scrolls = rosterflows::Offers()->GetCount() > 14;
  EXPECT_EQ(visible(kFlowOffers, kEdSlider), scrolls);
  // A click shows the offer; the same row again takes it.
  pick(0, kFlowOffers, kEdFirstColumn);
  EXPECT_FALSE(shown(kFlowConfirm));
  TradeOffer first;
  ASSERT_TRUE(rosterflows::Offers()->GetOffer(0, &first));
  // Showing an offer puts its players into the trade rows, so the rows now hold what the offer
  // asks for.
  EXPECT_EQ(rosterflows::TradeRows().GetPlayer(0), first.players[0]);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_offers"));
  pick(0, kFlowOffers, kEdFirstColumn);
  ASSERT_TRUE(shown(kFlowConfirm));
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_confirm"));
  // The offer's key is the id of the team that makes it, and that team becomes the editor's second
  // side.
  EXPECT_EQ(State().sides[1].team, CurrentLeague->GetTeam(first.key));
  EXPECT_NE(textOf(kFlowConfirm, kConfirmText).find(offered->GetLastName()), std::string::npos);
  rosterflows::SubmitOffer = leftOpen;
  rosterflows::ConfirmHandler(kConfirmCarryOut);
  // SubmitOffer is a global pointer. It is set back straight after the call, before an assertion
  // or the skip can leave the test and hand the replacement on to later tests.
  rosterflows::SubmitOffer = SubmitTrade;
  if (shown(kFlowQuestion)) GTEST_SKIP() << "the league refused this trade";
  ASSERT_TRUE(shown(kFlowResult));
  EXPECT_TRUE(visible(kFlowResult, kResultOpen));
  EXPECT_FALSE(visible(kFlowResult, kResultAccepted));
  EXPECT_EQ(textOf(kFlowResult, kResultCity), State().sides[1].team->GetCity());
  // An open offer leaves the players where they are and only notes their ids as pending. Such
  // players are refused for injured reserve.
  EXPECT_EQ(GetPendingTradeListA()[0], offered->GetId());
  rosterflows::ResultHandler(2);
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_EQ(rosterflows::Offers(), nullptr) << "the offers freed";
  EXPECT_TRUE(shown(kEditorUnit));
}

}  // namespace
namespace {

// The editor as a user meets it, by clicks through the window procedure:
// the office reached through the password prompt (no password: accepted),
// its gadget 6, the views, a quarterback moved, the trade offers to the
// confirmation and the result, and the way out through the save question.
TEST_F(RosterEditorTest, FromTheOfficeMenuByClicks) {
  // As in the frame test, injuries are cleared to keep them out of the pictures compared below.
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i); p && slotId(i)) setInjury(p, 0, 0, 0);
  EnterTeamEditing();
  ASSERT_TRUE(shown(kTeamOfficeMenu)) << "no password: accepted";
  // click() sends the gadget through the window procedure, where the other tests call the handlers
  // themselves. The rows of the lists are still chosen with pick().
  click(kTeamOfficeMenu, kOfficeMenuRoster);
  ASSERT_TRUE(shown(kEditorUnit));
  EXPECT_EQ(textOf(kEditorUnit, kEdTitle), "Offense and Kickers");
  click(kEditorUnit, kEdViews);
  ASSERT_TRUE(shown(kEditorViews));
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_views"));
  click(kEditorViews, 30);
  ASSERT_TRUE(shown(kEditorRosterView));
  // The quarterbacks in move mode, the first moved below the second.
  click(kEditorRosterView, kEdViews);
  click(kEditorViews, 2);
  ASSERT_TRUE(shown(kEditorUnit));
  click(kEditorUnit, kEdMoveMode);
  ASSERT_EQ(State().mode, 0);
  const uint16_t first = slotId(0), second = slotId(1);
  pick(0, kEditorUnit, kEdFirstColumn);
  pick(1, kEditorUnit, kEdNameColumn);
  EXPECT_EQ(slotId(0), second);
  EXPECT_EQ(slotId(1), first);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_moved"));
  // Trade offers for three players.
  click(kEditorUnit, kEdSelectMode);
  click(kEditorUnit, kEdTrade);
  ASSERT_TRUE(shown(kFlowTradePlayers));
  // The three players come from different slots of the offence and fill all three trade rows.
  for (int i : {0, 3, 6}) pick(rowOf(slot(i)), kFlowTradePlayers);
  EXPECT_NE(rosterflows::TradeRows().GetPlayer(2), nullptr);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_trade_rows"));
  click(kFlowTradePlayers, kAskOffers);
  // The offers and the answer come from the league's own code here, so both outcomes are accepted
  // at each step and each branch finds its way back to the unit list.
  ASSERT_TRUE(shown(kFlowOffers) || shown(kFlowNoOffers));
  if (shown(kFlowNoOffers)) {
    click(kFlowNoOffers, kNoOffersEnd);
  } else {
    // The first pick shows the offer and the second takes it.
    pick(0, kFlowOffers, kEdFirstColumn);
    pick(0, kFlowOffers, kEdFirstColumn);
    ASSERT_TRUE(shown(kFlowConfirm));
    click(kFlowConfirm, kConfirmCarryOut);
    ASSERT_TRUE(shown(kFlowResult) || shown(kFlowQuestion));
    DrawAllRequesters(nullptr, 1);
    if (shown(kFlowResult)) {
      EXPECT_TRUE(golden::PresentedFrameMatches("roster_editor_result"));
      click(kFlowResult, 2);
      // A declined offer leads back to the list of offers, which must be left to end the flow. The
      // other answers have ended it by now.
      if (shown(kFlowOffers)) click(kFlowOffers, kEdLeave);
    } else {
      click(kFlowQuestion, kQuestionPick);
    }
  }
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  ASSERT_TRUE(shown(kEditorUnit));
  // Leaving asks; "save" writes the league.
  click(kEditorUnit, kEdLeave);
  ASSERT_TRUE(shown(150));
  click(150, kAnswerYes);
  // A trade of other positions can leave places open: the office says so.
  EXPECT_TRUE(shown(kTeamOfficeMenu) || (shown(kRosterIncomplete) && !team_->RosterIsComplete()));
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  Roster* r = back.GetTeam(1)->GetRoster();
  ASSERT_NE(r, nullptr);
  // Compared with the roster in memory and not with the id moved there earlier, because the trade
  // may have put someone else in the first place.
  EXPECT_EQ(r->Data()->slots[0].id, slotId(0));
}

}  // namespace
namespace {

// Every open place the player could come back to filled with free agents.
void fillOpenPlaces(Team* team, RosPlayer* returning) {
  // An open place would let the returning player in at once. Only with all the places he could
  // take filled does the flow ask to make room.
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 0);
  ASSERT_NE(agents, nullptr);
  // Each round signs the first free agent, until no place suits the returning player. The limit of
  // 40 rounds stops the loop if signing fails and the place stays open.
  for (int guard = 0; guard < 40 && team->GetRoster()->FindOpenSlot(returning); ++guard) {
    ASSERT_EQ(agents->start(), kListOk);
    // Each side of a trade is up to three ids filled up with 0. Giving nobody and taking one agent
    // makes it a plain signing.
    const uint16_t none[3] = {0, 0, 0}, signed_[3] = {agents->get()->GetId(), 0, 0};
    SubmitTrade(team->GetId(), none, 0, signed_, 0);
  }
  ASSERT_EQ(team->GetRoster()->FindOpenSlot(returning), nullptr);
}

// Has two visits to the office. The first, in the season, puts the player on injured reserve; the
// second, in stage 9, brings him back, since the season itself does not allow that.
TEST_F(RosterEditorTest, ComingBackWithoutAnOpenPlaceMakesRoom) {
  const uint16_t id = slotId(2);
  setInjury(slot(2), 2000, 7, 2);
  setStage(10);
  open();
  view(21);
  pick(rowOf(slot(2)));
  ASSERT_EQ(roster()->GetPlayer(id)->GetRosterStatus(), kSectionInjured);
  FreeRosterEditor();
  FreeTeamOffice();
  // Closing the office let the players go, so they are loaded again before any slot is read.
  ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
  RosPlayer* hurt = roster()->GetPlayer(id);
  fillOpenPlaces(team_, hurt);
  setStage(9);
  open();
  view(21);
  pick(rowOf(roster()->GetPlayer(id)));
  ASSERT_TRUE(shown(kFlowMakeRoom)) << "no place open: make room";
  rosterflows::MakeRoomHandler(kRoomPick);
  ASSERT_TRUE(shown(kEditorUnit));
  // The list to pick from runs on the second side, which leaves the injured list waiting on the
  // first. It shows the section of the returning player's position.
  EXPECT_EQ(State().current, &State().sides[1]);
  EXPECT_EQ(State().sides[1].values[0], SectionForPosition(hurt->GetPositionGroup()));
  EXPECT_FALSE(State().editingAllowed);
  // A healthy player picked: released, and the injured player takes a place.
  RosPlayer* healthy = nullptr;
  for (int i = 0; i < State().rowCount && !healthy; ++i) {
    RosPlayer* p = State().rows[i];
    // Empty places, injured players and those on injured reserve are passed over. A player out
    // long would be put on injured reserve and not released.
    if (p->GetId() && p->GetInjuryTime() == 0 && p->GetRosterStatus() < kSectionInjured) healthy = p;
  }
  ASSERT_NE(healthy, nullptr);
  // Kept as an id, because the release takes the player out of the roster.
  const uint16_t healthyId = healthy->GetId();
  pick(rowOf(healthy));
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_EQ(roster()->GetPlayer(healthyId), nullptr) << "released";
  ASSERT_NE(roster()->GetPlayer(id), nullptr);
  EXPECT_LT(roster()->GetPlayer(id)->GetRosterStatus(), kSectionInjured) << "off injured reserve";
  EXPECT_TRUE(shown(kEditorInjured)) << "the injured list again";
  EXPECT_EQ(State().current, &State().sides[0]);
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 0);
  EXPECT_NE(agents->Find(healthyId), nullptr);
}

// The same helpers on a small made league in which no other team has players to give, so asking
// for offers must come back empty.
class RosterEditorSmallLeague : public RosterEditorTest {
 protected:
  // Starts from Concourse::SetUp and not from the parent fixture, which would set up the shipped
  // league.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    madeLeague(0, 12);
    team_ = CurrentLeague->GetTeam(1);
    team_->SetControl(1);
    team_->SetPassword("");
    CurrentLeague->Data()->stage = 9;
    CurrentTeam = team_;
    ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
    // Player 100 (a linebacker) into the linebackers' first place: the
    // team's one player to offer; nobody else has players to give.
    ASSERT_EQ(slot(0)->GetPosition(), kPosLB);
    // The position group is changed before the swap so that it agrees with the section he is moved
    // into, and it is written to the player file too. The save comes last, to take in the swap.
    slot(0)->SetPositionGroup(SectionPositionGroup(SectionForPosition(kPosLB)));
    slot(0)->WriteBack(*CurrentLeague->GetPlayerFile());
    ASSERT_EQ(roster()->SwapSlots(0, SectionFirstSlot(SectionForPosition(kPosLB))), 1);
    CurrentLeague->Save();
  }
};

TEST_F(RosterEditorSmallLeague, NoTeamOffersAndTheNoticeNamesTheFirstPlayer) {
  open();
  ASSERT_TRUE(shown(kEditorUnit));
  ListHandler(kEdTrade);
  ASSERT_TRUE(shown(kFlowTradePlayers));
  ASSERT_GT(State().rowCount, 0);
  RosPlayer* p = State().rows[0];
  pick(0);
  // Either the pick filled the row or the wanted position is being asked; both are right here, and
  // the question is answered with "Any".
  ASSERT_EQ(rosterflows::TradeRows().GetPlayer(0) != nullptr || shown(kFlowWanted), true);
  if (shown(kFlowWanted)) rosterflows::WantedHandler(31);
  rosterflows::TradeHandler(kAskOffers);
  ASSERT_TRUE(shown(kFlowNoOffers));
  // The notice names the player as position, first name and last name, separated by spaces.
  EXPECT_EQ(textOf(kFlowNoOffers, kNoOffersText),
            std::string(PositionAbbreviation(p->GetPosition())) + " " + p->GetFirstName() + " " + p->GetLastName());
  rosterflows::NoOffersHandler(kNoOffersEnd);
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  EXPECT_EQ(rosterflows::Offers(), nullptr);
}

}  // namespace
namespace {

// SubmitOffer takes a plain function, which can't carry a value of its own, so the answer for each
// case is passed through this variable.
int32_t answerOf = 0;
int32_t answered(int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t) { return answerOf; }

// The result popup by the other team's answer: accepted and left open end
// the flow, declined goes back to the offers.
TEST_F(RosterEditorTest, TheResultByTheAnswer) {
  // The answers are 1 for accepted, 2 for declined and 0 for left open. backToOffers says whether
  // the trade flow goes on after the result.
  struct Case {
    int32_t answer;
    int caption;
    bool backToOffers;
  };
  setStage(9);
  for (const Case& c : std::vector<Case>{{1, kResultAccepted, false}, {2, kResultDeclined, true}, {0, kResultOpen, false}}) {
    SCOPED_TRACE(c.answer);
    open();
    ListHandler(kEdTrade);
    pick(rowOf(slot(0)), kFlowTradePlayers);
    rosterflows::TradeHandler(kAskOffers);
    ASSERT_TRUE(shown(kFlowOffers));
    pick(0, kFlowOffers, kEdFirstColumn);
    pick(0, kFlowOffers, kEdFirstColumn);
    ASSERT_TRUE(shown(kFlowConfirm));
    // Set before ConfirmHandler, which asks for the answer during the call.
    answerOf = c.answer;
    rosterflows::SubmitOffer = answered;
    rosterflows::ConfirmHandler(kConfirmCarryOut);
    rosterflows::SubmitOffer = SubmitTrade;
    if (shown(kFlowQuestion)) GTEST_SKIP() << "the league refused this trade";
    ASSERT_TRUE(shown(kFlowResult));
    for (int n : {kResultAccepted, kResultDeclined, kResultOpen}) EXPECT_EQ(visible(kFlowResult, n), n == c.caption) << n;
    EXPECT_EQ(GetPendingTradeListA()[0] != 0, c.answer == 0) << "only an open proposal waits in list A";
    rosterflows::ResultHandler(2);
    EXPECT_EQ(shown(kFlowOffers), c.backToOffers);
    EXPECT_EQ(State().flow == RosterFlow::kTrade, c.backToOffers);
    // After a decline the flow is still running, so it is ended here; the check below then holds
    // for all three cases.
    if (c.backToOffers) rosterflows::OffersHandler(kEdLeave);
    EXPECT_EQ(State().flow, RosterFlow::kNone);
    // The pending entry, the editor and the loaded players are all reset, since each case starts
    // from a fresh office.
    GetPendingTradeListA()[0] = 0;
    FreeRosterEditor();
    FreeTeamOffice();
    ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
  }
}

// Making room with a player out six weeks or more: he goes on injured
// reserve in the returning player's place.
TEST_F(RosterEditorTest, MakingRoomWithALongInjuredPlayerSwapsThem) {
  // The same two visits as in the other test of making room; the difference lies in the player
  // picked at the end.
  const uint16_t id = slotId(2);
  setInjury(slot(2), 2000, 7, 2);
  setStage(10);
  open();
  view(21);
  pick(rowOf(slot(2)));
  ASSERT_EQ(roster()->GetPlayer(id)->GetRosterStatus(), kSectionInjured);
  FreeRosterEditor();
  FreeTeamOffice();
  ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
  fillOpenPlaces(team_, roster()->GetPlayer(id));
  setStage(9);
  open();
  view(21);
  pick(rowOf(roster()->GetPlayer(id)));
  ASSERT_TRUE(shown(kFlowMakeRoom));
  rosterflows::MakeRoomHandler(kRoomPick);
  // A reserve of the list out long too: he can take the other's place there.
  RosPlayer* other = nullptr;
  // Takes the first real reserve in the list. The returning player is left out by his id.
  for (int i = 0; i < State().rowCount && !other; ++i)
    if (RosPlayer* q = State().rows[i]; q->GetId() && q->GetId() != id && q->GetRosterStatus() == kSectionReserves)
      other = q;
  ASSERT_NE(other, nullptr);
  const uint16_t otherId = other->GetId();
  // The slot is noted before the pick, since the swap moves him out of it.
  const int otherSlot = roster()->SlotOf(other);
  // The injury is set only after he was found, and the pick reads it then. With time 2000 he
  // counts as out long, so he is kept on injured reserve where a healthy player would be released.
  setInjury(other, 2000, 7, 2);
  pick(rowOf(other));
  EXPECT_EQ(State().flow, RosterFlow::kNone);
  ASSERT_NE(roster()->GetPlayer(otherId), nullptr) << "kept, not released";
  EXPECT_EQ(roster()->GetPlayer(otherId)->GetRosterStatus(), kSectionInjured);
  EXPECT_EQ(roster()->Data()->slots[otherSlot].id, id) << "the returning player in his place";
}

}  // namespace
