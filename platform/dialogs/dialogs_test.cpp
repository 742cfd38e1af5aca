// The platform's dialogs as a program meets them: templates made into
// windows over the main picture, the modal loop, the dialog keys, the
// controls' notifications, the mouse and the captured frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common_dialogs.h"
#include "controls.h"
#include "dialogs/dialogs.h"
#include "dialogs/resources.h"
#include "tests/golden/golden.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "tests/temp_dir.h"

namespace res = platform::resources;
using ridgeback::test::TempDir;

namespace {

// Drives the platform's dialogs, menus, property sheets and file dialogs without a user: timed
// script lines supply the input, window procedures write what they hear into one shared log, and
// the tests compare that log with an exact list. The fixture writes testSet() to a resource file
// and loads it, so tests reach the templates by id. DialogBoxParamA returns when its dialog has
// ended, so input is queued before the call or during initialisation. The menu and mouse tests use
// the same script with a polling loop, and the frame tests compare what was presented with stored
// pictures.
res::Control ctl(const char* cls, uint32_t style, int id, const char* text, int x, int y, int cx, int cy) {
  res::Control c;
  c.className = cls;
  c.style = style;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  return c;
}

// The test templates: 900 a dialog of every control kind, 901 a small one
// for nesting, "MODELESS" one that the caller's loop drives.
res::Set testSet() {
  // The popup templates copy d and then replace key, caption and controls, so a change to d's
  // style, font or size reaches 901, MODELESS, 902 and 903 as well. The wizard pages further down
  // start from an empty Dialog and share nothing with d.
  res::Set s;
  res::Dialog d;
  d.key.id = 900;
  d.caption = "Test Dialog";
  d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  d.face = "MS Sans Serif";
  d.points = 8;
  d.x = 20;
  d.y = 20;
  d.cx = 200;
  d.cy = 120;
  // The order of the controls is the tab order, and the key tests depend on it. WS_GROUP on 201
  // opens the radio group and WS_GROUP on 301 closes it after 203. The label stands directly
  // before edit 101 so that its mnemonic N leads there, and 302 is disabled so that Tab has
  // something to step over.
  d.controls = {
      ctl("STATIC", SS_LEFT, -1, "&Name:", 8, 8, 40, 9),
      ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 101, "", 50, 6, 90, 12),
      ctl("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 201, "&Red", 8, 24, 50, 10),
      ctl("BUTTON", BS_AUTORADIOBUTTON, 202, "&Green", 8, 36, 50, 10),
      ctl("BUTTON", BS_AUTORADIOBUTTON, 203, "&Blue", 8, 48, 50, 10),
      ctl("BUTTON", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 301, "&Loud", 70, 24, 60, 10),
      ctl("BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 302, "Disabled", 70, 40, 60, 14),
      ctl("LISTBOX", WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 401, "", 140, 24, 56,
          40),
      ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, "OK", 40, 100, 50, 14),
      ctl("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, "Cancel", 110, 100, 50, 14),
  };
  s.dialogs.push_back(d);
  res::Dialog n = d;
  n.key.id = 901;
  n.caption = "Inner";
  n.x = 60;
  n.y = 60;
  n.cx = 100;
  n.cy = 40;
  n.controls = {ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 25, 20, 50, 14)};
  s.dialogs.push_back(n);
  res::Dialog m = d;
  // The key is a name with id 0, so this template is asked for by string and covers the other way
  // of naming one.
  m.key = {0, "MODELESS"};
  // CreateDialogParamA shows a dialog by itself when its template has WS_VISIBLE. The modal
  // templates go without it because the modal call shows them.
  m.style |= WS_VISIBLE;
  m.caption = "Modeless";
  m.controls = {ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 101, "", 10, 10, 90, 12),
                ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 40, 100, 50, 14)};
  s.dialogs.push_back(m);
  res::Dialog c = d;
  c.key.id = 902;
  c.caption = "Lists";
  // Each control serves one line of the 902 script. LBS_HASSTRINGS makes the owner-drawn list keep
  // its texts, so a row can be picked as "Delta", and SS_NOTIFY lets the static 701 report a
  // click.
  c.controls = {
      ctl("LISTBOX", WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                         LBS_NOINTEGRALHEIGHT,
          401, "", 8, 8, 80, 40),
      ctl("COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 501, "", 100, 8, 80, 60),
      ctl("SCROLLBAR", SBS_VERT, 601, "", 190, 8, 8, 60),
      ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_READONLY, 102, "fixed", 8, 60, 80, 12),
      ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 103, "", 8, 76, 80, 12),
      ctl("STATIC", SS_LEFT | SS_NOTIFY, 701, "Click me", 100, 76, 60, 9),
      ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 40, 100, 50, 14),
  };
  s.dialogs.push_back(c);
  // 903 an up-down over its edit, 904 a list view.
  res::Dialog u = d;
  u.key.id = 903;
  u.caption = "Common";
  // UDS_AUTOBUDDY takes the window created just before the up-down as its buddy, so the edit has
  // to stay directly ahead of it in this list. UDS_SETBUDDYINT then writes the position into that
  // edit, which is where the test reads it.
  u.controls = {
      ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_NUMBER, 101, "", 8, 8, 40, 12),
      ctl("msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 110, "", 48, 8, 10, 12),
      ctl("SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 120, "", 8, 28,
          180, 60),
      ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 40, 100, 50, 14),
  };
  s.dialogs.push_back(u);
  // Menu 950: two titles, a submenu, a separator and a greyed item.
  auto item = [](UINT flags, int id, const char* text, std::vector<res::MenuItem> sub = {}) {
    res::MenuItem m;
    m.flags = flags;
    m.id = id;
    m.text = text;
    m.items = sub;
    return m;
  };
  res::Menu menu;
  menu.key.id = 950;
  // Tests address these items by position too, with the separator counted: in the first menu Open
  // is 0, Save 1, the separator 2, Recent 3 and Exit 4. The second title has no & on purpose, so
  // that Alt with its first letter can be tried.
  menu.items = {item(MF_POPUP, 0, "&File",
                     {item(0, 10, "&Open"), item(0, 11, "&Save"), item(MF_SEPARATOR, 0, ""),
                      item(MF_POPUP, 0, "&Recent", {item(0, 20, "One"), item(0, 21, "Two")}), item(0, 12, "E&xit")}),
                item(MF_POPUP, 0, "Edit", {item(0, 30, "Cu&t"), item(MF_GRAYED, 31, "&Copy")})};
  s.menus.push_back(menu);
  // 910-912 the pages of a wizard.
  for (int k = 0; k < 3; ++k) {
    res::Dialog p;
    p.key.id = 910 + k;
    p.caption = "Page " + std::to_string(k + 1);
    p.style = WS_CHILD | WS_CAPTION;
    p.face = "MS Sans Serif";
    p.points = 8;
    p.cx = 160;
    // The three pages come out 60, 70 and 80 units high, so one sheet has to hold pages of
    // different sizes.
    p.cy = 60 + 10 * k;
    p.controls = {ctl("STATIC", SS_LEFT, -1, ("Page " + std::to_string(k + 1)).c_str(), 8, 8, 100, 9),
                  ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, 101, "", 8, 24, 60, 12)};
    s.dialogs.push_back(p);
  }
  return s;
}

// The fixture gives each test the loaded templates, the main window, an empty log and a time
// cursor for its script. The window procedures are plain function pointers and cannot reach the
// fixture object, which is why the log is static and public while the rest is protected.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with a script of its own.
    platform::headless::clearScript();
    // loadResources takes a path, so the templates are written to a file in the test's own
    // directory first. Every dialog test therefore also passes through res::write and the reader.
    std::string path = dir_.path + "/test.res";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = res::write(testSet());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_TRUE(platform::loadResources(path.c_str()));
    InitCommonControls();
    golden::OpenTestScreen();
    main_ = hwndApp;
    log.clear();
    // Script times are milliseconds on the headless clock. Starting 50 ms ahead keeps the first
    // line from being due before the dialog under test has been called for.
    at_ = platform::headless::nowMillis() + 50;
  }

  // Script lines, 100 ms apart from now.
  void script(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      // The cursor lives on between calls, so a second script() in the same test continues after
      // the first. If the clock stood at 1000, three lines are stamped 1050, 1150 and 1250, and
      // the next call starts at 1350.
      at_ += 100;
    }
  }

  TempDir dir_;
  HWND main_ = nullptr;
  uint64_t at_ = 0;

 public:
  static std::vector<std::string> log;
};
std::vector<std::string> Dialogs::log;

// A free function, so that lambdas without captures, which is what a DLGPROC or WNDPROC has to be,
// can still write to the fixture's log.
void note(const std::string& s) { Dialogs::log.push_back(s); }

// Run by recordingProc during WM_INITDIALOG. It outlives the test that set it, so tests set it
// back to null when done and hooks capture by value, not by reference to a local.
std::function<void(HWND)> onInit;


// Logs commands and notifications, the focus when asked (WM_APP), and
// ends with the command's id on OK, Cancel and 2xx... as the test asks.
INT_PTR recordingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  // The procedure is shared by many tests, so a message logged or swallowed here changes the
  // expected lists of all of them. Lambdas that need more handle their own messages first and pass
  // the rest on to it.
  switch (msg) {
    case WM_INITDIALOG:
      if (onInit) onInit(dlg);
      // Posted, not called, so it is handled once the message loop runs, after initialisation has
      // given the first control the focus. That is why logs of this procedure begin with "focus
      // 101".
      PostMessageA(dlg, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
    // WM_APP is 32768, so the script's "post 32769" arrives as WM_APP + 1 and asks for the focus
    // at that moment. By the same count 32770, 32771 and 32772 are WM_APP + 2, + 3 and + 4, which
    // other procedures here use.
    case WM_APP + 1: {
      HWND f = GetFocus();
      note("focus " + std::to_string(f ? GetDlgCtrlID(f) : 0));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      // Edits send a command for each change of text or focus, which would drown the log. For ids
      // 101 to 103 just EN_MAXTEXT gets through; a new control given one of these ids would fall
      // silent too.
      if (id >= 101 && id <= 103 && code != EN_MAXTEXT) return TRUE;
      // The test is on the code's number alone, whatever kind of control sent it, since list and
      // combo codes overlap: 4 is both LBN_SETFOCUS and CBN_KILLFOCUS. Selection changes (1) and a
      // list's double click (2) pass and are logged.
      if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == CBN_SETFOCUS || code == CBN_KILLFOCUS ||
          code == CBN_DROPDOWN || code == CBN_CLOSEUP)
        return TRUE;
      note("command " + std::to_string(id) + " " + std::to_string(code));
      // 42 and 7 differ from the ids IDOK and IDCANCEL, so a test that gets them back knows the
      // value came through EndDialog and is not the command's id.
      if (id == IDOK || id == IDCANCEL) EndDialog(dlg, id == IDOK ? 42 : 7);
      return TRUE;
    }
  }
  return FALSE;
}

// After the last script line, the dialog is left with Escape.
INT_PTR run(int id) { return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, recordingProc, 0); }

TEST_F(Dialogs, EndDialogsValueTheFocusAtTheStartAndAMissingTemplate) {
  onInit = nullptr;
  script({"press 900 1"});
  EXPECT_EQ(run(900), 42);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "focus 101") << "the first tab stop";
  EXPECT_EQ(log[1], "command 1 0");
  // No template 999 or "NOSUCH" is in testSet(). The modal call reports that as -1, which stays
  // apart from the 0 a dialog may end with, and the modeless call returns null.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, recordingProc, 0), -1);
  EXPECT_EQ(CreateDialogParamA(nullptr, "NOSUCH", nullptr, recordingProc, 0), nullptr);
  EXPECT_TRUE(IsWindowEnabled(main_)) << "given back after the dialog";
}

TEST_F(Dialogs, ADialogEndedInItsInitialisationIsNeverShown) {
  // No script line is queued here, so the result 5 can come from nowhere but this EndDialog. The
  // call has to return although no input ever arrives.
  onInit = [](HWND dlg) { EndDialog(dlg, 5); };
  EXPECT_EQ(run(900), 5);
  onInit = nullptr;
}

