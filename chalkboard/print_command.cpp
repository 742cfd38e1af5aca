// The Print command and its dialogs.
#include "print_command.h"

#include <cstdio>

#include "editor.h"
#include "vosk/host/host.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/record_decoder.h"
#include "profile_editor.h"
#include "print_job.h"
#include "print_play.h"
#include "ui/requester.h"

// Runs the Print command from the dialog to the finished job. PrintCommand shows the print dialog,
// whose hook keeps the choices in EditorPrintJob; PrintWithDialogResult then asks for the filter
// if a profile is printed, begins the job, shows the modeless dialog with Cancel and calls the
// chosen printout. The dialogs and the printouts talk through globals: PrintFilter holds the
// filter and its totals, PrintCancelled the user's Cancel. The printer's context belongs to the
// dialog result until PrintJob::Begin takes it over, and the two must not both release it.
ProfileFilter PrintFilter;
bool PrintCancelled = false;
HWND PrintingDialog = nullptr;
void (*PlanPrintout)(GamePlanData* plan, int one) = nullptr;
// Set to PrintProfile from the start, so a loaded profile can be offered at once, while a plan has
// to wait until PlanPrintout is installed.
void (*ProfilePrintout)(CoachingProfile* profile, uint16_t titlePage, int pat, int pages, int situations,
                        const ProfileFilter& filter) = PrintProfile;

namespace {

constexpr int kPrinterNotReady = 1022;

// The counters of the boxes now on, while "Print Profile" is open.
ProfileFilterCounts filterCounts;

void greyCloseItem(HWND dialog) { EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED); }

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void checkOptionRadios(HWND dialog) {
  const PrintJob& job = *EditorPrintJob;
  CheckRadioButton(dialog, kDiagramFull, kDiagramNone, job.diagramOption);
  CheckRadioButton(dialog, kLogicAll, kLogicNone, job.logicOption);
  // With 0 there is nothing to print and no button of the group to check.
  if (job.whatToPrint != 0) CheckRadioButton(dialog, kPrintPlay, kPrintProfile, job.whatToPrint);
  CheckRadioButton(dialog, kTitlePageYes, kTitlePageNo, job.titlePage);
}

void enableTitlePage(HWND dialog, bool on) {
  enable(dialog, kTitlePageYes, on);
  enable(dialog, kTitlePageNo, on);
  enable(dialog, kTitlePageGroup, on);
}

// The totals go straight into PrintFilter, so they are already there for the printout when OK is
// pressed. They also change when the dialog is cancelled, which is why the accepted flag decides
// and not the count.
void showCounts(HWND dialog) {
  PrintFilter.count = CountProfileSituations(filterCounts);
  char text[16];
  std::snprintf(text, sizeof text, "%d", PrintFilter.count.situations);
  SetDlgItemTextA(dialog, kSituationsText, text);
  std::snprintf(text, sizeof text, "%d", PrintFilter.count.pages);
  SetDlgItemTextA(dialog, kPagesText, text);
}

// A box turned on (+1) or off (-1) moves its counters.
void countBox(int id, int step) {
  ProfileFilterCounts& c = filterCounts;
  // The boxes are numbered without gaps in the order of the groups, so each test needs just the
  // upper end and relies on the ones before it. 1550, for example, is past the minutes and falls
  // to the downs.
  if (id <= 1548)
    c.minutes += step;
  else if (id <= 1552)
    c.downs += step;
  else if (id <= 1554)
    c.shortYards += step;
  else if (id <= 1556)
    c.longYards += step;
  else if (id <= 1561) {
    c.fields += step;
    // Box 1557 is the one position that long yardage is not counted for, so it moves fields but
    // not fieldsBeyond.
    if (id != 1557) c.fieldsBeyond += step;
  } else if (id <= 1568)
    c.spreads += step;
  else if (id == kPatBox)
    c.pat = step > 0;
}

void storeFilter(HWND dialog) {
  // Reads the state of the boxes themselves, with the same numbering as countBox; a change to the
  // control numbers has to be made in both.
  auto on = [&](int id) { return (uint8_t)(IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0); };
  for (int i = 0; i < 5; ++i) PrintFilter.minutes[i] = on(1544 + i);
  for (int i = 0; i < 4; ++i) PrintFilter.downs[i] = on(1549 + i);
  for (int i = 0; i < 4; ++i) PrintFilter.yards[i] = on(1553 + i);
  for (int i = 0; i < 5; ++i) PrintFilter.fields[i] = on(1557 + i);
  for (int i = 0; i < 7; ++i) PrintFilter.spreads[i] = on(1562 + i);
  PrintFilter.pat = on(kPatBox);
  PrintFilter.accepted = true;
}

