// The network transport between two processes on the loopback: the test
// offers the game and a child process joins it (or the other way round).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/temp_dir.h"
#include "vosk/host/ini.h"
#include "relay.h"
#include "resident.h"
#include "tether_frames.h"
#include "twoplayer/filexfer.h"
#include "win.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::TempDir;

struct Module {
  HMODULE mod = nullptr;
  NewFileXferProc make = nullptr;
  DeleteFileXferProc drop = nullptr;
  explicit Module(const std::string& path) {
    mod = LoadLibraryA(path.c_str());
    if (mod) {
      make = (NewFileXferProc)GetProcAddress(mod, "NewFileXfer");
      drop = (DeleteFileXferProc)GetProcAddress(mod, "DeleteFileXfer");
    }
  }
  ~Module() {
    if (mod) FreeLibrary(mod);
  }
};

std::vector<std::string> traces;
int Trace(char* text) {
  traces.push_back(text);
  return 1;
}

std::vector<std::pair<long, long>> progress;
void Progress(long done, long total) { progress.push_back({done, total}); }

struct Found {
  std::vector<std::string> names;
  NETGAMEINFO info{};
};
void AddGame(long param, char* name, long, NETGAMEINFO* info) {
  auto* f = reinterpret_cast<Found*>(param);
  f->names.push_back(name);
  if (info) f->info = *info;
}
void AddPlayer(long, char* name, long, NETGAMEINFO*) { traces.push_back(std::string("player ") + name); }

class Tether : public ::testing::Test {
 protected:
  TempDir dir;
  std::string oldCwd;
  int port = linkrelay::FreePort();
  std::unique_ptr<Module> module;
  FileXfer* x = nullptr;

  void SetUp() override {
    oldCwd = fs::current_path().string();
    fs::current_path(dir.path);
    Use(port);
    module = std::make_unique<Module>(TETHER);
    ASSERT_NE(module->make, nullptr);
    int status = -1;
    x = module->make(Trace, &status);
    ASSERT_EQ(status, 0);
    x->SetTimeout(1000);
    traces.clear();
    progress.clear();
  }
  void TearDown() override {
    if (x) module->drop(x);
    module.reset();
    fs::current_path(oldCwd);
  }
  void Use(int p) {
    dir.write("Setup.ini", "[MultiPlayer]\nHost=127.0.0.1\nPort=" + std::to_string(p) + "\n");
    Settings.InitializeFile("Setup.ini");
  }
  // Runs the other side in a child process with a transport of its own; its
  // exit status is what the function returns.
  pid_t Other(std::function<int(FileXfer*)> body) {
    pid_t pid = fork();
    if (pid == 0) {
      int status = 0;
      FileXfer* y = module->make(nullptr, &status);
      y->SetTimeout(1000);
      int r = body(y);
      module->drop(y);
      _exit(r);
    }
    return pid;
  }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Offers the game here and waits for the child to join.
  void Offer(const char* name = "Carla") {
    NETGAMEINFO* info = x->GetGameInfo();
    std::strcpy(info->name, "Sunday Game");
    info->kind = 2;
    info->creatorTeam = 1;
    info->frameSync = 1;
    char n[20];
    std::strcpy(n, name);
    ASSERT_EQ(x->CreateGame(n), 0);
  }
  static bool Join(FileXfer* y, const char* name = "Jonas") {
    Found f;
    for (int i = 0; i < 100 && f.names.empty(); ++i) {
      y->EnumerateGames(AddGame, reinterpret_cast<long>(&f));
      if (f.names.empty()) usleep(20000);
    }
    char n[20];
    std::strcpy(n, name);
    return !f.names.empty() && f.names[0] == "Sunday Game" && f.info.creatorTeam == 1 && y->JoinGame(0, n) == 0;
  }
  static int Next(FileXfer* y, NETMSG* m, unsigned long wait = 2000) { return (int)y->Receive(m, wait, 1, 1); }
  static long SendBytes(FileXfer* y, long type, uint16_t sync, const std::string& s) {
    return y->Send(999, type, s.data(), (long)s.size(), sync, 1000, 1);
  }
};

