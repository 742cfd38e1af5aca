// The presentation of a shown game's field: the camera, the catch-zone
// marker with the receiver inset, and the walk-back, over the presentation
// it wraps (the replay and the commentary stay with that one). None of it
// steers a rule of the game.
#pragma once

#include "scrimmage/sim/services.h"

namespace sim {
class GameDriver;
}

class FieldPresentation : public sim::PresentationServices {
 public:
  explicit FieldPresentation(sim::PresentationServices& inner) : inner_(inner) {}
  // The game it shows (the camera watches it); null to let it go.
  void Attach(sim::GameDriver* game);

  bool IsPointOnScreen(FieldPoint point) override;
  uint8_t CameraHeading() override;
  void SetUpCamera() override;
  void PlaceCatchZone(const sim::PLAYER* receiver, int shape) override;
  bool CatchZoneShown() override;

  void RecordTick() override { inner_.RecordTick(); }
  void StartTapeRecording() override { inner_.StartTapeRecording(); }
  void MarkSnap() override { inner_.MarkSnap(); }
  void StorePlayClip() override { inner_.StorePlayClip(); }
  bool TapeHoldsPlay() override { return inner_.TapeHoldsPlay(); }
  void PlayTape() override { inner_.PlayTape(); }

  void WalkBackStart() override;
  bool WalkBackStep() override;
  void WalkBackEnd() override;

  void Announce(int code, int team) override { inner_.Announce(code, team); }
  void AnnounceSituation(const sim::SnapAnnouncement& snap) override { inner_.AnnounceSituation(snap); }
  void AnnouncePlay(const sim::PlayResult& result, int16_t distanceToGoal) override {
    inner_.AnnouncePlay(result, distanceToGoal);
  }
  void AnnounceInPlay(uint32_t ballFlags, int32_t kind, const sim::PLAYER* player) override {
    inner_.AnnounceInPlay(ballFlags, kind, player);
  }
  void AnnounceMotion(const sim::PLAYER& player) override { inner_.AnnounceMotion(player); }
  bool AnnouncerIsSpeaking() override { return inner_.AnnouncerIsSpeaking(); }
  void StopCommentary() override { inner_.StopCommentary(); }
  void ResetCommentary() override { inner_.ResetCommentary(); }

  // One display frame: the camera's update, the scene drawn and flipped.
  void DrawFrame();
  int walkBackSteps = 0;  // steps drawn since the module started

 private:
  sim::PresentationServices& inner_;
  sim::GameDriver* game_ = nullptr;
};
