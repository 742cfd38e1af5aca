/*
 * Exercises the computer's roster operations on hand-built and random rosters, with Host standing
 * in for the league. A test builds a roster with make(), fills slots with put() or fullRoster(),
 * runs an operation and checks slots, return values or recorded offers. Host installs itself in
 * CurrentRosterLeague, so what a roster asks of the league lands there. A roster has to be entered
 * in Host's map under its team id before a transaction names that team. Players change owner as
 * they move: one taken from the pool leaves Host's vector, and one who comes back from a roster
 * joins it.
 */
#include "roster_management.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "random.h"
#include "team_news.h"
#include "testutil.h"
#include "trades.h"

namespace {

// Positions of each depth section's group.
const std::vector<int32_t> kSectionPositions[9] = {{kPosQB}, {kPosFB, kPosHB}, {kPosTE, kPosWR}, {kPosC, kPosG, kPosT},
                                                   {kPosDE, kPosDT}, {kPosLB}, {kPosCB, kPosS}, {kPosK}, {kPosP}};

// A league of rosters and a free-agent pool with its nine lists, doing the
// pool transactions the way the league's routine does.
class Host : public RosterLeague {
 public:
  // The league in force before is kept and put back by the destructor, so that a Host lasts only
  // as long as its test.
  Host() : saved(CurrentRosterLeague) {
    for (auto& l : lists) l = new GenList<RosPlayer>(0, 0);
    CurrentRosterLeague = this;
  }
  ~Host() {
    CurrentRosterLeague = saved;
    for (auto& l : lists) delete l;
    // The lists link the same players that pool holds, so they are freed once, here, through pool.
    for (RosPlayer* p : pool) delete p;
  }
  int32_t DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3],
                  int32_t mode) override {
    // Only the first id of each side is looked at, and id 0 means nobody moves that way. The
    // incoming player is taken out of the pool before the roster places him, and whoever the
    // roster hands back becomes a pool player. The mode is returned unchanged, so every call
    // counts as carried out.
    ++transactions;
    EXPECT_EQ(team0, 0);
    // at() throws for a team that the test has not entered in rosters.
    Roster* r = rosters.at((uint16_t)team1);
    RosPlayer* in = ids0[0] ? take(ids0[0]) : nullptr;
    RosPlayer* out = ids1[0] ? r->GetPlayer(ids1[0]) : nullptr;
    RosPlayer* gone = r->PlacePlayer(in, out, 1);
    if (gone) {
      pool.push_back(gone);
      // A player whose group has no depth section still goes into pool, so he is freed, but he is
      // linked into no list.
      int s = SectionForPosition(gone->GetPositionGroup());
      if (s < 9) {
        lists[s]->end();
        lists[s]->linkin(gone);
      }
    }
    return mode;
  }
  RosPlayer* CreatePoolPlayer(int32_t section) override {
    if (section < 0 || section > 8) return nullptr;
    // The section's positions are drawn from evenly, so section 2 yields either a tight end or a
    // wide receiver.
    const auto& positions = kSectionPositions[section];
    auto* p = new RosPlayer();
    p->Generate(positions[(size_t)RandomRange(0, (int)positions.size() - 1)], nextId++, "Free", "Agent", -1);
    pool.push_back(p);
    lists[section]->start();
    lists[section]->linkin(p);
    ++created;
    return p;
  }
  int32_t OfferComputerTrades(uint16_t teamId, RosPlayer* const offered[4], const int32_t sections[2]) override {
    // Only the first offered player and the two sections are recorded; the 0 returned is the same
    // for each offer.
    offers.push_back({teamId, offered[0], sections[0], sections[1]});
    return 0;
  }
  void FreeStatistic(Statistic*) override {}

  RosPlayer* take(uint16_t id) {
    // Searches the nine lists in turn and hands the player over to the caller; null when the id is
    // in none of them.
    for (auto& l : lists) {
      if (l->start() != kListOk) continue;
      for (int i = 0, n = l->size(); i < n; ++i) {
        if (l->get()->GetId() == id) {
          RosPlayer* p = l->linkout();
          // He must leave pool as well as the list, or ~Host would delete a player who by then
          // stands on a roster.
          std::erase(pool, p);
          return p;
        }
        l->fwd();
      }
    }
    return nullptr;
  }
  // The computer's fill of one roster: the caller takes the best player of
  // the named list and signs him for the release candidate.
  int fill(Roster& r, int mode, int limit) {
    int signings = 0;
    // Mode 3 stops as soon as the roster is complete. The other modes run until FillFromPool names
    // no list, and limit ends a fill that would otherwise go on forever, so a result below limit
    // means the fill stopped by itself.
    while ((mode != 3 || !r.IsComplete()) && signings < limit) {
      int32_t s = r.FillFromPool(lists, mode);
      if (s < 0) break;
      lists[s]->start();
      // The first entry of the list is taken as its best player.
      RosPlayer* in = lists[s]->get();
      RosPlayer* out = r.GetReleaseCandidate(1);
      // Without a release candidate the outgoing id is 0, which DoTrade reads as a plain signing.
      uint16_t ids0[3] = {in->GetId(), 0, 0}, ids1[3] = {out ? out->GetId() : (uint16_t)0, 0, 0};
      DoTrade(0, ids0, (int16_t)r.GetTeamId(), ids1, 1);
      // The slot settled for this signing must not carry over to the next round, which has to
      // choose its own.
      r.ClearCachedSlot();
      ++signings;
    }
    return signings;
  }

  struct Offer {
    uint16_t team;
    RosPlayer* first;
    // The two depth sections passed with the offer, in the order given.
    int32_t w0, w1;
  };
  RosterLeague* saved;
  std::map<uint16_t, Roster*> rosters;
  GenList<RosPlayer>* lists[9];
  std::vector<RosPlayer*> pool;
  std::vector<Offer> offers;
  // Starts above the ids of the random rosters, whose last block begins at 100 + 499 x 70 = 35030,
  // so a created player cannot be confused with a roster player.
  uint16_t nextId = 40000;
  int created = 0;
  int transactions = 0;
};

