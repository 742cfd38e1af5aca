// The draft room's lists: the player line, the sorts by the team's weights
// and by the rating boxes, the pool screen and its print, the pick lists
// with the human pick and the release a full roster needs first, the
// player card, the round animation and the beep.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "draft_room_testutil.h"
#include "draft_room.h"
#include "frontframe/display_routines.h"
#include "frontframe/report_pages.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/random.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "season_office.h"
#include "team/player_card.h"
#include "team/transfers.h"
#include "ui/voz.h"
#include "vm/vm.h"

using frontendtest::Concourse;

namespace {

RosPlayer player(const char* first, const char* last, int position, int years, const int ratings[8]) {
  RosPlayer p;
  p.SetFirstName(first);
  p.SetLastName(last);
  p.SetPosition(position);
  p.SetYears((uint8_t)years);
  for (int r = 0; r < 8; ++r) p.SetRating(r, ratings[r]);
  return p;
}

TEST(DraftLine, FilterTablesGiveTheirSections) {
  const int pool[9] = {8, 88, 96, 197, 198, 99, 100, 102, 101};
  const int pick[9] = {1, 2, 3, 4, 5, 6, 7, 10, 8};
  for (int s = 0; s < 9; ++s) {
    EXPECT_EQ(PoolScreenSection(pool[s]), s);
    EXPECT_EQ(PickFilterSection(pick[s]), s);
  }
  EXPECT_EQ(PoolScreenSection(9), -1);
  EXPECT_EQ(PickFilterSection(9), -1);
}

TEST(PlayerCardNames, ThirtyPhotoArchives) {
  EXPECT_EQ(PhotoArchiveName(0), nullptr);
  EXPECT_EQ(PhotoArchiveName(-1), nullptr);
  EXPECT_EQ(PhotoArchiveName(31), nullptr);
  EXPECT_STREQ(PhotoArchiveName(1), "PHOTO01");
  EXPECT_STREQ(PhotoArchiveName(30), "PHOTO30");
  EXPECT_EQ(RoundAnimationCellName(1, 0), "D01_00");
  EXPECT_EQ(RoundAnimationCellName(53, 14), "D53_14");
  EXPECT_EQ(RoundAnimationCellName(7, 9), "D07_09");
}

TEST(DraftAnimation, TheRectangleHoldsEveryCell) {
  VOZ_CELL a{}, b{}, c{};
  a.x = 16, a.y = 90, a.width = 300, a.height = 72;
  // Left of the first and reaching below it; then one inside both.
  b.x = 10, b.y = 100, b.width = 20, b.height = 80;
  c.x = 40, c.y = 95, c.width = 10, c.height = 10;
  RECT r{0, 0, -1, -1};
  bool any = false;
  AddCellToAnimationRect(r, any, a);
  EXPECT_TRUE(any);
  EXPECT_EQ(r.left, 16);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right, 315);
  EXPECT_EQ(r.bottom, 161);
  AddCellToAnimationRect(r, any, b);
  AddCellToAnimationRect(r, any, c);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right, 315);
  EXPECT_EQ(r.bottom, 179);
}

class Pool : public drafttest::DraftFixture {
 protected:
  std::vector<RosPlayer*> rows(int requester, int gadget) {
    std::vector<RosPlayer*> out;
    CListGadget* l = list(requester, gadget);
    for (int i = 0; l && i < l->getCount(); ++i) out.push_back(static_cast<RosPlayer*>(l->getItemData(i)));
    return out;
  }
  // Fills a team's roster to its last slot from the free agents.
  void fillRoster(Team* t) {
    Roster* r = CurrentLeague->LoadRoster(t);
    PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 0);
    std::vector<RosPlayer*> free = ElementsOf<RosPlayer>(agents);
    size_t k = 0;
    for (int s = 0; s < kFirstInjuredSlot && k < free.size(); ++s)
      if (r->Data()->slots[s].id == 0) {
        const uint16_t from[3] = {free[k++]->GetId(), 0, 0}, to[3] = {0, 0, 0};
        CurrentLeague->DoTrade(0, from, t->GetId(), to, 1);
      }
  }
};

