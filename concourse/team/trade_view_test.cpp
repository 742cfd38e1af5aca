// The front office's trade and offer views on the shipped league, team 1
// run by a human: the list by position group, the trading block, the
// wanted sections of popup 650, the offers of the other teams and the
// proposal of one with the league's check and answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "team/front_office.h"
#include "team/player_lists.h"
#include "team/trade_view.h"
#include "team/transfers.h"

using frontendtest::Concourse;

namespace {

// Gives each test a running module, a quick start league and team 1 under human control, and
// helpers that drive the requesters through their own handlers and callbacks, as the user's clicks
// would.
class Trades : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    CurrentLeague->GetSchedule()->FindCurrentWeek();
    // The stage is set so that trading is open; open() asserts that the trades button is enabled.
    CurrentLeague->Data()->stage = 9;
    CurrentLeague->SetNoRetirement(0);
    CurrentTeam = CurrentLeague->GetTeam(1);
    // teamChosen keeps the trade view only for a team with control 1.
    CurrentTeam->SetControl(1);
  }
  void TearDown() override {
    // Both hooks are globals, so a replacement left in place would reach the tests that follow.
    CheckProposal = savedCheck;
    SubmitProposal = savedSubmit;
    Concourse::TearDown();
  }
  void open() {
    FrontOfficeScreen();
    ASSERT_TRUE(gadgetOf(kFrontOffice, kOfficeTrades)->isEnabled());
    click(kFrontOffice, kOfficeTrades);
    ASSERT_EQ(OpenOfficeView(), kViewTrades);
    ASSERT_TRUE(requester(kTradeRoster) && requester(kTradeRoster)->isVisible());
    ASSERT_TRUE(requester(kTradingBlock) && requester(kTradingBlock)->isVisible());
  }
  CListGadget* listOf(int r, int g) { return dynamic_cast<CListGadget*>(gadgetOf(r, g)); }
  // Read from the first column, whose rows hold the player pointers themselves.
  std::vector<RosPlayer*> shown() {
    std::vector<RosPlayer*> out;
    CListGadget* l = listOf(kTradeRoster, 108);
    for (int i = 0; l && i < l->getCount(); ++i) out.push_back(static_cast<RosPlayer*>(l->getItemData(i)));
    return out;
  }
  // A double click on the list's row.
  void doubleClick(int row) {
    CListGadget* l = listOf(kTradeRoster, 108);
    // The row is selected in 108 because that is the column PutSelectedOnBlock reads.
    l->setCurSel(row);
    l->getDblClickFunc()(0, 0, 0, 0);
  }
  bool toggled(int gadget) { return gadgetOf(kWantedSections, gadget)->getFlagsWord() & kGadToggledOn; }
  bool enabled(int r, int gadget) { return gadgetOf(r, gadget)->isEnabled(); }
  // A press of a toggle of popup 650 as the toolkit gives it.
  void press(int gadget) {
    CGadget* g = gadgetOf(kWantedSections, gadget);
    // The flag is flipped before the handler is called, since applySectionRule looks at the state
    // after the press.
    g->setFlags(kGadToggledOn, toggled(gadget) ? 0 : 1);
    requester(kWantedSections)->getHandleFunc()(gadget);
  }
  void pickFilter(int list, int row) {
    // The handler reads the row from the list's selection, so that has to be set first.
    listOf(kTradeRoster, list)->setCurSel(row);
    requester(kTradeRoster)->getHandleFunc()(list);
  }
  // The first n players of the list on the block, popup 650 open.
  void blockAndFind(int n = 3) {
    for (int i = 0; i < n; ++i) doubleClick(i);
    ASSERT_EQ(TradingBlockCount(), n);
    // The popup opens with the sections of these players already chosen; tests wanting a known
    // state must clear them.
    requester(kTradingBlock)->getHandleFunc()(kFindOffers);
    ASSERT_TRUE(requester(kWantedSections) && requester(kWantedSections)->isVisible());
  }
  void blockThreeAndFind() { blockAndFind(3); }
  // Only these sections chosen in popup 650, then accepted: the offers found.
  void wantAndAccept(std::vector<int> gadgets) {
    // Clears what the popup chose from the block's players. Left on, those sections would be added
    // to the wanted ones and could use up the three allowed.
    if (toggled(3)) press(3);
    for (int g : {4, 5, 6, 7, 10, 9, 8, 12, 11})
      if (toggled(g)) press(g);
    for (int g : gadgets) press(g);
    requester(kWantedSections)->getHandleFunc()(1);
  }
  // One player on the block, the backs and receivers wanted for him.
  void offersForOne() {
    blockAndFind(1);
    wantAndAccept({5, 6});
    ASSERT_NE(OfficeOffers(), nullptr);
    ASSERT_GT(OfficeOffers()->GetCount(), 0);
  }
  // The first active quarterback swapped into an open injured-reserve
  // slot; returns him.
  RosPlayer* qbOntoInjuredReserve() {
    // Call this before open(), which collects the players for the lists. Null when the roster has
    // no active quarterback or no free injured slot.
    Roster* r = CurrentLeague->LoadRoster(CurrentTeam);
    int qb = -1, ir = -1;
    for (int i = 0; i < kRosterSlots; ++i) {
      RosterSlot& s = r->Data()->slots[i];
      if (qb < 0 && i < kFirstReserveSlot && s.id && s.player && s.player->GetPosition() == 0) qb = i;
      if (ir < 0 && i >= kFirstInjuredSlot && s.id == 0) ir = i;
    }
    if (qb < 0 || ir < 0) return nullptr;
    // Player and id change places with the empty slot, so the roster neither gains nor loses
    // anyone.
    std::swap(r->Data()->slots[qb], r->Data()->slots[ir]);
    RosPlayer* p = r->Data()->slots[ir].player;
    // Status 11 lies outside 0 to 8, so popup 650 finds no section for him.
    p->SetRosterStatus(11);
    return p;
  }
  // Initialised when the fixture is built, before a test can replace the hooks.
  decltype(CheckProposal) savedCheck = CheckProposal;
  decltype(SubmitProposal) savedSubmit = SubmitProposal;
};