// The dialog keys: each case's keys, then the focus (posted 1025 asks for
// it) and the commands.
TEST_F(Dialogs, TheDialogKeys) {
  // keys holds script lines without their times, and expected leaves out the leading focus line.
  // The first case walks 101, 201, 301, 401, 1, 2 and back to 101: the radio group counts as one
  // stop and the disabled 302 as none.
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> expected;  // after "focus 101"
    std::function<void(HWND)> init;
  } cases[] = {
      {"tab over the radio group, past the disabled button",
       {"key TAB", "post 32769", "key TAB", "post 32769", "key TAB", "post 32769", "key TAB", "post 32769", "key TAB",
        "post 32769", "key TAB", "post 32769"},
       {"focus 201", "focus 301", "focus 401", "focus 1", "focus 2", "focus 101"}, {}},
      {"shift tab backwards", {"keydown SHIFT", "key TAB", "keyup SHIFT", "post 32769"}, {"focus 2"}, {}},
      {"tab reaches the checked radio button",
       {"key TAB", "post 32769"},
       {"focus 202"},
       [](HWND dlg) { CheckRadioButton(dlg, 201, 203, 202); }},
      {"arrows move within the group and the auto radios follow",
       {"key TAB", "key DOWN", "post 32769", "key DOWN", "key DOWN", "post 32769"},
       {"command 202 0", "focus 202", "command 203 0", "command 201 0", "focus 201"}, {}},
      {"enter in the edit presses the default", {"key RETURN"}, {"command 1 0"}, {}},
      {"enter after DM_SETDEFID", {"key RETURN"}, {"command 2 0"},
       [](HWND dlg) { SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0); }},
      {"enter on a focused push button presses it",
       {"keydown SHIFT", "key TAB", "keyup SHIFT", "key RETURN"},
       {"command 2 0"}, {}},
      {"escape cancels", {"key ESCAPE"}, {"command 2 0"}, {}},
      {"alt and a mnemonic", {"keydown ALT", "key L", "keyup ALT", "post 32769"}, {"command 301 0", "focus 301"}, {}},
      {"a mnemonic alone while a button has the focus",
       {"key TAB", "key G", "post 32769"},
       {"command 202 0", "focus 202"}, {}},
      {"a mnemonic of a label gives the focus to the field after it",
       {"key TAB", "keydown ALT", "key N", "keyup ALT", "post 32769"},
       {"focus 101"}, {}},
      {"a letter typed in the edit is text", {"key L", "key ESCAPE"}, {"command 2 0"}, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    onInit = c.init;
    std::vector<std::string> lines = {"await 900"};
    lines.insert(lines.end(), c.keys.begin(), c.keys.end());
    // A case whose last expected entry is command 1 or 2 has already closed its dialog. Adding
    // Escape there would leave an unused line in the script, and the next case's dialog would
    // receive it.
    bool ends = !c.expected.empty() && (c.expected.back() == "command 1 0" || c.expected.back() == "command 2 0");
    if (!ends) lines.push_back("key ESCAPE");
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    run(900);
    // The expected list is put together the way the dialog runs: the focus logged at the start,
    // the case's own entries, and the command of the closing Escape when the case did not end the
    // dialog itself.
    std::vector<std::string> want = {"focus 101"};
    want.insert(want.end(), c.expected.begin(), c.expected.end());
    // The closing Escape, unless the case ended the dialog itself.
    if (want.back() != "command 1 0" && want.back() != "command 2 0") want.push_back("command 2 0");
    EXPECT_EQ(log, want) << c.what;
  }
  onInit = nullptr;
}

// A dialog over a dialog: each disables its owner and gives it back in
// order.
TEST_F(Dialogs, NestedDialogsDisableAndEnableTheirOwnersInOrder) {
  // Static because the two dialog procedures are lambdas without captures and have no other way to
  // see the windows.
  static HWND outer, mainWindow;
  mainWindow = main_;
  // 32770 is WM_APP + 2, which makes the outer dialog open the inner one. Return then goes to the
  // inner dialog and presses its OK, and Escape reaches the outer one after it is enabled again.
  script({"await 900", "post 32770", "await 901", "key RETURN", "key ESCAPE"});
  log.clear();
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_,
                              [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                                if (msg == WM_INITDIALOG) outer = dlg;
                                if (msg == WM_APP + 2) {
                                  note(std::string("main ") + (IsWindowEnabled(mainWindow) ? "on" : "off"));
                                  // The inner modal loop runs inside the outer dialog's message
                                  // handler. This call returns after the inner dialog has ended,
                                  // so the note that follows it records whether the outer dialog
                                  // was already enabled by then.
                                  INT_PTR inner = DialogBoxParamA(
                                      nullptr, MAKEINTRESOURCEA(901), dlg,
                                      [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                                        if (m == WM_INITDIALOG) {
                                          // Logged during the inner dialog's initialisation: by
                                          // then the outer dialog is disabled, and the main window
                                          // is still disabled from the first call. Nesting adds to
                                          // the chain and does not release the earlier owner.
                                          note(std::string("inner: outer ") + (IsWindowEnabled(outer) ? "on" : "off") +
                                               ", main " + (IsWindowEnabled(mainWindow) ? "on" : "off"));
                                          return TRUE;
                                        }
                                        if (m == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(d, 3);
                                        return FALSE;
                                      },
                                      0);
                                  note("inner " + std::to_string(inner) + ", outer " +
                                       (IsWindowEnabled(dlg) ? "on" : "off"));
                                  return TRUE;
                                }
                                if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(dlg, 9);
                                (void)lp;
                                return msg == WM_INITDIALOG;
                              },
                              0);
  EXPECT_EQ(r, 9);
  std::vector<std::string> want = {"main off", "inner: outer off, main off", "inner 3, outer on"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(IsWindowEnabled(main_));
}

// A modeless dialog keys through IsDialogMessageA in the caller's own loop.
TEST_F(Dialogs, AModelessDialogInTheCallersLoop) {
  log.clear();
  HWND dlg = CreateDialogParamA(nullptr, "MODELESS", main_, recordingProc, 0);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_TRUE(IsWindowEnabled(main_)) << "modeless: the owner goes on";
  script({"type 12", "key RETURN"});
  MSG m;
  // The loop polls with PeekMessageA, so it needs an end of its own. The two script lines are 100
  // ms apart, and 600 ms leaves room for both and for the messages they cause.
  DWORD until = GetTickCount() + 600;
  while (GetTickCount() < until) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    // IsDialogMessageA gets the message first because it turns Return into the default button's
    // command. When it answers true it has already handled the message, and dispatching it again
    // would deliver the input twice.
    if (!IsDialogMessageA(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  char text[16];
  GetDlgItemTextA(dlg, 101, text, sizeof text);
  EXPECT_STREQ(text, "12");
  std::vector<std::string> want = {"focus 101", "command 1 0"};
  EXPECT_EQ(log, want);
  DestroyWindow(dlg);
}

// The calls on a dialog's controls.
TEST_F(Dialogs, ItemCalls) {
  onInit = [](HWND dlg) {
    // The last argument asks for signed text, so the edit holds "-42". Read back as signed it
    // gives -42; read as unsigned the minus sign makes the conversion fail, and ok is what reports
    // that.
    SetDlgItemInt(dlg, 101, (UINT)-42, TRUE);
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dlg, 101, &ok, TRUE);
    note("int " + std::to_string(v) + (ok ? " ok" : " no"));
    GetDlgItemInt(dlg, 101, &ok, FALSE);
    note(std::string("unsigned ") + (ok ? "ok" : "no"));
    // A number followed by other text does not count as a number: "12x" must clear ok and not
    // quietly yield 12.
    SetDlgItemTextA(dlg, 101, "12x");
    GetDlgItemInt(dlg, 101, &ok, FALSE);
    note(std::string("12x ") + (ok ? "ok" : "no"));
    CheckDlgButton(dlg, 301, BST_CHECKED);
    note("check " + std::to_string(IsDlgButtonChecked(dlg, 301)));
    CheckRadioButton(dlg, 201, 203, 203);
    // After checking 203 within 201 to 203, button 201 reads 0 and 203 reads 1, which gives "01".
    // The call clears the rest of the range as well as setting the one.
    note("radios " + std::to_string(IsDlgButtonChecked(dlg, 201)) + std::to_string(IsDlgButtonChecked(dlg, 203)));
    HWND list = GetDlgItem(dlg, 401);
    note("id " + std::to_string(GetDlgCtrlID(list)) + (GetParent(list) == dlg ? " in the dialog" : ""));
    SendDlgItemMessageA(dlg, 401, LB_ADDSTRING, 0, (LPARAM)"b");
    note("count " + std::to_string(SendDlgItemMessageA(dlg, 401, LB_GETCOUNT, 0, 0)));
    // Four horizontal and eight vertical dialog units make exactly one base unit each way, so
    // mapping this rectangle yields the font's base units themselves, 7 by 13 pixels here.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dlg, &r);
    note("unit " + std::to_string(r.right) + "x" + std::to_string(r.bottom));
    // The reply carries a flag in its high word that says a default exists; the id is in the low
    // word, so LOWORD leaves the 1 of IDOK.
    note("defid " + std::to_string(LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0))));
    SetWindowLongPtrA(dlg, DWLP_USER, 77);
    note("user " + std::to_string(GetWindowLongPtrA(dlg, DWLP_USER)));
    // SetWindowLongA takes a 32-bit value, too small for a 64-bit procedure address, so the
    // platform answers 0 and leaves the procedure alone. Subclassing goes through
    // SetWindowLongPtrA, as elsewhere in these tests.
    note(std::string("wndproc by LONG ") + (SetWindowLongA(dlg, GWL_WNDPROC, 1) == 0 ? "refused" : "taken"));
    EndDialog(dlg, 1);
  };
  EXPECT_EQ(run(900), 1);
  onInit = nullptr;
  std::vector<std::string> want = {"int -42 ok", "unsigned no", "12x no", "check 1", "radios 01",
                                   "id 401 in the dialog", "count 1", "unit 7x13", "defid 1", "user 77",
                                   "wndproc by LONG refused"};
  EXPECT_EQ(log, want);
}

// The close box and WM_CLOSE give IDCANCEL; a greyed close box gives
// nothing.
TEST_F(Dialogs, TheCloseBox) {
  for (bool greyed : {false, true}) {
    log.clear();
    // greyed is captured by value because the lambda is kept in the global onInit. The script is
    // written here, inside initialisation, since the window's place on the screen is not known
    // before.
    onInit = [greyed](HWND dlg) {
      if (greyed) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_GRAYED);
      RECT r;
      GetWindowRect(dlg, &r);
      // The close box: at the caption's right end, inside the frame.
      uint64_t now = platform::headless::nowMillis();
      // The offsets add up to 12 pixels in from the right edge and 12 down from the top. For a
      // window whose right edge is at 500 and top at 100 the click lands at 488, 112.
      platform::headless::addScriptLine(std::to_string(now + 100) + " click " + std::to_string(r.right - 3 - 2 - 7) +
                                        " " + std::to_string(r.top + 3 + 2 + 7));
      platform::headless::addScriptLine(std::to_string(now + 200) + " post 32769");
      // Escape closes the dialog in the greyed run. In the live run the click has closed it
      // already, and this line and the one before it stay behind in the script, hence the
      // clearScript after the run.
      platform::headless::addScriptLine(std::to_string(now + 300) + " key ESCAPE");
    };
    EXPECT_EQ(run(900), 7);
    // The lines a closed dialog did not take go with it.
    platform::headless::clearScript();
    std::vector<std::string> want = {"focus 101", "command 2 0"};
    // The second "focus 101" comes from the posted message after the click. It shows that the
    // dialog was still open and answering, so the greyed box really did nothing.
    if (greyed) want = {"focus 101", "focus 101", "command 2 0"};
    EXPECT_EQ(log, want) << (greyed ? "greyed" : "live");
  }
  onInit = nullptr;
  // WM_CLOSE likewise.
  log.clear();
  onInit = [](HWND dlg) { PostMessageA(dlg, WM_CLOSE, 0, 0); };
  EXPECT_EQ(run(900), 7);
  onInit = nullptr;
}

