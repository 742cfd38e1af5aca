// The draft room's draft order board: the teams of a round in pick order
// in two lists (picks 1-15 and 16 on), the buttons that start the pick
// clock, step through the picks by hand or reset the order, and the swap
// of two picks chosen in the lists.
#include <cstdio>

#include "draft_room.h"
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/team.h"
#include "screens.h"
#include "ui/fx.h"

namespace {

constexpr int kAutoDraft = 1, kByHand = 2, kResetOrder = 3, kFirstList = 4, kSecondList = 5, kListFont = 1;
constexpr int kPicksInFirstList = 15;
// The swap confirmation (273).
constexpr int kSecondCity = 2, kFirstCity = 3, kSwap = 4, kCancel = 5;

// Gives null when the lists popup is closed or the gadget is no list, so each caller tests the
// result before use.
CListGadget* boardList(DraftRoomState* room, int number) {
  CGadget* g = room->boardLists ? room->boardLists->findAnyGadget((int16_t)number) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* cityText(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

// The team behind a row, or null for a row outside the list. The rows hold Team pointers, which
// FillDraftOrderBoard put there.
Team* teamAt(DraftRoomState* room, int list, int32_t index) {
  CListGadget* l = boardList(room, list);
  return l && index >= 0 && index < l->getCount() ? static_cast<Team*>(l->getItemData((int)index)) : nullptr;
}

// List number 0 means that a side of the swap is not chosen yet; it can't be mistaken for a list,
// as those are gadgets 4 and 5.
void clearSwap(DraftRoomState* room) {
  room->swapFirst = room->swapSecond = 0;
  room->swapFirstIndex = room->swapSecondIndex = -1;
}

// Turns a row into a position of the whole round, counted from 0: row 2 of the second list is
// position 17, the eighteenth pick.
int32_t orderPosition(int list, int32_t index) { return list == kSecondList ? index + kPicksInFirstList : index; }

}  // namespace

void OpenDraftOrderBoard() {
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  // The board takes the place of the room's other popups. Their pointers are cleared as they are
  // hidden, because elsewhere a non-null pointer is read as an open popup.
  for (CRequester** r : {&room->poolPopup, &room->board, &room->boardLists, &room->filters, &room->pickList,
                         &room->rosterPopup, &room->card, &room->log, &room->clock}) {
    if (*r) (*r)->Hide();
    *r = nullptr;
  }
  DrawAllRequesters(nullptr, 1);
  room->board = OpenPopupRequester(kDraftBoardPopup);
  room->board->setHandleFunc(DraftOrderBoardHandler);
  room->boardLists = OpenPopupRequester(kDraftBoardListsPopup);
  room->boardLists->setHandleFunc(DraftOrderBoardHandler);
  // The centres are kept so that CloseDraftOrderBoard can shrink each popup towards the point it
  // grew from: index 0 for the board, 1 for the lists.
  room->board->getWindowCenter(&room->boardCentre[0]);
  room->boardLists->getWindowCenter(&room->boardCentre[1]);
  CFX::prepareBkgnd(1, nullptr);
  // The first popup of the room zooms open, later ones spin. The test must come before topmost is
  // set to the new board below, or the zoom would never be chosen.
  if (!room->topmost) {
    ZoomOpenRequester(room->board, room->boardCentre[0].x, room->boardCentre[0].y, 1);
    room->board->Show(1);
    ZoomOpenRequester(room->boardLists, room->boardCentre[1].x, room->boardCentre[1].y, 1);
    room->boardLists->Show(1);
  } else {
    SpinOpenRequester(room->board, 1);
    room->board->Show(1);
    SpinOpenRequester(room->boardLists, 1);
    room->boardLists->Show(1);
  }
  room->topmost = room->board;
  DrawAllRequesters(nullptr, 1);
  if (room->order && room->order->size() > 0) FillDraftOrderBoard();
}

void CloseDraftOrderBoard() {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->board) return;
  // Closes in the reverse order of opening, the lists before the board. k is also the index of the
  // saved centre.
  for (int k : {1, 0}) {
    CRequester* r = k ? room->boardLists : room->board;
    if (!r) continue;
    if (!room->topmost)
      ZoomCloseRequester(r, room->boardCentre[k].x, room->boardCentre[k].y, 1);
    else
      SpinCloseRequester(r, 1);
    r->Hide();
  }
  room->board = room->boardLists = nullptr;
  DrawAllRequesters(nullptr, 1);
}

// Rebuilds both lists from the order and drops any swap half chosen, since its row numbers belong
// to the old contents. The selection is cleared with it, so no row looks chosen when none is
// recorded.
void FillDraftOrderBoard() {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->order) return;
  room->picksPerRound = (int16_t)room->order->size();
  CListGadget* lists[2] = {boardList(room, kFirstList), boardList(room, kSecondList)};
  for (CListGadget* l : lists)
    if (l) {
      l->Reset();
      l->setFont(kListFont);
      l->setGetFunc(cityText);
      l->setCurSel(-1);
    }
  for (int i = 0; i < room->order->size(); ++i) {
    // Only the low byte of a pick names the team: 0x0103 would give team 3. The first pick without
    // a team ends the filling.
    Team* team = CurrentLeague->GetTeam(room->order->GetPick(i) & 0xFF);
    if (!team) break;
    // Index 14 is the last in the first list and 15 the first in the second, the same division
    // that orderPosition undoes.
    if (CListGadget* l = lists[i < kPicksInFirstList ? 0 : 1]) l->Add(team);
  }
  for (CListGadget* l : lists)
    if (l) l->setRedraw();
  clearSwap(room);
  DrawAllRequesters(nullptr, 1);
}

