// A relay between the two ends of a link that forwards frame by frame and
// can delay, drop, duplicate, corrupt, stall and cut. The side that joins
// connects to the relay; the relay connects on to the side that offers the
// game. Frames are counted per direction on the game's connection (the one
// that begins with a hello); a query for the offered game passes untouched.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace linkrelay {

enum Direction { kBoth = 0, kFromCreator = 1, kFromJoiner = 2 };

struct Faults {
  unsigned delayMin = 0, delayMax = 0;  // per frame, ms
  uint32_t seed = 1;
  double duplicateChance = 0;  // of a message frame
  Direction direction = kBoth;  // which frames the numbered faults count
  long dropFrame = -1;          // frame numbers count from 1
  long duplicateFrame = -1;
  long corruptFrame = -1;
  long stallFrame = -1;
  unsigned stallMs = 0;
  long cutAfterFrames = -1;  // in the direction counted
  long long cutAfterBytes = -1;
  long cutAfterMs = -1;  // from the start of the game's connection
};

class Relay {
 public:
  Relay(int listenPort, std::string host, int targetPort, Faults faults);
  ~Relay();
  // Listens and forwards on a thread of its own; false when it cannot listen.
  bool Start();
  void Stop();
  // Runs on the calling thread until Stop (from another thread or a signal).
  bool Run();
  int Port() const { return port_; }

  std::atomic<long> framesForwarded{0};
  std::atomic<long> framesDropped{0};
  std::atomic<long> framesDuplicated{0};
  std::atomic<long> framesCorrupted{0};
  std::atomic<bool> cut{false};

 private:
  bool Listen();
  void Loop();
  int listenFd_ = -1;
  int port_;
  std::string host_;
  int targetPort_;
  Faults faults_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A free port on the loopback, for tests that run side by side.
int FreePort();

}  // namespace linkrelay
