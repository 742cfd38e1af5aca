// The presentation of a shown game's field: the camera, the catch-zone
// marker with the receiver inset, and the walk-back, over the presentation
// it wraps (the replay and the commentary stay with that one). None of it
// steers a rule of the game.
#pragma once

#include "scrimmage/game/field/presentation_relay.h"

namespace sim {
class GameDriver;
}

class FieldPresentation : public PresentationRelay {
 public:
  using PresentationRelay::PresentationRelay;
  // The game it shows (the camera watches it); null to let it go.
  void Attach(sim::GameDriver* game);

  bool IsPointOnScreen(FieldPoint point) override;
  uint8_t CameraHeading() override;
  void SetUpCamera() override;
  void PlaceCatchZone(const sim::PLAYER* receiver, int shape) override;
  bool CatchZoneShown() override;
  void WalkBackStart() override;
  bool WalkBackStep() override;
  void WalkBackEnd() override;

  // One display frame: the camera's update, the scene drawn, what overlay
  // draws over it, and the flip.
  void DrawFrame(void (*overlay)() = nullptr);
  int walkBackSteps = 0;  // steps drawn since the module started

 private:
  sim::GameDriver* game_ = nullptr;
};
