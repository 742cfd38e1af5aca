// The front office's free-agent view: the team panel, one roster section of
// the league's free agents (a position without one gets one made), sorted
// by overall or by the chosen ratings, and the signing into the first open
// place of the current team's roster.
#include <cstdio>
#include <cstring>

#include "front_office.h"
#include "frontframe/screens.h"
#include "frontframe/display_routines.h"
#include "io/mono.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/team_data.h"
#include "league/trades.h"
#include "screens.h"
#include "sound/waves.h"
#include "team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Gadgets of 666.
constexpr int kSectionName = 1, kSectionToggle = 2, kSectionList = 64, kFirstSortButton = 8, kLastSortButton = 15,
              kNameColumn = 19, kSign = 30, kSliderFirst = 300, kSliderLast = 303;
// The list gadgets that together form the table, one per column. Each holds the same players in
// the same order, so a row number taken from one is valid in the others. Number 18 is not among
// them.
const int kColumns[12] = {17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
// Rating of each rating column (22-29) and the weight nibble of each sort
// button (8-15).
const int kColumnRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
// Indexed by section, in the same order as kSectionPositions; the two tables must change together.
const char* const kSectionNames[9] = {"QB", "RB", "REC", "OL", "DL", "LB", "DB", "K", "P"};
// Positions of each section, ended by -1.
const int kSectionPositions[9][4] = {{0, -1}, {1, 2, -1}, {3, 4, -1}, {5, 6, 7, -1}, {8, 9, -1},
                                     {10, -1}, {11, 12, -1}, {13, -1}, {14, -1}};
constexpr int kFreeAgentPool = 2, kSignedSound = 41, kGoToRoster = 35, kStay = 36;
constexpr int kListFont = 1, kSectionFont = 13, kRowColour = 255, kRowSelected = 251;
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The section shown, 0 to 8. It indexes both section tables and selects the pool's list, so it has
// to be set before RefillFreeAgentList runs.
int32_t section;
CRequester* panel;
CRequester* agents;
CRequester* rosterFull;
// Set while a double click is being handled, since the signing it starts draws and may open a
// popup.
int busy;

CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }

const char* plainText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

// Text for one cell, chosen by the column's gadget number. Most cells are written into the shared
// FrontEndTextLine, so the result holds only until that buffer is written again. Column 24, for
// example, shows rating kColumnRatings[2], which is 1.
const char* columnText(CListGadget* list, int, void* item) {
  auto* p = static_cast<RosPlayer*>(item);
  if (!p) return "";
  const int id = list->getID();
  if (id == 17) return PositionAbbreviation(p->GetPosition());
  if (id == kNameColumn)
    std::snprintf(FrontEndTextLine, sizeof FrontEndTextLine, "%s, %s", p->GetLastName(), p->GetFirstName());
  else if (id == 20)
    return InjuryStatusText((int16_t)p->GetInjuryTime(), (uint16_t)p->GetRating(3));
  else if (id == 21)
    std::snprintf(FrontEndTextLine, sizeof FrontEndTextLine, "%d", p->GetYears());
  else
    std::snprintf(FrontEndTextLine, sizeof FrontEndTextLine, "%d", p->GetRating(kColumnRatings[id - 22]));
  return FrontEndTextLine;
}

// The pool's section list with its players in place.
GenList<RosPlayer>* sectionList() {
  if (!CurrentLeague) return nullptr;
  if (!CurrentLeague->GetPlayerPool(kFreeAgentPool, 1)) return nullptr;
  return CurrentLeague->GetPoolPositionList(section);
}

// Packs the sort buttons that are on into eight nibbles, one per rating, each 0 or 1. Returns 0
// when none is on, which makes the caller sort by overall instead.
uint8_t weightEntry(uint8_t entry[4]) {
  std::memset(entry, 0, 4);
  uint8_t any = 0;
  for (int b = kFirstSortButton; b <= kLastSortButton; ++b) {
    CGadget* g = find(agents, b);
    if (!g || !(g->getFlagsWord() & kGadToggledOn)) continue;
    const int nibble = kColumnRatings[b - kFirstSortButton];
    // An even rating goes into the low nibble and an odd one into the high nibble. Button 8 is
    // rating 6 and sets byte 3 to 0x01; button 10 is rating 1 and sets byte 0 to 0x10.
    entry[nibble / 2] |= (uint8_t)(1 << (4 * (nibble % 2)));
    any = 1;
  }
  return any;
}

