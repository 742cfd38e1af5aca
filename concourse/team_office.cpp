// The team office (84) over a working copy of the current team, the
// team's news (21) and the trade offer screens (86, 88) with their notices.
#include "team_office.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/frame_input.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "honours.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "league/team_news.h"
#include "screens.h"
#include "team/roster_editor.h"
#include "team/team_data_editor.h"
#include "team/team_screens.h"
#include "team/transfers.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace teamoffice {

namespace {

// The screen handlers receive little more than a gadget number, so whatever must outlast one
// screen passes through this object: the working copy, the news, the chosen offer and the
// callback.
OfficeState state;
// The news lines and the offer text are written here.
char sharedText[512];

// Only looks a requester up and never loads it. The result is null when the chain is empty or the
// number is not in it, so callers test it.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* gadget(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

// The office's screens fill the screen.
CRequester* raise(int number) { return RaiseTeamScreen(number); }

// A notice over the office's screen.
CRequester* notice(int number) { return LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr); }

// Goes by the chain, so a screen that was not raised is passed over instead of being loaded just
// to be hidden.
void hideOffice() {
  for (int n : {kTeamOfficeMenu, kTeamOfficeNews, kIncomingOffer, kOwnOffer, kTradeRefused, kTradeRefusedRoom,
                kRosterIncomplete})
    if (CRequester* r = chained(n)) r->Hide();
}

void showOn(CRequester* r, RequesterHandler handler) { ShowTeamScreen(r, handler); }

// News already held is used again. After a trade has changed something, FreeTeamNews must run
// first or the old list is shown.
void readNews() {
  if (!state.news && CurrentLeague) state.news = CurrentLeague->ReadTeamNews((uint8_t)state.teamId);
}

const char* listRowText(CListGadget*, int row, void*) { return TeamNewsRowText(nullptr, row); }

// A double click on a row is the list's second word on the same row.
void newsDoubleClick(int, int, int, unsigned) { TeamOfficeNewsHandler(0); }

// Way out to a screen outside the office. The roster is released while the copy still exists, and
// the copy is gone before target runs, so callers must not touch it afterwards. Clearing
// passwordAsked along with the copy makes the next EnterTeamEditing take a new copy and ask again;
// currentChoice is kept.
void leave(void (*target)()) {
  cursorWait(-1, -1);
  FreeTeamNews();
  if (state.copy) {
    if (CurrentLeague) CurrentLeague->ReleaseRoster(state.copy);
    delete state.copy;
    state.copy = nullptr;
  }
  state.passwordAsked = 0;
  hideOffice();
  target();
}

// Callback for TradeText; context is the league that offerScreen passes along. An unknown team
// gives an empty string, not null.
const char* abbreviation(void* context, uint8_t team) {
  Team* t = context ? static_cast<League*>(context)->GetTeam(team) : nullptr;
  return t ? t->GetAbbreviation() : "";
}

// Works on state.chosen, so offerScreen must have run before. Calls the league directly, without
// the roster lock that SubmitTrade sets.
int32_t tradeOperation(bool check, int32_t mode) {
  if (!CurrentLeague || !state.hasChosen) return 0;
  uint16_t ids0[3], ids1[3];
  state.chosen.GetPlayers(ids0, ids1);
  const int16_t team0 = (int16_t)state.chosen.Get(0, kTradeTeam), team1 = (int16_t)state.chosen.Get(1, kTradeTeam);
  return check ? CurrentLeague->CheckTrade(team0, ids0, team1, ids1, mode)
               : CurrentLeague->DoTrade(team0, ids0, team1, ids1, mode);
}

// The screen is used again: the lines of the offer shown before go.
void clearPlayerLines(CRequester* r) {
  for (const auto& side : kTradeLineGadgets)
    for (int16_t first : side)
      for (int i = 0; i < kPlayerLineGadgets; ++i) {
        // A line is a run of consecutive gadget numbers from first. Offsets 0 and 2 hold text and
        // are blanked with a space; the others hold numbers and go to 0.
        CGadget* g = gadget(r, first + i);
        if (!g || !g->isBool()) continue;
        if (i == 0 || i == 2)
          g->setString(" ");
        else
          static_cast<CBoolGadget*>(g)->setNumber(0);
      }
}

