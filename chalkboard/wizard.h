// The play wizard: a modal wizard sheet over the editor's main window that
// builds a new offensive or defensive play in a few steps on a working play
// of its own; Finish hands that play to the editor, Cancel leaves the
// editor as it was. Pages: the formation and pre-snap logic libraries
// ("OffFrm", "DefFrm", "Psl" below the editor's data folder), then the
// players' logic.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/win.h"

class Play;
struct LogicBox;

constexpr uint16_t kWizardNone = 0xFFFF;

// One page of the sheet: its template, title, procedure and help context.
struct WizardPage {
  int templateId;
  const char* title;
  DLGPROC proc;
  int helpContext;
};

struct WizardState {
  int offense = 1;
  std::string savedFolder;  // whole: a cut folder would be another one
  int savedDrive = 0;
  Play* savedCurrent = nullptr;
  int savedPhase = 1;
  bool started = false;     // the first page saved the editor's state
  UINT deleteMessage = 0;   // "Logic Delete Notification"
  UINT scrollMessage = 0;   // "Listbox Scroll Notification"
  Play* play = nullptr;     // the working play
  HWND sheet = nullptr;
  const WizardPage* pages = nullptr;
  int pageCount = 0;
  // The formation page's choice, kept for the pre-snap page (offence).
  char formationName[261] = {};
  char formationFile[261] = {};
};
extern WizardState Wizard;

// The players a page sets up, by their slot's position code.
bool IsEligibleReceiver(const Play& play, int player);
bool IsCoverDefender(const Play& play, int player);
bool IsOffensiveLineman(const Play& play, int player);
bool IsQuarterback(const Play& play, int player);
// Whether the player's first after-snap box holds a command.
bool HasAfterSnapLogic(const Play& play, int player);

// Runs the sheet of these pages for the side: nonzero after Finish, 0
// after Cancel (the editor as it was), 0 when the working play cannot be
// made ("Not enough memory for the play wizard.").
int RunWizardSheet(int offense, const WizardPage* pages, int count);

// The first page's start: the working play set up for the side and made
// current with the after-snap chains shown, the editor's state and folder
// kept for Cancel and Finish.
void BeginWizardPages();
// The page's wizard buttons (PSWIZB_*).
void SetWizardButtons(HWND page, DWORD buttons);
// The working play replaces the editor's play of the wizard's side.
void FinishWizard();
// The editor's state and folder back, the working play freed.
void CancelWizard();
// Help on a page: the help file of the data folder (one level up on the
// library pages) with the page's context.
void WizardHelp(HWND page, int context, bool libraryFolder);

// ---- what the player pages share ----

// The current player's logic lines (his first after-snap box, in the logic
// panel's texts); the number of lines.
int FillWizardLogicList(HWND list, const Play& play, int player);
// Cuts the player's first after-snap box at a line: it and what follows
// go, with the boxes after it. False when there is no such line.
bool CutWizardLogic(Play& play, int player, int line);
// The logic list's own procedure: Backspace and Delete cut at the selected
// line, refill the list and post "Logic Delete Notification" to the page.
LRESULT LogicListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
void InstallWizardLogicList(HWND list, const uint16_t* currentPlayer);
// The name of the player's record, for "Selected Player:".
std::string WizardPlayerName(const Play& play, int player);
// The lowest-numbered other player the page sets up whose first after-snap
// box is empty; current when there is none.
int NextWizardPlayer(const Play& play, int current, bool (*setsUp)(const Play&, int));
// Every player the page sets up has logic (and there is one).
bool WizardPageDone(const Play& play, bool (*setsUp)(const Play&, int));

// ---- the formation and pre-snap pages ----

constexpr int kWizardCellCount = 6, kWizardCellWidth = 130, kWizardCellHeight = 80;
// Cell n (column n / 2, row n % 2) of the library pages.
RECT WizardCellRect(int cell);
// The scroll range's end for a list of count files: 0 with 6 or fewer.
int WizardScrollRange(int count);

// The library page's state (one for the formation page, one for the
// pre-snap page).
struct LibraryPageState {
  int count = 0;
  int scroll = 0;
  uint16_t selected = kWizardNone;  // a cell of the view, not a file
  std::string names[512];
  HPEN dotted = nullptr;
};
extern LibraryPageState FormationPage, PreSnapPage;

// The file in a cell of the view, -1 for none.
int LibraryCellFile(const LibraryPageState& page, int cell);
// A scroll step (SB_* code, thumb position); the selection stays on its
// cell and is cleared when no file shows there. True when it moved.
bool ScrollLibraryPage(LibraryPageState& page, int code, int thumb);

// The pre-snap list of the current folder's file list: entry 0
// "..\OffFrm\" and the formation's file, then the files whose formation
// source equals its name byte for byte.
int BuildPreSnapList(LibraryPageState& page);
// Draws a library file's diagram (modes 0 formation, 1 pre-snap) or the
// working play (2, 4-9) in rect of the off-screen buffer; true when drawn.
bool DrawWizardThumbnail(const char* name, const RECT* rect, int number, int mode);

INT_PTR FormationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PreSnapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Loads the formation page's selected file into the working play (the
// defence) or keeps its names for the pre-snap page (the offence); the
// pre-snap page's selected entry into the working play.
void TakeFormationChoice();
void TakePreSnapChoice();

// The editor's save of the current play into the libraries (the editor's
// folder is its "Custom" folder): kind 0 a formation, 1 pre-snap logic.
int SaveFormationOrPreSnap(const char* name, int kind, const char* playName, const char* source);
int SaveFormationFile(const char* name, const char* playName);
int SavePreSnapFile(const char* name, const char* playName, const char* source);
