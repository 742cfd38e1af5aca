// The roster editor's flows as step sequences: injured reserve (66, 71),
// release (67) and trade offers (73, 168, 103, 74, 69, 92, 67).
#include "roster_flows.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frontframe/display_routines.h"
#include "frontframe/file_browser.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "team/player_lists.h"
#include "team/roster_editor.h"
#include "team/team_screens.h"
#include "team/trade_slots.h"
#include "team/transfers.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace rosterflows {

// ConfirmHandler submits every trade through this pointer, so another routine with the same
// signature can take the place of SubmitTrade. It reads the result as 0 for an offer left pending,
// 1 for accepted and 2 for declined.
int32_t (*SubmitOffer)(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode) = SubmitTrade;

namespace {

// Both ends belong to the season: stages 10, 11 and 12 count as under way, 9 and 13 do not.
constexpr int kStageSeason = 10, kStagePlayoffs2 = 12;
// A player with a roster status of 0 to 8 has his wanted section taken from his own position. From
// 9 up the wanted-position popup asks for it.
constexpr int kActiveBelow = 9;
// Each code is also a gadget number in the message popup, and irShowMessage switches code and code
// + 1 together. Two codes must therefore not be neighbours, or the later one's pass would
// overwrite what the earlier one showed.
const int kMessageCodes[] = {kMsgNotInSeason, kMsgPendingTrade, kMsgNotOutLong, kMsgNoReserveSlot,
                             kMsgNoGroup,     kMsgSeasonUnderWay, kMsgSwapRefused};
const int kQuestionCaptions[] = {14, 16, 18, 20, 21};
// Wanted-position popup: gadget and the section it stands for.
const int16_t kWantedGadgets[10][2] = {{2, 0},  {10, 1}, {11, 2}, {12, 3}, {23, 4},
                                       {24, 5}, {25, 6}, {26, 7}, {27, 8}, {31, -1}};
const char* const kSectionTexts[9] = {"QB", "RB", "REC", "OL", "DL", "LB", "DB", "K", "P"};
// Ratings of a trade row's gadgets 5-12: SP, AC, AG, ST, HA, EN, IN, DI.
const int kRowRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
constexpr int kOfferRows = 14;

int messageCode = 0;
// The slot or player that the injured reserve steps swap with. Null means that none was found:
// irPlace then reports it, while irActivate asks for room.
RosPlayer* target = nullptr;
// Holds the user's own picks until an offer is clicked. From then on it holds that offer's
// players, which is why the picks are kept apart in asked.
TradeSlots tradeRows;
// Created together with offeringTeams in tradeAsk and deleted together in freeOffers. A team list
// without an offer list is treated as a fatal error.
TradeOfferList* offers = nullptr;
GenList<Team>* offeringTeams = nullptr;
int offeringCount = 0;
// The player the wanted-position popup is about, and whether he is being
// added (else his row's value is set anew).
RosPlayer* wantedFor = nullptr;
bool wantedAdds = false;
int16_t offerRemembered = -1;
// The team's players asked about: the rows show the offers after them.
RosPlayer* asked[3] = {nullptr, nullptr, nullptr};
// Index into the sorted offer list, not a screen row; -1 when no offer has been clicked. It
// outlives a visit to the confirm popup, so ShowTradeScreen can put the same offer back in the
// rows.
int offerShown = -1;
// The buttons' own x positions, read once before showQuestion first moves anything; -1 means not
// read yet.
int16_t questionButtonX[2] = {-1, -1};
// Shared by the routines here that format text. offerRowText returns a pointer to it, so that
// result holds only until the next formatting.
char text[256];

RosterEditorState& ed() { return rostereditor::State(); }
RosterEditorSide& side0() { return ed().sides[0]; }
RosterEditorSide& side1() { return ed().sides[1]; }

CRequester* chained(int number) { return rostereditor::ChainedRequester(number); }
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
void show(CRequester* r, int n, bool on) { rostereditor::ShowGadget(r, n, on); }
// Null and empty text both become a single space, so callers may pass either to blank a gadget.
void setText(CRequester* r, int n, const char* t) {
  if (CGadget* g = find(r, n)) {
    g->setString(t && t[0] ? t : " ");
    g->setRedraw();
  }
}
// Bool gadgets take the number through setGadNumber, while other gadgets get it as decimal text.
void setNumber(CRequester* r, int n, int value) {
  if (CGadget* g = find(r, n)) {
    if (g->isBool())
      setGadNumber(r->getGadgets(), (int16_t)n, value);
    else {
      char t[16];
      std::snprintf(t, sizeof t, "%d", value);
      g->setString(t);
    }
    g->setRedraw();
  }
}
void closePopup(int number) {
  if (CRequester* r = chained(number)) r->Hide();
}
// Sets the handler before the requester is shown. Returns null when loading fails, which present,
// find and the setters accept.
CRequester* popup(int number, RequesterHandler handler) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  if (r) {
    r->setHandleFunc(handler);
    r->Show(1);
  }
  return r;
}
void present(CRequester* r) {
  if (!r) return;
  DrawAllRequesters(nullptr, 1);
  cursorPoint(-1, -1);
}

