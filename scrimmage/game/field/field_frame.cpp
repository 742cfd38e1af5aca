/*
 * Assembles and draws a frame from a list of borrowed object pointers that persists between
 * frames. RefreshSceneList collects them from the watched game and must run before drawing
 * whenever that game's objects change. DrawFieldScene then projects, sorts and draws the list
 * through DrawCameraScene, and adds the inset and the weather. FlipFrame finishes the frame,
 * either by presenting the buffer or by running a hook.
 */
#include "scrimmage/game/field/field_frame.h"

#include <algorithm>
#include <cstdlib>

#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/game/field/field_scene.h"
#include "scrimmage/game/field/inset.h"
#include "scrimmage/game/field/precipitation.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/sim/game_driver.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// Sorted in place, so last frame's order is the starting point for the next sort.
DISPLAY_OBJECT* g_list[kMaxSceneObjects] = {};
int g_count = 0;
SceneObjects* g_objects = nullptr;
bool g_pending = false;
bool g_inset = false;
void (*g_flipHook)() = nullptr;

constexpr int kRainConditions = 3;

const sim::BALL* sceneBall() {
  const sim::GameDriver* g = CameraGame();
  return g ? &g->ball : nullptr;
}

bool ballInAirFree() {
  const sim::GameDriver* g = CameraGame();
  return g && !g->ball.carrier && g->play.ballInAirView;
}

}  // namespace

SceneObjects::SceneObjects() {
  for (int k = 0; k < 2; ++k) {
    goals[k].x = 0;
    // Index 1 is the +y end, which DrawCameraScene relies on when it picks a goal by the sign of
    // the ball's y.
    goals[k].y = k ? kGoalPostY : -kGoalPostY;
    goals[k].a2 = k ? 0 : 128;
  }
}

SceneObjects& TheSceneObjects() {
  if (!g_objects) g_objects = new SceneObjects();
  return *g_objects;
}

void ReleaseSceneObjects() {
  // The list may point at the goal posts about to be deleted, so it is emptied first.
  g_count = 0;
  delete g_objects;
  g_objects = nullptr;
}

// Compares membership, not order: {A, B, C} against a sorted {C, A, B} changes nothing. The test
// expects distinct entries. On a real change the whole list takes the given order.
void SetSceneList(DISPLAY_OBJECT* const* objects, int count) {
  count = std::clamp(count, 0, kMaxSceneObjects);
  bool same = count == g_count;
  for (int i = 0; same && i < count; ++i) same = std::find(g_list, g_list + g_count, objects[i]) != g_list + g_count;
  if (same) return;
  for (int i = 0; i < count; ++i) g_list[i] = objects[i];
  g_count = count;
}

void RefreshSceneList() {
  const sim::GameDriver* g = CameraGame();
  DISPLAY_OBJECT* objects[kMaxSceneObjects];
  int n = 0;
  if (g) {
    // Projecting writes the distance into the object, hence the cast from the const game.
    objects[n++] = const_cast<sim::BALL*>(&g->ball);
    for (int i = 0; i < g->play.playerCount && n < kMaxSceneObjects; ++i) objects[n++] = g->play.players[i];
  }
  SceneObjects& s = TheSceneObjects();
  for (GoalPosts& goal : s.goals)
    if (n < kMaxSceneObjects) objects[n++] = &goal;
  // Markers come last, so they are the first to be left out when the list is full.
  if (g)
    for (int i = 0; i < g->lineUp.markerCount && n < kMaxSceneObjects; ++i)
      objects[n++] = const_cast<sim::FieldMarker*>(&g->lineUp.markers[i]);
  SetSceneList(objects, n);
}

int SceneListCount() { return g_count; }
DISPLAY_OBJECT* SceneListEntry(int i) { return i >= 0 && i < g_count ? g_list[i] : nullptr; }

