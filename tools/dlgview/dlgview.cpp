// dlgview: shows dialog templates of "vosk.res" one after the other over
// the program's window, their controls live, for whoever authors them.
// Every WM_COMMAND and WM_NOTIFY the dialog's procedure receives is
// printed; OK, Cancel, Escape or the close box end a template and the next
// one opens. Lists and combo boxes get sample rows.
//
//   dlgview [--res <vosk.res>] <template>...
//
// A template is its number or its name; the file is the one beside the
// program unless --res names another.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/display.h"
#include "launcher/host.h"
#include "platform/controls.h"
#include "platform/win.h"
#include "vm/vm.h"

namespace {

INT_PTR viewProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Sample rows: list boxes take LB_ADDSTRING, combo boxes
      // CB_ADDSTRING, and every other control neither.
      for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        for (int i = 1; i <= 12; ++i) {
          std::string row = "Row " + std::to_string(i);
          SendMessageA(c, LB_ADDSTRING, 0, (LPARAM)row.c_str());
          SendMessageA(c, CB_ADDSTRING, 0, (LPARAM)row.c_str());
        }
      return TRUE;
    case WM_COMMAND:
      std::printf("command %d code %d\n", LOWORD(wp), HIWORD(wp));
      std::fflush(stdout);
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* n = (const NMHDR*)lp;
      std::printf("notify %d code %d\n", n ? (int)n->idFrom : 0, n ? (int)n->code : 0);
      std::fflush(stdout);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  std::string res;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--res") == 0 && i + 1 < argc)
      res = argv[++i];
    else
      names.push_back(argv[i]);
  }
  if (names.empty()) {
    std::fprintf(stderr, "usage: dlgview [--res <vosk.res>] <template>...\n");
    return 2;
  }
  if (!res.empty() && !platform::loadResources(res.c_str())) return 1;
  CreateMainWindow(nullptr, nullptr);
  iDrawType = 1;
  ShowWindow(hwndApp, SW_SHOW);
  HDC dc = GetDC(hwndApp);
  RECT all{0, 0, 640, 480};
  FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
  ReleaseDC(hwndApp, dc);
  int failed = 0;
  for (const std::string& n : names) {
    bool number = !n.empty() && std::isdigit((unsigned char)n[0]);
    LPCSTR name = number ? MAKEINTRESOURCEA(std::atoi(n.c_str())) : n.c_str();
    INT_PTR r = DialogBoxParamA(nullptr, name, hwndApp, viewProc, 0);
    std::printf("template %s ended %ld\n", n.c_str(), (long)r);
    std::fflush(stdout);
    if (r == -1) failed = 1;
  }
  DestroyWindow(hwndApp);
  hwndApp = nullptr;
  platform::shutdown();
  return failed;
}
