// The team roster editor: the unit lists (requesters 20, 22 and 161), the
// views popup (58), the popup of an arrangement that breaks the limits
// (145), picking and moving, sorting, and the way out through the save
// question or save and finish.
#include "roster_editor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frontframe/display_routines.h"
#include "frontframe/file_browser.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/trades.h"
#include "screens.h"
#include "team/player_form.h"
#include "team/player_lists.h"
#include "team/roster_flows.h"
#include "team/roster_layout.h"
#include "team/roster_screen.h"
#include "team/team_screens.h"
#include "team_office.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Runs the roster editor as one list screen that is rebuilt from a shared state record.
// BuildListScreen collects the current unit's players into a list, RebuildRows turns that list
// into row pointers, and PresentColumns sizes the gadgets that draw them through RowText.
// ListHandler takes the clicks and turns them into picks, moves, sorts, flows or another build.
// Because cells are fetched while drawing, the list, the rows and the scroller have to agree
// before a column is redrawn. Roster view arrangements wait in the layout record until
// SettleRosterView applies them, and the two changed flags then steer saving and reading back.
const int16_t kEditorColumnIds[kEditorColumns] = {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 62, 63, 84, 85};

namespace rostereditor {

namespace {

// The single record behind the handlers. It owns the list, scroller, layout and injury texts
// through raw pointers, so these must be freed before the record is overwritten.
RosterEditorState state;

// Units of popup 58's gadgets, and the title label of each unit.
struct UnitEntry {
  int unit;
  int16_t viewsGadget;
  int16_t label;
};
// The two gadget columns belong to different requesters: viewsGadget is looked for on the views
// popup, label on the list screen. A number may therefore appear in both, as 23 does for unit 4's
// gadget and unit 5's label. A label of -1 means the unit has none.
const UnitEntry kUnits[] = {{0, 2, 9},    {1, 10, 19},  {2, 11, 20},  {3, 12, 21},  {4, 23, 22},  {5, 24, 23},
                            {6, 25, 24},  {7, 26, 92},  {8, 27, 90},  {10, 30, 118}, {11, 21, -1}, {13, 28, 85},
                            {14, 29, 86}};
constexpr int kViewsBack = 22;
constexpr int kIllegalBack = 2, kIllegalDrop = 3;
// The ratings of toggles 69-76 (SP, AC, AG, ST, HA, EN, IN, DI) and of
// columns 48-55.
const int kColumnRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
constexpr int kStageSeason = 10;
constexpr int kFrameSlack = 5;
constexpr int kFreeAgentPool = 2;
// Shared by all cells: each ColumnText call overwrites the text returned by the one before, so a
// caller must use or copy it first.
char cellText[64];

CRequester* chained(int number) { return ChainedRequester(number); }
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
void show(CRequester* r, int n, bool on) { ShowGadget(r, n, on); }
void ghost(CRequester* r, int n, bool off) {
  if (CGadget* g = find(r, n)) {
    g->setFlags(kGadDisabled, off ? 1 : 0);
    g->setRedraw();
  }
}
void setToggled(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) {
    g->setFlags(kGadToggledOn, on ? 1 : 0);
    g->setRedraw();
  }
}
bool toggled(CRequester* r, int n) {
  CGadget* g = find(r, n);
  return g && g->isToggled();
}
int columnIndex(int16_t id) {
  for (int c = 0; c < kEditorColumns; ++c)
    if (kEditorColumnIds[c] == id) return c;
  return -1;
}
bool isColumn(int16_t id) { return columnIndex(id) >= 0; }
int unitOf() { return state.current ? state.current->values[0] : kUnitOffence; }
bool inUnitRange(int unit) { return unit >= 0 && unit <= 8; }

void closePopup(int number) {
  if (CRequester* r = chained(number)) r->Hide();
}

// Without a toggle the key is 10, the plain order that a build also uses. With one, units below 13
// sort by key 9, and the offence (13) and defence (14) by key 11.
int sortKeyFor(int unit, bool anyToggle) {
  if (!anyToggle) return 10;
  return unit < kUnitOffence ? 9 : 11;
}

int stage() { return CurrentLeague ? CurrentLeague->GetStage() : 0; }

}  // namespace

