// The kicking rules the simulation calls directly: the computer's estimate
// of a kick, the field-goal distance, the judgement of a kick in flight at
// the end line, a blocked kick, and the kick meter's decision, fallback,
// time limit, formulas and result codes. The meter's panel itself is the
// frame's (FrameServices::KickMeter); an unattended game never asks for it.
//
// Spots and across-field positions here are in the kicking team's frame:
// the field's values negated when the team attacks toward -y.
#pragma once

#include <cstdint>

#include "scrimmage/base/field/geometry.h"

class RandomGenerator;

namespace sim {

class GameDriver;

// What a kick is struck with: the launch angle in heading steps (the
// meter's "power", 32 the best), a zero word and the byte heading.
struct KickRecord {
  int16_t power = 0;
  int16_t zero = 0;
  uint8_t direction = 0;
};

// Kick results.
constexpr int16_t kKickUndecided = 0;
constexpr int16_t kKickGood = 1;
constexpr int16_t kKickShort = 2;  // short or no good
constexpr int16_t kKickWide = 3;
constexpr int16_t kKickBlocked = 4;

// One for the game, cleared by the set-up of every play.
struct KickState {
  // A mode-1 kicker's time ran out: a further kick in this play is
  // estimated at once.
  uint8_t automaticKick = 0;
  uint8_t inFlight = 0;
  int16_t result = kKickUndecided;
  // Where a place kick was at the last tick of its flight.
  int16_t lastX = 0, lastY = 0, lastZ = 0;
  void Clear() { *this = KickState(); }
};

// The kicker's mode (the kicking side's action level; a computer side's is
// 0): 0 no meter, 1 the meter with a time limit, others without a limit.
constexpr int kKickModeNoMeter = 0;
constexpr int kKickModeTimed = 1;
constexpr int16_t kKickMeterTimeLimit = 600;  // ticks

// (6030 - spot) / 90 rounded: the yards to the goal posts.
int16_t FieldGoalDistance(int16_t spotTowardGoal);
// The computer's kick: yards y = (5400 - spot) / 90 clamped 10..60,
// e = y x 100 / 60, f = e / 25 + 26, power f + random((e / 10 + 36) - f + 1)
// (one draw), heading of (5400 - spot, across).
KickRecord EstimateKick(int16_t spotTowardGoal, int16_t across, RandomGenerator& random);

// The ball as a kick flies, from the caller's ball: where it is now and
// where it was a tick ago, and its two motion flags (either set: it has
// come down, so the kick is no good).
struct KickFlight {
  int16_t x = 0, y = 0, z = 0;
  int16_t previousX = 0, previousY = 0, previousZ = 0;
  bool motionA = false;
  bool motionB = false;
};
// Each tick while a kick flies undecided: decides it at the end line the
// kicking team attacks (attacksPlusY), or no good when a motion flag is
// set. Returns the result decided at this tick (kKickUndecided when none);
// the caller raises the kick-result event for a decided one. Nothing when
// the kick is not in flight or already decided.
int16_t JudgeKickInFlight(KickState& state, const KickFlight& flight, bool attacksPlusY);
// Only for a field-goal play with a kick in flight that is undecided;
// anything else is a broken invariant.
void MarkKickBlocked(KickState& state, bool fieldGoalPlay);

// No meter: unattended, the kicker's mode 0, or mode 1 after an automatic
// kick. The computer's kick routines run when this holds.
bool KickIsEstimated(bool unattended, int kickMode, const KickState& state);

// The meter's geometry and formulas.
// Power from the bar: (bottom - level) x 28 / height + 17 (17 to 45).
int16_t MeterPower(int barBottom, int level, int barHeight);
// The slider's offset g = (slider - centre) x 34798 / halfTrack / 16 for a
// field goal or extra point, / 10 otherwise; the heading of (5400 - spot,
// across - g).
uint8_t MeterDirection(int16_t spotTowardGoal, int16_t across, int slider, int trackCentre, int halfTrack,
                       bool fieldGoal);

// How the meter ended.
enum KickMeterEnd : int {
  kMeterKicked = 0,          // both presses: the record holds the kick
  kMeterGameSettings = 1,    // F7: the game settings at the next stop
  kMeterRestartPractice = 2, // Backspace in practice
  kMeterDetailOptions = 3,   // F3: the detail options at the next stop
  kMeterTimedOut = 4,        // a mode-1 kicker's time ran out: the estimate
  kMeterModuleEnding = 5,    // the module is ending: the estimate
};

// What the panel needs to know of the kick.
struct KickMeterRequest {
  int kickingTeam = 0;
  int kickMode = 0;
  bool fieldGoal = false;  // field goal or extra point
  bool timeLimit = false;  // mode 1 outside two-player games
  int16_t spotTowardGoal = 0;
  int16_t across = 0;
  uint8_t windDirection = 0;  // 0-7 as the game's weather has it
  int8_t windSpeed = 0;
  bool attacksPlusY = false;
  KickRecord estimate;  // the fallback
};

// The whole meter for the kicking team: the estimate when no meter is
// needed (or the time runs out, which sets the automatic-kick flag), else
// the frame's panel; then a team attacking toward -y gets 128 added to the
// heading. Returns how the meter ended; the driver keeps the queued
// settings screen or the practice restart (GameDriver::meterCommand).
int RunKickMeter(GameDriver& game, int kickingTeam, bool fieldGoal, KickRecord* out);

}  // namespace sim
