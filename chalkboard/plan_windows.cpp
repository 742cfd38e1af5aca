// The plan editor's windows: dialogs 139, 142 and 143 (modeless), the
// keyboard hook over them, Info 141 and Quick Plan 145 / 146.
#include "plan_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "editor_menu.h"
#include "file_chooser.h"
#include "file_list.h"
#include "plan_screen.h"
#include "vosk/host/host.h"
#include "play_files.h"
#include "platform/controls.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/tagfile.h"
#include "vm/vm.h"

PlanWindowHandles PlanWindows;
int16_t selectedSpecial = kNoSlot;
// These three pointers may be null, so each call through them tests the pointer first.
void (*PlaceInProfileSlot)(int, PlanPick);
void (*PlaceInPatSlot)(int, PlanPick);
void (*HideProfileWindows)();

// The codes are even, because bit 0 carries the side: writePlayTypes sets it for offence, turning
// 48 into 49. The index into this table, not the code, is what the play-types window hands to the
// profile editors.
const uint16_t kPlayTypeCodes[27] = {48,   12, 3328, 256, 4,    8,  0,  1280, 50,   14,   1536, 38,   42,  34,
                                     768,  22, 26,   18,  1792, 6,  10, 2,    2048, 3584, 3840, 4096, 2816};

namespace {

constexpr int kMiniSize = 124;  // a mini play's picture
constexpr int kPictureWidth = kMiniSize - 5;
constexpr int kBarHeight = 10;
// The scroll bar's id lies inside this range too, so the loops over it skip kRowScroller.
constexpr int kLowestStatic = 1465, kHighestStatic = 1473;
// Window position to plan slot: the ten slots 64 to 73 each appear once, in the order the window
// shows them. Position 1 is slot 64 and position 3 is slot 73.
constexpr int kSpecialSlots[10] = {65, 64, 66, 73, 68, 70, 67, 69, 71, 72};
// Parallel to kSpecialSlots. A position with -1 has no category, so a press on its label places
// nothing.
constexpr int kSpecialCategories[10] = {-1, 16, 19, -1, 17, 20, -1, 18, 21, -1};
// The play-types edits a defence profile has no category for.
constexpr int kOffenceOnlyTypes[11] = {1499, 1508, 1510, 1512, 1514, 1516, 1518, 1520, 1521, 1522, 1523};

HBRUSH blueBrush;
HHOOK keyboardHook;
// The window procedure the edits had before subclassing; one variable serves them all, since they
// share the edit class.
WNDPROC editProc;
UINT msgDown, msgDouble;
// Filled when dialog 139 opens. The longest label, "16-4  ", takes seven bytes with its nul.
char slotLabels[kRegularSlots][9];
RECT pictures[4];

bool profileEditorOpen() { return EditorWindows.profileEditor.exists; }
bool profileEditorVisible() { return EditorWindows.profileEditor.exists && !EditorWindows.profileEditor.hidden; }
bool patEditorOpen() { return EditorWindows.patEditor.exists; }
bool patEditorVisible() { return EditorWindows.patEditor.exists && !EditorWindows.patEditor.hidden; }

// Copies, for each window, whether it exists and whether it exists but is hidden. The state is
// read from the live windows, so call this after a window has been shown, hidden or destroyed, not
// before.
void noteWindows() {
  EditorWindows.planPlays = {PlanWindows.plays != nullptr, PlanWindows.plays && !IsWindowVisible(PlanWindows.plays)};
  EditorWindows.specialPlays = {PlanWindows.special != nullptr,
                                PlanWindows.special && !IsWindowVisible(PlanWindows.special)};
  EditorWindows.playTypes = {PlanWindows.types != nullptr, PlanWindows.types && !IsWindowVisible(PlanWindows.types)};
  EditorWindows.planLoadPlay = {PlanWindows.requester != nullptr,
                                PlanWindows.requester && !IsWindowVisible(PlanWindows.requester)};
  EditorWindows.planDisplayMode = DisplayMode;
}

void updateMenu() {
  noteWindows();
  UpdateEditorMenu();
}

bool focusIn(HWND dialog) {
  HWND f = GetFocus();
  // Focus normally rests on one of the dialog's edits, so children count as well as the dialog
  // itself.
  return dialog && f && (f == dialog || IsChild(dialog, f));
}

void installHook() {
  // Dialogs 139 and 142 both ask for the hook; the handle test keeps it to one installation.
  if (!keyboardHook) keyboardHook = SetWindowsHookExA(WH_KEYBOARD, PlanKeyboardHook, nullptr, 0);
}

void removeHook() {
  // The hook stays while either window exists, even hidden. A WM_DESTROY handler must therefore
  // null its handle before it calls this.
  if (keyboardHook && !PlanWindows.plays && !PlanWindows.special) {
    UnhookWindowsHookEx(keyboardHook);
    keyboardHook = nullptr;
  }
}

void registerMessages() {
  // The ids come from Windows at run time, so they can't be case labels. Zero means not
  // registered, which is why the dialog procedures test for a nonzero message before comparing.
  if (!msgDown) msgDown = RegisterWindowMessageA("Edit Mouse Down Notification");
  if (!msgDouble) msgDouble = RegisterWindowMessageA("Edit Double Mouse Down Notification");
}

void makeBrush() {
  // Made on first need and kept for later windows; DestroyPlanWindows deletes it and nulls the
  // handle, so the next opening makes another.
  if (!blueBrush) blueBrush = CreateSolidBrush(RGB(0, 0, 255));
}

// Every edit tells its window of a press and a double press.
LRESULT subclassedEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted, not sent, so the edit deals with the press itself before the dialog's handler runs.
  // The edit's handle travels in wParam, from which the dialog finds the position.
  if (message == WM_LBUTTONDOWN) PostMessageA(GetParent(edit), msgDown, (WPARAM)edit, 0);
  if (message == WM_LBUTTONDBLCLK) PostMessageA(GetParent(edit), msgDouble, (WPARAM)edit, 0);
  return CallWindowProcA(editProc, edit, message, wParam, lParam);
}