// Every column at the row and scroll place of the one the user moved.
void keepColumnsInStep(int from) {
  auto* source = dynamic_cast<CListGadget*>(find(agents, from));
  if (!source) return;
  for (int n : kColumns) {
    auto* list = dynamic_cast<CListGadget*>(find(agents, n));
    if (!list) continue;
    // The picked column drawn whole as well: the pointer's row may have
    // left it drawing its lit rows only.
    if (list == source) {
      list->setTopIndex(list->getTopIndex());
      continue;
    }
    list->setTopIndex(source->getTopIndex());
    list->setCurSel(source->getCurSel());
  }
}

bool isColumn(int gadget) {
  for (int n : kColumns)
    if (n == gadget) return true;
  return false;
}

// Takes the row from the name column alone, so a selection made in another column must have been
// copied there first.
void signSelected() {
  auto* list = dynamic_cast<CListGadget*>(find(agents, kNameColumn));
  if (!list) return;
  const int row = list->getCurSel();
  // A row outside the list, such as when nothing is selected, becomes null, and SignFreeAgent then
  // does nothing.
  SignFreeAgent(row >= 0 && row < list->getCount() ? static_cast<RosPlayer*>(list->getItemData(row)) : nullptr);
}

void columnDoubleClick(int, int, int, unsigned) {
  // A double click arriving while one is still handled is let go.
  if (busy) return;
  busy = 1;
  // The callback's arguments are not used; the column that was clicked is found as the last gadget
  // touched.
  CGadget* last = CRequester::getLastGadget();
  auto* list = dynamic_cast<CListGadget*>(last);
  auto* names = dynamic_cast<CListGadget*>(find(agents, kNameColumn));
  // signSelected reads the name column only, so without this a double click on a rating could sign
  // the player of an older selection.
  if (list && names && list != names && isColumn(list->getID())) names->setCurSel(list->getCurSel());
  signSelected();
  busy = 0;
}

