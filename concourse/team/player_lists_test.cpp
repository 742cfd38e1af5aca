// The shared player lists on a shipped team's roster: the sort key and
// weights of every button mix, the thirteen cell texts, and what each view
// collects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "team/player_lists.h"

using frontendtest::Concourse;

namespace {

// Checks the module's shared player list in two ways: plain tests pass view numbers and button
// states to functions that need no roster, while the fixture tests work on the loaded roster of
// team 1. The fixture makes that roster the list's source, the tests collect a view or a group
// into the list, and the result is read back by walking the list. Collecting is called with a null
// requester and null columns, so players are gathered and sorted without a screen to show them on.
// The list and its roster pointer outlive a single test, so the teardown resets both.
class PlayerLists : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    team_ = CurrentLeague->GetTeam(1);
    ASSERT_NE(team_, nullptr);
    roster_ = CurrentLeague->LoadRoster(team_);
    ASSERT_NE(roster_, nullptr);
    // The roster is set last, once it is known to be loaded. Collecting and RosterHoldingPlayer
    // read it from there, while PlayerColumnText gets its holder as an argument.
    SetPlayerListRoster(roster_);
  }
  void TearDown() override {
    // The list only borrows its players, so it is emptied and the roster pointer dropped before
    // the base teardown, and neither can outlast what it points to.
    ModulePlayerList()->cleanup();
    SetPlayerListRoster(nullptr);
    Concourse::TearDown();
  }
  // Copies the list into a vector by moving the list's own cursor. The first player is taken
  // before fwd() is called, and an empty list fails start() and gives an empty vector.
  std::vector<RosPlayer*> listed() {
    std::vector<RosPlayer*> out;
    GenList<RosPlayer>* l = ModulePlayerList();
    if (l->start() == kListOk) do {
        out.push_back(l->get());
      } while (l->fwd() == kListOk);
    return out;
  }
  RosPlayer* slotPlayer(int slot) { return roster_->Data()->slots[slot].player; }
  Team* team_ = nullptr;
  Roster* roster_ = nullptr;
  // The plain buttons stand in role order, not in ascending order: number is 3, group and rating
  // is 2, name is 4 and injury is 5.
  const PlayerSortButtons buttons_ = {{7, 8, 9, 10, 11, 12, 13, 14}, {3, 2, 4, 5}};
};

// A rating's number picks its nibble, not its button: rating n goes into byte n / 2, the low
// nibble for even n and the high one for odd n. Button 5 is rating 3, so it gives byte 1 the value
// 0x10.
TEST(PlayerSortKeys, ViewAndButtonsGiveTheKeyAndTheWeights) {
  // Rating buttons by column: speed, acceleration, agility, strength,
  // hands, endurance, intelligence, discipline (rating numbers 6 0 1 7 4 3 5 2).
  struct Case {
    int view;
    std::vector<int> ratings;  // columns 0-7 of the rating buttons
    std::vector<int> plain;    // roles 0-3: number, group, name, injury
    // The injured view comes first and gives 5. After it a selected rating beats a plain button,
    // as in view 23 with number also pressed, and with nothing selected the key is 10.
    int key;
    uint8_t weights[4];
  } cases[] = {
      {10, {}, {}, 10, {0, 0, 0, 0}},
      {11, {}, {}, 10, {0, 0, 0, 0}},
      {10, {}, {0}, 2, {0, 0, 0, 0}},
      {21, {}, {1}, 3, {0, 0, 0, 0}},
      {13, {}, {2}, 1, {0, 0, 0, 0}},
      {24, {}, {3}, 5, {0, 0, 0, 0}},
      // The first selected in the order number, group, name, injury.
      {12, {}, {2, 1}, 3, {0, 0, 0, 0}},
      {12, {}, {3, 2}, 1, {0, 0, 0, 0}},
      // Ratings: grouped for the two all-views, plain weighted otherwise.
      {10, {0}, {}, 11, {0x00, 0x00, 0x00, 0x01}},
      {20, {1}, {}, 11, {0x01, 0x00, 0x00, 0x00}},
      {11, {2}, {}, 9, {0x10, 0x00, 0x00, 0x00}},
      {22, {3}, {}, 9, {0x00, 0x00, 0x00, 0x10}},
      {14, {4, 5}, {}, 9, {0x00, 0x10, 0x01, 0x00}},
      {23, {6, 7}, {0}, 9, {0x00, 0x01, 0x10, 0x00}},
      {15, {0, 1, 2, 3, 4, 5, 6, 7}, {}, 9, {0x11, 0x11, 0x11, 0x11}},
      // The injured view always sorts by injury time; weights still follow
      // the buttons.
      {50, {}, {}, 5, {0, 0, 0, 0}},
      {50, {}, {0}, 5, {0, 0, 0, 0}},
      {50, {0}, {}, 5, {0x00, 0x00, 0x00, 0x01}},
  };
  for (const Case& c : cases) {
    bool rating[8] = {}, plain[4] = {};
    for (int r : c.ratings) rating[r] = true;
    for (int p : c.plain) plain[p] = true;
    // Filled with nines so that a byte the function leaves unwritten shows up as a failure, even
    // where 0 is expected.
    uint8_t w[4] = {9, 9, 9, 9};
    EXPECT_EQ(PlayerSortKey(c.view, rating, plain, w), c.key) << "view " << c.view;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], c.weights[i]) << "view " << c.view << " byte " << i;
  }
}

