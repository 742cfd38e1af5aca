// The roster editor's step flows: a player moved to or from injured
// reserve (making room when his place is taken), a player released to the
// free agents, and offers asked of the computer-run teams for up to three
// players, one of which is carried out.
#pragma once

#include <cstdint>

class RosPlayer;
class TradeOfferList;
class TradeSlots;

// Message codes of requester 66 (each keeps its pair of gadgets).
constexpr int kMsgNotInSeason = 16, kMsgPendingTrade = 19, kMsgNotOutLong = 22, kMsgNoReserveSlot = 25,
              kMsgNoGroup = 28, kMsgSeasonUnderWay = 31, kMsgSwapRefused = 34;
// Gadgets of 71, 67, 73, 168, 103, 74, 69, 92.
constexpr int kRoomPick = 22, kRoomEnd = 23;
constexpr int kQuestionEnd = 11, kQuestionPick = 12, kCaptionRelease = 21, kCaptionRefused = 20;
constexpr int kTradeRowFirst = 133, kTradeRowGadgets = 14, kTradeRowButton = 175, kAskOffers = 105;
constexpr int kWantedEnd = 22;
constexpr int kNoOffersText = 100, kNoOffersEnd = 104;
constexpr int kConfirmText = 23, kConfirmEnd = 20, kConfirmBack = 22, kConfirmCarryOut = 24;
constexpr int kResultCity = 14, kResultAccepted = 16, kResultDeclined = 18, kResultOpen = 20;

namespace rosterflows {

// The trade call of a confirmed offer (tests may watch).
extern int32_t (*SubmitOffer)(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode);

void StartInjuredReserve();
void StartRelease();
void StartTradeOffers();
// A row picked while a flow runs: the flow's next step.
void Picked();
// The trade flow's list screen (73 or 74).
void ShowTradeScreen();
// Every flow's state let go, as a fresh load has it.
void ResetFlows();

// What the flows show and hold (tests look).
int MessageCode();
TradeSlots& TradeRows();
TradeOfferList* Offers();
int OfferingTeamCount();
// The section wanted back as the trade rows show it: "Any" for -1.
const char* WantedText(int32_t section);
// The message pair of a code: the first gadget kept, -1 for an unknown code.
int MessageGadget(int code);

void MessageHandler(int16_t gadget);
void MakeRoomHandler(int16_t gadget);
void QuestionHandler(int16_t gadget);
void TradeHandler(int16_t gadget);
void WantedHandler(int16_t gadget);
void NoOffersHandler(int16_t gadget);
void OffersHandler(int16_t gadget);
void ConfirmHandler(int16_t gadget);
void ResultHandler(int16_t gadget);
void RefusalHandler(int16_t gadget);

}  // namespace rosterflows
