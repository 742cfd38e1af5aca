// The play wizard's first pages: the formation and the pre-snap logic
// chosen from their libraries, shown six diagrams at a time; and the
// editor's save of its play into these libraries.
#include <cstring>

#include "draw_play.h"
#include "editor.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "file_list.h"
#include "plays/play.h"
#include "plays/wizard_library.h"
#include "wizard.h"

// Answers the messages of two property-sheet pages that show library files as thumbnails, and
// reads the chosen file into the wizard's play. On activation a page enters its library folder and
// builds its list of names; a click then stores a cell number, not a file index, and
// LibraryCellFile turns it into a file through the scroll offset each time it is needed. For an
// offence the pre-snap list depends on the formation name and file that TakeFormationChoice
// stores, so that choice has to be taken first. The save functions at the end work apart from the
// pages, on ActivePlay and the folder that is current.
LibraryPageState FormationPage, PreSnapPage;

namespace {

constexpr int kFormationBar[2] = {1287, 1066};  // defence, offence
constexpr int kPreSnapBar = 1067;
// Indexed like the scroll bars above: defence first, then offence.
constexpr int kFormationHelp[2] = {258, 81};
constexpr int kPreSnapHelp = 249;
constexpr const char* kOffenceLibrary = "OffFrm";
constexpr const char* kDefenceLibrary = "DefFrm";
constexpr const char* kPreSnapLibrary = "Psl";
// The pre-snap list is read with the Psl folder current, so its formation entry needs a path that
// climbs out to the sibling OffFrm folder.
constexpr const char* kEntryZeroPrefix = "..\\OffFrm\\";

// The library folder below the data folder made current; false when it is
// not there (the page then shows no files rather than another folder's).
bool enterLibrary(const char* folder) {
  // The folder name is relative. Without this step a page entered from another library folder
  // would look for its own folder inside that one.
  ReturnToStartFolder();
  return SetCurrentDirectoryA(folder) != 0;
}

// Callers set FileListKind and enter the folder first. Entries other than files are skipped and
// the list stops at the capacity of page.names. The names are used without an extension: .frm or
// .psl is appended wherever one is read.
void takeFileList(LibraryPageState& page) {
  page.count = 0;
  const int n = BuildFileList();
  for (int i = 0; i < n && page.count < (int)(sizeof page.names / sizeof page.names[0]); ++i)
    if (FileList[i][0] == kEntryFile) page.names[page.count++] = FileListName(i);
}

void setScrollBar(HWND page, int bar, const LibraryPageState& state) {
  HWND sb = GetDlgItem(page, bar);
  if (!sb) return;
  const int range = WizardScrollRange(state.count);
  // Not redrawn here, since SetScrollPos below redraws the bar once both values are in place.
  SetScrollRange(sb, SB_CTL, 0, range, FALSE);
  SetScrollPos(sb, SB_CTL, state.scroll, TRUE);
  EnableScrollBar(sb, SB_CTL, range == 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  EnableWindow(sb, range > 0);
}

// A dialog procedure's return value only tells whether the message was handled; the result the
// property sheet reads has to be put into DWLP_MSGRESULT.
void answer(HWND page, intptr_t value) { SetWindowLongPtrA(page, DWLP_MSGRESULT, value); }

// The reads of the library files run with the before-snap chains current,
// and the editor's current player kept.
struct ReadHeld {
  // Member initialisers run before the constructor's body, so phase holds the old value by the
  // time the body overwrites CurrentPhase.
  int phase = CurrentPhase;
  int16_t player = CurrentPlayer;
  ReadHeld() { CurrentPhase = kBeforeSnap; }
  ~ReadHeld() {
    CurrentPhase = phase;
    CurrentPlayer = player;
  }
};

// Paints each cell in the off-screen buffer and copies it to the page; the
// buffer's pixels under the cell are put back.
void paintCells(HWND page, LibraryPageState& state, bool preSnap) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(page, &ps);
  if (!dc || !hdcOsbBuffer) {
    // Each BeginPaint needs its EndPaint, so the early way out calls it too.
    EndPaint(page, &ps);
    return;
  }
  // If the bitmap can't be made, the cells are still painted, but the buffer's pixels are not put
  // back.
  HDC keep = CreateCompatibleDC(hdcOsbBuffer);
  HBITMAP keepBits = keep ? CreateCompatibleBitmap(hdcOsbBuffer, kWizardCellWidth, kWizardCellHeight) : nullptr;
  HGDIOBJ keepOld = keepBits ? SelectObject(keep, keepBits) : nullptr;
  HBRUSH turf = CreateSolidBrush(PALETTERGB(0, 112, 0));
  for (int cell = 0; cell < kWizardCellCount; ++cell) {
    // One rectangle serves as the cell's place both in the buffer and on the page.
    const RECT r = WizardCellRect(cell);
    if (keepBits) BitBlt(keep, 0, 0, kWizardCellWidth, kWizardCellHeight, hdcOsbBuffer, r.left, r.top, SRCCOPY);
    FillRect(hdcOsbBuffer, &r, turf);
    const int file = LibraryCellFile(state, cell);
    if (file >= 0) {
      // Entry 0 of the pre-snap list is the bare formation, a .frm file, so it is drawn in mode 0
      // with number 0, which titles it "None". Later entries are .psl files, drawn in mode 1.
      const bool entryZero = preSnap && file == 0;
      DrawWizardThumbnail(state.names[file].c_str(), &r, entryZero ? 0 : -1, preSnap && !entryZero ? 1 : 0);
    }
    BitBlt(dc, r.left, r.top, kWizardCellWidth, kWizardCellHeight, hdcOsbBuffer, r.left, r.top, SRCCOPY);
    if (keepBits) BitBlt(hdcOsbBuffer, r.left, r.top, kWizardCellWidth, kWizardCellHeight, keep, 0, 0, SRCCOPY);
  }
  DeleteObject(turf);
  // The selection's frame goes straight onto the page after the cells, whose copies would
  // otherwise cover it. The hollow brush leaves the thumbnail visible inside it.
  if (state.selected != kWizardNone && state.dotted) {
    const RECT r = WizardCellRect(state.selected);
    HGDIOBJ oldPen = SelectObject(dc, state.dotted);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
  if (keepBits) {
    // A bitmap can't be deleted properly while it is selected into a device context, so the old
    // one goes back first.
    SelectObject(keep, keepOld);
    DeleteObject(keepBits);
  }
  if (keep) DeleteDC(keep);
  EndPaint(page, &ps);
}

// A click between the cells or on a cell without a file returns false and leaves the earlier
// selection as it was.
bool clickCell(LibraryPageState& state, int x, int y) {
  const POINT p{x, y};
  for (int cell = 0; cell < kWizardCellCount; ++cell) {
    const RECT r = WizardCellRect(cell);
    if (PtInRect(&r, p) && LibraryCellFile(state, cell) >= 0) {
      state.selected = (uint16_t)cell;
      return true;
    }
  }
  return false;
}

// Next stays off until a cell is selected, and Back is not offered here.
void formationButtons(HWND page) { SetWizardButtons(page, FormationPage.selected != kWizardNone ? PSWIZB_NEXT : 0); }

void preSnapButtons(HWND page) {
  SetWizardButtons(page, PSWIZB_BACK | (PreSnapPage.selected != kWizardNone ? PSWIZB_NEXT : 0));
}

// Clearing the handle lets this be called again without deleting the pen twice, as happens when
// leaving a page is followed by a reset.
void dropPen(LibraryPageState& state) {
  if (state.dotted) DeleteObject(state.dotted);
  state.dotted = nullptr;
}

}  // namespace

// Cells run down a column before the next one starts: cell 3 has column 3 / 2 = 1 and row 3 % 2 =
// 1, so it begins at (150, 125). An index out of range gives an empty rectangle.
RECT WizardCellRect(int cell) {
  static const int kColumns[3] = {15, 150, 285}, kRows[2] = {40, 125};
  if (cell < 0 || cell >= kWizardCellCount) return RECT{0, 0, 0, 0};
  const int x = kColumns[cell / 2], y = kRows[cell % 2];
  return RECT{x, y, x + kWizardCellWidth, y + kWizardCellHeight};
}

// Counts scroll steps of one column, which is two files. Six files need none; 7 give (7 - 5) / 2 =
// 1, where files 2 to 6 show, and 9 give 2, where files 4 to 8 show.
int WizardScrollRange(int count) { return count < 7 ? 0 : (count - 5) / 2; }

int LibraryCellFile(const LibraryPageState& page, int cell) {
  if (cell < 0 || cell >= kWizardCellCount) return -1;
  // At scroll 1, cell 3 shows file 1 * 2 + 3 = 5. A cell past the end of the list gives -1.
  const int file = page.scroll * 2 + cell;
  return file < page.count ? file : -1;
}

// Returns true only when the position changed, so that the caller repaints just then. Line and
// page steps both move by one column.
bool ScrollLibraryPage(LibraryPageState& page, int code, int thumb) {
  const int range = WizardScrollRange(page.count);
  int to = page.scroll;
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      --to;
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      ++to;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      to = thumb;
      break;
    default:
      return false;
  }
  to = to < 0 ? 0 : to > range ? range : to;
  if (to == page.scroll) return false;
  page.scroll = to;
  // The selection stays with its cell while the files move under it, and is dropped only when that
  // cell becomes empty. With 7 files, cell 5 would show file 7 at scroll 1, so a selection there
  // is cleared.
  if (page.selected != kWizardNone && LibraryCellFile(page, page.selected) < 0) page.selected = kWizardNone;
  return true;
}

