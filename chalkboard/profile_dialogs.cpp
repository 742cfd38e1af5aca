// The "Profile Editor" (124) and "PAT Editor" (144) windows: modeless
// dialogs over the shared editing routines, opened from the "Coaching
// Profile" menu; Generalize and the Window menu's row.
#include <cstdio>

#include "editor.h"
#include "editor_menu.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "plays/play.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"
#include "file_chooser.h"
#include "plan_windows.h"
#include "editor_mouse.h"
#include "profile_editor.h"
#include "profile_screen.h"
#include "profile_views.h"

namespace {

// The selected play field's background.
HBRUSH selectedBrush;
constexpr COLORREF kSelectedColour = RGB(0, 0, 255);

void setNumber(HWND dialog, int id, int value) { SetDlgItemInt(dialog, id, (UINT)value, FALSE); }

// The range goes in before the position because an up-down control clamps a new position to the
// range it has at that moment.
void setSpin(HWND dialog, int id, int low, int high, int value) {
  SendDlgItemMessageA(dialog, id, UDM_SETRANGE32, (WPARAM)low, (LPARAM)high);
  SendDlgItemMessageA(dialog, id, UDM_SETPOS32, 0, (LPARAM)value);
}

// An id the dialog lacks is skipped, so callers need not check which controls exist.
void enable(HWND dialog, int id, bool on) {
  if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, on ? TRUE : FALSE);
}

void fillList(HWND dialog, int id, const std::vector<std::string>& lines) {
  SendDlgItemMessageA(dialog, id, LB_RESETCONTENT, 0, 0);
  for (const std::string& l : lines) SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0, (LPARAM)l.c_str());
}

// Each of the four id arguments is the first of three consecutive controls, one per play field.
// Weights 5, 3 and 2 show as 50, 30 and 20 percent. The record is not const because PlayFieldText
// turns a play whose plan slot is gone into category 0.
void showWeights(HWND dialog, ProfileEdit& record, int firstEdit, int firstSpin, int firstPercent, int firstField) {
  uint16_t weights[3];
  for (int i = 0; i < 3; ++i) weights[i] = record.choice[i].weight;
  int pct[3];
  WeightPercentages(weights, pct);
  for (int i = 0; i < 3; ++i) {
    setSpin(dialog, firstSpin + i, 0, 10, weights[i]);
    setNumber(dialog, firstEdit + i, weights[i]);
    setNumber(dialog, firstPercent + i, pct[i]);
    SetDlgItemTextA(dialog, firstField + i, PlayFieldText(&record.choice[i].play).c_str());
    // Repaints even when the text stays the same: moving the selection changes only the
    // background, which fieldColour supplies while the field is drawn.
    InvalidateRect(GetDlgItem(dialog, firstField + i), nullptr, TRUE);
  }
}

// Handed to SetProfileUndoControl as a callback, so the profile code can switch Undo without
// knowing which window is open. With the PAT editor active its button is the one switched,
// otherwise the profile window's.
void undoControl(bool available) {
  if (PatEditorActive && PatDialog) enable(PatDialog, kPatUndoButton, available);
  else if (ProfileDialog) enable(ProfileDialog, kUndoButton, available);
}

// The blue background of the selected play field.
INT_PTR fieldColour(HWND dialog, WPARAM wParam, LPARAM lParam, int firstField) {
  const int id = GetDlgCtrlID((HWND)lParam);
  // FALSE leaves a control its default colours. The ids are consecutive, so field 1 of the profile
  // window is 1223 + 1 = 1224.
  if (id != firstField + SelectedPlayField) return FALSE;
  // Made at the first painting and shared by both windows; DestroyProfileWindows deletes it.
  if (!selectedBrush) selectedBrush = CreateSolidBrush(kSelectedColour);
  SetBkColor((HDC)wParam, kSelectedColour);
  SetTextColor((HDC)wParam, RGB(255, 255, 255));
  (void)dialog;
  // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself as its result, not
  // through DWLP_MSGRESULT.
  return (INT_PTR)selectedBrush;
}