// With no league loaded the stage counts as 0, so the season is not under way.
bool seasonUnderWay() {
  const int stage = CurrentLeague ? CurrentLeague->GetStage() : 0;
  return stage >= kStageSeason && stage <= kStagePlayoffs2;
}
// An id of 0 is an empty slot and is never pending, as the loop condition fails at once. Either
// list may be null.
bool inPendingTrade(uint16_t id) {
  for (int i = 0; i < kIdListSize && id; ++i)
    if ((ed().pendingA && ed().pendingA[i] == id) || (ed().pendingB && ed().pendingB[i] == id)) return true;
  return false;
}
void saveLeague() {
  if (CurrentLeague) CurrentLeague->Save();
}
// The index in the table is the step number, and in all three tables step 0 ends the flow.
// Handlers and steps can therefore finish a flow of either kind with GoTo(0).
void startFlow(RosterFlow flow, const StepRoutine* table) {
  // While a flow runs the lists pick for it.
  ed().editingAllowed = false;
  ed().pickingAllowed = true;
  ed().flow = flow;
  ed().steps.Start(table);
}
// Drops the roster pointer without handing the roster back, so tradeEnd must call ReleaseRoster
// before this.
void clearSide1() { side1() = RosterEditorSide{}; }

// ---- injured reserve ------------------------------------------------------------------------

void irMessage(int code) {
  messageCode = code;
  ed().steps.GoTo(4);
}

// Ends the flow whether it succeeded or was given up. Side 0 becomes current and is set to the
// injured unit before the list screen is rebuilt from that state.
void irEnd() {
  ed().flow = RosterFlow::kNone;
  for (int n : {kFlowMessage, kFlowMakeRoom}) closePopup(n);
  clearSide1();
  ed().current = &side0();
  side0().values[0] = kUnitInjured;
  target = nullptr;
  rostereditor::BuildListScreen();
}

// Decides the direction from the player's status. Below kSectionInjured he is to go on reserve,
// which needs the season under way, a long injury and no pending trade. Otherwise he is to come
// off it, which needs the season not under way and a valid position group. The first test that
// fails picks the message.
void irCheck() {
  RosPlayer* p = side0().players[0];
  Roster* roster = side0().roster;
  if (!p || !roster || p->GetId() == 0) {
    ed().steps.GoTo(0);
    return;
  }
  if (p->GetRosterStatus() < kSectionInjured) {
    if (!seasonUnderWay())
      irMessage(kMsgNotInSeason);
    else if (!p->IsOutLong())
      irMessage(kMsgNotOutLong);
    else if (inPendingTrade(p->GetId()))
      irMessage(kMsgPendingTrade);
    else {
      // May be null when the reserve is full; step 2 turns that into a message.
      target = roster->GetOpenInjuredReserveSlot();
      ed().steps.GoTo(2);
    }
    return;
  }
  if (seasonUnderWay())
    irMessage(kMsgSeasonUnderWay);
  else if (p->GetPositionGroup() < 0)
    irMessage(kMsgNoGroup);
  else {
    // A null here is no error: step 3 then goes on to step 5, which asks the user to make room.
    target = roster->FindOpenSlot(p);
    ed().steps.GoTo(3);
  }
}

// The league is saved only after the swap has succeeded, so a refused swap writes nothing.
void irPlace() {
  RosPlayer* p = side0().players[0];
  if (!target) {
    irMessage(kMsgNoReserveSlot);
    return;
  }
  if (!side0().roster->SwapPlayers(p, target)) {
    irMessage(kMsgSwapRefused);
    return;
  }
  saveLeague();
  ed().steps.GoTo(0);
}

// Reached from irCheck with an open slot or null, and from irPicked with the player or empty slot
// chosen to make room.
void irActivate() {
  RosPlayer* p = side0().players[0];
  if (!target) {
    ed().steps.GoTo(5);
    return;
  }
  ed().current = &side0();
  if (!side0().roster->SwapPlayers(p, target)) {
    ed().editingAllowed = ed().pickingAllowed = true;
    irMessage(kMsgSwapRefused);
    return;
  }
  saveLeague();
  ed().steps.GoTo(0);
}

void irShowMessage() {
  CRequester* r = popup(kFlowMessage, MessageHandler);
  for (int code : kMessageCodes) {
    show(r, code, code == messageCode);
    show(r, code + 1, code == messageCode);
  }
  present(r);
}

