// The editor's own cursor drawn into the 640 x 480 buffer: it follows the
// mouse by its displacement from a fixed screen point, stays inside its
// bounds, and runs as the animated busy pointer during long operations.
#pragma once

#include <cstdint>

#include "platform/win.h"

struct shape;

class SoftwareCursor {
 public:
  // The screen point the hardware mouse is kept at.
  static constexpr int kCentreX = 320, kCentreY = 175;
  // A displacement this large always recentres.
  static constexpr int kKeepBelow = 51;
  static constexpr uint16_t kKeep = 65535;

  int16_t x = 0, y = 0;
  int16_t savedX = 0, savedY = 0;
  int16_t hotX = 0, hotY = 0;
  int16_t width = 0, height = 0;
  bool saved = false;
  int16_t left = 0, top = 0, right = 639, bottom = 479;
  int16_t yOverflow = 0;
  const shape* cursorShape = nullptr;
  unsigned char* background = nullptr;
  int16_t drawX = 0, drawY = 0;
  // The displacement taken at the last update and not yet recentred.
  int16_t takenX = 0, takenY = 0;

  // The busy animation.
  bool busy = false;
  const shape* asideShape = nullptr;
  int16_t asideHotX = 0, asideHotY = 0;
  int facing = 0;  // 0 right, 2 mirrored
  int frame = 0;   // 0-7
  // The block where the runner was last shown on the window.
  bool runnerShown = false;
  int16_t runnerX = 0, runnerY = 0, runnerW = 0, runnerH = 0;

  SoftwareCursor() = default;
  ~SoftwareCursor();
  SoftwareCursor(const SoftwareCursor&) = delete;
  SoftwareCursor& operator=(const SoftwareCursor&) = delete;

  void SetShape(const shape* s, int hotSpotX, int hotSpotY);
  void SetPosition(int px, int py);
  void SetBounds(int boundLeft, int boundTop, int boundWidth, int boundHeight);
  void Update();
  void Draw(int drawFacing);
  void Restore();
  void BusyStep();
  void EndBusy();
  // Drops the shape and its buffer (the fatal exit, the module's end).
  void Release();
};

extern SoftwareCursor Mouse;

// Cell n of "pe.bmx" as loaded at start-up; null when it is not there.
const shape* EditorCell(int n);

// Confines the system cursor to a rectangle of the main window's client
// area (converted to screen coordinates).
void ClipCursorToRect(const RECT& rect);
void ClipCursorToBounds(int boundLeft, int boundTop, int boundRight, int boundBottom);
