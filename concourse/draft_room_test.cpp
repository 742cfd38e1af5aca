// The draft room: its title by stage, the round limits, skip and pass,
// leaving and coming back, the pick clock, the common draft's profiles, the
// draft order board and its swaps, the computer's section choice, and the
// season's cycle from one champion through the drafts and the training
// camp to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "draft_room_testutil.h"
#include "frontframe/display_routines.h"
#include "draft_room.h"
#include "schedule_screens.h"
#include "vosk/host/ini.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/random.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "season_office.h"

using frontendtest::Concourse;

namespace {

class Draft : public drafttest::DraftFixture {
 protected:
  std::string boardCity(int list, int row) {
    CGadget* g = gadgetOf(kDraftBoardListsPopup, list);
    auto* l = static_cast<CListGadget*>(g);
    return static_cast<Team*>(l->getItemData(row))->GetCity();
  }
  void selectRow(int requester, int gadget, int row) {
    list(requester, gadget)->setCurSel(row);
    DraftOrderBoardHandler((int16_t)gadget);
  }
};

TEST_F(Draft, TheTitleFollowsTheStageAndTheSeasonsPlayed) {
  struct Case {
    int stage, seasons;
    const char* format;
    int16_t kind;
  } cases[] = {{0, 1, kCollegeDraftTitle, 0},  {1, 0, kCollegeDraftTitle, 0},  {2, 3, kCollegeDraftTitle, 0},
               {4, 0, kCommonDraftTitle, 1},   {4, 1, kSupplementalDraftTitle, 1}, {3, 2, kSupplementalDraftTitle, 1},
               {5, 0, kCommonDraftTitle, 1}};
  for (const Case& c : cases) {
    openAt(c.stage, c.seasons);
    char want[80];
    std::snprintf(want, sizeof want, c.format, CurrentLeague->GetLeagueName());
    EXPECT_EQ(textOf(kDraftRoomScreen, 24), want) << c.stage << " " << c.seasons;
    EXPECT_EQ(gadgetOf(kDraftRoomScreen, 24)->getFont(), 14);
    EXPECT_EQ(DraftRoomData()->kind, c.kind);
    EXPECT_EQ(DraftRoomData()->common, c.seasons == 0 ? 1 : 0);
    // The board is up, filled with the order.
    EXPECT_TRUE(requester(kDraftBoardPopup)->isVisible());
    EXPECT_EQ(list(kDraftBoardListsPopup, 4)->getCount() + list(kDraftBoardListsPopup, 5)->getCount(),
              (int)teams().size());
    LeaveDraftRoom(false);
    EXPECT_EQ(head(), kSeasonOfficeScreen);
    LeaveSeasonOffice();
  }
}

// Every turn finds the stage already asked for and the pools and lists the
// league keeps: nothing is asked or built again.
TEST_F(Draft, EachTurnKeepsTheStageAndThePoolsTheLeagueHolds) {
  collegeClass(3);
  openAt(0, 1);
  ASSERT_EQ(CurrentLeague->GetStage(), 1);
  PlayerPool* college = DraftRoomData()->college;
  PlayerPool* agents = DraftRoomData()->agents;
  GenList<RosPlayer>* lists[9];
  for (int s = 0; s < 9; ++s) lists[s] = CurrentLeague->GetPoolPositionList(s);
  ASSERT_NE(lists[0], nullptr);
  for (int i = 0; i < 5; ++i) RefreshDraftTurn();
  EXPECT_EQ(DraftRoomData()->college, college);
  EXPECT_EQ(DraftRoomData()->agents, agents);
  for (int s = 0; s < 9; ++s) EXPECT_EQ(CurrentLeague->GetPoolPositionList(s), lists[s]) << s;
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  click(kDraftBoardPopup, 2);
  click(kPickCardPopup, 2);
  EXPECT_EQ(DraftRoomData()->college, college);
  for (int s = 0; s < 9; ++s) EXPECT_EQ(CurrentLeague->GetPoolPositionList(s), lists[s]) << s;
}

TEST_F(Draft, NoPickLeftShowsTheOfficeAtOnce) {
  newOrder();
  auto o = savedOrder();
  o->SetInfo(2, -1);
  CurrentLeague->SaveDraftOrder(o.get());
  CurrentLeague->Data()->stage = 0;
  DraftRoom();
  EXPECT_EQ(DraftRoomData(), nullptr);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(CurrentLeague->GetStage(), 0);
}

TEST_F(Draft, TheRoundWeightsWeighACriterionTwiceAsFour) {
  uint8_t t[60];
  DraftRoundWeights(4, kSpeed, kHands, t);
  for (int p = 0; p < 15; ++p)
    for (int b = 0; b < 4; ++b)
      if (p != 4) { ASSERT_EQ(t[p * 4 + b], 0) << p; }
  // Speed is rating 6 (bits 24-27), hands rating 4 (bits 16-19).
  EXPECT_EQ(t[16 + 3] & 0x0F, 2);
  EXPECT_EQ(t[16 + 2] & 0x0F, 2);
  DraftRoundWeights(0, kStrength, kStrength, t);
  EXPECT_EQ(t[3] >> 4, 4);
  EXPECT_EQ(t[0] | t[1] | t[2], 0);
  DraftRoundWeights(13, kAgility, kNoCriterion, t);
  EXPECT_EQ(t[13 * 4] >> 4, 2);
  EXPECT_EQ(t[13 * 4 + 1] | t[13 * 4 + 2] | t[13 * 4 + 3], 0);
  DraftRoundWeights(kAnyPosition, kAgility, kSpeed, t);
  for (uint8_t b : t) ASSERT_EQ(b, 0);
}

TEST_F(Draft, AProfileThatCannotBeReadOpensEveryRound) {
  Team* t = CurrentLeague->GetTeam(1);
  t->SetDraftProfile("NOSUCH");
  CurrentLeague->GetTeam(2)->SetDraftProfile("DEFAULT3");
  DraftProfileTable table;
  table.Build(".");
  for (int round = 1; round <= 53; ++round) {
    const int32_t* r = table.GetRound(1, round);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], kAnyPosition);
    EXPECT_EQ(r[1], kNoCriterion);
    EXPECT_EQ(r[2], kNoCriterion);
  }
  DraftProfile p;
  ASSERT_TRUE(p.Load(".", "DEFAULT3"));
  for (int round = 1; round <= 53; ++round) {
    int32_t want[3];
    p.GetRound(round - 1, want);
    const int32_t* r = table.GetRound(2, round);
    EXPECT_EQ(r[0], want[0]);
    EXPECT_EQ(r[1], want[1]);
    EXPECT_EQ(r[2], want[2]);
  }
  EXPECT_EQ(table.GetRound(0, 1), nullptr);
  EXPECT_EQ(table.GetRound(32, 1), nullptr);
  EXPECT_EQ(table.GetRound(1, 54), nullptr);
  EXPECT_EQ(DraftProfileTable::kBytes, 20352);
}

