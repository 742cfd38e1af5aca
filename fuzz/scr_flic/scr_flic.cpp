// Any bytes as a clip: opened and played twice round into a screen-sized
// buffer. A damaged clip ends through the fatal report (thrown here); the
// decoder never writes outside the buffer or reads past its frame.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/game/frame/flic.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  static const std::string path = "/tmp/scr_flic_fuzz_" + std::to_string(::getpid()) + ".flc";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The buffer between two guards the decoder must leave alone.
  std::vector<uint8_t> screen(64 + 640 * 480 + 64, 0xA5);
  {
    FlicPlayer p(screen.data() + 64, 640, 480, -1, 41, 2, 100);
    try {
      p.Open(path.c_str());
      for (int n = 0; n < 300 && p.NextFrame(); ++n) {
      }
    } catch (const AssertFailure&) {
    }
  }
  for (int i = 0; i < 64; ++i) check(screen[(size_t)i] == 0xA5 && screen[screen.size() - 1 - (size_t)i] == 0xA5);
  std::remove(path.c_str());
  return 0;
}
