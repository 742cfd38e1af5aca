/*
 * Ties a running game to the camera, the weather, the receiver inset and the walk-back, mostly by
 * passing calls on to those modules. Attach sets the game that the walk-back needs; without one
 * its start and end do nothing and a step answers false. DrawFrame then makes each display frame
 * from the state those calls left behind.
 */
#include "scrimmage/game/field/field_presentation.h"

#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/inset.h"
#include "scrimmage/game/field/precipitation.h"
#include "scrimmage/game/field/walk_back.h"
#include "scrimmage/sim/game_driver.h"

namespace {

// The check-off colours of the ring, by the receiver's index.
constexpr int kCheckOffColours[5] = {16, 5, 30, 18, 14};

// The weather reset is a plain function without arguments, so it finds its game here. Attach sets
// this before it calls the reset.
sim::GameDriver* g_shown = nullptr;

// The palette's rebuild scatters the rain or snow afresh.
void resetWeather() {
  if (g_shown) ResetPrecipitation(g_shown->setup.weather.temperature);
}

}  // namespace

void FieldPresentation::Attach(sim::GameDriver* game) {
  game_ = game;
  g_shown = game;
  SetPrecipitationReset(game ? resetWeather : nullptr);
  if (game) resetWeather();
  BindCameraGame(game);
  InstallFieldDrawers();
  RequestInset(false);
  RefreshSceneList();
}

bool FieldPresentation::IsPointOnScreen(FieldPoint point) { return IsOnScreen(point); }

uint8_t FieldPresentation::CameraHeading() { return (uint8_t)((uint16_t)TheFieldCamera().angles[2] >> 8); }

void FieldPresentation::SetUpCamera() {
  ResetStaticCamera();
  RequestInset(false);
  RefreshSceneList();
}

void FieldPresentation::PlaceCatchZone(const sim::PLAYER* receiver, int shape) {
  if (!receiver) {
    RequestInset(false);
    return;
  }
  CatchZone& zone = TheSceneObjects().zone;
  // A shape outside the table keeps colour 0; shape 30 gives colour 2.
  zone.colour = 0;
  for (int i = 0; i < 5; ++i)
    if (kCheckOffColours[i] == shape) zone.colour = (uint8_t)i;
  ShowInsetFor(receiver);
  TheInsetView().border = (uint8_t)shape;
  RequestInset(true);
}

bool FieldPresentation::CatchZoneShown() { return InsetRequested(); }

void FieldPresentation::WalkBackStart() {
  RequestInset(false);
  if (game_) ::WalkBackStart(*game_);
}

bool FieldPresentation::WalkBackStep() {
  if (!game_) return false;
  ++walkBackSteps;
  return ::WalkBackStep(*game_);
}

void FieldPresentation::WalkBackEnd() {
  if (game_) ::WalkBackEnd(*game_);
}

void FieldPresentation::DrawFrame(void (*overlay)()) {
  // The camera moves first so that the scene list is built from its new position; the flip comes
  // last, after the overlay.
  UpdateCamera();
  RefreshSceneList();
  DrawFieldScene();
  if (overlay) overlay();
  FlipFrame(0);
}
