// Any bytes as a league file's schedule: reading "S03:" must stay inside
// the block, and a schedule read whole writes back the same block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"
#include "league/schedule.h"

namespace {

// Two scratch files of this process, removed when it ends.
const char* scratch(const char* what) {
  static char paths[2][64];
  // "out" takes the second buffer and anything else the first, so "in" and "out" never share a
  // path.
  char* p = paths[what[0] == 'o'];
  if (!*p) {
    std::snprintf(p, 64, "/tmp/rbfuzz-sched-%d-%s", (int)::getpid(), what);
    // A static initialiser runs once, so a single exit handler serves both paths; it skips one
    // that was never filled in.
    static bool cleanup = [] {
      std::atexit([] {
        for (const char* q : paths)
          if (*q) std::remove(q);
      });
      return true;
    }();
    (void)cleanup;
  }
  return p;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every id belongs to conference id % 2, division id % 3.
class AnyLeague : public ScheduleTeams {
 public:
  Team* ScheduleTeam(uint8_t) override { return nullptr; }
  // Id 7 gives conference 1 and division 1. Id 0 is the one id reported as having no group, though
  // both outputs are still set.
  int TeamGroup(uint8_t id, uint8_t* c, uint8_t* d) override {
    *c = id % 2;
    *d = id % 3;
    return id != 0;
  }
  // Differs for every id and takes both signs: 13 gives -1 and 14 gives 2.
  int32_t TeamNetPoints(uint8_t id) override { return id * 3 - 40; }
  void RecomputeStandings(uint8_t, Schedule&) override {}
  int ScheduleConferenceCount() override { return 2; }
  int ConferenceStandings(int, uint8_t*, int) override { return 0; }
};

}  // namespace

// Reads the block into one schedule for the queries and into a second, from its own reader, to
// learn how the read went. Only a schedule with weeks and no damage goes on to be written, read
// back and compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const char* in = scratch("in");
  FILE* f = std::fopen(in, "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  setUseIOBuffFlag(1);

  AnyLeague league;
  LeagueReadBFile file;
  if (!file.Open(in)) return 0;
  Schedule s(&league, file);
  int16_t read = 0;
  {
    LeagueReadBFile again;
    if (again.Open(in)) {
      Schedule t(&league, again);
      // -1 is damaged, 1 is read with at least one week, 0 is undamaged but without weeks.
      read = t.IsDamaged() ? -1 : t.GetInfo(0, 0) > 0 ? 1 : 0;
    }
  }
  // The schedule is still queried and written after this close, so it must hold all it needs by
  // now.
  file.Close();
  const int weeks = s.GetInfo(0, 0);
  check(weeks >= 0 && weeks <= kScheduleWeeks);
  check(s.GetInfo(4, 0) <= kMaxPlayoffWeeks);
  // Starts at -1 and ends at weeks, one step outside the range at both ends, so the bounds of
  // GetInfo are tried too.
  for (int w = -1; w <= weeks; ++w) check(s.GetInfo(1, w) <= kWeekGames);
  for (int id = 0; id < 40; id += 3) {
    for (int kind = 0; kind < kCountKinds; ++kind) s.CountForTeam(kind, (uint8_t)id);
    for (int kind = 0; kind <= kTieNetPoints; ++kind) {
      // Neighbouring ids always differ in both conference and division here: 3 is in 1 and 0, 4 is
      // in 0 and 1.
      uint8_t r = s.CompareTeams((uint8_t)id, (uint8_t)(id + 1), kind);
      check(r == 0 || r == id || r == id + 1);
    }
  }
  s.FindCurrentWeek();
  s.CountPlayedGames();

  // A schedule that was read writes back to the very block it came from.
  if (read == 1) {
    const char* out = scratch("out");
    {
      WriteBFile w;
      if (!w.Open(out)) return 0;
      s.ResetCurrentWeek();
      check(s.WriteBlock(w) == 1);
      // Closed before the file is opened again for reading, so that the whole block can be read
      // back.
      w.Close();
    }
    LeagueReadBFile back;
    check(back.Open(out));
    Schedule t(&league, back);
    check(!t.IsDamaged() && t.GetInfo(0, 0) == weeks);
    for (int w = 0; w < weeks; ++w) {
      check(t.GetInfo(1, w) == s.GetInfo(1, w));
      // Compares only the games in use; the check before it makes that count the same for both
      // schedules.
      check(std::memcmp(t.Record()->weeks[w].games, s.Record()->weeks[w].games,
                        sizeof(ScheduleGame) * (size_t)s.GetInfo(1, w)) == 0);
    }
  }
  CloseAllStreams();
  return 0;
}
