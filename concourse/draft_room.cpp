// The draft room's state and pick flow: the draft's kind and title, the
// teams' common-draft profiles, the computer's choice for every pick, the
// pick itself through the league's transaction routine, the pick card and
// log, the 100 ms pick clock and the way out with the league's stage moves.
#include "draft_room.h"

#include <cstdio>
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "league/checkpoint.h"
#include "league/draft_order.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "screens.h"
#include "season_office.h"
#include "team/player_card.h"
#include "ui/fx.h"
#include "ui/winfont.h"

namespace {

// Gadgets of requester 250.
constexpr int kScoutPool = 1, kTitleArt = 9, kBack = 17, kTitle = 24, kTitleFont = 14;
// The -1 ends the list. Both the hiding loop in DraftRoom and RevealGadgets get this array without
// a length, so a new gadget goes in before it.
const int16_t kRevealed[] = {kBack, kScoutPool, -1};
// The pick card (256) and the pick log (254).
constexpr int kChoose = 1, kDraft = 2, kCardCity = 11, kCardPosition = 12, kCardName = 13, kAnimationArt = 26,
              kCardPhoto = 107, kCardBack = 97;
// The order board's "draft on the clock".
constexpr int kBoardAutoDraft = 1;
// PickCardHandler serves both the card and the log, so these numbers must stay clear of kChoose
// and kDraft.
constexpr int kStopAuto = 16, kAutoDraft = 17, kSkip = 23, kPass = 24, kLogList1 = 9, kLogList2 = 10;
constexpr int kLogFont = 1;
// The clock (255) and the roster-full notice (272).
constexpr int kRosterList = 417;
// The clock's 16 and 17 repeat the log's numbers; they stay apart because the clock has its own
// handler, DraftClockHandler.
constexpr int kClockHidden = 3, kClockStop = 16, kClockStart = 17, kNoticeClose = 6;
constexpr UINT kClockMs = 100;

// Null while no draft is open. A pick, a skip or a pass can end the draft and delete the room, so
// code that runs after one must test this again or heed the false it got back.
DraftRoomState* room;

// A null requester gives a null gadget, which lets the helpers below be called for a popup that is
// not open.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void enable(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number)) g->Enable(on ? 1 : 0, 0);
}

void hide(CRequester* r, int number) {
  if (CGadget* g = find(r, number)) g->Hide();
}

void setText(CRequester* r, int number, const char* text) {
  if (CGadget* g = find(r, number)) g->setString(text);
}

void redraw() { DrawAllRequesters(nullptr, 1); }

void spinOpen(CRequester* r) {
  if (!r) return;
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(r, 1);
  r->Show(1);
  redraw();
}

// Null and hidden requesters are passed over, so a caller can shut the card, the log and the clock
// without asking which of them is up.
void spinShut(CRequester* r) {
  if (!r || r->isHidden()) return;
  SpinCloseRequester(r, 1);
  r->Hide();
  redraw();
}

POINT centreOf(CRequester* r) {
  POINT p{320, 240};
  if (r) r->getWindowCenter(&p);
  return p;
}

bool up(CRequester* r) { return r && r->isVisible(); }

bool humanRun(Team* t) { return t && t->GetRosterLocked(); }

// The line buffers of the pick log are the lists' items.
const char* logLineText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

