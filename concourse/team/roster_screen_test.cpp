// The team roster screen on the shipped league in a working folder of the
// test's own, team 1 run by a human: the views and their rows, the sort
// rules, the moves checked against the limits, saving and leaving, the
// team change, release and injured reserve with their notices, the pending
// trade lists and the printout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/report.h"
#include "io/playerfile.h"
#include "golden/golden.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/player.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "team/front_office.h"
#include "team/player_lists.h"
#include "team/roster_layout.h"
#include "team/roster_screen.h"
#include "team/transfers.h"
#include "team_office.h"
#include "ui/voz.h"

using frontendtest::Concourse;

namespace {

// The player's injury as the league's record holds it.
void setInjury(RosPlayer* p, uint16_t time, int8_t description, int8_t kind) {
  frontendtest::SetPlayerInjury(p, time, description, kind);
}

// Every test starts from the same state: the shipped league at stage 9, team 1 current and under
// human control, and roster_ pointing at that team's loaded roster. The helpers look at the screen
// through its requester and gadget numbers, and at the roster through its slots, so a test can
// compare what is shown with what is stored.
class RosterScreenTest : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    // The league has to be set up before CurrentLeague is read. A failed assertion in SetUp makes
    // the framework skip the test body, so the bodies use CurrentLeague and roster_ without
    // checking them again.
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    // Stage 9 is one of the stages in which a move to injured reserve is refused with TEXT2. Tests
    // that need another answer call setStage before they open the screen.
    CurrentLeague->Data()->stage = 9;
    CurrentTeam = CurrentLeague->GetTeam(1);
    CurrentTeam->SetControl(1);
    roster_ = CurrentLeague->LoadRoster(CurrentTeam);
    ASSERT_NE(roster_, nullptr);
  }
  // A failed assertion in here ends only this helper, not the calling test, which then goes on
  // with whatever screen is at the head.
  void open() {
    RosterScreen();
    ASSERT_EQ(head(), kRosterFrame);
  }
  // False both for a requester that does not exist and for one that exists but is hidden.
  bool shown(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  // The cell the notice or question shows.
  std::string cellOf(int number) {
    // Gives an empty string when the requester is missing, hidden or has no background, so a
    // comparison with a cell name fails with a message instead of reading through a null pointer.
    CRequester* r = requester(number);
    CBOABitmap* b = r && r->isVisible() ? r->getBkgndBitmap() : nullptr;
    return b ? b->GetCellName() : "";
  }
  // Null when the gadget is not a list. Callers that are unsure assert on the result before using
  // it.
  CListGadget* list(int number, int gadget) { return dynamic_cast<CListGadget*>(gadgetOf(number, gadget)); }
  // Selects the row of the view (the first column and the rest with it).
  void pick(int row, bool injured = false) {
    // The injured view has its own requester and its own first column: gadget 19 there, gadget 31
    // in the ordinary lists. The flag has to match the view now on screen.
    const int number = injured ? kRosterInjured : kRosterLists;
    CListGadget* l = list(number, injured ? 19 : 31);
    ASSERT_NE(l, nullptr);
    l->setCurSel(row);
    // The tests call the handlers directly, with no mouse event before them, so the list is also
    // made the last used gadget here.
    CRequester::setLastGadget(l);
  }
  // The row depends on the view and the sort order at the time of the call, so it is looked up
  // again right before each pick. The result is -1 when the player is not in the current view. The
  // walk moves the cursor of the screen's own list, so it must not be called from inside another
  // walk over that list.
  int rowOf(uint16_t id) {
    GenList<RosPlayer>* players = RosterScreenPlayers();
    int row = 0;
    if (players->start() == kListOk) do {
        if (players->get()->GetId() == id) return row;
        ++row;
      } while (players->fwd() == kListOk);
    return -1;
  }
  // Can be null, which is why the loops over all slots test the pointer before they change an
  // injury.
  RosPlayer* slot(int n) { return roster_->Data()->slots[n].player; }
  uint16_t idAt(int n) { return roster_->Data()->slots[n].id; }
  // The range is half open, so `to` itself is not looked at. An id of 0 marks an open place, and
  // -1 means that there is none in the range.
  int firstOpen(int from, int to) {
    for (int i = from; i < to; ++i)
      if (idAt(i) == 0) return i;
    return -1;
  }
  void setStage(int stage) { CurrentLeague->Data()->stage = (uint8_t)stage; }
  // Belongs to the league's loading code: the fixture never deletes it. It stays on team 1's
  // roster even when a test changes CurrentTeam.
  Roster* roster_ = nullptr;
};

// One view number with its two header labels, and whether the view lists open places as rows of
// their own.
struct ViewCase {
  int view;
  const char* unit;
  const char* position;
  bool openSlots;
};

