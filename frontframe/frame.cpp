/*
 * Handles the window's messages and paces the screen loops. LeagueWndProc turns key and mouse
 * messages into toolkit events whose Handle() passes them on, and routes focus, size and display
 * changes through focusGained and focusLost. Those two keep fFocus, which playMusic reads on the
 * front end's frames, so losing the focus stops the music and regaining it lets the next frame
 * start it again. The module set by SetFrameModule decides which of these steps apply, so it has
 * to be set before messages arrive.
 */
#include "frame.h"

#include <cstdlib>
#include <cstring>

#include "frame_input.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/random.h"
#include "platform/joystick.h"
#include "io/joystick.h"
#include "sound/music.h"
#include "twoplayer/multiplayer.h"
#include "ui/requester.h"
#include "vm/screen.h"
#include "vm/vm.h"

char RunFolder[260];
int32_t ModuleExitCode;
QuickStart* QuickStartSetup;
MusicCycle FrameMusic;

// Without a device context nothing is realised and the answer is 0. The repaint is requested after
// the context is released, and only for a non-zero count, so an unchanged palette causes no extra
// painting.
LRESULT RealizeAppPalette(HWND wnd) {
  HDC dc = GetDC(wnd);
  UINT changed = 0;
  if (dc) {
    if (hpalApp) SelectPalette(dc, hpalApp, FALSE);
    changed = RealizePalette(dc);
    ReleaseDC(wnd, dc);
  }
  if (changed) InvalidateRect(wnd, nullptr, TRUE);
  return (LRESULT)changed;
}

namespace {

FrameModule frameModule = FrameModule::Concourse;
DWORD lastTick;
DWORD runningTotal;
bool minimised;

bool concourse() { return frameModule == FrameModule::Concourse; }
// Only the front end holds back while the link's set-up dialogs run.
bool settingUp() { return concourse() && AMultiPlayer.IsSettingUp(); }

// While the link is being set up fFocus stays 0, so another call is needed afterwards to take the
// focus. The statistics module tells the CD player first and waits half a second before the flag
// is raised.
void focusGained() {
  if (fFocus) return;
  if (settingUp()) return;
  if (frameModule == FrameModule::Interlude) {
    playCD::setFocus();
    Sleep(500);
  }
  fFocus = 1;
  if (iDrawType == QX_DRAW_DIRECTDRAW) DDSetCooperative(1);
}

// Unlike focusGained, this clears the flag and drops the track even during the link's set-up; just
// the DirectDraw level is then left alone. Setting trackPlaying to null matters, since playMusic
// takes a null track as one to start, not as one that ended.
void focusLost() {
  if (!fFocus) return;
  fFocus = 0;
  delete trackPlaying;
  trackPlaying = nullptr;
  if (frameModule == FrameModule::Interlude) playCD::killFocus();
  if (!settingUp() && iDrawType == QX_DRAW_DIRECTDRAW) DDSetCooperative(0);
}

LRESULT paletteRealized(HWND wnd) {
  const LRESULT changed = RealizeAppPalette(wnd);
  PuntPaletteRealize(wnd);
  return changed;
}

void mouseEvent(HWND wnd, int type, int button, LPARAM lp, WPARAM keys) {
  // The translation has to come first: it sets mouse_x and mouse_y, from which the event is built.
  TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  CMouseEvent e(type, wnd, button, mouse_x, mouse_y, (unsigned)keys);
  e.Handle();
}

void playMusic() {
  if (!fFocus || !AMusic || !AMusic->GetEnable()) {
    delete trackPlaying;
    trackPlaying = nullptr;
    return;
  }
  // A paused theme is resumed before stillPlaying() is asked whether it has ended.
  if (trackPlaying && trackPlaying->checkPause()) trackPlaying->resume();
  // A new theme is drawn only when the last one ended: a theme taken away
  // (the focus lost) starts again. The draw comes from the league's
  // generator, whose count seeds a two-player game, and the focus goes
  // with the link's wait popups, which show by how long a wait takes.
  if (trackPlaying && !playCD::stillPlaying()) {
    MusicCycleNext(FrameMusic);
    delete trackPlaying;
    trackPlaying = nullptr;
  }
  // This runs both at the first start and after a draw. If playTrack gives null, the next frame
  // tries the same theme again.
  if (!trackPlaying) {
    trackPlaying = playCD::playTrack(FrameMusic.track, GlueApp.GetCD());
  }
}

}  // namespace

void SetFrameModule(FrameModule module) { frameModule = module; }
FrameModule CurrentFrameModule() { return frameModule; }

DWORD TickClock() {
  DWORD now = GetTickCount();
  // The signed difference carries the sum over the wrap: from 0xFFFFFFF0 to 0x10 it is 32, not a
  // huge step back. A negative difference is negated in 64 bits because the lowest int32_t has no
  // positive counterpart.
  int32_t d = (int32_t)(now - lastTick);
  runningTotal += (DWORD)(d < 0 ? -(int64_t)d : d);
  lastTick = now;
  return runningTotal;
}

// Theme 0 plays first without being marked, so from a zeroed cycle the first four calls mark four
// different themes, theme 0 possibly among them. The fifth call brings the count to 5, clears the
// marks and draws from all five. Clearing before the draw also guarantees a free theme, without
// which the loop below would never end. Each rejected draw still advances the league's generator.
void MusicCycleNext(MusicCycle& m) {
  ++m.count;
  bool all = true;
  for (uint8_t p : m.played) all = all && p;
  if (all || m.count >= 5) {
    std::memset(m.played, 0, sizeof m.played);
    m.count = 0;
  }
  do m.track = (int16_t)RandomRange(0, 4);
  while (m.played[m.track]);
  m.played[m.track] = 1;
}

