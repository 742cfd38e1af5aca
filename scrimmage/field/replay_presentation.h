// The replay's part of a shown or unattended game's presentation: every
// tick filmed into the replay ring, the lead-in kept at the snap, the clip
// header taken at the start of each play, the play's clip kept by the clip
// policy (and the game's tape archive rewritten when the folder changed),
// and the replay played. Everything else goes to the presentation it wraps.
#pragma once

#include "scrimmage/sim/services.h"

namespace sim {
class GameDriver;
struct GameIn;
}  // namespace sim

class ReplayPresentation : public sim::PresentationServices {
 public:
  explicit ReplayPresentation(sim::PresentationServices& inner) : inner_(inner) {}

  bool IsPointOnScreen(FieldPoint point) override { return inner_.IsPointOnScreen(point); }
  uint8_t CameraHeading() override { return inner_.CameraHeading(); }
  void SetUpCamera() override { inner_.SetUpCamera(); }
  void PlaceCatchZone(const sim::PLAYER* receiver, int shape) override { inner_.PlaceCatchZone(receiver, shape); }
  bool CatchZoneShown() override { return inner_.CatchZoneShown(); }

  void RecordTick() override;
  void StartTapeRecording() override;
  void MarkSnap() override;
  void StorePlayClip() override;
  bool TapeHoldsPlay() override;
  void PlayTape() override;

  void WalkBackStart() override { inner_.WalkBackStart(); }
  bool WalkBackStep() override { return inner_.WalkBackStep(); }
  void WalkBackEnd() override { inner_.WalkBackEnd(); }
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

  int clipsKept = 0;  // since the game started

 private:
  sim::PresentationServices& inner_;
};

// A game's start for its tapes: the tape folders, the clip setting, the
// ring, and for unattended and league games the game folder emptied and
// refilled from the game's archive.
void StartGameTapes(sim::GameDriver& g, const sim::GameIn& in);
