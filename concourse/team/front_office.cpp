// The front office's frame: the screen with its tabs and league popup, the
// permission rule, the views and their opening and closing, the news view
// with the pending trades, and the answers to a proposal.
#include "front_office.h"

#include <cstdio>
#include <cstring>

#include "frontframe/display_routines.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "io/mono.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/schedule.h"
#include "league/team.h"
#include "requesters/0556-front-office-league-jump.h"
#include "league/team_data.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "screens.h"
#include "team_screens.h"
#include "trade_view.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Runs the front office screen as one loaded frame with a pair of requesters, the current view,
// opened over it. FrontOfficeHandler takes the frame's presses: a view button closes the open pair
// and opens another, while a tab closes the whole office before jumping to its screen. The
// recorded view number tells the closing code which pair to look for, so it must be set as a view
// opens. The news view reads the team's news once and keeps it, with the picked pending trade,
// until the view or team changes or a trade action makes it stale. Permission flags survive from
// one entry to the next and are cleared in FreeFrontOffice.
char FrontEndTextLine[256];

namespace {

// Gadgets of 557.
constexpr int kTitle = 1, kLinkTitle = 2, kToTeamData = 3, kToRoster = 4, kToStats = 5, kToNews = 6, kToHub = 7,
              kOwnTab = 8, kToCamp = 9, kToLeague = 10, kToMenu = 12;
// The list ends at -1. The same list goes to the hiding and the playing of the opening, so that
// what is hidden is also what gets revealed.
const int16_t kRevealed[] = {kToTeamData, kToRoster, kToStats, kToNews,   kToHub,        kOwnTab,
                             kToCamp,     kToLeague, kToMenu,  kOfficeTrades, kOfficeFreeAgents, kOfficeNewsButton,
                             -1};
// Holds the end mark alone, so the loop in FrontOfficeScreen that disables these tabs runs zero
// times.
const int16_t kTabsNotYet[] = {-1};
constexpr int kJumpExit = req_front_office_league_jump::kBack;
constexpr int kListFont = 1, kRowColour = 255, kRowSelected = 251;
// Popup 651: the chains of an offer to the user (accept, reject) and of his
// own proposal (withdraw); the columns of the two sides.
constexpr int kPendingText = 1, kOfferChain = 45, kOwnChain = 46, kAccept = 20, kReject = 21, kWithdraw = 47,
              kCloseOffer = 22, kCloseOwn = 48, kSide0First = 2, kSide1First = 11, kSideColumns = 9;
// Maps a column to a rating index; column 0 is the name, so column c reads entry c - 1. Column 1
// shows rating 6 and column 2 shows rating 0.
const int kColumnRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Permissions withdrawn in this load (zero at load: both allowed).
int32_t tradingWithdrawn, signingWithdrawn;
int32_t openView = kViewNone;
// Shared by opening and closing: the second requester shrinks back to the point it grew from, so
// this must keep its value while a view is open.
POINT zoomPoint;
// Owned here and deleted by DropOfficeTeamNews. Null means not yet read, which makes FillNewsList
// read it.
TeamNews* news;
// Obtained from the news and not deleted on its own; it is cleared whenever the news is dropped.
Trade* pending;
CFXTimer* effects;
CRequester* jump;
CRequester* pendingPopup;
CRequester* resultPopup;
CRequester* refusalPopup;

// Looks a requester up by number among those currently open. The result is null when there is
// none, and find and enable pass that null through, so callers may chain them without checks.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }

void enable(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Enable(on ? 1 : 0, 0);
}

// The two requesters of each view.
void viewRequesters(int32_t view, int* first, int* second) {
  static const int kPairs[4][2] = {{kOfficePanel, kOfficeNews}, {kOfficePanel, kFreeAgents}, {638, 639}, {640, 641}};
  *first = *second = -1;
  // The view number indexes the table, so rows follow the OfficeView order. kViewNone (4) falls
  // outside it and leaves both numbers at -1, which the closing code reads as nothing to close.
  if (view < 0 || view > 3) return;
  *first = kPairs[view][0];
  *second = kPairs[view][1];
}

bool humanRun() { return CurrentTeam && CurrentTeam->GetControl() == 1; }

// Returns the screen to jump to, or null for a gadget that is no tab. The office's own tab is left
// out, so pressing it does nothing.
void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kToTeamData: return EnterTeamDataScreen;
    case kToRoster: return RosterScreen;
    case kToNews: return TeamNewsScreen;
    case kToStats: return TeamStatsScreen;
    case kToHub: return TeamHubScreen;
    case kToCamp: return TrainingCampScreen;
    case kToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

// Team 0, or a number the league does not know, is written as "FA".
const char* abbreviation(void*, uint8_t team) {
  Team* t = team && CurrentLeague ? CurrentLeague->GetTeam(team) : nullptr;
  return t ? t->GetAbbreviation() : "FA";
}

// Rows are stored without data, so the row number alone selects the text. The result lies in the
// shared line and lasts only until the next row is written there.
const char* newsRowText(CListGadget*, int row, void*) {
  FrontEndTextLine[0] = 0;
  if (news && !news->GetItemText(FrontEndTextLine, sizeof FrontEndTextLine, row)) FrontEndTextLine[0] = 0;
  return FrontEndTextLine;
}

void newsDoubleClick(int, int, int, unsigned) {
  auto* list = dynamic_cast<CListGadget*>(find(chained(kOfficeNews), kOfficeNewsList));
  if (list) NewsRowPicked(list->getCurSel());
}

void nothing(int16_t) {}

// The pending trade's columns: name, then the eight ratings.
const char* pendingRowText(CListGadget* list, int, void* item) {
  auto* p = static_cast<RosPlayer*>(item);
  if (!p) return "";
  // The two sides use gadget ranges 2 to 10 and 11 to 19, and either gives a column from 0 to 8.
  // List 13 is 13 - 11 = 2, the second rating column of side 1.
  int column = list->getID() >= kSide1First ? list->getID() - kSide1First : list->getID() - kSide0First;
  if (column == 0) {
    std::snprintf(FrontEndTextLine, sizeof FrontEndTextLine, "%s, %s", p->GetLastName(), p->GetFirstName());
  } else {
    std::snprintf(FrontEndTextLine, sizeof FrontEndTextLine, "%d", p->GetRating(kColumnRatings[column - 1]));
  }
  return FrontEndTextLine;
}

void openNewsView() {
  // Recorded before anything opens, so that the next CloseFrontOfficeView looks for this pair.
  RecordOfficeView(kViewNews);
  CRequester* panel = OpenPopupRequester(kOfficePanel);
  panel->Show(1);
  panel->setHandleFunc(frontoffice::NewsPanelHandler);
  ShowLeagueNameFitted(panel, kOfficeLeagueName);
  ShowCurrentTeamName(panel, kOfficeTeamName);
  ShowTeamEmblem(panel, kOfficeEmblem);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(panel, 1);
  DrawAllRequesters(nullptr, 1);
  CRequester* list = OpenPopupRequester(kOfficeNews);
  list->Show(1);
  list->setHandleFunc(nothing);
  // Must follow the opening of the list requester, because FillNewsList finds its list through the
  // chain of open requesters.
  FillNewsList();
  SetOfficeZoomPoint(kOfficeNewsButton);
  RECT r;
  list->getWindowRect(&r);
  r.bottom = kScreenHeight;
  CFX::prepareBkgnd(2, &r);
  ZoomOpenRequester(list, zoomPoint.x, zoomPoint.y, 2);
  DrawAllRequesters(nullptr, 1);
}

// A popup of the proposal's answers, turned open over background 3.
CRequester* spinPopup(int number, RequesterHandler handler) {
  CRequester* r = OpenPopupWithFlag8(number);
  r->setHandleFunc(handler);
  r->Hide();
  RECT rect;
  r->getWindowRect(&rect);
  CFX::prepareBkgnd(3, &rect);
  SpinOpenRequester(r, 3);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
  return r;
}

// Takes the pointer by reference so that the module's own variable becomes null; a second call
// then does nothing.
void shutPopup(CRequester*& r) {
  if (!r) return;
  r->Hide();
  SpinCloseRequester(r, 3);
  DrawAllRequesters(nullptr, 1);
  r = nullptr;
}

void fillPendingColumns() {
  GenList<RosPlayer>* players = news ? news->GetTradePlayers() : nullptr;
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < kSideColumns; ++c) {
      auto* list = dynamic_cast<CListGadget*>(find(pendingPopup, (side ? kSide1First : kSide0First) + c));
      if (!list) continue;
      list->setFont(kListFont);
      list->setGetFunc(pendingRowText);
      list->setSelColor(kRowSelected);
      list->setUnselColor(kRowColour);
      list->Reset();
      // Each column walks the players again from the start in the same order, so a player's name
      // and ratings land in the same row across the side's nine lists.
      if (!pending || !players || players->start() != kListOk) continue;
      do {
        RosPlayer* p = players->get();
        if (p && pending->SideHolds(side, p->GetId())) list->Add(p);
      } while (players->fwd() == kListOk);
    }
}

}  // namespace

