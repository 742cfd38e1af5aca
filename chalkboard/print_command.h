// The editor's Print command: the print dialog with the editor's options,
// the situation filter of a profile, the "Now printing..." dialog with its
// Cancel, and the printout of the play, plan or profile on the print job.
#pragma once

#include <cstdint>

#include "platform/win.h"

class GamePlanData;
class CoachingProfile;

constexpr int kPrintDialog = 128, kPrintingDialog = 140, kPrintProfileDialog = 147;
constexpr int kTitlePageGroup = 1494;
constexpr int kFirstFilterBox = 1544, kLastFilterBox = 1568, kPatBox = 1569;
constexpr int kSituationsText = 1570, kPagesText = 1571;
constexpr int kSituationsPerPage = 76;

// How many boxes of each kind are on in "Print Profile".
struct ProfileFilterCounts {
  int minutes = 5, downs = 4;
  int shortYards = 2, longYards = 2;  // 0-1 and 2-5; 6-10 and >10
  int fields = 5;                      // every field position
  int fieldsBeyond = 4;                // those other than "<DEF 5"
  int spreads = 7;
  bool pat = true;
};

struct ProfileSituations {
  int situations = 0, pages = 0;
};
ProfileSituations CountProfileSituations(const ProfileFilterCounts& counts);

// The boxes after OK, 1 on and 0 off, by group in control order.
struct ProfileFilter {
  uint8_t minutes[5] = {1, 1, 1, 1, 1};
  uint8_t downs[4] = {1, 1, 1, 1};
  uint8_t yards[4] = {1, 1, 1, 1};
  uint8_t fields[5] = {1, 1, 1, 1, 1};
  uint8_t spreads[7] = {1, 1, 1, 1, 1, 1, 1};
  uint8_t pat = 1;
  bool accepted = false;
  ProfileSituations count;
};
extern ProfileFilter PrintFilter;

// Set by "Now printing..."'s Cancel; the printouts look at it between pages.
extern bool PrintCancelled;
// The modeless "Now printing..." while it is shown.
extern HWND PrintingDialog;

// What the dialog can offer: a current play, and a plan or a profile that
// is loaded and has a printout.
struct PrintAvailability {
  bool play = false, plan = false, profile = false;
};
PrintAvailability CurrentPrintAvailability();

// The plan and profile printouts, installed by the plan and profile
// printing; null until then ("Plan" and "Profile" are then not offered).
extern void (*PlanPrintout)(GamePlanData* plan, int one);
extern void (*ProfilePrintout)(CoachingProfile* profile, uint16_t titlePage, int pat, int pages, int situations,
                               const ProfileFilter& filter);

void PrintCommand();
// The command after the print dialog's OK with something to print: the
// profile filter, the job and the printout.
void PrintWithDialogResult(PRINTDLGA& pd);
uintptr_t PrintDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PrintProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// "Print Profile" over the main window: true after OK.
bool RunPrintProfileDialog();
INT_PTR PrintingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PrintAbortProc(HDC dc, int code);
