// The editor's entry: the start-up, the main screen, the message loop with
// its idle step, the window procedure over the main window, and the way
// back to the chain.
#include <cstdio>
#include <cstring>

#include "draw_play.h"
#include "editor.h"
#include "editor_menu.h"
#include "profile_editor.h"
#include "logic_menus.h"
#include "logic_panel.h"
#include "mouse_modes.h"
#include "plan_screen.h"
#include "editor_mouse.h"
#include "frontframe/frame.h"
#include "frontframe/frame_input.h"
#include "frontframe/screens.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "platform/idle.h"
#include "plays/editor_hooks.h"
#include "plays/game_plan.h"
#include "plays/play.h"
#include "plays/stock_library.h"
#include "practice.h"
#include "sound/music.h"
#include "sound/waves.h"
#include "ui/requester.h"
#include "vm/screen.h"
#include "vm/vm.h"

// Starts the play editor, runs it until a message ends it, and tells the caller what comes next.
// EditorMain points the main window at EditorWndProc, installs the hooks, brings up data and
// screens, then repeats EditorLoopPass until that returns false. The last message stays in the
// loop's MSG, and NextModuleFor turns it into the return value. The window procedure ends the loop
// indirectly: the exit dialog shuts the editor down and posts WM_QUIT or kMsgLeave, which a later
// pass picks up.
int32_t editorMode;
int32_t chainShown;
LogicBox* currentBox;
bool firstIdleDone;
DWORD firstIdleDeadline;
HCURSOR sizeAllCursor;
RECT savedClip;
bool clipSaved;
bool noPlayers;
PALETTEENTRY EditorPaletteCopy[256];

namespace {

constexpr UINT kOwnerDrawnItem = 131;
constexpr COLORREF kOwnerDrawnText = 0x98;

void noteBox(const char* text, const char* title) { EditorMessageBox(text, title, MB_OK | MB_ICONINFORMATION); }

}  // namespace

void InstallEditorServices() {
  EditorHooks hooks;
  hooks.assertFailed = EditorAssertFailedHook;
  hooks.messageOk = MessageOkDialog;
  SetEditorHooks(hooks);
  SetStockNoteBox(noteBox);
}

void InitEditorSound() { InitModuleSounds(); }

void EditorIdle() {
  doMouseOverAppCheck();
  // Music is told to play while the application has the focus and music is both present and
  // enabled; once fExitting is set, DoMusic is not called at all.
  if (!fExitting) Music::DoMusic(fFocus && AMusic && AMusic->GetEnable() ? 1 : 0);
}

// The result tells the caller where to go: kMsgLeave gives 0, kMsgPractice gives 3, and anything
// else, WM_QUIT included, gives 1, the same value EditorMain returns when the start-up fails.
int NextModuleFor(UINT last) {
  if (last == kMsgLeave) return 0;
  if (last == kMsgPractice) return 3;
  return 1;
}

bool EditorLoopPass(MSG* msg) {
  // PeekMessageA reports WM_QUIT like any other message, unlike GetMessageA, so the test below has
  // to look for it by number. The ending messages are dispatched first, and a pass that ends the
  // loop skips the idle work.
  bool taken = PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE) != 0;
  if (taken) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    if (msg->message == WM_QUIT || msg->message == kMsgLeave || msg->message == kMsgPractice) return false;
  } else {
    // Nothing came: wait for it rather than turn round on a core.
    platform::WaitForInput(platform::kIdleWaitMs);
  }
  // Runs once, on the first completed pass more than 100 ms after EditorMain set the deadline,
  // whether or not a message came.
  if (!firstIdleDone && GetTickCount() > firstIdleDeadline) {
    firstIdleDone = true;
    RunFirstIdleStep();
  }
  EditorIdle();
  return true;
}

int EditorMain() {
  firstIdleDone = false;
  InitCommonControls();
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)EditorWndProc);
  sizeAllCursor = LoadCursorA(nullptr, IDC_SIZEALL);
  chainShown = 15;
  CurrentPhase = 1;
  noPlayers = false;
  InstallEditorServices();
  InstallLogicEditing();
  InstallProfileEditors();

  if (EditorStartup() != 0) return 1;
  if (noPlayers) {
    EditorMessageBox(kNoPlayersText, "Play Editor Error", MB_OK | MB_ICONEXCLAMATION);
    EditorShutdown(kReasonReturn);
    return 1;
  }
  // A practice run's current play stays current.
  if (OffensePlay->playerCount > 0 && !(ActivePlay && ActivePlay->playerCount > 0)) ActivePlay = OffensePlay;
  editorMode = 0;
  LoadEditorMenu();
  UpdateEditorMenu();

  OpenRequesterFiles();
  InitEditorSound();
  if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
  BuildMainScreen();
  CheckViewMenuItems();
  if (ResumedFieldScroll() >= 0) {
    Field.scroll = ResumedFieldScroll();
    ShowFieldView();
  }
  UpdateFieldRect();
  if (ActivePlay && ActivePlay->playerCount > 0) {
    ShowPlayerNames(ActivePlay);
    ShowLoadedNames();
  }

  firstIdleDeadline = GetTickCount() + 100;
  MSG msg{};
  while (EditorLoopPass(&msg)) {
  }

  CloseRequesterFiles();
  MainRequester = FieldRequester = nullptr;
  FinalSound();
  DestroyEditorWindows();
  RemoveEditorMenu();
  return NextModuleFor(msg.message);
}

