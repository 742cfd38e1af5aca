// The front office's offer view: the offers the other teams made for the
// players on the block, the two sides of the chosen one with their
// thirteen columns, and its proposal with the league's check and answer.
#include <cstdio>
#include <cstring>

#include "frontframe/screens.h"
#include "front_office.h"
#include "io/mono.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/team.h"
#include "league/team_data.h"
#include "league/trades.h"
#include "player_lists.h"
#include "team_screens.h"
#include "trade_view.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Shows the offers received in a list and the two sides of a trade below it, and passes the chosen
// trade on to the league. OpenOfferView sorts the offers, fills the list and opens the two
// requesters; picking a row makes OfferListHandler copy that offer into the office's trade slots
// and side B, which OfferSidesHandler can then drop or propose. Both sides live in shared front
// office state, not here, so the columns must be refilled after that state changes. Rows are tied
// to offers by index alone, so the offers must keep the order they had when the list was filled.
constexpr int kLeagueName = 1, kTeamName = 2, kSideATitle = 203, kSideBTitle = 204;
const int16_t kSideAColumns[kPlayerColumns] = {205, 207, 209, 211, 213, 215, 217, 219, 221, 239, 241, 243, 245};
const int16_t kSideBColumns[kPlayerColumns] = {206, 208, 210, 212, 214, 216, 218, 220, 222, 240, 242, 244, 246};
constexpr int kListFont = 1, kTitleFont = 1;
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Null when no requester is open or none in the chain has the number; find() and listOf() pass
// that null on, so callers test just the final gadget.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
// The dynamic cast also gives null for a gadget that is no list.
CListGadget* listOf(CRequester* r, int n) { return dynamic_cast<CListGadget*>(find(r, n)); }

// Shared by all rows: the text returned for one row is overwritten by the next call and must be
// used before it.
char offerRow[256];

// The list's items are null, so the row number is the key into the offers. An unknown row gives an
// empty string, and a long text is cut to the buffer.
const char* offerRowText(CListGadget*, int row, void*) {
  TradeOffer offer;
  TradeOfferList* offers = OfficeOffers();
  if (!offers || !offers->GetOffer(row, &offer)) return "";
  char players[200];
  PlayerListText(players, sizeof players, offer.players);
  Team* t = CurrentLeague ? CurrentLeague->GetTeam(offer.key) : nullptr;
  std::snprintf(offerRow, sizeof offerRow, "%s - Offered by %s", players, t ? t->GetCity() : "");
  return offerRow;
}

void sideTitle(int gadget, Team* team) {
  CGadget* g = find(chained(kOfferSides), gadget);
  if (!g) return;
  g->setFont(kTitleFont);
  // Without a team the title becomes a single space, which replaces the title of a side shown
  // earlier.
  if (!team) {
    g->setString(" ");
    return;
  }
  char text[80];
  std::snprintf(text, sizeof text, "From the %s %s", team->GetCity(), team->GetNickname());
  g->setString(text);
}

void resetColumns(const int16_t columns[kPlayerColumns]) {
  CRequester* r = chained(kOfferSides);
  // The columns are set up again before each refill, then emptied one by one.
  SetUpPlayerColumns(r, columns, nullptr);
  for (int c = 0; c < kPlayerColumns; ++c)
    if (CListGadget* l = listOf(r, columns[c])) l->Reset();
}

void addSide(const int16_t columns[kPlayerColumns], const TradeSide& side) {
  CRequester* r = chained(kOfferSides);
  // A player is added to all thirteen lists, so one row number means the same player in every
  // column. Empty places are skipped and the rows close up: players A, none, B land in rows 0 and
  // 1.
  for (RosPlayer* p : side.players) {
    if (!p) continue;
    for (int c = 0; c < kPlayerColumns; ++c)
      if (CListGadget* l = listOf(r, columns[c])) l->Add(p);
  }
}

void showSides() {
  // Side B is emptied and left untitled here; its rows come from OfferListHandler once an offer is
  // picked.
  resetColumns(kSideBColumns);
  resetColumns(kSideAColumns);
  sideTitle(kSideATitle, OfficeSideA().team);
  sideTitle(kSideBTitle, nullptr);
  addSide(kSideAColumns, OfficeSideA());
}

void ids(const TradeSide& side, uint16_t out[3]) {
  // An empty place becomes id 0, so the league gets three entries per side whatever the number of
  // players.
  for (int k = 0; k < 3; ++k) out[k] = side.players[k] ? side.players[k]->GetId() : 0;
}

}  // namespace