void openRosterFull() {
  rosterFull = OpenPopupWithFlag8(kRosterFull);
  rosterFull->setHandleFunc(frontoffice::RosterFullHandler);
  // Hidden while its background is prepared and the zoom runs, and shown again only afterwards.
  rosterFull->Hide();
  // The roster screen is not in the program yet.
  if (!TeamScreenOfRole(2)) EnableToggleGadget(rosterFull, kGoToRoster, 0, 0);
  RECT r;
  rosterFull->getWindowRect(&r);
  CFX::prepareBkgnd(3, &r);
  ZoomOpenRequester(rosterFull, kScreenWidth / 2, kScreenHeight / 2, 3);
  rosterFull->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// Fills the section list, resets the view to the first section and gives each column its font,
// colours and callbacks. The agents requester must already be open, because the gadgets are looked
// up in it.
void setUpList() {
  if (CurrentLeague && CurrentTeam) CurrentLeague->LoadRoster(CurrentTeam);
  auto* sections = dynamic_cast<CListGadget*>(find(agents, kSectionList));
  if (sections) {
    sections->hideChain();
    sections->setFont(kSectionFont);
    sections->setGetFunc(plainText);
    sections->Reset();
    for (const char* name : kSectionNames) sections->Add(const_cast<char*>(name));
    sections->setCurSel(0);
  }
  if (CGadget* g = find(agents, kSectionName)) g->setString(kSectionNames[0]);
  section = 0;
  for (int n : kColumns)
    if (auto* list = dynamic_cast<CListGadget*>(find(agents, n))) {
      list->Reset();
      list->setFont(kListFont);
      list->setGetFunc(columnText);
      list->setDblClickFunc(columnDoubleClick);
      list->setSelColor(kRowSelected);
      list->setUnselColor(kRowColour);
    }
  // Comes last, since it needs the section set above and fills the columns that were just
  // prepared.
  RefillFreeAgentList();
}

void panelTeamChosen() {
  if (CurrentLeague && CurrentTeam) CurrentLeague->LoadRoster(CurrentTeam);
  // The view is only for a team with control 1 at a time when signing is allowed; choosing another
  // team turns the office to the news instead.
  if (!SigningAllowed() || !CurrentTeam || CurrentTeam->GetControl() != 1) {
    SwitchToNewsView();
    return;
  }
  DropOfficeTeamNews();
  ShowCurrentTeamName(panel, kOfficeTeamName);
  ShowTeamEmblem(panel, kOfficeEmblem);
  RefillFreeAgentList();
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

int32_t FreeAgentSection() { return section; }

// Opens the team panel with a spin and then the list with a zoom. Each is set up before its
// background is prepared and its opening effect runs.
void OpenFreeAgentView() {
  RecordOfficeView(kViewFreeAgents);
  panel = OpenPopupRequester(kOfficePanel);
  panel->Show(1);
  panel->setHandleFunc(frontoffice::FreeAgentPanelHandler);
  ShowLeagueNameFitted(panel, kOfficeLeagueName);
  ShowCurrentTeamName(panel, kOfficeTeamName);
  ShowTeamEmblem(panel, kOfficeEmblem);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(panel, 1);
  DrawAllRequesters(nullptr, 1);
  agents = OpenPopupRequester(kFreeAgents);
  agents->Show(1);
  agents->setHandleFunc(frontoffice::FreeAgentListHandler);
  setUpList();
  SetOfficeZoomPoint(kOfficeFreeAgents);
  RECT r;
  agents->getWindowRect(&r);
  // Stretches the prepared background down to the bottom edge of the screen, past the requester's
  // own height.
  r.bottom = kScreenHeight;
  CFX::prepareBkgnd(2, &r);
  POINT c;
  // The list grows out of the office's free-agent button, or out of the middle of the screen, 320
  // by 240, when that button is not found.
  if (CGadget* b = find(chained(kFrontOffice), kOfficeFreeAgents)) b->getWindowCenter(&c);
  else c = POINT{kScreenWidth / 2, kScreenHeight / 2};
  ZoomOpenRequester(agents, c.x, c.y, 2);
  DrawAllRequesters(nullptr, 1);
}

// Rebuilds the columns from the pool: makes a player for each position of the section that has
// none, sorts the list and adds the players to each column in that order.
void RefillFreeAgentList() {
  GenList<RosPlayer>* list = sectionList();
  PlayerPool* pool = CurrentLeague ? CurrentLeague->GetPlayerPool(kFreeAgentPool, 1) : nullptr;
  if (pool) {
    // Positions are checked one by one and not as a section: in section 1 a pool with only
    // position 1 still gets a player made for position 2.
    for (const int* code = kSectionPositions[section]; *code != -1; ++code)
      // A full stock makes no one; the position then stays empty.
      if (CountPlayersAtPosition(pool, *code, nullptr) == 0) CurrentLeague->CreatePoolPlayer(*code, section);
    // Fetched again, because players may have been created since the list was taken above.
    list = CurrentLeague->GetPoolPositionList(section);
  }
  uint8_t entry[4];
  if (list) {
    if (!weightEntry(entry)) {
      SortPlayersByRating(list);
    } else {
      SetSortWeights(entry);
      // One four-byte entry for each of 15 positions. All get the same weights, so a section with
      // several positions is ranked by one measure.
      uint8_t table[60] = {};
      for (int p = 0; p < 15; ++p) std::memcpy(table + 4 * p, entry, 4);
      SortPlayersByWeightedRating(list, table);
    }
  }
  for (int n : kColumns) {
    auto* column = dynamic_cast<CListGadget*>(find(agents, n));
    if (!column) continue;
    // Done even when there is no list, so that the columns do not go on showing players of the
    // previous section.
    column->Reset();
    // start() goes to the first player and fails on an empty list, which skips the loop; the body
    // therefore always has a current player.
    if (list && list->start() == kListOk) do
        column->Add(list->get());
      while (list->fwd() == kListOk);
    column->syncSlider();
  }
}

// Signs the player into an open place of the current team's roster, or opens the roster-full
// popup. He must come from the section shown, because he is unlinked from that section's list.
void SignFreeAgent(RosPlayer* player) {
  if (!player || !CurrentLeague || !CurrentTeam) return;
  Roster* roster = CurrentLeague->LoadRoster(CurrentTeam);
  RosPlayer* place = roster ? roster->FindOpenSlot(player) : nullptr;
  if (!place) {
    // Remembers by id the player who found no place, before the popup offers the way to the roster
    // screen.
    PendingFreeAgent = player->GetId();
    mono.printf(55, 24, "Roster is Full");
    openRosterFull();
    return;
  }
  // Taken out of the section's list before the trade and the refill, so the rebuilt columns no
  // longer show him.
  UnlinkFromList(CurrentLeague->GetPoolPositionList(section), player);
  // Each side of the trade is an array of three ids with the unused ones 0: the agent comes in for
  // the player who holds the open place.
  const uint16_t agent[3] = {player->GetId(), 0, 0};
  const uint16_t slot[3] = {place->GetId(), 0, 0};
  // The transaction writes the roster and the pool he left together.
  CurrentLeague->DoTrade(0, agent, (int16_t)CurrentTeam->GetId(), slot, 1);
  PlayWave(kSignedSound, 0);
  // If he was the last one at his position, this refill also makes a new player there.
  RefillFreeAgentList();
  DrawAllRequesters(nullptr, 1);
  mono.printf(55, 22, "Free agent signed");
}

namespace frontoffice {

void FreeAgentPanelHandler(int16_t gadget) {
  if (gadget == kOfficeTeamName) TeamChooserPopup(kOfficeTeamChooser, panelTeamChosen, nullptr);
}

void FreeAgentListHandler(int16_t gadget) {
  auto* sections = dynamic_cast<CListGadget*>(find(agents, kSectionList));
  if (gadget == kSectionToggle) {
    // The same button opens and closes the section list, depending on whether it is visible now.
    if (sections) sections->showChain(sections->isVisible() ? 0 : 1);
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kSectionList && sections) {
    const int row = sections->getCurSel();
    if (row < 0 || row > 8) return;
    if (CGadget* g = find(agents, kSectionName)) g->setString(kSectionNames[row]);
    // Must change before the refill, which reads it to choose the pool's list and the positions to
    // check.
    section = row;
    sections->hideChain();
    RefillFreeAgentList();
    DrawAllRequesters(nullptr, 1);
  } else if (gadget >= kFirstSortButton && gadget <= kLastSortButton) {
    // The handler keeps no record of the button; the refill reads the flags of all eight, so
    // several can be on together.
    RefillFreeAgentList();
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == kSign) {
    signSelected();
  } else if (isColumn(gadget)) {
    keepColumnsInStep(gadget);
    DrawAllRequesters(nullptr, 1);
  } else if (gadget >= kSliderFirst && gadget <= kSliderLast) {
    // Whichever slider moved, the name column is the one the others follow.
    keepColumnsInStep(kNameColumn);
    DrawAllRequesters(nullptr, 1);
  }
}

// Both buttons close the popup; only kGoToRoster goes on to leave the front office for the roster
// screen.
void RosterFullHandler(int16_t gadget) {
  if (gadget != kGoToRoster && gadget != kStay) return;
  CRequester* r = chained(kRosterFull);
  if (r) {
    ZoomCloseRequester(r, kScreenWidth / 2, kScreenHeight / 2, 3);
    r->Hide();
  }
  rosterFull = nullptr;
  DrawAllRequesters(nullptr, 1);
  if (gadget != kGoToRoster) return;
  void (*roster)() = TeamScreenOfRole(2);
  // Checked before the office is closed, so that without a roster screen the user stays where he
  // is.
  if (!roster) return;
  CloseFrontOffice();
  roster();
}

}  // namespace frontoffice
