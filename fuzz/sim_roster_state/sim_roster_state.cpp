// Any bytes as the roster section and the personnel records of a saved
// game: refused, or read into the rosters and written back byte for byte.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "scrimmage/sim/game_setup.h"
#include "scrimmage/sim/roster.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::GameSetup setup;
  auto personnel = std::make_unique<sim::TeamPersonnel[]>(2);
  auto rosters = std::make_unique<sim::TeamRoster[]>(2);
  for (int t = 0; t < 2; ++t) rosters[t].Bind((int16_t)t, &setup, &personnel[t]);
  if (size >= (size_t)sim::kRosterStateBytes) {
    uint8_t heat = 0;
    if (sim::ReadRosterState(data, rosters.get(), &heat)) {
      uint8_t again[sim::kRosterStateBytes];
      sim::WriteRosterState(rosters.get(), heat, again);
      check(std::memcmp(again, data, sizeof again) == 0);
    }
  }
  if (size >= (size_t)sim::kPersonnelBytes) {
    const uint8_t* p = data + size - sim::kPersonnelBytes;
    if (sim::ReadPersonnel(p, &personnel[0])) {
      for (const sim::OnFieldRecord& r : personnel[0].records) check(r.slot >= 0 && r.slot < sim::kRosterSlots);
      // What is read once writes the same bytes every time after.
      uint8_t once[sim::kPersonnelBytes], twice[sim::kPersonnelBytes];
      sim::WritePersonnel(personnel[0], once);
      check(sim::ReadPersonnel(once, &personnel[1]));
      sim::WritePersonnel(personnel[1], twice);
      check(std::memcmp(once, twice, sizeof once) == 0);
    }
  }
  if (size == (size_t)sim::kSnapshotBytes) rosters[0].RestorePersonnelSnapshot(data, size);
  return 0;
}