class Management : public leaguetest::RosterWorkDir {
 protected:
  void SetUp() override {
    RosterWorkDir::SetUp();
    // The threshold is static and the random rosters change it, so it is set again before each
    // test.
    Roster::SetInjuredReserveThreshold(1);
  }
  // An empty roster with placeholders in every slot and even need ranks.
  std::unique_ptr<Roster> make(uint16_t team = 1) {
    // An empty slot is one with id 0, but it still needs a player object; Legal() fails a slot
    // whose pointer is null.
    auto r = std::make_unique<Roster>();
    r->SetTeamId(team);
    for (auto& s : r->Data()->slots) {
      delete s.player;
      s.player = new RosPlayer();
      s.id = 0;
    }
    // Index 0 to 8 get ranks 1 to 9, and index 9 gets a second 9.
    for (int i = 0; i < 10; ++i) r->Data()->needRanks[i] = (uint8_t)(i == 9 ? 9 : i + 1);
    return r;
  }
  RosPlayer* put(Roster& r, int slot, int32_t position, uint16_t id, int rating = 50, uint8_t years = 3,
                 uint16_t injury = 0) {
    RosPlayer* p = putPlayer(r, slot, position, id, rating);
    p->SetYears(years);
    // Injury 0 leaves the player healthy; any other value is passed to Injure().
    if (injury) p->Injure(1, injury);
    return p;
  }
  // A full legal roster: every depth slot of its group, then reserves.
  void fullRoster(Roster& r, uint16_t firstId, int rating = 50) {
    // Ids run on from firstId in slot order, so with firstId 100 slot 0 holds player 100. Each
    // section uses only the first position of its group, so there are fullbacks but no halfbacks,
    // and tight ends but no wide receivers. Inactive and injured slots stay as they were.
    uint16_t id = firstId;
    for (int section = 0; section < 9; ++section)
      for (int i = SectionFirstSlot(section); i < SectionFirstSlot(section + 1); ++i)
        put(r, i, kSectionPositions[section][0], id++, rating);
    // Taking i % 7 spreads the reserves over sections 0 to 6 and leaves out kickers and punters:
    // slot 35 gives 0, a quarterback. They are rated 10 below the starters, which makes them the
    // weakest of their position.
    for (int i = kFirstReserveSlot; i < kFirstInactiveSlot; ++i)
      put(r, i, kSectionPositions[i % 7][0], id++, rating - 10);
  }
};

