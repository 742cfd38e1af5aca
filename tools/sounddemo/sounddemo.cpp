// Plays the built sounds for a listening check: every front-end wave in
// table order, then the theme rotation for a while.
//   sounddemo [--seconds N] [--record FILE.wav] [--waves-only | --music-only]
// Under a display the sound goes to the audio device; headless it runs on
// the virtual clock, and --record keeps what was mixed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "platform/sound.h"
#include "sound/music.h"
#include "sound/streamer.h"
#include "sound/waves.h"

namespace {

// The front end's table, as its module installs it.
const char* const kNames[43] = {"zoom_in6", "zoomout6", "icon_01",  "icon_03",  "icon_04",  "icon_05",  "button04",
                                "button05", "button06", "button08", "button07", "button09", "popup02",  "popup10",
                                "popup03",  "popup04",  "popup08",  "popup09",  "slide07",  "slide09",  "slide06",
                                "slide08",  "shutdr03", "opendr2a", "Control2", "difcult1", "plans02",  "venue02",
                                "weather2", "helmet1",  "helmet2",  "helmet3",  "break2",   "push",     "radio",
                                "edit",     "check",    "popmenu",  "listbox",  "scrollup", "scrolldn", "ting",
                                "champ"};
WAVEINFO table[43];

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30;
  const char* recordTo = nullptr;
  bool waves = true, music = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      seconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--record") && i + 1 < argc)
      recordTo = argv[++i];
    else if (!std::strcmp(argv[i], "--waves-only"))
      music = false;
    else if (!std::strcmp(argv[i], "--music-only"))
      waves = false;
    else {
      std::fprintf(stderr, "usage: sounddemo [--seconds N] [--record FILE.wav] [--waves-only | --music-only]\n");
      return 2;
    }
  }
  std::string record = recordTo ? recordTo : "";
  if (!record.empty() && record[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) record = std::string(cwd) + "/" + record;
  }
  // Run where the program runs: the waves are in the run folder, the
  // themes on the data disc.
  ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 0);
  if (::chdir(RIDGEBACK_RUN_DIR) != 0) {
    std::fprintf(stderr, "sounddemo: no run folder %s\n", RIDGEBACK_RUN_DIR);
    return 1;
  }
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_RUN_DIR);
  Settings.InitializeFile("Setup.ini");
  GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
  std::printf("backend %s\n", platform::backendName());
  if (!record.empty()) platform::sound::startRecording(record.c_str());

  int status = 0;
  if (waves) {
    for (int i = 0; i < 43; ++i) {
      std::snprintf(table[i].szName, sizeof table[i].szName, "%s", kNames[i]);
      table[i].dwPlayFlags = 16;
      table[i].dwRewind = 1;
    }
    pWaveInfo = table;
    iMaxWaves = 43;
    InitSound("Waves22");
    std::printf("sound device: %s\n", lpDS ? platform::sound::deviceKind().c_str() : "off");
    int loaded = 0;
    for (auto& w : table) loaded += w.dwLoaded ? 1 : 0;
    std::printf("%d of 43 waves loaded\n", loaded);
    if (loaded != 43) status = 1;
    for (int i = 0; i < 43; ++i) {
      std::printf("%2d %s\n", i, kNames[i]);
      std::fflush(stdout);
      PlayWave((uint16_t)i, 0);
      Sleep(i == 41 ? 1100 : i == 42 ? 3100 : 450);
    }
    FinalSound();
  }
  if (music) {
    AMusic = new Music;
    std::printf("music: %s, level %d, for %d s\n", AMusic->GetEnable() ? "on" : "off", AMusic->GetVolume(), seconds);
    for (int t = 0; t < seconds * 10; ++t) {
      Music::DoMusic(AMusic->GetEnable());
      Sleep(100);
    }
    Music::DoMusic(0);
    playCD::cleanup();
    delete AMusic;
    AMusic = nullptr;
  }
  if (!record.empty()) {
    if (platform::sound::stopRecording())
      std::printf("recorded %s\n", record.c_str());
    else
      status = 1;
  }
  platform::shutdown();
  return status;
}
