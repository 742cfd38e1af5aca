/*
 * Drives the team office inside the test process: a league is made ready, a team is given a
 * password, and the tests then enter the office, click its gadgets and look at the shared
 * OfficeState. Editing works on a copy of the team held in that state, so most checks compare the
 * copy with the league's own team or with what was written to disk. Offers are written to the
 * trade file before the news or the pending lists are built from it. Entering through the password
 * comes first in most tests, because the menu's choices depend on the answer. Some tests also
 * compare the drawn frame with a stored picture.
 */
#include "team_office.h"

#include <algorithm>
#include <set>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "honours.h"
#include "league/team_news.h"
#include "league/trades.h"

using namespace frontendtest;
using namespace teamoffice;

namespace {

// These must agree with the numbers in team_password.cpp: requester 51 with OK 7, Cancel 8 and the
// entry field 9.
constexpr int kPrompt = 51, kPromptField = 9, kPromptOk = 7, kPromptCancel = 8;

// The fixture's three teams belong to CurrentLeague, so the pointers hold just as long as that
// league does. Team 4 is the one being edited, team 9 makes it an offer and team 5 receives one
// from it.
class TeamOffice : public Concourse {
 protected:
  // The module must be started and a league present before any team can be fetched. Control and
  // password are set before Save, so the league file and the league in memory agree on them when
  // the office is entered.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    team = CurrentLeague->GetTeam(4);
    other = CurrentLeague->GetTeam(9);
    third = CurrentLeague->GetTeam(5);
    ASSERT_TRUE(team && other && third);
    team->SetControl(1);
    team->SetPassword("EAGLE");
    CurrentLeague->Save();
    CurrentTeam = team;
  }
  // The office and the sheet are released before the base class takes down what they were built
  // on.
  void TearDown() override {
    FreeTeamOffice();
    FreeLeagueSheet();
    Concourse::TearDown();
  }
  // The team's players in roster order.
  std::vector<RosPlayer*> players(Team* t) {
    // Empty slots are skipped, so an index here counts filled slots and is not a slot number: with
    // slot 2 empty, index 2 is the player of slot 3. A roster that cannot be loaded gives an empty
    // list, which callers that index directly do not expect.
    std::vector<RosPlayer*> out;
    Roster* r = CurrentLeague->LoadRoster(t);
    if (!r) return out;
    for (auto& slot : r->Data()->slots)
      if (slot.player) out.push_back(slot.player);
    return out;
  }
  // Position 0 marks the quarterback, and the first one in roster order is taken. twoOffers uses
  // the result without a null check, so both teams need one.
  RosPlayer* quarterback(Team* t) {
    for (RosPlayer* p : players(t))
      if (p->GetPosition() == 0) return p;
    return nullptr;
  }
  // The list is built from nothing and saved under the league's own path and name, so the file
  // afterwards holds just these trades, in the order given. Each side has three id places, with 0
  // for an unused one.
  void saveTrades(const std::vector<Trade>& trades) {
    TradeList list;
    for (const Trade& t : trades) {
      uint16_t ids0[3], ids1[3];
      t.GetPlayers(ids0, ids1);
      AddTrade(&list, t.GetTeam(0), ids0, t.GetTeam(1), ids1, t.GetState());
    }
    SaveTradeList(&list, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  }
  // Reads the file anew, so the result shows what the office stored and not what it holds in
  // memory. The trades are copied out because the list is destroyed on return.
  std::vector<Trade> savedTrades() {
    TradeList back(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
    std::vector<Trade> out;
    zDLCursor c;
    c.init(&back, 0);
    for (int16_t r = c.start(); r == kListOk; r = c.fwd()) out.push_back(*static_cast<Trade*>(c.get()));
    return out;
  }
  // An offer of team 9 to the team (the two quarterbacks) and one of the
  // team to team 5.
  void twoOffers() {
    uint16_t theirs[3] = {quarterback(other)->GetId(), 0, 0}, ours[3] = {quarterback(team)->GetId(), 0, 0};
    uint16_t mine[3] = {players(team)[5]->GetId(), 0, 0}, wanted[3] = {players(third)[5]->GetId(), 0, 0};
    // The order matters to the tests: savedTrades()[0] is the offer to the team and [1] is the
    // team's own.
    saveTrades({Trade(other->GetId(), theirs, team->GetId(), ours, kTradeProposed),
                Trade(team->GetId(), mine, third->GetId(), wanted, kTradeProposed)});
  }
  // A failed ASSERT here leaves just this helper, not the test that called it. A wrong text would
  // bring the prompt up again for a second attempt instead of opening the menu.
  void answerPassword(const char* text) {
    ASSERT_NE(requester(kPrompt), nullptr);
    ASSERT_FALSE(requester(kPrompt)->isHidden());
    gadgetOf(kPrompt, kPromptField)->setString(text);
    // The field holds the pointer while it is selected: its handler takes OK.
    requester(kPrompt)->getHandleFunc()(kPromptOk);
  }
  // The password was set as EAGLE and is typed in small letters, which works because the prompt
  // compares without regard to case.
  void enterWithPassword() {
    EnterTeamEditing();
    answerPassword("eagle");
  }
  // A requester that has not been loaded yet is null and counts as not shown.
  bool shown(int number) const { return requester(number) && !requester(number)->isHidden(); }
  // The news row of a trade, by its text's first team.
  int rowOf(const Trade& wanted) {
    // Trades are matched by the first team and its first player, not by state, so an offer is
    // still found after it was answered. The search ends at the first row without a trade; -1
    // means no match or no news loaded.
    OfficeState& s = State();
    for (int n = 0; s.news; ++n) {
      Trade* t = s.news->GetTrade(n);
      if (!t) break;
      if (t->GetTeam(0) == wanted.GetTeam(0) && t->GetId(0, 0) == wanted.GetId(0, 0)) return n;
    }
    return -1;
  }
  void pickRow(int row) {
    CGadget* g = gadgetOf(kTeamOfficeNews, kOfficeNewsLines);
    ASSERT_NE(g, nullptr);
    auto* l = static_cast<CListGadget*>(g);
    POINT at{g->getWindowX() + 20, g->getWindowY() + l->getItemHeight() * row + l->getItemHeight() / 2};
    LeagueWndProc(hwndApp, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // Follows the order Windows uses for a double click: down, up, double click, up. The first pair
  // comes from pickRow, so the row is already chosen when the double click arrives.
  void doubleClickRow(int row) {
    pickRow(row);
    CGadget* g = gadgetOf(kTeamOfficeNews, kOfficeNewsLines);
    auto* l = static_cast<CListGadget*>(g);
    POINT at{g->getWindowX() + 20, g->getWindowY() + l->getItemHeight() * row + l->getItemHeight() / 2};
    LeagueWndProc(hwndApp, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  Team* team = nullptr;
  Team* other = nullptr;
  Team* third = nullptr;
};

TEST_F(TeamOffice, ThePasswordOpensTheMenuWithTheRosterEditorEnabled) {
  EnterTeamEditing();
  OfficeState& s = State();
  ASSERT_NE(s.copy, nullptr);
  // A different object from the league's team: edits stay apart from the league until an editor
  // stores them.
  EXPECT_NE(s.copy, team);
  EXPECT_EQ(s.teamId, team->GetId());
  EXPECT_EQ(s.passwordAsked, 1);
  EXPECT_EQ(s.copy->GetPassValid(), 0) << "no answer yet";
  // Gadget 17 is the prompt's title, which the password code fills with the city.
  EXPECT_EQ(textOf(kPrompt, 17), team->GetCity());
  answerPassword("eagle");
  EXPECT_EQ(s.copy->GetPassValid(), 1);
  ASSERT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_FALSE(gadgetOf(kTeamOfficeMenu, kOfficeMenuTeamData)->isDisabled());
  EXPECT_FALSE(gadgetOf(kTeamOfficeMenu, kOfficeMenuRoster)->isDisabled());
  EXPECT_FALSE(gadgetOf(kTeamOfficeMenu, kOfficeMenuPlayEditor)->isHidden()) << "a complete roster";
  const int stage = CurrentLeague->GetStage();
  // The season choice belongs to stages 6 and 7. In stage 6 the right side is false, so the gadget
  // must be visible; in stage 5 it is true and the gadget must be hidden.
  EXPECT_EQ(gadgetOf(kTeamOfficeMenu, kOfficeMenuSeasonChoice)->isHidden() != 0, stage != 6 && stage != 7);
  EXPECT_EQ(GameStatsTeamEditing, EnterTeamEditing) << "the box score comes back here";
  EXPECT_TRUE(golden::PresentedFrameMatches("team_office_menu"));
  // Coming back finds the copy: no second question.
  Team* copy = s.copy;
  EnterTeamEditing();
  EXPECT_EQ(s.copy, copy);
  EXPECT_FALSE(shown(kPrompt));
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

TEST_F(TeamOffice, ARefusedPasswordHidesThePlayEditorAndLocksTheNews) {
  EnterTeamEditing();
  requester(kPrompt)->getHandleFunc()(kPromptCancel);
  OfficeState& s = State();
  // A refusal does not keep the user out: the copy is made and the menu opens, with fewer choices.
  ASSERT_NE(s.copy, nullptr);
  EXPECT_EQ(s.copy->GetPassValid(), 0);
  EXPECT_TRUE(gadgetOf(kTeamOfficeMenu, kOfficeMenuPlayEditor)->isHidden());
  EXPECT_TRUE(gadgetOf(kTeamOfficeMenu, kOfficeMenuSeasonChoice)->isHidden());
  click(kTeamOfficeMenu, kOfficeMenuNews);
  ASSERT_TRUE(shown(kTeamOfficeNews));
  EXPECT_TRUE(gadgetOf(kTeamOfficeNews, kOfficeNewsLines)->isDisabled());
  EXPECT_TRUE(gadgetOf(kTeamOfficeNews, kOfficeNewsPrint)->isHidden());
  // A computer-run team without a password is refused at once, a human one
  // let in.
  click(kTeamOfficeNews, kOfficeNewsBack);
  // Leaving by the standings drops the copy, so the entries below start afresh with another team.
  click(kTeamOfficeMenu, kOfficeMenuStandings);
  // With no password set, the prompt is skipped and TeamPasswordPrompt reports its humanRun
  // argument at once. Control 0 therefore gives a password result of 0 and control 1 gives 1.
  for (int control : {0, 1}) {
    third->SetControl((uint8_t)control);
    CurrentTeam = third;
    EnterTeamEditing();
    ASSERT_NE(s.copy, nullptr);
    EXPECT_EQ(s.copy->GetPassValid(), control) << control;
    EXPECT_TRUE(shown(kTeamOfficeMenu));
    // Drops the copy again, so that the second round does not find the first round's result.
    TeamOfficeMenuHandler(kOfficeMenuStandings);
  }
}

TEST_F(TeamOffice, RepeatWithoutAChoiceLeavesToTheStandingsAndDropsTheCopy) {
  enterWithPassword();
  OfficeState& s = State();
  // 0 means nothing has been chosen yet, so Repeat has nothing to repeat and goes to the
  // standings.
  s.currentChoice = 0;
  s.copy->SetNickname("Changed");
  click(kTeamOfficeMenu, kOfficeMenuRepeat);
  EXPECT_EQ(s.copy, nullptr);
  EXPECT_EQ(s.passwordAsked, 0);
  EXPECT_EQ(s.currentChoice, 0) << "repeat never becomes the choice";
  EXPECT_TRUE(shown(kLeagueSheetScreen));
  EXPECT_FALSE(shown(kTeamOfficeMenu));
  EXPECT_STRNE(team->GetNickname(), "Changed") << "what no editor stored is lost";
  // The sheet's city enters the office again, with the question.
  CGadget* city = nullptr;
  // The city's place on the sheet depends on the standings, so its gadget is found by asking which
  // team each number stands for.
  for (int g = 1; g < 300 && !city; ++g)
    if (LeagueSheetTeamOf((int16_t)g) == team) city = gadgetOf(kLeagueSheetScreen, g);
  ASSERT_NE(city, nullptr);
  click(kLeagueSheetScreen, city->getID());
  EXPECT_TRUE(shown(kPrompt));
  answerPassword("EAGLE");
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_FALSE(shown(kLeagueSheetScreen)) << "nothing under the office takes clicks";
}

TEST_F(TeamOffice, TheSameChoiceAgainKeepsTheMarkAndThePendingLists) {
  twoOffers();
  enterWithPassword();
  OfficeState& s = State();
  TeamOfficeMenuHandler(kOfficeMenuRoster);
  EXPECT_EQ(s.currentChoice, kOfficeMenuRoster);
  EXPECT_EQ(s.news, nullptr) << "freed after the lists";
  // Both lists hold the team's own players: A those it offers to others, B those that others ask
  // for. Here A starts with the player offered to team 5 and B with the quarterback wanted by team
  // 9.
  EXPECT_EQ(GetPendingTradeListA()[0], players(team)[5]->GetId());
  EXPECT_EQ(GetPendingTradeListB()[0], quarterback(team)->GetId());
  EXPECT_EQ(GetPendingTradeListA()[1], 0);
  s.copy->SetSavedControl(1);
  // A planted value: building the list again would wipe it, so finding 999 later shows that the
  // list was left alone.
  GetPendingTradeListA()[3] = 999;
  // Repeat stands for the current choice, which is the roster here, so both rounds choose the same
  // thing.
  for (int16_t g : {kOfficeMenuRoster, kOfficeMenuRepeat}) {
    TeamOfficeMenuHandler(g);
    EXPECT_EQ(s.copy->GetSavedControl(), 1) << g;
    EXPECT_EQ(GetPendingTradeListA()[3], 999) << "not rebuilt: " << g;
  }
  // A new choice clears the mark.
  TeamOfficeMenuHandler(kOfficeMenuNews);
  EXPECT_EQ(s.copy->GetSavedControl(), 0);
  EXPECT_EQ(s.currentChoice, kOfficeMenuNews);
  EXPECT_TRUE(shown(kTeamOfficeNews));
  // Repeat opens the news again.
  click(kTeamOfficeNews, kOfficeNewsBack);
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  click(kTeamOfficeMenu, kOfficeMenuRepeat);
  EXPECT_TRUE(shown(kTeamOfficeNews));
}

TEST_F(TeamOffice, PendingListsHoldEachIdOnceAndNoMoreThanTwelve) {
  std::vector<RosPlayer*> own = players(team);
  ASSERT_GE(own.size(), 14u);
  auto id = [&](int k) { return own[k]->GetId(); };
  uint16_t wanted[3] = {players(third)[0]->GetId(), 0, 0};
  std::vector<Trade> trades;
  // Fifteen entries with fourteen different players, since player 0 is in the first two groups.
  // Taken in this order, the first four trades give eleven ids, the last one's first player fills
  // the twelfth place, and its other two find no room.
  const int groups[5][3] = {{0, 1, 2}, {0, 3, 4}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}};
  for (auto& g : groups) {
    uint16_t ids[3] = {id(g[0]), id(g[1]), id(g[2])};
    trades.emplace_back(team->GetId(), ids, third->GetId(), wanted, kTradeProposed);
  }
  // Not pending: not listed.
  uint16_t gone[3] = {id(20), 0, 0};
  trades.emplace_back(team->GetId(), gone, third->GetId(), wanted, kTradeRejected);
  saveTrades(trades);
  enterWithPassword();
  BuildPendingTradeLists();
  const uint16_t* a = GetPendingTradeListA();
  // The set removes repeats, so twelve members with no 0 among them show twelve different players.
  std::set<uint16_t> seen(a, a + kIdListSize);
  EXPECT_EQ(seen.size(), 12u) << "twelve distinct ids";
  EXPECT_EQ(seen.count(0), 0u);
  EXPECT_EQ(seen.count(id(0)), 1u);
  EXPECT_EQ(seen.count(id(13)), 0u) << "the thirteenth distinct id is dropped";
  EXPECT_EQ(seen.count(id(20)), 0u);
  // The players asked for in return belong to the other team, so they do not appear in list B.
  for (int i = 0; i < kIdListSize; ++i) EXPECT_EQ(GetPendingTradeListB()[i], 0) << i;
}

TEST_F(TeamOffice, TheNewsScrollsWithinItsEndsAndRemembersTheRow) {
  twoOffers();
  enterWithPassword();
  click(kTeamOfficeMenu, kOfficeMenuNews);
  OfficeState& s = State();
  ASSERT_NE(s.news, nullptr);
  ASSERT_TRUE(shown(kTeamOfficeNews));
  EXPECT_EQ(textOf(kTeamOfficeNews, kOfficeNewsCity), team->GetCity());
  const int count = s.news->GetItemCount();
  ASSERT_GE(count, 2);
  EXPECT_GT(s.newsRows, 0);
  char line[256];
  EXPECT_STREQ(TeamNewsRowText(nullptr, 1), s.news->GetItemText(line, sizeof line, 1));
  EXPECT_EQ(TeamNewsTrade(0), s.news->GetTrade(0));
  EXPECT_EQ(TeamNewsTrade(2), nullptr) << "beyond the trades";
  EXPECT_TRUE(golden::PresentedFrameMatches("team_office_news"));
  ScrollTeamNews(kOfficeNewsUp);
  EXPECT_EQ(s.newsTop, 0) << "up at the top";
  // The picture and the check below hold only while every line fits in the list.
  ASSERT_LE(count, s.newsRows);
  ScrollTeamNews(kOfficeNewsDown);
  EXPECT_EQ(s.newsTop, 0) << "down with every line shown";
  // A scrollable list moves one line each way and stops at the ends.
  s.newsRows = 1;
  ScrollTeamNews(kOfficeNewsDown);
  EXPECT_EQ(s.newsTop, 1);
  for (int i = 0; i < count + 2; ++i) ScrollTeamNews(kOfficeNewsDown);
  EXPECT_EQ(s.newsTop, count - 1);
  for (int i = 0; i < count + 2; ++i) ScrollTeamNews(kOfficeNewsUp);
  EXPECT_EQ(s.newsTop, 0);
  // Restores a list that shows its lines, as the clicks below need the rows in view.
  s.newsRows = (int16_t)std::min(count, 99);
  // One click remembers the row; it survives leaving the news.
  pickRow(1);
  // The row is remembered counting from 1, so row 1 is kept as 2.
  EXPECT_EQ(s.newsRemembered, 2);
  EXPECT_TRUE(shown(kTeamOfficeNews)) << "a first choice opens nothing";
  click(kTeamOfficeNews, kOfficeNewsBack);
  EXPECT_EQ(s.news, nullptr);
  click(kTeamOfficeMenu, kOfficeMenuNews);
  EXPECT_EQ(s.newsRemembered, 2);
  // The same row chosen on this visit opens its offer at once.
  pickRow(1);
  // Which of the two offers stands in row 1 depends on the order of the news, so either requester
  // will do.
  EXPECT_TRUE(shown(kOwnOffer) || shown(kIncomingOffer));
}

TEST_F(TeamOffice, AnOwnOfferIsWithdrawnAndAnOfferToTheTeamAccepted) {
  twoOffers();
  RosPlayer* ourQb = quarterback(team);
  RosPlayer* theirQb = quarterback(other);
  // The ids are noted before the trade, because afterwards the quarterbacks have changed teams.
  const uint16_t ourId = ourQb->GetId(), theirId = theirQb->GetId();
  enterWithPassword();
  click(kTeamOfficeMenu, kOfficeMenuNews);
  OfficeState& s = State();
  std::vector<Trade> before = savedTrades();
  ASSERT_EQ(before.size(), 2u);
  const int incoming = rowOf(before[0]), own = rowOf(before[1]);
  ASSERT_GE(incoming, 0);
  ASSERT_GE(own, 0);
  // A double click opens the own offer.
  doubleClickRow(own);
  ASSERT_TRUE(shown(kOwnOffer));
  EXPECT_FALSE(shown(kTeamOfficeNews));
  EXPECT_NE(textOf(kOwnOffer, kOfferText), "");
  EXPECT_EQ(textOf(kOwnOffer, 29), players(team)[5]->GetLastName());
  click(kOwnOffer, kOfferWithdraw);
  EXPECT_TRUE(shown(kTeamOfficeNews));
  std::vector<Trade> after = savedTrades();
  ASSERT_EQ(after.size(), 1u) << "withdrawn: gone from the trade file";
  EXPECT_EQ(after[0].GetTeam(0), other->GetId());
  // The offer to the team, accepted.
  const int row = rowOf(after[0]);
  ASSERT_GE(row, 0);
  doubleClickRow(row);
  ASSERT_TRUE(shown(kIncomingOffer));
  EXPECT_EQ(textOf(kIncomingOffer, 29), theirQb->GetLastName()) << "side 0's first line";
  EXPECT_EQ(textOf(kIncomingOffer, 62), ourQb->GetLastName()) << "side 1's first line";
  EXPECT_TRUE(golden::PresentedFrameMatches("team_office_offer_to_team"));
  click(kIncomingOffer, kOfferAccept);
  EXPECT_TRUE(shown(kTeamOfficeNews));
  after = savedTrades();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].GetState(), kTradeAccepted);
  // A second league read from disk shows that the exchange was saved and not merely made in
  // memory.
  League back(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  // Looks at the slots' ids, so it works whether or not the players themselves are loaded.
  auto holds = [](Roster* r, uint16_t id) {
    for (auto& slot : r->Data()->slots)
      if (slot.id == id) return true;
    return false;
  };
  EXPECT_TRUE(holds(back.GetTeam(team->GetId())->GetRoster(), theirId));
  EXPECT_FALSE(holds(back.GetTeam(team->GetId())->GetRoster(), ourId));
  EXPECT_TRUE(holds(back.GetTeam(other->GetId())->GetRoster(), ourId));
  // The copy holds the players received and still its password result.
  ASSERT_NE(s.copy, nullptr);
  EXPECT_EQ(s.copy->GetPassValid(), 1);
  ASSERT_NE(s.copy->GetRoster(), nullptr);
  EXPECT_TRUE(holds(s.copy->GetRoster(), theirId));
  // The id in a slot is not enough: the copy's roster must also be able to give the received
  // player himself.
  EXPECT_NE(s.copy->GetRoster()->GetPlayer(theirId), nullptr);
}

TEST_F(TeamOffice, ADeclinedOfferIsRecordedAndARefusedOneStaysOpen) {
  twoOffers();
  enterWithPassword();
  click(kTeamOfficeMenu, kOfficeMenuNews);
  std::vector<Trade> trades = savedTrades();
  doubleClickRow(rowOf(trades[0]));
  ASSERT_TRUE(shown(kIncomingOffer));
  // Gadget 25 leaves the offer without an answer.
  click(kIncomingOffer, 25);
  EXPECT_TRUE(shown(kTeamOfficeNews)) << "back leaves it open";
  EXPECT_EQ(savedTrades()[0].GetState(), kTradeProposed);
  doubleClickRow(rowOf(trades[0]));
  click(kIncomingOffer, kOfferDecline);
  // A declined offer stays in the trade file with its new state, unlike a withdrawn one, which is
  // removed.
  EXPECT_EQ(savedTrades()[0].GetState(), kTradeRejected);
  EXPECT_TRUE(shown(kTeamOfficeNews));
}

TEST_F(TeamOffice, TheRefusalNoticeShowsOneMessageByTheCheck) {
  enterWithPassword();
  // Each check result selects a requester and which of its two messages, 14 or 16, remains.
  // Results 1 and 3 keep 14, results 2 and 4 keep 16.
  struct Case {
    int result, requester, hidden, kept;
  } cases[] = {{1, kTradeRefused, 16, 14},
               {2, kTradeRefused, 14, 16},
               {3, kTradeRefusedRoom, 16, 14},
               {4, kTradeRefusedRoom, 14, 16}};
  for (const Case& c : cases) {
    TradeRefusedNotice(c.result);
    ASSERT_TRUE(shown(c.requester)) << c.result;
    EXPECT_TRUE(gadgetOf(c.requester, c.hidden)->isHidden()) << c.result;
    EXPECT_FALSE(gadgetOf(c.requester, c.kept)->isHidden()) << c.result;
    if (c.result == 3) { EXPECT_TRUE(golden::PresentedFrameMatches("team_office_refused_room")); }
    click(c.requester, 2);
    EXPECT_FALSE(shown(c.requester));
    EXPECT_TRUE(shown(kTeamOfficeNews));
  }
}

TEST_F(TeamOffice, DiscardedChangesResetTheCopyButKeepThePasswordResult) {
  enterWithPassword();
  OfficeState& s = State();
  // Static, so that the lambda can set it without a capture. -5 is neither answer, so it shows
  // that the callback was not called.
  static int answered;
  answered = -5;
  auto callback = [](int keep) { answered = keep; };
  // No change: the callback hears 0 at once and the menu returns.
  ConfirmTeamChanges(callback);
  EXPECT_EQ(answered, 0);
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  const std::string nickname = team->GetNickname();
  // Gadget 2 keeps the changes and answers 1; gadget 5 discards them, answers 0 and gives the copy
  // its old nickname back.
  struct Case {
    int gadget, answer;
    bool reset;
  } cases[] = {{2, 1, false}, {5, 0, true}};
  for (const Case& c : cases) {
    answered = -5;
    s.copy->SetNickname("Renamed");
    // This mark is what tells ConfirmTeamChanges that there is something to ask about; without it
    // the call above answered at once.
    s.copy->SetSavedControl(1);
    ConfirmTeamChanges(callback);
    ASSERT_TRUE(shown(150));
    click(150, c.gadget);
    EXPECT_EQ(answered, c.answer) << c.gadget;
    EXPECT_EQ(std::string(s.copy->GetNickname()), c.reset ? nickname : "Renamed") << c.gadget;
    EXPECT_EQ(s.copy->GetPassValid(), 1) << c.gadget;
    EXPECT_TRUE(shown(kTeamOfficeMenu)) << c.gadget;
  }
  // Cancel goes back to the current choice.
  s.copy->SetSavedControl(1);
  s.currentChoice = kOfficeMenuNews;
  answered = -5;
  ConfirmTeamChanges(callback);
  click(150, 6);
  EXPECT_EQ(answered, -5);
  EXPECT_TRUE(shown(kTeamOfficeNews));
}

TEST_F(TeamOffice, LeavingTheRosterOfAHumanTeamWithHolesShowsTheNotice) {
  enterWithPassword();
  OfficeState& s = State();
  // Makes the office believe the user is coming from the roster editor, where the check for holes
  // applies.
  s.currentChoice = kOfficeMenuRoster;
  Roster* r = s.copy->GetRoster();
  ASSERT_NE(r, nullptr);
  const uint16_t kept = r->Data()->slots[0].id;
  // An id of 0 is an empty place, which is enough to make the roster incomplete.
  r->Data()->slots[0].id = 0;
  ASSERT_FALSE(s.copy->RosterIsComplete());
  ConfirmTeamChanges([](int) {});
  EXPECT_TRUE(shown(kRosterIncomplete));
  click(kRosterIncomplete, 2);
  EXPECT_FALSE(shown(kRosterIncomplete));
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_TRUE(gadgetOf(kTeamOfficeMenu, kOfficeMenuPlayEditor)->isHidden()) << "holes: no play editor";
  r->Data()->slots[0].id = kept;
}

TEST_F(TeamOffice, ThePlayEditorTripWritesTheHandOffAndEndsTheModule) {
  enterWithPassword();
  endAsked();
  click(kTeamOfficeMenu, kOfficeMenuPlayEditor);
  EXPECT_EQ(ModuleExitCode, kExitTeamDataEditor);
  EXPECT_STREQ(szEdTeamName, team->GetCity());
  // Ending the module for the play editor is not the same as quitting the program, so the quit
  // flag stays 0.
  EXPECT_EQ(fExitting, 0);
  EXPECT_TRUE(endAsked());
  // Only the hand-off's presence in the working folder is checked, not its contents.
  FILE* f = std::fopen("editor.in", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_NE(State().copy, nullptr) << "the trip keeps the copy";
}

TEST_F(TeamOffice, TheScheduleGoesToTheTeamsScheduleAndBack) {
  enterWithPassword();
  Team* copy = State().copy;
  click(kTeamOfficeMenu, kOfficeMenuSchedule);
  EXPECT_TRUE(shown(9));
  EXPECT_FALSE(shown(kTeamOfficeMenu));
  // Gadget 4 on the team's schedule is Edit Team. Getting the same copy back means that edits
  // survive the visit and no password is asked again.
  click(9, 4);
  EXPECT_EQ(State().copy, copy);
  EXPECT_TRUE(shown(kTeamOfficeMenu));
  EXPECT_FALSE(shown(9));
  // The week's schedule, unlike the team's own, leaves the office, so the copy is dropped.
  click(kTeamOfficeMenu, kOfficeMenuWeekSchedule);
  EXPECT_EQ(State().copy, nullptr);
  EXPECT_TRUE(shown(13));
}

TEST_F(TeamOffice, AfterAGameTheNewsComesWithThePasswordOfTheGame) {
  // The result is set on the league's team, not on a copy. Entering through the news carries it
  // over to the new copy, which is why no prompt appears although the team has a password.
  team->SetPassValid(1);
  EnterTeamNews();
  OfficeState& s = State();
  ASSERT_NE(s.copy, nullptr);
  EXPECT_EQ(s.copy->GetPassValid(), 1);
  EXPECT_FALSE(shown(kPrompt));
  EXPECT_TRUE(shown(kTeamOfficeMenu));
}

}  // namespace