TEST_F(Pool, NamesAreCutAtEighteenAndTheRatingsFollowTheBoxes) {
  // acceleration, agility, discipline, endurance, hands, intelligence, speed, strength
  const int ratings[8] = {71, 72, 73, 74, 75, 76, 77, 78};
  struct Case {
    const char* first;
    const char* last;
    int position, years;
    const char* name;
  } cases[] = {
      {"Al", "Fox", 0, 0, "QB Fox Al         "},
      {"Bartholomew", "Fitzgeraldso", 11, 3, "CB Fitzgeraldso Ba"},
      {"Christopherx", "Montgomeryxx", 5, 12, "C Montgomeryxx Chr"},
  };
  for (const Case& c : cases) {
    RosPlayer p = player(c.first, c.last, c.position, c.years, ratings);
    const std::string line = FormatDraftPlayerLine(&p);
    ASSERT_EQ(line.size(), 48u) << c.last;
    EXPECT_EQ(line.substr(0, 18), c.name);
    // Years at 18, then speed, acceleration, agility, strength, hands,
    // endurance, intelligence, discipline, three columns each.
    char want[40];
    std::snprintf(want, sizeof want, "%3s 77 71 72 78 75 74 76 73   ", ExperienceText(c.years));
    EXPECT_EQ(line.substr(18), want) << c.last;
  }
  EXPECT_EQ(kRatingBoxRatings[0], kSpeed);
  EXPECT_EQ(kRatingBoxRatings[7], kDiscipline);
}

// The shown list sorted by the team's weights with no box on; the speed box
// alone ranks by speed, ties by the total; a one-player list stays.
TEST_F(Pool, TheBoxesSortTheListAndNoBoxSortsByTheTeamsWeights) {
  collegeClass(6);
  newOrder();
  auto o = std::make_unique<DraftOrder>(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  CurrentLeague->GetTeam(o->GetPick(0) & 0xFF)->SetRosterLocked(1);
  openAt(0, 1);
  click(kDraftBoardPopup, 2);
  ASSERT_TRUE(requester(kPickCardPopup)->isVisible());
  click(kPickCardPopup, 1);
  ASSERT_TRUE(requester(kPickListsPopup)->isVisible());
  ASSERT_TRUE(requester(kPickFiltersPopup)->isVisible());
  EXPECT_EQ(list(kPickListsPopup, 62)->getFont(), 11);
  Team* team = DraftRoomData()->team;
  for (int section : {0, 6}) {
    click(kPickFiltersPopup, section == 0 ? 1 : 7);
    std::vector<RosPlayer*> r = rows(kPickListsPopup, 62);
    ASSERT_GE(r.size(), 2u);
    for (size_t i = 1; i < r.size(); ++i) {
      const int32_t a = r[i - 1]->GetOverall(team->GetRatingWeights()), b = r[i]->GetOverall(team->GetRatingWeights());
      EXPECT_GE(a, b);
      if (a == b) { EXPECT_GE(r[i - 1]->GetOverall(nullptr), r[i]->GetOverall(nullptr)); }
    }
  }
  ::testing::internal::CaptureStderr();
  click(kPickListsPopup, 44);
  ASSERT_TRUE(gadgetOf(kPickListsPopup, 44)->getState());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("beep"), std::string::npos);
  std::vector<RosPlayer*> r = rows(kPickListsPopup, 62);
  for (size_t i = 1; i < r.size(); ++i) {
    EXPECT_GE(r[i - 1]->GetRating(kSpeed), r[i]->GetRating(kSpeed));
    if (r[i - 1]->GetRating(kSpeed) == r[i]->GetRating(kSpeed)) {
      EXPECT_GE(r[i - 1]->GetOverall(nullptr), r[i]->GetOverall(nullptr)); }
  }
  // A list of one player is refilled, not sorted.
  GenList<RosPlayer>* shown = DraftRoomData()->shown;
  while (shown->size() > 1) {
    shown->end();
    shown->linkout();
  }
  ResortDraftPoolList(requester(kPickListsPopup), 62);
  EXPECT_EQ(list(kPickListsPopup, 62)->getCount(), 1);
}

