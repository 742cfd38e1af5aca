// The draft room's player lists: the pool scouting screen, the pick lists
// from which a human-run team chooses its player (releasing one first when
// its roster is full), their line format, filters and sorts.
#include <cstdio>
#include <cstring>

#include "draft_room.h"
#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/report_pages.h"
#include "frontframe/screens.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "screens.h"
#include "team/player_card.h"
#include "team/transfers.h"
#include "ui/fx.h"

// The order ties three things together: entry k belongs to rating box k of either popup and to
// column k of the player line. Reordering it changes which box sorts by which column.
const int kRatingBoxRatings[8] = {kSpeed, kAcceleration, kAgility, kStrength, kHands, kEndurance, kIntelligence,
                                  kDiscipline};

namespace {

constexpr int kListFont = 11;
// The pool screen (252, 253).
constexpr int kPoolTitleArt = 13, kPoolList = 7, kPoolBack = 11, kPoolBack2 = 17, kPoolPrint = 147,
              kPoolFirstBox = 118, kPoolCard = 224, kPoolPhoto = 223;
// The pick lists (257, 251 or 258, 259).
constexpr int kPickList = 62, kPickFirstBox = 44, kRosterList = 417;
constexpr int kCardFirst = 230, kCardEntries = 16;

// {section, gadget} pairs, ended by 0xFFFF.
const uint16_t kPoolFilterPairs[] = {0, 8, 1, 88, 2, 96, 3, 197, 4, 198, 5, 99, 6, 100, 7, 102, 8, 101, 0xFFFF, 0};
// The section numbers are the same as in the pool screen's table, only the gadgets differ: here
// gadget 10 is section 7 and gadget 8 is section 8.
const uint16_t kPickFilterPairs[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 10, 8, 8, 0xFFFF, 0};
// The positions of each section, in the order the pool check counts them.
const int32_t kSectionPositions[9][4] = {{0, -1},     {2, 1, -1}, {3, 4, -1},   {5, 7, 6, -1}, {8, 9, -1},
                                         {10, -1},    {11, 12, -1}, {13, -1}, {14, -1}};

// Walks the pairs two entries at a time up to the end mark. The -1 for a gadget that is no filter
// lets the handlers go on to their other cases.
int sectionOf(const uint16_t* pairs, int gadget) {
  for (const uint16_t* p = pairs; p[0] != 0xFFFF; p += 2)
    if (p[1] == gadget) return p[0];
  return -1;
}

CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

CListGadget* listOf(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

void redraw() { DrawAllRequesters(nullptr, 1); }

const char* lineText(CListGadget*, int, void* item) {
  return item ? FormatDraftPlayerLine(static_cast<RosPlayer*>(item)) : "";
}

// Puts the players into the list gadget in the order they have, so any sorting must be done
// before. The rows hold the player pointers, and lineText writes each line when it is asked for.
// The selection and the scroll position start anew, because old row numbers would point at other
// players.
void refill(CListGadget* l, GenList<RosPlayer>* players) {
  if (!l) return;
  l->Reset();
  l->setFont(kListFont);
  l->setGetFunc(lineText);
  l->setCurSel(-1);
  for (RosPlayer* p : ElementsOf(players)) l->Add(p);
  l->setTopIndex(0);
  l->syncSlider();
  l->setRedraw();
}

// Does nothing for a popup that is null or already hidden, so ReturnToPickCard can pass the roster
// popup even when none was opened.
void zoomShut(CRequester* r) {
  if (!r || r->isHidden()) return;
  POINT c;
  r->getWindowCenter(&c);
  ZoomCloseRequester(r, c.x, c.y, 1);
  r->Hide();
}

void zoomOpenFrom(CRequester* r, int x, int y) {
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(r, x, y, 1);
  r->Show(1);
  redraw();
}

void zoomOpen(CRequester* r) {
  POINT c;
  r->getWindowCenter(&c);
  zoomOpenFrom(r, c.x, c.y);
}

// The pool whose positions are counted before a list is filled: first argument 0 for the college
// draft, 1 for the other.
PlayerPool* poolOfDraft(DraftRoomState* room) {
  return room->kind == kCollegeDraftKind ? CurrentLeague->GetPlayerPool(0, 1) : CurrentLeague->GetPlayerPool(1, 1);
}

}  // namespace

int PoolScreenSection(int gadget) { return sectionOf(kPoolFilterPairs, gadget); }
int PickFilterSection(int gadget) { return sectionOf(kPickFilterPairs, gadget); }

// Builds a line of fixed columns: 18 for position and name, 3 for the experience and 3 for each of
// the eight ratings. The buffer is static, so the next call overwrites the text and a caller that
// needs it longer must copy it. A null player gives a blank line.
const char* FormatDraftPlayerLine(RosPlayer* p) {
  static char line[kDraftLineLength + 1];
  std::memset(line, ' ', kDraftLineLength);
  line[kDraftLineLength] = 0;
  if (!p) return line;
  // The name columns are cut at 18 whatever the names' lengths.
  char name[64];
  const int n = std::snprintf(name, sizeof name, "%s %s %s", PositionAbbreviation(p->GetPosition()),
                              p->GetLastName(), p->GetFirstName());
  // snprintf returns the length the whole text would have, which can exceed 18 or even the buffer,
  // so the copy is limited here. A shorter name is copied without its closing zero, which would
  // end the line early; the blanks set above fill the rest.
  std::memcpy(line, name, (size_t)(n < 18 ? (n > 0 ? n : 0) : 18));
  char field[8];
  std::snprintf(field, sizeof field, "%3s", ExperienceText(p->GetYears()));
  std::memcpy(line + 18, field, 3);
  for (int k = 0; k < 8; ++k) {
    // The remainder keeps a rating to three digits, so it can't push the following columns aside.
    // Rating k starts at 21 + 3k: the first at 21, the last at 42.
    std::snprintf(field, sizeof field, "%3d", p->GetRating(kRatingBoxRatings[k]) % 1000);
    std::memcpy(line + 21 + 3 * k, field, 3);
  }
  return line;
}

// Shows the players of room->section, which the caller must set first. With fill, the positions
// are checked before the list is fetched, so that a player just created is in it.
void FillDraftPoolList(bool fill, CRequester* r, int gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  PlayerPool* pool = poolOfDraft(room);
  const int section = room->section;
  // The second draft offers every position of the section: a position
  // without a free agent gets one. The college class that the new season
  // draws holds players at every position, so the college draft makes no
  // such check; a position its picks empty shows an empty list.
  if (fill && room->kind != kCollegeDraftKind && section >= 0 && section < 9)
    for (const int32_t* code = kSectionPositions[section]; *code != -1; ++code)
      if (CountPlayersAtPosition(pool, *code, nullptr) == 0) CurrentLeague->CreatePoolPlayer(*code, section);
  room->shown = CurrentLeague->GetPoolPositionList(section);
  // A team that is picking sees the players in the order of its own weights. The pool screen
  // clears room->team, so there the list keeps the order it came in. The sort changes the league's
  // list itself, not a copy.
  if (room->team && room->shown)
    if (const uint8_t* weights = room->team->GetRatingWeights()) SortPlayersByWeightedRating(room->shown, weights);
  refill(listOf(r, gadget), room->shown);
  redraw();
}

// Sorts the list now shown by the rating boxes that are switched on and refills the gadget. The
// gadget number also tells which popup is meant and so where its boxes begin.
void ResortDraftPoolList(CRequester* r, int gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  GenList<RosPlayer>* list = room->shown;
  // Fewer than two players need no sorting, but the gadget is refilled all the same.
  if (list && list->size() >= 2) {
    const int first = gadget == kPoolList ? kPoolFirstBox : kPickFirstBox;
    uint32_t word = 0;
    for (int k = 0; k < 8; ++k) {
      CGadget* box = find(r, first + k);
      // Each rating has four bits in the word, and a box that is on gives its rating the weight 1.
      // A rating numbered 2 would add 0x100. The 32 bits have room for the ratings 0 to 7, so no
      // higher number may enter kRatingBoxRatings.
      if (box && box->getState()) word |= 1u << (4 * kRatingBoxRatings[k]);
    }
    // With no box on, the team's own weights decide, and without a team the plain rating sort.
    if (word == 0) {
      const uint8_t* weights = room->team ? room->team->GetRatingWeights() : nullptr;
      if (weights)
        SortPlayersByWeightedRating(list, weights);
      else
        SortPlayersByRating(list);
    } else {
      // The sort wants 4 bytes of weights for each of 15 positions. All 15 rows get the same ones,
      // so the boxes count alike for every position. The low byte goes first: 0x0110 becomes 0x10,
      // 0x01, 0, 0.
      uint8_t table[60];
      for (int p = 0; p < 15; ++p)
        for (int b = 0; b < 4; ++b) table[4 * p + b] = (uint8_t)(word >> (8 * b));
      SortPlayersByWeightedRating(list, table);
    }
  }
  refill(listOf(r, gadget), list);
  redraw();
}

// FillDraftPoolList doesn't look at the boxes, so a popup that is being opened has them switched
// off to match the order of its first list.
void ClearRatingBoxes(CRequester* r, int first) {
  for (int k = 0; k < 8; ++k)
    if (CGadget* g = find(r, first + k)) g->setFlags(kGadToggledOn, 0);
}

// ---- the pool scouting screen --------------------------------------------------------------

void OpenDraftPoolScreen() {
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  // Scouting is done for no team in particular. Clearing room->team keeps a team's weights from
  // deciding the order of the lists.
  CurrentTeam = nullptr;
  room->team = nullptr;
  CRequester* screen = LoadRequester(kLoadScreen, kPoolScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(DraftPoolHandler);
  // The room's popups went with the chain.
  room->board = room->boardLists = room->card = room->log = room->clock = nullptr;
  room->filters = room->pickList = room->rosterPopup = room->notice = room->swap = nullptr;
  // The title is hidden for the first drawing so that it isn't seen in place before it slides in.
  if (CGadget* g = find(screen, kPoolTitleArt)) g->Hide();
  redraw();
  SlideInGadget(find(screen, kPoolTitleArt), 1);
  room->poolPopup = OpenPopupRequester(kPoolPopup);
  room->poolPopup->setHandleFunc(DraftPoolHandler);
  room->poolPopup->setAfterDraw(ApplyCardPalette);
  for (int n : {kPoolCard, kPoolPhoto})
    if (CGadget* g = find(room->poolPopup, n)) g->Hide();
  ClearRatingBoxes(room->poolPopup, kPoolFirstBox);
  // Must be set before the list is filled, as FillDraftPoolList takes its section from the room.
  room->section = 0;
  // The list opens on the quarterbacks; the print keeps the filter last
  // pressed, also from an earlier visit.
  ToggleGadgetForValue(room->poolPopup->getGadgets(), kPoolFilterPairs, 0);
  FillDraftPoolList(true, room->poolPopup, kPoolList);
  room->topmost = room->poolPopup;
  zoomOpenFrom(room->poolPopup, 320, 240);
}

void DraftPoolHandler(int16_t gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->poolPopup) return;
  CRequester* r = room->poolPopup;
  if (gadget == kPoolList) {
    CListGadget* l = listOf(r, kPoolList);
    // A click on the row whose card is already up would only draw the same card again. The last
    // selection is therefore recorded before the new card is drawn.
    if (!l || l->getCurSel() < 0 || l->getCurSel() == l->getLastSel()) return;
    l->setLastSel(l->getCurSel());
    if (auto* p = static_cast<RosPlayer*>(l->getItemData((int)l->getCurSel())))
      PlayerCard(find(r, kPoolCard), find(r, kPoolPhoto), p);
    return;
  }
  const int section = PoolScreenSection(gadget);
  if (section >= 0) {
    // The gadget is remembered beside the section because the room's section starts at 0 on each
    // visit, while this value stays.
    DraftPoolFilter = gadget;
    room->section = section;
    FillDraftPoolList(true, r, kPoolList);
    // Refilling takes the selection away, so the photo of the player chosen before no longer
    // belongs to any row. The rating boxes below hide it for the same reason.
    if (CGadget* g = find(r, kPoolPhoto)) g->Hide();
    redraw();
    return;
  }
  if (gadget >= kPoolFirstBox && gadget < kPoolFirstBox + 8) {
    ResortDraftPoolList(r, kPoolList);
    if (CGadget* g = find(r, kPoolPhoto)) g->Hide();
    redraw();
    return;
  }
  if (gadget == kPoolBack || gadget == kPoolBack2) {
    r->Hide();
    ZoomCloseRequester(r, 320, 240, 1);
    // Both pointers are cleared before DraftRoom runs, so the room doesn't take the closed popup
    // for an open one. Nothing may use r after that call.
    room->poolPopup = nullptr;
    room->topmost = nullptr;
    DraftRoom();
    return;
  }
  if (gadget == kPoolPrint) {
    PlayerPool* pool = room->kind == kCollegeDraftKind ? CurrentLeague->GetPlayerPool(0, 0)
                                                       : CurrentLeague->GetPlayerPool(1, 0);
    PrintDraftPool(pool, room->kind);
  }
}

// Runs after each drawing of the pool popup and sets the colours 230 to 245 from the popup's
// background bitmap. A closed or hidden popup leaves the palette alone.
void ApplyCardPalette() {
  DraftRoomState* room = DraftRoomData();
  CRequester* r = room ? room->poolPopup : nullptr;
  if (!r || r->isHidden()) return;
  CBOABitmap* b = r->getBkgndBitmap();
  VOZ_RGB* rgb = b ? b->GetPaletteEntries() : nullptr;
  // The bitmap's palette must hold the whole range, or the copy would read outside its entries.
  // They start at GetPalFrom: with a first colour of 200, entry 230 is found at offset 30.
  if (!rgb || b->GetPalFrom() > kCardFirst || b->GetPalTo() < kCardFirst + kCardEntries - 1) return;
  CRequester::setPaletteEntries(kCardFirst, kCardEntries, rgb + (kCardFirst - b->GetPalFrom()));
}

// ---- the pick lists -------------------------------------------------------------------------

void OpenPickLists() {
  // Opens the filters, then the player list, then the roster if a player must be released first.
  // mustRelease has to be settled before the call, since it also decides which form of the list
  // popup is loaded.
  DraftRoomState* room = DraftRoomData();
  if (!room) return;
  for (CRequester** r : {&room->card, &room->log}) {
    if (*r) (*r)->Hide();
    *r = nullptr;
  }
  redraw();
  room->filters = OpenPopupRequester(kPickFiltersPopup);
  room->filters->setHandleFunc(PickListsHandler);
  room->section = 0;
  ToggleGadgetForValue(room->filters->getGadgets(), kPickFilterPairs, 0);
  zoomOpen(room->filters);
  room->pickList = OpenPopupRequester(room->mustRelease ? kPickListsReleasePopup : kPickListsPopup);
  room->pickList->setHandleFunc(PickListsHandler);
  ClearRatingBoxes(room->pickList, kPickFirstBox);
  FillDraftPoolList(true, room->pickList, kPickList);
  zoomOpen(room->pickList);
  if (room->mustRelease) {
    room->rosterPopup = OpenPopupRequester(kDraftRosterPopup);
    room->rosterPopup->setHandleFunc(PickListsHandler);
    RECT rc;
    room->rosterPopup->getWindowRect(&rc);
    // The roster grows from a point a third of the way into its window and not from the centre:
    // with edges at 90 and 390 that is 190.
    zoomOpenFrom(room->rosterPopup, rc.left + (rc.right - rc.left) / 3, rc.top + (rc.bottom - rc.top) / 3);
  }
  room->topmost = room->filters;
}

void PickListsHandler(int16_t gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->pickList) return;
  // The filters are tried first; their gadgets, 1 to 8 and 10, don't overlap with the rating boxes
  // 44 to 51 or the two lists.
  const int section = PickFilterSection(gadget);
  if (section >= 0) {
    room->section = section;
    FillDraftPoolList(true, room->pickList, kPickList);
    redraw();
  } else if (gadget >= kPickFirstBox && gadget < kPickFirstBox + 8) {
    ResortDraftPoolList(room->pickList, kPickList);
    redraw();
    MessageBeep((UINT)-1);
  } else if (gadget == kPickList) {
    ChooseDraftPlayer();
  } else if (gadget == kRosterList) {
    ReleaseDraftRosterPlayer();
  }
}