// Indexed by section, giving its toggle in popup 650: section 4 is gadget 10 and section 6 is
// gadget 8.
const int kSectionGadgets[9] = {4, 5, 6, 7, 10, 9, 8, 12, 11};

TEST_F(Trades, OpensOnTheOffenceWithKickersAndAnEmptyBlock) {
  open();
  EXPECT_EQ(TradeListFilter(), 10);
  EXPECT_EQ(textOf(kTradeRoster, 2), "  Offense");
  EXPECT_EQ(textOf(kTradeRoster, 100), "  All");
  // Gadgets 122 and 123 are the side and group lists, hidden until their toggle is pressed.
  EXPECT_TRUE(gadgetOf(kTradeRoster, 122)->isHidden());
  EXPECT_TRUE(gadgetOf(kTradeRoster, 123)->isHidden());
  EXPECT_EQ(TradingBlockCount(), 0);
  bool kicker = false, punter = false;
  for (RosPlayer* p : shown()) {
    // Gathers over the whole list: one player in position 13 is enough to set it.
    kicker |= p->GetPosition() == 13;
    punter |= p->GetPosition() == 14;
  }
  EXPECT_TRUE(kicker) << "kickers with the offence";
  EXPECT_FALSE(punter);
  pickFilter(122, 1);
  EXPECT_EQ(TradeListFilter(), 20);
  EXPECT_EQ(textOf(kTradeRoster, 2), "  Defense");
  // Both start again, or the kicker found under the offence would still count.
  kicker = punter = false;
  for (RosPlayer* p : shown()) {
    kicker |= p->GetPosition() == 13;
    punter |= p->GetPosition() == 14;
  }
  EXPECT_TRUE(punter) << "punters with the defence";
  EXPECT_FALSE(kicker);
  // Row 2 of the defence's groups gives 20 + 2 = 22.
  pickFilter(123, 2);
  EXPECT_EQ(TradeListFilter(), 22);
  EXPECT_EQ(textOf(kTradeRoster, 100), "  LB");
  for (RosPlayer* p : shown()) EXPECT_EQ(p->GetPosition(), 10);
  // Row 2 of the side list is the injured, code 50.
  pickFilter(122, 2);
  EXPECT_EQ(TradeListFilter(), 50);
  EXPECT_EQ(listOf(kTradeRoster, 123)->getCount(), 0) << "the injured have no groups";
}

