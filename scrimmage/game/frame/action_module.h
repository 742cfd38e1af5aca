// The action module's shell: its entry's body, the window procedure it
// installs on the main window, the frame step of the message loop, the
// command-line options, the start-up of its services and its two ways out
// (the module-exit message, or the exception of ExitModule and FatalExit
// from any depth), with the same release work on both.
#pragma once

#include <cstdint>
#include <string>

#include "win.h"

namespace sim {
class GameDriver;
}

// ShowSystemCursor (whether the Windows arrow shows over the client area)
// is the pointer's (pointer.h).
// The module's screen copy and its work block, taken at start and freed on
// the way out.
extern unsigned char* ScreenBuffer;
extern unsigned char* WorkBuffer;
constexpr int32_t kWorkBufferBytes = 100000;

// What the command line asks of the action game: "-l" anywhere (any case,
// '-' or '/') logs the play-by-play; "/C" with one digit ending the line
// sets the contact radius to the digit x 30, "/C" anywhere else sets it to
// 0; without "/C" the radius stays (contactRadius -1).
struct ActionCommandLine {
  bool playLog = false;
  int16_t contactRadius = -1;
};
ActionCommandLine ParseActionCmdLine(const char* line);

// QXMain's body: returns the next module.
int ActionMain();
LRESULT ActionWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// One pass of the frame loop's work: 0 when the program is inactive in an
// attended game (nothing runs), else 1. The first form runs the module's
// own game.
struct ActionGame;
int RunFrame();
int RunFrame(ActionGame& game);

// Leaves the module for next from any depth: the release work of the way
// out, then the module's exception. Never returns.
[[noreturn]] void ExitModule(int32_t next);
// The end of the program from any depth (next module 0); a message is
// written to standard output.
[[noreturn]] void FatalExit(const char* message);
// Video, sound and joysticks.
void StartModuleServices();

// The advice text of the fatal boxes.
extern const char kFatalAdvice[];
// The texts of the assertion box and of the system-error box.
std::string AssertBoxText(const char* file, int line, const char* extra);
std::string SystemErrorTitle(const char* message);
std::string SystemErrorText(const char* message);

// The game the module runs (null outside QXMain).
sim::GameDriver* ActionGameDriver();