void subclass(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  if (!edit) return;
  const WNDPROC own = (WNDPROC)SetWindowLongPtrA(edit, GWL_WNDPROC, (intptr_t)subclassedEdit);
  // The first edit's procedure is kept. Subclassing an edit a second time returns subclassedEdit,
  // and storing that would make it call itself without end.
  if (!editProc && own != (WNDPROC)subclassedEdit) editProc = own;
}

void placeBelowMain(HWND w) {
  CenterOnMainWindow(w);
  DockDialogTop(w);
}

std::string specialPlayName(const PlanSlot& s) {
  // A special slot without a custom play reads "Stock"; a custom one gives the name from its play
  // reference.
  if (!s.IsCustom()) return "Stock";
  char name[TagFile::kPathSize] = {0};
  GetPlayRefName(s, name);
  return name;
}

// Rows of four slots, so the modes show 4, 32 or 64 edits.
int rowsShown(int mode) { return mode == 0 ? 1 : mode == 1 ? 8 : 16; }

void setScrollRow(HWND dialog) {
  if (HWND bar = GetDlgItem(dialog, kRowScroller)) SetScrollPos(bar, SB_CTL, CurrentRow, TRUE);
}

// ---- dialog 139 ------------------------------------------------------------------------------

void layoutPictures(HWND d) {
  for (int c = 0; c < 4; ++c) {
    const RECT e = DialogControlRect(d, kFirstSlotEdit + c);
    // Each picture takes its left edge from the edit in the same column of the first row, so the
    // pictures line up with the texts below.
    pictures[c] = RECT{e.left, 0, e.left + kPictureWidth, kMiniSize};
  }
  if (HWND bar = GetDlgItem(d, kRowScroller)) {
    // The pictures are copied five pixels to the right of their rectangles and end at left + 124.
    // The bar at right + 7, which is left + 126, leaves two pixels free.
    MoveWindow(bar, pictures[3].right + 7, 0, GetSystemMetrics(SM_CXVSCROLL), kMiniSize, TRUE);
    // One scroll position for each of the sixteen rows, so the position is CurrentRow itself.
    SetScrollRange(bar, SB_CTL, 0, 15, FALSE);
    SetScrollPos(bar, SB_CTL, CurrentRow, TRUE);
  }
}

// Shows the edits of the mode's rows, then moves the block of statics to just below the last one
// and fits the window's height. It measures where the statics are now, so it can be run again for
// any row mode, growing or shrinking the window.
void layoutRows(HWND d, int mode) {
  const int rows = rowsShown(mode);
  for (int e = 0; e < kRegularSlots; ++e)
    if (HWND w = GetDlgItem(d, kFirstSlotEdit + e)) ShowWindow(w, e / 4 < rows ? SW_SHOW : SW_HIDE);
  // The first edit of the last visible row: with 8 rows that is edit 28.
  const RECT last = DialogControlRect(d, kFirstSlotEdit + 4 * (rows - 1));
  int top = 1 << 30;
  for (int id = kLowestStatic; id <= kHighestStatic; ++id) {
    if (id == kRowScroller) continue;
    const RECT r = DialogControlRect(d, id);
    // A control with no height is left out, so it can't pull the top of the block up. If none has
    // a height, top keeps its start value and the layout stops there.
    if (r.bottom > r.top) top = std::min<int>(top, r.top);
  }
  if (top == (1 << 30)) return;
  // Ten pixels of space below the last row. The shift may be negative: a row ending at 200 and a
  // block starting at 260 give 200 + 10 - 260 = -50, which moves the block up.
  const int shift = last.bottom + 10 - top;
  int bottom = 0;
  for (int id = kLowestStatic; id <= kHighestStatic; ++id) {
    HWND w = GetDlgItem(d, id);
    if (!w || id == kRowScroller) continue;
    const RECT r = DialogControlRect(d, id);
    MoveWindow(w, r.left, r.top + shift, r.right - r.left, r.bottom - r.top, TRUE);
    bottom = std::max<int>(bottom, r.bottom + shift);
  }
  RECT window{}, client{};
  GetWindowRect(d, &window);
  GetClientRect(d, &client);
  // SetWindowPos takes the outer height, so the caption and borders are added to the client height
  // that the controls need.
  const int frame = (window.bottom - window.top) - (client.bottom - client.top);
  SetWindowPos(d, nullptr, 0, 0, window.right - window.left, bottom + 10 + frame, SWP_NOMOVE | SWP_NOZORDER);
}

// Draws one slot of the current row at the top left of the off-screen buffer; paintPlays copies it
// out before the next column overwrites it. There is no early return, because the folder, drive
// and colours must be put back at the end.
void drawColumn(int column) {
  const GamePlanData& plan = CurrentPlan();
  const int slot = CurrentRow * 4 + column;
  char folder[kStartFolderChars + 1] = {0};
  int drive = 0;
  GetCurrentDir(folder, &drive);
  // The play is drawn with the start folder current, whatever folder the chooser was left in.
  ReturnToStartFolder();
  const RECT area{0, 0, kMiniSize, kMiniSize};
  SetMiniArea(&area, 1);
  const int savedColour = vm_fcolor, savedLine = vm_lcolor, savedFill = vm_fill;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = 0;
  vm_rect(0, 0, kMiniSize, kMiniSize);
  // The mini field under every slot and the title bar before the play, as
  // the plan screen draws them: the play's type title lies on the bar.
  DrawMiniBackground(0);
  vm_fill = 1;
  vm_fcolor = vm_lcolor = 9;
  vm_rect(0, 0, kMiniSize, kBarHeight);
  vm_rect(kMiniSize - 1, 0, 1, 1);
  vm_rect(0, kMiniSize - 1, 1, 1);
  vm_rect(kMiniSize - 1, kMiniSize - 1, 1, 1);
  if (plan.IsSlotFilled((int16_t)slot)) {
    PreviewPlanSlot(plan.slots[slot].bytes);
  } else {
    // A slot that is neither filled nor missing keeps just the field and the bar.
    if (plan.IsSlotMissing((int16_t)slot) && SmallFont) {
      vm_fontselect(SmallFont);
      const char* text = "PLAY NOT FOUND";
      // Centred by the width in the font just selected: a text 84 wide starts at (124 - 84) / 2 =
      // 20. It is drawn in colour 2 one pixel lower first, then in colour 15 on top.
      const int x = (kMiniSize - vm_str_width(text)) / 2, y = kMiniSize / 2;
      const int savedFg = vm_fgcolor, savedMode = vm_mode;
      vm_mode |= 1;
      vm_fgcolor = 2;
      vm_str(text, x, y + 1);
      vm_fgcolor = 15;
      vm_str(text, x, y);
      vm_fgcolor = savedFg;
      vm_mode = savedMode;
    }
  }
  vm_fcolor = savedColour;
  vm_lcolor = savedLine;
  vm_fill = savedFill;
  SetCurrentDir(folder, drive);
}