TEST_F(Tether, OfferFindJoinNamesIdsAndOrder) {
  Offer();
  pid_t child = Other([](FileXfer* y) {
    if (!Join(y)) return 10;
    long id = -1, other = -1;
    y->GetLocalPlayerId(&id);
    y->GetOtherPlayerId(&other, 0);
    if (id != 1 || other != 0) return 11;
    // Messages arrive once each and in order.
    for (int i = 1; i <= 200; ++i)
      if (SendBytes(y, 10, (uint16_t)i, std::string(10, (char)i)) != 0) return 12;
    NETMSG m;
    if (Next(y, &m) != 0 || m.Type() != 19 || m.Sync() != 7) return 13;
    return 0;
  });
  EXPECT_EQ(x->WaitForPlayer(20000, 1), 1);
  long id = -1;
  x->GetLocalPlayerId(&id);
  EXPECT_EQ(id, 0);
  traces.clear();
  x->EnumeratePlayers(AddPlayer, 0);
  EXPECT_EQ(traces, (std::vector<std::string>{"player Carla", "player Jonas"}));
  for (int i = 1; i <= 200; ++i) {
    NETMSG m;
    ASSERT_EQ(Next(x, &m), 0);
    EXPECT_EQ(m.Type(), 10);
    EXPECT_EQ(m.Sync(), i);
    EXPECT_EQ(m.Message()[9], (unsigned char)i);
  }
  NETMSG m;
  EXPECT_EQ(Next(x, &m, 50), (int)kXferNothing);
  EXPECT_EQ(SendBytes(x, 19, 7, "1.0"), 0);
  EXPECT_EQ(Wait(child), 0);
}

TEST_F(Tether, FilesWithProgressPeekSkipsThemAndLimits) {
  Offer();
  std::string bytes(300000, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 13);
  dir.write("send.bin", bytes);
  pid_t child = Other([&](FileXfer* y) {
    if (!Join(y)) return 10;
    y->SetProgressCallback(Progress);
    // A message, then a file, then a message.
    if (SendBytes(y, 2, 1, "before") != 0) return 11;
    if (!y->SendFile(0, "send.bin", 0, 2000)) return 12;
    if (progress.empty() || progress.back() != std::make_pair(300000L, 300000L)) return 13;
    if (SendBytes(y, 2, 2, "after") != 0) return 14;
    // A file over the limit is refused before anything goes.
    FILE* f = std::fopen("huge.bin", "wb");
    std::fseek(f, 64L * 1024 * 1024, SEEK_SET);
    std::fputc(1, f);
    std::fclose(f);
    if (y->SendFile(0, "huge.bin", 0, 500) != 0) return 15;
    if (SendBytes(y, 2, 3, "last") != 0) return 16;
    NETMSG m;
    return Next(y, &m, 5000) == 0 && m.Type() == 9 ? 0 : 17;
  });
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  x->SetProgressCallback(Progress);
  NETMSG m;
  ASSERT_EQ(Next(x, &m), 0);
  EXPECT_STREQ((const char*)m.Message(), "before");
  // The file is next: peek reports nothing, receive says a file waits.
  for (int i = 0; i < 100 && !x->Peek(&m); ++i) {
    if (Next(x, &m, 50) == (int)kXferFile) break;
  }
  EXPECT_EQ(x->Peek(&m), 0);
  EXPECT_EQ(Next(x, &m), (int)kXferFile);
  char temp[260] = "x";
  ASSERT_NE(x->ReceiveFile(0, temp, 2000), 0);
  EXPECT_STREQ(temp, "QXXfer~.tmp");
  EXPECT_EQ(dir.read("QXXfer~.tmp"), bytes);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(300000L, 300000L));
  EXPECT_GT(progress.size(), 2u);
  // What follows the file is still there, in order.
  ASSERT_EQ(Next(x, &m), 0);
  EXPECT_STREQ((const char*)m.Message(), "after");
  ASSERT_EQ(Next(x, &m, 5000), 0);
  EXPECT_STREQ((const char*)m.Message(), "last");
  EXPECT_EQ(SendBytes(x, 9, 4, ""), 0);
  EXPECT_EQ(Wait(child), 0);
}