void ChooseDraftPlayer() {
  DraftRoomState* room = DraftRoomData();
  // While a release is due, a click in the player list is ignored, so a full roster can't get
  // another player. ReleaseDraftRosterPlayer lifts this.
  if (!room || room->mustRelease || !room->pickList) return;
  CListGadget* l = listOf(room->pickList, kPickList);
  if (!l || l->getCurSel() < 0 || l->getCurSel() >= l->getCount()) return;
  // The choice is stored before the popups close, because the row it is read from belongs to one
  // of them. ReturnToPickCard then shows the pick on the card.
  room->selected = static_cast<RosPlayer*>(l->getItemData((int)l->getCurSel()));
  ReturnToPickCard();
}

void ReturnToPickCard() {
  DraftRoomState* room = DraftRoomData();
  // The filter popup stays the topmost one: the card opens from the board.
  for (CRequester** r : {&room->rosterPopup, &room->pickList, &room->filters}) {
    zoomShut(*r);
    *r = nullptr;
  }
  OpenPickCard();
  room->mustRelease = false;
  ShowDraftPick();
}

void FillDraftRosterList(CRequester* r, int gadget) {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->roster) return;
  // The list is made anew at each call, since collecting adds to what is there and would show
  // players twice. The delete does nothing the first time if the pointer is still null.
  delete room->rosterList;
  room->rosterList = new GenList<RosPlayer>(0, 0);
  room->roster->CollectUnit(room->rosterList, 13, 0);
  room->roster->CollectUnit(room->rosterList, 14, 0);
  // Open slots are no players to release.
  for (RosPlayer* p : ElementsOf(room->rosterList))
    if (p->GetId() == 0) UnlinkFromList(room->rosterList, p);
  if (room->team) room->roster->SortPlayers(room->rosterList, 10);
  refill(listOf(r, gadget), room->rosterList);
}

// Takes the selected player off the team, then brings both lists up to date. Without a valid row
// or a team nothing changes, and the release stays due.
void ReleaseDraftRosterPlayer() {
  DraftRoomState* room = DraftRoomData();
  if (!room || !room->rosterPopup) return;
  CListGadget* l = listOf(room->rosterPopup, kRosterList);
  if (!l || l->getCurSel() < 0 || l->getCurSel() >= l->getCount()) return;
  auto* p = static_cast<RosPlayer*>(l->getItemData((int)l->getCurSel()));
  if (!p || !room->team) return;
  // The lists hold the college class in the college draft: a released
  // professional joins the free agents only.
  ReleaseToFreeAgents(room->team, p);
  if (room->kind == kCollegeDraftKind)
    for (int s = 0; s < 9; ++s)
      if (GenList<RosPlayer>* list = CurrentLeague->GetPoolPositionList(s)) UnlinkFromList(list, p);
  // The roster now has a free place, so ChooseDraftPlayer accepts a click from here on. The popups
  // stay open for that choice.
  room->mustRelease = false;
  FillDraftPoolList(true, room->pickList, kPickList);
  FillDraftRosterList(room->rosterPopup, kRosterList);
  redraw();
}