void paintPlays(HWND d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(d, &ps);
  // The corner of the off-screen buffer used as a drawing surface holds part of the editor's own
  // picture, so it is saved and put back. If the allocation fails the pictures are skipped, but
  // the frame and EndPaint still run.
  void* under = std::malloc((size_t)vm_getsize(kMiniSize, kMiniSize));
  if (under) {
    vm_get(under, 0, 0, kMiniSize, kMiniSize);
    for (int c = 0; c < 4; ++c) {
      drawColumn(c);
      // Just the left 119 of the 124 columns are copied, starting five pixels into the column's
      // rectangle.
      BitBlt(dc, pictures[c].left + 5, pictures[c].top, kPictureWidth, kMiniSize, hdcOsbBuffer, 0, 0, SRCCOPY);
    }
    vm_put(under, 0, 0, kMiniSize, kMiniSize);
    std::free(under);
  }
  // The range test keeps out kNoSlot and the special slots from 64 up. Slot 22 is framed when
  // CurrentRow is 5, in column 22 % 4 = 2.
  if (SelectedSlot >= 0 && SelectedSlot < kRegularSlots && SelectedSlot / 4 == CurrentRow) {
    RECT r = pictures[SelectedSlot % 4];
    // The frame follows the picture's five-pixel offset, with one more pixel on the left for the
    // two-pixel pen.
    r.left += 6;
    r.right += 5;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush keeps Rectangle from filling over the picture.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back first, since a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  // Reached on every path: without EndPaint the window would stay invalid and be asked to paint
  // again and again.
  EndPaint(d, &ps);
}

void openRequester(HWND parent, int mode) {
  // A visible requester stays as it is, and the new mode is ignored. A hidden one is destroyed and
  // made again, so that it starts with the mode asked for: 1 from the plays window, 2 from the
  // special plays window.
  if (PlanWindows.requester && IsWindowVisible(PlanWindows.requester)) return;
  DestroyHeldWindow(&PlanWindows.requester);
  PlanWindows.requester =
      CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLoadPlayDialog), parent, LoadPlayDialogProc, (LPARAM)mode);
  if (PlanWindows.requester) ShowWindow(PlanWindows.requester, SW_SHOW);
  updateMenu();
}

void selectRow(HWND d, int row) {
  // Callers may pass a row beyond either end, such as -1 from a line up at the top; it is clamped
  // to 0 to 15.
  CurrentRow = (int16_t)std::clamp(row, 0, 15);
  // Eight visible rows can start at row 8 at the latest, which shows rows 8 to 15. For a later row
  // TopRow keeps its value.
  if (CurrentRow <= 8) TopRow = CurrentRow;
  setScrollRow(d);
  RefreshPlanTexts();
  InvalidateRect(d, nullptr, FALSE);
}

void scrollRows(HWND d, int code, int position) {
  // A scroll bar control doesn't move its own thumb; selectRow sets it. Page steps move by one row
  // like line steps, because the pictures show one row at a time.
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      selectRow(d, CurrentRow - 1);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      selectRow(d, CurrentRow + 1);
      break;
    // Tracking is handled like the final position, so texts and pictures follow the thumb while it
    // is dragged.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      selectRow(d, position);
      break;
    case SB_TOP:
      selectRow(d, 0);
      break;
    case SB_BOTTOM:
      selectRow(d, 15);
      break;
    default:
      break;
  }
}

void pictureClick(HWND d, int x, int y) {
  for (int c = 0; c < 4; ++c) {
    const RECT& r = pictures[c];
    // Left and top edges belong to the picture, right and bottom don't. A click that hits no
    // picture changes nothing.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    openRequester(d, 1);
    // Column 2 with CurrentRow 5 gives slot 2 + 5 * 4 = 22.
    SelectedSlot = (int16_t)(c + CurrentRow * 4);
    if (profileEditorOpen() && PlaceInProfileSlot) PlaceInProfileSlot(SelectedSlot, PlanPick::kSlot);
    RefreshPlanTexts();
    InvalidateRect(d, nullptr, FALSE);
    return;
  }
}

int editIndex(HWND d, HWND edit) {
  // The posted message carries just a window handle, so the index is found by comparing it with
  // each slot edit.
  for (int e = 0; e < kRegularSlots; ++e)
    if (GetDlgItem(d, kFirstSlotEdit + e) == edit) return e;
  return -1;
}

void editPressed(HWND d, HWND edit) {
  // An unknown edit has index -1, which SlotOfEdit passes on as -1, so one test covers both that
  // and an edit that shows no slot.
  const int slot = SlotOfEdit(editIndex(d, edit), DisplayMode, CurrentRow, TopRow);
  if (slot < 0) return;
  SelectedSlot = (int16_t)slot;
  // The pictures move to the pressed row while TopRow stays, so the list of texts doesn't jump
  // under the mouse.
  CurrentRow = (int16_t)(slot / 4);
  setScrollRow(d);
  // One editor receives the slot: a visible profile editor comes before the PAT editor.
  if (profileEditorVisible() && PlaceInProfileSlot)
    PlaceInProfileSlot(slot, PlanPick::kSlot);
  else if (patEditorVisible() && PlaceInPatSlot)
    PlaceInPatSlot(slot, PlanPick::kSlot);
  RefreshPlanTexts();
  InvalidateRect(d, nullptr, FALSE);
}

