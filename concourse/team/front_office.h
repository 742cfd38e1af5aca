// The front office (requester 557): the team screens' tabs, the league
// jump popup 556, the three view buttons (trades, free agents, news), the
// rule that says when trading and signing are allowed, the news view with
// the team's pending trades, and the free-agent view.
#pragma once

#include <cstdint>

class RosPlayer;
class TeamNews;
class Trade;

constexpr int kFrontOffice = 557, kOfficeLeagueJump = 556, kOfficePanel = 642, kOfficeNews = 643,
              kTradeChooser = 644, kOfficeTeamChooser = 645, kPendingTrade = 651, kFreeAgents = 666,
              kRosterFull = 667;
constexpr int kOfficeTrades = 34, kOfficeFreeAgents = 35, kOfficeNewsButton = 36;
constexpr int kOfficeLeagueName = 1, kOfficeTeamName = 2, kOfficeEmblem = 9, kOfficeNewsList = 7;
// Result and refusal popups of a proposal.
constexpr int kTradeRejectedPopup = 675, kTradeAcceptedPopup = 676, kTradeProposedPopup = 677,
              kRefusedTwoPopup = 673, kRefusedOnePopup = 674;

// The open view: 0 news, 1 free agents, 2 trades, 3 offers, 4 none.
enum OfficeView : int32_t { kViewNews = 0, kViewFreeAgents = 1, kViewTrades = 2, kViewOffers = 3, kViewNone = 4 };

void FrontOfficeScreen();
// The view's two requesters shut; the news list let go for the news view.
void CloseFrontOfficeView();
// The open view shut and the effect timer deleted, before every jump.
void CloseFrontOffice();
// The news read when needed, the list refilled, buttons 34 and 35 and the
// list enabled by the permissions and the team's control.
void FillNewsList();
// Selects button 36 and opens the news view, as its press does.
void SwitchToNewsView();
// The front office let go as the module ends: news, effects and offers;
// the permissions as a fresh load has them.
void FreeFrontOffice();

namespace frontoffice {
void FrontOfficeHandler(int16_t gadget);
void FrontOfficeJumpHandler(int16_t gadget);
void NewsPanelHandler(int16_t gadget);
void PendingTradeHandler(int16_t gadget);
void TradeResultHandler(int16_t gadget);
void TradeRefusalHandler(int16_t gadget);
void FreeAgentPanelHandler(int16_t gadget);
void FreeAgentListHandler(int16_t gadget);
void RosterFullHandler(int16_t gadget);
}  // namespace frontoffice

// ---- module state the views share ---------------------------------------------------------

// Permissions of this module load; the entry rule can only withdraw them.
bool TradingAllowed();
bool SigningAllowed();
// The entry rule on the current league; disables 34 and 35 on the screen
// as it withdraws.
void ApplyOfficePermissions();
int32_t OpenOfficeView();
void RecordOfficeView(int32_t view);
// Where the view's second requester zooms from and back to.
void SetOfficeZoomPoint(int button);
// The team's news as read for the news view, or null.
TeamNews* OfficeTeamNews();
void DropOfficeTeamNews();
// The news row's pending trade picked: popup 651 when it is proposed.
void NewsRowPicked(int row);
// mode 0 the user's own proposal, 1 an offer to him.
void OpenPendingTradePopup(int mode);
Trade* PendingOfficeTrade();
// Code 1 opens 674, 2 opens 673, others only the debug line.
void ShowTradeRefusal(int32_t code);
// A result popup of a proposal (675-677): any gadget leads to the news.
void ShowTradeResult(int popup);

// The front end's one text line, into which list rows are written as they
// are drawn.
extern char FrontEndTextLine[256];

// ---- free agents --------------------------------------------------------------------------

void OpenFreeAgentView();
void SignFreeAgent(RosPlayer* player);
// The section shown (0 QB .. 8 P).
int32_t FreeAgentSection();
// The pool's section list as the view shows it, the missing positions
// created first.
void RefillFreeAgentList();
// The free agent whose signing found no room: read and cleared by the
// roster screen's release.
extern uint16_t PendingFreeAgent;
