// The head-to-head connection as two machines make it: the real vosk with a
// headless script against linkpeer playing the other machine on loopback.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "golden/golden.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"
#include "tests/link/spawn_peer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::TempDir;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

constexpr int kTitle = 428, kMenu = 504, kHeadToHead = 601, kLinkScreen = 562, kConnection = 564, kNetwork = 566,
              kSetup = 505, kSetupChat = 531, kQuit = 800;
constexpr char kVersionMessage[] =
    "Pigskin '98: You have a different version of the game than your opponent!  This game will be shut down.";

// A port no one listens on now.
int FreePort() {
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

std::string SetupIni(int port) {
  return "[MultiPlayer]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\n";
}

// The other machine.
struct Peer {
  TempDir dir;
  pid_t pid = -1;
  int status = -1;

  explicit Peer(int port) {
    dir.write("Setup.ini", SetupIni(port));
    fs::create_symlink(TETHER, dir.file("Tether.so"));
    fs::create_directory(dir.file("plans"));
  }
  ~Peer() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), LINKPEER);
    pid = linkpeer::SpawnInFolder(dir.path, args);
  }
  // Waits for its end (killed after the limit).
  int Wait(int seconds = 40) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = -1;
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return dir.read("out.txt"); }
};

VoskResult RunVosk(const RunFolder& f, int port, const Script& s) {
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  fs::copy_file(TETHER, f.file("Tether.so"), fs::copy_options::overwrite_existing);
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  f.write("Setup.ini", SetupIni(port));
  VoskOptions o;
  o.timeoutSeconds = 90;
  o.script = s.text();
  o.env.push_back("RIDGEBACK_FRAME_DIR=" + f.path());
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return ridgeback::test::runVosk(f, o);
}

// From the title to the network popup, with the network chosen.
Script ToTheNetworkPopup() {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 31, 1000).await(kHeadToHead).press(kHeadToHead, 1);
  s.await(kLinkScreen).await(kConnection).shot("connection.png", 600);
  s.press(kConnection, 7).press(kConnection, 1).await(kNetwork);
  return s;
}

Script& CloseAtTheSetupScreen(Script& s) {
  s.await(kSetup).shot("setup.png", 1000).line("answer Ridgeback '98 = OK").line("+500 close");
  return s;
}

}  // namespace

TEST(HeadToHeadRun, JoinsTheGameTheOtherMachineOffers) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08"});
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 20, 300).shot("network.png", 600).press(kNetwork, 18);
  CloseAtTheSetupScreen(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box: Pigskin"), std::string::npos) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_NE(peer.Out().find("connected: Pat"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.Out().find("version: same"), std::string::npos) << peer.Out();
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_connection", f.file("connection.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_network", f.file("network.png")));
  EXPECT_TRUE(f.exists("setup.png"));
}

TEST(HeadToHeadRun, OffersAGameThatTheOtherMachineJoins) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"join", "Lee", "version", "1.08", "chats", "1"});
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 19, 300);
  // F8 on the set-up screen: the chat popup, and a line to the other machine.
  s.await(kSetup).key("F8", 1000).await(kSetupChat).press(kSetupChat, 2, 300);
  s.line("+100 type hello there").key("RETURN", 300);
  s.shot("chat.png", 500).press(kSetupChat, 4, 300);
  CloseAtTheSetupScreen(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box: Pigskin"), std::string::npos) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_NE(peer.Out().find("version: same"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.Out().find("connected: Lee with Your Player Name, slave"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.Out().find("chat line: Your Player Name: hello there"), std::string::npos) << peer.Out();
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_setup_chat", f.file("chat.png")));
}

// Versions "1.08" and "1.07": both machines end the attempt.
TEST(HeadToHeadRun, DifferentVersionsShutTheGameDown) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.07"});
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 20, 300).press(kNetwork, 18);
  s.await(kMenu).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find(kVersionMessage), std::string::npos) << r.errors;
  peer.Wait();
  EXPECT_NE(peer.Out().find("version: different"), std::string::npos) << peer.Out();
}

// The internet service has no module here: the link says so and the
// connection popup comes back; closing it goes to the main menu.
TEST(HeadToHeadRun, TheInternetServiceWithoutItsModuleOffersTheConnectionAgain) {
  RunFolder f;
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 31, 1000).await(kHeadToHead).press(kHeadToHead, 1).await(kConnection);
  s.press(kConnection, 1, 300).await(kConnection).press(kConnection, 2, 300);
  s.await(kMenu).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunVosk(f, FreePort(), s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box: Pigskin '98: PLXS MultiPlayer option is not currently available."),
            std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("MultiPlayer DLL not found!"), std::string::npos) << r.errors;
}

// The port is taken: the game cannot be offered and the popup stays, so
// that its cancel offers the connection popup again.
TEST(HeadToHeadRun, AGameThatCannotBeOfferedKeepsThePopup) {
  int port = FreePort();
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons((uint16_t)port);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  listen(fd, 1);
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 19, 300).press(kNetwork, 21, 300).await(kConnection).press(kConnection, 2, 300);
  s.await(kMenu).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunVosk(f, port, s);
  close(fd);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box: Pigskin '98: An error occurred creating the game."), std::string::npos)
      << r.errors;
}
