// The action game's sound effects: one global SOUND over the host's wave
// player, with the table of the game's 236 waves (ids 0-192 named; the
// files lie in "Waves11" or "Waves22" by the sample rate), the user's
// volume step, the looping crowd sound and its glide, and the random
// blocking sounds and crowd reactions.
#pragma once

#include <cstdint>

struct WAVEINFO;

constexpr int kWaveTableSize = 236;
constexpr int kWaveNamedCount = 193;  // ids 0-192; only they are played
extern const char* const kWaveNames[kWaveNamedCount];

// Ids the frame itself plays.
constexpr int kWaveChatAlert = 150;  // the referee's second whistle
constexpr int kWaveCrowd = 151;      // the crowd loop
constexpr int kWaveFirstBlock = 166;  // eight blocking sounds
constexpr int kWaveTab = 174;
constexpr int kWaveClick = 175;
constexpr int kWaveHorn = 184;
constexpr int kWaveCheer = 185;
constexpr int kWaveBoo = 186;

class SOUND {
 public:
  SOUND() = default;
  SOUND(const SOUND&) = delete;
  SOUND& operator=(const SOUND&) = delete;

  // Virtual operations in the game's slot order.
  // rate 11 or 22: the folder "Waves11" or "Waves22" (relative to the
  // working folder); [Arcade] "SoundVol" (default 2) less one, 0-4, is the
  // volume step.
  virtual void Init(int rate);
  // on: 1, 0 or -1 (toggle); returns whether sound effects are now off.
  virtual bool Enable(int on);
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void StopAll();
  virtual void PlayTab() { PlayUiClick(0); }
  virtual void PlayClick() { PlayUiClick(1); }
  virtual void SetPan(int id, double pan);   // pan 0-1
  virtual void SetVolume(int id, int step);  // step 0-4
  virtual void Reserved9() {}
  virtual void PlayEx(int id, double pan, double volume);  // pan, volume 0-1
  // pan 0-2 (1 centred), volume 0-4 or 5 for the user's step.
  virtual void Play(int id, int pan, int volume);
  virtual void Stop(int id);
  // True when the wave does not play (or sound is off, or the program is
  // not active); an id above 192 is a broken invariant.
  virtual bool IsDone(int id);
  virtual void Resume();
  virtual void Suspend();
  virtual void Reserved16() {}
  // One of the eight blocking sounds, never the one before.
  virtual void PlayBlockSound();
  virtual void PlayCrowdReaction(bool cheer);
  virtual ~SOUND();

  void PlayUiClick(int kind);  // 0 tab (174), else click (175)
  // The crowd loop: on 1, 0 or -1 (toggle); nothing when already so.
  void ToggleCrowd(int on);
  void SetCrowdExcited(bool excited) { excited_ = excited; }
  // One step of the crowd's glide toward 80 (excited) or 20.
  void UpdateCrowdVolume();
  // Every window message: a glide step with probability 199 in 200.
  void MessageStep();
  void Shutdown();

  bool initialised() const { return initialised_; }
  bool enabled() const { return enabled_; }
  int volumeStep() const { return volume_; }
  bool crowdOn() const { return crowdOn_; }
  int crowdLevel() const { return crowdLevel_; }
  const char* folder() const { return folder_; }
  const WAVEINFO* table() const { return table_; }

 private:
  bool initialised_ = false;
  bool enabled_ = true;
  int volume_ = 1;
  char folder_[16] = {};
  bool crowdOn_ = false;
  int crowdLevel_ = 20;
  int previousCrowdLevel_ = 20;
  bool excited_ = false;
  int lastBlock_ = -1;
  WAVEINFO* table_ = nullptr;
};

extern SOUND GameSound;

// The user's step and its end of the wave player's scale: -2000 (step 0)
// up to 0 (step 4).
int32_t WaveVolumeForStep(int step);

// The crowd loop and the interface clicks by the names the game uses.
inline void ToggleCrowd(int on) { GameSound.ToggleCrowd(on); }
inline void SetCrowdExcited(bool excited) { GameSound.SetCrowdExcited(excited); }
inline void UpdateCrowdVolume() { GameSound.UpdateCrowdVolume(); }
inline void PlayUiClick(int kind) { GameSound.PlayUiClick(kind); }
inline void ShutdownSound() { GameSound.Shutdown(); }
