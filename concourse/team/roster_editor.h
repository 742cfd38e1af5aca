// The team roster editor of the team office: one team's roster by units
// (a position group, the offence or the defence, the injured list, or the
// whole roster as its active, reserve and injured lists), the player form
// on a picked row, depth moves, the roster arrangement through a layout
// record, and the step flows for injured reserve, releases and trade
// offers. Changes stay in memory until the user leaves and keeps them.
#pragma once

#include <cstdint>

#include "frontframe/screen_routines.h"
#include "io/lists.h"

class CRequester;
class ListScroller;
class RosPlayer;
class Roster;
class RosterLayout;
class Team;

// The list screens, their popups and the flows' requesters. The roster
// view and the wanted-position popup carry numbers of their own (161 and
// 168): 51 is the password entry and 68 the draft profile editor.
constexpr int kEditorInjured = 20, kEditorUnit = 22, kEditorRosterView = 161, kEditorViews = 58,
              kEditorIllegal = 145;
constexpr int kEditorForm = 83, kEditorNumberRefused = 60;
constexpr int kFlowMessage = 66, kFlowMakeRoom = 71, kFlowQuestion = 67, kFlowTradePlayers = 73,
              kFlowWanted = 168, kFlowNoOffers = 103, kFlowOffers = 74, kFlowConfirm = 69, kFlowResult = 92;

// Gadgets of the list screens.
constexpr int kEdViews = 2, kEdPrint = 5, kEdLeave = 6, kEdCity = 11, kEdTitle = 27, kEdFrame = 31;
constexpr int kEdFirstColumn = 44, kEdNameColumn = 63, kEdKindColumn = 84, kEdDescriptionColumn = 85;
constexpr int kEdToggleFirst = 69, kEdToggleLast = 76;
constexpr int kEdUp = 78, kEdDown = 80, kEdSlider = 82;
constexpr int kEdMoveMode = 96, kEdSelectMode = 100, kEdMoveLabel = 98, kEdSelectLabel = 102;
constexpr int kEdTrade = 105, kEdSaveFinish = 106, kEdNoFlowCaption = 108, kEdSort = 116, kEdRelease = 117;
constexpr int kEdCountFirst = 119;
// The columns in their order: 44-55, 62, 63, 84, 85.
constexpr int kEditorColumns = 16;
extern const int16_t kEditorColumnIds[kEditorColumns];
constexpr int kEditorRows = 14, kEditorListCapacity = 63;

// Units of a side.
constexpr int kUnitRosterView = 10, kUnitInjured = 11, kUnitOffence = 13, kUnitDefence = 14;

// The flows that may run.
enum class RosterFlow { kNone, kInjuredReserve, kRelease, kTrade };

struct RosterEditorSide {
  Team* team = nullptr;
  Roster* roster = nullptr;
  RosPlayer* players[3] = {nullptr, nullptr, nullptr};
  int32_t values[3] = {kUnitOffence, -1, -1};
};

struct RosterEditorState {
  RosterEditorSide sides[2];
  RosterEditorSide* current = nullptr;
  StepSequence steps;
  RosterFlow flow = RosterFlow::kNone;
  GenList<RosPlayer>* list = nullptr;
  RosPlayer** rows = nullptr;
  int rowCount = 0;
  int capacity = kEditorListCapacity;
  ListScroller* scroller = nullptr;
  RosterLayout* layout = nullptr;
  char* injuries[33] = {};
  bool injuriesLoaded = false;
  bool editingAllowed = false, pickingAllowed = false;
  int mode = 1;
  bool rosterChanged = false, playersChanged = false;
  int viewsFrom = 0;
  int shown = 0;
  int lastPick = -1;
  uint16_t* pendingA = nullptr;
  uint16_t* pendingB = nullptr;
};

// The editor on the team with its two pending trade lists.
void TeamRosterEditor(Team* team, uint16_t* pendingA, uint16_t* pendingB);
// Everything the editor and its flows hold let go, as the module ends.
void FreeRosterEditor();

namespace rostereditor {

RosterEditorState& State();
// The requester of the number in the chain (the head too), null when none.
CRequester* ChainedRequester(int number);
void ShowGadget(CRequester* r, int number, bool on);
// The list screen of the current side and unit, built afresh.
void BuildListScreen();
// The players of a unit from the roster (the list emptied first); the
// unit table's collections, open slots only in units 0-8.
void CollectUnitPlayers(Roster* roster, int unit, GenList<RosPlayer>* list);
// The requester of a unit's list: 161, 20 or 22.
int UnitRequester(int unit);
// The text of a column's cell for a player (null: an open slot).
const char* ColumnText(int column, RosPlayer* player);
// Editing allowed: the team's password and no suspended game this week.
bool EditingAllowed(Team* team);
// The flows' gadgets offered (105, 106, 117) and the trade's (105).
bool FlowsOffered(bool editing);
bool TradeOffered();
// The roster view settled: a legal layout applied (true), else popup 145.
bool SettleRosterView();
// The editor's list work ended without saving: the roster block and the
// players read back as the files hold them, both flags cleared.
void DropUnsavedChanges();
// Steps 4-8 of a build over the current list on a list screen: columns
// sized and made row lists, the frame lengthened, the scroller reset.
void PresentColumns(CRequester* r, int unit);
// The list's rows rebuilt from the list.
void RebuildRows();
// The player of a window row of the list, null past the rows.
RosPlayer* RowPlayer(int windowRow);
// The window row last picked in the columns, -1 for none.
int PickedRow(CRequester* r);
RosterLayout& Layout();
void FreeInjuries();
void LoadInjuries();
void ListHandler(int16_t gadget);
void ViewsHandler(int16_t gadget);
void IllegalHandler(int16_t gadget);
void LeaveEditor();
void SaveAndFinish();
void SaveQuestionAnswered(int answer);
void FreeListWork();
// The editor's state as a fresh load has it.
void ResetEditor();
const char* RowText(int16_t list, int16_t row);

}  // namespace rostereditor
