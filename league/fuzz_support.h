// What the fuzz targets of the league readers share: a scratch file for the
// input, the league pools, and a check that stops the run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conference.h"
#include "io/files.h"

namespace leaguefuzz {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Scratch files of this process (a name and a suffix), removed when it
// ends.
inline const char* scratch(const char* suffix) {
  static char paths[4][128];
  static int used = 0;
  for (int i = 0; i < used; ++i)
    if (std::string(paths[i]).ends_with(suffix)) return paths[i];
  if (used == 4) return paths[0];
  std::snprintf(paths[used], sizeof paths[used], "/tmp/rbfuzz-league-%d%s", (int)::getpid(), suffix);
  if (used == 0)
    std::atexit([] {
      for (int i = 0; i < used; ++i) {
        std::remove(paths[i]);
        std::remove((std::string(paths[i]) + ".out").c_str());
      }
    });
  return paths[used++];
}

inline bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && ok;
}

inline void makePools() {
  static bool made = [] {
    setUseIOBuffFlag(0);
    RosPlayer::CreatePools();
    Team::CreatePools();
    Conference::CreatePools();
    Division::CreatePools();
    return true;
  }();
  (void)made;
}

}  // namespace leaguefuzz
