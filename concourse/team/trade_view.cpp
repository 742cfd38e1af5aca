// The front office's trade view: the current team's players by position
// group in thirteen columns, sorted by the order buttons; the trading block
// of up to three of them; the roster sections wanted back (popup 650); and
// the offers of every other team, found into the module's offer list.
#include "trade_view.h"

#include <cstdio>
#include <cstring>

#include "frontframe/screens.h"
#include "front_office.h"
#include "io/lists.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/team_data.h"
#include "league/trades.h"
#include "player_lists.h"
#include "team_screens.h"
#include "transfers.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Gadgets of 638.
namespace trade_roster = req_front_office_trade_roster;
constexpr int kLeagueName = trade_roster::kLeagueName, kSideHeader = trade_roster::kSideHeader,
              kGroupHeader = trade_roster::kGroupHeader, kTeamName = trade_roster::kTeamName,
              kSideList = trade_roster::kSideList, kGroupList = trade_roster::kGroupList,
              kSideToggle = trade_roster::kSideToggle, kGroupToggle = trade_roster::kGroupToggle;
const int16_t kRosterColumns[kPlayerColumns] = {108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120};
// A player on the block is the same pointer at the same row of all thirteen lists. That is why the
// first list alone answers how many there are and who is in a row, and why adding, removing and
// emptying must go through every column.
const int16_t kBlockColumns[kPlayerColumns] = {140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152};
const PlayerSortButtons kSortButtons = {{9, 10, 11, 12, 13, 14, 15, 16}, {5, 4, 6, 7}};
// The -1 ends the list for the loop in TradeViewHandler.
const int16_t kAllSortButtons[] = {9, 10, 11, 12, 13, 14, 15, 16, 5, 4, 6, 7, -1};
// The two ranges behave differently when pressed: of 4 to 7 one at most stays on, while 9 to 16
// may be on together.
constexpr int kPlainFirst = 4, kPlainLast = 7, kRatingFirst = 9, kRatingLast = 16;
constexpr int kBlockRows = 3, kListFont = 13, kHeaderFont = 0;
constexpr int kScreenWidth = 640, kScreenHeight = 480;
// Popup 650: the toggle of each roster section 0-8, "any", accept, cancel;
// accepted sections are read in this gadget order.
const int kSectionToggle[9] = {4, 5, 6, 7, 10, 9, 8, 12, 11};
// Section numbers rise along this order, so accepted sections come out ascending: gadgets 10 and 8
// give sections 4 and 6, whichever was pressed first.
const int kAcceptOrder[9] = {4, 5, 6, 7, 10, 9, 8, 12, 11};
constexpr int kAnySection = 3, kAcceptSections = 1, kCancelSections = 2;
constexpr int kTeamCapacity = 30;

const char* const kSideRows[3] = {"Offense", "Defense", "Injured"};
const char* const kOffenceGroups[6] = {"ALL", "QB", "RB", "REC", "OL", "K"};
const char* const kDefenceGroups[5] = {"ALL", "DL", "LB", "DB", "P"};

// Outlives an opening of the view: OpenTradeView shows whatever code stands here, and
// ResetTradeView puts the offence back.
int32_t filter = kViewOffence;
// Holds a search while popup 650 is open: the find button fills in team and players, accepting
// writes the wanted sections as values, and FindTradeOffers copies it all to side A and clears it.
TradeSlots slots;
TradeSide sideA, sideB;
// Made and freed together with offerTeams. Either both are null or neither is, and FindTradeOffers
// and FreeTradeOffers stop with a fatal error when they find one without the other.
TradeOfferList* offers;
GenList<Team>* offerTeams;
// Set while a double click is being handled. The roster and the block share it, so a second one
// arriving from either list in that time is dropped.
int doubleClicking;
POINT zoomFrom;

// Null when no requester is open. find and listOf pass a null requester on as a null gadget, so
// the helpers below do nothing and need no check by their callers.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
// Null also when the gadget exists but is no list.
CListGadget* listOf(CRequester* r, int n) { return dynamic_cast<CListGadget*>(find(r, n)); }
// Only for lists whose items are C strings, here the side and the group list; the player columns
// hold RosPlayer pointers.
const char* plainText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

