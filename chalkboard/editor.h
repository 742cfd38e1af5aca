// The play editor application: its entry and window procedure, start-up,
// settings and shutdown, the main screen with the field view, the stack of
// open screens, the gadget routines and the message dialog that asks every
// question. The play side (plays, plans, profiles) is the plays library.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

class CRequester;
class CGadget;
class TeamPlayer;
class Play;
struct LogicBox;
struct VOZ_CELL;

// ---- window messages and module numbers --------------------------------------------------

constexpr UINT kMsgLeave = WM_USER + 2000;     // 3024: back with 0 (quit)
constexpr UINT kMsgSecondCopy = WM_USER + 2001;  // 3025
constexpr UINT kMsgPractice = WM_USER + 2002;  // 3026: to the action game
constexpr int kReasonReturn = 3024, kReasonPractice = 3026, kReasonQuit = 3027;

// ---- module state (entry.cpp) --------------------------------------------------------------

// 0 play editing, 1 logic editing, 2 game plan editor, 3 coaching profile
// editor, 4 PAT editor.
extern int32_t editorMode;
// 14 + CurrentPhase: the before-snap or the after-snap chains.
extern int32_t chainShown;
extern LogicBox* currentBox;
extern bool firstIdleDone;
extern DWORD firstIdleDeadline;
extern HCURSOR sizeAllCursor;
extern RECT savedClip;
extern bool clipSaved;
// Set by the start-up when the user's team has no players set up.
extern bool noPlayers;
// The palette as the editor started with it: the colours its GDI drawing
// asks for by index.
extern PALETTEENTRY EditorPaletteCopy[256];

int EditorMain();
// The editor's fatal end, its "OK" message and its "Note" box, installed
// into the play side.
void InstallEditorServices();
LRESULT EditorWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
void EditorPaint(HWND wnd);
void EditorKeyDown(WPARAM key, LPARAM flags);
// The exit dialog of WM_CLOSE: wParam 1 is Return.
void EditorExitDialog(WPARAM wParam);
void EditorIdle();
// The loop's reveal of gadget 1 and 20 ... 2, due once per entry.
void RunFirstIdleStep();
// One pass of the loop: false when the message taken ends it (kept in *last).
bool EditorLoopPass(MSG* last);
int NextModuleFor(UINT lastMessage);
void InitEditorSound();

// ---- start-up, settings, shutdown (startup.cpp) --------------------------------------------------

constexpr int kStartFolderChars = 256;
constexpr int kConfigBytes = 1058;
constexpr int kConfigPathBytes = 260;

// The editor's view settings and the four paths of "pe.cfg".
struct EditorConfig {
  uint16_t yardLines = 1;
  uint16_t labelMode = 1;     // view players by: 1 position, 0 number, 2 symbol
  uint16_t showAllLogic = 1;  // show logic boxes for: 1 all, 0 the selected player
  uint16_t viewMode = 0;      // show formations for: 0 both, 1 offence, 2 defence
  uint16_t afterSnap = 1;
  uint16_t printWords[4] = {};
  std::string offensePath = "CUSTOM\\";
  std::string defensePath = "CUSTOM\\";
  std::string profilePath = "CUSTOM\\";
  std::string planPath = "CUSTOM\\";
};

// The 1058 bytes of the file; a field that does not hold a value of its
// kind (a path without its terminator, a setting outside its values)
// keeps its default, and bytes of any other length give all defaults.
EditorConfig ParseEditorConfig(const uint8_t* bytes, size_t size);
void FormatEditorConfig(const EditorConfig& config, uint8_t out[kConfigBytes]);
// Through a temporary name: a failed write keeps the old file.
bool WriteEditorConfigFile(const char* path, const EditorConfig& config);

