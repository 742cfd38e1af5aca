/*
 * Settles where a kick goes and whether it counts. RunKickMeter gets power and direction from an
 * estimate or from the player's meter, working as if the kicker always attacked plus y and turning
 * the direction round at the end. JudgeKickInFlight then compares the ball's path with the posts
 * tick by tick until KickState holds a result.
 */
#include "kick.h"

#include <cstdlib>

#include "checks.h"
#include "game_driver.h"
#include "scrimmage/base/frame/random.h"
#include "twoplayer/multiplayer.h"

namespace sim {

namespace {

constexpr char kModule[] = "Kick";
constexpr int16_t kPostsY = 6030;
constexpr int16_t kCrossbar = 339;  // a kick must cross higher than this
constexpr int16_t kUpright = 269;   // and no further across than this

// Keeps the high byte of the angle, so a full turn is 256 steps.
uint8_t HeadingOf(int32_t along, int32_t across) { return (uint8_t)(TsAtan2(along, across) >> 8); }

}  // namespace

int16_t FieldGoalDistance(int16_t spotTowardGoal) { return UnitsToYards(kPostsY - spotTowardGoal); }

KickRecord EstimateKick(int16_t spotTowardGoal, int16_t across, RandomGenerator& random) {
  int y = (kEndLine - spotTowardGoal) / kUnitsPerYard;
  if (y < 10) y = 10;
  if (y > 60) y = 60;
  // At 40 yards e is 66 and f is 28; the upper end is 6 + 36 = 42, so Random is asked for 15
  // values from 28 up. Longer kicks get a higher and wider range.
  const int e = y * 100 / 60;
  const int f = e / 25 + 26;
  KickRecord r;
  r.power = (int16_t)(f + random.Random((e / 10 + 36) - f + 1));
  r.direction = HeadingOf(kEndLine - spotTowardGoal, across);
  return r;
}

int16_t JudgeKickInFlight(KickState& state, const KickFlight& b, bool attacksPlusY) {
  // A result is final: later ticks cannot change it.
  if (!state.inFlight || state.result != kKickUndecided) return kKickUndecided;
  if (b.motionA || b.motionB) {
    state.result = kKickShort;
    return state.result;
  }
  // Waits for the tick in which the ball reaches the end line.
  if (std::abs((int)b.y) < kEndLine || std::abs((int)b.previousY) > kEndLine) return kKickUndecided;
  const int32_t line = attacksPlusY ? kEndLine : -kEndLine;
  int32_t v = b.x, u = b.z;
  const int32_t dy = b.y - b.previousY;
  if (dy != 0) {
    // Takes the position at the line, not at the end of the tick. With the line a quarter of the
    // way along, x from 200 to 280 gives 220, and z from 300 to 420 gives 330, which is under the
    // bar.
    v = b.previousX + TsMulDiv(b.x - b.previousX, line - b.previousY, dy);
    u = b.previousZ + TsMulDiv(b.z - b.previousZ, line - b.previousY, dy);
  }
  // Height is tested first, so a kick both low and wide is short.
  if (u > kCrossbar)
    state.result = std::abs((int)v) > kUpright ? kKickWide : kKickGood;
  else
    state.result = kKickShort;
  return state.result;
}

void MarkKickBlocked(KickState& state, bool fieldGoalPlay) {
  SIM_CHECK(kModule, fieldGoalPlay && state.inFlight && state.result == kKickUndecided);
  state.result = kKickBlocked;
}

bool KickIsEstimated(bool unattended, int kickMode, const KickState& state) {
  // Once a timed kicker has let the meter run out, automaticKick has later kicks estimated too.
  return unattended || kickMode == kKickModeNoMeter || (kickMode == kKickModeTimed && state.automaticKick);
}

int16_t MeterPower(int barBottom, int level, int barHeight) {
  if (barHeight <= 0) return 17;
  // The bottom of the bar gives 17, the middle 31 and the top 45.
  return (int16_t)((barBottom - level) * 28 / barHeight + 17);
}

uint8_t MeterDirection(int16_t spotTowardGoal, int16_t across, int slider, int trackCentre, int halfTrack,
                       bool fieldGoal) {
  int32_t g = 0;
  // At the end of the track the aim moves by 34798 / 16 = 2174 units for a field goal and 3479
  // otherwise. Without a track it stays straight.
  if (halfTrack > 0) g = (slider - trackCentre) * 34798 / halfTrack / (fieldGoal ? 16 : 10);
  return HeadingOf(kEndLine - spotTowardGoal, across - g);
}

int RunKickMeter(GameDriver& game, int kickingTeam, bool fieldGoal, KickRecord* out) {
  GameSituation& s = game.situation;
  const bool plusY = s.Team(kickingTeam).direction != 0;
  KickMeterRequest q;
  q.kickingTeam = kickingTeam;
  q.kickMode = game.sides[kickingTeam & 1].arcade;
  q.fieldGoal = fieldGoal;
  q.timeLimit = q.kickMode == kKickModeTimed && !AMultiPlayer.IsActive();
  // Spot and across are both negated for a team attacking minus y, which lets one set of formulas
  // serve both directions.
  q.spotTowardGoal = plusY ? s.ballSpot : (int16_t)-s.ballSpot;
  q.across = plusY ? s.ballX : (int16_t)-s.ballX;
  q.windDirection = game.setup.weather.windDirection;
  q.windSpeed = game.setup.weather.windSpeed;
  q.attacksPlusY = plusY;

  int end = kMeterKicked;
  if (KickIsEstimated(game.setup.Unattended(), q.kickMode, game.kick)) {
    *out = EstimateKick(q.spotTowardGoal, q.across, SimulationRandom);
  } else {
    // The estimate first: it is the fallback of a kicker who does not press.
    q.estimate = EstimateKick(q.spotTowardGoal, q.across, SimulationRandom);
    end = game.frame.KickMeter(q, out);
    if (end == kMeterTimedOut || end == kMeterModuleEnding) {
      if (end == kMeterTimedOut) game.kick.automaticKick = 1;
      *out = q.estimate;
    }
    switch (end) {
      // These endings are no kick; the command is kept in meterCommand and the ending returned.
      case kMeterGameSettings: game.meterCommand = kMeterGameSettings; break;
      case kMeterDetailOptions: game.meterCommand = kMeterDetailOptions; break;
      case kMeterRestartPractice: game.meterCommand = kMeterRestartPractice; break;
      default: break;
    }
  }
  // Half a turn undoes the mirroring, for estimated and metered kicks alike. The byte wraps: 200
  // becomes 72.
  if (!plusY) out->direction = (uint8_t)(out->direction + 128);
  return end;
}

}  // namespace sim