// Lists, combo boxes, scroll bars, edits and statics: input to
// notification.
TEST_F(Dialogs, ListsCombosScrollBarsEditsAndStatics) {
  static bool focusedSelectedDrawn, readOnlyAsked, measured;
  focusedSelectedDrawn = readOnlyAsked = measured = false;
  static int scrollPos;
  log.clear();
  // The lines run in order, 100 ms apart, through each kind of control. The dialog's own procedure
  // does not pass WM_INITDIALOG to recordingProc, so no focus line opens this log.
  script({"await 902", "pick 902 401 2", "dblpick 902 401 \"Delta\"", "pick 902 501 \"Three\"",
          "scroll 902 601 linedown", "scroll 902 601 pageup", "press 902 701", "edit 902 103 12a3",
          "edit 902 102 changed", "press 902 1"});
  INT_PTR r = DialogBoxParamA(
      nullptr, MAKEINTRESOURCEA(902), nullptr,
      [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        switch (msg) {
          case WM_INITDIALOG:
            for (const char* t : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
              SendDlgItemMessageA(dlg, 401, LB_ADDSTRING, 0, (LPARAM)t);
            for (const char* t : {"One", "Two", "Three"}) SendDlgItemMessageA(dlg, 501, CB_ADDSTRING, 0, (LPARAM)t);
            SendDlgItemMessageA(dlg, 501, CB_SETCURSEL, 0, 0);
            SetScrollRange(GetDlgItem(dlg, 601), SB_CTL, 0, 10, FALSE);
            SetScrollPos(GetDlgItem(dlg, 601), SB_CTL, 5, FALSE);
            scrollPos = 5;
            return TRUE;
          // A list with fixed-height owner-drawn rows asks for the height once while it is being
          // created, before WM_INITDIALOG. The procedure therefore has to answer this message
          // without relying on anything set up there.
          case WM_MEASUREITEM:
            measured = true;
            ((MEASUREITEMSTRUCT*)lp)->itemHeight = 12;
            return TRUE;
          case WM_DRAWITEM: {
            auto* di = (DRAWITEMSTRUCT*)lp;
            // Nothing is painted here. The flag records that a row was offered for drawing both
            // selected and focused, which needs the pick to have moved the selection and the focus
            // to the list.
            if (di->CtlID == 401 && (di->itemState & ODS_SELECTED) && (di->itemState & ODS_FOCUS))
              focusedSelectedDrawn = true;
            return TRUE;
          }
          case WM_CTLCOLORSTATIC:
            if ((HWND)lp == GetDlgItem(dlg, 102)) readOnlyAsked = true;
            // FALSE gives no brush, so the control is drawn in the look's own colours. The message
            // matters here as proof that edit 102, being read-only, asks as a static does.
            return FALSE;
          case WM_VSCROLL: {
            int code = LOWORD(wp);
            note("vscroll " + std::to_string(code) + " " + std::to_string((short)HIWORD(wp)) +
                 ((HWND)lp == GetDlgItem(dlg, 601) ? " from 601" : ""));
            // A scroll bar control reports the wish to move and leaves the moving to its parent.
            // The position goes from 5 to 6 on the line down and to 3 on the page up, and
            // SetScrollPos puts each on the bar.
            if (code == SB_LINEDOWN) scrollPos += 1;
            if (code == SB_PAGEUP) scrollPos -= 3;
            SetScrollPos((HWND)lp, SB_CTL, scrollPos, TRUE);
            return TRUE;
          }
        }
        return recordingProc(dlg, msg, wp, lp);
      },
      0);
  EXPECT_EQ(r, 42);
  // Code 1 from 401 and 501 is a changed selection and 2 is the list's double click, which comes
  // after a selection of its own. The scroll codes are 1 for line down, 2 for page up, and 8 for
  // the end of each. The typing in 102 and 103 leaves nothing here because recordingProc drops
  // those ids.
  std::vector<std::string> want = {"command 401 1",      "command 401 1",
                                   "command 401 2",     "command 501 1",      "vscroll 1 0 from 601",
                                   "vscroll 8 0 from 601", "vscroll 2 0 from 601", "vscroll 8 0 from 601",
                                   "command 701 0",     "command 1 0"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(measured);
  EXPECT_TRUE(focusedSelectedDrawn) << "the chosen row drawn with the focus";
  EXPECT_TRUE(readOnlyAsked) << "a read-only edit asks for a static's colours";
}

TEST_F(Dialogs, EditsTypeChooseAndRefuse) {
  static std::string number, fixed, limited;
  onInit = [](HWND dlg) { SendDlgItemMessageA(dlg, 101, EM_LIMITTEXT, 5, 0); };
  log.clear();
  // 32771 is WM_APP + 3, and each one logs the text and caret at that point. The three posts
  // separate typing under the limit, the script's own replacing of the text, and typing over a
  // selection.
  script({"await 900", "type abc", "key LEFT", "key BACK", "type X", "key HOME", "keydown SHIFT", "key RIGHT",
          "keyup SHIFT", "type Z", "key END", "type 123456", "post 32771", "edit 900 101 new", "post 32771",
          "key HOME", "keydown CONTROL", "key A", "keyup CONTROL", "type Q", "post 32771", "key ESCAPE"});
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr,
                  [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                    if (msg == WM_APP + 3) {
                      char t[32];
                      GetDlgItemTextA(dlg, 101, t, sizeof t);
                      DWORD a = 0, b = 0;
                      // EM_GETSEL fills a with the start and b with the end of the selection. At
                      // each point asked about there is no selection, so b is also the caret.
                      SendDlgItemMessageA(dlg, 101, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
                      note(std::string("text ") + t + " caret " + std::to_string(b));
                      return TRUE;
                    }
                    // Caught here before recordingProc, which lets EN_MAXTEXT through and would
                    // log it as a plain command. One "full" is expected for each refused
                    // character, so 3456 gives four.
                    if (msg == WM_COMMAND && LOWORD(wp) == 101 && HIWORD(wp) == EN_MAXTEXT) {
                      note("full");
                      return TRUE;
                    }
                    return recordingProc(dlg, msg, wp, lp);
                  },
                  0);
  onInit = nullptr;
  // abc, left, backspace: ac; X: aXc; home, shift+right, Z: ZXc; end, 12
  // fill the five, 3456 refused; Ctrl+A chooses the whole text, which Q
  // replaces.
  std::vector<std::string> want = {"focus 101", "full", "full", "full", "full", "text ZXc12 caret 5",
                                   "text new caret 3", "text Q caret 1", "command 2 0"};
  EXPECT_EQ(log, want);
}

// A subclassed list sees the mouse and keys first, and its own scroll
// bar's WM_VSCROLL comes to the list itself.
TEST_F(Dialogs, ASubclassSeesInputFirst) {
  static WNDPROC original;
  onInit = [](HWND dlg) {
    HWND list = GetDlgItem(dlg, 401);
    // Twelve rows are more than the list can show, so it has somewhere to scroll when the script
    // clicks its bar.
    for (int i = 0; i < 12; ++i) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)("row " + std::to_string(i)).c_str());
    // The plus sign turns the lambda into an ordinary function pointer, which the cast to an
    // integer needs. The previous procedure is kept in original, and everything goes on to it
    // through CallWindowProcA; without that the list would neither select nor scroll.
    original = (WNDPROC)SetWindowLongPtrA(
        list, GWLP_WNDPROC, (intptr_t)+[](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
          if (msg == WM_LBUTTONDBLCLK) note("sub dblclk");
          if (msg == WM_KEYDOWN) note("sub key " + std::to_string(wp));
          if (msg == WM_VSCROLL) note("sub vscroll " + std::to_string(LOWORD(wp)));
          return CallWindowProcA(original, w, msg, wp, lp);
        });
    note(std::string("original ") + (original ? "given" : "none"));
  };
  log.clear();
  // The double click selects row 0 and leaves the list with the focus, so the Down key goes to it
  // and selects row 1. The line down then moves the first visible row to 1 and leaves the
  // selection, which gives "top 1 cur 1".
  script({"await 900", "dblpick 900 401 0", "key DOWN", "scroll 900 401 linedown", "post 32771", "key ESCAPE"});
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr,
                  [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                    if (msg == WM_APP + 3) {
                      note("top " + std::to_string(SendDlgItemMessageA(dlg, 401, LB_GETTOPINDEX, 0, 0)) + " cur " +
                           std::to_string(SendDlgItemMessageA(dlg, 401, LB_GETCURSEL, 0, 0)));
                      return TRUE;
                    }
                    if (msg == WM_COMMAND && LOWORD(wp) == 401) return TRUE;
                    return recordingProc(dlg, msg, wp, lp);
                  },
                  0);
  onInit = nullptr;
  std::vector<std::string> want = {"original given", "focus 101", "sub dblclk", "sub key 40", "sub vscroll 1",
                                   "sub vscroll 8", "top 1 cur 1", "command 2 0"};
  EXPECT_EQ(log, want);
}

// ---- the mouse ----------------------------------------------------------------------

std::vector<std::string> mouse;

// Logs button messages with their client coordinates. GET_X_LPARAM and GET_Y_LPARAM keep the sign,
// which the capture test needs: a click left of and above the capturing window has negative
// coordinates. Moves and other messages have no name and are not logged.
LRESULT mouseProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const char* name = msg == WM_LBUTTONDOWN ? "down" : msg == WM_LBUTTONDBLCLK ? "dbl" : msg == WM_LBUTTONUP ? "up" : nullptr;
  if (name) mouse.push_back(std::string(name) + " " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
  return DefWindowProcA(w, msg, wp, lp);
}

// Makes a 100 by 100 child with a window class of its own, whose style decides whether it gets
// double clicks. For a WS_CHILD window the menu argument is the control id, here 5. Callers
// destroy the window themselves.
HWND child(HWND parent, const char* cls, UINT classStyle, int x, int y) {
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = mouseProc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, 100, 100, parent, (HMENU)5, nullptr, nullptr);
}

// Runs a plain message loop for ms milliseconds of GetTickCount, for tests with no modal loop to
// deliver the script. It has to run past the last line's time, or that line stays queued.
void pump(uint32_t ms) {
  MSG m;
  DWORD until = GetTickCount() + ms;
  while (GetTickCount() < until)
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
}

