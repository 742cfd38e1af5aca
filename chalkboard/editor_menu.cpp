// Menu 131 on the main window, the commands it and the main screen send,
// and the updater that greys and checks its items after each of them.
#include "editor_menu.h"

#include <algorithm>


#include "editor.h"
#include "file_chooser.h"
#include "vosk/host/host.h"
#include "logic_menus.h"
#include "plan_windows.h"
#include "play_files.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "practice.h"
#include "profile_editor.h"
#include "profile_screen.h"
#include "ui/requester.h"
#include "wizard.h"

// Keeps the main window's menu in step with the loaded plays, plan and profile, and carries out
// the commands sent to it. EditorCommand switches on the id, runs the action and, once both plays
// exist, ends in UpdateEditorMenu. The updater takes a snapshot with CurrentMenuInputs, lets
// MenuGreying turn it into rows without touching a window, and writes those rows to EditorMenu. It
// then marks one item per group from MenuChecks. EditorWindows is shared with the screens that
// open the windows, so the greying is only as current as its flags.
HMENU EditorMenu;
EditorWindowState EditorWindows;

namespace {

// Menu 131's command ids in menu order ("Display Mode" between 40024 and
// 40037 has none).
constexpr UINT kMenuIds[] = {1028,  1029,  1031,  1030,  40052, 1036,  40054, 40053, 1034,  1,     40045, 40046,
                             40043, 40044, 40056, 40057, 40024, 40037, 40038, 40039, 40040, 40041, 40042, 40047,
                             40048, 40028, 40029, 40030, 40031, 40032, 40051, 40049, 40050, 40010, 40011, 40012,
                             40013, 40014, 40015, 40016, 40017, 40018, 40019, 40002, 40020};

void redraw() {
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

// Phase 0 gives chainShown 14 and phase 1 gives 15. MenuChecks tests that value to choose between
// 40002 and 40020, so the two variables have to change together.
void showChain(int phase) {
  CurrentPhase = phase;
  chainShown = 14 + phase;
  ShowCurrentSide();
  redraw();
}

// Modes 1 and 2 point TargetPlay at that side's play; mode 0 leaves it as it was.
void showFormations(int mode) {
  ViewMode = mode;
  if (mode == 1) TargetPlay = OffensePlay;
  if (mode == 2) TargetPlay = DefensePlay;
  redraw();
}

// A null play and a play without players count alike, so the greying needs no null test of its
// own.
bool hasPlayers(const Play* p) { return p && p->playerCount > 0; }

// The plan window of the display mode: 0-2 the plays, 3 the special plays,
// 4 the play types.
const EditorWindow& windowOfMode(const EditorWindowState& w) {
  // A mode below 0 would fall to the plays and one above 4 to the play types, so some window is
  // returned for any value.
  return w.planDisplayMode <= 2 ? w.planPlays : w.planDisplayMode == 3 ? w.specialPlays : w.playTypes;
}

// Mode 2 tells the mouse code that the plan editor has the screen, and presses on the field are
// ignored while it lasts.
void openPlanEditorAfter() {
  ShowLoadedNames();
  editorMode = 2;
  OpenPlanEditor();
  RefreshPlanTexts();
  PlanWindowsRedraw();
}

void runPlanInfo() {
  // GDI mode is left only if it was entered here; otherwise a caller that already held it would
  // lose it when the dialog closes.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kPlanInfoDialog), hwndApp, PlanInfoDialogProc, 0);
  if (!held) LeaveGDIMode();
}

void checkGroup(HMENU menu, const std::vector<UINT>& group, UINT on) {
  // Clears the rest of the group while marking one item, so no two stay checked. An id outside the
  // group would clear them all.
  for (UINT id : group) CheckMenuItem(menu, id, MF_BYCOMMAND | (id == on ? MF_CHECKED : 0));
}

}  // namespace

// ---- the menu on the window --------------------------------------------------------------

void LoadEditorMenu() {
  // If loading fails the handle stays null, the window keeps what it had, and UpdateEditorMenu
  // skips the greying.
  EditorMenu = LoadMenuA(nullptr, MAKEINTRESOURCEA(kEditorMenuId));
  if (EditorMenu) SetMenu(hwndApp, EditorMenu);
}

void RemoveEditorMenu() {
  if (!EditorMenu) return;
  // The menu comes off the window before it is destroyed, so the window is not left with a dead
  // handle. Nulling EditorMenu makes a second call do nothing.
  SetMenu(hwndApp, nullptr);
  DestroyMenu(EditorMenu);
  EditorMenu = nullptr;
}

// ---- greying and checks -------------------------------------------------------------------

MenuInputs CurrentMenuInputs() {
  MenuInputs in;
  in.offencePlayers = hasPlayers(OffensePlay);
  in.defencePlayers = hasPlayers(DefensePlay);
  in.currentPlayers = hasPlayers(ActivePlay);
  in.planLoaded = EditorPlan && EditorPlan->loaded;
  in.profileLoaded = EditorProfile && EditorProfile->loaded;
  // profileLoaded is true only for a non-null profile, so testing it first guards the read of
  // specificPlays.
  in.profileNamesSlots = in.profileLoaded && EditorProfile->specificPlays > 0;
  in.windows = EditorWindows;
  return in;
}

// Works from its argument alone, which lets a test feed it any state. An id that no branch names,
// such as 1036, still gets a row and stays enabled. The 45 ids and the "Display Mode" row make 46
// rows.
std::vector<MenuGrey> MenuGreying(const MenuInputs& in) {
  const bool playLoaded = in.offencePlayers || in.defencePlayers;
  const EditorWindowState& w = in.windows;
  std::vector<MenuGrey> out;
  for (UINT id : kMenuIds) {
    bool greyed = false;
    // The two "show windows" items need something to bring back. 40049 is enabled when the window
    // of the current display mode exists and is hidden: with mode 3, a hidden special plays window
    // counts and a hidden plays window does not. 40050 is enabled when either the profile or the
    // PAT editor is hidden. 40030 and 40031 work the other way and are greyed while their own
    // editor is visible.
    if (id == 40052)
      greyed = !in.currentPlayers || !in.planLoaded;
    else if (id == 1028)
      greyed = w.planLoadPlay.exists;
    else if (id == 1029 || id == 1030 || id == 1031)
      greyed = !playLoaded;
    else if (id == 1034)
      greyed = !in.offencePlayers;
    else if (id == 40024 || id == 40042 || (id >= 40037 && id <= 40039))
      greyed = !in.planLoaded;
    else if (id == 40040)
      greyed = !in.planLoaded && !in.profileLoaded;
    else if (id == 40041)
      greyed = !in.profileLoaded;
    else if (id == 40049)
      greyed = !in.planLoaded || !windowOfMode(w).exists || !windowOfMode(w).hidden;
    else if (id == 40029)
      greyed = !in.profileLoaded;
    else if (id == 40028)
      greyed = !in.profileNamesSlots;
    else if (id == 40032)
      greyed = !in.profileLoaded;
    else if (id == 40030)
      greyed = !in.profileLoaded || (w.profileEditor.exists && !w.profileEditor.hidden);
    else if (id == 40031)
      greyed = !in.profileLoaded || (w.patEditor.exists && !w.patEditor.hidden);
    else if (id == 40050)
      greyed = !in.profileLoaded || !((w.profileEditor.exists && w.profileEditor.hidden) ||
                                      (w.patEditor.exists && w.patEditor.hidden));
    out.push_back({id, false, greyed});
    // "Display Mode" follows 40024 and is addressed by its place, having no id. A hidden window
    // counts as open here, since only the exists flags are read; the PAT editor and the Load Play
    // window do not count.
    if (id == 40024) {
      const bool editorOpen = w.planPlays.exists || w.specialPlays.exists || w.playTypes.exists || w.profileEditor.exists;
      out.push_back({(UINT)kDisplayModeItem, true, !(in.planLoaded || in.profileLoaded) || !editorOpen});
    }
  }
  return out;
}

// The order of the entries matters: UpdateEditorMenu pairs on[0] to on[5] with its groups by
// index.
std::vector<UINT> MenuChecks() {
  std::vector<UINT> on;
  on.push_back(Config.yardLines ? 40010 : 40011);
  on.push_back(LabelMode == 1 ? 40012 : LabelMode == 2 ? 40014 : 40013);
  on.push_back(ShowAllLogic ? 40015 : 40016);
  on.push_back(ViewMode == 1 ? 40018 : ViewMode == 2 ? 40019 : 40017);
  on.push_back(chainShown == 14 ? 40002 : 40020);
  // The clamp keeps the id inside the group, so a DisplayMode of 7 marks 40041 and -1 marks 40037.
  on.push_back((UINT)(40037 + std::clamp<int>(DisplayMode, 0, 4)));
  return on;
}

void UpdateEditorMenu() {
  if (!OffensePlay || !DefensePlay) return;
  if (EditorMenu) {
    // A position counts within one popup, so the "Display Mode" row needs the submenu's handle.
    // The other rows go by command id, which Windows also finds in submenus.
    HMENU plan = GetSubMenu(EditorMenu, kGamePlanPopup);
    for (const MenuGrey& g : MenuGreying(CurrentMenuInputs())) {
      const UINT state = g.greyed ? MF_GRAYED : MF_ENABLED;
      if (g.byPosition)
        EnableMenuItem(plan, g.id, MF_BYPOSITION | state);
      else
        EnableMenuItem(EditorMenu, g.id, MF_BYCOMMAND | state);
    }
  }
  // Runs even without a menu, so TargetPlay follows the viewed side if a command has exchanged the
  // play pointers.
  if (ViewMode == 1) TargetPlay = OffensePlay;
  if (ViewMode == 2) TargetPlay = DefensePlay;
  HMENU shown = GetMenu(hwndApp);
  if (!shown) return;
  const std::vector<UINT> on = MenuChecks();
  checkGroup(shown, {40010, 40011}, on[0]);
  checkGroup(shown, {40012, 40013, 40014}, on[1]);
  checkGroup(shown, {40015, 40016}, on[2]);
  checkGroup(shown, {40017, 40018, 40019}, on[3]);
  checkGroup(shown, {40002, 40020}, on[4]);
  checkGroup(shown, {40037, 40038, 40039, 40040, 40041}, on[5]);
}

// Derives chainShown from CurrentPhase again and touches that one group, so it corrects a stale
// value: phase 0 with chainShown 15 becomes 14 and 40002 is checked.
void CheckViewMenuItems() {
  chainShown = 14 + CurrentPhase;
  if (HMENU shown = GetMenu(hwndApp)) checkGroup(shown, {40002, 40020}, CurrentPhase ? 40020 : 40002);
}

// ---- commands ---------------------------------------------------------------------------

void EditorCommand(int id) {
  switch (id) {
    case 1:
      // Posted, not sent, so this command finishes before the window handles the close.
      PostMessageA(hwndApp, WM_CLOSE, 1, 0);
      break;
    case 1028:
      if (RunLoadPlayDialog(0)) ShowLoadedNames();
      UpdateFieldRect();
      redraw();
      break;
    case 1029:
      if (RunSavePlayDialog()) ShowLoadedNames();
      UpdateFieldRect();
      break;
    case 40052:
      AddPlayToGamePlan();
      ShowLoadedNames();
      UpdateFieldRect();
      redraw();
      break;
    case 1030:
      DoErasePlay();
      break;
    case 1031:
      FlipCommand();
      break;
    case 1034:
      PracticeCommand();
      break;
    case 1036:
      PrintCommand();
      break;
    case 40024:
      SaveEditorPlan();
      ShowLoadedNames();
      redraw();
      break;
    case 40029:
      SaveEditorProfile();
      ShowLoadedNames();
      redraw();
      break;
    case 40045:
    case 40046:
      OpenFileChooser(kLoadPlan, (int16_t)(id - 40045));
      // The plan editor opens only after a load; a chooser that loaded nothing just leads to a
      // redraw.
      if (chooserLoaded == 1) openPlanEditorAfter();
      redraw();
      break;
    case 40037:
    case 40038:
    case 40039:
    case 40040:
    case 40041:
      // The five ids map to display modes 0 to 4, so 40040 asks for mode 3, the special plays.
      ShowPlanEditorWindows(id - 40037);
      break;
    case 40042:
      runPlanInfo();
      redraw();
      // redraw() invalidates without erasing; this second call asks for the background to be
      // erased as well.
      InvalidateRect(hwndApp, nullptr, TRUE);
      break;
    case 40043:
    case 40044:
      if (NewPlan(id == 40043 ? 1 : 0)) openPlanEditorAfter();
      break;
    case 40049:
      for (HWND w : {PlanWindows.plays, PlanWindows.special, PlanWindows.types})
        if (w) ShowWindow(w, SW_SHOW);
      break;
    case 40056:
    case 40057: {
      const int side = id == 40056 ? 1 : 0;
      // If no new plan was made, the break skips the dialog but still reaches the menu update
      // below the switch.
      if (!NewPlan(side)) break;
      if (RunQuickPlanDialog(side)) {
        editorMode = 2;
        if (!PlanWindows.plays && !PlanWindows.special && !PlanWindows.types) OpenPlanEditor();
      } else {
        // NewPlan has already run by now, so giving up the dialog must empty the plan it left.
        CurrentPlan().Clear();
      }
      ShowLoadedNames();
      RefreshPlanTexts();
      PlanWindowsRedraw();
      break;
    }
    case 40047:
    case 40048:
      OpenFileChooser(kLoadProfile, (int16_t)(id - 40047));
      if (chooserLoaded == 1) {
        if (CloseProfileWindows) CloseProfileWindows();
        // The profile screen, when up, shows the new profile: the old one's
        // undo copy must not be put back into it.
        ProfileScreenAfterOtherLoad();
        ShowLoadedNames();
        // Display modes 0 to 2 need a loaded plan, so a profile on its own switches to mode 4,
        // whose item needs just the profile.
        if (!EditorPlan || !EditorPlan->loaded) EditorWindows.planDisplayMode = DisplayMode = 4;
      }
      redraw();
      break;
    case 40002:
      showChain(0);
      break;
    case 40028:
      GeneralizeProfileCommand(false);
      redraw();
      break;
    case 40030:
      editorMode = 3;
      OpenProfileDialog();
      redraw();
      break;
    case 40031:
      editorMode = 4;
      OpenPatDialog();
      redraw();
      break;
    case 40032:
      RunSubsDialog();
      break;
    case 40050:
      ShowProfileWindows();
      break;
    case 40020:
      showChain(1);
      break;
    case 40010:
    case 40011:
      Config.yardLines = id == 40010 ? 1 : 0;
      CopyFieldPicture();
      redraw();
      break;
    case 40012:
    case 40013:
    case 40014:
      // The ids do not run in the order of the values: 40013 is 0, 40012 is 1 and 40014 is 2.
      // MenuChecks holds the reverse mapping and must change with this one.
      LabelMode = id == 40012 ? 1 : id == 40013 ? 0 : 2;
      redraw();
      break;
    case 40015:
    case 40016:
      ShowAllLogic = id == 40015;
      redraw();
      break;
    case 40017:
    case 40018:
    case 40019:
      showFormations(id - 40017);
      break;
    case 40053:
    case 40054:
      PlayWizardCommand(id == 40054);
      UpdateFieldRect();
      redraw();
      break;
    default:
      // The logic popup's commands; 40051 "Play Editor Script" does
      // nothing.
      if (id == kShownChainCommand)
        SwitchShownChain();
      else if (IsLogicPopupCommand(id))
        LogicPopupCommand(id);
      break;
  }
  if (OffensePlay && DefensePlay) UpdateEditorMenu();
}
