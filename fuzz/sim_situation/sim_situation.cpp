// Any bytes as the game situation of a saved game: a record is refused or
// it loads into a situation whose quarter, down, spots and teams are in
// range, and that situation saves and loads again.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "scrimmage/sim/game_setup.h"
#include "scrimmage/sim/situation.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sim::kSituationRecordBytes) return 0;
  for (bool playoff : {false, true}) {
    sim::GameSetup setup;
    setup.playoff = playoff;
    setup.quarterMinutes = (int16_t)(data[0] % 3 == 0 ? 6 : 15);
    sim::GameSituation s(&setup);
    if (!s.LoadRecord(data)) continue;
    check(s.down <= 3 && s.offence + s.defence == 1 && (s.offence == 0 || s.offence == 1));
    check(s.ballSpot >= -4500 && s.ballSpot <= 4500 && s.seriesStart >= -4500 && s.seriesStart <= 4500);
    check(s.ballX >= -278 && s.ballX <= 278);
    check(playoff || s.quarter <= 4);
    check(s.playClock.Seconds() >= 8);
    check(s.restored == 1);
    uint8_t again[sim::kSituationRecordBytes];
    s.SaveRecord(again);
    sim::GameSituation t(&setup);
    check(t.LoadRecord(again));
    uint8_t third[sim::kSituationRecordBytes];
    t.SaveRecord(third);
    check(std::memcmp(again, third, sizeof again) == 0);
    // The queries stay within the field.
    check(s.LineToGain() >= -4500 && s.LineToGain() <= 4500);
    check(s.YardsToGo() >= 1);
  }
  return 0;
}
