// The network transport: one TCP connection between the two copies of the
// program, run on the caller's thread with non-blocking sockets. The side
// that offers a game listens on [MultiPlayer] "Port" until one player has
// joined; the other side finds it and joins at "Host":"Port".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vosk/host/ini.h"
#include "paths.h"
#include "tether_frames.h"
#include "twoplayer/filexfer.h"
#include "vm/vm.h"
#include "win.h"

namespace {

using Clock = std::chrono::steady_clock;
using tether::Frame;
using tether::Parse;

constexpr const char* kTempName = "QXXfer~.tmp";
constexpr size_t kReadCap = 1 << 20;     // inbound bytes held before the socket is left to fill
constexpr size_t kOutLow = 256 * 1024;   // outbound bytes queued before more of a file is read
constexpr int kDefaultPort = 29898;
// Received messages the program has not taken yet: far more than any
// exchange leaves waiting, and a peer that floods past it is cut off.
constexpr size_t kQueueMax = 4096;
// A running program says so at least this often when it has nothing else
// to send, so that a person deciding is not taken for a silent machine.
constexpr long long kKeepAliveMs = 1000;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : (int)left;
}
Clock::time_point After(unsigned long ms) { return Clock::now() + std::chrono::milliseconds(ms); }

void NonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Writes all of bytes to a fresh socket within the time; false otherwise.
bool WriteAll(int fd, const std::vector<unsigned char>& bytes, Clock::time_point deadline) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n > 0) {
      at += (size_t)n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, std::min(MsLeft(deadline), 50)) < 0 && errno != EINTR) return false;
    if (MsLeft(deadline) == 0 && !(p.revents & POLLOUT)) return false;
  }
  return true;
}

// Reads the first frame from a fresh socket within the time: 1 a frame, 0
// not yet, -1 never (closed, or bytes that are no frame of ours).
int ReadFirstFrame(int fd, std::vector<unsigned char>& buf, Frame* f, Clock::time_point deadline) {
  for (;;) {
    size_t used = 0;
    Parse r = tether::ReadFrame(buf.data(), buf.size(), f, &used);
    if (r == Parse::kFrame) {
      buf.erase(buf.begin(), buf.begin() + (long)used);
      return 1;
    }
    if (r == Parse::kBad) return -1;
    unsigned char chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      // What follows the first frame is kept for the connection.
      buf.insert(buf.end(), chunk, chunk + n);
      continue;
    }
    if (n == 0) return -1;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    if (MsLeft(deadline) == 0) return 0;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, std::min(MsLeft(deadline), 50));
  }
}

int ConnectTo(const std::string& host, int port, Clock::time_point deadline) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  char service[16];
  std::snprintf(service, sizeof service, "%d", port);
  if (getaddrinfo(host.c_str(), service, &hints, &res) != 0 || !res) return -1;
  int fd = -1;
  for (addrinfo* a = res; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    NonBlocking(fd);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int err = 0;
      socklen_t len = sizeof err;
      if (::poll(&p, 1, MsLeft(deadline)) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
        break;
    }
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(res);
  return fd;
}

class Tether : public FileXfer {
 public:
  explicit Tether(XferTraceProc trace) : trace_(trace) {
    char host[256] = "127.0.0.1";
    Settings.GetString("MultiPlayer", "Host", "127.0.0.1", host, sizeof host);
    host_ = host[0] ? host : "127.0.0.1";
    int port = kDefaultPort;
    Settings.GetInt("MultiPlayer", "Port", kDefaultPort, &port);
    port_ = port > 0 && port < 65536 ? port : kDefaultPort;
    myName_[0] = otherName_[0] = 0;
    keeper_ = std::thread([this] { Keep(); });
    {
      std::unique_lock<std::mutex> l(stopMu_);
      stopCv_.wait(l, [this] { return started_; });
    }
    Register(this, true);
  }
  ~Tether() override {
    Register(this, false);
    {
      std::lock_guard<std::mutex> l(stopMu_);
      stop_ = true;
    }
    stopCv_.notify_all();
    keeper_.join();
    std::lock_guard<std::recursive_mutex> lock(mu_);
    CloseListener();
    Close("the transport is released");
    if (sendFile_) std::fclose(sendFile_);
  }