// Expects the Psl folder to be current. Entry 0 is the chosen formation itself, so the list is not
// empty even when no .psl file fits.
int BuildPreSnapList(LibraryPageState& page) {
  // The folder's raw list goes into a scratch state, because page.names is rebuilt with the
  // formation in front and only the fitting files behind it.
  LibraryPageState files;
  takeFileList(files);
  page.count = 0;
  page.names[page.count++] = std::string(kEntryZeroPrefix) + Wizard.formationFile;
  for (int i = 0; i < files.count && page.count < (int)(sizeof page.names / sizeof page.names[0]); ++i) {
    char name[kLibraryTextSize], source[kLibraryTextSize];
    const std::string path = files.names[i] + ".psl";
    if (!ReadPreSnapFile(path.c_str(), name, source, nullptr)) continue;
    if (std::strcmp(source, Wizard.formationName) != 0) continue;
    page.names[page.count++] = files.names[i];
  }
  return page.count;
}

// Modes 0 and 1 read the named .frm or .psl file into a temporary play; mode 2 and modes 4 to 9
// draw Wizard.play itself. False means that nothing was drawn.
bool DrawWizardThumbnail(const char* name, const RECT* rect, int number, int mode) {
  if (!rect) return false;
  const int offensive = Wizard.offense;
  if (mode == 0 || mode == 1) {
    if (!name) return false;
    Play play;
    char title[kLibraryTextSize] = {}, source[kLibraryTextSize] = {};
    uint16_t got;
    {
      // The braces end the hold right after the read, so the drawing runs with the caller's phase
      // and player restored.
      ReadHeld held;
      const std::string path = std::string(name) + (mode == 0 ? ".frm" : ".psl");
      got = mode == 0 ? ReadFormationFile(path.c_str(), title, &play) : ReadPreSnapFile(path.c_str(), title, source, &play);
    }
    if (!got) return false;
    if (mode == 1 && std::strcmp(source, Wizard.formationName) != 0) return false;
    DrawMiniPlayMem(&play, rect, number == 0 && mode == 0 ? "None" : title, -1, mode, offensive);
    return true;
  }
  if (!Wizard.play || mode == 3 || mode < 0 || mode > 9) return false;
  DrawMiniPlayMem(Wizard.play, rect, nullptr, number, mode, offensive);
  return true;
}

