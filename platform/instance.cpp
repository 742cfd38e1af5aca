// One copy of the program per user: a top-level window with a title is
// reachable from other processes through a socket in the user's runtime
// folder, so FindWindowA finds a copy that is already running and
// PostMessageA reaches it. The second-instance message is the only one that
// crosses: any other message meant for this program's own windows must never
// land in another copy that happens to hold a window of the same name.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "internal.h"

namespace platform {
namespace {

std::string runtimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = xdg && *xdg ? std::string(xdg) : "/tmp/ridgeback-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

}  // namespace

std::string instanceSocketPath(const std::string& cls, const std::string& title) {
  // The title may hold anything: the name carries a hash of it.
  uint32_t h = 2166136261u;
  for (unsigned char c : cls + "\n" + title) h = (h ^ (unsigned char)std::tolower(c)) * 16777619u;
  std::string safe;
  for (char c : cls) safe += std::isalnum((unsigned char)c) ? c : '_';
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return runtimeFolder() + "/ridgeback-" + safe + "-" + buf + ".sock";
}

namespace {

bool fillAddr(sockaddr_un* a, const std::string& path) {
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  if (path.size() >= sizeof a->sun_path) return false;
  std::memcpy(a->sun_path, path.c_str(), path.size() + 1);
  return true;
}

enum class Reach { kConnected, kNobody, kBusy };

// A copy that has stopped taking its messages leaves connections waiting
// in its queue; once the queue is full a plain connect would wait for ever.
// So the connect does not wait, and a full queue is tried for a short while
// and then taken as a copy that is there but does not answer.
constexpr int kBusyTries = 25;
constexpr int kBusyPauseMs = 20;

int connectTo(const std::string& path, Reach* reach) {
  *reach = Reach::kNobody;
  sockaddr_un a;
  if (!fillAddr(&a, path)) return -1;
  for (int attempt = 0; attempt < kBusyTries; ++attempt) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, (sockaddr*)&a, sizeof a) == 0) {
      *reach = Reach::kConnected;
      return fd;
    }
    const int error = errno;
    ::close(fd);
    if (error != EAGAIN && error != EINPROGRESS) return -1;
    *reach = Reach::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPauseMs));
  }
  return -1;
}

struct Record {
  uint32_t msg;
  uint32_t pad;
  uint64_t wp;
  int64_t lp;
};

}  // namespace

void instanceListen(HWND wnd) {
  std::string path = instanceSocketPath(wnd->className, wnd->title);
  sockaddr_un a;
  if (!fillAddr(&a, path)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (::bind(fd, (sockaddr*)&a, sizeof a) != 0) {
    if (errno != EADDRINUSE) {
      ::close(fd);
      return;
    }
    Reach reach;
    int other = connectTo(path, &reach);
    if (other >= 0) ::close(other);
    if (reach != Reach::kNobody) {  // a live copy holds the name, answering or not
      ::close(fd);
      return;
    }
    ::unlink(path.c_str());  // left behind by a copy that died
    if (::bind(fd, (sockaddr*)&a, sizeof a) != 0) {
      ::close(fd);
      return;
    }
  }
  if (::listen(fd, 8) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  wnd->listenFd = fd;
  wnd->listenPath = path;
}

void instanceClose(HWND wnd) {
  if (wnd->listenFd < 0) return;
  ::close(wnd->listenFd);
  ::unlink(wnd->listenPath.c_str());
  wnd->listenFd = -1;
}

void instancePoll();

HWND instanceFind(const char* className, const char* title) {
  if (!className || !title) return nullptr;
  std::string path = instanceSocketPath(className, title);
  // A copy that does not answer cannot be woken: this one runs on its own.
  Reach reach;
  int fd = connectTo(path, &reach);
  if (fd < 0) return nullptr;
  ::close(fd);
  HWND proxy = new PlatformWindow;
  proxy->className = className;
  proxy->title = title;
  proxy->remote = true;
  proxy->remotePath = path;
  return proxy;
}

bool instancePost(HWND proxy, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kSecondInstanceMessage) return false;
  Reach reach;
  int fd = connectTo(proxy->remotePath, &reach);
  if (fd < 0) return false;
  Record r{msg, 0, (uint64_t)wp, (int64_t)lp};
  bool ok = ::write(fd, &r, sizeof r) == (ssize_t)sizeof r;
  ::close(fd);
  return ok;
}

const std::vector<HWND>& allWindows();

namespace {

void pollWindow(HWND w) {
  for (;;) {
    int c = ::accept4(w->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    // A sender writes one small record and closes; wait for it briefly.
    struct timeval tv{0, 200000};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Record r;
    ssize_t got = 0;
    while (got < (ssize_t)sizeof r) {
      ssize_t n = ::read(c, (char*)&r + got, sizeof r - got);
      if (n <= 0) break;
      got += n;
    }
    ::close(c);
    // Only the message a second copy sends is taken from outside, and it
    // goes to the window whose name was found.
    if (got == (ssize_t)sizeof r && r.msg == kSecondInstanceMessage) PostMessageA(w, r.msg, 0, 0);
  }
}

}  // namespace

void instancePoll() {
  std::vector<HWND> listening;
  for (HWND w : allWindows())
    if (w->listenFd >= 0) listening.push_back(w);
  for (HWND w : listening) pollWindow(w);
}

}  // namespace platform
