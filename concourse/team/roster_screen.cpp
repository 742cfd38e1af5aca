// The team roster screen: the frame with the team screens' tabs, the header
// with the team and the view choosers, the column lists built from one row
// text per player, the moves through the layout record, the depth order,
// release and injured reserve with their notices and questions, saving and
// discarding, the way out and the printout.
#include "roster_screen.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frontframe/display_routines.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "requesters/0509-team-roster-header.h"
#include "requesters/0513-team-roster-units.h"
#include "requesters/0514-team-roster-positions.h"
#include "requesters/0550-team-roster.h"
#include "requesters/0553-team-data-league-tabs.h"
#include "league/team_data.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "io/files.h"
#include "io/text_copy.h"
#include "screens.h"
#include "sound/waves.h"
#include "team/front_office.h"
#include "team/player_editor.h"
#include "team/player_lists.h"
#include "team/roster_layout.h"
#include "team/team_screens.h"
#include "team/transfers.h"
#include "team_office.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

// MainDoubleClick opens the editor through this pointer and does nothing while it is null. The
// editor's way back is RosterScreenReturn, which clears the busy flag.
void (*RosterScreenPlayerEditor)(RosPlayer* player) = PlayerEditor;

namespace {

namespace roster_frame = req_team_roster_550;
namespace roster_header = req_team_roster_header;

// Gadgets of 550.
constexpr int kTitle = roster_frame::kTitle, kLinkTitle = roster_frame::kLinkTitle,
              kToDraft = roster_frame::kToDraft, kOwnTab = roster_frame::kOwnTab, kToStats = roster_frame::kToStats,
              kToNews = roster_frame::kToNews, kToHub = roster_frame::kToHub, kToOffice = roster_frame::kToOffice,
              kToCamp = roster_frame::kToCamp, kToLeague = roster_frame::kToLeague, kToMenu = roster_frame::kToMenu;
// The loops over the tabs stop at the closing -1, so a new tab goes in before it.
const int16_t kTabs[] = {kToDraft, kOwnTab, kToStats, kToNews, kToHub, kToOffice, kToCamp, kToLeague, kToMenu, -1};
constexpr int kJumpExit = req_team_data_league_tabs::kBack;
// Gadgets of 509.
constexpr int kLogo = roster_header::kLogo, kLeagueName = roster_header::kLeagueName,
              kTeamName = roster_header::kTeamName, kViewButton = roster_header::kViewButton,
              kPositionButton = roster_header::kPositionButton, kViewLabel = roster_header::kViewLabel,
              kPositionLabel = roster_header::kPositionLabel;
// 513, 514; the choosers' exit is the one their opening adds.
constexpr int kViewList = req_team_roster_units::kViewList, kPositionList = req_team_roster_positions::kPositionList,
              kChooserFont = 13, kChooserExit = 999;
// 511: counts, sort buttons, toggles, columns.
constexpr int kCountFirst = 1, kDepthCaption = 83;
// The order is tied to kKeys in RosterSortKey: gadget 5 gives key 2, 4 gives 10, 6 gives 1, 7
// gives 5 and 78 gives 0.
const int kSortButtons[5] = {5, 4, 6, 7, 78};
constexpr int kToggleFirst = 9, kToggleLast = 16;
const int16_t kMainColumns[14] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};
// Byte offsets of the column texts within one row, in the order of kMainColumns. They must match
// where FormatRosterRow puts its fields: the name, for one, has 21 bytes from 11, so the next
// column starts at 32.
const int kMainOffsets[14] = {0, 3, 8, 11, 32, 39, 42, 45, 48, 51, 54, 57, 60, 63};
const int16_t kInjuredColumns[7] = {19, 20, 21, 22, 24, 74, 23};
// The first six columns start where the main list's do, but the text at 39 has 24 bytes here and
// runs up to 63. A row is therefore written for one kind of list and cannot serve the other.
const int kInjuredOffsets[7] = {0, 3, 8, 11, 32, 39, 63};
const int16_t kHumanMain[] = {kRosterRelease, kRosterSave, kRosterDiscard, -1};
const int16_t kHumanInjured[] = {kInjuredSave, kInjuredDiscard, -1};
// 516, 518, 519, 592.
constexpr int kMoveActive = 1, kMoveReserve = 2, kMoveInjured = 3, kMoveExit = 999;
constexpr int kYes = 1, kNo = 2;
constexpr int kUnsavedSave = 4, kUnsavedDiscard = 5;
constexpr int kLimitsStay = 1, kLimitsDiscard = 2;
constexpr int kListFont = 1, kListSelected = 255, kListColour = 251;
constexpr int kCountGood = 255, kCountBad = 249;
constexpr int kSndRefused = 28, kSndSaved = 32;
constexpr int kStageRegular = 9, kStageWeekSet = 10, kStagePlayoffs2 = 12;
constexpr int kFreeAgentPool = 2;
constexpr int kScreenWidth = 640, kScreenHeight = 480;
const char* const kViewRows[] = {"Offense", "Defense", "Injured"};
// A row's number is also its distance from the view code of the whole unit: "RB" in row 2 stands
// for kViewOffence + 2. Reordering these rows would open the wrong positions.
const char* const kOffenceRows[] = {"ALL", "QB", "RB", "REC", "OL", "K"};
const char* const kDefenceRows[] = {"ALL", "DL", "LB", "DB", "P"};

// What the screen keeps between events. The injury texts and the layout record are owned here and
// deleted by FreeRosterScreen; the roster comes from the league and is merely pointed to. After
// each reload of the roster the player list and byRow must be collected again, since they refer to
// its players.
struct State {
  Roster* roster = nullptr;
  GenList<RosPlayer> players{kPlayerListCapacity, 0};
  // The column lists are given addresses inside these rows, so the storage stays put for the life
  // of the program and is rewritten in place.
  char rows[kPlayerListCapacity][kRosterRowBytes] = {};
  // Runs parallel to rows: the selected row number of a column leads straight to its player.
  // Entries from rowCount on are left over from earlier lists and must not be read.
  RosPlayer* byRow[kPlayerListCapacity] = {};
  int rowCount = 0;
  char* injuries[kInjuryTexts] = {};
  RosterLayout* layout = nullptr;
  int view = kViewOffence;
  // changed marks edits not yet saved, and the way out asks about them; save and discard clear it.
  // busy is set while the player editor is open and keeps a second double click from opening
  // another.
  bool changed = false, busy = false;
  // The first row of a depth move waiting for its second click, -1 when none is waiting.
  int depthPick = -1;
  int originalTeams = 1;
  // The continuation of the notice or question shown, and the player a
  // question is about.
  void (*noticeNext)() = nullptr;
  void (*yesNext)() = nullptr;
  void (*noNext)() = nullptr;
  uint16_t asked = 0;
  // Where the user is heading while the questions of the way out are up.
  void (*target)() = nullptr;
  CFXTimer* effects = nullptr;
  CRequester* jump = nullptr;
};
State state;
ReportPrinter printer;
// The screen picked in the league jump popup. It is held apart from state.target because a target
// takes no argument: state.target is then openJumpTarget, which reads this one.
void (*jumpTarget)() = nullptr;