// A weight spin's step goes through the weight rules.
INT_PTR weightStep(HWND dialog, LPARAM lParam, int firstSpin, bool pat) {
  auto* n = (NMUPDOWN*)lParam;
  if (n->hdr.code != UDN_DELTAPOS) return FALSE;
  const int field = (int)n->hdr.idFrom - firstSpin;
  // The situation number and range spins notify here as well. They get FALSE, take their step
  // themselves and report the new position through WM_VSCROLL.
  if (field < 0 || field > 2) return FALSE;
  // UDN_DELTAPOS arrives before the spin moves, so the wanted weight has to be worked out: at 4
  // with a delta of 1 the value is 5. A step outside 0-10 is refused by the weight routine, not
  // here.
  const int value = n->iPos + n->iDelta;
  if (pat)
    ChangePatWeight(field, value);
  else
    ChangeWeight(field, value);
  // The views have set the spin to the weight kept: the control's own
  // step would count the change twice.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
  // TRUE tells the dialog manager to use DWLP_MSGRESULT as the answer, and a nonzero answer there
  // stops the spin from moving.
  return TRUE;
}

// What both editors' windows do alike: centring, the selected field's
// colour and the weight spins.
bool sharedMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int firstField, int firstSpin, bool pat,
                   INT_PTR* out) {
  // True means the message is finished and out holds the dialog procedure's result, which may
  // itself be FALSE. The two window procedures then never look at it.
  switch (message) {
    case WM_INITDIALOG:
      CenterOnMainWindow(dialog);
      *out = TRUE;
      return true;
    // Both messages are needed, since an edit control that is read-only or disabled asks for its
    // colours with WM_CTLCOLORSTATIC.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      *out = fieldColour(dialog, wParam, lParam, firstField);
      return true;
    case WM_NOTIFY:
      *out = weightStep(dialog, lParam, firstSpin, pat);
      return true;
    default:
      return false;
  }
}

// Derives the window states from the handles and their visibility, so it must run after a window
// was shown, hidden or destroyed, not before.
void windowsChanged() {
  EditorWindows.profileEditor.exists = ProfileDialog != nullptr;
  EditorWindows.profileEditor.hidden = ProfileDialog && !IsWindowVisible(ProfileDialog);
  EditorWindows.patEditor.exists = PatDialog != nullptr;
  EditorWindows.patEditor.hidden = PatDialog && !IsWindowVisible(PatDialog);
  // With its window gone the editor is no longer open: the field takes the
  // mouse again.
  const bool profileShown = ProfileDialog && !EditorWindows.profileEditor.hidden;
  const bool patShown = PatDialog && !EditorWindows.patEditor.hidden;
  // Mode 3 belongs to the profile window and 4 to the PAT window. If mode 4 is set and the PAT
  // window has gone, a visible profile window makes it 3 and none makes it 0. Other modes are left
  // alone.
  if ((editorMode == 3 && !profileShown) || (editorMode == 4 && !patShown))
    editorMode = patShown ? 4 : profileShown ? 3 : 0;
  if (OffensePlay && DefensePlay) UpdateEditorMenu();
}

// The plan's window in its display mode beside the editor (without the
// Load Play window), or the play types without a plan.
void showPlanViews() {
  if (EditorPlan && EditorPlan->loaded) {
    ShowPlanEditorWindows(DisplayMode);
    DestroyHeldWindow(&PlanWindows.requester);
  } else {
    ShowPlanEditorWindows(4);
  }
}

// Names the kind of index a plan window click gives and, for play types, replaces the row in index
// by its type code. A row outside 0-26 becomes -1, which choiceValue refuses, so a bad click
// places nothing.
PlaySource sourceOf(int* index, PlanPick from) {
  switch (from) {
    case PlanPick::kSpecialCategory:
      return PlaySource::Category;
    case PlanPick::kPlayType:
      *index = *index >= 0 && *index < 27 ? kPlayTypeCodes[*index] : -1;
      return PlaySource::PlayTypeCode;
    case PlanPick::kSlot:
    default:
      return PlaySource::PlanSlot;
  }
}

void placeFromPlanWindow(int index, PlanPick from) {
  const PlaySource source = sourceOf(&index, from);
  PlacePlayInProfileSlot(index, source);
}

// Goes straight to the PAT routine, while placeFromPlanWindow reaches it only if PatEditorActive
// is set.
void placePatFromPlanWindow(int index, PlanPick from) {
  const PlaySource source = sourceOf(&index, from);
  PlacePlayInPatSlot(index, source);
}

