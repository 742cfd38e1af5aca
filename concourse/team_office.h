// The team office: a menu over a working copy of the current team (with
// the result of the team's password), the team's news with the trade
// offers made to it or by it, and the offers answered or withdrawn.
#pragma once

#include <cstdint>

#include "league/trades.h"

class Team;
class TeamNews;

constexpr int kTeamOfficeMenu = 84, kTeamOfficeNews = 21, kIncomingOffer = 86, kOwnOffer = 88,
              kTradeRefused = 87, kTradeRefusedRoom = 159, kRosterIncomplete = 70;

// Gadgets of the menu (84).
constexpr int kOfficeMenuTeamData = 2, kOfficeMenuRepeat = 4, kOfficeMenuRoster = 6, kOfficeMenuPlayEditor = 11,
              kOfficeMenuSchedule = 12, kOfficeMenuSeasonChoice = 14, kOfficeMenuStandings = 16, kOfficeMenuNews = 18,
              kOfficeMenuWeekSchedule = 20;
// Gadgets of the news (21).
constexpr int kOfficeNewsBack = 9, kOfficeNewsPrint = 17, kOfficeNewsCity = 24, kOfficeNewsLines = 28, kOfficeNewsUp = 29, kOfficeNewsDown = 30,
              kOfficeNewsSlider = 31;
// Gadgets of the offer screens (86, 88) and the notices (87, 159).
constexpr int kOfferDecline = 22, kOfferWithdraw = 22, kOfferText = 23, kOfferAccept = 24;
constexpr int kNoticeFirst = 14, kNoticeSecond = 16;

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
