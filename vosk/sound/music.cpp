#include "music.h"

#include <cstring>

#include "../io/mono.h"
#include "../launcher/ini.h"

Music::Music() {
  char value[16];
  Settings.GetString("Shell", "Music", "On", value, sizeof value);
  enable_ = std::strcmp(value, "On") == 0 ? 1 : 0;
  int vol = 5;
  Settings.GetInt("Shell", "MusicVol", 5, &vol);
  if (vol > 5) vol = 5;
  if (vol <= 0) vol = 1;
  volume_ = (int16_t)vol;
}

Music::~Music() {}

void Music::SetEnable(int flag) {
  enable_ = flag;
  mono.print(15, 15, flag ? "Music Enabled " : "Music Disabled");
}

void Music::DoMusic(int) {}

void playCD::cleanup() {}