RosterEditorState& State() { return state; }

CRequester* ChainedRequester(int number) {
  CRequester* head = GetHeadRequester();
  if (!head) return nullptr;
  if (head->getId() == number) return head;
  return head->findRequester((int16_t)number);
}

void ShowGadget(CRequester* r, int number, bool on) {
  if (CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr) g->Show(on ? 1 : 0);
}

// Creates the record on first use. Code that only wants to know whether an arrangement exists
// tests state.layout instead, since calling this would make one.
RosterLayout& Layout() {
  if (!state.layout) state.layout = new (std::nothrow) RosterLayout();
  if (!state.layout) FatalError("Teamrstr", __LINE__, 0);
  return *state.layout;
}

void LoadInjuries() {
  if (state.injuriesLoaded) return;
  FILE* f = my_fopen("injury.dat", "rb");
  if (f) {
    for (int i = 0; i < 33; ++i) state.injuries[i] = StringTableFile(f, 0, (int16_t)i);
    my_fclose(f);
  }
  // Set even when the file could not be opened, so the load is not tried again on every build. The
  // texts then stay null and the description column shows blank until FreeInjuries clears the
  // flag.
  state.injuriesLoaded = true;
}

void FreeInjuries() {
  for (char*& t : state.injuries) {
    delete[] t;
    t = nullptr;
  }
  state.injuriesLoaded = false;
}

int UnitRequester(int unit) {
  if (unit == kUnitRosterView) return kEditorRosterView;
  if (unit == kUnitInjured) return kEditorInjured;
  return kEditorUnit;
}

void CollectUnitPlayers(Roster* roster, int unit, GenList<RosPlayer>* list) {
  if (!list) return;
  // Emptied before the roster is tested, so a null roster gives an empty list and not the previous
  // unit's players.
  list->cleanup();
  if (!roster) return;
  if (inUnitRange(unit)) {
    roster->CollectPosition(list, SectionPositionGroup(unit), 1, 1, 0, 0, 0);
  } else if (unit == kUnitRosterView) {
    // The roster view has no collection of its own: offence and defence are gathered into the same
    // list, then injured reserve and unplaced players are taken out again.
    roster->CollectUnit(list, 13, 0);
    roster->CollectUnit(list, 14, 0);
    DropInjuredReserve(list);
    DropUnplacedPlayers(list, -1);
  } else if (unit == kUnitInjured) {
    CollectRosterView(roster, kViewInjured, list);
  } else if (unit == kUnitOffence || unit == kUnitDefence) {
    roster->CollectUnit(list, unit, 0);
  }
}