// The trade must not be null; both callers test it. It is copied into the state so that the
// handlers need only the gadget number, and still have the offer once the news has been freed.
void offerScreen(int number, Trade* trade, RequesterHandler handler) {
  state.chosen = *trade;
  state.hasChosen = true;
  CRequester* r = raise(number);
  clearPlayerLines(r);
  GenList<RosPlayer>* players = state.news ? state.news->GetTradePlayers() : nullptr;
  // This overwrites the buffer that TeamNewsRowText returns, so no row text may be kept across
  // this call.
  TradeText(sharedText, sizeof sharedText, state.chosen, players, abbreviation, CurrentLeague, 0);
  if (CGadget* g = gadget(r, kOfferText)) g->setString(sharedText);
  ShowTradeDetails(players, &state.chosen);
  showOn(r, handler);
}

}  // namespace

OfficeState& State() { return state; }

// The copy is made only when none is held, so edits survive each return to the menu. The password
// result is cleared once per visit, guarded by passwordAsked; EnterTeamNews sets that flag
// beforehand and so skips the clearing.
void TakeTeamWorkingCopy(int mode) {
  if (!state.copy && CurrentTeam) {
    state.copy = new Team(*CurrentTeam);
    state.teamId = state.copy->GetId();
    // Paired with the ReleaseRoster calls in leave and FreeTeamOffice, which come before the copy
    // is deleted.
    if (CurrentLeague) CurrentLeague->LoadRoster(state.copy);
  }
  if (!state.passwordAsked) {
    state.passwordAsked = 1;
    if (state.copy) state.copy->SetPassValid(0);
  }
  if (mode == 0)
    DrawAllRequesters(nullptr, 1);
  else
    FrameTick(TheFrameInput);
}

void AskTeamPassword() {
  Team* t = state.copy;
  if (!t) return;
  TeamPasswordPrompt(PasswordAnswered, t->GetCity(), t->GetPassword(), t->GetControl() == 1);
}

// Only result 1 counts as valid. Any other result still leads on to the menu, where the entries
// that need the password are hidden. As the copy exists by now, EnterTeamEditing does not ask a
// second time.
void PasswordAnswered(int result, const char*) {
  if (state.copy) state.copy->SetPassValid(result == 1 ? 1 : 0);
  EnterTeamEditing();
}

void TeamOfficeMenu() {
  CRequester* r = raise(kTeamOfficeMenu);
  const int stage = CurrentLeague ? CurrentLeague->GetStage() : 0;
  // The requester is used again, so both entries are shown first and then hidden by the conditions
  // below; otherwise one hidden on an earlier visit would stay hidden.
  for (int n : {kOfficeMenuSeasonChoice, kOfficeMenuPlayEditor})
    if (CGadget* g = gadget(r, n)) g->Show(1);
  // The season choice needs stage 6 or 7 as well as a valid password. Without a league the stage
  // counts as 0, which hides it.
  if (stage != 6 && stage != 7)
    if (CGadget* g = gadget(r, kOfficeMenuSeasonChoice)) g->Hide();
  Team* t = state.copy;
  if (!t || t->GetPassValid() == 0) {
    for (int n : {kOfficeMenuSeasonChoice, kOfficeMenuPlayEditor})
      if (CGadget* g = gadget(r, n)) g->Hide();
  } else if (!t->RosterIsComplete()) {
    if (CGadget* g = gadget(r, kOfficeMenuPlayEditor)) g->Hide();
  }
  for (int n : {kOfficeMenuTeamData, kOfficeMenuRoster})
    if (CGadget* g = gadget(r, n)) g->setFlags(kGadDisabled, 0);
  showOn(r, TeamOfficeMenuHandler);
}

void TeamOfficeMenuHandler(int16_t g) {
  if (g == 0 || !state.copy) return;
  bool newly = false;
  // Choosing a different entry clears the saved control mark, so ConfirmTeamChanges has nothing to
  // ask about until it is set again. The repeat entry never becomes the current choice and leaves
  // the mark alone.
  if (g != (int16_t)state.currentChoice && g != kOfficeMenuRepeat) {
    state.currentChoice = (uint16_t)g;
    state.copy->SetSavedControl(0);
    newly = true;
  }
  int act = g;
  // Repeat runs the last entry chosen, or the standings when there has been none.
  if (g == kOfficeMenuRepeat) act = state.currentChoice ? state.currentChoice : kOfficeMenuStandings;
  switch (act) {
    case kOfficeMenuTeamData:
      TeamDataEditor(state.copy);
      break;
    case kOfficeMenuRoster:
      // The pending lists are built only on a new choice; coming back to the same editor keeps
      // them as they are. They hold plain ids, so the news can be freed as soon as they are
      // filled.
      if (newly) {
        BuildPendingTradeLists();
        FreeTeamNews();
      }
      hideOffice();
      TeamRosterEditor(state.copy, state.pendingA, state.pendingB);
      break;
    case kOfficeMenuPlayEditor:
      TeamToPlayEditor();
      break;
    case kOfficeMenuSchedule:
      ShowTeamSchedule();
      break;
    case kOfficeMenuStandings:
      leave(StandingsScreen);
      break;
    case kOfficeMenuNews:
      TeamOfficeNews();
      break;
    case kOfficeMenuWeekSchedule:
      leave(ScheduleScreen);
      break;
    default:
      break;
  }
}

