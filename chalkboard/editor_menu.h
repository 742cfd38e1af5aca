// The editor's menu (menu 131 on the main window), its commands and the
// greying and check marks the updater keeps on it.
#pragma once

#include <vector>

#include "platform/win.h"

constexpr int kEditorMenuId = 131;
// "Display Mode" has no command id: the fifth item of the "Game Plan" popup.
constexpr int kGamePlanPopup = 1, kDisplayModeItem = 4;

// Menu 131 while the module runs; null before and after.
extern HMENU EditorMenu;
// Loads menu 131 and sets it on the main window.
void LoadEditorMenu();
// Takes the menu off the main window and frees it (after the loop).
void RemoveEditorMenu();

// The windows the greying looks at, kept by the screens that open them:
// the game plan editor's "Game Plan Plays", "Special Plays" and "Play
// Types" windows and its Load Play window, the coaching profile editor and
// the PAT editor.
struct EditorWindow {
  bool exists = false;
  bool hidden = false;
};
struct EditorWindowState {
  EditorWindow planPlays, specialPlays, playTypes, planLoadPlay, profileEditor, patEditor;
  int planDisplayMode = 0;  // 0-4
};
extern EditorWindowState EditorWindows;

// What the greying is decided on.
struct MenuInputs {
  bool offencePlayers = false;
  bool defencePlayers = false;
  bool currentPlayers = false;  // the play shown has players
  bool planLoaded = false;
  bool profileLoaded = false;
  bool profileNamesSlots = false;  // loaded and naming plan slots
  EditorWindowState windows;
};
MenuInputs CurrentMenuInputs();

struct MenuGrey {
  UINT id;  // a command id, or the position of "Display Mode"
  bool byPosition;
  bool greyed;
};
// Every item the updater greys or enables, in menu order.
std::vector<MenuGrey> MenuGreying(const MenuInputs& in);
// The items that carry a check mark, one of each group.
std::vector<UINT> MenuChecks();
