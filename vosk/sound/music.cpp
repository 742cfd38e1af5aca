/*
 * Draws themes at random and plays them through the wave streamer on one channel. Each call of
 * Music::DoMusic resumes the current track, leaves it alone or replaces it once it has ended, so
 * it must be called repeatedly for the music to go on. A playCD object starts its track when built
 * and stops it when destroyed, while the static flags outlive it and record whether the device is
 * open and whether a theme could be found.
 */
#include "music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/mono.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "platform/paths.h"
#include "streamer.h"

const char* const kThemeFiles[5] = {"theme1.wav", "theme2.wav", "theme3.wav", "theme4.wav", "theme5.wav"};

// Level 5 gives 0 and each level below takes off 500: level 3 gives (0.5 - 1) * 2000 = -1000.
int32_t MusicVolumeForLevel(int level) { return (int32_t)(((level - 1) * 0.25 - 1) * 2000); }

namespace {

char musicFolder[260];
int16_t noMusic;     // no track file was found
int16_t deviceOpen;  // the streamer's device is open
constexpr int kChannel = 0;

// The rotation: themes played since the marks were cleared.
uint8_t played[5];
int16_t finished;
int16_t nextTheme;

LONG currentVolume() { return MusicVolumeForLevel(AMusic ? AMusic->GetVolume() : 5); }

}  // namespace

// ---- Music ----

Music::Music() {
  char value[16];
  Settings.GetString("Shell", "Music", "On", value, sizeof value);
  int level = 5;
  Settings.GetInt("Shell", "MusicVol", 5, &level);
  SetEnable(std::strcmp(value, "On") == 0 ? 1 : 0);
  // The level is clamped before the cast; 65536 cast first would become 0 and end up as level 1.
  SetVolume((int16_t)(level > 5 ? 5 : level < 1 ? 1 : level));
}

Music::~Music() {}

void Music::SetEnable(int16_t flag) {
  enable_ = flag;
  mono.print(15, 15, flag ? "Music Enabled " : "Music Disabled");
}

int16_t Music::Toggle() {
  enable_ = enable_ ? 0 : 1;
  return enable_;
}

void Music::SetVolume(int16_t level) {
  if (level > 5) level = 5;
  if (level < 1) level = 1;
  volume_ = level;
}

void Music::DoMusic(int on) {
  if (!on) {
    delete trackPlaying;
    trackPlaying = nullptr;
    return;
  }
  if (trackPlaying && trackPlaying->checkPause()) trackPlaying->resume();
  if (trackPlaying && !playCD::stillPlaying()) {
    // Counts the themes that have ended. The fifth end clears the marks, so an unbroken run then
    // covers all five themes in each cycle. The first theme, and one begun after a stop, is not
    // marked.
    if (++finished >= 5) {
      std::memset(played, 0, sizeof played);
      finished = 0;
    }
    // At most four themes are marked here, so one is always left.
    do nextTheme = (int16_t)(std::rand() % 5);
    while (played[nextTheme]);
    played[nextTheme] = 1;
    // The old object must go first: its destructor clears cdPlaying, and playTrack returns null
    // while that is set.
    delete trackPlaying;
    trackPlaying = nullptr;
  } else {
    // While a track is still playing this draw goes unused, as a new one starts only when there is
    // none.
    nextTheme = (int16_t)(std::rand() % 5);
  }
  if (!trackPlaying) trackPlaying = playCD::playTrack(nextTheme, GlueApp.GetCD());
}

// ---- playCD ----

int16_t playCD::cdPlaying;
int16_t playCD::cdValid;
int16_t playCD::audioDrive;
int16_t playCD::vPct = 50;
int16_t playCD::volumeSaved;

playCD* playCD::playTrack(int16_t n, int16_t drive) {
  if (cdPlaying) return nullptr;
  return new playCD(n, drive);
}

playCD::playCD(int16_t n, int16_t drive) {
  playing_ = 0;
  audioDrive = drive;
  if (!noMusic && getTOC(n)) {
    cdPlaying = 1;
    // startCD returns at once unless this is set, so it has to come first.
    cdValid = 1;
    startCD(n);
  }
}

playCD::~playCD() {
  stopCD();
  cdPlaying = 0;
}

int playCD::getTOC(int16_t n) {
  if (deviceOpen) return 1;
  if (n < 0 || n > 4) return 0;
  std::string inRun = std::string(szRunDir) + kThemeFiles[n];
  char disc[32];
  std::snprintf(disc, sizeof disc, "%c:\\ridgeback98\\", 'A' + GlueApp.GetCD());
  std::string onDisc = std::string(disc) + kThemeFiles[n];
  if (platform::fileExists(inRun.c_str())) {
    std::snprintf(musicFolder, sizeof musicFolder, "%s", szRunDir);
  } else if (platform::fileExists(onDisc.c_str())) {
    std::snprintf(musicFolder, sizeof musicFolder, "%s", disc);
  } else {
    // Stays set for the rest of the run: later tracks skip the lookup and remain silent.
    noMusic = 1;
    return 0;
  }
  deviceOpen = 1;
  TheWaveStreamer().OpenDevice(hwndApp);
  return 1;
}

void playCD::startCD(int16_t n) {
  if (!cdValid || n < 0 || n > 4) return;
  std::string path = std::string(musicFolder) + kThemeFiles[n];
  TheWaveStreamer().Play(path.c_str(), kChannel, currentVolume(), 0);
  playing_ = 1;
}

void playCD::stopCD() {
  if (!cdValid) return;
  TheWaveStreamer().Stop(kChannel);
  playing_ = 0;
}

void playCD::pause() {
  if (!cdValid || !playing_) return;
  playing_ = 0;
  TheWaveStreamer().Pause(kChannel);
}

void playCD::resume() {
  if (!cdValid) return;
  TheWaveStreamer().Resume(kChannel);
  playing_ = 1;
}

int16_t playCD::checkPause() const { return playing_ ? 0 : 1; }

void playCD::setVolume() {
  if (cdValid) TheWaveStreamer().SetVolume(kChannel, currentVolume());
}

int16_t playCD::stillPlaying() {
  if (cdValid) {
    int s = TheWaveStreamer().Status(kChannel);
    if (s == 0 || s == 1) return 1;
  }
  // Without a theme this answers as if one were playing, which keeps DoMusic from drawing a new
  // one on each call.
  if (noMusic) return 1;
  mono.printf("Wave is stopped");
  return 0;
}

void playCD::cleanup() {
  if (!cdValid) return;
  TheWaveStreamer().Stop(kChannel);
  TheWaveStreamer().CloseDevice();
  // With this cleared, setFocus does nothing until a new track sets it again. killFocus leaves it
  // set so that setFocus can reopen the device.
  cdValid = 0;
  deviceOpen = 0;
}

void playCD::setFocus() {
  mono.printf("playCD::setFocus ");
  if (!cdValid) return;
  TheWaveStreamer().OpenDevice(hwndApp);
  deviceOpen = 1;
}

void playCD::killFocus() {
  mono.printf("playCD::killFocus");
  if (!cdValid) return;
  TheWaveStreamer().Stop(kChannel);
  TheWaveStreamer().CloseDevice();
  deviceOpen = 0;
}
