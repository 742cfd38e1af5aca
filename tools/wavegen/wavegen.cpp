// Makes the front end's waves and the five theme tracks:
//   wavegen WAVES_FOLDER THEMES_FOLDER
// All are 22,050 Hz 16-bit mono PCM WAVE files.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "effects.h"
#include "themes.h"

int main(int argc, char** argv) {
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
