// Background music: one of five theme tracks, streamed one after another in
// random order. Music keeps the settings and the rotation; playCD plays one
// track on the streamer (it plays files; the name stayed from audio discs).
#pragma once

#include <cstdint>

class Music {
 public:
  Music();
  ~Music();
  void SetEnable(int16_t flag);
  int16_t Toggle();
  void SetVolume(int16_t level);
  int16_t GetEnable() const { return enable_; }
  int16_t GetVolume() const { return volume_; }
  // 0 stops the playing theme; non-zero resumes a paused one or, when it
  // has ended, starts the next theme of the rotation.
  static void DoMusic(int on);

 private:
  int16_t enable_ = 0;
  int16_t volume_ = 5;
};

class playCD {
 public:
  playCD(int16_t n, int16_t drive);
  ~playCD();
  // Null when a track object exists already.
  static playCD* playTrack(int16_t n, int16_t drive);

  int getTOC(int16_t n);
  void startCD(int16_t n);
  void stopCD();
  void pause();
  void resume();
  int16_t checkPause() const;  // 1 when not playing

  static void setVolume();
  static int16_t stillPlaying();
  static void cleanup();
  static void setFocus();
  static void killFocus();

  static int16_t cdPlaying;  // a track object exists
  static int16_t cdValid;    // the streamer was set up for music
  static int16_t audioDrive;
  static int16_t vPct;
  static int16_t volumeSaved;

 private:
  uint8_t playing_ = 0;
};

// The track file names, by track number 0-4.
extern const char* const kThemeFiles[5];
// The music volume in hundredths of a decibel for a level 1-5.
int32_t MusicVolumeForLevel(int level);