void irAskRoom() { present(popup(kFlowMakeRoom, MakeRoomHandler)); }

// Handles the pick made for room. An empty slot, or a man out long who is in no pending trade, can
// be swapped directly with the returning player, so he becomes the target. A healthy man, or one
// in a pending trade, goes to step 7.
void irPicked() {
  RosPlayer* q = side1().players[0];
  if (!q) return;
  // One on injured reserve himself cannot make room.
  if (q->GetId() != 0 && q->GetRosterStatus() == kSectionInjured) return;
  if (q->GetId() == 0 || (q->IsOutLong() && !inPendingTrade(q->GetId()))) {
    // The pick must be saved before clearSide1 wipes the side it was read from.
    target = q;
    ed().current = &side0();
    clearSide1();
    ed().steps.GoTo(3);
    return;
  }
  ed().steps.GoTo(7);
}

// Frees a place by releasing the picked man. Step 8 then leads back to step 1, so the checks and
// the search for an open slot run afresh on the changed roster.
void irRelease() {
  RosPlayer* q = side1().players[0];
  if (q && side0().team) ReleaseToFreeAgents(side0().team, q);
  clearSide1();
  ed().current = &side0();
  ed().steps.GoTo(8);
}

void irCheckAgain() { ed().steps.GoTo(1); }

// Going on reserve runs 1, 2, 0. Coming off with an open slot runs 1, 3, 0. With a full roster and
// a healthy man picked it runs 1, 3, 5, 6, 7, 8, 1, 3, 0. Step 4 shows a message, whose handler
// goes to 0. The order must match the numbers passed to GoTo.
const StepRoutine kInjuredReserveSteps[] = {irEnd,        irCheck,  irPlace,   irActivate,  irShowMessage,
                                            irAskRoom,    irPicked, irRelease, irCheckAgain};

// ---- release --------------------------------------------------------------------------------

void releaseAndEnd() {
  closePopup(kFlowQuestion);
  RosPlayer* p = side0().players[0];
  Team* team = side0().team;
  if (p && team && CurrentLeague && p->GetId() != 0 && p->GetInjuryTime() == 0 &&
      p->GetRosterStatus() != kSectionInjured) {
    // Edited players are written first, because the unsaved changes are dropped further down.
    if (ed().playersChanged) CurrentLeague->SavePlayers();
    ReleaseToFreeAgents(team, p);
  }
  side0().players[0] = nullptr;
  rostereditor::DropUnsavedChanges();
  ed().flow = RosterFlow::kNone;
  clearSide1();
  ed().current = &side0();
  rostereditor::BuildListScreen();
}

// With centred set, the end button is hidden and the pick button stands alone in the middle: a
// requester 200 wide and a button 60 wide give x = 70. Otherwise both go back to their remembered
// places, since the last use may have moved them.
void showQuestion(int caption, bool centred) {
  CRequester* r = popup(kFlowQuestion, QuestionHandler);
  for (int c : kQuestionCaptions) show(r, c, c == caption);
  CGadget* end = find(r, kQuestionEnd);
  CGadget* pick = find(r, kQuestionPick);
  if (end && questionButtonX[0] < 0) questionButtonX[0] = end->getX();
  if (pick && questionButtonX[1] < 0) questionButtonX[1] = pick->getX();
  if (end) {
    end->setX(questionButtonX[0]);
    end->Show(centred ? 0 : 1);
  }
  if (pick) pick->setX(centred && r ? (int16_t)((r->getWidth() - pick->getWidth()) / 2) : questionButtonX[1]);
  present(r);
}

// If a real player with a position group is already selected in the list, the question is skipped
// and he goes straight to step 3. Otherwise the user is asked to pick one or to end.
void releaseAsk() {
  CRequester* r = chained(ed().shown);
  const int row = rostereditor::PickedRow(r);
  RosPlayer* p = row >= 0 ? rostereditor::RowPlayer(row) : nullptr;
  if (p && p->GetId() != 0 && p->GetPositionGroup() >= 0) {
    side0().players[0] = p;
    ed().steps.GoTo(3);
    return;
  }
  side0().players[0] = nullptr;
  showQuestion(kCaptionRelease, false);
}

// Step 2 sets no next step; Picked moves on to step 3 from here.
void releasePickList() {
  closePopup(kFlowQuestion);
  rostereditor::BuildListScreen();
}

void releaseStep3() { ed().steps.GoTo(0); }

// A row selected beforehand runs 1, 3, 0. Without one, the question leads through 1, 2, 3, 0, or
// from 1 to 0 when the user ends it.
const StepRoutine kReleaseSteps[] = {releaseAndEnd, releaseAsk, releasePickList, releaseStep3};