// The tens of a view number give the unit and the ones the row of the position chooser: 22 is the
// defense with position row 2, the linebackers. The injured view is 50 and has no positions. Only
// the views of a single position list open places; the two "All" views and the injured view leave
// them out.
TEST_F(RosterScreenTest, TheViewTable) {
  const std::vector<ViewCase> cases = {
      {10, "  Offense", "  All", false}, {11, "  Offense", "  QB", true}, {12, "  Offense", "  RB", true},
      {13, "  Offense", "  Rec", true},  {14, "  Offense", "  OL", true}, {15, "  Offense", "  K", true},
      {20, "  Defense", "  All", false}, {21, "  Defense", "  DL", true}, {22, "  Defense", "  LB", true},
      {23, "  Defense", "  DB", true},   {24, "  Defense", "  P", true},  {50, "  Injured", "  All", false},
  };
  // An open place among the quarterbacks and one among the reserves.
  ASSERT_EQ(ReleaseToFreeAgents(CurrentTeam, slot(1)), 0);
  ASSERT_EQ(ReleaseToFreeAgents(CurrentTeam, slot(34)), 0);
  // Makes sure that the release really left a gap among the reserves, since the position views are
  // expected to show one.
  ASSERT_GE(firstOpen(kFirstReserveSlot, kFirstInactiveSlot), 0);
  for (const ViewCase& c : cases) {
    EXPECT_STREQ(RosterViewLabel(c.view), c.unit) << c.view;
    EXPECT_STREQ(RosterPositionLabel(c.view), c.position) << c.view;
    GenList<RosPlayer> players(0, 0);
    CollectRosterView(roster_, c.view, &players);
    int open = 0;
    // start() fails on an empty list, so the loop body never runs without a current entry.
    if (players.start() == kListOk) do {
        RosPlayer* p = players.get();
        if (p->GetId() == 0) {
          ++open;
        } else if (c.view == 11) {
          EXPECT_EQ(p->GetPosition(), kPosQB);
        } else if (c.view == 50) {
          // An injury time or a place on injured reserve is enough on its own, so a recovered
          // player who is still on injured reserve stays in this view.
          EXPECT_TRUE(p->GetInjuryTime() != 0 || p->GetRosterStatus() == kSectionInjured);
        }
      } while (players.fwd() == kListOk);
    EXPECT_EQ(open > 0, c.openSlots) << c.view;
  }
  GenList<RosPlayer> qbs(0, 0);
  CollectRosterView(roster_, 11, &qbs);
  ASSERT_TRUE(qbs.start() == kListOk);
  EXPECT_NE(qbs.get()->GetId(), 0) << "the open quarterback place follows the first";
}

// The view is not remembered between visits: after a change to the linebackers and a trip to the
// hub, the screen comes back in view 10.
TEST_F(RosterScreenTest, EveryEntryStartsInTheOffence) {
  open();
  EXPECT_EQ(RosterScreenView(), 10);
  EXPECT_EQ(textOf(kRosterHeader, 7), "  Offense");
  EXPECT_EQ(textOf(kRosterHeader, 8), "  All");
  // The depth list is shown only while one position is picked, so it is hidden in "All" and
  // appears in view 22 below.
  EXPECT_FALSE(gadgetOf(kRosterLists, kRosterDepthList)->isVisible());
  click(kRosterHeader, 5);
  ASSERT_TRUE(shown(kRosterViewChooser));
  // Row 1 of the view chooser is the defense, giving view 20. Row 2 of the position chooser then
  // turns 20 into 22.
  list(kRosterViewChooser, 1)->setCurSel(1);
  rosterscreen::ChooserHandler(1);
  EXPECT_EQ(RosterScreenView(), 20);
  click(kRosterHeader, 6);
  list(kRosterPositionChooser, 2)->setCurSel(2);
  rosterscreen::ChooserHandler(2);
  EXPECT_EQ(RosterScreenView(), 22);
  EXPECT_EQ(textOf(kRosterHeader, 8), "  LB");
  EXPECT_TRUE(gadgetOf(kRosterLists, kRosterDepthList)->isVisible());
  TeamHubScreen();
  open();
  EXPECT_EQ(RosterScreenView(), 10);
}

