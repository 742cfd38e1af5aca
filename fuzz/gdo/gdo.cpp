// Any bytes as the statistics part of a "GDO:" block (after its first three
// bytes): a stream that reads is entered into a statistics database, one
// that does not leaves the database as it was.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "league/fuzz_support.h"
#include "league/game_statistics.h"
#include "league/statfile.h"

using leaguefuzz::check;

namespace {

Statfile* Database() {
  static Statfile* db = [] {
    static char folder[64];
    std::snprintf(folder, sizeof folder, "/tmp/rbfuzz-gdo-%d", (int)::getpid());
    std::string cmd = std::string("mkdir -p ") + folder;
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::atexit([] {
      std::string rm = std::string("rm -rf ") + folder;
      if (std::system(rm.c_str()) != 0) return;
    });
    return new Statfile(folder, "fuzz");
  }();
  return db;
}

int CountRecords(Statfile& db) {
  int n = 0;
  for (int t = 0; t < 216; ++t) n += db.ReadStatList(nullptr, (int16_t)t, 0);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Statfile& db = *Database();
  db.ClearSpan(0);
  db.ClearSpan(1);
  db.ClearSpan(2);
  MemoryStream probe(data, (int32_t)size);
  GameStatistics game;
  int parsed = ParseGameStatistics(probe, &game);
  check(parsed == kGameStatsOk || parsed == kGameStatsShort || parsed == kGameStatsBadKind);
  if (parsed == kGameStatsBadKind) return 0;  // the intake stops the program on these
  MemoryStream in(data, (int32_t)size);
  int8_t s0 = 0, s1 = 0;
  int8_t team1 = size > 0 && (data[0] & 1) ? kOutsideTeamId : 2;
  int16_t mode = size > 1 ? (data[1] & 1) : 0;
  int16_t periods = db.ReadGameStatistics(in, 1, &s0, team1, &s1, mode, 0);
  if (parsed == kGameStatsShort) {
    check(periods == -1);
    check(CountRecords(db) == 0);
  } else {
    check(periods == game.periods);
    check(s0 >= 0 && s1 >= 0);
  }
  return 0;
}
