// Two linked programs on the loopback, directly and through the relay with
// its faults. Every run has a time limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/temp_dir.h"
#include "relay.h"
#include "spawn_peer.h"

// POSIX leaves it to the program to declare this. Peer::Start copies the list, so a child gets
// this process's variables as well as its own.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ridgeback::test::TempDir;

// One child program and the temp folder it runs in. Call Prepare first, then Start, then poll Done
// or call Kill. Everything known about the run comes from its exit status and from out.txt and
// err.txt in the folder. The pid is -1 whenever there is no child left to reap, and Done and Kill
// both rely on that.
struct Peer {
  TempDir dir;
  pid_t pid = -1;
  // The raw value from waitpid, not an exit code; Exit decodes it. It is final once the child has
  // been reaped.
  int status = -1;
  Clock::time_point ended;

  // Writes the settings, the module link and the plans folder that the program finds in its own
  // folder, so it has to run before Start. The port is the creator's own for a direct run; for a
  // joiner behind a relay it is the relay's. create_symlink throws when the link already exists,
  // so each Peer is prepared once.
  void Prepare(int port) {
    dir.write("Setup.ini", "[MultiPlayer]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\n");
    fs::create_symlink(TETHER, dir.file("Tether.so"));
    fs::create_directory(dir.file("plans"));
  }
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) vars.push_back(*e);
    vars.insert(vars.end(), env.begin(), env.end());
    // These are pointers into the strings of vars, so vars must be complete before they are taken
    // and must not change until the spawn returns. The closing null ends the list for the child.
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{LINKPEER};
    all.insert(all.end(), args.begin(), args.end());
    pid = linkpeer::SpawnInFolder(dir.path, all, envp.data());
  }
  // Polls without blocking and reaps the child when it has ended. After that the pid is -1, so
  // further calls return true at once and leave the status alone. A peer that was never started
  // also counts as done.
  bool Done() {
    if (pid < 0) return true;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      ended = Clock::now();
      return true;
    }
    return false;
  }
  // SIGKILL cannot be caught, so the blocking wait that follows is short; it reaps the child and
  // fills the status. Exit then gives -1, because the child ended by a signal. Nothing happens for
  // a peer already reaped, so the destructor can call this after a normal end.
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = -1;
    }
  }
  int Exit() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
  std::string Out() const { return dir.read("out.txt"); }
  std::string Err() const { return dir.read("err.txt"); }
  // When the run reported the lost connection (ms of the steady clock).
  long long LostAt() const {
    std::string o = Out();
    size_t at = o.find(": lost at ");
    // The searched text is 10 characters long, so adding 10 lands on the first digit: ": lost at
    // 5321" gives 5321. A run without such a report gives -1.
    return at == std::string::npos ? -1 : std::atoll(o.c_str() + at + 10);
  }
  // A plain substring search, so an expected text may be just the front of a line. The setup line
  // is matched that way for both sides, without the team number that differs between them.
  bool Has(const std::string& text) const { return Out().find(text) != std::string::npos; }
  bool Told(const std::string& box) const { return Err().find("message box: " + box) != std::string::npos; }
  ~Peer() { Kill(); }
};

// Waits for both, killing them past the limit; false when the limit ran out.
bool WaitBoth(Peer& a, Peer& b, int seconds, linkrelay::Relay* relay = nullptr, Clock::time_point* cutAt = nullptr) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    // A default time point means no cut has been noticed yet, so only the first sighting is
    // stamped. The loop looks about every 5 ms, so the stamp trails the real cut slightly.
    if (relay && cutAt && relay->cut && *cutAt == Clock::time_point{}) *cutAt = Clock::now();
    // Both are polled before the results are combined. Writing a.Done() && b.Done() would leave
    // the second child unreaped for as long as the first one runs.
    bool da = a.Done(), db = b.Done();
    if (da && db) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  a.Kill();
  b.Kill();
  return false;
}

