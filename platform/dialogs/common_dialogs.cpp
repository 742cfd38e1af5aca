// The open and print dialogs, made from the platform's templates.
#include "platform/common_dialogs.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "controls_internal.h"
#include "resources.h"

namespace platform {

namespace {

// ---- paths --------------------------------------------------------------------

bool isFolder(const std::string& host) {
  // stat follows symbolic links, so a link to a folder counts as a folder, and a link whose target
  // is gone is neither folder nor file. A failed stat answers false, whatever the cause.
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/a/b" as the program writes it: "C:\a\b".
std::string driveForm(const std::string& host) {
  std::string out = "C:";
  for (char c : host) out += c == '/' ? '\\' : c;
  // Only an empty host path gets here, since "/" has already become "C:\" in the loop.
  if (out == "C:") out += '\\';
  return out;
}

// If getcwd fails, the relative path comes back as it was, so the result is not certain to be
// absolute.
std::string absoluteHost(const std::string& host) {
  if (!host.empty() && host[0] == '/') return host;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return host;
  return std::string(cwd) + "/" + host;
}

// Expects no '/' at the end: "/a/b" gives "/a", but "/a/b/" would give "/a/b". GetOpenFileNameA
// strips trailing slashes before the start folder gets here. Both "/a" and "/" give "/", so going
// up stops at the root.
std::string parentOf(const std::string& host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
  // The root already ends in its slash; adding another would give "//name".
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A host path with each name read in the code page, as the program gives
// names back to hostPath.
std::string programPath(const std::string& host) {
  std::string out;
  size_t start = 0;
  // The <= lets the piece after the last slash through even when it is empty, so "/a" is read as
  // "" and "a". After the last piece start is size() + 1, which ends the loop.
  while (start <= host.size()) {
    size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    out += ProgramName(host.substr(start, end - start));
    if (end < host.size()) out += '/';
    start = end + 1;
  }
  return out;
}

// The host entry the program's name stands for in a host folder.
std::string hostEntry(const std::string& folder, const std::string& name) {
  return hostPath((driveForm(folder) + "\\" + name).c_str());
}

// ---- the open dialog -------------------------------------------------------------

struct OpenState {
  // The caller's own structure, not a copy: openProc reads its settings from it and accept writes
  // the answer into it.
  OPENFILENAMEA* ofn = nullptr;
  std::string folder;  // host path
  // In the order of the filter combo box's rows, so that fillLists can use the selected row as an
  // index.
  std::vector<std::pair<std::string, std::string>> filters;  // name, patterns
};

// Splits "*.c; *.h" into "*.c" and "*.h". Only leading blanks are dropped and empty pieces are
// skipped, so ";;" gives no patterns at all, and then no file is listed.
std::vector<std::string> patternsOf(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string p = list.substr(start, end - start);
    while (!p.empty() && p[0] == ' ') p.erase(0, 1);
    if (!p.empty()) out.push_back(p);
    start = end + 1;
  }
  return out;
}

bool caseLess(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

// Reads the folder in s.folder from disk and rebuilds both lists, using the filter row now
// selected. It has to be called again after either one changes. A folder that cannot be opened
// shows no entries except "..".
void fillLists(HWND dlg, OpenState& s) {
  SetDlgItemTextA(dlg, PLATFORM_OPEN_FOLDER, driveForm(programPath(s.folder)).c_str());
  std::vector<std::string> folders, files;
  int sel = (int)SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILTER, CB_GETCURSEL, 0, 0);
  // With no row selected CB_GETCURSEL gives -1, and "*" then lets each file through.
  std::vector<std::string> patterns =
      sel >= 0 && sel < (int)s.filters.size() ? patternsOf(s.filters[(size_t)sel].second) : std::vector<std::string>{"*"};
  if (DIR* d = ::opendir(s.folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      // readdir's own ".." is dropped; the row is added by hand below, so that it comes first and
      // is absent at the root.
      if (n == "." || n == "..") continue;
      std::string full = joined(s.folder, n);
      // Listed as the program reads host names; hostEntry finds them again.
      const std::string listed = ProgramName(n);
      if (isFolder(full)) {
        folders.push_back(listed);
      } else if (isFile(full)) {
        // The filter's patterns match without case, as on the program's disks.
        for (const std::string& p : patterns)
          if (::fnmatch(p.c_str(), listed.c_str(), FNM_CASEFOLD) == 0) {
            files.push_back(listed);
            // One match is enough: without the break "a.c" would be listed twice under "*.c;a.*".
            break;
          }
      }
    }
    ::closedir(d);
  }
  std::sort(folders.begin(), folders.end(), caseLess);
  std::sort(files.begin(), files.end(), caseLess);
  SendDlgItemMessageA(dlg, PLATFORM_OPEN_FOLDERS, LB_RESETCONTENT, 0, 0);
  if (s.folder != "/") SendDlgItemMessageA(dlg, PLATFORM_OPEN_FOLDERS, LB_ADDSTRING, 0, (LPARAM)"..");
  for (const std::string& f : folders) SendDlgItemMessageA(dlg, PLATFORM_OPEN_FOLDERS, LB_ADDSTRING, 0, (LPARAM)f.c_str());
  SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILES, LB_RESETCONTENT, 0, 0);
  for (const std::string& f : files) SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILES, LB_ADDSTRING, 0, (LPARAM)f.c_str());
}

std::string textOf(HWND dlg, int id) {
  char buf[1024] = {0};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

std::string listText(HWND dlg, int id, int row) {
  char buf[1024] = {0};
  // LB_GETTEXT is not told the buffer's size, so the length is asked for first: 1023 characters
  // and the ending zero just fit, 1024 give an empty string. So does row -1, which LB_GETCURSEL
  // gives when nothing is selected; openProc takes an empty string as nothing to do.
  if (row < 0 || SendDlgItemMessageA(dlg, id, LB_GETTEXTLEN, (WPARAM)row, 0) >= (LRESULT)sizeof buf) return {};
  SendDlgItemMessageA(dlg, id, LB_GETTEXT, (WPARAM)row, (LPARAM)buf);
  return buf;
}

// The name is a row of the folder list, in the program's letters, so hostEntry has to find the
// host's spelling. ".." is resolved by cutting the path instead.
void enterFolder(HWND dlg, OpenState& s, const std::string& name) {
  s.folder = name == ".." ? parentOf(s.folder) : hostEntry(s.folder, name);
  fillLists(dlg, s);
}

void openMessage(HWND dlg, const std::string& text) {
  char caption[260] = {0};
  GetWindowTextA(dlg, caption, sizeof caption);
  MessageBoxA(dlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

// OK: a folder is entered; a file is checked and handed back.
bool accept(HWND dlg, OpenState& s) {
  // True means that o is filled in and the dialog may close; false keeps it open, whether a
  // message was shown, a folder was entered or the name was empty. The checks all come before the
  // first write to o, so a refused name leaves the caller's fields alone.
  OPENFILENAMEA& o = *s.ofn;
  std::string name = textOf(dlg, PLATFORM_OPEN_NAME);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return false;
  // A name only: folders are entered through their list.
  if (const char* fault = ::FileNameFault(name.c_str(), 0)) {
    openMessage(dlg, name + "\n" + fault);
    return false;
  }
  // The name is in the folder shown, matched without case and by its
  // code-page letters; a new name is the host's spelling of it.
  std::string host = hostEntry(s.folder, name);
  // Tested before the default extension is added, so that typing the folder name "docs" enters it
  // instead of looking for "docs.txt".
  if (isFolder(host)) {
    s.folder = host;
    SetDlgItemTextA(dlg, PLATFORM_OPEN_NAME, "");
    fillLists(dlg, s);
    return false;
  }
  // The default extension is part of the name looked for, so that the
  // file is found by it without case too.
  if (o.lpstrDefExt && *o.lpstrDefExt && name.find('.') == std::string::npos)
    host = hostEntry(s.folder, name + "." + o.lpstrDefExt);
  // "/a/b.txt" gives the file "b.txt" in "/a". For "/b.txt" the slash is at 0, and the folder must
  // be "/" and not an empty string.
  size_t slash = host.find_last_of('/');
  std::string file = ProgramName(host.substr(slash + 1));
  std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  // Given back in the program's letters, which open the host's file.
  std::string shown = driveForm(programPath(host));
  // OFN_FILEMUSTEXIST brings the folder check with it, so a missing folder is reported as such
  // before the file is looked for.
  if (((o.Flags & OFN_PATHMUSTEXIST) || (o.Flags & OFN_FILEMUSTEXIST)) && !isFolder(folder)) {
    openMessage(dlg, shown + "\nPath does not exist.\nPlease verify the correct path was given.");
    return false;
  }
  if ((o.Flags & OFN_FILEMUSTEXIST) && !isFile(host)) {
    openMessage(dlg, file + "\nFile not found.\nPlease verify the correct file name was given.");
    return false;
  }
  // nMaxFile counts the ending zero: a path of 12 characters needs room for 13.
  if (!o.lpstrFile || o.nMaxFile <= shown.size()) {
    openMessage(dlg, shown + "\nThe path is too long.");
    return false;
  }
  std::memcpy(o.lpstrFile, shown.c_str(), shown.size() + 1);
  size_t cut = shown.find_last_of('\\');
  // Offsets count from 0 into lpstrFile. In "C:\a\b.txt" the last backslash is at 4 and the dot at
  // 6, so the name starts at 5 and the extension at 7.
  o.nFileOffset = (WORD)(cut + 1);
  size_t dot = shown.find_last_of('.');
  // A dot in a folder's name does not count: in "C:\a.b\c" it is at 4, before the backslash at 6,
  // and the offset is 0.
  o.nFileExtension = (WORD)(dot != std::string::npos && dot > cut ? dot + 1 : 0);
  if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
    // Unlike the path, a title that is too long is cut, with one place kept for the ending zero.
    size_t n = std::min<size_t>(file.size(), o.nMaxFileTitle - 1);
    std::memcpy(o.lpstrFileTitle, file.c_str(), n);
    o.lpstrFileTitle[n] = 0;
  }
  int sel = (int)SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILTER, CB_GETCURSEL, 0, 0);
  // nFilterIndex counts from 1, the combo box's rows from 0.
  if (sel >= 0) o.nFilterIndex = (DWORD)sel + 1;
  // With the check box hidden, the caller's OFN_READONLY stays as it came.
  if (!(o.Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dlg, PLATFORM_OPEN_READONLY)) o.Flags |= OFN_READONLY;
    else o.Flags &= ~(DWORD)OFN_READONLY;
  }
  // Unless asked not to, the current folder becomes the file's.
  if (!(o.Flags & OFN_NOCHANGEDIR)) ::chdir(folder.c_str());
  return true;
}

INT_PTR openProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the state, hence the test under WM_COMMAND.
  auto* s = (OpenState*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      s = (OpenState*)lp;
      SetWindowLongPtrA(dlg, DWLP_USER, (intptr_t)s);
      OPENFILENAMEA& o = *s->ofn;
      if (o.lpstrTitle) SetWindowTextA(dlg, o.lpstrTitle);
      for (auto& f : s->filters)
        SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILTER, CB_ADDSTRING, 0, (LPARAM)f.first.c_str());
      // An index of 0, or one past the list, selects the first filter.
      int index = o.nFilterIndex > 0 && o.nFilterIndex <= s->filters.size() ? (int)o.nFilterIndex - 1 : 0;
      SendDlgItemMessageA(dlg, PLATFORM_OPEN_FILTER, CB_SETCURSEL, (WPARAM)index, 0);
      // One drive is enough, as driveForm puts each path under "C:".
      SendDlgItemMessageA(dlg, PLATFORM_OPEN_DRIVES, CB_ADDSTRING, 0, (LPARAM)"c:");
      SendDlgItemMessageA(dlg, PLATFORM_OPEN_DRIVES, CB_SETCURSEL, 0, 0);
      if (HWND ro = GetDlgItem(dlg, PLATFORM_OPEN_READONLY)) {
        if (o.Flags & OFN_HIDEREADONLY) ShowWindow(ro, SW_HIDE);
        CheckDlgButton(dlg, PLATFORM_OPEN_READONLY, (o.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
      }
      // A name given in the file buffer is offered again.
      if (o.lpstrFile && o.nMaxFile > 0 && o.lpstrFile[0]) {
        // strnlen keeps the read inside the buffer even if the caller left out the ending zero.
        std::string given(o.lpstrFile, strnlen(o.lpstrFile, o.nMaxFile));
        if (given.find_first_of("\\/") == std::string::npos) SetDlgItemTextA(dlg, PLATFORM_OPEN_NAME, given.c_str());
      }
      // Must follow the filling of the filter box, because fillLists reads the row selected there.
      fillLists(dlg, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK) {
        if (accept(dlg, *s)) EndDialog(dlg, TRUE);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, FALSE);
        return TRUE;
      }
      if (id == PLATFORM_OPEN_FILES && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        int row = (int)SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0);
        std::string n = listText(dlg, id, row);
        // The name goes into the field first because accept reads it from there; a double click
        // then acts as OK.
        if (!n.empty()) SetDlgItemTextA(dlg, PLATFORM_OPEN_NAME, n.c_str());
        if (code == LBN_DBLCLK && !n.empty() && accept(dlg, *s)) EndDialog(dlg, TRUE);
        return TRUE;
      }
      if (id == PLATFORM_OPEN_FOLDERS && code == LBN_DBLCLK) {
        int row = (int)SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0);
        std::string n = listText(dlg, id, row);
        if (!n.empty()) enterFolder(dlg, *s, n);
        return TRUE;
      }
      if (id == PLATFORM_OPEN_FILTER && code == CBN_SELCHANGE) {
        fillLists(dlg, *s);
        return TRUE;
      }
      return FALSE;
    }
  }
  (void)lp;
  return FALSE;
}