void TeamToPlayEditor() {
  Team* t = state.copy;
  if (!t) return;
  const QuickStart* q = QuickStartSetup;
  Playedit editor(CurrentLeague, t, 1, q ? (uint8_t)q->GetInputDevice(0) : 0, q ? (uint8_t)q->GetAction(0) : 0,
                  q ? (uint8_t)q->GetInputDevice(1) : 0, q ? (uint8_t)q->GetAction(1) : 0);
  // The editor's input, the team name and the exit code are all set before the message is posted,
  // because PostMessageA returns at once and the message is handled later.
  editor.WriteEditorIn();
  std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", t->GetCity());
  ModuleExitCode = kExitTeamDataEditor;
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

void ShowTeamSchedule() {
  hideOffice();
  TeamScheduleScreen(state.copy);
}

// ---- news ---------------------------------------------------------------------------------

void TeamOfficeNews() {
  CRequester* r = raise(kTeamOfficeNews);
  readNews();
  if (CGadget* g = gadget(r, kOfficeNewsPrint)) g->Hide();
  if (CGadget* g = gadget(r, kOfficeNewsCity); g && state.copy) g->setString(state.copy->GetCity());
  CGadget* l = gadget(r, kOfficeNewsLines);
  if (l) l->setFlags(kGadDisabled, 0);
  // Without a valid password the list is made inactive here; TeamOfficeNewsHandler makes no
  // password test of its own.
  if (!state.copy || state.copy->GetPassValid() == 0) inActiveGadget(r->getGadgets(), kOfficeNewsLines);
  const int count = state.news ? state.news->GetItemCount() : 0;
  state.newsRows = (int16_t)SizeListSlider(r->getGadgets(), kOfficeNewsSlider, kOfficeNewsLines, count);
  state.newsTop = 0;
  if (l && l->isList()) {
    auto* list = static_cast<CListGadget*>(l);
    list->setGetFunc(listRowText);
    list->setDblClickFunc(newsDoubleClick);
    list->Reset();
    // The list's rows are the visible rows; the lines under them follow the
    // top row.
    for (int i = 0; i < state.newsRows && i < count; ++i) list->Add(nullptr);
  }
  if (CGadget* s = gadget(r, kOfficeNewsSlider); s && s->isSlider()) {
    auto* slider = static_cast<CSliderGadget*>(s);
    // The slider's position is the item in the top row, so its range ends at the last top that
    // still fills the list: 20 items in 8 rows give 12, while 5 items give -3, which becomes 0.
    const int last = count - state.newsRows;
    slider->setRange(last > 0 ? last : 0);
    slider->setPos(0);
  }
  showOn(r, TeamOfficeNewsHandler);
}

// The row counts from the top visible line: with newsTop 5, row 2 is item 7. Each call overwrites
// the text of the one before. Without news, or when the item has no text, the result is an empty
// string.
const char* TeamNewsRowText(void*, int row) {
  sharedText[0] = 0;
  if (!state.news) return sharedText;
  if (!state.news->GetItemText(sharedText, sizeof sharedText, state.newsTop + row)) sharedText[0] = 0;
  return sharedText;
}

Trade* TeamNewsTrade(int row) { return state.news ? state.news->GetTrade(state.newsTop + row) : nullptr; }

void TeamOfficeNewsHandler(int16_t g) {
  switch (g) {
    case 0:
    case kOfficeNewsLines: {
      // The list's word: a row chosen a second time opens its offer.
      const int16_t v = ListScrollChanged(state.newsRemembered);
      // 0 means there is nothing to open. Other values are one more than the visible row, so 3
      // with newsTop 5 opens the trade of item 7.
      if (v == 0) return;
      Trade* trade = TeamNewsTrade(v - 1);
      // Items without a trade, and trades no longer in the proposed state, open nothing.
      if (!trade || trade->Get(0, kTradeStateField) != kTradeProposed) return;
      // Side 0 is the proposing side: the team's own offer can be withdrawn, another team's can be
      // accepted or declined.
      if (trade->Get(0, kTradeTeam) == state.teamId)
        OwnOfferScreen(trade);
      else
        IncomingOfferScreen(trade);
      return;
    }
    case kOfficeNewsBack:
      FreeTeamNews();
      TeamOfficeMenu();
      return;
    case kOfficeNewsUp:
    case kOfficeNewsDown:
    case kOfficeNewsSlider:
      ScrollTeamNews(g);
      return;
    default:
      return;
  }
}

// newsTop decides what is shown. The slider sets it directly, while the up and down gadgets move
// it one line and the slider then follows.
void ScrollTeamNews(int16_t g) {
  CRequester* r = chained(kTeamOfficeNews);
  if (!r) return;
  CGadget* s = gadget(r, kOfficeNewsSlider);
  auto* slider = s && s->isSlider() ? static_cast<CSliderGadget*>(s) : nullptr;
  const int count = state.news ? state.news->GetItemCount() : 0;
  if (g == kOfficeNewsSlider) {
    if (slider) state.newsTop = (int16_t)slider->getPos();
  } else if (g == kOfficeNewsUp) {
    if (state.newsTop > 0) --state.newsTop;
  } else if (g == kOfficeNewsDown) {
    // Stops where the slider's range ends: with 20 items and 8 rows the top goes no further than
    // 12. A list shorter than its rows does not move.
    if (state.newsTop + state.newsRows < count) ++state.newsTop;
  }
  drawUpdatedGadget(r->getGadgets(), kOfficeNewsLines);
  if (g != kOfficeNewsSlider && slider) {
    slider->setPos(state.newsTop);
    drawUpdatedGadget(slider);
  }
}

// Clearing the pointer is what makes readNews fetch the news again; calling this with no news held
// does no harm.
void FreeTeamNews() {
  delete state.news;
  state.news = nullptr;
}

// ---- offers -------------------------------------------------------------------------------

void OwnOfferScreen(Trade* trade) {
  if (trade) offerScreen(kOwnOffer, trade, OwnOfferHandler);
}

void IncomingOfferScreen(Trade* trade) {
  if (trade) offerScreen(kIncomingOffer, trade, IncomingOfferHandler);
}

// Every gadget but 0 leads back to the news. After a withdrawal the news is freed first, so that
// the list is read anew.
void OwnOfferHandler(int16_t g) {
  if (g == 0) return;
  if (g == kOfferWithdraw) {
    tradeOperation(false, kTradeWithdraw);
    FreeTeamNews();
  }
  TeamOfficeNews();
}

void IncomingOfferHandler(int16_t g) {
  if (g == 0) return;
  if (g == kOfferAccept || g == kOfferDecline) {
    if (g == kOfferAccept) {
      // The check runs before the trade. On any result but 0 the notice is shown and the trade is
      // not carried out, so the news is kept as it is.
      const int32_t refused = tradeOperation(true, 2);
      if (refused != 0) {
        TradeRefusedNotice(refused);
        return;
      }
      tradeOperation(false, kTradeAccepted);
    } else {
      tradeOperation(false, kTradeRejected);
    }
    if (CurrentLeague) CurrentLeague->ReleaseTeamRoster(state.chosen.Get(0, kTradeTeam));
    FreeTeamNews();
    // The trade moved the league team's players: the copy is set back from
    // it, so that nothing sees or stores back the roster of before.
    if (g == kOfferAccept && state.copy && CurrentTeam && CurrentLeague) {
      // Assign takes over the league team's data, so the password result is carried across it. The
      // old roster is released before the Assign and the new one loaded after it.
      const int8_t pass = (int8_t)state.copy->GetPassValid();
      CurrentLeague->ReleaseRoster(state.copy);
      state.copy->Assign(*CurrentTeam);
      state.copy->SetPassValid(pass);
      CurrentLeague->LoadRoster(state.copy);
    }
  }
  TeamOfficeNews();
}

void TradeRefusedNotice(int32_t result) {
  // Results 3 and 4 use the room notice, the rest the other one. Within a notice, 2 and 4 hide the
  // first reason and show the second; other results show the first. Result 4, for example, gives
  // the room notice with its second reason.
  const int number = result >= 3 && result <= 4 ? kTradeRefusedRoom : kTradeRefused;
  const int hidden = result == 2 || result == 4 ? kNoticeFirst : kNoticeSecond;
  CRequester* r = notice(number);
  for (int n : {kNoticeFirst, kNoticeSecond})
    if (CGadget* g = gadget(r, n)) g->Show(1);
  if (CGadget* g = gadget(r, hidden)) g->Hide();
  showOn(r, TradeNoticeHandler);
}

// Which of the two notices was up is not recorded, so both are hidden if present.
void TradeNoticeHandler(int16_t g) {
  if (g == 0) return;
  for (int n : {kTradeRefused, kTradeRefusedRoom})
    if (CRequester* r = chained(n)) r->Hide();
  TeamOfficeNews();
}

// ---- the editors' way out -----------------------------------------------------------------

void AskTeamChanges() { AskYesNoQuestion(TeamChangesAnswered); }

// Answer 1 keeps the changes and 0 drops them; both run the callback and go on. With -1 the
// callback is not run and the editor opens again.
void TeamChangesAnswered(int answer) {
  void (*callback)(int) = state.keepChanges;
  switch (answer) {
    case 1:
      if (callback) callback(1);
      AfterTeamChanges();
      return;
    case 0:
      if (state.copy && CurrentTeam) {
        // The copy is set back before the callback hears 0, with the password result carried
        // across as after an accepted trade.
        const int8_t pass = (int8_t)state.copy->GetPassValid();
        state.copy->Assign(*CurrentTeam);
        state.copy->SetPassValid(pass);
      }
      if (callback) callback(0);
      AfterTeamChanges();
      return;
    case -1:
      // The gadget equals currentChoice, so the handler does not treat it as a new choice: the
      // saved control mark and the pending lists stay as they were.
      TeamOfficeMenuHandler((int16_t)state.currentChoice);
      return;
    default:
      return;
  }
}

// The notice comes only on the way out of the roster editor, for a team with control 1 and an
// incomplete roster. It does not hold the user there, since its handler also goes on to the menu.
void AfterTeamChanges() {
  Team* t = state.copy;
  if (state.currentChoice == kOfficeMenuRoster && t && t->GetControl() == 1 && !t->RosterIsComplete())
    RosterIncompleteNotice();
  else
    EnterTeamEditing();
}

void RosterIncompleteNotice() { showOn(notice(kRosterIncomplete), RosterNoticeHandler); }

void RosterNoticeHandler(int16_t g) {
  if (g == 0) return;
  if (CRequester* r = chained(kRosterIncomplete)) r->Hide();
  EnterTeamEditing();
}

// Needs teamId, which TakeTeamWorkingCopy sets along with the copy. News already held is used
// without reading it again.
void BuildPendingTradeLists() {
  readNews();
  FillPendingTradeLists(state.news, state.teamId, state.pendingA, state.pendingB);
}

}  // namespace teamoffice

