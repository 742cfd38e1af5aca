// Two linked programs on the loopback playing frames and plays with
// substitution files and chat lines between, directly and through the
// relay with random delays and duplicates; beside them a plain TCP
// ping-pong of the frames' sizes in the same run. LINK_SOAK_FRAMES and
// LINK_SOAK_PLAYS change the counts (100000 and 2000; through the relay a
// hundredth, as every frame waits up to twice 20 ms there).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "relay.h"
#include "spawn_peer.h"

// Measures a linked pair of peer programs against a bare TCP echo. For a soak, each peer gets its
// own folder with settings and a module link, runs a list of steps passed as arguments, and leaves
// its results as text in out.txt. Those texts are read only after both peers have exited; rates,
// latencies and memory are parsed from them into counters, and a missing figure or a fault word
// fails the run. The peers thus do their own timing, while the TCP reference is timed in this
// process.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An unset, non-numeric, zero or negative value falls back to def.
long Count(const char* env, long def) {
  const char* v = std::getenv(env);
  return v && std::atol(v) > 0 ? std::atol(v) : def;
}

// A file that cannot be opened gives an empty string, which Figures then rejects.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Side {
  std::string dir;
  pid_t pid = -1;
  int status = 0;
  Side(const std::string& d, int port) : dir(d) {
    fs::create_directories(dir + "/plans");
    std::ofstream(dir + "/Setup.ini") << "[MultiPlayer]\nHost=127.0.0.1\nPort=" << port << "\n";
    // create_symlink throws when the name already exists, so a link from an earlier iteration has
    // to go first.
    fs::remove(dir + "/Tether.so");
    fs::create_symlink(TETHER, dir + "/Tether.so");
  }
  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), LINKPEER);
    pid = linkpeer::SpawnInFolder(dir, args);
  }
  void Wait() {
    // waitpid with -1 would reap any child, so pid is tested first and reset afterwards; a second
    // Wait does nothing.
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
  }
  std::string Out() const { return Slurp(dir + "/out.txt"); }
};

// The numbers of a "what: N per second F p50 A us p99 B us" line.
bool Figures(const std::string& out, const char* what, double* perSecond, double* p50, double* p99) {
  // The first match in the text is the one read. All four numbers must parse, although the leading
  // count is then dropped.
  size_t at = out.find(std::string(what) + ": ");
  if (at == std::string::npos) return false;
  long n;
  return std::sscanf(out.c_str() + at + std::strlen(what) + 2, "%ld per second %lf p50 %lf us p99 %lf us", &n,
                     perSecond, p50, p99) == 4;
}