// A move takes two picks in the depth list: the first marks the player, the second names the row
// he goes to. From row 0 to row 1 the first two quarterbacks trade slots.
TEST_F(RosterScreenTest, TheDepthOrderMovesThePickedPlayerToTheNewRow) {
  open();
  click(kRosterHeader, 6);
  list(kRosterPositionChooser, 2)->setCurSel(1);
  rosterscreen::ChooserHandler(2);
  ASSERT_EQ(RosterScreenView(), 11);
  const uint16_t first = idAt(0), second = idAt(1);
  // With an open place in either slot the exchange could not be told from a mere gap.
  ASSERT_TRUE(first && second);
  CListGadget* depth = list(kRosterLists, kRosterDepthList);
  ASSERT_NE(depth, nullptr);
  ASSERT_GE(depth->getCount(), 2);
  depth->setCurSel(0);
  rosterscreen::ListsHandler(kRosterDepthList);
  EXPECT_FALSE(RosterScreenChanged()) << "one pick moves nothing";
  depth->setCurSel(1);
  rosterscreen::ListsHandler(kRosterDepthList);
  EXPECT_TRUE(RosterScreenChanged());
  EXPECT_EQ(idAt(0), second);
  EXPECT_EQ(idAt(1), first);
  EXPECT_EQ(list(kRosterLists, kRosterDepthList)->getCurSel(), -1) << "the selection cleared";
  // The layout record is a copy of the order in the roster. If it were not rebuilt after the move,
  // the next save or legality check would work on the old order.
  EXPECT_EQ(RosterScreenLayout().List(0)[0], second) << "the record rebuilt";
  // Each column in a row ends with its own zero byte, so starting at offset 3 gives just the
  // position with its depth.
  std::string row = RosterScreenRow(0) + 3;
  EXPECT_EQ(row, "QB1");
  // A computer-run team: nothing moves, the actions are disabled.
  CurrentTeam->SetControl(0);
  // The screen is entered again so that its gadgets are set up for a computer team. That also puts
  // the view back to 10, so the quarterbacks have to be chosen once more and the depth list
  // fetched anew.
  open();
  for (int n : {kRosterRelease, kRosterSave, kRosterDiscard})
    EXPECT_FALSE(gadgetOf(kRosterLists, n)->isEnabled()) << n;
  click(kRosterHeader, 6);
  list(kRosterPositionChooser, 2)->setCurSel(1);
  rosterscreen::ChooserHandler(2);
  depth = list(kRosterLists, kRosterDepthList);
  depth->setCurSel(0);
  rosterscreen::ListsHandler(kRosterDepthList);
  depth->setCurSel(1);
  rosterscreen::ListsHandler(kRosterDepthList);
  // The same two picks that exchanged the players before now leave the slots as they were.
  EXPECT_EQ(idAt(0), second);
  pick(0);
  rosterscreen::RightClicked();
  EXPECT_FALSE(shown(kRosterMove)) << "no moves for a computer team";
}

// The first list must hold exactly 34, so 33 and 35 both get colour 249. The other two have only
// an upper limit, 12 and 7, and an empty second list is fine.
TEST_F(RosterScreenTest, TheCountsColours) {
  struct Case {
    int list, count, colour;
  } cases[] = {{0, 33, 249}, {0, 34, 255}, {0, 35, 249}, {1, 12, 255}, {1, 13, 249}, {1, 0, 255},
               {2, 7, 255},  {2, 8, 249}};
  for (const Case& c : cases) EXPECT_EQ(RosterCountColour(c.list, c.count), c.colour) << c.list << " " << c.count;
}

TEST_F(RosterScreenTest, TheRowTextsAtTheirOffsets) {
  RosPlayer* qb = slot(0);
  ASSERT_NE(qb, nullptr);
  qb->SetLastName("Abcdefghijkl");
  qb->SetFirstName("Mnopqrstuvw");
  qb->SetYears(0);
  qb->SetRosterStatus(0);
  RosterLayout l;
  GenList<RosPlayer> players(0, 0);
  // The layout is filled before any row is formatted, because the first column and the check on
  // the reserve below come from the list in which it holds the player.
  roster_->CollectUnit(&players, 13, 0);
  l.Fill(&players);
  char row[kRosterRowBytes];
  FormatRosterRow(row, qb, roster_, &l, false, nullptr);
  EXPECT_STREQ(row + 0, "A");
  EXPECT_STREQ(row + 3, "QB1");
  EXPECT_EQ(std::string(row + 8), std::to_string(roster_->GetNumber(qb->GetId())));
  // The full name has 12 + 2 + 11 = 25 characters. The cut keeps 20 of them, and the closing zero
  // at 11 + 20 = 31 falls just before the next column at 32.
  EXPECT_STREQ(row + 11, "Abcdefghijkl, Mnopqr") << "cut at 20";
  EXPECT_STREQ(row + 32, "OK");
  EXPECT_STREQ(row + 39, "R");
  // Eight ratings, three bytes apart: two digits and a closing zero each, the last one starting at
  // 42 + 21 = 63.
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(std::string(row + 42 + 3 * k), std::to_string(qb->GetRating(kPlayerColumnRatings[k]))) << k;
  // From status 10 on no depth; a reserve reads "O" from the record.
  RosPlayer* inactive = slot(2);
  ASSERT_NE(inactive->GetId(), 0);
  // Only the player's own status changes; the layout is not filled again. The depth number
  // therefore has to disappear because of the status.
  inactive->SetRosterStatus(kSectionInactive);
  FormatRosterRow(row, inactive, roster_, &l, false, nullptr);
  EXPECT_STREQ(row + 3, PositionAbbreviation(inactive->GetPosition()));
  inactive->SetRosterStatus(kSectionInjured);
  FormatRosterRow(row, inactive, roster_, &l, true, nullptr);
  EXPECT_STREQ(row + 0, "IR");
  EXPECT_STREQ(row + 3, PositionAbbreviation(inactive->GetPosition()));
  RosPlayer* reserve = slot(34);
  ASSERT_NE(reserve, nullptr);
  FormatRosterRow(row, reserve, roster_, &l, false, nullptr);
  // The unit collected above need not include this reserve, so the expected text follows what the
  // layout says about him.
  EXPECT_STREQ(row + 0, l.ListOf(reserve->GetId()) == 1 ? "O" : "");
  // An open place.
  RosPlayer empty;
  // The default player has id 0 and so is in no layout list; his "O" has to come from the status
  // set here.
  empty.SetRosterStatus(kSectionReserves);
  FormatRosterRow(row, &empty, roster_, &l, false, nullptr);
  EXPECT_STREQ(row + 0, "O");
  EXPECT_STREQ(row + 11, "Empty");
}