// Each pass carries the farthest remaining object to the front: 10, 30, 20 becomes 30, 10, 20 and
// then 30, 20, 10. Equal distances are not exchanged, so ties keep their order.
void SortByDistance(DISPLAY_OBJECT** list, int count) {
  for (int pass = 0; pass < count; ++pass) {
    bool exchanged = false;
    for (int i = count - 1; i > pass; --i) {
      if (list[i]->distance > list[i - 1]->distance) {
        std::swap(list[i], list[i - 1]);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

void DrawCameraScene(TsView* view) {
  // The projections read the current view, and the sort needs their fresh distances, so this order
  // is fixed.
  SetView(view);
  for (int i = 0; i < g_count; ++i) g_list[i]->Project();
  SortByDistance(g_list, g_count);
  // A kick over the cross bar: the goal is drawn after the ball.
  const sim::BALL* ball = sceneBall();
  // The window reaches 60 units either side of the goal line posts at 5400. A loose ball at y 5400
  // and height 350 qualifies.
  if (ball && !ball->carrier && ball->z >= 300 && std::abs(ball->x) <= 270 && std::abs(ball->y) >= 5340 &&
      std::abs(ball->y) <= 5460) {
    DISPLAY_OBJECT* goal = &TheSceneObjects().goals[ball->y > 0 ? 1 : 0];
    DISPLAY_OBJECT** b = std::find(g_list, g_list + g_count, static_cast<const DISPLAY_OBJECT*>(ball));
    DISPLAY_OBJECT** p = std::find(g_list, g_list + g_count, goal);
    if (b == g_list + g_count || p == g_list + g_count) AssertFailed("Camface", 2379);
    // Only these two trade places; objects between them stay where they are.
    if (p < b) std::swap(*p, *b);
  }
  DrawField();
  // The ring is outside the list, so it is projected here and lies beneath the listed objects.
  if (ballInAirFree()) {
    CatchZone& zone = TheSceneObjects().zone;
    zone.Project();
    zone.Draw();
  }
  // Drawn before the list so that the shadow never covers a player.
  if (ball) const_cast<sim::BALL*>(ball)->DrawShadow();
  const int mode = CurrentFieldOptions().indicatorMode;
  if (mode == 1 || mode == 3) {
    UseFontSlot(SmallFontSlot());
    vm_fgcolor = 5;
  }
  for (int i = 0; i < g_count; ++i) g_list[i]->Draw();
  view->rect.Outline(11);
}

void DrawTargetAreaOutline() {
  const FieldCamera& cam = TheFieldCamera();
  if (!cam.screenOpen || cam.settings.mode != kCameraTargetArea || cam.settings.targetArea == 0) return;
  const sim::GameDriver* g = CameraGame();
  const int16_t line = g ? g->situation.ballSpot : 0;
  const bool plusY = g && g->situation.Team(g->situation.offence).direction != 0;
  const AreaBox b = TargetAreaBox(cam.settings.targetArea, line, plusY);
  // The corners run around the box in turn, so the outline does not cross itself.
  const TsShortVector corners[4] = {{(int16_t)b.x0, (int16_t)b.y0, 0},
                                    {(int16_t)b.x1, (int16_t)b.y0, 0},
                                    {(int16_t)b.x1, (int16_t)b.y1, 0},
                                    {(int16_t)b.x0, (int16_t)b.y1, 0}};
  const int keepFill = vm_fill, keepLine = vm_lcolor;
  vm_fill = 0;
  vm_lcolor = 5;
  DrawPolygon3D(corners, 4, 10000, nullptr);
  vm_fill = keepFill;
  vm_lcolor = keepLine;
}

void DrawFieldScene() {
  const sim::GameDriver* g = CameraGame();
  if (g && g->setup.Unattended()) return;
  vm_dstptr = vm_buffptr;
  FieldCamera& cam = TheFieldCamera();
  DrawCameraScene(&cam);
  if (g_inset && cam.followsPlayer) {
    InsetView& inset = TheInsetView();
    FieldPoint p;
    if (inset.followed)
      p = inset.followed->Position();
    else
      p = g ? FieldPoint{g->ball.landX, g->ball.landY} : FieldPoint{0, 0};
    // The inset appears only when the followed player, or the landing point without one, is off
    // the screen.
    if (!IsOnScreen(p)) DrawInsetView();
  }
  // The weather covers the whole buffer, not just the last view. The clip edges are inclusive, so
  // a width of 640 ends at 639.
  vm_lclip = 0, vm_tclip = 0, vm_rclip = vm_width - 1, vm_bclip = vm_height - 1;
  const bool dome = CurrentFieldOptions().stadium == 2;
  if (g && FeatureOn(FieldFeature::Weather) && !dome && g->setup.weather.conditions == kRainConditions)
    DrawPrecipitation();
}

void FlipFrame(int wait) {
  g_pending = false;
  if (g_flipHook) {
    void (*hook)() = g_flipHook;
    // Cleared before the call, so the hook can install a successor or call FlipFrame itself
    // without running again.
    g_flipHook = nullptr;
    hook();
    return;
  }
  vm_flip(wait);
}

void SetFlipHook(void (*hook)()) { g_flipHook = hook; }
bool FramePending() { return g_pending; }
void SetFramePending() { g_pending = true; }

// Only records the wish; DrawFieldScene also requires a camera that follows a player.
void RequestInset(bool on) { g_inset = on; }
bool InsetRequested() { return g_inset; }