TEST_F(Trades, InjuredReserveShowsThePositionAlone) {
  // Moved before the view opens, so that the lists are filled from the changed roster.
  RosPlayer* qb = qbOntoInjuredReserve();
  ASSERT_NE(qb, nullptr);
  open();
  pickFilter(122, 2);
  bool found = false;
  CListGadget* positions = listOf(kTradeRoster, 108);
  for (int i = 0; i < positions->getCount(); ++i)
    if (positions->getItemData(i) == qb) {
      found = true;
      // Asks the column for its text through the function it draws with, so this is what the user
      // sees.
      EXPECT_STREQ(positions->getGetFunc()(positions, i, qb), "QB");
    }
  EXPECT_TRUE(found);
}

TEST_F(Trades, TheBlockTakesThreeDifferentPlayers) {
  open();
  ASSERT_GE(shown().size(), 5u);
  doubleClick(0);
  // The second click finds the same pointer on the block and adds nothing.
  doubleClick(0);
  EXPECT_EQ(TradingBlockCount(), 1) << "the same player twice";
  doubleClick(1);
  doubleClick(2);
  doubleClick(3);
  EXPECT_EQ(TradingBlockCount(), 3) << "a fourth";
  // The block keeps the order in which the players were put on it.
  EXPECT_EQ(TradingBlockPlayer(0), shown()[0]);
  EXPECT_EQ(TradingBlockPlayer(2), shown()[2]);
  // A row the list no longer holds passes no player.
  CListGadget* l = listOf(kTradeRoster, 108);
  requester(kTradingBlock)->getHandleFunc()(kEmptyBlock);
  EXPECT_EQ(TradingBlockCount(), 0);
  l->setCurSel(l->getCount() + 5);
  l->getDblClickFunc()(0, 0, 0, 0);
  EXPECT_EQ(TradingBlockCount(), 0);
}

TEST_F(Trades, RemovingTheSelectedRowKeepsTheColumnsInStep) {
  open();
  doubleClick(0);
  doubleClick(1);
  doubleClick(2);
  RosPlayer* third = TradingBlockPlayer(2);
  // Picked in the third column, not the first: the handler has to carry the selection to the other
  // twelve before the removal.
  listOf(kTradingBlock, 142)->setCurSel(1);
  requester(kTradingBlock)->getHandleFunc()(142);
  requester(kTradingBlock)->getHandleFunc()(kRemoveFromBlock);
  ASSERT_EQ(TradingBlockCount(), 2);
  // The player from row 2 has moved up into the freed row 1.
  EXPECT_EQ(TradingBlockPlayer(1), third);
  // One column keeping its row would show another player's data beside the rest.
  for (int n = 140; n <= 152; ++n) EXPECT_EQ(listOf(kTradingBlock, n)->getCount(), 2) << n;
}

TEST_F(Trades, FindingWithAnEmptyBlockOpensNothing) {
  open();
  requester(kTradingBlock)->getHandleFunc()(kFindOffers);
  EXPECT_EQ(requester(kWantedSections), nullptr);
  // The team is entered before the block is looked at, so it is there even though no popup opened.
  EXPECT_EQ(OfficeTradeSlots().GetTeam(), CurrentTeam->GetId());
  EXPECT_EQ(OfficeTradeSlots().GetPlayer(0), nullptr);
}