// ---- trade offers ---------------------------------------------------------------------------

void freeOffers() {
  if (offeringTeams) {
    if (!offers) FatalError("Teamrstr", __LINE__, 0);
    if (offeringTeams->start() == kListOk) do
        if (Team* t = offeringTeams->get(); t && t != side0().team && CurrentLeague) CurrentLeague->ReleaseRoster(t);
      while (offeringTeams->fwd() == kListOk);
    delete offeringTeams;
    offeringTeams = nullptr;
  }
  delete offers;
  offers = nullptr;
  offeringCount = 0;
}

// Each way out of the trade flow comes through here. It resets offerShown along with the offers,
// since an old index would point into the next search's list.
void tradeEnd() {
  for (int n : {kFlowWanted, kFlowNoOffers, kFlowConfirm, kFlowResult, kFlowQuestion}) closePopup(n);
  if (!offers && offeringTeams) FatalError("Teamrstr", __LINE__, 0);
  freeOffers();
  ed().capacity = kEditorListCapacity;
  if (side1().team && side1().roster && side1().roster != side0().roster && CurrentLeague)
    CurrentLeague->ReleaseRoster(side1().team);
  clearSide1();
  tradeRows.Clear();
  for (RosPlayer*& p : asked) p = nullptr;
  wantedFor = nullptr;
  offerShown = -1;
  ed().flow = RosterFlow::kNone;
  ed().current = &side0();
  ed().shown = 0;
  rostereditor::BuildListScreen();
}

// Step 1 starts with empty rows. Step 4 shows the same screen but keeps them, so later steps
// return there.
void tradePlayers() {
  tradeRows.Clear();
  if (side0().team) tradeRows.SetTeam(side0().team->GetId());
  ed().shown = kFlowTradePlayers;
  ShowTradeScreen();
}

// Leaves the choice open: WantedHandler finishes it using wantedFor and wantedAdds, then goes to
// step 4.
void askWanted(RosPlayer* p, bool adds) {
  wantedFor = p;
  wantedAdds = adds;
  present(popup(kFlowWanted, WantedHandler));
}

void tradePicked() {
  RosPlayer* p = side0().players[0];
  if (!p || p->GetId() == 0) return;
  // A second pick of the same player takes him out again. This comes before the test for a full
  // table, or nobody could be removed from three filled rows this way.
  if (tradeRows.IndexOf(p) >= 0) {
    tradeRows.Remove(p);
    ed().steps.GoTo(4);
    return;
  }
  // Three players are the limit; a fourth pick changes nothing.
  if (tradeRows.GetPlayer(2)) {
    ed().steps.GoTo(4);
    return;
  }
  if (p->GetRosterStatus() < kActiveBelow) {
    tradeRows.Add(p, SectionForPosition(p->GetPositionGroup()));
    ed().steps.GoTo(4);
    return;
  }
  askWanted(p, true);
}

// A row button: the step table's step 3.
int16_t rowButton = 0;
void tradeRowButton() {
  RosPlayer* p = tradeRows.GetPlayer(rowButton);
  if (!p) {
    ed().steps.GoTo(4);
    return;
  }
  if (p->GetRosterStatus() < kActiveBelow) {
    tradeRows.SetValue(p, SectionForPosition(p->GetPositionGroup()));
    ed().steps.GoTo(4);
    return;
  }
  askWanted(p, false);
}

void tradePlayersAgain() {
  ed().shown = kFlowTradePlayers;
  ShowTradeScreen();
}

// Searches the other teams for offers. Only the first row is tested for emptiness, so the rows
// must be filled from the top.
void tradeAsk() {
  if (!tradeRows.GetPlayer(0)) {
    ed().steps.GoTo(4);
    return;
  }
  // An earlier search must have been freed by now, or its lists and rosters would be lost.
  if (offers || offeringTeams) FatalError("Teamrstr", __LINE__, 0);
  offers = new (std::nothrow) TradeOfferList;
  offeringTeams = new (std::nothrow) GenList<Team>(30, 0);
  if (!offers || !offeringTeams) FatalError("Teamrstr", __LINE__, 0);
  RosPlayer* players[3] = {tradeRows.GetPlayer(0), tradeRows.GetPlayer(1), tradeRows.GetPlayer(2)};
  // tradeRows is overwritten as soon as an offer is clicked, so the confirm step and the
  // submission read these copies.
  for (int k = 0; k < 3; ++k) asked[k] = players[k];
  const int32_t wanted[3] = {tradeRows.GetValue(0), tradeRows.GetValue(1), tradeRows.GetValue(2)};
  cursorWait(-1, -1);
  offeringCount = FindOffersFromOtherTeams(side0().team, offers, offeringTeams, players, wanted);
  cursorPoint(-1, -1);
  if (offers->GetCount() == 0) {
    CRequester* r = popup(kFlowNoOffers, NoOffersHandler);
    RosPlayer* first = asked[0];
    std::snprintf(text, sizeof text, "%s %s %s", PositionAbbreviation(first->GetPosition()), first->GetFirstName(),
                  first->GetLastName());
    setText(r, kNoOffersText, text);
    present(r);
    return;
  }
  // Sorting comes before the offers are shown, because list rows and offerShown are positions in
  // the sorted order.
  offers->Sort();
  ed().steps.GoTo(6);
}