void hideWindow(HWND d) {
  // The window is hidden and not destroyed, so its handle, the selection and the keyboard hook
  // survive until it is shown again. Hiding comes before updateMenu, which reads the visibility.
  ShowWindow(d, SW_HIDE);
  if (HideProfileWindows) HideProfileWindows();
  updateMenu();
  InvalidateRect(hwndApp, nullptr, FALSE);
}

HBRUSH highlight(HDC dc, HWND control, int wantedId) {
  if (!control || GetDlgCtrlID(control) != wantedId) return nullptr;
  // The brush fills the control, but the cells behind the characters are painted in the background
  // colour, so both must be blue. A null return leaves the control its default colours.
  SetBkColor(dc, RGB(0, 0, 255));
  return blueBrush;
}

INT_PTR sharedMessages(HWND d, UINT message, WPARAM wParam) {
  // Escape reaches a dialog as IDCANCEL, so it does the same as closing the window.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    hideWindow(d);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    hideWindow(d);
    return TRUE;
  }
  return FALSE;
}

// ---- dialog 142 ------------------------------------------------------------------------------

int specialPosition(HWND d, HWND edit, bool* lower) {
  // Each position has two edits: the play's name, reported as lower, and the label above it. For
  // an edit that is neither, the result is -1 and lower keeps the caller's value.
  for (int p = 0; p < 10; ++p) {
    if (GetDlgItem(d, kFirstSpecialEdit + p) == edit) {
      *lower = true;
      return p;
    }
    if (GetDlgItem(d, kFirstSpecialLabel + p) == edit) {
      *lower = false;
      return p;
    }
  }
  return -1;
}

void writeSpecialLabels(HWND d) {
  // Without a loaded plan the offence labels are used.
  const bool offence = !EditorPlan || !EditorPlan->loaded || EditorPlan->offense;
  // The label tables are in window order: position p's label names the
  // play of the slot the position shows.
  for (int p = 0; p < 10; ++p)
    SetDlgItemTextA(d, kFirstSpecialLabel + p, offence ? kOffenceSpecialLabels[p] : kDefenceSpecialLabels[p]);
}

// ---- dialog 143 ------------------------------------------------------------------------------

void writePlayTypes(HWND d) {
  // The types are named for defence just when a loaded profile has side 0; with no profile they
  // are the offence's.
  const bool defence = EditorProfile && EditorProfile->loaded && !EditorProfile->side;
  for (int id : kOffenceOnlyTypes)
    if (HWND w = GetDlgItem(d, id)) ShowWindow(w, defence ? SW_HIDE : SW_SHOW);
  Play names;
  for (int i = 0; i < 27; ++i) {
    const uint16_t code = (uint16_t)(kPlayTypeCodes[i] | (defence ? 0 : 1));
    SetDlgItemTextA(d, kFirstTypeEdit + i, names.TypeName(code));
  }
}

HWND openWindow(HWND* held, int id, DLGPROC proc) {
  // The dialog's WM_INITDIALOG handler stores the handle itself before CreateDialogParamA returns,
  // and WM_DESTROY clears it. A window that exists is reused without another initialisation; a
  // failed creation returns null.
  if (!*held) *held = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), hwndApp, proc, 0);
  return *held;
}

}  // namespace

// ---- selection rules ----------------------------------------------------------------------------

int SlotOfEdit(int e, int mode, int16_t currentRow, int16_t topRow) {
  // Maps an edit's index to the slot it shows, the reverse of EditOfSlot. In mode 1 with topRow 5,
  // edit 9 is row 5 + 9 / 4 = 7, column 1, so slot 29. Edits that the mode hides, or that would
  // lie past row 15, give -1.
  if (e < 0 || e >= kRegularSlots) return -1;
  if (mode == 0) return e < 4 ? currentRow * 4 + e : -1;
  if (mode == 1) return e < 32 && topRow + e / 4 < 16 ? (topRow + e / 4) * 4 + e % 4 : -1;
  return e;
}

int EditOfSlot(int slot, int mode, int16_t currentRow, int16_t topRow) {
  // Gives -1 for a slot that isn't on show. In mode 1 with topRow 5, slot 29 is row 7, column 1,
  // so edit (7 - 5) * 4 + 1 = 9.
  if (slot < 0 || slot >= kRegularSlots) return -1;
  const int row = slot / 4, column = slot % 4;
  if (mode == 0) return row == currentRow ? column : -1;
  if (mode == 1) return row >= topRow && row < topRow + 8 ? (row - topRow) * 4 + column : -1;
  return slot;
}

SlotSelection MoveSlotSelection(SlotSelection s, int key, bool shift) {
  // No selection counts as slot 0 before the key is applied, so the right arrow then selects slot
  // 1. Only the arguments are used; the caller stores the result.
  int slot = s.slot < 0 || s.slot >= kRegularSlots ? 0 : s.slot;
  int top = s.topRow;
  switch (key) {
    case VK_TAB:
      slot = shift ? (slot == 0 ? 63 : slot - 1) : (slot == 63 ? 0 : slot + 1);
      break;
    case VK_LEFT:
      // Going left from slot 0 wraps to 63, and the list must start at row 8 to show the last row.
      if (--slot < 0) {
        slot = 63;
        top = 8;
      }
      break;
    case VK_RIGHT:
      if (++slot >= 64) {
        slot = 0;
        top = 0;
      }
      break;
    case VK_UP:
      slot -= 4;
      // Up from the first row goes to the last row in the same column: slot 2 becomes -2, then 62.
      if (slot < 0) {
        slot += 64;
        top = 8;
      }
      // Scrolls up just far enough to keep the selected row visible: from slot 24 with top 6, slot
      // 20 is row 5 and top becomes 5.
      if (slot / 4 < top) top = slot / 4;
      break;
    case VK_DOWN:
      slot += 4;
      if (slot >= 64) {
        // Down from the last row returns to the first in the same column: 62 becomes 66, then 66 %
        // 4 = 2.
        slot %= 4;
        top = 0;
      }
      // The eight visible rows end at top + 7. From slot 30 with top 0, slot 34 is row 8, so top
      // becomes 1.
      if (slot / 4 > top + 7) top = slot / 4 - 7;
      break;
    default:
      break;
  }
  return {(int16_t)slot, (int16_t)top};
}