TEST_F(Trades, TheWantedSectionRules) {
  open();
  blockThreeAndFind();
  // Starts from nothing chosen, whatever the block's players had selected.
  if (toggled(3)) press(3);
  for (int g : kSectionGadgets)
    if (toggled(g)) press(g);
  for (int g : kSectionGadgets) EXPECT_FALSE(toggled(g));
  press(4);
  press(5);
  press(6);
  // The third choice has disabled the six others, while the chosen three stay enabled so that they
  // can be cleared.
  for (int g : kSectionGadgets) EXPECT_EQ(enabled(kWantedSections, g), g == 4 || g == 5 || g == 6) << g;
  // This press turns 5 off again.
  press(5);
  for (int g : kSectionGadgets) EXPECT_TRUE(enabled(kWantedSections, g)) << "clearing one enables all: " << g;
  press(3);
  EXPECT_TRUE(toggled(3));
  for (int g : kSectionGadgets) EXPECT_FALSE(toggled(g)) << "any clears the sections: " << g;
  press(7);
  EXPECT_FALSE(toggled(3)) << "a section clears any";
  EXPECT_TRUE(toggled(7));
}

TEST_F(Trades, AcceptingWithAnyOrNoneWantsNoSection) {
  // Two passes, first with nothing chosen and then with "any"; both must leave three times -1.
  for (int any = 0; any < 2; ++any) {
    open();
    blockThreeAndFind();
    for (int g : kSectionGadgets)
      if (toggled(g)) press(g);
    if (any) press(3);
    requester(kWantedSections)->getHandleFunc()(1);
    EXPECT_EQ(OpenOfficeView(), kViewOffers) << any;
    // Read from side A, because the slots are cleared once the search is done.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(OfficeSideA().values[k], -1) << any << " " << k;
    // Back to the trade view for the next pass; its opening frees these offers.
    click(kFrontOffice, kOfficeTrades);
  }
}

// "Any" wants every section: one player on the block draws offers of
// players from more sections than three named ones could reach.
TEST_F(Trades, AnyFindsOffersFromEverySection) {
  open();
  blockAndFind(1);
  for (int g : kSectionGadgets)
    if (toggled(g)) press(g);
  // Pressed only when off, as a press on a lit toggle would turn it off.
  if (!toggled(3)) press(3);
  requester(kWantedSections)->getHandleFunc()(1);
  ASSERT_NE(OfficeOffers(), nullptr);
  ASSERT_GT(OfficeOffers()->GetCount(), 0) << "Any found no offer";
  std::set<int> groups;
  for (int i = 0; i < OfficeOffers()->GetCount(); ++i) {
    TradeOffer o;
    ASSERT_TRUE(OfficeOffers()->GetOffer(i, &o));
    // The first player of each offer is enough: the set holds each section once, and a count of
    // four already goes beyond what three named sections give.
    if (o.players[0]) groups.insert(SectionForPosition(o.players[0]->GetPosition()));
  }
  EXPECT_GT(groups.size(), 3u) << "the offers of every section";
}

TEST_F(Trades, SectionsAreStoredInTheGadgetOrder) {
  open();
  blockThreeAndFind();
  for (int g : kSectionGadgets)
    if (toggled(g)) press(g);
  press(8);   // DB, section 6
  press(10);  // DL, section 4
  press(4);   // QB, section 0
  // Accepting reads gadgets 4, 10, 8 in that order, so 0, 4, 6 are stored although they were
  // pressed the other way round.
  requester(kWantedSections)->getHandleFunc()(1);
  EXPECT_EQ(OfficeSideA().values[0], 0);
  EXPECT_EQ(OfficeSideA().values[1], 4);
  EXPECT_EQ(OfficeSideA().values[2], 6);
}

