/*
 * Accepts connections on the loopback, opens one to the target for each, and passes bytes both
 * ways while applying the chosen faults. A connection is a Pair of two Legs; received bytes
 * collect in a leg's "in", are split into frames, and wait in "out" until they are due. Faults act
 * on the step from "in" to "out". Listen has to succeed before Loop runs, either on the thread
 * made by Start or on the caller's in Run. The loop alone owns the pairs; other threads follow it
 * through the atomic counters and flags.
 */
#include "relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "tether_frames.h"

namespace linkrelay {

namespace {

using Clock = std::chrono::steady_clock;

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// Tries only the first address found and blocks until it answers; the socket becomes non-blocking
// afterwards. The caller owns the descriptor, and -1 means failure.
int Connect(const std::string& host, int port) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return -1;
  int fd = ::socket(res->ai_family, res->ai_socktype, res->ai_protocol);
  if (fd >= 0 && ::connect(fd, res->ai_addr, res->ai_addrlen) != 0) {
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(res);
  if (fd >= 0) NonBlocking(fd);
  return fd;
}

// One direction of one connection.
struct Leg {
  int from = -1, to = -1;
  std::vector<unsigned char> in;
  struct Pending {
    Clock::time_point at;
    std::vector<unsigned char> bytes;
  };
  std::deque<Pending> out;
  // How much of the front entry has been sent already, since a send may take only part of it.
  size_t outAt = 0;
  bool raw = false;  // past something that is no frame: bytes as they come
  long frames = 0;
  long long bytes = 0;
  bool counted = false;  // the numbered faults count this leg
  bool closed = false;
};

// The two legs use the same two sockets crosswise, so closing the sockets of one leg closes both.
// A negative up.from marks a pair as finished.
struct Pair {
  Leg up, down;  // up: joiner to creator
  bool game = false;
  bool decided = false;
  Clock::time_point start = Clock::now();
};

}  // namespace

Relay::Relay(int listenPort, std::string host, int targetPort, Faults faults)
    : port_(listenPort), host_(std::move(host)), targetPort_(targetPort), faults_(faults) {}

Relay::~Relay() { Stop(); }

bool Relay::Listen() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, (sockaddr*)&a, sizeof a) != 0 || ::listen(listenFd_, 8) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With port 0 the system picks the number, so it is read back here for Port to report.
  socklen_t len = sizeof a;
  getsockname(listenFd_, (sockaddr*)&a, &len);
  port_ = ntohs(a.sin_port);
  NonBlocking(listenFd_);
  return true;
}