extern EditorConfig Config;
extern char EditorStartFolder[kStartFolderChars + 1];
extern int StartDrive;  // 1 = A
extern char CustomDir[261];
extern int CustomDisk;  // 1 = A
extern bool practiceResume;
extern std::string EditorLeagueFolder, EditorLeagueName;
extern uint8_t UserTeamId;
extern uint8_t HandoffOptions[4];
extern unsigned char* PeShapes;   // "pe.bmx"
extern unsigned char* Pe2Shapes;  // "pe2.bmx"
extern unsigned char* MediumFont;  // "PEMED.FNX"
extern unsigned char* SmallFont;   // "PESMALL.FNX"
extern LogicBox* SpareBox;

// 0 when the editor can run; 1 when it cannot start (a message box said
// why). Sets noPlayers when the user's team cannot be loaded.
int EditorStartup();
void ReadEditorConfig();
void ReadPlayEditorSettings();
// Back to the start folder and drive, where the editor's files live.
void ReturnToStartFolder();
void SaveCustomDir();
void EditorShutdown(int reason);
int16_t SaveChangesPrompt(bool askPlays);
// The assertion text of the fatal-error box.
std::string FormatAssertText(const char* file, int line, const char* expression);
[[noreturn]] void EditorAssertFailedHook(const char* file, int line, const char* expression);
[[noreturn]] void EditorFatalExit(int code);
constexpr const char* kShortTag = "PE";
constexpr const char* kNoPlayersText = "You need to set up the players in your team\nbefore running the Play Editor";
// Loads a whole file from the start folder, else from the data disc; the
// block comes from malloc, *size its bytes. Null when neither has it.
unsigned char* LoadEditorFile(const char* name, long* size);

// ---- the roster (roster.cpp): EditorRoster in plays/team_player.h ------------------------

struct CodeGroup {
  int32_t code;
  int group;
};
// The position codes in their order with the index of their group.
extern const CodeGroup kCodeGroups[17];
// 17 group indexes of the position codes; -1 for a code outside the table.
int PositionGroupIndex(int32_t code);
int32_t PositionCodeOfIndex(int positionIndex);
// Whether offensive and defensive plays of eleven can be filled.
bool RosterCanFillPlays(class EditorRoster& roster);

// ---- screens (screens.cpp) ---------------------------------------------------------------------

constexpr int kMainScreen = 1900, kFieldScreen = 1950;
constexpr int kScrollStart = 630, kScrollMax = 720, kScrollStep = 90, kViewRowOffset = 81;
constexpr int kSndFieldSlide = 18;
constexpr int kStackDepth = 4;

struct FieldPicture {
  VOZ_CELL* cell = nullptr;
  int scroll = kScrollStart;
  int column = 0;
};
extern FieldPicture Field;
extern CRequester* MainRequester;
extern CRequester* FieldRequester;
extern int16_t lastMainGadget;
extern bool oldStockNoted;
extern int16_t logicLineWidth;

void BuildMainScreen();
void MainScreenHandler(int16_t gadget);
void BuildFieldView();
void FieldViewHandler(int16_t gadget);
void ShowFieldView();
// Copies the picture's rows at the scroll into the view's bitmap; with the
// yard lines off, a yard line's row shows the turf of the row above it.
void CopyFieldPicture();
// A row of the picture drawn across the field in one colour that differs
// from the rows on both sides of it.
bool IsYardLineRow(const unsigned char* picture, int stride, int height, int row);
void ResetFieldView();
int ScrollFieldUpStep();
int ScrollFieldDownStep();
void EnableFieldScroll(bool on);
void FreeFieldPicture();
// The vertical offset of the plays' drawing: scroll minus 81.
int FieldVerticalOffset();
void ShowLoadedNames();
void UpdateFieldRect();
void ClearPlayerToggles();
void ShowCurrentSide();
bool LogicPanelActive();
void SetLogicPanelActive(bool on);
bool GdiModeHeld();
void ClearLogicPanelButtons();

void PushRequester(CRequester* requester);
void PopRequester();
void ClearRequesterStack();
bool AnyRequesterOpen();
CRequester* TopOfRequesterStack();
int RequesterStackSize();