TEST_F(Trades, ABlockPlayerWithoutASectionSelectsAny) {
  // His status of 11 is what has no toggle in the popup.
  ASSERT_NE(qbOntoInjuredReserve(), nullptr);
  open();
  pickFilter(122, 2);
  doubleClick(0);
  requester(kTradingBlock)->getHandleFunc()(kFindOffers);
  ASSERT_NE(requester(kWantedSections), nullptr);
  EXPECT_TRUE(toggled(3));
  for (int g : kSectionGadgets) EXPECT_FALSE(toggled(g));
}

TEST_F(Trades, OffersAreFoundAndTheOtherRostersLetGo) {
  open();
  offersForOne();
  ASSERT_NE(OfficeOfferTeams(), nullptr);
  // The teams are copied out first, since each team of the league is then looked up among them.
  std::vector<Team*> offering;
  if (OfficeOfferTeams()->start() == kListOk) do
      offering.push_back(OfficeOfferTeams()->get());
    while (OfficeOfferTeams()->fwd() == kListOk);
  for (Team* t : teams()) {
    if (t == CurrentTeam) continue;
    const bool offered = std::find(offering.begin(), offering.end(), t) != offering.end();
    Roster* r = t->GetRoster();
    // The players stay loaded for just the teams with an offer. A team without a roster counts as
    // not loaded.
    EXPECT_EQ(r && r->PlayersLoaded(), offered) << t->GetCity();
  }
  // Every offer's team is one of the offering teams, none the user's.
  for (int i = 0; i < OfficeOffers()->GetCount(); ++i) {
    TradeOffer o;
    ASSERT_TRUE(OfficeOffers()->GetOffer(i, &o));
    // The key of an offer is the id of the team making it.
    EXPECT_NE(o.key, CurrentTeam->GetId());
  }
  EXPECT_EQ(OpenOfficeView(), kViewOffers);
  EXPECT_EQ(listOf(kOfferList, kOffersList)->getCount(), OfficeOffers()->GetCount());
}

TEST_F(Trades, ALockedTeamStillOffers) {
  // With every other team locked, any offer found must come from a locked one.
  for (Team* t : teams())
    if (t != CurrentTeam) t->SetRosterLocked(1);
  open();
  blockAndFind(1);
  wantAndAccept({5, 6});
  EXPECT_GT(OfficeOffers()->GetCount(), 0) << "locked teams make offers without the check";
}

TEST_F(Trades, OffersOfALeagueLeftBehindAreFreedSafely) {
  open();
  offersForOne();
  // Another league made current, as the league menu's chooser does.
  delete CurrentLeague;
  CurrentLeague = nullptr;
  // The team went with its league, so this pointer has to be replaced as well.
  CurrentTeam = nullptr;
  EnsureQuickStartLeague();
  ASSERT_NE(CurrentLeague, nullptr);
  CurrentTeam = CurrentLeague->GetTeam(1);
  CurrentTeam->SetControl(1);
  CurrentLeague->Data()->stage = 9;
  // The list of offering teams still holds addresses from the deleted league; they are compared
  // with the new league's teams and not followed.
  FreeTradeOffers();
  EXPECT_EQ(OfficeOffers(), nullptr);
  EXPECT_EQ(OfficeOfferTeams(), nullptr);
}