// The windows are only hidden, so their handles and contents last until ShowProfileWindows.
// windowsChanged then takes editorMode 3 or 4 back to 0.
void hideProfileWindows() {
  if (ProfileDialog) ShowWindow(ProfileDialog, SW_HIDE);
  if (PatDialog) ShowWindow(PatDialog, SW_HIDE);
  windowsChanged();
}


}  // namespace

// Writes the whole editing state to the screen and then, if it exists, to the dialog. The editing
// routines call it after refused changes too, which puts the controls back to the kept values.
void RefreshSituationViews() {
  RefreshSituationScreen();
  HWND d = ProfileDialog;
  if (!d) return;
  // Situations count from 0 in the state and from 1 on display, so number 11 shows as 12.
  // WM_VSCROLL takes the 1 off again.
  setSpin(d, kSituationSpin, 1, kSituations, EditBands.number + 1);
  setNumber(d, kSituationEdit, EditBands.number + 1);
  const int firsts[5] = {kFirstMinutesRadio, kFirstDownRadio, kFirstYardsRadio, kFirstZoneRadio, kFirstSpreadRadio};
  // The radio ids of a group are consecutive and firsts follows BandGroup's order: zone band 2
  // ticks 1226 + 2 = 1228 and clears the rest of 1226-1230.
  for (int g = 0; g < 5; ++g) CheckRadioButton(d, firsts[g], firsts[g] + kBandCounts[g] - 1, firsts[g] + BandChoice[g]);
  const BandEnabling e = SituationEnabling(BandChoice[kYardsGroup], BandChoice[kZoneGroup]);
  // The last two yards radios and the first zone radio shut each other out, because no situation
  // number exists for 6 or more yards inside the DEF 5.
  enable(d, kFirstYardsRadio + 2, e.longYards);
  enable(d, kFirstYardsRadio + 3, e.longYards);
  enable(d, kFirstZoneRadio, e.insideFive);
  SetDlgItemTextA(d, kFirstZoneRadio + 1, ZoneOneLabel);
  SetDlgItemTextA(d, kFirstZoneRadio + 2, ZoneTwoLabel);
  showWeights(d, EditRecord, kFirstWeightEdit, kFirstWeightSpin, kFirstPercentEdit, kFirstPlayField);
  CheckRadioButton(d, kStopClockYes, kStopClockNo, EditRecord.stopClock ? kStopClockYes : kStopClockNo);
  setSpin(d, kRangeSpin, 5, 50, FgRangeShown);
  setNumber(d, kRangeEdit, FgRangeShown);
  fillList(d, kDescriptionList, SituationDescriptionLines());
}

void RefreshPatViews() {
  RefreshPatScreen();
  HWND d = PatDialog;
  if (!d) return;
  setSpin(d, kPatNumberSpin, 1, kPatSituations, PatBandsShown.number + 1);
  setNumber(d, kPatNumberEdit, PatBandsShown.number + 1);
  CheckRadioButton(d, kFirstPatMinutesRadio, kFirstPatMinutesRadio + 3, kFirstPatMinutesRadio + PatBandsShown.minutesBand);
  CheckRadioButton(d, kFirstPatSpreadRadio, kFirstPatSpreadRadio + 14, kFirstPatSpreadRadio + PatBandsShown.spreadBand);
  showWeights(d, PatRecord, kFirstPatWeightEdit, kFirstPatWeightSpin, kFirstPatPercentEdit, kFirstPatPlayField);
  fillList(d, kPatDescriptionList, PatDescriptionLines());
}