// An injury time of 0 means recovered, whatever description and kind are still stored. The kind is
// stored from 0 and shown from 1, so a stored 2 reads "3".
TEST_F(RosterScreenTest, TheInjuryDescriptionGoesByTheInjuryTime) {
  // Only entries 0 and 5 get a text and the rest stay null, so the cases may use just these two
  // indexes.
  char* injuries[kInjuryTexts] = {};
  char first[] = "Sprained Ankle";
  char longest[] = "A very long description of an injury";
  injuries[0] = first;
  injuries[5] = longest;
  RosPlayer* p = slot(2);
  ASSERT_NE(p, nullptr);
  struct Case {
    uint16_t time;
    int8_t name, kind;
    const char* description;
    const char* kindText;
  } cases[] = {{0, 0, 0, "Fully Recuperated.", ""},
               {0, 5, 2, "Fully Recuperated.", ""},
               {40, 0, 0, "Sprained Ankle", "1"},
               {40, 5, 2, "A very long description", "3"}};
  for (const Case& c : cases) {
    setInjury(p, c.time, c.name, c.kind);
    char row[kRosterRowBytes];
    FormatRosterRow(row, p, roster_, nullptr, true, injuries);
    EXPECT_STREQ(row + 39, c.description) << c.time << " " << (int)c.name;
    EXPECT_STREQ(row + 63, c.kindText) << c.time;
    // The description is cut at 23 characters: it starts at 39 and its closing zero lands on 62,
    // right before the kind at 63.
    EXPECT_EQ(std::strlen(row + 39), std::min<size_t>(23, std::strlen(c.description)));
  }
}

// The five buttons are number, position, name, injury and status, in that order. With no toggle,
// number wins over name when both are down, and position gives the same key as no button. With the
// toggle, a unit view gives 11 and a single position 9 even with a button down. The injured view
// sorts by 5 in either case.
TEST_F(RosterScreenTest, TheSortKeys) {
  const bool none[5] = {}, number[5] = {true}, position[5] = {false, true}, name[5] = {false, false, true},
             injury[5] = {false, false, false, true}, status[5] = {false, false, false, false, true},
             numberAndName[5] = {true, false, true};
  struct Case {
    int view;
    bool toggle;
    const bool* buttons;
    int key;
  } cases[] = {{10, false, none, 10},   {10, false, number, 2}, {10, false, position, 10}, {10, false, name, 1},
               {10, false, injury, 5},  {10, false, status, 0}, {10, false, numberAndName, 2},
               {10, true, none, 11},    {20, true, none, 11},   {11, true, none, 9},       {24, true, name, 9},
               {50, true, number, 5},   {50, false, none, 5}};
  for (const Case& c : cases) EXPECT_EQ(RosterSortKey(c.view, c.toggle, c.buttons), c.key) << c.view;
}

TEST_F(RosterScreenTest, AButtonClearsTheTogglesAndAToggleTheButtons) {
  open();
  click(kRosterLists, 9);
  click(kRosterLists, 12);
  // The toggles can be combined: the click on 12 leaves 9 on. The sort buttons below exclude one
  // another.
  EXPECT_TRUE(gadgetOf(kRosterLists, 9)->isToggled());
  click(kRosterLists, 6);
  EXPECT_TRUE(gadgetOf(kRosterLists, 6)->isToggled());
  for (int n = 9; n <= 16; ++n) EXPECT_FALSE(gadgetOf(kRosterLists, n)->isToggled()) << n;
  click(kRosterLists, 5);
  EXPECT_FALSE(gadgetOf(kRosterLists, 6)->isToggled()) << "one sort button at a time";
  click(kRosterLists, 14);
  // The fifth sort button has the number 78, away from 4 to 7, so the buttons cannot be checked as
  // one range.
  for (int n : {4, 5, 6, 7, 78}) EXPECT_FALSE(gadgetOf(kRosterLists, n)->isToggled()) << n;
  EXPECT_TRUE(gadgetOf(kRosterLists, 14)->isToggled());
  // By name: the rows in name order.
  click(kRosterLists, 6);
  GenList<RosPlayer>* players = RosterScreenPlayers();
  std::string last;
  if (players->start() == kListOk) do {
      std::string name = players->get()->GetLastName();
      // Equal last names may follow one another, and the empty starting string lets the first row
      // pass.
      EXPECT_LE(last, name);
      last = name;
    } while (players->fwd() == kListOk);
}