// For an offence only the formation's name and file are kept, and Wizard.play is filled later by
// TakePreSnapChoice. A defensive formation is read into Wizard.play at once.
void TakeFormationChoice() {
  const int file = LibraryCellFile(FormationPage, FormationPage.selected);
  if (file < 0 || !Wizard.play) return;
  const std::string path = FormationPage.names[file] + ".frm";
  char name[kLibraryTextSize] = {};
  if (Wizard.offense) {
    ReadFormationFile(path.c_str(), name, nullptr);
    // BuildPreSnapList compares this name with the source stored in each .psl file and uses the
    // file name below for its entry 0.
    std::snprintf(Wizard.formationName, sizeof Wizard.formationName, "%s", name);
    std::snprintf(Wizard.formationFile, sizeof Wizard.formationFile, "%s", FormationPage.names[file].c_str());
    return;
  }
  {
    ReadHeld held;
    ReadFormationFile(path.c_str(), name, Wizard.play);
  }
  Wizard.play->ResetSelection();
  // The roster's players in the slots: their names and speeds.
  Wizard.play->AttachTeamPlayers();
}

void TakePreSnapChoice() {
  const int file = LibraryCellFile(PreSnapPage, PreSnapPage.selected);
  if (file < 0 || !Wizard.play) return;
  char name[kLibraryTextSize], source[kLibraryTextSize];
  {
    ReadHeld held;
    // Entry 0 is a .frm file reached by a relative path, so the folder entered on PSN_SETACTIVE
    // must still be current.
    if (file == 0)
      ReadFormationFile((PreSnapPage.names[0] + ".frm").c_str(), name, Wizard.play);
    else
      ReadPreSnapFile((PreSnapPage.names[file] + ".psl").c_str(), name, source, Wizard.play);
  }
  Wizard.play->ResetSelection();
  // The roster's players in the slots: their names and speeds.
  Wizard.play->AttachTeamPlayers();
}