  long CreateGame(char* playerName) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    SetName(myName_, playerName);
    creator_ = true;
    cancelled_ = false;
    CloseListener();
    listen_ = ::socket(AF_INET6, SOCK_STREAM, 0);
    bool v6 = listen_ >= 0;
    if (!v6) listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) return 1;
    int one = 1, zero = 0;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int bound;
    if (v6) {
      setsockopt(listen_, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_port = htons((uint16_t)port_);
      a.sin6_addr = in6addr_any;
      bound = ::bind(listen_, (sockaddr*)&a, sizeof a);
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons((uint16_t)port_);
      a.sin_addr.s_addr = htonl(INADDR_ANY);
      bound = ::bind(listen_, (sockaddr*)&a, sizeof a);
    }
    if (bound != 0 || ::listen(listen_, 4) != 0) {
      Trace("cannot listen on port %d: %s", port_, std::strerror(errno));
      CloseListener();
      return 1;
    }
    NonBlocking(listen_);
    Trace("offering '%s' on port %d", info_.name, port_);
    return 0;
  }

  long CancelGame() override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    cancelled_ = true;
    CloseListener();
    return 0;
  }

  void EnumerateProtocols(XferProtocolProc proc, long param) override {
    char name[] = "TCP/IP";
    if (proc) proc(param, name, 0);
  }

  void EnumerateGames(XferGameProc proc, long param) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    haveFound_ = false;
    auto deadline = After(timeout_);
    int fd = ConnectTo(host_, port_, deadline);
    if (fd < 0) {
      Trace("no game at %s:%d", host_.c_str(), port_);
      return;
    }
    std::vector<unsigned char> out, in;
    tether::PutFrame(out, tether::kQuery, nullptr, 0);
    Frame f;
    tether::Hello h;
    bool ok = WriteAll(fd, out, deadline) && ReadFirstFrame(fd, in, &f, deadline) == 1 && f.kind == tether::kAnswer &&
              tether::ReadHello(f, &h);
    ::close(fd);
    if (!ok) return;
    std::memcpy(&found_, h.info, sizeof found_);
    found_.name[sizeof found_.name - 1] = 0;
    haveFound_ = true;
    if (proc) proc(param, found_.name, 0, &found_);
  }

  void EnumeratePlayers(XferGameProc proc, long param) override {
    if (!proc) return;
    proc(param, myName_, 0, nullptr);
    if (otherName_[0]) proc(param, otherName_, 0, nullptr);
  }

  long GetLocalPlayerId(long* id) override {
    if (id) *id = creator_ ? 0 : 1;
    return 0;
  }
  long GetOtherPlayerId(long* id, long) override {
    if (id) *id = creator_ ? 1 : 0;
    return 0;
  }

  long Receive(NETMSG* record, unsigned long waitMs, long, long) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    auto deadline = After(waitMs);
    for (;;) {
      Pump(0);
      if (!queue_.empty()) break;
      if (sock_ < 0 || MsLeft(deadline) == 0) return kXferNothing;
      WaitReadable(MsLeft(deadline));
    }
    Item& it = queue_.front();
    if (it.file) return kXferFile;
    Fill(record, it.msg);
    queue_.pop_front();
    return kXferMessage;
  }

  NETGAMEINFO* GetGameInfo() override { return &info_; }
  long IsModemGame() override { return 0; }

  long IsOtherPlayerStillConnected(long) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (sock_ >= 0) Pump(0);
    if (sock_ >= 0 && silence_ && Heard() && MsSince(lastHeard_) > (long long)silence_) {
      char why[96];
      std::snprintf(why, sizeof why, "nothing came from the other machine for %lu seconds", silence_ / 1000);
      Fault(why);
    }
    // Gone once the connection is closed and nothing it brought is left,
    // or at once when the other side broke it.
    return sock_ >= 0 || (!queue_.empty() && fault_.empty()) ? 1 : 0;
  }

  long JoinGame(long index, char* playerName) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (index != 0) return 1;
    SetName(myName_, playerName);
    creator_ = false;
    auto deadline = After(timeout_);
    int fd = ConnectTo(host_, port_, deadline);
    if (fd < 0) return 1;
    std::vector<unsigned char> out, in;
    tether::PutHello(out, tether::kHello, myName_, nullptr);
    Frame f;
    tether::Hello h;
    if (!WriteAll(fd, out, deadline) || ReadFirstFrame(fd, in, &f, deadline) != 1 || f.kind != tether::kHello ||
        !tether::ReadHello(f, &h)) {
      ::close(fd);
      Trace("the game at %s:%d did not answer", host_.c_str(), port_);
      return 1;
    }
    Open(fd, in);
    peerVersion_ = h.version;
    SetName(otherName_, h.name);
    std::memcpy(&info_, h.info, sizeof info_);
    Trace("joined %s's game", otherName_);
    return 0;
  }

  long Peek(NETMSG* record) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    Pump(0);
    if (queue_.empty() || queue_.front().file) return 0;
    Fill(record, queue_.front().msg);
    return 1;
  }

  void SelectGameKind(long kind) override { gameKind_ = kind; }

  long Send(long, long type, const void* buffer, long size, uint16_t sync, unsigned long timeoutMs,
            unsigned char) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (sock_ < 0) return kXferGone;
    if (size < 0 || (size_t)size > tether::kMessageMax || (size && !buffer)) return kXferRefused;
    size_t frameStart = out_.size();
    tether::PutMessage(out_, (uint8_t)type, sync, buffer, (size_t)size);
    size_t frame = out_.size() - frameStart;
    Flush(After(timeoutMs));
    if (sock_ < 0) return kXferGone;
    if (Pending() == 0) return kXferSent;
    if (Pending() >= frame) {  // none of it went: take it back
      out_.resize(out_.size() - frame);
      return kXferTryAgain;
    }
    return kXferSent;  // begun, so it goes out whole with what follows
  }

  long SelectProtocol(long index) override { return index == 0 ? 0 : 1; }

  long WaitForPlayer(unsigned long timeoutMs, long) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (listen_ < 0) return 0;
    auto deadline = After(timeoutMs);
    struct Caller {
      int fd;
      Clock::time_point deadline;
      std::vector<unsigned char> in;
    };
    std::vector<Caller> callers;
    long joined = 0;
    while (!joined && !cancelled_ && listen_ >= 0 && MsLeft(deadline) > 0) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (auto& c : callers) fds.push_back({c.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), std::min(50, MsLeft(deadline)));
      if (fds[0].revents & POLLIN) {
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd >= 0) {
          NonBlocking(fd);
          callers.push_back({fd, After(timeout_), {}});
        }
      }
      for (size_t i = 0; i < callers.size() && !joined;) {
        Caller& c = callers[i];
        Frame f;
        tether::Hello h;
        // The first frame must come whole within the receive wait.
        int read = ReadFirstFrame(c.fd, c.in, &f, Clock::now());
        bool got = read == 1;
        bool keep = false;
        if (got && f.kind == tether::kQuery) {
          std::vector<unsigned char> out;
          tether::PutHello(out, tether::kAnswer, myName_, &info_);
          WriteAll(c.fd, out, After(timeout_));
        } else if (got && f.kind == tether::kHello && tether::ReadHello(f, &h)) {
          std::vector<unsigned char> out;
          tether::PutHello(out, tether::kHello, myName_, &info_, h.version);
          if (WriteAll(c.fd, out, After(timeout_))) {
            SetName(otherName_, h.name);
            Open(c.fd, c.in);
            peerVersion_ = h.version;
            c.fd = -1;
            joined = 1;
            Trace("%s joined", otherName_);
          }
        } else if (read == 0 && MsLeft(c.deadline) > 0) {
          keep = true;
        }
        if (keep) {
          ++i;
          continue;
        }
        if (c.fd >= 0) ::close(c.fd);
        callers.erase(callers.begin() + (long)i);
      }
      if (joined) break;
      // The window stays alive and a cancel pressed meanwhile is seen. The
      // wait is on the real clock: the other machine joins by it.
      WaitForMessageQueueToEmpty(0);
      if (GetAsyncKeyState(VK_F4) & 0x8000) break;
    }
    for (auto& c : callers)
      if (c.fd >= 0) ::close(c.fd);
    CloseListener();
    return joined;
  }

  void TournamentResult(long first, long second, long seed) override {
    char text[96];
    std::snprintf(text, sizeof text, "tournament result %ld %ld seed %ld\n", first, second, seed);
    OutputDebugStringA(text);
    Trace("%s", text);
  }

  long ReceiveFile(long, char* tempName, unsigned long timeoutMs) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (tempName) tempName[0] = 0;
    auto deadline = After(timeoutMs);
    for (;;) {
      Pump(0);
      if (!queue_.empty() && queue_.front().file) break;
      if (!queue_.empty() || sock_ < 0 || MsLeft(deadline) == 0) return 0;
      WaitReadable(MsLeft(deadline));
    }
    uint64_t size = queue_.front().size;
    queue_.pop_front();
    fileMarker_ = false;
    FILE* f = platform::openFile(kTempName, "wb");
    if (!f) {
      Close("cannot write the received file");
      return 0;
    }
    uint64_t got = 0;
    auto last = Clock::now();
    bool done = false, failed = false;
    while (!done && !failed) {
      Frame fr;
      size_t used = 0;
      Parse r = tether::ReadFrame(in_.data() + inAt_, in_.size() - inAt_, &fr, &used);
      if (r == Parse::kBad) {
        failed = true;
        break;
      }
      if (r == Parse::kFrame) {
        inAt_ += used;
        last = Clock::now();
        if (fr.kind == tether::kFileData) {
          if (got + fr.body.size() > size || std::fwrite(fr.body.data(), 1, fr.body.size(), f) != fr.body.size()) {
            failed = true;
            break;
          }
          got += fr.body.size();
          if (progress_) progress_((long)got, (long)size);
        } else if (fr.kind == tether::kFileEnd) {
          if (got != size) failed = true;
          else done = true;
        } else if (fr.kind == tether::kFileStart) {
          // A new file replaces the unfinished one.
          if (!tether::ReadFileStart(fr, &size)) {
            failed = true;
            break;
          }
          std::fclose(f);
          f = platform::openFile(kTempName, "wb");
          got = 0;
          if (!f) failed = true;
        } else if (fr.kind == tether::kMessage) {
          Item it;
          if (!tether::ReadMessage(fr, &it.msg)) failed = true;
          else Take(it);
          if (sock_ < 0) failed = true;
        } else if (fr.kind == tether::kKeepAlive) {
          TakeKeepAlive(fr);
        } else {
          failed = true;
        }
        continue;
      }
      if (sock_ < 0 || MsSince(last) > (long long)timeoutMs) {
        failed = true;
        break;
      }
      Flush(Clock::now());
      ReadSome();
      if (in_.size() - inAt_ < tether::kHeader) WaitReadable(50);
    }
    if (f && std::fclose(f) != 0) failed = true;
    if (failed) {
      platform::removeFile(kTempName);
      // The rest of the file would come as frames without their start.
      Close("the file did not arrive whole");
      return 0;
    }
    tether::PutSize(out_, tether::kFileAck, size);
    Flush(After(timeoutMs));
    if (progress_) progress_((long)size, (long)size);
    if (tempName) std::snprintf(tempName, 260, "%s", kTempName);
    return 1;
  }

  long SendFile(long, const char* path, long, unsigned long timeoutMs) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (sock_ < 0 || !path) return 0;
    if (!sendFile_ || sendPath_ != path) {
      if (sendFile_) std::fclose(sendFile_);
      sendFile_ = platform::openFile(path, "rb");
      if (!sendFile_) {
        Trace("cannot read %s", path);
        return 0;
      }
      std::fseek(sendFile_, 0, SEEK_END);
      long size = std::ftell(sendFile_);
      std::fseek(sendFile_, 0, SEEK_SET);
      if (size < 0 || (uint64_t)size > tether::kFileMax) {
        Trace("%s is too big to send", path);
        std::fclose(sendFile_);
        sendFile_ = nullptr;
        return 0;
      }
      sendPath_ = path;
      sendSize_ = (uint64_t)size;
      sendDone_ = 0;
      sendEnded_ = false;
      acked_ = false;
      tether::PutSize(out_, tether::kFileStart, sendSize_);
    }
    auto last = Clock::now();
    while (!acked_) {
      while (!sendEnded_ && Pending() < kOutLow) {
        unsigned char chunk[tether::kDataMax];
        size_t n = std::fread(chunk, 1, sizeof chunk, sendFile_);
        if (n) {
          tether::PutFrame(out_, tether::kFileData, chunk, n);
          sendDone_ += n;
          if (progress_) progress_((long)sendDone_, (long)sendSize_);
        }
        if (n < sizeof chunk) {
          if (sendDone_ != sendSize_) {  // the file changed or could not be read
            EndSend();
            Close("the file could not be read whole");
            return 0;
          }
          tether::PutFrame(out_, tether::kFileEnd, nullptr, 0);
          sendEnded_ = true;
        }
      }
      size_t before = Pending() + in_.size();
      Flush(After(50));
      Pump(0);
      // The answer may come just before the other side closes.
      if (acked_) break;
      if (sock_ < 0) {
        EndSend();
        return 0;
      }
      if (Pending() + in_.size() != before) last = Clock::now();
      if (!acked_ && Pending() == 0) WaitReadable(50);
      if (MsSince(last) > (long long)timeoutMs && !acked_) {
        if (std::getenv("TETHER_DEBUG"))
          std::fprintf(stderr, "tether: send of %s waits: %llu of %llu queued, %zu pending\n", path,
                       (unsigned long long)sendDone_, (unsigned long long)sendSize_, Pending());
        return 0;  // a retry goes on from here
      }
    }
    bool whole = ackSize_ == sendSize_;
    EndSend();
    return whole ? 1 : 0;
  }

  void SetProgressCallback(XferProgressProc proc) override { progress_ = proc; }
  void SetTimeout(unsigned long ms) override { timeout_ = ms ? ms : 1; }
  void SetSilenceLimit(unsigned long ms) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    silence_ = ms;
  }
  long SilentForMs() override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (sock_ >= 0) Pump(0);
    return sock_ >= 0 && Heard() ? (long)MsSince(lastHeard_) : -1;
  }
  void SetWaiting(bool on) override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // Told with the next keep-alive: while messages flow it does not matter.
    waiting_ = on;
  }
  long PeerWaitingForMs() override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (sock_ < 0 || !Heard()) return -1;
    return peerWaiting_ ? (long)MsSince(peerWaitingSince_) : 0;
  }
  const char* PeerFault() override {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return fault_.empty() ? nullptr : fault_.c_str();
  }

 private:
  struct Item {
    bool file = false;
    uint64_t size = 0;
    tether::Message msg;
  };

  template <typename... A>
  void Trace(const char* format, A... args) {
    if (!trace_ || quiet_) return;
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    trace_(text);
  }

  static void SetName(char* field, const char* name) {
    std::memset(field, 0, tether::kNameField);
    if (name) std::memcpy(field, name, strnlen(name, tether::kNameField - 1));
  }

  static void Fill(NETMSG* record, const tether::Message& m) {
    std::memset(record, 0, sizeof *record);
    record->SetType(m.type);
    record->SetSync(m.sync);
    if (!m.bytes.empty())
      std::memcpy(record->Message(), m.bytes.data(), std::min(m.bytes.size(), (size_t)NETMSG::kMessageRoom));
  }

  void Open(int fd, const std::vector<unsigned char>& already) {
    sock_ = fd;
    in_ = already;
    inAt_ = 0;
    out_.clear();
    outAt_ = 0;
    queue_.clear();
    fileMarker_ = false;
    fault_.clear();
    lastHeard_ = lastSent_ = Clock::now();
    peerWaiting_ = false;
  }

  void CloseListener() {
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }

  void Close(const char* why) {
    if (sock_ < 0) return;
    Trace("connection closed: %s", why);
    if (std::getenv("TETHER_DEBUG")) std::fprintf(stderr, "tether: closed: %s\n", why);
    ::close(sock_);
    sock_ = -1;
    out_.clear();
    outAt_ = 0;
  }

  // The other side broke the rules: the connection ends, and the reason
  // stays for the program to tell.
  void Fault(const std::string& why) {
    if (sock_ < 0) return;
    fault_ = why;
    Close(why.c_str());
  }

  // A message taken in for the program, within the bound.
  void Take(const Item& it) {
    // The other side's program moved on: whatever wait it was in is over.
    peerWaiting_ = false;
    if (queue_.size() >= kQueueMax) {
      char why[128];
      std::snprintf(why, sizeof why, "the other machine sent more than %zu messages that were not yet taken", kQueueMax);
      Fault(why);
      return;
    }
    queue_.push_back(it);
  }

  // Runs beside the program: a keep-alive whenever nothing else went out
  // for a while, also while the program waits on a person.
  void Keep() {
    std::unique_lock<std::mutex> l(stopMu_);
    started_ = true;
    stopCv_.notify_all();
    while (!stop_) {
      stopCv_.wait_for(l, std::chrono::milliseconds(200));
      if (stop_) break;
      std::unique_lock<std::recursive_mutex> lock(mu_, std::try_to_lock);
      // Held: the program is inside the transport, whose pump sends it.
      if (lock.owns_lock()) {
        // Nothing of the program's (its trace rows) is touched from here.
        quiet_ = true;
        KeepAlive();
        quiet_ = false;
      }
    }
  }

  // A peer of version 1 sends no keep-alives: its silence tells nothing.
  bool Heard() const { return peerVersion_ >= 2; }

  void KeepAlive() {
    if (sock_ < 0 || !Heard() || Pending() != 0 || MsSince(lastSent_) < kKeepAliveMs) return;
    SendKeepAlive();
    Flush(Clock::now());
  }
  void SendKeepAlive() {
    const unsigned char flag = waiting_ ? 1 : 0;
    tether::PutFrame(out_, tether::kKeepAlive, &flag, 1);
  }
  // What a keep-alive says of the other side's program.
  void TakeKeepAlive(const Frame& f) {
    const bool on = f.body.size() == 1 && f.body[0] == 1;
    if (on && !peerWaiting_) peerWaitingSince_ = Clock::now();
    peerWaiting_ = on;
  }

  void EndSend() {
    if (sendFile_) std::fclose(sendFile_);
    sendFile_ = nullptr;
    sendPath_.clear();
    acked_ = false;
  }

  size_t Pending() const { return out_.size() - outAt_; }

  // Writes what is queued until the deadline, reading meanwhile so that two
  // sides writing at once cannot block each other.
  void Flush(Clock::time_point deadline) {
    while (sock_ >= 0 && Pending()) {
      ssize_t n = ::send(sock_, out_.data() + outAt_, Pending(), MSG_NOSIGNAL);
      if (n > 0) {
        outAt_ += (size_t)n;
        lastSent_ = Clock::now();
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        const std::string why = std::strerror(errno);
        // The other side closed first: what it sent before (its leaving) is
        // still to be read, and is read before the socket goes.
        if (errno == EPIPE || errno == ECONNRESET) ReadSome();
        Close(why.c_str());
        break;
      }
      int left = MsLeft(deadline);
      if (left == 0) break;
      pollfd p{sock_, (short)(POLLOUT | (in_.size() < kReadCap ? POLLIN : 0)), 0};
      ::poll(&p, 1, std::min(left, 50));
      if (p.revents & POLLIN) ReadSome();
    }
    if (outAt_ == out_.size()) {
      out_.clear();
      outAt_ = 0;
    } else if (outAt_ > (1u << 20)) {
      out_.erase(out_.begin(), out_.begin() + (long)outAt_);
      outAt_ = 0;
    }
  }

  void ReadSome() {
    if (inAt_ > (1u << 20)) {
      in_.erase(in_.begin(), in_.begin() + (long)inAt_);
      inAt_ = 0;
    }
    while (sock_ >= 0 && in_.size() - inAt_ < kReadCap) {
      unsigned char chunk[65536];
      ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
      if (n > 0) {
        if (inAt_ > 0 && inAt_ == in_.size()) {
          in_.clear();
          inAt_ = 0;
        }
        in_.insert(in_.end(), chunk, chunk + n);
        lastHeard_ = Clock::now();
        continue;
      }
      if (n == 0) {
        Close("the other side closed it");
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Close(std::strerror(errno));
      }
      break;
    }
  }

  // Reads and sorts out what has come: messages in order, a file's start
  // as a mark (nothing after it is taken until the file is received).
  void Sort() {
    while (!fileMarker_) {
      Frame f;
      size_t used = 0;
      tether::Parse r = tether::ReadFrame(in_.data() + inAt_, in_.size() - inAt_, &f, &used);
      if (r == tether::Parse::kNeedMore) break;
      if (r == tether::Parse::kBad) {
        BadFrame();
        break;
      }
      inAt_ += used;
      Item it;
      if (f.kind == tether::kMessage && tether::ReadMessage(f, &it.msg)) {
        Take(it);
        if (sock_ < 0) break;
      } else if (f.kind == tether::kKeepAlive) {
        TakeKeepAlive(f);
      } else if (f.kind == tether::kFileStart && tether::ReadFileStart(f, &it.size)) {
        it.file = true;
        queue_.push_back(it);
        fileMarker_ = true;
      } else if (f.kind == tether::kFileAck && tether::ReadFileAck(f, &ackSize_)) {
        acked_ = sendFile_ != nullptr;
      } else {
        BadFrame();
        break;
      }
    }
    if (inAt_ == in_.size()) {
      in_.clear();
      inAt_ = 0;
    } else if (inAt_ > (1u << 20)) {
      in_.erase(in_.begin(), in_.begin() + (long)inAt_);
      inAt_ = 0;
    }
  }

  void BadFrame() {
    Close("a frame that does not parse");
    in_.clear();
    inAt_ = 0;
  }

  void Pump(int waitMs) {
    if (sock_ >= 0) {
      KeepAlive();
      Flush(Clock::now());
      ReadSome();
    }
    Sort();
    if (waitMs > 0 && queue_.empty() && sock_ >= 0) {
      WaitReadable(waitMs);
      Pump(0);
    }
  }

  void WaitReadable(int ms) {
    if (sock_ < 0 || ms <= 0) return;
    pollfd p{sock_, POLLIN, 0};
    if (Pending()) p.events |= POLLOUT;
    ::poll(&p, 1, std::min(ms, 50));
    if (p.revents & POLLOUT) Flush(Clock::now());
  }

  XferTraceProc trace_;
  std::string host_;
  int port_ = kDefaultPort;
  int listen_ = -1;
  int sock_ = -1;
  bool creator_ = false;
  bool cancelled_ = false;
  char myName_[tether::kNameField];
  char otherName_[tether::kNameField];
  NETGAMEINFO info_{};
  NETGAMEINFO found_{};
  bool haveFound_ = false;
  std::vector<unsigned char> in_, out_;
  size_t inAt_ = 0, outAt_ = 0;
  std::deque<Item> queue_;
  bool fileMarker_ = false;
  unsigned long timeout_ = 1000;
  XferProgressProc progress_ = nullptr;
  long gameKind_ = 0;
  FILE* sendFile_ = nullptr;
  std::string sendPath_;
  uint64_t sendSize_ = 0, sendDone_ = 0, ackSize_ = 0;
  bool sendEnded_ = false, acked_ = false;
  Clock::time_point lastHeard_ = Clock::now(), lastSent_ = Clock::now();
  unsigned long silence_ = 0;
  uint16_t peerVersion_ = 0;
  bool waiting_ = false, peerWaiting_ = false;
  Clock::time_point peerWaitingSince_ = Clock::now();
  std::string fault_;
  // Every entry holds mu_; the keeper only takes it when it is free.
  std::recursive_mutex mu_;
  std::mutex stopMu_;
  std::condition_variable stopCv_;
  bool stop_ = false;
  bool started_ = false;
  bool quiet_ = false;
  std::thread keeper_;

  // A fork (a test's other side) must not copy a keeper caught inside the
  // allocator: its lock would stay held in the child. Once started, the
  // keeper runs only while it holds stopMu_, so each transport's stopMu_ is
  // held across the fork and the keeper is then asleep in its wait.
  // A list through the transports themselves: nothing to allocate or to
  // destroy at exit, when a transport can outlive the module's statics.
  static std::mutex& RegistryMu() {
    static std::mutex m;
    return m;
  }
  static Tether*& RegistryHead() {
    static Tether* head = nullptr;
    return head;
  }
  Tether* nextRegistered_ = nullptr;
  Tether* prevRegistered_ = nullptr;
  static void Register(Tether* t, bool on) {
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(BeforeFork, AfterFork, AfterFork); });
    std::lock_guard<std::mutex> l(RegistryMu());
    Tether*& head = RegistryHead();
    if (on) {
      t->nextRegistered_ = head;
      if (head) head->prevRegistered_ = t;
      head = t;
      return;
    }
    if (t->prevRegistered_)
      t->prevRegistered_->nextRegistered_ = t->nextRegistered_;
    else if (head == t)
      head = t->nextRegistered_;
    if (t->nextRegistered_) t->nextRegistered_->prevRegistered_ = t->prevRegistered_;
    t->nextRegistered_ = t->prevRegistered_ = nullptr;
  }
  static void BeforeFork() {
    RegistryMu().lock();
    for (Tether* t = RegistryHead(); t; t = t->nextRegistered_) t->stopMu_.lock();
  }
  static void AfterFork() {
    for (Tether* t = RegistryHead(); t; t = t->nextRegistered_) t->stopMu_.unlock();
    RegistryMu().unlock();
  }
};

}  // namespace

extern "C" FileXfer* NewFileXfer(XferTraceProc trace, int* status) {
  if (status) *status = 0;
  return new Tether(trace);
}

extern "C" void DeleteFileXfer(FileXfer* xfer) { delete xfer; }
