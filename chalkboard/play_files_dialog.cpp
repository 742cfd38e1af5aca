// The Load Play dialog (template 112) in its three modes, and the same
// template as the Save Play dialog.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "file_list.h"
#include "play_files.h"
#include "plays/wizard_library.h"
#include "wizard.h"
#include "platform/controls.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"

namespace {

// Runs the Load Play and Save Play dialogs over one Win32 template and the shared Browse state.
// The two dialog procedures differ in WM_INITDIALOG alone; other messages go through procedure,
// and control messages on to command. There takeChoice stores a radio button's meaning in Browse,
// and refreshLoad or refreshSave sets the controls from Browse and refills the list. OK enters a
// folder or drive, or else loads, adds or saves the named play. BeginBrowse runs at the start, and
// EndBrowse comes before each EndDialog. dlg describes the one dialog that is up and is reset when
// it ends.
constexpr int kFileTypeIds[3] = {1095, 1052, 1053};
// Position counts in these id arrays: takeChoice stores the group's first value plus the index,
// and check marks the button at value minus first value. Id 1058 is index 1 and so stores
// kSideOffense + 1.
constexpr int kSideIds[2] = {1057, 1058};
constexpr int kPlayTypeIds[3] = {1054, 1055, 1056};
constexpr int kDirectionIds[5] = {1059, 1060, 1061, 1062, 1063};
constexpr int kDistanceIds[3] = {1135, 1136, 1137};
constexpr int kList = 1090, kFileName = 1089, kListTitle = 1139, kDrives = 1598, kPlayName = 1141;
constexpr int kDirectionGroup = 1094, kDistanceGroup = 1134, kPlayTypeGroup = 1150;
// kSaveFrm and kSavePsl here are button ids that hide the save types of the same name, so the
// types are written ::kSaveFrm and ::kSavePsl.
constexpr int kSaveTypeGroup = 1329, kSaveFrm = 1324, kSavePsl = 1325, kSavePlyButton = 1327;
constexpr int kSourceEdit = 1326, kSourceLabel = 1328, kNameOfPlay = 1330, kNameOfPlayLabel = 1331;
constexpr int kPlayNameLabel = 1142, kDrivesLabel = 1143;
// The preview's size: the mini field picture less 9 columns.
constexpr int kPreviewWidth = 115, kPreviewHeight = 124;

struct Dialog {
  HWND wnd = nullptr;
  // 0 loads one play and closes; 1 and 2 add plays to the plan and stay open, 2 for special plays.
  int mode = 0;
  bool saving = false;
  RECT preview{};
};
Dialog dlg;
// The play a Save Play dialog saves without asking which (null: ask).
Play* presetPlay;

void show(HWND d, int id, bool on) {
  if (HWND c = GetDlgItem(d, id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}
void enable(HWND d, int id, bool on) {
  if (HWND c = GetDlgItem(d, id)) EnableWindow(c, on ? TRUE : FALSE);
}
void check(HWND d, const int* ids, int n, int chosen) {
  // An index outside 0 to n - 1 clears the whole group.
  for (int i = 0; i < n; ++i) CheckDlgButton(d, ids[i], i == chosen ? BST_CHECKED : BST_UNCHECKED);
}
int indexOf(const int* ids, int n, int id) {
  for (int i = 0; i < n; ++i)
    if (ids[i] == id) return i;
  return -1;
}

void placePreview(HWND d) {
  const RECT list = DialogControlRect(d, kList);
  RECT client{};
  GetClientRect(d, &client);
  const int room = client.right - list.right;
  // Centres the preview in the space right of the list, or sets it against the list when there is
  // too little room. With the list ending at 300 and a client width of 500, room is 200 and left
  // is 300 + (200 - 115) / 2 = 342.
  const int left = list.right + (room > kPreviewWidth ? (room - kPreviewWidth) / 2 : 0);
  dlg.preview = RECT{left, list.top, left + kPreviewWidth, list.top + kPreviewHeight};
}

bool customList() { return Browse.fileType == kTypeCustom; }

// The selected entry's name (empty when none).
std::string selectedName(HWND d) {
  const LRESULT row = SendDlgItemMessageA(d, kList, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives a negative value with no selection; the row is also the index into the file
  // list.
  if (row < 0 || row >= kFileListSize) return std::string();
  return FileListName((int)row);
}

void preview(HWND d) {
  InvalidateRect(d, &dlg.preview, FALSE);
}

void selectRow(HWND d, int row) {
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the name field and the preview are updated here for
  // selections made by code.
  SendDlgItemMessageA(d, kList, LB_SETCURSEL, (WPARAM)row, 0);
  const std::string name = selectedName(d);
  SetDlgItemTextA(d, kFileName, name.c_str());
  preview(d);
}

void fillList(HWND d) {
  if (customList()) {
    FileListKind = 1;
    BuildFileList();
    char folder[kStartFolderChars + 1] = {0};
    if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
    SetDlgItemTextA(d, kListTitle, folder);
  } else {
    StockPlayList(d, 0, CategoryFromChoices(Browse, false));
  }
  FillFileListBox(d);
  // Each refill goes back to the first row and puts its name in the file name field.
  selectRow(d, 0);
}

// The direction group, relabelled for a defensive pass.
void showDirections(HWND d, bool shown, bool coverage) {
  static const char* const kDirections[5] = {"Goal Line", "Rzzl Dzzl", "Left", "Middle", "Right"};
  static const char* const kCoverage[5] = {"Goal Line", "Rzzl Dzzl", "Long", "Medium", "Short"};
  show(d, kDirectionGroup, shown);
  SetDlgItemTextA(d, kDirectionGroup, coverage ? "Coverage" : "Directions");
  for (int i = 0; i < 5; ++i) {
    show(d, kDirectionIds[i], shown);
    SetDlgItemTextA(d, kDirectionIds[i], coverage ? kCoverage[i] : kDirections[i]);
  }
  // Coverage is counted from kDirGoalLine like direction, so the same five buttons serve both.
  check(d, kDirectionIds, 5, (coverage ? Browse.coverage : Browse.direction) - kDirGoalLine);
}

void showDistance(HWND d, bool shown, int chosen) {
  show(d, kDistanceGroup, shown);
  for (int id : kDistanceIds) show(d, id, shown);
  check(d, kDistanceIds, 3, chosen);
}

// ---- Load ----------------------------------------------------------------------------

void refreshLoad(HWND d) {
  const bool custom = customList(), formation = Browse.fileType == kTypeFormation;
  const bool offense = Browse.side == kSideOffense;
  check(d, kFileTypeIds, 3, Browse.fileType - kTypeFormation);
  check(d, kSideIds, 2, Browse.side - kSideOffense);
  bool special;
  // The same buttons mean Regular and Special for custom files, kept in customKind, and Pass, Run
  // and Special otherwise, kept in playType.
  if (custom) {
    SetDlgItemTextA(d, kPlayTypeIds[0], "Regular");
    SetDlgItemTextA(d, kPlayTypeIds[1], "Special");
    show(d, kPlayTypeIds[2], false);
    check(d, kPlayTypeIds, 3, Browse.customKind - kKindRegular);
    special = Browse.customKind == kKindSpecial;
  } else {
    SetDlgItemTextA(d, kPlayTypeIds[0], "Pass");
    SetDlgItemTextA(d, kPlayTypeIds[1], "Run");
    SetDlgItemTextA(d, kPlayTypeIds[2], "Special");
    show(d, kPlayTypeIds[2], !formation);
    check(d, kPlayTypeIds, 3, Browse.playType - kPlayPass);
    special = Browse.playType == kPlaySpecial;
  }
  show(d, kPlayTypeGroup, !formation);
  show(d, kPlayTypeIds[0], !formation);
  show(d, kPlayTypeIds[1], !formation);
  const bool directions = !formation && !custom && !special;
  const bool pass = Browse.playType == kPlayPass;
  showDirections(d, directions, directions && pass && !offense);
  // Distance applies to an offensive pass from kDirLeft up, not to the directions before it.
  showDistance(d, directions && pass && offense && Browse.direction >= kDirLeft, Browse.loadDistance - kLoadLong);
  show(d, kDrives, custom);
  show(d, kDrivesLabel, custom);
  TargetPlay = offense ? OffensePlay : DefensePlay;
  // Bit 0 marks defence and bit 1 special: a defensive special play gives 1 | 2 = 3.
  PlayCategory = (uint16_t)((offense ? 0 : 1) | (special ? 2 : 0));
  fillList(d);
}

// A folder or a drive of the custom list: entered, and the list refilled.
// True when the name was one.
bool enterListEntry(HWND d, const char* name) {
  if (!customList()) return false;
  const uint8_t kind = FileListAttrib(0, name);
  if (kind != kEntryFolder && kind != kEntryDrive) return false;
  if (kind == kEntryDrive || (name[0] && name[1] == ':')) {
    // 'd' becomes 'D' - 'A' = 3. The root is then set explicitly, so the list starts at the top of
    // the drive.
    change_drive((int16_t)(std::toupper((unsigned char)name[0]) - 'A'));
    SetCurrentDirectoryA("\\");
  } else {
    SetCurrentDirectoryA(name);
  }
  fillList(d);
  return true;
}

void initLoad(HWND d, int mode) {
  // Reset before placePreview, which stores its rectangle in dlg.
  dlg = Dialog{d, mode, false, {}};
  placePreview(d);
  for (int id : {kPlayName, kPlayNameLabel, kSaveTypeGroup, kSaveFrm, kSavePsl, kSavePlyButton, kSourceEdit,
                 kSourceLabel, kNameOfPlay, kNameOfPlayLabel})
    show(d, id, false);
  if (mode == 1 || mode == 2) {
    SetDlgItemTextA(d, IDCANCEL, "Close");
    SetDlgItemTextA(d, IDOK, "Add");
    show(d, kFileTypeIds[0], false);
    Browse.playType = mode == 1 ? kPlayPass : kPlaySpecial;
    Browse.customKind = mode == 1 ? kKindRegular : kKindSpecial;
    if (mode == 2) {
      enable(d, kPlayTypeIds[0], false);
      enable(d, kPlayTypeIds[1], false);
    }
    // The side is fixed by the plan; without a loaded plan it is offence. The other side's button
    // is disabled below.
    const bool offense = !EditorPlan || !EditorPlan->loaded || EditorPlan->offense;
    Browse.side = offense ? kSideOffense : kSideDefense;
    enable(d, kSideIds[offense ? 1 : 0], false);
    const RECT ok = DialogControlRect(d, IDOK);
    RECT w{};
    GetWindowRect(d, &w);
    RECT units{0, 0, 0, 60};
    MapDialogRect(d, &units);
    RECT client{};
    GetClientRect(d, &client);
    // SetWindowPos takes the outer height while ok.bottom is a client coordinate, so title and
    // border height is added. If 60 dialog units map to 120 pixels, ok.bottom is 300 and the frame
    // 30, the window becomes 450 high.
    const int frame = (w.bottom - w.top) - (client.bottom - client.top);
    SetWindowPos(d, HWND_TOPMOST, 0, 0, w.right - w.left, ok.bottom + units.bottom + frame, SWP_NOMOVE);
  } else {
    Browse.side = kSideOffense;
    Browse.playType = kPlayPass;
  }
  Browse.fileType = kTypeStock;
  Browse.direction = kDirGoalLine;
  Browse.loadDistance = kLoadLong;
  Browse.categoryIndex = kNoCategory;
  BeginBrowse();
  EnterCustomFolder();
  PlayCategory = 0;
  FillDriveCombo(false, d);
  // Last, because it sets the controls from the Browse values stored above.
  refreshLoad(d);
}

void loadOk(HWND d) {
  char name[kFileListBytes + 1] = {0};
  GetDlgItemTextA(d, kFileName, name, sizeof name);
  // A folder or drive name is entered rather than loaded, and the dialog stays open.
  if (enterListEntry(d, name)) return;
  if (customList() && !PlayFileExists(name)) return;
  Browse.categoryIndex = (uint16_t)CategoryFromChoices(Browse, false);
  if (dlg.mode == 0) {
    const int loaded = DoPlayLoad(name);
    if (loaded == kLoaded) {
      ShowPlayerNames(TargetPlay);
      CheckViewMenuItems();
    }
    EndBrowse(false);
    InvalidateRect(hwndApp, nullptr, FALSE);
    // The dialog closes whether or not the play loaded; the result tells the caller.
    EndDialog(d, loaded == kLoaded ? 1 : 0);
    return;
  }
  // Plan modes leave the dialog open, so several plays can be added in a row.
  PlacePlayInSlot(name, customList() ? 0 : 2);
}

// ---- Save ----------------------------------------------------------------------------

void refreshSave(HWND d) {
  const bool offense = Browse.side == kSideOffense;
  const bool special = Browse.playType == kPlaySpecial;
  check(d, kFileTypeIds, 3, kTypeCustom - kTypeFormation);
  check(d, kSideIds, 2, Browse.side - kSideOffense);
  check(d, kPlayTypeIds, 3, Browse.playType - kPlayPass);
  SetDlgItemTextA(d, kPlayTypeIds[2], "Specific");
  enable(d, kPlayTypeIds[0], !special);
  enable(d, kPlayTypeIds[1], !special);
  const bool pass = Browse.playType == kPlayPass;
  showDirections(d, !special, !special && pass && !offense);
  showDistance(d, !special && pass && offense && Browse.direction >= kDirLeft, Browse.saveDistance - kSaveLong);
  static const int kSaveTypes[3] = {kSaveFrm, kSavePsl, kSavePlyButton};
  // The save types are not consecutive, so they are mapped to positions by hand.
  check(d, kSaveTypes, 3,
        Browse.saveAsType == kSavePly ? 2 : Browse.saveAsType == ::kSavePsl ? 1 : 0);
  show(d, kSourceEdit, Browse.saveAsType == ::kSavePsl);
  show(d, kSourceLabel, Browse.saveAsType == ::kSavePsl);
  if (TargetPlay) {
    const int category = CategoryFromChoices(Browse, true, TargetPlay);
    TargetPlay->SetDisplayBits(CategoryToType(category));
  }
  fillList(d);
}

void initSave(HWND d) {
  // Set before any control text changes: filling kPlayName raises EN_CHANGE, and command checks
  // dlg.saving to copy the text.
  dlg = Dialog{d, 0, true, {}};
  BeginBrowse();
  if (presetPlay && presetPlay->playerCount > 0) {
    PrepareSave(presetPlay);
  } else if (!ChoosePlayToSave(0)) {
    // Ending a dialog inside WM_INITDIALOG closes it before it is shown, and the caller gets 0.
    EndBrowse(true);
    EndDialog(d, 0);
    return;
  }
  placePreview(d);
  SetWindowTextA(d, "Save Play");
  FillDriveCombo(true, d);
  show(d, kPlayName, true);
  show(d, kPlayNameLabel, true);
  show(d, kNameOfPlay, false);
  show(d, kNameOfPlayLabel, false);
  enable(d, kFileTypeIds[0], false);
  enable(d, kFileTypeIds[1], false);
  Browse.fileType = kTypeCustom;
  Browse.saveAsType = kSavePly;
  // From here TargetPlay is read without a null check; the two ways above must have set it.
  const bool offense = TargetPlay == OffensePlay;
  Browse.side = offense ? kSideOffense : kSideDefense;
  enable(d, kSideIds[offense ? 1 : 0], false);
  refreshSave(d);
  SetDlgItemTextA(d, kPlayName, TargetPlay->playName);
  LimitFileNameEdit(d, kFileName);
  // refreshSave ended by putting the first list entry in the file name field, so the play's name
  // goes in after it.
  SetDlgItemTextA(d, kFileName, TargetPlay->playName);
}

void saveOk(HWND d) {
  char name[kFileListBytes + 1] = {0};
  GetDlgItemTextA(d, kFileName, name, sizeof name);
  if (enterListEntry(d, name)) return;
  // A name refused leaves the dialog open for another.
  if (!FileNameAccepted(name, true)) {
    SetFocus(GetDlgItem(d, kFileName));
    SendDlgItemMessageA(d, kFileName, EM_SETSEL, 0, -1);
    return;
  }
  if (Browse.saveAsType != kSavePly) {
    // Into the wizard's libraries, beside the "Custom" folder.
    char playName[kLibraryTextSize] = {0}, source[kLibraryTextSize] = {0};
    GetDlgItemTextA(d, kPlayName, playName, sizeof playName);
    GetDlgItemTextA(d, kSourceEdit, source, sizeof source);
    const int written = SaveFormationOrPreSnap(name, Browse.saveAsType == ::kSavePsl ? 1 : 0, playName, source);
    EndBrowse(false);
    EndDialog(d, written);
    return;
  }
  const int saved = SavePlayAs(name);
  EndBrowse(false);
  // Anything but kSaved gives 0, which stops DoErasePlay from clearing the unsaved play.
  EndDialog(d, saved == kSaved ? 1 : 0);
}

// ---- shared ----------------------------------------------------------------------------

void drawItem(const DRAWITEMSTRUCT* item) {
  // An empty owner-drawn list box reports itemID as -1, which the cast to int catches.
  if (!item || (int)item->itemID < 0 || item->itemID >= (UINT)kFileListSize) return;
  // Byte 0 of a row is its kind; the name begins at byte 1.
  const uint8_t kind = FileList[item->itemID][0];
  COLORREF colour;
  // Custom lists show files in olive and folders and drives in black; stock lists show stock plays
  // in blue and other rows in red.
  if (customList())
    colour = kind == kEntryFile ? RGB(128, 128, 0) : RGB(0, 0, 0);  // the static colour 3 for files
  else
    colour = kind == kEntryStock ? RGB(0, 0, 255) : RGB(255, 0, 0);
  DrawFileListItem(dlg.wnd, item, colour);
}

// A choice of the radio buttons: the browse state takes it.
bool takeChoice(int id) {
  int i;
  if ((i = indexOf(kFileTypeIds, 3, id)) >= 0) {
    Browse.fileType = (int16_t)(kTypeFormation + i);
  } else if ((i = indexOf(kSideIds, 2, id)) >= 0) {
    Browse.side = (int16_t)(kSideOffense + i);
  } else if ((i = indexOf(kPlayTypeIds, 3, id)) >= 0) {
    // While saving, the list is custom but these buttons still choose the play type, hence the
    // test of saving.
    if (!dlg.saving && customList())
      Browse.customKind = (int16_t)(kKindRegular + i);
    else
      Browse.playType = (int16_t)(kPlayPass + i);
  } else if ((i = indexOf(kDirectionIds, 5, id)) >= 0) {
    // For a defensive pass the five direction buttons set the coverage, matching their labels in
    // showDirections.
    const bool coverage = Browse.side == kSideDefense && Browse.playType == kPlayPass;
    (coverage ? Browse.coverage : Browse.direction) = (int16_t)(kDirGoalLine + i);
  } else if ((i = indexOf(kDistanceIds, 3, id)) >= 0) {
    if (dlg.saving)
      Browse.saveDistance = (int16_t)(kSaveLong + i);
    else
      Browse.loadDistance = (int16_t)(kLoadLong + i);
  } else if (id == kSaveFrm || id == kSavePsl || id == kSavePlyButton) {
    // The browse state holds the save types (0, 1, 3), not the buttons' ids.
    Browse.saveAsType = id == kSaveFrm ? ::kSaveFrm : id == kSavePsl ? ::kSavePsl : kSavePly;
  } else {
    return false;
  }
  return true;
}

INT_PTR command(HWND d, int id, int code) {
  if (takeChoice(id)) {
    // Setting checks from code sends no click, so the refresh does not come back here.
    dlg.saving ? refreshSave(d) : refreshLoad(d);
    return TRUE;
  }
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) {
        selectRow(d, (int)SendDlgItemMessageA(d, kList, LB_GETCURSEL, 0, 0));
      } else if (code == LBN_DBLCLK) {
        dlg.saving ? saveOk(d) : loadOk(d);
      }
      return TRUE;
    case kDrives:
      if (code == CBN_SELCHANGE) {
        char drive[8] = {0};
        const LRESULT row = SendDlgItemMessageA(d, kDrives, CB_GETCURSEL, 0, 0);
        if (row >= 0 && SendDlgItemMessageA(d, kDrives, CB_GETLBTEXT, (WPARAM)row, (LPARAM)drive) > 0 &&
            change_drive((int16_t)(std::toupper((unsigned char)drive[0]) - 'A')))
          SetCurrentDirectoryA("\\");
        fillList(d);
      }
      return TRUE;
    case kPlayName:
      if (dlg.saving && code == EN_CHANGE) {
        char text[64] = {0};
        GetDlgItemTextA(d, kPlayName, text, sizeof text);
        SetDlgItemTextA(d, kFileName, text);
      }
      return TRUE;
    case IDOK:
      dlg.saving ? saveOk(d) : loadOk(d);
      return TRUE;
    case IDCANCEL:
      EndBrowse(dlg.saving);
      EndDialog(d, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR procedure(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return command(d, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM:
      if (wParam == (WPARAM)kList) {
        drawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(d, &ps);
      const std::string name = selectedName(d);
      const uint8_t kind = name.empty() ? 0 : FileListAttrib(0, name.c_str());
      // A folder or custom drive has no diagram, so the preview is given no name; while saving,
      // TargetPlay is drawn whatever row is selected.
      const bool entry = kind != kEntryFolder && !(customList() && kind == kEntryDrive);
      PaintDialogPreview(dc, dlg.preview, dlg.saving ? TargetPlay : nullptr, entry ? name.c_str() : nullptr);
      EndPaint(d, &ps);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR LoadPlayDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    initLoad(d, (int)lParam);
    return TRUE;
  }
  return procedure(d, message, wParam, lParam);
}

INT_PTR SavePlayDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    initSave(d);
    return TRUE;
  }
  return procedure(d, message, wParam, lParam);
}

INT_PTR RunLoadPlayDialog(int mode) {
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR r =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kLoadPlayDialog), hwndApp, LoadPlayDialogProc, (LPARAM)mode);
  // Leaves GDI mode just if it was entered here, so a caller that held it keeps it.
  if (!held) LeaveGDIMode();
  dlg = Dialog{};
  // DialogBoxParamA returns -1 on failure; that and every other value but 1 becomes 0.
  return r == 1 ? 1 : 0;
}

INT_PTR RunSavePlayDialogFor(Play* play) {
  presetPlay = play;
  const INT_PTR r = RunSavePlayDialog();
  // Cleared so that a later plain RunSavePlayDialog asks again.
  presetPlay = nullptr;
  return r;
}

INT_PTR RunSavePlayDialog() {
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kLoadPlayDialog), hwndApp, SavePlayDialogProc, 0);
  if (!held) LeaveGDIMode();
  dlg = Dialog{};
  return r == 1 ? 1 : 0;
}
