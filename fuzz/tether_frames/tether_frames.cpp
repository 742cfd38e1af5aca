// Any bytes as what the other machine sends the transport: frames are taken
// only whole and within their kind's limits, and every body read is checked.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "tether_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    tether::Frame f;
    size_t used = 0;
    tether::Parse r = tether::ReadFrame(data + at, size - at, &f, &used);
    if (r != tether::Parse::kFrame) {
      fuzz::check(used == 0);
      break;
    }
    fuzz::check(used >= tether::kHeader && used <= size - at && used == tether::kHeader + f.body.size());
    at += used;
    tether::Hello h;
    if (tether::ReadHello(f, &h)) {
      fuzz::check(strnlen(h.name, sizeof h.name) < sizeof h.name);
      fuzz::check(strnlen((const char*)h.info, 32) < 32);
    }
    tether::Message m;
    if (tether::ReadMessage(f, &m)) fuzz::check(m.bytes.size() <= tether::kMessageMax);
    uint64_t n = 0;
    if (tether::ReadFileStart(f, &n) || tether::ReadFileAck(f, &n)) fuzz::check(n <= tether::kFileMax);
  }
  return 0;
}