// Also reached by going back from the confirm popup and after a declined offer, hence the two
// popups closed here. The offers are not searched for again.
void tradeOffers() {
  closePopup(kFlowConfirm);
  closePopup(kFlowResult);
  ed().shown = kFlowOffers;
  offerRemembered = -1;
  ShowTradeScreen();
}

const char* abbreviationOf(int teamId) {
  Team* t = CurrentLeague ? CurrentLeague->GetTeam(teamId) : nullptr;
  return t ? t->GetAbbreviation() : "";
}

// Shows the players asked for against those of the accepted offer, which OffersHandler has put in
// side 1.
void tradeConfirm() {
  CRequester* r = popup(kFlowConfirm, ConfirmHandler);
  RosPlayer* mine[3] = {asked[0], asked[1], asked[2]};
  const char* a0 = side0().team ? side0().team->GetAbbreviation() : "";
  const char* a1 = side1().team ? side1().team->GetAbbreviation() : "";
  FormatTrade(text, sizeof text, a0, mine, a1, side1().players);
  setText(r, kConfirmText, text);
  // The lines of a trade shown before go first.
  for (const auto& side : kTradeLineGadgets)
    for (int16_t first : side)
      for (int i = 0; i < kPlayerLineGadgets; ++i) {
        CGadget* g = find(r, first + i);
        if (!g) continue;
        // Within a player's line, gadgets 0 and 2 hold text and the others numbers, so each kind
        // is blanked in its own way.
        if (i == 0 || i == 2)
          setText(r, first + i, " ");
        else
          setNumber(r, first + i, 0);
      }
  present(r);
  ShowTradePlayerLines(side0().team, mine, side1().team, side1().players);
  present(r);
}

// Reuses the question popup with one centred button. As the flow is not kRelease, QuestionHandler
// ends the flow on any button.
void tradeRefusal() {
  closePopup(kFlowConfirm);
  showQuestion(kCaptionRefused, true);
}

// The usual run is 1, then 2 and 4 for each player picked, 5 to search, 6 for the offers and 7 to
// confirm. A failed trade check leads from 7 to 8.
const StepRoutine kTradeSteps[] = {tradeEnd,     tradePlayers, tradePicked,  tradeRowButton, tradePlayersAgain,
                                   tradeAsk,     tradeOffers,  tradeConfirm, tradeRefusal};

// ---- the trade screens' rows ----------------------------------------------------------------

void showTradeRows(CRequester* r) {
  for (int row = 0; row < 3; ++row) {
    const int first = kTradeRowFirst + kTradeRowGadgets * row;
    RosPlayer* p = tradeRows.GetPlayer(row);
    Roster* roster = p ? RosterHoldingPlayer(p) : nullptr;
    if (!p) {
      for (int k : {0, 1, 3, 4, 13}) setText(r, first + k, "");
      setNumber(r, first + 2, 0);
      for (int k = 0; k < 8; ++k) setNumber(r, first + 5 + k, 0);
      continue;
    }
    setText(r, first + 0, RosterStatusText(p->GetRosterStatus()));
    // The depth is added only for a player held by a roster with a status below kSectionInactive:
    // abbreviation QB and depth 2 give "QB2".
    if (roster && p->GetRosterStatus() < kSectionInactive)
      std::snprintf(text, sizeof text, "%s%d", PositionAbbreviation(p->GetPosition()), roster->GetDepth(p));
    else
      std::snprintf(text, sizeof text, "%s", PositionAbbreviation(p->GetPosition()));
    setText(r, first + 1, text);
    setNumber(r, first + 2, roster ? roster->GetNumber(p->GetId()) : 0);
    setText(r, first + 3, p->GetLastName());
    setText(r, first + 4, ExperienceText(p->GetYears()));
    for (int k = 0; k < 8; ++k) setNumber(r, first + 5 + k, p->GetRating(kRowRatings[k]));
    setText(r, first + 13, WantedText(tradeRows.GetValue(row)));
  }
}

void redrawTradeRows(CRequester* r) {
  if (!r) return;
  for (int n = 120; n <= 179; ++n) drawUpdatedGadget(r->getGadgets(), (int16_t)n);
  DrawAllRequesters(nullptr, 1);
}