// The college draft: three rounds on the clock, every pick from the class
// onto a roster, then stages 3 and 4 and a reset order.
TEST_F(Draft, TheCollegeDraftEndsAfterRoundThreeWithPicksLeft) {
  collegeClass(6);
  const std::set<uint16_t> before = poolIds(0);
  openAt(0, 1);
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  click(kDraftBoardPopup, 1);
  EXPECT_TRUE(DraftRoomData()->autoDraft);
  EXPECT_TRUE(requester(kDraftClockPopup)->isVisible());
  ASSERT_TRUE(runUntilOffice(100 * 200));
  EXPECT_EQ(CurrentLeague->GetStage(), 4);
  auto o = savedOrder();
  EXPECT_EQ(o->GetInfo(2), 1);
  EXPECT_EQ(o->GetInfo(0), 0);
  EXPECT_EQ(o->GetInfo(5), (int)teams().size());
  // Three rookies a team, all from the class; the rest went to free agency.
  int drafted = 0;
  for (Team* t : teams()) {
    int mine = 0;
    for (uint16_t id : rosterIds(t)) mine += before.count(id);
    EXPECT_EQ(mine, 3) << t->GetCity();
    drafted += mine;
  }
  EXPECT_EQ(drafted, 3 * (int)teams().size());
  EXPECT_TRUE(poolIds(0).empty());
  const std::set<uint16_t> agents = poolIds(1);
  int left = 0;
  for (uint16_t id : before) left += agents.count(id);
  EXPECT_EQ(left, (int)before.size() - drafted);
}