bool toggled(CRequester* r, int n) {
  CGadget* g = find(r, n);
  return g && (g->getFlagsWord() & kGadToggledOn);
}

void setToggled(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) {
    g->setFlags(kGadToggledOn, on ? 1 : 0);
    g->setRedraw();
  }
}

void enableGadget(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) {
    g->Enable(on ? 1 : 0, 0);
    g->setRedraw();
  }
}

// The tens of a code are the side and the units the group's row in its list: 22 is the defence's
// row 2, the linebackers.
struct Filter {
  int32_t code;
  const char* side;
  const char* group;
};
const Filter kFilters[] = {
    {10, "  Offense", "  All"}, {11, "  Offense", "  QB"}, {12, "  Offense", "  RB"}, {13, "  Offense", "  Rec"},
    {14, "  Offense", "  OL"},  {15, "  Offense", "  K"},  {20, "  Defense", "  All"}, {21, "  Defense", "  DL"},
    {22, "  Defense", "  LB"},  {23, "  Defense", "  DB"}, {24, "  Defense", "  P"},   {50, "  Injured", "  All"},
};

// An unknown code is shown as the first row, the whole offence.
const Filter& filterRow(int32_t code) {
  for (const Filter& f : kFilters)
    if (f.code == code) return f;
  return kFilters[0];
}

// With no league or no team the player lists are handed a null roster, so they do not go on with
// the previous team's.
Roster* loadCurrentRoster() {
  Roster* r = CurrentLeague && CurrentTeam ? CurrentLeague->LoadRoster(CurrentTeam) : nullptr;
  SetPlayerListRoster(r);
  return r;
}

// Brings the group list, both headers and the columns in line with the filter. Each change of
// filter or team needs it afterwards, and the roster must have been loaded first. The injured view
// gets no group rows, because neither side's test holds for 50.
void refill() {
  CRequester* r = chained(kTradeRoster);
  if (CListGadget* groups = listOf(r, kGroupList)) {
    groups->Reset();
    if (IsOffenceView(filter))
      for (const char* g : kOffenceGroups) groups->Add(const_cast<char*>(g));
    else if (IsDefenceView(filter))
      for (const char* g : kDefenceGroups) groups->Add(const_cast<char*>(g));
  }
  const Filter& f = filterRow(filter);
  if (CGadget* g = find(r, kSideHeader)) {
    g->setFont(kHeaderFont);
    g->setString(f.side);
  }
  if (CGadget* g = find(r, kGroupHeader)) {
    g->setFont(kHeaderFont);
    g->setString(f.group);
  }
  CollectViewPlayers(r, kRosterColumns, kSortButtons, filter);
}

void emptyBlock() {
  CRequester* b = chained(kTradingBlock);
  for (int16_t n : kBlockColumns)
    if (CListGadget* l = listOf(b, n)) l->Reset();
}

// Checks neither for room nor for a repeat; PutSelectedOnBlock does both before it calls this.
void addToBlock(RosPlayer* p) {
  CRequester* b = chained(kTradingBlock);
  for (int16_t n : kBlockColumns)
    if (CListGadget* l = listOf(b, n)) l->Add(p);
}

// Every column at the selected row of the one the user picked.
void keepInStep(CRequester* r, const int16_t columns[kPlayerColumns], int from) {
  CListGadget* source = listOf(r, from);
  if (!source) return;
  for (int c = 0; c < kPlayerColumns; ++c) {
    CListGadget* l = listOf(r, columns[c]);
    if (!l) continue;
    // Every column drawn whole, the picked one too (see the offer list).
    if (l == source) {
      l->setTopIndex(l->getTopIndex());
      continue;
    }
    // Removal goes by each column's own selection, so this copy is what makes it take the same
    // player everywhere: row 1 picked in 142 becomes row 1 in 140 to 152.
    l->setTopIndex(source->getTopIndex());
    l->setCurSel(source->getCurSel());
  }
}

// The -1 also serves the handlers as the test whether a gadget is one of the columns at all.
int columnIndex(const int16_t columns[kPlayerColumns], int gadget) {
  for (int c = 0; c < kPlayerColumns; ++c)
    if (columns[c] == gadget) return c;
  return -1;
}