TEST_F(Tether, ACutInTheMiddleOfAFileLeavesNoFile) {
  // The child joins through a relay that cuts after 100,000 bytes.
  linkrelay::Faults f;
  f.cutAfterBytes = 100000;
  f.direction = linkrelay::kFromJoiner;
  linkrelay::Relay relay(0, "127.0.0.1", port, f);
  ASSERT_TRUE(relay.Start());
  Offer();
  dir.write("send.bin", std::string(500000, 'z'));
  int relayPort = relay.Port();
  pid_t child = Other([&](FileXfer*) {
    Use(relayPort);
    int status = 0;
    FileXfer* y = module->make(nullptr, &status);
    y->SetTimeout(1000);
    int r = Join(y) ? (y->SendFile(0, "send.bin", 0, 2000) ? 11 : 0) : 10;
    if (y->IsOtherPlayerStillConnected(0)) r = 12;
    if (SendBytes(y, 1, 9, "x") != kXferGone) r = 13;
    module->drop(y);
    return r;
  });
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  NETMSG m;
  int r = (int)kXferNothing;
  for (int i = 0; i < 100 && r != (int)kXferFile; ++i) r = Next(x, &m, 50);
  ASSERT_EQ(r, (int)kXferFile);
  char temp[260] = "x";
  EXPECT_EQ(x->ReceiveFile(0, temp, 2000), 0);
  EXPECT_STREQ(temp, "");
  EXPECT_FALSE(fs::exists(dir.file("QXXfer~.tmp")));
  EXPECT_EQ(x->IsOtherPlayerStillConnected(0), 0);
  EXPECT_EQ(SendBytes(x, 1, 1, "x"), kXferGone);
  EXPECT_EQ(Wait(child), 0);
  EXPECT_TRUE(relay.cut);
}

TEST_F(Tether, AFirstFrameThatIsNoHelloIsClosed) {
  Offer();
  pid_t child = Other([&](FileXfer* y) {
    // Junk, then nothing: both callers are turned away; then a real join.
    for (const char* junk : {"\xEE\x01\x02\x03\x04\x05", "\x01\x09"}) {
      int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons((uint16_t)port);
      a.sin_addr.s_addr = htonl(0x7f000001);
      if (::connect(fd, (sockaddr*)&a, sizeof a) != 0) return 20;
      ::send(fd, junk, std::strlen(junk), 0);
      char b;
      ssize_t n = ::recv(fd, &b, 1, 0);  // closed without an answer
      ::close(fd);
      if (n != 0) return 21;
    }
    return Join(y) ? 0 : 10;
  });
  EXPECT_EQ(x->WaitForPlayer(20000, 1), 1);
  EXPECT_EQ(Wait(child), 0);
}

LRESULT CancelProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
FileXfer* cancelling;
LRESULT CancelProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7 && cancelling) cancelling->CancelGame();
  return DefWindowProcA(wnd, msg, wp, lp);
}

TEST_F(Tether, WaitingForAPlayerEndsOnACancelFromThePumpedWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CancelProc;
  wc.lpszClassName = "TetherCancel";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "TetherCancel", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  Offer();
  cancelling = x;
  PostMessageA(w, WM_USER + 7, 0, 0);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(x->WaitForPlayer(20000, 1), 0);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
  cancelling = nullptr;
  DestroyWindow(w);
  // Nobody answers once the game is withdrawn.
  Found f;
  pid_t child = Other([&](FileXfer* y) {
    y->EnumerateGames(AddGame, reinterpret_cast<long>(&f));
    return f.names.empty() ? 0 : 1;
  });
  EXPECT_EQ(Wait(child), 0);
}

