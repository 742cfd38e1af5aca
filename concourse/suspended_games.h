// The suspended-games screen: the games broken off in the action game, each
// in a folder of its own, resumed (played or simulated) or deleted.
#pragma once

#include <cstdint>

#include "platform/win.h"
#include "ui/gadgets.h"

constexpr int kSuspendedScreen = 617, kSuspendedPopup = 618, kDeleteSuspended = 619;
// The buttons of "MP_LOADSELECT".
constexpr int kPlayChoice = 1006, kSimulateChoice = 1007;

void SuspendedGamesScreen();
void SuspendedGamesHandler(int16_t gadget);
void DeleteSuspendedHandler(int16_t gadget);
void FillSuspendedList();
const char* SuspendedRowText(CListGadget* list, int row, void* item);
void ResumeOnDoubleClick();
void FreeSuspendedEffects();
// 1 for Play, 0 for Simulate.
INT_PTR PlayOrSimulateDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