// Gives the unit and clock of the times the programs print, so the result can be subtracted from
// LostAt. The steady clock is shared by all processes of one machine, which makes the two
// comparable.
long long Ms(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::vector<std::string> TempFilesIn(const Peer& p) {
  std::vector<std::string> found;
  for (auto& e : fs::directory_iterator(p.dir.path)) {
    std::string n = e.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "QXLge~.lge" is listed and "out.txt" is not. The iterator does not descend, so files
    // inside the plans folder are not looked at.
    if (n.rfind("QX", 0) == 0) found.push_back(n);
  }
  return found;
}

// A test calls Prepare, then Run, then checks the two peers. GoogleTest builds a new fixture for
// each test, so folders, port and relay are not shared between tests. The relay is declared after
// the peers and is therefore destroyed, and its thread joined, before they are.
class Peers : public ::testing::Test {
 protected:
  Peer creator, joiner;
  int port = linkrelay::FreePort();
  std::unique_ptr<linkrelay::Relay> relay;

  // The joiner reaches the creator directly or through a relay.
  void Prepare(const linkrelay::Faults* faults = nullptr) {
    creator.Prepare(port);
    if (faults) {
      relay = std::make_unique<linkrelay::Relay>(0, "127.0.0.1", port, *faults);
      ASSERT_TRUE(relay->Start());
      // The relay was made with port 0, so its real number exists only after Start has bound the
      // socket. The joiner's settings have to be written after that.
      joiner.Prepare(relay->Port());
    } else {
      joiner.Prepare(port);
    }
  }
  void Run(const std::vector<std::string>& c, const std::vector<std::string>& j, int seconds = 90) {
    std::vector<std::string> ca{"create", "Carla"}, ja{"join", "Jonas"};
    ca.insert(ca.end(), c.begin(), c.end());
    ja.insert(ja.end(), j.begin(), j.end());
    started = Clock::now();
    creator.Start(ca);
    // The creator gets a head start so that it can be listening before the joiner tries to
    // connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    joiner.Start(ja);
    // A failed assertion here returns from Run only, and the test goes on to its own checks. The
    // output of both sides is attached because the cause of a hang on one side is often in the
    // report of the other.
    ASSERT_TRUE(WaitBoth(creator, joiner, seconds, relay.get(), &cutAt))
        << "creator:\n" << creator.Out() << creator.Err() << "\njoiner:\n" << joiner.Out() << joiner.Err();
  }
  // What a lost connection must look like on either side: exit code 3, the message box, the status
  // line and no temporary link files left in the folder. The trace names the side, since both go
  // through the same lines.
  void ExpectBothLost() {
    for (Peer* p : {&creator, &joiner}) {
      SCOPED_TRACE(p == &creator ? "creator" : "joiner");
      EXPECT_EQ(p->Exit(), 3) << p->Out() << p->Err();
      EXPECT_TRUE(p->Told("Pigskin '98 MultiPlayer: The connection to the other player has been lost."));
      EXPECT_TRUE(p->Has("status 1"));
      EXPECT_EQ(TempFilesIn(*p), std::vector<std::string>{});
    }
  }
  Clock::time_point cutAt{};
  Clock::time_point started{};
};

TEST_F(Peers, AWholeGameDirectly) {
  Prepare();
  // The two scripts have to stay in step. The creator's time-out, quarter, two-minute and pause
  // steps are each followed by 10 frames, and the joiner answers with four runs of 10 frames,
  // during which the events reach it. Changing a frame count on one side needs the same change on
  // the other.
  Run({"version", "1.0", "setup", "home", "arcade", "frames", "1000", "chat", "hello from Carla", "plays", "20",
       "clocks", "timeout", "frames", "10", "quarter", "frames", "10", "twominute", "frames", "10", "pause", "frames",
       "10", "chats", "2", "stop"},
      {"version", "1.0", "setup", "home", "arcade", "frames", "1000", "plays", "20", "clocks", "frames", "10",
       "frames", "10", "frames", "10", "frames", "10", "chat", "hi Carla", "chats", "1", "left"});
  std::string c = creator.Out(), j = joiner.Out();
  EXPECT_EQ(creator.Exit(), 0) << c << creator.Err();
  EXPECT_EQ(joiner.Exit(), 0) << j << joiner.Err();
  EXPECT_TRUE(joiner.Has("game: 'Linked Game' is the Home team; Player Control Mode")) << j;
  EXPECT_TRUE(creator.Has("connected: Carla with Jonas, master")) << c;
  EXPECT_TRUE(joiner.Has("connected: Jonas with Carla, slave")) << j;
  for (Peer* p : {&creator, &joiner}) {
    EXPECT_TRUE(p->Has("version: same"));
    EXPECT_TRUE(p->Has("setup: seed 4321 plans QXOff1~.pln QXDef1~.prf league QXLge~"));
    EXPECT_TRUE(p->Has("home: Home Field 60"));
    EXPECT_TRUE(p->Has("arcade: 1 1"));
    EXPECT_TRUE(p->Has("frames: 1000 wrong 0"));
    EXPECT_TRUE(p->Has("plays: 20 wrong 0"));
    EXPECT_TRUE(p->Has("clocks: 845 845"));
  }
  // The same seed and file names as above, but the sides hold different teams: 2 for the creator
  // and 1 for the joiner.
  EXPECT_TRUE(creator.Has("setup: seed 4321 plans QXOff1~.pln QXDef1~.prf league QXLge~ team 2"));
  EXPECT_TRUE(joiner.Has("setup: seed 4321 plans QXOff1~.pln QXDef1~.prf league QXLge~ team 1"));
  EXPECT_TRUE(joiner.Has("event: time-out 600 25")) << j;
  EXPECT_TRUE(joiner.Has("event: end of quarter 2")) << j;
  EXPECT_TRUE(joiner.Has("event: two-minute warning")) << j;
  EXPECT_TRUE(joiner.Has("event: pause")) << j;
  EXPECT_TRUE(joiner.Has("chat line: Carla: hello from Carla")) << j;
  EXPECT_TRUE(creator.Has("chat line: Jonas: hi Carla")) << c;
  EXPECT_TRUE(joiner.Has("left: the other player left")) << j;
  EXPECT_TRUE(joiner.Told("Pigskin '98 Multiplayer: The other player has left the game.")) << joiner.Err();
  // The files each received, under the link's names.
  EXPECT_EQ(joiner.dir.read("QXLge~.lge"), "");  // gone with the link
  EXPECT_EQ(TempFilesIn(creator), std::vector<std::string>{});
  EXPECT_EQ(TempFilesIn(joiner), std::vector<std::string>{});
}

TEST_F(Peers, DelaysOfTwoHundredMillisecondsPass) {
  linkrelay::Faults f;
  // Equal bounds give a fixed delay with no random draw. It applies to each direction, so a
  // question and its answer take at least 400 ms together.
  f.delayMin = f.delayMax = 200;
  Prepare(&f);
  Run({"version", "2", "arcade", "kickoff", "frames", "10", "plays", "3", "stop"},
      {"version", "2", "arcade", "kickoff", "frames", "10", "plays", "3", "left"});
  EXPECT_EQ(creator.Exit(), 0) << creator.Out() << creator.Err();
  EXPECT_EQ(joiner.Exit(), 0) << joiner.Out() << joiner.Err();
  for (Peer* p : {&creator, &joiner}) {
    EXPECT_TRUE(p->Has("frames: 10 wrong 0"));
    EXPECT_TRUE(p->Has("plays: 3 wrong 0"));
  }
  EXPECT_TRUE(joiner.Has("left: the other player left"));
}

TEST_F(Peers, ADuplicatedFrameIsDroppedBySyncNumber) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  f.duplicateFrame = 40;
  // Frame 40 makes sure that at least one duplicate happens, and the chance adds more at random.
  // The direction limits only the numbered frame; random duplicates hit message frames of both
  // sides. That is why the count below is checked as at least 1.
  f.duplicateChance = 0.05;
  Prepare(&f);
  Run({"kickoff", "frames", "300", "stop"}, {"kickoff", "frames", "300", "left"});
  EXPECT_GE(relay->framesDuplicated.load(), 1);
  EXPECT_TRUE(creator.Has("frames: 300 wrong 0")) << creator.Out() << creator.Err();
  EXPECT_TRUE(joiner.Has("frames: 300 wrong 0")) << joiner.Out() << joiner.Err();
  EXPECT_TRUE(joiner.Has("left: the other player left"));
}

