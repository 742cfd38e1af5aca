// dlgview: shows dialog templates of "vosk.res" one after the other over
// the program's window, their controls live, for whoever authors them.
// Every WM_COMMAND and WM_NOTIFY the dialog's procedure receives is
// printed; OK, Cancel, Escape or the close box end a template and the next
// one opens; a wizard's page opens in a wizard of its own, whose Cancel
// ends it with 0. Lists, combo boxes and list views get sample rows.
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

#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "platform/win.h"
#include "vm/vm.h"

namespace {

INT_PTR viewProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Sample rows: list boxes take LB_ADDSTRING, combo boxes
      // CB_ADDSTRING, and every other control neither.
      for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {0};
        GetClassNameA(c, cls, sizeof cls);
        bool listView = std::strcmp(cls, WC_LISTVIEWA) == 0;
        for (int k = 0; listView && k < 3; ++k) {
          std::string head = "Column " + std::to_string(k + 1);
          LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 70, head.data(), 0, k};
          SendMessageA(c, LVM_INSERTCOLUMNA, (WPARAM)k, (LPARAM)&col);
        }
        for (int i = 1; i <= 12; ++i) {
          std::string row = "Row " + std::to_string(i);
          if (listView) {
            LVITEMA item{LVIF_TEXT | LVIF_PARAM, i - 1, 0, 0, 0, row.data(), 0, 0, i};
            SendMessageA(c, LVM_INSERTITEMA, 0, (LPARAM)&item);
            continue;
          }
          SendMessageA(c, LB_ADDSTRING, 0, (LPARAM)row.c_str());
          SendMessageA(c, CB_ADDSTRING, 0, (LPARAM)row.c_str());
        }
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
  InitCommonControls();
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
    // A wizard's page is shown as the one page of a wizard.
    const platform::resources::Dialog* t = platform::resources::findDialog(name);
    INT_PTR r;
    if (t && (t->style & WS_CHILD)) {
      PROPSHEETPAGEA page{sizeof page, PSP_HASHELP, nullptr, name, nullptr, nullptr, viewProc, 0, nullptr, nullptr};
      PROPSHEETHEADERA sheet{sizeof sheet, PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW, hwndApp, nullptr, nullptr,
                             "", 1, 0, &page, nullptr};
      r = PropertySheetA(&sheet);
    } else {
      r = DialogBoxParamA(nullptr, name, hwndApp, viewProc, 0);
    }
    std::printf("template %s ended %ld\n", n.c_str(), (long)r);
    std::fflush(stdout);
    if (r == -1) failed = 1;
  }
  DestroyWindow(hwndApp);
  hwndApp = nullptr;
  platform::shutdown();
  return failed;
}