// ---- the print dialog ------------------------------------------------------------

struct PrintState {
  PRINTDLGA* pd = nullptr;
  // Borrowed from runPrintDialog's caller. The list box is filled in this order, so a row is also
  // an index here.
  const std::vector<std::string>* destinations = nullptr;
  PrintChoice choice;
};

LPPRINTHOOKPROC hookOf(const PRINTDLGA& pd) {
  // The hook pointer counts only when its flag is set; without the flag the field may hold
  // anything.
  return (pd.Flags & PD_ENABLEPRINTHOOK) ? pd.lpfnPrintHook : nullptr;
}

void showDestination(HWND dlg, const PrintState& s) {
  int row = (int)SendDlgItemMessageA(dlg, PLATFORM_PRINT_DESTINATIONS, LB_GETCURSEL, 0, 0);
  // Row 0 stands for the PDF. No selection, -1, is shown the same way, matching acceptPrint, which
  // then falls back to 0.
  bool pdf = row <= 0;
  std::string name = row >= 0 && row < (int)s.destinations->size() ? (*s.destinations)[(size_t)row] : "";
  SetDlgItemTextA(dlg, PLATFORM_PRINT_STATUS, "Ready");
  SetDlgItemTextA(dlg, PLATFORM_PRINT_TYPE, pdf ? "PDF document" : "Printer");
  // The PDF goes to the working folder's "printout"; a printer is sent it.
  SetDlgItemTextA(dlg, PLATFORM_PRINT_WHERE, pdf ? "printout\\" : name.c_str());
  SetDlgItemTextA(dlg, PLATFORM_PRINT_COMMENT, pdf ? "A PDF file for each printout" : "Also kept as a PDF file");
}

