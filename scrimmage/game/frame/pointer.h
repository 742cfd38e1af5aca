// The software pointer of the in-game screens: one per side (team 0 and
// team 1), moved by the mouse of the side that has it, kept inside an area
// of the screen, drawn over the frame with the background under it saved
// and put back before the next frame. When the system cursor is shown
// instead (two-player games) the software pointer is not drawn and the
// system cursor is moved.
#pragma once

#include <cstdint>

struct ShapeCell;

constexpr int kPointerSaveBytes = 512;
constexpr int kPointerPoolBytes = 1024;

class ScreenPointer {
 public:
  // Takes a save area from the module's pool on first use (a pool that has
  // run out is a broken invariant); a cell that needs more than 512 bytes of
  // background is a broken invariant; a null cell hides the pointer.
  void SetShape(const ShapeCell* cell, int hotX, int hotY);
  // Confines the pointer; -1 keeps a value.
  void SetArea(int x, int y, int width, int height);
  // Moves it there (kept inside its area when confined). For a side that
  // has the mouse, a point on the screen also moves the system cursor.
  void MoveTo(int x, int y);
  // The mouse's movement since the last look moves the pointer by as much
  // (a side with the mouse); the position.
  void Track(int* x, int* y);
  void Draw();
  void Erase();
  // Back to the state of a fresh module (the save area goes back too).
  void Reset();

  int side = 0;
  int16_t x = 320, y = 240;  // after confinement
  int16_t drawnX = 0, drawnY = 0, drawnWidth = 0, drawnHeight = 0;
  int16_t hotX = 0, hotY = 0;
  bool drawn = false;
  bool confined = false;
  int16_t left = 0, top = 0, right = 639, bottom = 479;
  int16_t requestedX = 320, requestedY = 240;
  int16_t mouseX = 320, mouseY = 240;  // the mouse reference point
  bool mouseSeen = false;              // it is where the mouse was last seen
  const ShapeCell* cell = nullptr;
  uint8_t* save = nullptr;
  // The pointer's state byte (the shape shown, for the screens).
  uint8_t state = 0;
};

extern ScreenPointer Pointers[2];
// The system cursor is shown over the game instead of the pointers.
extern bool ShowSystemCursor;

// Both pointers and the pool as a fresh module has them (the module's end
// and start).
void ResetPointers();

// Moves the system cursor to a point of the 640 x 480 game screen by the
// draw type: scaled in a resizable window, offset in the fixed one, as it
// is in full screen.
void WarpCursor(int x, int y);
// Sets the system cursor where it is, so that the system reports its
// position again.
void RefreshCursor();
// While the system cursor is shown: the active side's pointer there.
void MoveActivePointer(int x, int y);
// The direction bits of the last Track (4 left, 8 right, 1 up, 2 down).
uint16_t LastPointerDirection();
