// Private to the platform's dialogs: the dialog manager's state and the
// controls' shared pieces.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/internal.h"

namespace platform {

struct DialogState {
  DLGPROC proc = nullptr;
  intptr_t msgResult = 0;
  intptr_t user = 0;
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
  int defId = IDOK;
  HWND savedFocus = nullptr;  // the control to give the focus back to
  HFONT font = nullptr;       // the template's font, the dialog's to delete
  std::string templateName;   // as the script names it: the id or the name
  bool printDialog = false;   // made by PrintDlgA, whatever its template
  bool closeGreyed = false;
  SIZE base{0, 0};            // dialog base units
};

// The dialog a window is (null for other windows).
DialogState* dialogOf(HWND wnd);
// The dialog a control is in.
HWND dialogAncestor(HWND wnd);

namespace resources {
struct Dialog;
}

// A dialog from a template in memory (the sheets' frames and pages); a
// WS_CHILD template makes a child of owner.
HWND createDialogFrom(const resources::Dialog& t, HWND owner, DLGPROC proc, LPARAM init, bool modal);
// The modal loop of DialogBoxParamA; filter sees each message first and
// takes it by answering true.
INT_PTR runModalDialog(const resources::Dialog& t, HWND owner, DLGPROC proc, LPARAM init,
                       const std::function<bool(HWND, MSG*)>& filter);
// "dialog: <template> <caption>" and the headless script's note.
void announceDialog(HWND dlg);
void registerCommonControls();

// PrintDlgA's dialog: the index of the destination chosen (of
// destinations), or -1 after Cancel or when the template cannot be shown;
// the choices are written back into *pd.
struct PrintChoice {
  int destination = -1;
  bool toFile = false;
  int copies = 1;
  bool collate = false;
};
PrintChoice runPrintDialog(PRINTDLGA* pd, const std::vector<std::string>& destinations);

// Menus: EnableMenuItem of the program's menus; the mouse while a menu is
// open (true: taken); the bar shown by the pointer at the top and by
// SC_KEYMENU (key 0 for F10, else the title's letter).
UINT menuEnableItem(HMENU menu, UINT item, UINT flags);
bool menuMouse(UINT msg, POINT screen);
bool menuOpen();
void menuBarHover(HWND root, POINT screen, UINT msg);
void keyMenu(HWND wnd, int key);
void mouseMenu(HWND wnd);
bool menuItemPoint(UINT id, POINT* screen, bool* direct);
bool menuBarPoint(HWND root, POINT* screen);
void forgetWindowMenu(HWND wnd);

// Registers the control classes once.
void registerControls();
// The font a control draws with: WM_SETFONT's, else the system font.
HFONT controlFont(HWND wnd);
void setControlFont(HWND wnd, HFONT font);
// Sends WM_COMMAND (id, code) from a control to its parent.
void notifyParent(HWND ctl, int code);
// Asks the parent for the colours of a control (WM_CTLCOLOR*): the brush
// to fill with, and the DC's text and back colours set. Null when the
// parent gave none: the look's colours are used.
HBRUSH controlColours(HWND ctl, HDC dc, UINT msg);
// The close box of a dialog greyed (EnableMenuItem SC_CLOSE).
bool closeGreyed(HWND wnd);
void setCloseGreyed(HWND wnd, bool greyed);

// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL), drawn in its frame.
void paintScrollBars(HWND wnd, HDC windowDC);
bool scrollBarMouse(HWND wnd, UINT msg, POINT screen);
bool ownBarDrag(UINT msg, POINT screen);
// Where a click gives a scroll code on a control's bar or a window's own
// (screen coordinates); false when the bar has no such part now.
bool scrollPartPoint(HWND wnd, int code, POINT* screen);
// A caption drag or close box press in progress takes the mouse.
bool dragMouse(UINT msg, POINT screen);

// For the headless script: where a click steps an up-down (part 1 up or
// right, 2 down or left) and where a list view's column header is, in
// screen coordinates.
bool upDownArrowPoint(HWND updown, int part, POINT* screen);
bool listViewColumnPoint(HWND listView, int column, POINT* screen);

// The list box of a combo box, for the headless script.
HWND comboList(HWND combo);

// Dialog base units of a face and size, and the template units turned into
// pixels.
SIZE dialogBaseUnits(const std::string& face, int points);
RECT dialogUnitsToPixels(SIZE base, int x, int y, int cx, int cy);

// The headless script's view: the dialogs shown, newest last, and the
// template name each was made from.
std::vector<HWND> shownDialogs();
HWND findDialog(const std::string& name);

}  // namespace platform