void printMessage(HWND dlg, const char* text, int focus) {
  MessageBoxA(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
  if (HWND f = GetDlgItem(dlg, focus)) {
    // WM_NEXTDLGCTL lets the dialog move the focus itself, so the default button is kept right as
    // well. The text is then selected whole, and typing replaces the bad value.
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)f, TRUE);
    SendMessageA(f, EM_SETSEL, 0, -1);
  }
}

// OK: the choices checked, then written back.
bool acceptPrint(HWND dlg, PrintState& s) {
  // As in accept, the checks come before any write: a refused entry leaves both the caller's
  // structure and s.choice as they were.
  PRINTDLGA& pd = *s.pd;
  BOOL ok = FALSE;
  // ok tells an empty or unreadable field from a typed 0, since both return 0.
  UINT copies = GetDlgItemInt(dlg, PLATFORM_PRINT_COPIES, &ok, FALSE);
  if (!ok || copies < 1 || copies > 9999) {
    printMessage(dlg, "The number of copies must be between 1 and 9999.", PLATFORM_PRINT_COPIES);
    return false;
  }
  bool pages = IsDlgButtonChecked(dlg, PLATFORM_PRINT_PAGES) == BST_CHECKED && !(pd.Flags & PD_NOPAGENUMS);
  UINT from = 0, to = 0;
  if (pages) {
    BOOL okFrom = FALSE, okTo = FALSE;
    from = GetDlgItemInt(dlg, PLATFORM_PRINT_FROM, &okFrom, FALSE);
    to = GetDlgItemInt(dlg, PLATFORM_PRINT_TO, &okTo, FALSE);
    // An nMaxPage of 0 is taken as no upper bound; 0xFFFF is the most that the WORD page fields
    // can hold.
    UINT low = pd.nMinPage, high = pd.nMaxPage ? pd.nMaxPage : 0xFFFF;
    if (!okFrom || from < low || from > high || !okTo || to < low || to > high) {
      char text[120];
      std::snprintf(text, sizeof text, "The pages must be between %u and %u.", low, high);
      // The focus goes to the first field at fault: if the from page is in range, the to page must
      // be the bad one.
      printMessage(dlg, text, okFrom && from >= low && from <= high ? PLATFORM_PRINT_TO : PLATFORM_PRINT_FROM);
      return false;
    }
    if (from > to) {
      printMessage(dlg, "The first page must not come after the last.", PLATFORM_PRINT_FROM);
      return false;
    }
  }
  int row = (int)SendDlgItemMessageA(dlg, PLATFORM_PRINT_DESTINATIONS, LB_GETCURSEL, 0, 0);
  s.choice.destination = row >= 0 && row < (int)s.destinations->size() ? row : 0;
  s.choice.toFile = IsDlgButtonChecked(dlg, PLATFORM_PRINT_TO_FILE) == BST_CHECKED;
  s.choice.copies = (int)copies;
  s.choice.collate = IsDlgButtonChecked(dlg, PLATFORM_PRINT_COLLATE) == BST_CHECKED;
  // Cleared first, so that a choice from an earlier run with the same structure does not linger.
  // The caller's other flags are kept.
  pd.Flags &= ~(DWORD)(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
  if (pages) {
    pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = (WORD)from;
    pd.nToPage = (WORD)to;
  } else if (IsDlgButtonChecked(dlg, PLATFORM_PRINT_SELECTION) == BST_CHECKED && !(pd.Flags & PD_NOSELECTION)) {
    pd.Flags |= PD_SELECTION;
  }
  if (s.choice.collate) pd.Flags |= PD_COLLATE;
  if (s.choice.toFile) pd.Flags |= PD_PRINTTOFILE;
  pd.nCopies = (WORD)copies;
  return true;
}

INT_PTR printProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = (PrintState*)GetWindowLongPtrA(dlg, DWLP_USER);
  if (msg == WM_INITDIALOG) {
    s = (PrintState*)lp;
    SetWindowLongPtrA(dlg, DWLP_USER, (intptr_t)s);
    if (DialogState* d = dialogOf(dlg)) d->printDialog = true;
    PRINTDLGA& pd = *s->pd;
    for (const std::string& name : *s->destinations)
      SendDlgItemMessageA(dlg, PLATFORM_PRINT_DESTINATIONS, LB_ADDSTRING, 0, (LPARAM)name.c_str());
    SendDlgItemMessageA(dlg, PLATFORM_PRINT_DESTINATIONS, LB_SETCURSEL, 0, 0);
    showDestination(dlg, *s);
    // Printers are set up outside the program.
    EnableWindow(GetDlgItem(dlg, PLATFORM_PRINT_PROPERTIES), FALSE);
    if (!(pd.Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dlg, PLATFORM_PRINT_HELP), SW_HIDE);
    CheckDlgButton(dlg, PLATFORM_PRINT_TO_FILE, (pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    // A page range wins over a selection when both flags are set, and a choice that the caller has
    // ruled out falls through to All.
    int range = (pd.Flags & PD_PAGENUMS) && !(pd.Flags & PD_NOPAGENUMS) ? PLATFORM_PRINT_PAGES
                : (pd.Flags & PD_SELECTION) && !(pd.Flags & PD_NOSELECTION) ? PLATFORM_PRINT_SELECTION
                                                                             : PLATFORM_PRINT_ALL;
    // CheckRadioButton clears the whole span of ids before it sets one, so the three range buttons
    // need ids that run from ALL to PAGES.
    CheckRadioButton(dlg, PLATFORM_PRINT_ALL, PLATFORM_PRINT_PAGES, range);
    if (pd.Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(dlg, PLATFORM_PRINT_SELECTION), FALSE);
    for (int id : {PLATFORM_PRINT_PAGES, PLATFORM_PRINT_FROM, PLATFORM_PRINT_TO})
      if (pd.Flags & PD_NOPAGENUMS) EnableWindow(GetDlgItem(dlg, id), FALSE);
    for (int id : {PLATFORM_PRINT_FROM, PLATFORM_PRINT_TO, PLATFORM_PRINT_COPIES})
      SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, 4, 0);
    if (!(pd.Flags & PD_NOPAGENUMS) && (pd.nFromPage || pd.nToPage)) {
      SetDlgItemInt(dlg, PLATFORM_PRINT_FROM, pd.nFromPage, FALSE);
      SetDlgItemInt(dlg, PLATFORM_PRINT_TO, pd.nToPage, FALSE);
    }
    SetDlgItemInt(dlg, PLATFORM_PRINT_COPIES, pd.nCopies ? pd.nCopies : 1, FALSE);
    CheckDlgButton(dlg, PLATFORM_PRINT_COLLATE, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    // The hook's initialisation comes once the controls are set; its
    // answer says whether the focus goes to the first control.
    if (LPPRINTHOOKPROC hook = hookOf(pd)) return (INT_PTR)hook(dlg, WM_INITDIALOG, wp, (LPARAM)&pd);
    return TRUE;
  }
  if (!s) return FALSE;
  // After set-up the hook sees each message first, and a nonzero answer ends the handling here,
  // even for OK and Cancel.
  if (LPPRINTHOOKPROC hook = hookOf(*s->pd))
    if (hook(dlg, msg, wp, lp)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case IDOK:
      if (acceptPrint(dlg, *s)) EndDialog(dlg, TRUE);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, FALSE);
      return TRUE;
    case PLATFORM_PRINT_DESTINATIONS:
      if (code == LBN_SELCHANGE) showDestination(dlg, *s);
      if (code == LBN_DBLCLK && acceptPrint(dlg, *s)) EndDialog(dlg, TRUE);
      return TRUE;
    // The focus test tells typing from the SetDlgItemInt calls in WM_INITDIALOG, which raise
    // EN_CHANGE too. Without it, filling in the page numbers would switch the range to Pages.
    case PLATFORM_PRINT_FROM:
    case PLATFORM_PRINT_TO:
      // Typing a page chooses the range of pages.
      if (code == EN_CHANGE && GetFocus() == (HWND)lp)
        CheckRadioButton(dlg, PLATFORM_PRINT_ALL, PLATFORM_PRINT_PAGES, PLATFORM_PRINT_PAGES);
      return TRUE;
    case PLATFORM_PRINT_HELP:
      return TRUE;  // no help file to open
  }
  return FALSE;
}

}  // namespace

