// Golden frames for tests: a frame (8-bit pixels and its 256 colours) is
// compared with tests/golden/<name>.png. On a mismatch the frame drawn is
// written beside the build as golden/<name>.actual.png and the failure names
// both files. A missing golden file fails too; RIDGEBACK_UPDATE_GOLDEN=1
// writes (or rewrites) the golden files instead, to be checked by eye.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win.h"

namespace golden {

::testing::AssertionResult MatchesGolden(const char* name, int width, int height, const uint8_t* pixels,
                                         const RGBQUAD* palette);

// Bytes (a written file) compared with tests/golden/<name>, name with its
// extension; on a mismatch they are written as golden/<name>.actual and the
// first differing line is named.
::testing::AssertionResult MatchesGoldenFile(const char* name, const std::string& bytes);

// The picture the main window shows now (headless backend).
::testing::AssertionResult PresentedFrameMatches(const char* name);
// A frame the program captured into an 8-bit palette PNG (a script's "shot").
::testing::AssertionResult CapturedFrameMatches(const char* name, const std::string& pngPath);
// Such a frame read back: its size, pixels and 256 colours; empty when it
// reads, else why not.
std::string ReadCapturedFrame(const std::string& pngPath, int* width, int* height, std::vector<uint8_t>* pixels,
                              std::vector<RGBQUAD>* palette);

// Creates the program's main window, palette and 640 x 480 surface once per
// process, as the program's start-up does, and resets the drawing state
// onto the surface (module 1 unless the test sets sModule) and the static
// colours to the start-up's (an earlier test's action game palette does not
// stay). Inside
// InEachScreenMode it opens the screen in that mode.
void OpenTestScreen();

// Runs body twice: in a window, then in full screen, switched to the way a
// module's start switches (the palette and the surface are made again), and
// leaves the window mode after. body opens its screen itself (OpenTestScreen
// or the fixture's SetUp).
void InEachScreenMode(const std::function<void()>& body);

// Loads a fixed test palette into entries 10-245 (distinct hues, bright to
// dark in steps of 12, grey ramp 208-215) and realises it; the static
// colours stay. Golden pictures drawn with it are easy to read by eye.
void UseTestPalette();

// A plain top-level window other than the main one (for focus and
// foreground cases), of a class registered on first use.
HWND MakeOtherWindow(int x, int y, int w, int h);

}  // namespace golden