// For the ways out on which PrintJob::Begin was not reached. The handles are set to null, so a
// second call finds nothing left to free.
void releaseDialogResult(PRINTDLGA& pd) {
  if (pd.hDC) DeleteDC(pd.hDC);
  pd.hDC = nullptr;
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  pd.hDevMode = pd.hDevNames = nullptr;
}

void printChosen(PrintJob& job) {
  // The conditions repeat those of CurrentPrintAvailability, so a choice without its data or its
  // printout prints nothing.
  switch (job.whatToPrint) {
    case kPrintPlay:
      if (ActivePlay) PrintPlay(ActivePlay, 0, 0);
      break;
    case kPrintPlan:
      if (PlanPrintout && EditorPlan && EditorPlan->loaded) PlanPrintout(EditorPlan, 1);
      break;
    case kPrintProfile:
      if (ProfilePrintout && EditorProfile && EditorProfile->loaded)
        ProfilePrintout(EditorProfile, job.titlePage, PrintFilter.pat, PrintFilter.count.pages,
                        PrintFilter.count.situations, PrintFilter);
      break;
    default:
      break;
  }
}

}  // namespace

ProfileSituations CountProfileSituations(const ProfileFilterCounts& c) {
  ProfileSituations out;
  // With all boxes on this is (4 * 2 + 5 * 2) * 7 * 4 * 5 = 2520 situations, and 2580 with the 60
  // of the PAT box. 2580 / 76 gives 33 full pages, and one more makes 34. One group with no box on
  // makes the product 0, so just the PAT situations can remain.
  out.situations = (c.fieldsBeyond * c.longYards + c.fields * c.shortYards) * c.spreads * c.downs * c.minutes;
  if (c.pat) out.situations += 60;
  out.pages = out.situations > 0 ? out.situations / kSituationsPerPage + 1 : 0;
  return out;
}

PrintAvailability CurrentPrintAvailability() {
  PrintAvailability a;
  a.play = ActivePlay != nullptr;
  a.plan = PlanPrintout && EditorPlan && EditorPlan->loaded;
  a.profile = ProfilePrintout && EditorProfile && EditorProfile->loaded;
  return a;
}

uintptr_t PrintDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  PrintJob& job = *EditorPrintJob;
  if (message == WM_INITDIALOG) {
    const PrintAvailability a = CurrentPrintAvailability();
    // The first thing on offer is chosen, in the order play, plan, profile. 0 means none, and
    // PrintCommand then does not print even after OK.
    job.whatToPrint = a.play ? kPrintPlay : a.plan ? kPrintPlan : a.profile ? kPrintProfile : 0;
    enable(dialog, kPrintPlay, a.play);
    enable(dialog, kPrintPlan, a.plan);
    enable(dialog, kPrintProfile, a.profile);
    job.diagramOption = kDiagramFull;
    job.logicOption = kLogicAll;
    const bool titled = job.whatToPrint == kPrintPlan || job.whatToPrint == kPrintProfile;
    job.titlePage = titled ? kTitlePageYes : kTitlePageNo;
    // A play has no title page, so its buttons are greyed when a play is chosen, here and at each
    // later click.
    enableTitlePage(dialog, titled);
    checkOptionRadios(dialog);
    return 1;
  }
  // Returning 0 leaves the message to the print dialog's own handling, which still has to run the
  // printer list, OK and the other standard controls.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  const int id = LOWORD(wParam);
  if (id >= kDiagramFull && id <= kDiagramNone)
    job.diagramOption = (uint16_t)id;
  else if (id >= kLogicAll && id <= kLogicNone)
    job.logicOption = (uint16_t)id;
  else if (id == kTitlePageYes || id == kTitlePageNo)
    job.titlePage = (uint16_t)id;
  else if (id >= kPrintPlay && id <= kPrintProfile) {
    job.whatToPrint = (uint16_t)id;
    enableTitlePage(dialog, id != kPrintPlay);
  } else
    return 0;
  // All groups are drawn again from the job, so the buttons show what will be printed.
  checkOptionRadios(dialog);
  return 1;
}