void OpenOfferView() {
  RecordOfficeView(kViewOffers);
  CRequester* r = OpenPopupRequester(kOfferList);
  r->Show(1);
  r->setHandleFunc(frontoffice::OfferListHandler);
  ShowLeagueNameFitted(r, kLeagueName);
  ShowCurrentTeamName(r, kTeamName);
  // Sorting comes before the rows are added, because row numbers are later used as offer indices.
  if (TradeOfferList* offers = OfficeOffers()) offers->Sort();
  if (CListGadget* l = listOf(r, kOffersList)) {
    l->Reset();
    l->setFont(kListFont);
    l->setGetFunc(offerRowText);
    const int count = OfficeOffers() ? OfficeOffers()->GetCount() : 0;
    // One empty item per offer: it only makes the row exist, and offerRowText supplies the words.
    for (int i = 0; i < count; ++i) l->Add(nullptr);
    // Nothing is selected at first, in keeping with the empty side B.
    l->setCurSel(-1);
    l->syncSlider();
  }
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(r, 1);

  CRequester* sides = OpenPopupRequester(kOfferSides);
  sides->Show(1);
  sides->setHandleFunc(frontoffice::OfferSidesHandler);
  showSides();
  RECT rect;
  sides->getWindowRect(&rect);
  // The prepared area is stretched from the requester's own bottom edge to the bottom of the
  // screen.
  rect.bottom = kScreenHeight;
  CFX::prepareBkgnd(2, &rect);
  SetOfficeZoomPoint(kOfficeTrades);
  // The zoom starts at the trades button of the front office; if that button cannot be found, it
  // starts at the screen's centre, (320, 240).
  POINT c{kScreenWidth / 2, kScreenHeight / 2};
  if (CGadget* b = find(chained(kFrontOffice), kOfficeTrades)) b->getWindowCenter(&c);
  ZoomOpenRequester(sides, c.x, c.y, 2);
  DrawAllRequesters(nullptr, 1);
}

void ProposeChosenOffer() {
  TradeSide& a = OfficeSideA();
  TradeSide& b = OfficeSideB();
  if (!b.team || !a.team) return;
  uint16_t idsA[3], idsB[3];
  ids(a, idsA);
  ids(b, idsB);
  const int16_t teamA = a.team->GetId(), teamB = b.team->GetId();
  // The check comes first and any non-zero result ends the proposal, so a refused trade is never
  // submitted.
  const int32_t check = CheckProposal(teamA, idsA, teamB, idsB, 1);
  if (check != 0) {
    ShowTradeRefusal(check);
    return;
  }
  // Answer 0 means the proposal stands, 1 that it was accepted; any other value is reported as a
  // rejection.
  const int32_t answer = SubmitProposal(teamA, idsA, teamB, idsB, 0);
  if (answer == 0) {
    ShowTradeResult(kTradeProposedPopup);
    mono.printf(50, 20, "Trade Proposed");
  } else if (answer == 1) {
    ShowTradeResult(kTradeAcceptedPopup);
    mono.printf(50, 20, "Trade Accepted");
  } else {
    ShowTradeResult(kTradeRejectedPopup);
    mono.printf(50, 20, "Trade Rejected");
  }
}

namespace frontoffice {

void OfferListHandler(int16_t gadget) {
  if (gadget != kOffersList) return;
  TradeSlots& slots = OfficeTradeSlots();
  TradeSide& b = OfficeSideB();
  // The slots are emptied before the new offer is read, so a row without an offer leaves nothing
  // of the previous choice behind.
  slots.Clear();
  CListGadget* l = listOf(chained(kOfferList), kOffersList);
  TradeOffer offer;
  if (l && OfficeOffers() && OfficeOffers()->GetOffer(l->getCurSel(), &offer)) {
    slots.CopyFrom(offer);
    // Side B is the team that made the offer, looked up by the offer's key; without a league it
    // has no team and cannot be proposed.
    b.team = CurrentLeague ? CurrentLeague->GetTeam(offer.key) : nullptr;
    for (int k = 0; k < 3; ++k) b.players[k] = offer.players[k];
  } else {
    b = TradeSide{};
  }
  sideTitle(kSideBTitle, b.team);
  resetColumns(kSideBColumns);
  addSide(kSideBColumns, b);
  // The pointer's row may have left the list drawing its lit rows only;
  // the whole redraw below must draw every row.
  if (l) l->setTopIndex(l->getTopIndex());
  DrawAllRequesters(nullptr, 1);
}

void OfferSidesHandler(int16_t gadget) {
  if (gadget == kDropOffer) {
    // Dropping clears side B alone; the user's side A stays and is shown again.
    OfficeSideB() = TradeSide{};
    showSides();
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kProposeOffer) {
    if (OfficeSideB().team) ProposeChosenOffer();
  } else if (gadget == kBackToTrades) {
    // The present view is closed before the trade view opens in its place.
    CloseFrontOfficeView();
    OpenTradeView();
  }
}

}  // namespace frontoffice
