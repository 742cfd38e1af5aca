// The front office on the shipped league in a working folder of the test's
// own, team 1 run by a human: the permission rule as a table and its latch,
// the news view with the pending trades and their answers, and the
// free-agent view with its sections, sorting and signing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "league/league.h"
#include "league/player_ids.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "team/front_office.h"
#include "team/team_hub.h"
#include "team/trade_view.h"
#include "team/transfers.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Drives the front office through its requesters and gadgets against a loaded league, then checks
// both what the screens show and what the league holds. SetUp loads the module and puts the league
// in a state where a human team may trade and sign. Each test then changes the stage, played
// weeks, control or pending trades before it calls FrontOfficeScreen, because permissions are
// worked out on entry. Handlers and double-click functions are often called directly in place of
// mouse input. The free-agent tests build on the same fixture and reach their view through the
// office's own button.
class FrontOffice : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    load();
  }
  // The ASSERT lines return from load() alone. A fatal failure during SetUp keeps the test body
  // from running, but after reload() in the middle of a test the body goes on.
  void load() {
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    s_ = CurrentLeague->GetSchedule();
    ASSERT_NE(s_, nullptr);
    ASSERT_EQ(s_->FindCurrentWeek(), 0) << "the shipped league has played no game";
    // Stage 9, No Retirement off and a human team 1 are the baseline in which both permissions
    // pass, as in the first row of the permission table. Tests that need something else change it
    // after this.
    CurrentLeague->Data()->stage = 9;
    CurrentLeague->SetNoRetirement(0);
    CurrentTeam = CurrentLeague->GetTeam(1);
    CurrentTeam->SetControl(1);
  }
  // The module unloaded and loaded again, as the chain does between modules.
  void reload() {
    // The module is shut down while its game still exists, then the game is deleted and the
    // pointer cleared so that nothing in load() can meet the freed object. load() fetches s_ and
    // CurrentTeam anew, so pointers a test took before this call must not be used after it.
    ModuleShutdown(0);
    delete CurrentGame;
    CurrentGame = nullptr;
    load();
  }
  // Every game of the weeks before w, and the first `played` of week w
  // (w -1: every game of the schedule).
  void standAt(int w, int played) {
    // With w 8 and played 1, weeks 0 to 7 get a result for every game and week 8 gets one for its
    // game 0. With w -1 the first loop runs over all the schedule's weeks and the w >= 0 test
    // keeps the second loop from running.
    const int weeks = w < 0 ? s_->GetInfo(0, 0) : w;
    for (int week = 0; week < weeks; ++week)
      for (int g = 0; g < s_->GetInfo(1, week); ++g) s_->SetResult(week, g, 21, 10, 0);
    for (int g = 0; w >= 0 && g < played; ++g) s_->SetResult(w, g, 21, 10, 0);
  }
  // A gadget that is not there counts as disabled, so a false result alone does not show that the
  // gadget exists.
  bool enabled(int requester, int gadget) {
    CGadget* g = gadgetOf(requester, gadget);
    return g && g->isEnabled();
  }
  // Gives null both for an absent gadget and for one that is not a list, so a wrong number shows
  // up as a null pointer and not as a bad cast.
  CListGadget* listOf(int requester, int gadget) { return dynamic_cast<CListGadget*>(gadgetOf(requester, gadget)); }
  // A proposal of team a's first player for team b's first, left pending:
  // b's roster is locked, so b does not answer now.
  void propose(int a, int b) {
    Roster* ra = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(a));
    Roster* rb = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(b));
    ASSERT_TRUE(ra && rb);
    // One player for one player: the first entry is the id in roster slot 0 and the two other
    // places stay 0. The popup test relies on this when it expects one row on each side.
    const uint16_t idsA[3] = {ra->Data()->slots[0].id, 0, 0};
    const uint16_t idsB[3] = {rb->Data()->slots[0].id, 0, 0};
    CurrentLeague->GetTeam(b)->SetRosterLocked(1);
    ASSERT_EQ(SubmitTrade((int16_t)a, idsA, (int16_t)b, idsB, 0), 0) << "the trade stays proposed";
  }
  // The proposed trades in team 1's news as the league has them now.
  int proposedTrades() {
    // Reads a separate copy of the news, which has to be deleted here, so the count does not
    // depend on what the open screen holds. The walk ends at the first null trade, and no news at
    // all counts as 0.
    TeamNews* news = CurrentLeague->ReadTeamNews(1);
    int n = 0;
    for (int i = 0; news && news->GetTrade(i); ++i)
      if (news->GetTrade(i)->GetState() == kTradeProposed) ++n;
    delete news;
    return n;
  }
  Schedule* s_ = nullptr;
};