const char* ColumnText(int column, RosPlayer* p) {
  cellText[0] = 0;
  if (!p) return cellText;
  // Id 0 marks an open slot. It shows only its status and the word empty; the other columns stay
  // blank.
  const bool open = p->GetId() == 0;
  Roster* roster = state.current ? state.current->roster : nullptr;
  const uint16_t status = p->GetRosterStatus();
  switch (column) {
    case 44:
      if (open) break;
      // The depth is added only for a status below the inactive section. A player with
      // abbreviation QB at depth 2 reads QB2, while an inactive one reads just QB.
      if (status < kSectionInactive && roster)
        std::snprintf(cellText, sizeof cellText, "%s%d", PositionAbbreviation(p->GetPosition()), roster->GetDepth(p));
      else
        std::snprintf(cellText, sizeof cellText, "%s", PositionAbbreviation(p->GetPosition()));
      break;
    case 45:
      // In the roster view the status comes from the layout record, because a rearrangement is not
      // in the roster until it is applied; the roster's own status would show the old place.
      if (unitOf() == kUnitRosterView && state.layout && !open)
        std::snprintf(cellText, sizeof cellText, "%s", RosterStatusText(state.layout->StatusOf(p->GetId())));
      else
        std::snprintf(cellText, sizeof cellText, "%s", RosterStatusText(status));
      break;
    case 46:
      if (!open) std::snprintf(cellText, sizeof cellText, "%d", roster ? roster->GetNumber(p->GetId()) : 0);
      break;
    case 47:
      if (!open)
        std::snprintf(cellText, sizeof cellText, "%s",
                      InjuryStatusText((int16_t)p->GetInjuryTime(), (uint16_t)p->GetRating(3)));
      break;
    case 62:
      if (!open) std::snprintf(cellText, sizeof cellText, "%s", ExperienceText(p->GetYears()));
      break;
    case 63:
      if (open)
        std::snprintf(cellText, sizeof cellText, "empty");
      else
        std::snprintf(cellText, sizeof cellText, "%s, %s", p->GetLastName(), p->GetFirstName());
      break;
    case 84:
      // Kind and description go by the injury time: description 0 is a
      // real injury.
      if (!open && p->GetInjuryTime() != 0) std::snprintf(cellText, sizeof cellText, "%d", p->GetInjuryKind() + 1);
      break;
    case 85:
      if (!open && p->GetInjuryTime() != 0) {
        const int n = p->GetInjuryName();
        // Valid descriptions are 0 to 32, one for each slot. An index outside them, or a slot left
        // null because nothing was loaded, prints as blank.
        const char* text = n >= 0 && n < 33 ? state.injuries[n] : nullptr;
        // The column holds 23 characters.
        std::snprintf(cellText, 24, "%s", text ? text : "");
      }
      break;
    default:
      // The column's offset from 48 picks the rating: column 51 gives index 3, which is rating 7
      // (ST). Toggle 72 reaches the same entry from its own base of 69.
      if (column >= 48 && column <= 55 && !open)
        std::snprintf(cellText, sizeof cellText, "%d", p->GetRating(kColumnRatings[column - 48]));
      break;
  }
  return cellText;
}

// Must follow every change to the list's contents or order, since drawing and picking read this
// array and not the list. An empty list leaves the rows null and the count 0.
void RebuildRows() {
  // The array lives in the screens' arena: the next copy replaces it.
  state.rows = nullptr;
  state.rowCount = state.list ? state.list->size() : 0;
  if (state.rowCount > 0) state.rows = reinterpret_cast<RosPlayer**>(ListToArray(state.list));
}

// Adds the scroll position to the window row: with the top at 10, window row 3 is list index 13.
// Past the last player it returns null, which is how the spare rows of the fixed-height roster
// view stay without text.
RosPlayer* RowPlayer(int windowRow) {
  const int top = state.scroller ? state.scroller->GetTop() : 0;
  const int index = top + windowRow;
  if (windowRow < 0 || index < 0 || index >= state.rowCount || !state.rows) return nullptr;
  return state.rows[index];
}

// The last gadget clicked counts if it is one of the list columns; otherwise the selection of the
// name column is used. The result is a window row, so it needs RowPlayer, which adds the scroll
// position, to become a player.
int PickedRow(CRequester* r) {
  if (!r) return -1;
  if (CGadget* g = CRequester::getLastGadget(); g && g->isList() && isColumn(g->getID()))
    return static_cast<CListGadget*>(g)->getCurSel();
  CGadget* g = find(r, kEdNameColumn);
  return g && g->isList() ? static_cast<CListGadget*>(g)->getCurSel() : -1;
}

const char* RowText(int16_t list, int16_t row) {
  RosPlayer* p = RowPlayer(row);
  if (!p) return nullptr;
  return ColumnText(list, p);
}