using namespace teamoffice;

// Runs twice on a first visit: the first call takes the copy and asks for the password, and
// PasswordAnswered calls again, which then finds the copy and shows the menu.
void EnterTeamEditing() {
  cursorWait(-1, -1);
  GameStatsTeamEditing = EnterTeamEditing;
  OfficeState& s = State();
  if (!s.copy && !CurrentTeam) return;
  if (!s.copy && !s.passwordAsked) {
    TakeTeamWorkingCopy(0);
    AskTeamPassword();
  } else {
    TakeTeamWorkingCopy(1);
    TeamOfficeMenu();
  }
}

void EnterTeamNews() {
  // Set before the copy is taken, so that its password result is not cleared and no password is
  // asked on this path.
  State().passwordAsked = 1;
  TakeTeamWorkingCopy(1);
  TeamOfficeNews();
  EnterTeamEditing();
}

// The callback is stored because the question's answer reaches TeamChangesAnswered as a bare
// number. With no copy or no saved control mark, nothing is asked: the callback gets 0 and the
// copy is left as it is.
void ConfirmTeamChanges(void (*callback)(int)) {
  OfficeState& s = State();
  s.keepChanges = callback;
  if (!s.copy || s.copy->GetSavedControl() == 0) {
    if (callback) callback(0);
    AfterTeamChanges();
    return;
  }
  AskTeamChanges();
}

// Points into the shared state, so the address stays good while the contents change with
// BuildPendingTradeLists and are zeroed by FreeTeamOffice.
uint16_t* GetPendingTradeListA() { return State().pendingA; }
uint16_t* GetPendingTradeListB() { return State().pendingB; }

void FreeTeamOffice() {
  OfficeState& s = State();
  FreeTeamNews();
  if (s.copy) {
    if (CurrentLeague) CurrentLeague->ReleaseRoster(s.copy);
    delete s.copy;
  }
  // Must come last, as it overwrites the pointers to the news and the copy. Unlike leave, it also
  // forgets the current choice and the callback.
  s = OfficeState{};
}
