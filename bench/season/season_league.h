// The season benchmarks' look at a run's league: the working folder's
// "ROSTA97" read in that folder, handed to a function, and everything let go
// again. A league that cannot be read, or a folder that cannot be entered,
// ends the benchmark with the reason.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/files.h"
#include "league/league.h"

template <typename Look>
void LookAtLeague(const std::string& folder, Look look) {
  char back[4096];
  if (!getcwd(back, sizeof back) || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    std::exit(1);
  }
  League::CreatePools();
  {
    League l;
    if (l.ReadLeagueChecked(folder.c_str(), "ROSTA97", 1) != 0 || !l.GetSchedule()) {
      std::fprintf(stderr, "ROSTA97 cannot be read from %s\n", folder.c_str());
      std::exit(1);
    }
    look(l);
  }
  League::DestroyPools();
  CloseAllStreams();
  if (chdir(back) != 0) {
    std::fprintf(stderr, "cannot go back to %s: %s\n", back, std::strerror(errno));
    std::exit(1);
  }
}
