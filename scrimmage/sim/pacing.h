// The simulation advances in fixed ticks; the display runs three frames per
// tick and moves the ball and the 22 players between two ticks by
// interpolation. The pace controller ties the ticks to the system's tick
// count: one tick per period (92 ms, or 100 ms when either team plays above
// the lowest arcade level), catching up by up to three frames when drawing
// is slow, sleeping when it is fast, and running unpaced in an unattended
// game.
#pragma once

#include <cstdint>

namespace sim {

class GameDriver;

constexpr int16_t kTickPeriod = 92;
constexpr int16_t kArcadeTickPeriod = 100;
constexpr int16_t kPhaseReset = 99;
constexpr int kPacedPlayers = 22;

class PaceController {
 public:
  PaceController() = default;
  void Bind(GameDriver* driver) { driver_ = driver; }
  void Reset();

  void SetPeriod(bool arcade) { period = arcade ? kArcadeTickPeriod : kTickPeriod; }
  // Inside a tick: the positions before the tick's movement. Outside: a
  // reset, so that the next frame starts a tick at once.
  void Snapshot();
  // One display frame; true when the tick period has already ended.
  bool AdvanceFrame();
  // The frame loop's call, once per pass.
  void PaceSimulationTicks();

  int32_t dueTime = 0;
  int16_t period = kTickPeriod;
  int16_t phase = 0;
  int16_t inTick = 0;
  int16_t ballRemainder[3] = {};
  int16_t playerRemainder[kPacedPlayers][2] = {};

 private:
  // Runs f(slot, x, y) over the on-field players, team 0's eleven first.
  template <typename F>
  void forPlayers(F f);
  void tick();

  GameDriver* driver_ = nullptr;
};

}  // namespace sim
