// Makes the front end's waves and the five theme tracks:
//   wavegen WAVES_FOLDER THEMES_FOLDER
// and the action game's waves from their table:
//   wavegen --action TABLE WAVES11_FOLDER WAVES22_FOLDER WORK_FOLDER
// All are 16-bit mono PCM WAVE files (22,050 Hz, and 11,025 Hz in Waves11).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "action_waves.h"
#include "effects.h"
#include "themes.h"

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--action") return makeActionWaves(argv[2], argv[3], argv[4], argv[5]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: wavegen WAVES_FOLDER THEMES_FOLDER\n");
    return 2;
  }
  std::string waves = argv[1], themes = argv[2];
  ::mkdir(waves.c_str(), 0755);
  ::mkdir(themes.c_str(), 0755);
  auto effects = synth::frontEndEffects();
  for (auto& e : effects) {
    std::string path = waves + "/" + e.name + ".wav";
    if (!synth::writeWav(path, e.track)) {
      std::fprintf(stderr, "wavegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  for (int n = 0; n < 5; ++n) {
    std::string path = themes + "/theme" + std::to_string(n + 1) + ".wav";
    if (!synth::writeWav(path, synth::theme(n))) {
      std::fprintf(stderr, "wavegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
