// Any bytes as a game plan file: reading it for either side keeps the
// counts true to the slots, a special slot holds only a play of its own kind
// and side, and what it reads writes back as a sound plan. The folder holds
// plays an input can name: "K1.PLY" .. "K3.PLY" (field goal, kickoff, punt
// of the offence), "R.PLY" (a regular offence play), "D3.PLY" (a punt return).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"

#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"

namespace {

const std::string& folder() { return fuzz::scratchFolder("plan"); }

void writePlay(const char* name, uint8_t type, uint8_t special) {
  uint8_t file[8 + 25] = {'P', '9', '5', ':', 25};
  file[8 + 22] = type;
  file[8 + 23] = special;
  file[8 + 24] = type;
  fuzz::writeInput(folder() + "/" + name, file, sizeof file);
}

void writePlays() {
  static bool done = false;
  if (done) return;
  done = true;
  writePlay("K1.PLY", 1, 1);
  writePlay("K2.PLY", 1, 2);
  writePlay("K3.PLY", 1, 3);
  writePlay("R.PLY", 0x85, 0);
  writePlay("D3.PLY", 0, 3);
}

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string path = folder() + "/FUZZ.PLN";
  if (!fuzz::writeInput(path, data, size)) return 0;
  writePlays();
  SetEditorDataFolder(folder().c_str());
  PlanFileSide(path.c_str());
  for (int side = 0; side < 2; ++side) {
    GamePlanData* plan = new GamePlanData();
    if (ReadPlanFile(path.c_str(), *plan, side, 1)) check(plan->offense == side);
    int stock = 0, custom = 0, special = 0;
    for (int16_t s = 0; s < kRegularSlots; ++s) {
      if (!plan->IsSlotFilled(s)) continue;
      if (plan->slots[s].IsCustom()) ++custom;
      else ++stock;
    }
    for (int16_t s = kUserSpecialSlot; s < kDefaultSpecialSlot; ++s) {
      if (!plan->IsSlotFilled(s)) continue;
      ++special;
      uint8_t type[3];
      const PlanSlot& slot = plan->slots[s];
      check(ReadPlayFileType(CustomPlayPath(slot.FileName()).c_str(), type));
      check(type[1] == s - kUserSpecialSlot + 1 && slot.bytes[2] == type[1] && (type[0] & 1) == plan->offense);
    }
    check(plan->stockCount == stock && plan->customCount == custom && plan->playCount == stock + custom);
    check(plan->specialCount == special);
    std::string again = folder() + "/AGAIN.PLN";
    if (WritePlanFile(again.c_str(), *plan)) check(PlanFileSide(again.c_str()) == plan->offense);
    delete plan;
  }
  delete EditorStockMap;
  EditorStockMap = nullptr;
  OldStockNotice = false;
  SetEditorDataFolder(nullptr);
  return 0;
}