int SpecialSlotOf(int p) { return p >= 0 && p < 10 ? kSpecialSlots[p] : -1; }
// Here -1 stands both for a position outside the window and for one without a category.
int SpecialCategoryOf(int p) { return p >= 0 && p < 10 ? kSpecialCategories[p] : -1; }

// ---- the windows --------------------------------------------------------------------------------

void RefreshPlanTexts() {
  // Rewrites the texts of whichever of the two windows exists and does nothing for a null handle,
  // so it may be called at any time after the plan or the selection changes. It doesn't repaint
  // the pictures; callers invalidate the window for that.
  const GamePlanData& plan = CurrentPlan();
  if (HWND d = PlanWindows.plays) {
    SetDlgItemTextA(d, 1471, std::to_string(plan.customCount).c_str());
    SetDlgItemTextA(d, 1472, std::to_string(plan.stockCount).c_str());
    SetDlgItemTextA(d, 1473, std::to_string(plan.specialCount).c_str());
    SetDlgItemTextA(d, kTypeValue, !plan.loaded || plan.offense ? "Offense" : "Defense");
    // DisplayMode can also be 3 or 4, which name other windows and not a number of rows.
    const int mode = std::clamp<int>(DisplayMode, 0, 2);
    for (int e = 0; e < 4 * rowsShown(mode); ++e) {
      const int slot = SlotOfEdit(e, mode, CurrentRow, TopRow);
      // A filled slot reads like "6-3  " followed by the play's name; an empty one keeps the bare
      // label.
      std::string text = slot >= 0 ? slotLabels[slot] : "";
      if (slot >= 0 && plan.IsSlotFilled((int16_t)slot)) text += plan.slots[slot].ShownName();
      SetDlgItemTextA(d, kFirstSlotEdit + e, text.c_str());
    }
  }
  if (HWND d = PlanWindows.special)
    for (int p = 0; p < 10; ++p)
      SetDlgItemTextA(d, kFirstSpecialEdit + p, specialPlayName(plan.slots[kSpecialSlots[p]]).c_str());
}

void PlanWindowsRedraw() {
  for (HWND w : {PlanWindows.plays, PlanWindows.special, PlanWindows.types})
    if (w) InvalidateRect(w, nullptr, TRUE);
}

void ShowPlanEditorWindows(int mode) {
  // Modes 0 to 2 are the plays window with 1, 8 or 16 rows, 3 the special plays and 4 the play
  // types. One of the three windows exists at a time, so the other two are destroyed first.
  // Changing among modes 0 to 2 keeps the same window, and with it the selection.
  DisplayMode = (int16_t)std::clamp(mode, 0, 4);
  if (DisplayMode <= 2) {
    DestroyHeldWindow(&PlanWindows.special);
    DestroyHeldWindow(&PlanWindows.types);
    if (HWND d = openWindow(&PlanWindows.plays, kPlanPlaysDialog, PlanPlaysDialogProc)) {
      // Needed on each call, because an existing window may still be laid out for another number
      // of rows.
      layoutRows(d, DisplayMode);
      RefreshPlanTexts();
      ShowWindow(d, SW_SHOW);
      InvalidateRect(d, nullptr, TRUE);
    }
  } else if (DisplayMode == 3) {
    DestroyHeldWindow(&PlanWindows.plays);
    DestroyHeldWindow(&PlanWindows.types);
    if (HWND d = openWindow(&PlanWindows.special, kSpecialPlaysDialog, SpecialPlaysDialogProc)) ShowWindow(d, SW_SHOW);
  } else {
    DestroyHeldWindow(&PlanWindows.plays);
    DestroyHeldWindow(&PlanWindows.special);
    if (HWND d = openWindow(&PlanWindows.types, kPlayTypesDialog, PlayTypesDialogProc)) ShowWindow(d, SW_SHOW);
  }
  removeHook();
  updateMenu();
  InvalidateRect(hwndApp, nullptr, FALSE);
}

void OpenPlanEditor() {
  // A special plays window that already exists is left alone; otherwise the editor opens with a
  // single row.
  if (!PlanWindows.special) {
    ShowPlanEditorWindows(0);
    if (HWND d = PlanWindows.plays) {
      setScrollRow(d);
      const GamePlanData& plan = CurrentPlan();
      SetDlgItemTextA(d, kTypeValue, !plan.loaded || plan.offense ? "Offense" : "Defense");
    }
  }
  DestroyHeldWindow(&PlanWindows.requester);
  updateMenu();
}

namespace {
// Holds just the windows SetPlanWindowsAside hid itself, so one the user had closed isn't brought
// back.
std::vector<HWND> setAside;
}  // namespace

void SetPlanWindowsAside(bool aside) {
  // Read afresh on each call: a stored handle whose window has since been destroyed isn't found
  // here and is dropped. Setting aside twice adds no duplicates, because the second call finds
  // nothing visible.
  const HWND mine[] = {PlanWindows.plays, PlanWindows.special, PlanWindows.types, PlanWindows.requester};
  if (aside) {
    for (HWND w : mine)
      if (w && IsWindowVisible(w)) {
        ShowWindow(w, SW_HIDE);
        setAside.push_back(w);
      }
  } else {
    // Only those still open come back.
    for (HWND w : setAside)
      if (std::find(std::begin(mine), std::end(mine), w) != std::end(mine)) ShowWindow(w, SW_SHOW);
    setAside.clear();
  }
  updateMenu();
}

