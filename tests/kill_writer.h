// A writer killed at random moments: each kill must leave the file it
// found or the file it was writing, whole, never a torn one.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace ridgeback::test {

inline std::string fileBytesOrNone(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// write(k) writes version k (0 or 1) of the file at path and returns
// whether it succeeded. Both versions are written once first, which gives
// their bytes; then, rounds times, a child process writes them in turn
// without end and is killed after a random time of up to a few writes.
// Empty when every kill left one version whole, else what went wrong.
inline std::string killWhileWriting(const std::string& path, int rounds, const std::function<bool(int)>& write,
                                    unsigned seed = 1) {
  std::string versions[2];
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 2; ++k) {
    if (!write(k)) return "version " + std::to_string(k) + " cannot be written";
    versions[k] = fileBytesOrNone(path);
  }
  if (versions[0] == versions[1]) return "the two versions are alike";
  const long us = (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                      .count() / 2 + 1;
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
      for (int n = 0;; ++n) write(n & 1);
    }
    ::usleep((useconds_t)(random() % (unsigned long)(4 * us + 200)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = fileBytesOrNone(path);
    if (now != versions[0] && now != versions[1])
      return "round " + std::to_string(round) + ": a file of " + std::to_string(now.size()) + " bytes, not " +
             std::to_string(versions[0].size()) + " or " + std::to_string(versions[1].size());
  }
  return std::string();
}

}  // namespace ridgeback::test