bool EditingAllowed(Team* team) {
  if (!team || team->GetPassValid() == 0) return false;
  Schedule* s = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  // With no schedule or no current game there is nothing to look up, so the password alone
  // decides. The same holds below when the team has no game this week.
  if (!s || !CurrentGame) return true;
  const int week = s->GetInfo(2, 0);
  const uint16_t game = s->FindTeamGame(team->GetId(), week);
  if (game == kNoGame) return true;
  // The league's suspended games are searched out before the folder lookup that depends on them. A
  // result of -1 counts as no suspended game and allows editing.
  CurrentGame->FindSuspendedLeagueGames(CurrentLeague);
  return CurrentGame->GetSuspendedFolder(week, game) == -1;
}

bool FlowsOffered(bool editing) {
  if (!editing) return false;
  if (state.flow != RosterFlow::kNone && state.flow != RosterFlow::kTrade) return false;
  const int st = stage();
  if (st >= 2 && st <= 5) return false;
  Schedule* s = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  if (!s) return true;
  const int week = s->GetInfo(2, 0);
  // Games are counted only from week 0 on or in the season stage; before that the count is taken
  // as 0. A single played game then withdraws the flows, including save and finish.
  const int played = week >= 0 || st == kStageSeason ? s->CountPlayedGames() : 0;
  return played == 0;
}

bool TradeOffered() {
  Schedule* s = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  if (!s) return true;
  // The division drops the remainder: if the second figure is 17, the limit is 8 and trades are
  // offered up to week 7.
  return s->GetInfo(2, 0) < s->GetInfo(3, 0) / 2;
}

// Steps 4-8 of the build on a list screen over the current list.
void PresentColumns(CRequester* r, int unit) {
  if (!r) return;
  setListGetFunc(RowText);
  // The roster view always has 14 rows. Other units fit their list between 1 and 14: no players
  // give 1 row, 9 give 9, and 30 give 14 with the rest reached by scrolling.
  const int rows = unit == kUnitRosterView ? kEditorRows
                   : state.rowCount < 1    ? 1
                   : state.rowCount > kEditorRows ? kEditorRows
                                                  : state.rowCount;
  int rowHeight = 0;
  for (int16_t id : kEditorColumnIds) {
    CGadget* g = find(r, id);
    if (!g || !g->isList()) continue;
    auto* l = static_cast<CListGadget*>(g);
    if (l->getItemHeight() <= 0) l->calcItemSize();
    rowHeight = l->getItemHeight();
    l->setHeight((int16_t)(rowHeight * rows));
    setListGad(r, id, 0, 0);
  }
  if (CGadget* frame = find(r, kEdFrame)) {
    const bool scrolled = unit == kUnitRosterView || unit == kUnitOffence || unit == kUnitDefence;
    // With a row height of 10, a full scrolled list gives 140 + 5 + 4 = 149, and a position group
    // of 6 players gives 60 + 4 = 64.
    frame->setHeight((int16_t)(rowHeight * rows + (scrolled ? kFrameSlack : 0) + 4));
  }
  // The scroller's window is sized on the columns just set.
  if (!state.scroller)
    state.scroller = new (std::nothrow) ListScroller((int16_t)state.rowCount, 0, r, kEdSlider, kEdUp, kEdDown,
                                                     kEdFirstColumn);
  else
    state.scroller->Reset(r, (int16_t)state.rowCount);
  if (!state.scroller) FatalError("Teamrstr", __LINE__, 0);
  if (CGadget* s = find(r, kEdSlider); s && s->isSlider()) {
    auto* slider = static_cast<CSliderGadget*>(s);
    // The furthest top row that still fills the window: 30 players in 14 rows give 16. A list that
    // fits gives zero or less, which becomes a range of 0.
    const int last = state.rowCount - rows;
    slider->setRange(last > 0 ? last : 0);
    slider->setPos(0);
  }
  const bool scrolls = !inUnitRange(unit);
  for (int n : {kEdUp, kEdDown, kEdSlider}) show(r, n, scrolls);
}