INT_PTR PrintProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (int id = kFirstFilterBox; id <= kPatBox; ++id) CheckDlgButton(dialog, id, BST_CHECKED);
    greyCloseItem(dialog);
    CenterOnMainWindow(dialog);
    // The default counts stand for all boxes on and so must match the checks set above; from here
    // on countBox only adds and subtracts.
    filterCounts = ProfileFilterCounts();
    showCounts(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id >= kFirstFilterBox && id <= kPatBox) {
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    countBox(id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : -1);
    showCounts(dialog);
    return TRUE;
  }
  if (id == IDOK || id == IDCANCEL) {
    if (id == IDOK) storeFilter(dialog);
    // The main window was disabled before this dialog opened. It is enabled before the dialog
    // closes, since Windows would otherwise activate another window.
    EnableWindow(hwndApp, TRUE);
    EndDialog(dialog, id == IDOK ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

bool RunPrintProfileDialog() {
  // Cleared first, so an OK from an earlier printout does not count. A dialog that could not be
  // opened returns -1 and is taken as a Cancel.
  PrintFilter.accepted = false;
  const INT_PTR answer =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kPrintProfileDialog), hwndApp, PrintProfileDialogProc, 0);
  return answer == 1 && PrintFilter.accepted;
}

INT_PTR PrintingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    greyCloseItem(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    PrintCancelled = true;
    EnableWindow(hwndApp, TRUE);
    // The dialog is modeless, so it is destroyed here and not ended with EndDialog. Clearing the
    // handle tells PrintAbortProc and PrintWithDialogResult that it is gone.
    DestroyWindow(dialog);
    if (PrintingDialog == dialog) PrintingDialog = nullptr;
    return TRUE;
  }
  return FALSE;
}

// GDI calls this while the job is running. It handles the waiting messages, without which the
// Cancel button would not react. It returns TRUE even after a Cancel, so the job is stopped by the
// printouts through PrintCancelled and not by GDI.
BOOL PrintAbortProc(HDC, int) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit is left for the editor's loop.
    if (msg.message == WM_QUIT) {
      // PeekMessage has already taken the quit out of the queue, so it is posted again. The loop
      // must end here, or it would keep finding the same quit.
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (PrintingDialog && IsDialogMessageA(PrintingDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return TRUE;
}

void PrintWithDialogResult(PRINTDLGA& pd) {
  PrintJob& job = *EditorPrintJob;
  EnableWindow(hwndApp, FALSE);
  if (job.whatToPrint == kPrintProfile && !RunPrintProfileDialog()) {
    releaseDialogResult(pd);
  } else if (!job.Begin(&pd)) {
    EnableWindow(hwndApp, TRUE);
    EditorMessageBox(PrintErrorText(kPrinterNotReady), "Print", MB_OK | MB_ICONEXCLAMATION);
  } else {
    // Reset before the dialog exists, so a Cancel from the last job does not stop this one.
    PrintCancelled = false;
    PrintingDialog =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPrintingDialog), hwndApp, PrintingDialogProc, 0);
    SetAbortProc(job.GetDC(), PrintAbortProc);
    printChosen(job);
    // After a Cancel the handle is null and the main window already enabled, so there is nothing
    // to close.
    if (PrintingDialog) {
      EnableWindow(hwndApp, TRUE);
      DestroyHeldWindow(&PrintingDialog);
    }
    // Reached after a Cancel too, since the document and the context still have to be closed.
    job.End();
  }
}

void PrintCommand() {
  if (!EditorPrintJob) return;
  PrintJob& job = *EditorPrintJob;
  EnterGDIMode();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwndApp;
  pd.Flags = PD_RETURNDC | PD_SHOWHELP | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
  pd.lpfnPrintHook = PrintDialogHook;
  pd.lpPrintTemplateName = MAKEINTRESOURCEA(kPrintDialog);
  platform::setPrintJobName("Ridgeback '98");
  // The second test catches an OK when there was no play, plan or profile to choose.
  if (PrintDlgA(&pd) && job.whatToPrint != 0)
    PrintWithDialogResult(pd);
  else
    releaseDialogResult(pd);
  LeaveGDIMode();
  // The full-size diagram was drawn in the field view's place.
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}