TEST_F(Dialogs, DoubleClicksAreThePlatformsOwn) {
  HWND a = child(main_, "DoubleClicks", CS_DBLCLKS, 0, 0);
  HWND b = child(main_, "SingleClicks", 0, 200, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  uint64_t t = platform::headless::nowMillis() + 100;
  auto at = [&](uint64_t ms, const std::string& line) {
    platform::headless::addScriptLine(std::to_string(t + ms) + " " + line);
  };
  // The pairs stand two seconds apart so that no click can join with one of the pair before.
  // Within a pair one thing is varied at a time: 499 ms is in time and 501 ms is not, a distance
  // of 4 pixels counts and 5 does not.
  at(0, "click 10 10");
  at(499, "click 10 10");      // within the time: a double click
  at(2000, "click 10 10");
  at(2501, "click 10 10");     // one ms late: two clicks
  at(4000, "click 10 10");
  at(4100, "click 14 14");     // four pixels away: a double click
  at(6000, "click 10 10");
  at(6100, "click 15 10");     // five: two clicks
  // The second window starts at x 200, so screen position 210, 10 is 10, 10 in its own
  // coordinates. Its class lacks CS_DBLCLKS, so the second press arrives as an ordinary one.
  at(8000, "click 210 10");
  at(8100, "click 210 10");    // a class without CS_DBLCLKS: two clicks
  at(10000, "dblclick 20 30");
  pump(11000);
  // In a double click the second press comes as "dbl" in place of "down", and the release after it
  // is an ordinary "up". A pair has four entries either way, so just the third one tells the cases
  // apart.
  std::vector<std::string> want = {
      "down 10,10", "up 10,10", "dbl 10,10", "up 10,10",   "down 10,10", "up 10,10", "down 10,10", "up 10,10",
      "down 10,10", "up 10,10", "dbl 14,14", "up 14,14",   "down 10,10", "up 10,10", "down 15,10", "up 15,10",
      "down 10,10", "up 10,10", "down 10,10", "up 10,10",  "down 20,30", "up 20,30", "dbl 20,30",  "up 20,30"};
  EXPECT_EQ(mouse, want);
  DestroyWindow(a);
  DestroyWindow(b);
  mouse.clear();
}

TEST_F(Dialogs, CaptureAndDisabledWindows) {
  HWND a = child(main_, "Captures", 0, 100, 100);
  mouse.clear();
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  uint64_t t = platform::headless::nowMillis() + 100;
  // The window starts at 100, 100, so a click at 20, 30 reaches it as -80, -70. Without the
  // capture the click would belong to whatever lies at that place.
  platform::headless::addScriptLine(std::to_string(t) + " click 20 30");  // outside: still to the capture
  pump(300);
  ReleaseCapture();
  EnableWindow(a, FALSE);
  EXPECT_FALSE(IsWindowEnabled(a));
  // Each click is queued after the state it tests has been set, and the pumps between let it be
  // delivered before the state changes again. Queueing the clicks together would lose that order.
  platform::headless::addScriptLine(std::to_string(t + 400) + " click 150 150");  // on it, disabled: nothing
  pump(600);
  EnableWindow(a, TRUE);
  platform::headless::addScriptLine(std::to_string(t + 800) + " click 150 150");
  pump(1000);
  std::vector<std::string> want = {"down -80,-70", "up -80,-70", "down 50,50", "up 50,50"};
  EXPECT_EQ(mouse, want);
  POINT p{5, 5};
  ClientToScreen(a, &p);
  EXPECT_EQ(p.x, 105);
  EXPECT_EQ(p.y, 105);
  DestroyWindow(a);
}

// A modeless dialog moves by its caption, stays inside the main window,
// minimises to a caption strip at the lower left and comes back on a click.
TEST_F(Dialogs, PopupsMoveMinimiseAndStayInside) {
  HWND dlg = CreateDialogParamA(nullptr, "MODELESS", main_, recordingProc, 0);
  ASSERT_TRUE(dlg);
  pump(100);
  RECT r;
  GetWindowRect(dlg, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  POINT grab{r.left + 40, r.top + 8};  // on the caption
  uint64_t t = platform::headless::nowMillis() + 50;
  // t is captured by reference, so giving t a new value further down moves the later lines along
  // with it and the same helper can be used again.
  auto at = [&](uint64_t ms, const std::string& line) {
    platform::headless::addScriptLine(std::to_string(t + ms) + " " + line);
  };
  // The drag is a press on the caption, one move with the button down and a release at the same
  // spot. The window has to move by just that distance, 100 across and 50 down, wherever on the
  // caption it was held.
  at(0, "down " + std::to_string(grab.x) + " " + std::to_string(grab.y));
  at(50, "move " + std::to_string(grab.x + 100) + " " + std::to_string(grab.y + 50));
  at(100, "up " + std::to_string(grab.x + 100) + " " + std::to_string(grab.y + 50));
  pump(300);
  RECT moved;
  GetWindowRect(dlg, &moved);
  EXPECT_EQ(moved.left, r.left + 100);
  EXPECT_EQ(moved.top, r.top + 50);
  // Dragged far out: kept inside.
  SetWindowPos(dlg, nullptr, 600, 470, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  GetWindowRect(dlg, &moved);
  // Placed at 600, 470 the window would reach past the 640 by 480 picture. It is pushed back until
  // its right and bottom edges touch the border, and its width is checked to show that it was
  // moved and not cut.
  EXPECT_EQ(moved.right, 640);
  EXPECT_EQ(moved.bottom, 480);
  EXPECT_EQ(moved.right - moved.left, w);
  ShowWindow(dlg, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(dlg));
  RECT strip;
  GetWindowRect(dlg, &strip);
  EXPECT_EQ(strip.left, 0);
  EXPECT_EQ(strip.bottom, 480);
  EXPECT_LT(strip.bottom - strip.top, h);
  // The strip is clicked 20 pixels in and 6 down. The click has to bring the window back at the
  // place it had before it was minimised, which is still against the right border at 640.
  t = platform::headless::nowMillis() + 50;
  at(0, "click " + std::to_string(strip.left + 20) + " " + std::to_string(strip.top + 6));
  pump(200);
  EXPECT_FALSE(IsIconic(dlg));
  GetWindowRect(dlg, &r);
  EXPECT_EQ(r.right, 640) << "back where it was";
  DestroyWindow(dlg);
}

TEST_F(Dialogs, ClipCursorConfinesThePointer) {
  RECT box{100, 100, 200, 150};
  ASSERT_TRUE(ClipCursor(&box));
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got.left, 100);
  EXPECT_EQ(got.bottom, 150);
  // The right and bottom edges of a rectangle lie outside it, so the lowest row the pointer may
  // take is 149. From 10, 300 it is drawn to x 100 and y 149.
  SetCursorPos(10, 300);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 149);
  HWND a = child(main_, "ClipTarget", 0, 50, 50);
  mouse.clear();
  // The click at 10, 10 is confined as well and lands on the corner 100, 100. The window starts at
  // 50, 50, so it hears 50, 50, although the place named in the script lies outside it.
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 50) + " click 10 10");
  pump(200);
  std::vector<std::string> want = {"down 50,50", "up 50,50"};  // the click at the clip's corner
  EXPECT_EQ(mouse, want);
  // The clip belongs to the screen, not to the window, so it is lifted before the test ends and
  // would otherwise hold the pointer for the tests after it.
  ClipCursor(nullptr);
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 1024) << "the whole screen again";
  DestroyWindow(a);
}

// Keyboard hooks in a modal loop: newest first, each key's press and
// release once, a non-zero answer drops the key.
HHOOK older, newer;
std::vector<std::string> hooked;

TEST_F(Dialogs, KeyboardHooksSeeEachKeyOnceNewestFirst) {
  hooked.clear();
  older = SetWindowsHookExA(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        // Bit 31 of lParam is set when a key is being released, which is how the log tells "up"
        // from "down". The code is 0 when the message is being taken from the queue.
        hooked.push_back("older " + std::to_string(code) + " " + std::string(1, (char)wp) + ((lp >> 31) & 1 ? " up" : " down"));
        // Returning 1 without calling CallNextHookEx drops the key. It does so for the press and
        // the release of X alike, so both appear in the hook log and no letter reaches the edit.
        if (wp == 'X') return 1;
        return CallNextHookEx(older, code, wp, lp);
      },
      nullptr, 0);
  // Installed second and therefore called first. It returns what CallNextHookEx gives it, so the
  // older hook's 1 for X is carried back; returning 0 here would let the key through.
  newer = SetWindowsHookExA(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        hooked.push_back("newer " + std::to_string(code) + " " + std::string(1, (char)wp));
        return CallNextHookEx(newer, code, wp, lp);
      },
      nullptr, 0);
  ASSERT_TRUE(older && newer);
  static std::string text;
  onInit = nullptr;
  script({"await 900", "key A", "key X", "post 32772", "key ESCAPE"});
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr,
                  [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                    if (msg == WM_APP + 4) {
                      char t[16];
                      GetDlgItemTextA(dlg, 101, t, sizeof t);
                      text = t;
                      return TRUE;
                    }
                    return recordingProc(dlg, msg, wp, lp);
                  },
                  0);
  std::vector<std::string> want = {"newer 0 A", "older 0 A down", "newer 0 A", "older 0 A up",
                                   "newer 0 X", "older 0 X down", "newer 0 X", "older 0 X up"};
  // The Escape that closes the dialog passes through the hooks too, so just the first eight
  // entries are compared: two keys, press and release, two hooks. The min keeps a shorter log from
  // being read past its end and turns it into a plain mismatch.
  std::vector<std::string> keys(hooked.begin(), hooked.begin() + std::min<size_t>(hooked.size(), 8));
  EXPECT_EQ(keys, want);
  EXPECT_EQ(text, "a") << "X dropped";
  EXPECT_TRUE(UnhookWindowsHookEx(newer));
  // A look without taking: HC_NOREMOVE, and the key is still there after.
  hooked.clear();
  HWND w = child(main_, "HookTarget", 0, 0, 0);
  SetFocus(w);
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 20) + " key B");
  // Moves the clock past the line's time so that the key is due before the first look at the
  // queue.
  platform::headless::advance(50);
  MSG m;
  while (!PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
  }
  // Code 3 marks a look with PM_NOREMOVE and 0 the real taking. The same press is thus reported
  // once for each look, and a hook that must act once per key has to check the code.
  EXPECT_EQ(hooked.front(), "older 3 B down");
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(hooked.back(), "older 0 B down");
  EXPECT_TRUE(UnhookWindowsHookEx(older));
  EXPECT_FALSE(UnhookWindowsHookEx(older));
  DestroyWindow(w);
}

// ---- the frames ----------------------------------------------------------------------

std::vector<std::string> shots;

// Used by the frame tests. Initialisation puts the controls into a fixed state so that the
// pictures can be compared, and each "post 32771" compares the frame now presented with the next
// name in shots. shots needs one name for each such post; the tests check afterwards that it is
// empty.
INT_PTR framesProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    for (const char* t : {"Alpha", "Bravo", "Charlie"}) SendDlgItemMessageA(dlg, 401, LB_ADDSTRING, 0, (LPARAM)t);
    SendDlgItemMessageA(dlg, 401, LB_SETCURSEL, 1, 0);
    SetDlgItemTextA(dlg, 101, "Slant 32");
    CheckRadioButton(dlg, 201, 203, 202);
    CheckDlgButton(dlg, 301, BST_CHECKED);
    return TRUE;
  }
  if (msg == WM_APP + 3) {
    std::string name = shots.front();
    shots.erase(shots.begin());
    EXPECT_TRUE(golden::PresentedFrameMatches(name.c_str()));
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) EndDialog(dlg, LOWORD(wp));
  (void)lp;
  return FALSE;
}

// The up-down: each step asks first (UDN_DELTAPOS), then tells by
// WM_VSCROLL; a refused step changes nothing; the position stays in range.
TEST_F(Dialogs, UpDownStepsRefusalsAndRange) {
  struct Case {
    const char* what;
    // Script lines without times. The loop puts "await 903" before them and a Return after them,
    // which closes the dialog through OK and saves the buddy's text.
    std::vector<std::string> lines;
    int refuseAt;  // a position a step may not reach, or -99
    std::vector<std::string> expected;
    const char* text;  // the buddy's text after
  } cases[] = {
      {"two steps up", {"spin 903 110 +2"}, -99,
       {"delta 2 +1", "vscroll 4 3", "vscroll 8 3", "delta 3 +1", "vscroll 4 4", "vscroll 8 4"}, "4"},
      {"past the top it stays", {"spin 903 110 +3"}, -99,
       {"delta 2 +1", "vscroll 4 3", "vscroll 8 3", "delta 3 +1", "vscroll 4 4", "vscroll 8 4", "delta 4 +1",
        "vscroll 4 4", "vscroll 8 4"},
       "4"},
      {"a refused step", {"spin 903 110 -1"}, 1, {"delta 2 -1"}, "2"},
      {"the arrow keys in the buddy", {"key DOWN", "key DOWN"}, 1, {"delta 2 -1", "delta 2 -1"}, "2"},
      {"down to the bottom", {"spin 903 110 -3"}, -99,
       {"delta 2 -1", "vscroll 4 1", "vscroll 8 1", "delta 1 -1", "vscroll 4 0", "vscroll 8 0", "delta 0 -1",
        "vscroll 4 0", "vscroll 8 0"},
       "0"},
  };
  // The dialog procedure has no captures, so the case's refused position and the final text pass
  // through statics. refuseAt is copied anew before each dialog.
  static int refuseAt;
  static std::string text;
  for (const Case& c : cases) {
    log.clear();
    refuseAt = c.refuseAt;
    std::vector<std::string> lines = {"await 903"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("key RETURN");
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(903), main_,
                    [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                      switch (msg) {
                        case WM_INITDIALOG:
                          SendDlgItemMessageA(dlg, 110, UDM_SETRANGE32, 0, 4);
                          // Every case starts at 2 in a range of 0 to 4, so two steps in either
                          // direction reach an end and a third one has to be held there.
                          SendDlgItemMessageA(dlg, 110, UDM_SETPOS32, 0, 2);
                          return TRUE;
                        case WM_NOTIFY: {
                          auto* n = (NMUPDOWN*)lp;
                          if (n->hdr.code != UDN_DELTAPOS) return FALSE;
                          // to_string writes the minus itself, so a sign is added just for
                          // positive steps: "+1" and "-1".
                          note("delta " + std::to_string(n->iPos) + (n->iDelta > 0 ? " +" : " ") +
                               std::to_string(n->iDelta));
                          // iPos is the position before the step and iDelta the wish. A non-zero
                          // result refuses it: at 2 with a step of -1 and refuseAt 1 the sum
                          // matches, and no WM_VSCROLL follows. The reply goes through
                          // DWLP_MSGRESULT with TRUE returned, since a dialog procedure's own
                          // return value just says that it handled the message. -99 matches no
                          // reachable position.
                          SetWindowLongPtrA(dlg, DWLP_MSGRESULT, n->iPos + n->iDelta == refuseAt);
                          return TRUE;
                        }
                        case WM_VSCROLL:
                          // A step that was let through arrives as code 4 with the new position in
                          // the high word, then code 8 for the end. Past the top the step is still
                          // asked, "delta 4 +1", but the position reported stays 4.
                          note("vscroll " + std::to_string(LOWORD(wp)) + " " + std::to_string((short)HIWORD(wp)));
                          return TRUE;
                        case WM_COMMAND:
                          if (LOWORD(wp) == IDOK) {
                            char t[16] = {0};
                            GetDlgItemTextA(dlg, 101, t, sizeof t);
                            text = t;
                            EndDialog(dlg, 1);
                          }
                          return TRUE;
                      }
                      return FALSE;
                    },
                    0);
    EXPECT_EQ(log, c.expected) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

// The list view: texts by callback at each paint, rows chosen by the mouse
// and the keys, a column's header sorting by the caller's comparison.
TEST_F(Dialogs, ListViewRowsCallbacksAndSort) {
  static int callbacks;
  static std::vector<std::string> order;
  callbacks = 0;
  log.clear();
  // The rows are named by number before the sort and by text after it, because the sort changes
  // the numbers: "P10" begins as row 1 and ends as row 0.
  script({"await 903", "pick 903 120 1", "dblpick 903 120 2", "column 903 120 1", "pick 903 120 \"P10\"",
          "key DOWN", "key RETURN"});
  auto proc = [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
    HWND lv = GetDlgItem(dlg, 120);
    switch (msg) {
      case WM_INITDIALOG: {
        const char* heads[] = {"Name", "No."};
        for (int k = 0; k < 2; ++k) {
          LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 80, (LPSTR)heads[k], 0, k};
          SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)k, (LPARAM)&col);
        }
        int params[] = {30, 10, 20};
        for (int i = 0; i < 3; ++i) {
          // LPSTR_TEXTCALLBACKA stores no text; the list asks the dialog for it by
          // LVN_GETDISPINFOA whenever it needs it. The row's lParam travels with the row through a
          // sort, so the text follows. The second column is stored as ordinary text.
          LVITEMA it{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, LPSTR_TEXTCALLBACKA, 0, 0, params[i]};
          SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
          std::string no = std::to_string(params[i] / 10);
          LVITEMA sub{LVIF_TEXT, i, 1, 0, 0, no.data(), 0, 0, 0};
          SendMessageA(lv, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&sub);
        }
        return TRUE;
      }
      case WM_NOTIFY: {
        auto* h = (NMHDR*)lp;
        if (h->code == LVN_GETDISPINFOA) {
          auto* di = (NMLVDISPINFOA*)lp;
          ++callbacks;
          // The text goes into the buffer the list supplies, and cchTextMax bounds the write. A
          // lParam of 30 gives "P30".
          std::snprintf(di->item.pszText, (size_t)di->item.cchTextMax, "P%ld", (long)di->item.lParam);
        } else if (h->code == LVN_ITEMCHANGED) {
          auto* n = (NMLISTVIEW*)lp;
          // A new state of 3 is focused and selected together, and 0 is both taken away. Moving
          // the selection therefore gives two notes, first for the row that loses it and then for
          // the row that gains it.
          note("changed " + std::to_string(n->iItem) + " " + std::to_string(n->uNewState));
        } else if (h->code == NM_CLICK || h->code == NM_DBLCLK) {
          auto* n = (NMITEMACTIVATE*)lp;
          note(std::string(h->code == NM_CLICK ? "click " : "dblclick ") + std::to_string(n->iItem));
        } else if (h->code == LVN_COLUMNCLICK) {
          auto* n = (NMLISTVIEW*)lp;
          note("column " + std::to_string(n->iSubItem));
          // The comparison is handed the two rows' lParams, not their numbers. Rows with 30, 10
          // and 20 become 10, 20 and 30. Row 2, selected before with 20, is then row 1, which is
          // why the next pick begins with "changed 1 0".
          SendMessageA(lv, LVM_SORTITEMS, 0, (LPARAM)(PFNLVCOMPARE)[](LPARAM a, LPARAM b, LPARAM) -> int {
            return (int)(a - b);
          });
        }
        return TRUE;
      }
      case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
          order.clear();
          for (int i = 0; i < 3; ++i) {
            char t[16] = {0};
            LVITEMA it{LVIF_TEXT, i, 0, 0, 0, t, (int)sizeof t, 0, 0};
            SendMessageA(lv, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
            order.push_back(t);
          }
          // Searching from -1 begins before the first row, so the answer is the first selected
          // row. The list allows one selection, so it is the row that Down moved to.
          note("selected " + std::to_string(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED)));
          EndDialog(dlg, 1);
        }
        return TRUE;
    }
    return FALSE;
  };
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(903), main_, proc, 0), 1);
  std::vector<std::string> want = {
      "changed 1 3", "click 1",                                 // row 1 chosen
      "changed 1 0", "changed 2 3", "click 2", "dblclick 2",     // row 2 twice
      "column 1",                                                // sorted: 10, 20, 30
      "changed 1 0", "changed 0 3", "click 0",                   // "P10" is row 0 now
      "changed 0 0", "changed 1 3",                              // Down
      "selected 1"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(order, (std::vector<std::string>{"P10", "P20", "P30"}));
  EXPECT_GE(callbacks, 6) << "the texts are asked at each paint";
}