void DestroyPlanWindows() {
  // Emptied first, so that a later return from aside has no destroyed handles to look at.
  setAside.clear();
  DestroyHeldWindow(&PlanWindows.requester);
  DestroyHeldWindow(&PlanWindows.plays);
  DestroyHeldWindow(&PlanWindows.special);
  DestroyHeldWindow(&PlanWindows.types);
  removeHook();
  // Deleted after the windows are gone, since they paint with it.
  if (blueBrush) DeleteObject(blueBrush);
  blueBrush = nullptr;
  noteWindows();
}

void InstallPlanWindows() {
  // The plan editing code reaches the dialogs, the save functions and the file list through these
  // callbacks. They capture nothing and work on the editor's globals, so they can be called long
  // after this function returns.
  PlanEditorHooks hooks;
  hooks.choice = [](const char* message, const char* const* buttons, int count) {
    std::string list;
    // Each button text ends with a nul and c_str adds one more, which closes the list: "Yes", nul,
    // "No", nul, nul. Building the piece as a string first keeps the nul, which a C string would
    // lose.
    for (int i = 0; i < count; ++i) list += std::string(buttons[i]) + '\0';
    // A result of 1 becomes index 0, and 0 becomes -1.
    return MessageDialog(message, list.c_str(), 0, 1) - 1;
  };
  hooks.savePlan = [] { return SaveEditorPlan() != 0; };
  hooks.saveProfile = [] { return SaveEditorProfile() != 0; };
  hooks.refresh = [] {
    RefreshPlanTexts();
    PlanWindowsRedraw();
    RefreshPlanScreen();
  };
  hooks.isPlayFileEntry = [](const char* name) { return name && FileListAttrib(0, name) == kEntryFile; };
  hooks.playFilePath = [](const char* name, char* out) {
    char folder[kStartFolderChars + 1] = {0};
    // The folder is asked for at each call, so the path follows the user's changes of folder.
    GetCurrentDir(folder, nullptr);
    return MakePath(out, folder, name, ".ply");
  };
  SetPlanEditorHooks(hooks);
}

void DestroyEditorWindows() {
  DestroyPlanWindows();
  if (CloseProfileWindows) CloseProfileWindows();
}

LRESULT PlanKeyboardHook(int code, WPARAM key, LPARAM flags) {
  // A key acts once, on its release: auto-repeat sends presses only.
  const bool release = (flags & (LPARAM)0x80000000) != 0;
  // Code 0 is HC_ACTION. Other codes, such as the one for a message that is merely peeked at, pass
  // through, so that a key isn't acted on twice. Bit 31 of the flags is set on a release.
  if (code == 0 && release) {
    if (focusIn(PlanWindows.plays)) {
      HWND d = PlanWindows.plays;
      const int k = (int)key;
      if (k == VK_TAB || k == VK_LEFT || k == VK_RIGHT || k == VK_UP || k == VK_DOWN) {
        const SlotSelection s = MoveSlotSelection({SelectedSlot, TopRow}, k, GetKeyState(VK_SHIFT) < 0);
        SelectedSlot = s.slot;
        TopRow = s.topRow;
        // The row follows the selection, so the pictures include the newly selected slot.
        CurrentRow = (int16_t)(SelectedSlot / 4);
        setScrollRow(d);
        RefreshPlanTexts();
        InvalidateRect(d, nullptr, FALSE);
      } else if (k == VK_DELETE && SelectedSlot >= 0 && SelectedSlot < kRegularSlots) {
        DeleteSlotPlay(SelectedSlot);
        RefreshPlanTexts();
        InvalidateRect(d, nullptr, FALSE);
      }
    } else if (focusIn(PlanWindows.special) && (int)key == VK_DELETE && selectedSpecial >= 0 && selectedSpecial < 10) {
      const int slot = kSpecialSlots[selectedSpecial];
      // A slot that holds no custom play is left as it is.
      if (CurrentPlan().slots[slot].IsCustom()) CurrentPlan().ClearSlot((int16_t)slot);
      RefreshPlanTexts();
    }
  }
  // The key is passed on whether or not it was used here, so other hooks and the focused edit
  // still see it.
  return CallNextHookEx(keyboardHook, code, key, flags);
}

INT_PTR PlanPlaysDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Runs once for each window created; switching among the row modes doesn't come here and
      // keeps the selection.
      SelectedSlot = TopRow = CurrentRow = 0;
      makeBrush();
      registerMessages();
      for (int s = 0; s < kRegularSlots; ++s) {
        // Rows and columns are shown from 1: slot 22 becomes "6-3  ". The labels must exist before
        // RefreshPlanTexts puts them in front of the names.
        std::snprintf(slotLabels[s], sizeof slotLabels[s], "%d-%d  ", s / 4 + 1, s % 4 + 1);
        subclass(d, kFirstSlotEdit + s);
      }
      layoutPictures(d);
      installHook();
      // Set here because CreateDialogParamA hasn't returned yet, and RefreshPlanTexts skips a null
      // handle.
      PlanWindows.plays = d;
      RefreshPlanTexts();
      placeBelowMain(d);
      return TRUE;
    case WM_PAINT:
      paintPlays(d);
      return TRUE;
    case WM_VSCROLL:
      if ((HWND)lParam == GetDlgItem(d, kRowScroller)) {
        scrollRows(d, LOWORD(wParam), HIWORD(wParam));
      } else {
        RefreshPlanTexts();
        InvalidateRect(d, nullptr, FALSE);
      }
      return TRUE;
    // The slot edits are read-only: they ask as statics do.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      const int edit = EditOfSlot(SelectedSlot, DisplayMode, CurrentRow, TopRow);
      // The WM_CTLCOLOR messages are among the few whose result a dialog procedure returns
      // directly, without DWLP_MSGRESULT.
      if (HBRUSH b = highlight((HDC)wParam, (HWND)lParam, edit < 0 ? -1 : kFirstSlotEdit + edit))
        return (INT_PTR)b;
      return FALSE;
    }
    case WM_LBUTTONDOWN:
      pictureClick(d, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
      return TRUE;
    case WM_DESTROY:
      // The requester goes with the window it was opened from. The handle is then cleared before
      // removeHook and updateMenu, which both look at it.
      DestroyHeldWindow(&PlanWindows.requester);
      if (PlanWindows.plays == d) PlanWindows.plays = nullptr;
      removeHook();
      updateMenu();
      return TRUE;
    default:
      if (message != 0 && message == msgDown) {
        editPressed(d, (HWND)wParam);
        return TRUE;
      }
      if (message != 0 && message == msgDouble) {
        // The first press of a double press has already arrived as msgDown and selected the slot,
        // so nothing but the requester is left to open.
        if (editIndex(d, (HWND)wParam) >= 0) openRequester(d, 1);
        InvalidateRect(d, nullptr, FALSE);
        return TRUE;
      }
      return sharedMessages(d, message, wParam);
  }
}