TEST_F(Draft, TheClockPicksOncePerTickAndStopsAtAHumanRunTeam) {
  collegeClass(4);
  newOrder();
  auto o = savedOrder();
  Team* human = CurrentLeague->GetTeam(o->GetPick(3) & 0xFF);
  human->SetRosterLocked(1);
  openAt(0, 1);
  // openAt wrote a new order: the same one.
  click(kDraftBoardPopup, 1);
  // One pick per 100 ms of the clock.
  DWORD at[4] = {};
  for (int step = 0; step < 100 && DraftRoomData()->order->GetInfo(0) < 3; ++step) {
    const int before = DraftRoomData()->order->GetInfo(0);
    frontendtest::pump(10);
    const int now = DraftRoomData()->order->GetInfo(0);
    ASSERT_LE(now - before, 1);
    if (now != before) at[now] = GetTickCount();
  }
  ASSERT_EQ(DraftRoomData()->order->GetInfo(0), 3);
  EXPECT_NEAR((double)(at[2] - at[1]), 100.0, 10.0);
  EXPECT_NEAR((double)(at[3] - at[2]), 100.0, 10.0);
  frontendtest::pump(1000);
  // Stopped at the human-run team's pick, with the card up and its choice.
  EXPECT_EQ(DraftRoomData()->order->GetInfo(0), 3);
  EXPECT_EQ(DraftRoomData()->clockTimer, 0u);
  EXPECT_EQ(DraftRoomData()->team, human);
  EXPECT_TRUE(requester(kPickCardPopup)->isVisible());
  EXPECT_FALSE(requester(kDraftClockPopup)->isVisible());
  ASSERT_NE(DraftRoomData()->selected, nullptr);
  EXPECT_EQ(textOf(kPickCardPopup, 11), human->GetCity());
  // The college draft lets a human-run team skip or pass; auto draft is off.
  EXPECT_FALSE(gadgetOf(kPickLogPopup, 24)->isDisabled());
  EXPECT_FALSE(gadgetOf(kPickLogPopup, 23)->isDisabled());
  EXPECT_TRUE(gadgetOf(kPickLogPopup, 17)->isDisabled());
  // The log holds the three picks made.
  EXPECT_EQ(list(kPickLogPopup, 9)->getCount(), 3);
  EXPECT_EQ(list(kPickLogPopup, 10)->getCount(), 0);
  // The human pick: draft takes the proposed player onto the roster.
  RosPlayer* chosen = DraftRoomData()->selected;
  const uint16_t id = chosen->GetId();
  click(kPickCardPopup, 2);
  EXPECT_EQ(rosterIds(human).count(id), 1u);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(0), 4);
}

TEST_F(Draft, SkipKeepsTheTeamPassDropsItAndResetBringsItBack) {
  collegeClass(4);
  newOrder();
  auto o = savedOrder();
  Team* skipper = CurrentLeague->GetTeam(o->GetPick(0) & 0xFF);
  Team* passer = CurrentLeague->GetTeam(o->GetPick(1) & 0xFF);
  skipper->SetRosterLocked(1);
  passer->SetRosterLocked(1);
  openAt(0, 1);
  click(kDraftBoardPopup, 2);
  ASSERT_EQ(DraftRoomData()->team, skipper);
  const std::set<uint16_t> skipperBefore = rosterIds(skipper), passerBefore = rosterIds(passer);
  click(kPickLogPopup, 23);
  ASSERT_EQ(DraftRoomData()->team, passer);
  click(kPickLogPopup, 24);
  // Both skipped, the rest of the round goes by.
  EXPECT_EQ(DraftRoomData()->order->GetInfo(0), 2);
  auto saved = savedOrder();
  EXPECT_EQ(saved->GetPickInfo(4, 1), 1);
  EXPECT_EQ(saved->GetPickInfo(4, 2), 0);
  EXPECT_EQ(saved->GetInfo(0), 2);
  // Round 2 comes back to the skipper, but not to the passer.
  const int n = DraftRoomData()->order->size();
  for (int i = 2; i < n; ++i) click(kPickCardPopup, 2);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(2), 2);
  EXPECT_EQ(DraftRoomData()->team, skipper);
  click(kPickCardPopup, 2);
  EXPECT_NE(DraftRoomData()->team, passer);
  EXPECT_EQ(rosterIds(skipper).size(), skipperBefore.size() + 1);
  EXPECT_EQ(rosterIds(passer), passerBefore);
  // Back to the board; its reset puts the passed team back.
  click(kDraftRoomScreen, 17);
  ASSERT_TRUE(requester(kDraftBoardPopup)->isVisible());
  click(kDraftBoardPopup, 3);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(5), n);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(2), 1);
  // Not written until the next pick.
  EXPECT_EQ(savedOrder()->GetPickInfo(4, 2), 0);
}

