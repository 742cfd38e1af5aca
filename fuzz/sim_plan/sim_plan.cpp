// Any bytes as a game plan or a coaching profile the action game reads
// (the first byte chooses which): a plan loads for either side or ends the
// game with its message, and every slot it offers holds a play of its own
// side and kind; a profile loads or ends the game with its message, its
// field-goal band and flag stay in range, and the computer calls from it
// are plan slots and list positions that exist. The folder holds plays an
// input can name: "R.PLY" (a regular offence play) and "D3.PLY" (a punt
// return).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"

using fuzz::check;

namespace {

const std::string& folder() { return fuzz::scratchFolder("sim_plan"); }

void writePlay(const char* name, uint8_t side, uint8_t special, uint8_t category) {
  uint8_t file[8 + 25] = {'P', '9', '5', ':', 25};
  file[8 + 22] = side;
  file[8 + 23] = special;
  file[8 + 24] = category;
  for (int i = 0; i < 11; ++i) file[8 + 2 * i] = 25;  // empty records are refused later
  fuzz::writeInput(folder() + "/" + name, file, sizeof file);
}

// A plan of one stock play per side, for the profile's slots.
void writePlan(const char* name, int side) {
  GamePlanData plan;
  plan.Clear();
  plan.offense = side;
  StockRef ref;
  ref.kind = 1;
  ref.typeBits = (uint8_t)side;
  ref.displayBits = (uint8_t)(side ? 0x09 : 0x08);
  ref.SetName("ANY");
  ref.length = 30;
  plan.slots[0].SetStock(ref);
  const std::string payload = plan.EncodeSlots();
  std::string file = "G95:";
  for (int i = 0; i < 4; ++i) file += (char)(payload.size() >> (8 * i));
  file += payload;
  fuzz::writeInput(folder() + "/" + name, reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  writePlay("R.PLY", 1, 0, 0x85);
  writePlay("D3.PLY", 0, 3, 0);
  writePlan("OFF.PLN", 1);
  writePlan("DEF.PLN", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  setUp();
  SetEditorDataFolder(folder().c_str());
  const std::string path = folder() + "/FUZZ";
  if (!fuzz::writeInput(path, data + 1, size - 1)) return 0;
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  const int side = data[0] & 1;
  if ((data[0] & 2) == 0) {
    try {
      sim::LoadPlanIntoSlot(g, 0, side, path.c_str());
    } catch (const SystemFailure&) {
      return 0;
    }
    sim::PlanSlot& s = g.plans[side];
    for (int i = 0; i < sim::kPlanSlotCount; ++i) {
      const sim::PlayRef* ref = sim::GetPlanSlotPlay(g, 0, side, i);
      check((ref != nullptr) == (s.classes[i] < sim::kClassMissing));
      if (!ref) continue;
      check(ref->planSlot == i);
      check((ref->category & 1) == side);
      check(i < 64 ? ref->specialKind == 0 : ref->specialKind != 0 && ref->specialKind <= 12);
      if (!ref->IsStock()) check(std::strlen(ref->Path()) < (size_t)sim::kPlayRefBodyBytes);
    }
    check(s.current.planSlot >= 0 && s.current.planSlot < 64);
    return 0;
  }
  // A profile: every slot plays the small plans, the profiles are the input.
  for (int t = 0; t < 2; ++t)
    for (int sd = 0; sd < 2; ++sd) {
      sim::LoadPlanIntoSlot(g, t, sd, (folder() + (sd ? "/OFF.PLN" : "/DEF.PLN")).c_str());
      g.plans[sd + 2 * t].profilePath = path;
    }
  try {
    sim::LoadCoachingData(g);
  } catch (const SystemFailure&) {
    return 0;
  }
  for (const sim::PlanSlot& s : g.plans) check(s.fieldGoalBand <= 45 && s.profileFlag <= 1);
  g.situation.SetPossession(1);
  for (int q = 0; q < 4; ++q)
    for (int down = 0; down < 4; ++down) {
      g.situation.quarter = (uint8_t)q;
      g.situation.down = (uint8_t)down;
      g.situation.PlaceBall(10 + 20 * down);
      for (int t = 0; t < 2; ++t) {
        int code = -1;
        try {
          code = sim::ComputerCallPlay(g, t, (q & 1) != 0);
        } catch (const AssertFailure&) {
          continue;  // no play of any kind (a profile of no weights is refused at its load)
        } catch (const SystemFailure&) {
          continue;  // the defence asked to run the clock
        }
        check(code >= 0 && code < 128 + 12);
        if (code < 128) check(g.plans[sim::CurrentSide(g, t) + 2 * t].classes[code] < sim::kClassMissing);
      }
    }
  return 0;
}