TEST_F(Trades, ChoosingAnOfferShowsSideBFromItsTeamsRoster) {
  open();
  offersForOne();
  CListGadget* offers = listOf(kOfferList, kOffersList);
  offers->setCurSel(0);
  // Setting the selection alone changes nothing; the list's handler reads it and fills side B.
  requester(kOfferList)->getHandleFunc()(kOffersList);
  TradeSide& b = OfficeSideB();
  ASSERT_NE(b.team, nullptr);
  EXPECT_EQ(textOf(kOfferSides, 204), std::string("From the ") + b.team->GetCity() + " " + b.team->GetNickname());
  EXPECT_EQ(textOf(kOfferSides, 203),
            std::string("From the ") + CurrentTeam->GetCity() + " " + CurrentTeam->GetNickname());
  int players = 0;
  for (RosPlayer* p : b.players) players += p ? 1 : 0;
  // An offer may hold fewer than three players, and empty slots get no row.
  EXPECT_EQ(listOf(kOfferSides, 206)->getCount(), players);
  EXPECT_EQ(listOf(kOfferSides, 205)->getCount(), 1);
  // The depth shown is the offering team's.
  Roster* theirs = b.team->GetRoster();
  CListGadget* depth = listOf(kOfferSides, 206);
  RosPlayer* first = static_cast<RosPlayer*>(depth->getItemData(0));
  // The expected text is worked out with the offering team's roster; the user's own would give a
  // different depth.
  EXPECT_EQ(PlayerColumnText(first, 0, theirs), std::string(depth->getGetFunc()(depth, 0, first)));
  // The slots, cleared by the search, now describe the chosen offer's side.
  EXPECT_EQ(OfficeTradeSlots().GetTeam(), b.team->GetId());
  requester(kOfferSides)->getHandleFunc()(kDropOffer);
  EXPECT_EQ(OfficeSideB().team, nullptr);
  EXPECT_EQ(listOf(kOfferSides, 206)->getCount(), 0);
  // The header is blanked with a single space, not with an empty text.
  EXPECT_EQ(textOf(kOfferSides, 204), " ");
}

// The check and the answer as the league would give them.
int32_t checkAnswer, submitAnswer;
// One row of eight for each call: side A's team and three ids at 0 to 3, side B's at 4 to 7. It is
// global, like the two answers, because a lambda used as a plain function pointer cannot capture.
std::vector<std::vector<uint16_t>> submitted;

TEST_F(Trades, RefusalsAndAnswersOpenTheirPopups) {
  CheckProposal = [](int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t mode) -> int32_t {
    EXPECT_EQ(mode, 1);
    return checkAnswer;
  };
  SubmitProposal = [](int16_t a, const uint16_t* idsA, int16_t b, const uint16_t* idsB, int32_t mode) -> int32_t {
    EXPECT_EQ(mode, 0);
    submitted.push_back({(uint16_t)a, idsA[0], idsA[1], idsA[2], (uint16_t)b, idsB[0], idsB[1], idsB[2]});
    return submitAnswer;
  };
  // The check's code decides whether the trade is submitted, and the answer then picks the popup.
  // A popup of 0 means that none may open.
  struct Case {
    int32_t check, answer;
    int popup;
    bool submits;
  };
  // Codes 1 and 2 refuse with a popup, 3 and 4 refuse silently, and 0 lets the proposal through to
  // answers 0, 1 and 2.
  const Case cases[] = {{1, 0, kRefusedOnePopup, false}, {2, 0, kRefusedTwoPopup, false}, {3, 0, 0, false},
                        {4, 0, 0, false},  {0, 0, kTradeProposedPopup, true}, {0, 1, kTradeAcceptedPopup, true},
                        {0, 2, kTradeRejectedPopup, true}};
  open();
  offersForOne();
  for (const Case& c : cases) {
    // The offer is chosen afresh for every case, since the one before may have changed the view.
    listOf(kOfferList, kOffersList)->setCurSel(0);
    requester(kOfferList)->getHandleFunc()(kOffersList);
    checkAnswer = c.check;
    submitAnswer = c.answer;
    submitted.clear();
    // Remembered because a silent refusal must leave the same requester on top.
    const int before = top()->getId();
    requester(kOfferSides)->getHandleFunc()(kProposeOffer);
    EXPECT_EQ(submitted.size(), c.submits ? 1u : 0u) << c.check << " " << c.answer;
    if (c.popup) {
      ASSERT_NE(requester(c.popup), nullptr) << c.popup;
      EXPECT_TRUE(requester(c.popup)->isVisible()) << c.popup;
      // Gadget 1 closes each of these popups.
      requester(c.popup)->getHandleFunc()(1);
      EXPECT_TRUE(requester(c.popup)->isHidden());
    } else {
      EXPECT_EQ(top()->getId(), before) << "code " << c.check << " opens no popup";
    }
    if (c.submits) {
      EXPECT_EQ(OpenOfficeView(), kViewNews) << "an answer leads to the news";
      click(kFrontOffice, kOfficeTrades);
      // An answered proposal has left the offer view, so the next case needs a new search. After a
      // refusal the offers are still there.
      offersForOne();
    }
  }
}

