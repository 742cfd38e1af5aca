// The presentation of a game that is shown, with the announcer as its
// commentary: the camera, the catch-zone marker, the replay, the walk-back
// and the game-flow calls stay with the presentation it wraps.
#pragma once

#include "announcer.h"
#include "scrimmage/sim/services.h"

// Splits the calls between two objects: the spoken commentary goes to the announcer, everything
// else to the wrapped presentation. It keeps plain references and owns neither, so both must
// outlive it.
class GameCommentary : public sim::PresentationServices {
 public:
  GameCommentary(sim::PresentationServices& inner, Announcer& announcer) : inner_(inner), announcer_(announcer) {}

  bool IsPointOnScreen(FieldPoint point) override { return inner_.IsPointOnScreen(point); }
  uint8_t CameraHeading() override { return inner_.CameraHeading(); }
  void SetUpCamera() override { inner_.SetUpCamera(); }
  void PlaceCatchZone(const sim::PLAYER* receiver, int shape) override { inner_.PlaceCatchZone(receiver, shape); }
  bool CatchZoneShown() override { return inner_.CatchZoneShown(); }
  void RecordTick() override { inner_.RecordTick(); }
  void StartTapeRecording() override { inner_.StartTapeRecording(); }
  void MarkSnap() override { inner_.MarkSnap(); }
  void StorePlayClip() override { inner_.StorePlayClip(); }
  bool TapeHoldsPlay() override { return inner_.TapeHoldsPlay(); }
  void PlayTape() override { inner_.PlayTape(); }
  void WalkBackStart() override { inner_.WalkBackStart(); }
  bool WalkBackStep() override { return inner_.WalkBackStep(); }
  void WalkBackEnd() override { inner_.WalkBackEnd(); }
  // Despite its name this call does not reach the announcer; it is passed on with the camera and
  // replay calls.
  void Announce(int code, int team) override { inner_.Announce(code, team); }

  // This call and the other play-by-play calls below end at the announcer. The wrapped
  // presentation is not told of them, so an override of them further in has no effect while this
  // class is the outer one.
  void AnnounceSituation(const sim::SnapAnnouncement& snap) override { announcer_.AnnounceSituation(snap); }
  void AnnouncePlay(const sim::PlayResult& result, int16_t distanceToGoal) override {
    announcer_.AnnouncePlay(result, distanceToGoal);
  }
  void AnnounceInPlay(uint32_t ballFlags, int32_t kind, const sim::PLAYER* player) override {
    announcer_.AnnounceInPlay(ballFlags, kind, player);
  }
  // The interface hands over a reference and the announcer takes a pointer, so the pointer passed
  // here is never null.
  void AnnounceMotion(const sim::PLAYER& player) override { announcer_.AnnounceMotion(&player); }
  bool AnnouncerIsSpeaking() override { return announcer_.AnnouncerIsSpeaking(); }
  void StopCommentary() override { announcer_.StopCommentary(); }
  // The one commentary call that goes to both: the wrapped presentation is reset first, then the
  // announcer's records are cleared.
  void ResetCommentary() override {
    inner_.ResetCommentary();
    announcer_.ClearRecords();
  }

 private:
  sim::PresentationServices& inner_;
  Announcer& announcer_;
};
