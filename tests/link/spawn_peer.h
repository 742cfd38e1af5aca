// Starts a peer program in its own folder, its output and errors going to
// "out.txt" and "err.txt" there: the link tests, the front end's two-player
// runs and the link soak all play the other machine this way.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace linkpeer {

// args[0] is the program; env, when given, replaces the environment.
// Returns the child's pid, or -1 when it could not be started.
inline pid_t SpawnInFolder(const std::string& dir, std::vector<std::string> args, char** env = nullptr) {
  namespace fs = std::filesystem;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = dir + "/out.txt", err = dir + "/err.txt";
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  fs::current_path(dir, ec);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env ? env : environ) != 0) pid = -1;
  fs::current_path(cwd, ec);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

}  // namespace linkpeer