// One row of the permission table: the league state to set up and the two answers expected from
// it. week and played go straight to standAt(), so a week of -1 means that the whole schedule has
// been played.
struct PermissionCase {
  const char* what;
  int stage, week, played, noRetirement;
  bool trading, signing;
};

// Checks the two permissions both as functions and through the gadgets they switch. They part ways
// in two rows: in week 8 without a game played, and with No Retirement on, trading is refused
// while signing stays allowed.
TEST_F(FrontOffice, ThePermissionRuleAsATable) {
  ASSERT_EQ(s_->GetInfo(3, 0), 17) << "the table is laid out for 17 regular weeks";
  // Weeks count from 0. The rows for weeks 7 and 8 sit on either side of the point where trading
  // ends, so another season length would need other week numbers here.
  const std::vector<PermissionCase> cases = {
      {"before the first game", 9, 0, 0, 0, true, true},
      {"stage 1", 1, 0, 0, 0, true, true},
      {"stage 2, first draft done", 2, 0, 0, 0, false, false},
      {"stage 3", 3, 0, 0, 0, false, false},
      {"stage 4", 4, 0, 0, 0, false, false},
      {"stage 5, second draft done", 5, 0, 0, 0, false, false},
      {"stage 6", 6, 0, 0, 0, true, true},
      {"a game of the week played", 9, 0, 1, 0, false, false},
      {"week 7 of 17", 9, 7, 0, 0, true, true},
      {"week 8 of 17, the middle", 9, 8, 0, 0, false, true},
      {"week 8 with a game played", 9, 8, 1, 0, false, false},
      {"No Retirement", 9, 0, 0, 1, false, true},
      {"no current week", 9, -1, 0, 0, true, true},
      {"no current week at stage 10", 10, -1, 0, 0, false, false},
  };
  for (const PermissionCase& c : cases) {
    // Every row needs a load of its own: a permission refused by one row would stay refused for
    // the rows after it, and their results must start from an unplayed schedule.
    reload();
    standAt(c.week, c.played);
    // Set after reload(), which puts the stage back to 9 and No Retirement to 0.
    CurrentLeague->Data()->stage = (uint8_t)c.stage;
    CurrentLeague->SetNoRetirement((uint8_t)c.noRetirement);
    FrontOfficeScreen();
    ASSERT_EQ(head(), kFrontOffice) << c.what;
    EXPECT_EQ(TradingAllowed(), c.trading) << c.what;
    EXPECT_EQ(SigningAllowed(), c.signing) << c.what;
    // Signing governs the free-agent button, while trading governs both the trades button and the
    // news list from which pending trades are opened.
    EXPECT_EQ(enabled(kFrontOffice, kOfficeFreeAgents), c.signing) << c.what;
    EXPECT_EQ(enabled(kOfficeNews, kOfficeNewsList), c.trading) << c.what;
    EXPECT_EQ(enabled(kFrontOffice, kOfficeTrades), c.trading) << c.what;
  }
}

// A refusal is latched. Stage 3 withdraws both permissions, and going back to stage 9 does not
// return them on the next entry; only unloading and loading the module does.
TEST_F(FrontOffice, AWithdrawnPermissionStaysForTheModulesLoad) {
  CurrentLeague->Data()->stage = 3;
  FrontOfficeScreen();
  EXPECT_FALSE(TradingAllowed());
  EXPECT_FALSE(SigningAllowed());
  CurrentLeague->Data()->stage = 9;
  // Leaving for the hub makes the next FrontOfficeScreen a second entry within the same load,
  // which is the case under test.
  TeamHubScreen();
  FrontOfficeScreen();
  EXPECT_FALSE(TradingAllowed()) << "a later entry that finds the rule passing does not set it again";
  EXPECT_FALSE(enabled(kFrontOffice, kOfficeFreeAgents));
  reload();
  FrontOfficeScreen();
  EXPECT_TRUE(TradingAllowed()) << "the next load starts allowed";
  EXPECT_TRUE(enabled(kFrontOffice, kOfficeFreeAgents));
}

