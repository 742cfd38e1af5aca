// A presentation that hands every call to the one it wraps: the pieces of a
// shown game's presentation (the field, the replay, the commentary) each
// derive from it and take over only their own calls.
#pragma once

#include "scrimmage/sim/services.h"

// A base for stacking presentations: a derived class overrides the calls it wants, and the rest
// fall through to the wrapped object. That object may itself be a relay, so a call travels inwards
// until some layer handles it without passing it on.
class PresentationRelay : public sim::PresentationServices {
 public:
  // Keeps a reference and takes no ownership, so the wrapped presentation must outlive the relay.
  explicit PresentationRelay(sim::PresentationServices& inner) : inner_(inner) {}

  // Answers come back unchanged, so a caller sees the result of the first layer that overrides the
  // query.
  bool IsPointOnScreen(FieldPoint point) override { return inner_.IsPointOnScreen(point); }
  uint8_t CameraHeading() override { return inner_.CameraHeading(); }
  void SetUpCamera() override { inner_.SetUpCamera(); }
  void PlaceCatchZone(const sim::PLAYER* receiver, int shape) override { inner_.PlaceCatchZone(receiver, shape); }
  bool CatchZoneShown() override { return inner_.CatchZoneShown(); }

  // An override replaces the forwarding. If the inner presentation should still get the call, the
  // override must pass it on itself through inner_.
  void RecordTick() override { inner_.RecordTick(); }
  void StartTapeRecording() override { inner_.StartTapeRecording(); }
  void MarkSnap() override { inner_.MarkSnap(); }
  void StorePlayClip() override { inner_.StorePlayClip(); }
  bool TapeHoldsPlay() override { return inner_.TapeHoldsPlay(); }
  void PlayTape() override { inner_.PlayTape(); }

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

  void PlaySound(int wave) override { inner_.PlaySound(wave); }
  bool SoundDone(int wave) override { return inner_.SoundDone(wave); }
  void PlayBlockSound() override { inner_.PlayBlockSound(); }
  void PlayCrowdReaction(bool cheer) override { inner_.PlayCrowdReaction(cheer); }
  void SetCrowdExcited(bool excited) override { inner_.SetCrowdExcited(excited); }
  void EnableSound(bool effects, bool crowd) override { inner_.EnableSound(effects, crowd); }

 protected:
  // Protected so that derived classes can forward by hand. Being a reference, it stays bound to
  // the same object for the relay's whole life.
  sim::PresentationServices& inner_;
};
