/*
 * Runs a played game as one module of the host program, from starting its services to giving back
 * what it holds. ActionMain creates the game, opens the session, then alternates window messages
 * with RunFrame while NextModule stays -1. ExitModule and FatalExit leave from any depth by
 * throwing sim::ModuleExit, which ActionMain catches; a WM_QX_MODULE_EXIT message ends the loop
 * without a throw. Both ways end in releaseModule, which deletes the game the callbacks here
 * share.
 */
#include "action_module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "game_flow.h"
#include "game_settings.h"
#include "io/joystick.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "scrimmage/base/frame/memory.h"
#include "overlays.h"
#include "peer_exchange.h"
#include "pointer.h"
#include "pregame_screen.h"
#include "frontframe/screens.h"
#include "scrimmage/base/frame/random.h"
#include "screen_state.h"
#include "scrimmage/game/field/announcer.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/base/frame/shapes.h"
#include "kick_meter.h"
#include "team_panels.h"
#include "league/league.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

// The interface fonts and gadget set of the in-game kit (requester_kit.h,
// whose names meet the toolkit's here).
void UnloadRequesterArt();

// Allocated by ActionMain once the pre-game screen is up, and null outside that span.
unsigned char* ScreenBuffer = nullptr;
unsigned char* WorkBuffer = nullptr;

const char kFatalAdvice[] =
    "\n\nRidgeback '98 has unexpectedly quit.  At the top of the screen you should see an error message with what "
    "appears to be an MS-DOS filename followed by a number.  Please write down the filename and line-number for "
    "future reference should you need to contact technical support.\n\nPlease try re-running Ridgeback '98 to see "
    "if the problem occurs again.  If you continue to experience difficulties, consult the troubleshooting section "
    "of the Ridgeback '98 manual.\n\n";

namespace {

// Owned here rather than by ActionMain's stack, because the window procedure and the error
// handlers have to reach it. It is null before ActionMain creates it and after releaseModule, so
// users test it first.
ActionGame* game = nullptr;
bool servicesStarted = false;
bool released = false;
bool requesterFilesOpen = false;
HCURSOR arrow = nullptr;

// What a shown frame carries over the field: the clocks and the name of a
// recalled camera view.
void drawOverlays() {
  DrawClocks();
  DrawCameraViewName();
}

// The settings as the game leaves them, stored with "a.cfg".
void storeSettings() {
  if (!game) return;
  if (!game->driver.setup.Unattended()) TakeGameSettings(game->driver.setup, CurrentGameSettings());
  SaveGameSettings(game->driver.setup.mode, AMultiPlayer.IsActive() != 0);
}

// Called by stopServices and again by releaseModule; clearing the pointers makes the second call a
// no-op.
void freeBuffers() {
  std::free(ScreenBuffer);
  std::free(WorkBuffer);
  ScreenBuffer = WorkBuffer = nullptr;
}

// What both ways out give back: the buffers, the sound, the announcer, the
// game's plans, statistics and rosters, the link's callbacks and the host's
// blocks the game filled.
void releaseModule() {
  // One release per run: ActionMain clears the flag at its start, and a repeated call would
  // otherwise go through the teardown twice.
  if (released) return;
  released = true;
  if (CurrentUnattendedDisplayHooks().close) CurrentUnattendedDisplayHooks().close();
  SetKeyHook(nullptr);
  SetRemoteQuestion(nullptr);
  freeBuffers();
  if (servicesStarted) {
    GameSound.StopAll();
    ShutdownSound();
    GameAnnouncer.CloseAnnouncer();
    vm_reset();
  }
  servicesStarted = false;
  if (requesterFilesOpen) CloseRequesterFiles();
  requesterFilesOpen = false;
  CloseHelmetArchives();
  AMultiPlayer.SetChatAlertProc(nullptr);
  AMultiPlayer.SetMsgProc(nullptr);
  std::free(animData);
  std::free(ordData);
  animData = ordData = nullptr;
  lAnimDataSize = lOrdDataSize = 0;
  // The game is taken off the screen code and its presentation detached before the delete below,
  // so that neither is left with a pointer into a deleted game.
  ShowGame(nullptr);
  if (game) game->presentation.Attach(nullptr);
  // Reads the game's setup, so it has to stand before the delete. An unattended game skips this
  // release of drawing resources.
  if (game && !game->driver.setup.Unattended()) {
    SetCurrentModelSet(nullptr);
    FreeFieldTextures();
    FreeSurfaceArt();
    ReleaseAnims();
    FreeInterfaceShapes();
    FreeKickMeter();
  }
  CurrentFieldLook() = FieldLook();
  // The three interface fonts and the gadget set.
  UnloadRequesterArt();
  delete game;
  game = nullptr;
  // The rectangles' blocks go before the module does: nothing holds a queue
  // past this, and what the module's storage points to would be lost.
  FreeDirtyRects();
  ReleaseSceneObjects();
  League::DestroyPools();
  SetAssertHandler(nullptr);
  SetSystemErrorHandler(nullptr);
}

// The release work of ExitModule and FatalExit, before the exception.
void stopServices() {
  // Leaves servicesStarted set on purpose of order: releaseModule, which follows, still needs it
  // to reach ShutdownSound.
  freeBuffers();
  if (servicesStarted) {
    vm_reset();
    GameSound.StopAll();
    GameAnnouncer.CloseAnnouncer();
  }
}

[[noreturn]] void reportAssert(const char* file, int line, const char* extra) {
  vm_restore();
  const std::string text = AssertBoxText(file, line, extra);
  MyMessageBox(hwndApp, text.c_str(), "sim: assert failed:", MB_ICONHAND);
  FatalExit(nullptr);
}

[[noreturn]] void reportSystemError(const char* message) {
  vm_restore();
  const std::string title = SystemErrorTitle(message);
  const std::string text = SystemErrorText(message);
  MyMessageBox(hwndApp, text.c_str(), title.c_str(), MB_ICONHAND);
  FatalExit(nullptr);
}

// After the exception: the screen black when a game was shown, the host's
// palette kept after an unattended game, the next seed for a seeded run.
int leaveByException() {
  // The game's setup is consulted here, and NextModule copied, before releaseModule deletes the
  // game.
  if (game && !game->driver.setup.Unattended()) {
    vm_cls(0);
    vm_flip(0);
  }
  if (game && game->driver.setup.Unattended()) fResetThePalette = 0;
  if (GlueApp.ASeedIsSet()) GlueApp.SetSeed((int32_t)SimulationRandom.DrawCount());
  const int next = NextModule;
  releaseModule();
  return next;
}

}  // namespace