// No slot without its object, ids unique, depth sections hold only their
// group, and each slot's id is its player's.
::testing::AssertionResult Legal(Roster& r) {
  std::set<uint16_t> ids;
  for (int i = 0; i < kRosterSlots; ++i) {
    const RosterSlot& s = r.Data()->slots[i];
    if (!s.player) return ::testing::AssertionFailure() << "slot " << i << " has no player object";
    // The placeholder of an empty slot is not looked at any further, so empty slots cannot clash
    // over their ids.
    if (s.id == 0) continue;
    if (s.player->GetId() != s.id) return ::testing::AssertionFailure() << "slot " << i << " id differs";
    if (!ids.insert(s.id).second) return ::testing::AssertionFailure() << "id " << s.id << " twice";
    int section = SectionOfSlot(i);
    // Sections from 9 on are the reserve, inactive and injured slots, where any group may stand.
    if (section < 9 && s.player->GetPositionGroup() != SectionPositionGroup(section))
      return ::testing::AssertionFailure() << "slot " << i << " holds group " << s.player->GetPositionGroup();
  }
  return ::testing::AssertionSuccess();
}

TEST(ManagementTables, CapsAgesRatioAndCategories) {
  const int16_t caps[9] = {4, 8, 10, 11, 9, 9, 10, 2, 2};
  const int16_t ages[9] = {16, 14, 13, 15, 14, 15, 13, 16, 12};
  for (int s = 0; s < 9; ++s) {
    EXPECT_EQ(GroupCap(s), caps[s]) << s;
    EXPECT_EQ(RetirementAge(s), ages[s]) << s;
  }
  // Ranks 0 and 1 share category 1 and ranks 2 and 3 share category 0, so nine ranks cover seven
  // categories; rank 9 is past the end.
  const int categories[10] = {1, 1, 0, 0, 2, 3, 4, 5, 6, -1};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(NeedRankCategory(n), categories[n]);
}

TEST_F(Management, TradeValueRatioCases) {
  RosPlayer a, b, none;
  a.SetPosition(kPosQB);
  a.SetPositionGroup(kPosQB);
  b.SetPosition(kPosQB);
  b.SetPositionGroup(kPosQB);
  for (int i = 0; i < 8; ++i) {
    a.SetRating(i, 60);
    b.SetRating(i, 50);
  }
  a.SetYears(5);
  b.SetYears(0);
  // Five years take 2 x 5 = 10 off the first player, and the second has no years to take off. With
  // overalls of 60 and 50 the ratio would be 50 / 50 x 100 = 100.
  int32_t oa = a.GetOverall(nullptr) - 10, ob = b.GetOverall(nullptr);
  EXPECT_EQ(TradeValueRatio(&a, &b), (int32_t)((double)ob / oa * 100.0));
  // A player without a position gives a fixed answer that depends on his side: 0 as the second
  // player, 100 as the first.
  EXPECT_EQ(TradeValueRatio(&a, &none), 0);
  EXPECT_EQ(TradeValueRatio(&none, &a), 100);
  RosPlayer zero;
  zero.SetPosition(kPosQB);
  zero.SetPositionGroup(kPosQB);
  EXPECT_EQ(TradeValueRatio(&zero, &a), 0);  // zero denominator
}

TEST_F(Management, ArrangePutsHealthyReserveQuarterbackFirst) {
  auto r = make();
  // Both quarterbacks in the depth slots are hurt, so the healthy reserve goes ahead of them
  // despite 60 against 70. Three quarterbacks share two depth slots, which forces one of the
  // injured into the reserve.
  put(*r, 0, kPosQB, 100, 70, 3, 200);
  put(*r, 1, kPosQB, 101, 70, 3, 200);
  put(*r, 34, kPosQB, 102, 60);
  put(*r, 35, kPosWR, 103, 40);
  r->Arrange();
  EXPECT_EQ(r->Data()->slots[0].id, 102);
  EXPECT_TRUE(r->Data()->slots[1].id == 100 || r->Data()->slots[1].id == 101);
  bool injuredInReserve = false;
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i)
    if (r->Data()->slots[i].id == 100 || r->Data()->slots[i].id == 101) injuredInReserve = true;
  EXPECT_TRUE(injuredInReserve);
  EXPECT_EQ(r->Data()->slots[5].id, 103);  // the receiver into his depth section
  EXPECT_TRUE(Legal(*r));
}

