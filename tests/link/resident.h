// The process's resident memory, for the link's flood tests and their peer.
#pragma once

#include <cstdio>

// Resident memory in kB, -1 when unknown.
inline long Resident() {
  long kb = -1;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
    std::fclose(f);
  }
  return kb;
}
