// The wait-time dialog (template 129): a time in tenths of a second for
// "Stop and wait for..." and the timed pass.
#pragma once

#include <cstdint>

#include "platform/win.h"

constexpr int kWaitDialog = 129, kWaitEdit = 1278;
constexpr uint16_t kWaitCancelled = 65535;

// 0-99, or kWaitCancelled after Cancel.
extern uint16_t WaitTenths;

// "d.d" of WaitTenths.
void FormatTenths(char* text);
// Digits before a point count whole seconds, one digit after it tenths;
// the result is kept to 0-99.
uint16_t ParseTenths(const char* text);
INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 after OK (WaitTenths holds the entry), 0 after Cancel.
int RunWaitDialog();