uint16_t PendingFreeAgent;

bool TradingAllowed() { return tradingWithdrawn == 0; }
bool SigningAllowed() { return signingWithdrawn == 0; }
int32_t OpenOfficeView() { return openView; }
void RecordOfficeView(int32_t view) { openView = view; }
TeamNews* OfficeTeamNews() { return news; }
Trade* PendingOfficeTrade() { return pending; }

void DropOfficeTeamNews() {
  // Cleared before the delete because the pending trade came from this news and must not outlast
  // it.
  pending = nullptr;
  delete news;
  news = nullptr;
}

void SetOfficeZoomPoint(int button) {
  CGadget* g = find(chained(kFrontOffice), button);
  // When the button is not found, the view zooms from the middle of the screen, 320 by 240.
  if (g) g->getWindowCenter(&zoomPoint);
  else zoomPoint = POINT{kScreenWidth / 2, kScreenHeight / 2};
}

// Stages 2 to 5, or games already played in the current week, withdraw both trading and signing.
// Otherwise trading alone goes from the middle of the regular weeks on: with 17 weeks, 17 / 2 is
// 8, so week 8 is the first without trades. The no-retirement setting also ends trading. Without a
// schedule the week stays -1 and the half is 0, so the week test does not withdraw anything.
void ApplyOfficePermissions() {
  League* league = CurrentLeague;
  if (!league) return;
  Schedule* s = league->GetSchedule();
  const int stage = league->GetStage();
  int week = -1, regular = 0;
  if (s) {
    s->FindCurrentWeek();
    week = s->GetInfo(2, 0);
    regular = s->GetInfo(3, 0);
  }
  // A league between seasons has no current week: nothing is under way,
  // except at stage 10, where the week's look-up counts as played.
  const int played = (week == -1 && stage != 10) || !s ? 0 : s->CountPlayedGames();
  CRequester* screen = chained(kFrontOffice);
  if ((stage >= 2 && stage <= 5) || played != 0) {
    enable(screen, kOfficeTrades, false);
    enable(screen, kOfficeFreeAgents, false);
    // The flags are kept as well as the buttons disabled, since FillNewsList sets the buttons
    // again and would otherwise enable them.
    tradingWithdrawn = signingWithdrawn = 1;
  } else if (week >= regular / 2 || league->GetNoRetirement()) {
    enable(screen, kOfficeTrades, false);
    tradingWithdrawn = 1;
  }
}

