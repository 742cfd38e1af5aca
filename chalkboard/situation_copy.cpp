// Copy Situation: the choices of the shown situation spread over the cross
// product of the ticked bands, with its count, its refusals and the busy
// cursor while it runs; dialog 123 from the profile editor.
#include "editor.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "plays/play.h"
#include "profile_editor.h"
#include "profile_views.h"
#include "software_cursor.h"

namespace {

// Each group of boxes sits on consecutive ids, and box i is first + i, so the dialog template must
// keep these runs unbroken. kCopyPlays and kCopyClock must stay neighbours too: readSelection
// reads them as one run of two into what[0] and what[1].
constexpr int kCopyMinutes = 1169, kCopyDowns = 1176, kCopyYards = 1180, kCopyZones = 1184, kCopySpreads = 1189,
              kCopyPlays = 1174, kCopyClock = 1175, kCopyCount = 1576;

// Counts the boxes that are not zero, each as one whatever its value; from skips the leading
// boxes.
template <typename T, int N>
int ticked(const T (&boxes)[N], int from = 0) {
  int n = 0;
  for (int i = from; i < N; ++i) n += boxes[i] ? 1 : 0;
  return n;
}

// SetProfileCopyStep is handed a plain function, so this forwards to the member of the global
// Mouse.
void busyStep() { Mouse.BusyStep(); }

// The dialog's selection and its source while it is up.
CopySelection dialogSelection;
int dialogSource;

void showSelection(HWND dialog) {
  const CopySelection& s = dialogSelection;
  auto check = [&](int first, const uint16_t* boxes, int n) {
    for (int i = 0; i < n; ++i) CheckDlgButton(dialog, first + i, boxes[i] ? BST_CHECKED : BST_UNCHECKED);
  };
  check(kCopyMinutes, s.minutes, 5);
  check(kCopyDowns, s.downs, 4);
  check(kCopyYards, s.yards, 4);
  check(kCopyZones, s.zones, 5);
  check(kCopySpreads, s.spreads, 7);
  CheckDlgButton(dialog, kCopyPlays, s.what[0] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kCopyClock, s.what[1] ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(dialog, kCopyCount, CopyTargetCount(s), FALSE);
}

// Reads every box again instead of tracking the one clicked, so the selection and the shown count
// can't drift apart.
void readSelection(HWND dialog) {
  CopySelection& s = dialogSelection;
  auto read = [&](int first, uint16_t* boxes, int n) {
    for (int i = 0; i < n; ++i) boxes[i] = IsDlgButtonChecked(dialog, first + i) == BST_CHECKED ? 1 : 0;
  };
  read(kCopyMinutes, s.minutes, 5);
  read(kCopyDowns, s.downs, 4);
  read(kCopyYards, s.yards, 4);
  read(kCopyZones, s.zones, 5);
  read(kCopySpreads, s.spreads, 7);
  read(kCopyPlays, s.what, 2);
  SetDlgItemInt(dialog, kCopyCount, CopyTargetCount(s), FALSE);
}

}  // namespace

// Ticks just the source's own bands, which makes the source the single target; CopyRefusal turns
// that down until another box is ticked.
CopySelection CopySelectionOf(const SituationBands& source) {
  CopySelection s;
  s.minutes[source.minutesBand] = 1;
  s.downs[source.downBand] = 1;
  s.yards[source.yardsBand] = 1;
  s.zones[source.fieldZone] = 1;
  s.spreads[source.spreadBand] = 1;
  s.what[0] = s.what[1] = 1;
  return s;
}

// what is not set here, because neither CopyRefusal nor RunCopy looks at it for a PAT selection.
CopySelection PatCopySelectionOf(const PatBands& source) {
  CopySelection s;
  s.pat = true;
  s.patMinutes[source.minutesBand] = 1;
  s.patSpreads[source.spreadBand] = 1;
  return s;
}

uint16_t CopyTargetCount(const CopySelection& s) {
  if (s.pat) return (uint16_t)(ticked(s.patMinutes) * ticked(s.patSpreads));
  // The two lower yard bands combine with every ticked zone, the two upper ones only with zones 1
  // to 4. With all 5 zones, one lower and one upper band, that is 5 * 1 + 4 * 1 = 9; two downs,
  // one spread and one minutes band make 18. All boxes ticked give 18 * 7 * 4 * 5 = 2520, well
  // within 16 bits.
  const int shortYards = (s.yards[0] ? 1 : 0) + (s.yards[1] ? 1 : 0);
  const int longYards = (s.yards[2] ? 1 : 0) + (s.yards[3] ? 1 : 0);
  // With 6 yards and more there is no situation inside the DEF 5.
  const int zones = ticked(s.zones), zonesBeyond = ticked(s.zones, 1);
  return (uint16_t)((zones * shortYards + zonesBeyond * longYards) * ticked(s.spreads) * ticked(s.downs) *
                    ticked(s.minutes));
}

const char* CopyRefusal(const CopySelection& s, int source) {
  const uint16_t count = CopyTargetCount(s);
  if (count == 0) return "Your selections will not copy anything";
  // A single target is the source itself exactly when the source's band is ticked in every group.
  if (count == 1) {
    bool own;
    if (s.pat) {
      PatBands b;
      b.Decode(source);
      own = s.patMinutes[b.minutesBand] && s.patSpreads[b.spreadBand];
    } else {
      SituationBands b;
      b.Decode(source);
      own = s.minutes[b.minutesBand] && s.downs[b.downBand] && s.yards[b.yardsBand] && s.zones[b.fieldZone] &&
            s.spreads[b.spreadBand];
    }
    if (own) return "You have chosen the current situation only";
  }
  if (!s.pat && !s.what[0] && !s.what[1]) return "You must select what to copy";
  return nullptr;
}

// A refusal returns with closes unset, so the dialog stays up for another try. Past that point the
// dialog closes even if nothing was copied.
CopyOutcome RunCopy(const CopySelection& s, int source) {
  CopyOutcome out;
  if ((out.message = CopyRefusal(s, source))) return out;
  if (!EditorProfile) EditorProfile = new CoachingProfile();
  out.closes = true;
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  SetProfileCopyStep(busyStep);
  if (s.pat)
    out.copied = EditorProfile->CopyPatSituation(source, s.patMinutes, s.patSpreads);
  else
    out.copied = EditorProfile->CopySituation(source, s.minutes, s.downs, s.yards, s.zones, s.spreads, s.what);
  // The step is taken out before EndBusy, so that no later profile copy can start the runner
  // again. EndBusy does nothing if no step ever ran.
  SetProfileCopyStep(nullptr);
  Mouse.EndBusy();
  SetCursor(before);
  if (!s.pat && out.copied == 0) out.message = "No copies were made";
  return out;
}

INT_PTR CopyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    showSelection(dialog);
    CenterOnMainWindow(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (id == IDOK) {
    // Reads the boxes once more, so the copy works from what the dialog shows at this moment.
    readSelection(dialog);
    const CopyOutcome out = RunCopy(dialogSelection, dialogSource);
    if (out.message) MessageOkDialog(out.message);
    if (out.closes) EndDialog(dialog, 1);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED) readSelection(dialog);
  return TRUE;
}

void RunCopyDialog(HWND owner) {
  // The editor's pending edit goes into its situation, the copy's source.
  if (EditDirty && EditorProfile) {
    EditorProfile->StoreSituation(EditRecord, PendingSituation);
    EditDirty = 0;
  }
  dialogSource = PendingSituation;
  SituationBands source;
  source.Decode(dialogSource);
  dialogSelection = CopySelectionOf(source);
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kCopyDialogId), owner ? owner : hwndApp, CopyDialogProc, 0);
  // The copy may have written to the situation being edited, so the record and its weight total
  // are loaded afresh. This also happens after Cancel, as the dialog's result is not looked at.
  if (EditorProfile) {
    EditorProfile->LoadSituation(EditBands, &EditRecord);
    WeightTotal = EditWeightTotal(EditRecord);
  }
  RefreshSituationViews();
}
