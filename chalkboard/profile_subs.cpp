// The substitution percentages (dialog 125): a working copy of the eight
// out/in pairs, five rows for an offence and three for a defence, out never
// above in; OK writes the copy back under the read-only rule.
#include "editor.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "plays/play.h"
#include "plays/stock_library.h"
#include "profile_editor.h"

// Held apart from the profile so that Cancel needs no undo: WM_INITDIALOG fills it afresh, the
// spins change only this copy, and OK hands it to SetSubPercentages.
SubPair SubPairsWork[kSubGroups];

namespace {

constexpr int kFirstRowLabel = 1260;
constexpr int kOffencePairs[5] = {0, 1, 2, 3, 7};
constexpr int kDefencePairs[5] = {4, 5, 6, -1, -1};
const char* const kDefenceLabels[3] = {"Def. Linemen", "Linebackers", "Def. Backs"};

// Each edit is followed by its spin, one id higher, so a row takes two ids: row 0 has out 1240
// with spin 1241 and in 1250 with spin 1251; row 4 ends at 1259, just before the first label.
int outEdit(int row) { return 1238 + 2 * (row + 1); }
int inEdit(int row) { return 1248 + 2 * (row + 1); }

bool offence() { return !EditorProfile || EditorProfile->IsOffense(); }

void showRow(HWND dialog, int row) {
  const int pair = SubPairOfRow(row, offence());
  if (pair < 0) return;
  // The range goes first because UDM_SETPOS32 clamps the position to the range then in force.
  SendDlgItemMessageA(dialog, outEdit(row) + 1, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageA(dialog, outEdit(row) + 1, UDM_SETPOS32, 0, SubPairsWork[pair].outPercent);
  SendDlgItemMessageA(dialog, inEdit(row) + 1, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageA(dialog, inEdit(row) + 1, UDM_SETPOS32, 0, SubPairsWork[pair].inPercent);
  SetDlgItemInt(dialog, outEdit(row), SubPairsWork[pair].outPercent, FALSE);
  SetDlgItemInt(dialog, inEdit(row), SubPairsWork[pair].inPercent, FALSE);
}

void hide(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_HIDE);
}

}  // namespace

int SubPairOfRow(int row, bool isOffence) {
  if (row < 0 || row > 4) return -1;
  return isOffence ? kOffencePairs[row] : kDefencePairs[row];
}

// The value just stepped wins and its partner follows: with out 60 and in 70, a step of -15 on in
// gives 55 and pulls out down to 55. A step that would leave 0 to 100 is refused whole, not
// clamped, and so is the pair -1 of a row the defence does not use.
bool StepSubPercentage(int pair, bool inValue, int delta) {
  if (pair < 0 || pair >= kSubGroups) return false;
  SubPair& p = SubPairsWork[pair];
  const int value = (inValue ? p.inPercent : p.outPercent) + delta;
  if (value < 0 || value > 100) return false;
  (inValue ? p.inPercent : p.outPercent) = (uint16_t)value;
  // The sweep covers every pair, so one that was loaded with out above in is also brought into
  // order by the first accepted step.
  for (SubPair& each : SubPairsWork) {
    if (each.outPercent <= each.inPercent) continue;
    if (inValue)
      each.outPercent = each.inPercent;
    else
      each.inPercent = each.outPercent;
  }
  return true;
}

INT_PTR SubsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      if (EditorProfile)
        EditorProfile->GetSubPercentages(SubPairsWork);
      else
        for (SubPair& p : SubPairsWork) p = SubPair();
      if (!offence()) {
        for (int row = 3; row < 5; ++row) {
          for (int id : {outEdit(row), outEdit(row) + 1, inEdit(row), inEdit(row) + 1, kFirstRowLabel + row})
            hide(dialog, id);
        }
        for (int row = 0; row < 3; ++row) SetDlgItemTextA(dialog, kFirstRowLabel + row, kDefenceLabels[row]);
        SetWindowTextA(dialog, "Defensive Substitution Percentages");
      }
      for (int row = 0; row < 5; ++row) showRow(dialog, row);
      CenterOnMainWindow(dialog);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* n = (NMUPDOWN*)lParam;
      if (n->hdr.code != UDN_DELTAPOS) return FALSE;
      const int id = (int)n->hdr.idFrom;
      for (int row = 0; row < 5; ++row) {
        const bool onIn = id == inEdit(row) + 1;
        if (id == outEdit(row) + 1 || onIn) StepSubPercentage(SubPairOfRow(row, offence()), onIn, n->iDelta);
      }
      // The spins do not move themselves: the rows show the corrected pairs.
      for (int row = 0; row < 5; ++row) showRow(dialog, row);
      // A dialog procedure passes a notification's result through DWLP_MSGRESULT; nonzero there
      // cancels the spin's own move, which would otherwise add the delta to the position showRow
      // has just set.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // A read-only profile keeps its pairs (the rule has shown its note).
        const bool written = CheckStockMapEditable(5) == 0;
        if (written && EditorProfile) EditorProfile->SetSubPercentages(SubPairsWork);
        EndDialog(dialog, written ? 1 : 0);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int RunSubsDialog() {
  // GDI mode is entered and left here only if the caller did not already hold it, so an outer
  // holder keeps it. A failed DialogBoxParamA gives 0 or -1, and both count as not written.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSubsDialogId), hwndApp, SubsDialogProc, 0);
  if (!held) LeaveGDIMode();
  return answer == 1 ? 1 : 0;
}