TEST_F(FrontOffice, OpensOnTheNewsViewWithTheTabs) {
  FrontOfficeScreen();
  EXPECT_EQ(OpenOfficeView(), kViewNews);
  ASSERT_NE(requester(kOfficePanel), nullptr);
  ASSERT_NE(requester(kOfficeNews), nullptr);
  EXPECT_TRUE(requester(kOfficeNews)->isVisible());
  EXPECT_EQ(textOf(kOfficePanel, kOfficeTeamName),
            std::string(CurrentTeam->GetCity()) + " " + CurrentTeam->GetNickname());
  EXPECT_TRUE(gadgetOf(kFrontOffice, 8)->getFlagsWord() & kGadToggledOn) << "the own tab shows selected";
  // The whole list is compared, so a button too many fails as much as one too few. The parentheses
  // around the vector keep the commas in its braces from splitting the macro's arguments.
  EXPECT_EQ(enabledButtons(requester(kFrontOffice)), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 12, 34, 35, 36}));
  click(kFrontOffice, 10);
  EXPECT_EQ(enabledButtons(requester(kOfficeLeagueJump)), (std::vector<int>{1, 2, 3, 4, 5, 6, 13, 600}));
  // Gadget 600 only closes the league jump popup; gadget 7 of the office, clicked next, is the one
  // that leaves for the team hub.
  click(kOfficeLeagueJump, 600);
  EXPECT_TRUE(requester(kOfficeLeagueJump)->isHidden());
  click(kFrontOffice, 7);
  EXPECT_EQ(head(), kTeamHub);
}

// Stage and week would allow both actions here, so the disabled gadgets come from the team's
// control alone. The proposal is made while the team is still human, so that the list has a row to
// show.
TEST_F(FrontOffice, AComputerRunTeamGetsNoButtonsButItsNews) {
  propose(1, 2);
  CurrentTeam->SetControl(0);
  FrontOfficeScreen();
  EXPECT_FALSE(enabled(kFrontOffice, kOfficeTrades));
  EXPECT_FALSE(enabled(kFrontOffice, kOfficeFreeAgents));
  EXPECT_FALSE(enabled(kOfficeNews, kOfficeNewsList));
  EXPECT_GE(listOf(kOfficeNews, kOfficeNewsList)->getCount(), 1) << "the rows are still shown";
}

// Follows a trade that team 1 itself proposed from the news row to the popup and out again. The
// count is taken from the league as well as from the list, so a row that vanished only on screen
// would not pass.
TEST_F(FrontOffice, AnOwnProposalShowsItsWithdrawChainAndWithdrawingDropsIt) {
  propose(1, 2);
  ASSERT_EQ(proposedTrades(), 1);
  FrontOfficeScreen();
  CListGadget* news = listOf(kOfficeNews, kOfficeNewsList);
  ASSERT_GE(news->getCount(), 1);
  ASSERT_NE(OfficeTeamNews()->GetTrade(0), nullptr);
  char text[256];
  ASSERT_NE(OfficeTeamNews()->GetItemText(text, sizeof text, 0), nullptr);
  EXPECT_NE(std::string(text).find("Proposed"), std::string::npos) << text;
  // The row is selected first and the double-click function called afterwards, standing in for a
  // real double click on that row.
  news->setCurSel(0);
  news->getDblClickFunc()(0, 0, 0, 0);
  CRequester* popup = requester(kPendingTrade);
  ASSERT_TRUE(popup && popup->isVisible());
  // Gadgets 46 and 47 belong to the side that made the proposal, 45 and 20 to the side that
  // received it. Both groups are checked, since the popup has to show one and hide the other.
  EXPECT_TRUE(gadgetOf(kPendingTrade, 46)->isVisible());
  EXPECT_TRUE(gadgetOf(kPendingTrade, 47)->isVisible());
  EXPECT_FALSE(gadgetOf(kPendingTrade, 45)->isVisible());
  EXPECT_FALSE(gadgetOf(kPendingTrade, 20)->isVisible());
  EXPECT_EQ(listOf(kPendingTrade, 2)->getCount(), 1) << "the proposing side's player";
  EXPECT_EQ(listOf(kPendingTrade, 11)->getCount(), 1) << "the other side's player";
  EXPECT_NE(textOf(kPendingTrade, 1).find(CurrentTeam->GetAbbreviation()), std::string::npos) << textOf(kPendingTrade, 1);
  // Gadget 47 withdraws the proposal, closes the popup and refreshes the news list behind it.
  popup->getHandleFunc()(47);
  EXPECT_TRUE(popup->isHidden());
  EXPECT_EQ(proposedTrades(), 0);
  EXPECT_EQ(listOf(kOfficeNews, kOfficeNewsList)->getCount(), 0) << "a withdrawn trade is no longer listed";
}

