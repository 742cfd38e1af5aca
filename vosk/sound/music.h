// The music player object the host owns: its settings and enable flag.
// The wave streamer and the theme rotation live beside it.
#pragma once

#include <cstdint>

class Music {
 public:
  Music();
  ~Music();
  void SetEnable(int flag);
  int GetEnable() const { return enable_; }
  int16_t GetVolume() const { return volume_; }
  // 0 stops the playing theme; non-zero resumes or starts the next theme.
  static void DoMusic(int on);

 private:
  int enable_;
  int16_t volume_;
};

class playCD {
 public:
  static void cleanup();
};