void DraftOrderBoardHandler(int16_t gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  switch (gadget) {
    case kAutoDraft:
      // The board closes before the clock or the card opens.
      CloseDraftOrderBoard();
      StartDraftClock();
      break;
    case kByHand:
      CloseDraftOrderBoard();
      OpenPickCard();
      PreparePick();
      break;
    case kResetOrder:
      // Written with the next pick; the board keeps its lists.
      if (room->order) room->order->Reset();
      break;
    case kFirstList:
    case kSecondList: {
      CListGadget* l = boardList(room, gadget);
      // A click that leaves no row selected is no side of a swap.
      if (!l || l->getCurSel() < 0 || l->getCurSel() >= l->getCount()) break;
      // The first valid click records one side, the next one the other and asks for confirmation.
      // The sides stay recorded while the popup is up, because PickSwapHandler reads them.
      if (!room->swapFirst) {
        room->swapFirst = gadget;
        room->swapFirstIndex = l->getCurSel();
      } else {
        room->swapSecond = gadget;
        room->swapSecondIndex = l->getCurSel();
        ConfirmPickSwap();
      }
      break;
    }
    default:
      break;
  }
}

// Expects an open room and both sides recorded, as the board's handler leaves them. The teams are
// looked up for display only; the swap itself works with positions.
void ConfirmPickSwap() {
  DraftRoomState* room = DraftRoomData();
  Team* second = teamAt(room, room->swapSecond, room->swapSecondIndex);
  Team* first = teamAt(room, room->swapFirst, room->swapFirstIndex);
  room->swap = OpenPopupWithFlag8(kPickSwapPopup);
  room->swap->setHandleFunc(PickSwapHandler);
  if (CGadget* g = room->swap->findAnyGadget(kSecondCity)) g->setString(second ? second->GetCity() : "");
  if (CGadget* g = room->swap->findAnyGadget(kFirstCity)) g->setString(first ? first->GetCity() : "");
  POINT c;
  room->swap->getWindowCenter(&c);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(room->swap, c.x, c.y, 1);
  room->swap->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void PickSwapHandler(int16_t gadget) {
  DraftRoomState* room = DraftRoomData();
  // Other gadgets of the popup are ignored and leave it open.
  if (!room || (gadget != kSwap && gadget != kCancel)) return;
  if (gadget == kSwap && room->order) {
    // The positions must be read before the lists are refilled, since FillDraftOrderBoard clears
    // both sides. Row 4 of the first list and row 0 of the second swap positions 4 and 15.
    room->order->SwapPicks(orderPosition(room->swapSecond, room->swapSecondIndex),
                           orderPosition(room->swapFirst, room->swapFirstIndex));
    FillDraftOrderBoard();
  } else {
    // A cancelled swap leaves the order alone, so it is enough to take the selection out of both
    // lists and forget the two sides. The next click then counts as a first side again.
    for (int n : {kFirstList, kSecondList})
      if (CListGadget* l = boardList(room, n)) {
        l->setCurSel(-1);
        l->setRedraw();
      }
    clearSwap(room);
  }
  if (room->swap) {
    POINT c;
    room->swap->getWindowCenter(&c);
    ZoomCloseRequester(room->swap, c.x, c.y, 1);
    room->swap->Hide();
    room->swap = nullptr;
  }
  DrawAllRequesters(nullptr, 1);
}