// PutSelectedOnBlock reads the selection of column 108 alone. A double click in 112, say, has to
// be carried over to 108 first, or an older selection would be put on the block.
void listDoubleClick(int, int, int, unsigned) {
  if (doubleClicking) return;
  doubleClicking = 1;
  if (CGadget* last = CRequester::getLastGadget(); last && columnIndex(kRosterColumns, last->getID()) >= 0)
    keepInStep(chained(kTradeRoster), kRosterColumns, last->getID());
  PutSelectedOnBlock();
  doubleClicking = 0;
}

// Each column removes the row it has selected itself, so keepInStep must have run since the user's
// pick. A column without a valid selection is left as it is.
void removeSelectedFromBlock() {
  CRequester* b = chained(kTradingBlock);
  for (int16_t n : kBlockColumns)
    if (CListGadget* l = listOf(b, n); l && l->getCurSel() >= 0 && l->getCurSel() < l->getCount()) {
      l->Remove(l->getCurSel());
      // With the selection gone, pressing remove again does not take the player who moved up into
      // the row.
      l->setCurSel(-1);
    }
  DrawAllRequesters(nullptr, 1);
}

// Works as the roster's double click does, but on the block: the columns are brought in step
// first, then the row is removed from all of them.
void blockDoubleClick(int, int, int, unsigned) {
  if (doubleClicking) return;
  doubleClicking = 1;
  if (CGadget* last = CRequester::getLastGadget(); last && columnIndex(kBlockColumns, last->getID()) >= 0)
    keepInStep(chained(kTradingBlock), kBlockColumns, last->getID());
  removeSelectedFromBlock();
  doubleClicking = 0;
}

void teamChosen() {
  CRequester* r = chained(kTradeRoster);
  if (CGadget* g = find(r, kTeamName)) {
    char name[80];
    std::snprintf(name, sizeof name, "%s %s", CurrentTeam->GetCity(), CurrentTeam->GetNickname());
    g->setString(name);
  }
  // Must come before refill, which fills the columns from the roster set here.
  loadCurrentRoster();
  if (TradingAllowed() && CurrentTeam && CurrentTeam->GetControl() == 1) {
    // The block holds the players of the team on show only: a proposal
    // must not carry another team's players.
    emptyBlock();
    refill();
    DrawAllRequesters(nullptr, 1);
  } else {
    // With trading closed, or a team whose control is not 1, the trade view is left and its lists
    // stay unfilled.
    SwitchToNewsView();
  }
}

void toggleList(CRequester* r, int n) {
  CGadget* g = find(r, n);
  if (!g) return;
  g->showChain(g->isVisible() ? 0 : 1);
  DrawAllRequesters(nullptr, 1);
}

// ---- popup 650 ----

void applySectionRule(CRequester* p, int gadget) {
  // Turning "any" on clears the sections and enables them all again; turning it off changes
  // nothing else.
  if (gadget == kAnySection) {
    if (toggled(p, kAnySection))
      for (int n : kSectionToggle) {
        setToggled(p, n, false);
        enableGadget(p, n, true);
      }
    return;
  }
  if (!toggled(p, gadget)) {
    // Clearing a section leaves two at most, so the ones disabled at three can be chosen again.
    for (int n : kSectionToggle) enableGadget(p, n, true);
    return;
  }
  // No count is needed here: turning "any" on had cleared every section, so the one just pressed
  // stands alone.
  if (toggled(p, kAnySection)) {
    setToggled(p, kAnySection, false);
    DrawGadget(find(p, kAnySection));
    return;
  }
  // At the third choice the other six are disabled: with 4, 5 and 6 on, 7 to 12 cannot be pressed
  // until one of the three is cleared.
  int chosen = 0;
  for (int n : kSectionToggle) chosen += toggled(p, n) ? 1 : 0;
  if (chosen >= 3)
    for (int n : kSectionToggle)
      if (!toggled(p, n)) enableGadget(p, n, false);
}

bool isSectionToggle(int gadget) {
  for (int n : kSectionToggle)
    if (n == gadget) return true;
  return gadget == kAnySection;
}