sim::GameDriver* ActionGameDriver() { return game ? &game->driver : nullptr; }

std::string AssertBoxText(const char* file, int line, const char* extra) {
  char name[80];
  std::snprintf(name, sizeof name, "%s", file ? file : "");
  std::string text(std::strlen(name) + std::strlen(kFatalAdvice) + 64 + (extra ? std::strlen(extra) : 0), '\0');
  const int n = std::snprintf(text.data(), text.size(), "%s:%d (%s)%s", name, line, extra ? extra : " ", kFatalAdvice);
  text.resize(n > 0 ? (size_t)n : 0);
  return text;
}

std::string SystemErrorTitle(const char* message) {
  // A long message is cut so that the title, prefix included, has at most 511 characters;
  // SystemErrorText inherits the cut as it builds on this title.
  char title[512];
  std::snprintf(title, sizeof title, "System Error: %s", message ? message : "");
  return title;
}

std::string SystemErrorText(const char* message) {
  const std::string title = SystemErrorTitle(message);
  return "*** " + title + " *** " + kFatalAdvice;
}

ActionCommandLine ParseActionCmdLine(const char* line) {
  ActionCommandLine o;
  if (!line) return o;
  // Matches anywhere in the line, even at the start of a longer word, so "/level" switches the
  // play log on too.
  for (const char* p = line; *p; ++p)
    if ((p[0] == '-' || p[0] == '/') && (p[1] == 'l' || p[1] == 'L')) o.playLog = true;
  // Only the first "/C" counts, in upper case. "/C3" at the end gives 3 * 30 = 90, while "/C12" or
  // "/C3 -l" gives 0; without "/C" the default stays. A line ending in "/C" fails the digit test
  // before c[3] is read.
  if (const char* c = std::strstr(line, "/C")) {
    // Only a digit closing the line is a radius (any other character would
    // give a negative one).
    const bool digit = c[2] >= '0' && c[2] <= '9' && c[3] == 0;
    o.contactRadius = (int16_t)(digit ? (c[2] - '0') * 30 : 0);
  }
  return o;
}

// Does not return: the throw unwinds to ActionMain, so callers need no code after it. Settings are
// stored first, while the game still exists, but not after practice.
void ExitModule(int32_t next) {
  if (game && !game->driver.setup.Practice()) storeSettings();
  stopServices();
  NextModule = next;
  throw sim::ModuleExit{next};
}

// Usable before a game exists, as storeSettings returns at once without one. The report handlers
// pass null because their message box has already told the player.
void FatalExit(const char* message) {
  storeSettings();
  stopServices();
  vm_restore();
  if (message) std::printf("%s\n", message);
  fFatalStop = 1;
  if (game) game->driver.setup.nextModule = 0;
  NextModule = 0;
  throw sim::ModuleExit{0};
}

