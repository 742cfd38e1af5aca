// The headless backend as tests see it: the virtual clock, the frames the
// program presented and the script that stands in for the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win.h"

namespace platform::headless {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // one palette index per pixel, rows top down
  std::vector<uint32_t> rgb;    // what the window shows, 0x00RRGGBB, the same rows
  RGBQUAD palette[256];
  uint64_t number = 0;    // how many pictures had been put on the window
  uint64_t presents = 0;  // how many times it was shown (once per pass of the loop)
};

// The picture the main window shows now; false when nothing was presented
// (or the backend keeps no 8-bit picture).
bool lastFrame(Frame* out);
bool writeFramePng(const Frame& f, const char* path);

// Script lines as in a RIDGEBACK_SCRIPT file, added at run time.
void addScriptLine(const std::string& line);
void clearScript();

// Virtual milliseconds since the start, the clock script times count on.
uint64_t nowMillis();
void advance(uint32_t ms);
// The time of day back at the fixed moment a run starts at, following the
// virtual clock from now on: what a program started now would read (for
// tests that start a module in their own process).
void restartTimeOfDay();

// The free space every disk reports from now on (a negative value: the
// query fails), and back to the disks' own.
void setFreeSpace(int64_t bytes);
void useRealFreeSpace();

// Headless runs only tell of the shell's look-ups and opens; with this on
// they run them as a desktop would (for tests of the shell calls).
void useRealShell(bool on);

// A dialog was shown (the dialog manager tells): the script's answers for
// it are pressed.
void dialogShown(HWND dialog, const std::string& templateName);

// The message boxes shown so far, as "caption: text".
const std::vector<std::string>& messageBoxes();

// The program begins (true) or ends (false) a wait on the other machine of
// a two-player link: a script with "linkwait hold" stands still meanwhile,
// the clock's reads in the wait move it by nothing and the wait lasts whole
// 17 ms ticks. Nothing on the other backends.
void noteLinkWait(bool waiting);

}  // namespace platform::headless
