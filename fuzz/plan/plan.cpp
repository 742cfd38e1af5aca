// Any bytes as a game plan file: reading it for either side keeps the
// counts true to the slots, and what it reads writes back as a sound plan.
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

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string path = folder() + "/FUZZ.PLN";
  if (!fuzz::writeInput(path, data, size)) return 0;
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
    for (int16_t s = kUserSpecialSlot; s < kDefaultSpecialSlot; ++s) special += plan->IsSlotFilled(s);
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
