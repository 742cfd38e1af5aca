// The player lists the team screens share: one module list of up to 63
// players (not owned) shown as thirteen column lists, collected by position
// group or injury from the current roster and sorted by the screen's order
// buttons.
#pragma once

#include <cstdint>

#include "io/lists.h"

class CRequester;
class RosPlayer;
class Roster;

constexpr int kPlayerColumns = 13;
constexpr int kPlayerListCapacity = 63;
// Column order: position with depth, number, name, injury, years, then the
// ratings speed, acceleration, agility, strength, hands, endurance,
// intelligence, discipline. The rating numbers of columns 5-12:
extern const int kPlayerColumnRatings[8];
extern const char* const kPlayerColumnCaptions[kPlayerColumns];
constexpr int kPlayerColumnFont = 1, kPlayerColumnSelected = 255, kPlayerColumnColour = 251;

// The list views: 10-15 offence (all, QB, RB, receivers, line, kicker),
// 20-24 defence (all, line, linebackers, backs, punter), 50 injured.
constexpr int kViewOffence = 10, kViewDefence = 20, kViewInjured = 50;
inline bool IsOffenceView(int view) { return view < 19; }
inline bool IsDefenceView(int view) { return view >= 19 && view < 30; }
// The position codes a view collects, in order, ending with -1 (the
// injured view collects none: it takes the injured).
const int32_t* ViewPositionCodes(int view);

GenList<RosPlayer>* ModulePlayerList();
// The roster the module list is collected from and sorted on.
void SetPlayerListRoster(Roster* roster);
Roster* PlayerListRoster();
// The roster holding the player: the list's roster, else the loaded
// roster of a current league's team that has him; null when none does.
Roster* RosterHoldingPlayer(RosPlayer* player);

// One cell's text; depth and number from the holder (none without one).
// The text stays valid until the next call for the same column.
const char* PlayerColumnText(RosPlayer* player, int column, Roster* holder);

// A screen's order buttons: eight rating buttons over columns 5-12, then
// four plain buttons in the roles number, group and rating, name, injury.
struct PlayerSortButtons {
  int16_t rating[8];
  int16_t plain[4];
};
// The sort key for the view and the selected buttons; the weight entry
// gets 1 in the nibble of each selected rating button, 0 elsewhere.
int PlayerSortKey(int view, const bool rating[8], const bool plain[4], uint8_t weights[4]);

// Font, row text, colours and the double-click action for the columns;
// their rows are players.
void SetUpPlayerColumns(CRequester* requester, const int16_t columns[kPlayerColumns],
                        void (*doubleClick)(int, int, int, unsigned));
// Every column reset, then one row per player of the module list.
void ShowPlayerListRows(CRequester* requester, const int16_t columns[kPlayerColumns]);
// Sorts the module list on the list's roster by the buttons' selected
// states (the view decides the injured and the grouped keys) and shows it.
void SortPlayerList(CRequester* requester, const int16_t columns[kPlayerColumns], const PlayerSortButtons& buttons,
                    int view);
// With clear set the module list is emptied first; the roster's players of
// the position or group from their depth section, the reserves, the
// inactive and injured reserve are added; then sorted and shown.
void CollectPositionPlayers(CRequester* requester, int32_t code, const int16_t columns[kPlayerColumns],
                            const PlayerSortButtons& buttons, int view, bool clear);
// The same with every player of the roster who is hurt or on injured
// reserve.
void CollectInjuredPlayers(CRequester* requester, const int16_t columns[kPlayerColumns],
                           const PlayerSortButtons& buttons, int view, bool clear);
// The view's players: the injured, or each group of the view in order,
// the list emptied before the first.
void CollectViewPlayers(CRequester* requester, const int16_t columns[kPlayerColumns],
                        const PlayerSortButtons& buttons, int view);
