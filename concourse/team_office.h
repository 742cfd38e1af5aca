// The team office: a menu over a working copy of the current team (with
// the result of the team's password), the team's news with the trade
// offers made to it or by it, and the offers answered or withdrawn.
#pragma once

#include <cstdint>

#include "league/trades.h"
#include "requesters/0021-team-office-news.h"
#include "requesters/0084-team-office.h"
#include "requesters/0086-offer-to-team.h"
#include "requesters/0087-trade-refused-slot.h"
#include "requesters/0088-own-offer.h"
#include "requesters/0159-trade-refused-room.h"

class Team;
class TeamNews;

constexpr int kTeamOfficeMenu = req_team_office::kRequester, kTeamOfficeNews = req_team_office_news::kRequester,
              kIncomingOffer = req_offer_to_team::kRequester, kOwnOffer = req_own_offer::kRequester,
              kTradeRefused = req_trade_refused_slot::kRequester,
              kTradeRefusedRoom = req_trade_refused_room::kRequester, kRosterIncomplete = 70;

// Gadgets of the menu (84).
constexpr int kOfficeMenuTeamData = req_team_office::kTeamData, kOfficeMenuRepeat = req_team_office::kRepeat,
              kOfficeMenuRoster = req_team_office::kRoster, kOfficeMenuPlayEditor = req_team_office::kPlayEditor,
              kOfficeMenuSchedule = req_team_office::kSchedule,
              kOfficeMenuSeasonChoice = req_team_office::kSeasonChoice,
              kOfficeMenuStandings = req_team_office::kStandings, kOfficeMenuNews = req_team_office::kNews,
              kOfficeMenuWeekSchedule = req_team_office::kWeekSchedule;
// Gadgets of the news (21).
constexpr int kOfficeNewsBack = req_team_office_news::kBack, kOfficeNewsPrint = req_team_office_news::kPrint,
              kOfficeNewsCity = req_team_office_news::kCity, kOfficeNewsLines = req_team_office_news::kLines,
              kOfficeNewsUp = req_team_office_news::kUp, kOfficeNewsDown = req_team_office_news::kDown,
              kOfficeNewsSlider = req_team_office_news::kSlider;
// Gadgets of the offer screens (86, 88) and the notices (87, 159), which
// share the numbers of their text and reasons.
constexpr int kOfferDecline = req_offer_to_team::kDecline, kOfferWithdraw = req_own_offer::kWithdraw,
              kOfferText = req_offer_to_team::kText, kOfferAccept = req_offer_to_team::kAccept;
static_assert(req_own_offer::kText == kOfferText);
constexpr int kNoticeFirst = req_trade_refused_slot::kFirstReason,
              kNoticeSecond = req_trade_refused_slot::kSecondReason;
static_assert(req_trade_refused_room::kFirstReason == kNoticeFirst &&
              req_trade_refused_room::kSecondReason == kNoticeSecond);

namespace teamoffice {

struct OfficeState {
  Team* copy;
  uint16_t teamId;
  uint16_t passwordAsked;
  uint16_t currentChoice;
  TeamNews* news;
  int16_t newsTop;
  int16_t newsRows;
  int16_t newsRemembered;
  Trade chosen;
  bool hasChosen;
  uint16_t pendingA[12];
  uint16_t pendingB[12];
  void (*keepChanges)(int);
};
OfficeState& State();

void TakeTeamWorkingCopy(int mode);
void AskTeamPassword();
void PasswordAnswered(int result, const char* text);
void TeamOfficeMenu();
void TeamOfficeMenuHandler(int16_t gadget);
void TeamOfficeNews();
void TeamOfficeNewsHandler(int16_t gadget);
void ScrollTeamNews(int16_t gadget);
const char* TeamNewsRowText(void* ignored, int row);
Trade* TeamNewsTrade(int row);
void FreeTeamNews();
void OwnOfferScreen(Trade* trade);
void IncomingOfferScreen(Trade* trade);
void OwnOfferHandler(int16_t gadget);
void IncomingOfferHandler(int16_t gadget);
void TradeRefusedNotice(int32_t result);
void TradeNoticeHandler(int16_t gadget);
void AskTeamChanges();
void TeamChangesAnswered(int answer);
void AfterTeamChanges();
void RosterIncompleteNotice();
void RosterNoticeHandler(int16_t gadget);
void BuildPendingTradeLists();
void TeamToPlayEditor();
void ShowTeamSchedule();

}  // namespace teamoffice

// Entered from the league sheet, the team schedule and the box score.
void EnterTeamEditing();
// After a game: the news first, then the menu.
void EnterTeamNews();
// The team editors' way out: callback 1 keeps their changes, 0 drops them.
void ConfirmTeamChanges(void (*callback)(int));
uint16_t* GetPendingTradeListA();
uint16_t* GetPendingTradeListB();
// The copy and the news let go, the state as a fresh load has it.
void FreeTeamOffice();