TEST_F(Peers, AFrameOfTheMasterDropped) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  // The relay counts every frame the creator sends on the game's connection, those of the
  // connecting phase included, so this is not the thirtieth frame of the lockstep.
  f.dropFrame = 30;
  Prepare(&f);
  Run({"kickoff", "frames", "100"}, {"kickoff", "frames", "100"});
  ExpectBothLost();
  // The slave gives up first, within its bound; the master at once after it.
  long long j = joiner.LostAt(), c = creator.LostAt();
  // Each side stamps its report after its own teardown: on a loaded machine
  // the master's stamp can come a moment before the slave's.
  EXPECT_LE(j, c + 250);
  // The master may follow the slave by just under two seconds: a slave at 10000 and a master at
  // 11999 pass, 12000 does not.
  EXPECT_LT(c - j, 2000);
  EXPECT_LT(j - Ms(started), 35000);
}

TEST_F(Peers, ACorruptedFrameInTheLockstep) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  f.corruptFrame = 60;
  Prepare(&f);
  Run({"kickoff", "frames", "200"}, {"kickoff", "frames", "200"});
  EXPECT_EQ(relay->framesCorrupted.load(), 1);
  ExpectBothLost();
}

TEST_F(Peers, ACorruptedFrameDuringAFile) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  f.corruptFrame = 8;  // inside the first plan's transfer
  Prepare(&f);
  Run({"setup"}, {"setup"});
  ExpectBothLost();
}