namespace {

// What both library pages answer alike; true when the message was one of
// these.
bool libraryPageMessage(HWND page, LibraryPageState& state, int bar, bool preSnap, void (*buttons)(HWND), UINT message,
                        WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paintCells(page, state, preSnap);
      return true;
    case WM_LBUTTONDOWN:
      if (clickCell(state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
        buttons(page);
        // No erasing is needed: paintCells copies whole cells, and that also covers the old frame,
        // which lies one pixel inside its cell.
        InvalidateRect(page, nullptr, FALSE);
      }
      return true;
    case WM_HSCROLL:
      if (ScrollLibraryPage(state, LOWORD(wParam), (int16_t)HIWORD(wParam))) {
        setScrollBar(page, bar, state);
        buttons(page);
        InvalidateRect(page, nullptr, FALSE);
      }
      return true;
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n && n->code == PSN_KILLACTIVE) {
        // The pen lives only while the page is active; showLibrary makes a new one on the next
        // visit. FALSE lets the page be left.
        dropPen(state);
        answer(page, FALSE);
        return true;
      }
      if (n && n->code == PSN_QUERYCANCEL) {
        answer(page, FALSE);
        return true;
      }
      // The remaining notifications go back to the page's own procedure.
      return false;
    }
    default:
      return false;
  }
}

// Becoming active, once the list is there: the scroll bar, the selection's
// pen and the buttons.
void showLibrary(HWND page, LibraryPageState& state, int bar, void (*buttons)(HWND)) {
  // The list may be shorter than on the last visit, so a selection without a file is dropped
  // before the buttons are set from it.
  if (LibraryCellFile(state, state.selected) < 0) state.selected = kWizardNone;
  setScrollBar(page, bar, state);
  dropPen(state);
  state.dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  buttons(page);
  answer(page, 0);
}

const NMHDR* notification(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
}

}  // namespace

