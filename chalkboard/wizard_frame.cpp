// The play wizard's frame: the sheet, the working play and the state the
// pages share, Finish and Cancel.
#include <cstring>
#include <new>
#include <vector>

#include "editor.h"
#include "play_files.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "wizard.h"

// Runs the play wizard from the save prompt to handing over or dropping the new play.
// PlayWizardCommand calls PlayWizard, which picks the side's page table, and RunWizardSheet resets
// this shared state, allocates the working play and shows the modal sheet. BeginWizardPages then
// puts that play in the editor's place, and FinishWizard or CancelWizard ends the swap. A non-null
// Wizard.play means the wizard still owns the play and must free it or hand it on.
WizardState Wizard;

namespace {

// Guards the slot lookups below: the index must fit both the fixed limit and the play's own count.
bool validPlayer(const Play& play, int player) { return player >= 0 && player < kPlayers && player < play.playerCount; }

std::string currentFolder(int* drive) {
  std::vector<char> buffer(4096, 0);
  const DWORD n = GetCurrentDirectoryA((DWORD)buffer.size(), buffer.data());
  *drive = _getdrive();
  // On a short buffer the call returns the size it needs, so n reaches the buffer size; the empty
  // result makes restoreFolder skip the folder.
  return n == 0 || n >= buffer.size() ? std::string() : std::string(buffer.data(), n);
}

void restoreFolder() {
  // _getdrive counts from 1 for A, so drive C is saved as 3 and passed on as 2.
  if (Wizard.savedDrive > 0) change_drive((int16_t)(Wizard.savedDrive - 1));
  if (!Wizard.savedFolder.empty()) SetCurrentDirectoryA(Wizard.savedFolder.c_str());
}

}  // namespace

bool IsEligibleReceiver(const Play& play, int player) {
  return validPlayer(play, player) && (play.slot[player].positionCode & (0x40 | 0x80)) != 0;
}

bool IsCoverDefender(const Play& play, int player) {
  return validPlayer(play, player) && (play.slot[player].positionCode & (0x200 | 0x400)) != 0;
}

bool IsOffensiveLineman(const Play& play, int player) {
  return validPlayer(play, player) && (play.slot[player].positionCode & 0x10) != 0;
}

bool IsQuarterback(const Play& play, int player) {
  // The whole code must match here, while the tests above accept a code with other bits set.
  return validPlayer(play, player) && play.slot[player].positionCode == kPosQB;
}

bool HasAfterSnapLogic(const Play& play, int player) {
  const LogicBox* b = validPlayer(play, player) ? play.First(player, kAfterSnap) : nullptr;
  // A first box without commands counts as no logic.
  return b && b->commands.Used() > 0;
}

void SetWizardButtons(HWND page, DWORD buttons) {
  HWND sheet = page ? GetParent(page) : nullptr;
  if (sheet) PropSheet_SetWizButtons(sheet, buttons);
}

// The first page's start: the editor's state saved, the working play made
// current with its after-snap chains shown.
void BeginWizardPages() {
  // A second call would save the wizard's own play and phase as the editor's state, and Cancel
  // could no longer restore it.
  if (Wizard.started || !Wizard.play) return;
  Wizard.deleteMessage = RegisterWindowMessageA("Logic Delete Notification");
  Wizard.scrollMessage = RegisterWindowMessageA("Listbox Scroll Notification");
  SetWizardFolder(Wizard.play, Wizard.offense != 0);
  Wizard.savedPhase = CurrentPhase;
  CurrentPhase = kAfterSnap;
  Wizard.savedFolder = currentFolder(&Wizard.savedDrive);
  Wizard.savedCurrent = ActivePlay;
  ActivePlay = Wizard.play;
  Wizard.started = true;
}

void FinishWizard() {
  if (!Wizard.play) return;
  // A reference to the editor's own pointer, so the assignment below replaces the side's play.
  Play*& side = Wizard.offense ? OffensePlay : DefensePlay;
  Play* former = side;
  side = Wizard.play;
  // Ownership has passed to the editor; clearing this keeps RunWizardSheet from cancelling and
  // freeing the finished play.
  Wizard.play = nullptr;
  if (former && former != side) {
    former->ClearPlayers();
    delete former;
  }
  ActivePlay = side;
  // Leaving asks to save it: the wizard wrote no file.
  side->changed = 1;
  Play* other = OtherPlay(side);
  const bool otherOnly = Wizard.offense ? ViewMode == 2 : ViewMode == 1;
  // When the view mode is the one tested for the opposite side, that side's play stays the target
  // if it exists; otherwise the new play becomes it.
  TargetPlay = otherOnly && other ? other : side;
  if (Wizard.started) {
    // Phase and folder go back, but savedCurrent does not: it may point to the play just deleted.
    CurrentPhase = Wizard.savedPhase;
    restoreFolder();
  }
  Wizard.started = false;
}