TEST_F(Trades, TwoForThreeEndsSideBsIdsWithZero) {
  submitted.clear();
  SubmitProposal = [](int16_t a, const uint16_t* idsA, int16_t b, const uint16_t* idsB, int32_t) -> int32_t {
    submitted.push_back({(uint16_t)a, idsA[0], idsA[1], idsA[2], (uint16_t)b, idsB[0], idsB[1], idsB[2]});
    return 0;
  };
  // The check lets everything through, so what is submitted depends on the offer alone.
  CheckProposal = [](int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t) -> int32_t { return 0; };
  open();
  // Two good players and the weakest of the list: nobody is worth the
  // third one to the other teams, whose offers then hold two players.
  std::vector<RosPlayer*> list = shown();
  // The search starts at row 2 because rows 0 and 1 go on the block anyway.
  int weakest = 2;
  for (int i = 2; i < (int)list.size(); ++i)
    if (list[(size_t)i]->GetOverall(kDefaultPositionWeights) < list[(size_t)weakest]->GetOverall(kDefaultPositionWeights))
      weakest = i;
  doubleClick(0);
  doubleClick(1);
  doubleClick(weakest);
  ASSERT_EQ(TradingBlockCount(), 3);
  requester(kTradingBlock)->getHandleFunc()(kFindOffers);
  wantAndAccept({5, 6, 7});
  // Looks for the first offer with exactly two players, the case in which an id is left over.
  int row = -1;
  for (int i = 0; i < OfficeOffers()->GetCount() && row < 0; ++i) {
    TradeOffer o;
    OfficeOffers()->GetOffer(i, &o);
    if (o.players[0] && o.players[1] && !o.players[2]) row = i;
  }
  if (row < 0) GTEST_SKIP() << "no team offered two players";
  listOf(kOfferList, kOffersList)->setCurSel(row);
  requester(kOfferList)->getHandleFunc()(kOffersList);
  EXPECT_EQ(listOf(kOfferSides, 206)->getCount(), 2);
  EXPECT_EQ(listOf(kOfferSides, 205)->getCount(), 3);
  requester(kOfferSides)->getHandleFunc()(kProposeOffer);
  ASSERT_EQ(submitted.size(), 1u);
  // Places 5 to 7 are side B's ids: two real ones, then the 0 of the empty slot.
  EXPECT_NE(submitted[0][5], 0);
  EXPECT_NE(submitted[0][6], 0);
  EXPECT_EQ(submitted[0][7], 0) << "side B ends with 0";
  EXPECT_NE(submitted[0][3], 0) << "side A has three";
}

TEST_F(Trades, AProposalToALockedTeamIsPendingInTheNews) {
  for (Team* t : teams())
    if (t != CurrentTeam) t->SetRosterLocked(1);
  // Only the other teams are locked, so a change to the user's own lock would show below.
  CurrentTeam->SetRosterLocked(0);
  open();
  offersForOne();
  listOf(kOfferList, kOffersList)->setCurSel(0);
  requester(kOfferList)->getHandleFunc()(kOffersList);
  requester(kOfferSides)->getHandleFunc()(kProposeOffer);
  EXPECT_EQ(CurrentTeam->GetRosterLocked(), 0) << "the lock as it was";
  ASSERT_NE(requester(kTradeProposedPopup), nullptr);
  // Closing the popup is what leads on to the news.
  requester(kTradeProposedPopup)->getHandleFunc()(1);
  ASSERT_EQ(OpenOfficeView(), kViewNews);
  ASSERT_NE(OfficeTeamNews(), nullptr);
  Trade* t = OfficeTeamNews()->GetTrade(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetState(), kTradeProposed);
  // Side 0 of a trade is the team that proposed it.
  EXPECT_EQ(t->Get(0, kTradeTeam), CurrentTeam->GetId());
}

