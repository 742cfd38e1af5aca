// The display routines the league and team screens share.
#include "display_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame.h"
#include "frame_testutil.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/player.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"

using frontendtest::FrontEnd;

namespace {

// Standings as a schedule would count them.
struct Counts {
  uint16_t wins, losses, ties;
  // Takes the place of a schedule in ComputeStandings: kinds 0, 1 and 2 ask for wins, losses and
  // ties, and other kinds count 0. The second argument is ignored, so the counts hold for
  // whichever team asks.
  int CountForTeam(int kind, int) const { return kind == 0 ? wins : kind == 1 ? losses : kind == 2 ? ties : 0; }
};

std::string text(CGadget* g) {
  char t[256] = {};
  if (g) g->getString(t);
  return t;
}

// Gives -1 for a gadget that is missing or not a bool gadget. The values the tests compare with
// have the top bit set over a player's number or rating, so -1 does not pass for one of them.
int32_t number(CGadget* g) { return g && g->isBool() ? static_cast<CBoolGadget*>(g)->getNumber() : -1; }

// Runs its tests on copied league files with HARBOR as the current league. The globals outlive a
// test, so TearDown deletes and nulls them; a test that deletes one itself must null it too, or it
// would be deleted twice.
class LeagueScreen : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    copyLeagues();
    League::CreatePools();
    EnsureDefaultLeague();
    CurrentLeague = new League(".", "HARBOR", 1);
    ASSERT_NE(CurrentLeague->GetTeam(1), nullptr);
  }
  void TearDown() override {
    delete QuickStartSetup;
    QuickStartSetup = nullptr;
    delete CurrentLeague;
    CurrentLeague = nullptr;
    CurrentTeam = nullptr;
    // SetUp makes the pools before the league, so they go only after the league is deleted.
    League::DestroyPools();
    FrontEnd::TearDown();
  }
  // A screen with the eleven gadgets of one player line per trade entry.
  CRequester* tradeScreen() {
    std::string gadgets;
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k < 3; ++k)
        for (int o = 0; o < kPlayerLineGadgets; ++o) {
          // The lines start 11 apart, so the numbers run from 27 to 92 without overlap; side 1's
          // first line is 60 to 70.
          int n = kTradeLineGadgets[side][k] + o;
          // Position and last name (offsets 0 and 2) get style 7 and the text "-", since
          // ShowPlayerLine writes those two only where a text already stands.
          int style = o == 0 || o == 2 ? 7 : 8;
          gadgets += std::string(gadgets.empty() ? "" : ",") + "{\"number\": " + std::to_string(n) +
                     ", \"style\": " + std::to_string(style) + ", \"x\": " + std::to_string(20 + 50 * o) +
                     ", \"y\": " + std::to_string(20 + 30 * (3 * side + k)) + ", \"width\": 48, \"height\": 26" +
                     (style == 7 ? ", \"text\": \"-\"" : "") + "}";
        }
    gadgets += ",{\"number\": 5, \"style\": 7, \"x\": 20, \"y\": 400, \"width\": 200, \"height\": 26, \"text\": \"\"}";
    frontendtest::writeRequesterFile(file("req_new.req"), {"{\"number\": 86, \"gadgets\": [" + gadgets + "]}"});
    OpenRequesterFiles();
    return LoadRequester(kLoadScreen, 86, nullptr, nullptr, nullptr);
  }
  // Returns the player of the nth filled slot counting from 0, so n = 3 is the fourth player.
  // Empty slots are not counted, and null means the roster is missing or too short.
  RosPlayer* player(Team* team, int n) {
    Roster* r = team->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
    if (!r) return nullptr;
    int seen = 0;
    for (auto& slot : r->Data()->slots)
      if (slot.player && seen++ == n) return slot.player;
    return nullptr;
  }
};

}  // namespace