TEST_F(Draft, LeavingBeforeTheFirstPickKeepsTheStageAfterItPauses) {
  collegeClass(4);
  openAt(0, 1);
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  click(kDraftRoomScreen, 17);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  LeaveSeasonOffice();
  // One pick, then away: paused at 2, and back at the saved pick.
  CurrentLeague->Data()->stage = 0;
  DraftRoom();
  click(kDraftBoardPopup, 2);
  click(kPickCardPopup, 2);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(0), 1);
  click(kDraftRoomScreen, 17);
  click(kDraftRoomScreen, 17);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(CurrentLeague->GetStage(), 2);
  LeaveSeasonOffice();
  DraftRoom();
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  EXPECT_EQ(DraftRoomData()->order->GetInfo(0), 1);
  EXPECT_EQ(DraftRoomData()->kind, kCollegeDraftKind);
}

// The second draft entered at stage 3 (the college draft closed, the second
// not opened yet) ends as a second draft, at stage 6, and is not started
// over.
TEST_F(Draft, ASecondDraftEnteredAtStageThreeEndsAtStageSix) {
  openAt(3, 1);
  EXPECT_EQ(DraftRoomData()->kind, kSecondDraftKind);
  EXPECT_EQ(CurrentLeague->GetStage(), 4);
  click(kDraftBoardPopup, 1);
  ASSERT_TRUE(runUntilOffice(100 * 4000));
  EXPECT_EQ(CurrentLeague->GetStage(), 6);
  EXPECT_EQ(savedOrder()->GetInfo(2), -1);
}

TEST_F(Draft, LeavingABegunSecondDraftPausesAtFive) {
  openAt(4, 1);
  click(kDraftBoardPopup, 2);
  click(kPickCardPopup, 2);
  click(kDraftRoomScreen, 17);
  click(kDraftRoomScreen, 17);
  EXPECT_EQ(CurrentLeague->GetStage(), 5);
}

// A common draft: rosters emptied into the pool, every team builds its
// roster round by round after its profile.
TEST_F(Draft, TheCommonDraftRunsItsFiftyThreeRounds) {
  CurrentLeague->AssignDefaultDraftProfiles();
  CurrentLeague->CutRostersToFreeAgency(1, nullptr);
  CurrentLeague->Data()->seasonsPlayed = 0;
  ASSERT_EQ(CurrentLeague->GetStage(), 4);
  DraftRoom();
  ASSERT_NE(DraftRoomData(), nullptr);
  EXPECT_EQ(DraftRoomData()->common, 1);
  click(kDraftBoardPopup, 1);
  ASSERT_TRUE(runUntilOffice(100 * 60 * 53));
  EXPECT_EQ(CurrentLeague->GetStage(), 6);
  for (Team* t : teams()) {
    const size_t n = rosterIds(t).size();
    EXPECT_GE(n, 40u) << t->GetCity();
    EXPECT_LE(n, 53u) << t->GetCity();
  }
}

// Every team's profile unreadable: every round passes, 53 x teams picks in
// one go without a deep stack.
TEST_F(Draft, ACommonDraftInWhichEveryTeamPassesRunsToItsEnd) {
  CurrentLeague->CutRostersToFreeAgency(1, nullptr);
  for (Team* t : teams()) t->SetDraftProfile("MISSING");
  CurrentLeague->Data()->seasonsPlayed = 0;
  DraftRoom();
  ASSERT_NE(DraftRoomData(), nullptr);
  click(kDraftBoardPopup, 2);
  EXPECT_EQ(DraftRoomData(), nullptr);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(CurrentLeague->GetStage(), 6);
  for (Team* t : teams()) EXPECT_TRUE(rosterIds(t).empty()) << t->GetCity();
}