// A move changes the layout record at once, but the roster is written only when the record is
// within the limits. Going one over the reserve limit shows both halves: the record and the counts
// on screen change, the roster does not.
TEST_F(RosterScreenTest, MovesReachTheRosterOnlyWhenLegal) {
  open();
  // A reference to the screen's own record, so the counts read later follow the moves without
  // being fetched again.
  RosterLayout& l = RosterScreenLayout();
  const int active = l.Count(0), reserves = l.Count(1);
  // A second quarterback to the reserves while they are full is illegal.
  const uint16_t qb = idAt(0);
  ASSERT_NE(qb, 0);
  int row = rowOf(qb);
  ASSERT_GE(row, 0);
  // Fill the reserves to their limit first with other offensive players.
  std::vector<uint16_t> movers;
  GenList<RosPlayer>* players = RosterScreenPlayers();
  if (players->start() == kListOk) do {
      RosPlayer* p = players->get();
      // Takes just enough active players to bring the reserves to 12: with 10 there now, two are
      // picked. Quarterbacks are passed over so that the tested one is still active for the last
      // move. The ids are gathered first because the moves and rowOf work on the list being walked
      // here.
      if ((int)movers.size() < 12 - reserves && p->GetPosition() != kPosQB && l.ListOf(p->GetId()) == 0)
        movers.push_back(p->GetId());
    } while (players->fwd() == kListOk);
  ASSERT_EQ((int)movers.size(), 12 - reserves);
  for (uint16_t id : movers) {
    pick(rowOf(id));
    // The move buttons count from 1 and the lists from 0: button 2 puts the player in list 1,
    // button 3 in list 2.
    rosterscreen::MoveHandler(2);
    EXPECT_EQ(l.ListOf(id), 1);
  }
  ASSERT_EQ(l.Count(1), 12);
  pick(rowOf(qb));
  rosterscreen::MoveHandler(2);
  EXPECT_TRUE(RosterScreenChanged());
  EXPECT_EQ(l.Count(1), 13);
  EXPECT_EQ(l.IsLegal(roster_), 0);
  EXPECT_EQ(idAt(0) == qb || idAt(1) == qb, true) << "an illegal record does not reach the roster";
  EXPECT_EQ(textOf(kRosterLists, 2), "13");
  // 13 is over the limit of 12, so the reserve count takes the colour 249.
  EXPECT_EQ(gadgetOf(kRosterLists, 2)->getUnselColor(), 249);
  EXPECT_EQ(gadgetOf(kRosterLists, 1)->getUnselColor(), RosterCountColour(0, l.Count(0)));
  EXPECT_LT(l.Count(0), active);
  // Saving it plays the refusal and opens 592; 2 discards.
  click(kRosterLists, kRosterSave);
  ASSERT_TRUE(shown(kRosterLimits));
  click(kRosterLimits, 2);
  EXPECT_FALSE(RosterScreenChanged());
  // Discarding takes the record back to the roster, and the first count returns in full. That also
  // shows that none of the moves that filled the reserves had been written.
  EXPECT_EQ(l.Count(1), reserves);
  // The quarterback back to the active list from the injured: legal at once.
  pick(rowOf(qb));
  rosterscreen::MoveHandler(3);
  EXPECT_EQ(l.ListOf(qb), 2);
  if (l.IsLegal(roster_)) {
    bool onInjuredList = false;
    // Slots 46 to 52 are the seven places of list 2: 34 active and 12 reserve slots come before
    // them.
    for (int i = 46; i < 53; ++i) onInjuredList |= idAt(i) == qb;
    EXPECT_TRUE(onInjuredList) << "a legal record reaches the roster at once";
  }
}

TEST_F(RosterScreenTest, LeavingWithChangesAsksAndAnIncompleteRosterShowsTheNotice) {
  open();
  pick(0);
  // 999 closes the move window without moving anybody. Since it sets the changed flag as well, it
  // serves here and in the team change test to make the screen ask about unsaved changes.
  rosterscreen::MoveHandler(999);
  EXPECT_TRUE(RosterScreenChanged()) << "even the exit sets the flag";
  click(kRosterFrame, 8);
  ASSERT_TRUE(shown(kRosterUnsaved));
  EXPECT_EQ(head(), kRosterFrame) << "still on the roster";
  // Button 6 stays on the roster and keeps the changes, so the next attempt to leave asks again.
  // Button 5 drops them and goes on to the screen that was asked for.
  click(kRosterUnsaved, 6);
  EXPECT_FALSE(shown(kRosterUnsaved));
  EXPECT_EQ(head(), kRosterFrame);
  click(kRosterFrame, 8);
  click(kRosterUnsaved, 5);
  EXPECT_EQ(head(), 554) << "discarded, on to the hub";

  // An open active place: the notice on the way to the hub, not to the office.
  ReleaseToFreeAgents(CurrentTeam, slot(1));
  // The release went straight to the roster before the screen was opened, so there are no unsaved
  // changes and the notice about the open place is the only thing in the way.
  ASSERT_FALSE(roster_->IsComplete());
  open();
  click(kRosterFrame, 8);
  ASSERT_TRUE(shown(kRosterNotice));
  EXPECT_EQ(cellOf(kRosterNotice), "TEXT1");
  EXPECT_EQ(head(), kRosterFrame);
  click(kRosterNotice, 1);
  EXPECT_EQ(head(), 554) << "the notice's continuation";
  open();
  click(kRosterFrame, 9);
  EXPECT_EQ(head(), 557) << "the front office without the notice";
}

