// Loading and saving plays: the browse state that the Load Play and Save
// Play dialog (template 112) and screens (requesters 1910, 1940) share, the
// category index their choices give, the load and the save, the editor's
// file menu (requester 1920) and the Flip and Erase commands.
#pragma once

#include <cstdint>

#include "platform/win.h"

class Play;
class CRequester;

// ---- the browse state ------------------------------------------------------------

enum : int16_t {
  kTypeFormation = 1, kTypeStock = 2, kTypeCustom = 3,
  kSideOffense = 4, kSideDefense = 5,
  kPlayPass = 6, kPlayRun = 7, kPlaySpecial = 8,
  kDirGoalLine = 9, kDirRazzle = 10, kDirLeft = 11, kDirMiddle = 12, kDirRight = 13,
  // CoverageChoice uses 9-13 too: 11 long, 12 medium, 13 short.
  kCoverLong = 11, kCoverMedium = 12, kCoverShort = 13,
  // The two distance encodings: the Load interfaces' and the Save ones'.
  kLoadLong = 14, kLoadMedium = 15, kLoadShort = 16,
  kSaveLong = 16, kSaveMedium = 17, kSaveShort = 18,
  kKindRegular = 6, kKindSpecial = 7,
};
constexpr uint16_t kNoCategory = 0xFFFF;
// SaveAsType: 3 ".PLY", 0 ".FRM", 1 ".PSL".
constexpr int16_t kSavePly = 3, kSaveFrm = 0, kSavePsl = 1;

struct BrowseState {
  int16_t fileType = kTypeStock;
  int16_t side = kSideOffense;
  int16_t playType = kPlayPass;
  int16_t direction = kDirGoalLine;
  int16_t coverage = kDirGoalLine;
  int16_t loadDistance = kLoadLong;
  int16_t saveDistance = kSaveLong;
  int16_t customKind = kKindRegular;
  uint16_t categoryIndex = kNoCategory;
  int16_t saveAsType = kSavePly;
};
extern BrowseState Browse;

// The category index (0-59) of the choices; saving: the Save dialog's
// encodings and its user-specific rule for the play to be saved.
int CategoryFromChoices(const BrowseState& state, bool saving, const Play* play = nullptr);
// The choices for a play type code (specialKind << 8 | displayBits).
void ChoicesFromType(BrowseState& state, uint16_t code);

// ---- loading and saving ----------------------------------------------------------------

constexpr int kLoadPlayDialog = 112;
constexpr int kLoaded = 27, kSaved = 29;

// The Load Play dialog: mode 0 the editor's Load command; 1 and 2 the game
// plan editor's requester for regular and for special-teams plays. Its
// result: 1 when a play was loaded.
INT_PTR RunLoadPlayDialog(int mode);
// The same template as Save Play. 1 when the play was saved.
INT_PTR RunSavePlayDialog();
// The Save Play dialog for the play given, without asking which.
INT_PTR RunSavePlayDialogFor(Play* play);
// The dialog procedures themselves (lParam of WM_INITDIALOG: the mode).
INT_PTR LoadPlayDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SavePlayDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// kLoaded when a play was loaded into TargetPlay; 0 on a failure or when
// the user chose to save first; else the changes question's answer.
int DoPlayLoad(const char* name);
// kSaved when TargetPlay was written as name + ".ply" in the current folder.
int SavePlayAs(const char* name);
// 1 with TargetPlay chosen; 0 when nothing is loaded or the user cancelled.
int ChoosePlayToSave(int namesOnly);
void PrepareSave(Play* play);
bool PlayFileExists(const char* name);
// A browse: the current folder and drive and PlayCategory remembered when
// a Load or Save dialog or screen opens, put back when it closes.
extern uint16_t BrowseStartCategory;
void BeginBrowse();
void EndBrowse(bool restoreCategory);
// The folder "Custom" below the current one, when there is one.
void EnterCustomFolder();

// Set by "Save..." of the changes question: the Load screen opens Save
// Play when it closes.
extern bool SaveFirst;

// The requester screens: 1910 Load Play, 1940 Save Play (askWhich: 0 ask
// with ChoosePlayToSave, 1 the offence, 2 the defence).
constexpr int kLoadPlayScreen = 1910, kSavePlayScreen = 1940, kFileMenuScreen = 1920;
void OpenLoadPlayScreen();
void OpenSavePlayScreenFor(int askWhich);
void LoadPlayScreenHandler(int16_t gadget);
void SavePlayScreenHandler(int16_t gadget);
CRequester* LoadPlayScreen();
CRequester* SavePlayScreen();

// The previews: the play being saved as a mini diagram in rect (at its
// corner with flag, else at the buffer's corner); a dialog's preview
// place painted from the drawing buffer (saving: the play being saved,
// else the list entry's name).
void DrawSavePreview(Play* play, const RECT* rect, int flag);
void PaintDialogPreview(HDC dc, const RECT& place, Play* saving, const char* name);

// Start-up and shutdown of the play side: the field view's save-under area.
constexpr int kSaveUnderWidth = 36, kSaveUnderHeight = 16;
extern uint8_t* SaveUnderArea;
void ChalkboardPlayInit();
void ChalkboardPlayExit();

// ---- the file menu and the two play commands -------------------------------------

void OpenFileMenu();
void FileMenuHandler(int16_t gadget);
CRequester* FileMenuScreen();
// The current play into the game plan, into the selected slot when it is
// empty, else the next empty one. The menu's command saves the play first
// (Save Play) and adds the file saved; the file menu's entry takes a play
// as it is, refusing an unsaved one. 1 when placed.
int AddPlayToGamePlan();
int AddPlayToPlanFromFileMenu();
void FlipCommand();
void DoErasePlay();
