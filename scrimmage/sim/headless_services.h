// The services of a game nobody watches: every game is played as an
// unattended game, nothing is drawn, every question takes its default
// answer at once, the camera sees everything, the commentary never speaks
// and no replay clip is kept. The game flow, the game result file and the
// coin toss are the real ones of an unattended game; no saved game is kept,
// so a headless game cannot be resumed.
#pragma once

#include <cstdint>
#include <vector>

#include "services.h"

namespace sim {

class HeadlessFrameServices : public FrameServices {
 public:
  void Attach(GameDriver& driver) override { driver_ = &driver; }

  void PumpMessages() override;
  void LeaveModule(int32_t next) override;
  // No device is read: the computer's own presses only.
  TickInput ReadTickInput() override;
  TickInput CurrentInput() override;
  void LinkedTickInput(const TickInput& input, int remoteSide) override;
  void PollControls() override {}
  void ClearControls() override;
  void ResetControls() override;
  void SetSideController(int team, int kind) override;
  Feeder FeederOf(int team) override;
  void HandleKeyCommand(int) override {}
  // Nobody presses anything here.
  bool AnyKeyOrButton() override {
    PumpMessages();
    return false;
  }

  void CoinToss() override;
  void SecondHalfChoice() override;
  void EndOfQuarter() override;
  void EndOfGame() override;
  void TwoMinuteWarning() override;
  void RequestTimeout(int team) override;
  void TeamTimeout(int team) override;
  void RunGameSettings() override {}
  void RunDetailOptions() override {}
  bool AskQuitGame() override { return false; }
  bool AskViewStatistics() override { return false; }

  void WriteGameOut(bool newFile, uint8_t kind) override;
  void SaveGame() override {}
  bool RestoreGame() override { return false; }

  void MessageBox(const char*, int, int) override {}
  int DrawMessageBox(const char*, const char*, int y, int, int) override { return y; }
  int AskChoice(const char*, const char* const*, int, int defaultAnswer, int16_t) override { return defaultAnswer; }
  void ShowPlayBanner(int) override {}
  int RefereeCall(int, const char*, const char*, const char* const*, int, int defaultAnswer, int16_t) override {
    return defaultAnswer;
  }
  // Nobody watches: no panel is ever asked for.
  int KickMeter(const KickMeterRequest&, KickRecord*) override;
  void BeginFullScreen() override {}
  void EndFullScreen() override {}
  void RemotePauseDialog() override {}

  void PlayCallingScreen(int32_t) override {}
  void ShowUnattendedDisplay() override {}

  // The steps of the game flow, for the ones that extend it.
  void StartSecondHalf();
  void StartOvertime();
  // Drops the first game of game.in's queue; the next module: 3 while a
  // game is left, else 7.
  int32_t AdvanceGameQueue();

  // The payload of the last result block written.
  std::vector<uint8_t> lastResult;

 protected:
  GameDriver& driver() { return *driver_; }

 private:
  GameDriver* driver_ = nullptr;
};

class HeadlessPresentationServices : public PresentationServices {
 public:
  bool IsPointOnScreen(FieldPoint) override { return true; }
  uint8_t CameraHeading() override { return 0; }
  void SetUpCamera() override {}
  void PlaceCatchZone(const PLAYER*, int) override {}
  bool CatchZoneShown() override { return false; }

  void RecordTick() override {}
  void StartTapeRecording() override {}
  void MarkSnap() override {}
  void StorePlayClip() override {}
  bool TapeHoldsPlay() override { return false; }
  void PlayTape() override {}

  void WalkBackStart() override {}
  bool WalkBackStep() override { return false; }
  void WalkBackEnd() override {}

  void Announce(int, int) override {}
  void AnnounceSituation(const SnapAnnouncement&) override {}
  void AnnouncePlay(const PlayResult&, int16_t) override {}
  void AnnounceInPlay(uint32_t, int32_t, const PLAYER*) override {}
  void AnnounceMotion(const PLAYER&) override {}
  bool AnnouncerIsSpeaking() override { return false; }
  void StopCommentary() override {}
  void ResetCommentary() override {}

  // Nothing is heard: every wave is over at once. The switches and the last
  // wave asked for are kept, and a blocking sound takes its pick as a heard
  // one does.
  void PlaySound(int wave) override { lastWave = wave; }
  bool SoundDone(int) override { return true; }
  void PlayBlockSound() override;
  void PlayCrowdReaction(bool) override {}
  void SetCrowdExcited(bool excited) override { crowdExcited = excited; }
  void EnableSound(bool effects, bool crowd) override {
    effectsOn = effects;
    crowdOn = effects && crowd;
  }
  bool effectsOn = true;
  bool crowdOn = false;
  bool crowdExcited = false;
  int lastWave = -1;

 private:
  int lastBlock_ = -1;
};

}  // namespace sim
