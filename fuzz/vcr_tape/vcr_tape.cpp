// Any bytes as a ".vcr" tape. A tape is refused whole (the ring as it was)
// or loads its frames, and every frame it loaded decodes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/field/tape_files.h"
#include "scrimmage/sim/game_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitReplayRing(sim::kModeUnattended);
  ReplayRing& r = TheReplayRing();
  r.frames = 3;
  const std::vector<uint8_t> header(r.header, r.header + kClipHeaderBytes);
  const bool sound = TapeFault(data, size) == nullptr;
  const int n = LoadTapeBytes(data, size);
  fuzz::check(sound || n == 0);
  if (!sound) {
    fuzz::check(r.frames == 3);
    fuzz::check(std::memcmp(header.data(), r.header, kClipHeaderBytes) == 0);
    return 0;
  }
  fuzz::check(n <= kReplayCapacity && r.frames == n);
  for (int i = 0; i < n; ++i) {
    SeekFrame(i);
    DecodeFrame();
  }
  return 0;
}