TEST(PlayerSortKeys, ViewsCollectTheirGroupsInOrder) {
  struct Case {
    int view;
    std::vector<int32_t> codes;
  } cases[] = {
      {10, {kPosQB, kGroupRB, kGroupREC, kGroupOL, kPosK}},
      {11, {kPosQB}}, {12, {kGroupRB}}, {13, {kGroupREC}}, {14, {kGroupOL}}, {15, {kPosK}},
      {20, {kGroupDL, kPosLB, kGroupDB, kPosP}},
      {21, {kGroupDL}}, {22, {kPosLB}}, {23, {kGroupDB}}, {24, {kPosP}},
      {50, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    // The loop reads the first code before any check, so the injured view must return a pointer to
    // a lone -1 and not null.
    for (const int32_t* p = ViewPositionCodes(c.view); *p != -1; ++p) got.push_back(*p);
    EXPECT_EQ(got, c.codes) << c.view;
  }
}

TEST_F(PlayerLists, CellTextsOfADepthPlayer) {
  // The expected text below starts with a literal QB, so the test relies on slot 0 holding a
  // quarterback.
  RosPlayer* qb = slotPlayer(0);
  ASSERT_NE(qb, nullptr);
  GenList<RosPlayer>* l = ModulePlayerList();
  roster_->CollectSection(l, -1, 0, 0);
  ASSERT_GE(l->size(), 1);
  EXPECT_EQ(PlayerColumnText(qb, 0, roster_), std::string("QB") + std::to_string(roster_->GetDepth(qb)));
  EXPECT_EQ(PlayerColumnText(qb, 1, roster_), std::to_string(roster_->GetNumber(qb->GetId())));
  EXPECT_EQ(PlayerColumnText(qb, 2, roster_), std::string(qb->GetLastName()) + ", " + qb->GetFirstName());
  EXPECT_STREQ(PlayerColumnText(qb, 3, roster_), "OK");
  EXPECT_EQ(PlayerColumnText(qb, 4, roster_), std::to_string(qb->GetYears()));
  // Written out here instead of read from kPlayerColumnRatings, so a changed order there fails:
  // column 5 must show rating 6 and column 12 rating 2.
  const int ratings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
  for (int c = 5; c < 13; ++c)
    EXPECT_EQ(PlayerColumnText(qb, c, roster_), std::to_string(qb->GetRating(ratings[c - 5]))) << c;
  // Each column keeps its own text.
  std::string pos = PlayerColumnText(qb, 0, roster_);
  // The text of column 0 was copied to a string first, because the next call for that column may
  // overwrite what the returned pointer shows.
  PlayerColumnText(slotPlayer(1), 1, roster_);
  EXPECT_EQ(PlayerColumnText(qb, 0, roster_), pos);
  // The roster that holds him is found.
  EXPECT_EQ(RosterHoldingPlayer(qb), roster_);
  EXPECT_EQ(RosterHoldingPlayer(nullptr), nullptr);
}

TEST_F(PlayerLists, InjuredAndInjuredReserveShowNoDepthAndTheInjury) {
  RosPlayer* p = slotPlayer(0);
  ASSERT_NE(p, nullptr);
  const char* abbr = PositionAbbreviation(p->GetPosition());
  struct Case {
    uint8_t status;
    bool depth;
  } cases[] = {{0, true}, {9, true}, {10, false}, {11, false}};
  // Statuses 9 and 10 are the two sides of the limit: up to 9 the depth follows the position, from
  // 10 on the position stands alone.
  for (const Case& c : cases) {
    p->SetRosterStatus(c.status);
    std::string shown = PlayerColumnText(p, 0, roster_);
    if (c.depth)
      EXPECT_EQ(shown, std::string(abbr) + std::to_string(roster_->GetDepth(p))) << (int)c.status;
    else
      EXPECT_EQ(shown, abbr) << (int)c.status;
  }
  p->Injure(1, 200);
  // The injury text depends on the time left and on rating 3, the endurance of column 10, so both
  // go into the expected value.
  EXPECT_EQ(PlayerColumnText(p, 3, roster_), std::string(InjuryStatusText(200, (uint16_t)p->GetRating(3))));
  EXPECT_NE(std::string(PlayerColumnText(p, 3, roster_)), "OK");
  // Without a holder: the position alone and no number.
  p->SetRosterStatus(0);
  // The status is back at 0, which shows a depth when there is a holder, so only the missing
  // holder can explain its absence.
  EXPECT_STREQ(PlayerColumnText(p, 0, nullptr), abbr);
  EXPECT_STREQ(PlayerColumnText(p, 1, nullptr), "");
}

TEST_F(PlayerLists, TheAllViewsCollectEveryGroupKickersWithTheOffencePuntersWithTheDefence) {
  std::set<RosPlayer*> offence, defence;
  for (int s = 0; s < kSectionInjured + 1; ++s)
    for (int i = SectionFirstSlot(s); i < SectionFirstSlot(s + 1); ++i) {
      RosterSlot& slot = roster_->Data()->slots[i];
      // A slot counts as filled only with both a player and an id other than 0.
      if (!slot.player || slot.id == 0) continue;
      int32_t g = slot.player->GetPositionGroup(), pos = slot.player->GetPosition();
      // Kickers are counted with the offence; whoever matches nothing here, punters included,
      // falls to the defence.
      bool off = pos == kPosQB || g == kGroupRB || g == kGroupREC || g == kGroupOL || pos == kPosK;
      (off ? offence : defence).insert(slot.player);
    }
  ASSERT_FALSE(offence.empty());
  ASSERT_FALSE(defence.empty());
  CollectViewPlayers(nullptr, nullptr, buttons_, kViewOffence);
  std::vector<RosPlayer*> got = listed();
  EXPECT_EQ(std::set<RosPlayer*>(got.begin(), got.end()), offence);
  // Comparing sets would hide a player collected by two groups, so the sizes are compared as well.
  EXPECT_EQ(got.size(), offence.size()) << "nobody twice";
  bool kicker = false;
  for (RosPlayer* p : got) kicker |= p->GetPosition() == kPosK;
  EXPECT_TRUE(kicker);
  CollectViewPlayers(nullptr, nullptr, buttons_, kViewDefence);
  got = listed();
  EXPECT_EQ(std::set<RosPlayer*>(got.begin(), got.end()), defence);
  bool punter = false;
  for (RosPlayer* p : got) punter |= p->GetPosition() == kPosP;
  EXPECT_TRUE(punter);
  // A group view: its players only, the list emptied first.
  CollectViewPlayers(nullptr, nullptr, buttons_, 11);
  got = listed();
  ASSERT_FALSE(got.empty());
  for (RosPlayer* p : got) EXPECT_EQ(p->GetPosition(), kPosQB);
  // Without clearing a collection adds to the list.
  size_t quarterbacks = got.size();
  // The quarterbacks stay in the list because clear is false, so the kickers must make it longer.
  CollectPositionPlayers(nullptr, kPosK, nullptr, buttons_, 15, false);
  EXPECT_GT(listed().size(), quarterbacks);
}

TEST_F(PlayerLists, TheInjuredViewTakesTheHurtAndTheInjuredReserve) {
  RosPlayer* hurt = slotPlayer(3);
  RosPlayer* reserve = nullptr;
  // The injured section may be empty; reserve then stays null and nothing is expected from it.
  for (int i = SectionFirstSlot(kSectionInjured); i < SectionFirstSlot(kSectionInjured + 1); ++i)
    if (roster_->Data()->slots[i].player && roster_->Data()->slots[i].id) reserve = roster_->Data()->slots[i].player;
  ASSERT_NE(hurt, nullptr);
  hurt->Injure(1, 400);
  CollectViewPlayers(nullptr, nullptr, buttons_, kViewInjured);
  std::vector<RosPlayer*> got = listed();
  std::set<RosPlayer*> want = {hurt};
  if (reserve) want.insert(reserve);
  // The shipped roster may have hurt players of its own, so they are expected too and not just the
  // one injured above.
  for (int i = 0; i < kRosterSlots; ++i) {
    RosterSlot& s = roster_->Data()->slots[i];
    if (s.player && s.id && s.player->GetInjuryTime() != 0) want.insert(s.player);
  }
  EXPECT_EQ(std::set<RosPlayer*>(got.begin(), got.end()), want);
  // Sorted by injury time, shortest first.
  for (size_t i = 1; i < got.size(); ++i)
    if (got[i - 1]->GetInjuryTime() && got[i]->GetInjuryTime()) {
      // Pairs with a zero time are passed over, since a player on injured reserve can be listed
      // without any injury time.
      EXPECT_LE(got[i - 1]->GetInjuryTime(), got[i]->GetInjuryTime()); }
  // No players without a roster.
  SetPlayerListRoster(nullptr);
  // The list still holds the players from before, so this also shows that it is emptied when there
  // is no roster to collect from.
  CollectViewPlayers(nullptr, nullptr, buttons_, kViewInjured);
  EXPECT_TRUE(listed().empty());
}

}  // namespace