void FrontOfficeScreen() {
  CloseFrontOffice();
  EnsureCurrentTeam();
  jump = pendingPopup = resultPopup = refusalPopup = nullptr;
  DropOfficeTeamNews();
  CRequester* r = LoadRequester(kLoadScreen, kFrontOffice, nullptr, nullptr, nullptr);
  for (const int16_t* n = kTabsNotYet; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
  CGadget* anchor = HideTeamScreenOpening(r, kTitle, kLinkTitle, kRevealed);
  // Needs the screen loaded first, as it finds the buttons through the requester chain, and must
  // come before the news view reads the flags.
  ApplyOfficePermissions();
  effects = PlayTeamScreenOpening(r, kTitle, kLinkTitle, kRevealed, anchor);
  if (CGadget* g = find(r, kOwnTab)) g->setFlags(kGadToggledOn, 1);
  SetScreenHandler(frontoffice::FrontOfficeHandler);
  CFX::prepareBkgnd(1, nullptr);
  // No view is open on the fresh screen, so the close that begins SwitchToNewsView has no pair to
  // shut.
  openView = kViewNone;
  SwitchToNewsView();
}

void SwitchToNewsView() {
  for (int n : {kOfficeTrades, kOfficeFreeAgents, kOfficeNewsButton})
    if (CGadget* g = find(chained(kFrontOffice), n)) g->setFlags(kGadToggledOn, n == kOfficeNewsButton ? 1 : 0);
  // Calls the handler directly, since setting the toggle flags only changes how the buttons stand;
  // the handler closes the old view and opens the news.
  frontoffice::FrontOfficeHandler(kOfficeNewsButton);
}

void CloseFrontOfficeView() {
  int first, second;
  viewRequesters(openView, &first, &second);
  CRequester* a = first >= 0 ? chained(first) : nullptr;
  CRequester* b = second >= 0 ? chained(second) : nullptr;
  // Acts only when both requesters are found. They close in the reverse of their opening: the
  // second zooms back with background 2, then the panel spins shut with background 1.
  if (a && b) {
    b->Hide();
    ZoomCloseRequester(b, zoomPoint.x, zoomPoint.y, 2);
    a->Hide();
    SpinCloseRequester(a, 1);
    if (openView == kViewNews) DropOfficeTeamNews();
  }
  DrawAllRequesters(nullptr, 1);
}

void CloseFrontOffice() {
  CloseFrontOfficeView();
  FreeEffectTimer(effects);
}

void FreeFrontOffice() {
  FreeEffectTimer(effects);
  DropOfficeTeamNews();
  ResetTradeView();
  tradingWithdrawn = signingWithdrawn = 0;
  openView = kViewNone;
  PendingFreeAgent = 0;
  jump = pendingPopup = resultPopup = refusalPopup = nullptr;
}

void FillNewsList() {
  // Reads only when no news is held, so a caller who wants fresh news must drop the old first.
  if (!news && CurrentLeague && CurrentTeam) news = CurrentLeague->ReadTeamNews(CurrentTeam->GetId());
  CRequester* newsView = chained(kOfficeNews);
  auto* list = dynamic_cast<CListGadget*>(find(newsView, kOfficeNewsList));
  if (list) {
    list->setGetFunc(newsRowText);
    list->setDblClickFunc(newsDoubleClick);
    list->setFont(kListFont);
    list->Reset();
    const int count = news ? news->GetItemCount() : 0;
    // Adds empty rows just for their number; newsRowText supplies the text when a row is drawn.
    for (int i = 0; i < count; ++i) list->Add(nullptr);
    list->syncSlider();
  }
  CRequester* screen = chained(kFrontOffice);
  // Both the permission and a human-run team are needed. Without trading the news list is disabled
  // too, which keeps its rows from opening a pending trade.
  const bool trading = TradingAllowed() && humanRun(), signing = SigningAllowed() && humanRun();
  enable(screen, kOfficeTrades, trading);
  if (list) list->Enable(trading ? 1 : 0, 0);
  enable(screen, kOfficeFreeAgents, signing);
}

void NewsRowPicked(int row) {
  Trade* t = news ? news->GetTrade(row) : nullptr;
  // Ordinary news rows have no trade, and trades in another state have nothing left to answer, so
  // neither opens the popup.
  if (!t || t->Get(0, kTradeStateField) != kTradeProposed || !CurrentTeam) return;
  pending = t;
  // Side 0 is the proposing team: if it is the current team the user may withdraw (mode 0),
  // otherwise he is asked to accept or reject (mode 1).
  OpenPendingTradePopup(t->Get(0, kTradeTeam) == CurrentTeam->GetId() ? 0 : 1);
}

void OpenPendingTradePopup(int mode) {
  pendingPopup = OpenPopupWithFlag8(kPendingTrade);
  pendingPopup->setHandleFunc(frontoffice::PendingTradeHandler);
  pendingPopup->Hide();
  if (CGadget* g = find(pendingPopup, kPendingText)) {
    char text[256] = {};
    if (pending) TradeText(text, sizeof text, *pending, news ? news->GetTradePlayers() : nullptr, abbreviation, nullptr, 0);
    g->setString(text);
  }
  fillPendingColumns();
  // The two chains exclude each other, so only the buttons that fit the mode are shown.
  pendingPopup->showChain(kOfferChain, mode == 1 ? 1 : 0);
  pendingPopup->showChain(kOwnChain, mode == 1 ? 0 : 1);
  mono.printf(55, 20, "%s", mode == 1 ? "Choose accept or reject          " : "Should be Promting for Delete now");
  RECT rect;
  pendingPopup->getWindowRect(&rect);
  CFX::prepareBkgnd(3, &rect);
  SpinOpenRequester(pendingPopup, 3);
  pendingPopup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void ShowTradeRefusal(int32_t code) {
  if (code == 1 || code == 2) {
    refusalPopup = spinPopup(code == 1 ? kRefusedOnePopup : kRefusedTwoPopup, frontoffice::TradeRefusalHandler);
    return;
  }
  mono.printf(50, 22, "Trade preview Unbalanced: %d", code);
}

void ShowTradeResult(int popup) { resultPopup = spinPopup(popup, frontoffice::TradeResultHandler); }

namespace frontoffice {

void FrontOfficeHandler(int16_t gadget) {
  switch (gadget) {
    case kToLeague:
      jump = OpenLeagueJumpPopup(kOfficeLeagueJump, kJumpExit, FrontOfficeJumpHandler, nullptr);
      return;
    case kOfficeTrades:
      CloseFrontOfficeView();
      OpenTradeView();
      return;
    case kOfficeFreeAgents:
      CloseFrontOfficeView();
      OpenFreeAgentView();
      return;
    case kOfficeNewsButton:
      CloseFrontOfficeView();
      openNewsView();
      return;
    default:
      break;
  }
  // Looked up before closing, so that an unknown gadget leaves the office open.
  void (*target)() = tabTarget(gadget);
  if (!target) return;
  CloseFrontOffice();
  target();
}

void FrontOfficeJumpHandler(int16_t gadget) { FollowLeagueJump(jump, gadget, kJumpExit, CloseFrontOffice); }

void NewsPanelHandler(int16_t gadget) {
  if (gadget != kOfficeTeamName) return;
  TeamChooserPopup(kOfficeTeamChooser, [] {
    // Without this drop FillNewsList would keep showing the previous team's news.
    DropOfficeTeamNews();
    CRequester* panel = chained(kOfficePanel);
    ShowCurrentTeamName(panel, kOfficeTeamName);
    ShowTeamEmblem(panel, kOfficeEmblem);
    FillNewsList();
    DrawAllRequesters(nullptr, 1);
  }, nullptr);
}

void PendingTradeHandler(int16_t gadget) {
  if (gadget == 0 || !pending) return;
  uint16_t ids0[3], ids1[3];
  // Players and teams are copied out first, because dropping the news below also clears the
  // pending trade.
  pending->GetPlayers(ids0, ids1);
  const int16_t team0 = (int16_t)pending->Get(0, kTradeTeam), team1 = (int16_t)pending->Get(1, kTradeTeam);
  int32_t check = 0;
  // Only an acceptance is checked; rejecting or withdrawing leaves the check at 0 and goes
  // straight to the action.
  if (gadget == kAccept) check = CheckProposal(team0, ids0, team1, ids1, 2);
  if (check == 0) {
    // Accept is action 1, reject 2 and withdraw 3. The close buttons give 0, so they change
    // nothing in the league.
    const int32_t action = gadget == kAccept ? 1 : gadget == kReject ? 2 : gadget == kWithdraw ? 3 : 0;
    if (action && CurrentLeague) {
      CurrentLeague->DoTrade(team0, ids0, team1, ids1, action);
      CurrentLeague->ReleaseTeamRoster(team0);
      // The league has just changed the trade, so the held news is out of date; dropping it makes
      // the FillNewsList below read it again.
      DropOfficeTeamNews();
    }
  } else {
    ShowTradeRefusal(check);
  }
  mono.printf(50, 24, "Trade preview returned: %d", check);
  if (gadget == kAccept || gadget == kReject || gadget == kWithdraw || gadget == kCloseOffer || gadget == kCloseOwn) {
    CRequester* r = chained(kPendingTrade);
    if (r) {
      SpinCloseRequester(r, 3);
      r->Hide();
    }
    pendingPopup = nullptr;
    // Merely closing the popup changes no news, so the list is left as it is.
    if (gadget != kCloseOffer && gadget != kCloseOwn) FillNewsList();
  }
  DrawAllRequesters(nullptr, 1);
}

void TradeResultHandler(int16_t) {
  // Shut before switching, so that the popup is gone when the news view opens its requesters.
  shutPopup(resultPopup);
  SwitchToNewsView();
}

void TradeRefusalHandler(int16_t) { shutPopup(refusalPopup); }

}  // namespace frontoffice
