// Whether a sound effect was played in a run: the run's recorded mix
// (RIDGEBACK_SOUND_RECORD, 16-bit stereo) searched for the effect's own
// samples (a 16-bit mono file) played centred at full volume.
#pragma once

#include <cstdint>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/riff.h"

namespace ridgeback::test {

struct WaveInMix {
  bool read = false;     // both files read as waves
  size_t frame = 0;      // where the best match starts in the mix
  double matched = 0.0;  // share of the effect's samples found there, 0-1
};

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A sample counts as found when both channels are within `tolerance` of
// the effect's; other sounds playing at the same time lower the share (a
// button's click under a short effect leaves about three quarters).
inline WaveInMix FindWaveInMix(const std::string& mixPath, const std::string& wavePath, int tolerance = 2) {
  WaveInMix found;
  const std::vector<uint8_t> mixBytes = ReadWholeFile(mixPath), waveBytes = ReadWholeFile(wavePath);
  riff::WaveImage mix, wave;
  if (!riff::readWaveImage(mixBytes.data(), mixBytes.size(), &mix) ||
      !riff::readWaveImage(waveBytes.data(), waveBytes.size(), &wave))
    return found;
  found.read = true;
  const size_t frames = mix.data.size() / 4, n = wave.data.size() / 2;
  if (n == 0 || frames < n) return found;
  auto left = [&](size_t i) { return (int)(int16_t)GetLe16(mix.data.data() + 4 * i); };
  auto right = [&](size_t i) { return (int)(int16_t)GetLe16(mix.data.data() + 4 * i + 2); };
  auto want = [&](size_t j) { return (int)(int16_t)GetLe16(wave.data.data() + 2 * j); };
  auto near = [&](size_t i, size_t j) {
    return std::abs(left(i) - want(j)) <= tolerance && std::abs(right(i) - want(j)) <= tolerance;
  };
  // Loud samples spread over the effect anchor the search: the click that
  // started it may cover its first part with a sound of its own.
  for (int part = 0; part < 8; ++part) {
    size_t anchor = n * (size_t)part / 8;
    while (anchor < n && std::abs(want(anchor)) < 2000) ++anchor;
    if (anchor == n) continue;
    for (size_t i = anchor; i + (n - anchor) <= frames; ++i) {
      if (!near(i, anchor)) continue;
      const size_t at = i - anchor;
      // A cheap look at the next samples before counting them all.
      size_t first = 0;
      for (size_t j = anchor; j < anchor + 16 && j < n; ++j) first += near(at + j, j);
      if (first < 12) continue;
      size_t same = 0;
      for (size_t j = 0; j < n; ++j) same += near(at + j, j);
      const double share = (double)same / (double)n;
      if (share > found.matched) {
        found.matched = share;
        found.frame = at;
      }
    }
  }
  return found;
}

// Readies a run folder whose program mixes sound: the built waves
// ("Waves22") linked in, the effects on at full volume and the music off
// in its Setup.ini (its other lines kept). The environment entry that
// records the mix to `mix`.
inline std::string RecordSoundIn(const std::string& folder, const std::string& runDir, const std::string& mix) {
  const std::string ini = folder + "/Setup.ini";
  std::string text;
  {
    std::ifstream in(ini, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text += "[Shell]\r\nSound=On\r\nSoundVol=5\r\nMusic=Off\r\n";
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
  if (::symlink((runDir + "/Waves22").c_str(), (folder + "/Waves22").c_str()) != 0) return "";
  return "RIDGEBACK_SOUND_RECORD=" + mix;
}

}  // namespace ridgeback::test