TEST_F(Draft, AnEmptySectionGetsAPlayerAtTheProfilesPosition) {
  CurrentLeague->CutRostersToFreeAgency(1, nullptr);
  CurrentLeague->Data()->seasonsPlayed = 0;
  newOrder();
  auto o = savedOrder();
  Team* first = CurrentLeague->GetTeam(o->GetPick(0) & 0xFF);
  // Its own profile: kickers in round 1.
  DraftProfile p;
  const int32_t kicker[3] = {13, kStrength, kStrength};
  for (int r = 0; r < 53; ++r) ASSERT_TRUE(p.SetRound(r, kicker));
  ASSERT_TRUE(p.Save(".", "KICKERS"));
  first->SetDraftProfile("KICKERS");
  // No kicker left in the pool.
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 0);
  for (RosPlayer* r : ElementsOf<RosPlayer>(agents))
    if (r->GetPosition() == 13) agents->Remove(r);
  CurrentLeague->FreePoolPositionLists();
  DraftRoom();
  click(kDraftBoardPopup, 2);
  ASSERT_NE(DraftRoomData()->selected, nullptr);
  EXPECT_EQ(DraftRoomData()->selected->GetPosition(), 13);
  EXPECT_EQ(DraftRoomData()->section, 7);
}

TEST_F(Draft, TheBoardSplitsTheOrderAtFifteen) {
  // The quick-start league has 30 teams.
  openAt(0, 1);
  ASSERT_EQ(teams().size(), 30u);
  EXPECT_EQ(list(kDraftBoardListsPopup, 4)->getCount(), 15);
  EXPECT_EQ(list(kDraftBoardListsPopup, 5)->getCount(), 15);
  EXPECT_EQ(DraftRoomData()->picksPerRound, 30);
  auto o = savedOrder();
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(boardCity(i < 15 ? 4 : 5, i % 15), CurrentLeague->GetTeam(o->GetPick(i) & 0xFF)->GetCity());
  EXPECT_EQ(list(kDraftBoardListsPopup, 4)->getFont(), 1);
  LeaveDraftRoom(false);
  LeaveSeasonOffice();
  // An order of twelve teams fills the first list alone.
  DraftOrder twelve;
  for (int id = 1; id <= 12; ++id) twelve.AddPick((uint8_t)id, 1);
  CurrentLeague->SaveDraftOrder(&twelve);
  DraftRoom();
  ASSERT_NE(DraftRoomData(), nullptr);
  EXPECT_EQ(list(kDraftBoardListsPopup, 4)->getCount(), 12);
  EXPECT_EQ(list(kDraftBoardListsPopup, 5)->getCount(), 0);
  EXPECT_EQ(boardCity(4, 11), CurrentLeague->GetTeam(12)->GetCity());
}

TEST_F(Draft, ASwapExchangesTheTwoPicksWhole) {
  openAt(0, 1);
  DraftRoomData()->order->SetInfo(4, 0);  // pick 1 not drafting
  const uint16_t p2 = DraftRoomData()->order->GetPick(2), p19 = DraftRoomData()->order->GetPick(19);
  const uint16_t p0 = DraftRoomData()->order->GetPick(0);
  const std::string c2 = boardCity(4, 2), c19 = boardCity(5, 4);
  selectRow(kDraftBoardListsPopup, 4, 2);
  selectRow(kDraftBoardListsPopup, 5, 4);
  ASSERT_TRUE(requester(kPickSwapPopup)->isVisible());
  EXPECT_EQ(textOf(kPickSwapPopup, 2), c19);
  EXPECT_EQ(textOf(kPickSwapPopup, 3), c2);
  click(kPickSwapPopup, 4);
  EXPECT_FALSE(requester(kPickSwapPopup)->isVisible());
  EXPECT_EQ(DraftRoomData()->order->GetPick(2), p19);
  EXPECT_EQ(DraftRoomData()->order->GetPick(19), p2);
  EXPECT_EQ(boardCity(4, 2), c19);
  EXPECT_EQ(boardCity(5, 4), c2);
  // The not-drafting mark goes with its entry.
  selectRow(kDraftBoardListsPopup, 4, 0);
  selectRow(kDraftBoardListsPopup, 4, 1);
  const uint16_t p1 = DraftRoomData()->order->GetPick(1);
  click(kPickSwapPopup, 4);
  EXPECT_EQ(DraftRoomData()->order->GetPick(1), p0);
  EXPECT_EQ(DraftRoomData()->order->GetPick(0), p1);
  EXPECT_EQ(p0 >> 8, 0);
  // In memory only until the next pick.
  EXPECT_EQ(savedOrder()->GetPick(2), p2);
}