void StartModuleServices() {
  if (!vm_init(257)) AssertFailed(__FILE__, __LINE__, "vm_init");
  // Set only after vm_init has been tried, so that an exit thrown by its failure does not shut
  // down sound and announcer that were never started.
  servicesStarted = true;
  int rate = 11;
  Settings.GetInt("Arcade", "Sound", 11, &rate);
  // Anything but 22 falls back to 11, so a setting of 44 plays at 11.
  GameSound.Init(rate == 22 ? 22 : 11);
  initJoy();
  OpenRequesterFiles();
  requesterFilesOpen = true;
}

int RunFrame() { return game ? RunFrame(*game) : 0; }

// A shown game stands still while the application is inactive: 0 comes back and no simulation tick
// is paced. An unattended game keeps running either way, with the camera updated but no frame
// drawn.
int RunFrame(ActionGame& played) {
  sim::GameDriver& g = played.driver;
  const bool unattended = g.setup.Unattended();
  if (fAppActive) {
    if (unattended) {
      UpdateCamera();
    } else {
      RefreshCursor();
      played.presentation.DrawFrame(drawOverlays);
    }
  } else {
    if (!unattended) return 0;
    UpdateCamera();
  }
  g.PaceSimulationTicks();
  return 1;
}

LRESULT ActionWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  GameSound.MessageStep();
  switch (msg) {
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (wp == 18) return 0;
      break;
    case WM_PAINT: {
      // BeginPaint also validates the window's update region; without it Windows would keep
      // sending WM_PAINT. The palette is realized before the page is shown, so that the colours
      // match.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (dc && hpalApp) {
        SelectPalette(dc, hpalApp, FALSE);
        RealizePalette(dc);
      }
      vm_setpage(vm_dstptr, 1);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      // Closing is turned into a key press for the game to handle. Returning 0 keeps the default
      // procedure from destroying the window.
      vm_setkey(27, 0);
      return 0;
    case WM_ACTIVATEAPP:
      // RunFrame reads this flag. Alone, the sound is suspended or resumed; in a linked game the
      // peer is told instead, unless he made the pause himself or the end-of-game message has
      // come.
      fAppActive = (int)wp;
      if (wp) {
        if (!AMultiPlayer.IsActive())
          GameSound.Resume();
        else if (!ScreenGame().pausedByPeer && !MultiPlayer::fReceivedEndOfGameMessage)
          SendResumeToPeer();
        if (iDrawType == 2) DDSetCooperative(1);
      } else {
        if (!AMultiPlayer.IsActive())
          GameSound.Suspend();
        else if (!ScreenGame().pausedByPeer && !MultiPlayer::fReceivedEndOfGameMessage)
          SendPauseToPeer(0);
        if (iDrawType == 2) DDSetCooperative(0);
      }
      return 0;
    case WM_DISPLAYCHANGE:
      Main_OnDisplayChange((int)wp, (DWORD)lp);
      break;
    case WM_NCMOUSEMOVE:
      Main_OnNCMouseMove(wnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (UINT)wp);
      return 0;
    case WM_KEYDOWN:
      vm_setkey((int)wp, (int)HIWORD(lp));
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, hence the mask. Swallowing these two
      // keeps the screen saver and the keyboard menu from breaking into the game.
      if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_MOUSEMOVE:
      // ShowCursor moves a counter rather than setting a state, so it is called only on a change;
      // a call per mouse move would run the counter away.
      if (ShowSystemCursor != (fCursorOn != 0)) {
        ShowCursor(ShowSystemCursor ? TRUE : FALSE);
        fCursorOn = ShowSystemCursor ? 1 : 0;
      }
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      if (mouse_x >= 0 && mouse_x < 640 && mouse_y >= 0 && mouse_y < 480) {
        if (!arrow) arrow = LoadCursorA(nullptr, IDC_ARROW);
        if (GetCursor() != arrow) SetCursor(arrow);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Translated first, so that the queued event carries the place of this click and not of the
      // last move.
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      mouse_button1 = 1;
      PushMouseEvent(mouse_x, mouse_y, 1, 0, msg == WM_LBUTTONDBLCLK ? 1 : 0);
      return 0;
    case WM_LBUTTONUP:
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      mouse_button1 = 0;
      PushMouseEvent(mouse_x, mouse_y, 0, 0, 0);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      // The right button only sets its flag; unlike the left one it queues no event.
      mouse_button2 = 1;
      return 0;
    case WM_RBUTTONUP:
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      mouse_button2 = 0;
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: {
      // Our own realization sends this message back to us; answering it would realize again
      // without end.
      if (msg == WM_PALETTECHANGED && (HWND)wp == wnd) return 0;
      HDC dc = GetDC(wnd);
      UINT changed = 0;
      if (dc && hpalApp) {
        SelectPalette(dc, hpalApp, FALSE);
        changed = RealizePalette(dc);
      }
      if (dc) ReleaseDC(wnd, dc);
      if (changed) InvalidateRect(wnd, nullptr, TRUE);
      return (LRESULT)changed;
    }
    case WM_QX_MODULE_EXIT:
      // ActionMain tests for the same message right after dispatching it and then returns its
      // wParam.
      NextModule = (int32_t)wp;
      return 0;
    case WM_QX_PRACTICE:
      vm_setkey(27, 0);
      SetFocus(hwndApp);
      return 0;
    default:
      break;
  }
  return ibDefWindowProc(wnd, msg, wp, lp);
}