// Called back by the list gadgets for each cell. The row counts from the top of the visible part,
// so with the scroller at 5, row 3 reads offer 8. Null means there is no such offer.
const char* offerRowText(int16_t list, int16_t row) {
  const int top = ed().scroller ? ed().scroller->GetTop() : 0;
  TradeOffer offer;
  if (!offers || row < 0 || row >= kOfferRows || !offers->GetOffer(top + row, &offer)) return nullptr;
  if (list == kEdFirstColumn) return PlayerListText(text, sizeof text, offer.players);
  if (list == kEdFirstColumn + 1) {
    std::snprintf(text, sizeof text, "%s", abbreviationOf(offer.key));
    return text;
  }
  return "";
}

void showOfferRows(CRequester* r) {
  const int count = offers ? offers->GetCount() : 0;
  // At least one and at most 14 rows: 0 offers give 1 row, 3 give 3, and 20 give 14.
  const int rows = count < 1 ? 1 : count > kOfferRows ? kOfferRows : count;
  setListGetFunc(offerRowText);
  int rowHeight = 0;
  for (int id : {kEdFirstColumn, kEdFirstColumn + 1}) {
    CGadget* g = find(r, id);
    if (!g || !g->isList()) continue;
    auto* l = static_cast<CListGadget*>(g);
    // The item height has to be known first, since the list's height is computed from it.
    if (l->getItemHeight() <= 0) l->calcItemSize();
    rowHeight = l->getItemHeight();
    l->setHeight((int16_t)(rowHeight * rows));
    setListGad(r, (int16_t)id, 0, 0);
  }
  // The scroller is kept in the editor state and reused; a later visit only resets it to the new
  // count.
  if (!ed().scroller)
    ed().scroller = new (std::nothrow) ListScroller((int16_t)count, 0, r, kEdSlider, kEdUp, kEdDown, kEdFirstColumn);
  else
    ed().scroller->Reset(r, (int16_t)count);
  if (!ed().scroller) FatalError("Teamrstr", __LINE__, 0);
  if (CGadget* s = find(r, kEdSlider); s && s->isSlider()) {
    auto* slider = static_cast<CSliderGadget*>(s);
    // The range is the highest possible top row: 20 offers in 14 rows leave 6 positions to scroll.
    // With 14 or fewer it is 0 and the scroll gadgets are hidden.
    slider->setRange(count > kOfferRows ? count - kOfferRows : 0);
    slider->setPos(0);
  }
  for (int n : {kEdUp, kEdDown, kEdSlider}) show(r, n, count > kOfferRows);
}

}  // namespace

int MessageCode() { return messageCode; }
TradeSlots& TradeRows() { return tradeRows; }
TradeOfferList* Offers() { return offers; }
int OfferingTeamCount() { return offeringCount; }

// -1 stands for any position; values outside -1 to 8 give an empty text.
const char* WantedText(int32_t section) {
  if (section == -1) return "Any";
  return section >= 0 && section < 9 ? kSectionTexts[section] : "";
}

// Returns the code itself if it is a known message, else -1.
int MessageGadget(int code) {
  for (int c : kMessageCodes)
    if (c == code) return c;
  return -1;
}

void StartInjuredReserve() {
  if (!side0().players[0]) return;
  // The steps read the player from side 0, so a pick made on the other side is copied there first.
  if (ed().current != &side0()) side0().players[0] = ed().current->players[0];
  startFlow(RosterFlow::kInjuredReserve, kInjuredReserveSteps);
}

void StartRelease() { startFlow(RosterFlow::kRelease, kReleaseSteps); }

void StartTradeOffers() {
  if (!side0().team) return;
  ed().mode = 1;
  startFlow(RosterFlow::kTrade, kTradeSteps);
}

// A pick counts only where a flow waits for one: step 5 for injured reserve and step 2 for
// release. The trade flow goes by the screen instead, because its player list is shown from both
// step 1 and step 4.
void Picked() {
  switch (ed().flow) {
    case RosterFlow::kInjuredReserve:
      if (ed().steps.GetStep() == 5) ed().steps.GoTo(6);
      return;
    case RosterFlow::kRelease:
      if (ed().steps.GetStep() == 2) ed().steps.GoTo(3);
      return;
    case RosterFlow::kTrade:
      if (ed().shown == kFlowTradePlayers) ed().steps.GoTo(2);
      return;
    default:
      return;
  }
}