CListGadget* logList(int number) {
  CGadget* g = find(room->log, number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// The list items point into room->lines. The lists are emptied together with the counters, because
// LogPick then writes the same buffers again from the start of each half.
void resetLogLists() {
  for (int n : {kLogList1, kLogList2})
    if (CListGadget* l = logList(n)) {
      l->Reset();
      l->setFont(kLogFont);
      l->setGetFunc(logLineText);
      l->setCurSel(-1);
    }
  room->logLines[0] = room->logLines[1] = 0;
}

// Round limits: three rounds of the college draft, 53 of the common draft,
// none of the supplemental draft's own; and no draft past its last pick.
bool goesOn(int32_t round) {
  if (round == -1) return false;
  if (room->kind == kCollegeDraftKind && round > 3) return false;
  // The common flag is also set for the college draft of a first season; there the limit of three
  // has already decided. Round 4 ends a college draft, round 54 a common one.
  if (room->common && round > 53) return false;
  return true;
}

// Loaded once and kept by the room until deleteRoom, so later refreshes of the turn work on the
// same order object that NextPick and SetInfo change.
void loadDraftOrder() {
  if (!room->order) room->order = CurrentLeague->LoadDraftOrder();
}

// A clockTimer of 0 means that no clock runs; the places that start one test for it.
void stopClockTimer() {
  if (room && room->clockTimer) {
    KillTimer(nullptr, room->clockTimer);
    room->clockTimer = 0;
  }
}

// The room owns the order, the profiles and the roster list. The pools, the roster and the shown
// list belong to the league and are not deleted here.
void deleteRoom() {
  delete room->order;
  delete room->profiles;
  delete room->rosterList;
  FreeEffectTimer(room->effects);
  delete room;
  room = nullptr;
}

// The pick goes on to the next one, skipped or passed; false when the
// draft is over (the room is left).
bool skipPick() {
  room->order->NextPick();
  CurrentLeague->SaveDraftOrder(room->order);
  if (!goesOn(room->order->GetInfo(2))) {
    LeaveDraftRoom(true);
    return false;
  }
  room->mustRelease = false;
  return true;
}

}  // namespace

// ---- the profile table ---------------------------------------------------------------

DraftProfileTable::DraftProfileTable() : arena_(kBytes), entries_(static_cast<int32_t*>(arena_.Alloc(kBytes))) {
  // Each round takes three values: position, first criterion, second criterion. All start open, so
  // a team that Build does not reach has no wish in any round.
  for (int i = 0; i < kTeams * kRounds; ++i) {
    entries_[3 * i] = kAnyPosition;
    entries_[3 * i + 1] = entries_[3 * i + 2] = kNoCriterion;
  }
}

// Team numbers start at 1, so row 0 stays open. The first number without a team ends the loop, and
// the rows after it keep their open rounds.
void DraftProfileTable::Build(const char* folder) {
  for (int number = 1; number < kTeams; ++number) {
    Team* team = CurrentLeague ? CurrentLeague->GetTeam(number) : nullptr;
    if (!team) break;
    char name[9];
    team->GetDraftProfile(name);
    DraftProfile profile;
    // A profile that cannot be read leaves its rounds open (Clear).
    profile.Load(folder, name);
    profile.CopyRounds(entries_ + number * kRounds * 3);
  }
}

// Rounds count from 1 but are stored from 0: team 2, round 1 begins at entry 2 * kRounds * 3. Out
// of range gives null, which ChooseComputerPick treats as an open round.
const int32_t* DraftProfileTable::GetRound(int team, int round) const {
  if (team < 1 || team >= kTeams || round < 1 || round > kRounds) return nullptr;
  return entries_ + (team * kRounds + round - 1) * 3;
}

// The table has four bytes for each of 15 positions, and each byte packs the weights of two
// ratings, the even one in the low half. Criteria 0 and 3 give the word 0x2002, so the position's
// bytes are 02 20 00 00 and all other positions stay zero.
void DraftRoundWeights(int32_t position, int32_t criterion1, int32_t criterion2, uint8_t table[60]) {
  std::memset(table, 0, 60);
  if (position < 0 || position > 14) return;
  uint32_t word = 0;
  auto add = [&](int32_t rating) {
    if (rating < 0 || rating > 7) return;
    const uint32_t shift = (uint32_t)rating * 4;
    // Each criterion adds 2 to its rating's four bits, so naming the same rating twice gives it 4.
    // A criterion outside 0 to 7 has already been dropped.
    uint32_t w = ((word >> shift) & 0xF) + 2;
    word = (word & ~(0xFu << shift)) | ((w & 0xF) << shift);
  };
  add(criterion1);
  add(criterion2);
  for (int b = 0; b < 4; ++b) table[position * 4 + b] = (uint8_t)(word >> (8 * b));
}

DraftRoomState* DraftRoomData() { return room; }

// ---- opening and the turn ---------------------------------------------------------------

void DraftRoom() {
  if (!CurrentLeague) return;
  // Coming back from the pool screen finds the room still there, with its order, profiles and log
  // round; only a first entry frees the league's position lists.
  const bool fresh = room == nullptr;
  if (fresh) {
    room = new DraftRoomState;
    // Lists some other screen left would be of another pool.
    CurrentLeague->FreePoolPositionLists();
  }
  room->common = CurrentLeague->GetSeasonsPlayed() == 0 ? 1 : 0;
  room->entryStage = CurrentLeague->GetStage();
  loadDraftOrder();
  // With no pick left there is nothing to open: the room goes again and the office comes back
  // without any stage move.
  if (room->order->GetInfo(2) == -1) {
    deleteRoom();
    FreeRoundAnimations();
    SeasonOffice();
    return;
  }
  if (!room->profiles) {
    room->profiles = new DraftProfileTable;
    room->profiles->Build(".");
  }
  LoadRoundAnimations();
  CRequester* r = LoadRequester(kLoadScreen, kDraftRoomScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(DraftRoomHandler);
  // A kept room still has the popup pointers of its last visit. Cleared, they read as closed in
  // up(), and each popup is opened anew when it is needed.
  room->board = room->boardLists = room->card = room->log = room->clock = nullptr;
  room->filters = room->pickList = room->rosterPopup = room->notice = room->swap = room->poolPopup = nullptr;
  room->topmost = nullptr;
  hide(r, kTitleArt);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  for (const int16_t* n = kRevealed; *n != -1; ++n) hide(r, *n);
  redraw();
  CFX::prepareBkgnd(1, nullptr);
  RevealGadgets(r, kRevealed);
  SlideInGadget(find(r, kTitleArt), 1);
  // The old timer is freed before its handle is overwritten, or nothing could stop it any more.
  FreeEffectTimer(room->effects);
  room->effects = StartTwinkleTimer(r, anchor);

  const char* format = kCollegeDraftTitle;
  // Stages below 3 are the college draft. From 3 on it is the second draft, titled common before
  // any season has been played and supplemental afterwards.
  if (room->entryStage < 3)
    room->kind = kCollegeDraftKind;
  else {
    room->kind = kSecondDraftKind;
    format = room->common ? kCommonDraftTitle : kSupplementalDraftTitle;
  }
  char title[80];
  std::snprintf(title, sizeof title, format, CurrentLeague->GetLeagueName());
  if (CGadget* g = find(r, kTitle)) {
    g->setFont(kTitleFont);
    g->setString(title);
  }
  redraw();
  RefreshDraftTurn();
  OpenDraftOrderBoard();
  // A run of seasons drafts on the clock from the first pick.
  if (SeasonRunOn() && !room->clockTimer) DraftOrderBoardHandler(kBoardAutoDraft);
}

// Everything about the turn is read again from the order, so this must run after each NextPick. It
// also sets the shown list back to section 0, so a choice of section has to come after it, not
// before.
void RefreshDraftTurn() {
  if (!room) return;
  room->kind = room->entryStage >= 3 ? kSecondDraftKind : kCollegeDraftKind;
  loadDraftOrder();
  // The stage is asked for once, and the pools and their lists are the
  // ones the league keeps once it has built them.
  if (room->kind == kCollegeDraftKind) {
    if (CurrentLeague->GetStage() != 1) CurrentLeague->DoStage(1);
    room->college = CurrentLeague->GetPlayerPool(0, 1);
    room->agents = CurrentLeague->GetPlayerPool(1, 0);
  } else {
    if (CurrentLeague->GetStage() != 4) CurrentLeague->DoStage(4);
    room->agents = CurrentLeague->GetPlayerPool(1, 1);
  }
  room->shown = CurrentLeague->GetPoolPositionList(0);
  room->section = 0;
  const int current = room->order->GetInfo(0);
  // The low byte of a pick is the team number: 0x0205 belongs to team 5. Past the last pick 0 is
  // used instead of reading beyond the order.
  const uint16_t pick = current < room->order->size() ? room->order->GetPick(current) : 0;
  room->team = CurrentLeague->GetTeam(pick & 0xFF);
  room->roster = room->team ? CurrentLeague->LoadRoster(room->team) : nullptr;
  CurrentTeam = room->team;
}

// While the clock drafts there is no card, so a selection made then is not shown.
void ShowDraftPick() {
  if (!room->selected || !room->card) return;
  char line[64];
  setText(room->card, kCardCity, room->team ? room->team->GetCity() : "");
  std::snprintf(line, sizeof line, "chooses %s", PositionAbbreviation(room->selected->GetPosition()));
  setText(room->card, kCardPosition, line);
  std::snprintf(line, sizeof line, "%s %s", room->selected->GetFirstName(), room->selected->GetLastName());
  setText(room->card, kCardName, line);
  PlayerCard(find(room->card, kCardBack), find(room->card, kCardPhoto), room->selected);
  redraw();
}

// Rows count from 0 and setpos from 1, so row 2 is position 3. The call moves the list's own
// cursor. An empty list gives null.
RosPlayer* NthListPlayer(int n) {
  if (!room || !room->shown || n < 0 || n >= room->shown->size()) return nullptr;
  room->shown->setpos((int16_t)(n + 1));
  return room->shown->get();
}

// The outcome is left in the room: a player in selected, or mustRelease for a human team with a
// full roster, or neither, which means a pass. A pass does not touch selected, so callers clear it
// first.
bool ChooseComputerPick(bool humanTurn) {
  Team* team = room->team;
  if (!team) {
    room->mustRelease = false;
    return true;
  }
  int32_t section = kSectionNone;
  if (room->common) {
    const int32_t* round = room->profiles->GetRound(team->GetId(), room->order->GetInfo(2));
    const int32_t position = round ? round[0] : kAnyPosition;
    section = position == kAnyPosition ? kSectionNone : SectionForPosition(position);
    if (section == kSectionNone) {
      room->mustRelease = false;
      return true;
    }
    GenList<RosPlayer>* list = CurrentLeague->GetPoolPositionList(section);
    // A section that has run out gets a new player of the wanted position, so the profile's round
    // can still be filled.
    if (list && list->size() == 0) CurrentLeague->CreatePoolPlayer(position, section);
    uint8_t weights[60];
    // A null round counted as any position and has already returned above, so reading round[1] and
    // round[2] is sound here.
    DraftRoundWeights(position, round[1], round[2], weights);
    if (list) SortPlayersByWeightedRating(list, weights);
    if (room->roster) room->roster->ClearCachedSlot();
  } else {
    // The lock is lifted for this one call and put back as it was, because humanRun reads it to
    // tell who picks.
    const uint8_t locked = team->GetRosterLocked();
    team->SetRosterLocked(0);
    section = team->ChooseDraftSection(CurrentLeague->GetPoolPositionLists(), room->kind != kCollegeDraftKind);
    team->SetRosterLocked(locked);
  }
  if (section == kSectionNone) {
    room->mustRelease = false;
    return true;
  }
  // The list's first player is the pick, so the order the list was sorted in decides it.
  if (section >= 0 && section < 9) {
    room->shown = CurrentLeague->GetPoolPositionList(section);
    room->section = section;
    room->selected = NthListPlayer(0);
    return true;
  }
  // What remains is a section that is neither none nor 0 to 8: the roster is full. The human gets
  // the first player of section 0 on the card, but mustRelease keeps him from being signed until
  // somebody is released.
  if (humanTurn) {
    room->mustRelease = true;
    room->selected = NthListPlayer(0);
    ShowRosterFullNotice();
    return false;
  }
  // A computer team with a full roster passes: selected stays null, and MakePick then only moves
  // the order on.
  room->order->SetInfo(4, 0);
  room->mustRelease = false;
  return false;
}

void PreparePick() {
  // Passed picks follow each other in this loop, never by recursion: a
  // common draft in which every team passes has 53 rounds of them.
  bool passed = false;
  while (room) {
    RefreshDraftTurn();
    if (room->log) {
      enable(room->log, kPass, false);
      enable(room->log, kSkip, false);
    }
    room->selected = nullptr;
    const bool human = humanRun(room->team);
    ChooseComputerPick(human);
    if (room->log) {
      enable(room->log, kAutoDraft, !human);
      // Passing and skipping are offered to a human team in the college draft;
      // RosterFullNoticeHandler can turn both on later.
      const bool choice = human && room->kind == kCollegeDraftKind;
      enable(room->log, kPass, choice);
      enable(room->log, kSkip, choice);
      redraw();
    }
    if (room->selected) {
      ShowDraftPick();
      break;
    }
    // With an empty list a human may have to release while nobody is selected. Without this stop
    // his turn would count as a pass.
    if (room->mustRelease) break;
    // False means that the room has been deleted, so nothing below may run.
    if (!MakePick()) return;
    passed = true;
  }
  if (passed && room && room->autoDraft) PickCardHandler(kAutoDraft);
}

bool DraftGoesOn() { return room && room->order && goesOn(room->order->GetInfo(2)); }

bool MakePick() {
  {
    // The pick's roster, pools and the order that moves on are one save.
    LeagueCheckpoint checkpoint(*CurrentLeague);
    // Signing and logging come before NextPick, since the log reads the round and pick number from
    // the order. A pass has nobody selected and does neither.
    if (room->selected) {
      SignPick();
      LogPick();
    }
    room->order->NextPick();
    CurrentLeague->SaveDraftOrder(room->order);
  }
  // The checkpoint's block has closed by now, so the stage moves of LeaveDraftRoom are not part of
  // the pick's save.
  if (goesOn(room->order->GetInfo(2))) return true;
  LeaveDraftRoom(true);
  return false;
}

void SignPick() {
  Roster* r = room->roster;
  if (!r) return;
  // The place is looked for in three steps: a release candidate asked for with 0, then an open
  // slot that suits the player, then a candidate asked for with 1. If all fail, the slot stays
  // null and the trade names nobody in return.
  RosPlayer* slot = r->GetReleaseCandidate(0);
  if (!slot) slot = r->FindOpenSlot(room->selected);
  if (!slot) slot = r->GetReleaseCandidate(1);
  TransferPick(slot);
}

void TransferPick(RosPlayer* slot) {
  RosPlayer* player = room->selected;
  if (!player || !room->team) return;
  const int16_t source = room->kind == kCollegeDraftKind ? -1 : 0;
  // Taken off the shown list before the trade, so the list does not go on offering a drafted
  // player. The id 0 in the arrays below stands for nobody.
  if (room->shown) UnlinkFromList(room->shown, player);
  const uint16_t from[3] = {player->GetId(), 0, 0};
  const uint16_t to[3] = {slot ? slot->GetId() : (uint16_t)0, 0, 0};
  CurrentLeague->DoTrade(source, from, room->team->GetId(), to, 1);
}

void LogPick() {
  RosPlayer* p = room->selected;
  if (!p) return;
  const int32_t round = room->order->GetInfo(2);
  // A new round starts with empty lists, since there are buffers for one round's lines only.
  if (round != room->logRound) {
    resetLogLists();
    room->logRound = round;
  }
  // The order counts picks from 0. Index 16 is pick 17 and goes to the second list; with one line
  // already there it takes buffer 15 + 1 = 16.
  const int pick = room->order->GetInfo(0) + 1;
  const int which = pick <= 15 ? 0 : 1;
  const int buffer = which * 15 + room->logLines[which];
  // Each list has 15 buffers. A further line is dropped, as one more in the first list would
  // overwrite the second list's first line.
  if (room->logLines[which] >= 15) return;
  std::snprintf(room->lines[buffer], sizeof room->lines[buffer], kPickLogLine, room->team ? room->team->GetCity() : "",
                PositionAbbreviation(p->GetPosition()), p->GetFirstName(), p->GetLastName());
  ++room->logLines[which];
  if (CListGadget* l = logList(which == 0 ? kLogList1 : kLogList2)) {
    l->Add(room->lines[buffer]);
    // The latest pick in view.
    const int rows = l->getRowsVisible();
    if (rows > 0 && l->getCount() > rows) l->setTopIndex(l->getCount() - rows);
    l->setRedraw();
  }
  if (up(room->log)) redraw();
}

// ---- the card, the log and the clock -----------------------------------------------------

void OpenPickCard() {
  // Both facts are read before the popups are opened and topmost is set, because those steps
  // change them. Coming from the pick lists, the card and the log zoom out of the board's two
  // centres; otherwise they spin open.
  const bool fromLists = room->topmost && room->topmost->getId() == kPickFiltersPopup;
  const bool logWasOpen = up(room->log);
  room->card = OpenPopupRequester(kPickCardPopup);
  room->card->setHandleFunc(PickCardHandler);
  room->log = OpenPopupRequester(kPickLogPopup);
  room->log->setHandleFunc(PickCardHandler);
  for (int n : {kAnimationArt, kCardPhoto, kCardBack}) hide(room->card, n);
  enable(room->log, kAutoDraft, true);
  // A log that was already up keeps its lines.
  if (!logWasOpen) resetLogLists();
  if (fromLists) {
    CFX::prepareBkgnd(1, nullptr);
    ZoomOpenRequester(room->card, room->boardCentre[0].x, room->boardCentre[0].y, 1);
    room->card->Show(1);
    ZoomOpenRequester(room->log, room->boardCentre[1].x, room->boardCentre[1].y, 1);
    room->log->Show(1);
    redraw();
  } else {
    spinOpen(room->card);
    if (!logWasOpen) spinOpen(room->log);
  }
  SaveAnimationBackground();
  room->topmost = room->card;
}

void PickCardHandler(int16_t gadget) {
  if (!room) return;
  switch (gadget) {
    case kChoose: {
      for (CRequester* r : {room->log, room->card})
        if (up(r)) {
          ZoomCloseRequester(r, room->boardCentre[r == room->card ? 0 : 1].x,
                             room->boardCentre[r == room->card ? 0 : 1].y, 1);
          r->Hide();
        }
      // Both pointers are cleared so that the Back gadget finds neither popup up and returns from
      // the filters to the card.
      room->card = room->log = nullptr;
      OpenPickLists();
      if (room->mustRelease) FillDraftRosterList(room->rosterPopup, kRosterList);
      redraw();
      break;
    }
    case kDraft:
      // While a release is due, the draft button acts as choose and opens the lists, so the player
      // on the card is not signed into a full roster.
      if (room->mustRelease) {
        PickCardHandler(kChoose);
        return;
      }
      if (!MakePick()) return;
      PreparePick();
      if (room && room->autoDraft) PickCardHandler(kAutoDraft);
      break;
    case kStopAuto:
      room->autoDraft = false;
      break;
    case kAutoDraft:
      // The clock cannot be started on a human team's turn. The calls that resume automatic
      // drafting rely on this to stop there.
      if (humanRun(room->team)) return;
      spinShut(room->card);
      room->card = nullptr;
      StartDraftClock();
      break;
    case kPass:
      room->order->SetInfo(4, 0);
      room->mustRelease = false;
      [[fallthrough]];
    case kSkip:
      // A pass reaches this too, after its own changes to the order, which skipPick then saves.
      // False means the draft has ended and the room is gone.
      if (!skipPick()) return;
      PreparePick();
      if (room && room->autoDraft) PickCardHandler(kAutoDraft);
      break;
    default:
      break;
  }
}

void StartDraftClock() {
  room->autoDraft = true;
  room->clock = OpenPopupRequester(kDraftClockPopup);
  room->clock->setHandleFunc(DraftClockHandler);
  hide(room->clock, kClockHidden);
  spinOpen(room->clock);
  // The log may be up already from the card; then it stays with its lines and only its buttons are
  // turned off.
  if (!up(room->log)) {
    room->log = OpenPopupRequester(kPickLogPopup);
    room->log->setHandleFunc(PickCardHandler);
    resetLogLists();
    spinOpen(room->log);
  }
  for (int n : {kPass, kSkip, kAutoDraft}) enable(room->log, n, false);
  redraw();
  SaveAnimationBackground();
  room->topmost = room->clock;
  // With a null window each SetTimer call makes a new timer, so a second call would lose the first
  // one's id and leave it running.
  if (!room->clockTimer) room->clockTimer = SetTimer(nullptr, 0, kClockMs, DraftClockTick);
}

void StopDraftClock() { stopClockTimer(); }

void DraftClockTick(HWND, UINT, uintptr_t, DWORD) {
  // A tick that arrives while another is still at work is dropped, so the two cannot both pick for
  // the same turn.
  if (!room || room->clockBusy) return;
  room->clockBusy = true;
  RefreshDraftTurn();
  // In a run of seasons nobody is there to pick: the computer picks for
  // every team.
  if (humanRun(room->team) && !SeasonRunOn() && up(room->clock)) {
    // The timer stops before the popups change, and the turn goes over to the card. PreparePick
    // then works out the suggestion for the human.
    stopClockTimer();
    spinShut(room->clock);
    room->clock = nullptr;
    OpenPickCard();
    PreparePick();
  } else {
    room->selected = nullptr;
    // False means no notice: a full roster passes, and in a run of seasons this holds for human
    // teams as well.
    ChooseComputerPick(false);
    MakePick();
  }
  // The pick may have ended the draft and closed the room.
  if (!room) return;
  DrawRoundAnimationFrame();
  room->clockBusy = false;
}

void DraftClockHandler(int16_t gadget) {
  if (!room) return;
  if (gadget == kClockStop) {
    stopClockTimer();
    spinShut(room->clock);
    OpenPickCard();
    PreparePick();
    if (!room) return;
    room->clock = nullptr;
    room->autoDraft = false;
  } else if (gadget == kClockStart && !room->clockTimer) {
    room->clockTimer = SetTimer(nullptr, 0, kClockMs, DraftClockTick);
  }
}

// ---- the screen ------------------------------------------------------------------------

void DraftRoomHandler(int16_t gadget) {
  if (!room) return;
  if (gadget == kScoutPool) {
    // The room itself stays alive for the way back; only the timers that draw or pick on this
    // screen are stopped.
    FreeEffectTimer(room->effects);
    stopClockTimer();
    StopRoundAnimationTimer();
    OpenDraftPoolScreen();
    return;
  }
  if (gadget != kBack) return;
  // Back goes one level at a time: from the card or clock to the order board, from the pick lists
  // to the card, and from the board out of the room.
  if (!up(room->card) && !up(room->clock)) {
    if (!up(room->filters)) {
      CloseDraftOrderBoard();
      LeaveDraftRoom(false);
    } else {
      ReturnToPickCard();
    }
    return;
  }
  stopClockTimer();
  spinShut(room->log);
  spinShut(room->card);
  spinShut(room->clock);
  room->log = room->card = room->clock = nullptr;
  room->autoDraft = false;
  room->topmost = nullptr;
  OpenDraftOrderBoard();
}

void ShowRosterFullNotice() {
  redraw();
  room->notice = OpenPopupWithFlag8(kRosterFullNotice);
  room->notice->setHandleFunc(RosterFullNoticeHandler);
  POINT c = centreOf(room->notice);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(room->notice, c.x, c.y, 1);
  room->notice->Show(1);
  redraw();
}

void RosterFullNoticeHandler(int16_t gadget) {
  if (!room || gadget != kNoticeClose || !room->notice) return;
  POINT c = centreOf(room->notice);
  ZoomCloseRequester(room->notice, c.x, c.y, 1);
  room->notice->Hide();
  room->notice = nullptr;
  if (up(room->log)) {
    // PreparePick leaves these off in the second draft. Closing the notice turns them on in either
    // draft, so a full team can move on without a release.
    enable(room->log, kPass, true);
    enable(room->log, kSkip, true);
  }
  redraw();
}

void LeaveDraftRoom(bool finished) {
  if (!room) return;
  stopClockTimer();
  cursorWait(-1, -1);
  CurrentLeague->FreePoolPositionLists();
  // The pointer led into the lists just freed.
  room->shown = nullptr;
  // The draft's kind decides the stage moves, not the stage the room was
  // entered at: a second draft entered at stage 3 ends as a second draft.
  const bool college = room->kind == kCollegeDraftKind;
  if (finished) {
    if (college) {
      CurrentLeague->DoStage(3);
      CurrentLeague->DoStage(4);
      // The finished college draft leaves its order reset and saved, so the second draft starts
      // again from the first pick.
      room->order->Reset();
      CurrentLeague->SaveDraftOrder(room->order);
    } else {
      CurrentLeague->DoStage(6);
    }
  } else if (room->order->GetInfo(2) > 1 || room->order->GetInfo(0) > 0) {
    // Leaving midway moves the stage only if the order has moved. Round 1 at index 0 changes
    // nothing; index 1 gives stage 2 for the college draft or 5 for the second.
    CurrentLeague->DoStage(college ? 2 : 5);
  }
  // The picks wrote their rosters: the pools they came from go with them.
  CurrentLeague->SaveChangedPools();
  CurrentLeague->FreePlayerPool(0);
  CurrentLeague->FreePlayerPool(1);
  room->selected = nullptr;
  CurrentLeague->ReleaseAllRosters();
  // Comes after the last use of the order and the kind; from here on room is null, and a late tick
  // or click returns at once.
  deleteRoom();
  FreeRoundAnimations();
  cursorPoint(-1, -1);
  SeasonOffice();
}