// A wizard of three pages: the notifications in order for Next, Back,
// Finish and Cancel; a page that skips itself; PSN_RESET only to the
// pages made.
// Answers in turn (0 once used up).
struct PageAnswers {
  // One answer per notification, taken from the front. For next, 0 goes on, -1 stays and a
  // template id such as 912 jumps to that page; for kill and cancel a non-zero answer keeps the
  // page or the sheet.
  std::vector<LRESULT> next, kill, cancel;
  // These are given anew at each notification and are not used up. A setActive of -1 makes the
  // page decline to be shown, and the sheet goes on to the following one.
  LRESULT back = 0, setActive = 0, finish = 0;
};
// Removes the answer it returns, so a repeated notification meets the next one in the list. Once
// the list is empty the answer is 0, which lets the wizard carry on, and a case need not list
// answers it does not care about.
LRESULT take(std::vector<LRESULT>& q) {
  if (q.empty()) return 0;
  LRESULT r = q.front();
  q.erase(q.begin());
  return r;
}
PageAnswers pageAnswers[3];

// One procedure serves the three pages. A page learns its number at WM_INITDIALOG, where lParam is
// the page's own PROPSHEETPAGEA, and keeps it in DWLP_USER to find its row in pageAnswers and its
// name in the log.
INT_PTR pageProc(HWND page, UINT msg, WPARAM, LPARAM lp) {
  int k = 0;
  if (msg == WM_INITDIALOG) {
    k = (int)((PROPSHEETPAGEA*)lp)->lParam;
    SetWindowLongPtrA(page, DWLP_USER, k);
    Dialogs::log.push_back("init " + std::to_string(k + 1));
    return TRUE;
  }
  k = (int)GetWindowLongPtrA(page, DWLP_USER);
  if (msg != WM_NOTIFY) return FALSE;
  auto* n = (PSHNOTIFY*)lp;
  static const struct { UINT code; const char* name; } names[] = {
      {PSN_SETACTIVE, "setactive"}, {PSN_KILLACTIVE, "killactive"}, {PSN_WIZNEXT, "next"},
      {PSN_WIZBACK, "back"},       {PSN_WIZFINISH, "finish"},       {PSN_QUERYCANCEL, "querycancel"},
      {PSN_RESET, "reset"},        {PSN_HELP, "help"}};
  for (auto& nm : names)
    if (nm.code == n->hdr.code) Dialogs::log.push_back(std::string(nm.name) + " " + std::to_string(k + 1));
  PageAnswers& a = pageAnswers[k];
  LRESULT answer = 0;
  switch (n->hdr.code) {
    case PSN_SETACTIVE:
      answer = a.setActive;
      // A page that answers -1 is not going to be shown, so it leaves the sheet's buttons as they
      // are for the page that is. The first page offers just Next, the last Back and Finish.
      if (answer != -1)
        PropSheet_SetWizButtons(GetParent(page), k == 0 ? PSWIZB_NEXT : k == 2 ? PSWIZB_BACK | PSWIZB_FINISH
                                                                                : PSWIZB_BACK | PSWIZB_NEXT);
      break;
    case PSN_WIZNEXT: answer = take(a.next); break;
    case PSN_WIZBACK: answer = a.back; break;
    case PSN_KILLACTIVE: answer = take(a.kill); break;
    case PSN_WIZFINISH: answer = a.finish; break;
    case PSN_QUERYCANCEL: answer = take(a.cancel); break;
  }
  // The sheet reads the reply from DWLP_MSGRESULT, and TRUE tells it that there is one. The value
  // has to be written at each notification, 0 included, or an earlier -1 would still stand.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The field order follows PROPSHEETPAGEA; the page number goes into lParam for pageProc, and just
// the second page has help. PSH_PROPSHEETPAGE says that the header points to these structures and
// not to page handles. The call returns 1 after Finish and 0 after Cancel in the cases below.
INT_PTR runWizard(HWND owner) {
  PROPSHEETPAGEA pages[3];
  for (int k = 0; k < 3; ++k)
    pages[k] = {sizeof(PROPSHEETPAGEA), k == 1 ? (DWORD)PSP_HASHELP : 0u, nullptr, MAKEINTRESOURCEA(910 + k),
                nullptr, nullptr, pageProc, k, nullptr, nullptr};
  PROPSHEETHEADERA h{sizeof h, PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW, owner, nullptr, nullptr, "", 3, 0,
                     pages, nullptr};
  return PropertySheetA(&h);
}

TEST_F(Dialogs, AWizardsNotificationsInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::function<void()> answers;
    INT_PTR result;
    std::vector<std::string> expected;
  } cases[] = {
      {"next, next, back, next, finish",
       {"press sheet next", "press sheet next", "await 912", "press sheet back", "await 911", "press sheet next",
        "press sheet finish"},
       nullptr, 1,
       {"init 1", "setactive 1", "next 1", "killactive 1", "init 2", "setactive 2", "next 2", "killactive 2",
        "init 3", "setactive 3", "back 3", "killactive 3", "setactive 2", "next 2", "killactive 2", "setactive 3",
        "finish 3"}},
      {"enter presses next, then finish", {"await 910", "key RETURN", "await 911", "key RETURN", "await 912", "key RETURN"},
       nullptr, 1,
       {"init 1", "setactive 1", "next 1", "killactive 1", "init 2", "setactive 2", "next 2", "killactive 2",
        "init 3", "setactive 3", "finish 3"}},
      {"-1 stays, a kept page stays, a page skips itself",
       {"press sheet next", "press sheet next", "press sheet next", "await 912", "key ESCAPE"},
       [] {
         // The first press of Next is answered -1. The second passes next but is stopped by kill's
         // 1. The third passes both, and the second page declines to be shown, so the third page
         // appears. That is three "next 1" and two "killactive 1".
         pageAnswers[0].next = {-1, 0, 0};
         pageAnswers[0].kill = {1, 0};
         pageAnswers[1].setActive = -1;
       },
       0,
       {"init 1", "setactive 1", "next 1", "next 1", "killactive 1", "next 1", "killactive 1", "init 2",
        "setactive 2", "init 3", "setactive 3", "querycancel 3", "reset 1", "reset 2", "reset 3"}},
      {"cancel asks, then resets the pages made", {"press sheet next", "await 911", "press sheet cancel",
                                                   "press sheet cancel"},
       [] { pageAnswers[1].cancel = {1}; }, 0,
       {"init 1", "setactive 1", "next 1", "killactive 1", "init 2", "setactive 2", "querycancel 2",
        "querycancel 2", "reset 1", "reset 2"}},
      {"help on a page with help", {"press sheet next", "await 911", "press sheet help", "key ESCAPE"},
       nullptr, 0,
       {"init 1", "setactive 1", "next 1", "killactive 1", "init 2", "setactive 2", "help 2", "querycancel 2",
        "reset 1", "reset 2"}},
      {"next to a template by its id", {"press sheet next", "await 912", "key ESCAPE"},
       [] { pageAnswers[0].next = {912}; }, 0,
       {"init 1", "setactive 1", "next 1", "killactive 1", "init 3", "setactive 3", "querycancel 3", "reset 1",
        "reset 3"}},
  };
  for (const Case& c : cases) {
    // Answers left over from one case would steer the next, so the three pages are cleared before
    // the case sets its own.
    for (auto& a : pageAnswers) a = PageAnswers{};
    if (c.answers) c.answers();
    log.clear();
    std::vector<std::string> lines = {"await sheet"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    EXPECT_EQ(runWizard(main_), c.result) << c.what;
    EXPECT_EQ(log, c.expected) << c.what;
    EXPECT_TRUE(IsWindowEnabled(main_)) << c.what;
  }
}

// Greying and checks by command and by position.
TEST_F(Dialogs, MenuItemStates) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(950));
  ASSERT_TRUE(m);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(951)), nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  HMENU file = GetSubMenu(m, 0);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(file, 1), 11u);
  // The bar itself holds just the two popups, so a search by command has to go down into the
  // submenus to find 31.
  EXPECT_EQ(GetMenuState(m, 31, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED) << "found in the submenus";
  // EnableMenuItem returns the state the item had before the call, so greying gives MF_ENABLED and
  // the call after it MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(m, 11, MF_BYCOMMAND | MF_GRAYED), (UINT)MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m, 11, MF_BYCOMMAND | MF_ENABLED), (UINT)MF_GRAYED);
  // A popup header has no command of its own to search for; its id in the template is 0. Position
  // is the way to reach it, and 3 counts the separator.
  EXPECT_EQ(EnableMenuItem(file, 3, MF_BYPOSITION | MF_GRAYED), (UINT)MF_ENABLED) << "the Recent header";
  UINT state = GetMenuState(file, 3, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_POPUP);
  EXPECT_TRUE(state & MF_GRAYED);
  // For a popup the low byte holds the flags and the byte above it the number of items, so the
  // flag tests before this need no shift and the count does.
  EXPECT_EQ(state >> 8, 2u) << "a popup's count";
  EXPECT_EQ(CheckMenuItem(m, 20, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(CheckMenuItem(m, 20, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), 0u);
  EXPECT_TRUE(GetMenuState(m, 10, MF_BYCOMMAND) & MF_CHECKED);
  // An item that cannot be found is reported as -1, which is different from 0, the answer for an
  // enabled or unchecked item. Position 9 lies past the five items of the File menu.
  EXPECT_EQ(EnableMenuItem(m, 99, MF_BYCOMMAND | MF_GRAYED), (UINT)-1);
  EXPECT_EQ(CheckMenuItem(file, 9, MF_BYPOSITION), (DWORD)-1);
  HMENU popup = CreatePopupMenu();
  EXPECT_TRUE(AppendMenuA(popup, MF_STRING, 5, "Five"));
  EXPECT_TRUE(AppendMenuA(popup, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenuA(popup, MF_POPUP | MF_STRING, (uintptr_t)CreatePopupMenu(), "More"));
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_TRUE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(DestroyMenu(popup));
  EXPECT_FALSE(DestroyMenu(popup));
  EXPECT_TRUE(SetMenu(main_, m));
  EXPECT_EQ(GetMenu(main_), m);
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_EQ(GetMenu(main_), nullptr) << "a destroyed menu leaves its window";
}

// The owner of the menus in the tests: it logs what it hears.
WNDPROC mainOwn = nullptr;
// Stands in front of the main window's own procedure while a menu test runs. Menu messages are
// logged, and what it does not handle goes on to mainOwn, so that painting and the rest work as
// usual. WM_COMMAND stops here, so a chosen item has no effect in the program.
LRESULT loggingOwner(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITMENU: note("initmenu"); break;
    case WM_INITMENUPOPUP: note("initpopup " + std::to_string(GetMenuItemCount((HMENU)wp))); break;
    case WM_COMMAND: note("command " + std::to_string(LOWORD(wp))); return 0;
    case WM_MEASUREITEM: {
      auto* mi = (MEASUREITEMSTRUCT*)lp;
      if (mi->CtlType == ODT_MENU) {
        // itemData is the value given to AppendMenuA. The size is filled in as part of the answer,
        // since the menu has no text from which to measure an owner-drawn item.
        note("measure " + std::to_string(mi->itemID) + " " + std::to_string(mi->itemData));
        mi->itemWidth = 60;
        mi->itemHeight = 16;
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* di = (DRAWITEMSTRUCT*)lp;
      if (di->CtlType == ODT_MENU) {
        note("draw " + std::to_string(di->itemID) + ((di->itemState & ODS_SELECTED) ? " selected" : ""));
        return TRUE;
      }
      break;
    }
    case WM_APP + 3: EXPECT_TRUE(golden::PresentedFrameMatches("menu_popup_with_submenu")); return 0;
    // As a window procedure that leaves the system keys to the platform.
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND: return DefWindowProcA(w, msg, wp, lp);
  }
  return CallWindowProcA(mainOwn, w, msg, wp, lp);
}

class Menus : public Dialogs {
 protected:
  // The base set-up comes first because it finds main_. The procedure it replaces is kept in
  // mainOwn, which loggingOwner calls, and the menu is loaded afresh so that checks and greying
  // from another test are gone.
  void SetUp() override {
    Dialogs::SetUp();
    mainOwn = (WNDPROC)SetWindowLongPtrA(main_, GWLP_WNDPROC, (intptr_t)loggingOwner);
    menu_ = LoadMenuA(nullptr, MAKEINTRESOURCEA(950));
  }
  void TearDown() override {
    // The menu is taken off the window before it is destroyed, and the window gets its own
    // procedure back, so nothing of this test goes on listening to a window that other tests use.
    SetMenu(main_, nullptr);
    DestroyMenu(menu_);
    SetWindowLongPtrA(main_, GWLP_WNDPROC, (intptr_t)mainOwn);
  }
  // The log without the lines of the notifications.
  static std::vector<std::string> commands() {
    std::vector<std::string> out;
    // Keeps the lines that begin with "command": rfind with start 0 can match just at the front.
    // Tests that care about the choice then need not list the menu's other messages.
    for (const std::string& l : log)
      if (l.rfind("command", 0) == 0) out.push_back(l);
    return out;
  }
  HMENU menu_ = nullptr;
};

TEST_F(Menus, APopupsChoices) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    UINT flags;
    UINT result;
    std::function<void(HMENU)> set;
  } cases[] = {
      {"a command by the mouse", {"menu 10"}, TPM_RETURNCMD, 10, nullptr},
      {"through the submenu", {"menu 21"}, TPM_RETURNCMD, 21, nullptr},
      {"a greyed item chooses nothing", {"menu 11", "key ESCAPE"}, TPM_RETURNCMD, 0,
       [](HMENU m) { EnableMenuItem(m, 11, MF_BYCOMMAND | MF_GRAYED); }},
      {"a greyed header opens nothing", {"menu 20", "key ESCAPE"}, TPM_RETURNCMD, 0,
       [](HMENU m) { EnableMenuItem(GetSubMenu(m, 0), 3, MF_BYPOSITION | MF_GRAYED); }},
      {"escape", {"key ESCAPE"}, TPM_RETURNCMD, 0, nullptr},
      {"arrows and enter", {"key DOWN", "key DOWN", "key RETURN"}, TPM_RETURNCMD, 11, nullptr},
      {"arrows skip the separator into the submenu", {"key UP", "key UP", "key RIGHT", "key DOWN", "key RETURN"},
       TPM_RETURNCMD, 21, nullptr},
      {"a first letter", {"key X"}, TPM_RETURNCMD, 12, nullptr},
      {"a release before moving chooses nothing", {"down 200 150 right", "up 200 150 right", "key ESCAPE"},
       TPM_RETURNCMD | TPM_RIGHTBUTTON, 0, nullptr},
      {"a click outside closes it", {"click 20 400"}, TPM_RETURNCMD, 0, nullptr},
  };
  HMENU file = GetSubMenu(menu_, 0);
  for (const Case& c : cases) {
    log.clear();
    at_ = platform::headless::nowMillis() + 50;
    // Each case works on its own copy of the menu, because set greys items and a shared menu would
    // carry that into the next case.
    HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(950));
    if (c.set) c.set(m);
    script({"move 200 150"});
    for (const std::string& l : c.lines) script({l});
    // The first line, the move to 200, 150, falls due at 50 ms, so 60 ms of pumping delivers it
    // and nothing after it. The pointer is in place when the popup opens, and the case's own lines
    // start at 150 ms, inside the menu.
    pump(60);
    // With TPM_RETURNCMD the call gives back the chosen command, or 0 for none. For the case up,
    // up, right, down, Return the steps are Exit, Recent, One in the submenu and then Two, which
    // is 21.
    UINT r = (UINT)TrackPopupMenu(GetSubMenu(m, 0), c.flags, 200, 150, 0, main_, nullptr);
    EXPECT_EQ(r, c.result) << c.what;
    pump(300);
    DestroyMenu(m);
  }
  (void)file;
  // Without TPM_RETURNCMD the choice is posted to the owner.
  log.clear();
  at_ = platform::headless::nowMillis() + 50;
  script({"menu 30"});
  EXPECT_TRUE(TrackPopupMenu(GetSubMenu(menu_, 1), 0, 100, 100, 0, main_, nullptr));
  // The chosen command is posted and not sent, so it reaches the owner and the log after the call
  // has returned and the queue is pumped.
  pump(100);
  EXPECT_EQ(log, (std::vector<std::string>{"initmenu", "initpopup 2", "command 30"}));
  log.clear();
  at_ = platform::headless::nowMillis() + 50;
  script({"key ESCAPE"});
  EXPECT_TRUE(TrackPopupMenu(GetSubMenu(menu_, 1), TPM_NONOTIFY, 100, 100, 0, main_, nullptr));
  pump(100);
  EXPECT_TRUE(log.empty()) << "no notifications, no command";
}