namespace {

// A chat line came in.
void OnChatAlert() { GameSound.Play(150, 1, 5); }

// What the link runs while it waits: messages pumped while the other player
// is there; a lost connection told, and the front end next.
void OnLinkMessage() {
  // A link that was never initialized counts as connected, so ConnectionLost runs only for a real
  // link whose other player is gone. A link that is over but connected leaves without that notice.
  const bool connected = !AMultiPlayer.IsInitialized() || AMultiPlayer.IsOtherPlayerStillConnected();
  if (!AMultiPlayer.IsOver() && connected) {
    WaitForMessageQueueToEmpty(0);
    return;
  }
  if (!connected) AMultiPlayer.ConnectionLost();
  GlueApp.SetExitFlag(0);
  ExitModule(1);
}

}  // namespace

int ActionMain() {
  // These statics outlive a run of the module, so they are reset each time; a released left true
  // would turn the next releaseModule into a no-op.
  released = false;
  requesterFilesOpen = false;
  servicesStarted = false;
  NextModule = -1;
  ShowSystemCursor = false;
  SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)ActionWndProc);
  // Installed before StartModuleServices, so that a failure in there is already reported through
  // these handlers.
  SetAssertHandler(reportAssert);
  SetSystemErrorHandler(reportSystemError);
  if (AMultiPlayer.IsActive()) {
    AMultiPlayer.SetChatAlertProc(OnChatAlert);
    AMultiPlayer.SetMsgProc(OnLinkMessage);
    AMultiPlayer.SetEndOfGameCallback(nullptr);
    // The remote side answers a question when the link says it waits for
    // one (its word alternates as a computer's does).
    SetRemoteQuestion([] { return AMultiPlayer.IsActive() && AMultiPlayer.NeedQuestionAnswer(); });
  }
  game = new ActionGame();
  try {
    StartModuleServices();
    std::string error;
    // A damaged game.in is left as it is.
    if (!StartGame(*game, GlueApp.GetSeed(), GlueApp.GetCmdLine(), &error)) LeaveUnplayed(error);
    // Taken before the screen is put up, so the time spent on it and on the buffers counts toward
    // the wait: after 1 second of work, 4 of the 5 remain.
    const DWORD shownAt = GetTickCount();
    const bool preGame = ShowPreGameScreen(game->in) != nullptr;
    ScreenBuffer = (unsigned char*)std::calloc(1, (size_t)vm_getsize(vm_width, vm_height));
    WorkBuffer = (unsigned char*)std::calloc(1, kWorkBufferBytes);
    // The pre-game screen stays at least five seconds.
    if (preGame) WaitSince(shownAt, kPreGameScreenMs);
    if (!BeginSession(*game, &error)) LeaveUnplayed(error);
    // Pacing starts from now, after the loading and the pre-game wait, and only if nothing has
    // asked to leave yet.
    if (NextModule == -1) game->driver.pace.dueTime = (int32_t)GetTickCount();
    MSG msg{};
    for (;;) {
      if (NextModule != -1) ExitModule(0);
      // Does not block, and takes at most one message per turn, so frames go on whether or not
      // messages arrive.
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == WM_QX_MODULE_EXIT) break;
      }
      RunFrame();
      if (AMultiPlayer.IsActive())
        AMultiPlayer.LookForMessages();
      else if (AMultiPlayer.IsOver())
        ExitModule(1);
    }
    // The message's way out gives back what the exception's does.
    const int next = (int)msg.wParam;
    stopServices();
    releaseModule();
    return next;
  } catch (const sim::ModuleExit&) {
    return leaveByException();
  }
}
