// The bridge to the platform's dialogs and boxes, and the choice dialog
// (template 114) on which every message and question of the editor runs.
#include <strings.h>

#include <cstring>

#include "editor.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "ui/requester.h"
#include "vm/screen.h"
#include "vm/vm.h"

// Shows Windows dialogs over a screen the program draws itself. EnterGDIMode and LeaveGDIMode
// bracket a box, and the box functions enter and leave only when they find the mode off, so a
// caller that holds it keeps it. MessageDialog packs a label list into ChoiceParams;
// ChoiceDialogProc labels the buttons from it and ends with the pressed one's index in this table
// plus one. The remaining functions place windows against the main window.
const int kChoiceButtons[8] = {1111, 1112, 1132, 1130, 1131, 1133, 1134, 1135};

namespace {

// A flag and not a count: only the caller that found it false may call LeaveGDIMode, or the mode
// would end under an outer box.
bool gdiModeHeld;
int savedSoftwareCursor;

}  // namespace

bool GdiModeHeld() { return gdiModeHeld; }

RECT DialogControlRect(HWND dialog, int id) {
  RECT r{};
  HWND c = GetDlgItem(dialog, id);
  if (!c) return r;
  GetWindowRect(c, &r);
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// A second call returns at once; saving again would store the 0 set here, and LeaveGDIMode would
// then leave the software cursor off.
void EnterGDIMode() {
  if (gdiModeHeld) return;
  savedSoftwareCursor = fSWCursorOn;
  fSWCursorOn = 0;
  DrawAllRequesters(GetHeadRequester(), 1);
  drawCursor(-1, -1);
  PrepareForGDIWindow();
  gdiModeHeld = true;
}

void LeaveGDIMode() {
  if (!gdiModeHeld) return;
  ReturnFromGDIWindow();
  gdiModeHeld = false;
  fSWCursorOn = savedSoftwareCursor;
  DrawAllRequesters(GetHeadRequester(), 1);
  drawCursor(mouse_x, mouse_y);
}

int EditorMessageBox(const char* text, const char* title, UINT style) {
  const bool held = gdiModeHeld;
  if (!held) EnterGDIMode();
  const int answer = MessageBoxA(hwndApp, text, title, style);
  if (!held) LeaveGDIMode();
  return answer;
}

INT_PTR ChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const ChoiceParams* p = reinterpret_cast<const ChoiceParams*>(lParam);
    SetDlgItemTextA(dialog, kChoiceText, p->text ? p->text : "");
    for (int i = 0; i < 8; ++i) {
      HWND b = GetDlgItem(dialog, kChoiceButtons[i]);
      if (!b) continue;
      if (i < p->count)
        SetWindowTextA(b, p->labels[i]);
      else
        ShowWindow(b, SW_HIDE);
    }
    // One button pitch shorter for each button not needed.
    const int pitch = DialogControlRect(dialog, kChoiceButtons[1]).top - DialogControlRect(dialog, kChoiceButtons[0]).top;
    RECT w{};
    GetWindowRect(dialog, &w);
    // With a pitch of 30 and three labels, five buttons are unused and the window loses 150 pixels
    // of height.
    const int shorter = (8 - p->count) * pitch;
    SetWindowPos(dialog, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - shorter, SWP_NOMOVE | SWP_NOZORDER);
    // Centring reads the window's present size, so it has to follow the shortening.
    CenterOnMainWindow(dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (p->focus >= 1 && p->focus <= p->count) {
      // Posted: it comes after the dialog is shown and active.
      PostMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, kChoiceButtons[p->focus - 1]), TRUE);
      // FALSE tells Windows not to set the default focus itself.
      return FALSE;
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    for (int i = 0; i < 8; ++i)
      if (id == kChoiceButtons[i]) {
        EndDialog(dialog, i + 1);
        return TRUE;
      }
    // Escape (or the close box) gives the answer of the box's Cancel or No
    // button, or of its only button; a box with neither stays up.
    if (id == IDCANCEL) {
      int shown = 0, answer = 0;
      for (int i = 0; i < 8; ++i) {
        HWND b = GetDlgItem(dialog, kChoiceButtons[i]);
        // Hidden buttons keep the template's text, so they must count neither as shown nor as a
        // Cancel or No.
        if (!b || !IsWindowVisible(b)) continue;
        ++shown;
        char label[32] = {0};
        GetWindowTextA(b, label, sizeof label);
        if (!answer && (strcasecmp(label, "Cancel") == 0 || strcasecmp(label, "No") == 0)) answer = i + 1;
      }
      if (!answer && shown == 1) answer = 1;
      if (answer) EndDialog(dialog, answer);
      return TRUE;
    }
  }
  return FALSE;
}

void (*MessageDialogWatcher)(const char* text);

// The labels lie one after another, each with its own terminator, and an empty one ends the list:
// "Yes\0No\0" gives two, since the literal's own closing zero is the empty one. At most eight are
// taken; with none the box gets an OK.
int MessageDialog(const char* text, const char* buttons, int16_t, int focus) {
  if (MessageDialogWatcher) MessageDialogWatcher(text ? text : "");
  ChoiceParams p{};
  p.text = text;
  p.focus = focus;
  for (const char* b = buttons; b && *b && p.count < 8; b += std::strlen(b) + 1) p.labels[p.count++] = b;
  if (p.count == 0) {
    p.labels[0] = "OK";
    p.count = 1;
  }
  const bool held = gdiModeHeld;
  if (!held) EnterGDIMode();
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kChoiceDialog), hwndApp, ChoiceDialogProc, (LPARAM)&p);
  if (!held) LeaveGDIMode();
  // DialogBoxParamA gives 0 or -1 when it fails; that becomes 1, so the result is a label's number
  // in every case.
  return answer >= 1 && answer <= p.count ? (int)answer : 1;
}

void MessageOkDialog(const char* text) { MessageDialog(text, "OK\0", 0, 1); }

int ConfirmDialog(const char* prompt, const char* name, const char* buttons) {
  std::string text = std::string(prompt ? prompt : "") + (name ? name : "");
  return MessageDialog(text.c_str(), buttons, 0, 0);
}

void CenterOnMainWindow(HWND window) {
  RECT main{}, w{};
  if (!GetWindowRect(hwndApp, &main) || !GetWindowRect(window, &w)) return;
  const int width = w.right - w.left, height = w.bottom - w.top;
  const int x = main.left + ((main.right - main.left) - width) / 2;
  const int y = main.top + ((main.bottom - main.top) - height) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void DockDialogTop(HWND window) {
  RECT main{}, w{};
  if (!GetWindowRect(hwndApp, &main) || !GetWindowRect(window, &w)) return;
  SetWindowPos(window, nullptr, w.left, main.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void DockDialogBottom(HWND window) {
  RECT main{}, w{};
  if (!GetWindowRect(hwndApp, &main) || !GetWindowRect(window, &w)) return;
  // The dialog's height is taken off so that its bottom edge, not its top, lies 20 pixels above
  // the main window's.
  SetWindowPos(window, nullptr, w.left, main.bottom - 20 - (w.bottom - w.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void DestroyHeldWindow(HWND* window) {
  if (!window || !*window) return;
  DestroyWindow(*window);
  *window = nullptr;
}
