// Two copies of the real program on one machine, linked over loopback (or
// through linkrelay): their folders, their scripts to the network popup,
// their start and end, and what they leave behind.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/link/spawn_peer.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"

namespace h2h {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::TempDir;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

constexpr int kTitle = 428, kMenu = 504, kHeadToHead = 601, kLinkScreen = 562, kConnection = 564, kNetwork = 566,
              kSetup = 505, kSetupChat = 531, kQuit = 800,
              kOfferWait = 569, kOfferEnded = 517;
constexpr int kPanel = 508, kControllers = 614, kPregame = 506, kFirstDivision = 94;

// A port no one listens on now.
inline int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

inline std::string SetupIni(int port) {
  return "[MultiPlayer]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\n";
}

inline pid_t StartCopy(const RunFolder& f, const Script& s, int seconds = 240,
                       const std::vector<std::string>& env = {}) {
  VoskOptions o = ridgeback::test::scriptedRun(f, s, seconds);
  o.env.insert(o.env.end(), env.begin(), env.end());
  return ridgeback::test::startVosk(f, o, f.file("errors.txt"));
}

inline VoskResult WaitCopy(const RunFolder& f, pid_t pid, int seconds = 240) {
  return ridgeback::test::waitVosk(pid, f.file("errors.txt"), seconds);
}

inline bool WaitForFile(const RunFolder& f, const std::string& name, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (f.exists(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Whether a socket of this machine listens on the port now (as the kernel
// lists them), without connecting to it: a caller would be taken as a
// player or a query.
inline bool Listening(int port) {
  char want[8];
  std::snprintf(want, sizeof want, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string slot, local, remote, state;
      words >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, want) == 0) return true;
    }
  }
  return false;
}

// Waits until the copy (or linkpeer) that offers the game listens on the
// port: the other side's refresh finds a game only then.
inline bool WaitForListener(int port, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (Listening(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The port a copy's Setup.ini names.
inline int SetupPort(const RunFolder& f) {
  const std::string ini = f.read("Setup.ini");
  size_t at = ini.find("Port=");
  return at == std::string::npos ? 0 : std::atoi(ini.c_str() + at + 5);
}

// A script's wait on what the other copy does. The copy's virtual clock
// runs as fast as its loop, far ahead of the other copy's real time when
// that one is slow (a loaded machine): such waits are long in virtual time,
// and the copy's limit in real seconds ends a run that hangs.
constexpr int kOtherSideMs = 3600000;

// Title to the network popup, the network chosen; the popup's picture kept
// (and the title's, when asked).
inline Script ToNetwork(const std::string& who, bool titleShot = false) {
  Script s;
  s.await(kTitle);
  if (titleShot) s.shot(who + "-title.png", 1000);
  s.key("SPACE").await(kMenu);
  s.press(kMenu, 31, 1000).await(kHeadToHead).press(kHeadToHead, 1);
  s.await(kConnection).press(kConnection, 7).press(kConnection, 1).await(kNetwork).shot(who + "-network.png", 600);
  return s;
}

// The local team picked from the first division's list, back to the team
// view.
inline Script& PickTeam(Script& s, int row) {
  s.press(kPanel, 10, 600).pick(kPanel, kFirstDivision, row, 600).press(kPanel, 11, 600);
  return s;
}

inline Script& QuitFromMenu(Script& s) {
  s.await(kMenu).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  return s;
}

// The frames and messages of a copy kept for a reviewer beside the build's
// run folder, under <folder>/<test>.
inline void KeepForReview(const std::string& folder, const std::string& test, const RunFolder& f,
                          const std::string& who) {
  fs::path to = fs::path(RIDGEBACK_RUN_DIR).parent_path() / folder / test;
  std::error_code ec;
  fs::create_directories(to, ec);
  for (const auto& e : fs::directory_iterator(f.path(), ec))
    if (e.path().extension() == ".png" || e.path().filename() == "errors.txt")
      fs::copy_file(e.path(), to / (e.path().extension() == ".png" ? e.path().filename().string()
                                                                     : who + "-errors.txt"),
                    fs::copy_options::overwrite_existing, ec);
}

// Both copies run: the home copy first, the road copy once the home copy
// shows the network popup; during is called while they run (it may wait
// for their frames); their frames and messages are kept under name.
struct PairResult {
  bool started = false;
  bool during = true;
  VoskResult home, road;
};
struct PairRun {
  std::string folder = "head_to_head_frames";  // beside the run folder
  int seconds = 240;                           // each copy's limit
  // Each copy's own environment entries (NAME=VALUE).
  std::function<std::vector<std::string>(const RunFolder&)> env;
  // When given, the copies' process ids (home, road), set before during.
  pid_t* pids = nullptr;
};
inline PairResult RunPair(const std::string& name, const RunFolder& home, const Script& a, const RunFolder& road,
                          const Script& b, const std::function<bool()>& during = {}, const PairRun& run = {}) {
  PairResult r;
  auto env = [&](const RunFolder& f) { return run.env ? run.env(f) : std::vector<std::string>{}; };
  pid_t hp = StartCopy(home, a, run.seconds, env(home));
  // The road copy's refresh finds the game once the home copy offers it.
  r.started = WaitForFile(home, "home-network.png", 120) && WaitForListener(SetupPort(home), 120);
  pid_t rp = StartCopy(road, b, run.seconds, env(road));
  if (run.pids) {
    run.pids[0] = hp;
    run.pids[1] = rp;
  }
  if (during) r.during = during();
  r.home = WaitCopy(home, hp, run.seconds);
  r.road = WaitCopy(road, rp, run.seconds);
  KeepForReview(run.folder, name, home, "home");
  KeepForReview(run.folder, name, road, "road");
  return r;
}

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// linkrelay between the two copies: the joiner connects to it, it forwards
// to the creator.
struct Relay {
  TempDir dir;
  pid_t pid = -1;
  Relay(int listen, int to, std::vector<std::string> faults = {}) {
    std::vector<std::string> args = {LINKRELAY, std::to_string(listen), "127.0.0.1:" + std::to_string(to)};
    args.insert(args.end(), faults.begin(), faults.end());
    pid = linkpeer::SpawnInFolder(dir.path, args);
  }
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Relay() { Kill(); }
};

// Every league file of a copy's folder, by name.
inline std::map<std::string, std::string> LeagueFiles(const RunFolder& f) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(f.path())) {
    std::string n = e.path().filename().string();
    if (n.rfind("_DEFAULT.", 0) == 0 || n.rfind("ROSTA97.", 0) == 0) files[n] = Bytes(e.path());
  }
  return files;
}

// The names of the files that went or changed (the program makes its
// statistics files where there are none).
inline std::string ChangedFiles(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after) {
  std::string changed;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end()) changed += name + " went; ";
    else if (it->second != bytes) changed += name + " changed; ";
  }
  return changed;
}

}  // namespace h2h