// Shows the offers screen if it is the current one, and the player screen for any other value of
// shown.
void ShowTradeScreen() {
  const int number = ed().shown == kFlowOffers ? kFlowOffers : kFlowTradePlayers;
  CRequester* r = RaiseTeamScreen(number);
  if (!r) return;
  ed().shown = number;
  if (CGadget* city = find(r, kEdCity)) city->setString(side0().team ? side0().team->GetCity() : "");
  if (number == kFlowTradePlayers) {
    if (!side0().roster && side0().team && CurrentLeague) side0().roster = CurrentLeague->LoadRoster(side0().team);
    if (!ed().list) ed().list = new (std::nothrow) GenList<RosPlayer>(ed().capacity, 0);
    if (!ed().list) FatalError("Teamrstr", __LINE__, 0);
    // The list is reused between visits, so it is emptied before both units are collected into it.
    ed().list->cleanup();
    if (side0().roster) {
      side0().roster->CollectUnit(ed().list, kUnitOffence, 0);
      side0().roster->CollectUnit(ed().list, kUnitDefence, 0);
      DropInjuredReserve(ed().list);
      DropUnplacedPlayers(ed().list, -1);
    }
    rostereditor::RebuildRows();
    rostereditor::PresentColumns(r, kUnitOffence);
    showTradeRows(r);
    r->setHandleFunc(TradeHandler);
  } else {
    showOfferRows(r);
    // On return from the confirm popup this restores the offer clicked last. On the first visit
    // offerShown is -1 and the rows still show the user's own players.
    if (offerShown >= 0 && offers) {
      TradeOffer offer;
      if (offers->GetOffer(offerShown, &offer)) tradeRows.CopyFrom(offer);
    }
    showTradeRows(r);
    r->setHandleFunc(OffersHandler);
  }
  r->Show(1);
  present(r);
}

// Drops the flows' data without closing popups or rebuilding a screen. It must run while the
// league is still loaded, because freeOffers skips handing back rosters when there is none.
void ResetFlows() {
  freeOffers();
  tradeRows.Clear();
  messageCode = 0;
  target = nullptr;
  wantedFor = nullptr;
  offerShown = -1;
  offerRemembered = -1;
}

// ---- handlers -------------------------------------------------------------------------------

void MessageHandler(int16_t g) {
  if (g == 0) return;
  closePopup(kFlowMessage);
  ed().steps.GoTo(0);
}

void MakeRoomHandler(int16_t g) {
  if (g != kRoomPick && g != kRoomEnd) return;
  closePopup(kFlowMakeRoom);
  if (g == kRoomEnd) {
    ed().steps.GoTo(0);
    return;
  }
  RosPlayer* injured = side0().players[0];
  // The copy gives side 1 the same team and roster, so the user picks from his own team. Making it
  // current keeps that pick apart from the injured player in side 0, and the step stays at 5, as
  // Picked requires.
  side1() = side0();
  side1().players[0] = nullptr;
  side1().values[0] = injured ? SectionForPosition(injured->GetPositionGroup()) : kUnitOffence;
  ed().current = &side1();
  rostereditor::BuildListScreen();
}

void QuestionHandler(int16_t g) {
  if (g == 0) return;
  if (ed().flow == RosterFlow::kRelease) {
    if (g == kQuestionEnd) {
      // Step 0 releases whoever is still set here, so ending without a release depends on clearing
      // him first.
      side0().players[0] = nullptr;
      ed().steps.GoTo(0);
    } else if (g == kQuestionPick) {
      ed().steps.GoTo(2);
    }
    return;
  }
  closePopup(kFlowQuestion);
  ed().steps.GoTo(0);
}

// Row buttons, asking for offers and leaving belong to this flow; the columns and all other
// gadgets are passed to the editor's own list handler.
void TradeHandler(int16_t g) {
  CRequester* r = chained(kFlowTradePlayers);
  if (g == 0 || !r) return;
  for (int16_t id : kEditorColumnIds)
    if (id == g) {
      rostereditor::ListHandler(g);
      return;
    }
  if (g >= kTradeRowButton && g < kTradeRowButton + 3) {
    rowButton = (int16_t)(g - kTradeRowButton);
    ed().steps.GoTo(3);
    return;
  }
  switch (g) {
    case kAskOffers:
      ed().steps.GoTo(5);
      return;
    case kEdLeave:
      ed().steps.GoTo(0);
      return;
    default:
      rostereditor::ListHandler(g);
      return;
  }
}

// Ending here gives up the whole trade, not just this player. Otherwise the gadget gives the
// section: 12 means section 3, "OL", and 31 means -1, "Any".
void WantedHandler(int16_t g) {
  if (g == 0) return;
  if (g == kWantedEnd) {
    closePopup(kFlowWanted);
    ed().steps.GoTo(0);
    return;
  }
  for (const auto& w : kWantedGadgets) {
    if (w[0] != g) continue;
    closePopup(kFlowWanted);
    if (wantedFor) {
      if (wantedAdds)
        tradeRows.Add(wantedFor, w[1]);
      else
        tradeRows.SetValue(wantedFor, w[1]);
    }
    wantedFor = nullptr;
    ed().steps.GoTo(4);
    return;
  }
}

