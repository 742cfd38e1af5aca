// The league front end's frame: what a module holds for one stay (the run
// folder, the exit code), the window procedure that turns window messages
// into toolkit events, the running clock, and the frame pacing of screen
// loops with the music rotation. The front end, the statistics module and
// the fast simulation each link their own copy, so each starts from zero.
#pragma once

#include <cstdint>

#include "platform/win.h"

class FrameInput;
class QuickStart;

// Which module's build of the window procedure runs: the statistics module
// ignores WM_CLOSE, the fast simulation closes without an exit code, both
// follow minimising and display changes, and only the front end answers
// "QueryCancelAutoPlay", minds a link being set up and rotates the music.
enum class FrameModule { Concourse, Interlude, Hurryup };
void SetFrameModule(FrameModule module);
FrameModule CurrentFrameModule();

// The folder that was current when the module was entered; the front end's
// data file names are built on it.
extern char RunFolder[260];
// Left by the screens before they end the loop; the exit mapping reads it.
extern int32_t ModuleExitCode;
// The persisted quick-start set-up, read when the module starts.
extern QuickStart* QuickStartSetup;

LRESULT LeagueWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// The program's palette selected into the window and realised; the window is
// repainted when entries changed. Answers the number changed.
LRESULT RealizeAppPalette(HWND wnd);

// Milliseconds that only grow: the absolute differences of successive tick
// counts summed, so the wrap of the tick count does not show.
DWORD TickClock();

// Screen loops of their own call it once a pass: at most one frame per
// 66 ms (it sleeps out the rest), the music kept going, the page shown.
constexpr DWORD kFrameMs = 66;
void FrameTick(FrameInput& input);

// The background music's rotation over the five themes.
struct MusicCycle {
  uint8_t played[5];
  uint8_t count;     // themes that ran to their end in this cycle
  int16_t track;     // the theme to start (0 at load)
  DWORD lastFrame;   // TickClock of the last frame
};
extern MusicCycle FrameMusic;
// Draws the next theme into cycle.track: one not yet played in this cycle,
// Counts the theme that just ended; the cycle is cleared first when all
// five are marked or five have ended.
void MusicCycleNext(MusicCycle& cycle);