TEST_F(Menus, TheBarByF10AltAndThePointer) {
  ASSERT_TRUE(SetMenu(main_, menu_));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
  } cases[] = {
      {"F10, down into the first menu, enter", {"key F10", "key DOWN", "key RETURN"}, {"command 10"}},
      {"F10, right to the second title, down, enter", {"key F10", "key RIGHT", "key DOWN", "key RETURN"},
       {"command 30"}},
      {"alt and a title's letter; a title without & answers to its first",
       {"keydown ALT", "key E", "keyup ALT", "key RETURN"}, {"command 30"}},
      {"F10 then escape", {"key F10", "key ESCAPE"}, {}},
      {"the pointer at the top shows it, a click chooses", {"menu 12"}, {"command 12"}},
      {"the pointer leaving hides it", {"move 30 1", "move 30 200", "key RETURN"}, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    at_ = platform::headless::nowMillis() + 50;
    for (const std::string& l : c.lines) script({l});
    // The last line of n falls due at 50 + 100 * (n - 1) ms. For three lines that is 250, and 700
    // ms of pumping leaves time for the menu to act and close.
    pump((uint32_t)(c.lines.size() * 100 + 400));
    EXPECT_EQ(commands(), c.expected) << c.what;
    EXPECT_FALSE(platform::menuOpen()) << c.what;
  }
  log.clear();
  at_ = platform::headless::nowMillis() + 50;
  script({"key F10", "key DOWN", "key RETURN"});
  pump(500);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "initmenu");
  EXPECT_EQ(log[1], "initpopup 5");
}

// The test palette under a grey picture. A window shows the colours of the
// last picture put on it (an earlier test's may have no static colours),
// so a picture in the screen's colours goes on first.
void greyPictureInTestColours(HWND main) {
  golden::UseTestPalette();
  HDC dc = GetDC(main);
  HDC mem = CreateCompatibleDC(dc);
  // The structure is followed by a table of 256 colours, which the plain type has no room for, so
  // the size is worked out and the block allocated by hand. calloc leaves the fields that are not
  // set at zero.
  BITMAPINFO* bi = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = 640;
  bi->bmiHeader.biHeight = -480;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = 8;
  PALETTEENTRY screen[256];
  GetSystemPaletteEntries(dc, 0, 256, screen);
  // A palette entry is stored red, green, blue and a bitmap colour blue, green, red, so the fields
  // are named one by one. The picture then has the very colours of the screen.
  for (int i = 0; i < 256; ++i) bi->bmiColors[i] = {screen[i].peBlue, screen[i].peGreen, screen[i].peRed, 0};
  void* bits = nullptr;
  HBITMAP pic = CreateDIBSection(mem, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, pic);
  // This copy is what gives the window the colours of the picture; its pixels are covered by the
  // grey fill directly after.
  BitBlt(dc, 0, 0, 640, 480, mem, 0, 0, SRCCOPY);
  // The bitmap has to leave the device context before DeleteObject, because an object that is
  // still selected cannot be deleted.
  SelectObject(mem, old);
  DeleteObject(pic);
  DeleteDC(mem);
  free(bi);
  RECT all{0, 0, 640, 480};
  FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
  ReleaseDC(main, dc);
}

TEST_F(Menus, OwnerDrawnItemsAndAPopupWithItsSubmenu) {
  HMENU popup = CreatePopupMenu();
  // With MF_OWNERDRAW the last argument is a free value for the owner and not a string. 1234 has
  // to come back in the measure message.
  AppendMenuA(popup, MF_OWNERDRAW, 40, (LPCSTR)(uintptr_t)1234);
  AppendMenuA(popup, MF_STRING, 41, "Plain");
  log.clear();
  at_ = platform::headless::nowMillis() + 50;
  script({"key DOWN", "key RETURN"});
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, main_, nullptr), 40);
  EXPECT_NE(std::find(log.begin(), log.end(), "measure 40 1234"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "draw 40"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "draw 40 selected"), log.end());
  DestroyMenu(popup);
  // The golden frame: the File menu with Recent open, over a grey picture.
  greyPictureInTestColours(main_);
  pump(100);
  CheckMenuItem(menu_, 10, MF_BYCOMMAND | MF_CHECKED);
  EnableMenuItem(menu_, 11, MF_BYCOMMAND | MF_GRAYED);
  at_ = platform::headless::nowMillis() + 50;
  // Up twice goes from Exit to Recent, and Right opens its submenu. The post makes loggingOwner
  // compare the frame while both are open. The first Escape closes the submenu and the second the
  // menu, so the call returns 0.
  script({"key UP", "key UP", "key RIGHT", "post 32771", "key ESCAPE", "key ESCAPE"});
  EXPECT_EQ(TrackPopupMenu(GetSubMenu(menu_, 0), TPM_RETURNCMD, 560, 300, 0, main_, nullptr), 0);
}