// Looks through the open requesters from the head one on and gives null when the number is not
// found. The helpers below accept that null, so callers may address a requester that is not up.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  if (!head) return nullptr;
  if (head->getId() == number) return head;
  return head->findRequester((int16_t)number);
}
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
CListGadget* listOf(CRequester* r, int n) { return dynamic_cast<CListGadget*>(find(r, n)); }
void show(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Show(on ? 1 : 0);
}
bool toggled(CRequester* r, int n) {
  CGadget* g = find(r, n);
  return g && g->isToggled();
}
void setToggled(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) {
    g->setFlags(kGadToggledOn, on ? 1 : 0);
    g->setRedraw();
  }
}
void setText(CRequester* r, int n, const char* text) {
  if (CGadget* g = find(r, n)) {
    g->setString(text);
    g->setRedraw();
  }
}
bool humanRun() { return CurrentTeam && CurrentTeam->GetControl() == 1; }
// The record is made at its first use, and a failed allocation ends in FatalError, so callers get
// a reference they need not check.
RosterLayout& layout() {
  if (!state.layout) state.layout = new (std::nothrow) RosterLayout();
  if (!state.layout) FatalError("Teamrstr", __LINE__, 0);
  return *state.layout;
}
const char* plainRow(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }
// Stages 10 to 12 count, both ends included. With no league the stage is 0 and the answer is
// false.
bool seasonUnderWay() {
  const int stage = CurrentLeague ? CurrentLeague->GetStage() : 0;
  return stage >= kStageWeekSet && stage <= kStagePlayoffs2;
}
bool inPendingTrade(uint16_t id) {
  const uint16_t* a = GetPendingTradeListA();
  const uint16_t* b = GetPendingTradeListB();
  // An id of 0 ends the loop at once; otherwise an open place would match the unused entries of
  // the lists.
  for (int i = 0; i < kIdListSize && id; ++i)
    if ((a && a[i] == id) || (b && b[i] == id)) return true;
  return false;
}

void cut(char* field, int room, const char* text) {
  CopyToField(field, (size_t)room, text);
}

void readInjuries() {
  // The old texts are deleted first, so the function can run at every change of team. When the
  // file cannot be opened all entries stay null, and the rows then show no description for an
  // injured player.
  for (char*& t : state.injuries) {
    delete[] t;
    t = nullptr;
  }
  FILE* f = my_fopen("injury.dat", "rb");
  if (!f) return;
  for (int i = 0; i < kInjuryTexts; ++i) state.injuries[i] = StringTableFile(f, 0, (int16_t)i);
  my_fclose(f);
}

// ---- the layout record, the counts and the view --------------------------------------------

void rebuildLayout() {
  // Builds the record from the roster as it now stands. Fill also overwrites the saved copy, so a
  // later Restore goes back no further than this point. Call it after the roster has been changed
  // directly, or the record would write the old arrangement back at the next Apply.
  GenList<RosPlayer> all(0, 0);
  if (state.roster) {
    state.roster->CollectUnit(&all, 13, 0);
    state.roster->CollectUnit(&all, 14, 0);
  }
  DropInjuredReserve(&all);
  DropUnplacedPlayers(&all, -1);
  layout().Fill(&all);
}

void showCounts() {
  CRequester* r = chained(kRosterLists);
  for (int n = 0; n < 3; ++n) {
    // The three count gadgets are numbered in list order, so list n is shown by gadget kCountFirst
    // + n.
    CGadget* g = find(r, kCountFirst + n);
    if (!g) continue;
    const int count = layout().Count(n);
    char text[8];
    std::snprintf(text, sizeof text, "%d", count);
    g->setString(text);
    g->setUnselColor((uint8_t)RosterCountColour(n, count));
    g->setRedraw();
  }
}

int currentSortKey() {
  CRequester* r = chained(kRosterLists);
  bool anyToggle = false;
  bool ratings[8] = {};
  // The assignment inside notes each rating's own state while the |= gathers whether one of them
  // is on. No toggle is skipped, as a short-circuit || would do.
  for (int n = kToggleFirst; n <= kToggleLast; ++n) anyToggle |= ratings[n - kToggleFirst] = toggled(r, n);
  bool buttons[5];
  for (int i = 0; i < 5; ++i) buttons[i] = toggled(r, kSortButtons[i]);
  const int key = RosterSortKey(state.view, anyToggle, buttons);
  // Choosing the key has a side effect: with ratings toggled, the sort weights are set here. The
  // result of PlayerSortKey is not used, just the entry it fills. The injured view sorts by its
  // fixed key and leaves the weights alone.
  if (anyToggle && state.view != kViewInjured) {
    // One weight entry, 1 in each chosen rating's nibble, for every position.
    const bool none[4] = {};
    uint8_t entry[4];
    PlayerSortKey(kViewOffence, ratings, none, entry);
    SetSortWeights(entry);
  }
  return key;
}

const char* depthRow(CListGadget*, int row, void*) {
  // One static buffer serves every row, so a returned text holds until the next call. The list's
  // item is ignored and the row number is looked up in byRow instead.
  static char text[48];
  RosPlayer* p = row >= 0 && row < state.rowCount ? state.byRow[row] : nullptr;
  if (!p) return "";
  if (p->GetId() == 0) return "Empty";
  // Skipping 3 bytes passes over the status letter to the position and depth field.
  std::snprintf(text, sizeof text, "%s %s", state.rows[row] + 3, p->GetLastName());
  return text;
}

// The rows written from the list as it stands and handed to the columns.
void writeRows() {
  state.rowCount = 0;
  const bool injured = state.view == kViewInjured;
  if (state.players.start() == kListOk) do {
      // The arrays hold kPlayerListCapacity rows; players beyond that are not shown.
      if (state.rowCount >= kPlayerListCapacity) break;
      state.byRow[state.rowCount] = state.players.get();
      // The row goes by the layout record as well as the roster, so a move not yet applied already
      // shows in the status letter.
      FormatRosterRow(state.rows[state.rowCount], state.byRow[state.rowCount], state.roster, &layout(), injured,
                      state.injuries);
      ++state.rowCount;
    } while (state.players.fwd() == kListOk);
  CRequester* r = chained(injured ? kRosterInjured : kRosterLists);
  const int16_t* columns = injured ? kInjuredColumns : kMainColumns;
  const int* offsets = injured ? kInjuredOffsets : kMainOffsets;
  const int count = injured ? 7 : 14;
  for (int c = 0; c < count; ++c) {
    CListGadget* l = listOf(r, columns[c]);
    if (!l) continue;
    // The old entries go before the new ones are added, so that each column has exactly rowCount
    // rows and row numbers agree across columns and with byRow.
    l->Reset();
    for (int row = 0; row < state.rowCount; ++row) l->Add(state.rows[row] + offsets[c]);
    l->syncSlider();
  }
  if (CListGadget* depth = listOf(chained(kRosterLists), kRosterDepthList); depth && !injured) {
    depth->Reset();
    for (int row = 0; row < state.rowCount; ++row) depth->Add(state.byRow[row]);
    depth->syncSlider();
  }
}

