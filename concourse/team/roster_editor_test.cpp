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
  uint8_t* b = p->Data()->bytes;
  b[playerdata::kInjury] = (uint8_t)time;
  b[playerdata::kInjury + 1] = (uint8_t)(time >> 8);
  b[playerdata::kInjuryText] = (uint8_t)description;
  b[playerdata::kInjuryKind] = (uint8_t)kind;
}

class RosterEditorTest : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    team_ = CurrentLeague->GetTeam(1);
    team_->SetControl(1);
    team_->SetPassword("");
    CurrentLeague->Data()->stage = 9;
    CurrentLeague->Save();
    CurrentTeam = team_;
    ASSERT_NE(CurrentLeague->LoadRoster(team_), nullptr);
  }
  void TearDown() override {
    FreeRosterEditor();
    FreeTeamOffice();
    Concourse::TearDown();
  }
  // The office's menu, then its roster gadget.
  void open() {
    EnterTeamEditing();
    ASSERT_TRUE(shown(kTeamOfficeMenu));
    ASSERT_FALSE(gadgetOf(kTeamOfficeMenu, kOfficeMenuRoster)->isDisabled());
    teamoffice::TeamOfficeMenuHandler(kOfficeMenuRoster);
  }
  // A number gadget's value.
  int numberOf(int number, int gadget) const {
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isBool() ? (int16_t)(static_cast<CBoolGadget*>(g)->getNumber() & 0xFFFF) : -1;
  }
  bool shown(int number) const { return requester(number) && requester(number)->isVisible(); }
  bool visible(int number, int gadget) const {
    CGadget* g = gadgetOf(number, gadget);
    return g && g->isVisible();
  }
  Roster* roster() { return team_->GetRoster(); }
  RosPlayer* slot(int i) { return roster()->Data()->slots[i].player; }
  uint16_t slotId(int i) { return roster()->Data()->slots[i].id; }
  // A view of popup 58.
  void view(int gadget) {
    ListHandler(kEdViews);
    ASSERT_TRUE(shown(kEditorViews));
    ViewsHandler((int16_t)gadget);
  }
  // Picks window row r in the name column of the list screen shown.
  void pick(int r, int number = 0, int column = kEdNameColumn) {
    if (!number) number = State().shown;
    CGadget* g = gadgetOf(number, column);
    ASSERT_NE(g, nullptr) << number;
    static_cast<CListGadget*>(g)->setCurSel(r);
    CRequester::setLastGadget(g);
    CRequester* req = requester(number);
    req->getHandleFunc()((int16_t)column);
  }
  int rowOf(RosPlayer* p) {
    for (int i = 0; i < State().rowCount; ++i)
      if (State().rows[i] == p) return i;
    return -1;
  }
  // The slot emptied as a release empties it, without the compaction.
  void openSlot(int i) {
    RosterSlot& s = roster()->Data()->slots[i];
    delete s.player;
    s.player = new RosPlayer();
    s.id = 0;
    s.number = 0;
  }
  void setStage(int stage) {
    CurrentLeague->Data()->stage = (uint8_t)stage;
  }
  Team* team_ = nullptr;
};