TEST_F(Management, CompactSectionTakesTheGroupsFirstReserve) {
  auto r = make();
  put(*r, 2, kPosHB, 100);
  put(*r, 4, kPosHB, 101);  // hole at 3
  put(*r, 34, kPosWR, 102);
  put(*r, 35, kPosFB, 103);
  put(*r, 37, kPosHB, 104);
  // The group closes up in order: 101 slides from slot 4 to 3, 103 comes from 35 into 4, and 104
  // drops from 37 into the 35 that 103 left. Slot 36 is not used, since the group's players move
  // only into places the group held.
  r->CompactSection(kGroupRB);
  const auto& s = r->Data()->slots;
  EXPECT_EQ(s[2].id, 100);
  EXPECT_EQ(s[3].id, 101);
  EXPECT_EQ(s[4].id, 103);  // the group's first reserve fills the depth hole
  EXPECT_EQ(s[34].id, 102);  // other groups stay
  EXPECT_EQ(s[35].id, 104);  // later players of the group move up
  EXPECT_EQ(s[37].id, 0);
  EXPECT_TRUE(Legal(*r));
}

TEST_F(Management, PickFromPoolRespectsCaps) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  put(*r, 0, kPosQB, 100, 40);
  put(*r, 1, kPosQB, 101, 40);
  put(*r, 34, kPosQB, 102, 40);
  put(*r, 35, kPosQB, 103, 40);
  auto* qb = new RosPlayer();
  qb->Generate(kPosQB, 900, "Q", "B", -1);
  for (int i = 0; i < 8; ++i) qb->SetRating(i, 90);
  // Added to pool as well as to the list, so that Host frees him.
  host.pool.push_back(qb);
  host.lists[0]->linkin(qb);
  EXPECT_EQ(r->PickFromPool(host.lists, 0, 0, 0), -1);  // cap 4 reached
  EXPECT_EQ(r->PickFromPool(host.lists, 9, 0, 0), -1);  // "any" passes over the QB list
  auto* lb = new RosPlayer();
  lb->Generate(kPosLB, 901, "L", "B", -1);
  host.pool.push_back(lb);
  host.lists[5]->linkin(lb);
  EXPECT_EQ(r->PickFromPool(host.lists, 9, 0, 0), 5);
  // The pick just made is dropped, so the next call decides afresh.
  r->ClearCachedSlot();
  EXPECT_EQ(r->PickFromPool(host.lists, 0, 1, 1), 0);  // caps ignored, forced
  // The first empty reserve slot is the weakest: a plain signing.
  EXPECT_EQ(r->GetReleaseCandidate(0), r->Data()->slots[36].player);
  // Fills each remaining slot short of injured reserve, so that a signing now has to displace
  // somebody. The quarterbacks at 40 are the low ones, and slot 0 comes first among them.
  for (int i = 36; i < kFirstInjuredSlot; ++i) put(*r, i, kPosWR, (uint16_t)(200 + i), 60);
  r->ClearCachedSlot();
  EXPECT_EQ(r->PickFromPool(host.lists, 0, 1, 1), 0);
  EXPECT_EQ(r->GetReleaseCandidate(0), r->Data()->slots[0].player);  // lowest QB, first of equals
}

TEST_F(Management, ModeZeroTriesQuarterbacksFirstWithEvenRanks) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  // Equal ranks leave only the fixed parts of the weights to tell sections apart. Both sums
  // checked below come to 42: 15 + 10 + 5 + 5 + 7 for section 0 and 21 + 10 + 11 for section 4.
  // The fill still names list 0.
  for (int i = 0; i < 10; ++i) r->Data()->needRanks[i] = 5;
  for (int s = 0; s < 7; ++s) host.CreatePoolPlayer(s);
  int32_t w[10];
  r->GetNeedWeights(w);
  EXPECT_EQ(w[0], 3 * 5 + 2 * 5 + 5 + 5 + 7);
  EXPECT_EQ(w[4], 3 * (2 + 5) + 5 * 2 + 11);
  EXPECT_EQ(r->FillFromPool(host.lists, 0), 0);
}