void BuildListScreen() {
  RosterEditorSide* side = state.current;
  if (!side) return;
  // Outside a flow, picking follows the right to edit. Inside one, editing is off but picking
  // stays on, and that pair is what sends a pick to the flow instead of the player form.
  if (state.flow == RosterFlow::kNone) {
    state.editingAllowed = EditingAllowed(state.sides[0].team);
    state.pickingAllowed = state.editingAllowed;
  } else {
    state.editingAllowed = false;
    state.pickingAllowed = true;
  }
  // A trade has its own screen, so the build ends here after the rights are set and leaves the
  // shown number and the list untouched.
  if (state.flow == RosterFlow::kTrade) {
    rosterflows::ShowTradeScreen();
    return;
  }
  const int unit = side->values[0];
  const int number = UnitRequester(unit);
  CRequester* r = RaiseTeamScreen(number);
  if (!r) return;
  // ListHandler finds its requester through this number, so it has to name the screen just raised.
  // The remembered pick is dropped with it, because it is an index into the list about to be
  // replaced.
  state.shown = number;
  state.lastPick = -1;
  // Step 3: the list.
  if (!side->roster && side->team && CurrentLeague) side->roster = CurrentLeague->LoadRoster(side->team);
  if (!state.list) state.list = new (std::nothrow) GenList<RosPlayer>(state.capacity, 0);
  if (!state.list) FatalError("Teamrstr", __LINE__, 0);
  CollectUnitPlayers(side->roster, unit, state.list);
  // Needs the collected list, and must come before drawing because the status column of this view
  // reads the layout.
  if (unit == kUnitRosterView) Layout().FillOnce(state.list);
  if (unit == kUnitInjured) LoadInjuries();
  // Select mode starts in the plain order, key 10. Move mode keeps the collected order, since its
  // moves are given as indexes into it. The rows are taken only after this, as sorting reorders
  // the list.
  if (state.mode == 1 && unit != kUnitRosterView && side->roster) side->roster->SortPlayers(state.list, 10);
  RebuildRows();
  PresentColumns(r, unit);
  // Step 5: the frame.
  if (CGadget* title = find(r, kEdTitle)) {
    char text[64] = "";
    for (const UnitEntry& e : kUnits)
      if (e.unit == unit && e.label >= 0)
        if (CGadget* label = find(r, e.label)) label->getString(text);
    // The injured list has no label: its screen's own title stays.
    if (text[0]) title->setString(text);
  }
  // The labels only supply the title's text. They are hidden after it has been read, whichever
  // unit is shown.
  for (const UnitEntry& e : kUnits)
    if (e.label >= 0) show(r, e.label, false);
  if (CGadget* city = find(r, kEdCity)) city->setString(side->team ? side->team->GetCity() : "");
  show(r, kEdPrint, number != kEditorInjured);
  const bool moveOffered = state.editingAllowed && inUnitRange(unit);
  // Forces select mode wherever moves are not offered. pickRow chooses its branch by the mode
  // alone and does not test the editing right before a move, so the mode must not stay 0 here.
  if (!moveOffered) state.mode = 1;
  setToggled(r, kEdMoveMode, state.mode == 0);
  setToggled(r, kEdSelectMode, state.mode == 1);
  for (int n : {kEdMoveMode, kEdMoveLabel}) ghost(r, n, !moveOffered);
  for (int n : {kEdSelectMode, kEdSelectLabel}) ghost(r, n, !moveOffered);
  for (int n = kEdToggleFirst; n <= kEdToggleLast; ++n) {
    if (state.mode == 0)
      inActiveGadget(r->getGadgets(), (int16_t)n);
    else
      activeGadget(r->getGadgets(), (int16_t)n);
  }
  show(r, kEdSort, state.mode == 1);
  // Step 6: the flows.
  const bool flows = FlowsOffered(state.editingAllowed);
  show(r, kEdTrade, flows && TradeOffered());
  show(r, kEdSaveFinish, flows);
  show(r, kEdRelease, flows);
  show(r, kEdNoFlowCaption, state.flow == RosterFlow::kNone);
  // Step 7: the layout counts.
  if (unit == kUnitRosterView) {
    for (int n = 0; n < 3; ++n)
      if (CGadget* g = find(r, kEdCountFirst + n)) {
        // A count gadget may be a button that takes a number or one that takes text, so each is
        // filled in its own way.
        if (g->isBool()) {
          setGadNumber(r->getGadgets(), (int16_t)(kEdCountFirst + n), Layout().Count(n));
        } else {
          char text[8];
          std::snprintf(text, sizeof text, "%d", Layout().Count(n));
          g->setString(text);
        }
        g->Show(1);
        g->setRedraw();
      }
    if (state.flow != RosterFlow::kNone) show(r, kEdCountFirst, false);
  }
  ShowTeamScreen(r, ListHandler);
}