// Window messages become calls of the shared editing routines; those change the state, store it
// and refresh the controls, so nothing is written to the controls here.
INT_PTR ProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR shared;
  if (sharedMessage(dialog, message, wParam, lParam, kFirstPlayField, kFirstWeightSpin, false, &shared)) return shared;
  switch (message) {
    case WM_VSCROLL: {
      // An up-down control sends its position with SB_THUMBPOSITION. The SB_ENDSCROLL that follows
      // carries no new position and is dropped.
      if (LOWORD(wParam) != SB_THUMBPOSITION) return TRUE;
      const int id = GetDlgCtrlID((HWND)lParam);
      const int pos = (short)HIWORD(wParam);
      if (id == kSituationSpin) SelectSituationNumber(pos - 1);
      if (id == kRangeSpin) SetFgRange(pos);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id >= kFirstPlayField && id < kFirstPlayField + 3) {
        if (code == EN_SETFOCUS) SelectPlayField(id - kFirstPlayField);
        // Other notifications from the play fields, such as those a refresh causes by rewriting
        // the text, end here and cannot start another selection.
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      // Must stay in BandGroup's order, as the index is passed on as the group. Id 1221 falls in
      // the third range, 1219-1222, and becomes group 2, band 2.
      const int firsts[5] = {kFirstMinutesRadio, kFirstDownRadio, kFirstYardsRadio, kFirstZoneRadio, kFirstSpreadRadio};
      for (int g = 0; g < 5; ++g)
        if (id >= firsts[g] && id < firsts[g] + kBandCounts[g]) {
          SelectBand(g, id - firsts[g]);
          return TRUE;
        }
      if (id == kStopClockYes || id == kStopClockNo) {
        SetStopClock(id == kStopClockYes);
      } else if (id == kCopyButton) {
        RunCopyDialog(dialog);
      } else if (id == kUndoButton) {
        UndoSituationEdits();
      } else if (id == IDCANCEL) {
        // Escape arrives as IDCANCEL too. The window keeps its handle and situation, so the Window
        // menu can bring it back.
        ShowWindow(dialog, SW_HIDE);
        windowsChanged();
      }
      return TRUE;
    }
    case WM_CLOSE:
      ShowWindow(dialog, SW_HIDE);
      windowsChanged();
      return TRUE;
  }
  return FALSE;
}

// Works like ProfileDialogProc on the PAT state, except that cancelling destroys the window, which
// ends PAT editing.
INT_PTR PatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR shared;
  if (sharedMessage(dialog, message, wParam, lParam, kFirstPatPlayField, kFirstPatWeightSpin, true, &shared))
    return shared;
  switch (message) {
    case WM_VSCROLL:
      if (LOWORD(wParam) == SB_THUMBPOSITION && GetDlgCtrlID((HWND)lParam) == kPatNumberSpin)
        SelectPatNumber((short)HIWORD(wParam) - 1);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id >= kFirstPatPlayField && id < kFirstPatPlayField + 3) {
        if (code == EN_SETFOCUS) SelectPlayField(id - kFirstPatPlayField);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      if (id >= kFirstPatMinutesRadio && id < kFirstPatMinutesRadio + 4)
        SelectPatBand(0, id - kFirstPatMinutesRadio);
      else if (id >= kFirstPatSpreadRadio && id < kFirstPatSpreadRadio + 15)
        SelectPatBand(1, id - kFirstPatSpreadRadio);
      else if (id == kPatUndoButton)
        UndoPatEdits();
      else if (id == IDCANCEL)
        DestroyPatDialog();
      return TRUE;
    }
    case WM_CLOSE:
      // The PAT editor's close box ends it (the profile editor only hides).
      DestroyPatDialog();
      return TRUE;
  }
  return FALSE;
}

void OpenProfileDialog() {
  showPlanViews();
  // Must come before the state below is reset: closing the PAT window stores a pending PAT edit,
  // and for that it needs EditDirty, PendingSituation and PatEditorActive as the PAT editor left
  // them.
  DestroyPatDialog();
  if (!ProfileDialog)
    ProfileDialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kProfileDialogId), hwndApp, ProfileDialogProc, 0);
  if (!ProfileDialog) return;
  SetProfileUndoControl(undoControl);
  PatEditorActive = false;
  // The range and its zone texts have to be ready before ShowSituation, whose refresh shows both.
  FgRangeShown = EditorProfile ? EditorProfile->fgRange : 35;
  BuildZoneTexts(FgRangeShown);
  for (int16_t& b : BandChoice) b = 0;
  // Edits are stored as they are made, yet the flag stays set. Cleared here, it keeps
  // ShowSituation from writing the old EditRecord to a PendingSituation that may by now hold a PAT
  // number.
  EditDirty = 0;
  ShowSituation();
  ShowWindow(ProfileDialog, SW_SHOW);
  // Set once the window is visible, because windowsChanged resets mode 3 without a visible profile
  // window.
  editorMode = 3;
  windowsChanged();
}