INT_PTR FormationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  LibraryPageState& state = FormationPage;
  const int bar = kFormationBar[Wizard.offense ? 1 : 0];
  if (message == WM_INITDIALOG) {
    Wizard.sheet = GetParent(page);
    BeginWizardPages();
    state.selected = kWizardNone;
    state.scroll = 0;
    return TRUE;
  }
  if (libraryPageMessage(page, state, bar, false, formationButtons, message, wParam, lParam)) return TRUE;
  const NMHDR* n = notification(message, lParam);
  if (!n) return FALSE;
  switch (n->code) {
    case PSN_SETACTIVE:
      FileListKind = 8;
      if (enterLibrary(Wizard.offense ? kOffenceLibrary : kDefenceLibrary))
        takeFileList(state);
      else
        state.count = 0;
      // A shorter list could leave the old scroll position past its end.
      if (state.scroll > WizardScrollRange(state.count)) state.scroll = 0;
      showLibrary(page, state, bar, formationButtons);
      return TRUE;
    case PSN_WIZNEXT:
      TakeFormationChoice();
      answer(page, 0);
      return TRUE;
    case PSN_RESET:
      // Cancel on any page: the whole sheet's.
      dropPen(state);
      CancelWizard();
      return TRUE;
    case PSN_HELP:
      WizardHelp(page, kFormationHelp[Wizard.offense ? 1 : 0], true);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR PreSnapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  LibraryPageState& state = PreSnapPage;
  if (message == WM_INITDIALOG) {
    state.selected = kWizardNone;
    state.scroll = 0;
    return TRUE;
  }
  if (libraryPageMessage(page, state, kPreSnapBar, true, preSnapButtons, message, wParam, lParam)) return TRUE;
  const NMHDR* n = notification(message, lParam);
  if (!n) return FALSE;
  switch (n->code) {
    case PSN_SETACTIVE:
      FileListKind = 10;
      if (enterLibrary(kPreSnapLibrary)) {
        BuildPreSnapList(state);
      } else {
        state.count = 1;
        state.names[0] = std::string(kEntryZeroPrefix) + Wizard.formationFile;
      }
      // An earlier visit's choice stays while its cell shows a file.
      state.scroll = 0;
      showLibrary(page, state, kPreSnapBar, preSnapButtons);
      return TRUE;
    case PSN_WIZNEXT:
      TakePreSnapChoice();
      answer(page, 0);
      return TRUE;
    case PSN_RESET:
      // FormationPageProc cancels the wizard for the whole sheet, so only the pen is freed here.
      dropPen(state);
      return TRUE;
    case PSN_HELP:
      WizardHelp(page, kPreSnapHelp, true);
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- the editor's save into the libraries ----

int SaveFormationOrPreSnap(const char* name, int kind, const char* playName, const char* source) {
  if (!name || !*name || !FileNameAccepted(name, true)) return 0;
  char file[261];
  std::snprintf(file, sizeof file, "%s", name);
  // The extension follows from the kind, because the library pages append .frm or .psl to the
  // names they list.
  SetFileExtension(file, kind == 0 ? ".frm" : ".psl");
  return kind == 0 ? SaveFormationFile(file, playName) : SavePreSnapFile(file, playName, source);
}

namespace {

// Writes into a library folder beside the current one and comes back.
int saveInto(const char* folder, const char* file, bool (*write)(const char*, const Play&, const char*, const char*),
             const char* playName, const char* source) {
  if (!ActivePlay) return 0;
  // Back to the folder the save began in, whatever its letter case.
  char here[4096] = {};
  // A result of sizeof here or more means the path did not fit. The folder is changed last in the
  // test below, so it is not left unless the way back is known.
  const DWORD n = GetCurrentDirectoryA(sizeof here, here);
  if (n == 0 || n >= sizeof here || !SetCurrentDirectoryA(folder)) {
    MessageOkDialog("Invalid file name");
    return 0;
  }
  const bool ok = write(file, *ActivePlay, playName ? playName : "", source ? source : "");
  // Done before the result is looked at, so that a failed write also ends in the caller's folder.
  SetCurrentDirectoryA(here);
  if (!ok) {
    MessageOkDialog("Invalid file name");
    return 0;
  }
  return 1;
}

// Gives the formation writer the four parameters saveInto calls with; a formation stores no
// source, so the last is ignored.
bool writeFormation(const char* file, const Play& play, const char* name, const char*) {
  return WriteFormationFile(file, play, name);
}

}  // namespace

int SaveFormationFile(const char* name, const char* playName) {
  // By the side of the play written: a defensive formation saved while an
  // offence is loaded is a defensive one all the same.
  const bool offence = ActivePlay && ActivePlay->IsOffense();
  return saveInto(offence ? "..\\OffFrm" : "..\\DefFrm", name, writeFormation, playName, nullptr);
}

int SavePreSnapFile(const char* name, const char* playName, const char* source) {
  // Relative to the current folder, so the save has to start in a folder beside Psl.
  return saveInto("..\\Psl", name, WritePreSnapFile, playName, source);
}
