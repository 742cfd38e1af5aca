#include "saved_game.h"

#include <cstdio>
#include <string>
#include <vector>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "io/files.h"
#include "paths.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/sim/play_calling.h"
#include "scrimmage/sim/play_log.h"
#include "scrimmage/sim/snap.h"
#include "scrimmage/sim/play_select.h"
#include "scrimmage/sim/roster.h"
#include "scrimmage/sim/summary.h"
#include "scrimmage/sim/toss.h"

namespace {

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

// What the blocks above leave out and the next plays draw on, so that a
// resumed game plays on as the one never stopped; written last, so that a
// save without it (from an earlier build) still reads:
// - the simulation generator's state;
// - the wind: its count of plays (16 bits), speed and direction (a byte each);
// - each team's last ten plays, which the computer coach reads (ten of play
//   byte and 16-bit yards, then the ring's next place);
// - the passer's glance along his receivers, which lasts from play to play:
//   its receiver and its timer (ticks since it started, and its length);
// - the game tick count, which every timer of the game counts on;
// - the zone defenders' count to their next look for a man;
// - the game clock's seconds not yet taken as whole minutes (injury time).
constexpr size_t kResumeBytes = RandomGenerator::kStateBytes + 4 + 2 * (3 * sim::DriveRing::kPlays + 1) + 12;

std::vector<uint8_t> resumeBlock(const sim::GameDriver& g) {
  std::vector<uint8_t> out(RandomGenerator::kStateBytes);
  SimulationRandom.SaveState(out.data());
  PutLe16(out, g.wind.calls);
  out.push_back((uint8_t)g.setup.weather.windSpeed);
  out.push_back(g.setup.weather.windDirection);
  for (const sim::DriveRing& ring : g.driveRing) {
    for (int k = 0; k < sim::DriveRing::kPlays; ++k) {
      out.push_back(ring.play[k]);
      PutLe16(out, (uint16_t)ring.yards[k]);
    }
    out.push_back(ring.next);
  }
  const sim::CheckOff& k = g.passing.checkOff;
  PutLe16(out, (uint16_t)k.glanceIndex);
  PutLe16(out, k.glanceTimer.Elapsed());
  PutLe16(out, k.glanceTimer.duration);
  PutLe16(out, GameTickCounter);
  PutLe16(out, (uint16_t)g.teamControl.zoneCountdown);
  PutLe16(out, (uint16_t)g.situation.gameClock.elapsed);
  return out;
}

bool takeResumeBlock(sim::GameDriver& g, const uint8_t* p) {
  const uint8_t* q = p + RandomGenerator::kStateBytes;
  const uint16_t calls = GetLe16(q);
  const int8_t speed = (int8_t)q[2];
  const uint8_t direction = q[3];
  if (calls > 64999 || direction > 7) return false;
  sim::DriveRing rings[2];
  q += 4;
  for (sim::DriveRing& ring : rings) {
    for (int k = 0; k < sim::DriveRing::kPlays; ++k, q += 3) {
      ring.play[k] = q[0];
      ring.yards[k] = (int16_t)GetLe16(q + 1);
    }
    ring.next = *q++;
    if (ring.next >= sim::DriveRing::kPlays) return false;
  }
  const int16_t glance = (int16_t)GetLe16(q);
  const uint16_t glanceGone = GetLe16(q + 2), glanceLength = GetLe16(q + 4);
  const int16_t zoneCountdown = (int16_t)GetLe16(q + 8);
  const int16_t clockElapsed = (int16_t)GetLe16(q + 10);
  if (glance < -1 || glance >= sim::kCheckOffSize || zoneCountdown < 0 || zoneCountdown > 3 || clockElapsed < 0)
    return false;
  if (!SimulationRandom.LoadState(p)) return false;
  g.wind.calls = calls;
  g.setup.weather.windSpeed = speed;
  g.setup.weather.windDirection = direction;
  for (int t = 0; t < 2; ++t) g.driveRing[t] = rings[t];
  // The clocks restarted on the tick count of this run: moved onto the
  // saved one with it.
  const uint16_t ticks = GetLe16(q + 6);
  const uint16_t shift = (uint16_t)(ticks - GameTickCounter);
  GameTickCounter = ticks;
  for (CountdownClock* c : {&g.situation.gameClock, &g.situation.playClock})
    c->period.start = (uint16_t)(c->period.start + shift);
  sim::CheckOff& k = g.passing.checkOff;
  k.glanceIndex = glance;
  k.glanceTimer.duration = glanceLength;
  k.glanceTimer.start = (uint16_t)(GameTickCounter - glanceGone);
  g.teamControl.zoneCountdown = zoneCountdown;
  g.situation.gameClock.elapsed = clockElapsed;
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
  if (!SaveCameraState(f)) return false;
  const std::vector<uint8_t> resume = resumeBlock(g);
  return f.write(resume.data(), resume.size()) == resume.size();
}

}  // namespace

