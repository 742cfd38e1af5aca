// The logic popup menu of a player's logic box: the sixteen command tables,
// the choice of table by the player's kind and the phase, the greying
// rules, and what each command does to the selected box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

class Play;
struct LogicBox;

constexpr uint16_t kMenuSeparator = 65535;
constexpr int kFirstLogicMenuId = 121, kLastLogicMenuId = 218;
constexpr int kShownChainCommand = 102;

// One entry of a command table: a submenu header has menuId 0 and its
// items follow up to an entry with menuId -1; a separator is command 65535
// with menuId -1; command 0 ends the table.
struct LogicMenuEntry {
  uint16_t command;
  int16_t menuId;
  const char* text;
};

// Table kind x 2 + phase: 16 tables.
const LogicMenuEntry* LogicMenuTable(int table);

// 0 offensive line, 1 quarterback, 2 backs and receivers, 3 defensive line,
// 4 linebackers and defensive backs, 5 kicker and punter; 6 and 7 the
// defensive and offensive sides of a special-teams play. -1 for a code
// outside the table.
int LogicPlayerKind(const Play& play, int player);
int LogicTableFor(const Play& play, int player, int phase);

// An item of the built menu as it is shown.
struct LogicMenuItem {
  uint16_t command;
  int16_t menuId;  // 0 a submenu header
  std::string text;
  int depth;  // 1 inside a submenu
  bool separator;
  bool greyed;
};

// The items of the box's table with the greying rules applied; the play
// and phase tell the player's kind and the snapper.
std::vector<LogicMenuItem> LogicMenuItems(const Play& play, const LogicBox& box, int phase);

// True when the box takes no more commands but the attitude items.
bool LogicBoxFinished(const LogicBox& box, int phase);

// ---- the editor's popup ----

void ShowLogicPopup(LogicBox* box, int x, int y);
void BuildLogicPopupMenu(LogicBox* box);
// The box's working copy: an edit begun on it (the edit of another box
// ended, keeping its changes).
LogicBox* BeginLogicEdit(LogicBox* box);
bool LogicPopupExists();
// Shows the built popup at a screen point and carries out its choice.
void TrackLogicPopup(int screenX, int screenY);
void RefreshSelectedLogic();
void RunLogicMenuCommand(int menuId);
void DestroyLogicPopup();

// For the editor's command dispatch: 102 and the popup's ids.
bool IsLogicPopupCommand(int id);
// The popup id's whole command row: the action, the refresh, the edit
// finished when no mode waits for the mouse, the redraw.
void LogicPopupCommand(int id);
// Command 102: the other phase's chains are shown, the current player's
// first box of them selected.
void SwitchShownChain();

// Installs the logic steps into the mouse dispatch (start-up).
void InstallLogicEditing();

// The message the last refused command gave ("" for none); tests read it.
extern std::string LastLogicMessage;
// Opens the substitution dialog for the current slot (tests put another
// step here).
extern void (*LogicSubstitute)();
