// The front office's trade view (requesters 638 and 639, popup 650) and
// offer view (640 and 641): the team's players by position group, the
// trading block of up to three, the roster sections wanted back, the
// offers every other team makes, and the proposal of one of them.
#pragma once

#include <cstdint>

#include "requesters/0638-front-office-trade-roster.h"
#include "requesters/0639-front-office-trading-block.h"
#include "requesters/0640-front-office-offers.h"
#include "requesters/0641-front-office-offer-sides.h"
#include "trade_slots.h"

class RosPlayer;
class Team;
class TradeOfferList;
template <class T>
class GenList;

constexpr int kTradeRoster = req_front_office_trade_roster::kRequester,
              kTradingBlock = req_front_office_trading_block::kRequester,
              kOfferList = req_front_office_offers::kRequester,
              kOfferSides = req_front_office_offer_sides::kRequester, kWantedSections = 650;
constexpr int kFindOffers = req_front_office_trading_block::kFindOffers,
              kEmptyBlock = req_front_office_trading_block::kEmptyBlock,
              kRemoveFromBlock = req_front_office_trading_block::kRemoveFromBlock;
constexpr int kDropOffer = req_front_office_offer_sides::kDropOffer,
              kProposeOffer = req_front_office_offer_sides::kProposeOffer,
              kBackToTrades = req_front_office_offer_sides::kBackToTrades,
              kOffersList = req_front_office_offers::kOffersList;

// One side of the trade shown: its team (null when none), three players
// (null for an empty slot) and, for side A, the wanted sections.
struct TradeSide {
  Team* team;
  RosPlayer* players[3];
  int32_t values[3];
};

void OpenTradeView();
void OpenOfferView();
// The offers of the last finding with the rosters of the teams that made
// them let go (the trade view's next opening does it; so does the module's
// end).
void FreeTradeOffers();
// The offers freed and the filter back to 10, as a fresh load has them.
void ResetTradeView();
// 10 offence all .. 24 punter, 50 injured; kept while the module is loaded.
int32_t TradeListFilter();
void SetTradeListFilter(int32_t filter);
TradeSlots& OfficeTradeSlots();
TradeSide& OfficeSideA();
TradeSide& OfficeSideB();
TradeOfferList* OfficeOffers();
GenList<Team>* OfficeOfferTeams();
// The players on the block, in its rows' order.
int TradingBlockCount();
RosPlayer* TradingBlockPlayer(int row);
// The list's double click: column 108's selected (or last selected) row
// onto the block.
void PutSelectedOnBlock();
// Every other team asked for offers on side A, then the offer view.
void FindTradeOffers();
// Proposes the chosen offer (side A against side B).
void ProposeChosenOffer();
// The league's check and the trade call of a proposal (tests may watch).
extern int32_t (*CheckProposal)(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode);
extern int32_t (*SubmitProposal)(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode);

namespace frontoffice {
void TradeViewHandler(int16_t gadget);
void TradingBlockHandler(int16_t gadget);
void WantedPositionsHandler(int16_t gadget);
void OfferListHandler(int16_t gadget);
void OfferSidesHandler(int16_t gadget);
}  // namespace frontoffice