INT_PTR SpecialPlaysDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Unlike the plays window, this one opens with nothing selected.
      SelectedSlot = selectedSpecial = kNoSlot;
      // Stored before RefreshPlanTexts, which finds the window through this handle.
      PlanWindows.special = d;
      registerMessages();
      makeBrush();
      writeSpecialLabels(d);
      for (int p = 0; p < 10; ++p) {
        subclass(d, kFirstSpecialLabel + p);
        subclass(d, kFirstSpecialEdit + p);
      }
      RefreshPlanTexts();
      installHook();
      placeBelowMain(d);
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (selectedSpecial >= 0 && selectedSpecial < 10)
        if (HBRUSH b = highlight((HDC)wParam, (HWND)lParam, kFirstSpecialEdit + selectedSpecial))
          return (INT_PTR)b;
      return FALSE;
    case WM_DESTROY:
      DestroyHeldWindow(&PlanWindows.requester);
      if (PlanWindows.special == d) PlanWindows.special = nullptr;
      removeHook();
      updateMenu();
      return TRUE;
    default:
      if (message != 0 && (message == msgDown || message == msgDouble)) {
        bool lower = false;
        const int p = specialPosition(d, (HWND)wParam, &lower);
        if (p < 0) return TRUE;
        const bool planLoaded = EditorPlan && EditorPlan->loaded;
        // The two edits of a position act differently. A press on the play's name selects its
        // slot, given a loaded plan; a press on the label hands the category to the profile or PAT
        // editor. At position 1 the name selects slot 64 and the label places category 16.
        if (message == msgDown && lower && planLoaded) {
          selectedSpecial = (int16_t)p;
          SelectedSlot = (int16_t)kSpecialSlots[p];
        } else if (message == msgDown && !lower && kSpecialCategories[p] >= 0) {
          if (profileEditorOpen() && PlaceInProfileSlot)
            PlaceInProfileSlot(kSpecialCategories[p], PlanPick::kSpecialCategory);
          else if (patEditorOpen() && PlaceInPatSlot)
            PlaceInPatSlot(kSpecialCategories[p], PlanPick::kSpecialCategory);
        } else if (message == msgDouble && lower && planLoaded) {
          selectedSpecial = (int16_t)p;
          SelectedSlot = (int16_t)kSpecialSlots[p];
          // The selection is set before the requester opens, so the requester starts with this
          // slot as the target.
          openRequester(d, 2);
        }
        InvalidateRect(d, nullptr, TRUE);
        return TRUE;
      }
      (void)lParam;
      return sharedMessages(d, message, wParam);
  }
}

INT_PTR PlayTypesDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // This window asks for no keyboard hook: its edits respond to presses alone.
      PlanWindows.types = d;
      registerMessages();
      writePlayTypes(d);
      for (int i = 0; i < 27; ++i) subclass(d, kFirstTypeEdit + i);
      placeBelowMain(d);
      return TRUE;
    case WM_DESTROY:
      if (PlanWindows.types == d) PlanWindows.types = nullptr;
      updateMenu();
      return TRUE;
    default:
      if (message != 0 && message == msgDown) {
        for (int i = 0; i < 27; ++i) {
          if (GetDlgItem(d, kFirstTypeEdit + i) != (HWND)wParam) continue;
          // The index i is passed on, not the type's code; index 0 stands for code 48. An open
          // profile editor comes before the PAT editor, even when hidden.
          if (profileEditorOpen() && PlaceInProfileSlot)
            PlaceInProfileSlot(i, PlanPick::kPlayType);
          else if (patEditorOpen() && PlaceInPatSlot)
            PlaceInPatSlot(i, PlanPick::kPlayType);
        }
        return TRUE;
      }
      (void)lParam;
      return sharedMessages(d, message, wParam);
  }
}

// ---- Info 141 -----------------------------------------------------------------------------------

INT_PTR PlanInfoDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    const GamePlanData& plan = CurrentPlan();
    // An unloaded plan is presented as offence, as in the plays window.
    const bool offence = !plan.loaded || plan.offense;
    int16_t counts[60] = {};
    CountPlanCategories(counts);
    auto put = [&](int id, int category) { SetDlgItemTextA(d, id, std::to_string(counts[category]).c_str()); };
    if (offence) {
      // Pairs of control id and category. The same controls serve both sides: 1475 shows category
      // 5 for offence and 22 for defence.
      static const int kOffence[15][2] = {{1475, 5},  {1476, 6},  {1477, 7},  {1478, 3},  {1479, 8},
                                          {1489, 4},  {1490, 9},  {1480, 16}, {1481, 17}, {1482, 18},
                                          {1483, 13}, {1484, 14}, {1485, 15}, {1486, 10}, {1487, 11}};
      for (const auto& c : kOffence) put(c[0], c[1]);
      put(1488, 12);
    } else {
      static const int kDefence[9][2] = {{1475, 22}, {1476, 23}, {1477, 24}, {1478, 20}, {1479, 25},
                                         {1489, 21}, {1490, 26}, {1480, 27}, {1481, 28}};
      for (const auto& c : kDefence) put(c[0], c[1]);
      put(1482, 29);
      // Defence fills fewer controls, so the unused values and captions are hidden, and three
      // remaining captions are renamed below.
      for (int id = 1483; id <= 1488; ++id) ShowWindow(GetDlgItem(d, id), SW_HIDE);
      for (int id = 1602; id <= 1607; ++id) ShowWindow(GetDlgItem(d, id), SW_HIDE);
      SetDlgItemTextA(d, 1599, "Pass Long");
      SetDlgItemTextA(d, 1600, "Pass Medium");
      SetDlgItemTextA(d, 1601, "Pass Short");
    }
    SetDlgItemTextA(d, 1492, offence ? "Offense" : "Defense");
    SetDlgItemTextA(d, 1493, plan.name.c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(d, 1);
    return TRUE;
  }
  return FALSE;
}

