// The wait-time dialog and its time text.
#include "wait_dialog.h"

#include "editor.h"
#include "vosk/host/host.h"

// Lets the user enter a wait as text and keeps it as tenths of a second in WaitTenths.
// RunWaitDialog shows the dialog, whose procedure fills the field through FormatTenths and reads
// it back through ParseTenths on OK.
uint16_t WaitTenths;

void FormatTenths(char* text) {
  // The cap keeps the text at three characters and a terminator, so four bytes suffice;
  // kWaitCancelled shows as 9.9.
  const unsigned t = WaitTenths > 99 ? 99 : WaitTenths;
  text[0] = (char)('0' + t / 10);
  text[1] = '.';
  text[2] = (char)('0' + t % 10);
  text[3] = 0;
}

uint16_t ParseTenths(const char* text) {
  // The value grows by ten for every character before the point; once far
  // past the limit it stays there, whatever the text's length.
  constexpr long long kFar = 1000000;
  long long value = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '.') {
      if (p[1]) value += p[1] - '0';
      break;
    }
    // "1.5" gives (0 + 1) * 10 = 10, then 15 at the point; "12" gives 120, cut to 99.
    value = (value + (*p - '0')) * 10;
    if (value > kFar) value = kFar;
    if (value < -kFar) value = -kFar;
  }
  if (value < 0) return 0;
  if (value > 99) return 99;
  return (uint16_t)value;
}

INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    char text[4];
    FormatTenths(text);
    SetDlgItemTextA(dialog, kWaitEdit, text);
    CenterOnMainWindow(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      char text[5] = {};
      GetDlgItemTextA(dialog, kWaitEdit, text, sizeof text);
      WaitTenths = ParseTenths(text);
      EndDialog(dialog, 1);
      return TRUE;
    }
    if (id == IDCANCEL) {
      EndDialog(dialog, 0);
      return TRUE;
    }
  }
  return FALSE;
}

int RunWaitDialog() {
  const bool held = GdiModeHeld();
  // A mode the caller already holds is left on.
  if (!held) EnterGDIMode();
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kWaitDialog), hwndApp, WaitDialogProc, 0);
  if (!held) LeaveGDIMode();
  // A dialog that fails to open counts as Cancel too.
  if (answer != 1) {
    WaitTenths = kWaitCancelled;
    return 0;
  }
  return 1;
}