TEST_F(RosterScreenTest, ATeamChangeWithChangesAsksAndKeepsTheTeam) {
  open();
  pick(0);
  rosterscreen::MoveHandler(999);
  click(kRosterHeader, 4);
  CRequester* chooser = requester(kRosterTeamChooser);
  ASSERT_NE(chooser, nullptr);
  CListGadget* teamsList = dynamic_cast<CListGadget*>(chooser->findAnyGadget(1));
  ASSERT_NE(teamsList, nullptr);
  int other = -1;
  // The chooser's rows carry their Team as item data, so a row of another team can be found
  // without knowing the order of the list.
  for (int i = 0; i < teamsList->getCount() && other < 0; ++i)
    if (teamsList->getItemData(i) != CurrentTeam) other = i;
  ASSERT_GE(other, 0);
  teamsList->setCurSel(other);
  TeamChooserHandler(1);
  EXPECT_EQ(CurrentTeam->GetId(), 1) << "the team is kept";
  EXPECT_TRUE(shown(kRosterUnsaved));
  click(kRosterUnsaved, 6);
  // Without changes the pick takes.
  rosterscreen::ListsHandler(kRosterDiscard);
  click(kRosterHeader, 4);
  // The chooser has been opened a second time, so it and its list are looked up again instead of
  // using the earlier pointers.
  chooser = requester(kRosterTeamChooser);
  teamsList = dynamic_cast<CListGadget*>(chooser->findAnyGadget(1));
  teamsList->setCurSel(other);
  // Read before the handler runs, because picking a team may close the chooser.
  Team* picked = static_cast<Team*>(teamsList->getItemData(other));
  TeamChooserHandler(1);
  EXPECT_EQ(CurrentTeam, picked);
  EXPECT_EQ(RosterScreenRoster(), CurrentLeague->LoadRoster(picked));
}

// The first quarterback is both in a pending trade and injured. The trade is checked first, so he
// gets the notice TEXT4 and no message box. A player who is only injured gets the message box and
// no question.
TEST_F(RosterScreenTest, ReleaseChecksThePendingTradesBeforeTheInjury) {
  // Team 1 offers its first quarterback to team 2, who keeps it pending.
  Roster* other = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(2));
  const uint16_t mine[3] = {idAt(0), 0, 0};
  const uint16_t theirs[3] = {other->Data()->slots[0].id, 0, 0};
  // The lock has to be set before the offer is made, or team 2 could answer it at once and nothing
  // would be pending.
  CurrentLeague->GetTeam(2)->SetRosterLocked(1);
  ASSERT_EQ(SubmitTrade(1, mine, 2, theirs, 0), 0);
  setInjury(slot(0), 40, 1, 0);
  // Junk in the office's lists, as another team's would be.
  GetPendingTradeListA()[0] = 4321;
  open();
  EXPECT_EQ(GetPendingTradeListA()[0], idAt(0)) << "the lists are the current team's";
  EXPECT_EQ(GetPendingTradeListA()[1], 0);
  pick(rowOf(idAt(0)));
  // The message boxes counted so far. The trade notice must leave the number alone, the injury
  // refusal must raise it by one.
  const size_t before = boxes();
  click(kRosterLists, kRosterRelease);
  ASSERT_TRUE(shown(kRosterNotice));
  EXPECT_EQ(cellOf(kRosterNotice), "TEXT4");
  EXPECT_EQ(boxes(), before);
  click(kRosterNotice, 1);
  // Another injured player gets the message box and stays.
  RosPlayer* hurt = slot(2);
  setInjury(hurt, 40, 1, 0);
  const uint16_t hurtId = hurt->GetId();
  pick(rowOf(hurtId));
  click(kRosterLists, kRosterRelease);
  EXPECT_EQ(boxes(), before + 1);
  EXPECT_FALSE(shown(kRosterQuestion));
  EXPECT_NE(roster_->GetPlayer(hurtId), nullptr);
}

TEST_F(RosterScreenTest, NoToReleaseThenANoticeReleasesNobody) {
  // An injured player is refused before the question comes up, so everybody is made healthy first.
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i)) setInjury(p, 0, 0, 0);
  open();
  const uint16_t id = idAt(3);
  pick(rowOf(id));
  click(kRosterLists, kRosterRelease);
  ASSERT_TRUE(shown(kRosterQuestion));
  EXPECT_EQ(cellOf(kRosterQuestion), "RELEASE");
  click(kRosterQuestion, 2);
  EXPECT_FALSE(shown(kRosterQuestion));
  // Any notice now: the injured view in stage 9 gives TEXT2.
  setInjury(slot(5), 300, 2, 1);
  rosterscreen::ChooserHandler(0);
  list(kRosterViewChooser, 1)->setCurSel(2);
  click(kRosterHeader, 5);
  rosterscreen::ChooserHandler(1);
  ASSERT_EQ(RosterScreenView(), 50);
  pick(0, true);
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  ASSERT_TRUE(shown(kRosterNotice));
  EXPECT_EQ(cellOf(kRosterNotice), "TEXT2");
  // Closing a notice runs a continuation, as it does on the way to the hub. The release that was
  // just declined must not be the one left waiting there.
  click(kRosterNotice, 1);
  EXPECT_NE(roster_->GetPlayer(id), nullptr) << "nobody released";
}

