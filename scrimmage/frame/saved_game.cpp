/*
 * Writes a game in progress to a file as a run of blocks and reads it back. writeBlocks and
 * LoadSavedGameBlocks are two sides of one layout: both take the blocks in the same order, so a
 * change to one needs the same change in the other. Saving goes through a temporary file.
 * Restoring probes the file first, then starts a new game, sets a damaged file aside, or resumes
 * the saved one.
 */
#include "saved_game.h"

#include <cstdio>
#include <string>

#include "controls.h"
#include "io/files.h"
#include "paths.h"
#include "scrimmage/field/field_camera.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/sim/play_log.h"
#include "scrimmage/sim/play_select.h"
#include "scrimmage/sim/roster.h"
#include "scrimmage/sim/summary.h"
#include "scrimmage/sim/toss.h"

namespace {

// The low byte goes first whatever the machine's own order, so 258 is written as 2, 1, 0, 0; get32
// joins the bytes the same way.
bool put32(AFILE& f, int32_t v) {
  const uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)((uint32_t)v >> 24)};
  return f.write(b, 4) == 4;
}

bool get32(AFILE& f, int32_t* v) {
  uint8_t b[4];
  if (f.read(b, 4) != 4) return false;
  *v = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
  return true;
}

bool writeBlocks(sim::GameDriver& g, AFILE& f) {
  if (!g.situation.Save(f)) return false;
  if (!g.stats.SaveStats(f)) return false;
  for (int t = 0; t < 2; ++t)
    if (!sim::SavePersonnel(f, g.personnel[t])) return false;
  for (int t = 0; t < 2; ++t)
    if (!put32(f, g.setup.team[t].playCalling) || !put32(f, g.setup.team[t].arcade)) return false;
  if (!put32(f, g.setup.weather.surface)) return false;
  if (!sim::SavePlaySelFlags(g, f)) return false;
  const uint8_t controllers[2] = {(uint8_t)GetSideController(0), (uint8_t)GetSideController(1)};
  if (f.write(controllers, 2) != 2) return false;
  if (!sim::SaveTossRecord(g, f)) return false;
  if (!sim::SaveRosterState(f, g.rosters, g.fatigue.heatFactor)) return false;
  if (!sim::SaveStockChoices(f, g)) return false;
  return SaveCameraState(f);
}

}  // namespace

bool SaveGameFile(sim::GameDriver& g, const char* path) {
  const std::string temp = std::string(path) + ".tmp";
  DOSFILE f;
  if (!f.create(temp.c_str())) return false;
  bool ok = writeBlocks(g, f);
  // The flush stands to the left of ok so that it runs even after a failed block, and an error
  // that shows up only here still fails the save.
  ok = f.flush() == 0 && ok;
  f.close();
  // A failed write never reaches updateFile, so path keeps the earlier save and only the temporary
  // file is removed.
  if (!ok || !updateFile(temp.c_str(), path)) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool LoadSavedGameBlocks(sim::GameDriver& g, const char* path, std::string* error) {
  DOSFILE f;
  auto fail = [&](const char* what) {
    if (error) *error = std::string("the saved game (game.sav) is damaged: ") + what;
    return false;
  };
  if (!f.open(path, "rb")) return fail("it cannot be opened");
  const char* why = nullptr;
  if (!g.situation.Load(f, &why)) return fail(why ? why : "the game situation");
  if (!g.stats.LoadStats(f, &why)) return fail(why ? why : "the statistics");
  for (int t = 0; t < 2; ++t)
    if (!sim::LoadPersonnel(f, &g.personnel[t])) return fail("the players on the field");
  int32_t levels[4], surface = 0;
  // The order is team 0's play-calling and arcade levels, then team 1's, which is why they are
  // picked out below at 2 * t and 2 * t + 1.
  for (int32_t& v : levels)
    if (!get32(f, &v)) return fail("the play-calling and action levels");
  if (!get32(f, &surface)) return fail("the field surface");
  for (int32_t v : levels)
    if (v < sim::kLevelBasic || v > sim::kLevelAdvanced) return fail("a play-calling or action level");
  if (surface < sim::kSurfaceGrass || surface > sim::kSurfaceTurf) return fail("the field surface");
  if (!sim::LoadPlaySelFlags(g, f)) return fail("the play-selection flags");
  uint8_t controllers[2];
  if (f.read(controllers, 2) != 2) return fail("the controllers");
  for (uint8_t c : controllers)
    if (c > kControllerRemote) return fail("a controller");
  if (!sim::LoadTossRecord(g, f)) return fail("the coin toss");
  uint8_t heat = 0;
  if (!sim::LoadRosterState(f, g.rosters, &heat, &why)) return fail(why ? why : "the rosters");
  if (!sim::LoadStockChoices(f, g)) return fail("the stock play choices");
  if (!LoadCameraState(f)) return fail("the camera settings");
  if (f.tell() != f.size()) return fail("it runs on past its last block");
  // These fields are assigned only after the whole file has been read and checked, so a damaged
  // file does not get its raw levels, controllers or surface this far.
  for (int t = 0; t < 2; ++t) {
    g.setup.team[t].playCalling = (uint8_t)levels[2 * t];
    g.setup.team[t].arcade = (uint8_t)levels[2 * t + 1];
    SetSideController(t, controllers[t]);
    g.setup.team[t].controller = controllers[t];
  }
  g.setup.weather.surface = (uint8_t)surface;
  g.fatigue.heatFactor = heat;
  return true;
}

RestoreResult RestoreGameFile(sim::GameDriver& g, std::string* error, const char* path) {
  DOSFILE probe;
  const bool there = probe.open(path, "rb") && probe.size() > 0;
  probe.close();
  // An empty file counts as none, so it starts a new game instead of being reported as damaged.
  if (!there) {
    sim::ClearSummaryLines(g);
    // The last game's log is kept under a numbered name before this one's starts.
    sim::ArchivePlayLog(g);
    sim::StartPlayLog(g);
    return RestoreResult::kNone;
  }
  if (!LoadSavedGameBlocks(g, path, error)) {
    // An earlier damaged file is removed first because rename may refuse an existing target. With
    // this one moved away, the next restore finds nothing at path.
    std::remove(kDamagedSavedGameName);
    std::rename(path, kDamagedSavedGameName);
    return RestoreResult::kDamaged;
  }
  // Quarter 2 with a full clock, such as 300 seconds at 5 minutes a quarter, means the second half
  // has yet to start.
  const bool atSecondHalf =
      g.situation.quarter == 2 && g.situation.gameClock.Seconds() == g.setup.quarterMinutes * 60;
  if (atSecondHalf) {
    if (auto* flow = dynamic_cast<sim::HeadlessFrameServices*>(&g.frame)) flow->StartSecondHalf();
  } else if (g.situation.quarter > 1) {
    sim::ReadTeamPlanNames(g);
  }
  sim::LoadCoachingData(g);
  return RestoreResult::kRestored;
}