void sortAndWrite() {
  // The key is asked for before the sort because asking also sets the weights the sort may use.
  // The rows are written last, in the order the sort left.
  const int key = currentSortKey();
  if (state.roster && state.players.size() > 1) state.roster->SortPlayers(&state.players, key);
  writeRows();
}

CRequester* injuredList() {
  // The injured requester is opened the first time its view is shown. Later calls find it in the
  // chain with its handlers already set and return it as it is.
  CRequester* r = chained(kRosterInjured);
  if (r) return r;
  r = OpenPopupRequester(kRosterInjured);
  r->Hide();
  r->setHandleFunc(rosterscreen::InjuredHandler);
  for (int c = 0; c < 7; ++c)
    if (CListGadget* l = listOf(r, kInjuredColumns[c])) {
      l->setFont(kListFont);
      l->setGetFunc(plainRow);
      l->setSelColor(kListSelected);
      l->setUnselColor(kListColour);
      l->setDblClickFunc(rosterscreen::InjuredDoubleClick);
    }
  EnableForHumanTeam(r, kHumanInjured);
  return r;
}

void fillPositionChooser() {
  CListGadget* l = listOf(chained(kRosterPositionChooser), kPositionList);
  if (!l) return;
  l->Reset();
  const bool offence = IsOffenceView(state.view);
  const char* const* rows = offence ? kOffenceRows : kDefenceRows;
  const int n = offence ? 6 : 5;
  // The cast is there because Add takes a plain pointer; plainRow hands the text back as const and
  // does not write to it.
  for (int i = 0; i < n; ++i) l->Add(const_cast<char*>(rows[i]));
  // The last digit of the view is the row: view 23 selects row 3, "DB". The injured view has no
  // positions, so nothing is selected.
  l->setCurSel(state.view == kViewInjured ? -1 : state.view % 10);
}

void showView() {
  CRequester* header = chained(kRosterHeader);
  CRequester* lists = chained(kRosterLists);
  setText(header, kViewLabel, RosterViewLabel(state.view));
  setText(header, kPositionLabel, RosterPositionLabel(state.view));
  if (CListGadget* l = listOf(chained(kRosterViewChooser), kViewList))
    l->setCurSel(state.view == kViewInjured ? 2 : IsOffenceView(state.view) ? 0 : 1);
  fillPositionChooser();
  if (CGadget* g = find(header, kPositionButton)) g->Enable(state.view == kViewInjured ? 0 : 1, 1);
  // The players are collected before sortAndWrite, which works on state.players. The waiting depth
  // pick is dropped as well, since its row number belonged to the previous list.
  CollectRosterView(state.roster, state.view, &state.players);
  state.depthPick = -1;
  if (state.view == kViewInjured) {
    CRequester* injured = injuredList();
    // One of the two list requesters is hidden before the other is shown, as they take turns on
    // the screen. The rows are written while the new one is still to be shown.
    if (lists) lists->Hide();
    sortAndWrite();
    injured->Show(1);
  } else {
    if (CRequester* injured = chained(kRosterInjured)) injured->Hide();
    sortAndWrite();
    if (lists) lists->Show(1);
    // The depth list belongs to views of a single position; across a whole unit its rows would mix
    // positions.
    const bool single = state.view != kViewOffence && state.view != kViewDefence;
    show(lists, kRosterDepthList, single);
    show(lists, kDepthCaption, single);
  }
  showCounts();
  DrawAllRequesters(nullptr, 1);
}

void setView(int view) {
  state.view = view;
  showView();
}

// Run at the opening and again after another team is picked, so everything that depends on the
// team is loaded here. The record is rebuilt before showView because the rows take their status
// letters from it.
void buildHeader() {
  readInjuries();
  EnsureCurrentTeam();
  state.roster = CurrentLeague && CurrentTeam ? CurrentLeague->LoadRoster(CurrentTeam) : nullptr;
  // The trade lists of this team, whichever team the office last filled them for.
  if (CurrentLeague && CurrentTeam) {
    // The news object is owned here: the pending trade lists are filled from it, and it is deleted
    // straight after.
    TeamNews* news = CurrentLeague->ReadTeamNews(CurrentTeam->GetId());
    FillPendingTradeLists(news, CurrentTeam->GetId(), GetPendingTradeListA(), GetPendingTradeListB());
    delete news;
  }
  CRequester* header = chained(kRosterHeader);
  ShowCurrentTeamName(header, kTeamName);
  ShowTeamEmblem(header, kLogo);
  EnableForHumanTeam(chained(kRosterLists), kHumanMain);
  if (CRequester* injured = chained(kRosterInjured)) EnableForHumanTeam(injured, kHumanInjured);
  rebuildLayout();
  showCounts();
  showView();
}

// The player of the selected row of the view's first column (else of its
// previous selection), null with neither.
RosPlayer* selectedPlayer(bool injured) {
  CRequester* r = chained(injured ? kRosterInjured : kRosterLists);
  CListGadget* l = listOf(r, injured ? kInjuredColumns[0] : kMainColumns[0]);
  if (!l) return nullptr;
  int row = l->getCurSel();
  // Both the current and the previous selection are checked against rowCount, so a row kept from a
  // longer list cannot reach a stale entry of byRow.
  if (row < 0 || row >= state.rowCount) row = l->getLastSel();
  if (row < 0 || row >= state.rowCount) return nullptr;
  return state.byRow[row];
}

// Every column at the row and top of the one the user used.
void keepInStep(CRequester* r, const int16_t* columns, int count, int from) {
  CListGadget* source = listOf(r, from);
  // Without the source column nothing is moved. The source itself is skipped below, so its own
  // selection stays as the user made it.
  if (!source) return;
  for (int c = 0; c < count; ++c) {
    CListGadget* l = listOf(r, columns[c]);
    if (!l || l == source) continue;
    l->setTopIndex(source->getTopIndex());
    if (l->getCurSel() != source->getCurSel()) l->setCurSel(source->getCurSel());
  }
}
// selectedPlayer reads the first column, but the user may have clicked another one. The callbacks
// for double and right clicks are not told which gadget it was, so the last gadget is looked up
// and its row copied to all columns first.
void stepWithLastClicked() {
  CGadget* last = CRequester::getLastGadget();
  if (!last) return;
  for (int16_t n : kMainColumns)
    if (last->getID() == n && listOf(chained(kRosterLists), n) == last) keepInStep(chained(kRosterLists), kMainColumns, 14, n);
  for (int16_t n : kInjuredColumns)
    if (last->getID() == n && listOf(chained(kRosterInjured), n) == last)
      keepInStep(chained(kRosterInjured), kInjuredColumns, 7, n);
}