void CancelWizard() {
  // Runs before the working play is freed, because ActivePlay points to it once the pages have
  // begun. Calling this again with nothing left does nothing.
  if (Wizard.started) {
    restoreFolder();
    ActivePlay = Wizard.savedCurrent;
    CurrentPhase = Wizard.savedPhase;
  }
  Wizard.started = false;
  if (Wizard.play) {
    Wizard.play->ClearPlayers();
    delete Wizard.play;
  }
  Wizard.play = nullptr;
}

void WizardHelp(HWND page, int context, bool libraryFolder) {
  WinHelpA(page, libraryFolder ? "..\\Football.hlp" : "Football.hlp", HELP_CONTEXT, (uintptr_t)context);
}

int RunWizardSheet(int offense, const WizardPage* pages, int count) {
  // A working play left from an earlier run is freed first, since the reset below would lose its
  // pointer.
  if (Wizard.play) CancelWizard();
  Wizard = WizardState{};
  Wizard.offense = offense ? 1 : 0;
  Wizard.pages = pages;
  Wizard.pageCount = count;
  Wizard.play = new (std::nothrow) Play;
  // A missing or empty page table ends with the same message as a failed allocation.
  if (!Wizard.play || !pages || count <= 0) {
    EditorMessageBox("Not enough memory for the play wizard.", "", MB_OK);
    delete Wizard.play;
    Wizard.play = nullptr;
    return 0;
  }
  std::vector<PROPSHEETPAGEA> sheetPages((size_t)count);
  for (int i = 0; i < count; ++i) {
    PROPSHEETPAGEA& p = sheetPages[(size_t)i];
    p = PROPSHEETPAGEA{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_USETITLE | PSP_HASHELP;
    p.pszTemplate = MAKEINTRESOURCEA(pages[i].templateId);
    p.pszTitle = pages[i].title;
    p.pfnDlgProc = pages[i].proc;
    // Each page carries its index in the table.
    p.lParam = i;
  }
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_NOAPPLYNOW;
  header.hwndParent = hwndApp;
  header.pszCaption = "";
  header.nPages = (UINT)count;
  header.nStartPage = 0;
  // The header only points to the page array, which therefore has to outlive the modal call.
  header.ppsp = sheetPages.data();
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR result = PropertySheetA(&header);
  if (!held) LeaveGDIMode();
  // Whatever ended the sheet without Finish leaves the editor as it was.
  if (Wizard.play) CancelWizard();
  Wizard.sheet = nullptr;
  // PropertySheetA returns -1 on failure, which is reported as 0 like Cancel.
  return result > 0 ? (int)result : 0;
}

// Rows stand in step order, and the count passed in PlayWizard must match the table's size.
const WizardPage kOffenceWizardPages[5] = {
    {101, "Offensive Play Wizard - Step 1 of 5", FormationPageProc, 81},
    {102, "PlayWizard - Step 2 of 5", PreSnapPageProc, 249},
    {103, "Offensive Play Wizard - Step 3 of 5", ReceiverPageProc, 146},
    {104, "Offensive Play Wizard - Step 4 of 5", QuarterbackPageProc, 226},
    {105, "Offensive Play Wizard - Step 5 of 5", LinePageProc, 55},
};

const WizardPage kDefenceWizardPages[3] = {
    {132, "Defensive Play Wizard - Step 1 of 3", FormationPageProc, 258},
    {133, "Defensive Play Wizard - Step 2 of 3", CoverPageProc, 246},
    {134, "Defensive Play Wizard - Step 3 of 3", RushPageProc, 240},
};

int PlayWizard(int offense) {
  const int result = offense ? RunWizardSheet(1, kOffenceWizardPages, 5) : RunWizardSheet(0, kDefenceWizardPages, 3);
  // Done after Finish and Cancel alike, once no page can paint any more.
  FreeWizardFieldPicture();
  return result;
}

int PlayWizardCommand(int offense) {
  // Captions are separated by nulls, and the literal's own terminator closes the list with a
  // second one.
  static const char kButtons[] = "Save\0Don't Save\0Cancel\0";
  constexpr int kSave = 1, kCancel = 3;
  Play* play = offense ? OffensePlay : DefensePlay;
  if (play && play->playerCount > 0 && play->changed) {
    const int answer = MessageDialog(
        offense ? "Do you want to save your offensive play?" : "Do you want to save your defensive play?", kButtons, 0, 1);
    // Answers are matched by button position: 2, "Don't Save", passes both tests and goes straight
    // to the wizard.
    if (answer == kCancel) return 0;
    if (answer == kSave) {
      ActivePlay = play;
      // Backing out of the save dialog stops the command, so the changed play is not replaced.
      if (!RunSavePlayDialog()) return 0;
    }
  }
  const int made = PlayWizard(offense ? 1 : 0);
  if (made) ShowLoadedNames();
  return made;
}
