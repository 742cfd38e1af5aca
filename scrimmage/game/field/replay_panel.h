// The strip of video-recorder buttons shown over the field while a replay
// plays: "vcr.box" (region 0 the panel, 1-12 the buttons) drawn with
// "vcr.shp" (0 the panel, n the lit button n), worked with the pointer, the
// keys and the joystick. Buttons: 1 leave, 2 tapes, 3 camera mode, 4 camera
// steering (a toggle), 5 to the first frame, 6 fast backward, 7 backward,
// 8 pause (a toggle), 9 play, 10 fast forward, 11 to the last frame, 12 slow
// motion (a toggle). While steering is on the camera screen shares the
// screen and takes the input the panel does not.
#pragma once

#include <cstdint>

struct BoxLayout;
class ShapeTable;

constexpr int kPanelButtons = 12;
constexpr int kPanelRedraw = 16;
constexpr int kWavePanelClick = 192;

// The camera screen as the replay uses it (set by the camera screen's own
// code; without it steering moves the camera by its own update only).
// frame answers 0 nothing, 1 redraw, 2 back to the panel, 3 redraw and
// handle the next pass first, 4 leave steering.
struct ReplayCameraScreen {
  void (*open)() = nullptr;
  int (*frame)() = nullptr;
  void (*close)() = nullptr;
};
void SetReplayCameraScreen(const ReplayCameraScreen& screen);

struct ReplayPanel {
  bool steering = false;
  bool paused = false;
  bool slow = false;
  int highlighted = 9;
  bool lit = true;
  bool shown = true;
  // The camera screen has the controls (after "down" while steering).
  bool cameraHasInput = false;
  bool cameraFirst = false;
  BoxLayout* layout = nullptr;
  ShapeTable* shapes = nullptr;
};
ReplayPanel& TheReplayPanel();

void OpenReplayPanel();
void CloseReplayPanel();
// The button pressed in this pass (0 none, 16 redraw).
int ReadReplayPanel();
void DrawReplayPanel();
// The press handler of the buttons (the box module's kind 1).
int ReplayPanelPress(int flags);
// The panel's rectangle on the screen.
bool PointInReplayPanel(int x, int y);