// Returns true when there is nothing to settle: another unit is shown or no layout exists. On
// false the popup is already up and its handler carries on, so the caller must stop at once.
bool SettleRosterView() {
  if (!state.current || unitOf() != kUnitRosterView || !state.layout) return true;
  if (!state.layout->IsLegal(state.current->roster)) {
    CRequester* p = LoadRequester(kLoadReuse1, kEditorIllegal, nullptr, nullptr, nullptr);
    ShowTeamScreen(p, IllegalHandler);
    return false;
  }
  // The roster counts as changed only if applying reports a change. Clearing the filled mark
  // afterwards makes the next roster view start from the roster as it now stands.
  if (state.layout->Apply(state.current->roster)) state.rosterChanged = true;
  state.layout->ClearFilled();
  return true;
}

void openViews() {
  FreeInjuries();
  state.viewsFrom = state.shown;
  CRequester* p = LoadRequester(kLoadReuse1, kEditorViews, nullptr, nullptr, nullptr);
  ShowTeamScreen(p, ViewsHandler);
}

void pickRow(CRequester* r, int16_t gadget) {
  CGadget* g = find(r, gadget);
  const int row = g && g->isList() ? static_cast<CListGadget*>(g)->getCurSel() : -1;
  if (row < 0) return;
  RosPlayer* p = RowPlayer(row);
  if (!p || !state.current) return;
  if (state.mode == 0) {
    // Move mode: the row picked before moves to this one.
    const int index = (state.scroller ? state.scroller->GetTop() : 0) + row;
    // The first pick is only remembered, and picking the same row again changes nothing. Picking
    // index 2 and then index 5 moves the player from 2 to 5. Both are list indexes, so the list
    // may be scrolled between the picks.
    if (state.lastPick < 0 || state.lastPick == index) {
      state.lastPick = index;
      return;
    }
    if (state.current->roster) state.current->roster->MoveInList(state.list, (int16_t)state.lastPick, (int16_t)index);
    state.lastPick = -1;
    state.rosterChanged = true;
    RebuildRows();
    for (int16_t id : kEditorColumnIds) drawUpdatedGadget(r->getGadgets(), id);
    return;
  }
  if (!state.pickingAllowed) return;
  // Stored before the branches below, so the flow, the injured reserve step or the player form can
  // find the chosen player in the side.
  state.current->players[0] = p;
  if (!state.editingAllowed) {
    if (state.flow != RosterFlow::kNone) rosterflows::Picked();
    return;
  }
  if (state.shown == kEditorInjured) {
    rosterflows::StartInjuredReserve();
    return;
  }
  // An open slot has no player to edit, so picking it outside a flow does nothing more.
  if (p->GetId() != 0) RosterEditorPlayerForm();
}