TEST_F(Draft, CancelClearsTheSwapAndAClickWithoutARowStartsNone) {
  openAt(0, 1);
  const std::vector<uint16_t> before = [&] {
    std::vector<uint16_t> v;
    for (int i = 0; i < DraftRoomData()->order->size(); ++i) v.push_back(DraftRoomData()->order->GetPick(i));
    return v;
  }();
  selectRow(kDraftBoardListsPopup, 4, 1);
  selectRow(kDraftBoardListsPopup, 5, 3);
  click(kPickSwapPopup, 5);
  EXPECT_FALSE(requester(kPickSwapPopup)->isVisible());
  EXPECT_EQ(list(kDraftBoardListsPopup, 4)->getCurSel(), -1);
  EXPECT_EQ(list(kDraftBoardListsPopup, 5)->getCurSel(), -1);
  EXPECT_EQ(DraftRoomData()->swapFirst, 0);
  // A click that leaves no row selected is no side of a swap.
  list(kDraftBoardListsPopup, 5)->setCurSel(-1);
  DraftOrderBoardHandler(5);
  EXPECT_EQ(DraftRoomData()->swapFirst, 0);
  selectRow(kDraftBoardListsPopup, 4, 0);
  list(kDraftBoardListsPopup, 5)->setCurSel(-1);
  DraftOrderBoardHandler(5);
  EXPECT_FALSE(requester(kPickSwapPopup) && requester(kPickSwapPopup)->isVisible());
  EXPECT_EQ(DraftRoomData()->swapFirst, 4);
  for (int i = 0; i < DraftRoomData()->order->size(); ++i) EXPECT_EQ(DraftRoomData()->order->GetPick(i), before[i]);
}

// ---- the team's choice of a section ---------------------------------------------------------

TEST_F(Draft, TheSectionChoiceAnswersLockedRostersAndFullOnes) {
  collegeClass(3);
  GenList<RosPlayer>** lists = nullptr;
  CurrentLeague->GetPlayerPool(0, 1);
  lists = CurrentLeague->GetPoolPositionLists();
  for (Team* t : teams()) {
    CurrentLeague->LoadRoster(t);
    t->SetRosterLocked(1);
    EXPECT_EQ(t->ChooseDraftSection(lists, 0), -1);
    EXPECT_EQ(t->ChooseDraftSection(lists, 1), -1);
    t->SetRosterLocked(0);
    const int32_t s = t->ChooseDraftSection(lists, 0);
    EXPECT_GE(s, 0) << t->GetCity();
    EXPECT_LT(s, 9) << t->GetCity();
  }
  CurrentLeague->FreePlayerPool(0);
  // The second draft: an open slot is filled; a full roster with nobody
  // better in the pool takes no one.
  Team* t = teams()[0];
  Roster* r = CurrentLeague->LoadRoster(t);
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 1);
  lists = CurrentLeague->GetPoolPositionLists();
  ASSERT_GT(agents->size(), 0);
  int open = -1;
  for (int s = 0; s < kFirstInactiveSlot && open < 0; ++s)
    if (r->Data()->slots[s].id == 0) open = s;
  if (open >= 0) {
    const int32_t s = t->ChooseDraftSection(lists, 1);
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 9);
  }
  // Nobody in the pool: nothing fits.
  for (int s = 0; s < 9; ++s)
    while (lists[s]->size() > 0) {
      lists[s]->start();
      lists[s]->linkout();
    }
  EXPECT_EQ(t->ChooseDraftSection(lists, 1), -1);
  EXPECT_EQ(t->ChooseDraftSection(lists, 0), -1);
  CurrentLeague->FreePlayerPool(1);
}

// ---- the season's cycle ----------------------------------------------------------------------

