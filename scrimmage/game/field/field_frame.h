// One frame of the game: the scene's display list (the ball, the players,
// the goal posts and the markers), sorted by distance from the camera every
// frame; the camera's scene with the field under it, the catch zone, the
// ball's shadow and every object from far to near; the receiver inset; the
// rain or snow; and the flip of the frame to the window. The list is the
// scene's own: no order the simulation's rules read changes with a frame.
#pragma once

#include <cstdint>

#include "scrimmage/game/field/field_drawers.h"
#include "scrimmage/game/field/pipeline.h"

constexpr int kMaxSceneObjects = 40;
constexpr int16_t kGoalPostY = 5400;

// The scene's own objects: the goal posts at both end lines and the ring
// over the ball's landing point.
struct SceneObjects {
  SceneObjects();
  GoalPosts goals[2];  // 0 at -y, 1 at +y
  CatchZone zone;
};
SceneObjects& TheSceneObjects();
// The module's way out: the objects and the list go.
void ReleaseSceneObjects();

// Replaces the list with these objects; those already listed keep their
// order (the sort changes little from frame to frame).
void SetSceneList(DISPLAY_OBJECT* const* objects, int count);
// The objects of the watched game (CameraGame): the ball, the players, both
// goal posts and the markers.
void RefreshSceneList();
int SceneListCount();
DISPLAY_OBJECT* SceneListEntry(int i);

// Largest distance first: a bubble sort from the end of the list that stops
// after a pass without an exchange.
void SortByDistance(DISPLAY_OBJECT** list, int count);

void DrawCameraScene(TsView* view);
// The camera's scene, the inset when asked for and the weather; nothing in
// an unattended game.
void DrawFieldScene();
// While the camera screen shows mode 4 with a fixed area: its outline.
void DrawTargetAreaOutline();

// Presents the drawing buffer (vm_flip); a one-shot hook set before runs
// instead, once.
void FlipFrame(int wait);
void SetFlipHook(void (*hook)());
bool FramePending();
void SetFramePending();

// The catch zone and the inset asked for by the check-off: the receiver
// followed (null: the ball's landing point).
void RequestInset(bool on);
bool InsetRequested();