// The human pick: choose, a row of the list, then draft on the card.
TEST_F(Pool, AHumanRunTeamChoosesFromTheListAndDraftsHim) {
  collegeClass(4);
  newOrder();
  auto o = std::make_unique<DraftOrder>(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  Team* human = CurrentLeague->GetTeam(o->GetPick(0) & 0xFF);
  human->SetRosterLocked(1);
  openAt(0, 1);
  click(kDraftBoardPopup, 2);
  click(kPickCardPopup, 1);
  click(kPickFiltersPopup, 3);  // receivers
  std::vector<RosPlayer*> r = rows(kPickListsPopup, 62);
  ASSERT_GE(r.size(), 3u);
  RosPlayer* chosen = r[2];
  const uint16_t id = chosen->GetId();
  list(kPickListsPopup, 62)->setCurSel(2);
  PickListsHandler(62);
  EXPECT_FALSE(requester(kPickListsPopup)->isVisible());
  ASSERT_TRUE(requester(kPickCardPopup)->isVisible());
  EXPECT_EQ(DraftRoomData()->selected, chosen);
  EXPECT_EQ(textOf(kPickCardPopup, 13), std::string(chosen->GetFirstName()) + " " + chosen->GetLastName());
  // Nothing happens before the draft button.
  EXPECT_EQ(rosterIds(human).count(id), 0u);
  click(kPickCardPopup, 2);
  EXPECT_EQ(rosterIds(human).count(id), 1u);
  // And the log tells it.
  ASSERT_EQ(list(kPickLogPopup, 9)->getCount(), 1);
  char line[100];
  std::snprintf(line, sizeof line, kPickLogLine, human->GetCity(), PositionAbbreviation(chosen->GetPosition()),
                chosen->GetFirstName(), chosen->GetLastName());
  EXPECT_STREQ(static_cast<const char*>(list(kPickLogPopup, 9)->getItemData(0)), line);
}

// A human-run team with a full roster in the second draft: the notice, a
// list that cannot choose, and a release that lets the pick go on.
TEST_F(Pool, AFullRosterMustReleaseBeforeItChooses) {
  newOrder();
  auto o = std::make_unique<DraftOrder>(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  Team* human = CurrentLeague->GetTeam(o->GetPick(0) & 0xFF);
  fillRoster(human);
  CurrentLeague->Save();
  CurrentLeague->FreePlayerPool(1);
  // Nobody in the pool is better than his players: strip it to the worst.
  human->SetRosterLocked(1);
  CurrentLeague->Data()->stage = 4;
  CurrentLeague->Data()->seasonsPlayed = 1;
  DraftRoom();
  ASSERT_NE(DraftRoomData(), nullptr);
  // An empty pool: nobody can be better than his players.
  PlayerPool* agents = CurrentLeague->GetPlayerPool(1, 1);
  for (int s = 0; s < 9; ++s) {
    GenList<RosPlayer>* l = CurrentLeague->GetPoolPositionList(s);
    while (l->size() > 0) {
      l->start();
      l->linkout();
    }
  }
  for (RosPlayer* p : ElementsOf<RosPlayer>(agents)) {
    agents->Remove(p);
    delete p;
  }
  ASSERT_EQ(agents->size(), 0);
  ::testing::internal::CaptureStderr();
  click(kDraftBoardPopup, 2);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(DraftRoomData()->mustRelease);
  ASSERT_TRUE(requester(kRosterFullNotice) && requester(kRosterFullNotice)->isVisible());
  click(kRosterFullNotice, 6);
  EXPECT_FALSE(requester(kRosterFullNotice)->isVisible());
  // Draft with must-release acts as choose: the release lists open.
  click(kPickCardPopup, 2);
  ASSERT_TRUE(requester(kPickListsReleasePopup) && requester(kPickListsReleasePopup)->isVisible());
  ASSERT_TRUE(requester(kDraftRosterPopup)->isVisible());
  // The second draft offers every position of the section: one was made.
  std::vector<RosPlayer*> pool = rows(kPickListsReleasePopup, 62);
  ASSERT_FALSE(pool.empty());
  list(kPickListsReleasePopup, 62)->setCurSel(0);
  PickListsHandler(62);
  EXPECT_TRUE(requester(kPickListsReleasePopup)->isVisible()) << "chose while the roster is full";
  std::vector<RosPlayer*> roster = rows(kDraftRosterPopup, 417);
  ASSERT_FALSE(roster.empty());
  for (RosPlayer* p : roster) EXPECT_NE(p->GetId(), 0);
  const uint16_t released = roster[0]->GetId();
  list(kDraftRosterPopup, 417)->setCurSel(0);
  PickListsHandler(417);
  EXPECT_FALSE(DraftRoomData()->mustRelease);
  EXPECT_EQ(rosterIds(human).count(released), 0u);
  std::set<uint16_t> free;
  for (RosPlayer* p : ElementsOf<RosPlayer>(CurrentLeague->GetPlayerPool(1, 0))) free.insert(p->GetId());
  EXPECT_EQ(free.count(released), 1u);
  EXPECT_EQ(human->GetRosterLocked(), 1);
  // Now the list chooses, and the pick goes through.
  pool = rows(kPickListsReleasePopup, 62);
  ASSERT_FALSE(pool.empty());
  const uint16_t taken = pool[0]->GetId();
  list(kPickListsReleasePopup, 62)->setCurSel(0);
  PickListsHandler(62);
  ASSERT_TRUE(requester(kPickCardPopup)->isVisible());
  click(kPickCardPopup, 2);
  EXPECT_EQ(rosterIds(human).count(taken), 1u);
}

TEST_F(Pool, ThePoolScreenPrintsTheLastFilterPressed) {
  collegeClass(5);
  openAt(0, 1);
  click(kDraftRoomScreen, 1);
  ASSERT_EQ(head(), kPoolScreen);
  ASSERT_TRUE(requester(kPoolPopup)->isVisible());
  EXPECT_EQ(DraftPoolFilter, 8);
  EXPECT_EQ(list(kPoolPopup, 7)->getFont(), 11);
  EXPECT_FALSE(rows(kPoolPopup, 7).empty());
  for (RosPlayer* p : rows(kPoolPopup, 7)) EXPECT_EQ(p->GetPosition(), 0);
  click(kPoolPopup, 99);
  EXPECT_EQ(DraftPoolFilter, 99);
  for (RosPlayer* p : rows(kPoolPopup, 7)) EXPECT_EQ(p->GetPosition(), 10);
  // A row shows the card; the league's teams are the shipped ones but
  // the pool screen has no current team: the generic card.
  list(kPoolPopup, 7)->setCurSel(0);
  DraftPoolHandler(7);
  CGadget* back = gadgetOf(kPoolPopup, 224);
  EXPECT_TRUE(back->isVisible());
  ASSERT_NE(back->getBitmap(0)->GetCellPtr(), nullptr);
  EXPECT_STREQ(back->getBitmap(0)->GetCellName(), "CARD31");
  EXPECT_TRUE(gadgetOf(kPoolPopup, 223)->isHidden()) << "a player without a photo shows the background alone";
  click(kPoolPopup, 17);
  ASSERT_EQ(head(), kDraftRoomScreen);
  EXPECT_EQ(DraftPoolFilter, 99);
  EXPECT_EQ(CurrentLeague->GetStage(), 1);
  // Back on the pool screen: the list shows the quarterbacks again, the
  // print still the linebackers.
  click(kDraftRoomScreen, 1);
  ASSERT_EQ(head(), kPoolScreen);
  for (RosPlayer* p : rows(kPoolPopup, 7)) EXPECT_EQ(p->GetPosition(), 0);
  EXPECT_EQ(DraftPoolFilter, 99);
  click(kPoolPopup, 11);
  ASSERT_EQ(head(), kDraftRoomScreen);
}

TEST_F(Pool, TheCardFollowsTheTeamWhileTheTeamsAreTheShippedOnes) {
  openAt(0, 1);
  CurrentTeam = teams()[3];
  EXPECT_EQ(PlayerCardCell(), CurrentTeam->GetLogo() - 1);
  CurrentTeam = nullptr;
  EXPECT_EQ(PlayerCardCell(), kGenericCardCell);
  CurrentTeam = teams()[3];
  CurrentLeague->SetBuiltInTeams(0);
  EXPECT_EQ(PlayerCardCell(), kGenericCardCell);
}

TEST_F(Pool, ReleaseToFreeAgentsKeepsTheLockAsItWas) {
  Team* t = teams()[0];
  Roster* r = CurrentLeague->LoadRoster(t);
  RosPlayer* p = r->Data()->slots[0].player;
  ASSERT_NE(p->GetId(), 0);
  const uint16_t id = p->GetId();
  for (uint8_t lock : {0, 1}) {
    t->SetRosterLocked(lock);
    RosPlayer* q = r->Data()->slots[lock ? 1 : 0].player;
    const uint16_t qid = q->GetId();
    ReleaseToFreeAgents(t, q);
    EXPECT_EQ(t->GetRosterLocked(), lock);
    EXPECT_EQ(r->GetPlayer(qid), nullptr);
  }
  (void)id;
}

// A cell draws when the toolkit finds its pixels, colour 0 left clear; one
// read as header only draws nothing.
TEST_F(Pool, ACellDrawsOnlyWithItsPixels) {
  std::vector<uint8_t> mem(sizeof(VOZ_CELL) + 4 * 3, 0);
  auto* c = reinterpret_cast<VOZ_CELL*>(mem.data());
  c->x = 100, c->y = 100, c->width = 4, c->height = 3;
  unsigned char* px = mem.data() + sizeof(VOZ_CELL);
  for (int i = 0; i < 12; ++i) px[i] = (uint8_t)(i % 2 ? 5 : 0);
  vm_cls(9);
  const RECT screen{0, 0, 639, 479};
  c->flags = kVozCellHeaderOnly;
  EXPECT_FALSE(DrawAnimationCell(c, screen));
  EXPECT_EQ(vm_getpix(101, 100), 9);
  c->flags = 0;
  EXPECT_TRUE(DrawAnimationCell(c, screen));
  EXPECT_EQ(vm_getpix(100, 100), 9);
  EXPECT_EQ(vm_getpix(101, 100), 5);
  EXPECT_EQ(vm_getpix(103, 102), 5);
  // Only what lies inside the rectangle.
  vm_cls(9);
  EXPECT_TRUE(DrawAnimationCell(c, RECT{102, 100, 200, 200}));
  EXPECT_EQ(vm_getpix(101, 100), 9);
  EXPECT_EQ(vm_getpix(103, 100), 5);
  EXPECT_FALSE(DrawAnimationCell(c, RECT{200, 200, 300, 300}));
}

TEST_F(Pool, TheAnimationStepsOnEachTimerTickAndClockTick) {
  collegeClass(4);
  openAt(0, 1);
  EXPECT_EQ(RoundAnimationCells(), 53 * 15);
  const RECT r = RoundAnimationRect();
  EXPECT_EQ(r.left, 16);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right - r.left + 1, 300);
  EXPECT_EQ(r.bottom - r.top + 1, 72);
  // No card or clock up: no frame.
  const int f0 = RoundAnimationFrame();
  frontendtest::pump(300);
  EXPECT_EQ(RoundAnimationFrame(), f0);
  click(kDraftBoardPopup, 2);
  const int f1 = RoundAnimationFrame();
  frontendtest::pump(1000);
  const int steps = (RoundAnimationFrame() - f1 + 15) % 15;
  EXPECT_NEAR(steps, 10, 1);
  // With the clock on, each of its ticks draws a frame too.
  click(kPickLogPopup, 17);
  ASSERT_TRUE(requester(kDraftClockPopup)->isVisible());
  const int f2 = RoundAnimationFrame();
  frontendtest::pump(500);
  EXPECT_NEAR((RoundAnimationFrame() - f2 + 15) % 15, 10, 2);
}

}  // namespace