// The mirror of the withdraw test: team 2 proposes to team 1, so the popup must show 45, 20 and 21
// and hide 46 and 47. Here 20 accepts and 21 rejects.
TEST_F(FrontOffice, AnOfferToTheUserShowsAcceptAndReject) {
  propose(2, 1);
  FrontOfficeScreen();
  CListGadget* news = listOf(kOfficeNews, kOfficeNewsList);
  ASSERT_GE(news->getCount(), 1);
  news->setCurSel(0);
  news->getDblClickFunc()(0, 0, 0, 0);
  ASSERT_TRUE(requester(kPendingTrade) && requester(kPendingTrade)->isVisible());
  EXPECT_TRUE(gadgetOf(kPendingTrade, 45)->isVisible());
  EXPECT_TRUE(gadgetOf(kPendingTrade, 20)->isVisible());
  EXPECT_TRUE(gadgetOf(kPendingTrade, 21)->isVisible());
  EXPECT_FALSE(gadgetOf(kPendingTrade, 46)->isVisible());
  EXPECT_FALSE(gadgetOf(kPendingTrade, 47)->isVisible());
  requester(kPendingTrade)->getHandleFunc()(21);
  EXPECT_EQ(proposedTrades(), 0) << "rejected";
}

// Uses one trade going out and one coming in, so the news frame covers both directions. Each
// comparison follows a full redraw, because it looks at the presented frame and not at the
// gadgets' state.
TEST_F(FrontOffice, TheNewsViewWithAPendingTrade) {
  propose(1, 2);
  propose(3, 1);
  FrontOfficeScreen();
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_news"));
  CListGadget* news = listOf(kOfficeNews, kOfficeNewsList);
  news->setCurSel(1);
  news->getDblClickFunc()(0, 0, 0, 0);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_pending_offer"));
}

TEST_F(FrontOffice, AnAcceptTheCheckRefusesLeavesTheTradeProposed) {
  propose(2, 1);
  auto saved = CheckProposal;
  // CheckProposal is a replaceable function pointer, and this lambda fits it because it captures
  // nothing. It is swapped in after propose(), so the proposal still goes through the usual check,
  // and the accept alone meets the refusal of 1. EXPECT is used inside because ASSERT cannot
  // return from a function that has a value to give.
  CheckProposal = [](int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t mode) -> int32_t {
    EXPECT_EQ(mode, 2);
    return 1;
  };
  FrontOfficeScreen();
  CListGadget* news = listOf(kOfficeNews, kOfficeNewsList);
  news->setCurSel(0);
  news->getDblClickFunc()(0, 0, 0, 0);
  ASSERT_NE(requester(kPendingTrade), nullptr);
  requester(kPendingTrade)->getHandleFunc()(20);
  // Put back as soon as the accept is done, since the pointer is global and would otherwise reach
  // the tests that run later.
  CheckProposal = saved;
  EXPECT_TRUE(requester(kPendingTrade)->isHidden()) << "the popup closes";
  ASSERT_NE(requester(kRefusedOnePopup), nullptr);
  EXPECT_TRUE(requester(kRefusedOnePopup)->isVisible());
  EXPECT_EQ(proposedTrades(), 1) << "still proposed";
  ASSERT_NE(OfficeTeamNews(), nullptr);
  // The office's own copy of the news must agree with the league's, so a refused accept may not
  // mark the trade in memory either.
  EXPECT_EQ(OfficeTeamNews()->GetTrade(0)->GetState(), kTradeProposed);
}