TEST_F(Dialogs, GoldenFramesOfTheTestDialog) {
  // What the main window shows under it, to see it again after.
  greyPictureInTestColours(main_);
  pump(100);
  platform::headless::Frame before;
  ASSERT_TRUE(platform::headless::lastFrame(&before));
  shots = {"dialog_test_normal", "dialog_test_focused", "dialog_test_pressed"};
  // Tab goes to the checked radio 202. With Shift held, three Tabs go back through 101 and Cancel
  // to OK. Space is captured while it is down, so the button looks pressed; its release presses OK
  // and ends the dialog with IDOK.
  script({"await 900", "post 32771", "key TAB", "post 32771", "keydown SHIFT", "key TAB", "key TAB", "key TAB", "keyup SHIFT",
          "keydown SPACE", "post 32771", "keyup SPACE"});
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_, framesProc, 0), IDOK);
  EXPECT_TRUE(shots.empty());
  pump(100);
  platform::headless::Frame after;
  // The frame after the dialog is compared pixel by pixel with the one before. Both are taken
  // after a pump, so that painting still outstanding has been done.
  ASSERT_TRUE(platform::headless::lastFrame(&after));
  EXPECT_TRUE(after.pixels == before.pixels) << "the picture comes back whole";
}

// Over a palette that has none of the static colours the look's colours
// come out as the nearest entries.
TEST_F(Dialogs, ADialogOverAPaletteWithoutTheStatics) {
  HDC dc = GetDC(main_);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO* bi = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = 640;
  bi->bmiHeader.biHeight = -480;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = 8;
  // The bytes are blue, green, red. The low four bits of i give the blue and the high four give
  // green and red alike, so entry 17 is 16, 16, 16. No value goes above 240, so pure white is not
  // in the table.
  for (int i = 0; i < 256; ++i)  // reds and greens only
    bi->bmiColors[i] = {(BYTE)((i & 15) * 16), (BYTE)((i >> 4) * 16), (BYTE)(i & 0xF0), 0};
  void* bits = nullptr;
  HBITMAP pic = CreateDIBSection(mem, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memset(bits, 17, 640 * 480);
  HGDIOBJ old = SelectObject(mem, pic);
  // Copying the picture makes the window take over its colours, which is the state the dialog is
  // then drawn over.
  BitBlt(dc, 0, 0, 640, 480, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(pic);
  DeleteDC(mem);
  ReleaseDC(main_, dc);
  free(bi);
  shots = {"dialog_test_no_statics"};
  script({"await 900", "post 32771", "key ESCAPE"});
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_, framesProc, 0);
  EXPECT_TRUE(shots.empty());
}

// ---- the shipped templates ------------------------------------------------------

class ShippedDialogs : public Dialogs {
 protected:
  // This replaces the base set-up and does not call it: the program's own resource file is loaded
  // in place of the test templates. InitCommonControls is not called either, so the test that
  // opens a property sheet does so itself.
  void SetUp() override {
    golden::OpenTestScreen();
    main_ = hwndApp;
    ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
    greyPictureInTestColours(main_);
    at_ = platform::headless::nowMillis() + 50;
    log.clear();
  }
};

INT_PTR choiceProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // The buttons in their order on the dialog. The result is the place in this list plus one, so
  // 1112, the second, ends the dialog with 2, and 0 is left for Cancel.
  static const int ids[] = {1111, 1112, 1132, 1130, 1131, 1133, 1134, 1135};
  if (msg == WM_INITDIALOG) {
    // Three labels: the dialog shrinks by five button distances, the
    // buttons after the third are hidden (as the editor's own procedure
    // does it).
    SetDlgItemTextA(dlg, 1140, "Save the changes to this play?");
    const char* labels[] = {"Yes", "No", "Cancel"};
    for (int i = 0; i < 8; ++i) {
      if (i < 3)
        SetDlgItemTextA(dlg, ids[i], labels[i]);
      else
        ShowWindow(GetDlgItem(dlg, ids[i]), SW_HIDE);
    }
    RECT a, b, w;
    GetWindowRect(GetDlgItem(dlg, ids[0]), &a);
    GetWindowRect(GetDlgItem(dlg, ids[1]), &b);
    GetWindowRect(dlg, &w);
    // The tops of the first two buttons give the distance from one button to the next. Eight
    // buttons less the three in use leave five distances to cut from the height. Both tops are
    // screen coordinates, so the window's place cancels out.
    SetWindowPos(dlg, HWND_TOPMOST, w.left, w.top, w.right - w.left, w.bottom - w.top - 5 * (b.top - a.top),
                 0);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    for (int i = 0; i < 8; ++i)
      if (LOWORD(wp) == ids[i]) EndDialog(dlg, i + 1);
    if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, 0);
  }
  return framesProc(dlg, msg, wp, lp);
}

TEST_F(ShippedDialogs, TheChoiceDialogAndThePlayOrSimulateQuestion) {
  shots = {"dialog_114_three_buttons"};
  script({"await 114", "post 32771", "press 114 1112"});
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(114), main_, choiceProc, 0), 2);
  shots = {"dialog_mp_loadselect"};
  script({"await MP_LOADSELECT", "post 32771", "press MP_LOADSELECT 1007"});
  EXPECT_EQ(DialogBoxParamA(nullptr, "MP_LOADSELECT", main_,
                            [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                              if (msg == WM_COMMAND && (LOWORD(wp) == 1006 || LOWORD(wp) == 1007)) {
                                // The comparison gives 1 for button 1006 and 0 for 1007. The
                                // script presses 1007, so the dialog is expected to return 0.
                                EndDialog(dlg, LOWORD(wp) == 1006);
                                return TRUE;
                              }
                              return framesProc(dlg, msg, wp, lp);
                            },
                            0),
            0)
      << "Simulate";
  EXPECT_TRUE(shots.empty());
}

// The plan chooser and a wizard's page as the program's templates draw
// them, and a wizard of the program's offence pages.
TEST_F(ShippedDialogs, ThePlanChooserAndAWizardPage) {
  InitCommonControls();
  // The "shot" line writes the frame to a file while the dialog is open, and the comparison is
  // made after the call has returned. That way the procedure needs no message of its own for it.
  std::string chooser = dir_.path + "/126.png", page = dir_.path + "/104.png";
  script({"await 126", "shot " + chooser, "press 126 2"});
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(126), main_,
                            [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                              if (msg == WM_INITDIALOG) {
                                SetDlgItemTextA(dlg, 1267, "PLAN1");
                                SetDlgItemTextA(dlg, 1269, "C:\\TGRB98\\PLANS");
                                for (const char* t : {"PLAN1", "PLAN2", "OLD"})
                                  SendDlgItemMessageA(dlg, 1090, LB_ADDSTRING, 0, (LPARAM)t);
                                SendDlgItemMessageA(dlg, 1598, CB_ADDSTRING, 0, (LPARAM)"C:");
                                SendDlgItemMessageA(dlg, 1598, CB_SETCURSEL, 0, 0);
                                return TRUE;
                              }
                              if (msg == WM_DRAWITEM) {
                                // Folders black, files in entry 3, as the chooser draws them.
                                auto* di = (DRAWITEMSTRUCT*)lp;
                                char t[32] = {0};
                                SendMessageA(di->hwndItem, LB_GETTEXT, di->itemID, (LPARAM)t);
                                bool sel = di->itemState & ODS_SELECTED;
                                FillRect(di->hDC, &di->rcItem,
                                         (HBRUSH)GetStockObject(sel ? BLACK_BRUSH : WHITE_BRUSH));
                                SetBkMode(di->hDC, TRANSPARENT);
                                SetTextColor(di->hDC, sel ? RGB(255, 255, 255) : PALETTEINDEX(3));
                                RECT r = di->rcItem;
                                r.left += 5;
                                DrawTextA(di->hDC, t, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                                return TRUE;
                              }
                              if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(dlg, 0);
                              return FALSE;
                            },
                            0),
            0);
  EXPECT_TRUE(golden::CapturedFrameMatches("dialog_126_plan_chooser", chooser));
  // The offence wizard's five pages: Next through them, Finish on the last.
  static std::vector<std::string> seen;
  seen.clear();
  auto pageProc = [](HWND p, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrA(p, DWLP_USER, ((PROPSHEETPAGEA*)lp)->lParam);
      if (((PROPSHEETPAGEA*)lp)->lParam == 3) {
        SetDlgItemTextA(p, 1581, "J. Quarterback");
        SetDlgItemTextA(p, 1369, "Quarterback Pass");
        CheckRadioButton(p, 1382, 1384, 1383);
      }
      return TRUE;
    }
    UINT code = msg == WM_NOTIFY ? ((NMHDR*)lp)->code : 0;
    // A page left by Next reports PSN_KILLACTIVE and the last one PSN_WIZFINISH, so the two
    // together record each of the five captions once. The caption is read while the page is still
    // the one shown.
    if (code == PSN_KILLACTIVE || code == PSN_WIZFINISH) {
      // The sheet's caption is the page's while it is shown.
      char caption[80] = {0};
      GetWindowTextA(GetParent(p), caption, sizeof caption);
      seen.push_back(caption);
    }
    if (code == PSN_SETACTIVE) {
      int k = (int)GetWindowLongPtrA(p, DWLP_USER);
      PropSheet_SetWizButtons(GetParent(p), k == 0 ? PSWIZB_NEXT : k == 4 ? PSWIZB_BACK | PSWIZB_FINISH
                                                                         : PSWIZB_BACK | PSWIZB_NEXT);
      SetWindowLongPtrA(p, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    return FALSE;
  };
  PROPSHEETPAGEA pages[5];
  for (int k = 0; k < 5; ++k)
    pages[k] = {sizeof(PROPSHEETPAGEA), PSP_HASHELP, nullptr, MAKEINTRESOURCEA(101 + k), nullptr, nullptr, pageProc,
                k, nullptr, nullptr};
  PROPSHEETHEADERA h{sizeof h, PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW, main_, nullptr, nullptr, "", 5, 0,
                     pages, nullptr};
  // Each page is awaited before the next press, so a slow change of page cannot let a press fall
  // on the page before.
  script({"await 101", "press sheet next", "await 102", "press sheet next", "await 103", "press sheet next",
          "await 104", "shot " + page, "press sheet next", "await 105", "press sheet finish"});
  EXPECT_NE(PropertySheetA(&h), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Offensive Play Wizard - Step 1 of 5", "PlayWizard - Step 2 of 5",
                                            "Offensive Play Wizard - Step 3 of 5", "Offensive Play Wizard - Step 4 of 5",
                                            "Offensive Play Wizard - Step 5 of 5"}));
  EXPECT_TRUE(golden::CapturedFrameMatches("dialog_104_wizard_page", page));
}