// ---- notices and questions ----------------------------------------------------------------

void openPanel(int number, const char* cell, RequesterHandler handler) {
  // Notices and questions differ just in the bitmap cell that carries their text, so one routine
  // opens both. The requester is hidden while the cell is loaded and shown after the spin.
  CRequester* r = OpenPopupWithFlag8(number);
  r->setHandleFunc(handler);
  r->Hide();
  if (CBOABitmap* b = r->getBkgndBitmap()) {
    b->SetFilename(kRosterNoticeArchive);
    b->SetCellName(cell);
    b->LoadCell(1);
  }
  RECT rect;
  r->getWindowRect(&rect);
  CFX::prepareBkgnd(3, &rect);
  SpinOpenRequester(r, 3);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
  // Drawn again at the end of the event that opened it, after what the
  // requesters under it still have to draw.
  r->setFlags(kReqFullRedraw, 1);
}

void closePanel(int number) {
  // Closing a panel that is not open is harmless: the chain is searched first, and then there is
  // merely a redraw.
  if (CRequester* r = chained(number)) {
    r->Hide();
    SpinCloseRequester(r, 3);
  }
  DrawAllRequesters(nullptr, 1);
}

void showNotice(const char* cell, void (*next)()) {
  // The next step is stored before the panel opens, so NoticeHandler finds it. A null next just
  // closes the notice.
  state.noticeNext = next;
  openPanel(kRosterNotice, cell, rosterscreen::NoticeHandler);
}

void askQuestion(const char* cell, uint16_t player, void (*yes)(), void (*no)()) {
  // The question keeps the player's id, not a pointer. The yes step looks him up again or passes
  // the id on, and both answers clear it.
  state.asked = player;
  state.yesNext = yes;
  state.noNext = no;
  openPanel(kRosterQuestion, cell, rosterscreen::QuestionHandler);
}

void openSimple(int number, RequesterHandler handler) {
  CRequester* r = OpenPopupWithFlag8(number);
  r->setHandleFunc(handler);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
  r->setFlags(kReqFullRedraw, 1);
}

// ---- saving, discarding, leaving ------------------------------------------------------------

bool save() {
  // False means nothing was written and the limits panel is up. True means the roster has the
  // record's arrangement, the league was told to save and changed is clear.
  if (!layout().IsLegal(state.roster)) {
    PlayWave(kSndRefused, 0);
    // A save can come from the question on the way out. Dropping the target keeps the user here
    // when it is refused, and a discard in the limits panel then ends on this screen too.
    state.target = nullptr;
    openSimple(kRosterLimits, rosterscreen::LimitsHandler);
    return false;
  }
  PlayWave(kSndSaved, 0);
  layout().Apply(state.roster);
  if (CurrentLeague) {
    CurrentLeague->SaveWhole();
  }
  state.changed = false;
  // The record now is what the roster holds.
  layout().Save();
  sortAndWrite();
  DrawAllRequesters(nullptr, 1);
  return true;
}

void discard() {
  // The record goes back to its saved copy and is applied before the roster is released and loaded
  // again. The pointer in state.roster is then replaced, and showView collects the players anew,
  // because the old rows still refer to the roster let go.
  layout().Restore();
  // Moves already applied go back with the record.
  layout().Apply(state.roster);
  if (CurrentLeague && CurrentTeam) {
    CurrentLeague->ReleaseRoster(CurrentTeam);
    state.roster = CurrentLeague->LoadRoster(CurrentTeam);
  }
  state.changed = false;
  showView();
}

void openTarget() {
  // The target is copied and cleared before the call, since the screen it opens may set up a way
  // out of its own.
  void (*target)() = state.target;
  state.target = nullptr;
  if (!target) return;
  target();
}

// Steps 4 to 6 of the way out.
void leaveAfterLimits() {
  // Unsaved changes are asked about first, and UnsavedHandler carries on from there. Otherwise an
  // incomplete roster brings a notice that does not hold the user back: openTarget is its next
  // step. The front office is entered without that notice.
  if (state.changed) {
    openSimple(kRosterUnsaved, rosterscreen::UnsavedHandler);
    return;
  }
  if (state.roster && !state.roster->IsComplete() && state.target != FrontOfficeScreen) {
    showNotice("TEXT1", openTarget);
    return;
  }
  openTarget();
}

void leaveTo(void (*target)()) {
  state.target = target;
  // The tab just clicked is put out and this screen's own tab lit again, because the user may
  // still answer a question by staying.
  for (const int16_t* n = kTabs; *n != -1; ++n) setToggled(chained(kRosterFrame), *n, *n == kOwnTab);
  FreeEffectTimer(state.effects);
  // The limits come before all else. A legal record is applied at once, so that IsComplete in
  // leaveAfterLimits judges the arrangement the user made and not the one before it.
  if (!layout().IsLegal(state.roster)) {
    openSimple(kRosterLimits, rosterscreen::LimitsHandler);
    return;
  }
  layout().Apply(state.roster);
  leaveAfterLimits();
}

void openJumpTarget() {
  EnsureQuickStartLeague();
  if (jumpTarget) jumpTarget();
}

// Gives null for a gadget with no screen of its own, among them this screen's tab and the league
// tab, which FrameHandler treats before asking here.
void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kToDraft: return EnterTeamDataScreen;
    case kToStats: return TeamStatsScreen;
    case kToNews: return TeamNewsScreen;
    case kToHub: return TeamHubScreen;
    case kToOffice: return FrontOfficeScreen;
    case kToCamp: return TrainingCampScreen;
    case kToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

// ---- release and injured reserve --------------------------------------------------------------

void releaseAsked() {
  // The id is taken and cleared first, so an answered question leaves nothing behind even when the
  // function returns early.
  const uint16_t id = state.asked;
  state.asked = 0;
  if (!id || !CurrentLeague || !CurrentTeam) return;
  // The free agents' pool is fetched before the trade and freed after it; both sides of the
  // release happen in between.
  CurrentLeague->GetPlayerPool(kFreeAgentPool, 0);
  const uint16_t agent[3] = {PendingFreeAgent, 0, 0};
  const uint16_t released[3] = {id, 0, 0};
  // A release goes through as a trade between side 0 and the team: the team gives the released
  // player and side 0 gives PendingFreeAgent, or nobody when that is 0. Unused places of the three
  // are 0.
  SubmitTrade(0, agent, (int16_t)CurrentTeam->GetId(), released, 0);
  // Cleared after use, so the next release does not bring in the same free agent again.
  PendingFreeAgent = 0;
  CurrentLeague->FreePlayerPool(kFreeAgentPool);
  // The roster is loaded again after the trade, and only then are the record and the view built
  // from it.
  state.roster = CurrentLeague->LoadRoster(CurrentTeam);
  rebuildLayout();
  showView();
}