// With no trade proposed, row 0 has nothing to open, and -1 and 99 lie outside the list. The popup
// must not even be created, hence the check for null and not for hidden.
TEST_F(FrontOffice, ARowWithoutAPendingTradeOpensNothing) {
  FrontOfficeScreen();
  NewsRowPicked(0);
  NewsRowPicked(-1);
  NewsRowPicked(99);
  EXPECT_EQ(requester(kPendingTrade), nullptr);
}

// Refusal codes 1 and 2 each have a popup. Codes 3 and 4 have none, which shows in the popup of
// code 2 staying the top requester after both calls.
TEST_F(FrontOffice, RefusalsAndResultsOpenTheirPopups) {
  FrontOfficeScreen();
  ShowTradeRefusal(1);
  ASSERT_NE(requester(kRefusedOnePopup), nullptr);
  EXPECT_TRUE(requester(kRefusedOnePopup)->isVisible());
  requester(kRefusedOnePopup)->getHandleFunc()(1);
  EXPECT_TRUE(requester(kRefusedOnePopup)->isHidden());
  ShowTradeRefusal(2);
  ASSERT_NE(requester(kRefusedTwoPopup), nullptr);
  requester(kRefusedTwoPopup)->getHandleFunc()(1);
  for (int code : {3, 4}) {
    ShowTradeRefusal(code);
    EXPECT_EQ(top()->getId(), kRefusedTwoPopup) << code << ": no popup of its own";
  }
  ShowTradeResult(kTradeProposedPopup);
  ASSERT_TRUE(requester(kTradeProposedPopup)->isVisible());
  requester(kTradeProposedPopup)->getHandleFunc()(1);
  EXPECT_TRUE(requester(kTradeProposedPopup)->isHidden());
  EXPECT_EQ(OpenOfficeView(), kViewNews) << "any gadget leads to the news";
}

// ---- free agents ----

class FreeAgents : public FrontOffice {
 protected:
  // Goes in through the real button, so it needs the signing permission and a human team. A failed
  // ASSERT ends only this helper, not the test that called it.
  void open() {
    FrontOfficeScreen();
    ASSERT_TRUE(enabled(kFrontOffice, kOfficeFreeAgents));
    click(kFrontOffice, kOfficeFreeAgents);
    ASSERT_EQ(OpenOfficeView(), kViewFreeAgents);
    ASSERT_TRUE(requester(kFreeAgents) && requester(kFreeAgents)->isVisible());
  }
  // Does what a user's pick does: selects row s of list 64, then tells the handler that 64 was
  // used. Section 0 holds position 0, section 1 positions 1 and 2, section 2 positions 3 and 4,
  // and section 3 positions 5 to 7.
  void pickSection(int s) {
    CListGadget* sections = listOf(kFreeAgents, 64);
    sections->setCurSel(s);
    requester(kFreeAgents)->getHandleFunc()(64);
  }
  // Each row carries its player as item data, so this returns the players in the order shown. The
  // pointers are not owned here, and a column that does not exist gives an empty vector.
  std::vector<RosPlayer*> rows(int column = 19) {
    std::vector<RosPlayer*> out;
    CListGadget* l = listOf(kFreeAgents, column);
    for (int i = 0; l && i < l->getCount(); ++i) out.push_back(static_cast<RosPlayer*>(l->getItemData(i)));
    return out;
  }
  PlayerPool* pool() { return CurrentLeague->GetPlayerPool(2, 1); }
  // Takes every free agent of the position out of the pool and its lists.
  void removePosition(int code) {
    // Players are collected first and removed in a second pass, because removing them during the
    // walk would disturb the pool's current position. The do loop runs only if start() finds a
    // first player.
    std::vector<RosPlayer*> gone;
    PlayerPool* p = pool();
    if (p->start() == kListOk) do
        if (p->get()->GetPosition() == code) gone.push_back(p->get());
      while (p->fwd() == kListOk);
    for (RosPlayer* r : gone) {
      // He is unlinked from the nine position lists before the pool lets him go, so that no list
      // still links to a removed player. Trying each list spares the test from knowing which ones
      // hold him.
      for (int s = 0; s < 9; ++s) UnlinkFromList(CurrentLeague->GetPoolPositionList(s), r);
      p->Remove(r);
    }
    ASSERT_EQ(CountPlayersAtPosition(p, code, nullptr), 0);
  }
};