TEST_F(RosterScreenTest, AReleaseBringsTheWaitingFreeAgentIn) {
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i)) setInjury(p, 0, 0, 0);
  PlayerPool* pool = CurrentLeague->GetPlayerPool(2, 0);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->start(), kListOk);
  RosPlayer* agent = pool->get();
  ASSERT_NE(agent, nullptr);
  const uint16_t agentId = agent->GetId();
  // Set before the release, which is what brings him in. The id is cleared once it has been used,
  // so a later release would not try to sign him again.
  PendingFreeAgent = agentId;
  open();
  const uint16_t released = idAt(3);
  pick(rowOf(released));
  click(kRosterLists, kRosterRelease);
  click(kRosterQuestion, 1);
  EXPECT_EQ(PendingFreeAgent, 0) << "forgotten";
  Roster* r = CurrentLeague->LoadRoster(CurrentTeam);
  EXPECT_EQ(r->GetPlayer(released), nullptr);
  EXPECT_NE(r->GetPlayer(agentId), nullptr) << "the waiting free agent took the place";
  // -1 means that the player is in none of the layout's lists.
  EXPECT_EQ(RosterScreenLayout().ListOf(released), -1);
}

// The answer depends on the stage first and the injury second. Stages 9 and 13 refuse with TEXT2
// even for a long injury, while 10 and 12 ask the question. In stage 10 a short injury gets TEXT3.
TEST_F(RosterScreenTest, InjuredReserveByStage) {
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i)) setInjury(p, 0, 0, 0);
  RosPlayer* longOut = slot(4);
  RosPlayer* shortOut = slot(6);
  setInjury(longOut, 2000, 7, 2);
  setInjury(shortOut, 20, 1, 0);
  // The two injury times, 2000 and 20, have to fall on different sides of the long injury limit,
  // or the cases would not tell TEXT3 from the question.
  ASSERT_TRUE(longOut->IsOutLong());
  ASSERT_FALSE(shortOut->IsOutLong());
  struct Case {
    const char* what;
    int stage;
    RosPlayer* player;
    const char* cell;
  } cases[] = {{"stage 9", 9, longOut, "TEXT2"},
               {"not out long", 10, shortOut, "TEXT3"},
               {"out long", 10, longOut, "IRESERVE"},
               {"playoffs", 12, longOut, "IRESERVE"},
               {"season over", 13, longOut, "TEXT2"}};
  for (const Case& c : cases) {
    setStage(c.stage);
    open();
    rosterscreen::ChooserHandler(0);
    click(kRosterHeader, 5);
    list(kRosterViewChooser, 1)->setCurSel(2);
    rosterscreen::ChooserHandler(1);
    pick(rowOf(c.player->GetId()), true);
    rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
    const int popup = std::strcmp(c.cell, "IRESERVE") == 0 ? kRosterQuestion : kRosterNotice;
    ASSERT_TRUE(shown(popup)) << c.what;
    EXPECT_EQ(cellOf(popup), c.cell) << c.what;
    // The question is answered with No, so the player is still on the roster for the next case. A
    // notice has only its button 1.
    click(popup, popup == kRosterQuestion ? 2 : 1);
  }
  // Yes puts him on injured reserve.
  setStage(10);
  open();
  click(kRosterHeader, 5);
  list(kRosterViewChooser, 1)->setCurSel(2);
  rosterscreen::ChooserHandler(1);
  pick(rowOf(longOut->GetId()), true);
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  click(kRosterQuestion, 1);
  EXPECT_GE(roster_->SlotOf(longOut), kFirstInjuredSlot);
  // A player on injured reserve is outside the layout record, so it has no status for him.
  EXPECT_EQ(RosterScreenLayout().StatusOf(longOut->GetId()), -1);
  // Off it again: not while the season is under way.
  pick(rowOf(longOut->GetId()), true);
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  EXPECT_EQ(cellOf(kRosterNotice), "TEXT5");
  click(kRosterNotice, 1);
  // After the season, into an open place; without a group, nowhere.
  setStage(13);
  // Without a position group no place can be found for him, which gives NOROSTER. The group is
  // worked out again from his position before the double click that brings him back.
  longOut->SetPositionGroup(-1);
  pick(rowOf(longOut->GetId()), true);
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  EXPECT_EQ(cellOf(kRosterNotice), "NOROSTER");
  click(kRosterNotice, 1);
  longOut->SetPositionGroup(PositionGroupOf(longOut->GetPosition()));
  pick(rowOf(longOut->GetId()), true);
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  EXPECT_LT(roster_->SlotOf(longOut), kFirstInjuredSlot) << "back on the roster";
}

