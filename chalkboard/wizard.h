// The play wizard: a modal wizard sheet over the editor's main window that
// builds a new offensive or defensive play in a few steps on a working play
// of its own; Finish hands that play to the editor, Cancel leaves the
// editor as it was. Pages: the formation and pre-snap logic libraries
// ("OffFrm", "DefFrm", "Psl" below the editor's data folder), then the
// players' logic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/win.h"
#include "plays/logic.h"

class Play;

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
// The name as a narrow list shows it whole: the full name when it fits,
// else the first name's initial and the last name, else the last name.
std::string FittedPlayerName(const Play& play, int player, const std::function<bool(const std::string&)>& fits);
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

// ---- the field strip of the player pages ----

// The field picture's column 0 stands at view x 6, its rows are view y.
constexpr int kWizardFieldLeft = 6;
constexpr int kWizardFieldWidth = 506, kWizardFieldHeight = 1110;
// A click picks a player whose spot lies within this many picture units.
constexpr int kWizardPickReach = 9;
// The symbols on the strip, in its pixels.
constexpr int kWizardSymbolSize = 6;

// The strip shows the field picture squeezed to its width; scroll is the
// picture's row at its top.
struct WizardStrip {
  HWND page = nullptr;
  int bar = 0;
  RECT rect{0, 0, 0, 0};  // on the page
  int rows = 0;           // picture rows shown
  int range = 0;
  int scroll = 0;
};
// Left of the page's scroll bar and as high as it; the range is the
// picture's height less the rows shown, the start 125 before its end.
void SetUpWizardStrip(WizardStrip& strip, HWND page, int bar);
void LayOutWizardStrip(WizardStrip& strip, const RECT& area);
// Line steps 5, page steps 15 rows; true when it moved.
bool ScrollWizardStrip(WizardStrip& strip, int code, int thumb);
// A view point on the strip, and a strip point in view units (false
// outside the strip).
POINT WizardStripPoint(const WizardStrip& strip, int viewX, int viewY);
bool WizardStripView(const WizardStrip& strip, int x, int y, int* viewX, int* viewY);
// The first player in player order the page sets up whose symbol is under
// the page point; -1 for none.
int PickWizardPlayer(const WizardStrip& strip, const Play& play, int x, int y, bool (*setsUp)(const Play&, int));
// Drawn in the off-screen buffer in bands and copied, squeezed, to dc.
void PaintWizardStrip(const WizardStrip& strip, HDC dc, Play* play, int current);
void FreeWizardFieldPicture();

// What every player page has: the strip, the current player, the logic
// list and the name beside "Selected Player:".
struct WizardPlayerPage {
  HWND page = nullptr;
  WizardStrip strip;
  uint16_t current = kWizardNone;
  int listId = 0, nameId = 0;
  bool (*setsUp)(const Play&, int) = nullptr;
};
void SetUpPlayerPage(WizardPlayerPage& p, HWND page, int bar, int list, int name, bool (*setsUp)(const Play&, int));
// The logic list and the name of the current player.
void ShowWizardPlayer(WizardPlayerPage& p);
// The first player of the page, kWizardNone without one.
uint16_t FirstWizardPlayer(const Play& play, bool (*setsUp)(const Play&, int));
// The scroll bar's steps; true when handled.
bool PlayerPageScroll(WizardPlayerPage& p, UINT message, WPARAM wParam);
// The notification of a player page (null for other messages).
const NMHDR* WizardNotification(UINT message, LPARAM lParam);
void AnswerWizard(HWND page, intptr_t value);

// ---- receivers and backs ----

constexpr int kRouteSlots = 40;
enum ReceiverKind { kKindWideReceiver = 0, kKindTightEnd = 1, kKindBack = 2 };
int ReceiverKindOf(const Play& play, int player, int former);

struct RouteTables {
  std::vector<PointList> routes[3];  // wide receiver, tight end, back
};
// "wr.rte", "te.rte", "rb.rte" of the current folder; a missing file an
// empty table; at most 39 routes each.
void LoadRouteLibraries(RouteTables& tables);
// The lane's x of run and lead-block choice i (0-7).
int WizardLaneX(int lane);
// The player's logic from a library route (mirrored left of x 239), a run
// lane or a block choice (0-7 lead blocks, 8 and 9 a pass block).
void WizardApplyRoute(Play& play, int player, const PointList& route);
void WizardApplyRun(Play& play, int player, int lane);
void WizardApplyBlock(Play& play, int player, int choice);
// Routes, Runs, Blocks (1071-1073) allowed by the player's logic.
struct ReceiverButtons {
  bool routes = true, runs = true, blocks = true;
};
ReceiverButtons ReceiverButtonsFor(const Play& play, int player);
// The panel's caption for a mode (0 routes, 1 runs, 2 blocks) and kind.
std::string ReceiverCaption(int mode, int kind);
// The hit rectangle of a route's end (x1, y1), its last segment coming
// from (x0, y0), in panel pixels: a square reaching kRouteEndReach pixels
// round the end, whatever the segment's heading.
constexpr int kRouteEndReach = 6;
RECT RouteEndBox(int x0, int y0, int x1, int y1);
// The choice whose rectangle holds the point and whose centre is nearest
// to it; -1 when no rectangle holds it.
int NearestChoiceAt(const std::vector<RECT>& hits, POINT pt);
// Route targets drawn as large as they take clicks (clipped to `clip`
// when given): each pixel a click would give to a target is filled, its
// edge with another target's or the free ground outlined.
void DrawRouteTargets(const std::vector<RECT>& hits, const RECT* clip);
// Choices drawn into the buffer at the panel's page position; each returns
// the number of choices and fills their hit rectangles (the routes' targets
// clipped to `clip`).
int DrawRouteChoices(const std::vector<PointList>& routes, POINT origin, int selected, std::vector<RECT>* hits,
                     const RECT* clip = nullptr);
