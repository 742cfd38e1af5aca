// The plan being edited on the editor's own screens (the requester
// toolkit's, the way the editor runs full-screen): the plan screen (1980)
// with its 64 slots and the pictures of one row, the special plays (1983)
// and the two Quick Plan screens (1982 offence, 1981 defence).
#pragma once

#include <cstdint>
#include <string>

class CRequester;

constexpr int kPlanScreen = 1980, kDefenceQuickScreen = 1981, kOffenceQuickScreen = 1982, kSpecialScreen = 1983;

// The slot grid: gadget 403 + column x 16 + row, cells of 120 x 14 from
// (12, 211); the picture strip: four of 120 x 130 from (15, 58).
constexpr int kFirstSlotGadget = 403;
constexpr int kGridLeft = 12, kGridTop = 211, kCellWidth = 120, kCellHeight = 14;
constexpr int kStripLeft = 15, kStripTop = 58, kPictureWidth = 120, kPictureHeight = 130;
constexpr int kTeamStatus = 358, kPlanNameStatus = 359, kSideStatus = 360, kCountsStatus = 361;
constexpr int kDefencePassPanel = 864;

extern bool planScreenOpen;
extern bool specialScreenOpen;
// What "Select a side" chose last: 1 offence, 0 defence.
extern int16_t screenSide;

bool IsPlanEditorOpen();
void OpenPlanScreen();
void PlanScreenHandler(int16_t gadget);
// The requester's drawing hook: the selected row and cell framed, the row's
// four pictures in the strip.
void DrawPlanScreen();
// A press at (x, y) (remove: the right button): 1 when the plan screen took it.
int PlanEditorHitTest(int x, int y, int ignored, int remove);
// The arrows and Delete over the grid: 1 when the key was the screen's.
int PlanScreenKey(int key);
void ShowPlanStatus();
// A slot cell of the plan being edited: its label ("%2d-%d "), then the
// stock play's name or the custom play's file name; its colour (251 a
// custom play, else 9 for an offence plan or none, 249 for a defence plan).
std::string PlanSlotCellText(int slot);
int PlanSlotCellColour(int slot);
// Slots, counts and status, when no other screen lies on top; the special
// plays' names when that screen is the one on top.
void RefreshPlanScreen();
CRequester* PlanScreen();

// The open-file dialog for a stock map; cancelled, the default map.
void ChooseStockMap();
// Before a new plan: a team's own map gives way to the default one, and
// what was built on it is dropped without a question.
void ApplyStockMapRule();

void OpenSpecialScreen();
void SpecialScreenHandler(int16_t gadget);

// The Quick Plan screens' rows: minus, plus and number gadgets, and the
// count each holds.
struct QuickPlanRow {
  int16_t minus, plus, number;
  int32_t count;
};
constexpr int kOffenceQuickRows = 16, kDefenceQuickRows = 10;
extern QuickPlanRow OffenceQuickPlanRows[kOffenceQuickRows];
extern QuickPlanRow DefenceQuickPlanRows[kDefenceQuickRows];
// The row that feeds offence Quick Plan category c (0-15).
extern const int kOffenceRowOfCategory[16];

void OpenQuickPlanScreen();
void QuickPlanScreenHandler(int16_t gadget);
// 1 when the value was kept, 0 when it was lowered to keep the total at 64.
int SetOffenceQuickPlanCount(int row, int value);

void OpenDefenceQuickPlanScreen();
void DefenceQuickPlanHandler(int16_t gadget);
int DefenceQuickPlanTotal();
bool DefenceQuickPlanUseCustom();
int SetDefenceQuickPlanCount(int row, int value);

// A new main screen deletes the screens over it: the plan screens are
// closed with them.
void ForgetPlanScreens();
void ForgetQuickPlanScreens();

// The mouse handlers' steps and the main screen's way in; set when the
// editor starts.
void InstallPlanScreens();
