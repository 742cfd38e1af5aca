// The mouse on the editor's field and screens: dragging players before the
// snap, picking logic boxes, and the logic edit modes that take the mouse
// while they are pending.
#pragma once

#include <cstdint>

#include "platform/win.h"

class Play;
struct LogicBox;

// What a logic edit mode is, for the dispatch.
constexpr unsigned kModeDragsPoint = 0x01;   // moves a point with the mouse
constexpr unsigned kModePointList = 0x02;    // collects a list of points
constexpr unsigned kModePlacesPoint = 0x04;  // places one point
constexpr unsigned kModeAuxWindow = 0x08;    // has a window of its own open

// The events a mode is called with.
constexpr int kModeDragMove = -2, kModeCancel = -1, kModeRightPress = 0, kModeLeftRelease = 1;

struct EditMode {
  // (event, x, field y); non-zero when the mode is finished.
  int (*handler)(int event, int x, int fieldY);
  unsigned flags;
};

constexpr uint16_t kNoLimit = 65535;

// The area a mode accepts points in; kNoLimit is no limit that way, and
// the vertical limit holds only for a height of 2 or more.
struct LimitRect {
  uint16_t x = kNoLimit, y = kNoLimit, width = kNoLimit, height = kNoLimit;
};

struct MouseEditState {
  float scaleX = 1.0f, scaleY = 1.0f;
  int16_t x = 0, y = 0, fieldY = 0;
  const EditMode* pendingMode = nullptr;
  bool dragCursorFlag = false;
  bool lineBand = false, rectBand = false, bandShown = false;
  int16_t anchorX = 0, anchorFieldY = 0;
  RECT bandRect{};
  LimitRect limit;
  uint16_t dragX = kNoLimit, dragY = kNoLimit;
  bool swallowNextRelease = false;
  // Set while a left press is sent to the point-dragging mode (its -1 is
  // then no Escape).
  bool leftPress = false;
  HWND auxWindow = nullptr;
};

extern MouseEditState MouseEdit;

// The steps of the logic panel, the logic popup and the plan and profile
// editors that the dispatch calls; each is installed by the code that
// builds it and skipped while null.
struct MouseEditingSteps {
  void (*showPlayerNames)() = nullptr;
  void (*resetLogicPanel)() = nullptr;
  void (*refreshLogicPanel)() = nullptr;
  void (*refreshSelectedLogic)() = nullptr;
  void (*hideTextPopup)() = nullptr;
  // Opens the box's logic popup at a view point (left release).
  void (*showLogicPopup)(LogicBox* box, int x, int y) = nullptr;
  // Builds the box's logic popup without showing it (right press).
  void (*prepareLogicPopup)(LogicBox* box) = nullptr;
  bool (*logicPopupExists)() = nullptr;
  // Shows the prepared popup at a screen point; its choice arrives as a
  // command.
  void (*trackLogicPopup)(int screenX, int screenY) = nullptr;
  int (*planEditorHitTest)(int x, int y, int doubleClick) = nullptr;
  int (*profileEditorHitTest)(int x, int y, int doubleClick) = nullptr;
  void (*planEditorRightUp)(int x, int y) = nullptr;
};

extern MouseEditingSteps MouseSteps;

// The window's mouse messages.
void EditorMouseMove(HWND wnd, WPARAM wParam, LPARAM lParam);
// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK.
void EditorMouseDown(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
void EditorMouseUp(HWND wnd, WPARAM wParam, LPARAM lParam);
void EditorRightDown(HWND wnd, WPARAM wParam, LPARAM lParam);
void EditorRightUp(HWND wnd, WPARAM wParam, LPARAM lParam);

// 1 when the field took the press at (x, y) of the screen.
int FieldMouseDown(int x, int y);

// Installs a logic edit mode; it takes the mouse until it ends.
void StartEditMode(const EditMode* mode);
enum class ModeEnd { LeftRelease, RightPress, PointListRightPress };
void EndEditMode(ModeEnd how);
// Escape: asks the pending mode to cancel and ends it when it agrees;
// false when there was no mode or it would not end.
bool CancelPendingMode();
// The paint step's part: the dragged player goes to the drag point.
void MoveDraggedPlayer();
// Shows gadget 21 again and marks the play changed.
void FinishLogicEdit();
// The point (x, field y) against the mode's limit rectangle.
bool InsideLimit(int x, int fieldY);
// Back to the state of a fresh entry.
void ResetMouseEditing();