int DrawRunChoices(POINT origin, int selected, std::vector<RECT>* hits);
int DrawBlockChoices(POINT origin, int selected, std::vector<RECT>* hits);
INT_PTR ReceiverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the line, the linebackers and backs, the defensive line ----

// Every lineman's first block from the quarterback's first box: a pass
// block for a pass (or nothing decided), else by the hole of the carrier.
void SetDefaultLineBlocks(Play& play);
// "If run, pursuit is" run, "If pass, coverage is" pass.
void AddPursuitCommands(LogicBox& box, int run, int pass);
// Sets the pursuit's and the coverage's strength; true when the box had
// either.
bool UpdatePursuitCommands(LogicBox& box, int run, int pass);
// The box's commands go; a leading fake blitz stays unless all go.
void ClearDefenderLogic(LogicBox& box, bool all);
// The man-to-man defenders, in player order, ranked 0, 1, 2 ... in the
// low three bits of their pass defense.
void RankManToManDefenders(Play& play);
bool IsLineDefender(const Play& play, int player);
INT_PTR LinePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CoverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RushPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The buttons of the linebacker page a defender's logic leaves on, the
// created ones shown and the strengths it holds.
struct CoverControls {
  bool enabled[5] = {true, true, true, true, true};  // 1298-1302
  bool shown[9] = {};                                // 132-140
  int checked = 0;                                   // the created radio on, 0 none
  int run = 2, pass = 2;
  bool lineUp = false;
};
CoverControls CoverControlsFor(const Play& play, int player);
struct RushControls {
  bool enabled[3] = {true, true, true};  // 1307-1309
  bool strengthShown = false;            // 1312-1314
  int rushStrength = 0;
  int run = 2, pass = 2;
};
RushControls RushControlsFor(const Play& play, int player);

// The whole wizard for the side: nonzero after Finish.
int PlayWizard(int offense);
extern const WizardPage kOffenceWizardPages[5];
extern const WizardPage kDefenceWizardPages[3];

// ---- the quarterback ----

// s = r x 15 / 100 + 15 from the player's current speed rating.
int WizardSpeedValue(const Play& play, int player);
// The drop's time and its moves from (x, y): drop 1-6; false for another.
struct DropMoves {
  int count = 0;
  int x[3] = {}, y[3] = {};
  double time = 0;
};
bool WizardDrop(int drop, int x, int y, int speed, DropMoves* out);
// Where the quarterback, stepping in direction d (-1 standing, 0-4), meets
// the carrier on his path from C; the quarterback's box of the hand-off
// (Q or a new one after it), or null. C gets a box at the meeting point.
LogicBox* FindHandoffPoint(LogicBox* q, LogicBox* c, int quarterbackSpeed, int carrierSpeed, int direction);
// The point a timed pass goes to: D units along the receiver's after-snap
// path from his spot, past its end along its last slope (x held 0-478).
POINT TimedPassTarget(const Play& play, int receiver, int distance);
// kind 0 hand-off (target the carrier, type 1 real, 2 fake), 1 pass
// (target the drop, type 1 check, 2 timed, 3 fake); receivers end at -1.
// 1 when the hand-off's direction had to change; -1 when no direction
// meets the carrier (nothing is built).
int BuildQuarterbackLogic(Play& play, int kind, int quarterback, int type, int target, const int* receivers,
                          int direction, double wait);
// The wait of "Time to wait" as its digits without the point.
std::string WaitTimeText(double value);
double ReadWaitTime(const char* text);
INT_PTR QuarterbackPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The receivers page's choices as last painted (on the page) and its
// current player, for a caller driving the page.
const std::vector<RECT>& ReceiverChoiceRects();
uint16_t ReceiverPageCurrent();
// The quarterback page's arrows (hand-off) or lanes (run) as last painted.
const std::vector<RECT>& QuarterbackChoiceRects();

// A group box is a window of its own over the page: pictures the page shows
// inside one are drawn after the box paints itself. paint draws in page
// coordinates less offset (the box's place on the page).
using GroupPaint = void (*)(HWND page, HDC dc, POINT offset);
void PaintOverGroupBox(HWND group, GroupPaint paint);
// The page's group box around a control, null for none.
HWND GroupBoxAround(HWND page, int control);
// The editor's "Play Wizard" commands: the side's changed play offered for
// saving first, then the wizard; the loaded names after a new play.
int PlayWizardCommand(int offense);