TEST_F(Peers, ACutDuringAFile) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  // The frame that takes the total past the limit is not forwarded. With 19000 bytes counted, a
  // frame of 1500 makes 20500, and the cut comes in place of that frame.
  f.cutAfterBytes = 20000;  // in the middle of the league
  Prepare(&f);
  Run({"setup"}, {"setup"});
  EXPECT_TRUE(relay->cut);
  ExpectBothLost();
}

TEST_F(Peers, ACutInTheLockstepEndsBothSidesWithinTwoSeconds) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  // Frame 501 triggers the cut. The scripts ask for 1000 frames, so both sides are still in the
  // lockstep when it comes.
  f.cutAfterFrames = 500;
  Prepare(&f);
  Run({"kickoff", "frames", "1000"}, {"kickoff", "frames", "1000"});
  ASSERT_TRUE(relay->cut);
  ExpectBothLost();
  // The cut flag and its time stamp are set by different threads, so the stamp is checked by
  // itself before times are measured from it. Without one, the differences below would mean
  // nothing.
  ASSERT_NE(cutAt, Clock::time_point{});
  EXPECT_LT(creator.LostAt() - Ms(cutAt), 2000);
  EXPECT_LT(joiner.LostAt() - Ms(cutAt), 2000);
}

// Each side's person takes far longer over a question (coin toss, accept
// or decline, the replay question) than the link's whole count of tries
// (5 here, 10 s): the waiting machine hears the other's keep-alives and
// waits on, both ways round, and the game goes on.
TEST_F(Peers, APersonDecidingLongerThanTheWholeCountKeepsTheGame) {
  Prepare();
  // The roles are crossed: the creator idles for 25 seconds and then asks while the joiner waits
  // for the answer, and then the other way round. Each idle is two and a half times the 10 second
  // count. Both together take 50 seconds, hence the limit of 120.
  Run({"tries", "5", "kickoff", "idle", "25000", "ask", "1", "answer", "frames", "10", "stop"},
      {"tries", "5", "kickoff", "answer", "idle", "25000", "ask", "0", "frames", "10", "left"}, 120);
  EXPECT_EQ(creator.Exit(), 0) << creator.Out() << creator.Err();
  EXPECT_EQ(joiner.Exit(), 0) << joiner.Out() << joiner.Err();
  // Each side reports the value the other one gave: the creator asked with 1, the joiner with 0.
  EXPECT_TRUE(joiner.Has("answer: 1 after 2")) << joiner.Out();
  EXPECT_TRUE(creator.Has("answer: 0 after 2")) << creator.Out();
  for (Peer* p : {&creator, &joiner}) {
    EXPECT_TRUE(p->Has("frames: 10 wrong 0")) << p->Out();
    EXPECT_FALSE(p->Told("Pigskin '98 MultiPlayer: The connection to the other player has been lost.")) << p->Err();
  }
  EXPECT_TRUE(joiner.Has("left: the other player left"));
}

