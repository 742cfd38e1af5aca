// The platform's dialogs as a program meets them: templates made into
// windows over the main picture, the modal loop, the dialog keys, the
// controls' notifications, the mouse and the captured frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls.h"
#include "dialogs/dialogs.h"
#include "dialogs/resources.h"
#include "tests/golden/golden.h"
#include "headless.h"
#include "launcher/host.h"
#include "tests/temp_dir.h"

namespace res = platform::resources;
using ridgeback::test::TempDir;

namespace {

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
  m.key = {0, "MODELESS"};
  m.style |= WS_VISIBLE;
  m.caption = "Modeless";
  m.controls = {ctl("EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 101, "", 10, 10, 90, 12),
                ctl("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 40, 100, 50, 14)};
  s.dialogs.push_back(m);
  res::Dialog c = d;
  c.key.id = 902;
  c.caption = "Lists";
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
  return s;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = dir_.path + "/test.res";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = res::write(testSet());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_TRUE(platform::loadResources(path.c_str()));
    golden::OpenTestScreen();
    main_ = hwndApp;
    log.clear();
    at_ = platform::headless::nowMillis() + 50;
  }

  // Script lines, 100 ms apart from now.
  void script(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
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

void note(const std::string& s) { Dialogs::log.push_back(s); }

std::function<void(HWND)> onInit;


// Logs commands and notifications, the focus when asked (WM_APP), and
// ends with the command's id on OK, Cancel and 2xx... as the test asks.
INT_PTR recordingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      if (onInit) onInit(dlg);
      PostMessageA(dlg, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
    case WM_APP + 1: {
      HWND f = GetFocus();
      note("focus " + std::to_string(f ? GetDlgCtrlID(f) : 0));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id >= 101 && id <= 103 && code != EN_MAXTEXT) return TRUE;
      if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == CBN_SETFOCUS || code == CBN_KILLFOCUS ||
          code == CBN_DROPDOWN || code == CBN_CLOSEUP)
        return TRUE;
      note("command " + std::to_string(id) + " " + std::to_string(code));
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
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, recordingProc, 0), -1);
  EXPECT_EQ(CreateDialogParamA(nullptr, "NOSUCH", nullptr, recordingProc, 0), nullptr);
  EXPECT_TRUE(IsWindowEnabled(main_)) << "given back after the dialog";
}

TEST_F(Dialogs, ADialogEndedInItsInitialisationIsNeverShown) {
  onInit = [](HWND dlg) { EndDialog(dlg, 5); };
  EXPECT_EQ(run(900), 5);
  onInit = nullptr;
}

// The dialog keys: each case's keys, then the focus (posted 1025 asks for
// it) and the commands.
TEST_F(Dialogs, TheDialogKeys) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> expected;  // after "focus 101"
    std::function<void(HWND)> init;
  } cases[] = {
      {"tab over the radio group, past the disabled button",
       {"key TAB", "post 32769", "key TAB", "post 32769", "key TAB", "post 32769", "key TAB", "post 32769", "key TAB",
        "post 32769", "key TAB", "post 32769"},
       {"focus 201", "focus 301", "focus 401", "focus 1", "focus 2", "focus 101"}},
      {"shift tab backwards", {"keydown SHIFT", "key TAB", "keyup SHIFT", "post 32769"}, {"focus 2"}},
      {"tab reaches the checked radio button",
       {"key TAB", "post 32769"},
       {"focus 202"},
       [](HWND dlg) { CheckRadioButton(dlg, 201, 203, 202); }},
      {"arrows move within the group and the auto radios follow",
       {"key TAB", "key DOWN", "post 32769", "key DOWN", "key DOWN", "post 32769"},
       {"command 202 0", "focus 202", "command 203 0", "command 201 0", "focus 201"}},
      {"enter in the edit presses the default", {"key RETURN"}, {"command 1 0"}},
      {"enter after DM_SETDEFID", {"key RETURN"}, {"command 2 0"},
       [](HWND dlg) { SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0); }},
      {"enter on a focused push button presses it",
       {"keydown SHIFT", "key TAB", "keyup SHIFT", "key RETURN"},
       {"command 2 0"}},
      {"escape cancels", {"key ESCAPE"}, {"command 2 0"}},
      {"alt and a mnemonic", {"keydown ALT", "key L", "keyup ALT", "post 32769"}, {"command 301 0", "focus 301"}},
      {"a mnemonic alone while a button has the focus",
       {"key TAB", "key G", "post 32769"},
       {"command 202 0", "focus 202"}},
      {"a mnemonic of a label gives the focus to the field after it",
       {"key TAB", "keydown ALT", "key N", "keyup ALT", "post 32769"},
       {"focus 101"}},
      {"a letter typed in the edit is text", {"key L", "key ESCAPE"}, {"command 2 0"}},
  };
  for (const Case& c : cases) {
    log.clear();
    onInit = c.init;
    std::vector<std::string> lines = {"await 900"};
    lines.insert(lines.end(), c.keys.begin(), c.keys.end());
    bool ends = !c.expected.empty() && (c.expected.back() == "command 1 0" || c.expected.back() == "command 2 0");
    if (!ends) lines.push_back("key ESCAPE");
    for (const std::string& l : lines) {
      platform::headless::addScriptLine(std::to_string(at_) + " " + l);
      at_ += 100;
    }
    run(900);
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
  static HWND outer, mainWindow;
  mainWindow = main_;
  script({"await 900", "post 32770", "await 901", "key RETURN", "key ESCAPE"});
  log.clear();
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_,
                              [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                                if (msg == WM_INITDIALOG) outer = dlg;
                                if (msg == WM_APP + 2) {
                                  note(std::string("main ") + (IsWindowEnabled(mainWindow) ? "on" : "off"));
                                  INT_PTR inner = DialogBoxParamA(
                                      nullptr, MAKEINTRESOURCEA(901), dlg,
                                      [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                                        if (m == WM_INITDIALOG) {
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
  DWORD until = GetTickCount() + 600;
  while (GetTickCount() < until) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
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
    SetDlgItemInt(dlg, 101, (UINT)-42, TRUE);
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dlg, 101, &ok, TRUE);
    note("int " + std::to_string(v) + (ok ? " ok" : " no"));
    GetDlgItemInt(dlg, 101, &ok, FALSE);
    note(std::string("unsigned ") + (ok ? "ok" : "no"));
    SetDlgItemTextA(dlg, 101, "12x");
    GetDlgItemInt(dlg, 101, &ok, FALSE);
    note(std::string("12x ") + (ok ? "ok" : "no"));
    CheckDlgButton(dlg, 301, BST_CHECKED);
    note("check " + std::to_string(IsDlgButtonChecked(dlg, 301)));
    CheckRadioButton(dlg, 201, 203, 203);
    note("radios " + std::to_string(IsDlgButtonChecked(dlg, 201)) + std::to_string(IsDlgButtonChecked(dlg, 203)));
    HWND list = GetDlgItem(dlg, 401);
    note("id " + std::to_string(GetDlgCtrlID(list)) + (GetParent(list) == dlg ? " in the dialog" : ""));
    SendDlgItemMessageA(dlg, 401, LB_ADDSTRING, 0, (LPARAM)"b");
    note("count " + std::to_string(SendDlgItemMessageA(dlg, 401, LB_GETCOUNT, 0, 0)));
    RECT r{0, 0, 4, 8};
    MapDialogRect(dlg, &r);
    note("unit " + std::to_string(r.right) + "x" + std::to_string(r.bottom));
    note("defid " + std::to_string(LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0))));
    SetWindowLongPtrA(dlg, DWLP_USER, 77);
    note("user " + std::to_string(GetWindowLongPtrA(dlg, DWLP_USER)));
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
    onInit = [greyed](HWND dlg) {
      if (greyed) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_GRAYED);
      RECT r;
      GetWindowRect(dlg, &r);
      // The close box: at the caption's right end, inside the frame.
      uint64_t now = platform::headless::nowMillis();
      platform::headless::addScriptLine(std::to_string(now + 100) + " click " + std::to_string(r.right - 3 - 2 - 7) +
                                        " " + std::to_string(r.top + 3 + 2 + 7));
      platform::headless::addScriptLine(std::to_string(now + 200) + " post 32769");
      platform::headless::addScriptLine(std::to_string(now + 300) + " key ESCAPE");
    };
    EXPECT_EQ(run(900), 7);
    std::vector<std::string> want = {"focus 101", "command 2 0"};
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
          case WM_MEASUREITEM:
            measured = true;
            ((MEASUREITEMSTRUCT*)lp)->itemHeight = 12;
            return TRUE;
          case WM_DRAWITEM: {
            auto* di = (DRAWITEMSTRUCT*)lp;
            if (di->CtlID == 401 && (di->itemState & ODS_SELECTED) && (di->itemState & ODS_FOCUS))
              focusedSelectedDrawn = true;
            return TRUE;
          }
          case WM_CTLCOLORSTATIC:
            if ((HWND)lp == GetDlgItem(dlg, 102)) readOnlyAsked = true;
            return FALSE;
          case WM_VSCROLL: {
            int code = LOWORD(wp);
            note("vscroll " + std::to_string(code) + " " + std::to_string((short)HIWORD(wp)) +
                 ((HWND)lp == GetDlgItem(dlg, 601) ? " from 601" : ""));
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
  script({"await 900", "type abc", "key LEFT", "key BACK", "type X", "key HOME", "keydown SHIFT", "key RIGHT",
          "keyup SHIFT", "type Z", "key END", "type 123456", "post 32771", "edit 900 101 new", "post 32771",
          "key ESCAPE"});
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr,
                  [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                    if (msg == WM_APP + 3) {
                      char t[32];
                      GetDlgItemTextA(dlg, 101, t, sizeof t);
                      DWORD a = 0, b = 0;
                      SendDlgItemMessageA(dlg, 101, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
                      note(std::string("text ") + t + " caret " + std::to_string(b));
                      return TRUE;
                    }
                    if (msg == WM_COMMAND && LOWORD(wp) == 101 && HIWORD(wp) == EN_MAXTEXT) {
                      note("full");
                      return TRUE;
                    }
                    return recordingProc(dlg, msg, wp, lp);
                  },
                  0);
  onInit = nullptr;
  // abc, left, backspace: ac; X: aXc; home, shift+right, Z: ZXc; end, 12
  // fill the five, 3456 refused.
  std::vector<std::string> want = {"focus 101", "full", "full", "full", "full", "text ZXc12 caret 5",
                                   "text new caret 3", "command 2 0"};
  EXPECT_EQ(log, want);
}

// A subclassed list sees the mouse and keys first, and its own scroll
// bar's WM_VSCROLL comes to the list itself.
TEST_F(Dialogs, ASubclassSeesInputFirst) {
  static WNDPROC original;
  onInit = [](HWND dlg) {
    HWND list = GetDlgItem(dlg, 401);
    for (int i = 0; i < 12; ++i) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)("row " + std::to_string(i)).c_str());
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

LRESULT mouseProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const char* name = msg == WM_LBUTTONDOWN ? "down" : msg == WM_LBUTTONDBLCLK ? "dbl" : msg == WM_LBUTTONUP ? "up" : nullptr;
  if (name) mouse.push_back(std::string(name) + " " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
  return DefWindowProcA(w, msg, wp, lp);
}

HWND child(HWND parent, const char* cls, UINT classStyle, int x, int y) {
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = mouseProc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, 100, 100, parent, (HMENU)5, nullptr, nullptr);
}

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
  at(0, "click 10 10");
  at(499, "click 10 10");      // within the time: a double click
  at(2000, "click 10 10");
  at(2501, "click 10 10");     // one ms late: two clicks
  at(4000, "click 10 10");
  at(4100, "click 14 14");     // four pixels away: a double click
  at(6000, "click 10 10");
  at(6100, "click 15 10");     // five: two clicks
  at(8000, "click 210 10");
  at(8100, "click 210 10");    // a class without CS_DBLCLKS: two clicks
  at(10000, "dblclick 20 30");
  pump(11000);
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
  platform::headless::addScriptLine(std::to_string(t) + " click 20 30");  // outside: still to the capture
  pump(300);
  ReleaseCapture();
  EnableWindow(a, FALSE);
  EXPECT_FALSE(IsWindowEnabled(a));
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
  auto at = [&](uint64_t ms, const std::string& line) {
    platform::headless::addScriptLine(std::to_string(t + ms) + " " + line);
  };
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
  SetCursorPos(10, 300);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 149);
  HWND a = child(main_, "ClipTarget", 0, 50, 50);
  mouse.clear();
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 50) + " click 10 10");
  pump(200);
  std::vector<std::string> want = {"down 50,50", "up 50,50"};  // the click at the clip's corner
  EXPECT_EQ(mouse, want);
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
        hooked.push_back("older " + std::to_string(code) + " " + std::string(1, (char)wp) + ((lp >> 31) & 1 ? " up" : " down"));
        if (wp == 'X') return 1;
        return CallNextHookEx(older, code, wp, lp);
      },
      nullptr, 0);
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
  std::vector<std::string> keys(hooked.begin(), hooked.begin() + std::min<size_t>(hooked.size(), 8));
  EXPECT_EQ(keys, want);
  EXPECT_EQ(text, "a") << "X dropped";
  EXPECT_TRUE(UnhookWindowsHookEx(newer));
  // A look without taking: HC_NOREMOVE, and the key is still there after.
  hooked.clear();
  HWND w = child(main_, "HookTarget", 0, 0, 0);
  SetFocus(w);
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 20) + " key B");
  platform::headless::advance(50);
  MSG m;
  while (!PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
  }
  EXPECT_EQ(hooked.front(), "older 3 B down");
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(hooked.back(), "older 0 B down");
  EXPECT_TRUE(UnhookWindowsHookEx(older));
  EXPECT_FALSE(UnhookWindowsHookEx(older));
  DestroyWindow(w);
}

