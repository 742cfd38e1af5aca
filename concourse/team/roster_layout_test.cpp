// The roster layout record on small hand-made rosters: the limits, the
// moves between its lists, the saved copy and the write into the roster.
#include "team/roster_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "league/player.h"
#include "league/roster.h"
#include "league/testutil.h"

namespace {

class Layout : public leaguetest::RosterWorkDir {
 protected:
  // The roster comes from the pools the set-up makes.
  void SetUp() override {
    RosterWorkDir::SetUp();
    holder_ = std::make_unique<Roster>();
    roster_ = holder_.get();
  }
  void TearDown() override {
    holder_.reset();
    RosterWorkDir::TearDown();
  }
  // A player of the position in the slot, his status that of the slot's
  // section, as a collection leaves it.
  RosPlayer* put(int slot, int32_t position, uint16_t id) {
    RosPlayer* p = putPlayer(*roster_, slot, position, id, 50);
    p->SetRosterStatus((uint8_t)SectionOfSlot(slot));
    players_.end();
    players_.linkin(p);
    return p;
  }
  void fillOpen() {
    for (auto& s : roster_->Data()->slots)
      if (!s.player) s.player = new RosPlayer();
  }
  std::unique_ptr<Roster> holder_;
  Roster* roster_ = nullptr;
  GenList<RosPlayer> players_{0, 0};
};

TEST_F(Layout, FillSortsByStatusAndKeepsTheListOrder) {
  put(0, kPosQB, 100);
  put(34, kPosHB, 101);
  put(46, kPosWR, 102);
  put(2, kPosHB, 103);
  put(53, kPosLB, 104)->SetRosterStatus(kSectionInjured);
  fillOpen();
  RosterLayout l;
  EXPECT_FALSE(l.Filled());
  l.Fill(&players_);
  EXPECT_TRUE(l.Filled());
  EXPECT_EQ(l.Word(0), 100);
  EXPECT_EQ(l.Word(1), 103);
  EXPECT_EQ(l.Word(53), 101);
  EXPECT_EQ(l.Word(106), 102);
  EXPECT_EQ(l.Count(0), 2);
  EXPECT_EQ(l.Count(1), 1);
  EXPECT_EQ(l.Count(2), 1);
  // The saved copy holds the same; the injured-reserve player is in none.
  EXPECT_EQ(l.Word(159), 100);
  EXPECT_EQ(l.Word(159 + 106), 102);
  EXPECT_EQ(l.StatusOf(104), -1);
  EXPECT_EQ(l.ListOf(104), -1);
  EXPECT_EQ(l.StatusOf(101), 9);
  EXPECT_EQ(l.ListOf(102), 2);
  // FillOnce leaves a filled record alone; on a cleared flag it fills the
  // lists (every word cleared first) and takes no saved copy.
  GenList<RosPlayer> none(0, 0);
  l.FillOnce(&none);
  EXPECT_EQ(l.Count(0), 2);
  l.ClearFilled();
  l.FillOnce(&players_);
  EXPECT_TRUE(l.Filled());
  EXPECT_EQ(l.Word(0), 100);
  EXPECT_EQ(l.Word(159), 0) << "no saved copy taken";
  l.ClearFilled();
  l.FillOnce(&none);
  EXPECT_EQ(l.Count(0), 0);
}

struct LimitCase {
  const char* what;
  int quarterbacks, reserves, injured;
  int legal;
};

TEST_F(Layout, TheLimitsAsATable) {
  const std::vector<LimitCase> cases = {
      {"two quarterbacks", 2, 0, 0, 1},   {"three quarterbacks", 3, 0, 0, 0}, {"twelve reserves", 1, 12, 0, 1},
      {"thirteen reserves", 1, 13, 0, 0}, {"seven injured", 1, 0, 7, 1},      {"eight injured", 1, 0, 8, 0},
      {"nothing at all", 0, 0, 0, 1},
  };
  for (const LimitCase& c : cases) {
    Roster r;
    GenList<RosPlayer> list(0, 0);
    uint16_t id = 100;
    auto add = [&](int slot, uint8_t status) {
      RosPlayer* p = putPlayer(r, slot, kPosQB, id++, 50);
      p->SetRosterStatus(status);
      list.end();
      list.linkin(p);
    };
    // A third quarterback stands in a running back's slot: the record goes by his group.
    for (int q = 0; q < c.quarterbacks; ++q) add(q, 0);
    for (int k = 0; k < c.reserves; ++k) add(10 + k, kSectionReserves);
    for (int k = 0; k < c.injured; ++k) add(40 + k, kSectionInactive);
    RosterLayout l;
    l.Fill(&list);
    EXPECT_EQ(l.IsLegal(&r), c.legal) << c.what;
    for (auto& s : r.Data()->slots) {
      delete s.player;
      s.player = nullptr;
    }
  }
}

TEST_F(Layout, AnEmptyActiveListIsLegalAndOpensEveryDepthSlot) {
  put(0, kPosQB, 100);
  put(2, kPosHB, 101);
  put(16, kPosDE, 102);
  fillOpen();
  RosterLayout l;
  l.Fill(&players_);
  for (uint16_t id : {100, 101}) EXPECT_EQ(l.MoveTo(id, 1), 9);
  EXPECT_EQ(l.MoveTo(102, 2), 10);
  EXPECT_EQ(l.Count(0), 0);
  ASSERT_EQ(l.IsLegal(roster_), 1);
  EXPECT_EQ(l.Apply(roster_), 1) << "the slots changed";
  for (int i = 0; i < kFirstReserveSlot; ++i) EXPECT_EQ(roster_->Data()->slots[i].id, 0) << i;
  EXPECT_EQ(roster_->Data()->slots[34].id, 100);
  EXPECT_EQ(roster_->Data()->slots[35].id, 101);
  EXPECT_EQ(roster_->Data()->slots[46].id, 102);
  // The same again changes nothing.
  EXPECT_EQ(l.Apply(roster_), 0);
}

TEST_F(Layout, CyclingGoesReserveInjuredActive) {
  put(0, kPosQB, 100);
  put(2, kPosHB, 101);
  put(3, kPosHB, 102);
  put(34, kPosHB, 103);
  fillOpen();
  RosterLayout l;
  l.Fill(&players_);
  EXPECT_EQ(l.CycleList(103), 10) << "a reserve goes to the injured";
  EXPECT_EQ(l.Word(106), 103);
  EXPECT_EQ(l.Count(1), 0);
  EXPECT_EQ(l.CycleList(101), 9) << "an active player goes to the reserves";
  EXPECT_EQ(l.Word(53), 101);
  EXPECT_EQ(l.Word(1), 0) << "his entry is left empty";
  // An injured player comes into the first empty entry of list 0: here the
  // one the running back left, so the compacted order puts him there.
  EXPECT_EQ(l.CycleList(103), 0);
  EXPECT_EQ(l.Word(1), 103);
  EXPECT_EQ(l.CycleList(999), -1) << "an id the record does not hold";
  ASSERT_EQ(l.IsLegal(roster_), 1);
  l.Apply(roster_);
  EXPECT_EQ(roster_->Data()->slots[2].id, 103);
  EXPECT_EQ(roster_->Data()->slots[3].id, 102);
  EXPECT_EQ(roster_->Data()->slots[34].id, 101);
}

TEST_F(Layout, AMoveToHisOwnListKeepsHimThereAtTheFirstEmptyEntry) {
  put(0, kPosQB, 100);
  put(34, kPosHB, 101);
  put(35, kPosHB, 102);
  fillOpen();
  RosterLayout l;
  l.Fill(&players_);
  EXPECT_EQ(l.MoveTo(101, 2), 10);
  EXPECT_EQ(l.MoveTo(102, 1), 9) << "moved to the list he is in";
  EXPECT_EQ(l.Word(53), 102) << "at an earlier entry";
  EXPECT_EQ(l.Word(54), 0);
  EXPECT_EQ(l.MoveTo(100, 0), 0);
  EXPECT_EQ(l.Word(0), 100);
  EXPECT_EQ(l.MoveTo(999, 1), -1);
  EXPECT_EQ(l.MoveTo(100, 3), -1) << "no list 3";
  EXPECT_EQ(l.Count(0) + l.Count(1) + l.Count(2), 3);
}

TEST_F(Layout, RestoreUndoesTheMovesSinceTheLastSave) {
  put(0, kPosQB, 100);
  put(34, kPosHB, 101);
  fillOpen();
  RosterLayout l;
  l.Fill(&players_);
  l.MoveTo(100, 2);
  l.CycleList(101);
  EXPECT_EQ(l.ListOf(100), 2);
  l.Restore();
  EXPECT_EQ(l.ListOf(100), 0);
  EXPECT_EQ(l.ListOf(101), 1);
  l.MoveTo(100, 1);
  l.Save();
  l.MoveTo(100, 2);
  l.Restore();
  EXPECT_EQ(l.ListOf(100), 1) << "back to the last save";
}

TEST_F(Layout, CompactKeepsTheOrderAndListOfGoesByTheLastEntry) {
  put(0, kPosQB, 100);
  put(1, kPosQB, 101);
  put(2, kPosHB, 102);
  fillOpen();
  RosterLayout l;
  l.Fill(&players_);
  l.MoveTo(101, 1);
  l.Compact(0);
  EXPECT_EQ(l.Word(0), 100);
  EXPECT_EQ(l.Word(1), 102);
  EXPECT_EQ(l.Word(2), 0);
  EXPECT_EQ(l.ListOf(0), -1);
  EXPECT_EQ(l.StatusOf(0), -1) << "an empty entry is nobody";
}

}  // namespace