TEST_F(Management, EvaluateTradeRules) {
  auto r = make();
  // The two stand one point apart, so giving up the second leaves a nearly equal quarterback
  // behind.
  put(*r, 0, kPosQB, 100, 50);
  put(*r, 1, kPosQB, 101, 49);
  RosPlayer better, worse;
  for (RosPlayer* p : {&better, &worse}) {
    p->SetPosition(kPosQB);
    p->SetPositionGroup(kPosQB);
  }
  for (int i = 0; i < 8; ++i) {
    better.SetRating(i, 80);
    worse.SetRating(i, 30);
  }
  RosPlayer* out[3] = {r->Data()->slots[1].player, nullptr, nullptr};
  RosPlayer* in[3] = {&better, nullptr, nullptr};
  EXPECT_EQ(r->EvaluateTrade(in, out), 1);  // replaceable (the other QB is close), an upgrade
  in[0] = &worse;
  EXPECT_EQ(r->EvaluateTrade(in, out), 2);  // no upgrade
  // 2-for-1: the outgoing value is 85 % of the first incoming value.
  auto r2 = make();
  RosPlayer* mine = put(*r2, 0, kPosQB, 200, 0, 0);
  RosPlayer a, b;
  for (RosPlayer* p : {&a, &b}) {
    p->SetPosition(kPosWR);
    p->SetPositionGroup(kGroupREC);
  }
  for (int i = 0; i < 8; ++i) {
    a.SetRating(i, 60);
    b.SetRating(i, 60);
  }
  int32_t va = a.GetOverall(r2->GetRatingWeights());
  // The loop raises all ratings together and stops at the first value that reaches the target; the
  // assertion then makes sure the step did not carry him to 90 %. For an incoming value of 60 the
  // target is 51, and he must stay below 54.
  int target = va * 85 / 100;
  for (int v = 0; v < 100 && mine->GetOverall(r2->GetRatingWeights()) < target; ++v)
    for (int i = 0; i < 8; ++i) mine->SetRating(i, v);
  ASSERT_LT(mine->GetOverall(r2->GetRatingWeights()), va * 90 / 100);
  RosPlayer* in2[3] = {&a, &b, nullptr};
  RosPlayer* out2[3] = {mine, nullptr, nullptr};
  EXPECT_EQ(r2->EvaluateTrade(in2, out2), 2);
  // An injured incoming player ends the count: 1 incoming against 1.
  b.Injure(1, 300);
  RosPlayer* in3[3] = {&a, &b, nullptr};
  // With one player on each side the single-trade rules decide: an irreplaceable player is
  // refused, otherwise only an upgrade is accepted. The expected answer is put together from the
  // roster's own two tests.
  EXPECT_EQ(r2->EvaluateTrade(in3, out2), r2->IsIrreplaceable(mine) ? 2 : (r2->IsUpgrade(&a) ? 1 : 2));
}

TEST_F(Management, RetirementsByAgeAndTheirLimits) {
  SeedRandom(5);
  auto r = make();
  fullRoster(*r, 100);
  // Slot 0 holds player 100, the id looked for afterwards.
  r->Data()->slots[0].player->SetYears(16);  // the QB's retirement age
  TeamNews news(".", "LG", 0, nullptr);
  int16_t retired = r->RetireForSeason(&news);
  EXPECT_GE(retired, 4);
  EXPECT_LE(retired, 12);
  bool qbLeft = false;
  for (auto& s : r->Data()->slots)
    if (s.id == 100) qbLeft = true;
  EXPECT_FALSE(qbLeft);
  EXPECT_TRUE(Legal(*r));
  // The records are read back from the file, so the news has to be saved first.
  news.Save(".", "LG");
  TeamNewsRecords records;
  ASSERT_TRUE(ReadTeamNewsFile(".", "LG", &records));
  EXPECT_EQ((int)records.retirements.size(), retired);
  // His record comes first, so retirement by age is dealt with ahead of the other choices.
  EXPECT_EQ(records.retirements[0].id, 100);
}

TEST_F(Management, RetirementLoopsEndWhenNobodyQualifies) {
  // Starters only, all young and each first at his position: steps 3 to 5
  // find nobody, and the season's retirements still end.
  for (int seed = 0; seed < 20; ++seed) {
    // Many seeds are tried so that the result does not hang on one run of random numbers.
    SeedRandom(seed);
    auto r = make();
    put(*r, 0, kPosQB, 100, 60, 1);
    put(*r, 20, kPosLB, 101, 60, 1);
    // The news may be null; the retirements are then simply not reported.
    EXPECT_EQ(r->RetireForSeason(nullptr), 0);
    EXPECT_EQ(r->Data()->slots[0].id, 100);
  }
}

TEST_F(Management, StepFiveNeverTakesTheFirstAtHisPosition) {
  SeedRandom(3);
  auto r = make();
  // Two old QBs, nobody else: only the second may go in step 5.
  put(*r, 0, kPosQB, 100, 70, 14);
  put(*r, 1, kPosQB, 101, 60, 14);
  // With 14 years both are short of the 16 at which a quarterback retires by age, so only the
  // later steps can take one.
  r->RetireForSeason(nullptr);
  EXPECT_EQ(r->Data()->slots[0].id, 100);
  EXPECT_EQ(r->Data()->slots[1].id, 0);
}

