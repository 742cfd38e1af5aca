// The presentation of a game that is shown, with the announcer as its
// commentary and the game's sounds on the sound effects' player: the
// camera, the catch-zone marker, the replay, the walk-back and the
// game-flow calls stay with the presentation it wraps.
#pragma once

#include "announcer.h"
#include "scrimmage/game/field/presentation_relay.h"
#include "scrimmage/base/frame/sound.h"

class GameCommentary : public PresentationRelay {
 public:
  GameCommentary(sim::PresentationServices& inner, Announcer& announcer) : PresentationRelay(inner), announcer_(announcer) {}

  void AnnounceSituation(const sim::SnapAnnouncement& snap) override { announcer_.AnnounceSituation(snap); }
  void AnnouncePlay(const sim::PlayResult& result, int16_t distanceToGoal) override {
    announcer_.AnnouncePlay(result, distanceToGoal);
  }
  void AnnounceInPlay(uint32_t ballFlags, int32_t kind, const sim::PLAYER* player) override {
    announcer_.AnnounceInPlay(ballFlags, kind, player);
  }
  void AnnounceMotion(const sim::PLAYER& player) override { announcer_.AnnounceMotion(&player); }
  bool AnnouncerIsSpeaking() override { return announcer_.AnnouncerIsSpeaking(); }
  void StopCommentary() override { announcer_.StopCommentary(); }
  void ResetCommentary() override {
    inner_.ResetCommentary();
    announcer_.ClearRecords();
  }

  void PlaySound(int wave) override { GameSound.Play(wave, 1, 5); }
  bool SoundDone(int wave) override { return GameSound.IsDone(wave); }
  void PlayBlockSound() override { GameSound.PlayBlockSound(); }
  void PlayCrowdReaction(bool cheer) override { GameSound.PlayCrowdReaction(cheer); }
  void SetCrowdExcited(bool excited) override { GameSound.SetCrowdExcited(excited); }
  void EnableSound(bool effects, bool crowd) override {
    GameSound.Enable(effects ? 1 : 0);
    GameSound.ToggleCrowd(effects && crowd ? 1 : 0);
  }

 private:
  Announcer& announcer_;
};