// ---- Quick Plan 145 / 146 ------------------------------------------------------------------------

namespace {

// The counts as the up-down controls last left them. The array has room for the offence's
// categories; for defence, just the first kDefenceQuickCategories entries are used.
struct QuickPlanState {
  int side = 1;
  int categories = kOffenceQuickCategories;
  int16_t counts[kOffenceQuickCategories] = {};
  bool custom = false;
};
QuickPlanState quick;

// The control ids depend on the side: each is six higher in the offence dialog.
int userSpecificEdit() { return quick.side ? 1555 : 1549; }
int userSpecificUpDown() { return quick.side ? 1582 : 1576; }

void showUserSpecific(HWND d, bool on) {
  for (int id : {1563, userSpecificEdit(), userSpecificUpDown()})
    if (HWND w = GetDlgItem(d, id)) ShowWindow(w, on ? SW_SHOW : SW_HIDE);
}

}  // namespace

bool QuickPlanStepAllowed(const int16_t* counts, int categories, int i, int delta) {
  // Tested before counts is indexed, so a notification from a control outside the range is refused
  // without reading past the array.
  if (i < 0 || i >= categories) return false;
  int total = 0;
  for (int k = 0; k < categories; ++k) total += counts[k];
  // Both limits apply: no count goes below 0 and the sum stays within 64. With counts of 60 and 3,
  // one step up reaches 64 and is allowed; the next would make 65 and is refused.
  return counts[i] + delta >= 0 && total + delta <= kRegularSlots;
}

INT_PTR QuickPlanDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The state is shared by all runs of the dialog, so what the last run left is cleared here.
      quick = QuickPlanState{};
      quick.side = lParam ? 1 : 0;
      quick.categories = quick.side ? kOffenceQuickCategories : kDefenceQuickCategories;
      for (int i = 0; i < quick.categories; ++i) {
        // The low word is the maximum and the high word the minimum, so the range is 0 to 64.
        SendDlgItemMessageA(d, kQuickFirstUpDown + i, UDM_SETRANGE, 0, MAKELPARAM(64, 0));
        SendDlgItemMessageA(d, kQuickFirstUpDown + i, UDM_SETPOS, 0, MAKELPARAM(0, 0));
        SetDlgItemTextA(d, kQuickFirstEdit + i, "0");
      }
      showUserSpecific(d, false);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (!h || h->code != UDN_DELTAPOS) return FALSE;
      const int i = (int)h->idFrom - kQuickFirstUpDown;
      const NMUPDOWN* u = reinterpret_cast<const NMUPDOWN*>(lParam);
      if (!QuickPlanStepAllowed(quick.counts, quick.categories, i, u->iDelta)) {
        // Refused: the control keeps its position.
        SetWindowLongPtrA(d, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      // The notification comes before the control moves, so the new count is worked out here from
      // the step. The edit is written at once, because IDOK reads the edits.
      quick.counts[i] = (int16_t)(quick.counts[i] + u->iDelta);
      SetDlgItemTextA(d, kQuickFirstEdit + i, std::to_string(quick.counts[i]).c_str());
      SetWindowLongPtrA(d, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kQuickCustom:
          quick.custom = !quick.custom;
          CheckDlgButton(d, kQuickCustom, quick.custom ? BST_CHECKED : BST_UNCHECKED);
          showUserSpecific(d, quick.custom);
          return TRUE;
        case IDOK: {
          // What the edits show is what the plan gets, typed or stepped.
          int16_t counts[kOffenceQuickCategories] = {};
          int total = 0;
          for (int i = 0; i < quick.categories; ++i) {
            BOOL ok = FALSE;
            const UINT n = GetDlgItemInt(d, kQuickFirstEdit + i, &ok, FALSE);
            // The unsigned read fails for an empty edit, letters or a minus sign. The limit of 64
            // also makes the narrowing to int16_t below lossless.
            if (!ok || n > (UINT)kRegularSlots) {
              EditorMessageBox("Each count must be a number from 0 to 64.", "Quick Plan", MB_OK | MB_ICONWARNING);
              SetFocus(GetDlgItem(d, kQuickFirstEdit + i));
              // The whole text is selected, so typing replaces it. The dialog stays open and no
              // plan has been made.
              SendDlgItemMessageA(d, kQuickFirstEdit + i, EM_SETSEL, 0, -1);
              return TRUE;
            }
            counts[i] = (int16_t)n;
            total += (int)n;
          }
          // Each count may be in range while the sum isn't: 40 and 30 make 70.
          if (total > kRegularSlots) {
            const std::string text = "The counts add up to " + std::to_string(total) +
                                     " plays; a game plan holds 64.";
            EditorMessageBox(text.c_str(), "Quick Plan", MB_OK | MB_ICONWARNING);
            return TRUE;
          }
          // Stored once all the checks have passed, so a refused OK leaves the stepped counts as
          // they were.
          std::copy(counts, counts + quick.categories, quick.counts);
          CreateQuickPlan(quick.side, quick.counts, quick.custom);
          RefreshPlanTexts();
          PlanWindowsRedraw();
          EndDialog(d, 1);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(d, 0);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

int RunQuickPlanDialog(int side) {
  // GDI mode is entered here only if it isn't held already, and left again only in that case, so a
  // caller that holds it keeps it.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(side ? kQuickOffenceDialog : kQuickDefenceDialog),
                                    hwndApp, QuickPlanDialogProc, (LPARAM)(side ? 1 : 0));
  if (!held) LeaveGDIMode();
  // Cancel gives 0 and a dialog that couldn't be created gives -1; both are reported as 0, no plan
  // made.
  return r == 1 ? 1 : 0;
}