// Polls whether the other side is still there for up to ms; the time it
// took to be gone, or -1 when it stayed.
long GoneWithin(FileXfer* x, long ms) {
  auto t0 = std::chrono::steady_clock::now();
  for (;;) {
    long spent = (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                     .count();
    if (!x->IsOtherPlayerStillConnected(0)) return spent;
    if (spent > ms) return -1;
    usleep(20000);
  }
}

// A peer that floods messages the program does not take is cut off at the
// queue's bound with a reason, and this side's memory stays small.
TEST_F(Tether, AFloodingPeerIsCutOffAndMemoryStaysBounded) {
  Offer();
  pid_t child = Other([](FileXfer* y) {
    if (!Join(y)) return 10;
    const std::string chat(500, 'c');
    for (int i = 0; i < 40000; ++i)
      if (SendBytes(y, 12, (uint16_t)(i % 65535 + 1), chat) == kXferGone) return 0;
    // The sender's own queue drains until the other side closes.
    return GoneWithin(y, 20000) >= 0 ? 0 : 11;
  });
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  const long before = Resident();
  EXPECT_GE(GoneWithin(x, 20000), 0);
  const long grown = Resident() - before;
  std::printf("flood: resident memory grew by %ld kB\n", grown);
  EXPECT_LT(grown, 32 * 1024);
  ASSERT_NE(x->PeerFault(), nullptr);
  EXPECT_NE(std::string(x->PeerFault()).find("more than 4096 messages"), std::string::npos) << x->PeerFault();
  // What came within the bound is still there to take, in order.
  NETMSG m;
  ASSERT_EQ(Next(x, &m, 0), 0);
  EXPECT_EQ(m.Sync(), 1);
  EXPECT_EQ(Wait(child), 0);
}

// A program whose person is deciding keeps its connection heard (the
// transport's keep-alives, with no call from the program); a stopped one
// falls silent and is taken as gone once the silence limit is past.
TEST_F(Tether, KeepAlivesTellALivePeerFromASilentOne) {
  Offer();
  x->SetSilenceLimit(1500);
  EXPECT_EQ(x->SilentForMs(), -1);  // no connection yet
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = Other([&](FileXfer* y) {
    if (!Join(y)) return 10;
    // Nothing at all from the program for four times the limit.
    usleep(6000 * 1000);
    if (SendBytes(y, 6, 1, "late") != 0) return 11;
    NETMSG m;
    if (Next(y, &m, 5000) != 0 || m.Type() != 6) return 12;
    if (::write(ready[1], "s", 1) != 1) return 13;
    for (;;) pause();  // stopped by the test
  });
  // A child that fails early ends the read below; it never outlives the test.
  close(ready[1]);
  struct KillAtEnd {
    pid_t pid;
    ~KillAtEnd() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } killAtEnd{child};
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(5500)) {
    ASSERT_EQ(x->IsOtherPlayerStillConnected(0), 1);
    EXPECT_LT(x->SilentForMs(), 1500);
    usleep(100000);
  }
  NETMSG m;
  ASSERT_EQ(Next(x, &m, 5000), 0);
  EXPECT_EQ(m.Type(), 6);
  EXPECT_EQ(SendBytes(x, 6, 1, "ok"), 0);
  char b;
  ASSERT_EQ(::read(ready[0], &b, 1), 1) << "the other side failed";
  // The other machine stops dead: its keep-alives stop with it.
  kill(child, SIGSTOP);
  const long gone = GoneWithin(x, 10000);
  EXPECT_GE(gone, 0);
  EXPECT_LE(gone, 1500 + 1500);
  ASSERT_NE(x->PeerFault(), nullptr);
  EXPECT_NE(std::string(x->PeerFault()).find("nothing came from the other machine"), std::string::npos);
  close(ready[0]);
}