TEST_F(Management, NeedRanksExchange) {
  auto r = make();
  // Ranks 1..9 over the first nine, 9 again for "any".
  const int32_t values[7] = {3, 0, 1, 2, 6, 4, 5};  // largest: category 4 (rank 6); smallest: category 1
  r->AdjustNeedRanks(values);
  const uint8_t* t = r->Data()->needRanks;
  // Rank 6 (value 7) moves to 6 and exchanges with rank 5; ranks 0 and 1
  // (values 1, 2) move down: 1 -> 2 swaps with rank 1, then rank 1's new 1 -> 2.
  EXPECT_EQ(t[6], 6);
  EXPECT_EQ(t[5], 7);
  // Each step exchanges two ranks and creates none, so the same ten values must remain, both 9s
  // included.
  std::multiset<int> all(t, t + 10);
  EXPECT_EQ(all, (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
}

TEST_F(Management, MoveInjuredToReserveAndActivate) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  fullRoster(*r, 100);
  RosPlayer* hurt = r->Data()->slots[2].player;
  hurt->Injure(1, 900);
  // Makes sure the injury is long enough to count for injured reserve before the move is tested.
  ASSERT_TRUE(hurt->IsOutLong());
  r->Rearrange(2);
  EXPECT_GE(r->SlotOf(hurt), kFirstInjuredSlot);
  EXPECT_TRUE(Legal(*r));
  // Next season: he is healthy again and better than the weakest RB.
  hurt->ClearInjury(1);
  for (int i = 0; i < 8; ++i) hurt->SetRating(i, 99);
  // Mode 0 returns how many players came back from injured reserve.
  EXPECT_EQ(r->Rearrange(0), 1);
  EXPECT_LT(r->SlotOf(hurt), kFirstInjuredSlot);
  EXPECT_EQ(r->CountInjuredReserve(), 0);
  EXPECT_TRUE(Legal(*r));
}

TEST_F(Management, OfferForNeedsAsksTheLeague) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  fullRoster(*r, 100);
  int asked = 0;
  // Whether an offer is made depends on the random numbers, so over 40 seeds there must be some
  // offers but fewer than 40.
  for (int seed = 0; seed < 40; ++seed) {
    SeedRandom(seed);
    r->OfferTradeForNeeds();
  }
  asked = (int)host.offers.size();
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 40);
  // Ranks 1..9: weights are largest for the line and defence.
  int32_t w[10];
  r->GetNeedWeights(w);
  int best = 0;
  // The strict comparison keeps the earliest section among equal weights.
  for (int s = 1; s < 9; ++s)
    if (w[s] > w[best]) best = s;
  EXPECT_EQ(host.offers[0].w0, best);
}

TEST_F(Management, ProposeTradesAddsOneAndMultiPlayerOffers) {
  auto r = make(4);
  fullRoster(*r, 100, 50);
  RosPlayer wanted;
  wanted.SetPosition(kPosWR);
  wanted.SetPositionGroup(kGroupREC);
  for (int i = 0; i < 8; ++i) wanted.SetRating(i, 70);
  RosPlayer* want[3] = {&wanted, nullptr, nullptr};
  // One section is wanted, the receivers; -1 marks the unused places.
  const int32_t sections[3] = {2, -1, -1};
  TradeOfferList offers;
  int16_t added = r->ProposeTrades(&offers, sections, want, 1);
  EXPECT_GT(added, 0);
  EXPECT_EQ(offers.GetCount(), added);
  TradeOffer o;
  ASSERT_EQ(offers.GetOffer(0, &o), 1);
  // The offer is keyed by the team id given to make().
  EXPECT_EQ(o.key, 4);
  EXPECT_EQ(o.players[0]->GetPositionGroup(), kGroupREC);
  EXPECT_EQ(r->ProposeTrades(&offers, sections, want, 1), 0);  // the list holds them already
  RosPlayer second;
  second.SetPosition(kPosTE);
  second.SetPositionGroup(kGroupREC);
  for (int i = 0; i < 8; ++i) second.SetRating(i, 70);
  RosPlayer* two[3] = {&wanted, &second, nullptr};
  TradeOfferList multi;
  RosterSlot before[kRosterSlots];
  // A copy of the slots themselves, with ids and player pointers: working out offers for two
  // players must leave every man in his place. Changes inside a player object would not show in
  // this comparison.
  std::memcpy(before, r->Data()->slots, sizeof before);
  r->ProposeTrades(&multi, sections, two, 1);
  EXPECT_EQ(std::memcmp(before, r->Data()->slots, sizeof before), 0);
  for (int i = 0; i < multi.GetCount(); ++i) {
    multi.GetOffer(i, &o);
    EXPECT_NE(o.players[0], o.players[1]);
  }
  RosPlayer* target = nullptr;
  EXPECT_EQ(r->FindTradeTarget(&target, sections, want), 1);
  ASSERT_NE(target, nullptr);
  // The player found may not be worth more than the one wanted, measured with the roster's own
  // rating weights.
  EXPECT_LE(target->GetOverall(r->GetRatingWeights()), wanted.GetOverall(r->GetRatingWeights()));
}