// Position code 0 is the quarterback. At least two rows are required, as the order check compares
// neighbours and would pass on a single row without testing anything.
TEST_F(FreeAgents, OpensOnTheQuarterbacksByOverall) {
  open();
  EXPECT_EQ(FreeAgentSection(), 0);
  EXPECT_EQ(textOf(kFreeAgents, 1), "QB");
  EXPECT_TRUE(listOf(kFreeAgents, 64)->isHidden());
  std::vector<RosPlayer*> qbs = rows();
  ASSERT_GE(qbs.size(), 2u);
  for (RosPlayer* p : qbs) EXPECT_EQ(p->GetPosition(), 0);
  for (size_t i = 1; i < qbs.size(); ++i)
    EXPECT_GE(qbs[i - 1]->GetOverall(kDefaultPositionWeights), qbs[i]->GetOverall(kDefaultPositionWeights)) << i;
  // The columns stay in step.
  EXPECT_EQ(rows(17), qbs);
  EXPECT_EQ(rows(29), qbs);
  char name[80];
  std::snprintf(name, sizeof name, "%s, %s", qbs[0]->GetLastName(), qbs[0]->GetFirstName());
  CListGadget* names = listOf(kFreeAgents, 19);
  // The list builds its text on demand from the row's player, so the test asks the column's own
  // function for the text of row 0.
  EXPECT_STREQ(names->getGetFunc()(names, 0, qbs[0]), name);
}

TEST_F(FreeAgents, TheFreeAgentsFrame) {
  open();
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_free_agents"));
}

TEST_F(FreeAgents, AMissingPositionIsMadeAndSectionsShowEveryPosition) {
  open();
  // Emptied after the view has opened, so it is the pick of section 2 that has to notice the gap
  // and make a player.
  removePosition(3);
  pickSection(2);
  EXPECT_EQ(textOf(kFreeAgents, 1), "REC");
  std::vector<int> positions;
  for (RosPlayer* p : rows()) positions.push_back(p->GetPosition());
  EXPECT_NE(std::find(positions.begin(), positions.end(), 3), positions.end()) << "a tight end was made";
  EXPECT_NE(std::find(positions.begin(), positions.end(), 4), positions.end());
  // The sections next to the receivers are checked for every position they cover, with nothing
  // removed beforehand. Only presence matters here, not the number of players or their order.
  for (int s : {1, 3}) {
    pickSection(s);
    std::vector<int> seen;
    for (RosPlayer* p : rows()) seen.push_back(p->GetPosition());
    const std::vector<int> want = s == 1 ? std::vector<int>{1, 2} : std::vector<int>{5, 6, 7};
    for (int code : want) EXPECT_NE(std::find(seen.begin(), seen.end(), code), seen.end()) << s << " " << code;
  }
}

TEST_F(FreeAgents, AFullStockLeavesThePositionEmpty) {
  open();
  // Both positions of the section are emptied, so that a player left in one of them cannot hide
  // that the other stayed empty.
  removePosition(3);
  removePosition(4);
  const uint16_t next = CurrentLeague->Data()->nextPlayerId;
  // At the limit no further id can be given out, so no player can be made. The old value is put
  // back before the second pick, which then makes one player for position 3 and one for 4, two
  // rows in all.
  CurrentLeague->Data()->nextPlayerId = kPlayerIdLimit;
  pickSection(2);
  EXPECT_TRUE(rows().empty()) << "nobody could be made, and nobody is shown";
  CurrentLeague->Data()->nextPlayerId = next;
  pickSection(2);
  std::vector<int> positions;
  for (RosPlayer* p : rows()) positions.push_back(p->GetPosition());
  EXPECT_EQ(positions.size(), 2u) << "with room again, one of each is made";
}

