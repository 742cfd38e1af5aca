// The camera screen: a panel over the live field with the camera's mode and
// target as two pop-up lists, four pads that move, zoom, raise and turn the
// camera, a button to the ten view slots, the player list of "Isolation"
// and the keys that reset the view. The game stands still while it is
// open; the field is drawn through the camera after every change.
#pragma once

#include <cstdint>

#include "scrimmage/game/field/field_camera.h"

struct BoxLayout;
namespace sim {
class GameDriver;
}

constexpr int kCamsShapes = 11;
constexpr int kCamsRegions = 16;
constexpr int kCamsassRegions = 12;
constexpr int kPlistRegions = 23;

// Regions of "cams.box".
constexpr int kCamsPanel = 0;
constexpr int kCamsMovePad = 2, kCamsZoomPad = 3, kCamsHeightPad = 4, kCamsTurnPad = 5;
constexpr int kCamsModeLabel = 13, kCamsTargetLabel = 14, kCamsSlotButton = 15;

// Directions a pad takes (the control word's bits).
constexpr uint8_t kPadAll = 0x0F;
constexpr uint8_t kPadLeftRight = 0x0C;
constexpr uint8_t kPadOff = 0;

struct CameraPads {
  uint8_t mask[4] = {};  // move, zoom, height, turn
  bool slotButton = true;
};
// What the mode (and its target) leaves on.
CameraPads CameraPadsFor(const CameraSettings& s);

// The pads' adjustment state: the direction, the acting pad (2-5) and the
// growing step.
struct CameraAdjustment {
  int dx = 0, dy = 0;
  int pad = kCamsTurnPad;
  int32_t v = 0;
};
CameraAdjustment& CameraScreenAdjustment();
// One step of the camera's settings by the adjustment (every camera update
// while the screen is open).
void AdjustCameraSettings(FieldCamera& cam);

// Answers of a frame.
constexpr int kCameraNothing = 0;
constexpr int kCameraRedraw = 1;
constexpr int kCameraBackToPanel = 2;
constexpr int kCameraPlayerList = 3;
constexpr int kCameraClose = 4;
constexpr int kCameraGameSettings = 5;    // F7
constexpr int kCameraDetailOptions = 6;   // F3

// Takes the pointers the caller shows, or shows them; missing art is fatal.
void OpenCameraScreen(bool pointersShown);
bool CameraScreenIsOpen();
// The area of the panel (region 0, moved by the replay panel).
BoxLayout* CameraScreenLayout();
// One frame during play (0, 1, 4, 5 or 6) and from the replay panel (0-4;
// the pads only while the pointer is inside x 9-440, y 36-88).
int CameraScreenFrame();
int ReplayCameraScreenFrame();
// The panel drawn whole into the drawing buffer (after the field).
void DrawCameraScreen();
void CloseCameraScreen(bool keepPointers);

// "plist.box": the player chosen for "Isolation"; false when cancelled.
bool ShowPlayerList();
// "camsass.box": the slot the current view went into (0-9), -1 cancelled.
int ShowViewSlots();
// The name a view slot shows: "%s" or "%s - %s"; empty for an empty slot.
void ViewSlotName(int slot, char* out, int size);

// The replay's hooks: the camera screen under its control panel (region 0
// 26 pixels lower; "Isolation" opens the player list) and the tape dialog.
void ConnectReplayScreens();

// F9 during play: the screen over the live field until Esc or F9 (4), F7
// (5: the game settings queued) or F3 (6: the detail options); the answer.
int RunCameraScreenLoop(sim::GameDriver* game);