TEST_F(Trades, SubmitTradeKeepsTheRosterLock) {
  // Both states are tried, as a call that simply left the roster unlocked would pass with 0 alone.
  for (uint8_t lock : {0, 1}) {
    CurrentTeam->SetRosterLocked(lock);
    // Ids of 0 are empty slots, so the call can be made without searching for an offer.
    const uint16_t none[3] = {0, 0, 0};
    SubmitTrade(CurrentTeam->GetId(), none, 2, none, 0);
    EXPECT_EQ(CurrentTeam->GetRosterLocked(), lock);
  }
}

TEST_F(Trades, ATeamChangeEmptiesTheBlock) {
  open();
  doubleClick(0);
  doubleClick(1);
  ASSERT_EQ(TradingBlockCount(), 2);
  Team* other = CurrentLeague->GetTeam(2);
  // Without control 1 the choice would lead to the news and the block would not be emptied here.
  other->SetControl(1);
  // Gadget 121 is the team's name, which opens the team chooser.
  click(kTradeRoster, 121);
  CListGadget* list = listOf(kTradeChooser, 1);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->getCount(); ++i)
    if (static_cast<Team*>(list->getItemData(i)) == other) list->setCurSel(i);
  requester(kTradeChooser)->getHandleFunc()(1);
  EXPECT_EQ(CurrentTeam, other);
  EXPECT_EQ(TradingBlockCount(), 0) << "a proposal carries the players of the team on show only";
  EXPECT_EQ(textOf(kTradeRoster, 121), std::string(other->GetCity()) + " " + other->GetNickname());
  // SlotOf gives -1 for a player not on the roster, so each one shown must belong to the new team.
  for (RosPlayer* p : shown()) EXPECT_NE(other->GetRoster()->SlotOf(p), -1);
}

TEST_F(Trades, AComputerTeamFromTheChooserLeavesForTheNews) {
  open();
  Team* other = CurrentLeague->GetTeam(2);
  // Control 0 is what sends the choice to the news, even though trading is open.
  other->SetControl(0);
  click(kTradeRoster, 121);
  CListGadget* list = listOf(kTradeChooser, 1);
  for (int i = 0; i < list->getCount(); ++i)
    if (static_cast<Team*>(list->getItemData(i)) == other) list->setCurSel(i);
  requester(kTradeChooser)->getHandleFunc()(1);
  EXPECT_EQ(OpenOfficeView(), kViewNews);
}

TEST_F(Trades, TheTradeViewWithAFullBlockAndTheOfferView) {
  open();
  doubleClick(0);
  doubleClick(1);
  doubleClick(2);
  // Draws once more, so that the frame compared holds the full block.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_trade_block"));
  requester(kTradingBlock)->getHandleFunc()(kFindOffers);
  // The toggles set from the block's players are cleared, so the picture shows just the two
  // sections pressed below.
  if (toggled(3)) press(3);
  for (int g : {4, 5, 6, 7, 10, 9, 8, 12, 11})
    if (toggled(g)) press(g);
  press(5);
  press(6);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_wanted_sections"));
  requester(kWantedSections)->getHandleFunc()(1);
  // The last picture needs an offer to select, so the test stops here when there is none.
  ASSERT_GT(OfficeOffers()->GetCount(), 0);
  listOf(kOfferList, kOffersList)->setCurSel(0);
  requester(kOfferList)->getHandleFunc()(kOffersList);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_office_offer"));
}

}  // namespace