// Seeded random rosters: some sparse, some over the caps, some with
// injuries. The computer's fill always completes them, its trims and
// signings always end, and no step leaves an illegal depth chart.
class RandomRosters : public Management, public ::testing::WithParamInterface<int> {};

// Five slices of 100, so that the runs go side by side.
TEST_P(RandomRosters, FillAndTrimFiveHundredRandomRosters) {
  Host host;
  const int slice = GetParam();
  // Each slice has its own fixed seed, so a failing roster can be made again by running the same
  // slice.
  SeedRandom(1998 + slice);
  for (int s = 0; s < 9; ++s)
    for (int k = 0; k < 6; ++k) host.CreatePoolPlayer(s);
  for (int n = slice * 100; n < slice * 100 + 100; ++n) {
    // Team ids run from 1 to 30 and leave out 0, the free-agent side.
    auto r = make((uint16_t)(n % 30 + 1));
    host.rosters[r->GetTeamId()] = r.get();
    // Released players stay in the pool shared by the slice, so each roster gets its own block of
    // 70 ids; otherwise take() could find a namesake from an earlier roster.
    uint16_t id = (uint16_t)(100 + n * 70);
    int density = RandomRange(0, 100);
    for (int i = 0; i < kRosterSlots; ++i) {
      // Density is drawn once for each roster: 0 leaves every slot empty and 100 fills them all.
      if (RandomRange(1, 100) > density) continue;
      int section = SectionOfSlot(i);
      // A depth slot gets its own group, as Legal() demands; the other slots get any group, which
      // can push a group over its cap.
      int group = section < 9 ? section : RandomRange(0, 8);
      const auto& positions = kSectionPositions[group];
      int32_t pos = positions[(size_t)RandomRange(0, (int)positions.size() - 1)];
      uint16_t injury = RandomRange(1, 100) <= 15 ? (uint16_t)RandomRange(1, 800) : 0;
      // Nobody may start on injured reserve in good health.
      if (section == kSectionInjured && !injury) injury = 400;
      put(*r, i, pos, id++, RandomRange(20, 95), (uint8_t)RandomRange(0, 17), injury);
    }
    // The ranks are drawn independently, so values may repeat or be absent, unlike the even ranks
    // of make().
    for (int k = 0; k < 10; ++k) r->Data()->needRanks[k] = (uint8_t)RandomRange(1, 9);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " as made";

    Roster::SetInjuredReserveThreshold(RandomRange(0, 17));
    r->Rearrange(2);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after injured reserve";
    int signed2 = host.fill(*r, 2, 200);
    // Reaching 200 would mean the signings did not stop by themselves.
    EXPECT_LT(signed2, 200) << "roster " << n;
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after mode 2";
    int filled = host.fill(*r, 3, 200);
    EXPECT_LT(filled, 200) << "roster " << n;
    EXPECT_TRUE(r->IsComplete()) << "roster " << n;
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after mode 3";
    // Only three signings are allowed here, because what is checked is that the roster stays
    // legal, not that the mode runs out.
    host.fill(*r, 0, 3);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after mode 0";
    host.fill(*r, 1, 3);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after mode 1";
    r->Rearrange(0);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after activating";
    EXPECT_EQ(r->CountInjuredReserve(), 0);
    r->RetireForSeason(nullptr);
    ASSERT_TRUE(Legal(*r)) << "roster " << n << " after retirements";
    for (int s = 0; s < 9; ++s) EXPECT_LE(r->GroupCount(SectionPositionGroup(s)), 63);
    // The roster is destroyed at the end of this pass, and the map would keep a dangling pointer.
    host.rosters.erase(r->GetTeamId());
  }
  // The pool began with 9 x 6 = 54 players, so more than that proves the rosters had the league
  // create new ones.
  EXPECT_GT(host.created, 54);
}