void injuredReserveAsked() {
  const uint16_t id = state.asked;
  state.asked = 0;
  // The player is looked up by id again, so one who has left the roster since the question was put
  // gives null and nothing happens.
  RosPlayer* p = id && state.roster ? state.roster->GetPlayer(id) : nullptr;
  RosPlayer* slot = state.roster ? state.roster->GetOpenInjuredReserveSlot() : nullptr;
  if (!p) return;
  if (!slot) {
    showNotice("NOROSTER", nullptr);
    return;
  }
  // Going on injured reserve is an exchange with an open reserve slot. It changes the roster
  // directly, so the record has to be rebuilt before the view is drawn.
  state.roster->SwapPlayers(p, slot);
  rebuildLayout();
  showView();
}

void forgetAsked() { state.asked = 0; }

}  // namespace

// ---- the pure parts ---------------------------------------------------------------------------

const char* RosterViewLabel(int view) {
  return view == kViewInjured ? "  Injured" : IsOffenceView(view) ? "  Offense" : "  Defense";
}

const char* RosterPositionLabel(int view) {
  static const char* const kOffence[] = {"  All", "  QB", "  RB", "  Rec", "  OL", "  K"};
  static const char* const kDefence[] = {"  All", "  DL", "  LB", "  DB", "  P"};
  // View 13 reads kOffence[3], "  Rec", and view 24 reads kDefence[4], "  P". Codes outside both
  // ranges, the injured view among them, fall through to "  All".
  if (view >= 10 && view <= 15) return kOffence[view - 10];
  if (view >= 20 && view <= 24) return kDefence[view - 20];
  return "  All";
}

void CollectRosterView(Roster* roster, int view, GenList<RosPlayer>* list) {
  if (!list) return;
  list->cleanup();
  if (!roster) return;
  if (view == kViewInjured) {
    GenList<RosPlayer> all(0, 0);
    roster->CollectAll(&all, 0, 1);
    if (all.start() == kListOk) do {
        RosPlayer* p = all.get();
        // A player on injured reserve is listed even when his injury time has run down to 0; he
        // has to show up here to be brought back.
        if (p && p->GetId() != 0 && (p->GetInjuryTime() != 0 || p->GetRosterStatus() == kSectionInjured)) {
          list->end();
          list->linkin(p);
        }
      } while (all.fwd() == kListOk);
    return;
  }
  const bool single = view != kViewOffence && view != kViewDefence;
  // The position codes end with -1. Their order is the order in which the players are appended,
  // until a sort changes it.
  for (const int32_t* code = ViewPositionCodes(view); *code != -1; ++code)
    roster->CollectPosition(list, *code, single ? 1 : 0, single ? 1 : 0, 0, 0, 0);
  if (!single) DropUnplacedPlayers(list, -1);
}

int RosterSortKey(int view, bool anyToggle, const bool buttons[5]) {
  static const int kKeys[5] = {2, 10, 1, 5, 0};
  if (view == kViewInjured) return 5;
  // Toggled ratings outrank the sort buttons: key 11 for a whole unit, 9 for a single position.
  // Without toggles the first button that is on decides, so the third alone gives key 1, and with
  // none on the key is 10.
  if (anyToggle) return view == kViewOffence || view == kViewDefence ? 11 : 9;
  for (int i = 0; i < 5; ++i)
    if (buttons && buttons[i]) return kKeys[i];
  return 10;
}

void FormatRosterRow(char row[kRosterRowBytes], RosPlayer* p, Roster* roster, const RosterLayout* layout,
                     bool injuredList, char* const* injuries) {
  // Clearing the whole row makes each field not written below read as an empty text, so the early
  // returns leave no remains of the row's last player.
  std::memset(row, 0, kRosterRowBytes);
  if (!p) return;
  const uint16_t status = p->GetRosterStatus();
  const bool open = p->GetId() == 0;
  // An open place has no id to look up in the record, and the injured list must tell injured
  // reserve apart, which the record does not hold. Both therefore show the status text instead of
  // a letter.
  if (injuredList || open) {
    cut(row + 0, 3, RosterStatusText(status));
  } else {
    static const char* const kLetters[3] = {"A", "O", "I"};
    const int list = layout ? layout->ListOf(p->GetId()) : -1;
    // The letter comes from the record and not from the player's status. A player in none of the
    // three lists gets an empty field.
    cut(row + 0, 3, list >= 0 ? kLetters[list] : "");
  }
  if (open) {
    cut(row + 11, 21, "Empty");
    return;
  }
  char text[64];
  // The depth number is added for players with a depth place or in reserve; from kSectionInactive
  // on the position stands alone.
  if (status < kSectionInactive && roster)
    std::snprintf(text, sizeof text, "%s%d", PositionAbbreviation(p->GetPosition()), roster->GetDepth(p));
  else
    std::snprintf(text, sizeof text, "%s", PositionAbbreviation(p->GetPosition()));
  cut(row + 3, 5, text);
  std::snprintf(text, sizeof text, "%d", roster ? roster->GetNumber(p->GetId()) : 0);
  cut(row + 8, 3, text);
  std::snprintf(text, sizeof text, "%s, %s", p->GetLastName(), p->GetFirstName());
  cut(row + 11, 21, text);
  cut(row + 32, 7, InjuryStatusText((int16_t)p->GetInjuryTime(), (uint16_t)p->GetRating(3)));
  if (injuredList) {
    // The description goes by the injury time: description 0 is a real injury.
    const int n = p->GetInjuryName();
    const char* description = p->GetInjuryTime() == 0                  ? "Fully Recuperated."
                              : n >= 0 && n < kInjuryTexts && injuries ? injuries[n]
                                                                       : nullptr;
    cut(row + 39, 24, description);
    if (p->GetInjuryTime() != 0) {
      // The kind is counted from 0 in the player and shown from 1.
      std::snprintf(text, sizeof text, "%d", p->GetInjuryKind() + 1);
      cut(row + 63, 3, text);
    }
    return;
  }
  cut(row + 39, 3, ExperienceText(p->GetYears()));
  // Rating k stands at 42 + 3k, so the eight take 42, 45 and on to 63, the last eight entries of
  // kMainOffsets.
  for (int k = 0; k < 8; ++k) {
    std::snprintf(text, sizeof text, "%d", p->GetRating(kPlayerColumnRatings[k]));
    cut(row + 42 + 3 * k, 3, text);
  }
}

int RosterCountColour(int list, int count) {
  // List 0 is good at exactly 34, so 33 and 35 both get the bad colour. The other two lists have
  // upper limits, so 12 reserves are good and 13 are not. The colour is stricter than IsLegal,
  // which accepts fewer than 34 in list 0.
  const bool good = list == 0 ? count == 34 : list == 1 ? count <= RosterLayout::kMostReserves : count <= RosterLayout::kMostInjured;
  return good ? kCountGood : kCountBad;
}