// The state can live on this stack because DialogBoxParamA returns only once the dialog is closed.
// A destination of -1 means that it was cancelled or could not be made; test that before using the
// other fields.
PrintChoice runPrintDialog(PRINTDLGA* pd, const std::vector<std::string>& destinations) {
  PrintState s;
  s.pd = pd;
  s.destinations = &destinations;
  const char* name = (pd->Flags & PD_ENABLEPRINTTEMPLATE) ? pd->lpPrintTemplateName : "PLATFORM_PRINT";
  INT_PTR r = DialogBoxParamA(pd->hInstance, name, pd->hwndOwner, printProc, (LPARAM)&s);
  if (r != TRUE) s.choice.destination = -1;
  return s.choice;
}

}  // namespace platform

using namespace platform;

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA)) return FALSE;
  OpenState s;
  s.ofn = ofn;
  // The filter block holds pairs of strings and ends with an empty one. For "Text\0*.txt\0\0" f
  // moves 5 to the patterns, then 6 to the empty string, and the loop ends. A last name without
  // patterns gets "*", and f stays put so that it does not run past the block.
  for (const char* f = ofn->lpstrFilter; f && *f;) {
    std::string name = f;
    f += name.size() + 1;
    std::string patterns = *f ? f : "*";
    if (*f) f += patterns.size() + 1;
    s.filters.push_back({name, patterns});
  }
  if (s.filters.empty()) s.filters.push_back({"All Files (*.*)", "*"});
  std::string start = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? absoluteHost(hostPath(ofn->lpstrInitialDir)) : "";
  // No initial folder, or one that does not exist, gives way to the working folder, and to "/" if
  // even that cannot be read.
  if (start.empty() || !isFolder(start)) {
    char cwd[4096];
    start = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
  }
  while (start.size() > 1 && start.back() == '/') start.pop_back();
  s.folder = start;
  INT_PTR r = DialogBoxParamA(nullptr, "PLATFORM_OPEN", ofn->hwndOwner, openProc, (LPARAM)&s);
  // DialogBoxParamA gives -1 when the dialog cannot be made; comparing with TRUE reports that as a
  // cancel.
  return r == TRUE;
}

