// The logic edit modes a menu command starts: the user clicks a path, a
// player, a spot or a zone on the field and the mode writes its commands
// into the selected box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

struct LogicBox;
struct EditMode;

// The edit the modes work on: the selected box of the target play.
struct LogicEditState {
  uint16_t pendingCommand = 0;
  int pathCornersLeft = 8;
  int cornersAdded = 0;
  int16_t startX = 0, startY = 0, lastX = 0, lastY = 0;
  uint16_t waitTenths = 0;
  int receivers[5] = {};
  int receiverCount = 0;
  int checkEntry = -1;  // where the check-receivers entry stands
  uint16_t throwKind = 1;
  uint16_t blockCommand = 2;  // 2 or 46: the path's entries
  int16_t motionEdge = 0;
  bool zoneStarted = false;
  int16_t zoneX = 0, zoneY = 0;
  bool logicChanged = false;
};

extern LogicEditState LogicEdit;

void SetClickLimits(int x, int y, int width, int height);
// 1 when the point lies inside the field view; 0 after it moved it there.
int ClampToFieldView(int* x, int* y);
// Puts the mouse on the current spot (unless keepMouse), confines it to
// the limits within the field view and installs the mode with the cross
// cursor.
void InstallClickHandler(const EditMode* mode, bool keepMouse);

// The modes (their handlers take event, x, field y).
void StartPathMode(uint16_t command);
void StartPickPlayerMode(uint16_t command);
void StartFakePassMode();
void StartTimedPassMode(uint16_t kind);
void StartCheckReceiversMode();
void StartMotionSpotMode(uint16_t command);
void StartZoneMode();
// The edge a motion runs to from the spot.
int MotionEdge(int spotX);

int PathHandler(int event, int x, int y);
int PickPlayerHandler(int event, int x, int y);
int FakePassHandler(int event, int x, int y);
int TimedPassHandler(int event, int x, int y);
int CheckReceiversHandler(int event, int x, int y);
int MotionSpotHandler(int event, int x, int y);
int ZoneHandler(int event, int x, int y);

// The prompt line; the text shown last stays readable for tests.
void LogicPrompt(const std::string& text);
extern std::string LastLogicPrompt;

// The band of a pending mode (the line from a path's last corner to the
// pointer, a motion's line to the field's edge, a zone's rectangle) is
// drawn into the off-screen buffer, so that every later show of the field
// (the software cursor's too) keeps it: after the field's plays are drawn
// anew, and at each pointer move and paint, where the old band is taken
// away and the band as it now stands drawn and shown.
void FieldDrawnUnderBand();
void MoveBand();

// The box worked on changed: it is drawn again and the play marked.
void MarkLogicChanged();