TEST(StatusTexts, InjuriesRostersAndYears) {
  // The values sit on both sides of the limits 150, 300, 450 and 9999. At rate 10 the divisor is
  // 15, and 300 / 15 + 1 = 21 is cut to 20. At rate 1000 it is 1500, and 9998 / 1500 + 1 = 7.
  struct Injury {
    int value, rate;
    const char* text;
  } injuries[] = {{0, 10, "OK"},      {-4, 10, "OK"},    {150, 10, "P-11"},  {1, 10, "P-1"},   {151, 10, "Q-11"},
                  {300, 10, "Q-20"},  {301, 100, "D-3"}, {450, 1, "D-20"},   {451, 0, "O-20"}, {9998, 1000, "O-7"},
                  {9999, 10, "CEI"},  {32000, 5, "CEI"}};
  for (auto& c : injuries) EXPECT_STREQ(InjuryStatusText((int16_t)c.value, (uint16_t)c.rate), c.text) << c.value;
  struct Slot {
    int code;
    const char* text;
  } slots[] = {{0, "A"}, {8, "A"}, {9, "O"}, {10, "I"}, {11, "IR"}, {12, "IR"}};
  for (auto& c : slots) EXPECT_STREQ(RosterStatusText(c.code), c.text) << c.code;
  EXPECT_STREQ(ExperienceText(0), "R");
  EXPECT_STREQ(ExperienceText(7), "7");
  EXPECT_STREQ(ExperienceText(12), "12");
  EXPECT_EQ(SwapBytes(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes(0x00FF), 0xFF00);
}

TEST(IdList, TwelveDifferentIdsFitTheThirteenthIsDropped) {
  uint16_t list[kIdListSize] = {};
  // Eleven ids fill entries 0 to 10, so the repeated 105 must leave entry 11 at zero for 112; 113
  // then finds neither a free nor an equal entry.
  for (uint16_t id = 101; id <= 111; ++id) AddUniqueId(list, id);
  AddUniqueId(list, 105);  // already there
  EXPECT_EQ(list[11], 0);
  AddUniqueId(list, 112);
  EXPECT_EQ(list[11], 112);
  AddUniqueId(list, 113);
  for (int i = 0; i < kIdListSize; ++i) EXPECT_EQ(list[i], 101 + i) << i;
  AddUniqueId(nullptr, 1);
}

TEST(ListArrays, ElementsInListOrder) {
  int a = 1, b = 2, c = 3;
  GenList<int> list(0, 0);
  list.linkin(&a);
  list.linkin(&b);
  list.linkin(&c);
  void** array = ListToArray(&list);
  ASSERT_NE(array, nullptr);
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(*static_cast<int*>(array[i]));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  GenList<int> empty(0, 0);
  // An empty list asks for 0 bytes and still has to give a non-null pointer, as ListToArray takes
  // null for a failure.
  EXPECT_NE(ListToArray(&empty), nullptr);
}

TEST(ListArraysDeath, AMissingListOrAFullArenaStopsTheModule) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(ListToArray(nullptr), ::testing::ExitedWithCode(1), "");
  // With 8-byte pointers 5000 elements need 40000 bytes: within the 16-bit limit but over the
  // arena's 32000, so it is the arena that refuses.
  EXPECT_EXIT(
      {
        static int item;
        GenList<int> big(0, 0);
        for (int i = 0; i < 5000; ++i) big.linkin(&item);
        ListToArray(&big);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(LeagueScreen, ATeamsRecordIntoItsGadget) {
  tradeScreen();
  Team* t = CurrentLeague->GetTeam(3);
  t->SetAbbreviation("ABC");
  t->SetWins(kStaleStandings);
  Counts record{10, 6, 0};
  t->ComputeStandings(record);
  ShowTeamRecord(5, t);
  EXPECT_EQ(text(GetHeadRequester()->findAnyGadget(5)), "ABC (10-6)");
  t->SetWins(kStaleStandings);
  Counts withTie{10, 5, 1};
  t->ComputeStandings(withTie);
  ShowTeamRecord(5, t);
  EXPECT_EQ(text(GetHeadRequester()->findAnyGadget(5)), "ABC (10-5-1)");
  ShowTeamRecord(99, t);  // not on the screen: nothing
}

TEST_F(LeagueScreen, PlayerLinesOfATrade) {
  CRequester* r = tradeScreen();
  Team* t0 = CurrentLeague->GetTeam(1);
  Team* t1 = CurrentLeague->GetTeam(2);
  RosPlayer* a = player(t0, 0);
  RosPlayer* b = player(t0, 3);
  RosPlayer* c = player(t1, 1);
  ASSERT_TRUE(a && b && c);
  // The trade names b before a, while the list below has a first; this tells list order from id
  // order.
  uint16_t ids0[3] = {b->GetId(), a->GetId(), 0}, ids1[3] = {c->GetId(), 0, 0};
  Trade trade(t0->GetId(), ids0, t1->GetId(), ids1, 0);
  GenList<RosPlayer> traded(0, 0);
  traded.linkin(c);
  traded.linkin(a);
  traded.linkin(b);
  ShowTradeDetails(&traded, &trade);
  // Side 0's lines in the order the list gives its players.
  EXPECT_EQ(text(r->findAnyGadget(27 + 2)), a->GetLastName());
  EXPECT_EQ(text(r->findAnyGadget(38 + 2)), b->GetLastName());
  EXPECT_EQ(text(r->findAnyGadget(49 + 2)), "-") << "an empty entry leaves its line";
  EXPECT_EQ(text(r->findAnyGadget(60 + 2)), c->GetLastName());
  Roster* roster = t0->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
  std::string pos = std::string(PositionAbbreviation(a->GetPosition())) + std::to_string(roster->GetDepth(a));
  EXPECT_EQ(text(r->findAnyGadget(27)), pos);
  EXPECT_EQ(number(r->findAnyGadget(28)), (int32_t)(0x80000000u | roster->GetNumber(a->GetId())));
  const int ratings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(number(r->findAnyGadget((int16_t)(30 + k))), (int32_t)(0x80000000u | (uint32_t)a->GetRating(ratings[k])))
        << k;
  // A position gadget without a text of its own is left alone.
  r->findAnyGadget(71)->setString("");
  // The trade left this line alone, as its side 1 has one player, so the name gadget 73 still has
  // the "-" that lets the name in.
  ShowPlayerLine(t1, 71, c);
  EXPECT_EQ(text(r->findAnyGadget(71)), "");
  EXPECT_EQ(text(r->findAnyGadget(73)), c->GetLastName());
}

TEST_F(LeagueScreen, AnEditedTeamIsStoredAndTheLeagueSaved) {
  CurrentTeam = CurrentLeague->GetTeam(2);
  // A separate copy, so StoreEditedTeam has to assign it; passing CurrentTeam itself would skip
  // that step.
  Team edited(*CurrentTeam);
  edited.SetNickname("Otters");
  StoreEditedTeam(&edited, 1);
  EXPECT_STREQ(CurrentTeam->GetNickname(), "Otters");
  EXPECT_EQ(CurrentLeague->GetBuiltInTeams(), 0);
  // Loaded afresh, which shows that both the nickname and the cleared flag were saved.
  League again(".", "HARBOR", 1);
  EXPECT_STREQ(again.GetTeam(2)->GetNickname(), "Otters");
  EXPECT_EQ(again.GetBuiltInTeams(), 0);
}

TEST_F(LeagueScreen, TradesSettledAndRostersFilled) {
  Team* t0 = CurrentLeague->GetTeam(1);
  Team* t1 = CurrentLeague->GetTeam(2);
  uint16_t ids0[3] = {player(t0, 0)->GetId(), 0, 0}, ids1[3] = {player(t1, 0)->GetId(), 0, 0};
  GenList<Trade>* trades = CurrentLeague->LoadTrades();
  AddTrade(trades, t0->GetId(), ids0, t1->GetId(), ids1, 0);
  AddTrade(trades, t1->GetId(), ids1, t0->GetId(), ids0, 1);
  // Saved and then dropped from memory, so the checks below rest on the stored list, read back as
  // a new TradeList.
  SaveTradeList(trades, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  delete trades;
  SettleTradesAndRosters();
  TradeList back(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  std::vector<int> states;
  zDLCursor c;
  c.init(&back, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) states.push_back(static_cast<Trade*>(c.get())->GetState());
  // None stays proposed; the accepted one is kept.
  EXPECT_EQ(std::count(states.begin(), states.end(), (int)kTradeProposed), 0);
  EXPECT_EQ(std::count(states.begin(), states.end(), (int)kTradeAccepted), 1);
  for (int id = 1; CurrentLeague->GetTeam(id); ++id) {
    CurrentLeague->LoadRoster(CurrentLeague->GetTeam(id));
    EXPECT_TRUE(CurrentLeague->GetTeam(id)->RosterIsComplete()) << id;
  }
}

TEST_F(LeagueScreen, TheQuickStartLeagueIsOpenedWhenItIsNot) {
  delete CurrentLeague;
  CurrentLeague = nullptr;
  QuickStartSetup = new QuickStart;
  // Constructing QuickStart is enough to open a league; the first call below must then keep that
  // same object.
  ASSERT_NE(CurrentLeague, nullptr);
  League* before = CurrentLeague;
  EnsureQuickStartLeague();
  EXPECT_EQ(CurrentLeague, before) << "open with its schedule: kept";
  // With the league gone, the next call has to open one again, schedule included.
  delete CurrentLeague;
  CurrentLeague = nullptr;
  EnsureQuickStartLeague();
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_NE(CurrentLeague->GetSchedule(), nullptr);
}

TEST_F(LeagueScreen, ABusyScreenIsDrawnAtOnce) {
  OpenRequesterFiles();
  // The test runs no frame of its own: the screen must be the head as soon as the call returns.
  ShowBusyScreen(kLoadScreen, 427);
  EXPECT_EQ(GetHeadRequester()->getId(), 427);
}