void OpenPatDialog() {
  showPlanViews();
  DestroyProfileDialog();
  if (!PatDialog) PatDialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPatDialogId), hwndApp, PatDialogProc, 0);
  if (!PatDialog) return;
  SetProfileUndoControl(undoControl);
  PatEditorActive = true;
  // EditDirty and PendingSituation serve both editors. A flag left by the situation editor would
  // make ShowPatSituation store PatRecord at a regular number plus kSituations.
  EditDirty = 0;
  SelectedPlayField = 0;
  PatBandsShown.Set(0, 0);
  ShowPatSituation();
  ShowWindow(PatDialog, SW_SHOW);
  editorMode = 4;
  windowsChanged();
}

// Has no edit to store, since the situation routines store each change at once.
void DestroyProfileDialog() {
  if (!ProfileDialog) return;
  HWND d = ProfileDialog;
  // Cleared before DestroyWindow, so that a refresh during the destruction finds no dialog to
  // write to.
  ProfileDialog = nullptr;
  DestroyWindow(d);
  if (EditorProfile) EditorProfile->RestoreUndo(false);
  windowsChanged();
}

void DestroyPatDialog() {
  if (!PatDialog) return;
  HWND d = PatDialog;
  PatDialog = nullptr;
  DestroyWindow(d);
  if (EditorProfile) {
    // PAT situations are stored behind the regular ones: with 2520 of those, PAT number 5 goes to
    // 2525. The PatEditorActive test keeps a flag set by the situation editor from storing
    // PatRecord.
    if (EditDirty && PatEditorActive) EditorProfile->StoreSituation(PatRecord, PendingSituation + kSituations);
    EditorProfile->RestorePatUndo(false);
  }
  EditDirty = 0;
  PatEditorActive = false;
  windowsChanged();
}

// Fills the function pointers through which the plan windows and the mouse code reach the editors.
// Until this has run, their clicks have no way into a profile.
void InstallProfileEditors() {
  PlaceInProfileSlot = placeFromPlanWindow;
  PlaceInPatSlot = placePatFromPlanWindow;
  HideProfileWindows = hideProfileWindows;
  CloseProfileWindows = DestroyProfileWindows;
  MouseSteps.profileEditorHitTest = ProfileEditorHitTest;
}

void DestroyProfileWindows() {
  DestroyPatDialog();
  DestroyProfileDialog();
  SetProfileUndoControl(nullptr);
  // The brush goes after the windows that paint with it, and the null lets fieldColour make a new
  // one if an editor is opened again.
  if (selectedBrush) {
    DeleteObject(selectedBrush);
    selectedBrush = nullptr;
  }
}

void ShowProfileWindows() {
  if (ProfileDialog) ShowWindow(ProfileDialog, SW_SHOW);
  if (PatDialog) ShowWindow(PatDialog, SW_SHOW);
  // The PAT window takes precedence if both exist. The mode is set after showing, so
  // windowsChanged finds the window visible and keeps it; with neither window the mode is
  // untouched.
  if (PatDialog || ProfileDialog) editorMode = PatDialog ? 4 : 3;
  windowsChanged();
}

void GeneralizeProfileCommand(bool readOnlyRule) {
  if (readOnlyRule && CheckStockMapEditable(5)) return;
  if (!EditorProfile) return;
  CoachingProfile& p = *EditorProfile;
  if (UsingStandardStockMap() && p.loaded && p.modified) {
    const int answer = MessageDialog("Coaching Profile will be generalized", "Generalize\0Save...\0Cancel\0", 0, 0);
    // Answers count the buttons from 1: 1 generalizes at once, 2 saves first and 3 leaves the
    // profile as it is.
    if (answer == 3) return;
    if (answer == 2) {
      // Generalised only when the save went through.
      if (SaveProfileDialog) SaveProfileDialog();
      if (p.modified) return;
    }
  }
  p.Generalize(CurrentPlan(), 65535);
  // The editors work on copies of the situations. Without a reload the next edit would store the
  // choices from before the generalizing.
  RefreshProfileEditors();
}
