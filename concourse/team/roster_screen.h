// The team roster screen (requester 550): the current team's roster as
// sortable lists with ratings by unit and position, the depth order, the
// moves between the active, reserve and injured lists checked against the
// roster limits before they reach the roster, releases to the free agents,
// injured reserve, the save question on the way out and the printout.
#pragma once

#include <cstdint>

#include "io/lists.h"

class CRequester;
class RosPlayer;
class Roster;
class RosterLayout;
class TeamNews;

constexpr int kRosterFrame = 550, kRosterHeader = 509, kRosterLists = 511, kRosterViewChooser = 513,
              kRosterPositionChooser = 514, kRosterTeamChooser = 813, kRosterInjured = 515, kRosterMove = 516,
              kRosterNotice = 512, kRosterQuestion = 518, kRosterUnsaved = 519, kRosterLimits = 592,
              kRosterJump = 553;
// Gadgets of 511 and 515.
constexpr int kRosterRelease = 17, kRosterSave = 18, kRosterDiscard = 19, kRosterPrint = 20, kRosterDepthList = 149;
constexpr int kInjuredSave = 12, kInjuredDiscard = 13, kInjuredPrint = 14;
constexpr int kRosterRowBytes = 66, kInjuryTexts = 33;
constexpr const char* kRosterNoticeArchive = "T_ROSTER";

void RosterScreen();
// The player editor's way back: changed is non-zero when it changed him.
void RosterScreenReturn(int changed);
// The player editor a double click on a row opens (a test may put its own
// in its place); with none the double click does nothing.
extern void (*RosterScreenPlayerEditor)(RosPlayer* player);
// The screen's state let go as the module ends (the layout record and the
// injury texts); the next entry starts afresh.
void FreeRosterScreen();

// ---- what the screen shows --------------------------------------------------------------

int RosterScreenView();
bool RosterScreenChanged();
Roster* RosterScreenRoster();
RosterLayout& RosterScreenLayout();
GenList<RosPlayer>* RosterScreenPlayers();
// The 66-byte row text of a row of the view, null past the rows.
const char* RosterScreenRow(int row);
// The view's labels on the header.
const char* RosterViewLabel(int view);
const char* RosterPositionLabel(int view);
// The players of the view from the roster, open slots only in the
// single-position views (the list is emptied first).
void CollectRosterView(Roster* roster, int view, GenList<RosPlayer>* list);
// The sort key: the injured view 5; with any rating toggle 11 in the "All"
// views and 9 in the others; else the first selected button of
// {5 number, 4 position, 6 name, 7 injury, 78 status} (buttons in that
// order) gives 2, 10, 1, 5 or 0; none 10.
int RosterSortKey(int view, bool anyToggle, const bool buttons[5]);
// One row text: the main lists' or the injured list's fields at their
// offsets; injuries are the 33 descriptions (entries may be null).
void FormatRosterRow(char row[kRosterRowBytes], RosPlayer* player, Roster* roster, const RosterLayout* layout,
                     bool injuredList, char* const* injuries);
// Colour of a count of a layout list: 255 within the limit (list 0:
// exactly 34), else 249.
int RosterCountColour(int list, int count);
// The printout into the screen's report page, without printing it.
bool BuildRosterReport();

namespace rosterscreen {
void FrameHandler(int16_t gadget);
void JumpHandler(int16_t gadget);
void HeaderHandler(int16_t gadget);
void ChooserHandler(int16_t gadget);
void ListsHandler(int16_t gadget);
void InjuredHandler(int16_t gadget);
void MoveHandler(int16_t gadget);
void NoticeHandler(int16_t gadget);
void QuestionHandler(int16_t gadget);
void UnsavedHandler(int16_t gadget);
void LimitsHandler(int16_t gadget);
// The list's right click and double clicks.
void RightClicked();
void MainDoubleClick(int, int, int, unsigned);
void InjuredDoubleClick(int, int, int, unsigned);
// What a double click on the injured list does.
void InjuredAction();
}  // namespace rosterscreen