// Null means that the name can be used; otherwise the result is a message to show. Only the part
// before the first dot counts against maxChars: with 8, "report.txt" has 6 and passes. A maxChars
// of 0 sets no limit, which is how accept calls it.
const char* FileNameFault(const char* name, size_t maxChars) {
  if (!name || !*name) return "Enter a file name.";
  const std::string n = name;
  if (!platform::isPlainName(name) || n.find("..") != std::string::npos)
    return "A file name cannot hold '/', '\\', ':' or '..': give a name only.";
  // Patterns and the characters no file name of the code page holds.
  if (n.find_first_of("*?\"<>|") != std::string::npos) return "A file name cannot hold * ? \" < > or |.";
  for (unsigned char c : n)
    if (c < 32 || c == 127) return "A file name cannot hold control characters.";
  const size_t dot = n.find('.');
  if (dot == 0 || n.find_first_not_of(' ') == std::string::npos) return "A file name needs a letter or a digit.";
  const size_t stem = dot == std::string::npos ? n.size() : dot;
  if (maxChars && stem > maxChars) {
    // Static, so that the text outlives the call. The next message about length overwrites it, so
    // show or copy it first.
    static char text[64];
    std::snprintf(text, sizeof text, "A file name has at most %zu characters.", maxChars);
    return text;
  }
  return nullptr;
}
