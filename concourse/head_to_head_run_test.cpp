// The head-to-head connection as two machines make it: the real vosk with a
// headless script against linkpeer playing the other machine on loopback.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "golden/golden.h"
#include "interlude/handoff_fixture.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"
#include "tests/link/spawn_peer.h"
#include "testing/game_in.h"
#include "testing/head_to_head_pair.h"

extern char** environ;

namespace {

using namespace h2h;

constexpr char kVersionMessage[] =
    "Pigskin '98: You have a different version of the game than your opponent!  This game will be shut down.";

// The other machine.
struct Peer {
  TempDir dir;
  int port;
  pid_t pid = -1;
  int status = -1;

  explicit Peer(int port) : port(port) {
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
  // A peer that offers the game is started once it listens: the program's
  // refresh finds the game only then.
  void Start(std::vector<std::string> args) {
    const bool offers = !args.empty() && args[0] == "create";
    args.insert(args.begin(), LINKPEER);
    pid = linkpeer::SpawnInFolder(dir.path, args);
    if (offers) {
      EXPECT_TRUE(WaitForListener(port, 120)) << Out() << dir.read("err.txt");
    }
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
  o.timeoutSeconds = 240;  // a loaded machine; a run that passes ends long before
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
  // No message of the lobby (the other machine's leaving may be told).
  EXPECT_EQ(r.errors.find("message box: Pigskin '98: "), std::string::npos) << r.errors;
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
  // No message of the lobby (the other machine's leaving may be told).
  EXPECT_EQ(r.errors.find("message box: Pigskin '98: "), std::string::npos) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_NE(peer.Out().find("version: same"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.Out().find("connected: Lee with Your Player Name, slave"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.Out().find("chat line: Your Player Name: hello there"), std::string::npos) << peer.Out();
  // The pointer's place (the click into the line) is left out: whether the
  // pointer is drawn in that shot hangs on when the link's messages come.
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> palette;
  ASSERT_EQ(golden::ReadCapturedFrame(f.file("chat.png"), &w, &h, &pixels, &palette), "");
  for (int y = 276; y < 316 && y < h; ++y)
    for (int x = 304; x < 344 && x < w; ++x) pixels[(size_t)y * w + x] = 0;
  EXPECT_TRUE(golden::MatchesGolden("head_to_head_setup_chat", w, h, pixels.data(), palette.data()));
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

// No game is offered at the address: the refresh lists nothing and hides
// the join button; cancel offers the connection popup again.
TEST(HeadToHeadRun, ARefreshThatFindsNoGameHidesJoin) {
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 20, 300).shot("no-game.png", 600).press(kNetwork, 21, 300);
  s.await(kConnection).press(kConnection, 2, 300);
  s.await(kMenu).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunVosk(f, FreePort(), s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_network_no_game", f.file("no-game.png")));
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

// An offered game nobody joins: the wait popup is on the screen while the
// program listens, and its Cancel withdraws the offer (nobody can join it
// any more) and says so over the network popup, which stays. (The wait
// runs on the real clock: the script's virtual time goes slowly in it.)
TEST(HeadToHeadRun, TheOfferWaitShowsAndItsCancelWithdrawsTheGame) {
  int port = FreePort();
  RunFolder f;
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 19, 300).await(kOfferWait, 10000).shot("offer-wait.png", 100);
  s.press(kOfferWait, 1, 100).await(kOfferEnded, 10000).shot("offer-ended.png", 500).press(kOfferEnded, 1, 300);
  s.await(kNetwork).press(kNetwork, 21, 300).await(kConnection).press(kConnection, 2, 300);
  s.await(kMenu, 10000).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(f.exists("offer-wait.png"));
  EXPECT_TRUE(f.exists("offer-ended.png"));
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_offer_wait", f.file("offer-wait.png")));
  EXPECT_EQ(r.errors.find("message box: Pigskin '98: A MultiPlayer game was not started."), std::string::npos)
      << r.errors;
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

// ---- two copies of the program on one machine ------------------------------------------

namespace {

// One copy's folders, modules and settings, ready to start.
void PrepareCopy(const RunFolder& f, int port) {
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  fs::copy_file(TETHER, f.file("Tether.so"), fs::copy_options::overwrite_existing);
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  f.write("Setup.ini", SetupIni(port));
}

// Controllers and pre-game on, Play, and after the game the main menu and
// quit.
Script& ThroughToPlay(Script& s, const std::string& who) {
  s.await(kControllers, 120000).shot(who + "-controllers.png", 1500).press(kControllers, 32, 300);
  s.await(kPregame, 120000).shot(who + "-pregame.png", 2500);
  // The options and the weather: the road machine's are the home machine's.
  s.press(kPregame, 128, 300).shot(who + "-options.png", 1500).press(kPregame, 8, 300).shot(who + "-weather.png", 1500);
  s.press(kPregame, 6, 300);
  s.await(kMenu, 120000).shot(who + "-menu.png", 1000).press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  return s;
}

}  // namespace

// Two copies: one offers a head-to-head exhibition, the other joins; each
// picks a team, they chat, go through the controllers and the pre-game
// screen and Play; both action games get one game with the same seed.
TEST(HeadToHeadPair, BothCopiesHandTheSameGameToTheirActionGames) {
  int port = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, port);

  Script a = ToNetwork("home");
  a.press(kNetwork, 19, 300);
  a.await(kSetup, 120000).shot("home-setup.png", 1500);
  a.key("F8", 500).await(kSetupChat).press(kSetupChat, 2, 300).line("+100 type ready when you are").key("RETURN", 300);
  a.shot("home-chat.png", 500).press(kSetupChat, 4, 300);
  PickTeam(a, 1).shot("home-picked.png", 1500).press(kSetup, 8, 300);
  ThroughToPlay(a, "home");

  Script b = ToNetwork("road");
  b.press(kNetwork, 20, 300).press(kNetwork, 18, 600);
  b.await(kSetup, 120000).shot("road-setup.png", 1500);
  // The other player's line opens the chat popup by itself.
  b.await(kSetupChat, kOtherSideMs).shot("road-chat.png", 800).press(kSetupChat, 4, 300);
  PickTeam(b, 2).shot("road-picked.png", 1500).press(kSetup, 8, 300);
  ThroughToPlay(b, "road");

  // The road copy's game goes on until the home copy ends it.
  road.write("standin.plan", "await-stop\n");
  PairResult pair = RunPair("exhibition", home, a, road, b);
  ASSERT_TRUE(pair.started);
  const VoskResult &hr = pair.home, &rr = pair.road;
  EXPECT_EQ(hr.status, 0) << hr.errors;
  EXPECT_EQ(rr.status, 0) << rr.errors;
  ASSERT_TRUE(home.exists("seen-1.in")) << hr.errors;
  ASSERT_TRUE(road.exists("seen-1.in")) << rr.errors;
  EXPECT_EQ(home.read("standin.log"), "entry 1 exit 4\n");
  EXPECT_EQ(road.read("standin.log"), "entry 1 exit 4\n");
  EXPECT_EQ(home.read("seen-1.seed"), road.read("seen-1.seed"));
  EXPECT_NE(rr.errors.find("message box: Pigskin '98 Multiplayer: The other player has left the game."),
            std::string::npos)
      << rr.errors;
  EXPECT_EQ(hr.errors.find("message box"), std::string::npos) << hr.errors;

  frontendtest::GameIn h, r;
  ASSERT_TRUE(frontendtest::ReadGame(home.file("seen-1.in"), 1, &h));
  ASSERT_TRUE(frontendtest::ReadGame(road.file("seen-1.in"), 1, &r));
  EXPECT_EQ(h.games, 1);
  EXPECT_EQ(r.games, 1);
  const handoff::GdiBlock &hg = h.gdi, &rg = r.gdi;
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(hg.side[side].teamId, rg.side[side].teamId);
    EXPECT_EQ(hg.side[side].leagueName, rg.side[side].leagueName);
    EXPECT_EQ(hg.side[side].jersey, rg.side[side].jersey);
    // The first half's plans of each side are its own player's; the other
    // player's second half comes with the half-time exchange.
    const handoff::GdiSide& own = side == 0 ? hg.side[0] : rg.side[1];
    const handoff::GdiSide& theirs = side == 0 ? rg.side[0] : hg.side[1];
    for (int slot = 0; slot < handoff::kPlanSlots; ++slot) {
      EXPECT_FALSE(own.planName[slot].empty()) << slot;
      if (slot < handoff::kPlanSlots / 2)
        EXPECT_EQ(own.planName[slot], theirs.planName[slot]) << slot;
      else
        EXPECT_EQ(theirs.planName[slot], "") << slot;
    }
  }
  EXPECT_NE(hg.side[0].jersey, hg.side[1].jersey);
  EXPECT_NE(hg.side[0].teamId, 0);
  EXPECT_NE(hg.side[1].teamId, 0);
  // Each copy plays its own side from its keyboard, the other from the link.
  EXPECT_EQ(hg.side[0].inputDevice, 16);
  EXPECT_EQ(hg.side[1].inputDevice, 32);
  EXPECT_EQ(rg.side[0].inputDevice, 32);
  EXPECT_EQ(rg.side[1].inputDevice, 16);
  EXPECT_EQ(hg.qtrLength, rg.qtrLength);
  // The home copy's site and weather.
  EXPECT_EQ(hg.temp, rg.temp);
  EXPECT_EQ(hg.humid, rg.humid);
  EXPECT_EQ(hg.wind, rg.wind);
  EXPECT_EQ(hg.windDir, rg.windDir);
  EXPECT_EQ(hg.conditions, rg.conditions);
  EXPECT_EQ(h.std.stadiumValue, r.std.stadiumValue);
  EXPECT_EQ(h.std.stadiumType, r.std.stadiumType);
  EXPECT_EQ(h.std.stadiumName, r.std.stadiumName);
  EXPECT_FALSE(h.std.stadiumName.empty());
}

// ---- a linked set-up screen against linkpeer --------------------------------------------

namespace {

constexpr char kCancelQuestion[] =
    "message box: Pigskin '98: MultiPlayer game is currently in progress.\tDo you want to cancel it?";
constexpr char kLeftMessage[] = "The other player has left the game.";
constexpr char kLostMessage[] = "The connection to the other player has been lost.";

// Joins linkpeer's offered game and waits on the set-up screen.
Script JoinedSetup() {
  Script s = ToTheNetworkPopup();
  s.press(kNetwork, 20, 300).press(kNetwork, 18);
  s.await(kSetup);
  return s;
}

}  // namespace

// The other machine has not sent its team: its side reads "Not Set" with
// the other player's logo, and its slider and statistics are not shown.
TEST(HeadToHeadRun, TheOtherSideIsNotSetUntilItsTeamArrives) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08", "left"});
  RunFolder f;
  Script s = JoinedSetup();
  s.shot("not-set.png", 1500);
  s.line("answer Pigskin '98 = Yes").press(kSetup, 7, 300);
  QuitFromMenu(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_setup_not_set", f.file("not-set.png")));
}

// The chat popup over the set-up screen: a line typed and sent with one
// click on Send reaches the other machine once, and his answer comes into
// the open popup.
TEST(HeadToHeadRun, OneClickOnSendSendsTheLineOnce) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08", "chats", "1", "chat", "hello back", "idle", "3000", "chats", "1", "left"});
  RunFolder f;
  Script s = JoinedSetup();
  s.key("F8", 500).await(kSetupChat).type(kSetupChat, 2, "one click", 300).press(kSetupChat, 3, 300);
  s.shot("chat-sent.png", 800).shot("chat-answered.png", 3000);
  s.press(kSetupChat, 4, 300).line("answer Pigskin '98 = Yes").press(kSetup, 7, 1000);
  QuitFromMenu(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  // Each "chats" prints the lines the peer holds: the first the line sent,
  // the second it and the peer's own answer.
  EXPECT_EQ(Count(peer.Out(), "chat line: "), 3u) << peer.Out();
  EXPECT_EQ(Count(peer.Out(), "chat line: Your Player Name: one click"), 2u) << peer.Out();
  // Its leaving reached the other machine while that one was idle.
  EXPECT_NE(peer.Out().find("left: the other player left"), std::string::npos) << peer.Out();
  KeepForReview("head_to_head_frames", "chat-popup", f, "join");
}

// Back asks whether the game is to end: No keeps the screen, Yes ends the
// game for both machines and opens the main menu.
TEST(HeadToHeadRun, BackOnTheLinkedSetupAsksAndYesEndsTheGame) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08", "left"});
  RunFolder f;
  Script s = JoinedSetup();
  s.line("answer Pigskin '98 = No").line("answer Pigskin '98 = Yes");
  s.press(kSetup, 7, 1000).press(kSetup, 7, 1000);
  QuitFromMenu(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(Count(r.errors, kCancelQuestion), 2u) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_NE(peer.Out().find("left: the other player left"), std::string::npos) << peer.Out();
  EXPECT_NE(peer.dir.read("err.txt").find(kLeftMessage), std::string::npos) << peer.dir.read("err.txt");
}

// The disconnect message: OK ends the game; back then asks nothing.
TEST(HeadToHeadRun, TheDisconnectQuestionEndsTheGame) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08", "left"});
  RunFolder f;
  Script s = JoinedSetup();
  s.line("answer Pigskin '97 MultiPlayer = OK").line("+1000 post 3026 0");
  s.press(kSetup, 7, 1500);
  QuitFromMenu(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box: Pigskin '97 MultiPlayer: Are you sure you wish to disconnect?"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(r.errors.find(kCancelQuestion), std::string::npos) << r.errors;
  EXPECT_EQ(peer.Wait(), 0) << peer.Out();
  EXPECT_NE(peer.Out().find("left: the other player left"), std::string::npos) << peer.Out();
}

// The other machine goes away: the loss is told, the screen stays, and
// back opens the main menu without asking.
TEST(HeadToHeadRun, ALostConnectionIsToldAndTheSetupScreenStays) {
  int port = FreePort();
  Peer peer(port);
  peer.Start({"create", "Pat", "version", "1.08"});
  RunFolder f;
  Script s = JoinedSetup();
  s.awaitBox(kLostMessage, kOtherSideMs).shot("lost.png", 300).press(kSetup, 7, 300);
  QuitFromMenu(s);
  auto r = RunVosk(f, port, s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("message box: Pigskin '98 MultiPlayer: The connection to the other player has been lost."),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(r.errors.find(kCancelQuestion), std::string::npos) << r.errors;
  EXPECT_TRUE(f.exists("lost.png"));
}

// ---- two copies through linkrelay ----------------------------------------------------

namespace {

// Both copies run with the relay between them, cut once each shows the
// screen shot as "<who>-<screen>.png": each tells the loss, goes back to the
// main menu without the question, keeps its league files as they were and
// hands nothing to its action game.
void ExpectACutToldOnBothSides(const std::string& name, const RunFolder& home, const Script& a, const RunFolder& road,
                               const Script& b, Relay& relay, const std::string& screen) {
  const auto homeLeagues = LeagueFiles(home), roadLeagues = LeagueFiles(road);
  ASSERT_FALSE(homeLeagues.empty());
  PairResult pair = RunPair(name, home, a, road, b, [&] {
    bool both = WaitForFile(home, "home-" + screen + ".png", 180) && WaitForFile(road, "road-" + screen + ".png", 180);
    relay.Kill();
    return both;
  });
  const VoskResult &hr = pair.home, &rr = pair.road;
  ASSERT_TRUE(pair.started && pair.during) << hr.errors << rr.errors;
  const char lost[] = "message box: Pigskin '98 MultiPlayer: The connection to the other player has been lost.";
  for (const VoskResult* r : {&hr, &rr}) {
    EXPECT_EQ(r->status, 0) << r->errors;
    EXPECT_NE(r->errors.find(lost), std::string::npos) << r->errors;
    EXPECT_EQ(r->errors.find(kCancelQuestion), std::string::npos) << r->errors;
  }
  EXPECT_TRUE(home.exists("home-menu.png"));
  EXPECT_TRUE(road.exists("road-menu.png"));
  EXPECT_EQ(ChangedFiles(homeLeagues, LeagueFiles(home)), "");
  EXPECT_EQ(ChangedFiles(roadLeagues, LeagueFiles(road)), "");
  EXPECT_FALSE(home.exists("seen-1.in"));
  EXPECT_FALSE(road.exists("seen-1.in"));
}

}  // namespace

// The connection is cut while both copies show the set-up screen: each
// tells the loss and keeps the screen; back then opens the main menu
// without the question, and no league file has changed.
TEST(HeadToHeadPair, AConnectionCutOnTheSetupScreenIsToldOnBothSides) {
  int port = FreePort(), relayPort = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, relayPort);
  Relay relay(relayPort, port);

  Script a = ToNetwork("home");
  a.press(kNetwork, 19, 300).await(kSetup, 120000).shot("home-setup.png", 1500);
  a.awaitBox(kLostMessage, kOtherSideMs).shot("home-lost.png", 300).press(kSetup, 7, 300);
  a.await(kMenu).shot("home-menu.png", 1000);
  QuitFromMenu(a);
  Script b = ToNetwork("road");
  b.press(kNetwork, 20, 300).press(kNetwork, 18, 600).await(kSetup, 120000).shot("road-setup.png", 1500);
  b.awaitBox(kLostMessage, kOtherSideMs).shot("road-lost.png", 300).press(kSetup, 7, 300);
  b.await(kMenu).shot("road-menu.png", 1000);
  QuitFromMenu(b);
  ExpectACutToldOnBothSides("cut-on-setup", home, a, road, b, relay, "setup");
}

// The two copies' league of one name differs in its files: each player is
// asked, and the game goes on only when both say yes.
TEST(HeadToHeadPair, DifferentLeagueFilesGoOnOnlyWhenBothPlayersAgree) {
  int port = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, port);
  // The road copy's league: the trophy's name and one byte of the players.
  for (auto [name, at] : {std::pair<const char*, size_t>{"ROSTA97.lge", 0x3f}, {"ROSTA97.pyr", 0x640}}) {
    std::string bytes = Bytes(road.file(name));
    ASSERT_GT(bytes.size(), at);
    bytes[at] = (char)(bytes[at] ^ 1);
    std::ofstream(road.file(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  Script a = ToNetwork("home");
  a.press(kNetwork, 19, 300).await(kSetup, 120000);
  a.press(kSetup, 8, 1000).shot("home-refused.png", 3000).press(kSetup, 8, 1000);
  a.await(kControllers, 120000).shot("home-controllers.png", 1500);
  a.line("answer Pigskin '98 = Yes").press(kControllers, 31, 300).await(kSetup).press(kSetup, 7, 1000);
  QuitFromMenu(a);
  Script b = ToNetwork("road");
  b.press(kNetwork, 20, 300).press(kNetwork, 18, 600).await(kSetup, 120000);
  b.line("answer Ridgeback '98 = Cancel").press(kSetup, 8, 1000).press(kSetup, 8, 3000);
  // Back once the home player has left, so that it asks nothing.
  b.await(kControllers, 120000).awaitBox(kLeftMessage, kOtherSideMs).press(kControllers, 31, 300);
  b.await(kSetup).press(kSetup, 7, 1000);
  QuitFromMenu(b);

  PairResult pair = RunPair("different-leagues", home, a, road, b);
  ASSERT_TRUE(pair.started);
  const VoskResult &hr = pair.home, &rr = pair.road;
  EXPECT_EQ(hr.status, 0) << hr.errors;
  EXPECT_EQ(rr.status, 0) << rr.errors;
  const std::string asked =
      "message box: Ridgeback '98: Your league files are different from your opponent's league files.  Do you wish "
      "to continue?";
  const std::string refused = "message box: Ridgeback '98: The other player has elected not to play with mismatched leagues.";
  EXPECT_EQ(Count(hr.errors, asked), 2u) << hr.errors;
  EXPECT_EQ(Count(rr.errors, asked), 2u) << rr.errors;
  EXPECT_EQ(Count(hr.errors, refused), 1u) << hr.errors;
  EXPECT_EQ(Count(rr.errors, refused), 0u) << rr.errors;
  EXPECT_TRUE(home.exists("home-controllers.png"));
  // The home player ended the game on the controller screen.
  EXPECT_NE(rr.errors.find(kLeftMessage), std::string::npos) << rr.errors;
  EXPECT_FALSE(home.exists("seen-1.in"));
  EXPECT_FALSE(road.exists("seen-1.in"));
}

// The connection is cut while Play's exchange runs (every frame held up in
// the relay, so that the exchange lasts): both copies end the game, show
// the main menu and hand nothing to the action game.
TEST(HeadToHeadPair, AConnectionCutDuringPlaysExchangeEndsTheGameOnBothSides) {
  int port = FreePort(), relayPort = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, relayPort);
  Relay relay(relayPort, port, {"--delay", "200"});

  auto toPlay = [](Script& s, const std::string& who) {
    s.await(kSetup, 120000).press(kSetup, 8, 1000);
    s.await(kControllers, 120000).press(kControllers, 32, 1000);
    s.await(kPregame, 120000).shot(who + "-pregame.png", 1500).press(kPregame, 6, 300);
    s.await(kMenu, 120000).shot(who + "-menu.png", 1000);
    QuitFromMenu(s);
  };
  Script a = ToNetwork("home");
  a.press(kNetwork, 19, 300);
  toPlay(a, "home");
  Script b = ToNetwork("road");
  b.press(kNetwork, 20, 300).press(kNetwork, 18, 600);
  toPlay(b, "road");

  PairResult pair = RunPair("cut-in-play", home, a, road, b, [&] {
    bool both = WaitForFile(home, "home-pregame.png", 180) && WaitForFile(road, "road-pregame.png", 180);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    relay.Kill();
    return both;
  });
  const VoskResult &hr = pair.home, &rr = pair.road;
  ASSERT_TRUE(pair.started && pair.during) << hr.errors << rr.errors;
  for (const VoskResult* r : {&hr, &rr}) {
    EXPECT_EQ(r->status, 0) << r->errors;
    EXPECT_EQ(r->errors.find(kCancelQuestion), std::string::npos) << r->errors;
  }
  EXPECT_TRUE(home.exists("home-menu.png"));
  EXPECT_TRUE(road.exists("road-menu.png"));
  EXPECT_FALSE(home.exists("seen-1.in"));
  EXPECT_FALSE(road.exists("seen-1.in"));
  EXPECT_FALSE(home.exists("game.in"));
  EXPECT_FALSE(road.exists("game.in"));
}

// ---- a league game between the two copies -------------------------------------------

namespace {

constexpr int kLeagueFilesPopup = 568;
constexpr char kGameFile[] = "GAME0101.IN";

// The shipped league's first game of the week after weeksPlayed weeks
// (the weeks before played and the league kept), written as the
// commissioner's game file into the copy's folder; its home and road ids.
std::pair<int, int> PutGameFile(const RunFolder& f, int weeksPlayed = 0) {
  const fs::path back = fs::current_path();
  fs::current_path(f.path());
  int ids[2] = {0, 0};
  League::CreatePools();
  {
    League league(".", "ROSTA97", 1);
    Schedule* schedule = league.GetSchedule();
    for (int w = 0; schedule && w < weeksPlayed; ++w)
      for (int g = 0; g < schedule->GetInfo(1, w); ++g) league.RecordGameResult(w, g, 21, 14, 0);
    if (weeksPlayed) league.Save();
    if (schedule && schedule->SelectGame(weeksPlayed, 0))
      for (int side = 0; side < 2; ++side)
        if (Team* t = schedule->GetGameTeam(side)) ids[side] = t->GetId();
  }
  League::DestroyPools();
  fs::current_path(back);
  interludetest::SideSpec home, road;
  home.team = ids[0];
  road.team = ids[1];
  interludetest::QueuedGame game{interludetest::MakeGdi(home, road, 1), true, weeksPlayed};
  interludetest::WriteFile(f.file(kGameFile), interludetest::GameIn({game}));
  return {ids[0], ids[1]};
}

// Title to the network popup through the head-to-head league game: the game
// file chosen to be played against the other machine.
Script ToLeagueNetwork(const std::string& who) {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 31, 1000).await(kHeadToHead).press(kHeadToHead, 2);
  s.await(kLeagueFilesPopup).shot(who + "-files.png", 800).pick(kLeagueFilesPopup, 1, 0, 600, true);
  s.await(kConnection).press(kConnection, 7).press(kConnection, 1).await(kNetwork).shot(who + "-network.png", 600);
  return s;
}

// The two copies' scripts to the network popup of the league game, the home
// copy offering the game and the road copy joining it; then goes on in each.
struct LeagueScripts {
  Script home, road;
};
LeagueScripts OfferAndJoinTheLeagueGame(const std::function<void(Script&, const std::string&)>& then) {
  LeagueScripts s{ToLeagueNetwork("home"), ToLeagueNetwork("road")};
  s.home.press(kNetwork, 19, 300);
  then(s.home, "home");
  s.road.press(kNetwork, 20, 300).press(kNetwork, 18, 600);
  then(s.road, "road");
  return s;
}

}  // namespace

// Both copies hold the same league and game file: one offers the league
// game, the other joins; each goes through the controllers and the
// pre-game screen and Play; both action games get the one game, with the
// same seed, and the front ends come back to the main menu.
TEST(HeadToHeadPair, ALeagueGameBetweenTheCopiesGoesToBothActionGames) {
  int port = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, port);
  const auto ids = PutGameFile(home);
  PutGameFile(road);
  ASSERT_NE(ids.first, 0);
  const auto homeLeagues = LeagueFiles(home), roadLeagues = LeagueFiles(road);

  auto toPlay = [](Script& s, const std::string& who) {
    s.await(kControllers, 120000).shot(who + "-controllers.png", 1500).press(kControllers, 32, 300);
    s.await(kPregame, 120000).shot(who + "-pregame.png", 2500).press(kPregame, 6, 300);
    s.await(kMenu, 120000).shot(who + "-menu.png", 1000);
    QuitFromMenu(s);
  };
  auto [a, b] = OfferAndJoinTheLeagueGame(toPlay);

  PairResult pair = RunPair("league-game", home, a, road, b);
  ASSERT_TRUE(pair.started);
  const VoskResult &hr = pair.home, &rr = pair.road;
  EXPECT_EQ(hr.status, 0) << hr.errors;
  EXPECT_EQ(rr.status, 0) << rr.errors;
  ASSERT_TRUE(home.exists("seen-1.in")) << hr.errors;
  ASSERT_TRUE(road.exists("seen-1.in")) << rr.errors;
  // The two-machine league game's launch on both.
  EXPECT_EQ(home.read("standin.log"), "entry 1 exit 17\n");
  EXPECT_EQ(road.read("standin.log"), "entry 1 exit 17\n");
  EXPECT_EQ(home.read("seen-1.seed"), road.read("seen-1.seed"));
  EXPECT_EQ(hr.errors.find("message box: Ridgeback '98"), std::string::npos) << hr.errors;
  EXPECT_EQ(rr.errors.find("message box: Ridgeback '98"), std::string::npos) << rr.errors;

  frontendtest::GameIn h, r;
  ASSERT_TRUE(frontendtest::ReadGame(home.file("seen-1.in"), 1, &h));
  ASSERT_TRUE(frontendtest::ReadGame(road.file("seen-1.in"), 1, &r));
  EXPECT_EQ(h.games, 1);
  EXPECT_EQ(r.games, 1);
  EXPECT_TRUE(h.hasLdi);
  EXPECT_TRUE(r.hasLdi);
  const handoff::GdiBlock &hg = h.gdi, &rg = r.gdi;
  EXPECT_EQ(hg.side[0].teamId, ids.first);
  EXPECT_EQ(hg.side[1].teamId, ids.second);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(hg.side[side].teamId, rg.side[side].teamId);
    EXPECT_EQ(hg.side[side].leagueName, rg.side[side].leagueName);
    EXPECT_EQ(hg.side[side].jersey, rg.side[side].jersey);
    // Each side's first-half plans are its own player's on both machines.
    const handoff::GdiSide& own = side == 0 ? hg.side[0] : rg.side[1];
    const handoff::GdiSide& theirs = side == 0 ? rg.side[0] : hg.side[1];
    for (int slot = 0; slot < handoff::kPlanSlots / 2; ++slot) EXPECT_EQ(own.planName[slot], theirs.planName[slot]);
  }
  EXPECT_NE(hg.side[0].jersey, hg.side[1].jersey);
  // Each copy plays its own side from its keyboard; the leagues were not
  // sent, so the other side is written as the computer's.
  EXPECT_EQ(hg.side[0].inputDevice, 16);
  EXPECT_EQ(hg.side[1].inputDevice, 4);
  EXPECT_EQ(rg.side[0].inputDevice, 4);
  EXPECT_EQ(rg.side[1].inputDevice, 16);
  EXPECT_EQ(hg.qtrLength, rg.qtrLength);
  EXPECT_EQ(hg.temp, rg.temp);
  EXPECT_EQ(hg.wind, rg.wind);
  EXPECT_EQ(hg.conditions, rg.conditions);
  EXPECT_EQ(h.std.stadiumName, r.std.stadiumName);
  EXPECT_FALSE(h.std.stadiumName.empty());
  // game.org keeps the game written (the program's names ignore case).
  for (const RunFolder* f : {&home, &road}) {
    std::string org;
    for (const auto& e : fs::directory_iterator(f->path()))
      if (strcasecmp(e.path().filename().c_str(), "game.org") == 0) org = Bytes(e.path());
    EXPECT_EQ(org, Bytes(f->file("seen-1.in")));
  }
  EXPECT_EQ(ChangedFiles(homeLeagues, LeagueFiles(home)), "");
  EXPECT_EQ(ChangedFiles(roadLeagues, LeagueFiles(road)), "");
}

// The road copy's league files differ: both are told, only the offering
// copy (the master) ends the link, and both go back from the link screen.
TEST(HeadToHeadPair, DifferentLeagueFilesDiscontinueTheLeagueGame) {
  int port = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, port);
  PutGameFile(home);
  PutGameFile(road);
  for (auto [name, at] : {std::pair<const char*, size_t>{"ROSTA97.lge", 0x3f}, {"ROSTA97.pyr", 0x640}}) {
    std::string bytes = Bytes(road.file(name));
    ASSERT_GT(bytes.size(), at);
    bytes[at] = (char)(bytes[at] ^ 1);
    std::ofstream(road.file(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  auto back = [](Script& s, const std::string& who) {
    s.await(kLinkScreen, 120000).shot(who + "-discontinued.png", 3000).press(kLinkScreen, 6, 300);
    s.await(kMenu).shot(who + "-menu.png", 1000);
    QuitFromMenu(s);
  };
  auto [a, b] = OfferAndJoinTheLeagueGame(back);

  PairResult pair = RunPair("league-files-differ", home, a, road, b);
  ASSERT_TRUE(pair.started);
  const VoskResult &hr = pair.home, &rr = pair.road;
  EXPECT_EQ(hr.status, 0) << hr.errors;
  EXPECT_EQ(rr.status, 0) << rr.errors;
  const std::string told =
      "message box: Ridgeback '98: Your league files are different from your opponent's league files.  This game is "
      "discontinued.";
  EXPECT_EQ(Count(hr.errors, told), 1u) << hr.errors;
  EXPECT_EQ(Count(rr.errors, told), 1u) << rr.errors;
  // The master ended the game: the other copy is told it was left.
  EXPECT_NE(rr.errors.find(kLeftMessage), std::string::npos) << rr.errors;
  EXPECT_EQ(hr.errors.find(kLeftMessage), std::string::npos) << hr.errors;
  EXPECT_FALSE(home.exists("seen-1.in"));
  EXPECT_FALSE(road.exists("seen-1.in"));
}

// The connection is cut on the controller screen of the league game: both
// are told, back goes to the main menu without the question, and neither
// copy's league files have changed.
TEST(HeadToHeadPair, ALeagueGameCutOnTheControllersIsToldOnBothSides) {
  int port = FreePort(), relayPort = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, relayPort);
  PutGameFile(home);
  PutGameFile(road);
  Relay relay(relayPort, port);

  auto cut = [](Script& s, const std::string& who) {
    s.await(kControllers, 120000).shot(who + "-controllers.png", 1500);
    s.awaitBox(kLostMessage, kOtherSideMs).shot(who + "-lost.png", 300).press(kControllers, 31, 300);
    s.await(kMenu).shot(who + "-menu.png", 1000);
    QuitFromMenu(s);
  };
  auto [a, b] = OfferAndJoinTheLeagueGame(cut);
  ExpectACutToldOnBothSides("league-cut", home, a, road, b, relay, "controllers");
}

// The two copies' leagues are at different weeks: the joining copy sends
// its verdict, and both are told that the games differ.
TEST(HeadToHeadPair, ALeagueGameOfAnotherWeekIsShutDownOnBothSides) {
  int port = FreePort();
  RunFolder home, road;
  PrepareCopy(home, port);
  PrepareCopy(road, port);
  PutGameFile(home);
  ASSERT_NE(PutGameFile(road, 1).first, 0);
  auto toMenu = [](Script& s, const std::string& who) {
    s.await(kMenu, 120000).shot(who + "-menu.png", 1000);
    QuitFromMenu(s);
  };
  auto [a, b] = OfferAndJoinTheLeagueGame(toMenu);
  PairResult pair = RunPair("league-other-week", home, a, road, b);
  ASSERT_TRUE(pair.started);
  const std::string differs =
      "message box: Pigskin '98: You have selected a different game than your opponent!  This game will be shut down.";
  for (const VoskResult* r : {&pair.home, &pair.road}) {
    EXPECT_EQ(r->status, 0) << r->errors;
    EXPECT_EQ(Count(r->errors, differs), 1u) << r->errors;
    EXPECT_EQ(r->errors.find("different version"), std::string::npos) << r->errors;
  }
  EXPECT_FALSE(home.exists("seen-1.in"));
  EXPECT_FALSE(road.exists("seen-1.in"));
}

// The files popup of a league game, and its network popup's cancel: the
// connection popup again, whose close goes to the main menu.
TEST(HeadToHeadRun, CancellingTheNetworkPopupOfALeagueGameOffersTheConnectionAgain) {
  RunFolder f;
  f.copyShippedLeagues();
  PutGameFile(f);
  f.write("zz.in", "not a game");
  Script s = ToLeagueNetwork("one");
  s.press(kNetwork, 21, 300).await(kConnection).shot("again.png", 600).press(kConnection, 2, 300);
  QuitFromMenu(s);
  auto r = RunVosk(f, FreePort(), s);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(f.exists("again.png"));
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("head_to_head_league_files", f.file("one-files.png")));
}