void Soak(benchmark::State& state, bool throughRelay) {
  long frames = Count("LINK_SOAK_FRAMES", 100000), plays = Count("LINK_SOAK_PLAYS", 2000);
  if (throughRelay) {
    // With the defaults this leaves 1000 frames and 20 plays; the floor of 4 gives each of the
    // four parts at least one frame.
    frames = std::max(4L, frames / 100);
    plays = std::max(1L, plays / 100);
  }
  std::string base = fs::temp_directory_path().string() + "/link_soak_" + std::to_string(getpid());
  for (auto _ : state) {
    int port = linkrelay::FreePort();
    std::unique_ptr<linkrelay::Relay> relay;
    int joinPort = port;
    if (throughRelay) {
      linkrelay::Faults f;
      f.delayMin = 0;
      f.delayMax = 20;
      f.duplicateChance = 0.01;
      relay = std::make_unique<linkrelay::Relay>(0, "127.0.0.1", port, f);
      relay->Start();
      // The relay's port has to be known before the joiner's Side is built, because that
      // constructor writes it into Setup.ini.
      joinPort = relay->Port();
    }
    Side c(base + "/creator", port), j(base + "/joiner", joinPort);
    // Frames in four parts with chat lines between, then the plays.
    std::vector<std::string> steps{"setup"};
    for (int part = 0; part < 4; ++part) {
      steps.insert(steps.end(), {"frames", std::to_string(frames / 4), "chat", "line " + std::to_string(part)});
    }
    steps.insert(steps.end(), {"plays", std::to_string(plays)});
    std::vector<std::string> cs{"create", "Carla"}, js{"join", "Jonas"};
    cs.insert(cs.end(), steps.begin(), steps.end());
    cs.push_back("stop");
    for (auto& s : steps) js.push_back(s == "chat" ? "idle" : s);
    for (auto& s : js)
      if (s.rfind("line ", 0) == 0) s = "0";
    js.insert(js.end(), {"chats", "4", "left"});
    c.Start(cs);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    j.Start(js);
    c.Wait();
    j.Wait();
    // The joiner's traffic runs through the relay, so it stops only once both peers have ended.
    if (relay) relay->Stop();
    std::string out = c.Out(), jout = j.Out();
    double fps = 0, p50 = 0, p99 = 0, pps = 0, pp50 = 0, pp99 = 0;
    bool ok = Figures(out, "frames", &fps, &p50, &p99) && Figures(out, "plays", &pps, &pp50, &pp99);
    for (const std::string* o : {&out, &jout})
      if (o->find("wrong 0") == std::string::npos || o->find("lost") != std::string::npos ||
          o->find("failed") != std::string::npos)
        ok = false;
    if (jout.find("chat line: Carla: line 3") == std::string::npos) ok = false;
    if (!ok) {
      state.SkipWithError(("a failed exchange:\n" + out + "\n" + jout).c_str());
      break;
    }
    long m0 = 0, m1 = 0;
    size_t at = out.find("memory: ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "memory: %ld kB at the start, %ld kB at the end", &m0, &m1);
    state.counters["frames_per_s"] = fps;
    state.counters["frame_p50_us"] = p50;
    state.counters["frame_p99_us"] = p99;
    state.counters["plays_per_s"] = pps;
    state.counters["play_p50_us"] = pp50;
    state.counters["play_p99_us"] = pp99;
    state.counters["rss_start_kB"] = (double)m0;
    state.counters["rss_end_kB"] = (double)m1;
    // The parts use whole quarters, so a wish for 1002 frames plays and reports 1000.
    state.counters["frames"] = (double)(frames / 4 * 4);
    state.counters["plays"] = (double)plays;
  }
  fs::remove_all(base);
}

void BM_LinkSoakDirect(benchmark::State& state) { Soak(state, false); }
void BM_LinkSoakThroughRelay(benchmark::State& state) { Soak(state, true); }

// The reference: a frame sync's frame (20 bytes) and back over plain TCP.
void BM_PlainPingPong(benchmark::State& state) {
  int fds[2];
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  // The port was left at zero for the system to choose; this reads the chosen one back into the
  // address that connect uses.
  getsockname(listener, (sockaddr*)&a, &len);
  ::listen(listener, 1);
  fds[0] = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(fds[0], (sockaddr*)&a, sizeof a);
  fds[1] = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  int one = 1;
  // Without this, small frames could be held back to be merged, and the round trip would measure
  // that wait.
  for (int fd : fds) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const size_t kFrame = 20;
  std::thread echo([&] {
    char b[kFrame];
    for (;;) {
      size_t got = 0;
      // TCP is a byte stream, so one recv may return only part of a frame.
      while (got < kFrame) {
        ssize_t n = ::recv(fds[1], b + got, kFrame - got, 0);
        if (n <= 0) return;
        got += (size_t)n;
      }
      if (::send(fds[1], b, kFrame, MSG_NOSIGNAL) != (ssize_t)kFrame) return;
    }
  });
  std::vector<double> us;
  char b[kFrame] = {};
  for (auto _ : state) {
    auto s = Clock::now();
    ::send(fds[0], b, kFrame, MSG_NOSIGNAL);
    size_t got = 0;
    while (got < kFrame) {
      ssize_t n = ::recv(fds[0], b + got, kFrame - got, 0);
      if (n <= 0) break;
      got += (size_t)n;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s).count());
  }
  ::shutdown(fds[0], SHUT_RDWR);
  // The shutdown ends the echo thread's recv, which lets it return; its descriptor is closed only
  // after the join.
  echo.join();
  ::close(fds[0]);
  ::close(fds[1]);
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    // With 100000 sorted samples, p50 is index 50000 and p99 is index 99000.
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
}

BENCHMARK(BM_PlainPingPong)->Iterations(100000);
// One iteration is a whole session. Real time is used because the work happens in child processes,
// outside this thread's CPU time.
BENCHMARK(BM_LinkSoakDirect)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LinkSoakThroughRelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