// ---- the frames ----------------------------------------------------------------------

std::vector<std::string> shots;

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

TEST_F(Dialogs, GoldenFramesOfTheTestDialog) {
  golden::UseTestPalette();
  // What the main window shows under it, to see it again after.
  HDC dc = GetDC(main_);
  RECT all{0, 0, 640, 480};
  FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
  ReleaseDC(main_, dc);
  pump(100);
  platform::headless::Frame before;
  ASSERT_TRUE(platform::headless::lastFrame(&before));
  shots = {"dialog_test_normal", "dialog_test_focused", "dialog_test_pressed"};
  script({"await 900", "post 32771", "key TAB", "post 32771", "keydown SHIFT", "key TAB", "key TAB", "key TAB", "keyup SHIFT",
          "keydown SPACE", "post 32771", "keyup SPACE"});
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), main_, framesProc, 0), IDOK);
  EXPECT_TRUE(shots.empty());
  pump(100);
  platform::headless::Frame after;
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
  for (int i = 0; i < 256; ++i)  // reds and greens only
    bi->bmiColors[i] = {(BYTE)((i & 15) * 16), (BYTE)((i >> 4) * 16), (BYTE)(i & 0xF0), 0};
  void* bits = nullptr;
  HBITMAP pic = CreateDIBSection(mem, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memset(bits, 17, 640 * 480);
  HGDIOBJ old = SelectObject(mem, pic);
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
  void SetUp() override {
    golden::OpenTestScreen();
    main_ = hwndApp;
    ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
    golden::UseTestPalette();
    HDC dc = GetDC(main_);
    RECT all{0, 0, 640, 480};
    FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
    ReleaseDC(main_, dc);
    at_ = platform::headless::nowMillis() + 50;
    log.clear();
  }
};

INT_PTR choiceProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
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

// The script's answer to a dialog: pressed as it opens.
TEST_F(ShippedDialogs, AScriptedAnswerPressesAsTheDialogOpens) {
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
