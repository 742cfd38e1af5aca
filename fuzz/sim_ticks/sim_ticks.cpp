// Any bytes as the two called plays of a down (a 16-bit length, that many
// bytes of the offence's custom play file, the rest the defence's): the
// players line up, set, go in motion and, after the snap, think and move
// tick by tick. A play the game cannot run ends through the fatal report;
// any other runs its ticks with every player inside the field's surround
// and playing a sequence of the set.
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plays/stock_library.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/field_tick.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/movement.h"
#include "scrimmage/sim/play_setup.h"

namespace {

using fuzz::check;
using namespace sim;

constexpr int kTicksBefore = 30;
constexpr int kTicksAfter = 60;

bool Load(const std::string& folder, const char* name, const uint8_t* data, size_t size, LoadedPlay* play) {
  if (!fuzz::writeInput(folder + "/" + name, data, size)) return false;
  std::string why;
  return play->TryLoadFile(name, &why);
}

void CheckField(const GameDriver& g) {
  for (int i = 0; i < g.play.playerCount; ++i) {
    const PLAYER& p = *g.play.players[i];
    const FieldPoint at = p.Position();
    const FieldPoint clamped = ClampToSurround(at);
    check(at.x == clamped.x && at.y == clamped.y);
    check(p.anim.sequence >= 0 && p.anim.sequence < kSequenceCount);
  }
}

// The down: both sides' players made from their plays, lined up, the
// cadence begun, then the ticks before and after the snap.
void RunDown(GameDriver& g) {
  g.situation.SetPossession(1);
  g.situation.PlaceBall(30);
  g.lineUp.playKind = kFieldScrimmage;
  g.lineUp.setUp = true;
  for (int t = 0; t < 2; ++t)
    for (OnFieldRecord& r : g.personnel[t].records)
      for (uint8_t& v : r.ratings) v = 60;
  for (int t = 0; t < 2; ++t) {
    FieldTeam& side = g.sides[t];
    side.onField = true;
    for (int i = 0; i < kOnField; ++i) {
      PLAYER* p = t == g.situation.offence ? static_cast<PLAYER*>(new OPLAYER(g)) : new DPLAYER(g);
      side.players[i] = p;
      g.play.players[g.play.playerCount++] = p;
      p->logic.Attach(side.play, i);
      p->InitFromSlot(i);
    }
  }
  StartPlayPhase(g, 0);
  for (int i = 0; i < g.play.playerCount; ++i) g.play.players[i]->ApplyMovementRatings(g.movement);
  g.lineUp.events.cadenceStarted = true;
  PrepareSnap(g);
  for (int i = 0; i < kTicksBefore; ++i) {
    MoveEverything(g);
    StepGameTime();
    CheckField(g);
  }
  g.ball.carrier = g.lineUp.snapTaker;
  StartPlayPhase(g, 1);
  for (int i = 0; i < kTicksAfter; ++i) {
    MoveEverything(g);
    StepGameTime();
    CheckField(g);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::scratchFolder("sim_ticks");
  static bool ready = [] {
    if (::chdir(RIDGEBACK_DATA_DIR) != 0) return false;
    LoadAnimSet(8);
    SetEditorDataFolder(folder.c_str());
    return ::chdir(folder.c_str()) == 0;
  }();
  if (!ready || size < 2 || size > (1 << 16)) return 0;
  const size_t offenceSize = (size_t)data[0] | (size_t)data[1] << 8;
  if (offenceSize > size - 2) return 0;
  static HeadlessFrameServices frame;
  static HeadlessPresentationServices presentation;
  static GameDriver g{frame, presentation};
  g.Reset();
  if (!Load(folder, "OFF.PLY", data + 2, offenceSize, &g.sides[1].play) ||
      !Load(folder, "DEF.PLY", data + 2 + offenceSize, size - 2 - offenceSize, &g.sides[0].play))
    return 0;
  try {
    RunDown(g);
  } catch (const AssertFailure&) {
    // A play the game refuses as a broken invariant.
  }
  ReleasePlay(g);
  return 0;
}