void SetGadgetToggle(CRequester* r, int id, int on);
void ShowGadget(CRequester* r, int id, int show);
void ShowGadgetChain(CRequester* r, int id, int show);
void DisableGadget(CRequester* r, int id);
void EnableGadget(CRequester* r, int id, int on);
void SetToggleGadgetText(CRequester* r, int id, const char* text, int font);
void SetGadgetText(CRequester* r, int id, const char* text, int font, int colour1, int colour2);
void SetGadgetTextFit(CRequester* r, int id, char* text, int font, int colour1, int colour2, int cutEnd);
void SetGadgetTextWrapped(CRequester* r, int id, const char* text, int font, int colour1, int colour2);
void SetGadgetColours(CRequester* r, int colour1, int colour2, int first, int last);
void SetGadgetFonts(CRequester* r, int font, int first, int last);
bool IsGadgetToggled(CRequester* r, int id);
void ShowMainGadget21(bool show);
CRequester* GetMainRequester();
// The text a gadget shows at width in font: where SetGadgetTextWrapped
// breaks its lines (carriage returns).
std::string WrapTextToWidth(const std::string& text, int font, int width);

// ---- the dialog bridge (dialogs.cpp) -------------------------------------------------------------------

constexpr int kChoiceDialog = 114, kChoiceText = 1140;
extern const int kChoiceButtons[8];
// What the choice dialog's procedure is opened with.
struct ChoiceParams {
  const char* text;
  const char* labels[8];
  int count;
  int focus;
};
void EnterGDIMode();
void LeaveGDIMode();
int EditorMessageBox(const char* text, const char* title, UINT style);
// buttons: NUL-separated texts ended by an empty one. The number (1-8) of
// the button pressed.
int MessageDialog(const char* text, const char* buttons, int16_t unused, int focus);
// Told each text MessageDialog shows, before it is shown (null: nobody).
extern void (*MessageDialogWatcher)(const char* text);
void MessageOkDialog(const char* text);
int ConfirmDialog(const char* prompt, const char* name, const char* buttons);
INT_PTR ChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A control's rectangle in its dialog's client coordinates (empty when
// the dialog lacks it).
RECT DialogControlRect(HWND dialog, int id);
void CenterOnMainWindow(HWND window);
void DockDialogTop(HWND window);
void DockDialogBottom(HWND window);
void DestroyHeldWindow(HWND* window);

// ---- steps that later parts of the editor build --------------------------------------------------
// Declared here with the arguments and results their routines have; the
// call sites are written with them.

// Menu commands and the menu's greying and checks.
void EditorCommand(int command);
void UpdateEditorMenu();
void CheckViewMenuItems();
void FlipCommand();
void DoErasePlay();
// The file menu drawn as a requester screen. The view menu, the slot
// names and the plays' drawing are in draw_play.h.
void OpenFileMenuScreen();
// The Load Play and Save Play screens; which: 0 ask, 1 offence, 2 defence.
void OpenLoadPlayScreen();
// The logic popup of a box at a view point; the logic panel.
void ShowLogicPopup(LogicBox* box, int x, int y);
void ResetLogicPanel();
void RefreshLogicPanel();
void SelectNextLogicBox(int direction);
void SelectNextLogicLine(int direction);
void UndoLogicEdits();
void OpenSubstitutionDialog();
void PrintCommand();
// The game plan and coaching profile screens and their save dialogs.
void OpenGamePlanScreen();
void OpenProfileChooser();

// The save prompt's three saving steps, installed by the parts that build
// them (null until then: the prompt can only reach them with a changed
// play, plan or profile, which only those parts make).
extern void (*OpenSavePlayScreen)(int which);  // which: 1 offence, 2 defence
extern void (*SavePlanDialog)();
extern void (*SaveProfileDialog)();
void DestroyEditorWindows();
