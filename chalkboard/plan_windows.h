// The plan being edited in windows (the editor run in a window, from its
// menu): "Game Plan Plays" (139) with the 64 regular slots in 1, 8 or 16
// rows, "Special Plays" (142), "Play Types" (143), the plan's Info (141)
// and the Quick Plan dialogs (145, 146), with the keyboard hook that gives
// the slot grid its keys.
#pragma once

#include <cstdint>

#include "platform/win.h"

constexpr int kPlanPlaysDialog = 139, kPlanInfoDialog = 141, kSpecialPlaysDialog = 142, kPlayTypesDialog = 143;
constexpr int kQuickOffenceDialog = 145, kQuickDefenceDialog = 146;
constexpr int kFirstSlotEdit = 1401, kRowScroller = 1469, kTypeValue = 1470;
constexpr int kFirstSpecialLabel = 1496, kFirstSpecialEdit = 1506, kFirstTypeEdit = 1497;
constexpr int kQuickFirstEdit = 1539, kQuickFirstUpDown = 1566, kQuickCustom = 1538;

// The open windows (null when closed); the play requester is dialog 112.
struct PlanWindowHandles {
  HWND plays = nullptr, special = nullptr, types = nullptr, requester = nullptr;
};
extern PlanWindowHandles PlanWindows;
extern int16_t selectedSpecial;  // 0-9, or 65535

// What a click in a plan window hands to the profile and PAT editors: an
// index and the view it comes from, which says what the index means.
enum class PlanPick { kSlot, kSpecialCategory, kPlayType };
extern void (*PlaceInProfileSlot)(int index, PlanPick from);
extern void (*PlaceInPatSlot)(int index, PlanPick from);
// The profile-side windows hidden with the plan windows (null: none).
extern void (*HideProfileWindows)();

// Modes 0-2 the slot window with 1, 8 or 16 rows, 3 the special plays,
// 4 the play types; the other windows are destroyed.
void ShowPlanEditorWindows(int mode);
void RefreshPlanTexts();
void PlanWindowsRedraw();
// The menu's way in after a new, loaded or Quick plan.
void OpenPlanEditor();
void DestroyPlanWindows();
// The plan windows are topmost: a screen of the main window opened while
// they are up hides them (true) and shows them again as it closes (false).
void SetPlanWindowsAside(bool aside);
// The plan editing's steps in the editor: its choice dialog, the savers,
// the windows' refresh and the file list's entries; set when the editor
// starts.
void InstallPlanWindows();

// The slot that slot edit e (0-63) shows in the mode, or -1.
int SlotOfEdit(int e, int mode, int16_t currentRow, int16_t topRow);
// The edit (0-63) that shows the slot in the mode, or -1.
int EditOfSlot(int slot, int mode, int16_t currentRow, int16_t topRow);
// A key of the slot grid: the selection and top row after it.
struct SlotSelection {
  int16_t slot, topRow;
};
SlotSelection MoveSlotSelection(SlotSelection from, int key, bool shift);
// The special window's play slot and profile category (-1: none) of
// position p.
int SpecialSlotOf(int p);
int SpecialCategoryOf(int p);
// The play type codes of the play-types window, in edit order.
extern const uint16_t kPlayTypeCodes[27];

LRESULT PlanKeyboardHook(int code, WPARAM key, LPARAM flags);
INT_PTR PlanPlaysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SpecialPlaysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PlayTypesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PlanInfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR QuickPlanDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The Quick Plan dialog of the side (1 offence): 1 after "Create Plan".
int RunQuickPlanDialog(int side);
// Quick Plan's rule: a step of delta for category i, given the counts.
bool QuickPlanStepAllowed(const int16_t* counts, int categories, int i, int delta);