// Gives slices 0 to 4, which together cover rosters 0 to 499.
INSTANTIATE_TEST_SUITE_P(Slices, RandomRosters, ::testing::Range(0, 5));

}  // namespace

// ---- injured reserve back at a new season -----------------------------------------------

TEST_F(Management, InjuredReserveComesBackIntoTheOpenSlotThenInPlaceOfTheWeakest) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  fullRoster(*r, 100);
  // Fills the inactive slots too, so that the quarterback slot opened next is the only free one
  // off injured reserve.
  for (int i = kFirstInactiveSlot; i < kFirstInjuredSlot; ++i) put(*r, i, kPosLB, (uint16_t)(200 + i), 45);
  // One open quarterback slot, two quarterbacks on injured reserve.
  delete r->Data()->slots[1].player;
  r->Data()->slots[1] = RosterSlot{0, new RosPlayer(), 0};
  RosPlayer* first = put(*r, kFirstInjuredSlot, kPosQB, 300, 70);
  RosPlayer* second = put(*r, kFirstInjuredSlot + 1, kPosQB, 301, 70);
  first->SetLastName("First");
  second->SetLastName("Second");
  std::vector<uint16_t> weakest;
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    RosPlayer* p = r->Data()->slots[i].player;
    // Reserves were made at 50 - 10 = 40, so this gathers the reserve quarterbacks and passes over
    // the starter at 50. More than one may qualify, and the test accepts whichever goes.
    if (r->Data()->slots[i].id && p->GetPosition() == kPosQB && p->GetRating(0) == 40) weakest.push_back(p->GetId());
  }
  ASSERT_FALSE(weakest.empty());

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(r->BringBackInjuredReserve("Home"), 2);
  std::string told = ::testing::internal::GetCapturedStderr();
  // The first in roster order takes the open slot; the second displaces.
  EXPECT_NE(told.find("Home:  Second is replacing"), std::string::npos) << told;
  EXPECT_EQ(told.find("First is replacing"), std::string::npos) << told;
  EXPECT_GE(r->SlotOf(first), 0);
  EXPECT_LT(r->SlotOf(first), kFirstInjuredSlot);
  EXPECT_GE(r->SlotOf(second), 0);
  EXPECT_LT(r->SlotOf(second), kFirstInjuredSlot);
  EXPECT_EQ(r->CountInjuredReserve(), 0);
  // Nothing was put in the pool beforehand, so its single entry is the man the second quarterback
  // displaced.
  ASSERT_EQ(host.pool.size(), 1u) << "one player released";
  EXPECT_NE(std::find(weakest.begin(), weakest.end(), host.pool[0]->GetId()), weakest.end())
      << "the weakest quarterback off injured reserve went, not " << host.pool[0]->GetId();
  EXPECT_TRUE(Legal(*r));
}

TEST_F(Management, AnInjuredPlayerWithNobodyOfHisPositionToReplaceStays) {
  Host host;
  auto r = make();
  host.rosters[1] = r.get();
  fullRoster(*r, 100);
  for (int i = kFirstInactiveSlot; i < kFirstInjuredSlot; ++i) put(*r, i, kPosLB, (uint16_t)(200 + i), 45);
  // No halfback stands anywhere but on injured reserve, beside another.
  RosPlayer* hb = put(*r, kFirstInjuredSlot, kPosHB, 300, 70);
  // Rated far below the first, he would be the obvious one to displace if players on injured
  // reserve were considered. The fullbacks do not serve either: the match is by position, not by
  // group.
  RosPlayer* other = put(*r, kFirstInjuredSlot + 1, kPosHB, 301, 20);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(r->BringBackInjuredReserve("Home"), 0);
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("stays on injured reserve"), std::string::npos) << told;
  EXPECT_EQ(r->SlotOf(hb), kFirstInjuredSlot);
  EXPECT_EQ(r->SlotOf(other), kFirstInjuredSlot + 1) << "an injured player is never the one displaced";
  EXPECT_TRUE(host.pool.empty());
  EXPECT_EQ(r->CountInjuredReserve(), 2);
}
