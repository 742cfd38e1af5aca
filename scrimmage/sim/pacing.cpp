#include "pacing.h"

#include "game_driver.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "win.h"

namespace sim {

namespace {

int32_t Now() { return (int32_t)GetTickCount(); }

// The part of a remainder shown in a frame: a third (toward zero), then a
// half (an arithmetic shift, toward minus infinity), then the rest.
int16_t StepOf(int16_t d, int16_t phase) {
  if (phase == 0) return (int16_t)(d / 3);
  if (phase == 1) return (int16_t)(d >> 1);
  return d;
}

}  // namespace

void PaceController::Reset() {
  dueTime = 0;
  period = kTickPeriod;
  phase = 0;
  inTick = 0;
  for (int16_t& r : ballRemainder) r = 0;
  for (auto& r : playerRemainder) r[0] = r[1] = 0;
}

template <typename F>
void PaceController::forPlayers(F f) {
  for (int t = 0; t < 2; ++t) {
    const FieldTeam& side = driver_->sides[t];
    if (!side.onField) continue;
    for (int i = 0; i < kOnField; ++i)
      if (side.players[i]) f(t * kOnField + i, *side.players[i]);
  }
}

void PaceController::Snapshot() {
  if (!inTick) {
    phase = kPhaseReset;
    inTick = 0;
    dueTime = Now();
    return;
  }
  BALL& ball = driver_->ball;
  ballRemainder[0] = ball.x;
  ballRemainder[1] = ball.y;
  ballRemainder[2] = ball.z;
  forPlayers([this](int slot, PLAYER& p) {
    playerRemainder[slot][0] = p.x;
    playerRemainder[slot][1] = p.y;
  });
}

void PaceController::tick() {
  inTick = 1;
  driver_->SimTick();
  inTick = 0;
}

bool PaceController::AdvanceFrame() {
  if (++phase > 2) {
    inTick = 1;
    phase = 0;
    Snapshot();
    driver_->SimTick();
    inTick = 0;
    // Each object goes back to where it stood before the tick; its slot
    // keeps the way still to go.
    auto swapBack = [](int16_t& shown, int16_t& slot) {
      int16_t now = shown;
      shown = slot;
      slot = (int16_t)(now - slot);
    };
    BALL& ball = driver_->ball;
    swapBack(ball.x, ballRemainder[0]);
    swapBack(ball.y, ballRemainder[1]);
    swapBack(ball.z, ballRemainder[2]);
    forPlayers([&](int slot, PLAYER& p) {
      swapBack(p.x, playerRemainder[slot][0]);
      swapBack(p.y, playerRemainder[slot][1]);
    });
    dueTime += period;
  }
  auto show = [this](int16_t& shown, int16_t& slot) {
    int16_t step = StepOf(slot, phase);
    shown = (int16_t)(shown + step);
    slot = (int16_t)(slot - step);
  };
  BALL& ball = driver_->ball;
  for (int c = 0; c < 3; ++c) show(c == 0 ? ball.x : c == 1 ? ball.y : ball.z, ballRemainder[c]);
  forPlayers([&](int slot, PLAYER& p) {
    show(p.x, playerRemainder[slot][0]);
    show(p.y, playerRemainder[slot][1]);
  });
  return dueTime < Now();
}

void PaceController::PaceSimulationTicks() {
  if (driver_->setup.Unattended()) {
    tick();
    return;
  }
  if (AMultiPlayer.IsActive()) {
    AdvanceFrame();
    AdvanceFrame();
  } else {
    if (AdvanceFrame() && AdvanceFrame()) AdvanceFrame();
    // The wait sleeps: polling the tick count would never end on a clock
    // that only moves while the program sleeps.
    SleepUntil((uint32_t)(dueTime - period));
  }
  if (dueTime < Now()) dueTime = Now();
}

}  // namespace sim