void EditorExitDialog(WPARAM wParam) {
  // WM_CLOSE's wParam picks the route. Escape posts it with 1: after a yes, PostQuitMessage ends
  // the loop and EditorMain returns 1. The window's own close button sends 0: kMsgLeave is posted
  // and EditorMain returns 0.
  const bool leaving = wParam == 1;
  const int answer = MessageDialog(leaving ? "Do you want to exit?" : "Are you sure you wish to quit Ridgeback '98?",
                                   "Yes\0No\0", 0, 1);
  if (answer != 1) return;
  if (SaveChangesPrompt(true) == 0) return;
  if (leaving) {
    EditorShutdown(kReasonReturn);
    PostQuitMessage(0);
  } else {
    EditorShutdown(kReasonQuit);
    PostMessageA(hwndApp, kMsgLeave, 0, 0);
  }
}

void EditorPaint(HWND wnd) {
  RECT update;
  if (!GetUpdateRect(wnd, &update, FALSE)) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  if (dc && hpalApp) {
    SelectPalette(dc, hpalApp, TRUE);
    RealizePalette(dc);
  }
  MoveDraggedPlayer();
  vm_setpage(vm_dstptr, 1);
  MoveBand();
  drawCursor(-1, -1);
  EndPaint(wnd, &ps);
  // The flag drops before the box opens, since a message box runs its own message loop and a
  // repaint during it would otherwise open a second one. EndPaint comes first so that the box is
  // not shown in the middle of a paint.
  if (OldStockNotice) {
    OldStockNotice = false;
    EditorMessageBox(kOldStockNoticeText, "Note", MB_OK | MB_ICONINFORMATION);
  }
}

void EditorKeyDown(WPARAM key, LPARAM flags) {
  vm_setkey((int)key, (int)HIWORD(flags));
  // The plan screen's keys; the screens over it (Quick Plan's numbers) get
  // theirs from the toolkit below.
  if (key != VK_ESCAPE && IsPlanEditorOpen()) {
    // Escape is kept out of this branch so that it reaches the switch below even with the plan
    // screen open.
    PlanScreenKey((int)key);
    CKeyboardEvent e(kEvKeyDown, (unsigned)key, (int)LOWORD(flags), (unsigned)HIWORD(flags));
    e.Handle();
    return;
  }
  switch (key) {
    case VK_ESCAPE:
      if (!CancelPendingMode()) PostMessageA(hwndApp, WM_CLOSE, 1, 0);
      break;
    case VK_HOME:
      ResetFieldView();
      DrawAllRequesters(GetHeadRequester(), 0);
      break;
    default:
      LogicPanelKey((unsigned)key);
      break;
  }
  CKeyboardEvent e(kEvKeyDown, (unsigned)key, (int)LOWORD(flags), (unsigned)HIWORD(flags));
  e.Handle();
}

LRESULT EditorWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // A bare Alt press stops here and does not reach the default procedure, which would put the
      // keyboard into the menu; other Alt combinations break out to it.
      if (wp == VK_MENU) return 0;
      break;
    case WM_PAINT:
      EditorPaint(wnd);
      return 0;
    case WM_SIZE:
      return 0;
    case WM_SETFOCUS:
      fAppActive = 1;
      // ShowCursor counts its calls, so fCursorOn guards both focus cases: an unmatched call would
      // leave the count off by one and the pointer hidden or shown at the wrong time.
      if (fCursorOn) {
        ShowCursor(FALSE);
        fCursorOn = 0;
      }
      if (clipSaved) {
        ClipCursor(&savedClip);
        clipSaved = false;
      }
      return 0;
    case WM_KILLFOCUS:
      if (!fCursorOn) {
        ShowCursor(TRUE);
        fCursorOn = 1;
      }
      // The clip rectangle is remembered and then lifted so that the mouse is free in other
      // windows; WM_SETFOCUS puts it back once.
      GetClipCursor(&savedClip);
      ClipCursor(nullptr);
      clipSaved = true;
      return 0;
    case WM_CLOSE:
      EditorExitDialog(wp);
      return 0;
    case WM_ACTIVATEAPP:
      fAppActive = (int)wp;
      return 0;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (!d || d->itemID != kOwnerDrawnItem) break;
      FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_MENU));
      const char* text = reinterpret_cast<const char*>(d->itemData);
      SetTextColor(d->hDC, kOwnerDrawnText);
      SetBkMode(d->hDC, OPAQUE);
      if (text) TextOutA(d->hDC, d->rcItem.left, d->rcItem.top, text, (int)std::strlen(text));
      return 1;
    }
    case WM_COMMAND:
      EditorCommand(LOWORD(wp));
      return 0;
    case WM_INITMENU:
      // Plays loaded by the on-screen menus come by no command: the menu
      // is brought up to date as it opens.
      UpdateEditorMenu();
      return 0;
    case WM_NCMOUSEMOVE:
      Main_OnNCMouseMove(wnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (UINT)wp);
      return 0;
    case WM_KEYDOWN:
      EditorKeyDown(wp, lp);
      return 0;
    case WM_CHAR: {
      CKeyboardEvent e(kEvChar, (char)wp, (int)LOWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_MOUSEMOVE:
      EditorMouseMove(wnd, wp, lp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      EditorMouseDown(wnd, msg, wp, lp);
      return 0;
    case WM_LBUTTONUP:
      EditorMouseUp(wnd, wp, lp);
      return 0;
    case WM_RBUTTONDOWN:
      EditorRightDown(wnd, wp, lp);
      return 0;
    case WM_RBUTTONUP:
      EditorRightUp(wnd, wp, lp);
      return 0;
    case WM_QUERYNEWPALETTE:
      return RealizeAppPalette(wnd);
    case WM_PALETTECHANGED:
      // Realizing a palette can send this message round again, so the window ignores the change it
      // caused itself.
      if ((HWND)wp != wnd) RealizeAppPalette(wnd);
      return 0;
    case kMsgSecondCopy:
      TakeControl();
      break;
    default:
      break;
  }
  return ibDefWindowProc(wnd, msg, wp, lp);
}