void FrameTick(FrameInput&) {
  DWORD now = TickClock();
  // With the last frame at 1000 and the clock at 1040 this sleeps 26 ms. If the clock then reads
  // exactly 1066, the strict test below returns without a frame, and a later pass shows it.
  // Callers must therefore keep looping and not count calls as frames.
  if (now - FrameMusic.lastFrame < kFrameMs) {
    Sleep(kFrameMs - (now - FrameMusic.lastFrame));
    now = TickClock();
  }
  if (now - FrameMusic.lastFrame <= kFrameMs) return;
  FrameMusic.lastFrame = now;
  if (concourse()) playMusic();
  vm_setpage(vm_dstptr, 0);
  POINT p;
  if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

// A case that returns has dealt with the message; one that breaks hands it on to ibDefWindowProc
// as well.
LRESULT LeagueWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The message number is registered at run time, so it cannot be a case label. The test for zero
  // keeps message 0 from matching while nothing is registered.
  if (concourse() && uiAutoRunMsg && msg == uiAutoRunMsg) return 1;
  switch (msg) {
    case WM_PAINT: {
      // BeginPaint and EndPaint must run even without a palette, as they validate the window;
      // otherwise WM_PAINT would keep coming. The palette is selected as a background one and
      // realised before the page is shown.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (dc && hpalApp) {
        SelectPalette(dc, hpalApp, TRUE);
        RealizePalette(dc);
      }
      vm_setpage(vm_dstptr, 1);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      focusGained();
      return 0;
    case WM_KILLFOCUS:
      focusLost();
      return 0;
    case WM_SIZE:
      if (concourse()) break;
      // 1 is a minimise and 0 a restore, but 0 also arrives with ordinary size changes. The
      // minimised flag lets only a restore that follows a minimise take the focus back.
      if (wp == 1) {
        focusLost();
        minimised = true;
      } else if (wp == 0 && minimised) {
        focusGained();
        minimised = false;
      }
      return 0;
    case WM_DISPLAYCHANGE:
      if (concourse()) break;
      // Dropping the focus first makes focusGained run in full afterwards; with fFocus still set
      // it would return at once.
      focusLost();
      Main_OnDisplayChange((int)wp, (DWORD)lp);
      focusGained();
      break;
    case WM_CLOSE:
      if (frameModule == FrameModule::Interlude) return 0;
      // Returning 0 in every case keeps the default procedure from destroying the window. The
      // set-up test comes first so that no question appears during the link's set-up.
      if (!settingUp() && AskExit()) {
        if (concourse()) ModuleExitCode = 0;
        DoExit();
      }
      return 0;
    case WM_ACTIVATEAPP:
      if (settingUp()) return 0;
      fAppActive = (int)wp;
      if (wp && iDrawType == QX_DRAW_DIRECTDRAW) DDSetCooperative(1);
      return 0;
    case WM_SETCURSOR:
      return 1;
    case WM_NCMOUSEMOVE:
      Main_OnNCMouseMove(wnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (UINT)wp);
      return 0;
    case WM_KEYDOWN: {
      // The key ring feeds the message pages' key wait; F1 opens help once,
      // through the toolkit's global keys.
      if (wp != VK_F1) vm_setkey((int)wp, (int)HIWORD(lp));
      CKeyboardEvent e(kEvKeyDown, (unsigned)wp, (int)LOWORD(lp), (unsigned)HIWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_KEYUP:
      if (wp == VK_SHIFT) vm_setkey((int)wp, (int)HIWORD(lp));
      return 0;
    case WM_CHAR: {
      CKeyboardEvent e(kEvChar, (char)wp, (int)LOWORD(lp));
      e.Handle();
      return 0;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF103 still
      // matches SC_KEYMENU, 0xF100.
      if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_MOUSEMOVE:
      mouseEvent(wnd, kEvMouseMove, 0, lp, wp);
      if (fCursorOn && !settingUp()) {
        ShowCursor(FALSE);
        fCursorOn = 0;
      }
      return 0;
    // The second press of a double click arrives in place of a button-down message, so both must
    // set the held flag.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      sWinMouseL = 1;
      mouseEvent(wnd, msg == WM_LBUTTONDOWN ? kEvMouseDown : kEvDblClick, 1, lp, wp);
      return 0;
    case WM_LBUTTONUP:
      sWinMouseL = 0;
      mouseEvent(wnd, kEvMouseUp, 1, lp, wp);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A right press updates the position and the flag but sends the toolkit no event; the
      // release does send one.
      TranslateMouseCoords(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      sWinMouseR = 1;
      return 0;
    case WM_RBUTTONUP:
      sWinMouseR = 0;
      mouseEvent(wnd, kEvMouseUp, 2, lp, wp);
      return 0;
    case WM_QUERYNEWPALETTE:
      return paletteRealized(wnd);
    case WM_PALETTECHANGED:
      // Realising in answer to the window's own change would set off the same message again.
      if ((HWND)wp != wnd) paletteRealized(wnd);
      return 0;
    case MM_JOY1MOVE:
    case MM_JOY2MOVE:
      translateJoyDir(msg == MM_JOY1MOVE ? 0 : 1, (int32_t)LOWORD(lp), (int32_t)HIWORD(lp), nullptr, nullptr);
      break;
    case WM_QX_SECOND_COPY:
      TakeControl();
      return 0;
    case WM_QX_PRACTICE:
      if (MyMessageBox(wnd, "Are you sure you wish to disconnect?", "Pigskin '97 MultiPlayer",
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        AMultiPlayer.StopTheGame();
        AMultiPlayer.Finalize();
      }
      return 0;
  }
  return ibDefWindowProc(wnd, msg, wp, lp);
}