TEST_F(RosterEditorTest, TheOfficeMenuOpensTheOffenceUnitInSelectMode) {
  open();
  ASSERT_TRUE(shown(kEditorUnit));
  EXPECT_EQ(State().current, &State().sides[0]);
  EXPECT_EQ(State().sides[0].values[0], kUnitOffence);
  EXPECT_EQ(State().mode, 1);
  EXPECT_TRUE(State().editingAllowed);
  EXPECT_EQ(textOf(kEditorUnit, kEdTitle), "Offense and Kickers");
  EXPECT_EQ(textOf(kEditorUnit, kEdCity), team_->GetCity());
  GenList<RosPlayer> unit(0, 0);
  roster()->CollectUnit(&unit, 13, 0);
  EXPECT_EQ(State().rowCount, unit.size());
  for (int n : {kEdUp, kEdDown, kEdSlider}) EXPECT_TRUE(visible(kEditorUnit, n)) << n;
  EXPECT_TRUE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled()) << "move mode only in units 0-8";
}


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
    for (int n : {kEdUp, kEdDown, kEdSlider}) EXPECT_EQ(visible(c.requester, n), c.scrolls) << c.unit << " " << n;
    EXPECT_EQ(visible(c.requester, kEdPrint), c.requester != kEditorInjured);
    GenList<RosPlayer> expected(0, 0);
    CollectUnitPlayers(roster(), c.unit, &expected);
    ASSERT_EQ(State().rowCount, expected.size()) << c.unit;
    int open = 0;
    for (int i = 0; i < State().rowCount; ++i) {
      RosPlayer* p = State().rows[i];
      if (p->GetId() != 0) continue;
      ++open;
      EXPECT_STREQ(ColumnText(kEdNameColumn, p), "empty");
      EXPECT_STREQ(ColumnText(kEdFirstColumn, p), "");
    }
    if (c.unit <= 8)
      EXPECT_GT(open, 0) << "the open reserve place in every position group: " << c.unit;
    else if (c.unit == 10 || c.unit == 11)
      EXPECT_EQ(open, 0) << c.unit;
    // Unit 10 always shows 14 rows; the others as many as they hold, 1 to 14.
    auto* names = static_cast<CListGadget*>(gadgetOf(c.requester, kEdNameColumn));
    const int rows = c.unit == 10 ? 14 : std::max(1, std::min(14, State().rowCount));
    EXPECT_EQ(names->getRowsVisible(), rows) << c.unit;
  }
  // An open place picked opens nothing; a player opens the form.
  view(2);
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
  setInjury(p, 300, 4, 2);
  char text[64];
  std::snprintf(text, sizeof text, "%s%d", PositionAbbreviation(p->GetPosition()), roster()->GetDepth(p));
  EXPECT_EQ(std::string(ColumnText(44, p)), text);
  EXPECT_STREQ(ColumnText(45, p), "A");
  EXPECT_EQ(std::string(ColumnText(46, p)), std::to_string(roster()->GetNumber(p->GetId())));
  EXPECT_STREQ(ColumnText(47, p), InjuryStatusText(300, (uint16_t)p->GetRating(3)));
  const int ratings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(std::string(ColumnText(48 + k, p)), std::to_string(p->GetRating(ratings[k])));
  EXPECT_EQ(std::string(ColumnText(63, p)), std::string(p->GetLastName()) + ", " + p->GetFirstName());
  EXPECT_STREQ(ColumnText(84, p), "3");
  p->SetYears(0);
  EXPECT_STREQ(ColumnText(62, p), "R");
  // No depth from the injured list on; no kind without injury time.
  RosPlayer* inactive = slot(kFirstReserveSlot);
  ASSERT_NE(inactive->GetId(), 0);
  inactive->SetRosterStatus(kSectionInactive);
  EXPECT_STREQ(ColumnText(44, inactive), PositionAbbreviation(inactive->GetPosition()));
  setInjury(inactive, 0, 0, 0);
  EXPECT_STREQ(ColumnText(84, inactive), "");
  EXPECT_STREQ(ColumnText(85, inactive), "");
}

TEST_F(RosterEditorTest, EditingIsRefusedWithoutThePasswordAndWithASuspendedGame) {
  team_->SetPassword("EAGLE");
  CurrentLeague->Save();
  EnterTeamEditing();
  ASSERT_TRUE(shown(51));
  requester(51)->getHandleFunc()(8);
  ASSERT_TRUE(shown(kTeamOfficeMenu));
  teamoffice::TeamOfficeMenuHandler(kOfficeMenuRoster);
  ASSERT_TRUE(shown(kEditorUnit));
  EXPECT_FALSE(State().editingAllowed);
  EXPECT_FALSE(State().pickingAllowed);
  for (int n : {kEdTrade, kEdSaveFinish, kEdRelease}) EXPECT_FALSE(visible(kEditorUnit, n)) << n;
  view(2);
  EXPECT_TRUE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled());
  pick(0);
  EXPECT_FALSE(shown(kEditorForm)) << "browsing only";
  FreeRosterEditor();
  FreeTeamOffice();

  // The password known, but the team's game of this week put away half played.
  team_->SetPassword("");
  setStage(10);
  Schedule* s = CurrentLeague->GetSchedule();
  const int week = s->FindCurrentWeek();
  ASSERT_GE(week, 0);
  const uint16_t g = s->FindTeamGame(team_->GetId(), week);
  ASSERT_NE(g, kNoGame);
  {
    Game paused;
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
  ASSERT_EQ(BackupGameIn(1), 1);
  ASSERT_EQ(SuspendGame(), 1);
  open();
  EXPECT_FALSE(State().editingAllowed) << "a suspended game of this week";
  EXPECT_FALSE(visible(kEditorUnit, kEdSaveFinish));
}

struct FlowCase {
  int stage;
  int playedWeeks;    // every game of these first weeks played
  bool oneGameMore;   // and one game of the next
  bool flows, trade;
};

