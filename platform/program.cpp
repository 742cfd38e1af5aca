#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr int32_t kNotFound = 2;

// The argument vector of the C library, made before any fork: the child of
// a program with threads may only exec.
struct ArgVector {
  explicit ArgVector(const std::vector<std::string>& argv) {
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
  }
  std::vector<char*> pointers;
};

// Reads what the pipe brings until it closes or the wait ends.
std::string ReadPipe(int fd, int waitMs) {
  std::string out;
  for (int waited = 0;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, 50);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      waited += 50;
      if (waitMs >= 0 && waited >= waitMs) break;
      continue;
    }
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, (size_t)n);
  }
  return out;
}

constexpr int kLauncherWaitMs = 10000;

// A pipe and a child; -1 (and no pipe) when either cannot be had.
pid_t ForkWithPipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
  }
  return child;
}

}  // namespace

int32_t RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return kNotFound;
  ArgVector args(argv);
  // The exec's error comes back through a pipe that closes on success; the
  // program runs as a grandchild so that no child is left to reap.
  int fds[2];
  pid_t child = ForkWithPipe(fds);
  if (child < 0) return 0;
  if (child == 0) {
    close(fds[0]);
    pid_t grandchild = fork();
    if (grandchild < 0) {
      int e = errno;
      (void)!write(fds[1], &e, sizeof e);
      _exit(1);
    }
    if (grandchild > 0) _exit(0);
    execvp(args.pointers[0], args.pointers.data());
    int e = errno;
    (void)!write(fds[1], &e, sizeof e);
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  std::string err = ReadPipe(fds[0], -1);
  close(fds[0]);
  if (err.size() >= sizeof(int)) {
    int e;
    std::memcpy(&e, err.data(), sizeof e);
    return e == ENOENT ? kNotFound : 0;
  }
  return 42;
}

int32_t RunLauncher(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return kNotFound;
  ArgVector args(argv);
  // A child that exits at once leaves a second one to wait for the
  // launcher and report how it ended: 'E' and the exec's error, or 'X' and
  // the exit status. A launcher still busy after the wait has started its
  // program.
  int fds[2];
  pid_t child = ForkWithPipe(fds);
  if (child < 0) return 0;
  if (child == 0) {
    close(fds[0]);
    pid_t waiter = fork();
    if (waiter != 0) _exit(waiter < 0 ? 1 : 0);
    pid_t launcher = fork();
    if (launcher == 0) {
      execvp(args.pointers[0], args.pointers.data());
      char m[1 + sizeof(int)] = {'E'};
      int e = errno;
      std::memcpy(m + 1, &e, sizeof e);
      (void)!write(fds[1], m, sizeof m);
      _exit(127);
    }
    int status = 0;
    if (launcher > 0) waitpid(launcher, &status, 0);
    char m[1 + sizeof(int)] = {'X'};
    int code = launcher < 0 ? 1 : WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    std::memcpy(m + 1, &code, sizeof code);
    (void)!write(fds[1], m, sizeof m);
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  std::string report = ReadPipe(fds[0], kLauncherWaitMs);
  close(fds[0]);
  if (report.size() >= 1 + sizeof(int)) {
    int value;
    std::memcpy(&value, report.data() + 1, sizeof value);
    if (report[0] == 'E') return value == ENOENT ? kNotFound : 0;
    return value == 0 ? 42 : 0;  // the launcher's own answer
  }
  return 42;
}

int32_t RunForOutput(const std::vector<std::string>& argv, std::string* output) {
  if (output) output->clear();
  if (argv.empty() || argv[0].empty()) return -1;
  ArgVector args(argv);
  int fds[2];
  pid_t child = ForkWithPipe(fds);
  if (child < 0) return -1;
  if (child == 0) {
    dup2(fds[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execvp(args.pointers[0], args.pointers.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out = ReadPipe(fds[0], kLauncherWaitMs);
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