void sortList(CRequester* r) {
  if (!state.list || state.list->size() < 2 || !state.current || !state.current->roster) return;
  bool any = false;
  uint8_t weights[4] = {0, 0, 0, 0};
  for (int n = kEdToggleFirst; n <= kEdToggleLast; ++n) {
    if (!toggled(r, n)) continue;
    any = true;
    const int rating = kColumnRatings[n - kEdToggleFirst];
    // Two ratings share a byte, the even one in the low half and the odd one in the high half.
    // Rating 6 sets 0x01 in byte 3 and rating 7 sets 0x10 there, so SP and ST together give 0x11.
    weights[rating / 2] |= (uint8_t)(rating % 2 ? 0x10 : 0x01);
  }
  // The weights are handed over separately because SortPlayers receives only the list and a key,
  // so they must be set first.
  SetSortWeights(weights);
  state.current->roster->SortPlayers(state.list, sortKeyFor(unitOf(), any));
  RebuildRows();
  if (state.scroller) state.scroller->Reset(r, (int16_t)state.rowCount);
  for (int16_t id : kEditorColumnIds) drawUpdatedGadget(r->getGadgets(), id);
  DrawAllRequesters(nullptr, 1);
}

void ListHandler(int16_t g) {
  CRequester* r = chained(state.shown);
  if (g == 0 || !r) return;
  if (isColumn(g)) {
    pickRow(r, g);
    return;
  }
  switch (g) {
    case kEdViews:
      // An illegal arrangement keeps the user from changing views: the popup about it is then open
      // and the views popup must not be raised over it.
      if (!SettleRosterView()) return;
      openViews();
      return;
    case kEdPrint:
      if (state.sides[0].team) PrintTeamScheduleReport(state.sides[0].team, 0);
      return;
    case kEdLeave:
      // While a flow runs, leaving goes to step 0 of its sequence and does not close the editor.
      if (state.flow != RosterFlow::kNone) {
        state.steps.GoTo(0);
        return;
      }
      LeaveEditor();
      return;
    case kEdUp:
    case kEdDown:
    case kEdSlider:
      if (state.scroller) state.scroller->Scroll(g);
      for (int16_t id : kEditorColumnIds) drawUpdatedGadget(r->getGadgets(), id);
      return;
    case kEdMoveMode:
    case kEdSelectMode:
      state.mode = g == kEdMoveMode ? 0 : 1;
      // A full build is needed because the order of the list, the rating toggles and the sort
      // gadget depend on the mode.
      BuildListScreen();
      return;
    case kEdSort:
      sortList(r);
      return;
    case kEdTrade:
      rosterflows::StartTradeOffers();
      return;
    case kEdRelease:
      rosterflows::StartRelease();
      return;
    case kEdSaveFinish:
      SaveAndFinish();
      return;
    default:
      return;
  }
}

void ViewsHandler(int16_t g) {
  if (g == 0 || !state.current) return;
  closePopup(kEditorViews);
  if (g == kViewsBack) {
    BuildListScreen();
    return;
  }
  for (const UnitEntry& e : kUnits)
    if (e.viewsGadget == g) {
      state.current->values[0] = e.unit;
      // Another unit may use another requester, so the scroller tied to the old one is dropped and
      // PresentColumns creates a new one. A gadget that matches no unit only rebuilds the present
      // list.
      delete state.scroller;
      state.scroller = nullptr;
      BuildListScreen();
      return;
    }
  BuildListScreen();
}

// Dropping the arrangement leads to the views popup, even if the user was leaving the editor. Any
// other gadget returns to the list with the layout still filled, so the arrangement can be
// corrected.
void IllegalHandler(int16_t g) {
  if (g == 0) return;
  closePopup(kEditorIllegal);
  if (g == kIllegalDrop) {
    // The record is filled from the roster again next time.
    if (state.layout) state.layout->ClearFilled();
    openViews();
    return;
  }
  BuildListScreen();
}

void LeaveEditor() {
  FreeInjuries();
  if (!SettleRosterView()) return;
  Team* team = state.sides[0].team;
  // Tells the team whether there is anything to keep, and must follow the settling above, which
  // may itself set the roster flag. SaveQuestionAnswered sets it back to 0.
  if (team) team->SetSavedControl(state.rosterChanged || state.playersChanged ? 1 : 0);
  for (int n : {kEditorInjured, kEditorUnit, kEditorRosterView}) closePopup(n);
  ConfirmTeamChanges(SaveQuestionAnswered);
}