TEST_F(RosterEditorTest, TheFlowsGadgetsByStageAndWeek) {
  Schedule* s = CurrentLeague->GetSchedule();
  const int half = s->GetInfo(3, 0) / 2;
  const std::vector<FlowCase> cases = {
      {9, 0, false, true, true},         {2, 0, false, false, false},  {3, 0, false, false, false},
      {5, 0, false, false, false},       {6, 0, false, true, true},    {10, 0, false, true, true},
      {10, 0, true, false, false},       {10, half - 1, false, true, true},
      {10, half, false, true, false},    {10, half + 1, false, true, false},
  };
  ScheduleRecord* record = s->Record();
  const ScheduleRecord kept = *record;
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " weeks " << c.playedWeeks << " more " << c.oneGameMore);
    *record = kept;
    for (int w = 0; w < c.playedWeeks; ++w)
      for (int g = 0; g < s->GetInfo(1, w); ++g) s->SetResult(w, g, 10, 3, 0);
    if (c.oneGameMore) s->SetResult(c.playedWeeks, 0, 10, 3, 0);
    setStage(c.stage);
    if (c.stage == 10 || c.playedWeeks || c.oneGameMore)
      s->FindCurrentWeek();
    else
      s->ResetCurrentWeek();
    open();
    ASSERT_TRUE(shown(kEditorUnit));
    EXPECT_EQ(visible(kEditorUnit, kEdSaveFinish), c.flows);
    EXPECT_EQ(visible(kEditorUnit, kEdRelease), c.flows);
    EXPECT_EQ(visible(kEditorUnit, kEdTrade), c.trade);
    FreeRosterEditor();
    FreeTeamOffice();
  }
}

TEST_F(RosterEditorTest, MoveModeReordersTheDepthInUnitsZeroToEight) {
  open();
  ListHandler(kEdMoveMode);
  EXPECT_EQ(State().mode, 1) << "not in unit 13";
  view(2);
  ASSERT_FALSE(gadgetOf(kEditorUnit, kEdMoveMode)->isDisabled());
  ListHandler(kEdMoveMode);
  ASSERT_EQ(State().mode, 0);
  EXPECT_FALSE(visible(kEditorUnit, kEdSort));
  const uint16_t first = slotId(0), second = slotId(1);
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
  EXPECT_EQ(GetSortWeights()[3], 0x01) << "speed's weight";
  for (int i = 1; i < State().rowCount; ++i) {
    RosPlayer* a = State().rows[i - 1];
    RosPlayer* b = State().rows[i];
    if (a->GetId() && b->GetId()) EXPECT_GE(a->GetOverall(GetSortWeights()), b->GetOverall(GetSortWeights())) << i;
  }
}

TEST_F(RosterEditorTest, LeavingWithoutChangesAsksNothing) {
  open();
  ListHandler(kEdLeave);
  EXPECT_FALSE(shown(150));
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_EQ(State().current, nullptr);
  EXPECT_EQ(State().sides[0].values[0], kUnitOffence);
}

TEST_F(RosterEditorTest, NoToTheQuestionRestoresTheRosterAndThePlayers) {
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
  requester(150)->getHandleFunc()(kAnswerNo);
  EXPECT_EQ(slotId(0), first) << "the roster block read back";
  EXPECT_EQ(slotId(1), second);
  EXPECT_EQ(std::string(slot(1)->GetLastName()), name) << "the players read back";
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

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
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  Roster* r = back.LoadRoster(back.GetTeam(1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Data()->slots[0].id, second);
  EXPECT_EQ(r->Data()->slots[1].id, first);
  EXPECT_STREQ(r->Data()->slots[0].player->GetLastName(), "Changed");
}

TEST_F(RosterEditorTest, SaveAndFinishWritesAndLeavesTheListWork) {
  const uint16_t second = slotId(1);
  open();
  view(2);
  ListHandler(kEdMoveMode);
  pick(0, 0, kEdFirstColumn);
  pick(1, 0, kEdNameColumn);
  ListHandler(kEdSaveFinish);
  EXPECT_EQ(State().current, nullptr);
  EXPECT_FALSE(State().rosterChanged);
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  EXPECT_EQ(back.GetTeam(1)->GetRoster()->Data()->slots[0].id, second);
}

TEST_F(RosterEditorTest, AnIllegalRosterViewCannotBeLeft) {
  open();
  view(30);
  ASSERT_TRUE(shown(kEditorRosterView));
  // A starter to the reserves: a depth place open, 13 reserves at most.
  ASSERT_GE(Layout().MoveTo(slotId(0), 1), 0);
  ListHandler(kEdViews);
  EXPECT_TRUE(shown(kEditorIllegal));
  EXPECT_FALSE(shown(kEditorViews));
  IllegalHandler(2);
  EXPECT_TRUE(shown(kEditorRosterView));
  ListHandler(kEdLeave);
  EXPECT_TRUE(shown(kEditorIllegal)) << "nor left by the way out";
  IllegalHandler(3);
  EXPECT_TRUE(shown(kEditorViews));
  ViewsHandler(30);
  EXPECT_EQ(Layout().ListOf(slotId(0)), 0) << "rebuilt from the roster";
  EXPECT_EQ(numberOf(kEditorRosterView, kEdCountFirst), 34);
}

}  // namespace
namespace {

TEST_F(RosterEditorTest, GoldenFrames) {
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i); p && slotId(i)) setInjury(p, 0, 0, 0);
  open();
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