bool BuildRosterReport() {
  if (!CurrentLeague || !CurrentTeam || !state.roster) return false;
  GenList<RosPlayer> all(0, 0);
  // The report collects its own list, so it covers the whole roster whatever view is up. Players
  // on injured reserve are added separately, and since the record does not hold them their status
  // cell is blank.
  state.roster->CollectUnit(&all, 13, 0);
  state.roster->CollectUnit(&all, 14, 0);
  state.roster->CollectSection(&all, -1, kSectionInjured, 0);
  state.roster->SortPlayers(&all, 10);
  char text[160];
  std::snprintf(text, sizeof text, "%s, %s Roster", CurrentLeague->GetLeagueName(), CurrentTeam->GetCity());
  printer.SetTitle(text, 3);
  std::snprintf(text, sizeof text, "%s, %s %s Roster", CurrentLeague->GetLeagueName(), CurrentTeam->GetCity(),
                CurrentTeam->GetNickname());
  printer.AddHeading1(text);
  printer.AddRule();
  printer.BeginTable();
  printer.BeginRow();
  for (const char* caption : {"*$", "Pos", "No.", "Name", "Injy", "Yr", "SP", "AC", "AG", "ST", "HA", "EN", "IN", "DI"})
    printer.AddCell(caption);
  printer.EndRow();
  if (all.start() == kListOk) do {
      RosPlayer* p = all.get();
      printer.BeginRow();
      // An open place skips the cells, but its row is still begun and ended, which keeps the
      // table's calls paired.
      if (p && p->GetId() != 0) {
        char row[kRosterRowBytes];
        FormatRosterRow(row, p, state.roster, &layout(), false, state.injuries);
        // An empty text would drop the cell: the blank cell's text holds its place.
        auto cell = [](const char* text) { printer.AddCell(*text ? text : "*$"); };
        cell(row + 0);
        cell(row + 3);
        printer.AddNumberCell(state.roster->GetNumber(p->GetId()));
        cell(row + 11);
        cell(row + 32);
        printer.AddNumberCell(p->GetYears());
        for (int k = 0; k < 8; ++k) printer.AddNumberCell(p->GetRating(kPlayerColumnRatings[k]));
      }
      printer.EndRow();
    } while (all.fwd() == kListOk);
  printer.EndTable();
  printer.EndReport();
  return true;
}

// ---- the screen -------------------------------------------------------------------------------

int RosterScreenView() { return state.view; }
bool RosterScreenChanged() { return state.changed; }
Roster* RosterScreenRoster() { return state.roster; }
RosterLayout& RosterScreenLayout() { return layout(); }
GenList<RosPlayer>* RosterScreenPlayers() { return &state.players; }
const char* RosterScreenRow(int row) { return row >= 0 && row < state.rowCount ? state.rows[row] : nullptr; }

void RosterScreen() {
  EnsureCurrentTeam();
  FreeEffectTimer(state.effects);
  // What a former visit left is cleared before the first requester is loaded, so no handler can
  // carry on an old question or way out.
  state.jump = nullptr;
  state.target = nullptr;
  state.noticeNext = state.yesNext = state.noNext = nullptr;
  state.asked = 0;
  state.busy = false;
  state.changed = false;
  state.players.cleanup();
  state.rowCount = 0;
  CRequester* r = LoadRequester(kLoadScreen, kRosterFrame, nullptr, nullptr, nullptr);
  // The gadgets are hidden first and then brought in by the opening effect, which needs the anchor
  // returned here. The timer is kept in the state, so leaving the screen can end the effect early.
  CGadget* anchor = HideTeamScreenOpening(r, kTitle, kLinkTitle, kTabs);
  state.effects = PlayTeamScreenOpening(r, kTitle, kLinkTitle, kTabs, anchor);
  for (const int16_t* n = kTabs; *n != -1; ++n) setToggled(r, *n, *n == kOwnTab);
  if (CGadget* g = find(r, kOwnTab)) g->Enable(0, 0);
  SetScreenHandler(rosterscreen::FrameHandler);

  state.view = kViewOffence;
  CRequester* lists = OpenPopupRequester(kRosterLists);
  // Hidden until the header and the choosers are in place; the zoom further down brings it on the
  // screen.
  lists->Hide();
  show(lists, kRosterDepthList, false);
  show(lists, kDepthCaption, false);
  lists->setHandleFunc(rosterscreen::ListsHandler);
  CFX::prepareBkgnd(1, nullptr);
  CRequester* header = OpenPopupRequester(kRosterHeader);
  header->setHandleFunc(rosterscreen::HeaderHandler);
  SpinOpenRequester(header, 1);
  header->Show(1);
  show(header, kLogo, false);
  state.originalTeams = CurrentLeague ? CurrentLeague->GetBuiltInTeams() : 1;
  ShowLeagueNameFitted(header, kLeagueName);
  // Both choosers are opened now and kept hidden. HeaderHandler just shows and hides them, so they
  // stay in the chain, where chained() finds them.
  for (int n : {kRosterViewChooser, kRosterPositionChooser}) {
    CRequester* c = OpenPopupWithExit(n, kChooserExit);
    c->setHandleFunc(rosterscreen::ChooserHandler);
    c->Hide();
    if (CListGadget* l = listOf(c, n == kRosterViewChooser ? kViewList : kPositionList)) {
      l->setFont(kChooserFont);
      l->setGetFunc(plainRow);
    }
  }
  POINT c;
  lists->getWindowCenter(&c);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(lists, c.x, c.y, 1);
  lists->Show(1);
  // The three view rows are the same for every team and are added once. The position rows depend
  // on the view and are renewed by fillPositionChooser.
  if (CListGadget* l = listOf(chained(kRosterViewChooser), kViewList)) {
    l->Reset();
    for (const char* row : kViewRows) l->Add(const_cast<char*>(row));
  }
  for (int16_t n : kMainColumns)
    if (CListGadget* l = listOf(lists, n)) {
      l->setFont(kListFont);
      l->setGetFunc(plainRow);
      l->setSelColor(kListSelected);
      l->setUnselColor(kListColour);
      l->setDblClickFunc(rosterscreen::MainDoubleClick);
      l->setRtClickFunc(rosterscreen::RightClicked);
    }
  if (CListGadget* l = listOf(lists, kRosterDepthList)) {
    l->setFont(kListFont);
    l->setGetFunc(depthRow);
    l->setSelColor(kListSelected);
    l->setUnselColor(kListColour);
  }
  // This comes last, because it fills gadgets of the header, the choosers and the lists, all of
  // which must be open by then.
  buildHeader();
}