bool SaveGameFile(sim::GameDriver& g, const char* path) {
  const std::string temp = std::string(path) + ".tmp";
  DOSFILE f;
  if (!f.create(temp.c_str())) return false;
  bool ok = writeBlocks(g, f);
  ok = f.flush() == 0 && ok;
  f.close();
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
  uint8_t resume[kResumeBytes];
  const bool hasResume = f.tell() != f.size();
  if (hasResume && f.read(resume, sizeof resume) != sizeof resume) return fail("the state of the next plays");
  if (f.tell() != f.size()) return fail("it runs on past its last block");
  for (int t = 0; t < 2; ++t) {
    g.setup.team[t].playCalling = (uint8_t)levels[2 * t];
    g.setup.team[t].arcade = (uint8_t)levels[2 * t + 1];
    SetSideController(t, controllers[t]);
    g.setup.team[t].controller = controllers[t];
  }
  g.setup.weather.surface = (uint8_t)surface;
  g.fatigue.heatFactor = heat;
  if (hasResume && !takeResumeBlock(g, resume)) return fail("the state of the next plays");
  return true;
}

RestoreResult RestoreGameFile(sim::GameDriver& g, std::string* error, const char* path) {
  DOSFILE probe;
  const bool there = probe.open(path, "rb") && probe.size() > 0;
  probe.close();
  if (!there) {
    sim::ClearSummaryLines(g);
    // The last game's log is kept under a numbered name before this one's starts.
    sim::ArchivePlayLog(g);
    sim::StartPlayLog(g);
    return RestoreResult::kNone;
  }
  if (!LoadSavedGameBlocks(g, path, error)) {
    std::remove(kDamagedSavedGameName);
    std::rename(path, kDamagedSavedGameName);
    return RestoreResult::kDamaged;
  }
  const bool atSecondHalf =
      g.situation.quarter == 2 && g.situation.gameClock.Seconds() == g.setup.quarterMinutes * 60;
  const sim::DriveRing rings[2] = {g.driveRing[0], g.driveRing[1]};
  if (atSecondHalf) {
    if (auto* flow = dynamic_cast<sim::HeadlessFrameServices*>(&g.frame)) flow->StartSecondHalf();
    // The kick-off's call starts its play clock afresh, as in the game never
    // stopped: the clock saved at the half ran on through the second half's
    // choice for as long as each person took, on each machine of a linked
    // game its own time.
    g.situation.restored = 0;
  } else if (g.situation.quarter > 1) {
    sim::ReadTeamPlanNames(g);
  }
  sim::LoadCoachingData(g);
  // The load starts the coaches' memory of the drive afresh, as a half's
  // start does; within a half the resumed coach remembers what the coach
  // of the game never stopped would.
  if (!atSecondHalf)
    for (int t = 0; t < 2; ++t) g.driveRing[t] = rings[t];
  return RestoreResult::kRestored;
}