TEST_F(Draft, ALeagueGoesFromItsChampionThroughTheDraftsIntoItsNextSeason) {
  CurrentLeague->Data()->leagueType = 0;
  playSeason();
  ChampionList* champions = ChampionHistory::Load(CurrentLeague->GetPath(), CurrentLeague->GetFileName(),
                                                  CurrentLeague->GetYearCreated());
  const int16_t championsBefore = champions ? champions->Size() : 0;
  delete champions;
  SeasonOffice();
  ASSERT_EQ(OfficePanel()->getId(), kNewSeasonPanel);
  click(kNewSeasonPanel, 1);
  ASSERT_EQ(CurrentLeague->GetStage(), 0) << CurrentLeague->StageMessage();
  const std::set<uint16_t> college = poolIds(0);
  ASSERT_FALSE(college.empty());
  ASSERT_EQ(OfficePanel()->getId(), kCollegeDraftPanel);
  click(kCollegeDraftPanel, 16);
  ASSERT_EQ(head(), kDraftRoomScreen);
  click(kDraftBoardPopup, 1);
  ASSERT_TRUE(runUntilOffice(100 * 200));
  EXPECT_EQ(CurrentLeague->GetStage(), 4);
  // Three picks a team, all of them on its roster.
  std::set<uint16_t> picks;
  for (Team* t : teams()) {
    int mine = 0;
    for (uint16_t id : rosterIds(t))
      if (college.count(id)) {
        picks.insert(id);
        ++mine;
      }
    EXPECT_EQ(mine, 3) << t->GetCity();
  }
  EXPECT_EQ(picks.size(), 3 * teams().size());
  ASSERT_EQ(OfficePanel()->getId(), kSecondDraftPanel);
  click(kSecondDraftPanel, 19);
  ASSERT_EQ(head(), kDraftRoomScreen);
  EXPECT_EQ(textOf(kDraftRoomScreen, 24).find("Supplemental Draft") != std::string::npos, true);
  click(kDraftBoardPopup, 1);
  ASSERT_TRUE(runUntilOffice(100 * 5000));
  EXPECT_EQ(CurrentLeague->GetStage(), 6);
  ASSERT_EQ(OfficePanel()->getId(), kCampPanel);
  click(kCampPanel, 3);
  EXPECT_EQ(CurrentLeague->GetStage(), 9);
  // Read back: every roster complete, nobody on two of them, and every
  // college pick on a roster or, replaced by a better player in the
  // supplemental draft, among the free agents.
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  std::set<uint16_t> onRosters;
  for (Team* t : TeamsOf(back.TeamList())) {
    Roster* r = back.LoadRoster(t);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsComplete()) << t->GetCity();
    for (int s = 0; s < kRosterSlots; ++s) {
      const uint16_t id = r->Data()->slots[s].id;
      if (id) { EXPECT_TRUE(onRosters.insert(id).second) << id << " on two rosters"; }
    }
  }
  const std::set<uint16_t> agents = poolIds(1);
  for (uint16_t id : picks) EXPECT_TRUE(onRosters.count(id) || agents.count(id)) << id << " lost";
  DraftOrder o(back.GetPath(), back.GetFileName());
  EXPECT_EQ(o.size(), (int)back.TeamList().size());
  // The second season to its champion.
  playSeason();
  champions = ChampionHistory::Load(CurrentLeague->GetPath(), CurrentLeague->GetFileName(),
                                    CurrentLeague->GetYearCreated());
  ASSERT_NE(champions, nullptr);
  EXPECT_EQ(champions->Size(), championsBefore + 1);
  delete champions;
}

// A run of seasons from the champion: the office begins the new season,
// both drafts run on the clock (the computer picks for the human-run team
// too), the camp closes, and the week screen sends the first week away by
// itself. Nobody clicks.
TEST_F(Draft, ARunOfSeasonsTakesTheOfficeToTheFirstWeekByItself) {
  CurrentLeague->Data()->leagueType = 0;
  playSeason();
  Team* human = teams()[4];
  human->SetRosterLocked(1);
  CurrentLeague->SetFastSim(1);
  CurrentLeague->Save();
  const std::set<uint16_t> before = rosterIds(human);
  GlueApp.SetNumSeasons(1);
  GlueApp.SetSimSeason(true);
  ModuleExitCode = 0;
  SeasonOffice();
  bool left = false;
  for (DWORD t = 0; t < 100 * 20000 && !left; t += 100) {
    frontendtest::pump(100);
    left = endAsked();
  }
  ASSERT_TRUE(left) << "stage " << CurrentLeague->GetStage();
  EXPECT_EQ(head(), kWeekScreen);
  EXPECT_EQ(CurrentLeague->GetStage(), 10) << "the first week set up";
  EXPECT_EQ(ModuleExitCode, 15) << "the first week to the fast simulation";
  int drafted = 0;
  for (uint16_t id : rosterIds(human)) drafted += before.count(id) ? 0 : 1;
  EXPECT_GE(drafted, 3) << "its college picks were made for it";
  GlueApp.SetNumSeasons(0);
  GlueApp.SetSimSeason(false);
  ModuleExitCode = 0;
}

}  // namespace