TEST_F(FreeAgents, SpeedAloneOrdersBySpeedTiesByOverall) {
  open();
  CGadget* speed = gadgetOf(kFreeAgents, 8);
  // The handler is called directly, so the toggle that a click would have flipped is set by hand
  // first.
  speed->setFlags(kGadToggledOn, 1);
  requester(kFreeAgents)->getHandleFunc()(8);
  std::vector<RosPlayer*> qbs = rows();
  ASSERT_GE(qbs.size(), 2u);
  for (size_t i = 1; i < qbs.size(); ++i) {
    EXPECT_GE(qbs[i - 1]->GetRating(6), qbs[i]->GetRating(6)) << i;
    // Overall counts only between equal speeds: with speeds 80 and 80 the better overall must come
    // first, while 81 ahead of 80 says nothing about overall.
    if (qbs[i - 1]->GetRating(6) == qbs[i]->GetRating(6)) {
      EXPECT_GE(qbs[i - 1]->GetOverall(), qbs[i]->GetOverall()) << i; }
  }
  // With speed switched off, the list must return to the order it opened with, by overall under
  // the default position weights.
  speed->setFlags(kGadToggledOn, 0);
  requester(kFreeAgents)->getHandleFunc()(8);
  qbs = rows();
  for (size_t i = 1; i < qbs.size(); ++i)
    EXPECT_GE(qbs[i - 1]->GetOverall(kDefaultPositionWeights), qbs[i]->GetOverall(kDefaultPositionWeights)) << i;
}