bool Relay::Start() {
  if (!Listen()) return false;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

bool Relay::Run() {
  if (!Listen()) return false;
  Loop();
  return true;
}

// The loop sees the flag within one round, as its poll waits 2 ms at most. The thread is joined
// before the listening socket is closed, because the loop still polls it. A second call finds
// nothing left to do.
void Relay::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

void Relay::Loop() {
  std::mt19937 random(faults_.seed);
  std::vector<Pair*> pairs;
  auto closePair = [](Pair* p) {
    for (int fd : {p->up.from, p->up.to})
      if (fd >= 0) ::close(fd);
    p->up.from = p->up.to = p->down.from = p->down.to = -1;
  };
  while (!stop_) {
    // The poll serves as a wake-up: apart from the listener's, its results are not read, and each
    // open pair is handled every round. The short timeout lets delayed frames leave when no new
    // data arrives.
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    for (Pair* p : pairs) {
      fds.push_back({p->up.from, POLLIN, 0});
      fds.push_back({p->down.from, POLLIN, 0});
    }
    ::poll(fds.data(), fds.size(), 2);
    if (fds[0].revents & POLLIN) {
      int c = ::accept(listenFd_, nullptr, nullptr);
      if (c >= 0) {
        int s = Connect(host_, targetPort_);
        if (s < 0) {
          ::close(c);
        } else {
          NonBlocking(c);
          auto* p = new Pair;
          p->up.from = c;
          p->up.to = s;
          p->down.from = s;
          p->down.to = c;
          pairs.push_back(p);
        }
      }
    }
    auto now = Clock::now();
    for (Pair* p : pairs) {
      if (p->up.from < 0) continue;
      // A cut: both sides see the connection end, nothing more passes.
      bool cutNow = false;
      for (Leg* leg : {&p->up, &p->down}) {
        unsigned char chunk[65536];
        for (;;) {
          ssize_t n = ::recv(leg->from, chunk, sizeof chunk, 0);
          if (n > 0) {
            leg->in.insert(leg->in.end(), chunk, chunk + n);
            continue;
          }
          if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) leg->closed = true;
          break;
        }
        // The joiner's first byte decides whether this is the game's connection. Until then no
        // frame is counted, and a connection that starts otherwise gets no numbered fault.
        if (!p->decided && leg == &p->up && !leg->in.empty()) {
          p->decided = true;
          p->game = leg->in[0] == tether::kHello;
          p->start = now;
          if (p->game) {
            p->up.counted = faults_.direction != kFromCreator;
            p->down.counted = faults_.direction != kFromJoiner;
          }
        }
        while (!leg->in.empty()) {
          tether::Frame f;
          size_t used = 0;
          if (!leg->raw) {
            tether::Parse r = tether::ReadFrame(leg->in.data(), leg->in.size(), &f, &used);
            if (r == tether::Parse::kNeedMore) break;
            // Once a frame cannot be parsed, its boundaries are lost for good, so this leg passes
            // its bytes on unsplit from here.
            if (r == tether::Parse::kBad) leg->raw = true;
          }
          std::vector<unsigned char> bytes;
          if (leg->raw) {
            bytes.swap(leg->in);
          } else {
            bytes.assign(leg->in.begin(), leg->in.begin() + (long)used);
            leg->in.erase(leg->in.begin(), leg->in.begin() + (long)used);
          }
          unsigned delay = faults_.delayMin;
          if (faults_.delayMax > faults_.delayMin)
            delay = std::uniform_int_distribution<unsigned>(faults_.delayMin, faults_.delayMax)(random);
          Clock::time_point at = now + std::chrono::milliseconds(delay);
          // Keeps the frames in order under random delays. If one is due at 1200 and the next
          // would be due at 1050, the second is moved to 1200. A stalled frame holds back those
          // after it in the same way.
          if (!leg->out.empty() && leg->out.back().at > at) at = leg->out.back().at;
          int copies = 1;
          if (p->game && leg->counted && !leg->raw) {
            // Each leg counts for itself from 1, so with both directions counted a numbered fault
            // strikes once in each.
            long n = ++leg->frames;
            leg->bytes += (long long)bytes.size();
            if (n == faults_.dropFrame) copies = 0;
            if (n == faults_.duplicateFrame) copies = 2;
            if (n == faults_.corruptFrame) {
              bytes[0] = 0xEE;  // a kind that does not exist
              ++framesCorrupted;
            }
            if (n == faults_.stallFrame) at += std::chrono::milliseconds(faults_.stallMs);
            // The comparison is strict: with a limit of 500, frame 501 triggers the cut and is not
            // queued.
            if ((faults_.cutAfterFrames >= 0 && n > faults_.cutAfterFrames) ||
                (faults_.cutAfterBytes >= 0 && leg->bytes > faults_.cutAfterBytes))
              cutNow = true;
          }
          if (p->game && faults_.duplicateChance > 0 && !leg->raw && bytes[0] == tether::kMessage &&
              std::uniform_real_distribution<double>(0, 1)(random) < faults_.duplicateChance)
            copies = 2;
          if (cutNow) break;
          if (copies == 0) ++framesDropped;
          if (copies == 2) ++framesDuplicated;
          for (int i = 0; i < copies; ++i) leg->out.push_back({at, bytes});
          if (copies) ++framesForwarded;
        }
      }
      if (p->game && faults_.cutAfterMs >= 0 &&
          std::chrono::duration_cast<std::chrono::milliseconds>(now - p->start).count() > faults_.cutAfterMs)
        cutNow = true;
      for (Leg* leg : {&p->up, &p->down}) {
        // What came before a cut still passes, due or not.
        while (!leg->out.empty() && (cutNow || leg->out.front().at <= now)) {
          auto& b = leg->out.front().bytes;
          // Without MSG_NOSIGNAL, writing to a connection closed by the other end would raise
          // SIGPIPE and end the whole process.
          ssize_t n = ::send(leg->to, b.data() + leg->outAt, b.size() - leg->outAt, MSG_NOSIGNAL);
          if (n <= 0) break;
          leg->outAt += (size_t)n;
          if (leg->outAt < b.size()) break;
          leg->out.pop_front();
          leg->outAt = 0;
        }
      }
      if (cutNow) {
        cut = true;
        closePair(p);
        continue;
      }
      // One side gone and all it sent passed on: the other side sees it too.
      for (Leg* leg : {&p->up, &p->down})
        if (leg->closed && leg->out.empty() && leg->in.empty()) {
          closePair(p);
          break;
        }
    }
    // Finished pairs are removed only here, because the loop above is still walking the list when
    // it closes them.
    for (size_t i = 0; i < pairs.size();) {
      if (pairs[i]->up.from < 0) {
        delete pairs[i];
        pairs.erase(pairs.begin() + (long)i);
      } else {
        ++i;
      }
    }
  }
  for (Pair* p : pairs) {
    closePair(p);
    delete p;
  }
}

// Binding to port 0 makes the system choose an unused number, which is read back before the socket
// is closed.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(fd, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, (sockaddr*)&a, &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace linkrelay