// The open dialog: the filter's patterns without case, the default
// extension, a file that must exist, the drive form, the offsets, the
// current folder, Cancel.
TEST_F(ShippedDialogs, TheOpenDialog) {
  std::string folder = dir_.path + "/plays";
  std::filesystem::create_directories(folder + "/sub");
  // The names differ in case so that the pattern *.ply has to match A.PLY as well, and c.txt is
  // there to be left out.
  for (const char* f : {"A.PLY", "b.ply", "c.txt"}) std::ofstream(folder + "/" + f) << "x";
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // The dialog answers with a drive and backslashes, so the expected path is made the same way:
  // /tmp/x/plays becomes C:\tmp\x\plays.
  std::string drive = "C:";
  for (char c : folder) drive += c == '/' ? '\\' : c;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    DWORD flags;
    BOOL result;
    std::string file;  // after the folder
  } cases[] = {
      {"a row of the files", {"pick PLATFORM_OPEN 1120 0", "press PLATFORM_OPEN 1"}, OFN_NOCHANGEDIR, TRUE, "A.PLY"},
      {"the default extension", {"answer Open = b"}, OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST, TRUE, "b.ply"},
      {"a file of another pattern is not listed",
       {"pick PLATFORM_OPEN 1120 \"c.txt\"", "press PLATFORM_OPEN 1", "press PLATFORM_OPEN 2"}, OFN_NOCHANGEDIR, FALSE,
       ""},
      {"a file that must exist", {"edit PLATFORM_OPEN 1152 missing", "press PLATFORM_OPEN 1", "press PLATFORM_OPEN 2"},
       OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST, FALSE, ""},
      {"into a folder and back", {"dblpick PLATFORM_OPEN 1121 \"sub\"", "dblpick PLATFORM_OPEN 1121 \"..\"",
                                  "pick PLATFORM_OPEN 1120 1", "press PLATFORM_OPEN 1"},
       0, TRUE, "b.ply"},
      {"cancel", {"answer Open = Cancel"}, 0, FALSE, ""},
  };
  for (const Case& c : cases) {
    // A case without OFN_NOCHANGEDIR leaves the process in the chosen folder. Each case goes back
    // first, so that the check of the current folder starts from a known one.
    ASSERT_EQ(::chdir(cwd), 0);
    at_ = platform::headless::nowMillis() + 50;
    std::vector<std::string> lines = {"await PLATFORM_OPEN"};
    if (c.lines[0].rfind("answer", 0) == 0) lines = {};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    for (const std::string& l : lines) {
      if (l.rfind("answer", 0) == 0) {
        // An answer line carries no time. It is matched to a dialog as that opens, so it goes in
        // as it stands, and such a case has no await line either.
        platform::headless::addScriptLine(l);
        continue;
      }
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    size_t boxes = platform::headless::messageBoxes().size();
    char file[260] = {0}, title[64] = {0};
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = main_;
    // Descriptions and patterns alternate, each ended by a null, and an empty string ends the
    // list; the literal's own terminator supplies that last null. nFilterIndex counts from 1, so
    // the first pair is in force.
    o.lpstrFilter = "Plays (*.ply)\0*.ply\0All files (*.*)\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    o.lpstrInitialDir = folder.c_str();
    o.lpstrDefExt = "ply";
    o.Flags = c.flags | OFN_HIDEREADONLY;
    EXPECT_EQ(GetOpenFileNameA(&o), c.result) << c.what;
    char now[4096];
    ASSERT_TRUE(::getcwd(now, sizeof now));
    // This case is recognised by its text, so changing that text in the table would skip the check
    // without a failure. The box names "missing.ply": the default extension is added before the
    // file is looked for.
    if (std::string(c.what) == "a file that must exist") {
      ASSERT_GT(platform::headless::messageBoxes().size(), boxes);
      EXPECT_NE(platform::headless::messageBoxes().back().find("missing.ply\nFile not found."), std::string::npos)
          << platform::headless::messageBoxes().back();
    }
    if (!c.result) {
      EXPECT_STREQ(now, cwd) << c.what;
      continue;
    }
    EXPECT_EQ(std::string(file), drive + "\\" + c.file) << c.what;
    // The offsets count characters from the start of the path. In C:\t\b.ply the name begins at 5
    // and the extension, after the dot, at 7.
    EXPECT_EQ(std::string(file + o.nFileOffset), c.file) << c.what;
    EXPECT_EQ(std::string(file + o.nFileExtension), c.file.substr(c.file.find('.') + 1)) << c.what;
    EXPECT_EQ(std::string(title), c.file) << c.what;
    EXPECT_STREQ(now, (c.flags & OFN_NOCHANGEDIR) ? cwd : folder.c_str()) << c.what << ": the current folder";
  }
  ASSERT_EQ(::chdir(cwd), 0);
}

// Host names as the rest of the program reads them: a UTF-8 name is listed
// in its Latin-1 letters ("_" past Latin-1), a Latin-1 name as it is; the
// chosen name comes back in those letters and opens the listed file, and a
// new name typed is created in UTF-8.
TEST_F(ShippedDialogs, TheOpenDialogListsAndReturnsNamesInTheCodePage) {
  const std::string folder = dir_.path + "/names";
  const std::string inner = "\xC3\x89quipe";  // a folder in UTF-8
  std::filesystem::create_directories(folder + "/" + inner);
  struct OnDisk {
    // host is the name as bytes on the disk and body the contents. The contents differ from file
    // to file, so reading one back shows which file a name really opened.
    std::string host, body;
  } files[] = {{"Caf\xC3\xA9.ply", "utf8"}, {"Fran\xE7ois.ply", "latin1"}, {"PLAIN.ply", "plain"},
               {"Z\xE2\x82\xAC.ply", "euro"}, {inner + "/b.ply", "inner"}};
  for (const OnDisk& f : files) std::ofstream(folder + "/" + f.host) << f.body;
  std::string drive = "C:";
  for (char c : folder) drive += c == '/' ? '\\' : c;
  const std::string newHost = folder + "/Ren\xC3\xA9.ply";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    DWORD flags;
    std::string file, body;  // the path after the folder, in the program's letters; what it opens
  } cases[] = {
      {"a UTF-8 name picked by its letters", {"pick PLATFORM_OPEN 1120 \"Caf\xE9.ply\"", "press PLATFORM_OPEN 1"},
       OFN_FILEMUSTEXIST, "Caf\xE9.ply", "utf8"},
      {"a Latin-1 name as it is", {"pick PLATFORM_OPEN 1120 \"Fran\xE7ois.ply\"", "press PLATFORM_OPEN 1"},
       OFN_FILEMUSTEXIST, "Fran\xE7ois.ply", "latin1"},
      {"a plain name", {"pick PLATFORM_OPEN 1120 \"PLAIN.ply\"", "press PLATFORM_OPEN 1"}, OFN_FILEMUSTEXIST,
       "PLAIN.ply", "plain"},
      {"a letter past Latin-1", {"pick PLATFORM_OPEN 1120 \"Z_.ply\"", "press PLATFORM_OPEN 1"}, OFN_FILEMUSTEXIST,
       "Z_.ply", "euro"},
      {"a listed name typed in another case without its extension",
       {"edit PLATFORM_OPEN 1152 caf\xE9", "press PLATFORM_OPEN 1"}, OFN_FILEMUSTEXIST, "Caf\xE9.ply", "utf8"},
      {"into a UTF-8 folder by its letters",
       {"dblpick PLATFORM_OPEN 1121 \"\xC9quipe\"", "pick PLATFORM_OPEN 1120 \"b.ply\"", "press PLATFORM_OPEN 1"},
       OFN_FILEMUSTEXIST, "\xC9quipe\\b.ply", "inner"},
      {"a new name typed", {"edit PLATFORM_OPEN 1152 Ren\xE9", "press PLATFORM_OPEN 1"}, OFN_PATHMUSTEXIST,
       "Ren\xE9.ply", ""},
  };
  for (const Case& c : cases) {
    at_ = platform::headless::nowMillis() + 50;
    std::vector<std::string> lines = {"await PLATFORM_OPEN"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    char file[260] = {0}, title[64] = {0};
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = main_;
    o.lpstrFilter = "Plays (*.ply)\0*.ply\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    o.lpstrInitialDir = folder.c_str();
    o.lpstrDefExt = "ply";
    o.Flags = c.flags | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ASSERT_EQ(GetOpenFileNameA(&o), TRUE) << c.what;
    EXPECT_EQ(std::string(file), drive + "\\" + c.file) << c.what;
    // When there is no backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is the leaf. For the file in the folder the leaf is "b.ply".
    const std::string leaf = c.file.substr(c.file.find_last_of('\\') + 1);
    EXPECT_EQ(std::string(title), leaf) << c.what;
    EXPECT_EQ(std::string(file + o.nFileOffset), leaf) << c.what;
    // An empty body marks the name that does not exist yet. It is opened for writing, which
    // creates it; the others are opened for reading and their contents compared.
    if (c.body.empty()) {
      // Written through the name given back: the host's file is UTF-8.
      EXPECT_EQ(platform::hostPath(file), newHost) << c.what;
      FILE* f = platform::openFile(file, "wb");
      ASSERT_NE(f, nullptr) << c.what;
      std::fclose(f);
      EXPECT_TRUE(std::filesystem::exists(newHost)) << c.what;
      continue;
    }
    FILE* f = platform::openFile(file, "rb");
    ASSERT_NE(f, nullptr) << c.what;
    char body[16] = {0};
    EXPECT_EQ(std::string(body, std::fread(body, 1, sizeof body - 1, f)), c.body) << c.what;
    std::fclose(f);
  }
  // The new file is listed again by the name it was saved under.
  at_ = platform::headless::nowMillis() + 50;
  // Picking the name from the list in its Latin-1 letters proves that the UTF-8 file just made is
  // read back the same way. The row would not be found if saving and listing disagreed.
  for (const char* l : {"await PLATFORM_OPEN", "pick PLATFORM_OPEN 1120 \"Ren\xE9.ply\"", "press PLATFORM_OPEN 1"}) {
    platform::headless::addScriptLine(std::to_string(at_) + " " + l);
    at_ += 100;
  }
  char file[260] = {0};
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = main_;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrInitialDir = folder.c_str();
  o.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  ASSERT_EQ(GetOpenFileNameA(&o), TRUE);
  EXPECT_EQ(std::string(file), drive + "\\Ren\xE9.ply");
}

// The script's answer to a dialog: pressed as it opens.
TEST_F(ShippedDialogs, AScriptedAnswerPressesAsTheDialogOpens) {
  // No time and no await: the answer waits until the named dialog opens and presses 1006 then. The
  // comparison with 1006 makes the result 1.
  platform::headless::addScriptLine("answer dialog MP_LOADSELECT = 1006");
  EXPECT_EQ(DialogBoxParamA(nullptr, "MP_LOADSELECT", main_,
                            [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
                              if (msg == WM_COMMAND && (LOWORD(wp) == 1006 || LOWORD(wp) == 1007))
                                EndDialog(dlg, LOWORD(wp) == 1006);
                              return msg == WM_INITDIALOG;
                            },
                            0),
            1);
}

}  // namespace

namespace {

// A list's lines end at its client area: a line wider than the list leaves
// the list's own scroll bar as a list of short lines has it.
std::vector<std::string> listLines;
// Set by listLinesProc just before it ends the dialog and copied by the test after each run, since
// the next run overwrites it and the frame below.
RECT listBar;
platform::headless::Frame listFrame;

INT_PTR listLinesProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const std::string& t : listLines) SendDlgItemMessageA(dlg, 401, LB_ADDSTRING, 0, (LPARAM)t.c_str());
    SendDlgItemMessageA(dlg, 401, LB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP + 3) {
    GetWindowRect(GetDlgItem(dlg, 401), &listBar);
    // The border takes one pixel and the bar sixteen. With the list's right edge at 400 the left
    // becomes 383 and the right 399, which is 16 columns. Top and bottom move in by one pixel for
    // the border too.
    listBar.left = listBar.right - 1 - 16;  // the bar, inside the list's right border
    --listBar.right;
    ++listBar.top;
    --listBar.bottom;
    // The frame is fetched before EndDialog, while the list is still on the screen.
    EXPECT_TRUE(platform::headless::lastFrame(&listFrame));
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  (void)wp;
  return FALSE;
}

}  // namespace

TEST_F(Dialogs, ListLinesStopAtTheScrollBar) {
  platform::headless::Frame frames[2];
  RECT bars[2];
  // Both sets have eight rows, so the bar's thumb has the same size and place in both runs and any
  // difference in its pixels has to come from the longer texts.
  const std::vector<std::string> lines[2] = {
      {"a", "b", "c", "d", "e", "f", "g", "h"},
      {"1. Pass - check receivers - WR1, TE1, HB1 and the rest", "2. If pass, coverage is Conservative and more",
       "3. Move to Logic Box #2 and on past the list's edge", "d", "e", "f", "g", "h"}};
  greyPictureInTestColours(main_);
  pump(100);
  for (int i = 0; i < 2; ++i) {
    listLines = lines[i];
    script({"await 900", "post 32771"});
    ASSERT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_, listLinesProc, 0), IDOK);
    frames[i] = listFrame;
    bars[i] = listBar;
  }
  ASSERT_EQ(bars[0].left, bars[1].left);
  ASSERT_GT(frames[0].width, 0);
  // Counts the pixels that differ between the two frames in the columns from left up to but not
  // including right, over the bar's height. A pixel's index is y times the width plus x, and
  // places outside either frame are passed over.
  const auto differIn = [&](int left, int right) {
    int differ = 0;
    for (int y = bars[0].top; y < bars[0].bottom; ++y)
      for (int x = left; x < right; ++x) {
        const size_t at = (size_t)y * (size_t)frames[0].width + (size_t)x;
        if (at < frames[0].pixels.size() && at < frames[1].pixels.size() &&
            frames[0].pixels[at] != frames[1].pixels[at])
          ++differ;
      }
    return differ;
  };
  // This check gives the next one its meaning: in the 20 columns before the bar the long lines do
  // make a difference, so finding none on the bar shows that they were cut off there and did not
  // simply end earlier.
  EXPECT_GT(differIn(bars[0].left - 20, bars[0].left), 0) << "the long lines reach the bar";
  EXPECT_EQ(differIn(bars[0].left, bars[0].right), 0) << "pixels of the scroll bar changed by the long lines";
}