TEST_F(FreeAgents, SigningMovesTheFirstRowOntoTheRoster) {
  open();
  std::vector<RosPlayer*> qbs = rows();
  ASSERT_FALSE(qbs.empty());
  // The id is kept because signing takes the player out of the pool; the later checks look him up
  // by id and not through the old pointer.
  const uint16_t id = qbs[0]->GetId();
  listOf(kFreeAgents, 19)->setCurSel(0);
  requester(kFreeAgents)->getHandleFunc()(30);
  Roster* roster = CurrentLeague->LoadRoster(CurrentTeam);
  EXPECT_NE(roster->GetPlayer(id), nullptr) << "on the team's roster";
  EXPECT_EQ(pool()->Find(id), nullptr) << "no longer a free agent";
  for (RosPlayer* p : rows()) EXPECT_NE(p->GetId(), id) << "gone from the list";
  // The league read again: on the roster, no longer in the pool's file.
  League again(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  // The team is looked up by id because CurrentTeam belongs to the other League object. Finding
  // him through this second object shows that the signing reached the files and not just memory.
  EXPECT_NE(again.LoadRoster(again.GetTeam(CurrentTeam->GetId()))->GetPlayer(id), nullptr);
  PlayerPool* agents = again.GetPlayerPool(2, 0);
  ASSERT_NE(agents, nullptr);
  EXPECT_EQ(agents->Find(id), nullptr) << "the pool was written without him";
}

// Fills the places with roster status 0 that a quarterback can take, then signs one more through
// the screen. He must land in a place with another status, without the roster-full question.
TEST_F(FreeAgents, AFullSectionSignsIntoAnotherOpenPlace) {
  open();
  Roster* roster = CurrentLeague->LoadRoster(CurrentTeam);
  // The quarterbacks' section filled first.
  RosPlayer* qb = rows()[0];
  while (RosPlayer* place = roster->FindOpenSlot(qb)) {
    // FindOpenSlot offers a place outside the section only in this test's final state, so the
    // first nonzero status marks the section as full. A null result ends the loop too, and the
    // ASSERT after it tells the two apart.
    if (place->GetRosterStatus() != 0) break;
    const uint16_t agent[3] = {qb->GetId(), 0, 0};
    const uint16_t slot[3] = {place->GetId(), 0, 0};
    ASSERT_NE(CurrentLeague->DoTrade(0, agent, CurrentTeam->GetId(), slot, 1), 0);
    // DoTrade goes past the screen, so the list would still show the player just signed. Refilling
    // it makes row 0 the next free agent.
    RefillFreeAgentList();
    ASSERT_FALSE(rows().empty());
    qb = rows()[0];
  }
  ASSERT_NE(roster->FindOpenSlot(qb), nullptr) << "a reserve or other place is open";
  listOf(kFreeAgents, 19)->setCurSel(0);
  requester(kFreeAgents)->getHandleFunc()(30);
  RosPlayer* signed_ = roster->GetPlayer(qb->GetId());
  ASSERT_NE(signed_, nullptr);
  EXPECT_NE(signed_->GetRosterStatus(), 0) << "outside the full section";
  EXPECT_EQ(PendingFreeAgent, 0);
}

// When no place is open, signing must not drop the request: the question opens, the player stays
// in the pool and his id is kept in PendingFreeAgent.
TEST_F(FreeAgents, AFullRosterOpensTheQuestionAndRemembersHim) {
  open();
  Roster* roster = CurrentLeague->LoadRoster(CurrentTeam);
  // Every open place taken by an id of its own.
  for (int i = 0; i < kFirstInjuredSlot; ++i)
    if (roster->Data()->slots[i].id == 0) roster->Data()->slots[i].id = (uint16_t)(30000 + i);
  RosPlayer* qb = rows()[0];
  // Confirms that the made-up ids really close the roster for this player; slots from
  // kFirstInjuredSlot on were left as they are.
  ASSERT_EQ(roster->FindOpenSlot(qb), nullptr);
  const uint16_t id = qb->GetId();
  listOf(kFreeAgents, 19)->setCurSel(0);
  requester(kFreeAgents)->getHandleFunc()(30);
  EXPECT_EQ(PendingFreeAgent, id);
  ASSERT_NE(requester(kRosterFull), nullptr);
  EXPECT_TRUE(requester(kRosterFull)->isVisible());
  EXPECT_TRUE(enabled(kRosterFull, 35));
  EXPECT_NE(pool()->Find(id), nullptr) << "still a free agent";
  requester(kRosterFull)->getHandleFunc()(36);
  EXPECT_TRUE(requester(kRosterFull)->isHidden());
  // Again; now 35 leads to the roster screen, the free agent still waiting.
  requester(kFreeAgents)->getHandleFunc()(30);
  ASSERT_TRUE(requester(kRosterFull)->isVisible());
  // The row is still selected from before, so the second press of 30 asks the same question.
  // Gadget 36 only closed it, while 35 moves on to screen 550 with the id still pending.
  requester(kRosterFull)->getHandleFunc()(35);
  EXPECT_EQ(head(), 550);
  EXPECT_EQ(PendingFreeAgent, id);
}

// A selection of -1 means no row, and the sign button must then leave the list at its old length.
TEST_F(FreeAgents, NoSelectedRowSignsNobody) {
  open();
  const int before = (int)rows().size();
  listOf(kFreeAgents, 19)->setCurSel(-1);
  requester(kFreeAgents)->getHandleFunc()(30);
  EXPECT_EQ((int)rows().size(), before);
}

// The free-agent view is meant for a human team, so choosing a computer-run one from the team
// panel has to change CurrentTeam and also switch the view to the news.
TEST_F(FreeAgents, AComputerRunTeamFromTheChooserLeavesForTheNews) {
  open();
  Team* other = CurrentLeague->GetTeam(2);
  other->SetControl(0);
  click(kOfficePanel, kOfficeTeamName);
  CListGadget* list = listOf(kOfficeTeamChooser, 1);
  ASSERT_NE(list, nullptr);
  // The chooser's rows carry Team pointers, so the team is found by its item data and the test
  // does not depend on the list's order.
  for (int i = 0; i < list->getCount(); ++i)
    if (static_cast<Team*>(list->getItemData(i)) == other) list->setCurSel(i);
  requester(kOfficeTeamChooser)->getHandleFunc()(1);
  EXPECT_EQ(CurrentTeam, other);
  EXPECT_EQ(OpenOfficeView(), kViewNews);
}

}  // namespace