void RosterScreenReturn(int changed) {
  // An edit in the player editor marks the roster as changed. The record is rebuilt from the
  // roster, as a changed position or status could otherwise leave it out of date.
  if (changed) {
    state.changed = true;
    rebuildLayout();
  }
  // MainDoubleClick hid the header and the lists; the header is shown again here, the lists by
  // showView.
  if (CRequester* header = chained(kRosterHeader)) header->Show(1);
  state.busy = false;
  showView();
  CFX::prepareBkgnd(1, nullptr);
}

void FreeRosterScreen() {
  for (char*& t : state.injuries) {
    delete[] t;
    t = nullptr;
  }
  FreeEffectTimer(state.effects);
  delete state.layout;
  state.layout = nullptr;
  state.players.cleanup();
  state.rowCount = 0;
  // The pointer is dropped without a delete, for the roster belongs to the league. The record and
  // the injury texts above are this screen's own.
  state.roster = nullptr;
  state.changed = state.busy = false;
  state.view = kViewOffence;
  state.noticeNext = state.yesNext = state.noNext = nullptr;
  state.target = nullptr;
  state.asked = 0;
  state.jump = nullptr;
}

namespace rosterscreen {

void FrameHandler(int16_t gadget) {
  // The league tab leads to a popup and not straight out; the user leaves from JumpHandler once he
  // has picked a screen.
  if (gadget == kToLeague) {
    state.jump = OpenLeagueJumpPopup(kRosterJump, kJumpExit, JumpHandler, nullptr);
    return;
  }
  if (void (*target)() = tabTarget(gadget)) leaveTo(target);
}

void JumpHandler(int16_t gadget) {
  void (*target)() = LeagueJumpTarget(gadget);
  // Gadgets that are neither the exit nor a known screen leave the popup open.
  if (gadget != kJumpExit && !target) return;
  if (state.jump) state.jump->Hide();
  state.jump = nullptr;
  DrawAllRequesters(nullptr, 1);
  if (!target) return;
  // Both variables are needed: leaveTo keeps openJumpTarget through all its questions, and that
  // reads the screen from here at the end.
  jumpTarget = target;
  leaveTo(openJumpTarget);
}

void HeaderHandler(int16_t gadget) {
  CRequester* views = chained(kRosterViewChooser);
  CRequester* positions = chained(kRosterPositionChooser);
  // Both choosers are hidden at every click in the header, so at most one is open at a time.
  if (views) views->Hide();
  if (positions) positions->Hide();
  if (gadget == kViewButton && views) {
    views->Show(1);
  } else if (gadget == kPositionButton && positions && state.view != kViewInjured) {
    positions->Show(1);
  } else if (gadget == kTeamName) {
    // With changes made a pick only asks about them and keeps the team.
    void (*guard)() = nullptr;
    if (state.changed) guard = [] { openSimple(kRosterUnsaved, UnsavedHandler); };
    TeamChooserPopup(kRosterTeamChooser, [] { buildHeader(); }, guard);
  }
  DrawAllRequesters(nullptr, 1);
}

void ChooserHandler(int16_t gadget) {
  CRequester* views = chained(kRosterViewChooser);
  CRequester* positions = chained(kRosterPositionChooser);
  // Both choosers share this handler, so the gadget number counts only together with the chooser
  // that is visible.
  if (gadget == kViewList && views && views->isVisible()) {
    CListGadget* l = listOf(views, kViewList);
    const int row = l ? l->getCurSel() : -1;
    views->Hide();
    if (row >= 0 && row <= 2) setView(row == 0 ? kViewOffence : row == 1 ? kViewDefence : kViewInjured);
  } else if (gadget == kPositionList && positions && positions->isVisible()) {
    CListGadget* l = listOf(positions, kPositionList);
    const int row = l ? l->getCurSel() : -1;
    positions->Hide();
    const bool offence = IsOffenceView(state.view);
    // The row is added to the unit's own code: row 2 in a defence view gives kViewDefence + 2, the
    // linebackers. The bound differs because the offence has six rows and the defence five.
    if (row >= 0 && row < (offence ? 6 : 5)) setView((offence ? kViewOffence : kViewDefence) + row);
  } else if (gadget == kChooserExit) {
    if (views) views->Hide();
    if (positions) positions->Hide();
  }
  DrawAllRequesters(nullptr, 1);
}

void ListsHandler(int16_t gadget) {
  CRequester* r = chained(kRosterLists);
  for (int i = 0; i < 5; ++i)
    if (gadget == kSortButtons[i]) {
      // The five sort buttons act as one choice. Picking one also puts out all rating toggles,
      // since a toggle still on would outrank it in RosterSortKey.
      for (int b : kSortButtons) setToggled(r, b, b == gadget);
      for (int n = kToggleFirst; n <= kToggleLast; ++n) setToggled(r, n, false);
      sortAndWrite();
      DrawAllRequesters(nullptr, 1);
      return;
    }
  if (gadget >= kToggleFirst && gadget <= kToggleLast) {
    // A toggle puts out the sort buttons but leaves the other toggles, so several ratings can
    // count together. When the last one goes off, no button is on either and the order falls back
    // to key 10.
    for (int b : kSortButtons) setToggled(r, b, false);
    sortAndWrite();
    DrawAllRequesters(nullptr, 1);
    return;
  }
  switch (gadget) {
    case kRosterRelease: {
      stepWithLastClicked();
      RosPlayer* p = selectedPlayer(false);
      if (!p || p->GetId() == 0 || !humanRun()) return;
      // The pending trade is checked before the injury, so a player with both gets the trade
      // notice. Only with neither is the question asked, and releaseAsked does the work after a
      // yes.
      if (inPendingTrade(p->GetId())) {
        showNotice("TEXT4", nullptr);
      } else if (p->GetInjuryTime() != 0) {
        MyMessageBox(hwndApp, "This player is injured and cannot be released.", "Unable to release selected player.",
                     MB_OK | MB_ICONSTOP);
      } else {
        askQuestion("RELEASE", p->GetId(), releaseAsked, forgetAsked);
      }
      return;
    }
    case kRosterSave: save(); return;
    case kRosterDiscard: discard(); return;
    case kRosterPrint:
      if (BuildRosterReport()) printer.Print();
      return;
    case kRosterDepthList: {
      CListGadget* l = listOf(r, kRosterDepthList);
      const int row = l ? l->getCurSel() : -1;
      if (!humanRun() || row < 0 || row >= state.rowCount || !state.roster) return;
      // A depth move takes two clicks. The first notes the row, a second on the same row keeps it
      // noted, and one on another row carries out the move.
      if (state.depthPick < 0 || state.depthPick == row) {
        state.depthPick = row;
        return;
      }
      // The move is made in the roster itself, so the record is rebuilt after it; the other way
      // round the record would keep the old order.
      state.roster->MoveInList(&state.players, (int16_t)state.depthPick, (int16_t)row);
      state.depthPick = -1;
      rebuildLayout();
      state.changed = true;
      showView();
      if (CListGadget* d = listOf(chained(kRosterLists), kRosterDepthList)) d->setCurSel(-1);
      DrawAllRequesters(nullptr, 1);
      return;
    }
    default: break;
  }
  // A gadget that is none of the above may be a column; the other thirteen then follow its scroll
  // position and selection.
  for (int16_t n : kMainColumns)
    if (gadget == n) keepInStep(r, kMainColumns, 14, n);
}

void InjuredHandler(int16_t gadget) {
  switch (gadget) {
    case kInjuredSave: save(); return;
    case kInjuredDiscard: discard(); return;
    case kInjuredPrint:
      if (BuildRosterReport()) printer.Print();
      return;
    default: break;
  }
  for (int16_t n : kInjuredColumns)
    if (gadget == n) keepInStep(chained(kRosterInjured), kInjuredColumns, 7, n);
}

void RightClicked() {
  stepWithLastClicked();
  // Moves are for a team run by the user, and the injured view has its own way through
  // InjuredAction.
  if (!humanRun() || state.view == kViewInjured) return;
  CRequester* r = OpenPopupWithExit(kRosterMove, kMoveExit);
  r->setHandleFunc(MoveHandler);
  r->Hide();
  CFX::prepareBkgnd(3, nullptr);
  ZoomOpenRequester(r, kScreenWidth / 2, kScreenHeight / 2, 3);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void MoveHandler(int16_t gadget) {
  if (gadget != kMoveActive && gadget != kMoveReserve && gadget != kMoveInjured && gadget != kMoveExit) return;
  state.changed = true;
  RosPlayer* p = selectedPlayer(false);
  if (p && p->GetId() != 0 && gadget != kMoveExit) {
    // The gadgets 1, 2 and 3 become the lists 0, 1 and 2.
    const int list = gadget - kMoveActive;
    layout().MoveTo(p->GetId(), list);
    const int section = SectionForPosition(p->GetPositionGroup());
    // The player's own status is set along with the record, because an arrangement beyond the
    // limits is not applied below and the roster would not set it. In list 0 it is the section of
    // his position, or 0 when that is no depth section.
    p->SetRosterStatus((uint8_t)(list == 0 ? (section < kSectionReserves ? section : 0) : list == 1 ? kSectionReserves : kSectionInactive));
  }
  if (CRequester* r = chained(kRosterMove)) {
    r->Hide();
    ZoomCloseRequester(r, kScreenWidth / 2, kScreenHeight / 2, 3);
  }
  showCounts();
  // Only a legal record reaches the roster. An illegal one stays in the record, so the user can
  // pass through it on the way to a legal one, say by moving a thirteenth player to the reserves
  // before taking another out.
  if (layout().IsLegal(state.roster)) layout().Apply(state.roster);
  sortAndWrite();
  DrawAllRequesters(nullptr, 1);
}

void MainDoubleClick(int, int, int, unsigned) {
  stepWithLastClicked();
  if (state.busy) return;
  RosPlayer* p = selectedPlayer(false);
  // An open place has nothing to edit. The check comes before busy is set, as nothing would clear
  // the flag again if the editor did not open.
  if (!p || p->GetId() == 0 || !RosterScreenPlayerEditor) return;
  state.busy = true;
  if (CRequester* h = chained(kRosterHeader)) h->Hide();
  if (CRequester* l = chained(kRosterLists)) {
    show(l, kRosterDepthList, false);
    show(l, kDepthCaption, false);
    l->Hide();
  }
  RosterScreenPlayerEditor(p);
}

void InjuredDoubleClick(int, int, int, unsigned) { InjuredAction(); }

void InjuredAction() {
  stepWithLastClicked();
  if (state.busy || !humanRun() || !state.roster) return;
  RosPlayer* p = selectedPlayer(true);
  if (!p || p->GetId() == 0) return;
  // From kSectionInjured on the player is on injured reserve and the action brings him back; below
  // it, the action puts him there.
  if (p->GetRosterStatus() >= kSectionInjured) {
    RosPlayer* slot = nullptr;
    if (seasonUnderWay()) {
      showNotice("TEXT5", nullptr);
    } else if (p->GetPositionGroup() == -1 || !(slot = state.roster->FindOpenSlot(p))) {
      // No group, or no open place of any kind: nowhere to put him.
      showNotice("NOROSTER", nullptr);
    } else {
      state.roster->SwapPlayers(p, slot);
      rebuildLayout();
      showView();
    }
    return;
  }
  // Three conditions must hold, and the first that fails names its notice: the season is under
  // way, the player is out long enough, and no pending trade includes him.
  if (!seasonUnderWay()) {
    showNotice("TEXT2", nullptr);
  } else if (!p->IsOutLong()) {
    showNotice("TEXT3", nullptr);
  } else if (inPendingTrade(p->GetId())) {
    showNotice("TEXT4", nullptr);
  } else {
    askQuestion("IRESERVE", p->GetId(), injuredReserveAsked, forgetAsked);
  }
}

void NoticeHandler(int16_t gadget) {
  if (gadget == 0) return;
  void (*next)() = state.noticeNext;
  // The step is taken and cleared before it runs, and the panel is closed first, because the step
  // may itself show a notice in the same requester.
  state.noticeNext = nullptr;
  closePanel(kRosterNotice);
  if (next) next();
}

void QuestionHandler(int16_t gadget) {
  if (gadget != kYes && gadget != kNo) return;
  void (*next)() = gadget == kYes ? state.yesNext : state.noNext;
  // Both steps are cleared before the chosen one runs. A yes to injured reserve can lead on to a
  // notice, so the question has to be closed by then.
  state.yesNext = state.noNext = nullptr;
  closePanel(kRosterQuestion);
  if (next) next();
}

void UnsavedHandler(int16_t gadget) {
  if (gadget == 0) return;
  if (CRequester* r = chained(kRosterUnsaved)) r->Hide();
  DrawAllRequesters(nullptr, 1);
  if (gadget == kUnsavedSave) {
    // A refused save has already opened the limits panel and dropped the target, so the user
    // stays. The same handler serves the team chooser, where no target is set and openTarget does
    // nothing.
    if (save()) openTarget();
  } else if (gadget == kUnsavedDiscard) {
    discard();
    openTarget();
  } else {
    state.target = nullptr;
  }
}

void LimitsHandler(int16_t gadget) {
  if (gadget != kLimitsStay && gadget != kLimitsDiscard) return;
  if (CRequester* r = chained(kRosterLimits)) r->Hide();
  DrawAllRequesters(nullptr, 1);
  if (gadget == kLimitsStay) {
    // Staying gives up the way out but keeps the illegal arrangement in the record for the user to
    // put right.
    state.target = nullptr;
    return;
  }
  discard();
  layout().Apply(state.roster);
  // A target is set when the panel came up on the way out, and the rest of that way follows. After
  // a refused save there is none, and the user remains on the screen with the saved arrangement.
  if (state.target) leaveAfterLimits();
}

}  // namespace rosterscreen