TEST_F(RosterScreenTest, ADoubleClickWaitsForThePlayerEditor) {
  open();
  pick(0);
  // The editor is reached through a function pointer, and with null in it a double click does
  // nothing.
  RosterScreenPlayerEditor = nullptr;
  rosterscreen::MainDoubleClick(0, 0, 0, 0);
  EXPECT_TRUE(shown(kRosterHeader)) << "nothing without the player editor";
  // Static because a lambda that captures something cannot become a plain function pointer. It is
  // cleared separately, since an initializer here would run only the first time.
  static RosPlayer* opened;
  opened = nullptr;
  RosterScreenPlayerEditor = [](RosPlayer* p) { opened = p; };
  rosterscreen::MainDoubleClick(0, 0, 0, 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(shown(kRosterHeader));
  opened = nullptr;
  rosterscreen::MainDoubleClick(0, 0, 0, 0);
  EXPECT_EQ(opened, nullptr) << "busy";
  // Until this call the screen counts as busy and ignores further double clicks. Returning with 1
  // sets the changed flag and shows the screen again.
  RosterScreenReturn(1);
  EXPECT_TRUE(RosterScreenChanged());
  EXPECT_TRUE(shown(kRosterHeader));
  // The pointer is global, so it is cleared to keep the lambda from being called in later tests.
  RosterScreenPlayerEditor = nullptr;
}

TEST_F(RosterScreenTest, ThePrintedRows) {
  // A player on injured reserve is in none of the layout lists.
  RosPlayer* p = slot(4);
  setInjury(p, 2000, 7, 2);
  // The exchange with an open injured reserve slot must come before the screen is opened, so that
  // the layout is built without him.
  ASSERT_EQ(roster_->SwapPlayers(p, roster_->GetOpenInjuredReserveSlot()), 1);
  open();
  ASSERT_TRUE(BuildRosterReport());
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i) {
    const ReportLine& line = Report.lines[i];
    // Only lines with cells are kept, which makes row 0 the column titles and row 1 the first
    // player.
    if (line.kind != kReportCellsLine) continue;
    std::vector<std::string> cells;
    for (int c = 0; c < 14; ++c) cells.push_back(ReportText(line, c));
    rows.push_back(cells);
  }
  ASSERT_GT(rows.size(), 47u);
  EXPECT_EQ(rows[0][0], "*$");
  EXPECT_EQ(rows[0][1], "Pos");
  EXPECT_EQ(rows[0][13], "DI");
  // The printed name is cut at 20 characters like the one on screen, so the player is found by the
  // same shortened text.
  bool irRow = false;
  for (const auto& r : rows)
    if (r[3] == (std::string(p->GetLastName()) + ", " + p->GetFirstName()).substr(0, 20)) {
      irRow = true;
      EXPECT_EQ(r[0], "*$") << "injured reserve: in no list, a blank cell";
    }
  EXPECT_TRUE(irRow);
  EXPECT_EQ(rows[1][0], "A");
}

TEST_F(RosterScreenTest, GoldenFrames) {
  for (int i = 0; i < kRosterSlots; ++i)
    if (RosPlayer* p = slot(i)) setInjury(p, 0, 0, 0);
  // One known injury gives the injured view a row to show and to double click.
  setInjury(slot(5), 300, 2, 1);
  open();
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_offence"));
  click(kRosterHeader, 6);
  list(kRosterPositionChooser, 2)->setCurSel(1);
  rosterscreen::ChooserHandler(2);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_quarterbacks"));
  pick(0);
  rosterscreen::RightClicked();
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_move"));
  // The move window is closed before the next picture, as each picture starts from the state the
  // one before it left behind.
  rosterscreen::MoveHandler(999);
  click(kRosterHeader, 5);
  list(kRosterViewChooser, 1)->setCurSel(2);
  rosterscreen::ChooserHandler(1);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_injured"));
  pick(0, true);
  // The league is still in stage 9, so this opens the TEXT2 notice and not the question.
  rosterscreen::InjuredDoubleClick(0, 0, 0, 0);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_notice"));
}

}  // namespace
namespace {

// A real double click on the injured list: the question it opens is drawn
// over the list, whatever the list still draws at the end of the click.
TEST_F(RosterScreenTest, TheQuestionOfADoubleClickStaysOnTop) {
  // Stage 10 and an injury time of 2000 together lead to the injured reserve question. In stage 9
  // the same double click would give a notice.
  setStage(10);
  RosPlayer* p = slot(20);
  setInjury(p, 2000, 7, 2);
  open();
  click(kRosterHeader, 5);
  list(kRosterViewChooser, 1)->setCurSel(2);
  rosterscreen::ChooserHandler(1);
  DrawAllRequesters(nullptr, 1);
  CListGadget* l = list(kRosterInjured, 22);
  POINT c = l->getWindowCenter();
  // Five pixels below the top edge, which is inside the first row: with a height of 200 and the
  // centre at 300, y is 205.
  int x = c.x, y = l->getWindowCenter().y - l->getHeight() / 2 + 5;
  // The messages come in the order Windows sends them for a double click, where WM_LBUTTONDBLCLK
  // takes the place of the second button press. The last release arrives after the question has
  // opened, and that is when the list could still draw over it. Calling the double click handler
  // directly would miss this.
  LeagueWndProc(hwndApp, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  LeagueWndProc(hwndApp, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
  LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  endAsked();
  EXPECT_TRUE(golden::PresentedFrameMatches("roster_ireserve_question"));
}
}  // namespace
