// Wave files from the disc or the user: the sound effects' whole-file reader
// and the streamer's chunk-by-chunk reader, on the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/riff.h"
#include "sound/streamer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  riff::WaveImage image;
  bool whole = riff::readWaveImage(data, size, &image);
  if (whole && image.data.size() > size) __builtin_trap();

  static std::string path = "/tmp/ridgeback-wave-fuzz-" + std::to_string(::getpid()) + ".wav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  WAVE w;
  if (w.Open(path.c_str())) {
    std::vector<uint8_t> buf(4096);
    for (int i = 0; i < 4; ++i) w.Read(buf.data(), (unsigned)buf.size());
    for (int i = 0; i < 4; ++i) w.ReadLooping(buf.data(), (unsigned)buf.size());
    w.Close();
  }
  std::remove(path.c_str());
  return 0;
}