// The other machine says it leaves and closes while this one is busy: the
// next write here finds the socket gone, and the leaving is still read.
TEST_F(Tether, ALeavingSentJustBeforeTheCloseIsReadAfterAFailedWrite) {
  Offer();
  pid_t child = Other([](FileXfer* y) {
    if (!Join(y)) return 10;
    if (SendBytes(y, 9, 4, "bye") != 0) return 11;
    return 0;  // dropped at once: its socket closes with the message sent
  });
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  ASSERT_EQ(Wait(child), 0);
  // Writes to the closed socket until one fails (the first is answered by
  // a reset), without reading in between.
  long sent = 0;
  for (int i = 0; i < 50 && sent != kXferGone; ++i) {
    sent = SendBytes(x, 6, (uint16_t)(10 + i), "late");
    usleep(20000);
  }
  ASSERT_EQ(sent, kXferGone);
  NETMSG m;
  ASSERT_EQ(Next(x, &m, 100), 0);
  EXPECT_EQ(m.Type(), 9);
  EXPECT_EQ(m.Sync(), 4);
  EXPECT_EQ(x->IsOtherPlayerStillConnected(0), 0);
}

// A peer of the first version (no keep-alives) is answered in its version,
// sent no keep-alive, and its silence tells nothing.
TEST_F(Tether, APeerOfTheFirstVersionIsAnsweredInItsOwn) {
  Offer();
  x->SetSilenceLimit(500);
  pid_t child = Other([&](FileXfer*) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(0x7f000001);
    for (int i = 0; i < 100 && ::connect(fd, (sockaddr*)&a, sizeof a) != 0; ++i) {
      ::close(fd);
      usleep(20000);
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
    }
    std::vector<unsigned char> hello;
    tether::PutHello(hello, tether::kHello, "Old", nullptr, 1);
    if (::send(fd, hello.data(), hello.size(), 0) != (ssize_t)hello.size()) return 20;
    std::vector<unsigned char> got(hello.size());
    size_t at = 0;
    while (at < got.size()) {
      ssize_t n = ::recv(fd, got.data() + at, got.size() - at, 0);
      if (n <= 0) return 21;
      at += (size_t)n;
    }
    tether::Frame f;
    size_t used = 0;
    tether::Hello h;
    if (tether::ReadFrame(got.data(), got.size(), &f, &used) != tether::Parse::kFrame || !tether::ReadHello(f, &h) ||
        h.version != 1)
      return 22;
    // Nothing more comes while this side is silent.
    timeval tv{2, 500000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    unsigned char b;
    ssize_t n = ::recv(fd, &b, 1, 0);
    ::close(fd);
    return n < 0 ? 0 : 23;
  });
  ASSERT_EQ(x->WaitForPlayer(20000, 1), 1);
  EXPECT_EQ(x->SilentForMs(), -1);
  usleep(1000 * 1000);
  EXPECT_EQ(x->IsOtherPlayerStillConnected(0), 1);
  EXPECT_EQ(Wait(child), 0);
}

TEST_F(Tether, OneProtocolAndAModemThatIsNot) {
  std::vector<std::string> names;
  static std::vector<std::string>* out;
  out = &names;
  x->EnumerateProtocols([](long, char* name, long index) { out->push_back(std::to_string(index) + " " + name); }, 0);
  EXPECT_EQ(names, std::vector<std::string>{"0 TCP/IP"});
  EXPECT_EQ(x->SelectProtocol(0), 0);
  EXPECT_NE(x->SelectProtocol(1), 0);
  EXPECT_EQ(x->IsModemGame(), 0);
  EXPECT_EQ(x->IsOtherPlayerStillConnected(0), 0);
  EXPECT_EQ(SendBytes(x, 1, 1, "x"), kXferGone);
  // Nothing offered: enumerating finds nothing within the wait.
  Found f;
  x->EnumerateGames(AddGame, reinterpret_cast<long>(&f));
  EXPECT_TRUE(f.names.empty());
  char n[] = "Jonas";
  EXPECT_NE(x->JoinGame(0, n), 0);
}

}  // namespace
