// reqview: shows a requester of a requester file in the program's window
// with its gadgets live, for whoever authors screens. Keys and the mouse
// reach the gadgets as in the modules; every gadget number the handler
// receives is printed, with the state it leaves. Lists get sample rows and
// the drop-down lists of combo boxes start closed. Escape or closing the
// window ends it.
//
//   reqview [--data <folder>] <file.req> <number> [<popup number>...]
//
// The data folder holds VOZ\, ttf\ and boa\ (default: the build's data
// folder beside the program, as the program's data disc).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "platform/paths.h"
#include "platform/win.h"
#include "ui/winfont.h"
#include "ui/gadgets.h"
#include "ui/reqfile.h"
#include "ui/requester.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// The list gadgets hold pointers to these strings, so the vector must not grow or shrink once
// prepare has run; main fills it before it loads a requester.
std::vector<std::string> g_rows;

const char* rowText(CListGadget*, int, void* item) { return static_cast<std::string*>(item)->c_str(); }

// Walks backwards round the ring of requesters, from the head's previous one to the head itself,
// so on a number that several requesters use the head is asked last. Gives null when no requester
// has the number.
CGadget* findOnScreen(int16_t number) {
  CRequester* h = GetHeadRequester();
  if (!h) return nullptr;
  CRequester* r = h->getPrevious();
  for (;;) {
    if (CGadget* g = r->findAnyGadget(number)) return g;
    if (r == h) return nullptr;
    r = r->getPrevious();
  }
}

// Looks the gadget up again by number, since the callback brings nothing else. A number with no
// gadget on screen still gets its line, without a state.
void handler(int16_t number) {
  std::printf("gadget %d", number);
  CGadget* g = findOnScreen(number);
  if (g && g->isSlider()) std::printf(" position %d", static_cast<CSliderGadget*>(g)->getPos());
  if (g && g->isList()) std::printf(" row %d", static_cast<CListGadget*>(g)->getCurSel());
  if (g && (g->isBool() || g->isCombo()) && (g->getAttribute(kAttrToggle)))
    std::printf(" %s", g->testFlags(kGadToggledOn) ? "on" : "off");
  std::printf("\n");
  // Output to a pipe or file is buffered in blocks, so without the flush a line would appear long
  // after its click.
  std::fflush(stdout);
}

void returnPressed(short number) {
  CGadget* g = findOnScreen(number);
  if (g && g->isEdit()) std::printf("field %d \"%s\"\n", number, g->getString(nullptr));
  std::fflush(stdout);
}

// Makes one loaded requester live. Its gadgets form a ring, so both loops stop on coming back to
// the first one, and a requester without gadgets gets just the handler.
void prepare(CRequester* r) {
  r->setHandleFunc(handler);
  CGadget* first = r->getGadgets();
  if (!first) return;
  CGadget* g = first;
  do {
    if (g->isList()) {
      auto* l = static_cast<CListGadget*>(g);
      l->Reset();
      l->setGetFunc(rowText);
      // The address of the string goes in as the item, and rowText casts it back.
      for (auto& s : g_rows) l->Add(&s);
    }
    if (g->isEdit()) static_cast<CEditGadget*>(g)->setReturnFunc(returnPressed);
    g = g->getNext();
  } while (g != first);
  g = first;
  do {
    if (g->isCombo())
      if (CListGadget* l = static_cast<CComboGadget*>(g)->getList()) l->Hide();
    g = g->getNext();
  } while (g != first);
}

void mouse(int type, int button, LPARAM lp, WPARAM wp) {
  // Must come before the event is built, which takes mouse_x and mouse_y and not the raw position
  // in lp.
  TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  CMouseEvent e(type, hwndApp, button, mouse_x, mouse_y, (unsigned)wp);
  e.Handle();
}

LRESULT viewProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN: {
      // For key messages the low word of lp is the repeat count and the high word holds the scan
      // code and the key flags.
      CKeyboardEvent e(kEvKeyDown, (unsigned)wp, LOWORD(lp), HIWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_KEYUP: {
      CKeyboardEvent e(kEvKeyUp, (unsigned)wp, LOWORD(lp), HIWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_CHAR: {
      CKeyboardEvent e(kEvChar, (char)wp, LOWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_LBUTTONDOWN: mouse(kEvMouseDown, 1, lp, wp); return 0;
    case WM_LBUTTONUP: mouse(kEvMouseUp, 1, lp, wp); return 0;
    case WM_LBUTTONDBLCLK: mouse(kEvDblClick, 1, lp, wp); return 0;
    case WM_RBUTTONDOWN: mouse(kEvMouseDown, 2, lp, wp); return 0;
    case WM_RBUTTONUP: mouse(kEvMouseUp, 2, lp, wp); return 0;
    case WM_MOUSEMOVE: mouse(kEvMouseMove, 0, lp, wp); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint marks the window as painted; without the pair Windows would send WM_PAINT again
      // and again. The drawing itself is done afterwards by DrawAllRequesters.
      BeginPaint(wnd, &ps);
      EndPaint(wnd, &ps);
      DrawAllRequesters(nullptr, 1);
      return 0;
    }
    // Ends the message loop in main without destroying the window, so that the teardown there runs
    // first.
    case WM_CLOSE: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(wnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
      data = argv[++i];
    else
      args.push_back(argv[i]);
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: reqview [--data <folder>] <file.req> <number> [<popup number>...]\n");
    return 2;
  }
  // Set before the data folder is first asked for, just below.
  if (!data.empty()) setenv("RIDGEBACK_DATA_DIR", data.c_str(), 1);
  // The drive goes in as a number counted from A, so drive D is 3.
  if (platform::fileExists(platform::dataFolder())) GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", platform::dataFolder());
  for (int i = 1; i <= 20; ++i) g_rows.push_back("Row " + std::to_string(i));

  CreateMainWindow(nullptr, nullptr);
  // A window, stretched to its client area.
  iDrawType = 1;
  ShowWindow(hwndApp, SW_SHOW);
  vm_ResetDrawingState(pucOsbBuffer);
  // From here on the window's messages go to viewProc in place of the procedure the window was
  // created with.
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)viewProc);
  fSWCursorOn = 0;
  CRequester::init();

  CReqFile file;
  if (!file.xopen(args[0].c_str())) {
    std::fprintf(stderr, "%s: cannot be opened\n", args[0].c_str());
    return 1;
  }
  CRequester* head = file.Load(std::atoi(args[1].c_str()), nullptr);
  if (!head) {
    std::fprintf(stderr, "%s: no requester %s%s%s\n", args[0].c_str(), args[1].c_str(),
                 file.isDamaged() ? ": " : "", file.isDamaged() ? file.lastError() : "");
    return 1;
  }
  SetHeadRequester(head);
  prepare(head);
  // A popup number that does not load is passed over, while a missing head requester ends the
  // program.
  for (size_t i = 2; i < args.size(); ++i) {
    if (CRequester* p = file.Load(std::atoi(args[i].c_str()), nullptr)) {
      head->addRequester(p);
      prepare(p);
    }
  }
  DrawAllRequesters(nullptr, 1);
  cursorPoint(-1, -1);

  MSG msg;
  // GetMessageA gives 0 for the quit message and -1 for an error, and both must end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  CRequester::init();
  DeleteAllRequesters(nullptr);
  file.close();
  platform::shutdown();
  return 0;
}