void FreeListWork() {
  delete state.layout;
  state.layout = nullptr;
  delete state.scroller;
  state.scroller = nullptr;
  // Only forgotten, not deleted: the array belongs to the screens' arena, unlike the list,
  // scroller and layout freed here.
  state.rows = nullptr;
  state.rowCount = 0;
  delete state.list;
  state.list = nullptr;
  // Unhooks RowText so that columns drawn later do not ask for rows of a list that is gone.
  setListGetFunc(nullptr);
}

// The two flags are handled apart: a changed roster reloads the team's roster block, while changed
// players need the loaded roster released and read in again.
void DropUnsavedChanges() {
  Team* team = state.sides[0].team;
  if (team && CurrentLeague) {
    if (state.rosterChanged) CurrentLeague->ReloadTeamRoster(team);
    if (state.playersChanged) {
      CurrentLeague->ReleaseRoster(team);
      CurrentLeague->LoadRoster(team);
    }
  }
  state.rosterChanged = state.playersChanged = false;
  if (state.layout) state.layout->ClearFilled();
}

void SaveQuestionAnswered(int answer) {
  Team* team = state.sides[0].team;
  delete state.layout;
  state.layout = nullptr;
  if (team) team->SetSavedControl(0);
  if (answer == 1 && CurrentLeague) {
    CurrentLeague->SaveWhole(state.rosterChanged, state.playersChanged);
  }
  // Runs after either answer. The flags are still set at this point, so after a save too the team
  // is read in again, and the side's roster pointer is then cleared because it may refer to what
  // was released.
  DropUnsavedChanges();
  state.sides[0].roster = nullptr;
  state.current = nullptr;
  FreeListWork();
  if (CurrentLeague) {
    CurrentLeague->FreePlayerPool(kFreeAgentPool);
    CurrentLeague->FreePoolPositionLists();
  }
  state.sides[0].values[0] = kUnitOffence;
}

// Saves without asking, then clears the flags and frees the list work before closing the screens.
// The side's roster pointer is cleared too, so a later build loads it again.
void SaveAndFinish() {
  Team* team = state.sides[0].team;
  if (CurrentLeague) {
    CurrentLeague->SaveWhole(state.rosterChanged, state.playersChanged);
  }
  if (team) team->SetSavedControl(0);
  state.rosterChanged = state.playersChanged = false;
  state.current = nullptr;
  state.sides[0].roster = nullptr;
  FreeListWork();
  for (int n : {kEditorInjured, kEditorUnit, kEditorRosterView}) closePopup(n);
  // Nothing further is fixed for what follows: the team office's menu, as
  // after leaving.
  EnterTeamEditing();
}

// The frees come first, because assigning a fresh state would otherwise lose the only pointers to
// what it owns.
void ResetEditor() {
  FreeInjuries();
  FreeListWork();
  rosterflows::ResetFlows();
  state = RosterEditorState{};
}

}  // namespace rostereditor

using namespace rostereditor;

// Side 0 is the edited team and starts on the offence in select mode; its roster is left null for
// the build to load. The pending lists are kept as plain pointers, so the caller's arrays must
// outlast the editor's use of them.
void TeamRosterEditor(Team* team, uint16_t* pendingA, uint16_t* pendingB) {
  RosterEditorState& s = State();
  s.pendingA = pendingA;
  s.pendingB = pendingB;
  s.sides[0] = RosterEditorSide{};
  s.sides[0].team = team;
  s.sides[1] = RosterEditorSide{};
  s.current = &s.sides[0];
  s.flow = RosterFlow::kNone;
  s.mode = 1;
  BuildListScreen();
}

void FreeRosterEditor() { ResetEditor(); }
