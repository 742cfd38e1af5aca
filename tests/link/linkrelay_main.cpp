// linkrelay: forwards a port to another frame by frame, with faults.
//   linkrelay LISTEN HOST:PORT [--delay MS | --delay MIN-MAX] [--seed N]
//             [--duplicates CHANCE] [--from creator|joiner] [--drop N]
//             [--duplicate N] [--corrupt N] [--stall N:MS]
//             [--cut-frames N] [--cut-bytes N] [--cut-ms N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "relay.h"

namespace {
// Signal handlers take no context argument, so Stop reaches the relay, a local of main, through
// this pointer; it stays null until main has built the relay.
linkrelay::Relay* running;
void Stop(int) {
  if (running) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: linkrelay LISTEN HOST:PORT [faults]\n");
    return 1;
  }
  std::string to = argv[2];
  // The last colon splits host from port, so a host may hold colons itself: "::1:7000" gives host
  // "::1" and port 7000.
  size_t colon = to.rfind(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "linkrelay: %s is no HOST:PORT\n", argv[2]);
    return 1;
  }
  linkrelay::Faults f;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string o = argv[i];
    const char* v = argv[i + 1];
    if (o == "--delay") {
      // atoi stops at the dash, so "20-80" gives a minimum of 20 and a maximum of 80, while a
      // plain "50" sets both to 50.
      f.delayMin = (unsigned)std::atoi(v);
      const char* dash = std::strchr(v, '-');
      f.delayMax = dash ? (unsigned)std::atoi(dash + 1) : f.delayMin;
    } else if (o == "--seed") f.seed = (uint32_t)std::strtoul(v, nullptr, 10);
    else if (o == "--duplicates") f.duplicateChance = std::atof(v);
    else if (o == "--from") f.direction = std::strcmp(v, "creator") == 0 ? linkrelay::kFromCreator : linkrelay::kFromJoiner;
    else if (o == "--drop") f.dropFrame = std::atol(v);
    else if (o == "--duplicate") f.duplicateFrame = std::atol(v);
    else if (o == "--corrupt") f.corruptFrame = std::atol(v);
    else if (o == "--stall") {
      // The number before the colon is the frame and the one after it the milliseconds: "12:500"
      // stalls frame 12 for 500 ms.
      f.stallFrame = std::atol(v);
      const char* c = std::strchr(v, ':');
      f.stallMs = c ? (unsigned)std::atoi(c + 1) : 0;
    } else if (o == "--cut-frames") f.cutAfterFrames = std::atol(v);
    else if (o == "--cut-bytes") f.cutAfterBytes = std::atoll(v);
    else if (o == "--cut-ms") f.cutAfterMs = std::atol(v);
    else {
      std::fprintf(stderr, "linkrelay: unknown option %s\n", o.c_str());
      return 1;
    }
  }
  linkrelay::Relay relay(std::atoi(argv[1]), to.substr(0, colon), std::atoi(to.c_str() + colon + 1), f);
  // Set before the handlers are installed, so that a signal arriving at once already finds the
  // relay to stop.
  running = &relay;
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  if (!relay.Run()) {
    std::fprintf(stderr, "linkrelay: cannot listen on %s\n", argv[1]);
    return 1;
  }
  // The counts are read only once Run has returned, so SIGTERM or SIGINT ends a run through Stop
  // and still gets this summary line.
  std::printf("forwarded %ld dropped %ld duplicated %ld corrupted %ld cut %d\n", relay.framesForwarded.load(),
              relay.framesDropped.load(), relay.framesDuplicated.load(), relay.framesCorrupted.load(),
              relay.cut ? 1 : 0);
  return 0;
}