// The machine whose person is asked stops dead (no more keep-alives) or is
// killed (its connection closes): the waiting side ends with the lost
// connection, within the silence limit (the whole count, 10 s) for the
// first and at once for the second.
TEST_F(Peers, AWaitOnAStoppedOrKilledMachineEndsAsALostConnection) {
  for (const char* how : {"freeze", "kill"}) {
    SCOPED_TRACE(how);
    // Each way of going needs fresh folders and a fresh port, so the loop has its own two peers
    // and leaves those of the fixture unstarted.
    Peer c, j;
    const int p = linkrelay::FreePort();
    c.Prepare(p);
    j.Prepare(p);
    const bool freeze = std::string(how) == "freeze";
    // The 60000 outlasts the forty seconds the test waits below, so the creator does not end by
    // itself before the joiner has reacted.
    c.Start({"create", "Carla", "tries", "5", "kickoff", freeze ? "freeze" : "idle", "60000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    j.Start({"join", "Jonas", "tries", "5", "kickoff", "answer"});
    // Connected and waiting, then the other machine goes.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!j.Has("kickoff") && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(j.Has("kickoff")) << j.Out() << j.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Stamped before the kill, so the measured time includes it. A frozen creator fell silent
    // earlier than this, during the sleep above or before it.
    const Clock::time_point gone = Clock::now();
    if (!freeze) c.Kill();
    deadline = Clock::now() + std::chrono::seconds(40);
    while (!j.Done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A frozen creator is still alive at this point and is ended before the assertions. In the
    // kill case this does nothing.
    c.Kill();
    ASSERT_TRUE(j.Done()) << j.Out() << j.Err();
    EXPECT_EQ(j.Exit(), 3) << j.Out() << j.Err();
    EXPECT_TRUE(j.Told("Pigskin '98 MultiPlayer: The connection to the other player has been lost.")) << j.Err();
    const long long after = j.LostAt() - Ms(gone);
    if (freeze) {
      EXPECT_TRUE(j.Err().find("nothing came from the other machine for 10 seconds") != std::string::npos) << j.Err();
      // The silence limit runs from the last thing heard, which lies before the stamp. If that was
      // one second earlier, the loss comes about 9000 ms after the stamp, so the lower bound is
      // well under 10000.
      EXPECT_GE(after, 5000);
      EXPECT_LE(after, 10000 + 3000);
    } else {
      EXPECT_LE(after, 3000);
    }
  }
}

// ---- both programs through their windows -------------------------------------------------

// Where the windows' frames are kept to be looked at.
std::string FrameDir() {
  // This folder lies beside the test binaries and not in a peer's temp folder, so the pictures
  // outlive the run. All windowed tests share it.
  std::string d = std::string(RIDGEBACK_TEST_BIN_DIR) + "/link_frames";
  fs::create_directories(d);
  return d;
}

// Runs the same two peers in their "dialog" mode on the headless backend. Names and choices come
// from the window scripts instead of the command line; the waiting and the cut stamp work as in
// Run.
class WindowPeers : public Peers {
 protected:
  // Each side answers its windows from its script; the joiner starts once
  // the creator has offered its game.
  void RunWindows(const std::string& creatorScript, const std::vector<std::string>& c,
                  const std::string& joinerScript, const std::vector<std::string>& j, int seconds = 120) {
    creator.dir.write("script.txt", creatorScript);
    joiner.dir.write("script.txt", joinerScript);
    auto env = [&](Peer& p) {
      return std::vector<std::string>{"RIDGEBACK_BACKEND=headless", "RIDGEBACK_SCRIPT=" + p.dir.file("script.txt"),
                                      "RIDGEBACK_FRAME_DIR=" + FrameDir()};
    };
    std::vector<std::string> ca{"dialog"}, ja{"dialog"};
    ca.insert(ca.end(), c.begin(), c.end());
    ja.insert(ja.end(), j.begin(), j.end());
    started = Clock::now();
    creator.Start(ca, env(creator));
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // The window's line in err.txt shows that the creator is up. The wait also ends when the
    // creator exits or 20 seconds pass; the joiner is started even then, and the later checks
    // report the failure.
    while (creator.Err().find("dialog: MP_GAME") == std::string::npos && Clock::now() < deadline && !creator.Done())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Its script presses "Start Game" at once: then it listens.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    joiner.Start(ja, env(joiner));
    ASSERT_TRUE(WaitBoth(creator, joiner, seconds, relay.get(), &cutAt))
        << "creator:\n" << creator.Out() << creator.Err() << "\njoiner:\n" << joiner.Out() << joiner.Err();
  }
};

// The steps add up to 600 ms from the opening of the window to the last press, which fits inside
// the 700 ms RunWindows waits before it starts the joiner. A longer script needs a longer wait
// there.
const char kCreatorScript[] =
    "0 await MP_GAME\n"
    "+100 edit MP_GAME 1008 Carla\n"
    "+200 edit MP_GAME 1009 Sunday Game\n"
    "+200 shot creator-game.png\n"
    "+100 press MP_GAME 1018\n";

const char kJoinerScript[] =
    "0 await MP_GAME\n"
    "+100 edit MP_GAME 1008 Jonas\n"
    "+200 press MP_GAME 1026\n"
    "+300 shot joiner-games.png\n"
    "+100 press MP_GAME 1017\n";

TEST_F(WindowPeers, AGameThroughTheWindows) {
  Prepare();
  // The chat is ordered by waiting: the joiner replies only after one line has reached its chat
  // window, and each side then waits for two. Both lines are therefore present when the pictures
  // are taken.
  RunWindows(kCreatorScript,
             {"version", "1.0", "progressshot", "creator-progress.png", "setup", "frames", "1000",
              "script", "+20 edit CHAT 1004 hello from Carla", "script", "+200 key RETURN", "pump", "400",
              "chatwindow", "2", "shot", "creator-chat.png", "pause", "frames", "10", "stop"},
             kJoinerScript,
             {"version", "1.0", "progressshot", "joiner-progress.png", "setup", "frames", "1000", "chatwindow", "1",
              "script", "+20 edit CHAT 1004 hi Carla", "script", "+200 key RETURN", "pump", "400", "chatwindow", "2",
              "shot", "joiner-chat.png", "frames", "10", "left"});
  std::string c = creator.Out(), j = joiner.Out();
  EXPECT_EQ(creator.Exit(), 0) << c << creator.Err();
  EXPECT_EQ(joiner.Exit(), 0) << j << joiner.Err();
  EXPECT_TRUE(creator.Has("connected: Carla with Jonas, master")) << c;
  EXPECT_TRUE(joiner.Has("connected: Jonas with Carla, slave")) << j;
  for (Peer* p : {&creator, &joiner}) {
    SCOPED_TRACE(p == &creator ? "creator" : "joiner");
    EXPECT_NE(p->Err().find("dialog: MP_GAME Ridgeback '98 MultiPlayer Game Setup"), std::string::npos);
    EXPECT_NE(p->Err().find("dialog end: MP_GAME 1"), std::string::npos) << p->Err();
    EXPECT_NE(p->Err().find("dialog: CHAT Multiplayer Chat"), std::string::npos);
    EXPECT_NE(p->Err().find("dialog: WAIT"), std::string::npos);
    EXPECT_TRUE(p->Has("version: same"));
    EXPECT_TRUE(p->Has("setup: seed 4321 plans QXOff1~.pln QXDef1~.prf league QXLge~"));
    EXPECT_TRUE(p->Has("frames: 1000 wrong 0"));
    // Each chat window must show both lines, the side's own as well as the one received.
    EXPECT_TRUE(p->Has("chat window: Carla: hello from Carla")) << p->Out();
    EXPECT_TRUE(p->Has("chat window: Jonas: hi Carla")) << p->Out();
  }
  // The joiner joined from its list: "Join Game" is enabled by a listed game only.
  EXPECT_TRUE(joiner.Has("event: pause")) << j;
  EXPECT_TRUE(joiner.Has("left: the other player left")) << j;
  EXPECT_TRUE(joiner.Told("Pigskin '98 Multiplayer: The other player has left the game.")) << joiner.Err();
  for (const char* shot : {"creator-game.png", "joiner-games.png", "creator-progress.png", "joiner-progress.png",
                           "creator-chat.png", "joiner-chat.png"})
    EXPECT_TRUE(fs::exists(FrameDir() + "/" + shot)) << shot;
  // Each side's "MP.cfg" keeps its names.
  EXPECT_EQ(creator.dir.read("MP.cfg").substr(0, 6), std::string("Carla\0", 6));
  // The length is given so that the comparison includes the zero byte after the name; built from
  // the literal alone, the string would stop before it.
  EXPECT_EQ(joiner.dir.read("MP.cfg").substr(0, 6), std::string("Jonas\0", 6));
}

TEST_F(WindowPeers, AnOfferCancelledWhileItWaitsForAPlayer) {
  Prepare();
  // The cancel is pressed while "Start Game" waits: the wait's own pass of
  // the window queue takes it.
  creator.dir.write("script.txt",
                    "0 await MP_GAME\n"
                    "+100 press MP_GAME 1018\n"
                    "+0 press MP_GAME 2\n");
  creator.Start({"dialog", "version", "1"}, {"RIDGEBACK_BACKEND=headless",
                                             "RIDGEBACK_SCRIPT=" + creator.dir.file("script.txt")});
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!creator.Done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Does nothing if the creator ended in time. Otherwise it is killed, Exit gives -1 and the next
  // check fails instead of the test hanging.
  creator.Kill();
  // An offer that never became a game ends with 2, unlike the 3 of a connection that was lost.
  EXPECT_EQ(creator.Exit(), 2) << creator.Out() << creator.Err();
  EXPECT_TRUE(creator.Has("connect: failed"));
  EXPECT_TRUE(creator.Told("Pigskin '98: A MultiPlayer game was not started.")) << creator.Err();
  EXPECT_NE(creator.Err().find("dialog end: MP_GAME 0"), std::string::npos) << creator.Err();
}

TEST_F(WindowPeers, ACutInTheLockstepEndsBothWindowedSidesWithinTwoSeconds) {
  linkrelay::Faults f;
  f.direction = linkrelay::kFromCreator;
  f.cutAfterFrames = 500;
  Prepare(&f);
  RunWindows(kCreatorScript, {"kickoff", "frames", "1000"}, kJoinerScript, {"kickoff", "frames", "1000"});
  ASSERT_TRUE(relay->cut);
  ExpectBothLost();
  ASSERT_NE(cutAt, Clock::time_point{});
  EXPECT_LT(creator.LostAt() - Ms(cutAt), 2000);
  EXPECT_LT(joiner.LostAt() - Ms(cutAt), 2000);
}

}  // namespace