// Opens popup 650 with the sections of the block's own players already chosen. It stays hidden
// while the toggles are set, and all of them are cleared first, because the popup may still carry
// the last search's choice.
void openWantedSections() {
  CRequester* p = OpenPopupWithFlag8(kWantedSections);
  p->setHandleFunc(frontoffice::WantedPositionsHandler);
  p->Hide();
  for (int n : kSectionToggle) {
    setToggled(p, n, false);
    enableGadget(p, n, true);
  }
  setToggled(p, kAnySection, false);
  for (int i = 0; i < TradingBlockCount(); ++i) {
    RosPlayer* player = TradingBlockPlayer(i);
    const int status = player ? player->GetRosterStatus() : -1;
    // Statuses 0 to 8 are the sections themselves; another one, such as 11, or a missing player
    // selects "any".
    const int gadget = status >= 0 && status < 9 ? kSectionToggle[status] : kAnySection;
    setToggled(p, gadget, true);
    // Applied player by player, so the order counts: statuses 0, 11 and 1 turn gadget 4 on, then
    // "any", which clears 4, then 5, which clears "any", and 5 alone remains.
    applySectionRule(p, gadget);
  }
  applySectionRule(p, kAnySection);
  RECT r;
  p->getWindowRect(&r);
  CFX::prepareBkgnd(3, &r);
  ZoomOpenRequester(p, kScreenWidth / 2, kScreenHeight / 2, 3);
  p->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void shutWantedSections(CRequester* p) {
  ZoomCloseRequester(p, kScreenWidth / 2, kScreenHeight / 2, 3);
  p->Hide();
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

int32_t (*CheckProposal)(int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t) =
    [](int16_t a, const uint16_t* idsA, int16_t b, const uint16_t* idsB, int32_t mode) -> int32_t {
  return CurrentLeague ? CurrentLeague->CheckTrade(a, idsA, b, idsB, mode) : 0;
};
int32_t (*SubmitProposal)(int16_t, const uint16_t*, int16_t, const uint16_t*, int32_t) = SubmitTrade;

int32_t TradeListFilter() { return filter; }
void SetTradeListFilter(int32_t f) { filter = f; }
TradeSlots& OfficeTradeSlots() { return slots; }
TradeSide& OfficeSideA() { return sideA; }
TradeSide& OfficeSideB() { return sideB; }
TradeOfferList* OfficeOffers() { return offers; }
GenList<Team>* OfficeOfferTeams() { return offerTeams; }

int TradingBlockCount() {
  CListGadget* l = listOf(chained(kTradingBlock), kBlockColumns[0]);
  return l ? l->getCount() : 0;
}

RosPlayer* TradingBlockPlayer(int row) {
  CListGadget* l = listOf(chained(kTradingBlock), kBlockColumns[0]);
  return l && row >= 0 && row < l->getCount() ? static_cast<RosPlayer*>(l->getItemData(row)) : nullptr;
}

// Can be called at any time, also twice or before a search. The teams' players are released before
// the list naming the teams is deleted.
void FreeTradeOffers() {
  if (offerTeams) {
    if (!offers) FatalError("t_office", __LINE__, 0);
    // Only teams of the league still open are touched: another league
    // chosen since the offers were found has taken its teams with it.
    GenList<Team> current(0, 0);
    if (CurrentLeague) CurrentLeague->GetTeams(&current);
    // Compares addresses and reads nothing through t, since t may point into a league that has
    // been deleted.
    auto isCurrent = [&](Team* t) {
      if (current.start() == kListOk) do
          if (current.get() == t) return true;
        while (current.fwd() == kListOk);
      return false;
    };
    // The start test guards an empty list, as the do loop reads an item before it moves on.
    if (offerTeams->start() == kListOk) do
        if (Team* t = offerTeams->get(); t && isCurrent(t)) t->ReleaseRosterPlayers();
      while (offerTeams->fwd() == kListOk);
    delete offerTeams;
    offerTeams = nullptr;
  }
  delete offers;
  offers = nullptr;
  // Side B shows players of one of the teams just released, so it must not outlast them.
  sideB = TradeSide{};
}

// Side B needs no line of its own here, as FreeTradeOffers has already emptied it.
void ResetTradeView() {
  FreeTradeOffers();
  filter = kViewOffence;
  slots.Clear();
  sideA = TradeSide{};
  doubleClicking = 0;
}

// Opens the roster first and the block second, each filled before its background is prepared and
// it is zoomed or spun open.
void OpenTradeView() {
  RecordOfficeView(kViewTrades);
  CRequester* r = OpenPopupRequester(kTradeRoster);
  r->Show(1);
  r->setHandleFunc(frontoffice::TradeViewHandler);
  if (CGadget* g = find(r, kGroupList)) g->hideChain();
  if (CGadget* g = find(r, kSideList)) g->hideChain();
  ShowLeagueNameFitted(r, kLeagueName);
  ShowCurrentTeamName(r, kTeamName);
  FreeTradeOffers();
  loadCurrentRoster();
  for (int n : {kSideList, kGroupList})
    if (CListGadget* l = listOf(r, n)) {
      l->setFont(kListFont);
      l->setGetFunc(plainText);
      l->Reset();
    }
  if (CListGadget* sides = listOf(r, kSideList))
    for (const char* s : kSideRows) sides->Add(const_cast<char*>(s));
  // The columns get their set-up and double click before refill puts players into them.
  SetUpPlayerColumns(r, kRosterColumns, listDoubleClick);
  refill();
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(r, 1);
  DrawAllRequesters(nullptr, 1);

  CRequester* block = OpenPopupRequester(kTradingBlock);
  block->Show(1);
  block->setHandleFunc(frontoffice::TradingBlockHandler);
  SetUpPlayerColumns(block, kBlockColumns, blockDoubleClick);
  // Players left from an earlier opening may belong to another team or to a roster no longer
  // loaded.
  emptyBlock();
  CGadget* trades = find(chained(kFrontOffice), kOfficeTrades);
  // The block can be used just when the front office's own trades button is enabled.
  const bool open = trades && trades->isEnabled();
  for (int16_t n : kBlockColumns) enableGadget(block, n, open);
  SetOfficeZoomPoint(kOfficeTrades);
  if (trades) trades->getWindowCenter(&zoomFrom);
  else zoomFrom = POINT{kScreenWidth / 2, kScreenHeight / 2};
  RECT rect;
  block->getWindowRect(&rect);
  // Stretches the prepared background from the block's top down to the screen's lower edge.
  rect.bottom = kScreenHeight;
  CFX::prepareBkgnd(2, &rect);
  ZoomOpenRequester(block, zoomFrom.x, zoomFrom.y, 2);
  DrawAllRequesters(nullptr, 1);
}

void PutSelectedOnBlock() {
  CListGadget* names = listOf(chained(kTradeRoster), kRosterColumns[0]);
  if (!names) return;
  int row = names->getCurSel();
  // Falls back on the row selected last when none is selected now.
  if (row < 0) row = names->getLastSel();
  // A row the list no longer holds (after a refill) passes no player.
  RosPlayer* p = row >= 0 && row < names->getCount() ? static_cast<RosPlayer*>(names->getItemData(row)) : nullptr;
  if (!p) return;
  const int count = TradingBlockCount();
  if (count >= kBlockRows) return;
  // A player already on the block is passed over silently, as is a fourth.
  for (int i = 0; i < count; ++i)
    if (TradingBlockPlayer(i) == p) return;
  addToBlock(p);
  DrawAllRequesters(nullptr, 1);
}

void FindTradeOffers() {
  sideB = TradeSide{};
  if (!offers) {
    if (offerTeams) FatalError("t_office", __LINE__, 0);
    offers = new TradeOfferList;
    offerTeams = new GenList<Team>(kTeamCapacity, 0);
  }
  // Side A is copied out of the slots before they are cleared; the search and the offer view work
  // from this copy.
  sideA.team = CurrentTeam;
  for (int k = 0; k < 3; ++k) {
    sideA.players[k] = slots.GetPlayer(k);
    sideA.values[k] = slots.GetValue(k);
  }
  FindOffersFromOtherTeams(CurrentTeam, offers, offerTeams, sideA.players, sideA.values);
  // Cleared before the offer view opens, which uses the same slots for the offer chosen there.
  slots.Clear();
  CloseFrontOfficeView();
  OpenOfferView();
}

namespace frontoffice {

void TradeViewHandler(int16_t gadget) {
  CRequester* r = chained(kTradeRoster);
  if (gadget >= kPlainFirst && gadget <= kPlainLast) {
    // One plain order at a time: every sort button goes off, the ratings too, and the pressed one
    // comes back on.
    for (const int16_t* n = kAllSortButtons; *n != -1; ++n) setToggled(r, *n, false);
    setToggled(r, gadget, true);
    SortPlayerList(r, kRosterColumns, kSortButtons, filter);
    DrawAllRequesters(nullptr, 1);
  } else if (gadget >= kRatingFirst && gadget <= kRatingLast) {
    // A rating switches the plain orders off but leaves the other ratings alone, so several can
    // take part in the sort.
    for (int n : {7, 5, 4, 6}) setToggled(r, n, false);
    SortPlayerList(r, kRosterColumns, kSortButtons, filter);
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kSideToggle) {
    toggleList(r, kSideList);
  } else if (gadget == kGroupToggle) {
    toggleList(r, kGroupList);
  } else if (gadget == kTeamName) {
    TeamChooserPopup(kTradeChooser, teamChosen, nullptr);
  } else if (gadget == kSideList) {
    // The same toggle that opened the list closes it again once a row is picked.
    toggleList(r, kSideList);
    CListGadget* l = listOf(r, kSideList);
    const int row = l ? l->getCurSel() : -1;
    if (row < 0 || row > 2) return;
    // A new side starts with all its groups: rows 0, 1 and 2 give 10, 20 and 50.
    SetTradeListFilter(row == 0 ? 10 : row == 1 ? 20 : 50);
    refill();
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kGroupList) {
    toggleList(r, kGroupList);
    CListGadget* l = listOf(r, kGroupList);
    const int row = l ? l->getCurSel() : -1;
    // The row becomes the units of the code, so row 3 under the defence gives 23. In the injured
    // view no row is taken.
    if (IsOffenceView(filter) && row >= 0 && row <= 5) SetTradeListFilter(10 + row);
    else if (IsDefenceView(filter) && row >= 0 && row <= 4) SetTradeListFilter(20 + row);
    else return;
    refill();
    DrawAllRequesters(nullptr, 1);
  } else if (columnIndex(kRosterColumns, gadget) >= 0) {
    keepInStep(r, kRosterColumns, gadget);
    DrawAllRequesters(nullptr, 1);
  }
}

void TradingBlockHandler(int16_t gadget) {
  CRequester* b = chained(kTradingBlock);
  if (gadget == kRemoveFromBlock) {
    removeSelectedFromBlock();
  } else if (gadget == kFindOffers) {
    // Filled even when the block turns out empty; the popup is what depends on a player being
    // there. The roster statuses stored as values last until accepting replaces them with the
    // wanted sections.
    slots.Clear();
    if (CurrentTeam) slots.SetTeam(CurrentTeam->GetId());
    for (int i = 0; i < TradingBlockCount(); ++i)
      if (RosPlayer* p = TradingBlockPlayer(i)) slots.Add(p, p->GetRosterStatus());
    if (TradingBlockCount() > 0) openWantedSections();
  } else if (gadget == kEmptyBlock) {
    emptyBlock();
    DrawAllRequesters(nullptr, 1);
  } else if (columnIndex(kBlockColumns, gadget) >= 0) {
    keepInStep(b, kBlockColumns, gadget);
    DrawAllRequesters(nullptr, 1);
  }
}

void WantedPositionsHandler(int16_t gadget) {
  CRequester* p = chained(kWantedSections);
  if (!p) return;
  if (isSectionToggle(gadget)) {
    applySectionRule(p, gadget);
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kAcceptSections) {
    // A value of -1 means no section named. With "any" on, or nothing chosen, all three stay -1.
    int32_t wanted[3] = {-1, -1, -1};
    int next = 0;
    if (!toggled(p, kAnySection))
      for (int n : kAcceptOrder)
        if (toggled(p, n) && next < 3)
          for (int s = 0; s < 9; ++s)
            if (kSectionToggle[s] == n) wanted[next++] = s;
    slots.SetValues(wanted[0], wanted[1], wanted[2]);
    // The popup goes before the search, which closes the trade view beneath it and opens the
    // offers.
    shutWantedSections(p);
    FindTradeOffers();
  } else if (gadget == kCancelSections) {
    // Cancelling leaves the block as it was, ready for another search.
    shutWantedSections(p);
  }
}

}  // namespace frontoffice