void NoOffersHandler(int16_t g) {
  if (g == 0) return;
  closePopup(kFlowNoOffers);
  ed().steps.GoTo(0);
}

void OffersHandler(int16_t g) {
  CRequester* r = chained(kFlowOffers);
  if (g == 0 || !r) return;
  if (g == kEdFirstColumn || g == kEdFirstColumn + 1) {
    CGadget* l = find(r, g);
    const int row = l && l->isList() ? static_cast<CListGadget*>(l)->getCurSel() : -1;
    const int index = (ed().scroller ? ed().scroller->GetTop() : 0) + row;
    TradeOffer offer;
    // The row is tested as well as the index: with the scroller at 5 and nothing selected, -1
    // would give index 4, a valid offer nobody clicked.
    if (row < 0 || !offers || !offers->GetOffer(index, &offer)) return;
    if (index != offerShown) {
      // A first click shows the offer; the same row again takes it.
      offerShown = index;
      tradeRows.CopyFrom(offer);
      showTradeRows(r);
      redrawTradeRows(r);
      return;
    }
    side1() = RosterEditorSide{};
    side1().team = CurrentLeague ? CurrentLeague->GetTeam(offer.key) : nullptr;
    side1().roster = side1().team ? side1().team->GetRoster() : nullptr;
    for (int k = 0; k < 3; ++k) side1().players[k] = offer.players[k];
    ed().steps.GoTo(7);
    return;
  }
  switch (g) {
    case kEdLeave:
      ed().steps.GoTo(0);
      return;
    case kEdUp:
    case kEdDown:
    case kEdSlider:
      if (ed().scroller) ed().scroller->Scroll(g);
      for (int id : {kEdFirstColumn, kEdFirstColumn + 1}) drawUpdatedGadget(r->getGadgets(), (int16_t)id);
      return;
    default:
      return;
  }
}

// Carries out, goes back from or ends the confirmed trade. The trade is checked first, and any
// result but 0 leads to the refusal in step 8 without a submission.
void ConfirmHandler(int16_t g) {
  if (g == 0) return;
  if (g == kConfirmEnd) {
    closePopup(kFlowConfirm);
    ed().steps.GoTo(0);
    return;
  }
  if (g == kConfirmBack) {
    ed().steps.GoTo(6);
    return;
  }
  if (g != kConfirmCarryOut || !CurrentLeague || !side0().team || !side1().team) return;
  // Edited players are saved before the trade is checked and submitted.
  if (ed().playersChanged) CurrentLeague->SavePlayers();
  uint16_t ids0[3], ids1[3];
  for (int k = 0; k < 3; ++k) {
    // Unused places are passed as id 0, so a two-for-one trade has one 0 on one side and two on
    // the other.
    ids0[k] = asked[k] ? asked[k]->GetId() : 0;
    ids1[k] = side1().players[k] ? side1().players[k]->GetId() : 0;
  }
  const int16_t team0 = side0().team->GetId(), team1 = side1().team->GetId();
  if (CurrentLeague->CheckTrade(team0, ids0, team1, ids1, 1) != 0) {
    ed().steps.GoTo(8);
    return;
  }
  const int32_t result = SubmitOffer(team0, ids0, team1, ids1, 0);
  // An offer left open adds the team's own players to the pending list, where inPendingTrade finds
  // them and keeps them off injured reserve.
  if (result == 0)
    for (uint16_t id : ids0)
      if (id) AddUniqueId(ed().pendingA, id);
  closePopup(kFlowConfirm);
  CRequester* r = popup(kFlowResult, ResultHandler);
  const int caption = result == 1 ? kResultAccepted : result == 2 ? kResultDeclined : kResultOpen;
  for (int c : {kResultAccepted, kResultDeclined, kResultOpen}) show(r, c, c == caption);
  setText(r, kResultCity, side1().team->GetCity());
  present(r);
}

void ResultHandler(int16_t g) {
  if (g == 0) return;
  CRequester* r = chained(kFlowResult);
  CGadget* declined = find(r, kResultDeclined);
  // The result is not stored, so it is read from the visible caption, and that must happen before
  // the popup closes. After a declined offer the user returns to the offers; otherwise the flow
  // ends.
  const bool back = declined && declined->isVisible();
  closePopup(kFlowResult);
  ed().steps.GoTo(back ? 6 : 0);
}

void RefusalHandler(int16_t g) {
  if (g == 0) return;
  closePopup(kFlowQuestion);
  ed().steps.GoTo(0);
}

}  // namespace rosterflows
